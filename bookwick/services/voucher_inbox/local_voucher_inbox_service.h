#pragma once
// The PC's own copy of each company's phone-voucher queue in tally_clone.db: the cloud's rows mirrored in,
// what this PC did with each (written, or refused and why) beside the cloud's latest word, and the fate of
// each master a voucher asked to create. Rows are never deleted here.
#include "services/voucher_queue/cloud_voucher_queue_service.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class DatabaseHelper;

namespace voucher_inbox {

// One row of cloud_fetched_vouchers as read (user id and total are left out).
struct LocalInboxVoucher {
  QString remoteId;
  QString companyGuid;
  std::optional<QString> voucherDate;
  QString localStatus;  // "pending", "success" or "failed"
  std::optional<QString> tallyVoucherId;
  std::optional<QString> errorMessage;
  QString fetchedAt;
  std::optional<QString> writtenAt;
  voucher_queue::VoucherQueuePayload payload;
  std::optional<QString> cloudStatus;  // the queue's word, or "missing"
  std::optional<QString> cloudClaimedBy;
  std::optional<QString> cloudClaimedAt;  // UTC ISO-8601 ending in Z
  std::optional<QString> cloudError;
  std::optional<QString> cloudPostedAt;
  std::optional<QString> cloudTallyVoucherId;
  bool heldHere = false;
};

struct MirrorResult {
  int seen = 0;   // distinct remote ids of the company in the cloud's list
  int added = 0;  // rows newly stored
};

// What became of one master a voucher asked for.
struct NewMasterState {
  QString status;
  std::optional<QString> tallyGuid;
  std::optional<QString> reason;
  bool ready() const { return status == QLatin1String("created") || status == QLatin1String("alreadyInTally"); }
  bool operator==(const NewMasterState&) const = default;
};

using NewMasterStates = QHash<QString, QHash<QString, NewMasterState>>;  // remote id -> ref -> state

class LocalVoucherInboxService {
 public:
  // No helper: DatabaseHelper::instance() at each call.
  explicit LocalVoucherInboxService(DatabaseHelper* helper = nullptr);
  static LocalVoucherInboxService& instance();

  // Creates or brings up to date cloud_fetched_vouchers once per database connection.
  QCoro::Task<void> ensureTable();
  // Newest fetched first; only the company's rows when one is given. A row that cannot be read is left
  // out with the line "[inbox] skipped <remote id>: <error>".
  QCoro::Task<std::vector<LocalInboxVoucher>> listAll(std::optional<QString> companyGuid = std::nullopt);
  // `listComplete`: the cloud's list was whole, so a stored row it lacks is gone from the cloud.
  // `userIdentifier`: the rows are that user's own list; only that user's rows may then be marked missing.
  QCoro::Task<MirrorResult> mirrorFromCloud(std::vector<voucher_queue::PendingVoucherRow> rows, QString companyGuid,
                                            bool listComplete, std::optional<QString> userIdentifier);
  QCoro::Task<void> markSuccess(QString remoteId, QString tallyVoucherId);
  QCoro::Task<void> markFailed(QString remoteId, QString error);
  QCoro::Task<void> markCloudMissing(QString remoteId);
  QCoro::Task<void> applyCloudRow(voucher_queue::PendingVoucherRow row);

  QCoro::Task<NewMasterStates> newMasterStates();
  QCoro::Task<void> setNewMasterState(QString remoteId, QString ref, NewMasterState state);

  // The texts stored for a cloud time and for this PC's own times.
  static std::optional<QString> utcStamp(const std::optional<QDateTime>& t);
  static QString localNow();

 private:
  DatabaseHelper& helper() const;

  DatabaseHelper* helper_;
  // The connection (its open serial) the table was last prepared on; read and written on the worker only,
  // where jobs run one at a time, so concurrent first calls prepare once.
  std::shared_ptr<std::atomic<std::uint64_t>> prepared_;
};

}  // namespace voucher_inbox
