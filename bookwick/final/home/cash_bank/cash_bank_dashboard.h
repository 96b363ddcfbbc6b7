#pragma once
// The cash and bank page of one company over a chosen period and choice of accounts: the balances as on
// the period's last day with their history, where cash went, who paid, and every cash and bank question.
// One call ("getFinalCashBankDashboard") answers the page and is checked whole against its request.
#include "core/call_route.h"
#include "final/home/cash_bank/cash_bank_home_report.h"
#include "kits/qb/cash_bank_history.h"
#include "kits/qb/final_question_api.h"
#include "final_records/final_question_shelf.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

struct FinalQuestionOpen;

// A question opened from the page reads through the page's own call function.
class DashboardQuestionApi : public FinalQuestionApi {
 public:
  explicit DashboardQuestionApi(CallRoutePtr rpc) : FinalQuestionApi(rpc), route_(std::move(rpc)) {}
  QCoro::Task<Json> customerRpc(QString name, Json params) const override;

 private:
  CallRoutePtr route_;
};

struct CashBankMoneyScope {
  QString key, label, balanceQuestion, balanceScope;
};
// "bank", "cash" or "all"; none for another text.
std::optional<CashBankMoneyScope> cashBankMoneyScope(const QString& key);

struct CashBankDashboardServices {
  CashBankOpen open;  // a registry id with its arguments
  // A question that has no screen of the page's own.
  std::function<void(FinalQuestionOpen open)> openQuestion;
  static CashBankDashboardServices defaults();
};

// A choice of the accounts included.
struct CashBankScopeChoice {
  QString value, label;
};
// A question of the directory, listed under the cards.
struct CashBankQuestionRow {
  QString key, questionId, wording;
  bool callable = false;
  QString note;
};

// The balances card: its question, the as-on line, and the figures (label, compact, exact) or the reason.
struct CashBankBalanceCard {
  Q_GADGET
  QML_VALUE_TYPE(cashBankBalanceCard)
  Q_PROPERTY(QString questionId MEMBER questionId)
  Q_PROPERTY(QString asOnLine MEMBER asOnLine)
  Q_PROPERTY(bool available MEMBER available)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(QVariantList figures MEMBER figures)
 public:
  QString questionId, asOnLine;
  bool available = false;
  QString reason;
  QVariantList figures;
  bool operator==(const CashBankBalanceCard&) const = default;
};

// The spend or the receipts card: its question, the total or the reason; the spend's purposes (label,
// amount) and whether it has a daily series; the receipts' ranked rows (key, rank, name, value, fraction,
// group) and the line for none.
struct CashBankMoneyCard {
  Q_GADGET
  QML_VALUE_TYPE(cashBankMoneyCard)
  Q_PROPERTY(QString questionId MEMBER questionId)
  Q_PROPERTY(bool available MEMBER available)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(QString compact MEMBER compact)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(bool hasDaily MEMBER hasDaily)
  Q_PROPERTY(QVariantList purposes MEMBER purposes)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(QString emptyText MEMBER emptyText)
 public:
  QString questionId;
  bool available = false;
  QString reason, compact, exact;
  bool hasDaily = false;
  QVariantList purposes, rows;
  QString emptyText;
  bool operator==(const CashBankMoneyCard&) const = default;
};

class CashBankDashboardScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY changed)
  Q_PROPERTY(QString scope READ scope NOTIFY changed)
  Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* scopes READ scopes CONSTANT)
  Q_PROPERTY(CashBankBalanceCard balanceCard READ balanceCard NOTIFY changed)
  Q_PROPERTY(CashBankBalanceHistoryState* history READ history CONSTANT)
  Q_PROPERTY(CashBankMoneyCard spendCard READ spendCard NOTIFY changed)
  // The spend answer's `daily_series` (a shared Json; none without one): one map per accepted answer, so
  // the chart keeps its day across redraws and goes back to the peak for a new answer.
  Q_PROPERTY(QVariant dailySeries READ dailySeries NOTIFY changed)
  Q_PROPERTY(CashBankMoneyCard receiptsCard READ receiptsCard NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* questions READ questions CONSTANT)
  Q_PROPERTY(bool showAsk READ showAsk NOTIFY changed)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY changed)
  Q_PROPERTY(bool figuresStacked READ figuresStacked NOTIFY changed)

 public:
  explicit CashBankDashboardScreenState(QObject* parent = nullptr);
  ~CashBankDashboardScreenState() override;

  void setServices(CashBankDashboardServices services) { services_ = std::move(services); }
  // The page's inputs: another company or day resets the period and reads; the scope is only the first
  // choice; a new call function serves from the next read on.
  void setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd, const QString& toYmd,
                 const QString& moneyScope, CallRoutePtr rpc);
  Q_INVOKABLE void open(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                        const QString& toYmd, const QString& moneyScope, const QVariant& rpc);

  void retry() override;
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  Q_INVOKABLE void chooseScope(const QString& scope);
  Q_INVOKABLE void openQuestion(const QString& id);
  Q_INVOKABLE void openReceipt(int index);
  Q_INVOKABLE void openSpendDay(const QString& ymd);

  // How many reads were asked for.
  int requests() const { return requests_; }
  QString lastError() const { return error_; }
  // Throws FormatError with the page's sentences; gives the directory.
  static FinalQuestionShelf checkReply(const Json& reply, const QString& companyGuid, const FinalDateSelection& period,
                                       const CashBankMoneyScope& scope);
  // Every listing of a shelf, depth first.
  static QList<FinalQuestionListing> questionsOf(const FinalQuestionShelf& shelf);
  CallRoutePtr rpc() const { return rpc_; }
  const FinalDateSelection& selection() const { return period_; }

  QString companyGuid() const { return companyGuid_; }
  QString companyName() const;
  FinalDateSelection period() const;
  QString scope() const { return scope_; }
  QString scopeLabel() const;
  KeyedListModelBase* scopes() const { return scopes_; }
  CashBankBalanceCard balanceCard() const { return balanceCard_; }
  CashBankBalanceHistoryState* history() const;
  CashBankMoneyCard spendCard() const { return spendCard_; }
  QVariant dailySeries() const { return daily_ ? QVariant::fromValue(daily_) : QVariant(); }
  const std::shared_ptr<const Json>& dailySeriesMap() const { return daily_; }
  CashBankMoneyCard receiptsCard() const { return receiptsCard_; }
  KeyedListModelBase* questions() const { return questions_; }
  const std::vector<CashBankQuestionRow>& questionRows() const { return questions_->rows(); }
  bool showAsk() const { return !companyGuid_.trimmed().isEmpty(); }
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  bool figuresStacked() const;

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  void rebuild();
  std::optional<FinalQuestionListing> listing(const QString& id) const;
  void openPaymentPurpose(const QString& fromYmd, const QString& toYmd);
  void openCounterparty(const Json* party);

  CashBankDashboardServices services_;
  QString companyGuid_, companyName_;
  FinalDateSelection period_;
  QString scope_ = QStringLiteral("all");
  CallRoutePtr rpc_;
  bool hasInputs_ = false;
  int requests_ = 0;
  QString error_;
  std::shared_ptr<const Json> answer_, daily_;
  std::optional<FinalQuestionShelf> directory_;
  CashBankBalanceCard balanceCard_;
  CashBankMoneyCard spendCard_, receiptsCard_;
  KeyedListModel<CashBankScopeChoice>* scopes_;
  KeyedListModel<CashBankQuestionRow>* questions_;
  CashBankBalanceHistoryState* history_;
  double textScale_ = 1;
};
