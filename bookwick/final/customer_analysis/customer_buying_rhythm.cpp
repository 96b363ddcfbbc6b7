#include "final/customer_analysis/customer_buying_rhythm.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report_theme/onb_theme.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace ca = customer_analysis;

namespace buying_rhythm {

Sizes sizes(bool largeText) { return largeText ? Sizes{62, 130, 250} : Sizes{28, 68, 205}; }

double chartWidth(double width, int bars, bool largeText) {
  const Sizes s = sizes(largeText);
  return std::max(width, s.slot * std::max(bars, 0) + s.axis + 8);
}

int tapIndex(double x, double chartW, int bars, bool largeText) {
  if (bars <= 0) return -1;
  const Sizes s = sizes(largeText);
  const double slot = (chartW - s.axis - 8) / bars;
  if (slot <= 0) return -1;
  const double at = std::floor((x - s.axis) / slot);
  return at >= 0 && at < bars ? int(at) : -1;
}

QString scaleLabel(const Json* value) {
  const std::optional<double> n = ca::number(value);
  if (!n) return {};
  if (std::floor(*n) == *n) return QString::number(std::int64_t(*n));
  return value->is_string() ? ca::text(value).trimmed() : QString::number(*n, 'g', 12);
}

std::vector<QLineF> dashes(double x0, double x1, double y, double dash, double step) {
  std::vector<QLineF> out;
  if (step <= 0) return out;
  for (double x = x0; x < x1; x += step) out.emplace_back(x, y, std::min(x + dash, x1), y);
  return out;
}

GapPaint gapPaint(const std::vector<Json>& bars, const Json& chart, double w, double h, bool largeText,
                  double labelHeight) {
  GapPaint out;
  const Sizes s = sizes(largeText);
  const int n = int(bars.size());
  if (n == 0 || w < s.axis + 8 + 4) return out;  // nothing drawn inside the margins
  const double slot = (w - s.axis - 8) / n;
  const double barW = largeText ? 28 : std::clamp(0.55 * slot, 14.0, 23.0);
  const double y0 = h - (largeText ? 80 : 52);
  const double p = y0 - (largeText ? 45 : 28);
  const auto yOf = [&](double r) { return y0 - r * p; };
  const Json* scale[] = {ca::at(chart, "gap_scale_max_days"), ca::at(chart, "gap_scale_mid_days")};
  const double ratios[] = {1, 0.5, 0};
  for (int i = 0; i < 3; ++i) {
    out.grid.emplace_back(s.axis, yOf(ratios[i]), w - 4, yOf(ratios[i]));
    const QString text = i < 2 ? scaleLabel(scale[i]) : QStringLiteral("0");
    if (!text.isEmpty())
      out.labels.push_back({text, s.axis - 8, yOf(ratios[i]) - (largeText ? 14 : 8), false, true});
  }
  const double a = ca::ratio(ca::at(chart, "average_gap_ratio"));
  const double ya = yOf(a);
  if (a > 0) out.dashes = dashes(s.axis, w - 4, ya, 6, 10);
  for (int i = 0; i < n; ++i) {
    const Json& b = bars[size_t(i)];
    const double r = ca::ratio(ca::at(b, "height_ratio"));
    const double cx = s.axis + (i + 0.5) * slot;
    const bool recent = ca::at(b, "recent") && ca::at(b, "recent")->is_boolean() && ca::at(b, "recent")->get<bool>();
    out.bars.emplace_back(cx - barW / 2, yOf(r), barW, y0 - yOf(r));
    out.recent.push_back(recent);
    double top = yOf(r) - (largeText ? 38 : 24);
    // A label that would touch the band 3 px around the average line goes above it.
    if (a > 0 && top < ya + 3 && top + labelHeight > ya - 3) top = ya - labelHeight - 5;
    out.labels.push_back({ca::text(b, "days"), cx, top, recent, false});
  }
  // Runs of bars closing gaps in the same month share one rule and one label.
  const auto monthOf = [](const Json& b) {
    const QString end = ca::text(b, "end_date");
    return end.isEmpty() ? ca::text(b, "month_label") : chartMonthLabelOfYmd(end);
  };
  for (int j = 0; j < n;) {
    int k = j + 1;
    const QString m = monthOf(bars[size_t(j)]);
    while (k < n && monthOf(bars[size_t(k)]) == m) ++k;
    const double x0 = s.axis + j * slot + 3, x1 = s.axis + k * slot - 3;
    out.grid.emplace_back(x0, y0 + 12, x1, y0 + 12);
    out.labels.push_back({m, (x0 + x1) / 2, y0 + (largeText ? 24 : 19), false, false});
    j = k;
  }
  return out;
}

}  // namespace buying_rhythm

namespace br = buying_rhythm;

BuyingRhythmState::BuyingRhythmState(QObject* parent) : QObject(parent) {}

const Json& BuyingRhythmState::chart() const { return ca::map(report_, "chart"); }

void BuyingRhythmState::setReport(const Json& report) {
  report_ = report.is_object() ? report : Json::object();
  bars_ = ca::maps(chart(), "gap_bars");
  Q_EMIT reportChanged();
}

BuyingRhythmLines BuyingRhythmState::lines() const {
  const Json& c = chart();
  std::map<QString, Json> metrics;
  for (const Json& m : ca::maps(report_, "metrics")) metrics[ca::text(m, "key")] = m;
  const auto metric = [&](const char* key) -> const Json* {
    const auto it = metrics.find(QString::fromLatin1(key));
    return it == metrics.end() ? nullptr : &it->second;
  };
  const Json* average = metric("average_gap_days");
  const Json* observed = metric("observed_gaps");
  const auto isTrue = [&](const char* key) { const Json* v = ca::at(c, key); return v && v->is_boolean() && v->get<bool>(); };
  const QString state = ca::text(report_, "state");
  const bool empty = state == u"unavailable" || state == u"error" || ca::maps(c, "points").empty();
  const QString historyNote = ca::text(c, "history_note");
  QString emptyText;
  if (empty && historyNote.isEmpty()) {
    const Json* own = ca::at(report_, "empty_message");
    emptyText = own && !own->is_null() ? ca::text(own) : ca::text(report_, "summary");
  }
  QString recentLine;
  const Json* recent = ca::at(c, "recent_gaps");
  if (!bars_.empty() && recent && recent->is_array()) {
    QStringList gaps;
    for (const Json& g : *recent) gaps << ca::text(&g);
    recentLine = QStringLiteral("Last recorded gaps: ") + gaps.join(QStringLiteral(" → ")) + QStringLiteral(" days");
  }
  const QString last = ca::text(c, "last_label");
  BuyingRhythmLines view;
  view.headline = ca::text(report_, "headline");
  view.last = last.isEmpty() ? QString() : QStringLiteral("Last purchase: ") + last;
  view.asOf = ca::text(c, "as_of_label");
  view.sample = ca::text(c, "sample_label");
  view.window = ca::text(c, "observed_window_label");
  view.historyNote = historyNote;
  view.emptyText = emptyText;
  view.showChart = !empty && isTrue("show_gap_chart");
  view.hasBars = !bars_.empty();
  view.hasDates = isTrue("has_buying_dates") || !ca::maps(c, "points").empty();
  view.legend = average ? QStringLiteral("Historical average · ") + ca::value(*average) : QString();
  view.recentLine = recentLine;
  view.workedOut = ca::text(c, "completed_gap_total_days") + QStringLiteral(" ÷ ") +
                                            (observed ? ca::value(*observed) : QStringLiteral("—")) +
                                            QStringLiteral(" completed gaps = ") +
                                            (average ? ca::value(*average) : QStringLiteral("—")) +
                                            QStringLiteral(". The current wait is not included.");
  view.info = ca::text(report_, "info");
  return view;
}

QString BuyingRhythmState::chartAccessible() const {
  QStringList days;
  for (const Json& b : bars_) days << ca::text(b, "days");
  return QStringLiteral("Days between purchases, oldest first: ") + days.join(QStringLiteral(", ")) +
         QStringLiteral(" days. Average ") + ca::text(chart(), "average_gap_days_label") +
         QStringLiteral(". Open a bar for its buying date.");
}

double BuyingRhythmState::chartWidth(double width, bool largeText) const {
  return br::chartWidth(width, int(bars_.size()), largeText);
}

void BuyingRhythmState::tap(double x, double chartW, bool largeText) {
  const int i = br::tapIndex(x, chartW, int(bars_.size()), largeText);
  if (i >= 0) Q_EMIT drill(ca::text(bars_[size_t(i)], "drill_key"));
}

BuyingGapBarsItem::BuyingGapBarsItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &BuyingGapBarsItem::lookChanged, this, [this] {
    disconnect(link_);
    if (rhythm_) link_ = connect(rhythm_, &BuyingRhythmState::reportChanged, this, [this] { update(); });
    update();
  });
}

void BuyingGapBarsItem::paint(QPainter* painter) {
  if (!rhythm_) return;
  const OnbTheme& theme = OnbTheme::of(dark_);
  QFont plain;
  plain.setPixelSize(std::max(1, int(std::lround(12 * textScale_))));
  QFont strong = plain;
  strong.setWeight(QFont::DemiBold);
  const br::GapPaint g = br::gapPaint(rhythm_->bars(), rhythm_->chart(), width(), height(), largeText_,
                                      plain.pixelSize() * 1.3);
  painter->setPen(QPen(QColor::fromRgba(theme.border), 1));
  for (const QLineF& l : g.grid) painter->drawLine(l);
  const QColor muted = QColor::fromRgba(theme.muted), track = QColor::fromRgba(theme.track);
  const QColor earlier = QColor::fromRgbF(track.redF() + (muted.redF() - track.redF()) * 0.28f,
                                          track.greenF() + (muted.greenF() - track.greenF()) * 0.28f,
                                          track.blueF() + (muted.blueF() - track.blueF()) * 0.28f);
  painter->setPen(Qt::NoPen);
  for (size_t i = 0; i < g.bars.size(); ++i) {
    painter->setBrush(g.recent[i] ? muted : earlier);
    painter->drawRoundedRect(g.bars[i], 4, 4);
  }
  painter->setPen(QPen(muted, 2));
  for (const QLineF& d : g.dashes) painter->drawLine(d);
  for (const br::Label& l : g.labels) {
    painter->setFont(l.strong ? strong : plain);
    painter->setPen(QColor::fromRgba(l.strong ? theme.ink : OnbText::reportSupport(dark_)));
    const QFontMetricsF fm(painter->font());
    const double tw = fm.horizontalAdvance(l.text);
    const double left = l.rightAligned ? l.x - tw : l.x - tw / 2;
    painter->drawText(QPointF(left, l.top + fm.ascent()), l.text);
  }
}
