#pragma once
// The expense answer pages on their screen ids, with the calls their states make outside themselves.
#include "final/expenses/screen/expense_answer_screen_state.h"

void registerExpenseScreens(ExpenseScreenServices services = ExpenseScreenServices::defaults());
