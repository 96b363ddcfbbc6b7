// The decks' reads at scale. The sample books (large by default) go into the cloud stand-in as a sync sends
// them; then each run times the program alone where no server is involved, and the stand-in's part where one is:
// - the SQLite-to-PostgreSQL rewrite of a 4 KB statement, goal under 20 µs;
// - runReadQuery of a 1,000-row page through the stand-in, goal under 200 ms;
// - a reveal of the customers card over 10,000 ranked rows (the next 10 listed, both cards' rows updated),
//   goal under 16 ms;
// - the stock deck's "Load next 10" (the page asked, read and its rows listed), each of 100 pages after the
//   first, goal under 16 ms;
// - the sales deck's first frame over the large books' answer, against the small books', each drawn from
//   the deck's making to the first frame with its cards (the answer given at once: program time), goal at
//   most twice;
// - each Burn Report statement through the stand-in, as the deck folds the books' busiest month of payments
//   and their last month, goal under 1 s each.
// Figures are min and median over the runs.
// Last runs (shared machine, load 18-21), large books: rewrite min 8.1-13.5 us, median 9.0-13.8 us, met; reveal
// median 0.25-0.45 ms, met; the stock deck's "Load next 10" median 0.16-0.29 ms, max 0.2-0.4 ms, met (before
// each page made only its own rows: median 44 ms, max 94 ms); the sales deck's first frame median 39-41 ms
// against the small books' 41-42 ms, 0.96-0.98 times, met. runReadQuery of a 1,000-row page (load 8-13): median
// 8.1-11.3 ms, met. Its first read after the sync (the books marked complete as a real sync does; three runs
// at load 7 to 14): 439 / 419 / 429 ms, goal under 1 s, met; most of it the views' parent table counted once
// it first stands over the rows. It was 12.4 to 13.3 s while that read built the reader's two indexes (4.5 s),
// vacuumed the rows (1.2 s) and took every row's fields apart to make the views (7 s): a completed sync now
// does all three, and marking it complete takes 12 s of the large books' 60 s sync. Before the views let the
// planner see the stored rows' indexes, every read took all of a table's rows out of a function and sorted
// them: median 0.9-1.25 s, the first read 69-93 s.
// Burn statements (the busiest month 202308 of 554 payments, and the last month; each kind's slowest read, the
// first fold's, as later folds are answered from the client's saved answers), three runs at load 4.7, 5.8 and
// 7.2: groups 4.8-6.2 ms, ledgers 22-29 ms, the window's rows 383-516 ms, bill payments 322-490 ms, bill openers
// 370-501 ms, the heads of vouchers (400 GUIDs a read) 39-49 ms, earlier debits 30-32 ms, counterparts 10-16 ms,
// older bills 31-47 ms: met; statistics 729 ms (load 4.7), 1,004 ms (5.8), 1,102 ms (7.2): NOT met, under 1 s
// only in the least loaded run (its 35,900 rows: some 500 ms in the database, the rest the reply). The first
// read also vacuums and counts the stored rows: 31-35 s. Before the stored rows kept the fields these reads
// join and filter on as columns, the planner knew nothing of them and joined the company's vouchers or lines
// whole (load 5-6): earlier debits 3.9 s, counterparts 2.8 s, statistics 4.0 s, older bills 2.9 s, bill
// openers 3.2 s, NOT met; the heads of vouchers 535 / 626 ms (median / max). Before a read's cursor was planned for all its rows, the window's rows of a
// single month ran past the reader's 10 s limit, and the fold failed.
//
//   bench_onb_decks   (VELMORA_BENCH_RUNS: runs per figure, 9 by default; VELMORA_BENCH_BOOKS; VELMORA_BENCH_DUMP)
#include "deck_frame.h"
#include "frame_clock.h"
#include "bench_books.h"
#include "bench_kit.h"
#include "kits/report/onb_burn_repository.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "screens/onb_decks/onb_swipe_sales.h"
#include "screens/onb_decks/onb_swipe_stock.h"
#include "standins/cloud/ingest/read_query_route.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : SalesBillCloud {
  Cloud() {
    cloud_standin::registerReadQueryRoute(standin, cloud);
    cloud_standin::wireRoutes(standin, routes, {"sales_dashboard"});
  }
  void TestBody() override {}
};

using Figures = bench_kit::MinMedianNs;

template <typename F>
Figures time(int runs, F&& f) {
  return bench_kit::minMedianNsOf(runs, std::forward<F>(f));
}

// A statement of about 4 KB with every rewrite, comments and quoted texts holding hyphens.
QString fourKbStatement() {
  QString sql = u"SELECT v.voucher_guid, CAST(e.amount AS REAL) AS amount, CHAR(10) AS nl -- the lines\n"_s;
  while (sql.size() < 4000)
    sql += u"  , CASE WHEN e.ledger_name = 'Sales -- 18%' THEN CAST(e.amount AS REAL) ELSE 0 END AS x -- part\n"_s;
  return sql + u"FROM vouchers v JOIN voucher_ledger_entries e ON e.voucher_guid = v.voucher_guid"
               " WHERE v.company_guid = ? ORDER BY v.date LIMIT -1 OFFSET 0"_s;
}

// A stock deck over 1,010 items in pages of 10, answered at once from pages made ahead.
void stockLoadNext(int runs) {
  const int items = 1010;
  std::vector<Json> pages;
  for (int offset = 0; offset < items; offset += 10) {
    Json rows = Json::array();
    for (int i = offset; i < std::min(items, offset + 10); ++i)
      rows.push_back({{"item_guid", "I" + std::to_string(i)},
                      {"name", "STEEL BOLT M" + std::to_string(i)},
                      {"value", 100000 - i},
                      {"unit", "Nos"},
                      {"exact_decimal", {{"value", std::to_string(100000 - i) + ".00"}, {"raw_quantity", "1234.125"}}},
                      {"movement", {{"available", true}, {"opening_quantity", "10"}, {"inward_quantity", "5"}, {"outward_quantity", "3"}}},
                      {"cover", {{"available", true}, {"low", false}, {"days", 40.0}, {"band", "steady"}, {"label", "40 days"}}}});
    const bool more = offset + 10 < items;
    pages.push_back(Json{{"company_guid", "C1"}, {"from_date", "20240401"}, {"to_date", "20250120"}, {"sort", "high_value"},
                         {"rows", rows},
                         {"page", {{"has_more", more}, {"next_offset", more ? Json(offset + 10) : Json()}, {"matched_item_count", items}}},
                         {"register", {{"total_item_count", items}, {"total_value", 1e8}, {"negative_value_item_count", 0},
                                       {"calculated_value_item_count", items}, {"reported_value_item_count", 0},
                                       {"identity_coverage_available", true}, {"positive_value_total", 1e8},
                                       {"negative_value_total", 0}, {"available_units", Json::array({"Nos"})},
                                       {"exact_decimal", {{"total_value", "100000000.00"}}}}}});
  }
  auto route = makeCallRoute([&pages](QString name, Json a) -> QCoro::Task<Json> {
    if (name == u"getPostingBooksEnd"_s) co_return Json{{"booksEndDate", "20250120"}};
    if (name == u"getFinalStockItemPresence"_s) co_return Json{{"company_guid", "C1"}, {"books_from", "20240401"}};
    if (name == u"getFinalStockItemPosition"_s) {
      Json page = pages[size_t(a.value("offset", 0) / 10)];  // a copy: the answer is moved out of what is returned
      co_return page;
    }
    co_return Json{{"answer", {{"company_guid", "C1"}, {"to_date", a["asOnDate"]}, {"rows", Json::array()}, {"matching_rows", 0},
                               {"has_more", false}, {"reconciliation_rows", Json::array()}, {"location_links_complete", true}}}};
  });
  std::vector<double> per;
  for (int run = 0; run < std::max(1, runs / 3); ++run) {
    OnbPreload::reset();
    OnbStockSwipeState deck;
    deck.setDatabase(std::make_shared<OnbRemoteDb>(u"C1"_s, route, route));
    deck.setCompanyGuid(u"C1"_s);
    deck.setShown(true);
    deck.start();
    QElapsedTimer waited;
    waited.start();
    while ((deck.itemRows().empty() || deck.reloading()) && deck.body() != OnbStockSwipeState::Body::Failed &&
           waited.elapsed() < 10000)
      QCoreApplication::processEvents();
    for (int page = 0; page < 100 && deck.itemsMore(); ++page) {
      QElapsedTimer t;
      t.start();
      deck.loadMore();
      while (deck.loadingMore()) QCoreApplication::processEvents();
      per.push_back(double(t.nsecsElapsed()));
    }
    if (deck.itemRows().size() != 1010)
      std::printf("stock deck listed %zu rows, not 1010 (body %d)\n", deck.itemRows().size(), int(deck.body()));
  }
  std::sort(per.begin(), per.end());
  const double median = per[per.size() / 2] / 1e6;
  std::printf("stock deck \"Load next 10\" to 1,010 rows (%zu loads): min %.3f ms, median %.3f ms, max %.3f ms (goal under 16 ms): %s\n",
              per.size(), per.front() / 1e6, median, per.back() / 1e6, median < 16 ? "met" : "NOT met");
}

// The sales deck made in a window over an answer given at once, to the first frame drawn with its cards.
double salesFirstFrame(QQmlEngine& engine, const QString& guid, const Json& answer, const OnbPeriod& period) {
  OnbPreload::reset();
  auto route = makeCallRoute([answer](QString, Json) -> QCoro::Task<Json> {
    Json copy = answer;
    co_return copy;
  });
  OnbSalesRepository repository(std::make_shared<OnbRemoteDb>(guid, route, route));
  const double ms = bench_decks::deckFirstFrame<OnbSalesSwipeState>(
                        engine, QUrl(u"qrc:/Velmora/OnbDecks/OnbSalesSwipe.qml"_s),
                        {{u"companyGuid"_s, guid},
                         {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(&repository))},
                         {u"content"_s, 0},
                         {u"fromYmd"_s, period.from},
                         {u"toYmd"_s, period.to}},
                        &OnbSalesSwipeState::readChanged,
                        [](OnbSalesSwipeState* st) { return st->body() == OnbSalesSwipeState::Body::Cards; })
                        .ms;
  if (ms < 0) std::printf("the sales deck drew no cards within 10 s\n");
  return ms;
}

// A fold as text: its figures, cells, and each section's heads and lines.
void writeFold(FILE* f, const QString& from, const QString& to, const OnbBurnRepository::Fold& fold) {
  std::fprintf(f, "fold %s-%s burn %.4f out %.4f transfers %.4f vouchers %lld active days %lld cells %zu\n", qPrintable(from),
               qPrintable(to), fold.totalBurn, fold.moneyOut, fold.transfers, static_cast<long long>(fold.outflowVouchers),
               static_cast<long long>(fold.activeDays), fold.cells.size());
  for (const OnbBurnCell& c : fold.cells) std::fprintf(f, " cell %s %.4f\n", qPrintable(c.ymd), c.amount);
  const std::function<void(const OnbBurnUnit&, int)> unit = [&](const OnbBurnUnit& u, int depth) {
    std::fprintf(f, "%*s%s %.4f%s%s\n", depth * 2, "", qPrintable(u.name), u.amount, u.unnamed ? " unnamed" : "",
                 u.note ? qPrintable(u" note "_s + *u.note) : "");
    for (const OnbBurnUnit& child : u.children) unit(child, depth + 1);
  };
  for (const OnbBurnSection& section : fold.sections) {
    std::fprintf(f, "section %s %.4f\n", qPrintable(section.title), section.total);
    for (const OnbBurnUnit& u : section.units) unit(u, 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure out as it is made
  bench_kit::offscreenUnlessSet();
  bench_frame::zeroUpdateIdleTime();
  QGuiApplication app(argc, argv);
  const auto [runs, size] = bench_kit::asked(9);

  const QString statement = fourKbStatement();
  const Figures rewrite = time(std::max(runs, 200), [&] { (void)onbToPostgres(statement); });
  std::printf("rewrite of a %lld-character statement: min %.2f us, median %.2f us (goal under 20 us): %s\n",
              static_cast<long long>(statement.size()), rewrite.min / 1e3, rewrite.median / 1e3,
              rewrite.median / 1e3 < 20 ? "met" : "NOT met");

  {
    // A deck over a snapshot of 10,000 ranked customers, revealed step by step.
    Json rows = Json::array();
    for (int i = 0; i < 10000; ++i) rows.push_back({{"label", "CUSTOMER " + std::to_string(i)}, {"amount", 1e7 - i}});
    const auto answer = [rows](QString, Json a) -> QCoro::Task<Json> {
      Json r{{"page_id", "sales.dashboard"},
             {"selection", {{"company_guid", a["companyGuid"]}, {"from_date", a["fromDate"]}, {"to_date", a["toDate"]},
                            {"previous_from_date", a["compareFromDate"]}, {"previous_to_date", a["compareToDate"]}}}};
      r["summary"] = {{"net_sales", 1e9}, {"gross_sales", 1e9}, {"gst", 0}, {"invoice_value", 1e9}, {"bills", 10000}};
      r["contribution"] = {{"tabs", Json::array({{{"id", "customers"}, {"sections", Json::array({{{"id", "customer"}, {"rows", rows}}})}}})}};
      co_return r;
    };
    auto route = makeCallRoute(answer);
    OnbSalesRepository repository(std::make_shared<OnbRemoteDb>(u"C1"_s, route, route));
    OnbSalesSwipeState deck;
    deck.setRepository(&repository);
    deck.setCompanyGuid(u"C1"_s);
    deck.start();
    while (deck.body() == OnbSalesSwipeState::Body::Skeleton) QCoreApplication::processEvents();
    const Figures reveal = time(std::max(runs, 20), [&] { deck.revealMore(int(OnbRankKind::party)); });
    std::printf("reveal on 10,000 ranked rows (to %zu listed): min %.2f ms, median %.2f ms (goal under 16 ms): %s\n",
                deck.parties()->view().rows.size(), reveal.min / 1e6, reveal.median / 1e6,
                reveal.median / 1e6 < 16 ? "met" : "NOT met");
  }

  stockLoadNext(runs);

  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  // The small books first, for the first frame to be measured against.
  const sb::Books small = sb::generate(23, sb::Size::Small);
  cloud->company = qs(small.company.guid);
  cloud->uploadMasters(small);
  cloud->uploadVouchers(small);
  const auto answerOf = [&](const sb::Books& b, OnbPeriod* period) {
    *period = OnbPeriod::custom(QDate::fromString(qs(b.company.startingFrom), u"yyyyMMdd"_s),
                                QDate::fromString(qs(b.company.endingAt), u"yyyyMMdd"_s));
    return testing_support::run(cloud->client->rpcLong(u"getFinalSalesDashboard"_s, onbSalesSelection(qs(b.company.guid), *period)));
  };
  OnbPeriod smallPeriod, bigPeriod;
  const Json smallAnswer = answerOf(small, &smallPeriod);
  const sb::Books books = bench_books::uploadMastersThenVouchers(*cloud, size);
  // A real sync ends by marking the company complete (which vacuums and counts the rows): the reads below
  // are the first after such a sync.
  QElapsedTimer completing;
  completing.start();
  bench_books::markSyncComplete(*cloud);
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers), of which marking it complete %.1f s\n",
              sb::sizeName(size), total.nsecsElapsed() / 1e9, books.vouchers.size(), completing.nsecsElapsed() / 1e9);
  {
    const Json bigAnswer = answerOf(books, &bigPeriod);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    (void)salesFirstFrame(engine, qs(small.company.guid), smallAnswer, smallPeriod);  // the engine's first compile
    std::vector<double> smallMs, bigMs;
    for (int i = 0; i < runs; ++i) {
      smallMs.push_back(salesFirstFrame(engine, qs(small.company.guid), smallAnswer, smallPeriod));
      bigMs.push_back(salesFirstFrame(engine, cloud->company, bigAnswer, bigPeriod));
    }
    std::sort(smallMs.begin(), smallMs.end());
    std::sort(bigMs.begin(), bigMs.end());
    const double s = smallMs[smallMs.size() / 2], l = bigMs[bigMs.size() / 2];
    std::printf("sales deck's first frame, %s books (%zu bytes of answer) against small (%zu): min %.1f / median %.1f ms against "
                "min %.1f / median %.1f ms, %.2f times (goal at most 2): %s\n",
                sb::sizeName(size), bigAnswer.dump().size(), smallAnswer.dump().size(), bigMs.front(), l, smallMs.front(), s,
                l / s, l <= 2 * s ? "met" : "NOT met");
  }

  // The long road, so that a slow read is measured rather than cut off at the client's usual limit.
  const auto route = makeCallRoute([c = cloud->client.get()](QString name, Json params) -> QCoro::Task<Json> {
    auto asking = c->rpcLong(std::move(name), std::move(params));
    co_return co_await std::move(asking);
  });
  OnbRemoteDb db(cloud->company, route, route);
  const QString page =
      u"SELECT ledger_name, amount, voucher_guid FROM voucher_ledger_entries WHERE company_guid = ? ORDER BY voucher_guid, ledger_name LIMIT 1000 OFFSET ?"_s;
  size_t rows = 0;
  // The first read after the sync makes the reader's views; the runs time reads after it.
  QElapsedTimer first;
  first.start();
  rows = testing_support::run(db.rawQuery(page, Json::array({cloud->company.toStdString(), 0}))).size();
  const double firstMs = first.nsecsElapsed() / 1e6;
  if (rows == 0) return std::fprintf(stderr, "runReadQuery's first read gave no rows\n"), 1;
  std::printf("runReadQuery's first read after the sync (the views made): %.1f ms (goal under 1 s): %s\n", firstMs,
              firstMs < 1000 ? "met" : "NOT met");
  int run = 0;
  const Figures read = time(runs, [&] {
    // Another page each run, so the client's saved answers never serve one.
    const int offset = 13 * ++run;
    rows = testing_support::run(db.rawQuery(page, Json::array({cloud->company.toStdString(), offset}))).size();
  });
  std::printf("runReadQuery of a %zu-row page: min %.1f ms, median %.1f ms (goal under 200 ms): %s\n", rows, read.min / 1e6,
              read.median / 1e6, read.median / 1e6 < 200 ? "met" : "NOT met");

  {
    // The Burn Report's statements through the stand-in, each timed from its call to its reply, as the deck
    // folds the books' busiest month of payments and their last month (the attribution's statements go up to
    // three at once, as the repository sends them). A kind is a statement's opening words.
    std::map<std::string, std::vector<double>> perKind;
    const auto timed = makeCallRoute([c = cloud->client.get(), &perKind](QString name, Json params) -> QCoro::Task<Json> {
      const std::string sql = params.value("sql", std::string());
      QElapsedTimer t;
      t.start();
      auto asking = c->rpcLong(std::move(name), std::move(params));
      try {
        Json reply = co_await std::move(asking);
        perKind[sql.substr(0, 72)].push_back(double(t.nsecsElapsed()) / 1e6);
        co_return reply;
      } catch (const std::exception& e) {
        std::printf("burn statement failed after %.1f ms: %s\n  %s\n", double(t.nsecsElapsed()) / 1e6, e.what(), sql.c_str());
        perKind[sql.substr(0, 72)].push_back(1e9);
        throw;
      }
    });
    OnbBurnRepository repo(std::make_shared<OnbRemoteDb>(cloud->company, timed, timed));
    const auto ledgers = testing_support::run(repo.ledgerMap(cloud->company));
    std::map<std::string, int> payments;
    for (const sb::Voucher& v : books.vouchers)
      if (v.kind == sb::VoucherKind::Payment) ++payments[v.date.substr(0, 6)];
    const auto busiest = std::max_element(payments.begin(), payments.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto monthOf = [](const QString& yyyymm) {
      const QDate first = QDate::fromString(yyyymm + u"01"_s, u"yyyyMMdd"_s);
      return std::pair{first.toString(u"yyyyMMdd"_s), first.addMonths(1).addDays(-1).toString(u"yyyyMMdd"_s)};
    };
    const std::vector<std::pair<QString, QString>> months{monthOf(qs(busiest->first)),
                                                          monthOf(qs(books.company.endingAt).left(6))};
    std::printf("the busiest month of payments: %s (%d payments)\n", busiest->first.c_str(), busiest->second);
    // With VELMORA_BENCH_DUMP set to a folder, every fold is written to burn_folds.txt there, to compare two builds'.
    std::unique_ptr<FILE, int (*)(FILE*)> folds(nullptr, &std::fclose);
    if (const QString dir = qEnvironmentVariable("VELMORA_BENCH_DUMP"); !dir.isEmpty())
      folds.reset(std::fopen(qPrintable(dir + u"/burn_folds.txt"_s), "w"));
    for (int i = 0; i < std::max(1, runs / 3); ++i)
      for (const auto& [from, to] : months) try {
          const auto folded = testing_support::run(repo.fold(cloud->company, from, to, ledgers));
          if (folds) writeFold(folds.get(), from, to, folded);
        } catch (const std::exception& e) {
          std::printf("the fold of %s-%s failed: %s\n", qPrintable(from), qPrintable(to), e.what());
        }
    bool allMet = !perKind.empty();
    for (auto& [kind, ms] : perKind) {
      std::sort(ms.begin(), ms.end());
      const bool met = ms.back() < 1000;
      allMet = allMet && met;
      std::printf("burn statement \"%s...\": %zu reads, median %.1f ms, max %.1f ms (goal under 1 s): %s\n", kind.c_str(),
                  ms.size(), ms[ms.size() / 2], ms.back(), met ? "met" : "NOT met");
    }
    std::printf("burn statements, %zu kinds over the busiest and the last month: %s\n", perKind.size(),
                allMet ? "all met" : "NOT all met");
  }
  return 0;
}
