// The sales and receipts summary at scale, offscreen at 390x844: a period of 1,000 cash/bank receipts with its
// evidence open, "Show 25 more" from the press to its next frame; goal: under 16 ms. The reply is scripted: no
// customer of the sample books has 1,000 receipts in a period.
// Last runs (load 18 to 22): every evidence row made all its kinds' parts: median 55 to 63 ms, NOT met; rows made
// by kind: 21.6 ms; a press growing the open lists alone: min 17.5 to 24.2 ms, median 20.5 to 33.1 ms over three
// runs, NOT met. The state alone, no view over its models, 1.61 ms: the rest is the 25 new rows the view makes
// as the model grows (inside the state's share) and the page's layout.
//   bench_customer_hub   (VELMORA_BENCH_RUNS: presses timed, 20 by default)
#include <nlohmann/json.hpp>

#include "bench_kit.h"
#include "frame_clock.h"
#include "final/customer_analysis/customer_analysis_screens.h"
#include "final/customer_analysis/customer_summary_screen.h"
#include "kits/report/views/onb_motion.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using namespace bench_kit;

Json entry(const std::string& key, const std::string& from, const std::string& to, int receipts) {
  Json rows = Json::array();
  for (int i = 0; i < receipts; ++i)
    rows.push_back({{"voucher_guid", key + "-r" + std::to_string(i)}, {"voucher_number", "R/" + std::to_string(i)},
                    {"date", from}, {"voucher_type", "Receipt"}, {"amount", 1000 + i}});
  return Json{{"key", key}, {"name", key}, {"label", key}, {"from_date", from}, {"to_date", to},
              {"sales_state", "available"}, {"sales", {{"net_sales", 250000}, {"invoice_value", 295000}}},
              {"receipt", {{"state", "available"}, {"amount", 1000.0 * receipts}}}, {"receipt_rows", rows},
              {"credit_note_rows", Json::array()}, {"drill", Json::object()}};
}

Json summary(const Json& q) {
  return Json{{"page_id", "customer.summary"},
              {"state", "available"},
              {"selections", q},
              {"books", {{"from_date", "20200401"}, {"to_date", "20260331"}}},
              {"periods", Json::array({entry("current", q["from_date"], q["to_date"], 1000),
                                       entry("comparison", "20230401", "20240331", 40)})},
              {"trend", {{"state", "available"}, {"grain", "year"}, {"periods", Json::array()}}}};
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerCustomerAnalysisScreens();
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 20);
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  const CallRoutePtr route = makeCallRoute([](QString, Json q) -> QCoro::Task<Json> { co_return summary(q); });
  QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Final/CustomerAnalysis/CustomerSummaryScreen.qml"_s));
  std::unique_ptr<QObject> made(component.createWithInitialProperties(
      {{u"companyGuid"_s, u"co"_s}, {u"ledgerGuid"_s, u"l"_s}, {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s},
       {u"customer"_s, u"Busiest customer"_s}, {u"mode"_s, u"receipts"_s}, {u"rpc"_s, QVariant::fromValue(route)}}));
  auto* root = qobject_cast<QQuickItem*>(made.get());
  if (!root) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return 1;
  }
  QQuickWindow window;
  window.resize(390, 844);
  root->setParentItem(window.contentItem());
  root->setSize(QSizeF(390, 844));
  window.show();
  auto* page = qobject_cast<CustomerSummaryState*>(root->property("screenState").value<QObject*>());
  spinUntil([&] { return page->hasData() && !page->loading(); });
  page->setBasis(u"comparison"_s);
  page->toggleEvidence();
  bench_frame::FrameClock clock(&window);
  clock.settle();
  std::vector<double> ready, drawn;
  std::vector<double> state;
  for (int i = 0; i < runs && page->shown() < 1000; ++i) {
    const bench_frame::StepTime t = clock.time([&] {
      QElapsedTimer s;
      s.start();
      page->showMore();
      state.push_back(msSince(s));
    });
    ready.push_back(t.readyMs);
    drawn.push_back(t.drawnMs);
  }
  // The state alone, with no view over its models.
  std::vector<double> alone;
  {
    CustomerSummaryState bare;
    bare.open(Json{{"company_guid", "co"}, {"ledger_guid", "l"}, {"from_date", "20240401"}, {"to_date", "20250331"}}, {}, {},
              u"receipts"_s, route);
    spinUntil([&] { return bare.hasData() && !bare.loading(); });
    bare.setBasis(u"comparison"_s);
    bare.toggleEvidence();
    for (int i = 0; i < runs && bare.shown() < 1000; ++i) {
      QElapsedTimer s;
      s.start();
      bare.showMore();
      alone.push_back(msSince(s));
    }
  }
  std::printf("the state alone, no view: median %.2f ms\n", median(alone));
  std::vector<double> sorted = ready;
  std::sort(sorted.begin(), sorted.end());
  const double med = median(ready);
  std::printf("\"Show 25 more\" over 1,000 receipts (25 to %d shown): min %.2f ms, median %.2f ms, goal under 16 ms: %s"
              " (the state's rows and models: median %.2f ms; drawn by the software rasteriser: median %.2f ms)\n",
              page->shown(), sorted.front(), med, verdict(med < 16), median(state), median(drawn));
  return 0;
}
