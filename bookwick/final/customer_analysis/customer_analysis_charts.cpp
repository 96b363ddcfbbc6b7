/*
 * Turns a chart's JSON into geometry, list rows, painted shapes and accessibility nodes. The free
 * functions pick a layout and do plain arithmetic on ratios from 0 to 1; the chart state holds the
 * current chart and refills its list models, and the two painted items draw from the same
 * functions. A new chart goes through setChart, which stores options, points and the chart's own
 * keys before it builds rows, since the rows read all of those. Drawing, tapping and the
 * accessibility nodes share plotX, so a point is hit and announced where it is drawn.
 */
#include "final/customer_analysis/customer_analysis_charts.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/kit/customer_ledger_money.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/chart_time_axis.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QColor>
#include <QPointer>
#include <QQuickWindow>
#include <QPainter>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ca = customer_analysis;

namespace analysis_chart {

namespace {

// Written as 0xAARRGGBB, the order QColor::fromRgba takes, so the leading FF is full opacity.
constexpr quint32 kIncome = 0xFF16A34A, kExpense = 0xFFEF4444;

// Keeps a missing or null ratio apart from a real one, so that callers can fall back to another
// value or leave a gap.
std::optional<double> ratioIf(const Json& m, const char* key) {
  const Json* v = ca::at(m, key);
  if (!v || v->is_null()) return std::nullopt;
  return ca::ratio(v);
}

// A value that can't be read counts as 0 and so as not negative.
bool belowZero(const Json& point) { return ca::number(ca::at(point, "value")).value_or(0) < 0; }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

// The order of the tests matters. A chart with neither points nor groups is Empty whatever its
// kind, and a paired_comparison becomes Groups only when its groups list has entries, otherwise
// Rows. A kind not named here is drawn as a Plot.
Layout layoutOf(const Json& chart) {
  // Every element of a list counts (one that is no map reads as an empty one): only the lengths matter here.
  const auto listed = [&](const char* key) {
    const Json* v = ca::at(chart, key);
    return v && v->is_array() && !v->empty();
  };
  const bool points = listed("points"), groups = listed("groups");
  if (!points && !groups) return Layout::Empty;
  const QString kind = ca::text(chart, "kind");
  if (kind == u"calendar") return Layout::Calendar;
  if (kind == u"records") return Layout::Records;
  if (kind == u"paired_comparison" && groups) return Layout::Groups;
  if (kind == u"paired_comparison" || kind == u"share" || kind == u"item_bars") return Layout::Rows;
  return Layout::Plot;
}

// Leaves 22 px free on either side, so at width 300 a ratio of 0.5 lands at 22 + 0.5 * 256 = 150.
// Ratios outside 0 to 1 stick to the edge. Below a width of 44 the span turns negative, which is
// why the plot's paint stops there.
double plotX(double ratio, double width) { return 22 + clamp01(ratio) * (width - 44); }
// Screen y grows downwards, so ratio 1 gives 14 and ratio 0 gives 152.
double plotY(double ratio) { return 14 + (1 - clamp01(ratio)) * 138; }

RowBar rowBar(const Json& point, const Json& chart) {
  RowBar b;
  // A bar without its own start begins at the chart's zero line, and one without an end stops at
  // y_ratio.
  b.start = ratioIf(point, "start_ratio").value_or(ca::ratio(ca::at(chart, "zero_ratio")));
  b.end = ratioIf(point, "end_ratio").value_or(ca::ratio(ca::at(point, "y_ratio")));
  const std::optional<double> zero = ca::number(ca::at(chart, "zero_ratio"));
  // The mark is kept only when zero falls inside the track; at 0 or 1 it would just repeat the
  // track's edge.
  if (zero && *zero > 0.001 && *zero < 0.999) b.zero = *zero;
  b.negative = belowZero(point);
  return b;
}

RowBarPaint rowBarPaint(const RowBar& bar, bool keepIncomeColour, double w, double h) {
  RowBarPaint p;
  p.track = QRectF(0, 0, std::max(0.0, w), std::max(0.0, h));
  // Start and end may come in either order, as when a negative value runs left from zero: start
  // 0.4 and end 0.1 on a 200 px track give a bar from 20 to 80.
  const double a = std::min(bar.start, bar.end) * w, b = std::max(bar.start, bar.end) * w;
  // Under one pixel there is no bar at all, so a value at zero leaves the bare track.
  if (b - a >= 1) p.bar = QRectF(a, 0, b - a, h);
  if (bar.zero) p.zeroMark = QLineF(*bar.zero * w, -2, *bar.zero * w, h + 2);
  p.colour = bar.negative && !keepIncomeColour ? kExpense : kIncome;
  return p;
}

// Text size wins over width: at a scale of 1.5, 12.5 * 1.5 = 18.75 passes 18 and there are two
// columns however wide the space is.
int calendarColumns(double width, double textScale) {
  if (12.5 * textScale > 18) return 2;
  return width >= 280 ? 4 : 3;
}

// True once there are more months than columns: 12 months in 4 columns need three times the width.
// The 1e-9 absorbs the rounding of the division when the count just fits, and a width of 0, before
// layout, doesn't scroll.
bool calendarScrolls(int count, double width, double textScale) {
  if (width <= 0) return false;
  return count * (width / calendarColumns(width, textScale)) > width + 1e-9;
}

QString calendarValueText(const Json& point) {
  // A zero month reads "No Sales" only when has_activity is present and false. With activity, or
  // without the flag, it reads "Net" before the value, so a month whose entries cancel out isn't
  // shown as idle.
  if (ca::number(ca::at(point, "value")).value_or(0) == 0) {
    const Json* active = ca::at(point, "has_activity");
    if (active && active->is_boolean() && !active->get<bool>()) return QStringLiteral("No Sales");
    return QStringLiteral("Net ") + ca::value(point, true);
  }
  return ca::value(point, true);
}

// Five pixels stay free above and below, so at height 100 the ratios 0 and 1 map to 95 and 5. The
// bar takes the middle 54% of the width, with 23% left on each side.
MonthBarPaint monthBarPaint(double start, double end, double zero, bool negative, double w, double h) {
  const auto y = [h](double p) { return 5 + (1 - clamp01(p)) * (h - 10); };
  MonthBarPaint m;
  m.zeroY = y(zero);
  const double top = std::min(y(start), y(end)), bottom = std::max(y(start), y(end));
  if (bottom - top >= 1) m.bar = QRectF(0.23 * w, top, 0.54 * w, bottom - top);
  m.colour = negative ? kExpense : kIncome;
  return m;
}

// Works out all the shapes of the plot without touching a painter. The line, timeline and
// grouped_bars branches each return early, and any other kind falls through to the bars at the
// end.
PlotGeometry plotGeometry(const Json& chart, std::span<const Json> points, double width, const QString& selectedKey,
                          bool highlight, std::optional<OnbFamily> family) {
  PlotGeometry g;
  const double zero = ca::ratio(ca::at(chart, "zero_ratio"));
  g.zeroY = plotY(zero);
  const QString kind = ca::text(chart, "kind");
  const quint32 familyColour = family ? OnbTheme::base(*family) : kIncome;
  // An empty selection must match nothing, because points that can't be drilled have an empty
  // drill_key too.
  const auto selected = [&](const Json& p) { return !selectedKey.isEmpty() && ca::text(p, "drill_key") == selectedKey; };
  const int n = int(points.size());
  if (kind == u"line") {
    std::vector<QPointF> piece;
    for (const Json& p : points) {
      const std::optional<double> y = ratioIf(p, "y_ratio");
      // A point without a ratio closes the current piece, so the line shows a gap instead of
      // joining across it. With ratios at points 1, 2 and 4 there are two pieces, and the second
      // is a single point that shows only as a dot. clear() gives the moved-from vector a known
      // state before it is filled again.
      if (!y) {
        if (!piece.empty()) g.linePieces.push_back(std::move(piece));
        piece.clear();
        continue;
      }
      const QPointF at(plotX(ca::dayX(p), width), plotY(*y));
      piece.push_back(at);
      g.dots.emplace_back(at, selected(p) ? 7.0 : 4.0);
    }
    if (!piece.empty()) g.linePieces.push_back(std::move(piece));
    return g;
  }
  if (kind == u"timeline") {
    for (const Json& p : points)
      if (const std::optional<double> y = ratioIf(p, "y_ratio")) {
        const QPointF at(plotX(ca::dayX(p), width), plotY(*y));
        g.stems.emplace_back(QPointF(at.x(), g.zeroY), at);
        g.dots.emplace_back(at, 5.0);
      }
    return g;
  }
  if (kind == u"grouped_bars") {
    // The slot narrows as points are added: at width 300 with 7 points it is 256 / 8 = 32. The
    // clamp keeps a lone point from filling the plot and a long list from shrinking to nothing.
    const double G = std::clamp((width - 44) / (n + 1), 16.0, 44.0);
    for (const Json& p : points) {
      const double x = plotX(ca::dayX(p), width);
      if (highlight && selected(p)) g.bands.emplace_back(x - 0.75 * G, 0, 1.5 * G, kPlotHeight);
      const std::vector<Json> series = ca::maps(p, "series");
      const int count = std::max<int>(1, int(series.size()));
      // Two series in a 32 px slot get (32 - 2) / 2 = 15 px each, with 2 px between them. The x
      // comes from i, so a series that is skipped leaves its place empty and the others don't
      // shift.
      const double w = (G - 2) / count;
      for (int i = 0; i < int(series.size()); ++i) {
        const std::optional<double> end = ratioIf(series[size_t(i)], "end_ratio");
        if (!end) continue;
        const double top = std::min(plotY(ratioIf(series[size_t(i)], "start_ratio").value_or(zero)), plotY(*end));
        const double bottom = std::max(plotY(ratioIf(series[size_t(i)], "start_ratio").value_or(zero)), plotY(*end));
        if (bottom - top < 1) continue;
        g.bars.push_back({QRectF(x - G / 2 + i * (w + 2), top, w, bottom - top),
                          belowZero(series[size_t(i)]) ? kExpense : familyColour, i == 0 ? 1.0 : 0.45});
      }
    }
    return g;
  }
  // Bridge and plain bars.
  const double B = std::clamp((width - 44) / (n + 1), 12.0, 38.0);
  // The other bars fade to 0.32 only while highlighting is on and a key is selected.
  const bool anySelected = highlight && !selectedKey.isEmpty();
  std::vector<std::pair<double, double>> ends;  // x, end y of each drawn bar, for the bridge's connectors
  for (const Json& p : points) {
    const std::optional<double> y = ratioIf(p, "y_ratio");
    if (!y) continue;
    const double x = plotX(ca::dayX(p), width);
    if (highlight && selected(p)) g.bands.emplace_back(x - 0.75 * B, 0, 1.5 * B, kPlotHeight);
    // A point with its own start and end floats between them, as a bridge step needs; without them
    // the bar runs from the zero line to y_ratio.
    const double from = plotY(ratioIf(p, "start_ratio").value_or(zero));
    const double to = plotY(ratioIf(p, "end_ratio").value_or(*y));
    if (std::abs(to - from) >= 1) {
      // With a family every bar here takes its colour, negative or not, whereas grouped bars keep
      // red for a negative series.
      const quint32 colour = family ? familyColour : (belowZero(p) ? kExpense : kIncome);
      g.bars.push_back({QRectF(x - B / 2, std::min(from, to), B, std::abs(to - from)), colour,
                        anySelected && !selected(p) ? 0.32 : 1.0});
    }
    // Recorded even when the bar was too thin to draw, so a bridge's connectors still pass through
    // a step of no change.
    ends.emplace_back(x, to);
  }
  // Each connector is level at the height where its left bar ends and spans the space between the
  // two bars. Writing i + 1 < size() matters for an empty list, where size() - 1 would wrap round.
  if (kind == u"bridge")
    for (size_t i = 0; i + 1 < ends.size(); ++i)
      g.connectors.emplace_back(QPointF(ends[i].first + B / 2, ends[i].second),
                                QPointF(ends[i + 1].first - B / 2, ends[i].second));
  return g;
}

// Gives the index of the closest point that has a drill_key, or -1 when none has. There is no
// limit on the distance, so a tap far from all points still finds one. On a tie the earlier point
// wins, because the test is strict.
int nearestDrillable(std::span<const Json> points, double width, double tapX) {
  int best = -1;
  double distance = 0;
  for (int i = 0; i < int(points.size()); ++i) {
    if (ca::text(points[size_t(i)], "drill_key").isEmpty()) continue;
    const double d = std::abs(plotX(ca::dayX(points[size_t(i)]), width) - tapX);
    if (best < 0 || d < distance) {
      best = i;
      distance = d;
    }
  }
  return best;
}

bool compactAxis(bool asked, int count, double textScale) { return asked || count > 6 || 10 * textScale > 14.5; }

}  // namespace analysis_chart

namespace ac = analysis_chart;

// Each row is one map handed out whole under the role "row". The second function reads the row's
// own key; group and axis rows carry none, so for them it gives an empty string.
AnalysisRowModel* analysisRowModel(QObject* parent) {
  return new AnalysisRowModel({{"row", [](const QVariantMap& r) { return r; }}},
                              [](const QVariantMap& r) { return r.value(QStringLiteral("key")).toString(); }, parent);
}

void setModelRows(AnalysisRowModel* model, const QVariantList& rows) {
  std::vector<QVariantMap> out;
  out.reserve(size_t(rows.size()));
  for (const QVariant& r : rows) out.push_back(r.toMap());
  model->setRows(std::move(out));
}

// The models are made once with this object as their parent, and setChart refills them rather than
// replacing them.
AnalysisChartState::AnalysisChartState(QObject* parent)
    : QObject(parent),
      rowsModel_(analysisRowModel(this)),
      groupsModel_(analysisRowModel(this)),
      recordsModel_(analysisRowModel(this)),
      monthsModel_(analysisRowModel(this)),
      axisModel_(analysisRowModel(this)) {}

// Compares a chart with the one held in its split form, where chart_ has every key but points. The
// sizes must agree after allowing for that one key; then finding each sent key with an equal value
// proves that neither side has extras. A chart without points equals one with an empty list.
bool AnalysisChartState::holds(const Json& chart) const {
  if (chart.size() != chart_.size() + (chart.contains("points") ? 1 : 0)) return false;
  for (auto it = chart.begin(); it != chart.end(); ++it) {
    if (it.key() == "points") continue;
    const auto mine = chart_.find(it.key());
    if (mine == chart_.end() || *mine != it.value()) return false;
  }
  // Points that are no list read as none, as they are drawn.
  const Json* sent = ca::at(chart, "points");
  const size_t n = sent && sent->is_array() ? sent->size() : 0;
  if (n != points_.size()) return false;
  // The drawing order is the sent order, so the points compare in step.
  for (size_t i = 0; i < n; ++i) {
    const Json& p = (*sent)[i];
    // An element that is no object was stored as an empty one, so it matches only an empty one.
    if (p.is_object() ? p != points_[i] : !points_[i].empty()) return false;
  }
  return true;
}

// A field added to Options must be compared here too, or setChart takes a change in it alone for
// no change and keeps the old rows.
bool AnalysisChartState::sameOptions(const Options& o) const {
  return o.reportId == o_.reportId && o.selectedKey == o_.selectedKey && o.openHint == o_.openHint &&
         o.keepIncomeColour == o_.keepIncomeColour && o.compactAxis == o_.compactAxis &&
         o.highlightSelection == o_.highlightSelection && o.family == o_.family && o.unit == o_.unit &&
         o.showExact == o_.showExact;
}

// Compares before copying, so sending the same content again costs no copy. The copy is needed
// otherwise, because points_ will look into the held chart and the caller's reference may end
// sooner.
void AnalysisChartState::setChart(const Json& chart, Options options) {
  static const Json kNone = Json::object();
  const Json& c = chart.is_object() ? chart : kNone;
  if (holds(c) && sameOptions(options)) return;
  setChart(std::make_shared<const Json>(c), std::move(options));
}

void AnalysisChartState::setChart(std::shared_ptr<const Json> chart, Options options) {
  static const auto kNone = std::make_shared<const Json>(Json::object());
  if (!chart || !chart->is_object()) chart = kNone;
  // The pointers are compared first, as that settles the matter without walking the points. When
  // nothing changed it returns before any model is refilled or signal sent.
  if ((chart == held_ || holds(*chart)) && sameOptions(options)) return;
  const Json& c = *chart;
  // Must come before the rows are built, which read reportId, unit and showExact from o_.
  o_ = std::move(options);
  // The cast goes from one enum to another by number, so the two must give the same layouts the
  // same values.
  layout_ = static_cast<Layout>(ac::layoutOf(c));
  // The points are read in place from the chart handed over, which stays as it is while held; the chart's
  // own keys are copied apart. Copying each point (a daily chart's 365) was most of what a long chart cost
  // over a short one.
  Json own = Json::object();
  // points_ is only a view and may look into mended_, so it is emptied before mended_ is cleared.
  points_ = {};
  mended_.clear();
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it.key() != "points") {
      own[it.key()] = it.value();
      continue;
    }
    if (!it->is_array()) continue;
    const Json::array_t& sent = it->get_ref<const Json::array_t&>();
    if (std::all_of(sent.begin(), sent.end(), [](const Json& e) { return e.is_object(); })) {
      points_ = std::span<const Json>(sent);
      continue;
    }
    // A single element that is no object makes the whole list be copied, with {} in its place so
    // that indexes and count stay as sent. The span is taken after the last push_back, since
    // growth could move the storage under it.
    mended_.reserve(sent.size());
    for (const Json& e : sent) mended_.push_back(e.is_object() ? e : Json::object());
    points_ = std::span<const Json>(mended_);
  }
  // Holding the pointer keeps the memory under points_ alive. The old chart is let go only here,
  // once points_ no longer looks into it.
  held_ = std::move(chart);
  chart_ = std::move(own);
  // Needs the new points_. A bridge is never taken for a time series, so its axis shows the
  // points' own labels.
  timeSeries_ = ca::text(chart_, "kind") != u"bridge" && chartPointsAreTimeSeries(points_);
  // Only what the layout draws is laid out.
  rows_ = layout_ == Layout::Rows ? rowsOf(points_) : QVariantList();
  groups_.clear();
  if (layout_ == Layout::Groups)
    for (const Json& g : ca::maps(chart_, "groups"))
    groups_.push_back(QVariantMap{{QStringLiteral("label"), ca::text(g, "label")},
                                  {QStringLiteral("rows"), rowsOf(ca::maps(g, "points"))}});
  records_.clear();
  months_.clear();
  const QString prefix = QStringLiteral("chart-") + o_.reportId + QLatin1Char('-');
  // For layouts other than Records and Calendar this pass adds nothing, and both lists stay empty.
  for (const Json& p : points_) {
    if (layout_ == Layout::Records)
      records_.push_back(QVariantMap{{QStringLiteral("key"), prefix + ca::text(p, "key")},
                                   {QStringLiteral("label"), ca::text(p, "label")},
                                   {QStringLiteral("valueText"), ca::value(p)},
                                   {QStringLiteral("detail"), ca::text(p, "detail")},
                                   {QStringLiteral("drill"), ca::text(p, "drill_key")}});
    if (layout_ != Layout::Calendar) continue;
    // A month passes on zero_ratio even at 0 or 1, because its bar always draws the zero line; a
    // row drops it there.
    const ac::RowBar bar = ac::rowBar(p, chart_);
    months_.push_back(QVariantMap{{QStringLiteral("key"), prefix + ca::text(p, "key")},
                                  {QStringLiteral("valueText"), ac::calendarValueText(p)},
                                  {QStringLiteral("label"), chartPointLabel(p)},
                                  {QStringLiteral("start"), bar.start},
                                  {QStringLiteral("end"), bar.end},
                                  {QStringLiteral("zero"), ca::ratio(ca::at(chart_, "zero_ratio"))},
                                  {QStringLiteral("negative"), bar.negative},
                                  {QStringLiteral("drill"), ca::text(p, "drill_key")}});
  }
  // The models are filled before the signals go out, so a listener that reads them finds the new
  // chart. axis() relies on points_ and timeSeries_ being set by now.
  setModelRows(rowsModel_, rows_);
  setModelRows(groupsModel_, groups_);
  setModelRows(recordsModel_, records_);
  setModelRows(monthsModel_, months_);
  setModelRows(axisModel_, axis());
  Q_EMIT chartChanged();
  Q_EMIT axisChanged();
  Q_EMIT selectionChanged();
}

// Serves both the flat list and each group. The bars of a group are measured against the whole
// chart's zero_ratio, so chart_ must already hold the new chart.
QVariantList AnalysisChartState::rowsOf(std::span<const Json> points) const {
  QVariantList out;
  const QString prefix = QStringLiteral("chart-") + o_.reportId + QLatin1Char('-');
  for (const Json& p : points) {
    const ac::RowBar bar = ac::rowBar(p, chart_);
    const std::optional<double> n = ca::number(ca::at(p, "value"));
    QString valueText = ca::value(p), exactText;
    // With a unit chosen, INR values are written in it, and the exact figure is added only on
    // request. Other points keep the plain text unless the report is I6.
    if (o_.unit && ca::text(p, "unit") == u"INR") {
      valueText = QbMoney::summary(n, o_.unit);
      if (o_.showExact) exactText = QbMoney::exact(n);
    } else if (o_.reportId == u"I6") {
      const CustomerMoneyParts m = CustomerLedgerMoney::parts(n, QString(), QString(), false, true);
      valueText = m.spoken;
    }
    // A zero of -1 stands for no mark, since the value sent on is a plain number and can't be
    // absent.
    out.push_back(QVariantMap{{QStringLiteral("key"), prefix + ca::text(p, "key")},
                              {QStringLiteral("label"), ca::text(p, "label")},
                              {QStringLiteral("valueText"), valueText},
                              {QStringLiteral("exactText"), exactText},
                              {QStringLiteral("barHeight"), o_.unit ? 12 : 24},
                              {QStringLiteral("start"), bar.start},
                              {QStringLiteral("end"), bar.end},
                              {QStringLiteral("zero"), bar.zero.value_or(-1)},
                              {QStringLiteral("negative"), bar.negative},
                              {QStringLiteral("drill"), ca::text(p, "drill_key")}});
  }
  return out;
}

QString AnalysisChartState::label() const { return ca::text(chart_, "label"); }
QString AnalysisChartState::caption() const { return ca::text(chart_, "caption"); }

QString AnalysisChartState::scaleText() const {
  const Json* low = ca::at(chart_, "axis_low");
  const Json* high = ca::at(chart_, "axis_high");
  // Both ends must be known; half a scale is not shown.
  if (!low || !high || low->is_null() || high->is_null()) return {};
  const Json unit = chart_.value("axis_unit", Json(nullptr));
  // Each end is wrapped as a small point of its own, so it is formatted by the same ca::value as
  // the points.
  return QStringLiteral("Scale ") + ca::value(Json{{"value", *low}, {"unit", unit}}) + QStringLiteral(" to ") +
         ca::value(Json{{"value", *high}, {"unit", unit}});
}

QStringList AnalysisChartState::legend() const {
  QStringList out;
  for (const Json& l : ca::maps(chart_, "legend")) out << ca::text(l, "label");
  return out;
}

// Uses the same compactAxis test as axis(), so both agree on when the axis is thinned.
bool AnalysisChartState::valuesOnAxis() const {
  return !ac::compactAxis(o_.compactAxis, int(points_.size()), scale_) && ca::text(chart_, "kind") != u"grouped_bars";
}

QVariantList AnalysisChartState::axis() const {
  QVariantList out;
  const bool compact = ac::compactAxis(o_.compactAxis, int(points_.size()), scale_);
  for (size_t i = 0; i < points_.size(); ++i) {
    // Compact keeps only the first and last points; a single point is both and appears once. The
    // kept entries also lose their drill key, so they can't be opened from the axis.
    if (compact && i != 0 && i + 1 != points_.size()) continue;
    const Json& p = points_[i];
    out.push_back(QVariantMap{{QStringLiteral("label"), timeSeries_ ? chartPointLabel(p) : ca::text(p, "label")},
                              {QStringLiteral("valueText"), ca::value(p, true)},
                              {QStringLiteral("drill"), compact ? QString() : ca::text(p, "drill_key")}});
  }
  return out;
}

// The scale feeds compactAxis, so it can change the axis rows and valuesOnAxis(). The other models
// don't use it and are left alone. scale_ must be set before axis() runs.
void AnalysisChartState::setTextScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  setModelRows(axisModel_, axis());
  Q_EMIT chartChanged();
  Q_EMIT axisChanged();
}

// The width must be the one the plot is drawn at, or the tap is matched against the wrong places.
void AnalysisChartState::tapPlot(double x, double width) {
  const int i = ac::nearestDrillable(points_, width, x);
  if (i >= 0) open(ca::text(points_[size_t(i)], "drill_key"));
}

// An empty key is dropped here, so callers may pass on a point's key without testing it.
void AnalysisChartState::open(const QString& drillKey) {
  if (!drillKey.isEmpty()) Q_EMIT opened(drillKey);
}

// The index is checked here and in the methods below because an accessibility node can outlast the
// chart it was made for. Out of range gives an empty text, or 0 for pointX.
QString AnalysisChartState::pointLabel(int i) const {
  if (i < 0 || i >= int(points_.size())) return {};
  const Json& p = points_[size_t(i)];
  return ca::text(p, "label") + QStringLiteral(", ") + ca::value(p) + QStringLiteral(". ") + o_.openHint;
}

double AnalysisChartState::pointX(int i, double width) const {
  return i < 0 || i >= int(points_.size()) ? 0 : ac::plotX(ca::dayX(points_[size_t(i)]), width);
}

QString AnalysisChartState::pointKey(int i) const {
  return i < 0 || i >= int(points_.size()) ? QString()
                                           : QStringLiteral("chart-") + o_.reportId + QLatin1Char('-') + ca::text(points_[size_t(i)], "key");
}

QString AnalysisChartState::pointDrill(int i) const {
  return i < 0 || i >= int(points_.size()) ? QString() : ca::text(points_[size_t(i)], "drill_key");
}

namespace {

// One plotted point as an accessibility node without a scene item: a chart of a year would otherwise make 365
// items for assistive tools that are rarely on. The node reads the chart live, so a new chart needs no rebuild.
class PlotPointAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PlotPointAccessible(AnalysisPlotItem* plot, int index) : plot_(plot), index_(index) {}
  // A node survives a change of chart. If the new one has fewer points, the node is invalid until
  // a chart long enough comes again.
  bool isValid() const override { return plot_ && plot_->chart() && index_ < plot_->chart()->pointCount(); }
  // No QObject stands behind a point, so it is reached through PlotAccessible::child.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return plot_ ? plot_->window() : nullptr; }
  QAccessibleInterface* parent() const override { return plot_ ? QAccessible::queryAccessibleInterface(plot_) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? plot_->chart()->pointLabel(index_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // A point that can be opened is a button and any other is plain text, so the role can change
  // with the chart.
  QAccessible::Role role() const override { return drill().isEmpty() ? QAccessible::StaticText : QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    // Without the first test, a point with no drill key would count as selected whenever nothing
    // is.
    s.selected = !drill().isEmpty() && drill() == plot_->chart()->selectedKey();
    return s;
  }
  // 44 px wide over the plot's height, centred on the point.
  QRect rect() const override {
    if (!isValid() || !plot_->window()) return {};
    const double x = plot_->chart()->pointX(index_, plot_->width()) - 22;
    const QPointF topLeft = plot_->mapToGlobal(QPointF(x, 0));
    return QRect(topLeft.toPoint(), QSize(44, int(plot_->height())));
  }
  // Qt asks here for the action interface; without this override the press action would not be
  // found.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override {
    return drill().isEmpty() ? QStringList() : QStringList{pressAction()};
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) plot_->chart()->open(drill());
  }

 private:
  QString drill() const { return isValid() ? plot_->chart()->pointDrill(index_) : QString(); }
  // Turns null by itself when the plot is destroyed, which is what isValid, window and parent test
  // for.
  QPointer<AnalysisPlotItem> plot_;
  int index_;
};

// The plot: a chart node whose children are its points.
class PlotAccessible : public QAccessibleObject {
 public:
  explicit PlotAccessible(AnalysisPlotItem* plot) : QAccessibleObject(plot) {}
  ~PlotAccessible() override {
    // child() registered these nodes with Qt's accessibility cache, so they are removed by id; a
    // plain delete would leave stale entries there.
    for (QAccessibleInterface* c : children_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(c));
  }
  AnalysisPlotItem* plot() const { return static_cast<AnalysisPlotItem*>(object()); }
  QWindow* window() const override { return plot()->window(); }
  // As the scene's own nodes: the nearest ancestor that carries accessibility properties, else the window.
  QAccessibleInterface* parent() const override {
    // The attached object is recognised by its class name because its type is private to Qt Quick.
    const auto accessible = [](const QQuickItem* item) {
      for (const QObject* c : item->children())
        if (qstrcmp(c->metaObject()->className(), "QQuickAccessibleAttached") == 0) return true;
      return false;
    };
    QQuickWindow* w = plot()->window();
    QQuickItem* p = plot()->parentItem();
    while (p && p != (w ? w->contentItem() : nullptr) && !accessible(p)) p = p->parentItem();
    // The scene's content item does not count as a parent; reaching it, or running out of
    // ancestors, gives the window.
    if (p && (!w || p != w->contentItem())) return QAccessible::queryAccessibleInterface(p);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  }
  int childCount() const override { return plot()->chart() ? plot()->chart()->pointCount() : 0; }
  QAccessibleInterface* child(int i) const override {
    if (i < 0 || i >= childCount()) return nullptr;
    // Nodes are made on first request and in index order, so asking for child 5 first makes 0 to
    // 5. A node's position in children_ is therefore its point's index, which indexOfChild relies
    // on. Nodes stay when the chart gets shorter and serve again when it grows.
    while (int(children_.size()) <= i) {
      auto* c = new PlotPointAccessible(plot(), int(children_.size()));
      QAccessible::registerAccessibleInterface(c);
      children_.push_back(c);
    }
    return children_[size_t(i)];
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    const auto it = std::find(children_.begin(), children_.end(), c);
    // A kept node past the current chart's last point gives -1, in agreement with childCount().
    return it == children_.end() || !(*it)->isValid() ? -1 : int(it - children_.begin());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Goes by the 44 px wide rectangles, which overlap when points lie close together; the
    // earliest match wins.
    for (int i = 0; i < childCount(); ++i)
      if (child(i)->rect().contains(x, y)) return child(i);
    return nullptr;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && plot()->chart() ? plot()->chart()->label() : QString();
  }
  QAccessible::Role role() const override { return QAccessible::Chart; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !plot()->isVisible();
    return s;
  }
  QRect rect() const override {
    if (!plot()->window()) return {};
    return QRect(plot()->mapToGlobal(QPointF(0, 0)).toPoint(), plot()->size().toSize());
  }

 private:
  // Can be longer than childCount() after a change to a shorter chart. It is mutable because
  // child() is const and fills it.
  mutable std::vector<QAccessibleInterface*> children_;
};

// Returning null leaves the object to Qt's other factories.
QAccessibleInterface* plotAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("AnalysisPlotItem"))
    if (auto* plot = qobject_cast<AnalysisPlotItem*>(object)) return new PlotAccessible(plot);
  return nullptr;
}

}  // namespace

AnalysisPlotItem::AnalysisPlotItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // Initialising a static through the comma expression installs the factory once per process,
  // however many plots are made.
  static const bool factoryInstalled = (QAccessible::installFactory(plotAccessibleFactory), true);
  (void)factoryInstalled;
  setAntialiasing(true);
  // A change of look may bring another chart, so the old link is cut before a new one is made.
  // Otherwise the plot would go on repainting for a chart it no longer shows, or gather several
  // links to the same one.
  connect(this, &AnalysisPlotItem::lookChanged, this, [this] {
    disconnect(chartLink_);
    if (chart_) chartLink_ = connect(chart_, &AnalysisChartState::chartChanged, this, [this] { update(); });
    update();
  });
}

void AnalysisPlotItem::paint(QPainter* painter) {
  const double w = width();
  if (!chart_ || w < 44) return;  // nothing fits inside the margins
  const OnbTheme& theme = OnbTheme::of(dark_);
  const ac::PlotGeometry g = ac::plotGeometry(chart_->chart(), chart_->points(), w, chart_->selectedKey(),
                                              chart_->highlightSelection(), chart_->family());
  const QPen zeroPen(QColor::fromRgba(theme.border), 1);
  painter->setPen(zeroPen);
  painter->drawLine(QLineF(22, g.zeroY, w - 22, g.zeroY));
  // Bands are painted before the bars and dots come last, because later shapes cover earlier ones.
  // fillRect ignores the pen, so stems and connectors still use the zero line's pen.
  for (const QRectF& band : g.bands) painter->fillRect(band, QColor::fromRgba(theme.track));
  for (const QLineF& stem : g.stems) painter->drawLine(stem);
  for (const QLineF& c : g.connectors) painter->drawLine(c);
  painter->setPen(Qt::NoPen);
  for (const ac::PlotBar& b : g.bars) {
    QColor c = QColor::fromRgba(b.colour);
    c.setAlphaF(float(b.opacity));
    painter->setBrush(c);
    painter->drawRoundedRect(b.rect, 4, 4);
  }
  const QString kind = customer_analysis::text(chart_->chart(), "kind");
  const QColor line = QColor::fromRgba(0xFF16A34A);
  if (!g.linePieces.empty()) {
    QPen pen(line, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Segment by segment: one stroked path of a daily line that zigzags costs the raster engine several times
    // as much, and the round caps join the segments just as well.
    for (const auto& piece : g.linePieces)
      for (size_t i = 1; i < piece.size(); ++i) painter->drawLine(QLineF(piece[i - 1], piece[i]));
    // Without this the dots would be outlined with the 2.5 px line pen.
    painter->setPen(Qt::NoPen);
  }
  painter->setBrush(kind == u"timeline" ? QColor::fromRgba(OnbTheme::base(OnbFamily::neutral)) : line);
  // r is a radius, so on a line chart a selected dot is 14 px across and the others 8.
  for (const auto& [at, r] : g.dots) painter->drawEllipse(at, r, r);
}

AnalysisBarItem::AnalysisBarItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &AnalysisBarItem::lookChanged, this, [this] { update(); });
}

// One item draws two shapes: month_ gives the upright bar of a calendar month and returns,
// otherwise the flat bar of a row is drawn.
void AnalysisBarItem::paint(QPainter* painter) {
  const OnbTheme& theme = OnbTheme::of(dark_);
  painter->setPen(Qt::NoPen);
  if (month_) {
    const ac::MonthBarPaint m = ac::monthBarPaint(start_, end_, zero_, negative_, width(), height());
    // A pen of width 0 is cosmetic in Qt and stays one pixel wide at any scale.
    painter->setPen(QPen(QColor::fromRgba(theme.border), 0));
    painter->drawLine(QLineF(0, m.zeroY, width(), m.zeroY));
    painter->setPen(Qt::NoPen);
    if (m.bar) {
      painter->setBrush(QColor::fromRgba(m.colour));
      painter->drawRoundedRect(*m.bar, 4, 4);
    }
    return;
  }
  // rowBarPaint does not limit start and end, so that is done here; monthBarPaint limits its own
  // ratios.
  ac::RowBar bar{std::clamp(start_, 0.0, 1.0), std::clamp(end_, 0.0, 1.0), std::nullopt, negative_};
  // The same range test as in rowBar, so the -1 sent for no mark, and a zero at either edge, draw
  // no line.
  if (zero_ > 0.001 && zero_ < 0.999) bar.zero = zero_;
  const ac::RowBarPaint p = ac::rowBarPaint(bar, keepIncome_, width(), height());
  painter->setBrush(QColor::fromRgba(theme.track));
  painter->drawRoundedRect(p.track, 4, 4);
  if (p.bar) {
    painter->setBrush(QColor::fromRgba(p.colour));
    painter->drawRoundedRect(*p.bar, 4, 4);
  }
  if (p.zeroMark) {
    painter->setPen(QPen(QColor::fromRgba(theme.muted), 1.5));
    painter->drawLine(*p.zeroMark);
  }
}
