/*
 * Paints the layout its source supplies and blends one layout into the next. A new source or a new
 * size takes effect at once, while the source's changed signal starts an animation from whatever
 * is on screen. Each animation step stores its progress and asks for a repaint, and painting draws
 * the layout blended at that progress. Touches and tips are answered from the end layout, so they
 * do not shift while shapes move.
 */
#include "widgets/charts/chart_paint.h"

#include "kits/report/views/onb_motion.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/app_typography.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/dashboard_cards/dash_card_shell.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

double mix(double a, double b, double t) { return a + (b - a) * t; }
QPointF mix(const QPointF& a, const QPointF& b, double t) { return {mix(a.x(), b.x(), t), mix(a.y(), b.y(), t)}; }
QRectF mix(const QRectF& a, const QRectF& b, double t) {
  return {mix(a.left(), b.left(), t), mix(a.top(), b.top(), t), mix(a.width(), b.width(), t),
          mix(a.height(), b.height(), t)};
}

// Where a new shape grows from when there is no old one to move from: the value axis' zero line.
double baselineOf(const ChartLayout& l) { return l.yOf(std::max(0.0, l.minY)); }

// A rectangle with each corner rounded by its own radius (held to half the shorter side).
QPainterPath cornered(const QRectF& r, double tl, double tr, double br, double bl) {
  // A bar 20 wide and 3 high asked for radius 4 gets 1.5, so two arcs on one side never overlap.
  const double cap = std::min(r.width(), r.height()) / 2;
  tl = std::clamp(tl, 0.0, cap);
  tr = std::clamp(tr, 0.0, cap);
  br = std::clamp(br, 0.0, cap);
  bl = std::clamp(bl, 0.0, cap);
  QPainterPath p;
  // The outline runs clockwise from the left edge. A corner of radius 0 skips its arc, as the
  // straight lines already meet there.
  p.moveTo(r.left(), r.bottom() - bl);
  p.lineTo(r.left(), r.top() + tl);
  if (tl > 0) p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
  p.lineTo(r.right() - tr, r.top());
  if (tr > 0) p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
  p.lineTo(r.right(), r.bottom() - br);
  if (br > 0) p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  p.lineTo(r.left() + bl, r.bottom());
  if (bl > 0) p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  p.closeSubpath();
  return p;
}

// The line through a path's points: straight, stepped halfway, or curved with control points a share
// (the smoothness) of the way between the neighbours.
QPainterPath strokeOf(const ChartPath& c) {
  QPainterPath p;
  const auto& pts = c.points;
  if (pts.empty()) return p;
  p.moveTo(pts[0]);
  QPointF carry(0, 0);
  for (size_t i = 1; i < pts.size(); ++i) {
    const QPointF prev = pts[i - 1], cur = pts[i];
    if (c.stepped) {
      const double mid = (prev.x() + cur.x()) / 2;
      p.lineTo(mid, prev.y());
      p.lineTo(mid, cur.y());
      p.lineTo(cur);
    } else if (c.smoothness > 0) {
      const QPointF next = pts[std::min(i + 1, pts.size() - 1)];
      const QPointF c1 = prev + carry;
      // This is the tangent at the current point: subtracted here for the arriving control point
      // and added in the next round for the leaving one, so the curve has no kink. For (0,0),
      // (10,10), (20,0) at smoothness 0.5 it is (5,0) in the middle, giving control points (5,10)
      // and (15,10). The old value has to be read into c1 first.
      carry = (next - prev) / 2 * c.smoothness;
      p.cubicTo(c1, cur - carry, cur);
    } else {
      p.lineTo(cur);
    }
  }
  return p;
}

QPainterPath ringSlice(const ChartSlice& s) {
  QPainterPath p;
  const QRectF outer(s.centre - QPointF(s.outer, s.outer), QSizeF(2 * s.outer, 2 * s.outer));
  const QRectF inner(s.centre - QPointF(s.inner, s.inner), QSizeF(2 * s.inner, 2 * s.inner));
  // QPainter angles run counter-clockwise; the slices run clockwise from three o'clock.
  p.arcMoveTo(outer, -s.start);
  p.arcTo(outer, -s.start, -s.sweep);
  // The inner arc runs back from the slice's end to its start, and arcTo adds the straight edge
  // between the arcs. With start 90 and sweep 30, the outer arc goes from -90 to -120 and the
  // inner one returns.
  p.arcTo(inner, -(s.start + s.sweep), s.sweep);
  p.closeSubpath();
  return p;
}

}  // namespace

// An empty layout has an empty plot, so a source that does not override this paints nothing.
ChartLayout ChartSource::layoutFor(const QSizeF&) const { return {}; }

ChartPaint::ChartPaint(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    progress_ = v.toDouble();
    update();
  });
  connect(&animation_, &QVariantAnimation::stateChanged, this, &ChartPaint::animatingChanged);
  // Brightness and text scale are read while painting, so a repaint picks them up without a new
  // layout.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] { update(); });
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, [this] { update(); });
}

void ChartPaint::setSource(ChartSource* source) {
  if (source_ == source) return;
  // Without this the previous source would go on triggering layouts here after being replaced.
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source_) connect(source_, &ChartSource::changed, this, [this] { relayout(true); });
  relayout(false);
  Q_EMIT sourceChanged();
}

bool ChartPaint::animating() const { return animation_.state() == QAbstractAnimation::Running; }

void ChartPaint::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // The layout is in the item's own coordinates, so a mere move keeps it valid. A resize also ends
  // a running animation.
  if (newGeometry.size() != oldGeometry.size()) relayout(false);
}

void ChartPaint::relayout(bool animate) {
  const ChartLayout next = source_ ? source_->layoutFor(size()) : ChartLayout{};
  // The blend on screen must be taken before the target and progress are overwritten. If a bar
  // growing from 100 to 200 has reached 150 when new data comes, it goes on from 150.
  from_ = animate ? shown() : next;
  to_ = next;
  // Starting an animation that is already running does nothing, so it is stopped first. In the
  // branch without animation this also keeps later steps from overwriting the finished progress.
  animation_.stop();
  const int ms = int(OnbMotion::durationFor(std::chrono::milliseconds(source_ ? source_->animationMs() : 300)).count());
  // A zero duration or a layout that is only a message jumps straight to the end state.
  if (animate && ms > 0 && !to_.message.size()) {
    progress_ = 0;
    animation_.setEasingCurve(source_ && source_->linearMotion() ? QEasingCurve::Linear : QEasingCurve::OutCubic);
    animation_.setDuration(ms);
    animation_.start();
  } else {
    progress_ = 1;
  }
  update();
}

ChartLayout ChartPaint::shown() const {
  if (progress_ >= 1) return to_;
  const double t = progress_;
  // Starting from a copy of the target means that what is not blended below, such as labels, grid
  // lines, colours and tips, has its final value from the first frame.
  ChartLayout out = to_;
  // With minY at -50 this is the row of value 0; with minY at 20 it is the plot's bottom row.
  const double base = baselineOf(to_);
  // Old and new bars are paired by position, which needs equal counts. Otherwise every bar grows
  // afresh: rightwards from its left edge when frameTop is set, else away from the baseline.
  const bool sameBars = from_.bars.size() == to_.bars.size() && from_.message.isEmpty();
  for (size_t i = 0; i < out.bars.size(); ++i) {
    const QRectF& r = to_.bars[i].rect;
    const QRectF start = sameBars       ? from_.bars[i].rect
                         : to_.frameTop ? QRectF(r.left(), r.top(), 0, r.height())
                                        : QRectF(r.left(), base, r.width(), 0);
    out.bars[i].rect = mix(start, r, t);
  }
  // The dot count stands for the whole line: it also decides whether segments and the area move
  // from their old places. An unpaired point keeps its x and rises or falls from the baseline.
  const bool sameLine = from_.dots.size() == to_.dots.size() && from_.message.isEmpty();
  auto grow = [&](const QPointF& p, const QPointF* old) { return mix(old ? *old : QPointF(p.x(), base), p, t); };
  for (size_t i = 0; i < out.dots.size(); ++i)
    out.dots[i].centre = grow(to_.dots[i].centre, sameLine ? &from_.dots[i].centre : nullptr);
  for (size_t i = 0; i < out.segments.size(); ++i) {
    const bool has = sameLine && i < from_.segments.size();
    out.segments[i].from = grow(to_.segments[i].from, has ? &from_.segments[i].from : nullptr);
    out.segments[i].to = grow(to_.segments[i].to, has ? &from_.segments[i].to : nullptr);
  }
  for (size_t k = 0; k < out.paths.size(); ++k) {
    // Paths are matched one by one, so a path whose point count changed grows from the baseline
    // while the others move from their old shape.
    const bool has = from_.message.isEmpty() && k < from_.paths.size() && from_.paths[k].points.size() == to_.paths[k].points.size();
    for (size_t i = 0; i < out.paths[k].points.size(); ++i)
      out.paths[k].points[i] = grow(to_.paths[k].points[i], has ? &from_.paths[k].points[i] : nullptr);
  }
  const bool sameSlices = from_.message.isEmpty() && from_.slices.size() == to_.slices.size();
  for (size_t i = 0; i < out.slices.size(); ++i) {
    // Unpaired slices fan out from three o'clock: halfway, a slice with start 90 and sweep 90
    // covers 45 to 90 degrees.
    out.slices[i].start = sameSlices ? mix(from_.slices[i].start, to_.slices[i].start, t) : to_.slices[i].start * t;
    out.slices[i].sweep = sameSlices ? mix(from_.slices[i].sweep, to_.slices[i].sweep, t) : to_.slices[i].sweep * t;
  }
  const bool sameArea = sameLine && from_.area.size() == to_.area.size();
  // The last two points close the outline along the bottom and stay put. Adding 2 to the index
  // avoids an unsigned wrap when the area has fewer points.
  for (size_t i = 0; i + 2 < out.area.size(); ++i)
    out.area[i] = grow(to_.area[i], sameArea ? &from_.area[i] : nullptr);
  return out;
}

namespace {

// The dashed reference lines across the plot, each with its label at the right end.
void chartPaintReferenceLines(QPainter* p, const ChartLayout& l) {
  QFont refFont(AppTypography::family());
  refFont.setPixelSize(qMax(1, qRound(8 * AppTypography::scale())));
  refFont.setWeight(QFont::DemiBold);
  for (const ChartReferenceLine& r : l.references) {
    QPen pen(r.colour, 1);
    pen.setDashPattern({6, 4});
    pen.setCapStyle(Qt::SquareCap);
    p->setPen(pen);
    p->drawLine(QPointF(l.plot.left(), r.y), QPointF(l.plot.right(), r.y));
    QColor ink = r.colour;
    // The label's ink is derived from the line's colour without its transparency; the line itself
    // keeps it.
    ink.setAlphaF(1);
    p->setPen(AppColors::inkOn(ink, AppColors::surface(), 3));
    p->setFont(refFont);
    const QFontMetricsF fm(refFont);
    // The baseline works out as the line's row less 6 less the descent, so the text's lower edge
    // stands 6 pixels above the line.
    p->drawText(QPointF(l.plot.right() - 6 - fm.horizontalAdvance(r.label), r.y - 6 + fm.ascent() - fm.height()),
                r.label);
  }
}

// The bottom labels turned, crowded ones smaller.
void chartPaintTurnedBottomLabels(QPainter* p, const ChartLayout& l, const QFont& axisFont, const QFontMetricsF& fm,
                                  double itemWidth) {
  // In radians, about 34 degrees.
  const double turn = 0.6;
  // Turned labels side by side lie slot × sin(turn) apart: crowded ones get a smaller size so they never
  // run into each other (at least 7 pixels).
  double slot = 1e9;
  // With fewer than two labels the slot stays huge and the full font size is kept.
  for (size_t i = 1; i < l.bottomLabels.size(); ++i)
    slot = std::min(slot, std::fabs(l.bottomLabels[i].at.x() - l.bottomLabels[i - 1].at.x()));
  QFont bottomFont = axisFont;
  if (fm.height() > slot * std::sin(turn)) {
    // For a font of 11 pixels with height 14 and labels 20 apart, the room is 20 × 0.565 = 11.3,
    // which gives 8.9 and so 8 pixels.
    const double fitted = axisFont.pixelSize() * slot * std::sin(turn) / fm.height();
    bottomFont.setPixelSize(std::max(7, int(std::floor(fitted))));
  }
  p->setFont(bottomFont);
  const QFontMetricsF bfm(bottomFont);
  for (const ChartText& t : l.bottomLabels) {
    const QString text = bfm.elidedText(t.text, Qt::ElideRight, 84);
    // A turned label at either end is moved in just far enough to stay whole.
    const double half = (bfm.horizontalAdvance(text) * std::cos(turn) + bfm.height() * std::sin(turn)) / 2;
    QPointF at = t.at;
    // With a half width of 30 in an item 300 wide, centres are held to 30 to 270. When the label
    // is wider than the item both limits become the middle, so the clamp stays valid.
    at.setX(std::clamp(at.x(), std::min(half, itemWidth / 2), std::max(itemWidth / 2, itemWidth - half)));
    p->save();
    p->translate(at);
    // A negative angle turns counter-clockwise, so the text climbs to the right around its own
    // centre.
    p->rotate(-turn * 180 / M_PI);
    p->drawText(QPointF(-bfm.horizontalAdvance(text) / 2, (bfm.ascent() - bfm.descent()) / 2), text);
    p->restore();
  }
}

}  // namespace

void ChartPaint::paint(QPainter* p) {
  const ChartLayout l = shown();
  if (!l.message.isEmpty() || l.plot.isEmpty()) return;
  p->setRenderHint(QPainter::Antialiasing, true);
  const bool dark = AppBrightness::instance().dark();

  QPen grid(dark ? dashChartGridFor(true) : QColor(0xBF, 0xC3, 0xCA), 0.8);
  // Dash lengths count in pen widths, so dividing by 0.8 gives 5 pixels drawn and 3 left open; the
  // flat cap adds nothing to them.
  grid.setDashPattern({5 / 0.8, 3 / 0.8});
  grid.setCapStyle(Qt::FlatCap);
  if (l.solidGrid) grid = QPen(dashChartGridFor(dark), 1);
  p->setPen(grid);
  for (const double y : l.gridYs) p->drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
  for (const double x : l.gridXs) p->drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));

  // Fills go down in a pass of their own, before bars and strokes, so one path's fill cannot cover
  // another's line.
  for (const ChartPath& c : l.paths) {
    const QPainterPath stroke = strokeOf(c);
    if (c.fillTop.isValid() && c.points.size() > 1) {
      // The fill reuses the stroke's outline, so its upper edge follows the same curve or steps
      // before dropping to fillTo.
      QPainterPath fill = stroke;
      fill.lineTo(c.points.back().x(), c.fillTo);
      fill.lineTo(c.points.front().x(), c.fillTo);
      fill.closeSubpath();
      QLinearGradient g(QPointF(0, l.plot.top()), QPointF(0, c.fillTo));
      g.setColorAt(0, c.fillTop);
      g.setColorAt(1, c.fillBottom.isValid() ? c.fillBottom : c.fillTop);
      p->setPen(Qt::NoPen);
      p->setBrush(g);
      p->drawPath(fill);
    }
  }

  if (l.area.size() > 2) {
    p->setPen(Qt::NoPen);
    p->setBrush(l.areaColour);
    p->drawPolygon(l.area.data(), int(l.area.size()));
  }
  for (const ChartBar& b : l.bars) {
    // Bars growing from nothing have no size in the first frame. The check also keeps a negative
    // side out of the corner clamping, whose upper limit would fall below zero.
    if (b.rect.height() <= 0 || b.rect.width() <= 0) continue;
    p->setPen(Qt::NoPen);
    if (b.bottomColour.isValid()) {
      QLinearGradient g(b.rect.topLeft(), b.rect.bottomLeft());
      g.setColorAt(0, b.colour);
      g.setColorAt(1, b.bottomColour);
      p->setBrush(g);
    } else {
      p->setBrush(b.colour);
    }
    // Right corners take the larger of two radii: with only rightRadius set to 6, the corners are
    // 0, 6, 6, 0 clockwise from the top left.
    p->drawPath(cornered(b.rect, b.topRadius, std::max(b.topRadius, b.rightRadius), std::max(b.bottomRadius, b.rightRadius),
                         b.bottomRadius));
  }
  // The clip covers strokes, slices, segments and dots; it must be lifted before the frame and
  // labels, which lie on or outside the plot's edge.
  p->save();
  if (l.clipToPlot) p->setClipRect(l.plot);
  for (const ChartPath& c : l.paths) {
    QPen pen(c.colour, c.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    // The brush left over from the bars would otherwise fill the open line.
    p->setBrush(Qt::NoBrush);
    p->drawPath(strokeOf(c));
  }
  QFont sliceFont(AppTypography::family());
  sliceFont.setWeight(QFont::Bold);
  for (const ChartSlice& sl : l.slices) {
    p->setPen(Qt::NoPen);
    p->setBrush(sl.colour);
    p->drawPath(ringSlice(sl));
  }
  // Texts wait for a second pass so that a neighbouring slice painted later cannot cover them.
  for (const ChartSlice& sl : l.slices) {
    if (sl.text.isEmpty()) continue;
    sliceFont.setPixelSize(qMax(1, qRound(sl.textSize * AppTypography::scale())));
    p->setFont(sliceFont);
    p->setPen(Qt::white);
    const QFontMetricsF sfm(sliceFont);
    p->drawText(sl.textAt + QPointF(-sfm.horizontalAdvance(sl.text) / 2, (sfm.ascent() - sfm.descent()) / 2), sl.text);
  }
  for (const ChartSegment& s : l.segments) {
    QPen pen(s.colour, s.width);
    pen.setCapStyle(Qt::RoundCap);
    p->setPen(pen);
    p->drawLine(s.from, s.to);
  }
  for (const ChartDot& d : l.dots) {
    p->setPen(QPen(d.outline, d.outlineWidth));
    p->setBrush(d.fill);
    p->drawEllipse(d.centre, d.radius, d.radius);
  }
  p->restore();

  if (l.bottomFrameOnly) {
    p->setPen(QPen(dashChartGridFor(dark), 1));
    p->drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
  } else if (l.slices.empty()) {
    // A chart with slices gets no frame here, as a ring has no axes.
    p->setPen(QPen(QColor::fromRgba(dark ? 0xFF2C2C3Au : 0xFFE5E7EBu), 0.5));
    if (l.frameTop)
      p->drawLine(l.plot.topLeft(), l.plot.topRight());
    else
      p->drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
    p->drawLine(l.plot.topLeft(), l.plot.bottomLeft());
  }

  chartPaintReferenceLines(p, l);

  const TextStyle axis = AppTypography::chartAxisLabel();
  p->setFont(axis.font);
  p->setPen(axis.color);
  const QFontMetricsF fm(axis.font);
  // Lifting by the descent puts the text's lower edge on the given row.
  for (const ChartText& t : l.topLabels)
    p->drawText(QPointF(t.at.x() - fm.horizontalAdvance(t.text) / 2, t.at.y() - fm.descent()), t.text);
  for (const ChartText& t : l.rowLabels) {
    const QString text = fm.elidedText(t.text, Qt::ElideRight, l.rowLabelWidth);
    p->drawText(QPointF(t.at.x() - fm.horizontalAdvance(text), t.at.y() + (fm.ascent() - fm.descent()) / 2), text);
  }
  for (const ChartText& t : l.leftLabels) {
    const QString text = fm.elidedText(t.text, Qt::ElideRight, 54);
    p->drawText(QPointF(t.at.x() - fm.horizontalAdvance(text), t.at.y() + (fm.ascent() - fm.descent()) / 2), text);
  }
  if (l.flatBottomLabels) {
    for (const ChartText& t : l.bottomLabels) {
      const double w = fm.horizontalAdvance(t.text);
      // A label near either side is shifted to stay inside the item; one wider than the item
      // starts at 0.
      const double x = std::clamp(t.at.x() - w / 2, 0.0, std::max(0.0, width() - w));
      p->drawText(QPointF(x, t.at.y() + fm.ascent()), t.text);
    }
    return;
  }
  chartPaintTurnedBottomLabels(p, l, axis.font, fm, width());
}

int ChartPaint::tipAt(double x, double y) const {
  if (!to_.message.isEmpty()) return -1;
  return to_.tipAt(QPointF(x, y));
}

QVariantMap ChartPaint::tip(int index) const {
  // This also covers the -1 that tipAt gives for a miss.
  if (index < 0 || index >= int(to_.tips.size())) return {};
  QVariantList lines;
  for (const ChartTipLine& line : to_.tips[size_t(index)].lines)
    lines << QVariantMap{{QStringLiteral("text"), line.text},
                         {QStringLiteral("size"), line.size * AppTypography::scale()},
                         {QStringLiteral("weight"), line.weight}};
  return {{QStringLiteral("lines"), lines}, {QStringLiteral("point"), to_.tips[size_t(index)].point}};
}

QPointF ChartPaint::placeTip(int index, double width, double height) const {
  // The bounds start at (0, 0) because tips are placed in the item's own coordinates, not its
  // parent's.
  return to_.placeTip(index, QSizeF(width, height), QRectF(QPointF(0, 0), size()));
}
