#include "splash_screen_state.h"

#include "kits/base/app_info.h"
#include "screens/shell/first_screen_routing.h"
#include "kits/base/navigator.h"
#include "services/api/user_messages.h"
#include "core/log.h"

#include <qcoro/qcorotimer.h>

namespace {
QCoro::Task<bool> orFalse(const ShellServices::Call<bool>& check) {
  try {
    const bool value = co_await check();
    co_return value;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[SPLASH] session check: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}
}  // namespace

SplashScreenState::SplashScreenState(QObject* parent) : ScreenState(parent) {}

const ShellServices& SplashScreenState::services() {
  if (!services_) services_ = ShellServices::defaults();
  return *services_;
}

void SplashScreenState::start() {
  if (started_) return;
  started_ = true;
  setShown(true);
  launchAndLog(checkLoginStatus(), QStringLiteral("[SPLASH] "));
}

QCoro::Task<void> SplashScreenState::checkLoginStatus() {
  QPointer<SplashScreenState> self(this);
  co_await reload();
  if (!self || !self->facts_ || !self->isShown()) co_return;
  const ScreenRoute route = firstScreenRoute(*std::exchange(self->facts_, std::nullopt));
  Navigator::instance().replace(route.screenId, route.properties);
}

QCoro::Task<Json> SplashScreenState::fetch() {
  // `this` may be gone after any await: only `self` is touched once the first await has passed.
  QPointer<SplashScreenState> self(this);
  const quint64 token = currentRequest();
  const ShellServices services = this->services();  // a copy: the state may go during an await

  if (services.splashDelay.count() > 0) {
    QTimer timer;
    timer.setSingleShot(true);
    // A splash that goes away during the pause ends the wait at once and its check with it.
    connect(this, &QObject::destroyed, &timer, [&timer] { timer.start(0); });
    timer.start(services.splashDelay);
    co_await timer;
    if (!self) co_return Json();
  }

  SplashFacts facts;
  facts.isMobile = AppInfo::isPhone();
  // Both are always asked; a failing check counts as signed out.
  const bool tokenStored = co_await orFalse(services.sessionTokenStored);
  const bool sessionValid = co_await orFalse(services.authSessionValid);
  facts.signedIn = tokenStored && sessionValid;

  if (facts.signedIn && self && self->isCurrent(token)) {
    const bool mayGoOn = co_await services.completeProfile();
    if (!mayGoOn) {
      auto job = services.logout();
      co_await std::move(job);
      facts.signedIn = false;
    }
  }

  if (facts.signedIn) {
    try {
      const bool selected = co_await services.loadAccounts();
      facts.needsPicker = !selected;
    } catch (const std::exception& e) {
      facts.needsPicker = true;
      facts.errorText = UserMessages::friendly(&e, QStringLiteral("load accounts"));
    }
    if (!facts.needsPicker) {
      try {
        auto job = services.initializeAppState();
        co_await std::move(job);
      } catch (const std::exception& e) {
        facts.needsPicker = true;
        facts.errorText = UserMessages::friendly(&e, QStringLiteral("load companies"));
      }
    }
  }

  // The splash must always lead somewhere: an entry decision that fails opens no flow.
  try {
    facts.setupStep = co_await services.onboardingEntry();
    if (!facts.setupStep) facts.phoneStep = co_await services.mobileOnboardingEntry();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[SPLASH] set-up entry: ") + QString::fromUtf8(e.what()));
  }
  if (self && self->isCurrent(token)) self->facts_ = std::move(facts);
  co_return Json();
}
