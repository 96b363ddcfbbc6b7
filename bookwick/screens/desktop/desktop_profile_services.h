#pragma once
// What the desktop profile page calls outside itself: the stored user, the workspace service, the app
// database's companies, the company-type resolver, sign-out and the navigator. The defaults are the
// program's own; a test gives its own set (over its workspace service and the stand-ins).
#include "core/json.h"
#include "models/account_model.h"
#include "models/company_archetype.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AccountService;
class QObject;

struct DesktopProfileServices {
  template <typename T>
  using Call = std::function<QCoro::Task<T>()>;

  Call<std::optional<QString>> storedUser;  // the stored user record's JSON text
  std::function<std::optional<AccountMembership>()> selectedAccount;
  // Runs `onChange` in `context` whenever another membership is selected.
  std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)> watchSelectedAccount;
  Call<std::vector<AccountMember>> listMembers;
  Call<std::vector<AccountMembership>> loadAccounts;
  std::function<QCoro::Task<void>(AccountMembership membership)> selectAccount;
  Call<QList<Json>> companyRows;  // the app database's rows of the selected workspace, newest first
  std::function<QCoro::Task<std::optional<CompanyType>>(QString companyGuid)> resolveType;
  std::function<QCoro::Task<bool>(QString companyGuid, CompanyType type)> setType;
  Call<void> logout;  // signs out and wipes this device's session data
  std::function<void(const QString& screenId)> openPage;  // over the current page
  std::function<void()> showSignIn;                       // the sign-in page alone on the stack

  static DesktopProfileServices defaults();
  // The workspace calls over `service` (which must outlive the page); the rest as defaults().
  static DesktopProfileServices over(AccountService& service);
};
