/*
 * Works out the from and to dates that a step reads over, and words such windows as short labels.
 * resolveComposeWindow picks the source of the period and hands financial-year quarters to
 * resolveFyQuarter and other stated periods to resolveAskPeriod; resolveComparisonWindow then
 * derives the earlier side from a window already resolved. Dates travel as yyyyMMdd text and
 * become QDate only for calendar arithmetic. A result holds either a window or a refusal text, so
 * callers must look at which one is set.
 */
#include "ai_ask/compose/compose_period.h"

#include "period/ask_period.h"
#include "period/compare_period.h"
#include "period/date_utils.h"

#include <QDate>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

// Zero padding keeps the text at eight digits, 5 April 2024 being 20240405; the text compares in
// resolveFyQuarter depend on that.
QString ymd(const QDate& d) {
  return QStringLiteral("%1%2%3")
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

bool isRealYmd(const QString& text) { return askIsRealYmd(json::fromQString(text)); }

// A real yyyyMMdd text as a date; callers have checked it.
QDate realDate(const QString& text) {
  return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

// Looks at the first four characters only, so a full yyyyMMdd text passes as well as a bare year.
bool fourDigits(const QString& text) {
  if (text.size() < 4) return false;
  for (int i = 0; i < 4; ++i)
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return false;
  return true;
}

// "2024-25": four ASCII digits, a hyphen, two ASCII digits, nothing else.
std::optional<int> fyYearOf(const QString& text) {
  if (text.size() != 7 || text[4] != QLatin1Char('-') || !fourDigits(text)) return std::nullopt;
  for (int i = 5; i < 7; ++i)
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
  const int year = text.left(4).toInt();
  // The last two digits must name the following year: 2024-25 passes, 2024-26 does not, and
  // 1999-00 passes because 2000 % 100 is 0.
  if (text.mid(5, 2).toInt() != (year + 1) % 100) return std::nullopt;
  return year;
}

QString dayLabel(const QString& text) {
  if (text.size() != 8) return text;
  return text.mid(6, 2) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.left(4);
}

QString monthYear(const QDate& d) {
  return DateUtils::monthAbbrev(d.month()) + QLatin1Char(' ') + QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}

// Eight characters read as a whole number, then year, month and day as the calendar rolls them.
std::optional<QDate> looseDate(const QString& text) {
  if (text.size() != 8) return std::nullopt;
  bool ok = false;
  text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  bool y = false, m = false, d = false;
  const int year = text.left(4).toInt(&y), month = text.mid(4, 2).toInt(&m), day = text.mid(6, 2).toInt(&d);
  if (!y || !m || !d) return std::nullopt;
  // Counting on from 1 January turns a day past the month's end into a real date: 20240230 is one
  // month and 29 days on, which gives 1 March 2024.
  return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

const QString kEnDash = QStringLiteral(" \u2013 ");

}  // namespace

ComposeWindowResult resolveComposeWindow(const SqlLabCtx& ctx, const std::optional<ComposePeriodMemory>& memory,
                                         const std::optional<Json>& period, const QString& screenFrom,
                                         const QString& screenTo) {
  if (!period) {
    // The chat source set here is what makes the plan line add "(the period of your earlier
    // question)".
    if (memory && memory->usableAt(screenFrom, screenTo))
      return ComposeWindowResult::of(ComposeWindow(memory->from, memory->to, ComposePeriodSource::chat));
    return ComposeWindowResult::of(ComposeWindow(screenFrom, screenTo, ComposePeriodSource::window));
  }
  if (period->is_object()) {
    const auto kind = period->find("kind");
    // Only this kind is resolved here; other kinds, and a value that is not an object, go on to
    // resolveAskPeriod.
    if (kind != period->end() && kind->is_string() && kind->get_ref<const std::string&>() == "fy_quarter")
      return resolveFyQuarter(*period, ctx);
  }
  const AskPeriod resolved = resolveAskPeriod(*period, ctx);
  if (resolved.error) return ComposeWindowResult::fail(*resolved.error);
  return ComposeWindowResult::of(ComposeWindow(resolved.fromYmd, resolved.toYmd, ComposePeriodSource::sentence));
}

ComposeWindowResult resolveFyQuarter(const Json& period, const SqlLabCtx& ctx) {
  const auto quarter = json::integer(period, "quarter");
  if (!quarter || *quarter < 1 || *quarter > 4)
    return ComposeWindowResult::fail(QStringLiteral("fy_quarter needs \"quarter\" 1 to 4"));
  if (!fourDigits(ctx.fyStartYmd)) return ComposeWindowResult::fail(QStringLiteral("the financial year is unknown"));
  const int currentYear = ctx.fyStartYmd.left(4).toInt();

  const json::Field fyField = json::field(period, "fy");
  // A quarter without "fy" belongs to the current year. Trimming and lower case let " Last "
  // match.
  const QString fy = (fyField == json::Field::Present ? json::textOf(period, "fy") : QStringLiteral("this"))
                         .trimmed()
                         .toLower();
  int year = 0;
  if (fy == QLatin1String("this")) {
    year = currentYear;
  } else if (fy == QLatin1String("last")) {
    year = currentYear - 1;
  } else if (const auto y = fyYearOf(fy)) {
    year = *y;
  } else {
    return ComposeWindowResult::fail(QStringLiteral("fy_quarter needs \"fy\" as this, last or yyyy-yy"));
  }

  // The year starts in April, so quarter 1 gives month 4. Quarter 4 gives 13, which is carried to
  // January of the next year: Q4 of 2024-25 runs from 20250101 to 20250331.
  int month = int(*quarter) * 3 + 1;
  int startYear = year;
  if (month > 12) {
    month -= 12;
    startYear += 1;
  }
  const QDate first(startYear, month, 1);
  const QDate last = first.addMonths(3).addDays(-1);
  const QString start = ymd(first);
  QString end = ymd(last);
  // With a reference date of 20240510, Q2 of 2024-25 starts on 20240701 and is refused, while Q1
  // is cut to 20240401 to 20240510 below.
  if (start > ctx.refYmd)
    return ComposeWindowResult::fail(
        QStringLiteral("Q%1 of FY %2-%3 has not started yet").arg(*quarter).arg(year).arg((year + 1) % 100));
  if (end > ctx.refYmd) end = ctx.refYmd;
  return ComposeWindowResult::of(ComposeWindow(start, end, ComposePeriodSource::sentence));
}

ComposeWindowResult resolveComparisonWindow(const QString& compare, const ComposeWindow& window) {
  if (compare == QLatin1String("same_period_last_year")) {
    const auto from = sameDatesLastYear(window->from), to = sameDatesLastYear(window->to);
    if (!from || !to) return ComposeWindowResult::fail(QStringLiteral("the same dates last year could not be worked out"));
    return ComposeWindowResult::of(
        ComposeWindow(*from, *to, ComposePeriodSource::comparison, QStringLiteral("the same dates last year")));
  }
  const QString& from = window->from;
  const QString& to = window->to;
  std::optional<ComparePeriod> candidate;
  if (composeIsWholeMonths(from, to)) {
    candidate = previousPeriod(from, to);
    // The earlier period is kept only when it too is made of whole months and has as many of them,
    // so three months are never set against two. A candidate that fails is cleared and the
    // equal-length rule below takes over.
    if (candidate && !(composeIsWholeMonths(candidate->fromYmd, candidate->toYmd) &&
                       composeMonthCount(candidate->fromYmd, candidate->toYmd) == composeMonthCount(from, to)))
      candidate.reset();
  }
  // Reached by windows that are not whole months and by those whose whole-month candidate was
  // missing or dropped.
  if (!candidate) candidate = previousEqualPeriod(from, to);
  if (!candidate) return ComposeWindowResult::fail(QStringLiteral("there is no earlier period to compare with"));
  return ComposeWindowResult::of(
      ComposeWindow(candidate->fromYmd, candidate->toYmd, ComposePeriodSource::comparison, candidate->label));
}

std::optional<QString> sameDatesLastYear(const QString& text) {
  if (!isRealYmd(text)) return std::nullopt;
  const QDate d = realDate(text);
  if (d.year() - 1 < 1) return std::nullopt;
  const QDate firstOfMonth(d.year() - 1, d.month(), 1);
  // The day is held to the length of last year's month: 29 February 2024 becomes 28 February 2023.
  return ymd(QDate(d.year() - 1, d.month(), std::min(d.day(), firstOfMonth.daysInMonth())));
}

bool composeIsWholeMonths(const QString& from, const QString& to) {
  // Both texts must be real dates before realDate may split them. That from comes before to is not
  // tested here.
  if (!isRealYmd(from) || !isRealYmd(to) || !from.endsWith(QLatin1String("01"))) return false;
  const QDate end = realDate(to);
  return end.day() == end.daysInMonth();
}

// Counts both end months: 20241101 to 20250131 is 12 + (1 - 11) + 1 = 3. The texts are not
// checked, so callers pass real dates.
int composeMonthCount(const QString& from, const QString& to) {
  return (to.left(4).toInt() - from.left(4).toInt()) * 12 + (to.mid(4, 2).toInt() - from.mid(4, 2).toInt()) + 1;
}

QString composeRangeLabel(const QString& from, const QString& to) {
  if (from == to) return dayLabel(from);
  return dayLabel(from) + QStringLiteral(" to ") + dayLabel(to);
}

QString composeSeriesLabel(const ComposeWindow& window, bool asOn) {
  if (asOn) return QStringLiteral("as on ") + dayLabel(window->to);
  return composeRangeLabel(window->from, window->to);
}

QString composeFriendlyRange(const QString& from, const QString& to) {
  const auto a = looseDate(from), b = looseDate(to);
  // Text that cannot be read as a date falls back to the dd-mm-yyyy label, so a caller always gets
  // some wording.
  if (!a || !b || !a->isValid() || !b->isValid()) return composeRangeLabel(from, to);
  // Whole months drop their days, and a single month is named once, as "Apr 24". Other ranges keep
  // them: "5 Apr 24 – 20 Apr 24".
  if (a->day() == 1 && b->day() == b->daysInMonth()) {
    if (a->year() == b->year() && a->month() == b->month()) return monthYear(*a);
    return monthYear(*a) + kEnDash + monthYear(*b);
  }
  const auto dayMonthYear = [](const QDate& d) { return QString::number(d.day()) + QLatin1Char(' ') + monthYear(d); };
  if (*a == *b) return dayMonthYear(*a);
  return dayMonthYear(*a) + kEnDash + dayMonthYear(*b);
}

}  // namespace compose
