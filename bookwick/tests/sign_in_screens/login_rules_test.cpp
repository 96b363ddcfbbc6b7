// The login screen's decisions as tables: which service messages are shown as they are, how a remembered
// profile is shown, and what a refused or failed sign-in leads to.
#include "screens/auth/login_rules.h"
#include "kits/sign_in/sign_in_landing.h"

#include <gtest/gtest.h>

namespace {

using login_rules::RefusalKind;
// The apostrophe is the typographic ’ and the comparison is exact, so a straight one in the rules
// would fail these tests.
const QString kSignInFallback = QStringLiteral("Couldn’t sign in. Please try again.");

// The three functions read the same profile map, and a key may be absent from it: the empty map
// must still give a letter, "?".
TEST(LoginRulesTest, ARememberedProfileShowsItsNameLetterAndProvider) {
  struct Case {
    QVariantMap profile;
    QString name;
    QString letter;
    QString badge;
  };
  const Case cases[] = {
      {{{"email", "asha@example.com"}, {"name", "  "}}, "asha", "A", ""},
      {{{"email", "asha@example.com"}, {"name", " Ravi Kumar "}, {"provider", "cognito"}}, "Ravi Kumar", "R", ""},
      {{{"email", "gita@example.com"}, {"provider", "google"}}, "gita", "G", "google"},
      {{{"email", "x@example.com"}, {"name", "élan"}, {"provider", "facebook"}}, "élan", "É", "apple"},
      {{{"email", "noat"}}, "noat", "N", ""},
      {{{"email", "@example.com"}}, "@example.com", "@", ""},
      {{}, "", "?", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(login_rules::displayName(c.profile), c.name) << c.name.toStdString();
    EXPECT_EQ(login_rules::avatarLetter(c.profile), c.letter) << c.name.toStdString();
    EXPECT_EQ(login_rules::badge(c.profile), c.badge) << c.name.toStdString();
  }
}

TEST(LoginRulesTest, ARefusedPasswordSignInLeadsToItsDialogOrItsNotice) {
  struct Case {
    // A QVariant rather than a QString, so that a refusal without a message can be a row; it
    // expects "Login failed", not the general fallback.
    QVariant message;
    // Decides the missing-account rows: the same "No account found" message opens the account-gone
    // dialog with a remembered profile and is a plain notice without one.
    bool remembered;
    login_rules::Refusal outcome;
  };
  // The match ignores case, as "VERIFY YOUR EMAIL" shows, and a message with technical text in it
  // is replaced by the fallback sentence.
  const Case cases[] = {
      {QStringLiteral("Email not verified. Please verify your email first."), false, {RefusalKind::VerifyEmail, {}}},
      {QStringLiteral("Please VERIFY YOUR EMAIL"), true, {RefusalKind::VerifyEmail, {}}},
      {QStringLiteral("No account found with this email."), true, {RefusalKind::AccountGone, {}}},
      {QStringLiteral("User does not exist."), true, {RefusalKind::AccountGone, {}}},
      {QStringLiteral("No account found with this email."), false,
       {RefusalKind::Message, QStringLiteral("No account found with this email.")}},
      {QStringLiteral("Incorrect email or password."), true,
       {RefusalKind::Message, QStringLiteral("Incorrect email or password.")}},
      {QStringLiteral("UnknownError: {\"__type\":\"InternalErrorException\"} at endpoint"), false,
       {RefusalKind::Message, kSignInFallback}},
      {QVariant(), false, {RefusalKind::Message, QStringLiteral("Login failed")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(login_rules::passwordRefusal(c.message, c.remembered), c.outcome) << c.message.toString().toStdString();
}

TEST(LoginRulesTest, AFailedBrowserSignInShowsItsSentenceButACancelledOneShowsNothing) {
  // An empty result means nothing is shown, so the caller must not treat it as an error text.
  EXPECT_EQ(login_rules::federatedFailure({{"success", false}, {"cancelled", true}, {"message", QVariant()}}), QString());
  EXPECT_EQ(login_rules::federatedFailure({{"success", false}, {"message", "Sign-in took too long. Please try again."}}),
            QStringLiteral("Sign-in took too long. Please try again."));
  EXPECT_EQ(login_rules::federatedFailure({{"success", false}, {"message", "invalid_grant: PKCE verifier mismatch"}}),
            kSignInFallback);
  // A failure without a message that is not marked cancelled must still say something.
  EXPECT_EQ(login_rules::federatedFailure({{"success", false}}), kSignInFallback);
}

TEST(SignInLandingTest, SetUpFirstThenThePickerWithoutASelectionElseHome) {
  // The first argument wins: while it is true the second makes no difference, and only when it is
  // false does the second choose between home and the picker.
  EXPECT_EQ(signInLandingFor(true, true), SignInLanding::setup);
  EXPECT_EQ(signInLandingFor(true, false), SignInLanding::setup);
  EXPECT_EQ(signInLandingFor(false, false), SignInLanding::workspacePicker);
  EXPECT_EQ(signInLandingFor(false, true), SignInLanding::home);
}

}  // namespace
