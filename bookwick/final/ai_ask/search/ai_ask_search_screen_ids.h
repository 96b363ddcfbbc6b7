#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML.
#include "kits/base/screen_ids.h"

#define VELMORA_AI_ASK_SEARCH_SCREEN_IDS(X) X(aiAskSearch, "Search your books")

VELMORA_DECLARE_SCREEN_IDS(declareAiAskSearchScreenIds, VELMORA_AI_ASK_SEARCH_SCREEN_IDS)
