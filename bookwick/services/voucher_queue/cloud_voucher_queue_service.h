#pragma once
// The program's side of the cloud voucher queue: user identifiers normalised, this PC's device id, queue
// rows read into records, the fallbacks on a 404 and the meaning of a claim's reply.
#include "services/voucher_queue/voucher_queue_payload.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QueueApi;

namespace voucher_queue {

// One queue row as a list or claim reply carries it. A row whose payload cannot be read fails the read,
// except in the user's own list, which gives it with an empty payload and `payloadUnreadable` set.
struct PendingVoucherRow {
  QString remoteId;
  QString userId;
  QString companyGuid;
  VoucherQueuePayload payload;
  QString status;
  std::optional<QString> tallyVoucherId;
  std::optional<QString> errorMessage;
  std::optional<QString> claimedBy;
  std::optional<QDateTime> claimedAt;
  std::optional<QDateTime> postedAt;
  QDateTime createdAt;  // the Unix epoch when the row has none
  bool payloadUnreadable = false;

  static PendingVoucherRow fromJson(const Json& row, bool keepUnreadable = false);
};

// An ISO-8601 date-time of any value's text (with a zone it is a UTC time); none when absent, null or unreadable.
std::optional<QDateTime> queueDateTime(const Json* value);

struct CompanyQueueList {
  std::vector<PendingVoucherRow> rows;
  bool wholeCompany = true;  // false: the user's own list, from a cloud without the company-wide one
  int unreadable = 0;        // rows left out because their payload cannot be read here
};

enum class QueueClaimResult { claimed, held, posted, cancelled, missing, unavailable };

struct QueueClaim {
  QueueClaimResult result = QueueClaimResult::held;
  std::optional<PendingVoucherRow> row;
};

// A claim reply's meaning.
QueueClaim readClaimReply(const Json& data);

class CloudVoucherQueueService {
 public:
  explicit CloudVoucherQueueService(QueueApi& api);
  static CloudVoucherQueueService& instance();

  QCoro::Task<QString> enqueue(PendingVoucher voucher);
  QCoro::Task<std::vector<PendingVoucherRow>> listForUser(QString userIdentifier,
                                                          std::optional<QString> companyGuid = std::nullopt,
                                                          int limit = 100);
  // Unlike the phone's own list, a row that cannot be read is left out (and counted), not a failure.
  QCoro::Task<CompanyQueueList> listCompany(QString userIdentifier, QString companyGuid);
  QCoro::Task<QueueClaim> claimForWrite(QString remoteId, QString companyGuid, QString deviceId, bool heldHere,
                                        bool takeOver);
  QCoro::Task<void> markPosted(QString remoteId, QString companyGuid, std::optional<QString> tallyVoucherId);
  QCoro::Task<void> markFailed(QString remoteId, QString error, QString companyGuid);
  QCoro::Task<void> releaseClaim(QString remoteId, QString companyGuid);
  QCoro::Task<bool> cancelQueued(QString remoteId, QString userIdentifier, QString companyGuid);

  // "pc-" and the first 16 hex digits of the SHA-256 of this installation's device identity; kept for the run.
  static QCoro::Task<QString> thisPcId();
  static QString pcIdFor(const QString& deviceIdentity);

 private:
  QueueApi& api_;
};

}  // namespace voucher_queue
