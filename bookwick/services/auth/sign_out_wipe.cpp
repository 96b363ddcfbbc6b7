/*
 * Runs the sign-out steps one after another and collects the names of those that failed. Each step
 * is a coroutine that reports trouble by throwing; run catches it, logs it and moves on to the
 * next. Three steps use a replaceable function when one is installed and a built-in default
 * otherwise. Where a step deletes files itself or through a helper, it judges success by what is
 * left on disk.
 */
#include "services/auth/sign_out_wipe.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/paths.h"
#include "database/database_helper.h"
#include "app_state/app_state.h"
#include "services/api/api_client.h"
#include "services/local_store/local_company_auto_download.h"
#include "services/local_store/local_company_download_service.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// An empty function means the default. The setters below can therefore restore a default by
// passing an empty one.
std::function<QCoro::Task<void>()> g_forgetAll;
std::function<QCoro::Task<QStringList>()> g_gst;
std::function<QCoro::Task<void>()> g_syncLog;

QCoro::Task<void> wipe_phoneCopies() {
  auto job = g_forgetAll ? g_forgetAll() : LocalCompanyAutoDownloader::instance().forgetAll();
  co_await std::move(job);
  // The downloader notes a copy it could not delete and goes on: look again, so such a copy fails the step.
  const QSet<QString> found = LocalCompanyDownloadService().copiesOnDevice();
  QStringList left(found.begin(), found.end());
  // A set has no fixed order; sorting keeps the message the same for the same leftovers.
  left.sort();
  if (!left.isEmpty()) throw VelmoraError(QStringLiteral("still on disk: ") + left.join(QStringLiteral(", ")));
}

QCoro::Task<void> wipe_gstPortalData() {
  QStringList left;
  if (g_gst) {
    auto job = g_gst();
    left = co_await std::move(job);
  } else {
    left = SignOutWipe::deleteFolder(paths::appSupportPath(QStringLiteral("gst_engine")));
  }
  // Both ways end here, so an installed function must return its leftovers rather than hide them;
  // an empty list counts as done.
  if (!left.isEmpty()) throw VelmoraError(QStringLiteral("still on disk: ") + left.join(QStringLiteral(", ")));
}

QCoro::Task<void> wipe_captchaKey() { co_await AppConfig::setCaptchaApiKey(QString()); }

QCoro::Task<void> wipe_localDatabase() {
  const QStringList rows = co_await DatabaseHelper::instance().clearAllRows();
  vlog::print(QStringLiteral("[WIPE] tally_clone.db rows: ") +
              (rows.isEmpty() ? QStringLiteral("none") : rows.join(QStringLiteral(", "))));
}

QCoro::Task<void> wipe_syncLog() {
  if (g_syncLog) {
    auto job = g_syncLog();
    co_await std::move(job);
    co_return;
  }
  const QString path = paths::appSupportPath(QStringLiteral("synctime.md"));
  // A log that does not exist counts as done. Only a file that is there and cannot be removed
  // fails the step.
  if (QFileInfo::exists(path) && !QFile::remove(path))
    throw VelmoraError(QStringLiteral("synctime.md could not be deleted"));
}

QCoro::Task<void> wipe_temporaryFiles() { co_return; }

QCoro::Task<void> wipe_savedSettings() {
  const QStringList removed = co_await SecureStorage::wipeAccountValues();
  // Logs how many settings went, not which ones.
  vlog::print(QStringLiteral("[WIPE] saved settings removed: %1").arg(removed.size()));
}

QCoro::Task<void> wipe_memory() {
  AppState::setCompanies({});
  AppState::setSelectedCompany(std::nullopt);
  ApiClient::raiseWriteCounter();
  co_return;
}

}  // namespace

void SignOutWipe::setForgetAllCopies(std::function<QCoro::Task<void>()> f) { g_forgetAll = std::move(f); }
void SignOutWipe::setDeleteGstPortalData(std::function<QCoro::Task<QStringList>()> f) { g_gst = std::move(f); }
void SignOutWipe::setDeleteSyncLog(std::function<QCoro::Task<void>()> f) { g_syncLog = std::move(f); }

// An empty result means the folder is gone, or was never there. Survivors are given relative to
// the folder, such as "data/a.db".
QStringList SignOutWipe::deleteFolder(const QString& path) {
  QDir dir(path);
  if (!dir.exists()) return {};
  // The return value is not used: the folder is looked at again below, which also tells what
  // survived.
  dir.removeRecursively();
  QStringList left;
  if (!dir.exists()) return left;
  // Hidden and system entries are included, so that they cannot survive unnoticed.
  QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) left << dir.relativeFilePath(it.next());
  // The folder itself stayed but holds nothing. Its own name is given, because an empty list would
  // read as success: a surviving empty gst_engine gives "gst_engine".
  if (left.isEmpty()) left << QFileInfo(path).fileName();
  left.sort();
  return left;
}

// The order here is the order of running, and the names are what run returns and logs.
QList<WipeStep> SignOutWipe::defaultSteps() {
  return {{QStringLiteral("phone copies"), wipe_phoneCopies},   {QStringLiteral("gst portal data"), wipe_gstPortalData},
          {QStringLiteral("gst captcha key"), wipe_captchaKey}, {QStringLiteral("local database"), wipe_localDatabase},
          {QStringLiteral("sync log"), wipe_syncLog},           {QStringLiteral("temporary files"), wipe_temporaryFiles},
          {QStringLiteral("saved settings"), wipe_savedSettings}, {QStringLiteral("memory"), wipe_memory}};
}

QCoro::Task<QStringList> SignOutWipe::run() { co_return co_await run(defaultSteps()); }

// The list is taken by value, so the steps live in the coroutine while it is suspended and the
// loop's reference stays valid. If the second of three steps throws, the third still runs and the
// result holds the second's name alone.
QCoro::Task<QStringList> SignOutWipe::run(QList<WipeStep> steps) {
  QStringList failed;
  for (const WipeStep& step : steps) {
    try {
      // Started inside the try, so a step that throws before its task exists, or has an empty
      // function, counts as failed too.
      auto job = step.run();
      co_await std::move(job);
    } catch (const std::exception& e) {
      failed << step.name;
      vlog::print(QStringLiteral("[WIPE] ") + step.name + QStringLiteral(" not wiped: ") + errorText(e));
    } catch (...) {
      // Reached by exceptions not derived from std::exception; without it one of those would end
      // the loop and skip the remaining steps.
      failed << step.name;
      vlog::print(QStringLiteral("[WIPE] ") + step.name + QStringLiteral(" not wiped: unknown failure"));
    }
  }
  vlog::print(failed.isEmpty() ? QStringLiteral("[WIPE] sign-out: every step done")
                               : QStringLiteral("[WIPE] sign-out: failed ") + failed.join(QStringLiteral(", ")));
  co_return failed;
}
