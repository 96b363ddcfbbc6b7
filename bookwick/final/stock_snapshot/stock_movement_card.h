#pragma once
// The item's monthly movement card, decided in full here: the months three at a time from the newest back, the
// bars on one scale over every month, the selected month's flow from opening to closing, the table of all
// months and the entries sheet of one month. The view lays these out and sends taps back.
#include "core/json.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace stock_movement {

struct Window {
  int start = 0, end = 0;  // the months [start, end) the graph shows
  int selected = -1;       // the selected row, -1 for none
  bool operator==(const Window&) const = default;
};
// The window of `n` months around row `selected` (-1: none, so the newest).
Window windowOf(int n, int selected);

// The card: heading, range, the graph (window, strip, columns, legend, flow, toggles) and the table.
// `materialsOpen` and `usageOpen` are the two production lists; `dark` picks the selection ground.
QVariantMap card(const Json& snapshot, bool busy, bool materialsOpen, bool usageOpen, bool dark);
// The entries sheet of the month `month` (yyyyMM): {title, entries: [{key, title, subtitle, voucherGuid}]}.
QVariantMap entriesSheet(const Json& snapshot, const QString& month);
// "Apr 2024" for 202404 (dashes dropped; a shorter text as it is).
QString monthYear(const QString& month);

}  // namespace stock_movement
