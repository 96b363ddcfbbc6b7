/*
 * Removes company copies from this device one at a time: LocalCompanyStore closes the kept handle
 * first, then the download service deletes the files and the key. forgetAll lists the copies and
 * sends each through the same two steps; a failure inside forget is logged there, so the loop goes
 * on to the next company.
 */
#include "services/local_store/local_company_auto_download.h"

#include "core/log.h"
#include "services/local_store/local_company_store.h"

#include <QStringList>
#include <algorithm>


LocalCompanyAutoDownloader& LocalCompanyAutoDownloader::instance() {
  static LocalCompanyAutoDownloader one;
  return one;
}

LocalCompanyAutoDownloader::LocalCompanyAutoDownloader(LocalCompanyDownloadService service)
    : service_(std::move(service)) {}

QCoro::Task<void> LocalCompanyAutoDownloader::forget(QString companyGuid) {
  std::optional<QString> failure;
  try {
    // Goes first so that the kept connection is closed before its file is deleted; on Windows an
    // open handle can block the removal.
    auto drop = LocalCompanyStore::invalidate(companyGuid);
    co_await std::move(drop);
    auto remove = service_.deleteCopy(companyGuid);
    co_await std::move(remove);
  } catch (const std::exception& e) {
    failure = companyDatabaseFailureText(e);
  }
  if (failure)
    vlog::print(QStringLiteral("[local-auto] could not delete the copy of ") + companyGuid + QStringLiteral(": ") +
                *failure);
}

QCoro::Task<void> LocalCompanyAutoDownloader::forgetAll() {
  QStringList guids;
  try {
    const QSet<QString> found = service_.copiesOnDevice();
    guids = QStringList(found.begin(), found.end());
    // QSet has no fixed order; sorting makes the order of deletion repeatable.
    std::sort(guids.begin(), guids.end());
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[local-auto] copies on this device not listed: ") + errorText(e));
  }
  for (const QString& guid : guids) {
    auto one = forget(guid);
    co_await std::move(one);
  }
}
