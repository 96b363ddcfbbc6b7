/*
 * Answers three read questions about one customer ledger: how its overdue money moved between two
 * dates, what share of the company's sales and debts it holds, and how its buying and paying ran
 * month by month. A request first goes through readAsk, which turns the ledger guid into the name
 * that bills, voucher lines and party sales are matched on. positionAt then sorts the open bills
 * of a day into overdue, small, not yet due and unassessed money, which the movement and trend
 * answers share. The concentration answer instead sets ledger balances beside net sales, read on
 * two connections at once. Amounts stay in integer paise, debit negative in ledger balances, and
 * become rupees as the reply is built. CustomerPositionSwitches alter parts of a finished reply,
 * not the figures worked out before it.
 */
#include "standins/cloud/ingest/customer_position_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace customer_position_rows {

using cloud_standin::BillJourneyBuilder;
using cloud_standin::BookBill;
using cloud_standin::CustomerPositionSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;

// Below this an overdue bill is a small balance, kept out of the overdue figure.
constexpr std::int64_t kSmallPaise = 10000;

// A guid may match several ledger rows; the one with the highest id gives the name.
const char* const kLedgerSql =
    "SELECT name FROM books_ledgers($1) WHERE ledger_guid = $2 ORDER BY id DESC LIMIT 1";

// Every counting voucher with a line on the ledger up to the day, its class and its debit and credit there.
const char* const kLinesSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', ''),"
    " v.voucher_class, coalesce(v.row->>'reference', ''),"
    " sum(CASE WHEN l.line_paise < 0 THEN -l.line_paise ELSE 0 END)::bigint::text,"
    " sum(CASE WHEN l.line_paise > 0 THEN l.line_paise ELSE 0 END)::bigint::text"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_vouchers($1, '00000000', $3) v ON v.key = l.scope"
    " WHERE l.line_ledger = $2 AND v.counts"
    " GROUP BY v.id, v.key, v.row, v.voucher_class ORDER BY v.row->>'date', v.id";

// The names come back as one Postgres array literal in text form, which kSalesLinesSql takes
// unchanged as its $2::text[]. array_agg over no rows is null, so the coalesce turns a company
// without sales ledgers into '{}', which matches no line.
const char* const kSalesLedgersSql =
    "SELECT coalesce(array_agg(DISTINCT name), '{}'::text[])::text FROM books_ledgers($1) WHERE primary_group = 'Sales Accounts'";

const char* const kLedgersSql = "SELECT DISTINCT name, parent FROM books_ledgers($1)";

// With no vouchers this still returns one row, holding two nulls, because an aggregate without
// GROUP BY yields a row for empty input. Callers turn those nulls into empty strings.
const char* const kBookDaysSql =
    "SELECT min(row->>'date'), max(row->>'date') FROM books_stored($1, 'vouchers')";

// The company, ledger guid and dates come from the base constructor; ledgerName stays empty until
// readAsk fills it, so build an Ask through readAsk.
struct Ask : request_fields::LedgerPeriod {
  using LedgerPeriod::LedgerPeriod;
  std::string ledgerName;
};


// Refuses with 404 when the guid has no ledger row, before bills or vouchers are read. Later
// lookups go by ledger name, not by guid.
Ask readAsk(pg_conn* conn, const Json& request) {
  Ask a(request);
  const std::vector<TextRow> l = stored_rows::textRows(conn, kLedgerSql, {a.company, a.ledgerGuid});
  if (l.empty()) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
  a.ledgerName = l[0][0].value_or("");
  return a;
}

// Echoes back just the selection keys the request carried; an absent key stays absent. The two
// switches change this echo alone: the figures are worked out from the Ask, so the reply then
// names a different day or ledger from the one it was computed for.
Json selectionsOf(const Json& request, const CustomerPositionSwitches& sw) {
  Json s = Json::object();
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"})
    if (request.contains(key)) s[key] = request[key];
  if (sw.otherToDate) s["to_date"] = cloud_standin::addDays(json::toStd(json::textOf(request, "to_date")), 1);
  if (sw.otherLedger) s["ledger_guid"] = "another-ledger";
  return s;
}

Json rupees(std::int64_t paise) { return Json(double(paise) / 100.0); }

// Exact decimal text built from integers, with no floating point. The sign is taken from the
// input, not the quotient, so -5 gives "-0.05"; the padding zero makes -1205 "-12.05" rather than
// "-12.5".
std::string decimalText(std::int64_t paise) {
  const std::int64_t a = std::llabs(paise);
  return std::string(paise < 0 ? "-" : "") + std::to_string(a / 100) + "." + (a % 100 < 10 ? "0" : "") +
         std::to_string(a % 100);
}

// ₹ and Indian grouping, whole rupees.
std::string rupeeText(std::int64_t paise) {
  // Integer division cuts the paise off instead of rounding: 199 paise shows as ₹1. The sign is
  // dropped here and put back in front of the currency mark at the end.
  std::string digits = std::to_string(std::llabs(paise) / 100);
  std::string out;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[size_t(i)];
    const int left = n - i - 1;
    // left is the number of digits still to come. A comma falls where three remain and then at
    // every second digit above that, so 123456 rupees gets commas at left 5 and left 3 and reads
    // 1,23,456.
    if (left > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) out += ',';
  }
  return (paise < 0 ? "-₹" : "₹") + out;
}

// One voucher's total effect on the customer ledger. debit and credit are both zero or more and
// are summed separately, so a voucher with lines on both sides carries both.
struct Line {
  std::string guid, date, number, type, klass, reference;
  std::int64_t debit = 0, credit = 0;
};

// Reads from the start of the books, not from a.from, so callers can look behind the period. The
// rows keep the query's date order, which the month walk and the last receipt search in
// customerBuyingPaymentTrend depend on.
std::vector<Line> linesOf(pg_conn* conn, const Ask& a) {
  std::vector<Line> out;
  for (const TextRow& r : stored_rows::textRows(conn, kLinesSql, {a.company, a.ledgerName, a.to}))
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                   r[5].value_or(""), std::strtoll(r[6].value_or("0").c_str(), nullptr, 10),
                   std::strtoll(r[7].value_or("0").c_str(), nullptr, 10)});
  return out;
}

// One open bill of the customer on a day, by its journey.
struct OpenBill {
  // Borrowed from the builder's book, not owned, so the builder has to outlive each OpenBill and
  // Position made from it.
  const BookBill* bill = nullptr;
  std::int64_t left = 0;
  std::string status;  // "overdue", "small", "due_now", "upcoming", "unassessed"
  Json journey;
};

// Sums of what is left on the open bills, by group. history tells a customer with no bills yet
// from one whose bills are all paid.
struct Position {
  bool history = false;
  std::vector<OpenBill> bills;
  // dueNow is a part of notDue, not a group beside it. That is why exposure() leaves it out;
  // adding it would count those bills twice.
  std::int64_t overdue = 0, small = 0, dueNow = 0, notDue = 0, unassessed = 0;
  std::int64_t exposure() const { return overdue + small + notDue + unassessed; }
};

// A habit that rests on no paid bill at all gives no due day.
bool unassessedJourney(const Json& j) {
  // A basis other than the two habits counts as assessed without looking at the history. For a
  // habit, an absent history object is treated like a sample of zero bills.
  const std::string basis = j.value("basis", "");
  if (basis != "ownHabit" && basis != "bookHabit") return false;
  const Json* h = json::object(j, "history");
  return !h || h->value("sample_count", 0) == 0;
}

// Each open bill lands in exactly one group, so exposure() equals the sum of left over p.bills.
Position positionAt(const BillJourneyBuilder& builder, const std::string& ledger) {
  Position p;
  for (const BookBill* b : builder.book().billsOf(ledger)) {
    // Credit bills and bills dated after the builder's day are passed over. Dates are yyyymmdd
    // text, so plain string comparison orders them.
    if (!b->debit || b->date > builder.asOn()) continue;
    // Set before the remaining amount is tested, so a bill already paid in full still proves there
    // was history on that day.
    p.history = true;
    const std::int64_t left = b->remaining();
    // Bills with nothing left, or settled beyond their amount, are not open.
    if (left <= 0) continue;
    OpenBill o{b, left, {}, builder.journey(ledger, b->name)};
    const std::string status = o.journey.is_object() ? o.journey.value("status", "") : std::string();
    // Tested ahead of the status, so a journey that rests on an empty habit cannot put its bill
    // into the overdue figure, whatever status it reports.
    if (!o.journey.is_object() || unassessedJourney(o.journey)) {
      o.status = "unassessed";
      p.unassessed += left;
    } else if (status == "overdue") {
      // The limit itself is overdue: 9999 paise left is small, 10000 is overdue. The label and the
      // sum must use the same test, or the listed bills would stop adding up to the figure above
      // them.
      o.status = left < kSmallPaise ? "small" : "overdue";
      (left < kSmallPaise ? p.small : p.overdue) += left;
    } else {
      // A status other than "overdue" or "due_now" is shown as upcoming, so an unfamiliar one adds
      // to the not yet due money.
      o.status = status == "due_now" ? "due_now" : "upcoming";
      p.notDue += left;
      if (status == "due_now") p.dueNow += left;
    }
    p.bills.push_back(std::move(o));
  }
  return p;
}

// amountKey picks two fields at once: the name the amount is repeated under, and whether the
// journey goes under the earlier or the current key. A key other than "earlier_amount" gives the
// current form.
Json billJson(const OpenBill& o, const Ask& a, const char* amountKey) {
  Json j{{"voucher_guid", o.bill->voucherGuid},
         {"reference", o.bill->name},
         {"voucher_number", o.bill->voucherNumber},
         {"origin_date", o.bill->date},
         {"basis_label", o.journey.is_object() ? o.journey.value("source_label", "") : std::string()},
         {"amount", rupees(o.left)},
         {"customer_name", a.ledgerName}};
  j[amountKey] = rupees(o.left);
  j[std::string(amountKey) == "earlier_amount" ? "earlier_due_date_journey" : "due_date_journey"] = o.journey;
  return j;
}

Json billsWith(const Position& p, const Ask& a, const char* status, const char* amountKey) {
  Json out = Json::array();
  for (const OpenBill& o : p.bills)
    if (o.status == status) out.push_back(billJson(o, a, amountKey));
  return out;
}

// Finds a bill by name only while it is in the overdue figure. A bill that is small, not due or
// unassessed returns null, which movementBills reads as zero overdue.
const OpenBill* counted(const Position& p, const std::string& name) {
  for (const OpenBill& o : p.bills)
    if (o.status == "overdue" && o.bill->name == name) return &o;
  return nullptr;
}

// The bills whose overdue part moved between the dates, each with what reduced or added to it.
Json movementBills(const Position& earlier, const Position& latest, const Ask& a, const BillJourneyBuilder& late) {
  // Names are gathered in first-seen order, earlier position first, and the set keeps a bill that
  // is overdue on both dates from being listed twice.
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const Position* p : {&earlier, &latest})
    for (const OpenBill& o : p->bills)
      if (o.status == "overdue" && seen.insert(o.bill->name).second) names.push_back(o.bill->name);
  Json bills = Json::array();
  for (const std::string& name : names) {
    const OpenBill* e = counted(earlier, name);
    const OpenBill* c = counted(latest, name);
    // A side without the bill counts as zero. A bill with 50000 paise overdue earlier and 20000
    // now moves by -30000, shown as -300.0; one that turned overdue in between moves by its whole
    // remaining amount.
    const std::int64_t was = e ? e->left : 0, now = c ? c->left : 0;
    // Bills with the same overdue amount on both dates are left out, so the bill count covers just
    // those that moved.
    if (was == now) continue;
    // The later book serves both dates, so its settlements reach up to a.to. It has to hold each
    // bill named by either position, since the result is used directly.
    const BookBill* bill = late.book().find(a.ledgerName, name);
    Json j{{"voucher_guid", bill->voucherGuid},
           {"reference", name},
           {"voucher_number", bill->voucherNumber},
           {"origin_date", bill->date},
           {"earlier_amount", rupees(was)},
           {"current_amount", rupees(now)},
           {"movement_amount", rupees(now - was)},
           {"net_movement_amount", rupees(now - was)},
           {"customer_name", a.ledgerName}};
    if (now == 0) j["cleared_amount"] = rupees(was);
    // Each name came from at least one of the two positions, so e is set whenever c is null.
    j["basis_label"] = (c ? c->journey : e->journey).value("source_label", "");
    j["earlier_due_date_journey"] = e ? e->journey : Json::object();
    j["due_date_journey"] = c ? c->journey : Json::object();
    Json reduced = Json::array(), added = Json::array();
    // The window leaves out a.from and takes in a.to, because the earlier position already
    // includes what was settled on its own day. For 20250331 to 20250430, a receipt on 31 March is
    // left out and one on 30 April is listed.
    for (const cloud_standin::BillSettlement& s : bill->settlements)
      if (s.date > a.from && s.date <= a.to)
        reduced.push_back({{"voucher_guid", s.voucherGuid}, {"kind", s.voucherType}, {"voucher_type", s.voucherType},
                           {"voucher_number", s.voucherNumber}, {"date", s.date}, {"amount", rupees(s.paise)}});
    // A bill raised after the earlier date is itself an addition, at its full original amount
    // rather than what is left. It needs no upper limit, as positionAt has already dropped bills
    // dated after the later day.
    if (bill->date > a.from)
      added.push_back({{"voucher_guid", bill->voucherGuid}, {"kind", "Sales"}, {"voucher_number", bill->voucherNumber},
                       {"date", bill->date}, {"amount", rupees(bill->paise)}});
    // A bill overdue on both dates, or one since paid in full, gets no movement_reason.
    if (!e) j["movement_reason"] = "Became overdue after the earlier date.";
    else if (!c && bill->remaining() > 0) j["movement_reason"] = "Left below the overdue line at the latest date.";
    j["settlement_evidence"] = std::move(reduced);
    j["principal_addition_evidence"] = std::move(added);
    bills.push_back(std::move(j));
  }
  return bills;
}

// Goes to the first day of the next month and steps back one day, which leaves month lengths and
// leap years to addDays. "202412" rolls the year over to "20250101" and gives "20241231".
std::string monthEnd(const std::string& yyyymm) {
  const int y = std::atoi(yyyymm.substr(0, 4).c_str()), m = std::atoi(yyyymm.substr(4, 2).c_str());
  const std::string next = m == 12 ? std::to_string(y + 1) + "01" : yyyymm.substr(0, 4) + (m + 1 < 10 ? "0" : "") + std::to_string(m + 1);
  return cloud_standin::addDays(next + "01", -1);
}

std::string nextMonth(const std::string& yyyymm) {
  return cloud_standin::addDays(monthEnd(yyyymm), 1).substr(0, 6);
}

// A month number outside 1 to 12 gives "?" instead of reading past the table.
std::string monthName(const std::string& yyyymm, bool shortForm) {
  static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  const int m = std::atoi(yyyymm.substr(4, 2).c_str());
  const std::string n = m >= 1 && m <= 12 ? names[m - 1] : "?";
  return shortForm ? n.substr(0, 3) : n + " " + yyyymm.substr(0, 4);
}

}  // namespace customer_position_rows

namespace cloud_standin {

using namespace customer_position_rows;

// Both positions come from one set of bills, and their difference in overdue paise drives the
// classification, the headline and the change, so the three agree.
Json customerOverdueMovement(pg_conn* conn, const Json& request, const CustomerPositionSwitches& sw) {
  const Ask a = readAsk(conn, request);
  // Only this customer's bills, read once for both dates.
  const std::vector<BillJourneyBuilder> at = BillJourneyBuilder::forLedger(conn, a.company, a.ledgerName, {a.from, a.to});
  // The builders are taken by position: index 0 is the earlier date and 1 the later, as in the
  // date list passed to forLedger.
  const BillJourneyBuilder &early = at[0], &late = at[1];
  const Position earlier = positionAt(early, a.ledgerName), latest = positionAt(late, a.ledgerName);
  // With no bill dated on or before the earlier day there is nothing to measure against: the
  // change is null and the classification "not_comparable", though the current figures are still
  // given.
  const bool comparable = earlier.history;
  const std::int64_t change = latest.overdue - earlier.overdue;
  const std::string classification =
      !comparable ? "not_comparable" : change < 0 ? "improved" : change > 0 ? "worsened" : "unchanged";
  std::string headline;
  if (!comparable) headline = "Overdue position is " + rupeeText(latest.overdue) + "; the earlier date has no bills";
  else if (change < 0) headline = "Overdue position fell by " + rupeeText(-change);
  else if (change > 0) headline = "Overdue position rose by " + rupeeText(change);
  else headline = "Overdue position is unchanged at " + rupeeText(latest.overdue);
  // Unassessed money on either date is enough to make the answer partial, since some of it could
  // belong in the overdue figure.
  const bool partial = latest.unassessed > 0 || earlier.unassessed > 0;

  Json current{{"state", "available"}, {"amount", rupees(latest.overdue)}, {"bills", billsWith(latest, a, "overdue", "current_amount")}};
  // The extra 100 paise keeps the amount below zero even when nothing is overdue. current_overdue
  // still carries the real figure.
  if (sw.negativeLatest) current["amount"] = rupees(-latest.overdue - 100);
  Json previous{{"state", comparable ? "available" : "no_history"},
                {"amount", rupees(earlier.overdue)},
                {"bills", billsWith(earlier, a, "overdue", "earlier_amount")}};
  Json movement = movementBills(earlier, latest, a, late);
  // Counted here because movement is moved into the reply further down.
  const std::int64_t count = std::int64_t(movement.size());
  Json reply = Json::object();
  reply["question_id"] = "customer.overdue_movement";
  reply["selections"] = selectionsOf(request, sw);
  reply["state"] = partial ? "partial" : "available";
  reply["customer"] = a.ledgerName;
  reply["headline"] = headline;
  reply["open_exposure_headline"] = "Open exposure " + rupeeText(latest.exposure()) + " now, " +
                                    rupeeText(earlier.exposure()) + " at the earlier date.";
  reply["classification"] = classification;
  reply["change"] = comparable ? rupees(change) : Json(nullptr);
  reply["current_position"] = std::move(current);
  reply["earlier_position"] = std::move(previous);
  Json movementBillsJson = Json::object();
  movementBillsJson["bill_count"] = sw.billCountAsText ? Json(std::to_string(count)) : Json(count);
  movementBillsJson["bills"] = std::move(movement);
  reply["movement_bills"] = std::move(movementBillsJson);
  reply["current_as_on"] = a.to;
  reply["earlier_as_on"] = a.from;
  reply["current_open_exposure"] = rupees(latest.exposure());
  reply["earlier_open_exposure"] = rupees(earlier.exposure());
  reply["current_overdue"] = rupees(latest.overdue);
  reply["earlier_overdue"] = rupees(earlier.overdue);
  reply["current_not_yet_due"] = rupees(latest.notDue);
  reply["earlier_not_yet_due"] = rupees(earlier.notDue);
  reply["current_due_now"] = rupees(latest.dueNow);
  reply["earlier_due_now"] = rupees(earlier.dueNow);
  reply["current_unassessed"] = rupees(latest.unassessed);
  reply["earlier_unassessed"] = rupees(earlier.unassessed);
  Json small = Json::object();
  small["current_amount"] = rupees(latest.small);
  small["earlier_amount"] = rupees(earlier.small);
  small["current_bills"] = billsWith(latest, a, "small", "current_amount");
  small["earlier_bills"] = billsWith(earlier, a, "small", "earlier_amount");
  reply["small_balances"] = std::move(small);
  reply["field_info"] = Json::object();
  reply["field_info"]["small_balances"] =
      "An overdue bill with less than ₹100 left is a small balance: it is kept out of the overdue figure and listed "
      "under Open exposure.";
  if (partial) reply["reason"] = "Some bills have no due basis yet: no terms are recorded and no bill was paid in full.";
  // Erased after the reply is complete, so the headline and totals stay while the bills behind
  // them go.
  if (sw.missingSupport) reply.erase("movement_bills");
  return reply;
}

// The counting sales and credit notes of a stretch of days off the day index, and every line of the sales
// ledgers off the ledger index, read at once and joined here: the database summed every sales line of the
// books by voucher before joining the stretch's vouchers, and sorted the parties in the books' collation.
const char* const kStretchSalesVouchersSql =
    "WITH t AS (SELECT name, base_type FROM books_voucher_types($1))"
    " SELECT v.key, v.voucher_party, (v.voucher_day >= $4 AND v.voucher_day <= $5)::text,"
    "  (v.voucher_day >= $6 AND v.voucher_day <= $7)::text FROM books_counting_vouchers($1) v LEFT JOIN t ON t.name"
    " = v.voucher_type"
    " WHERE v.voucher_day >= $2"
    "  AND v.voucher_day <= $3 AND books_voucher_class(coalesce(t.base_type, v.voucher_type, '')) IN ('sales', 'credit_note')";
const char* const kSalesLinesSql =
    "SELECT scope, line_paise::text FROM books_stored($1, 'voucher_ledger_entries') WHERE line_ledger ="
    " ANY($2::text[]) AND scope IS NOT NULL";

// Returns one entry for each sales or credit note voucher of the stretch that has a line on a
// sales ledger, in no fixed order. within holds two day ranges, from and to for each, both ends
// included; they just set the two flags and do not narrow the result. Credits are positive, so a
// sale of 500000 paise and a credit note of 100000 come to 400000 once summed by party.
std::vector<VoucherSales> stretchSales(pg_conn* conn, const std::string& company, const std::string& fromYmd,
                                       const std::string& toYmd, const std::string& salesLedgers,
                                       const std::array<std::string, 4>& within) {
  // The vouchers are read on a second connection while conn reads the sales lines, so the two
  // queries overlap.
  std::future<stored_rows::HeldRows> vouchers = stored_rows::readAside(conn, [&](pg_conn* side) {
    return stored_rows::HeldRows(side, kStretchSalesVouchersSql,
                                 {company, fromYmd, toYmd, within[0], within[1], within[2], within[3]});
  });
  const stored_rows::HeldRows lines(conn, kSalesLinesSql, {company, salesLedgers});
  const stored_rows::HeldRows held = vouchers.get();
  struct Voucher {
    std::string_view party;
    // lined separates a voucher whose sales lines add up to zero, which is kept, from one that
    // never touched a sales ledger, which is dropped.
    bool first = false, second = false, lined = false;
    std::int64_t paise = 0;
  };
  // The keys and parties are views into the text that held owns, not copies. held must stay alive
  // until the last loop has copied the parties into out.
  std::unordered_map<std::string_view, Voucher> byKey;
  held.each([&](const stored_rows::RowView& r) {
    // emplace keeps the first row when a voucher key comes twice, so its lines are not counted
    // twice.
    if (!r.isNull(0)) byKey.emplace(r.text(0), Voucher{r.text(1), r.text(2) == "true", r.text(3) == "true", false, 0});
  });
  lines.each([&](const stored_rows::RowView& r) {
    // The lines query has no day limit, so lines of vouchers outside the stretch or of another
    // class arrive too and are dropped here.
    const auto it = byKey.find(r.text(0));
    if (it == byKey.end()) return;
    it->second.lined = true;
    // strtoll needs a terminated string, which a view does not promise, hence the copy. A null
    // amount adds nothing, but the voucher still counts as lined.
    if (!r.isNull(1)) it->second.paise += std::strtoll(std::string(r.text(1)).c_str(), nullptr, 10);
  });
  std::vector<VoucherSales> out;
  for (const auto& [key, v] : byKey)
    if (v.lined) out.push_back({std::string(v.party), v.paise, v.first, v.second});
  return out;
}

// Adds the vouchers up by party and ignores the two window flags. A party whose credit notes
// exceed its sales keeps a negative total.
std::map<std::string, std::int64_t> partyNetSales(pg_conn* conn, const std::string& company, const std::string& fromYmd,
                                                  const std::string& toYmd, const std::string& salesLedgers) {
  std::map<std::string, std::int64_t> out;
  for (const VoucherSales& v : stretchSales(conn, company, fromYmd, toYmd, salesLedgers)) out[v.party] += v.paise;
  return out;
}

namespace {

// An empty yearSales makes this read the sales itself. A supplied one is used as it comes, so it
// must hold net sales by party for the same company, from the financial year's start to a.to.
Json concentrationPosition(pg_conn* conn, const Json& request, const CustomerPositionSwitches& sw,
                           const std::function<std::map<std::string, std::int64_t>()>& yearSales) {
  const Ask a = readAsk(conn, request);
  // The year is taken from the position date a.to; a.from plays no part in the sales or
  // outstanding figures.
  const std::string fy = stored_rows::financialYearStart(a.to);
  // Every debtor's balance is read beside the net sales: the two were most of the answer, one after the other.
  struct Owed {
    std::int64_t customer = 0, all = 0;
  };
  // The task holds a by reference and runs beside this function, so a must stay unchanged and
  // alive until owed.get() has waited for it.
  std::future<Owed> owed = stored_rows::readAside(conn, [&a](pg_conn* side) {
    const books_model::Books books(side, a.company);
    std::vector<TextRow> debtors;
    std::vector<std::string> names;
    for (const TextRow& r : stored_rows::textRows(side, kLedgersSql, {a.company}))
      if (books.under(r[1].value_or(""), "Sundry Debtors")) {
        debtors.push_back(r);
        names.push_back(r[0].value_or(""));
      }
    // The opening balance of the day after is the closing balance of the position date: for
    // 20250331 it asks for the opening of 20250401.
    const std::map<std::string, std::int64_t> balances =
        stored_rows::ledgerOpeningsPaise(side, a.company, names, addDays(a.to, 1), books);
    Owed out;
    for (const TextRow& r : debtors) {
      // Debit balances are negative, so the sign is turned to make money owed positive. at()
      // throws on a name without a balance, so the map has to cover each name that was asked for.
      const std::int64_t owes = -balances.at(r[0].value_or(""));
      // Customers in credit are skipped rather than netted off. With one owing 300 and another 100
      // in advance, the company total is 300, not 200.
      if (owes <= 0) continue;
      out.all += owes;
      if (r[0].value_or("") == a.ledgerName) out.customer = owes;
    }
    return out;
  });
  std::int64_t customerSales = 0, companySales = 0;
  const auto readSales = [&] {
    const std::vector<TextRow> salesLedgers = stored_rows::textRows(conn, kSalesLedgersSql, {a.company});
    const std::string salesNames = salesLedgers.empty() ? "{}" : salesLedgers[0][0].value_or("{}");
    return partyNetSales(conn, a.company, fy, a.to, salesNames);
  };
  // Parties with negative net sales lower the company total. The customer's part is found by an
  // exact match of party and ledger name.
  for (const auto& [party, net] : yearSales ? yearSales() : readSales()) {
    companySales += net;
    if (party == a.ledgerName) customerSales += net;
  }
  const Owed o = owed.get();
  const std::int64_t customerOwes = o.customer, allOwe = o.all;
  // A share needs a positive whole, so zero or negative totals give a null share and a reason
  // instead of a division. 25000 of 100000 paise gives share_pct 25.0 and fill_ratio 0.25. When
  // there is no share, fill_ratio is left out altogether.
  const auto section = [](std::int64_t part, std::int64_t whole, const char* none) {
    Json s{{"customer_amount", decimalText(part)}, {"company_amount", decimalText(whole)}};
    if (whole > 0) {
      s["share_pct"] = double(part) * 100.0 / double(whole);
      s["fill_ratio"] = double(part) / double(whole);
    } else {
      s["share_pct"] = nullptr;
      s["reason"] = none;
    }
    return s;
  };
  const std::vector<TextRow> days = stored_rows::textRows(conn, kBookDaysSql, {a.company});
  Json selections = selectionsOf(request, sw);
  selections["history_from_date"] = days.empty() ? Json(nullptr) : Json(days[0][0].value_or(""));
  selections["history_to_date"] = days.empty() ? Json(nullptr) : Json(days[0][1].value_or(""));
  Json reply{{"question_id", "customer.concentration_position"},
             {"selections", std::move(selections)},
             {"customer", a.ledgerName},
             {"financial_year", {{"from_date", fy}, {"to_date", a.to}}},
             {"sales", section(customerSales, companySales, "The company has no net sales in this financial year yet.")},
             {"outstanding", section(customerOwes, allOwe, "No customer owes the company anything on this date.")},
             {"explanation",
              "Sales share: the customer's net sales (sales less credit notes, before GST) over the company's from the "
              "start of the financial year to the position date. Outstanding share: the customer's debit balance over "
              "the sum of every customer's debit balance on that date; advances (credit balances) are left out."}};
  if (sw.missingSupport) reply.erase("financial_year");
  return reply;
}

}  // namespace

// Passes an empty function, which makes concentrationPosition run the sales queries itself.
Json customerConcentrationPosition(pg_conn* conn, const Json& request, const CustomerPositionSwitches& sw) {
  return concentrationPosition(conn, request, sw, {});
}

// For a caller that already has the year's net sales by party: the sales ledger and sales queries
// are then not run.
Json customerConcentrationPosition(pg_conn* conn, const Json& request, const CustomerPositionSwitches& sw,
                                   const std::function<std::map<std::string, std::int64_t>()>& yearSales) {
  return concentrationPosition(conn, request, sw, yearSales);
}

// Walks the ledger's voucher lines once to fill the months, then adds the overdue bills as they
// stand at a.to. Bills and balances come from separate reads, so the overdue amount need not equal
// the last closing balance.
Json customerBuyingPaymentTrend(pg_conn* conn, const Json& request, const CustomerPositionSwitches& sw) {
  const Ask a = readAsk(conn, request);
  const std::vector<Line> lines = linesOf(conn, a);
  const std::vector<BillJourneyBuilder> builders = BillJourneyBuilder::forLedger(conn, a.company, a.ledgerName, {a.to});
  const BillJourneyBuilder& late = builders.front();
  const Position at = positionAt(late, a.ledgerName);
  const Json scopeBase{{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"to_date", a.to}};
  // Each voucher row carries a scope that starts on the voucher's own day and ends at a.to, not
  // the period that was asked for.
  const auto scopeFrom = [&](const std::string& date) {
    Json s = scopeBase;
    s["from_date"] = date;
    return s;
  };
  // The bill a voucher raised, for its due-date journey.
  std::map<std::string, const BookBill*> billOf;
  // emplace keeps the first bill when one voucher raised several, so its row shows that bill's
  // journey. Bills without a voucher guid cannot be matched to a line and are left out.
  for (const BookBill* b : late.book().billsOf(a.ledgerName))
    if (b->debit && !b->voucherGuid.empty()) billOf.emplace(b->voucherGuid, b);
  // basis says what paise stands for, as the same row shape serves invoices, receipts and
  // remaining balances. The journey stays an empty object for vouchers that raised no bill.
  const auto voucherRow = [&](const Line& l, std::int64_t paise, const char* basis) {
    Json r{{"voucher_guid", l.guid},   {"state", "available"}, {"kind", l.type},       {"voucher_number", l.number},
           {"reference", l.reference}, {"amount", rupees(paise)}, {"date", l.date}, {"basis_label", basis},
           {"reason", ""},             {"customer_name", a.ledgerName}, {"voucher_scope", scopeFrom(l.date)},
           {"due_date_journey", Json::object()}};
    if (const auto it = billOf.find(l.guid); it != billOf.end())
      if (Json j = late.journey(a.ledgerName, it->second->name); j.is_object()) r["due_date_journey"] = std::move(j);
    return r;
  };

  struct Month {
    std::string key, end;
    std::int64_t sales = 0, receipts = 0, closing = 0;  // closing signed, debit negative
    Json salesRows = Json::array(), receiptRows = Json::array();
  };
  std::vector<Month> months;
  // Months are compared as yyyymm text, and the last one ends at a.to when that comes first.
  // 20250410 to 20250615 gives three months ending 20250430, 20250531 and 20250615.
  for (std::string m = a.from.substr(0, 6); m <= a.to.substr(0, 6); m = nextMonth(m))
    months.push_back({m, std::min(monthEnd(m), a.to)});
  // The balance brought into the period. Lines dated before a.from are already in it, so the next
  // loop skips them to avoid counting them twice.
  std::int64_t running = stored_rows::ledgerOpeningPaise(conn, a.company, a.ledgerName, a.from);
  size_t li = 0;
  while (li < lines.size() && lines[li].date < a.from) ++li;
  std::string lastReceipt;
  // Looks through all the lines, including those before the period, so the last receipt can be
  // older than a.from. The lines are in date order, so the last match is the latest.
  for (const Line& l : lines)
    if (l.klass == "receipt" && l.credit > 0) lastReceipt = l.date;
  for (Month& m : months) {
    // li carries on from month to month, so each line is used once. This needs both the lines and
    // the month ends in ascending order.
    for (; li < lines.size() && lines[li].date <= m.end; ++li) {
      const Line& l = lines[li];
      // Each voucher moves the balance, whatever its class, while just sales and receipts are
      // listed. Journals and credit notes can therefore make closing differ from opening plus
      // receipts less sales. From -100000, a sale of 50000 gives -150000, and a receipt of 120000
      // then gives -30000: the customer owes ₹300.
      running += l.credit - l.debit;
      if (l.klass == "sales" && l.debit > 0) {
        m.sales += l.debit;
        m.salesRows.push_back(voucherRow(l, l.debit, "Invoice value incl. GST"));
      }
      if (l.klass == "receipt" && l.credit > 0) {
        m.receipts += l.credit;
        m.receiptRows.push_back(voucherRow(l, l.credit, "Cash / bank receipt"));
      }
    }
    m.closing = running;
  }
  std::int64_t largest = 0, low = 0, high = 0;
  for (size_t i = 0; i < months.size(); ++i) {
    // Sales and receipts share one scale, so their bars can be compared with each other as well as
    // across months.
    largest = std::max<std::int64_t>({largest, std::llabs(months[i].sales), std::llabs(months[i].receipts)});
    const std::int64_t owed = -months[i].closing;
    // The first month seeds both limits. Starting from zero would distort the range when the
    // customer owes money, or is in credit, in every month.
    if (i == 0 || owed < low) low = owed;
    if (i == 0 || owed > high) high = owed;
  }
  Json monthList = Json::array();
  std::int64_t totalSales = 0, totalReceipts = 0;
  for (Month& m : months) {
    totalSales += m.sales;
    totalReceipts += m.receipts;
    // True when the period stops before the calendar month does. A first month that starts partway
    // through is not marked.
    const bool partial = m.end < monthEnd(m.key);
    // The closing point places the owed amount between the lowest and highest month: 100, 300 and
    // 200 owed give 0, 1 and 0.5. When all months are equal the range is zero, so 0.5 avoids
    // dividing by it. A closing of exactly zero is labelled "Cr".
    monthList.push_back(
        {{"key", m.key},
         {"label", monthName(m.key, false)},
         {"short_label", monthName(m.key, true)},
         {"partial", partial},
         {"sales", rupees(m.sales)},
         {"receipts", rupees(m.receipts)},
         {"receipts_state", "available"},
         {"closing", rupees(std::llabs(m.closing))},
         {"closing_direction", m.closing < 0 ? "Dr" : "Cr"},
         {"to_date", m.end},
         {"sales_bar_fraction", largest > 0 ? double(m.sales) / double(largest) : 0.0},
         {"receipts_bar_fraction", largest > 0 ? double(m.receipts) / double(largest) : 0.0},
         {"closing_point_fraction", high > low ? double(-m.closing - low) / double(high - low) : 0.5},
         {"sales_vouchers", std::move(m.salesRows)},
         {"receipt_vouchers", std::move(m.receiptRows)}});
  }

  // The overdue headline at to_date, with the habit the bills without terms lean on.
  std::string since;
  Json overdueBills = Json::array();
  for (const OpenBill& o : at.bills) {
    // Small balances are skipped here as well, so the listed bills add up to at.overdue.
    if (o.status != "overdue") continue;
    const std::string from = o.journey.value("overdue_from", "");
    if (since.empty() || from < since) since = from;
    // Dresses the bill as a voucher line so that voucherRow can build its row. The debit and
    // credit stay zero because the amount left is passed in separately.
    Line l{o.bill->voucherGuid, o.bill->date, o.bill->voucherNumber, o.bill->opening ? "Opening bill" : "Sales", "sales",
           o.bill->name, 0, 0};
    Json r = voucherRow(l, o.left, "Left to pay");
    // An opening bill may have no voucher to open, so its state tells the reader not to expect
    // one.
    r["state"] = o.bill->voucherGuid.empty() ? "opening" : "available";
    r["reason"] = o.journey.value("status_label", "");
    r["due_date_journey"] = o.journey;
    overdueBills.push_back(std::move(r));
  }
  const BillJourneyBuilder::Sample own = late.sample(true, a.ledgerName);
  // The customer's own sample is used from three bills upwards; with fewer, the sample taken
  // without a ledger name replaces it. This picks the habit_days and habit_source shown here and
  // changes no overdue amount.
  const bool ownHabit = own.bills.size() >= 3;
  const BillJourneyBuilder::Sample habit = ownHabit ? own : late.sample(true, {});
  Json overdue{{"state", "available"},
               {"amount", rupees(at.overdue)},
               {"unassessed_amount", rupees(at.unassessed)},
               {"habit_days", habit.bills.empty() ? Json(nullptr) : Json(habit.habitDays)},
               {"habit_source", habit.bills.empty() ? "unknown" : ownHabit ? "ownRecent" : "bookMedian"},
               {"overdue_since", since},
               {"elapsed_days", since.empty() ? Json(nullptr) : Json(daysBetween(since, a.to))},
               {"bills", std::move(overdueBills)},
               {"settlement_note", "Receipts that name no bill are applied to the oldest open bills first."}};
  // Counts sales from the earliest overdue day, that day included. It goes through all the lines,
  // not just the period's, because that day can lie before a.from.
  std::int64_t sinceSales = 0;
  Json sinceRows = Json::array();
  if (!since.empty())
    for (const Line& l : lines)
      if (l.klass == "sales" && l.debit > 0 && l.date >= since) {
        sinceSales += l.debit;
        sinceRows.push_back(voucherRow(l, l.debit, "Invoice value incl. GST"));
      }
  const std::vector<TextRow> days = stored_rows::textRows(conn, kBookDaysSql, {a.company});
  Json reply{{"question_id", "customer.buying_payment_trend"},
             {"page_id", "customer.buying_payment_trend"},
             {"selections", selectionsOf(request, sw)},
             {"state", "available"},
             {"customer", a.ledgerName},
             {"months", std::move(monthList)},
             {"headline", "Bought " + rupeeText(totalSales) + " and paid " + rupeeText(totalReceipts) + " in this period"},
             {"as_on", a.to},
             {"latest_book_date", days.empty() ? Json(nullptr) : Json(days[0][1].value_or(""))},
             {"overdue", std::move(overdue)},
             {"sales_since_overdue", {{"amount", rupees(sinceSales)}, {"vouchers", std::move(sinceRows)}}},
             {"last_receipt_date", lastReceipt.empty() ? Json(nullptr) : Json(lastReceipt)},
             {"last_receipt_state", "available"},
             {"partial_latest_month", !months.empty() && months.back().end < monthEnd(months.back().key)},
             {"basis_line", "Sales include GST (invoice values); receipts are cash and bank receipts from the customer."},
             {"book_cutoff_note", "Figures run up to the selected end date."},
             {"field_info",
              {{"closing", "The customer's balance at each month end: Dr when the customer owes you."},
               {"overdue", "Bills open on the end date and past their due date by terms, else by payment habit."}}}};
  // Puts an empty object where the month array was, so the key is still there but with another
  // type.
  if (sw.missingSupport) reply["months"] = Json::object();
  return reply;
}

// Call has three parameters, and that is what selects the shorter customerConcentrationPosition
// overload when its address is taken below.
void registerCustomerPositionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<CustomerPositionSwitches> switches) {
  using Call = Json (*)(pg_conn*, const Json&, const CustomerPositionSwitches&);
  const auto route = [&](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, [switches, call](pg_conn* c, const Json& q) {
      // The switches are read again on each call through the shared pointer, so a change made
      // after registration shows in the next reply. A null pointer means default switches.
      return call(c, q, switches ? *switches : CustomerPositionSwitches{});
    });
  };
  route("getFinalCustomerOverdueMovement", &customerOverdueMovement);
  route("getFinalCustomerConcentrationPosition", &customerConcentrationPosition);
  route("getFinalCustomerBuyingPaymentTrend", &customerBuyingPaymentTrend);
}

void wireCustomerPositionRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerCustomerPositionRoutes(s, r.ingest, r.customerPosition);
}

}  // namespace cloud_standin
