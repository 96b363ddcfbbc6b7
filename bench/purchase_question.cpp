// The purchase question page at scale. The sample books (large by default) go into the cloud stand-in's
// PostgreSQL as a sync sends them. Through the cloud client: the complete export of a year's bills on the
// largest Purchase ledger (goal under 3 s), and the reader's check of a 5,000-row reply made of those bills
// (goal under 2 µs a row). Then the page, offscreen at 390x844, over replies handed back by a scripted call:
// the overview with 500 ledger rows against 12 to the first frame (goal: at most twice), page 50 of 10 rows
// appended to 490 held (goal under 16 ms to the frame), a keystroke to its frame (goal under 16 ms), and the
// export from its reply to the sheet with the longest UI-thread stall meanwhile (goal 16 ms).
//
// Last run (shared machine, load average about 30), large books, 100,057 vouchers, 5 runs, the summary card and
// month chart of the shared kits: the export of 5,801 bills 956 / 999 ms (min / median): met; the check 0.32 /
// 0.32 µs a row: met; the overview's 500 ledgers 7.8 ms against 6.9 ms for 12: met; page 50 4.5 / 4.5 ms: met; a
// keystroke 5.8 / 6.3 ms: met; the page's export to its sheet 2.7 / 3.1 ms with the longest UI stall 1.0 / 1.2
// ms: met.
//
//   bench_purchase_question   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "bench_books.h"
#include "bench_cloud.h"
#include "sales_bill_clouds.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "bench_page_view.h"
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/screen/purchase_question_screen.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qml_harness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

using Cloud = bench_cloud::PurchaseCloud;

using bench_books::ymd;
using bench_books::day;
using bench_kit::median;
double minOf(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
using bench_kit::msSince;

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchersCompleted<Cloud>);
  bool allMet = true;
  const auto report = [&](const char* what, const std::vector<double>& v, double goal, const char* unit, const std::string& extra) {
    const double m = median(v);
    const bool met = minOf(v) >= 0 && m < goal;
    allMet = allMet && met;
    std::printf("%-40s min %8.3f  median %8.3f %s  (goal %g %s%s): %s\n", what, minOf(v), m, unit, goal, unit, extra.c_str(),
                met ? "met" : "NOT met");
  };

  // A year's bills on the largest Purchase ledger, read whole through the reader.
  const PurchaseQuestionApi api(clientRoute(*cloud->client));
  PurchaseQuestionScope top;
  top.questionId = u"purchase.overview"_s;
  top.companyGuid = cloud->company;
  top.fromDate = qs(ymd(day(books.company.startingFrom).addYears(1)));
  top.toDate = qs(ymd(day(books.company.startingFrom).addYears(2).addDays(-1)));
  const Json overview = testing_support::run(api.load(top, false, 500));
  if (overview["rows"].empty()) return std::fprintf(stderr, "no purchase ledgers\n"), 1;
  const PurchaseQuestionScope bills = top.withDrill(std::make_shared<const Json>(overview["rows"][0]["drill"]));
  std::vector<double> exportMs;
  Json full;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    full = testing_support::run(api.load(bills, true));
    exportMs.push_back(msSince(t));
  }
  const size_t billCount = full["export"]["rows"].size();
  report("export of a year's bills (one ledger)", exportMs, 3000, "ms", ", " + std::to_string(billCount) + " bills");

  // The check of a 5,000-row reply made of those bills.
  Json big = full;
  Json rows = Json::array();
  for (size_t i = 0; rows.size() < 5000 && billCount > 0; ++i) {
    Json r = full["export"]["rows"][i % billCount];
    r["key"] = "k-" + std::to_string(i);
    rows.push_back(std::move(r));
  }
  big["rows"] = rows;
  big["row_count"] = 5000;
  big["shown_count"] = 5000;
  big["has_more"] = false;
  big["export"]["rows"] = rows;
  std::vector<double> perRow;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    PurchaseQuestionApi::validate(big, bills, 0, true);
    perRow.push_back(double(t.nsecsElapsed()) / 1e3 / 5000.0);
  }
  report("check of a 5,000-row reply", perRow, 2, "µs a row", "");

  // The page over scripted replies.
  int ledgerRows = 12;
  QElapsedTimer replied, clock;
  clock.start();
  qint64 repliedAt = 0;
  bool answered = false;
  const auto ledgerList = [](int from, int count) {
    Json out = Json::array();
    for (int i = from; i < from + count; ++i)
      out.push_back({{"key", "l-" + std::to_string(i)}, {"label", "PURCHASE LEDGER " + std::to_string(i)}, {"value", "1250.50"},
                     {"kind", "money"}, {"bar_fraction", 0.5}, {"drill", {{"kind", "ledger"}, {"ledger_guid", "l-" + std::to_string(i)}}}});
    return out;
  };
  const CallRoutePtr route = makeCallRoute([&](QString, Json p) -> QCoro::Task<Json> {
    Json r = full;
    Json sel = p;
    for (const char* k : {"question_id", "offset", "limit", "export"}) sel.erase(k);
    r["selection"] = sel;
    r["question_id"] = p["question_id"];
    r["question"]["id"] = p["question_id"];
    r["list_revision"] = "rev";
    const qint64 offset = p["offset"].get<qint64>(), limit = p["limit"].get<qint64>();
    const int count = p["question_id"] == "purchase.overview" ? ledgerRows : 500;
    const bool all = p.contains("export");
    r["rows"] = ledgerList(int(offset), int(std::min<qint64>(limit, count - offset)));
    r["row_count"] = count;
    r["shown_count"] = r["rows"].size();
    r["displayed_count"] = offset + qint64(r["rows"].size());
    r["has_more"] = offset + limit < count;
    if (offset + limit < count) r["next_offset"] = offset + limit;
    else r.erase("next_offset");
    r["export"] = {{"columns", full["export"]["columns"]}, {"complete", all}, {"rows", all ? ledgerList(0, count) : Json::array()}};
    r.erase("coverage");
    answered = true;
    replied.start();
    repliedAt = clock.nsecsElapsed();
    co_return r;
  });
  struct Page {
    std::unique_ptr<QmlHarness> h;
    PurchaseQuestionScreenState* state = nullptr;
  };
  double sheetMs = -1;
  const auto openPage = [&](Page& pg, const char* question) {
    pg.h = std::make_unique<QmlHarness>();
    answered = false;
    pg.h->load(QUrl(u"qrc:/Velmora/Final/Purchase/PurchaseQuestionScreen.qml"_s),
               {{u"companyGuid"_s, cloud->company}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, top.fromDate},
                {u"toYmd"_s, top.toDate}, {u"listingId"_s, QString::fromLatin1(question)}, {u"wording"_s, u"Purchases"_s},
                {u"call"_s, QVariant::fromValue(route)}},
               QSize(390, 844), [&](QObject*) {});
    auto* page = pg.h->window() ? qobject_cast<QQuickItem*>(pg.h->find(u"purchaseQuestionScreen"_s)) : nullptr;
    pg.state = page ? qobject_cast<PurchaseQuestionScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
    if (!pg.state) return false;
    // Times the sheet in place of showing it.
    struct Timed : PurchaseQuestionServices {
      Timed(double& sheetMs, const QElapsedTimer& replied) : sheetMs(sheetMs), replied(replied) {}
      QCoro::Task<void> showExport(DialogHost*, QString, QString) override {
        sheetMs = msSince(replied);
        co_return;
      }
      double& sheetMs;
      const QElapsedTimer& replied;
    };
    pg.state->setServices(std::make_shared<Timed>(sheetMs, replied));
    return pg.h->settleUntil([&] { return pg.state->available(); }, 60000);
  };
  const auto firstFrame = [&](Page& pg, const std::function<void()>& act, const std::function<bool()>& ready) {
    answered = false;
    const double ms = bench_kit::frameAfterReply(
        pg.h->window(), answered, replied, [&] { act(); }, [&] { return ready(); });
    return ms;
  };

  // The overview: 500 ledgers against 12, from the reply to the first frame.
  double firstMs[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    std::vector<double> ms;
    ledgerRows = k == 0 ? 12 : 500;
    for (int r = 0; r < runs + 1; ++r) {
      Page pg;
      if (!openPage(pg, "purchase.overview")) return std::fprintf(stderr, "the purchase page did not load\n"), 1;
      const double t = firstFrame(pg, [&] { pg.state->read(); }, [&] { return pg.state->available(); });
      if (r > 0) ms.push_back(t);
    }
    firstMs[k] = median(ms);
    std::printf("%-40s min %8.3f  median %8.3f ms\n", k == 0 ? "overview, 12 ledgers to first frame" : "overview, 500 ledgers to first frame",
                minOf(ms), firstMs[k]);
  }
  {
    const bool met = firstMs[1] <= 2 * firstMs[0];
    allMet = allMet && met;
    std::printf("%-40s %.1f ms against %.1f ms (goal at most twice): %s\n", "overview 500 rows vs 12", firstMs[1], firstMs[0],
                met ? "met" : "NOT met");
  }

  // Page 50: 10 rows appended to 490 held.
  {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
      Page pg;
      if (!openPage(pg, "purchase.ledgers")) return std::fprintf(stderr, "the purchase page did not load\n"), 1;
      for (int p = 1; p < 49; ++p) {
        pg.state->more();
        if (!pg.h->settleUntil([&] { return !pg.state->loadingMore(); }, 60000)) return 1;
      }
      pg.h->settleLayout(60000);
      if (pg.state->rows()->rowCount() != 490) return std::fprintf(stderr, "%d rows held, not 490\n", pg.state->rows()->rowCount()), 1;
      ms.push_back(firstFrame(pg, [&] { pg.state->more(); }, [&] { return pg.state->rows()->rowCount() == 500 && !pg.state->loadingMore(); }));
    }
    report("page 50 of 10 rows appended", ms, 16, "ms", ", 490 held");
  }

  // A keystroke: the answer cleared and the reading card drawn. The search wait stays pending on a clock
  // that does not move, so the frame is the keystroke's alone.
  {
    FakeClock still;
    still.setAutoAdvance(false);
    ScopedClock installed(still);
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
      Page pg;
      if (!openPage(pg, "purchase.ledgers")) return 1;
      pg.h->settleLayout(60000);
      // The keystroke's own work and one frame rendered after it (grabbed, so the readback counts too).
      QElapsedTimer t;
      t.start();
      pg.state->searchChanged(u"ste"_s);
      const QImage frame = pg.h->window()->grabWindow();
      if (frame.isNull() || !pg.state->reading()) std::fprintf(stderr, "keystroke: frame %d reading %d\n", int(frame.isNull()), int(pg.state->reading()));
      ms.push_back(frame.isNull() || !pg.state->reading() ? -1 : msSince(t));
    }
    report("a keystroke to a drawn frame", ms, 16, "ms", ", grabbed");
  }

  // The export from its reply to the sheet, with the longest stall of the UI thread meanwhile.
  {
    std::vector<double> sheets, stalls;
    for (int r = 0; r < runs; ++r) {
      Page pg;
      if (!openPage(pg, "purchase.ledgers")) return 1;
      sheetMs = -1;
      answered = false;
      const double stall =
          bench_kit::longestStallMs(clock, answered, repliedAt, [&] { pg.state->exportAnswer(); }, [&] { return sheetMs >= 0; });
      if (sheetMs < 0) return std::fprintf(stderr, "the export sheet did not open: %s\n", qPrintable(pg.state->exportError())), 1;
      sheets.push_back(sheetMs);
      stalls.push_back(stall);
    }
    report("page export, reply to sheet (500 rows)", sheets, 3000, "ms", "");
    report("  longest UI stall meanwhile", stalls, 16, "ms", "");
  }
  std::printf("all: %s\n", allMet ? "met" : "NOT met");
  return 0;
}
