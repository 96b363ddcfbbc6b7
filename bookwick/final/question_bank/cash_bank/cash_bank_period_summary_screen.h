#pragma once
// Money received and paid through the company's cash, bank and overdraft accounts (or one of them) over a
// period: the net, the transfers between its own accounts apart, the months on one scale and the balance
// check from opening to closing. One read of "cash_bank.period_summary.v1", checked against the request;
// every figure, bar and verdict is the reply's.
#include "final/question_bank/cash_bank/cash_bank_period_state.h"
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/qb/qb_bar_action.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace cash_bank_summary {

// A trimmed plain decimal text ("-", digits, an optional point and digits) of a finite number.
bool amountText(const Json& v);
// Throws FormatError with the first broken rule's sentence. `account` empty: none chosen.
void validate(const Json& reply, const Json& request, const QString& scope, const QString& account);
struct Window {
  int start = 0, end = 0;
  bool operator==(const Window&) const = default;
};
// The chart's months [start, end) for `count` months and an offset back from the last.
Window window(int count, int offset);
// The offsets the "Previous months" and "Next months" buttons move to.
int previousOffset(int count, int offset);
int nextOffset(int count, int offset);

}  // namespace cash_bank_summary

// One month's column of the chart.
struct SummaryMonthColumn {
  QString key;  // "summary-month-yyyyMM"
  int index = 0;
  QString axisLabel;
  bool unavailable = false;
  double inFraction = 0, outFraction = 0;
  bool operator==(const SummaryMonthColumn&) const = default;
};

// An entry of the scope dropdown.
struct SummaryScopeChoice {
  QString value, label;
  bool account = false;
  bool operator==(const SummaryScopeChoice&) const = default;
};

// A label and its exact amount text.
struct SummaryExactRow {
  QString key, label, amount;
  bool divider = false;  // a rule drawn above the row
  bool operator==(const SummaryExactRow&) const = default;
};

struct CashBankSummaryServices {
  // Opens a screen by id with its properties (the navigator in the program).
  std::function<void(const QString& id, const QVariantMap& properties)> open;
  static CashBankSummaryServices defaults();
};

// The money card: money in and out of the period, or why they are unavailable.
struct CashSummaryMoney {
  Q_GADGET
  QML_VALUE_TYPE(cashSummaryMoney)
  Q_PROPERTY(bool unavailable MEMBER unavailable)
  Q_PROPERTY(QString unavailableText MEMBER unavailableText)
  Q_PROPERTY(QString inCompact MEMBER inCompact)
  Q_PROPERTY(QString inExact MEMBER inExact)
  Q_PROPERTY(QString outCompact MEMBER outCompact)
  Q_PROPERTY(QString outExact MEMBER outExact)
  Q_PROPERTY(QString coverage MEMBER coverage)
 public:
  bool unavailable = false;
  QString unavailableText;
  QString inCompact;
  QString inExact;
  QString outCompact;
  QString outExact;
  QString coverage;
  bool operator==(const CashSummaryMoney&) const = default;
};
// The months chart: shown from two months, paged past three.
struct CashSummaryChart {
  Q_GADGET
  QML_VALUE_TYPE(cashSummaryChart)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString scale MEMBER scale)
  Q_PROPERTY(bool paged MEMBER paged)
  Q_PROPERTY(bool previousEnabled MEMBER previousEnabled)
  Q_PROPERTY(bool nextEnabled MEMBER nextEnabled)
 public:
  bool shown = false;
  QString scale;
  bool paged = false;
  bool previousEnabled = false;
  bool nextEnabled = false;
  bool operator==(const CashSummaryChart&) const = default;
};
// The opening-to-closing check; `shown` where the reply carries one.
struct CashSummaryBalance {
  Q_GADGET
  QML_VALUE_TYPE(cashSummaryBalance)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString verdict MEMBER verdict)
  Q_PROPERTY(QString information MEMBER information)
 public:
  bool shown = false;
  QString verdict;
  QString information;
  bool operator==(const CashSummaryBalance&) const = default;
};

class CashBankPeriodSummaryScreenState : public CashBankPeriodState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool balanceView READ balanceView NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(QString scopeValue READ scopeValue NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* scopeChoices READ scopeChoices CONSTANT)
  Q_PROPERTY(CashSummaryMoney money READ money NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* moneyRows READ moneyRows CONSTANT)
  Q_PROPERTY(CashSummaryChart chart READ chart NOTIFY chartChanged)
  Q_PROPERTY(KeyedListModelBase* columns READ columns CONSTANT)
  Q_PROPERTY(CashSummaryBalance balance READ balance NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* balanceRows READ balanceRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* balanceDetail READ balanceDetail CONSTANT)
  // Rows and the two money blocks side by side.
  Q_PROPERTY(bool rowsInline READ rowsInline NOTIFY layoutChanged)

 public:
  explicit CashBankPeriodSummaryScreenState(QObject* parent = nullptr);

  struct Inputs {
    QString companyGuid, companyName, fromYmd, toYmd;
    CallRoutePtr route;
  };
  // companyGuid, companyName, fromYmd, toYmd, call. Reads again unless company and dates are the same.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  void setServices(CashBankSummaryServices services) { services_ = std::move(services); }
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  void choose(const FinalDateSelection& period);
  Q_INVOKABLE void chooseScope(const QString& value);
  Q_INVOKABLE void tapMonth(int index);
  Q_INVOKABLE void previousMonths();
  Q_INVOKABLE void nextMonths();
  Q_INVOKABLE void openBalanceView();
  Q_INVOKABLE void closeBalanceView();
  Q_INVOKABLE void openMoney(bool received);
  Q_INVOKABLE void openInformation();
  QCoro::Task<void> informationFlow();

  QString title() const;
  QString companyName() const { return in_.companyName; }
  bool balanceView() const { return balanceView_; }
  KeyedListModelBase* barActions() const { return barActions_; }
  QString scopeValue() const;
  const QString& moneyScope() const { return scope_; }
  const QString& moneyAccount() const { return account_; }
  KeyedListModelBase* scopeChoices() const { return scopeChoices_; }
  const std::vector<SummaryScopeChoice>& scopeChoiceList() const { return scopeChoices_->rows(); }
  CashSummaryMoney money() const { return money_; }
  KeyedListModelBase* moneyRows() const { return moneyRows_; }
  const std::vector<SummaryExactRow>& moneyRowList() const { return moneyRows_->rows(); }
  CashSummaryChart chart() const { return chart_; }
  KeyedListModelBase* columns() const { return columns_; }
  const std::vector<SummaryMonthColumn>& columnList() const { return columns_->rows(); }
  CashSummaryBalance balance() const { return balance_; }
  KeyedListModelBase* balanceRows() const { return balanceRows_; }
  const std::vector<SummaryExactRow>& balanceRowList() const { return balanceRows_->rows(); }
  KeyedListModelBase* balanceDetail() const { return balanceDetail_; }
  const std::vector<SummaryExactRow>& balanceDetailList() const { return balanceDetail_->rows(); }
  bool rowsInline() const { return scale_ <= 1.3 && width_ >= 285; }
  Json request() const;

 Q_SIGNALS:
  void answerChanged();
  void chartChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  void build();
  void buildChart();

  Inputs in_;
  CashBankSummaryServices services_ = CashBankSummaryServices::defaults();
  QString scope_ = QStringLiteral("all"), account_;
  bool balanceView_ = false;
  int chartOffset_ = 0;
  CashSummaryMoney money_;
  CashSummaryChart chart_;
  CashSummaryBalance balance_;
  KeyedListModel<QbBarAction>* barActions_;
  KeyedListModel<SummaryScopeChoice>* scopeChoices_;
  KeyedListModel<SummaryExactRow>* moneyRows_;
  KeyedListModel<SummaryMonthColumn>* columns_;
  KeyedListModel<SummaryExactRow>* balanceRows_;
  KeyedListModel<SummaryExactRow>* balanceDetail_;
};
