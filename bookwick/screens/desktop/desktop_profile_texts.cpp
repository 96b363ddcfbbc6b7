/*
 * Turns loaded account data into the page's words and tone names, and tone names into theme
 * colours. The caller passes in the current time and the theme, so a result can be checked with
 * fixed inputs. Pills carry a tone name rather than a colour; toneColors() resolves it separately,
 * which lets the same pill be drawn in either theme.
 */
#include "desktop_profile_texts.h"

#include "models/user.h"
#include "kits/base/app_colors.h"
#include "utils/period_label.h"

#include <QRegularExpression>

namespace profile_texts {

namespace {

// The first character of a text, a surrogate pair kept whole.
QString firstCharacter(const QString& text) {
  if (text.isEmpty()) return {};
  // The size test comes first because at(1) is out of range for a one-unit text.
  const int n = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
  return text.left(n);
}

// Text without "@" comes back whole, and text that starts with "@" gives "".
QString beforeAt(const QString& email) {
  const int at = email.indexOf(QLatin1Char('@'));
  return at < 0 ? email : email.left(at);
}

}  // namespace

QString email(const User* user, const AccountMembership* membership) {
  if (user && !user->email.isEmpty()) return user->email;
  if (membership) return membership->userEmail;
  return {};
}

QString displayName(const QString& fullName, const QString& email) {
  const QString name = fullName.trimmed();
  if (!name.isEmpty()) return name;
  if (!email.isEmpty()) return beforeAt(email);
  return QStringLiteral("Signed in");
}

QString initials(const QString& fullName, const QString& email) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  const QString name = fullName.trimmed();
  if (!name.isEmpty()) {
    const QStringList words = name.split(space, Qt::SkipEmptyParts);
    QString out;
    // One word gives one letter; "anna b. stone" stops after two words and gives "AB".
    for (int i = 0; i < words.size() && i < 2; ++i) out += firstCharacter(words.at(i));
    return out.toUpper();
  }
  if (!email.isEmpty()) return firstCharacter(email).toUpper();
  return QStringLiteral("U");
}

QString displayDate(const std::optional<QDateTime>& time) {
  if (!time || !time->isValid()) return PeriodLabel::formatDisplayDate(std::nullopt);
  // Converted to local time before the date is taken: 23:30 UTC falls on the next day at UTC+2.
  return PeriodLabel::formatDisplayDate(time->toLocalTime().date());
}

QString relativeDay(const std::optional<QDateTime>& time, const QDateTime& now) {
  if (!time || !time->isValid()) return QString::fromUtf8("—");
  // Whole days, cut towards zero.
  const qint64 days = time->msecsTo(now) / (24LL * 60 * 60 * 1000);
  // Elapsed 24-hour spans are counted, not calendar dates: 30 hours ago gives 1. Less than a day
  // ahead also cuts to 0, so a slightly slow clock still reads "Today".
  if (days == 0) return QStringLiteral("Today");
  if (days == 1) return QStringLiteral("Yesterday");
  // A time ahead of this PC's clock is shown as its date rather than as days ago.
  if (days > 6 || days < 0) return displayDate(time);
  // Only 2 to 6 get here.
  return QString::number(days) + QStringLiteral(" days ago");
}

QString books(qint64 count) { return QString::number(count) + (count == 1 ? QStringLiteral(" book") : QStringLiteral(" books")); }

QString memberInitial(const QString& email) {
  return email.isEmpty() ? QStringLiteral("U") : firstCharacter(email).toUpper();
}

QString memberHandle(const QString& email) { return beforeAt(email); }

Pill memberStatus(const AccountMember& member) {
  if (member.invitationEmailStatus == QLatin1String("failed")) return {QStringLiteral("Invite not sent"), QStringLiteral("amber")};
  const QString status = member.status.toLower();
  // Compared in lower case, so "INVITED" matches too.
  if (status == QLatin1String("invited") || status == QLatin1String("pending"))
    return {QStringLiteral("Invited"), QStringLiteral("amber")};
  if (member.status.isEmpty()) return {QStringLiteral("Active"), QStringLiteral("green")};
  const QString first = firstCharacter(member.status);
  // Only the first character changes, so "active" becomes "Active"; skipping first.size() units
  // steps over a whole surrogate pair.
  return {first.toUpper() + member.status.mid(first.size()), QStringLiteral("green")};
}

Pill typesPill(const QList<QString>& companyGuids, const QHash<QString, std::optional<CompanyType>>& types) {
  int unset = 0;
  for (const QString& guid : companyGuids) {
    const auto it = types.constFind(guid);
    // A company counts as unset when its guid is empty, its type was never stored, or the stored
    // type is empty. The end test must precede the dereference. With one typed, one empty and one
    // absent entry the pill reads "2 not set"; an empty list reads "All set".
    if (guid.isEmpty() || it == types.constEnd() || !it->has_value()) ++unset;
  }
  if (unset > 0) return {QString::number(unset) + QStringLiteral(" not set"), QStringLiteral("amber")};
  return {QStringLiteral("All set"), QStringLiteral("green")};
}

ToneColors toneColors(const QString& tone, bool dark) {
  if (tone == QLatin1String("green")) return {AppColors::successBgFor(dark), AppColors::successFgFor(dark)};
  if (tone == QLatin1String("amber")) return {AppColors::warningBgFor(dark), AppColors::warningFgFor(dark)};
  if (tone == QLatin1String("violet"))
    return {AppColors::iconBgPurpleFor(dark), QColor(dark ? 0xFFA78BFAu : 0xFF7C3AEDu)};
  if (tone == QLatin1String("blue")) return {AppColors::infoBgFor(dark), AppColors::brandInkFor(dark)};
  if (tone == QLatin1String("red")) return {AppColors::dangerBgFor(dark), AppColors::dangerFgFor(dark)};
  // "neutral" has no branch of its own and lands here with any unknown tone.
  return {AppColors::pillBgFor(dark), AppColors::textSecondaryFor(dark)};
}

}  // namespace profile_texts
