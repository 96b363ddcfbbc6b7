// The connect-Tally page in the wizard as the program opens it: at 0 of 4, with the reason band and all
// ready, at the desktop sizes and both text scales; "Continue" and the links moving the wizard; a picture
// opened full size; leaving while a set-up run waits; and the sync strip on top of the wizard.
#include "tests/support/main_window.h"
#include "tests/support/animations_done.h"
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "kits/base/navigator.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_screens.h"
#include "screens/onboarding/steps/onb_connect_tally_step.h"
#include "services/sync/background_sync_service.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/setup_wizard/tally_on_this_pc.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "utils/app_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace connect_tally_page_test {

using namespace std::chrono_literals;
using testing_support::run;
using tally_standin::Fault;
using tally_standin::TallyStandin;

const sample_books::Books& books() {
  static const sample_books::Books b = sample_books::generate(11, sample_books::Size::Small);
  return b;
}

class ConnectTallyPage : public TallyOnThisPc {
 public:
  ConnectTallyPage() : TallyOnThisPc(books()) {}
  void SetUp() override {
    TallyOnThisPc::SetUp();
    if (HasFatalFailure()) return;
    tallyPort = standin.port();
    registerOnboardingScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::appShell, QStringLiteral("Home"));
    ASSERT_NE(main_window::load(harness, QSize(1440, 900)), nullptr);
    Navigator::instance().replaceAll(ScreenIds::onboardingFlow, {{QStringLiteral("step"), QStringLiteral("workspace")}});
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::onboardingFlow; }));
    flow = qobject_cast<OnboardingFlowState*>(qvariant_cast<QObject*>(page()->property("screenState")));
    ASSERT_NE(flow, nullptr);
    // The program's own wizard, giving its connect step this test's services.
    class PreparingWizard : public OnboardingServices {
     public:
      explicit PreparingWizard(const ConnectTallyPage& test) : test_(test) {}
      void prepareStep(QObject* state) override {
        if (auto* step = qobject_cast<OnbConnectTallyStepState*>(state)) step->setServices(test_.stepServices());
      }

     private:
      const ConnectTallyPage& test_;
    };
    flow->setServices(std::make_shared<PreparingWizard>(*this));
  }
  void TearDown() override {
    BackgroundSyncService& sync = BackgroundSyncService::instance();
    if (sync.isRunning()) sync.reportExternalEnd();
    sync.acknowledge();
    Navigator::instance().replaceAll(ScreenIds::appShell);
    waitFor([] { return Navigator::instance().currentId() == ScreenIds::appShell; });
    EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
    harness.reset();
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }
  ConnectTallyServicesPtr stepServices() const {
    auto s = std::make_shared<ConnectTallyServices>();
    s->monitor.interval = 40ms;
    s->monitor.checkTimeout = probeWait + 1s;
    const auto wait = probeWait;
    s->monitor.probeFactory = [wait](const QString& url) {
      return std::make_unique<TallyCompanyPreflightService>(url, wait);
    };
    s->assetRoot = dir.path();
    return s;
  }
  bool waitFor(const std::function<bool()>& done, int ms = 4000) {
    if (!testing_support::pumpUntil(done, std::chrono::milliseconds(ms))) return false;
    harness->settle();
    return true;
  }
  QObject* page() const { return Navigator::instance().currentPage(); }
  QQuickItem* named(const QString& name) const {
    for (QQuickItem* item : itemsNamed(page(), name))
      if (item->isVisible()) return item;
    return nullptr;
  }
  // Shows the step afresh: a new view, a new state and a new monitor.
  OnbConnectTallyStepState* showStep() {
    if (flow->currentStep() == OnbStep::ConnectTally) flow->back();
    flow->goTo(OnbStep::ConnectTally);
    harness->settle();
    QQuickItem* view = named(QStringLiteral("onbConnectTallyStep"));
    return view ? qobject_cast<OnbConnectTallyStepState*>(qvariant_cast<QObject*>(view->property("screenState")))
                : nullptr;
  }
  static bool tapEnabled(QQuickItem* button) {
    QQuickItem* tap = itemsNamed(button, QStringLiteral("onbButtonTap")).value(0);
    return tap && tap->isEnabled();
  }

  // Long enough for a busy machine: the stand-in answers from this thread's event loop, and only a silent
  // Tally (given 30 s) is meant to run out.
  std::chrono::milliseconds probeWait = 3s;
  quint16 tallyPort = 0;
  std::unique_ptr<QmlHarness> harness;
  OnboardingFlowState* flow = nullptr;
};

// The three looks of the page at the desktop sizes and both text scales: nothing overlaps or is cut.
TEST_F(ConnectTallyPage, ZeroOfFourTheReasonBandAndAllReadyAtDesktopSizes) {
  struct Look {
    const char* name;
    std::function<void(ConnectTallyPage&)> arrange;
    const char* pill;
    bool band;
    bool oneColumn;
  };
  const Look looks[] = {
      {"zero",
       [](ConnectTallyPage& t) {
         t.standin.setFault(Fault::Silence);
         t.probeWait = 30s;
       },
       "0 of 4 ready", false, false},
      {"band",
       [](ConnectTallyPage& t) {
         t.standin.stop();
         t.port.open = false;
       },
       "1 of 4 ready", true, false},
      {"ready", [](ConnectTallyPage& t) { t.install("ready.ini"); }, "All 4 ready", false, true},
  };
  for (const Look& look : looks) {
    look.arrange(*this);
    OnbConnectTallyStepState* step = showStep();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(waitFor([&] { return textNamed(page(), QStringLiteral("connectTallyPillText")) == QLatin1String(look.pill); }))
        << look.name << ": " << textNamed(page(), QStringLiteral("connectTallyPillText")).toStdString();
    for (const QSize size : {QSize(1000, 700), QSize(1440, 900)})
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(QStringLiteral("%1 %2x%3 %4").arg(QLatin1String(look.name)).arg(size.width()).arg(size.height()).arg(scale).toStdString());
        LookScope scoped(false, scale);
        harness->window()->resize(size);
        animations_done::settle(*harness);
        const QRectF window(QPointF(0, 0), QSizeF(size));
        EXPECT_EQ(visibleNamed(page(), QStringLiteral("tallyReasonBand")), look.band);
        EXPECT_EQ(visibleNamed(page(), QStringLiteral("connectTallyAllSet")), look.oneColumn);
        EXPECT_EQ(visibleNamed(page(), QStringLiteral("connectTallyRight")), !look.oneColumn);
        EXPECT_EQ(visibleNamed(page(), QStringLiteral("connectTallyRecheck")), !look.oneColumn);
        QQuickItem* title = named(QStringLiteral("onbHeaderTitle"));
        QQuickItem* left = named(QStringLiteral("connectTallyLeft"));
        QQuickItem* back = named(QStringLiteral("onbStepBack"));
        QQuickItem* next = named(QStringLiteral("connectTallyContinue"));
        ASSERT_TRUE(title && left && back && next);
        EXPECT_EQ(textNamed(page(), QStringLiteral("onbHeaderKicker")), "STEP 3 OF 5");
        EXPECT_LE(sceneRect(title).bottom(), sceneRect(left).top());
        for (QQuickItem* item : {back, next}) EXPECT_TRUE(window.contains(sceneRect(item)));
        EXPECT_FALSE(sceneRect(back).intersects(sceneRect(next)));
        for (const char* link : {"connectTallySkip", "connectTallyRecheck"})
          if (QQuickItem* l = named(QLatin1String(link))) {
            EXPECT_TRUE(window.contains(sceneRect(l))) << link;
            EXPECT_FALSE(sceneRect(l).intersects(sceneRect(next))) << link;
            EXPECT_FALSE(sceneRect(l).intersects(sceneRect(back))) << link;
          }
        if (QQuickItem* right = named(QStringLiteral("connectTallyRight"))) {
          EXPECT_FALSE(sceneRect(left).intersects(sceneRect(right)));
          EXPECT_LE(sceneRect(right).right(), window.right() + 0.5);
        }
        // Each row's title and detail stay whole between its badge and its label, and every row is in its card.
        const QRectF card = sceneRect(named(QStringLiteral("connectTallyStatusCard")));
        for (QQuickItem* row : itemsNamed(page(), QStringLiteral("connectTallyCheck"))) {
          EXPECT_TRUE(card.contains(sceneRect(row)));
          QQuickItem* label = itemsNamed(row, QStringLiteral("connectTallyCheckLabel")).value(0);
          for (const char* part : {"connectTallyCheckTitle", "connectTallyCheckDetail"}) {
            QQuickItem* text = itemsNamed(row, QLatin1String(part)).value(0);
            ASSERT_TRUE(text && label);
            EXPECT_LT(sceneRect(text).right(), sceneRect(label).left()) << part;
            // A narrow card wraps a line; nothing is cut.
            EXPECT_FALSE(text->property("truncated").toBool()) << part;
          }
        }
        if (look.band) {
          // The band tells the blocker the state diagnosed, with its way out.
          EXPECT_EQ(step->diagnosis().blocker, TallyBlocker::portClosed);
          EXPECT_EQ(textNamed(page(), QStringLiteral("tallyReasonText")), step->diagnosis().reason);
          EXPECT_EQ(textNamed(page(), QStringLiteral("tallyActionText")), step->diagnosis().action);
        }
        if (size.width() == 1440 && scale == 1.0) {
          text_contrast::Report seen = text_contrast::measure(harness->window());
          EXPECT_GE(seen.measured, 10);
          // A disabled "Continue" is greyed on purpose; contrast rules leave inactive controls out.
          if (!tapEnabled(next))
            std::erase_if(seen.faults, [](const text_contrast::Finding& f) {
              return f.what.startsWith(QLatin1String("onbButton")) &&
                     (f.what.contains(QLatin1String("\"Continue\"")) || f.what.contains(QLatin1String("\"arrow-forward\"")));
            });
          EXPECT_TRUE(seen.faults.empty()) << seen.describe().join('\n').toStdString();
        }
        harness->savePng(QStringLiteral("connect_tally_%1_%2%3")
                             .arg(QLatin1String(look.name))
                             .arg(size.width())
                             .arg(scale > 1 ? "_x1.3" : ""));
      }
    probeWait = 3s;
    standin.setFault(Fault::None);
    // Back on the same port: the address the settings hold.
    if (!standin.port()) {
      ASSERT_TRUE(standin.start(tallyPort));
    }
    port.open = true;
  }
}

TEST_F(ConnectTallyPage, ContinueOnceTallyAnswersAndTheLinksMoveTheWizard) {
  standin.setFault(Fault::Silence);
  probeWait = 30s;
  ASSERT_NE(showStep(), nullptr);
  QQuickItem* next = named(QStringLiteral("connectTallyContinue"));
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(tapEnabled(next)) << "no answer from Tally yet";
  tapItem(next);
  harness->settle();
  EXPECT_EQ(flow->currentStep(), OnbStep::ConnectTally);

  // Tally answers with no company open: "Continue" is live and leads to the company step.
  standin.setFault(Fault::StatusZero);
  probeWait = 3s;
  ASSERT_NE(showStep(), nullptr);
  ASSERT_TRUE(waitFor([&] { return textNamed(page(), QStringLiteral("connectTallyPillText")) == "3 of 4 ready"; }));
  next = named(QStringLiteral("connectTallyContinue"));
  EXPECT_TRUE(tapEnabled(next));
  tapItem(next);
  harness->settle();
  EXPECT_EQ(flow->currentStep(), OnbStep::ChooseCompany);

  // Without Tally the link goes straight to the company type; "Back" returns to the step.
  flow->back();
  harness->settle();
  ASSERT_NE(named(QStringLiteral("connectTallySkip")), nullptr);
  tapItem(itemsNamed(named(QStringLiteral("connectTallySkip")), QStringLiteral("onbLinkTap")).value(0));
  harness->settle();
  EXPECT_EQ(flow->currentStep(), OnbStep::StartWith);
  flow->back();
  harness->settle();
  tapItem(itemsNamed(named(QStringLiteral("onbStepBack")), QStringLiteral("onbGhostButtonTap")).value(0));
  harness->settle();
  EXPECT_EQ(flow->currentStep(), OnbStep::Workspace);
}

// Every text shown in the window.
QStringList shownTexts(QQuickItem* root) {
  QStringList out;
  if (!root || !root->isVisible()) return out;
  const QVariant text = root->property("text");
  if (text.isValid() && !text.toString().isEmpty()) out << text.toString();
  for (QQuickItem* child : root->childItems()) out << shownTexts(child);
  return out;
}

// Without the pictures' files there are no boxes standing in for them, nor a word about adding them; a
// picture that is there gets its box, and opens full size.
TEST_F(ConnectTallyPage, ManualStepsShowOnlyThePicturesThatAreThere) {
  ASSERT_NE(showStep(), nullptr);
  EXPECT_EQ(itemsNamed(page(), QStringLiteral("connectTallyManualStep")).size(), 5);
  int boxes = 0;
  for (QQuickItem* shot : itemsNamed(page(), QStringLiteral("connectTallyShot"))) boxes += shot->isVisible();
  EXPECT_EQ(boxes, 0);
  for (const QString& text : shownTexts(harness->window()->contentItem())) {
    EXPECT_FALSE(text.contains(QStringLiteral("assets/"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Screenshot"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Tap a picture"))) << text.toStdString();
  }
  harness->savePng(QStringLiteral("connect_tally_no_pictures_1440"));

  QImage picture(320, 200, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/assets/tally_setup")));
  ASSERT_TRUE(picture.save(dir.path() + QStringLiteral("/assets/tally_setup/step4_port_9000.png")));
  ASSERT_NE(showStep(), nullptr);
  QList<QQuickItem*> shots;
  for (QQuickItem* shot : itemsNamed(page(), QStringLiteral("connectTallyShot")))
    if (shot->isVisible()) shots << shot;
  ASSERT_EQ(shots.size(), 1);
  QQuickItem* shot = shots.first();
  EXPECT_TRUE(shownTexts(harness->window()->contentItem()).contains(QStringLiteral("Tap a picture to see it full size.")));
  // Bring it into view in its column, then tap it.
  auto* column = qobject_cast<QQuickItem*>(named(QStringLiteral("connectTallyRight")));
  ASSERT_NE(column, nullptr);
  const qreal needed = column->mapFromItem(shot, QPointF(0, shot->height())).y() - column->height();
  if (needed > 0) column->setProperty("contentY", column->property("contentY").toReal() + needed + 10);
  harness->settle();
  tapItem(itemsNamed(shot, QStringLiteral("connectTallyShotTap")).value(0));
  ASSERT_TRUE(waitFor([&] { return !itemsNamed(harness->window()->contentItem(), QStringLiteral("connectTallyShotDialogText")).isEmpty(); }));
  QQuickItem* overlay = harness->window()->contentItem();
  EXPECT_EQ(textNamed(overlay, QStringLiteral("connectTallyShotDialogText")),
            "Acts as: Both  \u00B7  clear the Port box, then type 9000  \u00B7  Accept");
  harness->savePng(QStringLiteral("connect_tally_picture_1440"));
  tapItem(itemsNamed(overlay, QStringLiteral("connectTallyShotClose")).value(0));
  ASSERT_TRUE(waitFor([&] { return itemsNamed(overlay, QStringLiteral("connectTallyShotDialogText")).isEmpty(); }));

  // Escape closes the picture, and only the picture: the wizard stays on the step.
  tapItem(itemsNamed(shot, QStringLiteral("connectTallyShotTap")).value(0));
  ASSERT_TRUE(waitFor([&] { return !itemsNamed(overlay, QStringLiteral("connectTallyShotDialogText")).isEmpty(); }));
  pressKey(harness->window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return itemsNamed(overlay, QStringLiteral("connectTallyShotDialogText")).isEmpty(); }));
  EXPECT_EQ(flow->currentStep(), OnbStep::ConnectTally);
  QFile::remove(dir.path() + QStringLiteral("/assets/tally_setup/step4_port_9000.png"));
}

// The writer waits for Tally to close; the person goes on to another step. When the wait ends, nothing
// happens to the wizard and no warning is raised.
TEST_F(ConnectTallyPage, LeavingWhileASetUpRunWaitsLeavesTheWizardAlone) {
  FakeClock clock;
  clock.setAutoAdvance(false);
  ScopedClock scopedClock(clock);
  windows.tallyRunning = true;
  const QFile::Permissions before = QFile::permissions(ini);
  ASSERT_NE(showStep(), nullptr);
  QQuickItem* configure = named(QStringLiteral("connectTallyConfigure"));
  ASSERT_NE(configure, nullptr);
  tapItem(itemsNamed(configure, QStringLiteral("onbButtonTap")).value(0));
  ASSERT_TRUE(waitFor([&] {
    return textNamed(configure, QStringLiteral("onbButtonLabel")) == QStringLiteral("Closing Tally \u2014 say Yes if it asks\u2026");
  }));
  flow->goTo(OnbStep::ChooseCompany);
  harness->settle();
  EXPECT_EQ(named(QStringLiteral("onbConnectTallyStep")), nullptr);
  for (int i = 0; i < 100; ++i) {
    clock.advance(1s);
    QCoreApplication::processEvents();
  }
  animations_done::settle(*harness);
  EXPECT_EQ(flow->currentStep(), OnbStep::ChooseCompany);
  EXPECT_EQ(QFile::permissions(ini), before);
  EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("tally.ini.velmora-backup-*")}, QDir::Files).isEmpty());
}

// The background sync's strip is on top of the wizard, above the rail, or above the one-line band when
// the window is narrow.
TEST_F(ConnectTallyPage, TheSyncStripSitsAtopTheWizard) {
  BackgroundSyncService& sync = BackgroundSyncService::instance();
  ASSERT_NE(showStep(), nullptr);
  for (const QSize size : {QSize(1440, 900), QSize(390, 844)}) {
    SCOPED_TRACE(size.width());
    harness->window()->resize(size);
    animations_done::settle(*harness);
    const char* frame = size.width() < 760 ? "onbCompactRail" : "onbRail";
    EXPECT_EQ(sceneRect(named(QLatin1String(frame))).top(), 0);
    sync.reportExternalStart(QStringLiteral("Shree Traders"), QStringLiteral("g-1"));
    sync.reportExternalProgress(0.15);
    animations_done::settle(*harness);
    QQuickItem* strip = named(QStringLiteral("syncProgressStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(sceneRect(strip).top(), 0);
    EXPECT_EQ(sceneRect(strip).width(), size.width());
    EXPECT_EQ(sceneRect(named(QLatin1String(frame))).top(), sceneRect(strip).bottom());
    EXPECT_GE(sceneRect(named(QStringLiteral("onbStepLoader"))).top(), sceneRect(strip).bottom());
    EXPECT_EQ(textNamed(strip, QStringLiteral("syncStripLine")), QStringLiteral("Syncing Shree Traders \u2014 Bringing your data across\u2026"));
    harness->savePng(QStringLiteral("onb_flow_sync_strip_%1").arg(size.width()));
    sync.reportExternalEnd();
    sync.acknowledge();
    harness->settle();
  }
}

}  // namespace connect_tally_page_test
