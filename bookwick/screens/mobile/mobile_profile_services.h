#pragma once
// What the phone's profile tab calls outside itself: the stored user and selection, the workspace
// service, the company list (cloud and app database), the cloud deletion and the local purge, the
// company types, the font scale, sign-out and the pages it opens. Each member's own body is the program's own;
// a test derives (over its workspace service and the stand-ins) and overrides what it substitutes.
#include "core/json.h"
#include "models/account_model.h"
#include "models/company_archetype.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>  // company rows pass by value
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class DialogHost;

class MobileProfileServices {
 public:
  using Maybe = std::optional<AccountMembership>;

  // The workspace calls over the signed-in account service.
  MobileProfileServices() = default;
  // The workspace calls over `service` (which must outlive the tab).
  explicit MobileProfileServices(AccountService& service) : accounts_(&service) {}
  virtual ~MobileProfileServices() = default;
  MobileProfileServices(const MobileProfileServices&) = delete;
  MobileProfileServices& operator=(const MobileProfileServices&) = delete;

  virtual QCoro::Task<std::optional<QString>> storedUser();         // the stored user record's JSON text
  virtual QCoro::Task<std::optional<QString>> storedCompanyGuid();  // the stored selected company
  virtual QCoro::Task<void> saveCompanyGuid(QString guid);
  virtual void bumpCompaniesListVersion();

  virtual QCoro::Task<Maybe> loadCachedSelectedAccount();
  virtual QCoro::Task<std::vector<AccountMembership>> loadAccounts();
  virtual Maybe selectedAccount() const;
  virtual bool canManageCompanies() const;
  virtual bool canSyncData() const;
  virtual QString restrictionMessage(const QString& action) const;
  virtual QCoro::Task<Maybe> updateAccount(QString accountId, QString name);
  virtual QCoro::Task<void> deleteAccount(QString accountId);

  virtual QCoro::Task<QList<Json>> listMyCompanies();  // the cloud's list for the selected workspace
  // Replaces the workspace's rows in the app database; gives the GUIDs the cloud no longer lists.
  virtual QCoro::Task<QStringList> replaceCompaniesFromCloud(QList<Json> rows);
  // The app database's rows of the selected workspace, newest first.
  virtual QCoro::Task<QList<Json>> companyRows();
  virtual QCoro::Task<void> purgeCompanyLocally(QString guid);
  virtual QCoro::Task<void> deleteCompanyCloudData(QString guid);

  virtual QCoro::Task<std::optional<CompanyType>> resolveType(QString guid);
  virtual QCoro::Task<bool> setType(QString guid, CompanyType type);

  virtual double fontScale() const;
  virtual void setFontScale(double scale);  // publishes at once; the save runs on unwaited
  // Whether the loaded user's e-mail (none when no user) is the shared demo-viewer login's session.
  virtual bool isDemoViewerSession(const std::optional<QString>& email) const;

  virtual QCoro::Task<void> logout();  // signs out and wipes this device's session data
  virtual void showSignIn();           // the sign-in page alone on the stack
  // Opens a page over the current one; gives the page, which `closePage` closes if it is still on top.
  virtual QObject* openPage(const QString& id, const QVariantMap& properties);
  virtual void closePage(QObject* page);
  // Pushes a page and completes when it closes.
  virtual QCoro::Task<void> pushPage(QString id, QVariantMap properties);
  // The sample-company picker: true when a sample was opened.
  virtual QCoro::Task<bool> openDemoPicker(DialogHost* host);

 private:
  AccountService& accounts() const;

  AccountService* accounts_ = nullptr;  // none: AccountService::instance()
};

using MobileProfileServicesPtr = std::shared_ptr<MobileProfileServices>;

// The services every profile tab made from now on uses (the program's own until a test registers others;
// none puts those back).
void registerMobileProfileServices(MobileProfileServicesPtr services);
MobileProfileServicesPtr mobileProfileServices();
