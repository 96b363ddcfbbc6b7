#pragma once
// What the desktop profile page calls outside itself: the stored user, the workspace service, the app
// database's companies, the company-type resolver, sign-out and the navigator. Each member's own body
// is the program's own; a test derives (over its workspace service and the stand-ins) and overrides what it
// substitutes.
#include "core/json.h"
#include "models/account_model.h"
#include "models/company_archetype.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class QObject;

class DesktopProfileServices {
 public:
  // The workspace calls over the signed-in account service.
  DesktopProfileServices() = default;
  // The workspace calls over `service` (which must outlive the page).
  explicit DesktopProfileServices(AccountService& service) : accounts_(&service) {}
  virtual ~DesktopProfileServices() = default;
  DesktopProfileServices(const DesktopProfileServices&) = delete;
  DesktopProfileServices& operator=(const DesktopProfileServices&) = delete;

  virtual QCoro::Task<std::optional<QString>> storedUser();  // the stored user record's JSON text
  virtual std::optional<AccountMembership> selectedAccount() const;
  // Runs `onChange` in `context` whenever another membership is selected.
  virtual QMetaObject::Connection watchSelectedAccount(QObject* context, std::function<void()> onChange);
  virtual QCoro::Task<std::vector<AccountMember>> listMembers();
  virtual QCoro::Task<std::vector<AccountMembership>> loadAccounts();
  virtual QCoro::Task<void> selectAccount(AccountMembership membership);
  // The app database's rows of the selected workspace, newest first.
  virtual QCoro::Task<QList<Json>> companyRows();
  virtual QCoro::Task<std::optional<CompanyType>> resolveType(QString companyGuid);
  virtual QCoro::Task<bool> setType(QString companyGuid, CompanyType type);
  virtual QCoro::Task<void> logout();  // signs out and wipes this device's session data
  virtual void openPage(const QString& screenId);  // over the current page
  virtual void showSignIn();                       // the sign-in page alone on the stack

 private:
  AccountService& accounts() const;

  AccountService* accounts_ = nullptr;  // none: AccountService::instance()
};

using DesktopProfileServicesPtr = std::shared_ptr<DesktopProfileServices>;
