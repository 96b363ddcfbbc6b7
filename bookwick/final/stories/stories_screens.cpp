#include "final/stories/stories_screens.h"

#include "kits/base/navigator.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "final/stories/ledger_story_sheet.h"
#include "kits/story_door/story_door.h"

#include <QJsonDocument>
#include <QUrl>

namespace {
// Other areas show a story page through the door, without linking this area.
class StoriesLedgerStoryDoor final : public LedgerStoryDoor {
 public:
  QCoro::Task<void> open(LedgerStoryDoorRequest r) override {
    LedgerStorySheetInputs in{r.kicker, r.title, r.fromDate, r.toDate, std::nullopt, r.message};
    if (r.story) {
      LedgerStoryInputs story;
      story.storyId = r.story->storyId;
      story.groupings = LedgerStoryGroupings::fromJson(r.story->views);
      if (r.story->opening) story.openingBalance = std::make_shared<const Json>(*r.story->opening);
      if (r.story->closing) story.closingBalance = std::make_shared<const Json>(*r.story->closing);
      story.aboveZeroLabel = r.story->aboveZeroLabel;
      story.belowZeroLabel = r.story->belowZeroLabel;
      story.signNote = r.story->signNote;
      story.initialView = r.story->initialView;
      story.onVoucher = r.story->onVoucher;
      in.story = std::move(story);
    }
    auto job = openLedgerStorySheet(std::move(in));
    co_await std::move(job);
  }
};
}  // namespace

void registerStoriesScreens() {
  declareStoriesScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::billDueDateJourney,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/BillDueDateJourneyScreen.qml")),
                                 QStringLiteral("Bill due date journey"));
  ScreenRegistry::registerScreen(ScreenIds::billHabitHistory,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/BillHabitHistoryScreen.qml")),
                                 QStringLiteral("Bills behind payment habit"));
  ScreenRegistry::registerScreen(ScreenIds::ledgerPartyMonthDrill,
                                 QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/LedgerPartyMonthDrill.qml")),
                                 QStringLiteral("Ledger drill"));
  ScreenRegistry::registerScreen(ScreenIds::ledgerStorySheet, QUrl(QStringLiteral("qrc:/Velmora/Final/Stories/LedgerStorySheet.qml")),
                                 QStringLiteral("Ledger Story"));
  setLedgerStoryDoor(std::make_shared<StoriesLedgerStoryDoor>());
}

void BillJourneyLinks::open(const QVariantMap& properties) const {
  QVariantMap p = properties;
  if (p.value(QStringLiteral("journey")).typeId() != QMetaType::QString)
    p.insert(QStringLiteral("journey"), QString::fromUtf8(QJsonDocument::fromVariant(p.value(QStringLiteral("journey"))).toJson(QJsonDocument::Compact)));
  Navigator::instance().open(ScreenIds::billDueDateJourney, p);
}
