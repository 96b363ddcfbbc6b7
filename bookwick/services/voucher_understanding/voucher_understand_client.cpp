/*
 * Builds the request bodies for the two voucher-prompt calls, posts them through the held route
 * and turns the replies into checked objects. Both are coroutines that take their arguments by
 * value, since a caller's references might not outlive the suspension. They differ in failure:
 * understand lets errors through, while partyBalance turns a failed call or reading into none.
 */
#include "services/voucher_understanding/voucher_understand_client.h"

#include "core/clock.h"
#include "core/errors.h"
#include "services/api/cloud_route.h"

VoucherUnderstandClient::VoucherUnderstandClient(CallRoutePtr post)
    : post_(post ? std::move(post) : cloudPostRoute()) {}

// The local day can differ from the UTC one: 20:00 UTC on the 4th is 01:30 on the 5th at
// UTC+05:30, so this gives the 5th.
QString VoucherUnderstandClient::today() {
  return Clock::instance().nowUtc().toLocalTime().date().toString(Qt::ISODate);
}

QCoro::Task<VoucherUnderstanding> VoucherUnderstandClient::understand(QString companyGuid, QString text, Json answers,
                                                                      std::optional<QString> remoteId,
                                                                      bool allowAi) const {
  if (companyGuid.isEmpty() || text.trimmed().isEmpty() || text.size() > kMaxTextLength) throw FormatError(kNoWords);
  Json body = Json::object();
  body["companyGuid"] = json::fromQString(companyGuid);
  body["text"] = json::fromQString(text);
  // The body carries an object even when the caller passes null for the answers.
  body["answers"] = answers.is_null() ? Json::object() : std::move(answers);
  body["today"] = json::fromQString(today());
  if (remoteId) body["remoteId"] = json::fromQString(*remoteId);
  if (!allowAi) body["allowAi"] = false;
  // With the route copied into the coroutine's frame, nothing after the suspension reads a member
  // of this client.
  const CallRoutePtr post = post_;
  const Json data = co_await post->call(QStringLiteral("understandVoucherPrompt"), std::move(body));
  co_return VoucherUnderstanding::fromJson(data, companyGuid);
}

QCoro::Task<std::optional<VoucherPartyBalance>> VoucherUnderstandClient::partyBalance(
    QString companyGuid, std::optional<QString> kind, QString partyGuid, std::optional<Json> payload,
    std::optional<QString> remoteId) const {
  Json body = Json::object();
  if (remoteId) body["remoteId"] = json::fromQString(*remoteId);
  body["companyGuid"] = json::fromQString(companyGuid);
  body["partyGuid"] = json::fromQString(partyGuid);
  body["today"] = json::fromQString(today());
  if (payload) body["payload"] = std::move(*payload);
  if (kind) body["kind"] = json::fromQString(*kind);
  const CallRoutePtr post = post_;
  try {
    const Json data = co_await post->call(QStringLiteral("voucherPromptPartyBalance"), std::move(body));
    // This test comes first because operator[] on a const Json needs the key to exist.
    if (!data.is_object() || !data.contains("partyBalance")) co_return std::nullopt;
    co_return VoucherPartyBalance::fromJson(data["partyBalance"]);
  } catch (...) {
    co_return std::nullopt;
  }
}
