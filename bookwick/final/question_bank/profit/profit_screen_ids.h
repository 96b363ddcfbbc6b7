#pragma once
// The screen ids this area owns besides the Question Bank's profit destinations. Each line gives the title of
// the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_PROFIT_SCREEN_IDS(X) \
  X(monthlyProfitDetail, "Month profit") \
  X(monthlyProfitHead, "Profit") \
  X(profitGrowthDetail, "Profit detail") \
  X(profitBridgeReason, "Profit effect") \
  X(profitCashPage, "Profit and cash") \
  X(profitLedgerParties, "Profit entries") \
  X(profitPartyVouchers, "Monthly entries")

VELMORA_DECLARE_SCREEN_IDS(declareProfitScreenIds, VELMORA_PROFIT_SCREEN_IDS)
