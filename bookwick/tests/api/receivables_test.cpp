// Receivables: the memory answers, the streamed bundle through the stand-in, and the overview reader.
#include "services/api/api_client.h"
#include "services/api/receivables_memory_answers.h"
#include "services/api/receivables_overview.h"
#include "standins/cloud/cloud_standin.h"
#include "tests/api/api_test_support.h"

#include <gtest/gtest.h>

namespace receivables_test {

using namespace api_test;
using namespace std::chrono_literals;
using cloud_standin::CloudStandin;

// The same company and dates appear in preparation() under snake_case names. Seeding compares the
// two, so a date changed here must change there too, or every seed made with the default selection
// is refused.
const Json kScope{
    {"companyGuid", "C1"}, {"fromDate", "20250401"}, {"asOnDate", "20260331"}, {"ageingAsOnDate", "20260331"}};

// The selection starts out agreeing with kScope. Keys in selectionOverride then replace it one at
// a time, so an override of from_date alone leaves the company and the other two dates matching.
Json preparation(Json items, Json selectionOverride = Json::object()) {
  Json selection{
      {"company_guid", "C1"}, {"from_date", "20250401"}, {"as_on", "20260331"}, {"ageing_as_on", "20260331"}};
  for (auto it = selectionOverride.begin(); it != selectionOverride.end(); ++it) selection[it.key()] = it.value();
  return Json{{"page_id", "receivables.dashboard"}, {"selection", selection}, {"prepared_answers", std::move(items)}};
}

// The default answer names no company and no scope, so a case that leaves it in place cannot be
// refused over the answer's identity.
Json item(const char* method, Json request, Json answer = Json{{"ok", 1}}) {
  return Json{{"method", method}, {"request", std::move(request)}, {"answer", std::move(answer)}};
}

const Json kAgeingRequest{{"company_guid", "C1"}, {"as_on", "20260331"}};

// Returns the sentence of the FormatError, or an empty string when the preparation was accepted.
// An exception of another type is not caught and fails the test that called.
QString refusal(ReceivablesMemoryAnswers& m, const Json& prep, bool seed = true) {
  try {
    seed ? m.seed(prep, kScope) : m.merge(prep, kScope);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QString();
}

// The method name settles the first two rows and the last. For the report and export reads the
// arguments decide: R6 is supported and R1 is not, under the same method.
TEST(ReceivablesMemory, SupportsOnlyTheDashboardFamily) {
  const struct {
    const char* method;
    Json args;
    bool supported;
  } cases[] = {
      {"getFinalReceivablesDashboard", Json::object(), true},
      {"getFinalCustomerPaymentSpeed", Json::object(), true},
      {"getFinalReceivablesReport", Json{{"report_id", "R6"}}, true},
      {"getFinalReceivablesReport", Json{{"report_id", "R1"}}, false},
      {"getFinalBusinessQuestionExport", Json{{"report_id", "receivables.collection_priority"}}, true},
      {"getFinalBusinessQuestionExport", Json::object(), false},
      {"getSalesDashboard", Json::object(), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReceivablesMemoryAnswers::supports(QString::fromLatin1(c.method), c.args), c.supported) << c.method;
}

TEST(ReceivablesMemory, SeedLookupEpochAndClear) {
  ReceivablesMemoryAnswers m;
  // The epoch is set before anything is held, so the repeat of e1 further down is a true no-change
  // case and e2 a true change.
  m.useEpoch(QStringLiteral("e1"));
  m.remember(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest, Json{{"x", 1}});
  EXPECT_EQ(m.size(), 0) << "nothing is held before a seed names the company";

  // Seeding names company C1. From here on remember() has a company to compare with, which it
  // lacked for the call above.
  m.seed(preparation(Json::array({item("getFinalReceivablesAgeing", kAgeingRequest, Json{{"source", "prepared"}})})),
         kScope);
  // Arguments in another order find the same answer; every lookup is a fresh copy.
  auto a = m.lookup(QStringLiteral("getFinalReceivablesAgeing"), Json{{"as_on", "20260331"}, {"company_guid", "C1"}});
  // An ASSERT, since the next line dereferences the result and must not run on an empty one.
  ASSERT_TRUE(a);
  (*a)["source"] = "changed";
  // The edit above went into the copy held by a. Had lookup handed out shared data, this second
  // lookup would read "changed".
  EXPECT_EQ((*m.lookup(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest))["source"], "prepared");

  m.remember(QStringLiteral("getFinalReceivablesAgeing"), Json{{"company_guid", "C2"}}, Json::object());
  EXPECT_EQ(m.size(), 1) << "another company's answer is not kept";

  // The generation moves only with a real change of epoch: setting e1 again leaves it at g, while
  // e2 raises it to g + 1 and drops the answers held. The last lookup therefore finds nothing,
  // although its request was answered before.
  const qint64 g = m.generation();
  m.useEpoch(QStringLiteral("e1"));
  EXPECT_EQ(m.generation(), g);
  m.useEpoch(QStringLiteral("e2"));
  EXPECT_EQ(m.generation(), g + 1);
  EXPECT_FALSE(m.lookup(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest));
}

// One memory serves all the cases. It holds a single ageing answer from the start, so each refused
// preparation also has the chance to damage it.
TEST(ReceivablesMemory, RefusesPreparationsThatDoNotMatchAndKeepsWhatItHeld) {
  ReceivablesMemoryAnswers m;
  m.seed(preparation(Json::array({item("getFinalReceivablesAgeing", kAgeingRequest)})), kScope);
  // Each row breaks one rule and expects the sentence for that rule. The first row carries no
  // items at all, so only its selection can be at fault. The duplicate row has the same two
  // arguments in the other order, which must count as the same request.
  const struct {
    const char* what;
    Json prep;
    const char* sentence;
  } cases[] = {
      {"selection from_date differs", preparation(Json::array(), Json{{"from_date", "20240401"}}),
       "Receivables preparation scope differs"},
      {"item without request", preparation(Json::array({Json{{"method", "getFinalReceivablesAgeing"}}})),
       "Incomplete receivables preparation"},
      {"other company's request",
       preparation(Json::array({item("getFinalReceivablesAgeing", Json{{"company_guid", "C2"}})})),
       "Unexpected receivables preparation"},
      {"unsupported read",
       preparation(Json::array({item("getFinalReceivablesReport", Json{{"companyGuid", "C1"}, {"report_id", "R1"}})})),
       "Unexpected receivables preparation"},
      {"non-ageing read with another from_date",
       preparation(
           Json::array({item("getFinalCustomerCollections", Json{{"company_guid", "C1"}, {"from_date", "20260331"}})})),
       "Unexpected receivables preparation"},
      {"duplicate in another key order",
       preparation(
           Json::array({item("getFinalReceivablesAgeing", kAgeingRequest),
                        item("getFinalReceivablesAgeing", Json{{"as_on", "20260331"}, {"company_guid", "C1"}})})),
       "Duplicate prepared report"},
      {"neither answer nor error",
       preparation(
           Json::array({Json{{"method", "getFinalCustomerCollections"}, {"request", Json{{"company_guid", "C1"}}}}})),
       "Prepared report has no answer or error"},
      {"answer and error",
       preparation(Json::array({Json{{"method", "getFinalCustomerCollections"},
                                     {"request", Json{{"company_guid", "C1"}}},
                                     {"answer", Json::object()},
                                     {"error", "x"}}})),
       "Failed report contains an answer"},
      {"answer of another company",
       preparation(Json::array(
           {item("getFinalCustomerCollections", Json{{"company_guid", "C1"}}, Json{{"companyGuid", "C2"}})})),
       "Prepared answer company differs"},
      {"scope ledger differs",
       preparation(Json::array({item("getFinalCustomerCollections", Json{{"company_guid", "C1"}, {"ledger_guid", "L1"}},
                                     Json{{"scope", {{"ledger_guid", "L2"}}}})})),
       "Prepared answer identity differs"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(m, c.prep), QString::fromLatin1(c.sentence)) << c.what;
    // Checked after each refusal and not once at the end, so a case that wipes or half replaces
    // the memory is named by its own row.
    EXPECT_TRUE(m.lookup(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest)) << c.what;
  }
}

TEST(ReceivablesMemory, AcceptedShapes) {
  ReceivablesMemoryAnswers m;
  Json scope = kScope;
  // With the period starting on 20260401 and ageing measured at 20260331, an ageing read cannot
  // start at the period's own from_date. The request below carries 20260331 as both from_date and
  // as_on, and is accepted although the selection says 20260401.
  scope["fromDate"] = "20260401";  // later than the ageing as-on date
  scope["asOnDate"] = "20260430";
  // Three items go in and two are stored: the ageing answer and the payment speed answer. The
  // collections item reports an error without an answer, which is a valid shape but leaves nothing
  // to keep.
  const Json prep{
      {"page_id", "receivables.dashboard"},
      {"selection",
       {{"company_guid", "C1"}, {"from_date", "20260401"}, {"as_on", "20260430"}, {"ageing_as_on", "20260331"}}},
      {"prepared_answers",
       Json::array({item("getFinalReceivablesAgeing",
                         Json{{"company_guid", "C1"}, {"from_date", "20260331"}, {"as_on", "20260331"}}),
                    Json{{"method", "getFinalCustomerCollections"},
                         {"request", Json{{"company_guid", "C1"}}},
                         {"error", "late"}},
                    item("getFinalCustomerPaymentSpeed", Json{{"company_guid", "C1"}, {"ledger_guid", "L1"}},
                         Json{{"scope", {{"company_guid", "C1"}}}})})}};
  m.seed(prep, scope);
  EXPECT_EQ(m.size(), 2) << "the ageing exception, the skipped error and a scope without ledger_guid";
  // The memory was seeded for a period from 20260401, while this merge brings kScope with
  // 20250401. It is accepted, so the differing dates do not stop a merge for the same company.
  EXPECT_EQ(refusal(m, preparation(Json::array()), false), QString()) << "merge of the same company";

  // Replacing an answer with a shorter one always fits; a new one past the cap is not stored.
  ReceivablesMemoryAnswers full;
  // The wrapper {"blob":""} takes 11 bytes, so this answer is written in kSizeCap - 89 bytes and
  // leaves 89 free.
  full.seed(
      preparation(Json::array({item("getFinalReceivablesAgeing", kAgeingRequest,
                                    Json{{"blob", std::string(ReceivablesMemoryAnswers::kSizeCap - 100, 'x')}})})),
      kScope);
  EXPECT_EQ(full.size(), 1);
  // This answer needs 211 bytes, 200 for the text and 11 around it, and only 89 are free. It is
  // dropped without an exception, and the larger answer already held is not pushed out to make
  // room.
  full.remember(QStringLiteral("getFinalCustomerCollections"), Json{{"company_guid", "C1"}},
                Json{{"blob", std::string(200, 'y')}});
  EXPECT_EQ(full.size(), 1);
  // The same request replaces its old answer, whose bytes must be given back. The total falls to
  // the 11 bytes of {"small":1}; a sum that only grew would stay near the cap.
  full.remember(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest, Json{{"small", 1}});
  EXPECT_EQ(full.totalBytes(), qint64(Json{{"small", 1}}.dump().size()));
}

// The cap counts an answer's text as it is written: an answer that fills the memory to the byte is kept and one
// a byte longer is not, for answers of each kind of value (most counted to the byte before they are written,
// escapes and reals not), beside another answer held or alone.
TEST(ReceivablesMemory, TheCapCountsTheTextAsWritten) {
  const Json shapes[] = {Json::object(),
                         Json{{"minus", -12345}, {"zero", 0}, {"most", std::numeric_limits<std::int64_t>::min()}},
                         Json{{"unsigned", 18446744073709551615u}},
                         Json{{"none", nullptr}, {"no", false}, {"yes", true}},
                         Json{{"lists", Json::array({Json::object(), Json::array(), Json::array({1, Json::array({2})}), Json{{"k", "v"}}})}},
                         Json{{"escaped", "a\"b\\c\n\x01 \xC3\xA9/"}, {"real", 2.5}}};
  const Json held{{"held", "answer"}};
  const Json collections{{"company_guid", "C1"}};
  for (const Json& shape : shapes)
    for (const bool another : {false, true})
      for (const int over : {0, 1}) {
        SCOPED_TRACE(shape.dump() + (another ? " beside another" : " alone") + (over ? ", a byte over" : ", to the byte"));
        // When another answer is held, its written size comes off the room: {"held":"answer"} is
        // 17 bytes, so the tested answer may take kSizeCap - 17.
        const qint64 room = ReceivablesMemoryAnswers::kSizeCap - (another ? qint64(held.dump().size()) : 0);
        Json answer = shape;
        // The empty pad goes in first so that its key, quotes and any comma are already in the
        // size measured on the next line. After that each p adds exactly one byte. For the empty
        // shape, {"pad":""} is 10 bytes, so room - 10 letters fill the room.
        answer["pad"] = "";
        answer["pad"] = std::string(std::size_t(room) - answer.dump().size() + std::size_t(over), 'p');
        // Guards the sum above: if the padded answer missed the intended size, the checks below
        // would say nothing about the boundary.
        ASSERT_EQ(qint64(answer.dump().size()), room + over);
        ReceivablesMemoryAnswers m;
        // An empty preparation still names the company, without which remember() would keep
        // nothing, and it adds no bytes of its own.
        m.seed(preparation(Json::array()), kScope);
        if (another) m.remember(QStringLiteral("getFinalCustomerCollections"), collections, held);
        m.remember(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest, answer);
        EXPECT_EQ(m.contains(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest), over == 0);
        // A refused answer leaves the total as it was: kSizeCap - room is the other answer's 17
        // bytes, or 0 when the answer was alone. An accepted one brings the total exactly to the
        // cap.
        EXPECT_EQ(m.totalBytes(), over ? ReceivablesMemoryAnswers::kSizeCap - room : ReceivablesMemoryAnswers::kSizeCap);
      }
}

// ---- the streamed bundle ----

class ReceivablesStreamTest : public ApiFixture {
 protected:
  ReceivablesStreamTest() {
    EXPECT_TRUE(standin.listen());
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), tokens, options);
  }

  // The scope alone describes the period; prepareRelated is the added argument for the bundle
  // these tests ask for.
  Json prepareArgs() const {
    Json a = kScope;
    a["prepareRelated"] = true;
    return a;
  }

  // Declared before the client, so it is destroyed after it: the client never outlives the server
  // it talks to.
  CloudStandin standin;
  std::unique_ptr<ApiClient> client;
  std::vector<Json> balances;
  // Keeps each balance in arrival order, so a test can check both how many came and what they
  // held. It captures this, so it must not be called once the fixture is gone.
  ApiClient::JsonCallback onBalance = [this](const Json& b) { balances.push_back(b); };
};

const QByteArray kAgeingPath = "/v1/rpc/getFinalReceivablesAgeing";

TEST_F(ReceivablesStreamTest, ARelatedReportIsServedBeforeTheStreamCompletes) {
  // The bundle is left unfinished on purpose. The ageing read on the next line has to end while
  // the stream is still open, which is possible only if it is answered from a piece already
  // received.
  auto bundle = client->prepareReceivables(prepareArgs(), onBalance);
  const Json ageing = run(client->rpc(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest));
  EXPECT_EQ(ageing["source"], "prepared");
  // No request of its own went out for the ageing report, so the answer marked "prepared" came
  // through the stream.
  EXPECT_EQ(standin.countFor(kAgeingPath), 0);
  ASSERT_EQ(balances.size(), 1u);
  EXPECT_EQ(balances[0]["total_owed"], 4000.75);

  standin.releaseStreams();  // the "complete" line was held until now
  const Json full = run(std::move(bundle));
  EXPECT_EQ(full["answer"]["scope"]["report_id"], "R1");
  // Kept in a local because sent refers into it. The first request recorded is the one that opened
  // the stream.
  const auto recorded = standin.requests();
  const auto& sent = recorded[0];
  EXPECT_EQ(sent.json()["stream"], true);
  EXPECT_EQ(sent.header("x-account-id"), "ws-1");

  // Six minutes later the prepared answers are stale: the server is asked.
  clock.advance(360s);
  EXPECT_EQ(run(client->rpc(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest))["source"], "server");
  // One request in all, counting the whole test: the earlier read took none, and this one went to
  // the server because the prepared answer was too old.
  EXPECT_EQ(standin.countFor(kAgeingPath), 1);
}

TEST_F(ReceivablesStreamTest, AWriteDuringTheStreamFailsEveryoneWithReceivablesChanged) {
  standin.setReply(QStringLiteral("enqueueVoucher"), Json{{"ok", true}, {"data", Json::object()}});
  // The order matters: the bundle opens and a second read waits on it, then the write finishes
  // while the "complete" line is still held. Releasing the stream before the write would let the
  // bundle complete normally.
  auto bundle = client->prepareReceivables(prepareArgs(), onBalance);
  // Not among the prepared answers: it waits for the bundle.
  auto waiting = client->rpc(QStringLiteral("getFinalCustomerPaymentSpeed"), Json{{"companyGuid", "C1"}});
  run(client->post(QStringLiteral("/v1/rpc/enqueueVoucher"), Json::object()));
  standin.releaseStreams();
  EXPECT_EQ(apiFailure(std::move(waiting)).code(), QStringLiteral("receivables_changed"));
  const ApiException e = apiFailure(std::move(bundle));
  EXPECT_EQ(e.code(), QStringLiteral("receivables_changed"));
  EXPECT_EQ(e.statusCode(), 409);
  // Pieces may have been received before the write. Once the bundle fails, none of their answers
  // may remain to be looked up.
  EXPECT_EQ(client->receivablesMemory().size(), 0) << "no half bundle is served";
}

// A stream that stops sending must give its connection back: after seven stalls in a row (more than the
// manager's six connections to a host) the next stream still reaches the server and completes.
TEST_F(ReceivablesStreamTest, SevenStalledStreamsThenOneThatCompletes) {
  // One transport for both clients, so they draw on the same connections. With a transport each,
  // the stalled streams could not get in the way of the last one and the test would prove nothing.
  auto transport = std::make_shared<QtHttpTransport>();
  const auto clientWith = [&](std::chrono::milliseconds lineLimit) {
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    options.streamLineLimit = lineLimit;
    return std::make_unique<ApiClient>(transport, tokens, options);
  };
  auto impatient = clientWith(60ms);  // the stand-in, on this thread, sends its first lines well within it
  for (int i = 0; i < 7; ++i)  // the "complete" line is held: the stream stalls after its first lines
    EXPECT_THROW(run(impatient->prepareReceivables(prepareArgs(), onBalance)), TimeoutError) << i;
  standin.setHoldStreams(false);
  // A wide limit, so that a slow machine does not turn the stream that should succeed into another
  // timeout.
  auto patient = clientWith(10s);
  const Json full = run(patient->prepareReceivables(prepareArgs(), onBalance));
  EXPECT_EQ(full["answer"]["scope"]["report_id"], "R1");
  // Seven stalled requests and one that completed. The count also shows that a stalled stream is
  // not sent again.
  EXPECT_EQ(standin.countFor("/v1/rpc/getFinalReceivablesDashboard"), 8);
}

TEST_F(ReceivablesStreamTest, BrokenStreams) {
  const QByteArray path = "/v1/rpc/getFinalReceivablesDashboard";
  // The route below captures this by reference and reads it on each request, so one handler plays
  // all three servers: 0 replies with plain JSON instead of a stream, 1 ends after a balance
  // without a "complete" line, and 2 sends a line of an unknown type.
  int mode = 0;
  standin.addRoute(
      "POST", path, [&mode](const cloud_standin::RecordedRequest&, std::shared_ptr<cloud_standin::Responder> out) {
        if (mode == 0) {
          out->replyJson(200, Json{{"ok", true}, {"data", Json::object()}});
        } else {
          out->beginStream(200, "application/x-ndjson");
          out->writeChunk(mode == 1 ? "{\"type\":\"balance\",\"data\":{}}\n" : "{\"type\":\"surprise\",\"data\":{}}\n");
          out->endStream();
        }
      });
  const struct {
    int mode;
    const char* sentence;
  } cases[] = {{0, "Receivables stream is unavailable"}, {1, "Receivables preparation was interrupted"}};
  for (const auto& c : cases) {
    mode = c.mode;
    try {
      run(client->prepareReceivables(prepareArgs(), onBalance));
      // Without this, a bundle that wrongly succeeded would pass unnoticed, since the only check
      // sits in the catch block.
      ADD_FAILURE() << "mode " << c.mode << " succeeded";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), QString::fromLatin1(c.sentence));
    }
  }
  // Kept out of the table because it fails in another way: the unknown line type ends in an API
  // failure with a code, not in a FormatError with a sentence.
  mode = 2;
  EXPECT_EQ(apiFailure(client->prepareReceivables(prepareArgs(), onBalance)).code(),
            QStringLiteral("receivables_unavailable"));
}

// The "complete" line repeats the pieces' answers, and an answer it repeats word for word is taken from its
// piece rather than read again: the bundle is still the line as written, an answer the line changes included.
TEST_F(ReceivablesStreamTest, TheCompleteLineIsReadAsWrittenWhereItRepeatsThePieces) {
  // The customer's name contains quotes, which are written with backslashes, and the amount is
  // text ending in a zero. Both must come through unchanged when the answer is taken from its
  // piece.
  const Json collections = item("getFinalCustomerCollections", Json{{"company_guid", "C1"}},
                                Json{{"rows", Json::array({Json{{"customer", "Gupta \"& Sons\""}, {"amount", "10.50"}}})}});
  const Json ageing = item("getFinalReceivablesAgeing", kAgeingRequest, Json{{"rows", Json::array({1, 2})}});
  // The piece says rows [1, 2] and the "complete" line says [1, 3]. The two texts have the same
  // length, so comparing lengths alone would wrongly reuse the piece.
  Json ageingChanged = ageing;
  ageingChanged["answer"]["rows"][1] = 3;
  Json whole = preparation(Json::array({collections, ageingChanged}));
  whole["answer"] = Json{{"total", 1}};
  // dump() without an indent writes no line breaks, so each message is one line of the stream. All
  // three leave in a single chunk, which the client has to split itself.
  const QByteArray lines = "{\"type\":\"balance\",\"data\":{\"total\":1}}\n" +
                           QByteArray::fromStdString(Json{{"type", "prepared"}, {"data", preparation(Json::array({collections, ageing}))}}.dump()) +
                           "\n" + QByteArray::fromStdString(Json{{"type", "complete"}, {"data", whole}}.dump()) + "\n";
  standin.addRoute("POST", "/v1/rpc/getFinalReceivablesDashboard",
                   [&lines](const cloud_standin::RecordedRequest&, std::shared_ptr<cloud_standin::Responder> out) {
                     out->beginStream(200, "application/x-ndjson");
                     out->writeChunk(lines);
                     out->endStream();
                   });
  std::vector<Json> pieces;
  const Json bundle = run(client->prepareReceivables(prepareArgs(), onBalance, [&](const Json& p) { pieces.push_back(p); }));
  // Holds the reused and the changed answer together: collections equal to its piece, ageing with
  // the 3 that only the last line has.
  EXPECT_EQ(bundle, whole);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0]["prepared_answers"][1], ageing) << "the piece as it came";
  // The memory first had a chance to take [1, 2] from the piece; after the bundle it must answer
  // [1, 3], as the "complete" line has the last word.
  EXPECT_EQ(client->receivablesMemory().lookup(QStringLiteral("getFinalReceivablesAgeing"), kAgeingRequest), ageingChanged["answer"]);
  EXPECT_EQ(client->receivablesMemory().lookup(QStringLiteral("getFinalCustomerCollections"), Json{{"company_guid", "C1"}}),
            collections["answer"]);
}

TEST_F(ReceivablesStreamTest, StreamRefreshesOnceAfterA401AndStopsOnRevocation) {
  tokens->setRefreshed(TokenResult::ok(QStringLiteral("tok-2")));
  standin.setHoldStreams(false);
  // The fault meets the first request only. The refreshed token is set beforehand, so the second
  // attempt can carry tok-2 and succeed.
  standin.queueFault(QStringLiteral("getFinalReceivablesDashboard"), {cloud_standin::Fault::Plain401});
  run(client->prepareReceivables(prepareArgs(), onBalance));
  const auto recorded = standin.requests();
  ASSERT_EQ(recorded.size(), 2);
  EXPECT_EQ(recorded[1].header("authorization"), "Bearer tok-2");

  standin.queueFault(QStringLiteral("getFinalReceivablesDashboard"), {cloud_standin::Fault::Revoked401});
  EXPECT_EQ(apiFailure(client->prepareReceivables(prepareArgs(), onBalance)).code(), QStringLiteral("session_revoked"));
  // Still the one refresh from the first half: a revoked session is reported once and fails at
  // once, with no new token asked for.
  EXPECT_EQ(tokens->forcedRefreshes(), 1);
  EXPECT_EQ(session.revokedReports.size(), 1u);
}

TEST_F(ReceivablesStreamTest, OverviewLoadsThroughTheClient) {
  // ReceivablesOverviewApi is built without a client, so the one it should use is set here. The
  // fixture keeps ownership.
  ApiClient::setInstance(client.get());
  const ReceivablesOverview o = run(ReceivablesOverviewApi().load(
      QStringLiteral("C1"), QStringLiteral("20250401"), QStringLiteral("20260331"), QStringLiteral("amount")));
  // The whole body is compared, so an extra key would fail. The from date given to load() is not
  // among the keys sent.
  EXPECT_EQ(standin.requests()[0].json(), (Json{{"companyGuid", "C1"}, {"asOnDate", "20260331"}, {"order", "amount"}}));
  EXPECT_EQ(o.asOn, QStringLiteral("20260331"));
  ASSERT_EQ(o.owing.size(), 2);
  EXPECT_DOUBLE_EQ(o.owing[1].amount, 2500.25);
  ASSERT_EQ(o.inCredit.size(), 1);
  EXPECT_DOUBLE_EQ(o.inCredit[0].amount, -300);
  // Both sides count: two customers owing and one in credit. The net below fits the same figures,
  // 4000.75 owed less 300 in credit.
  EXPECT_EQ(o.debtorLedgerCount(), 3);
  EXPECT_DOUBLE_EQ(o.netReceivable, 3700.75);
}

// ---- the overview reader ----

Json r1() {
  // A complete answer that mixes text and numbers, as in the amount "1500.50" beside 300 and the
  // count "1" beside 1, so the reader has to take both forms. The totals agree: 1500.5 - 300 =
  // 1200.5.
  return Json{{"state", "ready"},
              {"scope", {{"as_on", "20260331"}}},
              {"export_rows", Json::array({Json{{"ledger_guid", "L1"}, {"customer", "Gupta"}, {"amount", "1500.50"}}})},
              {"company_totals",
               {{"customer_credit_rows",
                 Json::array({Json{{"ledger_guid", "L9"}, {"customer", "Rao"}, {"credit_amount", 300}}})},
                {"customers_owing", 1},
                {"customers_in_credit", "1"},
                {"total_owed", 1500.5},
                {"customer_credit_total", 300},
                {"net_receivable", 1200.5}}}};
}

QString r1Refusal(const Json& answer) {
  try {
    ReceivablesOverview::fromFinalR1(answer);
  } catch (const FormatError& e) {
    return e.userMessage();
  }
  return QString();
}

TEST(ReceivablesOverviewReader, RefusesIncompleteAnswers) {
  // The unchanged answer must be read first; only then can each refusal below be put down to its
  // one change. The credit of 300 comes out as -300, since credits are held as negative amounts.
  const ReceivablesOverview o = ReceivablesOverview::fromFinalR1(r1());
  EXPECT_DOUBLE_EQ(o.owing[0].amount, 1500.5);
  EXPECT_DOUBLE_EQ(o.inCredit[0].amount, -300);

  // Rows close to valid are the telling ones: the count 1.0 is refused for being a real although
  // its value is right, 3 is refused because one row is listed, and "1,500" because of its comma.
  const struct {
    const char* what;
    std::function<void(Json&)> change;
    const char* sentence;
  } cases[] = {
      {"unavailable state", [](Json& a) { a["state"] = "unavailable"; }, "R1 receivables answer is unavailable"},
      {"rows not a list", [](Json& a) { a["export_rows"] = Json::object(); }, "R1 receivables answer is unavailable"},
      {"zero amount", [](Json& a) { a["export_rows"][0]["amount"] = 0; }, "R1 debtor side amount is invalid"},
      {"blank customer", [](Json& a) { a["export_rows"][0]["customer"] = "   "; }, "R1 debtor identity is unavailable"},
      {"count off", [](Json& a) { a["company_totals"]["customers_owing"] = 3; }, "R1 debtor population is incomplete"},
      {"count with a fraction", [](Json& a) { a["company_totals"]["customers_owing"] = 1.0; },
       "Required R1 count is unavailable"},
      {"net missing", [](Json& a) { a["company_totals"].erase("net_receivable"); },
       "Required R1 amount is unavailable"},
      {"amount not a number", [](Json& a) { a["company_totals"]["total_owed"] = "1,500"; },
       "Required R1 amount is unavailable"},
  };
  for (const auto& c : cases) {
    // A fresh answer for each case, so changes do not pile up.
    Json a = r1();
    c.change(a);
    EXPECT_EQ(r1Refusal(a), QString::fromLatin1(c.sentence)) << c.what;
  }

  // Empty lists are valid as long as both counts are 0 as well. The amounts are left alone, and
  // totalOwed still reads 1500.5, which shows it is taken from the totals and not added up from
  // the rows.
  Json empty = r1();
  empty["export_rows"] = Json::array();
  empty["company_totals"]["customer_credit_rows"] = Json::array();
  empty["company_totals"]["customers_owing"] = 0;
  empty["company_totals"]["customers_in_credit"] = 0;
  const ReceivablesOverview none = ReceivablesOverview::fromFinalR1(empty);
  EXPECT_EQ(none.debtorLedgerCount(), 0);
  EXPECT_DOUBLE_EQ(none.totalOwed, 1500.5);
}

}  // namespace receivables_test
