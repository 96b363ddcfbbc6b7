#pragma once
// This or last financial year as the period service names them (the sheet's date and money texts come
// with it).
#include <QString>
#include <qcoro/qcorotask.h>

#include "core/errors.h"
#include "services/drilldown_data/ledger_sheet_formats.h"
#include "services/drilldown_data/ledger_statement.h"

class FinalDateApi;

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
