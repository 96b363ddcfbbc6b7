/*
 * Wires the questions of the splash and the shell to the sign-in, workspace, set-up and
 * sample-book services. Callers go through instance(), which gives the installed object or a
 * default set built on first use. The set-up entry is found in two steps: stored facts are
 * gathered asynchronously, then a pure function decides on them.
 */
#include "shell_services.h"

#include "services/workspaces/account_service.h"
#include "services/auth/auth_service.h"
#include "app_state/demo_mode.h"
#include "services/app/onboarding_state.h"
#include "utils/secure_storage.h"

QCoro::Task<void> initializeAppStateForSelectedAccount();

namespace {
ShellServices* installed = nullptr;

// The hook lives outside the ShellServices objects, so installing it later also reaches a default
// set that was built earlier.
ShellServices::Call<bool>& savedSessionProfileCheck() {
  static ShellServices::Call<bool> check;
  return check;
}

// A session that cannot be read (no secure store, a failed read) counts as no session.
QCoro::Task<bool> tokenStored() {
  try {
    const bool stored = co_await SecureStorage::isLoggedIn();
    co_return stored;
  } catch (const std::exception&) {
    co_return false;
  }
}

QCoro::Task<std::optional<QString>> defaultOnboardingEntry() {
  OnboardingEntryFacts facts;
  facts.sessionTokenStored = co_await tokenStored();
  if (facts.sessionTokenStored) {
    facts.completeForStoredUser = co_await OnboardingState::isComplete();
    facts.workspaceSelected = AccountService::instance().selectedAccount().has_value();
  } else {
    const auto profile = co_await SecureStorage::getRememberedProfile();
    const QString email = profile ? profile->value(QStringLiteral("email")).toString() : QString();
    // With no session the e-mail has to be passed in. An empty one is not asked about, and the
    // fact stays false.
    if (!email.isEmpty()) facts.rememberedProfileComplete = co_await OnboardingState::isComplete(email);
  }
  co_return resolveOnboardingEntry(facts);
}
}  // namespace

// None means there is no step to open. A stored token with set-up incomplete and a workspace
// selected gives "workspace"; no token but a complete remembered profile gives none.
std::optional<QString> resolveOnboardingEntry(const OnboardingEntryFacts& facts) {
  if (facts.sessionTokenStored) {
    if (facts.completeForStoredUser) return std::nullopt;
    return facts.workspaceSelected ? QStringLiteral("workspace") : QStringLiteral("signIn");
  }
  if (facts.rememberedProfileComplete) return std::nullopt;
  return QStringLiteral("signIn");
}

ShellServices ShellServices::defaults() {
  ShellServices s;
  s.sessionTokenStored = [] { return tokenStored(); };
  s.authSessionValid = [] { return AuthService::isLoggedIn(); };
  s.completeProfile = []() -> QCoro::Task<bool> {
    // The copy stays in this coroutine's frame during the wait, so replacing the hook meanwhile
    // cannot destroy the callable its task may still use.
    const ShellServices::Call<bool> check = savedSessionProfileCheck();
    if (!check) co_return true;
    auto job = check();
    co_return co_await std::move(job);
  };
  s.logout = [] { return AuthService::logout(); };
  s.loadAccounts = []() -> QCoro::Task<bool> {
    auto job = AccountService::instance().loadAccounts();
    co_await std::move(job);
    // The selection is read after the load has finished; an exception from the load passes through
    // to the caller.
    co_return AccountService::instance().selectedAccount().has_value();
  };
  s.initializeAppState = [] { return initializeAppStateForSelectedAccount(); };
  s.onboardingEntry = [] { return defaultOnboardingEntry(); };
  s.mobileOnboardingEntry = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  s.onboardingComplete = [] { return OnboardingState::isComplete(); };
  s.openIfNoBooks = [] { return DemoMode::openIfNoBooks(); };
  s.canViewBooks = [] { return AccountService::instance().canViewBooks(); };
  s.activeSample = [] { return DemoMode::active(); };
  return s;
}

ShellServices& ShellServices::instance() {
  static ShellServices fallback = defaults();
  return installed ? *installed : fallback;
}

void ShellServices::setInstance(ShellServices* services) { installed = services; }

void ShellServices::setSavedSessionProfileCheck(Call<bool> check) { savedSessionProfileCheck() = std::move(check); }
