// The sample-company picker against the cloud stand-in's sample books, and the demo strip: the readiness
// reads (one seed and one more read 6 s later when none is ready), the tiles, the way out, the strip's text
// by width and its hiders, and opening a sample, which closes the picker only when a sample is really open.
#include "app_state/demo_mode.h"
#include "core/log.h"
#include "standins/cloud/demo_routes.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"
#include "widgets/demo/demo_banner.h"
#include "widgets/demo/demo_company_picker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace demo_picker_test {

using testing_support::run;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_APP_WIDE_TEST_DIR "/DemoHost.qml"));

// Keeps the event loop turning until the condition holds or the time is up. The condition is asked
// once more at the end, so the result tells its state on return and not merely whether time ran
// out.
bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Demo mode as a test plays it: entering opens the first sample when `opens`, or fails when `fails`.
class TestDemoMode : public DemoModePort {
 public:
  std::optional<DemoCompany> open;
  bool opens = true;
  bool viewer = false;
  std::optional<QString> fails;
  int entered = 0;
  int exited = 0;
  std::optional<DemoCompany> active() const override { return open; }
  // Counts the call before anything else, so a failing attempt is counted too. fails comes before
  // opens; with opens false it returns quietly with no sample open, which is how the program's own
  // demo mode behaves in these tests.
  QCoro::Task<void> enter() override {
    ++entered;
    if (fails) throw std::runtime_error(fails->toStdString());
    if (opens) {
      open = demoCatalogue()[0];
      // Emitted after open is set, because listeners read active() when they hear it. exit() keeps
      // the same order.
      Q_EMIT changed();
    }
    co_return;
  }
  QCoro::Task<void> exit() override {
    ++exited;
    open.reset();
    Q_EMIT changed();
    co_return;
  }
  bool viewerSignedIn() const override { return viewer; }
};

TEST(DemoPickerRules, CountsStripTextAndReadiness) {
  // Below 1000 the number stands as it is, from 1000 to 9999 it gets one decimal, and from 10000
  // none: 4710 reads 4.7k and 25000 reads 25k. The form is chosen before rounding, so 9999 becomes
  // 10.0k and not 10k.
  const struct {
    qint64 count;
    const char* reads;
  } counts[] = {{0, "0"},       {999, "999"},     {1000, "1.0k"}, {4710, "4.7k"},
                {9949, "9.9k"}, {9999, "10.0k"},  {10000, "10k"}, {25000, "25k"}};
  for (const auto& c : counts) EXPECT_EQ(demo_picker::compactCount(c.count), QString::fromLatin1(c.reads)) << c.count;

  const QString name = QStringLiteral("Sample Trading Co");
  // 620 is the first width that gets the full text; at 619 the strip falls back to the name with a
  // short mark.
  EXPECT_EQ(demo_banner::stripText(619, name, QStringLiteral("long")), name + QStringLiteral(" · sample data"));
  EXPECT_EQ(demo_banner::stripText(620, name, QStringLiteral("long")), QStringLiteral("long"));
  EXPECT_EQ(demo_banner::bannerTextFor(name),
            QStringLiteral("Sample data — ") + name + QStringLiteral(" · ") + DemoMode::periodLabel() +
                QStringLiteral(". Not a real client."));

  // An empty status, with a total of 0, counts as all ready, and any guid asked for is ready. A
  // failed read gives this same status and so blocks no tile.
  DemoStatus status;
  EXPECT_TRUE(status.allReady());
  EXPECT_FALSE(status.noneReady());
  EXPECT_TRUE(status.isReady(QStringLiteral("anything")));
  status.totalCount = 3;
  status.readyCount = 1;
  // Once the total is above 0 that leniency ends, and a guid absent from the map counts as not
  // ready.
  status.ready.insert(kSampleCompanyGuids()[0], true);
  EXPECT_FALSE(status.allReady());
  EXPECT_FALSE(status.noneReady());
  EXPECT_FALSE(status.isReady(kSampleCompanyGuids()[1])) << "missing from the reply: not ready";
  EXPECT_EQ(demo_picker::preparingText(status),
            QStringLiteral("Preparing sample books on the server (1 of 3 ready). This runs once — the rest appear shortly."));
}

// The program's readiness calls over the stand-in; the waits noted and not waited; demo mode the one given.
class NotedWaitsDemoServices final : public DemoViewsServices {
 public:
  // Both arguments are kept by reference, so the list and the demo mode must outlive these
  // services.
  NotedWaitsDemoServices(std::vector<std::chrono::milliseconds>& waits, DemoModePort& mode) : waits(waits), mode(mode) {}
  QCoro::Task<void> wait(std::chrono::milliseconds d) override {
    waits.push_back(d);
    co_return;
  }
  DemoModePort& demoMode() override { return mode; }
  std::vector<std::chrono::milliseconds>& waits;
  DemoModePort& mode;
};

class DemoPickerTest : public ::testing::Test {
 protected:
  // The registry is shared by the process, which is why the destructor puts the defaults back. All
  // members are built by the time this body runs, although services is declared last.
  DemoPickerTest() { registerDemoViewsServices(services); }
  ~DemoPickerTest() override { registerDemoViewsServices(DemoViewsServices::defaults()); }

  // A picker state as the sheet makes it, shown and started.
  std::unique_ptr<DemoCompanyPickerState> started() {
    auto state = std::make_unique<DemoCompanyPickerState>();
    state->setServices(services);
    // The state must be shown before it is refreshed; a closed one stops when its reply arrives,
    // as the last part of the first picker test shows.
    state->setShown(true);
    // Returns when the whole flow has ended, including the seed request, the noted wait and the
    // second read where they occur.
    run(state->refreshStatus());
    return state;
  }
  void readyFirst(int n) {
    // Writes every company's flag, so readyFirst(0) also takes back what an earlier seed made
    // ready.
    for (int i = 0; i < int(h.cloud.companies.size()); ++i) h.cloud.companies[i]["ready"] = i < n;
  }

  StandinCloudHarness<cloud_standin::DemoCloud> h{cloud_standin::registerDemoRoutes};
  TestDemoMode mode;
  std::vector<std::chrono::milliseconds> waits;
  // Holds references to waits and mode, so it is declared after both.
  DemoViewsServicesPtr services = std::make_shared<NotedWaitsDemoServices>(waits, mode);
};

TEST_F(DemoPickerTest, NoneReadyAsksOnceAndReadsAgainSixSecondsLater) {
  ASSERT_EQ(h.cloud.companies.size(), 3u);
  // The first read finds 0 of 3 ready, one seed is sent, 6000 ms are noted, and the second read
  // finds 3 of 3. That makes one request and two reads.
  auto state = started();
  EXPECT_EQ(h.cloud.seedRequests.size(), 1);
  EXPECT_EQ(h.cloud.seedRequests[0], (Json{{"force", false}}));
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{6000ms}));
  EXPECT_EQ(h.cloud.statusReads, 2);
  EXPECT_EQ(state->status().readyCount, 3);
  EXPECT_FALSE(state->preparingVisible()) << "3 of 3: no strip";

  // 1 of 3: the strip with its numbers, and no request.
  readyFirst(1);
  auto second = started();
  EXPECT_EQ(h.cloud.seedRequests.size(), 1);
  // One read more than before: with a sample already ready there is no seed and hence no second
  // look.
  EXPECT_EQ(h.cloud.statusReads, 3);
  EXPECT_TRUE(second->preparingVisible());
  EXPECT_TRUE(second->preparingText().contains(QStringLiteral("(1 of 3 ready)")));
  const QList<DemoCompanyTile> tiles = second->tiles();
  ASSERT_EQ(tiles.size(), 3);
  EXPECT_TRUE(tiles[0].tappable);
  EXPECT_FALSE(tiles[1].tappable);
  EXPECT_TRUE(tiles[1].stats.contains(QStringLiteral("preparing…")));
  // The count passes through compactCount(), which turns 4710 into 4.7k.
  EXPECT_EQ(tiles[0].stats[1], QStringLiteral("4.7k vouchers"));

  // A failed read counts as the empty status: no strip, every tile tappable.
  h.cloud.failNext(QStringLiteral("demoStatus"));
  auto third = started();
  EXPECT_FALSE(third->preparingVisible());
  for (const DemoCompanyTile& t : third->tiles()) EXPECT_TRUE(t.tappable);
  EXPECT_EQ(h.cloud.seedRequests.size(), 1);

  // A picker closed before its reply stops there.
  readyFirst(0);
  auto gone = std::make_unique<DemoCompanyPickerState>();
  gone->setServices(services);
  gone->setShown(true);
  // Started but not run to its end, so that closed() falls between sending the request and
  // handling the reply.
  auto reading = gone->refreshStatus();
  gone->closed();
  run(std::move(reading));
  // Loading stays true because the reply is dropped before it touches the state. None was ready,
  // so a picker still open would have sent a second seed request.
  EXPECT_TRUE(gone->statusLoading());
  EXPECT_EQ(h.cloud.seedRequests.size(), 1);
}

TEST_F(DemoPickerTest, TheExitButtonOnlyWithAnOpenSampleAndNotForTheViewer) {
  auto state = started();
  EXPECT_FALSE(state->exitVisible());
  // Set without changed(): exitVisible() and tiles() ask demo mode at the time of the call.
  mode.open = demoCatalogue()[1];
  EXPECT_TRUE(state->exitVisible());
  EXPECT_TRUE(state->tiles()[1].open);
  // The viewer gets no exit button even while a sample is open.
  mode.viewer = true;
  EXPECT_FALSE(state->exitVisible());
  mode.viewer = false;
  QStringList answers;
  QObject::connect(state.get(), &DemoCompanyPickerState::closeWith, [&](bool b) { answers << (b ? "true" : "false"); });
  // Leaving calls exit() once and then closes the picker with true, the same answer as for opening
  // a sample.
  run(state->leaveFlow());
  EXPECT_EQ(mode.exited, 1);
  EXPECT_EQ(answers, QStringList{"true"});
}

TEST_F(DemoPickerTest, OpeningClosesWithTrueOnlyWhenASampleIsOpen) {
  auto state = started();
  QStringList answers;
  QObject::connect(state.get(), &DemoCompanyPickerState::closeWith, [&](bool b) { answers << (b ? "true" : "false"); });
  const QString guid = demoCatalogue()[0].companyGuid;

  // The program's demo mode opens nothing: the picker stays, the tile stops, and says so.
  state->setServices(std::make_shared<NotedWaitsDemoServices>(waits, DemoModePort::program()));
  vlog::Capture log;
  run(state->selectFlow(guid));
  EXPECT_TRUE(log.contains(QStringLiteral("[DemoMode] not entered")));
  EXPECT_TRUE(answers.isEmpty());
  EXPECT_TRUE(state->openingGuid().isEmpty());
  EXPECT_EQ(state->noticeText(), QStringLiteral("Sample books can’t be opened in this app yet."));

  // A failure: the friendly sentence with the action words, the tile back.
  state->setServices(services);
  // Here enter() throws. The notice must differ from kNotOpened, so a failure can be told from a
  // demo mode that merely opens nothing.
  mode.fails = QStringLiteral("disk full");
  run(state->selectFlow(guid));
  EXPECT_TRUE(answers.isEmpty());
  EXPECT_FALSE(state->noticeText().isEmpty());
  EXPECT_NE(state->noticeText(), demo_picker::kNotOpened);
  EXPECT_TRUE(state->openingGuid().isEmpty());

  // A demo mode that opens the sample: closed with true.
  mode.fails.reset();
  run(state->selectFlow(guid));
  EXPECT_EQ(answers, QStringList{"true"});
  // The failed and the successful attempt. The first selectFlow() went to the program's demo mode
  // and is not counted here.
  EXPECT_EQ(mode.entered, 2);
}

class DemoViewsTest : public DemoPickerTest {
 protected:
  QList<QQuickItem*> visibleNamed(QmlHarness& harness, const QString& name) {
    return allShownNamed(harness.window()->contentItem(), name);
  }
};

TEST_F(DemoViewsTest, ASampleOpenedFromThePickerShowsTheStripUntilHidden) {
  // With all samples ready the tiles can be tapped at once, and no seed request comes into play.
  readyFirst(3);
  QmlHarness harness;
  harness.stepAnimations();
  QObject* root = harness.load(kHost, {}, QSize(390, 844));
  ASSERT_NE(root, nullptr);
  QObject* opener = root->property("opener").value<QObject*>();
  ASSERT_NE(opener, nullptr);
  EXPECT_TRUE(visibleNamed(harness, u"demoStrip"_s).isEmpty());
  QMetaObject::invokeMethod(opener, "show");
  ASSERT_TRUE(waitUntil([&] { return !visibleNamed(harness, u"demoTileTap"_s).isEmpty(); }));
  harness.settle(300);
  // The double opens the first catalogue entry whichever tile is tapped; tapping the first tile
  // keeps the strip's name in line with the choice.
  tapItem(visibleNamed(harness, u"demoTileTap"_s).first());
  ASSERT_TRUE(waitUntil([&] { return root->property("picked").toInt() == 1; })) << "closed with true";
  EXPECT_TRUE(waitUntil([&] { return visibleNamed(harness, u"demoTileTap"_s).isEmpty(); }));
  ASSERT_EQ(visibleNamed(harness, u"demoStripText"_s).size(), 1);
  // The window is 390 wide, below the 620 limit, so the short form is expected.
  EXPECT_EQ(visibleNamed(harness, u"demoStripText"_s)[0]->property("text").toString(),
            demoCatalogue()[0].companyName + QStringLiteral(" · sample data"));

  // Two hiders: hidden until both are gone.
  const int changes = DemoModeScopeState::hidersChanged();
  // Both are set before the event loop runs again, which lets the two hiders be announced by a
  // single change.
  root->setProperty("hideA", true);
  root->setProperty("hideB", true);
  ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, u"demoStrip"_s).isEmpty(); }));
  EXPECT_EQ(DemoModeScopeState::hiderCount(), 2);
  EXPECT_EQ(DemoModeScopeState::hidersChanged(), changes + 1) << "raised once, after the frame";
  root->setProperty("hideA", false);
  // Time for the strip to come back if one hider were enough to release it; without the pause the
  // check could pass too early.
  harness.settle(100);
  EXPECT_TRUE(visibleNamed(harness, u"demoStrip"_s).isEmpty());
  root->setProperty("hideB", false);
  EXPECT_TRUE(waitUntil([&] { return !visibleNamed(harness, u"demoStrip"_s).isEmpty(); }));
  HideDemoStripState same;
  DemoModeScopeState::hide(&same);
  const int afterOne = DemoModeScopeState::hiderCount();
  // Hiders are told apart by their address, so hiding again with the same object must not raise
  // the count; otherwise one show() would leave the strip hidden.
  DemoModeScopeState::hide(&same);
  EXPECT_EQ(DemoModeScopeState::hiderCount(), afterOne) << "the same hider twice changes nothing";
  // Takes the local hider out of the shared set before it goes out of scope. As changes are
  // announced after the frame, the settling lets this one arrive while the harness still exists.
  DemoModeScopeState::show(&same);
  harness.settle(50);
}

TEST_F(DemoViewsTest, Looks) {
  // Once is enough for all looks: with one sample ready no picker sends a seed, so the cloud stays
  // at 1 of 3 and the preparing text remains.
  readyFirst(1);
  for (const auto& [dark, size, scale] : themeLooks()) {
    SCOPED_TRACE(testing::Message() << dark << size.width() << scale);
    // A named object, so that the theme and scale last for the whole round.
    LookScope look(dark, scale);
    const QString tag = QStringLiteral("%1_%2x%3%4")
                            .arg(dark ? u"dark"_s : u"light"_s)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(scale > 1 ? u"_x1.3"_s : QString());
    // The sample is open before the window loads, so the strip is there from the start and needs
    // no trip through the picker.
    mode.open = demoCatalogue()[2];
    Q_EMIT mode.changed();
    QmlHarness harness;
    harness.stepAnimations();
    QObject* root = harness.load(kHost, {}, size);
    ASSERT_NE(root, nullptr);
    harness.settle(100);
    ASSERT_EQ(visibleNamed(harness, u"demoStripText"_s).size(), 1);
    const QString text = visibleNamed(harness, u"demoStripText"_s)[0]->property("text").toString();
    // Both directions are checked: the full text at 620 and above, and not below it.
    EXPECT_EQ(text.startsWith(u"Sample data — "_s), size.width() >= 620) << text.toStdString();
    harness.savePng(u"demo_strip_"_s + tag);
    QMetaObject::invokeMethod(root->property("opener").value<QObject*>(), "show");
    ASSERT_TRUE(waitUntil([&] { return !visibleNamed(harness, u"demoPreparingText"_s).isEmpty(); }));
    harness.settle(400);
    EXPECT_TRUE(visibleNamed(harness, u"demoPreparingText"_s)[0]->property("text").toString().contains(u"(1 of 3 ready)"_s));
    harness.savePng(u"demo_picker_preparing_"_s + tag);
    pressKey(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return visibleNamed(harness, u"demoTileTap"_s).isEmpty(); }));
    // Escape leaves picked at 0, whereas opening a sample from the picker raised it to 1.
    EXPECT_EQ(root->property("picked").toInt(), 0) << "dismissed: false";
    // The double outlives each round's window, so it is returned to no open sample before the next
    // round.
    mode.open.reset();
    Q_EMIT mode.changed();
  }
}

}  // namespace demo_picker_test
