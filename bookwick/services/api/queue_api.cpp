/*
 * Builds the JSON body for each cloud queue operation, posts it through one shared helper and
 * turns the reply into Qt or JSON values. The calls differ mainly in how much of the reply they
 * trust: the claim call hands it back unread, the two mark calls and the release ignore it, and
 * the listings filter it. A prompt batch is the strict case, with its drafts checked before the
 * post and its acknowledgement matched id by id afterwards. The object holds no state but its
 * route.
 */
#include "services/api/queue_api.h"

#include "services/api/cloud_route.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/api_client.h"

#include <algorithm>
#include <set>

namespace {

// The cloud client's post, with the call's name as the path.
Json text(const QString& s) { return Json(json::toStd(s)); }

// A missing or non-array `rows` gives an empty array, so callers can iterate without a check.
// Given [{"a":1}, 5, null] the result is [{"a":1}], so it may be shorter than what was sent.
Json rowsOf(const Json& data) {
  Json rows = Json::array();
  const Json* list = json::array(data, "rows");
  if (!list) return rows;
  for (const Json& e : *list)
    if (e.is_object()) rows.push_back(e);
  return rows;
}

bool cancelledIn(const Json& data) { return json::boolean(data, "cancelled") == true; }

// The match is exact and case-sensitive: "posted" is known, "Posted" is not. An unknown word gives
// nullopt, which readAcknowledgement turns into a refusal. Keep this list in step with
// promptQueueStatusName and the enum.
std::optional<PromptQueueStatus> statusNamed(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s == "queued") return PromptQueueStatus::queued;
  if (s == "fetched") return PromptQueueStatus::fetched;
  if (s == "posting") return PromptQueueStatus::posting;
  if (s == "posted") return PromptQueueStatus::posted;
  return std::nullopt;
}

}  // namespace

QString promptQueueStatusName(PromptQueueStatus status) {
  switch (status) {
    case PromptQueueStatus::queued: return QStringLiteral("queued");
    case PromptQueueStatus::fetched: return QStringLiteral("fetched");
    case PromptQueueStatus::posting: return QStringLiteral("posting");
    case PromptQueueStatus::posted: return QStringLiteral("posted");
  }
  // Reached only for a value outside the enum. Without a default label the compiler can warn when
  // a new status has no case.
  return {};
}

QueueApi::QueueApi(CallRoutePtr route) : route_(route ? std::move(route) : postRoute()) {}

QueueApi& QueueApi::instance() {
  static QueueApi api;
  return api;
}

// Callers pass string literals for `op`, so the pointer stays valid while the coroutine is
// suspended. "enqueue" goes to /v1/queue/enqueue.
QCoro::Task<Json> QueueApi::post(const char* op, Json body) {
  co_return co_await route_->call(QStringLiteral("/v1/queue/") + QLatin1String(op), std::move(body));
}

QCoro::Task<QString> QueueApi::enqueue(QString remoteId, QString userId, QString companyGuid, QByteArray payloadJson) {
  Json body = Json::object();
  body["remoteId"] = text(remoteId);
  body["userId"] = text(userId);
  body["companyGuid"] = text(companyGuid);
  // The payload travels as a string holding JSON text and is not parsed here; enqueuePromptBatch
  // sends an object under the same key.
  body["payloadJson"] = payloadJson.toStdString();
  const Json data = co_await post("enqueue", std::move(body));
  const Json* confirmed = json::find(data, "remoteId");
  if (!confirmed || confirmed->is_null()) co_return remoteId;
  co_return json::textForm(*confirmed);
}

void QueueApi::checkPromptDrafts(const QString& companyGuid, const std::vector<PromptDraft>& drafts) {
  const auto refuse = [] { throw FormatError(QStringLiteral("Check the company and complete every entry.")); };
  if (companyGuid.trimmed().isEmpty() || drafts.empty() || drafts.size() > 2) refuse();
  std::set<QString> seen;
  for (const PromptDraft& d : drafts) {
    // Trimming serves only the blank test. Duplicates are compared untrimmed, so "a" and "a "
    // count as two ids.
    if (d.remoteId.trimmed().isEmpty() || !seen.insert(d.remoteId).second) refuse();
    if (!d.payload.is_object() || d.payload.empty()) refuse();
  }
}

// Sent ids must be distinct: with a repeated id the set is smaller than n, and no reply can pass.
// For A and B sent, a reply naming B, A with statuses B posted and A queued gives (B, posted), (A,
// queued). Look results up by id, not by position.
PromptQueueAcknowledgement QueueApi::readAcknowledgement(const Json& data, const std::vector<QString>& sentIds) {
  const auto incomplete = [] { throw FormatError(QStringLiteral("Queue confirmation is incomplete. Retry the same entry.")); };
  const std::size_t n = sentIds.size();
  const std::set<QString> sent(sentIds.begin(), sentIds.end());
  const auto count = json::number(data, "count");
  if (!count || *count != double(n)) incomplete();
  const Json* ids = json::array(data, "remoteIds");
  if (!ids || ids->size() != n) incomplete();
  std::set<QString> named;
  for (const Json& id : *ids) {
    if (!id.is_string() || !named.insert(json::toQString(id.get<std::string>())).second) incomplete();
  }
  // Sets are compared, so the reply may name the ids in another order.
  if (named != sent) incomplete();
  const Json* statuses = json::array(data, "statuses");
  if (!statuses || statuses->size() != n) incomplete();
  PromptQueueAcknowledgement out;
  std::set<QString> acknowledged;
  for (const Json& s : *statuses) {
    const Json* id = s.is_object() ? json::find(s, "remoteId") : nullptr;
    if (!id || !id->is_string()) incomplete();
    const QString remoteId = json::toQString(id->get<std::string>());
    // There are exactly n statuses, each for a sent id and none repeated, so every sent id ends up
    // with one status.
    if (!sent.count(remoteId) || !acknowledged.insert(remoteId).second) incomplete();
    const Json* word = json::find(s, "status");
    const auto status = word ? statusNamed(*word) : std::nullopt;
    if (!status) incomplete();
    out.emplace_back(remoteId, *status);
  }
  return out;
}

QCoro::Task<PromptQueueAcknowledgement> QueueApi::enqueuePromptBatch(QString companyGuid,
                                                                     std::vector<PromptDraft> drafts) {
  // This runs before the first co_await, so a refused batch never reaches the route.
  checkPromptDrafts(companyGuid, drafts);
  std::vector<QString> ids;
  Json list = Json::array();
  for (const PromptDraft& d : drafts) {
    // The ids are kept in sending form because the acknowledgement is checked against them after
    // the call returns.
    ids.push_back(d.remoteId);
    Json draft = Json::object();
    draft["remoteId"] = text(d.remoteId);
    draft["payloadJson"] = d.payload;
    list.push_back(std::move(draft));
  }
  Json body = Json::object();
  body["companyGuid"] = text(companyGuid);
  body["drafts"] = std::move(list);
  const Json data = co_await post("enqueuePrompt", std::move(body));
  co_return readAcknowledgement(data, ids);
}

QCoro::Task<Json> QueueApi::list(QString userId, int limit, std::optional<QString> companyGuid) {
  Json body = Json::object();
  body["userId"] = text(userId);
  body["limit"] = limit;
  if (companyGuid) body["companyGuid"] = text(*companyGuid);
  const Json data = co_await post("list", std::move(body));
  co_return rowsOf(data);
}

QCoro::Task<Json> QueueApi::listCompany(QString companyGuid) {
  Json body = Json::object();
  body["companyGuid"] = text(companyGuid);
  // The limit is fixed here, while list lets its caller choose one.
  body["limit"] = 500;
  const Json data = co_await post("listCompany", std::move(body));
  co_return rowsOf(data);
}

// The reply is not interpreted, so the caller must read from it whether the claim was granted.
QCoro::Task<Json> QueueApi::claimForWrite(QString remoteId, QString companyGuid, QString deviceId, bool heldHere,
                                          bool takeOver) {
  Json body = Json::object();
  body["remoteId"] = text(remoteId);
  body["companyGuid"] = text(companyGuid);
  body["deviceId"] = text(deviceId);
  if (heldHere) body["heldHere"] = true;
  if (takeOver) body["takeOver"] = true;
  co_return co_await post("claimForWrite", std::move(body));
}

QCoro::Task<void> QueueApi::markPosted(QString remoteId, QString companyGuid, std::optional<QString> tallyVoucherId) {
  Json body = Json::object();
  body["remoteId"] = text(remoteId);
  body["companyGuid"] = text(companyGuid);
  // Only an unset id is left out; one that is set but empty is sent as an empty string. markFailed
  // and releaseClaim instead drop an empty deviceId.
  if (tallyVoucherId) body["tallyVoucherId"] = text(*tallyVoucherId);
  co_await post("markPosted", std::move(body));
}

QCoro::Task<void> QueueApi::markFailed(QString remoteId, QString error, QString companyGuid, QString deviceId) {
  Json body = Json::object();
  body["remoteId"] = text(remoteId);
  body["error"] = text(error);
  body["companyGuid"] = text(companyGuid);
  if (!deviceId.isEmpty()) body["deviceId"] = text(deviceId);
  co_await post("markFailed", std::move(body));
}

QCoro::Task<void> QueueApi::releaseClaim(QString remoteId, QString companyGuid, QString deviceId) {
  Json body = Json::object();
  body["remoteId"] = text(remoteId);
  body["companyGuid"] = text(companyGuid);
  if (!deviceId.isEmpty()) body["deviceId"] = text(deviceId);
  co_await post("releaseClaim", std::move(body));
}

QCoro::Task<bool> QueueApi::cancel(QString remoteId, QString userId, QString companyGuid) {
  Json body = Json::object();
  body["remoteId"] = text(remoteId);
  body["userId"] = text(userId);
  body["companyGuid"] = text(companyGuid);
  const Json data = co_await post("cancel", std::move(body));
  co_return cancelledIn(data);
}

QCoro::Task<bool> QueueApi::discardHeld(QString remoteId, QString companyGuid) {
  Json body = Json::object();
  body["remoteId"] = text(remoteId);
  body["companyGuid"] = text(companyGuid);
  const Json data = co_await post("discardHeld", std::move(body));
  co_return cancelledIn(data);
}
