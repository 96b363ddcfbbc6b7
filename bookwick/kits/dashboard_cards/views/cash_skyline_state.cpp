/*
 * Each report from the followed days refreshes the copied list, and a new pick reuses that copy;
 * both rebuild the skyline before changed is emitted.
 */
#include "kits/dashboard_cards/views/cash_skyline_state.h"

void CashSkylineState::setDays(KeyedListModelBase* days) {
  days_.follow(this, days, [this] {
    list_ = days_.rows<CashPositionDay>();
    recompute();
  });
}

void CashSkylineState::setSelectedIndex(int index) {
  if (index == selected_) return;
  selected_ = index;
  recompute();
}

void CashSkylineState::recompute() {
  s_ = CashPositionSkyline::of({list_.begin(), list_.end()}, selected_);
  Q_EMIT changed();
}
