#pragma once
// Scripted reads for the cash and bank answers: a route that answers from a function and counts the
// calls, and an as-on picker that answers a set day.
#include "core/call_route.h"
#include "core/json.h"
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace cash_bank_question_fixtures {

inline const char* const kCompany = "c0a1b2c3-0000-4000-8000-00000000c0de";

struct ScriptedRoute {
  std::function<Json(const QString& name, const Json& params)> answer;
  std::vector<std::pair<QString, Json>> calls;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      calls.emplace_back(name, params);
      co_return answer(name, params);
    });
  }
};

// Picks `day` (none: dismissed), counting the openings.
class ScriptedPicker : public CashBankAsOnPicker {
 public:
  std::optional<QString> day;
  int opened = 0;
  QCoro::Task<std::optional<QString>> pick(DialogHost*, QString, bool, CallRoutePtr) override {
    ++opened;
    co_return day;
  }
};

}  // namespace cash_bank_question_fixtures
