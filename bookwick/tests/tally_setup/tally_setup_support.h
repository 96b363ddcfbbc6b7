#pragma once
// Helpers of the Tally set-up tests: settings, a process runner that answers as Windows would, a port
// probe, a scripted company probe and the stand-in's books.
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "core/async.h"
#include "platform/host_folders.h"
#include "platform/port_probe.h"
#include "platform/preferences_store.h"
#include "platform/process_runner.h"
#include "platform/secure_store.h"
#include "services/tally_setup/tally_company_preflight_service.h"
#include "standins/sample_books/sample_books.h"

template <typename T>
T runTask(QCoro::Task<T> task) {
  return waitForTask(std::move(task));
}

const sample_books::Books& smallBooks();

// Runs the event loop until the test holds or the time (real milliseconds) is up; gives the last answer.
bool waitUntil(const std::function<bool()>& test, int ms);

// In-memory settings with the Tally address and extraction mode, loaded into AppConfig.
class SetupSettings {
 public:
  explicit SetupSettings(const QString& url = QStringLiteral("http://127.0.0.1:9"),
                         const QString& mode = QStringLiteral("live"));
  ~SetupSettings();

 private:
  MemoryPreferencesStore prefs_;
  MemorySecureStore secure_;
  ScopedPreferences scopedPrefs_;
  ScopedSecureStore scopedSecure_;
};

// Answers each run with the first rule whose fragment the script holds; keeps every request. Values
// reach it the way they reach Windows: the script text and the environment, apart.
class FakeProcessRunner final : public ProcessRunner {
 public:
  using Handler = std::function<ProcessResult(const ProcessRequest&)>;
  bool available = true;
  QList<ProcessRequest> requests;

  void on(const QString& scriptFragment, Handler handler) { rules_.append({scriptFragment, std::move(handler)}); }
  void onOutput(const QString& scriptFragment, const QString& output) {
    on(scriptFragment, [output](const ProcessRequest&) { return ProcessResult{0, output.toUtf8(), {}}; });
  }
  // Scripts run whose text holds the fragment.
  QList<ProcessRequest> runsOf(const QString& scriptFragment) const;

  bool isAvailable(const QString&) const override { return available; }
  QCoro::Task<ProcessResult> run(ProcessRequest request) override;

 private:
  QList<std::pair<QString, Handler>> rules_;
};

QString scriptOf(const ProcessRequest& request);

class FakePortProbe final : public PortProbe {
 public:
  bool open = false;
  int calls = 0;
  QCoro::Task<bool> canConnect(QString, quint16, std::chrono::milliseconds) override {
    ++calls;
    co_return open;
  }
};

// A company probe that answers from a function (or throws from it).
class ScriptedPreflight final : public TallyCompanyPreflightService {
 public:
  using Answer = std::function<PreflightResult(const QList<TargetCompany>&)>;
  explicit ScriptedPreflight(Answer answer) : TallyCompanyPreflightService(QString()), answer_(std::move(answer)) {}
  QCoro::Task<PreflightResult> check(QList<TargetCompany> targets) override { co_return answer_(targets); }

 private:
  Answer answer_;
};

// A reached probe listing these companies, matched the way the real probe matches.
PreflightResult reachedWith(const QList<TallyLoadedCompany>& companies, const QList<TargetCompany>& targets);
PreflightResult failedWith(TallyProbeFailure failure, const QList<TargetCompany>& targets);

// Plays Windows for the automation scripts: one Tally process (or none), which window is in front, the
// keys that reached Tally, the clipboard and the screenshots written where a script asked. It reads
// values only from a script's environment, as the real scripts do.
class SimulatedWindows {
 public:
  explicit SimulatedWindows(FakeProcessRunner& runner);

  bool tallyRunning = true;
  qint64 tallyPid = 4242;
  QString processName = QStringLiteral("tallyprime");
  QString exePath = QStringLiteral("C:\\Program Files\\TallyPrime\\tally.exe");
  QString windowTitle = QStringLiteral("TallyPrime");
  bool activationWorks = true;  // AppActivate brings Tally's window to the front
  bool focusStolen = false;     // another program's window stays in front
  bool elevated = false;        // its executable path cannot be read
  bool pathReadable = true;

  QStringList typed;  // keys delivered to Tally, in order
  QString clipboard;
  QStringList screenshots;
  int closeRequests = 0;
  std::function<void(const QString& keys)> onKeys;
  std::function<void()> onCloseRequest;

 private:
  ProcessResult answer(const ProcessRequest& request);
  FakeProcessRunner& runner_;
};

// A Windows host for the setup steps, each part installed while it lives: a temporary folder standing for
// Program Files and the user's folder, the simulated Windows behind the process runner, and the port probe.
struct SimulatedHost {
  QTemporaryDir dir;
  FixedHostFolders folders{{dir.filePath("Program Files")}, dir.path()};
  ScopedHostFolders scopedFolders{folders};
  FakeProcessRunner runner;
  ScopedProcessRunner scopedRunner{runner};
  SimulatedWindows windows{runner};
  FakePortProbe port;
  ScopedPortProbe scopedPort{port};
};
