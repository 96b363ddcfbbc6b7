#pragma once
// What the godown snapshot view shows for one reply, worked out once per reply: the texts of the stock card,
// the item lines, the movement card's controls and its lines, and the change maps the view's choices send.
// Pure functions of the reply, so the view only lays them out.
#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

struct GodownItemLine {
  QString key;  // "godown-item-" + item guid
  QString name, compact, exact;
  QString guid;  // the item's snapshot opens on it
  bool operator==(const GodownItemLine&) const = default;
};

struct GodownDirectoryEntry {
  QString guid, name;
  bool operator==(const GodownDirectoryEntry&) const = default;
};

// One line of the movement card, in order: dividers between rows, the row's heading and caption, its value
// lines (each but the first after a thin divider) and its cost note.
struct GodownMovementLine {
  enum Kind { RowDivider, Heading, Caption, LineDivider, Value, CostNote };
  QString key;
  int kind = Value;
  QString label, value;
  bool emphasis = false;
  bool operator==(const GodownMovementLine&) const = default;
};

struct GodownViewContent {
  QString companyName, godownName;
  // Stock card.
  QString asOnCaption, stockCompact, stockExact;
  bool certifiedNote = false;  // "Not a certified complete location holding."
  QString stockNote;           // the summary's own note, or "Stock value is unavailable.", or empty
  // Items card.
  std::vector<GodownItemLine> items;
  QString itemsEmptyNote;  // only when there are no rows
  bool hasMore = false;
  std::optional<qint64> nextOffset;
  // Movement card.
  QString mode;  // "total" or "item"
  std::vector<GodownDirectoryEntry> directory;
  std::optional<QString> selectedItem;
  QString currentItemGuid;
  bool periodKnown = false;  // both period dates and the as-on date: the period button works
  QString periodButton;
  QString subjectNote;
  QString dateCaption;
  std::vector<GodownMovementLine> movement;
  QString movementNote;  // "Movement is unavailable for this selection." or the boundary note
  QString syncNote;      // empty when the reply names no sync day
};

GodownViewContent godownViewContent(const Json& snapshot);

// Which cards a focus shows: none shows all three, a card's name only that card, anything else none.
bool godownFocusShows(const QString& focus, const QString& card);

// The change maps of the view's choices.
Json godownSearchChange(const QString& text);
std::optional<Json> godownLoadMoreChange(const GodownViewContent& content);
Json godownModeChange(const GodownViewContent& content, const QString& mode);
Json godownItemChange(const QString& itemGuid);
// None when the picked range is the one shown.
std::optional<Json> godownPeriodChange(const Json& snapshot, const QString& fromYmd, const QString& toYmd);
