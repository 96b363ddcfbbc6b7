#pragma once
// Money that came into or went out of the company's cash and bank accounts in a period, by the ledger on
// the other side (or moved between its own accounts), with a drill into ledgers, months and vouchers held as
// a trail of levels inside the page; or one party's receipts or payments by month and voucher. One read of
// "getFinalBusinessQuestion" under the listing's id, checked against what was sent; every figure is the reply's.
#include "final/question_bank/cash_bank/cash_bank_period_state.h"
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "final_records/final_home_search_row.h"
#include "kits/base/keyed_list_model.h"
#include "kits/report/story_value.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FinalQuestionApi;
struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;

namespace cash_bank_counterparty {

// Throws FormatError "Cash and bank answer changed its scope." unless the reply answers `request`. Party
// mode also needs its side and party echoed. Any other key sent that the reply echoes must come back as sent;
// a key not echoed passes, and a key not sent may only be echoed as null.
void validate(const Json& reply, const Json& request, bool partyMode);
// The number of a value's text form (a number, or text that is a plain number); none otherwise.
std::optional<double> number(const Json& v);
bool isMonthRow(const Json& row);
bool isVoucherRow(const Json& row);
// The first six digits of both dates are the same.
bool oneMonth(const QString& fromYmd, const QString& toYmd);
// The level a tap on a (non-voucher) row adds; none when the row has nothing under it.
std::optional<Json> drillLevel(const Json& row, bool scopeFixed, const QString& fromYmd, const QString& toYmd);
// The rows of a level on its page (pages of 3 for a months level; all rows otherwise).
std::vector<const Json*> shownRows(const Json& level);

struct Filters {
  QString side = QStringLiteral("in"), money = QStringLiteral("all"), counter = QStringLiteral("all");
  bool groups = false, internal = false;
  QString moneyLedger, group, counterLedger, counterName;
};
// The one line under the answer naming its scope, from the filters and the reply's choice lists.
QString scopeSummary(const Filters& f, const Json* reply);

}  // namespace cash_bank_counterparty

// A value and its label in one of the drop-downs.
struct CounterpartyChoice {
  QString value, label;
  bool operator==(const CounterpartyChoice&) const = default;
};

// One drawn row of the results or of the party's months and vouchers.
struct CounterpartyRow {
  enum Layout { Ranked = 0, Plain = 1, Narrow = 2 };
  QString key;
  int index = 0;  // position among the rows drawn: what a tap names
  int layout = Ranked;
  QString rank, name, line, value, detail, exact, amountKey;
  double fraction = 0;
  bool expense = false;
  bool operator==(const CounterpartyRow&) const = default;
};

// What the screen reaches outside itself (a test derives): the voucher view and a party chooser.
class CashBankCounterpartyServices {
 public:
  CashBankCounterpartyServices() = default;
  virtual ~CashBankCounterpartyServices() = default;
  CashBankCounterpartyServices(const CashBankCounterpartyServices&) = delete;
  CashBankCounterpartyServices& operator=(const CashBankCounterpartyServices&) = delete;

  // Opens one voucher over the page.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
  // A party chooser of its own for the period; without one (the default) the picker the opener asked for, if any.
  virtual bool hasPartyChooser() const { return false; }
  virtual QCoro::Task<std::optional<FinalHomeSearchRow>> chooseParty(QString fromYmd, QString toYmd);
};

using CashBankCounterpartyServicesPtr = std::shared_ptr<CashBankCounterpartyServices>;

// The answer above the rows; the party fields only in party mode. `total` holds only with `hasTotal`.
struct CounterpartyAnswerView {
  Q_GADGET
  QML_VALUE_TYPE(cashCounterpartyAnswer)
  Q_PROPERTY(QString wording MEMBER wording)
  Q_PROPERTY(QString basisLine MEMBER basisLine)
  Q_PROPERTY(QString totalLabel MEMBER totalLabel)
  Q_PROPERTY(bool unavailable MEMBER unavailable)
  Q_PROPERTY(QString unavailableText MEMBER unavailableText)
  Q_PROPERTY(double total MEMBER total)
  Q_PROPERTY(bool hasTotal MEMBER hasTotal)
  Q_PROPERTY(bool filtersShown MEMBER filtersShown)
  Q_PROPERTY(QString scopeLine MEMBER scopeLine)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString emptyText MEMBER emptyText)
  Q_PROPERTY(QString unallocatedNote MEMBER unallocatedNote)
  Q_PROPERTY(QString excludedNote MEMBER excludedNote)
  Q_PROPERTY(bool pagingShown MEMBER pagingShown)
  Q_PROPERTY(bool previousEnabled MEMBER previousEnabled)
  Q_PROPERTY(bool nextEnabled MEMBER nextEnabled)
  Q_PROPERTY(QString partyName MEMBER partyName)
  Q_PROPERTY(QString partyLabel MEMBER partyLabel)
  Q_PROPERTY(QString totalCardLabel MEMBER totalCardLabel)
  Q_PROPERTY(QString actualLine MEMBER actualLine)
  Q_PROPERTY(QString monthLabel MEMBER monthLabel)
  Q_PROPERTY(QString monthAmount MEMBER monthAmount)
  Q_PROPERTY(QString noPartyNote MEMBER noPartyNote)
 public:
  QString wording;
  QString basisLine;
  QString totalLabel;
  bool unavailable = false;
  QString unavailableText;
  double total = 0;
  bool hasTotal = false;
  bool filtersShown = false;
  QString scopeLine;
  QString heading;
  QString emptyText;
  QString unallocatedNote;
  QString excludedNote;
  bool pagingShown = false;
  bool previousEnabled = false;
  bool nextEnabled = false;
  QString partyName;
  QString partyLabel;
  QString totalCardLabel;
  QString actualLine;
  QString monthLabel;
  QString monthAmount;
  QString noPartyNote;
  bool operator==(const CounterpartyAnswerView&) const = default;
};
// The filters' labels and current values.
struct CounterpartyFilters {
  Q_GADGET
  QML_VALUE_TYPE(cashCounterpartyFilters)
  Q_PROPERTY(QString moneyLabel MEMBER moneyLabel)
  Q_PROPERTY(QString moneyValue MEMBER moneyValue)
  Q_PROPERTY(bool counterShown MEMBER counterShown)
  Q_PROPERTY(QString counterLabel MEMBER counterLabel)
  Q_PROPERTY(QString counterValue MEMBER counterValue)
  Q_PROPERTY(QString groupValue MEMBER groupValue)
  Q_PROPERTY(QString ledgerValue MEMBER ledgerValue)
 public:
  QString moneyLabel;
  QString moneyValue;
  bool counterShown = false;
  QString counterLabel;
  QString counterValue;
  QString groupValue;
  QString ledgerValue;
  bool operator==(const CounterpartyFilters&) const = default;
};

class CashBankCounterpartyScreenState : public CashBankPeriodState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool partyMode READ partyMode NOTIFY frameChanged)
  Q_PROPERTY(bool trailOpen READ trailOpen NOTIFY frameChanged)
  Q_PROPERTY(QString listKey READ listKey NOTIFY frameChanged)
  Q_PROPERTY(CounterpartyAnswerView answer READ answer NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(CounterpartyFilters filters READ filters NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* moneyChoices READ moneyChoices CONSTANT)
  Q_PROPERTY(KeyedListModelBase* counterChoices READ counterChoices CONSTANT)
  Q_PROPERTY(KeyedListModelBase* groupChoices READ groupChoices CONSTANT)
  Q_PROPERTY(KeyedListModelBase* ledgerChoices READ ledgerChoices CONSTANT)

 public:
  explicit CashBankCounterpartyScreenState(QObject* parent = nullptr);

  struct Inputs {
    QString companyGuid, companyName, fromYmd, toYmd;
    CallRoutePtr route;
    std::shared_ptr<const FinalQuestionApi> api;  // the router's, for the party picker
    QString listingId, wording, basisLine, destination;
    StoryValue defaults;  // the listing's starting values; none: its defaults
    QString moneyScope, moneyLedger, partyGuid, partyName;
    bool scopeFixed = false, pickParty = false;
  };
  // companyGuid, companyName, fromYmd, toYmd, call, listingId, wording, basisLine, destination, defaults (a
  // StoryValue), moneyScope, moneyLedgerGuid, showFilters (false: the scope is fixed), partyGuid, partyName,
  // pickParty. A shown page opened again with the same company, listing and dates keeps what it shows.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  void setServices(CashBankCounterpartyServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  void change(const FinalDateSelection& period);
  Q_INVOKABLE void chooseMoney(const QString& value);
  Q_INVOKABLE void chooseCounter(const QString& value);
  Q_INVOKABLE void chooseGroup(const QString& value);
  Q_INVOKABLE void chooseLedger(const QString& value);
  Q_INVOKABLE void tapRow(int index);
  Q_INVOKABLE void previousPage();
  Q_INVOKABLE void nextPage();
  // Drops the last trail level; false with an empty trail (the page may close).
  Q_INVOKABLE bool back();
  Q_INVOKABLE void chooseParty();
  QCoro::Task<void> partyFlow();

  QString title() const;
  QString companyName() const { return in_.companyName; }
  bool partyMode() const { return in_.destination == QStringLiteral("cash_bank_party_period"); }
  bool trailOpen() const { return !trail_.empty(); }
  const std::vector<Json>& trail() const { return trail_; }
  QString listKey() const;
  CounterpartyAnswerView answer() const { return answer_; }
  CounterpartyFilters filters() const;
  const cash_bank_counterparty::Filters& filterState() const { return f_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<CounterpartyRow>& rowList() const { return rows_->rows(); }
  KeyedListModelBase* moneyChoices() const { return moneyChoices_; }
  KeyedListModelBase* counterChoices() const { return counterChoices_; }
  KeyedListModelBase* groupChoices() const { return groupChoices_; }
  KeyedListModelBase* ledgerChoices() const { return ledgerChoices_; }
  const std::vector<CounterpartyChoice>& moneyChoiceList() const { return moneyChoices_->rows(); }
  const std::vector<CounterpartyChoice>& groupChoiceList() const { return groupChoices_->rows(); }
  const std::vector<CounterpartyChoice>& ledgerChoiceList() const { return ledgerChoices_->rows(); }
  void setTextScale(double s) override;
  void setLayoutWidth(double w) override;
  Json request() const;

 Q_SIGNALS:
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  // The rows and words; with `choices` the drop-downs too (a new reply or filter: not a drill step).
  void build(bool choices = false);
  void buildChoices();
  void buildCounterparty();
  void buildParty();
  const Json* partyRow() const;
  bool narrow() const;
  CounterpartyRow rowOf(const Json& row, int index, int position,
                        const std::vector<std::optional<double>>& amounts) const;
  void pushLevel(Json level);

  Inputs in_;
  CashBankCounterpartyServicesPtr services_ = std::make_shared<CashBankCounterpartyServices>();
  cash_bank_counterparty::Filters f_;
  std::vector<Json> trail_;
  std::vector<const Json*> drawn_;  // the rows a tap names, by index
  CounterpartyAnswerView answer_;
  KeyedListModel<CounterpartyRow>* rows_;
  KeyedListModel<CounterpartyChoice>* moneyChoices_;
  KeyedListModel<CounterpartyChoice>* counterChoices_;
  KeyedListModel<CounterpartyChoice>* groupChoices_;
  KeyedListModel<CounterpartyChoice>* ledgerChoices_;
};
