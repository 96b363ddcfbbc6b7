#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/cash_bank_rows.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/income_question_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_snapshot_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/question_registry.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace money_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

const char* const kSales = "Sales Accounts";
const char* const kDirectIncome = "Direct Incomes";
const char* const kIndirectIncome = "Indirect Incomes";
const char* const kDirectExpense = "Direct Expenses";
const char* const kIndirectExpense = "Indirect Expenses";
constexpr qint64 kMaxPeriodDays = 3660;

// Each named ledger's lines on the counting vouchers of the range, by month, in the books' sign (a credit up).
const char* const kByMonthSql =
    "SELECT l.line_ledger, substr(v.voucher_day, 1, 6), sum(l.line_paise)::bigint::text"
    " FROM ingest_rows v JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries'"
    "  AND l.line_ledger IS NOT NULL AND l.line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb)) AND l.scope = v.key"
    " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    " GROUP BY 1, 2";

struct Ledger {
  std::string name, guid, group, groupGuid, root;
};

bool isYmd(const std::string& s) {
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return false;
  return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid();
}
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }

void checkPeriod(const std::string& company, const std::string& from, const std::string& to) {
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  if (!isYmd(from) || !isYmd(to) || to < from)
    throw IngestRefusalError(400, "invalid_request", "the dates must be yyyyMMdd days, the first not after the last");
  if (dayOf(from).daysTo(dayOf(to)) > kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the period is longer than ten years");
}

// The company's ledgers whose first group among `firstOf`, going up, is one of `keep`; Tally's deleted ones
// left out. In name order. `read`: the company's books model, when the caller has it already.
std::vector<Ledger> ledgersUnder(pg_conn* conn, const std::string& company, const std::vector<std::string>& firstOf,
                                 const std::set<std::string>& keep, const books_model::Books* read = nullptr) {
  const std::optional<books_model::Books> own = read ? std::nullopt : std::make_optional<books_model::Books>(conn, company);
  const books_model::Books& books = read ? *read : *own;
  const std::map<std::string, std::string>& groupGuids = books.groupGuids();
  std::vector<Ledger> out;
  for (const books_model::LedgerRow& r : books_model::ledgerRows(conn, company)) {
    const std::string root = books.firstOf(r.parent, firstOf);
    if (!keep.count(root)) continue;
    const auto g = groupGuids.find(r.parent);
    out.push_back({r.name, r.guid, r.parent, g == groupGuids.end() ? std::string() : g->second, root});
  }
  return out;
}

// Ledger name -> yyyyMM -> paise, credit up.
std::map<std::string, std::map<std::string, Paise>> byMonth(pg_conn* conn, const std::string& company, const std::string& from,
                                                            const std::string& to, const std::vector<Ledger>& ledgers) {
  std::map<std::string, std::map<std::string, Paise>> out;
  if (ledgers.empty()) return out;
  Json names = Json::array();
  for (const Ledger& l : ledgers) names.push_back(l.name);
  for (const TextRow& r : textRows(conn, kByMonthSql, {company, from, to, names.dump()}))
    out[r[0].value_or("")][r[1].value_or("")] += std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
  return out;
}

Paise sumOf(const std::map<std::string, Paise>& months) {
  Paise s = 0;
  for (const auto& [m, p] : months) s += p;
  return s;
}

// The months of the range, yyyyMM, in order.
std::vector<std::string> monthsOf(const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  const QDate last = dayOf(to);
  for (QDate m(dayOf(from).year(), dayOf(from).month(), 1); m <= last; m = m.addMonths(1))
    out.push_back(m.toString(QStringLiteral("yyyyMM")).toStdString());
  return out;
}

std::string monthLabel(const std::string& key) {
  return QDate(std::stoi(key.substr(0, 4)), std::stoi(key.substr(4, 2)), 1).toString(QStringLiteral("MMM yyyy")).toStdString();
}

std::string moneyText(Paise p) {
  const bool negative = p < 0;
  const unsigned long long a = negative ? 0ull - static_cast<unsigned long long>(p) : static_cast<unsigned long long>(p);
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + cents;
}
double rupees(Paise p) { return double(p) / 100.0; }

std::string textAt(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::int64_t integerAt(const Json& body, const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return fallback;
  if (!it->is_number_integer() || it->get<std::int64_t>() < low || it->get<std::int64_t>() > high)
    throw IngestRefusalError(400, "invalid_request",
                             std::string(key) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return it->get<std::int64_t>();
}

const std::vector<std::string>& incomeRoots() {
  static const std::vector<std::string> r = {kSales, kDirectIncome, kIndirectIncome};
  return r;
}
const std::vector<std::string>& expenseRoots() {
  static const std::vector<std::string> r = {kDirectExpense, kIndirectExpense};
  return r;
}

// --- Income ---------------------------------------------------------------------------------------

Json incomeQuestionTags() {
  return Json{{"entity", "ledger"}, {"variable", "income"}, {"answer", "amount"}, {"date_basis", "voucher_date"}};
}

struct IncomeRow {
  std::string key, label;
  Paise amount = 0;
};

Json incomeAnswer(pg_conn* conn, const Json& request) {
  const std::string question = textAt(request, "question_id");
  static const std::set<std::string> questions = {"income.overview", "income.heads", "income.groups", "income.trend"};
  if (!questions.count(question)) throw IngestRefusalError(400, "unknown_question", "No income question is answered under this id.");
  const std::string company = textAt(request, "company_guid"), from = textAt(request, "from_date"), to = textAt(request, "to_date");
  checkPeriod(company, from, to);
  for (const char* key : {"root_group_guid", "ledger_guid", "compare_from_date", "compare_to_date", "drill"})
    if (const auto it = request.find(key); it != request.end() && !it->is_null())
      throw IngestRefusalError(400, "invalid_request", std::string(key) + " is not answered here");
  const std::int64_t limit = integerAt(request, "limit", 10, 1, 500);
  const std::int64_t offset = integerAt(request, "offset", 0, 0, 1'000'000);

  const std::vector<Ledger> ledgers = ledgersUnder(conn, company, incomeRoots(), {kDirectIncome, kIndirectIncome});
  const auto lines = byMonth(conn, company, from, to, ledgers);
  Paise total = 0;
  std::vector<IncomeRow> rows;
  std::map<std::string, IncomeRow> groups;
  std::map<std::string, Paise> months;
  for (const Ledger& l : ledgers) {
    const auto it = lines.find(l.name);
    if (it == lines.end()) continue;
    const Paise net = sumOf(it->second);
    total += net;
    rows.push_back({l.guid, l.name, net});
    IncomeRow& g = groups[l.groupGuid.empty() ? l.group : l.groupGuid];
    g.key = l.groupGuid.empty() ? l.group : l.groupGuid;
    g.label = l.group;
    g.amount += net;
    for (const auto& [m, p] : it->second) months[m] += p;
  }
  if (question == "income.groups") {
    rows.clear();
    for (const auto& [k, g] : groups) rows.push_back(g);
  }
  if (question == "income.trend") {
    rows.clear();
    for (const std::string& m : monthsOf(from, to)) rows.push_back({m, monthLabel(m), months.count(m) ? months[m] : 0});
  } else {
    std::stable_sort(rows.begin(), rows.end(), [](const IncomeRow& a, const IncomeRow& b) { return a.amount > b.amount; });
  }
  const bool booked = !lines.empty();
  Json selections{{"company_guid", company}, {"from_date", from}, {"to_date", to}};
  for (const char* key : {"root_group_guid", "ledger_guid", "compare_from_date", "compare_to_date"}) selections[key] = nullptr;
  selections["drill"] = nullptr;
  Json reply{{"question_id", question},
             {"question", {{"id", question}, {"destination", "built_income_question"}, {"tags", incomeQuestionTags()}}},
             {"selections", std::move(selections)},
             {"basis_line", "Credit less debit on the ledgers under Direct and Indirect Incomes, Sales Accounts left out."},
             {"state", booked ? "available" : "no_activity"},
             {"field_info", {{"amount", {{"unit", "INR"}}}}},
             {"export", {{"columns", Json::array({"label", "amount"})}, {"complete", false}}}};
  Json page = Json::array();
  const std::int64_t count = booked ? std::int64_t(rows.size()) : 0;
  for (std::int64_t i = offset; booked && i < count && i < offset + limit; ++i)
    page.push_back({{"key", rows[i].key}, {"label", rows[i].label}, {"amount", moneyText(rows[i].amount)}});
  const std::int64_t shown = std::int64_t(page.size());
  reply["hero"] = {{"label", "Income booked"}, {"amount", moneyText(booked ? total : 0)}};
  reply["rows"] = std::move(page);
  reply["row_count"] = count;
  reply["shown_count"] = shown;
  reply["has_more"] = offset + shown < count;
  if (offset + shown < count) reply["next_offset"] = offset + shown;
  return reply;
}

// --- Expenses -------------------------------------------------------------------------------------

// The expense screens' presentation, as the money-went question has it, for another question and headline.
Json expenseQuestion(const std::string& id, const char* wording, const char* valueField) {
  Json q = cloud_standin::expensesMoneyWentQuestion();
  q["id"] = id;
  q["wording"] = wording;
  q["basis_line"] = "Debit less credit on the ledgers under Direct and Indirect Expenses, cancelled and optional vouchers left out.";
  q["hero"]["value_field"] = valueField;
  q["list"]["title"] = "Heads";
  q["states"]["no_entries"] = "No entries on this head in this period.";
  return q;
}

// Each named ledger's net line on each counting voucher of the range (a credit up), with the voucher's day.
const char* const kByVoucherSql =
    "SELECT l.line_ledger, v.key, v.voucher_day, sum(l.line_paise)::bigint::text"
    " FROM ingest_rows v JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries'"
    "  AND l.line_ledger IS NOT NULL AND l.line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb)) AND l.scope = v.key"
    " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    " GROUP BY 1, 2, 3";

struct VoucherLine {
  std::string ledger, voucher, day;
  Paise paise = 0;  // a credit up
};

std::vector<VoucherLine> voucherLines(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                      const std::vector<Ledger>& ledgers) {
  std::vector<VoucherLine> out;
  if (ledgers.empty()) return out;
  Json names = Json::array();
  for (const Ledger& l : ledgers) names.push_back(l.name);
  for (const TextRow& r : textRows(conn, kByVoucherSql, {company, from, to, names.dump()}))
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), std::strtoll(r[3].value_or("0").c_str(), nullptr, 10)});
  return out;
}

// One month of the range: its own first and last day inside the range.
std::pair<std::string, std::string> monthWindow(const std::string& month, const std::string& from, const std::string& to) {
  const QDate first(std::stoi(month.substr(0, 4)), std::stoi(month.substr(4, 2)), 1);
  const std::string a = first.toString(QStringLiteral("yyyyMMdd")).toStdString();
  const std::string b = first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  return {std::max(a, from), std::min(b, to)};
}

// Each head's debit less credit over the range (a head with no line left out).
struct Head {
  const Ledger* ledger;
  Paise value;
};
std::vector<Head> heads(const std::vector<Ledger>& ledgers, const std::map<std::string, std::map<std::string, Paise>>& lines) {
  std::vector<Head> out;
  for (const Ledger& l : ledgers)
    if (const auto it = lines.find(l.name); it != lines.end()) out.push_back({&l, -sumOf(it->second)});
  return out;
}

// --- Cash and bank --------------------------------------------------------------------------------

const char* const kCash = "Cash-in-Hand";
const char* const kBank = "Bank Accounts";
const char* const kOd = "Bank OD A/c";

const std::vector<std::string>& moneyRoots() {
  static const std::vector<std::string> r = {kCash, kBank, kOd};
  return r;
}

std::string nextDay(const std::string& ymd) { return dayOf(ymd).addDays(1).toString(QStringLiteral("yyyyMMdd")).toStdString(); }

std::string asOnOf(const Json& request, std::string& company) {
  company = textAt(request, "company_guid");
  const std::string asOn = textAt(request, "as_on");
  checkPeriod(company, asOn, asOn);
  return asOn;
}

// Each bank ledger's balance at the end of the day, debit negative.
struct Balance {
  const Ledger* ledger;
  Paise closing;
};
std::vector<Balance> closings(pg_conn* conn, const std::string& company, const std::vector<Ledger>& ledgers, const std::string& asOn) {
  std::vector<Balance> out;
  for (const Ledger& l : ledgers) out.push_back({&l, stored_rows::ledgerOpeningPaise(conn, company, l.name, nextDay(asOn))});
  return out;
}

Json balanceReply(const std::string& id, const std::string& company, const std::string& asOn) {
  return Json{{"question_id", id}, {"selections", {{"company_guid", company}, {"as_on", asOn}}}, {"as_on", asOn}, {"state", "available"}};
}

// Bank and OD ledgers: money held (a debit up) by section, the bank section's sum as the money in bank.
Json bankBalancePosition(pg_conn* conn, const Json& request) {
  std::string company;
  const std::string asOn = asOnOf(request, company);
  const std::vector<Ledger> ledgers = ledgersUnder(conn, company, moneyRoots(), {kBank, kOd});
  Json reply = balanceReply("bank.balance_position.v1", company, asOn);
  Json accounts = Json::array();
  Paise inBank = 0, odUsed = 0;
  for (const Balance& b : closings(conn, company, ledgers, asOn)) {
    const bool bank = b.ledger->root == kBank;
    if (bank) inBank -= b.closing;
    else if (b.closing > 0) odUsed += b.closing;
    accounts.push_back({{"ledger_guid", b.ledger->guid}, {"ledger_name", b.ledger->name}, {"display_amount", moneyText(-b.closing)},
                        {"direction", b.closing <= 0 ? "Dr" : "Cr"}, {"section", bank ? "bank" : "od"}});
  }
  reply["accounts"] = std::move(accounts);
  reply["money_in_bank"] = moneyText(inBank);
  reply["od_used"] = moneyText(odUsed);
  reply["tags"] = {{"basis", "ledger_closing"}};
  return reply;
}

}  // namespace money_rows

namespace mr = money_rows;

namespace {

// Every line of the counting vouchers of the range that touch one of the named ledgers (a credit up), with
// the voucher's number, type and guid.
const char* const kTouchingSql =
    "SELECT l.line_ledger, v.key, v.voucher_day, sum(l.line_paise)::bigint::text, coalesce(v.row->>'voucher_number', ''),"
    "  coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'voucher_guid', v.key)"
    " FROM ingest_rows v JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries'"
    "  AND l.line_ledger IS NOT NULL AND l.scope = v.key"
    " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    "  AND v.key IN (SELECT t.scope FROM ingest_rows t WHERE t.company_guid = $1 AND t.tbl = 'voucher_ledger_entries'"
    "   AND t.line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb)))"
    " GROUP BY 1, 2, 3, 5, 6, 7";

struct Touched {
  std::string day, number, type, guid;
  std::map<std::string, mr::Paise> lines;  // ledger -> net, a credit up
};

// One expense line's counter-ledger: tied when the other side of its voucher is one ledger.
struct Against {
  std::string key, name;
  bool tied = false;
  std::vector<std::string> reasons;
};

Json voucherBlock() {
  return Json{{"row_grain", "voucher"},
              {"parent_identity_field", "booked_against_key"},
              {"identity_bind", "identity"},
              {"parent_child_rule", "The vouchers add up to the row's figure."},
              {"voucher_value_field", "value"},
              {"metadata_fields", {"voucher_type"}},
              {"hero_value_field", "total"},
              {"hero_share_field", "share_pct"},
              {"voucher_count_field", "voucher_count"},
              {"voucher_tap", "exact_voucher"},
              {"exact_lines", true}};
}

struct AgainstRow {
  Against who;
  mr::Paise value = 0;
  std::set<std::string> vouchers;
  std::string group, root;
};

// The rows a set of expense ledgers was booked against over the range, tied ones by counter-ledger and the
// rest under one "not tied" row; also the vouchers behind each row.
struct AgainstTally {
  std::map<std::string, AgainstRow> rows;
  std::map<std::string, std::vector<std::pair<const Touched*, mr::Paise>>> vouchersOf;
  std::map<std::string, Touched> touched;
  mr::Paise total = 0;
  std::set<std::string> vouchers;
};

AgainstTally againstTally(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                          const std::vector<mr::Ledger>& heads) {
  AgainstTally t;
  std::set<std::string> names;
  Json list = Json::array();
  for (const mr::Ledger& l : heads) names.insert(l.name), list.push_back(l.name);
  if (heads.empty()) return t;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kTouchingSql, {company, from, to, list.dump()})) {
    Touched& v = t.touched[r[1].value_or("")];
    v.day = r[2].value_or("");
    v.number = r[4].value_or("");
    v.type = r[5].value_or("");
    v.guid = r[6].value_or("");
    v.lines[r[0].value_or("")] += std::strtoll(r[3].value_or("0").c_str(), nullptr, 10);
  }
  std::map<std::string, std::string> guidOf, parentOf;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, "SELECT row->>'name', row->>'ledger_guid', row->>'parent' FROM ingest_rows"
                                                             " WHERE company_guid = $1 AND tbl = 'ledgers'", {company}))
    guidOf[r[0].value_or("")] = r[1].value_or(""), parentOf[r[0].value_or("")] = r[2].value_or("");
  const books_model::Books books(conn, company);
  for (const auto& [key, v] : t.touched) {
    mr::Paise debit = 0;
    for (const auto& [ledger, p] : v.lines)
      if (names.count(ledger)) debit -= p;
    if (debit == 0) continue;
    // The other side: lines of the opposite sign on ledgers that are not among the heads.
    std::vector<std::string> other;
    for (const auto& [ledger, p] : v.lines)
      if (!names.count(ledger) && ((debit > 0 && p > 0) || (debit < 0 && p < 0))) other.push_back(ledger);
    Against a;
    if (other.size() == 1) {
      a.tied = true;
      a.name = other.front();
      a.key = guidOf[a.name].empty() ? a.name : guidOf[a.name];
    } else {
      a.key = "not_tied";
      a.name = "Not tied to one ledger";
      a.reasons.push_back(other.empty() ? "No counter-ledger on the voucher" : "Several counter-ledgers on one voucher");
    }
    AgainstRow& row = t.rows[a.key];
    if (row.who.key.empty()) {
      row.who = a;
      if (a.tied) {
        row.group = parentOf[a.name];
        row.root = books.primaryGroup(parentOf[a.name]);
      }
    }
    row.value += debit;
    row.vouchers.insert(key);
    t.vouchersOf[a.key].push_back({&v, debit});
    t.total += debit;
    t.vouchers.insert(key);
  }
  return t;
}

Json againstRowJson(const AgainstRow& r, std::int64_t rank) {
  Json reasons = Json::array();
  for (const std::string& w : r.who.reasons) reasons.push_back({{"words", w}});
  Json row{{"booked_against_key", r.who.key}, {"name", r.who.name}, {"value", mr::rupees(r.value)}, {"tied", r.who.tied},
           {"voucher_count", std::int64_t(r.vouchers.size())}, {"reasons", std::move(reasons)}};
  if (r.who.tied) {
    row["rank"] = rank;
    row["group_name"] = r.group;
    row["root_group"] = r.root;
  }
  return row;
}

std::vector<const AgainstRow*> sortedRows(const AgainstTally& t) {
  std::vector<const AgainstRow*> out;
  for (const auto& [k, r] : t.rows) out.push_back(&r);
  std::stable_sort(out.begin(), out.end(), [](const AgainstRow* a, const AgainstRow* b) {
    if (a->who.tied != b->who.tied) return a->who.tied;
    return a->value > b->value;
  });
  return out;
}

// The vouchers behind one row, as the generic drill lists them.
Json voucherRows(const AgainstTally& t, const std::string& key, mr::Paise& total) {
  Json rows = Json::array();
  total = 0;
  const auto it = t.vouchersOf.find(key);
  if (it == t.vouchersOf.end()) return rows;
  std::vector<std::pair<const Touched*, mr::Paise>> vs = it->second;
  std::stable_sort(vs.begin(), vs.end(), [](const auto& a, const auto& b) { return a.first->day < b.first->day; });
  for (const auto& [v, p] : vs) {
    rows.push_back({{"voucher_guid", v->guid}, {"voucher_number", v->number}, {"date", v->day}, {"voucher_type", v->type},
                    {"booked_against_key", key}, {"value", mr::rupees(p)}});
    total += p;
  }
  return rows;
}

}  // namespace

namespace {

// --- Expense movement: two periods side by side ---------------------------------------------------

// Fractions of one bar width on a scale shared by every value given.
struct BarScale {
  mr::Paise low = 0, high = 0;
  void take(mr::Paise v) { low = std::min(low, v), high = std::max(high, v); }
  static double rounded(double f) { return std::round(f * 10000.0) / 10000.0; }
  void put(Json& into, const char* prefix, mr::Paise v, bool withZero = false) const {
    const double span = double(high - low);
    const std::string p = prefix;
    into[p + "bar_start_fraction"] = span > 0 ? rounded(double(std::min<mr::Paise>(v, 0) - low) / span) : 0.0;
    into[p + "bar_fraction"] = span > 0 ? rounded(double(v < 0 ? -v : v) / span) : 0.0;
    if (withZero) into["zero_fraction"] = span > 0 ? rounded(double(-low) / span) : 0.0;
  }
};

// A month's cover by the synced books: none when they hold it whole; "unavailable" before they begin,
// "partial" for the month they begin in.
Json coverageOf(const std::string& from, const std::string& to, const std::string& begins) {
  if (begins.empty() || from >= begins) return nullptr;
  return Json{{"state", to < begins ? "unavailable" : "partial"}};
}

const char* directionOf(mr::Paise change) { return change > 0 ? "increased" : change < 0 ? "decreased" : "unchanged"; }

void putAmount(Json& into, const std::string& key, mr::Paise p) {
  into[key] = mr::rupees(p);
  into[key + "_text"] = mr::moneyText(p);
}

struct MovementAsk {
  std::string company, from, to, previousFrom, previousTo, filter, against, ledgerGuid;
  std::int64_t topN = 0;
  bool allVouchers = false;
};

MovementAsk movementAsk(const std::string& company, const std::string& from, const std::string& to, const Json& selections) {
  MovementAsk a{company, from, to, mr::textAt(selections, "previous_from_date"), mr::textAt(selections, "previous_to_date"),
                mr::textAt(selections, "movement_filter"), mr::textAt(selections, "booked_against"), {}, 0,
                mr::textAt(selections, "expense_view") == "vouchers"};
  mr::checkPeriod(company, from, to);
  mr::checkPeriod(company, a.previousFrom, a.previousTo);
  if (a.filter.empty()) a.filter = "all";
  if (a.filter != "all" && a.filter != "increased" && a.filter != "decreased")
    throw cloud_standin::IngestRefusalError(400, "invalid_request", "movement_filter must be all, increased or decreased");
  a.topN = mr::integerAt(selections, "top_n", 0, 0, 1000);
  return a;
}

// Net sales before GST over a range: credit less debit on the sales ledgers.
mr::Paise netSales(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                   const std::vector<mr::Ledger>& sales) {
  mr::Paise s = 0;
  for (const auto& [ledger, months] : mr::byMonth(conn, company, from, to, sales)) s += mr::sumOf(months);
  return s;
}

Json periodEcho(const MovementAsk& a) {
  return Json{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}, {"previous_from_date", a.previousFrom},
              {"previous_to_date", a.previousTo}, {"movement_filter", a.filter}};
}

Json movementTop(pg_conn* conn, const MovementAsk& a) {
  const std::vector<mr::Ledger> ledgers =
      mr::ledgersUnder(conn, a.company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  const auto prevLines = mr::byMonth(conn, a.company, a.previousFrom, a.previousTo, ledgers);
  const auto curLines = mr::byMonth(conn, a.company, a.from, a.to, ledgers);
  struct Row {
    const mr::Ledger* ledger;
    mr::Paise previous = 0, current = 0;
    bool hasPrevious = false, hasCurrent = false;
  };
  std::vector<Row> rows;
  mr::Paise previous = 0, current = 0, increases = 0, decreases = 0;
  std::map<std::string, mr::Paise> prevMonths, curMonths;  // expense debit per month
  for (const mr::Ledger& l : ledgers) {
    Row r{&l};
    if (const auto it = prevLines.find(l.name); it != prevLines.end()) {
      r.hasPrevious = true, r.previous = -mr::sumOf(it->second);
      for (const auto& [m, p] : it->second) prevMonths[m] -= p;
    }
    if (const auto it = curLines.find(l.name); it != curLines.end()) {
      r.hasCurrent = true, r.current = -mr::sumOf(it->second);
      for (const auto& [m, p] : it->second) curMonths[m] -= p;
    }
    if (!r.hasPrevious && !r.hasCurrent) continue;
    previous += r.previous, current += r.current;
    const mr::Paise change = r.current - r.previous;
    if (change > 0) increases += change;
    if (change < 0) decreases -= change;
    rows.push_back(r);
  }
  std::erase_if(rows, [&](const Row& r) {
    const mr::Paise c = r.current - r.previous;
    return (a.filter == "increased" && c <= 0) || (a.filter == "decreased" && c >= 0);
  });
  std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    return std::abs(x.current - x.previous) > std::abs(y.current - y.previous);
  });
  if (a.topN > 0 && rows.size() > std::size_t(a.topN)) rows.resize(std::size_t(a.topN));

  Json answer{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}, {"previous_from_date", a.previousFrom},
              {"previous_to_date", a.previousTo}, {"movement_filter", a.filter},
              {"basis", "Booked expense · before TDS"}};
  putAmount(answer, "previous_value", previous);
  putAmount(answer, "current_value", current);
  putAmount(answer, "change", current - previous);
  putAmount(answer, "increases", increases);
  putAmount(answer, "decreases", decreases);
  answer["direction"] = directionOf(current - previous);
  answer["data_state"] = rows.empty() && previous == 0 && current == 0 ? "zero" : "ready";

  BarScale scale;
  for (const Row& r : rows) scale.take(r.previous), scale.take(r.current);
  Json list = Json::array();
  for (const Row& r : rows) {
    Json row{{"expense_ledger_guid", r.ledger->guid}, {"name", r.ledger->name}, {"group_name", r.ledger->group},
             {"direction", directionOf(r.current - r.previous)}, {"previous_has_entries", r.hasPrevious},
             {"current_has_entries", r.hasCurrent}};
    putAmount(row, "previous_value", r.previous);
    putAmount(row, "current_value", r.current);
    putAmount(row, "change", r.current - r.previous);
    scale.put(row, "previous_", r.previous, true);
    scale.put(row, "current_", r.current);
    list.push_back(std::move(row));
  }
  answer["rows"] = std::move(list);

  const std::string begins = cash_bank_rows::booksBegin(conn, a.company);
  if (!begins.empty() && a.previousFrom < begins)
    answer["coverage_note"] = "The synced books begin on " + begins + "; months before it are not covered.";
  BarScale monthScale;
  for (const auto& [m, p] : prevMonths) monthScale.take(p);
  for (const auto& [m, p] : curMonths) monthScale.take(p);
  const auto months = [&](const std::string& from, const std::string& to, const std::map<std::string, mr::Paise>& values) {
    Json out = Json::array();
    for (const std::string& m : mr::monthsOf(from, to)) {
      const auto it = values.find(m);
      const mr::Paise v = it == values.end() ? 0 : it->second;
      const auto [mFrom, mTo] = mr::monthWindow(m, from, to);
      Json month{{"month", m}, {"label", mr::monthLabel(m)}, {"value", mr::rupees(v)}, {"value_text", mr::moneyText(v)},
                 {"has_entries", it != values.end()}, {"coverage", coverageOf(mFrom, mTo, begins)}};
      monthScale.put(month, "", v, true);
      out.push_back(std::move(month));
    }
    return out;
  };
  answer["previous_months"] = months(a.previousFrom, a.previousTo, prevMonths);
  answer["current_months"] = months(a.from, a.to, curMonths);

  const std::vector<mr::Ledger> sales = mr::ledgersUnder(conn, a.company, mr::incomeRoots(), {mr::kSales});
  const mr::Paise prevSales = netSales(conn, a.company, a.previousFrom, a.previousTo, sales);
  const mr::Paise curSales = netSales(conn, a.company, a.from, a.to, sales);
  Json s = Json::object();
  putAmount(s, "previous_value", prevSales);
  putAmount(s, "current_value", curSales);
  putAmount(s, "change", curSales - prevSales);
  answer["sales"] = std::move(s);
  return answer;
}

// One expense ledger's change by the ledger it was booked against, or (with a party or all vouchers) the
// vouchers of each period behind it.
Json movementHead(pg_conn* conn, const MovementAsk& a) {
  const std::vector<mr::Ledger> all = mr::ledgersUnder(conn, a.company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  std::vector<mr::Ledger> head;
  for (const mr::Ledger& l : all)
    if (l.guid == a.ledgerGuid) head.push_back(l);
  if (head.empty()) throw cloud_standin::IngestRefusalError(400, "invalid_request", "identity names no expense ledger of this company");
  const AgainstTally prev = againstTally(conn, a.company, a.previousFrom, a.previousTo, head);
  const AgainstTally cur = againstTally(conn, a.company, a.from, a.to, head);
  Json answer{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}, {"previous_from_date", a.previousFrom},
              {"previous_to_date", a.previousTo}, {"movement_filter", a.filter}, {"expense_ledger_guid", a.ledgerGuid},
              {"expense_ledger_name", head.front().name}, {"basis", "Booked expense · before TDS"},
              {"party_note", "Parties are the ledger on the other side of each voucher; a voucher with several is not tied."}};
  const bool vouchers = a.allVouchers || !a.against.empty();
  mr::Paise previous = 0, current = 0;
  if (vouchers) {
    answer["expense_view"] = "vouchers";
    if (!a.against.empty()) {
      answer["booked_against"] = a.against;
      // The party's own counter-ledger: a bank ledger does not name who was paid.
      const AgainstRow* who = nullptr;
      if (const auto it = cur.rows.find(a.against); it != cur.rows.end()) who = &it->second;
      else if (const auto it = prev.rows.find(a.against); it != prev.rows.end()) who = &it->second;
      if (who) {
        answer["counter_ledger_root_group"] = who->root;
        answer["is_bank"] = who->root == "Bank Accounts";
      }
    }
    const auto side = [&](const AgainstTally& t, const char* name, mr::Paise& sum) {
      std::vector<std::pair<const Touched*, std::pair<mr::Paise, std::string>>> vs;
      for (const auto& [key, entries] : t.vouchersOf)
        if (a.against.empty() || key == a.against)
          for (const auto& [v, p] : entries) vs.push_back({v, {p, key}});
      std::stable_sort(vs.begin(), vs.end(), [](const auto& x, const auto& y) { return x.first->day < y.first->day; });
      Json list = Json::array();
      for (const auto& [v, pk] : vs) {
        Json row{{"voucher_guid", v->guid}, {"voucher_number", v->number}, {"date", v->day},
                 {"voucher_type", v->type}, {"booked_against_key", pk.second}};
        putAmount(row, "value", pk.first);
        list.push_back(std::move(row));
        sum += pk.first;
      }
      answer[std::string(name) + "_vouchers"] = std::move(list);
    };
    side(prev, "previous", previous);
    side(cur, "current", current);
  } else {
    answer["expense_view"] = "booked_against";
    std::map<std::string, std::pair<const AgainstRow*, const AgainstRow*>> parties;
    for (const auto& [k, r] : prev.rows) parties[k].first = &r;
    for (const auto& [k, r] : cur.rows) parties[k].second = &r;
    struct Party {
      const AgainstRow* who;
      mr::Paise previous, current;
      bool hasPrevious, hasCurrent;
    };
    std::vector<Party> list;
    for (const auto& [k, pc] : parties) {
      const AgainstRow* who = pc.second ? pc.second : pc.first;
      list.push_back({who, pc.first ? pc.first->value : 0, pc.second ? pc.second->value : 0, pc.first != nullptr,
                      pc.second != nullptr});
      previous += list.back().previous, current += list.back().current;
    }
    std::stable_sort(list.begin(), list.end(), [](const Party& x, const Party& y) {
      if (x.who->who.tied != y.who->who.tied) return x.who->who.tied;
      return std::abs(x.current - x.previous) > std::abs(y.current - y.previous);
    });
    BarScale scale;
    for (const Party& p : list) scale.take(p.previous), scale.take(p.current);
    Json rows = Json::array();
    for (const Party& p : list) {
      Json row{{"booked_against_key", p.who->who.key}, {"name", p.who->who.name}, {"not_tied", !p.who->who.tied},
               {"is_bank", p.who->root == "Bank Accounts"},
               {"counter_ledger_root_group", p.who->root}, {"direction", directionOf(p.current - p.previous)},
               {"previous_has_entries", p.hasPrevious}, {"current_has_entries", p.hasCurrent}};
      putAmount(row, "previous_value", p.previous);
      putAmount(row, "current_value", p.current);
      putAmount(row, "change", p.current - p.previous);
      scale.put(row, "previous_", p.previous, true);
      scale.put(row, "current_", p.current);
      rows.push_back(std::move(row));
    }
    answer["rows"] = std::move(rows);
  }
  putAmount(answer, "previous_value", previous);
  putAmount(answer, "current_value", current);
  putAmount(answer, "change", current - previous);
  answer["direction"] = directionOf(current - previous);
  const bool none = vouchers ? answer["previous_vouchers"].empty() && answer["current_vouchers"].empty() : answer["rows"].empty();
  answer["data_state"] = none ? "zero" : "ready";
  return answer;
}

}  // namespace

namespace cloud_standin {

Json expenseMovement(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                     const Json& selections, const std::string& ledgerGuid) {
  MovementAsk a = movementAsk(company, from, to, selections);
  a.ledgerGuid = ledgerGuid;
  Json answer = a.ledgerGuid.empty() ? movementTop(conn, a) : movementHead(conn, a);
  answer["selections"] = periodEcho(a);
  return answer;
}

}  // namespace cloud_standin

namespace {

// --- Expenses beside sales: the two growths and expense per 100 of sales ----------------------------

std::string twoDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::round(v * 100.0) / 100.0 + 0.0);
  return buf;
}

struct Growth {
  bool ready = false;
  double rate = 0;  // unrounded
};
Growth growthOf(mr::Paise previous, mr::Paise current) {
  if (previous <= 0) return {};
  return {true, double(current - previous) / double(previous) * 100.0};
}

Json growthJson(const Growth& g, double low, double high) {
  if (!g.ready) return Json{{"state", "not_comparable"}, {"reason", "The comparison period has no positive amount to grow from."}};
  const double span = high - low;
  const auto f = [&](double v) { return span > 0 ? std::round(v / span * 10000.0) / 10000.0 : 0.0; };
  return Json{{"state", "ready"}, {"percentage", std::round(g.rate * 100.0) / 100.0}, {"percentage_text", twoDecimals(g.rate) + "%"},
              {"bar_start_fraction", f(std::min(g.rate, 0.0) - low)}, {"bar_fraction", f(std::abs(g.rate))}, {"zero_fraction", f(-low)}};
}

Json ratioJson(mr::Paise expense, mr::Paise sales) {
  if (sales <= 0) return Json{{"state", "unavailable"}, {"reason", "No net sales in this period."}};
  return Json{{"state", "ready"}, {"value_text", twoDecimals(double(expense) / double(sales) * 100.0)}};
}

}  // namespace

namespace cloud_standin {

Json expenseSalesGrowth(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                        const Json& selections) {
  const MovementAsk a = movementAsk(company, from, to, selections);
  const std::vector<mr::Ledger> ledgers =
      mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  const std::vector<mr::Ledger> sales = mr::ledgersUnder(conn, company, mr::incomeRoots(), {mr::kSales});
  // yyyyMM -> expense debit, sales credit
  const auto monthly = [&](const std::string& f, const std::string& t, mr::Paise& expense, mr::Paise& sold) {
    std::map<std::string, std::pair<mr::Paise, mr::Paise>> out;
    for (const auto& [l, months] : mr::byMonth(conn, company, f, t, ledgers))
      for (const auto& [m, p] : months) out[m].first -= p, expense -= p;
    for (const auto& [l, months] : mr::byMonth(conn, company, f, t, sales))
      for (const auto& [m, p] : months) out[m].second += p, sold += p;
    return out;
  };
  mr::Paise prevExpense = 0, prevSales = 0, curExpense = 0, curSales = 0;
  const auto prevMonths = monthly(a.previousFrom, a.previousTo, prevExpense, prevSales);
  const auto curMonths = monthly(a.from, a.to, curExpense, curSales);
  const Growth e = growthOf(prevExpense, curExpense), s = growthOf(prevSales, curSales);
  double low = 0, high = 0;
  for (const Growth& g : {e, s})
    if (g.ready) low = std::min(low, g.rate), high = std::max(high, g.rate);

  Json answer{{"company_guid", company}, {"current_from_date", from}, {"current_to_date", to},
              {"previous_from_date", a.previousFrom}, {"previous_to_date", a.previousTo}, {"data_state", "ready"},
              {"expense_growth", growthJson(e, low, high)}, {"sales_growth", growthJson(s, low, high)},
              {"cost_ratio", {{"previous", ratioJson(prevExpense, prevSales)}, {"current", ratioJson(curExpense, curSales)}}}};
  Json verdict{{"state", e.ready && s.ready ? "ready" : "not_ready"}};
  if (e.ready && s.ready) {
    verdict["verdict"] = e.rate > s.rate   ? "Expenses grew faster than sales."
                         : e.rate < s.rate ? "Sales grew faster than expenses."
                                           : "Expenses and sales grew at the same rate.";
  } else {
    verdict["verdict"] = "Growth cannot be compared for these periods.";
    verdict["reason"] = "A growth rate needs a positive amount in the comparison period.";
  }
  answer["growth_comparison"] = std::move(verdict);
  putAmount(answer, "previous_value", prevExpense);
  putAmount(answer, "current_value", curExpense);
  Json salesMap = Json::object();
  putAmount(salesMap, "previous_value", prevSales);
  putAmount(salesMap, "current_value", curSales);
  answer["sales"] = std::move(salesMap);
  const std::string begins = cash_bank_rows::booksBegin(conn, company);
  if (!begins.empty() && a.previousFrom < begins) {
    // Incomplete books withhold the conclusion.
    answer["data_state"] = "partial";
    answer["coverage_note"] = "The synced books begin on " + begins + ", inside the comparison period; the conclusion is withheld.";
    answer["growth_comparison"] = Json{{"state", "not_ready"}, {"verdict", "Growth cannot be compared for these periods."},
                                       {"reason", "The books do not cover the whole comparison period."}};
  }
  Json months = Json::array();
  const auto side = [&](const char* name, const std::string& f, const std::string& t,
                        const std::map<std::string, std::pair<mr::Paise, mr::Paise>>& values) {
    for (const std::string& m : mr::monthsOf(f, t)) {
      const auto [mFrom, mTo] = mr::monthWindow(m, f, t);
      const auto it = values.find(m);
      const mr::Paise ex = it == values.end() ? 0 : it->second.first, sa = it == values.end() ? 0 : it->second.second;
      Json row{{"label", mr::monthLabel(m)}, {"from_date", mFrom}, {"to_date", mTo}, {"side", name}, {"month", m},
               {"coverage", coverageOf(mFrom, mTo, begins)}};
      putAmount(row, "expense_value", ex);
      putAmount(row, "sales_value", sa);
      months.push_back(std::move(row));
    }
  };
  side("previous", a.previousFrom, a.previousTo, prevMonths);
  side("current", from, to, curMonths);
  answer["month_comparison"] = std::move(months);
  answer["rows"] = Json::array();  // the client reads a list; the months stand in its place
  return answer;
}

void addExpenseComparisonExport(Json& answer, const std::string& question, const ExpenseComparisonSwitches& sw) {
  if (!answer.is_object()) return;
  const auto pick = [](const Json& from, std::initializer_list<const char*> keys) {
    Json out = Json::object();
    for (const char* k : keys)
      if (from.contains(k)) out[k] = from[k];
    return out;
  };
  Json columns = Json::array(), rows = Json::array();
  if (question == "expenses.movement") {
    if (answer.contains("previous_vouchers")) {
      columns = {"period", "voucher_guid", "date", "voucher_type", "voucher_number", "value"};
      for (const char* side : {"current", "previous"})
        for (const Json& v : answer[std::string(side) + "_vouchers"]) {
          Json row = pick(v, {"voucher_guid", "date", "voucher_type", "voucher_number", "value"});
          row["period"] = side;
          rows.push_back(std::move(row));
        }
    } else {
      const bool parties = answer.contains("expense_ledger_guid");
      columns = parties ? Json{"booked_against_key", "name", "previous_value", "current_value", "change", "direction"}
                        : Json{"expense_ledger_guid", "name", "previous_value", "current_value", "change", "direction"};
      for (const Json& r : answer["rows"])
        rows.push_back(parties ? pick(r, {"booked_against_key", "name", "previous_value", "current_value", "change", "direction"})
                               : pick(r, {"expense_ledger_guid", "name", "previous_value", "current_value", "change", "direction"}));
    }
  } else if (question == "expenses.sales_growth") {
    columns = {"side", "month", "label", "expense_value", "sales_value"};
    for (const Json& m : answer["month_comparison"]) rows.push_back(pick(m, {"side", "month", "label", "expense_value", "sales_value"}));
  } else {
    return;
  }
  answer["export"] = Json{{"columns", std::move(columns)}, {"rows", std::move(rows)}};
  if (sw.exportOfOtherCompany) answer["company_guid"] = "another-company";
}

Json expenseDrill(pg_conn* conn, const std::string& question, const std::string& company, const std::string& from,
                  const std::string& to, const std::string& identity, const std::string& drillKind, const Json& selections) {
  if (question == "expenses.movement") return Json{{"drill", voucherBlock()}, {"answer", expenseMovement(conn, company, from, to, selections, identity)}, {"rows", Json::array()}};
  mr::checkPeriod(company, from, to);
  const books_model::Books books(conn, company);
  std::vector<mr::Ledger> heads = mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense}, &books);
  const std::string group = mr::textAt(selections, "expense_group"), view = mr::textAt(selections, "expense_view");
  const std::string against = mr::textAt(selections, "booked_against");
  Json echo = selections;
  echo["company_guid"] = company;
  echo["from_date"] = from;
  echo["to_date"] = to;
  Json answer{{"company_guid", company}, {"data_state", "ready"}, {"selections", echo}};
  if (question == "expenses.money_went" && drillKind == "hero" && !group.empty()) {
    // The heads of the group: those whose own group is the group asked for.
    std::erase_if(heads, [&](const mr::Ledger& l) {
      const std::string guid = books.groupGuid(l.group);
      return (guid.empty() ? l.group : guid) != group;
    });
    answer["group_guid"] = group;
  } else if (drillKind == "row" && (view == "booked_against" || !against.empty())) {
    std::erase_if(heads, [&](const mr::Ledger& l) { return l.guid != identity; });
    if (heads.empty()) throw IngestRefusalError(400, "invalid_request", "identity names no expense head of this company");
    answer["expense_ledger_guid"] = identity;
  } else {
    return Json{{"drill", voucherBlock()}, {"unavailable_reason", "This answer offers no drill."}};
  }
  const AgainstTally t = againstTally(conn, company, from, to, heads);
  Json reply{{"drill", voucherBlock()}, {"hero", {{"measure", "value"}}}};
  if (!against.empty()) {
    // The vouchers behind one row.
    mr::Paise total = 0;
    reply["rows"] = voucherRows(t, against, total);
    answer["total"] = mr::rupees(total);
    answer["share_pct"] = t.total ? std::round(10000.0 * double(total) / double(t.total)) / 100.0 : 0.0;
    answer["voucher_count"] = reply["rows"].size();
    answer["hero"] = {{"value", mr::rupees(total)}, {"voucher_count", reply["rows"].size()}};
    reply["answer"] = std::move(answer);
    return reply;
  }
  mr::Paise notTied = 0;
  std::int64_t tiedCount = 0;
  Json rows = Json::array();
  std::map<std::string, Json> sections;
  std::map<std::string, mr::Paise> sectionValue;
  for (const AgainstRow* r : sortedRows(t)) {
    if (r->who.tied) ++tiedCount;
    else notTied += r->value;
    Json row = againstRowJson(*r, tiedCount);
    const std::string section = !r->who.tied ? "not_tied"
                                : (r->root == "Sundry Creditors" || r->root == "Sundry Debtors" ||
                                   r->group == "Sundry Creditors" || r->group == "Sundry Debtors")
                                    ? "parties"
                                : (r->root == "Cash-in-Hand" || r->root == "Bank Accounts" || r->root == "Bank OD A/c" ||
                                   r->group == "Cash-in-Hand" || r->group == "Bank Accounts" || r->group == "Bank OD A/c")
                                    ? "cash_bank"
                                    : "other";
    sectionValue[section] += r->value;
    if (!sections.count(section)) sections[section] = Json::array();
    sections[section].push_back(row);
    rows.push_back(std::move(row));
  }
  answer["hero"] = {{"value", mr::rupees(t.total)}, {"voucher_count", std::int64_t(t.vouchers.size())},
                    {"not_tied_value", mr::rupees(notTied)}};
  answer["total"] = mr::rupees(t.total);
  answer["voucher_count"] = std::int64_t(t.vouchers.size());
  if (answer.contains("group_guid")) {
    Json list = Json::array();
    const std::pair<const char*, const char*> order[] = {
        {"parties", "Parties"}, {"cash_bank", "Cash and bank"}, {"other", "Other ledgers"}, {"not_tied", "Not tied to one ledger"}};
    for (const auto& [key, title] : order)
      if (sections.count(key))
        list.push_back({{"section", key}, {"title", title}, {"value", mr::rupees(sectionValue[key])}, {"rows", sections[key]}});
    answer["sections"] = std::move(list);
  } else {
    answer["rows"] = std::move(rows);
    answer["ledger_count"] = tiedCount;
  }
  reply["answer"] = std::move(answer);
  reply["rows"] = Json::array();
  return reply;
}


Json incomeQuestion(pg_conn* conn, const Json& request) { return mr::incomeAnswer(conn, request); }

void addMoneyCatalogueQuestions(QuestionCatalogue& catalogue) {
  const auto add = [&](const char* id, const char* wording, const char* valueField) {
    catalogue.questions[id] = {{"compute", "money_expenses"}, {"variant", id},
                               {"question", mr::expenseQuestion(id, wording, valueField)}};
  };
  add("expenses.heads.top", "Which expense heads took the most?", "total_heads_value");
  add("expenses.heads.in_minus", "Which expense heads are in minus?", "total_minus_value");
  add("expenses.income_heads.in_debit", "Which income heads have money going out?", "total_income_heads_in_debit_value");
  add("expenses.monthly", "How much was spent each month?", "total_value");
  add("expenses.head_by_month", "How much went on this head each month?", "total_value");
  add("expenses.movement", "Which expenses changed, and by how much?", "change");
  catalogue.questions["expenses.movement"]["question"]["drill"] = voucherBlock();
  add("expenses.sales_growth", "Are my expenses growing faster than my sales?", "current_value");
}

Json expenseQuestionAnswer(pg_conn* conn, const std::string& variant, const std::string& company, const std::string& from,
                           const std::string& to, const Json& selections) {
  if (variant == "expenses.movement") return expenseMovement(conn, company, from, to, selections, {});
  if (variant == "expenses.sales_growth") return expenseSalesGrowth(conn, company, from, to, selections);
  mr::checkPeriod(company, from, to);
  Json answer{{"company_guid", company}, {"from_date", from}, {"to_date", to},
              {"basis", "Booked · debit less credit · before TDS"}};
  const bool incomeHeads = variant == "expenses.income_heads.in_debit";
  const std::vector<mr::Ledger> ledgers =
      incomeHeads ? mr::ledgersUnder(conn, company, mr::incomeRoots(), {mr::kDirectIncome, mr::kIndirectIncome})
                  : mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  if (variant == "expenses.monthly" || variant == "expenses.head_by_month") {
    std::vector<mr::Ledger> chosen = ledgers;
    const bool one = variant == "expenses.head_by_month";
    if (one) {
      const std::string guid = mr::textAt(selections, "ledger_guid");
      std::erase_if(chosen, [&](const mr::Ledger& l) { return l.guid != guid; });
      if (chosen.empty()) throw IngestRefusalError(400, "invalid_request", "ledger_guid names no expense head of this company");
      answer["expense_ledger_guid"] = guid;
      answer["ledger_guid"] = guid;
      answer["name"] = chosen.front().name;
      // The head's groups, from its primary group down to its own.
      const books_model::Books books(conn, company);
      Json path = Json::array();
      for (const books_model::Link& g : books.chain(chosen.front().group))
        if (g.inBooks) path.insert(path.begin(), g.name);
      answer["group_path"] = std::move(path);
    }
    std::map<std::string, const mr::Ledger*> byName;
    for (const mr::Ledger& l : chosen) byName[l.name] = &l;
    struct MonthHead {
      mr::Paise debit = 0;
      std::set<std::string> vouchers;
    };
    std::map<std::string, std::map<std::string, MonthHead>> months;  // yyyyMM -> ledger -> net debit, vouchers
    std::map<std::string, std::set<std::string>> monthVouchers;
    std::map<std::string, mr::Paise> perVoucher;
    std::set<std::string> vouchers;
    mr::Paise yearEnd = 0;
    for (const mr::VoucherLine& l : mr::voucherLines(conn, company, from, to, chosen)) {
      const std::string m = l.day.substr(0, 6);
      MonthHead& h = months[m][l.ledger];
      h.debit -= l.paise;
      h.vouchers.insert(l.voucher);
      monthVouchers[m].insert(l.voucher);
      perVoucher[l.voucher] -= l.paise;
      vouchers.insert(l.voucher);
      if (l.day.substr(4, 4) == "0331") yearEnd -= l.paise;
    }
    Json list = Json::array(), rows = Json::array();
    std::int64_t withEntries = 0;
    mr::Paise total = 0, highest = 0;
    std::string highestMonth;
    for (const std::string& m : mr::monthsOf(from, to)) {
      const auto [mFrom, mTo] = mr::monthWindow(m, from, to);
      const auto it = months.find(m);
      mr::Paise value = 0;
      Json heads = Json::array();
      if (it != months.end()) {
        std::vector<std::pair<std::string, const MonthHead*>> sorted;
        for (const auto& [name, h] : it->second) sorted.emplace_back(name, &h);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second->debit > b.second->debit; });
        for (const auto& [name, h] : sorted) {
          value += h->debit;
          heads.push_back({{"expense_ledger_guid", byName[name]->guid}, {"name", name}, {"value", mr::rupees(h->debit)},
                           {"voucher_count", std::int64_t(h->vouchers.size())}});
        }
      }
      const bool entries = it != months.end();
      if (entries) {
        ++withEntries;
        if (highestMonth.empty() || value > highest) highest = value, highestMonth = m;
        rows.push_back({{"month", m}, {"name", mr::monthLabel(m)}, {"value", mr::rupees(value)}, {"share_pct", 0.0},
                        {"drill_available", false}});
      }
      total += value;
      list.push_back({{"month", m}, {"has_entries", entries}, {"from_date", mFrom}, {"to_date", mTo}, {"value", mr::rupees(value)},
                      {"head_count", std::int64_t(heads.size())},
                      {"voucher_count", entries ? std::int64_t(monthVouchers[m].size()) : 0}, {"heads", std::move(heads)}});
    }
    answer["months"] = std::move(list);
    answer["rows"] = std::move(rows);
    answer["months_in_window"] = answer["months"].size();
    answer["months_with_entries"] = withEntries;
    answer["total_value"] = mr::rupees(total);
    if (!highestMonth.empty()) answer["highest_month"] = {{"month", highestMonth}, {"value", mr::rupees(highest)}};
    if (one) {
      answer["voucher_count"] = std::int64_t(vouchers.size());
      if (!perVoucher.empty()) {
        mr::Paise largest = perVoucher.begin()->second;
        for (const auto& [k, p] : perVoucher) largest = std::max(largest, p);
        answer["largest_voucher_net_debit"] = mr::rupees(largest);
      }
      answer["year_end_net_debit"] = mr::rupees(yearEnd);
    }
    answer["data_state"] = withEntries > 0 ? "ready" : (one ? "no_entries" : "zero");
    return answer;
  }
  // The head lists: booked heads (a debit), heads in minus (a credit), income heads with a debit.
  const char* totalField = variant == "expenses.heads.top"        ? "total_heads_value"
                           : variant == "expenses.heads.in_minus" ? "total_minus_value"
                                                                  : "total_income_heads_in_debit_value";
  std::map<std::string, std::set<std::string>> headVouchers;
  for (const mr::VoucherLine& l : mr::voucherLines(conn, company, from, to, ledgers)) headVouchers[l.ledger].insert(l.voucher);
  std::vector<mr::Head> kept;
  for (const mr::Head& h : mr::heads(ledgers, mr::byMonth(conn, company, from, to, ledgers))) {
    const bool debit = h.value > 0;
    if (variant == "expenses.heads.in_minus" ? h.value < 0 : debit) kept.push_back(h);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const mr::Head& a, const mr::Head& b) {
    return std::abs(a.value) > std::abs(b.value);
  });
  mr::Paise total = 0;
  for (const mr::Head& h : kept) total += h.value;
  Json rows = Json::array();
  for (const mr::Head& h : kept)
    rows.push_back({{"expense_ledger_guid", h.ledger->guid}, {"name", h.ledger->name}, {"group_name", h.ledger->group},
                    {"value", mr::rupees(h.value)}, {"rank", std::int64_t(rows.size() + 1)},
                    {"voucher_count", std::int64_t(headVouchers[h.ledger->name].size())},
                    {"share_pct", total != 0 ? std::round(double(h.value) / double(total) * 10000.0) / 100.0 : 0.0},
                    {"drill_available", false}});
  answer["data_state"] = kept.empty() ? "zero" : "ready";
  answer[totalField] = mr::rupees(total);
  answer["head_count"] = std::int64_t(kept.size());
  answer["rows"] = std::move(rows);
  return answer;
}

}  // namespace cloud_standin

namespace {

// --- Expenses booked against paid -----------------------------------------------------------------

// The counting vouchers of the range that touch one of the named ledgers (a text array): a row per voucher
// (key, day, number, type, narration), then a row per line (key, no day, ledger, paise, a credit up). The
// vouchers come off the index by day that holds their texts, picked by the line index, so no voucher's row
// is read unless its texts were too long to keep there; their lines come off the covering index by voucher.
// The days' range alone keeps out the vouchers without one (an "IS NOT NULL" beside it only lowers the
// guess). A voucher's key is its GUID as the upload gave it.
const char* const kSettlementSql =
    "WITH hv AS MATERIALIZED (SELECT p.key, p.voucher_day, p.voucher_texts FROM ingest_rows p"
    "  WHERE p.company_guid = $1 AND p.tbl = 'vouchers' AND p.voucher_day >= $2 AND p.voucher_day <= $3"
    "   AND p.key IN (SELECT t.scope FROM ingest_rows t WHERE t.company_guid = $1 AND t.tbl = 'voucher_ledger_entries'"
    "    AND t.line_ledger = ANY($4::text[])))"
    " SELECT hv.key, hv.voucher_day, coalesce(x.t[1], ''), coalesce(x.t[2], ''), coalesce(x.t[3], '')"
    " FROM hv CROSS JOIN LATERAL (SELECT coalesce(hv.voucher_texts, (SELECT ARRAY[v.row->>'voucher_number',"
    "   v.row->>'voucher_type', v.row->>'narration'] FROM ingest_rows v"
    "   WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.key = hv.key)) AS t) x"
    " UNION ALL"
    " SELECT l.scope, NULL, l.line_ledger, l.line_paise::text, NULL"
    " FROM ingest_rows l JOIN hv ON l.scope = hv.key"
    " WHERE l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries' AND l.line_ledger IS NOT NULL";
// The same vouchers with their days and lines alone, from the indexes: the parties' whole history is
// matched on them, and none of its texts is shown.
const char* const kSettlementLinesSql =
    "WITH hv AS MATERIALIZED (SELECT p.key, p.voucher_day FROM ingest_rows p"
    "  WHERE p.company_guid = $1 AND p.tbl = 'vouchers' AND p.voucher_day >= $2 AND p.voucher_day <= $3"
    "   AND p.key IN (SELECT t.scope FROM ingest_rows t WHERE t.company_guid = $1 AND t.tbl = 'voucher_ledger_entries'"
    "    AND t.line_ledger = ANY($4::text[])))"
    " SELECT key, voucher_day, NULL, NULL, NULL FROM hv"
    " UNION ALL"
    " SELECT l.scope, NULL, l.line_ledger, l.line_paise::text, NULL"
    " FROM ingest_rows l JOIN hv ON l.scope = hv.key"
    " WHERE l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries' AND l.line_ledger IS NOT NULL";

// Every line of the picked vouchers with its ledger and amount from the index alone: fetched from the rows,
// a year's lines on the large books cost a third of the answer.
const char* const kVoucherLinesIndexSql =
    "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_line_amounts ON ingest_rows (company_guid, scope)"
    " INCLUDE (line_ledger, line_paise) WHERE tbl = 'voucher_ledger_entries' AND line_ledger IS NOT NULL";

// The parties' bill lines (voucher key, ledger, bill, kind, amount), in the order they were stored, off the
// index by ledger that holds their texts; a line whose texts were too long to keep there is read from its row.
const char* const kPartyBillsSql =
    "SELECT b.scope, b.line_ledger, coalesce(x.t[1], ''), replace(lower(coalesce(x.t[2], '')), ' ', ''), coalesce(x.t[3], '0')"
    " FROM ingest_rows b CROSS JOIN LATERAL (SELECT coalesce(b.bill_texts, (SELECT ARRAY[r.row->>'bill_name',"
    "   r.row->>'bill_type', r.row->>'amount'] FROM ingest_rows r WHERE r.id = b.id)) AS t) x"
    " WHERE b.company_guid = $1 AND b.tbl = 'voucher_bill_allocations' AND b.line_ledger = ANY($2::text[]) ORDER BY b.id";

struct SettlementVoucher {
  std::string key, day, number, type, narration;
  std::vector<std::pair<std::string, mr::Paise>> lines;  // ledger -> net, a credit up; a voucher has a few
  const std::string& guid() const { return key; }
  mr::Paise lineOf(const std::string& ledger) const {
    for (const auto& [l, p] : lines)
      if (l == ledger) return p;
    return 0;
  }
};

// A PostgreSQL text array of the names, every element quoted.
std::string textArray(const std::vector<std::string>& names) {
  std::string out = "{";
  for (const std::string& n : names) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (const char c : n) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// The vouchers read, in day then key order.
std::vector<SettlementVoucher> settlementVouchers(pg_conn* conn, const char* sql, const std::string& company,
                                                  const std::string& from, const std::string& to,
                                                  const std::vector<std::string>& names) {
  std::vector<SettlementVoucher> out;
  if (names.empty()) return out;
  std::unordered_map<std::string_view, std::size_t> at;
  std::vector<std::unique_ptr<std::string>> keys;  // the map's keys, kept in place
  stored_rows::eachRow(conn, sql, {company, from, to, textArray(names)}, [&](const stored_rows::RowView& r) {
    const std::string_view key = r.text(0);
    auto it = at.find(key);
    if (it == at.end()) {
      keys.push_back(std::make_unique<std::string>(key));
      it = at.emplace(std::string_view(*keys.back()), out.size()).first;
      out.emplace_back().key = *keys.back();
    }
    SettlementVoucher& v = out[it->second];
    if (!r.isNull(1)) {
      v.day = r.text(1);
      v.number = r.text(2);
      v.type = r.text(3);
      v.narration = r.text(4);
      return;
    }
    const std::string_view ledger = r.text(2), amount = r.text(3);
    mr::Paise p = 0;
    std::from_chars(amount.data(), amount.data() + amount.size(), p);
    for (auto& [l, q] : v.lines)
      if (l == ledger) return void(q += p);
    v.lines.emplace_back(std::string(ledger), p);
  });
  std::sort(out.begin(), out.end(), [](const SettlementVoucher& a, const SettlementVoucher& b) {
    return std::tie(a.day, a.key) < std::tie(b.day, b.key);
  });
  return out;
}

// The reply is written as text: tens of thousands of bookings, each listed under its head, its party and in
// the export, cost more as a JSON tree built and then dumped than the answer's own working out.
void jsonString(std::string& out, std::string_view s) {
  out += '"';
  // The runs between the characters that need escaping go in whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      static const char* const hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}
void jsonMember(std::string& out, const char* key, std::string_view value) {
  out += '"';
  out += key;
  out += "\":";
  jsonString(out, value);
  out += ',';
}
// mr::moneyText(p) as a JSON text, written in place: a reply holds a dozen for each of tens of thousands of
// bookings.
void jsonMoney(std::string& out, mr::Paise p) {
  const unsigned long long a = p < 0 ? 0ull - static_cast<unsigned long long>(p) : static_cast<unsigned long long>(p);
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, a / 100).ptr;
  out += '"';
  if (p < 0) out += '-';
  out.append(digits, std::size_t(end - digits));
  out += '.';
  out += char('0' + a % 100 / 10);
  out += char('0' + a % 10);
  out += '"';
}
void jsonMoneyMember(std::string& out, const char* key, mr::Paise p) {
  out += '"';
  out += key;
  out += "\":";
  jsonMoney(out, p);
  out += ',';
}

// The six amounts, in paise; the identity booked = settled + unpaid + unallocated holds for each.
struct Six {
  mr::Paise booked = 0, settled = 0, proved = 0, deductions = 0, unpaid = 0, unallocated = 0;
  void add(const Six& o) {
    booked += o.booked, settled += o.settled, proved += o.proved, deductions += o.deductions, unpaid += o.unpaid;
    unallocated += o.unallocated;
  }
  // The six amounts and both states as members, each followed by a comma.
  void write(std::string& out) const {
    jsonMoneyMember(out, "booked", booked);
    jsonMoneyMember(out, "settled_paid", settled);
    jsonMoneyMember(out, "proved_paid", proved);
    jsonMoneyMember(out, "deductions", deductions);
    jsonMoneyMember(out, "proved_unpaid", unpaid);
    jsonMoneyMember(out, "unallocated_booked", unallocated);
    jsonMember(out, "state", "available");
    jsonMember(out, "payment_state", unallocated != 0 ? "partial" : "available");
  }
  void into(Json& item) const {
    item["booked"] = mr::moneyText(booked);
    item["settled_paid"] = mr::moneyText(settled);
    item["proved_paid"] = mr::moneyText(proved);
    item["deductions"] = mr::moneyText(deductions);
    item["proved_unpaid"] = mr::moneyText(unpaid);
    item["unallocated_booked"] = mr::moneyText(unallocated);
    item["state"] = "available";
    item["payment_state"] = unallocated != 0 ? "partial" : "available";
  }
};

struct Booking {
  const SettlementVoucher* voucher;
  std::string head, party;  // the party: the one counter-ledger, empty for none
  std::string reason;
  Six six;
  std::vector<std::string> settlementGuids;
};

}  // namespace

namespace cloud_standin {

// An expense is a head's net debit on a voucher; its counter-ledgers are the voucher's lines on the other
// side. One cash or bank ledger: paid at once. One customer: settled in the voucher by adjustment. One
// other ledger (a payable party): its payments (debits to it on vouchers with a cash, bank or TDS credit) up
// to the period end settle the bills they name, then its credits oldest first, the TDS part as deductions; what is left is unpaid.
// Several counter-lines, or a credit to the head, are not matched, with their reason.
std::string expenseSettlementText(pg_conn* conn, const Json& request, const ExpenseSettlementSwitches& switches) {
  const std::string company = mr::textAt(request, "company_guid"), from = mr::textAt(request, "from_date"),
                    to = mr::textAt(request, "to_date");
  mr::checkPeriod(company, from, to);
  const books_model::Books books(conn, company);
  const std::vector<mr::Ledger> heads =
      mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense}, &books);
  std::map<std::string, const mr::Ledger*> headOf;
  std::vector<std::string> headNames;
  for (const mr::Ledger& l : heads) headOf[l.name] = &l, headNames.push_back(l.name);
  std::map<std::string, std::pair<std::string, std::string>> ledgerInfo;  // name -> guid, parent
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, "SELECT row->>'name', row->>'ledger_guid', row->>'parent' FROM ingest_rows"
                                                             " WHERE company_guid = $1 AND tbl = 'ledgers'", {company}))
    ledgerInfo[r[0].value_or("")] = {r[1].value_or(""), r[2].value_or("")};
  // Asked for every line of every voucher read: each ledger's root is worked out once.
  std::unordered_map<std::string, std::string> roots;
  const auto rootOf = [&](const std::string& ledger) -> const std::string& {
    auto it = roots.find(ledger);
    if (it == roots.end())
      it = roots.emplace(ledger, books.firstOf(ledgerInfo[ledger].second, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c",
                                                                            "Sundry Debtors", "Duties & Taxes"})).first;
    return it->second;
  };
  const auto money = [&](const std::string& ledger) {
    const std::string& r = rootOf(ledger);
    return r == "Cash-in-Hand" || r == "Bank Accounts" || r == "Bank OD A/c";
  };
  const auto tds = [&](const std::string& ledger) {
    return rootOf(ledger) == "Duties & Taxes" && QString::fromStdString(ledger).contains(QStringLiteral("TDS"), Qt::CaseInsensitive);
  };

  const std::vector<SettlementVoucher> inPeriod = settlementVouchers(conn, kSettlementSql, company, from, to, headNames);
  std::vector<Booking> bookings;
  bookings.reserve(inPeriod.size());
  std::set<std::string> parties;
  for (const SettlementVoucher& v : inPeriod) {
    for (const auto& [ledger, p] : v.lines) {
      if (!headOf.count(ledger) || p == 0) continue;
      Booking b{&v, ledger, {}, {}, {}, {}};
      b.six.booked = -p;
      std::vector<std::string> other;
      for (const auto& [l, q] : v.lines)
        if (!headOf.count(l) && ((p < 0 && q > 0) || (p > 0 && q < 0))) other.push_back(l);
      if (p > 0) {
        b.reason = "expense_credit_requires_original_bill_link";
        b.six.unallocated = b.six.booked;
      } else if (other.size() != 1) {
        b.reason = "tax_or_multiple_lines_no_expense_share_inferred";
        b.six.unallocated = b.six.booked;
      } else if (money(other.front())) {
        b.reason = "direct_cash_bank";
        b.six.settled = b.six.proved = b.six.booked;
        b.settlementGuids.push_back(v.guid());
      } else if (rootOf(other.front()) == "Sundry Debtors") {
        b.party = other.front();
        b.reason = "adjusted_in_voucher";
        b.six.settled = b.six.booked;
        b.settlementGuids.push_back(v.guid());
      } else if (v.lineOf(other.front()) != b.six.booked) {
        // The party's credit carries more than this head: no exact share of its payments.
        b.party = other.front();
        b.reason = "tax_or_multiple_lines_no_expense_share_inferred";
        b.six.unallocated = b.six.booked;
      } else {
        b.party = other.front();
        b.reason = "party_payments";
        parties.insert(b.party);
      }
      bookings.push_back(std::move(b));
    }
  }

  // Each payable party's payments up to the period end against its credits, oldest first.
  if (!parties.empty()) {
    const std::vector<std::string> partyNames(parties.begin(), parties.end());
    const std::vector<SettlementVoucher> all = settlementVouchers(conn, kSettlementLinesSql, company, "00000101", to, partyNames);
    // The parties' bill lines: the voucher that made each bill, and the bills each voucher pays against.
    struct PartyBills {
      std::map<std::string, std::string> made;  // bill name -> voucher key
      std::map<std::string, std::vector<std::pair<std::string, mr::Paise>>> against;
    };
    std::map<std::string, PartyBills> billsOf;
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kPartyBillsSql, {company, textArray(partyNames)})) {
      const std::string key = r[0].value_or(""), name = r[2].value_or(""), kind = r[3].value_or("");
      if (name.empty()) continue;
      PartyBills& pb = billsOf[r[1].value_or("")];
      const mr::Paise amount = std::llabs(std::llround(std::strtod(r[4].value_or("0").c_str(), nullptr) * 100));
      if (kind == "newref") pb.made.emplace(name, key);
      else if (kind == "agstref" || kind == "againstref") pb.against[key].push_back({name, amount});
    }
    // The vouchers come in day order; each party's own vouchers and bookings.
    std::map<std::string, std::vector<const SettlementVoucher*>> vouchersOf;
    for (const SettlementVoucher& v : all)
      for (const auto& [l, q] : v.lines)
        if (q != 0 && parties.count(l)) vouchersOf[l].push_back(&v);
    std::map<std::string, std::vector<Booking*>> bookingsOf;
    for (Booking& b : bookings)
      if (b.reason == "party_payments") bookingsOf[b.party].push_back(&b);
    for (const std::string& party : parties) {
      struct Credit {
        const SettlementVoucher* v;
        mr::Paise open;
      };
      struct Payment {
        const SettlementVoucher* v;
        mr::Paise left, bank, tdsPart;
      };
      std::vector<Credit> credits;
      std::vector<Payment> payments;
      std::unordered_map<std::string, std::size_t> creditAt;  // voucher key -> its credit
      for (const SettlementVoucher* v : vouchersOf[party]) {
        const mr::Paise own = v->lineOf(party);
        if (own > 0) {
          creditAt.emplace(v->key, credits.size());
          credits.push_back({v, own});
          continue;
        }
        mr::Paise bank = 0, withheld = 0;
        for (const auto& [l, q] : v->lines)
          if (q > 0 && money(l)) bank += q;
          else if (q > 0 && tds(l)) withheld += q;
        if (bank + withheld > 0) payments.push_back({v, -own, bank, withheld});
      }
      // By voucher key: the bookings hold the period's copies of these vouchers, not the ones read here.
      std::map<std::string, Six> settledOf;
      std::map<std::string, std::vector<std::string>> paidBy;
      const auto settle = [&](Payment& pay, Credit& credit, mr::Paise most) {
        const mr::Paise take = std::min({most, pay.left, credit.open});
        if (take <= 0) return;
        // The TDS share of what this payment settles, in the payment's own proportion.
        const mr::Paise withheld = pay.bank + pay.tdsPart > 0 ? take * pay.tdsPart / (pay.bank + pay.tdsPart) : 0;
        Six& s = settledOf[credit.v->key];
        s.settled += take;
        s.deductions += withheld;
        s.proved += take - withheld;
        auto& by = paidBy[credit.v->key];
        if (std::find(by.begin(), by.end(), pay.v->guid()) == by.end()) by.push_back(pay.v->guid());
        pay.left -= take;
        credit.open -= take;
      };
      // A payment first settles the bills it names, then the oldest still open.
      const auto& bills = billsOf[party];
      for (Payment& pay : payments) {
        const auto named = bills.against.find(pay.v->key);
        if (named == bills.against.end()) continue;
        for (const auto& [bill, amount] : named->second) {
          const auto made = bills.made.find(bill);
          if (made == bills.made.end()) continue;
          if (const auto at = creditAt.find(made->second); at != creditAt.end()) settle(pay, credits[at->second], amount);
        }
      }
      std::size_t c = 0;
      for (Payment& pay : payments) {
        while (pay.left > 0 && c < credits.size()) {
          settle(pay, credits[c], pay.left);
          if (credits[c].open == 0) ++c;
        }
      }
      mr::Paise unlinked = 0;
      for (const Payment& pay : payments) unlinked += pay.left;
      for (Booking* booking : bookingsOf[party]) {
        Booking& b = *booking;
        const Six s = settledOf[b.voucher->key];
        b.six.settled = std::min(s.settled, b.six.booked);
        b.six.deductions = std::min(s.deductions, b.six.settled);
        b.six.proved = b.six.settled - b.six.deductions;
        b.settlementGuids = paidBy[b.voucher->key];
        b.settlementGuids.insert(b.settlementGuids.begin(), b.voucher->guid());
        const mr::Paise rest = b.six.booked - b.six.settled;
        if (rest != 0 && unlinked > 0) {
          b.reason = "unallocated_party_payments_prevent_unpaid_claim";
          b.six.unallocated = rest;
        } else {
          b.six.unpaid = rest;
        }
      }
    }
  }

  // By head, then party; the heads largest first. Each booking's row is written once, then listed under its
  // head and its party.
  struct PartyGroup {
    std::string name, guid;
    bool recorded = false;
    Six six;
    std::string rows;
  };
  struct HeadGroup {
    const mr::Ledger* ledger = nullptr;
    Six six;
    std::string rows;
    std::vector<PartyGroup> parties;
    std::map<std::pair<bool, std::string>, std::size_t> partyAt;  // (recorded, name) -> its group
  };
  std::map<std::string, HeadGroup> byHead;
  Six total;
  std::string exportRows;
  std::stable_sort(bookings.begin(), bookings.end(), [](const Booking& a, const Booking& b) {
    return std::tie(a.voucher->day, a.voucher->key, a.head) < std::tie(b.voucher->day, b.voucher->key, b.head);
  });
  std::string row;
  for (const Booking& b : bookings) {
    const bool recorded = !b.party.empty();
    const mr::Ledger& head = *headOf[b.head];
    row.assign(1, '{');
    jsonMember(row, "expense_entry_id", b.voucher->key + ":" + head.guid);
    jsonMember(row, "voucher_guid", b.voucher->guid());
    jsonMember(row, "voucher_type", b.voucher->type);
    jsonMember(row, "voucher_number", b.voucher->number);
    jsonMember(row, "narration", b.voucher->narration);
    jsonMember(row, "booking_date", b.voucher->day);
    jsonMember(row, "reason", b.reason);
    row += "\"settlement_voucher_guids\":[";
    for (std::size_t i = 0; i < b.settlementGuids.size(); ++i) {
      if (i) row += ',';
      jsonString(row, b.settlementGuids[i]);
    }
    row += "],";
    if (recorded) jsonMember(row, "booking_party_name", b.party);
    b.six.write(row);
    row.back() = '}';
    HeadGroup& h = byHead[b.head];
    h.ledger = &head;
    h.six.add(b.six);
    const std::string partyName = recorded ? b.party : std::string("Party not recorded");
    const auto [at, fresh] = h.partyAt.try_emplace({recorded, partyName}, h.parties.size());
    if (fresh) h.parties.push_back({partyName, recorded ? ledgerInfo[b.party].first : std::string(), recorded, {}, {}});
    PartyGroup& g = h.parties[at->second];
    g.six.add(b.six);
    total.add(b.six);
    exportRows += exportRows.empty() ? "[" : ",[";
    for (const std::string* cell : {&head.name, &b.party, &b.voucher->type, &b.voucher->number, &b.voucher->day}) {
      jsonString(exportRows, recorded || cell != &b.party ? *cell : std::string());
      exportRows += ',';
    }
    for (const mr::Paise p : {b.six.booked, b.six.settled, b.six.proved, b.six.deductions, b.six.unpaid, b.six.unallocated}) {
      jsonMoney(exportRows, p);
      exportRows += ',';
    }
    jsonString(exportRows, b.reason);
    exportRows += ']';
    if (!h.rows.empty()) h.rows += ',';
    h.rows += row;
    if (!g.rows.empty()) g.rows += ',';
    g.rows += row;
  }
  std::vector<HeadGroup*> ordered;
  for (auto& [name, h] : byHead) ordered.push_back(&h);
  std::stable_sort(ordered.begin(), ordered.end(), [](const HeadGroup* a, const HeadGroup* b) { return a->six.booked > b->six.booked; });
  std::string headList = "[";
  headList.reserve(2 * exportRows.size() + 4096);
  for (HeadGroup* h : ordered) {
    if (headList.size() > 1) headList += ',';
    headList += '{';
    jsonMember(headList, "ledger_guid", h->ledger->guid);
    jsonMember(headList, "name", h->ledger->name);
    h->six.write(headList);
    headList += "\"parties\":[";
    for (std::size_t i = 0; i < h->parties.size(); ++i) {
      const PartyGroup& g = h->parties[i];
      headList += i ? ",{" : "{";
      jsonMember(headList, "name", g.name);
      jsonMember(headList, "party_state", g.recorded ? "recorded" : "unidentified");
      if (g.recorded) jsonMember(headList, "party_guid", g.guid);
      g.six.write(headList);
      headList += "\"rows\":[";
      headList += g.rows;
      headList += "]}";
    }
    headList += "],\"rows\":[";
    headList += h->rows;
    headList += "]}";
  }
  headList += ']';
  // The small members as a tree, the switches bending them; the lists go in where their keys come.
  Json reply = Json::object();
  reply["question_id"] = mr::textAt(request, "report_id");
  reply["selections"] = {{"company_guid", company}, {"from_date", from}, {"to_date", to}};
  reply["tags"] = expenseSettlementTags();
  reply["booking_count"] = std::int64_t(bookings.size());
  reply["heads"] = nullptr;
  reply["field_info"] = Json{
      {"booked", "Booked: the net debit of each expense head on each voucher of the period."},
      {"paid", "Paid incl. TDS: settled by the period end through cash, bank or tax deducted; a payable party's "
               "payments settle its bills oldest first."},
      {"unpaid", "Unpaid: what a party's payments to the period end do not cover."},
      {"unmatched", "Still to be matched: bookings the books cannot tie to one payment."}};
  reply["export"] = Json{{"columns", {"Head", "Party", "Voucher type", "Voucher number", "Date", "Booked", "Paid incl. TDS",
                                      "Bank / cash payment", "TDS / tax deducted", "Unpaid", "Still to be matched", "Reason"}}};
  total.into(reply);
  if (!switches.echoCompany.empty()) reply["selections"]["company_guid"] = switches.echoCompany;
  if (switches.extraTag) reply["tags"]["grain_note"] = "extra";
  if (switches.partial) reply["state"] = "partial";
  if (switches.textTotal) reply["booked"] = QLocale(QLocale::English, QLocale::India).toString(total.booked / 100.0, 'f', 2).toStdString();
  if (switches.unavailable) {
    for (const char* key : {"heads", "booking_count", "export", "booked", "proved_paid", "settled_paid", "deductions",
                            "proved_unpaid", "unallocated_booked", "payment_state"})
      reply.erase(key);
    reply["state"] = "unavailable";
    if (!switches.unavailableReason.empty()) reply["reason"] = switches.unavailableReason;
  }
  std::string out;
  out.reserve(headList.size() + exportRows.size() + 4096);
  out += '{';
  for (auto it = reply.begin(); it != reply.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (out.size() > 1) out += ',';
    jsonString(out, key);
    out += ':';
    if (key == "heads") {
      out += headList;
    } else if (key == "export") {
      out += "{\"columns\":";
      out += value["columns"].dump();
      out += ",\"rows\":[";
      out += exportRows;
      out += "]}";
    } else {
      out += value.dump();
    }
  }
  out += '}';
  return out;
}

void registerMoneyQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<ExpenseSettlementSwitches> switches,
                                 std::shared_ptr<IncomeQuestionSwitches> income) {
  if (!switches) switches = std::make_shared<ExpenseSettlementSwitches>();
  if (cloud->store) {
    PGresult* made = PQexec(cloud->store->connection(), kVoucherLinesIndexSql);
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    const std::string error = ok ? std::string() : PQerrorMessage(cloud->store->connection());
    PQclear(made);
    if (!ok) throw std::runtime_error("voucher lines index: " + error);
  }
  if (!income) income = std::make_shared<IncomeQuestionSwitches>();
  const auto books = makeRevenueBooksCache();
  addCompanyReadRoute(standin, cloud, {"getFinalIncomeQuestion", "company_guid", true}, [income, books](pg_conn* c, const Json& body) {
    if (mr::textAt(body, "question_id") == "income.recent_entries") return incomeRecentEntries(c, body, *books);
    if (answersIncomeQuestion(IncomeCall::income, mr::textAt(body, "question_id")))
      return incomeQuestionAnswer(c, body, IncomeCall::income, *income);
    return incomeQuestion(c, body);
  });
  // Answered by "getFinalBusinessQuestion", which the cash and bank routes put in place.
  addBusinessQuestion(*cloud, "bank.balance_position.v1", &mr::bankBalancePosition);
  // The counterparty answers are the cash and bank routes'; a stand-in made without those gets them here.
  for (const std::string& id : cashBankCounterpartyIds())
    if (!cloud->businessQuestions.count(id))
      addBusinessQuestion(*cloud, id, [](pg_conn* c, const Json& q) { return cashBankCounterparties(c, q, CashBankSwitches{}); });
  addBusinessTextQuestion(*cloud, "expenses.booked_vs_paid",
                          [switches](pg_conn* c, const Json& q) { return expenseSettlementText(c, q, *switches); });
}

void wireMoneyQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerMoneyQuestionRoutes(s, r.ingest, r.expenseSettlement, r.incomeQuestions);
  registerPaymentAnswers(*r.ingest, r.cashBank);
}

}  // namespace cloud_standin
