#pragma once
// What the metric detail screen shows, worked out as plain functions: the headline figures' titles, tones
// and icons, the period a load reads, the value card's texts, the charts, the Sales-versus-Purchase pairs,
// the top list rows, the sales view, the profit heads and margins cards, and the export tables.
#include "models/date_range_filter.h"
#include "models/report_metric.h"
#include "models/report_value.h"
#include "services/analytics/analytics_sources.h"
#include "widgets/charts/report_chart_data.h"

#include <QColor>
#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace metric_detail {

struct MetricStyle {
  QString title;      // "Net Purchase"
  QString cardLabel;  // "Closing Stock" for stock
  quint32 tone;       // the chart series
  quint32 iconColour;
  quint32 iconBgLight, iconBgDark;
  QString iconSvg;  // 24 by 24, stroke 2, in the icon colour
};
const MetricStyle& metricStyle(ReportMetric metric);
// The icon background for the app's brightness now.
QColor iconBgColor(ReportMetric metric, bool dark);
// "ReportMetric.stock".
QString reportMetricText(ReportMetric metric);
std::optional<ReportMetric> reportMetricFromId(const QString& id);
inline constexpr quint32 kAccent = 0xFF2D8BE0;

// The from and to days a load reads for a period on the moment `now`.
std::pair<QDate, QDate> loadDates(const DateRangeFilter& period, const QDateTime& now);
// The financial year's 1 April for a day.
QDate fyStart(const QDate& day);

// The change text: one decimal, "+" when 0 or more, then "%".
QString changeText(double pct);
// The value of an amount: "-" in front of a negative, the split value and unit, the label, the change.
ReportValue value(double amount, const QString& label, std::optional<double> changePct = std::nullopt);
ReportValue naValue(const QString& label);
// The first state of the value card.
ReportValue startingValue();

std::vector<ChartDataPoint> points(const std::vector<AnalyticsPoint>& points);
ReportChartData chart(std::vector<ChartDataPoint> points, const QString& title, ReportChartType type, ReportMetric metric);
// None unless every sales point has a six-digit month key and some month is in both lists.
std::optional<SalesPurchaseChartData> combo(const std::vector<AnalyticsPoint>& sales,
                                            const std::vector<AnalyticsPoint>& purchase);

struct TopRow {
  int rank = 1;
  QString name, units, value, change;
  bool positive = true;
  bool operator==(const TopRow&) const = default;
};
// One top-list row: "NA" for missing units, change or amount.
TopRow row(const AnalyticsRow& row, int index, const std::optional<QString>& units = std::nullopt,
           const std::optional<QString>& change = std::nullopt);

struct SalesView {
  ReportValue value;
  bool withheld = false;
  std::optional<QString> exactText;
  std::optional<QString> comparisonLine;
  std::vector<TopRow> topRows;
  QString topTitle;
};
SalesView salesView(const AnalyticsHeadline& headline, const AnalyticsSalesCompared* comparison,
                    const QString& noComparisonText, const AnalyticsSalesItems* items = nullptr);
QString defaultTopTitle(ReportMetric metric);

// Where an exported table's rows come from, read when asked.
class ExportRowsSource {
 public:
  virtual ~ExportRowsSource() = default;
  virtual QCoro::Task<std::vector<QStringList>> rows() const = 0;
};

// The table "Share as Excel" exports; rows are read when asked.
struct ExportTable {
  QString title, fileStem;
  QStringList headers;
  std::shared_ptr<const ExportRowsSource> source;
  QCoro::Task<std::vector<QStringList>> rows() const { return source->rows(); }
};

// The profit and loss heads card: the heads in the fixed order, each with its bar.
struct HeadBar {
  QString head, label, amountText;
  double fraction = 0;  // of the track, 0 when the scale is 0
  quint32 colour = 0;
};
std::vector<HeadBar> headBars(const std::optional<std::vector<AnalyticsProfitHead>>& heads);
struct MarginRing {
  QString label, percentText;  // percentText "NA" without a percent
  double fraction = 0;         // 0..1
  quint32 colour = 0;
  bool na = false;
};
std::vector<MarginRing> marginRings(const std::optional<std::vector<AnalyticsProfitHead>>& heads);

}  // namespace metric_detail
