#pragma once
// What a whole-shell test runs over: a temporary home with its own app database as the process's, memory
// preference and secure stores in use, and scripted shell services.
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/app/shell_services.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <memory>
#include <optional>

// A scripted call giving a fixed value.
template <typename T>
ShellServices::Call<T> gives(T value) {
  return [value]() -> QCoro::Task<T> { co_return value; };
}

// A start that asks nothing and opens the books at once: no stored session, the profile complete, the
// accounts loaded, no onboarding, books to view and no splash wait.
inline void scriptPlainStart(ShellServices& s) {
  s.sessionTokenStored = gives(false);
  s.authSessionValid = gives(false);
  s.completeProfile = gives(true);
  s.logout = []() -> QCoro::Task<void> { co_return; };
  s.loadAccounts = gives(true);
  s.initializeAppState = []() -> QCoro::Task<void> { co_return; };
  s.onboardingEntry = gives(std::optional<QString>());
  s.mobileOnboardingEntry = gives(std::optional<QString>());
  s.onboardingComplete = gives(true);
  s.openIfNoBooks = gives(false);
  s.canViewBooks = [] { return true; };
  s.splashDelay = std::chrono::milliseconds(0);
}

struct ShellStores {
  void openStores() {
    home = std::make_unique<testing_support::TempHome>();
    scopedPrefs = std::make_unique<ScopedPreferences>(prefs);
    scopedSecrets = std::make_unique<ScopedSecureStore>(secrets);
    db = std::make_unique<DatabaseHelper>(DatabaseHelper::Options{home->path(), QString()});
    DatabaseHelper::setInstance(db.get());
  }
  void closeStores() {
    testing_support::run(db->close());
    DatabaseHelper::setInstance(nullptr);
    db.reset();
    scopedSecrets.reset();
    scopedPrefs.reset();
    home.reset();
  }

  std::unique_ptr<testing_support::TempHome> home;
  MemoryPreferencesStore prefs;
  MemorySecureStore secrets;
  std::unique_ptr<ScopedPreferences> scopedPrefs;
  std::unique_ptr<ScopedSecureStore> scopedSecrets;
  std::unique_ptr<DatabaseHelper> db;
  // The scripted services the shell's pages are given as they open; a test may change them between pages.
  std::shared_ptr<ShellServices> script = std::make_shared<ShellServices>();
};
