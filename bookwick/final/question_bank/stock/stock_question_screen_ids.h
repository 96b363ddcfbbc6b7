#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_STOCK_QUESTION_SCREEN_IDS(X) \
  X(stockMovementVouchers, "Stock vouchers") \
  X(stockVoucherSnapshot, "Stock JV snapshot") \
  X(fastestItemSales, "Item sales") \
  X(fastestItemVouchers, "Sales and Credit Notes") \
  X(returnedItem, "Returned item") \
  X(returnedCreditNotes, "Credit Notes") \
  X(itemClosingGodowns, "Godown-wise stock")

VELMORA_DECLARE_SCREEN_IDS(declareStockQuestionScreenIds, VELMORA_STOCK_QUESTION_SCREEN_IDS)
