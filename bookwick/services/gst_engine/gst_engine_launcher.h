#pragma once
// Finds, starts, adopts, watches, restarts and stops the local GST engine (a Node program in a
// `gst_engine` folder beside the app), and deletes its state folder at sign-out. Every engine request
// waits for ensureRunning first.
//
// Each engine this launcher starts gets a secret of its own on its standard input; the engine refuses a
// request without it. The secret, health request included, goes only to the process holding the port when
// that process is shown to be ours: the one this launcher started (by its id), one whose executable is our
// folder's node.exe, or one that answers the challenge with the kept secret (the engine of an earlier run,
// whatever its executable). A command line is never evidence: whoever starts a process chooses it. A
// program that holds the port is never adopted nor killed, whatever it answers: the start refuses and
// names the port. The secret stays in the secure store while that engine lives, so the next run of the app
// can adopt it; a kept secret whose engine cannot be shown to be ours is forgotten unsent.
#include "platform/port_owner.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_engine_errors.h"
#include "services/gst_engine/gst_engine_gate.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ChildProcess;
class SerialQueue;
struct Latch;

namespace gst_engine {

using EngineProcessInfo = ::ProcessDetails;

class GstEngineLauncher : public QObject, public GstEngineGate {
  Q_OBJECT
 public:
  // One GET as the launcher sends it; the program's HTTP client by default.
  using HttpGet = std::function<QCoro::Task<HttpReply>(HttpRequest)>;

  struct Options {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 3000;
    // The app-support folder; empty (or a throw) when it cannot be found. Default: paths::appSupportDir().
    std::function<QString()> appSupportRoot;
    // Where the program's executable lies; default: the running program's.
    QString executableDir;
    // A `gst_engine` folder the user names, used when none lies beside the executable; only an absolute
    // path counts. Default: VELMORA_GST_ENGINE_DIR. The folder the program was started from never counts.
    QString engineDirSetting;
    HttpGet httpGet;
    // The secure-store key that keeps the running engine's secret.
    QString secretKey = QStringLiteral("gst_engine_secret");
  };

  GstEngineLauncher();
  explicit GstEngineLauncher(Options options);
  ~GstEngineLauncher() override;

  static GstEngineLauncher& instance();
  // Caller keeps ownership; nullptr restores the program's own.
  static void setInstance(GstEngineLauncher* launcher);

  // Returns once an engine of ours answers: adopted, or started and ready. GstEngineStartException else.
  QCoro::Task<void> ensureRunning() override;
  // Stops the engine and suppresses restarts until the next start. Never fails.
  QCoro::Task<void> stop();
  // Whether the port's holder is an engine of ours and answers health with our secret.
  QCoro::Task<bool> isHealthy(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Stops the engine and deletes the state folder; the paths that stayed, empty when all went.
  QCoro::Task<QStringList> deletePortalDataForSignOut();

  // The last 6 log lines joined with line feeds.
  QString logTail() const override;
  QStringList log() const { return log_; }
  QString lastError() const override { return lastError_; }
  QUrl baseUrl() const override;
  // The secret every request to the engine carries; empty before an engine was started or adopted.
  QByteArray secret() const override { return secret_; }
  // Whether this launcher holds the engine's process (not when adopted or stopped).
  bool holdsProcess() const { return bool(process_); }
  // The held engine's process id; 0 when none is held.
  qint64 enginePid() const;

  // The missing runtime pieces of an engine folder, in order: "node.exe", "node_modules", "chrome".
  static QStringList checkRuntime(const QString& engineDir);
  static QString runtimeMissingMessage(const QStringList& missing, bool besideExecutable);
  // This PC's Chrome or Edge, from %ProgramFiles% and %ProgramFiles(x86)%.
  static std::optional<QString> findSystemBrowser();
  static bool hasBundledChrome(const QString& engineDir);
  // Whether a process's executable is the folder's node.exe. Never without a folder.
  static bool isOurEngine(const QString& executablePath, const QString& engineDir);
  // The start's refusal while another program holds the port; `label` and `pid` when known.
  static QString portTakenMessage(quint16 port, const QString& label = {}, qint64 pid = 0);
  // Deletes a state folder; the paths it could not delete (each tried twice, 2 s apart).
  static QCoro::Task<QStringList> deletePortalFolder(QString folder);
  // Appends each part given, a separator between unless the base already ends with one. The engine's
  // paths are Windows paths; elsewhere they join natively.
  static QString join(const QString& base, const QString& part, const QString& part2 = {},
                      QChar separator = nativeSeparator());
  static constexpr QChar nativeSeparator() {
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
  }

 Q_SIGNALS:
  void logChanged();

 private:
  struct EngineLocation {
    QString folder;
    bool besideExecutable = false;
  };
  struct PendingStart;
  enum class Holder { Free, Ours, Foreign, Unknown };
  struct PortCheck {
    Holder holder = Holder::Free;
    qint64 pid = 0;
    EngineProcessInfo info;
  };

  QCoro::Task<void> start();
  std::optional<EngineLocation> findEngineDir() const;
  QString stateDir() const;
  QCoro::Task<bool> portInUse();
  QCoro::Task<std::optional<qint64>> listenerPid();
  QCoro::Task<EngineProcessInfo> processInfo(qint64 pid);
  QCoro::Task<PortCheck> checkPort();
  QCoro::Task<bool> answersHealth(std::chrono::milliseconds timeout);
  // Whether the port's holder answers a fresh challenge with the secret's proof (the secret never sent).
  QCoro::Task<bool> provesSecret();
  // Whether the process is ours to adopt or stop: held or adopted by its id, our node.exe, or proved.
  QCoro::Task<bool> isOurs(qint64 pid, const EngineProcessInfo& info);
  [[noreturn]] void refusePort(const PortCheck& check) const;
  QCoro::Task<void> waitUntilPortFree();
  void record(const QString& line);
  void onExited(ChildProcess* child, int code);
  QCoro::Task<void> scheduleRestart();
  QCoro::Task<void> loadStoredSecret();
  void forgetSecret();

  Options options_;
  std::unique_ptr<ChildProcess> process_;
  std::shared_ptr<PendingStart> startInProgress_;
  bool stopping_ = false;
  QString lastError_;
  int restartCount_ = 0;
  std::optional<std::chrono::nanoseconds> lastUnexpectedExit_;
  QStringList log_;
  QByteArray secret_;
  bool secretLoaded_ = false;
  // The secret's writes and removals reach the store in the order they were made.
  std::shared_ptr<SerialQueue> storeQueue_;
  QString engineDir_;
  // An engine of an earlier run shown to be ours and adopted; 0 when none.
  qint64 adoptedPid_ = 0;
};

}  // namespace gst_engine
