#pragma once
// What the phone's profile tab calls outside itself: the stored user and selection, the workspace
// service, the company list (cloud and app database), the cloud deletion and the local purge, the
// company types, the font scale, sign-out and the pages it opens. The defaults are the program's own; a
// test gives its own set (over its workspace service and the stand-ins).
#include "core/json.h"
#include "models/account_model.h"
#include "models/company_archetype.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <nlohmann/json.hpp>  // company rows pass by value
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class DialogHost;

struct MobileProfileServices {
  template <typename T>
  using Call = std::function<QCoro::Task<T>()>;
  using Maybe = std::optional<AccountMembership>;

  Call<std::optional<QString>> storedUser;         // the stored user record's JSON text
  Call<std::optional<QString>> storedCompanyGuid;  // the stored selected company
  std::function<QCoro::Task<void>(QString guid)> saveCompanyGuid;
  std::function<void()> bumpCompaniesListVersion;

  Call<Maybe> loadCachedSelectedAccount;
  Call<std::vector<AccountMembership>> loadAccounts;
  std::function<Maybe()> selectedAccount;
  std::function<bool()> canManageCompanies;
  std::function<bool()> canSyncData;
  std::function<QString(const QString& action)> restrictionMessage;
  std::function<QCoro::Task<Maybe>(QString accountId, QString name)> updateAccount;
  std::function<QCoro::Task<void>(QString accountId)> deleteAccount;

  Call<QList<Json>> listMyCompanies;  // the cloud's list for the selected workspace
  // Replaces the workspace's rows in the app database; gives the GUIDs the cloud no longer lists.
  std::function<QCoro::Task<QStringList>(QList<Json> rows)> replaceCompaniesFromCloud;
  Call<QList<Json>> companyRows;  // the app database's rows of the selected workspace, newest first
  std::function<QCoro::Task<void>(QString guid)> purgeCompanyLocally;
  std::function<QCoro::Task<void>(QString guid)> deleteCompanyCloudData;

  std::function<QCoro::Task<std::optional<CompanyType>>(QString guid)> resolveType;
  std::function<QCoro::Task<bool>(QString guid, CompanyType type)> setType;

  std::function<double()> fontScale;
  std::function<void(double scale)> setFontScale;  // publishes at once; the save runs on unwaited
  // Whether the loaded user's e-mail (none when no user) is the shared demo-viewer login's session.
  std::function<bool(const std::optional<QString>& email)> isDemoViewerSession;

  Call<void> logout;                // signs out and wipes this device's session data
  std::function<void()> showSignIn;  // the sign-in page alone on the stack
  // Opens a page over the current one; gives the page, which `closePage` closes if it is still on top.
  std::function<QObject*(const QString& id, const QVariantMap& properties)> openPage;
  std::function<void(QObject* page)> closePage;
  // Pushes a page and completes when it closes.
  std::function<QCoro::Task<void>(QString id, QVariantMap properties)> pushPage;
  // The sample-company picker: true when a sample was opened.
  std::function<QCoro::Task<bool>(DialogHost* host)> openDemoPicker;

  static MobileProfileServices defaults();
  // The workspace calls over `service` (which must outlive the tab); the rest as defaults().
  static MobileProfileServices over(AccountService& service);
};

// The services every profile tab made from now on uses (the defaults until a test registers others).
void registerMobileProfileServices(MobileProfileServices services);
const MobileProfileServices& mobileProfileServices();
