// The receivables reports at scale.
// First, the collections reply of a large company (1,200 customers, 20,000 receipts) checked and indexed, then
// one customer's receipts looked up; goals: under 2 µs a receipt, a customer's receipts under 1 ms.
// Then the large sample books (100,000 vouchers) go into the cloud stand-in as a sync sends them, and over their
// latest financial year each route is timed from the request to the reply read, the first read and the runs
// after it (goal under 1 s, reported): collections, customers paying slower and faster, who owes us (R1), by
// place, the Sundry Debtors group, a customer's details and a sale of them, and a receipt confirmed and opened.
// Last, the collections, who-owes-us and Sundry Debtors screens offscreen at 390x844 over those replies: each
// keystroke of a search and each "Load more", timed to the frame that shows it (the window polished, drawn and
// read back); goal under 16 ms, the slowest counted.
// The books are synced and the company marked complete (which vacuums the rows) as a real sync leaves them.
// Last runs on the final code (shared machine, load 12 to 19), five runs, first read then median of later ones:
//   collections 714 / 723 / 1,040 / 1,190 / 1,350 ms, later 128 to 162 ms: the first read NOT met on a loaded
//   machine (it reads every voucher and line of the books off their indexes: some 80 ms the vouchers, 70 ms
//   their numbers, 390 ms the 350,000 lines, half of that the database's); paying slower 496 to 655 ms, later
//   15 to 17 ms; faster 15 to 17 ms; R1 680 / 690 / 747 / 770 / 1,012 ms, later
//   9 to 11 ms (the first read over 1 s once, at load 19); by place 25 to 33 ms; the group 15 to 23 ms; details
//   8 to 13 ms; a receipt confirmed 12 to 14 ms, opened 12 to 13 ms.
//   screens, median / slowest: collections keystroke 2.0 to 3.0 / 3.5 to 5.9 ms, its "Load more" 3.8 to 5.0 /
//   4.7 to 6.5 ms; who owes us keystroke 3.6 to 5.6 / 9.6 to 15.8 ms, its "Load more" 8.2 to 9.3 / 8.9 to
//   10.8 ms (it makes only its ten new rows; their delegates are most of it); the group's "Load more" 8.0 to
//   11.1 / 13.4 to 18.0 ms: NOT met in two runs of four.
//   On this code with the who-owes-us rows made without loaders (quiet machine, load 1-4, one run): collections
//   first 972 ms, median 273 ms; paying slower first 431 ms; R1 first 490 ms; the rest 8 to 57 ms: met;
//   screens, median / slowest: collections keystroke 2.6 / 4.2 ms, "Load more" 5.1 / 7.9 ms; who owes us
//   keystroke 3.6 / 11.2 ms, "Load more" 10.3 / 11.8 ms (9.4 to 12.7 / 14.9 to 22.6 ms before, the rows made
//   through loaders); Sundry Debtors "Load more" 10.0 / 18.4 ms: NOT met (the slowest of 40).
//   Then (load near 3, one run): the books' lines and voucher numbers, R1's closings and every bill book's
//   vouchers read on side connections meanwhile, the bill book's voucher days compared by their bytes here:
//   collections first 583 ms, median 136 ms; paying slower first 399 ms, median 20 ms; faster 18 / 19 ms;
//   R1 first 458 ms, median 14 ms; by place 32 ms; the group 20 ms; details 8 ms; a receipt 39 / 12 ms: met.
//   The code before it, run in the same hour (load near 6): collections first 843 ms, paying slower 631 ms,
//   R1 840 ms.
//   Before this code: collections' first read 1,437 to 1,522 ms (the lines joined a voucher at a time, every
//   line's row fetched, then sorted), R1's 638 to 735 ms, later reads of paying slower 40 to 57 ms, the group
//   66 to 92 ms; who owes us "Load more" 9.6 / 10.9 ms (it rebuilt every row shown).
//   With the group's lines made by a delegate chooser (no loader, tap area or rich text a line, the amount split
//   by the state, only the new rows worded; shared machine, load 3.5 to 8), three runs, min / median / slowest:
//   Sundry Debtors "Load more" 5.8 / 7.5 / 12.4, 5.1 / 6.4 / 10.7, 4.5 / 7.2 / 13.4 ms: met (before, the same
//   hour at load 4 to 6: 7.9 / 10.0 / 17.9 and 8.3 / 11.6 / 25.9 ms). The slowest of the 40 is a script-heap
//   collection near the 350th row (some 3 ms); each row's four texts' shaping is most of the rest. Who owes us
//   "Load more" 9.2 to 10.0 / 11.1 to 12.3 ms, the collections' 5.7 / 6.4 to 8.5 ms; routes as before.
//   bench_receivables_reports   (VELMORA_BENCH_RUNS: runs per route, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench/bench_kit.h"
#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "final/receivables/balance_question_reply.h"
#include "final/receivables/collections_reply.h"
#include "final/receivables/debtors_group_api.h"
#include "final/receivables/paying_speed_reply.h"
#include "final/receivables/receivables_loaders.h"
#include "final/receivables/screens/customer_collections_screen.h"
#include "final/receivables/screens/debtors_group_screen.h"
#include "final/receivables/screens/receivables_balance_question_screen.h"
#include "kits/report/views/onb_motion.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/support/qml_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <cctype>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace bench_kit;
using namespace Qt::StringLiterals;

const collections_reply::Period kPeriod{QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331")};
constexpr int kCustomers = 1200, kReceipts = 20000;

Json largeReply() {
  Json rows = Json::array(), evidence = Json::array();
  std::vector<Json> guids(kCustomers, Json::array());
  for (int r = 0; r < kReceipts; ++r) {
    const std::string voucher = "V" + std::to_string(r), ledger = "L" + std::to_string(r % kCustomers);
    guids[size_t(r % kCustomers)].push_back(voucher);
    evidence.push_back({{"company_guid", "C1"}, {"voucher_guid", voucher},
                        {"customer_occurrences",
                         {{{"company_guid", "C1"}, {"voucher_guid", voucher}, {"ledger_guid", ledger}, {"date", "20250815"},
                           {"state", "available"}, {"received_amount", "1250.50"}, {"voucher_number", "R" + std::to_string(r)},
                           {"voucher_type", "Receipt"}}}}});
  }
  for (int c = 0; c < kCustomers; ++c)
    rows.push_back({{"company_guid", "C1"}, {"ledger_guid", "L" + std::to_string(c)}, {"customer_name", "Customer " + std::to_string(c)},
                    {"state", "available"}, {"amount", "20000.00"},
                    {"current", {{"from", "20250401"}, {"to", "20260331"}, {"voucher_guids", guids[size_t(c)]}}}});
  return Json{{"page_id", "receivables.customer_collections"}, {"company_guid", "C1"}, {"from_date", "20250401"},
              {"to_date", "20260331"}, {"months", Json::array()},
              {"answer", {{"selections", {{"company_guid", "C1"}}}, {"state", "available"}, {"amount", "1.00"},
                          {"current", {{"from", "20250401"}, {"to", "20260331"}}}, {"export_rows", rows},
                          {"evidence_vouchers", evidence}, {"customer_count", kCustomers}}}};
}

void CollectionsChecked(benchmark::State& state) {
  const Json reply = largeReply();
  for (auto _ : state) {
    state.PauseTiming();
    Json copy = reply;  // the check takes the reply it keeps; copying it is not the check's cost
    state.ResumeTiming();
    std::optional<collections_reply::CollectionsReply> checked = collections_reply::CollectionsReply::validate(std::move(copy), kPeriod);
    benchmark::DoNotOptimize(checked);
    // Freeing the kept reply belongs to its holder's end, not to the check.
    state.PauseTiming();
    checked.reset();
    state.ResumeTiming();
  }
  state.counters["receipts"] = benchmark::Counter(double(kReceipts), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CollectionsChecked)->Unit(benchmark::kMillisecond);

void CustomerReceipts(benchmark::State& state) {
  const collections_reply::CollectionsReply checked = collections_reply::CollectionsReply::validate(largeReply(), kPeriod);
  for (auto _ : state) benchmark::DoNotOptimize(checked.receipts(QStringLiteral("L600")).size());
}
BENCHMARK(CustomerReceipts)->Unit(benchmark::kMicrosecond);

struct Cloud final : CustomerBooksCloud {
  Cloud() : CustomerBooksCloud({"receivables_questions", "home_money"}) {}
  void TestBody() override {}
  Json ask(const QString& name, const Json& args) { return testing_support::run(client->rpc(name, args)); }
  // A sync ends by marking the company complete, which vacuums the rows it wrote.
  void markComplete() { run(service->setCompanySyncProcess(company, QStringLiteral("complete"))); }
};

double least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// A screen drawn offscreen at 390x844 over a route that gives back the reply a route of the large books gave.
struct Page {
  QmlHarness h;
  QObject* state = nullptr;
  Page(const QString& qml, QVariantMap props, const Json& reply) {
    const CallRoutePtr route = makeCallRoute([reply](QString, Json) -> QCoro::Task<Json> { co_return reply; });
    props[u"rpc"_s] = QVariant::fromValue(route);
    h.load(QUrl(u"qrc:/Velmora/Final/Receivables/"_s + qml), props, QSize(390, 844), [&](QObject* st) { state = st; });
    if (!state || !h.window()) {
      std::fprintf(stderr, "%s did not load\n", qPrintable(qml));
      std::exit(1);
    }
    h.window()->show();
  }
  // The window polished and drawn; grabbing it reads its pixels back, as every frame here is counted.
  void frame() {
    bench_frame::drawNow(h.window());
  }
  // The step to its frame; `stateMs` gathers the step's own part (the state's rows, no drawing).
  std::vector<double> stateMs;
  double timed(const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    stateMs.push_back(msSince(t));
    frame();
    return msSince(t);
  }
};

void report(const char* what, Page& page, const std::vector<double>& ms, bool& allMet) {
  const bool met = worst(ms) < 16;
  allMet = allMet && met;
  std::printf("%-50s min %6.2f ms, median %6.2f ms, slowest %6.2f ms (goal under 16 ms): %s  [state alone median %.2f ms]\n", what,
              least(ms), median(ms), worst(ms), verdict(met), median(page.stateMs));
  page.stateMs.clear();
}

// Each keystroke of `typed`, then back to blank, timed to the frame that shows it.
std::vector<double> keystrokes(Page& page, const QString& typed) {
  std::vector<double> ms;
  for (int run = 0; run < 3; ++run) {
    for (qsizetype n = 1; n <= typed.size(); ++n)
      ms.push_back(page.timed([&] { QMetaObject::invokeMethod(page.state, "setSearch", Q_ARG(QString, typed.left(n))); }));
    ms.push_back(page.timed([&] { QMetaObject::invokeMethod(page.state, "setSearch", Q_ARG(QString, QString())); }));
  }
  return ms;
}

int largeBooks() {
  OnbMotion::setAnimationsOff(true);
  const int runs = bench_kit::runsAsked(5);
  const sb::Size size = bench_kit::booksAsked();
  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  const sb::Books books = sb::generate(1, size);
  cloud->upload(books);
  cloud->markComplete();
  bench_books::saySynced(size, total, books);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const std::string from = last.substr(4) >= "0401" ? last.substr(0, 4) + "0401" : std::to_string(std::stoi(last.substr(0, 4)) - 1) + "0401";
  const QString co = cloud->company, fromQ = qs(from), lastQ = qs(last);
  bool allMet = true;

  // Each route from the request to the reply read, over the books' latest financial year.
  const auto timed = [&](const char* what, const QString& name, const Json& args) {
    std::vector<double> ms;
    Json reply;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      reply = cloud->ask(name, args);
      ms.push_back(msSince(t));
    }
    const bool met = median(ms) < 1000;
    // The first read after a sync is a read a user waits on too.
    allMet = allMet && met && ms.front() < 1000;
    std::printf("route %-40s first %7.1f ms, min %7.1f ms, median %7.1f ms (goal under 1 s): %s%s\n", what, ms.front(), least(ms),
                median(ms), verdict(met), ms.front() < 1000 ? "" : " (the first read NOT met)");
    // With VELMORA_BENCH_DUMP set to a folder, each route's last reply is written there (to compare two builds').
    if (const QString dir = qEnvironmentVariable("VELMORA_BENCH_DUMP"); !dir.isEmpty()) {
      std::string file = what;
      for (char& ch : file)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      std::ofstream(dir.toStdString() + "/reports_" + file + ".json") << reply.dump();
    }
    return reply;
  };
  const collections_reply::Period period{co, fromQ, lastQ};
  const Json collections = timed("collections (the year)", collections_reply::kCallName, collections_reply::request(period));
  std::printf("  collections: %zu customers, %zu receipts\n", collections["answer"]["export_rows"].size(),
              collections["answer"]["evidence_vouchers"].size());
  for (const bool faster : {false, true})
    timed(faster ? "customers paying faster" : "customers paying slower", paying_speed_reply::callName(faster),
          paying_speed_reply::request(co, fromQ, lastQ));
  const Json r1 = timed("who owes us (R1, the last day)", balance_question_reply::kCallName, balance_question_reply::request(co, lastQ));
  std::printf("  who owes us: %zu customers owing, %zu in credit\n", r1["answer"]["export_rows"].size(),
              r1["answer"]["company_totals"]["customer_credit_rows"].size());
  const Json place = timed("by place (the last day)", receivables_loaders::ByPlaceRead::kCallName,
                           Json{{"companyGuid", co.toStdString()}, {"asOnDate", last}});
  std::printf("  by place: %zu states\n", place["states"].size());
  const CustomerSnapshotScope directory{co, u"directory"_s, fromQ, lastQ};
  const Json group = timed("the Sundry Debtors group", DebtorsGroupApi::kCallName, DebtorsGroupApi::request(directory, false));
  std::printf("  group: %zu debit, %zu credit, %zu nil\n", group["debit_rows"].size(), group["credit_rows"].size(), group["nil_rows"].size());
  // The customer who paid most: his details, a sales voucher of them, and a receipt confirmed and opened.
  const Json& topRow = collections["answer"]["export_rows"].front();
  const QString top = json::toQString(topRow["ledger_guid"].get<std::string>());
  const CustomerSnapshotScope his{co, top, fromQ, lastQ};
  const Json details = timed("a customer's details", u"getFinalCustomerDetails"_s, DebtorsGroupApi::request(his, true));
  std::string sale;
  for (const Json& month : details["months"])
    for (const Json& row : month["sales_rows"])
      if (sale.empty()) sale = row["voucher_guid"];
  if (!sale.empty()) {
    Json ask = his.selections();
    ask["voucher_guid"] = sale;
    ask["data_fingerprint"] = details["data_fingerprint"];
    timed("a details voucher (a sale)", u"getFinalCustomerDetailsVoucher"_s, ask);
  }
  Json listAsk = his.selections();
  listAsk["query"] = "";
  listAsk["kind"] = "all";
  listAsk["sort"] = "newest";
  listAsk["activity_limit"] = 1;
  const Json list = timed("a receipt confirmed (the voucher list)", u"getFinalCustomerVouchers"_s, listAsk);
  Json voucherAsk = his.selections();
  voucherAsk["query"] = "";
  voucherAsk["kind"] = "all";
  voucherAsk["sort"] = "newest";
  voucherAsk["parent_data_fingerprint"] = list["sections"]["entries"]["data_fingerprint"];
  voucherAsk["voucher_guid"] = topRow["current"]["voucher_guids"].front();
  timed("a receipt opened", u"getFinalCustomerVouchersVoucher"_s, voucherAsk);
  cloud.reset();  // the stand-in's database goes before the screens are drawn

  // The screens over those replies: a keystroke in every searched list and each "Load more", to the frame.
  const QVariantMap base{{u"companyGuid"_s, co}, {u"companyName"_s, u"Large Books"_s}};
  {
    QVariantMap props = base;
    props[u"fromDate"_s] = fromQ;
    props[u"toDate"_s] = lastQ;
    Page page(u"CustomerCollectionsScreen.qml"_s, props, collections);
    auto* st = qobject_cast<CollectionsState*>(page.state);
    spinUntil([&] { return st->phase() != CollectionsState::Phase::Loading; });
    page.frame();
    // What a frame costs with nothing changed: the drawing and the read-back every figure below includes.
    std::vector<double> idle;
    for (int i = 0; i < 10; ++i) idle.push_back(page.timed([&] { page.h.window()->update(); }));
    std::printf("a frame with nothing changed (drawn and read back)       min %6.2f ms, median %6.2f ms\n", least(idle), median(idle));
    page.stateMs.clear();
    report("collections: a search keystroke", page, keystrokes(page, u"traders"_s), allMet);
    std::vector<double> more;
    for (int i = 0; i < 10 && !st->customersMore().isEmpty(); ++i) more.push_back(page.timed([&] { st->loadMoreCustomers(); }));
    report("collections: \"Load more\" customers", page, more, allMet);
  }
  {
    QVariantMap props = base;
    props[u"asOn"_s] = lastQ;
    props[u"fromDate"_s] = fromQ;
    Page page(u"ReceivablesBalanceQuestionScreen.qml"_s, props, r1);
    auto* st = qobject_cast<BalanceQuestionState*>(page.state);
    spinUntil([&] { return !st->loading(); });
    page.frame();
    page.stateMs.clear();
    report("who owes us: a search keystroke", page, keystrokes(page, u"traders"_s), allMet);
    std::vector<double> more;
    for (int i = 0; i < 10 && !st->moreText().isEmpty(); ++i) more.push_back(page.timed([&] { st->loadMore(); }));
    report("who owes us: \"Load more\"", page, more, allMet);
  }
  {
    QVariantMap props = base;
    props[u"fromDate"_s] = fromQ;
    props[u"toDate"_s] = lastQ;
    props[u"ledgerGuid"_s] = u"directory"_s;
    Page page(u"DebtorsGroupScreen.qml"_s, props, group);
    auto* st = qobject_cast<DebtorsGroupState*>(page.state);
    spinUntil([&] { return st->phase() != DebtorsGroupState::Phase::Loading; });
    page.frame();
    std::vector<double> more;
    const int steps = int(group["debit_rows"].size() + 4) / 10;
    for (int i = 0; i < std::min(steps, 40); ++i) more.push_back(page.timed([&] { st->loadMore(u"debit"_s); }));
    report("Sundry Debtors: \"Load more\" of the debit section", page, more, allMet);
  }
  std::printf("all: %s\n", verdict(allMet));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return largeBooks();
}
