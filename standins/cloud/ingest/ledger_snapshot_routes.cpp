#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <libpq-fe.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>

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

// Two reads, so that the highest alter id comes off its index rather than out of every voucher.
const char* const kFingerprintSql =
    "SELECT (SELECT count(*) FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers')::text,"
    " coalesce((SELECT max(CASE WHEN jsonb_typeof(row->'alter_id') = 'number' THEN (row->>'alter_id')::numeric END)"
    "  FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers'), 0)::text";

// The books version: any voucher added or altered moves it.
std::string fingerprintOf(pg_conn* conn, const std::string& company) {
  const std::vector<TextRow> r = stored_rows::textRows(conn, kFingerprintSql, {company});
  return "v" + r.at(0)[0].value_or("0") + "-a" + r.at(0)[1].value_or("0");
}

const char* const kLedgerSql =
    "SELECT name, parent, is_revenue::text, coalesce(nature, '') FROM books_ledgers($1) WHERE ledger_guid = $2"
    " ORDER BY id DESC LIMIT 1";
const char* const kParentsSql = "SELECT name, parent FROM books_ledgers($1)";

// The ledger's counting lines in the period ($1 company, $2 ledger name, $3 and $4 the days), read from the
// columns kept beside each row and their covering indexes (made with the routes), never out of the jsonb of
// every line: each route below reads only the sums, the days or the one page it answers with.
#define LEDGER_PERIOD_LINES                                                                                           \
  "WITH m AS (SELECT l.id AS lid, l.scope, v.id AS vid, v.voucher_day COLLATE \"C\" AS date,"                                       \
  "   coalesce(l.line_paise, 0)::bigint AS paise"                                                                     \
  " FROM ingest_rows l JOIN ingest_rows v ON v.company_guid = $1 AND v.tbl = 'vouchers' AND v.key = l.scope"          \
  "   AND v.voucher_day IS NOT NULL AND v.voucher_day >= $3 AND v.voucher_day <= $4"                                  \
  " WHERE l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries' AND l.line_ledger = $2"                            \
  "   AND l.line_ledger IS NOT NULL)"
// Each voucher's lines netted: debit and credit both positive.
#define LEDGER_PERIOD_VOUCHERS                                                                                        \
  LEDGER_PERIOD_LINES                                                                                                 \
  ", n AS (SELECT scope, min(date) AS date, min(vid) AS vid,"                                                         \
  "   coalesce(sum(-paise) FILTER (WHERE paise < 0), 0) AS debit, coalesce(sum(paise) FILTER (WHERE paise >= 0), 0)"   \
  "   AS credit FROM m GROUP BY scope)"

const char* const kTotalsSql = LEDGER_PERIOD_LINES
    " SELECT coalesce(sum(-paise) FILTER (WHERE paise < 0), 0)::text, coalesce(sum(paise) FILTER (WHERE paise > 0), 0)::text,"
    " count(DISTINCT scope)::text, count(*)::text FROM m";
// A page of vouchers in date order with the running net from the period's start; $5 offset, $6 how many.
const char* const kVoucherPageSql = LEDGER_PERIOD_VOUCHERS
    ", r AS (SELECT scope, date, vid, debit, credit, sum(credit - debit) OVER (ORDER BY date, vid ROWS UNBOUNDED PRECEDING)"
    "   AS running FROM n)"
    " SELECT scope, date, debit::text, credit::text, running::text FROM r ORDER BY date, vid LIMIT $6::bigint OFFSET $5::bigint";
// The same newest first.
const char* const kNewestPageSql = LEDGER_PERIOD_VOUCHERS
    " SELECT scope, date, debit::text, credit::text, '0' FROM n ORDER BY date DESC, vid DESC LIMIT $6::bigint OFFSET $5::bigint";
// One voucher's net lines; $5 the voucher.
const char* const kOneVoucherSql = LEDGER_PERIOD_VOUCHERS " SELECT scope, date, debit::text, credit::text, '0' FROM n WHERE scope = $5";
const char* const kDailySql = LEDGER_PERIOD_LINES " SELECT date, sum(paise)::text FROM m GROUP BY date ORDER BY date";
const char* const kMonthsSql = LEDGER_PERIOD_LINES " SELECT left(date, 6), sum(paise)::text FROM m GROUP BY 1";
// Money in (the voucher's net a debit) and out by the first other ledger of each voucher.
const char* const kFirstOtherSql = LEDGER_PERIOD_VOUCHERS
    " SELECT f.name, coalesce(sum(n.debit - n.credit) FILTER (WHERE n.debit > n.credit), 0)::text,"
    " coalesce(sum(n.credit - n.debit) FILTER (WHERE n.credit > n.debit), 0)::text FROM n"
    " LEFT JOIN LATERAL (SELECT o.line_ledger AS name FROM ingest_rows o WHERE o.company_guid = $1"
    "   AND o.tbl = 'voucher_ledger_entries' AND o.scope = n.scope AND o.line_ledger IS DISTINCT FROM $2"
    "   ORDER BY o.id LIMIT 1) f ON true GROUP BY f.name";
// The entries on one side ($5 "all", "debit" or "credit") and in one month ($6, "" for every one).
#define LEDGER_PICKED_ENTRIES " FROM m WHERE ($5 = 'all' OR ($5 = 'debit') = (paise < 0)) AND left(date, length($6)) = $6"
const char* const kEntryCountSql = LEDGER_PERIOD_LINES " SELECT count(*)::text" LEDGER_PICKED_ENTRIES;
// A page with the count of all the picked entries beside each row: one read of the lines, not two.
const char* const kEntryPageSql = LEDGER_PERIOD_LINES
    " SELECT paise::text, date, scope, lid::text, (count(*) OVER ())::text" LEDGER_PICKED_ENTRIES
    " ORDER BY date, vid, lid LIMIT 100 OFFSET $7::bigint";
// The number and type of some vouchers ($2, a text array), and every other ledger of each.
const char* const kDetailsSql =
    "SELECT key, coalesce(row->>'voucher_number', ''), coalesce(row->>'voucher_type', '') FROM ingest_rows"
    " WHERE company_guid = $1 AND tbl = 'vouchers' AND key = ANY($2::text[])";
const char* const kOthersSql =
    "SELECT scope, line_ledger FROM ingest_rows WHERE company_guid = $1 AND tbl = 'voucher_ledger_entries'"
    " AND scope = ANY($2::text[]) AND line_ledger IS DISTINCT FROM $3 ORDER BY scope, id";

// The indexes the reads above go by; the same as the customer ledger's where they meet. Made once, with the routes.
const char* const kIndexesSql[] = {
    "CREATE INDEX IF NOT EXISTS ingest_rows_ledger_lines_by_voucher ON ingest_rows (company_guid, line_ledger, scope)"
    " INCLUDE (line_paise, id) WHERE tbl = 'voucher_ledger_entries' AND line_ledger IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS ingest_rows_counting_vouchers ON ingest_rows (company_guid, key)"
    " INCLUDE (voucher_day, id) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_alter_ids ON ingest_rows (company_guid,"
    " (CASE WHEN jsonb_typeof(row->'alter_id') = 'number' THEN (row->>'alter_id')::numeric END)) WHERE tbl = 'vouchers'",
    // Every line of some vouchers with its ledger, in line order, from the index alone (each voucher's other
    // ledgers: the breakdowns, the pages' counter-ledgers, the movement groups).
    "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_line_ledgers ON ingest_rows (company_guid, scope, id)"
    " INCLUDE (line_ledger) WHERE tbl = 'voucher_ledger_entries'",
};

// One voucher's lines on the ledger, netted.
struct VoucherRow {
  std::string date, voucher, number, type;
  Json others;
  Paise debit = 0, credit = 0;  // both positive
  Paise running = 0;            // the period's net up to and with this voucher, when asked for
  Paise net() const { return credit - debit; }
};

// What every read of one ledger starts from.
struct Ask {
  std::string company, guid, from, to, name, parent, nature, root, fingerprint;
  bool revenue = false, known = false;
  Json selections;
  // The books model, built once for the read (and shared by a group's members) when first asked for.
  mutable std::shared_ptr<const books_model::Books> model;
};

const books_model::Books& modelOf(pg_conn* conn, const Ask& a) {
  if (!a.model) a.model = std::make_shared<const books_model::Books>(conn, a.company);
  return *a.model;
}

// What a group's members share within one read: the books model (which has refused a looping tree), the
// books version and the ledgers, each read once rather than once a member.
struct SharedRead {
  std::shared_ptr<const books_model::Books> model;
  std::string fingerprint;
  std::map<std::string, TextRow> ledgers;         // guid -> name, parent, revenue, nature (its latest row)
  std::map<std::string, std::string> parentOf;    // ledger name -> its group (the latest row)
};

Ask readAsk(pg_conn* conn, const Json& request, const SharedRead* shared = nullptr) {
  Ask a;
  a.company = field(request, "company_guid");
  a.guid = field(request, "ledger_guid");
  a.from = day(request, "from_date");
  a.to = day(request, "to_date");
  if (a.to < a.from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  a.selections = Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"from_date", a.from}, {"to_date", a.to}};
  for (const char* key : {"compare_from_date", "compare_to_date"})
    if (json::present(request, key)) a.selections[key] = json::member(request, key);
  if (shared)
    a.model = shared->model;
  else
    books_model::refuseGroupLoop(conn, a.company);
  const auto held = shared ? shared->ledgers.find(a.guid) : std::map<std::string, TextRow>::const_iterator();
  for (const TextRow& r : shared ? (held == shared->ledgers.end() ? std::vector<TextRow>() : std::vector<TextRow>{held->second})
                                 : stored_rows::textRows(conn, kLedgerSql, {a.company, a.guid})) {
    a.known = true;
    a.name = r[0].value_or("");
    a.parent = r[1].value_or("");
    a.revenue = r[2].value_or("") == "true";
    a.nature = r[3].value_or("");
  }
  if (a.known) {
    const books_model::Books& model = modelOf(conn, a);
    a.root = a.parent == "Cash-in-Hand" || a.parent == "Bank Accounts" || a.parent == "Bank OD A/c"
                 ? a.parent
                 : model.firstOf(a.parent, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"});
    if (a.nature.empty()) a.nature = model.nature(a.parent);
  }
  a.fingerprint = shared ? shared->fingerprint : fingerprintOf(conn, a.company);
  return a;
}

Paise paiseOf(const std::optional<std::string>& v) { return std::strtoll(v.value_or("0").c_str(), nullptr, 10); }

std::vector<std::string> periodParams(const Ask& a) { return {a.company, a.name, a.from, a.to}; }

// A text array for = ANY(): each element quoted.
std::string textArray(const std::vector<std::string>& items) {
  std::string out = "{";
  for (const std::string& item : items) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (const char c : item) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// Each voucher's number, type and every other ledger of it, in the vouchers' own line order.
void fillDetails(pg_conn* conn, const Ask& a, std::vector<VoucherRow*> rows) {
  if (rows.empty()) return;
  std::vector<std::string> keys;
  std::map<std::string, std::vector<VoucherRow*>> byKey;
  for (VoucherRow* r : rows) {
    if (byKey[r->voucher].empty()) keys.push_back(r->voucher);
    byKey[r->voucher].push_back(r);
    r->others = Json::array();
  }
  const std::string list = textArray(keys);
  for (const TextRow& d : stored_rows::textRows(conn, kDetailsSql, {a.company, list}))
    for (VoucherRow* r : byKey[d[0].value_or("")]) {
      r->number = d[1].value_or("");
      r->type = d[2].value_or("");
    }
  for (const TextRow& o : stored_rows::textRows(conn, kOthersSql, {a.company, list, a.name}))
    for (VoucherRow* r : byKey[o[0].value_or("")]) r->others.push_back(o[1] ? Json(*o[1]) : Json());
}

std::vector<VoucherRow> voucherRows(pg_conn* conn, const Ask& a, const char* sql, std::vector<std::string> params) {
  std::vector<VoucherRow> out;
  for (const TextRow& r : stored_rows::textRows(conn, sql, params)) {
    VoucherRow v;
    v.voucher = r[0].value_or("");
    v.date = r[1].value_or("");
    v.debit = paiseOf(r[2]);
    v.credit = paiseOf(r[3]);
    v.running = paiseOf(r[4]);
    out.push_back(std::move(v));
  }
  std::vector<VoucherRow*> refs;
  for (VoucherRow& v : out) refs.push_back(&v);
  fillDetails(conn, a, refs);
  return out;
}

// `count` vouchers from `offset`, in date order or newest first.
std::vector<VoucherRow> voucherPage(pg_conn* conn, const Ask& a, std::int64_t offset, std::int64_t count, bool newest) {
  std::vector<std::string> params = periodParams(a);
  params.push_back(std::to_string(offset));
  params.push_back(std::to_string(count));
  return voucherRows(conn, a, newest ? kNewestPageSql : kVoucherPageSql, std::move(params));
}

struct Totals {
  Paise debit = 0, credit = 0;
  std::int64_t vouchers = 0, lines = 0;
};

Totals totalsOf(pg_conn* conn, const Ask& a) {
  const TextRow r = stored_rows::textRows(conn, kTotalsSql, periodParams(a)).at(0);
  return {paiseOf(r[0]), paiseOf(r[1]), std::int64_t(paiseOf(r[2])), std::int64_t(paiseOf(r[3]))};
}

// The net of each day holding a line, in date order.
std::vector<std::pair<std::string, Paise>> dayNets(pg_conn* conn, const Ask& a) {
  std::vector<std::pair<std::string, Paise>> out;
  for (const TextRow& r : stored_rows::textRows(conn, kDailySql, periodParams(a))) out.emplace_back(r[0].value_or(""), paiseOf(r[1]));
  return out;
}

std::string labelOf(const std::string& type, const std::string& number) {
  return (type.empty() ? std::string("Voucher") : type) + (number.empty() ? "" : " " + number);
}

std::string firstOther(const Json& others) {
  return !others.empty() && others.front().is_string() ? others.front().get<std::string>() : std::string("(no other ledger)");
}

// Each day's closing in the books' sign, from the day before the period's first line to its last day.
std::vector<std::pair<std::string, Paise>> dailyClosings(const std::vector<std::pair<std::string, Paise>>& days, const Ask& a,
                                                         Paise opening) {
  std::vector<std::pair<std::string, Paise>> out{{a.from, opening}};
  Paise bal = opening;
  for (const auto& [day, net] : days) {
    bal += net;
    if (out.back().first == day) out.back().second = bal;
    else out.emplace_back(day, bal);
  }
  return out;
}

Json textFigures(Json points) {
  for (Json& p : points)
    if (p.contains("amount") && p["amount"].is_number()) p["amount"] = money(std::llround(p["amount"].get<double>() * 100.0));
  return points;
}

double share(Paise part, Paise whole) { return whole == 0 ? 0.0 : std::min(1.0, double(std::llabs(part)) / double(whole)); }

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

// Five vouchers from `offset`, newest first.
Json activityPageRows(pg_conn* conn, const Ask& a, std::int64_t offset) {
  Json rows = Json::array();
  for (const VoucherRow& v : voucherPage(conn, a, offset, 5, true)) rows.push_back(activityRow(a, v));
  return rows;
}

// Money in and out by the group of each voucher's first other ledger.
std::pair<Json, Json> breakdowns(pg_conn* conn, const Ask& a, const std::map<std::string, std::string>& parents) {
  std::map<std::string, Paise> in, out;
  for (const TextRow& r : stored_rows::textRows(conn, kFirstOtherSql, periodParams(a))) {
    const std::string other = r[0] ? *r[0] : std::string("(no other ledger)");
    const auto p = parents.find(other);
    const std::string group = p == parents.end() || p->second.empty() ? other : p->second;
    if (const Paise v = paiseOf(r[1])) in[group] += v;
    if (const Paise v = paiseOf(r[2])) out[group] += v;
  }
  const auto block = [](const std::map<std::string, Paise>& byGroup) {
    Json rows = Json::array();
    for (const auto& [group, paise] : byGroup) rows.push_back(Json{{"label", group}, {"amount", money(paise)}});
    return Json{{"state", "available"}, {"rows", std::move(rows)}};
  };
  return {block(in), block(out)};
}

std::string dayText(const std::string& ymd) { return ymd.substr(6, 2) + "/" + ymd.substr(4, 2) + "/" + ymd.substr(0, 4); }

Json ccBlock(pg_conn* conn, const Ask& a, const Totals& totals, Paise opening, Paise closing, const Json& type) {
  std::map<std::string, std::string> parents;
  for (const TextRow& r : stored_rows::textRows(conn, kParentsSql, {a.company})) parents[r[0].value_or("")] = r[1].value_or("");
  const auto nets = dayNets(conn, a);
  const auto closings = dailyClosings(nets, a, opening);
  // Money held is the books' balance turned over: an overdraft is a credit.
  auto low = closings.front(), high = closings.front();
  for (const auto& c : closings) {
    if (-c.second < -low.second) low = c;
    if (-c.second > -high.second) high = c;
  }
  // The story's chart, drawn from the day nets already read rather than from every line again.
  Json story = cloud_standin::ledgerStoryChart(a.from, a.to, opening, nets);
  Json chart{{"points", textFigures(story["points"])},
             {"daily_points", textFigures(story["daily_points"])},
             {"ticks", textFigures(story["ticks"])}};
  const std::int64_t count = totals.vouchers;
  auto [receipts, payments] = breakdowns(conn, a, parents);
  return Json{{"hero_label", closing > 0 ? "Overdraft used" : "Balance available"},
              {"hero_amount", money(std::llabs(closing))},
              {"data_fingerprint", a.fingerprint},
              {"period_change", {{"label", "Change in period"}, {"amount", money(opening - closing)}}},
              {"lowest", {{"label", "Lowest closing on " + dayText(low.first)}, {"amount", money(-low.second)}, {"date", low.first}}},
              {"highest", {{"label", "Highest closing on " + dayText(high.first)}, {"amount", money(-high.second)}, {"date", high.first}}},
              {"relief", nullptr},
              {"receipt_breakdown", std::move(receipts)},
              {"payment_breakdown", std::move(payments)},
              {"chart", std::move(chart)},
              {"latest_activity", activityPageRows(conn, a, 0)},
              {"voucher_count", count},
              {"activity_continuation", count > 5 ? continuationAt(a, 5, type) : Json()}};
}

// How the balance figures of both cash-bank replies are worked out.
const Json kLedgerFieldInfo{
    {"opening", "The ledger's balance at the start of the first day: its opening in Tally with every earlier voucher."},
    {"closing", "The opening balance plus the period's debits less its credits, at the end of the last day."},
    {"period_debit", "Every debit to this ledger in the period: money received, deposits and transfers in."},
    {"period_credit", "Every credit to this ledger in the period: money paid, withdrawals and transfers out."}};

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
  const Totals totals = totalsOf(conn, a);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  const Paise debit = totals.debit, credit = totals.credit;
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
  reply["field_info"] = kLedgerFieldInfo;
  reply["bank_cc"] = asCc ? ccBlock(conn, a, totals, opening, closing, type) : Json();
  return reply;
}

// The full ledger a page at a time from the continuation's offset, with running balances from the opening.
void fullLedgerPages(pg_conn* conn, const Ask& a, const Json& request, std::int64_t pageSize, Json& reply) {
  std::int64_t offset = 0;
  if (const Json* c = json::present(request, "continuation")) {
    if (!json::textIs(*c, "data_fingerprint", QString::fromStdString(a.fingerprint)))
      throw IngestRefusalError(409, "books_changed", "The books changed since this ledger was read.");
    offset = std::max<std::int64_t>(0, json::integer(*c, "offset").value_or(0));
  }
  const Totals totals = totalsOf(conn, a);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  const Paise closing = opening - totals.debit + totals.credit;
  const std::int64_t n = totals.vouchers, end = std::min(n, offset + pageSize);
  Json rows = Json::array();
  for (const VoucherRow& v : offset < n ? voucherPage(conn, a, offset, pageSize, false) : std::vector<VoucherRow>{}) {
    const Paise running = opening + v.running;
    rows.push_back(Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", v.voucher},
                        {"date", v.date}, {"voucher_details", {{"voucher_type", v.type}, {"voucher_number", v.number}}},
                        {"counter_ledger_names", v.others}, {"debit", money(v.debit)}, {"credit", money(v.credit)},
                        {"running_balance", balance(running)}});
  }
  reply["ledger"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"opening", balance(opening)},
                     {"closing", balance(closing)}};
  reply["field_info"] = kLedgerFieldInfo;
  reply["field_info"]["running_balance"] =
      "The opening balance with every voucher of the period up to and including this one, in date order.";
  reply["entries"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"rows", std::move(rows)},
                      {"explanations",
                       {{"rows.debit", "The voucher's debit to this ledger."},
                        {"rows.credit", "The voucher's credit to this ledger."}}},
                      {"total_count", n},
                      {"offset", offset},
                      {"continuation", end < n ? Json{{"offset", end}, {"data_fingerprint", a.fingerprint}} : Json()},
                      {"data_fingerprint", a.fingerprint}};
}

Json cashBankLedger(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.cash_bank.ledger");
  if (!cashBankIdentity(a, reply)) return reply;
  fullLedgerPages(conn, a, request, 100, reply);
  reply["entries"]["explanations"] = {
      {"rows.debit", "Money into this ledger by the voucher: a receipt, deposit or transfer in."},
      {"rows.credit", "Money out of this ledger by the voucher: a payment, withdrawal or transfer out."}};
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
  std::vector<std::string> params = periodParams(a);
  params.push_back(voucher);
  for (const TextRow& r : stored_rows::textRows(conn, kOneVoucherSql, params))
    if (const VoucherRow v{r[1].value_or(""), r[0].value_or(""), {}, {}, {}, paiseOf(r[2]), paiseOf(r[3])}; v.voucher == voucher)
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
  const std::int64_t n = totalsOf(conn, a).vouchers;
  const Json type = json::member(request, "bank_account_type");
  reply["state"] = "available";
  reply["offset"] = offset;
  reply["latest_activity"] = activityPageRows(conn, a, offset);
  reply["voucher_count"] = n;
  reply["continuation"] = offset + 5 < n ? continuationAt(a, offset + 5, type) : Json();
  return reply;
}

Json accountTypeClue(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  bool overdrawn = a.known;
  if (a.known) {
    const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
    for (const auto& c : dailyClosings(dayNets(conn, a), a, opening)) overdrawn = overdrawn && c.second > 0;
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
  const Totals totals = totalsOf(conn, a);
  const Paise debit = totals.debit, credit = totals.credit;
  std::map<std::string, Paise> byMonth;
  for (const TextRow& r : stored_rows::textRows(conn, kMonthsSql, periodParams(a)))
    byMonth[r[0].value_or("")] -= paiseOf(r[1]);  // an expense is a debit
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
  reply["summary"] = {{"net_expense", money(debit - credit)}, {"expense_debit", money(debit)}, {"expense_credit", money(credit)},
                      {"has_credits", credit > 0}, {"voucher_count", totals.vouchers},
                      {"line_count", totals.lines}, {"net_zero_activity", totals.lines > 0 && debit == credit}};
  reply["chart"] = {{"min", money(low)}, {"max", money(high)}, {"zero_fraction", from(0)}};
  reply["data_fingerprint"] = a.fingerprint;
  reply["months"] = std::move(bars);
  return reply;
}

std::string expenseGroups(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const std::string side = field(request, "side");
  if (side != "debit" && side != "credit") throw IngestRefusalError(400, "invalid_request", "side must be debit or credit");
  Json reply{{"selections", a.selections}, {"data_fingerprint", a.fingerprint}, {"filter", {{"side", side}}}};
  if (field(request, "parent_data_fingerprint") != a.fingerprint || !a.known) {
    reply["state"] = "changed";
    return reply.dump();
  }
  reply["state"] = "available";
  // Every entry of the side is in the groups: their text goes in as it was written.
  std::string text = reply.dump();
  text.pop_back();
  text += ",\"groups\":";
  text += cloud_standin::ledgerPartyMonthsText(conn, a.company, a.name, a.from, a.to, side);
  text += '}';
  return text;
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
  std::vector<std::string> params = periodParams(a);
  params.push_back(side);
  params.push_back(wanted);
  std::vector<std::string> pageParams = params;
  pageParams.push_back(std::to_string(offset));
  // Each entry as a voucher row of its own, so the voucher's number, type and other ledgers come with it.
  std::vector<VoucherRow> entries;
  std::vector<std::pair<Paise, std::string>> lines;  // each entry's amount and id
  std::int64_t n = -1;
  for (const TextRow& r : stored_rows::textRows(conn, kEntryPageSql, pageParams)) {
    VoucherRow v;
    v.date = r[1].value_or("");
    v.voucher = r[2].value_or("");
    entries.push_back(std::move(v));
    lines.emplace_back(paiseOf(r[0]), r[3].value_or(""));
    n = paiseOf(r[4]);
  }
  // A page past the end carries no count.
  if (n < 0) n = paiseOf(stored_rows::textRows(conn, kEntryCountSql, params).at(0)[0]);
  const std::int64_t end = std::min(n, offset + 100);
  std::vector<VoucherRow*> refs;
  for (VoucherRow& v : entries) refs.push_back(&v);
  fillDetails(conn, a, refs);
  Json rows = Json::array();
  for (size_t i = 0; i < entries.size(); ++i) {
    const VoucherRow& l = entries[i];
    const Paise paise = lines[i].first;
    rows.push_back(Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", l.voucher},
                        {"entry_id", lines[i].second}, {"voucher_number", l.number}, {"voucher_type", l.type},
                        {"booking_date", l.date}, {"counter_ledger_names", l.others},
                        {"amount_prefix", paise < 0 ? "+" : "\xE2\x88\x92"}, {"amount", money(std::llabs(paise))},
                        {"effect_amount", money(-paise)}});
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


// Balance-sheet ledgers: loans, fixed assets and capital. Their opening carries every earlier line forward.

const std::vector<std::string> kLoanRoots{"Secured Loans", "Unsecured Loans", "Loans (Liability)"};

// The ledger's first group among `roots` (itself when it is one), or "" when it sits under none of them.
std::string rootAmong(pg_conn* conn, const Ask& a, const std::vector<std::string>& roots) {
  if (!a.known) return {};
  if (std::find(roots.begin(), roots.end(), a.parent) != roots.end()) return a.parent;
  return modelOf(conn, a).firstOf(a.parent, roots);
}

bool balanceSheetIdentity(pg_conn* conn, const Ask& a, const char* kind, const std::vector<std::string>& roots,
                          const char* notOne, Json& reply) {
  const std::string root = rootAmong(conn, a, roots);
  // An overdraft account is a bank ledger, read on the cash and bank page.
  if (!a.known || root.empty() || (std::string(kind) == "loan" && (a.parent == "Bank OD A/c" || !a.root.empty()))) {
    reply["state"] = "unavailable";
    reply["reason"] = a.known ? notOne : "This ledger is not in the synced books.";
    return false;
  }
  reply["state"] = "available";
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"kind", kind}, {"ledger_name", a.name},
                       {"root_group", root}, {"group_name", a.parent}};
  return true;
}

const Json kLoanFieldInfo{
    {"opening", "What the loan stood at before the first day: its opening in Tally with every earlier voucher."},
    {"closing", "The opening with the period's additions less its deductions, at the end of the last day."},
    {"additions", "Credits to the loan in the period: money received on it and interest added to it."},
    {"deductions", "Debits to the loan in the period: repayments and amounts set off against it."}};

// The chart's points for every day of the period, each holding the day's closing.
Json everyDay(const Json& points, const std::string& from, const std::string& to) {
  Json out = Json::array();
  const std::int64_t days = std::max<std::int64_t>(1, cloud_standin::daysBetween(from, to));
  size_t next = 0;
  Json held;
  for (std::string d = from; d <= to; d = cloud_standin::addDays(d, 1)) {
    while (next < points.size() && points[next]["date"].get<std::string>() <= d) held = points[next++];
    Json p = held;
    p["date"] = d;
    p["x_fraction"] = double(cloud_standin::daysBetween(from, d)) / double(days);
    out.push_back(std::move(p));
  }
  return out;
}

// Additions (credits) or deductions (debits) by the group of each voucher's first other ledger.
Json loanMovement(pg_conn* conn, const Ask& a, bool additions) {
  std::map<std::string, std::string> parents;
  for (const TextRow& r : stored_rows::textRows(conn, kParentsSql, {a.company})) parents[r[0].value_or("")] = r[1].value_or("");
  std::map<std::string, std::map<std::string, Paise>> byGroup;
  for (const TextRow& r : stored_rows::textRows(conn, kFirstOtherSql, periodParams(a))) {
    const std::string other = r[0] ? *r[0] : std::string("(no other ledger)");
    const Paise v = paiseOf(additions ? r[2] : r[1]);
    if (!v) continue;
    const auto p = parents.find(other);
    byGroup[p == parents.end() || p->second.empty() ? other : p->second][other] += v;
  }
  const Json parties = cloud_standin::ledgerPartyMonths(conn, a.company, a.name, a.from, a.to, additions ? "credit" : "debit");
  Json rows = Json::array();
  for (const auto& [group, ledgers] : byGroup) {
    Paise total = 0;
    Json list = Json::array(), groups = Json::array();
    for (const auto& [name, paise] : ledgers) {
      total += paise;
      list.push_back(Json{{"ledger_name", name}, {"amount", money(paise)}});
      for (const Json& party : parties)
        if (party.value("key", std::string()) == name) groups.push_back(party);
    }
    rows.push_back(Json{{"key", group}, {"label", group}, {"amount", money(total)}, {"ledgers", std::move(list)},
                        {"party_month_groups", std::move(groups)}});
  }
  return rows;
}

Json loanSnapshot(pg_conn* conn, const Json& request, const cloud_standin::BalanceSheetLedgerSwitches& sw) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.loan.snapshot");
  reply["data_fingerprint"] = a.fingerprint;
  if (!balanceSheetIdentity(conn, a, "loan", kLoanRoots, "This ledger is not a loan ledger.", reply)) return reply;
  const Totals totals = totalsOf(conn, a);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  const Paise closing = opening - totals.debit + totals.credit;
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}, {"additions", money(totals.credit)},
                       {"deductions", money(totals.debit)}};
  reply["movement"] = {{"additions", loanMovement(conn, a, true)}, {"deductions", loanMovement(conn, a, false)}};
  // The story's chart over the day nets; a loan is owed on the credit side, so its highest is the most owed.
  Json story = cloud_standin::ledgerStoryChart(a.from, a.to, opening, dayNets(conn, a));
  Json points = textFigures(story["points"]);
  for (Json& p : points) p.erase("balance_side_label");
  Json daily = everyDay(points, a.from, a.to);
  if (sw.dailyPointShort && !daily.empty()) daily.erase(daily.end() - 1);
  reply["chart"] = {{"points", std::move(points)}, {"daily_points", std::move(daily)}, {"ticks", textFigures(story["ticks"])},
                    {"maximum", {{"amount", money(std::llround(story["maximum"]["amount"].get<double>() * 100.0))},
                                 {"intervals", story["maximum"]["intervals"]}}}};
  reply["presentation"] = {
      {"closing_label", closing > 0 ? "Payable in books" : closing < 0 ? "Debit balance in books" : "Closing balance"},
      {"balance_side_label", closing > 0 ? "Credit balance" : closing < 0 ? "Debit balance" : "Nil balance"},
      {"period_change", {{"label", "Change in period"}, {"amount", money(closing - opening)}}}};
  Json latest = Json::array();
  for (const VoucherRow& v : voucherPage(conn, a, 0, 10, true))
    latest.push_back(Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", v.voucher},
                          {"voucher_date", v.date}, {"voucher_type", v.type}, {"voucher_number", v.number},
                          {"kind", v.net() >= 0 ? "addition" : "deduction"},
                          {"label", v.net() >= 0 ? "Added to the loan" : "Taken off the loan"},
                          {"ledger_name", firstOther(v.others)}, {"amount", money(v.net())}});
  reply["latest_activity"] = std::move(latest);
  reply["field_info"] = kLoanFieldInfo;
  return reply;
}

Json loanLedger(pg_conn* conn, const Json& request, const cloud_standin::BalanceSheetLedgerSwitches& sw) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.loan.ledger");
  if (!balanceSheetIdentity(conn, a, "loan", kLoanRoots, "This ledger is not a loan ledger.", reply)) return reply;
  fullLedgerPages(conn, a, request, 50, reply);
  if (sw.otherFingerprint && json::present(request, "continuation")) reply["entries"]["data_fingerprint"] = a.fingerprint + "-other";
  return reply;
}

// Fixed assets and capital: each posting (a line on the ledger) in its summary row and movement section.
const char* const kPostingsSql = LEDGER_PERIOD_LINES " SELECT lid::text, scope, date, paise::text FROM m ORDER BY date, vid, lid";
const char* const kSameKindSql =
    "SELECT name FROM books_ledgers($1) WHERE parent IS NOT NULL";

struct Posting {
  std::string id, voucher, date;
  Paise paise = 0;  // the books' sign
  VoucherRow details;
};

Json postingJson(const Ask& a, const Posting& p) {
  return Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"entry_id", p.id}, {"voucher_guid", p.voucher},
              {"voucher_type", p.details.type}, {"voucher_number", p.details.number}, {"voucher_date", p.date},
              {"side", p.paise < 0 ? "debit" : p.paise > 0 ? "credit" : "zero"}, {"amount", money(std::llabs(p.paise))},
              {"counter_ledger_names", p.details.others}};
}

struct AssetKind {
  const char* kind;
  std::vector<std::string> roots;
  bool capital;
};
const AssetKind kFixedAsset{"fixed_asset", {"Fixed Assets"}, false};
const AssetKind kCapital{"capital", {"Capital Account"}, true};

std::vector<Posting> postingsOf(pg_conn* conn, const Ask& a) {
  std::vector<Posting> out;
  for (const TextRow& r : stored_rows::textRows(conn, kPostingsSql, periodParams(a)))
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), paiseOf(r[3]), {}});
  std::vector<VoucherRow*> refs;
  for (Posting& p : out) {
    p.details.voucher = p.voucher;
    refs.push_back(&p.details);
  }
  fillDetails(conn, a, refs);
  return out;
}

// What the totals and daily reads give, worked out from postings already read (each of those reads walks
// the same period's lines again).
Totals totalsOf(const std::vector<Posting>& postings) {
  Totals t;
  std::set<std::string_view> vouchers;
  for (const Posting& p : postings) {
    if (p.paise < 0) t.debit -= p.paise;
    if (p.paise > 0) t.credit += p.paise;
    vouchers.insert(p.voucher);
  }
  t.vouchers = std::int64_t(vouchers.size());
  t.lines = std::int64_t(postings.size());
  return t;
}

// Postings come in date order, so each day's lines sit together.
std::vector<std::pair<std::string, Paise>> dayNets(const std::vector<Posting>& postings) {
  std::vector<std::pair<std::string, Paise>> out;
  for (const Posting& p : postings) {
    if (out.empty() || out.back().first != p.date) out.emplace_back(p.date, 0);
    out.back().second += p.paise;
  }
  return out;
}

Json assetSnapshot(pg_conn* conn, const Json& request, const AssetKind& k, bool fullLedger, bool repeated,
                   const SharedRead* shared = nullptr) {
  const Ask a = readAsk(conn, request, shared);
  Json reply = base(a, (std::string("ledger.") + k.kind + (fullLedger ? ".ledger" : ".snapshot")).c_str());
  if (!balanceSheetIdentity(conn, a, k.kind, k.roots, k.capital ? "This ledger is not a capital ledger." : "This ledger is not a fixed asset.",
                            reply))
    return reply;
  const std::vector<Posting> postings = postingsOf(conn, a);
  const Totals totals = totalsOf(postings);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from, a.model.get());
  const Paise closing = opening - totals.debit + totals.credit;
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}};
  if (fullLedger) {
    Json entries = Json::array();
    for (const Posting& p : postings) entries.push_back(postingJson(a, p));
    reply["ledger_entries"] = std::move(entries);
    reply["ledger_entries_data_fingerprint"] = a.fingerprint + "-entries";
    return reply;
  }
  // Shown in the kind's own sign: an asset's debit, capital's credit, above zero.
  const auto shown = [&](Paise p) {
    Json b = balance(p);
    b["display_amount"] = money(k.capital ? p : -p);
    return b;
  };
  reply["display_basis"] = k.capital ? "Cr" : "Dr";
  reply["display_balances"] = {{"opening", shown(opening)}, {"closing", shown(closing)}};

  // Each posting's row and section: a line against depreciation is depreciation (or its reversal), one against
  // another ledger of the same kind a transfer, anything else other.
  std::map<std::string, bool> sameKind;
  const auto isSameKind = [&](const std::string& name) {
    const auto it = sameKind.find(name);
    if (it != sameKind.end()) return it->second;
    bool same = false;
    std::vector<TextRow> parents;
    if (!shared)
      parents = stored_rows::textRows(conn, "SELECT parent FROM books_ledgers($1) WHERE name = $2 LIMIT 1", {a.company, name});
    else if (const auto p = shared->parentOf.find(name); p != shared->parentOf.end())
      parents.push_back(TextRow{p->second});
    for (const TextRow& r : parents)
      same = !rootAmong(conn, Ask{a.company, {}, {}, {}, name, r[0].value_or(""), {}, {}, {}, false, true, {}, a.model}, k.roots).empty();
    return sameKind[name] = same;
  };
  struct Section {
    Paise paise = 0;
    Json rows = Json::array();
  };
  std::map<std::string, std::map<std::string, Section>> rows;  // row key -> section key
  for (const Posting& p : postings) {
    const bool debit = p.paise < 0;
    bool depreciation = false, transfer = false;
    for (const Json& o : p.details.others)
      if (o.is_string()) {
        depreciation = depreciation || (!k.capital && o.get<std::string>() == "Depreciation");
        transfer = transfer || isSameKind(o.get<std::string>());
      }
    const bool grows = debit != k.capital;  // an asset grows by a debit, capital by a credit
    std::string row = grows ? "additions" : "reductions";
    if (depreciation) row = grows ? "depreciation_reversal" : "depreciation";
    Section& s = rows[row][depreciation ? "depreciation" : transfer ? "transfers" : "other"];
    s.paise += std::llabs(p.paise);
    s.rows.push_back(postingJson(a, p));
  }
  const auto block = [&](const std::string& key, const std::vector<std::pair<std::string, std::string>>& sections) {
    Paise total = 0;
    Json list = Json::array();
    for (const auto& [skey, label] : sections) {
      Section& s = rows[key][skey];
      total += s.paise;
      list.push_back(Json{{"key", skey}, {"label", label}, {"amount", money(s.paise)}, {"rows", s.rows}});
    }
    return Json{{"amount", money(total)}, {"sections", std::move(list)}};
  };
  const std::vector<std::pair<std::string, std::string>> plain{{"transfers", "Transfers"}, {"other", "Other"}};
  const std::vector<std::pair<std::string, std::string>> dep{{"depreciation", "Depreciation"}};
  const char* grow = k.capital ? "Cr" : "Dr";
  const char* shrink = k.capital ? "Dr" : "Cr";
  Json summary = Json::array();
  const auto summaryRow = [&](const char* key, const char* label, const char* prefix, const char* direction,
                              const std::vector<std::pair<std::string, std::string>>& sections) {
    Json r = block(key, sections);
    r["key"] = key;
    r["label"] = label;
    r["prefix"] = prefix;
    r["direction"] = direction;
    summary.push_back(std::move(r));
  };
  summaryRow("additions", "Additions", "+ ", grow, plain);
  if (!k.capital) {
    summaryRow("depreciation", "Depreciation", "\xE2\x88\x92 ", shrink, dep);
    if (!rows["depreciation_reversal"].empty()) summaryRow("depreciation_reversal", "Depreciation reversed", "+ ", grow, dep);
  }
  summaryRow("reductions", k.capital ? "Drawings and reductions" : "Reductions", "\xE2\x88\x92 ", shrink, plain);
  for (Json& row : summary)
    for (Json& section : row["sections"])
      if (repeated && !section["rows"].empty()) {
        section["rows"].push_back(section["rows"][0]);
        repeated = false;
      }
  reply["summary_rows"] = std::move(summary);
  // The movement: every addition, and every reduction with depreciation among its sections.
  Json reductions = block("reductions", plain);
  if (!k.capital) {
    Json dep = block("depreciation", {{"depreciation", "Depreciation"}});
    Json& list = reductions["sections"];
    list.insert(list.begin() + 1, dep["sections"][0]);
    reductions["amount"] = money(rows["reductions"]["transfers"].paise + rows["reductions"]["other"].paise +
                                 rows["depreciation"]["depreciation"].paise);
  }
  reply["movement"] = {{"additions", block("additions", plain)}, {"reductions", std::move(reductions)}};
  reply["data_fingerprint"] = a.fingerprint;
  return reply;
}

// One posting's voucher as the ledger sees it: the voucher's every line, the posting's own marked. A drill
// naming another books version is answered "changed"; a posting that is not this ledger's, or lies outside
// the period, "unavailable".
const char* const kVoucherHeadSql =
    "SELECT voucher_day, coalesce(row->>'voucher_type', ''), coalesce(row->>'voucher_number', '') FROM ingest_rows"
    " WHERE company_guid = $1 AND tbl = 'vouchers' AND key = $2 AND voucher_day IS NOT NULL ORDER BY id DESC LIMIT 1";
const char* const kVoucherLinesSql =
    "SELECT id::text, coalesce(line_ledger, ''), coalesce(line_paise, 0)::text FROM ingest_rows"
    " WHERE company_guid = $1 AND tbl = 'voucher_ledger_entries' AND scope = $2 ORDER BY id";

Json assetVoucher(pg_conn* conn, const Json& request, const AssetKind& k) {
  const Ask a = readAsk(conn, request);
  const std::string voucher = field(request, "voucher_guid"), entry = field(request, "entry_id");
  Json reply{{"selections", a.selections}, {"company_guid", a.company}, {"ledger_guid", a.guid}, {"period_from", a.from},
             {"period_to", a.to}, {"exact_voucher_guid", voucher}};
  const std::string parent = field(request, "parent_data_fingerprint");
  if (parent != a.fingerprint && parent != a.fingerprint + "-entries") {
    reply["state"] = "changed";
    return reply;
  }
  Json identity;
  if (!balanceSheetIdentity(conn, a, k.kind, k.roots, "This ledger is not of this kind.", identity)) {
    reply["state"] = "unavailable";
    reply["reason"] = identity["reason"];
    return reply;
  }
  const std::vector<TextRow> head = stored_rows::textRows(conn, kVoucherHeadSql, {a.company, voucher});
  const std::string date = head.empty() ? std::string() : head[0][0].value_or("");
  const auto side = [](Paise p) { return p < 0 ? Json("Dr") : p > 0 ? Json("Cr") : Json(); };
  Json entries = Json::array(), selected;
  for (const TextRow& r : stored_rows::textRows(conn, kVoucherLinesSql, {a.company, voucher})) {
    const Paise p = paiseOf(r[2]);
    const bool mine = r[0].value_or("") == entry && r[1].value_or("") == a.name;
    entries.push_back(Json{{"entry_id", r[0].value_or("")}, {"ledger_name", r[1].value_or("")}, {"amount", money(std::llabs(p))},
                           {"direction", side(p)}, {"selected", mine}});
    if (mine)
      selected = Json{{"entry_id", entry}, {"ledger_guid", a.guid}, {"ledger_name", a.name}, {"amount", money(std::llabs(p))},
                      {"direction", side(p)}};
  }
  if (selected.is_null() || date < a.from || date > a.to) {
    reply["state"] = "unavailable";
    reply["reason"] = "This posting is not in the ledger for the period.";
    return reply;
  }
  reply["state"] = "available";
  reply["voucher_presentation"] = {{"voucher_guid", voucher}, {"voucher_date", date}, {"voucher_type", head[0][1].value_or("")},
                                   {"voucher_number", head[0][2].value_or("")}, {"selected", std::move(selected)},
                                   {"entries", std::move(entries)}};
  return reply;
}

// The Fixed Assets group: every ledger under it read as its own snapshot, their movement lines summed with
// the transfers between members kept apart (they net to zero within the group), and each member's closing.
const char* const kMembersSql =
    "SELECT ledger_guid, name, parent, is_revenue::text, coalesce(nature, '') FROM books_ledgers($1) ORDER BY id DESC";

// A money text of ours ("-12.05") back to paise, exactly.
Paise paiseOfMoney(const Json& v) {
  const std::string t = json::toStd(json::text(v));
  const bool negative = !t.empty() && t[0] == '-';
  const std::string digits = negative ? t.substr(1) : t;
  const auto dot = digits.find('.');
  Paise whole = std::strtoll(digits.substr(0, dot).c_str(), nullptr, 10) * 100;
  if (dot != std::string::npos) whole += std::strtoll((digits.substr(dot + 1) + "00").substr(0, 2).c_str(), nullptr, 10);
  return negative ? -whole : whole;
}

Json fixedAssetGroupSnapshot(pg_conn* conn, const Json& request) {
  const std::string company = field(request, "company_guid");
  const std::string from = day(request, "from_date"), to = day(request, "to_date");
  if (to < from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  // Built once and read by every member: building it refuses a looping tree.
  SharedRead shared{std::make_shared<const books_model::Books>(conn, company), fingerprintOf(conn, company), {}, {}};
  const books_model::Books& model = *shared.model;
  const std::string& fingerprint = shared.fingerprint;
  Json reply{{"page_id", "group.fixed_asset.snapshot"},
             {"selections", {{"company_guid", company}, {"from_date", from}, {"to_date", to}}},
             {"state", "available"},
             {"identity", {{"company_guid", company}, {"kind", "fixed_asset_group"}, {"root_group", "Fixed Assets"}}},
             {"data_fingerprint", fingerprint}};
  std::map<std::string, std::pair<std::string, std::string>> members;  // guid -> name, parent (latest row)
  std::set<std::string> met;
  for (const TextRow& r : stored_rows::textRows(conn, kMembersSql, {company})) {
    const std::string guid = r[0].value_or(""), parent = r[2].value_or("");
    if (r[1]) shared.parentOf.try_emplace(*r[1], parent);
    if (guid.empty() || !met.insert(guid).second) continue;
    shared.ledgers.emplace(guid, TextRow(r.begin() + 1, r.end()));
    if (parent == "Fixed Assets" || !model.firstOf(parent, {"Fixed Assets"}).empty()) members[guid] = {r[1].value_or(""), parent};
  }
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> ordered(members.begin(), members.end());
  std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.second.first < y.second.first; });
  Paise opening = 0, closing = 0, grossDebit = 0, grossCredit = 0;
  struct Line {
    Paise paise = 0;
    Json rows = Json::array();
  };
  std::map<std::string, Line> lines;
  Line transfers;
  Paise transferDebits = 0;
  Json ledgers = Json::array();
  for (const auto& [guid, np] : ordered) {
    const Json one = assetSnapshot(conn, Json{{"company_guid", company}, {"ledger_guid", guid}, {"from_date", from}, {"to_date", to}},
                                   kFixedAsset, false, false, &shared);
    if (json::text(json::member(one, "state")) != QStringLiteral("available")) continue;
    const Paise o = paiseOfMoney(one["balances"]["opening"]["amount"]);
    const Paise c = paiseOfMoney(one["balances"]["closing"]["amount"]);
    opening += o;
    closing += c;
    (c < 0 ? grossDebit : grossCredit) += std::llabs(c);
    Json member{{"ledger_guid", guid}, {"ledger_name", np.first}, {"snapshot", {{"data_fingerprint", fingerprint}}},
                {"opening", balance(o)}, {"closing", balance(c)}};
    if (np.second != "Fixed Assets") member["group_name"] = np.second;
    ledgers.push_back(std::move(member));
    for (const Json& row : one["summary_rows"]) {
      const std::string key = json::toStd(json::text(row["key"]));
      for (const Json& section : row["sections"])
        for (Json entry : section["rows"]) {
          const std::string side = json::toStd(json::text(entry["side"]));
          if (side != "debit" && side != "credit") continue;
          const Paise p = paiseOfMoney(entry["amount"]);
          entry["ledger_name"] = np.first;
          entry["parent_data_fingerprint"] = fingerprint;
          const bool transfer = json::text(section["key"]) == QStringLiteral("transfers");
          Line& into = transfer ? transfers : lines[key];
          into.paise += p;
          if (transfer && side == "debit") transferDebits += p;
          into.rows.push_back(std::move(entry));
        }
    }
  }
  Json summary = Json::array();
  const auto line = [&](const char* key, const char* label, const char* direction) {
    summary.push_back(Json{{"key", key}, {"label", label}, {"direction", direction}, {"amount", money(lines[key].paise)},
                           {"rows", lines[key].rows}});
  };
  line("additions", "Additions", "Dr");
  if (!lines["depreciation_reversal"].rows.empty()) line("depreciation_reversal", "Depreciation reversed", "Dr");
  line("depreciation", "Depreciation", "Cr");
  line("reductions", "Reductions", "Cr");
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}};
  reply["gross_debit_balances"] = money(grossDebit);
  reply["gross_credit_balances"] = money(grossCredit);
  reply["show_balance_sides"] = grossCredit != 0;
  reply["show_internal_transfers"] = !transfers.rows.empty();
  reply["ledger_count"] = ledgers.size();
  reply["ledgers"] = std::move(ledgers);
  reply["summary_rows"] = std::move(summary);
  reply["internal_transfers"] = {{"amount", money(transferDebits)}, {"label", "Transfers within Fixed Assets"},
                                 {"note", "Moved between the group's own ledgers: they change no total."},
                                 {"rows", std::move(transfers.rows)}};
  reply["movement_note"] = "Transfers between Fixed Assets ledgers are shown apart.";
  return reply;
}

// A root group and every group under it, by a walk over the groups alone (a loop ends the walk), and the
// company's ledgers with their groups, latest rows: cheaper than the whole books model for reads of one
// group's ledgers.
const char* const kTreeSql =
    "WITH RECURSIVE g AS (SELECT name, parent, reserved_name FROM books_groups($1)),"
    " tree(name) AS (SELECT name FROM g WHERE name = $2 OR reserved_name = $2"
    "  UNION SELECT g.name FROM g JOIN tree t ON g.parent = t.name)"
    " SELECT name FROM tree";
const char* const kLedgerRowsSql =
    "SELECT DISTINCT ON (coalesce(row->>'ledger_guid', key)) coalesce(row->>'ledger_guid', key), coalesce(row->>'name', ''),"
    " coalesce(row->>'parent', '') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'ledgers'"
    " ORDER BY coalesce(row->>'ledger_guid', key), id DESC";

std::set<std::string> groupTree(pg_conn* conn, const std::string& company, const std::string& root) {
  std::set<std::string> out{root};
  for (const TextRow& r : stored_rows::textRows(conn, kTreeSql, {company, root})) out.insert(r[0].value_or(""));
  return out;
}

struct LedgerRow {
  std::string guid, name, parent;
};
std::vector<LedgerRow> ledgerRows(pg_conn* conn, const std::string& company) {
  std::vector<LedgerRow> out;
  for (const TextRow& r : stored_rows::textRows(conn, kLedgerRowsSql, {company}))
    if (r[0] && !r[0]->empty()) out.push_back({*r[0], r[1].value_or(""), r[2].value_or("")});
  return out;
}

// One Duties & Taxes ledger: credits add to it, debits reduce it; its drill groups each side by the first
// other ledger of each voucher, then by month, then the vouchers.
const AssetKind kDutiesTax{"duties_tax", {"Duties & Taxes"}, false};
const char* const kTaxTypeSql =
    "SELECT coalesce(row->>'tax_type', '') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'ledgers'"
    " AND coalesce(row->>'ledger_guid', key) = $2 ORDER BY id DESC LIMIT 1";

std::string monthLabel(const std::string& yyyymm) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::string(kMonths[std::stoi(yyyymm.substr(4, 2)) - 1]) + " " + yyyymm.substr(0, 4);
}

// The rows are built member by member in place: an initializer list makes each pair a small array first, and
// a busy tax ledger's year is some 50,000 rows.
Json dutiesGroups(const Ask& a, const std::vector<Posting>& postings, int side) {  // side: 0 all, 1 credits, -1 debits
  struct Month {
    Paise credit = 0, debit = 0;
    Json rows = Json::array();
  };
  struct Party {
    Paise credit = 0, debit = 0;
    std::map<std::string, Month> months;
  };
  std::map<std::string, Party> parties;
  for (const Posting& p : postings) {
    if ((side > 0 && p.paise <= 0) || (side < 0 && p.paise >= 0) || p.paise == 0) continue;
    Party& party = parties[firstOther(p.details.others)];
    Month& m = party.months[p.date.substr(0, 6)];
    (p.paise > 0 ? party.credit : party.debit) += std::llabs(p.paise);
    (p.paise > 0 ? m.credit : m.debit) += std::llabs(p.paise);
    Json row = Json::object();
    auto& members = static_cast<Json::object_t::Container&>(row.get_ref<Json::object_t&>());
    members.reserve(9);
    members.emplace_back("key", p.id);
    members.emplace_back("voucher_guid", p.voucher);
    members.emplace_back("entry_id", p.id);
    members.emplace_back("voucher_type", p.details.type);
    members.emplace_back("voucher_number", p.details.number);
    members.emplace_back("voucher_date", p.date);
    members.emplace_back("amount_prefix", "");
    members.emplace_back("signed_amount", money(p.paise));
    members.emplace_back("amount", money(std::llabs(p.paise)));
    m.rows.push_back(std::move(row));
  }
  Json out = Json::array();
  for (auto& [name, party] : parties) {
    Json months = Json::array();
    for (auto& [key, m] : party.months)
      months.push_back(Json{{"key", name + ":" + key}, {"label", monthLabel(key)}, {"credit", money(m.credit)}, {"debit", money(m.debit)},
                            {"has_credit", m.credit != 0}, {"has_debit", m.debit != 0}, {"rows", std::move(m.rows)}});
    out.push_back(Json{{"key", name}, {"label", name}, {"credit", money(party.credit)}, {"debit", money(party.debit)},
                       {"has_credit", party.credit != 0}, {"has_debit", party.debit != 0}, {"months", std::move(months)}});
  }
  (void)a;
  return out;
}

Json dutiesTaxSnapshot(pg_conn* conn, const Json& request) {
  Ask a;
  a.company = field(request, "company_guid");
  a.guid = field(request, "ledger_guid");
  a.from = day(request, "from_date");
  a.to = day(request, "to_date");
  if (a.to < a.from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  a.selections = Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"from_date", a.from}, {"to_date", a.to}};
  for (const LedgerRow& l : ledgerRows(conn, a.company))
    if (l.guid == a.guid) {
      a.known = true;
      a.name = l.name;
      a.parent = l.parent;
    }
  a.fingerprint = fingerprintOf(conn, a.company);
  Json reply{{"selections", a.selections}};
  if (!a.known || !groupTree(conn, a.company, "Duties & Taxes").count(a.parent)) {
    reply["state"] = "unavailable";
    reply["reason"] = a.known ? "This ledger is not under Duties & Taxes." : "This ledger is not in the synced books.";
    return reply;
  }
  reply["state"] = "available";
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"kind", "duties_tax"}, {"ledger_name", a.name},
                       {"root_group", "Duties & Taxes"}, {"group_name", a.parent}};
  const std::vector<Posting> postings = postingsOf(conn, a);
  const Totals totals = totalsOf(postings);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  const Paise closing = opening - totals.debit + totals.credit;
  const auto shown = [](Paise p) {
    Json b = balance(p);
    b["signed_display_amount"] = money(p);
    b["balance_label"] = p > 0 ? "Credit balance" : p < 0 ? "Debit balance" : "Nil balance";
    return b;
  };
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}};
  reply["display_balances"] = {{"opening", shown(opening)}, {"closing", shown(closing)}};
  reply["data_fingerprint"] = a.fingerprint;
  Json entries = Json::array();
  std::int64_t credits = 0, debits = 0;
  for (const Posting& p : postings) {
    Json entry = Json::object();
    auto& members = static_cast<Json::object_t::Container&>(entry.get_ref<Json::object_t&>());
    members.reserve(7);
    members.emplace_back("company_guid", a.company);
    members.emplace_back("ledger_guid", a.guid);
    members.emplace_back("entry_id", p.id);
    members.emplace_back("voucher_guid", p.voucher);
    members.emplace_back("voucher_date", p.date);
    members.emplace_back("signed_amount", money(p.paise));
    members.emplace_back("amount", money(std::llabs(p.paise)));
    entries.push_back(std::move(entry));
    if (p.paise > 0) ++credits;
    if (p.paise < 0) ++debits;
  }
  reply["ledger_entries"] = std::move(entries);
  reply["groups"] = {{"all", dutiesGroups(a, postings, 0)}, {"credits", dutiesGroups(a, postings, 1)}, {"debits", dutiesGroups(a, postings, -1)}};
  reply["movement"] = {{"additions", {{"amount", money(totals.credit)}, {"entry_count", credits}}},
                       {"reductions", {{"amount", money(totals.debit)}, {"entry_count", debits}}}};
  std::string type;
  for (const TextRow& r : stored_rows::textRows(conn, kTaxTypeSql, {a.company, a.guid})) type = r[0].value_or("");
  std::string kind = QString::fromStdString(type).trimmed().toLower().toStdString();
  const QString upper = QString::fromStdString(a.name).toUpper();
  if (kind.empty()) kind = upper.contains(QLatin1String("TDS")) ? "tds" : upper.contains(QLatin1String("TCS")) ? "tcs" : "others";
  reply["tax_kind"] = kind;
  reply["show_chart"] = true;
  Json story = cloud_standin::ledgerStoryChart(a.from, a.to, opening, dayNets(postings));
  Json points = textFigures(story["points"]);
  reply["chart"] = {{"points", points}, {"daily_points", everyDay(points, a.from, a.to)}, {"ticks", textFigures(story["ticks"])},
                    {"maximum", {{"amount", money(std::llround(story["maximum"]["amount"].get<double>() * 100.0))},
                                 {"intervals", story["maximum"]["intervals"]}}}};
  reply["explanation"] = "The opening in the books, plus the period's credits, less its debits, gives the closing book balance. "
                         "No portal liability or refund is inferred.";
  return reply;
}

// Loans and advances (asset), investments and deposits: one ledger or every ledger under the family's root
// group with its subgroups. A debit adds to these assets, a credit reduces them.
struct AdvancesFamily {
  const char* kind;
  const char* root;
  const char* subtitle;
};
const AdvancesFamily kAdvances{"advances", "Loans & Advances (Asset)", "Loans & Advances (Asset)"};
const AdvancesFamily kInvestment{"investment", "Investments", "Investments"};
const AdvancesFamily kDeposits{"deposits", "Deposits (Asset)", "Deposits (Asset)"};

struct Member {
  Ask ask;
  Paise opening = 0, closing = 0;
  std::vector<Posting> postings;
};

const char* sideLabel(Paise p) { return p < 0 ? "Debit balance" : p > 0 ? "Credit balance" : "Nil balance"; }

Json shownBalance(Paise p) {
  Json b = balance(p);
  b["balance_label"] = sideLabel(p);
  return b;
}

// The members asked for: the one ledger, or every ledger under the root; none when the ledger is not of
// the family (the reason then says why).
std::vector<Member> advancesMembers(pg_conn* conn, const Json& request, const AdvancesFamily& f, bool group, std::string& reason) {
  const std::string company = field(request, "company_guid");
  const std::string from = day(request, "from_date"), to = day(request, "to_date");
  if (to < from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  const std::set<std::string> tree = groupTree(conn, company, f.root);
  const std::string asked = field(request, "ledger_guid");
  const std::string fingerprint = fingerprintOf(conn, company);
  std::vector<Member> out;
  bool known = false;
  for (const LedgerRow& l : ledgerRows(conn, company)) {
    if (!group && l.guid != asked) continue;
    known = true;
    if (!tree.count(l.parent)) continue;
    Member m;
    m.ask = Ask{company, l.guid, from, to, l.name, l.parent, {}, {}, fingerprint, false, true, {}};
    out.push_back(std::move(m));
  }
  if (!group && out.empty())
    reason = known ? std::string("This ledger is not under ") + f.root + "." : "This ledger is not in the synced books.";
  std::sort(out.begin(), out.end(), [](const Member& x, const Member& y) { return x.ask.name < y.ask.name; });
  for (Member& m : out) {
    m.postings = postingsOf(conn, m.ask);
    const Totals t = totalsOf(m.postings);
    m.opening = stored_rows::ledgerOpeningPaise(conn, company, m.ask.name, from);
    m.closing = m.opening - t.debit + t.credit;
  }
  return out;
}

Json advancesEntry(const Member& m, const Posting& p) {
  Json e = postingJson(m.ask, p);
  e["ledger_name"] = m.ask.name;
  const bool adds = p.paise < 0;
  e["signed_amount"] = money(adds ? std::llabs(p.paise) : -std::llabs(p.paise));
  e["amount_prefix"] = p.paise == 0 ? "" : adds ? "+ " : "\xE2\x88\x92 ";
  return e;
}

Json advancesRead(pg_conn* conn, const Json& request, const AdvancesFamily& f, bool fullLedger,
                  const cloud_standin::BalanceSheetLedgerSwitches& sw) {
  const bool group = json::textIs(request, "scope", QStringLiteral("group"));
  const std::string company = field(request, "company_guid");
  Json selections{{"company_guid", company}, {"scope", group ? "group" : "ledger"}};
  if (!group) selections["ledger_guid"] = field(request, "ledger_guid");
  selections["from_date"] = day(request, "from_date");
  selections["to_date"] = day(request, "to_date");
  Json reply{{"selections", selections}};
  std::string reason;
  std::vector<Member> members = advancesMembers(conn, request, f, group, reason);
  if (!reason.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = reason;
    return reply;
  }
  const std::string from = selections["from_date"], to = selections["to_date"];
  reply["state"] = "available";
  Json identity{{"company_guid", company}, {"kind", f.kind}, {"scope", group ? "group" : "ledger"}};
  if (group) identity["group_name"] = f.root;
  else {
    identity["ledger_guid"] = members[0].ask.guid;
    identity["ledger_name"] = members[0].ask.name;
  }
  reply["identity"] = std::move(identity);
  Paise opening = 0, closing = 0, debitClosing = 0, creditClosing = 0;
  for (const Member& m : members) {
    opening += m.opening;
    closing += m.closing;
    (m.closing < 0 ? debitClosing : creditClosing) += std::llabs(m.closing);
  }
  reply["balances"] = {{"opening", balance(opening)}, {"closing", balance(closing)}};
  if (group) {
    reply["balances"]["debit_closing"] = money(debitClosing);
    reply["balances"]["credit_closing"] = money(creditClosing);
  }
  reply["display_balances"] = {{"opening", shownBalance(opening)}, {"closing", shownBalance(closing)}};
  reply["data_fingerprint"] = fingerprintOf(conn, company);
  reply["balance_position"] = closing < 0 ? Json(group ? "Net receivable" : "Receivable")
                              : closing > 0 ? Json(group ? "Net payable" : "Payable") : Json();
  // Every posting of the members in date order.
  std::vector<std::pair<const Member*, const Posting*>> all;
  for (const Member& m : members)
    for (const Posting& p : m.postings) all.emplace_back(&m, &p);
  std::stable_sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.second->date < y.second->date; });
  if (fullLedger) {
    Json entries = Json::array();
    for (const auto& [m, p] : all) entries.push_back(advancesEntry(*m, *p));
    reply["ledger_entries"] = std::move(entries);
    return reply;
  }
  Paise added = 0, reduced = 0;
  Json addRows = Json::array(), reduceRows = Json::array();
  std::map<std::string, Paise> days;
  for (const auto& [m, p] : all) {
    days[p->date] += p->paise;
    if (p->paise < 0) {
      added += -p->paise;
      addRows.push_back(advancesEntry(*m, *p));
    } else if (p->paise > 0) {
      reduced += p->paise;
      reduceRows.push_back(advancesEntry(*m, *p));
    }
  }
  const auto groups = [&](const char* side) {
    return group ? Json::array() : cloud_standin::ledgerPartyMonths(conn, company, members[0].ask.name, from, to, side);
  };
  reply["movement"] = {{"additions", {{"amount", money(added)}, {"rows", std::move(addRows)}, {"groups", groups("debit")}}},
                       {"reductions", {{"amount", money(reduced)}, {"rows", std::move(reduceRows)}, {"groups", groups("credit")}}}};
  if (group) {
    Json list = Json::array(), active = Json::array(), nil = Json::array();
    for (const Member& m : members) {
      Json row{{"ledger_guid", m.ask.guid}, {"ledger_name", m.ask.name}, {"closing", shownBalance(m.closing)}};
      list.push_back(row);
      (m.closing == 0 ? nil : active).push_back(std::move(row));
    }
    reply["member_count"] = members.size();
    reply["members"] = std::move(list);
    if (sw.memberRowAsText && !active.empty()) active[0] = active[0]["ledger_name"];
    if (!sw.groupWithoutMemberLists) {
      reply["active_members"] = std::move(active);
      reply["nil_members"] = std::move(nil);
    }
    reply["show_balance_split"] = debitClosing != 0 && creditClosing != 0;
  }
  // The chart over the day nets, an asset read on its debit side.
  std::vector<std::pair<std::string, Paise>> nets(days.begin(), days.end());
  Json story = cloud_standin::ledgerStoryChart(from, to, opening, nets);
  Json points = textFigures(story["points"]);
  for (Json& pt : points) pt["balance_side_label"] = pt["balance_side_label"] == "Dr" ? "Debit balance" : pt["balance_side_label"] == "Cr" ? "Credit balance" : "Nil balance";
  Json daily = everyDay(points, from, to);
  reply["chart"] = {{"points", std::move(points)}, {"daily_points", std::move(daily)}, {"ticks", textFigures(story["ticks"])},
                    {"maximum", {{"amount", money(std::llround(story["maximum"]["amount"].get<double>() * 100.0))},
                                 {"intervals", story["maximum"]["intervals"]}}}};
  reply["explanation"] = std::string("The balance in the books: the opening with every debit added and every credit taken off, ") +
                         (group ? std::string("over every ledger under ") + f.root + " and its subgroups." : std::string("for this ledger."));
  reply["field_info"] = {{"balance_position", "Which side the closing stands on."},
                         {"display_balances", "Opening and closing as the books carry them, with their side."},
                         {"movement.additions", "Debits in the period: amounts given or added."},
                         {"movement.reductions", "Credits in the period: amounts received back or taken off."},
                         {"members", "Every ledger of the group with its closing."},
                         {"member_count", "The ledgers under the group, its subgroups included."},
                         {"balances.debit_closing", "The closings on the debit side, added up."},
                         {"balances.credit_closing", "The closings on the credit side, added up."},
                         {"chart", "Each day's closing balance."},
                         {"ledger_entries", "Every entry of the period, in date order."}};
  return reply;
}

// One entry's voucher with its every line, the tapped one selected.
Json advancesVoucher(pg_conn* conn, const Json& request, const AdvancesFamily& f) {
  const bool group = json::textIs(request, "scope", QStringLiteral("group"));
  const std::string company = field(request, "company_guid");
  const std::string voucher = field(request, "voucher_guid"), entry = field(request, "entry_id");
  Json selections{{"company_guid", company}, {"scope", group ? "group" : "ledger"}};
  if (!group) selections["ledger_guid"] = field(request, "ledger_guid");
  selections["from_date"] = day(request, "from_date");
  selections["to_date"] = day(request, "to_date");
  Json reply{{"selections", selections}, {"company_guid", company}, {"exact_voucher_guid", voucher}};
  if (field(request, "parent_data_fingerprint") != fingerprintOf(conn, company)) {
    reply["state"] = "changed";
    return reply;
  }
  std::string reason;
  const std::vector<Member> members = advancesMembers(conn, request, f, group, reason);
  std::map<std::string, const Member*> byName;
  for (const Member& m : members) byName[m.ask.name] = &m;
  const std::vector<TextRow> head = stored_rows::textRows(conn, kVoucherHeadSql, {company, voucher});
  const std::string date = head.empty() ? std::string() : head[0][0].value_or("");
  const auto side = [](Paise p) { return p < 0 ? Json("Dr") : p > 0 ? Json("Cr") : Json(); };
  Json entries = Json::array(), selected;
  for (const TextRow& r : stored_rows::textRows(conn, kVoucherLinesSql, {company, voucher})) {
    const Paise p = paiseOf(r[2]);
    const auto it = byName.find(r[1].value_or(""));
    const bool mine = r[0].value_or("") == entry && it != byName.end();
    entries.push_back(Json{{"entry_id", r[0].value_or("")}, {"ledger_name", r[1].value_or("")}, {"amount", money(std::llabs(p))},
                           {"direction", side(p)}, {"selected", mine}});
    if (mine)
      selected = Json{{"entry_id", entry}, {"ledger_guid", it->second->ask.guid}, {"ledger_name", it->second->ask.name},
                      {"amount", money(std::llabs(p))}};
  }
  if (selected.is_null() || date < selections["from_date"].get<std::string>() || date > selections["to_date"].get<std::string>()) {
    reply["state"] = "unavailable";
    reply["reason"] = "This entry is not in the ledger for the period.";
    return reply;
  }
  reply["state"] = "available";
  reply["voucher_presentation"] = {{"voucher_guid", voucher}, {"voucher_date", date}, {"voucher_type", head[0][1].value_or("")},
                                   {"voucher_number", head[0][2].value_or("")}, {"selected", std::move(selected)},
                                   {"entries", std::move(entries)}};
  return reply;
}

}  // namespace ledger_snapshot_rows

namespace cloud_standin {

std::string booksVersion(pg_conn* conn, const std::string& company) { return ledger_snapshot_rows::fingerprintOf(conn, company); }

void registerLedgerSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<const BalanceSheetLedgerSwitches> switches) {
  namespace ls = ledger_snapshot_rows;
  if (cloud->store)
    for (const char* sql : ls::kIndexesSql) {
      PGresult* made = PQexec(cloud->store->connection(), sql);
      const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
      const std::string error = ok ? std::string() : PQerrorMessage(cloud->store->connection());
      PQclear(made);
      if (!ok) throw std::runtime_error("ledger snapshot index: " + error);
    }
  const auto add = [&](const char* name, std::function<Json(pg_conn*, const Json&)> call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, std::move(call));
  };
  // Read at each call, so a test may flip a switch after wiring.
  const auto sw = switches ? switches : std::make_shared<const BalanceSheetLedgerSwitches>();
  add("getFinalCashBankLedgerSnapshot", &ls::cashBankSnapshot);
  add("getFinalCashBankLedger", &ls::cashBankLedger);
  add("getFinalCashBankLedgerVoucher", &ls::voucherCheck);
  add("getFinalBankCcLedgerVoucher", &ls::voucherCheck);
  add("getFinalCashBankMovementGroups", &ls::movementGroups);
  add("getFinalBankCcActivityPage", &ls::activityPage);
  add("getFinalBankAccountTypeClue", &ls::accountTypeClue);
  add("getFinalExpenseLedgerSnapshot", &ls::expenseSnapshot);
  addCompanyReadTextRoute(standin, cloud, {"getFinalExpenseLedgerGroups", "company_guid", true}, &ls::expenseGroups);
  add("getFinalExpenseLedgerEntries", &ls::expenseEntries);
  add("getFinalLoanLedgerSnapshot", [sw](pg_conn* c, const Json& r) { return ls::loanSnapshot(c, r, *sw); });
  add("getFinalLoanLedger", [sw](pg_conn* c, const Json& r) { return ls::loanLedger(c, r, *sw); });
  add("getFinalLoanLedgerVoucher", &ls::voucherCheck);
  const auto asset = [&](const char* snapshot, const char* ledger, const char* voucher, const ls::AssetKind* k) {
    add(snapshot, [sw, k](pg_conn* c, const Json& r) { return ls::assetSnapshot(c, r, *k, false, sw->repeatedPosting); });
    add(ledger, [k](pg_conn* c, const Json& r) { return ls::assetSnapshot(c, r, *k, true, false); });
    add(voucher, [k](pg_conn* c, const Json& r) { return ls::assetVoucher(c, r, *k); });
  };
  asset("getFinalFixedAssetLedgerSnapshot", "getFinalFixedAssetLedger", "getFinalFixedAssetLedgerVoucher", &ls::kFixedAsset);
  add("getFinalFixedAssetGroupSnapshot", &ls::fixedAssetGroupSnapshot);
  asset("getFinalCapitalLedgerSnapshot", "getFinalCapitalLedger", "getFinalCapitalLedgerVoucher", &ls::kCapital);
  add("getFinalDutiesTaxSnapshot", &ls::dutiesTaxSnapshot);
  add("getFinalDutiesTaxVoucher", [](pg_conn* c, const Json& r) { return ls::assetVoucher(c, r, ls::kDutiesTax); });
  const auto advances = [&](const char* snapshot, const char* ledger, const char* voucher, const ls::AdvancesFamily* f) {
    add(snapshot, [f, sw](pg_conn* c, const Json& r) { return ls::advancesRead(c, r, *f, false, *sw); });
    add(ledger, [f, sw](pg_conn* c, const Json& r) { return ls::advancesRead(c, r, *f, true, *sw); });
    add(voucher, [f](pg_conn* c, const Json& r) { return ls::advancesVoucher(c, r, *f); });
  };
  advances("getFinalAdvancesSnapshot", "getFinalAdvancesLedger", "getFinalAdvancesVoucher", &ls::kAdvances);
  advances("getFinalInvestmentSnapshot", "getFinalInvestmentLedger", "getFinalInvestmentVoucher", &ls::kInvestment);
  advances("getFinalDepositsSnapshot", "getFinalDepositsLedger", "getFinalDepositsVoucher", &ls::kDeposits);
}

void wireLedgerSnapshotsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerLedgerSnapshotRoutes(s, r.ingest, r.balanceSheetLedgers);
}

}  // namespace cloud_standin
