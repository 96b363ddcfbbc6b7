// GET and DELETE over the real transport against a local server: what goes on the wire, replies of any
// status, and each way the exchange can fail keeping its type.
#include "core/errors.h"
#include "recording_engine.h"
#include "services/api/http_transport.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace http_transport_methods_test {

using namespace std::chrono_literals;
using gst_engine_test::RecordingEngine;
using gst_engine_test::ScriptedAnswer;
using testing_support::run;
using Fault = ScriptedAnswer::Fault;

class TransportMethods : public ::testing::Test {
 protected:
  HttpRequest request(const char* target, std::chrono::milliseconds timeout = 5s) {
    HttpRequest r;
    r.url = QUrl::fromEncoded(QByteArray("http://127.0.0.1:") + QByteArray::number(engine.port()) + target,
                              QUrl::StrictMode);
    r.headers = {{"X-Velmora-Engine-Secret", "abc"}};
    r.body = "ignored";
    r.timeout = timeout;
    return r;
  }
  QCoro::Task<HttpReply> send(const QByteArray& method, HttpRequest r) {
    return method == "GET" ? transport.get(std::move(r)) : transport.deleteResource(std::move(r));
  }

  RecordingEngine engine;
  QtHttpTransport transport;
};

TEST_F(TransportMethods, SendsTheMethodAndHeadersAndGivesAnyStatusBack) {
  for (const QByteArray& method : {QByteArray("GET"), QByteArray("DELETE")}) {
    SCOPED_TRACE(method.constData());
    engine.clear();
    ScriptedAnswer missing;
    missing.status = 404;
    missing.body = R"({"ok":false,"error":"Route not found"})";
    engine.queue(missing);
    const HttpReply reply = run(send(method, request("/companies/a%2Fb%20c?x=1+2")));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, missing.body);
    EXPECT_EQ(reply.contentType, "application/json");
    ASSERT_EQ(engine.requests().size(), 1u);
    const auto& r = engine.requests().front();
    EXPECT_EQ(r.method, method);
    // The target goes as encoded: no "/" or space decoded, the plus sign kept.
    EXPECT_EQ(r.target, "/companies/a%2Fb%20c?x=1+2");
    EXPECT_EQ(r.headers.value("x-velmora-engine-secret"), "abc");
    EXPECT_TRUE(r.body.isEmpty());
  }
}

TEST_F(TransportMethods, FailuresKeepTheirKind) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closedPort = probe.serverPort();
  probe.close();

  const struct {
    const char* name;
    std::optional<Fault> fault;  // none: a closed port
    std::chrono::milliseconds delay;
    const char* kind;
    std::optional<TransportError::Kind> transportKind;
  } cases[] = {
      {"refused", std::nullopt, 0ms, "transport", TransportError::Kind::ConnectionRefused},
      {"closed without a reply", Fault::Close, 0ms, "transport", TransportError::Kind::ConnectionReset},
      {"reset", Fault::Reset, 0ms, "transport", TransportError::Kind::ConnectionReset},
      {"cut off in the body", Fault::CutOff, 0ms, "transport", TransportError::Kind::ConnectionReset},
      {"too slow", Fault::None, 2s, "timeout", std::nullopt},
  };
  for (const QByteArray& method : {QByteArray("GET"), QByteArray("DELETE")}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(method.constData()) + " " + c.name);
      engine.clear();
      HttpRequest r = request("/returns/progress", 400ms);
      if (!c.fault) {
        r.url.setPort(closedPort);
      } else {
        ScriptedAnswer a;
        a.fault = *c.fault;
        a.delay = c.delay;
        engine.fallback = a;
      }
      std::string kind = "none";
      try {
        run(send(method, r));
      } catch (const TimeoutError&) {
        kind = "timeout";
      } catch (const TransportError& e) {
        kind = "transport";
        EXPECT_EQ(c.transportKind, e.kind());
      }
      EXPECT_EQ(kind, c.kind);
      // Sent once: a broken exchange is the caller's to retry or not.
      if (c.fault) {
        EXPECT_EQ(engine.requests().size(), 1u);
      }
    }
  }
}

// A server on its own thread, outside any event loop: reads one POST by its stated length, counting the
// body's bytes as they come, and answers 200.
class ThreadServer {
 public:
  ThreadServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serveOne(); });
  }
  ~ThreadServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  quint16 port() const { return port_; }
  std::atomic<qint64> bodyBytes{0};

 private:
  void serveOne() {
    const int c = ::accept(listener_, nullptr, nullptr);
    if (c < 0) return;
    QByteArray in;
    char buf[65536];
    qint64 want = -1;
    qsizetype headEnd = -1;
    while (want < 0 || bodyBytes.load() < want) {
      const ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) break;
      if (headEnd < 0) {
        in.append(buf, n);
        headEnd = in.indexOf("\r\n\r\n");
        if (headEnd < 0) continue;
        const qsizetype at = in.toLower().indexOf("content-length:");
        want = in.mid(at + 15, in.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        bodyBytes.store(in.size() - headEnd - 4);
      } else {
        bodyBytes.fetch_add(n);
      }
    }
    const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    (void)::write(c, reply, sizeof reply - 1);
    ::close(c);
  }
  int listener_ = -1;
  quint16 port_ = 0;
  std::thread thread_;
};

HttpRequest upload(quint16 port, qsizetype bytes) {
  HttpRequest r;
  r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/ingest/vouchers").arg(port));
  r.body = QByteArray(bytes, 'x');
  r.timeout = 10s;
  return r;
}

// The body goes out whole while the caller's thread is busy and never returns to its event loop: its
// pieces are not asked of that thread. The caller's own client keeps its requests on the caller's thread.
TEST(TransportUploads, TheBodyGoesOutWhileTheCallersThreadIsBusy) {
  constexpr qsizetype kBody = 2 * 1024 * 1024;
  ThreadServer server;
  QtHttpTransport transport;
  QCoro::Task<HttpReply> task = transport.post(upload(server.port(), kBody));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (server.bodyBytes.load() < kBody && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);  // busy: no events handled here
  EXPECT_EQ(server.bodyBytes.load(), kBody);
  const HttpReply reply = run(std::move(task));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "ok");
}

TEST(TransportUploads, FailuresTimeOutsAndDroppedRequestsOnTheNetworkThread) {
  RecordingEngine engine;
  QtHttpTransport transport;
  const auto at = [&](std::chrono::milliseconds timeout) {
    HttpRequest r = upload(engine.port(), 300 * 1024);
    r.timeout = timeout;
    return r;
  };
  // A reply of any status is a reply.
  ScriptedAnswer refused;
  refused.status = 409;
  refused.body = R"({"ok":false})";
  engine.queue(refused);
  HttpReply reply = run(transport.post(at(5s)));
  EXPECT_EQ(reply.status, 409);
  EXPECT_EQ(reply.body, refused.body);
  ASSERT_EQ(engine.requests().size(), 1u);
  EXPECT_EQ(engine.requests().front().body.size(), 300 * 1024);

  // Broken exchanges keep their kind and go once.
  for (const Fault f : {Fault::Close, Fault::Reset, Fault::CutOff}) {
    engine.clear();
    ScriptedAnswer a;
    a.fault = f;
    engine.queue(a);
    EXPECT_THROW(run(transport.post(at(5s))), TransportError);
    EXPECT_EQ(engine.requests().size(), 1u);
  }

  // Too slow: the limit holds, then the transport still serves the next request.
  engine.clear();
  ScriptedAnswer slow;
  slow.delay = 2s;
  engine.queue(slow);
  EXPECT_THROW(run(transport.post(at(300ms))), TimeoutError);
  engine.queue(ScriptedAnswer{});
  EXPECT_EQ(run(transport.post(at(5s))).status, 200);

  // A caller that gives up (its task dropped) stops the request; the next one goes as usual.
  engine.clear();
  engine.queue(slow);
  {
    QCoro::Task<HttpReply> dropped = transport.post(at(5s));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (engine.requests().empty() && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(engine.requests().size(), 1u);
  }
  engine.queue(ScriptedAnswer{});
  EXPECT_EQ(run(transport.post(at(5s))).status, 200);

  // Refused addresses are refused before anything is sent.
  HttpRequest outside = at(5s);
  outside.url = QUrl(QStringLiteral("http://192.0.2.1/v1/x"));
  EXPECT_THROW(run(transport.post(outside)), RefusalError);
}

// A transport that goes while a request is waiting: the waiter hears at once, with a transport failure.
TEST(TransportUploads, ATransportGoneWithARequestInFlightFailsItsWaiter) {
  RecordingEngine engine;
  ScriptedAnswer slow;
  slow.delay = 3s;
  engine.fallback = slow;
  auto transport = std::make_unique<QtHttpTransport>();
  HttpRequest r = upload(engine.port(), 1024);
  r.timeout = 20s;
  QCoro::Task<HttpReply> task = transport->post(r);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (engine.requests().empty() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(engine.requests().size(), 1u);
  transport.reset();
  QElapsedTimer t;
  t.start();
  EXPECT_THROW(run(std::move(task)), TransportError);
  EXPECT_LT(t.elapsed(), 2000);
}

TEST(TransportMethodsBase, APostOnlyTransportRefusesTheOthers) {
  struct PostOnly : HttpTransport {
    QCoro::Task<HttpReply> post(HttpRequest) override { co_return HttpReply{}; }
    QCoro::Task<std::unique_ptr<HttpStreamReply>> postStreaming(HttpRequest) override { co_return std::unique_ptr<HttpStreamReply>(); }
  } postOnly;
  EXPECT_THROW(run(postOnly.get(HttpRequest{})), RefusalError);
  EXPECT_THROW(run(postOnly.deleteResource(HttpRequest{})), RefusalError);
}

}  // namespace http_transport_methods_test
