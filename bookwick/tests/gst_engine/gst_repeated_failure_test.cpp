// The engine's client meeting the same failure hundreds of times: each call ends with it by the client's
// limit, the exchanges the transport carries on a moment past that limit close, and the next call to the
// engine, now answering, works.
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "services/api/http_transport.h"
#include "services/gst_engine/gst_engine_gate.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "tests/support/failing_server.h"

namespace gst_repeated_failure_test {

using namespace std::chrono_literals;
using failing_server::Failure;
using failing_server::FailingServer;
using failing_server::Outcome;
using failing_server::Seen;
using gst_engine::GstEngineGate;
using gst_engine::GstScraperService;

constexpr auto kCeiling = 100ms;
constexpr qint64 kMarginMs = 400;
constexpr int kPool = 6;  // connections the manager keeps to a host

class StillGate : public GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override { co_return; }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return "per-launch"; }
  QString lastError() const override { return {}; }
  QString logTail() const override { return {}; }
  QUrl url;
};

QCoro::Task<void> companiesOnce(GstScraperService& client, Outcome& out) {
  QElapsedTimer timer;
  timer.start();
  Seen seen = Seen::Success;
  try {
    co_await client.companies();
  } catch (const TimeoutError&) {
    seen = Seen::Timeout;
  } catch (const TransportError& e) {
    seen = e.kind() == TransportError::Kind::ConnectionRefused ? Seen::Refused : Seen::OtherTransport;
  } catch (...) {
    seen = Seen::Unexpected;
  }
  out.seen = seen;
  out.ms = timer.elapsed();
}

std::vector<Outcome> callMany(GstScraperService& client, int rounds, int inFlight) {
  return failing_server::waves(rounds, inFlight, [&](Outcome& o) { return companiesOnce(client, o); });
}

TEST(GstClientRepeatedFailure, EachFailureThreeHundredTimesThenTheEngineAnswers) {
  struct Case {
    Failure failure;
    bool refused;
    Seen expected;
    std::chrono::milliseconds limit;  // the client's
  };
  constexpr auto kFast = failing_server::kFastFailureLimit;
  const Case cases[] = {
      {Failure::Silent, false, Seen::Timeout, kCeiling},
      {Failure::SlowLoris, false, Seen::Timeout, kCeiling},
      {Failure::Reset, false, Seen::OtherTransport, kFast},
      {Failure::Garbage, false, Seen::OtherTransport, kFast},
      {Failure::HalfReply, false, Seen::OtherTransport, kFast},
      {Failure::Silent, true, Seen::Refused, kFast},
  };
  auto transport = std::make_shared<QtHttpTransport>();
  StillGate gate;
  for (const Case& c : cases) {
    GstScraperService client(transport, gate, GstScraperService::Options{c.limit});
    const char* name = c.refused ? "refused" : failing_server::nameOf(c.failure);
    SCOPED_TRACE(name);
    FailingServer server(c.failure, R"({"ok":true,"companies":[]})");
    gate.url = QUrl(c.refused ? QStringLiteral("http://127.0.0.1:%1/").arg(failing_server::refusingPort())
                              : server.url());
    failing_server::settle();
    const int fdsBase = failing_server::openDescriptors();
    QElapsedTimer wall;
    wall.start();
    const std::vector<Outcome> outcomes = callMany(client, 6, 50);
    const qint64 wallMs = wall.elapsed();
    qint64 slowest = 0;
    int wrong = 0;
    for (const Outcome& o : outcomes) {
      slowest = std::max(slowest, o.ms);
      if (o.seen != c.expected && ++wrong <= 3) {
        ADD_FAILURE() << "ended as " << failing_server::nameOf(o.seen) << " after " << o.ms << " ms";
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(slowest, c.limit.count() + kMarginMs);
    EXPECT_LE(server.requests(), 300);
    // The transport ends an exchange a second past the client's limit: till then the abandoned exchanges
    // hold the manager's connections, and a call queues behind them.
    if (c.expected == Seen::Timeout) failing_server::turnUntil([] { return false; }, kCeiling + 1s + 300ms);
    EXPECT_LE(server.open(), kPool);
    failing_server::settle();
    const int fds = failing_server::openDescriptors();
    EXPECT_LE(fds, fdsBase + 2 * kPool + 2) << "descriptors " << fdsBase << " -> " << fds;
    std::printf("[ figures ] %-10s 300 calls in %lld ms, slowest %lld ms, fds %d -> %d, requests %d\n", name,
                static_cast<long long>(wallMs), static_cast<long long>(slowest), fdsBase, fds, server.requests());
    if (c.refused) continue;
    server.setFailure(Failure::Good);
    const std::vector<Outcome> next = callMany(client, 1, 1);
    EXPECT_EQ(next[0].seen, Seen::Success) << "the call after the failures ended as " << failing_server::nameOf(next[0].seen);
  }
}

// Fifty calls waiting on an engine that never answers, and the client goes (the transport is its owner's):
// each still ends with the time-out by its limit, and the exchanges close a moment after.
TEST(GstClientRepeatedFailure, TheClientGoesWithFiftyCallsInFlight) {
  FailingServer server(Failure::Silent);
  auto transport = std::make_shared<QtHttpTransport>();
  StillGate gate;
  gate.url = QUrl(server.url());
  auto client = std::make_unique<GstScraperService>(transport, gate, GstScraperService::Options{kCeiling});
  std::vector<Outcome> outcomes(50);
  std::vector<QCoro::Task<void>> tasks;
  for (Outcome& o : outcomes) tasks.push_back(companiesOnce(*client, o));
  ASSERT_TRUE(failing_server::turnUntil([&] { return server.requests() >= kPool; }, 5s));
  client.reset();
  ASSERT_TRUE(failing_server::allEnd(outcomes, 5s));
  for (const Outcome& o : outcomes) {
    EXPECT_EQ(o.seen, Seen::Timeout);
    EXPECT_LE(o.ms, kCeiling.count() + kMarginMs);
  }
  // Past the transport's margin only the manager's pool is open, and that goes with the transport.
  failing_server::turnUntil([] { return false; }, kCeiling + 1s + 300ms);
  EXPECT_LE(server.open(), kPool);
  transport.reset();
  failing_server::settle();
  EXPECT_TRUE(failing_server::turnUntil([&] { return server.open() == 0; }, 2s)) << server.open() << " left open";
}

}  // namespace gst_repeated_failure_test
