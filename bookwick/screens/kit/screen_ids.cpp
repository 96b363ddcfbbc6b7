/*
 * Expands the shared id macro into one list, built on first call.
 */
#include "screen_ids.h"

QStringList ScreenIds::all() {
#define VELMORA_SCREEN_ID_ENTRY(name) ScreenIds::name,
  static const QStringList ids{VELMORA_SCREEN_IDS(VELMORA_SCREEN_ID_ENTRY)};
#undef VELMORA_SCREEN_ID_ENTRY
  return ids;
}
