#pragma once
// The workspace picker's callbacks by name. The picker opens by id with plain properties, so each area that
// opens it (sign-in, the profile tab, the workspace screens) registers what a choice or a sign-out does under
// a name and passes that name along.
#include "models/account_model.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace WorkspacePickerCallbacks {

// What a chosen workspace does; each area that opens the picker registers its own.
class Selected {
 public:
  Selected() = default;
  virtual ~Selected() = default;
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  virtual QCoro::Task<void> chosen(AccountMembership membership) = 0;
};
// What the picker's sign-out does.
class SignOut {
 public:
  SignOut() = default;
  virtual ~SignOut() = default;
  SignOut(const SignOut&) = delete;
  SignOut& operator=(const SignOut&) = delete;
  virtual QCoro::Task<void> signOut() = 0;
};
using OnSelected = std::shared_ptr<Selected>;
using OnSignOut = std::shared_ptr<SignOut>;

void registerOnSelected(const QString& name, OnSelected f);
void registerOnSignOut(const QString& name, OnSignOut f);
// None (null) when nothing is registered under `name`.
OnSelected onSelected(const QString& name);
OnSignOut onSignOut(const QString& name);

}  // namespace WorkspacePickerCallbacks
