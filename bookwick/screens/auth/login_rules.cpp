/*
 * Turns profile and result maps into what the login screen shows, without keeping any state. Keys
 * that are missing read as empty text or false, so incomplete maps are accepted.
 */
#include "screens/auth/login_rules.h"

#include "kits/base/shown_message.h"

namespace login_rules {

QString displayName(const QVariantMap& profile) {
  const QString name = profile.value(QStringLiteral("name")).toString().trimmed();
  if (!name.isEmpty()) return name;
  const QString email = profile.value(QStringLiteral("email")).toString();
  const qsizetype at = email.indexOf(QLatin1Char('@'));
  // An at sign in first place (index 0) or none at all (-1) leaves nothing usable before it, so
  // the whole e-mail is returned.
  if (at > 0) return email.left(at);
  return email;
}

QString avatarLetter(const QVariantMap& profile) {
  for (const QString& source : {displayName(profile), profile.value(QStringLiteral("email")).toString().trimmed()}) {
    // A character outside the basic plane takes two QChars; taking one would cut the surrogate
    // pair in half.
    if (!source.isEmpty()) return source.left(source.at(0).isHighSurrogate() ? 2 : 1).toUpper();
  }
  return QStringLiteral("?");
}

QString badge(const QVariantMap& profile) {
  const QString provider = profile.value(QStringLiteral("provider")).toString();
  if (provider.isEmpty() || provider == QLatin1String("cognito")) return {};
  return provider == QLatin1String("google") ? QStringLiteral("google") : QStringLiteral("apple");
}

Refusal passwordRefusal(const QVariant& message, bool rememberedShown) {
  const QString m = message.isNull() || !message.isValid() ? QStringLiteral("Login failed") : message.toString();
  // Only the matching uses lower case; the notice below is built from m with its own capitals.
  const QString lower = m.toLower();
  if (lower.contains(QLatin1String("not verified")) || lower.contains(QLatin1String("verify your email")))
    return {RefusalKind::VerifyEmail, {}};
  // Without a remembered profile on screen there is no account to switch from, so the same
  // sentence falls through to an ordinary notice.
  if ((lower.contains(QLatin1String("no account found")) || lower.contains(QLatin1String("user does not exist"))) &&
      rememberedShown)
    return {RefusalKind::AccountGone, {}};
  return {RefusalKind::Message, shown_message::shownOrPlain(m, kSignInFallback)};
}

QString federatedFailure(const QVariantMap& result) {
  if (result.value(QStringLiteral("cancelled")).toBool()) return {};
  const QVariant message = result.value(QStringLiteral("message"));
  // A missing or null message becomes nullopt, which keeps it distinct from a message that is
  // present but empty.
  return shown_message::shownOrPlain(message.isNull() ? std::nullopt : std::optional<QString>(message.toString()),
                                     kSignInFallback);
}

}  // namespace login_rules
