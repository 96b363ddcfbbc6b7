#include "standins/cloud/ingest/ledger_snapshot_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace ledger_snapshot_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using Paise = std::int64_t;

std::string field(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

std::string day(const Json& request, const char* key) {
  const std::string v = json::toStd(json::text(json::member(request, key)));
  if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      cloud_standin::addDays(v, 0) != v)
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return v;
}

std::string money(Paise p) {
  const Paise a = p < 0 ? -p : p;
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (p < 0 ? "-" : "") + std::to_string(a / 100) + "." + cents;
}

// A balance in the books' sign (debit negative): its size shown, its side.
Json balance(Paise p) {
  Json b{{"amount", money(p)}, {"display_amount", money(std::llabs(p))}, {"direction", nullptr}};
  if (p != 0) b["direction"] = p < 0 ? "Dr" : "Cr";
  return b;
}

const char* const kFingerprintSql =
    "SELECT count(*)::text, coalesce(max(CASE WHEN jsonb_typeof(row->'alter_id') = 'number'"
    " THEN (row->>'alter_id')::numeric END), 0)::text FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers'";

// The books version: any voucher added or altered moves it.
std::string fingerprintOf(pg_conn* conn, const std::string& company) {
  const std::vector<TextRow> r = stored_rows::textRows(conn, kFingerprintSql, {company});
  return "v" + r.at(0)[0].value_or("0") + "-a" + r.at(0)[1].value_or("0");
}

const char* const kLedgerSql =
    "SELECT name, parent, is_revenue::text, coalesce(nature, '') FROM books_ledgers($1) WHERE ledger_guid = $2"
    " ORDER BY id DESC LIMIT 1";
const char* const kParentsSql = "SELECT name, parent FROM books_ledgers($1)";

// Every counting line of the ledger in the period with every other ledger of its voucher, in date order.
const char* const kLinesSql =
    "WITH m AS (SELECT l.id AS lid, l.scope, v.id AS vid, v.row->>'date' AS date, v.row->>'voucher_number' AS number,"
    "   v.row->>'voucher_type' AS type,"
    "   (CASE WHEN jsonb_typeof(l.row->'amount') = 'number' THEN round((l.row->>'amount')::numeric * 100) ELSE 0 END)"
    "   AS paise"
    " FROM ingest_rows l JOIN ingest_rows v ON v.company_guid = l.company_guid AND v.tbl = 'vouchers' AND v.key = l.scope"
    " WHERE l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries' AND l.row->>'ledger_name' = $2"
    "   AND v.row->>'date' >= $3 AND v.row->>'date' <= $4"
    "   AND coalesce(v.row->>'is_cancelled','') NOT IN ('true','1','Yes')"
    "   AND coalesce(v.row->>'is_deleted','') NOT IN ('true','1','Yes')"
    "   AND coalesce(v.row->>'is_optional','') NOT IN ('true','1','Yes')),"
    " other AS (SELECT o.scope, to_json(array_agg(o.row->>'ledger_name' ORDER BY o.id)"
    "   FILTER (WHERE o.row->>'ledger_name' IS DISTINCT FROM $2))::text AS names"
    "   FROM ingest_rows o WHERE o.company_guid = $1 AND o.tbl = 'voucher_ledger_entries'"
    "   AND o.scope IN (SELECT scope FROM m) GROUP BY o.scope)"
    " SELECT m.paise::bigint::text, m.date, m.scope, coalesce(m.number, ''), coalesce(m.type, ''), other.names, m.lid::text"
    " FROM m LEFT JOIN other ON other.scope = m.scope ORDER BY m.date, m.vid, m.lid";

struct Line {
  Paise paise = 0;  // debit negative
  std::string date, voucher, number, type, id;
  Json others;
};

// One voucher's lines on the ledger, netted.
struct VoucherRow {
  std::string date, voucher, number, type;
  Json others;
  Paise debit = 0, credit = 0;  // both positive
  Paise net() const { return credit - debit; }
};

// What every read of one ledger starts from.
struct Ask {
  std::string company, guid, from, to, name, parent, nature, root, fingerprint;
  bool revenue = false, known = false;
  Json selections;
};

Ask readAsk(pg_conn* conn, const Json& request) {
  Ask a;
  a.company = field(request, "company_guid");
  a.guid = field(request, "ledger_guid");
  a.from = day(request, "from_date");
  a.to = day(request, "to_date");
  if (a.to < a.from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  a.selections = Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"from_date", a.from}, {"to_date", a.to}};
  for (const char* key : {"compare_from_date", "compare_to_date"})
    if (json::present(request, key)) a.selections[key] = json::member(request, key);
  books_model::refuseGroupLoop(conn, a.company);
  for (const TextRow& r : stored_rows::textRows(conn, kLedgerSql, {a.company, a.guid})) {
    a.known = true;
    a.name = r[0].value_or("");
    a.parent = r[1].value_or("");
    a.revenue = r[2].value_or("") == "true";
    a.nature = r[3].value_or("");
  }
  if (a.known) {
    const books_model::Books model(conn, a.company);
    a.root = a.parent == "Cash-in-Hand" || a.parent == "Bank Accounts" || a.parent == "Bank OD A/c"
                 ? a.parent
                 : model.firstOf(a.parent, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"});
    if (a.nature.empty()) a.nature = model.nature(a.parent);
  }
  a.fingerprint = fingerprintOf(conn, a.company);
  return a;
}

std::vector<Line> linesOf(pg_conn* conn, const Ask& a) {
  std::vector<Line> out;
  for (const TextRow& r : stored_rows::textRows(conn, kLinesSql, {a.company, a.name, a.from, a.to})) {
    Json others = Json::parse(r[5].value_or("null"), nullptr, false);
    if (!others.is_array()) others = Json::array();
    out.push_back({std::strtoll(r[0].value_or("0").c_str(), nullptr, 10), r[1].value_or(""), r[2].value_or(""),
                   r[3].value_or(""), r[4].value_or(""), r[6].value_or(""), std::move(others)});
  }
  return out;
}

std::vector<VoucherRow> vouchersOf(const std::vector<Line>& lines) {
  std::vector<VoucherRow> out;
  std::map<std::string, size_t> at;
  for (const Line& l : lines) {
    auto [it, fresh] = at.emplace(l.voucher, out.size());
    if (fresh) out.push_back({l.date, l.voucher, l.number, l.type, l.others});
    VoucherRow& v = out[it->second];
    (l.paise < 0 ? v.debit : v.credit) += std::llabs(l.paise);
  }
  return out;
}

std::string labelOf(const std::string& type, const std::string& number) {
  return (type.empty() ? std::string("Voucher") : type) + (number.empty() ? "" : " " + number);
}

std::string firstOther(const Json& others) {
  return !others.empty() && others.front().is_string() ? others.front().get<std::string>() : std::string("(no other ledger)");
}

// Each day's closing in the books' sign, from the day before the period's first line to its last day.
std::vector<std::pair<std::string, Paise>> dailyClosings(const std::vector<Line>& lines, const Ask& a, Paise opening) {
  std::vector<std::pair<std::string, Paise>> out{{a.from, opening}};
  Paise bal = opening;
  for (const Line& l : lines) {
    bal += l.paise;
    if (out.back().first == l.date) out.back().second = bal;
    else out.emplace_back(l.date, bal);
  }
  return out;
}

Json textFigures(Json points) {
  for (Json& p : points)
    if (p.contains("amount") && p["amount"].is_number()) p["amount"] = money(std::llround(p["amount"].get<double>() * 100.0));
  return points;
}

double share(Paise part, Paise whole) { return whole == 0 ? 0.0 : std::min(1.0, double(std::llabs(part)) / double(whole)); }

std::vector<std::string> activityOrder(const std::vector<VoucherRow>& vouchers) {
  std::vector<std::string> order;
  for (auto it = vouchers.rbegin(); it != vouchers.rend(); ++it) order.push_back(it->voucher);
  return order;
}

Json activityRow(const Ask& a, const VoucherRow& v) {
  // Money held: a debit to the bank is money in.
  return Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", v.voucher},
              {"label", labelOf(v.type, v.number) + " · " + firstOther(v.others)}, {"date", v.date},
              {"amount", money(v.debit - v.credit)}};
}

Json continuationAt(const Ask& a, std::int64_t offset, const Json& type) {
  Json c = a.selections;
  c["offset"] = offset;
  c["data_fingerprint"] = a.fingerprint;
  c["bank_account_type"] = type;
  return c;
}

Json activityPageRows(const Ask& a, const std::vector<VoucherRow>& vouchers, std::int64_t offset) {
  Json rows = Json::array();
  const std::int64_t n = std::int64_t(vouchers.size());
  for (std::int64_t i = offset; i < std::min(n, offset + 5); ++i) rows.push_back(activityRow(a, vouchers[size_t(n - 1 - i)]));
  return rows;
}

Json breakdown(const std::vector<VoucherRow>& vouchers, bool receipts, const std::map<std::string, std::string>& parents) {
  std::map<std::string, Paise> byGroup;
  for (const VoucherRow& v : vouchers) {
    const Paise in = v.debit - v.credit;
    if ((receipts && in <= 0) || (!receipts && in >= 0)) continue;
    const std::string other = firstOther(v.others);
    const auto p = parents.find(other);
    byGroup[p == parents.end() || p->second.empty() ? other : p->second] += std::llabs(in);
  }
  Json rows = Json::array();
  for (const auto& [group, paise] : byGroup) rows.push_back(Json{{"label", group}, {"amount", money(paise)}});
  return Json{{"state", "available"}, {"rows", std::move(rows)}};
}

std::string dayText(const std::string& ymd) { return ymd.substr(6, 2) + "/" + ymd.substr(4, 2) + "/" + ymd.substr(0, 4); }

Json ccBlock(pg_conn* conn, const Ask& a, const std::vector<Line>& lines, const std::vector<VoucherRow>& vouchers,
             Paise opening, Paise closing, const Json& type) {
  std::map<std::string, std::string> parents;
  for (const TextRow& r : stored_rows::textRows(conn, kParentsSql, {a.company})) parents[r[0].value_or("")] = r[1].value_or("");
  const auto closings = dailyClosings(lines, a, opening);
  // Money held is the books' balance turned over: an overdraft is a credit.
  auto low = closings.front(), high = closings.front();
  for (const auto& c : closings) {
    if (-c.second < -low.second) low = c;
    if (-c.second > -high.second) high = c;
  }
  const Json story = cloud_standin::ledgerStory(conn, a.company, a.name, a.from, a.to);
  Json chart{{"points", textFigures(story["chart"]["points"])},
             {"daily_points", textFigures(story["chart"]["daily_points"])},
             {"ticks", textFigures(story["chart"]["ticks"])}};
  const std::int64_t count = std::int64_t(vouchers.size());
  return Json{{"hero_label", closing > 0 ? "Overdraft used" : "Balance available"},
              {"hero_amount", money(std::llabs(closing))},
              {"data_fingerprint", a.fingerprint},
              {"period_change", {{"label", "Change in period"}, {"amount", money(opening - closing)}}},
              {"lowest", {{"label", "Lowest closing on " + dayText(low.first)}, {"amount", money(-low.second)}, {"date", low.first}}},
              {"highest", {{"label", "Highest closing on " + dayText(high.first)}, {"amount", money(-high.second)}, {"date", high.first}}},
              {"relief", nullptr},
              {"receipt_breakdown", breakdown(vouchers, true, parents)},
              {"payment_breakdown", breakdown(vouchers, false, parents)},
              {"chart", std::move(chart)},
              {"latest_activity", activityPageRows(a, vouchers, 0)},
              {"voucher_count", count},
              {"activity_continuation", count > 5 ? continuationAt(a, 5, type) : Json()}};
}

Json base(const Ask& a, const char* page) {
  return Json{{"page_id", page}, {"selections", a.selections}};
}

// A cash or bank ledger's identity, or an unavailable reply for one that is not.
bool cashBankIdentity(const Ask& a, Json& reply) {
  if (!a.known || a.root.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = a.known ? "This ledger is not a cash or bank ledger." : "This ledger is not in the synced books.";
    return false;
  }
  reply["state"] = "available";
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"kind", a.root == "Cash-in-Hand" ? "cash" : "bank"},
                       {"ledger_name", a.name}, {"root_group", a.root}};
  return true;
}

Json cashBankSnapshot(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.cash_bank.snapshot");
  reply["data_fingerprint"] = a.fingerprint;
  if (!cashBankIdentity(a, reply)) return reply;
  const Json type = json::present(request, "bank_account_type") ? json::member(request, "bank_account_type") : Json();
  const bool asCc = (a.root == "Bank OD A/c" && !json::textIs(type, QStringLiteral("bank"))) ||
                    (a.root == "Bank Accounts" && json::textIs(type, QStringLiteral("cc")));
  if (!type.is_null()) reply["bank_account_type"] = type;
  const std::vector<Line> lines = linesOf(conn, a);
  const std::vector<VoucherRow> vouchers = vouchersOf(lines);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  Paise debit = 0, credit = 0;
  for (const Line& l : lines) (l.paise < 0 ? debit : credit) += std::llabs(l.paise);
  const Paise closing = opening - debit + credit;
  const auto withCash = [](Paise p) {
    Json b = balance(p);
    b["signed_cash_amount"] = money(-p);
    return b;
  };
  reply["balances"] = {{"opening", withCash(opening)}, {"closing", withCash(closing)}, {"period_debit", money(debit)},
                       {"period_credit", money(credit)}};
  const Paise largest = std::max<Paise>({Paise(std::llabs(opening)), debit, credit, Paise(std::llabs(closing))});
  reply["presentation"] = {
      {"negative_caption", closing > 0 ? Json(asCc ? "Overdraft used" : "Negative book balance") : Json()},
      {"bar_fractions",
       {{"opening", share(opening, largest)}, {"receipts", share(debit, largest)}, {"payments", share(credit, largest)},
        {"closing", share(closing, largest)}}}};
  reply["bank_cc"] = asCc ? ccBlock(conn, a, lines, vouchers, opening, closing, type) : Json();
  return reply;
}

Json cashBankLedger(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.cash_bank.ledger");
  if (!cashBankIdentity(a, reply)) return reply;
  std::int64_t offset = 0;
  if (const Json* c = json::present(request, "continuation")) {
    if (!json::textIs(*c, "data_fingerprint", QString::fromStdString(a.fingerprint)))
      throw IngestRefusalError(409, "books_changed", "The books changed since this ledger was read.");
    offset = std::max<std::int64_t>(0, json::integer(*c, "offset").value_or(0));
  }
  const std::vector<Line> lines = linesOf(conn, a);
  const std::vector<VoucherRow> vouchers = vouchersOf(lines);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  Paise running = opening, closing = opening;
  for (const VoucherRow& v : vouchers) closing += v.net();
  const std::int64_t n = std::int64_t(vouchers.size()), end = std::min(n, offset + 100);
  Json rows = Json::array();
  for (std::int64_t i = 0; i < end; ++i) {
    const VoucherRow& v = vouchers[size_t(i)];
    running += v.net();
    if (i < offset) continue;
    rows.push_back(Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", v.voucher},
                        {"date", v.date}, {"voucher_details", {{"voucher_type", v.type}, {"voucher_number", v.number}}},
                        {"counter_ledger_names", v.others}, {"debit", money(v.debit)}, {"credit", money(v.credit)},
                        {"running_balance", balance(running)}});
  }
  reply["ledger"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"opening", balance(opening)},
                     {"closing", balance(closing)}};
  reply["entries"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"rows", std::move(rows)},
                      {"total_count", n},
                      {"offset", offset},
                      {"continuation", end < n ? Json{{"offset", end}, {"data_fingerprint", a.fingerprint}} : Json()},
                      {"data_fingerprint", a.fingerprint}};
  return reply;
}

Json voucherCheck(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const std::string voucher = field(request, "voucher_guid");
  Json reply{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"period_from", a.from}, {"period_to", a.to},
             {"exact_voucher_guid", voucher}, {"rows", Json::array()}};
  if (field(request, "parent_data_fingerprint") != a.fingerprint) {
    reply["state"] = "changed";
    return reply;
  }
  reply["state"] = "available";
  if (!a.known) return reply;
  for (const VoucherRow& v : vouchersOf(linesOf(conn, a)))
    if (v.voucher == voucher)
      reply["rows"].push_back(Json{{"voucher_guid", v.voucher}, {"company_guid", a.company}, {"ledger_guid", a.guid},
                                   {"voucher_date", v.date}, {"debit", money(v.debit)}, {"credit", money(v.credit)}});
  return reply;
}

Json movementGroups(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const std::string side = field(request, "side");
  if (side != "receipts" && side != "payments") throw IngestRefusalError(400, "invalid_request", "side must be receipts or payments");
  Json reply{{"state", a.known ? "available" : "unavailable"}, {"side", side}, {"selections", a.selections},
             {"data_fingerprint", a.fingerprint}, {"party_month_groups", Json::array()}};
  if (a.known)
    reply["party_month_groups"] =
        cloud_standin::ledgerPartyMonths(conn, a.company, a.name, a.from, a.to, side == "receipts" ? "debit" : "credit");
  return reply;
}

Json activityPage(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const Json& c = json::member(request, "continuation");
  Json reply{{"selections", a.selections}, {"data_fingerprint", a.fingerprint}};
  if (!json::textIs(c, "data_fingerprint", QString::fromStdString(a.fingerprint)) || !a.known) {
    reply["state"] = "changed";
    return reply;
  }
  const std::int64_t offset = std::max<std::int64_t>(0, json::integer(c, "offset").value_or(0));
  const std::vector<VoucherRow> vouchers = vouchersOf(linesOf(conn, a));
  const std::int64_t n = std::int64_t(vouchers.size());
  const Json type = json::member(request, "bank_account_type");
  reply["state"] = "available";
  reply["offset"] = offset;
  reply["latest_activity"] = activityPageRows(a, vouchers, offset);
  reply["voucher_count"] = n;
  reply["continuation"] = offset + 5 < n ? continuationAt(a, offset + 5, type) : Json();
  return reply;
}

Json accountTypeClue(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  bool overdrawn = a.known;
  if (a.known) {
    const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
    for (const auto& c : dailyClosings(linesOf(conn, a), a, opening)) overdrawn = overdrawn && c.second > 0;
  }
  return Json{{"state", "available"}, {"suggest_cc", overdrawn}, {"basis", "daily_closing_selected_period"},
              {"selections", a.selections}};
}

// Expense.

bool expenseIdentity(const Ask& a, Json& reply) {
  if (!a.known || a.nature != "Expenses") {
    reply["state"] = "unavailable";
    reply["message"] = a.known ? "This ledger is not an expense ledger." : "This ledger is not in the synced books.";
    return false;
  }
  reply["state"] = "available";
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"ledger_name", a.name}, {"kind", "expense"},
                       {"group_name", a.parent}};
  return true;
}

std::vector<std::string> monthsOf(const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  int y = std::atoi(from.substr(0, 4).c_str()), m = std::atoi(from.substr(4, 2).c_str());
  const std::string last = to.substr(0, 6);
  for (;;) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d%02d", y, m);
    out.emplace_back(buf);
    if (out.back() >= last) break;
    if (++m > 12) m = 1, ++y;
  }
  return out;
}

Json expenseSnapshot(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.expense.snapshot");
  if (!expenseIdentity(a, reply)) return reply;
  const std::vector<Line> lines = linesOf(conn, a);
  Paise debit = 0, credit = 0;
  std::map<std::string, Paise> byMonth;
  for (const Line& l : lines) {
    (l.paise < 0 ? debit : credit) += std::llabs(l.paise);
    byMonth[l.date.substr(0, 6)] -= l.paise;  // an expense is a debit
  }
  const std::vector<std::string> months = monthsOf(a.from, a.to);
  Paise low = 0, high = 0;
  for (const std::string& m : months) {
    low = std::min(low, byMonth[m]);
    high = std::max(high, byMonth[m]);
  }
  const double span = double(high - low);
  const auto from = [&](Paise v) { return span == 0 ? 1.0 : double(high - v) / span; };
  Json bars = Json::array();
  for (const std::string& m : months)
    bars.push_back(Json{{"month", m}, {"net_expense", money(byMonth[m])}, {"y_fraction", from(byMonth[m])},
                        {"zero_fraction", from(0)}, {"height_fraction", span == 0 ? 0.0 : double(std::llabs(byMonth[m])) / span}});
  std::set<std::string> vouchers;
  for (const Line& l : lines) vouchers.insert(l.voucher);
  reply["summary"] = {{"net_expense", money(debit - credit)}, {"expense_debit", money(debit)}, {"expense_credit", money(credit)},
                      {"has_credits", credit > 0}, {"voucher_count", std::int64_t(vouchers.size())},
                      {"line_count", std::int64_t(lines.size())}, {"net_zero_activity", !lines.empty() && debit == credit}};
  reply["chart"] = {{"min", money(low)}, {"max", money(high)}, {"zero_fraction", from(0)}};
  reply["data_fingerprint"] = a.fingerprint;
  reply["months"] = std::move(bars);
  return reply;
}

Json expenseGroups(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const std::string side = field(request, "side");
  if (side != "debit" && side != "credit") throw IngestRefusalError(400, "invalid_request", "side must be debit or credit");
  Json reply{{"selections", a.selections}, {"data_fingerprint", a.fingerprint}, {"filter", {{"side", side}}}};
  if (field(request, "parent_data_fingerprint") != a.fingerprint || !a.known) {
    reply["state"] = "changed";
    return reply;
  }
  reply["state"] = "available";
  reply["groups"] = cloud_standin::ledgerPartyMonths(conn, a.company, a.name, a.from, a.to, side);
  return reply;
}

Json expenseEntries(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.expense.entries");
  if (field(request, "parent_data_fingerprint") != a.fingerprint) {
    reply["state"] = "changed";
    reply["message"] = "The books changed since this snapshot was read.";
    return reply;
  }
  if (!expenseIdentity(a, reply)) return reply;
  const std::string side = field(request, "side");
  if (side != "all" && side != "debit" && side != "credit")
    throw IngestRefusalError(400, "invalid_request", "side must be all, debit or credit");
  const Json month = json::present(request, "month") ? json::member(request, "month") : Json();
  const std::string wanted = json::toStd(json::text(month));
  const std::int64_t offset = json::integer(request, "offset").value_or(0);
  if (offset < 0 || offset % 100 != 0) throw IngestRefusalError(400, "invalid_request", "offset must be a multiple of 100");
  std::vector<const Line*> picked;
  const std::vector<Line> lines = linesOf(conn, a);
  for (const Line& l : lines)
    if ((side == "all" || (side == "debit") == (l.paise < 0)) && (wanted.empty() || l.date.rfind(wanted, 0) == 0))
      picked.push_back(&l);
  const std::int64_t n = std::int64_t(picked.size()), end = std::min(n, offset + 100);
  Json rows = Json::array();
  for (std::int64_t i = std::min(offset, n); i < end; ++i) {
    const Line& l = *picked[size_t(i)];
    rows.push_back(Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", l.voucher}, {"entry_id", l.id},
                        {"voucher_number", l.number}, {"voucher_type", l.type}, {"booking_date", l.date},
                        {"counter_ledger_names", l.others}, {"amount_prefix", l.paise < 0 ? "+" : "\xE2\x88\x92"},
                        {"amount", money(std::llabs(l.paise))}, {"effect_amount", money(-l.paise)}});
  }
  reply["rows"] = std::move(rows);
  reply["total_count"] = n;
  reply["offset"] = offset;
  reply["has_more"] = end < n;
  if (end < n) reply["next_offset"] = end;
  reply["data_fingerprint"] = a.fingerprint;
  reply["filter"] = {{"side", side}};
  if (!month.is_null()) reply["filter"]["month"] = month;
  return reply;
}

}  // namespace ledger_snapshot_rows

namespace cloud_standin {

void registerLedgerSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  namespace ls = ledger_snapshot_rows;
  const auto add = [&](const char* name, Json (*call)(pg_conn*, const Json&)) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, call);
  };
  add("getFinalCashBankLedgerSnapshot", &ls::cashBankSnapshot);
  add("getFinalCashBankLedger", &ls::cashBankLedger);
  add("getFinalCashBankLedgerVoucher", &ls::voucherCheck);
  add("getFinalBankCcLedgerVoucher", &ls::voucherCheck);
  add("getFinalCashBankMovementGroups", &ls::movementGroups);
  add("getFinalBankCcActivityPage", &ls::activityPage);
  add("getFinalBankAccountTypeClue", &ls::accountTypeClue);
  add("getFinalExpenseLedgerSnapshot", &ls::expenseSnapshot);
  add("getFinalExpenseLedgerGroups", &ls::expenseGroups);
  add("getFinalExpenseLedgerEntries", &ls::expenseEntries);
}

}  // namespace cloud_standin
