#pragma once
// The question call that report APIs send every named call through, as an object with an identity: a
// screen holding one can tell whether a new one is the same route (the same object) or another.
#include "core/json.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class CallRoute {
 public:
  virtual ~CallRoute() = default;
  // The call's name and its parameters (a map), giving the reply's data map.
  virtual QCoro::Task<Json> call(QString name, Json params) const = 0;
};

using CallRoutePtr = std::shared_ptr<const CallRoute>;

// A route over a plain function, for callers that hold one (adapters, tests).
class FunctionCallRoute final : public CallRoute {
 public:
  using Function = std::function<QCoro::Task<Json>(QString name, Json params)>;
  explicit FunctionCallRoute(Function function);
  QCoro::Task<Json> call(QString name, Json params) const override;

 private:
  // Shared with every call in flight: a route dropped while a call waits must not take the function's
  // captures with it, as the call reads them when it resumes.
  std::shared_ptr<const Function> function_;
};

CallRoutePtr makeCallRoute(FunctionCallRoute::Function function);
