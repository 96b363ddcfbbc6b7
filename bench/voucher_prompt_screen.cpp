// The voucher prompt's state under load, over a scripted reading on a standing clock: a keystroke in the
// question box over a party question with many options, 200 typed characters with the live read's pause,
// and a rebuild of a 50-line entry. Goals: a keystroke under 16 ms; one live read per 650 ms pause; a
// 50-line rebuild under 16 ms. Then over the large books synced into the cloud stand-in: its reading of a
// two-item line, request to reply read (goal under 300 ms), and a whole round of the prompt on that line, the
// usual voucher type and tax ledgers picked and sent again (goal under 1.5 s; its requests are counted).
//
// Last runs (large books, 100,025 vouchers; the machine shared with other builds, load 27 to 44): the two-item
// reading 143 ms, met; the round, 5 requests, 476 ms, met. The types' counts and last numbers from the stored
// columns alone gave 288 to 301 ms and 1.0 to 1.1 s; before them, 379 to 437 ms and 1.65 to 2.2 s. The first
// reading after the masters change reads them again (about 100 ms more).
// The draft editor (same books, load 11 to 17): a picker keystroke over 1,530 ledgers 0.18 ms, met; the Tally
// preview's rows and model for 5 and 100 lines 0.07 and 0.74 ms (the QML frame itself is not timed here); a pan
// and zoom step well under a microsecond; opening the item sheet 0.07 ms. The reading with each line's last
// price and close items stays at 145 ms, and the round at 442 ms.
// The Tally view's first frame in a 390x844 window: 5 lines ready in 13.3 ms, 100 lines in 16.7 ms, median
// 1.26 times of 5 runs (0.77 to 1.35), met (goal at most twice): a fresh page makes the rows of its first
// screen at once and the rest a few after each frame (the 100-line page whole in about 140 ms); earlier
// 16.1 against 129.0 ms, 8.0 times, with every row's delegate made before the first frame.
// Queueing (same books, load 19): the stand-in's balance of the busiest customer (79 vouchers) after the line's
// payload, min 11.9 ms, median 12.7 ms, met (goal under 100 ms); the post check of a 50-line entry filled and
// opened, min 0.24 ms, median 0.26 ms, met (goal one frame, 16 ms; the QML frame itself is not timed here).
// Bills and batches (same books, load high): the stand-in's settlement reading of the customer with most open
// bills (35) min 25.3 ms, median 25.7 ms, met (goal under 300 ms); a "Find bill no." keystroke over those 35
// bills min 0.033 ms, median 0.034 ms, met (goal under 16 ms; the QML frame of a keystroke is not timed here); the
// settlement page's first frame in a 390x844 window, 35 bills against 8, 0.91 and 0.99 times over two runs (35
// bills min 8.8 ms, median 9.4 ms), met (goal at most twice): the page takes eight bills a frame after its first;
// before that, 2.27 times (8 bills median 13.1 ms, 35 bills 29.7 ms), not met. A 50-row batch plan taken in by a fresh editor
// min 0.30 ms, median 0.36 ms, by one whose rows match it min 0.39 ms, median 0.40 ms, met (goal under 2 ms).
// Last run of these (load 15 to 17, 100,057 vouchers): settlement reading of the customer with 35 open bills min
// 25.3 ms, median 32.9 ms; a "Find bill no." keystroke min and median 0.018 ms; the settlement page's first frame,
// 35 bills against 8, 1.04 times (8 bills median 12.5 ms, 35 bills 13.0 ms); a 50-row batch plan taken in by a
// fresh editor min 0.29 ms, median 0.30 ms, by a matching one min 0.38 ms, median 0.38 ms: all met.
// The stand-in's reading of a batch-wise sale with its plan (the month end's 6,437 batch closings synced, 20
// batches used before) min 86.5 ms, median 115.8 ms, and with the split sent back min 88.0 ms, median 92.3 ms,
// met (goal under 300 ms); its earlier batches read over every batch row of the books gave 728 and 813 ms.
//
//   bench_voucher_prompt_screen   (VELMORA_BENCH_BOOKS: the size of the synced books, large by default)
#include <benchmark/benchmark.h>

#include "bench_kit.h"
#include "made_page.h"
#include "bench_books.h"
#include "core/call_route.h"
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "screens/mobile/voucher_prompt/prompt_batch_allocations.h"
#include "screens/mobile/voucher_prompt/prompt_bill_settlement.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"
#include "standins/cloud/ingest/bill_book.h"
#include "screens/mobile/voucher_prompt/prompt_question.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_understanding/voucher_understand_client.h"

#include <nlohmann/json.hpp>

#include "models/voucher_masters.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <map>
#include <memory>

#include "bench/frame_clock.h"
#include "registered_benchmarks.h"
#include <cstdio>

namespace {

const QString kCompany = QStringLiteral("BENCH-CO");
int liveReads = 0;

Json reply(Json extra) {
  Json r = {{"companyGuid", json::toStd(kCompany)}, {"requiresConfirmation", true}, {"modelCalls", 0}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

Json fiftyLines() {
  Json items = Json::array(), lines = Json::array();
  for (int i = 0; i < 50; ++i) {
    items.push_back({{"item", {{"guid", "s-" + std::to_string(i)}, {"name", "Item " + std::to_string(i)}}},
                     {"quantity", "2"}, {"unit", "Nos"}, {"rate", "150"}});
    lines.push_back({{"taxable", "300"}});
  }
  return reply({{"status", "ready"}, {"kind", "Sales"}, {"party", {{"guid", "p"}, {"name", "Mehta Stores"}}}, {"items", items},
                {"quote", {{"lines", lines}, {"totals", {{"taxable", "15000"}, {"cgst", "1350"}, {"sgst", "1350"}, {"gross", "17700"}}}}}});
}

Json partyQuestion() {
  Json options = Json::array();
  for (int i = 0; i < 40; ++i)
    options.push_back({{"value", "p" + std::to_string(i)}, {"label", "Party " + std::to_string(i)}, {"detail", "Sundry Debtors"}});
  return reply({{"status", "ask"}, {"kind", "Sales"},
                {"questions", Json::array({{{"id", "item.0.rate"}, {"question", "At what rate?"}, {"options", options}}})}});
}

struct Rig {
  FakeClock clock;
  ScopedClock scoped{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  Json next;
  VoucherPromptScreenState state;
  Rig() {
    clock.setAutoAdvance(false);
    auto o = std::make_shared<VoucherPromptOpening>();
    o->companyGuid = kCompany;
    o->companyName = QStringLiteral("Bench Co");
    o->client = std::make_shared<const VoucherUnderstandClient>(makeCallRoute([this](QString, Json params) -> QCoro::Task<Json> {
      if (!params.contains("remoteId")) ++liveReads;
      co_return Json(next);
    }));
    o->resolver = std::make_shared<const VoucherPromptMasterResolver>(VoucherPromptMasterResolver::fromMasters(kCompany, VoucherMasters{}));
    o->makeRemoteId = [] { return QStringLiteral("rid"); };
    state.setLabelWidth([](const QString& l, double size) { return l.size() * size * 0.55; });
    state.setOpening(o);
    state.start();
  }
  void read(Json r, const QString& line) {
    next = std::move(r);
    state.setWords(line);
    auto job = state.understand(true, std::nullopt, true, false);
    while (!job.isReady()) QCoreApplication::processEvents();
  }
};

void QuestionBoxKeystroke(benchmark::State& s) {
  Rig rig;
  rig.read(partyQuestion(), QStringLiteral("sold 20 tin oil"));
  int n = 0;
  for (auto _ : s) {
    rig.state.questionView()->setFreeText(QString::number(++n % 1000));
    benchmark::DoNotOptimize(rig.state.questionView()->optionRows());
  }
}
BENCHMARK(QuestionBoxKeystroke)->Unit(benchmark::kMillisecond);

void EntryRebuildOfFiftyLines(benchmark::State& s) {
  Rig rig;
  rig.read(fiftyLines(), QStringLiteral("sold fifty things to mehta"));
  for (auto _ : s) {
    rig.state.refresh();
    benchmark::DoNotOptimize(rig.state.entryView()->entryRows());
  }
}
BENCHMARK(EntryRebuildOfFiftyLines)->Unit(benchmark::kMillisecond);

// A reading of a 50-row batch plan taken in by the batch editor whose rows match it (the automatic values
// refreshed), and by a fresh editor (the rows made). Goal under 2 ms.
Json fiftyRowPlan() {
  Json rows = Json::array();
  for (int i = 0; i < 50; ++i)
    rows.push_back({{"batch_name", "B" + std::to_string(i)}, {"godown_guid", "g-main"}, {"qty", "2"}, {"amount", "300.00"},
                    {"alternate_qty", ""}});
  return {{"answerId", "item.0.batchAllocations"}, {"stockGuid", "s-oil"}, {"totalQty", "100"}, {"totalAmount", "15000.00"},
          {"godownGuid", "g-main"}, {"rows", rows}, {"inputRows", rows}, {"valid", true}, {"remainingQty", "0"}};
}

void ReceiveFiftyRowBatchPlan(benchmark::State& s) {
  const Json plan = fiftyRowPlan();
  prompt_batches::BatchAllocations editor;
  editor.receive({plan});
  for (auto _ : s) {
    if (s.range(0)) {
      editor.receive({plan});
    } else {
      prompt_batches::BatchAllocations fresh;
      fresh.receive({plan});
      benchmark::DoNotOptimize(fresh.plans());
    }
    benchmark::DoNotOptimize(editor.plans());
  }
}
BENCHMARK(ReceiveFiftyRowBatchPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);

void TwoHundredTypedCharacters(benchmark::State& s) {
  for (auto _ : s) {
    Rig rig;
    rig.next = fiftyLines();
    liveReads = 0;
    QString line = QStringLiteral("sold ");
    for (int i = 0; i < 200; ++i) {
      line += QChar(u'a' + i % 26);
      rig.state.setWords(line);
      rig.clock.advance(std::chrono::milliseconds(i % 50 == 49 ? 700 : 120));  // a pause every fifty letters
      QCoreApplication::processEvents();
    }
    s.counters["live reads"] = liveReads;
  }
}
BENCHMARK(TwoHundredTypedCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

// A sale of n priced lines with its tax ledgers, details and review, as the Tally preview lays it out.
Json invoiceOf(int n) {
  Json r = fiftyLines();
  Json items = Json::array(), lines = Json::array();
  for (int i = 0; i < n; ++i) {
    items.push_back({{"item", {{"guid", "s-" + std::to_string(i)}, {"name", "Item " + std::to_string(i)}}}, {"quantity", "2"},
                     {"unit", "Nos"}, {"rate", "150"}, {"godown", {{"name", "Main"}}}});
    lines.push_back({{"taxable", "300"}, {"netRate", "150"}});
  }
  r["items"] = items;
  r["quote"]["lines"] = lines;
  r["taxLedgers"] = {{"CGST@9", {{"name", "Output CGST 9%"}}}, {"SGST@9", {{"name", "Output SGST 9%"}}}};
  r["detailCategories"] = Json::array({{{"key", "billTo"}, {"title", "Bill to"}, {"fields", Json::array({{{"key", "name"}, {"label", "Buyer"}}})}},
                                       {{"key", "dispatch"}, {"title", "Dispatch"}, {"fields", Json::array({{{"key", "via"}, {"label", "Via"}}})}}});
  r["details"] = {{"values", {{"billTo", {{"name", "Mehta Stores"}}}, {"dispatch", {{"via", "Own van"}}}}}};
  return r;
}

// The Tally preview's rows and model for a reading of n lines (the C++ half of its first frame).
void TallyViewLayout(benchmark::State& s) {
  const VoucherUnderstanding r = VoucherUnderstanding::fromJson(invoiceOf(int(s.range(0))), kCompany);
  for (auto _ : s) {
    TallyVoucherViewState view;
    view.setReading(r, QStringLiteral("Bench Co"));
    benchmark::DoNotOptimize(view.rowList().size());
  }
}
BENCHMARK(TallyViewLayout)->Arg(5)->Arg(100)->Unit(benchmark::kMillisecond);

// A pan and a pinch step on the page of 100 lines.
void TallyViewPanZoomStep(benchmark::State& s) {
  TallyVoucherViewState view;
  view.setReading(VoucherUnderstanding::fromJson(invoiceOf(100), kCompany), QStringLiteral("Bench Co"));
  view.setArea(390, 700);
  view.setPageHeight(6000);
  int n = 0;
  for (auto _ : s) {
    view.pinch(++n % 2 ? 1.02 : 0.99, 200, 300);
    view.drag(0, n % 2 ? -12 : 11);
    benchmark::DoNotOptimize(view.transform());
  }
}
BENCHMARK(TallyViewPanZoomStep)->Unit(benchmark::kMillisecond);

// Opening the item sheet of a line of a 50-line entry.
void OpenItemSheet(benchmark::State& s) {
  Rig rig;
  rig.read(fiftyLines(), QStringLiteral("sold fifty things to mehta"));
  for (auto _ : s) {
    auto job = rig.state.entryView()->openItem(-1, 7);
    while (!rig.state.sheets()->item()->isOpen()) QCoreApplication::processEvents();
    s.PauseTiming();
    rig.state.sheets()->item()->close();
    while (!job.isReady()) QCoreApplication::processEvents();
    s.ResumeTiming();
  }
}
BENCHMARK(OpenItemSheet)->Unit(benchmark::kMillisecond);

// The post check of a 50-line entry: the sheet filled from the reading and opened, as the view reads it.
void PostCheckOfFiftyLines(benchmark::State& s) {
  Rig rig;
  rig.read(fiftyLines(), QStringLiteral("sold fifty things to mehta"));
  for (auto _ : s) {
    auto job = rig.state.sheets()->openPostCheck(rig.state.postCheckOf(*rig.state.understanding()));
    benchmark::DoNotOptimize(rig.state.sheets()->postView());
    s.PauseTiming();
    rig.state.sheets()->postAction(QStringLiteral("back"));
    while (!job.isReady()) QCoreApplication::processEvents();
    s.ResumeTiming();
  }
}
BENCHMARK(PostCheckOfFiftyLines)->Unit(benchmark::kMillisecond);

// The stand-in with the prompt's routes and the books synced in.
struct PromptCloud final : sales_bill_cloud::SalesBillCloud {
  PromptCloud() { cloud_standin::wireRoutes(standin, routes, {"voucher_prompt"}); }
  void TestBody() override {}
};

using bench_kit::median;

int standinReading() {
  namespace sb = sample_books;
  const sb::Size size =
      sb::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", QStringLiteral("large")).toStdString()).value_or(sb::Size::Large);
  QElapsedTimer synced;
  synced.start();
  PromptCloud cloud;
  const sb::Books books = sb::generate(3, size);
  const QString co = QString::fromStdString(books.company.guid);
  cloud.company = co;
  cloud.uploadMasters(books);
  testing_support::run(cloud.service->syncUnitModels(TallyXmlParser::parseUnits(QString::fromStdString(tally_render::units(books)), co), co));
  testing_support::run(cloud.service->syncStockItemModels(
      TallyXmlParser::parseStockItems(QString::fromStdString(tally_render::stockItems(books))), co));
  cloud.uploadVouchers(books);
  testing_support::run(cloud.service->setCompanySyncProcess(co, QStringLiteral("complete")));
  bench_books::saySynced(size, synced, books);
  // Two items with units and GST, and a customer, as the books hold them.
  std::vector<const sb::StockItem*> items;
  for (const auto& i : books.stockItems)
    if (!i.baseUnits.empty() && i.name.find('(') == std::string::npos && items.size() < 2 &&
        (items.empty() || (i.name.find(items[0]->name) == std::string::npos && items[0]->name.find(i.name) == std::string::npos)))
      items.push_back(&i);
  std::string customer;
  for (const auto& l : books.ledgers)
    if (l.parent == "Sundry Debtors" && l.name.find('(') == std::string::npos) {
      customer = l.name;
      break;
    }
  if (items.size() < 2 || customer.empty()) return std::fprintf(stderr, "no two items and a customer\n"), 1;
  const QString line = QStringLiteral("sold 20 %1 %2 @150 and 5 %3 %4 @80 to %5 + GST")
                           .arg(QString::fromStdString(items[0]->baseUnits), QString::fromStdString(items[0]->name),
                                QString::fromStdString(items[1]->baseUnits), QString::fromStdString(items[1]->name),
                                QString::fromStdString(customer));
  std::string customerGuid;
  for (const auto& l : books.ledgers)
    if (l.name == customer) customerGuid = l.guid;
  // The reading that prices the items: the party tapped and the usual voucher type, as the round sends them.
  Json request{{"companyGuid", books.company.guid}, {"text", json::toStd(line)}, {"answers", {{"party", customerGuid}}}};
  const Json bare = testing_support::run(cloud.client->rpc(QStringLiteral("understandVoucherPrompt"), request));
  for (const Json& q : bare.value("questions", Json::array()))
    if (q.value("id", "") == "voucherType" && !q["options"].empty()) request["answers"]["voucherType"] = q["options"][0]["value"];
  std::vector<double> ms;
  Json reply;
  for (int r = 0; r < 5; ++r) {
    QElapsedTimer t;
    t.start();
    reply = testing_support::run(cloud.client->rpc(QStringLiteral("understandVoucherPrompt"), request));
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  for (const Json& q : reply.value("questions", Json::array())) std::printf("  asks %s\n", q.value("id", "").c_str());
  const size_t read = reply.contains("items") ? reply["items"].size() : 0;
  const double reading = median(ms);
  std::printf("the stand-in's reading of a two-item line (%zu items read, %s): %.1f ms (goal under 300 ms) %s\n", read,
              json::toStd(json::textOf(reply, "status")).c_str(), reading, reading < 300 && read == 2 ? "met" : "NOT met");

  // The party's balance of the books' busiest customer, after the line's payload.
  {
    std::map<std::string, int> count;
    for (const auto& v : books.vouchers) ++count[v.partyLedgerName];
    std::string busiest, busiestGuid;
    int most = -1;
    for (const auto& l : books.ledgers)
      if (l.parent == "Sundry Debtors" && count[l.name] > most) {
        most = count[l.name];
        busiest = l.name;
        busiestGuid = l.guid;
      }
    Json body{{"companyGuid", books.company.guid}, {"partyGuid", busiestGuid},
              {"today", json::toStd(VoucherUnderstandClient::today())}, {"kind", "Sales"}};
    if (reply.contains("payload")) body["payload"] = reply["payload"];
    std::vector<double> bms;
    for (int r = 0; r < 5; ++r) {
      QElapsedTimer t;
      t.start();
      benchmark::DoNotOptimize(testing_support::run(cloud.client->rpc(QStringLiteral("voucherPromptPartyBalance"), body)));
      bms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(bms.begin(), bms.end());
    std::printf("the stand-in's balance of the busiest customer (%d vouchers): min %.1f ms, median %.1f ms (goal under 100 ms) %s\n",
                most, bms.front(), median(bms), median(bms) < 100 ? "met" : "NOT met");
  }

  // The receipt of the customer with the most open bills, set against them: the stand-in's reading with its
  // settlement plan, and a "Find bill no." keystroke on the page over that plan.
  {
    const cloud_standin::BillBook book = cloud_standin::BillBook::read(cloud.store->connection(), books.company.guid, "99991231", {}, false);
    std::map<std::string, int> open;
    for (const auto& b : book.bills())
      if (b.debit && b.remaining() > 0 && !b.name.empty()) ++open[b.ledgerName];
    std::string most, mostGuid;
    int count = 0;
    // A name the line's reading takes for a kind of voucher ("Sunrise Sales") would not read as a receipt.
    const VoucherPromptParser noMasters({}, {}, {}, {});
    for (const auto& l : books.ledgers)
      if (l.isBillwiseOn && l.parent == "Sundry Debtors" && open[l.name] > count &&
          !noMasters.parse(QString::fromStdString(l.name)).primaryType) {
        count = open[l.name];
        most = l.name;
        mostGuid = l.guid;
      }
    std::string cashGuid;
    for (const auto& l : books.ledgers)
      if (l.parent == "Cash-in-Hand" && cashGuid.empty()) cashGuid = l.guid;
    Json body{{"companyGuid", books.company.guid},
              {"text", "received 1000 from " + most + " in cash"},
              {"answers", {{"party", mostGuid}, {"cashBank", cashGuid}, {"amount", "1000"}}}};
    std::vector<double> sms;
    Json plan;
    for (int r = 0; r < 5; ++r) {
      QElapsedTimer t;
      t.start();
      plan = testing_support::run(cloud.client->rpc(QStringLiteral("understandVoucherPrompt"), body));
      sms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const size_t rows = plan.contains("billSettlement") ? plan["billSettlement"]["rows"].size() : 0;
    if (rows == 0) std::printf("  (the reading of %s: %s)\n", most.c_str(), plan.dump().substr(0, 600).c_str());
    std::sort(sms.begin(), sms.end());
    std::printf("the stand-in's settlement reading of the customer with most open bills (%d open, %zu rows): min %.1f ms,"
                " median %.1f ms (goal under 300 ms) %s\n",
                count, rows, sms.front(), median(sms), median(sms) < 300 && rows == size_t(count) ? "met" : "NOT met");
    if (rows > 0) {
      Rig rig;
      plan["companyGuid"] = json::toStd(kCompany);
      rig.read(plan, QString::fromStdString(body["text"].get<std::string>()));
      PromptBillSettlement* page = rig.state.settlement();
      std::vector<double> keys;
      const QString needle = QString::fromStdString(plan["billSettlement"]["rows"][0]["name"].get<std::string>());
      for (int round = 0; round < 5; ++round)
        for (int n = 1; n <= needle.size(); ++n) {
          QElapsedTimer t;
          t.start();
          page->setSearch(needle.left(n));
          benchmark::DoNotOptimize(page->rows());
          keys.push_back(double(t.nsecsElapsed()) / 1e6);
        }
      std::sort(keys.begin(), keys.end());
      std::printf("a \"Find bill no.\" keystroke over those %zu bills (shown %d): min %.3f ms, median %.3f ms (goal under 16 ms;"
                  " the QML frame itself is not timed here) %s\n",
                  rows, int(page->shown()), keys.front(), median(keys), page->shown() && median(keys) < 16 ? "met" : "NOT met");
    }
  }

  // A sale of a batch-wise item: the stand-in's reading with the line's batch plan, over the batches the books
  // held at the last month end (those closings synced for every item), and the same reading with a split sent.
  {
    const sb::StockItem* batchItem = nullptr;
    for (const auto& i : books.stockItems)
      if (!batchItem && i.isBatchwiseOn && !i.baseUnits.empty() && i.name.find('(') == std::string::npos) batchItem = &i;
    const QDate today = QDate::currentDate();
    const std::string monthEnd = json::toStd(QDate(today.year(), today.month(), 1).addDays(-1).toString(QStringLiteral("yyyyMMdd")));
    Json closings = Json::array();
    const std::vector<sb::ItemClosing> shelf = sb::stockClosings(books, monthEnd);
    for (size_t i = 0; i < shelf.size(); ++i)
      for (const sb::GodownBatchClosing& b : shelf[i].byGodownBatch)
        closings.push_back({{"stock_item_name", books.stockItems[i].name}, {"godown_name", b.godownName}, {"batch_name", b.batchName},
                            {"quantity", double(b.quantity) / 1000}, {"rate", double(shelf[i].rate) / 100},
                            {"amount", double(b.amount) / 100}, {"as_on_date", monthEnd}});
    testing_support::run(cloud.service->saveGodownStockClosing(closings, co, std::nullopt));
    if (batchItem) {
      Json body{{"companyGuid", books.company.guid},
                {"text", "sold 10 " + batchItem->baseUnits + " " + batchItem->name + " @100 to " + customer},
                {"answers", request["answers"]}};
      std::vector<double> bms;
      Json read;
      for (int r = 0; r < 5; ++r) {
        QElapsedTimer t;
        t.start();
        read = testing_support::run(cloud.client->rpc(QStringLiteral("understandVoucherPrompt"), body));
        bms.push_back(double(t.nsecsElapsed()) / 1e6);
      }
      const Json plans = read.value("batchPlans", Json::array());
      const size_t rows = plans.empty() ? 0 : plans[0]["rows"].size();
      std::sort(bms.begin(), bms.end());
      std::printf("the stand-in's reading of a batch-wise sale (%zu closing rows synced; plan rows %zu, %zu used before):"
                  " min %.1f ms, median %.1f ms (goal under 300 ms) %s\n",
                  closings.size(), rows, plans.empty() ? size_t(0) : plans[0]["history"].size(), bms.front(), median(bms),
                  median(bms) < 300 && rows > 0 ? "met" : "NOT met");
      if (!plans.empty()) {
        body["answers"]["item.0.batchAllocations"] = plans[0]["rows"].dump();
        bms.clear();
        for (int r = 0; r < 5; ++r) {
          QElapsedTimer t;
          t.start();
          benchmark::DoNotOptimize(testing_support::run(cloud.client->rpc(QStringLiteral("understandVoucherPrompt"), body)));
          bms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(bms.begin(), bms.end());
        std::printf("  with the split sent back: min %.1f ms, median %.1f ms (goal under 300 ms) %s\n", bms.front(), median(bms),
                    median(bms) < 300 ? "met" : "NOT met");
      }
    }
  }

  // The whole round on the prompt: read, the party tapped, the usual picks sent again, to the reading it settles on.
  const Json masters = testing_support::run(cloud.client->rpc(QStringLiteral("getVoucherMasters"), Json{{"companyGuid", books.company.guid}}));
  auto opening = std::make_shared<VoucherPromptOpening>();
  opening->companyGuid = co;
  opening->client = std::make_shared<VoucherUnderstandClient>();
  opening->resolver = std::make_shared<VoucherPromptMasterResolver>(
      VoucherPromptMasterResolver::fromMasters(co, VoucherMasters::fromJson(masters)));
  // A keystroke in the picker over the books' ledgers: the resolver's match and the sheet's results.
  {
    PromptPickerSetup setup;
    setup.kind = QStringLiteral("ledger");
    setup.currentName = QString::fromStdString(customer);
    std::vector<double> keys;
    const QString typed = QString::fromStdString(customer).left(12);
    for (int round = 0; round < 3; ++round)
      for (int n = 2; n <= typed.size(); ++n) {
        QElapsedTimer t;
        t.start();
        const auto m = opening->resolver->match(co, setup.kind, typed.left(n));
        benchmark::DoNotOptimize(PromptSheets::pickerResults(m, setup));
        keys.push_back(double(t.nsecsElapsed()) / 1e6);
      }
    const double key = median(keys);
    std::printf("a picker keystroke over %zu ledgers: %.2f ms (goal under 16 ms) %s\n", books.ledgers.size(), key,
                key < 16 ? "met" : "NOT met");
  }
  ms.clear();
  size_t requests = 0;
  QString status;
  for (int r = 0; r < 5; ++r) {
    VoucherPromptScreenState prompt;
    prompt.setOpening(opening);
    prompt.start();
    prompt.setWords(line);
    const size_t before = cloud.routes.voucherPrompt->understandLog.size();
    QElapsedTimer t;
    t.start();
    testing_support::run(prompt.understand(true, std::nullopt, true, false));
    // The one tap a user makes: the customer, whose name the books hold more than once.
    for (int step = 0; step < 3 && prompt.understanding() && prompt.understanding()->question() &&
                       prompt.understanding()->question()->id == QLatin1String("party");
         ++step) {
      prompt.answer(QStringLiteral("party"), QString::fromStdString(customerGuid));
      while (prompt.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
    requests = cloud.routes.voucherPrompt->understandLog.size() - before;
    status = prompt.understanding() ? prompt.understanding()->status() : QStringLiteral("none");
    if (prompt.understanding() && prompt.understanding()->question()) status += QStringLiteral(" ") + prompt.understanding()->question()->id;
  }
  const double round = median(ms);
  std::printf("a whole round on that line (%zu requests, ends %s): %.1f ms (goal under 1.5 s) %s\n", requests,
              status.toStdString().c_str(), round, round < 1500 ? "met" : "NOT met");
  return 0;
}

}  // namespace

namespace {

// The Tally view's first frame, made in a phone-sized window: the view built over a reading of n lines, laid
// out, synced and drawn (FrameClock's "ready" and "drawn"); the median of `runs`.
bench_frame::StepTime tallyFirstFrame(QQmlEngine& engine, int n, int runs, double* restMs = nullptr) {
  const VoucherUnderstanding r = VoucherUnderstanding::fromJson(invoiceOf(n), kCompany);
  std::vector<double> ready, drawn, rest;
  for (int i = 0; i < runs; ++i) {
    QQuickWindow window;
    window.resize(390, 844);
    window.show();
    bench_frame::FrameClock clock(&window);
    clock.settle();
    TallyVoucherViewState tv;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velmora.VoucherPrompt\nTallyVoucherView { }\n", QUrl());
    std::unique_ptr<QObject> made;
    const auto t = clock.time([&] {
      tv.setReading(r, QStringLiteral("Bench Co"));
      made.reset(component.createWithInitialProperties({{QStringLiteral("tv"), QVariant::fromValue<QObject*>(&tv)}}));
      bench_kit::exitUnlessMade(component, made);
      auto* item = qobject_cast<QQuickItem*>(made.get());
      item->setParentItem(window.contentItem());
      item->setSize(QSizeF(390, 844));
    });
    ready.push_back(t.readyMs);
    drawn.push_back(t.firstDrawnMs);
    // The rest of a long reading's rows follow a few a frame (the clock runs on while they come): the page
    // must end whole.
    QElapsedTimer whole;
    whole.start();
    while (!tv.complete() && whole.elapsed() < 10000) clock.settle();
    if (!tv.complete()) {
      std::fprintf(stderr, "the Tally page never took all %zu rows\n", tv.rowList().size());
      std::exit(1);
    }
    rest.push_back(t.drawnMs + double(whole.nsecsElapsed()) / 1e6);
  }
  if (restMs) *restMs = median(rest);
  return {median(ready), median(drawn), median(drawn)};
}

// The settlement page's first frame over a receipt whose plan lists n open bills, the oldest three picked.
Json settlementOf(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i)
    rows.push_back({{"name", "INV/" + std::to_string(100 + i) + "/24-25"}, {"date", "2024-05-" + std::to_string(10 + i % 18)},
                    {"balance", "12000.00"}, {"amount", i < 3 ? "12000.00" : "0.00"}, {"stillDue", i < 3 ? "0.00" : "12000.00"},
                    {"selected", i < 3}, {"selectable", true}, {"reason", i < 3 ? "Cleared in full." : "Not in this receipt."}});
  Json plan = {{"amount", "36000.00"}, {"mode", "auto"}, {"rows", rows}, {"allocated", "36000.00"}, {"onAccount", "0.00"},
               {"valid", true}, {"errors", Json::array()}, {"reason", "Oldest bills first."}};
  return reply({{"status", "ask"}, {"kind", "Receipt"}, {"amount", "36000.00"},
                {"party", {{"guid", "p"}, {"name", "Mehta Stores"}}}, {"billSettlement", plan},
                {"questions", Json::array({{{"id", "bill"}, {"question", "Set this receipt against which bills?"},
                                            {"options", Json::array({{{"value", "Settle"}, {"label", "Against these bills"}}})}}})}});
}

bench_frame::StepTime settlementFirstFrame(QQmlEngine& engine, int n, int runs) {
  std::vector<double> ready, drawn;
  for (int i = 0; i < runs; ++i) {
    Rig rig;
    rig.read(settlementOf(n), QStringLiteral("received 36000 from mehta"));
    QQuickWindow window;
    window.resize(390, 844);
    window.show();
    bench_frame::FrameClock clock(&window);
    clock.settle();
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velmora.VoucherPrompt\nPromptBillSettlementView { }\n", QUrl());
    std::unique_ptr<QObject> made;
    const auto t = clock.time([&] {
      made.reset(component.createWithInitialProperties({{QStringLiteral("viewState"), QVariant::fromValue<QObject*>(&rig.state)}}));
      bench_kit::exitUnlessMade(component, made);
      auto* item = qobject_cast<QQuickItem*>(made.get());
      item->setParentItem(window.contentItem());
      item->setSize(QSizeF(390, 844));
    });
    ready.push_back(t.readyMs);
    drawn.push_back(t.firstDrawnMs);
  }
  std::sort(ready.begin(), ready.end());
  return {ready.front(), median(ready), median(drawn)};
}

int settlementFrames() {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  const int runs = 7;
  settlementFirstFrame(engine, 8, 2);  // the types compiled once, outside the figures
  const auto eight = settlementFirstFrame(engine, 8, runs);
  const auto many = settlementFirstFrame(engine, 35, runs);
  const double ratio = many.drawnMs / eight.drawnMs;
  std::printf("the settlement page's first frame, 8 bills: ready min %.1f, median %.1f ms; 35 bills (the large books' most):"
              " ready min %.1f, median %.1f ms; %.2f times (goal at most twice) %s\n",
              eight.readyMs, eight.drawnMs, many.readyMs, many.drawnMs, ratio, ratio <= 2 ? "met" : "NOT met");
  return 0;
}

int tallyFrames() {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  const int runs = 7;
  tallyFirstFrame(engine, 5, 2);  // the types compiled once, outside the figures
  double rest = 0;
  const auto small = tallyFirstFrame(engine, 5, runs);
  const auto large = tallyFirstFrame(engine, 100, runs, &rest);
  const double ratio = large.readyMs / small.readyMs;
  std::printf("the Tally view's first frame, 5 lines: ready %.1f ms (drawn %.1f); 100 lines: ready %.1f ms (drawn %.1f);"
              " %.2f times (goal at most twice) %s\n",
              small.readyMs, small.drawnMs, large.readyMs, large.drawnMs, ratio, ratio <= 2 ? "met" : "NOT met");
  std::printf("  (the 100-line page's further rows, %d a frame after its first: the page whole in %.1f ms)\n",
              TallyVoucherViewState::kMoreRows, rest);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench_frame::offscreenWithoutIdle();
  QGuiApplication app(argc, argv);
  bench_kit::runRegisteredBenchmarks(argc, argv);
  tallyFrames();
  settlementFrames();
  if (qEnvironmentVariableIsSet("VELMORA_BENCH_TALLY_ONLY")) return 0;
  return standinReading();
}
