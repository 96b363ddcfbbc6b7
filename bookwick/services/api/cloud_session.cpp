/*
 * Answers who is signed in and which account is selected from the preferences store, and keeps the
 * slot for the session in use. Stored values are asked for on each call, while the counters live
 * in the session object and move just when something bumps them. instance() falls back to the
 * settings-backed session whenever nothing is installed.
 */
#include "services/api/cloud_session.h"

#include "core/clock.h"
#include "core/json.h"
#include "platform/preferences_store.h"

#include <nlohmann/json.hpp>

namespace {

CloudSession*& installedSession() {
  static CloudSession* s = nullptr;
  return s;
}

// The `email` member of a stored JSON object, normalised; nullopt when absent, empty or unreadable.
std::optional<QString> storedEmail(const QString& key) {
  const auto text = PreferencesStore::instance().text(key);
  if (!text || text->isEmpty()) return std::nullopt;
  try {
    const Json doc = json::parse(text->toUtf8());
    const auto email = json::string(doc, "email");
    if (!email) return std::nullopt;
    const QString normalised = email->trimmed().toLower();
    if (normalised.isEmpty()) return std::nullopt;
    return normalised;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

bool CloudSession::isSignedOutReply(int status, const QByteArray& body) {
  // A 401 with another code, no error object or an unreadable body gives false, so it is not taken
  // for a sign-out from elsewhere.
  if (status != 401) return false;
  try {
    const Json doc = json::parse(body);
    const Json* error = json::object(doc, "error");
    return error && json::string(*error, "code") == QStringLiteral("session_revoked");
  } catch (const std::exception&) {
    return false;
  }
}

CloudSession& CloudSession::instance() {
  // One object for the whole run: its counters carry on from where they stood when an installed
  // session is taken away.
  static SettingsCloudSession fallback;
  CloudSession* s = installedSession();
  return s ? *s : fallback;
}

void CloudSession::setInstance(CloudSession* session) { installedSession() = session; }

QCoro::Task<std::optional<QString>> SettingsCloudSession::userEmail() {
  for (const char* key : {"user_data", "remembered_profile", "last_user_profile"})
    if (auto email = storedEmail(QString::fromLatin1(key))) co_return email;
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SettingsCloudSession::selectedAccountId() {
  auto id = PreferencesStore::instance().text(QStringLiteral("selected_account_id"));
  // An empty stored id counts as no selection, so callers get one form of none.
  if (id && id->isEmpty()) id.reset();
  co_return id;
}

QCoro::Task<QString> SettingsCloudSession::deviceId() {
  co_return PreferencesStore::instance().text(QStringLiteral("device_id")).value_or(QString());
}

void SettingsCloudSession::reportSignedOutElsewhere(const std::optional<QString>& token) {
  // Without a handler the report is dropped.
  if (handler_) handler_(token);
}

QCoro::Task<QString> FakeCloudSession::deviceId() {
  if (deviceDelay) co_await Clock::instance().sleep(*deviceDelay);
  co_return QString(device);
}
