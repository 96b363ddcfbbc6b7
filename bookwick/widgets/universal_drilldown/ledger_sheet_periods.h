#pragma once
// The statement period, the ledger sheet's small date and money texts (shared by the phone ledger sheet and
// the statement PDF), and this or last financial year as the period service names them.
#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

#include "core/errors.h"

class FinalDateApi;

// A statement period: first and last day included, both yyyyMMdd.
struct UniversalDrilldownPeriod {
  QString fromYmd;
  QString toYmd;
  bool operator==(const UniversalDrilldownPeriod&) const = default;
};

// Each takes yyyyMMdd text and gives its input back unchanged when it does not have that shape.
QString ledgerSheetMonthName(const QString& ymd);  // "April"
QString ledgerSheetLongDate(const QString& ymd);   // "5 Apr 2024"
QString ledgerSheetDayMonth(const QString& ymd);   // "5 Apr"
// The earlier of the period end and the day the books were stored (local time), as yyyyMMdd.
QString ledgerSheetAsOnYmd(const QString& periodEndYmd, const QDateTime& dataAsOn);
// The size of an amount, Indian grouping, two decimals, no sign or symbol ("1,234.50").
QString ledgerSheetPaise(double amount);
// "₹" and the size of an amount: whole rupees when it is within 0.005 of one, else two decimals.
QString ledgerSheetMoney(double amount);

// A year key other than "fy" and "lastfy".
class LedgerYearKeyError : public VelmoraError {
 public:
  LedgerYearKeyError();
  static QString argumentName() { return QStringLiteral("key"); }
};

// This ("fy") or the last ("lastfy") financial year: the one quick period of that key in the period
// service's default periods. Fails with LedgerYearKeyError before asking, with the service's own failure, or
// with a FormatError when the periods hold none or several of the key. The service must outlive the call.
QCoro::Task<UniversalDrilldownPeriod> ledgerYearPeriod(FinalDateApi& api, QString key);
