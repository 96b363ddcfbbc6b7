/*
 * Sends the profit statement request for one company and period and returns the reply only after
 * validate has accepted it.
 */
#include "final/question_bank/question_api/profit_question_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

using json::member;

Json ProfitQuestionApi::request(const QString& companyGuid, const QString& fromDate, const QString& toDate) {
  return profit_family::request(companyGuid, fromDate, toDate);
}

void ProfitQuestionApi::validate(const Json& reply, const Json& request) {
  // Tested first, so a reply that is not an object is reported as incomplete rather than as being
  // for other dates.
  if (!reply.is_object()) profit_family::fail("Profit answer is incomplete.");
  if (!profit_family::echoes(reply, request, "from_date") || !profit_family::echoes(reply, request, "to_date"))
    profit_family::fail("Profit answer is for other dates.");
  // Another company's statement (or its reason) would read as this one's.
  if (!profit_family::echoes(reply, request, "company_guid")) profit_family::fail("Profit answer is for another company.");
  if (member(reply, "state") != "available") return;
  if (!member(reply, "figures").is_object() || !member(reply, "lists").is_object())
    profit_family::fail("Profit answer is incomplete.");
}

QCoro::Task<Json> ProfitQuestionApi::load(QString companyGuid, QString fromDate, QString toDate) const {
  // Held in the coroutine's own frame because validate compares the reply with it after the await.
  const Json req = request(companyGuid, fromDate, toDate);
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  auto job = route->call(kCallName, req);
  Json reply = co_await std::move(job);
  validate(reply, req);
  co_return reply;
}
