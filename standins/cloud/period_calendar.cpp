/*
 * Answers a request for ready periods. finalDatePeriodsReply checks the fields, then has periodFor
 * work out a span for each count it needs: the one asked for, the fixed option counts and the
 * quick periods. Months are counted as whole numbers from year 0, so stepping back is plain
 * subtraction. A request that is malformed or leaves 1900–2100 ends in refuse, while an option or
 * quick period that does not fit is left out of the reply. The day is read once per reply, so that
 * its spans agree.
 */
#include "standins/cloud/period_calendar.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

namespace cloud_standin {

namespace calendar_request {
std::pair<int, Json> refuse(const QString& message) {
  return {400, Json{{"ok", false}, {"error", {{"code", "invalid_argument"}, {"message", message.toStdString()}}}}};
}

// Takes 12 and 12.0 as 12; 12.5, a text "12" and true give none, which finalDatePeriodsReply turns
// into a refusal.
std::optional<qint64> wholeNumber(const Json& v) {
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (d == double(qint64(d)) && d > -1e15 && d < 1e15) return qint64(d);
  }
  return std::nullopt;
}
}  // namespace calendar_request

namespace {

const QDate kFirstDay(1900, 1, 1);
const QDate kLastDay(2100, 12, 31);
// No count above this fits in 1900–2100 in any unit; checked before any arithmetic so a huge count cannot overflow.
constexpr qint64 kMaxCount = 80000;
constexpr int kOptionCounts[] = {1, 2, 3, 6, 12};

// The fy and cy units both have 12 months, so code that must tell them apart compares the name.
struct Unit {
  const char* name;
  int months;  // 0: days
  const char* singular;
  const char* plural;
};
const Unit kUnits[] = {
    {"days", 0, "day", "days"},           {"months", 1, "month", "months"},
    {"quarters", 3, "quarter", "quarters"}, {"halves", 6, "half-year", "half-years"},
    {"fy", 12, "FY", "FYs"},              {"cy", 12, "calendar year", "calendar years"},
};

// The pointer leads into the static table, so a Request can hold it without owning anything. An
// unknown name gives null.
const Unit* unitNamed(const std::string& name) {
  for (const Unit& u : kUnits)
    if (name == u.name) return &u;
  return nullptr;
}

struct Span {
  QDate from;
  QDate to;
};

// Months since year 0, so periods are stepped in whole numbers without QDate's own range.
qint64 monthIndex(const QDate& d) { return qint64(d.year()) * 12 + (d.month() - 1); }
// Undoes monthIndex for the first of a month: 24279 is 2023 * 12 + 3, which is 1 April 2023.
QDate monthStart(qint64 index) { return QDate(int(index / 12), int(index % 12) + 1, 1); }

// The month a period of the unit may begin in: April for financial years and financial half-years.
int alignment(const Unit& unit, bool financial) {
  // Months count from 0 here, so 3 is April. Quarters need no shift, as April begins a quarter in
  // either kind of year.
  if (QLatin1String(unit.name) == QLatin1String("fy")) return 3;
  if (QLatin1String(unit.name) == QLatin1String("cy")) return 0;
  if (unit.months == 6 && financial) return 3;
  return 0;
}

// A negative remainder is brought back into range: -1 by 12 gives 11, where % alone gives -1.
qint64 floorMod(qint64 a, qint64 b) { return ((a % b) + b) % b; }

// The first month of the period of `unit` holding the day.
qint64 periodStartMonth(const Unit& unit, bool financial, const QDate& day) {
  // The unit must have months, since 0 would divide by zero; callers deal with days first. For fy
  // and 10 February 2024, m is 24289, m - 3 is 10 past a multiple of 12, and 24279 is April 2023.
  const qint64 m = monthIndex(day);
  return m - floorMod(m - alignment(unit, financial), unit.months);
}

bool inCalendar(const Span& s) {
  return s.from.isValid() && s.to.isValid() && s.from >= kFirstDay && s.to <= kLastDay && s.from <= s.to;
}

// `count` periods of the unit ending with the one that holds `last` (or, for days, ending on `last`); the
// first day only, the caller picks the end.
std::optional<QDate> firstDayBack(const Unit& unit, bool financial, const QDate& last, qint64 count) {
  if (unit.months == 0) {
    // The last day is itself one of the count, hence count - 1: 30 days ending on 30 June begin on
    // 1 June.
    const qint64 jd = last.toJulianDay() - (count - 1);
    if (jd < kFirstDay.toJulianDay()) return std::nullopt;
    return QDate::fromJulianDay(jd);
  }
  const qint64 start = periodStartMonth(unit, financial, last) - (count - 1) * unit.months;
  if (start < monthIndex(kFirstDay)) return std::nullopt;
  return monthStart(start);
}

// The last day of the period of the unit holding `day`.
QDate periodEnd(const Unit& unit, bool financial, const QDate& day) {
  if (unit.months == 0) return day;
  // The first day of the next period less one day, so month lengths and leap years take care of
  // themselves.
  return monthStart(periodStartMonth(unit, financial, day) + unit.months).addDays(-1);
}
QDate periodStart(const Unit& unit, bool financial, const QDate& day) {
  if (unit.months == 0) return day;
  return monthStart(periodStartMonth(unit, financial, day));
}

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QString fyName(int startYear) {
  // The second year is padded to two digits: 2024 gives FY 2024-25 and 1999 gives FY 1999-00.
  return QStringLiteral("FY %1-%2").arg(startYear).arg((startYear + 1) % 100, 2, 10, QLatin1Char('0'));
}

Json periodJson(const Span& s, const QString& label, const QString& key, const QDate& today,
                const QString& description = {}) {
  Json out = {{"from_date", ymd(s.from).toStdString()},
              {"to_date", ymd(s.to).toStdString()},
              {"label", label.toStdString()},
              {"key", key.toStdString()}};
  if (!description.isEmpty()) out["description"] = description.toStdString();
  // The key is written only when true; a span ending today does not have it.
  if (s.to > today) out["includes_future"] = true;
  return out;
}

struct Request {
  const Unit* unit = nullptr;
  std::string unitName, mode, basis;
  std::optional<qint64> count;
  std::optional<qint64> endYear;
  bool financial() const { return basis == "financial"; }
};

// The period of `count` units for the request, or none when it reaches outside 1900–2100.
std::optional<Span> periodFor(const Request& r, const QDate& today, qint64 count) {
  if (count < 1 || count > kMaxCount) return std::nullopt;
  const Unit& unit = *r.unit;
  // The yearly units carry their own kind of year whatever basis was asked. For shorter units the
  // basis matters only to halves and to the closing day in specific mode.
  const bool financial = unit.months == 12 ? QLatin1String(unit.name) == QLatin1String("fy") : r.financial();
  Span s;
  if (r.mode == "current") {
    const auto from = firstDayBack(unit, financial, today, count);
    if (!from) return std::nullopt;
    // The running period counts as one and is cut at today: 2 months on 10 June give 1 May to 10
    // June.
    s = {*from, today};
  } else if (r.mode == "complete") {
    // The day before the running period began: on 10 June that is 31 May for months and 9 June for
    // days.
    const QDate last = periodStart(unit, financial, today).addDays(-1);
    if (last < kFirstDay) return std::nullopt;
    const auto from = firstDayBack(unit, financial, last, count);
    if (!from) return std::nullopt;
    s = {*from, last};
  } else {  // specific: ending with the year named by the end year
    qint64 y = 0;
    const bool fyBasis = QLatin1String(unit.name) == QLatin1String("cy") ? false
                         : QLatin1String(unit.name) == QLatin1String("fy") ? true
                                                                           : r.financial();
    // Without an end year the running year is taken: on 10 February 2025 the financial year is
    // 2024, ending on 31 March 2025.
    if (r.endYear)
      y = *r.endYear;
    else
      y = fyBasis && today.month() < 4 ? today.year() - 1 : today.year();
    if (y < 1800 || y > 2200) return std::nullopt;  // far outside; the calendar check below has the last word
    // The range check above has to come first, as it keeps y small enough for the casts to int.
    // Financial year 2100 ends on 31 March 2101, so inCalendar turns it away, while calendar year
    // 2100 passes.
    const QDate last = fyBasis ? QDate(int(y) + 1, 3, 31) : QDate(int(y), 12, 31);
    const QDate end = periodEnd(unit, financial, last);
    const auto from = firstDayBack(unit, financial, end, count);
    if (!from) return std::nullopt;
    s = {*from, end};
  }
  if (!inCalendar(s)) return std::nullopt;
  return s;
}

QString countLabel(const Request& r, qint64 n, const Span& s) {
  const Unit& u = *r.unit;
  const QString sing = QString::fromLatin1(u.singular), plural = QString::fromLatin1(u.plural);
  if (r.mode == "current") {
    if (u.months == 0) return n == 1 ? QStringLiteral("Today") : QStringLiteral("Last %1 days").arg(n);
    // The running period is named apart from those before it, so n = 3 reads "This + last 2
    // months".
    return n == 1 ? QStringLiteral("This %1").arg(sing) : QStringLiteral("This + last %1 %2").arg(n - 1).arg(n == 2 ? sing : plural);
  }
  if (r.mode == "complete") {
    if (u.months == 0) return n == 1 ? QStringLiteral("Yesterday") : QStringLiteral("%1 days to yesterday").arg(n);
    return n == 1 ? QStringLiteral("Last %1").arg(sing) : QStringLiteral("Last %1 full %2").arg(n).arg(plural);
  }
  if (n == 1 && QLatin1String(u.name) == QLatin1String("fy")) return fyName(s.from.year());
  if (n == 1 && QLatin1String(u.name) == QLatin1String("cy")) return QStringLiteral("Calendar year %1").arg(s.from.year());
  return QStringLiteral("%1 %2 to %3").arg(n).arg(n == 1 ? sing : plural, s.to.toString(QStringLiteral("dd-MMM-yyyy")));
}

Json quickPeriods(const PeriodDesk& desk, const QDate& today) {
  const auto spanOf = [&](const char* unitName, const char* mode, qint64 count) {
    Request r;
    r.unit = unitNamed(unitName);
    r.mode = mode;
    r.basis = "financial";
    return periodFor(r, today, count);
  };
  struct Quick {
    const char* key;
    const char* unit;
    const char* mode;
    qint64 count;
    const char* label;
  };
  const Quick table[] = {
      {"thism", "months", "current", 1, "This month"},     {"lastm", "months", "complete", 1, "Last month"},
      {"lastq", "quarters", "complete", 1, "Last quarter"}, {"fy", "fy", "current", 1, "This FY"},
      {"lastfy", "fy", "complete", 1, "Last FY"},           {"lastcy", "cy", "complete", 1, "Last calendar year"},
      {"d30", "days", "current", 30, "Last 30 days"},       {"c3", "months", "complete", 3, "Last 3 months"},
      {"c6", "months", "complete", 6, "Last 6 months"},     {"c12", "months", "complete", 12, "Last 12 months"},
  };
  Json out = Json::array();
  for (const Quick& q : table) {
    if (desk.droppedQuick.contains(QLatin1String(q.key))) continue;
    auto span = spanOf(q.unit, q.mode, q.count);
    if (!span) continue;
    QString description;
    if (QLatin1String(q.key) == QLatin1String("fy")) {
      // This FY is the whole year, its later days included.
      span->to = QDate(span->from.year() + 1, 3, 31);
      // Checked again because the end has moved: on 1 May 2100 the span up to today fits, but 31
      // March 2101 does not, and the entry is left out.
      if (!inCalendar(*span)) continue;
      description = QStringLiteral("1 April to 31 March");
    }
    out.push_back(periodJson(*span, QString::fromLatin1(q.label), QString::fromLatin1(q.key), today, description));
  }
  return out;
}

using calendar_request::refuse;
using calendar_request::wholeNumber;

}  // namespace

QDate PeriodDesk::today() const {
  if (day) return *day;
  // 19800 seconds are 5 hours 30 minutes: at 20:00 UTC the date is already the next day in India.
  return QDateTime::currentDateTimeUtc().addSecs(19800).date();
}

std::pair<int, Json> finalDatePeriodsReply(const PeriodDesk& desk, const Json& request) {
  const QDate today = desk.today();
  Request r;
  const auto text = [&](const char* key, const char* fallback) -> std::optional<std::string> {
    // A missing or null field takes the fallback, as does a body that is no object; a field of
    // another type gives none and is refused below.
    if (!request.is_object() || !request.contains(key) || request[key].is_null()) return std::string(fallback);
    if (!request[key].is_string()) return std::nullopt;
    return request[key].get<std::string>();
  };
  const auto unit = text("p_unit", "months"), mode = text("p_mode", "complete"), basis = text("p_year_basis", "financial");
  if (!unit || !(r.unit = unitNamed(*unit))) return refuse(QStringLiteral("Unknown period unit."));
  if (!mode || (*mode != "current" && *mode != "complete" && *mode != "specific"))
    return refuse(QStringLiteral("Unknown period mode."));
  if (!basis || (*basis != "financial" && *basis != "calendar")) return refuse(QStringLiteral("Unknown year basis."));
  r.unitName = *unit;
  r.mode = *mode;
  r.basis = *basis;
  for (const auto& [key, slot] : {std::pair{"p_count", &r.count}, std::pair{"p_end_year", &r.endYear}}) {
    if (!request.is_object() || !request.contains(key) || request[key].is_null()) continue;
    *slot = wholeNumber(request[key]);
    if (!*slot) return refuse(QStringLiteral("%1 must be a whole number.").arg(QLatin1String(key)));
  }

  std::optional<Json> selection;
  // An end year alone asks for one period, but only in specific mode, the one mode that reads it.
  // Otherwise the selection stays null.
  if (r.count || (r.mode == "specific" && r.endYear)) {
    const qint64 n = r.count.value_or(1);
    const auto span = periodFor(r, today, n);
    // A count of 0 or less also ends here, since periodFor gives none for it.
    if (!span) return refuse(QStringLiteral("That period reaches outside the calendar (1900–2100)."));
    selection = periodJson(*span, countLabel(r, n, *span), QString::number(n), today);
  }
  Json options = Json::array();
  for (int n : kOptionCounts)
    if (const auto span = periodFor(r, today, n))
      options.push_back(periodJson(*span, countLabel(r, n, *span), QString::number(n), today));

  std::string echoedMode = r.mode;
  if (desk.breakEcho) {
    // Only the echoed mode and the selection change; the options remain those of the mode asked
    // for.
    echoedMode = r.mode == "complete" ? "current" : "complete";
    selection.reset();
  }
  Json data = {{"reference_date", ymd(today).toStdString()},
               {"unit", r.unitName},
               {"mode", echoedMode},
               {"year_basis", r.basis},
               {"count", r.count ? Json(*r.count) : Json(nullptr)},
               {"end_year", r.endYear ? Json(*r.endYear) : Json(nullptr)},
               {"hint", "Periods end on the last day the books hold."},
               {"options", options},
               {"quick_periods", quickPeriods(desk, today)},
               {"selection", selection ? *selection : Json(nullptr)}};
  return {200, Json{{"ok", true}, {"data", data}}};
}

}  // namespace cloud_standin
