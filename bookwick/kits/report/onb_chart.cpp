/*
 * Turns series of amounts into rectangles, paths, positions and label texts, keeping no state
 * between calls. One scale taken over both series sets the bar lengths and the zero line, and its
 * min and max also place the line, so shapes and tip agree only when they are given the same
 * scale. barRow and tipAnchor each work out the slots afresh from the width, the count and the
 * deck flag, so a caller must pass both the same ones. The dash and outline helpers work on plain
 * lengths and paths and know nothing of the points.
 */
#include "kits/report/onb_chart.h"

#include "kits/report/onb_fmt.h"

#include <QSet>
#include <algorithm>
#include <cmath>

QString onbChartKindText(OnbChartKind kind) {
  return kind == OnbChartKind::bars ? QStringLiteral("OnbChartKind.bars") : QStringLiteral("OnbChartKind.line");
}

OnbChartScale OnbChartScale::of(const std::vector<OnbPoint>& points, const std::vector<OnbPoint>& compare) {
  // Both ends start at 0, so the range holds the zero line: values 20 and 50 give 0 to 50, not 20
  // to 50.
  OnbChartScale s;
  for (const auto* series : {&points, &compare})
    for (const OnbPoint& p : *series) {
      s.max = std::max(s.max, p.value);
      s.min = std::min(s.min, p.value);
      if (p.projected) s.max = std::max(s.max, *p.projected);
    }
  return s;
}

// The zero line lies below the positive share of the range: max 60 and min -20 give 60 / 80 * 96 =
// 72. Without a range it is the bottom edge.
double OnbChartScale::zeroY() const { return span() > 0 ? max / span() * height : height; }

double OnbChartScale::barLength(double v) const {
  if (!(span() > 0)) return 2;
  // On a span of 80, a value of -20 gives 20 / 80 * 96 = 24 px; the sign only decides the
  // direction, in barRect.
  return std::clamp(std::fabs(v) / span() * height, 2.0, height);
}

quint32 onbFade(quint32 argb, double opacity) {
  const double a = double((argb >> 24) & 0xFF) * std::clamp(opacity, 0.0, 1.0);
  return (quint32(std::lround(a)) << 24) | (argb & 0x00FFFFFF);
}

namespace onb_chart {

namespace {

constexpr double kMuted = 0.20;
constexpr double kDimmed = 0.32;
constexpr double kOutline = 0.55;

quint32 barBase(double v, OnbFamily family) {
  return OnbTheme::base(v < 0 ? OnbFamily::expense : family);
}

QRectF barRect(double x, double w, double v, const OnbChartScale& s) {
  const double h = s.barLength(v);
  // A positive bar ends on the zero line and a negative one hangs from it, since a rectangle's y
  // is its top edge.
  return v >= 0 ? QRectF(x, s.zeroY() - h, w, h) : QRectF(x, s.zeroY(), w, h);
}

// An ordinary bar in a slot, with the point's projection outline when it is ahead of the amount.
OnbBarShape ordinaryBar(double x, double w, const OnbPoint& p, const OnbChartScale& s, OnbFamily family,
                        double opacity, int keyIndex, bool withProjection) {
  OnbBarShape b;
  b.rect = barRect(x, w, p.value, s);
  const quint32 base = barBase(p.value, family);
  b.color = onbFade(base, opacity);
  // The exact comparison holds because barRow passes kDimmed itself, not a computed opacity. A
  // muted comparison bar does not count as dimmed.
  b.dimmed = opacity == kDimmed;
  b.keyIndex = keyIndex;
  // The outline covers the whole projection from the zero line up, not just the part above the
  // bar, because it lies behind the bar.
  if (withProjection && p.projected && p.value < *p.projected) {
    const double h = s.barLength(*p.projected);
    b.outline = QRectF(x, s.zeroY() - h, w, h);
    b.outlineColor = onbFade(base, kOutline);
  }
  return b;
}

OnbBarShape deckBar(const QRectF& cell, const OnbPoint& p, const OnbChartScale& s, bool dimmed, int keyIndex) {
  OnbBarShape b;
  // A deck bar is at most 22 px wide and centred: a 40 px cell leaves 9 px on each side.
  const double w = std::min(22.0, cell.width());
  const double x = cell.x() + (cell.width() - w) / 2;
  const double v = p.value;
  b.rect = barRect(x, w, v, s);
  const quint32 base = v < 0 ? OnbTheme::base(OnbFamily::expense) : (p.partial ? kDeckGreenPartial : kDeckGreen);
  b.color = dimmed ? onbFade(base, kDimmed) : base;
  b.dimmed = dimmed;
  b.keyIndex = keyIndex;
  if (v >= 0 && p.projected && *p.projected > v) {
    // Unlike the ordinary outline, the cap is only the excess: 50 with a projection of 80 on a
    // span of 96 gives 30 px. Both lengths have the 2 px floor, so the excess can be 0, for which
    // paceCapFill gives an empty path.
    const double extra = std::clamp(s.barLength(*p.projected) - s.barLength(v), 0.0, s.height);
    b.paceCap = QRectF(x, s.zeroY() - s.barLength(v) - extra, w, extra);
  }
  // The rounded end is the one away from the zero line. Under a cap the bar stays square so that
  // the two join without a notch.
  if (v < 0)
    b.corners = {false, false, true, true};
  else if (b.paceCap)
    b.corners = {false, false, false, false};
  else
    b.corners = {true, true, false, false};
  return b;
}

}  // namespace

double gap(bool deck) { return deck ? 6 : 4; }

// n cells share n - 1 gaps: 7 ordinary bars in 300 px give (300 - 24) / 7, about 39.4.
double cellWidth(double width, int n, bool deck) { return n > 0 ? (width - (n - 1) * gap(deck)) / n : 0; }

std::vector<OnbBarCell> barRow(const OnbBarRowInput& rowIn, double width) {
  const int n = int(rowIn.points.size());
  std::vector<OnbBarCell> cells;
  if (n == 0) return cells;
  const double w = cellWidth(width, n, rowIn.deck);
  const double g = gap(rowIn.deck);
  const bool anyCompare = !rowIn.compare.empty();
  double peak = 0;
  for (const OnbPoint& p : rowIn.points) peak = std::max(peak, p.value);
  cells.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    OnbBarCell cell;
    cell.rect = QRectF(i * (w + g), 0, w, rowIn.scale.height);
    const OnbPoint& p = rowIn.points[size_t(i)];
    // A pair splits the slot with 2 px between: 20 px gives two bars of 9, the comparison on the
    // left. This test comes before the deck one, so a deck row with a comparison draws ordinary
    // pairs for the matched points.
    if (i < int(rowIn.compare.size())) {
      const double sw = (w - 2) / 2;
      cell.bars.push_back(ordinaryBar(cell.rect.x(), sw, rowIn.compare[size_t(i)], rowIn.scale, rowIn.family, kMuted, -1,
                                      false));
      cell.bars.push_back(ordinaryBar(cell.rect.x() + sw + 2, sw, p, rowIn.scale, rowIn.family, 1, i, true));
    } else if (rowIn.deck) {
      cell.bars.push_back(deckBar(cell.rect, p, rowIn.scale, rowIn.selected && *rowIn.selected != i, i));
    } else {
      // With a selection only that bar stays bright; without one the bars at the peak do, ties
      // included. Any comparison series turns this dimming off, also for slots past its end.
      const bool dim = !anyCompare && (rowIn.selected ? *rowIn.selected != i : p.value != peak);
      cell.bars.push_back(ordinaryBar(cell.rect.x(), w, p, rowIn.scale, rowIn.family, dim ? kDimmed : 1, i, true));
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

double paceCapRadius(double w) { return std::min(w / 2, 4.0); }

QPainterPath paceCapFill(double w, double h) {
  QPainterPath path;
  if (!(w > 0) || !(h > 0)) return path;
  const double r = paceCapRadius(w);
  path.moveTo(0, h);
  path.lineTo(0, r);
  // Qt counts arc angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
  // from the left edge up to the top edge.
  path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
  path.lineTo(w - r, 0);
  path.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
  path.lineTo(w, h);
  path.closeSubpath();
  return path;
}

QPainterPath paceCapOutline(double w, double h) {
  QPainterPath path;
  if (!(w > 0) || !(h > 0)) return path;
  const double r = paceCapRadius(w);
  // The outline is inset by half a pixel so that a 1 px pen stays inside the area. Taking the same
  // half off the radius keeps its arcs on the centres of the fill's arcs.
  const double ar = r - 0.5;
  path.moveTo(0.5, h);
  path.lineTo(0.5, r);
  if (ar > 0) path.arcTo(QRectF(0.5, 0.5, 2 * ar, 2 * ar), 180, -90);
  path.lineTo(w - r, 0.5);
  if (ar > 0) path.arcTo(QRectF(w - 0.5 - 2 * ar, 0.5, 2 * ar, 2 * ar), 90, -90);
  path.lineTo(w - 0.5, h);
  return path;
}

QPainterPath roundedOutline(const QRectF& rect, double radius) {
  QPainterPath path;
  // The cap at half the shorter side keeps opposite arcs from crossing: a 10 x 6 rectangle with
  // radius 4 uses 3. A negative radius gives square corners.
  const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
  const double l = rect.left(), t = rect.top(), ri = rect.right(), b = rect.bottom();
  path.moveTo(l + r, t);
  path.lineTo(ri - r, t);
  path.arcTo(QRectF(ri - 2 * r, t, 2 * r, 2 * r), 90, -90);
  path.lineTo(ri, b - r);
  path.arcTo(QRectF(ri - 2 * r, b - 2 * r, 2 * r, 2 * r), 0, -90);
  path.lineTo(l + r, b);
  path.arcTo(QRectF(l, b - 2 * r, 2 * r, 2 * r), 270, -90);
  path.lineTo(l, t + r);
  path.arcTo(QRectF(l, t, 2 * r, 2 * r), 180, -90);
  return path;
}

std::vector<std::pair<double, double>> dashRanges(double length, double dash, double gap) {
  std::vector<std::pair<double, double>> out;
  // The dash must be positive or the loop might never advance. Length 10 with dash 4 and gap 3
  // gives 0 to 4 and 7 to 10.
  if (!(length > 0) || !(dash > 0) || gap < 0) return out;
  for (double s = 0; s < length;) {
    const double e = std::min(s + dash, length);
    out.emplace_back(s, e);
    s = e + gap;
  }
  return out;
}

QPainterPath dashed(const QPainterPath& path, double dash, double gap) {
  QPainterPath out;
  // Curves are flattened into polylines first, and the dash pattern starts again at 0 on each
  // subpath.
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    // Lengths along the polyline, then each dash cut out of it.
    std::vector<double> at{0};
    for (int k = 1; k < poly.size(); ++k) at.push_back(at.back() + QLineF(poly[k - 1], poly[k]).length());
    auto pointAt = [&](double d) {
      // upper_bound finds the first vertex beyond d, which is the end of d's segment. At the full
      // length there is none, and the clamp falls back to the last segment.
      const auto it = std::upper_bound(at.begin(), at.end(), d);
      const int k = std::clamp(int(it - at.begin()), 1, int(poly.size()) - 1);
      const double seg = at[size_t(k)] - at[size_t(k - 1)];
      const double f = seg > 0 ? (d - at[size_t(k - 1)]) / seg : 0;
      return poly[k - 1] + (poly[k] - poly[k - 1]) * f;
    };
    // Must come before the first pointAt call, whose clamp needs at least one segment.
    if (poly.size() < 2) continue;
    for (const auto& [s, e] : dashRanges(at.back(), dash, gap)) {
      out.moveTo(pointAt(s));
      // Vertices strictly inside the dash are kept, so it bends with the path instead of cutting
      // the corner.
      for (int k = 1; k < poly.size(); ++k)
        if (at[size_t(k)] > s && at[size_t(k)] < e) out.lineTo(poly[k]);
      out.lineTo(pointAt(e));
    }
  }
  return out;
}

QPointF linePoint(int i, int n, double v, double width, double min, double max) {
  const double span = max - min;
  const double x = n > 1 ? width * i / (n - 1) : 0;
  // Values outside min to max are held at the edges, and a flat range puts each point at the
  // bottom. 5 in 0 to 20 gives y = 96 - 24 = 72.
  const double f = span > 0 ? std::clamp((v - min) / span, 0.0, 1.0) : 0;
  return QPointF(x, kOnbChartHeight - f * kOnbChartHeight);
}

std::vector<QPointF> linePoints(const std::vector<OnbPoint>& series, double width, double min, double max) {
  std::vector<QPointF> out;
  out.reserve(series.size());
  const int n = int(series.size());
  for (int i = 0; i < n; ++i) out.push_back(linePoint(i, n, series[size_t(i)].value, width, min, max));
  return out;
}

int nearestIndex(double x, double width, int n) {
  if (n <= 0) return -1;
  if (!(width > 0)) return 0;
  // Inverts the spacing of linePoint: 4 points over 300 px lie 100 apart, so x = 160 gives 1.6 and
  // rounds to index 2. Positions off the chart go to the nearest end.
  return std::clamp(int(std::lround(x / width * (n - 1))), 0, n - 1);
}

QPointF tipAnchor(OnbChartKind kind, const std::vector<OnbPoint>& points, const std::vector<OnbPoint>& compare,
                  const OnbChartScale& s, int i, double width, bool deck) {
  const int n = int(points.size());
  // i is not checked here, so it must already be within the points.
  const OnbPoint& p = points[size_t(i)];
  if (kind == OnbChartKind::line) return linePoint(i, n, p.value, width, s.min, s.max);
  const double g = gap(deck);
  const double w = cellWidth(width, n, deck);
  // The middle of the whole slot, so for a pair the tip points between the two bars.
  const double x = i * (g + w) + w / 2;
  const double y0 = s.zeroY();
  double y = p.value >= 0 ? y0 - s.barLength(p.value) : y0;
  if (p.projected && *p.projected > p.value) y = y0 - s.barLength(*p.projected);
  // A smaller y is higher, so min keeps the taller of the two.
  if (i < int(compare.size()) && compare[size_t(i)].value > 0)
    y = std::min(y, y0 - s.barLength(compare[size_t(i)].value));
  return QPointF(x, y);
}

QPointF OnbTipPlacement::topLeft(double tipWidth, double tipHeight) const {
  switch (corner) {
    case OnbTipCorner::bottomLeft: return QPointF(at.x(), at.y() - tipHeight);
    case OnbTipCorner::bottomRight: return QPointF(at.x() - tipWidth, at.y() - tipHeight);
    case OnbTipCorner::bottomCentre: break;
  }
  return QPointF(at.x() - tipWidth / 2, at.y() - tipHeight);
}

OnbTipPlacement tipPlacement(QPointF anchor, double width) {
  const double x = anchor.x();
  const double y = anchor.y() - 6;
  // Near an edge the tip is anchored by its outer corner and grows inward: at width 300, x = 50
  // puts the bottom left corner at 34.
  if (x < 0.3 * width) return {OnbTipCorner::bottomLeft, QPointF(std::clamp(x - 16, 0.0, width), y)};
  if (x > 0.7 * width) return {OnbTipCorner::bottomRight, QPointF(std::clamp(x + 16, 0.0, width), y)};
  return {OnbTipCorner::bottomCentre, QPointF(x, y)};
}

OnbChartKind kindFor(int points, int compare, bool line) {
  if (line) return OnbChartKind::line;
  // 14 points alone are still bars and 15 a line; with a comparison the limit drops to 8, as a
  // slot then holds two bars.
  return points > (compare == 0 ? 14 : 8) ? OnbChartKind::line : OnbChartKind::bars;
}

namespace {

bool sixDigits(const QString& key) {
  if (key.size() != 6) return false;
  for (QChar c : key)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

QString axisLabel(const OnbPoint& p, bool withYear) {
  if (!sixDigits(p.key)) return p.label;
  const QString m = OnbFmt::month(p.key);
  // A longer month text loses its last five characters; withYear then adds the key's third and
  // fourth digits, so 202504 gives 25.
  if (m.size() <= 7) return p.label;
  QString out = m.left(m.size() - 5);
  if (withYear) out += QLatin1Char(' ') + p.key.mid(2, 2);
  return out;
}

bool axisWithYear(const std::vector<OnbPoint>& points, bool hasCompare, bool deck) {
  if (hasCompare) return false;
  if (!deck) return true;
  // A deck axis shows years only when its six-digit keys span more than one: 202411 with 202501
  // does, 202501 with 202503 does not.
  QSet<QString> years;
  for (const OnbPoint& p : points)
    if (sixDigits(p.key)) years.insert(p.key.left(4));
  return years.size() > 1;
}

std::vector<int> lineAxisIndices(int n, double width, double widestLabel) {
  std::vector<int> out;
  if (n <= 0) return out;
  const double room = widestLabel + 16;
  // Each label needs its width plus 16 px: 300 px with 60 px labels fits 3. Twelve points then
  // label 0, 5 and 11; add drops repeats, as when there is one point.
  const int c = room > 0 && std::isfinite(width) ? std::clamp(int(std::floor(width / room)), 1, 3) : 1;
  auto add = [&](int i) {
    if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
  };
  add(0);
  if (c > 2 && n >= 3) add((n - 1) / 2);
  if (c > 1) add(n - 1);
  return out;
}

int barAxisStep(int n) {
  if (n <= 0) return 1;
  // This is n / 8 rounded up, which keeps the axis to eight labels at most: 12 points give step 2,
  // 31 give step 4.
  return std::clamp((n + 7) / 8, 1, n);
}

int deckAxisStep(int n, double width, double widestLabel) {
  if (n <= 0) return 1;
  // The 6 must match gap(true), or labels drift from the bars. Ten cells in 354 px are 30 wide, so
  // a 40 px label needs 42 / 36, rounded up to step 2.
  const double w = (width - (n - 1) * 6.0) / n;
  if (!(w > 0)) return n;
  return std::clamp(int(std::ceil((widestLabel + 2) / (w + 6))), 1, n);
}

}  // namespace onb_chart

QString onbAxisLabel(const OnbPoint& p, bool withYear) { return onb_chart::axisLabel(p, withYear); }

QString onbChartReadout(const std::vector<OnbPoint>& points, const std::vector<OnbPoint>& compare, int index) {
  if (index < 0 || index >= int(points.size())) return QString();
  const OnbPoint& p = points[size_t(index)];
  QString out = p.label + QStringLiteral(" · ") + OnbFmt::compact(p.value);
  if (index < int(compare.size())) {
    const double c = compare[size_t(index)].value;
    // A zero comparison leaves no base to divide by. 120 against 100 sends 20 to the formatter.
    if (c != 0) out += QStringLiteral(" · ") + OnbFmt::pctSigned((p.value - c) / c * 100);
  }
  return out;
}
