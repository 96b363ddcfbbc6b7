/*
 * Decides whether a signed-in user still owes profile fields and, if so, pushes a screen that asks
 * for them and awaits its answer. A restored session first gathers its e-mail, name, phone and
 * sign-in method from secure storage, then joins the same check that a fresh sign-in runs. True
 * means carry on, and the early exits all give it, so false can come only from the pushed screen's
 * answer. Both paths hold the calling screen weakly, because it may be destroyed during an await.
 */
#include "kits/sign_in/profile_completion.h"

#include "app_state/demo_viewer.h"
#include "core/async.h"
#include "core/json.h"
#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "kits/base/screen_state.h"
#include "services/auth/join_reasons_service.h"
#include "utils/secure_storage.h"
#include "utils/validators.h"

#include <QPointer>
#include <nlohmann/json.hpp>

QVariantMap ProfileCompletionPage::properties() const {
  return {{QStringLiteral("email"), email},
          {QStringLiteral("method"), method},
          {QStringLiteral("missing"), missing},
          {QStringLiteral("initialName"), initialName},
          {QStringLiteral("initialPhone"), initialPhone},
          {QStringLiteral("initialCompany"), initialCompany}};
}

ProfileCompletionPage profileCompletionPage(const QString& email, const QString& method,
                                            const QSet<ProfileField>& missing, const std::optional<UserProfile>& profile,
                                            const std::optional<QString>& knownName,
                                            const std::optional<QString>& knownPhone) {
  ProfileCompletionPage page;
  page.email = email;
  page.method = method;
  // A QSet has no dependable order, so three fixed tests, rather than a loop over the set, give
  // the list its order.
  if (missing.contains(ProfileField::fullName)) page.missing << QStringLiteral("fullName");
  if (missing.contains(ProfileField::companyName)) page.missing << QStringLiteral("companyName");
  if (missing.contains(ProfileField::phone)) page.missing << QStringLiteral("phone");
  const QString profileName = profile ? profile->fullName : QString();
  const QString profilePhone = profile ? profile->phone : QString();
  // A validator result that tests false means the text passed. A valid profile name therefore wins
  // over the one the sign-in knew, and with neither the field starts empty. The phone follows the
  // same rule; the company has no second source.
  page.initialName = (!Validators::validateName(profileName) ? profileName : knownName.value_or(QString())).trimmed();
  page.initialPhone =
      (!Validators::validateMobile(profilePhone) ? profilePhone : knownPhone.value_or(QString())).trimmed();
  page.initialCompany = profile ? profile->companyName : QString();
  return page;
}

QCoro::Task<bool> completeProfileAfterSignIn(ScreenState* screen, QString email, std::optional<QString> knownName,
                                             QString method, std::optional<QString> knownPhone) {
  // The QPointer turns null if the screen is destroyed during an await. The separate flag keeps
  // "no screen was given" apart from "the screen has gone", which both look null later.
  QPointer<ScreenState> caller(screen);
  const bool checkCaller = screen != nullptr;
  DemoViewer::noteSignedIn(email);
  // The shared demo login is never asked anything.
  if (DemoViewer::isEmail(email)) co_return true;
  launchAndLog(JoinReasonsService::sendPendingAfterSignIn(), QStringLiteral("[PROFILE] "));

  auto reading = UserProfileService::fetch();
  const std::optional<UserProfileFetch> fetched = co_await std::move(reading);
  // A failed read never blocks the user: the check runs again at the next sign-in or start.
  if (!fetched) co_return true;
  const QSet<ProfileField> missing = missingProfileFields(fetched->profile, knownName, knownPhone);
  if (missing.isEmpty()) co_return true;
  if (checkCaller && !ScreenState::stillShown(caller)) co_return true;

  const ProfileCompletionPage page =
      profileCompletionPage(email, method, missing, fetched->profile, knownName, knownPhone);
  auto asking = Navigator::instance().push(ScreenIds::completeProfile, page.properties());
  const QVariant answer = co_await std::move(asking);
  // The type is tested first because toBool() also converts other types: a string "true" would
  // pass. An invalid QVariant counts as false.
  co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

namespace {
// The key is tested before the lookup because operator[] on a const Json requires it to exist.
// Absent and null both give nullopt, so a caller can try another key.
std::optional<QString> textOf(const Json& user, const char* key) {
  if (!user.is_object() || !user.contains(key) || user[key].is_null()) return std::nullopt;
  return json::textForm(user[key]);
}
}  // namespace

QCoro::Task<bool> completeProfileForSavedSession(ScreenState* screen) {
  QPointer<ScreenState> caller(screen);
  const bool checkCaller = screen != nullptr;
  const std::optional<QString> email = co_await SecureStorage::getUserEmail();
  if (!email || email->isEmpty()) co_return true;
  DemoViewer::noteSignedIn(*email);

  const std::optional<QString> stored = co_await SecureStorage::getUser();
  Json user = Json::object();
  if (stored && !stored->isEmpty()) {
    const QByteArray bytes = stored->toUtf8();
    // The last argument turns exceptions off: malformed text yields a discarded value, which is no
    // object, so `user` stays empty and the check goes on without a known name or phone.
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_object()) user = std::move(parsed);
  }
  QString method = QStringLiteral("password");
  auto federated = SecureStorage::hasFederatedSession();
  if (co_await std::move(federated)) {
    const std::optional<QString> provider = co_await SecureStorage::getFederatedProvider();
    method = provider && !provider->isEmpty() ? provider->toLower() : QStringLiteral("google");
  }
  // A destroyed screen must stop here: passed on as null, it would read as "no screen given" and
  // switch off the later check.
  if (checkCaller && !ScreenState::stillShown(caller)) co_return true;
  std::optional<QString> name = textOf(user, "name");
  if (!name) name = textOf(user, "full_name");
  auto job = completeProfileAfterSignIn(caller.data(), *email, name, method, textOf(user, "phone"));
  co_return co_await std::move(job);
}
