#pragma once
// The program as it runs for a new user, offscreen and in this process: every screen area registered as
// start-up registers them, start-up's own steps, the root window, over in-memory stores and a temporary
// home. Beside it the stand-in programs as `make run` starts them: the cloud (with its user pool and a
// private PostgreSQL) and Tally serving the medium sample books, each on a free port. Windows is
// simulated (Program Files with a ready tally.ini, Tally's process); the port probe answers only for the
// Tally stand-in's own port (and the GST engine's), so a check that asks another address fails. The GST
// engine lies beside the program as `make run` lays it out, its node.exe the engine stand-in. The day is fixed inside the
// books' last financial year, so every "this year" holds figures.
#include "core/clock.h"
#include "database/database_helper.h"
#include "services/gst_engine/gst_engine_launcher.h"
#include "platform/port_probe.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "tests/support/qml_harness.h"
#include "tests/support/simulated_windows.h"
#include "tests/support/test_support.h"

#include <QDateTime>
#include <QProcess>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

// Wall time moved to a fixed start, running on from there; sleeps and the stopwatch are the system's.
class ShiftedClock final : public Clock {
 public:
  explicit ShiftedClock(QDateTime startUtc) : start_(std::move(startUtc)), origin_(system_.monotonic()) {}
  QDateTime nowUtc() const override {
    return start_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(system_.monotonic() - origin_).count());
  }
  std::chrono::nanoseconds monotonic() const override { return system_.monotonic(); }
  QCoro::Task<void> sleep(std::chrono::milliseconds d) override { return system_.sleep(d); }
  void callAfter(std::chrono::milliseconds wait, QObject* owner, std::function<void()> then) override {
    system_.callAfter(wait, owner, std::move(then));
  }

 private:
  SystemClock system_;
  QDateTime start_;
  std::chrono::nanoseconds origin_;
};

// Open only at the Tally stand-in's address, and at the GST engine's as it really is; keeps every address asked.
class StandinPortProbe final : public PortProbe {
 public:
  quint16 tallyPort = 0;
  quint16 gstEnginePort = 0;
  QStringList asked;
  QCoro::Task<bool> canConnect(QString host, quint16 port, std::chrono::milliseconds timeout) override {
    asked << host + QLatin1Char(':') + QString::number(port);
    const bool local = host == u"127.0.0.1" || host == u"localhost";
    if (local && gstEnginePort != 0 && port == gstEnginePort) co_return co_await tcp_.canConnect(host, port, timeout);
    co_return port == tallyPort && local;
  }

 private:
  TcpPortProbe tcp_;
};

// A stand-in program: started, its address read from what it prints, stopped at the end.
class StandinProcess {
 public:
  ~StandinProcess();
  // Starts `program` and waits until a printed line matches `ready` (its first capture is the address).
  bool start(const QString& program, const QStringList& args, const QString& ready);
  const QString& address() const { return address_; }
  // Everything it printed so far.
  QString output();

 private:
  QProcess process_;
  QString printed_;
  QString address_;
};

class JourneyFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Start-up as the program runs it, then its first screen; gives that screen's id.
  QString startProgram(bool phone, QSize size);
  bool waitFor(const std::function<bool()>& done, int ms = 10000);
  QString currentId() const;
  QObject* currentPage() const;
  template <typename State>
  State* stateOf() const {
    QObject* page = currentPage();
    return page ? qobject_cast<State*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  // The first visible item named `name` on the current page, or in the whole window.
  QQuickItem* findOnPage(const QString& name) const;
  QQuickItem* findInWindow(const QString& name) const;
  QString textOf(const QString& name) const;
  bool click(const QString& name);
  bool clickInWindow(const QString& name);
  bool type(const QString& name, const QString& text);
  // The first visible item in the window that `pick` takes, or named `name`; what is hidden is passed over
  // with all under it.
  QQuickItem* windowItem(const std::function<bool(QQuickItem*)>& pick) const;
  QQuickItem* windowItem(const QString& name) const;

  // Types into the phone onboarding's field named `field` (its text input), as the user does.
  bool typeInPhoneField(const QString& field, const QString& text);
  MobileOnboardingFlowState* phoneFlow() const { return stateOf<MobileOnboardingFlowState>(); }
  bool onPhoneStep(MobStep::Value step, int ms = 20000);
  // Whether the shell comes on top within `ms` after `act`: it may be there only for a moment before the
  // first-start decks open over it, so each change of the top page is watched.
  bool shellOpensAfter(const std::function<void()>& act, int ms = 20000);
  // The state of the phone step shown, found through its view.
  template <typename State>
  State* phoneStep() const {
    auto* page = qobject_cast<QQuickItem*>(currentPage());
    std::vector<QQuickItem*> pending{page};
    while (page && !pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (auto* s = qobject_cast<State*>(item->property("screenState").value<QObject*>())) return s;
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
    }
    return nullptr;
  }
  // The last e-mailed code the cloud printed for `email`.
  QString codeFor(const QString& email);
  // The window saved as a picture, and the screen it showed, for a failure.
  std::string shown(const QString& picture);

  inline static const QDateTime kToday = QDateTime(QDate(2025, 3, 14), QTime(6, 30), Qt::UTC);

  std::unique_ptr<testing_support::TempHome> home;
  // The system temp folder inside the walk's home while it runs: the phone's shares and exports land there, as
  // in a phone's own cache, and go with the home rather than stay in /tmp.
  struct TempFolderInHome {
    void point(const QString& folder);
    ~TempFolderInHome();
    QByteArray previous;
    bool had = false, pointed = false;
  } tempFolder;
  // The app database in this walk's home: the process's own would stay open on the first walk's file.
  std::unique_ptr<DatabaseHelper> db;
  MemoryPreferencesStore prefs;
  std::unique_ptr<ScopedPreferences> scopedPrefs;
  MemorySecureStore secrets;
  std::unique_ptr<ScopedSecureStore> scopedSecrets;
  std::unique_ptr<ShiftedClock> clock;
  std::unique_ptr<ScopedClock> scopedClock;
  // Windows: Program Files with Tally in it, Tally's process and window.
  QTemporaryDir hostDir;
  std::unique_ptr<FixedHostFolders> folders;
  std::unique_ptr<ScopedHostFolders> scopedFolders;
  FakeProcessRunner runner;
  std::unique_ptr<ScopedProcessRunner> scopedRunner;
  std::unique_ptr<SimulatedWindows> windows;
  StandinPortProbe port;
  std::unique_ptr<ScopedPortProbe> scopedPort;

  StandinProcess cloud;
  StandinProcess tally;
  // The program's GST engine, laid out beside it as `make run` lays it out: the engine stand-in.
  std::unique_ptr<gst_engine::GstEngineLauncher> gstEngine;
  std::unique_ptr<QmlHarness> harness;
};
