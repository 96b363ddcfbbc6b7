#pragma once
// One report's body on the customer analysis page: the report card (headline, period, display metric, chart,
// unavailable message, "Open"; the buying rhythm panel for S3), or the sales performance report: S1's two sides
// with their supporting bills, followed by S9's monthly trend with a selectable period and its bills.
#include "kits/final_shared/final_date_api.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"
#include "final/customer_analysis/customer_buying_rhythm.h"
#include "final/customer_analysis/customer_sales_evidence.h"
#include "final/customer_analysis/customer_analysis_supporting_rows.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

struct AnalysisReportCard {
  Q_GADGET
  QML_VALUE_TYPE(customerAnalysisReportCard)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(QString notice MEMBER notice)
  Q_PROPERTY(bool itemSelector MEMBER itemSelector)
  Q_PROPERTY(QString metricLabel MEMBER metricLabel)
  Q_PROPERTY(QString metricFigure MEMBER metricFigure)
  Q_PROPERTY(QString metricExact MEMBER metricExact)
  Q_PROPERTY(QString metricAccessible MEMBER metricAccessible)
  Q_PROPERTY(QString metricCaption MEMBER metricCaption)
  Q_PROPERTY(QString unavailable MEMBER unavailable)
  Q_PROPERTY(bool openShown MEMBER openShown)
  Q_PROPERTY(bool itemRowsShown MEMBER itemRowsShown)
 public:
  QString headline, period, notice;
  bool itemSelector = false;
  QString metricLabel, metricFigure, metricExact, metricAccessible, metricCaption, unavailable;
  bool openShown = false, itemRowsShown = false;
  bool operator==(const AnalysisReportCard&) const = default;
};

class ReportCardState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the customer analysis page")
  Q_PROPERTY(bool isBuyingRhythm READ isBuyingRhythm NOTIFY cardChanged)
  // headline, period, notice, itemSelector, metricLabel, metricFigure, metricExact, metricAccessible ("" none),
  // metricCaption, unavailable ("" none), openShown, itemRowsShown.
  Q_PROPERTY(AnalysisReportCard card READ card NOTIFY cardChanged)
  Q_PROPERTY(QString reportId READ reportId NOTIFY cardChanged)
  Q_PROPERTY(AnalysisChartState* chart READ chart CONSTANT)
  Q_PROPERTY(BuyingRhythmState* rhythm READ rhythm CONSTANT)

 public:
  explicit ReportCardState(QObject* parent = nullptr);
  void setReport(const Json& report);
  bool isBuyingRhythm() const;
  AnalysisReportCard card() const;
  QString reportId() const;
  AnalysisChartState* chart() { return &chart_; }
  BuyingRhythmState* rhythm() { return &rhythm_; }
  Q_INVOKABLE void openEvidence();

 Q_SIGNALS:
  void cardChanged();
  // A drill key of this report: "Open", a chart point, the buying rhythm.
  void drill(const QString& key);

 private:
  bool unavailable() const;
  bool zeroS7() const;
  Json report_ = Json::object();
  AnalysisChartState chart_;
  BuyingRhythmState rhythm_;
};

// What a sales section calls outside itself.
struct SalesSectionServices {
  SupportingRowsServices drill;
  std::function<void(Json report, Json periodRequest)> changePeriod;
  std::function<void(Json report)> retry;
};

struct SalesSectionHead {
  Q_GADGET
  QML_VALUE_TYPE(customerSalesSectionHead)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString aboutTitle MEMBER aboutTitle)
  Q_PROPERTY(QString errorText MEMBER errorText)
  Q_PROPERTY(QString basisLine MEMBER basisLine)
  Q_PROPERTY(QString periodLine MEMBER periodLine)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString change MEMBER change)
  Q_PROPERTY(QString changeExact MEMBER changeExact)
  Q_PROPERTY(QString percent MEMBER percent)
  Q_PROPERTY(QString unavailable MEMBER unavailable)
 public:
  QString title, aboutTitle, errorText, basisLine, periodLine, headline, change, changeExact, percent, unavailable;
  bool operator==(const SalesSectionHead&) const = default;
};

struct SalesSectionView {
  Q_GADGET
  QML_VALUE_TYPE(customerSalesSectionView)
  Q_PROPERTY(QString words MEMBER words)
  Q_PROPERTY(QString allMonths MEMBER allMonths)
  Q_PROPERTY(QString quietMonths MEMBER quietMonths)
  Q_PROPERTY(bool hasSelection MEMBER hasSelection)
  Q_PROPERTY(QString selectedLabel MEMBER selectedLabel)
  Q_PROPERTY(QString selectedDrill MEMBER selectedDrill)
  Q_PROPERTY(QString selected MEMBER selected)
  Q_PROPERTY(QString selectedExact MEMBER selectedExact)
  Q_PROPERTY(bool expanded MEMBER expanded)
  Q_PROPERTY(QString expandText MEMBER expandText)
  Q_PROPERTY(QString showAll MEMBER showAll)
 public:
  QString words, allMonths, quietMonths;
  bool hasSelection = false;
  QString selectedLabel, selectedDrill, selected, selectedExact;
  bool expanded = false;
  QString expandText, showAll;
  bool operator==(const SalesSectionView&) const = default;
};

class SalesReportSectionState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the customer analysis page")
  Q_PROPERTY(Form form READ form NOTIFY reportChanged)
  Q_PROPERTY(Status status READ status NOTIFY reportChanged)
  Q_PROPERTY(QString reportId READ reportId NOTIFY reportChanged)
  // title, aboutTitle, errorText, periodLine, basisLine, headline, change, changeExact, percent, unavailable.
  Q_PROPERTY(SalesSectionHead head READ head NOTIFY reportChanged)
  // The dates control: the main period and the comparison ({} for none).
  Q_PROPERTY(FinalDateSelection datesMain READ datesMain NOTIFY reportChanged)
  Q_PROPERTY(FinalDateSelection datesComparison READ datesComparison NOTIFY reportChanged)
  Q_PROPERTY(Trend trend READ trend NOTIFY viewChanged)
  // words, allMonths ("" none), quietMonths ("" none), showAll ("" none), selectedLabel, selected, selectedExact,
  // expandText, expanded (the selected period's bills are open), hasSelection.
  Q_PROPERTY(SalesSectionView view READ view NOTIFY viewChanged)
  // Sides {key, label, summary, exact, drill, buttonText, expanded}; activity rows {key, label, drill};
  // period rows {key, label, amount, selected, drill}.
  Q_PROPERTY(KeyedListModelBase* sides READ sidesModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* activity READ activityModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* periods READ periodsModel CONSTANT)
  Q_PROPERTY(AnalysisChartState* chart READ chart CONSTANT)
  // The open supporting bills (of a side or of the selected period), or none.
  Q_PROPERTY(SalesInlineEvidenceState* evidence READ evidence NOTIFY evidenceChanged)
  Q_PROPERTY(QString evidenceKey READ evidenceKey NOTIFY evidenceChanged)
  // The information sheet last asked for over the section's report: {text, role} paragraphs.
  Q_PROPERTY(KeyedListModelBase* sheet READ sheetModel CONSTANT)

 public:
  enum class Form { Performance, Trend };
  Q_ENUM(Form)
  enum class Status { Loading, Failed, Shown };
  Q_ENUM(Status)
  enum class Trend { Words, NoPoints, Chart, NetZero };
  Q_ENUM(Trend)

  explicit SalesReportSectionState(QObject* parent = nullptr);
  void setServices(SalesSectionServices services) { services_ = std::move(services); }
  // A changed report (or loading flag) clears the selection, the open bills, the period list and the quiet
  // months; the choice of all months stays.
  void setReport(const Json& report, const Json& selections, bool loading, std::optional<QString> error);

  Form form() const { return id_ == u"S9" ? Form::Trend : Form::Performance; }
  Status status() const;
  QString reportId() const { return id_; }
  SalesSectionHead head() const;
  FinalDateSelection datesMain() const;
  FinalDateSelection datesComparison() const;
  Trend trend() const;
  SalesSectionView view() const;
  KeyedListModelBase* sidesModel() const { return sidesModel_; }
  KeyedListModelBase* activityModel() const { return activityModel_; }
  KeyedListModelBase* periodsModel() const { return periodsModel_; }
  KeyedListModelBase* sheetModel() const { return sheetModel_; }
  // Fills the sheet: the header's ("Sales Performance", "Customer Sales trend") or "Exact comparison".
  Q_INVOKABLE void showInformation(bool exactComparison);
  AnalysisChartState* chart() { return &chart_; }
  SalesInlineEvidenceState* evidence() const { return evidence_; }
  QString evidenceKey() const { return expandedKey_.value_or(QString()); }
  // The drill request of one drill key: the report's selections (else the page's), report id and key.
  Json request(const QString& drillKey) const;
  std::optional<QString> selectedKey() const { return selectedKey_; }
  std::optional<QString> expandedKey() const { return expandedKey_; }

  Q_INVOKABLE void select(const QString& key);
  Q_INVOKABLE void expand(const QString& key);
  Q_INVOKABLE void toggleAllMonths();
  Q_INVOKABLE void toggleQuietMonths();
  Q_INVOKABLE void toggleShowAll();
  Q_INVOKABLE void applyMain(const QVariantMap& period);
  Q_INVOKABLE void applyComparison(const QVariantMap& period);
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void reportChanged();
  void viewChanged();
  void evidenceChanged();
  void snack(const QString& text);

 private:
  const Json& shownChart() const;
  bool netZero() const;
  bool hasHistoryChart() const;
  void rebuildView();
  void applyDates(const QString& from, const QString& to, std::optional<std::pair<QString, QString>> compare);
  SalesSectionServices services_;
  Json report_ = Json::object();
  Json selections_ = Json::object();
  QString id_;
  bool loading_ = false;
  std::optional<QString> error_;
  std::optional<QString> selectedKey_, expandedKey_;
  bool showAll_ = false, allMonths_ = true, quietMonths_ = false;
  AnalysisChartState chart_;
  SalesInlineEvidenceState* evidence_ = nullptr;
  AnalysisRowModel* sidesModel_;
  AnalysisRowModel* activityModel_;
  AnalysisRowModel* periodsModel_;
  AnalysisRowModel* sheetModel_;
};
