#include "standins/cloud/ingest/money_question_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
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
  std::string name, guid, group, groupGuid;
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
    if (!keep.count(books.firstOf(parent, firstOf))) continue;
    const auto g = groupGuids.find(parent);
    out.push_back({name, r[1].value_or(""), parent, g == groupGuids.end() ? std::string() : g->second});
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
}

}  // namespace cloud_standin
