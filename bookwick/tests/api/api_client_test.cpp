// The call client against a scripted transport: classification, retries on the fake clock, the reply
// envelope, token refresh, shared reads and the on-device hook.
#include "core/log.h"
#include "services/api/api_client.h"
#include "tests/api/api_test_support.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace api_client_test {

using namespace api_test;
using namespace std::chrono_literals;
using Kind = TransportError::Kind;

// The tests script the transport through its steps, one for each send. A send that finds no step
// left gets a successful reply, so a test scripts only the replies it cares about. Waits go to the
// fake clock and return without real delay.
class ApiClientTest : public ApiFixture {};

// Gives the first header with exactly this name, in the same letter case. A missing header and an
// empty one both give an empty value, so tests for absence use hasHeader instead.
QByteArray headerOf(const HttpRequest& r, const QByteArray& name) {
  for (const auto& h : r.headers)
    if (h.name == name) return h.value;
  return {};
}

bool hasHeader(const HttpRequest& r, const QByteArray& name) {
  for (const auto& h : r.headers)
    if (h.name == name) return true;
  return false;
}

// The dates are fixed and only the company varies. Calls for the same company are identical reads,
// and another company makes a different one.
Json salesArgs(const char* company = "C1") {
  return Json{{"companyGuid", company}, {"fromDate", "20250401"}, {"toDate", "20260331"}};
}

TEST(ApiClassification, ReadsWritesLogOnlyAndSharedReads) {
  struct Case {
    const char* path;
    const char* name;
    bool read, logOnly, shared;
  };
  // The three answers are separate rules. A read need not be shared, as listMyCompanies shows, and
  // a log-only call is not a read. The verb counts only with a capital after it, so getter is a
  // plain write.
  const Case cases[] = {
      {"/v1/rpc/getSalesDashboard", "getSalesDashboard", true, false, true},
      {"/v1/rpc/listMyCompanies", "listMyCompanies", true, false, false},
      {"/v1/rpc/runReadQuery", "runReadQuery", true, false, true},
      {"/v1/rpc/getter", "getter", false, false, false},  // no capital after the verb
      {"/v1/rpc/setCompanySyncProcess", "setCompanySyncProcess", false, false, false},
      {"/v1/rpc/logAskEvent", "logAskEvent", false, true, false},
      {"/v1/rpc/downloadCompanyTable", "downloadCompanyTable", false, true, false},
      // a post passes its path as the name: never a read, even when the path names a list call
      {"/v1/rpc/listMySignedInDevices", "/v1/rpc/listMySignedInDevices", false, false, false},
      {"/v1/ingest/vouchers", "/v1/ingest/vouchers", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const QString path = QString::fromLatin1(c.path), name = QString::fromLatin1(c.name);
    EXPECT_EQ(ApiClient::isRead(path, name), c.read);
    EXPECT_EQ(ApiClient::isLogOnly(path, name), c.logOnly);
    EXPECT_EQ(ApiClient::isSharedRead(path, name), c.shared);
  }
}

TEST_F(ApiClientTest, PostCountsAsWriteAroundTheCallEvenWhenItFails) {
  auto client = makeClient();
  // The counter is static and other tests move it too, so only the difference from this value
  // means anything.
  const qint64 before = ApiClient::writeCounter();
  run(client->post(QStringLiteral("/v1/rpc/listMySignedInDevices"), Json::object()));
  // A write counts once before it is sent and once after it ends. A shared read that overlaps the
  // write can therefore notice it from either side.
  EXPECT_EQ(ApiClient::writeCounter(), before + 2);

  // The failed write must add its two as well, because a write that ended in an error may still
  // have changed data on the server.
  transport->steps.push_back(envelope(500, Json{{"ok", false}}));
  apiFailure(client->post(QStringLiteral("/v1/queue/enqueue"), Json::object()));
  EXPECT_EQ(ApiClient::writeCounter(), before + 4);

  run(client->rpc(QStringLiteral("getMetricValue"), Json::object()));
  EXPECT_EQ(ApiClient::writeCounter(), before + 4) << "a read leaves the counter alone";
}

TEST_F(ApiClientTest, ReadRetriesTransportFailuresAfterOneThenTwoSeconds) {
  auto client = makeClient();
  // Three steps for three attempts: the waits of 1 s and 2 s fall between them, and the last
  // attempt brings the data.
  transport->steps = {failing(Kind::ConnectionReset), failing(Kind::ConnectionReset), ok(Json{{"n", 7}})};
  vlog::Capture log;
  const Json data = run(client->rpc(QStringLiteral("getLedgerVouchers"), Json::object()));
  EXPECT_EQ(data, (Json{{"n", 7}}));
  EXPECT_EQ(transport->sent.size(), 3);
  EXPECT_EQ(clock.sleeps(), (std::vector<std::chrono::milliseconds>{1000ms, 2000ms}));
  EXPECT_TRUE(log.contains(QStringLiteral("transport failure on attempt 2 of 3")));
}

TEST_F(ApiClientTest, WhenToSendAgain) {
  struct Case {
    const char* what;
    bool write;
    std::vector<Step> script;
    int expectedSends;
    bool succeeds;
  };
  // A read goes again after any transport failure, up to three sends. A write goes again only when
  // the request cannot have arrived, which holds for a refused connection or an unknown host but
  // not for a reset. A time-out ends either kind at once. Where a write must not be repeated, an
  // ok step waits behind the failure, so a wrong resend would show up as a success.
  const std::vector<Case> cases = {
      {"read, three resets",
       false,
       {failing(Kind::ConnectionReset), failing(Kind::Other), failing(Kind::ConnectionReset)},
       3,
       false},
      {"read, time-out", false, {timingOut()}, 1, false},
      {"write, reset: may have arrived", true, {failing(Kind::ConnectionReset), ok(Json::object())}, 1, false},
      {"write, other failure", true, {failing(Kind::Other), ok(Json::object())}, 1, false},
      {"write, refused then ok", true, {failing(Kind::ConnectionRefused), ok(Json::object())}, 2, true},
      {"write, host not found twice then ok",
       true,
       {failing(Kind::HostNotFound), failing(Kind::HostNotFound), ok(Json::object())},
       3,
       true},
      {"write, time-out", true, {timingOut()}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A transport for each case keeps the count of sends starting from zero.
    auto t = std::make_shared<ScriptedTransport>();
    t->steps.assign(c.script.begin(), c.script.end());
    auto client = makeClient(t);
    bool succeeded = false;
    try {
      if (c.write)
        run(client->post(QStringLiteral("/v1/queue/enqueue"), Json{{"voucher", 1}}));
      else
        run(client->rpc(QStringLiteral("getLedgerVouchers"), Json::object()));
      succeeded = true;
    } catch (const ApiTransportException& e) {
      // The attempts reported by the exception must agree with what the transport saw. A time-out
      // carries no such check here, so for it the count of sends below decides.
      EXPECT_EQ(e.attempts(), c.expectedSends);
      EXPECT_TRUE(e.text().startsWith(QStringLiteral("ApiTransportException(")));
    } catch (const TimeoutError&) {
    }
    EXPECT_EQ(succeeded, c.succeeds);
    EXPECT_EQ(t->sent.size(), c.expectedSends);
  }
}

TEST_F(ApiClientTest, EnvelopeDecoding) {
  auto client = makeClient();
  // Success shapes.
  transport->steps = {envelope(200, Json{{"ok", true}}), envelope(200, Json{{"ok", true}, {"data", nullptr}})};
  // A missing data field and a null one both come back as an empty object, so callers need not
  // tell them apart.
  EXPECT_EQ(run(client->rpc(QStringLiteral("getA"))), Json::object());
  EXPECT_EQ(run(client->rpc(QStringLiteral("getA"))), Json::object());

  struct Case {
    const char* what;
    Step reply;
    int status;
    const char* code;
    const char* message;
  };
  // A call succeeds only if the status and the ok field agree: ok true under 404 still fails. When
  // the reply gives no error details, the code falls back to "unknown" and the message to "Request
  // failed".
  const Case cases[] = {
      {"ok false without error", envelope(200, Json{{"ok", false}}), 200, "unknown", "Request failed"},
      {"server error",
       envelope(403, Json{{"ok", false}, {"error", {{"code", "no_access"}, {"message", "Not allowed."}}}}), 403,
       "no_access", "Not allowed."},
      {"2xx ok true under a 4xx status", envelope(404, Json{{"ok", true}, {"data", Json::object()}}), 404, "unknown",
       "Request failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    transport->steps = {c.reply};
    const ApiException e = apiFailure(client->rpc(QStringLiteral("getA")));
    EXPECT_EQ(e.statusCode(), c.status);
    EXPECT_EQ(e.code(), QString::fromLatin1(c.code));
    EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
  }

  transport->steps = {envelope(
      409,
      Json{{"ok", false}, {"error", {{"code", "company_claimed"}, {"message", "m"}, {"details", {{"reason", "x"}}}}}})};
  const ApiException claimed = apiFailure(client->rpc(QStringLiteral("getA")));
  // The details object is handed on as the server sent it, for callers that need more than the
  // code.
  EXPECT_EQ(claimed.details(), (Json{{"reason", "x"}}));
  EXPECT_EQ(claimed.text(), QStringLiteral("ApiException(409, company_claimed, m)"));
}

// A server's error text reaches the user; a huge one is cut as Tally's is, never half a character.
TEST_F(ApiClientTest, AnErrorMessageOfAnyLengthIsCutToWhatAMessageCanShow) {
  auto client = makeClient();
  const std::string big(8 * 1024 * 1024, 'x');
  // A character outside the basic plane straddling the cut: its two halves stay together or go together.
  const std::string straddling = std::string(999, 'a') + "\xF0\x9F\x98\x80" + std::string(50, 'b');
  struct Case {
    const char* what;
    std::string message;
    QString shownStart;
    qsizetype characters;
  };
  // Lengths are counted in UTF-16 units. In the second case the pair takes units 1000 and 1001, so
  // a plain cut at 1000 would keep half of it. The shown text stops at 999 instead, and the count
  // given is 999 + 2 + 50 = 1051.
  const Case cases[] = {
      {"eight megabytes", big, QString(1000, QLatin1Char('x')), qsizetype(big.size())},
      {"a surrogate pair at the cut", straddling, QString(999, QLatin1Char('a')), 999 + 2 + 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    transport->steps = {envelope(500, Json{{"ok", false}, {"error", {{"code", "boom"}, {"message", c.message}}}})};
    const ApiException e = apiFailure(client->rpc(QStringLiteral("getA")));
    // The count in brackets is the length of the full message, not of the part that was cut off.
    EXPECT_EQ(e.message(), c.shownStart + QStringLiteral("\u2026 (%1 characters)").arg(c.characters));
    EXPECT_EQ(e.code(), QStringLiteral("boom"));
  }
  // A message up to the limit is kept whole.
  const std::string edge(1000, 'y');
  // Exactly 1000 characters is still within the limit, so neither the ellipsis nor the count is
  // added.
  transport->steps = {envelope(500, Json{{"ok", false}, {"error", {{"code", "boom"}, {"message", edge}}}})};
  EXPECT_EQ(apiFailure(client->rpc(QStringLiteral("getA"))).message(), QString::fromStdString(edge));
}

TEST_F(ApiClientTest, UnreadableRepliesAreMalformedAndKeepTheBodyOffScreen) {
  auto client = makeClient();
  // The third reply is valid JSON with ok true, yet it is unreadable all the same, because data
  // must be an object and not an array. The second fails for the same reason at the top level.
  const std::vector<Step> replies = {
      raw(502, "text/html", "<html><body><h1>502 Bad Gateway</h1></body></html>"),
      raw(200, "application/json", "[1,2,3]"),
      envelope(200, Json{{"ok", true}, {"data", Json::array({1})}}),
      raw(200, "text/plain", "upstream says hello"),
  };
  for (const auto& reply : replies) {
    transport->steps = {reply};
    vlog::Capture log;
    const ApiException e = apiFailure(client->rpc(QStringLiteral("getA")));
    SCOPED_TRACE(reply.reply->body.toStdString());
    EXPECT_EQ(e.code(), QStringLiteral("malformed_response"));
    // The HTTP status is kept, so a 502 page still reports 502 although its code says the reply
    // was malformed.
    EXPECT_EQ(e.statusCode(), reply.reply->status);
    // The start of the body must be missing from the message but present in the log, where a
    // maintainer can see what really came back.
    EXPECT_FALSE(e.message().contains(QString::fromUtf8(reply.reply->body.left(6))));
    EXPECT_TRUE(log.contains(QString::fromUtf8(reply.reply->body.left(12))));
  }
}

TEST_F(ApiClientTest, A401RefreshesOnceAndResendsOnce) {
  auto client = makeClient();
  // Sets what a forced refresh will give. Until one happens, calls go on using tok-1.
  tokens->setRefreshed(TokenResult::ok(QStringLiteral("tok-2")));
  const Json plain401{{"ok", false}, {"error", {{"code", "unauthorized"}}}};
  transport->steps = {envelope(401, plain401), ok(Json{{"v", 1}})};
  EXPECT_EQ(run(client->rpc(QStringLiteral("getA"))), (Json{{"v", 1}}));
  ASSERT_EQ(transport->sent.size(), 2);
  EXPECT_EQ(headerOf(transport->sent[0], "authorization"), "Bearer tok-1");
  EXPECT_EQ(headerOf(transport->sent[1], "authorization"), "Bearer tok-2");
  EXPECT_EQ(tokens->forcedRefreshes(), 1);

  transport->sent.clear();
  // The resend is refused as well. The call must then end as session_expired instead of refreshing
  // in a loop: two sends and one more refresh, which brings the running total to 2.
  transport->steps = {envelope(401, plain401), envelope(401, plain401)};
  const ApiException e = apiFailure(client->rpc(QStringLiteral("getA")));
  EXPECT_EQ(e.statusCode(), 401);
  EXPECT_EQ(e.code(), QStringLiteral("session_expired"));
  EXPECT_EQ(transport->sent.size(), 2);
  EXPECT_EQ(tokens->forcedRefreshes(), 2);
}

TEST_F(ApiClientTest, RevokedSessionSignsOutWithoutRefreshing) {
  auto client = makeClient();
  // The code inside the 401 makes the difference. A revoked session cannot be mended with a new
  // token, so the client skips the refresh and reports the session at once.
  transport->steps = {envelope(401, Json{{"ok", false}, {"error", {{"code", "session_revoked"}}}})};
  const ApiException e = apiFailure(client->rpc(QStringLiteral("getA")));
  EXPECT_EQ(e.code(), QStringLiteral("session_revoked"));
  EXPECT_EQ(e.message(), QStringLiteral("This device was signed out from another device. Sign in again to continue."));
  EXPECT_EQ(tokens->forcedRefreshes(), 0);
  ASSERT_EQ(session.revokedReports.size(), 1u);
  // The report names the token that was refused, not merely that some session ended.
  EXPECT_EQ(session.revokedReports[0], QStringLiteral("tok-1"));

  // Same code under 403, or a 401 that is not JSON: not a revocation.
  EXPECT_FALSE(CloudSession::isSignedOutReply(403, R"({"error":{"code":"session_revoked"}})"));
  EXPECT_FALSE(CloudSession::isSignedOutReply(401, "session_revoked"));
}

TEST_F(ApiClientTest, WithoutAUsableTokenNothingIsSent) {
  auto client = makeClient();
  // Unavailable is treated as passing trouble: the token is asked for three times with waits of 1
  // s and 2 s, and only then does the call fail with 503. That keeps a network fault from looking
  // like a lost sign-in.
  tokens->setCurrent(TokenResult::failed(TokenStatus::unavailable, QStringLiteral("dns down")));
  ApiException e = apiFailure(client->rpc(QStringLiteral("getA")));
  EXPECT_EQ(e.statusCode(), 503);
  EXPECT_EQ(e.code(), QStringLiteral("auth_unavailable"));
  EXPECT_TRUE(e.message().endsWith(QStringLiteral("[dns down]")));
  EXPECT_EQ(tokens->calls(), 3);
  EXPECT_EQ(clock.sleeps(), (std::vector<std::chrono::milliseconds>{1000ms, 2000ms}));

  // These three mean there is no sign-in to use. An empty token counts as none, even though its
  // result says ok.
  for (const TokenResult& r : {TokenResult::ok(QString()), TokenResult::failed(TokenStatus::missing),
                               TokenResult::failed(TokenStatus::rejected)}) {
    tokens->setCurrent(r);
    e = apiFailure(client->rpc(QStringLiteral("getA")));
    EXPECT_EQ(e.statusCode(), 401);
    EXPECT_EQ(e.code(), QStringLiteral("session_expired"));
  }
  // This covers all four calls above: a request must not leave without a token.
  EXPECT_TRUE(transport->sent.isEmpty());
  EXPECT_EQ(tokenStatusText(TokenStatus::unavailable), QStringLiteral("TokenStatus.unavailable"));
}

TEST_F(ApiClientTest, BodyAndOptionalHeaders) {
  auto client = makeClient();
  run(client->rpc(QStringLiteral("getA")));
  // With these values gone, their headers must be left out altogether, not sent empty.
  session.email.reset();
  session.accountId.reset();
  session.device.clear();
  run(client->rpc(QStringLiteral("getA"), Json{{"b", 1}, {"a", "x"}}));
  ASSERT_EQ(transport->sent.size(), 2);
  // A call made without arguments still sends an empty JSON object as its body.
  EXPECT_EQ(transport->sent[0].body, "{}");
  EXPECT_EQ(transport->sent[0].url.toString(), QStringLiteral("https://cloud.test/v1/rpc/getA"));
  EXPECT_EQ(headerOf(transport->sent[0], "x-user-email"), "owner@example.com");
  EXPECT_EQ(headerOf(transport->sent[0], "x-account-id"), "ws-1");
  // The keys go out in the order the caller gave them, b before a, and are not sorted.
  EXPECT_EQ(transport->sent[1].body, R"({"b":1,"a":"x"})");
  for (const char* h : {"x-user-email", "x-account-id", "x-app-device", "x-device-name"})
    EXPECT_FALSE(hasHeader(transport->sent[1], h)) << h;
}

TEST_F(ApiClientTest, HeaderValueWithALineBreakIsLeftOut) {
  auto client = makeClient();
  // Written out as it is, this value would end its own line and start a second header. The whole
  // header is dropped, and the request itself still goes.
  session.email = QStringLiteral("a@b.c\r\nx-evil: 1");
  run(client->rpc(QStringLiteral("getA")));
  EXPECT_FALSE(hasHeader(transport->sent[0], "x-user-email"));
}

TEST_F(ApiClientTest, IdenticalReadsInFlightShareOneRequest) {
  auto client = makeClient();
  // The gate holds the first reply back until it is fired, so the second call is sure to be made
  // while the first is still under way.
  auto gate = std::make_shared<Latch>();
  Step held = ok(Json{{"total", 1}});
  held.gate = gate;
  transport->steps = {held};
  auto first = client->rpc(QStringLiteral("getSalesDashboard"), salesArgs());
  // Same arguments in another key order.
  auto second = client->rpc(QStringLiteral("getSalesDashboard"),
                            Json{{"toDate", "20260331"}, {"companyGuid", "C1"}, {"fromDate", "20250401"}});
  // Fired only after both calls exist. Both are answered from the single scripted step, so the
  // comparison of arguments must ignore the order of their keys.
  gate->fire();
  EXPECT_EQ(run(std::move(first)), (Json{{"total", 1}}));
  EXPECT_EQ(run(std::move(second)), (Json{{"total", 1}}));
  EXPECT_EQ(transport->sent.size(), 1);
}

TEST_F(ApiClientTest, ASuccessfulSharedReplyIsReusedForTenSecondsUntilAWrite) {
  auto client = makeClient();
  const QString name = QStringLiteral("getSalesDashboard");
  run(client->rpc(name, salesArgs()));
  // The age runs from the reply, and reusing it does not renew it. It is shared at 9 s, and one
  // second later it is 10 s old and asked for again.
  clock.advance(9s);
  run(client->rpc(name, salesArgs()));
  EXPECT_EQ(transport->sent.size(), 1) << "9 s after the reply: shared";
  clock.advance(1s);
  run(client->rpc(name, salesArgs()));
  EXPECT_EQ(transport->sent.size(), 2) << "10 s after: asked again";

  // The write is itself a send and makes the third. The read after it is the fourth, although the
  // last reply is still fresh.
  run(client->post(QStringLiteral("/v1/queue/enqueue"), Json::object()));
  run(client->rpc(name, salesArgs()));
  EXPECT_EQ(transport->sent.size(), 4) << "a write in between breaks the sharing";

  run(client->rpcLong(name, salesArgs()));
  EXPECT_EQ(transport->sent.size(), 5) << "rpcLong never shares with rpc";

  // Another company makes a different read, so no earlier reply fits it. The failed reply is the
  // sixth send and the repeated question the seventh.
  transport->steps = {envelope(500, Json{{"ok", false}})};
  apiFailure(client->rpc(name, salesArgs("C2")));
  run(client->rpc(name, salesArgs("C2")));
  EXPECT_EQ(transport->sent.size(), 7) << "a failed reply is not reused";
}

TEST_F(ApiClientTest, ASharedReplyAtHandComesBackAfterATurnOfTheEventLoop) {
  auto client = makeClient();
  const QString name = QStringLiteral("getGstBooksUniverse");
  run(client->rpc(name, salesArgs()));
  // Forty pages already at hand must not run back to back without the loop (and the screen) getting a turn.
  bool turned = false;
  // Queued for the application object, so it runs only when the event loop gets a turn. It shows
  // whether the answer below came with such a turn or straight away.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { turned = true; }, Qt::QueuedConnection);
  auto again = client->rpc(name, salesArgs());
  // The reply is already at hand, but the call must not be finished yet and the queued function
  // must not have run.
  EXPECT_FALSE(again.isReady());
  EXPECT_FALSE(turned);
  EXPECT_EQ(run(std::move(again)), run(client->rpc(name, salesArgs())));
  EXPECT_TRUE(turned);
  EXPECT_EQ(transport->sent.size(), 1);
}

// Awaits a call and notes its tag when it lands, as a screen awaiting it would.
QCoro::Task<void> noteLanding(QCoro::Task<Json> call, std::vector<std::string>* landed, std::string tag) {
  // The call and the tag are taken by value and so live in the coroutine for as long as it waits.
  // The list is only pointed to and must outlive the task.
  try {
    co_await call;
  } catch (const ApiException&) {
    tag += " (failed)";
  }
  landed->push_back(std::move(tag));
}

// A reply of some megabytes, as a year's reconciliation is.
Json largeData() {
  Json rows = Json::array();
  // Each row has its own invoice number, so a row that was lost or moved would show when the whole
  // reply is compared.
  for (int i = 0; i < 20000; ++i) rows.push_back(Json{{"gstin", "27AAAAA1111A1Z1"}, {"invoiceNo", "INV-" + std::to_string(i)}});
  return Json{{"rows", std::move(rows)}};
}

TEST_F(ApiClientTest, ALargeReplyIsReadOnAWorkerAndRepliesLandInTheOrderTheyCame) {
  auto client = makeClient();
  const Json large = largeData();
  // A small reply is read where it lands: the call is done at once.
  transport->steps = {ok(Json{{"n", 1}})};
  auto small = client->rpcLong(QStringLiteral("getGstReconciliation"), Json::object());
  // Ready without the loop having run, so a small reply costs no trip to a worker.
  EXPECT_TRUE(small.isReady());
  EXPECT_EQ(run(std::move(small)), (Json{{"n", 1}}));

  // A large one is not read on this thread: the call is still open when its reply is in, and a small reply
  // that came after it, and a failure after that, wait for it to land first.
  transport->steps = {ok(large), ok(Json{{"n", 2}}), envelope(409, Json{{"ok", false}, {"error", {{"code", "stale"}}}})};
  std::vector<std::string> landed;
  // The three calls start in this order, and each reply is available at once. Only the reading of
  // the large one can hold the others back.
  auto first = noteLanding(client->rpcLong(QStringLiteral("getGstReconciliation"), Json::object()), &landed, "large");
  auto second = noteLanding(client->rpc(QStringLiteral("getGstThing"), Json::object()), &landed, "small");
  auto third = noteLanding(client->rpc(QStringLiteral("getGstOther"), Json::object()), &landed, "failure");
  EXPECT_FALSE(first.isReady());
  EXPECT_FALSE(second.isReady());
  EXPECT_TRUE(landed.empty());
  // The calls are waited for in reverse. The order in the list must therefore come from the
  // client, not from the order in which the test asks.
  run(std::move(third));
  run(std::move(second));
  run(std::move(first));
  EXPECT_EQ(landed, (std::vector<std::string>{"large", "small", "failure (failed)"}));

  // A large reply that cannot be read fails as any unreadable reply does.
  QByteArray broken = QByteArray(300 * 1024, ' ') + "{\"ok\": tru";
  // The leading spaces make the body large while the JSON at its end stops in mid-word, so the
  // failure comes from the large-reply path.
  transport->steps = {raw(200, "application/json", broken)};
  EXPECT_EQ(apiFailure(client->rpcLong(QStringLiteral("getGstReconciliation"), Json::object())).code(),
            QStringLiteral("malformed_response"));

  // The client may go while a large reply is being read: the call still lands whole.
  transport->steps = {ok(large)};
  auto late = client->rpcLong(QStringLiteral("getGstReconciliation"), Json::object());
  EXPECT_FALSE(late.isReady());
  // The reply is in but not yet read. What is left of the call must therefore hold all it needs
  // without the client.
  client.reset();
  EXPECT_EQ(run(std::move(late)), large);
}

TEST_F(ApiClientTest, ACallUnderWayWhenItsClientGoesNeverReadsTheClient) {
  struct Case {
    const char* what;
    const char* name;
    Json args;
    Step step;
    std::optional<Json> lands;  // else it ends with "client_closed"
  };
  // What is left to do decides the end. The first call needs only its reply, so it lands. The
  // second would need the client to send again and the third to keep the answer, so both end with
  // client_closed, the third in spite of its good reply.
  const Case cases[] = {
      {"a shared read whose reply comes in lands whole", "getSalesDashboard", salesArgs(), ok(Json{{"total", 1}}),
       Json{{"total", 1}}},
      {"a read that would be sent again is not", "getLedgerVouchers", Json::object(),
       failing(Kind::ConnectionReset), std::nullopt},
      {"an answer the client's receivables memory would keep", "getFinalCustomerPaymentSpeed",
       Json{{"company_guid", "C1"}}, ok(Json{{"n", 1}}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    transport->sent.clear();
    auto client = makeClient();
    auto gate = std::make_shared<Latch>();
    Step held = c.step;
    held.gate = gate;
    transport->steps = {held};
    auto call = client->rpc(QString::fromLatin1(c.name), c.args);
    // The call has to be waiting at the gate here. Had it finished already, removing the client
    // would test nothing.
    ASSERT_FALSE(call.isReady());
    // The client goes before the gate opens, so the reply always arrives after it has gone.
    client.reset();
    gate->fire();
    if (c.lands) {
      EXPECT_EQ(run(std::move(call)), *c.lands);
    } else {
      EXPECT_EQ(apiFailure(std::move(call)).code(), QStringLiteral("client_closed"));
    }
    // One send in each case, which for the reset also proves that no retry followed.
    EXPECT_EQ(transport->sent.size(), 1);
  }
}

TEST_F(ApiClientTest, LocalAnswerComesFirstForRpcOnly) {
  auto client = makeClient();
  QStringList asked;
  // The hook is static and so serves every client. An empty optional from it means that it
  // declines, and the call then goes to the server as usual.
  ApiClient::setLocalAnswer([&asked](QString name, std::optional<Json> args) -> QCoro::Task<std::optional<Json>> {
    asked.append(name);
    if (!args) co_return std::nullopt;
    co_return Json{{"from", "device"}};
  });
  EXPECT_EQ(run(client->rpc(QStringLiteral("getFinalReceivablesDashboard"), Json{{"companyGuid", "C1"}})),
            (Json{{"from", "device"}}));
  run(client->rpc(QStringLiteral("getA")));  // declined: no arguments
  run(client->rpcLong(QStringLiteral("getB"), Json::object()));
  // The hook refers to a local list of this test, so it must be removed before the test ends or
  // later calls would write to a list that is gone.
  ApiClient::setLocalAnswer(nullptr);
  EXPECT_EQ(asked, (QStringList{QStringLiteral("getFinalReceivablesDashboard"), QStringLiteral("getA")}));
  // The first call was answered on the device. The declined getA was sent, and so was getB, which
  // went through rpcLong and never reached the hook.
  EXPECT_EQ(transport->sent.size(), 2);
}

TEST(ApiDayText, IndiaDayTurnsAtEighteenThirtyUtc) {
  // India is 5 h 30 min ahead of UTC. 18:29:59 there is still 23:59:59 on the 31st, and one second
  // later it is midnight on 1 April.
  EXPECT_EQ(todayIstYmd(QDateTime(QDate(2026, 3, 31), QTime(18, 29, 59), Qt::UTC)), QStringLiteral("20260331"));
  EXPECT_EQ(todayIstYmd(QDateTime(QDate(2026, 3, 31), QTime(18, 30, 0), Qt::UTC)), QStringLiteral("20260401"));
  // The device's own zone does not matter.
  const QDateTime elsewhere(QDate(2026, 3, 31), QTime(10, 0), QTimeZone(QByteArrayLiteral("America/New_York")));
  // 10:00 in New York on this date is 14:00 UTC and 19:30 in India, so the day is still the 31st.
  EXPECT_EQ(todayIstYmd(elsewhere), QStringLiteral("20260331"));
}

}  // namespace api_client_test
