#pragma once
// A party-month drill's rows and voucher opening as a test scripts them: the rows from `onRows`, a voucher
// through `onVoucher` (none: it opens nothing).
#include "final/stories/ledger_party_month_drill.h"

#include <functional>

class ScriptedDrillSource : public LedgerPartyMonthSource {
 public:
  std::function<QCoro::Task<Json>()> onRows;
  std::function<QCoro::Task<void>(Json row)> onVoucher;

  QCoro::Task<Json> rows() const override { return onRows(); }
  QCoro::Task<void> openVoucher(Json row) const override {
    return onVoucher ? onVoucher(std::move(row)) : LedgerPartyMonthSource::openVoucher(std::move(row));
  }
};

// A source giving `rows` and opening nothing.
inline std::shared_ptr<ScriptedDrillSource> drillRows(Json rows) {
  auto s = std::make_shared<ScriptedDrillSource>();
  s->onRows = [rows]() -> QCoro::Task<Json> { co_return rows; };
  return s;
}
