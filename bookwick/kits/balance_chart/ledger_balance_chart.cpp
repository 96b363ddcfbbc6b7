/*
 * Turns a ledger's balance points into a step line, lets a touch pick one of them, and paints the
 * result. setChart takes a new answer and turns its fractions into spots; select stores only an
 * index, and the texts are read from the kept JSON when asked for. That index serves both the
 * spots and the JSON list they came from, so the two must keep the same order and length. The
 * state's changed signal makes the painter repaint, and the spots are scaled to the item's current
 * size on every paint.
 */
#include "kits/balance_chart/ledger_balance_chart.h"

#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <nlohmann/json.hpp>

namespace balance_chart {

// n points give 2n - 1 corners, since the first has no level run before it. In a plot of 100 ×
// 100, (0, 0.5) and (0.5, 0.2) give (0, 50), (50, 50), (50, 20).
std::vector<QPointF> steps(const std::vector<Spot>& points, double w, double h) {
  std::vector<QPointF> out;
  if (points.empty()) return out;
  out.reserve(points.size() * 2);
  out.emplace_back(points[0].x * w, points[0].y * h);
  for (size_t i = 1; i < points.size(); ++i) {
    out.emplace_back(points[i].x * w, points[i - 1].y * h);
    out.emplace_back(points[i].x * w, points[i].y * h);
  }
  return out;
}

std::optional<int> pick(const std::vector<Spot>& points, double w, double touchX) {
  // Written as !(w > 0) so that a NaN width is turned away along with zero and negative ones.
  if (points.empty() || !(w > 0)) return std::nullopt;
  int best = 0;
  double bestDistance = std::fabs(points[0].x * w - touchX);
  for (size_t i = 1; i < points.size(); ++i) {
    const double d = std::fabs(points[i].x * w - touchX);
    // With w 200, points at 0, 0.5 and 1 and a touch at 140, the distances are 140, 40 and 60, so
    // index 1 wins.
    if (d < bestDistance) {
      best = int(i);
      bestDistance = d;
    }
  }
  return best;
}

QString intervalLine(const QString& fromYmd, const QString& toYmd) {
  if (fromYmd == toYmd) return QStringLiteral("On ") + OnbFmt::fullDate(std::optional<QString>(fromYmd));
  return QStringLiteral("Stayed at this level: ") + OnbFmt::fullDate(std::optional<QString>(fromYmd)) + QStringLiteral(" to ") +
         OnbFmt::fullDate(std::optional<QString>(toYmd));
}

}  // namespace balance_chart

namespace {

// One lasting empty array, so listOr can hand out a reference even when there is no list.
const Json& emptyList() {
  static const Json e = Json::array();
  return e;
}

const Json& listOr(const StoryValue& v) { return v && v->is_array() ? *v : emptyList(); }

// An element without a fraction still gets a spot, at 0: leaving it out would shift every later
// index away from its JSON entry.
std::vector<balance_chart::Spot> spotsOf(const Json& list) {
  std::vector<balance_chart::Spot> out;
  out.reserve(list.size());
  for (const Json& p : list)
    out.push_back({json::number(p, "x_fraction").value_or(0), json::number(p, "y_fraction").value_or(0)});
  return out;
}

}  // namespace

LedgerBalanceChartState::LedgerBalanceChartState(QObject* parent)
    : QObject(parent),
      ticks_(new KeyedListModel<BalanceTickRow>({{"fraction", &BalanceTickRow::fraction}, {"tickLabel", &BalanceTickRow::label}},
                                                [](const BalanceTickRow& r) { return QString::number(r.fraction); }, this)) {}

void LedgerBalanceChartState::setChart(LedgerStoryGroupings chart, bool showHighest, Format formatAmount) {
  const StoryValue points = chart.entry("points");
  // Must run before points_ is replaced. Two absent values count as the same; a plain value is
  // also compared by content, a list or map only by StoryValue's own ==.
  const bool samePoints = points == points_ || (points && points_ && !points->is_structured() && json::equals(*points, *points_));
  if (!samePoints) selected_.reset();
  chart_ = std::move(chart);
  points_ = points;
  showHighest_ = showHighest;
  format_ = std::move(formatAmount);
  line_ = spotsOf(listOr(points_));
  const StoryValue daily = chart_.entry("daily_points");
  // A daily_points that is present but not a list leaves nothing to pick; only an absent one falls
  // back to the drawn line. detail() makes the same choice.
  selectable_ = daily ? spotsOf(listOr(daily)) : line_;
  std::vector<BalanceTickRow> ticks;
  for (const Json& t : listOr(chart_.entry("ticks")))
    ticks.push_back({json::number(t, "y_fraction").value_or(0),
                     format_ ? format_(t.is_object() && t.contains("amount") ? t["amount"] : Json(nullptr)) : QString()});
  ticks_->setRows(std::move(ticks));
  Q_EMIT changed();
}

void LedgerBalanceChartState::select(double touchX, double plotWidth) {
  const std::optional<int> p = balance_chart::pick(selectable_, plotWidth, touchX);
  // A touch that finds no point leaves the earlier selection standing.
  if (!p) return;
  selected_ = p;
  Q_EMIT changed();
}

std::optional<balance_chart::Spot> LedgerBalanceChartState::selectedSpot() const {
  // A selection survives a setChart with the same points, though daily_points may have become
  // shorter: index 20 in a list now 10 long reads as no selection.
  if (!selected_ || size_t(*selected_) >= selectable_.size()) return std::nullopt;
  return selectable_[size_t(*selected_)];
}

QString LedgerBalanceChartState::hint() const {
  return line_.size() == 1 ? QStringLiteral("Tap the point for the exact balance") : QStringLiteral("Touch or slide for the exact balance");
}

LedgerBalanceDetail LedgerBalanceChartState::detail() const {
  // This also proves the index in range for the JSON list below, which has as many entries as
  // selectable_.
  if (!selectedSpot()) return {};
  const StoryValue daily = chart_.entry("daily_points");
  const Json& p = listOr(daily ? daily : points_)[size_t(*selected_)];
  return {OnbFmt::fullDate(json::string(p, "date")),
          OnbFmt::moneyText(p.is_object() && p.contains("amount") ? p["amount"] : Json(nullptr), true),
          json::textAt(p, "balance_side_label")};
}

QString LedgerBalanceChartState::firstDate() const {
  const Json& l = listOr(points_);
  return l.empty() ? QString() : OnbFmt::date(json::string(l.front(), "date"));
}

QString LedgerBalanceChartState::lastDate() const {
  const Json& l = listOr(points_);
  return l.empty() ? QString() : OnbFmt::date(json::string(l.back(), "date"));
}

std::vector<double> LedgerBalanceChartState::tickFractions() const {
  std::vector<double> out;
  for (const Json& t : listOr(chart_.entry("ticks"))) out.push_back(json::number(t, "y_fraction").value_or(0));
  return out;
}

QString LedgerBalanceChartState::highestHeadline() const {
  const Json& m = chart_.at("maximum");
  return format_ && m.is_object() ? format_(m.contains("amount") ? m["amount"] : Json(nullptr)) : QString();
}

QString LedgerBalanceChartState::highestExact() const {
  const Json& m = chart_.at("maximum");
  return OnbFmt::moneyText(m.is_object() && m.contains("amount") ? m["amount"] : Json(nullptr), true);
}

QStringList LedgerBalanceChartState::intervals() const {
  QStringList out;
  const Json& m = chart_.at("maximum");
  const Json* list = m.is_object() ? json::array(m, "intervals") : nullptr;
  if (list)
    for (const Json& i : *list) out << balance_chart::intervalLine(json::textAt(i, "from_date"), json::textAt(i, "to_date"));
  return out;
}

// ---- painter -----------------------------------------------------------------------------------------

LedgerBalanceChartPainter::LedgerBalanceChartPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &LedgerBalanceChartPainter::colorsChanged, this, [this] { update(); });
}

void LedgerBalanceChartPainter::setChart(LedgerBalanceChartState* chart) {
  if (chart == chart_) return;
  // Without this the former state would go on repainting this item.
  if (chart_) disconnect(chart_, nullptr, this, nullptr);
  chart_ = chart;
  if (chart_) connect(chart_, &LedgerBalanceChartState::changed, this, [this] { update(); });
  update();
  Q_EMIT chartChanged();
}

void LedgerBalanceChartPainter::paint(QPainter* p) {
  if (!chart_) return;
  const double w = width(), h = height();
  p->setPen(QPen(gridColor_, 1));
  for (const double y : chart_->tickFractions()) p->drawLine(QPointF(0, y * h), QPointF(w, y * h));
  const auto dot = [&](const balance_chart::Spot& s) {
    p->setPen(Qt::NoPen);
    p->setBrush(lineColor_);
    p->drawEllipse(QPointF(s.x * w, s.y * h), 4, 4);
  };
  // A lone point makes a single corner, too few for the path below, so a dot stands for it.
  if (chart_->line().size() == 1) dot(chart_->line().front());
  if (const std::optional<balance_chart::Spot> s = chart_->selectedSpot()) {
    QColor guide = lineColor_;
    guide.setAlphaF(0.4f);
    p->setPen(QPen(guide, 1));
    p->drawLine(QPointF(s->x * w, 0), QPointF(s->x * w, h));
    dot(*s);
  }
  const std::vector<QPointF> line = balance_chart::steps(chart_->line(), w, h);
  if (line.size() > 1) {
    QPainterPath path(line.front());
    for (size_t i = 1; i < line.size(); ++i) path.lineTo(line[i]);
    // dot() leaves a solid brush on the painter; with it drawPath would fill the shape between the
    // steps.
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(lineColor_, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p->drawPath(path);
  }
}
