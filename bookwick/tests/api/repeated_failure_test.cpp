// The same failure hundreds of times over, through the transport every cloud client (the API, ingest,
// the voucher queue, the GST engine) sends by: each request ends with that failure within its limit,
// the connections and descriptors come back, and the next request to the same server, now answering, works.
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "services/api/api_client.h"
#include "services/api/http_transport.h"
#include "tests/api/api_test_support.h"
#include "tests/support/failing_server.h"

namespace api_repeated_failure_test {

using namespace std::chrono_literals;
using failing_server::Failure;
using failing_server::FailingServer;
using failing_server::Outcome;
using failing_server::Seen;

constexpr auto kLimit = 150ms;
constexpr qint64 kMarginMs = 400;
const QByteArray kGood = R"({"ok":true,"data":{"queued":1}})";

Seen classify(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const TimeoutError&) {
    return Seen::Timeout;
  } catch (const TransportError& e) {  // the client's ApiTransportException among them
    if (e.kind() == TransportError::Kind::ConnectionRefused) return Seen::Refused;
    return e.kind() == TransportError::Kind::ConnectionReset ? Seen::Reset : Seen::OtherTransport;
  } catch (...) {
    return Seen::Unexpected;
  }
}

template <typename Call>
QCoro::Task<void> timed(Call call, Outcome& out) {
  QElapsedTimer timer;
  timer.start();
  std::exception_ptr failure;
  try {
    co_await call();
  } catch (...) {
    failure = std::current_exception();
  }
  out.seen = failure ? classify(failure) : Seen::Success;
  out.ms = timer.elapsed();
}

// `rounds` waves of `inFlight` calls at once; every outcome.
template <typename Call>
std::vector<Outcome> callMany(const Call& call, int rounds, int inFlight) {
  return failing_server::waves(rounds, inFlight, [&](Outcome& o) { return timed(call, o); });
}

struct Case {
  Failure failure;
  bool refused;  // nothing listens
  Seen expected;
  std::chrono::milliseconds limit;  // a failure that ends at once gets one no load reaches
};

constexpr auto kFast = failing_server::kFastFailureLimit;
const Case kCases[] = {
    {Failure::Silent, false, Seen::Timeout, kLimit},  {Failure::SlowLoris, false, Seen::Timeout, kLimit},
    {Failure::Reset, false, Seen::Reset, kFast},      {Failure::Garbage, false, Seen::Reset, kFast},
    {Failure::HalfReply, false, Seen::Reset, kFast},  {Failure::Silent, true, Seen::Refused, kFast},
};

// Checks each call ended as `expected` within the limit; prints the figures.
void expectAllFailed(const std::vector<Outcome>& outcomes, const Case& c, const char* name, qint64 wallMs) {
  qint64 slowest = 0;
  int wrong = 0;
  for (const Outcome& o : outcomes) {
    slowest = std::max(slowest, o.ms);
    if (o.seen != c.expected && ++wrong <= 3) {
      ADD_FAILURE() << "ended as " << nameOf(o.seen) << " after " << o.ms << " ms";
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(slowest, c.limit.count() + kMarginMs);
  std::printf("[ figures ] %-10s %zu calls in %lld ms, slowest %lld ms\n", name, outcomes.size(),
              static_cast<long long>(wallMs), static_cast<long long>(slowest));
}

class RepeatedFailure : public api_test::ApiFixture {
 protected:
  // The manager keeps up to six connections to a host for the next request: past those, every connection
  // closed and its descriptors back (two a connection, both ends being in this process).
  static constexpr int kPool = 6;
  void expectAllGivenBack(const FailingServer& server, int fdsBase) {
    EXPECT_TRUE(failing_server::turnUntil([&] { return server.open() <= kPool; }, 2s)) << server.open() << " left open";
    failing_server::settle();
    const int fds = failing_server::openDescriptors();
    EXPECT_LE(fds, fdsBase + 2 * kPool + 2) << "descriptors " << fdsBase << " -> " << fds;
    std::printf("[ figures ]   fds %d -> %d, connections %d, requests %d\n", fdsBase, fds, server.accepted(),
                server.requests());
  }
};

TEST_F(RepeatedFailure, TheTransportEndsEachFailureThreeHundredTimesAndThenAnswers) {
  auto transport = std::make_shared<QtHttpTransport>();
  for (const Case& c : kCases) {
    const char* name = c.refused ? "refused" : failing_server::nameOf(c.failure);
    SCOPED_TRACE(name);
    FailingServer server(c.failure, kGood);
    const QUrl url(c.refused ? QStringLiteral("http://127.0.0.1:%1/v1/queue/enqueue").arg(failing_server::refusingPort())
                             : server.url(QStringLiteral("/v1/queue/enqueue")));
    const auto post = [&] { return transport->post(HttpRequest{url, {}, "{}", c.limit}); };
    callMany(post, 1, 1);  // what the manager opens once is in the base
    failing_server::settle();
    const int fdsBase = failing_server::openDescriptors();
    const int requestsBefore = server.requests();
    QElapsedTimer wall;
    wall.start();
    const std::vector<Outcome> outcomes = callMany(post, 6, 50);
    expectAllFailed(outcomes, c, name, wall.elapsed());
    // The manager queues past its few connections per host, so a call may end before it connects; but a
    // request is never sent twice.
    EXPECT_LE(server.requests() - requestsBefore, 300);
    expectAllGivenBack(server, fdsBase);

    if (c.refused) continue;
    server.setFailure(Failure::Good);
    const std::vector<Outcome> next = callMany(post, 1, 1);
    EXPECT_EQ(next[0].seen, Seen::Success) << "the call after the failures ended as " << nameOf(next[0].seen);
  }
}

// Writes through the client: never sent again after a break (only a refused connection is), each ends with
// its failure, and the same client's next write to the server, now answering, goes through.
TEST_F(RepeatedFailure, TheClientsWritesFailEachTimeAndTheNextOneWorks) {
  for (const Case& c : kCases) {
    if (c.refused) continue;  // resent after waits of the client's clock: the standin test covers it
    const char* name = failing_server::nameOf(c.failure);
    SCOPED_TRACE(name);
    FailingServer server(c.failure, kGood);
    ApiClient::Options options;
    options.baseUrl = server.url(QString());
    options.cache = cache.get();
    options.timeout = c.limit;
    ApiClient client(std::make_shared<QtHttpTransport>(), tokens, options);
    const auto write = [&] { return client.post(QStringLiteral("/v1/queue/enqueue"), Json::object()); };
    const int fdsBase = failing_server::openDescriptors();
    QElapsedTimer wall;
    wall.start();
    const std::vector<Outcome> outcomes = callMany(write, 4, 50);
    expectAllFailed(outcomes, c, name, wall.elapsed());
    EXPECT_LE(server.requests(), 200) << "a write that may have arrived is never sent again";
    expectAllGivenBack(server, fdsBase);

    server.setFailure(Failure::Good);
    const std::vector<Outcome> next = callMany(write, 1, 1);
    EXPECT_EQ(next[0].seen, Seen::Success) << "the write after the failures ended as " << nameOf(next[0].seen);
  }
}

// Fifty writes waiting on a server that never answers, and the client goes (its transport shared with
// another owner, which stays): each still ends with a failure by its limit, and their connections close.
TEST_F(RepeatedFailure, TheClientGoesWithFiftyWritesInFlight) {
  FailingServer server(Failure::Silent, kGood);
  ApiClient::Options options;
  options.baseUrl = server.url(QString());
  options.cache = cache.get();
  options.timeout = 300ms;
  auto transport = std::make_shared<QtHttpTransport>();
  auto client = std::make_unique<ApiClient>(transport, tokens, options);
  std::vector<Outcome> outcomes(50);
  std::vector<QCoro::Task<void>> tasks;
  for (Outcome& o : outcomes)
    tasks.push_back(timed([&] { return client->post(QStringLiteral("/v1/queue/enqueue"), Json::object()); }, o));
  ASSERT_TRUE(failing_server::turnUntil([&] { return server.accepted() >= kPool; }, 5s));
  client.reset();
  ASSERT_TRUE(failing_server::allEnd(outcomes, 5s));
  for (const Outcome& o : outcomes) {
    EXPECT_NE(o.seen, Seen::Success);
    EXPECT_LE(o.ms, 300 + kMarginMs);
  }
  EXPECT_TRUE(failing_server::turnUntil([&] { return server.open() <= kPool; }, 2s)) << server.open() << " left open";
  transport.reset();
  failing_server::settle();
  EXPECT_TRUE(failing_server::turnUntil([&] { return server.open() == 0; }, 2s)) << server.open() << " left open";
}

}  // namespace api_repeated_failure_test
