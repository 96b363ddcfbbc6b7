#include "kits/report/onb_runway_snapshot.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/report/onb_wire.h"

#include <nlohmann/json.hpp>

namespace {

// A whole number: a JSON number truncated toward zero, or none for null or missing; anything else fails.
std::optional<qint64> runwaySnapshotWhole(const Json& obj, const char* key) {
  const Json& v = json::member(obj, key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_number()) throw FormatError(QStringLiteral("The outflow answer could not be read."));
  return v.is_number_float() ? qint64(v.get<double>()) : v.get<qint64>();
}

// Null or missing gives an empty text, a string its content without quotes, and other values their
// JSON text form.
QString printed(const Json& v) {
  if (v.is_null()) return QString();
  return v.is_string() ? json::toQString(v.get<std::string>()) : json::textForm(v);
}

}  // namespace

QString onbRunwayClassLabel(OnbRunwayClass c) {
  switch (c) {
    case OnbRunwayClass::locked: return QStringLiteral("Loans, card & statutory dues");
    case OnbRunwayClass::people: return QStringLiteral("Salary, wages, rent & regulars");
    // Suppliers leave the switch for the return below, which also serves a value outside the enum.
    // With no default case, compilers can warn when a new class is not handled.
    case OnbRunwayClass::vendors: break;
  }
  return QStringLiteral("Suppliers");
}

// Values are in QRgb order, alpha first; the leading FF makes them opaque.
QRgb onbRunwayClassColour(OnbRunwayClass c) {
  switch (c) {
    case OnbRunwayClass::locked: return 0xFFEF4444;
    case OnbRunwayClass::people: return 0xFFF59E0B;
    case OnbRunwayClass::vendors: break;
  }
  return 0xFF2D8BE0;
}

OnbRunwayItem OnbRunwayItem::fromJson(const Json& line, QStringList* unread) {
  OnbRunwayItem i;
  i.name = printed(json::member(line, "name"));
  const Json& amount = json::member(line, "amount");
  i.amount = onbNum(amount);
  // The amount is usable either way; this separate test tells a real 0 from one that only replaces
  // unreadable text.
  if (unread && !onbReadsAsNumber(amount)) *unread << QStringLiteral("amount");
  const std::optional<QDateTime> date = onbYmd(json::member(line, "date"));
  // The current moment keeps the date valid for week comparisons; the "date" entry below marks it
  // as not sent.
  i.date = date.value_or(QDateTime::currentDateTime());
  if (unread && !date) *unread << QStringLiteral("date");
  const Json& cls = json::member(line, "cls");
  // A class that is missing or unknown keeps the default, vendors.
  if (cls == "locked") i.cls = OnbRunwayClass::locked;
  else if (cls == "people") i.cls = OnbRunwayClass::people;
  // Only a JSON true counts; 1, "true" and null all give false.
  i.estimated = json::member(line, "estimated") == true;
  i.head = printed(json::member(line, "head"));
  i.basis = printed(json::member(line, "basis"));
  // Unlike amount and date, a malformed value here throws and so fails the whole reply.
  i.habitDays = runwaySnapshotWhole(line, "habitDays");
  i.askOwner = json::member(line, "askOwner") == true;
  i.overdueSince = onbYmd(json::member(line, "overdueSince"));
  return i;
}

OnbRunwaySnapshot OnbRunwaySnapshot::fromJson(const Json& reply) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("The outflow answer could not be read."));
  OnbRunwaySnapshot s;
  // The whole reply is copied once and shared, so copies of the snapshot point to the same
  // read-only document.
  s.reply_ = std::make_shared<const Json>(reply);
  const std::optional<QDateTime> asOf = onbYmd(json::member(reply, "asOf"));
  s.asOf = asOf.value_or(QDateTime::currentDateTime());
  if (!asOf) s.unread << QStringLiteral("asOf");
  s.booksEnd = onbYmd(json::member(reply, "booksEnd"));
  s.days = runwaySnapshotWhole(reply, "days").value_or(28);
  const std::vector<Json> lines = onbList(json::member(reply, "items"));
  for (size_t n = 0; n < lines.size(); ++n) {
    // A fresh list for each line lets its field names be joined with the line's index: a bad date
    // in the fourth line becomes "items[3].date".
    QStringList bad;
    s.items.push_back(OnbRunwayItem::fromJson(lines[n], &bad));
    // An owner's line at no amount is the owner's to give, not an unread figure.
    for (const QString& b : bad)
      if (!(b == u"amount" && s.items.back().askOwner && !lines[n].contains("amount")))
        s.unread << QStringLiteral("items[%1].%2").arg(n).arg(b);
  }
  const Json& weeks = json::member(reply, "weekTotals");
  s.weekTotals = onbNums(weeks);
  if (weeks.is_array())
    for (size_t w = 0; w < weeks.size(); ++w)
      if (!onbReadsAsNumber(weeks[w])) s.unread << QStringLiteral("weekTotals[%1]").arg(w);
  s.spread = onbNum(json::member(reply, "spread"));
  s.tradeParties = runwaySnapshotWhole(reply, "tradeParties").value_or(0);
  const Json& written = json::member(reply, "booksWrittenUp");
  // Only a JSON false turns this off. Missing or null leaves it true, and any other type leaves it
  // true but is recorded as unread.
  s.booksWrittenUp = written != false;
  if (!written.is_null() && !written.is_boolean()) s.unread << QStringLiteral("booksWrittenUp");
  s.bankVouchersLast28 = runwaySnapshotWhole(reply, "bankVouchersLast28").value_or(0);
  s.bankVouchersUsual28 = onbNum(json::member(reply, "bankVouchersUsual28"));
  s.supplierLow = onbNum(json::member(reply, "supplierLow"));
  s.supplierHigh = onbNum(json::member(reply, "supplierHigh"));
  s.ownerWithdrawals = onbNum(json::member(reply, "ownerWithdrawals"));
  return s;
}

double OnbRunwaySnapshot::total() const {
  double t = 0;
  for (const double w : weekTotals) t += w;
  return t;
}

// With asOf on 1 March, week 0 covers 2 to 8 March and week 1 covers 9 to 15 March. A line dated
// asOf or earlier falls in no week from 0 up. Time of day takes part in the comparison.
std::vector<OnbRunwayItem> OnbRunwaySnapshot::itemsInWeek(int w) const {
  std::vector<OnbRunwayItem> out;
  const QDateTime from = weekStart(w), to = weekEnd(w);
  for (const OnbRunwayItem& i : items)
    if (!(i.date < from) && !(i.date > to)) out.push_back(i);
  return out;
}

double OnbRunwaySnapshot::namedIn(const std::vector<OnbRunwayItem>& lines) {
  double t = 0;
  for (const OnbRunwayItem& i : lines) t += i.amount;
  return t;
}

// A week total of 1000 with 700 named gives 300; with 1200 named it gives 0. The range test guards
// the index and makes an unknown week 0.
double OnbRunwaySnapshot::unnamedInWeek(int w) const {
  if (w < 0 || w >= int(weekTotals.size())) return 0;
  const double rest = weekTotals[size_t(w)] - namedIn(itemsInWeek(w));
  return rest > 0 ? rest : 0;
}

// Worked out over the whole span, so it can be less than the weeks' unnamed money added up. With
// week totals 100 and 100 and 150 named in the first, the weeks give 0 + 100, but this gives 200 -
// 150 = 50.
double OnbRunwaySnapshot::unnamed() const {
  const double rest = total() - namedIn(items);
  return rest > 0 ? rest : 0;
}

// Unnamed money is counted with suppliers so that the classes add up to total() unless the named
// lines exceed it. For a total of 1000 with 300 locked, 200 people and 100 vendors, 400 is unnamed
// and vendors shows 500.
double OnbRunwaySnapshot::totalFor(OnbRunwayClass c) const {
  double t = 0;
  for (const OnbRunwayItem& i : items)
    if (i.cls == c) t += i.amount;
  return c == OnbRunwayClass::vendors ? t + unnamed() : t;
}
