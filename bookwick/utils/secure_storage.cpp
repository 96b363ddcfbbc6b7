#include "utils/secure_storage.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

// Kept in coroutine frames, so not in the anonymous namespace.
namespace secure_storage_detail {
// What a bulk removal did: the keys removed, and the ones left with why.
struct RemovalOutcome {
  QStringList removed;
  QStringList notRemoved;
  QStringList reasons;
};
}  // namespace secure_storage_detail
using secure_storage_detail::RemovalOutcome;

namespace {

const QString kAuthToken = QStringLiteral("auth_token");
const QString kUserData = QStringLiteral("user_data");
const QString kSelectedAccountId = QStringLiteral("selected_account_id");
const QString kSelectedAccountData = QStringLiteral("selected_account_data");
const QString kSelectedCompanyGuid = QStringLiteral("selected_company_guid");
const QString kWorkspaceOpenedAt = QStringLiteral("workspace_opened_at");
const QString kClaimedElsewhere = QStringLiteral("companies_claimed_elsewhere");
const QString kFederatedRefreshToken = QStringLiteral("federated_refresh_token");
const QString kFederatedExpiresAt = QStringLiteral("federated_expires_at");
const QString kFederatedProvider = QStringLiteral("federated_provider");
const QString kCompanyType = QStringLiteral("company_type");
const QString kDeviceId = QStringLiteral("device_id");
const QString kAutoSyncEnabled = QStringLiteral("auto_sync_enabled");
const QString kAutoSyncInterval = QStringLiteral("auto_sync_interval_minutes");
const QString kAutoSyncLastTick = QStringLiteral("auto_sync_last_tick_at");
const QString kBackgroundRun = QStringLiteral("background_run_enabled");
const QString kTrayHintShown = QStringLiteral("tray_hint_shown");
const QString kRememberedProfile = QStringLiteral("remembered_profile");
const QString kLastUserProfile = QStringLiteral("last_user_profile");

constexpr int kDefaultInterval = 10;
constexpr int kMinInterval = 1;
constexpr int kMaxInterval = 1440;

std::int64_t g_identityEpoch = 0;
SecureStorage::CompanyGuidHook g_companyGuidHook;

PreferencesStore& prefs() { return PreferencesStore::instance(); }

// The store's text, with an empty text read as none.
std::optional<QString> nonEmptyText(const QString& key) {
  auto v = prefs().text(key);
  if (!v || v->isEmpty()) return std::nullopt;
  return v;
}

std::optional<bool> storedBool(const QString& key) {
  const auto v = prefs().value(key);
  if (!v || !v->isValid()) return std::nullopt;
  if (v->typeId() == QMetaType::Bool) return v->toBool();
  const QString t = v->toString().trimmed().toLower();
  if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
  if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
  return std::nullopt;
}

std::optional<qint64> storedInteger(const QString& key) {
  const auto v = prefs().value(key);
  if (!v || !v->isValid()) return std::nullopt;
  bool ok = false;
  const qint64 n = v->toString().trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

QString localIsoNow() {
  return Clock::instance().nowUtc().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString localIso(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

std::optional<QDateTime> parseTime(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
  if (!d.isValid()) {
    // Microsecond fractions: keep the milliseconds.
    static const QRegularExpression micro(QStringLiteral("\\A(.*\\.\\d{3})\\d+(Z|[+-]\\d{2}:\\d{2})?\\z"));
    const auto m = micro.match(t);
    if (m.hasMatch()) d = QDateTime::fromString(m.captured(1) + m.captured(2), Qt::ISODateWithMs);
  }
  if (!d.isValid()) return std::nullopt;
  return d;
}

std::optional<Json> parseObject(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  try {
    Json v = json::parse(text->toUtf8());
    if (v.is_object()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

QString jsonText(const Json& v) { return QString::fromUtf8(json::dump(v)); }

QVariant jsonToVariant(const Json& v) {
  if (v.is_null()) return QVariant();
  if (v.is_string()) return json::toQString(v.get<std::string>());
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return QVariant(qint64(v.get<std::int64_t>()));
  if (v.is_number()) return v.get<double>();
  return jsonText(v);
}

// A secret lives in the credential store; an earlier version kept it in the preferences, where it is
// moved from on first read.
QCoro::Task<std::optional<QString>> readSecret(QString key) {
  std::optional<QString> value = co_await SecureStore::instance().read(key);
  if (const auto legacy = prefs().text(key)) {
    if (!value) {
      co_await SecureStore::instance().write(key, *legacy);
      value = legacy;
    }
    prefs().remove(key);
  }
  co_return value;
}

QCoro::Task<void> writeSecret(QString key, QString value) {
  co_await SecureStore::instance().write(key, value);
  if (prefs().contains(key)) prefs().remove(key);
}

QCoro::Task<void> removeSecret(QString key) {
  if (prefs().contains(key)) prefs().remove(key);
  co_await SecureStore::instance().remove(key);
}

void beginIdentityChange() {
  ++g_identityEpoch;
  SecureStorage::sessionRevisionNotifier().bump();
}

void removeEach(const QStringList& keys, RemovalOutcome& out) {
  for (const QString& key : keys) {
    try {
      prefs().remove(key);
      if (prefs().contains(key)) {
        out.notRemoved << key;
        out.reasons << key + QStringLiteral(": still stored");
      } else {
        out.removed << key;
      }
    } catch (const std::exception& e) {
      out.notRemoved << key;
      out.reasons << key + QStringLiteral(": ") + errorText(e);
    }
  }
}

[[noreturn]] void throwRemoval(const RemovalOutcome& out) {
  throw SettingsRemovalError(out.removed, out.notRemoved, out.reasons.join(QStringLiteral("; ")));
}

const QStringList& deviceKeys() {
  static const QStringList keys = {
      QStringLiteral("device_id"),
      QStringLiteral("auto_sync_enabled"),
      QStringLiteral("auto_sync_interval_minutes"),
      QStringLiteral("auto_sync_last_tick_at"),
      QStringLiteral("background_run_enabled"),
      QStringLiteral("tray_hint_shown"),
      QStringLiteral("remembered_profile"),
      QStringLiteral("last_user_profile"),
      QStringLiteral("app_theme_mode"),
      QStringLiteral("app_font_scale"),
      QStringLiteral("velmora_connector_ga_client_id"),
      QStringLiteral("velmora_firebase_test_fired"),
      QStringLiteral("app_update_attempted_version"),
      QStringLiteral("app_update_pending_version"),
      QStringLiteral("app_update_pending_path"),
      QStringLiteral("app_update_pending_sha256"),
      QStringLiteral("app_update_notified_version"),
      QStringLiteral("onboarding_completed"),
      QStringLiteral("config.tally_url"),
      QStringLiteral("config.extraction_mode"),
      // Where this device finds the cloud, the sign-in pool, updates and captures: set up for the device,
      // so the next sign-in needs them as much as this one did.
      QStringLiteral("config.cloud_base_url"),
      QStringLiteral("config.cognito_endpoint"),
      QStringLiteral("config.cognito_pool_id"),
      QStringLiteral("config.cognito_client_id"),
      QStringLiteral("config.cognito_hosted_url"),
      QStringLiteral("config.capture_dir"),
      QStringLiteral("config.update_manifest_url"),
      QStringLiteral("config.update_download_host"),
      QStringLiteral("config.demo_viewer_email"),
      QStringLiteral("config.support_whatsapp_number"),
      QStringLiteral("config.support_email"),
      QStringLiteral("config.website_url"),
      QStringLiteral("onb_deck_opened_guids"),
      QStringLiteral("demo_tour_seen_v1"),
  };
  return keys;
}

}  // namespace

SettingsRemovalError::SettingsRemovalError(QStringList removed, QStringList notRemoved, QString details)
    : VelmoraError(QStringLiteral("Some saved settings could not be removed (%1).").arg(details)),
      removed_(std::move(removed)),
      notRemoved_(std::move(notRemoved)) {}

void SecureStorage::setCompanyGuidHook(CompanyGuidHook hook) { g_companyGuidHook = std::move(hook); }
bool SecureStorage::hasCompanyGuidHook() { return bool(g_companyGuidHook); }

TextNotifier& SecureStorage::selectedCompanyGuidNotifier() {
  static TextNotifier n;
  return n;
}

TextNotifier& SecureStorage::selectedAccountIdNotifier() {
  static TextNotifier n;
  return n;
}

CounterNotifier& SecureStorage::sessionRevisionNotifier() {
  static CounterNotifier* n = [] {
    static CounterNotifier counter;
    QObject::connect(&selectedCompanyGuidNotifier(), &TextNotifier::changed, &counter, &CounterNotifier::bump);
    QObject::connect(&selectedAccountIdNotifier(), &TextNotifier::changed, &counter, &CounterNotifier::bump);
    return &counter;
  }();
  return *n;
}

CounterNotifier& SecureStorage::companiesListVersionNotifier() {
  static CounterNotifier n;
  return n;
}

void SecureStorage::bumpCompaniesListVersion() { companiesListVersionNotifier().bump(); }

std::int64_t SecureStorage::identityEpoch() { return g_identityEpoch; }

QString SecureStorage::normalizeUserIdentifier(const QString& text) { return text.trimmed().toLower(); }

bool SecureStorage::isDeviceKey(const QString& key) {
  return key.startsWith(QLatin1String("onboarding_completed_")) || deviceKeys().contains(key);
}

QStringList SecureStorage::secretKeys() { return {kAuthToken, kFederatedRefreshToken}; }

QCoro::Task<bool> SecureStorage::isSecureStoreAvailable() {
  try {
    const auto token = co_await SecureStore::instance().read(kAuthToken);
    Q_UNUSED(token);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AUTH] ") + errorText(e));
    co_return false;
  }
  co_return true;
}

// --- identity and session --------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> SecureStorage::getToken() { co_return co_await readSecret(kAuthToken); }

QCoro::Task<void> SecureStorage::saveToken(QString token) { co_await writeSecret(kAuthToken, token); }

QCoro::Task<bool> SecureStorage::isLoggedIn() {
  const auto token = co_await getToken();
  co_return token && !token->isEmpty();
}

QCoro::Task<bool> SecureStorage::saveTokenIfIdentityUnchanged(QString token, std::int64_t epoch) {
  if (epoch != g_identityEpoch) co_return false;
  co_await writeSecret(kAuthToken, token);
  co_return true;
}

QCoro::Task<std::optional<QString>> SecureStorage::getUser() { co_return prefs().text(kUserData); }

QCoro::Task<void> SecureStorage::saveUser(QString userJson) {
  beginIdentityChange();
  QString stored = userJson;
  if (auto obj = parseObject(userJson)) {
    for (const char* member : {"email", "username"}) {
      if (auto it = obj->find(member); it != obj->end() && it->is_string())
        *it = json::fromQString(normalizeUserIdentifier(json::toQString(it->get<std::string>())));
    }
    stored = jsonText(*obj);
  }
  prefs().setValue(kUserData, stored);
  co_return;
}

QCoro::Task<std::optional<QString>> SecureStorage::getUserEmail() {
  const auto obj = parseObject(prefs().text(kUserData));
  if (!obj) co_return std::nullopt;
  const auto email = json::string(*obj, "email");
  if (!email || email->isEmpty()) co_return std::nullopt;
  const QString normalized = normalizeUserIdentifier(*email);
  if (normalized.isEmpty()) co_return std::nullopt;
  co_return normalized;
}

QCoro::Task<void> SecureStorage::saveFederatedSession(QDateTime expiresAt, QString provider, QString refreshToken) {
  co_await writeSecret(kFederatedRefreshToken, refreshToken);
  prefs().setValue(kFederatedExpiresAt, localIso(expiresAt));
  prefs().setValue(kFederatedProvider, provider.trimmed().toLower());
}

QCoro::Task<void> SecureStorage::touchFederatedExpiry(QDateTime expiresAt) {
  prefs().setValue(kFederatedExpiresAt, localIso(expiresAt));
  co_return;
}

QCoro::Task<std::optional<QString>> SecureStorage::getFederatedRefreshToken() {
  co_return co_await readSecret(kFederatedRefreshToken);
}

QCoro::Task<std::optional<QString>> SecureStorage::getFederatedProvider() {
  co_return prefs().text(kFederatedProvider);
}

QCoro::Task<std::optional<QDateTime>> SecureStorage::getFederatedExpiresAt() {
  const auto text = prefs().text(kFederatedExpiresAt);
  if (!text) co_return std::nullopt;
  co_return parseTime(*text);
}

QCoro::Task<bool> SecureStorage::hasFederatedSession() {
  const auto token = co_await getFederatedRefreshToken();
  co_return token && !token->isEmpty();
}

QCoro::Task<void> SecureStorage::clearFederatedSession() {
  co_await removeSecret(kFederatedRefreshToken);
  prefs().remove(kFederatedExpiresAt);
  prefs().remove(kFederatedProvider);
}

namespace {
// Forgets who is signed in, with their workspace and company; the callers then tell of the selection they
// cleared, each in its own order.
QCoro::Task<void> forgetSignedInUser() {
  beginIdentityChange();
  co_await removeSecret(kAuthToken);
  for (const QString& key :
       {kUserData, kSelectedAccountId, kSelectedAccountData, kSelectedCompanyGuid, kWorkspaceOpenedAt})
    prefs().remove(key);
  co_await SecureStorage::clearFederatedSession();
}
}  // namespace

QCoro::Task<void> SecureStorage::clearSession() {
  co_await forgetSignedInUser();
  selectedAccountIdNotifier().set(std::nullopt);
  selectedCompanyGuidNotifier().set(std::nullopt);
}

QCoro::Task<void> SecureStorage::clearAll() {
  co_await forgetSignedInUser();
  selectedCompanyGuidNotifier().set(std::nullopt);
  selectedAccountIdNotifier().set(std::nullopt);
}

// --- remembered profile ----------------------------------------------------------------------------------

QCoro::Task<void> SecureStorage::saveRememberedProfile(QString email, std::optional<QString> name, QString provider,
                                                       std::optional<QString> avatarUrl) {
  Json profile = Json::object();
  profile["email"] = json::fromQString(normalizeUserIdentifier(email));
  profile["name"] = name ? json::fromQString(*name) : Json(nullptr);
  profile["avatar_url"] = avatarUrl ? json::fromQString(*avatarUrl) : Json(nullptr);
  profile["provider"] = json::fromQString(provider);
  profile["saved_at"] = json::fromQString(localIsoNow());
  prefs().setValue(kRememberedProfile, jsonText(profile));
  co_await saveLastUserProfile(email, name);
}

QCoro::Task<std::optional<QVariantMap>> SecureStorage::getRememberedProfile() {
  const auto text = prefs().text(kRememberedProfile);
  if (!text || text->isEmpty()) co_return std::nullopt;
  const auto obj = parseObject(text);
  const auto email = obj ? json::string(*obj, "email") : std::nullopt;
  if (!email || email->isEmpty()) {
    co_await clearRememberedProfile();
    co_return std::nullopt;
  }
  QVariantMap out;
  for (auto it = obj->begin(); it != obj->end(); ++it) out.insert(json::toQString(it.key()), jsonToVariant(it.value()));
  out.insert(QStringLiteral("email"), normalizeUserIdentifier(*email));
  co_return out;
}

QCoro::Task<void> SecureStorage::clearRememberedProfile() {
  prefs().remove(kRememberedProfile);
  prefs().remove(kLastUserProfile);
  co_return;
}

QCoro::Task<void> SecureStorage::clearLastUserProfile() {
  prefs().remove(kLastUserProfile);
  co_return;
}

QCoro::Task<void> SecureStorage::saveLastUserProfile(QString email, std::optional<QString> name) {
  Json profile = Json::object();
  profile["email"] = json::fromQString(normalizeUserIdentifier(email));
  if (name) profile["name"] = json::fromQString(*name);
  prefs().setValue(kLastUserProfile, jsonText(profile));
  co_return;
}

QCoro::Task<std::optional<QMap<QString, QString>>> SecureStorage::getLastUserProfile() {
  const auto obj = parseObject(prefs().text(kLastUserProfile));
  if (!obj) co_return std::nullopt;
  QMap<QString, QString> out;
  const auto email = obj->find("email");
  out.insert(QStringLiteral("email"),
             email == obj->end() || email->is_null() ? QString() : normalizeUserIdentifier(json::textForm(*email)));
  if (const auto name = obj->find("name"); name != obj->end() && !name->is_null())
    out.insert(QStringLiteral("name"), json::textForm(*name));
  co_return out;
}

// --- selection -------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> SecureStorage::getSelectedAccountId() {
  co_return prefs().text(kSelectedAccountId);
}

QCoro::Task<std::optional<QString>> SecureStorage::getSelectedAccountData() {
  co_return prefs().text(kSelectedAccountData);
}

QCoro::Task<std::optional<QString>> SecureStorage::getSelectedCompanyGuid() {
  co_return prefs().text(kSelectedCompanyGuid);
}

QCoro::Task<void> SecureStorage::saveSelectedAccount(QString accountId, QString membershipJson) {
  prefs().setValue(kSelectedAccountId, accountId);
  prefs().setValue(kSelectedAccountData, membershipJson);
  selectedAccountIdNotifier().set(accountId);
  co_return;
}

QCoro::Task<void> SecureStorage::clearSelectedAccount() {
  prefs().remove(kSelectedAccountId);
  prefs().remove(kSelectedAccountData);
  prefs().remove(kSelectedCompanyGuid);
  selectedAccountIdNotifier().set(std::nullopt);
  selectedCompanyGuidNotifier().set(std::nullopt);
  co_return;
}

QCoro::Task<void> SecureStorage::saveCompanyGuid(QString guid) {
  if (g_companyGuidHook) {
    // A copy: the hook may replace itself while it runs.
    const CompanyGuidHook hook = g_companyGuidHook;
    co_await hook(guid);
  }
  prefs().setValue(kSelectedCompanyGuid, guid);
  selectedCompanyGuidNotifier().set(guid);
}

void SecureStorage::keepSelectedCompanyGuid(const QString& guid) {
  if (guid.isEmpty() || prefs().text(kSelectedCompanyGuid) == guid) return;
  prefs().setValue(kSelectedCompanyGuid, guid);
  selectedCompanyGuidNotifier().set(guid);
}

QCoro::Task<void> SecureStorage::markWorkspaceOpened(QString accountId) {
  if (accountId.trimmed().isEmpty()) co_return;
  QMap<QString, QDateTime> times = co_await getWorkspaceOpenedAt();
  Json obj = Json::object();
  for (auto it = times.cbegin(); it != times.cend(); ++it)
    if (it.key() != accountId) obj[json::toStd(it.key())] = json::fromQString(localIso(it.value()));
  obj[json::toStd(accountId)] = json::fromQString(localIsoNow());
  prefs().setValue(kWorkspaceOpenedAt, jsonText(obj));
}

QCoro::Task<QMap<QString, QDateTime>> SecureStorage::getWorkspaceOpenedAt() {
  QMap<QString, QDateTime> out;
  const auto obj = parseObject(prefs().text(kWorkspaceOpenedAt));
  if (!obj) co_return out;
  for (auto it = obj->begin(); it != obj->end(); ++it) {
    if (const auto t = parseTime(json::textForm(it.value()))) out.insert(json::toQString(it.key()), *t);
  }
  co_return out;
}

QCoro::Task<void> SecureStorage::noteClaimedElsewhere(QString accountId, QStringList claimed, QStringList accepted) {
  if (accountId.trimmed().isEmpty()) co_return;
  Json obj = parseObject(prefs().text(kClaimedElsewhere)).value_or(Json::object());
  QStringList held = co_await getClaimedElsewhere(accountId);
  for (const QString& guid : accepted) held.removeAll(guid);
  for (const QString& guid : claimed)
    if (!guid.isEmpty() && !held.contains(guid)) held << guid;
  Json list = Json::array();
  for (const QString& guid : held) list.push_back(json::fromQString(guid));
  if (held.isEmpty())
    obj.erase(json::toStd(accountId));
  else
    obj[json::toStd(accountId)] = std::move(list);
  prefs().setValue(kClaimedElsewhere, jsonText(obj));
}

QCoro::Task<QStringList> SecureStorage::getClaimedElsewhere(QString accountId) {
  QStringList out;
  const auto obj = parseObject(prefs().text(kClaimedElsewhere));
  if (!obj) co_return out;
  const auto it = obj->find(json::toStd(accountId));
  if (it == obj->end() || !it->is_array()) co_return out;
  for (const Json& guid : *it)
    if (guid.is_string()) out << json::toQString(guid.get<std::string>());
  co_return out;
}

// --- per-company choices ---------------------------------------------------------------------------------

QCoro::Task<void> SecureStorage::saveCompanyType(QString type, std::optional<QString> companyGuid) {
  const QString trimmed = type.trimmed();
  if (trimmed.isEmpty()) co_return;
  prefs().setValue(kCompanyType, trimmed);
  if (companyGuid && !companyGuid->isEmpty()) prefs().setValue(QStringLiteral("company_type_") + *companyGuid, trimmed);
}

QCoro::Task<std::optional<QString>> SecureStorage::getCompanyType(std::optional<QString> companyGuid) {
  if (!companyGuid || companyGuid->isEmpty()) co_return prefs().text(kCompanyType);
  co_return nonEmptyText(QStringLiteral("company_type_") + *companyGuid);
}

QCoro::Task<void> SecureStorage::saveHomeOutstandingSide(QString companyGuid, QString side) {
  if (companyGuid.isEmpty()) co_return;
  prefs().setValue(QStringLiteral("home_os_side_") + companyGuid, side);
}

QCoro::Task<std::optional<QString>> SecureStorage::getHomeOutstandingSide(QString companyGuid) {
  if (companyGuid.isEmpty()) co_return std::nullopt;
  co_return prefs().text(QStringLiteral("home_os_side_") + companyGuid);
}

// --- device settings -------------------------------------------------------------------------------------

QCoro::Task<void> SecureStorage::setDeviceId(QString id) {
  if (id.isEmpty()) co_return;
  prefs().setValue(kDeviceId, id);
}

QCoro::Task<QString> SecureStorage::getDeviceId() { co_return prefs().text(kDeviceId).value_or(QString()); }

QCoro::Task<bool> SecureStorage::isAutoSyncEnabled() { co_return storedBool(kAutoSyncEnabled).value_or(false); }

QCoro::Task<int> SecureStorage::getAutoSyncIntervalMinutes() {
  const qint64 stored = storedInteger(kAutoSyncInterval).value_or(kDefaultInterval);
  co_return int(std::clamp<qint64>(stored, kMinInterval, kMaxInterval));
}

QCoro::Task<void> SecureStorage::saveAutoSyncSettings(bool enabled, int minutes) {
  prefs().setValue(kAutoSyncEnabled, enabled);
  prefs().setValue(kAutoSyncInterval, std::clamp(minutes, kMinInterval, kMaxInterval));
  co_return;
}

QCoro::Task<void> SecureStorage::setAutoSyncLastTickAt(QDateTime time) {
  prefs().setValue(kAutoSyncLastTick, time.toUTC().toString(Qt::ISODateWithMs));
  co_return;
}

QCoro::Task<std::optional<QDateTime>> SecureStorage::getAutoSyncLastTickAt() {
  const auto text = prefs().text(kAutoSyncLastTick);
  if (!text) co_return std::nullopt;
  co_return parseTime(*text);
}

QCoro::Task<void> SecureStorage::markTrayHintShown() {
  prefs().setValue(kTrayHintShown, true);
  co_return;
}

QCoro::Task<bool> SecureStorage::isTrayHintShown() { co_return storedBool(kTrayHintShown).value_or(false); }

QCoro::Task<bool> SecureStorage::isBackgroundRunEnabled() { co_return storedBool(kBackgroundRun).value_or(true); }

// --- bulk removals ---------------------------------------------------------------------------------------

QCoro::Task<QStringList> SecureStorage::wipeAccountValues() {
  beginIdentityChange();
  QStringList keys;
  for (const QString& key : prefs().keys())
    if (!isDeviceKey(key)) keys << key;
  std::sort(keys.begin(), keys.end());
  RemovalOutcome out;
  removeEach(keys, out);
  for (const QString& secret : secretKeys()) {
    try {
      co_await SecureStore::instance().remove(secret);
    } catch (const std::exception& e) {
      out.notRemoved << secret;
      out.reasons << secret + QStringLiteral(": ") + errorText(e);
    }
  }
  selectedAccountIdNotifier().set(std::nullopt);
  selectedCompanyGuidNotifier().set(std::nullopt);
  if (!out.notRemoved.isEmpty()) throwRemoval(out);
  co_return out.removed;
}

QCoro::Task<void> SecureStorage::purgeCompanyScopedKeys(QString companyGuid) {
  const QString guid = companyGuid.trimmed();
  if (guid.isEmpty()) co_return;
  QStringList keys;
  for (const QString& key : prefs().keys())
    if (key.contains(guid)) keys << key;
  std::sort(keys.begin(), keys.end());
  RemovalOutcome out;
  removeEach(keys, out);
  if (!out.removed.isEmpty())
    vlog::print(QStringLiteral("[PURGE] removed %1 stored keys for %2").arg(out.removed.size()).arg(guid));
  if (!out.notRemoved.isEmpty()) throwRemoval(out);
}
