/*
 * Builds the parameters of each Question Bank call, sends them by one road and turns the replies
 * into typed records. A call arriving through the route interface passes call, then customerRpc,
 * then request; the typed methods go straight to request. There an injected route wins over the
 * given client, and the client over the cloud route. Replies that do not have the needed shape
 * fail as errors and are not returned half read.
 */
#include "kits/qb/final_question_api.h"

#include "core/errors.h"
#include "final_records/records_json.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

FinalQuestionApi::FinalQuestionApi(CallRoutePtr rpc, std::shared_ptr<ApiClient> client)
    : rpc_(std::move(rpc)), client_(std::move(client)) {}

FinalQuestionApi::~FinalQuestionApi() = default;

std::shared_ptr<const FinalQuestionApi> FinalQuestionApi::shared() {
  static const auto api = std::make_shared<const FinalQuestionApi>();
  return api;
}

QCoro::Task<Json> FinalQuestionApi::request(QString name, std::optional<Json> params) const {
  // Holds the object while the coroutine is suspended. For an object not owned by a shared_ptr,
  // lock() gives null where shared_from_this() would throw, so such a call still runs but its
  // owner must outlive it.
  const auto keep = weak_from_this().lock();
  if (const CallRoutePtr route = injectedCall()) {
    // Made before the await: GCC 12 mishandles a conditional's temporary inside a co_await expression.
    Json sent = Json::object();
    if (params) sent = std::move(*params);
    co_return co_await route->call(std::move(name), std::move(sent));
  }
  // The client is held for the call: a route over it does not own it.
  const std::shared_ptr<ApiClient> client = client_;
  const CallRoutePtr road = client ? clientRoute(*client) : cloudRoute();
  // Left as JSON null when there are no parameters, which is how absence differs here from the
  // empty map an injected route gets.
  Json sent;
  if (params) sent = std::move(*params);
  co_return co_await road->call(std::move(name), std::move(sent));
}

QCoro::Task<Json> FinalQuestionApi::request(QString name) const { return request(std::move(name), std::nullopt); }

// The point a subclass overrides to carry the calls of opened screens. The typed methods below do
// not pass through it.
QCoro::Task<Json> FinalQuestionApi::customerRpc(QString name, Json params) const {
  return request(std::move(name), std::move(params));
}

// The lambda calls request directly, which bypasses an overridden customerRpc, though injectedCall
// is still asked. shared_from_this throws when no shared_ptr owns the object.
CallRoutePtr FinalQuestionApi::requestRoute() const {
  return makeCallRoute([api = shared_from_this()](QString name, Json params) {
    return api->request(std::move(name), std::optional<Json>(std::move(params)));
  });
}

// Final, and forwards to the virtual customerRpc, so a subclass changes the route's behaviour
// there and nowhere else.
QCoro::Task<Json> FinalQuestionApi::call(QString name, Json params) const {
  return customerRpc(std::move(name), std::move(params));
}

namespace final_question_api_detail {

// The returned reference points into the reply, so the caller must keep the reply alive while
// using it.
const Json& directoryOf(const Json& reply) {
  const Json* dir = reply.is_object() ? json::object(reply, "directory") : nullptr;
  if (!dir) records_json::fail(QStringLiteral("\"directory\" must be a map"));
  return *dir;
}

Json selectionsOrEmpty(const std::shared_ptr<const Json>& selections) { return selections ? *selections : Json::object(); }

}  // namespace final_question_api_detail

using namespace final_question_api_detail;

// Shares its server call with askMenu: this one parses only the "directory" map, while askMenu
// hands over the whole reply.
QCoro::Task<FinalQuestionShelf> FinalQuestionApi::directory() const {
  const auto keep = weak_from_this().lock();
  const Json reply = co_await request(QStringLiteral("getFinalQuestions"));
  co_return FinalQuestionShelf::fromJson(directoryOf(reply));
}

QCoro::Task<FinalAskMenu> FinalQuestionApi::askMenu() const {
  const auto keep = weak_from_this().lock();
  const Json reply = co_await request(QStringLiteral("getFinalQuestions"));
  co_return parseAskMenu(reply);
}

// exportCsv is deliberately absent from the map, because it selects the call's name in answer.
// Missing selections are sent as an empty map.
Json FinalQuestionApi::answerParams(const FinalQuestionAnswerRequest& r) {
  Json params = Json::object();
  params["questionId"] = json::fromQString(r.questionId);
  params["companyGuid"] = json::fromQString(r.companyGuid);
  params["fromDate"] = json::fromQString(r.fromYmd);
  params["toDate"] = json::fromQString(r.toYmd);
  params["selections"] = selectionsOrEmpty(r.selections);
  return params;
}

// Adds the row's identity and the kind of drill to what an answer sends; a request that sets no
// kind goes out as "row".
Json FinalQuestionApi::drillParams(const FinalQuestionDrillRequest& r) {
  Json params = Json::object();
  params["questionId"] = json::fromQString(r.questionId);
  params["companyGuid"] = json::fromQString(r.companyGuid);
  params["fromDate"] = json::fromQString(r.fromYmd);
  params["toDate"] = json::fromQString(r.toYmd);
  params["identity"] = json::fromQString(r.identity);
  params["selections"] = selectionsOrEmpty(r.selections);
  params["drillKind"] = json::fromQString(r.drillKind);
  return params;
}

// The export differs only in the name called: the parameters and the reply's parsing are the same.
// The request is taken by value so that it lives in the coroutine.
QCoro::Task<FinalQuestionAnswer> FinalQuestionApi::answer(FinalQuestionAnswerRequest r) const {
  const auto keep = weak_from_this().lock();
  const QString name = r.exportCsv ? QStringLiteral("getFinalQuestionAnswerExport") : QStringLiteral("getFinalQuestionAnswer");
  Json reply = co_await request(name, answerParams(r));
  co_return FinalQuestionAnswer::fromReply(std::move(reply));
}

QCoro::Task<FinalQuestionDrillResult> FinalQuestionApi::drill(FinalQuestionDrillRequest r) const {
  const auto keep = weak_from_this().lock();
  const QString name = r.exportCsv ? QStringLiteral("getFinalQuestionDrillExport") : QStringLiteral("getFinalQuestionDrill");
  Json reply = co_await request(name, drillParams(r));
  co_return FinalQuestionDrillResult::fromReply(std::move(reply));
}

// Returns the rows as untyped maps, in the reply's order; an empty list is a valid result.
QCoro::Task<std::vector<Json>> FinalQuestionApi::subjects(QString companyGuid, QString questionId) const {
  const auto keep = weak_from_this().lock();
  Json params = Json::object();
  params["questionId"] = json::fromQString(questionId);
  params["companyGuid"] = json::fromQString(companyGuid);
  const Json reply = co_await request(QStringLiteral("getFinalQuestionSubjects"), std::move(params));
  // The reason is looked at before the rows, so a refusal that carries no rows shows the server's
  // sentence and not the general reading error. A null reason counts as none given.
  if (reply.is_object())
    if (const auto it = reply.find("unavailable_reason"); it != reply.end() && !it->is_null())
      throw RefusalError(json::textForm(*it));
  const Json* rows = reply.is_object() ? json::array(reply, "rows") : nullptr;
  const auto bad = [] { return FormatError(QStringLiteral("The subjects could not be read.")); };
  if (!rows) throw bad();
  std::vector<Json> out;
  out.reserve(rows->size());
  for (const Json& row : *rows) {
    // One row of the wrong kind fails the whole list, so a caller never gets a list with silent
    // gaps.
    if (!row.is_object()) throw bad();
    out.push_back(row);
  }
  co_return out;
}

// The texts go out in the given order, and the reply comes back as received, for the caller to
// interpret.
QCoro::Task<Json> FinalQuestionApi::aiAskTranslate(QString lang, QStringList texts) const {
  const auto keep = weak_from_this().lock();
  Json list = Json::array();
  for (const QString& t : texts) list.push_back(json::fromQString(t));
  Json params = Json::object();
  params["lang"] = json::fromQString(lang);
  params["texts"] = std::move(list);
  co_return co_await request(QStringLiteral("aiAskTranslate"), std::move(params));
}

QCoro::Task<Json> FinalQuestionApi::aiAskModel(QString prompt, QString userMessage) const {
  const auto keep = weak_from_this().lock();
  Json params = Json::object();
  params["prompt"] = json::fromQString(prompt);
  params["userMessage"] = json::fromQString(userMessage);
  co_return co_await request(QStringLiteral("aiAskModel"), std::move(params));
}

CallRoutePtr questionRouteOf(const QVariantMap& properties) {
  if (CallRoutePtr r = passedRouteOf(properties)) return r;
  return cloudRoute();
}

// A key that is missing, holds another type or holds a null pointer is passed over. With a null
// route under "rpc" and an API under "api", the result is that API's customerRoute.
CallRoutePtr passedRouteOf(const QVariantMap& properties) {
  for (const char* key : {"rpc", "call", "api"}) {
    const QVariant v = properties.value(QString::fromLatin1(key));
    if (v.canConvert<CallRoutePtr>())
      if (CallRoutePtr r = v.value<CallRoutePtr>()) return r;
    if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>())
      if (const auto a = v.value<std::shared_ptr<const FinalQuestionApi>>()) return a->customerRoute();
    // Qt registers shared pointers to const and non-const objects as different types, so both
    // forms are asked for.
    if (v.canConvert<std::shared_ptr<FinalQuestionApi>>())
      if (const auto a = v.value<std::shared_ptr<FinalQuestionApi>>()) return a->customerRoute();
  }
  return nullptr;
}
