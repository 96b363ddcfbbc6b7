// The payments and receipts answers at scale. The sample books (large by default) go into the cloud
// stand-in as a sync sends them; its replies for the first financial year are replayed to the screens
// (the stand-in itself is not timed), offscreen:
//   (a) the biggest payments: every payment of the year drawn ("Open all", to the first frame) against the
//       summary's first frame; goal: at most twice;
//   (b) the receipt sources check of the year's tree, per voucher; goal: under 2 µs; and the trail rebuild
//       after a new read; goal: under 16 ms;
//   (c) the repeated payments check, per voucher; goal: under 2 µs;
//   (d) the daily cash-spend chart of 366 days painted; goal: under 4 ms; a slider step (pick and repaint);
//       goal: under 16 ms;
//   (e) the receipt sources page: a drill into the source with the most ledgers, and back, each to its first
//       frame; goal: under 16 ms.
//
// Last run (5 runs each, large books: 100,067 vouchers, 6,061 payments in the year): (a) summary 93.8 ms, all
// rows 35.0 ms after "Open all", x0.37, met (rows drawn in a column before: 10,758 ms, x110); (b) 0.33 us a
// voucher over 7,592 vouchers, met; rebuild 0.016 ms, met (22 ms when the levels were copies); (c) 0.92 us a
// voucher over 6,120 vouchers, met; (d) paint 0.77 ms and a slider step 0.77 ms for 366 days, met (14.7 ms
// antialiased); (e) a drill into a source of 1,195 ledgers min 9.0 / median 10.9 ms, met (16.4 while the list
// made rows beyond sight, 1,373 ms when every row was made in a column); back min / median 6.5 ms, met.
//
//   bench_payment_answers   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "final/question_bank/cash_bank/biggest_payments_screen.h"
#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "receipt_sources_drill.h"
#include "final/question_bank/cash_bank/cash_bank_question_screens.h"
#include "final/question_bank/cash_bank/receipt_sources_screen.h"
#include "final/question_bank/cash_bank/repeated_payments_screen.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/payment_question_listings.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "widgets/charts/cash_spent_chart.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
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
  return makeCallRoute([reply](QString, Json) -> QCoro::Task<Json> { co_return Json(reply); });
}

using bench_cash_bank::frameAfter;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const sb::Size size = bench_kit::booksAsked();
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchers<Cloud>);
  const std::string company = books.company.guid, from = books.company.startingFrom;
  const std::string to = QDate::fromString(qs(from), u"yyyyMMdd"_s).addYears(1).addDays(-1).toString(u"yyyyMMdd"_s).toStdString();
  const auto period = [&](const char* id) {
    return Json{{"report_id", id}, {"company_guid", company}, {"from_date", from}, {"to_date", to}};
  };
  Json biggestAsk = period("cash_bank.biggest_payments.v1");
  biggestAsk["money_scope"] = "all";
  const Json biggest = cloud->ask(u"getFinalBusinessQuestion"_s, biggestAsk);
  const Json sources = cloud->ask(u"getFinalBusinessQuestion"_s, period("cash_bank.receipt_sources.v1"));
  const Json repeated = cloud->ask(u"getFinalBusinessQuestion"_s, period("cash_bank.repeated_payments.v1"));
  registerCashBankQuestionScreens();

  // (a) every payment of the year to its first frame, against the summary's.
  std::vector<double> summaryMs, allMs;
  const QUrl view(u"qrc:/Velmora/Final/CashBankQuestions/BiggestPaymentsScreen.qml"_s);
  const QVariantMap props{{u"listingId"_s, u"cash_bank.biggest_payments.v1"_s}, {u"companyGuid"_s, qs(company)},
                          {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)},
                          {u"call"_s, QVariant::fromValue(replaying(biggest))}};
  for (int r = 0; r < runs(); ++r) {
    QmlHarness h;
    BiggestPaymentsScreenState* state = nullptr;
    QElapsedTimer t;
    h.load(view, props, QSize(390, 844), [&](QObject* st) {
      state = qobject_cast<BiggestPaymentsScreenState*>(st);
      t.start();
    });
    if (!state || !h.window()) return std::fprintf(stderr, "the biggest payments page did not load\n"), 1;
    h.window()->show();
    if (!frameAfter(h, [&] { return state->status() == ScreenState::Status::Loaded; }))
      return std::fprintf(stderr, "no summary frame\n"), 1;
    summaryMs.push_back(msSince(t));
    h.settleLayout();
    t.restart();
    state->openAll(0);
    if (!frameAfter(h, [&] { return state->mode() == BiggestPaymentsScreenState::Mode::All; })) return std::fprintf(stderr, "no frame\n"), 1;
    allMs.push_back(msSince(t));
  }
  const Figure sf = figure(summaryMs), af = figure(allMs);
  std::printf("(a) %lld payments: summary to first frame min %.1f / median %.1f ms, all rows min %.1f / median %.1f ms, x%.2f "
              "(goal at most x2) %s\n",
              biggest["count"].get<long long>(), sf.min, sf.median, af.min, af.median, af.median / sf.median,
              verdict(af.median <= 2 * sf.median));

  // (b) the receipt sources check, per voucher of the tree, and a trail rebuild.
  std::size_t sourceVouchers = 0;
  const Json* deepest = nullptr;
  const Json* deepestLedger = nullptr;
  const Json* deepestSource = nullptr;
  for (const Json& c : sources["categories"])
    for (const Json& l : c["ledgers"])
      for (const Json& m : l["months"]) {
        sourceVouchers += m["vouchers"].size();
        if (!deepest || m["vouchers"].size() > (*deepest)["vouchers"].size()) deepest = &m, deepestLedger = &l, deepestSource = &c;
      }
  FinalDateSelection asked;
  asked.fromYmd = qs(from);
  asked.toYmd = qs(to);
  const auto sharedSources = std::make_shared<const Json>(sources);
  std::vector<double> checkUs, rebuildMs;
  for (int r = 0; r < runs(); ++r) {
    QElapsedTimer t;
    t.start();
    receipt_sources::validate(sources, u"cash_bank.receipt_sources.v1"_s, qs(company), asked);
    checkUs.push_back(msSince(t) * 1000.0 / double(std::max<std::size_t>(1, sourceVouchers)));
    if (deepest) {
      const std::vector<Json> old{receipt_sources::savedLevel(*deepestSource), receipt_sources::savedLevel(*deepestLedger),
                                  receipt_sources::savedLevel(*deepest)};
      t.restart();
      const auto rebuilt = receipt_sources::restoreTrail(sharedSources, old);
      rebuildMs.push_back(msSince(t));
      if (rebuilt.trail.size() != 3) return std::fprintf(stderr, "the trail did not come back\n"), 1;
    }
  }
  const Figure cf = figure(checkUs), rf = figure(rebuildMs);
  std::printf("(b) receipt sources check over %zu vouchers: min %.3f / median %.3f us a voucher (goal under 2) %s; trail rebuild "
              "min %.3f / median %.3f ms (goal under 16) %s\n",
              sourceVouchers, cf.min, cf.median, verdict(cf.median < 2), rf.min, rf.median, verdict(rf.median < 16));

  // (c) the repeated payments check, per voucher: the year's answer, its cases repeated until they hold as
  // many vouchers as the year's payments.
  Json many = repeated;
  std::size_t repeatedVouchers = 0;
  if (!repeated["cases"].empty()) {
    const std::size_t target = std::size_t(biggest["count"].get<long long>());
    many["cases"] = Json::array();
    while (repeatedVouchers < target)
      for (const Json& c : repeated["cases"]) {
        many["cases"].push_back(c);
        repeatedVouchers += c["payments"].size() + c["receipts"].size();
      }
    many["case_count"] = many["cases"].size();
  }
  const Json tags = cloud_standin::repeatedPaymentsTags();
  const Json repeatedAsk = period("cash_bank.repeated_payments.v1");
  std::vector<double> repeatedUs;
  for (int r = 0; r < runs() && repeatedVouchers > 0; ++r) {
    QElapsedTimer t;
    t.start();
    repeated_payments::validate(many, repeatedAsk, &tags, asked);
    repeatedUs.push_back(msSince(t) * 1000.0 / double(repeatedVouchers));
  }
  const Figure pf = figure(repeatedUs);
  std::printf("(c) repeated payments check over %zu vouchers (%zu cases of the year, repeated): min %.3f / median %.3f us a voucher "
              "(goal under 2) %s\n",
              repeatedVouchers, repeated["cases"].size(), pf.min, pf.median, verdict(pf.median >= 0 && pf.median < 2));

  // (d) the chart of 366 days: the page's series for a leap year of the books, painted and stepped.
  // The first financial year of the books that holds a 29 February.
  const QDate start = QDate::fromString(qs(from), u"yyyyMMdd"_s);
  int year = start.month() >= 4 ? start.year() : start.year() - 1;
  while (!QDate::isLeapYear(year + 1)) ++year;
  const QDate leapStart(year, 4, 1);
  const std::string leapFrom = leapStart.toString(u"yyyyMMdd"_s).toStdString();
  const std::string leapTo = leapStart.addYears(1).addDays(-1).toString(u"yyyyMMdd"_s).toStdString();
  const Json page = cloud->ask(u"getFinalCashBankDashboard"_s,
                               Json{{"company_guid", company}, {"from_date", leapFrom}, {"to_date", leapTo}, {"money_scope", "all"}});
  const auto series = std::make_shared<const Json>(page["spend"]["daily_series"]);
  const std::size_t days = (*series)["days"].size();
  QImage canvas(QSize(358, 234) * 2, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(2);
  QFont font;
  font.setPixelSize(12);
  std::vector<double> paintMs, stepMs;
  CashSpentChartState chart;
  chart.setSeries(series);
  for (int r = 0; r < runs() * 5; ++r) {
    canvas.fill(Qt::white);
    QElapsedTimer t;
    t.start();
    {
      QPainter p(&canvas);
      SpendPainter::draw(&p, *series, QSizeF(358, 234), chart.selectedIndex(), QColor(0xC2410C), QColor(0x6B7280), QColor(0xE5E7EB), font);
    }
    paintMs.push_back(msSince(t));
    t.restart();
    chart.slideTo((chart.selectedIndex() + 1) % int(std::max<std::size_t>(1, days)));
    {
      QPainter p(&canvas);
      SpendPainter::draw(&p, *series, QSizeF(358, 234), chart.selectedIndex(), QColor(0xC2410C), QColor(0x6B7280), QColor(0xE5E7EB), font);
    }
    (void)chart.cumulative();
    (void)chart.dayCompact();
    stepMs.push_back(msSince(t));
  }
  const Figure gf = figure(paintMs), sl = figure(stepMs);
  std::printf("(d) chart of %zu days (%s to %s): paint min %.2f / median %.2f ms (goal under 4) %s; slider step min %.2f / median "
              "%.2f ms (goal under 16) %s\n",
              days, leapFrom.c_str(), leapTo.c_str(), gf.min, gf.median, verdict(days == 366 && gf.median < 4), sl.min, sl.median,
              verdict(sl.median < 16));

  // (e) the receipt sources page: the source with the most ledgers opened, to its first frame, and back.
  return bench_cash_bank::receiptSourcesDrill(sources, replaying(sources), company, from, to, runs());
}
