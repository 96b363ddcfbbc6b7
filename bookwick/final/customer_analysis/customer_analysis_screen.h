#pragma once
// The customer analysis host: reads the analysis (or one report page) for its selections, refuses a reply
// for another customer or question, and hands the reply to the page with the page's callbacks: re-reading a
// report, reading the entries behind a figure, opening a voucher, picking a new analysis period, opening a
// report or the whole analysis as a new host screen.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_metrics.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_rankings.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_selector.h"

#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

inline const QString kAnalysisOtherCustomer = QStringLiteral("Reply belongs to another customer");
inline const QString kAnalysisRetry = QStringLiteral("Please retry this customer.");
inline const QString kAnalysisCustomerChanged = QStringLiteral("The customer changed during the period read");
inline const QString kAnalysisBillMismatch = QStringLiteral("Bill reply does not match the selected customer");
inline const QString kAnalysisBillOutside = QStringLiteral("Bill date is outside the selected history");

// What the analysis reaches outside itself; each member's own body is the program's own, and a test derives
// and overrides what it substitutes.
class CustomerAnalysisServices {
 public:
  CustomerAnalysisServices() = default;
  virtual ~CustomerAnalysisServices() = default;
  CustomerAnalysisServices(const CustomerAnalysisServices&) = delete;
  CustomerAnalysisServices& operator=(const CustomerAnalysisServices&) = delete;

  // A new host screen (a report, or the whole analysis) or a routine screen, by id.
  virtual void openScreen(QString id, QVariantMap properties);
  // A screen that takes the host's place: the metric a host opened with a focus was read for.
  virtual void replaceScreen(QString id, QVariantMap properties);
  virtual QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost* host, FinalDatePickerInputs inputs);
  CustomerVoucherPagesPtr voucherPages = CustomerVoucherPages::defaults();
};

using CustomerAnalysisServicesPtr = std::shared_ptr<CustomerAnalysisServices>;

// Confirms one voucher of the analysis (getFinalCustomerAnalysisVoucher) and opens it: the reply must echo the
// request's scope and name one day inside its history. A sales bill opens on the sales-bill page, any other
// voucher in the universal drilldown. Nothing opens once `stillCurrent` fails.
QCoro::Task<void> openCustomerAnalysisVoucher(QPointer<QObject> context, CallRoutePtr rpc,
                                              std::function<bool()> stillCurrent, QString companyName, Json row,
                                              CustomerVoucherPagesPtr pages = CustomerVoucherPages::defaults());

namespace customer_analysis {
// The host's reply check: the analysis page, echoing every key of `selection` (a missing key reads as null;
// further keys pass) and, for an available report page, holding `reportPageId`. FormatError otherwise.
void checkAnalysisReply(const Json& selection, const std::optional<QString>& reportPageId, const Json& reply);
// The bill of one analysis voucher: the reply echoes the request's eight scope keys (missing reads as null)
// and names one day inside the request's history window. Gives that day (yyyyMMdd).
QString customerQuestionVoucherDay(const Json& request, const Json& reply);
}  // namespace customer_analysis

class CustomerAnalysisScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(CustomerAnalysisPageState* page READ page CONSTANT)
  Q_PROPERTY(CustomerAnalysisMetricsState* metrics READ metrics CONSTANT)
  // Opened for "customer.rankings" with a reply that holds it: the rankings screen stands in for the page.
  Q_PROPERTY(bool rankingsShown READ rankingsShown NOTIFY rankingsShownChanged)
  Q_PROPERTY(CustomerRankingsState* rankings READ rankings CONSTANT)

 public:
  explicit CustomerAnalysisScreenState(QObject* parent = nullptr);
  void setServices(CustomerAnalysisServicesPtr services) { services_ = std::move(services); }

  // companyName, reportId, selections (a map), metricFocus (or focusKey), openedFromHub, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyName, std::optional<QString> reportId, Json selections, CallRoutePtr rpc,
            bool openedFromHub = false);

  CustomerAnalysisPageState* page() { return &page_; }
  CustomerAnalysisMetricsState* metrics() { return &metrics_; }
  CustomerRankingsState* rankings() { return &rankings_; }
  bool rankingsShown() const { return rankingsShown_; }
  // A tile of the hub: the overdue chase list, the balance history or the sales and receipts summary.
  void openMetric(const QString& key);
  // The screen behind a metric tile, as an id and its properties; none without a reply.
  std::optional<std::pair<QString, QVariantMap>> metricScreen(const QString& key) const;
  const std::optional<QString>& focus() const { return focus_; }
  // The rankings screen over a report of the hub.
  Q_INVOKABLE void openRankings(const QVariantMap& report, const QString& customerName);
  // The snapshot behind the tiles, read again.
  QCoro::Task<void> loadMetrics();
  const Json& selections() const { return selections_; }
  const std::shared_ptr<const Json>& reply() const { return reply_; }

  // The page's callbacks.
  QCoro::Task<Json> loadReport(Json question);
  QCoro::Task<Json> loadDrill(Json request);
  QCoro::Task<void> voucher(Json row);
  QCoro::Task<void> changePeriod();
  QCoro::Task<void> reloadAnalysisPeriod(Json echo);
  void openReport(const QString& id, const Json& selections);
  void openAllAnalysis();
  // Opens a routine's screen when its id is one the analysis knows and its scope is the reply's; a declined
  // routine writes one "[CUSTOMER]" line and shows nothing.
  bool openRoutine(const Json& routine, std::optional<Json> parentSelection = std::nullopt);
  // A page for one report over a reply the hub built (each report as last read).
  Q_INVOKABLE void openBuiltReport(const QString& id, const QVariantMap& reply, bool velmoraShare);

 Q_SIGNALS:
  void rankingsShownChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return rpc_ != nullptr; }
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  bool reportPage() const;
  QVariantMap metricProperties() const;
  void rebuildPage();
  QVariantMap screenProperties(std::optional<QString> reportId, const Json& selections, bool fromHub) const;

  CustomerAnalysisServicesPtr services_ = std::make_shared<CustomerAnalysisServices>();
  CustomerAnalysisPageState page_;
  QString companyName_;
  std::optional<QString> reportId_;
  std::optional<QString> focus_;
  bool focusHanded_ = false;
  Json selections_ = Json::object();
  CallRoutePtr rpc_;
  bool openedFromHub_ = false;
  std::shared_ptr<const Json> reply_;
  std::optional<FinalDateSelection> chosen_;
  quint64 generation_ = 0;
  std::optional<Json> built_;
  bool velmoraShare_ = false;
  bool builtPage_ = false;  // one a read: a voucher opened before a new read is no longer wanted
  CustomerAnalysisMetricsState metrics_;
  CustomerRankingsState rankings_;
  bool rankingsShown_ = false;
  quint64 metricsToken_ = 0;
};
