// The books-vs-portal row list over a run at the size of the large books (a generated year of 15,000 portal
// documents against 20,000 books rows, through the engine's stages, landed in the screen state):
// - a tab's first frame: the tab body's model (entries, filter bar, tabs) and the cards of a screenful, for the
//   largest tab against a tab of 10 rows (goal: at most twice);
// - a committed search, and a month filter, with the body worked out again (goal: under 16 ms);
// - select all on a tab and a bulk accept of 1,000 rows: the save requests it takes (goal: one) and, after the
//   reply, the notice and tabs redrawn (goal: under 16 ms);
// - one step of the drawer (J) with the drawer's view (goal: under 16 ms).
// Figures are medians of 7; the papers answer from memory, so only the screen's own work is timed.
// Last run (15 cores shared, load 13 to 16; 20,003 rows, the largest tab 14,113; three programs): first frame
// of the largest tab 3.6 to 6.1 ms against 0.05 to 0.09 ms for 10 rows, about 70 times, NOT met (the list's
// entries and its filter bar walk the whole tab; a view's own fixed cost is not in these figures); the tab opened
// again with the run's lists kept 3.1 to 6.1 ms; committed search 2.9 to 5.3 ms, met; month filter 5.1 to 9.3 ms,
// met; select all 0.6 to 0.9 ms; bulk accept of 1,000 rows in 1 save request, met; after the reply the notice,
// tabs and body 3.4 to 6.3 ms, met; a drawer step (J) 0.02 ms, met.
#include "gst_bench_year.h"
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst/gst_books_match_stages.h"
#include "services/gst/gst_working_papers.h"
#include "core/async.h"
#include "core/call_route.h"
#include "widgets/message_helper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

using namespace gst_recon;
using namespace gst_bench;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double timeMs(F&& f, int runs = 7) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer e;
    e.start();
    f(i);
    t.push_back(double(e.nsecsElapsed()) / 1e6);
  }
  return median(t);
}

// What a view draws for a tab: the entries, the filter bar, the tabs and a screenful of cards.
void drawTab(const GstBooksMatchScreenState& st) {
  const auto entries = st.listEntries();
  const auto bar = st.filterBar();
  const auto tabs = st.bvpTabs(false);
  int cards = 0;
  for (const auto& e : entries) {
    if (e.row < 0) continue;
    (void)st.rowCard(e.row, false);
    if (++cards == 12) break;
  }
  (void)bar;
  (void)tabs;
}

template <typename T>
T await(QCoro::Task<T> task) {
  return waitForTask(std::move(task));
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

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

  // The papers answer from memory: every decision written, the year's records as filed.
  int saves = 0;
  std::vector<Json> filed;
  auto route = makeCallRoute([&](QString path, Json body) -> QCoro::Task<Json> {
    if (path.endsWith(QLatin1String("saveGstReviewDecisions"))) {
      ++saves;
      Json outcomes = Json::array();
      for (const auto& d : body["decisions"]) {
        Json record = {{"rowKey", d["rowKey"]}, {"status", d["status"]}, {"reason", d.value("reason", "")},
                       {"decidedBy", "bench@example.com"}, {"decidedAt", "2026-04-01T06:30:00Z"}, {"revision", 1}};
        filed.push_back(record);
        outcomes.push_back({{"outcome", "written"}, {"record", record}});
      }
      co_return Json{{"outcomes", outcomes}};
    }
    if (path.endsWith(QLatin1String("getGstReviewDecisions"))) co_return Json{{"records", filed}};
    co_return Json{{"history", Json::array()}};
  });
  GstServerWorkingPapers papers(route);
  GstBooksMatchServices sv;
  sv.papers = &papers;
  GstBooksMatchScreenState st(std::move(sv));
  st.setShown(true);
  st.update([&](GstBooksMatchFields& f) {
    f.rows = std::move(out.rows);
    f.fy = QStringLiteral("2024-25");
    f.company = Json{{"company_guid", "C-bench"}};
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

  // A committed search and a month filter, each with the body worked out again.
  const QString voucher = st.fields().rows[size_t(st.sorted(largest)[largeRows / 2])].voucherNumber.left(5);
  const double search = timeMs([&](int i) {
    st.setListFilter(std::nullopt, i % 2 ? voucher : voucher.left(4));
    drawTab(st);
  });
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
  saves = 0;
  QElapsedTimer whole;
  whole.start();
  await(st.bulkDecide(GstReviewStatus::accepted));
  const double batch = double(whole.nsecsElapsed()) / 1e6;
  const int batchSaves = saves;
  const QString notice = MessageHelper::instance().message();
  // The work after a reply: the snapshot replaced, the notice line set, the tabs and the body drawn again.
  const GstReviewSnapshot loaded = await(papers.load(QStringLiteral("C-bench"), QStringLiteral("2024-25")));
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
  std::printf("largest tab opened again, the run's lists kept: %.2f ms\n", largeSwitch);
  std::printf("committed search %.2f ms, month filter %.2f ms (under 16): %s, %s\n", search, month, verdict(search < 16),
              verdict(month < 16));
  std::printf("select all %.2f ms; bulk accept of %zu rows: %d save request(s) (one): %s; whole batch %.1f ms; notice \"%s\"\n",
              selectAll, thousand.size(), batchSaves, verdict(batchSaves == 1), batch, qPrintable(notice));
  std::printf("after the reply, notice and tabs redrawn %.2f ms (under 16): %s\n", afterReply, verdict(afterReply < 16));
  std::printf("drawer step (J) %.2f ms (under 16): %s\n", step, verdict(step < 16));
  return 0;
}
