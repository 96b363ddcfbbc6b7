#pragma once
// The concentration report (S5): this customer's share of the company's sales in two periods, or of the
// positive customer outstanding at two dates, with the amounts behind each share and the customers ranked.
// Every figure and sentence is the server's; the report picks texts, decides what is open and asks the page
// to read S5 again for the other basis or, once, for its default year.
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_sales_evidence.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The sales share of the company: its hero, tracks ({key, label, shareText, fill, available, note, accessible}) and amounts ({key, label, compact, exact}).
struct SalesShareView {
  Q_GADGET
  QML_VALUE_TYPE(customerSalesShareView)
  Q_PROPERTY(QString periodLabel MEMBER periodLabel)
  Q_PROPERTY(QString basisLabel MEMBER basisLabel)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(bool shareShown MEMBER shareShown)
  Q_PROPERTY(bool heroShown MEMBER heroShown)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString heroCaption MEMBER heroCaption)
  Q_PROPERTY(QVariantList tracks MEMBER tracks)
  Q_PROPERTY(QVariantList current MEMBER current)
  Q_PROPERTY(QVariantList prior MEMBER prior)
  Q_PROPERTY(QString movement MEMBER movement)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(QString sourceLabel MEMBER sourceLabel)
  Q_PROPERTY(QString freshnessNote MEMBER freshnessNote)
 public:
  QString periodLabel, basisLabel, headline;
  bool shareShown = false, heroShown = false;
  QString hero, heroCaption;
  QVariantList tracks, current, prior;
  QString movement, summary, sourceLabel, freshnessNote;
  bool operator==(const SalesShareView&) const = default;
};

// One date's share of the customer outstanding.
struct OutstandingShareSide {
  Q_GADGET
  QML_VALUE_TYPE(customerOutstandingShareSide)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString side MEMBER side)
  Q_PROPERTY(QString dateLine MEMBER dateLine)
  Q_PROPERTY(QString shareText MEMBER shareText)
  Q_PROPERTY(bool large MEMBER large)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString balanceCompact MEMBER balanceCompact)
  Q_PROPERTY(QString balanceExact MEMBER balanceExact)
  Q_PROPERTY(QString totalCompact MEMBER totalCompact)
  Q_PROPERTY(QString totalExact MEMBER totalExact)
 public:
  QString key, side, dateLine, shareText;
  bool large = false;
  QString caption, balanceCompact, balanceExact, totalCompact, totalExact;
  bool operator==(const OutstandingShareSide&) const = default;
};

namespace sales_share {

// "Share movement: +2.5 points": one decimal, "+" above zero, "—" for none.
QString points(std::optional<double> pp);
// The Sales view: {periodLabel, basisLabel, headline, heroShown, hero, heroCaption, tracks ({key, label,
// shareText, fill, available, note, accessible}), basis ({current/prior: customer/company {key, label,
// compact, exact}}), movement, summary, shareShown, sourceLabel, freshnessNote}.
SalesShareView salesView(const Json& report);
// A side of the outstanding view: {key, dateLine, shareText, caption, balanceCompact, balanceExact,
// totalCompact, totalExact}.
OutstandingShareSide outstandingSide(const Json& report, const char* side);
// The ranked rows: {key, rank (0 none), name, valueText, fraction, detail, exact, negative}.
QVariantList rankedRows(const Json& ranking, const QString& selectedLedger, int visible, bool* more = nullptr);
// "Show more customers (5 of 23)", empty when every customer shows.
QString moreCustomersText(int visible, int total);

}  // namespace sales_share

class CustomerSalesShareReportState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(CustomerAnalysisPageState* page READ page WRITE setPage NOTIFY pageSet)
  Q_PROPERTY(bool outstanding READ outstanding NOTIFY reportChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY reportChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY reportChanged)
  Q_PROPERTY(SalesShareView sales READ sales NOTIFY reportChanged)
  Q_PROPERTY(OutstandingShareSide outstandingCurrent READ outstandingCurrent NOTIFY reportChanged)
  Q_PROPERTY(OutstandingShareSide outstandingPrior READ outstandingPrior NOTIFY reportChanged)
  Q_PROPERTY(QString basisLabel READ basisLabel NOTIFY reportChanged)
  Q_PROPERTY(QString summary READ summary NOTIFY reportChanged)
  Q_PROPERTY(QString openBills READ openBills NOTIFY openChanged)
  Q_PROPERTY(bool customersExpanded READ customersExpanded NOTIFY openChanged)
  Q_PROPERTY(bool rankingShown READ rankingShown NOTIFY reportChanged)
  Q_PROPERTY(QString rankingHeader READ rankingHeader NOTIFY reportChanged)
  Q_PROPERTY(QString rankingSubheading READ rankingSubheading NOTIFY reportChanged)
  Q_PROPERTY(QString rankingNote READ rankingNote NOTIFY reportChanged)
  Q_PROPERTY(KeyedListModelBase* customers READ customersModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* otherLines READ otherModel CONSTANT)
  Q_PROPERTY(QString moreCustomers READ moreCustomers NOTIFY openChanged)
  // The bills of the open section, read inside the report; none while every section is closed.
  Q_PROPERTY(SalesInlineEvidenceState* evidence READ evidence NOTIFY openChanged)
  // The information sheet last asked for: {text, role} paragraphs, role a CustomerParagraph::Role.
  Q_PROPERTY(KeyedListModelBase* sheet READ sheetModel CONSTANT)

 public:
  explicit CustomerSalesShareReportState(QObject* parent = nullptr);
  CustomerAnalysisPageState* page() const { return page_; }
  void setPage(CustomerAnalysisPageState* page);

  Json report() const { return report_; }
  bool outstanding() const;
  bool busy() const;
  QString errorText() const;
  SalesShareView sales() const { return sales_share::salesView(report_); }
  OutstandingShareSide outstandingCurrent() const { return sales_share::outstandingSide(report_, "current"); }
  OutstandingShareSide outstandingPrior() const { return sales_share::outstandingSide(report_, "prior"); }
  QString basisLabel() const;
  QString summary() const;
  QString openBills() const { return openBills_; }
  bool customersExpanded() const { return expanded_; }
  bool rankingShown() const;
  QString rankingHeader() const;
  QString rankingSubheading() const;
  QString rankingNote() const;
  KeyedListModelBase* customersModel() const { return customersModel_; }
  KeyedListModelBase* otherModel() const { return otherModel_; }
  QString moreCustomers() const;
  int visibleCustomers() const { return visible_; }
  bool openingDefaultYear() const { return openingDefault_; }
  // The bills request of an open section: the report's selections with report_id S5 and the drill key.
  Json billsRequest(const QString& drillKey) const;
  SalesInlineEvidenceState* evidence() const { return evidence_; }
  KeyedListModelBase* sheetModel() const { return sheetModel_; }
  // Fills the sheet: "report" (the title's About), "calculation" (the Sales view's calculation and scope),
  // "current" or "prior" (an outstanding date's calculation and scope).
  Q_INVOKABLE void showInformation(const QString& which);

  // "sales" or "outstanding"; the chosen basis again does nothing.
  Q_INVOKABLE void chooseBasis(const QString& basis);
  // Opens a section's bills and closes any other, or closes it when open.
  Q_INVOKABLE void toggleBills(const QString& drillKey);
  Q_INVOKABLE void toggleCustomers();
  Q_INVOKABLE void showMoreCustomers();
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void pageSet();
  void reportChanged();
  void openChanged();

 private:
  void refresh();
  void showCustomers();
  void openDefaultYear();
  void rebuildEvidence();
  const Json& ranking() const;

  QPointer<CustomerAnalysisPageState> page_;
  QMetaObject::Connection pageLink_;
  Json report_ = Json::object();
  bool wasLoading_ = false;
  QString openBills_;
  int visible_ = 5;
  bool expanded_ = false;
  bool openingDefault_ = false;
  bool started_ = false;
  AnalysisRowModel* customersModel_;
  AnalysisRowModel* otherModel_;
  AnalysisRowModel* sheetModel_;
  SalesInlineEvidenceState* evidence_ = nullptr;
};
