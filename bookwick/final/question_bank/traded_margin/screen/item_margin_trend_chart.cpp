/*
 * Turns a trend's reply points into painted shapes. Points become one mark per month, column()
 * flattens each mark into a model row with NaN for what is absent, and the canvas reads the rows
 * back into marks. The geometry functions then place those marks, and drawMarks() only strokes and
 * fills the result. What changes the drawing, apart from the width, has to reach shapeChanged,
 * because that signal alone makes paint() discard its kept image.
 */
#include "final/question_bank/traded_margin/screen/item_margin_trend_chart.h"

#include "final/question_bank/traded_margin/screen/margin_texts.h"
#include "core/reply_check.h"
#include "kits/report/chart_time_axis.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

namespace margin_chart {

double yOf(double ratio) { return (1 - ratio) * kSpan + kPad; }

// At text scale 1, 360 over 4 months gives 90 each, while 360 over 12 would give 30 and is held at
// 64. No periods takes the minimum and avoids dividing by zero.
double columnWidth(double available, int periods, double textScale) {
  if (periods <= 0) return 64 * textScale;
  return std::clamp(available / periods, 64 * textScale, 110 * textScale);
}

bool overflows(double available, int periods, double textScale) {
  // The half pixel absorbs rounding when the shared-out columns add up to the available width
  // again.
  return periods * columnWidth(available, periods, textScale) > available + 0.5;
}

namespace {
std::optional<double> ratio(const Json& v) {
  const auto n = margin_texts::number(v);
  if (!n) return std::nullopt;
  // A ratio out of range is moved to the nearest edge, not dropped: 1.2 becomes 1, so the mark
  // stays inside the box.
  return std::clamp(*n, 0.0, 1.0);
}
}  // namespace

std::vector<Mark> marks(const Json& points, size_t periods) {
  std::vector<Mark> out(periods);
  if (!points.is_array()) return out;
  for (const Json& p : points) {
    if (!p.is_object()) continue;
    const auto index = margin_texts::number(json::member(p, "period_index"));
    // Checked before the cast to size_t, which is undefined for a negative double. With 12
    // periods, -1, 1.5 and 12 are all skipped.
    if (!index || *index < 0 || *index != std::floor(*index) || *index >= double(periods)) continue;
    Mark m;
    m.present = true;
    m.value = margin_texts::number(json::member(p, "value"));
    m.start = ratio(json::member(p, "start_ratio"));
    m.end = ratio(json::member(p, "end_ratio"));
    // The whole mark is replaced, so a later point without a value does not inherit the earlier
    // one's.
    out[size_t(*index)] = m;
  }
  return out;
}

std::optional<double> zeroRatio(const Json& chart) { return ratio(json::member(chart, "zero_ratio")); }

LineShapes lineShapes(const std::vector<Mark>& marks, std::optional<double> zero, double width) {
  LineShapes s;
  std::vector<double> ratios{0.0, 0.5, 1.0};
  // A zero ratio of 0.25 adds a fourth grid line; 0, 0.5 or 1 would only draw an existing one
  // twice.
  if (zero && std::find(ratios.begin(), ratios.end(), *zero) == ratios.end()) ratios.push_back(*zero);
  for (const double r : ratios) s.grid.push_back(yOf(r));
  const size_t n = marks.size();
  // Without months the grid still stands, and the division by n below is not reached.
  if (n == 0) return s;
  // A month's height: its end ratio, only when its value is a finite number.
  const auto at = [&](size_t i) -> std::optional<double> { return marks[i].value ? marks[i].end : std::nullopt; };
  const double step = width / double(n);
  // Marks sit at column centres: with a step of 64, the first segment runs from x 32 to x 96.
  for (size_t i = 1; i < n; ++i)
    if (at(i - 1) && at(i)) s.segments.emplace_back((i - 0.5) * step, yOf(*at(i - 1)), (i + 0.5) * step, yOf(*at(i)));
  for (size_t i = 0; i < n; ++i)
    if (at(i)) {
      // The rectangle is given by its top left corner, hence 5 back from the centre both ways.
      s.points.emplace_back((i + 0.5) * step - 5, yOf(*at(i)) - 5, 10, 10);
      // Pushed together with the point, since drawMarks() reads both lists by one index. at(i)
      // holds only when the month has a value, so there is one to read here.
      s.negative.push_back(*marks[i].value < 0);
    }
  return s;
}

// Start 0.25 and end 0.75 give a bar 82 high with its bottom at 131 and its top at 49, the same
// heights yOf() gives. Either order of the two ratios gives the same rectangle; the sign comes
// from the value alone.
std::optional<BarShape> barShape(const Mark& m, double w) {
  if (!m.start || !m.end) return std::nullopt;
  const double low = std::min(*m.start, *m.end);
  // A missing value counts as zero, so such a month gets the stub at its lower ratio even when its
  // ratios differ.
  const double value = m.value.value_or(0);
  const double height = value == 0 ? 2 : std::abs(*m.end - *m.start) * kSpan;
  const double bottom = kBox - (low * kSpan + kPad);  // from the box's top
  return BarShape{QRectF(0.3 * w, bottom - height, 0.4 * w, height), value < 0};
}

std::optional<QRectF> zeroLine(std::optional<double> zero, double width) {
  if (!zero) return std::nullopt;
  const double bottom = kBox - (*zero * kSpan + kPad);
  // The line's lower edge lies on the zero level, where a bar starting at zero and rising also has
  // its bottom.
  return QRectF(0, bottom - 1, width, 1);
}

}  // namespace margin_chart

namespace margin_chart {

ChartColumn column(size_t index, const Json& period, const Mark& mark, bool line, const QString& notes, const QString& action,
                   const QString& accessible) {
  ChartColumn c;
  c.key = QStringLiteral("month-") + QString::number(index);
  c.label = chartMonthLabelOfYmd(margin_texts::text(json::member(period, "from_date")));
  c.notes = notes;
  c.action = action;
  c.accessible = accessible;
  c.present = mark.present;
  // The line shows a month's point only with a finite value; its end ratio is the point's height.
  if (mark.start) c.start = *mark.start;
  // Bars keep an end ratio without a value, because barShape() still draws a stub for it. Fields
  // left unset stay NaN, which readColumns() turns back into absent.
  if (mark.end && (!line || mark.value)) c.end = *mark.end;
  if (mark.value) c.value = *mark.value;
  return c;
}

KeyedListModel<ChartColumn>* makeColumns(QObject* parent) {
  return new KeyedListModel<ChartColumn>({{"columnKey", &ChartColumn::key},
                                          {"label", &ChartColumn::label},
                                          {"notes", &ChartColumn::notes},
                                          {"action", &ChartColumn::action},
                                          {"accessible", &ChartColumn::accessible},
                                          {"start", &ChartColumn::start},
                                          {"end", &ChartColumn::end},
                                          {"value", &ChartColumn::value},
                                          {"present", &ChartColumn::present}},
                                         [](const ChartColumn& c) { return c.key; }, parent);
}

}  // namespace margin_chart

namespace mc = margin_chart;

MarginTrendCanvas::MarginTrendCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  // The colour properties write their members directly and notify through this signal too, so this
  // one connection covers them and the setters alike.
  connect(this, &MarginTrendCanvas::shapeChanged, this, [this] {
    stale_ = true;
    update();
  });
}

void MarginTrendCanvas::setBars(bool b) {
  if (b == bars_) return;
  bars_ = b;
  emit shapeChanged();
}

void MarginTrendCanvas::setColumns(KeyedListModelBase* c) {
  if (c == columns_) return;
  // Without this the former model would go on triggering reads of the new one.
  if (columns_) disconnect(columns_, nullptr, this, nullptr);
  columns_ = c;
  if (c) {
    connect(c, &QAbstractItemModel::modelReset, this, &MarginTrendCanvas::readColumns);
    connect(c, &QAbstractItemModel::layoutChanged, this, &MarginTrendCanvas::readColumns);
    connect(c, &QAbstractItemModel::dataChanged, this, &MarginTrendCanvas::readColumns);
    connect(c, &QAbstractItemModel::rowsInserted, this, &MarginTrendCanvas::readColumns);
    connect(c, &QAbstractItemModel::rowsRemoved, this, &MarginTrendCanvas::readColumns);
  }
  // A model that is already filled sends no signal on being attached, so it is read at once.
  readColumns();
}

void MarginTrendCanvas::readColumns() {
  std::vector<mc::Mark> next;
  if (columns_) {
    // Read row by row: this runs inside the model's own signals, while an update is part done.
    const auto* model = dynamic_cast<const KeyedListModel<ChartColumn>*>(columns_.data());
    for (int i = 0, n = model ? model->rowCount() : 0; i < n; ++i) {
      const ChartColumn& c = model->at(i);
      // NaN must become absent here: NaN never equals itself, so the comparison below would report
      // a change on every read.
      const auto number = [](double d) { return std::isfinite(d) ? std::optional<double>(d) : std::nullopt; };
      mc::Mark m;
      m.present = c.present;
      m.start = number(c.start);
      m.end = number(c.end);
      m.value = number(c.value);
      next.push_back(m);
    }
  }
  const auto same = [](const mc::Mark& a, const mc::Mark& b) {
    return a.present == b.present && a.start == b.start && a.end == b.end && a.value == b.value;
  };
  // A change of labels or notes alone ends here and leaves the kept image valid.
  if (next.size() == marks_.size() && std::equal(next.begin(), next.end(), marks_.begin(), same)) return;
  marks_ = std::move(next);
  emit shapeChanged();
}

void MarginTrendCanvas::setZero(const QVariant& z) {
  bool ok = false;
  const double d = z.toDouble(&ok);
  // Anything that is not a finite number means no zero line; 1.3 is held to 1.
  const std::optional<double> next = z.isValid() && !z.isNull() && ok && std::isfinite(d) ? std::optional<double>(std::clamp(d, 0.0, 1.0)) : std::nullopt;
  if (next == zero_) return;
  zero_ = next;
  emit shapeChanged();
}

void MarginTrendCanvas::paint(QPainter* painter) {
  if (marks_.empty()) return;
  // Drawn once into an image of the strip and then only copied while nothing changes: antialiased strokes
  // of the grid, the line and its rings take most of a millisecond. The copy is the same pixels only at a
  // whole-pixel offset; scaled (a dense screen), the marks are drawn each time.
  const QTransform at = painter->deviceTransform();
  if (at.type() > QTransform::TxTranslate || at.dx() != std::floor(at.dx()) || at.dy() != std::floor(at.dy())) {
    drawMarks(painter);
    return;
  }
  // A margin round the box for what reaches past it (the grid's square caps).
  constexpr int spill = 4;
  // The width is compared separately because resizing the item does not emit shapeChanged.
  if (stale_ || drawn_.isNull() || drawnWidth_ != width()) {
    // A width of 300.4 gives an image 309 wide and 188 high: rounded up, plus 4 on each side.
    drawn_ = QImage(int(std::ceil(std::max(0.0, width()))) + 2 * spill, int(mc::kBox) + 2 * spill, QImage::Format_ARGB32_Premultiplied);
    drawn_.fill(Qt::transparent);
    QPainter into(&drawn_);
    // Shifts the strip's origin to (4, 4) in the image; drawing the image at (-4, -4) takes the
    // shift back.
    into.translate(spill, spill);
    drawMarks(&into);
    drawnWidth_ = width();
    stale_ = false;
  }
  painter->drawImage(QPointF(-spill, -spill), drawn_);
}

void MarginTrendCanvas::drawMarks(QPainter* painter) const {
  const double w = width();
  const size_t n = marks_.size();
  painter->setRenderHint(QPainter::Antialiasing, true);
  if (!bars_) {
    const mc::LineShapes s = mc::lineShapes(marks_, zero_, w);
    painter->setPen(QPen(grid_, 1.0));
    for (const double y : s.grid) painter->drawLine(QPointF(0, y), QPointF(w, y));
    painter->setPen(QPen(line_, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter->drawLines(s.segments.data(), int(s.segments.size()));
    // Rings come after the segments so that their card-coloured fill covers the line ends meeting
    // inside them.
    for (size_t i = 0; i < s.points.size(); ++i) {
      painter->setPen(QPen(s.negative[i] ? expense_ : income_, 3));
      painter->setBrush(card_);
      painter->drawEllipse(s.points[i]);
    }
    return;
  }
  // Painted first, so the bars lie over the zero line.
  if (const auto z = mc::zeroLine(zero_, w)) painter->fillRect(*z, grid_);
  const double col = w / double(n);
  painter->setPen(Qt::NoPen);
  for (size_t i = 0; i < n; ++i)
    if (const auto bar = mc::barShape(marks_[i], col)) {
      painter->setBrush(bar->negative ? expense_ : income_);
      // barShape() works within a single column, so the bar is moved right by the columns before
      // it.
      painter->drawRoundedRect(bar->rect.translated(i * col, 0), 4, 4);
    }
}
