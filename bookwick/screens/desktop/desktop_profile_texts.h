#pragma once
// The words and tones of the desktop profile page, as plain functions of what it loaded: who is signed
// in, how long ago they last signed in, a member's status and the business-type count.
#include "models/account_model.h"
#include "models/company_archetype.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class User;

namespace profile_texts {

// The user's e-mail when the record has one, else the selected membership's, else "".
QString email(const User* user, const AccountMembership* membership);
// The trimmed full name; else the e-mail up to its first "@"; else "Signed in".
QString displayName(const QString& fullName, const QString& email);
// The first characters of the first two words of the name, else of the e-mail, upper-cased; else "U".
QString initials(const QString& fullName, const QString& email);
// "Today", "Yesterday", "3 days ago", or the date a week and more back ("—" for none).
QString relativeDay(const std::optional<QDateTime>& time, const QDateTime& now);
// A date-time as the page writes dates: 07-Mar-2025 ("—" for none or invalid).
QString displayDate(const std::optional<QDateTime>& time);
// "1 book", "3 books".
QString books(qint64 count);

// A member's first e-mail character upper-cased ("U" for none) and the e-mail up to its first "@".
QString memberInitial(const QString& email);
QString memberHandle(const QString& email);

struct Pill {
  QString label;
  QString tone;  // "green", "amber", "violet", "neutral", "blue", "red"
  bool operator==(const Pill&) const = default;
};
// The team table's status: a failed invitation e-mail first, then an open invitation, then the status.
Pill memberStatus(const AccountMember& member);
// Over every company: how many have no type yet ("2 not set", amber), else "All set" (green).
Pill typesPill(const QList<QString>& companyGuids, const QHash<QString, std::optional<CompanyType>>& types);

// A tone's fill and ink in the theme named.
struct ToneColors {
  QColor fill;
  QColor ink;
};
ToneColors toneColors(const QString& tone, bool dark);

}  // namespace profile_texts
