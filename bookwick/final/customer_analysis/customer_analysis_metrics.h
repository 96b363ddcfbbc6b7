#pragma once
// The customer's four figure tiles at the top of the analysis (from the customer snapshot the host read), the
// "Related reports" links of the metric screens, and the month-by-month history of the closing or overdue
// balance with the bills behind an overdue month.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"

#include <QObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>


inline const QString kMetricOtherScope = QStringLiteral("Another customer or period");
inline const QString kMetricMonthScope = QStringLiteral("Monthly balance scope differs");

namespace customer_metrics {

// The customer snapshot's summary read ("getFinalCustomerSnapshot", summary only) for the selections' customer and
// period, and its check: the page, the selections echoed, each section of this ledger and period; else FormatError.
Json snapshotRequest(const Json& selections);
void checkSnapshot(const Json& reply, const Json& selections);
// The four tiles of a checked snapshot: [{key, metric, label, figure, amount, available}], and the "timing
// unavailable" line.
QVariantList tiles(const Json& snapshot);
QString unassessedLine(const Json& snapshot);
// One column below a width of 285 or once 14-point text passes 22 points.
bool oneColumn(double width, double textScale);
// A related report's words ("S1" reads "Sales Performance"); an id not known is shown as it is.
QString relatedLabel(const QString& id);
// Customer questions and the bill payment status open as routines, the rest as reports.
bool relatedIsRoutine(const QString& id);
// A month's amount: the exact rupees of the magnitude with "-" in front of a negative, "—" for none.
QString monthAmount(const Json* amount);

// Where the history chart's points stand in a W x H area: the line's stretches, the dots and the selected one.
struct HistoryGeometry {
  std::vector<std::vector<QPointF>> stretches;
  std::vector<QPointF> dots;
  std::optional<QPointF> selected;
};
HistoryGeometry historyGeometry(const Json& points, double width, double height, int selectedSlot);

// Throws FormatError kMetricOtherScope / kMetricMonthScope unless the reply answers this request.
void checkHistory(const Json& reply, const Json& request, const QString& metric);

// An overdue bill's voucher: the bill's day is its `bill_date` (its `origin_date` when that is null), eight
// digits and not after the month's `as_on`; the customer is the history's selection. The request of
// getFinalCustomerVouchers for that day, or FormatError "Original voucher date is unavailable".
Json billVouchersRequest(const Json& selection, const Json& month, const Json& bill);
// That day's vouchers must echo the request ("Original voucher scope differs") and carry the entries'
// fingerprint ("Original voucher evidence is unavailable"). Gives the fingerprint.
QString billVouchersFingerprint(const Json& request, const Json& reply);
}  // namespace customer_metrics

// The tiles the host hands the hub: reading, failed with "Retry summary figures", or the four figures.
class CustomerAnalysisMetricsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the customer analysis host")
  Q_PROPERTY(View view READ view NOTIFY metricsChanged)
  Q_PROPERTY(QString unassessedLine READ unassessedLine NOTIFY metricsChanged)
  Q_PROPERTY(KeyedListModelBase* tiles READ tilesModel CONSTANT)

 public:
  enum class View { Reading, Failed, Shown };
  Q_ENUM(View)
  explicit CustomerAnalysisMetricsState(QObject* parent = nullptr);

  void setReading();
  void setFailed();
  void setData(const Json& snapshot);
  View view() const { return view_; }
  QString unassessedLine() const { return unassessed_; }
  QVariantList tileRows() const { return rows_; }
  KeyedListModelBase* tilesModel() const { return model_; }

  Q_INVOKABLE void retry() { Q_EMIT retryRequested(); }
  Q_INVOKABLE void openMetric(const QString& key) { Q_EMIT metricRequested(key); }

 Q_SIGNALS:
  void metricsChanged();
  void retryRequested();
  void metricRequested(const QString& key);

 private:
  View view_ = View::Reading;
  QString unassessed_;
  QVariantList rows_;
  AnalysisRowModel* model_;
};

struct CustomerMetricHistoryLines {
  Q_GADGET
  QML_VALUE_TYPE(customerMetricHistoryLines)
  Q_PROPERTY(QString historyLine MEMBER historyLine)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString direction MEMBER direction)
  Q_PROPERTY(QString asOn MEMBER asOn)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(bool retryShown MEMBER retryShown)
  Q_PROPERTY(QString unassessed MEMBER unassessed)
  Q_PROPERTY(QString scale MEMBER scale)
  Q_PROPERTY(QString firstLabel MEMBER firstLabel)
  Q_PROPERTY(QString lastLabel MEMBER lastLabel)
  Q_PROPERTY(QString highlighted MEMBER highlighted)
  Q_PROPERTY(QString basis MEMBER basis)
 public:
  QString historyLine;
  QString label;
  QString figure;
  QString exact;
  QString direction;
  QString asOn;
  QString reason;
  bool retryShown = false;
  QString unassessed;
  QString scale;
  QString firstLabel;
  QString lastLabel;
  QString highlighted;
  QString basis;
  bool operator==(const CustomerMetricHistoryLines&) const = default;
};

class CustomerMetricHistoryState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(View view READ view NOTIFY historyChanged)
  Q_PROPERTY(QString title READ title NOTIFY historyChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY historyChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY historyChanged)
  Q_PROPERTY(bool overdue READ overdue NOTIFY historyChanged)
  // historyLine, label, figure, exact, direction, asOn, reason, retryShown, unassessed, scale, firstLabel,
  // lastLabel, highlighted, basis.
  Q_PROPERTY(CustomerMetricHistoryLines lines READ lines NOTIFY historyChanged)
  Q_PROPERTY(int selected READ selected NOTIFY historyChanged)
  Q_PROPERTY(QVariant points READ points NOTIFY historyChanged)
  // Each {key, index, label, selected, rowLabel, amount, hasAmount, reason}.
  Q_PROPERTY(KeyedListModelBase* months READ monthsModel CONSTANT)
  // Each {key, id, label} for the selected month.
  Q_PROPERTY(KeyedListModelBase* related READ relatedModel CONSTANT)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY historyChanged)
  Q_PROPERTY(bool stackedRows READ stackedRows NOTIFY historyChanged)

 public:
  enum class View { Loading, Failed, Shown };
  Q_ENUM(View)
  explicit CustomerMetricHistoryState(QObject* parent = nullptr);

  // metric, customerName, companyName, selections, rpc / call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString metric, QString customerName, QString companyName, Json selections, CallRoutePtr rpc);
  QCoro::Task<void> load();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void select(int index);
  // A month row: the ledger of that month (closing) or the bills behind it (overdue).
  Q_INVOKABLE void openMonth(int index);
  Q_INVOKABLE void openRelated(const QString& id);
  Q_INVOKABLE void setShown(bool shown) { shown_ = shown; }

  View view() const;
  QString title() const;
  QString customerName() const { return customer_; }
  QString companyName() const { return company_; }
  bool overdue() const { return metric_ == u"overdue"; }
  CustomerMetricHistoryLines lines() const;
  int selected() const { return selected_; }
  QVariant points() const;
  QVariantList monthRows() const;
  QVariantList relatedRows() const;
  KeyedListModelBase* monthsModel() const { return months_; }
  KeyedListModelBase* relatedModel() const { return related_; }
  double textScale() const { return scale_; }
  void setTextScale(double scale);
  bool stackedRows() const { return 14 * scale_ > 22 + 1e-9; }
  const Json& selections() const { return selections_; }
  CallRoutePtr route() const { return rpc_; }

 Q_SIGNALS:
  void historyChanged();
  // The ledger behind a month, as {companyGuid, ledgerGuid, fromYmd, toYmd, customerName, companyName}.
  void ledgerRequested(const QVariantMap& properties);
  // The overdue bills of a month, as the bills screen's properties.
  void billsRequested(const QVariantMap& properties);
  // A related report: a routine (customer question or bill status) or a report of the analysis.
  void relatedRequested(const QString& id, bool routine, const QVariantMap& selections);

 private:
  Json month(int index) const;
  void refresh();

  QString metric_, customer_, company_;
  Json selections_ = Json::object();
  CallRoutePtr rpc_;
  std::optional<Json> reply_;
  bool failed_ = false, shown_ = true;
  int selected_ = 0;
  quint64 token_ = 0;
  double scale_ = 1;
  AnalysisRowModel* months_;
  AnalysisRowModel* related_;
};

struct HistoricalOverdueLines {
  Q_GADGET
  QML_VALUE_TYPE(customerHistoricalOverdueLines)
  Q_PROPERTY(QString asOn MEMBER asOn)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QString empty MEMBER empty)
  Q_PROPERTY(QString loadMore MEMBER loadMore)
 public:
  QString asOn;
  QString amount;
  QString empty;
  QString loadMore;
  bool operator==(const HistoricalOverdueLines&) const = default;
};

class HistoricalOverdueBillsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString customerName READ customerName NOTIFY billsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY billsChanged)
  // asOn, amount, empty ("" unless no bill), loadMore ("" for none).
  Q_PROPERTY(HistoricalOverdueLines lines READ lines NOTIFY billsChanged)
  // Each {key, index, title, date, amount, openable, journey, reference, asOn, billAmount, guid}.
  Q_PROPERTY(KeyedListModelBase* bills READ billsModel CONSTANT)
  Q_PROPERTY(bool opening READ opening NOTIFY billsChanged)
  Q_PROPERTY(QVariant route READ routeValue NOTIFY billsChanged)

 public:
  explicit HistoricalOverdueBillsState(QObject* parent = nullptr);
  // customerName, companyName, month (a map), selections, rpc.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString customerName, QString companyName, Json month, Json selections, CallRoutePtr rpc);
  QString customerName() const { return customer_; }
  QString companyName() const { return company_; }
  HistoricalOverdueLines lines() const;
  KeyedListModelBase* billsModel() const { return bills_; }
  bool opening() const { return opening_; }
  QVariant routeValue() const;
  int shown() const { return shown_; }
  QVariantList billRows() const;

  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openBill(int index);
  Q_INVOKABLE void setShown(bool shown) { visible_ = shown; }
  // How a bill's voucher opens: confirmed through the one road to a customer's voucher; a test derives.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, Json month, Json bill);

 Q_SIGNALS:
  void billsChanged();

 private:
  QCoro::Task<void> open(int index);

  QString customer_, company_;
  Json month_ = Json::object(), selections_ = Json::object();
  CallRoutePtr rpc_;
  int shown_ = 5;
  bool opening_ = false, visible_ = true;
  AnalysisRowModel* bills_;
};

// The history's line chart, drawn from the reply's points and the selected month.
class CustomerHistoryPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant points READ points WRITE setPoints NOTIFY drawingChanged)
  Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY drawingChanged)
  Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY drawingChanged)

 public:
  explicit CustomerHistoryPainter(QQuickItem* parent = nullptr);
  QVariant points() const { return points_; }
  void setPoints(const QVariant& points);
  int selected() const { return selected_; }
  void setSelected(int selected);
  QColor accent() const { return accent_; }
  void setAccent(const QColor& accent);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void drawingChanged();

 private:
  QVariant points_;
  std::shared_ptr<const Json> json_;
  int selected_ = 0;
  QColor accent_;
};
