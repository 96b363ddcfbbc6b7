#pragma once
// The screen ids this area owns: `ScreenIds::<name>` in C++, `ScreenIds.<name>` in QML. Each line gives the
// title of the "not built yet" page the id opens until a view is registered for it.
#include "kits/base/screen_ids.h"

#define VELMORA_SQL_LAB_SCREEN_IDS(X) \
  X(sqlLabStock, "Stock") \
  X(stockSnapshot, "Stock snapshot")

VELMORA_DECLARE_SCREEN_IDS(declareSqlLabScreenIds, VELMORA_SQL_LAB_SCREEN_IDS)
