#pragma once
// Money that came into and went out of the company's bank accounts (or its cash) over a period, the net and
// the transfers with its other cash and bank ledgers, for the whole period and month by month. One read of
// "bank.monthly_movement.v1" or "cash.monthly_movement.v1", checked strictly; the page shows three months at
// a time with one month in detail. Every label comes from the reply.
#include "final/question_bank/cash_bank/cash_bank_period_state.h"
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/qb/qb_bar_action.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

enum class OnbUnit;

// The month to select first: the latest whose state is not "unavailable"; else 0 for no months and the
// last one when every month is unavailable.
int bankMovementOpeningMonth(const Json& months);

namespace bank_movement {

// The page of three months that ends on `selected` where three fit before it.
int pageStart(int selected, int count);
struct Page {
  int start = 0, selected = 0;
  bool operator==(const Page&) const = default;
};
// Three months back (-1) or on (+1): the new page's last month selected.
Page move(int start, int direction, int count);
// A plain decimal text (optional "-", digits, optional point and digits) of a finite number.
bool amountText(const Json& v);
// Throws FormatError with the first broken rule's sentence.
void validate(const Json& reply, const Json& request, const QString& reportId);
// The short money text: the exact text below one rupee, else compact (no unit, or cash), else in the unit.
QString shortText(const Json& map, const char* key, std::optional<OnbUnit> unit, bool cash);
// The unit money in and money out of one map share.
OnbUnit unitOf(const Json& map);

}  // namespace bank_movement

// One month's column on the page of three.
struct MovementMonthColumn {
  QString key;  // "bank-month-yyyyMM"
  int index = 0;
  QString axisLabel, accessible;
  bool unavailable = false, selected = false;
  double inFraction = 0, outFraction = 0;
  bool operator==(const MovementMonthColumn&) const = default;
};

// A label and its amount text.
struct MovementMoneyRow {
  QString key, label, amount;
  bool operator==(const MovementMoneyRow&) const = default;
};

// The whole period's card: money in and out with their exact figures, or why they are unavailable.
struct BankMovementSummary {
  Q_GADGET
  QML_VALUE_TYPE(bankMovementSummary)
  Q_PROPERTY(QString kicker MEMBER kicker)
  Q_PROPERTY(bool unavailable MEMBER unavailable)
  Q_PROPERTY(QString unavailableText MEMBER unavailableText)
  Q_PROPERTY(QString inLabel MEMBER inLabel)
  Q_PROPERTY(QString outLabel MEMBER outLabel)
  Q_PROPERTY(QString inHero MEMBER inHero)
  Q_PROPERTY(QString inUnit MEMBER inUnit)
  Q_PROPERTY(QString outHero MEMBER outHero)
  Q_PROPERTY(QString outUnit MEMBER outUnit)
  Q_PROPERTY(QString inExact MEMBER inExact)
  Q_PROPERTY(QString outExact MEMBER outExact)
  Q_PROPERTY(QString noMovement MEMBER noMovement)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString coverage MEMBER coverage)
  Q_PROPERTY(QString recorded MEMBER recorded)
  Q_PROPERTY(QString netNote MEMBER netNote)
  Q_PROPERTY(QString exactKey MEMBER exactKey)
 public:
  QString kicker;
  bool unavailable = false;
  QString unavailableText;
  QString inLabel;
  QString outLabel;
  QString inHero;
  QString inUnit;
  QString outHero;
  QString outUnit;
  QString inExact;
  QString outExact;
  QString noMovement;
  QString basis;
  QString coverage;
  QString recorded;
  QString netNote;
  QString exactKey;
  bool operator==(const BankMovementSummary&) const = default;
};
// The months card: the page of months in the chart and the chosen month's figures.
struct BankMovementMonthsCard {
  Q_GADGET
  QML_VALUE_TYPE(bankMovementMonthsCard)
  Q_PROPERTY(bool hasMonths MEMBER hasMonths)
  Q_PROPERTY(QString noMonthsText MEMBER noMonthsText)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString navLabel MEMBER navLabel)
  Q_PROPERTY(bool previousEnabled MEMBER previousEnabled)
  Q_PROPERTY(bool nextEnabled MEMBER nextEnabled)
  Q_PROPERTY(QString inLabel MEMBER inLabel)
  Q_PROPERTY(QString outLabel MEMBER outLabel)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString dates MEMBER dates)
  Q_PROPERTY(QString coverage MEMBER coverage)
  Q_PROPERTY(bool unavailable MEMBER unavailable)
  Q_PROPERTY(QString unavailableText MEMBER unavailableText)
  Q_PROPERTY(QString noMovement MEMBER noMovement)
  Q_PROPERTY(QString exactKey MEMBER exactKey)
 public:
  bool hasMonths = false;
  QString noMonthsText;
  QString heading;
  QString navLabel;
  bool previousEnabled = false;
  bool nextEnabled = false;
  QString inLabel;
  QString outLabel;
  QString name;
  QString dates;
  QString coverage;
  bool unavailable = false;
  QString unavailableText;
  QString noMovement;
  QString exactKey;
  bool operator==(const BankMovementMonthsCard&) const = default;
};

class BankMonthlyMovementScreenState : public CashBankPeriodState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
  Q_PROPERTY(QString failedText READ failedText CONSTANT)
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(bool cash READ cash NOTIFY frameChanged)
  // The period card: kicker, unavailable, unavailableText, inLabel, outLabel, inHero, inUnit, outHero,
  // outUnit, inExact, outExact, noMovement, basis, coverage, recorded, netNote, exactKey.
  Q_PROPERTY(BankMovementSummary summary READ summary NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* summaryRows READ summaryRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* summaryExact READ summaryExact CONSTANT)
  // The months card: hasMonths, noMonthsText, heading, navLabel, previousEnabled, nextEnabled, inLabel,
  // outLabel, name, dates, coverage, unavailable, unavailableText, noMovement, exactKey.
  Q_PROPERTY(BankMovementMonthsCard monthsCard READ monthsCard NOTIFY monthChanged)
  Q_PROPERTY(KeyedListModelBase* columns READ columns CONSTANT)
  Q_PROPERTY(KeyedListModelBase* monthRows READ monthRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* monthExact READ monthExact CONSTANT)
  // Money rows on one line, and the two headlines side by side.
  Q_PROPERTY(bool rowsInline READ rowsInline NOTIFY layoutChanged)

 public:
  explicit BankMonthlyMovementScreenState(QObject* parent = nullptr);

  struct Inputs {
    QString companyGuid, companyName, fromYmd, toYmd;
    CallRoutePtr route;
    bool cash = false;
  };
  // companyGuid, companyName, fromYmd, toYmd, call, cash. New inputs read again unless all are the same.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Inputs inputs);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  void choose(const FinalDateSelection& period);
  Q_INVOKABLE void selectMonth(int index);
  Q_INVOKABLE void movePage(int direction);
  Q_INVOKABLE void openInformation();
  QCoro::Task<void> informationFlow();

  QString reportId() const;
  QString title() const;
  QString companyName() const { return in_.companyName; }
  QString loadingText() const;
  QString failedText() const;
  KeyedListModelBase* barActions() const { return barActions_; }
  bool cash() const { return in_.cash; }
  BankMovementSummary summary() const { return summary_; }
  KeyedListModelBase* summaryRows() const { return summaryRows_; }
  KeyedListModelBase* summaryExact() const { return summaryExact_; }
  BankMovementMonthsCard monthsCard() const { return monthsCard_; }
  KeyedListModelBase* columns() const { return columns_; }
  const std::vector<MovementMonthColumn>& columnList() const { return columns_->rows(); }
  KeyedListModelBase* monthRows() const { return monthRows_; }
  const std::vector<MovementMoneyRow>& monthRowList() const { return monthRows_->rows(); }
  KeyedListModelBase* monthExact() const { return monthExact_; }
  int pageStart() const { return pageStart_; }
  int selectedMonth() const { return selected_; }
  bool rowsInline() const { return scale_ <= 1.3 && width_ >= 275; }

 Q_SIGNALS:
  void answerChanged();
  void monthChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  Json request() const;
  void buildSummary();
  void buildMonth();
  QString moneyName(bool capital) const;
  QString unavailableOf(const Json& map) const;

  Inputs in_;
  int pageStart_ = 0, selected_ = 0;
  BankMovementSummary summary_;
  BankMovementMonthsCard monthsCard_;
  KeyedListModel<QbBarAction>* barActions_;
  KeyedListModel<MovementMoneyRow>* summaryRows_;
  KeyedListModel<MovementMoneyRow>* summaryExact_;
  KeyedListModel<MovementMonthColumn>* columns_;
  KeyedListModel<MovementMoneyRow>* monthRows_;
  KeyedListModel<MovementMoneyRow>* monthExact_;
};
