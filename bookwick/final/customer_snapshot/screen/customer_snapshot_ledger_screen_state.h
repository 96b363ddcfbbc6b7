#pragma once
// The state of the customer's ledger entries page: asks "getFinalCustomerSnapshotLedger" for the scope with the
// entry limit (25 more on each "Load more entries"), refuses a reply that is not this customer's, keeps the last
// good reply under a failed refresh, and words the balances and entries.
#include "final/customer_snapshot/screen/customer_snapshot_screen_state.h"

struct LedgerEntryRow {
  QString key, title, date, debit, credit, guid, company;
};

// The balances above the entries.
struct SnapshotLedgerSummary {
  Q_GADGET
  QML_VALUE_TYPE(customerSnapshotLedgerSummary)
  Q_PROPERTY(QString customer MEMBER customer)
  Q_PROPERTY(QString company MEMBER company)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(QString opening MEMBER opening)
  Q_PROPERTY(QString debits MEMBER debits)
  Q_PROPERTY(QString credits MEMBER credits)
  Q_PROPERTY(QString closing MEMBER closing)
  Q_PROPERTY(QString movementReason MEMBER movementReason)
  Q_PROPERTY(QString entriesNote MEMBER entriesNote)
 public:
  QString customer, company, period, opening, debits, credits, closing, movementReason, entriesNote;
  bool operator==(const SnapshotLedgerSummary&) const = default;
};

class CustomerSnapshotLedgerScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(SnapshotLedgerSummary summary READ summary NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* entries READ entries CONSTANT)
  Q_PROPERTY(bool moreEntries READ moreEntries NOTIFY changed)

 public:
  explicit CustomerSnapshotLedgerScreenState(QObject* parent = nullptr);
  void setServices(CustomerSnapshotServicesPtr services);
  void setInputs(CustomerSnapshotScope scope, QString companyName, QString customerName);
  Q_INVOKABLE void open(const QVariantMap& properties);

  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openEntry(int index);
  QCoro::Task<void> load();

  bool hasReply() const { return reply_ != nullptr; }
  // Busy until the first reply, as the page opens reading.
  bool busy() const { return status() == Status::Idle || status() == Status::Loading; }
  bool failed() const { return status() == Status::Failed; }
  SnapshotLedgerSummary summary() const { return summary_; }
  KeyedListModelBase* entries() const { return entries_; }
  const std::vector<LedgerEntryRow>& entryList() const { return entries_->rows(); }
  bool moreEntries() const { return more_; }
  int limit() const { return limit_; }

  // "—", else the full money text with " Cr" after a credit balance.
  static QString balanceText(std::optional<double> raw);
  // "—", else "-" before a negative amount and the full money text of its size.
  static QString entryAmount(std::optional<double> v);

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { Q_EMIT changed(); }

 private:
  void start();
  void compose();
  void accept(std::shared_ptr<const Json> reply);

  CustomerSnapshotServicesPtr services_ = std::make_shared<CustomerSnapshotServices>();
  CustomerSnapshotScope scope_;
  QString companyName_, customerName_;
  std::shared_ptr<const Json> reply_;
  bool started_ = false, more_ = false;
  int limit_ = 25;
  SnapshotLedgerSummary summary_;
  KeyedListModel<LedgerEntryRow>* entries_;
};
