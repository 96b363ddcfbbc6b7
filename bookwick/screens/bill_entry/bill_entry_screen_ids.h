#pragma once
// The screen ids this area owns.
#include "kits/base/screen_ids.h"

#define VELMORA_BILL_ENTRY_SCREEN_IDS(X) X(billEntry, "Read a bill")

VELMORA_DECLARE_SCREEN_IDS(declareBillEntryScreenIds, VELMORA_BILL_ENTRY_SCREEN_IDS)
