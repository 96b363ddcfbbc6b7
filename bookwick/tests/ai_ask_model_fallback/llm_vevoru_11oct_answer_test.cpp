// The fallback's answer read from replies of every shape, the merge of a follow-up page, and the client's
// calls: nothing sent without a company, the status kept per sign-in and not kept when it was never heard.
#include "core/errors.h"
#include "core/latch.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_api.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace llm_vevoru_answer_test {

using testing_support::run;

// Builds rows of a label and a number: rowsOf(2) gives [["R0",0],["R1",1]].
Json rowsOf(int n, int from = 0) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back(Json::array({"R" + std::to_string(from + i), from + i}));
  return rows;
}

// Each case parses one reply and checks only the fields it is about. Badly shaped parts are
// dropped or given a default, and none of them may make fromJson throw.
TEST(FallbackAnswerCases, FromJsonReadsEveryShapeLeniently) {
  struct Case {
    const char* name;
    Json reply;
    std::function<void(const LlmVevoru11OctAnswer&)> check;
  };
  // The index is taken only from a JSON integer, so "0" and 1.0 both leave it unset. Amounts are
  // looser: the number 1200.5 and the text "99" are both kept, as text.
  const std::vector<Case> cases = {
      {"no status is a failure with the defaults", Json::object(),
       [](const auto& a) {
         EXPECT_EQ(a.status, "failed");
         EXPECT_EQ(a.layout, "table");
         EXPECT_EQ(a.rowCount(), 0);
         EXPECT_FALSE(a.headlineIndex);
         EXPECT_FALSE(a.trace);
         EXPECT_FALSE(a.ready);
       }},
      {"a reply that is no map", Json::array({1, 2}), [](const auto& a) { EXPECT_EQ(a.status, "failed"); }},
      {"headlineIndex 0", Json{{"headlineIndex", 0}}, [](const auto& a) { EXPECT_EQ(a.headlineIndex, 0); }},
      {"headlineIndex \"0\"", Json{{"headlineIndex", "0"}}, [](const auto& a) { EXPECT_FALSE(a.headlineIndex); }},
      {"headlineIndex 1.0", Json{{"headlineIndex", 1.0}}, [](const auto& a) { EXPECT_FALSE(a.headlineIndex); }},
      {"suggestions trimmed, numbers as text, empties dropped",
       Json{{"suggestions", Json::array({"  Sales in May?  ", "", "   ", 3})}},
       [](const auto& a) { EXPECT_EQ(a.suggestions, QStringList({"Sales in May?", "3"})); }},
      {"bridge items need a text label and an amount",
       Json{{"bridge", Json::array({Json{{"label", "Opening"}, {"amount", 1200.5}},
                                    Json{{"label", 5}, {"amount", 1}}, Json{{"label", "No amount"}, {"amount", nullptr}},
                                    Json{{"label", "= Closing"}, {"amount", "99"}}, "loose"})}},
       [](const auto& a) {
         // Five entries go in and two come out: the numeric label, the null amount and the loose
         // string are dropped.
         ASSERT_EQ(a.bridge.size(), 2);
         // The expected items are filled by position, amount first and label second, the reverse
         // of the order in the reply above.
         EXPECT_EQ(a.bridge[0], (LlmVevoru11OctBridgeItem{"1200.5", "Opening"}));
         EXPECT_EQ(a.bridge[1], (LlmVevoru11OctBridgeItem{"99", "= Closing"}));
       }},
      {"not_included without a column keeps the item",
       Json{{"not_included", Json::array({Json{{"label", "Freight"}, {"ask", "With freight?"}, {"amount", 40}},
                                          Json{{"label", "X"}, {"amount", 1}}})}},
       [](const auto& a) {
         // "X" is dropped because it has no ask, while the missing column of "Freight" merely
         // becomes an empty string.
         ASSERT_EQ(a.notIncluded.size(), 1);
         EXPECT_EQ(a.notIncluded[0], (LlmVevoru11OctNotIncluded{"40", "With freight?", "", "Freight"}));
       }},
      {"columns: maps only, role text by default",
       Json{{"columns", Json::array({Json{{"label", "Month"}}, "bad", Json{{"label", "Net"}, {"role", "money"}}})}},
       [](const auto& a) {
         ASSERT_EQ(a.columns.size(), 2);
         EXPECT_EQ(a.columns[0], (LlmVevoru11OctColumn{"Month", "text"}));
         EXPECT_EQ(a.columns[1], (LlmVevoru11OctColumn{"Net", "money"}));
       }},
      {"rows: lists only; booleans only when true",
       Json{{"rows", Json::array({Json::array({"a", 1}), "b", Json::array({})})}, {"cut", "true"}, {"forecast", true},
            {"nothing_recorded", 1}, {"more", 7}},
       [](const auto& a) {
         // The string "b" is skipped but the empty list counts as a row, which makes two.
         EXPECT_EQ(a.rowCount(), 2);
         // The text "true" and the number 1 are not taken for true, and a numeric more is read as
         // no handle at all.
         EXPECT_FALSE(a.cut);
         EXPECT_TRUE(a.forecast);
         EXPECT_FALSE(a.nothingRecorded);
         EXPECT_EQ(a.more, "");
         // Row 1 is the empty list, so this reads past its end and must get null.
         EXPECT_EQ(a.cell(1, 0), nullptr);
       }},
      {"trace from debug, ready as a map",
       Json{{"debug", Json{{"trace", Json::array({"s1"})}}}, {"ready", Json{{"id", "sales.month"}}},
            {"not_applied", Json::array({" by state "})}, {"status", "ready"}},
       [](const auto& a) {
         ASSERT_TRUE(a.trace);
         EXPECT_EQ(a.trace->size(), 1u);
         EXPECT_EQ(a.readyId(), "sales.month");
         EXPECT_EQ(a.notApplied, QStringList({"by state"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(LlmVevoru11OctAnswer::fromJson(c.reply));
  }
}

// Covers both results of withMore: a new merged answer, or LlmVevoru11OctMoreRefused carrying a
// text for the user.
TEST(FallbackAnswerCases, AFollowUpPageReplacesTheRowsOrIsRefused) {
  LlmVevoru11OctAnswer held = LlmVevoru11OctAnswer::fromJson(
      Json{{"status", "answer"}, {"title", "Sales"}, {"rows", rowsOf(20)}, {"cut", true}, {"more", "h1"},
           {"debug", Json{{"trace", Json::array({"x"})}}}});
  // The follow-up brings the rows from the start again, so they replace the 20 held: the result is
  // 40 rows, not 60.
  const LlmVevoru11OctAnswer merged = held.withMore(Json{{"status", "answer"}, {"rows", rowsOf(40)}});
  EXPECT_EQ(merged.rowCount(), 40);
  // The reply names neither cut nor more, and both are cleared instead of carried over; a leftover
  // "h1" would offer a page already fetched. The title and the trace, also absent from the reply,
  // are kept.
  EXPECT_FALSE(merged.cut);
  EXPECT_EQ(merged.more, "");
  EXPECT_EQ(merged.title, "Sales");
  EXPECT_EQ(merged.trace, held.trace);
  EXPECT_EQ(held.rowCount(), 20);  // the held answer is untouched

  struct Refusal {
    Json reply;
    QString text;
  };
  // A message from the cloud is trimmed and shown; an empty one gives way to the standard text.
  // The last reply claims to be an answer, but its rows are no list, so it is refused too.
  for (const Refusal& r : std::vector<Refusal>{
           {Json{{"status", "cannot"}, {"message", "  That page is gone.  "}}, "That page is gone."},
           {Json{{"status", "cannot"}, {"message", ""}}, kLlmVevoru11OctMoreFailed},
           {Json{{"status", "answer"}, {"rows", "none"}}, kLlmVevoru11OctMoreFailed}}) {
    try {
      (void)held.withMore(r.reply);
      // Reached only when withMore did not throw; without this line a wrongly accepted reply would
      // pass unnoticed.
      ADD_FAILURE() << "no refusal for " << json::dump(r.reply).toStdString();
    } catch (const LlmVevoru11OctMoreRefused& e) {
      EXPECT_EQ(e.userMessage(), r.text);
    }
  }
}

// A scripted cloud: each call is recorded; `answer` gives the reply or throws.
struct Cloud {
  QStringList calls;
  std::vector<Json> params;
  std::function<Json(const QString&, const Json&)> answer;
  // Stands for the current sign-in. The api reads it through a callback, so a test can change it
  // after the api is built.
  qint64 revision = 1;

  // The route and the revision callback both hold this Cloud's address, so it must outlive the api
  // and must not be moved once this has been called.
  std::shared_ptr<LlmVevoru11OctApi> api() {
    auto route = makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
      // Recorded before answer runs, so a call that then throws is counted as well.
      calls.append(name);
      params.push_back(p);
      co_return answer(name, p);
    });
    return std::make_shared<LlmVevoru11OctApi>(route, route, [this] { return revision; });
  }
};

// Takes any JSON value, so a test can also send a status of the wrong type, such as the text
// "true".
Json availableReply(const Json& value) { return Json{{"available", value}}; }

TEST(FallbackAnswerCases, AnEmptyCompanySendsNothing) {
  Cloud cloud;
  // The status would say yes, so a missing answer can come only from the empty company. The empty
  // call list shows that not even the status was asked.
  cloud.answer = [](const QString&, const Json&) { return availableReply(true); };
  auto api = cloud.api();
  EXPECT_FALSE(run(api->fallback("", "Sales?", "20240401", "20250331")));
  EXPECT_TRUE(cloud.calls.isEmpty());
}

TEST(FallbackAnswerCases, TheQuestionGoesOutInOrderAndItsFailureGivesNone) {
  Cloud cloud;
  bool fail = false;
  cloud.answer = [&](const QString& name, const Json&) -> Json {
    if (name == "llmVevoru11OctStatus") return availableReply(true);
    // Only the question fails here, since the status was answered on the line before.
    if (fail) throw HttpStatusError(500, "Server error");
    return Json{{"status", "answer"}, {"rows", rowsOf(2)}};
  };
  auto api = cloud.api();
  const auto answer = run(api->fallback("C1", "Sales by month?", "20240401", "20250331"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rowCount(), 2);
  ASSERT_EQ(cloud.calls, QStringList({"llmVevoru11OctStatus", "llmVevoru11Oct"}));
  // Compared as text, so the order of the keys is checked along with their values.
  EXPECT_EQ(json::dump(cloud.params[1]),
            R"({"companyGuid":"C1","question":"Sales by month?","fromYmd":"20240401","toYmd":"20250331"})");
  fail = true;
  // The HTTP 500 comes back as an empty optional; run would pass on an exception if the api let it
  // through.
  EXPECT_FALSE(run(api->fallback("C1", "Sales by month?", "20240401", "20250331")));
}

// The steps share one api and one call count, so their order matters: each part raises the
// revision to leave the status kept by the part before.
TEST(FallbackAnswerCases, AvailabilityIsKeptPerSignInAndNotWhenItWasNeverHeard) {
  Cloud cloud;
  Json status = availableReply("true");
  // While empty, the status call replies normally; when set, it throws before any reply is given.
  std::function<void()> statusFails;
  cloud.answer = [&](const QString& name, const Json&) -> Json {
    if (name != "llmVevoru11OctStatus") return Json{{"status", "answer"}};
    if (statusFails) statusFails();
    return status;
  };
  auto api = cloud.api();
  auto statusCalls = [&] { return cloud.calls.count("llmVevoru11OctStatus"); };

  // The text "true" is no yes, and the no is kept while the sign-in stays.
  EXPECT_FALSE(run(api->available()));
  status = availableReply(true);
  // The cloud would now say yes, but the earlier no is still held for revision 1, so the count
  // stays at one.
  EXPECT_FALSE(run(api->available()));
  EXPECT_EQ(statusCalls(), 1);

  // Signing in again (or another workspace) asks again.
  cloud.revision = 2;
  EXPECT_TRUE(run(api->available()));
  EXPECT_TRUE(run(api->available()));
  // One call for revision 1 and one for revision 2; the second yes came from the kept status.
  EXPECT_EQ(statusCalls(), 2);

  // A status lost on the network or to a time-out says no for now, and is asked again next time.
  for (std::function<void()> lose : std::vector<std::function<void()>>{
           [] { throw TransportError(TransportError::Kind::ConnectionRefused, "offline"); },
           [] { throw TimeoutError("timed out"); }}) {
    // A new revision first, or the yes kept from the previous step would be returned and the
    // failure never met.
    cloud.revision += 1;
    statusFails = lose;
    const int before = statusCalls();
    EXPECT_FALSE(run(api->available()));
    statusFails = nullptr;
    EXPECT_TRUE(run(api->available()));
    // One call that was lost and one that was heard. A kept no would have made it only one more.
    EXPECT_EQ(statusCalls(), before + 2);
  }

  // A server that answered with a failure did answer: its no is kept.
  cloud.revision += 1;
  statusFails = [] { throw HttpStatusError(503, "unavailable"); };
  EXPECT_FALSE(run(api->available()));
  statusFails = nullptr;
  // The cloud is answering yes again by now, so this no can only be the one kept from the 503.
  EXPECT_FALSE(run(api->available()));
}

TEST(FallbackAnswerCases, CallersWaitingTogetherShareOneStatusCall) {
  Cloud cloud;
  auto gate = std::make_shared<Latch>();
  // The reply is held back until the gate fires, which leaves the first status call open when the
  // second caller arrives.
  auto route = makeCallRoute([&](QString name, Json) -> QCoro::Task<Json> {
    cloud.calls.append(name);
    std::vector<std::shared_ptr<Latch>> wait{gate};
    co_await waitAny(std::move(wait));
    co_return availableReply(true);
  });
  LlmVevoru11OctApi api(route, route, [] { return qint64(1); });
  // The coroutine reaches api and gate through this lambda's captures, so the lambda is a named
  // local that outlives the run below.
  auto both = [&]() -> QCoro::Task<int> {
    auto a = api.available();
    auto b = api.available();
    // Fired only after both callers have started. Any earlier, the second could be served from a
    // finished status and sharing would not be tested.
    gate->fire();
    const bool x = co_await std::move(a);
    const bool y = co_await std::move(b);
    co_return int(x) + int(y);
  };
  // Two means both callers heard yes; the single recorded call then shows that they shared it.
  EXPECT_EQ(run(both()), 2);
  EXPECT_EQ(cloud.calls, QStringList({"llmVevoru11OctStatus"}));
}

TEST(FallbackAnswerCases, MoreSendsTheHandleAndTheRowsHeld) {
  Cloud cloud;
  cloud.answer = [](const QString&, const Json&) {
    return Json{{"status", "answer"}, {"rows", rowsOf(40)}, {"cut", true}, {"more", "h2"}};
  };
  auto api = cloud.api();
  const auto held = LlmVevoru11OctAnswer::fromJson(
      Json{{"status", "answer"}, {"rows", rowsOf(20)}, {"cut", true}, {"more", "h1"}});
  const LlmVevoru11OctAnswer merged = run(api->more(held));
  // Only the follow-up call goes out: more does not ask the status first.
  EXPECT_EQ(cloud.calls, QStringList({"llmVevoru11OctMore"}));
  // "shown" is the number of rows held, 20 here, sent along with the handle from the held answer.
  EXPECT_EQ(json::dump(cloud.params[0]), R"({"more":"h1","shown":20})");
  EXPECT_EQ(merged.rowCount(), 40);
  // The reply's own handle takes the place of "h1", so asking for more on the merged answer goes
  // on from there.
  EXPECT_EQ(merged.more, "h2");
}

}  // namespace llm_vevoru_answer_test
