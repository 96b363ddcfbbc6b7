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

const std::optional<double> none = std::nullopt;

ComposeRow row(const char* key, const char* label, std::optional<double> value) {
  return ComposeRow({QString::fromUtf8(key), QString::fromUtf8(label), value});
}
ComposeRow row(const char* key, std::optional<double> value) { return row(key, key, value); }

QStringList keysOf(const ComposedTable& t) {
  QStringList keys;
  for (const ComposedRow& r : t->rows) keys.append(r->key);
  return keys;
}

// ---- the row table --------------------------------------------------------------------------------------

struct TableCase {
  const char* name;
  Figures headlines;
  bool descending;
  QList<QList<ComposeRow>> series;
  qint64 rowsLimit;
  ComposeTableOptions options;
  std::function<void(const ComposedTable&)> check;
};

TEST(RowTableCases, EdgeCases) {
  const ComposeTableOptions plain;
  const TableCase cases[] = {
      {"same key adds up; a later blank row leaves value and flag", {none}, true,
       {{row("a", 10), row("b", 3), row("a", 5), row("a", none)}}, 10, plain,
       [](const ComposedTable& t) {
         ASSERT_EQ(t->rows.size(), 2);
         EXPECT_EQ(t->rows[0]->values, Figures{15.0});
         EXPECT_EQ(t->rows[0]->blank, QList<bool>{false});
         EXPECT_EQ(t->rowCount, 2);
       }},
      {"a key listed without a value in the second column only", {none, none}, true,
       {{row("a", 10)}, {row("a", none)}}, 10, plain,
       [](const ComposedTable& t) {
         EXPECT_EQ(t->rows[0]->values, (Figures{10.0, none}));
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
         EXPECT_EQ(keysOf(t), QStringList{"c"});
         ASSERT_TRUE(t->other.has_value());
         EXPECT_EQ((*t->other)->key, QStringLiteral("__other__"));
         EXPECT_EQ((*t->other)->label, QStringLiteral("All other"));
         EXPECT_EQ((*t->other)->values, Figures{300.0});
         EXPECT_TRUE((*t->other)->blank.isEmpty());
         EXPECT_EQ(t->otherCount, 2);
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
         EXPECT_EQ(t->totals, Figures{0.0});
         EXPECT_EQ(t->ties, QList<std::optional<bool>>{true});
         EXPECT_EQ(t->complete, QList<bool>{true});
         EXPECT_EQ(t->rowCount, 0);
         EXPECT_TRUE(t->rows.isEmpty());
       }},
      {"headline 250 over a read without rows: no total, no tie", {250.0}, true, {{}}, 10, plain,
       [](const ComposedTable& t) {
         EXPECT_EQ(t->totals, Figures{none});
         EXPECT_EQ(t->ties, QList<std::optional<bool>>{false});
         EXPECT_EQ(t->complete, QList<bool>{false});
         EXPECT_FALSE(t.tiesToHeadline());
       }},
      {"headline 0 but the read listed blank rows: no total", {0.0}, true, {{row("a", none)}}, 10, plain,
       [](const ComposedTable& t) {
         EXPECT_EQ(t->totals, Figures{none});
         EXPECT_EQ(t->ties, QList<std::optional<bool>>{false});
       }},
      {"no headline: ties none, not complete, ties to headline", {none, none}, true,
       {{row("a", 1)}, {row("a", 2)}}, 10, plain,
       [](const ComposedTable& t) {
         EXPECT_EQ(t->ties, (QList<std::optional<bool>>{std::nullopt, std::nullopt}));
         EXPECT_EQ(t->complete, (QList<bool>{false, false}));
         EXPECT_TRUE(t.tiesToHeadline());
       }},
      {"1000.005 against 1000 ties; 1000.02 does not", {1000.0, 1000.0}, true,
       {{row("a", 600), row("b", 400.005)}, {row("a", 600), row("b", 400.02)}}, 10, plain,
       [](const ComposedTable& t) {
         EXPECT_EQ(t->ties, (QList<std::optional<bool>>{true, false}));
         EXPECT_EQ(t->complete, (QList<bool>{true, false}));
       }},
      {"empty input", {}, true, {}, 10, plain,
       [](const ComposedTable& t) {
         EXPECT_EQ(t->rowCount, 0);
         EXPECT_TRUE(t->rows.isEmpty() && t->totals.isEmpty() && !t->other);
       }},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList columns;
    for (qsizetype i = 0; i < c.series.size(); ++i) columns.append(QStringLiteral("col %1").arg(i));
    c.check(composeRowTable(c.headlines, c.descending, c.series, columns, c.rowsLimit, c.options));
  }
}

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
  std::map<QString, QString> labels;
};

RandomRows randomRows(QRandomGenerator& rng, int cols) {
  RandomRows r;
  const int keys = 1 + int(rng.bounded(40u));
  static const char* kLabels[] = {"Alpha", "alpha", "Beta", "beta", "Gamma", "delta", "Ärzte", "zeta"};
  for (int k = 0; k < keys; ++k)
    r.labels[QStringLiteral("k%1").arg(k, 2, 10, QLatin1Char('0'))] = QString::fromUtf8(kLabels[rng.bounded(8u)]);
  for (int c = 0; c < cols; ++c) {
    QList<ComposeRow> rows;
    const int n = int(rng.bounded(60u));
    for (int i = 0; i < n; ++i) {
      const QString key = QStringLiteral("k%1").arg(int(rng.bounded(quint32(keys))), 2, 10, QLatin1Char('0'));
      std::optional<double> v;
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

TEST(RowTableCases, RandomRowsKeepTotalsKeysAndOrder) {
  for (quint32 seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator rng(seed);
    const int cols = 1 + int(rng.bounded(4u));
    const RandomRows in = randomRows(rng, cols);
    const bool descending = rng.bounded(2u) == 1;
    const ComposeTableOptions opt{rng.bounded(2u) ? ComposeRankBasis::largerSide : ComposeRankBasis::firstSeries,
                                  false, rng.bounded(2u) == 1};
    const qint64 limit = qint64(rng.bounded(12u));
    const Figures headlines(cols);
    QStringList columns(cols);
    const ComposedTable t = composeRowTable(headlines, descending, in.series, columns, limit, opt);

    // Totals are the sums over every key, computed here from the input.
    std::map<QString, Figures> byKey;
    for (int c = 0; c < cols; ++c)
      for (const ComposeRow& r : in.series[c]) {
        Figures& f = byKey.try_emplace(r->key, Figures(cols)).first->second;
        if (r->value) f[c] = f[c].value_or(0) + *r->value;
      }
    for (int c = 0; c < cols; ++c) {
      std::optional<double> sum;
      for (const auto& [key, f] : byKey)
        if (f[c]) sum = sum.value_or(0) + *f[c];
      EXPECT_EQ(t->totals[c], sum) << "column " << c;
    }
    // Shown and folded keys are all the keys, each once; All other holds the rest's sums.
    EXPECT_EQ(t->rowCount, qint64(byKey.size()));
    EXPECT_EQ(t->rows.size() + t->otherCount, qint64(byKey.size()));
    EXPECT_EQ(t->rows.size(), std::min<qint64>(std::max<qint64>(1, limit), qint64(byKey.size())));
    QSet<QString> shown;
    for (const ComposedRow& r : t->rows) {
      EXPECT_TRUE(byKey.count(r->key));
      EXPECT_EQ(r->values, byKey[r->key]);
      shown.insert(r->key);
    }
    EXPECT_EQ(shown.size(), t->rows.size());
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
    for (auto& list : shuffled) std::shuffle(list.begin(), list.end(), rng);
    const ComposedTable again = composeRowTable(headlines, descending, shuffled, columns, 1 << 20, opt);
    const ComposedTable full = composeRowTable(headlines, descending, in.series, columns, 1 << 20, opt);
    EXPECT_EQ(keysOf(again), keysOf(full));
    EXPECT_EQ(keysOf(t), keysOf(full).mid(0, t->rows.size()));
    // And that order is the stated one: figures first, rank value, lower-cased label, key.
    auto rankOf = [&](const ComposedRow& r) {
      double rank = 0;
      bool any = false;
      for (int c = 0; c < cols; ++c) {
        if (opt.basis == ComposeRankBasis::firstSeries && c > 0) break;
        if (!r->values[c]) continue;
        const double v = opt.magnitude ? std::abs(*r->values[c]) : *r->values[c];
        if (!any || v > rank) rank = v;
        any = true;
      }
      return rank;
    };
    for (qsizetype i = 1; i < full->rows.size(); ++i) {
      const ComposedRow& a = full->rows[i - 1];
      const ComposedRow& b = full->rows[i];
      const bool nilA = composeNilEverywhere(a->values);
      const bool nilB = composeNilEverywhere(b->values);
      ASSERT_TRUE(!nilA || nilB) << a->key.toStdString() << " before " << b->key.toStdString();
      if (nilA != nilB) continue;
      const double ra = rankOf(a);
      const double rb = rankOf(b);
      if (ra != rb) {
        EXPECT_TRUE(descending ? ra > rb : ra < rb) << a->key.toStdString() << " before " << b->key.toStdString();
        continue;
      }
      const int byLabel = QString::compare(a->label.toLower(), b->label.toLower());
      EXPECT_TRUE(byLabel < 0 || (byLabel == 0 && a->key < b->key))
          << a->key.toStdString() << " before " << b->key.toStdString();
    }
  }
}

}  // namespace compose_figures_test
