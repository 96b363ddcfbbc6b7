// The set-up guide as drawn, opened over a bare page through its dialog host: its three steps (and the port
// card with the seven keystrokes) against the Tally stand-in on a simulated Windows PC, in windows 1000 and
// 1440 wide, light and dark, at text scale 1.0 and 1.3. The companies on this PC and the first sync are
// scripted here; the state's tests run them for real.
#include "core/async.h"
#include "core/value_notifier.h"
#include "platform/preferences_store.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "services/api/sync_failure.h"
#include "services/sync/background_sync_service.h"
#include "standins/tally/tally_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/animations_done.h"
#include "tests/support/qml_harness.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "utils/app_config.h"
#include "widgets/setup_guide/setup_guide_dialog.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace setup_guide_view_test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::run;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_DESKTOP_SCREENS_TEST_DIR "/DialogHost.qml"));
const QString kSahyadri = u"Sahyadri Trading & Co."_s;
const QString kKonkan = u"Konkan Mills and Textile Processing Works of Ichalkaranji Private Limited"_s;

class SetupGuideViewTest : public ::testing::Test, public SimulatedHost {
 protected:
  SetupGuideViewTest() : tally(tally_standin::booksNamed(51, kSahyadri.toStdString())) {
    tally.addCompany(tally_standin::booksNamed(52, kKonkan.toStdString()));
    EXPECT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    run(AppConfig::load());
    const QString folder = dir.filePath(u"Program Files"_s) + u"/TallyPrime"_s;
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(QFile::copy(QStringLiteral(VELMORA_TALLY_SETUP_FIXTURES "/ready.ini"), folder + u"/tally.ini"_s));
    windows.exePath = folder + u"/tally.exe"_s;
    port.open = true;
  }
  ~SetupGuideViewTest() override {
    BackgroundSyncService::instance().acknowledge();
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  // The program's services over Tally, with the companies on this PC and the cloud scripted: a fetch puts
  // every company Tally lists on this PC; the first sync only reports its start.
  // `claimKonkan`: the cloud refuses Konkan Mills, which another workspace holds.
  struct Scripted final : SetupGuideServices {
    explicit Scripted(SetupGuideViewTest& t) : t(t) {}
    QCoro::Task<QList<SetupGuideCompany>> localCompanies() override { co_return QList<SetupGuideCompany>(t.local); }
    QCoro::Task<SyncGate> checkAccess() override { co_return SyncGate::Allowed; }
    std::optional<QString> workspaceName() override { return std::optional<QString>(u"Shah Textiles"_s); }
    QCoro::Task<CompanySyncResult> syncCompanies() override {
      for (const QString& name : t.tally.openCompanies())
        t.local << SetupGuideCompany{QString::fromStdString(t.tally.booksOf(name)->company.guid), name};
      CompanySyncResult r;
      r.listed = r.synced = int(t.local.size());
      if (claimKonkan)
        r.claimed << std::pair{kKonkan, SyncFailure(u"company_claimed"_s, u"held"_s,
                                                    u"This company is connected to another workspace."_s)};
      co_return r;
    }
    void companiesListChanged() override {}
    void startFirstSync(QString guid, std::function<void()>) override {
      BackgroundSyncService::instance().reportExternalStart(kKonkan, guid);
      BackgroundSyncService::instance().reportExternalProgress(0.52);
    }
    SetupGuideViewTest& t;
    bool claimKonkan = false;
  };
  std::shared_ptr<Scripted> services() {
    auto s = std::make_shared<Scripted>(*this);
    s->monitor.interval = 60ms;
    s->monitor.probeFactory = [](const QString& url) {
      // The stand-in answers from this thread's event loop: on a busy machine a short limit reads as no Tally.
      return std::make_unique<TallyCompanyPreflightService>(url, std::chrono::milliseconds(5000));
    };
    return s;
  }
  template <typename T>
  static bool waitUntil(QmlHarness& h, const T& done, int tries = 1000) {
    for (int i = 0; i < tries && !done(); ++i) h.settle(10);
    h.settleLayout();
    return done();
  }
  // A tap on the shown item named `name`, once the layout has placed it.
  // The host page drawn in `h` at `size`, the dialogs' host over it; false when it did not load.
  bool hostIn(QmlHarness& h, QSize size) {
    auto* root = qobject_cast<QQuickItem*>(h.load(kHost, {}, size));
    if (root) host.setPage(root);
    return root != nullptr;
  }
  static void tapShown(QmlHarness& h, QQuickItem* root, const QString& name) {
    h.settleLayout();
    QQuickItem* item = visibleItem(root, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    tapItem(item);
  }
  static QQuickItem* visibleItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* item : itemsNamed(root, name))
      if (item->isVisible()) return item;
    return nullptr;
  }
  // The visible items' texts, top to bottom.
  static QStringList texts(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> shown;
    for (QQuickItem* item : itemsNamed(root, name))
      if (item->isVisible()) shown << item;
    std::sort(shown.begin(), shown.end(),
              [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).top() < sceneRect(b).top(); });
    QStringList out;
    for (QQuickItem* item : shown) out << item->property("text").toString();
    return out;
  }
  // Scrolls the guide's body to its end.
  static void scrollBodyToEnd(QmlHarness& h, QQuickItem* root) {
    QQuickItem* body = visibleItem(root, u"setupGuideBody"_s);
    ASSERT_NE(body, nullptr);
    body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toDouble() - body->height()));
    h.settle(100);
  }
  static QString chipLabel(QQuickItem* root) {
    QQuickItem* chip = visibleItem(root, u"setupGuideStatusChip"_s);
    return chip ? chip->property("label").toString() : QString();
  }
  // Every visible item named `name` lies inside the guide's card.
  static void insideCard(QQuickItem* root, const QStringList& names) {
    QQuickItem* card = visibleItem(root, u"setupGuideCard"_s);
    ASSERT_NE(card, nullptr);
    const QRectF bounds = sceneRect(card).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const QString& name : names)
      for (QQuickItem* item : itemsNamed(root, name))
        if (item->isVisible() && item->width() > 0)
          EXPECT_TRUE(bounds.contains(sceneRect(item))) << name.toStdString();
  }

  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  tally_standin::TallyStandin tally;
  QList<SetupGuideCompany> local;
  PageDialogHost host;
};

TEST_F(SetupGuideViewTest, TheThreeStepsAndThePortCardInEveryLook) {
  for (const QSize size : {QSize(1000, 760), QSize(1440, 900)}) {
    for (const bool dark : {false, true}) {
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(u"%1 %2 %3"_s.arg(size.width()).arg(dark ? "dark" : "light").arg(scale).toStdString());
        local.clear();
        BackgroundSyncService::instance().acknowledge();
        LookScope look(dark, scale);
        QmlHarness h;
        ASSERT_TRUE(hostIn(h, size));
        int changed = 0;
        bool closed = false;
        auto show = [&]() -> QCoro::Task<void> {
          co_await showSetupGuideDialog(&host, [&changed] { ++changed; }, services());
          closed = true;
        };
        auto task = show();
        QQuickItem* content = h.window()->contentItem();
        const QString suffix = u"%1_%2%3"_s.arg(dark ? "dark" : "light").arg(size.width()).arg(scale > 1 ? "_x1.3" : "");

        // Step 0: every check passes; the port answers, so the all-clear bar stands for the port card.
        ASSERT_TRUE(waitUntil(h, [&] { return chipLabel(content) == u"Connected"_s; }));
        h.settle(300);
        EXPECT_EQ(textNamed(content, u"setupGuideStepLine"_s), u"First, make sure Tally is reachable from this PC."_s);
        const QStringList checks = texts(content, u"setupGuideCheckText"_s);
        ASSERT_EQ(checks.size(), 4);
        EXPECT_EQ(checks[0], u"Tally Prime is running"_s);
        EXPECT_EQ(checks[1], u"2 companies open in Tally"_s);
        EXPECT_TRUE(checks[2].startsWith(u"Tally is set to serve — "_s)) << checks[2].toStdString();
        EXPECT_EQ(checks[3], u"Tally is answering on the port"_s);
        EXPECT_TRUE(visibleNamed(content, u"setupGuideAllClear"_s));
        EXPECT_FALSE(visibleNamed(content, u"setupGuidePortCard"_s));
        insideCard(content, {u"setupGuideCheckText"_s, u"setupGuideStatusChip"_s, u"setupGuidePrimary"_s,
                             u"setupGuideRecheck"_s, u"setupGuideStepPill"_s});
        h.savePng(u"setup_guide_checks_"_s + suffix);

        // The seven keystrokes on request, with "Hide steps".
        tapShown(h, content, u"setupGuideShowSteps"_s);
        ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(content, u"setupGuideHideSteps"_s); }));
        ASSERT_TRUE(visibleNamed(content, u"setupGuidePortCard"_s));
        EXPECT_EQ(itemsNamed(content, u"setupGuideKeyStep"_s).size(), 7);
        EXPECT_TRUE(visibleNamed(content, u"setupGuideHideSteps"_s));
        EXPECT_FALSE(visibleNamed(content, u"setupGuideOneTime"_s));
        h.savePng(u"setup_guide_port_"_s + suffix);
        scrollBodyToEnd(h, content);
        h.savePng(u"setup_guide_port_end_"_s + suffix);
        visibleItem(content, u"setupGuideBody"_s)->setProperty("contentY", 0.0);

        // Step 1: two new companies, neither chosen; a tap chooses one.
        tapShown(h, content, u"setupGuidePrimaryTap"_s);
        // Only the shown rows: a step builds its rows before it is shown.
        ASSERT_TRUE(waitUntil(h, [&] { return texts(content, u"setupGuideCompanyRow"_s).size() == 2; }));
        h.settle(100);
        EXPECT_EQ(textNamed(content, u"setupGuidePrimaryLabel"_s), u"Sync data"_s);
        EXPECT_EQ(textNamed(content, u"setupGuideCompaniesCaption"_s), u"2 NEW IN TALLY"_s);
        ASSERT_NE(visibleItem(content, u"setupGuidePrimaryTap"_s), nullptr);
        EXPECT_FALSE(visibleItem(content, u"setupGuidePrimaryTap"_s)->isEnabled());
        QQuickItem* second = nullptr;
        for (QQuickItem* tap : itemsNamed(content, u"setupGuideCompanyTap"_s))
          if (!second || sceneRect(tap).top() > sceneRect(second).top()) second = tap;
        ASSERT_NE(second, nullptr);
        tapItem(second);
        EXPECT_TRUE(waitUntil(h, [&] {
          QQuickItem* primary = visibleItem(content, u"setupGuidePrimaryTap"_s);
          return primary && primary->isEnabled();
        }));
        insideCard(content, {u"setupGuideCompanyName"_s, u"setupGuideCompaniesNote"_s, u"setupGuideSkip"_s,
                             u"setupGuideBack"_s, u"setupGuidePrimary"_s});
        h.savePng(u"setup_guide_companies_"_s + suffix);

        // Step 2: the long-named company's first sync, half way.
        tapShown(h, content, u"setupGuidePrimaryTap"_s);
        ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(content, u"setupGuideSyncCard"_s); }));
        h.settle(100);
        EXPECT_EQ(textNamed(content, u"setupGuideSyncTitle"_s), kKonkan);
        EXPECT_EQ(textNamed(content, u"setupGuideSyncLine"_s), u"Organising the records…"_s);
        EXPECT_EQ(textNamed(content, u"setupGuideSyncPercent"_s), u"52%"_s);
        EXPECT_EQ(textNamed(content, u"setupGuidePrimaryLabel"_s), u"Done"_s);
        EXPECT_FALSE(visibleNamed(content, u"setupGuideBack"_s));
        EXPECT_FALSE(visibleNamed(content, u"setupGuideSkip"_s));
        EXPECT_FALSE(visibleNamed(content, u"setupGuideRecheck"_s));
        EXPECT_GE(changed, 1);
        insideCard(content, {u"setupGuideSyncTitle"_s, u"setupGuideSyncLine"_s, u"setupGuideSyncPercent"_s});
        h.savePng(u"setup_guide_sync_"_s + suffix);
        // The run fails: the red card with its error, then "Done" closes the guide.
        BackgroundSyncService::instance().reportExternalEnd(u"This company is connected to another workspace."_s);
        waitUntil(h, [&] { return !visibleNamed(content, u"setupGuideSyncPercent"_s); });
        EXPECT_EQ(textNamed(content, u"setupGuideSyncLine"_s), u"This company is connected to another workspace."_s);
        EXPECT_FALSE(visibleNamed(content, u"setupGuideSyncPercent"_s));
        h.savePng(u"setup_guide_sync_failed_"_s + suffix);
        for (const QString& fault : text_contrast::measure(h.window()).describe()) ADD_FAILURE() << fault.toStdString();
        tapShown(h, content, u"setupGuidePrimaryTap"_s);
        ASSERT_TRUE(waitUntil(h, [&] { return closed; }));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
    }
  }
}

TEST_F(SetupGuideViewTest, OpenedWhileASyncRunsTheChecksWaitWithThePortCardShown) {
  LookScope look(false, 1.0);
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(hostIn(h, QSize(1000, 760)));
  BoolNotifier running;
  running.set(true);
  const auto s = services();
  s->syncRunning = &running;
  s->monitor.interval = 60s;
  windows.tallyRunning = false;
  bool closed = false;
  auto show = [&]() -> QCoro::Task<void> {
    co_await showSetupGuideDialog(&host, [] {}, s);
    closed = true;
  };
  auto task = show();
  QQuickItem* content = h.window()->contentItem();
  ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(content, u"setupGuidePortCard"_s); }));
  h.settle(300);
  EXPECT_EQ(chipLabel(content), u"Checks paused"_s);
  QStringList chips;
  for (QQuickItem* chip : itemsNamed(content, u"setupGuideCheckChip"_s)) chips << chip->property("label").toString();
  EXPECT_EQ(chips, (QStringList{u"Waiting"_s, u"Waiting"_s, u"Waiting"_s, u"Waiting"_s}));
  EXPECT_EQ(texts(content, u"setupGuideCheckText"_s).value(2), u"Turn on Acts as: Both, ODBC: Yes and port 9000"_s);
  EXPECT_TRUE(visibleNamed(content, u"setupGuideOneTime"_s));
  EXPECT_FALSE(visibleItem(content, u"setupGuidePrimaryTap"_s)->isEnabled());
  animations_done::settle(h);  // the fades run to their end, as the wall-clock wait let them
  h.savePng(u"setup_guide_paused_light_1000"_s);
  // "Auto Configure" with Tally closed says so in the card.
  scrollBodyToEnd(h, content);
  tapShown(h, content, u"setupGuideAutoConfigureTap"_s);
  ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(content, u"setupGuideBotError"_s); }));
  EXPECT_EQ(textNamed(content, u"setupGuideBotErrorText"_s),
            u"Tally Prime is not open. Open it first, then run this again."_s);
  animations_done::settle(h);  // the fades run to their end, as the wall-clock wait let them
  h.savePng(u"setup_guide_bot_error_light_1000"_s);
  // The sync ends: the checks run at once.
  windows.tallyRunning = true;
  running.set(false);
  ASSERT_TRUE(waitUntil(h, [&] { return chipLabel(content) == u"Connected"_s; }));
  tapShown(h, content, u"setupGuideClose"_s);
  ASSERT_TRUE(waitUntil(h, [&] { return closed; }));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(SetupGuideViewTest, TheClaimedDialogOpensOverTheGuideAndSyncDataGoesOn) {
  LookScope look(false, 1.0);
  QmlHarness h;
  h.stepAnimations();
  ASSERT_TRUE(hostIn(h, QSize(1000, 760)));
  tally.closeCompany(kSahyadri);
  const auto s = services();
  // The cloud refuses the company: another workspace holds it.
  s->claimKonkan = true;
  bool closed = false;
  auto show = [&]() -> QCoro::Task<void> {
    co_await showSetupGuideDialog(&host, [] {}, s);
    closed = true;
  };
  auto task = show();
  QQuickItem* content = h.window()->contentItem();
  ASSERT_TRUE(waitUntil(h, [&] { return chipLabel(content) == u"Connected"_s; }));
  tapShown(h, content, u"setupGuidePrimaryTap"_s);
  ASSERT_TRUE(waitUntil(h, [&] { return texts(content, u"setupGuideCompanyRow"_s).size() == 1; }));
  h.settle(100);
  // The one new company is chosen already.
  ASSERT_TRUE(visibleItem(content, u"setupGuidePrimaryTap"_s)->isEnabled());
  tapShown(h, content, u"setupGuidePrimaryTap"_s);
  ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(content, u"companyClaimedHeading"_s); }));
  h.settle(250);
  EXPECT_EQ(textNamed(content, u"companyClaimedHeading"_s), u"Already connected elsewhere"_s);
  animations_done::settle(h);  // the fades run to their end, as the wall-clock wait let them
  h.savePng(u"setup_guide_claimed_light_1000"_s);
  // "Got it" is on top and takes the tap; the guide then starts the sync.
  tapShown(h, content, u"companyClaimedGotIt"_s);
  ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(content, u"setupGuideSyncCard"_s); }));
  EXPECT_FALSE(visibleNamed(content, u"companyClaimedHeading"_s));
  EXPECT_EQ(textNamed(content, u"setupGuideSyncTitle"_s), kKonkan);
  tapShown(h, content, u"setupGuideClose"_s);
  ASSERT_TRUE(waitUntil(h, [&] { return closed; }));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace setup_guide_view_test
