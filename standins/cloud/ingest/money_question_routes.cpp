#include "standins/cloud/ingest/money_question_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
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
// left out. In name order.
std::vector<Ledger> ledgersUnder(pg_conn* conn, const std::string& company, const std::vector<std::string>& firstOf,
                                 const std::set<std::string>& keep) {
  const books_model::Books books(conn, company);
  std::map<std::string, std::string> groupGuids;
  for (const TextRow& r : textRows(conn, "SELECT row->>'name', row->>'group_guid' FROM ingest_rows"
                                         " WHERE company_guid = $1 AND tbl = 'groups' ORDER BY id", {company}))
    groupGuids.emplace(r[0].value_or(""), r[1].value_or(""));
  std::vector<Ledger> out;
  std::set<std::string> seen;
  for (const TextRow& r : textRows(conn, "SELECT row->>'name', row->>'ledger_guid', row->>'parent', coalesce(row->>'is_deleted', '')"
                                         " FROM ingest_rows WHERE company_guid = $1 AND tbl = 'ledgers' ORDER BY row->>'name', id",
                                   {company})) {
    const std::string name = r[0].value_or(""), deleted = r[3].value_or(""), parent = r[2].value_or("");
    if (name.empty() || seen.count(name) || deleted == "true" || deleted == "1" || deleted == "Yes") continue;
    seen.insert(name);
    const std::string root = books.firstOf(parent, firstOf);
    if (!keep.count(root)) continue;
    const auto g = groupGuids.find(parent);
    out.push_back({name, r[1].value_or(""), parent, g == groupGuids.end() ? std::string() : g->second, root});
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
  return q;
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

Json monthsList(const std::map<std::string, Paise>& debitsUp, const std::string& from, const std::string& to,
                std::int64_t& withEntries) {
  Json out = Json::array();
  withEntries = 0;
  for (const std::string& m : monthsOf(from, to)) {
    const auto it = debitsUp.find(m);
    if (it == debitsUp.end()) {
      out.push_back({{"month", m}, {"has_entries", false}});
    } else {
      ++withEntries;
      out.push_back({{"month", m}, {"has_entries", true}, {"value", rupees(it->second)}});
    }
  }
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

// Every line of the period's counting vouchers that touch a cash, bank or OD ledger.
const char* const kMoneyVouchersSql =
    "WITH money AS (SELECT jsonb_array_elements_text($4::jsonb) AS name)"
    " SELECT v.key, v.row->>'voucher_type', l.line_ledger, coalesce(l.line_paise, 0)::bigint::text"
    " FROM ingest_rows v JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries'"
    "  AND l.scope = v.key AND l.line_ledger IS NOT NULL"
    " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    "  AND v.key IN (SELECT m.scope FROM ingest_rows m WHERE m.company_guid = $1 AND m.tbl = 'voucher_ledger_entries'"
    "   AND m.line_ledger IS NOT NULL AND m.line_ledger IN (SELECT name FROM money))"
    " ORDER BY v.voucher_day, v.key, l.id";

struct Line {
  std::string ledger;
  Paise paise = 0;  // credit up
  bool money = false;
};
struct MoneyVoucher {
  std::string guid;
  std::vector<Line> lines;
  bool internal = false;  // contra, or only own cash and bank lines
  Paise moneyNet() const {
    Paise n = 0;
    for (const Line& l : lines)
      if (l.money) n += l.paise;
    return n;
  }
};

struct MoneyBooks {
  std::vector<MoneyVoucher> vouchers;
  std::map<std::string, std::string> guidOf;  // every ledger's GUID by name
  std::map<std::string, bool> debtor;         // a counter ledger under Sundry Debtors
};

MoneyBooks moneyBooks(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  const books_model::Books books(conn, company);
  MoneyBooks out;
  std::set<std::string> money;
  for (const Ledger& l : ledgersUnder(conn, company, moneyRoots(), {kCash, kBank, kOd})) money.insert(l.name);
  for (const TextRow& r : textRows(conn, "SELECT row->>'name', row->>'ledger_guid', row->>'parent' FROM ingest_rows"
                                         " WHERE company_guid = $1 AND tbl = 'ledgers' ORDER BY id", {company})) {
    out.guidOf.emplace(r[0].value_or(""), r[1].value_or(""));
    out.debtor.emplace(r[0].value_or(""), books.under(r[2].value_or(""), "Sundry Debtors"));
  }
  if (money.empty()) return out;
  Json names = Json::array();
  for (const std::string& n : money) names.push_back(n);
  std::map<std::string, std::string> types;
  for (const TextRow& r : textRows(conn, kMoneyVouchersSql, {company, from, to, names.dump()})) {
    const std::string key = r[0].value_or("");
    if (out.vouchers.empty() || out.vouchers.back().guid != key) {
      out.vouchers.push_back({key, {}, false});
      types[key] = r[1].value_or("");
    }
    const std::string ledger = r[2].value_or("");
    out.vouchers.back().lines.push_back({ledger, std::strtoll(r[3].value_or("0").c_str(), nullptr, 10), money.count(ledger) > 0});
  }
  for (MoneyVoucher& v : out.vouchers) {
    const bool onlyMoney = std::all_of(v.lines.begin(), v.lines.end(), [](const Line& l) { return l.money; });
    v.internal = onlyMoney || books.baseType(types[v.guid]) == "Contra";
  }
  return out;
}

void requireText(const Json& request, const char* key, std::initializer_list<const char*> allowed) {
  const std::string v = textAt(request, key);
  for (const char* a : allowed)
    if (v == a) return;
  throw IngestRefusalError(400, "invalid_request", std::string(key) + " is not one this question answers");
}

Json movementSelections(const Json& request, const std::string& company, const std::string& from, const std::string& to) {
  return Json{{"company_guid", company},          {"from_date", from},
              {"to_date", to},                    {"side", textAt(request, "side")},
              {"money_scope", "all"},             {"counter_scope", "all"},
              {"group_view", false},              {"movement", textAt(request, "movement")},
              {"money_ledger_guid", nullptr},     {"counter_group", nullptr},
              {"counter_ledger_guid", nullptr}};
}

// Money received or paid against parties (own-account transfers left out) by counter-ledger, or the
// transfers between own accounts by route.
Json cashBankMovement(pg_conn* conn, const Json& request) {
  const std::string company = textAt(request, "company_guid"), from = textAt(request, "from_date"), to = textAt(request, "to_date");
  checkPeriod(company, from, to);
  requireText(request, "side", {"in", "out"});
  requireText(request, "money_scope", {"all"});
  requireText(request, "counter_scope", {"all"});
  requireText(request, "movement", {"external", "internal"});
  if (request.value("group_view", true) != false) throw IngestRefusalError(400, "invalid_request", "group_view must be false");
  const bool in = textAt(request, "side") == "in";
  const bool internal = textAt(request, "movement") == "internal";
  const MoneyBooks books = moneyBooks(conn, company, from, to);
  const auto guid = [&](const std::string& name) {
    const auto it = books.guidOf.find(name);
    return it == books.guidOf.end() ? std::string() : it->second;
  };
  Json rows = Json::array();
  Paise total = 0;
  if (!internal) {
    std::map<std::string, Paise> byCounter;
    std::vector<std::string> order;
    for (const MoneyVoucher& v : books.vouchers) {
      if (v.internal) continue;
      const Paise net = v.moneyNet();
      if (in ? net >= 0 : net <= 0) continue;
      total += in ? -net : net;
      for (const Line& l : v.lines) {
        if (l.money) continue;
        if (!byCounter.count(l.ledger)) order.push_back(l.ledger);
        byCounter[l.ledger] += in ? l.paise : -l.paise;
      }
    }
    Paise placed = 0;
    for (const std::string& name : order) {
      placed += byCounter[name];
      rows.push_back({{"ledger_guid", guid(name)}, {"ledger_name", name}, {"amount", moneyText(byCounter[name])}});
    }
    Json reply{{"question_id", textAt(request, "report_id")}, {"selections", movementSelections(request, company, from, to)},
               {"side", textAt(request, "side")}, {"movement", "external"}, {"state", "available"}, {"rows", std::move(rows)},
               {"unallocated", moneyText(total - placed)}, {"total", moneyText(total)}};
    return reply;
  }
  struct Route {
    std::string from, to;
    Paise amount = 0;
    Json events = Json::array();
  };
  std::vector<Route> routes;
  for (const MoneyVoucher& v : books.vouchers) {
    if (!v.internal) continue;
    std::vector<const Line*> debits, credits;
    Paise moved = 0;
    for (const Line& l : v.lines) {
      if (!l.money) continue;
      if (l.paise < 0) {
        debits.push_back(&l);
        moved -= l.paise;
      } else if (l.paise > 0) {
        credits.push_back(&l);
      }
    }
    if (moved == 0) continue;
    total += moved;
    const std::string fromName = credits.size() == 1 ? credits.front()->ledger : std::string();
    const std::string toName = debits.size() == 1 ? debits.front()->ledger : std::string();
    auto it = std::find_if(routes.begin(), routes.end(), [&](const Route& r) {
      return !fromName.empty() && !toName.empty() && r.from == fromName && r.to == toName;
    });
    if (it == routes.end() || fromName.empty() || toName.empty()) {
      routes.push_back({fromName, toName, 0, Json::array()});
      it = std::prev(routes.end());
    }
    it->amount += moved;
    it->events.push_back({{"voucher_guid", v.guid}});
  }
  for (Route& r : routes) {
    Json row{{"amount", moneyText(r.amount)}, {"events", std::move(r.events)}};
    if (!r.from.empty() && !r.to.empty()) {
      row["from_ledger_guid"] = guid(r.from);
      row["from_ledger_name"] = r.from;
      row["ledger_guid"] = guid(r.to);
      row["ledger_name"] = r.to;
    }
    rows.push_back(std::move(row));
  }
  return Json{{"question_id", textAt(request, "report_id")}, {"selections", movementSelections(request, company, from, to)},
              {"side", textAt(request, "side")}, {"movement", "internal"}, {"state", "available"}, {"rows", std::move(rows)},
              {"unallocated", "0.00"}, {"total", moneyText(total)}};
}

// Money received against parties, by the kind of party, and the deductions booked on the same vouchers.
Json receiptSources(pg_conn* conn, const Json& request) {
  const std::string company = textAt(request, "company_guid"), from = textAt(request, "from_date"), to = textAt(request, "to_date");
  checkPeriod(company, from, to);
  const MoneyBooks books = moneyBooks(conn, company, from, to);
  Paise customers = 0, others = 0, deducted = 0, total = 0;
  for (const MoneyVoucher& v : books.vouchers) {
    const Paise net = v.moneyNet();
    if (v.internal || net >= 0) continue;
    total -= net;
    for (const Line& l : v.lines) {
      if (l.money) continue;
      if (l.paise < 0) {
        deducted += l.paise;
      } else {
        const auto d = books.debtor.find(l.ledger);
        (d != books.debtor.end() && d->second ? customers : others) += l.paise;
      }
    }
  }
  return Json{{"question_id", "cash_bank.receipt_sources.v1"},
              {"selections", {{"company_guid", company}, {"from_date", from}, {"to_date", to}}},
              {"state", "available"},
              {"categories", Json::array({Json{{"id", "customers"}, {"label", "Customers"}, {"amount", moneyText(customers)}},
                                          Json{{"id", "other"}, {"label", "Other receipts"}, {"amount", moneyText(others)}}})},
              {"adjustments", {{"id", "deductions"}, {"label", "Deductions & adjustments"}, {"amount", moneyText(deducted)}}},
              {"total", moneyText(total)}};
}

}  // namespace money_rows

namespace cloud_standin {

namespace mr = money_rows;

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
}

Json expenseQuestionAnswer(pg_conn* conn, const std::string& variant, const std::string& company, const std::string& from,
                           const std::string& to, const Json& selections) {
  mr::checkPeriod(company, from, to);
  Json answer{{"company_guid", company}, {"from_date", from}, {"to_date", to},
              {"basis", "Booked · debit less credit · before TDS"}};
  const bool incomeHeads = variant == "expenses.income_heads.in_debit";
  const std::vector<mr::Ledger> ledgers =
      incomeHeads ? mr::ledgersUnder(conn, company, mr::incomeRoots(), {mr::kDirectIncome, mr::kIndirectIncome})
                  : mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  if (variant == "expenses.monthly" || variant == "expenses.head_by_month") {
    std::vector<mr::Ledger> chosen = ledgers;
    if (variant == "expenses.head_by_month") {
      const std::string guid = mr::textAt(selections, "ledger_guid");
      std::erase_if(chosen, [&](const mr::Ledger& l) { return l.guid != guid; });
      if (chosen.empty()) throw IngestRefusalError(400, "invalid_request", "ledger_guid names no expense head of this company");
      answer["expense_ledger_guid"] = guid;
      answer["name"] = chosen.front().name;
    }
    std::map<std::string, mr::Paise> debits;
    for (const auto& [name, months] : mr::byMonth(conn, company, from, to, chosen))
      for (const auto& [m, p] : months) debits[m] -= p;
    std::int64_t withEntries = 0;
    answer["months"] = mr::monthsList(debits, from, to, withEntries);
    // The same months as the screens list them.
    Json rows = Json::array();
    for (const Json& m : answer["months"])
      if (m["has_entries"] == true)
        rows.push_back({{"month", m["month"]}, {"name", mr::monthLabel(m["month"].get<std::string>())}, {"value", m["value"]},
                        {"share_pct", 0.0}, {"drill_available", false}});
    answer["rows"] = std::move(rows);
    answer["months_in_window"] = answer["months"].size();
    answer["months_with_entries"] = withEntries;
    answer["total_value"] = mr::rupees(mr::sumOf(debits));
    answer["data_state"] = withEntries > 0 ? "ready" : (variant == "expenses.head_by_month" ? "no_entries" : "zero");
    return answer;
  }
  // The head lists: booked heads (a debit), heads in minus (a credit), income heads with a debit.
  const char* totalField = variant == "expenses.heads.top"        ? "total_heads_value"
                           : variant == "expenses.heads.in_minus" ? "total_minus_value"
                                                                  : "total_income_heads_in_debit_value";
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
                    {"value", mr::rupees(h.value)},
                    {"share_pct", total != 0 ? std::round(double(h.value) / double(total) * 10000.0) / 100.0 : 0.0},
                    {"drill_available", false}});
  answer["data_state"] = kept.empty() ? "zero" : "ready";
  answer[totalField] = mr::rupees(total);
  answer["rows"] = std::move(rows);
  return answer;
}

void registerMoneyQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  addCompanyReadRoute(standin, cloud, {"getFinalIncomeQuestion", "company_guid", true}, &incomeQuestion);
  // Answered by "getFinalBusinessQuestion", which the cash and bank routes put in place.
  addBusinessQuestion(*cloud, "bank.balance_position.v1", &mr::bankBalancePosition);
  for (const char* id : {"cash_bank.received.all.v1", "cash_bank.paid.all.v1", "cash_bank.internal_transfers.v1"})
    addBusinessQuestion(*cloud, id, &mr::cashBankMovement);
  addBusinessQuestion(*cloud, "cash_bank.receipt_sources.v1", &mr::receiptSources);
}

}  // namespace cloud_standin
