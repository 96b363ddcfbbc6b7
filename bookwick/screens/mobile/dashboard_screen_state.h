#pragma once
// The phone's Home tab: which company and period it shows, the home boxes and key-metric tiles it loads,
// the app-wide company, range, business type and background sync it follows, the deck reads it warms, the
// page's texts (title fade, company line, last-sync age, date bar) and where every box, tile and row leads.
// Loads overlap freely: each takes a token, and a result applies only while its token and company are
// current and the screen is shown.
#include "kits/final_shared/final_date_api.h"
#include "models/company_model.h"
#include "models/demo_catalogue.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/mobile/dashboard_home_boxes.h"
#include "kits/dashboard_cards/sales_purchase_trend.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class BackgroundSyncService;
class CashOnHandCardState;
class DashboardKpiTiles;
class MoneyFlowTrendCardState;
class OnbSalesRepository;
class StockMoneyCardState;

// What the dashboard calls outside itself; each member's own body is the program's own, and a test derives
// and overrides what it substitutes.
class DashboardScreenServices {
 public:
  struct Parts {
    DashboardHomeLoadersPtr loaders;  // none: DashboardHomeLoaders::standard()
    // The boxes', cards' and tiles' route (none: the cloud client).
    CallRoutePtr rpc;
    // The decks' reads for the warm-ups, both the plain and the long read (none: the cloud's route).
    CallRoutePtr deckRpc;
    // The background sync whose status is followed (none: the shared one).
    BackgroundSyncService* sync = nullptr;
  };
  DashboardScreenServices() : DashboardScreenServices(Parts{}) {}
  explicit DashboardScreenServices(Parts parts);
  virtual ~DashboardScreenServices() = default;
  DashboardScreenServices(const DashboardScreenServices&) = delete;
  DashboardScreenServices& operator=(const DashboardScreenServices&) = delete;

  const DashboardHomeLoadersPtr& loaders() const { return loaders_; }
  const CallRoutePtr& rpc() const { return rpc_; }
  const CallRoutePtr& deckRpc() const { return deckRpc_; }
  BackgroundSyncService& sync() const;

  // The four box reads (HomeBoxReads over `rpc`).
  virtual QCoro::Task<Json> sales(QString guid, QDate from, QDate to, std::optional<QString> syncRevision);
  virtual QCoro::Task<Json> purchase(QString guid, QDate from, QDate to);
  virtual QCoro::Task<Json> stock(QString guid, QDate asOn);
  virtual QCoro::Task<double> receivables(QString guid, QDate asOn, std::optional<QString> syncRevision);
  virtual QCoro::Task<std::optional<CompanyType>> resolveType(QString guid);
  virtual QCoro::Task<std::optional<QDateTime>> lastSuccessfulSync();
  virtual std::optional<DemoCompany> activeDemo();
  virtual QCoro::Task<void> ensureDemoRow(DemoCompany demo);
  virtual QCoro::Task<void> saveCompanyGuid(QString guid);
  virtual void bumpCompaniesListVersion();
  // Pushes a registry page with its arguments.
  virtual void open(const QString& id, const QVariantMap& arguments);
  // The onboarding deck of a company.
  virtual QCoro::Task<void> openDeck(QPointer<QObject> context, AppCompany company);

 private:
  DashboardHomeLoadersPtr loaders_;
  CallRoutePtr rpc_;
  CallRoutePtr deckRpc_;
  BackgroundSyncService* sync_;
  HomeBoxReads reads_;
};

using DashboardScreenServicesPtr = std::shared_ptr<DashboardScreenServices>;

// The services every dashboard made from now on uses (the program's own until a test registers others; none:
// the program's own again).
void registerDashboardScreenServices(DashboardScreenServicesPtr services);
const DashboardScreenServicesPtr& dashboardScreenServices();

namespace dashboard_texts {
// The name without its legal suffix ("Green Valley Traders Pvt. Ltd." reads Green Valley Traders);
// "Select company" for a blank name.
QString shortCompanyName(const QString& name);
// "just now", "5 minutes ago", "yesterday", "3 days ago", "2 months ago", "1 year ago" from `now`.
QString relativeSince(const QDateTime& time, const QDateTime& now);
// 05-04-2025.
QString fmtDate(const QDate& d);
// The title area's opacity at a scroll of `shrink`: 1 for the first 31.28, 0 from 92. Large text makes
// the area taller (`extent`) so nothing in it is cut; the fade keeps its proportions.
double titleOpacity(double shrink, double extent = 92);
// Each home box's width on a page `width` wide with `perRow` to a row.
double boxTileWidth(double width, int perRow = 2);
}  // namespace dashboard_texts

// One key-metric row; its metric is its key.
struct DashboardKpiRow {
  QString metricId;
  QString iconSvg;
  QColor color;
  QString title;
  QString value;
  QString sub;
  QString badge;
  bool isPositive = false;
  bool divider = false;
  bool tappable = false;
  bool operator==(const DashboardKpiRow&) const = default;
};

// One home box as drawn: its figure with the period it covers; the figure's id is its key.
struct DashboardBoxRow {
  DashboardMetricData box;
  QString periodStart;
  QString periodEnd;
  bool tappable = false;
};

class DashboardScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool companyShown READ companyShown NOTIFY companyChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY companyChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY companyChanged)
  Q_PROPERTY(QString companyLine READ companyLine NOTIFY companyChanged)
  Q_PROPERTY(bool hasCompanies READ hasCompanies NOTIFY companyChanged)
  Q_PROPERTY(QString lastSyncLine READ lastSyncLine NOTIFY companyChanged)
  Q_PROPERTY(QDate rangeStart READ rangeStart NOTIFY rangeChanged)
  Q_PROPERTY(QDate rangeEnd READ rangeEnd NOTIFY rangeChanged)
  Q_PROPERTY(QString rangeText READ rangeText NOTIFY rangeChanged)
  Q_PROPERTY(FinalDateSelection rangeSelection READ rangeSelection NOTIFY rangeChanged)
  // yyyyMMdd: the range ordered, and the home window (its end clamped to today).
  Q_PROPERTY(QString rangeFromYmd READ rangeFromYmd NOTIFY rangeChanged)
  Q_PROPERTY(QString rangeToYmd READ rangeToYmd NOTIFY rangeChanged)
  Q_PROPERTY(QString homeFromYmd READ homeFromYmd NOTIFY rangeChanged)
  Q_PROPERTY(QString homeToYmd READ homeToYmd NOTIFY rangeChanged)
  Q_PROPERTY(QString activityRevision READ activityRevision NOTIFY rangeChanged)
  Q_PROPERTY(bool boxesLoading READ boxesLoading NOTIFY figuresChanged)
  // {id, iconSvg, color, title, value, unit, periodStart, periodEnd, failed, info, unavailable, meta, tappable}.
  Q_PROPERTY(KeyedListModelBase* boxes READ boxesModel CONSTANT)
  Q_PROPERTY(bool boxesReady READ boxesReady NOTIFY figuresChanged)
  Q_PROPERTY(bool kpiLoading READ kpiLoading NOTIFY figuresChanged)
  // {metricId, iconSvg, color, title, value, sub, badge, isPositive, divider, tappable}.
  Q_PROPERTY(KeyedListModelBase* kpiRows READ kpiRowsModel CONSTANT)
  Q_PROPERTY(QString expensesIcon READ expensesIcon CONSTANT)
  Q_PROPERTY(QString deckIcon READ deckIcon CONSTANT)
  Q_PROPERTY(QString profitIcon READ profitIcon CONSTANT)
  // The trend's months: sales from the sales read's chart, purchases from the purchase read's trend.
  Q_PROPERTY(KeyedListModelBase* salesTrend READ salesTrendModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* purchaseTrend READ purchaseTrendModel CONSTANT)
  Q_PROPERTY(bool hasTrendData READ hasTrendData NOTIFY figuresChanged)
  Q_PROPERTY(int refreshGeneration READ refreshGeneration NOTIFY figuresChanged)
  Q_PROPERTY(bool showWarmup READ showWarmup NOTIFY figuresChanged)
  Q_PROPERTY(QObject* deckRepository READ deckRepository NOTIFY figuresChanged)
  Q_PROPERTY(QVariant homeCashLoader READ homeCashLoader NOTIFY figuresChanged)
  Q_PROPERTY(QObject* cashCard READ cashCard CONSTANT)
  Q_PROPERTY(QObject* stockCard READ stockCard CONSTANT)
  Q_PROPERTY(QObject* moneyFlowCard READ moneyFlowCard CONSTANT)
  Q_PROPERTY(double footRoom READ footRoom NOTIFY figuresChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY figuresChanged)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
  Q_PROPERTY(int snackSerial READ snackSerial NOTIFY snackChanged)

 public:
  static inline const QString kSelectFirst = QStringLiteral("Select a company first");

  explicit DashboardScreenState(QObject* parent = nullptr);
  ~DashboardScreenState() override;
  void setServices(DashboardScreenServicesPtr services);

  bool companyShown() const { return company_.has_value(); }
  QString companyGuid() const { return companyGuid_.value_or(QString()); }
  QString companyName() const { return company_ ? company_->companyName : QString(); }
  QString companyLine() const;
  bool hasCompanies() const;
  QString lastSyncLine() const;
  std::optional<QDateTime> lastSyncedAt() const;
  QDate rangeStart() const { return rangeStart_; }
  QDate rangeEnd() const { return rangeEnd_; }
  // The range's days for QML, as the engine turns a date into a time (the start of the day in UTC), in a type
  // the QML tools know.
  Q_PROPERTY(QDateTime rangeStartTime READ rangeStartTime NOTIFY changed)
  Q_PROPERTY(QDateTime rangeEndTime READ rangeEndTime NOTIFY changed)
  QDateTime rangeStartTime() const { return rangeStart_.startOfDay(Qt::UTC); }
  QDateTime rangeEndTime() const { return rangeEnd_.startOfDay(Qt::UTC); }
  QString rangeText() const;
  FinalDateSelection rangeSelection() const;
  QString rangeFromYmd() const;
  QString rangeToYmd() const;
  QString homeFromYmd() const;
  QString homeToYmd() const;
  QString activityRevision() const;
  bool boxesLoading() const { return loading(); }
  std::vector<DashboardBoxRow> boxes() const;
  KeyedListModel<DashboardBoxRow>* boxesModel() const { return boxesModel_; }
  bool boxesReady() const;
  bool kpiLoading() const;
  std::vector<DashboardKpiRow> kpiRows() const;
  KeyedListModel<DashboardKpiRow>* kpiRowsModel() const { return kpiRowsModel_; }
  QString expensesIcon() const;
  QString deckIcon() const;
  QString profitIcon() const;
  const std::vector<TrendMonth>& salesTrend() const { return salesTrend_->rows(); }
  const std::vector<TrendMonth>& purchaseTrend() const { return purchaseTrend_->rows(); }
  KeyedListModelBase* salesTrendModel() const { return salesTrend_; }
  KeyedListModelBase* purchaseTrendModel() const { return purchaseTrend_; }
  bool hasTrendData() const { return hasTrendData_; }
  int refreshGeneration() const { return refreshGeneration_; }
  bool deckWarmupStarted() const { return deckWarmupStarted_; }
  bool showWarmup() const { return companyShown() && boxesReady() && deckWarmupStarted_; }
  QObject* deckRepository() const;
  QVariant homeCashLoader() const;
  QObject* cashCard() const;
  QObject* stockCard() const;
  QObject* moneyFlowCard() const;
  double footRoom() const;
  bool refreshing() const { return refreshing_; }
  QString snackText() const { return snackText_; }
  int snackSerial() const { return snackSerial_; }

  // What tests and the page read.
  const std::vector<DashboardMetricData>& metrics() const { return metrics_; }
  std::optional<QString> metricsGuid() const { return metricsGuid_; }
  int loadSeq() const { return loadSeq_; }
  std::optional<QDateTime> syncFinishedAt() const { return syncFinishedAt_; }
  QString selectedPeriod() const { return selectedPeriod_; }
  // (from, to): the range ordered; the home window (end clamped to today).
  std::pair<QDate, QDate> dateRangeForPeriod() const;
  std::pair<QDate, QDate> newHomeWindow() const;
  const DashboardKpiTiles& tiles() const { return *kpi_; }

  Q_INVOKABLE static double titleOpacity(double shrink, double extent = 92) {
    return dashboard_texts::titleOpacity(shrink, extent);
  }
  Q_INVOKABLE static double boxTileWidth(double width) { return dashboard_texts::boxTileWidth(width); }
  Q_INVOKABLE static int stripHeight(double textScale);

  // Start and stop (the view calls these); start runs once.
  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();
  // Taps.
  Q_INVOKABLE void openBox(int index);
  Q_INVOKABLE void openTile(const QString& metricId);
  Q_INVOKABLE void openExpenses();
  Q_INVOKABLE void openProfitDashboard();
  Q_INVOKABLE void openDeck();
  Q_INVOKABLE void openCompanyPicker();
  Q_INVOKABLE void changeRange();
  Q_INVOKABLE void pickPeriod(const QVariantMap& period);
  Q_INVOKABLE void pullToRefresh();
  Q_INVOKABLE void selectCompanyByGuidLater(const QString& guid);

  QCoro::Task<void> loadCompanyAndMetrics();
  QCoro::Task<void> loadMetricData();
  QCoro::Task<void> refreshAll();
  QCoro::Task<void> selectCompanyByGuid(QString guid);
  QCoro::Task<void> changeCompany(AppCompany company);
  QCoro::Task<void> showCompanyPicker();
  QCoro::Task<void> openOnboardingDeck();
  QCoro::Task<void> pickRange();
  // The memoised cash-and-bank period read of the home window (company shown only).
  QCoro::Task<Json> loadHomeCashPeriod();
  void navigateToMetricById(const QString& id);
  void navigateToReportMetric(ReportMetric metric);
  void openBoxDetail(const DashboardMetricData& box);

  // The sales deck's snapshot read of the home period, shared under its preload key.
  QCoro::Task<void> startSalesSummaryWarmup(QString guid, QDate from, QDate to);
  QCoro::Task<void> startSalesBackfillWarmup(QString guid, QDate from, QDate to);

 Q_SIGNALS:
  // Something moved: the parts whose values read otherwise are told (tell()).
  void changed();
  // The company shown and its last sync.
  void companyChanged();
  // The period and the windows the cards read.
  void rangeChanged();
  // The boxes, tiles and trend, their loads, the warm-up and the refresh.
  void figuresChanged();
  void snackChanged();

 private:
  void tell();
  void onAppDateRangeChanged();
  void onCompanyTypeChanged();
  void onSelectedCompanyChanged();
  void onSyncStatusChanged();
  QCoro::Task<void> loadLocalSyncTime();
  void startDeckWarmup();
  void showSnack(const QString& text);
  void open(const QString& id, const QVariantMap& arguments);
  void updateCards();
  // The key-metric tiles over the current services.
  // The tiles' scope and cash read: this dashboard's, while it lives.
  class TileSource;
  void makeTiles();
  void ensureRepository();
  BackgroundSyncService& sync() const;
  QDateTime now() const;

  DashboardScreenServicesPtr services_;
  std::vector<QMetaObject::Connection> listeners_;
  bool started_ = false;

  QString selectedPeriod_ = QStringLiteral("Custom");
  QDate rangeStart_;
  QDate rangeEnd_;
  std::unique_ptr<DashboardKpiTiles> kpi_;
  HomeCashPeriodMemo cashMemo_;
  std::vector<DashboardMetricData> metrics_;
  std::optional<QString> metricsGuid_;
  int loadSeq_ = 0;
  TrendMonthModel* salesTrend_ = SalesPurchaseTrend::model(this);
  TrendMonthModel* purchaseTrend_ = SalesPurchaseTrend::model(this);
  bool hasTrendData_ = false;
  QVariantList toldCompany_, toldRange_, toldFigures_;
  std::optional<QString> companyGuid_;
  std::optional<AppCompany> company_;
  std::optional<QDateTime> syncFinishedAt_;
  std::optional<QDateTime> localSyncTime_;
  bool syncWasRunning_ = false;
  bool deckWarmupStarted_ = false;
  int refreshGeneration_ = 0;
  bool refreshing_ = false;

  QString snackText_;
  int snackSerial_ = 0;
  mutable QString cashLoaderKey_;
  mutable QVariant cashLoader_;
  QPointer<OnbSalesRepository> repository_;
  QString repositoryGuid_;
  CashOnHandCardState* cashCard_ = nullptr;
  StockMoneyCardState* stockCard_ = nullptr;
  MoneyFlowTrendCardState* flowCard_ = nullptr;
  KeyedListModel<DashboardKpiRow>* kpiRowsModel_ = nullptr;
  KeyedListModel<DashboardBoxRow>* boxesModel_ = nullptr;
};
