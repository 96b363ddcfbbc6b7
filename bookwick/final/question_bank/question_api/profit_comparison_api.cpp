#include "final/question_bank/question_api/profit_comparison_api.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"

#include <nlohmann/json.hpp>

using json::member;

namespace {
bool periodAnswer(const Json& answer, const Json& company, const Json& from, const Json& to) {
  return answer.is_object() && member(answer, "company_guid").is_string() && member(answer, "company_guid") == company &&
         member(answer, "from_date").is_string() && member(answer, "from_date") == from && member(answer, "to_date") == to &&
         member(answer, "state") == "available";
}
}  // namespace

void ProfitComparisonApi::validate(const Json& reply, const Json& request) {
  if (!profit_family::echoesScope(reply, request) || !profit_family::echoesEarlier(reply, request))
    profit_family::fail("Profit comparison is for other dates.");
  if (member(reply, "state") != "available") return;
  const Json& company = member(request, "company_guid");
  if (!periodAnswer(member(reply, "current_answer"), company, member(request, "from_date"), member(request, "to_date")) ||
      !periodAnswer(member(reply, "previous_answer"), company, member(reply, "previous_from_date"),
                    member(reply, "previous_to_date")))
    profit_family::fail("Captured profit period scope differs.");
}

QCoro::Task<Json> ProfitComparisonApi::compare(QString companyGuid, QString fromDate, QString toDate,
                                               std::optional<QString> previousFrom, std::optional<QString> previousTo) const {
  auto job = profit_family::read(
      rpc_, kCallName, profit_family::request(companyGuid, fromDate, toDate, previousFrom, previousTo), &validate);
  co_return co_await std::move(job);
}
