#include "standins/cloud/ingest/stock_margin_rows.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_item_closing_route.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/reply_rows.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cloud_standin {

namespace smr = stock_margin_rows;

namespace {
const std::string kEmpty;

// A JSON string of the text, as the answer's writer writes it.
void quoted(std::string& out, std::string_view text) {
  out += '"';
  size_t plain = 0;  // the start of the run of characters written as they are
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (c != '"' && c != '\\' && u >= 0x20) continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += '\\';
      out += c;
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

// A bill line costed at its item's rate, as the totals cost it, as one JSON object.
void costedBill(std::string& out, const smr::BillLine& r, const smr::Decimal& rate) {
  const smr::Paise sign = r.credit ? -1 : 1, cost = smr::costOf(*r.quantity, rate);
  out += "{\"item_guid\":";
  quoted(out, *r.item);
  out += ",\"voucher_guid\":";
  quoted(out, *r.voucher);
  out += ",\"voucher_number\":";
  quoted(out, *r.number);
  out += ",\"date\":";
  quoted(out, *r.day);
  out += ",\"party\":";
  quoted(out, *r.party);
  out += ",\"sales_value\":";
  quoted(out, smr::decimal(sign * r.value));
  out += ",\"quantity\":";
  quoted(out, r.qty);
  out += ",\"is_estimated\":false,\"cost_value\":";
  quoted(out, smr::decimal(sign * cost));
  out += ",\"margin\":";
  quoted(out, smr::decimal(sign * (r.value - cost)));
  out += ",\"estimate_provenance\":[]}";
}

// What a margin question asks: its company, question and window, the customer or item it is about, and for
// a comparison the earlier window.
struct MarginAsk {
  std::string company, id, from, to, customer, item;
  bool comparing = false;
  std::string pFrom, pTo;
};

MarginAsk marginAskOf(const Json& request) {
  MarginAsk ask;
  ask.company = smr::textArg(request, "companyGuid");
  ask.id = smr::textArg(request, "questionId");
  ask.from = smr::dayArg(request, "fromDate");
  ask.to = smr::dayArg(request, "toDate");
  const std::string &id = ask.id, &customer = ask.customer, &item = ask.item;
  if (ask.to < ask.from) smr::bad("toDate comes before fromDate");
  ask.customer = smr::textArg(request, "customerGuid", false);
  ask.item = smr::textArg(request, "itemGuid", false);
  static const std::set<std::string> known{"stock.traded_margin_total",    "stock.traded_margin_items",
                                           "stock.traded_margin_customers", "stock.customer_traded_margin",
                                           "stock.customer_traded_margin_items", "stock.customer_traded_margin_bills",
                                           "stock.traded_item_customer_margin", "stock.margin_monthly_trend",
                                           "stock.margin_highest_profit",  "stock.margin_lowest_profit",
                                           "stock.margin_losses",          "stock.margin_period_comparison",
                                           "stock.margin_percentage_change", "stock.margin_change_reasons",
                                           "stock.margin_profit_rate_divergence", "stock.margin_selling_realisation_change",
                                           "stock.margin_charged_cost_change", "stock.margin_quantity_change",
                                           "stock.margin_reconciliation",  "stock.margin_highest_rate",
                                           "stock.margin_lowest_rate",     "stock.margin_contribution",
                                           "stock.margin_concentration",   "stock.margin_sales_rate_groups"};
  if (!known.count(id)) throw IngestRefusalError(400, "unknown_question", "No traded-margin question " + id + " is answered here.");
  if ((id == "stock.customer_traded_margin" || id == "stock.customer_traded_margin_items") && customer.empty())
    smr::bad("customerGuid is required");
  if (id == "stock.traded_item_customer_margin" && item.empty()) smr::bad("itemGuid is required");

  // The comparisons read the earlier window as the current one is, both at once.
  ask.comparing = id.rfind("stock.margin_", 0) == 0 && json::find(request, "previousFromDate");
  if (ask.comparing) {
    ask.pFrom = smr::dayArg(request, "previousFromDate");
    ask.pTo = smr::dayArg(request, "previousToDate");
    if (ask.pTo < ask.pFrom) smr::bad("previousToDate comes before previousFromDate");
  }
  return ask;
}

// The request echoed exactly: every key sent, under the reply's names.
Json echoedMarginRequest(const Json& request, const MarginAsk& ask, const StockMarginSwitches& sw) {
  Json out{{"company_guid", ask.company}, {"question_id", ask.id}, {"from_date", ask.from}, {"to_date", ask.to}, {"basis", smr::kBasis}};
  const std::pair<const char*, const char*> echoes[] = {{"customerGuid", "customer_guid"}, {"itemGuid", "item_guid"},
                                                        {"previousFromDate", "previous_from_date"},
                                                        {"previousToDate", "previous_to_date"}, {"dimension", "dimension"},
                                                        {"limit", "limit"}};
  for (const auto& [sent, echoed] : echoes)
    if (const Json* v = json::find(request, sent); v && !v->is_null()) out[echoed] = *v;
  if (sw.marginEchoesUnsentItem && ask.item.empty()) out["item_guid"] = "unsent-item";
  return out;
}

// The comparisons: each window with its own history state, the change in margin and rate, and the change by
// customer and item.
void putMarginComparison(Json& out, const MarginAsk& ask, const std::vector<std::shared_ptr<const smr::PeriodLines>>& periods,
                         const std::vector<smr::Line>& lines, const smr::Summed& total, const std::string& begins,
                         smr::StockMarginKept& kept, std::shared_ptr<const smr::CellsText>* cellsOut) {
  const std::shared_ptr<const smr::PeriodLines>& period = periods[0];
  const std::shared_ptr<const std::vector<smr::Line>> earlierHeld = smr::linesOf(periods[1], ask.item, ask.customer);
  const std::vector<smr::Line>& earlier = *earlierHeld;
  smr::Summed before;
  for (const smr::Line& l : earlier) before.add(l);
  Json prev{{"history_state", "covered"}}, cur{{"history_state", "covered"}};
  smr::putHistory(prev, ask.pFrom, begins);
  smr::putHistory(cur, ask.from, begins);
  out["previous_summary"] = before.summary();
  out["current_summary"] = total.summary();
  out["inspection_sources"] = Json{{"previous", Json{{"history_state", prev["history_state"]}}},
                                   {"current", Json{{"history_state", cur["history_state"]}}}};
  const bool complete = before.uncosted == 0 && total.uncosted == 0 && prev["history_state"] == "covered" && cur["history_state"] == "covered";
  out["state"] = complete ? "available" : "history_unavailable";
  if (!complete) out["history_reason"] = "The earlier period lies before the synced books or lacks cost, so the change is not complete.";
  out["margin_change"] = smr::decimal(total.margin - before.margin);
  const Json pctBefore = before.summary()["margin_pct"], pctNow = total.summary()["margin_pct"];
  if (pctBefore.is_string() && pctNow.is_string()) {
    const auto hundredths = [](const Json& t) { return std::llround(std::stod(t.get<std::string>()) * 100); };
    out["margin_percentage_point_change"] = smr::decimal(hundredths(pctNow) - hundredths(pctBefore));
    const smr::Paise dm = total.margin - before.margin;
    const long long dp = hundredths(pctNow) - hundredths(pctBefore);
    out["profit_rate_divergence"] = (dm > 0 && dp < 0) || (dm < 0 && dp > 0);
  }
  // The change by customer and item, by customer then item, written as text: a year against a year holds
  // some hundred thousand of them, and a map of each made most of the answer's time.
  std::shared_ptr<const smr::CellsText> cells = smr::keptChangeCells(periods[1], periods[0], earlier, lines, ask.item, ask.customer, kept);
  if (cellsOut) {
    *cellsOut = std::move(cells);
    out["cells"] = smr::kCellsMark;
  } else {
    std::string text;
    for (const std::string& piece : *cells) text += piece;
    out["cells"] = Json::parse(text);
  }
  smr::putEffects(out, earlier, periods[1]->names.size(), lines, period->names.size());
}

// The month by month answer: the window's summary, then each month's.
void putMonthlyTrend(Json& out, const MarginAsk& ask, const std::vector<smr::Line>& lines, const smr::Summed& total,
                     const std::string& begins) {
  const std::string &company = ask.company, &from = ask.from, &to = ask.to;
  Json selected{{"company_guid", company}, {"from_date", from}, {"to_date", to}, {"basis", smr::kBasis}, {"summary", total.summary()}};
  smr::putHistory(selected, from, begins);
  Json periods = Json::array();
  for (const auto& [mFrom, mTo] : smr::monthsOf(from, to)) {
    smr::Summed month;
    for (const smr::Line& l : lines)
      if (l.day >= mFrom && l.day <= mTo) month.add(l);
    Json p{{"company_guid", company}, {"from_date", mFrom}, {"to_date", mTo}, {"summary", month.summary()}};
    smr::putHistory(p, mFrom, begins);
    periods.push_back(std::move(p));
  }
  out.erase("history_state");
  out.erase("history_reason");
  out["selected"] = std::move(selected);
  out["periods"] = std::move(periods);
  out["charts"] = Json{{"kind", "monthly_margin"}};
}

// The books cost a line at its item's rate on both bases and record no dated margin adjustments, so the
// period basis equals the bill basis whenever every line has a cost; an uncosted line leaves the period
// side unknown. Dated adjustments belong to the company, never to one customer.
void putMarginReconciliation(Json& out, const std::string& customer, const smr::Summed& total) {
  const bool costed = total.uncosted == 0;
  const Json billMargin = smr::decimal(total.margin), unknown;
  Json rows = Json::array({Json{{"label", "Bill gross profit"}, {"amount", billMargin}}});
  if (customer.empty()) {
    rows.push_back(Json{{"label", "Dated margin adjustments"}, {"amount", smr::decimal(0)}});
    rows.push_back(Json{{"label", "Period stock-cost profit"}, {"amount", costed ? billMargin : unknown}});
    rows.push_back(Json{{"label", "Period basis difference"}, {"amount", costed ? Json(smr::decimal(0)) : unknown}});
  }
  out["summary"] = total.summary();
  out["rows"] = std::move(rows);
  out["info"] = "Bill margin costs each sold quantity at its item's cost rate; the period basis uses the same rates.";
  out["state"] = !customer.empty() ? "not_customer_allocated" : costed ? "available" : "components_unavailable";
}

// One purchase line of an item, for an estimated cost.
struct MarginPurchase {
  std::string day, number;
  smr::Paise value;
  smr::Decimal qty;
};

// The items' purchases up to the window's end, by item in date order, read only once a line needs an
// estimate: with every item rated the purchases are not looked at.
class MarginPurchases {
 public:
  MarginPurchases(pg_conn* conn, const std::string& company, const std::string& to) : conn_(conn), company_(company), to_(to) {}
  const std::vector<MarginPurchase>* of(const std::string& itemKey) {
    if (!purchases_) {
      purchases_.emplace();
      for (const stored_rows::TextRow& r : stored_rows::textRows(conn_, smr::kPurchaseLinesSql, {company_, to_}))
        if (const auto q = smr::decimalOf(r[4].value_or("")); q && q->digits > 0)
          (*purchases_)[r[0].value_or("")].push_back({r[1].value_or(""), r[2].value_or(""), smr::paiseOf(r[3]), *q});
    }
    const auto it = purchases_->find(itemKey);
    return it == purchases_->end() ? nullptr : &it->second;
  }

 private:
  pg_conn* conn_;
  const std::string &company_, &to_;
  std::optional<std::map<std::string, std::vector<MarginPurchase>>> purchases_;
};

// The period's bill lines, or one item's or customer's of them, each with its item's rate (none when the item
// has none), found once for each item key.
struct MarginBillLines {
  std::vector<const smr::BillLine*> lines;
  std::vector<const smr::Decimal*> rates;
  bool allCosted = true;
};

MarginBillLines marginBillLines(const smr::PeriodLines& period, const std::string& item, const std::string& customer) {
  MarginBillLines m;
  std::vector<const smr::BillLine*>& billLines = m.lines;
  billLines.reserve(item.empty() && customer.empty() ? period.bills.size() : 0);
  for (const smr::BillLine& b : period.bills)
    if ((item.empty() || *b.item == item) && (customer.empty() || *b.customer == customer)) billLines.push_back(&b);
  m.rates.resize(billLines.size());
  std::unordered_map<const std::string*, const smr::Decimal*> rateOf;
  for (size_t i = 0; i < billLines.size(); ++i) {
    const smr::BillLine& r = *billLines[i];
    auto [rated, unseen] = rateOf.try_emplace(r.item, nullptr);
    if (unseen)
      if (const auto found = period.rates.find(*r.item); found != period.rates.end()) rated->second = &found->second;
    m.rates[i] = rated->second;
    m.allCosted = m.allCosted && rated->second && r.quantity;
  }
  return m;
}

// Every line costed at its item's rate, so no estimate is looked for: the company's bills (tens of
// thousands) written in runs at once, each on a thread of its own, then put together.
void writeCostedBillsAtOnce(std::string& billsText, const MarginBillLines& m) {
  const std::vector<const smr::BillLine*>& billLines = m.lines;
  const size_t runs = std::clamp<size_t>(billLines.size() / 4096, 1, 4);
  std::vector<std::string> texts(runs);
  const auto write = [&](size_t k) {
    std::string& out = texts[k];
    const size_t begin = billLines.size() * k / runs, end = billLines.size() * (k + 1) / runs;
    out.reserve((end - begin) * 320);
    for (size_t i = begin; i < end; ++i) {
      if (i > begin) out += ',';
      costedBill(out, *billLines[i], *m.rates[i]);
    }
  };
  std::vector<std::future<void>> writing;
  for (size_t k = 1; k < runs; ++k) writing.push_back(std::async(std::launch::async, write, k));
  write(0);
  for (auto& w : writing) w.get();
  size_t size = 2;
  for (const std::string& t : texts) size += t.size() + 1;
  billsText.reserve(size);
  for (const std::string& t : texts) {
    if (t.empty()) continue;
    if (billsText.size() > 1) billsText += ',';
    billsText += t;
  }
  std::thread([gone = std::move(texts)] {}).detach();
}

// An uncosted bill line, costed at its item's last purchase on or before its bill when there is one (an
// estimate, with that purchase named, counted into the totals), else left uncosted.
void writeEstimatedBill(std::string& billsText, const smr::BillLine& r, MarginPurchases& purchases, smr::Summed& total,
                        int& estimated) {
  const std::string& itemKey = *r.item;
  const std::string& day = *r.day;
  const std::optional<smr::Decimal>& q = r.quantity;
  const smr::Paise sign = r.credit ? -1 : 1, value = r.value;
  billsText += "{\"item_guid\":";
  quoted(billsText, itemKey);
  billsText += ",\"voucher_guid\":";
  quoted(billsText, *r.voucher);
  billsText += ",\"voucher_number\":";
  quoted(billsText, *r.number);
  billsText += ",\"date\":";
  quoted(billsText, day);
  billsText += ",\"party\":";
  quoted(billsText, *r.party);
  billsText += ",\"sales_value\":";
  quoted(billsText, smr::decimal(sign * value));
  const MarginPurchase* last = nullptr;
  if (const std::vector<MarginPurchase>* list = purchases.of(itemKey))
    for (const MarginPurchase& p : *list)
      if (p.day <= day) last = &p;
  if (last && q) {
    smr::Paise unitRate = 0;
    const smr::Paise cost = smr::estimatedCost(*q, last->value, last->qty, &unitRate);
    total.margin += sign * (value - cost);
    total.cost += sign * cost;
    --total.uncosted;
    ++estimated;
    billsText += ",\"is_estimated\":true,\"cost_value\":";
    quoted(billsText, smr::decimal(sign * cost));
    billsText += ",\"margin\":";
    quoted(billsText, smr::decimal(sign * (value - cost)));
    billsText += ",\"estimate_provenance\":";
    billsText += Json::array({Json{{"purchase_voucher_number", last->number},
                                   {"purchase_date", last->day},
                                   {"purchase_rate", smr::decimal(unitRate)}}})
                     .dump();
    billsText += '}';
  } else {
    billsText += ",\"is_estimated\":false,\"cost_value\":null,\"margin\":null,\"estimate_provenance\":[]}";
  }
}

// The lines of items without a cost rate: each costed at the item's last purchase on or before its bill
// when there is one (an estimate, with that purchase named), else left uncosted. Both are the bills the
// answer lists, in bill order; with `allBills` the costed lines are listed too.
void writeMarginBills(std::string& billsText, pg_conn* conn, const MarginAsk& ask, const smr::PeriodLines& period, bool allBills,
                      smr::Summed& total, int& estimated) {
  MarginPurchases purchases(conn, ask.company, ask.to);
  const MarginBillLines m = marginBillLines(period, ask.item, ask.customer);
  const std::vector<const smr::BillLine*>& billLines = m.lines;
  const bool atOnce = allBills && m.allCosted;
  if (atOnce) writeCostedBillsAtOnce(billsText, m);
  else if (allBills) billsText.reserve(billLines.size() * 320);
  bool first = true;
  for (size_t i = 0; i < (atOnce ? 0 : billLines.size()); ++i) {
    const smr::BillLine& r = *billLines[i];
    const smr::Decimal* rate = m.rates[i];
    const bool costed = rate && r.quantity;  // as the totals count a line costed
    if (costed && !allBills) continue;
    // Written as text: the company's bills run to tens of thousands of rows, and building each as a map
    // and then writing it out was most of the answer's time.
    if (!first) billsText += ',';
    first = false;
    if (costed) costedBill(billsText, r, *rate);
    else writeEstimatedBill(billsText, r, purchases, total, estimated);
  }
}

// The summary, with what the estimates added, and the number of items sold.
void putMarginSummary(Json& out, const smr::Summed& total, smr::Paise knownCost, int estimated, const std::vector<smr::Line>& lines) {
  out["summary"] = total.summary();
  out["summary"]["estimated_cost_lines"] = estimated;
  out["summary"]["known_cost"] = smr::decimal(knownCost);
  out["summary"]["estimated_cost"] = smr::decimal(total.cost - knownCost);
  std::unordered_set<std::string_view> sold;
  for (const smr::Line& l : lines) sold.insert(l.item);
  out["summary"]["sold_item_count"] = sold.size();
}

// The answer's lists: which field answers, the items and customers, and the rankings and rate groups.
void putMarginLists(Json& out, const Json& request, const MarginAsk& ask, const smr::PeriodLines& period,
                    const std::vector<smr::Line>& lines, bool allBills) {
  const std::string &id = ask.id, &customer = ask.customer, &item = ask.item;
  if (id == "stock.traded_margin_items" || id == "stock.customer_traded_margin_items") out["answer_field"] = "items";
  if (id == "stock.traded_margin_customers" || id == "stock.traded_item_customer_margin") out["answer_field"] = "customers";
  if (allBills) out["answer_field"] = "bills";
  if (id == "stock.traded_margin_items" || id == "stock.traded_margin_total" || id == "stock.customer_traded_margin_items" || allBills)
    out["items"] = smr::keyedRows(smr::byKey(lines, true), true);
  if (id == "stock.traded_margin_items" || id == "stock.traded_margin_total" || id == "stock.customer_traded_margin_items")
    out["item_margin_chart"] = smr::contributionChart(smr::byKey(lines, true));
  if (id == "stock.traded_margin_total") out["customers"] = smr::keyedRows(smr::byKey(lines, false), false);
  if (id == "stock.traded_margin_customers" || id == "stock.traded_item_customer_margin")
    out["customers"] = smr::keyedRows(smr::byKey(lines, false), false);
  static const std::set<std::string> ranking{"stock.margin_highest_profit", "stock.margin_lowest_profit", "stock.margin_highest_rate",
                                             "stock.margin_lowest_rate",    "stock.margin_losses",        "stock.margin_contribution",
                                             "stock.margin_concentration"};
  if (!ranking.count(id) && id != "stock.margin_sales_rate_groups") return;
  const std::string dim = json::find(request, "dimension") ? smr::textArg(request, "dimension") : std::string("items");
  if (dim != "items" && dim != "customers" && dim != "bills") smr::bad("dimension must be items, customers or bills");
  out["dimension"] = dim;
  std::vector<smr::Entry> entries = dim == "bills" ? smr::billEntries(period, item, customer)
                                                   : smr::entriesOf(lines, dim == "items");
  if (ranking.count(id)) {
    const Json* limit = json::find(request, "limit");
    if (limit && !limit->is_null() && !limit->is_number_integer()) smr::bad("limit must be a whole number");
    smr::putDistribution(out, id, dim, std::move(entries),
                         limit && !limit->is_null() ? std::optional<std::int64_t>(limit->get<std::int64_t>()) : std::nullopt,
                         ask.company, ask.from, ask.to);
  } else {
    smr::putRateGroups(out, dim, entries, customer.empty() && item.empty(), out["history_state"] == "covered", ask.company,
                       ask.from, ask.to);
  }
}

// The answer; with `billsOut`, an answer that lists bills leaves them out and writes them there as a JSON list.
// With `cellsOut`, a comparison's cells are written there as a JSON list, `cells` holding kCellsMark.
Json customerMarginAnswer(pg_conn* conn, const Json& request, const StockMarginSwitches& sw, smr::StockMarginKept& kept,
                          std::string* billsOut = nullptr, std::shared_ptr<const smr::CellsText>* cellsOut = nullptr) {
  const MarginAsk ask = marginAskOf(request);
  const std::string &company = ask.company, &id = ask.id, &from = ask.from, &to = ask.to;
  // One item's or customer's lines come from the period's too: reading them alone walks the same vouchers.
  const std::vector<std::shared_ptr<const smr::PeriodLines>> periods =
      ask.comparing ? smr::periodLines(conn, company, {{from, to}, {ask.pFrom, ask.pTo}}, kept)
                    : smr::periodLines(conn, company, {{from, to}}, kept);
  const std::shared_ptr<const smr::PeriodLines>& period = periods[0];
  const std::shared_ptr<const std::vector<smr::Line>> linesHeld = smr::linesOf(period, ask.item, ask.customer);
  const std::vector<smr::Line>& lines = *linesHeld;
  const std::string begins = smr::booksBegin(conn, company);
  smr::Summed total;
  for (const smr::Line& l : lines) total.add(l);

  Json out = echoedMarginRequest(request, ask, sw);
  smr::putHistory(out, from, begins);
  if (ask.comparing) {
    putMarginComparison(out, ask, periods, lines, total, begins, kept, cellsOut);
    return out;
  }
  if (id == "stock.margin_monthly_trend") {
    putMonthlyTrend(out, ask, lines, total, begins);
    return out;
  }
  if (id == "stock.margin_reconciliation") {
    putMarginReconciliation(out, ask.customer, total);
    return out;
  }
  const bool allBills = id == "stock.customer_traded_margin_bills";
  const bool withBills = allBills || id == "stock.traded_margin_total" || id == "stock.customer_traded_margin" ||
                         id == "stock.traded_item_customer_margin";
  std::string billsText = "[";
  const smr::Paise knownCost = total.cost;  // before any estimate
  int estimated = 0;
  if (withBills && (total.uncosted > 0 || allBills)) writeMarginBills(billsText, conn, ask, *period, allBills, total, estimated);
  billsText += ']';
  putMarginSummary(out, total, knownCost, estimated, lines);
  if (withBills && billsOut) *billsOut = std::move(billsText);
  else if (withBills) out["bills"] = Json::parse(billsText);
  putMarginLists(out, request, ask, *period, lines, allBills);
  return out;
}

}  // namespace

namespace {
void applySwitches(Json& out, const StockMarginSwitches& sw) {
  const std::string id = out.value("question_id", std::string());
  if (id == "stock.margin_sales_rate_groups" && sw.marginCompanyComparisonOnly) {
    out["state"] = "company_comparison_only";
    out["reason"] = "Sales and margin groups compare the whole company's entries.";
    out["groups"] = Json::array();
  }
  if (id == "stock.margin_sales_rate_groups" && sw.marginGroupRowUnmatched) {
    // A group row that is none of the top rows: the first row with another margin, or a bare selection.
    Json odd = out["rows"].empty() ? Json{{"selection", Json{{"company_guid", out["company_guid"]}, {"from_date", out["from_date"]},
                                                             {"to_date", out["to_date"]}}}}
                                   : out["rows"][0];
    odd["margin"] = "-0.01";
    if (out["groups"].empty()) out["groups"] = Json::array({Json{{"id", "other"}, {"label", "Other entries"}, {"rows", Json::array()}}});
    out["groups"][0]["rows"].push_back(std::move(odd));
  }
  if (id.rfind("stock.margin_", 0) == 0 && sw.marginPendingOwnerRule) {
    out["state"] = "pending_owner_rule";
    out["reason"] = "This answer waits for the owner to choose how returned goods are costed.";
  }
}
}  // namespace

Json customerTradedMargin(pg_conn* conn, const Json& request, const StockMarginSwitches& sw, StockMarginKept* keptBy) {
  StockMarginKept callOwn;
  Json out = customerMarginAnswer(conn, request, sw, keptBy ? *keptBy : callOwn);
  applySwitches(out, sw);
  return out;
}

std::string customerTradedMarginText(pg_conn* conn, const Json& request, const StockMarginSwitches& sw, StockMarginKept* keptBy) {
  std::string bills;
  std::shared_ptr<const smr::CellsText> cells;
  StockMarginKept callOwn;
  Json out = customerMarginAnswer(conn, request, sw, keptBy ? *keptBy : callOwn, &bills, &cells);
  applySwitches(out, sw);
  std::string text = out.dump();
  if (const Json* mark = json::find(out, "cells"); mark && *mark == smr::kCellsMark) {
    // The cells in their place: no text of a string holds the mark's key and quote unescaped.
    const std::string marked = std::string("\"cells\":") + Json(smr::kCellsMark).dump();
    if (const size_t at = text.find(marked); at != std::string::npos && cells) {
      size_t size = text.size() - (marked.size() - 8);
      for (const std::string& piece : *cells) size += piece.size();
      std::string whole;
      whole.reserve(size);
      whole.append(text, 0, at + 8);
      for (const std::string& piece : *cells) whole += piece;
      whole.append(text, at + marked.size());
      text = std::move(whole);
    }
  }
  if (!bills.empty()) {
    // The bills spliced in as the answer's last member.
    text.pop_back();
    text.reserve(text.size() + bills.size() + 12);
    text += text.size() > 1 ? ",\"bills\":" : "\"bills\":";
    text += bills;
    text += '}';
  }
  return text;
}

}  // namespace cloud_standin
