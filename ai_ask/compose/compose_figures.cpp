#include "ai_ask/compose/compose_figures.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace compose {

namespace {

constexpr double kZero = 0.01;

using Figures = QList<std::optional<double>>;

bool nil(const std::optional<double>& v) { return !v || std::abs(*v) <= kZero; }

QString other(const char* label) { return QString::fromLatin1(label); }

// One key of a table while it is gathered: values and blank flags live in flat arrays beside it.
struct Gathered {
  QString key;
  QString label;
};

}  // namespace

bool composeNilEverywhere(const QList<std::optional<double>>& values) {
  return std::all_of(values.begin(), values.end(), nil);
}

ComposedTable composeRowTable(const QList<std::optional<double>>& headlines, bool descending,
                              const QList<QList<ComposeRow>>& seriesRows, const QStringList& columns,
                              qint64 rowsLimit, const ComposeTableOptions& options) {
  const qsizetype cols = std::max({headlines.size(), seriesRows.size(), columns.size()});

  // Gather: one entry per key in the order first seen; a column's rows with one key add up.
  std::vector<Gathered> keys;
  std::vector<double> value;     // keys × cols
  std::vector<char> has;         // a value was given
  std::vector<char> blank;       // listed without a value while it had none
  QHash<QString, qsizetype> index;
  qsizetype rowsIn = 0;
  for (const auto& list : seriesRows) rowsIn += list.size();
  index.reserve(rowsIn);
  for (qsizetype c = 0; c < seriesRows.size(); ++c) {
    for (const ComposeRow& row : seriesRows[c]) {
      auto it = index.constFind(row->key);
      qsizetype k;
      if (it == index.constEnd()) {
        k = qsizetype(keys.size());
        index.insert(row->key, k);
        keys.push_back({row->key, row->label});
        value.resize(value.size() + size_t(cols), 0.0);
        has.resize(has.size() + size_t(cols), 0);
        blank.resize(blank.size() + size_t(cols), 0);
      } else {
        k = *it;
      }
      const size_t at = size_t(k * cols + c);
      if (!row->value) {
        if (!has[at]) blank[at] = 1;
      } else {
        value[at] += *row->value;
        has[at] = 1;
      }
    }
  }
  const qsizetype n = qsizetype(keys.size());
  auto figureOf = [&](qsizetype k, qsizetype c) -> std::optional<double> {
    const size_t at = size_t(k * cols + c);
    return has[at] ? std::optional<double>(value[at]) : std::nullopt;
  };

  // Sort: rows with figures first, then the rank value, the label in lower case and the key.
  std::vector<qsizetype> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  if (!options.keepOrder && n > 1) {
    struct Rank {
      bool nil;
      double rank;
      QString lower;
    };
    std::vector<Rank> ranks(static_cast<size_t>(n));
    for (qsizetype k = 0; k < n; ++k) {
      bool allNil = true;
      double rank = 0;
      bool any = false;
      for (qsizetype c = 0; c < cols; ++c) {
        const size_t at = size_t(k * cols + c);
        if (!has[at]) continue;
        const double v = value[at];
        if (std::abs(v) > kZero) allNil = false;
        if (options.basis == ComposeRankBasis::largerSide) {
          const double r = options.magnitude ? std::abs(v) : v;
          if (!any || r > rank) rank = r;
          any = true;
        }
      }
      if (options.basis == ComposeRankBasis::firstSeries && cols > 0 && has[size_t(k * cols)]) {
        const double v = value[size_t(k * cols)];
        rank = options.magnitude ? std::abs(v) : v;
      }
      ranks[size_t(k)] = {allNil, rank, keys[size_t(k)].label.toLower()};
    }
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
      const Rank& ra = ranks[size_t(a)];
      const Rank& rb = ranks[size_t(b)];
      if (ra.nil != rb.nil) return !ra.nil;
      if (ra.rank != rb.rank) return descending ? ra.rank > rb.rank : ra.rank < rb.rank;
      if (const int c = QString::compare(ra.lower, rb.lower); c != 0) return c < 0;
      return keys[size_t(a)].key < keys[size_t(b)].key;
    });
  }

  const qsizetype limit = std::max<qint64>(1, rowsLimit);
  const qsizetype shown = std::min(limit, n);

  ComposedTableFields t;
  t.columns = columns;
  t.rowCount = n;
  t.totals.reserve(cols);
  t.withFigure.reserve(cols);
  for (qsizetype c = 0; c < cols; ++c) {
    std::optional<double> total;
    qint64 with = 0;
    for (qsizetype k = 0; k < n; ++k) {
      const size_t at = size_t(k * cols + c);
      if (!has[at]) continue;
      total = total.value_or(0) + value[at];
      ++with;
    }
    const bool hasHeadline = c < headlines.size() && headlines[c].has_value();
    const double headline = hasHeadline ? *headlines[c] : 0.0;
    // A read that listed nothing under a zero headline really totals 0.
    const bool listedNothing = c >= seriesRows.size() || seriesRows[c].isEmpty();
    if (!total && hasHeadline && std::abs(headline) <= kZero && listedNothing) total = 0.0;
    t.totals.append(total);
    t.withFigure.append(with);
    const bool agrees = hasHeadline && total && std::abs(*total - headline) <= kZero;
    t.ties.append(hasHeadline ? std::optional<bool>(agrees) : std::nullopt);
    t.complete.append(agrees);
  }

  t.rows.reserve(shown);
  for (qsizetype i = 0; i < shown; ++i) {
    const qsizetype k = order[size_t(i)];
    ComposedRowFields r{keys[size_t(k)].key, keys[size_t(k)].label};
    r.values.reserve(cols);
    r.blank.reserve(cols);
    for (qsizetype c = 0; c < cols; ++c) {
      r.values.append(figureOf(k, c));
      r.blank.append(blank[size_t(k * cols + c)] != 0);
    }
    t.rows.append(ComposedRow(std::move(r)));
  }
  if (shown < n) {
    ComposedRowFields r{QStringLiteral("__other__"), other("All other")};
    for (qsizetype c = 0; c < cols; ++c) {
      std::optional<double> sum;
      for (qsizetype i = shown; i < n; ++i)
        if (const auto v = figureOf(order[size_t(i)], c)) sum = sum.value_or(0) + *v;
      r.values.append(sum);
    }
    t.other = ComposedRow(std::move(r));
    t.otherCount = n - shown;
  }
  return ComposedTable(std::move(t));
}

namespace {

// The figure a test on value, change, change_pct or share looks at.
std::optional<double> testedFigure(const ComposedRow& row, const ComposeRowTest& test, const Figures& totals) {
  const Figures& values = row->values;
  auto at = [&](qsizetype i) { return i >= 0 && i < values.size() ? values[i] : std::nullopt; };
  if (test.on == QLatin1String("value")) return at(test.series);
  if (test.on == QLatin1String("change") || test.on == QLatin1String("change_pct")) {
    const ComposedChange change = composeChange(at(0), at(totals.size() - 1));
    return test.on == QLatin1String("change") ? change->difference : change->percent;
  }
  if (test.on == QLatin1String("share")) {
    const auto v = at(test.series);
    const auto total = test.series < totals.size() ? totals[test.series] : std::nullopt;
    if (v && total && *total >= kZero) return *v / *total * 100;
    return std::nullopt;
  }
  return std::nullopt;
}

bool passes(const ComposedRow& row, const ComposeRowTest& test, const Figures& totals,
            const QHash<int, QSet<QString>>& shareSets) {
  if (test.on == QLatin1String("top_share")) {
    const bool inSet = shareSets.value(test.series).contains(row->key);
    return test.op == QLatin1String("below") ? inSet : !inSet;
  }
  if (test.on == QLatin1String("name")) {
    const QString label = row->label.toLower();
    const QString text = test.text.value_or(QString()).toLower();
    if (test.op == QLatin1String("starts_with")) return label.startsWith(text);
    if (test.op == QLatin1String("contains")) return label.contains(text);
    return false;
  }
  const std::optional<double> f = testedFigure(row, test, totals);
  const QString& op = test.op;
  if (op == QLatin1String("missing")) return !f;
  if (op == QLatin1String("missing_or_zero")) return !f || std::abs(*f) < kZero;
  if (!f) return false;
  if (op == QLatin1String("above")) return test.value && *f > *test.value;
  if (op == QLatin1String("below")) return test.value && *f < *test.value;
  if (op == QLatin1String("between")) return test.value && test.value2 && *test.value <= *f && *f <= *test.value2;
  if (op == QLatin1String("is_zero")) return std::abs(*f) < kZero;
  if (op == QLatin1String("is_negative")) return *f <= -kZero;
  if (op == QLatin1String("is_positive")) return *f >= kZero;
  return false;
}

const QString& notPositive() {
  static const QString text = QStringLiteral("the total is not positive, so no share can be taken");
  return text;
}

// Per column, the sum of the figures present, none where no row has one.
Figures sumsOf(const QList<ComposedRow>& rows, qsizetype from, qsizetype to, qsizetype cols) {
  Figures sums(cols);
  for (qsizetype i = from; i < to; ++i) {
    const Figures& values = rows[i]->values;
    for (qsizetype c = 0; c < cols && c < values.size(); ++c)
      if (values[c]) sums[c] = sums[c].value_or(0) + *values[c];
  }
  return sums;
}

}  // namespace

ComposeWhereResult composeWhere(const QList<ComposedRow>& rows, const QList<ComposeRowTest>& tests,
                                const QList<std::optional<double>>& totals) {
  const qsizetype cols = totals.size();
  for (const ComposeRowTest& test : tests) {
    if (test.on == QLatin1String("name")) continue;
    const bool change = test.on == QLatin1String("change") || test.on == QLatin1String("change_pct");
    if (test.series < 0 || test.series >= cols || (change && cols < 2))
      return {QStringLiteral("there is no column %1 to test").arg(test.series + 1), {}};
  }
  // The top-share set of a column: the largest rows, in order, until their running sum reaches the share.
  QHash<int, QSet<QString>> shareSets;
  for (const ComposeRowTest& test : tests) {
    if (test.on != QLatin1String("top_share") || shareSets.contains(test.series)) continue;
    const std::optional<double> total = totals[test.series];
    if (!total || *total < kZero) return {notPositive(), {}};
    struct Entry {
      double figure;
      const QString* key;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(rows.size()));
    for (const ComposedRow& row : rows) {
      const auto v = test.series < row->values.size() ? row->values[test.series] : std::nullopt;
      if (!v || *v < 0)
        return {QStringLiteral("some rows have no figure or a negative one, so the rows making up a share of the "
                               "total cannot be picked"),
                {}};
      entries.push_back({*v, &row->key});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.figure != b.figure) return a.figure > b.figure;
      return *a.key < *b.key;
    });
    QSet<QString> set;
    double sum = 0;
    const double share = test.value.value_or(0);
    for (const Entry& e : entries) {
      if (sum / *total * 100 >= share - 1e-9) break;
      set.insert(*e.key);
      sum += e.figure;
    }
    shareSets.insert(test.series, std::move(set));
  }
  for (const ComposeRowTest& test : tests)
    if (test.on == QLatin1String("share")) {
      const std::optional<double> total = totals[test.series];
      if (!total || *total < kZero) return {notPositive(), {}};
    }
  ComposeWhereResult result;
  for (const ComposedRow& row : rows) {
    bool keep = true;
    for (const ComposeRowTest& test : tests)
      if (!passes(row, test, totals, shareSets)) {
        keep = false;
        break;
      }
    if (keep) result.rows.append(row);
  }
  return result;
}

ComposeWhereApplied composeApplyWhere(const ComposePlan& plan, const ComposedTable& table, bool checkComplete) {
  const QList<ComposeRowTest>& tests = plan.where();
  const qsizetype cols = table->totals.size();
  if (checkComplete) {
    QList<qsizetype> used;
    auto use = [&](qsizetype c) {
      if (!used.contains(c)) used.append(c);
    };
    for (const ComposeRowTest& test : tests) {
      if (test.on == QLatin1String("change") || test.on == QLatin1String("change_pct")) {
        use(0);
        use(cols - 1);
      } else if (test.on == QLatin1String("name")) {
        use(0);
      } else {
        use(test.series);
      }
    }
    for (const qsizetype c : used) {
      const bool ties = c >= 0 && c < table->ties.size() && table->ties[c].value_or(false);
      if (ties) continue;
      const QString label = c >= 0 && c < table->columns.size() ? table->columns[c] : QStringLiteral("this answer");
      return {label + QStringLiteral(" does not list every row (its rows do not add up to its total), so a filter "
                                     "could leave out rows that qualify"),
              std::nullopt, std::nullopt};
    }
  }
  QList<ComposedRow> tested = table->rows;
  if (table->other) tested.append(*table->other);
  ComposeWhereResult where = composeWhere(tested, tests, table->totals);
  if (where.refusal) return {where.refusal, std::nullopt, std::nullopt};

  const QList<ComposedRow>& matching = where.rows;
  const qsizetype n = std::clamp<qint64>(plan.rows().value_or(25), 0, matching.size());
  ComposedTableFields t;
  t.columns = table->columns;
  t.rows = matching.mid(0, n);
  if (n < matching.size()) {
    t.other = ComposedRow({QStringLiteral("__other__"), other("All other matching"),
                           sumsOf(matching, n, matching.size(), cols), {}});
    t.otherCount = matching.size() - n;
  }
  t.totals = sumsOf(matching, 0, matching.size(), cols);
  t.ties = QList<std::optional<bool>>(cols);  // a filtered table ties to its headline
  t.rowCount = matching.size();
  t.complete = table->complete;

  ComposedFilterSummaryFields s;
  s.tests = tests;
  s.matched = matching.size();
  s.tested = tested.size();
  s.matchedSums = t.totals;
  s.totals = table->totals;
  return {std::nullopt, ComposedFilterSummary(std::move(s)), ComposedTable(std::move(t))};
}

QString composePercentText(double x) {
  const bool whole = std::isfinite(x) && x == std::floor(x);
  return (whole ? QString::number(x, 'f', 0) : QString::number(x, 'f', 1)) + QLatin1Char('%');
}

QString composeWhereLine(const QList<ComposeRowTest>& tests, const QStringList& columnLabels,
                         const std::function<QString(double)>& money) {
  auto col = [&](int i) {
    return i >= 0 && i < columnLabels.size() ? columnLabels[i] : QStringLiteral("column %1").arg(i + 1);
  };
  QStringList phrases;
  for (const ComposeRowTest& t : tests) {
    const bool moneyTest = t.on == QLatin1String("value") || t.on == QLatin1String("change");
    auto amount = [&](const std::optional<double>& x) {
      const double v = x.value_or(0);
      return moneyTest ? money(v) : composePercentText(v);
    };
    QString what;
    if (t.on == QLatin1String("value")) what = col(t.series);
    else if (t.on == QLatin1String("change")) what = QStringLiteral("Change");
    else if (t.on == QLatin1String("change_pct")) what = QStringLiteral("Change %");
    else if (t.on == QLatin1String("share")) what = col(t.series) + QStringLiteral(" share of total");
    else if (t.on == QLatin1String("name")) what = QStringLiteral("Name");
    else if (t.on != QLatin1String("top_share")) what = t.on;

    const QString& op = t.op;
    if (t.on == QLatin1String("top_share")) {
      const QString tail = QStringLiteral("the top rows making up %1 of %2")
                               .arg(composePercentText(t.value.value_or(0)), col(t.series));
      phrases.append(op == QLatin1String("below") ? tail : QStringLiteral("outside ") + tail);
    } else if (op == QLatin1String("above")) {
      phrases.append(what + QStringLiteral(" above ") + amount(t.value));
    } else if (op == QLatin1String("below")) {
      phrases.append(what + QStringLiteral(" below ") + amount(t.value));
    } else if (op == QLatin1String("between")) {
      phrases.append(what + QStringLiteral(" between ") + amount(t.value) + QStringLiteral(" and ") + amount(t.value2));
    } else if (op == QLatin1String("is_zero")) {
      phrases.append(what + QStringLiteral(" is zero"));
    } else if (op == QLatin1String("is_negative")) {
      phrases.append(what + QStringLiteral(" is in minus"));
    } else if (op == QLatin1String("is_positive")) {
      phrases.append(what + QStringLiteral(" is above zero"));
    } else if (op == QLatin1String("missing")) {
      phrases.append(QStringLiteral("no ") + what);
    } else if (op == QLatin1String("missing_or_zero")) {
      phrases.append(QStringLiteral("no ") + what + QStringLiteral(" or zero"));
    } else if (op == QLatin1String("contains")) {
      phrases.append(QStringLiteral("name contains \"%1\"").arg(t.text.value_or(QString())));
    } else if (op == QLatin1String("starts_with")) {
      phrases.append(QStringLiteral("name starts with \"%1\"").arg(t.text.value_or(QString())));
    } else {
      phrases.append(op);
    }
  }
  return phrases.join(QStringLiteral(" and "));
}

namespace {

// A key of the ratio table's top read: its label and the sum of its values.
struct Summed {
  QString key;
  QString label;
  std::optional<double> sum;
};

void addTo(Summed& s, const ComposeRow& row) {
  // A row without a value leaves the key without a figure; a later value starts it again from 0.
  s.sum = row->value ? std::optional<double>(s.sum.value_or(0) + *row->value) : std::nullopt;
}

}  // namespace

ComposedRatio composeRatioTable(const ComposeRatioTableInput& in) {
  std::vector<Summed> keys;
  QHash<QString, qsizetype> index;
  index.reserve(in.topRows.size() + in.bottomRows.size());
  std::vector<std::optional<double>> bottoms;
  std::vector<char> isTop;
  std::vector<char> isBottom;
  auto slot = [&](const ComposeRow& row) {
    auto it = index.constFind(row->key);
    if (it != index.constEnd()) return *it;
    const qsizetype k = qsizetype(keys.size());
    index.insert(row->key, k);
    keys.push_back({row->key, row->label, std::nullopt});
    bottoms.emplace_back();
    isTop.push_back(0);
    isBottom.push_back(0);
    return k;
  };
  for (const ComposeRow& row : in.topRows) {
    const qsizetype k = slot(row);
    isTop[size_t(k)] = 1;
    addTo(keys[size_t(k)], row);
  }
  for (const ComposeRow& row : in.bottomRows) {
    const qsizetype k = slot(row);
    isBottom[size_t(k)] = 1;
    keys[size_t(k)].label = row->label;  // the bottom read names the customer
    bottoms[size_t(k)] =
        row->value ? std::optional<double>(bottoms[size_t(k)].value_or(0) + *row->value) : std::nullopt;
  }

  struct Made {
    ComposedRatioRowFields row;
    QString lower;
  };
  std::vector<Made> made;
  qint64 noBottom = 0;
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::optional<double> bottom = isBottom[k] ? bottoms[k] : std::nullopt;
    if (!bottom || *bottom < kZero) {
      ++noBottom;
      continue;
    }
    std::optional<double> top;
    if (isTop[k]) top = keys[k].sum;
    else if (in.topComplete) top = 0.0;
    if (!top) continue;
    made.push_back({{keys[k].key, keys[k].label, top, bottom, *top / *bottom * 100}, keys[k].label.toLower()});
  }
  const qint64 withRatio = qint64(made.size());
  if (in.keep)
    made.erase(std::remove_if(made.begin(), made.end(), [&](const Made& m) { return !in.keep(*m.row.percent); }),
               made.end());
  const qint64 matching = qint64(made.size());
  std::sort(made.begin(), made.end(), [&](const Made& a, const Made& b) {
    const double pa = *a.row.percent;
    const double pb = *b.row.percent;
    if (pa != pb) return in.descending ? pa > pb : pa < pb;
    if (const int c = QString::compare(a.lower, b.lower); c != 0) return c < 0;
    return a.row.key < b.row.key;
  });

  ComposedRatioFields r{in.label, in.topLabel, in.bottomLabel,
                        ComposedRatioRow({QStringLiteral("__total__"), QStringLiteral("Total"), in.topFigure,
                                          in.bottomFigure, std::nullopt})};
  if (in.topFigure && in.bottomFigure && *in.bottomFigure >= kZero)
    r.total = ComposedRatioRow({QStringLiteral("__total__"), QStringLiteral("Total"), in.topFigure, in.bottomFigure,
                                *in.topFigure / *in.bottomFigure * 100});
  const size_t limit = size_t(std::max<qint64>(1, in.rowsLimit));
  for (size_t i = 0; i < made.size() && i < limit; ++i) r.rows.append(ComposedRatioRow(std::move(made[i].row)));
  r.withRatio = withRatio;
  r.matching = matching;
  r.noBottom = noBottom;
  r.filterLine = in.filterLine;
  return ComposedRatio(std::move(r));
}

QString composeRatioFilterLine(const ComposeFilter& filter) {
  QString value = composePercentText(filter.value);
  value.chop(1);
  return QStringLiteral("Only customers %1 %2%.").arg(filter.op, value);
}

ComposeRead composeNegated(const ComposeRead& read) {
  ComposeReadFields f = read.fields();
  if (f.figure) f.figure = 0.0 - *f.figure;  // never -0
  for (ComposeRow& row : f.rows) {
    ComposeRowFields r = row.fields();
    if (r.value) r.value = 0.0 - *r.value;
    row = ComposeRow(std::move(r));
  }
  return ComposeRead(std::move(f));
}

std::optional<ComposedBridge> composeBridge(const QList<ComposeRow>& mainRows, std::optional<double> mainTotal,
                                            const QList<ComposeRow>& earlierRows, std::optional<double> earlierTotal,
                                            qint64 stepsLimit) {
  if (!mainTotal || !earlierTotal) return std::nullopt;
  // Only when both periods list every row: each list adds up to its own total.
  auto addsUp = [](const QList<ComposeRow>& rows, double total) {
    double sum = 0;
    for (const ComposeRow& row : rows) {
      if (!row->value) return false;
      sum += *row->value;
    }
    return std::abs(sum - total) <= kZero;
  };
  if (!addsUp(earlierRows, *earlierTotal) || !addsUp(mainRows, *mainTotal)) return std::nullopt;

  struct Moved {
    QString key;
    QString label;
    double change = 0;
    QString lower;
  };
  std::vector<Moved> keys;
  QHash<QString, qsizetype> index;
  index.reserve(mainRows.size() + earlierRows.size());
  auto slot = [&](const ComposeRow& row) -> Moved& {
    auto it = index.constFind(row->key);
    if (it != index.constEnd()) return keys[size_t(*it)];
    index.insert(row->key, qsizetype(keys.size()));
    keys.push_back({row->key, row->label, 0, {}});
    return keys.back();
  };
  for (const ComposeRow& row : earlierRows) slot(row).change -= *row->value;
  for (const ComposeRow& row : mainRows) {
    Moved& m = slot(row);
    m.label = row->label;
    m.change += *row->value;
  }
  std::vector<Moved> moved;
  moved.reserve(keys.size());
  for (Moved& m : keys)
    if (std::abs(m.change) >= kZero) {
      m.lower = m.label.toLower();
      moved.push_back(std::move(m));
    }
  std::sort(moved.begin(), moved.end(), [](const Moved& a, const Moved& b) {
    const double sa = std::abs(a.change);
    const double sb = std::abs(b.change);
    if (sa != sb) return sa > sb;
    if (const int c = QString::compare(a.lower, b.lower); c != 0) return c < 0;
    return a.key < b.key;
  });
  const size_t limit = std::min(moved.size(), size_t(std::max<qint64>(1, stepsLimit)));
  ComposedBridgeFields b{*earlierTotal, *mainTotal};
  double shownSum = 0;
  for (size_t i = 0; i < limit; ++i) {
    b.steps.append(ComposedBridgeStep({moved[i].label, moved[i].change}));
    shownSum += moved[i].change;
  }
  b.otherCount = qint64(moved.size() - limit);
  double rest = (*mainTotal - *earlierTotal) - shownSum;
  if (std::abs(rest) < kZero) rest = 0;
  if (b.otherCount > 0 || rest != 0) b.other = rest;
  return ComposedBridge(std::move(b));
}

std::optional<QString> composeIncompatibility(const ComposeRead& a, const ComposeRead& b) {
  if (a->asOn == b->asOn) return std::nullopt;
  return QStringLiteral(
      "one answer is a balance as on a date and the other is a movement over a period, so they cannot be set side "
      "by side");
}

}  // namespace compose
