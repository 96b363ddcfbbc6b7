/*
 * Builds the two requests behind the chase list, reads their JSON replies into typed rows, and
 * words the payment terms. Both readers check that a reply names the same company, day and method
 * or question as the request before they read rows, and throw FormatError otherwise, so a caller
 * gets a whole result or none. rowOf reduces a customer's bills to a single rule, or to lists of
 * days when the bills differ, and onbChasePaysLine picks its sentence from what rowOf could fill.
 * The bill ages come separately, keyed by ledger GUID, and drawsFor tests them against a balance.
 */
#include "kits/report/onb_chase.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

namespace {

// One lasting null value, so that at can return a reference even when there is nothing to point
// at.
const Json& nullJson() {
  static const Json n;
  return n;
}
// A missing key or a value that is no object gives null instead of throwing, so lookups can be
// nested. The reference otherwise points into obj and lives only as long as it.
const Json& at(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullJson();
  const auto it = obj.find(key);
  return it == obj.end() ? nullJson() : *it;
}
const Json& mapOf(const Json& v) {
  static const Json empty = Json::object();
  return v.is_object() ? v : empty;
}
// A value's text, the empty text for none.
QString textFormOf(const Json& v) { return v.is_null() ? QString() : json::textForm(v); }
bool says(const Json& v, const char* want) { return v.is_string() && v.get<std::string>() == want; }
bool says(const Json& v, const QString& want) { return json::textIs(v, want); }

// Money of the chase rows: a finite number, never a text.
std::optional<double> strict(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
// Money of the ages: a number, or a text that reads as one.
std::optional<double> lenient(const Json& v) {
  if (v.is_number()) {
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  bool ok = false;
  const double d = textFormOf(v).trimmed().toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
// Whole hundredths let amounts be compared exactly: 10.1 and 10.1000001 both give 1010.
qint64 paise(double x) { return std::llround(x * 100); }

// Eight digits making a real day; 30 February is none.
std::optional<QDate> utcDay(const QString& t) {
  if (t.size() != 8) return std::nullopt;
  for (const QChar c : t)
    if (!c.isDigit()) return std::nullopt;
  const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.right(2).toInt());
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

OnbChaseRow rowOf(const Json& row, const QString& company, const QDate& asOn) {
  OnbChaseRow r;
  r.ledgerGuid = textFormOf(at(row, "ledger_guid"));
  const Json& bills = at(row, "supporting_bills");
  if (!says(at(row, "company_guid"), company) || r.ledgerGuid.isEmpty() || !bills.is_array())
    throw FormatError(QStringLiteral("Chase row is incomplete"));
  // Follows the order of keys. Entries 4 to 6 are not kept in the row; they only decide
  // splitIsWhole below. One missing amount refuses the row, and with it the whole reply.
  double money[7];
  const char* keys[] = {"amount", "chase_overdue_amount", "due_now_amount", "not_due_amount",
                        "unassessed_amount", "unlinked_amount", "allocation_pending_amount"};
  for (int i = 0; i < 7; ++i) {
    const std::optional<double> m = strict(at(row, keys[i]));
    if (!m) throw FormatError(QStringLiteral("Chase money missing"));
    money[i] = *m;
  }
  r.amount = money[0];
  r.overdueAmount = money[1];
  r.dueNowAmount = money[2];
  r.notDueAmount = money[3];

  bool sawTally = false, sawEstimate = false, lacked = false;
  // The distinct terms found: Tally or estimate, days from bill to due date, and margin. Bills on
  // equal terms fall together into one entry.
  std::set<std::tuple<bool, qint64, qint64>> triples;
  for (const Json& entry : bills) {
    const Json& b = mapOf(entry);
    if (says(at(b, "band"), "overdue") && says(at(b, "leftover_kind"), "none")) r.hasLateBill = true;
    // An unassessed bill adds no source and no days, and does not set lacked, so it cannot cost
    // the row its rule.
    if (says(at(b, "band"), "unassessed")) continue;
    // Whatever is not one of these two bases counts as an estimate, a missing basis included.
    const bool tally = says(at(b, "chase_basis"), "billTerms") || says(at(b, "chase_basis"), "customerTerms");
    (tally ? sawTally : sawEstimate) = true;
    const Json& age = at(b, "age_days");
    const Json& margin = at(b, "due_now_margin_days");
    const std::optional<QDate> due = utcDay(textFormOf(at(b, "chase_due_date")));
    if (age.is_number() && due && margin.is_number() && std::isfinite(age.get<double>()) && std::isfinite(margin.get<double>())) {
      // The bill's day is counted back from asOn by its age. With asOn 20250630 and age 40 it is
      // 21 May, so a due date of 20 June gives 30 days.
      const QDate billDay = asOn.addDays(-std::llround(age.get<double>()));
      triples.insert({tally, billDay.daysTo(*due), std::llround(margin.get<double>())});
    } else {
      // One assessed bill without usable days leaves both the rule and the day lists empty, since
      // they would speak for only part of the bills.
      lacked = true;
    }
  }
  // A single rule needs agreement on margin too: estimates of 30 days with margins 3 and 5 give no
  // rule, yet leave one entry in estimateDays.
  if (!lacked && triples.size() == 1) {
    const auto& [tally, days, m] = *triples.begin();
    r.rule = OnbChaseRule{tally, days, m};
  }
  if (!lacked) {
    std::set<qint64> tallyDays, estimateDays;
    // The sets sort the days and drop repeats; onbChaseDayList relies on that order for its range.
    for (const auto& [tally, days, m] : triples) (tally ? tallyDays : estimateDays).insert(days);
    r.tallyDays.assign(tallyDays.begin(), tallyDays.end());
    r.estimateDays.assign(estimateDays.begin(), estimateDays.end());
  }
  // The three parts can stand for the full amount only when nothing is unassessed, unlinked or
  // pending and none of them is negative. Their sum is not compared with the amount here.
  r.splitIsWhole = r.amount > 0 && money[4] == 0 && money[5] == 0 && money[6] == 0 && r.overdueAmount >= 0 &&
                   r.dueNowAmount >= 0 && r.notDueAmount >= 0;
  if (sawTally && sawEstimate) r.source = OnbChaseSource::mixed;
  else if (sawTally) r.source = OnbChaseSource::tally;
  else if (sawEstimate) r.source = OnbChaseSource::estimate;
  const Json& habit = at(row, "habit_days");
  // Only a JSON true counts, not a text. habitDays otherwise stays none, which differs from 0, a
  // habit of paying the same day.
  if (at(row, "habit_known") == Json(true) && habit.is_number() && std::isfinite(habit.get<double>()))
    r.habitDays = std::llround(habit.get<double>());
  r.ownHabit = says(at(row, "habit_source"), "ownRecent") || says(at(row, "habit_source"), "ownWidened");
  r.customer = textFormOf(at(row, "customer"));
  return r;
}

}  // namespace

QString onbChaseBucketLabel(OnbChaseBucket bucket) {
  switch (bucket) {
    case OnbChaseBucket::overdue: return QStringLiteral("Overdue");
    case OnbChaseBucket::dueNow: return QStringLiteral("Due now");
    case OnbChaseBucket::notDue: break;
  }
  return QStringLiteral("Not due");
}

std::optional<QString> OnbChaseRule::daysFor(OnbChaseBucket bucket) const {
  // The due-now window opens at early and closes at end. For 30 days with margin 5, a Tally rule
  // runs from 25 to 30, while an estimate runs on to 35.
  const qint64 n = days, m = margin, early = n - m, end = fromTally ? n : n + m;
  switch (bucket) {
    case OnbChaseBucket::notDue:
      // A window already open on the bill date leaves no day before it, so there is nothing to
      // show.
      if (early < 1) return std::nullopt;
      return QStringLiteral("(before ") + onbChaseDays(early) + u')';
    case OnbChaseBucket::dueNow:
      if (early > 0)
        return fromTally ? QStringLiteral("(%1\u2013").arg(early) + onbChaseDays(n) + u')'
                         : QStringLiteral("(%1 \u00b1 ").arg(n) + onbChaseDays(m) + u')';
      // Here the window opens on the bill date or earlier, so only its end is worded: an estimate
      // of 3 days with margin 5 gives "(up to 8 days)".
      if (end < 1) return QStringLiteral("(on the bill date)");
      return QStringLiteral("(up to ") + onbChaseDays(end) + u')';
    case OnbChaseBucket::overdue:
      if (end < 1) return QStringLiteral("(after the bill date)");
      return QStringLiteral("(after ") + onbChaseDays(end) + u')';
  }
  return std::nullopt;
}

const QStringList& OnbChaseAges::bandLabels() {
  // Spelling and order both matter: onbChaseAges compares this list with the reply's bands and
  // uses the labels as keys into the amounts.
  static const QStringList labels{QStringLiteral("0-30"), QStringLiteral("31-60"), QStringLiteral("61-90"), QStringLiteral("91+"),
                                  QStringLiteral("Date not recorded")};
  return labels;
}

bool OnbChaseAges::drawsFor(double balance) const {
  // The customer's net amount must equal the balance to the paisa, while the bands are summed
  // against the gross open bills further down.
  if (!ties || grossOpenBills <= 0.005 || paise(amount) != paise(balance)) return false;
  qint64 sum = 0;
  for (const QString& label : bandLabels()) {
    const auto it = amounts.find(label);
    const double a = it == amounts.end() ? 0 : it->second;
    // Anything down to -0.004 rounds to 0 paise and passes as noise; a truly negative band stops
    // the drawing.
    if (a < -0.004) return false;
    sum += paise(a);
  }
  return sum == paise(grossOpenBills);
}

Json onbChaseRowsRequest(const QString& companyGuid, const QString& asOn) {
  Json a = Json::object();
  a["report_id"] = "receivables.collection_priority";
  a["company_guid"] = companyGuid.toStdString();
  a["as_on"] = asOn.toStdString();
  a["order"] = "mostMoney";
  a["offset"] = 0;
  // onbChaseRows checks the row count against this same limit, so the two must change together.
  a["limit"] = kOnbChaseRowLimit;
  a["search"] = "";
  return a;
}

Json onbChaseAgesRequest(const QString& companyGuid, const QString& asOn) {
  const std::optional<QDate> day = utcDay(asOn);
  QString from = asOn;
  if (day) {
    // The year starts on 1 April: asOn 20250215 gives 20240401. If asOn is no real day, it is sent
    // unchanged as both ends.
    const QDate fyStart(day->month() >= 4 ? day->year() : day->year() - 1, 4, 1);
    const QString start = fyStart.toString(QStringLiteral("yyyyMMdd"));
    if (start < from) from = start;
  }
  Json a = Json::object();
  a["company_guid"] = companyGuid.toStdString();
  a["from_date"] = from.toStdString();
  a["to_date"] = asOn.toStdString();
  a["method"] = "fifo_adjusted";
  a["clock"] = "bill_date";
  // These edges match the band labels and the check in onbChaseAges; changing them here alone
  // would make the reader refuse the reply.
  a["ageing_edges"] = Json::array({30, 60, 90});
  return a;
}

OnbChaseList onbChaseRows(const Json& reply, const QString& asOn, const QString& companyGuid) {
  const Json& selections = mapOf(at(reply, "selections"));
  const Json& rows = at(reply, "export_rows");
  const std::optional<QDate> day = utcDay(asOn);
  const Json& matched = at(reply, "match_count");
  // match_count may exceed the rows sent only when the limit cut them off; any other difference
  // marks a partial reply. The is_array test comes first so that size counts rows.
  const bool counted = matched.is_number_integer() && rows.is_array() &&
                       qint64(rows.size()) == std::min(matched.get<qint64>(), kOnbChaseRowLimit);
  if (!says(at(reply, "question_id"), "receivables.collection_priority") ||
      !says(at(selections, "company_guid"), companyGuid) || !says(at(selections, "as_on"), asOn) || !day || !counted)
    throw FormatError(QStringLiteral("Chase answer does not match this request"));
  OnbChaseList out;
  out.matchCount = matched.get<qint64>();
  out.rows.reserve(rows.size());
  for (const Json& r : rows) out.rows.push_back(rowOf(mapOf(r), companyGuid, *day));
  return out;
}

std::map<QString, OnbChaseAges> onbChaseAges(const Json& reply, const QString& asOn, const QString& companyGuid) {
  // selected_band and ledger_guid must be null, since a reply narrowed to one band or one customer
  // would not cover the whole list.
  bool scoped = says(at(reply, "page_id"), "receivables.ageing") && says(at(reply, "company_guid"), companyGuid) &&
                says(at(reply, "to_date"), asOn) && says(at(reply, "method"), "fifo_adjusted") &&
                says(at(reply, "clock"), "bill_date") && at(reply, "selected_band").is_null() && at(reply, "ledger_guid").is_null();
  // The edges are checked only when the reply repeats them; the band labels compared below fix
  // them in any case.
  if (reply.is_object() && reply.contains("ageing_edges")) scoped = scoped && reply["ageing_edges"] == Json::array({30, 60, 90});
  if (!scoped) throw FormatError(QStringLiteral("Bill age scope differs"));
  const Json& answer = mapOf(at(reply, "answer"));
  const Json& scope = mapOf(at(answer, "scope"));
  const Json& bands = at(mapOf(at(answer, "company_totals")), "bands");
  Json wanted = Json::array();
  for (const QString& l : OnbChaseAges::bandLabels()) wanted.push_back(l.toStdString());
  const Json& rows = at(answer, "export_rows");
  // The inner answer spells clock and method differently from the outer reply, "billDate" against
  // "bill_date", so the two sets of checks cannot share their texts.
  if (!says(at(answer, "report_id"), "R2") || !says(at(scope, "company_guid"), companyGuid) || !says(at(scope, "as_on"), asOn) ||
      !says(at(scope, "clock"), "billDate") || !says(at(scope, "method"), "fifoAdjusted") || bands != wanted || !rows.is_array())
    throw FormatError(QStringLiteral("Bill age answer differs"));
  std::map<QString, OnbChaseAges> out;
  for (const Json& entry : rows) {
    const Json& row = mapOf(entry);
    const QString guid = textFormOf(at(row, "ledger_guid"));
    if (!says(at(row, "company_guid"), companyGuid) || guid.isEmpty()) throw FormatError(QStringLiteral("Customer identity differs"));
    OnbChaseAges a;
    const Json& amounts = mapOf(at(row, "band_amounts"));
    const auto need = [](const Json& v) {
      const std::optional<double> d = lenient(v);
      if (!d) throw FormatError(QStringLiteral("Amount missing"));
      return *d;
    };
    // Each band must be present: an empty one has to arrive as 0, because a missing key throws.
    for (const QString& label : OnbChaseAges::bandLabels()) a.amounts[label] = need(at(amounts, label.toStdString().c_str()));
    a.grossOpenBills = need(at(row, "gross_open_bills"));
    a.unappliedCredits = need(at(row, "unapplied_credits"));
    a.amount = need(at(row, "amount"));
    a.ties = at(row, "ties") == Json(true);
    // If a ledger GUID comes twice, the later row replaces the earlier one.
    out[guid] = std::move(a);
  }
  return out;
}

QString onbChaseDays(qint64 n) { return n == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(n); }

std::optional<QString> onbChaseDayList(const std::vector<qint64>& days) {
  if (days.empty()) return std::nullopt;
  if (days.size() == 1) return onbChaseDays(days.front());
  // Needs days in rising order, as the ends are taken for the range. Fewer than ten are listed in
  // full: 7, 15 and 30 give "7, 15 or 30 days".
  if (days.size() >= 10) return QStringLiteral("%1 to ").arg(days.front()) + onbChaseDays(days.back());
  QStringList head;
  for (size_t i = 0; i + 1 < days.size(); ++i) head << QString::number(days[i]);
  return head.join(QStringLiteral(", ")) + QStringLiteral(" or ") + onbChaseDays(days.back());
}

QString onbChaseDayMonth(const QDate& date) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The date must be valid: an invalid QDate has month 0, which would index before the array.
  return QString::number(date.day()) + u' ' + QLatin1String(months[date.month() - 1]);
}

QString onbChasePaysLine(const OnbChaseRow& row) {
  const QString lead = row.ownHabit ? QStringLiteral("Usually pays") : QStringLiteral("Your customers usually pay");
  if (row.rule) {
    const qint64 n = row.rule->days;
    // Terms set in Tally are stated as such and leave out lead, which speaks of habit.
    if (row.rule->fromTally)
      return n != 0 ? QStringLiteral("Has ") + onbChaseDays(n) + QStringLiteral(" to pay, as set in Tally")
                    : QStringLiteral("Pays on the bill date, as set in Tally");
    return n != 0 ? lead + QStringLiteral(" in ") + onbChaseDays(n) : lead + QStringLiteral(" the same day");
  }
  // Without a single rule the day lists are tried next; they are none when a bill lacked its days.
  const std::optional<QString> t = onbChaseDayList(row.tallyDays), est = onbChaseDayList(row.estimateDays);
  if (row.source == OnbChaseSource::tally)
    return t ? QStringLiteral("Tally gives ") + *t + QStringLiteral(" on different bills")
             : QStringLiteral("Bills have different payment days in Tally");
  if (t && est) return QStringLiteral("Tally gives ") + *t + QStringLiteral(" on some bills; we estimate ") + *est + QStringLiteral(" for the rest");
  // habitDays is quoted only when the habit is the customer's own; 0 gets its own wording below
  // instead of "in 0 days".
  if (!row.ownHabit || !row.habitDays) return QStringLiteral("Some bills use Tally\u2019s days, the rest are estimated");
  if (*row.habitDays != 0)
    return QStringLiteral("Usually pays in ") + onbChaseDays(*row.habitDays) + QStringLiteral("; some bills use Tally\u2019s days");
  return QStringLiteral("Usually pays the same day; some bills use Tally\u2019s days");
}
