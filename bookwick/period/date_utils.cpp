/*
 * Converts between QDate and eight-digit text and does the April-to-March year arithmetic on top
 * of that. The text functions parse first and pass the date to the QDate functions, so the year
 * rule sits in one place. What depends on the current day goes through today(), and so follows the
 * one shared clock.
 */
#include "period/date_utils.h"

#include "core/clock.h"

namespace {

std::optional<int> wholeNumber(const QString& t) {
  if (t.isEmpty()) return std::nullopt;
  // Checked by hand because toInt also takes signs and surrounding spaces, which would let a part
  // such as "+5" pass as a month.
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return t.toInt();
}

}  // namespace

QString DateUtils::monthAbbrev(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString DateUtils::monthName(int month) {
  static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QDate DateUtils::today() { return Clock::instance().indiaToday(); }

// 15 February 2025 falls in the year from 1 April 2024 to 31 March 2025.
QDate DateUtils::getFyStartDate(const QDate& d) { return QDate(d.month() >= 4 ? d.year() : d.year() - 1, 4, 1); }
QDate DateUtils::getFyEndDate(const QDate& d) { return QDate(d.month() >= 4 ? d.year() + 1 : d.year(), 3, 31); }
QString DateUtils::getFyStartDateString(const QDate& d) { return dateToString(getFyStartDate(d)); }
QString DateUtils::getFyEndDateString(const QDate& d) { return dateToString(getFyEndDate(d)); }
QString DateUtils::getCurrentFyStartDate() { return getFyStartDateString(today()); }
QString DateUtils::getCurrentFyEndDate() { return getFyEndDateString(today()); }

QString DateUtils::getFyStartFromString(const QString& ymd) {
  const auto d = stringToDate(ymd);
  // Unreadable text gives an empty string here, whereas getPreviousDate gives no value.
  return d ? getFyStartDateString(*d) : QString();
}

QString DateUtils::dateToString(const QDate& d) {
  return QStringLiteral("%1%2%3")
      .arg(d.year())
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> DateUtils::stringToDate(const QString& ymd) {
  // Characters after the eighth are ignored; callers that need an exact length check it
  // themselves.
  if (ymd.size() < 8) return std::nullopt;
  const auto y = wholeNumber(ymd.left(4)), m = wholeNumber(ymd.mid(4, 2)), d = wholeNumber(ymd.mid(6, 2));
  if (!y || !m || !d) return std::nullopt;
  // Roll over like calendar arithmetic: month 13 is January of the next year, day 0 the last of the month before.
  const QDate first = QDate(*y, 1, 1).addMonths(*m - 1);
  // Days are added from the 1st, so an excess day moves into the next month: 20240230 is 1
  // February plus 29 days, 1 March 2024.
  return first.addDays(*d - 1);
}

QString DateUtils::getPreviousDayString(const QDate& d) { return dateToString(d.addDays(-1)); }

std::optional<QString> DateUtils::getPreviousDate(const QString& ymd) {
  const auto d = stringToDate(ymd);
  if (!d) return std::nullopt;
  return getPreviousDayString(*d);
}

QDate DateUtils::clampWindowEnd(const QDate& d) { return std::min(d, today()); }

std::pair<QDate, QDate> DateUtils::homeAnswerWindow(const QDate& start, const QDate& end) {
  const QDate clamped = clampWindowEnd(end);
  QDate s = start;
  // A window that would start after its clamped end moves to the financial year of that end. With
  // today at 15 August 2024, a window from 1 April 2025 becomes 1 April to 15 August 2024, so the
  // start does not pass the end.
  if (clamped < s) s = getFyStartDate(clamped);
  return {s, clamped};
}
