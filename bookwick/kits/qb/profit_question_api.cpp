/*
 * Builds the profit request, sends it through the route and checks the reply before returning it.
 * load uses one request object both for the call and for validate, so the dates and company
 * compared are exactly those sent.
 */
#include "kits/qb/profit_question_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

using json::member;
// The text test comes first because plain equality would also hold for two nulls.
bool sameText(const Json& a, const Json& b) { return a.is_string() && a == b; }

}  // namespace

Json ProfitQuestionApi::request(const QString& companyGuid, const QString& fromDate, const QString& toDate) {
  return Json{{"company_guid", json::toStd(companyGuid)},
              {"from_date", json::toStd(fromDate)},
              {"to_date", json::toStd(toDate)}};
}

void ProfitQuestionApi::validate(const Json& reply, const Json& request) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("Profit answer is incomplete."));
  // A reply in another state passes without further checks, so callers must look at the state
  // before they read its figures or lists.
  if (member(reply, "state") != "available") return;
  if (!sameText(member(reply, "from_date"), request.at("from_date")) ||
      !sameText(member(reply, "to_date"), request.at("to_date")))
    throw FormatError(QStringLiteral("Profit answer is for other dates."));
  // Another company's statement would read as this one's profit.
  if (!sameText(member(reply, "company_guid"), request.at("company_guid")))
    throw FormatError(QStringLiteral("Profit answer is for another company."));
  if (!member(reply, "figures").is_object() || !member(reply, "lists").is_object())
    throw FormatError(QStringLiteral("Profit answer is incomplete."));
}

QCoro::Task<Json> ProfitQuestionApi::load(QString companyGuid, QString fromDate, QString toDate) const {
  const Json req = request(companyGuid, fromDate, toDate);
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  auto job = route->call(kCallName, req);
  const Json reply = co_await std::move(job);
  validate(reply, req);
  co_return reply;
}
