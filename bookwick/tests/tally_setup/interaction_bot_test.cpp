// Window automation against a simulated Windows: the probes, keys that reach only the probed Tally process,
// the keyboard route with its screenshots, and loading a company by name.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/log.h"
#include "platform/host_folders.h"
#include "platform/power_shell.h"
#include "services/tally_setup/tally_company_load_bot.h"
#include "services/tally_setup/tally_interaction_bot.h"
#include "platform/preferences_store.h"
#include "utils/app_config.h"
#include "tally_setup_support.h"
#include "tests/support/qt_print.h"

namespace interaction_bot_test {

using namespace std::chrono_literals;

const QString kEvil = QStringLiteral("x'; Remove-Item C:\\ -Recurse; '\u2019$(calc)");

class InteractionBot : public ::testing::Test, protected SimulatedHost {
 protected:
  void SetUp() override {
    folder = dir.filePath("Program Files/TallyPrime");
    QDir().mkpath(folder);
    windows.exePath = folder + "/tally.exe";
  }
  void writeIni(const QByteArray& text) {
    QFile f(folder + "/tally.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  std::chrono::milliseconds slept() const {
    std::chrono::milliseconds total{0};
    for (auto d : clock.sleeps()) total += d;
    return total;
  }

  QString folder;
  FakeClock clock;
  ScopedClock scopedClock{clock};
  SetupSettings settings;
};

TEST_F(InteractionBot, ProbesAnswerWhatWindowsSays) {
  EXPECT_TRUE(runTask(TallyInteractionBot::isTallyProcessRunning()));
  EXPECT_EQ(runTask(TallyInteractionBot::tallyProcessId()), 4242);
  EXPECT_EQ(runTask(TallyInteractionBot::getTallyWindowTitle()), QStringLiteral("TallyPrime"));
  windows.windowTitle.clear();
  EXPECT_FALSE(runTask(TallyInteractionBot::getTallyWindowTitle()).has_value());
  port.open = true;
  EXPECT_TRUE(runTask(TallyInteractionBot::isTallyPortOpen()));
  windows.tallyRunning = false;
  EXPECT_FALSE(runTask(TallyInteractionBot::isTallyProcessRunning()));
  EXPECT_FALSE(runTask(TallyInteractionBot::tallyProcessId()).has_value());
  for (const ProcessRequest& r : runner.requests) {
    EXPECT_EQ(r.program, PowerShell::program());
    EXPECT_EQ(r.arguments.size(), 3);
  }
}

// The port check tries the address the syncs use, not a fixed localhost:9000.
TEST_F(InteractionBot, ThePortCheckTriesTheConfiguredTallyAddress) {
  const struct {
    const char* url;
    const char* asked;
  } cases[] = {
      {"http://127.0.0.1:19123", "127.0.0.1:19123"},
      {"http://tally-pc.local:9100/", "tally-pc.local:9100"},
      {"http://localhost:9000", "localhost:9000"},
      {"http://192.168.1.20", "192.168.1.20:80"},
      {"not an address", "localhost:9000"},
  };
  for (const auto& c : cases) {
    PreferencesStore::instance().setValue(AppConfig::kTallyUrlKey, QString::fromUtf8(c.url));
    runTask(AppConfig::load());
    port.asked.clear();
    runTask(TallyInteractionBot::isTallyPortOpen());
    EXPECT_EQ(port.asked, QStringList{QString::fromUtf8(c.asked)}) << c.url;
    EXPECT_EQ(QString::number(TallyInteractionBot::tallyPortAddress().port), QString::fromUtf8(c.asked).section(u':', 1))
        << c.url;
  }
  PreferencesStore::instance().setValue(AppConfig::kTallyUrlKey, QStringLiteral("http://127.0.0.1:9"));
  runTask(AppConfig::load());
}

TEST_F(InteractionBot, WithoutPowerShellEverythingSaysNoAndTheRoutesSayWhy) {
  runner.available = false;
  EXPECT_FALSE(TallyInteractionBot::isAutomationAvailable());
  EXPECT_FALSE(runTask(TallyInteractionBot::isTallyProcessRunning()));
  EXPECT_FALSE(runTask(TallyInteractionBot::focusTallyWindow()));
  EXPECT_FALSE(runTask(TallyInteractionBot::sendKeysToTally(QStringLiteral("{F1}"))));
  EXPECT_FALSE(runTask(TallyInteractionBot::captureScreenshot(QStringLiteral("x"))).has_value());
  vlog::Capture log;
  EXPECT_FALSE(runTask(TallyInteractionBot().runFullSetup()));
  EXPECT_TRUE(log.contains(TallyInteractionBot::kNotAvailable));
  QStringList events;
  TallyCompanyLoadBot bot([](const QString&) {
    return std::make_unique<ScriptedPreflight>([](const QList<TargetCompany>& t) { return reachedWith({}, t); });
  });
  EXPECT_FALSE(runTask(bot.loadCompanyByName("Alpha", [&](LoadBotEvent e) { events << e.message; })));
  EXPECT_EQ(events, (QStringList{QStringLiteral("Looking for Tally Prime\u2026"), TallyInteractionBot::kNotAvailable}));
}

TEST_F(InteractionBot, KeysReachOnlyTheProbedTallyProcessWhileItsWindowIsInFront) {
  // Another program's window, even one titled "TallyPrime", stays in front: nothing is typed.
  windows.focusStolen = true;
  vlog::Capture log;
  EXPECT_FALSE(runTask(TallyInteractionBot::focusTallyWindow()));
  EXPECT_FALSE(runTask(TallyInteractionBot::sendKeysToTally(QStringLiteral("{F1}"))));
  EXPECT_TRUE(windows.typed.isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("SendKeys skipped: Tally window could not be focused")));
  // Tally went away and its id now names nothing (or another process): nothing is typed either.
  windows.focusStolen = false;
  EXPECT_FALSE(runTask(TallyInteractionBot::sendKeysToTallyProcess(999, QStringLiteral("{F1}"))));
  EXPECT_TRUE(windows.typed.isEmpty());
  // Tally's own window in front: the keys arrive, handed over as data.
  EXPECT_TRUE(runTask(TallyInteractionBot::focusTallyWindow()));
  EXPECT_TRUE(runTask(TallyInteractionBot::sendKeysToTally(QStringLiteral("%{F3}"))));
  EXPECT_EQ(windows.typed, QStringList{QStringLiteral("%{F3}")});
  for (const ProcessRequest& r : runner.runsOf(QStringLiteral("Test-TallyInFront"))) {
    const QString script = scriptOf(r);
    EXPECT_FALSE(script.contains(QStringLiteral("AppActivate(\"")));  // never by a title
    EXPECT_TRUE(script.contains(QStringLiteral("AppActivate($id)")));
    EXPECT_FALSE(script.contains(QStringLiteral("%{F3}")));
  }
}

TEST_F(InteractionBot, KeyboardRouteTypesTheSettingsDeletesItsScreenshotsAndTrustsTheFile) {
  writeIni("[Tally]\r\nClient Server=Client\r\n");
  // Tally writes its settings when the change is accepted with Y.
  windows.onKeys = [this](const QString& keys) {
    if (keys == QLatin1String("Y"))
      writeIni("[Tally]\r\nClient Server=Both\r\nEnable ODBC Server=Yes\r\nServerPort=9000\r\n");
  };
  port.open = false;
  EXPECT_TRUE(runTask(TallyInteractionBot().runFullSetup()));

  QStringList expected = {"{F1}", "s", "n", "{ENTER}"};
  for (const char* value : {"Both", "Yes", "9000"})
    expected << "{END}"
             << "+{HOME}"
             << "{DEL}" << value << "{ENTER}";
  expected << "^a"
           << "^a"
           << "Y";
  EXPECT_EQ(windows.typed, expected);
  EXPECT_EQ(windows.typed.size(), 22);
  // 15.95 s of pauses before the port test, then ten port tests two seconds apart.
  EXPECT_EQ(slept(), 15950ms + 20s);
  EXPECT_EQ(port.calls, 10);

  ASSERT_EQ(windows.screenshots.size(), 4);
  const QStringList steps = {"focusTally", "openSettings", "configurePort", "saveSettings"};
  for (int i = 0; i < 4; ++i) {
    const QString name = QFileInfo(windows.screenshots[i]).fileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("tally_") + steps[i] + "_")) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(QFileInfo(windows.screenshots[i]).path(), dir.path());
    EXPECT_FALSE(QFileInfo::exists(windows.screenshots[i])) << "screenshot left behind";
  }
}

TEST_F(InteractionBot, KeyboardRouteAnswersByTheFileOrElseThePort) {
  // No tally.ini anywhere: whether port 9000 opened (here on the third test).
  int tests = 0;
  struct CountingProbe final : PortProbe {
    int* n;
    explicit CountingProbe(int* c) : n(c) {}
    QCoro::Task<bool> canConnect(QString, quint16 p, std::chrono::milliseconds) override {
      EXPECT_EQ(p, 9000);
      co_return ++*n >= 3;
    }
  } counting(&tests);
  {
    ScopedPortProbe scoped(counting);
    EXPECT_TRUE(runTask(TallyInteractionBot().runFullSetup()));
    EXPECT_EQ(tests, 3);
  }
  ScopedPortProbe again(port);
  port.open = false;
  EXPECT_FALSE(runTask(TallyInteractionBot().runFullSetup()));
  // A file that still says Client: false even with the port open.
  writeIni("[Tally]\r\nClient Server=Client\r\n");
  port.open = true;
  EXPECT_FALSE(runTask(TallyInteractionBot().runFullSetup()));
}

TEST_F(InteractionBot, KeyboardRouteStopsAtOnceWithoutTallyOrItsWindow) {
  windows.tallyRunning = false;
  EXPECT_FALSE(runTask(TallyInteractionBot().runFullSetup()));
  EXPECT_TRUE(clock.sleeps().empty());
  windows.tallyRunning = true;
  windows.activationWorks = false;
  EXPECT_FALSE(runTask(TallyInteractionBot().runFullSetup()));
  EXPECT_TRUE(windows.typed.isEmpty());
  EXPECT_TRUE(windows.screenshots.isEmpty());
}

class LoadBot : public InteractionBot {
 protected:
  TallyCompanyLoadBot bot() {
    return TallyCompanyLoadBot([this](const QString&) -> std::unique_ptr<TallyCompanyPreflightService> {
      return std::make_unique<ScriptedPreflight>([this](const QList<TargetCompany>& targets) {
        probeTargets = targets;
        ++probes;
        return probes >= loadedAfter ? reachedWith({{kEvil.toUpper(), "guid-1"}}, targets)
                                     : reachedWith({{"Other", "guid-2"}}, targets);
      });
    });
  }
  bool load(const QString& name) {
    return runTask(bot().loadCompanyByName(name, [this](LoadBotEvent e) { events << e.message; }));
  }
  QStringList events;
  QList<TargetCompany> probeTargets;
  int probes = 0;
  int loadedAfter = 3;
};

TEST_F(LoadBot, ACompanyNameBuiltToBreakOutIsPastedIntactAndReachesPowerShellOnlyAsData) {
  EXPECT_TRUE(load(kEvil));
  const QString q = QStringLiteral("\"") + kEvil + "\"";
  EXPECT_EQ(events, (QStringList{"Looking for Tally Prime\u2026", "Bringing Tally to the front\u2026",
                                 "Opening Select Company (Alt+F3)\u2026", "Pasting " + q + "\u2026",
                                 "Pressing Enter to select\u2026",
                                 "Waiting for Tally to report the company as loaded\u2026", "Loaded " + q + "."}));
  EXPECT_EQ(windows.clipboard, kEvil);
  EXPECT_EQ(windows.typed, (QStringList{"%{F3}", "{HOME}+{END}", "^v", "{ENTER}"}));
  ASSERT_EQ(probeTargets.size(), 1);
  EXPECT_EQ(probeTargets[0].guid, QStringLiteral("_probe_"));
  EXPECT_EQ(probes, 3);
  int carried = 0;
  for (const ProcessRequest& r : runner.requests) {
    const QString script = scriptOf(r);
    EXPECT_FALSE(script.contains(QStringLiteral("Remove-Item"))) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("calc")));
    EXPECT_FALSE(script.contains(QChar(0x2019)));
    for (auto it = r.environment.cbegin(); it != r.environment.cend(); ++it)
      if (it.value() == kEvil) ++carried;
  }
  EXPECT_EQ(carried, 1);  // the paste, by its environment
}

TEST_F(LoadBot, ACompanyTallyDoesNotHaveIsGivenUpAfterTwelveProbes) {
  loadedAfter = 1000;
  EXPECT_FALSE(load(QStringLiteral("Absent Traders")));
  EXPECT_EQ(probes, 12);
  EXPECT_EQ(windows.typed.last(), QStringLiteral("{ESC}{ESC}"));
  EXPECT_EQ(events.last(), QStringLiteral("Tally couldn't find \"Absent Traders\" in its list. Open it manually in "
                                          "Tally (Alt+F3 \u2192 Select Company \u2192 browse)."));
}

TEST_F(LoadBot, NoTallyOrNoWindowEndsEarlyWithItsMessage) {
  windows.tallyRunning = false;
  EXPECT_FALSE(load(QStringLiteral("Alpha")));
  EXPECT_EQ(events,
            (QStringList{"Looking for Tally Prime\u2026", "Tally Prime is not running. Please open Tally first."}));
  events.clear();
  windows.tallyRunning = true;
  windows.focusStolen = true;
  EXPECT_FALSE(load(QStringLiteral("Alpha")));
  EXPECT_EQ(events.last(), QStringLiteral("Could not focus the Tally window. Bring Tally to the front and try again."));
  EXPECT_TRUE(windows.typed.isEmpty());
  EXPECT_EQ(probes, 0);
}

}  // namespace interaction_bot_test
