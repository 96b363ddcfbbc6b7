#pragma once
// The login screen's decisions that need no screen: how a remembered profile is shown, and what a refused
// or failed sign-in leads to. Tested as tables.
#include <QString>
#include <QVariantMap>

namespace login_rules {

inline const QString kSignInFallback = QStringLiteral("Couldn’t sign in. Please try again.");

// The remembered profile's name as shown: its name trimmed, else the e-mail before the at sign, else the
// whole e-mail ("" when none).
QString displayName(const QVariantMap& profile);
// One capital letter for the avatar: of the display name, else of the e-mail, else "?".
QString avatarLetter(const QVariantMap& profile);
// "" for a password account ("cognito", or no provider), "google", else "apple".
QString badge(const QVariantMap& profile);

enum class RefusalKind {
  VerifyEmail,   // the account is not confirmed: offer to verify it now
  AccountGone,   // no such account while a remembered profile is shown: offer to switch
  Message,       // an error notice with `message`
};
struct Refusal {
  RefusalKind kind;
  QString message;  // for Message
  bool operator==(const Refusal&) const = default;
};
// What a refused password sign-in shows, from the service's message (none: "Login failed").
Refusal passwordRefusal(const QVariant& message, bool rememberedShown);

// The notice for a browser sign-in that did not succeed; none ("") when the user cancelled.
QString federatedFailure(const QVariantMap& result);

}  // namespace login_rules
