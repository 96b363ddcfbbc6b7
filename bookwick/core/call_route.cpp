#include "core/call_route.h"

#include <nlohmann/json.hpp>

FunctionCallRoute::FunctionCallRoute(Function function) : function_(std::move(function)) {}

QCoro::Task<Json> FunctionCallRoute::call(QString name, Json params) const {
  return function_(std::move(name), std::move(params));
}

CallRoutePtr makeCallRoute(FunctionCallRoute::Function function) {
  return std::make_shared<const FunctionCallRoute>(std::move(function));
}
