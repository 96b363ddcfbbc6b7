#pragma once
// Showing a ledger's story as a page from any area: the caller gives the story's views and words here; the
// stories area, which draws the page, sets the door when it registers its screens.
#include "core/json.h"

#include <QString>
#include <functional>
#include <memory>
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

// Shows the story page; the stories area's own door is the one the program registers.
class LedgerStoryDoor {
 public:
  LedgerStoryDoor() = default;
  virtual ~LedgerStoryDoor() = default;
  LedgerStoryDoor(const LedgerStoryDoor&) = delete;
  LedgerStoryDoor& operator=(const LedgerStoryDoor&) = delete;

  virtual QCoro::Task<void> open(LedgerStoryDoorRequest request) = 0;
};
using LedgerStoryDoorPtr = std::shared_ptr<LedgerStoryDoor>;

// None (nullptr) takes the door away.
void setLedgerStoryDoor(LedgerStoryDoorPtr door);
// Completes once the page has closed; at once when no stories area set the door.
QCoro::Task<void> openLedgerStoryThroughDoor(LedgerStoryDoorRequest request);
