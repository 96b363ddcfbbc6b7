// The supplier question pages at scale, offscreen at 390x844, each answered at once by a scripted call with
// every row (2,000 suppliers, items or parties; the rate page's busiest item with 36 months of bills):
//   (a) each page to its first frame against the same page with 10 rows; goal: at most twice;
//   (b) each reply check per row (older bills' rows, the terms call's habit bills); goal: under 1 µs a row.
//   (c) the large books synced into the cloud stand-in as a sync sends them, the sync then marked complete
//       (VELMORA_BENCH_CLOUD=0 leaves it out; VELMORA_BENCH_BOOKS picks the size): each of the five answers,
//       over the whole books, the quiet suppliers of the last two quarters and the busiest supplier's rates;
//       goal: under 1 s each.
// A frame here is the window polished and drawn by grabbing it; the replies are made before the timed runs and
// handed over as the route gives them (no transport).
// Last run (shared machine under other helpers' builds and tests, load 10-12 on 15 cores), median of 5 (min in
// brackets):
//   (a) older bills 7.0 ms (5.5) against 6.8 ms (5.7), 1.02 times; quiet 10.3 (8.9) against 9.5 (8.8), 1.09;
//       rate change 5.4 (5.2) against 5.4 (5.3), 1.01; parties 4.2 (4.0) against 4.2 (4.0), 1.01; terms 5.2
//       (5.0) against 5.2 (4.9), 1.00: met (the list makes only the rows in sight).
//   (b) older bills 0.074 µs a row (0.057), terms 0.118 µs (0.103): met.
//   (c) over the large books (100,057 vouchers, synced in 98 s; the stand-in's database grew to 1.3 GB in
//       /tmp and was removed after): older bills 4,859 ms (4,738), 8,958 rows; quiet suppliers 1,904 ms
//       (1,759); rate change 860 ms (793), 162 items; parties 2,077 ms (1,935); terms 2,927 ms (2,872), 300
//       rows: only the rate change is under 1 s, the other four are NOT met. A second run: 5,354 (5,018),
//       1,918 (1,826), 739 (684), 2,202 (2,152), 2,756 (2,691) ms; a run of 2 under a lighter load gave
//       2,618, 424, 166, 692 and 1,325 ms, the older bills and terms still over.
//       About two thirds of the time is the database's (reading fields out of the stored rows' JSON and
//       sorting them); the older bills and terms read every bill line of the company. Over the medium books
//       (3,057 vouchers, an earlier run) all five are met (79, 21, 16, 34 and 55 ms).
// 4 Jan 2027 (pinned to 3 cores, load 8 to 23): (a), (b) and four answers of (c) met; the older bills 1,034 ms
// (min 999), NOT met. Its answer is now written as text, each bill's row (with its due-date journey) as it is
// made, not held in a tree of 8,958 rows to be written at the end: 928, 1,181 and 1,367 ms (terms 428, 573 and
// 686 ms in the same runs, so much of the spread is the machine's); with the book's vouchers read beside its
// lines, 1,027 ms (min 973). NOT met in three runs of four.
// 4 Jan 2027, later (pinned to 2 cores, load 6 to 8), the older bills, min / median / max of its runs: 852 /
// 882 / 906 ms (5 runs) as it was. The sync was never marked complete here, so the answers ran against rows
// the indexes could not answer alone while the server's own vacuum ran beside them (the creditors' closings
// alone took about 400 ms, 60 ms once vacuumed); marked complete as a sync ends, 464 / 487 / 611 ms (5 runs).
// With the closings read beside the book over side connections kept between requests, and the 8,958 rows
// written as text a share at a time on several threads (the reply byte for byte as before, 10.05 MB):
// 314 / 354 / 421 ms over 15 runs in three processes: met. Of a run, about 200 ms is reading and making the
// book (52,490 bills), 35 ms the rows, 85 ms the caller's reading of the reply. The other four by median:
// quiet suppliers 209 to 244, rate change 79 to 100, parties 231 to 413, terms 322 to 368 ms: met.
//   bench_supplier_questions   (VELMORA_BENCH_RUNS: runs per figure, 7 by default)
#include <nlohmann/json.hpp>

#include "bench_app.h"
#include "bench_books.h"
#include "bench_kit.h"
#include "bench_page_view.h"
#include "frame_clock.h"
#include "core/call_route.h"
#include "final/payables/screen/payables_screens.h"
#include "final/payables/supplier_lane_api.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using namespace bench_kit;

std::string n(int i) { return std::to_string(i); }

Json reply(const QString& call, const Json& q, int rows) {
  Json r;
  if (call == u"getFinalPayablesOlderBills") {
    r = Json{{"question_id", "payables.bills_older_than"}, {"scope", {{"company_guid", q["company_guid"]}, {"as_on", q["as_on"]}, {"older_than_days", q["older_than_days"]}}},
             {"totals", {{"amount", "123456.78"}, {"bill_count", rows}}}, {"suppliers", Json::array()}, {"rows", Json::array()}};
    for (int i = 0; i < rows; ++i) {
      r["suppliers"].push_back({{"ledger_guid", "s" + n(i)}, {"supplier", "SUPPLIER NUMBER " + n(i)}, {"bill_count", 1}, {"oldest_bill_date", "20231101"}, {"amount", "1234.50"}});
      r["rows"].push_back({{"ledger_guid", "s" + n(i)}, {"company_guid", "co-1"}, {"voucher_guid", "v" + n(i)}, {"reference_occurrence", 1}, {"amount", "1234.50"}});
    }
  } else if (call == u"getFinalQuietSuppliers") {
    r = Json{{"question_id", "purchase.suppliers_gone_quiet"}, {"company_guid", q["company_guid"]}, {"main_from", q["from_date"]}, {"main_to", q["to_date"]},
             {"compare_from", q["compare_from_date"]}, {"compare_to", q["compare_to_date"]}, {"totals", {{"quiet_supplier_count", rows}}}, {"rows", Json::array()}};
    for (int i = 0; i < rows; ++i)
      r["rows"].push_back({{"ledger_guid", "q" + n(i)}, {"supplier", "SUPPLIER NUMBER " + n(i)}, {"comparison_purchases", "8000"},
                           {"last_purchase_date", "20231115"}, {"days_since_last_purchase", 137}});
  } else if (call == u"getFinalSupplierRateChange") {
    r = Json{{"question_id", "purchase.supplier_rate_change"}, {"company_guid", q["company_guid"]}, {"supplier_guid", q["supplier_guid"]},
             {"from_date", q["from_date"]}, {"to_date", q["to_date"]}, {"totals", {{"items", rows}}}, {"items", Json::array()}};
    for (int i = 0; i < rows; ++i) {
      Json months = Json::array();
      for (int m = 0; m < (i == 0 ? 36 : 2); ++m) {
        Json bills = Json::array();
        for (int b = 0; b < 20; ++b) bills.push_back({{"voucher_guid", "b" + n(i) + "-" + n(m) + "-" + n(b)}, {"voucher_date", "20240410"}, {"item_amount", "525"}});
        months.push_back({{"month", std::to_string(2022 + m / 12) + (m % 12 < 9 ? "0" : "") + n(m % 12 + 1)}, {"rate", "52.5"}, {"unit", "kg"}, {"bills", bills}});
      }
      r["items"].push_back({{"item_guid", "i" + n(i)}, {"item_name", "ITEM " + n(i)}, {"months", months},
                            {"comparison", {{"state", "available"}, {"first_month", "202204"}, {"latest_month", "202409"}, {"first_rate", "52.5"},
                                            {"latest_rate", "55"}, {"unit", "kg"}, {"percent_change", 4.76}}}});
    }
  } else if (call == u"getFinalPartiesBothSides") {
    r = Json{{"question_id", "parties.customer_and_supplier"}, {"company_guid", q["company_guid"]}, {"as_on", q["as_on"]}, {"totals", {{"parties", rows}}}, {"rows", Json::array()}};
    for (int i = 0; i < rows; ++i)
      r["rows"].push_back({{"party_key", "p" + n(i)}, {"label", "PARTY " + n(i)}, {"gstin", "27AAAPS1234F1Z5"}, {"separate_ledgers", true},
                           {"debtor_ledgers", Json::array({{{"ledger_guid", "d" + n(i)}, {"name", "PARTY " + n(i) + " (SALES)"}}})},
                           {"creditor_ledgers", Json::array({{{"ledger_guid", "c" + n(i)}, {"name", "PARTY " + n(i) + " (PURCHASE)"}}})}});
  } else {
    r = Json{{"question_id", "purchase.supplier_terms_vs_payment"}, {"company_guid", q["company_guid"]}, {"from_date", q["from_date"]}, {"to_date", q["to_date"]},
             {"habit_as_on", q["to_date"]}, {"totals", {{"later_than_terms", 1}, {"suppliers_with_terms", rows}}}, {"rows", Json::array()}};
    for (int i = 0; i < rows; ++i)
      r["rows"].push_back({{"ledger_guid", "t" + n(i)}, {"supplier", "SUPPLIER NUMBER " + n(i)}, {"credit_days", 30}, {"habit_days", 41}, {"verdict", "later"},
                           {"habit_source", "ownRecent"}, {"habit_invoices", Json::array({{{"company_guid", "co-1"}, {"voucher_guid", "h" + n(i)}}})}});
  }
  return r;
}

double firstFrame(QQmlEngine& engine, const QString& qml, const QVariantMap& inputs, int rows) {
  // The replies are made once, before the timed runs: the figure is the page's, not the making of its reply.
  static std::map<std::pair<QString, int>, Json> replies;
  const CallRoutePtr route = makeCallRoute([rows](QString name, Json q) -> QCoro::Task<Json> {
    auto it = replies.find({name, rows});
    if (it == replies.end()) it = replies.emplace(std::make_pair(name, rows), reply(name, q, rows)).first;
    co_return it->second;
  });
  QVariantMap p = inputs;
  p.insert(u"companyGuid"_s, u"co-1"_s);
  p.insert(u"companyName"_s, u"Sahyadri"_s);
  p.insert(u"call"_s, QVariant::fromValue(route));
  return bench_kit::makeToFirstFrame(engine, QUrl(u"qrc:/Velmora/Final/Payables/"_s + qml), p, [](QQuickItem* root) {
    QObject* state = root->property("screenState").value<QObject*>();
    spinUntil([&] { return state && !state->property("loading").toBool(); });
  });
}

struct Cloud final : customer_books_cloud::CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"home_money", "bill_journey", "supplier_questions"}) {}
  void TestBody() override {}
};

// (c) Each stand-in answer over the synced books, runs times; true when every median is under 1 s.
bool standinAnswers(int runs) {
  namespace sb = sample_books;
  const sb::Size size = bench_kit::booksAsked();
  const sb::Books books = sb::generate(1, size);
  QElapsedTimer synced;
  synced.start();
  auto cloud = std::make_unique<Cloud>();
  cloud->upload(books);
  // A sync ends by marking the company complete, which vacuums the rows it wrote: without it the answers
  // were timed against rows the indexes could not answer alone, with the server's own vacuum running beside.
  bench_books::markSyncComplete(*cloud);
  std::printf("(c) %s books (%zu vouchers) synced into the stand-in in %.1f s\n", sb::sizeName(size), books.vouchers.size(), synced.nsecsElapsed() / 1e9);
  const QString co = cloud->company, from = QString::fromStdString(books.company.startingFrom), to = QString::fromStdString(books.company.endingAt);
  const QDate end = QDate::fromString(to, u"yyyyMMdd"_s);
  const auto ymd = [](const QDate& d) { return d.toString(u"yyyyMMdd"_s); };
  std::map<std::string, int> bills;
  for (const sb::Voucher& v : books.vouchers)
    if (v.kind == sb::VoucherKind::Purchase && !v.partyLedgerName.empty()) ++bills[v.partyLedgerName];
  const std::string busiest = std::max_element(bills.begin(), bills.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  QString busiestGuid;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == busiest) busiestGuid = QString::fromStdString(l.guid);
  const SupplierLaneApi lane(cloudRoute());
  const SupplierTermsPaymentApi terms(cloudRoute());
  const QString mainFrom = ymd(end.addMonths(-3).addDays(1)), compareFrom = ymd(end.addMonths(-6).addDays(1)), compareTo = ymd(end.addMonths(-3));
  const std::vector<std::pair<const char*, std::function<Json()>>> calls{
      {"older bills", [&] { return testing_support::run(lane.olderBills(to, co, 0)); }},
      {"quiet suppliers", [&] { return testing_support::run(lane.quietSuppliers(co, compareFrom, compareTo, mainFrom, to)); }},
      {"rate change", [&] { return testing_support::run(lane.rateChange(co, from, busiestGuid, to)); }},
      {"parties", [&] { return testing_support::run(lane.partiesBothSides(to, co)); }},
      {"terms", [&] { return testing_support::run(terms.load(co, from, to)); }},
  };
  bool all = true;
  for (const auto& [what, call] : calls) {
    std::vector<double> ms;
    size_t rows = 0;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      const Json reply = call();
      ms.push_back(msSince(t));
      rows = reply.contains("items") ? reply["items"].size() : reply["rows"].size();
    }
    const bool met = median(ms) < 1000;
    all = all && met;
    std::printf("(c) %-16s the stand-in's answer %.0f ms (min %.0f), %zu rows (goal under 1 s): %s\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), rows, verdict(met));
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerPayablesScreens();
  const int runs = bench_kit::runsAsked(7);
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  struct Page {
    const char* name;
    const char* qml;
    QVariantMap in;
  };
  const std::vector<Page> pages{
      {"older bills", "PayablesOlderBillsScreen.qml", {{u"asOn"_s, u"20240331"_s}, {u"days"_s, 90}}},
      {"quiet suppliers", "QuietSuppliersScreen.qml", {{u"fromYmd"_s, u"20240101"_s}, {u"toYmd"_s, u"20240331"_s}}},
      {"rate change", "SupplierRateChangeScreen.qml", {{u"fromYmd"_s, u"20220401"_s}, {u"toYmd"_s, u"20250331"_s}, {u"supplierGuid"_s, u"s1"_s}}},
      {"parties", "PartiesBothSidesScreen.qml", {{u"asOn"_s, u"20240331"_s}}},
      {"terms", "SupplierTermsPaymentScreen.qml", {{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}}},
  };
  bool all = true;
  for (const Page& p : pages) {
    firstFrame(engine, QString::fromLatin1(p.qml), p.in, 10);  // warm the engine's type cache and make the replies
    firstFrame(engine, QString::fromLatin1(p.qml), p.in, 2000);
    std::vector<double> small, large;
    for (int i = 0; i < runs; ++i) {
      small.push_back(firstFrame(engine, QString::fromLatin1(p.qml), p.in, 10));
      large.push_back(firstFrame(engine, QString::fromLatin1(p.qml), p.in, 2000));
    }
    const double ratio = median(large) / median(small);
    const bool met = ratio <= 2.0;
    all = all && met;
    std::printf("(a) %-16s 2,000 rows %.1f ms (min %.1f) against 10 rows %.1f ms (min %.1f): %.2f times, %s\n", p.name, median(large),
                *std::min_element(large.begin(), large.end()), median(small), *std::min_element(small.begin(), small.end()), ratio, verdict(met));
  }
  // (b) the checks, per row.
  const Json older = reply(u"getFinalPayablesOlderBills"_s, {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"older_than_days", 90}}, 20000);
  const Json terms = reply(u"getFinalSupplierTermsVsPayment"_s, {{"company_guid", "co-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}}, 20000);
  for (const auto& [what, check] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"older bills", [&] { supplier_lane::checkOlderBills(older, u"20240331"_s, u"co-1"_s, 90); }},
           {"terms", [&] { supplier_lane::checkTerms(terms, u"co-1"_s, u"20240401"_s, u"20250331"_s); }}}) {
    std::vector<double> per;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      check();
      per.push_back(msSince(t) * 1000.0 / 20000.0);
    }
    const bool met = median(per) < 1.0;
    all = all && met;
    std::printf("(b) %-16s check %.3f µs a row (min %.3f) over 20,000 rows, %s\n", what, median(per), *std::min_element(per.begin(), per.end()), verdict(met));
  }
  if (qEnvironmentVariable("VELMORA_BENCH_CLOUD") != u"0"_s) all = standinAnswers(runs) && all;
  return all ? 0 : 1;
}
