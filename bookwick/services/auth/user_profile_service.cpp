#include "services/auth/user_profile_service.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "services/api/api_client.h"
#include "services/auth/cognito_auth_tokens.h"
#include "utils/secure_storage.h"
#include "services/api/user_messages.h"
#include "utils/validators.h"

#include <nlohmann/json.hpp>

namespace {

ApiClient* g_client = nullptr;

UserProfile profileFromJson(const Json& obj) {
  auto field = [&](const char* key) { return json::textOf(obj, key).trimmed(); };
  return {field("fullName"), field("phone"), field("companyName")};
}

}  // namespace

QString profileFieldText(ProfileField f) {
  switch (f) {
    case ProfileField::fullName: return QStringLiteral("ProfileField.fullName");
    case ProfileField::phone: return QStringLiteral("ProfileField.phone");
    case ProfileField::companyName: return QStringLiteral("ProfileField.companyName");
  }
  return {};
}

void UserProfileService::setClient(ApiClient* c) { g_client = c; }

QCoro::Task<std::optional<UserProfileFetch>> UserProfileService::fetch() {
  try {
    auto call = idTokenClient(g_client).rpc(QStringLiteral("getMyProfile"), Json::object());
    auto limited = withTimeout(std::move(call), std::chrono::seconds(8), QStringLiteral("The profile took too long to load."));
    const Json reply = co_await std::move(limited);
    UserProfileFetch out;
    if (const Json* p = json::object(reply, "profile")) out.profile = profileFromJson(*p);
    co_return out;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("getMyProfile failed (details unknown): ") + errorText(e));
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QString>> UserProfileService::save(QString fullName, QString phone, QString companyName) {
  try {
    Json body = Json::object();
    body["fullName"] = json::toStd(fullName.trimmed());
    body["phone"] = json::toStd(Validators::normalizeMobile(phone).value_or(phone.trimmed()));
    body["companyName"] = json::toStd(companyName.trimmed());
    auto call = idTokenClient(g_client).rpc(QStringLiteral("saveMyProfile"), body);
    co_await std::move(call);
    co_return std::nullopt;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("saveMyProfile failed (nothing was saved): ") + errorText(e));
    co_return UserMessages::friendly(&e, QStringLiteral("save your details"));
  }
}

QCoro::Task<void> UserProfileService::rememberSignupDetails(QString email, QString fullName, QString phone,
                                                            QString companyName) {
  Json held = Json::object();
  held["email"] = json::toStd(SecureStorage::normalizeUserIdentifier(email));
  held["fullName"] = json::toStd(fullName.trimmed());
  held["phone"] = json::toStd(Validators::normalizeMobile(phone).value_or(phone.trimmed()));
  held["companyName"] = json::toStd(companyName.trimmed());
  held["savedAt"] = json::toStd(Clock::instance().nowUtc().toString(Qt::ISODateWithMs));
  PreferencesStore::instance().setValue(kPendingKey, QString::fromUtf8(json::dump(held)));
  co_return;
}

QCoro::Task<std::optional<UserProfile>> UserProfileService::pendingSignupDetails(QString email) {
  PreferencesStore& prefs = PreferencesStore::instance();
  const auto text = prefs.text(kPendingKey);
  if (!text || text->isEmpty()) co_return std::nullopt;
  try {
    const Json held = json::parse(text->toUtf8());
    const QDateTime savedAt = QDateTime::fromString(json::string(held, "savedAt").value_or(QString()), Qt::ISODateWithMs);
    if (!held.is_object() || !savedAt.isValid()) throw FormatError(QStringLiteral("unreadable"));
    if (Clock::instance().nowUtc() > savedAt.addDays(30)) {
      prefs.remove(kPendingKey);
      co_return std::nullopt;
    }
    if (json::string(held, "email") != SecureStorage::normalizeUserIdentifier(email)) co_return std::nullopt;
    co_return profileFromJson(held);
  } catch (const std::exception&) {
    prefs.remove(kPendingKey);
    co_return std::nullopt;
  }
}

QCoro::Task<void> UserProfileService::savePendingAfterSignIn(QString email) {
  try {
    const auto held = co_await pendingSignupDetails(email);
    if (!held) co_return;
    const auto fetched = co_await fetch();
    if (!fetched) co_return;
    if (fetched->profile && missingProfileFields(fetched->profile).isEmpty()) {
      PreferencesStore::instance().remove(kPendingKey);
      co_return;
    }
    const auto error = co_await save(held->fullName, held->phone, held->companyName);
    if (!error) PreferencesStore::instance().remove(kPendingKey);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("saving held sign-up details failed: ") + errorText(e));
  }
}

QCoro::Task<void> UserProfileService::forgetSignupDetails() {
  PreferencesStore::instance().remove(kPendingKey);
  co_return;
}

QSet<ProfileField> missingProfileFields(const std::optional<UserProfile>& profile,
                                        const std::optional<QString>& providerName,
                                        const std::optional<QString>& providerPhone) {
  QSet<ProfileField> out;
  const auto value = [&](QString UserProfile::*f) { return profile ? std::optional<QString>((*profile).*f) : std::nullopt; };
  if (Validators::validateName(value(&UserProfile::fullName)) && Validators::validateName(providerName))
    out.insert(ProfileField::fullName);
  if (Validators::validateMobile(value(&UserProfile::phone)) && Validators::validateMobile(providerPhone))
    out.insert(ProfileField::phone);
  if (Validators::validateCompanyName(value(&UserProfile::companyName))) out.insert(ProfileField::companyName);
  return out;
}
