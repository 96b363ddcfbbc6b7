#pragma once
// A scripted call route for the phone detail tests: records every call and answers it from a function; while
// held, calls wait until released, in the order released.
#include "core/call_route.h"
#include "core/json.h"

#include <QCoroTimer>
#include <QString>
#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace metric_fixtures {

struct ScriptedRoute {
  using Answer = std::function<Json(const QString& name, const Json& params)>;
  ScriptedRoute() = default;
  explicit ScriptedRoute(Answer a) : answer(std::move(a)) {}
  Answer answer;
  std::vector<std::pair<QString, Json>> calls;
  bool hold = false;
  std::vector<int> released;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      const int index = int(calls.size());
      calls.emplace_back(name, params);
      if (hold) {
        while (std::find(released.begin(), released.end(), index) == released.end()) {
          auto nap = QCoro::sleepFor(std::chrono::milliseconds(5));
          co_await std::move(nap);
        }
      }
      co_return answer(name, params);
    });
  }
  int count(const QString& name) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == name; }));
  }
  const Json* last(const QString& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->first == name) return &it->second;
    return nullptr;
  }
};

}  // namespace metric_fixtures
