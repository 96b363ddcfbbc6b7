// The call client over real HTTP against the cloud stand-in on a loopback port.
#include "core/log.h"
#include "services/api/api_client.h"
#include "services/api/typed_apis.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/api/api_test_support.h"

#include <QEventLoop>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace api_client_standin_test {

using namespace api_test;
using namespace std::chrono_literals;
using cloud_standin::CloudStandin;
using cloud_standin::Fault;

class StandinTest : public ApiFixture {
 protected:
  // A constructor cannot use ASSERT, so a failed listen is recorded here and the test body still
  // runs.
  StandinTest() { EXPECT_TRUE(standin.listen()); }

  std::unique_ptr<ApiClient> client(std::chrono::milliseconds timeout = 60s,
                                    std::shared_ptr<HttpTransport> over = nullptr) {
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    // The client gets a bare pointer; the fixture keeps ownership of the cache.
    options.cache = cache.get();
    options.timeout = timeout;
    return std::make_unique<ApiClient>(over ? over : std::make_shared<QtHttpTransport>(), tokens, options);
  }

  CloudStandin standin;
};

const QByteArray kSales = "/v1/rpc/getSalesDashboard";

TEST_F(StandinTest, HeadersGoInOrderAndTheReplyEchoesTheSelection) {
  session.name = QStringLiteral("ACCOUNTS-PC");
  auto c = client();
  const Json args{{"companyGuid", "C1"}, {"fromDate", "20250401"}, {"toDate", "20260331"}};
  const Json data = run(c->rpc(QStringLiteral("getSalesDashboard"), args));
  EXPECT_EQ(data["selection"], (Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20260331"}}));

  ASSERT_EQ(standin.requests().size(), 1);
  // The list is held in a local so that the reference taken from it below stays valid for the rest
  // of the test.
  const auto recorded = standin.requests();
  const auto& r = recorded[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, kSales);
  EXPECT_EQ(r.json(), args);
  // The network library adds headers of its own, so only these are compared. The loop keeps
  // arrival order, which means the lists match only if each header came exactly once and in this
  // order.
  const QList<QByteArray> ours = {"authorization",  "content-type",  "x-user-email",  "x-account-id",
                                  "x-app-platform", "x-app-version", "x-device-name", "x-app-device"};
  QList<QByteArray> seen;
  for (const QByteArray& name : r.headerNames())
    if (ours.contains(name)) seen.append(name);
  EXPECT_EQ(seen, ours);
  EXPECT_EQ(r.header("authorization"), "Bearer tok-1");
  EXPECT_EQ(r.header("content-type"), "application/json");
  EXPECT_EQ(r.header("x-user-email"), "owner@example.com");
  EXPECT_EQ(r.header("x-account-id"), "ws-1");
  EXPECT_EQ(r.header("x-app-platform"), "windows");
  EXPECT_EQ(r.header("x-app-version"), "1.0.4");
  EXPECT_EQ(r.header("x-device-name"), "ACCOUNTS-PC");
  EXPECT_EQ(r.header("x-app-device"), "gen-00112233445566778899aabbccddeeff");
}

TEST_F(StandinTest, AuthFaults) {
  auto c = client();
  tokens->setRefreshed(TokenResult::ok(QStringLiteral("tok-2")));
  // A queued fault is used up by one request. The first send gets the 401, and the resend with the
  // refreshed token gets the normal reply, which makes two requests.
  standin.queueFault(QStringLiteral("getSalesDashboard"), {Fault::Plain401});
  run(c->rpc(QStringLiteral("getSalesDashboard"), Json{{"companyGuid", "C1"}}));
  ASSERT_EQ(standin.requests().size(), 2);
  EXPECT_EQ(standin.requests()[1].header("authorization"), "Bearer tok-2");

  // This clears the recorded requests but not the token source's counters. The forced refresh
  // counted below is therefore the one from the plain 401 above, and the revoked session must add
  // none.
  standin.clearRequests();
  standin.queueFault(QStringLiteral("listMyCompanies"), {Fault::Revoked401});
  const ApiException revoked = apiFailure(c->rpc(QStringLiteral("listMyCompanies")));
  EXPECT_EQ(revoked.code(), QStringLiteral("session_revoked"));
  EXPECT_EQ(standin.requests().size(), 1);
  EXPECT_EQ(tokens->forcedRefreshes(), 1) << "no refresh for a revoked session";
  EXPECT_EQ(session.revokedReports.size(), 1u);
}

TEST_F(StandinTest, BrokenRepliesAndConnections) {
  auto c = client();
  standin.queueFault(QStringLiteral("listMyCompanies"), {Fault::Html502});
  ApiException e = apiFailure(c->rpc(QStringLiteral("listMyCompanies")));
  EXPECT_EQ(e.statusCode(), 502);
  EXPECT_EQ(e.code(), QStringLiteral("malformed_response"));
  // The page's markup must not reach text that a user may see.
  EXPECT_FALSE(e.message().contains(QStringLiteral("html")));

  standin.queueFault(QStringLiteral("listMyCompanies"), {Fault::NonJson});
  EXPECT_EQ(apiFailure(c->rpc(QStringLiteral("listMyCompanies"))).code(), QStringLiteral("malformed_response"));

  // A read whose connection drops is asked again.
  standin.clearRequests();
  // Two drops use up attempts one and two, and the third is answered. The waits of 1 s and 2 s are
  // the only ones in the whole test, so the unreadable replies above were not retried. The clock
  // is fake, so no real time passes.
  standin.queueFault(QStringLiteral("listMyCompanies"), {Fault::Drop});
  standin.queueFault(QStringLiteral("listMyCompanies"), {Fault::Drop});
  run(c->rpc(QStringLiteral("listMyCompanies")));
  EXPECT_EQ(standin.requests().size(), 3);
  EXPECT_EQ(clock.sleeps(), (std::vector<std::chrono::milliseconds>{1000ms, 2000ms}));
}

TEST_F(StandinTest, AWriteWhoseConnectionDroppedIsNotSentAgain) {
  auto c = client();
  standin.queueFault(QStringLiteral("enqueueVoucher"), {Fault::Drop});
  EXPECT_THROW(run(c->post(QStringLiteral("/v1/rpc/enqueueVoucher"), Json{{"voucher", "V1"}})), ApiTransportException);
  EXPECT_EQ(standin.countFor("/v1/rpc/enqueueVoucher"), 1);
  EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(StandinTest, ASlowReplyTimesOutOnceAndIsNotRetried) {
  auto c = client(300ms);
  // The reply is held for 3000 ms against a 300 ms limit, both in real time. A time-out is its own
  // exception type and, even for a read, ends the call after one send.
  standin.queueFault(QStringLiteral("listMyCompanies"), {Fault::Slow, 3000});
  EXPECT_THROW(run(c->rpc(QStringLiteral("listMyCompanies"))), TimeoutError);
  EXPECT_EQ(standin.requests().size(), 1);
}

// Lets the event loop run for a while (replies the stand-in delayed fire in it).
void spin(std::chrono::milliseconds span) {
  QEventLoop loop;
  // The timer can fire only once exec() is turning the loop, so starting it first does not lose
  // the quit.
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
}

// The manager keeps six connections to a host. A call that times out must give its connection back, or
// the seventh call in a row never reaches the server.
TEST_F(StandinTest, SevenTimeOutsInARowThenACallThatSucceeds) {
  // Both clients must use this one transport. With a transport of its own, the patient client
  // would start with unused connections and would pass even if the time-outs had kept theirs.
  auto transport = std::make_shared<QtHttpTransport>();
  auto impatient = client(60ms, transport);  // the stand-in, on this thread, takes the request well within it
  // One stall for each impatient call, so the eighth call finds no fault queued. The count of 8
  // below is these seven plus the patient one.
  for (int i = 0; i < 7; ++i) standin.queueFault(QStringLiteral("listMyCompanies"), {Fault::Stall});
  for (int i = 0; i < 7; ++i) EXPECT_THROW(run(impatient->rpc(QStringLiteral("listMyCompanies"))), TimeoutError) << i;
  auto patient = client(10s, transport);
  EXPECT_EQ(run(patient->rpc(QStringLiteral("listMyCompanies"))).size(), 1u);
  EXPECT_EQ(standin.countFor("/v1/rpc/listMyCompanies"), 8) << "every call reached the server";
}

TEST_F(StandinTest, ADelayedReplyToAClientThatHasGoneIsDroppedSafely) {
  auto transport = std::make_shared<QtHttpTransport>();
  auto impatient = client(100ms, transport);
  // Each call gives up after 100 ms, so requests go out near 0, 100 and 200 ms and their replies
  // fall due near 250, 350 and 450 ms. The transport goes near 300 ms and the spin lasts until
  // about 700 ms, which covers the late ones.
  for (int i = 0; i < 3; ++i) standin.queueFault(QStringLiteral("listMyCompanies"), {Fault::Slow, 250});
  for (int i = 0; i < 3; ++i) EXPECT_THROW(run(impatient->rpc(QStringLiteral("listMyCompanies"))), TimeoutError);
  impatient.reset();
  transport.reset();
  spin(400ms);  // the delayed replies fire after their clients have gone
  auto c = client();
  EXPECT_EQ(run(c->rpc(QStringLiteral("listMyCompanies"))).size(), 1u);
}

// However a reply is cut off (before its declared length, with no length at all, or chunked without its
// last chunk), it is the same transport failure: a read is asked again, a write is not.
TEST_F(StandinTest, AReplyCutOffAnyWayIsATransportFailure) {
  const Fault shapes[] = {Fault::CutOff, Fault::CutOffUnframed, Fault::CutOffChunked};
  // The write needs a success reply to cut short. If the client accepted the cut version, it would
  // look like a voucher that was queued.
  standin.setReply(QStringLiteral("enqueueVoucher"), Json{{"ok", true}, {"data", {{"queued", true}}}});
  for (const Fault shape : shapes) {
    SCOPED_TRACE(static_cast<int>(shape));
    standin.clearRequests();
    // Recorded requests are cleared for each shape, but the clock keeps its sleeps from earlier
    // rounds, so the new wait is counted from here.
    const std::size_t sleptBefore = clock.sleeps().size();
    auto c = client();
    standin.queueFault(QStringLiteral("listMyCompanies"), {shape});
    EXPECT_EQ(run(c->rpc(QStringLiteral("listMyCompanies"))).size(), 1u);
    // One cut-off reply and one whole one, with a single 1 s wait between them.
    EXPECT_EQ(standin.countFor("/v1/rpc/listMyCompanies"), 2);
    ASSERT_EQ(clock.sleeps().size(), sleptBefore + 1);
    EXPECT_EQ(clock.sleeps().back(), 1000ms);

    standin.queueFault(QStringLiteral("enqueueVoucher"), {shape});
    // Caught by hand rather than with EXPECT_THROW, so that the number of attempts can be read
    // from the exception.
    try {
      run(c->post(QStringLiteral("/v1/rpc/enqueueVoucher"), Json{{"voucher", "V1"}}));
      ADD_FAILURE() << "a cut-off reply was taken as the answer";
    } catch (const ApiTransportException& e) {
      EXPECT_EQ(e.attempts(), 1);
    }
    EXPECT_EQ(standin.countFor("/v1/rpc/enqueueVoucher"), 1);
  }
}

TEST_F(StandinTest, AReplyWithAByteOrderMarkIsRead) {
  auto c = client();
  // The mark stands before the opening brace. The body must still decode as a normal envelope,
  // which reading the selection proves.
  standin.queueFault(QStringLiteral("getSalesDashboard"), {Fault::Bom});
  const Json data = run(c->rpc(QStringLiteral("getSalesDashboard"), Json{{"companyGuid", "C1"}}));
  EXPECT_EQ(data["selection"]["company_guid"], "C1");
}

TEST(CloudStandinFaults, EveryFaultHasAName) {
  const QStringList names = cloud_standin::faultNames();
  // The count is fixed on purpose: a fault added to or removed from the list fails here until the
  // number is changed.
  EXPECT_EQ(names.size(), 11);
  for (const QString& n : names) {
    ASSERT_TRUE(cloud_standin::faultNamed(n).has_value()) << n.toStdString();
    // Names are matched without regard to case, but a near miss such as "sloww" finds nothing.
    EXPECT_EQ(cloud_standin::faultNamed(n.toUpper()), cloud_standin::faultNamed(n));
  }
  EXPECT_FALSE(cloud_standin::faultNamed(QStringLiteral("sloww")).has_value());
}

TEST_F(StandinTest, ARefusedWriteIsTriedThreeTimes) {
  // Listening without a port number takes a free one. The number is read before close() and
  // nothing listens there afterwards, so connecting to it is refused.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closedPort = probe.serverPort();
  probe.close();
  ApiClient::Options options;
  options.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
  options.cache = cache.get();
  ApiClient c(std::make_shared<QtHttpTransport>(), tokens, options);
  try {
    // A refused connection never carried the request, so even a write can go again without the
    // risk of doing it twice. That is why this one gets three attempts where a dropped write gets
    // one.
    run(c.post(QStringLiteral("/v1/queue/enqueue"), Json::object()));
    ADD_FAILURE() << "reached a closed port";
  } catch (const ApiTransportException& e) {
    EXPECT_EQ(e.attempts(), 3);
    EXPECT_EQ(e.kind(), TransportError::Kind::ConnectionRefused);
  }
}

TEST(HttpTransportRules, PlainHttpOnlyToThisComputer) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {{"https://cloud.example.in", true}, {"http://127.0.0.1:8080", true},
                        {"http://localhost:1", true},       {"http://[::1]:9", true},
                        {"http://10.0.0.5", false},         {"http://cloud.example.in", false},
                        {"ftp://127.0.0.1", false},         {"not a url", false}};
  for (const auto& c : cases)
    EXPECT_EQ(QtHttpTransport::allowedUrl(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}

TEST_F(StandinTest, TypedWrappersReadTheStandinReplies) {
  auto c = client();
  // The typed wrappers take no client as an argument. They find it through this static instance,
  // so it must be set before the first wrapper call.
  ApiClient::setInstance(c.get());
  const QList<Json> companies = run(CompaniesApi::instance().listMyCompanies());
  ASSERT_EQ(companies.size(), 2) << "the ones without a usable guid are dropped, a numeric guid stays";
  EXPECT_EQ(companies[0]["company_guid"], "c0ffee00-0000-4000-8000-000000000001");
  // The numeric guid stays a number and is not turned into text.
  EXPECT_EQ(companies[1]["company_guid"], 42);
  EXPECT_EQ(standin.requests()[0].json(), (Json{{"only_fully_synced", false}}));

  const auto identity = run(CompanyMetaApi().fetch(QStringLiteral("C1")));
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->companyName, QStringLiteral("Sharma Traders"));
  EXPECT_EQ(identity->addressLine, QStringLiteral("Pune, 411001, Maharashtra"));
  EXPECT_EQ(identity->pan, QStringLiteral("ABCDE1234F"));
  EXPECT_EQ(identity->gstin, QStringLiteral("27ABCDE1234F1Z5"));

  standin.queueFault(QStringLiteral("getCompanyMeta"), {Fault::Html502});
  // The capture has to exist before the call whose log line it is to catch. The failed lookup
  // itself throws nothing: the caller gets an empty optional and the cause goes to the log.
  vlog::Capture log;
  EXPECT_FALSE(run(CompanyMetaApi().fetch(QStringLiteral("C1"))).has_value());
  EXPECT_TRUE(log.contains(QStringLiteral("getCompanyMeta failed (letterhead unavailable): ")));
  const int before = standin.requests().size();
  EXPECT_FALSE(run(CompanyMetaApi().fetch(QStringLiteral("   "))).has_value());
  EXPECT_EQ(standin.requests().size(), before) << "a blank guid makes no call";
}

// Sends raw bytes to the stand-in and gives what came back; `closed` tells whether the stand-in closed the
// connection within 5 s.
QByteArray exchange(quint16 port, const QList<QByteArray>& pieces, bool* closed) {
  // A plain socket is used because these tests send requests that a proper HTTP client would not
  // produce.
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_TRUE(socket.waitForConnected(5000));
  QByteArray got;
  QEventLoop loop;
  // The loop is the context of these connections. It is declared after the socket and the buffer
  // and so is destroyed first, which ends the connections before anything they use goes away.
  QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { got += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  // Pieces go one event-loop turn apart, so the stand-in sees a head that grows.
  for (const QByteArray& piece : pieces) {
    if (socket.state() != QAbstractSocket::ConnectedState) break;
    socket.write(piece);
    socket.flush();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // If the socket has already closed, its disconnected signal is past and could no longer end the
  // loop. Entering it then would wait out the full 5 s.
  if (socket.state() == QAbstractSocket::ConnectedState) loop.exec();
  got += socket.readAll();
  *closed = socket.state() != QAbstractSocket::ConnectedState;
  return got;
}

// Each extra header must end with its own line break, since the Content-Length line follows
// directly. The length is taken from the body, so {"companyGuid":"C1"} is announced as 20 bytes.
QByteArray post(const QByteArray& extraHeaders, const QByteArray& body) {
  return "POST /v1/rpc/getSalesDashboard HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
         extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

TEST_F(StandinTest, AnOversizedOrUnmeasuredRequestIsRefusedAndItsConnectionClosed) {
  const QByteArray args = R"({"companyGuid":"C1"})";
  // The padding alone is as long as the limit for the whole head, so the header name and request
  // line push it over.
  const QByteArray bigHeader = "X-Padding: " + QByteArray(CloudStandin::kMaxHeadBytes, 'a') + "\r\n";
  struct Case {
    const char* what;
    QList<QByteArray> pieces;
    const char* status;
  };
  // A head that never ends arrives in small pieces: it must be cut off, not kept growing.
  QList<QByteArray> endless;
  // The request line is followed by 39 pieces of 1024 bytes, 39,936 bytes in all, and no blank
  // line. The total passes 16 KiB with the sixteenth piece.
  for (int i = 0; i < 40; ++i) endless << (i == 0 ? QByteArray("POST /v1/rpc/x HTTP/1.1\r\n") : QByteArray(1024, 'h'));
  const Case cases[] = {
      {"a head over 16 KiB", {post(bigHeader, args)}, "HTTP/1.1 431 "},
      {"a head that never ends", endless, "HTTP/1.1 431 "},
      {"a stated body over the limit",
       {"POST /v1/rpc/getSalesDashboard HTTP/1.1\r\nContent-Length: " + QByteArray::number(CloudStandin::kMaxBodyBytes + 1) +
        "\r\n\r\n{\"companyGuid\":"},
       "HTTP/1.1 413 "},
      {"a negative length", {"POST /v1/rpc/getSalesDashboard HTTP/1.1\r\nContent-Length: -5\r\n\r\n{}"}, "HTTP/1.1 400 "},
      {"two different lengths",
       {"POST /v1/rpc/getSalesDashboard HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 20\r\n\r\n{}"},
       "HTTP/1.1 400 "},
      {"a chunked body", {"POST /v1/rpc/getSalesDashboard HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n"},
       "HTTP/1.1 400 "},
  };
  // Each refusal many times over: the stand-in keeps nothing of them and still serves a good request.
  for (int round = 0; round < 5; ++round)
    for (const Case& c : cases) {
      // Reset for each exchange, so that an earlier closed connection cannot pass for this one.
      bool closed = false;
      const QByteArray reply = exchange(standin.port(), c.pieces, &closed);
      EXPECT_TRUE(reply.startsWith(c.status)) << c.what << ": " << reply.left(80).toStdString();
      EXPECT_TRUE(closed) << c.what;
    }
  EXPECT_TRUE(standin.requests().isEmpty()) << "no refused request reached a handler";

  // The largest head allowed, and a body near the limit, are served.
  const QByteArray fits = "X-Padding: " + QByteArray(CloudStandin::kMaxHeadBytes - 400, 'a') + "\r\n";
  bool closed = false;
  EXPECT_TRUE(exchange(standin.port(), {post(fits, args)}, &closed).startsWith("HTTP/1.1 200 "));
  // Just over 8 MiB of valid JSON, so the limit on the body has to stay above that.
  const QByteArray bigBody = R"({"companyGuid":"C1","pad":")" + QByteArray(8 * 1024 * 1024, 'p') + "\"}";
  EXPECT_TRUE(exchange(standin.port(), {post({}, bigBody)}, &closed).startsWith("HTTP/1.1 200 "));
  // Only the two served requests were recorded; the thirty refused ones left no trace.
  EXPECT_EQ(standin.requests().size(), 2);
}

}  // namespace api_client_standin_test
