#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_STORIES_SCREEN_IDS(X) \
  X(billDueDateJourney, "Due-date journey") \
  X(billHabitHistory, "Payment habit") \
  X(ledgerPartyMonthDrill, "Movement details") \
  X(ledgerStorySheet, "Ledger Story")

VELMORA_DECLARE_SCREEN_IDS(declareStoriesScreenIds, VELMORA_STORIES_SCREEN_IDS)
