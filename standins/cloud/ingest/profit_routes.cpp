// The profit questions, by SQL over the synced rows with bound parameters.
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace profit_books {

using cloud_standin::GrowthSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

constexpr qint64 kMaxPeriodDays = 3660;
constexpr size_t kMaxDrillVouchers = 200;  // per month of a ledger's drill: the replies stay bounded

bool isYmd(const std::string& s) {
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return false;
  return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid();
}
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

std::string moneyText(Paise p) {
  const bool negative = p < 0;
  const unsigned long long a = negative ? 0ull - static_cast<unsigned long long>(p) : static_cast<unsigned long long>(p);
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + cents;
}
Paise paiseOfText(const std::string& decimal) {
  const bool negative = !decimal.empty() && decimal[0] == '-';
  const std::string body = negative ? decimal.substr(1) : decimal;
  const size_t dot = body.find('.');
  Paise whole = std::strtoll(body.substr(0, dot).c_str(), nullptr, 10) * 100;
  if (dot != std::string::npos) {
    std::string frac = body.substr(dot + 1, 2);
    while (frac.size() < 2) frac += '0';
    whole += std::strtoll(frac.c_str(), nullptr, 10);
  }
  return negative ? -whole : whole;
}
// Two decimals of a share in percent; null without a base.
Json percentOf(Paise part, Paise base) {
  if (base == 0) return nullptr;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", double(part) / double(base) * 100.0);
  return std::string(buf);
}
std::string fraction(Paise part, Paise whole) {
  if (whole == 0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4f", std::min(1.0, double(part < 0 ? -part : part) / double(whole)));
  return buf;
}
Paise absOf(Paise p) { return p < 0 ? -p : p; }

struct Period {
  std::string company, from, to;
};
Period periodOf(const Json& request, const char* fromKey = "from_date", const char* toKey = "to_date") {
  Period p{json::toStd(json::textOf(request, "company_guid")), json::toStd(json::textOf(request, fromKey)),
           json::toStd(json::textOf(request, toKey))};
  if (p.company.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  if (!isYmd(p.from) || !isYmd(p.to) || p.to < p.from)
    throw IngestRefusalError(400, "invalid_request", "the dates must be yyyyMMdd days, the first not after the last");
  if (dayOf(p.from).daysTo(dayOf(p.to)) > kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the period is longer than ten years");
  return p;
}

// ---- the ledgers, by what the statement and the bridge make of them -----------------------------------------

const char* const kSales = "Sales Accounts";
const char* const kPurchase = "Purchase Accounts";
const char* const kDirectIncome = "Direct Incomes";
const char* const kDirectExpense = "Direct Expenses";
const char* const kIndirectIncome = "Indirect Incomes";
const char* const kIndirectExpense = "Indirect Expenses";

struct Ledger {
  std::string name, guid, groupPath;
  std::string line;     // the statement line of a revenue ledger; empty for a balance-sheet one
  std::string primary;  // a balance-sheet ledger's primary group
  bool money = false;   // cash, bank or overdraft
};

// The indirect expenses' one name rule: which line a ledger's name puts it on.
std::string indirectLine(const std::string& name) {
  const std::string n = QString::fromStdString(name).toLower().toStdString();
  if (n.find("depreciation") != std::string::npos) return "depreciation";
  if (n.find("income tax") != std::string::npos) return "income_tax";
  if (n.find("interest") != std::string::npos) return "interest";
  if (n.find("bank charge") != std::string::npos || n.find("bank commission") != std::string::npos)
    return "finance_charges_and_other";
  return "running_expenses";
}

bool incomeLine(const std::string& line) { return line == "sales" || line == "direct_income" || line == "other_income"; }

class Chart {
 public:
  Chart(pg_conn* conn, const std::string& company) {
    const books_model::Books books(conn, company);
    for (const books_model::LedgerRow& r : books_model::ledgerRows(conn, company)) {
      const std::string& name = r.name;
      const std::string& parent = r.parent;
      Ledger l{name, r.guid, {}, {}, {}, false};
      std::vector<std::string> chain;
      for (const books_model::Link& link : books.chain(parent))
        if (link.inBooks) chain.push_back(link.name);
      for (auto g = chain.rbegin(); g != chain.rend(); ++g) l.groupPath += (l.groupPath.empty() ? "" : " > ") + *g;
      const std::string root = books.firstOf(parent, {kSales, kPurchase, kDirectIncome, kDirectExpense, kIndirectIncome, kIndirectExpense});
      if (root == kSales) l.line = "sales";
      else if (root == kDirectIncome) l.line = "direct_income";
      else if (root == kPurchase) l.line = "purchases";
      else if (root == kDirectExpense) l.line = "direct_expenses";
      else if (root == kIndirectIncome) l.line = "other_income";
      else if (root == kIndirectExpense) l.line = indirectLine(name);
      else if (books.revenue(parent)) l.line = books.nature(parent) == "Income" ? "other_income" : "running_expenses";
      if (l.line.empty()) {
        l.money = !books.firstOf(parent, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"}).empty();
        l.primary = books.primaryGroup(parent);
        if (l.primary.empty()) l.primary = "Other balances";
      }
      byName_[name] = ledgers_.size();
      ledgers_.push_back(std::move(l));
    }
  }
  const std::vector<Ledger>& ledgers() const { return ledgers_; }
  const Ledger* find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &ledgers_[it->second];
  }
  const Ledger* byGuid(const std::string& guid) const {
    for (const Ledger& l : ledgers_)
      if (!guid.empty() && l.guid == guid) return &l;
    return nullptr;
  }

 private:
  std::vector<Ledger> ledgers_;
  std::map<std::string, size_t> byName_;
};

// What the window's counting vouchers booked per ledger and month, in Tally's sign (a credit up).
using Sums = std::map<std::string, Paise>;  // ledger name -> net
struct Movements {
  std::map<std::string, Sums> byMonth;  // yyyyMM -> ledger -> net
  Sums total() const {
    Sums out;
    for (const auto& [m, sums] : byMonth)
      for (const auto& [name, p] : sums) out[name] += p;
    return out;
  }
};

Movements movementsOf(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  static const char* const kSql =
      // Grouped by bytes: a sort in the database's collation took longer than the join itself. The days'
      // range alone keeps out the vouchers without one: an "IS NOT NULL" beside it is counted twice in the
      // planner's guess (a hundredth of the vouchers), which then probes the lines voucher by voucher
      // through the heap instead of hashing them, at more than twice the time on the large books.
      "SELECT l.line_ledger COLLATE \"C\", substr(v.voucher_day, 1, 6) COLLATE \"C\", sum(l.line_paise)::bigint::text"
      " FROM ingest_rows v JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries'"
      "  AND l.line_ledger IS NOT NULL AND l.scope = v.key"
      " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day >= $2 AND v.voucher_day <= $3"
      " GROUP BY 1, 2";
  Movements m;
  for (const TextRow& r : textRows(conn, kSql, {company, from, to}))
    m.byMonth[r[1].value_or("")][r[0].value_or("")] += std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
  return m;
}

std::string booksEnd(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn,
                             "SELECT max(voucher_day) FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers'"
                             " AND voucher_day IS NOT NULL",
                             {company});
  return rows.empty() ? std::string() : rows[0][0].value_or("");
}

// The evidence an answer was made from: changes with every sync that stores a row.
std::string fingerprintOf(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn, "SELECT coalesce(max(id), 0)::text FROM ingest_rows WHERE company_guid = $1", {company});
  return "sync-" + (rows.empty() ? std::string("0") : rows[0][0].value_or("0"));
}

std::string dayBefore(const std::string& ymd) { return ymdOf(dayOf(ymd).addDays(-1)); }

// ---- one window's profit answer ------------------------------------------------------------------------------

struct Figures {
  std::map<std::string, Paise> line;  // statement line -> amount in its own direction
  Paise opening = 0, closing = 0;
  Paise at(const char* key) const {
    const auto it = line.find(key);
    return it == line.end() ? 0 : it->second;
  }
  Paise trade() const { return at("sales") + at("direct_income"); }
  Paise costOfSales() const { return opening + at("purchases") + at("direct_expenses") - closing; }
  Paise gross() const { return trade() - costOfSales(); }
  Paise ebitda() const { return gross() - at("running_expenses"); }
  Paise operating() const { return ebitda() - at("depreciation"); }
  Paise finance() const { return at("interest") + at("finance_charges_and_other"); }
  Paise beforeTax() const { return operating() + at("other_income") - finance(); }
  Paise net() const { return beforeTax() - at("income_tax"); }
};

Figures figuresOf(const Chart& chart, const Sums& sums, Paise opening, Paise closing) {
  Figures f;
  f.opening = opening;
  f.closing = closing;
  for (const auto& [name, p] : sums)
    if (const Ledger* l = chart.find(name); l && !l->line.empty()) f.line[l->line] += incomeLine(l->line) ? p : -p;
  return f;
}

struct StockEnds {
  cloud_standin::StockDay opening, closing;
};

Json answerOf(const Chart& chart, const Period& p, const Sums& sums, const StockEnds& stock, const std::string& synced,
              const std::string& lastEntry) {
  const Paise opening = stock.opening.value ? paiseOfText(*stock.opening.value) : 0;
  const Paise closing = stock.closing.value ? paiseOfText(*stock.closing.value) : 0;
  const Figures f = figuresOf(chart, sums, opening, closing);
  const Paise trade = f.trade();
  Json figures{{"sales", moneyText(f.at("sales"))},
               {"direct_income", moneyText(f.at("direct_income"))},
               {"opening_stock", moneyText(opening)},
               {"purchases", moneyText(f.at("purchases"))},
               {"direct_expenses", moneyText(f.at("direct_expenses"))},
               {"closing_stock", moneyText(closing)},
               {"cost_of_sales", moneyText(f.costOfSales())},
               {"gross_profit", moneyText(f.gross())},
               {"running_expenses", moneyText(f.at("running_expenses"))},
               {"indirect_expenses", moneyText(f.at("running_expenses") + f.at("depreciation") + f.finance() + f.at("income_tax"))},
               {"ebitda", moneyText(f.ebitda())},
               {"depreciation", moneyText(f.at("depreciation"))},
               {"operating_profit", moneyText(f.operating())},
               {"other_income", moneyText(f.at("other_income"))},
               {"finance_cost", moneyText(f.finance())},
               {"interest", moneyText(f.at("interest"))},
               {"finance_charges_and_other", moneyText(f.at("finance_charges_and_other"))},
               {"profit_before_tax", moneyText(f.beforeTax())},
               {"income_tax", moneyText(f.at("income_tax"))},
               {"net_profit", moneyText(f.net())}};
  Json lists = Json::object();
  for (const char* line : {"sales", "direct_income", "purchases", "direct_expenses", "running_expenses", "depreciation",
                           "interest", "finance_charges_and_other", "other_income", "income_tax"})
    lists[line] = Json::array();
  for (const Ledger& l : chart.ledgers()) {
    if (l.line.empty()) continue;
    const auto it = sums.find(l.name);
    if (it == sums.end()) continue;
    const std::string amount = moneyText(incomeLine(l.line) ? it->second : -it->second);
    lists[l.line].push_back({{"ledger_guid", l.guid}, {"ledger_name", l.name}, {"group_path", l.groupPath},
                             {"amount", amount}, {"booked_amount", amount}});
  }
  Json commonSize = Json::array();
  const std::pair<const char*, const char*> heads[] = {
      {"trade_income", "Sales and direct income"}, {"cost_of_sales", "Cost of sales"}, {"gross_profit", "Gross profit"},
      {"running_expenses", "Running expenses"},   {"ebitda", "EBITDA"},                {"depreciation", "Depreciation"},
      {"finance_cost", "Interest and bank charges"},
      {"other_income", "Other income"},           {"income_tax", "Income tax"},        {"net_profit", "Net profit"}};
  const auto headAmount = [&f](const std::string& head) -> Paise {
    if (head == "trade_income") return f.trade();
    if (head == "cost_of_sales") return f.costOfSales();
    if (head == "gross_profit") return f.gross();
    if (head == "finance_cost") return f.finance();
    if (head == "ebitda") return f.ebitda();
    if (head == "net_profit") return f.net();
    return f.at(head.c_str());
  };
  Json percents = Json::object();
  for (const auto& [head, label] : heads) {
    commonSize.push_back({{"head", head}, {"label", label}, {"amount", moneyText(headAmount(head))},
                          {"percent_of_trade_income", percentOf(headAmount(head), trade)}});
    percents[head] = percentOf(headAmount(head), trade);
  }
  // The profit levels between the heads take their shares from this map.
  percents["operating_profit"] = percentOf(f.operating(), trade);
  percents["profit_before_tax"] = percentOf(f.beforeTax(), trade);
  Json levels = Json::array();
  for (const auto& [head, label, amount] : std::vector<std::tuple<const char*, const char*, Paise>>{
           {"gross_profit", "Gross profit", f.gross()},
           {"ebitda", "EBITDA", f.ebitda()},
           {"operating_profit", "Operating profit", f.operating()},
           {"profit_before_tax", "Profit before tax", f.beforeTax()},
           {"profit_after_tax", "Profit after tax", f.net()},
           {"net_profit", "Net profit", f.net()}})
    levels.push_back({{"head", head}, {"label", label}, {"amount", moneyText(amount)}, {"percent_of_trade_income", percentOf(amount, trade)}});
  Json notes = Json::array({Json{{"text", "Stock is the closing value at cost on the day before the period and on its last day."}}});
  for (const auto& [end, day] : {std::pair{"start", &stock.opening}, {"end", &stock.closing}})
    if (day->belowZero > 0)
      notes.push_back({{"text", std::to_string(day->belowZero) + " item" + (day->belowZero == 1 ? " was" : "s were") +
                                    " below zero at the " + end + " of the period (more sold than bought), valued at " +
                                    cloud_standin::indianRupees(paiseOfText(day->belowZeroValue)) + "."},
                       {"kind", "below_zero"},
                       {"items", day->belowZero},
                       {"value", day->belowZeroValue}});
  Json answer{{"state", "available"},
              {"company_guid", p.company},
              {"from_date", p.from},
              {"to_date", p.to},
              {"figures", std::move(figures)},
              {"lists", lists},
              {"common_size", std::move(commonSize)},
              {"percent_of_trade_income", std::move(percents)},
              {"profit_levels", std::move(levels)},
              {"field_info",
               {{"gross_profit", "Sales and direct income less the cost of what was sold."},
                {"ebitda", "Gross profit less running expenses: before depreciation, interest and tax."},
                {"operating_profit", "EBITDA less depreciation."},
                {"profit_before_tax", "Operating profit with other income, less interest and bank charges."},
                {"profit_after_tax", "Profit before tax less income tax booked in the period."},
                {"net_profit", "What the period earned after every cost booked in it."}}},
              {"running_expense_evidence", {{"ledgers", lists["running_expenses"]}, {"adjustments", Json::array()}}},
              {"tax_booked_in_period", f.at("income_tax") != 0},
              {"note_items", std::move(notes)},
              {"notes", Json::array()},
              {"stock_basis", "stock_closings"},
              {"stock_check", {{"opening_source", "stock_headline"}, {"closing_source", "stock_headline"}}}};
  if (!synced.empty()) answer["synced_on"] = synced;
  if (!lastEntry.empty()) answer["last_entry_date"] = lastEntry;
  return answer;
}

std::string syncedOn(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn,
                             "SELECT to_char(coalesce(first_complete_at, now()), 'YYYYMMDD') FROM ingest_companies"
                             " WHERE company_guid = $1",
                             {company});
  return rows.empty() ? std::string() : rows[0][0].value_or("");
}

// Windows of one company read together: one statement reading, the stock of every end in one query.
class Reader {
 public:
  Reader(pg_conn* conn, const std::string& company)
      : conn_(conn), company_(company), chart_(conn, company), end_(booksEnd(conn, company)), synced_(syncedOn(conn, company)) {}
  const Chart& chart() const { return chart_; }
  const std::string& end() const { return end_; }

  Json answer(const Period& p) { return answer(p, movements(p)); }
  Json answer(const Period& p, const Movements& m) {
    const auto stock = cloud_standin::stockDays(conn_, company_, {dayBefore(p.from), p.to});
    return answerOf(chart_, p, m.total(), {stock.at(dayBefore(p.from)), stock.at(p.to)}, synced_, end_);
  }
  // Two periods of whole months read in one statement reading over both, each taking its own months.
  std::pair<Json, Json> answers(const Period& a, const Period& b) {
    if (!wholeMonths(a) || !wholeMonths(b)) return {answer(a), answer(b)};
    const Movements both = movementsOf(conn_, company_, std::min(a.from, b.from), std::max(a.to, b.to));
    const auto part = [&both](const Period& p) {
      Movements m;
      for (const auto& [month, sums] : both.byMonth)
        if (month >= p.from.substr(0, 6) && month <= p.to.substr(0, 6)) m.byMonth[month] = sums;
      return m;
    };
    return {answer(a, part(a)), answer(b, part(b))};
  }
  // The window's reading, kept for the next answer of the same window.
  const Movements& movements(const Period& p) {
    if (!read_ || read_->first.from != p.from || read_->first.to != p.to)
      read_ = std::make_pair(p, movementsOf(conn_, company_, p.from, p.to));
    return read_->second;
  }
  // Each month of the window (cut to it), answered from one reading.
  std::vector<std::pair<Period, Json>> months(const Period& p) {
    const Movements& m = movements(p);
    std::vector<Period> spans;
    std::vector<std::string> days{dayBefore(p.from)};
    for (QDate first(dayOf(p.from).year(), dayOf(p.from).month(), 1); ymdOf(first) <= p.to; first = first.addMonths(1)) {
      const QDate last(first.year(), first.month(), first.daysInMonth());
      spans.push_back({p.company, std::max(p.from, ymdOf(first)), std::min(p.to, ymdOf(last))});
      days.push_back(spans.back().to);
    }
    const auto stock = cloud_standin::stockDays(conn_, company_, days);
    std::vector<std::pair<Period, Json>> out;
    for (const Period& s : spans) {
      const auto it = m.byMonth.find(s.from.substr(0, 6));
      const Sums sums = it == m.byMonth.end() ? Sums{} : it->second;
      out.emplace_back(s, answerOf(chart_, s, sums, {stock.at(dayBefore(s.from)), stock.at(s.to)}, synced_, end_));
    }
    return out;
  }

 private:
  static bool wholeMonths(const Period& p) {
    const QDate last = dayOf(p.to);
    return p.from.substr(6) == "01" && last.day() == last.daysInMonth();
  }

  pg_conn* conn_;
  std::string company_;
  Chart chart_;
  std::string end_, synced_;
  std::optional<std::pair<Period, Movements>> read_;
};

Paise figureOf(const Json& answer, const char* key) { return paiseOfText(answer["figures"].value(key, "0")); }

std::string monthLabel(const std::string& ymd) { return dayOf(ymd).toString(QStringLiteral("MMM yyyy")).toStdString(); }

// ---- the comparing members' one body -------------------------------------------------------------------------

struct Head {
  const char* head;
  const char* label;
  bool income;
};
const Head kHeads[] = {{"trade_income", "Sales and direct income", true}, {"cost_of_sales", "Cost of sales", false},
                       {"running_expenses", "Running expenses", false},   {"depreciation", "Depreciation", false},
                       {"finance_cost", "Interest and bank charges", false}, {"other_income", "Other income", true},
                       {"income_tax", "Income tax", false}};

Paise headOf(const Json& answer, const std::string& head) {
  if (head == "trade_income") return figureOf(answer, "sales") + figureOf(answer, "direct_income");
  return figureOf(answer, head.c_str());
}

Json changePercent(Paise current, Paise previous) {
  if (previous == 0) return nullptr;
  return percentOf(current - previous, absOf(previous));
}

Json comparisonBody(const Json& cur, const Json& prev, const Chart& chart) {
  Json heads = Json::array(), effects = Json::object(), drills = Json::object(), statement = Json::array();
  const Paise curTrade = headOf(cur, "trade_income"), prevTrade = headOf(prev, "trade_income");
  const auto row = [&](const std::string& head, const std::string& label, Paise c, Paise p) {
    heads.push_back({{"head", head}, {"label", label}, {"current", moneyText(c)}, {"previous", moneyText(p)},
                     {"change_percent", changePercent(c, p)}, {"previous_percent_of_trade_income", percentOf(p, prevTrade)},
                     {"current_percent_of_trade_income", percentOf(c, curTrade)}});
    statement.push_back({{"head", head}, {"label", label}, {"current", moneyText(c)}, {"previous", moneyText(p)}});
  };
  Paise sum = 0;
  for (const Head& h : kHeads) {
    const Paise c = headOf(cur, h.head), p = headOf(prev, h.head);
    row(h.head, h.label, c, p);
    const Paise effect = h.income ? c - p : p - c;
    effects[h.head] = moneyText(effect);
    sum += effect;
    // The head's ledgers in both periods.
    std::map<std::string, std::pair<Paise, Paise>> byLedger;
    std::vector<std::string> lines;
    if (std::string(h.head) == "trade_income") lines = {"sales", "direct_income"};
    else if (std::string(h.head) == "cost_of_sales") lines = {"purchases", "direct_expenses"};
    else if (std::string(h.head) == "finance_cost") lines = {"interest", "finance_charges_and_other"};
    else lines = {h.head};
    std::map<std::string, std::string> guids;
    for (const std::string& line : lines) {
      for (const Json& r : cur["lists"].value(line, Json::array())) {
        byLedger[r.value("ledger_name", "")].first += paiseOfText(r.value("amount", "0"));
        guids[r.value("ledger_name", "")] = r.value("ledger_guid", "");
      }
      for (const Json& r : prev["lists"].value(line, Json::array())) {
        byLedger[r.value("ledger_name", "")].second += paiseOfText(r.value("amount", "0"));
        guids[r.value("ledger_name", "")] = r.value("ledger_guid", "");
      }
    }
    Json ledgers = Json::array();
    for (const auto& [name, pair] : byLedger)
      ledgers.push_back({{"ledger_guid", guids[name]}, {"ledger_name", name}, {"current", moneyText(pair.first)},
                         {"previous", moneyText(pair.second)}, {"change", moneyText(pair.first - pair.second)}});
    drills[h.head] = {{"head", h.head}, {"label", h.label}, {"current", moneyText(c)}, {"previous", moneyText(p)},
                      {"ledgers", std::move(ledgers)}};
  }
  (void)chart;
  const Paise curNet = figureOf(cur, "net_profit"), prevNet = figureOf(prev, "net_profit");
  row("gross_profit", "Gross profit", figureOf(cur, "gross_profit"), figureOf(prev, "gross_profit"));
  row("net_profit", "Net profit", curNet, prevNet);
  const Paise change = curNet - prevNet;
  const Paise larger = std::max(absOf(curNet), absOf(prevNet));
  Json bridge = Json::array({Json{{"id", "previous"}, {"label", "Net profit before"}, {"amount", moneyText(prevNet)}}});
  for (const Head& h : kHeads) bridge.push_back({{"id", h.head}, {"label", h.label}, {"amount", effects[h.head]}});
  bridge.push_back({{"id", "current"}, {"label", "Net profit now"}, {"amount", moneyText(curNet)}});

  // The reasons: sales volume and gross margin split the gross profit's change; then the heads below it.
  const Paise curGross = figureOf(cur, "gross_profit"), prevGross = figureOf(prev, "gross_profit");
  const Paise volume = prevTrade == 0 ? curGross - prevGross
                                      : Paise(std::llround(double(curTrade - prevTrade) * double(prevGross) / double(prevTrade)));
  const Paise margin = (curGross - prevGross) - volume;
  struct Reason {
    std::string head, label;
    Paise effect;
    Json extra;
  };
  std::vector<Reason> candidates{
      // Volume is the sales change at the earlier margin, which its page names.
      {"sales_volume", "Sales volume", volume,
       {{"sales_change", moneyText(curTrade - prevTrade)},
        {"earlier_gross_margin_percent", percentOf(prevGross, prevTrade)}}},
      {"gross_margin", "Gross margin", margin,
       {{"sales_change", moneyText(curTrade - prevTrade)},
        {"earlier_gross_margin_percent", percentOf(prevGross, prevTrade)},
        {"current_gross_margin_percent", percentOf(curGross, curTrade)}}}};
  for (const Head& h : kHeads) {
    const std::string head = h.head;
    if (head == "trade_income" || head == "cost_of_sales") continue;
    candidates.push_back({head, h.label, paiseOfText(effects[h.head].get<std::string>()),
                          {{"basis", {{"previous", moneyText(headOf(prev, head))}, {"current", moneyText(headOf(cur, head))}}}}});
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Reason& a, const Reason& b) { return absOf(a.effect) > absOf(b.effect); });
  Json top = Json::array();
  Paise topSum = 0;
  const Paise biggest = candidates.empty() ? 0 : absOf(candidates.front().effect);
  for (const Reason& r : candidates) {
    if (r.effect == 0 || top.size() >= 4) continue;
    Json reason{{"head", r.head}, {"label", r.label}, {"summary_label", r.label}, {"bar_fraction", fraction(r.effect, biggest)},
                {"direction", r.effect > 0 ? "raised_profit" : "cut_profit"}, {"effect_on_net_profit", moneyText(r.effect)}};
    for (auto it = r.extra.begin(); it != r.extra.end(); ++it) reason[it.key()] = it.value();
    top.push_back(std::move(reason));
    topSum += r.effect;
  }
  Json levels = Json::array();
  for (size_t i = 0; i < cur["profit_levels"].size(); ++i) {
    const Json& c = cur["profit_levels"][i];
    const Json& p = prev["profit_levels"][i];
    levels.push_back({{"head", c["head"]}, {"label", c["label"]}, {"current", c["amount"]}, {"previous", p["amount"]},
                      {"current_percent_of_trade_income", c["percent_of_trade_income"]},
                      {"previous_percent_of_trade_income", p["percent_of_trade_income"]}});
  }
  const auto periodNotes = [](const Json& answer) {
    Json out = Json::array();
    for (const Json& n : answer.value("note_items", Json::array())) out.push_back({{"kind", "book"}, {"text", n.value("text", "")}});
    return out;
  };
  return Json{{"state", "available"},
              {"current_answer", cur},
              {"previous_answer", prev},
              {"current", {{"notes", periodNotes(cur)}, {"answer", cur}}},
              {"previous", {{"notes", periodNotes(prev)}, {"answer", prev}}},
              {"heads", std::move(heads)},
              {"booked_effects", effects},
              {"net_profit_change", moneyText(change)},
              {"statement_reconciles", sum == change},
              {"profit_comparison_chart",
               {{"previous_fraction", fraction(prevNet, larger)},
                {"current_fraction", fraction(curNet, larger)},
                {"basis", "Bars are each period's net profit against the larger of the two."}}},
              {"notes", Json::array()},
              {"current_notes", periodNotes(cur)},
              {"previous_notes", periodNotes(prev)},
              {"drills", std::move(drills)},
              {"profit_levels", std::move(levels)},
              {"statement", std::move(statement)},
              {"bridge", std::move(bridge)},
              {"hero", {{"previous", moneyText(prevNet)}, {"current", moneyText(curNet)}, {"change_percent", changePercent(curNet, prevNet)}}},
              {"change_direction", change > 0 ? "increased" : change < 0 ? "decreased" : "unchanged"},
              {"top_reasons", std::move(top)},
              {"other_effect", moneyText(change - topSum)},
              {"field_info",
               {{"bridge", "Sales volume is the change in sales at the earlier gross margin; gross margin is the rest of "
                           "gross profit's change."}}},
              {"reason_info", "Each head's effect is its change from the earlier period, income up and costs down "
                              "raising profit. The effects add up to the change in net profit."}};
}

// ---- what the growth pages read besides: the same two answers worded line by line ------------------------------

// A percentage change, null unless the earlier figure is above zero.
Json growthPercent(Paise current, Paise previous) {
  if (previous <= 0) return nullptr;
  return percentOf(current - previous, previous);
}
std::string pointsOf(const Json& now, const Json& before) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", std::strtod(now.get<std::string>().c_str(), nullptr) - std::strtod(before.get<std::string>().c_str(), nullptr));
  return buf;
}
const char* directionOfEffect(Paise effect) { return effect > 0 ? "favourable" : effect < 0 ? "unfavourable" : "unchanged"; }
std::string lastGroup(const std::string& path) {
  const size_t at = path.rfind(" > ");
  return at == std::string::npos ? path : path.substr(at + 3);
}

void addGrowthFields(Json& body, const Json& cur, const Json& prev, const GrowthSwitches& sw) {
  struct Line {
    const char* key;
    const char* label;
    int sign;  // +1 adds to profit, -1 deducts, 0 a subtotal
    std::vector<const char*> lists;  // the statement lists behind a ledgers drill
  };
  const std::vector<Line> lines{{"trade_income", "Sales and direct income", 1, {"sales", "direct_income"}},
                                {"cost_of_sales", "Cost of sales", -1, {}},
                                {"gross_profit", "Gross profit", 0, {}},
                                {"running_expenses", "Running expenses", -1, {"running_expenses"}},
                                {"ebitda", "EBITDA", 0, {}},
                                {"depreciation", "Depreciation", -1, {"depreciation"}},
                                {"operating_profit", "EBIT", 0, {}},
                                {"finance_cost", "Interest and bank charges", -1, {"interest", "finance_charges_and_other"}},
                                {"other_income", "Other income", 1, {"other_income"}},
                                {"profit_before_tax", "Profit before tax", 0, {}},
                                {"income_tax", "Income tax", -1, {"income_tax"}},
                                {"net_profit", "Net profit", 0, {}}};
  const auto amount = [](const Json& answer, const std::string& key) {
    return key == "trade_income" ? headOf(answer, key) : figureOf(answer, key.c_str());
  };
  const Paise curTrade = headOf(cur, "trade_income"), prevTrade = headOf(prev, "trade_income");
  const bool tax = cur.value("tax_booked_in_period", false) || prev.value("tax_booked_in_period", false);
  Json statement = Json::array(), display = Json::array(), drills = Json::object(), bridge = Json::array(), reconciliation = Json::array();
  const auto ledgersDrill = [&](const Line& l, Paise c, Paise p) {
    std::map<std::string, std::map<std::string, Json>> groups;  // parent group -> ledger name -> row
    for (const auto& [answer, side] : {std::pair{&cur, "current"}, {&prev, "previous"}})
      for (const char* list : l.lists)
        for (const Json& r : (*answer)["lists"].value(list, Json::array())) {
          Json& row = groups[lastGroup(r.value("group_path", ""))][r.value("ledger_name", "")];
          if (row.is_null()) row = {{"ledger_guid", r.value("ledger_guid", "")}, {"label", r.value("ledger_name", "")}, {"previous", "0.00"}, {"current", "0.00"}};
          row[side] = moneyText(paiseOfText(row[side].get<std::string>()) + paiseOfText(r.value("amount", "0")));
        }
    Json out = Json::array();
    std::int64_t count = 0;
    for (auto& [group, rows] : groups) {
      Json list = Json::array();
      Paise change = 0;
      for (auto& [name, row] : rows) {
        const Paise rc = paiseOfText(row["current"].get<std::string>()), rp = paiseOfText(row["previous"].get<std::string>());
        if (rc == rp && rc == 0) continue;
        row["change"] = moneyText(rc - rp);
        row["direction"] = directionOfEffect(l.sign * (rc - rp));
        change += rc - rp;
        list.push_back(row);
      }
      if (list.empty()) continue;
      count += std::int64_t(list.size());
      out.push_back({{"label", group.empty() ? "Other ledgers" : group}, {"count", std::int64_t(list.size())}, {"change", moneyText(change)}, {"rows", std::move(list)}});
    }
    return Json{{"kind", "ledgers"}, {"previous", moneyText(p)}, {"current", moneyText(c)}, {"count", count},
                {"groups", std::move(out)}, {"adjustments", Json::array()}};
  };
  const auto periodRow = [&](const std::string& key, const std::string& label, bool subtotal, Paise p, Paise c, int sign) {
    const int s = sign == 0 ? 1 : sign;
    return Json{{"key", key}, {"label", label}, {"subtotal", subtotal}, {"signed_previous", moneyText(s * p)}, {"signed_current", moneyText(s * c)}};
  };
  Paise largest = 0;
  for (const Line& l : lines) {
    const Paise c = amount(cur, l.key), p = amount(prev, l.key);
    const Paise effect = l.sign == 0 ? c - p : l.sign * (c - p);
    if (l.sign != 0) largest = std::max(largest, absOf(effect));
  }
  for (const Line& l : lines) {
    const std::string key = l.key;
    if (!tax && (key == "profit_before_tax" || key == "income_tax")) continue;
    const Paise c = amount(cur, key), p = amount(prev, key);
    const Paise effect = l.sign == 0 ? c - p : l.sign * (c - p);
    statement.push_back(periodRow(key, l.label, l.sign == 0, p, c, l.sign));
    Json row{{"key", key}, {"label", l.label}, {"subtotal", l.sign == 0}, {"direction", directionOfEffect(effect)},
             {"previous", moneyText(p)}, {"current", moneyText(c)}, {"effect", sw.effectAsNumber && key == "running_expenses" ? Json(double(effect) / 100.0) : Json(moneyText(effect))}};
    if (key == "cost_of_sales" || key == "gross_profit") {
      row["previous_share"] = percentOf(p, prevTrade);
      row["current_share"] = percentOf(c, curTrade);
    }
    display.push_back(row);
    Json summary{{"label", l.label}, {"change", moneyText(c - p)}, {"previous", moneyText(p)}, {"current", moneyText(c)},
                 {"booked_direction", c > p ? "up" : c < p ? "down" : "unchanged"}, {"cost", l.sign < 0}, {"effect", moneyText(effect)}};
    Json drill;
    if (!l.lists.empty()) {
      drill = ledgersDrill(l, c, p);
    } else if (key == "cost_of_sales") {
      drill = {{"kind", "working"},
               {"rows", {periodRow("opening_stock", "Opening stock", false, figureOf(prev, "opening_stock"), figureOf(cur, "opening_stock"), 1),
                         periodRow("purchases", "Purchases", false, figureOf(prev, "purchases"), figureOf(cur, "purchases"), 1),
                         periodRow("direct_expenses", "Direct expenses", false, figureOf(prev, "direct_expenses"), figureOf(cur, "direct_expenses"), 1),
                         periodRow("closing_stock", "Less closing stock", false, figureOf(prev, "closing_stock"), figureOf(cur, "closing_stock"), -1),
                         periodRow("cost_of_sales", "Cost of sales", true, p, c, 1)}}};
      for (const auto& [k, label, list] : {std::tuple{"purchases", "Purchases", "purchases"}, {"direct_expenses", "Direct expenses", "direct_expenses"}}) {
        const Line sub{k, label, -1, {list}};
        Json d = ledgersDrill(sub, figureOf(cur, k), figureOf(prev, k));
        d["label"] = label;
        drills[k] = std::move(d);
      }
    } else {
      // A subtotal is worked from the lines above it.
      Json rows = Json::array();
      for (const Line& above : lines) {
        if (std::string(above.key) == key) break;
        if (!tax && (std::string(above.key) == "income_tax" || std::string(above.key) == "profit_before_tax")) continue;
        if (above.sign != 0) rows.push_back(periodRow(above.key, above.label, false, amount(prev, above.key), amount(cur, above.key), above.sign));
      }
      rows.push_back(periodRow(key, l.label, true, p, c, 1));
      drill = {{"kind", "working"}, {"rows", std::move(rows)}};
    }
    drill["label"] = l.label;
    drill["summary"] = std::move(summary);
    // The comparison's own drill members stay beside the growth pages' ones.
    if (body["drills"].contains(key))
      for (auto it = body["drills"][key].begin(); it != body["drills"][key].end(); ++it)
        if (!drill.contains(it.key())) drill[it.key()] = it.value();
    drills[key] = std::move(drill);
    if (l.sign != 0)
      bridge.push_back({{"head", key}, {"label", l.label}, {"effect_on_net_profit", moneyText(effect)},
                        {"direction", effect > 0 ? "raised_profit" : effect < 0 ? "lowered_profit" : "unchanged"},
                        {"magnitude_fraction", fraction(effect, largest)}});
  }
  const Paise curNet = figureOf(cur, "net_profit"), prevNet = figureOf(prev, "net_profit");
  reconciliation.push_back({{"label", "Earlier net profit"}, {"subtotal", true}, {"amount", moneyText(prevNet)}, {"signed", false}});
  for (const Json& b : bridge) reconciliation.push_back({{"label", b["label"]}, {"subtotal", false}, {"amount", b["effect_on_net_profit"]}, {"signed", true}});
  reconciliation.push_back({{"label", "Main net profit"}, {"subtotal", true}, {"amount", moneyText(curNet)}, {"signed", false}});
  const Paise salesChange = curTrade - prevTrade;
  const Paise grossChange = figureOf(cur, "gross_profit") - figureOf(prev, "gross_profit");
  const Paise runningChange = figureOf(cur, "running_expenses") - figureOf(prev, "running_expenses");
  const Paise netChange = curNet - prevNet;
  const bool zeroEarlier = sw.zeroEarlierYear;
  body["statement"] = std::move(statement);
  body["display_statement"] = std::move(display);
  body["drills"] = std::move(drills);
  body["bridge"] = std::move(bridge);
  body["reconciliation"] = std::move(reconciliation);
  body["tax_booked"] = tax;
  body["hero"] = {{"key", "net_profit"}, {"label", "Net profit"}, {"subtotal", true}, {"previous", moneyText(prevNet)}, {"current", moneyText(curNet)},
                  {"direction", directionOfEffect(netChange)}, {"effect", moneyText(netChange)}, {"change_percent", growthPercent(curNet, prevNet)},
                  {"previous_share", percentOf(prevNet, prevTrade)}, {"current_share", percentOf(curNet, curTrade)}};
  body["sales"] = {{"label", "Sales and direct income"}, {"change", moneyText(salesChange)}, {"change_percent", growthPercent(curTrade, prevTrade)}};
  body["gross_profit"] = {{"change", moneyText(grossChange)}, {"change_percent", growthPercent(figureOf(cur, "gross_profit"), figureOf(prev, "gross_profit"))}};
  body["insight"] = runningChange > 0 && runningChange > grossChange
                        ? Json{{"kind", "running_outpaced_gross_profit"}, {"running_change", moneyText(runningChange)}, {"gross_change", moneyText(grossChange)}}
                        : Json{{"kind", "none"}};
  body["headline_state"] = salesChange <= 0 ? "sales_not_up" : netChange < 0 ? "sales_up_profit_down" : netChange == 0 ? "sales_up_profit_flat" : "sales_and_profit_up";
  Json info = body.value("field_info", Json::object());
  info.update(Json{{"statement", "Each line is booked profit of the main period beside the earlier one; an effect is how the change moved profit."},
                   {"periods", "Both periods' statements, signed: income adds, costs deduct."},
                   {"bridge", "Sales volume is the change in sales at the earlier gross margin; gross margin is the rest of gross profit's change."},
                   {"ledgers", "A line's ledgers are grouped by their parent group; tap one for its parties and vouchers."},
                   {"groups", "A group's change is the sum of its ledgers' booked changes."},
                   {"tax", tax ? "Income tax booked in the periods is deducted before net profit." : "No income tax is booked in these periods."},
                   {"cost_of_sales", "Opening stock, purchases and direct expenses, less closing stock."},
                   {"gross_profit", "Sales and direct income less the cost of sales."}});
  body["field_info"] = std::move(info);
  // Sales and net profit growth on one scale: each line's earlier figure is 100.
  const auto line = [&](const char* head, const char* label, Paise c, Paise p) {
    const bool usable = p > 0 && !zeroEarlier;
    return Json{{"head", head}, {"label", label}, {"previous", moneyText(zeroEarlier ? 0 : p)}, {"current", moneyText(c)}, {"change", moneyText(c - (zeroEarlier ? 0 : p))},
                {"growth_percent", usable ? growthPercent(c, p) : Json(nullptr)},
                {"growth_reason", usable ? Json(nullptr) : Json("The earlier figure is not above zero.")}};
  };
  Json margins{{"previous", percentOf(prevNet, prevTrade)}, {"current", percentOf(curNet, curTrade)}};
  if (prevTrade <= 0) margins["previous"] = nullptr;
  if (curTrade <= 0) margins["current"] = nullptr;
  Json chart{{"basis", "Each line's earlier figure is 100; bars share one scale."}};
  if (prevTrade > 0 && prevNet > 0 && !zeroEarlier) {
    const double salesIndex = double(curTrade) / double(prevTrade) * 100.0, netIndex = double(curNet) / double(prevNet) * 100.0;
    const double top = std::max({100.0, salesIndex, netIndex});
    const auto text = [](double v) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.1f", v);
      return std::string(buf);
    };
    const auto frac = [&](double v) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.4f", std::max(0.0, v / top));
      return std::string(buf);
    };
    chart["state"] = "available";
    chart["rows"] = {Json{{"head", "sales"}, {"label", "Sales and direct income"}, {"previous_index", "100.0"}, {"current_index", text(salesIndex)},
                          {"previous_fraction", frac(100.0)}, {"current_fraction", frac(salesIndex)}},
                     Json{{"head", "net_profit"}, {"label", "Net profit"}, {"previous_index", "100.0"}, {"current_index", text(netIndex)},
                          {"previous_fraction", frac(100.0)}, {"current_fraction", frac(netIndex)}}};
  } else {
    chart["state"] = "unavailable";
    chart["reason"] = "Growth needs sales and net profit above zero in the earlier period.";
    chart["rows"] = Json::array();
  }
  body["growth_together"] = {{"headline", netChange >= 0 && salesChange > 0 ? "Profit grew with sales." : salesChange > 0 ? "Sales grew, but profit did not." : "Sales did not grow."},
                             {"previous_margin", margins["previous"]}, {"current_margin", margins["current"]},
                             {"margin_change_points", margins["previous"].is_null() || margins["current"].is_null() ? Json(nullptr) : Json(pointsOf(margins["current"], margins["previous"]))},
                             {"sales", line("sales", "Sales and direct income", curTrade, prevTrade)},
                             {"net_profit", line("net_profit", "Net profit", curNet, prevNet)},
                             {"chart", std::move(chart)},
                             {"basis", "Booked figures · sales before GST · stock at cost."}};
  for (Json& level : body["profit_levels"]) {
    const Json& c = level["current_percent_of_trade_income"];
    const Json& p = level["previous_percent_of_trade_income"];
    level["share_change_points"] = c.is_null() || p.is_null() ? Json(nullptr) : Json(pointsOf(c, p));
  }
  if (sw.fiveLevels && body["profit_levels"].size() == 6) body["profit_levels"].erase(body["profit_levels"].size() - 1);
  if (sw.headsWithoutTax) {
    Json kept = Json::array();
    for (const Json& h : body["heads"])
      if (h.value("head", "") != "income_tax") kept.push_back(h);
    body["heads"] = std::move(kept);
  }
  if (sw.effectAsNumber) body["booked_effects"]["running_expenses"] = std::strtod(body["booked_effects"].value("running_expenses", "0").c_str(), nullptr);
}

// ---- profit against cash -------------------------------------------------------------------------------------

const char* sectionOf(const std::string& primary) {
  if (primary == "Current Assets" || primary == "Current Liabilities") return "working";
  if (primary == "Fixed Assets" || primary == "Investments") return "investing";
  if (primary == "Capital Account" || primary == "Loans (Liability)" || primary == "Loans & Advances (Asset)") return "financing";
  return "other";
}
const char* sectionLabel(const std::string& id) {
  if (id == "working") return "Working capital";
  if (id == "investing") return "Assets bought and sold";
  if (id == "financing") return "Owners and loans";
  return "Other balances";
}
std::string slug(const std::string& name) {
  std::string out;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) out += char(std::tolower(u));
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "other" : out;
}
std::string prefixOf(Paise p) { return p > 0 ? "+" : ""; }
std::string directionOf(Paise p) { return p > 0 ? "increase" : p < 0 ? "decrease" : "none"; }

struct Component {
  std::string id, label, section;
  Paise amount = 0;
  std::vector<std::pair<const Ledger*, Paise>> ledgers;
};

// Effect on money of each balance-sheet ledger's movement: a credit to it brought money in.
std::vector<Component> componentsOf(const Chart& chart, const Sums& sums, Paise stockChange, Paise& moneyChange) {
  std::map<std::string, Component> byId;
  moneyChange = 0;
  for (const Ledger& l : chart.ledgers()) {
    if (!l.line.empty()) continue;
    const auto it = sums.find(l.name);
    if (it == sums.end() || it->second == 0) continue;
    if (l.money) {
      moneyChange -= it->second;
      continue;
    }
    Component& c = byId[slug(l.primary)];
    c.id = slug(l.primary);
    c.label = l.primary;
    c.section = sectionOf(l.primary);
    c.amount += it->second;
    c.ledgers.emplace_back(&l, it->second);
  }
  std::vector<Component> out;
  out.push_back({"stock", "Change in stock", "working", -stockChange, {}});
  for (auto& [id, c] : byId) out.push_back(std::move(c));
  return out;
}

Json componentJson(const Component& c, Paise opening, Paise closing) {
  Json ledgers = Json::array();
  for (const auto& [l, p] : c.ledgers) ledgers.push_back({{"ledger_guid", l->guid}, {"ledger_name", l->name}, {"amount", moneyText(p)}});
  Json j{{"id", c.id}, {"label", c.label}, {"prefix", prefixOf(c.amount)}, {"amount", moneyText(c.amount)},
         {"direction", directionOf(c.amount)}, {"ledgers", std::move(ledgers)}};
  if (c.id == "stock") {
    j["opening"] = moneyText(opening);
    j["closing"] = moneyText(closing);
  }
  return j;
}

}  // namespace profit_books

namespace cloud_standin {

namespace pb = profit_books;
using stored_rows::TextRow;
using stored_rows::textRows;

Json profitAnswer(pg_conn* conn, const Json& request) {
  const pb::Period p = pb::periodOf(request);
  pb::Reader reader(conn, p.company);
  return reader.answer(p);
}

namespace {

// The months of a window from a reader that holds its reading, and the window's own answer.
Json monthlyOf(pb::Reader& reader, const pb::Period& p, const Json& whole, const GrowthSwitches& sw) {
  Json months = Json::array();
  std::int64_t profitMonths = 0, lossMonths = 0, zeroMonths = 0;
  bool partial = false;
  std::optional<pb::Paise> previous;
  std::string previousLabel;
  pb::Paise low = 0, high = 0;
  std::vector<pb::Paise> profits;
  for (const auto& [span, answer] : reader.months(p)) {
    const pb::Paise profit = pb::figureOf(answer, "net_profit");
    const pb::Paise sales = pb::figureOf(answer, "sales") + pb::figureOf(answer, "direct_income");
    const QDate first = pb::dayOf(span.from), last = pb::dayOf(span.to);
    const bool cut = first.day() != 1 || last.day() != last.daysInMonth();
    partial = partial || cut;
    (profit > 0 ? profitMonths : profit < 0 ? lossMonths : zeroMonths) += 1;
    Json row{{"key", span.from.substr(0, 6)},
             {"label", pb::monthLabel(span.from)},
             {"from_date", span.from},
             {"to_date", span.to},
             {"profit", pb::moneyText(profit)},
             {"sales", pb::moneyText(sales)},
             {"margin", pb::percentOf(profit, sales)},
             {"change", previous ? Json(pb::moneyText(profit - *previous)) : Json(nullptr)},
             {"change_direction", !previous || profit == *previous ? 0 : profit > *previous ? 1 : 2},
             {"change_magnitude", pb::moneyText(previous ? pb::absOf(profit - *previous) : 0)},
             {"previous_label", previousLabel},
             {"partial", cut},
             {"state", "available"},
             {"answer", answer}};
    // The month pages read each head's ledgers from the answer's posting lists.
    row["answer"]["posting_lists"] = row["answer"]["lists"];
    if (sw.monthForOtherDays && months.empty()) row["answer"]["to_date"] = p.to;
    months.push_back(std::move(row));
    previous = profit;
    previousLabel = pb::monthLabel(span.from);
    low = std::min(low, profit);
    high = std::max(high, profit);
    profits.push_back(profit);
  }
  // The chart: five ticks from the lowest to the highest month (zero always inside), a point per month.
  const pb::Paise range = high - low == 0 ? 100 : high - low;
  const auto ratio = [&](pb::Paise v) { return double(v - low) / double(range); };
  Json ticks = Json::array();
  for (int i = 0; i <= 4; ++i) {
    const pb::Paise v = low + range * i / 4;
    ticks.push_back({{"ratio", ratio(v)}, {"value", pb::moneyText(v)}});
  }
  Json points = Json::array();
  for (size_t i = 0; i < profits.size(); ++i)
    points.push_back({{"index", i},
                      {"x_ratio", profits.size() == 1 ? 0.5 : double(i) / double(profits.size() - 1)},
                      {"y_ratio", ratio(profits[i])},
                      {"end_value", months[i]["profit"]},
                      {"label", months[i]["label"]},
                      {"key", months[i]["key"]}});
  const pb::Paise total = pb::figureOf(whole, "net_profit");
  const pb::Paise sales = pb::figureOf(whole, "sales") + pb::figureOf(whole, "direct_income");
  Json reply{{"state", partial ? "partial" : "available"},
             {"company_guid", p.company},
             {"from_date", p.from},
             {"to_date", p.to},
             {"profit", pb::moneyText(total)},
             {"margin", pb::percentOf(total, sales)},
             {"profit_months", profitMonths},
             {"loss_months", lossMonths},
             {"zero_months", zeroMonths},
             {"months", std::move(months)},
             {"chart", {{"ticks", std::move(ticks)}, {"zero_ratio", ratio(0)}, {"points", std::move(points)}}},
             {"info",
              {{"basis", "Each month is its own profit statement: sales and income less costs booked in it, with the stock "
                         "at its start and end."},
               {"total", "The period's profit is the months' profits together."}}}};
  if (partial) reply["reason"] = "The first or last month is cut by the selected dates.";
  return reply;
}

}  // namespace

Json monthlyProfit(pg_conn* conn, const Json& request, const GrowthSwitches& sw) {
  const pb::Period p = pb::periodOf(request);
  pb::Reader reader(conn, p.company);
  return monthlyOf(reader, p, reader.answer(p), sw);
}

Json profitComparison(pg_conn* conn, const Json& request, const std::string& call, const GrowthSwitches& sw) {
  (void)call;
  const pb::Period p = pb::periodOf(request);
  pb::Period earlier{p.company, json::toStd(json::textOf(request, "previous_from_date")),
                     json::toStd(json::textOf(request, "previous_to_date"))};
  if (earlier.from.empty() != earlier.to.empty())
    throw IngestRefusalError(400, "invalid_request", "previous_from_date and previous_to_date come together");
  if (earlier.from.empty()) {
    earlier.from = pb::ymdOf(pb::dayOf(p.from).addYears(-1));
    earlier.to = pb::ymdOf(pb::dayOf(p.to).addYears(-1));
  } else {
    earlier = pb::periodOf(request, "previous_from_date", "previous_to_date");
  }
  pb::Reader reader(conn, p.company);
  Json head{{"company_guid", p.company},       {"from_date", p.from}, {"to_date", p.to},
            {"previous_from_date", earlier.from}, {"previous_to_date", earlier.to}};
  if (!reader.end().empty() && p.to > reader.end()) {
    Json r = head;
    r["state"] = "unavailable";
    r["reason_code"] = "after_books";
    r["books_end_ymd"] = reader.end();
    r["reason"] = "The books end before the last day asked.";
    return r;
  }
  const auto [current, previous] = reader.answers(p, earlier);
  Json body = pb::comparisonBody(current, previous, reader.chart());
  pb::addGrowthFields(body, current, previous, sw);
  for (auto it = head.begin(); it != head.end(); ++it) body[it.key()] = it.value();
  if (sw.otherEarlierDates) {
    body["previous_from_date"] = pb::ymdOf(pb::dayOf(earlier.from).addDays(-1));
    body["previous_to_date"] = pb::ymdOf(pb::dayOf(earlier.to).addDays(-1));
  }
  return body;
}

Json profitCash(pg_conn* conn, const Json& request) {
  const pb::Period p = pb::periodOf(request);
  pb::Reader reader(conn, p.company);
  const Json answer = reader.answer(p);
  const pb::Movements& m = reader.movements(p);
  const pb::Paise opening = pb::figureOf(answer, "opening_stock"), closing = pb::figureOf(answer, "closing_stock");
  pb::Paise moneyChange = 0;
  const std::vector<pb::Component> components = pb::componentsOf(reader.chart(), m.total(), closing - opening, moneyChange);
  const pb::Paise net = pb::figureOf(answer, "net_profit");
  Json sections = Json::array(), bridge = Json::array();
  bridge.push_back({{"id", "profit"}, {"label", "Profit in books"}, {"prefix", ""}, {"amount", pb::moneyText(net)},
                    {"direction", "none"}, {"ledgers", Json::array()}});
  pb::Paise reconciled = net;
  for (const char* id : {"working", "investing", "financing", "other"}) {
    Json rows = Json::array();
    pb::Paise sum = 0;
    for (const pb::Component& c : components) {
      if (c.section != id) continue;
      rows.push_back(pb::componentJson(c, opening, closing));
      bridge.push_back(rows.back());
      sum += c.amount;
    }
    if (rows.empty()) continue;
    reconciled += sum;
    sections.push_back({{"id", id}, {"label", pb::sectionLabel(id)}, {"prefix", pb::prefixOf(sum)}, {"amount", pb::moneyText(sum)},
                        {"direction", pb::directionOf(sum)}, {"rows", std::move(rows)}});
  }
  (void)moneyChange;
  return Json{{"state", "available"},
              {"company_guid", p.company},
              {"from_date", p.from},
              {"to_date", p.to},
              {"source_fingerprint", pb::fingerprintOf(conn, p.company)},
              {"profit", answer},
              // The figure beside it is the period's change, not the closing: the label says so.
              {"money_label", "Change in cash and bank"},
              {"money_change", pb::moneyText(moneyChange)},
              {"sections", std::move(sections)},
              {"bridge", std::move(bridge)},
              {"reconciled_total", pb::moneyText(reconciled)},
              {"notes", Json::array({"Profit counts what was earned and spent in the books; money counts what came into and "
                                     "went out of cash and bank.",
                                     "The steps between them are the movements of every other balance sheet ledger, and the "
                                     "change in stock."})}};
}

Json profitCashDrill(pg_conn* conn, const Json& request) {
  const pb::Period p = pb::periodOf(request);
  const std::string ledgerGuid = json::toStd(json::textOf(request, "ledger_guid"));
  const std::string componentId = json::toStd(json::textOf(request, "component_id"));
  const std::string voucher = json::toStd(json::textOf(request, "voucher_guid"));
  const pb::Chart chart(conn, p.company);
  const pb::Ledger* ledger = chart.byGuid(ledgerGuid);
  Json reply{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", p.to},
             {"ledger_guid", ledgerGuid}, {"component_id", componentId},
             {"source_fingerprint", pb::fingerprintOf(conn, p.company)}};
  if (!ledger || !ledger->line.empty() || ledger->money || pb::slug(ledger->primary) != componentId) {
    reply["state"] = "unavailable";
    reply["reason"] = "This ledger is not part of that step.";
    return reply;
  }
  static const char* const kSql =
      "SELECT v.voucher_day, v.row->>'voucher_guid', sum(l.line_paise)::bigint::text"
      " FROM ingest_rows v JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries'"
      "  AND l.line_ledger = $4 AND l.scope = v.key"
      " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL"
      "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
      " GROUP BY 1, 2, v.id ORDER BY 1, v.id";
  std::map<std::string, std::pair<pb::Paise, Json>> byMonth;
  pb::Paise total = 0;
  bool voucherFound = false;
  for (const TextRow& r : textRows(conn, kSql, {p.company, p.from, p.to, ledger->name})) {
    const std::string day = r[0].value_or(""), guid = r[1].value_or("");
    const pb::Paise amount = std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
    auto& month = byMonth[day.substr(0, 6)];
    if (month.second.is_null()) month.second = Json::array();
    month.first += amount;
    total += amount;
    if (month.second.size() < pb::kMaxDrillVouchers)
      month.second.push_back({{"voucher_guid", guid}, {"date", day}, {"amount", pb::moneyText(amount)}});
    voucherFound = voucherFound || (!voucher.empty() && guid == voucher);
  }
  Json months = Json::array();
  for (const auto& [key, month] : byMonth)
    months.push_back({{"key", key}, {"label", pb::monthLabel(key + "01")}, {"amount", pb::moneyText(month.first)}, {"vouchers", month.second}});
  reply["state"] = "available";
  reply["amount"] = pb::moneyText(total);
  reply["months"] = std::move(months);
  // Only that ledger's own voucher of the window is confirmed.
  if (voucherFound) reply["voucher_guid"] = voucher;
  return reply;
}

}  // namespace cloud_standin

// ---- the profit dashboard ------------------------------------------------------------------------------------

namespace profit_books {

std::string booksBegin(pg_conn* conn, const std::string& company) {
  std::string begins;
  for (const TextRow& r : textRows(conn, "SELECT row->>'starting_from' FROM ingest_companies WHERE company_guid = $1", {company}))
    for (const char c : r[0].value_or(""))
      if (c >= '0' && c <= '9') begins += c;
  if (begins.size() == 8) return begins;
  const auto first = textRows(conn,
                              "SELECT coalesce(min(voucher_day), '') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers'"
                              " AND voucher_day IS NOT NULL",
                              {company});
  return first.empty() ? std::string() : first[0][0].value_or("");
}

Json listingOf(const char* id, const char* wording, const char* basis, const char* destination) {
  return Json{{"id", id}, {"wording", wording}, {"family", "Profit"}, {"basis_line", basis}, {"state", "live"},
              {"destination", destination}};
}

// The four drivers of net profit's change, an "other" driver taking what they leave, so the effects add up to it.
Json bridgeOf(const Json& cur, const Json& prev) {
  const Paise curTrade = headOf(cur, "trade_income"), prevTrade = headOf(prev, "trade_income");
  const Paise curGross = figureOf(cur, "gross_profit"), prevGross = figureOf(prev, "gross_profit");
  const Paise volume = prevTrade == 0 ? curGross - prevGross
                                      : Paise(std::llround(double(curTrade - prevTrade) * double(prevGross) / double(prevTrade)));
  const Paise change = figureOf(cur, "net_profit") - figureOf(prev, "net_profit");
  std::vector<std::tuple<const char*, const char*, Paise>> drivers{
      {"sales_volume", "Sales and direct income", volume},
      {"gross_margin", "Gross margin", (curGross - prevGross) - volume},
      {"running_expenses", "Running expenses", figureOf(prev, "running_expenses") - figureOf(cur, "running_expenses")},
      {"finance_cost", "Interest and bank charges", figureOf(prev, "finance_cost") - figureOf(cur, "finance_cost")}};
  Paise explained = 0;
  for (const auto& d : drivers) explained += std::get<2>(d);
  if (change != explained) drivers.emplace_back("other", "Depreciation, other income and tax", change - explained);
  Paise largest = 0;
  for (const auto& d : drivers) largest = std::max(largest, absOf(std::get<2>(d)));
  Json bridge = Json::array();
  for (const auto& [head, label, effect] : drivers)
    bridge.push_back({{"head", head},
                      {"label", label},
                      {"direction", effect > 0 ? "raised_profit" : effect < 0 ? "lowered_profit" : "unchanged"},
                      {"effect_on_net_profit", moneyText(effect)},
                      {"magnitude_fraction", largest == 0 ? 0.0 : double(absOf(effect)) / double(largest)}});
  return bridge;
}

// The indirect expense ledgers of the current period by amount, largest first, with the earlier amount beside.
Json topLargest(const Json& cur, const Json& prev) {
  struct Row {
    std::string guid, name;
    Paise current = 0, previous = 0;
  };
  std::map<std::string, Row> byName;
  for (const char* line : {"running_expenses", "depreciation", "interest", "finance_charges_and_other", "income_tax"}) {
    for (const Json& r : cur["lists"].value(line, Json::array())) {
      Row& row = byName[r.value("ledger_name", "")];
      row.guid = r.value("ledger_guid", "");
      row.name = r.value("ledger_name", "");
      row.current += paiseOfText(r.value("amount", "0"));
    }
    for (const Json& r : prev["lists"].value(line, Json::array()))
      if (const auto it = byName.find(r.value("ledger_name", "")); it != byName.end()) it->second.previous += paiseOfText(r.value("amount", "0"));
  }
  std::vector<Row> rows;
  for (auto& [name, row] : byName)
    if (row.current > 0) rows.push_back(row);
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.current > b.current; });
  if (rows.size() > 5) rows.resize(5);
  Json out = Json::array();
  for (const Row& r : rows)
    out.push_back({{"ledger_guid", r.guid}, {"label", r.name}, {"current", moneyText(r.current)}, {"previous", moneyText(r.previous)},
                   {"bar_fraction", rows.front().current == 0 ? 0.0 : double(r.current) / double(rows.front().current)}});
  return out;
}

}  // namespace profit_books

namespace cloud_standin {

Json profitDashboard(pg_conn* conn, const Json& request, const ProfitDashboardSwitches& sw) {
  const pb::Period p = pb::periodOf(request);
  pb::Period earlier{p.company, json::toStd(json::textOf(request, "previous_from_date")),
                     json::toStd(json::textOf(request, "previous_to_date"))};
  if (earlier.from.empty() != earlier.to.empty())
    throw IngestRefusalError(400, "invalid_request", "previous_from_date and previous_to_date come together");
  if (earlier.from.empty()) {
    earlier.from = pb::ymdOf(pb::dayOf(p.from).addYears(-1));
    earlier.to = pb::ymdOf(pb::dayOf(p.to).addYears(-1));
  } else {
    earlier = pb::periodOf(request, "previous_from_date", "previous_to_date");
  }
  // One chart and one reading of each period: the statement, the months and the comparison share them.
  pb::Reader reader(conn, p.company);
  const Json cur = reader.answer(p, reader.movements(p));
  // The months first, while the reader holds the period's reading.
  Json monthly = monthlyOf(reader, p, cur, GrowthSwitches{});
  const Json prev = reader.answer(earlier);
  const Json scope{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", p.to}};
  const Json compared{{"company_guid", p.company},        {"from_date", p.from},          {"to_date", p.to},
                      {"previous_from_date", earlier.from}, {"previous_to_date", earlier.to}};

  Json period = scope;
  period["state"] = "available";
  period["figures"] = {{"sales", cur["figures"]["sales"]},
                       {"direct_income", cur["figures"]["direct_income"]},
                       {"opening_stock", cur["figures"]["opening_stock"]},
                       {"closing_stock", cur["figures"]["closing_stock"]},
                       {"gross_profit", cur["figures"]["gross_profit"]},
                       {"indirect_income", cur["figures"]["other_income"]},
                       {"indirect_expenses", cur["figures"]["indirect_expenses"]},
                       {"net_profit", cur["figures"]["net_profit"]}};
  period["percent_of_trade_income"] = cur["percent_of_trade_income"];
  period["note_items"] = cur["note_items"];
  period["notes"] = Json::array();

  monthly.erase("info");
  if (sw.monthAnswerToPeriodEnd && !monthly["months"].empty()) monthly["months"][0]["answer"]["to_date"] = p.to;

  const std::string begins = pb::booksBegin(conn, p.company);
  Json comparison = compared;
  if (!begins.empty() && earlier.from < begins) {
    comparison["state"] = "unavailable";
    comparison["reason"] = "The books begin on " + pb::dayOf(begins).toString(QStringLiteral("d MMM yyyy")).toStdString() +
                           "; choose an earlier period inside them to compare profit.";
  } else {
    const pb::Paise change = pb::figureOf(cur, "net_profit") - pb::figureOf(prev, "net_profit");
    const auto notesOf = [](const Json& answer) {
      Json out = Json::array();
      for (const Json& n : answer.value("note_items", Json::array()))
        if (n.value("kind", "") == "below_zero") out.push_back(n.value("text", ""));
      return out;
    };
    comparison["state"] = "available";
    comparison["net_profit_change"] = pb::moneyText(change);
    comparison["current_net_profit"] = cur["figures"]["net_profit"];
    comparison["previous_net_profit"] = prev["figures"]["net_profit"];
    comparison["notes"] = Json::array();
    comparison["current_notes"] = notesOf(cur);
    comparison["previous_notes"] = notesOf(prev);
    comparison["bridge"] = pb::bridgeOf(cur, prev);
    comparison["drills"] = {{"running_expenses", {{"adjustments", Json::array()}}}};
  }
  Json expenses = compared;
  expenses["state"] = "available";
  expenses["top_largest"] = pb::topLargest(cur, prev);
  if (sw.sectionOfOtherPeriod) expenses["previous_from_date"] = pb::ymdOf(pb::dayOf(earlier.from).addDays(-1));

  Json reply = compared;
  if (sw.previousDatesMissing) {
    reply.erase("previous_from_date");
    reply.erase("previous_to_date");
  }
  reply["state"] = "available";
  reply["period"] = std::move(period);
  reply["monthly"] = std::move(monthly);
  reply["comparison"] = std::move(comparison);
  reply["expenses"] = std::move(expenses);
  reply["questions"] = {
      {"statement", pb::listingOf("profit.statement", "What profit did we make?", "The period's booked profit statement.", "built_profit_question")},
      {"monthly", pb::listingOf("profit.monthly_trend", "How did profit move month by month?",
                                "Each month's own profit statement, with the stock at its start and end.", "built_profit_monthly")},
      {"expenses", pb::listingOf("profit.expenses", "Which expenses took my profit?", "Indirect expenses against the earlier period.",
                                 "built_profit_expenses")},
      {"growth", pb::listingOf("profit.growth_together", "Did profit grow with sales?", "Sales and profit growth side by side.",
                               "built_profit_growth_together")},
      {"comparison", pb::listingOf("profit.compare", "How did my profit change?", "Profit comparison", "built_profit_comparison")}};
  reply["info"] = {{"basis", "Profit follows the booked profit statement: sales and direct income less the cost of what was sold "
                             "(purchases and direct expenses with the stock at both ends), then indirect income added and "
                             "indirect expenses taken off. Stock is valued at cost."}};
  return reply;
}

}  // namespace cloud_standin

// ---- the drills behind a profit line and the running expenses -------------------------------------------------

namespace profit_books {

// One counting line of a ledger: its voucher, the voucher's party and the amount in the line's direction.
struct DrillLine {
  std::string day, voucherGuid, voucherType, voucherNumber, party;
  Paise amount = 0;
  int parties = 0;  // party ledgers the voucher names on its own lines
};

std::vector<DrillLine> drillLines(pg_conn* conn, const std::string& company, const Ledger& ledger, const std::string& from,
                                  const std::string& to) {
  // The same counting vouchers as the statement reading; a voucher's party is its party ledger, and the
  // number of Sundry Debtors or Creditors ledgers on its lines tells a voucher that names several apart.
  static const char* const kSql =
      "SELECT v.voucher_day, v.row->>'voucher_guid', coalesce(v.row->>'voucher_type', ''),"
      " coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'party_ledger_name', ''), sum(l.line_paise)::bigint::text"
      " FROM ingest_rows v JOIN ingest_rows l ON l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries'"
      "  AND l.line_ledger = $4 AND l.scope = v.key"
      " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day >= $2 AND v.voucher_day <= $3"
      " GROUP BY 1, 2, 3, 4, 5, v.id ORDER BY 1, v.id";
  std::vector<DrillLine> out;
  for (const TextRow& r : textRows(conn, kSql, {company, from, to, ledger.name})) {
    const Paise p = std::strtoll(r[5].value_or("0").c_str(), nullptr, 10);
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                   incomeLine(ledger.line) ? p : -p, r[4].value_or("").empty() ? 0 : 1});
  }
  return out;
}

std::string digestOf(const std::vector<DrillLine>& now, const std::vector<DrillLine>& before) {
  std::string text;
  for (const auto* lines : {&now, &before}) {
    for (const DrillLine& l : *lines) text += l.voucherGuid + '|' + l.day + '|' + std::to_string(l.amount) + '\n';
    text += "--\n";
  }
  return "lines-" + QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().left(32).toStdString();
}

struct PartyOf {
  std::string key, name, status;
};
PartyOf partyOf(const Chart& chart, const DrillLine& l) {
  if (l.party.empty()) return {"unresolved", "Entries without a party", "unresolved"};
  const Ledger* p = chart.find(l.party);
  return {p && !p->guid.empty() ? p->guid : "name:" + l.party, l.party, "resolved"};
}

Json voucherJson(const DrillLine& l) {
  return {{"voucher_guid", l.voucherGuid}, {"voucher_type", l.voucherType}, {"voucher_number", l.voucherNumber},
          {"date", l.day}, {"amount", moneyText(l.amount)}};
}

// A period of one party's lines: months when it runs past one month, else its vouchers.
Json periodJson(const std::string& key, const std::string& label, const std::string& from, const std::string& to,
                const std::vector<const DrillLine*>& lines) {
  Paise total = 0;
  for (const DrillLine* l : lines) total += l->amount;
  const bool months = from.substr(0, 6) != to.substr(0, 6);
  Json period{{"key", key}, {"label", label}, {"from_date", from}, {"to_date", to}, {"amount", moneyText(total)},
              {"voucher_count", lines.size()}, {"show_months", months}, {"months", Json::array()}, {"vouchers", Json::array()}};
  if (!months) {
    for (const DrillLine* l : lines)
      if (period["vouchers"].size() < kMaxDrillVouchers) period["vouchers"].push_back(voucherJson(*l));
    return period;
  }
  for (QDate first(dayOf(from).year(), dayOf(from).month(), 1); ymdOf(first) <= to; first = first.addMonths(1)) {
    const std::string m = ymdOf(first).substr(0, 6);
    const QDate last(first.year(), first.month(), first.daysInMonth());
    Json month{{"key", m}, {"label", monthLabel(m + "01")}, {"from_date", std::max(from, ymdOf(first))},
               {"to_date", std::min(to, ymdOf(last))}, {"vouchers", Json::array()}};
    Paise sum = 0;
    size_t count = 0;
    for (const DrillLine* l : lines) {
      if (l->day.substr(0, 6) != m) continue;
      sum += l->amount;
      ++count;
      if (month["vouchers"].size() < kMaxDrillVouchers) month["vouchers"].push_back(voucherJson(*l));
    }
    if (count == 0) continue;
    month["amount"] = moneyText(sum);
    month["voucher_count"] = count;
    period["months"].push_back(std::move(month));
  }
  return period;
}

}  // namespace profit_books

namespace cloud_standin {

Json profitLedgerDrill(pg_conn* conn, const Json& request, const ProfitDrillSwitches& sw) {
  const pb::Period p = pb::periodOf(request);
  const bool compare = !json::textOf(request, "previous_from_date").isEmpty() || !json::textOf(request, "previous_to_date").isEmpty();
  const pb::Period earlier = compare ? pb::periodOf(request, "previous_from_date", "previous_to_date") : pb::Period{};
  const std::string ledgerGuid = json::toStd(json::textOf(request, "ledger_guid"));
  const std::string partyKey = json::toStd(json::textOf(request, "party_key"));
  const std::string fingerprint = json::toStd(json::textOf(request, "source_fingerprint"));
  const std::string voucher = json::toStd(json::textOf(request, "voucher_guid"));
  const pb::Chart chart(conn, p.company);
  const pb::Ledger* ledger = chart.byGuid(ledgerGuid);
  Json reply{{"company_guid", p.company}, {"ledger_guid", ledgerGuid}, {"from_date", p.from}, {"to_date", p.to},
             {"previous_from_date", compare ? Json(earlier.from) : Json()}, {"previous_to_date", compare ? Json(earlier.to) : Json()},
             {"party_key", partyKey.empty() ? Json() : Json(partyKey)}, {"voucher_guid", Json()}};
  if (!ledger || ledger->line.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = "This ledger is not on the profit statement.";
    reply["source_fingerprint"] = "";
    reply["parties"] = Json::array();
    reply["periods"] = Json::array();
    return reply;
  }
  const std::vector<pb::DrillLine> now = pb::drillLines(conn, p.company, *ledger, p.from, p.to);
  const std::vector<pb::DrillLine> before =
      compare ? pb::drillLines(conn, p.company, *ledger, earlier.from, earlier.to) : std::vector<pb::DrillLine>{};
  reply["source_fingerprint"] = sw.changedFingerprint ? std::string("lines-changed") : pb::digestOf(now, before);
  const bool income = pb::incomeLine(ledger->line);
  struct Party {
    pb::PartyOf who;
    pb::Paise now = 0, before = 0;
    std::vector<const pb::DrillLine*> nowLines, beforeLines;
  };
  std::map<std::string, Party> parties;
  std::vector<std::string> order;
  pb::Paise total = 0, totalBefore = 0;
  for (const auto& [lines, current] : {std::pair{&now, true}, {&before, false}})
    for (const pb::DrillLine& l : *lines) {
      const pb::PartyOf who = pb::partyOf(chart, l);
      auto [it, fresh] = parties.try_emplace(who.key, Party{who});
      if (fresh) order.push_back(who.key);
      (current ? it->second.now : it->second.before) += l.amount;
      (current ? it->second.nowLines : it->second.beforeLines).push_back(&l);
      (current ? total : totalBefore) += l.amount;
    }
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return pb::absOf(parties[a].now) > pb::absOf(parties[b].now);
  });
  Json rows = Json::array();
  for (const std::string& key : order) {
    const Party& party = parties[key];
    if (!partyKey.empty() && key != partyKey) continue;
    const pb::Paise change = party.now - party.before;
    rows.push_back({{"party_key", key}, {"party", party.who.name}, {"identity_status", party.who.status},
                    {"now", pb::moneyText(party.now)}, {"before", pb::moneyText(party.before)}, {"change", pb::moneyText(change)},
                    {"direction", change > 0 ? 1 : change < 0 ? -1 : 0}, {"favourable", income ? change > 0 : change < 0}});
  }
  reply["state"] = "available";
  reply["now"] = sw.nowAsNumber ? Json(double(total) / 100.0) : Json(pb::moneyText(total));
  reply["before"] = pb::moneyText(totalBefore);
  reply["change"] = pb::moneyText(total - totalBefore);
  reply["party_count"] = rows.size();
  reply["field_info"] = {
      {"amounts", "Amounts are what each voucher booked to this ledger, in the direction of its profit line."},
      {"parties", "A voucher's party is the party ledger it names; entries without one are kept together."}};
  Json periods = Json::array();
  if (!partyKey.empty()) {
    const auto it = parties.find(partyKey);
    if (it == parties.end()) {
      reply["state"] = "unavailable";
      reply["reason"] = "This party has no entries on this ledger in these dates.";
    } else {
      periods.push_back(pb::periodJson("now", "Main period", p.from, p.to, it->second.nowLines));
      if (compare) periods.push_back(pb::periodJson("before", "Comparison period", earlier.from, earlier.to, it->second.beforeLines));
      if (!voucher.empty()) {
        bool found = false;
        for (const auto* lines : {&it->second.nowLines, &it->second.beforeLines})
          for (const pb::DrillLine* l : *lines) found = found || l->voucherGuid == voucher;
        if (found) reply["voucher_guid"] = voucher;
        else {
          reply["state"] = "unavailable";
          reply["reason"] = "This voucher is no longer among these entries.";
        }
      }
    }
  }
  reply["parties"] = std::move(rows);
  reply["periods"] = std::move(periods);
  if (sw.wrongEcho) reply["to_date"] = pb::dayBefore(p.to);
  if (sw.strayVoucher) reply["voucher_guid"] = "stray-voucher";
  (void)fingerprint;  // the program compares it: a changed digest is for it to refuse
  return reply;
}

Json profitExpenses(pg_conn* conn, const Json& request, const ProfitDrillSwitches& sw) {
  const pb::Period p = pb::periodOf(request);
  const bool asked = !json::textOf(request, "previous_from_date").isEmpty() || !json::textOf(request, "previous_to_date").isEmpty();
  pb::Period earlier = asked ? pb::periodOf(request, "previous_from_date", "previous_to_date")
                             : pb::Period{p.company, pb::ymdOf(pb::dayOf(p.from).addYears(-1)), pb::ymdOf(pb::dayOf(p.to).addYears(-1))};
  pb::Reader reader(conn, p.company);
  Json reply{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", p.to},
             {"previous_from_date", earlier.from}, {"previous_to_date", earlier.to}};
  if (!reader.end().empty() && p.to > reader.end()) {
    reply["state"] = "unavailable";
    reply["reason_code"] = "after_books";
    reply["books_end_ymd"] = reader.end();
    reply["reason"] = "The books end before the last day asked.";
    return reply;
  }
  const auto [cur, prev] = reader.answers(p, earlier);
  struct Row {
    std::string guid, label;
    pb::Paise current = 0, previous = 0;
  };
  std::map<std::string, Row> byName;
  std::vector<std::string> names;
  for (const auto& [answer, current] : {std::pair{&cur, true}, {&prev, false}})
    for (const Json& r : (*answer)["lists"].value("running_expenses", Json::array())) {
      const std::string name = r.value("ledger_name", "");
      auto [it, fresh] = byName.try_emplace(name, Row{r.value("ledger_guid", ""), name});
      if (fresh) names.push_back(name);
      (current ? it->second.current : it->second.previous) += pb::paiseOfText(r.value("amount", "0"));
    }
  pb::Paise total = 0, totalBefore = 0, largest = 0, widest = 0, rises = 0;
  for (const auto& [name, r] : byName) {
    total += r.current;
    totalBefore += r.previous;
    largest = std::max(largest, pb::absOf(r.current));
    widest = std::max(widest, pb::absOf(r.current - r.previous));
    if (r.current > r.previous) rises += r.current - r.previous;
  }
  const pb::Paise trade = pb::figureOf(cur, "sales") + pb::figureOf(cur, "direct_income");
  const pb::Paise tradeBefore = pb::figureOf(prev, "sales") + pb::figureOf(prev, "direct_income");
  const auto rowJson = [&](const Row& r, pb::Paise barOf, pb::Paise whole) {
    const pb::Paise change = r.current - r.previous;
    Json j{{"ledger_guid", r.guid}, {"label", r.label}, {"current", pb::moneyText(r.current)}, {"previous", pb::moneyText(r.previous)},
           {"change", pb::moneyText(change)}, {"bar_fraction", whole == 0 ? 0.0 : double(pb::absOf(barOf)) / double(whole)},
           {"share", total > 0 ? pb::percentOf(r.current, total) : Json()}};
    if (change != 0) j["booked_direction"] = change > 0 ? "up" : "down";
    if (sw.shareOver100 && j["share"].is_string()) j["share"] = "140.00";
    return j;
  };
  std::vector<Row> byChange, byAmount;
  for (const std::string& n : names) byChange.push_back(byName[n]), byAmount.push_back(byName[n]);
  std::stable_sort(byChange.begin(), byChange.end(), [](const Row& a, const Row& b) { return a.current - a.previous > b.current - b.previous; });
  std::stable_sort(byAmount.begin(), byAmount.end(), [](const Row& a, const Row& b) { return a.current > b.current; });
  Json increases = Json::array(), largestRows = Json::array(), leaders = Json::array();
  pb::Paise led = 0;
  for (const Row& r : byChange) {
    increases.push_back(rowJson(r, r.current - r.previous, widest));
    const pb::Paise rise = r.current - r.previous;
    if (rise > 0 && leaders.size() < 3 && led * 2 < rises) {
      leaders.push_back({{"ledger_guid", r.guid}, {"label", r.label}, {"change", pb::moneyText(rise)}});
      led += rise;
    }
  }
  for (const Row& r : byAmount) largestRows.push_back(rowJson(r, r.current, largest));
  const auto top = [](const Json& rows) {
    Json out = Json::array();
    for (size_t i = 0; i < rows.size() && i < 3; ++i) out.push_back(rows[i]);
    return out;
  };
  reply["state"] = "available";
  reply["hero"] = {{"current", pb::moneyText(total)}, {"previous", pb::moneyText(totalBefore)}, {"change", pb::moneyText(total - totalBefore)},
                   {"current_share", trade > 0 ? pb::percentOf(total, trade) : Json()},
                   {"previous_share", tradeBefore > 0 ? pb::percentOf(totalBefore, tradeBefore) : Json()}};
  reply["insight"] = {{"leaders", leaders}, {"amount", pb::moneyText(led)}, {"other_change", pb::moneyText(total - totalBefore - led)}};
  reply["increases"] = increases;
  reply["top_increases"] = top(increases);
  reply["largest"] = largestRows;
  reply["top_largest"] = top(largestRows);
  reply["count"] = increases.size();
  reply["adjustments"] = cur["running_expense_evidence"].value("adjustments", Json::array());
  reply["info"] = {{"scope", "Running expenses: indirect expenses other than depreciation, interest, bank charges and income tax."},
                   {"adjustments", "Amounts already in cost of sales are kept out so that nothing is counted twice."},
                   {"adjustment_notice", "Some expenses were moved from cost of sales; the change counts them once."},
                   {"shares", "Shares of sales are of sales and direct income of the same period."}};
  reply["notes"] = Json::array();
  if (sw.wrongEcho) reply["to_date"] = pb::dayBefore(p.to);
  return reply;
}

void registerProfitRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                          std::shared_ptr<ProfitDashboardSwitches> switches, std::shared_ptr<ProfitDrillSwitches> drills,
                          std::shared_ptr<GrowthSwitches> growth) {
  if (!switches) switches = std::make_shared<ProfitDashboardSwitches>();
  const auto route = [&standin, cloud](const char* name, std::function<Json(pg_conn*, const Json&)> call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, std::move(call));
  };
  if (!growth) growth = std::make_shared<GrowthSwitches>();
  route("getFinalMonthlyProfit", [growth](pg_conn* c, const Json& body) { return monthlyProfit(c, body, *growth); });
  for (const char* name : {"getFinalProfitComparison", "getFinalProfitGrowth", "getFinalProfitChangeReasons"})
    route(name, [name, growth](pg_conn* c, const Json& body) { return profitComparison(c, body, name, *growth); });
  route("getFinalProfitCash", &profitCash);
  route("getFinalProfitCashDrill", &profitCashDrill);
  if (!drills) drills = std::make_shared<ProfitDrillSwitches>();
  for (const char* name : {"getFinalProfitLedgerDrill", "getFinalProfitPartyVouchers"})
    route(name, [drills](pg_conn* c, const Json& body) { return profitLedgerDrill(c, body, *drills); });
  route("getFinalProfitExpenses", [drills](pg_conn* c, const Json& body) { return profitExpenses(c, body, *drills); });
  addCompanyReadRoute(standin, cloud, {"getFinalProfitDashboard", "company_guid", true},
                      [switches](pg_conn* c, const Json& body) { return profitDashboard(c, body, *switches); });
}

void wireProfitQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerProfitRoutes(s, r.ingest, r.profitDashboard, r.profitDrills, r.profitGrowth);
}

}  // namespace cloud_standin
