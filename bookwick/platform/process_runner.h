#pragma once
// Runs outside programs (PowerShell, registry queries). The program uses QProcess; tests install a fake
// that answers as the operating system would. Values from outside reach a child only through its
// environment or as separate arguments, never spliced into a command text.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <qcoro/qcorotask.h>

#include "core/errors.h"

struct ProcessRequest {
  QString program;
  QStringList arguments;
  // Added to the inherited environment.
  QMap<QString, QString> environment;
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
};

struct ProcessResult {
  int exitCode = 0;
  QByteArray standardOutput;
  QByteArray standardError;
};

// The program could not be run to its end: not on this system, failed to start, crashed or overran its time.
class ProcessError : public VelmoraError {
 public:
  enum class Kind { NotAvailable, FailedToStart, TimedOut, Crashed };
  ProcessError(Kind kind, QString userMessage);
  Kind kind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Whether a program of that name can be run here.
  virtual bool isAvailable(const QString& program) const = 0;
  // Runs the program to its end. Throws ProcessError when it cannot.
  virtual QCoro::Task<ProcessResult> run(ProcessRequest request) = 0;

  // Output kept from one run; the rest is dropped so one child cannot fill the memory.
  static constexpr qsizetype kOutputLimit = 1 << 20;

  static ProcessRunner& instance();
  static void setInstance(ProcessRunner* runner);  // caller keeps ownership; nullptr restores QProcess
};

class QProcessRunner final : public ProcessRunner {
 public:
  bool isAvailable(const QString& program) const override;
  QCoro::Task<ProcessResult> run(ProcessRequest request) override;
};

// Installs a runner for one scope.
class ScopedProcessRunner {
 public:
  explicit ScopedProcessRunner(ProcessRunner& r) { ProcessRunner::setInstance(&r); }
  ~ScopedProcessRunner() { ProcessRunner::setInstance(nullptr); }
};
