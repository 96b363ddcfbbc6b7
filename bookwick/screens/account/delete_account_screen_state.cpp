/*
 * Loads the deletion preview and sign-in provider, then runs the deletion as one coroutine over
 * DeleteAccountServices. A read passes through load(), fetch() and acceptReply(), which moves the
 * results into the fields the page shows. deleteFlow() then proves identity, deletes the server
 * data, removes the login and wipes the device. serverDeleted_ and accessToken_ carry progress
 * between attempts, so a retry resumes at the login. Coroutines here can outlive the page, so
 * after an await they check it before touching its state.
 */
#include "screens/account/delete_account_screen_state.h"

#include "kits/base/navigator.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "services/api/user_messages.h"
#include "kits/base/message_helper.h"

#include <QPointer>

namespace {

const QString kDeleteAccountPrefix = QStringLiteral("[DELETE-ACCOUNT] ");

void toLogin(QString notice, bool error, std::chrono::milliseconds shownFor) {
  Navigator::instance().replaceAll(ScreenIds::login);
  MessageHelper::show(nullptr, error ? MessageHelper::Kind::Error : MessageHelper::Kind::Success, notice, shownFor);
}

}  // namespace

// Made on first use and then kept, so the calls of one deletion go through the same service
// object.
AccountDeletionService& DeleteAccountServices::service() {
  if (!service_) service_ = std::make_shared<AccountDeletionService>();
  return *service_;
}

QCoro::Task<AccountDeletionPreview> DeleteAccountServices::preview() { return service().preview(); }
QCoro::Task<std::optional<QString>> DeleteAccountServices::federatedProvider() { return service().federatedProvider(); }
QCoro::Task<QString> DeleteAccountServices::reauthenticate(QString password) {
  return service().reauthenticate(std::move(password));
}
QCoro::Task<void> DeleteAccountServices::deleteServerData() { return service().deleteServerData(); }
QCoro::Task<void> DeleteAccountServices::deleteLogin(QString accessToken) {
  return service().deleteLogin(std::move(accessToken));
}
QCoro::Task<void> DeleteAccountServices::wipeDevice() { return service().wipeDevice(); }
void DeleteAccountServices::endOnLogin(QString notice, bool error, std::chrono::milliseconds shownFor) {
  toLogin(std::move(notice), error, shownFor);
}

// The properties here notify through changed(), so the base's error and loading signals are passed
// on to it.
DeleteAccountScreenState::DeleteAccountScreenState(QObject* parent) : OneSignalScreenState(parent) {
  connect(this, &ScreenState::errorTextChanged, this, &DeleteAccountScreenState::changed);
  connect(this, &ScreenState::loadingChanged, this, &DeleteAccountScreenState::changed);
}

// Builds the lines in a fixed order: login, owned workspaces, memberships, closing warning. A
// workspace A with one company and members x and y gives "Workspace A, which you own, with 1
// company and all its cloud data. x, y will lose access."; a count of 0 or 2 takes "companies".
// The membership line is left out when there are none.
QStringList DeleteAccountScreenState::linesOf(const AccountDeletionPreview& preview) {
  QStringList lines;
  lines << QStringLiteral("Your login (") + preview.email +
               QStringLiteral("). To use Velmora again you would sign up as a new user.");
  for (const auto& w : preview.ownedWorkspaces) {
    const QString companies =
        w.companyCount == 1 ? QStringLiteral("1 company") : QString::number(w.companyCount) + QStringLiteral(" companies");
    QString line = QStringLiteral("Workspace ") + w.accountName + QStringLiteral(", which you own, with ") + companies +
                   QStringLiteral(" and all its cloud data.");
    if (!w.otherMembers.isEmpty())
      line += QLatin1Char(' ') + w.otherMembers.join(QStringLiteral(", ")) + QStringLiteral(" will lose access.");
    lines << line;
  }
  if (!preview.memberOf.isEmpty())
    lines << QStringLiteral("You leave ") + preview.memberOf.join(QStringLiteral(", ")) +
                 QStringLiteral(". Those workspaces and their data stay with their owners.");
  lines << QStringLiteral("It cannot be undone. Your books in Tally on your PC are not touched.");
  return lines;
}

// Empty for a password user, and once the server data is gone, because a retry skips
// reauthentication.
QString DeleteAccountScreenState::browserText() const {
  if (!provider_ || serverDeleted_) return QString();
  const QString name = *provider_ == QLatin1String("apple") ? QStringLiteral("Apple") : QStringLiteral("Google");
  return QStringLiteral("You will be asked to sign in with ") + name + QStringLiteral(" once more.");
}

QString DeleteAccountScreenState::understoodText() const {
  if (preview_ && !preview_->ownedWorkspaces.isEmpty())
    return QStringLiteral("I understand my account and the workspaces above will be deleted");
  return QStringLiteral("I understand my account will be deleted");
}

// Ignored while a deletion runs, as is setPassword(), so the inputs stay as they were when it was
// confirmed.
void DeleteAccountScreenState::setUnderstood(bool on) {
  if (understood_ == on || deleting_) return;
  understood_ = on;
  Q_EMIT changed();
}

void DeleteAccountScreenState::setPassword(const QString& text) {
  if (password_ == text || deleting_) return;
  password_ = text;
  Q_EMIT changed();
}

// The preview must be loaded even for a retry. A first attempt also needs the tick and either a
// provider or a typed password; a retry needs neither, since the password has been cleared by
// then.
bool DeleteAccountScreenState::canDelete() const {
  if (deleting_ || !preview_) return false;
  if (serverDeleted_) return true;
  return understood_ && (provider_.has_value() || !password_.isEmpty());
}

QString DeleteAccountScreenState::buttonLabel() const {
  return serverDeleted_ ? QStringLiteral("Try again") : QStringLiteral("Delete my account");
}

void DeleteAccountScreenState::setDeleting(bool on) {
  if (deleting_ == on) return;
  deleting_ = on;
  Q_EMIT changed();
}

void DeleteAccountScreenState::start() {
  setShown(true);
  launchAndLog(load(), kDeleteAccountPrefix);
}

void DeleteAccountScreenState::reload() { launchAndLog(load(), kDeleteAccountPrefix); }

void DeleteAccountScreenState::confirm() { launchAndLog(deleteFlow(), kDeleteAccountPrefix); }

// Dropping the preview first makes loaded() and canDelete() false until a new one is accepted, so
// nobody confirms against an old list.
QCoro::Task<void> DeleteAccountScreenState::load() {
  preview_.reset();
  // The qualified name matters: this class's own reload() hides the base's and would launch load()
  // again.
  co_await ScreenState::reload();
}

QCoro::Task<Json> DeleteAccountScreenState::fetch() {
  QPointer<DeleteAccountScreenState> self(this);
  // Read before the first await: the page may be gone, its state with it, when one returns.
  const DeleteAccountServicesPtr services = services_;
  auto readProvider = services->federatedProvider();
  std::optional<QString> provider = co_await std::move(readProvider);
  auto readPreview = services->preview();
  std::optional<AccountDeletionPreview> preview = co_await std::move(readPreview);
  // The results wait in the read fields until acceptReply(); the Json returned below is empty
  // because nothing travels in it.
  if (self) {
    self->readProvider_ = std::move(provider);
    self->readPreview_ = std::move(preview);
  }
  co_return Json();
}

// Publishes both results together and empties the read fields, so a later read cannot pick up
// leftovers.
bool DeleteAccountScreenState::acceptReply(const Json&) {
  provider_ = std::exchange(readProvider_, std::nullopt);
  preview_ = std::exchange(readPreview_, std::nullopt);
  return true;
}

// Words a failed load; a failed deletion goes to deletionError_ instead.
QString DeleteAccountScreenState::failureText(const std::exception& e) {
  return UserMessages::friendly(&e, QStringLiteral("load your account details"));
}

// Runs the deletion once. Setting deleting_ before the first await makes canDelete() refuse a
// second confirm meanwhile. Errors are caught as they come and sorted after the steps: a cancelled
// sign-in just frees the form, a signed-out user ends on the sign-in screen, and anything else
// becomes deletionError_.
QCoro::Task<void> DeleteAccountScreenState::deleteFlow() {
  if (!canDelete()) co_return;
  QPointer<ScreenState> self(this);
  // self is held as the base type, so me gives access to this class's members. After an await it
  // may dangle: use it only behind a check of self or stillShown().
  auto* me = this;
  deletionError_.clear();
  setDeleting(true);
  // The steps go on if the page closes meanwhile: what they need is copied here.
  const DeleteAccountServicesPtr services = services_;
  // On a retry this is the token of the earlier attempt, as the block that fetches a new one is
  // skipped.
  QString token = accessToken_;
  std::exception_ptr failed;
  try {
    if (!serverDeleted_) {
      auto reauth = services->reauthenticate(password_);
      token = co_await std::move(reauth);
      if (self) me->accessToken_ = token;
      auto server = services->deleteServerData();
      co_await std::move(server);
      if (self) {
        // Recorded before the login is removed: if deleteLogin() or wipeDevice() then throws, the
        // next confirm starts at deleteLogin(). Nothing sets it back to false.
        me->serverDeleted_ = true;
        me->password_.clear();
        Q_EMIT me->changed();
      }
    }
    auto removeLogin = services->deleteLogin(token);
    co_await std::move(removeLogin);
    auto wipe = services->wipeDevice();
    co_await std::move(wipe);
  } catch (...) {
    failed = std::current_exception();
  }
  // deleting_ stays true on success, so the form remains locked while the sign-in screen replaces
  // it.
  if (!failed) {
    if (ScreenState::stillShown(self)) services->endOnLogin(kDeleted, false, kDeletedShownFor);
    co_return;
  }
  try {
    std::rethrow_exception(failed);
  } catch (const AccountDeletionException& e) {
    if (e.cancelled()) {
      if (ScreenState::stillShown(self)) me->setDeleting(false);
      co_return;
    }
    if (e.signedOut()) {
      if (ScreenState::stillShown(self)) services->endOnLogin(e.message(), true, MessageHelper::kShownFor);
      co_return;
    }
    if (!ScreenState::stillShown(self)) co_return;
    me->deletionError_ = e.message();
  } catch (...) {
    if (!ScreenState::stillShown(self)) co_return;
    me->deletionError_ = UserMessages::friendly(failed, QStringLiteral("delete your account"));
  }
  // One signal announces both the new error text and the unlocked form.
  me->deleting_ = false;
  Q_EMIT me->changed();
}
