/*
 * Finds the range to compare a given range with, and a label for it. One function steps back by
 * the same number of days; the other first tries calendar shapes, from a full financial year down
 * to a range starting on the 1st, and falls back to the same step. Both give nothing for
 * unreadable dates or reversed ends.
 */
#include "period/compare_period.h"

#include "period/date_utils.h"

#include <QDate>

namespace {

// Exactly eight characters of three whole numbers; out-of-range parts roll over.
std::optional<QDate> readDate(const QString& ymd) {
  if (ymd.size() != 8) return std::nullopt;
  return DateUtils::stringToDate(ymd);
}

QString paddedYmd(const QDate& d) {
  return QStringLiteral("%1%2%3")
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

ComparePeriod sameLengthBefore(const QDate& from, const QDate& to, QString label) {
  // d is one less than the number of days, as both ends count. For 10 to 14 August d is 4, so the
  // result is 5 to 9 August, five days ending right before the range.
  const qint64 d = from.daysTo(to);
  return {paddedYmd(from.addDays(-(d + 1))), paddedYmd(from.addDays(-1)), std::move(label)};
}

QString fyText(int startYear) {
  // The second year is cut to two digits and padded: 2024 gives 2024-25, 1999 gives 1999-00.
  return QStringLiteral("%1-%2").arg(startYear).arg((startYear + 1) % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

std::optional<ComparePeriod> previousEqualPeriod(const QString& fromYmd, const QString& toYmd) {
  const auto from = readDate(fromYmd), to = readDate(toYmd);
  // A single day is accepted here, while previousPeriod needs the end to be later than the start.
  if (!from || !to || *to < *from) return std::nullopt;
  const qint64 d = from->daysTo(*to);
  return sameLengthBefore(*from, *to,
                          QStringLiteral("the previous %1 %2").arg(d + 1).arg(d == 0 ? QStringLiteral("day")
                                                                                     : QStringLiteral("days")));
}

std::optional<ComparePeriod> previousPeriod(const QString& fromYmd, const QString& toYmd) {
  const auto fromO = readDate(fromYmd), toO = readDate(toYmd);
  if (!fromO || !toO || !(*toO > *fromO)) return std::nullopt;
  const QDate from = *fromO, to = *toO;
  const bool startsFirst = from.day() == 1;
  const bool endsLast = to.day() == to.daysInMonth();
  // The shape tests run from special to general. Full months and quarters also start on the 1st,
  // so the later startsFirst branch would take them if it came earlier: April would be compared
  // with 1 to 30 March, not the whole of March.
  if (startsFirst && from.month() == 4 && to.month() == 3 && to.day() == 31 && to.year() == from.year() + 1) {
    const QDate s(from.year() - 1, 4, 1), e(from.year(), 3, 31);
    return ComparePeriod{paddedYmd(s), paddedYmd(e), QStringLiteral("FY ") + fyText(s.year())};
  }
  if (startsFirst && endsLast && from.year() == to.year() && from.month() == to.month()) {
    const QDate s = from.addMonths(-1);
    const QDate e(s.year(), s.month(), s.daysInMonth());
    return ComparePeriod{paddedYmd(s), paddedYmd(e), DateUtils::monthName(s.month()) + QLatin1Char(' ') + QString::number(s.year())};
  }
  const int m = from.month();
  if (startsFirst && endsLast && (m == 4 || m == 7 || m == 10 || m == 1) && to.year() == from.year() &&
      to.month() == m + 2) {
    const QDate s = from.addMonths(-3);
    const QDate e = from.addDays(-1);
    const int sm = s.month();
    const QString q = sm == 4 ? QStringLiteral("Q1") : sm == 7 ? QStringLiteral("Q2") : sm == 10 ? QStringLiteral("Q3")
                                                                                                 : QStringLiteral("Q4");
    // Quarters are numbered from April, so January to March is Q4 of the year before: a range of
    // April to June 2025 is compared with Q4 2024-25.
    const int fyStart = sm >= 4 ? s.year() : s.year() - 1;
    return ComparePeriod{paddedYmd(s), paddedYmd(e), q + QLatin1Char(' ') + fyText(fyStart)};
  }
  if (startsFirst) {
    const QDate s = from.addMonths(-1);
    // The end day is capped at the shorter month: 1 to 30 March 2025 is compared with 1 to 28
    // February.
    const int day = std::min(to.day(), s.daysInMonth());
    const QDate e(s.year(), s.month(), day);
    return ComparePeriod{paddedYmd(s), paddedYmd(e),
                         QStringLiteral("1 to %1 %2 %3").arg(day).arg(DateUtils::monthName(s.month())).arg(s.year())};
  }
  return sameLengthBefore(from, to, QStringLiteral("the %1 days before").arg(from.daysTo(to) + 1));
}
