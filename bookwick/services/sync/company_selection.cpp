/*
 * Writes the selected company through to the settings store, the app database and AppState, and
 * builds the local purge, the cloud pull and the user-started full sync on that. The store is
 * written first and AppState last, through a publish step that takes the full list of rows
 * together with the selected GUID. The pull purges the companies its replace dropped, and the full
 * sync selects its company before starting the run. The engine hooks are shared state and must be
 * installed before a full sync uses the default wiring.
 */
#include "services/sync/company_selection.h"

#include "core/errors.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "models/company_model.h"
#include "models/demo_catalogue.h"
#include "app_state/app_state.h"
#include "services/workspaces/account_service.h"
#include "services/api/typed_apis.h"
#include "services/sync/background_sync_service.h"
#include "services/local_store/local_company_auto_download.h"
#include "services/tally_setup/tally_sync_preflight_service.h"
#include "utils/secure_storage.h"
#include "services/api/user_messages.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// Process-wide hooks, empty until setEngine fills them: an empty syncRunning reads as no run
// going, while an empty fullSync makes the default run throw.
struct SelectionEngine {
  std::function<bool()> syncRunning;
  std::function<QCoro::Task<std::optional<QString>>(std::function<void(double, QString)>)> fullSync;
};
SelectionEngine& selectionEngine() {
  static SelectionEngine e;
  return e;
}


// A row without a usable company_guid gives an empty string, which publish and the purge both
// treat as no company.
QString guidOf(const Json& row) {
  const auto v = json::string(row, "company_guid");
  return v ? *v : QString();
}

// Publishes the rows and selects the one with the GUID (none when it is not listed).
void publish(const QList<Json>& rows, const QString& selectedGuid) {
  QList<AppCompany> companies;
  std::optional<AppCompany> selected;
  for (const Json& row : rows) {
    companies.append(AppCompany::fromMap(row));
    // The first matching row wins, so a duplicate GUID cannot change the choice. The empty check
    // keeps a row without a GUID from matching an empty selection. The copy is taken here because
    // the list is moved away below.
    if (!selected && !selectedGuid.isEmpty() && guidOf(row) == selectedGuid) selected = companies.last();
  }
  AppState::setCompanies(std::move(companies));
  AppState::setSelectedCompany(std::move(selected));
}

void notify(CompanyNotices* notices, const QString& text, bool error) {
  if (notices) notices->show(text, error);
}

}  // namespace

namespace company_selection {

std::optional<QString> runNotStartedReason(const SyncCounts& counts) {
  switch (counts.outcome) {
    case SyncCounts::Outcome::Completed:
      return std::nullopt;
    case SyncCounts::Outcome::Refused:
      return u"A sync is already running"_s;
    case SyncCounts::Outcome::NoCompany:
      return u"No company is selected, so the sync did not start."_s;
  }
  // Reached only by a value outside the cases above, which then counts as a run that took place.
  return std::nullopt;
}

void setEngine(std::function<bool()> syncRunning,
               std::function<QCoro::Task<std::optional<QString>>(std::function<void(double, QString)>)> fullSync) {
  selectionEngine() = {std::move(syncRunning), std::move(fullSync)};
}

// Writes the store, marks the database row, then reads the list back and publishes it. A failed
// mark is only logged, whereas a failed store write or list read leaves by exception before
// AppState is touched. A GUID missing from the list publishes no selection.
QCoro::Task<void> selectCompanyEverywhere(QString companyGuid) {
  co_await SecureStorage::saveCompanyGuid(companyGuid);
  std::exception_ptr failed;
  try {
    auto mark = DatabaseHelper::instance().setSelectedCompany(companyGuid);
    co_await std::move(mark);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(u"[SELECT] local is_selected not set for "_s + companyGuid + u": "_s + errorText(failed));
  auto read = DatabaseHelper::instance().getAllCompanies();
  const QList<Json> rows = co_await std::move(read);
  publish(rows, companyGuid);
}

// Clears the company's rows, then its stored keys, then has the auto-downloader forget it, and
// finally moves the selection on if it pointed there. A failure in the rows or the keys is logged
// and does not stop the later steps. A blank GUID or a sample company returns before anything is
// touched.
QCoro::Task<void> purgeCompanyLocally(QString companyGuid) {
  const QString guid = companyGuid.trimmed();
  if (guid.isEmpty()) co_return;
  if (isSampleCompanyGuid(guid)) {
    vlog::print(u"[PURGE] "_s + guid + u" is a sample company — left alone"_s);
    co_return;
  }
  std::exception_ptr failed;
  try {
    auto purge = DatabaseHelper::instance().purgeCompanyRows(guid);
    const QStringList notes = co_await std::move(purge);
    vlog::print(u"[PURGE] "_s + guid + u" local rows: "_s + (notes.isEmpty() ? u"none"_s : notes.join(u", "_s)));
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(u"[PURGE] local rows for "_s + guid + u" survived: "_s + errorText(failed));
  // Cleared before the next step, or an earlier failure would be logged again as one of the stored
  // keys.
  failed = nullptr;
  try {
    co_await SecureStorage::purgeCompanyScopedKeys(guid);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(u"[PURGE] stored keys for "_s + guid + u" survived: "_s + errorText(failed));

  auto forget = LocalCompanyAutoDownloader::instance().forget(guid);
  co_await std::move(forget);

  // Read only after the purge, since the replacement selection and the published list both come
  // from it.
  QList<Json> rows;
  failed = nullptr;
  try {
    auto read = DatabaseHelper::instance().getAllCompanies();
    rows = co_await std::move(read);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(u"[PURGE] company list unreadable after purge: "_s + errorText(failed));

  failed = nullptr;
  try {
    const auto stored = co_await SecureStorage::getSelectedCompanyGuid();
    // Only a selection that pointed at the purged company moves. With B purged while selected and
    // A and C left, A, the first row, takes over; with no rows left an empty GUID is stored and no
    // database row is marked.
    if (stored.value_or(QString()) == guid) {
      const QString next = rows.isEmpty() ? QString() : guidOf(rows.first());
      co_await SecureStorage::saveCompanyGuid(next);
      if (!next.isEmpty()) {
        std::exception_ptr markFailed;
        try {
          auto mark = DatabaseHelper::instance().setSelectedCompany(next);
          co_await std::move(mark);
        } catch (...) {
          markFailed = std::current_exception();
        }
        if (markFailed) vlog::print(u"[PURGE] is_selected not moved to "_s + next + u": "_s + errorText(markFailed));
      }
    }
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(u"[PURGE] selection not repointed after deleting "_s + guid + u": "_s + errorText(failed));

  // Read back rather than carried down from above, so AppState follows what the store holds,
  // whether the selection moved, belonged to another company or could not be moved.
  const auto now = co_await SecureStorage::getSelectedCompanyGuid();
  publish(rows, now.value_or(QString()));
  SecureStorage::bumpCompaniesListVersion();
}

QCoro::Task<bool> pullSelectedWorkspaceCompanies(std::function<QCoro::Task<QList<Json>>()> listCompanies) {
  if (!listCompanies) listCompanies = [] { return CompaniesApi::instance().listMyCompanies(); };
  auto list = listCompanies();
  const QList<Json> cloud = co_await std::move(list);
  // An empty cloud list changes nothing locally: the replace below is not run with it, and the
  // caller gets false.
  if (cloud.isEmpty()) co_return false;
  auto replace = DatabaseHelper::instance().replaceCompaniesForSelectedAccountFromCloud(cloud);
  const QStringList dropped = co_await std::move(replace);
  // Awaited one at a time, so a purge that moves the selection finishes before the next one reads
  // it.
  for (const QString& guid : dropped) {
    auto purge = purgeCompanyLocally(guid);
    co_await std::move(purge);
  }
  // Needed although a purge bumps the version too: when the replace dropped nothing, no purge
  // runs.
  SecureStorage::bumpCompaniesListVersion();
  co_return true;
}

// Checks first, changes second: refused access, a running sync and a missing row each return false
// before the selection moves. After the start is reported, success, refusal and failure each
// report the end, call changed and show a notice. notices may be null, but otherwise it must
// outlive the whole run, as it is used after the awaits.
QCoro::Task<bool> fullSyncCompanyFromTally(QString companyGuid, CompanyNotices* notices,
                                           std::function<void()> changed, FullSyncFromTallyDeps deps) {
  if (!deps.check) deps.check = [] { return SyncAccess::check(); };
  if (!deps.restriction)
    deps.restriction = [] { return AccountService::instance().restrictionMessage(u"pull data from Tally"_s); };
  if (!deps.syncRunning) deps.syncRunning = [] { return selectionEngine().syncRunning ? selectionEngine().syncRunning() : false; };
  if (!deps.fullSync)
    deps.fullSync = [](std::function<void(double, QString)> progress) -> QCoro::Task<std::optional<QString>> {
      // Raised inside the awaited run, so it lands in the catch below and is shown as a notice
      // like other failures.
      if (!selectionEngine().fullSync) throw std::logic_error("no full sync run is installed");
      auto job = selectionEngine().fullSync(std::move(progress));
      co_return co_await std::move(job);
    };
  const auto call = [&] {
    if (changed) changed();
  };

  auto checking = deps.check();
  const SyncGate gate = co_await std::move(checking);
  if (gate != SyncGate::Allowed) {
    notify(notices, gate == SyncGate::NoWorkspace ? u"Choose a workspace first, then try again."_s : deps.restriction(),
           true);
    co_return false;
  }
  // Answers early, while the selection is still unchanged. A run that starts after this check is
  // covered by the sentence fullSync returns.
  if (deps.syncRunning()) {
    notify(notices, u"A sync is already running"_s, true);
    co_return false;
  }
  auto read = DatabaseHelper::instance().getCompanyByGuid(companyGuid);
  const std::optional<Json> row = co_await std::move(read);
  if (!row) {
    notify(notices, u"That company is no longer on this PC. Fetch from Tally again."_s, true);
    co_return false;
  }
  const QString name = json::string(*row, "company_name").value_or(QString());
  // Must come before the run: fullSync receives only a progress callback, so no argument tells it
  // which company to sync.
  auto select = selectCompanyEverywhere(companyGuid);
  co_await std::move(select);
  call();

  BackgroundSyncService& background = BackgroundSyncService::instance();
  background.reportExternalStart(name, companyGuid);
  notify(notices, name.isEmpty() ? u"Sync started"_s : u"Syncing "_s + name + u"…"_s, false);
  std::exception_ptr failure;
  std::optional<QString> notStarted;
  try {
    // Only the fraction is passed on; the message is dropped.
    auto job = deps.fullSync([&background](double f, QString) { background.reportExternalProgress(f); });
    notStarted = co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  // A run that refused to start (nothing selected, another run going) is no "complete" with zeros.
  if (!failure && notStarted) {
    background.reportExternalEnd(*notStarted);
    call();
    notify(notices, *notStarted, true);
    co_return false;
  }
  if (!failure) {
    background.reportExternalEnd();
    call();
    notify(notices, u"Full sync complete"_s, false);
    co_return true;
  }
  QString text;
  try {
    // Rethrown to choose the wording by type: a preflight failure already carries its own
    // sentence, and other failures go through the friendly text.
    std::rethrow_exception(failure);
  } catch (const TallySyncPreflightException& e) {
    text = e.status().message;
  } catch (...) {
    text = UserMessages::friendly(failure, u"run the full sync"_s);
  }
  background.reportExternalEnd(text);
  call();
  notify(notices, text, true);
  co_return false;
}

}  // namespace company_selection
