#pragma once
// Showing a ledger's story as a page from any area: the caller gives the story's views and words here; the
// stories area, which draws the page, sets the door when it registers its screens.
#include "core/json.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct LedgerStoryDoorStory {
  QString storyId;
  Json views = Json::object();  // the server's story views map
  std::optional<Json> opening, closing;
  QString aboveZeroLabel, belowZeroLabel, signNote;
  QString initialView = QStringLiteral("ledger");
  std::function<void(const Json& row)> onVoucher;
};

struct LedgerStoryDoorRequest {
  QString kicker, title, fromDate, toDate;  // yyyyMMdd dates
  std::optional<LedgerStoryDoorStory> story;  // none: `message` stands in its place
  QString message;
};

using LedgerStoryDoor = std::function<QCoro::Task<void>(LedgerStoryDoorRequest request)>;

void setLedgerStoryDoor(LedgerStoryDoor door);
// Completes once the page has closed; at once when no stories area set the door.
QCoro::Task<void> openLedgerStoryThroughDoor(LedgerStoryDoorRequest request);
