// The decisions of the sign-up, code and reset screens, as tables.
#include "screens/auth/account_form_rules.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace form_rule_tests {

using namespace account_form_rules;

// Covers both halves of the notice: the sentence, taken from the service only when it is fit to
// show, and the attempts left before the hint.
TEST(AccountFormRulesTest, AWrongCodeCountsDownToTheHintWithTheServicesSentenceOrOurOwn) {
  struct Case {
    const char* what;
    QVariant message;
    // Counts the refusals so far, this one included. In the table the number shown is 3 minus
    // this: 1 gives "2 attempts", 2 gives "1 attempt" in the singular.
    int failed;
    QString notice;
  };
  // The service's sentence is replaced by our own in three cases: when there is none, when it is
  // only spaces, and when it carries technical text such as an exception name, a status or a URL.
  const Case cases[] = {
      {"first refusal", QStringLiteral("Invalid verification code. Please try again."), 1,
       "Invalid verification code. Please try again. (2 attempts before hint)"},
      {"second refusal: singular", QStringLiteral("Invalid verification code. Please try again."), 2,
       "Invalid verification code. Please try again. (1 attempt before hint)"},
      {"no message", QVariant(), 1, "That code did not match. (2 attempts before hint)"},
      {"a blank message", QStringLiteral("   "), 2, "That code did not match. (1 attempt before hint)"},
      {"a technical message", QStringLiteral("CodeMismatchException: status 400 from https://cognito-idp.example/"), 1,
       "That code did not match. (2 attempts before hint)"},
  };
  for (const Case& c : cases) EXPECT_EQ(wrongCodeNotice(c.message, c.failed), c.notice) << c.what;
}

// Either sign is enough by itself, so the screen can offer the login even when the service sends
// only one of them.
TEST(AccountFormRulesTest, AnExistingAccountIsKnownByItsCodeOrItsSentence) {
  struct Case {
    QVariantMap result;
    bool existing;
  };
  // The first row has the code with an unrelated message, the second has no code and a sentence in
  // mixed case, so the match must ignore case. The last row has neither key, and a missing key
  // must count as no match.
  const Case cases[] = {
      {{{"success", false}, {"code", "UsernameExistsException"}, {"message", "Something else"}}, true},
      {{{"success", false}, {"message", "An account with this email ALREADY EXISTS."}}, true},
      {{{"success", false}, {"code", "InvalidPasswordException"}, {"message", "Password is too weak."}}, false},
      {{{"success", false}}, false},
  };
  // A missing message yields an empty QVariant, so the last row prints as blank text if it fails.
  for (const Case& c : cases) EXPECT_EQ(isExistingAccount(c.result), c.existing) << c.result.value("message").toString().toStdString();
  EXPECT_EQ(existingAccountMessage(QStringLiteral("asha@example.com")),
            QStringLiteral("asha@example.com already has a login account.\n\nIf someone added this email to a team, "
                           "login with this same email. The shared workspace will appear after login.\n\nIf you do "
                           "not know the password, reset it."));
}

TEST(AccountFormRulesTest, TheResetCodeNeedsFourDigitsAndNotSix) {
  struct Case {
    QString code;
    // No value means the code is accepted; otherwise this is the exact sentence shown to the user.
    std::optional<QString> error;
  };
  // Spaces alone count as empty and not as too short. The limit lies between 3 and 4 characters:
  // "123" is refused, while "1234" and "12345" pass although the sentence speaks of 6 digits.
  const Case cases[] = {
      {"", QStringLiteral("Reset code is required")},
      {"   ", QStringLiteral("Reset code is required")},
      {"123", QStringLiteral("Code looks too short — should be 6 digits")},
      {"1234", std::nullopt},
      {"12345", std::nullopt},
      {"123456", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(validateResetCode(c.code), c.error) << c.code.toStdString();
}

TEST(AccountFormRulesTest, SubtitlesNameTheAddressWhenThereIsOne) {
  EXPECT_EQ(resetScreenSubtitle(QStringLiteral("asha@example.com")),
            QStringLiteral("Enter the 6-digit code we emailed to asha@example.com."));
  // With no address the sentence has to change its wording, or it would end in "emailed to ." with
  // a gap.
  EXPECT_EQ(resetScreenSubtitle(QString()), QStringLiteral("Enter the 6-digit code we emailed you."));
  EXPECT_EQ(codeScreenSubtitle(QStringLiteral("asha@example.com")),
            QStringLiteral("We sent a 6-digit code to asha@example.com. It is good for a few minutes."));
  EXPECT_EQ(troubleMessage(),
            QStringLiteral("A few things to check:\n\n• The code is 6 digits, no spaces.\n• Check the spam / promotions "
                           "folder.\n• Codes expire after a few minutes — request a fresh one.\n• Make sure the email "
                           "you signed up with is correct."));
}

TEST(AccountFormRulesTest, AServiceCallThatThrowsReadsAsRefusedAndAnAnswerPassesThrough) {
  using testing_support::run;
  const QVariantMap ok{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Sent")}};
  const QVariantMap refused{{QStringLiteral("success"), false}};
  auto answer = []() -> QCoro::Task<QVariantMap> {
    co_return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Sent")}};
  };
  // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
  // exception is then kept in the task and comes out only when the task is awaited.
  auto throwsWhileRunning = []() -> QCoro::Task<QVariantMap> {
    throw std::runtime_error("connection reset");
    co_return QVariantMap{};
  };
  // Without a co_ keyword this is an ordinary function, so it throws from the call itself and no
  // task ever exists. settledResult must therefore guard the call as well as the wait.
  auto throwsBeforeATask = []() -> QCoro::Task<QVariantMap> { throw std::runtime_error("no service"); };
  EXPECT_EQ(run(settledResult(answer, QStringLiteral("[T]"), "send")), ok);
  // The map must equal refused exactly, so the text of the exception is not passed on as a
  // message. isExistingAccount reads this same shape as false in the last row of its table.
  EXPECT_EQ(run(settledResult(throwsWhileRunning, QStringLiteral("[T]"), "send")), refused);
  EXPECT_EQ(run(settledResult(throwsBeforeATask, QStringLiteral("[T]"), "send")), refused);
}

}  // namespace form_rule_tests
