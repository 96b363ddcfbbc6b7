/*
 * Collects the missing profile fields, checks them, saves all three values and closes the page
 * with an answer. start() fills the state, submit() launches continueFlow(), and saving_ and
 * closed_ together keep a second save or a second close from happening. The outside calls go
 * through services_, which can be replaced by setServices().
 */
#include "screens/auth/complete_profile_screen_state.h"

#include "kits/base/navigator.h"
#include "services/auth/user_profile_service.h"
#include "utils/validators.h"

QCoro::Task<std::optional<QString>> CompleteProfileServices::save(QString fullName, QString phone,
                                                                   QString companyName) {
  return UserProfileService::save(std::move(fullName), std::move(phone), std::move(companyName));
}

void CompleteProfileServices::close(bool answer) { Navigator::instance().pop(answer); }

CompleteProfileScreenState::CompleteProfileScreenState(QObject* parent) : ScreenState(parent) {}

void CompleteProfileScreenState::start(const QString& email, const QString& method, const QStringList& missing,
                                       const QString& initialName, const QString& initialPhone,
                                       const QString& initialCompany) {
  email_ = email;
  method_ = method;
  missing_ = missing;
  name_ = initialName;
  phone_ = initialPhone;
  company_ = initialCompany;
  setShown(true);
  emit changed();
}

QString CompleteProfileScreenState::signedInAs() const {
  if (method_ == QLatin1String("google")) return QStringLiteral("Signed in with Google as ") + email_;
  if (method_ == QLatin1String("apple")) return QStringLiteral("Signed in with Apple as ") + email_;
  // Any other method, an empty one included, gets the wording without a provider.
  return QStringLiteral("Signed in as ") + email_;
}

void CompleteProfileScreenState::set(QString& field, const QString& value) {
  if (field == value) return;
  field = value;
  emit changed();
}

bool CompleteProfileScreenState::validate() {
  // A field that is not asked for gets an empty error, so a bad initial value in it cannot block
  // the save. All three checks run before the result is formed, so the errors appear together.
  nameError_ = askName() ? Validators::validateName(name_).value_or(QString()) : QString();
  companyError_ = askCompany() ? Validators::validateCompanyName(company_).value_or(QString()) : QString();
  phoneError_ = askPhone() ? Validators::validateMobile(phone_).value_or(QString()) : QString();
  emit changed();
  return nameError_.isEmpty() && companyError_.isEmpty() && phoneError_.isEmpty();
}

void CompleteProfileScreenState::close(bool answer) {
  // The page is popped at most once; a second pop could close the page beneath it.
  if (closed_) return;
  closed_ = true;
  services_->close(answer);
}

void CompleteProfileScreenState::submit() {
  if (saving_ || closed_) return;
  launchAndLog(continueFlow(), QStringLiteral("[PROFILE] "));
}

void CompleteProfileScreenState::cancel() {
  // Leaving during a save would answer false although the save may still succeed.
  if (saving_) return;
  close(false);
}

QCoro::Task<void> CompleteProfileScreenState::continueFlow() {
  if (saving_ || closed_ || !validate()) co_return;
  // The page can go away while the save runs, so self is tested after the wait before any member
  // is touched. The local services pointer keeps that object alive until then.
  QPointer<ScreenState> self(this);
  auto* me = this;
  saving_ = true;
  error_.clear();
  emit changed();
  // The fields not shown carry their initial values: the profile's valid values are saved again.
  const CompleteProfileServicesPtr services = services_;
  auto saving = services->save(name_, phone_, company_);
  const std::optional<QString> failure = co_await std::move(saving);
  if (!ScreenState::stillShown(self)) co_return;
  // On success saving_ stays true, so cancel() can no longer answer false. On failure it is reset
  // below, which lets the user try again with the values still filled in.
  if (!failure) {
    me->close(true);
    co_return;
  }
  me->saving_ = false;
  me->error_ = *failure;
  emit me->changed();
}
