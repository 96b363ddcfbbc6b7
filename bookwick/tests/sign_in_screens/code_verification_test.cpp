// The code screen against the user-pool stand-in: wrong codes counting down to the tips dialog, resends
// that keep or restart the count, and where a right code leads.
#include "platform/preferences_store.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/auth/otp_verification_screen_state.h"
#include "services/app/onboarding_state.h"
#include "tests/sign_in_screens/sign_in_screen_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace code_tests {

using testing_support::run;

const QString kEmail = QStringLiteral("new@example.com");
const QString kPassword = QStringLiteral("Secret123");
const QString kRefused = QStringLiteral("Invalid verification code. Please try again.");

// The stand-in's codes are six digits from 100000: this one never matches.
const QString kWrong = QStringLiteral("000000");

class CodeVerificationTest : public SignInScreenFixture {
 protected:
  void SetUp() override {
    SignInScreenFixture::SetUp();
    ASSERT_TRUE(run(AuthService::signup(kEmail, QStringLiteral("New User"), kPassword, QStringLiteral("9876543210")))
                    .value(QStringLiteral("success"))
                    .toBool());
  }
  std::unique_ptr<OtpVerificationScreenState> startedState(bool returnToLogin = true) {
    auto state = std::make_unique<OtpVerificationScreenState>();
    state->setServices(std::make_shared<SignInServices>(*accounts));
    state->setDialogs(&dialogs);
    state->setClose([this](QVariant result) { closedWith << result; });
    state->start(kEmail, returnToLogin);
    return state;
  }
  // Types a code as the user does; six digits start the check by themselves.
  void enter(OtpVerificationScreenState& state, const QString& code) {
    MessageHelper::instance().clear();
    state.code()->edit(code);
    ASSERT_TRUE(waitFor([&] { return !state.verifying() && !MessageHelper::instance().queue().isEmpty() ||
                                     dialogs.opened.size() > hintsSeen; }));
    hintsSeen = dialogs.opened.size();
  }
  ScriptedDialogs dialogs;
  qsizetype hintsSeen = 0;
  QVariantList closedWith;
};

TEST_F(CodeVerificationTest, ThreeWrongCodesCountDownThenOfferTheTipsWhoseResendRestartsTheCount) {
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(QStringLiteral("resend")); };
  auto state = startedState();
  enter(*state, kWrong);
  EXPECT_EQ(errorsShown(), QStringList{kRefused + QStringLiteral(" (2 attempts before hint)")});
  EXPECT_EQ(state->code()->text(), QString());  // cleared for the next try
  enter(*state, kWrong);
  EXPECT_EQ(errorsShown(), QStringList{kRefused + QStringLiteral(" (1 attempt before hint)")});
  EXPECT_TRUE(dialogs.opened.isEmpty());
  enter(*state, kWrong);
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_TRUE(errorsShown().isEmpty());
  const QVariantMap hint = dialogs.opened.first().properties;
  EXPECT_EQ(hint.value(QStringLiteral("title")).toString(), QStringLiteral("Trouble verifying?"));
  EXPECT_TRUE(hint.value(QStringLiteral("message")).toString().startsWith(QStringLiteral("A few things to check:\n\n• ")));
  // "Resend code" in the dialog sent a fresh code and started the count again.
  ASSERT_TRUE(waitFor([&] { return !state->sending(); }));
  EXPECT_EQ(state->failedAttempts(), 0);
  EXPECT_EQ(successesShown(), QStringList{QStringLiteral("New OTP sent to your email!")});
  enter(*state, kWrong);
  EXPECT_EQ(errorsShown(), QStringList{kRefused + QStringLiteral(" (2 attempts before hint)")});
  enter(*state, kWrong);
  EXPECT_EQ(errorsShown(), QStringList{kRefused + QStringLiteral(" (1 attempt before hint)")});

  // A resend from the link at a count of 2 keeps it: the next wrong code opens the tips.
  state->resend();
  EXPECT_EQ(state->resendLabel(), QStringLiteral("Sending…"));
  state->resend();  // while one runs: nothing
  ASSERT_TRUE(waitFor([&] { return !state->sending(); }));
  EXPECT_EQ(state->resendLabel(), QStringLiteral("Resend code"));
  EXPECT_EQ(state->failedAttempts(), 2);
  enter(*state, kWrong);
  EXPECT_EQ(dialogs.opened.size(), 2);

  // The fresh code still works after all that.
  ASSERT_TRUE(waitFor([&] { return !state->sending(); }));
  enter(*state, *pool.lastCode(kEmail));
  EXPECT_EQ(successesShown(), QStringList{QStringLiteral("Email verified! Please log in.")});
}

TEST_F(CodeVerificationTest, FiveDigitsAreRefusedHereAndASixthVerifiesWithoutTheButton) {
  ASSERT_NE(loadRoot(), nullptr);
  PreferencesStore::instance().setValue(OnboardingState::kDeviceKey, true);
  openScreen(ScreenIds::login);
  Navigator::instance().open(ScreenIds::otpVerification, {{QStringLiteral("email"), kEmail}, {QStringLiteral("returnToLogin"), true}});
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::otpVerification; }));
  harness->settle();
  EXPECT_NE(findOnPage(QStringLiteral("mobTopBarBack")), nullptr);
  const QString code = *pool.lastCode(kEmail);
  ASSERT_TRUE(type(QStringLiteral("authCodeInput"), code.left(5)));
  ASSERT_TRUE(click(QStringLiteral("verifyButton")));
  EXPECT_EQ(errorsShown(), QStringList{QStringLiteral("Please enter a valid 6-digit OTP")});
  EXPECT_TRUE(pool.hasUser(kEmail));
  ASSERT_TRUE(type(QStringLiteral("authCodeInput"), code.right(1)));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login && Navigator::instance().depth() == 1; }));
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("email")).toString(), kEmail);
  EXPECT_EQ(Navigator::instance().currentProperties().value(QStringLiteral("afterVerification")), QVariant(true));
  // A new account runs set-up: the device-wide mark is off.
  EXPECT_EQ(PreferencesStore::instance().value(OnboardingState::kDeviceKey), QVariant(false));
  EXPECT_TRUE(run(AuthService::login(kEmail, kPassword)).value(QStringLiteral("success")).toBool());
}

TEST_F(CodeVerificationTest, OpenedFromTheProfileARightCodeClosesWithTrueAndAsFirstPageThereIsNoBack) {
  auto state = startedState(false);
  enter(*state, *pool.lastCode(kEmail));
  EXPECT_EQ(successesShown(), QStringList{QStringLiteral("Email verified!")});
  EXPECT_EQ(closedWith, QVariantList{QVariant(true)});

  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::otpVerification, {{QStringLiteral("email"), kEmail}});
  EXPECT_EQ(findOnPage(QStringLiteral("mobTopBarBack")), nullptr);
}

}  // namespace code_tests
