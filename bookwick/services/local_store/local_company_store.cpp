/*
 * Keeps one open handle per company in a process-wide table and answers from it. openIfDownloaded
 * starts openFresh or joins an open under way; fileIfDownloaded and copyMark go through it and
 * continue only when it gives a handle. invalidate takes the entry out, closes the handle and
 * tells listeners, so that the next request looks at the disk again.
 */
#include "services/local_store/local_company_store.h"

#include "core/log.h"
#include "core/value_notifier.h"
#include "database/sqlite/sqlite_db.h"
#include "core/shared_outcome.h"
#include "services/local_store/local_company_changes_service.h"
#include "services/local_store/local_company_download_service.h"

#include <QFile>
#include <map>

namespace {

using Handle = std::shared_ptr<SqliteDb>;

// A failed open is dropped from the table when it ends, so the next request tries again.
struct Opened {
  // Null without failed means no file or an incomplete copy. That answer stays in the table until
  // invalidate or setSources removes it.
  Handle db;
  bool failed = false;
};

struct StoreState {
  // Keyed by company GUID; holds opens that are still running as well as finished ones.
  std::map<QString, SharedOutcome<Opened>> open;
  LocalCompanyStore::FolderFn folder;
  LocalCompanyStore::KeyStoreMaker keyStores;
};

StoreState& state() {
  static StoreState s;
  return s;
}

QString folderNow() {
  return state().folder ? state().folder() : LocalCompanyDownloadService::defaultDirectory();
}
SecureDatabaseKeyStore keyStoreNow() {
  return state().keyStores ? state().keyStores() : SecureDatabaseKeyStore();
}


QCoro::Task<Opened> openFresh(QString companyGuid) {
  std::optional<QString> failure;
  try {
    const QString folder = folderNow();
    // Tested before opening, because MobileCompanyDatabase::open would make a new key and file for
    // a company that has no copy.
    if (!QFile::exists(MobileCompanyDatabase::filePath(folder, companyGuid))) co_return Opened{};
    auto job = MobileCompanyDatabase::open(companyGuid, folder, keyStoreNow());
    Handle db = co_await std::move(job);
    if (LocalCompanyDownloadService::isComplete(*db)) co_return Opened{db};
    // Closed here because the empty answer carries no handle that invalidate could close later.
    db->close();
    co_return Opened{};
  } catch (const std::exception& e) {
    failure = companyDatabaseFailureText(e);
  }
  vlog::print(QStringLiteral("[local-store] ") + companyGuid + QStringLiteral(" not usable locally: ") + *failure);
  co_return Opened{Handle(), true};
}

}  // namespace

CounterNotifier& LocalCompanyStore::revision() {
  static CounterNotifier n;
  return n;
}

TextNotifier& LocalCompanyStore::lastInvalidatedGuid() {
  static TextNotifier n;
  return n;
}

void LocalCompanyStore::setSources(FolderFn folder, KeyStoreMaker keyStores) {
  state().folder = std::move(folder);
  state().keyStores = std::move(keyStores);
  // Entries belong to the old folder and keys, so they go; a caller that already holds a handle
  // keeps it.
  state().open.clear();
}

QCoro::Task<std::shared_ptr<SqliteDb>> LocalCompanyStore::openIfDownloaded(QString companyGuid) {
  auto& open = state().open;
  auto it = open.find(companyGuid);
  if (it == open.end()) {
    auto task = openFresh(companyGuid);
    // Entered before this function waits, so a second caller for the same company finds the entry
    // and awaits the same open.
    it = open.emplace(companyGuid, SharedOutcome<Opened>::start(std::move(task))).first;
  }
  // A copy of the entry, since invalidate or setSources can erase it during the wait and leave the
  // iterator dangling.
  const SharedOutcome<Opened> pending = it->second;
  const Opened opened = co_await pending.get();
  if (opened.failed) {
    // Looked up afresh and compared, so that a newer open which took this one's place after an
    // invalidate is not dropped for the older one's failure.
    const auto now = state().open.find(companyGuid);
    if (now != state().open.end() && now->second == pending) state().open.erase(now);
  }
  co_return opened.db;
}

QCoro::Task<std::optional<LocalCompanyFile>> LocalCompanyStore::fileIfDownloaded(QString companyGuid) {
  auto job = openIfDownloaded(companyGuid);
  const Handle db = co_await std::move(job);
  if (!db) co_return std::nullopt;
  std::optional<QString> failure;
  try {
    const QString folder = folderNow();
    auto read = keyStoreNow().read(MobileCompanyDatabase::kKeyPrefix + companyGuid);
    const QString key = (co_await std::move(read)).value_or(QString());
    // The reader makes its own connection and needs the key for it, so a usable handle alone is
    // not enough for an answer.
    if (key.isEmpty()) co_return std::nullopt;
    co_return LocalCompanyFile{MobileCompanyDatabase::filePath(folder, companyGuid), key};
  } catch (const std::exception& e) {
    failure = companyDatabaseFailureText(e);
  }
  vlog::print(QStringLiteral("[local-store] ") + companyGuid + QStringLiteral(" key not readable: ") + *failure);
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> LocalCompanyStore::copyMark(QString companyGuid) {
  auto job = openIfDownloaded(companyGuid);
  const Handle db = co_await std::move(job);
  if (!db) co_return std::nullopt;
  try {
    co_return LocalCompanyChangesService::copyMarkOf(*db);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[local-store] ") + companyGuid + QStringLiteral(" copy mark not readable: ") +
                companyDatabaseFailureText(e));
  }
  co_return std::nullopt;
}

QCoro::Task<void> LocalCompanyStore::invalidate(QString companyGuid) {
  auto& open = state().open;
  const auto it = open.find(companyGuid);
  if (it != open.end()) {
    const SharedOutcome<Opened> pending = it->second;
    // Erased before the wait, so a request arriving meanwhile starts a fresh open and does not get
    // the handle about to be closed.
    open.erase(it);
    try {
      // An open still running is waited for, so that its handle is closed too. Closing affects
      // everyone who shares the handle, not just the table.
      const Opened opened = co_await pending.get();
      if (opened.db) opened.db->close();
    } catch (...) {
    }
  }
  // Set before the revision rises, so a listener on the revision can read which company it
  // concerns.
  lastInvalidatedGuid().set(companyGuid);
  revision().bump();
}
