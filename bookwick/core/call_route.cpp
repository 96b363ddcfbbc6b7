/*
 * Wraps a plain function as a route; makeCallRoute() builds a new object each time, so wrapping
 * one function twice gives two different routes.
 */
#include "core/call_route.h"

#include <nlohmann/json.hpp>

FunctionCallRoute::FunctionCallRoute(Function function)
    : function_(std::make_shared<const Function>(std::move(function))) {}

QCoro::Task<Json> FunctionCallRoute::call(QString name, Json params) const {
  const std::shared_ptr<const Function> function = function_;
  co_return co_await (*function)(std::move(name), std::move(params));
}

CallRoutePtr makeCallRoute(FunctionCallRoute::Function function) {
  return std::make_shared<const FunctionCallRoute>(std::move(function));
}
