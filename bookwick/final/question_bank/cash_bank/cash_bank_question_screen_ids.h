#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_CASH_BANK_QUESTION_SCREEN_IDS(X) \
  X(bankGroupBalances, "Bank balances") \
  X(bankBalancePosition, "Bank position") \
  X(bankMonthlyMovement, "Monthly movement") \
  X(cashBankPeriodSummary, "Cash and bank") \
  X(cashBankCounterparty, "Parties")

VELMORA_DECLARE_SCREEN_IDS(declareCashBankQuestionScreenIds, VELMORA_CASH_BANK_QUESTION_SCREEN_IDS)
