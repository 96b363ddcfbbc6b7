#pragma once
// The cloud voucher queue's calls, one operation per path under /v1/queue/. Each posts one JSON object
// (keys in a fixed order; flags that are off are left out, never sent as false) and reads the reply's data.
#include "core/call_route.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The statuses a prompt batch may be acknowledged with, in this order.
enum class PromptQueueStatus { queued, fetched, posting, posted };
QString promptQueueStatusName(PromptQueueStatus status);

// Each sent remote id with its status, in the order of the reply's `statuses`.
using PromptQueueAcknowledgement = std::vector<std::pair<QString, PromptQueueStatus>>;

class QueueApi {
 public:
  // A prompt draft: its remote id and its payload as a JSON object.
  struct PromptDraft {
    QString remoteId;
    Json payload;
  };

  // Calls go through `route` with the request's path as the call's name; by default the cloud client's post.
  explicit QueueApi(CallRoutePtr route = {});
  static QueueApi& instance();

  // The remote id the cloud confirms (the sent one when the reply names none).
  QCoro::Task<QString> enqueue(QString remoteId, QString userId, QString companyGuid, QByteArray payloadJson);
  // One or two drafts; refused before any call unless complete, and the reply checked against what was sent.
  QCoro::Task<PromptQueueAcknowledgement> enqueuePromptBatch(QString companyGuid, std::vector<PromptDraft> drafts);
  // The reply's rows: the maps among them, in order; none when `rows` is no list.
  QCoro::Task<Json> list(QString userId, int limit, std::optional<QString> companyGuid);
  QCoro::Task<Json> listCompany(QString companyGuid);
  // The reply's data as it is.
  QCoro::Task<Json> claimForWrite(QString remoteId, QString companyGuid, QString deviceId, bool heldHere,
                                  bool takeOver);
  QCoro::Task<void> markPosted(QString remoteId, QString companyGuid, std::optional<QString> tallyVoucherId);
  QCoro::Task<void> markFailed(QString remoteId, QString error, QString companyGuid, QString deviceId);
  QCoro::Task<void> releaseClaim(QString remoteId, QString companyGuid, QString deviceId);
  // True only when the reply's `cancelled` is true.
  QCoro::Task<bool> cancel(QString remoteId, QString userId, QString companyGuid);
  QCoro::Task<bool> discardHeld(QString remoteId, QString companyGuid);

  // The checks of a prompt batch, apart from the call: the request refused ("Check the company and complete
  // every entry.") and the reply read ("Queue confirmation is incomplete. Retry the same entry.").
  static void checkPromptDrafts(const QString& companyGuid, const std::vector<PromptDraft>& drafts);
  static PromptQueueAcknowledgement readAcknowledgement(const Json& data, const std::vector<QString>& sentIds);

 private:
  QCoro::Task<Json> post(const char* op, Json body);

  CallRoutePtr route_;
};
