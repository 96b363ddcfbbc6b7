/*
 * Turns the figures, dates and labels of a composed answer into finished texts, ARGB colours and
 * rectangles. The answer's block builder asks here first which view is in force, then for the
 * texts and fractions of each block; the geometry functions return plain rectangles to paint.
 * Apart from one cached colour and one compiled pattern nothing is kept between calls, so the
 * functions can be called in any order. Absent or non-finite amounts end as a missing mark or a
 * zero length.
 */
#include "final/ai_ask/compose/view/compose_view_kit.h"

#include "ai_ask/compose/compose_period.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace compose {

namespace {

// Swaps only the top byte and keeps the RGB bits: 0.45 gives lround(114.75) = 115 as the new
// alpha.
quint32 withAlpha(quint32 argb, double alpha) {
  return (quint32(std::lround(alpha * 255.0)) << 24) | (argb & 0x00FFFFFFu);
}

bool hasChange(const ComposedAnswer& a) { return a->change.has_value(); }

}  // namespace

// The formatter is handed the magnitude only, so the minus sign is decided here and nowhere else.
QString composeViewMoney(std::optional<double> x) {
  if (!x || !std::isfinite(*x)) return OnbFmt::kMissing;
  if (*x < 0) return QStringLiteral("-") + OnbFmt::money(-*x);
  return OnbFmt::money(*x);
}

QString composeViewCompact(std::optional<double> x) {
  if (!x || !std::isfinite(*x)) return OnbFmt::kMissing;
  if (*x < 0) return QStringLiteral("-") + OnbFmt::compact(-*x);
  return OnbFmt::compact(*x);
}

QString composeViewSigned(std::optional<double> x) {
  if (!x || !std::isfinite(*x)) return OnbFmt::kMissing;
  return OnbFmt::moneyText(QString::number(*x, 'f', 2), true);
}

QString composeViewSignedCompact(double x) {
  if (x < 0) return QStringLiteral("-") + OnbFmt::compact(-x);
  if (x > 0) return QStringLiteral("+") + OnbFmt::compact(x);
  return OnbFmt::compact(0.0);
}

QString composeViewFriendly(const QString& text, const QList<ComposeStepRun>& runs) {
  QString out = text;
  for (const ComposeStepRun& run : runs) {
    const QString plain = composeRangeLabel(run->window->from, run->window->to);
    // Replacing an empty string would insert the friendly label between all characters of the
    // text.
    if (plain.isEmpty()) continue;
    out.replace(plain, composeFriendlyRange(run->window->from, run->window->to));
  }
  return out;
}

QString composeEffectiveView(const ComposedAnswer& answer) {
  const QString& view = answer->plan.view();
  // The bars, table and headline views share this test, as each can draw from more than one kind
  // of figure.
  const bool anyFigure = answer->table || answer->series || answer->ratio || hasChange(answer);
  if (view == QLatin1String("bridge")) return answer->bridge ? view : QStringLiteral("auto");
  if (view == QLatin1String("columns")) return answer->series ? view : QStringLiteral("auto");
  if (view == QLatin1String("cards")) return answer->table ? view : QStringLiteral("auto");
  if (view == QLatin1String("bars") || view == QLatin1String("table") || view == QLatin1String("headline"))
    return anyFigure ? view : QStringLiteral("auto");
  return QStringLiteral("auto");
}

// A lone series gets the same shade as the first of two, because n = 1 is raised to 2.
quint32 composeSeriesColor(int i, int n) { return OnbTheme::shade(OnbFamily::neutral, i, std::max(n, 2)); }

quint32 composeChangeFill(double difference) {
  return difference >= 0 ? OnbTheme::shade(OnbFamily::income, 1, 2) : OnbTheme::shade(OnbFamily::expense, 1, 2);
}

quint32 composePctPillColor(double difference) {
  // Exactly 0 is caught before composeChangeFill, which would colour it as a rise.
  return withAlpha(difference == 0 ? OnbTheme::shade(OnbFamily::neutral, 1, 2) : composeChangeFill(difference), 0.45);
}

quint32 composeNeutralPill() {
  static const quint32 colour = withAlpha(OnbTheme::shade(OnbFamily::neutral, 1, 2), 0.45);
  return colour;
}

QString composeRefusalLead(ComposeShape shape, const QString& bucket) {
  // There is no default label, so a compiler that checks enum switches can point out a shape added
  // later. The shapes that break share the last sentence.
  switch (shape) {
    case ComposeShape::explain: return QStringLiteral("I can't explain this change: ");
    case ComposeShape::ratio: return QStringLiteral("I can't work out this ratio: ");
    case ComposeShape::rank:
    case ComposeShape::several: return QStringLiteral("I can't answer this: ");
    case ComposeShape::trend:
      return bucket == QLatin1String("quarter") ? QStringLiteral("I can't show this quarter by quarter: ")
                                                 : QStringLiteral("I can't show this month by month: ");
    case ComposeShape::grid:
    case ComposeShape::compareEntities:
    case ComposeShape::comparePeriods:
    case ComposeShape::pairMeasures: break;
  }
  return QStringLiteral("I can't put these side by side: ");
}

// Copies the text piece by piece: the stretch since the last match, then the label or the
// untouched quoted id, and the tail at the end. With s1 known as Sales, step "s1" failed becomes
// step "Sales" failed.
QString composeReadableIds(const QString& text, const std::function<std::optional<QString>(const QString&)>& labelFor) {
  static const QRegularExpression quoted(QStringLiteral("\"([^\"\\s]+)\""));
  QString out;
  qsizetype last = 0;
  auto it = quoted.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    // Calling an empty std::function throws, so a missing labelFor is read as no label.
    const std::optional<QString> label = labelFor ? labelFor(m.captured(1)) : std::nullopt;
    out += label && !label->isEmpty() ? QLatin1Char('"') + *label + QLatin1Char('"') : m.captured(0);
    last = m.capturedEnd();
  }
  return out + text.mid(last);
}

QString composeOpenLabel(const QString& label) {
  // The trailing space matters: "Opening stock" does not match and becomes "Open Opening stock".
  if (label.toLower().startsWith(QLatin1String("open ")))
    return QStringLiteral("See ") + label.left(1).toLower() + label.mid(1);
  return QStringLiteral("Open ") + label;
}

QString composePeriodPickerTitle(bool pickingComparison, const QString& otherFrom, const QString& otherTo,
                                 ComposeShape shape) {
  // Only these two shapes have a second period; the titles below name the one that is staying
  // while the other is picked.
  if (shape != ComposeShape::comparePeriods && shape != ComposeShape::explain)
    return QStringLiteral("Choose the period for this answer");
  const QString range = composeRangeLabel(otherFrom, otherTo);
  return pickingComparison ? QStringLiteral("Choose B · earlier period (A is %1)").arg(range)
                           : QStringLiteral("Choose A · this period (B is %1)").arg(range);
}

QString composeTotalLabel(const ComposedTable& table, bool filtered) {
  const qint64 b = table->rowCount;
  // With no counts given, all rows are taken to have a figure. For 10 rows of which 7 have one,
  // the label reads "Total of the 7 rows with a figure (3 without one)".
  const qint64 a = table->withFigure.isEmpty() ? b : table->withFigure.first();
  if (a >= b)
    return filtered ? QStringLiteral("Total of the %1 matching rows").arg(b) : QStringLiteral("Total of all %1 rows").arg(b);
  return QStringLiteral("Total of the %1 %2rows with a figure (%3 without one)")
      .arg(a)
      .arg(filtered ? QStringLiteral("matching ") : QString())
      .arg(b - a);
}

double composeBarFraction(double value, double scale) {
  // Written as a negated test so that a NaN scale also ends here, along with 0 and negative
  // scales.
  if (!(scale > 0) || !std::isfinite(value)) return 0;
  return std::clamp(value / scale, 0.0, 1.0);
}

ComposeDivergingGeometry composeDivergingGeometry(double width, double height, double difference, double scale,
                                                  double endWidth, double axisWidth) {
  ComposeDivergingGeometry g;
  // A width of 230 with ends of 14 and an axis of 2 leaves halves of 100. A difference of -50 on a
  // scale of 200 then fills 25, from x = 89 to the axis at 114. A width too small for the ends
  // gives halves of 0.
  const double half = std::max(0.0, (width - 2 * endWidth - axisWidth) / 2);
  g.minusEnd = QRectF(0, 0, endWidth, height);
  g.leftHalf = QRectF(endWidth, 0, half, height);
  g.axis = QRectF(endWidth + half, 0, axisWidth, height);
  g.rightHalf = QRectF(endWidth + half + axisWidth, 0, half, height);
  g.plusEnd = QRectF(endWidth + 2 * half + axisWidth, 0, endWidth, height);
  const double f = composeBarFraction(std::abs(difference), scale);
  if (difference < 0) {
    g.side = -1;
    g.fill = QRectF(g.leftHalf.right() - half * f, 0, half * f, height);
  } else if (difference > 0) {
    g.side = 1;
    g.fill = QRectF(g.rightHalf.left(), 0, half * f, height);
  }
  return g;
}

QList<ComposeTrendColumn> composeTrendColumns(const QList<ComposeTrendPoint>& points, bool twoSeries, double width,
                                              double height) {
  QList<ComposeTrendColumn> out;
  if (points.isEmpty() || width <= 0) return out;
  // Stays 0 when no amount is above 0; composeBarFraction then gives 0 and the columns have no
  // height.
  double largest = 0;
  for (const ComposeTrendPoint& p : points) {
    if (p.a) largest = std::max(largest, *p.a);
    if (twoSeries && p.b) largest = std::max(largest, *p.b);
  }
  // Three points in a width of 300 give slots of 100 with a margin of 4 on each side, so two
  // series get columns of 46. In a slot of 10 the margin shrinks to 1.5.
  const double slot = width / double(points.size());
  const double side = std::min(4.0, slot * 0.15);
  const int perSlot = twoSeries ? 2 : 1;
  const double column = std::max(0.0, (slot - 2 * side) / perSlot);
  for (int i = 0; i < points.size(); ++i) {
    for (int s = 0; s < perSlot; ++s) {
      const std::optional<double> v = s == 0 ? points[i].a : points[i].b;
      if (!v) continue;
      const double h = height * composeBarFraction(*v, largest);
      out.append({i, s, QRectF(i * slot + side + s * column, height - h, column, h)});
    }
  }
  return out;
}

bool composeTrendChartOn(const ComposedSeries& series, const QString& view) {
  if (view == QLatin1String("table") || view == QLatin1String("headline")) return false;
  if (series->points.size() < 3) return false;
  bool any = false;
  double largest = 0;
  for (const ComposedPoint& p : series->points) {
    for (const std::optional<double>& v : {p->value, p->comparedValue}) {
      if (!v) continue;
      // Columns rise from a zero line at the bottom, so a single negative amount in either period
      // turns the chart off.
      if (*v < 0) return false;
      any = true;
      largest = std::max(largest, *v);
    }
  }
  return any && largest > 0;
}

}  // namespace compose
