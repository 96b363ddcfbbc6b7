/*
 * Builds two JSON answers about purchases: how each supplier's total changed between two periods,
 * and which suppliers passed the TDS threshold. Both read vouchers for the ledgers under
 * purchases, group them by partyKey, add up in whole paise and turn amounts into text last. The
 * TDS answer first tests the previous year's sales, then sorts the period's vouchers by day, runs
 * a cumulative total per supplier, and shapes the result as suppliers, months or bills depending
 * on the drill. That sort must come before the running totals, because the tax on a bill depends
 * on what came before it. Rows are built in full first and cut to the requested page afterwards,
 * so counts and headline figures cover the whole result.
 */
#include "standins/cloud/ingest/purchase_question_routes.h"
#include "standins/cloud/ingest/purchase_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cloud_standin {

namespace pr = purchase_rows;

// "purchase.comparison": each supplier's purchases in the main and the comparison period, largest change
// first, with change bars measured from the right-hand edge and both periods' bills behind each line.
Json purchaseComparison(pg_conn* conn, const Json& request, Json selection) {
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const std::string from = json::toStd(json::textOf(request, "from_date")), to = json::toStd(json::textOf(request, "to_date"));
  const std::string cFrom = json::toStd(json::textOf(request, "compare_from_date"));
  const std::string cTo = json::toStd(json::textOf(request, "compare_to_date"));
  const std::int64_t offset = pr::boundedInteger(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = pr::boundedInteger(request, "limit", 10, 1, pr::kMaxLimit);
  const bool exportAll = request.contains("export") && request["export"] == true;
  Json reply{{"question_id", "purchase.comparison"},
             {"question",
              {{"id", "purchase.comparison"},
               {"wording", "How did purchases change against the comparison period?"},
               {"destination", "built_purchase_question"},
               {"tags", {{"entity", {"supplier"}}, {"variable", {"net_purchase"}}, {"answer", {"comparison"}}, {"date_basis", {"voucher_date"}}}}}},
             {"selection", std::move(selection)},
             {"basis", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
             {"field_info", {{"value", "The change in each supplier's purchases from the comparison period to the main period."}}},
             {"list_revision", cloud_standin::purchaseListRevision(conn, company)},
             {"rows", Json::array()}};
  // A missing comparison date is an unanswered choice, not an error: the reply goes back with its
  // question, selection and empty rows, before any voucher is read.
  if (cFrom.empty() || cTo.empty()) {
    reply["state"] = "needs_comparison";
    return reply;
  }
  // Days are yyyyMMdd text, so plain string comparison is also date order; the format check has to
  // come first for that to hold. One single day, with both dates equal, is accepted.
  if (!pr::isYmd(cFrom) || !pr::isYmd(cTo) || cTo < cFrom)
    throw IngestRefusalError(400, "invalid_request", "the comparison dates must be yyyyMMdd days, the first not after the last");
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, company);
  struct Side {
    pr::Paise current = 0, comparison = 0;
    std::string label;
  };
  // Holds the union of both periods' suppliers. A supplier seen in one period keeps zero for the
  // other, so a new supplier shows its full purchases as a rise and a lost one shows a fall.
  std::map<std::string, Side> bySupplier;
  pr::Paise totalCurrent = 0, totalComparison = 0;
  const std::shared_ptr<const std::vector<pr::Voucher>> mainVouchers = pr::sharedVouchers(conn, company, from, to, ledgers);
  for (const pr::Voucher& v : *mainVouchers) {
    Side& s = bySupplier[pr::partyKey(v)];
    s.label = pr::partyLabel(v);
    s.current += v.value;
    totalCurrent += v.value;
  }
  const std::shared_ptr<const std::vector<pr::Voucher>> comparisonVouchers = pr::sharedVouchers(conn, company, cFrom, cTo, ledgers);
  for (const pr::Voucher& v : *comparisonVouchers) {
    Side& s = bySupplier[pr::partyKey(v)];
    // The comparison period is read second, so its label replaces the main period's when a
    // supplier appears in both under different names.
    s.label = pr::partyLabel(v);
    s.comparison += v.value;
    totalComparison += v.value;
  }
  std::vector<std::string> keys;
  // Both start at zero, so the range always includes the no-change line: lowest is at most 0 and
  // highest at least 0, even when every supplier moved the same way.
  pr::Paise lowest = 0, highest = 0;
  for (const auto& [key, s] : bySupplier) {
    keys.push_back(key);
    lowest = std::min(lowest, s.current - s.comparison);
    highest = std::max(highest, s.current - s.comparison);
  }
  // Orders by size of change regardless of direction, so a fall of 500 comes before a rise of 300.
  // Equal changes fall back to the key, which keeps the order the same from one page request to
  // the next.
  std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
    const pr::Paise ca = std::llabs(bySupplier[a].current - bySupplier[a].comparison);
    const pr::Paise cb = std::llabs(bySupplier[b].current - bySupplier[b].comparison);
    return ca != cb ? ca > cb : a < b;
  });
  // Width of the whole bar scale, in paise. When no supplier changed the range is zero, and 1.0
  // stands in to avoid dividing by zero.
  const double span = highest - lowest > 0 ? double(highest - lowest) : 1.0;
  const auto line = [&](const std::string& key) {
    const Side& s = bySupplier.at(key);
    const pr::Paise change = s.current - s.comparison;
    const double height = double(std::llabs(change)) / span;
    // Bars grow away from the zero line at highest/span. With changes from -100 to 300 the span is
    // 400 and zero sits at 0.75: a rise of 300 starts at 0 with height 0.75, a rise of 100 starts
    // at 0.5 with height 0.25, and a fall of 100 starts at 0.75 and reaches 1.
    const double start = change >= 0 ? 1.0 - double(change - lowest) / span : double(highest) / span;
    return Json{{"key", key}, {"label", s.label}, {"value", pr::moneyText(change)}, {"kind", "money"},
                {"current_value", pr::moneyText(s.current)}, {"comparison_value", pr::moneyText(s.comparison)},
                {"bar_start_fraction", std::clamp(start, 0.0, 1.0)}, {"bar_height_fraction", std::clamp(height, 0.0, 1.0)},
                {"drills", {{"current", {{"kind", "supplier"}, {"supplier_guid", key}}},
                            {"comparison", {{"kind", "supplier"}, {"supplier_guid", key}, {"side", "comparison"}}}}}};
  };
  Json rows = Json::array();
  // Bars are scaled against all suppliers, not just this page, so they stay comparable while
  // paging. An offset past the end gives an empty page.
  for (std::int64_t i = offset; i < std::int64_t(keys.size()) && i < offset + limit; ++i) rows.push_back(line(keys[size_t(i)]));
  const std::int64_t count = std::int64_t(keys.size()), shown = std::int64_t(rows.size());
  Json exported = Json::array();
  // The export ignores offset and limit and carries every supplier; without the request it stays
  // empty and is marked as not complete.
  if (exportAll)
    for (const std::string& k : keys) exported.push_back(line(k));
  reply["state"] = keys.empty() ? "no_activity" : "available";
  reply["hero"] = {{"label", "Change in purchases"}, {"value", pr::moneyText(totalCurrent - totalComparison)}, {"kind", "money"}};
  reply["metrics"] = Json::array({Json{{"label", "Main period"}, {"value", pr::moneyText(totalCurrent)}, {"kind", "money"}, {"role", "current"}},
                                  Json{{"label", "Compare with"}, {"value", pr::moneyText(totalComparison)}, {"kind", "money"}, {"role", "comparison"}}});
  reply["chart"] = {{"zero_fraction", double(highest) / span}};
  reply["rows"] = std::move(rows);
  reply["row_count"] = count;
  reply["shown_count"] = shown;
  // With 23 suppliers, offset 20 and limit 10, three rows are shown and 20 + 3 is not below 23, so
  // there is no next page and next_offset is left out.
  reply["has_more"] = offset + shown < count;
  if (offset + shown < count) reply["next_offset"] = offset + shown;
  reply["coverage"] = {{"main_period", {{"from_date", from}, {"to_date", to}}}, {"comparison_period", {{"from_date", cFrom}, {"to_date", cTo}}}};
  reply["export"] = {{"columns", Json::array({Json{{"key", "label"}, {"label", "Supplier"}}, Json{{"key", "current_value"}, {"label", "Main period"}},
                                              Json{{"key", "comparison_value"}, {"label", "Compare with"}},
                                              Json{{"key", "value"}, {"label", "Change"}}})},
                     {"complete", exportAll},
                     {"rows", std::move(exported)}};
  return reply;
}

namespace {

// TDS on purchases: 0.1% of a supplier's purchases before GST past ₹50 lakh in the period asked (a financial
// year), owed only when the buyer's sales of the year before passed ₹10 crore. Vouchers of one supplier count
// in date order; the bill that takes the running total past the mark carries the tax on its part above it.
constexpr pr::Paise kTdsThreshold = 50'00'000'00;
// Digits are grouped the Indian way and the last two are paise, so this is ₹10,00,00,000.00 and
// the threshold above it ₹50,00,000.00. Both are compared with a strict "greater than": an amount
// exactly on the mark has not passed it.
constexpr pr::Paise kTurnoverLimit = 10'00'00'000'00;

// 0.1% of an amount, to the nearest paisa (half away from zero).
pr::Paise tdsOn(pr::Paise p) { return p >= 0 ? (p + 500) / 1000 : -((-p + 500) / 1000); }

// The turnover test on the year before the period's start: "met", "not_met" or "unknown" (the books do not
// reach back), and the year's sales when known.
struct TdsTurnover {
  // Stays null while the state is "unknown", so a reader can tell missing books from a year with
  // zero sales.
  Json priorTurnover = nullptr;
  std::string turnover = "unknown";
};

// For a period starting 1 April 2024 the year tested runs from 20230401 to 20240331, whatever the
// length of the period asked.
TdsTurnover tdsTurnover(pg_conn* conn, const std::string& company, const QDate& start) {
  const std::string priorFrom = start.addYears(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  const std::string priorTo = start.addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  const std::string first = pr::booksStart(conn, company);
  TdsTurnover t;
  // The books must start on or before the first day of that year. If they start partway through it
  // the sum would be too small, so the result stays "unknown" instead of a misleading "not_met".
  if (!first.empty() && first <= priorFrom) {
    // Voucher values are net debits, and sales are credits, so the values are subtracted to make
    // sales positive. A sales return then lowers the figure.
    pr::Paise sales = 0;  // a credit to the sales ledgers
    const std::shared_ptr<const std::vector<pr::Voucher>> priorSales =
        pr::sharedVouchers(conn, company, priorFrom, priorTo, pr::ledgersUnder(conn, company, "Sales Accounts"));
    for (const pr::Voucher& v : *priorSales)
      sales -= v.value;
    t.priorTurnover = pr::moneyText(sales);
    t.turnover = sales > kTurnoverLimit ? "met" : "not_met";
  }
  return t;
}

// One voucher with its place in the supplier's running total. It points into the vector given to
// tdsSuppliers, so that vector must outlive the bills and must not be sorted or resized after they
// are made.
struct TdsBill {
  const pr::Voucher* v;
  // The cumulative figure includes this bill itself; the tax is what this bill alone adds.
  pr::Paise cumulative = 0, tds = 0;
  bool crossing = false, provisional = false;
};
struct TdsSupplier {
  std::string label;
  pr::Paise total = 0, tds = 0;
  std::vector<TdsBill> bills;
  // Day of the bill that took the total past the threshold. Empty means the supplier has not
  // crossed, and the other functions test it that way.
  std::string crossingDay;
};
// The suppliers by key, and their keys in the order first met.
struct TdsSuppliers {
  std::map<std::string, TdsSupplier> suppliers;
  std::vector<std::string> order;
};

// Each supplier's vouchers in date order with the running total and the tax each bill carries.
TdsSuppliers tdsSuppliers(const std::vector<pr::Voucher>& all) {
  TdsSuppliers t;
  std::map<std::string, TdsSupplier>& suppliers = t.suppliers;
  std::vector<std::string>& order = t.order;
  for (const pr::Voucher& v : all) {
    // A voucher without any party cannot count towards a supplier's threshold, so it is left out
    // of the totals here.
    if (v.partyGuid.empty() && v.partyName.empty()) continue;
    const std::string key = pr::partyKey(v);
    auto [it, fresh] = suppliers.try_emplace(key);
    if (fresh) order.push_back(key);
    TdsSupplier& s = it->second;
    s.label = pr::partyLabel(v);
    // The total before this bill decides which tax rule applies, so it must be taken before the
    // value is added.
    const pr::Paise before = s.total;
    s.total += v.value;
    TdsBill b{&v, s.total, 0, false, false};
    // Once the total is already past the mark, the whole bill is taxed. A debit note that leaves
    // the total above the mark has a negative value and so takes its share of the tax back.
    if (before > kTdsThreshold) b.tds = tdsOn(v.value);
    else if (s.total > kTdsThreshold) {
      // Only the part above the mark is taxed. With ₹49 lakh before and a bill of ₹3 lakh, the
      // total is ₹52 lakh and the tax is 0.1% of ₹2 lakh, which is ₹200. A next bill of ₹1 lakh
      // then carries ₹100.
      b.tds = tdsOn(s.total - kTdsThreshold);
      b.crossing = true;
      s.crossingDay = v.day;
    }
    s.tds += b.tds;
    s.bills.push_back(b);
  }
  // Same-day vouchers of the supplier leave the crossing's order in doubt.
  for (auto& [key, s] : suppliers) {
    if (s.crossingDay.empty()) continue;
    int sameDay = 0;
    // The crossing bill counts itself, so a result above 1 means another bill shares its day.
    // Nothing but the key orders such bills, so which of them crossed is marked as provisional.
    for (const TdsBill& b : s.bills) sameDay += b.v->day == s.crossingDay;
    for (TdsBill& b : s.bills) b.provisional = b.crossing && sameDay > 1;
  }
  return t;
}

// Gives null, not zero, both when the turnover test failed and when it could not be made. The tax
// is still worked out beneath, but an amount is shown only when it is owed.
Json tdsOwed(const std::string& turnover, pr::Paise p) { return turnover == "met" ? Json(pr::moneyText(p)) : Json(nullptr); }

// The suppliers that crossed the threshold, largest first; `hero` adds up their tax.
Json tdsSupplierRows(TdsSuppliers& t, const std::string& turnover, pr::Paise& hero) {
  // Not const because the lookups below use operator[], which a const map lacks. The keys come
  // from the map itself, so no supplier is added by them.
  std::map<std::string, TdsSupplier>& suppliers = t.suppliers;
  Json rows = Json::array();
  std::vector<std::string> crossed;
  for (const std::string& k : t.order)
    if (!suppliers[k].crossingDay.empty()) crossed.push_back(k);
  // Largest purchases first, with the key settling ties so that the pages cut later do not
  // overlap.
  std::stable_sort(crossed.begin(), crossed.end(), [&](const std::string& a, const std::string& b) {
    return suppliers[a].total != suppliers[b].total ? suppliers[a].total > suppliers[b].total : a < b;
  });
  for (const std::string& k : crossed) {
    const TdsSupplier& s = suppliers[k];
    // Summed over every supplier that crossed, before paging, so the headline does not change from
    // page to page. The caller passes it in as zero.
    hero += s.tds;
    const QString on = pr::dayOf(s.crossingDay).toString(QStringLiteral("d MMM yyyy"));
    rows.push_back({{"key", k}, {"label", s.label}, {"value", pr::moneyText(s.total)}, {"kind", "money"},
                    {"secondary", "Crossed on " + on.toStdString()}, {"tds_amount", tdsOwed(turnover, s.tds)}, {"tds_adjustment", nullptr},
                    {"cumulative_purchase", pr::moneyText(s.total)}, {"threshold_crossed", true}, {"crossing_order_provisional", false},
                    {"crossing_date", s.crossingDay}, {"drill", {{"kind", "months"}, {"supplier_guid", k}}}});
  }
  return rows;
}

// One supplier's months of the period that hold a bill.
Json tdsMonthRows(const TdsSupplier& s, const QDate& start, const std::string& to, const std::string& drillSupplier,
                  const std::string& turnover) {
  Json rows = Json::array();
  // Steps from the first of the month even if the period starts later in it. Stepping from the
  // 31st would drift to shorter month ends and could pass over the last month.
  for (QDate m(start.year(), start.month(), 1); m <= pr::dayOf(to); m = m.addMonths(1)) {
    const std::string ym = m.toString(QStringLiteral("yyyyMM")).toStdString();
    pr::Paise value = 0, tds = 0, cumulative = 0;
    bool any = false, crossing = false, provisional = false;
    for (const TdsBill& b : s.bills)
      if (b.v->day.substr(0, 6) == ym) {
        any = true;
        value += b.v->value;
        tds += b.tds;
        // Bills are in date order, so the last one of the month leaves the total at month end,
        // counting earlier months too. With ₹30 lakh in April and ₹25 lakh in May, May shows a
        // value of ₹25 lakh, a cumulative ₹55 lakh and tax on ₹5 lakh, ₹500.
        cumulative = b.cumulative;
        crossing = crossing || b.crossing;
        provisional = provisional || b.provisional;
      }
    if (!any) continue;
    rows.push_back({{"key", ym}, {"label", m.toString(QStringLiteral("MMM yyyy")).toStdString()}, {"month", ym},
                    {"value", pr::moneyText(value)}, {"kind", "money"}, {"tds_amount", tdsOwed(turnover, tds)}, {"tds_adjustment", nullptr},
                    {"cumulative_purchase", pr::moneyText(cumulative)}, {"threshold_crossed", crossing},
                    {"crossing_order_provisional", provisional},
                    {"drill", {{"kind", "bills"}, {"supplier_guid", drillSupplier}, {"month", ym}}}});
  }
  return rows;
}

// One supplier's bills of a month, or the one bill a proof asks for.
Json tdsBillRows(const TdsSupplier& s, const std::string& drillMonth, const std::string& proofGuid, const std::string& turnover) {
  Json rows = Json::array();
  for (const TdsBill& b : s.bills) {
    // Filters for display only: running totals and tax were fixed over the whole period
    // beforehand. A proof must match both month and voucher, and no match gives an empty list.
    if (b.v->day.substr(0, 6) != drillMonth || (!proofGuid.empty() && b.v->key != proofGuid)) continue;
    const std::string label = (b.v->type.empty() ? std::string("Purchase") : b.v->type) +
                              (b.v->number.empty() ? std::string() : " " + b.v->number);
    rows.push_back({{"key", b.v->key}, {"label", label}, {"booking_date", b.v->day}, {"value", pr::moneyText(b.v->value)},
                    {"kind", "money"}, {"voucher_guid", b.v->key}, {"tds_amount", tdsOwed(turnover, b.tds)}, {"tds_adjustment", nullptr},
                    {"cumulative_purchase", pr::moneyText(b.cumulative)}, {"threshold_crossed", b.crossing},
                    {"crossing_order_provisional", b.provisional}, {"drill", {{"kind", "voucher"}, {"voucher_guid", b.v->key}}}});
  }
  return rows;
}

// What the answer says of the law, the turnover test and the supplier's crossing.
Json tdsNotes(const TdsTurnover& t, const TdsSuppliers& all, const std::string& view, const std::string& drillSupplier) {
  const std::string& turnover = t.turnover;
  const Json& priorTurnover = t.priorTurnover;
  const std::string status = turnover == "met"     ? "Your sales last year passed ₹10 crore: deduct TDS on these purchases."
                             : turnover == "not_met" ? "Your sales last year did not pass ₹10 crore: no TDS is due on purchases."
                                                     : "The books do not reach last year: check your sales turnover before deducting.";
  Json tds{{"law_label", "Section 194Q · TDS on purchase of goods"},
           {"instruction", "Deduct 0.1% on purchases from a supplier above ₹50 lakh in the year, on the part above it."},
           {"status_label", status},
           {"tds_label", "TDS at 0.1%"},
           {"crossing_message", ""},
           {"caveat", "Purchases before GST, after debit notes; check the supplier's own TCS before deducting."},
           {"calculation_basis", "0.1% of the purchase value above ₹50 lakh, by voucher date"},
           {"turnover_state", turnover},
           {"rate_percent", "0.1"},
           {"threshold", pr::moneyText(kTdsThreshold)},
           {"prior_turnover_value", priorTurnover}};
  if (view != "suppliers") {
    // For any view but the supplier list, the supplier must be present in the map, since the
    // iterator is used without a test. purchaseTds ensures this by answering 404 first.
    const auto it = all.suppliers.find(drillSupplier);
    if (!it->second.crossingDay.empty())
      tds["crossing_message"] = "Crossed ₹50 lakh on " + pr::dayOf(it->second.crossingDay).toString(QStringLiteral("d MMM yyyy")).toStdString();
  }
  return tds;
}

}  // namespace

Json purchaseTds(pg_conn* conn, const Json& request, Json selection, const std::string& company, const std::string& from,
                 const std::string& to, std::int64_t offset, std::int64_t limit) {
  // A drill that is absent or not an object counts as empty, which means the top list of
  // suppliers.
  const Json drill = request.contains("drill") && request["drill"].is_object() ? request["drill"] : Json::object();
  // The drills it hands out: {"kind": "months", "supplier_guid"}, {"kind": "bills", "supplier_guid", "month"};
  // a bill's proof adds {"kind": "voucher", "voucher_guid"} to its month's.
  const std::string kind = json::toStd(json::textOf(drill, "kind"));
  const std::string proofGuid = kind == "voucher" ? json::toStd(json::textOf(drill, "voucher_guid")) : std::string();
  // A bill's proof reuses the bills view, narrowed by proofGuid. A drill with fields but no kind
  // gives an empty view and is refused just below.
  const std::string view = drill.empty() ? "suppliers" : kind == "voucher" ? "bills" : kind;
  if (view != "suppliers" && view != "months" && view != "bills")
    throw IngestRefusalError(400, "invalid_request", "drill.kind must be months, bills or voucher");
  const std::string drillSupplier = json::toStd(json::textOf(drill, "supplier_guid"));
  const std::string drillMonth = json::toStd(json::textOf(drill, "month"));
  if (view != "suppliers" && drillSupplier.empty()) throw IngestRefusalError(400, "invalid_request", "drill.supplier_guid is required");
  // Checks the length alone; six characters that match no month of the period lead to an empty
  // list, not an error.
  if (view == "bills" && drillMonth.size() != 6) throw IngestRefusalError(400, "invalid_request", "drill.month must be yyyyMM");

  // The turnover test on the year before the period's start.
  const QDate start = pr::dayOf(from);
  const TdsTurnover turnoverTest = tdsTurnover(conn, company, start);
  const std::string& turnover = turnoverTest.turnover;

  std::vector<pr::Voucher> all = pr::vouchers(conn, company, from, to, pr::purchaseLedgers(conn, company));
  // tdsSuppliers relies on this date order for its running totals and keeps pointers to these
  // elements, so the sort has to be finished before it is called. The key makes the order of
  // same-day vouchers repeatable.
  std::stable_sort(all.begin(), all.end(), [](const pr::Voucher& a, const pr::Voucher& b) {
    return a.day != b.day ? a.day < b.day : a.key < b.key;
  });
  TdsSuppliers bySupplier = tdsSuppliers(all);
  const auto owed = [&](pr::Paise p) { return tdsOwed(turnover, p); };

  Json rows = Json::array();
  pr::Paise hero = 0;
  std::string supplierLabel;
  if (view == "suppliers") {
    rows = tdsSupplierRows(bySupplier, turnover, hero);
  } else {
    const auto it = bySupplier.suppliers.find(drillSupplier);
    if (it == bySupplier.suppliers.end()) throw IngestRefusalError(404, "not_found", "No purchases from that supplier in the period");
    const TdsSupplier& s = it->second;
    supplierLabel = s.label;
    // The supplier's tax for the whole period, even when the rows below cover one month or a
    // single bill.
    hero = s.tds;
    if (view == "months") {
      rows = tdsMonthRows(s, start, to, drillSupplier, turnover);
    } else {
      rows = tdsBillRows(s, drillMonth, proofGuid, turnover);
    }
  }
  const std::int64_t count = std::int64_t(rows.size());
  const bool exportAll = request.contains("export") && request["export"] == true;
  Json page = Json::array();
  // Rows are copied to the page, not moved, because the full list may still be moved into the
  // export further down.
  for (std::int64_t i = offset; i < count && i < offset + limit; ++i) page.push_back(rows[size_t(i)]);
  const std::int64_t shown = std::int64_t(page.size());
  const bool more = offset + shown < count;
  // Purchases with no supplier past the threshold still count as "available" with no rows, and
  // empty_message explains the empty list. "no_activity" means no vouchers in the period, or a
  // proof whose bill was not found.
  const std::string state = all.empty() || (!proofGuid.empty() && count == 0) ? "no_activity" : "available";
  Json tds = tdsNotes(turnoverTest, bySupplier, view, drillSupplier);
  Json labels = Json::object();
  if (!supplierLabel.empty()) labels["supplier"] = supplierLabel;
  Json reply{{"question_id", "purchase.tds_threshold"},
             {"question",
              {{"id", "purchase.tds_threshold"},
               {"wording", "Which suppliers crossed the TDS threshold?"},
               {"destination", "built_purchase_question"},
               {"basis_line", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
               {"tags", {{"entity", {"supplier"}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}}}}},
             {"state", state},
             {"selection", std::move(selection)},
             {"selected_labels", std::move(labels)},
             {"tds", std::move(tds)},
             {"tds_view", proofGuid.empty() ? view : std::string("voucher")},
             {"hero", {{"label", "TDS to deduct"}, {"value", state == "available" ? owed(hero) : Json(nullptr)}, {"kind", "money"}}},
             {"basis", "Purchases before GST by voucher date, from " + start.toString(QStringLiteral("dd-MMM-yyyy")).toStdString() + "."},
             {"list_revision", purchaseListRevision(conn, company)},
             {"rows", std::move(page)},
             {"row_count", count},
             {"shown_count", shown},
             {"has_more", more},
             {"empty_message", view == "suppliers" ? Json("No supplier's purchases passed ₹50 lakh in this period.") : Json(nullptr)},
             {"field_info", {{"value", "Purchases before GST in the period, after debit notes."},
                             {"tds_amount", "0.1% of the part above the threshold; none when last year's sales did not pass ₹10 crore."}}},
             {"export", {{"columns", Json::array({Json{{"key", "label"}, {"label", "Name"}}, Json{{"key", "value"}, {"label", "Purchase"}},
                                                  Json{{"key", "tds_amount"}, {"label", "TDS"}}})},
                         {"complete", exportAll},
                         {"rows", exportAll ? std::move(rows) : Json::array()}}},
             {"coverage", {{"selected_period", {{"from_date", from}, {"to_date", to}}}}}};
  if (more) reply["next_offset"] = offset + shown;
  // Echoes the voucher back only when its bill was found, so a reader does not open a proof for a
  // bill outside the month or supplier asked.
  if (!proofGuid.empty() && count > 0) reply["voucher_guid"] = proofGuid;
  if (const std::string end = pr::booksEnd(conn, company); !end.empty()) reply["coverage"]["books_end_ymd"] = end;
  return reply;
}

}  // namespace cloud_standin
