/*
 * Answers the cloud client's questions about the user, the workspace and the device, mostly by
 * passing them on to the settings store and the identity services. The user's e-mail is looked up
 * in three places, from the current user to the remembered and then the last profile, so it can be
 * known after a session has ended.
 */
#include "services/auth/app_cloud_session.h"

#include "core/value_notifier.h"
#include "services/auth/device_identity.h"
#include "services/auth/session_revocation.h"
#include "services/auth/signed_in_devices_service.h"
#include "utils/secure_storage.h"

QCoro::Task<std::optional<QString>> AppCloudSession::userEmail() {
  if (auto email = co_await SecureStorage::getUserEmail()) co_return email;
  const auto remembered = co_await SecureStorage::getRememberedProfile();
  if (remembered) {
    const QString email = remembered->value(QStringLiteral("email")).toString();
    if (!email.isEmpty()) co_return email;
  }
  const auto last = co_await SecureStorage::getLastUserProfile();
  if (last) {
    const QString email = last->value(QStringLiteral("email"));
    if (!email.isEmpty()) co_return email;
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppCloudSession::selectedAccountId() {
  std::optional<QString> id = co_await SecureStorage::getSelectedAccountId();
  // An empty id becomes none, so callers have one form of "no workspace selected" to test.
  if (id && id->isEmpty()) id.reset();
  co_return id;
}

// Read from the notifier at each call; no copy is held here that could fall behind.
qint64 AppCloudSession::sessionRevision() const { return SecureStorage::sessionRevisionNotifier().value(); }

qint64 AppCloudSession::companiesListVersion() const { return SecureStorage::companiesListVersionNotifier().value(); }

QCoro::Task<QString> AppCloudSession::deviceId() { co_return co_await DeviceIdentity::current(); }

QString AppCloudSession::deviceName() const { return SignedInDevicesService::deviceName(); }

void AppCloudSession::reportSignedOutElsewhere(const std::optional<QString>& token) {
  SessionRevocation::report(token);
}
