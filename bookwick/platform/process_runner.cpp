/*
 * Runs a child process to its end and collects its output, through an installed runner or a
 * QProcess one built on first use. A run checks that the program exists, starts it, gathers both
 * streams through signal handlers while the coroutine waits, then picks up what is left. Failing
 * to run to the end becomes a ProcessError, whereas a non-zero exit code is an ordinary result for
 * the caller to judge.
 */
#include "platform/process_runner.h"

#include "platform/process_wait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <atomic>
#include <memory>

namespace {
std::atomic<ProcessRunner*> g_runner{nullptr};

// The size checks in run() come before a whole chunk is added, so a buffer can pass the limit by
// one chunk; this cuts it back.
QByteArray bounded(QByteArray bytes) {
  if (bytes.size() > ProcessRunner::kOutputLimit) bytes.truncate(ProcessRunner::kOutputLimit);
  return bytes;
}
}  // namespace

ProcessError::ProcessError(Kind kind, QString userMessage) : VelmoraError(std::move(userMessage)), kind_(kind) {}

ProcessRunner& ProcessRunner::instance() {
  if (ProcessRunner* r = g_runner.load()) return *r;
  static QProcessRunner runner;
  return runner;
}

void ProcessRunner::setInstance(ProcessRunner* runner) { g_runner.store(runner); }

bool QProcessRunner::isAvailable(const QString& program) const {
  return !QStandardPaths::findExecutable(program).isEmpty();
}

QCoro::Task<ProcessResult> QProcessRunner::run(ProcessRequest request) {
  if (!isAvailable(request.program))
    throw ProcessError(ProcessError::Kind::NotAvailable,
                       QStringLiteral("%1 is not available on this system.").arg(request.program));
  // Declared before the process so the process (whose end can still signal) goes first.
  QByteArray out;
  QByteArray err;
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A variable of the request replaces an inherited one of the same name.
  for (auto it = request.environment.cbegin(); it != request.environment.cend(); ++it) env.insert(it.key(), it.value());
  process->setProcessEnvironment(env);
  process->setProgram(request.program);
  process->setArguments(request.arguments);
  // Output is read as it comes, so a chatty child never blocks on a full pipe and never grows without end.
  QProcess* p = process.get();
  QObject::connect(p, &QProcess::readyReadStandardOutput, p, [p, &out] {
    // Reads even when the buffer is full, since the pipe must be emptied for the child to go on;
    // the excess is then dropped.
    const QByteArray chunk = p->readAllStandardOutput();
    if (out.size() < kOutputLimit) out += chunk;
  });
  QObject::connect(p, &QProcess::readyReadStandardError, p, [p, &err] {
    const QByteArray chunk = p->readAllStandardError();
    if (err.size() < kOutputLimit) err += chunk;
  });
  const bool started = co_await process_wait::start(*p);
  if (!started)
    throw ProcessError(ProcessError::Kind::FailedToStart,
                       QStringLiteral("%1 could not be started: %2").arg(request.program, p->errorString()));
  // Starting has its own limit of 30 seconds, so the request's time-out counts from here: with 5
  // seconds, a run may take about 35 before it fails.
  const bool finished = co_await process_wait::finish(*p, request.timeout);
  if (!finished) {
    p->kill();
    // Blocks for up to a second so that the killed child can be collected before its QProcess is
    // destroyed.
    p->waitForFinished(1000);
    throw ProcessError(ProcessError::Kind::TimedOut,
                       QStringLiteral("%1 did not finish within %2 seconds.")
                           .arg(request.program)
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(request.timeout).count()));
  }
  if (out.size() < kOutputLimit) out += p->readAllStandardOutput();
  if (err.size() < kOutputLimit) err += p->readAllStandardError();
  if (p->exitStatus() == QProcess::CrashExit)
    throw ProcessError(ProcessError::Kind::Crashed, QStringLiteral("%1 stopped unexpectedly.").arg(request.program));
  co_return ProcessResult{p->exitCode(), bounded(std::move(out)), bounded(std::move(err))};
}
