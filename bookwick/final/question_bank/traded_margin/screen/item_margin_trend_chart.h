#pragma once
// The month-by-month charts of a margin trend: a line over months (the item trend) and floating bars over
// months (the monthly family). Neither works out a scale: each month's marks sit at the reply's ratios of the
// 164-high span inside a 180-high box. The geometry is plain functions, checked as tables; the painted item
// only draws what they give.
#include "core/json.h"
#include "final/question_bank/traded_margin/screen/margin_lines.h"
#include "kits/base/keyed_list_model.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace margin_chart {

inline constexpr double kBox = 180, kSpan = 164, kPad = 8;

// Height below the box's top of a ratio: 1 at 8, 0 at 172.
double yOf(double ratio);
// A column's width: the available width shared out, held between 64 and 110 scaled by the text scale.
double columnWidth(double available, int periods, double textScale);
// Whether the strip overflows (it then opens at its right end with the swipe hint).
bool overflows(double available, int periods, double textScale);

// One month's mark as the reply gives it; every ratio finite and held to 0..1, else absent.
struct Mark {
  std::optional<double> start, end;
  std::optional<double> value;  // absent: missing or not finite
  bool present = false;         // the month has a point
};
// The points keyed by `period_index` (a later point replaces an earlier; an index matching no period is
// dropped), one mark per period.
std::vector<Mark> marks(const Json& points, size_t periods);
std::optional<double> zeroRatio(const Json& chart);

struct LineShapes {
  std::vector<double> grid;           // y of each grid line, in drawing order
  std::vector<QLineF> segments;       // in month order
  std::vector<QRectF> points;         // 10 x 10 circles, one per month with a ratio (in column coordinates of the strip)
  std::vector<bool> negative;         // per point: the ring in the expense colour
};
// The line: grid at 0, 0.5, 1 and the zero ratio when it differs; a segment between two neighbouring months
// that both have a ratio, never across a gap.
LineShapes lineShapes(const std::vector<Mark>& marks, std::optional<double> zero, double width);

struct BarShape {
  QRectF rect;
  bool negative = false;
};
// A month's floating bar in its column of width `w`; none without both ratios. A zero month is a 2-high stub.
std::optional<BarShape> barShape(const Mark& mark, double w);
// The zero line's rectangle across a strip of width `width`.
std::optional<QRectF> zeroLine(std::optional<double> zero, double width);

}  // namespace margin_chart

namespace margin_chart {
ChartColumn column(size_t index, const Json& period, const Mark& mark, bool line, const QString& notes, const QString& action,
                   const QString& accessible);
KeyedListModel<ChartColumn>* makeColumns(QObject* parent);

}  // namespace margin_chart

// The painted layer of a margin trend chart: for the line, the grid, the segments and the points; for the
// bars, the zero line and the bars. Columns come from the state: each a map with start, end, value (numbers
// or absent) and present.
class MarginTrendCanvas : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool bars READ bars WRITE setBars NOTIFY shapeChanged)
  Q_PROPERTY(KeyedListModelBase* columns READ columns WRITE setColumns NOTIFY shapeChanged)
  Q_PROPERTY(QVariant zero READ zero WRITE setZero NOTIFY shapeChanged)
  Q_PROPERTY(QColor gridColor MEMBER grid_ NOTIFY shapeChanged)
  Q_PROPERTY(QColor lineColor MEMBER line_ NOTIFY shapeChanged)
  Q_PROPERTY(QColor cardColor MEMBER card_ NOTIFY shapeChanged)
  Q_PROPERTY(QColor incomeColor MEMBER income_ NOTIFY shapeChanged)
  Q_PROPERTY(QColor expenseColor MEMBER expense_ NOTIFY shapeChanged)

 public:
  explicit MarginTrendCanvas(QQuickItem* parent = nullptr);
  bool bars() const { return bars_; }
  void setBars(bool b);
  KeyedListModelBase* columns() const { return columns_; }
  void setColumns(KeyedListModelBase* c);
  // Reads the marks again from the columns (the model tells of its changes).
  void readColumns();
  QVariant zero() const { return zero_ ? QVariant(*zero_) : QVariant(); }
  void setZero(const QVariant& z);
  const std::vector<margin_chart::Mark>& markList() const { return marks_; }
  // The views' column width and whether the strip overflows, from the one geometry.
  Q_INVOKABLE double columnWidthFor(double available, int periods, double textScale) const {
    return margin_chart::columnWidth(available, periods, textScale);
  }
  Q_INVOKABLE bool overflowsFor(double available, int periods, double textScale) const {
    return margin_chart::overflows(available, periods, textScale);
  }
  void paint(QPainter* painter) override;
  // The marks drawn afresh, as paint() draws them when nothing it drew before is kept.
  void drawMarks(QPainter* painter) const;

 Q_SIGNALS:
  void shapeChanged();

 private:
  bool bars_ = false;
  QPointer<KeyedListModelBase> columns_;
  std::vector<margin_chart::Mark> marks_;
  std::optional<double> zero_;
  QColor grid_, line_, card_, income_, expense_;
  QImage drawn_;  // the marks as last drawn, at drawnWidth_; stale_ once any of them changes
  double drawnWidth_ = 0;
  bool stale_ = true;
};
