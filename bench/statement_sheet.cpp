// The statement sheet's one money-column width over a trial balance of the large sample books (a row per
// ledger, each closing on its side): the first measure per figure, and a rebuild handed the same sections.
// Goals: under 5 µs per figure measured; the rebuild measures nothing.
#include "standins/sample_books/sample_books.h"
#include "kits/statement_sheet/statement_sections.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
namespace sb = sample_books;

std::vector<StatementSection> trialBalanceOf(const sb::Books& books) {
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, "20991231");
  std::vector<StatementRow> rows;
  rows.reserve(books.ledgers.size());
  for (std::size_t i = 0; i < books.ledgers.size(); ++i)
    // Debit is negative in the books: the debit column is the left one.
    rows.push_back(statementPlace(QString::fromStdString(books.ledgers[i].name), StatementSide::Right,
                                  double(closings[i]) / 100));
  return {StatementSection(std::move(rows))};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const sb::Books books = sb::generate(1, sb::Size::Large);
  const std::vector<StatementSection> sections = trialBalanceOf(books);

  // Counts the texts laid out (`figures`) and the texts looked at (`looked`).
  int figures = 0, looked = 0;
  const auto counting = [&figures, &looked](double scale) {
    const StatementMeasure inner = statementMeasure(scale);
    return StatementMeasure(
        [&figures, width = inner.width](const QString& text, bool total) {
          ++figures;
          return width(text, total);
        },
        [&looked, estimate = inner.estimate](const QString& text, bool total) {
          ++looked;
          return estimate(text, total);
        });
  };
  // Warm the font caches once, as the app has by the time a report opens.
  StatementSections(sections).columnWidth(1.0);

  std::vector<double> perFigureUs;
  double widths[2] = {0, 0};
  int laidOut = 0, texts = 0;
  for (int run = 0; run < 15; ++run) {
    figures = looked = 0;
    const StatementSections fresh(sections, counting);
    QElapsedTimer t;
    t.start();
    widths[run % 2] = fresh.columnWidth(run % 2 ? 1.3 : 1.0);
    const double us = double(t.nsecsElapsed()) / 1000;
    laidOut = figures;
    texts = looked;
    perFigureUs.push_back(us / std::max(1, looked));
  }
  std::sort(perFigureUs.begin(), perFigureUs.end());
  const double median = perFigureUs[perFigureUs.size() / 2];

  figures = 0;
  const StatementSections once(sections, counting);
  once.columnWidth(1.0);
  const int firstBuild = figures;
  QElapsedTimer t;
  t.start();
  const StatementSections again = once;  // the same sections handed to a sheet built again
  again.columnWidth(1.0);
  const double rebuildUs = double(t.nsecsElapsed()) / 1000;
  const int rebuildFigures = figures - firstBuild;

  std::printf("large books: %zu ledgers, %d money texts, %d of them laid out (width %.1f at 1.0, %.1f at 1.3)\n",
              sections.front().rows().size(), texts, laidOut, widths[0], widths[1]);
  std::printf("first measure: %.3f us per figure (median of %zu)  goal < 5 us: %s\n", median,
              perFigureUs.size(), median < 5 ? "met" : "NOT met");
  std::printf("rebuild with the same sections: %d texts measured, %.3f us  goal nothing measured: %s\n",
              rebuildFigures, rebuildUs, rebuildFigures == 0 ? "met" : "NOT met");
  return median < 5 && rebuildFigures == 0 ? 0 : 1;
}
