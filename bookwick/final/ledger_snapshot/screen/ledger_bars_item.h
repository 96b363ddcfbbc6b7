#pragma once
// The painted bars of the sales, purchase and income charts: the grid lines and one rounded bar a point, all
// placed beforehand by the charts' geometry (revenue_bars_geometry.h). The item only paints; taps and spoken
// labels stay on the cells the view lays over it, so a chart of a year of days is one item, not 366.
#include <QColor>
#include <QMetaType>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <vector>

struct ChartBarSlot;

struct LedgerBarsPlot {
  struct Bar {
    QRectF rect;
    QColor color;
    bool operator==(const Bar&) const = default;
  };
  std::vector<Bar> bars;
  std::vector<double> gridY;
  bool operator==(const LedgerBarsPlot&) const = default;
  static LedgerBarsPlot of(const std::vector<ChartBarSlot>& cells, const double (&gridY)[3]);
};
Q_DECLARE_METATYPE(LedgerBarsPlot)

class LedgerBarsItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant plot READ plot WRITE setPlot NOTIFY plotChanged)
  Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor NOTIFY plotChanged)
  Q_PROPERTY(int barCount READ barCount NOTIFY plotChanged)

 public:
  explicit LedgerBarsItem(QQuickItem* parent = nullptr);
  QVariant plot() const { return QVariant::fromValue(plot_); }
  void setPlot(const QVariant& plot);
  QColor gridColor() const { return gridColor_; }
  void setGridColor(const QColor& c);
  int barCount() const { return int(plot_.bars.size()); }
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void plotChanged();

 private:
  LedgerBarsPlot plot_;
  QColor gridColor_{0xE0, 0xE0, 0xE0};
};
