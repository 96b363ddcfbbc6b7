// The home boxes' figures, by SQL over the synced rows with bound parameters.
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/income_question_routes.h"
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace home_figures {

using cloud_standin::HomeFiguresSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::text;
using stored_rows::TextRow;
using stored_rows::textRows;

using Paise = std::int64_t;
using revenue_flow::Chart;
using revenue_flow::Flow;
using revenue_flow::flowOf;
using revenue_flow::kDirectExpense;
using revenue_flow::kDirectIncome;
using revenue_flow::kIndirectExpense;
using revenue_flow::kIndirectIncome;
using revenue_flow::kSales;
using revenue_flow::textArray;

// Parents are followed at most this far: a loop in the uploaded masters must not hang a call.
// A point per week or month of the period: the replies stay bounded.
constexpr qint64 kMaxPeriodDays = 3660;
// The largest page a caller may ask for; salesIncomeOverview hands it to boundedInteger as the
// upper bound of "limit".
constexpr std::int64_t kMaxLimit = 500;

// The largest net debit one counting voucher booked on one of the named ledgers.
const char* const kLargestEntrySql =
    "SELECT l.line_ledger, (-sum(l.line_paise))::bigint::text"
    " FROM books_counting_vouchers($1, $2, $3) v JOIN books_stored($1, 'voucher_ledger_entries') l ON l.line_ledger IS NOT"
    " NULL AND"
    " l.line_ledger = ANY($4::text[]) AND l.scope = v.key"
    " GROUP BY l.line_ledger, v.key ORDER BY sum(l.line_paise), l.line_ledger LIMIT 1";

using stored_rows::isYmd;
using stored_rows::dayOf;
using stored_rows::ymdOf;

using stored_rows::moneyText;
// Sums stay in whole paise until this last step, so rounding never builds up: 12345 becomes
// 123.45.
double rupees(Paise p) { return double(p) / 100.0; }
using stored_rows::paiseOfText;

// Reads and checks the company and the two dates. The field names are parameters because the calls
// spell them differently (companyGuid against company_guid). The first check that fails ends the
// request with a 400.
Period periodOf(const Json& request, const char* companyKey, const char* fromKey, const char* toKey) {
  Period p{json::toStd(json::textOf(request, companyKey)), json::toStd(json::textOf(request, fromKey)),
           json::toStd(json::textOf(request, toKey))};
  if (p.company.empty()) throw IngestRefusalError(400, "invalid_request", std::string(companyKey) + " is required");
  // isYmd is tested before the comparison because only fixed-width yyyyMMdd text sorts in date
  // order. The sums and spans below rely on that same ordering of strings.
  if (!isYmd(p.from) || !isYmd(p.to) || p.to < p.from)
    throw IngestRefusalError(400, "invalid_request", "the dates must be yyyyMMdd days, the first not after the last");
  // daysTo leaves out the first day, so a one-day period counts as 0 and a difference of exactly
  // 3660 is still accepted.
  if (dayOf(p.from).daysTo(dayOf(p.to)) > kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the period is longer than ten years");
  return p;
}

// The last day echoed: the asked one, or the day before under the switch.
std::string echoedTo(const std::string& to, const HomeFiguresSwitches& sw) {
  // Only the echo moves: 20240401 goes back as 20240331 while the figures still cover the asked
  // period.
  return sw.echoOtherDates ? ymdOf(dayOf(to).addDays(-1)) : to;
}
// An empty echoCompany means the switch is off. The rows are read for the asked company either
// way.
std::string echoedCompany(const std::string& company, const HomeFiguresSwitches& sw) {
  return sw.echoCompany.empty() ? company : sw.echoCompany;
}

// The period cut into months (each inside the period), or into weeks from its first day.
struct Span {
  // Both from and to belong to the span. sumIn looks at these two only, so a caller that just
  // needs a sum may leave key and label empty.
  std::string key, label, from, to;
};
// The first and last month are trimmed to the period: 20240115 to 20240310 gives 0115-0131,
// 0201-0229 and 0301-0310, under the keys 202401, 202402 and 202403.
std::vector<Span> monthsOf(const std::string& from, const std::string& to) {
  std::vector<Span> out;
  // Stepping from the first of a month keeps addMonths from being cut to a shorter month's end, so
  // no month is skipped or repeated.
  for (QDate first(dayOf(from).year(), dayOf(from).month(), 1); ymdOf(first) <= to; first = first.addMonths(1)) {
    const QDate last(first.year(), first.month(), first.daysInMonth());
    out.push_back({first.toString(QStringLiteral("yyyyMM")).toStdString(), first.toString(QStringLiteral("MMM yyyy")).toStdString(),
                   std::max(from, ymdOf(first)), std::min(to, ymdOf(last))});
  }
  return out;
}
std::vector<Span> weeksOf(const std::string& from, const std::string& to) {
  std::vector<Span> out;
  // Weeks run from the period's own first day, not from a fixed weekday, and the last one may be
  // short: 20240401 to 20240410 gives 0401-0407 and 0408-0410.
  for (QDate first = dayOf(from); ymdOf(first) <= to; first = first.addDays(7))
    out.push_back({ymdOf(first), first.toString(QStringLiteral("dd MMM")).toStdString(), ymdOf(first),
                   std::min(to, ymdOf(first.addDays(6)))});
  return out;
}
// Over three months: the last day lies past the day before the same date three months on.
bool overThreeMonths(const std::string& from, const std::string& to) { return to > ymdOf(dayOf(from).addMonths(3).addDays(-1)); }

// Adds the days inside the span, both ends included. The map is ordered by yyyyMMdd text, so
// lower_bound finds the first booked day and the loop stops after the last; days without an entry
// add nothing.
Paise sumIn(const std::map<std::string, Paise>& byDay, const Span& s) {
  Paise sum = 0;
  for (auto it = byDay.lower_bound(s.from); it != byDay.end() && it->first <= s.to; ++it) sum += it->second;
  return sum;
}

// Returns a reference into the flow, so the flow must outlive its use. A root with no bookings
// gets an empty map and callers need no special case.
const std::map<std::string, Paise>& daysOf(const Flow& flow, const std::string& root) {
  // Static, because a reference to a local map would dangle once the function returns.
  static const std::map<std::string, Paise> none;
  const auto it = flow.rootByDay.find(root);
  return it == flow.rootByDay.end() ? none : it->second;
}

// The day of the books' last counting voucher, from the index of their days.
std::string booksEnd(pg_conn* conn, const std::string& company) {
  // No dates are passed, so this looks at the whole books and not at the period asked for.
  const auto rows = textRows(conn,
                             "SELECT max(voucher_day) FROM books_counting_vouchers($1)",
                             {company});
  // max over no vouchers still yields one row, holding NULL; that becomes an empty string, which
  // the summary sends as null.
  return rows.empty() ? std::string() : rows[0][0].value_or("");
}

using request_fields::boundedInteger;

}  // namespace home_figures

namespace cloud_standin {

namespace hf = home_figures;

// Reads the Sales Accounts flow by day, then takes the totals, the comparison and the chart points
// from those same day sums, so the points add up to net_sales.
Json homeSalesSummary(pg_conn* conn, const Json& request, const HomeFiguresSwitches& sw) {
  const hf::Period p = hf::periodOf(request, "companyGuid", "fromDate", "toDate");
  const std::string compareFrom = json::toStd(json::textOf(request, "compareFromDate"));
  const std::string compareTo = json::toStd(json::textOf(request, "compareToDate"));
  // A missing, malformed, reversed or overlong comparison is dropped without refusing the request,
  // unlike a bad main period. The previous and change figures then stay null.
  const bool compare = hf::isYmd(compareFrom) && hf::isYmd(compareTo) && compareFrom <= compareTo &&
                       hf::dayOf(compareFrom).daysTo(hf::dayOf(compareTo)) <= hf::kMaxPeriodDays;
  // A comparison next to the period (the year before, as the home asks) is read in the same pass.
  std::string readFrom = p.from, readTo = p.to;
  bool together = false;
  if (compare) {
    // The stretch covering both ranges is read once if it adds at most 31 days to their combined
    // length. 20240401-20250331 (365 days) with 20230401-20240331 (366) spans 731, within 762, so
    // one read. April 2024 against April 2023 spans 396 days, over 91, so two.
    const std::string first = std::min(p.from, compareFrom), last = std::max(p.to, compareTo);
    // Both end days count, hence the added one.
    const auto days = [](const std::string& a, const std::string& b) { return hf::dayOf(a).daysTo(hf::dayOf(b)) + 1; };
    together = days(first, last) <= days(p.from, p.to) + days(compareFrom, compareTo) + 31;
    if (together) readFrom = first, readTo = last;
  }
  const hf::Chart chart(conn, p.company);
  // The flow may reach beyond the asked period when the comparison is read with it, so its own net
  // would be too wide. Period figures must go through sumIn.
  const hf::Flow flow = hf::flowOf(conn, chart, p.company, readFrom, readTo, {hf::kSales}, true);
  const std::map<std::string, hf::Paise>& byDay = hf::daysOf(flow, hf::kSales);
  const hf::Span period{"", "", p.from, p.to};
  const hf::Paise net = hf::sumIn(byDay, period);
  const auto credits = flow.creditsByDay.find(hf::kSales);
  const hf::Paise gross = credits == flow.creditsByDay.end() ? 0 : hf::sumIn(credits->second, period);
  // What the credits exceed the net by: credits of 1000.00 and a net of 900.00 give returns of
  // 100.00. With no credits at all, gross is 0 and a net of -50.00 gives returns of 50.00.
  const hf::Paise returns = gross - net;
  // The state depends on a day entry existing, not on the amount, so a period whose entries cancel
  // out to zero still counts as available.
  const auto booked = byDay.lower_bound(p.from);
  const bool bookedInPeriod = booked != byDay.end() && booked->first <= p.to;

  Json previous = nullptr, change = nullptr, changePct = nullptr;
  if (compare) {
    // The separate read covers exactly the comparison range, so its whole net can be used; the
    // shared read has to be cut down to those days.
    const hf::Paise before = together ? hf::sumIn(byDay, hf::Span{"", "", compareFrom, compareTo})
                                      : hf::flowOf(conn, chart, p.company, compareFrom, compareTo, {hf::kSales}).net(hf::kSales);
    previous = hf::rupees(before);
    change = hf::rupees(net - before);
    // Dividing by the absolute value keeps the sign of the change: from -200 to 100 is +150. The
    // result has two decimals, so 800 to 900 gives 12.5. A previous figure of zero leaves the
    // percentage null.
    if (before != 0) changePct = std::round(double(net - before) / double(std::llabs(before)) * 10000.0) / 100.0;
  }

  // By month for a period over three months, else by week; a week point names no month.
  const bool monthly = hf::overThreeMonths(p.from, p.to);
  // 20240401 to 20240630 is not over three months, so it gives 13 weekly points; one day more, to
  // 20240701, gives four monthly ones.
  Json points = Json::array();
  for (const hf::Span& s : monthly ? hf::monthsOf(p.from, p.to) : hf::weeksOf(p.from, p.to)) {
    // A span without bookings still gets its point, with value 0, so the chart has no gaps.
    Json point{{"key", s.key}, {"label", s.label}, {"value", hf::rupees(hf::sumIn(byDay, s))}};
    if (monthly) {
      point["period_from_date"] = s.from;
      point["period_to_date"] = s.to;
    } else {
      point["week_from_date"] = s.from;
      point["week_to_date"] = s.to;
    }
    points.push_back(std::move(point));
  }
  const std::string end = hf::booksEnd(conn, p.company);
  // GST, invoice value and bills are sent as null, not zero, because nothing here works them out.
  Json summary{{"state", bookedInPeriod ? "available" : "no_activity"},
               {"net_sales", hf::rupees(net)},
               {"gross_sales", hf::rupees(gross)},
               {"returns", hf::rupees(returns)},
               {"gst", nullptr},
               {"other_invoice_adjustments", nullptr},
               {"invoice_value", nullptr},
               {"bills", nullptr},
               {"previous_net_sales", previous},
               {"change", change},
               {"change_pct", changePct},
               {"basis", "Net credit to the ledgers under Sales Accounts, before GST"},
               {"chart_grain", monthly ? "month" : "week"},
               {"chart", std::move(points)},
               {"chart_comparison_available", false},
               {"books_end_ymd", end.empty() ? Json(nullptr) : Json(end)}};
  // The comparison dates are echoed as they were sent, even when they were not usable and no
  // comparison was made.
  Json selection{{"company_guid", hf::echoedCompany(p.company, sw)},
                 {"from_date", p.from},
                 {"to_date", hf::echoedTo(p.to, sw)},
                 {"previous_from_date", compareFrom.empty() ? Json(nullptr) : Json(compareFrom)},
                 {"previous_to_date", compareTo.empty() ? Json(nullptr) : Json(compareTo)}};
  // The path is only echoed, under another spelling; it takes no part in the sums above.
  if (json::has(request, "geoPath")) selection["geo_path"] = request["geoPath"];
  return Json{{"page_id", "sales.dashboard.summary"}, {"selection", std::move(selection)}, {"summary", std::move(summary)}};
}

Json profitStatement(pg_conn* conn, const Json& request, const HomeFiguresSwitches& sw) {
  // The profit questions' own statement reading: the home box and every profit page read one answer.
  Json reply = profitAnswer(conn, request);
  // Both fields must be present as strings in the profit answer, since get throws on anything
  // else. The switches alter these echoes only, never the figures.
  reply["company_guid"] = hf::echoedCompany(reply["company_guid"].get<std::string>(), sw);
  reply["to_date"] = hf::echoedTo(reply["to_date"].get<std::string>(), sw);
  return reply;
}

// Totals the two income roots and lists the ledgers booked on, highest net first, one page at a
// time. The hero amounts cover the whole period whichever page is asked for.
Json salesIncomeOverview(pg_conn* conn, const Json& request, const HomeFiguresSwitches& sw) {
  // The route sends the ids known to answersIncomeQuestion elsewhere first, so any other id that
  // arrives here is refused.
  if (json::toStd(json::textOf(request, "question_id")) != "sales_income.overview")
    throw IngestRefusalError(400, "unknown_question", "Only sales_income.overview is answered here.");
  const hf::Period p = hf::periodOf(request, "company_guid", "from_date", "to_date");
  // Without these fields a call gets the first ten rows.
  const std::int64_t offset = hf::boundedInteger(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = hf::boundedInteger(request, "limit", 10, 1, hf::kMaxLimit);
  const hf::Chart chart(conn, p.company);
  const hf::Flow flow = hf::flowOf(conn, chart, p.company, p.from, p.to, {hf::kSales, hf::kDirectIncome});
  const hf::Paise sales = flow.net(hf::kSales), income = flow.net(hf::kDirectIncome);

  // These point into flow.ledgers, so the flow must stay alive and unchanged until the rows are
  // built.
  std::vector<const hf::Flow::PerLedger*> booked;
  hf::Paise largest = 0;
  for (const hf::Flow::PerLedger& l : flow.ledgers)
    if (l.vouchers > 0) {
      booked.push_back(&l);
      // Taken over all booked ledgers, not just the page, so the bars of different pages share one
      // scale. It is measured without sign, as a ledger may be net debit.
      largest = std::max<hf::Paise>(largest, std::llabs(l.net));
    }
  // Sorted by signed net, which puts net debit ledgers last; equal amounts keep their order from
  // the flow.
  std::stable_sort(booked.begin(), booked.end(), [](const auto* a, const auto* b) { return a->net > b->net; });
  Json rows = Json::array();
  // An offset past the end gives an empty page, not an error.
  for (std::int64_t i = offset; i < std::int64_t(booked.size()) && i < offset + limit; ++i) {
    const hf::Flow::PerLedger& l = *booked[size_t(i)];
    // The name stands in as key for a ledger without a guid. The rank counts through the whole
    // list, so the first row at offset 10 has rank 11.
    rows.push_back({{"key", l.ledger->guid.empty() ? l.ledger->name : l.ledger->guid},
                    {"label", l.ledger->name},
                    {"amount", hf::moneyText(l.net)},
                    {"rank", i + 1},
                    {"root_group", l.ledger->root},
                    {"group_name", l.ledger->parent},
                    {"income_ledger_guid", l.ledger->guid},
                    {"bar_fraction", largest ? double(std::llabs(l.net)) / double(largest) : 0.0},
                    {"negative", l.net < 0}});
  }
  // With 23 ledgers, offset 10 and limit 10, delivered is 20 and more remain; the next call at
  // offset 20 brings 3 rows, reaches 23 and ends the paging.
  const std::int64_t total = std::int64_t(booked.size()), delivered = offset + std::int64_t(rows.size());
  Json selections{{"company_guid", hf::echoedCompany(p.company, sw)}, {"from_date", p.from}, {"to_date", hf::echoedTo(p.to, sw)}};
  for (const char* key : {"root_group_guid", "ledger_guid", "compare_from_date", "compare_to_date"})
    if (const auto it = request.find(key); it != request.end() && !it->is_null()) selections[key] = *it;
  // Unlike the optional selections above, which are left out when absent or null, "drill" is
  // always present, as null if it was not sent.
  const auto drill = request.find("drill");
  selections["drill"] = drill == request.end() ? Json(nullptr) : *drill;
  const char* basis = "Net credit to the ledgers under Sales Accounts and Direct Incomes, before GST";
  Json reply{{"question_id", "sales_income.overview"},
             {"question",
              {{"id", "sales_income.overview"},
               {"destination", "built_sales_income_question"},
               {"wording", "How much did sales and direct income bring in?"},
               {"basis_line", basis},
               {"tags", {{"entity", {"income"}}, {"variable", {"sales_and_direct_income"}}, {"answer", {"total"}}, {"date_basis", {"voucher_date"}}}}}},
             {"selections", std::move(selections)},
             {"state", flow.booked ? "available" : "no_activity"},
             {"rows", std::move(rows)},
             {"field_info", {{"amount", "Net credit of the ledger in the period."}}},
             {"basis_line", basis},
             {"hero",
              {{"label", "Sales and direct income"},
               {"amount", hf::moneyText(sales + income)},
               {"sales_accounts_amount", hf::moneyText(sales)},
               {"income_amount", hf::moneyText(income)}}},
             {"row_count", total},
             {"shown_count", delivered},
             {"has_more", delivered < total},
             {"sales_income_scope_label", "Sales Accounts and Direct Incomes"},
             {"export", {{"columns", Json::array({"label", "amount"})}, {"complete", false}}}};
  // Present only while rows remain, and it is the offset to send for the next page.
  if (delivered < total) reply["next_offset"] = delivered;
  return reply;
}

// The field names given here must match the keys expensesMoneyWent writes, such as data_state,
// total_booked_value, share_pct and ledger_count; rename them in both places together.
Json expensesMoneyWentQuestion() {
  return Json{{"id", "expenses.money_went"},
              {"family", "Expenses"},
              {"wording", "Where did the money go?"},
              {"basis_line", "Expenses booked in the period: net debit to the ledgers under Direct and Indirect Expenses, before GST."},
              {"answer_state_field", "data_state"},
              {"states",
               {{"unavailable", "Expenses are not available for this period."},
                {"partial", "Some entries could not be read."},
                {"zero", "No expenses booked in this period."}}},
              {"caveats", {"Cancelled and optional vouchers are left out."}},
              {"list",
               {{"row_fields", {"name", "value", "share_pct", "ledger_count"}},
                {"row_value_field", "value"},
                {"title", "Expense groups"},
                {"initial_rows", 10},
                {"row_choices", {10, 20}},
                {"visible_value_field", "value"},
                {"visible_share_field", "share_pct"}}},
              {"hero", {{"value_field", "total_booked_value"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", true}}},
              {"search", {{"returned_rows_search", true}, {"all_master_items_search", false}}}};
}

void addHomeFigureQuestions(QuestionCatalogue& catalogue) {
  // The assignment replaces an entry already held under this id.
  catalogue.questions["expenses.money_went"] = {{"compute", "expenses_money_went"}, {"question", expensesMoneyWentQuestion()}};
}

// Works out the expenses by group and by ledger. The company and dates are used as given, without
// periodOf's checks, and the question is the caller's own object, which a switch may change in
// place.
Json expensesMoneyWent(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to, Json& question,
                       const HomeFiguresSwitches& sw) {
  if (sw.emptyBasisLine) question["basis_line"] = "";
  const hf::Chart chart(conn, company);
  const hf::Flow flow = hf::flowOf(conn, chart, company, from, to, {hf::kDirectExpense, hf::kIndirectExpense});
  // Flow nets count credit as positive and expenses are debits, so the sign is turned: nets of
  // -50000 and -20000 paise give 70000, sent as 700.0.
  const hf::Paise total = -flow.net(hf::kDirectExpense) - flow.net(hf::kIndirectExpense);
  // One row per group holding the ledgers booked on, largest first.
  std::map<std::string, std::pair<hf::Paise, std::int64_t>> byGroup;
  Json heads = Json::array();
  for (const hf::Flow::PerLedger& l : flow.ledgers) {
    if (l.vouchers == 0) continue;
    // A new group starts at zero for both parts. Ledgers are gathered under their immediate
    // parent, so a subgroup gets its own row and is not added into the group above it.
    auto& [value, count] = byGroup[l.ledger->parent];
    value += -l.net;
    ++count;
    heads.push_back({{"expense_ledger_guid", l.ledger->guid}, {"name", l.ledger->name}, {"group_name", l.ledger->parent},
                     {"value", hf::rupees(-l.net)}, {"voucher_count", l.vouchers}});
  }
  std::vector<std::pair<std::string, std::pair<hf::Paise, std::int64_t>>> groups(byGroup.begin(), byGroup.end());
  // The groups come out of the map in name order and the sort is stable, so equal amounts stay
  // alphabetical.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  // Counted now because heads is moved into the answer before head_count is written.
  const std::int64_t headCount = std::int64_t(heads.size());
  Json rows = Json::array(), groupRows = Json::array();
  for (const auto& [name, vc] : groups) {
    // The groups open no drill of their own here.
    rows.push_back({{"group_guid", chart.groupGuid(name)}, {"name", name}, {"value", hf::rupees(vc.first)}, {"ledger_count", vc.second},
                    {"share_pct", total != 0 ? std::round(double(vc.first) / double(total) * 10000.0) / 100.0 : 0.0},
                    {"drill_available", false}});
    groupRows.push_back({{"name", name}, {"value", hf::rupees(vc.first)}});
  }
  Json answer{{"company_guid", hf::echoedCompany(company, sw)},
              {"data_state", flow.booked ? "ready" : "zero"},
              {"total_booked_value", hf::rupees(total)},
              {"rows", std::move(rows)},
              {"groups", std::move(groupRows)},
              {"heads", std::move(heads)},
              {"group_count", std::int64_t(groups.size())},
              {"head_count", headCount},
              {"from_date", from},
              {"to_date", hf::echoedTo(to, sw)}};
  std::vector<std::string> names;
  for (const hf::Flow::PerLedger& l : flow.ledgers)
    if (l.vouchers > 0) names.push_back(l.ledger->name);
  // The query gives at most one row, already turned so that a debit is positive, in paise. Its
  // ledger name is matched back to the flow to add the voucher count. With nothing booked the
  // query is skipped and largest_entry is left out.
  if (!names.empty())
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, hf::kLargestEntrySql, {company, from, to, hf::textArray(names)}))
      for (const hf::Flow::PerLedger& l : flow.ledgers)
        if (l.ledger->name == r[0].value_or(""))
          answer["largest_entry"] = {{"name", l.ledger->name},
                                     {"value", hf::rupees(std::strtoll(r[1].value_or("0").c_str(), nullptr, 10))},
                                     {"head_voucher_count", l.vouchers}};
  return answer;
}

void registerHomeFiguresRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, std::shared_ptr<HomeFiguresSwitches> switches,
                               std::shared_ptr<IncomeQuestionSwitches> income) {
  // A caller may pass no income switches and gets the defaults. The home figures switches have no
  // such fallback and must not be null, since the handlers dereference them.
  if (!income) income = std::make_shared<IncomeQuestionSwitches>();
  using Call = Json (*)(pg_conn*, const Json&, const HomeFiguresSwitches&);
  // The handlers hold their own shared pointers to the switches and read them on each call, so a
  // switch flipped after registration shows in the next reply.
  const auto route = [&standin, cloud, switches](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true},
                        [switches, call](pg_conn* c, const Json& body) { return call(c, body, *switches); });
  };
  route("getFinalProfit", &profitStatement);
  addCompanyReadRoute(standin, cloud, {"getFinalSalesIncomeQuestion", "company_guid", true},
                      [switches, income](pg_conn* c, const Json& body) {
                        const std::string id = json::toStd(json::textOf(body, "question_id"));
                        // One endpoint serves several questions: ids known to the income questions
                        // go there with their own switches, and everything else goes to
                        // salesIncomeOverview, which refuses ids other than its own.
                        if (answersIncomeQuestion(IncomeCall::salesIncome, id))
                          return incomeQuestionAnswer(c, body, IncomeCall::salesIncome, *income);
                        return salesIncomeOverview(c, body, *switches);
                      });
}

// The same switches object is shared out, not copied, so flipping one switch reaches the summary,
// the expenses answer and the routes registered here together.
void wireHomeFiguresRouteFile(CloudStandin& s, CloudRoutes& r) {
  // The sales summary and the catalogue's expenses answer read the same switches.
  r.ingest->homeFigures = r.homeFigures;
  r.finalSales->homeFigures = r.homeFigures;
  registerHomeFiguresRoutes(s, r.ingest, r.homeFigures, r.incomeQuestions);
}

}  // namespace cloud_standin
