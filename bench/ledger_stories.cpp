// The ledger story at scale, offscreen at phone size. The large sample books go into the cloud stand-in as a
// sync sends them; the stand-in's story builder gives the story maps of the ledger with the most lines over
// both years and of the ledger whose line count is nearest 50. Each figure times the program alone:
//   (a) from the story maps to the story's first frame (the caller's reply part taken over as the inputs, the
//       state built, the view made and drawn), the busiest ledger against the 50-line one; goal: at most
//       twice the 50-line ledger's;
//   (b) "Load more" on a level of 10,000 rows, to its next frame; goal: under 16 ms;
//   (c) a rebuild handed the same story maps; goal: under 1 ms;
//   (d) the paid-bill evidence check over a sample as large as the books' bills paid in full in the last
//       year; goal: under 5 µs a bill.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// Last run (15 cores shared with other builds, load 9 to 11): Round Off, 53,212 lines, against a 50-line
// ledger: (a) 31.0 ms against 32.7 ms, met; (b) 13.8 ms, met (10.8 ms of it the state with the ten new rows
// made); (c) 0.05 ms, met; (d) 12,659 bills, 2.2 µs a bill, met.
//
//   bench_ledger_stories   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include "final/stories/bill_journey_api.h"
#include "bench_books.h"
#include "bench_app.h"
#include "made_page.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "final/stories/ledger_story.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_ReportPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Final_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_Final_StoriesPlugin)

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  void TestBody() override {}
};

using bench_kit::median;

using bench_kit::msSince;

// The story in a window the size of a phone.
struct View {
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QQuickItem> root;
  View(QQmlEngine& engine, LedgerStoryState& state) {
    QQmlComponent component(&engine, QUrl(u"qrc:/Velmora/Final/Stories/LedgerStory.qml"_s));
    QObject* made = component.createWithInitialProperties({{u"storyState"_s, QVariant::fromValue(static_cast<QObject*>(&state))}});
    bench_kit::exitUnlessMade(component, made);
    root.reset(qobject_cast<QQuickItem*>(made));
    window->resize(390, 844);
    root->setParentItem(window->contentItem());
    root->setWidth(390);
    window->show();
  }
  void frame() {
    bench_frame::drawNow(window.get());
  }
};

// The caller's reply part taken over as the story's inputs.
LedgerStoryInputs inputsOf(Json&& story, const QString& id) {
  LedgerStoryInputs in;
  in.storyId = id;
  in.groupings = LedgerStoryGroupings::fromJson(std::move(story["story_views"]));
  in.openingBalance = std::make_shared<const Json>(story["opening"]);
  in.closingBalance = std::make_shared<const Json>(story["closing"]);
  in.aboveZeroLabel = u"Cr"_s;
  in.belowZeroLabel = u"Dr"_s;
  in.initialView = u"voucher"_s;
  return in;
}

// Maps to first frame, the median of later runs (the first also compiles the view's QML).
double firstFrame(QQmlEngine& engine, const Json& story, int runs) {
  std::vector<double> t;
  for (int i = 0; i <= runs; ++i) {
    Json reply = story;  // the caller's reply, before the clock starts
    QElapsedTimer clock;
    clock.start();
    LedgerStoryState state;
    state.setInputs(inputsOf(std::move(reply), u"bench"_s));
    View view(engine, state);
    view.frame();
    if (i > 0) t.push_back(msSince(clock));
  }
  return median(t);
}

LedgerStoryInputs tenThousand() {
  Json lines = Json::array();
  for (int i = 0; i < 10000; ++i)
    lines.push_back({{"key", "l" + std::to_string(i)}, {"label", "Receipt RC/" + std::to_string(i)},
                     {"voucher_guid", "guid-" + std::to_string(i)}, {"voucher_date", "20240510"}, {"amount", -125.5 - i}});
  LedgerStoryInputs in;
  in.storyId = u"ten-thousand"_s;
  in.groupings = LedgerStoryGroupings::fromJson(
      Json{{"ledger", {{"state", "available"}, {"rows", Json::array({{{"key", "g"}, {"label", "Receipts"}, {"children", lines}, {"amount", -1}}})}}},
           {"voucher", {{"state", "available"}, {"rows", lines}}}});
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  const auto [runs, size] = bench_kit::asked(7);

  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchers<Cloud>);

  const std::map<std::string, std::int64_t> lineCount = bench_books::linesPerLedger(books);
  const auto busiest = bench_books::mostLines(lineCount);
  const auto fifty = std::min_element(lineCount.begin(), lineCount.end(),
                                      [](const auto& a, const auto& b) { return std::llabs(a.second - 50) < std::llabs(b.second - 50); });
  const std::string from = books.company.startingFrom, to = books.company.endingAt;
  QElapsedTimer building;
  building.start();
  const Json big = cloud_standin::ledgerStory(cloud->store->connection(), books.company.guid, busiest->first, from, to);
  const double bigBuild = msSince(building);
  const Json small = cloud_standin::ledgerStory(cloud->store->connection(), books.company.guid, fifty->first, from, to);
  std::printf("busiest: %s, %lld lines (story maps built by the stand-in in %.0f ms); near 50: %s, %lld lines\n",
              busiest->first.c_str(), (long long)busiest->second, bigBuild, fifty->first.c_str(), (long long)fifty->second);

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);

  // (a)
  const double smallMs = firstFrame(engine, small, runs), bigMs = firstFrame(engine, big, runs);
  std::printf("\n(a) maps to first frame: busiest %.2f ms, 50-line %.2f ms, ratio %.2f (goal <= 2): %s\n", bigMs, smallMs,
              bigMs / smallMs, bigMs <= 2 * smallMs ? "met" : "NOT met");

  // (b) Load more on a level of 10,000 rows, to the next frame; each run on a fresh count for the level.
  std::vector<double> more, own, idle;
  {
    LedgerStoryState state;
    LedgerStoryInputs in = tenThousand();
    state.setInputs(in);
    View view(engine, state);
    view.frame();
    for (int i = 0; i < runs; ++i) {
      in.storyId = QString::number(i);
      state.setInputs(in);
      state.tap(0);
      view.frame();
      QElapsedTimer t;
      t.start();
      state.loadMore();
      own.push_back(msSince(t));
      view.frame();
      more.push_back(msSince(t));
      t.restart();
      view.window->update();
      view.frame();
      idle.push_back(msSince(t));
      state.back();
    }
  }
  const double moreMs = median(more);
  std::printf("\n(b) Load more on a level of 10,000 rows, to its next frame: %.2f ms (goal < 16 ms): %s; of which the state "
              "%.2f ms; an unchanged frame %.2f ms\n",
              moreMs, moreMs < 16 ? "met" : "NOT met", median(own), median(idle));

  // (c) A rebuild with the same maps (the busiest ledger's), state only.
  std::vector<double> rebuild;
  {
    LedgerStoryState state;
    const LedgerStoryInputs in = inputsOf(Json(big), u"busiest"_s);
    state.setInputs(in);
    state.tap(0);
    for (int i = 0; i < std::max(runs, 50); ++i) {
      QElapsedTimer t;
      t.start();
      state.setInputs(in);
      rebuild.push_back(msSince(t));
    }
    if (state.depth() != 1) std::printf("  (the rebuild lost the path)\n");
  }
  const double rebuildMs = median(rebuild);
  std::printf("\n(c) rebuild with the same maps: %.4f ms (goal < 1 ms): %s\n", rebuildMs, rebuildMs < 1 ? "met" : "NOT met");

  // (d) The evidence check, over as many bills as the books paid in full in the last year (at least 1,000).
  std::set<std::pair<std::string, std::string>> paid;
  const std::string yearAgo = cloud_standin::addDays(to, -365);
  for (const sb::Voucher& v : books.vouchers)
    if (v.date >= yearAgo && bench_books::counts(v))
      for (const sb::LedgerLine& l : v.ledgerLines)
        for (const sb::BillRef& r : l.bills)
          if (r.billType == "Agst Ref") paid.insert({l.ledgerName, r.name});
  const int bills = std::max<int>(1000, int(paid.size()));
  const Json request{{"company_guid", "co"}, {"ledger_guid", "led"}, {"as_on", to}, {"party_role", "customer"},
                     {"basis", "bookHabit"}, {"history_sample_fingerprint", "fp"}, {"habit_days", 30}};
  Json invoices = Json::array();
  for (int i = 0; i < bills; ++i)
    invoices.push_back({{"company_guid", "co"}, {"ledger_guid", "led-" + std::to_string(i % 40)}, {"bill_date", yearAgo},
                        {"original_amount", 1000.5 + i},
                        {"payments", Json::array({{{"company_guid", "co"}, {"date", yearAgo}, {"amount", 500}},
                                                  {{"company_guid", "co"}, {"date", yearAgo}, {"amount", 500.5 + i}}})}});
  const Json reply{{"question_id", "bill.payment_habit_evidence"}, {"scope", request}, {"state", "available"},
                   {"history", {{"habit_days", 30}, {"invoices", invoices}, {"sample_count", bills}}}};
  std::vector<double> check;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    BillHabitHistoryApi::validate(reply, request);
    check.push_back(msSince(t));
  }
  const double perBillUs = median(check) * 1000 / bills;
  std::printf("\n(d) evidence check: %d bills (the books paid %zu in full or in part by name in the last year), %.3f µs a bill "
              "(goal < 5 µs): %s\n",
              bills, paid.size(), perBillUs, perBillUs < 5 ? "met" : "NOT met");
  return 0;
}
