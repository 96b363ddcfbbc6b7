#pragma once
// One line of one of Tally's statutory reports for one company and period, as stored and read back.
#include <QString>
#include <optional>

#include "core/json.h"

enum class ReportType { balanceSheet, profitLoss, trialBalance };

namespace report_type {
// The stored name: "BalanceSheet", "ProfitLoss", "TrialBalance".
QString storedName(ReportType t);
// Tally's report name: "Balance Sheet", "Profit and Loss", "Trial Balance".
QString tallyName(ReportType t);
// "ReportType.trialBalance".
QString toString(ReportType t);
// Exact, case-sensitive; anything else throws std::invalid_argument("Unknown report type: " + value).
ReportType fromDb(const QString& stored);
}  // namespace report_type

// A report line as the reader gives it.
struct ReportLine {
  QString name;
  double amount = 0;
  double debit = 0;
  double credit = 0;
  bool isSub = false;
};

struct Report {
  std::optional<qint64> id;
  QString companyGuid;
  QString startDate;  // yyyyMMdd
  QString endDate;    // yyyyMMdd
  ReportType type = ReportType::trialBalance;
  QString name;
  std::optional<QString> guid;
  std::optional<QString> kind;
  double amount = 0;
  double debit = 0;
  double credit = 0;
  bool isSub = false;
  std::optional<QString> createdAt;
  std::optional<QString> updatedAt;

  Json toMap() const;
  // Throws FormatError for a value of the wrong kind, std::invalid_argument for an unknown type.
  static Report fromMap(const Json& map);
  QString toString() const;
};
