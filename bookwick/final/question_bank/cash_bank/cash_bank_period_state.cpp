/*
 * Text scale and width setters that announce a layout change only for a different value.
 */
#include "final/question_bank/cash_bank/cash_bank_period_state.h"

void CashBankPeriodState::setTextScale(double s) {
  if (s == scale_) return;
  scale_ = s;
  emit layoutChanged();
}

void CashBankPeriodState::setLayoutWidth(double w) {
  if (w == width_) return;
  width_ = w;
  emit layoutChanged();
}
