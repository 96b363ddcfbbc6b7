#pragma once
// Deleting the signed-in user's account: what would go (a preview from the cloud), proving who they are once
// more, deleting the server data, removing the login from the user pool and wiping this device.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// A failure the deletion screen treats specially: `cancelled` shows nothing, `signedOut` goes to the sign-in
// screen with the message.
class AccountDeletionException : public VelmoraError {
 public:
  explicit AccountDeletionException(QString message, bool signedOut = false, bool cancelled = false)
      : VelmoraError(std::move(message)), signedOut_(signedOut), cancelled_(cancelled) {}
  static AccountDeletionException cancellation() { return AccountDeletionException(QString(), false, true); }
  const QString& message() const { return userMessage(); }
  bool signedOut() const { return signedOut_; }
  bool cancelled() const { return cancelled_; }

 private:
  bool signedOut_;
  bool cancelled_;
};

struct AccountDeletionPreview {
  struct OwnedWorkspace {
    QString accountName;
    qint64 companyCount = 0;
    QStringList otherMembers;
    bool operator==(const OwnedWorkspace&) const = default;
  };
  QString email;
  QList<OwnedWorkspace> ownedWorkspaces;
  QStringList memberOf;

  // Missing lists are empty, items of an owned list that are not objects are skipped, a missing count is 0.
  static AccountDeletionPreview fromJson(const Json& data);
  bool operator==(const AccountDeletionPreview&) const = default;
};

class AccountDeletionService {
 public:
  static inline const QString kReauthScope = QStringLiteral("openid email profile aws.cognito.signin.user.admin");
  static inline const QString kLoginNotRemoved =
      QStringLiteral("Your data was deleted, but your login could not be removed yet. Please try again.");
  static inline const QString kSignInAgain = QStringLiteral("Please sign in again, then delete your account.");
  static inline const QString kNotConfirmed = QStringLiteral("Could not confirm your sign-in. Please try again.");

  // Calls through `route`, the cloud client when none is given.
  explicit AccountDeletionService(CallRoutePtr route = {});

  QCoro::Task<AccountDeletionPreview> preview();
  // "google" or "apple" for a browser user; none for a password user.
  QCoro::Task<std::optional<QString>> federatedProvider();
  // The user pool's access token of a fresh sign-in as the stored user.
  QCoro::Task<QString> reauthenticate(QString password);
  QCoro::Task<void> deleteServerData();
  // Removes the login; one the pool no longer knows counts as removed.
  QCoro::Task<void> deleteLogin(QString accessToken);
  // Every company on the device purged, signed out with the wipe, and the user's e-mail, name, held sign-up
  // details and join reasons forgotten.
  QCoro::Task<void> wipeDevice();

  // How one company is purged from this device; installed at start-up by the company selection's owner.
  static void setPurgeCompany(std::function<QCoro::Task<void>(QString companyGuid)> purge);

 private:
  CallRoutePtr route_;
};
