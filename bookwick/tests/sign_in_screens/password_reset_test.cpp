// Forgot and reset password against the user-pool stand-in, by objectNames: the code request, the reset
// form's checks, a refused code, and the end on a fresh login screen where the new password signs in.
#include "screens/auth/forgot_password_screen_state.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/auth/login_screen_state.h"
#include "screens/auth/reset_password_screen_state.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "utils/secure_storage.h"

namespace reset_tests {

using testing_support::run;

const QString kEmail = QStringLiteral("asha@example.com");
const QString kOld = QStringLiteral("Secret123");
const QString kNew = QStringLiteral("Fresh-pass9");

class PasswordResetTest : public SignInScreenFixture {
 protected:
  // Clears what was typed in the named field.
  void clearField(const QString& name) {
    auto* input = qobject_cast<QQuickItem*>(findOnPage(name));
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    QMetaObject::invokeMethod(input, "selectAll");
    pressKey(harness->window(), Qt::Key_Backspace);
  }
};

TEST_F(PasswordResetTest, FromForgotToAFreshLoginScreenWhereTheNewPasswordSignsIn) {
  createUser(kEmail, kOld);
  run(SecureStorage::saveRememberedProfile(kEmail, QStringLiteral("Asha Rao"), QStringLiteral("cognito")));
  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::login);
  ASSERT_TRUE(click(QStringLiteral("forgotPassword")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::forgotPassword; }));
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("emailField")), QString());
  ASSERT_TRUE(click(QStringLiteral("sendCodeButton")));
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("authFieldError")), QStringLiteral("Email is required"));
  ASSERT_TRUE(type(QStringLiteral("emailField"), QStringLiteral("Asha@Example.com")));
  ASSERT_TRUE(click(QStringLiteral("sendCodeButton")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::resetPassword; }));
  EXPECT_EQ(successesShown(), QStringList{QStringLiteral("Reset code sent to asha@example.com")});
  // The reset screen took the forgot screen's place.
  EXPECT_EQ(Navigator::instance().depth(), 2);
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("authHeaderSubtitle")),
            QStringLiteral("Enter the 6-digit code we emailed to asha@example.com."));
  const QString code = *pool.lastCode(kEmail);

  // Three digits are refused here; the passwords are checked at the same time.
  ASSERT_TRUE(type(QStringLiteral("authCodeInput"), code.left(3)));
  ASSERT_TRUE(type(QStringLiteral("newPasswordField"), kNew));
  ASSERT_TRUE(type(QStringLiteral("confirmField"), kNew.left(kNew.size() - 1) + QLatin1Char('8')));
  MessageHelper::instance().clear();
  ASSERT_TRUE(click(QStringLiteral("savePasswordButton")));
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("authCodeError")), QStringLiteral("Code looks too short — should be 6 digits"));
  auto* reset = stateOf<ResetPasswordScreenState>();
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->newPasswordError(), QString());
  EXPECT_EQ(reset->confirmError(), QStringLiteral("Passwords do not match"));
  EXPECT_TRUE(MessageHelper::instance().queue().isEmpty());

  // Four digits pass the form and reach the stand-in, which refuses them.
  clearField(QStringLiteral("confirmField"));
  ASSERT_TRUE(type(QStringLiteral("confirmField"), kNew));
  ASSERT_TRUE(type(QStringLiteral("authCodeInput"), QStringLiteral("0")));
  ASSERT_TRUE(click(QStringLiteral("savePasswordButton")));
  ASSERT_TRUE(waitFor([&] { return !errorsShown().isEmpty(); }));
  EXPECT_EQ(errorsShown(), QStringList{QStringLiteral("Invalid verification code. Please try again.")});
  EXPECT_EQ(textOf(QStringLiteral("authCodeError")), QString());
  EXPECT_EQ(currentId(), ScreenIds::resetPassword);
  EXPECT_EQ(reset->code()->text(), code.left(3) + QStringLiteral("0"));  // left as typed

  // The right code: a fresh login screen alone, without an e-mail (the remembered card still shows).
  MessageHelper::instance().clear();
  // Save took the keyboard away: the user taps the code again before mending it.
  qobject_cast<QQuickItem*>(findOnPage(QStringLiteral("authCodeInput")))->forceActiveFocus();
  for (int i = 0; i < 4; ++i) pressKey(harness->window(), Qt::Key_Backspace);
  ASSERT_TRUE(type(QStringLiteral("authCodeInput"), code));
  harness->settle();
  EXPECT_EQ(currentId(), ScreenIds::resetPassword);  // the sixth digit saves nothing
  ASSERT_TRUE(click(QStringLiteral("savePasswordButton")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login; }));
  EXPECT_EQ(successesShown(), QStringList{QStringLiteral("Password reset successful!")});
  EXPECT_EQ(Navigator::instance().depth(), 1);
  EXPECT_TRUE(Navigator::instance().currentProperties().value(QStringLiteral("email")).toString().isEmpty());
  harness->settle();
  EXPECT_NE(findOnPage(QStringLiteral("rememberedCard")), nullptr);

  ASSERT_TRUE(type(QStringLiteral("passwordField"), kNew));
  ASSERT_TRUE(click(QStringLiteral("loginButton")));
  ASSERT_TRUE(waitFor([&] { return run(AuthService::isLoggedIn()); }));
  run(AuthService::logout());
  EXPECT_FALSE(run(AuthService::login(kEmail, kOld)).value(QStringLiteral("success")).toBool());
}

TEST_F(PasswordResetTest, BackFromResetReturnsToLoginAndTheResendLinkNeedsAnAddress) {
  createUser(kEmail, kOld);
  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::login);
  Navigator::instance().open(ScreenIds::forgotPassword, {{QStringLiteral("email"), QStringLiteral(" ASHA@example.com ")}});
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::forgotPassword; }));
  harness->settle();
  EXPECT_EQ(textOf(QStringLiteral("emailField")), kEmail);
  ASSERT_TRUE(click(QStringLiteral("sendCodeButton")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::resetPassword; }));
  harness->settle();
  const QString first = *pool.lastCode(kEmail);

  // "Resend code" sends a new one and shows "Sending…" meanwhile; a second tap then does nothing.
  auto* reset = stateOf<ResetPasswordScreenState>();
  ASSERT_NE(reset, nullptr);
  MessageHelper::instance().clear();
  ASSERT_TRUE(click(QStringLiteral("resendCode")));
  EXPECT_EQ(textOf(QStringLiteral("resendCode")), QStringLiteral("Sending…"));
  reset->resend();
  ASSERT_TRUE(waitFor([&] { return !reset->sending(); }));
  EXPECT_EQ(successesShown(), QStringList{QStringLiteral("New code sent to asha@example.com")});
  EXPECT_NE(*pool.lastCode(kEmail), first);

  ASSERT_TRUE(click(QStringLiteral("mobTopBarBack")));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login; }));
  EXPECT_EQ(Navigator::instance().depth(), 1);

  // Without an address there is no resend link, and a save is refused by the service for want of a request.
  AuthService::reset();
  run(AuthService::init());
  openScreen(ScreenIds::resetPassword);
  EXPECT_EQ(findOnPage(QStringLiteral("resendCode")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("authHeaderSubtitle")), QStringLiteral("Enter the 6-digit code we emailed you."));
  ASSERT_TRUE(type(QStringLiteral("authCodeInput"), QStringLiteral("1234")));
  ASSERT_TRUE(type(QStringLiteral("newPasswordField"), kNew));
  ASSERT_TRUE(type(QStringLiteral("confirmField"), kNew));
  MessageHelper::instance().clear();
  ASSERT_TRUE(click(QStringLiteral("savePasswordButton")));
  ASSERT_TRUE(waitFor([&] { return !errorsShown().isEmpty(); }));
  EXPECT_EQ(errorsShown(), QStringList{QStringLiteral("Session expired. Please restart.")});
}

}  // namespace reset_tests
