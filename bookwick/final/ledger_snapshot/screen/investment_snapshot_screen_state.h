#pragma once
// The investment and deposits pages: one ledger of the Investments or Deposits (Asset) group, or the whole group.
// The reader's class picks the variant. One ledger shows the period's movement and "Open ledger"; the group
// shows its active members (for deposits: a debit, a credit and a nil list, each folding) and a nil panel that
// stays open through reads. The openers' texts (title, scope line, balance heading) come as data.
#include "final/ledger_snapshot/screen/advances_snapshot_screen_state.h"

#include <QtQml/qqmlregistration.h>

struct InvestmentMemberRow {
  QString key, name, amount;
  int index = -1;
  bool operator==(const InvestmentMemberRow&) const = default;
};

namespace investment_page {
// "Debit" for "Dr", "Credit" for "Cr", else "Nil".
QString sideWord(const Json& direction);
// The amount compact, or "—" when it is not a figure.
QString compactOrDash(const Json& amount);
QString exactOrDash(const Json& amount);
}  // namespace investment_page

class InvestmentSnapshotScreenState : public AdvancesSnapshotScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool investmentKind READ investmentKind NOTIFY inputsChanged)
  Q_PROPERTY(bool depositsKind READ depositsKind NOTIFY inputsChanged)
  Q_PROPERTY(QString sideWord READ sideWord NOTIFY sideAndMembersChanged)
  Q_PROPERTY(bool nilOpen READ nilOpen NOTIFY sideAndMembersChanged)
  Q_PROPERTY(bool hasNilMembers READ hasNilMembers NOTIFY sideAndMembersChanged)
  Q_PROPERTY(KeyedListModelBase* activeRows READ activeRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* nilRows READ nilRows CONSTANT)
  Q_PROPERTY(DepositsLedgerDropdownState* debitLedgers READ debitLedgers CONSTANT)
  Q_PROPERTY(DepositsLedgerDropdownState* creditLedgers READ creditLedgers CONSTANT)
  Q_PROPERTY(DepositsLedgerDropdownState* nilLedgers READ nilLedgers CONSTANT)
 public:
  explicit InvestmentSnapshotScreenState(QObject* parent = nullptr);

  QString title() const override;
  QString subtitle() const override;
  QString balanceHeading() const override;
  QString closingCompact() const override;
  QString closingExact() const override;
  QString closingLine() const override;
  // Only the ledger's movement opens; it opens the party-month drill in either mode.
  Q_INVOKABLE void openSide(const QString& side) override;
  Q_INVOKABLE void toggleNil();
  Q_INVOKABLE void openActive(int index);
  Q_INVOKABLE void openNil(int index);

  bool investmentKind() const;
  bool depositsKind() const;
  QString sideWord() const;
  bool nilOpen() const { return nilOpen_; }
  bool hasNilMembers() const;
  KeyedListModelBase* activeRows() const { return active_; }
  KeyedListModelBase* nilRows() const { return nil_; }
  const std::vector<InvestmentMemberRow>& activeList() const { return active_->rows(); }
  const std::vector<InvestmentMemberRow>& nilList() const { return nil_->rows(); }
  DepositsLedgerDropdownState* debitLedgers() const { return debitLedgers_; }
  DepositsLedgerDropdownState* creditLedgers() const { return creditLedgers_; }
  DepositsLedgerDropdownState* nilLedgers() const { return nilLedgers_; }

 Q_SIGNALS:
  // The side word and the member lists, apart from the base's figures.
  void sideAndMembersChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void rebuild() override;
  void openMemberRow(const Json& row) override;

 private:
  bool nilOpen_ = false;
  KeyedListModel<InvestmentMemberRow>* active_;
  KeyedListModel<InvestmentMemberRow>* nil_;
  DepositsLedgerDropdownState* debitLedgers_;
  DepositsLedgerDropdownState* creditLedgers_;
  DepositsLedgerDropdownState* nilLedgers_;
};
