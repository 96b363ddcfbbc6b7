/*
 * Fetches the period and as-on choices by remote call, checks that a reply fits its request, and
 * keeps the results for the current India day. load and loadAsOn drop yesterday's results, build a
 * key from their arguments and go through shared, which joins callers with the same key onto one
 * request; fetch and fetchAsOn do the call and the checks. A reply that does not fit throws
 * FormatError and is not remembered. Dates are yyyyMMdd text, whose string order is calendar
 * order, and the helpers at the end compare them that way.
 */
#include "kits/final_shared/final_date_api.h"

#include "core/clock.h"
#include "core/errors.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Accepts 0 to 9 alone, not the digits of other scripts. Empty text passes, so a caller has to
// test the length too.
bool allAsciiDigits(const QString& t) {
  return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Anything but eight digits gives an invalid QDate, and so does a day that does not exist:
// 20250230 has the right form, but QDate rejects 30 February.
QDate dateOf(const QString& ymd) {
  if (ymd.size() != 8 || !allAsciiDigits(ymd)) return {};
  return QDate(ymd.left(4).toInt(), ymd.mid(4, 2).toInt(), ymd.mid(6, 2).toInt());
}

// The zero padding keeps the width fixed, 5 April 2025 giving 20250405. Comparing dates as text
// depends on it.
QString ymdOf(const QDate& d) {
  return QStringLiteral("%1%2%3")
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Any value as its text; a missing key gives empty text.
QString anyText(const Json& map, const char* key, const QString& fallback) {
  // A key that holds null takes the fallback as well, since only a present value counts.
  if (json::field(map, key) != json::Field::Present) return fallback;
  return json::textForm(map[key]);
}

[[noreturn]] void malformed() { throw FormatError(QStringLiteral("The reply could not be read.")); }

// Takes no fallback, unlike anyText: a key without a string rejects the whole reply.
QString requiredText(const Json& map, const char* key) {
  const auto v = json::string(map, key);
  if (!v) malformed();
  return *v;
}

// One bad item fails the whole list. A missing list throws with the caller's text, while an empty
// list is accepted.
std::vector<FinalDateSelection> periodList(const Json& map, const char* key, const QString& missing) {
  const Json* list = json::array(map, key);
  if (!list) throw FormatError(missing);
  std::vector<FinalDateSelection> out;
  out.reserve(list->size());
  for (const Json& item : *list) {
    if (!item.is_object()) malformed();
    out.push_back(FinalDateSelection::fromJson(item));
  }
  return out;
}

// Spells an absent number out, so a cache key keeps its place for it and cannot be mistaken for
// one with a number there.
QString numberKey(const std::optional<qint64>& n) { return n ? QString::number(*n) : QStringLiteral("null"); }

// India day as y-m-d without padding.
QString indiaDayStamp() {
  // Follows the day in India, not the device's. The dashes matter because the parts are unpadded:
  // 11 January and 1 November 2025 would both read 2025111 without them.
  const QDate d = Clock::instance().indiaToday();
  return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// A top-level echo equals what was asked; a value not asked for is absent or null.
bool echoes(const Json& reply, const char* key, const std::optional<Json>& asked) {
  const auto f = json::field(reply, key);
  if (!asked) return f != json::Field::Present;
  return f == json::Field::Present && json::equals(reply[key], *asked);
}

}  // namespace

QDate FinalDateSelection::fromDate() const { return dateOf(fromYmd); }
QDate FinalDateSelection::toDate() const { return dateOf(toYmd); }

// The years 1900 and 2100 are themselves allowed.
bool isValidPeriodDate(const QString& ymd) {
  const QDate d = dateOf(ymd);
  return d.isValid() && d.year() >= 1900 && d.year() <= 2100;
}

FinalDateSelection FinalDateSelection::fromJson(const Json& map) {
  FinalDateSelection s;
  s.fromYmd = anyText(map, "from_date", QString());
  s.toYmd = anyText(map, "to_date", QString());
  s.label = json::string(map, "label").value_or(QStringLiteral("Custom range"));
  s.key = anyText(map, "key", QStringLiteral("custom"));
  s.description = json::string(map, "description").value_or(QString());
  // A missing flag compares unequal to true and so counts as false.
  s.includesFuture = json::boolean(map, "includes_future") == true;
  // The text comparison is the last test, reached only when both dates are known to be eight
  // digits. Equal dates pass, as a one-day period.
  if (!isValidPeriodDate(s.fromYmd) || !isValidPeriodDate(s.toYmd) || s.fromYmd > s.toYmd)
    throw FormatError(QStringLiteral("Invalid period dates."));
  return s;
}

// Does not check the range or the order as fromJson does, so the caller has to pass valid dates,
// the earlier one first.
FinalDateSelection FinalDateSelection::fromDateTimes(const QDate& from, const QDate& to) {
  FinalDateSelection s;
  s.fromYmd = ymdOf(from);
  s.toYmd = ymdOf(to);
  return s;
}

FinalDatePeriods FinalDatePeriods::fromJson(const Json& map) {
  FinalDatePeriods p;
  p.referenceDate = anyText(map, "reference_date", QString());
  if (!isValidPeriodDate(p.referenceDate)) throw FormatError(QStringLiteral("Missing reference date."));
  p.unit = requiredText(map, "unit");
  p.mode = requiredText(map, "mode");
  p.yearBasis = requiredText(map, "year_basis");
  // The hint may be left out, but once the key is there it must hold text; null is refused too.
  if (json::field(map, "hint") != json::Field::Absent && !map["hint"].is_string()) malformed();
  p.options = periodList(map, "options", QStringLiteral("Missing options."));
  p.quickPeriods = periodList(map, "quick_periods", QStringLiteral("Missing quick_periods."));
  // A missing or null selection is accepted here and leaves the field empty; fetch and fetchAsOn
  // refuse that when their request calls for a selection.
  if (json::field(map, "selection") == json::Field::Present) {
    if (!map["selection"].is_object()) malformed();
    p.selection = FinalDateSelection::fromJson(map["selection"]);
  }
  return p;
}

FinalDateApi::FinalDateApi(CallRoutePtr rpc) : rpc_(orCloud(std::move(rpc))) {}

// Copies the cached entries into new caches instead of sharing the pointers, so a day change in
// one copy does not clear the other's.
FinalDateApi::FinalDateApi(const FinalDateApi& other)
    : rpc_(other.rpc_),
      periods_(std::make_shared<Cache>(*other.periods_)),
      asOn_(std::make_shared<Cache>(*other.asOn_)),
      dayStamp_(other.dayStamp_) {}

FinalDateApi& FinalDateApi::operator=(const FinalDateApi& other) {
  if (this == &other) return *this;
  rpc_ = other.rpc_;
  // The requests under way keep the caches they started in.
  periods_ = std::make_shared<Cache>(*other.periods_);
  asOn_ = std::make_shared<Cache>(*other.asOn_);
  dayStamp_ = other.dayStamp_;
  return *this;
}

FinalDateApi& FinalDateApi::instance() {
  static FinalDateApi api;
  return api;
}

// Both load methods call this before looking in a cache, so a result from an earlier India day is
// not served. The caches are cleared in place, which is why a request still under way may find its
// entry gone or replaced.
void FinalDateApi::rollDay() {
  const QString stamp = indiaDayStamp();
  if (stamp == dayStamp_) return;
  periods_->clear();
  asOn_->clear();
  dayStamp_ = stamp;
}

template <typename Start>
QCoro::Task<FinalDatePeriods> FinalDateApi::shared(std::shared_ptr<Cache> cache, QString key, Start start) {
  // The new entry goes in before the first await, so a second caller with the same key finds it
  // and waits on the same request.
  auto it = cache->find(key);
  if (it == cache->end()) it = cache->insert(key, SharedOutcome<FinalDatePeriods>::start(start()));
  // A copy, because the iterator may be stale after the await, when other calls have added or
  // cleared entries.
  const SharedOutcome<FinalDatePeriods> outcome = *it;
  try {
    co_return co_await outcome.get();
  } catch (...) {
    // A failed request is not remembered; an entry of a newer day under the same key is not ours.
    if (auto now = cache->find(key); now != cache->end() && *now == outcome) cache->erase(now);
    throw;
  }
}

QCoro::Task<Json> FinalDateApi::call(QString name, Json args) {
  const CallRoutePtr route = rpc_;  // the route the call runs in outlives this object while it runs
  QCoro::Task<Json> task = route->call(std::move(name), std::move(args));
  co_return co_await std::move(task);
}

QCoro::Task<FinalDatePeriods> FinalDateApi::load(LoadArgs args) {
  rollDay();
  // With neither count nor end year the key ends in "null/null", which keeps that request apart
  // from one that names them.
  const QString key = QStringList{args.unit, args.mode, args.yearBasis, numberKey(args.count), numberKey(args.endYear)}
                          .join(QLatin1Char('/'));
  auto starter = [this, args] { return fetch(args); };
  QCoro::Task<FinalDatePeriods> task = shared(periods_, key, std::move(starter));
  co_return co_await std::move(task);
}

QCoro::Task<FinalDatePeriods> FinalDateApi::fetch(LoadArgs args) {
  {
    Json req = Json::object();
    req["p_unit"] = json::toStd(args.unit);
    req["p_mode"] = json::toStd(args.mode);
    req["p_year_basis"] = json::toStd(args.yearBasis);
    // Values not asked for are left out of the request, not sent as null.
    if (args.count) req["p_count"] = *args.count;
    if (args.endYear) req["p_end_year"] = *args.endYear;
    QCoro::Task<Json> pending = call(QStringLiteral("getFinalDatePeriods"), std::move(req));
    const Json reply = co_await std::move(pending);
    if (!reply.is_object()) malformed();
    FinalDatePeriods p = FinalDatePeriods::fromJson(reply);
    // Refuses a reply for another unit, mode or year basis. A request with a count must also bring
    // back a selection.
    if (p.unit != args.unit || p.mode != args.mode || p.yearBasis != args.yearBasis ||
        (args.count && !p.selection))
      throw FormatError(QStringLiteral("Period request does not match reply."));
    co_return p;
  }
}

QCoro::Task<FinalDatePeriods> FinalDateApi::loadAsOn(AsOnArgs args) {
  rollDay();
  const QString key = QStringList{args.closing.value_or(QStringLiteral("null")), numberKey(args.year),
                                  numberKey(args.month)}
                          .join(QLatin1Char('/'));
  auto starter = [this, args] { return fetchAsOn(args); };
  QCoro::Task<FinalDatePeriods> task = shared(asOn_, key, std::move(starter));
  co_return co_await std::move(task);
}

QCoro::Task<FinalDatePeriods> FinalDateApi::fetchAsOn(AsOnArgs args) {
  {
    Json req = Json::object();
    if (args.closing) req["p_closing"] = json::toStd(*args.closing);
    if (args.year) req["p_year"] = *args.year;
    if (args.month) req["p_month"] = *args.month;
    QCoro::Task<Json> pending = call(QStringLiteral("getFinalAsOnDates"), std::move(req));
    const Json reply = co_await std::move(pending);
    if (!reply.is_object()) malformed();
    FinalDatePeriods p = FinalDatePeriods::fromJson(reply);
    const FormatError mismatch(QStringLiteral("As on request does not match reply."));
    if (p.unit != QStringLiteral("as_on") || p.mode != QStringLiteral("single")) throw mismatch;
    // The echo is checked only when a closing was asked for. With a closing but no month, for
    // example, a reply that names a month is a mismatch.
    if (args.closing) {
      if (!p.selection) throw mismatch;
      // Turns an optional text or number into an optional JSON value for echoes; text needs its
      // own conversion from QString.
      const auto asJson = [](const auto& v) -> std::optional<Json> {
        if (!v) return std::nullopt;
        if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, QString>)
          return Json(json::toStd(*v));
        else
          return Json(*v);
      };
      if (!echoes(reply, "closing", asJson(args.closing)) || !echoes(reply, "year", asJson(args.year)) ||
          !echoes(reply, "month", asJson(args.month)))
        throw mismatch;
    }
    auto single = [](const FinalDateSelection& s) { return s.fromYmd == s.toYmd; };
    // As-on choices must be single days, so either end of a period can serve as the date. Empty
    // lists pass.
    if (!std::all_of(p.options.begin(), p.options.end(), single) ||
        !std::all_of(p.quickPeriods.begin(), p.quickPeriods.end(), single) || (p.selection && !single(*p.selection)))
      throw mismatch;
    co_return p;
  }
}

// The earlier of the two days. With today 20250610, books ending 20250531 give 20250531, and books
// ending 20250630 give 20250610; a missing or invalid end leaves today.
QString finalBookDateCeiling(const QDate& today, const std::optional<QString>& booksEndYmd) {
  const QString t = ymdOf(today);
  if (booksEndYmd && dateOf(*booksEndYmd).isValid() && *booksEndYmd < t) return *booksEndYmd;
  return t;
}

std::optional<QString> finalBooksEndCut(const Json& reply, const FinalDateSelection& selection) {
  if (json::string(reply, "reason_code") != QStringLiteral("after_books")) return std::nullopt;
  const auto end = json::string(reply, "books_end_ymd");
  if (!end || !isValidPeriodDate(*end)) return std::nullopt;
  // The books must end inside the selection with days left after it. For 20250401 to 20250630, an
  // end of 20250531 is returned; 20250630 leaves nothing to cut and 20250331 leaves nothing to
  // keep, so both give none.
  if (selection.fromYmd <= *end && *end < selection.toYmd) return end;
  return std::nullopt;
}

// Both ends belong to their range: one ending 20250430 overlaps one starting 20250430, but not one
// starting 20250501.
bool finalDatesOverlap(const QString& aFrom, const QString& aTo, const QString& bFrom, const QString& bTo) {
  return aFrom <= bTo && bFrom <= aTo;
}

// Compares the days between the ends, so April and June match with 29 each, while May has 30. Both
// selections need valid dates, as daysTo gives 0 for an invalid one.
bool finalDateRangesHaveSameLength(const FinalDateSelection& a, const FinalDateSelection& b) {
  // QDate counts whole calendar days: no daylight-saving hour can shift it.
  return a.fromDate().daysTo(a.toDate()) == b.fromDate().daysTo(b.toDate());
}

QString finalBooksEndNote(const QString& booksEndYmd) {
  const QString d = OnbFmt::date(booksEndYmd);
  // A single arg call fills both places marked %1.
  return QStringLiteral("Books synced till %1, so this comparison runs to %1. Later dates are not offered: with no "
                        "entries after that day, the comparison would mislead.")
      .arg(d);
}

bool finalEchoMatches(const Json& reply, const Json& sent, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) {
    const auto echoed = json::field(reply, k) == json::Field::Present ? std::optional<Json>(reply[k]) : std::nullopt;
    const auto asked = json::field(sent, k) == json::Field::Present ? std::optional<Json>(sent[k]) : std::nullopt;
    // Both sides must hold text, so equal numbers still fail, as does a key missing on either
    // side. An empty key list matches.
    if (!echoed || !asked || !echoed->is_string() || !asked->is_string() || *echoed != *asked) return false;
  }
  return true;
}
