/*
 * Plays the server's part in tests of the phone detail screens, with no network. ScriptedRoute
 * wraps a plain function as a call route, and MetricReplies is such a function: it picks a JSON
 * reply by the call's name and builds it from the request. A call is recorded first, then made to
 * wait if the test asks for it, and only then answered, so an answer or knob changed during the
 * wait still counts. The route points back to its ScriptedRoute, which has to stay in place and
 * outlive the calls still waiting.
 */
#pragma once
// A scripted call route for the phone detail tests: records every call and answers it from a function; while
// held, calls wait until released, in the order released.
#include "core/call_route.h"
#include "core/json.h"

#include <QCoroTimer>
#include <QString>
#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace metric_fixtures {

struct ScriptedRoute {
  using Answer = std::function<Json(const QString& name, const Json& params)>;
  ScriptedRoute() = default;
  explicit ScriptedRoute(Answer a) : answer(std::move(a)) {}
  // Looked up when a call is about to be answered, so a test may replace it halfway and calls that
  // are already waiting get the new one. It must be set before the first answer, since calling an
  // empty std::function throws.
  Answer answer;
  // In order of arrival and never trimmed; a call's position here is the index that `released`
  // refers to.
  std::vector<std::pair<QString, Json>> calls;
  // Read once per call, after the wait by name. Turning it off lets later calls pass but does not
  // free those already waiting, which still need their index in `released`.
  bool hold = false;
  // Indexes into `calls`, not a number of calls. An index may be listed before its call is made,
  // and that call then goes straight through. Waiting calls look here each on their own timer, so
  // a test that needs an order should release in steps and pump the event loop between them.
  std::vector<int> released;
  // Calls of this name wait until heldOpen is set.
  QString heldName;
  // Frees the calls waiting by name together, and later ones of that name pass without waiting.
  bool heldOpen = false;
  CallRoutePtr route() {
    // Name and parameters are taken by value because the coroutine reads them again after its
    // waits, when a caller's reference could be gone.
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      // Taken before the call is added, so the first call has index 0.
      const int index = int(calls.size());
      calls.emplace_back(name, params);
      while (!heldName.isEmpty() && name == heldName && !heldOpen) {
        // A short sleep hands control back to the event loop, so the test can go on and change the
        // flags this loop reads again.
        auto nap = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(nap);
      }
      if (hold) {
        while (std::find(released.begin(), released.end(), index) == released.end()) {
          auto nap = QCoro::sleepFor(std::chrono::milliseconds(5));
          co_await std::move(nap);
        }
      }
      // A script makes a read fail by throwing here; the exception leaves through the task.
      co_return answer(name, params);
    });
  }
  // Counts a call as soon as it is made, including those that still wait or that failed.
  int count(const QString& name) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == name; }));
  }
  // Null if the name was never called. The pointer goes into `calls`, so the next recorded call
  // may invalidate it; read it at once.
  const Json* last(const QString& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->first == name) return &it->second;
    return nullptr;
  }
};

}  // namespace metric_fixtures

namespace metric_fixtures {

// Replies that pass every reader's own checks, echoing the request, for the reads of the metric screen.
// Knobs make one read fail or change a figure; a call it does not know fails (absorbed where the screen
// absorbs it).
struct MetricReplies {
  // Read afresh on each call, so a test can flip one between two loads.
  bool salesFails = false, comparisonFails = false, purchaseFails = false, cashFails = false, stockFails = false;
  bool profitAvailable = true, januaryUnavailable = false;
  std::string netSales = "125000.50";
  std::string salesSecondKey = "202501";  // a dash here breaks the combo's six digits
  int stockItemCount = 3;
  std::string stockNet = "98000.00";

  // Goes by the call's name and throws for a failing read. Dates and company are copied from the
  // request into the reply, so one script serves whatever period a test asks for.
  Json operator()(const QString& name, const Json& q) const {
    if (name == u"getFinalSalesSummary") {
      if (salesFails) throw std::runtime_error("sales summary down");
      return salesPage(q, "sales.dashboard.summary");
    }
    if (name == u"getFinalSalesDashboard") {
      if (comparisonFails) throw std::runtime_error("dashboard down");
      Json r = salesPage(q, "sales.dashboard");
      r["summary"]["previous_net_sales"] = "100000.00";
      r["summary"]["comparison_label"] = "1 Apr 2023 to 31 Mar 2024";
      // A fixed figure that matches the default net sales, 125000.50 against 100000.00; it does
      // not follow when a test changes netSales.
      r["summary"]["change_pct"] = 25.0;
      r["contribution"] = contribution(q);
      return r;
    }
    if (name == u"getFinalSalesContribution") {
      Json r = salesPage(q, "sales.dashboard.contribution");
      r["contribution"] = contribution(q);
      // The rows are those of the dashboard, so only this shorter label tells a test which of the
      // two reads filled the list.
      r["contribution"]["tabs"][0]["label"] = "Items";
      return r;
    }
    if (name == u"getFinalPurchaseQuestion") {
      // Just the overview is scripted. Other purchase questions fail even with the knob off.
      if (purchaseFails || q["question_id"] != "purchase.overview") throw std::runtime_error("purchase not scripted");
      return purchaseOverview(q);
    }
    if (name == u"getFinalProfit") {
      Json r{{"company_guid", q["company_guid"]}, {"from_date", q["from_date"]}, {"to_date", q["to_date"]}};
      if (!profitAvailable) {
        r["state"] = "unavailable";
        return r;
      }
      r["state"] = "available";
      r["figures"] = Json::object();
      r["lists"] = Json::object();
      // The percentages fit the amounts: of 500000 sales, 100000 gross is 20, and 100000 less
      // 162500 running costs leaves -62500, which is -12.5.
      r["common_size"] = Json::array({head("trade_income", "Sales and direct income", "500000.00", 100),
                                      head("cost_of_sales", "Cost of sales", "400000.00", 80),
                                      head("gross_profit", "Gross profit", "100000.00", 20),
                                      head("running_expenses", "Running costs", "-162500.00", -32.5),
                                      head("net_profit", "Net profit", "-62500.00", -12.5)});
      return r;
    }
    if (name == u"getFinalBusinessQuestion") {
      if (cashFails) throw std::runtime_error("cash down");
      // The whole request goes back as the selections, apart from the report id, which returns as
      // the question id.
      Json sel = q;
      sel.erase("report_id");
      Json r{{"question_id", q["report_id"]}, {"selections", sel}, {"state", "available"},
             {"money_in", "350000.00"}, {"money_out", "-125000"},
             {"field_info", {{"money_in", "Money received into bank and cash."}}}};
      // The months add up to the totals: 200000 + 100000 + 50000 = 350000 in, and 125000 out. The
      // total out is written as a negative, the monthly ones are not.
      r["months"] = Json::array({Json{{"month", "2024-12"}, {"money_in", "200000"}, {"money_out", "50000"}},
                                 Json{{"month", "2025-01"}, {"money_in", "100000"}, {"money_out", "50000"}},
                                 Json{{"month", "2025-02"}, {"money_in", "50000"}, {"money_out", "25000"}}});
      // Replaces the whole month, so January has no amounts at all while the totals stay as they
      // were.
      if (januaryUnavailable) r["months"][1] = Json{{"month", "2025-01"}, {"state", "unavailable"}};
      // Names that strain a CSV: one starts with an equals sign and holds quotes, the other holds
      // a comma and quotes. The smaller amount comes first, so an export that skips sorting shows
      // it.
      r["rows"] = Json::array({Json{{"ledger_name", "=HYPERLINK(\"x\")"}, {"ledger_guid", "l1"}, {"amount", "1200.50"}},
                               Json{{"ledger_name", "Shree, \"Ganesh\" Traders"}, {"ledger_guid", "l2"}, {"amount", "90000"}}});
      return r;
    }
    if (name == u"getFinalStockHeadline") {
      if (stockFails) throw std::runtime_error("stock down");
      return Json{{"calculation_id", "stock.headline.v1"}, {"company_guid", q["companyGuid"]}, {"as_on_date", q["asOnDate"]},
                  {"basis", "inventory"}, {"state", "ready"}, {"value_available", true}, {"tags", Json::object()},
                  {"information", "Closing stock at cost."}, {"exact_decimal", {{"value", stockNet}}}};
    }
    if (name == u"getFinalStockMoneyItems" || name == u"getFinalStockMoneyItemsExport") {
      Json rows = Json::array();
      for (int i = 0; i < stockItemCount; ++i) {
        // The second item has no value; the others fall by 100 a step, so three items give
        // 5000.00, nothing and 4800.00.
        Json value = i == 1 ? Json(nullptr) : Json(std::to_string(5000 - i * 100) + ".00");
        rows.push_back({{"name", "Item " + std::to_string(i + 1)}, {"item_guid", "i" + std::to_string(i)},
                        {"exact_decimal", {{"value", value}}}});
      }
      return Json{{"company_guid", q["companyGuid"]}, {"as_on_date", q["asOnDate"]}, {"rows", rows}};
    }
    throw std::runtime_error("not scripted: " + name.toStdString());
  }

  static Json head(const char* key, const char* label, const char* amount, double pct) {
    return Json{{"head", key}, {"label", label}, {"amount", amount}, {"percent_of_trade_income", pct}};
  }

  // Needs fromDate and toDate as strings in the request. The summary, dashboard and contribution
  // replies all start from this page and differ by page id and what is added.
  Json salesPage(const Json& q, const char* page) const {
    const std::string from = q["fromDate"], to = q["toDate"];
    Json s = Json::object();
    // Every figure starts at zero so that none is absent; the real ones are written over them,
    // some by the caller.
    for (const char* f : {"gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills",
                          "previous_net_sales", "change", "change_pct"})
      s[f] = 0;
    s["net_sales"] = netSales;
    s["basis"] = "Sales Accounts before GST";
    // The two months add up to the default net sales: 60000 + 65000.50 = 125000.50.
    s["chart"] = Json::array({Json{{"key", "202412"}, {"label", "Dec-24"}, {"value", "60000"}},
                              Json{{"key", salesSecondKey}, {"label", "Jan-25"}, {"value", "65000.50"}}});
    Json selection{{"company_guid", q["companyGuid"]}, {"from_date", from}, {"to_date", to}};
    // The comparison dates are echoed under their other names, and only if the request had them.
    if (q.contains("compareFromDate")) selection["previous_from_date"] = q["compareFromDate"];
    if (q.contains("compareToDate")) selection["previous_to_date"] = q["compareToDate"];
    return Json{{"page_id", page}, {"selection", selection}, {"summary", s}};
  }

  // Three rows, 12000 together, one for each way a change is given: a previous amount of 0, a
  // previous amount of 100 without a percentage, and a percentage with no previous amount.
  static Json contribution(const Json& q) {
    Json rows = Json::array();
    rows.push_back({{"label", "Steel rod"}, {"kind", "item"}, {"key", "k1"}, {"amount", "5000"}, {"share_pct", 4},
                    {"bills", 3}, {"can_open", false}, {"previous_amount", 0}});
    rows.push_back({{"label", "Copper wire"}, {"kind", "item"}, {"key", "k2"}, {"amount", "4000"}, {"share_pct", 3},
                    {"bills", 2}, {"can_open", false}, {"previous_amount", 100}});
    rows.push_back({{"label", "Zinc"}, {"kind", "item"}, {"key", "k3"}, {"amount", "3000"}, {"share_pct", 2},
                    {"bills", 1}, {"can_open", false}, {"change_pct", -0.04}});
    Json section{{"total", "12000"}, {"matched_count", 3}, {"has_more", false}, {"rows", rows}};
    return Json{{"sales_without_items_amount", 0}, {"residual_amount", 0}, {"query", q.value("query", "")},
                {"tabs", Json::array({Json{{"id", "items_ledgers"}, {"label", "Items & ledgers"},
                                           {"sections", Json::array({section})}}})}};
  }

  // The trend has the same two months as the sales chart, so Sales versus Purchase finds two
  // pairs, and 30000 + 18000.25 makes the headline's 48000.25.
  static Json purchaseOverview(const Json& q) {
    return Json{{"question_id", "purchase.overview"},
                {"question",
                 {{"id", "purchase.overview"}, {"wording", "How much did we buy?"}, {"destination", "built_purchase_question"},
                  {"tags", {{"entity", {"purchase"}}, {"variable", {"value"}}, {"answer", {"total"}}, {"date_basis", {"voucher"}}}}}},
                {"state", "available"},
                {"selection", {{"company_guid", q["company_guid"]}, {"from_date", q["from_date"]}, {"to_date", q["to_date"]}, {"search", ""}}},
                {"rows", Json::array()},
                {"field_info", Json::object()},
                {"hero", {{"label", "Net Purchase"}, {"value", "48000.25"}, {"kind", "money"}}},
                {"metrics", Json::array()},
                {"trend", {{"rows", Json::array({Json{{"label", "Dec-24"}, {"value", "30000"}, {"month", "202412"}},
                                                 Json{{"label", "Jan-25"}, {"value", "18000.25"}, {"month", "202501"}}})}}},
                {"row_count", 0}, {"shown_count", 0}, {"has_more", false},
                {"export", {{"columns", Json::array({Json{{"key", "label"}, {"label", "Month"}}})}}},
                {"basis", "Purchase Accounts before GST"}, {"info", "What was bought in the period."}};
  }
};

}  // namespace metric_fixtures
