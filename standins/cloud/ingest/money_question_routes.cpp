/*
 * Answers money questions about one company from its synced vouchers: income booked, expense heads
 * and months, and bank balances as on a day. The answers built here check the company and the
 * period, pick ledgers by the first listed group found above them, and sum those ledgers' lines by
 * month or by voucher. The sums come out of SQL with a credit up, and the expense figures are
 * negated so that a debit is up before they are sorted or totalled. Registration binds question
 * ids to their answers on the shared cloud object.
 */
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/money_rows.h"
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

// These five names are compared as text with the root that the books model finds for a ledger, so
// they must match the group names exactly.
const char* const kSales = "Sales Accounts";
const char* const kDirectIncome = "Direct Incomes";
const char* const kIndirectIncome = "Indirect Incomes";
const char* const kDirectExpense = "Direct Expenses";
const char* const kIndirectExpense = "Indirect Expenses";

// Each named ledger's lines on the counting vouchers of the range, by month, in the books' sign (a credit up).
const char* const kByMonthSql =
    "SELECT l.line_ledger, substr(v.voucher_day, 1, 6), sum(l.line_paise)::bigint::text"
    " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"
    "  l.line_ledger IS NOT NULL AND l.line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb)) AND l.scope = v.key"
    " WHERE v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    " GROUP BY 1, 2";

using stored_rows::isYmd;
using stored_rows::dayOf;

// The shape of the dates is tested first, because comparing them as text gives date order only
// when both are eight digits. Equal dates pass as a period of one day. An empty company, a bad
// date, a reversed period or too long a one is refused with a 400.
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
                                 const std::set<std::string>& keep, const books_model::Books* read) {
  // Builds a books model only when the caller passed none. The optional lives to the end of the
  // function, so the reference below stays valid in either case.
  const std::optional<books_model::Books> own = read ? std::nullopt : std::make_optional<books_model::Books>(conn, company);
  const books_model::Books& books = read ? *read : *own;
  const std::map<std::string, std::string>& groupGuids = books.groupGuids();
  std::vector<Ledger> out;
  for (const books_model::LedgerRow& r : books_model::ledgerRows(conn, company)) {
    // The listed groups compete, and the first one met going up decides. That is why callers list
    // groups they do not keep: with Sales Accounts in the list, a sales ledger resolves to it and
    // is dropped by the next line.
    const std::string root = books.firstOf(r.parent, firstOf);
    if (!keep.count(root)) continue;
    // A parent group without a known guid is not an error; the ledger gets an empty group guid,
    // and the code that groups by it falls back to the group's name.
    const auto g = groupGuids.find(r.parent);
    out.push_back({r.name, r.guid, r.parent, g == groupGuids.end() ? std::string() : g->second, root});
  }
  return out;
}

// Ledger name -> yyyyMM -> paise, credit up.
std::map<std::string, std::map<std::string, Paise>> byMonth(pg_conn* conn, const std::string& company, const std::string& from,
                                                            const std::string& to, const std::vector<Ledger>& ledgers) {
  std::map<std::string, std::map<std::string, Paise>> out;
  // No ledgers means no lines, so the query is not run.
  if (ledgers.empty()) return out;
  Json names = Json::array();
  // The names travel as one JSON array in $4, which the query unpacks; lines are matched to
  // ledgers by name, not by guid.
  for (const Ledger& l : ledgers) names.push_back(l.name);
  for (const TextRow& r : textRows(conn, kByMonthSql, {company, from, to, names.dump()}))
    out[r[0].value_or("")][r[1].value_or("")] += std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
  return out;
}

// An empty map sums to 0, so the sum alone cannot tell a ledger without lines from one whose lines
// cancel out.
Paise sumOf(const std::map<std::string, Paise>& months) {
  Paise s = 0;
  for (const auto& [m, p] : months) s += p;
  return s;
}

// The months of the range, yyyyMM, in order.
std::vector<std::string> monthsOf(const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  const QDate last = dayOf(to);
  // Steps from the first of each month, so a partial month at either end is included and adding a
  // month never meets a missing day. The period 20240415 to 20240602 gives 202404, 202405 and
  // 202406.
  for (QDate m(dayOf(from).year(), dayOf(from).month(), 1); m <= last; m = m.addMonths(1))
    out.push_back(m.toString(QStringLiteral("yyyyMM")).toStdString());
  return out;
}

// The key must be six digits, as monthsOf makes them; std::stoi throws on text that does not start
// with a number.
std::string monthLabel(const std::string& key) {
  return QDate(std::stoi(key.substr(0, 4)), std::stoi(key.substr(4, 2)), 1).toString(QStringLiteral("MMM yyyy")).toStdString();
}

using stored_rows::moneyText;
// For figures sent as JSON numbers. Add up in paise and convert last, since a double cannot hold
// most paise fractions exactly.
double rupees(Paise p) { return double(p) / 100.0; }

// A missing key and a value that is not text both give the empty string, so a caller that needs
// the field has one case to refuse.
std::string textAt(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An absent or null value takes the fallback, which is not checked against the bounds. Both bounds
// are allowed values, and a number written with a fraction, even 2.0, is refused.
std::int64_t integerAt(const Json& body, const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return fallback;
  if (!it->is_number_integer() || it->get<std::int64_t>() < low || it->get<std::int64_t>() > high)
    throw IngestRefusalError(400, "invalid_request",
                             std::string(key) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return it->get<std::int64_t>();
}

// Includes Sales Accounts although the income answers leave sales out: it has to be listed for
// sales ledgers to be recognised and dropped.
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

// Works out the per-ledger, per-group and per-month figures in one pass, then picks the set the
// question asks for and cuts the page from it. The headline total comes from the same pass, so it
// covers the whole period whatever the limit and offset are.
Json incomeAnswer(pg_conn* conn, const Json& request) {
  const std::string question = textAt(request, "question_id");
  static const std::set<std::string> questions = {"income.overview", "income.heads", "income.groups", "income.trend"};
  if (!questions.count(question)) throw IngestRefusalError(400, "unknown_question", "No income question is answered under this id.");
  const std::string company = textAt(request, "company_guid"), from = textAt(request, "from_date"), to = textAt(request, "to_date");
  checkPeriod(company, from, to);
  // These selections are refused when set, so that a caller does not take an unfiltered figure for
  // a filtered one. An explicit null counts as not set.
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
    // A ledger without lines in the period gets no row, while one whose lines cancel to 0 keeps
    // its row.
    if (it == lines.end()) continue;
    const Paise net = sumOf(it->second);
    total += net;
    rows.push_back({l.guid, l.name, net});
    // Groups are keyed by guid, or by name when the guid is empty; the row's key below follows the
    // same choice.
    IncomeRow& g = groups[l.groupGuid.empty() ? l.group : l.groupGuid];
    g.key = l.groupGuid.empty() ? l.group : l.groupGuid;
    g.label = l.group;
    g.amount += net;
    // Adds the ledger's months into the totals that the trend question shows.
    for (const auto& [m, p] : it->second) months[m] += p;
  }
  if (question == "income.groups") {
    rows.clear();
    for (const auto& [k, g] : groups) rows.push_back(g);
  }
  if (question == "income.trend") {
    rows.clear();
    // Walks every month of the period, so one without entries shows as 0. The trend skips the sort
    // below and stays in date order.
    for (const std::string& m : monthsOf(from, to)) rows.push_back({m, monthLabel(m), months.count(m) ? months[m] : 0});
  } else {
    // Largest first; the stable sort leaves equal amounts in the order they were built.
    std::stable_sort(rows.begin(), rows.end(), [](const IncomeRow& a, const IncomeRow& b) { return a.amount > b.amount; });
  }
  // Decided by the presence of lines and not by the total, so income that nets to 0 still reads as
  // available.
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
  // With nothing booked the count is 0 even for the trend, whose list of zero months is then not
  // sent.
  const std::int64_t count = booked ? std::int64_t(rows.size()) : 0;
  // With 23 rows, an offset of 10 and a limit of 10, rows 10 to 19 go out and the next offset is
  // 20. An offset past the end gives an empty page with nothing more to fetch.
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
  // Starts from the money-went question and overwrites only the fields set below, so a change to
  // the others there shows here too.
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
    " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"
    "  l.line_ledger IS NOT NULL AND l.line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb)) AND l.scope = v.key"
    " WHERE v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    " GROUP BY 1, 2, 3";

// Gives one line for each ledger and voucher pair: a voucher that touches the same ledger twice
// arrives as one net amount, still with a credit up.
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
  // Clips the calendar month to the period, comparing the days as text. For a period from 20240415
  // to 20240602, month 202404 becomes 20240415 to 20240430 and month 202406 becomes 20240601 to
  // 20240602.
  return {std::max(a, from), std::min(b, to)};
}

// Turns the credit-up sums into debit-up values, so a normal expense is positive. Ledgers without
// lines are left out. Each head points into the ledgers passed in, which must outlive the result
// and must not be resized meanwhile.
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

// Cash is listed so that a ledger meeting Cash-in-Hand first resolves to it; the bank answer then
// drops it by not keeping that root.
const std::vector<std::string>& moneyRoots() {
  static const std::vector<std::string> r = {kCash, kBank, kOd};
  return r;
}

// Goes through a real date so that month and year ends roll over: 20240331 gives 20240401.
std::string nextDay(const std::string& ymd) { return dayOf(ymd).addDays(1).toString(QStringLiteral("yyyyMMdd")).toStdString(); }

// Fills in the company and returns the day. Passing the same day as both ends lets the period
// check validate a single date.
std::string asOnOf(const Json& request, std::string& company) {
  company = textAt(request, "company_guid");
  const std::string asOn = textAt(request, "as_on");
  checkPeriod(company, asOn, asOn);
  return asOn;
}

std::vector<Balance> closings(pg_conn* conn, const std::string& company, const std::vector<Ledger>& ledgers, const std::string& asOn) {
  std::vector<Balance> out;
  // The closing of a day is read as the opening of the day after, so that day's own vouchers are
  // counted. Each ledger takes a lookup of its own, and each balance points into the caller's
  // ledgers.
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
    // Only the bank and overdraft roots were kept above, so whatever is not bank is an overdraft
    // ledger.
    const bool bank = b.ledger->root == kBank;
    // Closings are credit up, so a bank ledger at -50000 paise adds 500 rupees to the money in
    // bank, and an overdrawn one reduces it. An overdraft ledger counts as used only when its
    // closing is a credit: 20000 adds 200 rupees. One in debit is listed but enters neither sum.
    if (bank) inBank -= b.closing;
    else if (b.closing > 0) odUsed += b.closing;
    // The amount shown is negated so that money held is positive, and a zero balance is labelled
    // Dr.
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

// --- Expenses beside sales: the two growths and expense per 100 of sales ----------------------------

}  // namespace

namespace cloud_standin {

Json expenseQuestionAnswer(pg_conn* conn, const std::string& variant, const std::string& company, const std::string& from,
                           const std::string& to, const Json& selections) {
  // These two variants are handed over whole, before the period check and the ledger lookup below.
  if (variant == "expenses.movement") return expenseMovement(conn, company, from, to, selections, {});
  if (variant == "expenses.sales_growth") return expenseSalesGrowth(conn, company, from, to, selections);
  mr::checkPeriod(company, from, to);
  Json answer{{"company_guid", company}, {"from_date", from}, {"to_date", to},
              {"basis", "Booked · debit less credit · before TDS"}};
  // Income ledgers are examined only for this variant, which looks for those that ended up with a
  // debit.
  const bool incomeHeads = variant == "expenses.income_heads.in_debit";
  const std::vector<mr::Ledger> ledgers =
      incomeHeads ? mr::ledgersUnder(conn, company, mr::incomeRoots(), {mr::kDirectIncome, mr::kIndirectIncome})
                  : mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  if (variant == "expenses.monthly" || variant == "expenses.head_by_month") {
    // A copy, because the single-head variant narrows it to the chosen ledger. The months are then
    // built by the same code for one head or for all.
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
      // The chain runs from the head's own group upwards, so inserting each name at the front
      // turns it round to start at the primary group.
      for (const books_model::Link& g : books.chain(chosen.front().group))
        if (g.inBooks) path.insert(path.begin(), g.name);
      answer["group_path"] = std::move(path);
    }
    // Lines carry only the ledger's name, and this leads back to its guid. The pointers go into
    // the chosen list, which must not change from here on.
    std::map<std::string, const mr::Ledger*> byName;
    for (const mr::Ledger& l : chosen) byName[l.name] = &l;
    struct MonthHead {
      mr::Paise debit = 0;
      std::set<std::string> vouchers;
    };
    std::map<std::string, std::map<std::string, MonthHead>> months;  // yyyyMM -> ledger -> net debit, vouchers
    // Kept apart from the per-head sets because a voucher can touch several heads: one that debits
    // rent and freight counts once for each head but only once for the month.
    std::map<std::string, std::set<std::string>> monthVouchers;
    std::map<std::string, mr::Paise> perVoucher;
    std::set<std::string> vouchers;
    mr::Paise yearEnd = 0;
    for (const mr::VoucherLine& l : mr::voucherLines(conn, company, from, to, chosen)) {
      const std::string m = l.day.substr(0, 6);
      MonthHead& h = months[m][l.ledger];
      // Subtracting turns the credit-up line into a debit-up figure: a line of -50000 paise adds
      // 50000 to the head.
      h.debit -= l.paise;
      h.vouchers.insert(l.voucher);
      monthVouchers[m].insert(l.voucher);
      perVoucher[l.voucher] -= l.paise;
      vouchers.insert(l.voucher);
      // Picks out the lines dated 31 March, by the month and day digits of yyyyMMdd. A period that
      // spans several years adds up each 31 March in it.
      if (l.day.substr(4, 4) == "0331") yearEnd -= l.paise;
    }
    Json list = Json::array(), rows = Json::array();
    std::int64_t withEntries = 0;
    mr::Paise total = 0, highest = 0;
    std::string highestMonth;
    // Goes by the calendar and not by the lines found, so the month list has no gaps: a month
    // without lines is listed with value 0 and has_entries false. The separate rows list holds
    // only months with entries.
    for (const std::string& m : mr::monthsOf(from, to)) {
      const auto [mFrom, mTo] = mr::monthWindow(m, from, to);
      const auto it = months.find(m);
      mr::Paise value = 0;
      Json heads = Json::array();
      if (it != months.end()) {
        std::vector<std::pair<std::string, const MonthHead*>> sorted;
        for (const auto& [name, h] : it->second) sorted.emplace_back(name, &h);
        // Largest debit first; heads with equal amounts stay in name order, as they come from a
        // map keyed by name.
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
        // The first month with entries is taken whatever its sign, so a period of net credits
        // still has a highest month. Only a strictly larger value replaces it, so the earliest of
        // equal months stays.
        if (highestMonth.empty() || value > highest) highest = value, highestMonth = m;
        rows.push_back({{"month", m}, {"name", mr::monthLabel(m)}, {"value", mr::rupees(value)}, {"share_pct", 0.0},
                        {"drill_available", false}});
      }
      total += value;
      // The head count has to stand before the heads in this list. Its elements are evaluated left
      // to right, and the heads are moved away when their turn comes.
      list.push_back({{"month", m}, {"has_entries", entries}, {"from_date", mFrom}, {"to_date", mTo}, {"value", mr::rupees(value)},
                      {"head_count", std::int64_t(heads.size())},
                      {"voucher_count", entries ? std::int64_t(monthVouchers[m].size()) : 0}, {"heads", std::move(heads)}});
    }
    answer["months"] = std::move(list);
    answer["rows"] = std::move(rows);
    answer["months_in_window"] = answer["months"].size();
    answer["months_with_entries"] = withEntries;
    answer["total_value"] = mr::rupees(total);
    // Left out of the answer when no month has entries.
    if (!highestMonth.empty()) answer["highest_month"] = {{"month", highestMonth}, {"value", mr::rupees(highest)}};
    if (one) {
      answer["voucher_count"] = std::int64_t(vouchers.size());
      if (!perVoucher.empty()) {
        // Starts from a real voucher and not from 0, so when every voucher is a net credit the
        // result is the one nearest to a debit.
        mr::Paise largest = perVoucher.begin()->second;
        for (const auto& [k, p] : perVoucher) largest = std::max(largest, p);
        answer["largest_voucher_net_debit"] = mr::rupees(largest);
      }
      answer["year_end_net_debit"] = mr::rupees(yearEnd);
    }
    // An empty result is named differently for one head and for all of them, so a screen can word
    // the two cases apart.
    answer["data_state"] = withEntries > 0 ? "ready" : (one ? "no_entries" : "zero");
    return answer;
  }
  // The head lists: booked heads (a debit), heads in minus (a credit), income heads with a debit.
  const char* totalField = variant == "expenses.heads.top"        ? "total_heads_value"
                           : variant == "expenses.heads.in_minus" ? "total_minus_value"
                                                                  : "total_income_heads_in_debit_value";
  // Sets of voucher keys, for the counts only; the amounts come from the monthly sums in the loop
  // below.
  std::map<std::string, std::set<std::string>> headVouchers;
  for (const mr::VoucherLine& l : mr::voucherLines(conn, company, from, to, ledgers)) headVouchers[l.ledger].insert(l.voucher);
  std::vector<mr::Head> kept;
  for (const mr::Head& h : mr::heads(ledgers, mr::byMonth(conn, company, from, to, ledgers))) {
    const bool debit = h.value > 0;
    // A head that nets to exactly 0 is neither a debit nor a credit and drops out of every list.
    if (variant == "expenses.heads.in_minus" ? h.value < 0 : debit) kept.push_back(h);
  }
  // Orders by size without the sign, so the list of heads in minus starts with the largest credit.
  std::stable_sort(kept.begin(), kept.end(), [](const mr::Head& a, const mr::Head& b) {
    return std::abs(a.value) > std::abs(b.value);
  });
  mr::Paise total = 0;
  // The kept heads all have the same sign, so nothing cancels here; the total of the heads in
  // minus is itself negative.
  for (const mr::Head& h : kept) total += h.value;
  // The rank is the number of rows so far plus one, so it follows the sort above. A share is
  // rounded to two decimals: 2500 of 7500 gives 33.33. In the minus list both figures are
  // negative, so -100 of -400 gives 25. The test for 0 avoids a division by zero.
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

}  // namespace

namespace cloud_standin {

// The counterparty ids are bound only where no answer exists yet, so routes that bring their own
// must be registered before this runs to be kept.
void registerMoneyQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<ExpenseSettlementSwitches> switches,
                                 std::shared_ptr<IncomeQuestionSwitches> income) {
  // The handler registered below dereferences this on each call, so a caller that passes none gets
  // a default set.
  if (!switches) switches = std::make_shared<ExpenseSettlementSwitches>();
  // The picked vouchers' lines from the index alone: fetched from the rows, a year's lines on the large books
  // cost a third of the answer.
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), {&stored_rows::kVoucherLineAmountsIndexSql, 1}, "voucher lines index");
  // Needed for the same reason by the income route, which reads the switches when a question
  // arrives.
  if (!income) income = std::make_shared<IncomeQuestionSwitches>();
  // One cache for the life of the route, held by its handler and handed to each recent-entries
  // question.
  const auto books = makeRevenueBooksCache();
  // The tests run from the most specific down: recent entries by id, then the ids the income
  // questions claim, and whatever is left goes to the general income answer, so that one must stay
  // last.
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
  // The handler shares ownership of the switches and reads them on each call, so a change the
  // caller makes after registration takes effect with the next question.
  addBusinessTextQuestion(*cloud, "expenses.booked_vs_paid",
                          [switches](pg_conn* c, const Json& q) { return expenseSettlementText(c, q, *switches); });
}

void wireMoneyQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerMoneyQuestionRoutes(s, r.ingest, r.expenseSettlement, r.incomeQuestions);
  registerPaymentAnswers(*r.ingest, r.cashBank);
}

}  // namespace cloud_standin
