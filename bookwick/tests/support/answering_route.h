#pragma once
// A call route that answers each call from a function the test sets, and notes every call made.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

struct AnsweringRoute {
  std::function<Json(const QString& name, const Json& params)> answer;
  std::vector<std::pair<QString, Json>> calls;
  // Lives no longer than this object.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      calls.emplace_back(name, params);
      co_return answer(name, params);
    });
  }
};
