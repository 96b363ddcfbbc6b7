#include "final/question_bank/question_api/profit_expenses_api.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"

#include <nlohmann/json.hpp>

using json::member;

void ProfitExpensesApi::validate(const Json& reply, const Json& request) {
  if (!profit_family::echoesScope(reply, request) || !profit_family::echoesEarlier(reply, request))
    profit_family::fail("Expense period scope differs");
  if (member(reply, "state") != "available") return;
  if (!member(reply, "hero").is_object() || !member(reply, "increases").is_array() || !member(reply, "largest").is_array() ||
      !member(reply, "insight").is_object() || !member(reply, "adjustments").is_array())
    profit_family::fail("Expense answer is incomplete");
}

QCoro::Task<Json> ProfitExpensesApi::load(QString companyGuid, QString fromDate, std::optional<QString> previousFrom,
                                          std::optional<QString> previousTo, QString toDate) const {
  auto job = profit_family::read(
      rpc_, kCallName, profit_family::request(companyGuid, fromDate, toDate, previousFrom, previousTo), &validate);
  co_return co_await std::move(job);
}
