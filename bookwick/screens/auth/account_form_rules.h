#pragma once
// The decisions of the sign-up, code and password-reset screens that need no screen, tested as tables.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

struct ModalRequest;

namespace account_form_rules {

// Wrong codes before the code screen stops counting down and offers its tips instead.
inline constexpr int kAttemptsBeforeHint = 3;

// The notice for the `failed`-th wrong code in a row (1 or 2): the service's sentence (or "That code did
// not match.") with the attempts left before the tips, e.g. "… (2 attempts before hint)".
QString wrongCodeNotice(const QVariant& message, int failed);

// The notice for a refused request: the result's "message" when it is already a sentence for the user,
// else `fallback`.
QString refusalNotice(const QVariantMap& result, const QString& fallback);

// The result of one call of the sign-in service; a call that throws reads as refused (logged as
// `prefix` + " " + `what` + " threw"), so the screen still ends in a sentence and a live button.
// `call` is any callable giving a QCoro::Task<QVariantMap>.
template <typename Call>
QCoro::Task<QVariantMap> settledResult(Call call, QString prefix, const char* what) {
  try {
    auto calling = call();
    co_return co_await std::move(calling);
  } catch (const std::exception& error) {
    qWarning("%s %s threw: %s", qUtf8Printable(prefix), what, error.what());
  }
  co_return QVariantMap{{QStringLiteral("success"), false}};
}

// A refused sign-up means the e-mail already has an account.
bool isExistingAccount(const QVariantMap& result);
// The existing-account dialog's text for `email`.
QString existingAccountMessage(const QString& email);

// The reset form's check of its code: empty, or fewer than 4 digits, is refused.
std::optional<QString> validateResetCode(const QString& code);

QString codeScreenSubtitle(const QString& email);
QString resetScreenSubtitle(const QString& email);

// The tips of the code screen (its box and its dialog say the same four).
QStringList codeTips();
// The "Trouble verifying?" dialog's text: "A few things to check:", a blank line, the tips as bullets.
QString troubleMessage();

// A choice of the sign-in screens' dialogs: what it answers, its label, and whether it is the filled one.
QVariantMap choice(const QString& key, const QString& label, bool primary = false);
// The sign-in screens' choice dialog with its title, message, icon and choices, for the dialog host.
ModalRequest choiceDialog(const QString& title, const QString& message, const QString& icon,
                          const QVariantList& choices);

}  // namespace account_form_rules
