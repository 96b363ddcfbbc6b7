/*
 * Plays the server for client tests: a builder makes a Step, a test queues steps, and post records
 * each request and answers it from the next one. The fixture fills in the session and owns the
 * cache, which clients hold by plain pointer, so a client must not be used after its fixture is
 * gone. apiFailure runs a call to its end and turns its exception into a value to check.
 */
#include "tests/api/api_test_support.h"

#include "services/api/api_cache.h"

namespace api_test {

Step ok(const Json& data) { return envelope(200, Json{{"ok", true}, {"data", data}}); }

Step envelope(int status, const Json& body) {
  return raw(status, "application/json; charset=utf-8", QByteArray::fromStdString(body.dump()));
}

Step raw(int status, QByteArray contentType, QByteArray body) {
  Step s;
  s.reply = HttpReply{status, std::move(contentType), std::move(body)};
  return s;
}

Step failing(TransportError::Kind kind) {
  Step s;
  s.transport = kind;
  return s;
}

Step timingOut() {
  Step s;
  s.timeout = true;
  return s;
}

QCoro::Task<HttpReply> ScriptedTransport::post(HttpRequest request) {
  sent.append(request);
  Step step = fallback;
  if (!steps.empty()) {
    // Taken off the queue before any wait, so calls that overlap behind gates each get their own
    // step.
    step = steps.front();
    steps.pop_front();
  }
  if (step.gate) co_await waitFor(step.gate);
  // Failures come before the reply because failing and timingOut leave reply empty, and the last
  // line needs one.
  if (step.timeout) throw TimeoutError(QStringLiteral("The server did not answer in time."));
  if (step.transport) throw TransportError(*step.transport, QStringLiteral("connection trouble"));
  co_return *step.reply;
}

QCoro::Task<std::unique_ptr<HttpStreamReply>> ScriptedTransport::postStreaming(HttpRequest) {
  throw TransportError(TransportError::Kind::Other, QStringLiteral("no streams here"));
  // Not reached, but co_return makes this a coroutine, so the error surfaces when the task is
  // awaited.
  co_return std::unique_ptr<HttpStreamReply>();
}

ApiFixture::ApiFixture() {
  session.email = QStringLiteral("owner@example.com");
  session.accountId = QStringLiteral("ws-1");
  session.device = QStringLiteral("gen-00112233445566778899aabbccddeeff");
  cache = std::make_unique<ApiCache>(home.path() + QStringLiteral("/api_cache.db"));
}

ApiFixture::~ApiFixture() { ApiClient::setInstance(nullptr); }

std::unique_ptr<ApiClient> ApiFixture::makeClient(std::shared_ptr<HttpTransport> t) {
  ApiClient::Options options;
  options.baseUrl = QStringLiteral("https://cloud.test");
  options.cache = cache.get();
  return std::make_unique<ApiClient>(t ? t : transport, tokens, options);
}

ApiException apiFailure(QCoro::Task<Json> task) {
  try {
    testing_support::run(std::move(task));
  } catch (const ApiException& e) {
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "ended with another failure: " << e.what();
    // ADD_FAILURE does not stop the test, so the caller still gets a value, with status 0.
    return ApiException(0, QStringLiteral("other"), errorText(e));
  }
  ADD_FAILURE() << "the call succeeded";
  return ApiException(0, QStringLiteral("none"), QString());
}

}  // namespace api_test
