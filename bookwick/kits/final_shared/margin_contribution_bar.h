#pragma once
// One bar of the margin contribution chart: a bar between two fractions of the row's width on a scale whose
// zero may lie anywhere, and the zero line over it. The shapes are worked out first (`marginBarShapes`) so
// they can be checked without painting.
#include "kits/report_theme/onb_theme.h"

#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct MarginBarShapes {
  QRectF bar;        // the filled bar
  quint32 barColor;  // ARGB
  QRectF zeroLine;   // 1 wide, the row's full height
  quint32 lineColor;
};

// A contribution's text read as a number; unreadable text counts as 0.
double marginBarValue(const QString& text);

MarginBarShapes marginBarShapes(const OnbTheme& theme, double startRatio, double endRatio, double value,
                                double zeroRatio, double width, double height);

class MarginContributionBar : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double startRatio READ startRatio WRITE setStartRatio NOTIFY shapeChanged)
  Q_PROPERTY(double endRatio READ endRatio WRITE setEndRatio NOTIFY shapeChanged)
  Q_PROPERTY(double zeroRatio READ zeroRatio WRITE setZeroRatio NOTIFY shapeChanged)
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY shapeChanged)

 public:
  explicit MarginContributionBar(QQuickItem* parent = nullptr);

  double startRatio() const { return start_; }
  double endRatio() const { return end_; }
  double zeroRatio() const { return zero_; }
  QString value() const { return value_; }
  void setStartRatio(double r);
  void setEndRatio(double r);
  void setZeroRatio(double r);
  void setValue(const QString& v);

  MarginBarShapes shapes() const;
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void shapeChanged();

 private:
  void changed();

  double start_ = 0;
  double end_ = 0;
  double zero_ = 0;
  QString value_;
};
