/*
 * Draws a line chart from a JSON map and turns taps into point indexes. layout computes all
 * positions from the map, the size and a text measuring function, and paint only draws the result,
 * so the geometry needs no painter. pick uses the same xOf as layout, which keeps taps in line
 * with the dots. The setters ignore equal values and otherwise end in repaint, which counts the
 * request and schedules the painting.
 */
#include "widgets/charts/profit_monthly_chart.h"

#include "kits/qb/qb_widgets.h"
#include "core/reply_check.h"
#include "kits/report/chart_time_axis.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace profit_line {

namespace {
double number(const Json& m, const char* key) {
  const Json* v = m.is_object() && m.contains(key) ? &m[key] : nullptr;
  return v && v->is_number() ? v->get<double>() : 0.0;
}
const Json& list(const Json& m, const char* key) {
  // Static, because the function returns a reference: an absent or mistyped list must outlive the
  // call. Callers then loop over nothing.
  static const Json none = Json::array();
  return m.is_object() && m.contains(key) && m[key].is_array() ? m[key] : none;
}
// Left edge for the anchor and alignment, held inside the canvas.
double leftOf(double x, double w, double canvas, bool centred) {
  const double left = centred ? x - w / 2 : x - w;
  // The upper bound is kept at 0 or more, since clamp needs ordered bounds; a label wider than the
  // canvas starts at 0.
  return std::clamp(left, 0.0, std::max(0.0, canvas - w));
}
std::optional<qint64> indexOf(const Json& p) {
  if (!p.is_object() || !p.contains("index") || !p["index"].is_number_integer()) return std::nullopt;
  return p["index"].get<qint64>();
}
}  // namespace

// Leaves 48 on the left for tick labels and 12 on the right: at width 360, ratio 0 gives 48 and
// ratio 1 gives 348.
double xOf(double ratio, double width) { return 48 + (width - 60) * ratio; }
// Ratio 1 is the top. At height 218, ratio 1 gives 12 and ratio 0 gives 188, which leaves 30 below
// for the axis labels.
double yOf(double ratio, double height) { return 12 + (height - 42) * (1 - ratio); }

bool labelled(int position, int count) {
  if (position == 0 || position == count - 1) return true;
  // Up to four points, only the first and last are labelled; beyond that every third is added: 12
  // points give 0, 3, 6, 9 and 11.
  return count > 4 && position % 3 == 0;
}

Geometry layout(const Json& chart, QSizeF size, int selected, const TextWidth& width, double textHeight) {
  Geometry g;
  const double W = size.width(), H = size.height();
  for (const Json& t : list(chart, "ticks")) {
    const double y = yOf(number(t, "ratio"), H);
    g.grid.emplace_back(48, y, W - 12, y);
    const Json& v = t.is_object() && t.contains("value") ? t["value"] : Json();
    // The value may come as a string or a number; text that does not parse, or another type,
    // counts as 0.
    const QString text = QbMoney::compact(v.is_string() ? json::text(v).toDouble() : v.is_number() ? v.get<double>() : 0.0);
    const double w = width(text);
    g.tickLabels.push_back({text, QRectF(leftOf(42, w, W, false), y - 6, w, textHeight)});
  }
  const double zero = yOf(number(chart, "zero_ratio"), H);
  g.grid.emplace_back(48, zero, W - 12, zero);
  const Json& points = list(chart, "points");
  std::optional<qint64> previousIndex;
  QPointF previous;
  for (size_t i = 0; i < points.size(); ++i) {
    const Json& p = points[i];
    const QPointF at(xOf(number(p, "x_ratio"), W), yOf(number(p, "y_ratio"), H));
    const std::optional<qint64> index = indexOf(p);
    // Indexes 3, 4, 6 give a segment from 3 to 4 and a gap before 6. A point without an integer
    // index also breaks the line, since it clears previousIndex below.
    if (previousIndex && index && *index == *previousIndex + 1) g.segments.emplace_back(previous, at);
    const bool isSelected = index && *index == selected;
    if (isSelected) g.selection = QLineF(at.x(), 12, at.x(), H - 30);
    const Json& end = p.is_object() && p.contains("end_value") ? p["end_value"] : Json();
    // The sign is read from the text of end_value, so only a string starting with a minus marks a
    // loss.
    g.dots.push_back({at, isSelected ? 5.0 : 3.2, end.is_string() && json::text(end).startsWith(QLatin1Char('-'))});
    if (labelled(int(i), int(points.size()))) {
      const QString text = chartPointLabel(p);
      const double w = width(text);
      g.axisLabels.push_back({text, QRectF(leftOf(at.x(), w, W, true), H - 20, w, textHeight)});
    }
    previousIndex = index;
    previous = at;
  }
  return g;
}

std::optional<int> pick(const Json& chart, double width, double tapX) {
  std::optional<int> best;
  double bestDistance = 0;
  for (const Json& p : list(chart, "points")) {
    const std::optional<qint64> index = indexOf(p);
    if (!index) continue;
    const double d = std::fabs(xOf(number(p, "x_ratio"), width) - tapX);
    // The later of two equally near points wins.
    if (!best || d <= bestDistance) {
      best = int(*index);
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace profit_line

ProfitMonthlyChart::ProfitMonthlyChart(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // A QQuickItem accepts no mouse buttons by default, so without this no tap would arrive.
  setAcceptedMouseButtons(Qt::LeftButton);
  setImplicitHeight(profit_line::kHeight);
  font_.setPixelSize(11);
  connect(this, &QQuickItem::widthChanged, this, &ProfitMonthlyChart::repaint);
  connect(this, &QQuickItem::heightChanged, this, &ProfitMonthlyChart::repaint);
}

void ProfitMonthlyChart::repaint() {
  ++repaints_;
  emit repaintsChanged();
  update();
}

void ProfitMonthlyChart::setChart(const QVariant& v) {
  // A variant of another type converts to an empty ProfitChartData, whose null map makes paint and
  // tapAt do nothing.
  const ProfitChartData d = v.value<ProfitChartData>();
  if (d == data_) return;
  data_ = d;
  emit chartChanged();
  repaint();
}

void ProfitMonthlyChart::setSelectedIndex(int i) {
  if (i == selected_) return;
  selected_ = i;
  emit selectedIndexChanged();
  repaint();
}

void ProfitMonthlyChart::setDark(bool d) {
  if (d == dark_) return;
  dark_ = d;
  emit styleChanged();
  repaint();
}

void ProfitMonthlyChart::setLabelFont(const QFont& f) {
  if (f == font_) return;
  font_ = f;
  emit styleChanged();
  repaint();
}

void ProfitMonthlyChart::setLabelColor(const QColor& c) {
  if (c == labelColor_) return;
  labelColor_ = c;
  emit styleChanged();
  repaint();
}

void ProfitMonthlyChart::tapAt(double x) {
  if (!data_.map) return;
  if (const std::optional<int> i = profit_line::pick(*data_.map, width(), x)) emit pointPicked(*i);
}

// The press must be accepted, as the base class ignores it and the release would then not be
// delivered here.
void ProfitMonthlyChart::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ProfitMonthlyChart::mouseReleaseEvent(QMouseEvent* event) { tapAt(event->position().x()); }

void ProfitMonthlyChart::paint(QPainter* painter) {
  if (!data_.map) return;
  painter->setRenderHint(QPainter::Antialiasing);
  QFont f = font_;
  // The size is fixed at 11 whatever the given font says. The same font measures and draws the
  // text, so the boxes fit.
  f.setPixelSize(11);
  const QFontMetricsF metrics(f);
  const profit_line::Geometry g =
      profit_line::layout(*data_.map, size(), selected_, [&](const QString& t) { return metrics.horizontalAdvance(t); },
                          metrics.height());
  const QColor border = dark_ ? QColor(0x2C, 0x2C, 0x3A) : QColor(0xE5, 0xE7, 0xEB);
  // Drawn back to front: grid, selection line, segments, then dots, so that the dots cover the
  // line ends.
  painter->setPen(QPen(border, 1));
  for (const QLineF& l : g.grid) painter->drawLine(l);
  if (g.selection) painter->drawLine(*g.selection);
  painter->setPen(QPen(QColor(0x4B, 0x55, 0x63), 2.3, Qt::SolidLine, Qt::RoundCap));
  for (const QLineF& l : g.segments) painter->drawLine(l);
  painter->setPen(Qt::NoPen);
  for (const profit_line::Dot& d : g.dots) {
    painter->setBrush(d.loss ? QColor(0xEF, 0x44, 0x44) : QColor(0x16, 0xA3, 0x4A));
    painter->drawEllipse(d.at, d.radius, d.radius);
  }
  painter->setFont(f);
  painter->setPen(labelColor_);
  for (const profit_line::Label& l : g.tickLabels) painter->drawText(l.box, Qt::AlignLeft | Qt::AlignTop, l.text);
  for (const profit_line::Label& l : g.axisLabels) painter->drawText(l.box, Qt::AlignLeft | Qt::AlignTop, l.text);
}
