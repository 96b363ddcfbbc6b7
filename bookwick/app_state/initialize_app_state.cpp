/*
 * Fills the app state from the local database: the account's companies first, then the selected
 * one, then the demo-mode check. A failure at any step is logged and leaves no companies and no
 * selection.
 */
#include "core/log.h"
#include "core/value_notifier.h"
#include "database/database_helper.h"
#include "app_state/app_state.h"
#include "app_state/demo_mode.h"
#include "utils/secure_storage.h"

#include <nlohmann/json.hpp>

QCoro::Task<void> initializeAppStateForSelectedAccount() {
  AppState::followStoredSelection(&SecureStorage::selectedCompanyGuidNotifier());
  try {
    DatabaseHelper& db = DatabaseHelper::instance();
    co_await db.database();
    const auto account = co_await SecureStorage::getSelectedAccountId();
    QList<AppCompany> companies;
    const QList<Json> rows = co_await db.getCompaniesForAccount(account);
    for (const Json& row : rows) companies << AppCompany::fromMap(row);
    AppState::setCompanies(companies);

    std::optional<AppCompany> pick;
    const auto stored = co_await SecureStorage::getSelectedCompanyGuid();
    if (stored && !stored->isEmpty()) {
      for (const AppCompany& c : companies) {
        if (c.companyGuid == *stored) {
          pick = c;
          break;
        }
      }
    }
    // Reached when nothing is stored or the stored GUID is no longer in the account's list.
    if (!pick) pick = DemoMode::firstToOpen(companies);
    AppState::setSelectedCompany(pick);
    if (pick) co_await SecureStorage::saveCompanyGuid(pick->companyGuid);
    // Runs last because it reads the stored GUID, which the line above may just have replaced; a
    // sample picked here is left again at once.
    co_await DemoMode::restore();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("Failed to init AppState: ") + errorText(e));
    AppState::setCompanies({});
    AppState::setSelectedCompany(std::nullopt);
  }
}
