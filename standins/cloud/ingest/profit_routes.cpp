// The profit questions, by SQL over the synced rows with bound parameters.
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/profit_books.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"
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

  // per month of a ledger's drill: the replies stay bounded

using stored_rows::isYmd;
using stored_rows::dayOf;
using stored_rows::ymdOf;

using stored_rows::moneyText;
using stored_rows::paiseOfText;
// Two decimals of a share in percent; null without a base.
Json percentOf(Paise part, Paise base) {
  // Null rather than zero lets a reader tell "no sales to compare with" from a true 0 percent.
  // With a base, the casts to double come before the division, which in whole paise would drop the
  // decimals: 1 of 8 gives "12.50", and a loss of 50 on 200 gives "-25.00".
  if (base == 0) return nullptr;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", double(part) / double(base) * 100.0);
  return std::string(buf);
}
// The part's sign is dropped and the result capped at one, so -250 of 1000 gives "0.2500" and 1500
// of 1000 gives "1.0000". A zero whole gives "0" instead of a division by zero.
std::string fraction(Paise part, Paise whole) {
  if (whole == 0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.4f", std::min(1.0, double(part < 0 ? -part : part) / double(whole)));
  return buf;
}
Paise absOf(Paise p) { return p < 0 ? -p : p; }

// The two date keys are parameters so that the same checks serve the asked window and the earlier
// one. A failed check throws a 400 refusal, so a Period returned from here has a company and two
// valid, ordered days.
Period periodOf(const Json& request, const char* fromKey, const char* toKey) {
  Period p{json::toStd(json::textOf(request, "company_guid")), json::toStd(json::textOf(request, fromKey)),
           json::toStd(json::textOf(request, toKey))};
  if (p.company.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  // Both texts must pass isYmd before they are compared: at a fixed eight digits, year first, the
  // order of the texts is the order of the days. Equal days pass, so a one-day period is allowed.
  if (!isYmd(p.from) || !isYmd(p.to) || p.to < p.from)
    throw IngestRefusalError(400, "invalid_request", "the dates must be yyyyMMdd days, the first not after the last");
  if (dayOf(p.from).daysTo(dayOf(p.to)) > kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the period is longer than ten years");
  return p;
}

// Takes the earlier window from the request when both its dates are given, and otherwise moves the
// asked window back one year.
Period earlierPeriodOf(const Json& request, const Period& p) {
  Period earlier{p.company, json::toStd(json::textOf(request, "previous_from_date")),
                 json::toStd(json::textOf(request, "previous_to_date"))};
  // One date without the other is refused, not filled in, since a half-given window would
  // otherwise be compared as something the caller did not ask for.
  if (earlier.from.empty() != earlier.to.empty())
    throw IngestRefusalError(400, "invalid_request", "previous_from_date and previous_to_date come together");
  // Dates the caller names go through periodOf again, so they meet the same format, order and
  // length rules as the main window.
  if (!earlier.from.empty()) return periodOf(request, "previous_from_date", "previous_to_date");
  // Each end moves by calendar year: 20240401 to 20250331 becomes 20230401 to 20240331. A 29
  // February falls back to the 28th, as QDate picks the last valid day of the month.
  earlier.from = ymdOf(dayOf(p.from).addYears(-1));
  earlier.to = ymdOf(dayOf(p.to).addYears(-1));
  return earlier;
}

// ---- the ledgers, by what the statement and the bridge make of them -----------------------------------------

// The indirect expenses' one name rule: which line a ledger's name puts it on.
std::string indirectLine(const std::string& name) {
  // Lower case first, so that the searches below match whatever capitals a ledger's name uses.
  const std::string n = QString::fromStdString(name).toLower().toStdString();
  // The first match wins, so the order of these tests decides names that fit more than one.
  // "Interest on income tax" goes to income_tax because that test comes before the one for
  // interest, and "Interest and bank charges" goes to interest.
  if (n.find("depreciation") != std::string::npos) return "depreciation";
  if (n.find("income tax") != std::string::npos) return "income_tax";
  if (n.find("interest") != std::string::npos) return "interest";
  if (n.find("bank charge") != std::string::npos || n.find("bank commission") != std::string::npos)
    return "finance_charges_and_other";
  return "running_expenses";
}

// Decides the sign of a figure. Ledger sums are positive for credits, so these lines keep their
// sum as it is, while the cost lines are negated to show a normal cost as a positive amount.
bool incomeLine(const std::string& line) { return line == "sales" || line == "direct_income" || line == "other_income"; }

  // ledger name -> net

Movements movementsOf(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                      const std::vector<std::string>* only) {
  // Grouped by bytes: a sort in the database's collation took longer than the join itself. The days'
  // range alone keeps out the vouchers without one: an "IS NOT NULL" beside it is counted twice in the
  // planner's guess (a hundredth of the vouchers), which then probes the lines voucher by voucher
  // through the heap instead of hashing them, at more than twice the time on the large books.
#define VELMORA_PROFIT_MOVEMENTS(ledgers)                                                                              \
  "SELECT l.line_ledger COLLATE \"C\", substr(v.voucher_day, 1, 6) COLLATE \"C\", sum(l.line_paise)::bigint::text"    \
  " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"                         \
  "  l.line_ledger IS NOT NULL" ledgers " AND l.scope = v.key"                                                          \
  " WHERE v.voucher_day >= $2 AND v.voucher_day <= $3"                                                                 \
  " GROUP BY 1, 2"
  // Both statements come from one macro and differ just in the ledger condition, so the join, the
  // day range and the grouping by ledger and month stay the same for either.
  static const char* const kSql = VELMORA_PROFIT_MOVEMENTS("");
  // The named ledgers' lines straight from the ledgers' index.
  static const char* const kNamedSql = VELMORA_PROFIT_MOVEMENTS(" AND l.line_ledger = ANY($4::text[])");
#undef VELMORA_PROFIT_MOVEMENTS
  Movements m;
  // A null list means all ledgers, while an empty list means none, and then the answer is empty
  // without a query.
  if (only && only->empty()) return m;
  // Each row is a ledger, a yyyyMM month and a sum in paise sent as text. Vouchers of 20240405 and
  // 20240420 on one ledger meet under "202404"; a window that starts inside a month has just that
  // part of the month in its sum.
  for (const TextRow& r : only ? textRows(conn, kNamedSql, {company, from, to, revenue_flow::textArray(*only)})
                               : textRows(conn, kSql, {company, from, to}))
    m.byMonth[r[1].value_or("")][r[0].value_or("")] += std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
  return m;
}


// The evidence an answer was made from: changes with every sync that stores a row.
std::string fingerprintOf(pg_conn* conn, const std::string& company) {
  // An aggregate returns one row even when nothing matches, and coalesce turns its null into 0, so
  // a company without rows gets "sync-0".
  const auto rows = textRows(conn, "SELECT coalesce(max(id), 0)::text FROM ingest_rows WHERE company_guid = $1", {company});
  return "sync-" + (rows.empty() ? std::string("0") : rows[0][0].value_or("0"));
}

// Goes through a calendar date because subtracting one from the digits fails at a month's start:
// 20240401 must give 20240331.
std::string dayBefore(const std::string& ymd) { return ymdOf(dayOf(ymd).addDays(-1)); }

// ---- one window's profit answer ------------------------------------------------------------------------------

Figures figuresOf(const Chart& chart, const Sums& sums, Paise opening, Paise closing) {
  Figures f;
  f.opening = opening;
  f.closing = closing;
  // Names the chart does not know, and ledgers with an empty line, which belong to the balance
  // sheet, add nothing. A sales sum of 500 stays 500, and a purchases sum of -300 adds 300 to
  // purchases.
  for (const auto& [name, p] : sums)
    if (const Ledger* l = chart.find(name); l && !l->line.empty()) f.line[l->line] += incomeLine(l->line) ? p : -p;
  return f;
}

// Builds the full statement for one window from sums and stock values that are already read; it
// runs no query itself. Figures, ledger lists, shares and profit levels all come from the same
// sums, so they agree with one another.
Json answerOf(const Chart& chart, const Period& p, const Sums& sums, const StockEnds& stock, const std::string& synced,
              const std::string& lastEntry) {
  // A stock value that is absent counts as zero in the figures.
  const Paise opening = stock.opening.value ? paiseOfText(*stock.opening.value) : 0;
  const Paise closing = stock.closing.value ? paiseOfText(*stock.closing.value) : 0;
  const Figures f = figuresOf(chart, sums, opening, closing);
  // Sales with direct income is the base of every percentage below. When it is zero, all of them
  // become null through percentOf.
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
  // Each line starts as an empty array, so a reader finds all ten keys even when no ledger moved
  // on some of them.
  for (const char* line : {"sales", "direct_income", "purchases", "direct_expenses", "running_expenses", "depreciation",
                           "interest", "finance_charges_and_other", "other_income", "income_tax"})
    lists[line] = Json::array();
  // Walks the chart rather than the sums, because the guid and group path are held there. Ledgers
  // without an entry in the sums are left out. The sign rule is the one figuresOf uses, so a list
  // adds up to its figure.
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
  // Heads that are worked out from several lines need a branch here. The others, such as
  // depreciation and other_income, are themselves line names and fall through to the stored line,
  // so a new computed head must be added to both the table and this lambda.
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
  // These rows repeat some heads of the common-size table and add the levels between them.
  // profit_after_tax and net_profit both carry the same net amount, under two names.
  for (const auto& [head, label, amount] : std::vector<std::tuple<const char*, const char*, Paise>>{
           {"gross_profit", "Gross profit", f.gross()},
           {"ebitda", "EBITDA", f.ebitda()},
           {"operating_profit", "Operating profit", f.operating()},
           {"profit_before_tax", "Profit before tax", f.beforeTax()},
           {"profit_after_tax", "Profit after tax", f.net()},
           {"net_profit", "Net profit", f.net()}})
    levels.push_back({{"head", head}, {"label", label}, {"amount", moneyText(amount)}, {"percent_of_trade_income", percentOf(amount, trade)}});
  Json notes = Json::array({Json{{"text", "Stock is the closing value at cost on the day before the period and on its last day."}}});
  // Adds at most two notes, one for each end of the period that has items below zero. The wording
  // follows the count: "1 item was" but "3 items were". The count and value are also given as
  // fields, so a reader need not parse the sentence.
  for (const auto& [end, day] : {std::pair{"start", &stock.opening}, {"end", &stock.closing}})
    if (day->belowZero > 0)
      notes.push_back({{"text", std::to_string(day->belowZero) + " item" + (day->belowZero == 1 ? " was" : "s were") +
                                    " below zero at the " + end + " of the period (more sold than bought), valued at " +
                                    cloud_standin::indianRupees(paiseOfText(day->belowZeroValue)) + "."},
                       {"kind", "below_zero"},
                       {"items", day->belowZero},
                       {"value", day->belowZeroValue}});
  // The lists are copied here, not moved like the figures, because running_expense_evidence reads
  // them again further down in the same initializer.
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
  // An empty day leaves its key out of the answer, so readers must allow for synced_on and
  // last_entry_date being absent.
  if (!synced.empty()) answer["synced_on"] = synced;
  if (!lastEntry.empty()) answer["last_entry_date"] = lastEntry;
  return answer;
}

// Gives the day the first sync was complete, or today while that is not yet recorded. A company
// without a row gives an empty text, which answerOf takes as no synced_on.
std::string syncedOn(pg_conn* conn, const std::string& company) {
  const auto rows = textRows(conn,
                             "SELECT to_char(coalesce(first_complete_at, now()), 'YYYYMMDD') FROM ingest_companies"
                             " WHERE company_guid = $1",
                             {company});
  return rows.empty() ? std::string() : rows[0][0].value_or("");
}

// Reads a figure back from a finished answer, so that months and totals use the very amounts the
// statement shows. The answer must have its "figures" object; a missing key inside it counts as
// zero.
Paise figureOf(const Json& answer, const char* key) { return paiseOfText(answer["figures"].value(key, "0")); }

std::string monthLabel(const std::string& ymd) { return dayOf(ymd).toString(QStringLiteral("MMM yyyy")).toStdString(); }

// ---- profit against cash -------------------------------------------------------------------------------------

const char* sectionOf(const std::string& primary) {
  // The group names are matched exactly, capitals included. Loans given count as financing
  // together with loans taken, and a group not named here falls to "other".
  if (primary == "Current Assets" || primary == "Current Liabilities") return "working";
  if (primary == "Fixed Assets" || primary == "Investments") return "investing";
  if (primary == "Capital Account" || primary == "Loans (Liability)" || primary == "Loans & Advances (Asset)") return "financing";
  return "other";
}
// The ids must stay the same as those sectionOf returns, because an id not listed here is labelled
// "Other balances".
const char* sectionLabel(const std::string& id) {
  if (id == "working") return "Working capital";
  if (id == "investing") return "Assets bought and sold";
  if (id == "financing") return "Owners and loans";
  return "Other balances";
}
// Makes an id from a group's name: each run of other characters becomes one underscore, with none
// at either end. "Loans & Advances (Asset)" gives "loans_advances_asset".
std::string slug(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The cast matters for bytes above 127, as in UTF-8 names: a negative char passed to isalnum
    // is undefined behaviour.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) out += char(std::tolower(u));
    else if (!out.empty() && out.back() != '_') out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  // A name without a letter or digit would leave an empty id, so it gets "other".
  return out.empty() ? "other" : out;
}
std::string prefixOf(Paise p) { return p > 0 ? "+" : ""; }
std::string directionOf(Paise p) { return p > 0 ? "increase" : p < 0 ? "decrease" : "none"; }

// Effect on money of each balance-sheet ledger's movement: a credit to it brought money in.
std::vector<Component> componentsOf(const Chart& chart, const Sums& sums, Paise stockChange, Paise& moneyChange) {
  // Keyed by slug, so ledgers under one primary group add up in one component, and the components
  // come out in the order of their ids.
  std::map<std::string, Component> byId;
  moneyChange = 0;
  for (const Ledger& l : chart.ledgers()) {
    // Ledgers with a statement line are already inside the profit, and counting them here would
    // take them twice.
    if (!l.line.empty()) continue;
    const auto it = sums.find(l.name);
    if (it == sums.end() || it->second == 0) continue;
    // A money ledger is the result being explained, not a cause. Its debit is negative in the
    // sums, hence the subtraction: a customer paying 1000 puts -1000 on the bank and +1000 on the
    // customer, so moneyChange rises by 1000 and the customer's component by the same 1000.
    if (l.money) {
      moneyChange -= it->second;
      continue;
    }
    Component& c = byId[slug(l.primary)];
    c.id = slug(l.primary);
    c.label = l.primary;
    c.section = sectionOf(l.primary);
    c.amount += it->second;
    // Keeps a pointer to the chart's ledger, not a copy, so the chart must outlive the components.
    c.ledgers.emplace_back(&l, it->second);
  }
  std::vector<Component> out;
  // Stock comes first and is present even when unchanged. Its sign is turned because a rise in
  // stock ties money up: 200 more stock shows as -200.
  out.push_back({"stock", "Change in stock", "working", -stockChange, {}});
  for (auto& [id, c] : byId) out.push_back(std::move(c));
  return out;
}

// The opening and closing amounts are used for the stock component alone; for the others they are
// ignored.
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
  // The request is checked before the reader is made, so a bad one is refused without reading the
  // books.
  const pb::Period p = pb::periodOf(request);
  pb::Reader reader(conn, p.company);
  return reader.statement(p);
}

// The months of a window from a reader that holds its reading, and the window's own answer.
Json monthlyOf(pb::Reader& reader, const pb::Period& p, const Json& whole, const GrowthSwitches& sw) {
  Json months = Json::array();
  std::int64_t profitMonths = 0, lossMonths = 0, zeroMonths = 0;
  bool partial = false;
  // Empty until the first month is done, which tells "no month before" from a month that earned
  // exactly zero.
  std::optional<pb::Paise> previous;
  std::string previousLabel;
  // Both start at zero, not at the first month's profit, so the zero line stays on the chart even
  // when all months gain or all lose.
  pb::Paise low = 0, high = 0;
  std::vector<pb::Paise> profits;
  for (const auto& [span, answer] : reader.months(p)) {
    const pb::Paise profit = pb::figureOf(answer, "net_profit");
    const pb::Paise sales = pb::figureOf(answer, "sales") + pb::figureOf(answer, "direct_income");
    const QDate first = pb::dayOf(span.from), last = pb::dayOf(span.to);
    // A month is cut when its span misses the 1st or the last calendar day, as 20240410 to
    // 20240430 does. One cut month makes the whole reply "partial".
    const bool cut = first.day() != 1 || last.day() != last.daysInMonth();
    partial = partial || cut;
    (profit > 0 ? profitMonths : profit < 0 ? lossMonths : zeroMonths) += 1;
    // The direction is 0 for the first month or no change, 1 for a rise and 2 for a fall. From 500
    // to 300 the change is -200, the direction 2 and the magnitude 200.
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
    // Touches the first month alone, as the list is still empty just then. The row's own to_date
    // and the amounts stay as they were.
    if (sw.monthForOtherDays && months.empty()) row["answer"]["to_date"] = p.to;
    months.push_back(std::move(row));
    // Set after the row is built, since the row compares itself with the month before.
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
    // Multiplying before dividing keeps the whole-number rounding small: with a range of 10 the
    // third step is 7, where dividing first would give 6. From -100 to 300 the ticks are -100, 0,
    // 100, 200 and 300.
    const pb::Paise v = low + range * i / 4;
    ticks.push_back({{"ratio", ratio(v)}, {"value", pb::moneyText(v)}});
  }
  Json points = Json::array();
  // A single month is placed in the middle, since its index over the count less one would be zero
  // by zero. The points copy from the months, so they must be built before the months are moved
  // into the reply.
  for (size_t i = 0; i < profits.size(); ++i)
    points.push_back({{"index", i},
                      {"x_ratio", profits.size() == 1 ? 0.5 : double(i) / double(profits.size() - 1)},
                      {"y_ratio", ratio(profits[i])},
                      {"end_value", months[i]["profit"]},
                      {"label", months[i]["label"]},
                      {"key", months[i]["key"]}});
  // The total comes from the whole window's own statement and is not added up from the months.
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

Json monthlyProfit(pg_conn* conn, const Json& request, const GrowthSwitches& sw) {
  const pb::Period p = pb::periodOf(request);
  pb::Reader reader(conn, p.company);
  // The whole window's answer is made while the arguments are evaluated, so the reader already
  // holds its reading when monthlyOf asks it for the months.
  return monthlyOf(reader, p, reader.answer(p), sw);
}

Json profitComparison(pg_conn* conn, const Json& request, const std::string& call, const GrowthSwitches& sw) {
  (void)call;
  const pb::Period p = pb::periodOf(request);
  const pb::Period earlier = pb::earlierPeriodOf(request, p);
  pb::Reader reader(conn, p.company);
  // The company and the four dates are kept apart because both the refusal below and the full
  // comparison carry them.
  Json head{{"company_guid", p.company},       {"from_date", p.from}, {"to_date", p.to},
            {"previous_from_date", earlier.from}, {"previous_to_date", earlier.to}};
  // With books ending 20240331, a window up to 20240430 gets a normal reply with the state
  // "unavailable", not an error, and no figures are worked out. An empty end skips the check.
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
  // Copied last, so these keys replace any of the same name in the body.
  for (auto it = head.begin(); it != head.end(); ++it) body[it.key()] = it.value();
  // Has to follow the copy above, which would otherwise overwrite it. It moves both earlier dates
  // in the reply back a day, 20230401 to 20230331, while the amounts remain those of the window
  // that was read.
  if (sw.otherEarlierDates) {
    body["previous_from_date"] = pb::ymdOf(pb::dayOf(earlier.from).addDays(-1));
    body["previous_to_date"] = pb::ymdOf(pb::dayOf(earlier.to).addDays(-1));
  }
  return body;
}

}  // namespace cloud_standin

// ---- the profit dashboard ------------------------------------------------------------------------------------

// ---- the drills behind a profit line and the running expenses -------------------------------------------------

namespace cloud_standin {

// Registers the profit questions. Each handler holds its switches by shared pointer and reads them
// on every request, so a switch changed later shows in the next reply. A null pointer is replaced
// by default switches.
void registerProfitRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                          std::shared_ptr<ProfitDashboardSwitches> switches, std::shared_ptr<ProfitDrillSwitches> drills,
                          std::shared_ptr<GrowthSwitches> growth) {
  if (!switches) switches = std::make_shared<ProfitDashboardSwitches>();
  const auto route = [&standin, cloud](const char* name, std::function<Json(pg_conn*, const Json&)> call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, std::move(call));
  };
  // Must come before the routes that use it: a lambda copies the pointer as it is at that moment,
  // and a null one would be dereferenced at the first request.
  if (!growth) growth = std::make_shared<GrowthSwitches>();
  route("getFinalMonthlyProfit", [growth](pg_conn* c, const Json& body) { return monthlyProfit(c, body, *growth); });
  // Three questions share one answer, so a change to profitComparison reaches all of them. The
  // captured name points to a string literal, which outlives the handler.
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
  // The pointers are passed by value, so defaults made for null ones during registration are not
  // written back into the CloudRoutes.
  registerProfitRoutes(s, r.ingest, r.profitDashboard, r.profitDrills, r.profitGrowth);
}

}  // namespace cloud_standin
