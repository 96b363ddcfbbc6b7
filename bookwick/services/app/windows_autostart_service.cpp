/*
 * Compares the stored autostart command with the one for the current executable and rewrites it
 * when it is out of date. Standard exceptions are logged instead of thrown, so a failing entry
 * store does not stop the caller.
 */
#include "services/app/windows_autostart_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "platform/desktop/autostart_entry.h"

#include <QCoreApplication>
#include <QDir>

WindowsAutostartService& WindowsAutostartService::instance() {
  static WindowsAutostartService s;
  return s;
}

QString WindowsAutostartService::executable() const {
  if (!executable_.isEmpty()) return executable_;
  return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

QString WindowsAutostartService::commandFor(const QString& executable) {
  // The quotes keep a path with blanks together as one argument: C:\My Apps\x.exe becomes "C:\My
  // Apps\x.exe" --background.
  return QLatin1Char('"') + executable + QLatin1Char('"') + QString::fromUtf8(" --background");
}

QCoro::Task<void> WindowsAutostartService::reconcile() {
  try {
    const std::optional<QString> stored = co_await AutostartEntry::instance().query();
    if (!stored) co_return;
    // Extra text around the command still counts as current. The comparison is case-sensitive, so
    // a path stored in other letter case is rewritten.
    if (stored->contains(commandFor(executable()))) co_return;
    vlog::print(QString::fromUtf8("[AUTOSTART] stored path is stale; rewriting"));
    co_await enable();
  } catch (const std::exception& e) {
    vlog::print(QString::fromUtf8("[AUTOSTART] reconcile failed: ") + errorText(e));
  }
}

QCoro::Task<bool> WindowsAutostartService::enable() {
  try {
    co_await AutostartEntry::instance().write(commandFor(executable()));
    co_return true;
  } catch (const std::exception& e) {
    vlog::print(QString::fromUtf8("[AUTOSTART] enable failed: ") + errorText(e));
    co_return false;
  }
}
