// GET and DELETE over the real transport against a local server: what goes on the wire, replies of any
// status, and each way the exchange can fail keeping its type.
#include "core/errors.h"
#include "recording_engine.h"
#include "services/api/http_transport.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>
#include <string>
#include <gtest/gtest.h>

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

// What became of an exchange, watched without waiting on it.
struct Outcome {
  bool ended = false;
  int status = 0;
  QByteArray body;
  std::string failure;
};

QCoro::Task<void> follow(QCoro::Task<HttpReply> call, std::shared_ptr<Outcome> out) {
  try {
    const HttpReply reply = co_await std::move(call);
    out->status = reply.status;
    out->body = reply.body;
  } catch (const TimeoutError&) {
    out->failure = "timeout";
  } catch (const std::exception& e) {
    out->failure = e.what();
  }
  out->ended = true;
}

// A transport that goes with an exchange out (its owner gone, say): the exchange still ends, with its
// answer or at its limit, so nothing awaiting it is left waiting for ever.
TEST_F(TransportMethods, AnExchangeOutlivesItsTransportToItsAnswerOrItsLimit) {
  const struct {
    const char* name;
    std::chrono::milliseconds delay, limit;
    int status;
    const char* failure;
  } cases[] = {
      {"answered after the transport went", 300ms, 5s, 200, ""},
      {"never answered in time", 5s, 400ms, 0, "timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedAnswer a;
    a.delay = c.delay;
    a.body = R"({"ok":true,"late":1})";
    engine.queue(a);
    auto going = std::make_unique<QtHttpTransport>();
    auto outcome = std::make_shared<Outcome>();
    QCoro::Task<void> following = follow(going->get(request("/returns/progress", c.limit)), outcome);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !engine.requests().empty(); }, 5s));
    engine.clear();
    going.reset();
    // What the transport let go is freed as the program's event loop would free it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return outcome->ended; }, 3s));
    EXPECT_EQ(outcome->failure, c.failure);
    EXPECT_EQ(outcome->status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(outcome->body, a.body);
    }
  }
}

// An answer that comes as its limit runs out (the program busy for a moment, and both the answer and the
// limit waiting when it looks again): whichever wins, the exchange ends once, with the answer or a time-out,
// and what is left of the other is dropped, not delivered to an exchange that has ended (which brought the
// whole program down).
TEST_F(TransportMethods, AnAnswerAtTheLimitEndsItsExchangeOnceWhicheverComesFirst) {
  ScriptedAnswer a;
  a.body = R"({"ok":true})";
  int answered = 0, timedOut = 0;
  for (int round = 0; round < 12; ++round) {
    engine.queue(a);
    auto outcome = std::make_shared<Outcome>();
    QCoro::Task<void> following = follow(transport.get(request("/health", 40ms)), outcome);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !engine.requests().empty(); }, 5s));
    engine.clear();
    // Busy past the limit while the answer arrives.
    QThread::msleep(120);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return outcome->ended; }, 5s));
    testing_support::pumpUntil([] { return false; }, 60ms);
    if (outcome->failure.empty()) {
      EXPECT_EQ(outcome->status, 200);
      EXPECT_EQ(outcome->body, a.body);
      ++answered;
    } else {
      EXPECT_EQ(outcome->failure, "timeout");
      ++timedOut;
    }
  }
  EXPECT_EQ(answered + timedOut, 12);
}

TEST_F(TransportMethods, AStreamReadsOnAfterItsTransportWent) {
  ScriptedAnswer a;
  a.body = "first\nsecond\n";
  a.contentType = "application/x-ndjson";
  engine.queue(a);
  auto going = std::make_unique<QtHttpTransport>();
  HttpRequest r = request("/stream");
  std::unique_ptr<HttpStreamReply> stream = run(going->postStreaming(std::move(r)));
  going.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(stream->status(), 200);
  EXPECT_EQ(run(stream->readLine(2s)), std::optional<QByteArray>("first"));
  EXPECT_EQ(run(stream->readAll(2s)), QByteArray("second\n"));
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
