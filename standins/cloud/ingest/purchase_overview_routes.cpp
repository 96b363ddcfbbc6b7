/*
 * Answers how much was purchased in a period, either as a total with ledger and month rows or,
 * when the request carries a drill, as the bills behind a figure. purchaseOverview is the entry:
 * it opens a shared-read guard, lets purchaseOverviewAnswer choose the branch, and applies the
 * purchase switches to whatever comes back. The total is built from the same vouchers its
 * components use, with a separate read of the ledger lines only as a fallback. Amounts stay whole
 * paise until a row is written. Rows of the total hand out drill maps that purchaseOverviewBills
 * takes back.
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

// Narrows the period's vouchers by month, ledger and supplier, then either proves one voucher or
// lists a page of bills. The caller supplies the selection to echo and the list revision; neither
// affects which bills are chosen.
Json purchaseOverviewBills(pg_conn* conn, const Json& request, Json selection, const std::string& listRevision) {
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const Json& drill = request.at("drill");
  // A drill on the comparison side opens the comparison period's dates; any other side means the
  // main period.
  const bool comparisonSide = drill.is_object() && json::toStd(json::textOf(drill, "side")) == "comparison";
  const std::string from = json::toStd(json::textOf(request, comparisonSide ? "compare_from_date" : "from_date"));
  const std::string to = json::toStd(json::textOf(request, comparisonSide ? "compare_to_date" : "to_date"));
  // Days are fixed-width yyyyMMdd text, so comparing them as strings orders them by date:
  // "20240331" sorts before "20240401".
  if (!pr::isYmd(from) || !pr::isYmd(to) || to < from)
    throw IngestRefusalError(400, "invalid_request", "the evidence's dates must be yyyyMMdd days, the first not after the last");
  const std::string id = json::toStd(json::textOf(request, "question_id"));
  const std::string supplierGuid = drill.is_object() ? json::toStd(json::textOf(drill, "supplier_guid")) : std::string();
  if (!drill.is_object()) throw IngestRefusalError(400, "invalid_request", "drill must be a map handed out by an answer");
  const std::string kind = json::toStd(json::textOf(drill, "kind"));
  const std::string ledgerGuid = json::toStd(json::textOf(drill, "ledger_guid"));
  const std::string month = json::toStd(json::textOf(drill, "month"));
  const std::int64_t offset = pr::boundedInteger(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = pr::boundedInteger(request, "limit", 10, 1, pr::kMaxLimit);
  // Only a JSON true asks for the export; the text "true" or the number 1 does not.
  const bool exportAll = request.contains("export") && request["export"] == true;

  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, company);
  std::string ledgerName;
  // Matches the key ledgerRow hands out: the guid, or the name for a ledger without one. With no
  // ledger in the drill ledgerName stays empty, which below means no ledger filter.
  for (const pr::PurchaseLedger& l : ledgers)
    if ((l.guid.empty() ? l.name : l.guid) == ledgerGuid) ledgerName = l.name;
  if (!ledgerGuid.empty() && ledgerName.empty())
    throw IngestRefusalError(400, "invalid_request", "ledger_guid is not a Purchase ledger of this company");
  // A month drill covers that month inside the period.
  std::string dFrom = from, dTo = to;
  // The month is clipped to the period: from 20240415, month 202404 gives 20240415 to 20240430. A
  // month wholly outside leaves dFrom after dTo: for a period ending 20240630, month 202408 gives
  // 20240801 to 20240630. No vouchers are then read and the answer is empty, not an error.
  if (!month.empty()) {
    const QDate first = QDate::fromString(QString::fromStdString(month), QStringLiteral("yyyyMM"));
    if (!first.isValid()) throw IngestRefusalError(400, "invalid_request", "month must be yyyyMM");
    dFrom = std::max(from, first.toString(QStringLiteral("yyyyMMdd")).toStdString());
    dTo = std::min(to, QDate(first.year(), first.month(), first.daysInMonth()).toString(QStringLiteral("yyyyMMdd")).toStdString());
  }
  // One listed voucher with the amount that counts here: its share on the drilled ledger, or its
  // whole purchase value when no ledger is given. The pointer does not own the voucher.
  struct Bill {
    const pr::Voucher* v;
    pr::Paise value;
  };
  // Must stay in scope until the reply is built, since each Bill points into this vector.
  const std::shared_ptr<const std::vector<pr::Voucher>> shared =
      dFrom <= dTo ? pr::sharedVouchers(conn, company, dFrom, dTo, ledgers) : std::make_shared<const std::vector<pr::Voucher>>();
  const std::vector<pr::Voucher>& all = *shared;
  std::vector<Bill> bills;
  pr::Paise total = 0;
  for (const pr::Voucher& v : all) {
    const pr::Paise value = ledgerName.empty() ? v.value : (v.byLedger.count(ledgerName) ? v.byLedger.at(ledgerName) : 0);
    // Presence on the ledger decides, not the amount: a voucher whose lines there net to zero is
    // still listed, at 0.
    if (!ledgerName.empty() && !v.byLedger.count(ledgerName)) continue;
    // The drill's supplier_guid is compared with pr::partyKey, not with the partyGuid field shown
    // in the row, so whoever hands out the drill must use that same key.
    if (!supplierGuid.empty() && pr::partyKey(v) != supplierGuid) continue;
    bills.push_back({&v, value});
    // Summed over every matching bill before any paging, so the headline does not change from page
    // to page.
    total += value;
  }
  // Newest day first. The key settles bills of one day, which keeps the order steady between
  // requests so that consecutive pages neither repeat nor drop a bill.
  std::stable_sort(bills.begin(), bills.end(), [](const Bill& a, const Bill& b) {
    return a.v->day != b.v->day ? a.v->day > b.v->day : a.v->key < b.v->key;
  });
  // Under a ledger drill the value is only that ledger's share, while voucher_purchase_value stays
  // the whole voucher's; without a ledger the two are equal. A bill with no number is labelled by
  // its key.
  const auto billRow = [](const Bill& b) {
    return Json{{"key", b.v->key},
                {"label", b.v->number.empty() ? b.v->key : b.v->number},
                {"value", pr::moneyText(b.value)},
                {"kind", "money"},
                {"voucher_guid", b.v->key},
                {"booking_date", b.v->day},
                {"voucher_type", b.v->type},
                {"voucher_number", b.v->number},
                {"supplier_label", pr::partyLabel(*b.v)},
                {"supplier_guid", b.v->partyGuid},
                {"voucher_purchase_value", pr::moneyText(b.v->value)}};
  };
  // Shared by both outcomes below, which add their own state, headline and rows. The drill_period
  // holds the dates after clipping to the month, so it can be shorter than the period in the
  // selection.
  Json reply{{"question_id", id},
             {"question",
              {{"id", id},
               {"wording", id == "purchase.overview" ? "How much did we purchase?" : "How did purchases change against the comparison period?"},
               {"destination", "built_purchase_question"},
               {"tags", {{"entity", {"purchase"}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}}}}},
             {"selection", std::move(selection)},
             {"basis", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
             {"field_info", {{"value", "Each bill's amount on the opened evidence, before GST."}}},
             {"list_revision", listRevision},
             {"coverage", {{"drill_period", {{"from_date", dFrom}, {"to_date", dTo}}}}}};
  if (kind == "voucher") {
    // The proof: the voucher lies in this evidence, or there is no such activity.
    const std::string guid = json::toStd(json::textOf(drill, "voucher_guid"));
    Json rows = Json::array();
    pr::Paise value = 0;
    // Searches the bills already filtered, so a voucher that exists but lies outside this period,
    // ledger or supplier counts as not found.
    for (const Bill& b : bills)
      if (b.v->key == guid) {
        rows.push_back(billRow(b));
        value = b.value;
      }
    const bool found = !rows.empty();
    reply["state"] = found ? "available" : "no_activity";
    // A voucher not found gives null, which keeps it apart from a found bill worth 0.
    reply["hero"] = {{"label", "Purchase on this bill"}, {"value", found ? Json(pr::moneyText(value)) : Json(nullptr)}, {"kind", "money"}};
    if (found) reply["voucher_guid"] = guid;
    reply["rows"] = std::move(rows);
    // Counted from the reply because rows has just been moved into it.
    reply["row_count"] = reply["rows"].size();
    reply["shown_count"] = reply["rows"].size();
    reply["has_more"] = false;
    reply["export"] = {{"columns", Json::array()}, {"complete", false}, {"rows", Json::array()}};
    return reply;
  }
  Json rows = Json::array();
  // An offset past the end gives an empty page, not an error. With 25 bills and limit 10, offset
  // 10 shows ten bills with next_offset 20; offset 20 shows five, and has_more is false.
  for (std::int64_t i = offset; i < std::int64_t(bills.size()) && i < offset + limit; ++i) rows.push_back(billRow(bills[size_t(i)]));
  const std::int64_t count = std::int64_t(bills.size()), shown = std::int64_t(rows.size());
  reply["state"] = bills.empty() ? "no_activity" : "available";
  reply["hero"] = {{"label", ledgerName.empty() ? "Net purchase" : "Net purchase on " + ledgerName},
                   {"value", pr::moneyText(total)}, {"kind", "money"}};
  reply["title"] = ledgerName.empty() ? "Purchase bills" : ledgerName;
  reply["rows"] = std::move(rows);
  reply["row_count"] = count;
  reply["shown_count"] = shown;
  reply["has_more"] = offset + shown < count;
  if (offset + shown < count) reply["next_offset"] = offset + shown;
  Json exported = Json::array();
  // The export ignores offset and limit and carries every matching bill. When it is not asked for,
  // the columns are still sent, with no rows and complete set to false.
  if (exportAll)
    for (const Bill& b : bills) exported.push_back(billRow(b));
  reply["export"] = {{"columns", Json::array({Json{{"key", "booking_date"}, {"label", "Date"}},
                                              Json{{"key", "voucher_type"}, {"label", "Voucher type"}},
                                              Json{{"key", "voucher_number"}, {"label", "Voucher number"}},
                                              Json{{"key", "supplier_label"}, {"label", "Supplier"}},
                                              Json{{"key", "supplier_guid"}, {"label", "Supplier identity"}},
                                              Json{{"key", "voucher_guid"}, {"label", "Voucher identity"}},
                                              Json{{"key", "value"}, {"label", "Purchase value"}}})},
                     {"complete", exportAll},
                     {"rows", std::move(exported)}};
  return reply;
}

}  // namespace cloud_standin

// The overview's own reading helpers: the home box and the question page read one answer, refused and cut as
// the home figures' other calls are.
namespace purchase_overview {

using cloud_standin::HomeFiguresSwitches;
using cloud_standin::IngestRefusalError;
using Paise = std::int64_t;

using home_figures::Period;
using home_figures::periodOf;
// The same yyyyMMdd text the stored days use, so the result can be compared with them directly.
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
using home_figures::echoedTo;
using home_figures::echoedCompany;
// Turns paise into rupees for output only: 12345 becomes 123.45. Sums are made in whole paise
// beforehand, so no rounding builds up.
double rupees(Paise p) { return double(p) / 100.0; }

// The period cut into months, each inside the period.
struct Span {
  // One month's slice of a period; from and to are both included.
  std::string key, label, from, to;
};
// Steps from the first day of each month, which exists in every month, so addMonths never has to
// shorten a date. For 20240415 to 20240610 it gives three spans: 20240415 to 20240430, all of May,
// and 20240601 to 20240610.
std::vector<Span> monthsOf(const std::string& from, const std::string& to) {
  std::vector<Span> out;
  for (QDate first(purchase_rows::dayOf(from).year(), purchase_rows::dayOf(from).month(), 1); ymdOf(first) <= to;
       first = first.addMonths(1)) {
    const QDate last(first.year(), first.month(), first.daysInMonth());
    out.push_back({first.toString(QStringLiteral("yyyyMM")).toStdString(), first.toString(QStringLiteral("MMM yyyy")).toStdString(),
                   std::max(from, ymdOf(first)), std::min(to, ymdOf(last))});
  }
  return out;
}
// Relies on the map being sorted by day: it starts at the first day not before the span and stops
// after its last, so both ends count. A span without bookings sums to 0.
Paise sumIn(const std::map<std::string, Paise>& byDay, const Span& s) {
  Paise sum = 0;
  for (auto it = byDay.lower_bound(s.from); it != byDay.end() && it->first <= s.to; ++it) sum += it->second;
  return sum;
}
// A root without bookings gets a shared empty map, so callers need no separate case. The reference
// otherwise points into the flow, which must outlive it.
const std::map<std::string, Paise>& daysOf(const revenue_flow::Flow& flow, const std::string& root) {
  static const std::map<std::string, Paise> none;
  const auto it = flow.rootByDay.find(root);
  return it == flow.rootByDay.end() ? none : it->second;
}

// The Purchase ledgers' flow over the period, made from its purchase vouchers as read (their lines on those
// ledgers, summed per ledger and day as revenue_flow::flowOf sums them), so the lines are not read a second
// time. Only when the chart's Purchase ledgers are the ledgers the vouchers were read on: else none.
std::optional<revenue_flow::Flow> flowOfVouchers(const revenue_flow::Chart& chart, const std::vector<purchase_rows::PurchaseLedger>& ledgers,
                                                 const std::vector<purchase_rows::Voucher>& vouchers) {
  revenue_flow::Flow flow;
  std::map<std::string, size_t> byName;
  for (const revenue_flow::Ledger& l : chart.ledgers())
    if (l.root == revenue_flow::kPurchase) {
      // Positions are kept, not pointers, because flow.ledgers may move its elements as it grows.
      // Each entry points at the chart's own ledger, so the chart must outlive the returned flow.
      byName[l.name] = flow.ledgers.size();
      flow.ledgers.push_back({&l, 0, 0, 0});
    }
  std::set<std::string> readOn;
  for (const purchase_rows::PurchaseLedger& l : ledgers) readOn.insert(l.name);
  // Equal sizes plus every name found means the two sets are the same. The size test alone would
  // let {A, B} pass for {A, C}; the name test alone would miss a chart ledger the vouchers were
  // never read on.
  if (readOn.size() != byName.size()) return std::nullopt;
  for (const std::string& name : readOn)
    if (!byName.count(name)) return std::nullopt;
  // Both lookups create an entry for the root even if no voucher follows; the end of the function
  // removes them again in that case. The references stay valid while days are added.
  std::map<std::string, Paise>& days = flow.rootByDay[revenue_flow::kPurchase];
  std::map<std::string, Paise>& credited = flow.creditsByDay[revenue_flow::kPurchase];
  for (const purchase_rows::Voucher& v : vouchers)
    for (const auto& [ledger, debit] : v.byLedger) {
      const auto it = byName.find(ledger);
      if (it == byName.end()) continue;
      revenue_flow::Flow::PerLedger& l = flow.ledgers[it->second];
      const auto lines = v.linesByLedger.find(ledger);
      // A ledger without an entry in linesByLedger adds 0 to the count and the credits, but its
      // debit is still taken into the net below.
      const auto [count, credits] = lines == v.linesByLedger.end() ? std::pair<std::int64_t, Paise>{0, 0} : lines->second;
      // The flow counts credits as positive, so a debit is subtracted: a purchase of 1000 makes
      // net -1000. The answer negates it again to show 1000.
      l.net -= debit;
      l.vouchers += count;
      l.credits += credits;
      days[v.day] -= debit;
      credited[v.day] += credits;
      flow.booked = true;
    }
  // Drops the empty entries made above, so a period without bookings has no root in either map.
  if (!flow.booked) {
    flow.rootByDay.clear();
    flow.creditsByDay.clear();
  }
  return flow;
}

}  // namespace purchase_overview

namespace cloud_standin {

namespace po = purchase_overview;
namespace pr = purchase_rows;

namespace {
// Chooses between three paths in order: another question goes to purchaseQuestion, drill or not;
// an overview with a drill goes to the bills; the rest computes the total. The switches are not
// applied to the result here, which is left to purchaseOverview.
Json purchaseOverviewAnswer(pg_conn* conn, const Json& request, const HomeFiguresSwitches& sw) {
  // The other purchase questions have their own answers.
  if (json::toStd(json::textOf(request, "question_id")) != "purchase.overview") return purchaseQuestion(conn, request);
  const po::Period p = po::periodOf(request, "company_guid", "from_date", "to_date");
  const std::int64_t offset = pr::boundedInteger(request, "offset", 0, 0, 1000000);
  const std::int64_t limit = pr::boundedInteger(request, "limit", 10, 1, pr::kMaxLimit);
  const bool exportAll = request.contains("export") && request["export"] == true;
  // A drill that is present but null counts as no drill and falls through to the total.
  if (const auto d = request.find("drill"); d != request.end() && !d->is_null()) {
    Json selection{{"company_guid", po::echoedCompany(p.company, sw)}, {"from_date", p.from}, {"to_date", po::echoedTo(p.to, sw)}};
    // Only keys on this list that are present and not null are echoed. The search text is set
    // apart because it is echoed even when empty, after trimming.
    for (const char* key : {"supplier_guid", "ledger_guid", "item_guid", "unit", "compare_from_date", "compare_to_date", "top_n", "drill"})
      if (const auto it = request.find(key); it != request.end() && !it->is_null()) selection[key] = *it;
    selection["search"] = json::toStd(json::textOf(request, "search").trimmed());
    return purchaseOverviewBills(conn, request, std::move(selection), purchaseListRevision(conn, p.company));
  }
  // The period's purchase vouchers, which the voucher components and the unplaced lines are made of, carry
  // their lines on the Purchase ledgers: the ledgers' flow is made from them rather than read again.
  const Json unplaced = purchaseUnplacedLines(conn, p.company, p.from, p.to);
  const Json components = purchaseVoucherComponents(conn, p.company, p.from, p.to);
  const revenue_flow::Chart chart(conn, p.company);  // the flow's ledgers point into it
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, p.company);
  // The temporary shared vouchers last until this statement ends, which is enough because the flow
  // copies its sums and keeps no pointer into them.
  std::optional<revenue_flow::Flow> fromVouchers =
      po::flowOfVouchers(chart, ledgers, *pr::sharedVouchers(conn, p.company, p.from, p.to, ledgers));
  // Falls back to reading the ledger lines when the chart's Purchase ledgers and those the
  // vouchers were read on differ.
  const revenue_flow::Flow flow = fromVouchers ? std::move(*fromVouchers)
                                               : revenue_flow::flowOf(conn, chart, p.company, p.from, p.to, {revenue_flow::kPurchase}, true);
  // Negated so that purchases show as positive; a period with more debit notes than purchases
  // gives a negative figure.
  const pr::Paise net = -flow.net(revenue_flow::kPurchase);

  std::vector<const revenue_flow::Flow::PerLedger*> booked;
  // Selects by count, not by amount, so a ledger whose purchases and debit notes cancel out still
  // gets a row, at 0. The pointers refer to flow.ledgers, so flow must stay unchanged and in
  // scope.
  for (const revenue_flow::Flow::PerLedger& l : flow.ledgers)
    if (l.vouchers > 0) booked.push_back(&l);
  // Largest net purchase first: a net of -500 reads as 500 and goes ahead of -200. Ledgers with
  // equal amounts keep the flow's order, and one with more returned than bought sinks to the end.
  std::stable_sort(booked.begin(), booked.end(), [](const auto* a, const auto* b) { return -a->net > -b->net; });
  // The key doubles as the drill's ledger_guid, so it must be formed exactly as
  // purchaseOverviewBills matches it, with the name standing in for a missing guid.
  const auto ledgerRow = [](const revenue_flow::Flow::PerLedger& l) {
    const std::string key = l.ledger->guid.empty() ? l.ledger->name : l.ledger->guid;
    return Json{{"key", key},
                {"label", l.ledger->name},
                {"value", po::rupees(-l.net)},
                {"kind", "money"},
                {"group_path", l.ledger->groupPath},
                {"voucher_count", l.vouchers},
                {"drill", {{"kind", "ledger"}, {"ledger_guid", key}}}};
  };
  Json rows = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(booked.size()) && i < offset + limit; ++i) rows.push_back(ledgerRow(*booked[size_t(i)]));
  Json exported = Json::array();
  if (exportAll)
    for (const revenue_flow::Flow::PerLedger* l : booked) exported.push_back(ledgerRow(*l));
  const std::int64_t total = std::int64_t(booked.size()), shown = std::int64_t(rows.size());
  Json months = Json::array();
  // Every month of the period gets a row, at 0 when nothing was booked, so the trend has no gaps.
  // A month is partial when its slice does not start on 01 or does not end on its last day:
  // 20240415 to 20240430 is partial, 20240401 to 20240430 is not.
  for (const po::Span& s : po::monthsOf(p.from, p.to))
    months.push_back({{"key", s.key}, {"month", s.key}, {"label", s.label},
                      {"value", po::rupees(-po::sumIn(po::daysOf(flow, revenue_flow::kPurchase), s))},
                      {"is_partial", s.from.substr(6) != "01" || s.to != po::ymdOf(QDate(pr::dayOf(s.to).year(), pr::dayOf(s.to).month(), pr::dayOf(s.to).daysInMonth()))},
                      {"from_date", s.from}, {"to_date", s.to}, {"drill", {{"kind", "months"}, {"month", s.key}}}});

  // The selection echoed key for key, as the reader compares it.
  Json selection{{"company_guid", po::echoedCompany(p.company, sw)}, {"from_date", p.from}, {"to_date", po::echoedTo(p.to, sw)}};
  for (const char* key : {"supplier_guid", "ledger_guid", "item_guid", "unit", "compare_from_date", "compare_to_date", "top_n", "drill"})
    if (const auto it = request.find(key); it != request.end() && !it->is_null()) selection[key] = *it;
  selection["search"] = json::toStd(json::textOf(request, "search").trimmed());
  const char* basis = "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST";
  // The headline and the trend cover the whole period; offset and limit cut only the ledger rows.
  // A period without bookings still gives a full reply, with the state no_activity and a value of
  // 0.
  Json reply{{"question_id", "purchase.overview"},
             {"question",
              {{"id", "purchase.overview"},
               {"wording", "How much did we purchase?"},
               {"destination", "built_purchase_question"},
               {"tags", {{"entity", {"purchase"}}, {"variable", {"net_purchase"}}, {"answer", {"total"}}, {"date_basis", {"voucher_date"}}}}}},
             {"state", flow.booked ? "available" : "no_activity"},
             {"selection", std::move(selection)},
             {"title", "Net purchase"},
             {"hero", {{"label", "Net purchase"}, {"value", po::rupees(net)}, {"kind", "money"}}},
             {"metrics", Json::array()},
             {"rows", std::move(rows)},
             {"row_count", total},
             {"shown_count", shown},
             {"has_more", offset + shown < total},
             {"field_info", {{"value", "Purchase ledgers' net debit in the period: purchases less debit notes, before GST."}}},
             {"basis", basis},
             {"info", "Purchases booked in the period on the ledgers under Purchase Accounts and their sub-groups, "
                      "less debit notes, before GST. Cancelled and optional vouchers are left out."},
             {"export", {{"columns", Json::array({Json{{"key", "label"}, {"label", "Purchase ledger"}},
                                                  Json{{"key", "key"}, {"label", "Ledger identity"}},
                                                  Json{{"key", "value"}, {"label", "Net purchase"}}})},
                         {"complete", exportAll},
                         {"rows", std::move(exported)}}},
             {"coverage", {{"selected_period", {{"from_date", p.from}, {"to_date", p.to}}}}},
             {"trend", {{"rows", std::move(months)}}},
             {"list_revision", purchaseListRevision(conn, p.company)},
             {"voucher_components", components}};
  // Sent only when more ledgers remain: with 12 ledgers, offset 0 and limit 10 it is 10, and on
  // the next page it is left out.
  if (offset + shown < total) reply["next_offset"] = offset + shown;
  if (const std::string end = pr::booksEnd(conn, p.company); !end.empty()) reply["coverage"]["books_end_ymd"] = end;
  // The unplaced lines are left out when nothing was booked on the Purchase ledgers, even if some
  // were found.
  if (flow.booked && !unplaced.is_null()) reply["unresolved"] = unplaced;
  return reply;
}
}  // namespace

// The one place where switches are applied, so totals, bills and the other purchase questions all
// pass through them. The guard stays in scope until the answer has been built.
Json purchaseOverview(pg_conn* conn, const Json& request, const HomeFiguresSwitches& sw) {
  // The voucher components and the unplaced lines read the same period's purchase vouchers: once a reply.
  const stored_rows::SameReadsOnce sameReads;
  return applyPurchaseSwitches(purchaseOverviewAnswer(conn, request, sw), request, sw.purchase);
}

}  // namespace cloud_standin
