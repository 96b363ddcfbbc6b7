#pragma once
// The one chart of every report: comparison rows, record rows, the scrolling month strip, or a plotted area
// (line, timeline, grouped bars, bridge, plain bars). The server sends every position as a 0..1 ratio; the
// geometry here clamps and maps them onto pixels as plain functions, tested as tables; the items only paint.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <QLineF>
#include <QObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace analysis_chart {

enum class Layout { Empty, Calendar, Records, Groups, Rows, Plot };
Layout layoutOf(const Json& chart);

inline constexpr double kPlotHeight = 164;
// A point's centre and a height ratio in the plot.
double plotX(double ratio, double width);
double plotY(double ratio);

// A comparison row's bar: start (start_ratio, else the chart's zero_ratio), end (end_ratio, else y_ratio),
// the zero mark only strictly inside 0.001..0.999, negative when the value is below zero.
struct RowBar {
  double start = 0, end = 0;
  std::optional<double> zero;
  bool negative = false;
};
RowBar rowBar(const Json& point, const Json& chart);
struct RowBarPaint {
  QRectF track;
  std::optional<QRectF> bar;  // none when narrower than 1 px
  std::optional<QLineF> zeroMark;
  quint32 colour = 0;
};
RowBarPaint rowBarPaint(const RowBar& bar, bool keepIncomeColour, double width, double height);

// The month strip: columns per view, whether it scrolls (and shows the swipe hint), a column's value line.
int calendarColumns(double width, double textScale);
bool calendarScrolls(int count, double width, double textScale);
QString calendarValueText(const Json& point);
struct MonthBarPaint {
  double zeroY = 0;
  std::optional<QRectF> bar;  // none when shorter than 1 px
  quint32 colour = 0;
};
MonthBarPaint monthBarPaint(double start, double end, double zero, bool negative, double width, double height);

struct PlotBar {
  QRectF rect;
  quint32 colour = 0;
  double opacity = 1;
};
struct PlotGeometry {
  double zeroY = 0;
  std::vector<std::vector<QPointF>> linePieces;
  std::vector<std::pair<QPointF, double>> dots;  // centre, radius
  std::vector<QLineF> stems;
  std::vector<QRectF> bands;
  std::vector<PlotBar> bars;
  std::vector<QLineF> connectors;
};
PlotGeometry plotGeometry(const Json& chart, std::span<const Json> points, double width, const QString& selectedKey,
                          bool highlightSelection, std::optional<OnbFamily> family);
// The drillable point whose centre is nearest a tap anywhere on the plot (the earlier on a tie), or -1.
int nearestDrillable(std::span<const Json> points, double width, double tapX);
// Only the first and last labels under the plot: asked for, more than 6 points, or large text.
bool compactAxis(bool asked, int count, double textScale);

}  // namespace analysis_chart

// Rows of plain maps for a view, one role (so a delegate reads the map as modelData), kept by their "key"
// where they have one, else by place.
using AnalysisRowModel = KeyedListModel<QVariantMap>;
AnalysisRowModel* analysisRowModel(QObject* parent);
void setModelRows(AnalysisRowModel* model, const QVariantList& rows);

// What the chart view lays out for one chart map: read once per chart, so a rebuild reads nothing again.
class AnalysisChartState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the customer analysis page")
  Q_PROPERTY(Layout layout READ layout NOTIFY chartChanged)
  Q_PROPERTY(QString reportId READ reportId NOTIFY chartChanged)
  Q_PROPERTY(QString label READ label NOTIFY chartChanged)
  Q_PROPERTY(QString caption READ caption NOTIFY chartChanged)
  Q_PROPERTY(QString scaleText READ scaleText NOTIFY chartChanged)
  Q_PROPERTY(QStringList legend READ legend NOTIFY chartChanged)
  // Comparison rows {key, label, valueText, exactText, barHeight, start, end, zero (-1: none), negative, drill};
  // groups {label, rows}.
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* groups READ groupsModel CONSTANT)
  // Record rows {key, label, valueText, detail, drill}; month columns {key, valueText, label, start, end, zero,
  // negative, drill}; axis cells {label, valueText, drill}.
  Q_PROPERTY(KeyedListModelBase* records READ recordsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* months READ monthsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* axis READ axisModel CONSTANT)
  Q_PROPERTY(bool valuesOnAxis READ valuesOnAxis NOTIFY axisChanged)
  Q_PROPERTY(QString openHint READ openHint NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged)
  Q_PROPERTY(bool highlightSelection READ highlightSelection NOTIFY selectionChanged)
  Q_PROPERTY(bool keepIncomeColour READ keepIncomeColour NOTIFY selectionChanged)

 public:
  // As analysis_chart::Layout, for the view.
  enum class Layout { Empty, Calendar, Records, Groups, Rows, Plot };
  Q_ENUM(Layout)
  struct Options {
    QString reportId, openHint, selectedKey;
    bool keepIncomeColour = false, compactAxis = false, highlightSelection = false;
    std::optional<OnbFamily> family;
    std::optional<OnbUnit> unit;  // comparison rows: rupee points as summary money in it, on a 12 px bar
    bool showExact = false;       // with a unit: the exact amount beneath

  };
  explicit AnalysisChartState(QObject* parent = nullptr);
  // A new chart map (or the same map again, which changes nothing).
  void setChart(const Json& chart, Options options);
  // The same for a chart the caller keeps unchanged (its stored reply): its points are read in place, not
  // copied.
  void setChart(std::shared_ptr<const Json> chart, Options options);

  Layout layout() const { return layout_; }
  QString reportId() const { return o_.reportId; }
  QString label() const;
  QString caption() const;
  QString scaleText() const;
  QStringList legend() const;
  QVariantList rows() const { return rows_; }
  QVariantList groups() const { return groups_; }
  QVariantList records() const { return records_; }
  QVariantList months() const { return months_; }
  QVariantList axis() const;
  KeyedListModelBase* rowsModel() const { return rowsModel_; }
  KeyedListModelBase* groupsModel() const { return groupsModel_; }
  KeyedListModelBase* recordsModel() const { return recordsModel_; }
  KeyedListModelBase* monthsModel() const { return monthsModel_; }
  KeyedListModelBase* axisModel() const { return axisModel_; }
  bool valuesOnAxis() const;
  QString openHint() const { return o_.openHint; }
  QString selectedKey() const { return o_.selectedKey; }
  bool highlightSelection() const { return o_.highlightSelection; }
  bool keepIncomeColour() const { return o_.keepIncomeColour; }
  // The chart's own keys; its points are held once, apart, in drawing order.
  const Json& chart() const { return chart_; }
  std::span<const Json> points() const { return points_; }
  std::optional<OnbFamily> family() const { return o_.family; }
  // The text scale the axis and month strip read (the app's, set by the view).
  Q_INVOKABLE void setTextScale(double scale);
  Q_INVOKABLE int calendarColumns(double width) const { return analysis_chart::calendarColumns(width, scale_); }
  Q_INVOKABLE bool calendarScrolls(double width) const {
    return analysis_chart::calendarScrolls(int(months_.size()), width, scale_);
  }
  // A tap on the plot at x: the nearest drillable point's drill key opens.
  Q_INVOKABLE void tapPlot(double x, double width);
  Q_INVOKABLE void open(const QString& drillKey);
  // The accessibility label of a plotted point: "label, value. hint".
  Q_INVOKABLE QString pointLabel(int index) const;
  Q_INVOKABLE double pointX(int index, double width) const;
  Q_INVOKABLE QString pointKey(int index) const;
  Q_INVOKABLE QString pointDrill(int index) const;
  Q_INVOKABLE int pointCount() const { return int(points_.size()); }

 Q_SIGNALS:
  void chartChanged();
  void axisChanged();
  void selectionChanged();
  void opened(const QString& drillKey);

 private:
  QVariantList rowsOf(std::span<const Json> points) const;
  bool sameOptions(const Options& o) const;
  // Whether `chart` is the one held: its own keys, then its points one by one.
  bool holds(const Json& chart) const;
  Json chart_ = Json::object();
  // The chart as handed over (kept alive while its points are read), any points that had to be mended (an
  // entry that is no map reads as an empty one), and the points drawn, in the sent order.
  std::shared_ptr<const Json> held_;
  std::vector<Json> mended_;
  std::span<const Json> points_;
  Options o_;
  Layout layout_ = Layout::Empty;
  bool timeSeries_ = false;
  double scale_ = 1.0;
  QVariantList rows_, groups_, records_, months_;
  AnalysisRowModel* rowsModel_;
  AnalysisRowModel* groupsModel_;
  AnalysisRowModel* recordsModel_;
  AnalysisRowModel* monthsModel_;
  AnalysisRowModel* axisModel_;
};

// The plotted area of a chart, painted from its state's geometry.
class AnalysisPlotItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(AnalysisChartState* chart MEMBER chart_ NOTIFY lookChanged)
  Q_PROPERTY(bool dark MEMBER dark_ NOTIFY lookChanged)
 public:
  explicit AnalysisPlotItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
  // Its accessibility node lists one child a point (a button when the point drills, selected as its key).
  AnalysisChartState* chart() const { return chart_; }
 Q_SIGNALS:
  void lookChanged();

 private:
  AnalysisChartState* chart_ = nullptr;
  QMetaObject::Connection chartLink_;
  bool dark_ = false;
};

// A comparison row's bar (start, end, zero -1 for none) or a month column's bar (start, end, zero).
class AnalysisBarItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool month MEMBER month_ NOTIFY lookChanged)
  Q_PROPERTY(double start MEMBER start_ NOTIFY lookChanged)
  Q_PROPERTY(double end MEMBER end_ NOTIFY lookChanged)
  Q_PROPERTY(double zero MEMBER zero_ NOTIFY lookChanged)
  Q_PROPERTY(bool negative MEMBER negative_ NOTIFY lookChanged)
  Q_PROPERTY(bool keepIncomeColour MEMBER keepIncome_ NOTIFY lookChanged)
  Q_PROPERTY(bool dark MEMBER dark_ NOTIFY lookChanged)
 public:
  explicit AnalysisBarItem(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
 Q_SIGNALS:
  void lookChanged();

 private:
  bool month_ = false, negative_ = false, keepIncome_ = false, dark_ = false;
  double start_ = 0, end_ = 0, zero_ = -1;
};
