#pragma once
// Before a phone voucher that asks for new ledgers or stock items is written, each one is made in Tally
// (or found there already), one after another in the payload's order, and what became of it is recorded
// per voucher and reference so the inbox can show it.
#include "services/voucher_inbox/local_voucher_inbox_service.h"

#include <QHash>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace tally_writer {
class TallyMasterWriterService;
}

namespace voucher_inbox {

// ref -> the master of this voucher that was just made (or found) in Tally.
using MadeMasters = QHash<QString, voucher_queue::QueueNewMaster>;

struct NewMastersOutcome {
  MadeMasters made;                // empty unless every master succeeded
  std::optional<QString> refusal;  // the voucher cannot be written
  std::optional<QString> stopReason;  // Tally could not be reached: it may be written later
  std::vector<QString> order;      // the refs of `made` in payload order

  bool nothingToMake() const { return made.isEmpty() && !refusal && !stopReason; }
};

// One new master as the inbox shows it.
struct InboxNewMaster {
  LocalInboxVoucher row;
  voucher_queue::QueueNewMaster master;
  std::optional<NewMasterState> state;
};

class LocalNewMasterStateStore {
 public:
  explicit LocalNewMasterStateStore(LocalVoucherInboxService& store) : store_(store) {}
  QCoro::Task<void> setState(QString remoteId, QString ref, NewMasterState state);
  QCoro::Task<QHash<QString, NewMasterState>> statesFor(QString remoteId);

 private:
  LocalVoucherInboxService& store_;
};

class NewMastersStep {
 public:
  NewMastersStep(tally_writer::TallyMasterWriterService& writer, LocalNewMasterStateStore states)
      : writer_(writer), states_(states) {}

  QCoro::Task<NewMastersOutcome> run(QString companyName, std::vector<voucher_queue::QueueNewMaster> masters,
                                     QString remoteId);

 private:
  tally_writer::TallyMasterWriterService& writer_;
  LocalNewMasterStateStore states_;
};

}  // namespace voucher_inbox
