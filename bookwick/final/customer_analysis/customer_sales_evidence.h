#pragma once
// The bills behind one figure of a sales report, shown inside the report: read through the host's drill
// loader, refused unless the reply echoes the request's scope (and, for the concentration report, its report
// and drill key), then shown as the embedded month rhythm or a capped list of bills with their vouchers.
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"
#include "final/customer_analysis/customer_analysis_month_rhythm.h"
#include "final/customer_analysis/customer_analysis_supporting_rows.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

inline const QString kBillsUnread = QStringLiteral("These bills could not be read.");
inline const QString kBillUnopened = QStringLiteral("This bill could not be opened. Try again.");

namespace sales_evidence {
// Whether a reply answers the request: not an error, the same report and drill key for S5, the scope echoed.
bool accepts(const Json& request, const Json& reply);
// An item's quantity lines in the month rhythm of a report.
QStringList quantityLines(const Json* units);
}  // namespace sales_evidence

class SalesInlineEvidenceState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the sales report sections")
  Q_PROPERTY(Body body READ body NOTIFY shownChanged)
  Q_PROPERTY(bool showBills READ showBills NOTIFY shownChanged)
  Q_PROPERTY(QStringList summary READ summary NOTIFY shownChanged)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY shownChanged)
  Q_PROPERTY(bool moreShown READ moreShown NOTIFY shownChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY shownChanged)
  // {key, label, valueText}; bills {key, index, date, title, reference, narration, amountValue, enabled}
  Q_PROPERTY(KeyedListModelBase* metrics READ metricsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* bills READ billsModel CONSTANT)
  Q_PROPERTY(MonthRhythmState* month READ month CONSTANT)

 public:
  enum class Body { Failed, Reading, Month, Bills };
  Q_ENUM(Body)
  SalesInlineEvidenceState(Json request, SupportingRowsServices services, QObject* parent = nullptr);
  ~SalesInlineEvidenceState() override;

  // A request of other content reads again; the same content does nothing.
  void setRequest(const Json& request);
  Q_INVOKABLE void read();
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void backToMonth();
  Q_INVOKABLE void openBill(int index);
  QCoro::Task<void> open(Json bill);
  void item(const Json& monthItem);

  Body body() const;
  bool showBills() const { return showBills_; }
  QStringList summary() const;
  QString emptyText() const;
  bool moreShown() const;
  bool opening() const { return opening_; }
  KeyedListModelBase* metricsModel() const { return metricsModel_; }
  KeyedListModelBase* billsModel() const { return billsModel_; }
  MonthRhythmState* month() { return &month_; }
  const Json& request() const { return request_; }
  int shown() const { return shown_; }

 Q_SIGNALS:
  void shownChanged();
  // One item's supporting rows, to push as a full page; the receiver owns it.
  void pushRequested(SupportingRowsState* rows);
  void snack(const QString& text);

 private:
  void rebuild();
  Json request_;
  SupportingRowsServices services_;
  std::optional<Json> reply_;
  std::shared_ptr<int> readToken_;
  bool failed_ = false, opening_ = false, showBills_ = false;
  int shown_ = 5;
  MonthRhythmState month_;
  AnalysisRowModel* metricsModel_;
  AnalysisRowModel* billsModel_;
};
