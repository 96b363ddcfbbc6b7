/*
 * Reshapes trend rows, whose values may be missing, for display. Merging duplicate keys and
 * sorting comes first inside composeSeries, which then pairs two periods by index and totals each
 * one. Quarter grouping and month alignment are separate steps that return ordinary rows, so their
 * results can be passed on like any other rows. Throughout, a missing value stays distinct from
 * zero: a sum exists once one number has gone into it.
 */
#include "ai_ask/compose/compose_series.h"

#include <QHash>
#include <algorithm>

namespace compose {

namespace {

// A single missing side counts as zero, so null plus 5 is 5, but two missing sides must not turn
// into a real 0.
std::optional<double> addValues(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a && !b) return std::nullopt;
  return a.value_or(0) + b.value_or(0);
}

// Starts without a total, so an empty list or one with only null values gives none rather than 0.
std::optional<double> sumOf(const QList<ComposeRow>& rows) {
  std::optional<double> total;
  for (const ComposeRow& r : rows)
    if (r->value) total = total.value_or(0) + *r->value;
  return total;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

QList<ComposeRow> composeOrderedRows(const QList<ComposeRow>& rows) {
  QList<ComposeRowFields> kept;
  QHash<QString, qsizetype> at;
  for (const ComposeRow& r : rows) {
    const auto it = at.constFind(r->key);
    if (it == at.constEnd()) {
      // Stores the position rather than a reference, because a later append may move the elements
      // of the list.
      at.insert(r->key, kept.size());
      kept.append(r.fields());
    } else {
      kept[*it].value = addValues(kept[*it].value, r->value);
    }
  }
  // The sort is not stable, which does not matter here: after the merge no two keys are equal.
  std::sort(kept.begin(), kept.end(),
            [](const ComposeRowFields& a, const ComposeRowFields& b) { return a.key < b.key; });
  QList<ComposeRow> out;
  out.reserve(kept.size());
  for (ComposeRowFields& f : kept) out.append(ComposeRow(std::move(f)));
  return out;
}

ComposedSeries composeSeries(const QList<ComposeRow>& first, const std::optional<QList<ComposeRow>>& compared) {
  const QList<ComposeRow> a = composeOrderedRows(first);
  const QList<ComposeRow> b = compared ? composeOrderedRows(*compared) : QList<ComposeRow>{};
  const qsizetype n = std::max(a.size(), b.size());
  QList<ComposedPoint> points;
  points.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    // At least one list reaches i, since n is the longer length. With 3 first rows and 5 compared
    // ones, points 3 and 4 take their names from the compared side and have no first value.
    const ComposeRow& named = i < a.size() ? a[i] : b[i];
    points.append(ComposedPoint({named->key, named->label, i < a.size() ? a[i]->value : std::nullopt,
                                 i < b.size() ? b[i]->value : std::nullopt}));
  }
  return ComposedSeries({std::move(points), sumOf(a), compared ? sumOf(b) : std::nullopt, compared.has_value()});
}

std::optional<QList<ComposeRow>> composeQuarters(const QList<ComposeRow>& months) {
  struct Quarter {
    QString label;
    int count = 0;
    std::optional<double> sum;
  };
  QMap<QString, Quarter> quarters;  // keys sort as text, which is time order here
  for (const ComposeRow& r : months) {
    const QString& key = r->key;
    if (key.size() != 6) return std::nullopt;
    for (const QChar c : key)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int year = key.left(4).toInt();
    const int month = key.mid(4, 2).toInt();
    if (month < 1 || month > 12) return std::nullopt;
    // The financial year starts in April, so January to March belong to the year before. For
    // 202402, start is 2023 and (2 - 4 + 12) % 12 = 10, 10 / 3 + 1 = 4, giving "2023-Q4" and the
    // label "Q4 FY 23-24".
    const int start = month <= 3 ? year - 1 : year;
    const int quarter = ((month - 4 + 12) % 12) / 3 + 1;
    const QString qkey = QStringLiteral("%1-Q%2").arg(start).arg(quarter);
    Quarter& q = quarters[qkey];
    if (q.count == 0)
      q.label = QStringLiteral("Q%1 FY %2-%3").arg(quarter).arg(twoDigits(start % 100), twoDigits((start + 1) % 100));
    // Counts rows, including those without a value, so the caller should pass one row per month.
    ++q.count;
    if (r->value) q.sum = q.sum.value_or(0) + *r->value;
  }
  QList<ComposeRow> out;
  for (auto it = quarters.constBegin(); it != quarters.constEnd(); ++it) {
    const Quarter& q = it.value();
    const QString label = q.count >= 3 ? q.label : QStringLiteral("%1 (%2 of 3 months)").arg(q.label).arg(q.count);
    out.append(ComposeRow({it.key(), label, q.sum}));
  }
  return out;
}

std::pair<QList<ComposeRow>, QList<ComposeRow>> composeAlignMonths(const QList<ComposeRow>& first,
                                                                   const QList<ComposeRow>& second) {
  auto labelAt = [&](qsizetype i) {
    if (i < first.size() && i < second.size()) return first[i]->label + QStringLiteral(" vs ") + second[i]->label;
    return i < first.size() ? first[i]->label : second[i]->label;
  };
  QList<ComposeRow> a, b;
  for (qsizetype i = 0; i < first.size(); ++i)
    a.append(ComposeRow({QStringLiteral("month-%1").arg(i), labelAt(i), first[i]->value}));
  for (qsizetype i = 0; i < second.size(); ++i)
    b.append(ComposeRow({QStringLiteral("month-%1").arg(i), labelAt(i), second[i]->value}));
  return {std::move(a), std::move(b)};
}

// Both end months count, hence the + 1: 20231215 to 20240102 is 12 + 1 - 12 + 1 = 2.
int composeMonthSpan(const ComposeWindow& window) {
  const QString& from = window->from;
  const QString& to = window->to;
  return (to.left(4).toInt() - from.left(4).toInt()) * 12 + to.mid(4, 2).toInt() - from.mid(4, 2).toInt() + 1;
}

}  // namespace compose
