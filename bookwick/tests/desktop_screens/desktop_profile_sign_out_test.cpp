// "Sign out" on the desktop shell's Profile tab in the root window, against the user pool and the
// workspaces on the cloud stand-in: "Cancel" signs nothing out; "Sign out" runs the real sign-out and wipe
// and lands on the sign-in page, and the device's own settings stay.
#include "screens/desktop/desktop_screens.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "standins/cloud/company_routes.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "tests/support/animations_done.h"
#include "services/app/onboarding_state.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"

namespace desktop_profile_sign_out_test {

using namespace Qt::StringLiterals;
using testing_support::run;

class ProfileSignOutTest : public SignInScreenFixture {
 protected:
  static inline const QString kEmail = u"owner@example.com"_s;

  void SetUp() override {
    SignInScreenFixture::SetUp();
    cloud_standin::registerCompanyRoutes(standin, book);
    registerDesktopScreens(std::make_shared<DesktopProfileServices>(*accounts));
    createUser(kEmail, u"Secret123"_s);
    ASSERT_TRUE(run(AuthService::login(kEmail, u"Secret123"_s)).value(u"success"_s).toBool());
    run(SecureStorage::saveUser(u"{\"user_id\": 9, \"email\": \"owner@example.com\", \"full_name\": \"Asha Rao\", "
                                u"\"is_verified\": true, \"created_at\": \"2025-01-05T10:00:00.000Z\"}"_s));
    run(OnboardingState::markComplete(kEmail));
    for (const auto& m : run(accounts->loadAccounts()))
      if (m.accountId == u"ws-1"_s) run(accounts->selectAccount(m));
    // What belongs to this PC rather than to the account.
    prefs.setValue(u"app_theme_mode"_s, u"dark"_s);
    prefs.setValue(u"device_id"_s, u"gen-aaaa"_s);
    prefs.setValue(AppConfig::kTallyUrlKey, u"http://localhost:9000"_s);
  }

  QString dialogTitle() const {
    QObject* title = findInWindow(u"wsConfirmTitle"_s);
    return title ? title->property("text").toString() : QString();
  }
};

TEST_F(ProfileSignOutTest, CancelSignsNothingOutAndSignOutLandsOnTheSignInPage) {
  ASSERT_TRUE(loadRoot(QSize(1440, 900)));
  openScreen(ScreenIds::appShell, {{u"isMobile"_s, false}});
  ASSERT_EQ(currentId(), ScreenIds::appShell);
  ASSERT_TRUE(click(u"desktopTab_Profile"_s));
  ASSERT_TRUE(waitFor([&] { return textOf(u"profileDisplayName"_s) == u"Asha Rao"_s; }));

  const std::optional<QString> token = run(SecureStorage::getToken());
  ASSERT_TRUE(token.has_value());
  ASSERT_TRUE(click(u"profileSignOut"_s));
  ASSERT_TRUE(waitFor([&] { return dialogTitle() == u"Sign out?"_s; }))
      << whatWasShown(u"desktop_profile_sign_out_no_dialog"_s, u"profileSignOut"_s);
  EXPECT_EQ(findInWindow(u"wsConfirmMessage"_s)->property("text").toString(),
            u"You will need to sign in again to reach these books on this PC."_s);
  animations_done::settle(*harness);  // the fades run to their end, as the wall-clock wait let them
  harness->savePng(u"desktop_profile_sign_out_dialog"_s);
  ASSERT_TRUE(clickInWindow(u"wsCancelButton"_s));
  ASSERT_TRUE(waitFor([&] { return dialogTitle().isEmpty(); }));
  harness->settle(200);
  EXPECT_EQ(currentId(), ScreenIds::appShell);
  EXPECT_EQ(run(SecureStorage::getToken()), token);
  EXPECT_TRUE(run(SecureStorage::getUser()).has_value());
  EXPECT_TRUE(accounts->selectedAccount().has_value());

  ASSERT_TRUE(click(u"profileSignOut"_s));
  ASSERT_TRUE(waitFor([&] { return dialogTitle() == u"Sign out?"_s; }))
      << whatWasShown(u"desktop_profile_sign_out_no_dialog"_s, u"profileSignOut"_s);
  ASSERT_TRUE(clickInWindow(u"wsConfirmButton"_s));
  // The desktop's own sign-in: the set-up wizard's sign-in step.
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::onboardingFlow; }, 15000)) << currentId().toStdString();
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_EQ(run(SecureStorage::getToken()), std::nullopt);
  EXPECT_EQ(run(SecureStorage::getUser()), std::nullopt);
  EXPECT_EQ(run(SecureStorage::getSelectedAccountId()), std::nullopt);
  // The sign-out wipe keeps what belongs to this PC.
  EXPECT_EQ(prefs.value(u"app_theme_mode"_s).value_or(QVariant()).toString(), u"dark"_s);
  EXPECT_EQ(prefs.value(u"device_id"_s).value_or(QVariant()).toString(), u"gen-aaaa"_s);
  EXPECT_EQ(prefs.value(AppConfig::kTallyUrlKey).value_or(QVariant()).toString(), u"http://localhost:9000"_s);
}

}  // namespace desktop_profile_sign_out_test
