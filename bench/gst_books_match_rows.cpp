// The books-vs-portal row list over a run at the size of the large books (a generated year of 15,000 portal
// documents against 20,000 books rows, through the engine's stages, landed in the screen state):
// - a tab's first frame: the tab body's model (entries, filter bar, tabs) and the cards of a screenful, for the
//   largest tab against a tab of 10 rows (goal: at most twice); and the same through the row view, which follows
//   the update (its models and notify groups) before its bindings read;
// - a committed search, and a month filter, with the body worked out again (goal: under 16 ms);
// - select all on a tab and a bulk accept of 1,000 rows: the save requests it takes (goal: one) and, after the
//   reply, the notice and tabs redrawn (goal: under 16 ms);
// - one step of the drawer (J) with the drawer's view (goal: under 16 ms).
// Figures are medians of 7. The papers are the cloud stand-in's: the bulk accept goes through its save route (the
// bench fails unless that takes one request); its whole time, the stand-in's share included, is printed untimed
// against any goal.
// Last run (15 cores shared, load 8 to 10; 20,003 rows, the largest tab 14,113), six runs: first frame of the
// largest tab 0.05 to 0.09 ms against 0.04 to 0.07 ms for 10 rows, 1.2 to 1.5 times, met (the list's entries are
// worked out when drawn and the filter bar's counts come from the tallies kept per run; a view's own fixed cost
// is not in these figures); through the row view 0.19 to 0.45 ms against 0.17 to 0.36 ms, 1.1 to 1.3 times, met
// (the header sentence is worded once per run and year, no longer over every row on each update); the tab
// opened again 0.05 to 0.08 ms; committed search, two queries in turn, 2.4 to 3.1 ms, met; month filter 3.9 to
// 4.0 ms, met; select all 0.7 ms; bulk accept of 1,000 rows in 1 save request to the stand-in, all 1,000 held
// after, met (the whole batch 155 to 157 ms); after the reply the notice, tabs and body 0.13 to 0.14 ms, met; a
// drawer step (J) 0.04 to 0.06 ms, met.
#include "bench_kit.h"
#include "gst_bench_year.h"
#include "screens/gst/books_match/bvp_rows_view.h"
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst/gst_books_match_stages.h"
#include "services/gst/gst_working_papers.h"
#include "core/async.h"
#include "kits/base/message_helper.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "standins/cloud/gst_papers_routes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

using namespace gst_recon;
using namespace gst_bench;

namespace {

using bench_kit::median;

template <typename F>
double timeMs(F&& f, int runs = 7) {
  return bench_kit::medianMsOf(std::forward<F>(f), runs);
}

// What a view draws for a tab: the list's length, the filter bar, the tabs and a screenful of entries and cards.
void drawTab(const GstBooksMatchScreenState& st) {
  const int entries = st.listEntryCount();
  const auto bar = st.filterBar();
  const auto tabs = st.bvpTabs(false);
  int cards = 0;
  for (int k = 0; k < entries && cards < 12; ++k) {
    const GstBvpListEntry e = st.listEntry(k);
    if (e.row < 0) continue;
    (void)st.rowCard(e.row, false);
    ++cards;
  }
  (void)bar;
  (void)tabs;
}

// What the row view's bindings read for a tab's first frame, after the view has followed the state's update: its
// groups, the tabs' and the list's models, and a screenful of entries with their cards.
void drawView(const GstBvpRowsView& view) {
  KeyedListModelBase* entries = view.entries();
  const int n = entries->rowCount();
  (void)view.filterBar();
  (void)view.bulkBar();
  for (int t = 0; t < view.tabs()->rowCount(); ++t) (void)view.tabs()->get(t);
  int cards = 0;
  for (int k = 0; k < n && cards < 12; ++k) {
    const int row = entries->get(k).value(QStringLiteral("row")).toInt();
    if (row < 0) continue;
    (void)view.card(row);
    ++cards;
  }
}

// The cloud stand-in with its working papers, the company held by ws-1 where owner@example.com is signed in.
struct Cloud final : sales_bill_cloud::SalesBillCloud {
  Cloud() {
    cloud_standin::wireRoutes(standin, routes, {"gst_papers"});
    routes.workspaces->companyHolder = [](const std::string&) { return std::string("ws-1"); };
  }
  void TestBody() override {}
};

template <typename T>
T await(QCoro::Task<T> task) {
  return waitForTask(std::move(task));
}

using bench_kit::verdict;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Year y = generate(15000, 20000, 20240401u);
  GstBooksMatchInputs in;
  in.fy = QStringLiteral("2024-25");
  in.books = y.books;
  in.yearInvoices = y.portal;
  in.registerRead = !y.portal.empty();
  GstBooksMatchOutcome out = GstBooksMatchStages().run(in);

  // The papers are the cloud stand-in's, over HTTP: a bulk decision goes through its real save route.
  Cloud cloud;
  GstServerWorkingPapers papers;
  const auto sv = std::make_shared<GstBooksMatchServices>();
  sv->papers = &papers;
  GstBooksMatchScreenState st(sv);
  st.setShown(true);
  st.update([&](GstBooksMatchFields& f) {
    f.rows = std::move(out.rows);
    f.fy = QStringLiteral("2024-25");
    f.company = Json{{"company_guid", "ca54301e-0e81-43c9-8f29-72cc828234fc"}};
    f.review = GstReviewSnapshot{};
    f.loading = false;
  });

  // The largest tab, and a tab of 10 rows (the same screen over ten of its rows).
  GstBucket largest = GstBucket::matched;
  for (GstBucket b : kAllGstBuckets)
    if (st.sorted(b).size() > st.sorted(largest).size()) largest = b;
  const size_t largeRows = st.sorted(largest).size();
  st.select(largest);
  const double largeFirst = timeMs([&](int) {
    st.update([](GstBooksMatchFields& f) { f.review = GstReviewSnapshot{}; });  // a fresh snapshot: nothing cached
    drawTab(st);
  });
  // The same tab opened again with the run's lists kept (a tab switch).
  const double largeSwitch = timeMs([&](int i) {
    st.select(i % 2 ? largest : GstBucket::amountDiffers);
    st.select(largest);
    drawTab(st);
  });
  GstBooksMatchScreenState small;
  small.setShown(true);
  {
    std::vector<GstBvpRow> ten;
    for (size_t i = 0; i < 10; ++i) ten.push_back(st.fields().rows[size_t(st.sorted(largest)[i])]);
    small.update([&](GstBooksMatchFields& f) {
      f.rows = std::move(ten);
      f.fy = QStringLiteral("2024-25");
    });
    small.select(largest);
  }
  const double smallFirst = timeMs([&](int) {
    small.update([](GstBooksMatchFields& f) { f.review = GstReviewSnapshot{}; });
    drawTab(small);
  });
  // The same through the row view: the update it follows (its models and groups) and what its bindings read.
  double viewLargeFirst = 0, viewSmallFirst = 0;
  {
    GstBvpRowsView largeView, smallView;
    largeView.setScreen(&st);
    smallView.setScreen(&small);
    viewLargeFirst = timeMs([&](int) {
      st.update([](GstBooksMatchFields& f) { f.review = GstReviewSnapshot{}; });
      drawView(largeView);
    });
    viewSmallFirst = timeMs([&](int) {
      small.update([](GstBooksMatchFields& f) { f.review = GstReviewSnapshot{}; });
      drawView(smallView);
    });
  }

  // A committed search and a month filter, each with the body worked out again.
  // Two queries in turn, so that each is worked out afresh.
  const QString voucher = st.fields().rows[size_t(st.sorted(largest)[largeRows / 2])].voucherNumber.left(5);
  const double search = timeMs([&](int i) {
    st.setListFilter(std::nullopt, i % 2 ? voucher : voucher.left(voucher.size() - 1));
    drawTab(st);
  });
  const size_t searchShown = st.shownRows().size();
  st.clearFilters();
  const QStringList months = st.monthsPresent();
  const double month = timeMs([&](int i) {
    st.setListFilter(months.value(i % months.size()));
    drawTab(st);
  });
  st.clearFilters();

  // Select all, then a bulk accept of 1,000 rows; after the reply, the notice and the tabs.
  std::vector<int> thousand(st.visibleRows().begin(), st.visibleRows().begin() + std::min<size_t>(1000, st.visibleRows().size()));
  const double selectAll = timeMs([&](int) {
    st.clearSelection();
    st.selectAllVisible();
  });
  st.update([&](GstBooksMatchFields& f) { f.selected = QSet<int>(thousand.begin(), thousand.end()); });
  cloud.standin.clearRequests();
  QElapsedTimer whole;
  whole.start();
  await(st.bulkDecide(GstReviewStatus::accepted));
  const double batch = double(whole.nsecsElapsed()) / 1e6;
  const int batchSaves = cloud.standin.countFor("/v1/gst/saveGstReviewDecisions");
  const QString notice = MessageHelper::instance().message();
  // The work after a reply: the snapshot replaced, the notice line set, the tabs and the body drawn again.
  const GstReviewSnapshot loaded = await(papers.load(QStringLiteral("ca54301e-0e81-43c9-8f29-72cc828234fc"), QStringLiteral("2024-25")));
  const double afterReply = timeMs([&](int) {
    st.update([&](GstBooksMatchFields& f) {
      f.review = loaded;
      f.rowNotice.clear();
    });
    (void)st.bvpTabs(false);
    drawTab(st);
  });

  // A step of the drawer (J) with its view.
  st.openDrawer(st.visibleRows()[0]);
  QCoreApplication::processEvents();
  const double step = timeMs([&](int) {
    st.drawerKey(Qt::Key_J);
    (void)st.drawerView();
  });

  std::printf("rows %zu, largest tab %zu rows\n", st.fields().rows.size(), largeRows);
  std::printf("first frame: largest tab %.2f ms, 10-row tab %.2f ms, ratio %.1f (at most 2): %s\n", largeFirst, smallFirst,
              largeFirst / std::max(smallFirst, 1e-6), verdict(largeFirst <= 2 * smallFirst));
  std::printf("row view's first frame: largest tab %.2f ms, 10-row tab %.2f ms, ratio %.1f (at most 2): %s\n", viewLargeFirst,
              viewSmallFirst, viewLargeFirst / std::max(viewSmallFirst, 1e-6), verdict(viewLargeFirst <= 2 * viewSmallFirst));
  std::printf("largest tab opened again, the run's lists kept: %.2f ms\n", largeSwitch);
  std::printf("search for \"%s\" shows %zu rows\n", qPrintable(voucher), searchShown);
  std::printf("committed search %.2f ms, month filter %.2f ms (under 16): %s, %s\n", search, month, verdict(search < 16),
              verdict(month < 16));
  std::printf("select all %.2f ms; bulk accept of %zu rows: %d save request(s) (one): %s; whole batch %.1f ms; notice \"%s\"\n",
              selectAll, thousand.size(), batchSaves, verdict(batchSaves == 1), batch, qPrintable(notice));
  std::printf("decisions the stand-in holds after the bulk accept: %zu; row notice \"%s\"\n", loaded.records().size(),
              qPrintable(st.fields().rowNotice));
  std::printf("after the reply, notice and tabs redrawn %.2f ms (under 16): %s\n", afterReply, verdict(afterReply < 16));
  std::printf("drawer step (J) %.2f ms (under 16): %s\n", step, verdict(step < 16));
  // The bulk accept must be filed whole in one request, or the bench fails.
  return batchSaves == 1 && loaded.records().size() == thousand.size() ? 0 : 1;
}
