/*
 * Works out the dates balances are taken at from the desk's day, and answers a request for them
 * with a status and a JSON envelope. reply checks the request's fields first, turns an asked
 * period end into one dated selection, and adds the quick dates to an accepted request's answer.
 * Quick dates and selection are both shaped by day, so they carry the same fields. The first field
 * that breaks a rule ends the work with a refusal, and no state is kept between calls.
 */
#include "standins/cloud/as_on_calendar.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

// Named, not anonymous: the unity build joins this file with the periods' calendar.
namespace as_on {

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

// Counts from the first of the month, so leap years need no case of their own: for 2024 and 2, 1
// February plus 28 days gives 29 February.
QDate monthEnd(int year, int month) {
  const QDate first(year, month, 1);
  return first.addDays(first.daysInMonth() - 1);
}

Json day(const QDate& d, const QString& label, const QString& key, const QDate& today, const QString& description) {
  Json out = {{"from_date", ymd(d).toStdString()},
              {"to_date", ymd(d).toStdString()},
              {"label", label.toStdString()},
              {"key", key.toStdString()},
              {"description", description.toStdString()}};
  // The field is set only for a date after today; for today or earlier it is absent, not false.
  if (d > today) out["includes_future"] = true;
  return out;
}

Json quickDates(const QDate& today) {
  const QDate thisMonth(today.year(), today.month(), 1);
  const QDate lastMonthEnd = thisMonth.addDays(-1);
  // Quarters of the calendar: the last one ended before the first month of this one.
  const QDate lastQuarterEnd = QDate(today.year(), ((today.month() - 1) / 3) * 3 + 1, 1).addDays(-1);
  // The financial year closes on 31 March, so the month decides which one ended last: on 15 May
  // 2025 it is the one that ended in 2025, but on 31 March 2025 the running year is not yet over
  // and the answer is 31 March 2024.
  const int fyEndYear = today.month() >= 4 ? today.year() : today.year() - 1;
  const QDate lastFyEnd(fyEndYear, 3, 31);
  struct Quick {
    QDate date;
    const char* label;
    const char* key;
    const char* description;
  };
  const Quick quick[] = {
      {today, "Today", "today", "Balance as on today"},
      {lastMonthEnd, "Last month end", "lastm", "Balance at the end of last month"},
      {lastQuarterEnd, "Last quarter end", "lastq", "Balance at the end of last quarter"},
      {lastFyEnd, "Last FY end", "lastfy", "Balance at the end of the last financial year"},
  };
  Json out = Json::array();
  for (const Quick& q : quick) {
    // Keeps to the years a request may ask for. Entries with the same date both stay: on 15 May
    // 2025 the last quarter and the last financial year both end on 31 March, and only their keys
    // and texts differ.
    if (q.date.year() < 1900 || q.date.year() > 2100) continue;
    out.push_back(day(q.date, QString::fromLatin1(q.label), QString::fromLatin1(q.key), today,
                      QString::fromLatin1(q.description)));
  }
  return out;
}

QString fyName(int endYear) {
  // The last two digits are padded with a zero: 2025 gives "FY 2024-25" and 2000 gives "FY
  // 1999-00".
  return QStringLiteral("FY %1-%2").arg(endYear - 1).arg(endYear % 100, 2, 10, QLatin1Char('0'));
}

using calendar_request::refuse;
using calendar_request::wholeNumber;

// An explicit null counts as not given, so a year end may be asked for with p_month sent as null.
bool given(const Json& request, const char* key) {
  return request.is_object() && request.contains(key) && !request[key].is_null();
}

std::pair<int, Json> reply(const PeriodDesk& desk, const Json& request) {
  const QDate today = desk.today();
  std::optional<std::string> closing;
  std::optional<qint64> year, month;
  if (given(request, "p_closing")) {
    if (!request["p_closing"].is_string()) return refuse(QStringLiteral("p_closing must be text."));
    closing = request["p_closing"].get<std::string>();
    if (*closing != "month" && *closing != "quarter" && *closing != "fy" && *closing != "cy")
      return refuse(QStringLiteral("Unknown period end."));
  }
  // Both fields must be whole numbers even when no closing is given; their ranges are checked only
  // with one.
  for (const auto& [key, slot] : {std::pair{"p_year", &year}, std::pair{"p_month", &month}}) {
    if (!given(request, key)) continue;
    *slot = wholeNumber(request[key]);
    if (!*slot) return refuse(QStringLiteral("%1 must be a whole number.").arg(QLatin1String(key)));
  }

  std::optional<Json> selection;
  if (closing) {
    if (!year || *year < 1900 || *year > 2100) return refuse(QStringLiteral("Choose a year from 1900 to 2100."));
    const int y = int(*year);
    const bool monthly = *closing == "month" || *closing == "quarter";
    if (monthly && (!month || *month < 1 || *month > 12)) return refuse(QStringLiteral("Choose a month from 1 to 12."));
    if (*closing == "quarter" && *month % 3 != 0) return refuse(QStringLiteral("A quarter ends in March, June, September or December."));
    if (!monthly && month) return refuse(QStringLiteral("A year end takes no month."));
    QDate end;
    QString label, key;
    if (*closing == "month") {
      const int m = int(*month);
      end = monthEnd(y, m);
      label = QStringLiteral("%1 %2 month end").arg(QLatin1String(kMonthNames[m - 1])).arg(y);
      key = QStringLiteral("month-%1").arg(ymd(end).left(6));
    } else if (*closing == "quarter") {
      const int m = int(*month);
      end = monthEnd(y, m);
      // The month is a multiple of 3 here, so m - 3 lies between 0 and 9: for 6 the label runs
      // from Apr to Jun.
      label = QStringLiteral("%1–%2 %3 quarter end")
                  .arg(QLatin1String(kMonthShort[m - 3]), QLatin1String(kMonthShort[m - 1]))
                  .arg(y);
      key = QStringLiteral("quarter-%1").arg(ymd(end).left(6));
    } else if (*closing == "fy") {
      end = QDate(y, 3, 31);
      label = fyName(y) + QStringLiteral(" year end");
      key = QStringLiteral("fy-%1").arg(y);
    } else {
      end = QDate(y, 12, 31);
      label = QStringLiteral("Calendar year %1 end").arg(y);
      key = QStringLiteral("cy-%1").arg(y);
    }
    selection = day(end, label, key, today, QStringLiteral("Balance as on this date"));
  }

  Json echoedYear = year ? Json(*year) : Json(nullptr);
  // With this switch on, the echoed year is one more than the year answered, while the selection
  // keeps the date asked for. year is certain to be set here, because a closing without one was
  // refused above.
  if (desk.breakAsOnEcho && closing) echoedYear = Json(*year + 1);
  Json data = {{"reference_date", ymd(today).toStdString()},
               {"unit", "as_on"},
               {"mode", "single"},
               {"year_basis", "financial"},
               {"closing", closing ? Json(*closing) : Json(nullptr)},
               {"year", echoedYear},
               {"month", month ? Json(*month) : Json(nullptr)},
               {"options", quickDates(today)},
               {"quick_periods", Json::array()},
               {"selection", selection ? *selection : Json(nullptr)}};
  return {200, Json{{"ok", true}, {"data", data}}};
}

}  // namespace as_on

std::pair<int, Json> finalAsOnDatesReply(const PeriodDesk& desk, const Json& request) { return as_on::reply(desk, request); }

}  // namespace cloud_standin
