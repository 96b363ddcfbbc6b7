// The cash and bank answers at scale. The sample books (large by default) go into the cloud stand-in as a
// sync sends them; the stand-in's replies for their first financial year are then replayed to the screens
// (the stand-in itself is not timed here), offscreen:
//   (a) money received for the year by paying ledger, every customer with its months and vouchers: the page
//       opened with that reply, from the check to its first frame drawn, against the same answer cut to 10
//       rows; goal: at most twice; and the 10-row answer from its reply handed over to its first frame drawn
//       (frame_clock.h's frame); goal: under 16 ms;
//   (b) a drill step (the largest payer's months) and "Next 3" on it; goal: each under 16 ms;
//   (c) the combined balances check ("cash_bank.all_balances.v1" on the year's last day); goal: under 2 ms;
//   (d) a month tap on the bank's monthly movement; goal: under 16 ms.
//
// Last runs (15 cores shared with other builds, 5 runs each, large books: 1,195 paying ledgers, 7,588
// vouchers): (a) 10 rows 95 to 117 ms, all rows 144 to 171 ms, x1.45 to x1.51, met (before the rows were the
// list's own, 9,410 ms, x54); (b) drill step 13.3 ms, met in the last run and 22.1 ms, NOT met, in the one
// before under heavier load; "Next 3" 0.12 to 0.18 ms, met; (c) 0.05 to 0.06 ms, met; (d) 0.07 to 0.10 ms, met.
// 3 Jan 2027: the 10-row answer from its reply (handed over once the page is up) to its first frame took
// 59-60 ms: the page copied the reply (3.7 ms: it keeps every ledger of the company for the choices) and found
// repeated choices by a scan of those kept so far (1,198 ledgers, 8 ms with the rest of the build); now it
// takes the reply and looks the choices up in a set. Three runs: 13.1 / 12.6 / 12.8 ms (median of 7 each;
// max 13.5 / 12.8 / 14.6), met; (a) all rows x1.15 / x1.14 / x1.14, met.
// Later: the check-to-first-frame figures held the harness's own settle after loading the page (50 ms of wall
// time, not the program's); timed without it, 3 runs of 5 (load 6-8): 10 rows 17.7 / 18.0 / 19.7 ms, 1,198 rows
// 27.2 / 28.4 / 28.8 ms, x1.46 / x1.51 / x1.60, met; the 10 rows from the reply 12.5 / 13.8 / 14.0 ms, met.
//
//   bench_cash_bank_answers   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "frame_clock.h"
#include "bench_books.h"
#include "bench_kit.h"
#include "final/question_bank/cash_bank/bank_group_balances_screen.h"
#include "final/question_bank/cash_bank/bank_monthly_movement_screen.h"
#include "final/question_bank/cash_bank/cash_bank_counterparty_screen.h"
#include "final/question_bank/cash_bank/cash_bank_question_screens.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() {
    cloud_standin::registerCashBankRoutes(standin, cloud, std::make_shared<cloud_standin::CashBankSwitches>());
  }
  void TestBody() override {}
  Json ask(const Json& args) { return testing_support::run(client->rpc(u"getFinalBusinessQuestion"_s, args)); }
};

int runs() {
  return std::max(
      1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 7);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

using bench_kit::msSince;

// A route answering every read with `reply` (asked as the stand-in was asked, so its echo fits).
CallRoutePtr replaying(Json reply) {
  return makeCallRoute([reply](QString, Json) -> QCoro::Task<Json> { co_return Json(reply); });
}

QVariantMap pageProps(const std::string& company, const std::string& from, const std::string& to, CallRoutePtr route) {
  return {{u"companyGuid"_s, qs(company)},
          {u"companyName"_s, u"Sample Books"_s},
          {u"fromYmd"_s, qs(from)},
          {u"toYmd"_s, qs(to)},
          {u"listingId"_s, u"cash_bank.received.all.v1"_s},
          {u"wording"_s, u"Who paid us?"_s},
          {u"destination"_s, u"cash_bank_counterparties"_s},
          {u"call"_s, QVariant::fromValue(route)}};
}

// The page opened over the reply, from its read to the first frame drawn with the answer.
double toFirstFrame(const QVariantMap& props) {
  const QUrl view(u"qrc:/Velmora/Final/CashBankQuestions/CashBankCounterpartyScreen.qml"_s);
  std::vector<double> ms;
  for (int r = 0; r < runs(); ++r) {
    QmlHarness h;
    h.loadWithoutSettling();
    CashBankCounterpartyScreenState* state = nullptr;
    QElapsedTimer t;
    h.load(view, props, QSize(390, 844), [&](QObject* st) {
      state = qobject_cast<CashBankCounterpartyScreenState*>(st);
      t.start();
    });
    if (!state || !h.window()) return -1;
    bool swapped = false;
    QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] {
      if (state->status() == ScreenState::Status::Loaded) swapped = true;
    });
    h.window()->show();
    QElapsedTimer limit;
    limit.start();
    while (!swapped && limit.elapsed() < 60000) {
      if (state->status() == ScreenState::Status::Loaded) h.window()->update();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    if (!swapped) return -1;
    ms.push_back(msSince(t));
  }
  return median(ms);
}

// The page made and shown first, its reply handed over 200 ms after it asked (as a reply comes over the
// network, after the page is up): from the hand-over (the reply's copy made) to the first frame drawn with
// the answer, the frame drawn by grabbing the window with the platform's update idle time at 0
// (frame_clock.h), so no nap of the bench's is timed.
std::vector<double> replyToFirstFrame(QVariantMap props, const Json& reply) {
  const QUrl view(u"qrc:/Velmora/Final/CashBankQuestions/CashBankCounterpartyScreen.qml"_s);
  std::vector<double> ms;
  for (int r = 0; r < runs(); ++r) {
    QElapsedTimer clock;
    qint64 arrivedNs = -1;
    props.insert(u"call"_s, QVariant::fromValue(makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
                   co_await QCoro::sleepFor(std::chrono::milliseconds(200));
                   Json copy = reply;
                   arrivedNs = clock.nsecsElapsed();
                   co_return copy;
                 })));
    clock.start();
    QmlHarness h;
    CashBankCounterpartyScreenState* state = nullptr;
    h.load(view, props, QSize(390, 844), [&](QObject* st) { state = qobject_cast<CashBankCounterpartyScreenState*>(st); });
    if (!state || !h.window()) return {};
    h.window()->show();
    QElapsedTimer limit;
    limit.start();
    while (state->status() != ScreenState::Status::Loaded && limit.elapsed() < 60000) QCoreApplication::processEvents();
    if (state->status() != ScreenState::Status::Loaded || arrivedNs < 0) return {};
    bench_frame::drawNow(h.window());
    ms.push_back(double(clock.nsecsElapsed() - arrivedNs) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return ms;
}

template <class S>
void settle(S& s) {
  QElapsedTimer limit;
  limit.start();
  while ((s.status() == ScreenState::Status::Loading || s.status() == ScreenState::Status::Idle) &&
         limit.elapsed() < 60000)
    QCoreApplication::processEvents();
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  bench_kit::drawOffscreen();
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  const sb::Size size = bench_kit::booksAsked();
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchers<Cloud>);
  const std::string company = books.company.guid, from = books.company.startingFrom;
  const std::string to =
      QDate::fromString(qs(from), u"yyyyMMdd"_s).addYears(1).addDays(-1).toString(u"yyyyMMdd"_s).toStdString();

  const Json received = cloud->ask(Json{{"report_id", "cash_bank.received.all.v1"},
                                        {"company_guid", company},
                                        {"from_date", from},
                                        {"to_date", to},
                                        {"side", "in"},
                                        {"money_scope", "all"},
                                        {"counter_scope", "all"},
                                        {"group_view", false},
                                        {"movement", "external"}});
  const Json balances =
      cloud->ask(Json{{"report_id", "cash_bank.all_balances.v1"}, {"company_guid", company}, {"as_on", to}});
  const Json movement = cloud->ask(
      Json{{"report_id", "bank.monthly_movement.v1"}, {"company_guid", company}, {"from_date", from}, {"to_date", to}});
  std::size_t vouchers = 0;
  for (const Json& row : received["rows"]) vouchers += row["events"].size();
  std::printf("money received %s: %zu paying ledgers, %zu vouchers\n", received["total"].get<std::string>().c_str(),
              received["rows"].size(), vouchers);

  registerCashBankQuestionScreens();
  // (a) the whole answer against ten of its rows, to the first frame.
  Json ten = received;
  ten["rows"] = Json::array();
  for (size_t i = 0; i < std::min<size_t>(10, received["rows"].size()); ++i) ten["rows"].push_back(received["rows"][i]);
  const double frameTen = toFirstFrame(pageProps(company, from, to, replaying(ten)));
  const double frameAll = toFirstFrame(pageProps(company, from, to, replaying(received)));
  if (frameTen < 0 || frameAll < 0) return std::fprintf(stderr, "the counterparty page did not draw\n"), 1;
  std::printf("(a) check to first frame: 10 rows %.1f ms, %zu rows %.1f ms, x%.2f (goal at most x2) %s\n", frameTen,
              received["rows"].size(), frameAll, frameAll / frameTen, verdict(frameAll <= 2 * frameTen));
  // (a) the 10-row answer from its reply to its first frame.
  const std::vector<double> tenFrames = replyToFirstFrame(pageProps(company, from, to, nullptr), ten);
  if (tenFrames.empty()) return std::fprintf(stderr, "the 10-row page did not draw\n"), 1;
  std::printf("(a) reply to first frame, 10 rows: %.1f / %.1f / %.1f ms (min / median / max of %zu; goal under 16 ms) %s\n",
              tenFrames.front(), median(tenFrames), tenFrames.back(), tenFrames.size(), verdict(median(tenFrames) < 16));

  // (b) a drill step and "Next 3" on the largest payer's months.
  std::vector<double> drill, next;
  for (int r = 0; r < runs(); ++r) {
    CashBankCounterpartyScreenState s;
    s.setServices({});
    s.setShown(true);
    CashBankCounterpartyScreenState::Inputs in;
    in.companyGuid = qs(company);
    in.fromYmd = qs(from);
    in.toYmd = qs(to);
    in.route = replaying(received);
    in.listingId = u"cash_bank.received.all.v1"_s;
    in.destination = u"cash_bank_counterparties"_s;
    s.open(in);
    settle(s);
    if (s.status() != ScreenState::Status::Loaded || s.rowList().empty()) return std::fprintf(stderr, "no answer\n"), 1;
    QElapsedTimer t;
    t.start();
    s.tapRow(0);
    drill.push_back(msSince(t));
    t.restart();
    s.nextPage();
    next.push_back(msSince(t));
  }
  const double d = median(drill), n = median(next);
  std::printf("(b) drill step %.3f ms, Next 3 %.3f ms (goal each under 16 ms) %s\n", d, n, verdict(d < 16 && n < 16));

  // (c) the combined balances check.
  std::vector<double> check;
  for (int r = 0; r < runs() * 10; ++r) {
    QElapsedTimer t;
    t.start();
    bank_balances::validate(balances, u"cash_bank.all_balances.v1"_s, qs(company), qs(to), QString());
    check.push_back(msSince(t));
  }
  const double c = median(check);
  std::printf("(c) combined balances check %.3f ms over %zu groups (goal under 2 ms) %s\n", c,
              balances["groups"].size(), verdict(c < 2));

  // (d) a month tap on the bank's movement.
  BankMonthlyMovementScreenState m;
  m.setShown(true);
  m.open({qs(company), u"Sample Books"_s, qs(from), qs(to), replaying(movement), false});
  settle(m);
  if (m.status() != ScreenState::Status::Loaded) return std::fprintf(stderr, "no movement answer\n"), 1;
  std::vector<double> taps;
  for (int r = 0; r < runs(); ++r) {
    QElapsedTimer t;
    t.start();
    m.selectMonth(r % std::max<int>(1, int(movement["months"].size())));
    taps.push_back(msSince(t));
  }
  const double tap = median(taps);
  std::printf("(d) movement month tap %.3f ms (goal under 16 ms) %s\n", tap, verdict(tap < 16));
  return 0;
}
