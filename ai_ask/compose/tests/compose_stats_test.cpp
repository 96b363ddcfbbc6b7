/*
 * Checks the arithmetic behind composed answers against small inputs worked out by hand: percent
 * tables, the ratio between two runs, the bridge from an earlier total to a later one, headline
 * statistics, and whether two reads may stand side by side. Small builders turn short literals
 * into rows, reads, runs, plans and answers; the tests pass these to the compose functions and
 * compare order, counts and figures. An empty optional means "no figure" and is kept apart from 0
 * in the expectations. The random bridge test seeds its generator with the loop number, so a
 * failing seed can be run again.
 */
#include "ai_ask/compose/compose_figures.h"
#include "ai_ask/compose/compose_stats.h"
#include "ai_ask/compose/tests/compose_test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>
#include <functional>

namespace compose_stats_test {

using namespace compose;
using Figures = QList<std::optional<double>>;

// Lets the case tables write a missing figure as a word, which keeps it visibly different from 0.
const std::optional<double> none = std::nullopt;

ComposeRow row(const char* key, const char* label, std::optional<double> value) {
  return ComposeRow({QString::fromUtf8(key), QString::fromUtf8(label), value});
}

// Keeps the order of the rows, so comparing the result with an expected list checks sorting and
// the row limit as well as membership.
QStringList keysOf(const QList<ComposedRatioRow>& rows) {
  QStringList keys;
  for (const ComposedRatioRow& r : rows) keys.append(r->key);
  return keys;
}

// ---- the ratio table ------------------------------------------------------------------------------------

ComposeRatioTableInput collection(QList<ComposeRow> receipts, QList<ComposeRow> sales, bool topComplete) {
  // Builds a ratio input whose two headline figures are the sums of its rows, so a case overrides
  // a figure only when it needs one that differs. The labels are fixed; topComplete says whether a
  // customer absent from the receipts really received nothing.
  ComposeRatioTableInput in;
  in.label = QStringLiteral("Received as % of sales");
  in.topLabel = QStringLiteral("Receipts");
  in.bottomLabel = QStringLiteral("Sales by customer");
  in.topRows = std::move(receipts);
  in.bottomRows = std::move(sales);
  in.topComplete = topComplete;
  // Both optionals need a value before the loops, because += through an empty optional is
  // undefined.
  in.topFigure = 0;
  in.bottomFigure = 0;
  // A row without a value adds 0 here. In the case with sales rows of 100 and none, the bottom
  // figure is therefore 100 and the total is 10 / 100 = 10%, although the customer's own row gets
  // no percent.
  for (const ComposeRow& r : in.topRows) *in.topFigure += r->value.value_or(0);
  for (const ComposeRow& r : in.bottomRows) *in.bottomFigure += r->value.value_or(0);
  return in;
}

// One input and its expected table. The percents run parallel to the keys. withRatio counts rows
// that have a percent before the filter, and matching counts those the filter keeps; the row limit
// cuts neither. "Above 30" over 30, 31 and 90 gives 3 and 2, while limit 0 lists one row and still
// gives 3 and 3. noBottom counts customers whose sales cannot serve as a divisor.
struct RatioCase {
  const char* name;
  ComposeRatioTableInput in;
  QStringList keys;  // rows shown, in order
  Figures percents;
  qint64 withRatio, matching, noBottom;
  std::optional<double> totalPercent;
};

TEST(RatioCases, Table) {
  const QList<ComposeRow> sales = {row("a", "Asha", 1000), row("b", "Bharat", 400), row("c", "Chetan", 200)};
  const QList<ComposeRow> receipts = {row("a", "asha (ledger)", 500), row("b", "Bharat", 400)};
  // The predicate and the printed line come from the same filter, so they cannot disagree.
  auto withFilter = [&](ComposeRatioTableInput in, const char* op, double value) {
    const ComposeFilter f{QString::fromLatin1(op), value};
    // The filter is captured by value because the stored predicate is called after this lambda has
    // returned.
    in.keep = [f](double p) { return f.keeps(p); };
    in.filterLine = composeRatioFilterLine(f);
    return in;
  };
  auto limited = [](ComposeRatioTableInput in, qint64 limit, bool descending = true) {
    in.rowsLimit = limit;
    in.descending = descending;
    return in;
  };
  // Replaces the headline figure and leaves the rows alone, which shows that the total's percent
  // comes from the figures: over 0.004 the total has no percent while the rows keep 100, 50 and 0.
  auto bottomFigure = [](ComposeRatioTableInput in, std::optional<double> figure) {
    in.bottomFigure = figure;
    return in;
  };
  // All three rows come out at 100%, so only the tie rules order them: "Alpha" before "Same", then
  // k1 before k2. They are given in reverse, so leaving input order untouched would fail. The
  // expected order is the same highest first and lowest first, since the direction applies to the
  // percent and not to the tie rules.
  const QList<ComposeRow> ties = {row("k2", "Same", 100), row("k1", "Same", 100), row("k0", "Alpha", 100)};
  // In the first case Bharat is 400 / 400 = 100%, Asha 500 / 1000 = 50%, and Chetan, with sales
  // but no receipt, 0%. With a partial receipts list his receipts are unknown, so he is left out
  // rather than shown as 0%. The total stays 900 / 1600 = 56.25% in both. A filter does not narrow
  // the total either: "above 30" still divides 151 by 300, counting the row it dropped.
  const RatioCase cases[] = {
      {"missing from a full receipts list: 0%", collection(receipts, sales, true), {"b", "a", "c"},
       {100.0, 50.0, 0.0}, 3, 3, 0, 900.0 / 1600 * 100},
      {"missing from a partial receipts list: left out", collection(receipts, sales, false), {"b", "a"}, {100.0, 50.0},
       2, 2, 0, 900.0 / 1600 * 100},
      {"three customers without sales are counted, not listed",
       collection({row("a", "A", 10), row("z", "Z", 5), row("n", "N", 3), row("m", "M", 1)},
                  {row("a", "A", 100), row("z", "Z", 0), row("n", "N", -50)}, true),
       {"a"}, {10.0}, 1, 1, 3, 19.0 / 50 * 100},
      {"a sales row without a value leaves no bottom",
       collection({row("a", "A", 10)}, {row("a", "A", 100), row("a", "A", none)}, true), {}, {}, 0, 0, 1, 10.0},
      {"filter above 30 keeps strictly above", withFilter(collection({row("a", "A", 30), row("b", "B", 31), row("c", "C", 90)},
                                                                      {row("a", "A", 100), row("b", "B", 100), row("c", "C", 100)}, true),
                                                           "above", 30),
       {"c", "b"}, {90.0, 31.0}, 3, 2, 0, 151.0 / 300 * 100},
      {"filter below 12.5", withFilter(collection({row("a", "A", 12.5), row("b", "B", 12)}, {row("a", "A", 100), row("b", "B", 100)}, true),
                                       "below", 12.5),
       {"b"}, {12.0}, 2, 1, 0, 24.5 / 200 * 100},
      {"rowsLimit 0 shows one row", limited(collection(receipts, sales, true), 0), {"b"}, {100.0}, 3, 3, 0,
       900.0 / 1600 * 100},
      {"equal percents by label then key, highest first", collection(ties, ties, true), {"k0", "k1", "k2"},
       {100.0, 100.0, 100.0}, 3, 3, 0, 100.0},
      {"equal percents by label then key, lowest first", limited(collection(ties, ties, true), 10, false),
       {"k0", "k1", "k2"}, {100.0, 100.0, 100.0}, 3, 3, 0, 100.0},
      {"total over a bottom of 0.004 has no percent", bottomFigure(collection(receipts, sales, true), 0.004),
       {"b", "a", "c"}, {100.0, 50.0, 0.0}, 3, 3, 0, none},
      {"total without a top figure", [&] {
         auto in = collection(receipts, sales, true);
         in.topFigure = none;
         return in;
       }(),
       {"b", "a", "c"}, {100.0, 50.0, 0.0}, 3, 3, 0, none},
  };
  for (const RatioCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ComposedRatio r = composeRatioTable(c.in);
    EXPECT_EQ(keysOf(r->rows), c.keys);
    Figures percents;
    for (const ComposedRatioRow& row : r->rows) percents.append(row->percent);
    // The loop below indexes both lists, so a difference in length has to end the test here.
    ASSERT_EQ(percents.size(), c.percents.size());
    for (qsizetype i = 0; i < percents.size(); ++i) EXPECT_NEAR(*percents[i], *c.percents[i], 1e-9);
    EXPECT_EQ(r->withRatio, c.withRatio);
    EXPECT_EQ(r->matching, c.matching);
    EXPECT_EQ(r->noBottom, c.noBottom);
    EXPECT_EQ(r->total->key, QStringLiteral("__total__"));
    EXPECT_EQ(r->total->label, QStringLiteral("Total"));
    // Presence is asserted first because the next check dereferences both optionals.
    ASSERT_EQ(r->total->percent.has_value(), c.totalPercent.has_value());
    if (c.totalPercent) {
      EXPECT_NEAR(*r->total->percent, *c.totalPercent, 1e-9);
    }
    EXPECT_EQ(r->filterLine, c.in.filterLine);
    EXPECT_EQ(r->label, c.in.label);
  }
}

TEST(RatioCases, LabelsFilterLinesAndOppositeSign) {
  // The sales read names the customer; the receipts label gives way.
  const ComposedRatio r = composeRatioTable(collection({row("a", "asha (ledger)", 5)}, {row("a", "Asha", 10)}, true));
  EXPECT_EQ(r->rows[0]->label, QStringLiteral("Asha"));
  EXPECT_EQ(r->topLabel, QStringLiteral("Receipts"));
  EXPECT_EQ(r->bottomLabel, QStringLiteral("Sales by customer"));

  EXPECT_EQ(composeRatioFilterLine({QStringLiteral("above"), 30}), QStringLiteral("Only customers above 30%."));
  EXPECT_EQ(composeRatioFilterLine({QStringLiteral("below"), 12.5}), QStringLiteral("Only customers below 12.5%."));

  // Credit notes are booked as minus sales: -5000 against 100000 is 5%, and -500 against 10000 too.
  const ComposeRead notes({QStringLiteral("S6"), QStringLiteral("Credit notes"), QStringLiteral("20240401"),
                           QStringLiteral("20250331"), ComposeState::ready, -5000.0,
                           {row("a", "Asha", -500), row("b", "Bharat", -4500), row("c", "Chetan", none)}});
  // Negating flips the figure and the row values, keeps the label, and leaves a missing value
  // missing instead of turning it into 0.
  const ComposeRead negated = composeNegated(notes);
  EXPECT_EQ(negated->figure, 5000.0);
  EXPECT_EQ(negated->rows[2]->value, none);
  EXPECT_EQ(negated->label, notes->label);
  // The negated rows are 500 and 4500 over sales of 10000 and 90000, so both customers and the
  // total stand at 5%.
  ComposeRatioTableInput in = collection(negated->rows, {row("a", "Asha", 10000), row("b", "Bharat", 90000)}, true);
  in.topFigure = negated->figure;
  in.bottomFigure = 100000;
  const ComposedRatio credit = composeRatioTable(in);
  EXPECT_NEAR(*credit->total->percent, 5, 1e-9);
  ASSERT_EQ(credit->rows.size(), 2);
  EXPECT_EQ(credit->rows[0]->key, QStringLiteral("a"));  // both at 5%: Asha before Bharat
  EXPECT_NEAR(*credit->rows[0]->percent, 5, 1e-9);
  EXPECT_NEAR(*credit->rows[1]->percent, 5, 1e-9);
  EXPECT_EQ(credit->noBottom, 1);  // Chetan has no sales
  // -0.0 compares equal to 0.0, so an equality check would not notice a negated zero that kept a
  // minus sign; the sign bit does.
  EXPECT_FALSE(std::signbit(*composeNegated(ComposeRead({{}, {}, {}, {}, ComposeState::zero, 0.0}))->figure));
}

// ---- pair ratios and one row's percent ------------------------------------------------------------------

ComposeStep stepOf(const char* id) { return ComposeStep(QString::fromLatin1(id), std::nullopt, {}); }
ComposeWindow fy() { return ComposeWindow(QStringLiteral("20240401"), QStringLiteral("20250331"), ComposePeriodSource::window); }
// Uses the id as the label too, and the same financial year as fy(), so reads built here always
// share a period.
ComposeRead readOf(const char* id, std::optional<double> figure, QList<ComposeRow> rows = {}) {
  return ComposeRead({QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("20240401"),
                      QStringLiteral("20250331"), ComposeState::ready, figure, std::move(rows)});
}
ComposeStepRun runOf(const char* id, std::optional<double> figure, QList<ComposeRow> rows = {}) {
  return ComposeStepRun::succeeded(stepOf(id), fy(), QString::fromLatin1(id), readOf(id, figure, std::move(rows)), {});
}
// The default single step serves the cases where the shape matters and the steps do not.
ComposePlan planOf(ComposeShape shape, QList<ComposeStep> steps = {stepOf("sales.dashboard.customers")}) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = std::move(steps);
  return ComposePlan(f);
}
ComposedAnswer pairing(QList<ComposeStepRun> runs) {
  QList<ComposeStep> steps;
  // The plan's steps are taken from the runs, in the same order, so that index i means the same
  // measure in both. This has to happen before the runs are moved into the answer.
  for (const ComposeStepRun& r : runs) steps.append(r->step);
  ComposedAnswerFields f{planOf(ComposeShape::pairMeasures, steps)};
  f.runs = std::move(runs);
  return ComposedAnswer(f);
}

TEST(RatioCases, PairRatioAndRowPercent) {
  const QList<ComposeRatio>& ratios = composeDeclaredRatios();
  // The declared ratio puts R12 over the sales summary. top and bottom are positions among the
  // answer's runs, so with sales first they are 1 and 0, and swapping the runs swaps them.
  const auto forward = composePairRatio(pairing({runOf("sales.dashboard.summary", 1), runOf("R12", 1)}), ratios);
  ASSERT_TRUE(forward.has_value());
  EXPECT_EQ((*forward)->label, QStringLiteral("Received as % of sales"));
  EXPECT_EQ((*forward)->top, 1);
  EXPECT_EQ((*forward)->bottom, 0);
  const auto back = composePairRatio(pairing({runOf("R12", 1), runOf("sales.dashboard.summary", 1)}), ratios);
  EXPECT_EQ((*back)->top, 0);
  EXPECT_EQ((*back)->bottom, 1);
  // No ratio is declared for R1 and sales, so the pair gets none. The next two checks show that an
  // empty list of ratios and a shape other than pairMeasures also give none.
  EXPECT_FALSE(composePairRatio(pairing({runOf("R1", 1), runOf("sales.dashboard.summary", 1)}), ratios));
  EXPECT_FALSE(composePairRatio(pairing({runOf("R12", 1), runOf("sales.dashboard.summary", 1)}), {}));
  ComposedAnswerFields rank{planOf(ComposeShape::rank)};
  rank.runs = {runOf("R12", 1), runOf("sales.dashboard.summary", 1)};
  EXPECT_FALSE(composePairRatio(ComposedAnswer(rank), ratios));

  EXPECT_EQ(composeRatioForPair(ratios, QStringLiteral("S6"), QStringLiteral("sales.dashboard.customers"))->id,
            QStringLiteral("credit_notes_pct_of_sales"));
  // This lookup is directional: its first id is the top and its second the bottom, so the reversed
  // pair finds nothing. composePairRatio, by contrast, accepts the runs in either order.
  EXPECT_FALSE(composeRatioForPair(ratios, QStringLiteral("sales.dashboard.customers"), QStringLiteral("S6")));

  const ComposedPairRatio pair({QStringLiteral("Received as % of sales"), 0, 1});
  // The row's own ratio is 50 / 2000 = 2.5%. What varies below is the column totals, which decide
  // whether the bottom is large enough to show a percent: 2000 is 2% of 100000 and passes, but
  // 0.5% of 400000 and does not.
  const Figures values = {50.0, 2000.0};
  EXPECT_EQ(composeRowPercent(values, pair, Figures{none, 400000.0}), none);  // 2000 is 0.5% of the column
  EXPECT_NEAR(*composeRowPercent(values, pair, Figures{none, 100000.0}), 2.5, 1e-9);
  // Without column totals the size test cannot be made, and the percent is shown.
  EXPECT_NEAR(*composeRowPercent(values, pair, std::nullopt), 2.5, 1e-9);
  EXPECT_NEAR(*composeRowPercent(values, pair, Figures{none}), 2.5, 1e-9);  // no total at the bottom index
  EXPECT_EQ(composeRowPercent(values, std::nullopt, std::nullopt), none);
  // The row has no entry at the bottom index 1, so the result is empty rather than a read past the
  // end. A bottom of 0.004 and a missing top also give no percent.
  EXPECT_EQ(composeRowPercent({50.0}, pair, std::nullopt), none);
  EXPECT_EQ(composeRowPercent({50.0, 0.004}, pair, std::nullopt), none);
  EXPECT_EQ(composeRowPercent({none, 2000.0}, pair, std::nullopt), none);
}

// ---- the bridge -----------------------------------------------------------------------------------------

struct BridgeCase {
  const char* name;
  QList<ComposeRow> main;
  std::optional<double> mainTotal;
  QList<ComposeRow> earlier;
  std::optional<double> earlierTotal;
  qint64 limit;
  bool made;
  QStringList steps;  // "label amount"
  std::optional<double> other;
  qint64 otherCount;
};

TEST(BridgeCases, Table) {
  const QList<ComposeRow> earlier = {row("a", "A", 100), row("b", "B", 50)};
  // Against the earlier rows A moves by 30, B by -50 because it is gone, and C by 40 because it is
  // new. Together that is 20, which is 170 - 150.
  const QList<ComposeRow> main = {row("a", "A", 130), row("c", "C", 40)};
  // Steps are taken largest first by absolute size, and the rest is folded: two steps leave A's 30
  // as other with a count of 1, and one step leaves 40 + 30 = 70 with a count of 2. Moves under
  // 0.01 are neither listed nor counted but still belong to other, so three moves of 0.009 give
  // 0.027 with a count of 0. Rows that miss their total by 0.02 give no bridge, while a gap of
  // 0.004 is tolerated.
  const BridgeCase cases[] = {
      {"A/B/C with two steps", main, 170, earlier, 150, 2, true, {"B -50", "C 40"}, 30.0, 1},
      {"A/B/C with five steps", main, 170, earlier, 150, 5, true, {"B -50", "C 40", "A 30"}, none, 0},
      {"steps limit 0 shows one", main, 170, earlier, 150, 0, true, {"B -50"}, 70.0, 2},
      {"a change of 0.004 is no step and not counted, but is in other",
       {row("a", "A", 130), row("c", "C", 40), row("d", "D", 0.004)}, 170.004, earlier, 150, 2, true, {"B -50", "C 40"},
       30.004, 1},
      {"a change of 0.004 alone in the rest leaves no other",
       {row("a", "A", 130), row("c", "C", 40), row("d", "D", 0.004)}, 170.004, earlier, 150, 5, true,
       {"B -50", "C 40", "A 30"}, none, 0},
      {"moves under 0.01 leave 0.027 unexplained with nothing folded",
       {row("a", "A", 130.009), row("b", "B", 0.009), row("c", "C", 40.009), row("d", "D", 0.009),
        row("e", "E", 0.009), row("f", "F", 0.009)},
       170.054, {row("a", "A", 100), row("b", "B", 50), row("c", "C", 0)}, 150, 5, true,
       {"B -49.991", "C 40.009", "A 30.009"}, 0.027, 0},
      {"rows of 1000.02 against a total of 1000", {row("a", "A", 1000.02)}, 1000, earlier, 150, 5, false, {}, none, 0},
      {"earlier rows that do not add up", main, 170, earlier, 151, 5, false, {}, none, 0},
      {"no main total", main, none, earlier, 150, 5, false, {}, none, 0},
      {"no earlier total", main, 170, earlier, none, 5, false, {}, none, 0},
      {"a row without a value", {row("a", "A", 130), row("c", "C", none)}, 130, earlier, 150, 5, false, {}, none, 0},
      {"no rows in either period", {}, 0, {}, 0.004, 5, true, {}, none, 0},
      {"nothing listed, totals moved", {}, 0, {}, 0, 5, true, {}, none, 0},
      {"the later label names the row", {row("a", "Asha Traders", 130)}, 130, {row("a", "asha", 100)}, 100, 5, true,
       {"Asha Traders 30"}, none, 0},
      {"equal sizes go by the label in lower case, whatever the sign",
       {row("k3", "Beta", 30), row("k1", "alpha", -30), row("k2", "Cid", 40)}, 40, {}, 0, 5, true,
       {"Cid 40", "alpha -30", "Beta 30"}, none, 0},
      {"equal sizes and labels go by the key", {row("k2", "Asha", 20), row("k1", "asha", 20)}, 40, {}, 0, 5, true,
       {"asha 20", "Asha 20"}, none, 0},
  };
  for (const BridgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = composeBridge(c.main, c.mainTotal, c.earlier, c.earlierTotal, c.limit);
    ASSERT_EQ(b.has_value(), c.made);
    // Cases without a bridge stop here, which matters because the next lines dereference both
    // totals and some of those cases have none.
    if (!b) continue;
    EXPECT_EQ((*b)->start, *c.earlierTotal);
    EXPECT_EQ((*b)->end, *c.mainTotal);
    QStringList steps;
    // QString::number prints six significant digits, enough for "-49.991" to match exactly without
    // exposing floating-point noise.
    for (const ComposedBridgeStep& s : (*b)->steps) steps.append(s->label + QLatin1Char(' ') + QString::number(s->amount));
    EXPECT_EQ(steps, c.steps);
    ASSERT_EQ((*b)->other.has_value(), c.other.has_value());
    if (c.other) {
      EXPECT_NEAR(*(*b)->other, *c.other, 1e-9);
    }
    EXPECT_EQ((*b)->otherCount, c.otherCount);
  }
}

// Start, the steps and other add up to end, for rows that add up to their totals.
TEST(BridgeCases, RandomRowsAddUp) {
  for (quint32 seed = 1; seed <= 500; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator rng(seed);
    // Returns up to 49 rows with their sum. Keys are drawn from a small pool, so one key can occur
    // several times in a period, and the bridge has to add such rows together before comparing.
    auto rows = [&](int keys) {
      QList<ComposeRow> list;
      double total = 0;
      const int n = int(rng.bounded(50u));
      for (int i = 0; i < n; ++i) {
        const QString key = QStringLiteral("k%1").arg(rng.bounded(quint32(keys)));
        // Paise amounts, some tiny, some minus.
        const double v = double(qint64(rng.bounded(2000000u)) - 500000) / 100.0 * (rng.bounded(5u) == 0 ? 1e-4 : 1);
        list.append(ComposeRow({key, key.toUpper(), v}));
        // Summing the same values that go into the list keeps the precondition that the rows add
        // up to their total, so a bridge is expected for every seed.
        total += v;
      }
      return std::make_pair(list, total);
    };
    // Both periods draw from the same pool of 1 to 30 keys, which lets customers continue, appear
    // and disappear between them.
    const int keys = 1 + int(rng.bounded(30u));
    const auto [mainRows, mainTotal] = rows(keys);
    const auto [earlierRows, earlierTotal] = rows(keys);
    // The range 0 to 7 includes 0, which still permits one step; the size check below therefore
    // uses at least 1.
    const qint64 limit = qint64(rng.bounded(8u));
    const auto b = composeBridge(mainRows, mainTotal, earlierRows, earlierTotal, limit);
    ASSERT_TRUE(b.has_value());
    double sum = (*b)->start + (*b)->other.value_or(0);
    for (const ComposedBridgeStep& s : (*b)->steps) sum += s->amount;
    // The tolerance is 0.01 because a remainder smaller than that is left out of other and so is
    // missing from the sum.
    EXPECT_NEAR(sum, (*b)->end, 0.01);
    EXPECT_LE((*b)->steps.size(), std::max<qint64>(1, limit));
    for (qsizetype i = 1; i < (*b)->steps.size(); ++i)
      EXPECT_GE(std::abs((*b)->steps[i - 1]->amount), std::abs((*b)->steps[i]->amount));
    for (const ComposedBridgeStep& s : (*b)->steps) EXPECT_GE(std::abs(s->amount), 0.01);
  }
}

// ---- key statistics -------------------------------------------------------------------------------------

ComposedTable tableOf(const QList<QList<ComposeRow>>& series, qint64 limit, QStringList columns) {
  // One empty headline figure per column, so these tables have no given totals and must rely on
  // their rows.
  Figures heads(series.size());
  return composeRowTable(heads, true, series, columns, limit);
}

// Builds a summary for a one-column table: the sum over the matched rows, which may be missing,
// beside the sum over the tested rows.
ComposedFilterSummary summaryOf(qint64 matched, qint64 tested, std::optional<double> matchedSum, double total) {
  return ComposedFilterSummary({{}, matched, tested, {matchedSum}, {total}});
}

// An answer and the single statistic expected from it; value is not read when the label is empty.
struct StatCase {
  const char* name;
  ComposedAnswer answer;
  QString label;  // empty: no statistic
  double value = 0;
};

TEST(KeyStatCases, Table) {
  const QList<ComposeRatio>& ratios = composeDeclaredRatios();
  QList<ComposeRow> twelve;
  // Ten rows of 750 and two of 1250 add up to 10000, so a table that shows the ten has 7500 /
  // 10000 = 75% of the total.
  for (int i = 0; i < 12; ++i) twelve.append(ComposeRow({QStringLiteral("k%1").arg(i), QStringLiteral("R"), i < 10 ? 750.0 : 1250.0}));
  // Starts from a plan of the given shape and lets the case fill in just the fields its statistic
  // depends on.
  auto answer = [](ComposeShape shape, std::function<void(ComposedAnswerFields&)> fill) {
    ComposedAnswerFields f{planOf(shape)};
    fill(f);
    return ComposedAnswer(f);
  };
  const QStringList sales = {QStringLiteral("Sales")};
  // The shape selects the statistic, and a missing or unusable input gives none. The percents are
  // 2500 / 10000 = 25 for matched rows, 50000 / 200000 = 25 for the pairing, (1500 - 1200) / 1200
  // = 25 for the trend and 40 / 160 = 25 for the ratio.
  const StatCase cases[] = {
      {"a ranking of ten with All other", answer(ComposeShape::rank, [&](auto& f) {
         // Ten rows of 750 shown by lowest first, two of 1250 folded.
         f.table = composeRowTable({none}, false, {twelve}, sales, 10);
       }),
       QStringLiteral("Top 10 share of the total"), 75},
      {"a ranking without All other", answer(ComposeShape::rank, [&](auto& f) { f.table = tableOf({twelve}, 20, sales); }),
       {}},
      {"a ranking of rows without figures", answer(ComposeShape::rank, [&](auto& f) {
         // The limit of 1 folds the second row, but with no figures there is no total to take a
         // share of.
         f.table = tableOf({{row("a", "A", none), row("b", "B", none)}}, 1, sales);
       }),
       {}},
      {"4 of 20 rows matched", answer(ComposeShape::rank, [&](auto& f) {
         f.table = tableOf({twelve}, 3, sales);
         f.filterSummary = summaryOf(4, 20, 2500, 10000);
       }),
       QStringLiteral("Matching rows' share of Sales"), 25},
      {"all 20 rows matched: nothing, not even the ranking's share", answer(ComposeShape::rank, [&](auto& f) {
         // The limit of 3 folds nine rows, so a ranking share could be worked out; a filter
         // summary takes its place even when it yields no statistic itself.
         f.table = tableOf({twelve}, 3, sales);
         f.filterSummary = summaryOf(20, 20, 10000, 10000);
       }),
       {}},
      {"matched rows without figures", answer(ComposeShape::rank, [&](auto& f) {
         f.table = tableOf({twelve}, 3, sales);
         f.filterSummary = summaryOf(4, 20, none, 10000);
       }),
       {}},
      {"no row matched", answer(ComposeShape::rank, [&](auto& f) {
         f.table = tableOf({twelve}, 3, sales);
         f.filterSummary = summaryOf(0, 20, none, 10000);
       }),
       {}},
      {"a grid of one row", answer(ComposeShape::grid, [&](auto& f) {
         // Columns run newest first, and the change is first against last: (1200 - 1000) / 1000 =
         // 20%. The 1100 in the middle plays no part.
         f.table = tableOf({{row("a", "A", 1200)}, {row("a", "A", 1100)}, {row("a", "A", 1000)}}, 6,
                           {QStringLiteral("Mar 25"), QStringLiteral("Feb 25"), QStringLiteral("Jan 25")});
       }),
       QStringLiteral("Change, Mar 25 against Jan 25"), 20},
      {"a grid of two rows", answer(ComposeShape::grid, [&](auto& f) {
         f.table = tableOf({{row("a", "A", 1200), row("b", "B", 1)}, {row("a", "A", 1000)}}, 6,
                           {QStringLiteral("Mar 25"), QStringLiteral("Jan 25")});
       }),
       {}},
      {"a pairing of receipts and sales", pairing({runOf("sales.dashboard.summary", 200000), runOf("R12", 50000)}),
       QStringLiteral("Received as % of sales"), 25},
      {"a pairing whose sales are 0", pairing({runOf("sales.dashboard.summary", 0), runOf("R12", 50000)}), {}},
      {"a pairing with a failed run",
       pairing({runOf("sales.dashboard.summary", 200000),
                ComposeStepRun::failed(stepOf("R12"), fy(), QStringLiteral("Receipts"), QStringLiteral("could not be loaded"), {})}),
       {}},
      {"a pairing without a declared ratio", pairing({runOf("sales.dashboard.summary", 200000), runOf("R1", 50000)}), {}},
      {"a trend against an earlier period", answer(ComposeShape::trend, [&](auto& f) {
         f.series = ComposedSeries({{}, 1500.0, 1200.0, true});
       }),
       QStringLiteral("Change in total against the earlier period"), 25},
      {"a trend without a compared series",
       answer(ComposeShape::trend, [&](auto& f) { f.series = ComposedSeries({{}, 1500.0, none, false}); }), {}},
      {"a ratio", answer(ComposeShape::ratio, [&](auto& f) {
         f.ratio = composeRatioTable(collection({row("a", "A", 40)}, {row("a", "A", 160)}, true));
       }),
       QStringLiteral("Received as % of sales"), 25},
      {"a ratio whose total has no percent", answer(ComposeShape::ratio, [&](auto& f) {
         // With no sales rows the bottom figure is 0, so the total has no percent to report.
         f.ratio = composeRatioTable(collection({row("a", "A", 40)}, {}, true));
       }),
       {}},
      {"a period comparison", answer(ComposeShape::comparePeriods, [&](auto& f) {
         f.table = tableOf({twelve, twelve}, 2, {QStringLiteral("This"), QStringLiteral("Last")});
       }),
       {}},
      {"a refusal", ComposedAnswer::refused(planOf(ComposeShape::rank), QStringLiteral("at most 4 conditions")), {}},
  };
  for (const StatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<ComposedStat> stats = composeKeyStats(c.answer, ratios);
    if (c.label.isEmpty()) {
      // The streamed text is evaluated only when the check fails, so first() is not called on an
      // empty list.
      EXPECT_TRUE(stats.isEmpty()) << stats.first()->label.toStdString();
      continue;
    }
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0]->label, c.label);
    EXPECT_NEAR(stats[0]->value, c.value, 1e-9);
  }
}

TEST(KeyStatCases, BalanceAgainstMovement) {
  // Takes a copy of an ordinary read's fields and marks it as a balance, so asOn is the difference
  // under test.
  ComposeReadFields balance = readOf("R1", 100).fields();
  balance.asOn = true;
  const ComposeRead onDate{balance};
  const ComposeRead movement = readOf("sales.dashboard.summary", 100);
  EXPECT_EQ(composeIncompatibility(onDate, movement),
            QStringLiteral("one answer is a balance as on a date and the other is a movement over a period, so they "
                           "cannot be set side by side"));
  // The order of the two reads must not change the message, and two reads of the same kind are
  // compatible.
  EXPECT_EQ(composeIncompatibility(movement, onDate), composeIncompatibility(onDate, movement));
  EXPECT_FALSE(composeIncompatibility(onDate, onDate));
  EXPECT_FALSE(composeIncompatibility(movement, movement));
}

}  // namespace compose_stats_test
