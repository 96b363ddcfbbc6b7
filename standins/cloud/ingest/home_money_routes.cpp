/*
 * Answers what a company's customers owe it, and what it owes its suppliers, on a given day from
 * its synced books. Closings are summed in SQL as whole paise, debits negative, and decide who
 * owes; the open bills of a BillBook give the oldest dates and the ageing bands. A plain
 * receivables ask goes through a small shelf of recent answers, while a payables ask is built
 * afresh in steps that hand on its parties, bands and rows. The echo switches and then the row
 * limit are laid over the finished reply, so its totals still cover the whole side.
 */
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"
#include "core/reply_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <list>
#include <map>
#include <mutex>

namespace home_money_rows {

using cloud_standin::IngestRefusalError;

std::string textOf(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

using request_fields::calendarDayOf;

// The caller passes the key because the calls spell it differently: receivables send
// "companyGuid", payables "company_guid". The refusal names the key that was looked for.
std::string company(const Json& request, const char* key) {
  const std::string c = textOf(request, key);
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", std::string(key) + " is required");
  return c;
}

// Rupees in a stored row to whole paise, rounded in numeric so that no binary fraction creeps in:
// 1234.565 becomes 123457. A missing member, or one that is not a JSON number, counts 0. Both
// arguments must be string literals, as they are pasted into the query text.
#define VELMORA_MONEY_PAISE(r, key)                                                                   \
  "(CASE WHEN jsonb_typeof(" r ".row->'" key "') = 'number' THEN round((" r ".row->>'" key "')::numeric * 100)" \
  " ELSE 0 END)"

// Every ledger under the group $3 (by name or reserved name, and the groups below it, from the books model) Tally
// has not deleted, with its GUID and its closing on the day $2: opening plus every counting line to the day,
// debits negative. The lines come off the index by ledger and their vouchers by their counting day (kept only
// for a voucher neither cancelled, deleted nor optional), so no voucher's jsonb is taken apart. With a GUID in
// $4, that ledger alone.
const char* const kClosingsSql =
    "WITH tree(name) AS (SELECT DISTINCT start FROM books_group_chains($1) WHERE name = $3 OR reserved_name = $3),"
    " ledgers AS (SELECT DISTINCT ON (l.row->>'name') l.row->>'name' AS name, coalesce(l.row->>'ledger_guid', l.key) AS guid, "
    VELMORA_MONEY_PAISE("l", "opening_balance") " AS opening FROM books_masters($1, 'ledgers') l"
    "   WHERE (l.row->>'parent' = $3 OR l.row->>'parent' IN (SELECT name FROM tree))"
    "   AND ($4 = '' OR coalesce(l.row->>'ledger_guid', l.key) = $4) ORDER BY l.row->>'name', l.id),"
    " moved AS (SELECT e.line_ledger AS name, sum(coalesce(e.line_paise, 0)) AS paise"
    "   FROM books_stored($1, 'voucher_ledger_entries') e JOIN books_stored($1, 'vouchers') v ON v.voucher_day <= $2 AND v.key = e.scope"
    "   WHERE e.line_ledger IS NOT NULL"
    "     AND e.line_ledger IN (SELECT name FROM ledgers) GROUP BY e.line_ledger)"
    " SELECT l.name, l.guid, (l.opening + coalesce(m.paise, 0))::bigint::text FROM ledgers l"
    " LEFT JOIN moved m ON m.name = l.name ORDER BY l.name";

// The sign tells who owes: under the debtors a negative closing is money owed to the company,
// under the creditors a positive one is money the company owes.
struct Party {
  std::string name, guid;
  std::int64_t paise = 0;  // as stored: debits negative
};

// A ledger without any line to the day still comes back, with its opening alone. An opening of
// -50000 with lines of -118000 and +100000 closes at -68000, a debit of 680.00 rupees. The group
// chains are checked for a loop first because the query finds its ledgers through them.
std::vector<Party> closings(pg_conn* conn, const std::string& company, const std::string& asOn, const char* group,
                            const std::string& onlyGuid = {}) {
  std::vector<Party> out;
  books_model::refuseGroupLoop(conn, company);
  // The order is that of the placeholders: $1 the company, $2 the day, $3 the group, $4 the GUID,
  // where an empty text switches that filter off.
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kClosingsSql, {company, asOn, group, onlyGuid}))
    out.push_back({r[0].value_or(""), r[1].value_or(""), std::strtoll(r[2].value_or("0").c_str(), nullptr, 10)});
  return out;
}

// For the reply only. Sums are kept in integer paise until here, so adding many amounts gathers no
// floating-point error.
double rupees(std::int64_t paise) { return double(paise) / 100.0; }

// The oldest open bill of each ledger of the side on the day.
std::map<std::string, std::string> oldestOpen(const cloud_standin::BillBook& book, bool debit) {
  // Dates are compared as text, so they must be in a form that sorts by day, as yyyyMMdd does. A
  // ledger without an open bill gets no entry, and the callers reply null for it.
  std::map<std::string, std::string> out;
  for (const cloud_standin::BookBill& b : book.bills()) {
    if (b.debit != debit || b.remaining() <= 0) continue;
    // emplace leaves a date already held alone and says so through `fresh`; it is then replaced
    // only by an earlier one.
    auto [it, fresh] = out.emplace(b.ledgerName, b.date);
    if (!fresh && b.date < it->second) it->second = b.date;
  }
  return out;
}

// The order here is the order of the reply's "bands". The texts must equal those bandTotals picks,
// since its sums are keyed by them: a band spelt differently would count in the gross but show in
// no column.
const std::vector<std::string>& bandLabels() {
  static const std::vector<std::string> l{"Not due", "0-30", "31-60", "61-90", "91+"};
  return l;
}

// The side's open bills on the day put in bands by the clock: on the due-date clock a bill not yet due is
// "Not due"; money on account was applied oldest first by the bill book.
Json bandTotals(const cloud_standin::BillBook& book, bool debit, const std::string& asOn, bool dueClock) {
  std::map<std::string, std::int64_t> paise;
  std::map<std::string, std::int64_t> counts;
  std::int64_t gross = 0;
  for (const cloud_standin::BookBill& b : book.bills()) {
    if (b.debit != debit) continue;
    const std::int64_t open = b.remaining();
    if (open <= 0) continue;
    // A bill of 20240401 with 30 credit days, seen on 20240515, is 44 days old by its own date and
    // so in "31-60"; on the due-date clock it counts from 20240501, is 14 days old and falls in
    // "0-30". Seen on 20240420 its age is -11 and it is "Not due". A bill without credit days
    // counts from its own date on either clock.
    std::string from = b.date;
    if (dueClock) {
      const int days = cloud_standin::creditDays(b.creditPeriod);
      if (days > 0) from = cloud_standin::addDays(b.date, days);
    }
    const std::int64_t age = cloud_standin::daysBetween(from, asOn);
    // Each upper edge belongs to its band: 30 is still "0-30" and 31 is "31-60". A negative age
    // has a band of its own only on the due-date clock.
    const std::string band = dueClock && age < 0 ? "Not due" : age <= 30 ? "0-30" : age <= 60 ? "31-60" : age <= 90 ? "61-90" : "91+";
    paise[band] += open;
    counts[band] += 1;
    gross += open;
  }
  Json labels = Json::array(), amounts = Json::object(), n = Json::object();
  // Walking the labels instead of the maps keeps the order and gives an empty band its 0, because
  // operator[] supplies a zero for a band no bill fell in.
  for (const std::string& l : bandLabels()) {
    if (!dueClock && l == "Not due") continue;
    labels.push_back(l);
    amounts[l] = rupees(paise[l]);
    n[l] = counts[l];
  }
  // The gross equals the sum of the band amounts, as each open bill was added to one band and to
  // the gross together.
  return Json{{"bands", labels}, {"band_amounts", amounts}, {"band_counts", n}, {"gross_open_bills", rupees(gross)}};
}

}  // namespace home_money_rows

namespace cloud_standin {

namespace hm = home_money_rows;

// One row of whatever kind is enough, so the query stops at the first.
bool hasSyncedRows(pg_conn* conn, const std::string& company) {
  return !stored_rows::textRows(conn, "SELECT 1 FROM ingest_rows WHERE company_guid = $1 LIMIT 1", {company}).empty();
}

// A caller that already holds the day's bill book or the debtors' closings can pass them through
// the two callbacks. Either may be empty or return null, and that part is then read here.
Json receivablesDashboard(pg_conn* conn, const Json& request, const DayBillBook& dayBook, const DayDebtorClosings& debtorClosings) {
  const std::string c = hm::company(request, "companyGuid"), asOn = hm::calendarDayOf(request, "asOnDate");
  // The closings read on a side connection while the bill book is read here: both go over the whole books.
  std::future<std::vector<hm::Party>> closingsRead;
  // Started only when no closings callback was given. The lambda copies the company and day and
  // works on its own connection, because one libpq connection cannot serve two reads at the same
  // time.
  if (!debtorClosings)
    closingsRead = stored_rows::readAside(conn, [c, asOn](pg_conn* side) { return hm::closings(side, c, asOn, "Sundry Debtors"); });
  // `held` shares ownership of the book, so the reference `book` below stays valid to the end of
  // the function even if the giver drops its copy.
  std::shared_ptr<const BillBook> held = dayBook ? dayBook() : nullptr;
  if (!held) held = std::make_shared<const BillBook>(BillBook::readAtOnce(conn, c, asOn));
  const BillBook& book = *held;
  std::vector<hm::Party> parties;
  if (const auto given = debtorClosings ? debtorClosings() : nullptr) {
    for (const PartyClosing& p : *given) parties.push_back({p.name, p.guid, p.paise});
  } else {
    // get() waits for the side read and rethrows what it threw. The future is not valid when a
    // callback was given but returned nothing; the closings are then read on this connection.
    parties = closingsRead.valid() ? closingsRead.get() : hm::closings(conn, c, asOn, "Sundry Debtors");
  }
  const auto oldest = hm::oldestOpen(book, true);
  // One ascending order serves both lists: the debits are read from the front and the credits from
  // the back. Closings of -500, 300, -900 and 700 give 900, 500 owing and 700, 300 in credit.
  // Equal closings go by name, so the order does not vary between asks.
  std::sort(parties.begin(), parties.end(), [](const hm::Party& a, const hm::Party& b) {
    return a.paise != b.paise ? a.paise < b.paise : a.name < b.name;  // most owed (most negative) first
  });
  Json owing = Json::array(), credit = Json::array();
  std::int64_t owed = 0, credits = 0;
  for (const hm::Party& p : parties) {
    // A closing of exactly zero goes in neither list and so in neither count.
    if (p.paise < 0) {
      owed += -p.paise;
      // The bill book knows its ledgers by name, so the lookup is by name, not GUID. A customer
      // can owe on the closing and have no open bill, and the date is then null.
      const auto it = oldest.find(p.name);
      owing.push_back({{"company_guid", c}, {"ledger_guid", p.guid}, {"customer", p.name}, {"amount", hm::rupees(-p.paise)},
                       {"oldest_bill_date", it == oldest.end() ? Json(nullptr) : Json(it->second)}});
    }
  }
  for (auto it = parties.rbegin(); it != parties.rend(); ++it)
    if (it->paise > 0) {
      credits += it->paise;
      credit.push_back({{"company_guid", c}, {"ledger_guid", it->guid}, {"customer", it->name}, {"credit_amount", hm::rupees(it->paise)}});
    }
  // The outside customers: every debtor but the company's own branches (ledgers with its own PAN).
  const std::set<std::string> branches = ownBranches(conn, c);
  // The finished rows are filtered rather than built again, so the outside lists keep the order
  // and the amounts of the whole ones.
  Json outsideOwing = Json::array(), outsideCredit = Json::array();
  std::int64_t outsideOwed = 0, outsideCredits = 0;
  for (const Json& row : owing)
    if (!branches.count(row["customer"].get<std::string>())) {
      // The row holds rupees as a double, so the product must be rounded, not truncated: 19.99 *
      // 100 comes to just under 1999 and would lose a paisa.
      outsideOwed += std::llround(row["amount"].get<double>() * 100);
      outsideOwing.push_back(row);
    }
  for (const Json& row : credit)
    if (!branches.count(row["customer"].get<std::string>())) {
      outsideCredits += std::llround(row["credit_amount"].get<double>() * 100);
      outsideCredit.push_back(row);
    }
  // The counts are taken before the lists are moved into the reply below; a list that has been
  // moved from no longer has its size.
  const std::int64_t inCredit = std::int64_t(credit.size()), owingCount = std::int64_t(owing.size());
  const std::int64_t outsideInCredit = std::int64_t(outsideCredit.size()), outsideOwingCount = std::int64_t(outsideOwing.size());
  // This state is "zero" only when the outside customers neither owe nor hold credit, while the
  // whole company's state below turns on what is owed alone.
  Json outside{{"state", outsideOwed == 0 && outsideCredits == 0 ? "zero" : "available"},
               {"export_rows", std::move(outsideOwing)},
               {"totals", {{"customer_credit_rows", std::move(outsideCredit)}, {"customers_owing", outsideOwingCount},
                           {"customers_in_credit", outsideInCredit}, {"total_owed", hm::rupees(outsideOwed)},
                           {"customer_credit_total", hm::rupees(outsideCredits)},
                           {"net_receivable", hm::rupees(outsideOwed - outsideCredits)}}}};
  Json outputs{{"totals.total_owed", {{"meaning", "What the Sundry Debtors owe on their debit closings on the day, GST included."}}},
               {"totals.customer_credit_total", {{"meaning", "Advances and credit closings of Sundry Debtors: money held for customers."}}},
               {"totals.net_receivable", {{"meaning", "The debit closings less the credit closings: what the customers owe, net."}}},
               {"rows[].amount", {{"meaning", "Each customer's ledger closing on the day, from the synced books."}}}};
  // The net may be negative: 1000 owed against 1500 of advances gives -500.
  return Json{{"answer",
               {{"report_id", "R1"}, {"state", owed == 0 ? "zero" : "available"},
                {"scope", {{"company_guid", c}, {"as_on", asOn}, {"report_id", "R1"}}},
                {"export_rows", std::move(owing)},
                {"company_totals", {{"customer_credit_rows", std::move(credit)}, {"customers_owing", owingCount},
                                    {"customers_in_credit", inCredit}, {"total_owed", hm::rupees(owed)},
                                    {"customer_credit_total", hm::rupees(credits)}, {"net_receivable", hm::rupees(owed - credits)}}},
                {"outside_customer_balances", std::move(outside)},
                {"metadata", {{"outputs", std::move(outputs)}}}}}};
}

// The company's PAN is its income_tax_number, or its pan member when the first is missing or
// empty. Names are returned, not GUIDs, because the customer rows are matched by name.
std::set<std::string> ownBranches(pg_conn* conn, const std::string& company) {
  std::string ownPan;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT coalesce(nullif(row->>'income_tax_number',''), row->>'pan') FROM ingest_companies WHERE company_guid = $1",
           {company}))
    ownPan = r[0].value_or("");
  std::set<std::string> out;
  // Without this return an empty PAN would match each ledger that has no number, and ordinary
  // customers would be left out as branches.
  if (ownPan.empty()) return out;
  // Spaces around the number and its letter case are ignored on both sides, so differences in
  // typing do not hide a branch.
  for (const stored_rows::TextRow& r :
       stored_rows::textRows(conn, "SELECT row->>'name' FROM books_stored($1, 'ledgers')"
                                   " WHERE upper(trim(coalesce(row->>'income_tax_number',''))) = upper(trim($2))", {company, ownPan}))
    out.insert(r[0].value_or(""));
  return out;
}

// The same closings in the type callers outside this code use, with sign and name order unchanged.
// The texts can be moved because the list iterated is a temporary nobody else reads.
std::vector<PartyClosing> partyClosings(pg_conn* conn, const std::string& company, const std::string& asOn,
                                        const char* group, const std::string& onlyGuid) {
  std::vector<PartyClosing> out;
  for (hm::Party& p : hm::closings(conn, company, asOn, group, onlyGuid)) out.push_back({std::move(p.name), std::move(p.guid), p.paise});
  return out;
}

namespace {

// The ageing bands of the edges asked (30, 60, 90 when none): "0-30", "31-60", ..., "91+".
std::vector<std::string> bandKeys(const std::vector<std::int64_t>& edges) {
  // There is one key more than there are edges, the last being open upward: edges 15 and 45 give
  // "0-15", "16-45" and "46+".
  std::vector<std::string> keys;
  std::int64_t from = 0;
  for (std::int64_t e : edges) {
    keys.push_back(std::to_string(from) + "-" + std::to_string(e));
    from = e + 1;
  }
  keys.push_back(std::to_string(from) + "+");
  return keys;
}

// The keys must come from bandKeys over the same edges, so that keys[i] ends at edges[i]. With
// edges 30, 60, 90 an age of 30 gives "0-30", 31 gives "31-60" and 91 passes each edge and takes
// the last key. A negative age lands in the first band.
std::string bandOf(const std::vector<std::int64_t>& edges, const std::vector<std::string>& keys, std::int64_t age) {
  for (size_t i = 0; i < edges.size(); ++i)
    if (age <= edges[i]) return keys[i];
  return keys.back();
}


// The creditors' closings (as kClosingsSql gives them, for the group $3) with what each was debited to the day
// (payments, debit notes) in the same pass over their lines: the lines of those ledgers alone, off the index by
// ledger that holds each line's voucher and amount, kept when their voucher has a counting day to $2 (the day
// column is kept only for a voucher neither cancelled, deleted nor optional): no voucher's jsonb is read.
const char* const kClosingsAndDebitsSql =
    "WITH tree(name) AS (SELECT DISTINCT start FROM books_group_chains($1) WHERE name = $3 OR reserved_name = $3),"
    " ledgers AS (SELECT DISTINCT ON (l.row->>'name') l.row->>'name' AS name, coalesce(l.row->>'ledger_guid', l.key) AS guid, "
    VELMORA_MONEY_PAISE("l", "opening_balance") " AS opening FROM books_stored($1, 'ledgers') l"
    "   WHERE (l.row->>'parent' = $3 OR l.row->>'parent' IN (SELECT name FROM tree)) ORDER BY l.row->>'name', l.id),"
    " lines AS (SELECT e.line_ledger AS name, coalesce(e.line_paise, 0) AS paise FROM books_stored($1, 'voucher_ledger_entries') e"
    "   JOIN books_stored($1, 'vouchers') v ON v.voucher_day <= $2 AND v.key = e.scope"
    "   WHERE e.line_ledger IS NOT NULL"
    "     AND e.line_ledger IN (SELECT name FROM ledgers)),"
    " moved AS (SELECT name, sum(paise) AS paise, sum(CASE WHEN paise < 0 THEN -paise ELSE 0 END) AS debits FROM lines GROUP BY name)"
    " SELECT l.name, l.guid, (l.opening + coalesce(m.paise, 0))::bigint::text, coalesce(m.debits, 0)::bigint::text FROM ledgers l"
    " LEFT JOIN moved m ON m.name = l.name ORDER BY l.name";

// The age is in days from the start of the clock, negative for a bill not yet due.
struct Aged {
  std::string band;
  std::int64_t age = 0;
};

// A missing or null list means the usual edges, but an empty one is refused. The edges must rise
// strictly: 30, 30 would make a band "31-30" that no age can reach, as bandOf takes the first edge
// that fits.
std::vector<std::int64_t> edgesOf(const Json& request) {
  const Json* e = json::find(request, "ageing_edges");
  if (!e || e->is_null()) return {30, 60, 90};
  if (!e->is_array() || e->empty()) throw IngestRefusalError(400, "invalid_request", "ageing_edges must be a list of days");
  std::vector<std::int64_t> out;
  for (const Json& d : *e) {
    // The integer test stands first so that get is not tried on a text, which would throw a JSON
    // type error instead of the refusal.
    if (!d.is_number_integer() || d.get<std::int64_t>() <= 0 || (!out.empty() && d.get<std::int64_t>() <= out.back()))
      throw IngestRefusalError(400, "invalid_request", "ageing_edges must rise in whole days");
    out.push_back(d.get<std::int64_t>());
  }
  return out;
}

// Hands back the value as it was asked, or null when the key is absent, so the echoed scope has
// the same keys for each ask.
Json nullable(const Json& request, const char* key) {
  const Json* v = json::find(request, key);
  return v ? *v : Json(nullptr);
}

// What a payables call asks: the company and day, one supplier or band, the view, the clock the bills are aged
// by and how payments are set against them, with the bands' edges.
struct PayablesAsk {
  // An empty ledgerAsked or bandAsked means no narrowing. bandAsked is compared with the band
  // labels as text, so a text equal to none of them selects no bills.
  std::string c, asOn, ledgerAsked, bandAsked, view;
  bool dueClock = false, fifo = true;
  // `keys` is made from `edges`, and age() needs the two to stay in step.
  std::vector<std::int64_t> edges;
  std::vector<std::string> keys;
  // Borrowed from the caller, which must keep the switches alive as long as the ask. money() reads
  // through it, so it has to be set before any amount is written.
  const HomeMoneySwitches* sw = nullptr;

  // An open credit bill aged by the clock; an undated bill is "Date not recorded".
  Aged age(const BookBill& b) const {
    // Answered first, because there is no day to count from. The text is a band key of its own,
    // outside the edges asked.
    if (b.date.empty()) return {"Date not recorded", 0};
    std::string from = b.date;
    // A bill of 20240401 with 45 credit days falls due on 20240516. On 20240510 it is "Not due" at
    // -6 on the due-date clock, and 39 days old, so in "31-60" with the usual edges, on the
    // bill-date clock.
    const int days = cloud_standin::creditDays(b.creditPeriod);
    if (dueClock && days > 0) from = cloud_standin::addDays(b.date, days);
    const std::int64_t a = cloud_standin::daysBetween(from, asOn);
    if (dueClock && a < 0) return {"Not due", a};
    return {bandOf(edges, keys, a), a};
  }
  Json money(std::int64_t paise) const {
    // A number or a text, as the switch says. The lists of suppliers owed and overpaid in
    // payablesDashboard use rupees() directly and stay numbers under either setting.
    if (!sw->payablesTextAmounts) return hm::rupees(paise);
    char buf[40];
    // The sign is written apart because the whole rupees may be 0 and would lose it: -5 paise
    // gives "-0.05", with %02lld keeping the leading zero.
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", paise < 0 ? "-" : "", (long long)(std::llabs(paise) / 100), (long long)(std::llabs(paise) % 100));
    return std::string(buf);
  }
};

// Checks the whole ask before any row is read, so a refusal costs no query. An absent view, clock
// or method becomes "summary", "bill_date" or "fifo_adjusted".
PayablesAsk payablesAskOf(const Json& request, const HomeMoneySwitches& sw) {
  PayablesAsk a;
  a.c = hm::company(request, "company_guid");
  a.asOn = hm::calendarDayOf(request, "as_on");
  a.ledgerAsked = hm::textOf(request, "ledger_guid");
  a.bandAsked = hm::textOf(request, "band");
  a.view = hm::textOf(request, "view").empty() ? "summary" : hm::textOf(request, "view");
  const std::string clock = hm::textOf(request, "clock").empty() ? "bill_date" : hm::textOf(request, "clock");
  const std::string method = hm::textOf(request, "method").empty() ? "fifo_adjusted" : hm::textOf(request, "method");
  if (a.view != "summary" && a.view != "entries") throw IngestRefusalError(400, "invalid_request", "view must be summary or entries");
  if (clock != "bill_date" && clock != "due_date") throw IngestRefusalError(400, "invalid_request", "clock must be bill_date or due_date");
  if (method != "fifo_adjusted" && method != "tally_references")
    throw IngestRefusalError(400, "invalid_request", "method must be fifo_adjusted or tally_references");
  a.edges = edgesOf(request);
  a.keys = bandKeys(a.edges);
  a.dueClock = clock == "due_date";
  a.fifo = method == "fifo_adjusted";
  a.sw = &sw;
  return a;
}

// The suppliers (ledgers under Sundry Creditors) with their closings, most owed first, and each one's debits.
struct PayableParties {
  std::vector<hm::Party> parties;
  // Keyed by ledger name, in positive paise. It keeps every supplier even when `parties` has been
  // narrowed to one.
  std::map<std::string, std::int64_t> debits;
};

// Closings and debits come from one query, so both rest on the same lines.
PayableParties payableParties(pg_conn* conn, const PayablesAsk& ask) {
  PayableParties pp;
  std::vector<hm::Party>& parties = pp.parties;
  books_model::refuseGroupLoop(conn, ask.c);
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kClosingsAndDebitsSql, {ask.c, ask.asOn, "Sundry Creditors"})) {
    parties.push_back({r[0].value_or(""), r[1].value_or(""), std::strtoll(r[2].value_or("0").c_str(), nullptr, 10)});
    pp.debits[r[0].value_or("")] = std::strtoll(r[3].value_or("0").c_str(), nullptr, 10);
  }
  // Narrowing comes after the query and by GUID. An unknown GUID leaves no party at all, which
  // payablesDashboard answers with its "zero" reply.
  if (!ask.ledgerAsked.empty())
    parties.erase(std::remove_if(parties.begin(), parties.end(), [&](const hm::Party& p) { return p.guid != ask.ledgerAsked; }), parties.end());
  std::sort(parties.begin(), parties.end(), [](const hm::Party& a, const hm::Party& b) {
    return a.paise != b.paise ? a.paise > b.paise : a.name < b.name;  // most owed (credit, positive) first
  });
  return pp;
}

// Every open credit bill in its band, by supplier and in all; the bands shown in their order.
struct PayableSupplier {
  // Both maps are keyed by band label. `gross` covers the bills still open, settledOnBills what
  // has been set against bills, closed ones included.
  std::map<std::string, std::int64_t> paise, counts;
  std::int64_t gross = 0, settledOnBills = 0;
};
struct PayableBands {
  std::map<std::string, PayableSupplier> bySupplier;
  // bandCreditDays counts the bills that carry a credit period; it is not a number of days.
  std::map<std::string, std::int64_t> bandPaise, bandCounts, bandCreditDays;
  std::int64_t gross = 0;
  std::vector<std::string> shown;
};

PayableBands payableBands(const BillBook& book, const PayablesAsk& ask) {
  PayableBands pb;
  for (const BookBill& b : book.bills()) {
    if (b.debit) continue;
    PayableSupplier& s = pb.bySupplier[b.ledgerName];
    // Must run before the test for an open remainder. A bill of 100000 paid in full adds 100000
    // here, and skipping it would make the payments that closed it look unapplied in payableRows.
    s.settledOnBills += b.paise - b.remaining();
    const std::int64_t open = b.remaining();
    if (open <= 0) continue;
    const Aged a = ask.age(b);
    s.paise[a.band] += open;
    s.counts[a.band] += 1;
    s.gross += open;
    pb.bandPaise[a.band] += open;
    pb.bandCounts[a.band] += 1;
    if (cloud_standin::creditDays(b.creditPeriod) > 0) pb.bandCreditDays[a.band] += 1;
    pb.gross += open;
  }
  // "Not due" comes first and exists only on the due-date clock. The asked bands are shown even
  // when empty, but "Date not recorded" only when an open bill has no date.
  if (ask.dueClock) pb.shown.push_back("Not due");
  pb.shown.insert(pb.shown.end(), ask.keys.begin(), ask.keys.end());
  if (pb.bandCounts.count("Date not recorded")) pb.shown.push_back("Date not recorded");
  return pb;
}

// Each supplier's export row with how its bills tie to its closing, and the suppliers of each column.
struct PayableRows {
  // A supplier's GUID goes in `aged` when it has open bills, in `nil` when it has none and its
  // closing is zero, and in `other` when it has none but a balance remains. `favour` is decided
  // apart from these, so a supplier in it is also in one of the three.
  Json exportRows = Json::array(), aged = Json::array(), nil = Json::array(), favour = Json::array(), other = Json::array();
  std::int64_t unappliedAll = 0, differenceAll = 0, notTied = 0;
};

// The parties and bands are not const because operator[] adds an empty entry for a supplier
// without bills or debits, which then counts as zero. The row order is that of the parties, most
// owed first.
PayableRows payableRows(const PayablesAsk& ask, PayableParties& pp, PayableBands& pb) {
  PayableRows out;
  for (const hm::Party& p : pp.parties) {
    const PayableSupplier& s = pb.bySupplier[p.name];
    // What was debited beyond the amounts set against bills: debits of 150000 with 120000 settled
    // on bills leave 30000 unapplied. It is held at 0 when the bills show more settled than the
    // debits.
    const std::int64_t unapplied = std::max<std::int64_t>(0, pp.debits[p.name] - s.settledOnBills);
    // Going on with those numbers, open bills of 80000 less 30000 unapplied make 50000, and a
    // closing of 50000 gives a difference of 0, so the supplier ties. Anything else is balance the
    // bills do not explain.
    const std::int64_t difference = s.gross - unapplied - p.paise;
    out.unappliedAll += unapplied;
    out.differenceAll += difference;
    if (difference != 0) ++out.notTied;
    Json counts = Json::object(), amounts = Json::object();
    for (const std::string& k : pb.shown) {
      // find is used because `s` is const; a band this supplier has no bill in gets 0, so each row
      // has the same columns.
      const auto n = s.counts.find(k);
      counts[k] = n == s.counts.end() ? 0 : n->second;
      const auto a = s.paise.find(k);
      amounts[k] = ask.money(a == s.paise.end() ? 0 : a->second);
    }
    out.exportRows.push_back({{"company_guid", ask.c}, {"ledger_guid", p.guid}, {"supplier", p.name}, {"band_counts", counts},
                              {"band_amounts", amounts}, {"gross_open_bills", ask.money(s.gross)}, {"amount", ask.money(p.paise)},
                              {"unapplied_payments", ask.money(unapplied)}, {"settled", p.paise <= 0}, {"ties", difference == 0},
                              {"difference", ask.money(difference)}});
    (s.gross > 0 ? out.aged : p.paise == 0 ? out.nil : out.other).push_back(p.guid);
    if (unapplied > 0) out.favour.push_back(p.guid);  // the suppliers behind the money not set against a bill
  }
  // Changes only the GUID in the first row; the GUID lists for the columns keep the true one.
  if (ask.sw->payablesOtherSupplierRow && !out.exportRows.empty()) out.exportRows.front()["ledger_guid"] = "another-supplier";
  return out;
}

// The ageing's totals: each band's amount and count, how many carry credit days, and how the bills tie.
Json payableTotals(const PayablesAsk& ask, PayableBands& pb, PayableRows& rows, std::int64_t owe, std::int64_t paid) {
  Json bands = Json::array(), amounts = Json::object(), counts = Json::object(), creditCounts = Json::object(),
       creditLines = Json::object();
  std::map<std::string, std::int64_t> &bandPaise = pb.bandPaise, &bandCounts = pb.bandCounts, &bandCreditDays = pb.bandCreditDays;
  // Only the shown bands are walked, so each map in the reply has the same keys as "bands", with
  // zeros for the empty ones.
  for (const std::string& k : pb.shown) {
    bands.push_back(k);
    amounts[k] = ask.money(bandPaise[k]);
    counts[k] = bandCounts[k];
    creditCounts[k] = bandCreditDays[k];
    // A line is written only for a dated band that has bills: one of three with credit days reads
    // "1 of 3 bills carry credit days in Tally". An empty band has no line at all.
    if (bandCounts[k] > 0 && k != "Date not recorded")
      creditLines[k] = std::to_string(bandCreditDays[k]) + " of " + std::to_string(bandCounts[k]) +
                       (bandCounts[k] == 1 ? " bill carries" : " bills carry") + " credit days in Tally";
  }
  // The reply spells the choices differently from the ask: "fifo_adjusted" comes back as
  // "fifoAdjusted" and "due_date" as "dueDate".
  const bool fifo = ask.fifo, dueClock = ask.dueClock;
  return Json{{"bands", bands}, {"band_amounts", amounts}, {"band_counts", counts},
              {"band_labels", {{"Date not recorded", "Date not recorded"}}},
              {"band_credit_days_counts", creditCounts}, {"band_credit_days_lines", creditLines},
              {"gross_open_bills", ask.money(pb.gross)}, {"unapplied_payments", ask.money(rows.unappliedAll)},
              {"amount", ask.money(owe - paid)}, {"difference", ask.money(rows.differenceAll)},
              {"parties_that_do_not_tie", rows.notTied},
              {"method", fifo ? "fifoAdjusted" : "tallyReferences"}, {"method_used", fifo ? "fifoAdjusted" : "tallyReferences"},
              {"clock", dueClock ? "dueDate" : "billDate"},
              {"method_note", fifo ? "Payments on account are set against the oldest open bills."
                                   : "Bills as Tally links them; payments on account stay unapplied."},
              {"column_view", {{"aged_ledger_guids", rows.aged}, {"nil_ledger_guids", rows.nil}, {"in_favour_ledger_guids", rows.favour},
                               {"other_ledger_guids", rows.other}}}};
}

// His bills as Tally's own references leave them, beside these figures.
void putTallyOpenItems(Json& totals, pg_conn* conn, const PayablesAsk& ask, const std::string& oneName, std::int64_t gross) {
  // A second reading of this one ledger, with payments on account left unapplied whatever the ask
  // said. Under "tally_references" both books are read alike, so the two amounts agree.
  const BillBook tally = BillBook::readLedgers(conn, ask.c, ask.asOn, {oneName}, false);
  Json items = Json::array();
  std::int64_t tallyOpen = 0;
  for (const BookBill& b : tally.bills()) {
    if (b.remaining() <= 0) continue;
    // Debit items are listed as "favour" but not added, because `gross`, which this sum is
    // compared with, holds credit bills only.
    if (!b.debit) tallyOpen += b.remaining();
    items.push_back({{"side", b.debit ? "favour" : "open"}, {"line", "Bill " + b.name + " · " + json::toStd(json::textForm(ask.money(b.remaining())))}});
  }
  totals["tally_open_items"] = items;
  // Lines the page shows: a warning when Tally's own references leave another amount open, else the match.
  const std::string tallyText = "₹" + json::toStd(json::textForm(ask.money(tallyOpen)));
  totals["tally_open_check"] = tallyOpen == gross ? std::string()
                                                  : "Tally's own bill references leave " + tallyText + " open; these figures set his payments against his bills.";
  totals["tally_open_match"] = tallyOpen == gross ? "Tally's own bill references leave the same " + tallyText + " open." : std::string();
  totals["tally_open_line"] = "Tally shows " + std::to_string(items.size()) + (items.size() == 1 ? " open item" : " open items") + " for him";
}

// The bills of the band asked (every open bill without one), by supplier, largest first; one supplier's with
// their due-date journeys and what stands unapplied.
Json payableEntries(pg_conn* conn, const PayablesAsk& ask, PayableParties& pp, PayableBands& pb, const BillBook& book,
                    const std::string& oneName) {
  const std::string& c = ask.c;
  const std::string &asOn = ask.asOn, &bandAsked = ask.bandAsked;
  const bool dueClock = ask.dueClock;
  const std::vector<hm::Party>& parties = pp.parties;
  std::shared_ptr<BillJourneyBuilder> journeys;
  // Built only for a single supplier and left null otherwise, which the loop below tests. One day
  // is asked for, so the first builder is the one wanted.
  if (!oneName.empty()) journeys = std::make_shared<BillJourneyBuilder>(std::move(BillJourneyBuilder::forLedger(conn, c, oneName, {asOn}).front()));
  // Also serves as the filter below: a bill whose ledger is not among the parties is skipped.
  std::map<std::string, std::string> guidOf;
  for (const hm::Party& p : parties) guidOf[p.name] = p.guid;
  std::map<std::string, Json> billsOf;
  std::map<std::string, std::int64_t> paiseOf;
  std::int64_t selected = 0, selectedBills = 0;
  for (const BookBill& b : book.bills()) {
    if (b.debit || b.remaining() <= 0 || !guidOf.count(b.ledgerName)) continue;
    const Aged a = ask.age(b);
    if (!bandAsked.empty() && a.band != bandAsked) continue;
    // Counted from the bill's own date whatever the clock, while a.age follows the clock. A bill
    // 45 days old with 30 credit days has bill_age_days 45 and reads "15 days past the due date"
    // on the due-date clock, "45 days since the bill date" on the other.
    const std::int64_t billAge = b.date.empty() ? 0 : cloud_standin::daysBetween(b.date, asOn);
    Json bill{{"company_guid", c}, {"ledger_guid", guidOf[b.ledgerName]}, {"tally_reference", b.name},
              {"voucher_guid", b.voucherGuid}, {"voucher_number", b.voucherNumber}, {"bill_date", b.date},
              {"bill_age_days", billAge}, {"amount", ask.money(b.remaining())},
              {"credit_source", cloud_standin::creditDays(b.creditPeriod) > 0 ? "bill" : "none"},
              {"age_words", b.date.empty() ? std::string("No bill date")
                            : dueClock && a.age < 0 ? "Due in " + std::to_string(-a.age) + (a.age == -1 ? " day" : " days")
                            : std::to_string(dueClock ? a.age : billAge) + (dueClock ? " days past the due date" : " days since the bill date")}};
    if (journeys) bill["due_date_journey"] = journeys->journey(b.ledgerName, b.name);
    // The entry starts as a null Json, which push_back turns into a list.
    billsOf[b.ledgerName].push_back(std::move(bill));
    paiseOf[b.ledgerName] += b.remaining();
    selected += b.remaining();
    ++selectedBills;
  }
  Json bandSuppliers = Json::array(), bills = Json::array();
  // The pairs leave the map in name order, and the stable sort keeps that order among suppliers
  // with equal amounts.
  std::vector<std::pair<std::string, std::int64_t>> order(paiseOf.begin(), paiseOf.end());
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second > b.second; });
  for (const auto& [name, paise] : order) {
    // Must come before the move below. When a band and a supplier are both asked, the same bills
    // are copied in here and then moved to the supplier's own list; the other way round these
    // would be empty.
    if (!bandAsked.empty())
      bandSuppliers.push_back({{"company_guid", c}, {"ledger_guid", guidOf[name]}, {"supplier", name}, {"amount", ask.money(paise)},
                               {"bill_count", std::int64_t(billsOf[name].size())},
                               {"drill", {{"selected_ageing_band", ask.sw->payablesOtherBandDrill ? "another band" : bandAsked},
                                          {"ledger_guid", guidOf[name]}}},
                               {"bills", billsOf[name]}});
    if (!oneName.empty())
      for (Json& b : billsOf[name]) bills.push_back(std::move(b));
  }
  Json entries{{"state", "available"},
               {"selection_totals", {{"amount", ask.money(selected)}, {"bill_count", selectedBills},
                                     {"supplier_count", std::int64_t(order.size())}}},
               {"band_suppliers", std::move(bandSuppliers)}};
  if (!oneName.empty()) {
    // oneName is set only when the asked supplier was found, and payableParties kept that one
    // alone, so the front is that supplier.
    const hm::Party& p = parties.front();
    // The same sum as in payableRows; the two must stay alike or the entries would disagree with
    // the supplier's ageing row.
    const std::int64_t unapplied = std::max<std::int64_t>(0, pp.debits[p.name] - pb.bySupplier[p.name].settledOnBills);
    // His rows as the entries page reads them.
    entries["export_rows"] = bills;
    // The list is moved only after export_rows has taken its copy.
    entries["bills"] = std::move(bills);
    entries["supplier"] = p.name;
    entries["unapplied_payments"] = ask.money(unapplied);
    entries["supplier_settled"] = p.paise <= 0;
  }
  return entries;
}

}  // namespace

// The order of the steps matters. The parties come first because their names choose the ledgers
// the bill book reads, the bands come before the rows that compare them with the closings, and the
// rows before the totals that add up their differences.
Json payablesDashboard(pg_conn* conn, const Json& request, const HomeMoneySwitches& sw) {
  const PayablesAsk ask = payablesAskOf(request, sw);
  const std::string& c = ask.c;
  const std::string& asOn = ask.asOn;
  Json scope{{"company_guid", c}, {"as_on", asOn}};
  // The scope repeats what was asked, not the defaults used: an ask without a view gets null here,
  // not "summary". The edges are echoed only when the key was sent.
  for (const char* k : {"ledger_guid", "view", "band", "method", "clock"}) scope[k] = nullable(request, k);
  if (json::find(request, "ageing_edges")) scope["ageing_edges"] = nullable(request, "ageing_edges");
  const Json zero{{"question_id", "payables.position"}, {"state", "zero"}, {"scope", scope}};

  PayableParties pp = payableParties(conn, ask);
  const std::vector<hm::Party>& parties = pp.parties;
  // Empty unless one supplier was asked for and found; the later steps use this as the sign of a
  // single-supplier ask.
  const std::string oneName = !ask.ledgerAsked.empty() && !parties.empty() ? parties.front().name : std::string();
  std::vector<std::string> names;
  for (const hm::Party& p : parties) names.push_back(p.name);
  const BillBook book = BillBook::readLedgers(conn, c, asOn, names, ask.fifo);
  // The credit side here, since what is owed to suppliers stands on credit bills.
  const auto oldest = hm::oldestOpen(book, false);

  Json owed = Json::array(), overpaid = Json::array();
  std::int64_t owe = 0, paid = 0;
  for (const hm::Party& p : parties)
    if (p.paise > 0) {
      owe += p.paise;
      const auto it = oldest.find(p.name);
      owed.push_back({{"company_guid", c}, {"ledger_guid", p.guid}, {"supplier", p.name}, {"amount", hm::rupees(p.paise)},
                      {"oldest_bill_date", it == oldest.end() ? Json(nullptr) : Json(it->second)}});
    }
  // Read from the back of the same order, so the most overpaid supplier comes first.
  for (auto it = parties.rbegin(); it != parties.rend(); ++it)
    if (it->paise < 0) {
      paid += -it->paise;
      overpaid.push_back({{"company_guid", c}, {"ledger_guid", it->guid}, {"supplier", it->name}, {"overpaid_amount", hm::rupees(-it->paise)}});
    }
  // Decided on the closings alone: when they are all zero the reply stops here, without bands,
  // even if single bills are still open. An asked supplier that was not found ends here too.
  if (sw.payablesZero || (owe == 0 && paid == 0)) return zero;

  PayableBands pb = payableBands(book, ask);
  PayableRows rows = payableRows(ask, pp, pb);
  Json totals = payableTotals(ask, pb, rows, owe, paid);
  if (!ask.ledgerAsked.empty() && !parties.empty()) putTallyOpenItems(totals, conn, ask, oneName, pb.gross);

  // Counted before the lists go into the reply, as `owed` is moved on the next lines.
  const std::int64_t owedCount = std::int64_t(owed.size()), overpaidCount = std::int64_t(overpaid.size());
  // `overpaid` is used twice, copied into debit_rows and later moved into the position. The
  // entries of a braced list are evaluated from left to right, so the copy is made while the list
  // is still whole.
  Json reply{{"question_id", "payables.position"}, {"state", sw.payablesPartialNoAgeing ? "partial" : "available"}, {"scope", scope},
             {"owed_rows", std::move(owed)}, {"debit_rows", overpaid},
             {"field_info", {{"total_owed", {{"info", "What the firm owes its suppliers: the credit balances of Sundry Creditors."}}},
                             {"supplier_overpaid_total", {{"info", "Suppliers' accounts in the firm's favour: their debit balances."}}},
                             {"ageing", {{"info", "Open bills put in bands by the clock chosen; unapplied payments are shown apart."}}}}},
             {"position", {{"totals", {{"total_owed", ask.money(owe)}, {"supplier_overpaid_total", ask.money(paid)},
                                       {"net_payable", ask.money(owe - paid)},
                                       {"suppliers_owed", owedCount}, {"suppliers_overpaid", overpaidCount},
                                       {"supplier_overpaid_rows", std::move(overpaid)}}}}}};
  // Under the switch the "ageing" key is left out altogether, to go with the "partial" state.
  if (!sw.payablesPartialNoAgeing)
    reply["ageing"] = {{"state", "available"}, {"totals", std::move(totals)}, {"export_rows", std::move(rows.exportRows)}};
  if (ask.view != "entries") return reply;
  reply["entries"] = payableEntries(conn, ask, pp, pb, book, oneName);
  return reply;
}

namespace {

// The R1 answers of the latest few asks, kept while the stored rows (their mark) and the company's own PAN
// (its branches are told by it) stay as they were: the receivables screens ask one company and day again
// and again.
struct R1Shelf {
  // One shelved reply with the ask it answers and the mark of the rows it was read from; both must
  // match before it is used again.
  struct Held {
    std::string key, mark;
    Json reply;
  };
  // Guards `recent` alone. No query runs while it is held, so a slow answer does not hold up the
  // others; two equal asks at the same moment may both do the work, and the later one replaces the
  // earlier.
  std::mutex mutex;
  std::list<Held> recent;  // most recent first

  Json answer(pg_conn* conn, const Json& body) {
    // Taken before the books are read. If rows change in between, the answer is shelved under the
    // older mark and will not match the new one. Without a mark nothing can tell whether a reply
    // is stale, so nothing is shelved.
    const std::optional<std::string> mark = stored_rows::rowsMark(conn);
    if (!mark) return receivablesDashboard(conn, body);
    std::string pan;
    for (const stored_rows::TextRow& r : stored_rows::textRows(
             conn, "SELECT coalesce(nullif(row->>'income_tax_number',''), row->>'pan') FROM ingest_companies WHERE company_guid = $1",
             {json::textOf(body, "companyGuid").toStdString()}))
      pan = r[0].value_or("");
    // The whole body is part of the key, so asks that differ only in row_limit are held apart,
    // though the replies are shelved uncut. The separator is a control character, which dump()
    // escapes inside texts, so the two parts cannot run together.
    const std::string key = body.dump() + '\x1f' + pan;
    {
      std::lock_guard lock(mutex);
      for (auto it = recent.begin(); it != recent.end(); ++it)
        if (it->key == key && it->mark == *mark) {
          // splice moves the node to the front without copying it, and the return then hands out a
          // copy that the caller may bend and cut without touching the shelf.
          recent.splice(recent.begin(), recent, it);
          return recent.front().reply;
        }
    }
    Json reply = receivablesDashboard(conn, body);
    std::lock_guard lock(mutex);
    // Drops the answer held under an older mark, or one a parallel ask has just put in, so a key
    // is held once.
    recent.remove_if([&](const Held& h) { return h.key == key; });
    // At most four are kept; the one unused the longest falls off the back.
    recent.push_front({key, *mark, reply});
    while (recent.size() > 4) recent.pop_back();
    return reply;
  }
};

}  // namespace

namespace {

// The echo switches, laid over the answer as it leaves (the R1 answers are shelved unbent).
void bendScope(Json& data, bool payables, bool receivables, const HomeMoneySwitches& sw) {
  // The member is looked for first because operator[] would otherwise add a scope to a reply that
  // has none.
  if (payables && sw.payablesOtherCompany && data.contains("scope")) data["scope"]["company_guid"] = "elsewhere";
  if (receivables && sw.receivablesOtherCompany && data.contains("answer"))
    data["answer"]["scope"]["company_guid"] = "elsewhere";
}

}  // namespace

namespace {

// "row_limit": a whole number of at least 1 asks for the first rows of each list of parties (and of their
// ledgers); the totals, counts and bands stay the whole side's. Anything else asks for every row.
std::optional<std::size_t> rowLimitOf(const Json& body) {
  // A limit of 0, -5, 2.5 or "10" is not refused; it counts as no limit.
  const Json* v = json::find(body, "row_limit");
  if (!v || !v->is_number_integer() || v->get<std::int64_t>() < 1) return std::nullopt;
  return std::size_t(v->get<std::int64_t>());
}

// The member under the key when the holder is a map holding it.
Json* memberOf(Json* holder, const char* key) {
  // Takes and returns null so that lookups can be chained through members a reply may lack, and
  // find, unlike operator[], adds nothing. The pointer leads into the reply itself, so a cut
  // through it changes the reply.
  if (!holder || !holder->is_object()) return nullptr;
  const auto it = holder->find(key);
  return it == holder->end() ? nullptr : &*it;
}

// Keeps the first n in the order the list already has, so lists must be sorted before they come
// here. A missing, shorter or non-list value is left alone.
void cutList(Json* list, std::size_t n) {
  if (list && list->is_array() && list->size() > n) list->erase(list->begin() + std::ptrdiff_t(n), list->end());
}

void cutList(Json* holder, const char* key, std::size_t n) { cutList(memberOf(holder, key), n); }

// The limit holds for each band's list separately. The payables totals have no band_ledger_guids
// or apart_ledger_guids, and those cuts then do nothing.
void cutColumnView(Json* totals, std::size_t n) {
  Json* view = memberOf(totals, "column_view");
  for (const char* k : {"aged_ledger_guids", "other_ledger_guids", "nil_ledger_guids", "in_favour_ledger_guids"}) cutList(view, k, n);
  if (Json* byBand = memberOf(view, "band_ledger_guids"); byBand && byBand->is_object())
    for (auto it = byBand->begin(); it != byBand->end(); ++it) cutList(&*it, n);
  cutList(totals, "apart_ledger_guids", n);
}

// The outside list was filtered from the full one before this cut, so it keeps the first n outside
// customers, not just those among the first n of all.
void cutReceivables(Json& data, std::size_t n) {
  Json* answer = memberOf(&data, "answer");
  cutList(answer, "export_rows", n);
  cutList(memberOf(answer, "company_totals"), "customer_credit_rows", n);
  Json* outside = memberOf(answer, "outside_customer_balances");
  cutList(outside, "export_rows", n);
  cutList(memberOf(outside, "totals"), "customer_credit_rows", n);
}

// The "bills" part stands beside "answer" at the top of the reply, so it is looked up there.
void cutAgeing(Json& data, std::size_t n) {
  Json* answer = memberOf(&data, "answer");
  cutList(answer, "export_rows", n);
  cutColumnView(memberOf(answer, "totals"), n);
  cutColumnView(memberOf(answer, "company_totals"), n);
  cutList(memberOf(&data, "bills"), "export_rows", n);
}

// The overpaid suppliers stand in the reply twice, and both lists are cut. The bills inside each
// band supplier and the Tally open items stay whole. A "zero" reply has none of these lists and
// passes unchanged.
void cutPayables(Json& data, std::size_t n) {
  cutList(&data, "owed_rows", n);
  cutList(&data, "debit_rows", n);
  cutList(memberOf(memberOf(&data, "position"), "totals"), "supplier_overpaid_rows", n);
  Json* ageing = memberOf(&data, "ageing");
  cutList(ageing, "export_rows", n);
  cutColumnView(memberOf(ageing, "totals"), n);
  Json* entries = memberOf(&data, "entries");
  for (const char* k : {"band_suppliers", "export_rows", "bills"}) cutList(entries, k, n);
}

}  // namespace

void registerHomeMoneyRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  // The home's stream reads the receivables books too.
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), {&stored_rows::kVoucherLineAmountsIndexSql, 1}, "receivables books index");
  enum class Call { Receivables, Ageing, Payables };
  // One shelf for as long as the handlers live, as each holds a share of it.
  auto r1 = std::make_shared<R1Shelf>();
  // `standin` is captured by reference because it is used only while registering; the handler
  // inside outlives this function and so takes its own copies of the shared pointers.
  const auto route = [&standin, cloud, r1](const char* name, const char* companyKey, Call call) {
    addCompanyReadReplyRoute(
        standin, cloud, {.name = name, .companyKey = companyKey, .fixtureWhenUnsynced = true},
        [cloud, call, r1](pg_conn* conn, const Json& body, std::shared_ptr<Responder> r) {
          // Comes first because the stream writes its own reply: the shelf, the echo switches and
          // the row limit play no part in it.
          if (call == Call::Receivables && json::boolean(body, "stream") == true)
            return streamReceivablesHome(conn, body, r, cloud->receivablesStream, cloud->receivablesAgeing);
          const std::optional<std::size_t> rowLimit = rowLimitOf(body);
          // Cutting needs the reply as a tree, so a limited ageing ask is built that way instead
          // of being written as text.
          if (call == Call::Ageing && rowLimit) {
            Json data = receivablesAgeing(conn, body, cloud->receivablesAgeing);
            cutAgeing(data, *rowLimit);
            return r->replyJson(200, Json{{"ok", true}, {"data", std::move(data)}});
          }
          // A band's bills make a reply of tens of megabytes: its text is written, not its tree.
          if (call == Call::Ageing) return replyDataText(*r, receivablesAgeingText(conn, body, cloud->receivablesAgeing));
          Json data = call == Call::Receivables ? r1->answer(conn, body) : payablesDashboard(conn, body, cloud->homeMoney);
          // Works on this call's own copy, after the shelf, so a switch turned off again leaves no
          // trace in later answers.
          bendScope(data, call == Call::Payables, call == Call::Receivables, cloud->homeMoney);
          // The cut comes last, when the totals and counts have already been taken over the full
          // lists.
          if (rowLimit) (call == Call::Receivables ? cutReceivables : cutPayables)(data, *rowLimit);
          r->replyJson(200, Json{{"ok", true}, {"data", std::move(data)}});
        });
  };
  // The key given here must be the one the answering function reads: receivablesDashboard looks
  // for "companyGuid", payablesAskOf for "company_guid".
  route("getFinalReceivablesDashboard", "companyGuid", Call::Receivables);
  route("getFinalReceivablesAgeing", "company_guid", Call::Ageing);
  route("getFinalPayablesDashboard", "company_guid", Call::Payables);
}

// Only the ingest state is handed over; the store, the switches and the stream settings are all
// read from it.
void wireHomeMoneyRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerHomeMoneyRoutes(s, r.ingest);
}

}  // namespace cloud_standin
