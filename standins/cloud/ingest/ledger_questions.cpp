/*
 * Answers fixed questions about ledgers from the stored books: the latest entry, receipt or
 * payment, a closing or period figure, the largest party balances, and a customer's buying and
 * payments. A request is read and checked, Ledgers then loads and classifies the company's
 * ledgers, and SQL helpers supply lines or sums in paise. Credits are positive and debits negative
 * throughout, with the sign turned only where a reply needs it. The switches change how a reply is
 * written, such as its echoed date or number format, and not which books are read. The
 * registration at the end ties route names to these functions and shares one switches object among
 * them.
 */
#include "standins/cloud/ingest/ledger_questions.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/request_fields.h"
#include "core/reply_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

namespace ledger_questions {

using cloud_standin::IngestRefusalError;
using cloud_standin::LedgerQuestionSwitches;
using stored_rows::TextRow;
using Paise = std::int64_t;

// Reads a text field of the request as a standard string.
std::string field(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

using request_fields::isCalendarDay;
using request_fields::calendarDayOf;

std::string rupees(Paise p) {
  std::string out;
  cloud_standin::appendRupees(out, p);
  return out;
}

// An amount as the switches send it: text, or a bare number.
Json amount(Paise p, const LedgerQuestionSwitches& sw) {
  // The number form is in rupees, so 12345 paise goes out as 123.45. The division happens only at
  // this last step, and sums before it stay exact in integers.
  if (sw.numericAmount) return double(p) / 100.0;
  return rupees(p);
}

// A null column counts as 0, and so does text without a leading number, because strtoll reports no
// error here. It also serves for sums that SQL casts to text.
Paise paiseOf(const std::optional<std::string>& v) { return std::strtoll(v.value_or("0").c_str(), nullptr, 10); }

using revenue_flow::textArray;

enum class Kind { Entry, Receipt, Payment };

// The id goes into the reply so the reader can match it to the question asked. Entry applies to a
// ledger of whatever kind, the other two only to customers and suppliers.
const char* questionOf(Kind k) {
  return k == Kind::Entry ? "ledger.last_entry" : k == Kind::Receipt ? "customer.last_receipt" : "supplier.last_payment";
}

// One ledger of the books with what these answers ask of it.
struct Ledger {
  std::string name, guid, parent;
  Paise opening = 0;  // as the ledger row opens the books, debit negative
  // These flags come from the group tree above the ledger, except revenue, which is read from the
  // ledger row itself.
  bool money = false, debtor = false, creditor = false, revenue = false;
};

// The company's ledgers, classified once per call through the books model.
struct Ledgers {
  // The maps hold positions in this vector and not pointers, so they remain right while it grows
  // during loading. Pointers handed out later are good only as long as this object lives.
  std::vector<Ledger> all;
  std::map<std::string, size_t> byName, byGuid;
  std::vector<std::string> orderTypes;  // voucher types that are orders: no entries of the books

  Ledgers(pg_conn* conn, const std::string& company) {
    // The check for a loop among the groups comes first, ahead of the model that is then asked
    // which groups lie above each ledger.
    books_model::refuseGroupLoop(conn, company);
    const books_model::Books model(conn, company);
    // Where a name is stored more than once, the row with the highest id wins, so names are unique
    // in the list. An opening that is not a JSON number becomes 0, and a numeric one is rounded to
    // whole paise: -1250.5 rupees is read as -125050.
    for (const TextRow& r : stored_rows::textRows(
             conn,
             "SELECT DISTINCT ON (name) name, coalesce(ledger_guid, ''), parent, is_revenue::text,"
             " CASE WHEN jsonb_typeof(row->'opening_balance') = 'number'"
             "  THEN round((row->>'opening_balance')::numeric * 100)::bigint::text ELSE '0' END"
             " FROM books_ledgers($1) WHERE name IS NOT NULL ORDER BY name, id DESC",
             {company})) {
      Ledger l;
      l.name = r[0].value_or("");
      l.guid = r[1].value_or("");
      l.parent = r[2].value_or("");
      l.revenue = r[3].value_or("") == "true";
      l.opening = paiseOf(r[4]);
      // Cash, bank and overdraft groups count alike as money. The test follows the group tree, so
      // a ledger in a subgroup of one of these qualifies too.
      l.money = model.under(l.parent, "Cash-in-Hand") || model.under(l.parent, "Bank Accounts") ||
                model.under(l.parent, "Bank OD A/c");
      l.debtor = model.under(l.parent, "Sundry Debtors");
      l.creditor = model.under(l.parent, "Sundry Creditors");
      // The position is taken before the push, when the size equals the index the ledger is about
      // to get. A ledger without a guid is left out of the guid map, so it can be found by name
      // only.
      byName[l.name] = all.size();
      if (!l.guid.empty()) byGuid[l.guid] = all.size();
      all.push_back(std::move(l));
    }
    // The match is on the base type, so a type a company has named itself is caught through the
    // type it is built on.
    for (const auto& [type, base] : model.baseTypes())
      if (base.find("Order") != std::string::npos) orderTypes.push_back(type);
  }
  // Returns null for an unknown guid, for callers that answer with a state of their own. The
  // pointer belongs to this object.
  const Ledger* find(const std::string& guid) const {
    const auto it = byGuid.find(guid);
    return it == byGuid.end() ? nullptr : &all[it->second];
  }
  // For callers that cannot go on without the ledger: an unknown guid ends the request with a 404.
  const Ledger& named(const std::string& guid) const {
    if (const Ledger* l = find(guid)) return *l;
    throw IngestRefusalError(404, "not_found", "This company has no ledger " + guid + ".");
  }
  // A name that is not among the ledgers is simply not money, so a line with an unknown name
  // raises no error.
  bool isMoney(const std::string& name) const {
    const auto it = byName.find(name);
    return it != byName.end() && all[it->second].money;
  }
  bool isParty(const std::string& name) const {
    const auto it = byName.find(name);
    return it != byName.end() && (all[it->second].debtor || all[it->second].creditor);
  }
  // Keeps the order of the list, which is by name. The result is passed to SQL as the set of cash
  // and bank ledgers.
  std::vector<std::string> moneyNames() const {
    std::vector<std::string> out;
    for (const Ledger& l : all)
      if (l.money) out.push_back(l.name);
    return out;
  }
};

// ---- the latest day --------------------------------------------------------------------------------------

// The latest counting day on or before $3 with a line of ledger $2 ($4: order types left out).
const char* const kLatestEntrySql =
    "SELECT max(v.voucher_day) FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_counting_vouchers($1) v"
    " ON v.key = l.scope AND v.voucher_day <= $3"
    "  AND NOT (coalesce(v.voucher_type, '') = ANY($4::text[]))"
    " WHERE l.line_ledger = $2";
// The same for the vouchers where money ($5, the cash and bank ledgers) came in from the party ($6 'in') or
// went out to it ('out'): the party credited and a money ledger debited, or the other way round.
const char* const kLatestMoneySql =
    "SELECT max(d) FROM (SELECT v.voucher_day AS d FROM books_stored($1, 'voucher_ledger_entries') l JOIN"
    " books_stored($1, 'vouchers') v ON v.key ="
    " l.scope AND v.voucher_day IS NOT NULL AND v.voucher_day <= $3"
    "  AND NOT (coalesce(v.voucher_type, '') = ANY($4::text[]))"
    " WHERE l.line_ledger = $2"
    "  AND EXISTS (SELECT 1 FROM books_stored($1, 'voucher_ledger_entries') o WHERE o.scope = v.key AND o.line_ledger"
    " = ANY($5::text[])"
    "   AND CASE WHEN $6 = 'in' THEN o.line_paise < 0 ELSE o.line_paise > 0 END)"
    " GROUP BY v.key, v.voucher_day"
    " HAVING CASE WHEN $6 = 'in' THEN sum(l.line_paise) > 0 ELSE sum(l.line_paise) < 0 END) x";
// Every line of the day's counting vouchers ($3) that carry a line of ledger $2, in voucher and line order.
const char* const kDayLinesSql =
    "SELECT v.key, coalesce(v.row->>'voucher_number', ''), coalesce(v.voucher_type, ''),"
    " coalesce(v.row->>'narration', ''), o.line_ledger, coalesce(o.line_paise, 0)::bigint::text"
    " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') o ON o.scope = v.key AND"
    " o.line_ledger IS"
    " NOT NULL"
    " WHERE v.voucher_day = $3"
    "  AND NOT (coalesce(v.voucher_type, '') = ANY($4::text[]))"
    "  AND v.key IN (SELECT m.scope FROM books_stored($1, 'voucher_ledger_entries') m WHERE m.line_ledger = $2)"
    " ORDER BY v.id, o.id";

struct DayVoucher {
  std::string guid, number, type, narration;
  std::vector<std::pair<std::string, Paise>> lines;  // in line order, debit negative
  Paise mine = 0;                                    // the asked ledger's lines, netted
};

// Turns the flat rows of one day into vouchers with their lines. The query sorts by voucher and
// then by line, so a changed key starts a new voucher; without that order one voucher could be
// split in two.
std::vector<DayVoucher> dayVouchers(pg_conn* conn, const std::string& company, const Ledger& ledger,
                                    const std::string& dayYmd, const std::string& orders) {
  std::vector<DayVoucher> out;
  for (const TextRow& r : stored_rows::textRows(conn, kDayLinesSql, {company, ledger.name, dayYmd, orders})) {
    const std::string key = r[0].value_or("");
    if (out.empty() || out.back().guid != key) out.push_back({key, r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), {}, 0});
    const std::string name = r[4].value_or("");
    const Paise p = paiseOf(r[5]);
    out.back().lines.emplace_back(name, p);
    // A voucher may touch the asked ledger more than once, so its lines are netted. A credit of
    // 500 and a debit of 200 leave 300.
    if (name == ledger.name) out.back().mine += p;
  }
  return out;
}

// Whether a voucher of that day answers the kind: any entry; money in from the party; money out to it.
bool answers(const DayVoucher& v, Kind kind, const Ledgers& ledgers) {
  if (kind == Kind::Entry) return true;
  const bool in = kind == Kind::Receipt;
  // A receipt needs the party credited on balance and a payment needs it debited. A net of zero is
  // neither.
  if (in ? v.mine <= 0 : v.mine >= 0) return false;
  // One money line on the opposite side is enough. With the customer at +5000 and a bank at -5000
  // the voucher is a receipt, while a credit note with no cash or bank line is not.
  for (const auto& [name, p] : v.lines)
    if (name != "" && ledgers.isMoney(name) && (in ? p < 0 : p > 0)) return true;
  return false;
}

// The tags name the question in parts, and differ by kind only in the entity and the variable.
Json tagsOf(Kind kind) {
  return Json{{"entity", kind == Kind::Entry ? "ledger" : kind == Kind::Receipt ? "customer" : "supplier"},
              {"variable", kind == Kind::Entry ? "last_entry" : kind == Kind::Receipt ? "last_receipt" : "last_payment"},
              {"answer", "latest_day"},
              {"date_basis", "voucher_date"}};
}

Json entryOf(const DayVoucher& v, Kind kind, const Ledger& ledger, const Ledgers& ledgers, const std::string& company,
             const std::string& dayYmd, const LedgerQuestionSwitches& sw) {
  Json e{{"company_guid", company}, {"ledger_guid", ledger.guid}, {"date", dayYmd}, {"voucher_guid", v.guid},
         {"voucher_number", v.number}, {"voucher_type", v.type}, {"remark", v.narration}};
  if (kind == Kind::Entry) {
    // The books keep a debit negative; the answer shows the ledger's side.
    e["signed_amount"] = amount(-v.mine, sw);
    // At zero there is no side, so the key is left out instead of picking one.
    if (v.mine != 0) e["direction"] = v.mine < 0 ? "Dr" : "Cr";
  } else {
    // Receipts and payments give only the size, since the kind already tells the direction.
    e["party_amount"] = amount(v.mine < 0 ? -v.mine : v.mine, sw);
  }
  Json split = Json::array(), moneyLedgers = Json::array(), others = Json::array();
  Paise money = 0;
  std::set<std::string> seenMoney, seenOthers;
  for (const auto& [name, p] : v.lines) {
    // The split shows the other side of the voucher, so the asked ledger's own lines are passed
    // over. Their net is already in the amount above.
    if (name == ledger.name) continue;
    const bool isMoney = ledgers.isMoney(name);
    split.push_back({{"ledger_name", name}, {"amount", rupees(p < 0 ? -p : p)}, {"direction", p < 0 ? "Dr" : "Cr"},
                     {"is_money", isMoney}});
    if (isMoney) {
      // Signed amounts are added, so a voucher that debits a bank 1000 and credits cash 200 gives
      // -800, sent as 800. The sets keep a ledger with several lines from being listed twice,
      // while the arrays keep line order.
      money += p;
      if (seenMoney.insert(name).second) moneyLedgers.push_back(name);
    }
    if (ledgers.isParty(name) && seenOthers.insert(name).second) others.push_back(name);
  }
  e["split"] = std::move(split);
  // Both emptiness checks have to run before the arrays are moved into the reply, as a moved array
  // can no longer tell whether it had entries.
  e["shared_with_other_parties"] = !others.empty();
  if (!moneyLedgers.empty()) e["entry_money_amount"] = rupees(money < 0 ? -money : money);
  e["entry_money_ledgers"] = std::move(moneyLedgers);
  e["other_party_names"] = std::move(others);
  return e;
}

// Shared by the three latest-day routes and by buyingPayments. An unknown ledger is answered with
// a state instead of a 404, and entries is present as an empty array in each early reply.
Json latestDay(pg_conn* conn, const Json& request, Kind kind, const LedgerQuestionSwitches& sw) {
  const std::string company = field(request, "company_guid"), guid = field(request, "ledger_guid");
  const std::string asOn = calendarDayOf(request, "as_on");
  const Ledgers ledgers(conn, company);
  const Ledger* ledger = ledgers.find(guid);
  // With otherEcho set, only the echoed day moves back by one. The queries below still use the day
  // that was asked.
  Json reply{{"page_id", "ledger.latest_day"}, {"question_id", questionOf(kind)}, {"company_guid", company},
             {"ledger_guid", guid}, {"as_on", sw.otherEcho ? cloud_standin::addDays(asOn, -1) : asOn},
             {"entries", Json::array()}};
  if (!ledger) {
    reply["state"] = "unavailable";
    reply["reason"] = "This ledger is not in the synced books.";
    return reply;
  }
  reply["tags"] = tagsOf(kind);
  reply["field_info"] = {
      {"date", "The voucher date of the latest day, on or before the date asked."},
      {"days_before_as_on", "Whole days from that day to the date asked."},
      {"entries", kind == Kind::Entry ? "Every voucher of that day with a line of this ledger."
                                      : "Every voucher of that day that moved cash or bank money with this party."}};
  // Both kinds accept a customer or a supplier ledger, so a refund received from a supplier can be
  // asked for as a receipt.
  if (kind != Kind::Entry && !(kind == Kind::Receipt ? ledger->debtor || ledger->creditor : ledger->creditor || ledger->debtor)) {
    reply["state"] = "not_party";
    reply["reason"] = ledger->name + " is not a customer or supplier ledger.";
    return reply;
  }
  const std::string orders = textArray(ledgers.orderTypes);
  // An aggregate such as max returns one row even when nothing matched, with a null in it. That
  // null and a missing row both become an empty string, which the code below takes as no day.
  const auto latest = [&](const char* sql, std::vector<std::string> params) {
    const std::vector<TextRow> r = stored_rows::textRows(conn, sql, params);
    return r.empty() ? std::string() : r[0][0].value_or("");
  };
  // The day of the latest entry is looked up for each kind, so that no entry at all can be told
  // apart from entries without money. The money query runs only when there is such a day, and may
  // then find an earlier one.
  const std::string anyDay = latest(kLatestEntrySql, {company, ledger->name, asOn, orders});
  std::string found = anyDay;
  if (kind != Kind::Entry && !anyDay.empty())
    found = latest(kLatestMoneySql, {company, ledger->name, asOn, orders, textArray(ledgers.moneyNames()),
                                     kind == Kind::Receipt ? "in" : "out"});
  if (anyDay.empty() || found.empty()) {
    reply["state"] = anyDay.empty() ? "no_entry" : "no_money";
    reply["reason"] = anyDay.empty() ? "No entry of this ledger on or before this date in the synced books."
                      : kind == Kind::Receipt ? "No cash or bank receipt from this customer on or before this date."
                                              : "No cash or bank payment to this supplier on or before this date.";
    return reply;
  }
  Json entries = Json::array();
  Paise total = 0, bank = 0;
  for (const DayVoucher& v : dayVouchers(conn, company, *ledger, found, orders)) {
    // The query returns each voucher of the day that touches the ledger, so a sales bill on the
    // same day as a receipt has to be dropped here.
    if (!answers(v, kind, ledgers)) continue;
    entries.push_back(entryOf(v, kind, *ledger, ledgers, company, found, sw));
    // Two totals are kept: what moved on the party and what moved on the money ledgers. If a
    // customer is credited 100, a bank debited 98 and a discount debited 2, the first is 100 and
    // the second 98, so bank_differs is true.
    total += v.mine < 0 ? -v.mine : v.mine;
    for (const auto& [name, p] : v.lines)
      if (ledgers.isMoney(name)) bank += p < 0 ? -p : p;
  }
  reply["state"] = "available";
  reply["date"] = found;
  reply["days_before_as_on"] = cloud_standin::daysBetween(found, asOn);
  // The count has to be taken before entries is moved into the reply below. The switch changes
  // only this number, not the list itself.
  reply["entry_count"] = entries.size() + (sw.countOffByOne ? 1 : 0);
  if (kind != Kind::Entry) {
    reply["day_total"] = rupees(total);
    reply["bank_differs"] = bank != total;
    reply["day_bank_total"] = rupees(bank);
  }
  reply["entries"] = std::move(entries);
  return reply;
}

// Suppliers without a guid are skipped, because a choice is sent back by guid and could not be
// found again. Names are unique in Ledgers, so the plain sort gives a fixed order.
Json supplierChoices(pg_conn* conn, const Json& request) {
  const std::string company = field(request, "company_guid");
  const Ledgers ledgers(conn, company);
  Json rows = Json::array();
  std::vector<const Ledger*> creditors;
  for (const Ledger& l : ledgers.all)
    if (l.creditor && !l.guid.empty()) creditors.push_back(&l);
  std::sort(creditors.begin(), creditors.end(), [](const Ledger* a, const Ledger* b) { return a->name < b->name; });
  for (const Ledger* l : creditors) rows.push_back({{"company_guid", company}, {"ledger_guid", l->guid}, {"supplier", l->name}});
  return Json{{"company_guid", company}, {"rows", std::move(rows)}};
}

// ---- balances --------------------------------------------------------------------------------------------

// Each named ledger's lines on counting vouchers up to $2, summed ($3 the names).
const char* const kLineSumsSql =
    "SELECT l.line_ledger, sum(l.line_paise)::bigint::text FROM books_stored($1, 'voucher_ledger_entries') l JOIN"
    " books_stored($1, 'vouchers') v ON"
    " v.key = l.scope AND v.voucher_day IS NOT NULL"
    "  AND v.voucher_day <= $2"
    " WHERE l.line_ledger = ANY($3::text[])"
    " GROUP BY 1";

// Balance-sheet ledgers' closings at the end of a day (debit negative): the opening and every line to it.
std::map<std::string, Paise> closings(pg_conn* conn, const std::string& company, const std::vector<const Ledger*>& ledgers,
                                      const std::string& asOn) {
  std::map<std::string, Paise> out;
  std::vector<std::string> names;
  for (const Ledger* l : ledgers) {
    // Each ledger starts from its opening, so one without lines still has an entry and callers can
    // use at() on the result. An opening of -1000 and lines summing to 300 close at -700.
    out[l->name] = l->opening;
    names.push_back(l->name);
  }
  for (const TextRow& r : stored_rows::textRows(conn, kLineSumsSql, {company, asOn, textArray(names)}))
    out[r[0].value_or("")] += paiseOf(r[1]);
  return out;
}

// One ledger's closing at the end of a day, revenue ledgers from the start of that day's financial year.
Paise closingOf(pg_conn* conn, const std::string& company, const Ledger& l, const std::string& asOn);

// A ledger's debits and credits (both positive) over a period of counting vouchers.
const char* const kPeriodSidesSql =
    "SELECT coalesce(sum(-l.line_paise) FILTER (WHERE l.line_paise < 0), 0)::bigint::text,"
    " coalesce(sum(l.line_paise) FILTER (WHERE l.line_paise > 0), 0)::bigint::text"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_counting_vouchers($1) v ON v.key = l.scope"
    "  AND v.voucher_day >= $3 AND v.voucher_day <= $4"
    " WHERE l.line_ledger = $2";

// A balance-sheet ledger runs on from its opening, while a revenue ledger is counted from the
// start of the financial year. Since the period query returns both sides as positive numbers, the
// credit is added and the debit taken off to get back to the signed form.
Paise closingOf(pg_conn* conn, const std::string& company, const Ledger& l, const std::string& asOn) {
  if (!l.revenue) return closings(conn, company, {&l}, asOn)[l.name];
  const std::string from = stored_rows::financialYearStart(asOn);
  const std::vector<TextRow> r = stored_rows::textRows(conn, kPeriodSidesSql, {company, l.name, from, asOn});
  return stored_rows::ledgerOpeningPaise(conn, company, l.name, from) + paiseOf(r.at(0)[1]) - paiseOf(r.at(0)[0]);
}

// The first match wins, so a ledger that is both a customer and something else is named as
// customer. The texts are also what decides later whether a snapshot is offered.
std::string identityKind(const Ledger& l) {
  return l.debtor ? "customer" : l.creditor ? "supplier" : l.money ? "cash_bank" : "ledger";
}

// A balance as these answers send it: the signed figure, its size and side.
void putBalance(Json& reply, Paise p, const LedgerQuestionSwitches& sw) {
  // The signed figure keeps the sign of the books: -2500 paise goes out with a minus, a display
  // amount of 2500 and the direction Dr. A zero balance has no direction.
  reply["amount"] = amount(p, sw);
  reply["display_amount"] = amount(p < 0 ? -p : p, sw);
  if (p != 0) reply["direction"] = p < 0 ? "Dr" : "Cr";
}

// Serves two routes. With period set it reads two dates and a measure; without it, it reads one
// day and gives the closing, using the financial year's start as the first day for details.
Json ledgerFigure(pg_conn* conn, const Json& request, bool period, const LedgerQuestionSwitches& sw) {
  const std::string company = field(request, "company_guid"), guid = field(request, "ledger_guid");
  const std::string to = calendarDayOf(request, period ? "to_date" : "as_on");
  const std::string from = period ? calendarDayOf(request, "from_date") : stored_rows::financialYearStart(to);
  // Comparing as text is enough because the days are of equal length, with the year first. This
  // and the measure are checked before the ledgers are loaded, so a bad request costs no read of
  // the books.
  if (from > to) throw IngestRefusalError(400, "invalid_request", "The period ends before it starts.");
  const std::string measure = period ? field(request, "measure") : std::string();
  static const std::set<std::string> measures = {"opening", "debit", "credit", "net"};
  if (period && !measures.count(measure))
    throw IngestRefusalError(400, "invalid_request", "measure must be opening, debit, credit or net");
  const Ledgers ledgers(conn, company);
  const Ledger& l = ledgers.named(guid);
  Json selections = period ? Json{{"company_guid", company}, {"ledger_guid", guid}, {"from_date", from}, {"to_date", to},
                                  {"measure", measure}}
                           : Json{{"company_guid", company}, {"ledger_guid", guid}, {"as_on", to}};
  // Changes the echo only; the figure is still worked out for the day in to.
  if (sw.otherEcho) selections[period ? "to_date" : "as_on"] = cloud_standin::addDays(to, -1);
  Json reply{{"question_id", period ? "ledger.period_" + measure : std::string("ledger.closing_as_on")},
             {"selections", std::move(selections)},
             {"state", "available"}};
  const std::string kind = identityKind(l);
  reply["identity"] = {{"company_guid", company}, {"ledger_guid", guid}, {"ledger_name", l.name}, {"kind", kind}};
  if (!period || measure == "opening") {
    // The opening of a period is the balance before its first day, so no line of the period enters
    // it. The other case is the closing of the asked day.
    const Paise balance = period ? stored_rows::ledgerOpeningPaise(conn, company, l.name, from) : closingOf(conn, company, l, to);
    putBalance(reply, balance, sw);
    reply["balance_label"] = period ? "Opening balance" : "Closing balance";
    reply["basis_line"] = period ? "The ledger's balance at the start of the first day of the period."
                          : l.revenue ? "Lines of counting vouchers from the start of the financial year to this date."
                                      : "The opening balance and every counting voucher line to this date.";
    reply["basis"] = "synced_entries";
    if (l.revenue) reply["accumulation_from"] = stored_rows::financialYearStart(to);
  } else {
    const std::vector<TextRow> r = stored_rows::textRows(conn, kPeriodSidesSql, {company, l.name, from, to});
    const Paise debit = paiseOf(r.at(0)[0]), credit = paiseOf(r.at(0)[1]);
    if (measure == "net") {
      // Credit less debit keeps the sign rule: a debit of 700 and a credit of 500 give -200, sent
      // with direction Dr.
      putBalance(reply, credit - debit, sw);
      reply["balance_label"] = "Net transactions";
    } else {
      // A single side is positive by itself, so both amounts are the same figure and the direction
      // follows from the measure, not from a sign.
      const Paise p = measure == "debit" ? debit : credit;
      reply["amount"] = amount(p, sw);
      reply["display_amount"] = amount(p, sw);
      if (p != 0) reply["direction"] = measure == "debit" ? "Dr" : "Cr";
      reply["balance_label"] = measure == "debit" ? "Total debit" : "Total credit";
    }
    reply["basis_line"] = "Lines of counting vouchers dated in the period.";
    reply["basis"] = "synced_entries";
    reply["accumulation_from"] = from;
  }
  // Only customers and cash or bank ledgers have a snapshot and full ledger to open. Other kinds
  // get available false and no kind.
  const bool door = kind == "customer" || kind == "cash_bank";
  reply["snapshot"] = {{"available", door}, {"kind", door ? kind : std::string()}};
  reply["full_ledger"] = {{"available", door}, {"kind", door ? kind : std::string()}};
  reply["detail_from"] = from;
  reply["information"] = {{"amount", "The figure as the synced books give it, to the paisa."},
                          {"direction", "Dr: the ledger's debit side; Cr: its credit side."}};
  return reply;
}

// ---- party balances --------------------------------------------------------------------------------------

struct PartyAsk {
  // The side stays unset when creditors with debit balances are asked for, so code that reads it
  // has to look at debitCreditors as well.
  std::string company, asOn, question, side;
  bool debitCreditors = false;
  Json selections;
};

// Checks the question for both party routes, so they refuse the same requests. The selections are
// what the reply echoes; asOn keeps the real day even when the echo is shifted.
PartyAsk partyAsk(const Json& request, const LedgerQuestionSwitches& sw) {
  PartyAsk a;
  a.company = field(request, "company_guid");
  a.asOn = calendarDayOf(request, "as_on");
  a.question = field(request, "question_id");
  a.debitCreditors = a.question == "creditor.debit_balances";
  if (!a.debitCreditors && a.question != "party.biggest_balance")
    throw IngestRefusalError(400, "invalid_request", "question_id must be party.biggest_balance or creditor.debit_balances");
  a.selections = {{"company_guid", a.company}, {"as_on", sw.otherEcho ? cloud_standin::addDays(a.asOn, -1) : a.asOn},
                  {"question_id", a.question}};
  if (!a.debitCreditors) {
    a.side = field(request, "side");
    if (a.side != "payable" && a.side != "receivable")
      throw IngestRefusalError(400, "invalid_request", "side must be payable or receivable");
    a.selections["side"] = a.side;
  }
  return a;
}

// The parties of the asked side with a balance that side's way, largest first (by name among equals).
struct PartyRow {
  // Points into the Ledgers object the row was made from, which therefore has to outlive the rows.
  const Ledger* ledger;
  Paise balance;  // debit negative
  Paise size() const { return balance < 0 ? -balance : balance; }
};

// Three cases come out of two choices. Payable takes creditors in credit, receivable takes debtors
// in debit, and creditor.debit_balances takes creditors in debit.
std::vector<PartyRow> partiesOf(pg_conn* conn, const Ledgers& ledgers, const PartyAsk& a) {
  const bool creditors = a.debitCreditors || a.side == "payable";
  std::vector<const Ledger*> group;
  for (const Ledger& l : ledgers.all)
    if (creditors ? l.creditor : l.debtor) group.push_back(&l);
  const std::map<std::string, Paise> at = closings(conn, a.company, group, a.asOn);
  // Payables are credit balances; receivables and creditors in our favour are debit balances.
  const bool wantDebit = !(a.side == "payable" && !a.debitCreditors);
  std::vector<PartyRow> rows;
  for (const Ledger* l : group) {
    const Paise b = at.at(l->name);
    // A zero balance is on neither side and is dropped. For payable, wantDebit is false, so +900
    // is kept and -900 is not.
    if (b != 0 && (b < 0) == wantDebit) rows.push_back({l, b});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const PartyRow& x, const PartyRow& y) {
    return x.size() != y.size() ? x.size() > y.size() : x.ledger->name < y.ledger->name;
  });
  return rows;
}

Json partyRowOf(const PartyRow& r, const std::string& company, const LedgerQuestionSwitches& sw) {
  return Json{{"company_guid", company}, {"ledger_guid", r.ledger->guid}, {"ledger_name", r.ledger->name},
              {"display_amount", amount(r.size(), sw)}, {"amount", amount(r.balance, sw)},
              {"direction", r.balance < 0 ? "Dr" : "Cr"}};
}

// The rows arrive largest first, so the first one sets the leading amount. Rows of 500, 500 and
// 300 give a count of 3, a tie_count of 2 and a total of 1300.
Json partyBalances(pg_conn* conn, const Json& request, const LedgerQuestionSwitches& sw) {
  const PartyAsk a = partyAsk(request, sw);
  const Ledgers ledgers(conn, a.company);
  const std::vector<PartyRow> rows = partiesOf(conn, ledgers, a);
  Json out = Json::array(), leaders = Json::array();
  Paise total = 0;
  for (const PartyRow& r : rows) {
    out.push_back(partyRowOf(r, a.company, sw));
    total += r.size();
    // Compared in whole paise, so equal means equal. The front row exists here because the loop
    // runs only when there are rows.
    if (r.size() == rows.front().size()) leaders.push_back(partyRowOf(r, a.company, sw));
  }
  // Values in a braced list are evaluated from left to right, so tie_count reads the size before
  // leaders is moved. Swapping those two would break the count.
  Json reply{{"selections", a.selections}, {"state", rows.empty() ? "no_data" : "available"}, {"rows", std::move(out)},
             {"count", rows.size()}, {"tie_count", leaders.size()}, {"leaders", std::move(leaders)}};
  reply["total_amount"] = amount(total, sw);
  reply["leader_amount"] = amount(rows.empty() ? 0 : rows.front().size(), sw);
  const std::string group = a.debitCreditors || a.side == "payable" ? "Sundry Creditors" : "Sundry Debtors";
  reply["root_group"] = group;
  reply["basis_line"] = a.debitCreditors ? "Ledgers under Sundry Creditors with a debit closing on this date."
                        : a.side == "payable" ? "Ledgers under Sundry Creditors with a credit closing on this date."
                                              : "Ledgers under Sundry Debtors with a debit closing on this date.";
  reply["saved_verification"] = {{"state", "calculated"}, {"as_on", a.asOn}, {"reason", "Calculated from synced entries."}};
  reply["field_info"] = {{"leader_amount", "The largest balance of the side on this date."},
                         {"count", {{"info", "How many parties hold a balance of this side."}}}};
  if (sw.okFalse) reply["ok"] = false;
  return reply;
}

// The story's balances stay as the books sign them (credit above zero), but its movements are read against
// the page's legend, "+ increases receivable": on the receivable side a debit is shown as the plus it is.
void movementsTowardReceivable(Json& storyViews) {
  // The nested rows are walked with a list of pointers instead of recursion. This works because
  // only values are replaced and no row is added or removed, so the pointers to arrays still
  // waiting stay good.
  std::vector<Json*> pending;
  for (const char* view : {"ledger", "voucher"})
    if (storyViews.contains(view) && storyViews[view].is_object() && storyViews[view].contains("rows"))
      pending.push_back(&storyViews[view]["rows"]);
  while (!pending.empty()) {
    Json* rows = pending.back();
    pending.pop_back();
    if (!rows->is_array()) continue;
    for (Json& row : *rows) {
      if (!row.is_object()) continue;
      if (row.contains("amount") && row["amount"].is_number()) {
        const double a = row["amount"].get<double>();
        // Zero is written as plain 0.0, because negating it would give minus zero, which JSON
        // output shows as -0.0.
        row["amount"] = a == 0 ? 0.0 : -a;
      }
      if (row.contains("children")) pending.push_back(&row["children"]);
    }
  }
}

// Shows the entries behind one party's balance. The closing is worked out twice, from line sums
// and from the story, and reconciled tells whether both agree to the paisa.
Json partyEvidence(pg_conn* conn, const Json& request, const LedgerQuestionSwitches& sw) {
  const PartyAsk a = partyAsk(request, sw);
  const std::string guid = field(request, "ledger_guid");
  const Ledgers ledgers(conn, a.company);
  Json selections = a.selections;
  selections["ledger_guid"] = guid;
  const Ledger* l = ledgers.find(guid);
  // Tests only the group of the ledger, not the side of its balance, so a supplier with a zero or
  // opposite balance can still be opened.
  const bool fits = l && (a.debitCreditors || a.side == "payable" ? l->creditor : l->debtor);
  if (!fits) return Json{{"selections", std::move(selections)}, {"state", "unavailable"},
                         {"reason", "This party is not on the side asked."}};
  const Paise closing = closings(conn, a.company, {l}, a.asOn).at(l->name);
  const std::string from = stored_rows::financialYearStart(a.asOn);
  Json story = cloud_standin::ledgerStory(conn, a.company, l->name, from, a.asOn);
  // The story gives rupees as a double, so it is rounded and not cut off: 0.29 times 100 comes out
  // just under 29, and cutting it would give 28.
  const Paise storyClosing = std::llround(story["closing"].get<double>() * 100.0);
  // Applies to the receivable side only. The raw opening and closing below are left with the sign
  // of the books.
  if (!(a.debitCreditors || a.side == "payable")) movementsTowardReceivable(story["story_views"]);
  Json ledger{{"reconciled", storyClosing == closing}, {"story_views", story["story_views"]},
              {"opening_raw", story["opening"]}, {"closing_raw", story["closing"]}};
  Json reply{{"selections", std::move(selections)}, {"state", "available"},
             {"parent_row", partyRowOf({l, closing}, a.company, sw)}, {"detail_from", from}, {"ledger", std::move(ledger)}};
  if (sw.okFalse) reply["ok"] = false;
  return reply;
}

// ---- a customer's buying and payments ----------------------------------------------------------------------

// The customer's latest sales voucher on or before $3 ($4: the sales voucher types).
const char* const kLastSaleSql =
    "SELECT v.key, v.voucher_day, coalesce(v.row->>'voucher_number', '') FROM books_stored($1,"
    " 'voucher_ledger_entries') l JOIN books_stored($1,"
    " 'vouchers') v ON v.key = l.scope AND v.voucher_day IS NOT NULL"
    "  AND v.voucher_day <= $3 AND coalesce(v.voucher_type, '') = ANY($4::text[])"
    " WHERE l.line_ledger = $2"
    " ORDER BY v.voucher_day DESC, v.id DESC LIMIT 1";
const char* const kLatestBookDaySql =
    "SELECT max(voucher_day) FROM books_counting_vouchers($1)";

// Fixes both the number of bills in a page and the limit reported, so the two cannot drift apart.
constexpr int kBillPage = 10;

Json buyingPayments(pg_conn* conn, const Json& request, const LedgerQuestionSwitches& sw) {
  const std::string company = field(request, "company_guid"), guid = field(request, "ledger_guid");
  const std::vector<TextRow> latestRow = stored_rows::textRows(conn, kLatestBookDaySql, {company});
  const std::string latestBook = latestRow.empty() ? std::string() : latestRow[0][0].value_or("");
  // Without a day in the request the latest day in the books is used, so the answer does not
  // depend on the clock. Empty books fall back to a fixed day.
  const std::string asOn = json::present(request, "as_on_date") ? calendarDayOf(request, "as_on_date")
                           : latestBook.empty() ? std::string("20000101") : latestBook;
  const Json& offsetValue = json::member(request, "offset");
  // An offset that is missing or not an integer is read as 0, while a negative one is refused.
  const std::int64_t offset = offsetValue.is_number_integer() ? offsetValue.get<std::int64_t>() : 0;
  if (offset < 0) throw IngestRefusalError(400, "invalid_request", "offset must be 0 or more");
  const Ledgers ledgers(conn, company);
  const Ledger& l = ledgers.named(guid);
  const std::string echoDay = sw.otherEcho ? cloud_standin::addDays(asOn, -1) : asOn;
  Json reply{{"question_id", "customer.buying_payment_activity"}, {"company_guid", company}, {"ledger_guid", guid},
             {"as_on_date", echoDay},
             {"tags", {{"entity", "customer"}, {"variable", "buying_and_payments"}, {"answer", "activity"},
                       {"date_basis", "voucher_date"}}}};
  // An unknown guid has already ended in a 404, so this handles a ledger that exists but is not a
  // customer.
  if (!l.debtor) {
    reply["state"] = "unavailable";
    reply["reason"] = l.name + " is not a customer ledger.";
    return reply;
  }
  reply["state"] = "available";
  if (!latestBook.empty()) reply["latest_book_date"] = latestBook;

  std::vector<std::string> salesTypes;
  {
    // The model lives in its own block and is released once the sales types are collected, before
    // the other reads begin. The base must be exactly Sales, which keeps out a type based on sales
    // orders.
    const books_model::Books model(conn, company);
    for (const auto& [type, base] : model.baseTypes())
      if (base == "Sales") salesTypes.push_back(type);
  }
  Json sale{{"company_guid", company}, {"customer_ledger_guid", guid}, {"as_on", echoDay}};
  // Of several sales on the latest day, the one with the highest id is returned.
  const std::vector<TextRow> saleRow = stored_rows::textRows(conn, kLastSaleSql, {company, l.name, asOn, textArray(salesTypes)});
  if (saleRow.empty()) {
    sale["state"] = "no_sale";
    sale["reason"] = "No sales bill to this customer on or before this date in the synced books.";
  } else {
    sale["state"] = "available";
    sale["bill"] = {{"voucher_guid", saleRow[0][0].value_or("")}, {"ymd", saleRow[0][1].value_or("")},
                    {"voucher_number", saleRow[0][2].value_or("")}};
  }
  reply["last_sale"] = std::move(sale);

  Json receiptAsk{{"company_guid", company}, {"ledger_guid", guid}, {"as_on", asOn}};
  // Asks latestDay with the real day and default switches, not with sw, so that the switches of
  // this reply do not reach the inner one. The echoed day is set separately below.
  const Json day = latestDay(conn, receiptAsk, Kind::Receipt, LedgerQuestionSwitches{});
  Json receipt{{"company_guid", company}, {"ledger_guid", guid}, {"as_on", echoDay}, {"state", day["state"]}};
  // This reply has one state for both ways of finding no money, so no_entry is turned into
  // no_money here and carries no reason. Other states keep their name and bring their reason
  // along.
  if (day["state"] == "available") receipt["date"] = day["date"];
  else if (day["state"] == "no_entry") receipt["state"] = "no_money";
  else receipt["reason"] = day.value("reason", "");
  reply["last_receipt"] = std::move(receipt);

  const Paise closing = closings(conn, company, {&l}, asOn).at(l.name);
  const std::string from = stored_rows::financialYearStart(asOn);
  Json closingJson{{"state", "available"},
                   {"selections", {{"company_guid", company}, {"ledger_guid", guid}, {"from_date", from}, {"to_date", echoDay}}},
                   {"display_amount", rupees(closing < 0 ? -closing : closing)}};
  if (closing != 0) closingJson["direction"] = closing < 0 ? "Dr" : "Cr";
  reply["closing"] = std::move(closingJson);

  // The open bills below are pointers into this book, so it has to stay alive until the rows are
  // written.
  const cloud_standin::BillBook book = cloud_standin::BillBook::read(conn, company, asOn, l.name);
  std::vector<const cloud_standin::BookBill*> open;
  const std::vector<const cloud_standin::BookBill*> all = book.billsOf(l.name);
  // Keeps only what the customer still owes. Bills on the credit side and settled bills are left
  // out, though they still count in all, which decides the mode further down.
  for (const cloud_standin::BookBill* b : all)
    if (b->debit && b->remaining() > 0) open.push_back(b);
  Json rows = Json::array();
  // With 23 open bills, offset 10 gives the bills at 10 to 19 and next_offset 20, and offset 20
  // gives the last three and no next_offset. An offset past the end gives no rows but the same
  // total.
  for (std::int64_t i = offset; i < std::int64_t(open.size()) && i < offset + kBillPage; ++i) {
    const cloud_standin::BookBill& b = *open[size_t(i)];
    Json row{{"company_guid", company}, {"ledger_guid", guid}, {"invoice_key", b.name}, {"reference", b.name},
             {"remaining_principal", rupees(b.remaining())}, {"date_ymd", b.date}};
    // A bill that has no voucher of its own still shows its name, date and amount, and the voucher
    // keys are left out.
    if (!b.voucherGuid.empty()) {
      row["voucher_guid"] = b.voucherGuid;
      row["voucher_number"] = b.voucherNumber;
      row["invoice_date_ymd"] = b.date;
    }
    rows.push_back(std::move(row));
  }
  const bool more = offset + kBillPage < std::int64_t(open.size());
  // The otherPageOffset switch alters only the offset reported, not the rows chosen above or
  // next_offset.
  Json paging{{"offset", sw.otherPageOffset ? offset + 1 : offset}, {"limit", kBillPage}, {"has_more", more},
              {"total", open.size()}};
  if (more) paging["next_offset"] = offset + kBillPage;
  // The mode is ledger only when the customer has no bills whatever and yet a closing. A customer
  // whose bills are all settled gets the state empty with the mode bill.
  Json bills{{"state", open.empty() ? "empty" : "available"},
             {"mode", all.empty() && closing != 0 ? "ledger" : "bill"},
             {"selections", {{"company_guid", company}, {"ledger_guid", guid}, {"from_date", from}, {"to_date", echoDay}}},
             {"rows", std::move(rows)}, {"paging", std::move(paging)}};
  if (all.empty() && closing != 0) bills["reason"] = "This customer keeps no bill-wise details. The ledger closing remains shown above.";
  reply["bills"] = std::move(bills);
  return reply;
}

}  // namespace ledger_questions

namespace cloud_standin {

void registerLedgerQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<LedgerQuestionSwitches> switches) {
  namespace lq = ledger_questions;
  using Call = std::function<Json(pg_conn*, const Json&, const LedgerQuestionSwitches&)>;
  // The outer lambda is used only while routes are being added, so it may hold references. The
  // inner one stays with the route and therefore copies both the shared pointer and the call.
  const auto add = [&](const char* name, Call call) {
    // The switches are read anew on each request, so a change to the shared object shows in the
    // next reply. The pointer must not be null.
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true},
                        [switches, call](pg_conn* c, const Json& q) { return call(c, q, *switches); });
  };
  add("getFinalLedgerLastEntry", [](pg_conn* c, const Json& q, const LedgerQuestionSwitches& s) {
    return lq::latestDay(c, q, lq::Kind::Entry, s);
  });
  add("getFinalCustomerLastReceipt", [](pg_conn* c, const Json& q, const LedgerQuestionSwitches& s) {
    return lq::latestDay(c, q, lq::Kind::Receipt, s);
  });
  add("getFinalSupplierLastPayment", [](pg_conn* c, const Json& q, const LedgerQuestionSwitches& s) {
    return lq::latestDay(c, q, lq::Kind::Payment, s);
  });
  add("getFinalSupplierChoices", [](pg_conn* c, const Json& q, const LedgerQuestionSwitches&) { return lq::supplierChoices(c, q); });
  // The closing and period routes share one function, and the flag given here picks which dates it
  // reads.
  add("getFinalLedgerClosingQuestion",
      [](pg_conn* c, const Json& q, const LedgerQuestionSwitches& s) { return lq::ledgerFigure(c, q, false, s); });
  add("getFinalLedgerPeriodQuestion",
      [](pg_conn* c, const Json& q, const LedgerQuestionSwitches& s) { return lq::ledgerFigure(c, q, true, s); });
  add("getFinalPartyBalanceQuestion", &lq::partyBalances);
  add("getFinalPartyBalanceEvidence", &lq::partyEvidence);
  add("getFinalCustomerBuyingPaymentActivity", &lq::buyingPayments);
}

void wireLedgerQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerLedgerQuestionRoutes(s, r.ingest, r.ledgerQuestions);
}

}  // namespace cloud_standin
