#include "screens/auth/account_form_rules.h"

#include "kits/base/modal_await.h"

#include "kits/base/shown_message.h"

namespace account_form_rules {

namespace {
std::optional<QString> textOf(const QVariant& message) {
  if (!message.isValid() || message.isNull()) return std::nullopt;
  return message.toString();
}
}  // namespace

QString refusalNotice(const QVariantMap& result, const QString& fallback) {
  return shown_message::shownOrPlain(textOf(result.value(QStringLiteral("message"))), fallback);
}

QString wrongCodeNotice(const QVariant& message, int failed) {
  const QString text = shown_message::shownOrPlain(textOf(message), QStringLiteral("That code did not match."));
  const int left = kAttemptsBeforeHint - failed;
  return text + QStringLiteral(" (") + QString::number(left) + QStringLiteral(" attempt") +
         (left == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" before hint)");
}

bool isExistingAccount(const QVariantMap& result) {
  if (result.value(QStringLiteral("code")).toString() == QLatin1String("UsernameExistsException")) return true;
  return result.value(QStringLiteral("message")).toString().toLower().contains(QLatin1String("already exists"));
}

QString existingAccountMessage(const QString& email) {
  return email + QStringLiteral(" already has a login account.\n\n") +
         QStringLiteral("If someone added this email to a team, login with this same email. The shared workspace "
                        "will appear after login.\n\n") +
         QStringLiteral("If you do not know the password, reset it.");
}

std::optional<QString> validateResetCode(const QString& code) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Reset code is required");
  // Shorter codes than six still go to the service, which has the last word.
  if (trimmed.size() < 4) return QStringLiteral("Code looks too short — should be 6 digits");
  return std::nullopt;
}

QString codeScreenSubtitle(const QString& email) {
  return QStringLiteral("We sent a 6-digit code to ") + email + QStringLiteral(". It is good for a few minutes.");
}

QString resetScreenSubtitle(const QString& email) {
  if (email.isEmpty()) return QStringLiteral("Enter the 6-digit code we emailed you.");
  return QStringLiteral("Enter the 6-digit code we emailed to ") + email + QStringLiteral(".");
}

QStringList codeTips() {
  return {QStringLiteral("The code is 6 digits, no spaces."), QStringLiteral("Check the spam / promotions folder."),
          QStringLiteral("Codes expire after a few minutes — request a fresh one."),
          QStringLiteral("Make sure the email you signed up with is correct.")};
}

QString troubleMessage() {
  QString out = QStringLiteral("A few things to check:\n");
  for (const QString& tip : codeTips()) out += QStringLiteral("\n• ") + tip;
  return out;
}

QVariantMap choice(const QString& key, const QString& label, bool primary) {
  return {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("primary"), primary}};
}

ModalRequest choiceDialog(const QString& title, const QString& message, const QString& icon,
                          const QVariantList& choices) {
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/SignIn/AuthChoiceDialog.qml"));
  request.properties = {
      {QStringLiteral("title"), title},
      {QStringLiteral("message"), message},
      {QStringLiteral("icon"), icon},
      {QStringLiteral("choices"), choices},
  };
  return request;
}

}  // namespace account_form_rules
