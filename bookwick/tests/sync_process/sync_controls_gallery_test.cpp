// The section's parts drawn as the page places them, in light and dark, 1000 and 1440 wide, at text scale 1.0
// and 1.3: an offered resume with its restart, the amber status tag from a real check against Tally, a run in
// progress (the ring in the first button, the progress row wide and narrow), the clean-up card live and
// locked, and the auto-sync values in a card.
#include "core/latch.h"
#include "platform/secure_store.h"
#include "services/sync/auto_incremental_sync_service.h"
#include "standins/tally/tally_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/workspace_cloud.h"
#include "utils/app_config.h"
#include "widgets/sync_controls_section/sync_controls_section.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace sync_controls_gallery_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// Draws three states of the section in one QML page and checks them in eight looks, made from two
// themes, two widths and two text scales. One services class, told which part it plays, overrides
// just enough answers to hold each state still: an interrupted sync, a run waiting on a latch, and
// a section without an account service. The states are built once, before the loop, and shown
// again by a new harness in each pass. The running state's job stays suspended through the whole
// loop, so the latch must be fired and the job finished before the test ends. Items are found by
// walking the visual tree by object name, hidden ones included.
QList<QQuickItem*> named(QQuickItem* under, const QString& name) {
  QList<QQuickItem*> out;
  // A lambda cannot name itself, so the recursion goes through a std::function captured by
  // reference. A parent is listed before its children.
  const std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
    if (i->objectName() == name) out << i;
    for (auto* c : i->childItems()) walk(c);
  };
  if (under) walk(under);
  return out;
}

// The controls as the gallery draws each part: a resume offered (the real Tally check's tag), a run held at
// 42% until released, or no workspace role and no check (locked); never a notice or the app-wide strip.
class GalleryControls : public SyncControlsServices {
 public:
  enum class Part { idle, running, locked };
  // The latch is needed for the running part alone; the other two leave it null, and their
  // syncAll() never touches it.
  GalleryControls(AccountService& accounts, AutoIncrementalSyncService& autoSync, Part part,
                  std::shared_ptr<Latch> release = {})
      : SyncControlsServices(accounts), autoSync_(autoSync), part_(part), release_(std::move(release)) {}
  // Without an account service the section has no workspace role to go by, which is what locks
  // this part.
  AccountService* accounts() const override {
    return part_ == Part::locked ? nullptr : SyncControlsServices::accounts();
  }
  AutoIncrementalSyncService* autoSync() const override { return &autoSync_; }
  // Just the idle part exposes the check, so the status title looked up later comes from that
  // section.
  TallySyncPreflightService* preflight() const override {
    return part_ == Part::idle ? SyncControlsServices::preflight() : nullptr;
  }
  BackgroundSyncService* background() const override { return nullptr; }
  void snack(const QString&, bool) override {}
  QCoro::Task<std::optional<QString>> selectedCompanyGuid() override { co_return u"g-1"_s; }
  // Access is granted for all three parts, so the running part's job gets through to syncAll().
  QCoro::Task<SyncGate> checkAccess() override { co_return SyncGate::Allowed; }
  bool syncRunning() const override { return false; }
  QCoro::Task<CompanySyncStatus> syncStatus(QString guid) override {
    // "in_progress" with an unchanged device is the pair that yields "Resume Sync" and "Restart
    // Full Sync"; "not_start" yields a plain "Full Sync".
    if (part_ == Part::idle) co_return CompanySyncStatus{u"in_progress"_s, false};
    if (part_ == Part::running) co_return CompanySyncStatus{u"not_start"_s, false};
    auto asking = SyncControlsServices::syncStatus(std::move(guid));
    co_return co_await std::move(asking);
  }
  // Not a coroutine itself: it hands back the task of the held run or of the base class.
  QCoro::Task<SyncCounts> syncAll(Progress progress, bool resume) override {
    if (part_ != Part::running) return SyncControlsServices::syncAll(std::move(progress), resume);
    return heldRun(release_, std::move(progress));
  }

 private:
  // Being static and taking the latch by value, the coroutine holds its own share of the latch and
  // does not depend on this object while suspended.
  static QCoro::Task<SyncCounts> heldRun(std::shared_ptr<Latch> release, Progress progress) {
    // Progress is reported before the first wait, so the row already has its 42% and its label
    // when the run comes to a stop.
    progress(0.42, u"Saving vouchers — Oct 2024"_s);
    auto waiting = waitFor(release);
    co_await std::move(waiting);
    co_return SyncCounts{};
  }

  // Held by reference, so the auto-sync service must outlive every section that uses these
  // services.
  AutoIncrementalSyncService& autoSync_;
  Part part_;
  std::shared_ptr<Latch> release_;
};

TEST(SyncControlsGallery, EveryPartInLightAndDarkAtBothWidthsAndScales) {
  WorkspaceCloud cloud;
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  tally_standin::TallyStandin tally(tally_standin::booksNamed(61, "Sahyadri Trading & Co."));
  ASSERT_TRUE(tally.start());
  cloud.prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
  run(AppConfig::load());
  run(cloud.service->selectAccount(cloud.membershipOf("ws-1")));
  TallySyncPreflightService& preflight = TallySyncPreflightService::instance();
  // The check is a shared instance. The reset here drops what an earlier test may have left in it,
  // and the one at the end does the same for later tests.
  preflight.reset();
  // A company Tally does not have open: the amber tag.
  const auto status = run(preflight.checkSelectedCompany(u"g-konkan"_s, u"Konkan Mills"_s));
  ASSERT_EQ(status.code, TallySyncPreflightCode::companyNotOpen);

  AutoIncrementalSyncService autoSync;
  SyncControlsSectionState idle;
  idle.setServices(std::make_shared<GalleryControls>(*cloud.service, autoSync, GalleryControls::Part::idle));
  idle.setShown(true);
  run(idle.loadState());

  auto release = std::make_shared<Latch>();
  SyncControlsSectionState running;
  running.setServices(
      std::make_shared<GalleryControls>(*cloud.service, autoSync, GalleryControls::Part::running, release));
  running.setShown(true);
  run(running.loadState());
  // The task starts at once and runs until the latch holds it, so progress can be asserted on the
  // next line without turning the event loop. The task is kept in job, to be finished after the
  // loop.
  auto job = running.syncAllData();
  ASSERT_TRUE(running.hasProgress());
  ASSERT_EQ(running.progressPercent(), u"42%"_s);

  SyncControlsSectionState locked;
  locked.setServices(std::make_shared<GalleryControls>(*cloud.service, autoSync, GalleryControls::Part::locked));
  locked.setShown(true);

  const QUrl url = QUrl::fromLocalFile(QStringLiteral(VELMORA_SYNC_PROCESS_TEST_DIR "/SyncControlsGallery.qml"));
  for (const bool dark : {false, true})
    for (const int width : {1000, 1440})
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(testing::Message() << dark << " " << width << " " << scale);
        LookScope look(dark, scale);
        QmlHarness h;
        h.stepAnimations();
        QObject* root = h.load(url,
                               {{u"idle"_s, QVariant::fromValue<QObject*>(&idle)},
                                {u"running"_s, QVariant::fromValue<QObject*>(&running)},
                                {u"locked"_s, QVariant::fromValue<QObject*>(&locked)}},
                               QSize(width, 900));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        h.settle(300);
        auto* content = h.window()->contentItem();
        for (const char* part : {"syncButtons", "tallyStatusTag", "syncProgressRow", "setupGuidePill", "cleanUpCard"}) {
          const auto found = named(content, QString::fromLatin1(part));
          EXPECT_FALSE(found.isEmpty()) << part;
          // A part may be drawn in more than one place, so the bottom right corner of each one
          // found is held to the window: at width 1000, x may reach 1000.5, and y may reach 900.5.
          for (auto* item : found) {
            EXPECT_TRUE(item->isVisible()) << part;
            EXPECT_LE(item->mapToScene(QPointF(item->width(), item->height())).x(), width + 0.5) << part;
            EXPECT_LE(item->mapToScene(QPointF(item->width(), item->height())).y(), 900.5) << part;
          }
        }
        // What each state offers, as drawn.
        auto buttonTitles = [&](const char* row) {
          QStringList out;
          for (auto* b : named(qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(row))), u"dButtonLabel"_s))
            if (b->isVisible()) out << b->property("text").toString();
          return out;
        };
        EXPECT_EQ(buttonTitles("galleryIdleButtons"), (QStringList{u"Resume Sync"_s, u"Restart Full Sync"_s}));
        EXPECT_EQ(buttonTitles("galleryLockedButtons"), QStringList{u"Full Sync"_s});
        EXPECT_EQ(h.find(u"tallyStatusTitle"_s)->property("text").toString(), status.title);
        EXPECT_EQ(h.find(u"galleryAutoSyncLine"_s)->property("text").toString(), u"Available after one Full Sync"_s);
        const auto report = text_contrast::measure(h.window());
        // An empty report has no faults either, so a minimum number of measured texts is required
        // before the lack of faults means something.
        EXPECT_GT(report.measured, 15);
        EXPECT_TRUE(report.faults.empty()) << report.describe().join('\n').toStdString();
        // Gives each look its own picture, for example sync_controls_dark_1440_x1.3; at scale 1.0
        // the ending is left out.
        const QString name = u"sync_controls_%1_%2%3"_s.arg(dark ? u"dark"_s : u"light"_s)
                                 .arg(width)
                                 .arg(scale > 1 ? u"_x1.3"_s : QString());
        EXPECT_FALSE(h.savePng(name).isEmpty());
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  // The latch comes first: run() waits for the job, and the job waits for the latch, so the other
  // order would never finish.
  release->fire();
  run(std::move(job));
  EXPECT_FALSE(running.syncing());
  preflight.reset();
  cloud.prefs.remove(AppConfig::kTallyUrlKey);
  run(AppConfig::load());
}

}  // namespace sync_controls_gallery_test
