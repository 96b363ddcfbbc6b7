#pragma once
// The phone's drill-down for one headline figure: its period (following the app-wide range unless opened
// with one of its own), its load cycle with the request token, and what the cards draw: the value card,
// the metric chart, Sales versus Purchase, the profit heads and margins and the top list; and the two
// share options that hand their material to the export pages.
#include "kits/final_shared/final_date_api.h"
#include "core/call_route.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "models/company_model.h"
#include "models/date_range_filter.h"
#include "models/report_metric.h"
#include "screens/mobile/metric_detail_figures.h"

#include <QColor>
#include <QDateTime>
#include <QMetaObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AnalyticsSources;
struct AnalyticsHeadline;
class DialogHost;

// The headline figure as the value card shows it.
struct MetricValueView {
  Q_GADGET
  QML_VALUE_TYPE(metricValueView)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString unitLabel MEMBER unitLabel)
  Q_PROPERTY(QString subtitle MEMBER subtitle)
  Q_PROPERTY(QString change MEMBER change)
  Q_PROPERTY(bool isPositive MEMBER isPositive)

 public:
  QString value, unitLabel, subtitle, change;
  bool isPositive = false;
  bool operator==(const MetricValueView&) const = default;
};

// What the screen calls outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class MetricDetailServices {
 public:
  // The analytics sources over `call`; the cloud client when none.
  explicit MetricDetailServices(CallRoutePtr call = nullptr) : call_(std::move(call)) {}
  virtual ~MetricDetailServices() = default;
  MetricDetailServices(const MetricDetailServices&) = delete;
  MetricDetailServices& operator=(const MetricDetailServices&) = delete;

  const CallRoutePtr& call() const { return call_; }
  virtual QDateTime now();  // the clock's local moment
  // The as-on picker: the day shown, the earliest and the latest day (yyyyMMdd); the picked day or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString shown, QString earliest,
                                                         QString latest);
  // Pushes a page by id (the export pages); completes when it closes.
  virtual QCoro::Task<void> push(QString id, QVariantMap arguments);
  // A short notice over the page.
  virtual void notice(QObject* context, QString text);

 private:
  CallRoutePtr call_;
};

using MetricDetailServicesPtr = std::shared_ptr<MetricDetailServices>;

struct MetricHeadRow {
  QString key, label, amountText;
  double fraction = 0;
  QColor colour;
  bool operator==(const MetricHeadRow&) const = default;
};
struct MetricMarginRow {
  QString key, label, percentText;
  double fraction = 0;
  QColor colour;
  bool na = false;
  bool operator==(const MetricMarginRow&) const = default;
};
struct MetricTopRow {
  QString key;
  int rank = 0;
  QString name, units, value, change;
  bool positive = true;
  bool showDivider = true;
  bool operator==(const MetricTopRow&) const = default;
};

class MetricDetailScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // The frame: header, date bar, which body shows.
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY frameChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY frameChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY frameChanged)
  Q_PROPERTY(bool shareEnabled READ shareEnabled NOTIFY frameChanged)
  Q_PROPERTY(bool isStock READ isStock NOTIFY frameChanged)
  Q_PROPERTY(QString closingText READ closingText NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY frameChanged)
  Q_PROPERTY(QString noCompanyText READ noCompanyText NOTIFY frameChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY frameChanged)
  // The value card.
  Q_PROPERTY(MetricValueView value READ valueView NOTIFY figuresChanged)
  Q_PROPERTY(QString iconSvg READ iconSvg NOTIFY figuresChanged)
  Q_PROPERTY(QColor iconBackground READ iconBackground NOTIFY figuresChanged)
  Q_PROPERTY(QVariant exactLine READ exactLine NOTIFY figuresChanged)
  Q_PROPERTY(QVariant comparisonLine READ comparisonLine NOTIFY figuresChanged)
  Q_PROPERTY(QVariant meta READ metaMap NOTIFY figuresChanged)
  Q_PROPERTY(QString fromText READ fromText NOTIFY figuresChanged)
  Q_PROPERTY(QString toText READ toText NOTIFY figuresChanged)
  Q_PROPERTY(bool withheld READ withheld NOTIFY figuresChanged)
  // The charts.
  Q_PROPERTY(QString chartTitle READ chartTitle NOTIFY chartChanged)
  Q_PROPERTY(int chartType READ chartType NOTIFY chartChanged)
  Q_PROPERTY(KeyedListModelBase* chartPoints READ chartPoints CONSTANT)
  Q_PROPERTY(KeyedListModelBase* chartLegend READ chartLegend CONSTANT)
  Q_PROPERTY(bool chartEmpty READ chartEmpty NOTIFY chartChanged)
  Q_PROPERTY(QString emptyChartText READ emptyChartText NOTIFY chartChanged)
  Q_PROPERTY(QString legendLabel READ legendLabel NOTIFY chartChanged)
  Q_PROPERTY(QColor legendColor READ legendColor NOTIFY chartChanged)
  Q_PROPERTY(KeyedListModelBase* comboPoints READ comboPoints CONSTANT)
  Q_PROPERTY(bool comboNa READ comboNa NOTIFY chartChanged)
  // The heads, margins and top list.
  Q_PROPERTY(KeyedListModelBase* heads READ heads CONSTANT)
  Q_PROPERTY(KeyedListModelBase* margins READ margins CONSTANT)
  Q_PROPERTY(KeyedListModelBase* topRows READ topRows CONSTANT)
  Q_PROPERTY(QString topTitle READ topTitle NOTIFY listsChanged)
  Q_PROPERTY(int topCount READ topCount NOTIFY listsChanged)
  Q_PROPERTY(bool headsNa READ headsNa NOTIFY listsChanged)
  Q_PROPERTY(bool marginsNa READ marginsNa NOTIFY listsChanged)

 public:
  explicit MetricDetailScreenState(QObject* parent = nullptr);
  ~MetricDetailScreenState() override;
  void setServices(MetricDetailServicesPtr services) { services_ = std::move(services); }

  // What the page was opened with: metric (its id) and, for its own period, filter "custom" with fromYmd and
  // toYmd. The selected company is read once here.
  Q_INVOKABLE void open(const QVariantMap& arguments);
  void start(ReportMetric metric, std::optional<DateRangeFilter> initialRange);
  // One load of the current period; a test awaits it.
  QCoro::Task<void> loadData();
  Q_INVOKABLE void retry() override;
  void onDateRangeChanged(const DateRangeFilter& period);
  // The selection the period bar applied ({fromYmd, toYmd, label, key}).
  Q_INVOKABLE void applyPeriod(const QVariantMap& selection);
  Q_INVOKABLE void openStockDatePicker();
  QCoro::Task<void> pickStockDate();
  Q_INVOKABLE void setChartType(int type);
  Q_INVOKABLE void openExcelExport();
  QCoro::Task<void> excelExport();
  // Share as PDF: asks the view to capture the report cards (captureRequested), which hands them back.
  Q_INVOKABLE void openPdfExport();
  // One captured card (an image) after another, then the end of the capture.
  Q_INVOKABLE void addCapturedCard(const QVariant& image);
  Q_INVOKABLE void cardsCaptured();
  Q_INVOKABLE void captureFailed(const QString& why);

  ReportMetric metric() const { return metric_; }
  const DateRangeFilter& period() const { return period_; }
  // The days the last load read (yyyyMMdd).
  QString loadedFrom() const { return loadFrom_; }
  QString loadedTo() const { return loadTo_; }
  const ReportValue& value() const { return value_; }
  const std::optional<metric_detail::ExportTable>& exportTable() const { return exportTable_; }
  const ReportChartData& chartData() const { return chart_; }
  const std::optional<SalesPurchaseChartData>& combo() const { return combo_; }
  const std::vector<metric_detail::TopRow>& topList() const { return top_; }
  const std::optional<AnalyticsServerMeta>& serverMeta() const { return meta_; }

  QString title() const;
  // The first read until it ended; every read after it is a refresh over what is shown.
  bool firstLoad() const { return !firstEnded_; }
  bool refreshing() const { return firstEnded_ && status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  bool shareEnabled() const { return !refreshing() && !failed(); }
  bool isStock() const { return metric_ == ReportMetric::stock; }
  QString closingText() const;
  FinalDateSelection periodSelection() const;
  QString noCompanyText() const;
  bool exporting() const { return exporting_; }
  MetricValueView valueView() const;
  // The same for the PDF page, which takes it in its arguments.
  QVariantMap valueMap() const;
  QString iconSvg() const;
  QColor iconBackground() const;
  QVariant exactLine() const;
  QVariant comparisonLine() const;
  QVariant metaMap() const;
  QString fromText() const;
  QString toText() const;
  bool withheld() const { return withheld_; }
  QString chartTitle() const { return chart_.title; }
  int chartType() const { return int(chartType_); }
  KeyedListModelBase* chartPoints() const { return chartPoints_; }
  KeyedListModelBase* chartLegend() const { return chartLegend_; }
  bool chartEmpty() const { return chart_.points.empty(); }
  QString emptyChartText() const;
  QString legendLabel() const;
  QColor legendColor() const;
  KeyedListModelBase* comboPoints() const { return comboPoints_; }
  bool comboNa() const { return comboEmpty_ || !combo_ || combo_->points.empty(); }
  KeyedListModelBase* heads() const { return heads_; }
  KeyedListModelBase* margins() const { return margins_; }
  KeyedListModelBase* topRows() const { return topRows_; }
  QString topTitle() const { return topTitle_; }
  int topCount() const { return int(top_.size()); }
  bool headsNa() const { return heads_->rowCount() == 0; }
  bool marginsNa() const { return margins_->rowCount() == 0; }

 Q_SIGNALS:
  void frameChanged();
  void figuresChanged();
  void chartChanged();
  void listsChanged();
  // The view captures the report cards, the Sales-versus-Purchase one in `chartType`.
  void captureRequested(int chartType);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  struct Figures;
  QCoro::Task<void> loadFromSources(quint64 token, QString guid, ReportMetric metric, QString from, QString to);
  static QCoro::Task<void> purchaseFigures(Figures& f, std::optional<AnalyticsHeadline> h, AnalyticsSources sources,
                                           QString guid, QString from, QString to, ReportChartType type, ReportMetric metric);
  static QCoro::Task<void> cashFigures(Figures& f, AnalyticsSources sources, QString guid, QString from, QString to,
                                       ReportChartType type, ReportMetric metric, QString title);
  static QCoro::Task<void> stockFigures(Figures& f, AnalyticsSources sources, QString guid, QString to, ReportChartType type,
                                        ReportMetric metric);
  void store(Figures f);
  void storeLists();
  void onAppDateRangeChanged();
  QDateTime now() const;

  MetricDetailServicesPtr services_ = std::make_shared<MetricDetailServices>();
  ReportMetric metric_ = ReportMetric::sales;
  bool hasInitialRange_ = false;
  DateRangeFilter period_ = DateRangeFilter::ytd();
  std::optional<QVariantMap> lastApplied_;
  ReportChartType chartType_ = ReportChartType::bar;
  bool firstEnded_ = false, exporting_ = false, withheld_ = false, comboEmpty_ = false;
  ReportValue value_ = metric_detail::startingValue();
  ReportChartData chart_;
  std::optional<SalesPurchaseChartData> combo_;
  std::optional<QString> exact_, comparison_;
  std::optional<AnalyticsServerMeta> meta_;
  std::optional<std::vector<AnalyticsProfitHead>> profitHeads_;
  std::vector<metric_detail::TopRow> top_;
  QString topTitle_;
  std::optional<metric_detail::ExportTable> exportTable_;
  std::optional<AppCompany> company_;
  QString loadFrom_, loadTo_;
  KeyedListModel<ChartDataPoint>* chartPoints_;
  KeyedListModel<ChartLegendItem>* chartLegend_;
  KeyedListModel<SalesPurchaseDataPoint>* comboPoints_;
  KeyedListModel<MetricHeadRow>* heads_;
  KeyedListModel<MetricMarginRow>* margins_;
  KeyedListModel<MetricTopRow>* topRows_;
  QMetaObject::Connection rangeLink_;
  QList<QByteArray> captured_;
};
