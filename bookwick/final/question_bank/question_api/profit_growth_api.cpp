/*
 * Loads a two-period profit comparison through the shared profit read and supplies the check that
 * this read runs before a reply is handed on.
 */
#include "final/question_bank/question_api/profit_growth_api.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"

#include <nlohmann/json.hpp>

using json::member;

void ProfitGrowthApi::validate(const Json& reply, const Json& request) {
  if (!profit_family::echoesScope(reply, request) || !profit_family::echoesEarlier(reply, request))
    profit_family::fail("Profit comparison scope differs");
  // A reply in another state passes on the scope checks alone, so statement, drills and hero may
  // be absent from it.
  if (member(reply, "state") != "available") return;
  if (!member(reply, "statement").is_array() || !member(reply, "drills").is_object() || !member(reply, "hero").is_object())
    profit_family::fail("Profit comparison is incomplete");
}

QCoro::Task<Json> ProfitGrowthApi::load(QString companyGuid, QString fromDate, QString toDate,
                                        std::optional<QString> previousFrom, std::optional<QString> previousTo) const {
  auto job = profit_family::read(
      rpc_, callName_, profit_family::request(companyGuid, fromDate, toDate, previousFrom, previousTo), &validate);
  co_return co_await std::move(job);
}
