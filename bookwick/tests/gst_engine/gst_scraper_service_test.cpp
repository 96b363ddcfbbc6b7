// The engine client over the wire: each operation's request as the engine receives it, the reply
// envelope's failures, time-outs, the secret on every request and the start failure passing through.
#include "core/clock.h"
#include "core/errors.h"
#include "gst_protocol_table.h"
#include "recording_engine.h"
#include "services/api/http_transport.h"
#include "platform/secure_store.h"
#include "services/gst_engine/gst_engine_launcher.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace gst_scraper_service_test {

using namespace gst_engine;
using namespace std::chrono_literals;
using gst_engine_test::RecordingEngine;
using gst_engine_test::Row;
using gst_engine_test::ScriptedAnswer;
using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }

class FakeGate : public GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override {
    ++starts;
    if (failure) throw GstEngineStartException(*failure);
    co_return;
  }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return key; }
  QString lastError() const override { return launcherError; }
  QString logTail() const override { return s("[engine restarted]"); }

  QUrl url;
  QByteArray key = "per-launch-7f3a";
  std::optional<QString> failure;
  QString launcherError;
  int starts = 0;
};

class GstClientTest : public ::testing::Test {
 protected:
  // The base address with a trailing slash, as a launcher may give it.
  GstClientTest() { gate.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(engine.port())); }

  GstScraperService& client(std::optional<std::chrono::milliseconds> ceiling = std::nullopt) {
    service = std::make_unique<GstScraperService>(transport, gate, GstScraperService::Options{ceiling});
    return *service;
  }

  RecordingEngine engine;
  FakeGate gate;
  std::shared_ptr<HttpTransport> transport = std::make_shared<QtHttpTransport>();
  std::unique_ptr<GstScraperService> service;
};

TEST_F(GstClientTest, EachOperationSendsWhatTheProtocolFixes) {
  GstScraperService& c = client();
  const std::vector<Row> rows = gst_engine_test::protocolTable();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine.clear();
    const int startsBefore = gate.starts;
    row.call(c);
    EXPECT_EQ(gate.starts, startsBefore + 1) << "the engine's start is awaited first";
    ASSERT_EQ(engine.requests().size(), 1u);
    const auto& r = engine.requests().front();
    EXPECT_EQ(r.method, row.method);
    EXPECT_EQ(r.target, row.target);
    EXPECT_EQ(r.headers.value("x-velmora-engine-secret"), "per-launch-7f3a");
    if (row.body) {
      EXPECT_EQ(r.body, row.body);
      EXPECT_EQ(r.headers.value("content-type"), "application/json");
    } else {
      EXPECT_TRUE(r.body.isEmpty());
    }
    // The request built without sending says the same, with the operation's time-out.
    EXPECT_EQ(row.built.method, row.method);
    EXPECT_EQ(row.built.path, s(row.target));
    EXPECT_EQ(row.built.timeout, row.timeout);
    EXPECT_EQ(row.built.body ? json::dump(*row.built.body) : QByteArray(), row.body ? QByteArray(row.body) : QByteArray());
  }
}

TEST(GstProtocol, MinimalDownloadBodyAndHealth) {
  GstDownloadScope bare;
  bare.companyId = s("ACME");
  EXPECT_EQ(json::dump(protocol::startDownloadBody(bare)), R"({"companyId":"ACME","forms":"ALL","financialYears":"ALL"})");
  const GstEngineRequest health = protocol::health();
  EXPECT_EQ(health.method, "GET");
  EXPECT_EQ(health.path, "/health");
  EXPECT_EQ(health.timeout, 10s);
}

TEST_F(GstClientTest, ACompanyIdIsOnePathSegmentAndOneQueryValue) {
  GstScraperService& c = client();
  const struct {
    const char* id;
    const char* segment;  // as the engine receives it
    const char* query;
    const char* sessionQuery;
  } cases[] = {
      {"a/b", "a%2Fb", "a%2Fb", "a%2Fb"},
      // Dots inside a segment are only text: no route changes.
      {"../health", "..%2Fhealth", "..%2Fhealth", "..%2Fhealth"},
      {"..\\x", "..%5Cx", "..%5Cx", "..%5Cx"},
      {"Acme Pvt. Ltd.", "Acme%20Pvt.%20Ltd.", "Acme%20Pvt.%20Ltd.", "Acme+Pvt.+Ltd."},
      {"x?y#z%41", "x%3Fy%23z%2541", "x%3Fy%23z%2541", "x%3Fy%23z%2541"},
      {"A+B & C=D", "A%2BB%20%26%20C%3DD", "A%2BB%20%26%20C%3DD", "A%2BB+%26+C%3DD"},
      {"Mäx", "M%C3%A4x", "M%C3%A4x", "M%C3%A4x"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.id);
    engine.clear();
    run(c.deleteCompany(s(k.id)));
    run(c.years(s(k.id)));
    run(c.otpSession(s(k.id)));
    ASSERT_EQ(engine.requests().size(), 3u);
    EXPECT_EQ(engine.requests()[0].target, QByteArray("/companies/") + k.segment);
    EXPECT_EQ(engine.requests()[1].target, QByteArray("/returns/years?companyId=") + k.query);
    EXPECT_EQ(engine.requests()[2].target, QByteArray("/gsp/session?companyId=") + k.sessionQuery);
  }
  // An id of dots alone would be a dot segment, which the platform's URLs remove: it is refused unsent.
  engine.clear();
  for (const char* id : {"", ".", ".."}) EXPECT_THROW(run(c.deleteCompany(s(id))), RefusalError) << id;
  EXPECT_TRUE(engine.requests().empty());
}

// Runs a call and gives its failure's type and text.
template <typename T>
std::pair<std::string, QString> failureOf(QCoro::Task<T> task) {
  try {
    run(std::move(task));
  } catch (const GstEngineException& e) {
    return {"engine", e.userMessage()};
  } catch (const GstEngineStartException& e) {
    return {"start", e.userMessage()};
  } catch (const TimeoutError& e) {
    return {"timeout", e.userMessage()};
  } catch (const TransportError& e) {
    return {"transport", e.userMessage()};
  } catch (const FormatError& e) {
    return {"format", e.userMessage()};
  }
  return {"none", QString()};
}

TEST_F(GstClientTest, TheEnvelopesFailures) {
  GstScraperService& c = client();
  const struct {
    const char* name;
    int status;
    const char* body;
    const char* kind;
    const char* text;
  } cases[] = {
      {"ok false under 200", 200, R"({"ok":false,"error":"Log in to the GST portal first."})", "engine",
       "Log in to the GST portal first."},
      {"ok false under 500", 500, R"({"ok":false,"error":"Log in to the GST portal first."})", "engine",
       "Log in to the GST portal first."},
      {"an error status without ok", 404, R"({"error":"No such company"})", "engine", "No such company"},
      {"an error without its text", 500, R"({"ok":false})", "engine", "Request failed"},
      {"ok false under 200 without text", 200, R"({"ok":false,"error":null})", "engine", "Request failed"},
      {"a gateway's page", 502, "<html><body>Bad Gateway</body></html>", "engine",
       "Engine returned an unreadable reply (HTTP 502)."},
      {"a list body", 200, "[1,2,3]", "engine", "Engine returned an unreadable reply (HTTP 200)."},
      {"an empty body", 204, "", "engine", "Engine returned an unreadable reply (HTTP 204)."},
      {"a companies list of texts", 200, R"({"companies":["ACME"]})", "format",
       "The GST engine's reply could not be read."},
      {"a companies key that is no list", 200, R"({"companies":{"id":"ACME"}})", "format",
       "The GST engine's reply could not be read."},
      {"no ok is success", 200, R"({"companies":[{"id":"ACME"}]})", "none", ""},
      {"ok true", 201, R"({"ok":true,"companies":null})", "none", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ScriptedAnswer a;
    a.status = k.status;
    a.body = k.body;
    if (k.status == 502) a.contentType = "text/html";
    engine.queue(a);
    const auto [kind, text] = failureOf(c.companies());
    EXPECT_EQ(kind, k.kind);
    EXPECT_EQ(text, s(k.text));
  }
  // A success reads the records.
  ScriptedAnswer listed;
  listed.body = R"({"companies":[{"id":"ACME","gstin":"27AAACR5055K1Z5","authMode":"otp"},{"id":"Beta"}]})";
  engine.queue(listed);
  const std::vector<GstCompany> companies = run(c.companies());
  ASSERT_EQ(companies.size(), 2u);
  EXPECT_TRUE(companies[0].usesOtp());
  EXPECT_EQ(companies[1].label(), "Beta");
}

TEST_F(GstClientTest, AnOlderEngineCannotDeleteCompanies) {
  GstScraperService& c = client();
  ScriptedAnswer old;
  old.status = 404;
  old.body = R"({"ok":false,"error":"Route not found: DELETE /companies/ACME"})";
  engine.queue(old);
  EXPECT_EQ(failureOf(c.deleteCompany(s("ACME"))),
            std::pair(std::string("engine"),
                      s("The GST component running on this computer is older than this app and cannot delete "
                        "companies. Close the app, open it again, and try once more.")));
  ScriptedAnswer other;
  other.status = 409;
  other.body = R"({"ok":false,"error":"A download is running for ACME"})";
  engine.queue(other);
  EXPECT_EQ(failureOf(c.deleteCompany(s("ACME"))), std::pair(std::string("engine"), s("A download is running for ACME")));
  ScriptedAnswer done;
  done.body = R"({"ok":true,"deleted":{"files":12.9}})";
  engine.queue(done);
  EXPECT_EQ(run(c.deleteCompany(s("ACME"))).files, 12);
}

TEST_F(GstClientTest, ASlowReplyIsATimeOutAndLeavesNoConnectionTaken) {
  GstScraperService& c = client(300ms);
  ScriptedAnswer slow;
  slow.delay = 10s;
  // More stalled requests than the client keeps connections to one host.
  for (int i = 0; i < 8; ++i) engine.queue(slow);
  for (int i = 0; i < 8; ++i) {
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(failureOf(c.progress(s("ACME"))).first, "timeout");
    EXPECT_LT(t.elapsed(), 2000);
  }
  EXPECT_GT(engine.heldOpen(), 0) << "the last stalled exchanges are still open right after their time-out";
  // A prompt reply still gets through at once.
  ScriptedAnswer prompt;
  prompt.body = R"({"running":true,"percent":40})";
  engine.queue(prompt);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(run(c.progress(s("ACME"))).percent, 40);
  EXPECT_LT(t.elapsed(), 1500);
  // Nobody waits on the timed-out calls, yet the client closes each one a moment after its limit.
  QDeadlineTimer closing(5000);
  while (engine.heldOpen() > 0 && !closing.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(engine.heldOpen(), 0);
}

TEST_F(GstClientTest, AStartFailurePassesThroughAndNothingIsSent) {
  gate.failure = s("Another program is using port 3000 (java.exe, PID 4242). The GST engine needs that port. "
                   "Close that program and try again.");
  GstScraperService& c = client();
  EXPECT_EQ(failureOf(c.companies()), std::pair(std::string("start"), *gate.failure));
  EXPECT_TRUE(engine.requests().empty());

  // The hub's start keeps the message and never fails.
  gate.launcherError = s("launcher's own last error");
  EXPECT_FALSE(run(c.startEngine()));
  EXPECT_EQ(c.engineError(), *gate.failure);
  EXPECT_TRUE(c.engineErrorForUser().startsWith(s("Another program is using port 3000 on this computer")));
  EXPECT_EQ(c.engineLogTail(), "[engine restarted]");
  gate.failure.reset();
  EXPECT_TRUE(run(c.startEngine()));
  EXPECT_EQ(c.engineError(), "launcher's own last error");
}

TEST_F(GstClientTest, TransportFailuresStayTyped) {
  GstScraperService& c = client(2s);
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closed = probe.serverPort();
  probe.close();
  gate.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed));
  try {
    run(c.companies());
    ADD_FAILURE() << "reached a closed port";
  } catch (const TransportError& e) {
    EXPECT_EQ(e.kind(), TransportError::Kind::ConnectionRefused);
  }
}

TEST(GstScraperServiceInstance, GoesThroughTheInstalledLauncher) {
  QTemporaryDir tmp;
  MemorySecureStore store;
  ScopedSecureStore scopedStore{store};
  GstEngineLauncher::Options o;
  // No gst_engine folder anywhere, and nothing answering on the port.
  o.executableDir = tmp.path();
  o.appSupportRoot = [&] { return tmp.path(); };
  o.httpGet = [](HttpRequest) -> QCoro::Task<HttpReply> {
    throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("refused"));
    co_return HttpReply{};
  };
  GstEngineLauncher launcher(o);
  GstEngineLauncher::setInstance(&launcher);
  GstScraperService& c = GstScraperService::instance();
  EXPECT_FALSE(run(c.startEngine()));
  EXPECT_EQ(c.engineError(),
            s("GST engine files were not found. Expected a \"gst_engine\" folder next to the application."));
  EXPECT_EQ(c.engineErrorForUser(),
            s("Part of the GST component is missing from this installation. Reinstall Velmora, then try again."));
  EXPECT_THROW(run(c.companies()), GstEngineStartException);
  GstEngineLauncher::setInstance(nullptr);
}

}  // namespace gst_scraper_service_test
