/*
 * Serves read-only accounting reports over one company's synced rows: saved statements, ledger
 * balances, stock closings, a profit and loss account and voucher lists. Each function validates
 * its fields, runs its queries on the connection it is given and returns the reply data; a bad
 * field throws IngestRefusalError. Money is added up as whole paise in the stored sign, credits
 * above zero and debits below, and becomes rupees only as the reply is built. The functions share
 * no state, and registration binds each to its call name through one common company read route.
 */
#include "standins/cloud/ingest/analysis_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.
namespace analysis_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;

using request_fields::kMaxKeyBytes;

using request_fields::requiredText;

using request_fields::requiredYmd;

// The match is exact, case included: "TrialBalance" passes and "trialbalance" gets a 400.
std::string reportType(const Json& body) {
  const std::string type = requiredText(body, "type");
  if (type != "TrialBalance" && type != "BalanceSheet" && type != "ProfitLoss")
    throw IngestRefusalError(400, "invalid_request", "type must be TrialBalance, BalanceSheet or ProfitLoss");
  return type;
}

// 12345 paise become 123.45. The result is a double, so it belongs in the reply and not in further
// sums.
double rupees(std::int64_t paise) { return double(paise) / 100.0; }

// Gives an invalid QDate for digits that name no day, such as 20230230; callers test isValid
// before counting with the date.
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }

// A window of real days, the first not after the last.
std::pair<std::string, std::string> windowOf(const Json& body) {
  const std::string from = requiredYmd(body, "fromDate"), to = requiredYmd(body, "toDate");
  // Comparing the texts is enough for the order, as the year comes first and the widths are equal.
  // A window of one day, with both ends the same, is accepted.
  if (!dayOf(from).isValid() || !dayOf(to).isValid() || to < from)
    throw IngestRefusalError(400, "invalid_request", "fromDate and toDate must be days, the first not after the last");
  return {from, to};
}

}  // namespace analysis_rows

namespace cloud_standin {

// A row lacking either date is left out. On the same end, 20240401 to 20250331 comes before
// 20250301 to 20250331. SELECT DISTINCT allows ordering only by selected columns, so both sort
// keys are in the select list.
Json reportPeriods(pg_conn* conn, const Json& request) {
  const std::string company = analysis_rows::requiredText(request, "companyGuid");
  const std::string type = analysis_rows::reportType(request);
  // yyyyMMdd texts sort as their days do.
  const std::vector<stored_rows::TextRow> rows = stored_rows::textRows(
      conn,
      "SELECT DISTINCT row->>'start_date' AS s, row->>'end_date' AS e FROM books_stored($1, 'reports') WHERE"
      " row->>'type' = $2"
      "   AND row->>'start_date' IS NOT NULL AND row->>'end_date' IS NOT NULL"
      " ORDER BY e DESC, s ASC",
      {company, type});
  Json periods = Json::array();
  for (const stored_rows::TextRow& r : rows) periods.push_back(Json{{"start_date", r[0].value_or("")}, {"end_date", r[1].value_or("")}});
  return Json{{"periods", std::move(periods)}};
}

// Companion of reportPeriods: the dates are matched as exact texts, so a client should send back a
// pair just as that call gave it. A pair that matches no row yields an empty list, not an error.
Json reportLines(pg_conn* conn, const Json& request) {
  const std::string company = analysis_rows::requiredText(request, "companyGuid");
  const std::string type = analysis_rows::reportType(request);
  const std::string start = analysis_rows::requiredText(request, "startDate"), end = analysis_rows::requiredText(request, "endDate");
  std::vector<Json> rows = stored_rows::jsonRows(
      conn,
      "SELECT row FROM books_stored($1, 'reports') WHERE row->>'type' = $2"
      " AND row->>'start_date' = $3 AND row->>'end_date' = $4 ORDER BY id",
      {company, type, start, end});
  Json lines = Json::array();
  for (Json& r : rows) lines.push_back(std::move(r));
  return Json{{"lines", std::move(lines)}};
}

// Works in three steps: collect the ledger names under the group, total the window's movement for
// the whole company in one query, then join the two by name. Totals are thus per ledger name, not
// per stored ledger row.
Json ledgersForGroup(pg_conn* conn, const Json& request) {
  const std::string company = analysis_rows::requiredText(request, "companyGuid");
  const std::string group = analysis_rows::requiredText(request, "groupName");
  const std::string from = analysis_rows::requiredYmd(request, "fromDate"), to = analysis_rows::requiredYmd(request, "toDate");
  // Built once and asked for each ledger's parent below, so the group test needs no query of its
  // own in the loop.
  const books_model::Books books(conn, company);
  std::vector<std::string> names;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn,
                                   "SELECT DISTINCT row->>'name', coalesce(row->>'parent', '') FROM books_stored($1,"
                                   " 'ledgers') WHERE row->>'name' IS NOT NULL",
                                   {company}))
    if (books.under(r[1].value_or(""), group)) names.push_back(r[0].value_or(""));
  // The query is distinct on name and parent together, so a name stored under two parents can
  // arrive twice. Sorting puts the copies side by side, which std::unique needs to drop them. The
  // order is by bytes, so "Zinc" comes before "apple".
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  // The window's debits and credits of every ledger of the company, in one pass.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> moved;
  // An amount of -250.50 adds 25050 to the debits and 250.50 adds 25050 to the credits; both
  // totals are kept as positive paise. Each line is rounded to paise before the sum, and an amount
  // not stored as a JSON number counts as zero.
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT l.row->>'ledger_name',"
           "   coalesce(sum(CASE WHEN jsonb_typeof(l.row->'amount') = 'number' AND (l.row->>'amount')::numeric < 0"
           "     THEN round(-(l.row->>'amount')::numeric * 100) ELSE 0 END), 0)::text,"
           "   coalesce(sum(CASE WHEN jsonb_typeof(l.row->'amount') = 'number' AND (l.row->>'amount')::numeric > 0"
           "     THEN round((l.row->>'amount')::numeric * 100) ELSE 0 END), 0)::text"
           " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_vouchers($1, $2, $3) v ON v.key = l.scope"
           " AND v.counts"
           " GROUP BY 1",
           {company, from, to}))
    moved[r[0].value_or("")] = {std::strtoll(r[1].value_or("0").c_str(), nullptr, 10),
                                std::strtoll(r[2].value_or("0").c_str(), nullptr, 10)};
  Json ledgers = Json::array();
  for (const std::string& name : names) {
    // Read separately for each listed ledger, so the time this call takes grows with the size of
    // the group.
    const std::int64_t opening = stored_rows::ledgerOpeningPaise(conn, company, name, from);
    // A ledger without lines in the window is absent from the map; the lookup then creates a pair
    // of zeros, and the ledger is still listed with its opening balance as its closing one.
    const auto [debit, credit] = moved[name];
    // The closing balance follows the stored sign. An opening of -100000 paise, debits of 25000
    // and credits of 5000 give -100000 - 25000 + 5000 = -120000, sent as -1200.0.
    ledgers.push_back(Json{{"ledger_name", name},
                           {"opening_balance", analysis_rows::rupees(opening)},
                           {"debit_total", analysis_rows::rupees(debit)},
                           {"credit_total", analysis_rows::rupees(credit)},
                           {"closing_balance", analysis_rows::rupees(opening - debit + credit)}});
  }
  return Json{{"ledgers", std::move(ledgers)}};
}

// The entries are the stored closing dates themselves, not shortened to months, so each can be
// sent as `closingDate` to closingStock. Missing and blank dates are left out.
Json stockMonths(pg_conn* conn, const Json& request) {
  const std::string company = analysis_rows::requiredText(request, "companyGuid");
  Json months = Json::array();
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT DISTINCT row->>'closing_date' AS d FROM books_stored($1, 'stock_item_closing_balance') WHERE"
           " coalesce(row->>'closing_date', '') <> '' ORDER BY d DESC",
           {company}))
    months.push_back(r[0].value_or(""));
  return Json{{"months", std::move(months)}};
}

Json closingStock(pg_conn* conn, const Json& request) {
  const std::string company = analysis_rows::requiredText(request, "companyGuid");
  // Optional, unlike the company: an empty text selects the latest stored day inside the query.
  std::string day = json::toStd(json::textOf(request, "closingDate"));
  // Only the length is checked. A text that matches no stored day simply finds no rows.
  if (day.size() > analysis_rows::kMaxKeyBytes) throw IngestRefusalError(400, "invalid_request", "closingDate is too long");
  // The items' closing rows of that day, the latest stored day when none is asked; numbers as they were stored.
  const std::vector<stored_rows::TextRow> rows = stored_rows::textRows(
      conn,
      "WITH d AS (SELECT CASE WHEN $2 = '' THEN (SELECT max(row->>'closing_date') FROM books_stored($1,"
      " 'stock_item_closing_balance')) ELSE $2 END AS day)"
      " SELECT coalesce(s.row->>'name', ''), coalesce(s.row->>'base_units', ''), coalesce(s.row->>'parent', ''),"
      "  CASE WHEN jsonb_typeof(c.row->'closing_rate') = 'number' THEN c.row->>'closing_rate' ELSE '0' END,"
      "  CASE WHEN jsonb_typeof(c.row->'closing_balance') = 'number' THEN c.row->>'closing_balance' ELSE '0' END,"
      "  CASE WHEN jsonb_typeof(c.row->'closing_value') = 'number' THEN c.row->>'closing_value' ELSE '0' END"
      " FROM d JOIN books_stored($1, 'stock_item_closing_balance') c ON c.row->>'closing_date' = d.day"
      " JOIN books_stored($1, 'stock_items') s ON s.key = c.scope"
      " ORDER BY lower(s.row->>'name'), s.key",
      {company, day});
  // Stays empty when the company has no closings, since the latest day is then null and joins to
  // nothing. A closing row whose item is not stored is dropped by the inner join, and a rate,
  // balance or value not stored as a number arrives here as 0.
  Json items = Json::array();
  for (const stored_rows::TextRow& r : rows)
    items.push_back(Json{{"item_name", r[0].value_or("")},
                         {"unit", r[1].value_or("")},
                         {"parent_name", r[2].value_or("")},
                         {"closing_rate", std::strtod(r[3].value_or("0").c_str(), nullptr)},
                         {"closing_balance", std::strtod(r[4].value_or("0").c_str(), nullptr)},
                         {"closing_value", std::strtod(r[5].value_or("0").c_str(), nullptr)}});
  return Json{{"items", std::move(items)}};
}

// The groups come as a flat list in stored order, each naming its parent, so building the tree is
// left to the client. The row's key is sent as `guid`, and a missing parent as an empty text.
Json stockGroups(pg_conn* conn, const Json& request) {
  const std::string company = analysis_rows::requiredText(request, "companyGuid");
  Json groups = Json::array();
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT coalesce(row->>'name', ''), coalesce(row->>'parent', ''), key FROM books_stored($1,"
           " 'stock_groups') ORDER BY id",
           {company}))
    groups.push_back(Json{{"name", r[0].value_or("")}, {"parent", r[1].value_or("")}, {"guid", r[2].value_or("")}});
  return Json{{"groups", std::move(groups)}};
}

// Every figure comes from a single flow computed over the window, so the group totals, the ledger
// lists and both profits rest on the same lines. Only the two stock values are read apart from it.
Json profitLossDetailed(pg_conn* conn, const Json& request) {
  namespace rf = revenue_flow;
  const std::string company = analysis_rows::requiredText(request, "companyGuid");
  const auto [from, to] = analysis_rows::windowOf(request);
  const rf::Chart chart(conn, company);
  // The flow is computed for these roots, so a group read through flow.net or ledgersOf below has
  // to be among them. The chart's extra roots join the set for the same reason.
  std::set<std::string> roots{rf::kSales, rf::kPurchase, rf::kDirectIncome, rf::kDirectExpense, rf::kIndirectIncome, rf::kIndirectExpense};
  const std::vector<std::string> extras = chart.extraRoots();
  roots.insert(extras.begin(), extras.end());
  const rf::Flow flow = rf::flowOf(conn, chart, company, from, to, roots);
  // Opening stock is the stock at the end of the day before the window: for 20240401 that is
  // 20240331. windowOf has already made sure `from` is a real day, so the subtraction is sound.
  const std::string before = analysis_rows::dayOf(from).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  const std::map<std::string, rf::Paise> stock = rf::stockPaise(conn, company, {before, to});
  // A day without a stock value counts as zero.
  const rf::Paise opening = stock.count(before) ? stock.at(before) : 0, closing = stock.count(to) ? stock.at(to) : 0;
  // Incomes count up with their credits, purchases and expenses with their debits.
  const rf::Paise sales = flow.net(rf::kSales), purchase = -flow.net(rf::kPurchase);
  // flow.net counts credits up, so an expense group with more debits than credits has a net below
  // zero; a net of -10000 becomes direct expenses of 10000.
  const rf::Paise directIncomes = flow.net(rf::kDirectIncome), directExpenses = -flow.net(rf::kDirectExpense);
  const rf::Paise indirectIncomes = flow.net(rf::kIndirectIncome), indirectExpenses = -flow.net(rf::kIndirectExpense);
  // With sales 1000, direct incomes 50, closing stock 200, opening stock 150, purchases 600 and
  // direct expenses 100, the gross is 1000 + 50 + 200 - 150 - 600 - 100 = 400. Indirect incomes of
  // 30, indirect expenses of 80 and extras of 20 then bring the net to 330.
  const rf::Paise gross = sales + directIncomes + closing - opening - purchase - directExpenses;
  rf::Paise extraTotal = 0;
  Json extraList = Json::array();
  for (const std::string& root : extras) {
    // Turned round like the other expenses, then used both for the list and for the sum taken off
    // the net profit. A group with a zero total is listed too.
    const rf::Paise total = -flow.net(root);
    extraTotal += total;
    extraList.push_back(Json{{"name", root}, {"total", analysis_rows::rupees(total)}});
  }
  // The other expense groups stand on the debit side too, so the account still balances with them.
  const rf::Paise net = gross + indirectIncomes - indirectExpenses - extraTotal;
  // Keeps the ledgers booked in the window, even when their lines cancel out to zero. The net is
  // not turned round here, so an expense ledger shows -25.0 where its group total counts 25.0.
  const auto ledgersOf = [&](const char* root) {
    Json list = Json::array();
    for (const rf::Flow::PerLedger& l : flow.ledgers)
      if (l.ledger->root == root && l.vouchers > 0)
        list.push_back(Json{{"ledger_name", l.ledger->name}, {"closing_balance", analysis_rows::rupees(l.net)}});
    return list;
  };
  return Json{{"sales", analysis_rows::rupees(sales)},
              {"purchase", analysis_rows::rupees(purchase)},
              {"opening_stock", analysis_rows::rupees(opening)},
              {"closing_stock", analysis_rows::rupees(closing)},
              {"direct_expenses_total", analysis_rows::rupees(directExpenses)},
              {"direct_incomes_total", analysis_rows::rupees(directIncomes)},
              {"indirect_expenses_total", analysis_rows::rupees(indirectExpenses)},
              {"indirect_incomes_total", analysis_rows::rupees(indirectIncomes)},
              {"gross_profit", analysis_rows::rupees(gross)},
              {"net_profit", analysis_rows::rupees(net)},
              {"direct_expenses", ledgersOf(rf::kDirectExpense)},
              {"direct_incomes", ledgersOf(rf::kDirectIncome)},
              {"indirect_expenses", ledgersOf(rf::kIndirectExpense)},
              {"indirect_incomes", ledgersOf(rf::kIndirectIncome)},
              {"extra_expenses", std::move(extraList)}};
}

// Resolves the type to all the types under it, fetches one row per voucher line, then folds the
// rows of each voucher into one entry of the reply.
Json vouchersOfType(pg_conn* conn, const Json& request) {
  const std::string company = analysis_rows::requiredText(request, "companyGuid");
  const std::string type = analysis_rows::requiredText(request, "voucherType");
  const auto [from, to] = analysis_rows::windowOf(request);
  // A missing side is refused, not taken as ALL. ALL is read as the debit side, so it gives the
  // same amounts and names as D.
  const std::string side = json::toStd(json::textOf(request, "partySide"));
  if (side != "D" && side != "C" && side != "ALL") throw IngestRefusalError(400, "invalid_request", "partySide must be D, C or ALL");
  // The type and every type whose chain up to its base passes through it.
  const books_model::Books books(conn, company);
  // The asked type goes in first and is skipped in the loop, so it is listed once even if the
  // books hold no such type.
  std::vector<std::string> types{type};
  for (const auto& [name, base] : books.baseTypes()) {
    if (name == type) continue;
    // If the chain of "Export Sales" passes through "Sales", asking for "Sales" takes in both. The
    // break keeps a name from being added twice.
    for (const Json* row : books.typeChain(name))
      if (json::toStd(json::textOf(*row, "name")) == type) {
        types.push_back(name);
        break;
      }
  }
  // The left join keeps a voucher that has no usable line, as one row with an empty ledger. The
  // ledger test stands in the join condition because in WHERE it would drop such vouchers.
  // Ordering by voucher id before line id keeps the rows of one voucher together, which the
  // grouping below depends on.
  const std::vector<stored_rows::TextRow> rows = stored_rows::textRows(
      conn,
      "SELECT v.key, v.voucher_day, coalesce(v.row->>'voucher_guid', ''), coalesce(v.row->>'voucher_number', ''),"
      "  coalesce(v.row->>'narration', ''), coalesce(v.voucher_party, ''), l.line_ledger, l.line_paise::bigint::text"
      " FROM books_counting_vouchers($1) v LEFT JOIN books_stored($1, 'voucher_ledger_entries') l ON l.scope = v.key"
      " AND"
      " l.line_ledger IS NOT NULL"
      " WHERE v.voucher_day >= $2 AND v.voucher_day <= $3 AND v.voucher_type = ANY($4::text[])"
      " ORDER BY v.voucher_day, v.voucher_tail NULLS LAST, v.row->>'voucher_number', v.id, l.id",
      {company, from, to, revenue_flow::textArray(types)});
  // A debit stands below zero in the stored sign.
  const bool debitSide = side != "C";
  Json vouchers = Json::array();
  // Each pass consumes the run of rows sharing one key. There is no step in the header because the
  // body moves `i` on by the length of that run.
  for (size_t i = 0; i < rows.size();) {
    const std::string key = rows[i][0].value_or("");
    const std::string party = rows[i][5].value_or("");
    std::int64_t partyOnSide = 0, sideSum = 0;
    bool partyFound = false;
    std::vector<std::string> sideLedgers;
    size_t j = i;
    for (; j < rows.size() && rows[j][0].value_or("") == key; ++j) {
      // The empty row of a voucher without lines: it adds nothing, but the voucher is still
      // listed, with amount 0 and no names.
      if (!rows[j][6]) continue;
      const std::string ledger = *rows[j][6];
      const std::int64_t p = std::strtoll(rows[j][7].value_or("0").c_str(), nullptr, 10);
      // Drops zero lines and those of the other side. For side D a line of -11800 is kept and one
      // of 10000 is skipped.
      if (p == 0 || (p < 0) != debitSide) continue;
      sideSum += p < 0 ? -p : p;
      // A ledger on several lines is named once, in the order first met, while every line still
      // counts in the sum.
      if (std::find(sideLedgers.begin(), sideLedgers.end(), ledger) == sideLedgers.end()) sideLedgers.push_back(ledger);
      if (!party.empty() && ledger == party) {
        partyFound = true;
        partyOnSide += p < 0 ? -p : p;
      }
    }
    std::string names;
    // The party stands alone, with only its own amount, when it has a line on the asked side. For
    // lines Party -11800, Sales 10000 and Tax 1800, side D gives "Party" with 118.0, while side C
    // gives "Sales, Tax" with 10000 + 1800 paise, also 118.0.
    if (partyFound) names = party;
    else
      for (const std::string& l : sideLedgers) names += (names.empty() ? "" : ", ") + l;
    vouchers.push_back(Json{{"voucher_guid", rows[i][2].value_or("")},
                            {"date", rows[i][1].value_or("")},
                            {"voucher_number", rows[i][3].value_or("")},
                            {"amount", analysis_rows::rupees(partyFound ? partyOnSide : sideSum)},
                            {"party_names", names},
                            {"narration", rows[i][4].value_or("")}});
    // The first row of a run matches its own key, so `j` is at least i + 1 and the loop moves
    // forward.
    i = j;
  }
  return Json{{"vouchers", std::move(vouchers)}};
}

void registerAnalysisRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using Call = Json (*)(pg_conn*, const Json&);
  // All calls share the same route options, with the company read from `companyGuid`. A new report
  // needs only a function of the Call signature and a line below.
  const auto route = [&standin, cloud](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {.name = name, .companyKey = "companyGuid", .storeRequired = true, .objectBody = true}, call);
  };
  route("getReportPeriods", &reportPeriods);
  route("getReportLines", &reportLines);
  route("getLedgersForGroup", &ledgersForGroup);
  route("getStockMonths", &stockMonths);
  route("getClosingStock", &closingStock);
  route("getStockGroups", &stockGroups);
  route("getProfitLossDetailed", &profitLossDetailed);
  route("getVouchersOfType", &vouchersOfType);
}

// Adapts the registration to the signature that the route file table expects, passing on the
// shared ingest cloud.
void wireAnalysisReportsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerAnalysisRoutes(s, r.ingest);
}

}  // namespace cloud_standin
