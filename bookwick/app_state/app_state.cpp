#include "app_state/app_state.h"

#include "core/value_notifier.h"
#include "models/demo_catalogue.h"
#include "utils/secure_storage.h"

namespace {

struct AppStateData {
  std::optional<AppCompany> selected;
  QList<AppCompany> companies;
  QPointer<TextNotifier> followed;
  QMetaObject::Connection followConnection;
};

AppStateData& appStateData() {
  static AppStateData d;
  return d;
}

}  // namespace

AppStateNotifier& AppState::selectedCompanyNotifier() {
  static AppStateNotifier n;
  return n;
}

AppStateNotifier& AppState::companiesNotifier() {
  static AppStateNotifier n;
  return n;
}

const std::optional<AppCompany>& AppState::selectedCompany() { return appStateData().selected; }

void AppState::setSelectedCompany(std::optional<AppCompany> company) {
  const auto& old = appStateData().selected;
  const bool same = (!old && !company) || (old && company && old->companyGuid == company->companyGuid &&
                                           old->lastSyncedAt == company->lastSyncedAt);
  if (!same) appStateData().selected = std::move(company);
  // The stored GUID is what the reports, voucher books and entry screens read: a company the state selects
  // (a list's first at sign-in included) is stored here, after the state holds it, so the stored-GUID
  // follower finds it already selected. A sample company stays unstored: storing a selection ends the
  // samples, and none is cleared here, so a failed list read keeps the stored choice.
  if (const auto& now = appStateData().selected; now && !isSampleCompanyGuid(now->companyGuid))
    SecureStorage::keepSelectedCompanyGuid(now->companyGuid);
  if (!same) Q_EMIT selectedCompanyNotifier().changed();
}

const QList<AppCompany>& AppState::companies() { return appStateData().companies; }

void AppState::setCompanies(QList<AppCompany> companies) {
  appStateData().companies = std::move(companies);
  Q_EMIT companiesNotifier().changed();
}

void AppState::followStoredSelection(TextNotifier* notifier) {
  AppStateData& d = appStateData();
  if (d.followed == notifier) return;
  QObject::disconnect(d.followConnection);
  d.followed = notifier;
  if (notifier)
    d.followConnection = QObject::connect(notifier, &TextNotifier::changed, notifier,
                                          [notifier] { adoptStoredGuid(notifier->value()); });
}

void AppState::adoptStoredGuid(const std::optional<QString>& guid) {
  if (!guid || guid->isEmpty()) return;
  if (appStateData().selected && appStateData().selected->companyGuid == *guid) return;
  for (const AppCompany& c : appStateData().companies) {
    if (c.companyGuid == *guid) {
      setSelectedCompany(c);
      return;
    }
  }
}
