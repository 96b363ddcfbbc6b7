/*
 * Feeds the PDF to `lp` through standard input, so no temporary file is made here, and turns the
 * outcome into nullopt or one of two user messages.
 */
#include "platform/print_service.h"

#include "platform/process_wait.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
PrintService* g_installedPrinter = nullptr;
}

PrintService& PrintService::instance() {
  static SystemPrintService system;
  return g_installedPrinter ? *g_installedPrinter : system;
}

void PrintService::setInstance(PrintService* service) { g_installedPrinter = service; }

QCoro::Task<std::optional<QString>> SystemPrintService::printPdf(QByteArray pdf, QString jobName) {
  const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
  if (lp.isEmpty()) co_return std::optional<QString>(kNotAvailable);
  // Arguments, never a shell line: the job name comes from the books.
  QProcess process;
  process.setProgram(lp);
  // The final "-" makes lp read the document from standard input.
  process.setArguments({QStringLiteral("-t"), jobName, QStringLiteral("-")});
  auto started = process_wait::start(process);
  const bool ok = co_await std::move(started);
  if (!ok) co_return std::optional<QString>(kNotAvailable);
  process.write(pdf);
  // The end of input tells lp the document is complete; without it lp would keep reading until the
  // 60 seconds ran out.
  process.closeWriteChannel();
  auto finished = process_wait::finish(process, std::chrono::seconds(60));
  const bool done = co_await std::move(finished);
  if (!done || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    co_return std::optional<QString>(kFailed);
  co_return std::nullopt;
}
