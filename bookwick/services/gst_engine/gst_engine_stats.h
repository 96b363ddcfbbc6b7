#pragma once
// The engine's month statistics, credit position by year and 2A-versus-2B comparison. The month and year
// records are thin views that read their figures, and the present time from the installed clock, at every
// call; their whole-number keys are checked when they are made. The comparison is read once.
#include "core/json.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace gst_engine {

class GstMonthStat {
 public:
  // Throws FormatError when the value is not an object or a whole-number key holds anything else.
  explicit GstMonthStat(Json map);

  QString period() const;
  QString financialYear() const;
  qint64 month() const { return whole("month"); }
  qint64 year() const { return whole("year"); }
  qint64 documents() const { return whole("documents"); }
  double totalTax() const { return number("totalTax"); }
  double taxAtRisk() const { return number("taxAtRisk"); }
  qint64 itcBlocked() const { return whole("itcBlocked"); }
  qint64 gstr3bNotFiled() const { return whole("gstr3bNotFiled"); }

  QString monthName() const;
  QString label() const { return monthName() + QLatin1Char(' ') + QString::number(year()); }
  qint64 riskCount() const { return itcBlocked() + gstr3bNotFiled(); }
  bool hasRisk() const { return riskCount() > 0; }
  // Suppliers may still file until the 14th of the next month: figures before then can change.
  bool isProvisional() const;
  double atRiskShare() const;
  bool materialRisk() const { return atRiskShare() >= 0.10 && !isProvisional(); }
  // The same reply object, not merely equal figures: a copy of this record, never one read afresh.
  bool sameRecord(const GstMonthStat& other) const { return map_ == other.map_; }

 private:
  qint64 whole(std::string_view key) const;
  double number(std::string_view key) const;
  std::shared_ptr<const Json> map_;
};

class GstItcYear {
 public:
  // Throws FormatError when the value is not an object or a whole-number key holds anything else.
  explicit GstItcYear(Json map);

  QString financialYear() const;
  double available() const { return d("available"); }
  std::optional<double> claimedOrNull() const { return n("claimed"); }
  std::optional<double> reversedOrNull() const { return n("reversed"); }
  std::optional<double> differenceOrNull() const { return n("difference"); }
  qint64 availableMonths() const { return whole("availableMonths"); }
  qint64 claimedMonths() const { return whole("claimedMonths"); }
  bool comparable() const;
  QString notComparableReason() const;  // "partial2b", "partial3b" or "no3b"
  double atRisk() const { return d("atRisk"); }
  double atRiskNotYetDue() const { return d("atRiskNotYetDue"); }
  double cancelledTax() const { return d("cancelledTax"); }
  qint64 cancelledDocs() const { return whole("cancelledDocs"); }
  double claimedOutside2B() const { return d("claimedOutside2B"); }
  QMap<QString, double> claimedOutside2BByType() const;

  // The last day to claim the year's credit: 30 November after the year ends, local midnight.
  QDateTime outerDate() const;
  qint64 daysLeft() const;
  bool isOpen() const { return daysLeft() > 0; }
  bool closingSoon() const {
    const qint64 left = daysLeft();
    return left >= 1 && left <= 120;
  }

 private:
  double d(std::string_view key) const { return n(key).value_or(0.0); }
  std::optional<double> n(std::string_view key) const;
  qint64 whole(std::string_view key) const;
  std::shared_ptr<const Json> map_;
};

struct GstReconBucket {
  qint64 count = 0;
  double tax = 0;
  // Null or absent reads as an empty bucket.
  static GstReconBucket fromJson(const Json* j);
};

struct GstReconRow {
  QString supplier, ctin, docType, docNo, docDate, pos;
  double invValue = 0, taxable = 0, igst = 0, cgst = 0, sgst = 0, cess = 0, tax = 0;
  QString status;  // "MATCHED", "MISMATCH", "ONLY_2A", "ONLY_2B" or another text
  bool in2A = false, in2B = false;
  QString r1Date, filed3B, itcAvailable, remark;
  QMap<QString, double> diff;
  std::optional<QMap<QString, double>> a2, b2;

  static GstReconRow fromJson(const Json& j);
  bool isProblem() const { return status != QLatin1String("MATCHED"); }
};

struct GstRecon {
  std::vector<GstReconRow> rows;
  QStringList financialYears;
  QMap<QString, GstReconBucket> byStatus;
  GstReconBucket total;
  qint64 suppliers = 0, notFiled3B = 0, itcBlocked = 0;
  double atRiskTax = 0;
  qint64 unreadableFiles = 0;
  QStringList unreadableFileList;

  static GstRecon fromJson(const Json& j);
};

}  // namespace gst_engine
