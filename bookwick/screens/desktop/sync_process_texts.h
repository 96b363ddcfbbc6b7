#pragma once
// What the sync process page says, as pure functions: Tally's four checks and their summary, how long ago
// Tally was checked, the history's times, durations and status pills, the company's period and meta line,
// and the widths at which the page's cards change their layout.
#include "services/sync/sync_logger.h"
#include "services/tally_setup/tally_setup_status.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>

namespace sync_process {

// ---- the Tally connection card -----------------------------------------------

struct TallyCheck {
  std::optional<bool> ok;  // none: cannot be known yet
  QString title;
  QString value;
  bool operator==(const TallyCheck&) const = default;
};

// Running, port, data sharing and company loaded, in that order. Without a status every row waits.
QList<TallyCheck> tallyConnectionRows(const std::optional<TallySetupStatus>& status, bool paused);

struct Tint {
  QString label;
  QString icon;  // "" for none
  QColor fill;
  QColor ink;
  bool operator==(const Tint&) const = default;
};

// The card's header pill.
Tint connectionPill(const QList<TallyCheck>& rows, bool hasStatus, bool paused, bool dark);
// One box's icon, circle and ground for its `ok`.
struct CheckTone {
  QString icon;
  QColor circle;
  QColor fill;
  bool operator==(const CheckTone&) const = default;
};
CheckTone checkTone(std::optional<bool> ok, bool dark);

// "Checking…" before a timed check, else how long ago it was.
QString lastCheckedLabel(const std::optional<TallySetupStatus>& status, const QDateTime& nowUtc);
inline constexpr auto kPausedLine = u"Not checking Tally while the sync runs. Velmora checks again when it ends.";

// Boxes per line at a content width.
constexpr double kFourBoxesFrom = 720;
inline int boxesPerLine(double width) { return width >= kFourBoxesFrom ? 4 : 2; }

// ---- the page's breakpoints ------------------------------------------------------

constexpr double kTwoColumnsFrom = 1180;
constexpr double kPickerBesideButtonsFrom = 560;
constexpr double kFiveHistoryColumnsFrom = 820;
constexpr double kRightColumnWidth = 404;
// A width that is not a finite number counts as wide.
bool atLeast(double width, double from);
// The history's Started column: 150 at the normal text size, growing with larger text.
inline int startedColumnWidth(double textScale) {
  return textScale > 1.0 ? int(std::ceil(150 * std::min(textScale, 2.0))) : 150;
}

// ---- history and the cloud copy ---------------------------------------------------

// "—", "Today, 9:05 AM", "Yesterday, 12:30 PM" or "7 Mar, 4:30 PM", in local time.
QString whenText(const std::optional<QDateTime>& at, const QDateTime& now);
// "—", "42s" or "2m 5s" (no hours).
QString durationText(const std::optional<qint64>& seconds);
// The status pill of a history row: "OK" green, "Failed" red, anything else amber as written.
Tint statusPill(const SyncLogEntry& entry, bool dark);
bool entryFailed(const SyncLogEntry& entry);

// The auto-sync card's chips: "5 min" under an hour, "1 hour" from 60.
QString intervalChipLabel(int minutes);
inline constexpr int kIntervalChips[] = {5, 10, 30, 60};

// ---- the active company ----------------------------------------------------------

// "Books 2024–2025", or "Selected" when either end is shorter than four characters.
QString periodLabel(const QString& startingFrom, const QString& endingAt);
// "<from> → <to>  ·  <gstin>", parts present only when filled; "Selected company" when none.
QString companyMeta(const QString& startingFrom, const QString& endingAt, const QString& gstin);
// "<from> → <to>" with "—" for a missing end.
QString booksPeriod(const QString& startingFrom, const QString& endingAt);

}  // namespace sync_process
