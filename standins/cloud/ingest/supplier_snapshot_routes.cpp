/*
 * Answers two pages about one supplier from the synced books: a snapshot in sections with a
 * balance chart, and the full ledger of a period. Both check the request, then load the supplier
 * once with every voucher that touches him up to the last day, and work everything out from that
 * in memory. Vouchers before the period are loaded too, because a balance is the opening balance
 * plus all movements since. Amounts are whole paise with credits to the supplier positive, and
 * become text only in the reply.
 */
#include "standins/cloud/ingest/supplier_snapshot_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "core/reply_check.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <algorithm>
#include <map>
#include <mutex>

namespace supplier_snapshot_rows {

using cloud_standin::IngestRefusalError;
using Paise = std::int64_t;

// Every line of the counting vouchers to the last day that carry a line of the ledger, in day order. The
// vouchers are found from his own lines and read by key: read the other way, every voucher of the books up to
// the last day was read, so a year cost three times a quarter however few of them were his.
const char* const kLinesSql =
    "WITH mine AS MATERIALIZED (SELECT DISTINCT m.scope FROM books_stored($1, 'voucher_ledger_entries') m WHERE"
    " m.line_ledger = $2),"
    " types AS MATERIALIZED (SELECT t.name, t.base_type FROM books_voucher_types($1) t),"
    " v AS MATERIALIZED (SELECT x.id, x.key, x.row, coalesce(t.base_type, x.row->>'voucher_type', '') AS base_type"
    "  FROM mine CROSS JOIN LATERAL (SELECT y.id, y.key, y.row FROM books_stored($1, 'vouchers') y WHERE y.key ="
    " mine.scope OFFSET 0) x"  // OFFSET 0: by key, whatever the days' estimate
    "  LEFT JOIN types t ON t.name = x.row->>'voucher_type'"
    "  WHERE x.row->>'date' >= '00000000' AND x.row->>'date' <= $3 AND books_counts(x.row))"
    " SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', ''),"
    " v.base_type, books_voucher_class(v.base_type), l.line_ledger, coalesce(l.line_paise, 0)::bigint::text"
    " FROM v JOIN books_stored($1, 'voucher_ledger_entries') l ON l.scope = v.key AND l.line_ledger IS NOT NULL"
    " ORDER BY v.row->>'date', v.id, l.id";

// One ledger line of a voucher; a debit is negative.
struct Line {
  std::string ledger;
  Paise paise = 0;  // a credit up
};
// A voucher that touches the supplier, with the other ledgers' lines as well as his, since the
// purchase and cash tests look at the other side of the entry.
struct Voucher {
  // `type` is the name the voucher carries, `base` the base type found for that name (or the name
  // itself when none is found), and `cls` the class worked out from `base`. Tests go by `base` and
  // `cls`, so a renamed type still counts as its base.
  std::string key, day, number, type, base, cls;
  std::vector<Line> lines;
  Paise mine = 0;  // the supplier's own lines
};

using stored_rows::moneyText;

using request_fields::calendarDayOf;

// A request that passed the checks: company and guid are not empty and `from` is not after `to`.
struct Request {
  std::string company, guid, from, to;
  // Limits only the snapshot's recent activity, not its purchases or payments.
  int activityLimit = 3;
  Json selections;
};
Request requestOf(const Json& q) {
  Request r;
  r.company = json::toStd(json::textOf(q, "company_guid"));
  r.guid = json::toStd(json::textOf(q, "ledger_guid"));
  if (r.company.empty() || r.guid.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid and ledger_guid are required");
  r.from = calendarDayOf(q, "from_date");
  r.to = calendarDayOf(q, "to_date");
  // The days are compared as text; a period of a single day is allowed.
  if (r.from > r.to) throw IngestRefusalError(400, "invalid_request", "from_date is after to_date");
  // When absent, the default of 3 stands. The range is tested before the value is narrowed to int.
  if (const Json* v = json::present(q, "activity_limit")) {
    const std::optional<qint64> n = json::asInteger(*v);
    if (!n || *n < 1 || *n > 1000) throw IngestRefusalError(400, "invalid_request", "activity_limit must be a whole number from 1 to 1000");
    r.activityLimit = int(*n);
  }
  // Echoed in the reply as the selections; `activity_limit` is not among them.
  r.selections = {{"company_guid", r.company}, {"ledger_guid", r.guid}, {"from_date", r.from}, {"to_date", r.to}};
  return r;
}

// Everything both pages need, read in the constructor. Check `found` first: when it is false, the
// name and the vouchers are empty.
struct Supplier {
  books_model::Books model;
  std::string name;
  Json row = Json::object();
  bool found = false;
  // Holds all named ledgers, not just the supplier, so that purchase, cash and bank lines can be
  // placed in their groups.
  std::map<std::string, std::string> parents;  // ledger name -> parent group
  std::vector<Voucher> vouchers;

  Supplier(pg_conn* conn, const Request& q) : model(conn, q.company) {
    books_model::refuseGroupLoop(conn, q.company);
    // Several stored rows may share a ledger name; the one with the highest id wins. A missing
    // guid is read as empty and so cannot match, since an empty guid in the request was refused
    // earlier.
    for (const Json& r : stored_rows::jsonRows(conn, "SELECT to_jsonb(x) FROM (SELECT DISTINCT ON (name) name,"
                                                     " coalesce(ledger_guid, '') AS guid, parent, row FROM books_ledgers($1)"
                                                     " WHERE name IS NOT NULL ORDER BY name, id DESC) x",
                                               {q.company})) {
      const std::string name = stored_rows::text(r, "name");
      parents[name] = stored_rows::text(r, "parent");
      // There is no early exit on a match, because the rest of the loop still has to fill
      // `parents`.
      if (stored_rows::text(r, "guid") == q.guid) {
        this->name = name;
        row = r.contains("row") ? r["row"] : Json::object();
        found = true;
      }
    }
    // Voucher lines name ledgers and do not carry the guid, so without a name there is nothing to
    // look up.
    if (!found) return;
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kLinesSql, {q.company, name, q.to})) {
      const std::string key = r[0].value_or("");
      // The query sorts by day, voucher and line, so a voucher's lines come together and comparing
      // with the last key is enough: keys A, A, B give two vouchers. Another sort order could
      // split one voucher into several.
      if (vouchers.empty() || vouchers.back().key != key)
        vouchers.push_back({key, r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""), r[5].value_or(""), {}, 0});
      Line line{r[6].value_or(""), std::strtoll(r[7].value_or("0").c_str(), nullptr, 10)};
      // A net figure when he has several lines: 1000 and -200 give 800. It must be added before
      // the line is moved away below.
      if (line.ledger == name) vouchers.back().mine += line.paise;
      vouchers.back().lines.push_back(std::move(line));
    }
  }
  // True when the ledger sits directly in the group or in any group below it. A ledger that is not
  // in `parents` is under nothing.
  bool under(const std::string& ledger, const char* group) const {
    const auto it = parents.find(ledger);
    return it != parents.end() && (it->second == group || model.under(it->second, group));
  }
  // Tells whether a ledger is cash or bank. Within this struct the name hides the `moneyText` that
  // writes amounts.
  bool moneyText(const std::string& ledger) const {
    return under(ledger, "Cash-in-Hand") || under(ledger, "Bank Accounts") || under(ledger, "Bank OD A/c");
  }
  // Net debit to the Purchase ledgers of his purchase vouchers and debit notes.
  Paise purchaseOf(const Voucher& v) const {
    if (v.cls != "purchase" && v.cls != "debit_note") return 0;
    // Debits are negative, hence the subtraction: a purchase line of -10000 adds 10000, and a
    // debit note's line of 2000 takes 2000 off.
    Paise sum = 0;
    for (const Line& l : v.lines)
      if (under(l.ledger, "Purchase Accounts")) sum -= l.paise;
    return sum;
  }
  // Both end days belong to the period.
  bool counts(const Voucher& v, const Request& q) const { return v.day >= q.from && v.day <= q.to; }
  // Paid to him through cash or bank: a payment debiting him with a cash or bank line.
  Paise paidBy(const Voucher& v) const {
    if (v.base != "Payment" || v.mine >= 0) return 0;
    bool cash = false;
    for (const Line& l : v.lines) cash = cash || moneyText(l.ledger);
    // The result is his whole debit, not the cash line: a payment debiting him 1000 against 900
    // from the bank and 100 of discount gives 1000.
    return cash ? -v.mine : 0;
  }
  // The balance at the end of `day`: an opening of 5000, a bill of 2000 and a payment of 3000 give
  // 4000. Vouchers are loaded only to the request's last day, so do not ask for a later one.
  Paise closing(const std::string& day) const {
    Paise p = stored_rows::paise(row, "opening_balance");
    for (const Voucher& v : vouchers)
      if (v.day <= day) p += v.mine;
    return p;
  }
};

// Shows the voucher from the supplier's side only: a net of -2500 paise becomes a debit of 2500, a
// credit of 0 and a signed amount of -2500.
Json entryOf(const Voucher& v, const Request& q) {
  return Json{{"date", v.day}, {"company_guid", q.company}, {"ledger_guid", q.guid}, {"voucher_guid", v.key},
              {"voucher_number", v.number}, {"voucher_type", v.type},
              {"voucher_details", {{"company_guid", q.company}, {"voucher_guid", v.key}, {"date", v.day},
                                   {"voucher_number", v.number}, {"voucher_type", v.type}}},
              {"ledger_entries", Json::array({Json{{"company_guid", q.company}, {"ledger_guid", q.guid}, {"voucher_guid", v.key}}})},
              {"debit", moneyText(v.mine < 0 ? -v.mine : 0)}, {"credit", moneyText(v.mine > 0 ? v.mine : 0)},
              {"signed_amount", moneyText(v.mine)}};
}
// The fields that the sections share; callers add their own figures to the returned object.
Json sectionOf(const Request& q, const char* state) {
  return Json{{"state", state}, {"company_guid", q.company}, {"ledger_guid", q.guid}, {"period_from", q.from}, {"period_to", q.to}};
}
// The amount is shown without its sign, so `direction` is what tells a debt from an advance.
Json balance(Paise p) {
  return Json{{"display_amount", moneyText(p < 0 ? -p : p)}, {"direction", p > 0 ? "we owe" : p < 0 ? "owed to us" : "settled"},
              {"state", "available"}};
}

Json snapshot(pg_conn* conn, const Json& request, const cloud_standin::SupplierSnapshotSwitches& sw) {
  const Request q = requestOf(request);
  Json reply{{"page_id", "supplier.snapshot"}, {"selections", q.selections}, {"tags", {{"entity", {"supplier"}}}}};
  const Supplier s(conn, q);
  // An unknown supplier gets an ordinary reply marked unavailable, not a refusal.
  if (!s.found) {
    reply["sections"] = {{"identity", {{"state", "unavailable"}, {"reason", "This supplier is not in the synced books."}}}};
    reply["ledger_summary"] = Json::object();
    reply["balance_chart"] = {{"state", "unavailable"}, {"reason", "This supplier is not in the synced books."}};
    return reply;
  }
  Json identity = sectionOf(q, "available");
  identity["supplier"] = s.name;
  identity["gstin"] = stored_rows::text(s.row, "gstin");
  identity["group"] = s.parents.count(s.name) ? s.parents.at(s.name) : std::string();

  Json purchases = Json::array(), payments = Json::array();
  Paise bought = 0, paid = 0, debits = 0, credits = 0;
  std::vector<std::pair<std::string, Paise>> dayNets;
  for (const Voucher& v : s.vouchers) {
    // Earlier vouchers were loaded for the balances and must not enter the period's totals.
    if (!s.counts(v, q)) continue;
    // A purchase voucher is listed even when its value is 0, for example when none of its lines is
    // under Purchase Accounts. A debit note is listed only when it has a value, and lowers
    // `bought`.
    if (const Paise p = s.purchaseOf(v); p != 0 || v.cls == "purchase") {
      Json e = entryOf(v, q);
      e["purchase_value"] = moneyText(p);
      bought += p;
      purchases.push_back(std::move(e));
    }
    if (const Paise p = s.paidBy(v); p != 0) {
      Json e = entryOf(v, q);
      e["paid_amount"] = moneyText(p);
      paid += p;
      payments.push_back(std::move(e));
    }
    (v.mine < 0 ? debits : credits) += v.mine < 0 ? -v.mine : v.mine;
    // One entry for each voucher, so a day may appear more than once; the entries stay in day
    // order.
    if (v.mine != 0) dayNets.emplace_back(v.day, v.mine);
  }
  Json purchase = sectionOf(q, purchases.empty() ? "no_activity" : "available");
  purchase["purchase_value_before_tax"] = moneyText(bought);
  purchase["vouchers"] = std::move(purchases);
  purchase["field_info"] = {{"purchase_value_before_tax", "His purchase vouchers' lines on the Purchase ledgers, less debit notes, before GST."}};
  Json payment = sectionOf(q, payments.empty() ? "no_activity" : "available");
  payment["amount"] = moneyText(paid);
  payment["vouchers"] = std::move(payments);
  payment["field_info"] = {{"amount", "Cash and bank payments to him in the period."}};
  // The opening is the balance at the end of the day before the period, so that vouchers of the
  // first day count as movements.
  const Paise close = s.closing(q.to), open = s.closing(cloud_standin::addDays(q.from, -1));
  Json closing = sectionOf(q, "available");
  // Kept in a named variable so that it outlives the loop, which reads through `items()`.
  const Json closed = balance(close);
  for (const auto& [k, v] : closed.items()) closing[k] = v;
  closing["balance_meaning"] = close > 0 ? "Payable to the supplier" : close < 0 ? "Advance with the supplier" : "Nothing owed either way";
  closing["field_info"] = {{"amount", "His ledger's balance at the end of the last day."}};
  Json rows = Json::array();
  // Walks back from the newest voucher over all that were loaded, so entries from before the
  // period can appear when the period itself has too few.
  for (auto it = s.vouchers.rbegin(); it != s.vouchers.rend() && rows.size() < size_t(q.activityLimit); ++it)
    if (it->mine != 0) rows.push_back(entryOf(*it, q));
  Json recent = sectionOf(q, rows.empty() ? "no_activity" : "available");
  recent["rows"] = std::move(rows);
  recent["explanations"] = {{"rows", {{"signed_amount", "A credit to him is positive: what we owe grows."}}}};

  Json sections{{"identity", std::move(identity)}, {"purchases", std::move(purchase)}, {"payments", std::move(payment)},
                {"closing", std::move(closing)}, {"recent_activity", std::move(recent)}};
  // The switches change dates or ids in the finished sections and leave the amounts as worked out.
  // They must run before `sections` is moved into the reply.
  if (sw.sectionOfOtherPeriod) sections["closing"]["period_to"] = cloud_standin::addDays(q.to, -1);
  if (sw.emptyPeriodTo) sections["purchases"]["period_to"] = "";
  if (sw.entryAfterLastDay && !sections["recent_activity"]["rows"].empty()) {
    Json& e = sections["recent_activity"]["rows"][0];
    // The entry carries its date twice, and both are changed together.
    e["date"] = e["voucher_details"]["date"] = cloud_standin::addDays(q.to, 1);
  }
  if (sw.otherLedgerLine && !sections["purchases"]["vouchers"].empty())
    sections["purchases"]["vouchers"][0]["ledger_entries"][0]["ledger_guid"] = q.guid + "-other";
  reply["sections"] = std::move(sections);
  Json opening = balance(open);
  // `reconciled` compares two separate sums, the period's totals and the closing balance: 4000 +
  // 2000 - 3000 must equal a close of 3000.
  reply["ledger_summary"] = {{"company_guid", q.company}, {"ledger_guid", q.guid}, {"period_from", q.from}, {"period_to", q.to},
                             {"state", "available"}, {"reconciled", open + credits - debits == close}, {"opening", std::move(opening)},
                             {"debit_total", moneyText(debits)}, {"credit_total", moneyText(credits)}};
  // The chart starts from the opening balance and takes the voucher nets gathered above.
  Json chart = cloud_standin::ledgerStoryChart(q.from, q.to, open, dayNets);
  chart["state"] = "available";
  if (sw.pointOutside && !chart["points"].empty()) chart["points"][0]["date"] = cloud_standin::addDays(q.from, -1);
  reply["balance_chart"] = std::move(chart);
  return reply;
}

// Lists all of the period's entries in day order, without a limit, though an invalid
// `activity_limit` is still refused by `requestOf`.
Json ledger(pg_conn* conn, const Json& request) {
  const Request q = requestOf(request);
  const Supplier s(conn, q);
  Json reply{{"page_id", "supplier.ledger"}, {"selections", q.selections}};
  if (!s.found) {
    reply["entries"] = {{"state", "unavailable"}, {"reason", "This supplier is not in the synced books."}, {"rows", Json::array()}};
    return reply;
  }
  Json rows = Json::array();
  Paise debits = 0, credits = 0;
  for (const Voucher& v : s.vouchers) {
    // A voucher whose lines on him cancel out, such as 500 and -500, gets no row; the totals come
    // from nets, so they are unaffected.
    if (!s.counts(v, q) || v.mine == 0) continue;
    (v.mine < 0 ? debits : credits) += v.mine < 0 ? -v.mine : v.mine;
    rows.push_back(entryOf(v, q));
  }
  const Paise open = s.closing(cloud_standin::addDays(q.from, -1)), close = s.closing(q.to);
  reply["entries"] = {{"company_guid", q.company}, {"ledger_guid", q.guid}, {"period_from", q.from}, {"period_to", q.to},
                      {"state", rows.empty() ? "no_activity" : "available"}, {"reconciled", open + credits - debits == close},
                      {"opening", balance(open)}, {"closing", balance(close)}, {"opening_signed", moneyText(open)}, {"closing_signed", moneyText(close)},
                      {"debit_total", moneyText(debits)}, {"credit_total", moneyText(credits)}, {"rows", std::move(rows)}};
  return reply;
}

}  // namespace supplier_snapshot_rows

namespace cloud_standin {

const char* supplierSnapshotLinesSql() { return supplier_snapshot_rows::kLinesSql; }

void registerSupplierSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<SupplierSnapshotSwitches> switches) {
  auto mutex = std::make_shared<std::mutex>();
  // The switches are copied anew for each request, so one reply works with one set throughout, and
  // a later change to them shows in later replies.
  addCompanyReadRoute(standin, cloud, {"getFinalSupplierSnapshot", "company_guid", true}, [switches, mutex](pg_conn* conn, const Json& q) {
    SupplierSnapshotSwitches sw;
    {
      std::lock_guard lock(*mutex);
      sw = *switches;
    }
    return supplier_snapshot_rows::snapshot(conn, q, sw);
  });
  // The ledger page takes no switches.
  addCompanyReadRoute(standin, cloud, {"getFinalSupplierSnapshotLedger", "company_guid", true}, &supplier_snapshot_rows::ledger);
}

void wireSupplierSnapshotRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerSupplierSnapshotRoutes(s, r.ingest, r.supplierSnapshot);
}

}  // namespace cloud_standin
