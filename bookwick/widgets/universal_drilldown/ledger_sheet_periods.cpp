/*
 * Resolves a year key to its first and last day by awaiting the date service's periods and
 * scanning the quick ones for a single match.
 */
#include "widgets/universal_drilldown/ledger_sheet_periods.h"

#include "kits/final_shared/final_date_api.h"

LedgerYearKeyError::LedgerYearKeyError() : VelmoraError(QStringLiteral("Unsupported ledger year")) {}

// The key is taken by value so the coroutine keeps its own copy while suspended; `api` is only a
// reference.
QCoro::Task<UniversalDrilldownPeriod> ledgerYearPeriod(FinalDateApi& api, QString key) {
  if (key != QLatin1String("fy") && key != QLatin1String("lastfy")) throw LedgerYearKeyError();
  auto job = api.load();
  const FinalDatePeriods periods = co_await std::move(job);
  const FinalDateSelection* found = nullptr;
  // Runs past the first match, since stopping there would hide a duplicate.
  for (const FinalDateSelection& p : periods.quickPeriods) {
    if (p.key != key) continue;
    if (found) throw FormatError(QStringLiteral("The periods name that year more than once."));
    found = &p;
  }
  if (!found) throw FormatError(QStringLiteral("The periods do not name that year."));
  co_return UniversalDrilldownPeriod{found->fromYmd, found->toYmd};
}
