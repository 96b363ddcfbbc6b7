#pragma once
// Shared pieces of the cloud client tests: a scripted transport, reply builders and a test fixture
// that installs a fake clock, session and preferences.
#include "core/clock.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/preferences_store.h"
#include "services/api/api_client.h"
#include "core/shared_outcome.h"
#include "services/api/cloud_session.h"
#include "services/api/http_transport.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/test_support.h"

#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace api_test {

struct Step {
  std::optional<HttpReply> reply;
  std::optional<TransportError::Kind> transport;
  bool timeout = false;
  std::shared_ptr<Latch> gate;  // the reply waits until the gate fires
};

Step ok(const Json& data);
Step envelope(int status, const Json& body);
Step raw(int status, QByteArray contentType, QByteArray body);
Step failing(TransportError::Kind kind);
Step timingOut();

class ScriptedTransport : public HttpTransport {
 public:
  QCoro::Task<HttpReply> post(HttpRequest request) override;
  QCoro::Task<std::unique_ptr<HttpStreamReply>> postStreaming(HttpRequest request) override;

  std::deque<Step> steps;
  Step fallback = ok(Json::object());
  QList<HttpRequest> sent;
};

// Installs a fake clock, a fake session (signed in, workspace "ws-1") and in-memory preferences.
class ApiFixture : public ::testing::Test, protected CloudClientStores {
 protected:
  ApiFixture();
  ~ApiFixture() override;

  // A client over the scripted transport with a token source that answers "tok-1".
  std::unique_ptr<ApiClient> makeClient(std::shared_ptr<HttpTransport> transport = nullptr);

  template <typename T>
  T run(QCoro::Task<T> task) {
    return testing_support::run(std::move(task));
  }

  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  std::shared_ptr<StaticAuthTokens> tokens = std::make_shared<StaticAuthTokens>(TokenResult::ok("tok-1"));
  std::unique_ptr<ApiCache> cache;
};

// Runs the task and gives the ApiException it ends with (fails the test when it ends otherwise).
ApiException apiFailure(QCoro::Task<Json> task);

}  // namespace api_test
