/*
 * Works out and paints a scatter of bills by date and rate, and finds the bill behind a tap. The
 * geometry is in plain functions: scale() fixes the ranges, at() and yFor() map a day and rate to
 * a position, and Picker finds the nearest dot. RateScatterSource keeps rows, days and points in
 * one shared index order, so a picked index leads straight to its row. RateScatterPlot only draws
 * the Drawing the source gives it and repaints when the source signals changed.
 */
#include "final/sales_bill/rate_range_charts.h"

#include "final/sales_bill/item_answer_common.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QDate>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace rate_charts {

// Days since 1 January 1970, so "19700102" gives 1; text that is not a real date gives nullopt.
std::optional<qint64> dayNumber(const QString& ymd) {
  if (!item_answer::isRealYmd(ymd)) return std::nullopt;
  static const QDate epoch(1970, 1, 1);
  return epoch.daysTo(QDate(ymd.left(4).toInt(), ymd.mid(4, 2).toInt(), ymd.mid(6, 2).toInt()));
}

// "20240405" gives "Apr 2024". A month that is not a number becomes Jan and one out of range is
// clamped, so 15 reads Dec and the array index stays valid.
QString monthLabel(const QString& ymd) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  bool ok = false;
  int m = ymd.mid(4, 2).toInt(&ok);
  if (!ok) m = 1;
  m = std::clamp(m, 1, 12);
  return QString::fromLatin1(names[m - 1]) + QLatin1Char(' ') + ymd.left(4);
}

// Places the usual band and rate on a bar running from low to high. With 100 to 200, a band of 120
// to 150, a rate of 140 and width 300, the band starts at 60 and is 90 wide, and the marker is at
// 119. With no span every rate falls at the left end.
Strip strip(double low, double high, std::optional<double> usualLow, std::optional<double> usualHigh,
            std::optional<double> usualRate, double width) {
  const double span = high - low;
  const auto where = [&](double rate) { return span > 0 ? std::clamp((rate - low) / span, 0.0, 1.0) : 0.0; };
  Strip s;
  if (usualLow && usualHigh) {
    s.band = true;
    s.bandX = where(*usualLow) * width;
    // The band is at least 4 wide so a narrow one stays visible. The upper bound is never below 4,
    // as std::clamp needs, and the next line then cuts the band to a bar narrower than that.
    s.bandWidth = std::clamp((where(*usualHigh) - where(*usualLow)) * width, 4.0, std::max(4.0, width));
    s.bandWidth = std::min(s.bandWidth, width);
  }
  if (usualRate) {
    s.marker = true;
    s.markerX = std::clamp(where(*usualRate) * width - 1, 0.0, std::max(0.0, width - 2));
  }
  return s;
}

// The rate axis covers low, high and every row's rate, plus 8% at both ends: 100 to 200 becomes 92
// to 208.
Scale scale(const QString& from, const QString& to, double low, double high, const std::vector<double>& rates) {
  Scale s;
  double lo = low, hi = high;
  for (const double r : rates) {
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  double span = hi - lo;
  // Equal rates still need a range, or yFor() would divide by zero: 50 alone gives a span of 5 and
  // an axis of 49.6 to 50.4, and 0 alone gives a span of 1.
  if (span == 0) span = hi == 0 ? 1 : 0.1 * hi;
  const double pad = 0.08 * std::abs(span);
  s.yMin = lo - pad;
  s.yMax = hi + pad;
  s.x0 = double(dayNumber(from).value_or(0));
  s.x1 = double(dayNumber(to).value_or(0));
  // A period of one day is stretched by a day to keep the divisor in at() above zero.
  if (s.x1 <= s.x0) s.x1 = s.x0 + 1;
  return s;
}

QPointF at(const Scale& s, double day, double rate, double width) {
  return {(day - s.x0) / (s.x1 - s.x0) * (width - 2 * kInset) + kInset, yFor(s, rate)};
}

// Painter y grows downwards, so the fraction is turned over to put higher rates nearer the top.
double yFor(const Scale& s, double rate) {
  return (1 - (rate - s.yMin) / (s.yMax - s.yMin)) * (kPlotHeight - 2 * kInset) + kInset;
}

// Centres a label 16 high on its guide line, then keeps it inside the plot.
double labelTop(const Scale& s, double rate) { return std::clamp(yFor(s, rate) - 8, 0.0, kPlotHeight - 16); }

// Sorts indices rather than points, so pick() can search by x and still return a row's own index.
void Picker::setPoints(std::vector<QPointF> points) {
  points_ = std::move(points);
  byX_.resize(points_.size());
  for (size_t i = 0; i < byX_.size(); ++i) byX_[i] = int(i);
  std::stable_sort(byX_.begin(), byX_.end(), [&](int a, int b) { return points_[a].x() < points_[b].x(); });
}

int Picker::pick(double x, double y) const {
  // Only dots within reach across can be within reach at all.
  const auto first = std::lower_bound(byX_.begin(), byX_.end(), x - kPickRadius,
                                      [&](int i, double v) { return points_[i].x() < v; });
  // -1 means no dot is near enough. The distance must be under the radius, and of two equally near
  // dots the lower index wins: between 5 and 2, dot 2.
  int best = -1;
  double bestDistance = kPickRadius;
  for (auto it = first; it != byX_.end() && points_[*it].x() <= x + kPickRadius; ++it) {
    const double d = std::hypot(points_[*it].x() - x, points_[*it].y() - y);
    if (d < bestDistance || (d == bestDistance && best >= 0 && *it < best)) {
      if (d >= kPickRadius) continue;
      best = *it;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace rate_charts

namespace {
// Puts the minus before the whole formatted amount, since the formatter is given the absolute
// value.
QString money(double v) { return (v < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::abs(v)); }
}  // namespace

RateScatterSource::RateScatterSource(QString from, QString to, double low, double high, std::optional<double> average,
                                     QString unit, std::vector<Row> rows, QObject* parent)
    : QObject(parent),
      from_(std::move(from)),
      to_(std::move(to)),
      unit_(std::move(unit)),
      low_(low),
      high_(high),
      average_(average),
      rows_(std::move(rows)) {
  std::vector<double> rates;
  for (const Row& r : rows_) {
    rates.push_back(r.rate);
    // The check lets no row through without a real day; the day axis start keeps any other at the left.
    days_.push_back(double(rate_charts::dayNumber(r.date).value_or(rate_charts::dayNumber(from_).value_or(0))));
  }
  // The scale needs all the rates gathered above, and the guide labels below need the scale, so
  // this order matters.
  scale_ = rate_charts::scale(from_, to_, low_, high_, rates);
  guides_ = new KeyedListModel<rate_charts::GuideLabel>(
      {{"key", &rate_charts::GuideLabel::key}, {"text", &rate_charts::GuideLabel::text}, {"top", &rate_charts::GuideLabel::top}},
      [](const rate_charts::GuideLabel& g) { return g.key; }, this);
  std::vector<rate_charts::GuideLabel> guides{{QStringLiteral("high"), money(high_), rate_charts::labelTop(scale_, high_)}};
  if (average_) guides.push_back({QStringLiteral("average"), money(*average_), rate_charts::labelTop(scale_, *average_)});
  guides.push_back({QStringLiteral("low"), money(low_), rate_charts::labelTop(scale_, low_)});
  guides_->setRows(std::move(guides));
}

void RateScatterSource::setColours(Colours colours) {
  colours_ = colours;
  emit changed();
}

// Positions depend on the width alone, as the plot height is a constant, so the points are rebuilt
// and sorted again only when the width changes.
void RateScatterSource::place(double width) const {
  if (width == placedWidth_) return;
  placedWidth_ = width;
  std::vector<QPointF> points;
  points.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) points.push_back(rate_charts::at(scale_, days_[i], rows_[i].rate, width));
  picker_.setPoints(std::move(points));
}

rate_charts::Drawing RateScatterSource::drawingFor(const QSizeF& size) const {
  place(size.width());
  rate_charts::Drawing d;
  std::vector<double> guides{high_};
  if (average_) guides.push_back(*average_);
  guides.push_back(low_);
  for (const double g : guides) {
    const double y = rate_charts::yFor(scale_, g);
    d.lines.push_back({QPointF(0, y), QPointF(size.width(), y), colours_.line});
  }
  d.lines.push_back({QPointF(0, rate_charts::kPlotHeight - 0.5), QPointF(size.width(), rate_charts::kPlotHeight - 0.5), colours_.line});
  QColor fill = colours_.dot;
  fill.setAlphaF(0.55f);
  const auto& pts = picker_.points();
  for (size_t i = 0; i < pts.size(); ++i) {
    // Own-branch bills are drawn as hollow rings and the others as part-transparent discs, so
    // overlapping dots show through.
    if (rows_[i].ownBranch)
      d.dots.push_back({pts[i], 4, Qt::transparent, colours_.ownBranch, 1.5});
    else
      d.dots.push_back({pts[i], 4, fill, Qt::transparent, 0});
  }
  // Added last so the picked dot lies on top; the white disc of radius 8 under one of 6 leaves a
  // rim of 2.
  if (picked_ >= 0 && size_t(picked_) < pts.size()) {
    d.dots.push_back({pts[picked_], 8, Qt::white, Qt::transparent, 0});
    d.dots.push_back({pts[picked_], 6, colours_.pick, Qt::transparent, 0});
  }
  return d;
}

// Lays the points out for the tapped width first, so the pick matches what is on screen. A tap
// away from the dots clears the pick, and one that changes nothing emits nothing.
void RateScatterSource::tap(double x, double y, double width) {
  place(width);
  const int p = picker_.pick(x, y);
  if (p == picked_) return;
  picked_ = p;
  emit pickChanged();
  emit changed();
}

QString RateScatterSource::pickParty() const { return picked_ < 0 ? QString() : rows_[picked_].party; }

QString RateScatterSource::pickLine() const {
  if (picked_ < 0) return {};
  const Row& r = rows_[picked_];
  return r.voucherNumber + QStringLiteral(" · ") + OnbFmt::date(r.date) + (r.ownBranch ? QStringLiteral(" · own branch") : QString());
}

// The unit is trimmed and added only when something is left: " kg " gives " /kg" after the rate,
// blank gives the rate alone.
QString RateScatterSource::pickRate() const {
  if (picked_ < 0) return {};
  const QString u = unit_.trimmed();
  return QbMoney::exact(rows_[picked_].rate) + (u.isEmpty() ? QString() : QStringLiteral(" /") + u);
}

QString RateScatterSource::accessibleText() const {
  return QString::number(rows_.size()) + QStringLiteral(" bills by date and rate, from ") + QbMoney::exact(low_) +
         QStringLiteral(" to ") + QbMoney::exact(high_);
}

RateScatterPlot::RateScatterPlot(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void RateScatterPlot::setSource(RateScatterSource* source) {
  if (source_ == source) return;
  // Without this the former source would go on triggering repaints of this item.
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source_) connect(source_, &RateScatterSource::changed, this, [this] { update(); });
  emit sourceChanged();
  update();
}

void RateScatterPlot::paint(QPainter* p) {
  if (!source_) return;
  const rate_charts::Drawing d = source_->drawingFor(QSizeF(width(), height()));
  p->setRenderHint(QPainter::Antialiasing, true);
  for (const rate_charts::Line& l : d.lines) {
    p->setPen(QPen(l.colour, 1));
    p->drawLine(l.from, l.to);
  }
  // Dots follow the lines and keep their list order, which puts them over the guides and the
  // picked dot over the rest. A colour with zero alpha means no outline or no fill.
  for (const rate_charts::Dot& dot : d.dots) {
    p->setPen(dot.outline.alpha() == 0 ? QPen(Qt::NoPen) : QPen(dot.outline, dot.outlineWidth));
    p->setBrush(dot.fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(dot.fill));
    p->drawEllipse(dot.centre, dot.radius, dot.radius);
  }
}
