#pragma once
// How the money spent in a period left day by day: a step line of the total spent so far, a small bar per
// day, a movable day and the row that opens it. The geometry (day places, scale, grid, bars, date labels,
// the tap's day) is plain functions over the series and the width; `SpendPainter` only draws it and
// `CashSpentChartState` keeps the chosen day and words it. A series is the `daily_series` map of the
// cash-spent answer, held by identity: a new map (another answer) brings the pick back to the peak day.
#include "core/json.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

using CashSpentSeries = std::shared_ptr<const Json>;

namespace cash_spent {

inline constexpr double kHeight = 234;

// A series number: the value's text form read as a real number; 0 when absent or unreadable.
double number(const Json& v);
// The series' days (copied maps); none when `days` is absent or not a list.
std::vector<Json> days(const Json& series);
// Whether the chart is drawn: "available" with at least one day.
bool drawn(const Json& series);
// The first day on `peak_date`, else 0.
int peakIndex(const Json& series);
double xOf(int index, int count, double width);
// The day a tap at `x` picks.
int tapIndex(double x, double width, int count);
// The date labels of the first and last day: full dates when the days span years, else day and month.
std::pair<QString, QString> dateLabels(const std::vector<Json>& days);
std::pair<QString, QString> dateLabelsOf(const Json& days);

struct Label {
  QString text;
  QPointF at;  // the label's top, at its left edge (or its right one when `endsAt`)
  bool endsAt = false;
  bool operator==(const Label&) const = default;
};
struct Geometry {
  std::vector<QLineF> grid;  // at min, the middle and max
  std::vector<Label> gridLabels;
  QPolygonF line;  // the step line, from (52, y(0))
  QPolygonF area;  // the line closed along y(0)
  QLineF selection;
  QPointF dot;
  std::vector<QRectF> bars;
  Label caption;  // "Paid each day"
  Label firstDate, lastDate;
  double span = 1;
};
Geometry layout(const Json& series, double width, int selected);

}  // namespace cash_spent


// The graph as painted: every shape from cash_spent::layout.
class SpendPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant series READ series WRITE setSeries NOTIFY changed)
  Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY changed)
  Q_PROPERTY(QColor lineColor MEMBER lineColor_ NOTIFY changed)
  Q_PROPERTY(QColor labelColor MEMBER labelColor_ NOTIFY changed)
  Q_PROPERTY(QColor gridColor MEMBER gridColor_ NOTIFY changed)
  Q_PROPERTY(QFont labelFont MEMBER labelFont_ NOTIFY changed)
 public:
  explicit SpendPainter(QQuickItem* parent = nullptr);
  QVariant series() const { return QVariant::fromValue(series_); }
  void setSeries(const QVariant& v);
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int i);
  void paint(QPainter* painter) override;
  // The same drawing on any painter (the bench draws on an image).
  static void draw(QPainter* painter, const Json& series, QSizeF size, int selected, const QColor& line, const QColor& label,
                   const QColor& grid, const QFont& font);

 Q_SIGNALS:
  void changed();
  void tapped(int index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CashSpentSeries series_;
  int selected_ = 0;
  QColor lineColor_ = QColor(0xC2, 0x41, 0x0C), labelColor_ = QColor(0x6B, 0x72, 0x80), gridColor_ = QColor(0xE5, 0xE7, 0xEB);
  QFont labelFont_;
};

// The chosen day and the texts around the graph.
class CashSpentChartState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant series READ series WRITE setSeries NOTIFY seriesChanged)
  Q_PROPERTY(bool drawn READ drawn NOTIFY seriesChanged)
  Q_PROPERTY(int count READ count NOTIFY seriesChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex WRITE select NOTIFY selectedChanged)
  Q_PROPERTY(QString dayDate READ dayDate NOTIFY selectedChanged)
  Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY selectedChanged)
  Q_PROPERTY(QString cumulative READ cumulative NOTIFY selectedChanged)
  Q_PROPERTY(QString dayCompact READ dayCompact NOTIFY selectedChanged)
  Q_PROPERTY(QString dayExact READ dayExact NOTIFY selectedChanged)
 public:
  explicit CashSpentChartState(QObject* parent = nullptr);

  QVariant series() const { return QVariant::fromValue(series_); }
  // Another map than the one held resets the pick to the peak day; the same map keeps it.
  void setSeries(const QVariant& v);
  void setSeries(CashSpentSeries series);
  bool drawn() const;
  int count() const { return int(days_.size()); }
  int selectedIndex() const { return selected_; }
  void select(int index);
  Q_INVOKABLE void tapAt(double x, double width);
  Q_INVOKABLE void slideTo(double value);
  // The day the slider's value stands on, as its label speaks it.
  Q_INVOKABLE QString dateAt(double value) const;
  // The selected day's own map, for the open-day action.
  Q_INVOKABLE QVariantMap selectedDay() const;
  // The day row on one line: wide enough and text not scaled past 19 points for 15.
  Q_INVOKABLE static bool rowInline(double width, double textScale) { return width >= 290 && 15 * textScale <= 19; }
  QString dayDate() const;
  QString dayLabel() const;
  QString cumulative() const;
  QString dayCompact() const;
  QString dayExact() const;

  static inline const QString kUnavailable = QStringLiteral("Daily spending is not available for this selection.");

 Q_SIGNALS:
  void seriesChanged();
  void selectedChanged();

 private:
  const Json* day() const;
  CashSpentSeries series_;
  std::vector<Json> days_;
  int selected_ = 0;
};
