/*
 * Derives one percentage from an answer that has already been composed, without running any
 * question itself. A filter summary takes precedence; otherwise the plan's shape decides which
 * figures are compared. Ratios between paired questions are looked up in the declared list by
 * question id, and the indexes found serve both the runs here and the columns in
 * composeRowPercent. Missing inputs and bases that are too small travel as empty optionals, which
 * end as an empty list.
 */
#include "ai_ask/compose/compose_stats.h"

#include <cmath>

namespace compose {

namespace {

// Smallest bottom value that may be divided by. It also shuts out zero and negative bases, so
// shareOf and composeRowPercent need no separate check for them.
constexpr double kBase = 0.01;

bool pairIs(const std::optional<ComposeRatioPair>& pair, const QString& top, const QString& bottom) {
  return pair && pair->top == top && pair->bottom == bottom;
}

// An index outside the list reads as a missing value, so callers can ask for column 0 of an empty
// list.
std::optional<double> at(const QList<std::optional<double>>& list, qsizetype i) {
  return i >= 0 && i < list.size() ? list[i] : std::nullopt;
}

// A share of a base of at least 0.01, in percent.
std::optional<double> shareOf(const std::optional<double>& part, const std::optional<double>& base) {
  if (!part || !base || *base < kBase) return std::nullopt;
  return *part / *base * 100;
}

// Wraps a value as a list of one, or returns an empty list when it is missing or not finite, so
// each caller can return the result directly.
QList<ComposedStat> one(const QString& label, const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return {};
  return {ComposedStat({label, *value})};
}

}  // namespace

// When several ratios declare the same pair, their order in the list decides.
std::optional<ComposeRatio> composeRatioForPair(const QList<ComposeRatio>& ratios, const QString& topId,
                                                const QString& bottomId) {
  for (const ComposeRatio& r : ratios)
    if (pairIs(r.oneCustomer, topId, bottomId) || pairIs(r.perCustomer, topId, bottomId) ||
        pairIs(r.wholeCompany, topId, bottomId))
      return r;
  return std::nullopt;
}

std::optional<ComposedPairRatio> composePairRatio(const ComposedAnswer& answer, const QList<ComposeRatio>& ratios) {
  if (answer->plan.shape() != ComposeShape::pairMeasures) return std::nullopt;
  const QList<ComposeStepRun>& runs = answer->runs;
  // Both orders of each pair are tried, because the questions may come in either order. With sales
  // as run 0 and receipts as run 1, a ratio of receipts over sales matches at i = 1, j = 0.
  for (qsizetype i = 0; i < runs.size(); ++i)
    for (qsizetype j = 0; j < runs.size(); ++j) {
      if (i == j) continue;
      if (const auto r = composeRatioForPair(ratios, runs[i]->step.id(), runs[j]->step.id()))
        return ComposedPairRatio({r->label, i, j});
    }
  return std::nullopt;
}

std::optional<double> composeRowPercent(const QList<std::optional<double>>& values,
                                        const std::optional<ComposedPairRatio>& pair,
                                        const std::optional<QList<std::optional<double>>>& totals) {
  if (!pair) return std::nullopt;
  const qint64 top = (*pair)->top;
  const qint64 bottomAt = (*pair)->bottom;
  if (top >= values.size() || bottomAt >= values.size() || top < 0 || bottomAt < 0) return std::nullopt;
  const std::optional<double> bottom = values[bottomAt];
  // Without a known positive total the 1% test below is skipped. Against a total of 10000, a
  // bottom of 50 is 0.5% and gives none, while a bottom of 200 passes, and a top of 150 then
  // yields 75.
  const std::optional<double> columnTotal = totals ? at(*totals, bottomAt) : std::nullopt;
  // A row that carries under 1% of the bottom column gives no ratio: its quotient is mostly noise.
  if (bottom && columnTotal && *columnTotal > 0 && *bottom / *columnTotal * 100 < 1) return std::nullopt;
  const std::optional<double> topValue = values[top];
  if (topValue && bottom && *bottom >= kBase) return *topValue / *bottom * 100;
  return std::nullopt;
}

QList<ComposedStat> composeKeyStats(const ComposedAnswer& answer, const QList<ComposeRatio>& ratios) {
  const ComposedAnswerFields& a = answer.fields();
  if (a.refusal) return {};
  if (a.filterSummary) {
    const ComposedFilterSummaryFields& s = a.filterSummary->fields();
    // No matches, or every tested row matching, leaves no meaningful share to report.
    if (s.matched <= 0 || s.matched >= s.tested || !a.table) return {};
    const QStringList& columns = (*a.table)->columns;
    const QString title = columns.isEmpty() ? QString() : columns.first();
    return one(QStringLiteral("Matching rows' share of ") + title, shareOf(at(s.matchedSums, 0), at(s.totals, 0)));
  }
  switch (a.plan.shape()) {
    case ComposeShape::rank: {
      // The totals check also protects the call to first() further down.
      if (!a.table || !(*a.table)->other || (*a.table)->totals.isEmpty()) return {};
      const ComposedTableFields& t = a.table->fields();
      // Stays empty until a row has a value in column 0. Rows of 400 and 300 against a total of
      // 1000 give "Top 2 share of the total" as 70.
      std::optional<double> shown;
      for (const ComposedRow& row : t.rows)
        if (const auto v = at(row->values, 0)) shown = shown.value_or(0) + *v;
      return one(QStringLiteral("Top %1 share of the total").arg(t.rows.size()), shareOf(shown, t.totals.first()));
    }
    case ComposeShape::trend: {
      if (!a.series || !(*a.series)->compared) return {};
      return one(QStringLiteral("Change in total against the earlier period"),
                 composeChange((*a.series)->total, (*a.series)->comparedTotal)->percent);
    }
    case ComposeShape::pairMeasures: {
      if (a.runs.isEmpty()) return {};
      // One failed run drops the statistic, and this check must come before the reads are
      // dereferenced below.
      for (const ComposeStepRun& run : a.runs)
        if (!run.ok()) return {};
      const auto pair = composePairRatio(answer, ratios);
      if (!pair) return {};
      const auto& top = a.runs[(*pair)->top]->read;
      const auto& bottom = a.runs[(*pair)->bottom]->read;
      return one((*pair)->label, shareOf((*top)->figure, (*bottom)->figure));
    }
    case ComposeShape::ratio: {
      if (!a.ratio) return {};
      return one((*a.ratio)->label, (*a.ratio)->total->percent);
    }
    case ComposeShape::grid: {
      // With several rows there would be no single change to headline. The first column is treated
      // as current and the last as earlier, so periods in between are ignored.
      if (!a.table || (*a.table)->rows.size() != 1 || (*a.table)->columns.size() < 2) return {};
      const ComposedTableFields& t = a.table->fields();
      const QList<std::optional<double>>& values = t.rows.first()->values;
      return one(QStringLiteral("Change, %1 against %2").arg(t.columns.first(), t.columns.last()),
                 composeChange(at(values, 0), at(values, values.size() - 1))->percent);
    }
    // Listing these shapes instead of using a default lets a compiler that checks enum switches
    // point out a newly added shape.
    case ComposeShape::comparePeriods:
    case ComposeShape::compareEntities:
    case ComposeShape::explain:
    case ComposeShape::several:
      return {};
  }
  return {};
}

}  // namespace compose
