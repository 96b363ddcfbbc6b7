#pragma once
// The entries behind one figure of a customer report: read through the host's drill loader, checked against
// the request's scope, and shown as the month rhythm (a reply that describes a month), the buying dates or one
// buying day's bills of the buying rhythm, the capped bill list of why sales changed, or the general entry
// cards (also "All bills" of a month). Deeper levels (an item, a goods line, a day, all bills) are new states
// that the view pushes on the nearest stack: inside the month focus that is the focus's own.
#include "final/customer_analysis/customer_analysis_calls.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"
#include "final/customer_analysis/customer_analysis_month_rhythm.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What every level of a chain carries over: the host's loader and voucher opener, and whether the page that
// opened the chain still shows the same analysis.
struct SupportingRowsServices {
  CustomerAnalysisReadPtr loadRows;
  CustomerAnalysisVoucherOpeningPtr openVoucher;
  std::function<bool()> isCurrent;
};

inline const QString kEntriesUnread = QStringLiteral("These entries could not be read.");
inline const QString kAnalysisChanged = QStringLiteral("The customer or period changed. Return to the analysis.");
inline const QString kVoucherUnopened = QStringLiteral("The voucher could not be opened. Try again.");

namespace supporting_rows {
// The scope keys a drill reply must echo as asked (a key missing on both sides counts as equal).
bool scopeEchoed(const Json& request, const Json& replySelections);
// The request that opens one voucher: the drill request, the reply's selections over it except the scope
// keys (which stay as asked), and the voucher GUID.
Json voucherRequest(const Json& drillRequest, const Json& replySelections, const QString& voucherGuid);
// The quantity lines of an item on a bill or of the month.
QStringList quantityLines(const Json* units);
}  // namespace supporting_rows

struct SupportingRowsLines {
  Q_GADGET
  QML_VALUE_TYPE(customerSupportingRowsLines)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString customer MEMBER customer)
  Q_PROPERTY(QString historyLine MEMBER historyLine)
  Q_PROPERTY(QString countLine MEMBER countLine)
  Q_PROPERTY(QString emptyText MEMBER emptyText)
  Q_PROPERTY(QString loadMore MEMBER loadMore)
 public:
  QString title, customer, historyLine, countLine, emptyText, loadMore;
  bool operator==(const SupportingRowsLines&) const = default;
};

class SupportingRowsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the customer analysis page")
  Q_PROPERTY(Presentation presentation READ presentation NOTIFY shownChanged)
  Q_PROPERTY(Body body READ body NOTIFY shownChanged)
  Q_PROPERTY(QString message READ message NOTIFY shownChanged)
  Q_PROPERTY(QString appTitle READ appTitle CONSTANT)
  Q_PROPERTY(bool inMonthFocus READ inMonthFocus CONSTANT)
  // title, customer (why sales changed), emptyText, countLine, historyLine (buying pages), loadMore ("" none)
  Q_PROPERTY(SupportingRowsLines lines READ lines NOTIFY shownChanged)
  Q_PROPERTY(QStringList summary READ summary NOTIFY shownChanged)
  // {key, label, valueText}
  Q_PROPERTY(KeyedListModelBase* metrics READ metricsModel CONSTANT)
  // Entry cards {key, index, lines (text), itemLines, itemValue, amount, amountCaption, guid, action, enabled};
  // buying dates {key, index, label, amount, detail}; goods {key, index, name, amount, drillable}.
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* dates READ datesModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* goods READ goodsModel CONSTANT)
  Q_PROPERTY(MonthRhythmState* month READ month CONSTANT)
  // The "These entries" sheet: {key, text, role}.
  Q_PROPERTY(KeyedListModelBase* about READ aboutModel CONSTANT)
  Q_PROPERTY(bool opening READ opening NOTIFY shownChanged)

 public:
  enum class Presentation { General, MonthRhythm, BuyingDates, DayBills, MovementBills };
  Q_ENUM(Presentation)
  enum class Body { Changed, Failed, Reading, Shown };
  Q_ENUM(Body)

  struct Inputs {
    Json drillRequest = Json::object();
    QString fallbackTitle;
    SupportingRowsServices services;
    bool inMonthFocus = false;  // the view's close button closes the month focus
    std::optional<Json> initialReply;
    bool allBills = false;
  };
  explicit SupportingRowsState(Inputs inputs, QObject* parent = nullptr);
  ~SupportingRowsState() override;

  // Shows the reply it was given, else reads.
  void start();
  Q_INVOKABLE void read();

  Presentation presentation() const;
  Body body() const;
  QString message() const;
  QString appTitle() const { return in_.allBills ? QStringLiteral("All bills") : QStringLiteral("Supporting entries"); }
  bool inMonthFocus() const { return in_.inMonthFocus; }
  SupportingRowsLines lines() const { return lines_; }
  QStringList summary() const;
  KeyedListModelBase* metricsModel() const { return metricsModel_; }
  KeyedListModelBase* rowsModel() const { return rowsModel_; }
  KeyedListModelBase* datesModel() const { return datesModel_; }
  KeyedListModelBase* goodsModel() const { return goodsModel_; }
  KeyedListModelBase* aboutModel() const { return aboutModel_; }
  MonthRhythmState* month() { return &month_; }
  bool opening() const { return openingGuid_.has_value(); }
  const Json& drillRequest() const { return in_.drillRequest; }
  const std::optional<Json>& reply() const { return reply_; }
  int shown() const { return shown_; }

  // The page showing it went: it goes too.
  Q_INVOKABLE void release() { deleteLater(); }
  Q_INVOKABLE void loadMore();
  // A row's voucher; a buying date (its single bill, else the day); a goods line; a month item; all bills.
  Q_INVOKABLE void openRow(int index);
  Q_INVOKABLE void openDate(int index);
  Q_INVOKABLE void openGoods(int index);
  QCoro::Task<void> voucher(Json row);
  void item(const Json& monthItem);
  void allBills();

 Q_SIGNALS:
  void shownChanged();
  // A deeper level to push on the nearest stack; the receiver owns it from then on.
  void pushRequested(SupportingRowsState* next);
  void snack(const QString& text);

 private:
  void rebuild();
  void push(Json request, QString title, bool keepClose, std::optional<Json> initial = std::nullopt, bool all = false);
  std::vector<const Json*> rowsOf() const;
  SupportingRowsLines linesOf() const;

  Inputs in_;
  std::optional<Json> reply_;
  std::shared_ptr<int> readToken_;
  bool failed_ = false;
  std::optional<QString> openingGuid_;
  int shown_ = 5;
  SupportingRowsLines lines_;  // made once a rebuild
  MonthRhythmState month_;
  AnalysisRowModel* metricsModel_;
  AnalysisRowModel* rowsModel_;
  AnalysisRowModel* datesModel_;
  AnalysisRowModel* goodsModel_;
  AnalysisRowModel* aboutModel_;
};
