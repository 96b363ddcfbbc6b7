#pragma once
// The onboarding screens on the navigator of the program's root window, the shell and sign-in as
// placeholders, over memory stores and a temporary home; a QML warning left at the end fails the test.
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/onboarding/onboarding_screens.h"
#include "screens/shell/shell_screen_ids.h"
#include "tests/support/main_window.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <memory>

class OnboardingPageTest : public ::testing::Test {
 protected:
  explicit OnboardingPageTest(QSize size) : size_(size) {}
  void SetUp() override {
    registerOnboardingScreens();
    ScreenRegistry::registerPlaceholder(ScreenIds::appShell, QStringLiteral("Home"));
    ScreenRegistry::registerPlaceholder(ScreenIds::login, QStringLiteral("Sign in"));
    ASSERT_NE(main_window::load(harness, size_), nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
    harness.reset();
  }
  // Events until `done` holds (then a settle), or false after `ms`.
  bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    if (!testing_support::pumpUntil(done, std::chrono::milliseconds(ms))) return false;
    harness->settle();
    return true;
  }
  // The screen `id` opened alone at `step`: its state, or null when it did not open.
  template <typename State>
  State* openAt(const QString& id, const QString& step) {
    Navigator::instance().replaceAll(id, {{QStringLiteral("step"), step}});
    if (!waitFor([&id] { return Navigator::instance().currentId() == id; })) return nullptr;
    return stateOnPage<State>();
  }
  template <typename State>
  State* stateOnPage() const {
    return qobject_cast<State*>(qvariant_cast<QObject*>(page()->property("screenState")));
  }
  QObject* page() const { return Navigator::instance().currentPage(); }

  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  MemorySecureStore secrets;
  ScopedPreferences scopedPrefs{prefs};
  ScopedSecureStore scopedSecrets{secrets};
  std::unique_ptr<QmlHarness> harness;

 private:
  QSize size_;
};
