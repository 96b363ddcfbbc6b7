// The books-vs-portal screen over a run at the size of the large books (a generated year of 15,000 portal
// documents against 20,000 books rows, through the engine's stages, landed in the screen state):
// - the first frame of the result: the frame's app bar and body, the header, the six tiles, the tabs and a
//   screenful of cards, through the frame and row views that follow the update (goal: under 100 ms);
// - the summary tab's first frame: its seven sections (goal: under 50 ms);
// - the year's workbook: the export rows worked out, then built and encoded on the worker while the UI thread
//   keeps turning (goal: under 5 s, and no stretch of the UI thread over 50 ms).
// Figures are medians of 7 (the workbook: of 3).
// Last run (15 cores shared; 20,003 rows): the result's first frame 49 ms, met (the run landing in the state
// is most of it); the summary tab 2.3 ms, met; the workbook 0.9 s, met, with the export rows 25 ms on the UI
// thread and its longest stretch while the worker built 6 ms, met.
#include "bench_kit.h"
#include "gst_bench_year.h"
#include "screens/gst/books_match/bvp_frame_view.h"
#include "screens/gst/books_match/bvp_rows_view.h"
#include "screens/gst/gst_books_match_screen.h"
#include "services/exporters/gst_books_match_exporter.h"
#include "services/exporters/gst_export_job.h"
#include "services/gst/gst_books_match_stages.h"
#include "core/async.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace gst_recon;
using namespace gst_bench;

namespace {

using bench_kit::median;

template <typename F>
double timeMs(F&& f, int runs = 7) {
  return bench_kit::medianMsOf(std::forward<F>(f), runs);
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
  const GstBooksMatchOutcome out = GstBooksMatchStages().run(in);

  GstBooksMatchScreenState st;
  st.setShown(true);
  GstBvpFrameView frame;
  GstBvpRowsView rows;
  frame.setScreen(&st);
  rows.setScreen(&st);
  auto landRun = [&] {
    st.update([&](GstBooksMatchFields& f) {
      f.rows = out.rows;
      f.statement = out.statement;
      f.months = out.months;
      f.booksCount = out.booksCount;
      f.portalCount = out.portalCount;
      f.skippedNoKey = out.skippedNoKey;
      f.unsyncedMonths = out.unsyncedMonths;
      f.staleNotInBooks = out.staleNotInBooks;
      f.dataQuality = out.dataQuality;
      f.noteRecon = out.noteRecon;
      f.noteReconTotals = out.noteReconTotals;
      f.identityTotals = out.identityTotals;
      f.cases = out.cases;
      f.fy = QStringLiteral("2024-25");
      f.company = Json{{"company_guid", "C-bench"}, {"company_name", "Bench Traders"}, {"gsttin", "27AAAAA0000A1Z5"}};
      f.recipientGstins = {QStringLiteral("27AAAAA0000A1Z5")};
      f.selfCheckPassed = true;
      f.summaryOpen = false;
      f.loading = false;
    });
  };
  auto cards = [&] {
    KeyedListModelBase* entries = rows.entries();
    int shown = 0;
    for (int k = 0; k < entries->rowCount() && shown < 12; ++k) {
      const int row = entries->get(k).value(QStringLiteral("row")).toInt();
      if (row < 0) continue;
      (void)rows.card(row);
      ++shown;
    }
  };

  // The run lands, then everything the result's first frame reads.
  const double firstFrame = timeMs([&](int) {
    st.update([](GstBooksMatchFields& f) { f.rows.clear(); f.loading = true; });
    landRun();
    (void)frame.appBar();
    (void)frame.card();
    (void)frame.statusBar();
    (void)frame.header();
    for (int t = 0; t < rows.tabs()->rowCount(); ++t) (void)rows.tabs()->get(t);
    cards();
  });
  // The summary tab opened: its seven sections.
  const double summary = timeMs([&](int) {
    st.select(GstBucket::matched);
    st.selectSummary();
    (void)frame.summary();
  });

  // The year's workbook; a timer on the UI thread measures the longest stretch between its turns.
  std::vector<double> workbook;
  double stretch = 0, rowsMs = 0;
  qsizetype bytes = 0;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer whole;
    whole.start();
    const auto exportRows = st.exportRows();
    rowsMs = std::max(rowsMs, double(whole.nsecsElapsed()) / 1e6);
    QElapsedTimer tick;
    tick.start();
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
      stretch = std::max(stretch, double(tick.nsecsElapsed()) / 1e6);
      tick.restart();
    });
    beat.start();
    auto job = GstBooksMatchExporter::buildExcelInBackground(exportRows, st.exportSummary());
    const QByteArray book = waitForTask(job->result());
    beat.stop();
    bytes = book.size();
    workbook.push_back(double(whole.nsecsElapsed()) / 1e6);
  }
  const double workbookMs = median(workbook);

  std::printf("rows %zu, statement lines 12, months %zu\n", st.fields().rows.size(), st.fields().months.size());
  std::printf("result's first frame: %.1f ms (goal under 100 ms): %s\n", firstFrame, verdict(firstFrame < 100));
  std::printf("summary tab's first frame: %.1f ms (goal under 50 ms): %s\n", summary, verdict(summary < 50));
  std::printf("workbook of %zu rows, %lld bytes: %.0f ms (goal under 5 s): %s\n", st.exportRows().size(),
              static_cast<long long>(bytes), workbookMs, verdict(workbookMs < 5000));
  std::printf("export rows on the UI thread %.1f ms; longest UI stretch while building %.1f ms (goal under 50 ms): %s\n",
              rowsMs, stretch, verdict(std::max(rowsMs, stretch) < 50));
  return 0;
}
