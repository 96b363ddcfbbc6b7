/*
 * Builds the JSON reports on one customer's sales for the analysis screens, each from a scope of
 * dates and a list of bills. report() is the way in: it hands item ids to customer_analysis_items
 * and sends the others to the builder for their id. Most builders only add up the bills they are
 * given, while the share report and the credit-note report may read the database too. Amounts stay
 * whole paise through sums and comparisons and become rupees as they are written out. Ratios for
 * the charts are worked out here as well, so a zero or negative total is settled before any
 * division.
 */
#include "standins/cloud/ingest/customer_analysis_routes.h"
#include "standins/cloud/ingest/customer_analysis_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/customer_analysis_findings.h"
#include "standins/cloud/ingest/customer_position_routes.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/customer_analysis_items.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <map>
#include <stdexcept>
#include <vector>

namespace customer_analysis_rows {

// Both periods are summed from the same bill list without a database read, so the list must
// already cover both date ranges. The change and its wording come from the paise difference,
// before any conversion to rupees.
Json s1(const Scope& s, const std::vector<Bill>& bills, const Json& sel) {
  const Sums now = sumOf(bills, s.from, s.to), was = sumOf(bills, s.compareFrom, s.compareTo);
  // The floor of 1 keeps the chart's divisor positive when both periods net to zero or less. With
  // nets of 300 and 100, top is 300 and the bars end at 1.0 and 0.33; a negative net is drawn as 0
  // while its value is still reported with its sign.
  const std::int64_t change = now.net - was.net, top = std::max({now.net, was.net, std::int64_t(1)});
  // Called at once with the current period's figures. The key is used twice, as the side's name
  // and as the tail of its drill key, giving "side:current".
  const Json side = [&](const char* key, const Sums& x, const std::string& f, const std::string& t) {
    return Json{{"key", key}, {"from_date", f}, {"to_date", t}, {"label", periodText(f, t)}, {"net_sales", rupees(x.net)},
                {"bill_count", x.bills}, {"credit_note_count", x.notes}, {"drill_key", std::string("side:") + key}};
  }("current", now, s.from, s.to);
  const Json before = [&] {
    return Json{{"key", "comparison"}, {"from_date", s.compareFrom}, {"to_date", s.compareTo},
                {"label", periodText(s.compareFrom, s.compareTo)}, {"net_sales", rupees(was.net)},
                {"bill_count", was.bills}, {"credit_note_count", was.notes}, {"drill_key", "side:comparison"}};
  }();
  const std::string word = change > 0 ? "rose" : change < 0 ? "fell" : "did not change";
  return Json{{"id", "S1"},
              {"title", "Sales performance"},
              {"state", "available"},
              {"selections", sel},
              {"summary", "Net sales " + word + " against the earlier period."},
              {"metrics", Json::array({metric("net_sales", "Net sales", rupees(now.net), "INR",
                                              "Sales less credit notes, before GST."),
                                       metric("comparison_net_sales", "Earlier period", rupees(was.net), "INR"),
                                       metric("change", "Change", rupees(change), "INR"),
                                       metric("change_pct", "Change %", pct(change, was.net), "%"),
                                       [&] {
                                         Json m = metric("current_sales", "This period", rupees(now.net), "INR");
                                         m["drill_key"] = "side:current";
                                         return m;
                                       }(),
                                       [&] {
                                         Json m = metric("prior_sales", "Earlier period", rupees(was.net), "INR");
                                         m["drill_key"] = "side:comparison";
                                         return m;
                                       }()})},
              {"performance", {{"direction_label", "Net sales " + word},
                               {"display_change", rupees(change)},
                               {"percent_label", pct(change, was.net).is_null() ? std::string()
                                                 : [&] {
                                                     // This runs only once the percentage is known not to
                                                     // be null, as reading a null as a double would
                                                     // throw. The plus flag in the format keeps the sign
                                                     // on a rise, so 12.5 reads "+12.5%" and a fall reads
                                                     // "-12.5%".
                                                     char out[64];
                                                     std::snprintf(out, sizeof out, "%+.1f%% against the earlier period",
                                                                   pct(change, was.net).get<double>());
                                                     return std::string(out);
                                                   }()},
                               {"current_label", side["label"]},
                               {"prior_label", before["label"]}}},
              {"sides", Json::array({side, before})},
              {"change", rupees(change)},
              // The earlier period first, as the card's pair; each point keyed as its metric, so the card
              // names each bar by its own period.
              {"comparison_chart", {{"kind", "paired_comparison"},
                                    {"min_value", 0},
                                    {"points", Json::array({{{"key", "prior_sales"}, {"label", before["label"]},
                                                             {"value", rupees(was.net)}, {"unit", "INR"},
                                                             {"end_ratio", double(std::max<std::int64_t>(was.net, 0)) / double(top)},
                                                             {"drill_key", "side:comparison"}},
                                                            {{"key", "current_sales"}, {"label", side["label"]},
                                                             {"value", rupees(now.net)}, {"unit", "INR"},
                                                             {"end_ratio", double(std::max<std::int64_t>(now.net, 0)) / double(top)},
                                                             {"drill_key", "side:current"}}})}}},
              {"chart", {{"kind", "paired_comparison"}}},
              {"period_controls", periodControls(s)}};
}

// Net sales month by month over the history; months without a bill carry has_activity false.
Json monthly(const char* id, const Scope& s, const std::vector<Bill>& bills, const Json& sel) {
  // Two passes are needed: the first finds the largest month and the total, and only then can the
  // second scale each month against that largest one. top starts at 1, so a history with no
  // positive month still divides by a positive number.
  Json points = Json::array();
  std::int64_t total = 0, top = 1;
  std::vector<std::pair<std::string, Sums>> months;
  // Months are six-digit year and month texts, so comparing them as strings also puts them in time
  // order. The first and last months are cut to the history: with a history from 20230415, April
  // 2023 is summed from 20230415 and not from 20230401.
  for (std::string m = s.historyFrom.substr(0, 6); m <= s.historyTo.substr(0, 6); m = shiftMonth(m, 1)) {
    const std::string f = std::max(m + "01", s.historyFrom), t = std::min(monthEnd(m), s.historyTo);
    months.emplace_back(m, sumOf(bills, f, t));
    top = std::max(top, months.back().second.net);
    total += months.back().second.net;
  }
  for (const auto& [m, x] : months) {
    const std::string f = std::max(m + "01", s.historyFrom), t = std::min(monthEnd(m), s.historyTo);
    // A month cut short by the history's edge gets complete_period false. x_ratio reads
    // points.size() before this point is added, so it is the point's own index: three months stand
    // at 0, 0.5 and 1. A single month is put in the middle at 0.5, which also avoids dividing by
    // zero.
    points.push_back({{"key", m}, {"label", monthLabel(m)}, {"unit", "INR"}, {"value", rupees(x.net)},
                      {"from_date", f}, {"to_date", t}, {"complete_period", f == m + "01" && t == monthEnd(m)},
                      {"has_activity", x.bills + x.notes > 0}, {"bill_count", x.bills},
                      {"ratio", double(std::max<std::int64_t>(x.net, 0)) / double(top)},
                      {"x_ratio", months.size() > 1 ? double(points.size()) / double(months.size() - 1) : 0.5},
                      {"y_ratio", double(std::max<std::int64_t>(x.net, 0)) / double(top)}, {"drill_key", "month:" + m}});
  }
  // data_state is "zero" only when there are no bills at all; bills that cancel out to nothing
  // still give "ready". The id is wrapped in std::string for each test because comparing two char
  // pointers would compare addresses, not text.
  Json r{{"id", id},
         {"title", std::string(id) == "S7" ? "Monthly net Sales" : "Customer Sales trend"},
         {"state", "available"},
         {"data_state", total == 0 && bills.empty() ? "zero" : "ready"},
         {"selections", sel},
         {"basis_label", "Net sales excluding GST, month by month"},
         {"metrics", Json::array({metric("history_net_sales", "Net sales in the history", rupees(total), "INR")})},
         {"chart", {{"kind", std::string(id) == "S7" ? "calendar" : "line"}, {"zero_ratio", 0}, {"points", std::move(points)}}}};
  if (std::string(id) == "S9") r["period_controls"] = periodControls(s);
  return r;
}

// By the debtors' debit closings at each period's end.
ShareFigures outstandingShares(pg_conn* conn, const Scope& s) {
  // The references below are short names for the fields of f, so adding to them fills the result
  // that is returned. The ranking leaves here unsorted; s5 sorts it.
  ShareFigures f;
  std::vector<std::pair<std::string, std::int64_t>>& ranked = f.ranked;
  std::int64_t &whole = f.whole, &part = f.part, &wholeBefore = f.wholeBefore, &partBefore = f.partBefore;
  const books_model::Books books(conn, s.company);
  std::vector<std::string> debtors;
  for (const TextRow& r : stored_rows::textRows(conn, kLedgersSql, {s.company}))
    if (books.under(r[1].value_or(""), "Sundry Debtors")) debtors.push_back(r[0].value_or(""));
  // Every debtor's closing in a few reads: one ledger at a time left a large company's page unanswered.
  const auto closings = stored_rows::ledgerOpeningsPaise(conn, s.company, debtors, cloud_standin::addDays(s.to, 1), books);
  // The opening balance of the day after a period is the closing balance of its last day, so a
  // period ending 20240331 is read as the opening of 20240401. Dropping the added day would leave
  // out the last day's vouchers.
  const auto closingsBefore =
      stored_rows::ledgerOpeningsPaise(conn, s.company, debtors, cloud_standin::addDays(s.compareTo, 1), books);
  for (const std::string& name : debtors) {
    // Debit balances come back negative, so the sign is turned to make money owed positive: -50000
    // becomes 50000 paise owed. at() throws for a name without an entry, so both reads must be
    // given the same list of debtors as this loop.
    const std::int64_t owes = -closings.at(name);
    const std::int64_t owed = -closingsBefore.at(name);
    // A ledger with a zero or credit balance is left out of the ranking and of the total, so one
    // customer's advance does not reduce what the others owe. Balances of 700, 300 and -200 give a
    // whole of 1000, not 800. The two dates are tested apart, so a debtor can count in one and not
    // in the other.
    if (owes > 0) {
      whole += owes;
      ranked.emplace_back(name, owes);
      if (name == s.ledgerName) part = owes;
    }
    if (owed > 0) {
      wholeBefore += owed;
      if (name == s.ledgerName) partBefore = owed;
    }
  }
  return f;
}

// By net sales before GST, by party ledger.
ShareFigures salesShares(pg_conn* conn, const Scope& s) {
  ShareFigures f;
  std::vector<std::pair<std::string, std::int64_t>>& ranked = f.ranked;
  std::int64_t &whole = f.whole, &part = f.part, &wholeBefore = f.wholeBefore, &partBefore = f.partBefore;
  struct Party {
    std::int64_t net = 0, before = 0;
    // Set by a voucher in the current period, whatever its amount. It tells a customer whose sales
    // and credit notes cancel out, who stays in the ranking at zero, from one who had no voucher
    // in the period.
    bool sold = false;
  };
  std::map<std::string, Party> parties;
  // When shareSales holds a result being worked out elsewhere, get() waits for it and passes on
  // any exception it ended with; otherwise the sales are read here.
  for (const cloud_standin::VoucherSales& v : s.shareSales.valid() ? s.shareSales.get() : shareSalesOf(conn, s)) {
    // The first voucher of a party creates its entry with zero sums. The two period tests are
    // independent, so where the periods overlap one voucher counts in both.
    Party& p = parties[v.party];
    if (v.inFirst) {
      p.net += v.paise;
      p.sold = true;
    }
    if (v.inSecond) p.before += v.paise;
  }
  // The parties in the books' collation, as the ranking's ties have always stood.
  std::vector<std::string> names;
  // The names go to the database only to be put in order; the sums stay in the map. Each name
  // returned is looked up with at(), so the query must give names back exactly as they were sent.
  // s5 sorts stably by amount, which keeps this order between equal amounts.
  for (const auto& [name, p] : parties) names.push_back(name);
  for (const TextRow& r : stored_rows::textRows(conn, kCollatedSql, {revenue_flow::textArray(names)})) {
    const std::string party = r[0].value_or("");
    const Party& p = parties.at(party);
    const std::int64_t net = p.net, before = p.before;
    // The earlier total is added before any party is skipped, so it includes customers who bought
    // only then. Moving this below the sold test would make the earlier company total too small
    // and the earlier share too large.
    wholeBefore += before;
    if (party == s.ledgerName) partBefore = before;
    // A party with vouchers only in the comparison has no place among this period's customers.
    if (!p.sold) continue;
    // Sales without a party name count in the company total but get no place in the ranking, so
    // the ranked shares can add up to less than 100%. With named parties at 60 and 30 and 10
    // unnamed, the whole is 100 and the shares are 60% and 30%.
    whole += net;
    if (party.empty()) continue;
    ranked.emplace_back(party, net);
    if (party == s.ledgerName) part = net;
  }
  return f;
}

// Both bases fill the same ShareFigures, so all that follows is shared between them and only
// labels and the velmora block differ. Any basis other than "outstanding" is treated as sales.
Json s5(pg_conn* conn, const Scope& s, const std::string& basis, const Json& sel) {
  ShareFigures figures = basis == "outstanding" ? outstandingShares(conn, s) : salesShares(conn, s);
  std::vector<std::pair<std::string, std::int64_t>>& ranked = figures.ranked;
  const std::int64_t whole = figures.whole, part = figures.part, wholeBefore = figures.wholeBefore, partBefore = figures.partBefore;
  // Largest first. The stable sort leaves equal amounts in the order the figures came in; the rank
  // is simply the position, so two equal customers get ranks such as 3 and 4, not a shared 3.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  Json customers = Json::array();
  for (size_t i = 0; i < ranked.size(); ++i)
    customers.push_back({{"rank", i + 1}, {"name", ranked[i].first}, {"value", rupees(ranked[i].second)},
                         {"unit", "INR"}, {"share_pct", pct(ranked[i].second, whole)},
                         {"is_customer", ranked[i].first == s.ledgerName}});
  const Json share = pct(part, whole), shareBefore = pct(partBefore, wholeBefore);
  const bool sales = basis != "outstanding";
  // The same figures as the report views read them: each side's share, fill and amounts, the customers ranked.
  std::map<std::string, std::string> guids;
  // Maps each ledger name to its guid for the ranking. Reading it below with [] gives an empty
  // guid for a ranked name that has no ledger row, where at() would throw and lose the whole
  // report.
  for (const TextRow& r : stored_rows::textRows(conn, "SELECT DISTINCT name, ledger_guid FROM books_ledgers($1)", {s.company}))
    guids[r[0].value_or("")] = r[1].value_or("");
  Json ranking = Json::array();
  for (const auto& [name, value] : ranked)
    ranking.push_back({{"customer", name}, {"ledger_guid", guids[name]}, {"net_sales", rupees(value)}, {"share_pct", pct(value, whole)}});
  const Json rankingMap{{"customers", ranking}, {"other_lines", Json::array()}, {"shares_available", whole > 0},
                        {"reason", whole > 0 ? "" : "The company total is not positive."}};
  // A bar's fill must stay between 0 and 1 although the share itself may not. When other customers
  // net to less than nothing, a customer at 120 of a company total of 100 fills 1.0, and a
  // customer with net returns fills 0.
  const auto fill = [](std::int64_t p, std::int64_t w) { return w > 0 ? Json(std::clamp(double(p) / double(w), 0.0, 1.0)) : Json(0.0); };
  const std::string nowLabel = periodText(s.from, s.to), beforeLabel = periodText(s.compareFrom, s.compareTo);
  // The change is in percentage points, a plain difference of the two shares: 10% to 12.5% is 2.5.
  // It is null when either share is null, so a missing share is not shown as a fall to zero.
  const auto pp = [&]() -> Json {
    if (share.is_null() || shareBefore.is_null()) return Json(nullptr);
    return Json(share.get<double>() - shareBefore.get<double>());
  }();
  // The server's reading of the share for the share drill: a sentence and three charts, each bar placed on a
  // scale that holds zero and both figures.
  const auto chartOf = [&](double before, double now) {
    // Zero is always on the scale, so bars can run to either side of it. For -20 before and 30
    // now, lo is -20, the span 50 and zero sits at 0.4; the bars run from 0.4 to 0.0 and from 0.4
    // to 1.0. When both figures are zero the span becomes 1, to avoid dividing by zero.
    const double lo = std::min({0.0, before, now}), hi = std::max({0.0, before, now});
    const double span = hi - lo > 0 ? hi - lo : 1.0;
    const double zero = -lo / span;
    Json points = Json::array();
    for (const auto& [key, label, v] : {std::tuple<const char*, const std::string&, double>{"prior", beforeLabel, before},
                                        std::tuple<const char*, const std::string&, double>{"current", nowLabel, now}})
      points.push_back({{"key", key}, {"label", label}, {"value", v}, {"start_ratio", zero}, {"end_ratio", (v - lo) / span}});
    return Json{{"points", std::move(points)}, {"zero_ratio", zero}, {"min_value", lo}, {"max_value", hi}};
  };
  // The charts need a number, so a null share is plotted as 0 here; the share fields of the report
  // keep the null.
  const auto shareOf = [](const Json& p) { return p.is_number() ? p.get<double>() : 0.0; };
  std::string cause;
  // The sentence is written only when both shares exist; otherwise cause stays empty.
  if (share.is_number() && shareBefore.is_number()) {
    const auto two = [](double v) {
      char b[32];
      std::snprintf(b, sizeof b, "%.2f%%", v);
      return std::string(b);
    };
    const double a = shareBefore.get<double>(), b = share.get<double>();
    cause = b > a   ? "This customer's share of company Sales rose from " + two(a) + " to " + two(b) + "."
            : b < a ? "This customer's share of company Sales fell from " + two(a) + " to " + two(b) + "."
                    : "This customer's share of company Sales held at " + two(b) + ".";
  }
  // Filled for the sales basis only; for outstanding it is an empty object, so the key is still
  // present. Amounts are divided by 100 to plot rupees, which puts the two amount charts in the
  // same unit as the report's other figures.
  Json velmora = sales ? Json{{"headline", share.is_null() ? "No company figure to share." : "Share of company Sales, both periods."},
                              {"cause", cause},
                              {"calculation_info", "Share = the customer's net sales ÷ the company's net sales × 100."},
                              {"share_chart", chartOf(shareOf(shareBefore), shareOf(share))},
                              {"customer_chart", chartOf(double(partBefore) / 100.0, double(part) / 100.0)},
                              {"company_chart", chartOf(double(wholeBefore) / 100.0, double(whole) / 100.0)}}
                       : Json::object();
  Json shareView{{"current", {{"share_pct", share}, {"customer_amount", rupees(part)}, {"company_amount", rupees(whole)}}},
                 {"comparison", {{"share_pct", shareBefore}, {"customer_amount", rupees(partBefore)}, {"company_amount", rupees(wholeBefore)}}},
                 {"current_label", nowLabel}, {"prior_label", beforeLabel},
                 {"current_share_pct", share}, {"prior_share_pct", shareBefore},
                 {"current_fill_ratio", fill(part, whole)}, {"prior_fill_ratio", fill(partBefore, wholeBefore)},
                 {"current_composition_available", whole > 0}, {"prior_composition_available", wholeBefore > 0},
                 {"current_share_note", whole > 0 ? "" : "The company has no net sales in this period."},
                 {"prior_share_note", wholeBefore > 0 ? "" : "The company has no net sales in this period."},
                 {"current_customer_sales", rupees(part)}, {"prior_customer_sales", rupees(partBefore)},
                 {"company_current_sales", rupees(whole)}, {"company_prior_sales", rupees(wholeBefore)},
                 {"share_change_pp", pp}, {"ranking", rankingMap},
                 {"source_label", "Net sales before GST, from the synced books"},
                 {"velmora", std::move(velmora)}};
  const auto side = [&](std::int64_t p, std::int64_t w) {
    return Json{{"totals", {{"selected_positive_share", pct(p, w)}, {"selected_actual_balance", rupees(p)}}},
                {"company_totals", {{"positive_receivable_denominator", rupees(w)}}}};
  };
  // Built for either basis from the same figures. rankingMap is copied here and in the share view,
  // so it must not be moved into the first of them.
  Json outstandingView{{"current", side(part, whole)}, {"prior", side(partBefore, wholeBefore)}, {"ranking", rankingMap}};
  const std::string fyStart = stored_rows::financialYearStart(s.to);
  // The keys are named by the year in which the financial year holding s.to starts, so a start of
  // 20240401 gives "fy-2024" and "fy-2023". The text must begin with four digits, or stoi throws.
  const std::string fyKey = "fy-" + fyStart.substr(0, 4), fyBefore = "fy-" + std::to_string(std::stoi(fyStart.substr(0, 4)) - 1);
  return Json{{"id", "S5"},
              {"period_label", nowLabel + " against " + beforeLabel},
              {"basis_label", sales ? "Net sales before GST, by party ledger" : "Debit closings of customer ledgers"},
              {"headline", share.is_null() ? "No company figure to share." : "This customer's share of the company."},
              {"initial_period_request", {{"grain", "year"}, {"current_key", fyKey}, {"comparison_key", fyBefore}}},
              {"outstanding_view", std::move(outstandingView)},
              {"title", "Customer concentration"},
              {"state", "available"},
              {"selections", sel},
              {"concentration_basis", basis},
              {"metrics", Json::array({metric("share", sales ? "Share of company Sales" : "Share of outstanding", share, "%"),
                                       metric("customer_amount", sales ? "Customer net sales" : "Customer outstanding",
                                              rupees(part), "INR"),
                                       metric("company_amount", sales ? "Company net sales" : "All customer outstanding",
                                              rupees(whole), "INR")})},
              {"share_view", std::move(shareView)},
              {"customers", std::move(customers)},
              {"chart", {{"kind", "share"}}},
              {"period_controls", periodControls(s)}};
}

// `withoutLines`: the credit notes without goods lines, latest period then earlier.
Json s6(const Scope& s, const std::vector<Bill>& bills, const Json& sel, std::pair<std::int64_t, std::int64_t> withoutLines) {
  const Sums now = sumOf(bills, s.from, s.to), was = sumOf(bills, s.compareFrom, s.compareTo);
  const Json rate = pct(now.credit, now.gross), rateBefore = pct(was.credit, was.gross);
  // Makes one period's block; both periods go through it so their fields cannot drift apart. bare
  // is the value of the credit notes without goods lines, which the caller works out because the
  // bills given here do not supply it.
  const auto side = [](const Sums& x, Json r, const std::string& f, const std::string& t, const char* key, const char* label,
                       std::int64_t bare) {
    // Net sales is gross sales less credit notes to the paisa here, so nothing is left to round; the books record
    // no invoice discount apart from the sales lines.
    Json p{{"from_date", f}, {"to_date", t}, {"credit_notes", rupees(x.credit)}, {"gross_sales", rupees(x.gross)},
           {"net_sales", rupees(x.net)}, {"rounding_difference", rupees(x.net - (x.gross - x.credit))},
           {"credit_notes_without_item_lines", rupees(bare)}, {"recorded_discounts", rupees(0)},
           {"credit_note_count", x.notes}, {"credit_note_bills", x.notes},
           {"rate_pct", r}, {"credit_note_rate_pct", r}, {"available", true}, {"label", label},
           {"period_label", periodText(f, t)}, {"date_range_label", periodText(f, t)},
           {"days", daysBetween(f, t) + 1}, {"drill_key", std::string("credit_notes:") + key}};
    if (x.gross <= 0) p["credit_note_rate_note"] = "No gross sales in this period to set the credit notes against.";
    return p;
  };
  // The two rates on one scale from nothing to the larger (never under 1%), so the lines compare.
  const double top = std::max({now.gross > 0 ? double(now.credit) / double(now.gross) : 0.0,
                               was.gross > 0 ? double(was.credit) / double(was.gross) : 0.0, 0.01});
  // Both periods need gross sales before their rates can be compared. If one lacks them, the plot
  // ratios are null and a note explains why. For rates of 4.5% and 0.9%, top is 0.045, the ratios
  // are 1.0 and 0.2, and the axis label rounds up to 5%. Two rates of 0.2% are set against the 1%
  // floor and plot at 0.2, so tiny rates do not look large.
  const bool ready = now.gross > 0 && was.gross > 0;
  const Json earlier = side(was, rateBefore, s.compareFrom, s.compareTo, "comparison", "Earlier period", withoutLines.second);
  // The rates are compared by cross-multiplying paise, which avoids rounding, so "kept pace" means
  // exactly equal rates. With credit of 5 on 100 now and 3 on 50 before, 5 × 50 = 250 is less than
  // 3 × 100 = 300, so they have shrunk. This is valid only for positive gross sales, hence the
  // ready test first.
  const std::string story = !ready                                    ? "Credit notes cannot be set against sales in both periods."
                            : now.credit * was.gross > was.credit * now.gross ? "Credit notes have grown relative to Sales."
                            : now.credit * was.gross < was.credit * now.gross ? "Credit notes have shrunk relative to Sales."
                                                                              : "Credit notes kept pace with Sales.";
  // The earlier period is sent under two keys, "comparison" and "prior", with the same content; a
  // change to one must reach the other, which the shared value ensures.
  Json comparison{{"current", side(now, rate, s.from, s.to, "current", "Latest period", withoutLines.first)},
                  {"comparison", earlier},
                  {"prior", earlier},
                  {"plot", {{"available", ready},
                            {"zero_ratio", 0.0},
                            {"current_ratio", ready ? Json(double(now.credit) / double(now.gross) / top) : Json(nullptr)},
                            {"prior_ratio", ready ? Json(double(was.credit) / double(was.gross) / top) : Json(nullptr)},
                            {"axis_label", "0% to " + std::to_string(int(std::ceil(top * 100.0))) + "% of gross Sales"}}},
                  {"story_answer", story},
                  {"basis_label", "Before GST"}};
  if (!ready) comparison["rate_note"] = "A period without gross sales has no credit-note rate.";
  return Json{{"id", "S6"},
              {"title", "Credit Notes against Sales"},
              {"state", "available"},
              {"selections", sel},
              {"metrics", Json::array({metric("credit_notes", "Credit notes", rupees(now.credit), "INR"),
                                       metric("gross_sales", "Gross sales", rupees(now.gross), "INR"),
                                       metric("rate", "Credit notes over Sales", rate, "%")})},
              {"credit_note_comparison", std::move(comparison)},
              {"plot", {{"current_ratio", now.gross > 0 ? Json(double(now.credit) / double(now.gross)) : Json(nullptr)},
                        {"comparison_ratio", was.gross > 0 ? Json(double(was.credit) / double(was.gross)) : Json(nullptr)}}},
              {"explanation", "Credit notes before GST over gross sales before GST, in each period."},
              {"info", "Credit notes before GST over gross sales before GST, in each period."},
              {"chart", {{"kind", "paired_comparison"}}},
              {"period_controls", periodControls(s)}};
}

// Groups the bills by date and keeps the days whose net is above zero, so a day cancelled out by
// credit notes is no buying day. The map returns days in date order, which the gaps in s3 depend
// on. Each day's sales are pointers into bills, so that vector must outlive the result and must
// not be resized while it is used.
std::vector<BuyingDay> buyingDays(const std::vector<Bill>& bills, const std::string& from, const std::string& to) {
  std::map<std::string, BuyingDay> days;
  for (const Bill& b : bills) {
    if (b.date < from || b.date > to) continue;
    BuyingDay& d = days[b.date];
    d.date = b.date;
    d.net += b.net;
    if (!b.creditNote) d.sales.push_back(&b);
  }
  std::vector<BuyingDay> out;
  for (auto& [date, d] : days)
    if (d.net > 0) out.push_back(std::move(d));
  return out;
}

// Buying rhythm over the history: the buying days, the gaps between them in days, their average, the gap bars
// scaled to the longest gap (the latest three marked recent).
Json s3(const Scope& s, const std::vector<Bill>& bills, const Json& sel) {
  // Buying on the 1st, 11th and 16th gives gaps of 10 and 5 days, a total of 15, an average of 7.5
  // and a longest gap of 10. The bars are then 1.0 and 0.5 high and the average line sits at 0.75.
  const std::vector<BuyingDay> days = buyingDays(bills, s.historyFrom, s.historyTo);
  std::vector<std::int64_t> gaps;
  for (size_t i = 1; i < days.size(); ++i) gaps.push_back(daysBetween(days[i - 1].date, days[i].date));
  std::int64_t total = 0, longest = 0;
  for (const std::int64_t g : gaps) {
    total += g;
    longest = std::max(longest, g);
  }
  // With fewer than two buying days there is no gap, so the average is null and not 0, which would
  // read as buying every day. The later uses of it as a number check for empty gaps first.
  const Json average = gaps.empty() ? Json(nullptr) : Json(double(total) / double(gaps.size()));
  // At least 1, so a history of a single day does not divide by zero when points are placed.
  const std::int64_t span = std::max<std::int64_t>(daysBetween(s.historyFrom, s.historyTo), 1);
  Json points = Json::array(), bars = Json::array(), recent = Json::array();
  for (const BuyingDay& d : days)
    points.push_back({{"key", d.date}, {"label", dayLabel(d.date)}, {"value", rupees(d.net)}, {"unit", "INR"},
                      {"x_ratio", double(daysBetween(s.historyFrom, d.date)) / double(span)},
                      {"drill_key", "buying_day:" + d.date}});
  for (size_t i = 0; i < gaps.size(); ++i) {
    // Written as an addition because the sizes are unsigned: size() - 3 would wrap to a huge
    // number with fewer than three gaps. Of five gaps, indexes 2, 3 and 4 are recent; of two, both
    // are.
    const bool isRecent = i + 3 >= gaps.size();
    // Gap i lies between days i and i + 1, and gaps is one shorter than days, so days[i + 1]
    // always exists. The drill opens the day that ended the gap.
    bars.push_back({{"days", gaps[i]}, {"height_ratio", double(gaps[i]) / double(std::max<std::int64_t>(longest, 1))},
                    {"recent", isRecent}, {"end_date", days[i + 1].date}, {"drill_key", "buying_day:" + days[i + 1].date}});
    if (isRecent) recent.push_back(gaps[i]);
  }
  const std::string avgText = gaps.empty() ? std::string() : [&] {
    char out[32];
    std::snprintf(out, sizeof out, "%.1f", average.get<double>());
    return std::string(out);
  }();
  Json chart{{"kind", "buying_timeline"},
             {"points", std::move(points)},
             {"has_buying_dates", !days.empty()},
             {"show_gap_chart", !gaps.empty()},
             {"last_label", days.empty() ? std::string() : dayLabel(days.back().date)},
             {"as_of_label", "As of " + dayLabel(s.historyTo)},
             {"sample_label", std::to_string(gaps.size()) + (gaps.size() == 1 ? " gap" : " gaps") + " between buying days"},
             {"observed_window_label", "Observed " + periodText(s.historyFrom, s.historyTo)},
             {"gap_bars", std::move(bars)},
             {"recent_gaps", std::move(recent)},
             {"completed_gap_total_days", total},
             {"average_gap_days_label", gaps.empty() ? std::string() : "Average gap " + avgText + " days"},
             {"gap_scale_max_days", longest},
             {"gap_scale_mid_days", double(longest) / 2.0},
             {"average_gap_ratio", gaps.empty() || longest == 0 ? Json(0.0) : Json(average.get<double>() / double(longest))}};
  const std::string headline = days.empty()  ? "No buying day in this history."
                               : gaps.empty() ? "One buying day in this history."
                                              : "Buys about every " + avgText + " days.";
  Json r{{"id", "S3"},
         {"title", "Buying rhythm"},
         {"state", days.empty() ? "unavailable" : "available"},
         {"selections", sel},
         {"headline", headline},
         {"info", "Buying days are days whose net sales before GST are above nothing; a gap is the days from one to the next."},
         {"metrics", Json::array({metric("average_gap_days", "Average gap", average, "days"),
                                  metric("observed_gaps", "Gaps observed", Json(gaps.size()), "count"),
                                  metric("buying_days", "Buying days", Json(days.size()), "count")})},
         {"chart", std::move(chart)},
         {"period_controls", periodControls(s)}};
  if (days.empty()) r["empty_message"] = "No recorded positive Sales buying date in this period.";
  return r;
}

// The ids that have a builder behind them. Keep this in step with report(), whose last line gives
// an id it does not recognise the monthly report and does not refuse it.
const char* const kBuilt[] = {"S1", "S3", "S5", "S6", "S7", "S9", "I1", "I2", "I5", "I6"};

bool built(const std::string& id) {
  return std::find(std::begin(kBuilt), std::end(kBuilt), id) != std::end(kBuilt);
}

// The values are matched to the fields of ItemScope by position. As all of them are strings,
// reordering the fields there without reordering them here would still compile and would mix up
// dates or names.
customer_analysis_items::ItemScope itemScope(const Scope& s) {
  return {s.company, s.ledgerName, s.from, s.to, s.compareFrom, s.compareTo, s.salesLedgers};
}

// Matched by position as well: two flags of the same type, so their order here must follow
// ItemSwitches.
customer_analysis_items::ItemSwitches itemSwitches(const CustomerAnalysisSwitches& sw) {
  return {sw.numbersAsText, sw.otherDrillKey};
}

// Item ids are tested first and go to their own module; the rest are answered here. itemBills may
// be null: it is passed on as it is to the item reports, and S6 then reads the goods itself. basis
// matters to S5 alone, and request to the item reports alone.
Json report(pg_conn* conn, const std::string& id, const Scope& s, const std::vector<Bill>& bills, const Json& sel,
            const std::string& basis, const Json& request, const CustomerAnalysisSwitches& sw,
            const customer_analysis_items::ItemBills* itemBills) {
  if (customer_analysis_items::isItemReport(id)) {
    Json r = customer_analysis_items::itemReport(conn, id, itemScope(s), request, sel, itemSwitches(sw), itemBills);
    // Why sales changed is a sales view of its own, which a report without periods would not get.
    if (id == "I6") r["period_controls"] = periodControls(s);
    return r;
  }
  if (id == "S1") return s1(s, bills, sel);
  if (id == "S3") return s3(s, bills, sel);
  if (id == "S5") return s5(conn, s, basis, sel);
  if (id == "S6") {
    // own keeps the bills read here alive until s6 has returned, as goods is only a reference to
    // them. When the caller supplied itemBills, own is null and must not be dereferenced, which
    // the next line respects by making the same test.
    const std::shared_ptr<const customer_analysis_items::ItemBills> own =
        itemBills ? nullptr : customer_analysis_items::readItemBills(conn, itemScope(s));
    const customer_analysis_items::ItemBills& goods = itemBills ? *itemBills : *own;
    return s6(s, bills, sel, {customer_analysis_items::creditNotesWithoutItemLines(goods, s.from, s.to),
                              customer_analysis_items::creditNotesWithoutItemLines(goods, s.compareFrom, s.compareTo)});
  }
  // S7 and S9 end here, and monthly() tells them apart by the id for its title, chart kind and
  // period controls.
  return monthly(id.c_str(), s, bills, sel);
}

}  // namespace customer_analysis_rows
