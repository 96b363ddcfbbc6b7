/*
 * Turns loosely typed month rows into everything the trend chart draws. Rows become TrendMonth
 * values, and prepare merges both series onto one sorted list of months, with an empty spot where
 * a value is missing, then sets the scale and decides what the card shows. The label, dot and tip
 * functions work on that result by index, so labels and both spot lists must stay equally long and
 * in the same order.
 */
#include "kits/dashboard_cards/sales_purchase_trend.h"

#include "utils/amount_formatter.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kTenLakh = 1000000;

// A number as it is, a text parsed as a decimal, anything else none; only finite values count.
std::optional<double> valueOf(const QVariant& v) {
  double out = 0;
  if (v.typeId() == QMetaType::QString) {
    bool ok = false;
    out = v.toString().trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
  } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
             v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::Float) {
    out = v.toDouble();
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(out)) return std::nullopt;
  return out;
}

QString textOf(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

}  // namespace

// For a largest value of 4500000 and a smallest of -500000, a quarter is 1125000, so the step is
// 2000000. The top is 6000000 plus 0.15 of a step, 6300000, and the bottom is -2000000. The extra
// keeps the top above the highest grid line, and leaves the axis some height when all values are
// 0.
TrendScale TrendScale::of(double max, double min) {
  max = std::max(0.0, max);
  min = std::min(0.0, min);
  TrendScale s;
  const double c = max > 0 ? max / 4 : 1;
  s.niceInterval = std::max(kTenLakh, std::ceil(c / kTenLakh) * kTenLakh);
  s.maxY = std::ceil(max / s.niceInterval) * s.niceInterval + 0.15 * s.niceInterval;
  s.minY = min < 0 ? std::floor(min / s.niceInterval) * s.niceInterval : 0;
  return s;
}

QString TrendScale::labelAt(double value) const {
  // The tolerance grows with the step, as a fixed one would be lost in rounding at large amounts.
  // Without negative values minY is 0, so the zero line has no label.
  const double eps = niceInterval * 1e-9;
  if (std::fabs(value - minY) <= eps || std::fabs(value - maxY) <= eps) return {};
  return SalesPurchaseTrend::yAxisLabel(value);
}

QList<double> TrendScale::gridValues() const {
  QList<double> out;
  // Each value is worked out as k times the step instead of by repeated adding, so rounding errors
  // do not pile up.
  for (double k = std::ceil(minY / niceInterval); k * niceInterval <= maxY + niceInterval * 1e-9; k += 1)
    out << k * niceInterval;
  return out;
}

// Checks for six digits only: 202413 passes here, and monthLabel then shows it unchanged.
bool SalesPurchaseTrend::isMonthKey(const QString& text) {
  static const QRegularExpression month(QStringLiteral("\\A\\d{6}\\z"));
  return month.match(text).hasMatch();
}

// A row that is not a map gives an empty key, which makes prepare report dataNa for the whole
// card.
std::vector<TrendMonth> SalesPurchaseTrend::salesMonths(const QVariantList& rows) {
  std::vector<TrendMonth> out;
  out.reserve(rows.size());
  for (const QVariant& row : rows) {
    const QVariantMap m = row.toMap();
    out.push_back({textOf(m.value(QStringLiteral("key"))), valueOf(m.value(QStringLiteral("value")))});
  }
  return out;
}

std::vector<TrendMonth> SalesPurchaseTrend::purchaseMonths(const QVariantList& rows) {
  std::vector<TrendMonth> out;
  out.reserve(rows.size());
  for (const QVariant& row : rows) {
    const QVariantMap m = row.toMap();
    // The presence of "month" decides, not its content: a null month is not replaced by "key", and
    // prepare then skips the row.
    out.push_back({textOf(m.contains(QStringLiteral("month")) ? m.value(QStringLiteral("month")) : m.value(QStringLiteral("key"))),
                   valueOf(m.value(QStringLiteral("value")))});
  }
  return out;
}

TrendMonthModel* SalesPurchaseTrend::model(QObject* parent) {
  return new TrendMonthModel(
      {{"month", &TrendMonth::month},
       {"value", [](const TrendMonth& m) { return m.value ? QVariant(*m.value) : QVariant(); }}},
      [](const TrendMonth& m) { return m.month; }, parent);
}

TrendResult SalesPurchaseTrend::prepare(const std::vector<TrendMonth>& sales, const std::vector<TrendMonth>& purchase,
                                        bool hasTrendData) {
  TrendResult r;
  if (!hasTrendData) return r;
  PreparedTrend& t = r.trend;
  QSet<QString> labels;
  for (const TrendMonth& row : sales) {
    if (!isMonthKey(row.month)) {
      r.kind = TrendCardKind::dataNa;
      // t refers to r.trend, which may already hold earlier rows, so it is emptied before
      // returning.
      r.trend = {};
      return r;
    }
    // The month is noted even without a value, so it keeps its place on the axis as a gap. When a
    // month comes twice, the later value wins.
    labels.insert(row.month);
    if (row.value) t.sales.insert(row.month, *row.value);
  }
  for (const TrendMonth& row : purchase) {
    // Unlike in sales, a purchase row with another kind of key is left out and the rest still
    // count.
    if (!isMonthKey(row.month)) continue;
    labels.insert(row.month);
    if (row.value) t.purchase.insert(row.month, *row.value);
  }
  t.labels = QStringList(labels.begin(), labels.end());
  // Keys of equal length with the year first sort as text into date order.
  std::sort(t.labels.begin(), t.labels.end());
  double max = 0, min = 0;
  for (const QString& key : t.labels) {
    const auto s = t.sales.constFind(key);
    const auto p = t.purchase.constFind(key);
    t.salesSpots << (s != t.sales.cend() ? std::optional<double>(*s) : std::nullopt);
    t.purchaseSpots << (p != t.purchase.cend() ? std::optional<double>(*p) : std::nullopt);
    for (const auto& v : {t.salesSpots.back(), t.purchaseSpots.back()})
      if (v) max = std::max(max, *v), min = std::min(min, *v);
  }
  t.scale = TrendScale::of(max, min);
  r.kind = hasData(t.sales, t.purchase) ? TrendCardKind::chart : TrendCardKind::noData;
  return r;
}

bool SalesPurchaseTrend::hasData(const QMap<QString, double>& sales, const QMap<QString, double>& purchase) {
  for (const auto* m : {&sales, &purchase})
    for (const double v : *m)
      if (std::fabs(v) > 0.01) return true;
  return false;
}

QString SalesPurchaseTrend::monthLabel(const QString& key) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  bool ok = false;
  const int month = key.mid(4, 2).toInt(&ok);
  if (!ok || month < 1 || month > 12) return key;
  return QString::fromLatin1(names[month - 1]) + QLatin1Char(' ') + key.mid(2, 2);
}

std::optional<int> SalesPurchaseTrend::axisIndex(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = std::round(value);
  if (std::fabs(value - r) > 0.001) return std::nullopt;
  return int(r);
}

bool SalesPurchaseTrend::labelShown(int i, int n) {
  if (i < 0 || i >= n) return false;
  // The last label is shown whatever the step, so one right before it is dropped: 14 months show
  // 0, 4, 8 and 13, but not 12.
  if (n <= 6 || i == 0 || i == n - 1) return true;
  const int step = n <= 12 ? 3 : n <= 18 ? 4 : 6;
  return i % step == 0 && i < n - 2;
}

QString SalesPurchaseTrend::yAxisLabel(double value) {
  const QMap<QString, QString> f = AmountFormatter::format(value);
  QString text = f.value(QStringLiteral("value"));
  // "1.20" becomes "1.2" and "2.00" becomes "2". The check for a point matters, as the pattern
  // would otherwise cut "10" to "1".
  if (text.contains(QLatin1Char('.'))) {
    static const QRegularExpression trailing(QStringLiteral("\\.?0+\\z"));
    text.replace(trailing, QString());
  }
  // The formatter drops the sign; a value below the zero line must not read as the one above it.
  return (value < 0 && text != QStringLiteral("0") ? QStringLiteral("-") : QString()) + text + f.value(QStringLiteral("unit"));
}

// A line needs two neighbouring points, so a value between gaps would not be seen without a dot.
// The ends of the list count as gaps.
bool SalesPurchaseTrend::loneMonth(const QList<std::optional<double>>& line, int i) {
  if (i < 0 || i >= line.size() || !line[i]) return false;
  if (i - 1 >= 0 && line[i - 1]) return false;
  if (i + 1 < line.size()) return !line[i + 1];
  return true;
}

QString SalesPurchaseTrend::salesTip(const PreparedTrend& t, int i) {
  // An index outside the labels gives an empty key, which prepare never stores, so the tip reads
  // "NA".
  const QString key = i >= 0 && i < t.labels.size() ? t.labels[i] : QString();
  const auto v = t.sales.constFind(key);
  return monthLabel(key) + QLatin1Char('\n') + QStringLiteral("Sales: ") +
         (v != t.sales.cend() ? AmountFormatter::shortSpaced(*v) : QStringLiteral("NA"));
}

QString SalesPurchaseTrend::purchaseTip(const PreparedTrend& t, int i) {
  const QString key = i >= 0 && i < t.labels.size() ? t.labels[i] : QString();
  const auto v = t.purchase.constFind(key);
  return QStringLiteral("Purchase: ") + (v != t.purchase.cend() ? AmountFormatter::shortSpaced(*v) : QStringLiteral("NA"));
}
