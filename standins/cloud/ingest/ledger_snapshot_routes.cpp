#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/ledger_snapshot_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/revenue_flow.h"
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

std::string field(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

std::string day(const Json& request, const char* key) {
  const std::string v = json::toStd(json::text(json::member(request, key)));
  if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      cloud_standin::addDays(v, 0) != v)
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return v;
}

// A balance in the books' sign (debit negative): its size shown, its side.
Json balance(Paise p) {
  Json b{{"amount", moneyText(p)}, {"display_amount", moneyText(std::llabs(p))}, {"direction", nullptr}};
  if (p != 0) b["direction"] = p < 0 ? "Dr" : "Cr";
  return b;
}

// Two reads, so that the highest alter id comes off its index rather than out of every voucher.
const char* const kFingerprintSql =
    "SELECT (SELECT count(*) FROM books_stored($1, 'vouchers'))::text,"
    " coalesce((SELECT max(CASE WHEN jsonb_typeof(row->'alter_id') = 'number' THEN (row->>'alter_id')::numeric END)"
    "  FROM books_stored($1, 'vouchers')), 0)::text";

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
  " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_stored($1, 'vouchers') v ON v.key = l.scope"          \
  "   AND v.voucher_day IS NOT NULL AND v.voucher_day >= $3 AND v.voucher_day <= $4"                                  \
  " WHERE l.line_ledger = $2"                            \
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
    " LEFT JOIN LATERAL (SELECT o.line_ledger AS name FROM books_stored($1, 'voucher_ledger_entries') o"
    "   WHERE o.scope = n.scope AND o.line_ledger IS DISTINCT FROM $2"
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
    "SELECT key, coalesce(row->>'voucher_number', ''), coalesce(row->>'voucher_type', '') FROM books_stored($1, 'vouchers')"
    " WHERE key = ANY($2::text[])";
const char* const kOthersSql =
    "SELECT scope, line_ledger FROM books_stored($1, 'voucher_ledger_entries')"
    " WHERE scope = ANY($2::text[]) AND line_ledger IS DISTINCT FROM $3 ORDER BY scope, id";

// The indexes the reads above go by; the same as the customer ledger's where they meet. Made once, with the routes.
const char* const kIndexesSql[] = {
    stored_rows::kLedgerLinesByVoucherIndexSql, stored_rows::kCountingVouchersIndexSql, stored_rows::kVoucherAlterIdsIndexSql,
    // Every line of some vouchers with its ledger, in line order, from the index alone (each voucher's other
    // ledgers: the breakdowns, the pages' counter-ledgers, the movement groups).
    "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_line_ledgers ON ingest_rows (company_guid, scope, id)"
    " INCLUDE (line_ledger) WHERE tbl = 'voucher_ledger_entries'",
};

const books_model::Books& modelOf(pg_conn* conn, const Ask& a) {
  if (!a.model) a.model = std::make_shared<const books_model::Books>(conn, a.company);
  return *a.model;
}

Ask readAsk(pg_conn* conn, const Json& request, const SharedRead* shared) {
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
    if (p.contains("amount") && p["amount"].is_number()) p["amount"] = moneyText(std::llround(p["amount"].get<double>() * 100.0));
  return points;
}

double share(Paise part, Paise whole) { return whole == 0 ? 0.0 : std::min(1.0, double(std::llabs(part)) / double(whole)); }

Json activityRow(const Ask& a, const VoucherRow& v) {
  // Money held: a debit to the bank is money in.
  return Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", v.voucher},
              {"label", labelOf(v.type, v.number) + " · " + firstOther(v.others)}, {"date", v.date},
              {"amount", moneyText(v.debit - v.credit)}};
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
    for (const auto& [group, paise] : byGroup) rows.push_back(Json{{"label", group}, {"amount", moneyText(paise)}});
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
              {"hero_amount", moneyText(std::llabs(closing))},
              {"data_fingerprint", a.fingerprint},
              {"period_change", {{"label", "Change in period"}, {"amount", moneyText(opening - closing)}}},
              {"lowest", {{"label", "Lowest closing on " + dayText(low.first)}, {"amount", moneyText(-low.second)}, {"date", low.first}}},
              {"highest", {{"label", "Highest closing on " + dayText(high.first)}, {"amount", moneyText(-high.second)}, {"date", high.first}}},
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

// Balance-sheet ledgers: loans, fixed assets and capital. Their opening carries every earlier line forward.

// Fixed assets and capital: each posting (a line on the ledger) in its summary row and movement section.
const char* const kPostingsSql = LEDGER_PERIOD_LINES " SELECT lid::text, scope, date, paise::text FROM m ORDER BY date, vid, lid";
const char* const kSameKindSql =
    "SELECT name FROM books_ledgers($1) WHERE parent IS NOT NULL";

}  // namespace ledger_snapshot_rows

namespace cloud_standin {

std::string booksVersion(pg_conn* conn, const std::string& company) { return ledger_snapshot_rows::fingerprintOf(conn, company); }

void registerLedgerSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<const BalanceSheetLedgerSwitches> switches) {
  namespace ls = ledger_snapshot_rows;
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), ls::kIndexesSql, "ledger snapshot index");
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
