#pragma once
// The phone home's expenses card: the biggest expense heads of the dashboard's period as booked, three at
// first and three more a tap, each with its amount and a bar, and the way into the expenses dashboard. It
// reads "expenses.heads.top" through its own loader, replaced whole when the company or period changes.
#include "final/expenses/expense_answer_loader.h"
#include "final/expenses/screen/expense_answer_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <optional>

// A head's amount on the card: compact (with a leading "-" below zero) from one rupee up and for zero, the
// exact amount in paise with its sign for a fraction of a rupee.
QString homeExpenseAmount(double value);
// The amount stands under the name once 14-point text scales past 19 points.
bool homeExpenseStacked(double textScale);

struct HomeExpenseRow {
  QString key, barKey, name, amount;
  bool negative = false;
  double fraction = 0;
  bool operator==(const HomeExpenseRow&) const = default;
};

class HomeExpensesCardState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Body body READ body NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  // Roles: key, barKey, name, amount, negative, fraction.
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool moreShown READ moreShown NOTIFY changed)
  Q_PROPERTY(bool lessShown READ lessShown NOTIFY changed)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool stacked READ stacked NOTIFY layoutChanged)

 public:
  enum class Body { Loading, Failed, Unavailable, Partial, Rows, Zero };
  Q_ENUM(Body)

  explicit HomeExpensesCardState(QObject* parent = nullptr);
  ~HomeExpensesCardState() override;

  void setServices(ExpenseScreenServices services) { services_ = std::move(services); }
  // The question client a test gives; the program's default one otherwise.
  void setQuestions(std::shared_ptr<const FinalQuestionApi> questions) { questions_ = std::move(questions); }
  // New inputs from the host: another company or period makes a fresh loader and reads; the same do nothing.
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                             const QString& toYmd);
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void showTopThree();
  Q_INVOKABLE void explore();
  Q_INVOKABLE void close();

  ExpenseAnswerLoader* loader() const { return loader_; }
  Body body() const;
  QString subtitle() const;
  QString message() const;
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<HomeExpenseRow>& rowList() const { return rows_->rows(); }
  bool moreShown() const { return int(rowList().size()) < rowCount(); }
  bool lessShown() const { return body() == Body::Rows && shown_ > 3; }
  int shownCount() const { return shown_; }
  double textScale() const { return textScale_; }
  void setTextScale(double scale);
  bool stacked() const { return homeExpenseStacked(textScale_); }

 Q_SIGNALS:
  void changed();
  void layoutChanged();

 private:
  void createLoader();
  void rebuild();
  int rowCount() const;

  ExpenseScreenServices services_ = ExpenseScreenServices::defaults();
  std::shared_ptr<const FinalQuestionApi> questions_;
  QString companyGuid_, companyName_, fromYmd_, toYmd_;
  bool started_ = false;
  QPointer<ExpenseAnswerLoader> loader_;
  int shown_ = 3;
  double textScale_ = 1;
  KeyedListModel<HomeExpenseRow>* rows_;
};
