/*
 * Shows the shared date selectors over the given host and passes their answer back unchanged.
 */
#include "final/ledger_snapshot/screen/ledger_pickers.h"

#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_selector_open.h"

QCoro::Task<std::optional<FinalDateSelection>> LedgerPeriodPicker::pick(DialogHost* host, FinalDateSelection current) {
  FinalDatePickerInputs in;
  in.initial = std::move(current);
  // The selector's task is kept in a local, so it lives in this coroutine's frame while it is
  // awaited.
  auto picking = showFinalDateSelector(host, std::move(in));
  co_return co_await std::move(picking);
}

QCoro::Task<std::optional<QString>> LedgerAsOnPicker::pick(DialogHost* host, QString day) {
  auto picking = showFinalAsOnDateSelector(host, std::move(day));
  co_return co_await std::move(picking);
}
