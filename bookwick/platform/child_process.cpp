/*
 * Starts child processes, passes their output on as text lines and reports their end once. Bytes
 * from each stream go through that stream's own splitter and come out as outputLine signals;
 * finish sends what is left, records the exit code and then emits exited. The real and fake
 * children share this path and differ in where bytes and exit codes come from. Listeners may
 * delete the child from within a line signal, so the shared code checks that it still exists
 * before going on. All of this hangs off one replaceable starter.
 */
#include "platform/child_process.h"

#include "core/async.h"
#include "core/signal_wait.h"
#include "platform/process_runner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#endif

namespace {
std::atomic<ChildProcessStarter*> g_starter{nullptr};

QString decodeLine(QByteArray line) {
  // The CR is removed once the line is complete, so a CRLF split across two reads is still
  // handled.
  if (line.endsWith('\r')) line.chop(1);
  return QString::fromUtf8(line);
}
}  // namespace

QStringList Utf8LineSplitter::feed(const QByteArray& bytes) {
  QStringList lines;
  qsizetype from = 0;
  while (from < bytes.size()) {
    // Searching raw bytes works because the LF byte does not occur inside a multi-byte UTF-8
    // character.
    const qsizetype lf = bytes.indexOf('\n', from);
    const qsizetype end = lf < 0 ? bytes.size() : lf;
    pending_ += bytes.mid(from, end - from);
    // A line with no end in sight goes out in pieces; a cut never splits a UTF-8 character.
    while (pending_.size() > kMaxLine) {
      qsizetype cut = kMaxLine;
      while (cut > 0 && (static_cast<unsigned char>(pending_.at(cut)) & 0xC0) == 0x80) --cut;
      // Reached when each byte back to the start is a continuation byte, which is not valid UTF-8.
      // Without this the cut would remove nothing and the loop would not end.
      if (cut == 0) cut = kMaxLine;
      lines << decodeLine(pending_.left(cut));
      pending_.remove(0, cut);
    }
    // With no LF left, the rest stays in pending_ and the next feed continues it.
    if (lf < 0) break;
    lines << decodeLine(std::exchange(pending_, {}));
    from = lf + 1;
  }
  return lines;
}

QStringList Utf8LineSplitter::finish() {
  if (pending_.isEmpty()) return {};
  return {decodeLine(std::exchange(pending_, {}))};
}

QCoro::Task<std::optional<int>> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
  if (!running()) co_return exitCode_;
  // The child can be destroyed while this coroutine is suspended, so members are read after the
  // wait only through the guarded pointer. A destroyed child gives nullopt, the same as a timeout.
  QPointer<ChildProcess> self(this);
  co_await waitForSignal(this, &ChildProcess::exited, limit);
  if (!self) co_return std::nullopt;
  co_return self->exitCode_;
}

void ChildProcess::takeOutput(const QByteArray& bytes, bool standardError) {
  const QStringList lines = (standardError ? err_ : out_).feed(bytes);
  QPointer<ChildProcess> self(this);
  for (const QString& line : lines) {
    Q_EMIT outputLine(line);
    if (!self) return;
  }
}

void ChildProcess::finish(int exitCode) {
  // The code doubles as the "has ended" mark, so a second call emits nothing.
  if (exitCode_) return;
  QPointer<ChildProcess> self(this);
  for (Utf8LineSplitter* s : {&out_, &err_})
    for (const QString& line : s->finish()) {
      Q_EMIT outputLine(line);
      if (!self) return;
    }
  // Set after the last lines and before the signal: running() is still true while those lines go
  // out, and a waiter woken by exited finds the code in place.
  exitCode_ = exitCode;
  Q_EMIT exited(exitCode);
}

ChildProcessStarter& ChildProcessStarter::instance() {
  // An installed starter wins and must outlive its use here, as only its address is kept.
  if (ChildProcessStarter* s = g_starter.load()) return *s;
  static QProcessChildStarter starter;
  return starter;
}

void ChildProcessStarter::setInstance(ChildProcessStarter* starter) { g_starter.store(starter); }

namespace child_process_detail {
class QtChildProcess final : public ChildProcess {
 public:
  QtChildProcess() {
    connect(&process_, &QProcess::readyReadStandardOutput, this,
            [this] { takeOutput(process_.readAllStandardOutput(), false); });
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { takeOutput(process_.readAllStandardError(), true); });
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
      // Output still in the pipes is drained before finish, so the last lines come before exited.
      takeOutput(process_.readAllStandardOutput(), false);
      takeOutput(process_.readAllStandardError(), true);
      finish(status == QProcess::CrashExit ? -1 : code);
    });
  }
  ~QtChildProcess() override {
    // Whoever drops a running child ends it: nothing is left running unwatched.
    process_.disconnect(this);
    // With the handlers disconnected, the end of the child cannot call into an object being
    // destroyed. The wait is limited to 2000 ms so that a stuck child cannot block destruction for
    // good.
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(2000);
    }
  }
  QProcess& process() { return process_; }
  qint64 processId() const override { return process_.processId(); }
  void kill() override {
    if (process_.state() != QProcess::NotRunning) process_.kill();
  }

 private:
  QProcess process_;
};
}  // namespace child_process_detail

using child_process_detail::QtChildProcess;

QCoro::Task<std::unique_ptr<ChildProcess>> QProcessChildStarter::start(ChildProcessRequest request) {
  auto child = std::make_unique<QtChildProcess>();
  QProcess& p = child->process();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // insert replaces, so a requested variable wins over an inherited one of the same name.
  for (auto it = request.environment.cbegin(); it != request.environment.cend(); ++it) env.insert(it.key(), it.value());
  p.setProcessEnvironment(env);
  p.setProgram(request.program);
  p.setArguments(request.arguments);
  if (!request.workingDirectory.isEmpty()) p.setWorkingDirectory(request.workingDirectory);
  // Started or failed, whichever comes first: a program that cannot run says so at once.
  async_detail::Signal settled;
  QObject::connect(&p, &QProcess::started, &settled, &async_detail::Signal::fired);
  QObject::connect(&p, &QProcess::errorOccurred, &settled, &async_detail::Signal::fired);
  p.start();
  // The start may already be settled when start() returns, and waiting then would miss the signal.
  // A child still starting after 30 seconds counts as failed below.
  if (p.state() == QProcess::Starting)
    co_await waitForSignal(&settled, &async_detail::Signal::fired, std::chrono::seconds(30));
  if (p.state() != QProcess::Running) {
    // Copied before kill, which can replace the error with its own.
    const QString reason = p.errorString();
    p.kill();
    throw ProcessError(ProcessError::Kind::FailedToStart, reason);
  }
  if (!request.standardInput.isEmpty()) {
    p.write(request.standardInput);
    // Closing the channel lets a child that reads to the end of its input go on; the data written
    // is still delivered first.
    p.closeWriteChannel();
  }
  co_return child;
}

bool QProcessChildStarter::killProcess(qint64 pid) {
  // 0 and below name process groups or every process, never one program.
  if (pid <= 0) return false;
#ifdef Q_OS_WIN
  HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (!h) return false;
  const bool ok = TerminateProcess(h, 1) != 0;
  // The handle is closed whether or not the process could be ended, since each successful open
  // holds one.
  CloseHandle(h);
  return ok;
#else
  // True means the signal was sent; the process may take a moment to disappear.
  return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
#endif
}

void FakeChildProcess::kill() {
  ++kills;
  // Because finish acts once, repeated kills raise the counter but emit exited a single time.
  if (exitCodeOnKill) finish(*exitCodeOnKill);
}

QCoro::Task<std::unique_ptr<ChildProcess>> FakeChildStarter::start(ChildProcessRequest request) {
  // Recorded before the failure check, so a test also sees requests whose start failed.
  requests << request;
  if (failNextStart) {
    // The exchange clears the reason, so one setting fails one start.
    const QString reason = *std::exchange(failNextStart, std::nullopt);
    throw ProcessError(ProcessError::Kind::FailedToStart, reason);
  }
  auto child = std::make_unique<FakeChildProcess>(nextPid++);
  children.emplace_back(child.get());
  // Runs before the caller receives the child, so lines printed here go out before the caller can
  // connect to it.
  if (onStart) onStart(*child);
  co_return child;
}

bool FakeChildStarter::killProcess(qint64 pid) {
  killedPids << pid;
  // Mirrors the real starter's refusal of ids of 0 and below, though such ids are still recorded.
  return pid > 0;
}
