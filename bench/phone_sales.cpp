// The phone sales views from replies in hand, offscreen at 390x844:
//   (a) the name sheet's "Load next 3" over bills already read, to its next frame; goal: under 16 ms;
//   (b) a ranking's "Load next" on a state of 300 top customers, to its next frame; goal: under 16 ms;
//   (c) the search's names read with three countries whose states each answer after 150 ms: the countries'
//       reads run together, so the read takes about one answer's time, not three; goal: under 300 ms.
// VELMORA_BENCH_RUNS (default 9) runs of each; min and median are printed with the verdict.
#include <nlohmann/json.hpp>
#include "bench_app.h"
#include "bench_kit.h"
#include "core/json.h"
#include "screens/mobile/sales_entity_sheet.h"
#include "screens/mobile/sales_search.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <cstdio>

using namespace bench_kit;

namespace {

// Builds the selection block that the canned replies carry back, turning the request's camelCase
// names into snake_case. A missing company or date becomes an empty string.
Json echo(const Json& r) {
  Json s{{"company_guid", r.value("companyGuid", "")}, {"from_date", r.value("fromDate", "")}, {"to_date", r.value("toDate", "")}};
  // The comparison dates and the place path are copied only when the request has them; otherwise
  // their keys stay out of the reply altogether, rather than being null.
  if (r.contains("compareFromDate")) s["previous_from_date"] = r["compareFromDate"];
  if (r.contains("compareToDate")) s["previous_to_date"] = r["compareToDate"];
  if (r.contains("geoPath")) s["geo_path"] = r["geoPath"];
  return s;
}

// Makes n bill rows numbered from 0, so row 9 is v9, INV/9 with amount 1009. The request must hold
// kind and key, because operator[] on a const Json can't add a missing one.
Json bills(const Json& r, int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back(Json{{"voucher_guid", "v" + std::to_string(i)}, {"can_open", true}, {"amount", 1000.0 + i},
                        {"voucher_type", "Sales"}, {"voucher_number", "INV/" + std::to_string(i)}, {"date", "20250301"},
                        {"customer", "Customer " + std::to_string(i)}});
  // has_more is true whatever n is, so the reply always claims that further bills exist beyond its
  // rows.
  return Json{{"page_id", "sales.dashboard.drill"}, {"selection", echo(r)}, {"kind", r["kind"]}, {"key", r["key"]},
              {"has_more", true}, {"next_limit", 20}, {"rows", rows}};
}

// Wraps the given places and tabs as a geography reply with fixed totals. The request must hold
// geoPath, which is returned both as path and inside the selection.
Json place(const Json& r, Json places, Json tabs) {
  return Json{{"page_id", "sales.geography"}, {"selection", echo(r)}, {"path", r["geoPath"]},
              {"node", {{"amount", 1.0}, {"bills", 1}}}, {"breadcrumbs", Json::array()}, {"places", places}, {"tabs", tabs}};
}

// One customers tab with a single section. Amounts fall by 1 from 100000, so with 300 rows the
// last is 99701 and the rows are already in descending order. has_more is false and matched_count
// equals the row count: the whole ranking is in this one reply.
Json rankings(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back(Json{{"kind", "customer"}, {"key", "c" + std::to_string(i)}, {"label", "Customer " + std::to_string(i)},
                        {"ledger_guid", "lg" + std::to_string(i)}, {"can_open", true}, {"amount", 1e5 - i}, {"bills", 3}});
  return Json::array({Json{{"id", "customers"}, {"label", "Customers"},
                           {"sections", Json::array({Json{{"has_more", false}, {"total", nullptr}, {"matched_count", n}, {"rows", rows}}})}}});
}

// The verdict rests on the median; the minimum is only printed. ms must hold at least one time,
// since the minimum is dereferenced unchecked.
void report(const char* what, std::vector<double> ms, double goal) {
  std::printf("%s: min %.2f ms, median %.2f ms (goal under %.0f ms): %s\n", what, *std::min_element(ms.begin(), ms.end()),
              median(ms), goal, verdict(median(ms) < goal));
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const int runs = bench_kit::runsAsked(9);
  testing_support::TempHome home;

  SalesSearchServices services;
  services.api = std::make_shared<const FinalSalesDashboardApi>(makeCallRoute([](QString name, Json r) -> QCoro::Task<Json> {
    // Only the geography call gets the 300 customers; every other call name falls through to ten
    // bills. Neither branch waits, so no delay is simulated here.
    if (name == u"getFinalSalesGeography") co_return place(r, Json::array(), rankings(300));
    co_return bills(r, 10);
  }));
  services.open = [](QString, QVariantMap) {};
  services.openSheet = services.open;
  services.notice = [](QString) {};

  // Opens the sheet in the caller's harness, gives it the services through the load callback and
  // waits up to 10 s for Loaded. Returns null when the page or its state object is missing, which
  // ends the bench with exit code 1.
  const auto openSheet = [&](QmlHarness& h, const SalesSearchEntity& e) {
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/Mobile/SalesEntitySheet.qml")),
                           {{"companyGuid", "co"}, {"companyName", "Co"}, {"entity", e.toMap()}, {"fromYmd", "20240401"},
                            {"toYmd", "20250331"}, {"periodLabel", "FY"}},
                           QSize(390, 844), [&](QObject* s) {
                             if (auto* sheet = qobject_cast<SalesEntitySheetState*>(s)) sheet->setServices(services);
                           });
    auto* sheet = root ? qobject_cast<SalesEntitySheetState*>(root->property("screenState").value<QObject*>()) : nullptr;
    spinUntil([&] { return sheet && sheet->status() == ScreenState::Status::Loaded; }, 10000);
    // Draws the loaded sheet once before any timing, so the cost of the first frame stays out of
    // the measured taps.
    h.window()->grabWindow();
    return sheet;
  };

  SalesSearchEntity item;
  item.kind = OnbSalesFinderKind::item;
  item.key = QStringLiteral("i");
  item.name = QStringLiteral("Item");
  item.canOpen = true;
  std::vector<double> next3;
  for (int i = 0; i < runs; ++i) {
    QmlHarness h;
    SalesEntitySheetState* sheet = openSheet(h, item);
    if (!sheet) return 1;
    // Two taps on each fresh sheet, each timed on its own: 9 runs give 18 samples.
    for (int tap = 0; tap < 2; ++tap) {
      QElapsedTimer t;
      t.start();
      sheet->loadNextActivity();
      // grabWindow renders before it returns, so the time covers both the state change and the
      // drawing of it.
      h.window()->grabWindow();
      next3.push_back(msSince(t));
    }
  }
  report("(a) sheet Load next 3", next3, 16);

  SalesSearchEntity state;
  state.kind = OnbSalesFinderKind::place;
  state.key = QStringLiteral("s");
  state.name = QStringLiteral("State");
  state.path = {QStringLiteral("India"), QStringLiteral("State")};
  state.canOpen = true;
  std::vector<double> rankMore;
  for (int i = 0; i < runs; ++i) {
    QmlHarness h;
    SalesEntitySheetState* sheet = openSheet(h, state);
    if (!sheet) return 1;
    auto* rows = qobject_cast<KeyedListModelBase*>(sheet->rankings());
    for (int tap = 0; tap < 3; ++tap) {
      // The row to tap is looked up again before each tap, because the list may have changed since
      // the last one. The last row of type 2 wins, and the search runs before the clock starts.
      int more = -1;
      for (int r = 0; r < rows->count(); ++r)
        if (rows->get(r).value("type").toInt() == 2) more = r;
      QElapsedTimer t;
      t.start();
      sheet->tapRanking(more);
      h.window()->grabWindow();
      rankMore.push_back(msSince(t));
    }
  }
  report("(b) ranking Load next", rankMore, 16);

  // (c) Three countries, each state read answering after 150 ms on a timer.
  const FinalSalesDashboardApi slow(makeCallRoute([](QString name, Json r) -> QCoro::Task<Json> {
    // Answers at once, with every summary figure present but null and no contribution tabs, so
    // this read adds no wait of its own.
    if (name == u"getFinalSalesDashboard") {
      Json summary = Json::object();
      for (const char* k : {"net_sales", "gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills",
                            "previous_net_sales", "change", "change_pct"})
        summary[k] = nullptr;
      summary["chart"] = Json::array();
      co_return Json{{"page_id", "sales.dashboard"}, {"selection", echo(r)}, {"summary", summary},
                     {"contribution", {{"query", r["query"]}, {"sales_without_items_amount", nullptr}, {"residual_amount", nullptr},
                                       {"tabs", Json::array()}}}};
    }
    // The top-level read lists the countries without delay. A request with no geoPath also lands
    // here, since r is a mutable copy, operator[] adds a null and empty() is true for null.
    if (r["geoPath"].empty()) {
      Json countries = Json::array();
      for (const char* c : {"India", "Nepal", "Bhutan"})
        countries.push_back(Json{{"key", c}, {"label", c}, {"level", "country"}, {"path", {c}}, {"can_open", true},
                                 {"amount", 1.0}, {"bills", 1}});
      co_return place(r, countries, Json::array());
    }
    // The timer lives in the coroutine's frame, so it outlasts the suspension. Awaiting it hands
    // control back to the event loop, which lets the three waits overlap: about 150 ms together,
    // against 450 ms one after another, which would miss the 300 ms goal.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(150);
    co_await qCoro(&timer, &QTimer::timeout);
    // Each country answers with a single state named s, placed under the country asked for, for
    // example India then s.
    co_return place(r, Json::array({Json{{"key", "s"}, {"label", "s"}, {"level", "state"}, {"path", {r["geoPath"][0], "s"}},
                                         {"can_open", true}, {"amount", 1.0}, {"bills", 1}}}),
                    Json::array());
  }));
  std::vector<double> names;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    const auto found = testing_support::run(loadSalesSearchEntities(
        slow, salesSearchSelection(QStringLiteral("co"), OnbPeriod::custom(QDate(2024, 4, 1), QDate(2025, 3, 31))), QStringLiteral("s")));
    names.push_back(msSince(t));
    // The search text s should match one state per country. Another count is reported, but its
    // time still counts and the runs go on.
    if (found.size() != 3) std::printf("(c) found %zu states, not 3\n", found.size());
  }
  report("(c) names with three countries' states", names, 300);
  // A missed goal shows only in the printed verdicts; the exit code is still 0.
  return 0;
}
