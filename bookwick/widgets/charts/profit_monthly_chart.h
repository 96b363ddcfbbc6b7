#pragma once
// The monthly profit line: a point per month on the server's grid, a segment only between months next to
// each other, the selected month marked, and a tap that picks the nearest point (the later of two equally
// near). The geometry is plain functions over the chart map and the size; the item only paints it.
#include "core/json.h"
#include "widgets/charts/profit_chart_data.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>


namespace profit_line {

inline constexpr double kHeight = 218;

double xOf(double ratio, double width);
double yOf(double ratio, double height);

struct Label {
  QString text;
  QRectF box;
  bool operator==(const Label&) const = default;
};
struct Dot {
  QPointF at;
  double radius = 3.2;
  bool loss = false;
  bool operator==(const Dot&) const = default;
};
struct Geometry {
  std::vector<QLineF> grid;  // the ticks' lines, then the zero line
  std::vector<Label> tickLabels;
  std::vector<QLineF> segments;
  std::optional<QLineF> selection;
  std::vector<Dot> dots;
  std::vector<Label> axisLabels;
};

using TextWidth = std::function<double(const QString&)>;
Geometry layout(const Json& chart, QSizeF size, int selected, const TextWidth& width, double textHeight);
// Whether the point at `position` of `count` carries an axis label.
bool labelled(int position, int count);
// The index of the point nearest the tap's x; none without points.
std::optional<int> pick(const Json& chart, double width, double tapX);

}  // namespace profit_line

class ProfitMonthlyChart : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant chart READ chart WRITE setChart NOTIFY chartChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY styleChanged)
  Q_PROPERTY(QFont labelFont READ labelFont WRITE setLabelFont NOTIFY styleChanged)
  Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY styleChanged)
  // How many times a repaint was asked for: the same map, index and style ask none.
  Q_PROPERTY(int repaints READ repaints NOTIFY repaintsChanged)
 public:
  explicit ProfitMonthlyChart(QQuickItem* parent = nullptr);
  QVariant chart() const { return QVariant::fromValue(data_); }
  void setChart(const QVariant& v);
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int i);
  bool dark() const { return dark_; }
  void setDark(bool d);
  QFont labelFont() const { return font_; }
  void setLabelFont(const QFont& f);
  QColor labelColor() const { return labelColor_; }
  void setLabelColor(const QColor& c);
  int repaints() const { return repaints_; }
  // The tap at x: hands the nearest point's index on.
  Q_INVOKABLE void tapAt(double x);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void chartChanged();
  void selectedIndexChanged();
  void styleChanged();
  void repaintsChanged();
  void pointPicked(int index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void repaint();
  ProfitChartData data_;
  int selected_ = -1;
  bool dark_ = false;
  QFont font_;
  QColor labelColor_ = QColor(0x6B, 0x72, 0x80);
  int repaints_ = 0;
};
