/*
 * Passes a script to the installed process runner as one argument and returns what it printed as
 * text, after checking that PowerShell can be run here.
 */
#include "platform/power_shell.h"

#include "platform/process_runner.h"
#include "platform/system_programs.h"

QString PowerShell::program() { return SystemPrograms::powerShell(); }

bool PowerShell::isAvailable() { return ProcessRunner::instance().isAvailable(program()); }

QCoro::Task<QString> PowerShell::run(QString script, QMap<QString, QString> environment,
                                     std::chrono::milliseconds timeout) {
  ProcessRunner& runner = ProcessRunner::instance();
  if (!runner.isAvailable(program()))
    throw ProcessError(ProcessError::Kind::NotAvailable, QStringLiteral("PowerShell is not available on this system."));
  ProcessRequest request{
      program(), {QStringLiteral("-NoProfile"), QStringLiteral("-Command"), script}, std::move(environment), timeout};
  const ProcessResult result = co_await runner.run(std::move(request));
  // The exit code and standard error are not passed on: a script that fails may simply yield an
  // empty text.
  co_return QString::fromUtf8(result.standardOutput);
}
