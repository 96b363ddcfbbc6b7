// What the money was paid for, at scale. The sample books (large by default) go into the cloud stand-in as a
// sync sends them; then, offscreen:
//   (a) a year's payments by purpose: the route asked and its reply read; goal: under 2 s;
//   (b) the answer's check, per party row; goal: under 2 µs a row;
//   (c) the main page with every purpose open, to its first frame, against the first frame of a 10-party
//       answer; goal: at most twice;
//   (d) a ledger page opened from the main page, to its first frame; goal: under 16 ms;
//   (e) the receipt sources page: a drill into the source with the most ledgers, and back, each to its first
//       frame; goal: under 16 ms;
//   (f) money coming in, a fortnight after the year: "Load more" on its longest counted section, to its first
//       frame; goal: under 16 ms.
//
// Last run (5 runs each, large books: 100,067 vouchers, 311 parties paid in the year): (a) min 733 / median
// 743 ms, met; (b) 0.88 us a row, met; (c) every purpose open 11.4 ms against 10 parties 9.6 ms, x1.19, met (x4.9
// while each party's tap held a copy of its row); (d) 7.8 ms, met (17.5); (e) drill 8.7 ms, met (14.3 while the
// list made rows beyond sight), back 6.5 ms, met; (f) a section of 1,192 parties 9.5 ms, met (19.9 while every
// read of a section copied it and the section's rows were made again).
//
//   bench_cash_payment_questions   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "receipt_sources_drill.h"
#include "final/question_bank/cash_bank/cash_bank_question_screens.h"
#include "final/question_bank/cash_bank/money_coming_in_screen.h"
#include "final/question_bank/cash_bank/payment_purpose_screen.h"
#include "final/question_bank/cash_bank/receipt_sources_screen.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

using Cloud = bench_cash_bank::CashBankCloud;

int runs() {
  return bench_kit::runsAsked(7);
}
using bench_cash_bank::Figure;
using bench_cash_bank::figure;
using bench_kit::msSince;
const char* verdict(bool met) { return met ? "met" : "NOT met"; }

CallRoutePtr replaying(Json reply) {
  return makeCallRoute([reply](QString, Json p) -> QCoro::Task<Json> {
    Json r = reply;
    // The echo follows the ask, as the stand-in's does.
    if (r.contains("selections") && p.contains("money_scope")) r["selections"]["money_scope"] = p["money_scope"];
    co_return r;
  });
}

using bench_cash_bank::frameAfter;

// The answer cut to its first `parties` parties, its groups holding only those.
Json cut(const Json& answer, std::size_t parties) {
  Json r = answer;
  std::set<std::string> kept;
  r["rows"] = Json::array();
  for (std::size_t i = 0; i < parties && i < answer["rows"].size(); ++i) {
    r["rows"].push_back(answer["rows"][i]);
    kept.insert(answer["rows"][i]["ledger_guid"].get<std::string>());
  }
  for (Json& g : r["purpose_rows"]) {
    Json rows = Json::array();
    for (const Json& row : g["rows"])
      if (kept.count(row["ledger_guid"].get<std::string>())) rows.push_back(row);
    g["rows"] = rows;
    g["ledger_count"] = std::int64_t(rows.size());
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const sb::Size size = bench_kit::booksAsked();
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchers<Cloud>);
  const std::string company = books.company.guid, from = books.company.startingFrom;
  const std::string to = QDate::fromString(qs(from), u"yyyyMMdd"_s).addYears(1).addDays(-1).toString(u"yyyyMMdd"_s).toStdString();
  const Json ask{{"report_id", "cash_bank.payment_purpose.v1"}, {"company_guid", company}, {"from_date", from}, {"to_date", to}, {"money_scope", "all"}};

  // (a) the route, reported.
  std::vector<double> routeMs;
  Json answer;
  for (int r = 0; r < runs(); ++r) {
    QElapsedTimer t;
    t.start();
    answer = cloud->ask(u"getFinalBusinessQuestion"_s, ask);
    routeMs.push_back(msSince(t));
  }
  const Figure rf = figure(routeMs);
  std::printf("(a) a year's payments by purpose: %zu parties in %zu purposes, route min %.0f / median %.0f ms (goal under 2000) %s\n",
              answer["rows"].size(), answer["purpose_rows"].size(), rf.min, rf.median, verdict(rf.median < 2000));

  // (b) the check per party row.
  std::vector<double> checkUs;
  for (int r = 0; r < runs(); ++r) {
    QElapsedTimer t;
    t.start();
    payment_purpose::validate(answer, ask);
    checkUs.push_back(double(t.nsecsElapsed()) / 1e3 / double(std::max<std::size_t>(1, answer["rows"].size())));
  }
  const Figure cf = figure(checkUs);
  std::printf("(b) the check: min %.3f / median %.3f us a row over %zu rows (goal under 2) %s\n", cf.min, cf.median, answer["rows"].size(),
              verdict(cf.median < 2));

  registerCashBankQuestionScreens();
  const QUrl view(u"qrc:/Velmora/Final/CashBankQuestions/PaymentPurposeScreen.qml"_s);
  const auto props = [&](const Json& reply) {
    return QVariantMap{{u"listingId"_s, u"cash_bank.payment_purpose.v1"_s}, {u"wording"_s, u"What did we pay for?"_s},
                       {u"companyGuid"_s, qs(company)}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(from)},
                       {u"toYmd"_s, qs(to)}, {u"call"_s, QVariant::fromValue(replaying(reply))}};
  };
  // (c) every purpose open against a 10-party answer; (d) a ledger page.
  const Json small = cut(answer, 10);
  std::vector<double> openMs, smallMs, ledgerMs;
  for (int r = 0; r < runs(); ++r) {
    for (const bool all : {false, true}) {
      QmlHarness h;
      PaymentPurposeScreenState* state = nullptr;
      h.load(view, props(all ? answer : small), QSize(390, 844), [&](QObject* st) { state = qobject_cast<PaymentPurposeScreenState*>(st); });
      if (!state || !h.window()) return std::fprintf(stderr, "the payment purpose page did not load\n"), 1;
      h.window()->show();
      if (!frameAfter(h, [&] { return state->status() == ScreenState::Status::Loaded; })) return std::fprintf(stderr, "no main frame\n"), 1;
      h.settleLayout();
      const Json& shown = all ? answer : small;
      const int before = state->partsModel()->rowCount();
      const int parties = int(shown["rows"].size());
      QElapsedTimer t;
      t.start();
      for (const Json& g : shown["purpose_rows"]) state->tap(u"payment-group-"_s + qs(g["category"].get<std::string>()));
      // Ready once the page holds every party's row.
      if (!frameAfter(h, [&] { return state->partsModel()->rowCount() >= before + parties; })) return std::fprintf(stderr, "no open frame\n"), 1;
      (all ? openMs : smallMs).push_back(msSince(t));
      if (!all) continue;
      h.settleLayout();
      const int open = state->partsModel()->rowCount();
      t.restart();
      state->tap(u"payment-party-"_s + qs(answer["rows"][0]["ledger_guid"].get<std::string>()));
      if (!frameAfter(h, [&] { return !state->drill().ledgerGuid.isEmpty() && state->partsModel()->rowCount() < open; }))
        return std::fprintf(stderr, "no ledger frame\n"), 1;
      ledgerMs.push_back(msSince(t));
    }
  }
  const Figure of = figure(openMs), sf = figure(smallMs), lf = figure(ledgerMs);
  std::printf("(c) every purpose open (%zu parties): min %.1f / median %.1f ms against 10 parties min %.1f / median %.1f ms, x%.2f "
              "(goal at most x2) %s\n",
              answer["rows"].size(), of.min, of.median, sf.min, sf.median, of.median / sf.median, verdict(of.median <= 2 * sf.median));
  std::printf("(d) a ledger page: min %.1f / median %.1f ms (goal under 16) %s\n", lf.min, lf.median, verdict(lf.median < 16));

  // (e) the receipt sources drill and back.
  const Json sources = cloud->ask(u"getFinalBusinessQuestion"_s, Json{{"report_id", "cash_bank.receipt_sources.v1"}, {"company_guid", company},
                                                                        {"from_date", from}, {"to_date", to}});
  if (const int failed = bench_cash_bank::receiptSourcesDrill(sources, replaying(sources), company, from, to, runs())) return failed;

  // (f) money coming in: "Load more" on its longest counted section, to the first frame; a fortnight after the
  // year, when its customers' bills fall due.
  FakeClock fake(QDateTime(QDate::fromString(qs(to), u"yyyyMMdd"_s).addDays(15), QTime(6, 0), Qt::UTC));
  ScopedClock scoped(fake);
  Json coming;
  {
    MoneyComingInScreenState reader;
    reader.setShown(true);
    reader.open(qs(company), u"Sample Books"_s, makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> { co_return cloud->ask(name, p); }));
    QElapsedTimer wait;
    wait.start();
    while (reader.status() != ScreenState::Status::Loaded && reader.status() != ScreenState::Status::Failed && wait.elapsed() < 120000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (reader.reply()) coming = *reader.reply();
  }
  QString longest;
  std::size_t longestParties = 0;
  for (const Json& sec : coming.value("sections", Json::array()))
    for (const char* k : {"due_now", "next", "overdue"})
      if (sec.value("key", "") == k && sec.value("parties", Json::array()).size() > longestParties)
        longestParties = sec["parties"].size(), longest = qs(k);
  std::vector<double> moreMs;
  const QUrl comingView(u"qrc:/Velmora/Final/CashBankQuestions/MoneyComingInScreen.qml"_s);
  for (int r = 0; r < runs() && longestParties > 5; ++r) {
    QmlHarness h;
    MoneyComingInScreenState* state = nullptr;
    h.load(comingView, {{u"companyGuid"_s, qs(company)}, {u"companyName"_s, u"Sample Books"_s}, {u"call"_s, QVariant::fromValue(replaying(coming))}},
           QSize(390, 844), [&](QObject* st) { state = qobject_cast<MoneyComingInScreenState*>(st); });
    if (!state || !h.window()) return std::fprintf(stderr, "the money coming in page did not load\n"), 1;
    h.window()->show();
    if (!frameAfter(h, [&] { return state->status() == ScreenState::Status::Loaded; })) return std::fprintf(stderr, "no money frame\n"), 1;
    h.settleLayout();
    QElapsedTimer t;
    t.start();
    state->loadMore(longest);
    if (!frameAfter(h, [&] { return state->shownRows(longest) > 5; })) return std::fprintf(stderr, "no load-more frame\n"), 1;
    moreMs.push_back(msSince(t));
  }
  const Figure mf = figure(moreMs);
  std::printf("(f) money coming in, \"Load more\" on a section of %zu parties: min %.1f / median %.1f ms (goal under 16) %s\n", longestParties,
              mf.min, mf.median, verdict(mf.median >= 0 && mf.median < 16));
  return 0;
}
