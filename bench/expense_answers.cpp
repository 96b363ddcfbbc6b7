// The expense answer states at scale, over scripted replies (no stand-in; the view only in (c) and (e)):
//   (a) a keystroke over 60 heads on the head-list page: the search applied and the rows rebuilt;
//       goal: under 16 ms;
//   (b) the booked-against page's reply applied (checked, hero and rows worded) with a row per customer
//       (1,200 rows) against a 10-row answer, compared per row; goal: at most twice;
//   (c) the booked-against page opened offscreen at 390x844 with that reply in hand, to its first frame drawn,
//       1,200 rows against 10; goal: at most twice; and the 10-row page made first, its reply handed over 200 ms
//       after it asked, from the hand-over to its first frame drawn; goal: under 16 ms;
//   (d) expenses booked against paid: the whole-reply check over 5,000 bookings, per booking; goal: under 2 us;
//   (e) its bookings page (a party of one head) opened at 390x844 to its first frame, 2,000 bookings against
//       10; goal: at most twice.
//   (f) the stand-in's booked-against-paid answer over the large books (100,000 vouchers) synced as a sync
//       sends them, for the books' second financial year, request to reply read; goal: under 1 s.
// (a) to (e) replay scripted replies in the shape the stand-in gives.
//
// Last runs (15 cores shared with other builds, 4 runs of 5 each, the last on the merged branch): (a) 0.14 to
// 0.19 ms, met; (b) 10 rows 0.06 to 0.13 ms, 1,200 rows 7.7 to 19.2 ms, x0.83 to x1.28 per row, met; (c) 10 rows
// 70 to 75 ms, 1,200 rows 79 to 84 ms, x1.07 to x1.19, met (the ledgers are a ListView over the keyed rows: only
// those in view are made; before, every row was made and it was x16 to x19); (d) 0.84 to 1.37 us a booking,
// met; (e) 10 bookings 73 to 98 ms, 2,000 bookings 114 to 133 ms, x1.17 to x1.76, met.
// (f), large books (30,002 bookings in the year, a 38 MB reply), machine shared with other builds: 1.85 to
// 2.22 s, median 1.88 s, NOT met (it was 4.4 to 5.8 s, then 2.0 to 2.6 s). Of it, the answer's building is
// 1.3 to 1.6 s: the period's vouchers and lines 0.55 to 0.65 s in the database (each voucher's text read
// from its row 0.25 s, its lines from the covering index 0.14 s), 0.3 s more to take in; the parties'
// payments 0.35 s, the grouping 0.2 s. Then the reply's dump 0.3 to 0.4 s and the client's one parse 0.2 to
// 0.3 s. Before, every line read its voucher's text again, each party walked every voucher, and the head and
// party maps copied their rows each time they grew.
// Then the reply was written as text (no tree of every booking built and dumped; the business question route
// splices it in), each voucher's row taken apart once and fetched in day order, the parties' history read
// from the indexes alone (a voucher's key is its GUID), the lines taken in place and the books model read
// once: at load 28 to 30 (15 cores, other helpers' builds and benches) 1.13 to 1.51 s, median 1.22 s, NOT
// met; at load 38 to 45 beside another bench 1.32 to 1.81 s, median 1.63 s. The same bench before these, at
// load 15 to 18: 2.40 to 4.21 s, median 2.69 s. What is left is mostly the period's vouchers fetched from
// their rows (about 30,000 pages) and the 38 MB the client parses.
// Then each voucher's number, type and narration were kept beside its row and, with its key, under an index
// by day, and each bill line's name, kind and amount under an index by ledger: the period's vouchers and the
// parties' bill lines come off indexes, no voucher or bill row is read (unless its texts are too long to
// keep there), and the reply's texts and amounts are written in runs. The reply is byte for byte the one
// before. Run side by side with the code before, at load 15 to 21: 676 to 871 ms, median 780 ms, met (the
// code before, the same minutes: 1,057 to 1,417 ms, median 1,155 ms, NOT met); alone at load 22 to 24,
// median 695 ms; alone at load 18 to 21, 778 to 989 ms, median 834 ms. Of it: the period's vouchers and lines 0.27 to 0.29 s (0.35 s on a first read after the
// sync; 0.47 to 0.52 s before), the parties' payments 0.06 s, their bill lines 1 ms (0.13 to 0.17 s read
// from the rows), the grouping and writing 0.11 s, then the reply's way to the client and its parse about
// 0.2 s. (a) to (e) in those two runs (their code the same in both): (a) 0.09 ms, met; (b) 1,200 rows 9.9
// and 14.0 ms against 0.05 ms for 10, x1.51 met and x2.19 NOT met; (c) x1.15 and x1.01, met; (d) 0.80 and
// 0.81 us a booking, met; (e) x0.97 and x1.25, met.
// 3 Jan 2027: (c) and (e) timed the harness's own settle after loading the page (50 ms of wall time, not the
// program's): 10 rows read 57-60 ms. Timed without it, 3 runs of 7 (load 6-8): (c) 10 rows 7.5 / 8.9 ms, 1,200
// rows 11.9 / 14.2 ms, x1.59 / x1.59, met; the 10 rows from the reply handed over 6.6 / 7.3 / 10.3 ms median (max
// 7.2 / 9.7 / 11.9), met; (e) 10 bookings 8.7 / 10.7 ms, 2,000 bookings 19.5 / 21.3 ms, x2.23 NOT met / x1.98 met
// (every booking's lines are worded before the first frame). With a booking's lines and links worded only when
// a view reads its row, 3 runs of 7 (load 7-12): (e) 10 bookings 8.7 / 8.9 / 9.4 ms, 2,000 bookings 9.6 / 10.4
// / 10.8 ms, x1.08 / x1.15 / x1.19, met; the pages' pictures (VELMORA_BENCH_PICTURES) byte for byte the same.
// Again at load 13-15: x0.95 / x1.28 / x1.42, met.
//
//   bench_expense_answers   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS: the size
//                            of (f)'s books, large by default; VELMORA_BENCH_ONLY=f or e: (f) or (e) alone)
#include "frame_clock.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "screen_pictures.h"
#include "core/call_route.h"
#include "final/expenses/screen/expense_answer_screen_state.h"
#include "final/expenses/expense_settlement.h"
#include "final/expenses/screen/expense_drill_screen_state.h"
#include "final/expenses/screen/expense_settlement_screen_state.h"
#include "final/expenses/screen/expense_screen_ids.h"
#include "final/expenses/screen/expense_screens.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/final_question_api.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

using bench_kit::median;

int runs() { return std::max(1, qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") ?: 7); }

Json presentation() {
  return Json{{"id", "expenses.heads.top"}, {"family", "Expenses"}, {"wording", "Which heads?"}, {"basis_line", "Net debit"},
              {"answer_state_field", "data_state"},
              {"states", {{"unavailable", "Not now"}, {"partial", "Some"}, {"zero", "None"}}}, {"caveats", Json::array()},
              {"list", {{"row_fields", {"name", "value"}}, {"title", "Heads"}, {"initial_rows", 10}, {"row_choices", {10, 20}},
                        {"visible_value_field", "value"}, {"visible_share_field", "share_pct"}}},
              {"hero", {{"value_field", "figure"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", true}}},
              {"search", {{"returned_rows_search", true}, {"all_master_items_search", false}}}};
}

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double keystroke() {
  Json rows = Json::array();
  for (int i = 0; i < 60; ++i)
    rows.push_back({{"expense_ledger_guid", "h" + std::to_string(i)}, {"name", "Expense head " + std::to_string(i)},
                    {"group_name", "Indirect Expenses"}, {"value", 1000 - i}, {"voucher_count", i}, {"drill_available", false}});
  const Json answer{{"company_guid", "co"}, {"data_state", "ready"}, {"total_heads_value", 60000}, {"head_count", 60}, {"rows", rows}};
  const auto api = std::make_shared<FinalQuestionApi>(makeCallRoute([answer](QString, Json) -> QCoro::Task<Json> {
    co_return Json{{"question", presentation()}, {"answer", answer}};
  }));
  ExpenseAnswerScreenState s;
  s.setServices({});
  s.openWith({{u"kind"_s, u"headList"_s}, {u"listId"_s, u"expenses.heads.top"_s}, {u"companyGuid"_s, u"co"_s},
              {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s},
              {u"api"_s, QVariant::fromValue(std::shared_ptr<const FinalQuestionApi>(api))}},
             nullptr);
  settle();
  std::vector<double> ms;
  const QString typed = u"expense head 1"_s;
  for (int r = 0; r < runs(); ++r)
    for (qsizetype n = 1; n <= typed.size(); ++n) {
      QElapsedTimer t;
      t.start();
      s.setSearchText(typed.left(n));
      ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
  return median(ms);
}

Json bookedAgainstReply(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({{"booked_against_key", "c" + std::to_string(i)}, {"name", "CUSTOMER " + std::to_string(i)},
                    {"value", 10000 - i}, {"tied", true}, {"rank", i + 1}, {"group_name", "Sundry Debtors"},
                    {"voucher_count", 3}});
  const Json reply{{"drill", {{"row_grain", "voucher"}, {"parent_identity_field", "booked_against_key"},
                              {"identity_bind", "identity"}, {"voucher_value_field", "value"},
                              {"metadata_fields", {"voucher_type"}}, {"hero_value_field", "total"},
                              {"hero_share_field", "share_pct"}, {"voucher_count_field", "voucher_count"},
                              {"voucher_tap", "exact_voucher"}, {"exact_lines", true}}},
                   {"rows", Json::array()},
                   {"answer", {{"company_guid", "co"}, {"expense_ledger_guid", "disc"}, {"data_state", "ready"},
                               {"ledger_count", n}, {"hero", {{"value", 1}, {"voucher_count", 3 * n}}}, {"rows", rows}}}};
  return reply;
}

QVariantMap bookedAgainstProps(const Json& reply) {
  const auto api = std::make_shared<FinalQuestionApi>(makeCallRoute([reply](QString, Json) -> QCoro::Task<Json> {
    co_return Json(reply);
  }));
  return {{u"kind"_s, u"bookedAgainst"_s}, {u"api"_s, QVariant::fromValue(std::shared_ptr<const FinalQuestionApi>(api))},
          {u"questionId"_s, u"expenses.heads.top"_s}, {u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s},
          {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"ledgerGuid"_s, u"disc"_s},
          {u"subjectName"_s, u"Discount Allowed"_s}, {u"basisLine"_s, u"Net debit"_s}};
}

double bookedAgainst(int n) {
  const Json reply = bookedAgainstReply(n);
  const auto api = std::make_shared<FinalQuestionApi>(makeCallRoute([reply](QString, Json) -> QCoro::Task<Json> {
    co_return Json(reply);
  }));
  std::vector<double> ms;
  for (int r = 0; r < runs(); ++r) {
    ExpenseDrillScreenState s;
    s.setServices({});
    QElapsedTimer t;
    t.start();
    s.open({{u"kind"_s, u"bookedAgainst"_s}, {u"api"_s, QVariant::fromValue(std::shared_ptr<const FinalQuestionApi>(api))},
            {u"questionId"_s, u"expenses.heads.top"_s}, {u"companyGuid"_s, u"co"_s}, {u"fromYmd"_s, u"20240401"_s},
            {u"toYmd"_s, u"20250331"_s}, {u"ledgerGuid"_s, u"disc"_s}, {u"subjectName"_s, u"Discount Allowed"_s}});
    while (s.phase() == ExpenseDrillScreenState::Phase::Loading) QCoreApplication::processEvents();
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return median(ms);
}

// The page opened with the reply in hand, to the first frame swapped with its rows drawn, at 390x844.
double bookedAgainstFrame(int n) {
  const QVariantMap props = bookedAgainstProps(bookedAgainstReply(n));
  const QUrl view = *ScreenRegistry::viewFor(ScreenIds::expenseBookedAgainst);
  std::vector<double> ms;
  for (int r = 0; r < runs(); ++r) {
    QmlHarness h;
    h.loadWithoutSettling();
    ExpenseDrillScreenState* state = nullptr;
    QElapsedTimer t;
    h.load(view, props, QSize(390, 844), [&](QObject* st) {
      state = qobject_cast<ExpenseDrillScreenState*>(st);
      t.start();
    });
    if (!state || !h.window()) return -1;
    bool swapped = false;
    QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] {
      if (state->phase() != ExpenseDrillScreenState::Phase::Loading) swapped = true;
    });
    h.window()->show();
    QElapsedTimer limit;
    limit.start();
    while (!swapped && limit.elapsed() < 20000) {
      if (state->phase() != ExpenseDrillScreenState::Phase::Loading) h.window()->update();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    if (!swapped) return -1;
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return median(ms);
}

// The page made and shown first, its reply handed over 200 ms after it asked (as a reply comes over the
// network, after the page is up): from the hand-over to the first frame drawn with its rows (the window
// grabbed, frame_clock.h's frame); min, median and max.
std::vector<double> bookedAgainstReplyFrame(int n) {
  const Json reply = bookedAgainstReply(n);
  const QUrl view = *ScreenRegistry::viewFor(ScreenIds::expenseBookedAgainst);
  std::vector<double> ms;
  for (int r = 0; r < runs(); ++r) {
    QElapsedTimer clock;
    qint64 arrivedNs = -1;
    QVariantMap props = bookedAgainstProps(reply);
    props.insert(u"api"_s, QVariant::fromValue(std::shared_ptr<const FinalQuestionApi>(std::make_shared<FinalQuestionApi>(
                               makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
                                 co_await QCoro::sleepFor(std::chrono::milliseconds(200));
                                 Json copy = reply;
                                 arrivedNs = clock.nsecsElapsed();
                                 co_return copy;
                               })))));
    clock.start();
    QmlHarness h;
    ExpenseDrillScreenState* state = nullptr;
    h.load(view, props, QSize(390, 844), [&](QObject* st) { state = qobject_cast<ExpenseDrillScreenState*>(st); });
    if (!state || !h.window()) return {};
    h.window()->show();
    QElapsedTimer limit;
    limit.start();
    while (state->phase() == ExpenseDrillScreenState::Phase::Loading && limit.elapsed() < 20000) QCoreApplication::processEvents();
    if (state->phase() == ExpenseDrillScreenState::Phase::Loading || arrivedNs < 0) return {};
    bench_frame::drawNow(h.window());
    ms.push_back(double(clock.nsecsElapsed() - arrivedNs) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), median(ms), ms.back()};
}

// A booked-against-paid reply with one head of `n` bookings, all under one recorded party.
Json settlementReply(int n) {
  const auto six = [](Json m) {
    for (const char* k : kExpenseSettlementAmounts) m[k] = "1000.00";
    m["state"] = "available", m["payment_state"] = "available";
    return m;
  };
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back(six({{"expense_entry_id", "e" + std::to_string(i)}, {"voucher_guid", "v" + std::to_string(i)},
                        {"voucher_type", "Journal"}, {"voucher_number", std::to_string(i)}, {"booking_date", "20240401"},
                        {"reason", "party_payments"}, {"settlement_voucher_guids", {"v" + std::to_string(i), "p1"}}}));
  Json party = six({{"party_guid", "p"}, {"name", "SUPPLIER"}, {"party_state", "recorded"}, {"rows", rows}});
  Json head = six({{"ledger_guid", "h"}, {"name", "Shop Rent"}, {"rows", rows}, {"parties", {party}}});
  return six({{"question_id", "expenses.booked_vs_paid"},
              {"selections", {{"company_guid", "co"}, {"from_date", "20240401"}, {"to_date", "20250331"}}},
              {"state", "available"}, {"booking_count", n}, {"heads", {head}}});
}

// (d) the whole-reply check, per booking, over 5,000 bookings.
double settlementCheck() {
  const Json reply = settlementReply(5000);
  const ExpenseSettlementScope scope{u"expenses.booked_vs_paid"_s, u"co"_s, u"20240401"_s, u"20250331"_s, nullptr};
  std::vector<double> us;
  for (int r = 0; r < runs(); ++r) {
    QElapsedTimer t;
    t.start();
    expenseSettlementCheck(reply, scope);
    us.push_back(double(t.nsecsElapsed()) / 1e3 / 5000);
  }
  return median(us);
}

// (e) a party page of `n` bookings opened offscreen at 390x844 to its first frame (the head page's busiest
// list is its party's bookings).
double settlementFrame(int n) {
  const Json reply = settlementReply(n);
  const QVariantMap props{{u"level"_s, u"party"_s},
                          {u"item"_s, QVariant::fromValue(std::make_shared<const Json>(reply["heads"][0]["parties"][0]))},
                          {u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s}, {u"fromYmd"_s, u"20240401"_s},
                          {u"toYmd"_s, u"20250331"_s}, {u"headName"_s, u"Shop Rent"_s}};
  const QUrl view = *ScreenRegistry::viewFor(ScreenIds::expenseSettlementParty);
  std::vector<double> ms;
  for (int r = 0; r < runs(); ++r) {
    QmlHarness h;
    h.loadWithoutSettling();
    QElapsedTimer t;
    h.load(view, props, QSize(390, 844), [&](QObject*) { t.start(); });
    if (!h.window()) return -1;
    bool swapped = false;
    QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] { swapped = true; });
    h.window()->show();
    QElapsedTimer limit;
    limit.start();
    while (!swapped && limit.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (!swapped) return -1;
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
    if (r == 0 && bench_pictures::wanted()) {
      const QString name = u"expense-party-"_s + QString::number(n);
      bench_pictures::save(h.window(), name);
      bench_pictures::saveScrolled(h.window(), qobject_cast<QQuickItem*>(h.root()), u"expense-settlement-body"_s, 0.5,
                                   name + u"-middle"_s);
      bench_pictures::saveScrolled(h.window(), qobject_cast<QQuickItem*>(h.root()), u"expense-settlement-body"_s, 1.0,
                                   name + u"-end"_s);
    }
  }
  return median(ms);
}

// (f) the stand-in with the money questions' routes, the books synced in.
struct SettlementCloud final : sales_bill_cloud::SalesBillCloud {
  // "getFinalBusinessQuestion" is the cash and bank routes'; booked against paid one of the money questions' answers.
  SettlementCloud() { cloud_standin::wireRoutes(standin, routes, {"cash_bank", "money_questions"}); }
  void TestBody() override {}
};

double standinSettlement() {
  namespace sb = sample_books;
  const sb::Size size = bench_kit::booksAsked();
  QElapsedTimer synced;
  synced.start();
  SettlementCloud cloud;
  const sb::Books books = sb::generate(1, size);
  cloud.company = QString::fromStdString(books.company.guid);
  cloud.uploadMasters(books);
  cloud.uploadVouchers(books);
  testing_support::run(cloud.service->setCompanySyncProcess(cloud.company, u"complete"_s));
  const QDate second = QDate::fromString(QString::fromStdString(books.company.startingFrom), u"yyyyMMdd"_s).addYears(1);
  const Json request{{"report_id", "expenses.booked_vs_paid"}, {"company_guid", books.company.guid},
                     {"from_date", second.toString(u"yyyyMMdd"_s).toStdString()},
                     {"to_date", second.addYears(1).addDays(-1).toString(u"yyyyMMdd"_s).toStdString()}};
  std::printf("(f) %s books synced into the stand-in in %.1f s (%zu vouchers)\n", sb::sizeName(size), synced.nsecsElapsed() / 1e9,
              books.vouchers.size());
  std::vector<double> ms;
  std::int64_t bookings = -1;
  for (int r = 0; r < std::min(runs(), 5); ++r) {
    QElapsedTimer t;
    t.start();
    const Json reply = testing_support::run(cloud.client->rpc(u"getFinalBusinessQuestion"_s, request));
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
    if (!reply.contains("booking_count")) return -1;
    bookings = reply["booking_count"].get<std::int64_t>();
  }
  std::printf("    %lld bookings; runs from %.1f to %.1f ms\n", static_cast<long long>(bookings),
              *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
  return median(ms);
}

int standinFigure() {
  const double standin = standinSettlement();
  if (standin < 0) return std::fprintf(stderr, "the stand-in gave no settlement answer\n"), 1;
  std::printf("(f) the stand-in's booked-against-paid answer, a year of the books: %.1f ms (goal under 1 s) %s\n", standin,
              standin < 1000 ? "met" : "NOT met");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  if (qEnvironmentVariable("VELMORA_BENCH_ONLY") == u"f"_s) return standinFigure();
  const bool onlyE = qEnvironmentVariable("VELMORA_BENCH_ONLY") == u"e"_s;
  if (!onlyE) {
  const double key = keystroke();
  std::printf("(a) keystroke over 60 heads: %.3f ms (goal under 16 ms) %s\n", key, key < 16 ? "met" : "NOT met");
  const double small = bookedAgainst(10), large = bookedAgainst(1200);
  const double perRow = (large / 1200) / (small / 10);
  std::printf("(b) booked against: 10 rows %.3f ms, 1,200 rows %.3f ms, x%.2f per row (goal at most x2) %s\n", small, large,
              perRow, perRow <= 2 ? "met" : "NOT met");
  registerExpenseScreens({});
  const double frameSmall = bookedAgainstFrame(10), frameLarge = bookedAgainstFrame(1200);
  if (frameSmall < 0 || frameLarge < 0) return std::fprintf(stderr, "the booked-against page did not draw\n"), 1;
  const double ratio = frameLarge / frameSmall;
  std::printf("(c) booked against, opened to first frame: 10 rows %.1f ms, 1,200 rows %.1f ms, x%.2f (goal at most x2) %s\n",
              frameSmall, frameLarge, ratio, ratio <= 2 ? "met" : "NOT met");
  const std::vector<double> replyTen = bookedAgainstReplyFrame(10);
  if (replyTen.empty()) return std::fprintf(stderr, "the 10-row booked-against page did not draw\n"), 1;
  std::printf("(c) booked against, 10 rows from the reply handed over to first frame: %.1f / %.1f / %.1f ms (min / median / "
              "max of %d; goal under 16 ms) %s\n",
              replyTen[0], replyTen[1], replyTen[2], runs(), replyTen[1] < 16 ? "met" : "NOT met");
  const double check = settlementCheck();
  std::printf("(d) booked against paid, the reply check: %.3f us a booking (goal under 2 us) %s\n", check,
              check < 2 ? "met" : "NOT met");
  } else {
    registerExpenseScreens({});
  }
  const double pageSmall = settlementFrame(10), pageLarge = settlementFrame(2000);
  if (pageSmall < 0 || pageLarge < 0) return std::fprintf(stderr, "the party page did not draw\n"), 1;
  std::printf("(e) booked against paid, bookings page to first frame: 10 bookings %.1f ms, 2,000 bookings %.1f ms, x%.2f "
              "(goal at most x2) %s\n",
              pageSmall, pageLarge, pageLarge / pageSmall, pageLarge / pageSmall <= 2 ? "met" : "NOT met");
  return onlyE ? 0 : standinFigure();
}
