// The profit dashboard at scale. The sample books (large by default, 100,000 vouchers) go into the cloud
// stand-in's PostgreSQL as a sync sends them, with the stock closings of every month end; then the dashboard's
// one reply for the books' second financial year is timed from the request to the reply read (goal under 1 s),
// and the page, offscreen at 390x844, from the reply handed back to the first frame drawn with each tab open
// (goal under 50 ms); a keystroke in the margin card's search over every traded item and customer of the year
// (the stand-in's total) is timed to its matches (goal under 16 ms). Then the expense movement of the second
// year against the first: the all-vouchers level of the busiest expense ledger, from its answer to the first
// frame, against the same page holding ten of those vouchers (goal at most twice as long), and that level's
// export from the request to the CSV (goal under 1 s).
// Last run (15 shared cores, load 17 to 28 from other helpers' builds), large books, 100,000 vouchers: the reply
// 834 ms: met (1.35 s at load 37, before it read each period once); first frames 22.8, 25.6 and 22.4 ms: met; a
// keystroke over 1,600 choices 0.78 ms at worst: met. With the movement (load 18 to 19): the reply 763 ms,
// first frames 24.1, 20.2 and 19.3 ms, a keystroke 0.85 ms; the busiest ledger's 2,506 vouchers drawn in
// 32.9 ms against 20.3 ms for ten: met; their CSV 274 ms: met.
//
//   bench_profit_dashboard   (VELMORA_BENCH_RUNS: runs, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "final/expenses/expense_comparison.h"
#include "bench_books.h"
#include "bench_cloud.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "profit_bench_services.h"
#include "bench_page_view.h"
#include "final/expenses/screen/expense_movement_screen_state.h"
#include "final/question_bank/profit/profit_dashboard_screen.h"
#include "kits/qb/final_question_api.h"
#include "final/question_bank/profit/profit_traded_margin_section.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "bench_closing_books.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

using bench_profit::NoOpenProfitServices;

struct Cloud final : bench_cloud::WiredCloud<SalesBillCloud> {
  Cloud() : WiredCloud({"profit_questions", "stock_margin", "question_answers"}) {}
};

using bench_books::ymd;
using bench_books::day;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_closing_books::syncWithClosings);

  const std::string from = ymd(day(books.company.startingFrom).addYears(1)), to = books.company.endingAt;
  const std::string co = cloud->company.toStdString();
  const Json period{{"company_guid", co}, {"from_date", from}, {"to_date", to}};
  std::vector<double> ms;
  Json reply;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    reply = cloud->ask("getFinalProfitDashboard", period);
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  bool allMet = ms[ms.size() / 2] < 1000 && reply.value("state", "") == "available";
  std::printf("%-32s %8.1f ms (goal under 1 s): %s\n", "getFinalProfitDashboard", ms[ms.size() / 2], allMet ? "met" : "NOT met");

  for (const int tab : {0, 1, 2}) {
    std::vector<double> frames;
    for (int r = 0; r < runs + 1; ++r) {
      bench_kit::LateReply late(reply, std::chrono::milliseconds(300));
      QmlHarness h;
      ProfitDashboardScreenState* state = nullptr;
      h.load(QUrl(u"qrc:/Velmora/Final/Profit/ProfitDashboardScreen.qml"_s),
             {{u"companyGuid"_s, qs(co)}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)},
              {u"call"_s, QVariant::fromValue(late.route)}},
             QSize(390, 844), [&](QObject* st) {
               state = qobject_cast<ProfitDashboardScreenState*>(st);
               if (state) {
                 state->setServices(std::make_shared<NoOpenProfitServices>());
                 state->setTab(tab);
               }
             });
      if (!state || !h.window()) return std::fprintf(stderr, "the dashboard did not load\n"), 1;
      const double frame = bench_kit::frameAfterReply(
          h.window(), late.answered, late.replied, [&] { h.window()->show(); }, [&] { return state->status() == ScreenState::Status::Loaded; });
      if (frame < 0) return std::fprintf(stderr, "tab %d was not drawn\n", tab), 1;
      if (r > 0) frames.push_back(frame);  // the first run makes the page's types
    }
    std::sort(frames.begin(), frames.end());
    const double frame = frames[frames.size() / 2];
    allMet = allMet && frame < 50;
    std::printf("tab %d first frame%15s %8.1f ms (goal under 50 ms): %s\n", tab, "", frame, frame < 50 ? "met" : "NOT met");
  }
  // A keystroke in the margin card's search: its matches over every item and customer choice.
  {
    const Json total = cloud->ask("getFinalCustomerTradedMargin", {{"companyGuid", co}, {"questionId", "stock.traded_margin_total"},
                                                                   {"fromDate", from}, {"toDate", to}});
    ProfitTradedMarginState card;
    card.setServices(std::make_shared<NoOpenProfitServices>());
    card.setInputs(profit_inputs::Inputs{qs(co), u"Sample Books"_s, qs(from), qs(to), {}, {}, {},
                                         makeCallRoute([total](QString, Json) -> QCoro::Task<Json> { co_return total; })},
                   1);
    QElapsedTimer limit;
    limit.start();
    while (card.phase() == ProfitTradedMarginState::Phase::Loading && limit.elapsed() < 10000) QCoreApplication::processEvents();
    std::vector<double> keys;
    const QString typed = u"steel rod"_s;
    for (int r = 0; r < runs; ++r)
      for (qsizetype n = 1; n <= typed.size(); ++n) {
        QElapsedTimer t;
        t.start();
        card.setSearchText(typed.left(n));
        keys.push_back(double(t.nsecsElapsed()) / 1e6);
      }
    std::sort(keys.begin(), keys.end());
    const double worst = keys.back();
    allMet = allMet && worst < 16;
    std::printf("margin keystroke (%zu choices) %8.3f ms worst (goal under 16 ms): %s\n", card.choices().size(), worst,
                worst < 16 ? "met" : "NOT met");
  }
  // The expense movement: the busiest ledger's all-vouchers level, whole and cut to ten vouchers.
  {
    const std::string prevFrom = books.company.startingFrom, prevTo = ymd(day(from).addDays(-1));
    const Json sel{{"previous_from_date", prevFrom}, {"previous_to_date", prevTo}, {"movement_filter", "all"}};
    const Json top = cloud->ask("getFinalQuestionAnswer", {{"questionId", "expenses.movement"}, {"companyGuid", co}, {"fromDate", from},
                                                           {"toDate", to}, {"selections", sel}});
    std::string busiest;
    double most = -1;
    for (const Json& r : top["answer"]["rows"]) {
      const double both = std::abs(r["previous_value"].get<double>()) + std::abs(r["current_value"].get<double>());
      if (both > most) most = both, busiest = r["expense_ledger_guid"];
    }
    Json vouchersSel = sel;
    vouchersSel["expense_view"] = "vouchers";
    const Json drillArgs{{"questionId", "expenses.movement"}, {"companyGuid", co}, {"fromDate", from}, {"toDate", to},
                         {"identity", busiest}, {"drillKind", "row"}, {"selections", vouchersSel}};
    const Json all = cloud->ask("getFinalQuestionDrill", drillArgs);
    Json ten = all;
    for (const char* side : {"previous_vouchers", "current_vouchers"})
      if (ten["answer"][side].size() > 5) ten["answer"][side].erase(ten["answer"][side].begin() + 5, ten["answer"][side].end());
    const size_t count = all["answer"]["previous_vouchers"].size() + all["answer"]["current_vouchers"].size();
    const auto firstFrame = [&](const Json& replyOf) {
      std::vector<double> frames;
      for (int r = 0; r < runs + 1; ++r) {
        bench_kit::LateReply late(replyOf, std::chrono::milliseconds(300));
        const auto api = std::make_shared<FinalQuestionApi>(late.route);
        QmlHarness h;
        ExpenseMovementScreenState* state = nullptr;
        h.load(QUrl(u"qrc:/Velmora/Final/Expenses/ExpenseMovementScreen.qml"_s),
               {{u"companyGuid"_s, qs(co)}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)},
                {u"previousFromYmd"_s, qs(prevFrom)}, {u"previousToYmd"_s, qs(prevTo)}, {u"ledgerGuid"_s, qs(busiest)},
                {u"allVouchers"_s, true}, {u"api"_s, QVariant::fromValue(std::shared_ptr<const FinalQuestionApi>(api))}},
               QSize(390, 844), [&](QObject* st) { state = qobject_cast<ExpenseMovementScreenState*>(st); });
        if (!state || !h.window()) return -1.0;
        const double frame = bench_kit::frameAfterReply(
            h.window(), late.answered, late.replied, [&] { h.window()->show(); }, [&] { return state->phase() == ExpenseMovementScreenState::Phase::Ready; });
        if (frame < 0) return -1.0;
        if (r > 0) frames.push_back(frame);
      }
      std::sort(frames.begin(), frames.end());
      return frames[frames.size() / 2];
    };
    const double whole = firstFrame(all), short10 = firstFrame(ten);
    const bool framesMet = whole >= 0 && short10 >= 0 && whole <= 2 * std::max(short10, 1.0);
    allMet = allMet && framesMet;
    std::printf("movement all vouchers (%zu) %8.1f ms against ten %.1f ms (goal at most twice): %s\n", count, whole, short10,
                framesMet ? "met" : "NOT met");
    std::vector<double> csvMs;
    for (int r = 0; r < runs; ++r) {
      QElapsedTimer t;
      t.start();
      const Json exported = cloud->ask("getFinalQuestionDrillExport", drillArgs);
      const QString csv = expense_comparison::movementCsv(exported["answer"], qs(co), u"Sample Books"_s, u"Busiest"_s, std::nullopt);
      csvMs.push_back(double(t.nsecsElapsed()) / 1e6);
      if (csv.isEmpty()) return std::fprintf(stderr, "no CSV\n"), 1;
    }
    std::sort(csvMs.begin(), csvMs.end());
    const double csv = csvMs[csvMs.size() / 2];
    allMet = allMet && csv < 1000;
    std::printf("movement vouchers CSV %19s %8.1f ms (goal under 1 s): %s\n", "", csv, csv < 1000 ? "met" : "NOT met");
  }
  std::printf("all: %s\n", allMet ? "met" : "NOT met");
  return 0;
}
