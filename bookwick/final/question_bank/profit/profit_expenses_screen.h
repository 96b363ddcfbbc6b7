#pragma once
// "Which expenses took my profit?": running expenses of a main and an earlier period from one read of
// "getFinalProfitExpenses" (the earlier period the server's until one is kept), the increase and its leaders,
// two rankings of expense ledgers and the rows reclassified from cost of sales. Every row opens the ledger's
// parties with the amounts shown here to reconcile. A period past the books' end is cut there and asked again.
#include "final/question_bank/profit/profit_inputs.h"
#include "final/question_bank/profit/profit_periods_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/qb_bar_action.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace profit_expenses {
// "—" for no number; from ₹1,000 the compact form, else rupees with paise; blanks made no-break; "−" before a
// negative amount unless `absolute`.
QString money(const Json& value, bool absolute = false);
// A share and "%", "—" when missing.
QString share(const Json& value);
// The leaders' sentence, or "No booked expense increased in these periods.".
QString leadersLine(const Json& insight);
// By the sign of other_change; empty without leaders or when it is no number.
QString otherLine(const Json& insight);
}  // namespace profit_expenses

struct ProfitExpenseRow {
  QString key, guid, label, left, right;
  double bar = 0;
  int tone = 0;  // 0 ink, 1 red (a rise in cost), 2 green (a fall), 3 neutral
  bool operator==(const ProfitExpenseRow&) const = default;
};

// The hero card: the running expenses now and earlier, the change and its tone (1 a rise, -1 a fall, 0 none, -2
// the ink colour), the adjustment notice, the leaders and the rest, and the share of sales.
struct ProfitExpensesHero {
  Q_GADGET
  QML_VALUE_TYPE(profitExpensesHero)
  Q_PROPERTY(QString current MEMBER current)
  Q_PROPERTY(QString earlier MEMBER earlier)
  Q_PROPERTY(QString change MEMBER change)
  Q_PROPERTY(int changeTone MEMBER changeTone)
  Q_PROPERTY(QString notice MEMBER notice)
  Q_PROPERTY(QString leaders MEMBER leaders)
  Q_PROPERTY(QString other MEMBER other)
  Q_PROPERTY(QString shareLine MEMBER shareLine)
 public:
  QString current;
  QString earlier;
  QString change;
  int changeTone = 0;
  QString notice;
  QString leaders;
  QString other;
  QString shareLine;
  bool operator==(const ProfitExpensesHero&) const = default;
};

class ProfitExpensesScreenState : public ProfitPeriodsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(View view READ view NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(ProfitExpensesHero hero READ hero NOTIFY answerChanged)
  Q_PROPERTY(bool largest READ largest NOTIFY rankingChanged)
  Q_PROPERTY(bool showAll READ showAll NOTIFY rankingChanged)
  Q_PROPERTY(QString showAllLabel READ showAllLabel NOTIFY rankingChanged)
  Q_PROPERTY(QString legend READ legend NOTIFY rankingChanged)
  Q_PROPERTY(QString totalLabel READ totalLabel NOTIFY rankingChanged)
  Q_PROPERTY(QString totalValue READ totalValue NOTIFY rankingChanged)
  Q_PROPERTY(KeyedListModelBase* ranking READ ranking CONSTANT)
  Q_PROPERTY(KeyedListModelBase* adjustments READ adjustments CONSTANT)
  Q_PROPERTY(QString adjustmentsInfo READ adjustmentsInfo NOTIFY answerChanged)
  Q_PROPERTY(QString scopeInfo READ scopeInfo NOTIFY answerChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY answerChanged)
  Q_PROPERTY(QStringList infoParagraphs READ infoParagraphs NOTIFY answerChanged)
  // The information button, there while the page holds an answer.
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)

 public:
  enum class View { Loading, Failed, Available, Unavailable };
  Q_ENUM(View)

  explicit ProfitExpensesScreenState(QObject* parent = nullptr);

  using ProfitPeriodsState::open;
  void open(profit_inputs::Inputs inputs) override;
  Q_INVOKABLE void chooseLargest(bool largest);
  Q_INVOKABLE void toggleShowAll();
  Q_INVOKABLE void openLedger(const QString& guid);
  Q_INVOKABLE void openAdjustment(const QString& guid);

  QString title() const;
  QString companyName() const { return in_.companyName; }
  View view() const;
  QString unavailableText() const;
  ProfitExpensesHero hero() const { return hero_; }
  bool largest() const { return largest_; }
  bool showAll() const { return showAll_; }
  QString showAllLabel() const;
  QString legend() const;
  QString totalLabel() const;
  QString totalValue() const;
  KeyedListModelBase* ranking() const { return ranking_; }
  const std::vector<ProfitExpenseRow>& rankingRows() const { return ranking_->rows(); }
  KeyedListModelBase* adjustments() const { return adjustments_; }
  const std::vector<ProfitExpenseRow>& adjustmentRows() const { return adjustments_->rows(); }
  QString adjustmentsInfo() const;
  QString scopeInfo() const;
  QStringList notes() const;
  QStringList infoParagraphs() const;
  KeyedListModelBase* barActions() const { return barActions_; }

 Q_SIGNALS:
  // The page's frame (periods, state); the answer's texts; the ranking's mode and list.
  void answerChanged();
  void rankingChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override;
  void statusSettled() override;

 private:
  void derive();
  void openRow(const Json& row, bool adjustment);
  const Json& info() const;

  bool showAll_ = false, largest_ = false;
  ProfitExpensesHero hero_;
  KeyedListModel<ProfitExpenseRow>* ranking_;
  KeyedListModel<ProfitExpenseRow>* adjustments_;
  KeyedListModel<QbBarAction>* barActions_;
};
