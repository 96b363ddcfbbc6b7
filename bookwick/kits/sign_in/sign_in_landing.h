#pragma once
// Where a finished sign-in leads: the set-up flow, the workspace picker or the app. The picker and the
// app shell replace the whole route stack; the shell is the one of the setting in use (phone or desktop).
#include "models/account_model.h"
#include "kits/sign_in/sign_in_services.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class ScreenState;

enum class SignInLanding { setup, workspacePicker, home };

// The set-up flow's choice once its workspaces are loaded.
SignInLanding signInLandingFor(bool setupNeeded, bool workspaceSelected);

// The memberships as the picker page takes them.
QVariantList membershipList(const std::vector<AccountMembership>& accounts);

// The picker page's properties: the loaded list (or an error), and the picker's callbacks by name. On a
// chosen workspace the app shell opens (marking set-up complete for the signed-in user unless
// `afterVerification`); on sign-out the user is signed out to a login screen for `email`.
QVariantMap pickerAfterSignIn(const std::vector<AccountMembership>& accounts, const QString& error,
                              const QString& email, bool afterVerification);

// The app for the selected workspace: set-up marked complete for the signed-in user (unless
// `afterVerification`), the app state loaded, then the shell of the setting in use alone on the stack.
QCoro::Task<void> openAppShellAfterSignIn(bool afterVerification, SignInServicesPtr services = std::make_shared<SignInServices>());

// After the set-up flow's own sign-in: set-up marked complete for `email`, then, while `screen` is shown,
// the picker alone on the stack with the loaded workspaces.
QCoro::Task<void> openWorkspacePickerAfterSignIn(ScreenState* screen, std::vector<AccountMembership> accounts,
                                                 QString email);
