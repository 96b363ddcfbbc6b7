/*
 * Checks sign-up and login form fields and brings mobile numbers to one "+" and digits form.
 * Validators return a message for the first rule that fails, or nullopt when the value passes. The
 * two normalizers share that return type with the opposite sense: a value is the finished number
 * and nullopt means refusal. Nothing is kept between calls except the compiled patterns.
 */
#include "utils/validators.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Keeps ASCII digits only, so spaces, dashes, a "+" and digits of other scripts are dropped.
QString digitsOf(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
  return out;
}

// Does no anchoring itself: each pattern passed in must already be anchored, or a partial match
// would count.
bool matchesWhole(const QRegularExpression& re, const QString& text) { return re.match(text).hasMatch(); }

// The blanks the password rule ignores: space, tab, line feed, vertical tab, form feed, carriage return.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13); }

}  // namespace

Validators::Text Validators::validateEmail(const Text& value) {
  if (!value || value->isEmpty()) return QStringLiteral("Email is required");
  // A local part, an "@", and a dotted domain whose labels neither start nor end with a hyphen.
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(
      "[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
      "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.[A-Za-z]{2,}")));
  // The value is not trimmed, so a surrounding space fails. "a@b" fails too, since a final dotted
  // label of two or more letters is needed.
  if (!matchesWhole(re, *value)) return QStringLiteral("Please enter a valid email");
  return std::nullopt;
}

Validators::Text Validators::validatePassword(const Text& value) {
  if (!value || value->isEmpty()) return QStringLiteral("Password is required");
  if (value->size() < 8) return QStringLiteral("Password must be at least 8 characters");
  if (value->size() > 256) return QStringLiteral("Password must be at most 256 characters");
  if (std::all_of(value->begin(), value->end(), isBlank)) return QStringLiteral("Password cannot be only spaces");
  return std::nullopt;
}

// Looser than validatePassword: six characters suffice, with no upper limit or blank check.
Validators::Text Validators::validateLoginPassword(const Text& value) {
  if (!value || value->isEmpty()) return QStringLiteral("Password is required");
  if (value->size() < 6) return QStringLiteral("Password too short");
  return std::nullopt;
}

Validators::Text Validators::validateConfirmPassword(const Text& value, const Text& password) {
  if (!value || value->isEmpty()) return QStringLiteral("Please confirm your password");
  // A null password compares as empty, so any confirmation that gets this far mismatches it.
  if (*value != password.value_or(QString())) return QStringLiteral("Passwords do not match");
  return std::nullopt;
}

namespace {
Validators::Text lengthRule(const Validators::Text& value, int max, const QString& subject) {
  // Lengths are counted on the trimmed text: " A " counts as one character and is refused.
  const QString t = value.value_or(QString()).trimmed();
  if (t.isEmpty()) return subject + QStringLiteral(" is required");
  if (t.size() < 2) return subject + QStringLiteral(" must be at least 2 characters");
  if (t.size() > max) return subject + QStringLiteral(" must be at most %1 characters").arg(max);
  return std::nullopt;
}
}  // namespace

Validators::Text Validators::validateName(const Text& value) { return lengthRule(value, 80, QStringLiteral("Name")); }

Validators::Text Validators::validateCompanyName(const Text& value) {
  return lengthRule(value, 120, QStringLiteral("Company name"));
}

Validators::Text Validators::validateMobile(const Text& value) {
  if (value.value_or(QString()).trimmed().isEmpty()) return QStringLiteral("Mobile number is required");
  // Acceptance is decided by normalizeMobile, so a number that passes here always has a normalized
  // form.
  if (!normalizeMobile(value)) return QStringLiteral("Enter a mobile number: 10 digits, or + and the country code");
  return std::nullopt;
}

Validators::Text Validators::normalizeIndianMobile(const QString& text) {
  QString d = digitsOf(text);
  // At most one prefix is removed: "919876543210" and "09876543210" both become "9876543210",
  // giving "+919876543210".
  if (d.size() == 12 && d.startsWith(QLatin1String("91"))) d = d.mid(2);
  if (d.size() == 11 && d.startsWith(QLatin1Char('0'))) d = d.mid(1);
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[6-9][0-9]{9}")));
  if (!matchesWhole(re, d)) return std::nullopt;
  return QStringLiteral("+91") + d;
}

Validators::Text Validators::normalizeMobile(const Text& text) {
  const QString t = text.value_or(QString()).trimmed();
  if (!t.startsWith(QLatin1Char('+'))) return normalizeIndianMobile(t);
  const QString d = digitsOf(t);
  // Settles every "+91" number here; otherwise a wrong length such as "+91 987654321" (11 digits)
  // would pass the general 8 to 15 digit rule below.
  if (d.startsWith(QLatin1String("91"))) return d.size() == 12 ? normalizeIndianMobile(t) : std::nullopt;
  if (d.startsWith(QLatin1Char('0'))) return std::nullopt;
  if (d.size() >= 8 && d.size() <= 15) return QStringLiteral("+") + d;
  return std::nullopt;
}
