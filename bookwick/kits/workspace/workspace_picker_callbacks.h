#pragma once
// The workspace picker's callbacks by name. The picker opens by id with plain properties, so each area that
// opens it (sign-in, the profile tab, the workspace screens) registers what a choice or a sign-out does under
// a name and passes that name along.
#include "models/account_model.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace WorkspacePickerCallbacks {

using OnSelected = std::function<QCoro::Task<void>(AccountMembership)>;
using OnSignOut = std::function<QCoro::Task<void>()>;

void registerOnSelected(const QString& name, OnSelected f);
void registerOnSignOut(const QString& name, OnSignOut f);
// Empty when nothing is registered under `name`.
OnSelected onSelected(const QString& name);
OnSignOut onSignOut(const QString& name);

}  // namespace WorkspacePickerCallbacks
