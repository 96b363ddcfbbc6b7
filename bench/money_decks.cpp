// The money decks' program work at scale, over answers made here:
// - onbChaseRows reading a chase answer of 500 customers (the most one read brings) with three bills each,
//   goal under 5 µs a row;
// - a reveal of the outstanding deck's parties card over 1,200 parties (as the large books hold; ten more
//   listed), goal under 16 ms.
// - the chase deck's "Show 10 more" over the 500 customers one read brings, goal under 16 ms;
// - the chase deck's first frame over 500 customers against 10, from its making to the first frame with its
//   boxes (the answers given at once: program time), goal at most twice.
// - the Receivables deck's full read (R1 and the four ageing calls) to its first frame, 1,200 customers against
//   10 (answers given at once: program time), goal at most twice.
// - the Burn Report's fold per row over a month of 10,000 payments, goal under 5 us a row, and its first frame
//   against a 10-payment month, goal at most twice; the Outflow deck with 500 lines against 10, at most twice;
//   a week's "Load 10 more", a category switch of the split card and a tap on a 60-month days grid (the state's
//   work, as for "Load 10 more"), under 16 ms.
// Figures are min and median over the runs.
// Last runs (shared machine, load 13-21): onbChaseRows of 500 customers 2.7-3.0 us a row, met (one run of
// eight 5.6 us under load); parties reveal median 0.8-1.4 ms, max 2.4-4.4 ms, met; "Show 10 more" median 0.2 ms,
// max 0.36 ms, met (before it made only the new boxes: median 8.2 ms, max 22.8 ms); the chase deck's first frame
// median 26-40 ms against 21-31 ms, 1.25-1.29 times, met. The Receivables deck's full read to first frame (this
// machine, quiet): median 14.6 ms against 10.9 ms, 1.34 times, met. The burn fold 0.49-0.52 us a row, met (0.8-1.4
// before the rows were read in one pass, and 2.4-2.5 while every row's ledger and voucher were looked up by a
// converted text and the reply's rows copied); the Burn Report's first frame over 10,000 payments, its window
// reply handed over as the client hands over one it parsed (load 8-13, 9 runs): median 31.6 ms against 22.7 ms,
// 1.39 times, met. (While the reply's 20,000 rows were made here on the UI thread at the call, about 7 ms the
// client spends on its worker: 25.4-27.0 ms against 14.6-15.3 ms, 1.71-1.76 times at 3 runs, and 2.03 times at
// 9, NOT met reliably; before the one-pass fold 30.5-36.8 ms against 12.7-18.8 ms; 64.8 ms against 15.6 ms; and
// without the pace and days cards, 53.7 ms against 6.1 ms.) The
// Outflow deck with 500 lines (its split and biggest payments made too) 15.4 ms against 12.5 ms, 1.23 times,
// met (before the lines' keys were made only with owner figures: 1.94 times); a week's "Load 10 more" 0.57 ms,
// met (29 ms while every change sorted the biggest payments by made keys); a category switch over 1,500 lines
// 0.74 ms, met; a tap on the 60-month days grid 0.12 ms, met.
//
//   bench_money_decks   (VELMORA_BENCH_RUNS: runs per figure, 9 by default)
#include "deck_frame.h"
#include "core/clock.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "kits/report/onb_chase.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"
#include "onb_os_parties.h"
#include "screens/onb_decks/onb_swipe_chase.h"
#include "screens/onb_decks/onb_swipe_burn.h"
#include "screens/onb_decks/onb_swipe_outstanding.h"
#include "screens/onb_decks/onb_swipe_runway.h"
#include "core/async.h"
#include "kits/report/onb_burn_repository.h"
#include "kits/report/onb_runway_host.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QDate>
#include <QElapsedTimer>
#include <QThreadPool>
#include <algorithm>
#include <deque>
#include <future>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using Figures = bench_kit::MinMedianNs;

template <typename F>
Figures time(int runs, F&& f) {
  return bench_kit::minMedianNsOf(runs, std::forward<F>(f));
}

Json chaseAnswer(int customers) {
  Json rows = Json::array();
  const QDate asOn(2025, 3, 15);
  for (int i = 0; i < customers; ++i) {
    Json bills = Json::array();
    for (int b = 0; b < 3; ++b) {
      const int age = 10 + 20 * b + i % 7;
      bills.push_back({{"band", b == 2 ? "overdue" : "dueNow"}, {"leftover_kind", "none"},
                       {"chase_basis", b == 1 ? "habit" : "billTerms"}, {"age_days", age},
                       {"chase_due_date", asOn.addDays(-age + 30).toString(QStringLiteral("yyyyMMdd")).toStdString()},
                       {"due_now_margin_days", 5}});
    }
    rows.push_back({{"ledger_guid", "L" + std::to_string(i)}, {"company_guid", "C1"}, {"customer", "CUSTOMER " + std::to_string(i)},
                    {"amount", 100000 - i}, {"chase_overdue_amount", 40000}, {"due_now_amount", 30000},
                    {"not_due_amount", 30000 - i}, {"unassessed_amount", 0}, {"unlinked_amount", 0},
                    {"allocation_pending_amount", 0}, {"habit_known", true}, {"habit_days", 41},
                    {"habit_source", "ownRecent"}, {"supporting_bills", std::move(bills)}});
  }
  return Json{{"question_id", "receivables.collection_priority"},
              {"selections", {{"company_guid", "C1"}, {"as_on", "20250315"}}},
              {"match_count", customers},
              {"export_rows", std::move(rows)}};
}

Json agesAnswer(int customers) {
  Json rows = Json::array();
  for (int i = 0; i < customers; ++i)
    rows.push_back({{"ledger_guid", "L" + std::to_string(i)}, {"company_guid", "C1"},
                    {"band_amounts", {{"0-30", 40000}, {"31-60", 30000}, {"61-90", 0}, {"91+", 30000 - i}, {"Date not recorded", 0}}},
                    {"gross_open_bills", 100000 - i}, {"unapplied_credits", 0}, {"amount", 100000 - i}, {"ties", true}});
  return Json{{"page_id", "receivables.ageing"}, {"company_guid", "C1"}, {"to_date", "20250315"}, {"method", "fifo_adjusted"},
              {"clock", "bill_date"}, {"ageing_edges", Json::array({30, 60, 90})},
              {"answer", {{"report_id", "R2"},
                          {"scope", {{"company_guid", "C1"}, {"as_on", "20250315"}, {"clock", "billDate"}, {"method", "fifoAdjusted"}}},
                          {"company_totals", {{"bands", Json::array({"0-30", "31-60", "61-90", "91+", "Date not recorded"})}}},
                          {"export_rows", rows}}}};
}

std::shared_ptr<OnbRemoteDb> chaseDb(int customers) {
  auto rows = std::make_shared<Json>(chaseAnswer(customers));
  auto ages = std::make_shared<Json>(agesAnswer(customers));
  // Each answer echoes the day asked.
  auto route = makeCallRoute([rows, ages](QString name, Json a) -> QCoro::Task<Json> {
    Json copy = name == QStringLiteral("getFinalBusinessQuestionExport") ? *rows : *ages;
    if (copy.contains("selections")) {
      copy["selections"]["as_on"] = a["as_on"];
    } else {
      copy["to_date"] = a["to_date"];
      copy["answer"]["scope"]["as_on"] = a["to_date"];
    }
    co_return copy;
  });
  return std::make_shared<OnbRemoteDb>(QStringLiteral("C1"), route, route);
}

// The chase deck made in a window over answers given at once, to the first frame drawn with its boxes.
double chaseFirstFrame(QQmlEngine& engine, int customers) {
  OnbPreload::reset();
  OnbSalesRepository repository(chaseDb(customers));
  return bench_decks::deckFirstFrame<OnbChaseSwipeState>(
             engine, QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbChaseSwipe.qml")),
             {{QStringLiteral("companyGuid"), QStringLiteral("C1")},
              {QStringLiteral("repository"), QVariant::fromValue(static_cast<QObject*>(&repository))}},
             &OnbChaseSwipeState::changed, [](OnbChaseSwipeState* st) { return st->body() == OnbChaseSwipeState::Body::Boxes; })
      .ms;
}

// The receivables answers of a company of `parties` customers: R1 and the four ageing calls, each echoing
// what was asked.
std::shared_ptr<OnbRemoteDb> receivablesDb(int parties) {
  Json rows = Json::array(), credit = Json::array();
  for (int i = 0; i < parties; ++i) {
    rows.push_back({{"company_guid", "C1"}, {"ledger_guid", "L" + std::to_string(i)}, {"customer", "CUSTOMER " + std::to_string(i)},
                    {"amount", 100000 - i}, {"oldest_bill_date", "20240401"}});
    if (i % 10 == 0)
      credit.push_back({{"company_guid", "C1"}, {"ledger_guid", "K" + std::to_string(i)}, {"customer", "ADVANCE " + std::to_string(i)},
                        {"credit_amount", 500}});
  }
  auto r1 = std::make_shared<Json>(Json{
      {"answer",
       {{"report_id", "R1"},
        {"state", "available"},
        {"scope", {{"company_guid", "C1"}, {"as_on", "20250315"}}},
        {"export_rows", std::move(rows)},
        {"company_totals",
         {{"total_owed", 100000.0 * parties}, {"customer_credit_total", 500.0 * double(credit.size())},
          {"customers_in_credit", credit.size()}, {"customer_credit_rows", std::move(credit)}}}}}});
  auto route = makeCallRoute([r1, parties](QString name, Json a) -> QCoro::Task<Json> {
    if (name == QStringLiteral("getFinalReceivablesDashboard")) {
      Json copy = *r1;
      copy["answer"]["scope"]["as_on"] = a["asOnDate"];
      co_return copy;
    }
    const double total = 100000.0 * parties;
    co_return Json{{"page_id", "receivables.ageing"}, {"company_guid", "C1"}, {"to_date", a["to_date"]}, {"method", a["method"]},
                   {"clock", a["clock"]}, {"method_explanation", "Oldest bill first."},
                   {"answer", {{"totals", {{"bands", Json::array({"Not due", "0-30", "31-60", "61-90", "90+"})},
                                           {"band_amounts", {{"Not due", total * 0.2}, {"0-30", total * 0.3}, {"31-60", total * 0.2},
                                                             {"61-90", total * 0.2}, {"90+", total * 0.1}}},
                                           {"band_counts", {{"Not due", parties}, {"0-30", parties}, {"31-60", parties},
                                                            {"61-90", parties}, {"90+", parties}}},
                                           {"gross_open_bills", total}, {"unapplied_credits", 0}, {"net_receivable", total}}}}}};
  });
  return std::make_shared<OnbRemoteDb>(QStringLiteral("C1"), route, route);
}

// The Receivables deck made in a window over answers given at once, to the first frame drawn after its full
// read (R1 and four ageing calls) has come.
double receivablesFirstFrame(QQmlEngine& engine, int parties) {
  OnbPreload::reset();
  OnbSalesRepository repository(receivablesDb(parties));
  const bench_decks::DeckFrame f = bench_decks::deckFirstFrame<OnbOutstandingSwipeState>(
      engine, QUrl(QStringLiteral("qrc:/Velmora/OnbDecks/OnbOutstandingSwipe.qml")),
      {{QStringLiteral("companyGuid"), QStringLiteral("C1")}, {QStringLiteral("side"), QStringLiteral("receivable")},
       {QStringLiteral("repository"), QVariant::fromValue(static_cast<QObject*>(&repository))}},
      &OnbOutstandingSwipeState::changed, [](OnbOutstandingSwipeState* st) { return st->hasFull(); });
  if (!f.ready) {
    std::fprintf(stderr, "the receivables deck's full read did not come\n");
    std::exit(1);
  }
  return f.ms;
}

// Books of one bank and 50 expense ledgers whose window holds `vouchers` payments of two lines each, answered
// at once. With `parsedAside`, the window's first reply is made beforehand on a pooled thread and handed over
// whole, as the cloud client hands over a reply it parsed on its worker; any later one is copied at the call.
std::shared_ptr<OnbRemoteDb> burnDb(int vouchers, bool parsedAside = false) {
  Json groups = Json::array({{{"group_guid", "g-bank"}, {"name", "Bank Accounts"}, {"reserved_name", "Bank Accounts"}, {"parent_guid", nullptr}},
                             {{"group_guid", "g-ind"}, {"name", "Indirect Expenses"}, {"reserved_name", "Indirect Expenses"}, {"parent_guid", nullptr}}});
  Json ledgers = Json::array({{{"ledger_guid", "bank"}, {"name", "HDFC Bank"}, {"parent_guid", "g-bank"}}});
  for (int i = 0; i < 50; ++i)
    ledgers.push_back({{"ledger_guid", "e" + std::to_string(i)}, {"name", "Expense " + std::to_string(i)}, {"parent_guid", "g-ind"}});
  auto rows = std::make_shared<Json>(Json::array());
  for (int v = 0; v < vouchers; ++v) {
    const std::string vg = "v" + std::to_string(v), d = QStringLiteral("202502%1").arg(1 + v % 28, 2, 10, QChar(u'0')).toStdString();
    rows->push_back({{"vg", vg}, {"d", d}, {"lg", "e" + std::to_string(v % 50)}, {"ln", ""}, {"a", -(100.0 + v % 97)}});
    rows->push_back({{"vg", vg}, {"d", d}, {"lg", "bank"}, {"ln", ""}, {"a", 100.0 + v % 97}});
  }
  auto parsed = std::make_shared<std::deque<Json>>();
  if (parsedAside) {
    // Waited for with a promise: a QFuture's wait would run the copy here when no pooled thread has taken it.
    std::promise<void> made;
    QThreadPool::globalInstance()->start([parsed, rows, &made] {
      parsed->push_back(Json{{"rows", *rows}});
      made.set_value();
    });
    made.get_future().wait();
  }
  auto route = makeCallRoute([groups, ledgers, rows, parsed](QString, Json a) -> QCoro::Task<Json> {
    const std::string sql = a["sql"].get<std::string>();
    const auto has = [&](const char* x) { return sql.find(x) != std::string::npos; };
    if (has("FROM groups")) co_return Json{{"rows", groups}};
    if (has("MAX(date)")) co_return Json{{"rows", Json::array({{{"d", "20250228"}}})}};
    if (has("FROM ledgers")) co_return Json{{"rows", ledgers}};
    if (has("vle.ledger_name ln")) {
      if (!parsed->empty()) {
        Json reply = std::move(parsed->front());
        parsed->pop_front();
        co_return reply;
      }
      co_return Json{{"rows", *rows}};
    }
    co_return Json{{"rows", Json::array()}};
  });
  return std::make_shared<OnbRemoteDb>(QStringLiteral("C1"), route, route);
}

// A deck made in a window over answers given at once, to the first frame drawn once `ready` holds.
template <typename State>
double deckFirstFrame(QQmlEngine& engine, const QString& url, const QVariantMap& properties, bool (*ready)(State*)) {
  OnbPreload::reset();
  const bench_decks::DeckFrame f = bench_decks::deckFirstFrame<State>(engine, QUrl(url), properties, &State::changed, ready);
  if (!f.ready) {
    std::fprintf(stderr, "%s did not load\n", qPrintable(url));
    std::exit(1);
  }
  return f.ms;
}

Json outflowReply(int lines) {
  Json items = Json::array();
  for (int i = 0; i < lines; ++i)
    items.push_back({{"name", "SUPPLIER " + std::to_string(i)}, {"amount", 1000 + i},
                     {"date", QStringLiteral("202601%1").arg(6 + i % 26, 2, 10, QChar(u'0')).toStdString()},
                     {"cls", i % 3 == 0 ? "locked" : i % 3 == 1 ? "people" : "vendors"}});
  return Json{{"asOf", "20260105"}, {"days", 28}, {"items", items}, {"weekTotals", Json::array({400000, 400000, 300000, 200000})}};
}

template <typename F>
void versus(const char* what, int runs, F&& frame, int few, int many) {
  (void)frame(few);
  std::vector<double> a, b;
  for (int i = 0; i < runs; ++i) {
    a.push_back(frame(few));
    b.push_back(frame(many));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  const double f = a[a.size() / 2], l = b[b.size() / 2];
  std::printf("%s: min %.1f / median %.1f ms against min %.1f / median %.1f ms, %.2f times (goal at most 2): %s\n", what,
              b.front(), l, a.front(), f, l / f, l <= 2 * f ? "met" : "NOT met");
}

// The Outflow deck's loader answering from the held reply.
class ReplyOutflow final : public OnbOutflowLoader {
 public:
  explicit ReplyOutflow(std::shared_ptr<Json> reply) : OnbOutflowLoader(nullptr), reply_(std::move(reply)) {}
  QCoro::Task<OnbRunwaySnapshot> load(QString, int) override { co_return OnbRunwaySnapshot::fromJson(*reply_); }

 private:
  std::shared_ptr<Json> reply_;
};

// The Burn Report's loader answering 60 months from the server.
class SixtyMonthsBurn final : public OnbBurnLoader {
 public:
  SixtyMonthsBurn() : OnbBurnLoader(nullptr) {}
  QCoro::Task<OnbBurnSnapshot> load(QString, OnbPeriod period, QString) override {
    OnbBurnSnapshot b;
    b.period = period;
    b.fromServer = true;
    b.cellsAreDays = false;
    b.spanDays = 1826;
    for (int i = 0; i < 60; ++i) b.cells.push_back({QDate(2020, 4, 1).addMonths(i).toString(QStringLiteral("yyyyMMdd")), double(i % 7) * 1000});
    b.totalBurn = 1;
    co_return b;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bench_kit::offscreenUnlessSet();
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  Clock::setInstance(nullptr);
  const int runs = bench_kit::runsAsked(9);

  // 500 rows: the most one chase read brings.
  const Json answer = chaseAnswer(int(kOnbChaseRowLimit));
  std::size_t read = 0;
  const Figures chase = time(runs, [&] { read = onbChaseRows(answer, QStringLiteral("20250315"), QStringLiteral("C1")).rows.size(); });
  const double perRowUs = chase.median / 1e3 / double(read);
  std::printf("onbChaseRows of %zu customers: min %.2f ms, median %.2f ms, %.2f us a row (goal under 5 us a row): %s\n", read,
              chase.min / 1e6, chase.median / 1e6, perRowUs, perRowUs < 5 ? "met" : "NOT met");

  OnbOutstandingSnapshot s;
  for (int i = 0; i < 1200; ++i)
    s.parties.push_back({QStringLiteral("CUSTOMER %1").arg(i), QStringLiteral("L%1").arg(i), QStringLiteral("20240401"), 1e6 - i});
  s.total = 1e9;
  std::vector<double> per;
  for (int run = 0; run < runs; ++run) {
    OnbOsParties parties;
    parties.show(s, OnbOsSide::receivable, true);
    while (parties.shown() < 1200) {
      QElapsedTimer t;
      t.start();
      parties.revealMore();
      per.push_back(double(t.nsecsElapsed()));
    }
  }
  std::sort(per.begin(), per.end());
  const double median = per[per.size() / 2] / 1e6;
  std::printf("parties reveal over 1,200 parties (%zu reveals): min %.3f ms, median %.3f ms, max %.3f ms (goal under 16 ms): %s\n",
              per.size(), per.front() / 1e6, median, per.back() / 1e6, median < 16 ? "met" : "NOT met");

  {
    // "Show 10 more" over 500 customers, from 5 boxes to all of them.
    std::vector<double> more;
    for (int run = 0; run < std::max(1, runs / 3); ++run) {
      OnbPreload::reset();
      OnbChaseSwipeState deck;
      deck.setDatabase(chaseDb(500));
      deck.setCompanyGuid(QStringLiteral("C1"));
      deck.setAsOn(QStringLiteral("20250315"));
      deck.setShown(true);
      deck.start();
      while (deck.body() == OnbChaseSwipeState::Body::Loading) QCoreApplication::processEvents();
      while (deck.shownCount() < 500) {
        QElapsedTimer t;
        t.start();
        deck.showMore();
        more.push_back(double(t.nsecsElapsed()));
      }
    }
    std::sort(more.begin(), more.end());
    const double m = more[more.size() / 2] / 1e6;
    std::printf("chase deck \"Show 10 more\" to 500 boxes (%zu taps): min %.3f ms, median %.3f ms, max %.3f ms (goal under 16 ms): %s\n",
                more.size(), more.front() / 1e6, m, more.back() / 1e6, m < 16 ? "met" : "NOT met");
  }
  {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    (void)chaseFirstFrame(engine, 10);  // the engine's first compile
    std::vector<double> few, many;
    for (int i = 0; i < runs; ++i) {
      few.push_back(chaseFirstFrame(engine, 10));
      many.push_back(chaseFirstFrame(engine, 500));
    }
    std::sort(few.begin(), few.end());
    std::sort(many.begin(), many.end());
    const double f = few[few.size() / 2], l = many[many.size() / 2];
    std::printf("chase deck's first frame, 500 customers against 10: min %.1f / median %.1f ms against min %.1f / median %.1f ms, "
                "%.2f times (goal at most 2): %s\n",
                many.front(), l, few.front(), f, l / f, l <= 2 * f ? "met" : "NOT met");
  }
  {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    (void)receivablesFirstFrame(engine, 10);
    std::vector<double> few, many;
    for (int i = 0; i < runs; ++i) {
      few.push_back(receivablesFirstFrame(engine, 10));
      many.push_back(receivablesFirstFrame(engine, 1200));
    }
    std::sort(few.begin(), few.end());
    std::sort(many.begin(), many.end());
    const double f = few[few.size() / 2], l = many[many.size() / 2];
    std::printf("receivables full read (R1 and four ageing calls) to first frame, 1,200 customers against 10: min %.1f / "
                "median %.1f ms against min %.1f / median %.1f ms, %.2f times (goal at most 2): %s\n",
                many.front(), l, few.front(), f, l / f, l <= 2 * f ? "met" : "NOT met");
  }
  {
    // The burn fold: a busy month of 10,000 payments, per row (two rows a payment).
    std::vector<double> per;
    const auto db = burnDb(10000);
    for (int i = 0; i < std::max(1, runs / 3); ++i) {
      OnbBurnRepository repo(db);
      const auto ledgers = waitForTask(repo.ledgerMap(QStringLiteral("C1")));
      QElapsedTimer t;
      t.start();
      (void)waitForTask(repo.fold(QStringLiteral("C1"), QStringLiteral("20250201"), QStringLiteral("20250228"), ledgers));
      per.push_back(double(t.nsecsElapsed()) / 20000 / 1e3);
    }
    std::sort(per.begin(), per.end());
    const double m = per[per.size() / 2];
    std::printf("burn fold of 10,000 payments (20,000 rows): median %.2f us a row (goal under 5 us a row): %s\n", m,
                m < 5 ? "met" : "NOT met");
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    versus("Burn Report's first frame, a month of 10,000 payments against 10", std::max(1, runs / 3),
           [&](int n) {
             OnbSalesRepository repository(burnDb(n, true));
             return deckFirstFrame<OnbBurnSwipeState>(
                 engine, QStringLiteral("qrc:/Velmora/OnbDecks/OnbBurnSwipe.qml"),
                 {{QStringLiteral("companyGuid"), QStringLiteral("C1")},
                  {QStringLiteral("repository"), QVariant::fromValue(static_cast<QObject*>(&repository))}},
                 [](OnbBurnSwipeState* s) { return s->body() == OnbBurnSwipeState::Body::Loaded; });
           },
           10, 10000);
    // The Outflow deck: 500 lines against 10, its week detail open.
    auto reply = std::make_shared<Json>();
    OnbRunwayHost::outflow().setPlain(std::make_shared<ReplyOutflow>(reply));
    versus("Outflow deck's first frame, 500 lines against 10", runs,
           [&](int n) {
             *reply = outflowReply(n);
             return deckFirstFrame<OnbRunwaySwipeState>(engine, QStringLiteral("qrc:/Velmora/OnbDecks/OnbRunwaySwipe.qml"),
                                                        {{QStringLiteral("companyGuid"), QStringLiteral("C1")}},
                                                        [](OnbRunwaySwipeState* s) { return s->body() == OnbRunwaySwipeState::Body::Loaded; });
           },
           10, 500);
    // A week's "Show more" over 500 lines.
    *reply = outflowReply(1500);
    OnbPreload::reset();
    OnbRunwaySwipeState deck;
    deck.setCompanyGuid(QStringLiteral("C1"));
    deck.setShown(true);
    deck.start();
    while (deck.body() == OnbRunwaySwipeState::Body::Loading) QCoreApplication::processEvents();
    deck.toggleWeek(0);
    std::vector<double> more;
    for (int i = 0; i < 20; ++i) {
      const QVariantMap vendors = deck.weekDetail().classes.back().toMap();
      QElapsedTimer t;
      t.start();
      deck.reveal(vendors[QStringLiteral("key")].toString(), vendors[QStringLiteral("count")].toInt());
      (void)deck.weekDetail();
      more.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(more.begin(), more.end());
    std::printf("Outflow week \"Load 10 more\" over a week of about 90 supplier lines: median %.3f ms, max %.3f ms (goal under 16 ms): %s\n",
                more[more.size() / 2], more.back(), more[more.size() / 2] < 16 ? "met" : "NOT met");
    // A category switch of the split card over the same 1,500 lines.
    std::vector<double> switches;
    for (int i = 0; i < 30; ++i) {
      QElapsedTimer t;
      t.start();
      deck.toggleClass(i % 3);
      (void)deck.classDetail();
      switches.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(switches.begin(), switches.end());
    std::printf("Outflow category switch over 1,500 lines: median %.3f ms, max %.3f ms (goal under 16 ms): %s\n",
                switches[switches.size() / 2], switches.back(), switches[switches.size() / 2] < 16 ? "met" : "NOT met");
    OnbRunwayHost::outflow().clear();

    // The Burn Report's days grid of 60 months: a tapped month redraws the grid's slots.
    OnbRunwayHost::burn().setPlain(std::make_shared<SixtyMonthsBurn>());
    OnbPreload::reset();
    OnbBurnSwipeState burn;
    burn.setRepository(std::make_shared<OnbBurnRepository>(burnDb(10)));
    burn.setCompanyGuid(QStringLiteral("C1"));
    burn.start();
    while (burn.body() != OnbBurnSwipeState::Body::Loaded) QCoreApplication::processEvents();
    std::vector<double> taps;
    for (int i = 0; i < 60; ++i) {
      QElapsedTimer t;
      t.start();
      burn.selectCell(i);
      (void)burn.daysSelected();
      taps.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(taps.begin(), taps.end());
    std::printf("Burn Report's 60-month grid, a tapped month: median %.3f ms, max %.3f ms (goal under 16 ms): %s\n",
                taps[taps.size() / 2], taps.back(), taps[taps.size() / 2] < 16 ? "met" : "NOT met");
    OnbRunwayHost::burn().clear();
  }
  return 0;
}
