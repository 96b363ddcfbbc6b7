#pragma once
// A Windows PC as the Tally set-up code sees it, for tests on any system: a process runner that answers
// the automation scripts as Windows would, one simulated Tally process and its window, a port probe, and
// a host with its own Program Files and user folders.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <utility>

#include "platform/host_folders.h"
#include "platform/port_probe.h"
#include "platform/process_runner.h"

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
  QStringList asked;  // "host:port" of each check
  QCoro::Task<bool> canConnect(QString host, quint16 port, std::chrono::milliseconds) override {
    ++calls;
    asked << host + QLatin1Char(':') + QString::number(port);
    co_return open;
  }
};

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

// A Windows host for the set-up code, each part installed while it lives: a temporary folder standing for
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
