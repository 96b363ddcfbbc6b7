/*
 * Draws a running total of payments as a step line with a bar for each day below it, and keeps the
 * day the user has chosen. The cash_spent functions turn the series' JSON into plain coordinates,
 * which SpendPainter paints at its current size. A tap goes back through tapIndex(), the inverse
 * of xOf(), and is emitted as a day index. CashSpentChartState holds its own selection, starting
 * at the peak day, and words the chosen day's date and amounts. Painter and state each hold the
 * series and a selected index, and nothing here links the two.
 */
#include "widgets/charts/cash_spent_chart.h"

#include "core/reply_check.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace cash_spent {

using json::member;

// Reads a JSON number or a text holding nothing but a number, with spaces around it allowed.
// Everything else counts as 0, so the geometry never meets a NaN or an infinity: " 12.5 " gives
// 12.5, while "12abc" and "1,200" give 0.
double number(const Json& v) {
  if (v.is_number()) return std::isfinite(v.get<double>()) ? v.get<double>() : 0;
  if (!v.is_string()) return 0;
  // Read straight from the UTF-8 text: the chart reads three of these a day on every paint.
  const std::string& t = v.get_ref<const std::string&>();
  const char* b = t.data();
  const char* e = b + t.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  double d = 0;
  const auto [end, ec] = std::from_chars(b, e, d);
  // The parse must end at the last character, or a number with trailing text would pass as its
  // first digits.
  return ec == std::errc() && end == e && std::isfinite(d) ? d : 0;
}

std::vector<Json> days(const Json& series) {
  std::vector<Json> out;
  const Json& list = member(series, "days");
  if (!list.is_array()) return out;
  out.reserve(list.size());
  // An entry that is no object becomes an empty one instead of being dropped, so an index here
  // means the same day as in the series' own list.
  for (const Json& d : list) out.push_back(d.is_object() ? d : Json::object());
  return out;
}

// Both are needed: the state must say available and there must be at least one day.
bool drawn(const Json& series) {
  const Json& list = member(series, "days");
  return json::textIs(series, "state", QStringLiteral("available")) && list.is_array() && !list.empty();
}

// The first day whose date equals peak_date. Day 0 stands in when there is no peak or no day
// matches, so the result can serve as the starting selection.
int peakIndex(const Json& series) {
  const Json& list = member(series, "days");
  const Json& peak = member(series, "peak_date");
  if (!list.is_array() || peak.is_null()) return 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (json::equals(member(list[i], "date"), peak)) return int(i);
  return 0;
}

// The days spread evenly from x 52 to 10 short of the right edge, and 62 is the two margins
// together. At width 362 with 31 days the step is 300 / 30 = 10, so day 15 stands at 202. A single
// day would divide by 0, so the divisor is at least 1 and that day stands at 52.
double xOf(int index, int count, double width) { return 52 + index * (width - 62) / std::max(count - 1, 1); }

int tapIndex(double x, double width, int count) {
  // Leaves out the cases where the division below would be by zero or the plot has no width.
  if (count <= 1 || width <= 62) return 0;
  // Nearest day: at width 362 with 31 days, x 206 gives 15.4 and so day 15, x 207 gives 15.5 and
  // so day 16. Clamping while still a double sends taps in the margins to the first or last day
  // and keeps the conversion to int in range.
  const double at = std::round((x - 52) / (width - 62) * (count - 1));
  return int(std::clamp(at, 0.0, double(count - 1)));
}

std::pair<QString, QString> dateLabels(const std::vector<Json>& list) {
  Json array = Json::array();
  for (const Json& d : list) array.push_back(d);
  return dateLabelsOf(array);
}

std::pair<QString, QString> dateLabelsOf(const Json& list) {
  if (!list.is_array() || list.empty()) return {};
  const auto ymd = [](const Json& d) { return json::valueText(member(d, "date")).remove(QLatin1Char('-')); };
  const QString year = ymd(list.front()).left(4);
  // One day of another year anywhere in the list makes both labels keep their year. A series from
  // 30 December to 2 January would otherwise show two dates whose years cannot be told.
  const bool years = std::any_of(list.begin(), list.end(), [&](const Json& d) { return ymd(d).left(4) != year; });
  const auto label = [&](const Json& d) {
    const QString full = OnbFmt::date(ymd(d));
    if (years) return full;
    // The year is cut off at the last dash of the formatted date; a text without a dash is left
    // whole.
    const int dash = full.lastIndexOf(QLatin1Char('-'));
    return dash > 0 ? full.left(dash) : full;
  };
  return {label(list.front()), label(list.back())};
}

// All positions for one width; the heights are fixed. An empty list still gives a grid, a baseline
// and a selection line, so the painter needs no case of its own for it.
Geometry layout(const Json& series, double W, int selected) {
  Geometry g;
  const Json& list = member(series, "days");
  const int n = list.is_array() ? int(list.size()) : 0;
  const double min = number(member(series, "axis_min")), max = number(member(series, "axis_max"));
  // A flat axis would divide by zero in y().
  g.span = max == min ? 1 : max - min;
  // axis_min lies at 142 and axis_max at 12, since y grows downwards. On an axis from 0 to 1000,
  // the value 500 lies at 142 - 65 = 77.
  const auto y = [&](double v) { return 142 - (v - min) / g.span * 130; };
  for (const double v : {min, min + g.span / 2, max}) {
    g.grid.emplace_back(52, y(v), W - 10, y(v));
    // The sign is put in front by hand and the formatter gets the size alone.
    const QString text = (v < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::fabs(v));
    g.gridLabels.push_back({text, QPointF(47, y(v) - 7), true});
  }
  // The line starts from the value 0, not from the bottom of the grid: the two differ when
  // axis_min is below 0.
  const double zero = y(0);
  g.line << QPointF(52, zero);
  double level = zero;
  for (int i = 0; i < n; ++i) {
    const double x = xOf(i, n, W);
    // Two points a day: first level with the day before, then straight up or down to the new
    // total. Totals of 100 and 250 rise to 100 at the first day, run flat to the second and rise
    // there to 250.
    g.line << QPointF(x, level);
    level = y(number(member(list[size_t(i)], "cumulative")));
    g.line << QPointF(x, level);
  }
  g.area = g.line;
  // Goes back along the zero line to close the shape. With no days it stays a single point, which
  // the painter leaves out.
  if (n > 0) g.area << QPointF(xOf(n - 1, n, W), zero) << QPointF(52, zero);
  // The upper bound is kept at 0 or more, since std::clamp needs its bounds in order even when the
  // list is empty.
  const int sel = std::clamp(selected, 0, std::max(n - 1, 0));
  const double sx = xOf(sel, n, W);
  g.selection = QLineF(sx, 12, sx, 212);
  g.dot = QPointF(sx, n > 0 ? y(number(member(list[size_t(sel)], "cumulative"))) : zero);
  g.caption = {QStringLiteral("Paid each day"), QPointF(52, 157), false};
  // Seven tenths of a day's share of the width, at most 5. At width 362, 31 days would give 6.8
  // and are held to 5, while 365 days give about 0.58.
  const double barWidth = std::min(0.7 * (W - 62) / std::max(n, 1), 5.0);
  const double maxDaily = number(member(series, "max_daily"));
  for (int i = 0; i < n; ++i) {
    // Not clipped: a day above `max_daily` stands taller than 30.
    const double h = maxDaily == 0 ? 0 : std::fabs(number(member(list[size_t(i)], "amount"))) / maxDaily * 30;
    // Bars are centred on the day's x and stand on 212. The size of the amount counts, not its
    // sign: 50 against a max_daily of 200 gives 7.5, from 204.5 down to 212.
    g.bars.emplace_back(xOf(i, n, W) - barWidth / 2, 212 - h, barWidth, h);
  }
  const auto [first, last] = dateLabelsOf(list);
  g.firstDate = {first, QPointF(52, 218), false};
  g.lastDate = {last, QPointF(W - 10, 218), true};
  return g;
}

}  // namespace cash_spent

// ---- the painter ------------------------------------------------------------------------------------------

SpendPainter::SpendPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // An item accepts no mouse buttons by default, and the press and release handlers would not be
  // called.
  setAcceptedMouseButtons(Qt::LeftButton);
  setImplicitHeight(cash_spent::kHeight);
  // One signal serves every property, so whatever emits it also schedules a repaint.
  connect(this, &SpendPainter::changed, this, [this] { update(); });
}

void SpendPainter::setSeries(const QVariant& v) {
  // A value of another type clears the chart. The comparison is of pointers, so new figures must
  // come as a new series; one changed in place would not be noticed.
  const CashSpentSeries s = v.canConvert<CashSpentSeries>() ? v.value<CashSpentSeries>() : nullptr;
  if (s == series_) return;
  series_ = s;
  emit changed();
}

void SpendPainter::setSelectedIndex(int i) {
  if (i == selected_) return;
  selected_ = i;
  emit changed();
}

void SpendPainter::draw(QPainter* p, const Json& series, QSizeF size, int selected, const QColor& lineColor,
                        const QColor& labelColor, const QColor& gridColor, const QFont& font) {
  const cash_spent::Geometry g = cash_spent::layout(series, size.width(), selected);
  p->setRenderHint(QPainter::Antialiasing);
  p->setFont(font);
  const QFontMetricsF metrics(font);
  const auto label = [&](const cash_spent::Label& l) {
    const double w = metrics.horizontalAdvance(l.text);
    // endsAt makes the given x the right end of the text, as for the value labels and the last
    // date.
    const double left = l.endsAt ? l.at.x() - w : l.at.x();
    p->setPen(labelColor);
    p->drawText(QRectF(left, l.at.y(), w + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, l.text);
  };
  p->setPen(QPen(gridColor, 1));
  for (const QLineF& l : g.grid) p->drawLine(l);
  // The value labels end at x 47: one wider than that room (large text) is drawn smaller, not cut.
  for (const cash_spent::Label& l : g.gridLabels) {
    const double w = metrics.horizontalAdvance(l.text);
    if (w <= 46) {
      label(l);
      continue;
    }
    QFont small = font;
    // A label 92 wide in a 12 pixel font is drawn at 12 * 46 / 92 = 6 pixels. The font may be
    // sized in pixels or points, and the unset one is not positive, so the size is scaled in the
    // unit in use.
    if (font.pixelSize() > 0) small.setPixelSize(std::max(1, int(font.pixelSize() * 46 / w)));
    else if (font.pointSizeF() > 0) small.setPointSizeF(font.pointSizeF() * 46 / w);
    p->setFont(small);
    const QFontMetricsF fitted(small);
    p->setPen(labelColor);
    p->drawText(QRectF(l.at.x() - fitted.horizontalAdvance(l.text), l.at.y(), fitted.horizontalAdvance(l.text) + 1, fitted.height()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, l.text);
    // Put back, because later labels are drawn with the painter's font but measured with the
    // full-size one.
    p->setFont(font);
  }
  // The step line, its area and the bars are all upright and level: drawn without antialiasing (a year of
  // days stays within a frame), the dot with it.
  p->setRenderHint(QPainter::Antialiasing, false);
  QColor area = lineColor;
  area.setAlphaF(0.07);
  if (g.area.size() > 2) {
    p->setPen(Qt::NoPen);
    p->setBrush(area);
    p->drawPolygon(g.area);
  }
  p->setBrush(Qt::NoBrush);
  p->setPen(QPen(lineColor, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p->drawPolyline(g.line);
  QColor selection = labelColor;
  selection.setAlphaF(0.4);
  p->setPen(QPen(selection, 1));
  p->drawLine(g.selection);
  QColor faded = lineColor;
  faded.setAlphaF(0.45);
  for (size_t i = 0; i < g.bars.size(); ++i)
    if (g.bars[i].height() > 0) p->fillRect(g.bars[i], int(i) == selected ? lineColor : faded);
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(Qt::NoPen);
  p->setBrush(lineColor);
  p->drawEllipse(g.dot, 4, 4);
  label(g.caption);
  label(g.firstDate);
  label(g.lastDate);
}

void SpendPainter::paint(QPainter* p) {
  if (!series_) return;
  draw(p, *series_, size(), selected_, lineColor_, labelColor_, gridColor_, labelFont_);
}

// The press must be accepted, or Qt Quick would not send this item the release that makes the tap.
void SpendPainter::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SpendPainter::mouseReleaseEvent(QMouseEvent* e) {
  const int n = series_ ? int(cash_spent::days(*series_).size()) : 0;
  // Emits the index only; selected_ stays until the owner sets it.
  if (n > 0) emit tapped(cash_spent::tapIndex(e->position().x(), width(), n));
  e->accept();
}

// ---- the chosen day ---------------------------------------------------------------------------------------

CashSpentChartState::CashSpentChartState(QObject* parent) : QObject(parent) {}

void CashSpentChartState::setSeries(const QVariant& v) {
  setSeries(v.canConvert<CashSpentSeries>() ? v.value<CashSpentSeries>() : nullptr);
}

// A new series discards the user's choice and starts at its peak day. Both signals go out even if
// the index is the same, because it now stands for another day.
void CashSpentChartState::setSeries(CashSpentSeries s) {
  if (s == series_) return;
  series_ = std::move(s);
  days_ = series_ ? cash_spent::days(*series_) : std::vector<Json>{};
  selected_ = series_ ? cash_spent::peakIndex(*series_) : 0;
  emit seriesChanged();
  emit selectedChanged();
}

bool CashSpentChartState::drawn() const { return series_ && cash_spent::drawn(*series_); }

void CashSpentChartState::select(int index) {
  // Out-of-range indexes go to the nearest day, and to 0 when there are none.
  const int i = std::clamp(index, 0, std::max(count() - 1, 0));
  if (i == selected_) return;
  selected_ = i;
  emit selectedChanged();
}

void CashSpentChartState::tapAt(double x, double width) { select(cash_spent::tapIndex(x, width, count())); }

// A slider gives fractions, so the nearest day is taken: 3.5 selects day 4.
void CashSpentChartState::slideTo(double value) { select(int(std::lround(value))); }

// Gives the date under a slider position without selecting it.
QString CashSpentChartState::dateAt(double value) const {
  const int i = std::clamp(int(std::lround(value)), 0, std::max(count() - 1, 0));
  return days_.empty() ? QString() : OnbFmt::date(json::valueText(json::member(days_[size_t(i)], "date")));
}

// The pointer leads into days_ and holds only until the next series is set; callers use it at
// once. It is null when there are no days, and the texts below are then empty.
const Json* CashSpentChartState::day() const {
  if (days_.empty()) return nullptr;
  return &days_[size_t(std::clamp(selected_, 0, count() - 1))];
}

QVariantMap CashSpentChartState::selectedDay() const {
  QVariantMap m;
  // Every field of the day goes over as text under its own JSON key, for QML to read by name.
  if (const Json* d = day())
    for (const auto& [key, value] : d->items()) m.insert(QString::fromStdString(key), json::valueText(value));
  return m;
}

QString CashSpentChartState::dayDate() const {
  const Json* d = day();
  return d ? OnbFmt::date(json::valueText(json::member(*d, "date"))) : QString();
}

QString CashSpentChartState::dayLabel() const {
  const Json* d = day();
  if (!d || !series_) return {};
  return json::equals(json::member(*d, "date"), json::member(*series_, "peak_date")) ? QStringLiteral("Largest payment day")
                                                                                       : QStringLiteral("Payments on this day");
}

QString CashSpentChartState::cumulative() const {
  const Json* d = day();
  // The JSON value itself is handed over, not number()'s double, so no digits are lost on the way
  // to the formatter.
  return d ? QStringLiteral("Spent so far · ") + QbMoney::exactText(json::member(*d, "cumulative")) : QString();
}

QString CashSpentChartState::dayCompact() const {
  const Json* d = day();
  // The short form does go through number(), so an amount that cannot be read is shown as 0.
  return d ? QbMoney::compact(cash_spent::number(json::member(*d, "amount"))) : QString();
}

QString CashSpentChartState::dayExact() const {
  const Json* d = day();
  return d ? QbMoney::exactText(json::member(*d, "amount")) : QString();
}
