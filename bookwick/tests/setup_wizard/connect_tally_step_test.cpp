// The wizard's connect-Tally step against the Tally stand-in on a simulated Windows host: the four checks
// and the pill before the first check and for each way Tally can block, "Continue" once Tally answers,
// the monitor stopping when all four pass, the automatic set-up on real tally.ini files with its
// messages, a run left behind when the step goes, and the page at desktop sizes with the sync strip on top.
#include "core/clock.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_screens.h"
#include "screens/onboarding/steps/onb_connect_tally_step.h"
#include "services/sync/background_sync_service.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/read_only_file.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/setup_wizard/tally_on_this_pc.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/test_support.h"
#include "utils/app_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>

namespace connect_tally_step_test {

using namespace std::chrono_literals;
using testing_support::run;
using tally_standin::Fault;
using tally_standin::TallyStandin;

const sample_books::Books& books() {
  static const sample_books::Books b = sample_books::generate(7, sample_books::Size::Small);
  return b;
}

bool waitFor(const std::function<bool()>& done, int ms = 4000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConnectTally : public TallyOnThisPc {
 public:
  ConnectTally() : TallyOnThisPc(books()) {}
  void TearDown() override {
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), ini});
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }
  QStringList backups() const {
    return QDir(folder).entryList({QStringLiteral("tally.ini.velmora-backup-*")}, QDir::Files);
  }
  // A monitor that looks every 40 ms and a probe that waits `probeWait`.
  void tune(ConnectTallyServices& s, std::chrono::milliseconds probeWait = 400ms) {
    s.monitor.interval = 40ms;
    s.monitor.checkTimeout = 3s;
    s.monitor.probeFactory = [probeWait](const QString& url) {
      return std::make_unique<TallyCompanyPreflightService>(url, probeWait);
    };
    s.assetRoot = dir.path();  // no pictures there
  }
  // The program's own services, tuned.
  ConnectTallyServicesPtr services(std::chrono::milliseconds probeWait = 400ms) {
    auto s = std::make_shared<ConnectTallyServices>();
    tune(*s, probeWait);
    return s;
  }
  // Labels of the four rows, "OK|Needs you|Waiting|Waiting".
  static QString labels(const OnbConnectTallyStepState& step) {
    QStringList out;
    for (const auto& row : step.checks().rows()) out << row.label;
    return out.join('|');
  }

};

TEST_F(ConnectTally, BeforeTheFirstCheckEndsEveryRowIsCheckingAndNothingBlocks) {
  standin.setFault(Fault::Silence);  // the first check waits on Tally
  OnbConnectTallyStepState step;
  step.setServices(services(2s));
  step.start();
  EXPECT_EQ(labels(step), "Checking|Checking|Checking|Checking");
  EXPECT_EQ(step.pillText(), "0 of 4 ready");
  EXPECT_EQ(step.diagnosis().blocker, TallyBlocker::none);
  EXPECT_FALSE(step.canContinue());
  EXPECT_TRUE(step.linksShown());
  EXPECT_FALSE(step.oneColumn());
  for (const auto& row : step.checks().rows()) EXPECT_EQ(row.state, "checking") << row.title.toStdString();
}

// Each way Tally can block, as the stand-in and the simulated PC play it: the blocking row needs the user,
// the other failing rows wait, and "Continue" follows only whether Tally answered.
TEST_F(ConnectTally, EachBlockerMarksItsRowAndTheOtherFailingRowsWait) {
  struct Case {
    const char* name;
    std::function<void(ConnectTally&)> arrange;
    TallyBlocker blocker;
    const char* labels;
    const char* pill;
    bool canContinue;
    const char* companyDetail;
  };
  const Case cases[] = {
      {"Tally not running",
       [](ConnectTally& t) {
         t.windows.tallyRunning = false;
         t.standin.stop();
         t.port.open = false;
       },
       TallyBlocker::tallyNotRunning, "Needs you|Waiting|Waiting|Waiting", "0 of 4 ready", false,
       "Open the company you want to sync"},
      {"port closed",
       [](ConnectTally& t) {
         t.standin.stop();
         t.port.open = false;
       },
       TallyBlocker::portClosed, "OK|Waiting|Needs you|Waiting", "1 of 4 ready", false,
       "Open the company you want to sync"},
      {"the probe times out while the port is open", [](ConnectTally& t) { t.standin.setFault(Fault::Silence); },
       TallyBlocker::tallyNotAnswering, "OK|Waiting|Waiting|Needs you", "1 of 4 ready", false,
       "Waiting for Tally to reply"},
      {"another program on the port", [](ConnectTally& t) { t.standin.setFault(Fault::NotTally); },
       TallyBlocker::portTakenByAnotherApp, "OK|Waiting|Waiting|Needs you", "1 of 4 ready", false,
       "Open the company you want to sync"},
      {"an unreadable reply", [](ConnectTally& t) { t.standin.setFault(Fault::CutOff); },
       TallyBlocker::replyUnreadable, "OK|Waiting|Needs you|Waiting", "1 of 4 ready", false,
       "Open the company you want to sync"},
      {"Tally answers with no company open", [](ConnectTally& t) { t.standin.setFault(Fault::StatusZero); },
       TallyBlocker::noCompanyOpen, "OK|Needs you|OK|OK", "3 of 4 ready", true, "Open the company you want to sync"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windows.tallyRunning = true;
    port.open = true;
    standin.setFault(Fault::None);
    if (!standin.port()) {
      ASSERT_TRUE(standin.start());
    }
    prefs.setValue(AppConfig::kTallyUrlKey, standin.url());
    run(AppConfig::load());
    c.arrange(*this);

    OnbConnectTallyStepState step;
    step.setServices(services());
    step.start();
    ASSERT_TRUE(waitFor([&] { return step.diagnosis().blocker == c.blocker; })) << toString(step.diagnosis().blocker).toStdString();
    EXPECT_EQ(labels(step), QString::fromLatin1(c.labels));
    EXPECT_EQ(step.pillText(), QString::fromLatin1(c.pill));
    EXPECT_EQ(step.canContinue(), c.canContinue);
    EXPECT_TRUE(step.linksShown());
    EXPECT_FALSE(step.oneColumn());
    EXPECT_EQ(step.checks().at(1).detail, QString::fromLatin1(c.companyDetail));
    // What the reason band is given names the same blocker and row.
    const QVariantMap band = step.diagnosisMap().toMap();
    EXPECT_EQ(band.value("blocker").toString(), toString(c.blocker).section('.', 1));
    EXPECT_EQ(band.value("failingCheck").toInt(), step.diagnosis().failingCheck);
    EXPECT_FALSE(band.value("reason").toString().isEmpty());
    step.stop();
  }
}

TEST_F(ConnectTally, AllFourPassingStopsTheMonitorAndGivesTheOneColumnLayout) {
  install("ready.ini");
  OnbConnectTallyStepState step;
  step.setServices(services());
  step.start();
  ASSERT_TRUE(waitFor([&] { return step.allReady(); }));
  EXPECT_EQ(labels(step), "OK|OK|OK|OK");
  EXPECT_EQ(step.pillText(), "All 4 ready");
  EXPECT_TRUE(step.oneColumn());
  EXPECT_FALSE(step.linksShown());
  EXPECT_TRUE(step.canContinue());
  EXPECT_EQ(step.checks().at(0).detail, "TallyPrime.exe found on this machine");
  EXPECT_EQ(step.checks().at(1).detail, QString::fromStdString(books().company.name).trimmed());
  EXPECT_EQ(step.checks().at(3).detail, "Company list came back over the XML port");
  // No further look at Tally: the stand-in hears nothing more.
  const int heard = standin.requestCount();
  waitFor([] { return false; }, 300);
  EXPECT_EQ(standin.requestCount(), heard);

  // "Run the checks again" looks once more at once.
  step.runChecksAgain();
  EXPECT_TRUE(waitFor([&] { return standin.requestCount() > heard; }));
}

TEST_F(ConnectTally, AllFourPassingWithAnUnusualSettingKeepsTwoColumnsAndQuotesTheSetting) {
  install("server_no_9000.ini");
  OnbConnectTallyStepState step;
  step.setServices(services());
  step.start();
  ASSERT_TRUE(waitFor([&] { return step.allReady(); }));
  EXPECT_FALSE(step.oneColumn());
  EXPECT_FALSE(step.linksShown());
  const TallyServerConfig config = step.status().serverConfig;
  EXPECT_EQ(step.setupText(),
            QStringLiteral("Velmora can already read your books. Tally\u2019s own setting is not the usual one (") +
                config.summary() +
                QStringLiteral("). If sending vouchers from Velmora into Tally does not work, press Configure Tally "
                               "for me."));
}

TEST_F(ConnectTally, ConfigureOnTheFixturesGivesEachOutcomesMessage) {
  FakeClock clock;  // the keyboard route's pauses pass at once
  ScopedClock scopedClock(clock);
  windows.tallyRunning = false;
  standin.stop();
  port.open = false;
  OnbConnectTallyStepState step;
  step.setServices(services());
  step.start();

  // Already set up: nothing written, the green box.
  install("ready.ini");
  const QByteArray ready = readAll(ini);
  run(step.configureFlow());
  EXPECT_EQ(step.setupMessage(), "Tally is already set up for Velmora. Nothing to change.");
  EXPECT_FALSE(step.setupFailed());
  EXPECT_EQ(step.messageFill(), QColor::fromRgba(0xFFE7F7EEu));
  EXPECT_EQ(readAll(ini), ready);
  EXPECT_TRUE(backups().isEmpty());
  EXPECT_FALSE(step.busy());
  EXPECT_EQ(step.setupButtonLabel(), "Configure Tally for me");

  // A client-only file: rewritten, its dated backup beside it, the green box.
  install("client.ini");
  const QByteArray client = readAll(ini);
  run(step.configureFlow());
  EXPECT_FALSE(step.setupFailed()) << step.setupMessage().toStdString();
  EXPECT_EQ(step.setupMessage(), "Saved. Open Tally again and the checks below will turn green.");
  EXPECT_TRUE(TallyServerConfig::parse(TallyInteractionBot::readLines(ini)).isReady());
  ASSERT_EQ(backups().size(), 1);
  EXPECT_EQ(readAll(QDir(folder).filePath(backups()[0])), client);

  // A file Velmora may not write, with Tally running: the keyboard route is tried and the file still is
  // not ready, so the amber not-writable message stands.
  install("client.ini");
  if (!makeReadOnly(ini)) GTEST_SKIP() << "this account can write to any file";
  windows.tallyRunning = true;
  windows.exePath = dir.filePath("elsewhere/tally.exe");  // not under the folder: the writer does not wait
  vlog::Capture log;
  run(step.configureFlow());
  EXPECT_TRUE(step.setupFailed());
  EXPECT_EQ(step.setupMessage(), QStringLiteral("Velmora does not have permission to change Tally\u2019s settings on "
                                                "this computer. Ask whoever manages this PC to run Velmora once as "
                                                "administrator."));
  EXPECT_EQ(step.messageFill(), QColor::fromRgba(0xFFFEF3C7u));
  EXPECT_EQ(step.messageInk(), QColor::fromRgba(0xFF92400Eu));
  EXPECT_TRUE(log.contains(QStringLiteral("[TALLYCFG] notWritable: no write access to ") + ini));
  EXPECT_TRUE(log.contains(QStringLiteral("[TALLYCFG] file not writable - trying the keyboard route")));
  EXPECT_FALSE(windows.typed.isEmpty()) << "the keyboard route reached Tally";
}

// The Part's other ways out of a run, with the outside calls scripted: the keyboard route that leaves the
// file ready, a route that throws, and a writer that throws.
TEST_F(ConnectTally, KeyboardRouteAndFailuresOfTheRun) {
  struct Case {
    const char* name;
    bool configureThrows;
    bool tallyRunning;
    bool keyboardThrows;
    bool readsReady;
    bool failed;
    const char* message;
    const char* logLine;
  } const cases[] = {
      {"keyboard route leaves the file ready", false, true, false, true, false,
       "Tally is set up. Velmora can read your books now.",
       "[TALLYCFG] notWritable: no write access"},
      {"keyboard route throws, file ready after", false, true, true, true, false,
       "Tally is set up. Velmora can read your books now.", "[TALLYCFG] keyboard route threw: focus lost"},
      {"Tally not running: no keyboard route", false, false, false, true, true,
       "Velmora does not have permission to change Tally\u2019s settings on this computer. Ask whoever manages this "
       "PC to run Velmora once as administrator.",
       "[TALLYCFG] notWritable: no write access"},
      {"the writer throws", true, true, false, true, true,
       "Velmora could not change the setting. Follow the manual steps on the right.",
       "[TALLYCFG] configure threw: disk gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int keyboardRuns = 0;
    class ScriptedRun : public ConnectTallyServices {
     public:
      ScriptedRun(const Case& c, int& keyboardRuns) : c_(c), keyboardRuns_(keyboardRuns) {}
      QCoro::Task<TallyConfigResult> configure(TallyConfigWriter::StepCallback onStep, std::chrono::milliseconds) override {
        onStep(TallyConfigStep::checking);
        if (c_.configureThrows) throw std::runtime_error("disk gone");
        TallyConfigResult r;
        r.outcome = TallyConfigOutcome::notWritable;
        r.detail = QStringLiteral("no write access to C:/TallyPrime/tally.ini");
        r.message = QStringLiteral("Velmora does not have permission to change Tally\u2019s settings on this computer. "
                                   "Ask whoever manages this PC to run Velmora once as administrator.");
        co_return r;
      }
      QCoro::Task<bool> isTallyProcessRunning() override { co_return c_.tallyRunning; }
      QCoro::Task<bool> keyboardSetup() override {
        ++keyboardRuns_;
        if (c_.keyboardThrows) throw std::runtime_error("focus lost");
        co_return true;
      }
      QCoro::Task<TallyServerConfig> readServerConfig() override {
        TallyServerConfig config;
        if (c_.readsReady) config = TallyServerConfig::parse({"[Tally]", "Client Server=Both", "Enable ODBC Server=Yes", "ServerPort=9000"});
        co_return config;
      }

     private:
      const Case& c_;
      int& keyboardRuns_;
    };
    auto s = std::make_shared<ScriptedRun>(c, keyboardRuns);
    tune(*s);
    OnbConnectTallyStepState step;
    step.setServices(s);
    step.start();
    vlog::Capture log;
    run(step.configureFlow());
    EXPECT_EQ(step.setupFailed(), c.failed);
    EXPECT_EQ(step.setupMessage(), QString::fromUtf8(c.message));
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine))) << log.lines().join('\n').toStdString();
    EXPECT_EQ(keyboardRuns, c.tallyRunning && !c.configureThrows ? 1 : 0);
    // A failed run tells the diagnosis, which then points at the manual steps.
    step.stop();
  }
}

// Where PowerShell is missing the step says so beside the writer's own result.
TEST_F(ConnectTally, WithoutAutomationTheNoteStandsBesideTheWritersResult) {
  runner.available = false;
  OnbConnectTallyStepState step;
  step.setServices(services());
  step.start();
  EXPECT_EQ(step.automationNote(), TallyInteractionBot::kNotAvailable);
  run(step.configureFlow());
  EXPECT_FALSE(step.setupFailed()) << step.setupMessage().toStdString();
  EXPECT_FALSE(step.setupMessage().isEmpty());
  EXPECT_TRUE(TallyServerConfig::parse(TallyInteractionBot::readLines(ini)).isReady());

  runner.available = true;
  OnbConnectTallyStepState withPowerShell;
  withPowerShell.setServices(services());
  EXPECT_EQ(withPowerShell.automationNote(), QString());
}

// The writer waits up to 90 s for Tally to close; the step goes meanwhile. When the wait ends nothing of
// the step changes, the monitor stays stopped and the file is as it was.
TEST_F(ConnectTally, LeavingWhileTheWriterWaitsForTallyChangesNothingAfterwards) {
  FakeClock clock;
  clock.setAutoAdvance(false);
  ScopedClock scopedClock(clock);
  const QByteArray before = readAll(ini);
  windows.tallyRunning = true;  // from the folder, and it never closes
  auto step = std::make_unique<OnbConnectTallyStepState>();
  step->setServices(services());
  step->start();
  QList<QString> labels;
  QObject::connect(step.get(), &OnbConnectTallyStepState::setupChanged, step.get(),
                   [&] { labels << step->setupButtonLabel(); });
  step->configureTally();
  ASSERT_TRUE(waitFor([&] { return step->setupButtonLabel() == QStringLiteral("Closing Tally \u2014 say Yes if it asks\u2026"); }));
  EXPECT_TRUE(step->busy());
  TallyStepMonitor* monitor = step->monitor();
  step->stop();
  EXPECT_TRUE(monitor->isDisposed());
  waitFor([] { return false; }, 300);  // a look already under way ends
  const int heard = standin.requestCount();
  const int labelsSeen = labels.size();
  vlog::Capture log;
  for (int i = 0; i < 200 && !log.contains(QStringLiteral("[TALLYCFG] tallyStillOpen")); ++i) {
    clock.advance(1s);
    waitFor([] { return false; }, 2);
  }
  EXPECT_TRUE(log.contains(QStringLiteral("[TALLYCFG] tallyStillOpen"))) << "the run ended in the background";
  EXPECT_EQ(labels.size(), labelsSeen) << "no phase or result reached the step";
  EXPECT_EQ(step->setupMessage(), QString());
  EXPECT_TRUE(step->busy());
  waitFor([] { return false; }, 200);
  EXPECT_EQ(standin.requestCount(), heard) << "the monitor was not restarted";
  EXPECT_EQ(readAll(ini), before);
  EXPECT_TRUE(backups().isEmpty());

  // The same with the step gone altogether: the run ends without touching it.
  auto second = std::make_unique<OnbConnectTallyStepState>();
  second->setServices(services());
  second->start();
  second->configureTally();
  ASSERT_TRUE(waitFor([&] { return second->busy() && second->setupButtonLabel().startsWith("Closing Tally"); }));
  second.reset();
  vlog::Capture after;
  for (int i = 0; i < 200 && !after.contains(QStringLiteral("[TALLYCFG] tallyStillOpen")); ++i) {
    clock.advance(1s);
    waitFor([] { return false; }, 2);
  }
  EXPECT_TRUE(after.contains(QStringLiteral("[TALLYCFG] tallyStillOpen")));
  EXPECT_EQ(readAll(ini), before);
}

TEST(ConnectTallyLabels, BusyLabelFollowsTheWritersPhase) {
  struct Case {
    TallyConfigStep phase;
    const char* label;
  } const cases[] = {
      {TallyConfigStep::checking, "Checking Tally\u2019s settings\u2026"},
      {TallyConfigStep::waitingForClose, "Closing Tally \u2014 say Yes if it asks\u2026"},
      {TallyConfigStep::needsManualClose, "Please close Tally now \u2014 Velmora will carry on\u2026"},
      {TallyConfigStep::writing, "Saving the setting\u2026"},
      {TallyConfigStep::verifying, "Checking it worked\u2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(connectTallyBusyLabel(c.phase), QString::fromUtf8(c.label));

  // Row 2 lists the open companies trimmed, without empty names; a list of only empty names reads as loaded.
  TallySetupStatus s;
  s.tallyRunning = s.companyLoaded = s.tallyAnswering = true;
  s.loadedCompanies = {{QStringLiteral("  Alpha Traders "), "g1"}, {QStringLiteral("   "), "g2"}, {QStringLiteral("Beta"), "g3"}};
  s.observedAt = QDateTime::currentDateTime();
  EXPECT_EQ(connectTallyCheckRows(s, diagnoseTallyConnection(s, false)).at(1).detail, "Alpha Traders, Beta");
  s.loadedCompanies = {{QString(), "g9"}};
  EXPECT_EQ(connectTallyCheckRows(s, diagnoseTallyConnection(s, false)).at(1).detail, "Company loaded in Tally");
  // No settings file or a file without a mode never counts as a different setting.
  EXPECT_FALSE(connectTallySettingDiffers(s));
  s.serverConfig.port = 9999;
  EXPECT_FALSE(connectTallySettingDiffers(s));
  s.serverConfig.actsAs = QStringLiteral("Client");
  EXPECT_TRUE(connectTallySettingDiffers(s));
}

}  // namespace connect_tally_step_test
