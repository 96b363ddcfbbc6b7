// The customer ledger at scale, offscreen at 390x844. The large sample books go into the cloud stand-in as a
// sync sends them; the customer with the most counting vouchers is read over both years:
//   (a) the stand-in's ledger page (five rows, and ten more deep in the ledger); goal: under 200 ms;
//   (b) a page's reply (as it leaves the route) to the ledger's first frame;
//   (c) "Load 10 more" with 2,000 rows held, reply to next frame, and a search keystroke to its next frame;
//       goal: under 16 ms each;
//   (d) the full statement PDF from its reply; goal: under 5 s, and at most 1.5 times a 500-row one's cost
//       per row.
// A frame here is the window polished and drawn by grabbing it (which also reads its pixels back).
// No customer of the sample books has 2,000 vouchers (the large books' busiest has 82), so (c) and (d) read
// the ledger with the most vouchers through the same screen and call.
// Last runs (15 cores shared with other builds, load 6 to 8), large books, the sync ended complete (vacuumed):
//   earlier: the customer's page 2,951 ms before the reads went by the ledger's indexed lines, NOT met; then ten
//   more rows of Round Off (the busiest ledger, 52,105 vouchers) about 1.4 s a page, every page reading and
//   balancing the whole period from the voucher rows, NOT met; on the medium books Load 10 more 32.3 ms, NOT
//   met (each page formatted and diffed every held row).
//   now: the period is read from covering indexes once and kept while the books and the ledger's lines stay:
//   (a) the customer's first five rows 40.1 ms (its period's first read 101.6 ms), ten more of Round Off at
//   2,005 rows held 60.6 ms, met; Round Off's first five rows, its period's first read, 368.4 ms, NOT met; its
//   first search 674 ms, the next letter 72.5 ms; (b) 14.5 ms; (c) Load 10 more at 2,005 rows held 14.77 ms,
//   met (the reply checked and its rows added 2.21 ms; the rest is the frame with a screenful of new rows);
//   a keystroke over 200 rows 13.4 ms, met, the first one over 2,075 rows 28.7 ms, NOT met; (d) Round Off's
//   52,105-row statement 5,546 ms to render with a 1,408 ms reply, NOT met, 1.05 times the 500-row cost per
//   row, met; the busiest customer's whole statement reply 43 ms.
//   then a keystroke emptied the list by setting the model empty, swapped the view's model to none and freed
//   every held row and page reply inside the keystroke: the first over 2,075 rows 30.4 ms, NOT met. Now the
//   rows go in one removal, the model stays bound and the dropped rows are freed once the next read is sent:
//   a keystroke over 2,075 rows 6.39 ms, met; Load 10 more at 2,005 rows held 15.80 ms, met (16.62 ms in an
//   earlier run of the same code: close to the line); (d) 4,341 ms to render with a 1,279 ms reply, 5,619 ms,
//   NOT met, 0.81 times the 500-row cost per row, met.
//   then the statement's one-line cells were set from each character's own glyph and advance and painted a row
//   at a time (the text engine and a PDF text object per cell were most of the painting; the glyphs land where
//   the text engine puts them), cells kept their margin without a box each, days and amounts were formatted
//   once each, and the period's lines compared their days by bytes and were read in place: last run (load 4 to
//   12) (a) Round Off's first five rows, its period's first read, 152.7 ms, met (138 to 230 ms over five runs
//   at load 11 to 18: two of them NOT met), the customer's first five rows 29.1 ms; (c) Load 10 more at 2,005
//   rows held 9.61 ms, a keystroke 15.32 ms, met; (d) 2,802 ms to render with a 740 ms reply, 3,542 ms, met
//   (3,175 to 4,071 ms over five runs), 1.34 times the 500-row cost per row, met (1.16 to 1.51: once NOT met).
//   then a period not held was read with the ledger's mark in one round, the ledger's revenue side taken from
//   its own books-model row (no books model built for it) and the lines put together without a hash of every
//   voucher. At load 36 to 45 (other helpers' builds and benches) the cold figures are the cache's: (a) Round
//   Off's first five rows, its period's first read, 323.7 ms, NOT met (577 ms in a run at load 45; the same
//   ledger's other periods' first reads just after it 107 to 112 ms; before the change, at load 36, 236 ms);
//   the customer's first five rows 21.3 ms (30.1 ms before), its period's first read 95.5 ms (172.8 ms
//   before); ten more of Round Off at 2,005 held 33.8 ms; (c) Load 10 more 10.46 ms, met, a keystroke
//   20.62 ms, NOT met at that load; (d) 4,606 ms, met, 0.15 times the 500-row cost per row.
//   then the cold first read was looked into: read again whole from the database just after it (a period a
//   day wider, so not held), the same 52,105 rows take 105 to 118 ms; the query alone 68 ms warm (EXPLAIN:
//   the ledger's mark 10 ms, the merge of its lines with the counting vouchers 59 ms). Just after the sync
//   the shared buffers hold the sync's heap pages (236 of 256 MB, 100 MB of them dirty) and none of the two
//   covering indexes the read goes by, so its first read brings in some 4,000 index pages and writes out
//   500 to 1,000 dirty ones: with the files in the machine's page cache that costs 25 ms (EXPLAIN 126 ms
//   against 100 ms warm), but on this shared machine the ledger index's file was found 58% resident, and its
//   pages are read in random order (the index grew by inserts through the sync, 84 MB against 53 MB rebuilt,
//   one ledger's pages scattered), 100 ms of reads for 1,583 pages. A rebuild after each sync would make it
//   smaller and in order but takes 1.5 s at load 17, more than it saves: not done. The searches and the
//   statement now take each voucher's number, type and narration from an index by day. Side by side with
//   the code before (same minutes, load 10 to 19): (a) the customer's first five rows 13.9 ms (its first
//   read 72.8 ms), ten more of Round Off at 2,005 held 31.5 ms, met; Round Off's first read 208.7 ms, NOT met
//   (before 676.9 ms: the cold figure swings with what the machine keeps cached), read again 105.4 ms (before
//   118.4 ms); its first search 350.2 ms (before 464.9 ms), the next letter 33.8 ms; (b) 19.5 ms; (c) Load 10
//   more at 2,005 held 9.23 ms, met; a keystroke 15.82 ms, the first over 2,075 rows 17.96 ms, NOT met (the
//   code before, the same minutes: 15.10 and 13.73 ms, met: the screen's code is the same in both); (d)
//   3,031 ms with a 685 ms reply (before 3,088 and 702 ms), met, 1.24 times the 500-row cost per row, met.
//   Alone just after, load 17 to 21: Round Off's first read 191.4 ms, met, read again 105.9 ms; its first
//   search 327.0 ms; (c) 9.45 ms and a keystroke 14.38 ms (the first 13.73 ms), met; (d) 3,077 ms, met.
//   then the first read after a sync was profiled again (EXPLAIN with buffers): warm, Round Off's read is a merge
//   of 1,589 pages of the lines index with 2,402 of the counting vouchers' (53 ms); the two rebuilt are 893 and
//   1,595 pages but take 1.35 s at load 25. A finished sync now asks the system to read both index files ahead
//   (a prefetch that does not wait), so the first read finds them in the page cache whatever the sync pushed out.
//   Load 20 to 27, five runs a figure: Round Off's first read 111.1, 117.4, 107.4 and 124.5 ms, min 107.4, median
//   114.3, met (read again 98.6 to 110.9 ms); the same code without the prefetch, the same minutes: 155.8 and
//   213.5 ms (the second run beside the last one above, NOT met). The customer's first read 45.6 to 63.6 ms, its
//   page 12.0 to 15.2 ms; (c) Load 10 more 9.02 to 10.06 ms, met; a keystroke 13.66 to 14.97 ms, met, the first
//   over 2,055 rows 13.10 to 13.66 ms, met, but 16.65 ms, NOT met, in the run beside the control; (d) 2,888 to
//   3,276 ms, met, 1.20 to 1.34 times the 500-row cost per row, met.
//   bench_customer_ledger   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_books.h"
#include "bench_app.h"
#include "bench_kit.h"
#include "frame_clock.h"
#include "bench_page_view.h"
#include "final/customer_analysis/ledger/customer_ledger_pdf.h"
#include "final/customer_analysis/ledger/customer_ledger_screens.h"
#include "kits/report/views/onb_motion.h"
#include "services/api/cloud_route.h"
#include "standins/pg/pg_cluster.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace customer_books_cloud;
using namespace Qt::StringLiterals;

struct Cloud final : CustomerBooksCloud {
  void TestBody() override {}
};

using namespace bench_kit;

struct View : bench_kit::PageView {
  CustomerLedgerScreenState* state = screenState<CustomerLedgerScreenState>();
  View(QQmlEngine& engine, const QVariantMap& props)
      : PageView(engine, QUrl(u"qrc:/Velmora/Final/CustomerLedger/CustomerLedgerScreen.qml"_s), props) {}
  QQuickItem* list() const { return root->findChild<QQuickItem*>(u"ledger-list"_s); }
};

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerCustomerLedgerScreens();
  const auto [runs, size] = bench_kit::asked(7);

  const QElapsedTimer total = bench_kit::startedTimer();
  auto cloud = std::make_unique<Cloud>();
  // A sync ends as the program ends one: the stand-in vacuums the rows it rewrote.
  const sb::Books books = bench_books::uploadCompleted(*cloud, size);
  std::printf("%s books synced into the stand-in in %.1f s (%zu vouchers); the ledger indexes read ahead: %s\n",
              sb::sizeName(size), total.nsecsElapsed() / 1e9, books.vouchers.size(),
              PgCluster::shared().query(u"SELECT 1 FROM pg_extension WHERE extname = 'pg_prewarm'"_s).rows.empty() ? "no" : "yes");

  std::map<std::string, int> count;
  for (const sb::Voucher& v : books.vouchers)
    if (bench_books::counts(v)) {
      std::set<std::string> seen;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (seen.insert(l.ledgerName).second) ++count[l.ledgerName];
    }
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.parent == "Sundry Debtors" && (!customer || count[l.name] > count[customer->name])) customer = &l;
  // No customer of the sample books has 2,000 vouchers: the held rows and the statement's per-row cost are
  // read on the ledger with the most, through the same screen and call.
  const sb::Ledger* busiest = &books.ledgers.front();
  for (const sb::Ledger& l : books.ledgers)
    if (count[l.name] > count[busiest->name]) busiest = &l;
  const QString from = qs(books.company.startingFrom), to = qs(books.company.endingAt);
  const CustomerSnapshotScope scope{cloud->company, qs(customer->guid), from, to, std::nullopt, std::nullopt};
  const CustomerSnapshotScope wide{cloud->company, qs(busiest->guid), from, to, std::nullopt, std::nullopt};
  std::printf("busiest customer: %s, %d vouchers over %s to %s; busiest ledger: %s (%s), %d vouchers\n",
              customer->name.c_str(), count[customer->name], qPrintable(from), qPrintable(to), busiest->name.c_str(),
              busiest->parent.c_str(), count[busiest->name]);

  // (a) The stand-in's page alone, on the busiest customer.
  auto rpc = [&](const Json& params) { return testing_support::run(cloud->client->rpc(u"getFinalCustomerVouchersLedger"_s, params)); };
  Json firstAsk = scope.selections();
  firstAsk.update(Json{{"query", ""}, {"kind", "all"}, {"sort", "newest"}, {"month", "all"}, {"activity_limit", 5}});
  std::vector<double> pageMs;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    (void)rpc(firstAsk);
    pageMs.push_back(msSince(t));
  }
  // The first read of a period reads it whole; the ones after it, while the books stay, only their page.
  const double pageCold = pageMs.front();
  pageMs.erase(pageMs.begin());
  if (pageMs.empty()) pageMs.push_back(pageCold);
  Json wideAsk = wide.selections();
  wideAsk.update(Json{{"query", ""}, {"kind", "all"}, {"sort", "newest"}, {"month", "all"}, {"activity_limit", 5}});
  QElapsedTimer wt;
  wt.start();
  (void)rpc(wideAsk);
  const double wideCold = msSince(wt);
  // The same rows again from the database a moment later: the period a day wider is not held, so it is read
  // whole again, from the pages the first read brought in.
  Json widerAsk = wideAsk;
  widerAsk["from_date"] = QDate::fromString(from, u"yyyyMMdd"_s).addDays(-1).toString(u"yyyyMMdd"_s).toStdString();
  wt.restart();
  (void)rpc(widerAsk);
  const double wideWarm = msSince(wt);
  wideAsk["query"] = "sal";
  wt.restart();
  (void)rpc(wideAsk);
  const double wideSearchCold = msSince(wt);
  wideAsk["query"] = "sale";
  wt.restart();
  (void)rpc(wideAsk);
  const double wideSearch = msSince(wt);

  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  TimedRoute timed;
  const QVariantMap props{{u"companyGuid"_s, scope.companyGuid}, {u"ledgerGuid"_s, scope.ledgerGuid},
                          {u"fromYmd"_s, from}, {u"toYmd"_s, to}, {u"companyName"_s, qs(books.company.name)},
                          {u"customerName"_s, qs(customer->name)}, {u"rpc"_s, QVariant::fromValue(timed.route)}};

  // (b) A page's reply to the first frame, a fresh page each run (the first compiles the QML).
  std::vector<double> first;
  double cold = 0;
  for (int i = 0; i <= runs; ++i) {
    View view(engine, props);
    spinUntil([&] { return view.state->hasReply() || view.state->failed(); });
    if (view.state->failed()) {
      std::fprintf(stderr, "the ledger failed: %s\n", qPrintable(view.state->lastNotice()));
      return 1;
    }
    view.frame();
    if (i == 0)
      cold = msSince(timed.arrived);
    else
      first.push_back(msSince(timed.arrived));
  }

  // (c) 2,000 rows held, then "Load 10 more" and keystrokes.
  QVariantMap wideProps = props;
  wideProps[u"ledgerGuid"_s] = wide.ledgerGuid;
  wideProps[u"customerName"_s] = qs(busiest->name);
  View view(engine, wideProps);
  spinUntil([&] { return view.state->hasReply(); });
  view.list()->setProperty("userScrolled", true);
  // Short of 2,000, as many as leave the timed loads their pages.
  const size_t want = std::min<size_t>(2000, size_t(std::max(0, count[busiest->name] - 10 * runs)));
  while (view.state->heldRows().size() < want && view.state->loadMoreShown() && !view.state->failed()) {
    view.state->loadMore();
    spinUntil([&] { return !view.state->loadingMore(); });
  }
  QMetaObject::invokeMethod(view.list(), "positionViewAtEnd");
  view.frame();
  const size_t held = view.state->heldRows().size();
  // A frame with nothing changed: what drawing and reading back the window costs here.
  std::vector<double> idle;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    view.root->update();
    view.frame();
    idle.push_back(msSince(t));
  }
  std::vector<double> more, deepPage, landed;
  for (int i = 0; i < runs && view.state->loadMoreShown(); ++i) {
    QElapsedTimer round;
    round.start();
    view.state->loadMore();
    spinUntil([&] { return !view.state->loadingMore(); });
    landed.push_back(msSince(timed.arrived));
    QMetaObject::invokeMethod(view.list(), "positionViewAtEnd");
    view.frame();
    more.push_back(msSince(timed.arrived));
    deepPage.push_back(msSince(round) - more.back());
  }
  const size_t heldAfter = view.state->heldRows().size();
  std::vector<double> keystroke;
  const QString letters = u"SAL"_s;
  for (int i = 0; i < runs; ++i) {
    // Each keystroke over the held rows: the page's rows come back first.
    if (i) {
      view.state->searchEdited(QString());
      spinUntil([&] { return view.state->hasReply(); });
      while (view.state->heldRows().size() < std::min(held, size_t(200)) && view.state->loadMoreShown()) {
        view.state->loadMore();
        spinUntil([&] { return !view.state->loadingMore(); });
      }
      view.frame();
    }
    QElapsedTimer t;
    t.start();
    view.state->searchEdited(letters.left(1 + i % 3));
    view.frame();
    keystroke.push_back(msSince(t));
  }

  // (d) The full statement, and one of its first 500 rows.
  QElapsedTimer ct;
  ct.start();
  (void)rpc(CustomerLedgerScreenState::statementRequest(scope));
  const double customerFetchMs = msSince(ct);
  const Json statementAsk = CustomerLedgerScreenState::statementRequest(wide);
  QElapsedTimer ft;
  ft.start();
  const Json statement = rpc(statementAsk);
  const double fetchMs = msSince(ft);
  auto whole = std::make_shared<const Json>(statement);
  const CustomerSnapshotSection reply(whole);
  const CustomerSnapshotSection ledger = reply.section(u"sections.ledger"_s);
  const std::vector<CustomerSnapshotSection> rows = reply.section(u"sections.entries"_s).rows(u"rows"_s);
  const std::vector<CustomerSnapshotSection> rows500(rows.begin(), rows.begin() + std::min<size_t>(500, rows.size()));
  auto pdfMs = [&](const std::vector<CustomerSnapshotSection>& r, qsizetype* bytes) {
    std::vector<double> ms;
    for (int i = 0; i < std::max(1, runs / 2); ++i) {
      QElapsedTimer t;
      t.start();
      *bytes = CustomerLedgerPdf::render(qs(books.company.name), qs(busiest->name), ledger, r, wide).size();
      ms.push_back(msSince(t));
    }
    return median(ms);
  };
  qsizetype fullBytes = 0, smallBytes = 0;
  const double fullMs = pdfMs(rows, &fullBytes), smallMs = pdfMs(rows500, &smallBytes);
  const double perRow = fullMs / double(std::max<size_t>(1, rows.size())),
               perRow500 = smallMs / double(std::max<size_t>(1, rows500.size()));

  const double page = median(pageMs), deep = median(deepPage);
  std::printf("\n(a) the stand-in's ledger page: the customer's first five rows %.1f ms (the period's first read %.1f ms); "
              "ten more at %zu rows held of the busiest ledger %.1f ms (goal < 200 ms): %s\n",
              page, pageCold, held, deep, verdict(std::max({page, pageCold, deep}) < 200));
  std::printf("    the busiest ledger's first five rows, its period's first read: %.1f ms (goal < 200 ms): %s; its first "
              "search (every voucher's number, type and narration read once) %.1f ms, the next letter %.1f ms\n",
              wideCold, verdict(wideCold < 200), wideSearchCold, wideSearch);
  std::printf("    the same rows read whole again from the database just after (the period a day wider, not held): "
              "%.1f ms\n", wideWarm);
  std::printf("\n(b) a page's reply to the ledger's first frame: %.1f ms (no goal of its own; the first ever, with the "
              "QML compiled: %.1f ms)\n", median(first), cold);
  const double moreMs = median(more), keyMs = median(keystroke);
  std::printf("\n(c) \"Load 10 more\" with %zu rows held (to %zu), reply to next frame: %.2f ms (goal < 16 ms): %s\n", held,
              heldAfter, moreMs, verdict(moreMs < 16 && held >= 2000));
  std::printf("    of which the reply checked and its rows added %.2f ms; a frame with nothing changed %.2f ms\n",
              median(landed), median(idle));
  std::printf("    a search keystroke to its next frame: %.2f ms, the first one over %zu rows held %.2f ms, the others over "
              "200 (goal < 16 ms): %s\n",
              keyMs, heldAfter, keystroke.front(), verdict(std::max(keyMs, keystroke.front()) < 16));
  std::printf("\n(d) the full statement PDF of %zu rows: %.0f ms to render (%lld bytes), its reply %.0f ms, together %.0f ms "
              "(goal < 5 s): %s\n",
              rows.size(), fullMs, (long long)fullBytes, fetchMs, fullMs + fetchMs, verdict(fullMs + fetchMs < 5000));
  std::printf("    per row %.3f ms against %.3f ms for 500 rows (%.2f times; goal at most 1.5): %s\n", perRow, perRow500,
              perRow / perRow500, verdict(perRow <= 1.5 * perRow500));
  std::printf("    the busiest customer's whole statement reply: %.0f ms\n", customerFetchMs);
  if (held < 2000) std::printf("\nthe ledger has only %zu rows: 2,000 held NOT reached\n", held);
  return 0;
}
