#pragma once
// The cash and bank answers on their screen ids.
void registerCashBankQuestionScreens();
