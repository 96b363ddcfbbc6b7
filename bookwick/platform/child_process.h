#pragma once
// Long-running children the app supervises (the local GST engine): started with added environment
// variables in a folder of their own, their output read as UTF-8 lines while they run, their end watched,
// killed on demand. The program uses QProcess; tests install a fake they drive by hand.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

struct ChildProcessRequest {
  QString program;
  QStringList arguments;
  QString workingDirectory;
  // Added to the inherited environment.
  QMap<QString, QString> environment;
  // When not empty: written to the child's standard input, which is then closed. What only the child may
  // know goes this way: its environment can be read by other programs of the user and is inherited by
  // every program it starts.
  QByteArray standardInput;
};

// Cuts a byte stream into lines (LF or CRLF) and decodes each as UTF-8, so a character split across two
// reads stays whole. A line longer than kMaxLine is cut there: a child that never ends a line cannot grow
// the buffer without end.
class Utf8LineSplitter {
 public:
  static constexpr qsizetype kMaxLine = 16 * 1024;
  QStringList feed(const QByteArray& bytes);
  // What is left after the last line break, as a last line (nothing when empty).
  QStringList finish();

 private:
  QByteArray pending_;
};

class ChildProcess : public QObject {
  Q_OBJECT
 public:
  ~ChildProcess() override = default;
  virtual qint64 processId() const = 0;
  // Ends it at once; `exited` follows.
  virtual void kill() = 0;
  bool running() const { return !exitCode_.has_value(); }
  // Its exit code once it has ended (-1 when it crashed or was killed by a signal).
  std::optional<int> exitCode() const { return exitCode_; }
  // Waits at most `limit` (real time) for its end: the exit code, or nullopt when it still runs.
  QCoro::Task<std::optional<int>> waitForExit(std::chrono::milliseconds limit);

 Q_SIGNALS:
  // One line of its standard output or standard error, without the line break.
  void outputLine(const QString& line);
  void exited(int exitCode);

 protected:
  // For implementations: the output as it arrives, and the end (once; later calls do nothing).
  void takeOutput(const QByteArray& bytes, bool standardError);
  void finish(int exitCode);

 private:
  Utf8LineSplitter out_;
  Utf8LineSplitter err_;
  std::optional<int> exitCode_;
};

class ChildProcessStarter {
 public:
  virtual ~ChildProcessStarter() = default;
  // Throws ProcessError (FailedToStart) with the system's reason when the program cannot be started.
  virtual QCoro::Task<std::unique_ptr<ChildProcess>> start(ChildProcessRequest request) = 0;
  // Ends a process this app did not start, by its id. False when it could not.
  virtual bool killProcess(qint64 pid) = 0;

  static ChildProcessStarter& instance();
  static void setInstance(ChildProcessStarter* starter);  // caller keeps ownership; nullptr restores QProcess
};

class QProcessChildStarter final : public ChildProcessStarter {
 public:
  QCoro::Task<std::unique_ptr<ChildProcess>> start(ChildProcessRequest request) override;
  bool killProcess(qint64 pid) override;
};

// A child driven by its test: it prints and exits when told.
class FakeChildProcess final : public ChildProcess {
  Q_OBJECT
 public:
  explicit FakeChildProcess(qint64 pid) : pid_(pid) {}
  qint64 processId() const override { return pid_; }
  void kill() override;
  void print(const QByteArray& bytes, bool standardError = false) { takeOutput(bytes, standardError); }
  void exit(int code) { finish(code); }
  int kills = 0;
  // A killed child ends with this code; nullopt keeps it running, as a process that will not die.
  std::optional<int> exitCodeOnKill = -1;

 private:
  qint64 pid_;
};

class FakeChildStarter final : public ChildProcessStarter {
 public:
  QCoro::Task<std::unique_ptr<ChildProcess>> start(ChildProcessRequest request) override;
  bool killProcess(qint64 pid) override;

  QList<ChildProcessRequest> requests;
  // The children it made, in order; a child its owner has deleted reads as null.
  std::vector<QPointer<FakeChildProcess>> children;
  QList<qint64> killedPids;
  // When set, the next start fails with this system reason.
  std::optional<QString> failNextStart;
  // Runs on each child as it is made, before the starter returns it.
  std::function<void(FakeChildProcess&)> onStart;
  qint64 nextPid = 1000;

  FakeChildProcess* last() const { return children.empty() ? nullptr : children.back().data(); }
};

class ScopedChildStarter {
 public:
  explicit ScopedChildStarter(ChildProcessStarter& s) { ChildProcessStarter::setInstance(&s); }
  ~ScopedChildStarter() { ChildProcessStarter::setInstance(nullptr); }
};
