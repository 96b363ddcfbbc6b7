// The customer analysis at scale, offscreen at 390x844. The large sample books go into the cloud stand-in as a
// sync sends them; the customer with the most sales and credit notes is read:
//   (a) the S9 report page over 24 months of history, the reply (as it leaves the route) to the page's first frame;
//   (b) a rebuild of the page with the same reply; goal: under 1 ms;
//   (c) a 365-point line chart on the page, a new chart to its next frame; goal: at most twice a 12-point one's;
//   (d) the stand-in's whole analysis (getFinalCustomerAnalysis) for a financial year; goal: under 1 s;
//   (e) a 31-day month of S9 opened in the month focus, the drill reply to the focus's first frame;
//   (f) "Load more" on 10,000 supporting rows (the bills behind why sales changed), the press to the next
//       frame; goal: under 16 ms;
//   (g) a keystroke in the credit-note search over 2,000 vouchers, to the next frame; goal: under 16 ms.
// Earlier runs (machine shared with other builds and tests), large books (100,000 vouchers), busiest customer:
//   (b) 4.7 ms, NOT met, then 0.004 ms: the same reply no longer notifies; (c) 11.6 times, then, the points as
//   accessibility nodes of the plot and the line drawn segment by segment, 0.66 times (medium books);
//   (d) 6,913 ms, then 11,837 ms at load 8 to 17, NOT met: the company's vouchers read again by every report
//   (each item report twice), the group tree looked up for every sales line, the books' first and last day out
//   of every voucher's jsonb, a backward walk of the whole table for the one ledger and, on the large books,
//   JIT compiling each read of the books model (about 0.65 s a read).
// Last run, load 15 to 18, 3 runs a figure: (a) 19.0 ms; (b) 0.006 ms, met; (c) 1.3 ms against 0.3 ms, 4.25
//   times, NOT met; (d) 695 ms, met (the first, cold, 1,357 ms, NOT met); (e) 23.6 ms; (f) 13.6 ms, met (189.6 ms
//   at first, medium books: every row of the reply copied per press and each entry made as both kinds);
//   (g) 0.6 ms, met.
// Then (c) the chart held its points once (each point had been copied four times and as often destroyed
//   within the measured set): 2.13, 2.06, 2.02, 2.04 and 1.92 times in five runs, median 2.04, NOT met (the
//   one copy left of each point, 0.5 to 0.6 us, is now the whole difference); (d) S5's company net sales off
//   the line and day indexes, the party beside the day (each sale's jsonb had been taken apart twice a
//   read): 244 ms, the first, cold, 338 ms (the run before: 286 ms, first 358 ms), met.
// Then (c) the chart reads its points in place from the chart it is handed (the page hands over the report it
//   made, kept unchanged while shown), copying only the chart's own keys: load 20 to 25, three runs of five,
//   0.52, 0.81 and 0.82 times (0.2 ms against 0.2 to 0.3 ms), median 0.81, met; (a) 15.2 to 16.1 ms; (b) 0.002
//   to 0.004 ms, met; (d) 232 to 269 ms (first 303 to 571 ms), met.
//   bench_customer_analysis_reports   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_cloud.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_analysis_screens.h"
#include "final/customer_analysis/customer_credit_notes.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : bench_cloud::WiredCloud<CustomerBooksCloud> {
  Cloud() : WiredCloud({"customer_analysis"}) {}
};

using namespace bench_kit;

struct View : bench_kit::PageView {
  View(QQmlEngine& engine, const QVariantMap& props,
       const QString& file = u"qrc:/Velmora/Final/CustomerAnalysis/CustomerAnalysisScreen.qml"_s)
      : PageView(engine, QUrl(file), props) {}
  CustomerAnalysisScreenState* state() const { return screenState<CustomerAnalysisScreenState>(); }
};

Json lineChart(int n) {
  Json points = Json::array();
  for (int i = 0; i < n; ++i)
    points.push_back({{"key", "p" + std::to_string(i)}, {"label", "Day " + std::to_string(i + 1)}, {"value", 1000 + i},
                      {"unit", "INR"}, {"x_ratio", n == 1 ? 0.5 : double(i) / (n - 1)},
                      {"y_ratio", 0.2 + 0.6 * ((i * 37) % 100) / 100.0}, {"drill_key", "day:" + std::to_string(i)}});
  return Json{{"kind", "line"}, {"zero_ratio", 0}, {"points", points}};
}

// A drill reply of n sales bills for the request.
Json manyBills(const Json& request, int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({{"voucher_guid", "v-" + std::to_string(i)}, {"ymd", "20240501"}, {"voucher_type", "Sales"},
                    {"voucher_number", "S/" + std::to_string(i)}, {"net_sales", 1000 + i}, {"period", "current"}});
  return Json{{"selections", request}, {"rows", rows}};
}

// The credit notes of one period: n vouchers, each with one goods line, echoing the request.
Json manyCreditNotes(const Json& request, int n) {
  Json rows = Json::array(), items = Json::array();
  for (int i = 0; i < n; ++i) {
    Json line{{"item_name", "Steel pipe " + std::to_string(i % 40)}, {"quantity", 2}, {"quantity_text", "2 Nos"}, {"unit", "Nos"},
              {"recorded_rate_text", "300.00/Nos"}, {"item_amount", -600}};
    rows.push_back({{"voucher_guid", "cn-" + std::to_string(i)}, {"voucher_type", "Credit Note"},
                    {"voucher_number", "CN/" + std::to_string(i)}, {"ymd", "20240501"}, {"net_sales", -600},
                    {"item_lines", Json::array({line})}});
    line["voucher_guid"] = "cn-" + std::to_string(i);
    line["voucher_type"] = "Credit Note";
    line["voucher_number"] = "CN/" + std::to_string(i);
    line["ymd"] = "20240501";
    items.push_back(std::move(line));
  }
  Json sel = request;
  sel.erase("report_id");
  sel.erase("drill_key");
  return Json{{"report_id", "S6"}, {"drill_key", request["drill_key"]}, {"selections", sel},
              {"totals", {{"return_bills", n}, {"returns", 600.0 * n}}}, {"rows", rows}, {"item_rows", items}};
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerCustomerAnalysisScreens();
  const auto [runs, size] = bench_kit::asked(7);

  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadGenerated<Cloud>);

  std::map<std::string, int> busy;
  std::string last;
  for (const sb::Voucher& v : books.vouchers) {
    last = std::max(last, v.date);
    if (bench_books::counts(v) &&
        (v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote))
      ++busy[v.partyLedgerName];
  }
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (busy.count(l.name) && (!customer || busy[l.name] > busy[customer->name])) customer = &l;
  const int year = std::stoi(last.substr(0, 4)) - (last.substr(4, 2) < "04" ? 2 : 1);
  const std::string from = std::to_string(year) + "0401", to = std::to_string(year + 1) + "0331";
  std::printf("busiest customer: %s, %d sales and credit notes; %s to %s\n", customer->name.c_str(), busy[customer->name],
              from.c_str(), to.c_str());

  // (d) The stand-in's whole analysis.
  const Json ask{{"company_guid", json::toStd(cloud->company)}, {"ledger_guid", customer->guid}, {"from_date", from},
                 {"to_date", to}};
  std::vector<double> answerMs;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    (void)testing_support::run(cloud->client->rpc(u"getFinalCustomerAnalysis"_s, ask));
    answerMs.push_back(msSince(t));
  }

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  TimedRoute timed;
  QVariantMap selections{{u"company_guid"_s, cloud->company}, {u"ledger_guid"_s, QString::fromStdString(customer->guid)},
                         {u"from_date"_s, QString::fromStdString(from)}, {u"to_date"_s, QString::fromStdString(to)},
                         {u"history_from_date"_s, QString::fromStdString(std::to_string(year - 1) + "0401")},
                         {u"history_to_date"_s, QString::fromStdString(to)}};
  const QVariantMap props{{u"companyName"_s, QString::fromStdString(books.company.name)}, {u"reportId"_s, u"S9"_s},
                          {u"selections"_s, selections}, {u"rpc"_s, QVariant::fromValue(timed.route)}};

  // (a) S9 over 24 months, reply to first frame; the first run compiles the QML.
  std::vector<double> firstFrame, rebuildMs, chart12, chart365;
  for (int i = 0; i <= runs; ++i) {
    View view(engine, props);
    CustomerAnalysisScreenState* host = view.state();
    spinUntil([&] { return host->status() == ScreenState::Status::Loaded || host->status() == ScreenState::Status::Failed; });
    view.frame();
    if (i > 0) firstFrame.push_back(msSince(timed.arrived));
    if (host->status() != ScreenState::Status::Loaded) {
      std::fprintf(stderr, "the S9 page did not load: %s\n", qPrintable(host->errorText()));
      return 1;
    }
    // (b) The same reply again.
    CustomerAnalysisPageState* page = host->page();
    QElapsedTimer t;
    t.start();
    page->setInputs(page->inputs());
    rebuildMs.push_back(msSince(t));
    // (c) A new chart of 12 and of 365 points to the next frame.
    for (const int n : {12, 365}) {
      AnalysisChartState::Options o;
      o.reportId = u"S9"_s;
      // Handed over as the page hands over the report it made, kept unchanged while shown.
      const auto chart = std::make_shared<const Json>(lineChart(n));
      QElapsedTimer c;
      c.start();
      page->chart()->setChart(chart, o);
      view.frame();
      (n == 12 ? chart12 : chart365).push_back(msSince(c));
    }
  }
  // (e) The month of S9 with the most bills, opened in the month focus: the drill reply to its first frame.
  std::vector<double> monthMs;
  {
    View view(engine, props);
    CustomerAnalysisScreenState* host = view.state();
    spinUntil([&] { return host->status() != ScreenState::Status::Loading && host->status() != ScreenState::Status::Idle; });
    CustomerAnalysisPageState* page = host->page();
    const std::optional<Json> s9 = page->shownReport();
    std::string month;
    double most = -1;
    for (const Json& p : (*s9)["chart"]["points"])
      if (p.contains("value") && p["value"].is_number() && std::abs(p["value"].get<double>()) > most) {
        most = std::abs(p["value"].get<double>());
        month = p.value("drill_key", std::string());
      }
    std::printf("month drill: %s of the S9 chart\n", month.c_str());
    for (int i = 0; i <= runs; ++i) {
      SupportingRowsState* rows = page->openSupporting(*s9, QString::fromStdString(month));
      QPointer<SupportingRowsState> watched(rows);
      spinUntil([&] { return !watched || watched->body() != SupportingRowsState::Body::Reading; });
      view.frame();
      if (i > 0) monthMs.push_back(msSince(timed.arrived));
      if (QObject* focus = page->monthFocus()) QMetaObject::invokeMethod(focus, "dismiss");
      view.frame();
    }
  }

  // (f) "Load more" on 10,000 supporting rows.
  std::vector<double> moreMs;
  {
    SupportingRowsState::Inputs in;
    in.drillRequest = Json{{"company_guid", "co"}, {"ledger_guid", "l"}, {"report_id", "I6"}, {"drill_key", "movement_bills"}};
    in.initialReply = manyBills(in.drillRequest, 10000);
    in.fallbackTitle = u"Supporting entries"_s;
    auto* rows = new SupportingRowsState(std::move(in));
    rows->start();
    View view(engine, {{u"rows"_s, QVariant::fromValue<QObject*>(rows)}}, u"qrc:/Velmora/Final/CustomerAnalysis/SupportingRowsScreen.qml"_s);
    view.frame();
    for (int i = 0; i < std::max(runs, 5); ++i) {
      QElapsedTimer t;
      t.start();
      rows->loadMore();
      view.frame();
      moreMs.push_back(msSince(t));
    }
  }

  // (g) A keystroke in the credit-note search over 2,000 vouchers.
  std::vector<double> keyMs;
  {
    View view(engine, {}, u"qrc:/Velmora/Final/CustomerAnalysis/CreditNoteVoucherScreen.qml"_s);
    auto* notes = qobject_cast<CreditNoteVoucherScreenState*>(view.root->property("screenState").value<QObject*>());
    CreditNoteVoucherScreenState::Inputs in;
    in.request = Json{{"company_guid", "co"}, {"ledger_guid", "l"}, {"from_date", "20240401"}, {"to_date", "20250331"},
                      {"report_id", "S6"}, {"drill_key", "credit_notes:current"}};
    in.customerName = u"Busiest customer"_s;
    struct ManyNotes : CustomerAnalysisRead {
      QCoro::Task<Json> read(Json q) const override { co_return manyCreditNotes(q, 2000); }
    };
    in.loadDrill = std::make_shared<const ManyNotes>();
    notes->start(std::move(in));
    spinUntil([&] { return notes->body() != CreditNoteVoucherScreenState::Body::Reading; });
    view.frame();
    if (notes->body() != CreditNoteVoucherScreenState::Body::Shown) {
      std::fprintf(stderr, "the credit notes did not show\n");
      return 1;
    }
    const QString typed = u"cn/1"_s;
    for (int i = 0; i < std::max(runs, 8); ++i) {
      // Type the search a letter at a time, then clear it.
      const QString text = typed.left(i % (typed.size() + 1));
      QElapsedTimer t;
      t.start();
      notes->setSearch(text);
      view.frame();
      keyMs.push_back(msSince(t));
    }
  }

  const double a = median(firstFrame), b = median(rebuildMs), c12 = median(chart12), c365 = median(chart365),
               d = median(answerMs), e = median(monthMs), f = median(moreMs), g = median(keyMs);
  std::printf("(a) S9 over 24 months, reply to first frame: %.1f ms (median of %d)\n", a, runs);
  std::printf("(b) rebuild with the same reply: %.3f ms, goal under 1 ms: %s\n", b, verdict(b < 1));
  std::printf("(c) 365-point chart %.1f ms against 12 points' %.1f ms, %.2f times, goal at most 2: %s\n", c365, c12,
              c365 / std::max(c12, 0.001), verdict(c365 <= 2 * c12));
  std::printf("(d) the stand-in's analysis: %.1f ms (first %.1f ms, min %.1f), goal under 1 s: %s; first run: %s\n", d,
              answerMs.front(), *std::min_element(answerMs.begin(), answerMs.end()), verdict(d < 1000),
              verdict(answerMs.front() < 1000));
  std::printf("    runs:");
  for (const double ms : answerMs) std::printf(" %.1f", ms);
  std::printf("\n");
  std::printf("(e) a 31-day month drill, reply to the focus's first frame: %.1f ms (median of %zu)\n", e, monthMs.size());
  std::printf("(f) \"Load more\" on 10,000 supporting rows: %.1f ms, goal under 16 ms: %s\n", f, verdict(f < 16));
  std::printf("(g) a credit-note keystroke over 2,000 vouchers: %.1f ms, goal under 16 ms: %s\n", g, verdict(g < 16));
  return 0;
}
