/*
 * Tests how rows from several series are merged into one ranked table, and how row conditions then
 * filter that table. The first half calls composeRowTable with hand-written edge cases and with
 * seeded random rows, whose totals, folding and order are worked out again from the input. The
 * second half passes such tables to composeApplyWhere and checks the rows kept, the refusals and
 * the wording from composeWhereLine. The headlines link the halves: they decide whether a column
 * ties and is complete, and a filter can refuse a column that is not.
 */
#include "ai_ask/compose/compose_figures.h"
#include "ai_ask/compose/tests/compose_test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace compose_figures_test {

using namespace compose;
using Figures = QList<std::optional<double>>;

// Stands for a row or headline without a figure, which the table keeps apart from a figure of 0.
const std::optional<double> none = std::nullopt;

ComposeRow row(const char* key, const char* label, std::optional<double> value) {
  return ComposeRow({QString::fromUtf8(key), QString::fromUtf8(label), value});
}
ComposeRow row(const char* key, std::optional<double> value) { return row(key, key, value); }

// Keys of the shown rows in table order; the folded "All other" row is held apart and does not
// appear here.
QStringList keysOf(const ComposedTable& t) {
  QStringList keys;
  for (const ComposedRow& r : t->rows) keys.append(r->key);
  return keys;
}

// ---- the row table --------------------------------------------------------------------------------------

struct TableCase {
  const char* name;
  // One per series, or none where no headline is known to compare the column's total with.
  Figures headlines;
  bool descending;
  // One list of rows per column; a key may come several times within a list.
  QList<QList<ComposeRow>> series;
  qint64 rowsLimit;
  ComposeTableOptions options;
  // Runs on the finished table. An ASSERT inside it leaves only this function, so the remaining
  // cases still run.
  std::function<void(const ComposedTable&)> check;
};

TEST(RowTableCases, EdgeCases) {
  const ComposeTableOptions plain;
  // Rows within 0.01 of zero, or without a figure, follow the others in either direction. Among
  // them the rank still counts, with a missing figure as 0: lowest first puts n (0) before t
  // (0.004), and descending puts t before n.
  const TableCase cases[] = {
      {"same key adds up; a later blank row leaves value and flag", {none}, true,
       {{row("a", 10), row("b", 3), row("a", 5), row("a", none)}}, 10, plain,
       [](const ComposedTable& t) {
         ASSERT_EQ(t->rows.size(), 2);
         // 10 + 5 = 15; the later row without a value neither clears the sum nor marks the cell
         // blank.
         EXPECT_EQ(t->rows[0]->values, Figures{15.0});
         EXPECT_EQ(t->rows[0]->blank, QList<bool>{false});
         EXPECT_EQ(t->rowCount, 2);
       }},
      {"a key listed without a value in the second column only", {none, none}, true,
       {{row("a", 10)}, {row("a", none)}}, 10, plain,
       [](const ComposedTable& t) {
         EXPECT_EQ(t->rows[0]->values, (Figures{10.0, none}));
         // Blank means the column listed the key but gave no value. The second column did so for
         // "a", hence also its count of 0 rows with a figure.
         EXPECT_EQ(t->rows[0]->blank, (QList<bool>{false, true}));
         EXPECT_EQ(t->withFigure, (QList<qint64>{1, 0}));
       }},
      {"descending: 500, 0.004, then the row without a figure", {none}, true,
       {{row("n", none), row("t", 0.004), row("f", 500)}}, 10, plain,
       [](const ComposedTable& t) { EXPECT_EQ(keysOf(t), (QStringList{"f", "t", "n"})); }},
      {"lowest first: 500 still leads, then no figure, then 0.004", {none}, false,
       {{row("t", 0.004), row("f", 500), row("n", none)}}, 10, plain,
       [](const ComposedTable& t) { EXPECT_EQ(keysOf(t), (QStringList{"f", "n", "t"})); }},
      {"equal figures: Alpha before beta, then by key", {none}, true,
       {{row("k3", "beta", 7), row("k2", "Alpha", 7), row("k1", "alpha", 7)}}, 10, plain,
       [](const ComposedTable& t) { EXPECT_EQ(keysOf(t), (QStringList{"k1", "k2", "k3"})); }},
      {"largerSide: [100, 900] above [800, 200]", {none, none}, true,
       {{row("a", 800), row("b", 100)}, {row("a", 200), row("b", 900)}}, 10, {.basis = ComposeRankBasis::largerSide},
       [](const ComposedTable& t) { EXPECT_EQ(keysOf(t), (QStringList{"b", "a"})); }},
      {"largerSide by magnitude: [-1000, 10] ranks at 1000, above [500, 500] and [999, 0]", {none, none}, true,
       {{row("c", 999), row("b", 500), row("a", -1000)}, {row("c", 0), row("b", 500), row("a", 10)}}, 10,
       {.basis = ComposeRankBasis::largerSide, .magnitude = true},
       [](const ComposedTable& t) { EXPECT_EQ(keysOf(t), (QStringList{"a", "c", "b"})); }},
      {"largerSide without magnitude: [-1000, 10] ranks at 10", {none, none}, true,
       {{row("b", 500), row("a", -1000)}, {row("b", 500), row("a", 10)}}, 10, {.basis = ComposeRankBasis::largerSide},
       [](const ComposedTable& t) { EXPECT_EQ(keysOf(t), (QStringList{"b", "a"})); }},
      {"first series by magnitude", {none}, true, {{row("b", 500), row("a", -1000)}}, 10, {.magnitude = true},
       [](const ComposedTable& t) { EXPECT_EQ(keysOf(t), (QStringList{"a", "b"})); }},
      {"keepOrder keeps the order keys first came", {none, none}, true,
       {{row("m", 1), row("z", 50)}, {row("a", 99), row("m", 2)}}, 10, {.keepOrder = true},
       [](const ComposedTable& t) { EXPECT_EQ(keysOf(t), (QStringList{"m", "z", "a"})); }},
      {"rowsLimit 0 shows one row and folds the rest", {600}, true,
       {{row("a", 100), row("b", 200), row("c", 300)}}, 0, plain,
       [](const ComposedTable& t) {
         // A limit below 1 still shows one row. Descending, c with 300 stays, and a and b are
         // folded to 100 + 200 = 300.
         EXPECT_EQ(keysOf(t), QStringList{"c"});
         ASSERT_TRUE(t->other.has_value());
         EXPECT_EQ((*t->other)->key, QStringLiteral("__other__"));
         EXPECT_EQ((*t->other)->label, QStringLiteral("All other"));
         EXPECT_EQ((*t->other)->values, Figures{300.0});
         EXPECT_TRUE((*t->other)->blank.isEmpty());
         EXPECT_EQ(t->otherCount, 2);
         // The total covers the folded rows as well, so 600 ties to the headline although one row
         // is shown.
         EXPECT_EQ(t->totals, Figures{600.0});
         EXPECT_EQ(t->ties, QList<std::optional<bool>>{true});
       }},
      {"rowsLimit equal to the keys: no All other", {none}, true, {{row("a", 1), row("b", 2), row("c", 3)}}, 3, plain,
       [](const ComposedTable& t) {
         EXPECT_EQ(t->rows.size(), 3);
         EXPECT_FALSE(t->other.has_value());
         EXPECT_EQ(t->otherCount, 0);
       }},
      {"All other has no figure where none of the rest has one", {none, none}, true,
       {{row("a", 9), row("b", 1), row("c", 2)}, {row("a", 5)}}, 1, plain,
       [](const ComposedTable& t) { EXPECT_EQ((*t->other)->values, (Figures{3.0, none})); }},
      {"headline 0 over a read without rows: total 0, ties", {0.0}, true, {{}}, 10, plain,
       [](const ComposedTable& t) {
         // No rows and a headline of 0 agree with each other, so the total is a real 0 and not
         // missing.
         EXPECT_EQ(t->totals, Figures{0.0});
         EXPECT_EQ(t->ties, QList<std::optional<bool>>{true});
         EXPECT_EQ(t->complete, QList<bool>{true});
         EXPECT_EQ(t->rowCount, 0);
         EXPECT_TRUE(t->rows.isEmpty());
       }},
      {"headline 250 over a read without rows: no total, no tie", {250.0}, true, {{}}, 10, plain,
       [](const ComposedTable& t) {
         // Here the headline claims 250 that no row accounts for. The total stays unset, and the
         // tie is a firm false, unlike the unset tie of a column without a headline.
         EXPECT_EQ(t->totals, Figures{none});
         EXPECT_EQ(t->ties, QList<std::optional<bool>>{false});
         EXPECT_EQ(t->complete, QList<bool>{false});
         EXPECT_FALSE(t.tiesToHeadline());
       }},
      {"headline 0 but the read listed blank rows: no total", {0.0}, true, {{row("a", none)}}, 10, plain,
       [](const ComposedTable& t) {
         // The rule for a headline of 0 needs a read with no rows at all; one listed row without a
         // value is enough to leave the total unset.
         EXPECT_EQ(t->totals, Figures{none});
         EXPECT_EQ(t->ties, QList<std::optional<bool>>{false});
       }},
      {"no headline: ties none, not complete, ties to headline", {none, none}, true,
       {{row("a", 1)}, {row("a", 2)}}, 10, plain,
       [](const ComposedTable& t) {
         // Without a headline there is nothing to compare, so the tie is unset and the column is
         // not complete. The table as a whole still passes tiesToHeadline, since no column
         // contradicts its headline.
         EXPECT_EQ(t->ties, (QList<std::optional<bool>>{std::nullopt, std::nullopt}));
         EXPECT_EQ(t->complete, (QList<bool>{false, false}));
         EXPECT_TRUE(t.tiesToHeadline());
       }},
      {"1000.005 against 1000 ties; 1000.02 does not", {1000.0, 1000.0}, true,
       {{row("a", 600), row("b", 400.005)}, {row("a", 600), row("b", 400.02)}}, 10, plain,
       [](const ComposedTable& t) {
         // 600 + 400.005 is off by 0.005 and is accepted as rounding; 600 + 400.02 is off by 0.02
         // and is not.
         EXPECT_EQ(t->ties, (QList<std::optional<bool>>{true, false}));
         EXPECT_EQ(t->complete, (QList<bool>{true, false}));
       }},
      {"empty input", {}, true, {}, 10, plain,
       [](const ComposedTable& t) {
         // No series at all must give an empty table and not fail on the missing first column.
         EXPECT_EQ(t->rowCount, 0);
         EXPECT_TRUE(t->rows.isEmpty() && t->totals.isEmpty() && !t->other);
       }},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList columns;
    // One title per series, so the empty input gets an empty title list too.
    for (qsizetype i = 0; i < c.series.size(); ++i) columns.append(QStringLiteral("col %1").arg(i));
    c.check(composeRowTable(c.headlines, c.descending, c.series, columns, c.rowsLimit, c.options));
  }
}

// The bound is inclusive and holds for both signs: 0.01 and -0.01 count as nothing, 0.011 does
// not. An empty list counts as nothing as well.
TEST(RowTableCases, NilEverywhere) {
  EXPECT_TRUE(composeNilEverywhere({}));
  EXPECT_TRUE(composeNilEverywhere({none, 0.01, -0.01, 0.0}));
  EXPECT_FALSE(composeNilEverywhere({none, 0.011}));
  EXPECT_FALSE(composeNilEverywhere({-0.02}));
}

// Random rows: labels fixed per key (some differing only in case), values exactly representable so that
// sums do not depend on the order rows come in.
struct RandomRows {
  QList<QList<ComposeRow>> series;
  // One label per key for all series, so the tests do not depend on which label wins when a key's
  // rows disagree.
  std::map<QString, QString> labels;
};

// Draws everything from the caller's generator, so the same seed and column count give the same
// rows. Adding, removing or reordering a draw changes what each seed stands for.
RandomRows randomRows(QRandomGenerator& rng, int cols) {
  RandomRows r;
  const int keys = 1 + int(rng.bounded(40u));
  // Eight labels for up to 40 keys, so many keys share one and the order has to fall back on the
  // key. Pairs such as Alpha and alpha reach the comparison that ignores case.
  static const char* kLabels[] = {"Alpha", "alpha", "Beta", "beta", "Gamma", "delta", "Ärzte", "zeta"};
  for (int k = 0; k < keys; ++k)
    r.labels[QStringLiteral("k%1").arg(k, 2, 10, QLatin1Char('0'))] = QString::fromUtf8(kLabels[rng.bounded(8u)]);
  for (int c = 0; c < cols; ++c) {
    QList<ComposeRow> rows;
    // From 0 to 59 rows over at most 40 keys: some columns are empty and others repeat a key,
    // which exercises the adding up.
    const int n = int(rng.bounded(60u));
    for (int i = 0; i < n; ++i) {
      const QString key = QStringLiteral("k%1").arg(int(rng.bounded(quint32(keys))), 2, 10, QLatin1Char('0'));
      std::optional<double> v;
      // One draw in six has no figure, one is tiny, one is zero or negative, and three are from 0
      // to 9.75. Three tiny values on one key sum to 0.01171875, which is above the 0.01 bound, so
      // nothingness must be judged on the sums and not on single rows.
      switch (rng.bounded(6u)) {
        case 0: break;
        case 1: v = 0.00390625; break;  // below 0.01: counts as zero
        case 2: v = -0.25 * double(rng.bounded(400u)); break;
        default: v = 0.25 * double(rng.bounded(40u)); break;  // many equal figures
      }
      rows.append(ComposeRow({key, r.labels[key], v}));
    }
    r.series.append(rows);
  }
  return r;
}

// Compares the table with results worked out separately from the same input: first totals and
// folding, then independence from input order, then the order itself.
TEST(RowTableCases, RandomRowsKeepTotalsKeysAndOrder) {
  for (quint32 seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator rng(seed);
    const int cols = 1 + int(rng.bounded(4u));
    const RandomRows in = randomRows(rng, cols);
    const bool descending = rng.bounded(2u) == 1;
    const ComposeTableOptions opt{rng.bounded(2u) ? ComposeRankBasis::largerSide : ComposeRankBasis::firstSeries,
                                  false, rng.bounded(2u) == 1};
    // From 0 to 11, so the limit can be 0 and can be larger or smaller than the number of keys.
    const qint64 limit = qint64(rng.bounded(12u));
    // A list of cols unset headlines, so ties play no part here and totals come from the rows
    // alone.
    const Figures headlines(cols);
    QStringList columns(cols);
    const ComposedTable t = composeRowTable(headlines, descending, in.series, columns, limit, opt);

    // Totals are the sums over every key, computed here from the input.
    std::map<QString, Figures> byKey;
    for (int c = 0; c < cols; ++c)
      for (const ComposeRow& r : in.series[c]) {
        // The key is entered before its value is looked at, so a key listed only without figures
        // still counts as a row.
        Figures& f = byKey.try_emplace(r->key, Figures(cols)).first->second;
        if (r->value) f[c] = f[c].value_or(0) + *r->value;
      }
    for (int c = 0; c < cols; ++c) {
      // Stays unset when no key has a figure in the column; starting from 0 would hide the
      // difference between no figure and zero.
      std::optional<double> sum;
      for (const auto& [key, f] : byKey)
        if (f[c]) sum = sum.value_or(0) + *f[c];
      // Exact equality is fair because the inputs are small multiples of 1/256 and their sums
      // carry no rounding.
      EXPECT_EQ(t->totals[c], sum) << "column " << c;
    }
    // Shown and folded keys are all the keys, each once; All other holds the rest's sums.
    EXPECT_EQ(t->rowCount, qint64(byKey.size()));
    EXPECT_EQ(t->rows.size() + t->otherCount, qint64(byKey.size()));
    // Examples: limit 0 with 20 keys shows 1 row, limit 11 with 5 keys shows 5, and no keys show
    // none.
    EXPECT_EQ(t->rows.size(), std::min<qint64>(std::max<qint64>(1, limit), qint64(byKey.size())));
    QSet<QString> shown;
    for (const ComposedRow& r : t->rows) {
      EXPECT_TRUE(byKey.count(r->key));
      EXPECT_EQ(r->values, byKey[r->key]);
      shown.insert(r->key);
    }
    // A set drops repeats, so equal sizes mean no key is shown twice.
    EXPECT_EQ(shown.size(), t->rows.size());
    // The folded row is read only when something was folded; its sums are rebuilt from the keys
    // that are not shown.
    if (t->otherCount > 0) {
      for (int c = 0; c < cols; ++c) {
        std::optional<double> rest;
        for (const auto& [key, f] : byKey)
          if (!shown.contains(key) && f[c]) rest = rest.value_or(0) + *f[c];
        EXPECT_EQ((*t->other)->values[c], rest);
      }
    }
    // The same rows in another order give the same table order: the comparison is total.
    QList<QList<ComposeRow>> shuffled = in.series;
    // Rows move only within their own column, so the sums per key stay the same while the order of
    // arrival changes.
    for (auto& list : shuffled) std::shuffle(list.begin(), list.end(), rng);
    const ComposedTable again = composeRowTable(headlines, descending, shuffled, columns, 1 << 20, opt);
    // A limit of 1 << 20 is far above the 40 possible keys, so nothing is folded and the whole
    // order can be compared.
    const ComposedTable full = composeRowTable(headlines, descending, in.series, columns, 1 << 20, opt);
    EXPECT_EQ(keysOf(again), keysOf(full));
    // The limit may only cut the list: the shown rows must be the start of the full order.
    EXPECT_EQ(keysOf(t), keysOf(full).mid(0, t->rows.size()));
    // And that order is the stated one: figures first, rank value, lower-cased label, key.
    auto rankOf = [&](const ComposedRow& r) {
      // A row without any figure ranks as 0.
      double rank = 0;
      bool any = false;
      for (int c = 0; c < cols; ++c) {
        // With firstSeries, later columns have no say, even when the first one has no figure.
        if (opt.basis == ComposeRankBasis::firstSeries && c > 0) break;
        if (!r->values[c]) continue;
        const double v = opt.magnitude ? std::abs(*r->values[c]) : *r->values[c];
        // The first figure found replaces the starting 0 instead of competing with it, so -5 and
        // -3 rank at -3 and not at 0.
        if (!any || v > rank) rank = v;
        any = true;
      }
      return rank;
    };
    // Comparing neighbours is enough, as the order carries over from pair to pair; tables of 0 or
    // 1 row skip the loop.
    for (qsizetype i = 1; i < full->rows.size(); ++i) {
      const ComposedRow& a = full->rows[i - 1];
      const ComposedRow& b = full->rows[i];
      const bool nilA = composeNilEverywhere(a->values);
      const bool nilB = composeNilEverywhere(b->values);
      // Fails only when a row of nothing stands before a row with a figure, whichever direction
      // was asked.
      ASSERT_TRUE(!nilA || nilB) << a->key.toStdString() << " before " << b->key.toStdString();
      if (nilA != nilB) continue;
      const double ra = rankOf(a);
      const double rb = rankOf(b);
      if (ra != rb) {
        EXPECT_TRUE(descending ? ra > rb : ra < rb) << a->key.toStdString() << " before " << b->key.toStdString();
        continue;
      }
      // The direction does not apply to labels: equal ranks go from a to z both when descending
      // and when lowest first.
      const int byLabel = QString::compare(a->label.toLower(), b->label.toLower());
      // Keys are unique in the table, so with equal labels one key must be strictly smaller and a
      // tie cannot remain.
      EXPECT_TRUE(byLabel < 0 || (byLabel == 0 && a->key < b->key))
          << a->key.toStdString() << " before " << b->key.toStdString();
    }
  }
}


// ---- row conditions --------------------------------------------------------------------------------------

// A table over one or more columns whose headlines are the columns' own sums, so every column ties.
ComposedTable tableOf(const QList<QList<ComposeRow>>& series, qint64 limit = 1000, bool headlines = true) {
  Figures heads;
  QStringList columns;
  for (qsizetype c = 0; c < series.size(); ++c) {
    // A column with no figure at all gets no headline rather than 0.
    std::optional<double> sum;
    for (const ComposeRow& r : series[c])
      if (r->value) sum = sum.value_or(0) + *r->value;
    heads.append(headlines ? sum : std::nullopt);
    columns.append(c == 0 ? QStringLiteral("Sales") : QStringLiteral("Receipts"));
  }
  // keepOrder makes the kept rows come out in input order, so a case can list its expected keys in
  // the order it wrote its rows.
  return composeRowTable(heads, true, series, columns, limit, {.keepOrder = true});
}

// The series counts from 0 while messages count from 1, so series 3 is named "column 4". Only
// between takes value2, and only the name conditions take the text.
ComposeCondition cond(const char* on, const char* op, std::optional<double> value = std::nullopt,
                      std::optional<double> value2 = std::nullopt, int series = 0,
                      std::optional<QString> text = std::nullopt) {
  return ComposeCondition{QString::fromLatin1(on), QString::fromLatin1(op), value, value2, series, text};
}

// Leaving rows unset makes the filter use its own limit of 25 shown rows, which
// ShownRowsAndTheMatchingRemainder relies on.
ComposePlan planWhere(QList<ComposeCondition> where, std::optional<qint64> rows = std::nullopt) {
  ComposePlan::Fields f;
  f.shape = ComposeShape::rank;
  f.steps = {ComposeStep(QStringLiteral("sales.dashboard.customers"), std::nullopt, {})};
  f.rows = rows;
  f.where = std::move(where);
  return ComposePlan(f);
}

// Handed to composeWhereLine as the formatter for amounts; shares and percentages do not go
// through it.
QString money(double v) { return QStringLiteral("₹") + QString::number(v, 'f', 2); }

// The figures sum to 100, so each one is also its percentage of the total.
QList<ComposeRow> shares() { return {row("a", "Asha", 50), row("b", "Bharat", 30), row("c", "Chetan", 20)}; }

struct WhereCase {
  const char* name;
  QList<QList<ComposeRow>> series;
  QList<ComposeCondition> where;
  // When set, no table and no summary may come back, and the kept keys are not looked at.
  std::optional<QString> refusal;  // or else the keys kept
  QStringList kept;
  QString phrase;                  // empty: not checked
  // Asks the filter to refuse a tested column that is not complete before it tests any row.
  bool checkComplete = false;
};

// For change, the last column is the base: a is 150 - 100 = 50, or 50%, and passes both
// conditions. b changes by -0.004 and fails "above 0". c changes by 5 but has a base of 0, so it
// has no percentage and fails the second condition. Conditions are joined by "and".
TEST(WhereCases, EdgeCases) {
  const QString noFigure = QStringLiteral(
      "some rows have no figure or a negative one, so the rows making up a share of the total cannot be picked");
  const QString notPositive = QStringLiteral("the total is not positive, so no share can be taken");
  // Top share adds the largest rows until the share is reached. Of 50, 30 and 20, "below 80" takes
  // 50, which is short, then 30, which makes 80, and stops with a and b; "above 80" keeps the
  // rest, c. With 40, 30 and 30 and a share of 60, k1 joins before k2 because its key is smaller,
  // and 70 is enough.
  const WhereCase cases[] = {
      {"value on column 4 of two", {shares(), shares()}, {cond("value", "above", 1, none, 3)},
       QStringLiteral("there is no column 4 to test"), {}, QStringLiteral("column 4 above ₹1.00")},
      {"change needs two columns", {shares()}, {cond("change", "above", 1)},
       QStringLiteral("there is no column 1 to test"), {}, QStringLiteral("Change above ₹1.00")},
      {"top share below 80", {shares()}, {cond("top_share", "below", 80)}, std::nullopt, {"a", "b"},
       QStringLiteral("the top rows making up 80% of Sales")},
      {"top share above 80", {shares()}, {cond("top_share", "above", 80)}, std::nullopt, {"c"},
       QStringLiteral("outside the top rows making up 80% of Sales")},
      {"top share below 50", {shares()}, {cond("top_share", "below", 50)}, std::nullopt, {"a"}, {}},
      {"top share below 0", {shares()}, {cond("top_share", "below", 0)}, std::nullopt, {}, {}},
      {"top share above 0", {shares()}, {cond("top_share", "above", 0)}, std::nullopt, {"a", "b", "c"}, {}},
      {"equal figures at the edge: the smaller key joins first",
       {{row("k2", "Same", 30), row("c", "Chetan", 40), row("k1", "Same", 30)}}, {cond("top_share", "below", 60)},
       std::nullopt, {"c", "k1"}, {}},
      {"top share over a row without a figure", {{row("a", 50), row("b", none)}}, {cond("top_share", "below", 50)},
       noFigure, {}, {}},
      {"top share over a negative row", {{row("a", 50), row("b", -1)}}, {cond("top_share", "above", 50)}, noFigure, {},
       {}},
      {"top share allows a row of 0", {{row("a", 50), row("b", 0)}}, {cond("top_share", "above", 50)}, std::nullopt, {"b"}, {}},
      {"top share on a total of 0", {{row("a", 0), row("b", 0)}}, {cond("top_share", "below", 50)}, notPositive, {}, {}},
      {"share on a total of 0", {{row("a", 0), row("b", 0)}}, {cond("share", "above", 10)}, notPositive, {},
       QStringLiteral("Sales share of total above 10%")},
      {"share above 25", {shares()}, {cond("share", "above", 25)}, std::nullopt, {"a", "b"}, {}},
      {"missing keeps only rows without a figure, not 0", {{row("a", none), row("b", 0), row("c", 5)}},
       {cond("value", "missing")}, std::nullopt, {"a"}, QStringLiteral("no Sales")},
      {"missing or zero keeps 0.004 too", {{row("a", none), row("b", 0.004), row("c", 5), row("d", -0.004)}},
       {cond("value", "missing_or_zero")}, std::nullopt, {"a", "b", "d"}, QStringLiteral("no Sales or zero")},
      {"between 10 and 20 keeps both ends",
       {{row("a", 9.99), row("b", 10), row("c", 15), row("d", 20), row("e", 20.01), row("f", none)}},
       {cond("value", "between", 10, 20)}, std::nullopt, {"b", "c", "d"}, QStringLiteral("Sales between ₹10.00 and ₹20.00")},
      {"is negative at -0.01", {{row("a", -0.01), row("b", -0.009), row("c", 3)}}, {cond("value", "is_negative")}, std::nullopt,
       {"a"}, QStringLiteral("Sales is in minus")},
      {"is positive at 0.01", {{row("a", 0.01), row("b", 0.009), row("c", -3)}}, {cond("value", "is_positive")}, std::nullopt,
       {"a"}, QStringLiteral("Sales is above zero")},
      {"is zero", {{row("a", 0.009), row("b", -0.009), row("c", 0.01), row("d", none)}}, {cond("value", "is_zero")},
       std::nullopt, {"a", "b"}, QStringLiteral("Sales is zero")},
      {"name starts with, in capitals", {{row("a", "Sharma Traders", 1), row("b", "sharmila", 1), row("c", "Asharm", 1)}},
       {cond("name", "starts_with", none, none, 0, QStringLiteral("SHARM"))}, std::nullopt, {"a", "b"},
       QStringLiteral("name starts with \"SHARM\"")},
      {"name contains anywhere", {{row("a", "Sharma Traders", 1), row("b", "sharmila", 1), row("c", "Asharm", 1)}},
       {cond("name", "contains", none, none, 0, QStringLiteral("Harm"))}, std::nullopt, {"a", "b", "c"},
       QStringLiteral("name contains \"Harm\"")},
      {"change and change % of first against last", {{row("a", 150), row("b", 100), row("c", 5)},
                                                     {row("a", 100), row("b", 100.004), row("c", 0)}},
       {cond("change", "above", 0), cond("change_pct", "above", 40)}, std::nullopt, {"a"},
       QStringLiteral("Change above ₹0.00 and Change % above 40%")},
      {"change % needs a base above 0.01", {{row("a", 5)}, {row("a", 0.01)}}, {cond("change_pct", "missing")}, std::nullopt,
       {"a"}, QStringLiteral("no Change %")},
      {"a column that does not add up refuses before any test", {{row("a", 50), row("b", none)}},
       {cond("top_share", "below", 50)},
       QStringLiteral("Sales does not list every row (its rows do not add up to its total), so a filter could leave "
                      "out rows that qualify"),
       {}, {}, true},
      {"a column past the titles is this answer", {shares()}, {cond("value", "above", 1, none, 2)},
       QStringLiteral("this answer does not list every row (its rows do not add up to its total), so a filter could "
                      "leave out rows that qualify"),
       {}, {}, true},
      {"a complete column passes the check", {shares()}, {cond("value", "below", 40)}, std::nullopt, {"b", "c"},
       QStringLiteral("Sales below ₹40.00"), true},
  };
  for (const WhereCase& c : cases) {
    SCOPED_TRACE(c.name);
    ComposedTable table = tableOf(c.series);
    // The case is picked by the start of its name, so its wording matters. Sent through tableOf it
    // would get its own sum of 50 as headline and tie; the 60 given here leaves it 10 short.
    if (QByteArray(c.name).startsWith("a column that does not")) {
      // Blank rows leave the column short of a headline it was given.
      table = composeRowTable({60.0}, true, c.series, {QStringLiteral("Sales")}, 100);
    }
    const ComposeWhereApplied applied = composeApplyWhere(planWhere(c.where), table, c.checkComplete);
    if (c.refusal) {
      EXPECT_EQ(applied.refusal, c.refusal);
      EXPECT_FALSE(applied.table || applied.summary);
    } else {
      // Must stop the test on a refusal, since the lines below open the table and the summary.
      ASSERT_FALSE(applied.refusal.has_value()) << applied.refusal->toStdString();
      EXPECT_EQ(keysOf(*applied.table), c.kept);
      EXPECT_EQ((*applied.summary)->matched, c.kept.size());
      // No rows are folded in these tables, so the rows tested are just the rows shown.
      EXPECT_EQ((*applied.summary)->tested, table->rows.size());
    }
    if (!c.phrase.isEmpty()) {
      // Checked for refused cases too: the phrase is built from the conditions and the column
      // titles and needs no filtered table.
      EXPECT_EQ(composeWhereLine(c.where, table->columns, money), c.phrase);
    }
  }
}

// Both bounds are strict, so 5 is neither above nor below 5. A ratio that is not a number is
// dropped by both filters.
TEST(WhereCases, RatioFilterKeeps) {
  const ComposeFilter above{QStringLiteral("above"), 5};
  EXPECT_FALSE(above.keeps(5));
  EXPECT_TRUE(above.keeps(5.01));
  EXPECT_FALSE(above.keeps(std::nan("")));
  const ComposeFilter below{QStringLiteral("below"), 5};
  EXPECT_TRUE(below.keeps(4.99));
  EXPECT_FALSE(below.keeps(5));
  EXPECT_FALSE(below.keeps(std::nan("")));
}

// Folding happens at two points: the table may already hold an "All other" row when it is
// filtered, and the filter may fold again what matches beyond its own limit.
TEST(WhereCases, ShownRowsAndTheMatchingRemainder) {
  QList<ComposeRow> rows;
  for (int i = 0; i < 40; ++i)
    rows.append(ComposeRow({QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Row"), double(i)}));
  // Ten rows shown, thirty folded: the folded row is tested like any other and matches as well.
  const ComposedTable table = composeRowTable({780.0}, false, {rows}, {QStringLiteral("Sales")}, 10);
  ASSERT_EQ(table->otherCount, 30);
  const QList<ComposeCondition> where = {cond("value", "above", 0)};

  const ComposeWhereApplied all = composeApplyWhere(planWhere(where), table, true);
  ASSERT_FALSE(all.refusal.has_value());
  // Ten shown rows and the folded one, which counts as a single row here however many it stands
  // for.
  EXPECT_EQ((*all.summary)->tested, 11);
  // k00 (0, ranked last) sits in the folded row, which matches as a whole.
  EXPECT_EQ((*all.summary)->matched, 11);
  // Eleven matches fit within the 25, so the old folded row becomes an ordinary last row and no
  // new one is made.
  ASSERT_EQ((*all.table)->rows.size(), 11);
  EXPECT_EQ((*all.table)->rows[10]->key, QStringLiteral("__other__"));
  EXPECT_FALSE((*all.table)->other.has_value());

  // Thirty matching rows with no row count: 25 shown and the other 5 summed in "All other matching".
  QList<ComposeRow> thirty = rows.mid(0, 30);
  const ComposedTable t30 = composeRowTable({435.0}, false, {thirty}, {QStringLiteral("Sales")}, 100);
  const ComposeWhereApplied cut = composeApplyWhere(planWhere({cond("value", "is_zero"), }), t30, true);
  // Only k00 is zero; the other figures start at 1.
  EXPECT_EQ((*cut.summary)->matched, 1);
  const ComposeWhereApplied most = composeApplyWhere(planWhere({cond("value", "below", 1000)}), t30, true);
  const ComposedTable& m = *most.table;
  EXPECT_EQ(m->rows.size(), 25);
  ASSERT_TRUE(m->other.has_value());
  EXPECT_EQ((*m->other)->key, QStringLiteral("__other__"));
  EXPECT_EQ((*m->other)->label, QStringLiteral("All other matching"));
  // Lowest first, with k00 (nothing) last: k26 to k29 and k00 are the rest.
  EXPECT_EQ((*m->other)->values, Figures{26.0 + 27 + 28 + 29});
  // Counts the four rows k26 to k29 and k00, although k00 adds nothing to the sum of 110.
  EXPECT_EQ(m->otherCount, 5);
  EXPECT_EQ(m->rowCount, 30);
  EXPECT_EQ(m->totals, Figures{435.0});
  // A filtered table makes no claim about its headline: the tie is unset, and the counts of rows
  // with a figure are left empty.
  EXPECT_EQ(m->ties, QList<std::optional<bool>>{std::nullopt});
  EXPECT_TRUE(m->withFigure.isEmpty());
  EXPECT_EQ((*most.summary)->matchedSums, Figures{435.0});
  // The summary keeps the totals of the table before filtering, so a matched sum can be set
  // against the whole.
  EXPECT_EQ((*most.summary)->totals, t30->totals);
  EXPECT_EQ((*most.summary)->tests, QList<ComposeRowTest>{cond("value", "below", 1000)});

  // A row count in the plan replaces the 25, so all thirty matches are shown and nothing is left
  // to fold.
  const ComposeWhereApplied thirtyShown = composeApplyWhere(planWhere({cond("value", "below", 1000)}, 30), t30, true);
  EXPECT_EQ((*thirtyShown.table)->rows.size(), 30);
  EXPECT_FALSE((*thirtyShown.table)->other.has_value());
  EXPECT_EQ((*thirtyShown.table)->otherCount, 0);
}

// Percentages have at most one decimal and drop a trailing zero: 12.34 gives 12.3%, 10 gives 10%.
// Amounts go through the formatter, so 2.5 becomes ₹2.50. A column without a title is named by its
// number, counted from 1.
TEST(WhereCases, Phrases) {
  const QStringList cols = {QStringLiteral("Sales")};
  EXPECT_EQ(composeWhereLine({cond("share", "above", 2.5)}, cols, money), QStringLiteral("Sales share of total above 2.5%"));
  EXPECT_EQ(composeWhereLine({cond("share", "below", 10)}, cols, money), QStringLiteral("Sales share of total below 10%"));
  EXPECT_EQ(composeWhereLine({cond("change_pct", "between", 12.34, 20)}, cols, money),
            QStringLiteral("Change % between 12.3% and 20%"));
  EXPECT_EQ(composeWhereLine({cond("value", "above", 2.5)}, cols, money), QStringLiteral("Sales above ₹2.50"));
  EXPECT_EQ(composeWhereLine({cond("value", "missing", none, none, 1), cond("top_share", "above", 12.34, none, 1)},
                             cols, money),
            QStringLiteral("no column 2 and outside the top rows making up 12.3% of column 2"));
}

// The top-share set is the smallest run of largest rows whose sum reaches the share.
TEST(WhereCases, RandomTopShareIsTheSmallestRunOfLargestRows) {
  for (quint32 seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator rng(seed);
    QList<ComposeRow> rows;
    const int n = 1 + int(rng.bounded(30u));
    // Eight possible figures from 0 to 87.5 in steps of 12.5, so equal figures are common and the
    // tie rule by key is put to use.
    for (int i = 0; i < n; ++i)
      rows.append(ComposeRow({QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("R"),
                              double(rng.bounded(8u)) * 12.5}));
    // From 0 to 100 in tenths, both ends included.
    const double share = double(rng.bounded(1001u)) / 10.0;
    const ComposedTable table = tableOf({rows});
    // The same share is asked from both sides, so the two answers must split the rows between
    // them.
    const ComposeWhereApplied in = composeApplyWhere(planWhere({cond("top_share", "below", share)}), table, true);
    const ComposeWhereApplied out = composeApplyWhere(planWhere({cond("top_share", "above", share)}), table, true);
    const std::optional<double> total = table->totals[0];
    // When all figures drawn are 0 there is no total to take a share of, and a refusal is the
    // right answer.
    if (!total || *total < 0.01) {
      EXPECT_TRUE(in.refusal.has_value());
      continue;
    }
    ASSERT_FALSE(in.refusal.has_value());
    // Every row is either in or out.
    EXPECT_EQ((*in.summary)->matched + (*out.summary)->matched, n);
    // Largest first, and equal figures by key: the run is a prefix of that order.
    QList<ComposeRow> byFigure = rows;
    // Each row was given a figure above, so the values can be read without a check. Keys have two
    // digits, so k02 sorts before k10.
    std::sort(byFigure.begin(), byFigure.end(), [](const ComposeRow& a, const ComposeRow& b) {
      return *a->value != *b->value ? *a->value > *b->value : a->key < b->key;
    });
    QSet<QString> inKeys;
    for (const ComposedRow& r : (*in.table)->rows) inKeys.insert(r->key);
    const qsizetype k = inKeys.size();
    double sum = 0;
    for (qsizetype i = 0; i < k; ++i) {
      EXPECT_TRUE(inKeys.contains(byFigure[i]->key)) << byFigure[i]->key.toStdString();
      sum += *byFigure[i]->value;
    }
    // It reaches the share, and one row fewer would not.
    if (k < n) {
      // The small slack absorbs rounding in the division, so a run that meets the share exactly is
      // not taken as short of it.
      EXPECT_GE(sum / *total * 100, share - 1e-9);
    }
    // An empty run has no last row to take away. Example: with 50, 37.5 and 12.5 and a share of 60
    // the run is two rows; 87.5 reaches the share, and without the last row 50 does not.
    if (k > 0) {
      EXPECT_LT((sum - *byFigure[k - 1]->value) / *total * 100, share - 1e-9);
    }
  }
}

}  // namespace compose_figures_test
