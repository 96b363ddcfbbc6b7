#pragma once
// The screen ids the decks area owns (see kits/base/screen_ids.h).
#include "kits/base/screen_ids.h"

#define VELMORA_ONB_DECK_SCREEN_IDS(X) \
  X(onbSalesDeck, "Sales") \
  X(onbStockDeck, "Stock") \
  X(onbChaseDeck, "Chase list")

VELMORA_DECLARE_SCREEN_IDS(declareOnbDeckScreenIds, VELMORA_ONB_DECK_SCREEN_IDS)
