#pragma once
// The cash and bank card of the phone home screen: what each cash and bank account holds at the end of the
// home window (read with "getFinalBusinessQuestion"), and money received against money paid per month
// (from the home screen's period-summary loader) on one scale. Both reads start together, each half fills
// in when its own read ends and fails alone; every reply is checked whole before any of it is shown.
#include "core/call_route.h"
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

// The home screen's loader of its window's period summary. A loader is compared by identity: the same
// loader given again reads nothing.
class CashPeriodLoad {
 public:
  virtual ~CashPeriodLoad() = default;
  virtual QCoro::Task<Json> load() const = 0;
};
using CashPeriodLoader = std::shared_ptr<const CashPeriodLoad>;

// The home screen's loader: "cash_bank.period_summary.v1" of the company and window over "all" money,
// through `rpc` (none: the shared cloud client), refused with "Cash and bank summary changed scope." unless
// the answer echoes them. A first answer is kept: the loader reads once.
CashPeriodLoader cashBankHomePeriodLoader(CallRoutePtr rpc, QString companyGuid, QString fromYmd, QString toYmd);

// What a card opens: a registry id with its arguments. The program's pushes the page through the navigator.
using CashBankOpen = std::function<void(const QString& id, const QVariantMap& properties)>;
CashBankOpen cashBankNavigatorOpen();

namespace cash_bank_trend {

inline constexpr double kMonthWidth = 52;
inline constexpr double kPlotHeight = 116;
// As wide as 52 a month or the width there is, whichever is more.
double chartWidth(int months, double available);
double xOf(int index, int count, double width);
// The vertical place of a fraction of the scale: 4 below the top for 1, 4 above the bottom for 0.
double yOf(double fraction, double height);
// The dashes of the paid line from a to b: 5 long, one starting every 8, the last cut at b.
struct Dash {
  double x0, y0, x1, y1;
};
std::vector<Dash> dashes(double x0, double y0, double x1, double y1);
// The segments of a line: from month i to month i + 1 when both have figures.
std::vector<int> segmentStarts(const std::vector<bool>& available);

}  // namespace cash_bank_trend

// One account of a group as the card lists it.
struct CashAccountRow {
  QString key, guid, name, amount;
  bool red = false;
  QString subline;
};
struct CashGroupRow {
  QString heading;  // "" for a single cash account
  QString root;
  std::vector<CashAccountRow> accounts;
  QVariantList accountMaps() const;  // for the view's inner list: {key, guid, name, amount, red, subline}
};
struct CashMonthRow {
  QString key, month, label;
  bool unavailable = false;
  QString tooltip;
  double inFraction = 0, outFraction = 0;
};

// One half of the card (the balances or the money movement): its own read and check on the state machine of
// ScreenState, so each half loads, fails and retries alone.
class CashBankHomeReportState;

class CashBankSectionState : public ScreenState {
  Q_OBJECT
  QML_ANONYMOUS
 public:
  enum class Half { Balances, Flow };
  // Reads, checks and settles through the card's own steps for its half.
  CashBankSectionState(CashBankHomeReportState* card, Half half);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;  // throws the failure's sentence
  void statusSettled() override;

 private:
  CashBankHomeReportState* card_;
  Half half_;
};

class CashBankHomeReportState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // Each half on its own state machine.
  Q_PROPERTY(ScreenState* balances READ balances CONSTANT)
  Q_PROPERTY(ScreenState* flow READ flow CONSTANT)
  Q_PROPERTY(BalanceView balanceView READ balanceView NOTIFY changed)
  Q_PROPERTY(QString balanceNote READ balanceNote NOTIFY changed)
  // Roles: heading, root, rows (the group's accounts).
  Q_PROPERTY(KeyedListModelBase* groups READ groups CONSTANT)
  Q_PROPERTY(FlowView flowView READ flowView NOTIFY changed)
  Q_PROPERTY(QString flowNote READ flowNote NOTIFY changed)
  Q_PROPERTY(QString coverageNote READ coverageNote NOTIFY changed)
  Q_PROPERTY(QString scaleLine READ scaleLine NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(bool showInfo READ showInfo NOTIFY changed)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY changed)

 public:
  // What the balances half shows: its read running or failed, the accounts, no accounts in the books, no
  // active account to show, or the reply's note.
  enum class BalanceView { BalancesLoading, BalancesFailed, Accounts, NoAccounts, NoActive, BalanceNote };
  Q_ENUM(BalanceView)
  // What the money movement half shows: its read running or failed, the trend, the reply's reason, no month.
  enum class FlowView { FlowLoading, FlowFailed, Trend, FlowUnavailable, NoMonths };
  Q_ENUM(FlowView)

  explicit CashBankHomeReportState(QObject* parent = nullptr);

  // The card's call function (none: the shared cloud client) and where it opens screens.
  void setRpc(CallRoutePtr rpc) { rpc_ = std::move(rpc); }
  void setOpen(CashBankOpen open) { open_ = std::move(open); }
  // The card's inputs; a change of company, a day or the loader starts a read, the same inputs none.
  void setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                 const QString& toYmd, CashPeriodLoader loader);
  // The same from QML (`loader` a CashPeriodLoader).
  Q_INVOKABLE void open(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                        const QString& toYmd, const QVariant& loader);

  Q_INVOKABLE void retry();
  Q_INVOKABLE void openLedger(const QString& ledgerGuid);
  Q_INVOKABLE void openMonth(int index);
  Q_INVOKABLE void openDashboard();
  Q_INVOKABLE void openInfo();
  // Whether a row's figures stand beside its name at this width.
  Q_INVOKABLE bool rowInline(double width) const { return textScale_ <= 1.4 && width >= 280; }
  Q_INVOKABLE double chartWidth(double available) const {
    return cash_bank_trend::chartWidth(int(monthRows().size()), available);
  }

  // Both reads; public so that a test awaits them.
  QCoro::Task<void> read();
  int requests() const { return requests_; }
  ScreenState* balances() const { return balances_; }
  ScreenState* flow() const { return flowSection_; }
  bool balanceFailed() const { return balances_->status() == Status::Failed; }
  bool flowFailed() const { return flowSection_->status() == Status::Failed; }
  // What failed a read last (for the diagnostic log and tests; never shown).
  QString lastBalanceError() const { return balances_->errorText(); }
  QString lastFlowError() const { return flowSection_->errorText(); }
  const Json* balanceAnswer() const { return balance_.get(); }
  const Json* flowAnswer() const { return flow_.get(); }
  // The information sheet's field notes: the answer's question id, ".", the field.
  Json informationNotes() const;

  // Checks that throw FormatError with the card's sentences.
  static void checkBalances(const Json& reply, const QString& companyGuid, const QString& toYmd);
  static void checkFlow(const Json& reply, const QString& companyGuid, const QString& fromYmd, const QString& toYmd);

  BalanceView balanceView() const;
  QString balanceNote() const;
  KeyedListModelBase* groups() const { return groups_; }
  const std::vector<CashGroupRow>& groupRows() const { return groups_->rows(); }
  FlowView flowView() const;
  QString flowNote() const;
  QString coverageNote() const;
  QString scaleLine() const;
  KeyedListModelBase* months() const { return months_; }
  const std::vector<CashMonthRow>& monthRows() const { return months_->rows(); }
  bool showInfo() const { return balance_ || flow_; }
  QString asOnLine() const;
  QString periodLine() const;
  double textScale() const { return textScale_; }
  void setTextScale(double s);

 Q_SIGNALS:
  void changed();

 private:
  friend class CashBankSectionState;
  QCoro::Task<Json> fetchBalances() const;
  QCoro::Task<Json> fetchFlow() const;
  // A half's reply taken in (true: something to show) and its read settled.
  bool acceptBalances(const Json& reply);
  bool acceptFlow(const Json& reply);
  void balancesSettled();
  void flowSettled();
  QCoro::Task<Json> rpc(QString name, Json args) const;
  void rebuildBalances();
  void rebuildFlow();
  const Json* accountByGuid(const QString& guid) const;

  CallRoutePtr rpc_;
  CashBankOpen open_;
  QString companyGuid_, companyName_, fromYmd_, toYmd_;
  CashPeriodLoader loader_;
  bool hasInputs_ = false;
  int requests_ = 0;
  std::shared_ptr<const Json> balance_, flow_;
  KeyedListModel<CashGroupRow>* groups_;
  KeyedListModel<CashMonthRow>* months_;
  CashBankSectionState* balances_;
  CashBankSectionState* flowSection_;
  double textScale_ = 1;
};

// The two-line trend: received solid with dots, paid dashed with squares, an unavailable month breaking both.
class CashBankHomeTrendPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The card whose months it draws.
  Q_PROPERTY(CashBankHomeReportState* report READ report WRITE setReport NOTIFY changed)
  Q_PROPERTY(QColor incomeColor READ incomeColor WRITE setIncomeColor NOTIFY changed)
  Q_PROPERTY(QColor expenseColor READ expenseColor WRITE setExpenseColor NOTIFY changed)
  Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor NOTIFY changed)
 public:
  explicit CashBankHomeTrendPainter(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
  CashBankHomeReportState* report() const { return report_; }
  void setReport(CashBankHomeReportState* report);
  QColor incomeColor() const { return income_; }
  void setIncomeColor(const QColor& c);
  QColor expenseColor() const { return expense_; }
  void setExpenseColor(const QColor& c);
  QColor gridColor() const { return grid_; }
  void setGridColor(const QColor& c);
 Q_SIGNALS:
  void changed();

 private:
  QPointer<CashBankHomeReportState> report_;
  QColor income_, expense_, grid_;
};
