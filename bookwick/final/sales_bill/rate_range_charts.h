#pragma once
// The rate card's two drawings: the band strip (lowest to highest, the usual band and the usual rate) and the
// rate scatter (a dot per bill by day across and rate up, guides at highest, average and lowest, a tap picking
// the nearest bill). The geometry is plain C++; a small painted item draws what it lays out.
#include "kits/base/keyed_list_model.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace rate_charts {

constexpr double kPlotHeight = 176;
constexpr double kLabelColumn = 76;
constexpr double kInset = 8;
constexpr double kPickRadius = 24;

// Whole days from 1 January 1970 to a yyyyMMdd day, both at midnight UTC; none for a text naming no day.
std::optional<qint64> dayNumber(const QString& ymd);
// "Apr 2024" of a yyyyMMdd text: the month from digits 5 and 6 (1 when unreadable) clamped to 1..12.
QString monthLabel(const QString& ymd);

struct Strip {
  bool band = false;
  double bandX = 0, bandWidth = 0;  // 12 px tall, centred on the track
  bool marker = false;
  double markerX = 0;  // left edge of the 2 px marker
};
// Where the band and the marker sit on a strip `width` wide.
Strip strip(double low, double high, std::optional<double> usualLow, std::optional<double> usualHigh,
            std::optional<double> usualRate, double width);

struct Scale {
  double x0 = 0, x1 = 1;      // day axis
  double yMin = 0, yMax = 1;  // rate axis
};
// The axes: rates padded 8% of their span (a span of 0 becomes a tenth of the top, or 1 at 0); the day axis
// over the dates, one day at least.
Scale scale(const QString& from, const QString& to, double low, double high, const std::vector<double>& rates);
// A dot's place in a plot `width` wide.
QPointF at(const Scale& s, double day, double rate, double width);
double yFor(const Scale& s, double rate);
// The top of a guide label: yFor - 8 clamped to 0..160.
double labelTop(const Scale& s, double rate);

// The dots in row order with an index sorted by x, so a tap looks only at dots within reach across.
class Picker {
 public:
  void setPoints(std::vector<QPointF> points);
  // The row nearest (x, y) closer than 24 px, the first in rows on a tie; -1 when none is that close.
  int pick(double x, double y) const;
  const std::vector<QPointF>& points() const { return points_; }

 private:
  std::vector<QPointF> points_;
  std::vector<int> byX_;
};

struct Line {
  QPointF from, to;
  QColor colour;
};
struct Dot {
  QPointF centre;
  double radius = 0;
  QColor fill;     // transparent: a ring
  QColor outline;  // transparent: none
  double outlineWidth = 0;
};
// What the plot draws, in its own coordinates: guides and base line, then the dots, the pick last.
struct Drawing {
  std::vector<Line> lines;
  std::vector<Dot> dots;
};

// A guide label of the label column.
struct GuideLabel {
  QString key, text;
  double top = 0;
  bool operator==(const GuideLabel&) const = default;
};

}  // namespace rate_charts

// One unit's scatter for the chart base: dots, guides, base line and the pick. The rate page fills it.
class RateScatterSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the rate range page")
  Q_PROPERTY(int picked READ picked NOTIFY pickChanged)
  Q_PROPERTY(QString pickParty READ pickParty NOTIFY pickChanged)
  Q_PROPERTY(QString pickLine READ pickLine NOTIFY pickChanged)
  Q_PROPERTY(QString pickRate READ pickRate NOTIFY pickChanged)
  Q_PROPERTY(QString accessibleText READ accessibleText CONSTANT)
  Q_PROPERTY(KeyedListModelBase* guideLabels READ guideLabels CONSTANT)
  Q_PROPERTY(QString fromLabel READ fromLabel CONSTANT)
  Q_PROPERTY(QString toLabel READ toLabel CONSTANT)

 public:
  struct Row {
    QString date, party, voucherNumber;
    double rate = 0;
    bool ownBranch = false;
    QString voucherGuid;
  };
  struct Colours {
    QColor dot, ownBranch, line, pick;
  };
  RateScatterSource(QString from, QString to, double low, double high, std::optional<double> average, QString unit,
                    std::vector<Row> rows, QObject* parent = nullptr);

  void setColours(Colours colours);
  rate_charts::Drawing drawingFor(const QSizeF& size) const;
  // The view's theme: the line and pick colours follow light and dark.
  Q_INVOKABLE void setThemeColours(const QColor& line, const QColor& pick) { setColours({colours_.dot, colours_.ownBranch, line, pick}); }

  // A tap in the plot, in its own coordinates (the plot being `width` wide).
  Q_INVOKABLE void tap(double x, double y, double width);
  int picked() const { return picked_; }
  // The picked bill's voucher and day; empty without a pick.
  QString pickedGuid() const { return picked_ < 0 ? QString() : rows_[picked_].voucherGuid; }
  QString pickedDate() const { return picked_ < 0 ? QString() : rows_[picked_].date; }
  QString pickParty() const;
  QString pickLine() const;
  QString pickRate() const;
  QString accessibleText() const;
  // High, average (when present) and low, each with the top of its label.
  KeyedListModelBase* guideLabels() const { return guides_; }
  const std::vector<rate_charts::GuideLabel>& guideList() const { return guides_->rows(); }
  QString fromLabel() const { return rate_charts::monthLabel(from_); }
  QString toLabel() const { return rate_charts::monthLabel(to_); }
  const rate_charts::Scale& axes() const { return scale_; }
  const rate_charts::Picker& picker() const { return picker_; }

 Q_SIGNALS:
  void pickChanged();
  void changed();

 private:
  void place(double width) const;

  QString from_, to_, unit_;
  double low_ = 0, high_ = 0;
  std::optional<double> average_;
  std::vector<Row> rows_;
  std::vector<double> days_;
  rate_charts::Scale scale_;
  Colours colours_;
  mutable rate_charts::Picker picker_;
  mutable double placedWidth_ = -1;
  int picked_ = -1;
  KeyedListModel<rate_charts::GuideLabel>* guides_;
};

// Paints a scatter source at the item's size.
class RateScatterPlot : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(RateScatterSource* source READ source WRITE setSource NOTIFY sourceChanged)
 public:
  explicit RateScatterPlot(QQuickItem* parent = nullptr);
  RateScatterSource* source() const { return source_; }
  void setSource(RateScatterSource* source);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void sourceChanged();

 private:
  QPointer<RateScatterSource> source_;
};
