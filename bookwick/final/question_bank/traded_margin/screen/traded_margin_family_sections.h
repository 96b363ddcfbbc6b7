#pragma once
// The "stock.margin_" families of the customer margin screen: the monthly trend and its nil months, the
// reconciliation of bill and period margin, the rankings with their shares and unranked entries, the sales
// and margin groups, and the comparison of two periods. Each is a list of lines built from the reply alone.
#include "final/question_bank/traded_margin/screen/customer_traded_margin_screen.h"

namespace customer_margin {
// A month with established state and zero net sales.
bool nilMonth(const Json& month);
// "No traded-item sales", "Nil sales" or "Nil net sales".
QString nilLabel(const Json& month);
}  // namespace customer_margin
