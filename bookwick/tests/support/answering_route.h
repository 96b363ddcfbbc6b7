#pragma once
// A call route for the tests: it answers from a function and keeps every call, in order.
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
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      calls.emplace_back(name, params);
      co_return answer(name, params);
    });
  }
};
