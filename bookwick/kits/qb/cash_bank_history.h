#pragma once
// The balance history of cash and bank: one bar pair per date, money held rising above a middle line and
// credit hanging below it, each bar's height a fraction the server worked out. Rows the caller did not
// check stay open: a fraction that is a number is held to 0..1, anything else draws no bar; an amount that
// does not read shows "—".
#include "kits/report/story_value.h"

#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <optional>
#include <qqmlintegration.h>

namespace cash_bank_history {

std::optional<double> fraction(const Json& value);  // none: no bar
QString amount(const Json& value);                  // the signed exact text, or "—"
// Two views side by side from a width of 320 while 15-point text stays within 22 at the scale.
bool pairSideBySide(double width, double textScale);

}  // namespace cash_bank_history

// One date's bar pair; a fraction below 0 draws no bar.
struct CashBankHistoryRow {
  QString date, dateText;
  double balanceFraction = -1, creditFraction = -1;
  QString balanceText, creditText, accessible;
};

class CashBankBalanceHistoryState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the screen that shows the history")
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString firstDate READ firstDate NOTIFY changed)
  Q_PROPERTY(QString lastDate READ lastDate NOTIFY changed)
  Q_PROPERTY(bool compactBars READ compactBars NOTIFY changed)
 public:
  explicit CashBankBalanceHistoryState(QObject* parent = nullptr);
  void setRows(StoryValue rows, bool compactBars);

  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<CashBankHistoryRow>& historyRows() const { return rows_->rows(); }
  QString firstDate() const;
  QString lastDate() const;
  bool compactBars() const { return compact_; }
  Q_INVOKABLE bool pairSideBySide(double width) const;

 Q_SIGNALS:
  void changed();

 private:
  KeyedListModel<CashBankHistoryRow>* rows_;
  bool compact_ = false;
};
