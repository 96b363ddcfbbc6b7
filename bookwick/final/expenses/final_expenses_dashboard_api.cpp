/*
 * Fetches the money-went answer for one company and period and reduces such an answer to a single
 * trusted figure. The summary is a coroutine over the question API; the total is a static check
 * that works on any answer already held.
 */
#include "final/expenses/final_expenses_dashboard_api.h"

#include "kits/qb/final_question_api.h"

#include <nlohmann/json.hpp>

#include <cmath>

FinalExpensesDashboardApi::FinalExpensesDashboardApi(std::shared_ptr<const FinalQuestionApi> questions)
    : questions_(questions ? std::move(questions) : FinalQuestionApi::shared()) {}

QCoro::Task<FinalQuestionAnswer> FinalExpensesDashboardApi::summary(QString companyGuid, QString fromYmd,
                                                                    QString toYmd) const {
  // The coroutine frame keeps its own reference, so the question API outlives a suspended read
  // even when this object is destroyed meanwhile.
  const auto questions = questions_;
  // A named request: this compiler destroys a braced temporary inside co_await twice.
  FinalQuestionAnswerRequest request{companyGuid, fromYmd, kMoneyWent, toYmd, nullptr};
  auto job = questions->answer(std::move(request));
  co_return co_await std::move(job);
}

std::optional<double> FinalExpensesDashboardApi::completeTotal(const FinalQuestionAnswer* answer,
                                                               const QString& companyGuid) {
  if (!answer || answer->unavailableReason() || !answer->answer()) return std::nullopt;
  const Json& a = *answer->answer();
  // A missing or null company passes; a company that is not a string, or is another one, yields no
  // total.
  if (const auto company = a.find("company_guid");
      company != a.end() && !company->is_null() && !(company->is_string() && *company == json::toStd(companyGuid)))
    return std::nullopt;
  const auto state = a.find("data_state");
  if (state == a.end() || !(*state == "ready" || *state == "zero")) return std::nullopt;
  const auto total = a.find("total_booked_value");
  if (total == a.end() || !total->is_number() || !std::isfinite(total->get<double>())) return std::nullopt;
  return total->get<double>();
}
