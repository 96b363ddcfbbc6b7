/*
 * Carries out the reset the user confirmed. `requestReset`, `cancelReset` and `confirmReset` move
 * two flags that are never both true and emit changed(); `confirmReset` also launches `reset`,
 * which closes the database, deletes its files, runs the registered step and opens the splash.
 */
#include "db_corrupt_screen_state.h"

#include "core/errors.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/navigator.h"

#include <QFile>
#include <QFileInfo>

namespace {
std::shared_ptr<DbCorruptAfterReset>& afterReset() {
  static std::shared_ptr<DbCorruptAfterReset> step;
  return step;
}
}  // namespace

void DbCorruptScreenState::setAfterReset(std::shared_ptr<DbCorruptAfterReset> step) { afterReset() = std::move(step); }

DbCorruptScreenState::DbCorruptScreenState(QObject* parent) : ScreenState(parent) {}

void DbCorruptScreenState::requestReset() {
  if (resetting_ || confirming_) return;
  confirming_ = true;
  Q_EMIT changed();
}

void DbCorruptScreenState::cancelReset() {
  if (!confirming_ || resetting_) return;
  confirming_ = false;
  Q_EMIT changed();
}

void DbCorruptScreenState::confirmReset() {
  if (!confirming_ || resetting_) return;
  confirming_ = false;
  resetting_ = true;
  Q_EMIT changed();
  launchAndLog(reset(), QStringLiteral("Local database reset failed: "));
}

QStringList DbCorruptScreenState::deleteDatabaseFiles(const QString& databasePath) {
  // With an empty path the suffixes alone would be the names, so a file called "-wal" in the
  // working directory would be deleted.
  if (databasePath.isEmpty()) throw VelmoraError(QStringLiteral("no database path"));
  QStringList deleted;
  for (const QString& suffix : kSuffixes) {
    const QString path = databasePath + suffix;
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone counts as missing; isSymLink() still
    // finds it and it is removed too.
    if (!info.exists() && !info.isSymLink()) continue;
    QFile file(path);
    if (!file.remove()) throw VelmoraError(path + QStringLiteral(": ") + file.errorString());
    deleted << path;
  }
  return deleted;
}

QCoro::Task<void> DbCorruptScreenState::reset() {
  QPointer<ScreenState> self(this);
  try {
    DatabaseHelper& helper = DatabaseHelper::instance();
    // Closed before the delete, as Windows can refuse to remove a file that is still open.
    auto closing = helper.close();
    co_await std::move(closing);
    const QStringList deleted = deleteDatabaseFiles(helper.databaseFilePath());
    vlog::print(QStringLiteral("[local-store] reset removed ") + QString::number(deleted.size()) +
                QStringLiteral(" file(s)"));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("Local database reset failed: ") + QString::fromUtf8(e.what()));
  }
  // Copied so that the step stays alive while it is awaited, even if setAfterReset replaces it
  // meanwhile.
  if (const std::shared_ptr<DbCorruptAfterReset> step = afterReset()) {
    try {
      auto job = step->run();
      co_await std::move(job);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[STARTUP] after reset: ") + QString::fromUtf8(e.what()));
    }
  }
  if (ScreenState::stillShown(self)) Navigator::instance().replaceAll(ScreenIds::splash);
}
