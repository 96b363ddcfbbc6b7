#pragma once
// One customer's analysis as the server computed it, handed over by the host with its callbacks: the read
// states, one report with its header, party scope, period control, basis line and explanation, or, without a
// report id, every report and routine listed ("All reports"). Reports read again on their own (another item,
// another period) are kept per report id until the host hands over a new reply.
#include "final/customer_analysis/customer_analysis_calls.h"
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"
#include "final/customer_analysis/customer_analysis_hub.h"
#include "final/customer_analysis/customer_analysis_supporting_rows.h"
#include "final/customer_analysis/customer_sales_performance.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the host gives the page; the page names no server call of its own.
struct CustomerAnalysisPageInputs {
  std::shared_ptr<const Json> reply;  // none while the first reply is read
  CustomerAnalysisReadPtr loadDrill;
  CustomerAnalysisVoucherOpeningPtr openVoucher;
  CustomerAnalysisReadPtr loadReport;
  std::function<void()> reload;
  bool loading = false;
  std::optional<QString> error;
  std::optional<QString> reportId;
  QString companyName;
  std::optional<QString> displayMetricKey;
  std::function<void()> openAllAnalysis;  // none: no "All analysis" button
  std::function<void(Json routine)> openRoutine;
  std::function<void()> changePeriod;
  CustomerAnalysisPeriodReloadPtr reloadAnalysisPeriod;
  std::function<void(QString id, Json selections)> openReport;
  bool openedFromHub = false;
  bool velmoraShare = false;
  QObject* metrics = nullptr;  // the host's metric tiles (a CustomerAnalysisMetricsState), on the hub only
};

namespace customer_analysis {
// The information sheet of a report map: the title, its explanation texts, metrics and chart points.
QVariantList informationParagraphs(const QString& title, const Json& report);
}  // namespace customer_analysis

struct CustomerAnalysisHeader {
  Q_GADGET
  QML_VALUE_TYPE(customerAnalysisHeader)
  Q_PROPERTY(QString customerName MEMBER customerName)
  Q_PROPERTY(QString partyScopeLabel MEMBER partyScopeLabel)
  Q_PROPERTY(QString partyScopeBasis MEMBER partyScopeBasis)
  Q_PROPERTY(QString identityBasis MEMBER identityBasis)
  Q_PROPERTY(bool headerIsRow MEMBER headerIsRow)
 public:
  QString customerName;
  QString partyScopeLabel;
  QString partyScopeBasis;
  QString identityBasis;
  bool headerIsRow = false;
  bool operator==(const CustomerAnalysisHeader&) const = default;
};

class CustomerAnalysisPageState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the customer analysis host")
  Q_PROPERTY(Body body READ body NOTIFY pageChanged)
  Q_PROPERTY(QString appTitle READ appTitle NOTIFY pageChanged)
  Q_PROPERTY(bool appTitleIsAction READ appTitleIsAction NOTIFY pageChanged)
  Q_PROPERTY(bool allAnalysisShown READ allAnalysisShown NOTIFY pageChanged)
  Q_PROPERTY(QString readStateText READ readStateText NOTIFY pageChanged)
  Q_PROPERTY(QString listKey READ listKey NOTIFY pageChanged)
  // customerName, partyScopeLabel, partyScopeBasis, identityBasis, headerIsRow (S6 and I6)
  Q_PROPERTY(CustomerAnalysisHeader header READ header NOTIFY pageChanged)
  Q_PROPERTY(PeriodKind periodKind READ periodKind NOTIFY periodChanged)
  Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY periodChanged)
  Q_PROPERTY(bool periodEnabled READ periodEnabled NOTIFY periodChanged)
  // The report dates control (S2, S8, I1, I2, I5, I7): the main period and the comparison ({} for none).
  Q_PROPERTY(FinalDateSelection reportDatesMain READ reportDatesMain NOTIFY periodChanged)
  Q_PROPERTY(FinalDateSelection reportDatesComparison READ reportDatesComparison NOTIFY periodChanged)
  Q_PROPERTY(bool reportLoading READ reportLoading NOTIFY reportChanged)
  Q_PROPERTY(QString reportError READ reportError NOTIFY reportChanged)
  Q_PROPERTY(QString basisLine READ basisLine NOTIFY reportChanged)
  Q_PROPERTY(bool reportTitleShown READ reportTitleShown NOTIFY reportChanged)
  Q_PROPERTY(QString reportTitle READ reportTitle NOTIFY reportChanged)
  // Each {label, valueText, figure, exact, accessible}.
  Q_PROPERTY(KeyedListModelBase* metrics READ metricsModel CONSTANT)
  // The "About" sheet: {text, role} paragraphs, role a CustomerParagraph::Role.
  Q_PROPERTY(KeyedListModelBase* aboutParagraphs READ aboutModel CONSTANT)
  Q_PROPERTY(QString aboutTooltip READ aboutTooltip NOTIFY reportChanged)
  // "All reports": {key, text} rows shown for the search.
  Q_PROPERTY(KeyedListModelBase* allReports READ allReportsModel CONSTANT)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY allReportsChanged)
  // The shown report's chart, as the report card places it.
  Q_PROPERTY(AnalysisChartState* chart READ chart CONSTANT)
  // The shown report's own view: the report card, the sales performance report (one section, two with S9, or
  // S6's credit-note comparison), the concentration report (S5), S5's share drill when the page was opened in
  // share mode, or why sales changed (I6).
  Q_PROPERTY(ReportView reportView READ reportView NOTIFY reportChanged)
  Q_PROPERTY(bool creditNoteForm READ creditNoteForm NOTIFY reportChanged)
  Q_PROPERTY(ReportCardState* card READ card CONSTANT)
  Q_PROPERTY(SalesReportSectionState* firstSection READ firstSection CONSTANT)
  Q_PROPERTY(SalesReportSectionState* secondSection READ secondSection CONSTANT)
  Q_PROPERTY(bool secondSectionShown READ secondSectionShown NOTIFY reportChanged)
  // The findings hub, the body without a report id.
  Q_PROPERTY(CustomerAnalysisHubState* hub READ hub CONSTANT)

 public:
  enum class Body { Loading, Failed, NoReply, Hub, AllReports, Report, Missing };
  Q_ENUM(Body)
  enum class PeriodKind { NoControl, ReportDates, PeriodButton };
  Q_ENUM(PeriodKind)
  // A report without sales periods falls back to the card, whatever its id.
  enum class ReportView { None, Card, SalesPerformance, Concentration, Movement, ShareDrill };
  Q_ENUM(ReportView)

  explicit CustomerAnalysisPageState(QObject* parent = nullptr);
  ~CustomerAnalysisPageState() override;

  // A rebuild by the host: the same reply object with the same report id, reading flag and error keeps
  // everything; anything else is a new page (per-report replies, errors and marks forgotten).
  void setInputs(CustomerAnalysisPageInputs inputs);
  const CustomerAnalysisPageInputs& inputs() const { return in_; }
  // The page left: late replies find their token changed.
  void removed();

  // The reports as shown: each report's stored re-read, else the reply's element (inheriting the reply's
  // selections when its own read as empty), in order; by id the later of two same ids.
  // Worked out once for each reply and report read (a reply can carry thousands of ranked rows).
  const std::vector<Json>& reports() const;
  const std::map<QString, Json>& reportsById() const;
  // The report the page shows (with `display_metric_key` when one of its metrics carries it), or none.
  std::optional<Json> shownReport() const;
  // The report's selections, else the reply's.
  Json baseSelections(const Json& report) const;
  const Json& identity() const;

  // Reads one report again for one item; a reply for another item or scope is refused (snack bar).
  QCoro::Task<void> selectItem(Json report, QString itemKey, std::optional<QString> unit = std::nullopt);
  // Reads one report again for a period (preset or custom), checked against what was asked.
  QCoro::Task<void> changeSalesPeriod(Json report, Json periodRequest);

  Body body() const;
  QString appTitle() const;
  bool appTitleIsAction() const { return in_.reportId == u"I6"; }
  bool allAnalysisShown() const { return bool(in_.openAllAnalysis); }
  QString readStateText() const;
  QString listKey() const;
  CustomerAnalysisHeader header() const;
  PeriodKind periodKind() const;
  QString periodLabel() const;
  bool periodEnabled() const { return bool(in_.changePeriod); }
  FinalDateSelection reportDatesMain() const;
  FinalDateSelection reportDatesComparison() const;
  // A period picked in the report dates control: a changed range reads the report again, the same does nothing.
  Q_INVOKABLE void applyReportMain(const QVariantMap& period);
  Q_INVOKABLE void applyReportComparison(const QVariantMap& period);
  bool reportLoading() const;
  QString reportError() const;
  QString basisLine() const;
  bool reportTitleShown() const;
  QString reportTitle() const;
  QVariantList metrics() const;
  QVariantList aboutParagraphs() const;
  QString aboutTooltip() const;
  QVariantList allReports() const;
  KeyedListModelBase* metricsModel() const { return metricsModel_; }
  KeyedListModelBase* aboutModel() const { return aboutModel_; }
  KeyedListModelBase* allReportsModel() const { return allReportsModel_; }
  QString search() const { return search_; }
  AnalysisChartState* chart() { return &chart_; }
  void setSearch(const QString& text);

  // Per-report state, read by the views and tests.
  bool isLoading(const QString& id) const { return loadingReports_.contains(id); }
  std::optional<QString> errorOf(const QString& id) const;
  std::optional<Json> storedReply(const QString& id) const;
  std::optional<Json> periodRequestOf(const QString& id) const;
  QString concentrationBasis() const { return concentrationBasis_; }

  Q_INVOKABLE void tryAgain();
  Q_INVOKABLE void choosePeriod();
  Q_INVOKABLE void openAllAnalysis();
  // "View all reports" of the hub, and back to the hub.
  Q_INVOKABLE void showAllReports(bool shown);
  bool allReportsOpen() const { return allReportsOpen_; }
  CustomerAnalysisHubState* hub() { return &hub_; }
  // Sends the shown report's last period request again.
  Q_INVOKABLE void retryPeriod();
  // A tap on a row of "All reports": a report opens as a report, a routine as a routine.
  Q_INVOKABLE void openListed(const QString& key);

  // Whether a report answers with sales periods (a sales view of its own) rather than the report card.
  bool hasSalesPeriods(const Json& report) const;
  ReportView reportView() const;
  // The sales performance report shows S6's credit-note comparison rather than sections.
  bool creditNoteForm() const;
  ReportCardState* card() { return &card_; }
  SalesReportSectionState* firstSection() { return &sections_[0]; }
  SalesReportSectionState* secondSection() { return &sections_[1]; }
  bool secondSectionShown() const;
  // The host's drill loader and voucher opener for views the page holds, current while the page shows this
  // analysis.
  SupportingRowsServices drillServices() const;
  // The entries behind a drill key of a report: a full page, or, for a month, the month focus. The view that
  // receives the state shows it; this state keeps it (a caller may delete it sooner).
  SupportingRowsState* openSupporting(const Json& report, const QString& drillKey);
  Q_INVOKABLE void openDrill(const QString& drillKey);
  // The month focus shown now: closed after the frame once the page has another reply or goes.
  Q_INVOKABLE void setMonthFocus(QObject* route) { monthRoute_ = route; }
  QObject* monthFocus() const { return monthRoute_; }

 Q_SIGNALS:
  // The header and read state; the period control; the shown report's own lines.
  void pageChanged();
  void periodChanged();
  void reportChanged();
  void allReportsChanged();
  // "That item could not be read. Try again." and the like, for 4 seconds.
  void snack(const QString& text);
  // A page to push: the supporting rows, in the month focus when `month`.
  void supportingRequested(SupportingRowsState* rows, bool month);

 private:
  struct Token;
  bool current(const std::shared_ptr<Token>& token) const { return token == pageToken_; }
  void resetPerReport();
  // Every group told at once: what changed is the reply, a report's read or its state.
  void notifyPage();
  std::vector<Json> listedItems() const;
  void closeMonthFocus();
  void feedReportViews();
  void applyReportDates(const QString& from, const QString& to, std::optional<std::pair<QString, QString>> compare);

  CustomerAnalysisPageInputs in_;
  std::shared_ptr<Token> pageToken_;
  std::map<QString, Json> reportReplies_;
  mutable std::optional<std::vector<Json>> reportsCache_;
  mutable std::optional<std::map<QString, Json>> byIdCache_;
  QSet<QString> loadingReports_;
  std::map<QString, QString> reportErrors_;
  std::map<QString, Json> periodRequests_;
  std::map<QString, std::shared_ptr<Token>> reportTokens_;
  QString concentrationBasis_ = QStringLiteral("sales");
  AnalysisChartState chart_;
  AnalysisRowModel* metricsModel_;
  AnalysisRowModel* aboutModel_;
  AnalysisRowModel* allReportsModel_;
  QString search_;
  bool removed_ = false;
  ReportCardState card_;
  SalesReportSectionState sections_[2];
  QPointer<QObject> monthRoute_;
  bool allReportsOpen_ = false;
  CustomerAnalysisHubState hub_{this};
};
