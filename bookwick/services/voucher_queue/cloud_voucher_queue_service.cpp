/*
 * Turns calls on the voucher queue into QueueApi requests, and the JSON replies into row, list and
 * claim records. List rows and claim rows are read by PendingVoucherRow::fromJson, whose
 * keepUnreadable flag decides whether a bad payload fails the row or only marks it. listForUser
 * keeps such rows, listCompany drops and counts them, and a claim lets the error out. listCompany
 * and claimForWrite turn a 404 into a fallback, while other API errors reach the caller. The PC id
 * cached in thisPcId() is kept between calls.
 */
#include "services/voucher_queue/cloud_voucher_queue_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "services/api/api_client.h"
#include "services/api/queue_api.h"
#include "services/auth/device_identity.h"
#include "utils/secure_storage.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>

namespace voucher_queue {
namespace {

QString textOrEmpty(const Json& row, const char* key) {
  const Json* v = json::find(row, key);
  return v && !v->is_null() ? json::textForm(*v) : QString();
}

// Keeps absent or null apart from an empty text, which textOrEmpty cannot do.
std::optional<QString> textOrNone(const Json& row, const char* key) {
  const Json* v = json::find(row, key);
  if (!v || v->is_null()) return std::nullopt;
  return json::textForm(*v);
}

bool isNotFound(const ApiException& e) { return e.statusCode() == 404; }

// The inbox's reading: a row this program cannot read (a newer phone's payload, a damaged one) is left out
// with a line and counted, so it does not block the company's whole inbox on every PC.
void readInboxRows(const Json& rows, CompanyQueueList& out) {
  out.rows.reserve(rows.size());
  for (const Json& r : rows) {
    try {
      out.rows.push_back(PendingVoucherRow::fromJson(r));
    } catch (const FormatError& e) {
      // Rows already read stay in `out` and the loop goes on; only FormatError is caught, so
      // another exception ends the whole read.
      ++out.unreadable;
      vlog::print(QStringLiteral("[inbox] skipped %1: %2").arg(textOrNone(r, "remote_id").value_or(QString()),
                                                              e.userMessage()));
    }
  }
}

// The phone's own list: one row whose payload cannot be read must not blank the others, so it comes
// without its payload, still showing its status and still cancellable.
std::vector<PendingVoucherRow> readRows(const Json& rows) {
  std::vector<PendingVoucherRow> out;
  out.reserve(rows.size());
  for (const Json& r : rows) out.push_back(PendingVoucherRow::fromJson(r, true));
  return out;
}

}  // namespace

std::optional<QDateTime> queueDateTime(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  const QString text = json::textForm(*value);
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  // A text that is not a date-time gives none instead of an error, so a bad timestamp does not
  // cost the row.
  if (!t.isValid()) return std::nullopt;
  return t;
}

PendingVoucherRow PendingVoucherRow::fromJson(const Json& row, bool keepUnreadable) {
  PendingVoucherRow r;
  r.remoteId = textOrEmpty(row, "remote_id");
  r.userId = textOrEmpty(row, "user_id");
  r.companyGuid = textOrEmpty(row, "company_guid");
  const Json* payload = json::find(row, "payload_json");
  // The payload text is read where it lies in the reply, not copied first.
  QByteArrayView payloadText("{}");
  if (payload && !payload->is_null()) {
    if (payload->is_string()) {
      // The view borrows the string inside `row`, so `row` must stay alive and unchanged until the
      // payload has been read.
      const std::string& text = payload->get_ref<const std::string&>();
      payloadText = QByteArrayView(text.data(), qsizetype(text.size()));
    } else if (keepUnreadable) {
      r.payloadUnreadable = true;
    } else {
      throw FormatError(QStringLiteral("The queued voucher could not be read: \"payload_json\" must be text."));
    }
  }
  // A payload already marked here was not text; without this test the default "{}" would be read
  // in its place.
  if (!r.payloadUnreadable) {
    try {
      r.payload = VoucherQueuePayload::fromJsonText(payloadText);
    } catch (const FormatError&) {
      if (!keepUnreadable) throw;
      r.payloadUnreadable = true;
    }
  }
  r.status = textOrEmpty(row, "status");
  r.tallyVoucherId = textOrNone(row, "tally_voucher_id");
  r.errorMessage = textOrNone(row, "error_message");
  r.claimedBy = textOrNone(row, "claimed_by");
  r.claimedAt = queueDateTime(json::find(row, "claimed_at"));
  r.postedAt = queueDateTime(json::find(row, "posted_at"));
  // createdAt is not optional, so an unreadable text also ends as the epoch, in local time.
  r.createdAt = queueDateTime(json::find(row, "created_at")).value_or(QDateTime::fromSecsSinceEpoch(0).toLocalTime());
  return r;
}

// The row is read before the verdict, so a refused claim carries it too when the reply has one.
// Its payload is read strictly: an unreadable one throws FormatError.
QueueClaim readClaimReply(const Json& data) {
  QueueClaim claim;
  if (const Json* row = json::object(data, "row")) claim.row = PendingVoucherRow::fromJson(*row);
  if (json::boolean(data, "claimed") == true) {
    claim.result = QueueClaimResult::claimed;
    return claim;
  }
  // An unknown or absent reason counts as held, so a reply of only {"claimed": false} does not let
  // the caller go on as the owner.
  const QString reason = textOrEmpty(data, "reason");
  if (reason == QLatin1String("posted"))
    claim.result = QueueClaimResult::posted;
  else if (reason == QLatin1String("cancelled"))
    claim.result = QueueClaimResult::cancelled;
  else if (reason == QLatin1String("missing"))
    claim.result = QueueClaimResult::missing;
  else
    claim.result = QueueClaimResult::held;
  return claim;
}

CloudVoucherQueueService::CloudVoucherQueueService(QueueApi& api) : api_(api) {}

CloudVoucherQueueService& CloudVoucherQueueService::instance() {
  static CloudVoucherQueueService service(QueueApi::instance());
  return service;
}

// The identifier is normalised here as in the list and cancel calls, so a voucher is queued under
// the form it is later looked up by. Parameters are taken by value because a reference could
// dangle once the coroutine suspends.
QCoro::Task<QString> CloudVoucherQueueService::enqueue(PendingVoucher voucher) {
  co_return co_await api_.enqueue(voucher.remoteId, SecureStorage::normalizeUserIdentifier(voucher.userIdentifier),
                                  voucher.companyGuid, voucher.payload.toJsonText());
}

QCoro::Task<std::vector<PendingVoucherRow>> CloudVoucherQueueService::listForUser(QString userIdentifier,
                                                                                 std::optional<QString> companyGuid,
                                                                                 int limit) {
  const Json rows = co_await api_.list(SecureStorage::normalizeUserIdentifier(userIdentifier), limit, companyGuid);
  co_return readRows(rows);
}

QCoro::Task<CompanyQueueList> CloudVoucherQueueService::listCompany(QString userIdentifier, QString companyGuid) {
  // A cloud without the company-wide list answers 404: the user's own list is the best it has.
  CompanyQueueList out;
  try {
    const Json rows = co_await api_.listCompany(companyGuid);
    readInboxRows(rows, out);
    co_return out;
  } catch (const ApiException& e) {
    // co_await is not allowed inside a catch block, so a 404 only falls out of it and the fallback
    // request is made below.
    if (!isNotFound(e)) throw;
  }
  out.wholeCompany = false;
  // Asks for up to 500 rows, where listForUser asks for 100 by default.
  const Json own = co_await api_.list(SecureStorage::normalizeUserIdentifier(userIdentifier), 500, companyGuid);
  readInboxRows(own, out);
  co_return out;
}

// The claim goes out under the caller's deviceId, whereas markFailed and releaseClaim send
// thisPcId().
QCoro::Task<QueueClaim> CloudVoucherQueueService::claimForWrite(QString remoteId, QString companyGuid,
                                                                QString deviceId, bool heldHere, bool takeOver) {
  Json data;
  try {
    data = co_await api_.claimForWrite(remoteId, companyGuid, deviceId, heldHere, takeOver);
  } catch (const ApiException& e) {
    if (!isNotFound(e)) throw;
    QueueClaim unavailable;
    // Kept apart from `missing`, which is a reason given inside a successful reply.
    unavailable.result = QueueClaimResult::unavailable;
    co_return unavailable;
  }
  co_return readClaimReply(data);
}

QCoro::Task<void> CloudVoucherQueueService::markPosted(QString remoteId, QString companyGuid,
                                                       std::optional<QString> tallyVoucherId) {
  co_await api_.markPosted(remoteId, companyGuid, tallyVoucherId);
}

QCoro::Task<void> CloudVoucherQueueService::markFailed(QString remoteId, QString error, QString companyGuid) {
  const QString pc = co_await thisPcId();
  co_await api_.markFailed(remoteId, error, companyGuid, pc);
}

QCoro::Task<void> CloudVoucherQueueService::releaseClaim(QString remoteId, QString companyGuid) {
  const QString pc = co_await thisPcId();
  co_await api_.releaseClaim(remoteId, companyGuid, pc);
}

QCoro::Task<bool> CloudVoucherQueueService::cancelQueued(QString remoteId, QString userIdentifier,
                                                         QString companyGuid) {
  co_return co_await api_.cancel(remoteId, SecureStorage::normalizeUserIdentifier(userIdentifier), companyGuid);
}

QString CloudVoucherQueueService::pcIdFor(const QString& deviceIdentity) {
  // The digest has 64 hex digits and 16 are kept, so an id is 19 characters long and the same
  // identity gives the same id.
  const QByteArray digest = QCryptographicHash::hash(deviceIdentity.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QStringLiteral("pc-") + QString::fromLatin1(digest.left(16));
}

QCoro::Task<QString> CloudVoucherQueueService::thisPcId() {
  static std::optional<QString> cached;
  if (cached) {
    QString kept = *cached;  // a copy: co_return of the static itself would move out of it
    co_return kept;
  }
  // The cache is filled only once the identity has arrived, so if this throws nothing is stored
  // and the next call tries again.
  const QString identity = co_await DeviceIdentity::current();
  const QString id = pcIdFor(identity);
  cached = id;
  co_return id;
}

}  // namespace voucher_queue
