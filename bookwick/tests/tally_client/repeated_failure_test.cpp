// The same failure hundreds of times over: every request ends with that failure within its limit, gives back
// its connection, descriptors and threads, and leaves nothing behind that would fail the next request.
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "services/tally/tally_service.h"
#include "tally_test_support.h"
#include "tests/support/failing_server.h"
#include "tests/support/failure_outcomes.h"

namespace tally_repeated_failure_test {

using namespace std::chrono_literals;
using failing_server::Failure;
using failing_server::FailingServer;
using failing_server::Outcome;
using failing_server::Seen;

constexpr auto kStall = 100ms;
constexpr auto kTotal = 300ms;
// The slow server drips a byte every 5 ms from this test's own thread, which a loaded machine can hold back for
// more than 100 ms: its stall limit leaves room for that, so only the whole-reply limit can end it.
constexpr auto kDripStall = 400ms;
constexpr auto kDripTotal = 600ms;
constexpr auto kFast = failing_server::kFastFailureLimit;
// Past its limit, a request is given the event loop's latency with fifty others in flight on two cores.
constexpr qint64 kMarginMs = 400;

Seen classify(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const TallyStalledError&) {
    return Seen::Stalled;
  } catch (const TimeoutError&) {
    return Seen::TimeLimit;
  } catch (const TallyReplyCutOffError&) {
    return Seen::CutOff;
  } catch (const TallyUnreachableException& e) {
    if (e.kind() == TransportError::Kind::ConnectionRefused) return Seen::Refused;
    return e.kind() == TransportError::Kind::ConnectionReset ? Seen::Reset : Seen::OtherTransport;
  } catch (const TransportError& e) {
    if (e.kind() == TransportError::Kind::ConnectionRefused) return Seen::Refused;
    return e.kind() == TransportError::Kind::ConnectionReset ? Seen::Reset : Seen::OtherTransport;
  } catch (...) {
    return Seen::Unexpected;
  }
}

QCoro::Task<void> postOnce(std::shared_ptr<TallyTransport> transport, QUrl url, TallyPostLimits limits,
                           Outcome& out) {
  QElapsedTimer timer;
  timer.start();
  std::exception_ptr failure;
  try {
    co_await transport->post(url, QByteArrayLiteral("<ENVELOPE/>"), limits);
  } catch (...) {
    failure = std::current_exception();
  }
  out.seen = failure ? classify(failure) : Seen::Success;
  out.ms = timer.elapsed();
}

// `rounds` waves of `inFlight` requests at once; every outcome.
std::vector<Outcome> postMany(const std::shared_ptr<TallyTransport>& transport, const QUrl& url, int rounds,
                              int inFlight, std::chrono::milliseconds stall = kStall,
                              std::chrono::milliseconds total = kTotal) {
  const TallyPostLimits limits{stall, total, 1 << 20};
  return failing_server::waves(rounds, inFlight, [&](Outcome& o) { return postOnce(transport, url, limits, o); });
}

struct Case {
  Failure failure;
  bool refused;  // nothing listens: the server is not asked
  Seen expected;
  std::chrono::milliseconds limit;
  std::chrono::milliseconds stall = kStall;
  std::chrono::milliseconds total = kTotal;
};

TEST(TallyTransportRepeatedFailure, EachFailureThreeHundredTimesGivesEverythingBackAndTheNextRequestWorks) {
  const Case cases[] = {
      {Failure::Silent, false, Seen::Stalled, kStall},
      {Failure::SlowLoris, false, Seen::TimeLimit, kDripTotal, kDripStall, kDripTotal},
      // Bytes that are not HTTP read to Qt as a connection closed before the reply.
      {Failure::Reset, false, Seen::Reset, kFast},
      {Failure::Garbage, false, Seen::Reset, kFast},
      {Failure::HalfReply, false, Seen::CutOff, kFast},
      {Failure::Silent, true, Seen::Refused, kFast},
  };
  auto transport = std::make_shared<NetworkTallyTransport>();
  FailingServer good(Failure::Good, "<ENVELOPE>ok</ENVELOPE>", "text/xml");
  // One request first, so what Qt opens once for the process is counted in the base.
  postMany(transport, QUrl(good.url()), 1, 1);
  failing_server::settle();
  const int fdsBase = failing_server::openDescriptors();
  const int threadsBase = failing_server::threads();

  for (const Case& c : cases) {
    const char* name = c.refused ? "refused" : failing_server::nameOf(c.failure);
    SCOPED_TRACE(name);
    FailingServer server(c.failure);
    const QUrl url(c.refused ? QStringLiteral("http://127.0.0.1:%1/").arg(failing_server::refusingPort())
                             : server.url());
    QElapsedTimer wall;
    wall.start();
    // A failure that ends at once is given limits no load reaches, so it cannot end as a stall instead.
    const bool fast = c.limit == kFast;
    const std::vector<Outcome> outcomes =
        fast ? postMany(transport, url, 6, 50, kFast, kFast) : postMany(transport, url, 6, 50, c.stall, c.total);
    const qint64 wallMs = wall.elapsed();
    const qint64 slowest = failing_server::expectEachEndedAs(outcomes, c.expected, c.limit.count() + kMarginMs);
    if (!c.refused) {
      // A request that stalls on a loaded machine may end before the server has read it; never twice, even
      // when the connection breaks before the reply (the manager would send it again by itself).
      if (fast) {
        EXPECT_EQ(server.requests(), 300) << "each request reached the server once";
      } else {
        EXPECT_LE(server.requests(), 300) << "no request reached the server twice";
      }
    }
    // Every connection closed at both ends once the loop has turned.
    EXPECT_TRUE(failing_server::turnUntil([&] { return server.open() == 0; }, 2s)) << server.open() << " left open";
    failing_server::settle();
    const int fds = failing_server::openDescriptors();
    // Each request's manager quits its worker thread as it goes, and the system lists a thread until it has
    // wholly exited, which on a loaded machine comes a little after: a thread still there after that is kept.
    failing_server::turnUntil([&] { return failing_server::threads() <= threadsBase + 8; }, 2s);
    const int threads = failing_server::threads();
    EXPECT_LE(fds, fdsBase + 4) << "descriptors " << fdsBase << " -> " << fds;
    EXPECT_LE(threads, threadsBase + 8) << "threads " << threadsBase << " -> " << threads;
    std::printf("[ figures ] %-10s 300 requests in %lld ms, slowest %lld ms, fds %d -> %d, threads %d -> %d\n", name,
                static_cast<long long>(wallMs), static_cast<long long>(slowest), fdsBase, fds, threadsBase, threads);

    const std::vector<Outcome> next = postMany(transport, QUrl(good.url()), 1, 1);
    EXPECT_EQ(next[0].seen, Seen::Success) << "the request after the failures ended as " << nameOf(next[0].seen);
  }
}

// Fifty requests waiting on a server that never answers, and the service that made them goes: each still
// ends (at its stall limit) with its failure, and nothing is touched after it went.
// One request whose reply must be `want`: a success only when the whole of it came back.
QCoro::Task<void> postExpecting(std::shared_ptr<TallyTransport> transport, QUrl url, TallyPostLimits limits,
                                QByteArray want, Outcome& out) {
  std::exception_ptr failure;
  try {
    const TallyHttpReply reply = co_await transport->post(url, QByteArrayLiteral("<ENVELOPE/>"), limits);
    out.seen = reply.status == 200 && reply.body == want ? Seen::Success : Seen::Unexpected;
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  out.seen = classify(failure);
}

// Tally closes the connection after each reply, with or without its length; with none, the close ends
// it. A close met before the reply is read out must neither send the request again (an import would go
// into Tally twice) nor lose the reply.
TEST(TallyTransportRepeatedFailure, RepliesEndedByTheCloseAreReadWholeAndEachRequestIsSentOnce) {
  QByteArray body = "<ENVELOPE>";
  for (int i = 0; body.size() < 40000; ++i) body += "<LINE>" + QByteArray::number(i) + "</LINE>";
  body += "</ENVELOPE>";
  auto transport = std::make_shared<NetworkTallyTransport>();
  const TallyPostLimits limits{kFast, kFast, 1 << 20};
  for (const Failure framing : {Failure::Unframed, Failure::Good}) {
    SCOPED_TRACE(failing_server::nameOf(framing));
    FailingServer server(framing, body, "text/xml");
    const std::vector<Outcome> outcomes = failing_server::waves(
        6, 50, [&](Outcome& o) { return postExpecting(transport, QUrl(server.url()), limits, body, o); });
    int wrong = 0;
    for (const Outcome& o : outcomes)
      if (o.seen != Seen::Success && ++wrong <= 3) ADD_FAILURE() << "ended as " << nameOf(o.seen);
    EXPECT_EQ(wrong, 0) << "every reply read whole";
    EXPECT_EQ(server.requests(), 300) << "each request reached the server once";
  }
}

TEST(TallyTransportRepeatedFailure, TheServiceGoesWithFiftyRequestsInFlight) {
  FailingServer server(Failure::Silent);
  TallySettings settings(server.url());
  auto service = std::make_unique<TallyService>(TallyServiceOptions{nullptr, kStall, {}});
  std::vector<Outcome> outcomes(50);
  std::vector<QCoro::Task<void>> tasks;
  for (Outcome& o : outcomes)
    tasks.push_back([](TallyService& s, Outcome& out) -> QCoro::Task<void> {
      QElapsedTimer timer;
      timer.start();
      std::exception_ptr failure;
      try {
        co_await s.getTallyData(QStringLiteral("<ENVELOPE><HEADER><ID>List of Companies</ID></HEADER></ENVELOPE>"));
      } catch (...) {
        failure = std::current_exception();
      }
      out.seen = failure ? classify(failure) : Seen::Success;
      out.ms = timer.elapsed();
    }(*service, o));
  ASSERT_TRUE(failing_server::turnUntil([&] { return server.accepted() == 50; }, 5s));
  service.reset();
  ASSERT_TRUE(failing_server::allEnd(outcomes, 5s));
  for (const Outcome& o : outcomes) EXPECT_EQ(o.seen, Seen::Stalled) << nameOf(o.seen);
  EXPECT_TRUE(failing_server::turnUntil([&] { return server.open() == 0; }, 2s)) << server.open() << " left open";
}

}  // namespace tally_repeated_failure_test
