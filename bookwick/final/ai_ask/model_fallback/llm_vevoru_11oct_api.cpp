/*
 * Sends the server model's status, question and next-page calls and reads their replies. fallback
 * awaits available first and sends the question only after a yes, while ask and more go straight
 * to their own call. The state they share is status_, one record per status call, stamped with the
 * session revision it was asked under; available replaces it when the revision has moved or the
 * call was lost on the way.
 */
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_api.h"

#include "core/log.h"
#include "core/shared_outcome.h"
#include "services/api/cloud_route.h"
#include "services/api/cloud_session.h"

#include <nlohmann/json.hpp>

// Held by shared_ptr from the client, the running status call and the waiting callers, so a
// replaced record stays alive until the last of them lets go.
struct LlmVevoru11OctApi::Status {
  qint64 revision = 0;
  bool forget = false;  // the answer was lost on the way: ask again next time
  SharedOutcome<bool> outcome;
};

namespace {

QCoro::Task<bool> askStatus(CallRoutePtr route, std::shared_ptr<LlmVevoru11OctApi::Status> status);

}  // namespace

LlmVevoru11OctApi::LlmVevoru11OctApi(CallRoutePtr route, CallRoutePtr longRoute,
                                     std::function<qint64()> sessionRevision)
    : route_(route ? std::move(route) : cloudRoute()),
      longRoute_(longRoute ? std::move(longRoute) : longCloudRoute()),
      sessionRevision_(std::move(sessionRevision)) {}

LlmVevoru11OctApi::~LlmVevoru11OctApi() = default;

std::shared_ptr<LlmVevoru11OctApi> LlmVevoru11OctApi::shared() {
  static const auto api = std::make_shared<LlmVevoru11OctApi>();
  return api;
}

qint64 LlmVevoru11OctApi::revision() const {
  return sessionRevision_ ? sessionRevision_() : CloudSession::instance().sessionRevision();
}

namespace {

QCoro::Task<bool> askStatus(CallRoutePtr route, std::shared_ptr<LlmVevoru11OctApi::Status> status) {
  try {
    auto call = route->call(QStringLiteral("llmVevoru11OctStatus"), Json::object());
    const Json reply = co_await std::move(call);
    // The type is checked before the value is read, since get throws on another JSON type; the
    // text "true" or the number 1 counts as no.
    co_return reply.is_object() && reply.contains("available") && reply["available"].is_boolean() &&
        reply["available"].get<bool>();
  } catch (const TransportError& e) {
    status->forget = true;
    vlog::print(QStringLiteral("[LLM-VEVORU-11OCT] status not reached: ") + e.userMessage());
  } catch (const TimeoutError& e) {
    status->forget = true;
    vlog::print(QStringLiteral("[LLM-VEVORU-11OCT] status not reached: ") + e.userMessage());
  } catch (const std::exception& e) {
    // forget stays false here, so a failure of another kind holds as a no until the revision
    // changes.
    vlog::print(QStringLiteral("[LLM-VEVORU-11OCT] status failed: ") + errorText(e));
  }
  co_return false;
}

}  // namespace

QCoro::Task<bool> LlmVevoru11OctApi::available() {
  const qint64 now = revision();
  // A lost call is replaced only once it is done: forget is set before the outcome settles, and
  // until then new callers still join the running call.
  if (!status_ || status_->revision != now || (status_->forget && status_->outcome.done())) {
    auto status = std::make_shared<Status>();
    status->revision = now;
    status_ = status;
    status->outcome = SharedOutcome<bool>::start(askStatus(route_, status));
  }
  // A local copy, because another caller may put a new record in status_ while this one is
  // suspended.
  auto held = status_;
  auto waiting = held->outcome.get();
  co_return co_await std::move(waiting);
}

QCoro::Task<std::optional<LlmVevoru11OctAnswer>> LlmVevoru11OctApi::fallback(QString companyGuid, QString question,
                                                                             QString fromYmd, QString toYmd) {
  if (companyGuid.isEmpty()) co_return std::nullopt;
  auto offered = available();
  if (!co_await std::move(offered)) co_return std::nullopt;
  try {
    auto asking = ask(std::move(companyGuid), std::move(question), std::move(fromYmd), std::move(toYmd));
    // Awaited inside the try, because a failure inside the ask coroutine surfaces here and not
    // where ask is called.
    LlmVevoru11OctAnswer answer = co_await std::move(asking);
    co_return std::optional<LlmVevoru11OctAnswer>(std::move(answer));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[LLM-VEVORU-11OCT] fallback failed: ") + errorText(e));
  }
  co_return std::nullopt;
}

QCoro::Task<LlmVevoru11OctAnswer> LlmVevoru11OctApi::ask(QString companyGuid, QString question, QString fromYmd,
                                                         QString toYmd) {
  Json params = Json::object();
  params["companyGuid"] = json::toStd(companyGuid);
  params["question"] = json::toStd(question);
  params["fromYmd"] = json::toStd(fromYmd);
  params["toYmd"] = json::toStd(toYmd);
  auto call = longRoute_->call(QStringLiteral("llmVevoru11Oct"), std::move(params));
  const Json reply = co_await std::move(call);
  co_return LlmVevoru11OctAnswer::fromJson(reply);
}

QCoro::Task<LlmVevoru11OctAnswer> LlmVevoru11OctApi::more(LlmVevoru11OctAnswer answer) {
  Json params = Json::object();
  params["more"] = json::toStd(answer.more);
  // Counted on the answer as it stands before the merge, the same one the reply is merged into
  // below.
  params["shown"] = answer.rowCount();
  auto call = route_->call(QStringLiteral("llmVevoru11OctMore"), std::move(params));
  const Json reply = co_await std::move(call);
  co_return answer.withMore(reply);
}
