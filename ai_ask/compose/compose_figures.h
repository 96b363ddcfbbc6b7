#pragma once
// The figures of a composed answer from the rows its reads gave: the table of rows merged by key, ranked,
// cut and totalled; the plan's row conditions over a table; the customer-by-customer ratio table; the
// bridge that splits a change by row; and the test that keeps a balance apart from a movement.
// Pure functions over the answer records: refusals are returned sentences, nothing is thrown.
#include "ai_ask/compose/compose_answer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace compose {

// How a row's rank value is taken: its first column, or the largest figure it has in any column.
enum class ComposeRankBasis { firstSeries, largerSide };

struct ComposeTableOptions {
  ComposeRankBasis basis = ComposeRankBasis::firstSeries;
  bool keepOrder = false;   // rows stay in the order their keys first appeared
  bool magnitude = false;   // rank by size, so large minus figures rank beside large plus ones
};

// Every entry absent or at most 0.01 in size (true for an empty list).
bool composeNilEverywhere(const QList<std::optional<double>>& values);

// headlines, seriesRows and columns hold one entry per column; rowsLimit below 1 shows one row.
ComposedTable composeRowTable(const QList<std::optional<double>>& headlines, bool descending,
                              const QList<QList<ComposeRow>>& seriesRows, const QStringList& columns,
                              qint64 rowsLimit, const ComposeTableOptions& options = {});

struct ComposeWhereResult {
  std::optional<QString> refusal;
  QList<ComposedRow> rows;  // the rows that passed, in their given order
};
// The row test: totals give the number of columns.
ComposeWhereResult composeWhere(const QList<ComposedRow>& rows, const QList<ComposeRowTest>& tests,
                                const QList<std::optional<double>>& totals);

struct ComposeWhereApplied {
  std::optional<QString> refusal;
  std::optional<ComposedFilterSummary> summary;
  std::optional<ComposedTable> table;
};
// The plan's conditions over a built table: the matching rows, the first of them shown and the rest
// folded into "All other matching". checkComplete: every column the tests read must list all its rows.
ComposeWhereApplied composeApplyWhere(const ComposePlan& plan, const ComposedTable& table, bool checkComplete);

// The conditions in words, joined with " and "; money writes an amount for tests on value and change.
QString composeWhereLine(const QList<ComposeRowTest>& tests, const QStringList& columnLabels,
                         const std::function<QString(double)>& money);

// A percentage as the wording shows it: whole numbers without decimals, others with one ("12.3%").
QString composePercentText(double x);

// The customer-by-customer table of a declared ratio: top ÷ bottom per key, a key without a usable bottom
// counted in noBottom, keep (the plan filter) applied to the percents, sorted and cut.
struct ComposeRatioTableInput {
  QString bottomLabel;
  QList<ComposeRow> bottomRows;
  std::optional<double> bottomFigure;
  std::optional<QString> filterLine;
  bool descending = true;
  std::function<bool(double)> keep;  // empty: no filter
  QString label;
  bool topComplete = false;  // the top read lists every customer, so one missing from it is at 0
  QString topLabel;
  QList<ComposeRow> topRows;
  std::optional<double> topFigure;
  qint64 rowsLimit = 10;
};
ComposedRatio composeRatioTable(const ComposeRatioTableInput& in);
// "Only customers above 30%." for the plan's filter.
QString composeRatioFilterLine(const ComposeFilter& filter);
// The read with its figure and every row's value changed in sign, for a ratio whose top question records
// its figure the other way round.
ComposeRead composeNegated(const ComposeRead& read);

// The change between two periods split by row: none unless both totals are given and each period's rows
// add up to its total within 0.01.
std::optional<ComposedBridge> composeBridge(const QList<ComposeRow>& mainRows, std::optional<double> mainTotal,
                                            const QList<ComposeRow>& earlierRows, std::optional<double> earlierTotal,
                                            qint64 stepsLimit);

// A balance as on a date and a total over a period cannot be set side by side: the refusal, or none.
std::optional<QString> composeIncompatibility(const ComposeRead& a, const ComposeRead& b);

}  // namespace compose
