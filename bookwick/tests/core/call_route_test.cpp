#include "core/call_route.h"
#include "core/latch.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace call_route_test {

using testing_support::run;

// A screen drops its route when it closes, often while a call is still waiting on its reply: the call
// resumes afterwards and reads what its function captured.
TEST(FunctionCallRoute, ACallInFlightKeepsItsFunctionAfterTheRouteIsDropped) {
  struct Probe {
    int answer = 42;
  };
  auto probe = std::make_shared<Probe>();
  const std::weak_ptr<Probe> watch = probe;
  auto release = std::make_shared<Latch>();
  CallRoutePtr route = makeCallRoute([probe = std::move(probe), release](QString name, Json) -> QCoro::Task<Json> {
    co_await waitFor(release);
    co_return Json{{"name", name.toStdString()}, {"answer", probe->answer}};
  });
  QCoro::Task<Json> call = route->call(QStringLiteral("getLedger"), Json::object());
  route.reset();
  EXPECT_FALSE(watch.expired()) << "the waiting call lost its function's captures";
  release->fire();
  const Json reply = run(std::move(call));
  EXPECT_EQ(reply, (Json{{"name", "getLedger"}, {"answer", 42}}));
  EXPECT_TRUE(watch.expired()) << "the finished call still holds the dropped route's function";
}

}  // namespace call_route_test
