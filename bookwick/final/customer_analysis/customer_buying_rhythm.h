#pragma once
// How regularly a customer buys: the server's sentences, the recorded gaps between buying days as bars in
// date order with the average as a dashed line, how the average is worked out, and a way to the buying dates.
// The bars' geometry is plain functions tested as tables; the item only paints what they give.
#include "core/json.h"

#include <QLineF>
#include <QObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace buying_rhythm {

struct Sizes {
  double axis, slot, height;
};
Sizes sizes(bool largeText);
// The scrolled chart's width: the given width when the bars fit, else a slot each.
double chartWidth(double width, int bars, bool largeText);
// The bar a tap at x opens, -1 in the scale area, the right margin or outside.
int tapIndex(double x, double chartWidth, int bars, bool largeText);
// A scale label: a whole number without decimals, another number as sent, nothing when missing.
QString scaleLabel(const Json* value);

struct Label {
  QString text;
  double x = 0, top = 0;  // x: the centre, or the right end of a right-aligned label
  bool strong = false, rightAligned = false;
};
struct GapPaint {
  std::vector<QLineF> grid;  // the three scale lines, then the month rules
  std::vector<QRectF> bars;
  std::vector<bool> recent;
  std::vector<QLineF> dashes;  // the average line
  std::vector<Label> labels;   // scale, day and month labels
};
// The gap bars on a canvas w by h; labelHeight is the height a day label takes (font size × 1.3).
GapPaint gapPaint(const std::vector<Json>& bars, const Json& chart, double w, double h, bool largeText,
                  double labelHeight);
// Dashes `dash` long starting every `step` from x0, the last cut at x1.
std::vector<QLineF> dashes(double x0, double x1, double y, double dash, double step);

}  // namespace buying_rhythm

struct BuyingRhythmLines {
  Q_GADGET
  QML_VALUE_TYPE(customerBuyingRhythmLines)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString last MEMBER last)
  Q_PROPERTY(QString asOf MEMBER asOf)
  Q_PROPERTY(QString sample MEMBER sample)
  Q_PROPERTY(QString window MEMBER window)
  Q_PROPERTY(QString historyNote MEMBER historyNote)
  Q_PROPERTY(QString emptyText MEMBER emptyText)
  Q_PROPERTY(bool showChart MEMBER showChart)
  Q_PROPERTY(bool hasBars MEMBER hasBars)
  Q_PROPERTY(bool hasDates MEMBER hasDates)
  Q_PROPERTY(QString legend MEMBER legend)
  Q_PROPERTY(QString recentLine MEMBER recentLine)
  Q_PROPERTY(QString workedOut MEMBER workedOut)
  Q_PROPERTY(QString info MEMBER info)
 public:
  QString headline;
  QString last;
  QString asOf;
  QString sample;
  QString window;
  QString historyNote;
  QString emptyText;
  bool showChart = false;
  bool hasBars = false;
  bool hasDates = false;
  QString legend;
  QString recentLine;
  QString workedOut;
  QString info;
  bool operator==(const BuyingRhythmLines&) const = default;
};

class BuyingRhythmState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the report card")
  // headline, last, asOf, sample, window, historyNote, emptyText, legend ("" none), recentLine, workedOut, info;
  // flags showChart, hasBars, hasDates.
  Q_PROPERTY(BuyingRhythmLines lines READ lines NOTIFY reportChanged)
  Q_PROPERTY(QString chartAccessible READ chartAccessible NOTIFY reportChanged)
  Q_PROPERTY(int barCount READ barCount NOTIFY reportChanged)

 public:
  explicit BuyingRhythmState(QObject* parent = nullptr);
  void setReport(const Json& report);
  BuyingRhythmLines lines() const;
  QString chartAccessible() const;
  int barCount() const { return int(bars_.size()); }
  const std::vector<Json>& bars() const { return bars_; }
  const Json& chart() const;

  Q_INVOKABLE double chartWidth(double width, bool largeText) const;
  Q_INVOKABLE double chartHeight(bool largeText) const { return buying_rhythm::sizes(largeText).height; }
  Q_INVOKABLE void tap(double x, double chartWidth, bool largeText);
  Q_INVOKABLE void viewBuyingDates() { Q_EMIT drill(QStringLiteral("buying_history")); }

 Q_SIGNALS:
  void reportChanged();
  void drill(const QString& key);

 private:
  Json report_ = Json::object();
  std::vector<Json> bars_;
};

class BuyingGapBarsItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(BuyingRhythmState* rhythm MEMBER rhythm_ NOTIFY lookChanged)
  Q_PROPERTY(bool dark MEMBER dark_ NOTIFY lookChanged)
  Q_PROPERTY(bool largeText MEMBER largeText_ NOTIFY lookChanged)
  Q_PROPERTY(double textScale MEMBER textScale_ NOTIFY lookChanged)
 public:
  explicit BuyingGapBarsItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void lookChanged();

 private:
  BuyingRhythmState* rhythm_ = nullptr;
  QMetaObject::Connection link_;
  bool dark_ = false, largeText_ = false;
  double textScale_ = 1;
};
