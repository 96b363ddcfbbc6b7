// The income answers at scale. The sample books (large by default, 100,000 vouchers) go into the cloud
// stand-in's PostgreSQL as a sync sends them; the sales-and-income answer is asked for the books' second
// financial year through the cloud client: the heads' first page (goal under 300 ms) and, for the largest
// ledger's vouchers, the first page and the complete export (goal under 3 s). The export reply is checked as
// the page checks it (goal under 2 µs a row). Then the page, offscreen at 390x844, over those replies handed
// back by a scripted call: the export from its reply to the sheet (goal under 2 s, the CSV off the UI thread,
// no stall of the UI thread over 16 ms), "Load more" with 1,000 rows held, from the page's reply to the first
// frame drawn with it (goal under 16 ms), and a step back to a kept reply of 500 rows against one of 10
// rows, each to its first frame (goal: at most twice).
// Last run (15 shared cores, load average about 30 with other helpers' builds and tests), large books,
// 100,025 vouchers, the largest ledger's 15,810 vouchers: heads' first page 188 ms, vouchers' first page
// 246 ms: met; complete exports 0.26 s and 1.04 s: met; the check 1.13 µs a row: met; export reply to sheet
// 109 ms with the longest UI stall 9.6 ms: met; "Load more" with 1,000 rows held 4.9 ms: met; a step back to
// 500 kept rows 7.6 ms against 7.3 ms for 10 rows: met.
//
//   bench_income_question   (VELMORA_BENCH_RUNS: runs per figure, 5 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "final/question_bank/income/income_question_screen.h"
#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "bench_page_view.h"
#include "kits/qb/income_question_api.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

// The page's services with the export sheet's opening timed (and no sheet shown).
class TimedExport : public IncomeQuestionScreenState::Services {
 public:
  explicit TimedExport(std::function<void()> shown) : shown_(std::move(shown)) {}
  QCoro::Task<void> showExport(DialogHost*, QString, QString) override {
    shown_();
    co_return;
  }

 private:
  std::function<void()> shown_;
};

struct Cloud final : SalesBillCloud {
  Cloud() { cloud_standin::wireRoutes(standin, routes, {"home_figures"}); }
  void TestBody() override {}
  Json ask(const Json& args) { return testing_support::run(client->rpc(u"getFinalSalesIncomeQuestion"_s, args)); }
};

using bench_books::ymd;
using bench_books::day;
using bench_kit::median;
using bench_kit::msSince;

// A reply of the scripted call: `base` answering `params` (its echo rewritten), with `rows` as its page.
Json answerWith(const Json& base, const Json& params, const Json& rows, bool hasMore, qint64 nextOffset) {
  Json r = base;
  Json sel{{"company_guid", params["company_guid"]}, {"from_date", params["from_date"]}, {"to_date", params["to_date"]}};
  for (const char* k : {"root_group_guid", "ledger_guid", "compare_from_date", "compare_to_date"})
    if (params.contains(k)) sel[k] = params[k];
  sel["drill"] = params.contains("drill") ? params["drill"] : Json();
  r["selections"] = sel;
  r["question_id"] = params["question_id"];
  r["question"]["id"] = params["question_id"];
  r["rows"] = rows;
  r["shown_count"] = rows.size();
  r["has_more"] = hasMore;
  if (hasMore) r["next_offset"] = nextOffset;
  else r.erase("next_offset");
  r.erase("displayed_count");
  return r;
}

Json slice(const Json& rows, size_t from, size_t count) {
  Json out = Json::array();
  for (size_t i = from; i < rows.size() && i < from + count; ++i) out.push_back(rows[i]);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv, bench_kit::Platform::Offscreen);
  const auto [runs, size] = bench_kit::asked(5);
  auto [cloud, books] = bench_books::sentToNewCloud<Cloud>(size, bench_books::uploadMastersThenVouchersCompleted<Cloud>);

  const std::string from = ymd(day(books.company.startingFrom).addYears(1)), to = books.company.endingAt;
  const std::string co = cloud->company.toStdString();
  const auto request = [&](const Json& drill, bool exportAll, qint64 limit, qint64 offset) {
    IncomeQuestionScope s;
    s.questionId = u"sales_income.where_from"_s;
    s.companyGuid = qs(co);
    s.fromDate = qs(from);
    s.toDate = qs(to);
    if (!drill.is_null()) s.drill = std::make_shared<const Json>(drill);
    return std::pair{s, s.request(exportAll, limit, offset)};
  };
  bool allMet = true;
  const auto timed = [&](const char* what, const Json& args, double goalMs) {
    std::vector<double> ms;
    Json reply;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      reply = cloud->ask(args);
      ms.push_back(msSince(t));
    }
    const double m = median(ms);
    const bool met = goalMs <= 0 || m < goalMs;
    allMet = allMet && met;
    std::printf("%-34s %9.1f ms  (%zu rows of %lld)%s\n", what, m, reply.value("rows", Json::array()).size(),
                reply.value("row_count", Json(0)).get<long long>(),
                goalMs > 0 ? (met ? ": met" : ": NOT met") : "");
    return reply;
  };

  // The heads, then down the largest head and its largest ledger to the vouchers.
  const Json top = timed("heads, first page (goal 300 ms)", request(nullptr, false, 10, 0).second, 300);
  const Json topExport = timed("heads, complete export (goal 3 s)", request(nullptr, true, 10, 0).second, 3000);
  if (top.value("state", "") != "available" || top["rows"].empty()) return std::fprintf(stderr, "no heads\n"), 1;
  const Json ledgers = cloud->ask(request(top["rows"][0]["drill"], false, 10, 0).second);
  if (ledgers["rows"].empty()) return std::fprintf(stderr, "no ledgers\n"), 1;
  const Json voucherDrill = ledgers["rows"][0]["drill"];
  timed("vouchers, first page (goal 300 ms)", request(voucherDrill, false, 10, 0).second, 300);
  const Json vouchersExport = timed("vouchers, complete export (goal 3 s)", request(voucherDrill, true, 10, 0).second, 3000);
  const auto [exportScope, exportArgs] = request(voucherDrill, true, 10, 0);
  {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) IncomeQuestionApi::validate(vouchersExport, exportScope, u"built_sales_income_question"_s, true);
    const double rowsN = double(std::max<size_t>(1, vouchersExport["export"]["rows"].size()));
    const double us = double(t.nsecsElapsed()) / 1e3 / runs / rowsN;
    allMet = allMet && us < 2;
    std::printf("%-34s %9.3f µs a row (%.0f rows, goal 2 µs): %s\n", "export reply checked", us, rowsN, us < 2 ? "met" : "NOT met");
  }

  // The page over those replies. The vouchers' rows stand at the top level (their reply echoed for the top
  // scope) with the heads' supporting totals, so a total's drill is the step taken and undone.
  const Json allRows = vouchersExport["export"]["rows"];
  Json pageRows = Json::array();
  for (size_t off = 0; off < 1000; off += 500) {
    const Json page = cloud->ask(request(voucherDrill, false, 500, qint64(off)).second);
    for (const Json& r : page["rows"]) pageRows.push_back(r);
  }
  Json base = cloud->ask(request(voucherDrill, false, 10, 0).second);
  base["secondary_totals"] = top["secondary_totals"];
  const qint64 rowCount = base["row_count"].get<qint64>();
  if (pageRows.size() < 1000 || rowCount < 1010) return std::fprintf(stderr, "the largest ledger has under 1,010 vouchers\n"), 1;

  size_t firstRows = 10;  // the rows of the top level's first reply
  QElapsedTimer replied, clock;
  clock.start();
  qint64 repliedAt = 0;  // on `clock`, ns
  bool answered = false;
  const CallRoutePtr route = makeCallRoute([&](QString, Json p) -> QCoro::Task<Json> {
    Json out;
    const qint64 offset = p["offset"].get<qint64>();
    if (p.contains("export")) {
      out = answerWith(vouchersExport, p, slice(pageRows, 0, 10), true, 10);
      out["export"] = vouchersExport["export"];
    } else if (p.contains("drill")) {
      out = answerWith(base, p, slice(pageRows, 0, 10), true, 10);
    } else if (offset == 0) {
      out = answerWith(base, p, slice(pageRows, 0, firstRows), true, qint64(firstRows));
    } else {
      const Json page = cloud->ask(request(voucherDrill, false, 10, offset).second);
      out = answerWith(base, p, page["rows"], true, offset + 10);
      out["displayed_count"] = offset + 10;
    }
    answered = true;
    replied.start();
    repliedAt = clock.nsecsElapsed();
    co_return out;
  });

  struct Page {
    std::unique_ptr<QmlHarness> h;
    IncomeQuestionScreenState* state = nullptr;
  };
  double sheetMs = -1;
  const auto openPage = [&](Page& pg) {
    pg.h = std::make_unique<QmlHarness>();
    answered = false;
    pg.h->load(QUrl(u"qrc:/Velmora/Final/Income/SalesIncomeQuestionScreen.qml"_s),
               {{u"companyGuid"_s, qs(co)}, {u"companyName"_s, u"Sample Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)},
                {u"listingId"_s, u"sales_income.where_from"_s}, {u"wording"_s, u"Where did sales and income come from?"_s},
                {u"call"_s, QVariant::fromValue(route)}},
               QSize(390, 844), [&](QObject* st) {
                 pg.state = qobject_cast<IncomeQuestionScreenState*>(st);
                 if (pg.state)
                   pg.state->setServices(std::make_shared<TimedExport>([&] { sheetMs = msSince(replied); }));
               });
    return pg.state && pg.h->window() && pg.h->settleUntil([&] { return pg.state->available(); }, 60000);
  };
  // From the reply handed back to the first frame drawn once `ready` holds.
  const auto firstFrame = [&](Page& pg, const std::function<void()>& act, const std::function<bool()>& ready) {
    answered = false;
    const double ms = bench_kit::frameAfterReply(
        pg.h->window(), answered, replied, [&] { act(); }, [&] { return ready(); });
    return ms;
  };

  // The export: from its reply to the sheet, with the longest stall of the UI thread meanwhile.
  {
    std::vector<double> sheets, stalls;
    for (int r = 0; r < runs; ++r) {
      Page pg;
      firstRows = 10;
      if (!openPage(pg)) return std::fprintf(stderr, "the income page did not load\n"), 1;
      // The longest time the UI thread did not come back to its event loop after the reply was handed over.
      sheetMs = -1;
      answered = false;
      const double stall =
          bench_kit::longestStallMs(clock, answered, repliedAt, [&] { pg.state->exportAll(); }, [&] { return sheetMs >= 0; });
      if (sheetMs < 0) return std::fprintf(stderr, "the export sheet did not open\n"), 1;
      sheets.push_back(sheetMs);
      stalls.push_back(stall);
    }
    const double s = median(sheets), st = median(stalls);
    allMet = allMet && s < 2000 && st <= 16;
    std::printf("%-34s %9.1f ms  (%zu rows, goal 2 s): %s\n", "export reply to sheet", s, allRows.size(), s < 2000 ? "met" : "NOT met");
    std::printf("%-34s %9.1f ms  (goal 16 ms): %s\n", "  longest UI stall meanwhile", st, st <= 16 ? "met" : "NOT met");
  }

  // "Load more" with 1,000 rows held.
  {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
      Page pg;
      firstRows = 1000;
      if (!openPage(pg)) return std::fprintf(stderr, "the income page did not load\n"), 1;
      pg.h->settleLayout(60000);
      ms.push_back(firstFrame(pg, [&] { pg.state->loadMore(); }, [&] { return pg.state->rowList().size() == 1010 && !pg.state->loadingMore(); }));
    }
    const double m = median(ms);
    allMet = allMet && m >= 0 && m < 16;
    std::printf("%-34s %9.1f ms  (goal 16 ms): %s\n", "load more, 1,000 rows held", m, m >= 0 && m < 16 ? "met" : "NOT met");
  }

  // A step back to a kept reply of 500 rows against one of 10.
  {
    double back[2] = {0, 0};
    const size_t counts[2] = {10, 500};
    for (int k = 0; k < 2; ++k) {
      std::vector<double> ms;
      for (int r = 0; r < runs + 1; ++r) {
        Page pg;
        firstRows = counts[k];
        if (!openPage(pg)) return std::fprintf(stderr, "the income page did not load\n"), 1;
        pg.state->openTotal(0);
        if (!pg.h->settleUntil([&] { return pg.state->inDrill() && pg.state->available(); }, 60000))
          return std::fprintf(stderr, "the total's drill did not open\n"), 1;
        pg.h->settleLayout(60000);
        const double t = firstFrame(
            pg,
            [&] {
              answered = true;
              replied.start();
              pg.state->back();
            },
            [&] { return !pg.state->inDrill() && pg.state->rowList().size() == counts[k]; });
        if (r > 0) ms.push_back(t);  // the first run makes the page's types
      }
      back[k] = median(ms);
    }
    const bool met = back[1] <= 2 * back[0];
    allMet = allMet && met;
    std::printf("%-34s %9.1f ms  against %.1f ms for 10 rows (goal at most twice): %s\n", "step back, 500 rows kept", back[1], back[0],
                met ? "met" : "NOT met");
  }
  std::printf("all: %s\n", allMet ? "met" : "NOT met");
  return 0;
}
