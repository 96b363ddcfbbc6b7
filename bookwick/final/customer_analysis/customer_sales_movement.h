#pragma once
// Why this customer's sales moved (report I6): the causes one by one, or the two period totals with the
// bridge of what changed; then the explanation, the goods behind the change and the supporting bills. The
// server sends every figure and sentence; the view picks, keeps the order, drops effects too small to show
// and puts both totals in one unit.
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"
#include "final/customer_analysis/customer_analysis_item_reports.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace sales_movement {

inline constexpr double kSmallestEffect = 0.005;
const char* const kEffectKeys[] = {"quantity_effect",       "realisation_effect",    "new_items_effect",
                                   "stopped_items_effect",  "not_comparable_effect", "no_item_change",
                                   "bill_level_change"};

// The report's own value under its key when present and not null, else the metric's value.
std::optional<double> valueOf(const Json& report, const char* reportKey, const char* metricKey);
// Bridge steps (else effect metrics) of at least 0.005 in size.
bool effectsPresent(const Json& report);
// "Why did Sales fall?", "Why did Sales rise?" or "Why did Sales change?".
QString frameTitle(const Json& report);
// One period total in the shared unit: "—", else "-" for a negative and the size in the unit.
QString totalText(std::optional<double> value, OnbUnit unit);
// One cause as its view draws it: {key, title, name, bars ({label, start, width, amount}), zero (-1 none),
// notes ({label, text}), explanation, effectLabel, valueText, drill}.
QVariantMap causeView(const Json& cause);
// The cause's link amount: "+" above 0.
QString causeValueText(const Json& cause);

}  // namespace sales_movement

struct SalesMovementLines {
  Q_GADGET
  QML_VALUE_TYPE(customerSalesMovementLines)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString periods MEMBER periods)
  Q_PROPERTY(QString notice MEMBER notice)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString unavailable MEMBER unavailable)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(QString drill MEMBER drill)
  Q_PROPERTY(bool totalsShown MEMBER totalsShown)
  Q_PROPERTY(QString previousLabel MEMBER previousLabel)
  Q_PROPERTY(QString previousText MEMBER previousText)
  Q_PROPERTY(QString previousExact MEMBER previousExact)
  Q_PROPERTY(QString currentLabel MEMBER currentLabel)
  Q_PROPERTY(QString currentText MEMBER currentText)
  Q_PROPERTY(QString currentExact MEMBER currentExact)
 public:
  QString headline;
  QString periods;
  QString notice;
  QString basis;
  QString unavailable;
  QString empty;
  QString drill;
  bool totalsShown = false;
  QString previousLabel;
  QString previousText;
  QString previousExact;
  QString currentLabel;
  QString currentText;
  QString currentExact;
  bool operator==(const SalesMovementLines&) const = default;
};

class SalesMovementReportState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(CustomerAnalysisPageState* page READ page WRITE setPage NOTIFY pageSet)
  Q_PROPERTY(bool causes READ causes NOTIFY reportChanged)
  Q_PROPERTY(Body body READ body NOTIFY reportChanged)
  Q_PROPERTY(QString frameTitle READ frameTitle NOTIFY reportChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY reportChanged)
  // headline, periods, notice, basis, unavailable, empty, drill, totalsShown, previousLabel, previousText,
  // previousExact, currentLabel, currentText, currentExact
  Q_PROPERTY(SalesMovementLines lines READ lines NOTIFY reportChanged)
  Q_PROPERTY(QVariant change READ change NOTIFY reportChanged)
  Q_PROPERTY(bool effectsShown READ effectsShown NOTIFY reportChanged)
  Q_PROPERTY(KeyedListModelBase* causeRows READ causesModel CONSTANT)
  Q_PROPERTY(bool moreCauses READ moreCauses NOTIFY causesShownChanged)
  Q_PROPERTY(bool explanationOpen READ explanationOpen NOTIFY explanationChanged)
  Q_PROPERTY(QStringList infoWords READ infoWords NOTIFY reportChanged)
  Q_PROPERTY(bool goodsShown READ goodsShown NOTIFY explanationChanged)
  Q_PROPERTY(ItemReportState* goods READ goods CONSTANT)
  Q_PROPERTY(AnalysisChartState* chart READ chart CONSTANT)

 public:
  enum class Body { Loading, Failed, Unavailable, Shown };
  Q_ENUM(Body)
  explicit SalesMovementReportState(QObject* parent = nullptr);
  CustomerAnalysisPageState* page() const { return page_; }
  void setPage(CustomerAnalysisPageState* page);
  // Without a page (tests, the hub): the report map itself.
  void setReport(const Json& report);

  bool causes() const { return report_.contains("presentation_causes"); }
  Body body() const;
  QString frameTitle() const { return sales_movement::frameTitle(report_); }
  QString errorText() const;
  SalesMovementLines lines() const;
  QVariant change() const;
  bool effectsShown() const;
  KeyedListModelBase* causesModel() const { return causesModel_; }
  bool moreCauses() const { return shown_ < int(causes_.size()); }
  int shownCauses() const { return std::min<int>(shown_, int(causes_.size())); }
  bool explanationOpen() const { return explanationOpen_; }
  QStringList infoWords() const;
  bool goodsShown() const { return !causes() || explanationOpen_; }
  ItemReportState* goods() { return &goods_; }
  AnalysisChartState* chart() { return &chart_; }

  Q_INVOKABLE void loadMoreCauses();
  Q_INVOKABLE void toggleExplanation();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void drill(const QString& key);
  Q_INVOKABLE void openCause(const QString& key);

 Q_SIGNALS:
  void pageSet();
  void reportChanged();
  void causesShownChanged();
  void explanationChanged();
  void drillRequested(const QString& drillKey);

 private:
  void refresh();
  void showCauses();

  QPointer<CustomerAnalysisPageState> page_;
  QMetaObject::Connection pageLink_;
  Json report_ = Json::object();
  std::vector<Json> causes_;
  int shown_ = 5;
  bool explanationOpen_ = false;
  ItemReportState goods_;
  AnalysisChartState chart_;
  AnalysisRowModel* causesModel_;
};
