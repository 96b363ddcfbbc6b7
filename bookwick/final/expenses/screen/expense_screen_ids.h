#pragma once
// The expense pages' own screen ids (the answer pages' ids belong to the question bank and the phone home).
#include "kits/base/screen_ids.h"

#define VELMORA_EXPENSE_SCREEN_IDS(X) \
  X(expenseMonth, "Expense month") \
  X(expenseHeadSeries, "Expense head months") \
  X(expenseGroupParties, "Expense group parties") \
  X(expenseBookedAgainst, "Booked against") \
  X(expenseSettlementHead, "Expense head settlement") \
  X(expenseSettlementParty, "Expense party settlement")

VELMORA_DECLARE_SCREEN_IDS(declareExpenseScreenIds, VELMORA_EXPENSE_SCREEN_IDS)
