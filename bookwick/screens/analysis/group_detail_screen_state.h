#pragma once
// The ledgers of one group over a period: each ledger's opening, debit and credit totals and closing, a
// total line, and a tap that opens the ledger's detail. A failed read shows its sentence with "Try again";
// a reply of an older request is dropped.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/analysis/analysis_services.h"

#include <QColor>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

struct GroupLedger {
  QString name;
  double opening = 0;
  double debit = 0;
  double credit = 0;
  double closing = 0;
};

struct GroupLedgerRow {
  QString key;
  QString name;
  QString opening;
  QString debit;
  QString credit;
  QString closing;
  bool operator==(const GroupLedgerRow&) const = default;
};

namespace group_figures {
// Two decimals, Indian grouping, a negative keeps its "-".
QString formatAmount(double value);
// The magnitude's amount, then " Cr" from 0.005, " Dr" from -0.005, nothing between.
QString formatBalance(double value);
// The reply's ledgers, a missing number as 0. Throws FormatError for a wrong kind.
std::vector<GroupLedger> ledgersOf(const QList<Json>& reply);
GroupLedgerRow rowOf(const GroupLedger& l, int position);
// "Total (n ledgers)" and the four totals.
GroupLedgerRow totalOf(const std::vector<GroupLedger>& ledgers);
}  // namespace group_figures

class GroupDetailScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY figuresChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY figuresChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString totalLabel READ totalLabel NOTIFY figuresChanged)
  Q_PROPERTY(QString totalOpening READ totalOpening NOTIFY figuresChanged)
  Q_PROPERTY(QString totalDebit READ totalDebit NOTIFY figuresChanged)
  Q_PROPERTY(QString totalCredit READ totalCredit NOTIFY figuresChanged)
  Q_PROPERTY(QString totalClosing READ totalClosing NOTIFY figuresChanged)

 public:
  explicit GroupDetailScreenState(QObject* parent = nullptr);
  void setServices(AnalysisServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, groupName, fromDate, toDate.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void openLedger(int position);

  QString title() const { return groupName_; }
  QString subtitle() const;
  QString companyName() const { return companyName_; }
  KeyedListModelBase* rows() const { return rows_; }
  const KeyedListModel<GroupLedgerRow>& rowModel() const { return *rows_; }
  const std::vector<GroupLedger>& ledgers() const { return ledgers_; }
  QString totalLabel() const { return total_.name; }
  QString totalOpening() const { return total_.opening; }
  QString totalDebit() const { return total_.debit; }
  QString totalCredit() const { return total_.credit; }
  QString totalClosing() const { return total_.closing; }

 Q_SIGNALS:
  void figuresChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT figuresChanged(); }

 private:
  AnalysisServicesPtr services_;
  QString companyGuid_, companyName_, groupName_, fromDate_, toDate_;
  std::vector<GroupLedger> ledgers_;
  KeyedListModel<GroupLedgerRow>* rows_;
  GroupLedgerRow total_;
};
