/*
 * Carries out the steps of deleting an account, each as a separate task that the caller runs in
 * turn. reauthenticate() proves the stored user's identity and returns the pool token that
 * deleteLogin() needs. The message for a login that could not be removed presumes the server data
 * has already gone, so deleteServerData() belongs before it. wipeDevice() comes last, because it
 * clears the stored e-mail and session the earlier steps rely on. Nothing in the class enforces
 * this order.
 */
#include "services/auth/account_deletion_service.h"

#include "core/log.h"
#include "database/database_helper.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/auth/auth_service.h"
#include "services/auth/cognito_user_pool.h"
#include "services/auth/hosted_ui_auth.h"
#include "services/auth/join_reasons_service.h"
#include "services/auth/user_profile_service.h"
#include "utils/secure_storage.h"

#include <nlohmann/json.hpp>

namespace {

// Shared by all service objects and empty until setPurgeCompany() is called; wipeDevice() tests it
// before use.
std::function<QCoro::Task<void>(QString)> g_purge;

QString errorOf(const std::exception_ptr& e) { return errorText(e); }

}  // namespace

AccountDeletionPreview AccountDeletionPreview::fromJson(const Json& data) {
  AccountDeletionPreview p;
  p.email = json::textOf(data, "email");
  if (const Json* owned = json::array(data, "ownedWorkspaces"))
    for (const Json& item : *owned) {
      if (!item.is_object()) continue;
      OwnedWorkspace w;
      w.accountName = json::textOf(item, "accountName");
      // When no integer can be read, the value is taken as a number and its fraction is cut, so
      // 2.9 would become 2.
      w.companyCount = json::integer(item, "companyCount").value_or(qint64(json::number(item, "companyCount").value_or(0)));
      if (const Json* others = json::array(item, "otherMembers"))
        for (const Json& name : *others) w.otherMembers << json::textForm(name);
      p.ownedWorkspaces << w;
    }
  if (const Json* names = json::array(data, "memberOf"))
    for (const Json& name : *names) p.memberOf << json::textForm(name);
  return p;
}

void AccountDeletionService::setPurgeCompany(std::function<QCoro::Task<void>(QString)> purge) { g_purge = std::move(purge); }

AccountDeletionService::AccountDeletionService(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

QCoro::Task<AccountDeletionPreview> AccountDeletionService::preview() {
  auto call = route_->call(QStringLiteral("previewMyAccountDeletion"), Json::object());
  const Json data = co_await std::move(call);
  co_return AccountDeletionPreview::fromJson(data);
}

QCoro::Task<std::optional<QString>> AccountDeletionService::federatedProvider() {
  auto has = SecureStorage::hasFederatedSession();
  if (!co_await std::move(has)) co_return std::nullopt;
  auto read = SecureStorage::getFederatedProvider();
  const auto provider = co_await std::move(read);
  // A browser session with no provider stored gives an empty string, not none. The difference
  // matters to reauthenticate(), which takes none to mean a password user.
  co_return provider.value_or(QString()).toLower();
}

// The e-mail comes from the store, not from the caller, so the proof is tied to the account on
// this device. The password is used just for a password user; a browser user goes through the
// provider's page.
QCoro::Task<QString> AccountDeletionService::reauthenticate(QString password) {
  auto readEmail = SecureStorage::getUserEmail();
  const auto stored = co_await std::move(readEmail);
  const QString email = stored.value_or(QString()).trimmed().toLower();
  if (email.isEmpty()) throw AccountDeletionException(kSignInAgain);
  auto readProvider = federatedProvider();
  const auto provider = co_await std::move(readProvider);
  if (!provider) {
    // The password is checked by a complete sign-in, which also replaces the current password
    // session.
    auto login = AuthService::login(email, password);
    const QVariantMap result = co_await std::move(login);
    if (!result.value(QStringLiteral("success")).toBool()) {
      const QString message = result.value(QStringLiteral("message")).toString();
      throw AccountDeletionException(message.isEmpty() ? QStringLiteral("That password did not work.") : message);
    }
    // The forced refresh asks for a newly issued token. getAccessToken() reports its failures as
    // none, so they end here as the "not confirmed" message.
    auto fresh = AuthService::getAccessToken(true);
    const auto token = co_await std::move(fresh);
    if (!token || token->isEmpty()) throw AccountDeletionException(kNotConfirmed);
    co_return *token;
  }
  // Anything but "apple", including an empty provider, goes to Google. The scope passed along
  // contains aws.cognito.signin.user.admin, which Cognito requires in an access token used for
  // DeleteUser.
  const bool apple = *provider == QLatin1String("apple");
  auto browser = HostedUiAuth::signIn(apple ? QStringLiteral("SignInWithApple") : QStringLiteral("Google"),
                                      apple ? QStringLiteral("Apple") : QStringLiteral("Google"), kReauthScope);
  const QVariantMap result = co_await std::move(browser);
  if (result.value(QStringLiteral("success")).toBool()) {
    const QString got = result.value(QStringLiteral("user")).toMap().value(QStringLiteral("email")).toString().trimmed().toLower();
    // The browser may come back with another account. Both addresses are trimmed and lower-cased,
    // so a difference in case is no mismatch. Signing out first keeps the app from going on as the
    // other user, and the true flag sends the screen to sign-in.
    if (got != email) {
      auto out = AuthService::logout();
      co_await std::move(out);
      throw AccountDeletionException(QStringLiteral("You signed in as ") + got + QStringLiteral(", not ") + email +
                                         QStringLiteral(". Nothing was deleted. Sign in as ") + email +
                                         QStringLiteral(" and try again."),
                                     true);
    }
    const QString session = result.value(QStringLiteral("access_token")).toString();
    // Two tokens come back: this one is saved as the session token, while the pool token below is
    // returned for removing the login.
    if (!session.isEmpty()) {
      auto save = SecureStorage::saveToken(session);
      co_await std::move(save);
    }
    const QString poolToken = result.value(QStringLiteral("cognito_access_token")).toString();
    if (poolToken.isEmpty()) throw AccountDeletionException(kNotConfirmed);
    co_return poolToken;
  }
  // Checked before the message is read, so a closed browser page ends quietly and not as a failed
  // sign-in.
  if (result.value(QStringLiteral("cancelled")).toBool()) throw AccountDeletionException::cancellation();
  const QString message = result.value(QStringLiteral("message")).toString();
  throw AccountDeletionException(message.isEmpty() ? QStringLiteral("Could not confirm your sign-in.") : message);
}

QCoro::Task<void> AccountDeletionService::deleteServerData() {
  auto call = route_->call(QStringLiteral("deleteMyAccount"), Json::object());
  co_await std::move(call);
}

QCoro::Task<void> AccountDeletionService::deleteLogin(QString accessToken) {
  CognitoUserPool& pool = AuthService::pool();
  std::optional<QString> refusal;
  try {
    auto remove = pool.deleteUser(accessToken);
    co_await std::move(remove);
    co_return;
  } catch (const CognitoClientError& e) {
    // A transport failure reaches the caller as it was.
    if (const std::exception_ptr transport = pool.lastTransportError()) std::rethrow_exception(transport);
    // Makes a repeat succeed when an earlier removal went through but its answer was lost. The
    // name is looked for in the message too, as the code may be a different one.
    if (e.code() == QLatin1String("UserNotFoundException") || e.message().contains(QLatin1String("UserNotFoundException")))
      co_return;
    refusal = e.code() + QStringLiteral(": ") + e.message();
  }
  vlog::print(QStringLiteral("[DELETE-ACCOUNT] Cognito DeleteUser ") + *refusal);
  throw AccountDeletionException(kLoginNotRemoved);
}

QCoro::Task<void> AccountDeletionService::wipeDevice() {
  std::exception_ptr failed;
  // A failure in this block, a purge that was not installed included, is logged and does not keep
  // the sign-out and the clearing below from running.
  try {
    auto read = DatabaseHelper::instance().getAllCompanies();
    const QList<Json> companies = co_await std::move(read);
    if (!g_purge) throw VelmoraError(QStringLiteral("no company purge is installed"));
    for (const Json& row : companies) {
      auto purge = g_purge(json::textOf(row, "company_guid"));
      co_await std::move(purge);
    }
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(QStringLiteral("[DELETE-ACCOUNT] local companies not wiped: ") + errorOf(failed));

  // Emptied before each step, or an earlier failure would be logged again under the next step's
  // name.
  failed = nullptr;
  try {
    auto out = AuthService::logout();
    co_await std::move(out);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(QStringLiteral("[DELETE-ACCOUNT] logout: ") + errorOf(failed));

  // Unlike a sign-out, the device forgets who the user was.
  auto clearAll = SecureStorage::clearAll();
  co_await std::move(clearAll);
  auto clearLast = SecureStorage::clearLastUserProfile();
  co_await std::move(clearLast);
  auto clearRemembered = SecureStorage::clearRememberedProfile();
  co_await std::move(clearRemembered);

  failed = nullptr;
  try {
    auto forget = UserProfileService::forgetSignupDetails();
    co_await std::move(forget);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(QStringLiteral("[DELETE-ACCOUNT] held sign-up details not cleared: ") + errorOf(failed));

  auto reasons = JoinReasonsService::forget();
  co_await std::move(reasons);
}
