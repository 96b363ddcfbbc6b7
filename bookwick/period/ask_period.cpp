/*
 * Resolves a period object from JSON into a first and last day, both inclusive. The kind text is
 * looked up in one table, then a switch works out the dates from the context's reference day or
 * from the object's own fields. Bad input comes back as an error text in the result, so callers
 * check ok() before using the dates. Dates are compared as text, which gives calendar order
 * because they are eight digits with the year first.
 */
#include "period/ask_period.h"

#include "core/clock.h"
#include "period/date_utils.h"

#include <nlohmann/json.hpp>

namespace {

struct Wire {
  AskPeriodKind kind;
  const char* key;
  const char* name;
};
// One row per kind serves the two name lookups and the reverse lookup. A new kind needs a row here
// as well as a case in resolveAskPeriod; without the row its wire text is refused as unknown.
constexpr Wire kWire[] = {
    {AskPeriodKind::today, "today", "today"},
    {AskPeriodKind::yesterday, "yesterday", "yesterday"},
    {AskPeriodKind::thisWeek, "this_week", "thisWeek"},
    {AskPeriodKind::lastWeek, "last_week", "lastWeek"},
    {AskPeriodKind::thisMonth, "this_month", "thisMonth"},
    {AskPeriodKind::lastMonth, "last_month", "lastMonth"},
    {AskPeriodKind::thisQuarter, "this_quarter", "thisQuarter"},
    {AskPeriodKind::lastQuarter, "last_quarter", "lastQuarter"},
    {AskPeriodKind::thisFy, "this_fy", "thisFy"},
    {AskPeriodKind::lastFy, "last_fy", "lastFy"},
    {AskPeriodKind::month, "month", "month"},
    {AskPeriodKind::lastNDays, "last_n_days", "lastNDays"},
    {AskPeriodKind::asOn, "as_on", "asOn"},
    {AskPeriodKind::custom, "custom", "custom"},
};

AskPeriod ok(QString from, QString to) { return {std::move(from), std::move(to), std::nullopt}; }
AskPeriod fail(QString error) { return {QString(), QString(), std::move(error)}; }

// Unreadable text becomes an invalid QDate, not an error.
QDate dateOf(const QString& ymd) { return DateUtils::stringToDate(ymd).value_or(QDate()); }
QString askYmd(const QDate& d) { return DateUtils::dateToString(d); }

}  // namespace

QString toString(AskPeriodKind kind) {
  for (const Wire& w : kWire)
    if (w.kind == kind) return QStringLiteral("AskPeriodKind.") + QLatin1String(w.name);
  return {};
}

QString wireKey(AskPeriodKind kind) {
  for (const Wire& w : kWire)
    if (w.kind == kind) return QLatin1String(w.key);
  return {};
}

std::optional<AskPeriodKind> askPeriodKindFromWire(const QString& key) {
  for (const Wire& w : kWire)
    if (key == QLatin1String(w.key)) return w.kind;
  return std::nullopt;
}

bool askIsRealYmd(const Json& value) {
  if (!value.is_string()) return false;
  const QString t = json::textForm(value);
  if (t.size() != 8) return false;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  const auto d = DateUtils::stringToDate(t);
  // Parsing rolls impossible dates over, so the round trip is what exposes them: 20240230 reads as
  // 1 March and comes back as 20240301, which differs. Years below 1000 fail too, since the year
  // is written back without padding.
  return d && DateUtils::dateToString(*d) == t;
}

QString askFyStartOfYmd(const QString& ymdText) {
  bool yearOk = false, monthOk = false;
  int year = ymdText.left(4).toInt(&yearOk);
  // An unreadable year falls back to the current one and an unreadable month to January, so the
  // function always has numbers to work with.
  if (!yearOk) year = DateUtils::today().year();
  int month = ymdText.mid(4, 2).toInt(&monthOk);
  if (!monthOk) month = 1;
  // January to March belong to the year that began the April before: 20250215 gives 20240401,
  // 20250415 gives 20250401.
  return QString::number(month < 4 ? year - 1 : year) + QStringLiteral("0401");
}

AskPeriod resolveAskPeriod(const Json& period, const SqlLabCtx& ctx) {
  const auto kindField = json::field(period, "kind");
  // The raw text is kept for the error message, with a missing kind shown as null. A kind that is
  // not a JSON string is refused below even if its text would match a row.
  const QString raw = kindField == json::Field::Absent ? QStringLiteral("null") : json::textForm(period["kind"]);
  const auto kind = period.is_object() && period.contains("kind") && period["kind"].is_string()
                        ? askPeriodKindFromWire(raw)
                        : std::nullopt;
  if (!kind) return fail(QStringLiteral("unknown period kind \"%1\"").arg(raw));
  const QString& r = ctx.refYmd;
  const QDate rd = dateOf(r);
  switch (*kind) {
    case AskPeriodKind::today:
      return ok(r, r);
    case AskPeriodKind::yesterday:
      return ok(ctx.yesterdayYmd(), ctx.yesterdayYmd());
    case AskPeriodKind::thisWeek:
      return ok(ctx.thisWeekStartYmd(), r);
    case AskPeriodKind::lastWeek:
      return ok(ctx.lastWeekStartYmd(), ctx.lastWeekEndYmd());
    case AskPeriodKind::thisMonth:
      return ok(ctx.thisMonthStartYmd(), r);
    case AskPeriodKind::lastMonth:
      return ok(ctx.lastMonthStartYmd(), ctx.lastMonthEndYmd());
    case AskPeriodKind::thisQuarter: {
      // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7, so
      // July.
      const QDate q(rd.year(), (rd.month() - 1) / 3 * 3 + 1, 1);
      return ok(askYmd(q), r);
    }
    case AskPeriodKind::lastQuarter: {
      const QDate q(rd.year(), (rd.month() - 1) / 3 * 3 + 1, 1);
      // Both ends are taken from the first day of the current quarter. For a day in February that
      // is 1 January, giving 1 October to 31 December of the year before.
      return ok(askYmd(q.addMonths(-3)), askYmd(q.addDays(-1)));
    }
    case AskPeriodKind::thisFy:
      return ok(ctx.fyStartYmd, r);
    case AskPeriodKind::lastFy:
      return ok(ctx.prevFyStartYmd(), ctx.prevFyEndYmd());
    case AskPeriodKind::month: {
      const QString m = json::textOf(period, "month");
      // Adding "01" lets the full date check judge the month: 202413 becomes 20241301, which rolls
      // over and is refused.
      const QString first = m + QStringLiteral("01");
      if (m.size() != 6 || !askIsRealYmd(json::fromQString(first)))
        return fail(QStringLiteral("month must be written as yyyyMM"));
      if (first > r) return fail(QStringLiteral("month %1 has not started yet").arg(m));
      const QDate f = dateOf(first);
      const QString last = askYmd(QDate(f.year(), f.month(), f.daysInMonth()));
      // A month still running stops at the reference day: 202408 with reference 20240815 gives
      // 20240801 to 20240815.
      return ok(first, last > r ? r : last);
    }
    case AskPeriodKind::lastNDays: {
      const auto n = json::integer(period, "n");
      if (!n || *n < 1 || *n > 732) return fail(QStringLiteral("last_n_days needs a whole number of days from 1 to 732"));
      // The reference day counts as one of the n days, so n = 7 on 20240815 starts six days back,
      // on 20240809.
      return ok(askYmd(rd.addDays(-(*n - 1))), r);
    }
    case AskPeriodKind::asOn: {
      // Indexing a const JSON object by a missing key is undefined, so contains is asked first. A
      // missing date becomes null and fails the check with the same message as a bad one.
      const Json date = period.contains("date") ? period["date"] : Json();
      if (!askIsRealYmd(date)) return fail(QStringLiteral("as_on needs a real date as yyyyMMdd"));
      const QString d = json::textForm(date);
      if (d > r) return fail(QStringLiteral("as_on date %1 is after %2").arg(d, r));
      // The range runs from the start of the financial year holding that date: 20240215 gives
      // 20230401 to 20240215.
      return ok(DateUtils::getFyStartFromString(d), d);
    }
    case AskPeriodKind::custom: {
      const Json from = period.contains("from") ? period["from"] : Json();
      const Json to = period.contains("to") ? period["to"] : Json();
      if (!askIsRealYmd(from) || !askIsRealYmd(to))
        return fail(QStringLiteral("custom needs real from and to dates as yyyyMMdd"));
      const QString f = json::textForm(from), t = json::textForm(to);
      // Equal dates pass as a one-day range.
      if (f > t) return fail(QStringLiteral("custom from is after to"));
      return ok(f, t);
    }
  }
  return fail(QStringLiteral("unknown period kind \"%1\"").arg(raw));
}
