// The debtors ageing read: a company-level reply of N debtors checked whole, the column view included (the goal
// is under 5 µs a debtor at 1,200), and the screen's debtor list built from a held reply of that size.
// Goals for a band shift, a keystroke, a unit switch and a view switch: under 16 ms.
// Last runs (shared machine, min / median of 10 repetitions), 1,200 debtors:
//   the reply checked 2.0 µs a debtor, met;
//   the bands and the table and back (two switches) 0.83 / 0.87 ms, met;
//   a unit switch there and back 4.3 / 4.3 ms once both units were shown, met;
//   the first switch to the table after a reply, once the idle after its first frame made the table's lines
//   for both units: 0.86 / 0.91 ms, then its first unit switch 2.4 / 2.5 ms more, met (earlier 18.7 and 17 ms);
//   the same switched at once, before that idle: 12.2 / 12.5 ms, and 10.7 / 11.2 ms more for the unit, met
//   (a cell's exact amount is made only when a drawn cell asks for it);
//   the table's first switch at 1,200 against 10 debtors, state alone: 0.91 against 0.086 ms made ahead, 12.5
//   against 0.20 ms at once;
//   the same to its first frame, the screen drawn offscreen at 390x844 (the goal: at most twice the 10-debtor
//   case): at once 1.35-1.48 times, made ahead 1.02-1.17 times, met. The frame itself takes 30-60 ms on this
//   loaded machine (80-110 ms before each line made only the parts of its own kind).
// Again on the code of the first-frame and wide-figure changes (load average near 30, two runs, medians of 5):
//   the reply checked 2.2 µs a debtor, met; a band shift there and back 4.4 / 5.5 ms (two shifts), met; two
//   keystrokes in the debtor search 5.5 / 5.8 ms, met; a unit switch there and back 6.3 / 6.8 ms, met; the
//   table's first frame at once 1.56-1.67 times, made ahead 0.76-1.05 times, met.
#include "bench_kit.h"
#include "made_page.h"
#include "frame_clock.h"
#include "final/receivables/ageing_reply.h"
#include "final/receivables/screens/ageing_screen.h"
#include "final/receivables/screens/receivables_screens.h"
#include "kits/report/views/onb_motion.h"
#include "registered_benchmarks.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

const std::vector<std::string> kBands{"Not due", "0-30", "31-60", "61-90", "91+", "Date not recorded", "On Account"};

ageing_reply::AgeingSelection selection() {
  ageing_reply::AgeingSelection s;
  s.companyGuid = QStringLiteral("C1");
  s.fromDate = QStringLiteral("20250401");
  s.toDate = QStringLiteral("20260331");
  return s;
}

// A reply as the server gives it for `n` debtors, each with bills in a few bands.
Json reply(int n) {
  Json rows = Json::array(), aged = Json::array(), other = Json::array(), byBand = Json::object();
  Json amounts = Json::object(), counts = Json::object(), customers = Json::object();
  for (const std::string& b : kBands) byBand[b] = Json::array(), amounts[b] = 0.0, counts[b] = 0, customers[b] = 0;
  double gross = 0;
  std::int64_t bills = 0;
  for (int i = 0; i < n; ++i) {
    const std::string guid = "a1b2c3d4-0000-4000-8000-" + std::to_string(100000000000 + i);
    Json ba = Json::object(), bc = Json::object();
    double total = 0;
    for (size_t b = 0; b < kBands.size(); ++b) {
      const bool has = (i + int(b)) % 3 == 0 && kBands[b] != "On Account" && kBands[b] != "Date not recorded";
      const double a = has ? 1000.25 + double((i * 7 + int(b)) % 977) * 13.5 : 0;
      ba[kBands[b]] = a;
      bc[kBands[b]] = has ? 1 + i % 3 : 0;
      if (has) {
        byBand[kBands[b]].push_back(guid);
        amounts[kBands[b]] = amounts[kBands[b]].get<double>() + a;
        counts[kBands[b]] = counts[kBands[b]].get<std::int64_t>() + 1 + i % 3;
        customers[kBands[b]] = customers[kBands[b]].get<std::int64_t>() + 1;
        bills += 1 + i % 3;
      }
      total += a;
    }
    gross += total;
    ((i % 4) ? aged : other).push_back(guid);
    rows.push_back({{"company_guid", "C1"}, {"ledger_guid", guid}, {"customer", "Customer " + std::to_string(i) + " Traders"},
                    {"open_bill_count", 3}, {"amount", total}, {"gross_open_bills", total}, {"unapplied_credits", 0},
                    {"band_amounts", ba}, {"band_counts", bc}, {"ties", true}, {"difference", 0}});
  }
  Json totals{{"bands", kBands}, {"band_amounts", amounts}, {"band_counts", counts}, {"gross_open_bills", gross},
              {"sale_open_bills", gross}, {"unapplied_credits", 0}, {"net_receivable", gross}, {"open_bill_count", bills},
              {"apart_bands", Json::array()}, {"apart_ledger_guids", Json::array()}, {"band_customer_counts", customers},
              {"on_account_unpaid", 0},
              {"column_view", {{"aged_ledger_guids", aged}, {"other_ledger_guids", other}, {"band_ledger_guids", byBand},
                               {"nil_ledger_guids", Json::array()}}}};
  return Json{{"page_id", "receivables.ageing"}, {"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"},
              {"method", "fifo_adjusted"}, {"clock", "due_date"},
              {"answer", {{"report_id", "R2"}, {"state", "available"},
                          {"scope", {{"company_guid", "C1"}, {"as_on", "20260331"}, {"method", "fifoAdjusted"}, {"clock", "dueDate"}}},
                          {"totals", totals}, {"export_rows", rows}, {"full_source_count", n}}}};
}

void ReplyChecked(benchmark::State& state) {
  const int n = int(state.range(0));
  const Json r = reply(n);
  const ageing_reply::AgeingCheck check{selection(), {}, {}, true};
  for (auto _ : state) ageing_reply::validateReply(r, check);
  state.counters["us_per_debtor"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(ReplyChecked)->Arg(10)->Arg(1200)->Unit(benchmark::kMicrosecond);

// The state opened over the reply `r`, answered at once.
void openOn(AgeingState& s, const Json& r) {
  s.open({{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20260331"}},
         makeCallRoute([r](QString, Json) -> QCoro::Task<Json> { co_return r; }));
}

// The same, showing the column table at a phone's width.
void openTable(AgeingState& s, const Json& r) {
  openOn(s, r);
  s.chooseView(AgeingState::Columns);
  s.setTableWidth(390);
}

void skipUnlessLoaded(benchmark::State& state, const AgeingState& s) {
  if (s.status() != ScreenState::Status::Loaded) state.SkipWithError("the reply was not accepted");
}

// The debtor list and the band summary rebuilt from a held reply: a switch of view.
void ViewSwitch(benchmark::State& state) {
  const int n = int(state.range(0));
  const Json r = reply(n);
  AgeingState s;
  openOn(s, r);
  for (auto _ : state) {
    s.chooseView(AgeingState::Columns);
    s.chooseView(AgeingState::Bands);
  }
  skipUnlessLoaded(state, s);
}
BENCHMARK(ViewSwitch)->Arg(10)->Arg(1200)->Unit(benchmark::kMicrosecond);

// The column table in the other unit and back: every cell text made again, as on the first switch to the
// table after a reply arrives (nothing of the held table can be shown again).
void UnitSwitch(benchmark::State& state) {
  const int n = int(state.range(0));
  const Json r = reply(n);
  AgeingState s;
  openTable(s, r);
  for (auto _ : state) {
    s.changeMoney(true);
    s.changeMoney(false);
  }
  skipUnlessLoaded(state, s);
}
BENCHMARK(UnitSwitch)->Arg(10)->Arg(1200)->Unit(benchmark::kMicrosecond);

// The column table moved a band older and back (the band buttons), its lines held.
void BandShift(benchmark::State& state) {
  const int n = int(state.range(0));
  const Json r = reply(n);
  AgeingState s;
  openTable(s, r);
  double offset = 0;
  for (auto _ : state) {
    // The strip's scroll as the view reports it after the animated move.
    s.shift(1);
    offset += s.bandWidth();
    s.setBandScroll(offset);
    s.shift(-1);
    offset -= s.bandWidth();
    s.setBandScroll(offset);
  }
  skipUnlessLoaded(state, s);
}
BENCHMARK(BandShift)->Arg(10)->Arg(1200)->Unit(benchmark::kMicrosecond);

// A keystroke in the debtor search of the column table: a letter typed, then taken back.
void Keystroke(benchmark::State& state) {
  const int n = int(state.range(0));
  const Json r = reply(n);
  AgeingState s;
  openTable(s, r);
  for (auto _ : state) {
    s.setDebtorSearch(QStringLiteral("customer 1"));
    s.setDebtorSearch(QStringLiteral("customer 12"));
  }
  skipUnlessLoaded(state, s);
}
BENCHMARK(Keystroke)->Arg(10)->Arg(1200)->Unit(benchmark::kMicrosecond);

// The first switch to the column table after a reply arrives, and the first switch of its unit: every cell
// made and measured once.
void FirstTable(benchmark::State& state) {
  const int n = int(state.range(0));
  const Json r = reply(n);
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<AgeingState>();
    openOn(*s, r);
    s->setTableWidth(390);
    skipUnlessLoaded(state, *s);
    // The idle after the reply's first frame, where the table's lines are made for both units.
    if (state.range(2)) {
      QElapsedTimer waited;
      waited.start();
      while (!s->tablePrepared() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (!s->tablePrepared()) state.SkipWithError("the table was not made ahead");
    }
    state.ResumeTiming();
    s->chooseView(state.range(1) ? AgeingState::Columns : AgeingState::Bands);
    if (state.range(1) == 2) s->changeMoney(true);
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}
// (n, 0): the band summary; (n, 1): the table; (n, 2): the table, then its first switch to full rupees;
// (.., 0) switched at once, before the idle after the reply's first frame; (.., 1) after it, as a user's tap.
BENCHMARK(FirstTable)
    ->Args({1200, 0, 0})
    ->Args({10, 1, 0})
    ->Args({1200, 1, 0})
    ->Args({1200, 2, 0})
    ->Args({10, 1, 1})
    ->Args({1200, 1, 1})
    ->Args({1200, 2, 1})
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

// The screen drawn offscreen at 390x844 over a reply of `n` debtors, read through a route that answers at once.
class DrawnAgeing {
 public:
  DrawnAgeing(QQmlEngine& engine, const Json& reply) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velmora/Final/Receivables/FinalReceivablesAgeingScreen.qml")));
    const CallRoutePtr route = makeCallRoute([reply](QString, Json) -> QCoro::Task<Json> { co_return reply; });
    made_.reset(component.createWithInitialProperties({{QStringLiteral("companyGuid"), QStringLiteral("C1")},
                                                       {QStringLiteral("companyName"), QStringLiteral("Sahyadri")},
                                                       {QStringLiteral("fromDate"), QStringLiteral("20250401")},
                                                       {QStringLiteral("toDate"), QStringLiteral("20260331")},
                                                       {QStringLiteral("rpc"), QVariant::fromValue(route)}}));
    bench_kit::exitUnlessMade(component, made_);
    root_ = qobject_cast<QQuickItem*>(made_.get());
    bench_kit::placeShown(root_, window_);
    state_ = qobject_cast<AgeingState*>(root_->property("screenState").value<QObject*>());
    QElapsedTimer waited;
    waited.start();
    while (state_->status() != ScreenState::Status::Loaded && waited.elapsed() < 5000) QCoreApplication::processEvents();
    frame();
  }
  ~DrawnAgeing() { root_->setParentItem(nullptr); }
  AgeingState* state() const { return state_; }
  void frame() {
    QCoreApplication::processEvents();
    bench_frame::drawNow(&window_);
  }
  bench_frame::StepTime time(const std::function<void()>& change) { return bench_frame::FrameClock(&window_).time(change); }

 private:
  QQuickWindow window_;
  std::unique_ptr<QObject> made_;
  QQuickItem* root_ = nullptr;
  AgeingState* state_ = nullptr;
};

using bench_kit::median;

// The column table's first frame drawn after a reply (the tap on "Column-wise"), at 1,200 against 10 debtors:
// switched at once, and after the idle that follows the reply's first frame.
void drawnFirstTable() {
  OnbMotion::setAnimationsOff(true);
  registerReceivablesScreens();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  const Json ten = reply(10), many = reply(1200);
  { DrawnAgeing warm(engine, ten); }  // the engine's first compile is no page's cost
  const int runs = 9;
  for (const bool ahead : {false, true}) {
    // Min and median of the main thread's share (change, layout, sync) and of the whole drawn frame.
    struct Figures {
      double readyMin, ready, drawnMin, drawn;
    };
    const auto first = [&](const Json& r) {
      std::vector<double> ready, drawn;
      for (int i = 0; i < runs; ++i) {
        DrawnAgeing page(engine, r);
        if (ahead) {
          QElapsedTimer waited;
          waited.start();
          while (!page.state()->tablePrepared() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const bench_frame::StepTime t = page.time([&] { page.state()->chooseView(AgeingState::Columns); });
        ready.push_back(t.readyMs);
        drawn.push_back(t.firstDrawnMs);
      }
      return Figures{*std::min_element(ready.begin(), ready.end()), median(ready), *std::min_element(drawn.begin(), drawn.end()),
                     median(drawn)};
    };
    const Figures small = first(ten), big = first(many);
    std::printf("column table's first frame%s, 1,200 against 10 debtors (min / median): ready %.2f / %.2f against %.2f / %.2f ms, "
                "%.2f times; drawn %.2f / %.2f against %.2f / %.2f ms, %.2f times (goal at most 2): %s\n",
                ahead ? " (made ahead)" : " (at once)", big.readyMin, big.ready, small.readyMin, small.ready, big.ready / small.ready,
                big.drawnMin, big.drawn, small.drawnMin, small.drawn, big.drawn / small.drawn,
                big.drawn <= 2 * small.drawn ? "met" : "NOT met");
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench_frame::offscreenWithoutIdle();
  QGuiApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  if (!qEnvironmentVariableIsSet("VELMORA_BENCH_NO_DRAWN")) drawnFirstTable();
  return 0;
}
