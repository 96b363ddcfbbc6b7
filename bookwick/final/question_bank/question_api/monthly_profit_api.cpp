#include "final/question_bank/question_api/monthly_profit_api.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"

#include <nlohmann/json.hpp>

using json::member;

bool MonthlyProfitApi::answered(const Json& reply) {
  return json::oneOf(member(reply, "state"), {"available", "partial"});
}

void MonthlyProfitApi::validate(const Json& reply, const Json& request) {
  if (!profit_family::echoesScope(reply, request)) profit_family::fail("Monthly profit scope differs");
  if (!answered(reply)) return;
  if (!member(reply, "months").is_array() || !member(reply, "chart").is_object() || !member(reply, "info").is_object())
    profit_family::fail("Monthly profit is incomplete");
  for (const Json& m : member(reply, "months")) {
    const Json& answer = member(m, "answer");
    if (!m.is_object() || !answer.is_object() || !member(m, "from_date").is_string() || !member(m, "to_date").is_string() ||
        !profit_family::echoes(answer, request, "company_guid") || member(answer, "from_date") != member(m, "from_date") ||
        member(answer, "to_date") != member(m, "to_date"))
      profit_family::fail("Monthly detail scope differs");
  }
}

QCoro::Task<Json> MonthlyProfitApi::load(QString companyGuid, QString fromDate, QString toDate) const {
  auto job = profit_family::read(rpc_, kCallName, profit_family::request(companyGuid, fromDate, toDate), &validate);
  co_return co_await std::move(job);
}
