// Which messages from the services a screen shows as they are: a sentence for the user, trimmed; anything
// technical gives way to the screen's own sentence.
#include "kits/base/shown_message.h"

#include <gtest/gtest.h>

namespace {

const QString kShownFallback = QStringLiteral("Couldn’t sign in. Please try again.");

TEST(ShownMessageTest, ShowsAUserSentenceTrimmedAndFallsBackForAnythingTechnical) {
  struct Case {
    std::optional<QString> message;
    QString shown;
  };
  const Case cases[] = {
      {QStringLiteral("Incorrect email or password."), QStringLiteral("Incorrect email or password.")},
      {QStringLiteral("  Too many attempts. Try later.\n"), QStringLiteral("Too many attempts. Try later.")},
      {std::nullopt, kShownFallback},
      {QStringLiteral("   "), kShownFallback},
      {QStringLiteral("NotAuthorizedException: token_expired"), kShownFallback},
      {QStringLiteral("HTTP 500 from https://cognito-idp.ap-south-1.amazonaws.com"), kShownFallback},
      {QStringLiteral("Request failed with status 503"), kShownFallback},
      {QString(201, QLatin1Char('a')), kShownFallback},
      {QStringLiteral("Unexpected <html> reply"), kShownFallback},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown_message::shownOrPlain(c.message, kShownFallback), c.shown) << c.message.value_or("(none)").toStdString();
}

}  // namespace
