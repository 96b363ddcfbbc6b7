// The assistant's telemetry event: knobs in their order, the off-screen test, the model's cost and
// usage line, and an event that cannot be built or handed over giving no uuid.
#include "ai_ask/ai_ask_telemetry.h"
#include "ai_ask/tests/ask_test_support.h"
#include "ai_ask/tests/fixture_menu.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace ai_ask;
using ai_ask_fixture::Sink;

namespace {

// Builds log arguments by hand, sends them through logAiAskEvent or recordAiAskPlanResult, and
// reads back the events that a Sink collected. The arguments hold a chosen open, a plan or
// neither, and that decides the question id, the title and the knobs. The setting adds the
// company, the screen and an optional off-screen test that can change the outcome. The returned
// uuid ties later events about a plan to the first one, so it must be passed on, and an empty one
// means that nothing was recorded.
AiAskOpen openOf(const QString& id) {
  AiAskOpen o{ai_ask_fixture::listing(id)};
  o.fromYmd = QStringLiteral("20240401");
  o.toYmd = QStringLiteral("20250215");
  return o;
}

// Goes through the real parser of server replies, so the token counts take the same path as in
// use. The prompt total is not in the JSON: it is the sum of cached and uncached tokens, 1200 +
// 300 = 1500. The last argument is the model's time in milliseconds.
AskModelReply replyWithUsage() {
  return aiAskReplyFromServer(
      Json::parse(R"({"configured":true,"success":true,"text":"{}","usage":{"prompt_cache_hit_tokens":1200,)"
                  R"("prompt_cache_miss_tokens":300,"completion_tokens":80}})"),
      2345);
}

// Lists keys in the order of iteration. The order checks below rely on Json keeping insertion
// order; a plain nlohmann::json would sort the keys.
QStringList keysOf(const Json& o) {
  QStringList keys;
  for (auto it = o.begin(); it != o.end(); ++it) keys << QString::fromStdString(it.key());
  return keys;
}

// An empty list gives a plan without steps, which the failure test uses on purpose.
compose::ComposePlan planOf(const QStringList& ids) {
  compose::ComposePlan::Fields f;
  for (const QString& id : ids) f.steps.append(compose::ComposeStep(id, std::nullopt, {}));
  return compose::ComposePlan(std::move(f));
}

// The later of the two dates is the one that events report as referenceYmd.
const SqlLabCtx kCtx{QStringLiteral("guid-1"), QStringLiteral("Medium Books"), QStringLiteral("20240401"),
                     QStringLiteral("20250215")};

}  // namespace

TEST(AiAskTelemetry, AnsweredOpenWithKnobsCostAndUsage) {
  Sink sink;
  // The empty third member means there is no off-screen test, so "answered" is logged unchanged.
  AiAskEventSetting setting{kCtx, QStringLiteral("sales"), {}};
  AiAskOpen open = openOf(QStringLiteral("R1"));
  open.names = {{QStringLiteral("customer"), QStringLiteral("Ravi Traders")}};
  open.rows = 5;
  open.side = QStringLiteral("receivable");
  AiAskLogArgs args;
  args.chosen = open;
  args.reply = replyWithUsage();
  args.rawLlmText = QStringLiteral(" {} ");
  // The chosen R1 is second here, and the knob must keep the order in which the suggestions were
  // shown.
  args.shown = {QStringLiteral("R2"), QStringLiteral("R1")};
  args.totalMs = 2500;
  const QString uuid = logAiAskEvent(setting, sink.fn(), QStringLiteral("answered"), QStringLiteral("dues"), args);
  ASSERT_EQ(sink.events.size(), 1);
  const AskEvent& e = sink.events[0];
  EXPECT_EQ(uuid, e.eventUuid());
  // A uuid in text form has 32 hex digits and 4 hyphens.
  EXPECT_EQ(uuid.size(), 36);
  EXPECT_EQ(e.outcome, "answered");
  EXPECT_EQ(e.questionId, "R1");
  EXPECT_EQ(e.answerTitle, "How much do customers owe us?");
  EXPECT_EQ(e.companyGuid, "guid-1");
  EXPECT_EQ(e.referenceYmd, "20250215");
  EXPECT_EQ(e.llmProvider, "DeepSeek");
  EXPECT_EQ(e.llmModel, "DeepSeek");
  EXPECT_EQ(e.promptTokens, 1500);
  EXPECT_EQ(e.cachedTokens, 1200);
  EXPECT_EQ(e.completionTokens, 80);
  EXPECT_DOUBLE_EQ(e.costUsdEst, 67.76e-6);
  // The time in this line is the model's 2345 ms, cut to 2.3s, not the total of 2500 ms.
  EXPECT_EQ(e.answerMetaLine, "DeepSeek · 1500 in (1200 cached) · 80 out · ₹0.0060 · 2.3s · DeepSeek");
  EXPECT_EQ(e.llmMs, 2345);
  EXPECT_EQ(e.totalMs, 2500);
  // The raw model text is stored with its outer blanks, not trimmed.
  EXPECT_EQ(e.rawLlmText, QStringLiteral(" {} "));
  ASSERT_TRUE(e.knobsJson);
  // "order" is written as null when unset, but "balance_side" appears only when a side is set; the
  // off-screen test below has no such key.
  EXPECT_EQ(keysOf(*e.knobsJson), (QStringList{"screen", "id", "fromDate", "toDate", "names", "order", "rows",
                                               "balance_side", "via", "fit", "suggested_shown"}));
  EXPECT_EQ(*e.knobsJson, Json::parse(R"({"screen":"sales","id":"R1","fromDate":"20240401","toDate":"20250215",
      "names":{"customer":"Ravi Traders"},"order":null,"rows":5,"balance_side":"receivable","via":"ai",
      "fit":"exact","suggested_shown":["R2","R1"]})"));
}

TEST(AiAskTelemetry, OffScreenTestOnlyForAnsweredDecisions) {
  Sink sink;
  int asked = 0;
  // The lambda counts its calls through a reference, so "asked" shows when the test was consulted
  // as well as what it returned. A returned name turns "answered" into "out_of_scope" and is
  // written as the off_screen knob.
  AiAskEventSetting setting{kCtx, QStringLiteral("sales"),
                            [&](const AiAskOpen* open, const compose::ComposePlan* plan) -> std::optional<QString> {
                              ++asked;
                              EXPECT_TRUE(open || plan);
                              return QStringLiteral("Receivables");
                            }};
  AiAskLogArgs args;
  args.chosen = openOf(QStringLiteral("R1"));
  // A deviation changes the fit from "exact" to "partial", and its text becomes the gap knob.
  args.chosen->deviation = QStringLiteral("no split by branch");
  logAiAskEvent(setting, sink.fn(), QStringLiteral("answered"), QStringLiteral("dues"), args);
  ASSERT_EQ(sink.events.size(), 1);
  EXPECT_EQ(sink.events[0].outcome, "out_of_scope");
  // The question that was chosen stays on the event although the outcome is now out_of_scope.
  EXPECT_EQ(sink.events[0].questionId, "R1");
  const Json& k = *sink.events[0].knobsJson;
  EXPECT_EQ(keysOf(k), (QStringList{"screen", "off_screen", "id", "fromDate", "toDate", "names", "order", "rows",
                                    "via", "fit", "gap"}));
  EXPECT_EQ(k["off_screen"], "Receivables");
  EXPECT_EQ(k["fit"], "partial");
  EXPECT_EQ(k["gap"], "no split by branch");

  // A question back and a decline never ask, even with an open at hand.
  logAiAskEvent(setting, sink.fn(), QStringLiteral("clarify"), QStringLiteral("dues"), args);
  logAiAskEvent(setting, sink.fn(), QStringLiteral("out_of_scope"), QStringLiteral("dues"), AiAskLogArgs{});
  // Still 1 after three events: only the first was logged as "answered", and the outcome alone
  // decides whether the test runs.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sink.events[1].outcome, "clarify");
  EXPECT_EQ(sink.events[2].outcome, "out_of_scope");
  EXPECT_EQ(keysOf(*sink.events[2].knobsJson), QStringList{"screen"});

  // A plan is tested too, and its knobs carry the plan as written.
  AiAskLogArgs planArgs;
  planArgs.plan = planOf({QStringLiteral("R1"), QStringLiteral("R2")});
  logAiAskEvent(setting, sink.fn(), QStringLiteral("answered"), QStringLiteral("dues vs age"), planArgs);
  EXPECT_EQ(asked, 2);
  const AskEvent& p = sink.events[3];
  EXPECT_EQ(p.outcome, "out_of_scope");
  // A plan has no single question, so the event takes the id of its first step and leaves the
  // title empty.
  EXPECT_EQ(p.questionId, "R1");
  EXPECT_EQ(p.answerTitle, "");
  EXPECT_EQ(keysOf(*p.knobsJson), (QStringList{"plan", "via", "screen", "off_screen"}));
  EXPECT_EQ((*p.knobsJson)["plan"], compose::composePlanToJson(*planArgs.plan));
}

TEST(AiAskTelemetry, WithoutReplyScreenOrShownSuggestions) {
  Sink sink;
  AiAskEventSetting setting{kCtx, std::nullopt, {}};
  AiAskLogArgs decline;
  decline.errorMessage = QStringLiteral("I could not match that payment comparison.");
  logAiAskEvent(setting, sink.fn(), QStringLiteral("out_of_scope"), QStringLiteral("who pays faster"), decline);
  ASSERT_EQ(sink.events.size(), 1);
  // This reference points into sink.events, so it must not be used after the next event is logged,
  // as the append may move the elements.
  const AskEvent& e = sink.events[0];
  // With no screen, open, plan or shown suggestions there are no knobs at all, and the key is left
  // out of the JSON instead of being written as null.
  EXPECT_FALSE(e.knobsJson);
  EXPECT_FALSE(e.rawLlmText);
  EXPECT_EQ(e.llmProvider, "");
  EXPECT_EQ(e.llmModel, "");
  EXPECT_EQ(e.promptTokens + e.cachedTokens + e.completionTokens + e.llmMs, 0);
  EXPECT_EQ(e.costUsdEst, 0);
  EXPECT_EQ(e.answerMetaLine, "");
  EXPECT_EQ(e.questionId, "");
  EXPECT_EQ(e.errorMessage, decline.errorMessage);
  EXPECT_FALSE(e.toJson().contains("knobsJson"));

  // A tapped suggestion: no fit knob, its confidence and what was shown.
  AiAskLogArgs tapped;
  tapped.chosen = openOf(QStringLiteral("R2"));
  tapped.via = QStringLiteral("suggestion");
  tapped.confidence = 0.82;
  tapped.shown = {QStringLiteral("R2")};
  // A uuid given by the caller is used and returned as it is; a new one is made only when none is
  // given.
  tapped.eventUuid = QStringLiteral("11111111-2222-4333-8444-555555555555");
  EXPECT_EQ(logAiAskEvent(setting, sink.fn(), QStringLiteral("answered"), QStringLiteral("age"), tapped),
            tapped.eventUuid);
  const Json& k = *sink.events[1].knobsJson;
  EXPECT_EQ(keysOf(k), (QStringList{"id", "fromDate", "toDate", "names", "order", "rows", "via",
                                    "suggest_confidence", "suggested_shown"}));
  EXPECT_EQ(k["via"], "suggestion");
  EXPECT_EQ(k["suggest_confidence"], 0.82);
}

TEST(AiAskTelemetry, AnEventThatFailsGivesNoUuid) {
  Sink sink;
  AiAskEventSetting setting{kCtx, QStringLiteral("sales"), {}};
  AiAskLogArgs empty;
  empty.plan = planOf({});
  // A plan without steps cannot be made into an event, so the sink is not reached and the empty
  // uuid tells the caller that there is nothing to refer to later.
  EXPECT_EQ(logAiAskEvent(setting, sink.fn(), QStringLiteral("answered"), QStringLiteral("q"), empty), "");
  EXPECT_TRUE(sink.events.isEmpty());

  AiAskLogArgs fine;
  fine.chosen = openOf(QStringLiteral("R1"));
  const AiAskLogEvent throwing = [](const AskEvent&) -> QString { throw std::runtime_error("queue full"); };
  // The exception stops inside logAiAskEvent, so a failing log cannot break the answer that the
  // user is waiting for.
  EXPECT_EQ(logAiAskEvent(setting, throwing, QStringLiteral("answered"), QStringLiteral("q"), fine), "");
}

TEST(AiAskTelemetry, PlanResultsKeepThePlansUuid) {
  Sink sink;
  AiAskEventSetting setting{kCtx, std::nullopt, {}};
  const compose::ComposePlan plan = planOf({QStringLiteral("R1"), QStringLiteral("R2")});
  const QString uuid = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
  const compose::ComposedAnswer refused = compose::ComposedAnswer::refused(plan, QStringLiteral("too many reads"));

  // Without the uuid of the first event there is nothing to attach the result to, so none is
  // written.
  recordAiAskPlanResult(setting, sink.fn(), QString(), QStringLiteral("q"), plan, refused);
  EXPECT_TRUE(sink.events.isEmpty());

  recordAiAskPlanResult(setting, sink.fn(), uuid, QStringLiteral("q"), plan, refused);
  compose::ComposedAnswerFields partial{plan};
  const compose::ComposeWindow window(compose::ComposeWindowFields{});
  // One failed step and two notes make the answer partial. The notes are joined by a space into
  // the event's error message.
  partial.runs = {compose::ComposeStepRun::failed(plan.steps()[0], window, QStringLiteral("R1"),
                                                  QStringLiteral("no rows"), {})};
  partial.notes = {QStringLiteral("Dues could not be read."), QStringLiteral("Age is shown alone.")};
  recordAiAskPlanResult(setting, sink.fn(), uuid, QStringLiteral("q"), plan, compose::ComposedAnswer(partial));
  // A complete answer writes nothing.
  recordAiAskPlanResult(setting, sink.fn(), uuid, QStringLiteral("q"), plan,
                        compose::ComposedAnswer(compose::ComposedAnswerFields{plan}));

  // Four calls leave two events: the empty uuid and the complete answer add none, and the order is
  // that of the calls.
  ASSERT_EQ(sink.events.size(), 2);
  EXPECT_EQ(sink.events[0].outcome, "plan_refused");
  EXPECT_EQ(sink.events[0].errorMessage, "too many reads");
  EXPECT_EQ(sink.events[1].outcome, "plan_partial");
  EXPECT_EQ(sink.events[1].errorMessage, "Dues could not be read. Age is shown alone.");
  for (const AskEvent& e : sink.events) {
    // Both events carry the uuid passed in, not new ones, so they can be matched with the event
    // that first logged the plan.
    EXPECT_EQ(e.eventUuid(), uuid);
    EXPECT_EQ(e.errorStage, "compose");
    EXPECT_EQ(e.questionId, "R1");
    EXPECT_EQ((*e.knobsJson)["plan"], compose::composePlanToJson(plan));
  }
}
