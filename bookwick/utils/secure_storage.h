#pragma once
// The program's settings store: the session, the remembered profile, the selected workspace and company,
// per-company choices and device settings, over the preferences store; the two session secrets
// ("auth_token", "federated_refresh_token") live in the OS credential store. Static only.
#include "core/errors.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class TextNotifier;
class CounterNotifier;

// A bulk removal that could not remove every key. It tried all of them; the keys it could not remove are
// still stored.
class SettingsRemovalError : public VelmoraError {
 public:
  SettingsRemovalError(QStringList removed, QStringList notRemoved, QString details);
  const QStringList& removed() const { return removed_; }
  const QStringList& notRemoved() const { return notRemoved_; }

 private:
  QStringList removed_;
  QStringList notRemoved_;
};

class SecureStorage {
 public:
  SecureStorage() = delete;

  // Runs with the new company GUID before saveCompanyGuid stores it (demo mode binds itself here).
  using CompanyGuidHook = std::function<QCoro::Task<void>(QString)>;
  static void setCompanyGuidHook(CompanyGuidHook hook);
  static bool hasCompanyGuidHook();

  // Observable values; they start empty at every start of the program.
  static TextNotifier& selectedCompanyGuidNotifier();
  static TextNotifier& selectedAccountIdNotifier();
  // Rises whenever the session or the selection changes.
  static CounterNotifier& sessionRevisionNotifier();
  static CounterNotifier& companiesListVersionNotifier();
  static void bumpCompaniesListVersion();
  // Rises at the start of every identity change; a token fetcher reads it before it asks.
  static std::int64_t identityEpoch();

  static QString normalizeUserIdentifier(const QString& text);
  // The device-scoped keys that the sign-out removal keeps.
  static bool isDeviceKey(const QString& key);

  // The keys of the session secrets kept in the credential store.
  static QStringList secretKeys();
  // Whether the credential store that keeps the session can be reached; without it every start is signed out.
  static QCoro::Task<bool> isSecureStoreAvailable();

  // Identity and session.
  static QCoro::Task<std::optional<QString>> getToken();
  static QCoro::Task<void> saveToken(QString token);
  static QCoro::Task<bool> isLoggedIn();
  // Stores the token only when no identity change happened since `epoch` was read.
  static QCoro::Task<bool> saveTokenIfIdentityUnchanged(QString token, std::int64_t epoch);
  static QCoro::Task<std::optional<QString>> getUser();
  static QCoro::Task<void> saveUser(QString userJson);
  static QCoro::Task<std::optional<QString>> getUserEmail();
  static QCoro::Task<void> saveFederatedSession(QDateTime expiresAt, QString provider, QString refreshToken);
  static QCoro::Task<void> touchFederatedExpiry(QDateTime expiresAt);
  static QCoro::Task<std::optional<QString>> getFederatedRefreshToken();
  static QCoro::Task<std::optional<QString>> getFederatedProvider();
  static QCoro::Task<std::optional<QDateTime>> getFederatedExpiresAt();
  static QCoro::Task<bool> hasFederatedSession();
  static QCoro::Task<void> clearFederatedSession();
  static QCoro::Task<void> clearSession();
  static QCoro::Task<void> clearAll();

  // Remembered profile (kept across sign-out).
  static QCoro::Task<void> saveRememberedProfile(QString email, std::optional<QString> name, QString provider,
                                                 std::optional<QString> avatarUrl = std::nullopt);
  static QCoro::Task<std::optional<QVariantMap>> getRememberedProfile();
  static QCoro::Task<void> clearRememberedProfile();
  static QCoro::Task<void> clearLastUserProfile();
  static QCoro::Task<void> saveLastUserProfile(QString email, std::optional<QString> name);
  static QCoro::Task<std::optional<QMap<QString, QString>>> getLastUserProfile();

  // Workspace and company selection.
  static QCoro::Task<std::optional<QString>> getSelectedAccountId();
  static QCoro::Task<std::optional<QString>> getSelectedAccountData();
  static QCoro::Task<std::optional<QString>> getSelectedCompanyGuid();
  static QCoro::Task<void> saveSelectedAccount(QString accountId, QString membershipJson);
  static QCoro::Task<void> clearSelectedAccount();
  static QCoro::Task<void> saveCompanyGuid(QString guid);
  // Stores the GUID of the company the app state selected, at once and only when it differs (the app
  // state calls it: the readers of the stored GUID see every selection, however it was made).
  static void keepSelectedCompanyGuid(const QString& guid);
  static QCoro::Task<void> markWorkspaceOpened(QString accountId);
  static QCoro::Task<QMap<QString, QDateTime>> getWorkspaceOpenedAt();
  // Companies on this PC that the cloud refused for a workspace because another workspace holds them: kept
  // in the app database, but never that workspace's. `accepted` ones are taken off the list again.
  static QCoro::Task<void> noteClaimedElsewhere(QString accountId, QStringList claimed, QStringList accepted);
  static QCoro::Task<QStringList> getClaimedElsewhere(QString accountId);

  // Per-company choices.
  static QCoro::Task<void> saveCompanyType(QString type, std::optional<QString> companyGuid);
  static QCoro::Task<std::optional<QString>> getCompanyType(std::optional<QString> companyGuid);
  static QCoro::Task<void> saveHomeOutstandingSide(QString companyGuid, QString side);
  static QCoro::Task<std::optional<QString>> getHomeOutstandingSide(QString companyGuid);

  // Device and desktop settings.
  static QCoro::Task<void> setDeviceId(QString id);
  static QCoro::Task<QString> getDeviceId();
  static QCoro::Task<bool> isAutoSyncEnabled();
  static QCoro::Task<int> getAutoSyncIntervalMinutes();
  static QCoro::Task<void> saveAutoSyncSettings(bool enabled, int minutes);
  static QCoro::Task<void> setAutoSyncLastTickAt(QDateTime time);
  static QCoro::Task<std::optional<QDateTime>> getAutoSyncLastTickAt();
  static QCoro::Task<void> markTrayHintShown();
  static QCoro::Task<bool> isTrayHintShown();
  static QCoro::Task<bool> isBackgroundRunEnabled();

  // Bulk removals. Both try every key; when some could not be removed they throw SettingsRemovalError
  // naming them (after removing all the others).
  // The sign-out removal: every key that is not a device key, and the two session secrets. Gives the keys
  // removed.
  static QCoro::Task<QStringList> wipeAccountValues();
  // Every key whose name holds the company GUID.
  static QCoro::Task<void> purgeCompanyScopedKeys(QString companyGuid);
};
