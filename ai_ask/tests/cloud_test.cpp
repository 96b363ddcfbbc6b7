// The assistant against the cloud stand-in through the real cloud client: the model call played from the
// stand-in's script (usage forms, wraps, no key, provider failures, delay, stall and drop), the telemetry
// events as the stand-in records them, and every kind of turn of the engine.
#include "ai_ask/ai_ask_engine.h"
#include "ai_ask/ai_ask_model.h"
#include "ai_ask/ai_ask_why.h"
#include "ai_ask/compose/compose_engine.h"
#include "ai_ask/compose/compose_plan.h"
#include "ai_ask/payment_speed_intent.h"
#include "core/errors.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "fixture_menu.h"
#include "platform/secure_store.h"
#include "services/api/cached_api_client.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_logger.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "utils/app_config.h"
#include "platform/preferences_store.h"
#include "sql_lab/telemetry.h"
#include "standins/cloud/app_services_routes.h"
#include "tests/support/qt_print.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ai_ask_cloud_test {

using namespace ai_ask;
using cloud_standin::AppServicesCloud;
using testing_support::run;
using ai_ask_fixture::ctx;

// Takes the name and payload by value so that they live in the coroutine's own frame while the
// call is on its way. The client is a bare pointer and must outlive the call.
QCoro::Task<void> sendTelemetry(ApiClient* client, QString name, Json payload) {
  co_await client->rpc(std::move(name), std::move(payload));
}

// Spins the event loop until `done` holds or 5 s pass; gives whether it held.
bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Tests the condition once more after the loop, so a change made by the last round of events
  // still counts even when the time has run out.
  return done();
}

// The stand-in with the assistant's routes, a cloud client pointed at it, and the app's telemetry sink
// sending through that client.
struct Cloud : StandinCloudHarness<AppServicesCloud> {
  Cloud() : StandinCloudHarness(cloud_standin::registerAppServiceRoutes) {
    // The installed sink keeps a bare pointer to the harness's client, so it has to be uninstalled
    // before that client goes. The destructor sees to this.
    AskTelemetry::install(QStringLiteral("linux"), QStringLiteral("1.0.11"),
                          [c = client.get()](QString name, Json payload) {
                            return sendTelemetry(c, std::move(name), std::move(payload));
                          });
  }
  ~Cloud() {
    // Lets the events still being sent finish, for at most 5 s, before the sink is removed. The
    // client belongs to the base class, which is destroyed after this body, so it is still there
    // during the wait.
    waitUntil([] { return AskTelemetry::inFlight() == 0; });
    AskTelemetry::uninstall();
  }

  // The named call of the cloud client, as the screen hands it over.
  static AiAskNamedCall callOf(ApiClient* c) {
    return [c](QString name, Json args) { return c->rpc(std::move(name), std::move(args)); };
  }
  // The same road the app's model calls take, with this harness's client behind it. Tests that
  // need other timing wrap this function or build one over another client.
  AiAskModelSend send() { return aiAskServerModelSend(callOf(client.get())); }

  // A client like the app's whose calls give up after 300 ms.
  std::unique_ptr<ApiClient> impatientClient() {
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.timeout = std::chrono::milliseconds(300);
    return std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                       std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok"))),
                                       options);
  }

  // Waits for the stand-in to have recorded `count` events, then gives them.
  const QList<Json>& events(qsizetype count) {
    EXPECT_TRUE(waitUntil([&] { return cloud.events.size() >= count; }))
        << cloud.events.size() << " events of " << count;
    return cloud.events;
  }

  // Declared before the scope that uses it, because members are destroyed in reverse order: the
  // scope ends first, then the store it points at.
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
};

// The engine's usual setup in these tests: the fixture menu, a window of 1 to 15 February 2025,
// the cloud's model call and the real telemetry log. composableIds stays empty, and the requests
// then use the "ai_ask" prompt; tests that fill it see "ai_ask_plan" instead, and must script
// their replies under that name.
AiAskEngineFields fieldsOver(Cloud& cloud) {
  AiAskEngineFields f;
  f.menu = ai_ask_fixture::menu();
  f.needs = ai_ask_fixture::askMenu().needs;
  f.descriptions = ai_ask_fixture::askMenu().descriptions;
  f.ctx = ctx();
  f.fromYmd = QStringLiteral("20250201");
  f.toYmd = QStringLiteral("20250215");
  f.send = cloud.send();
  f.logEvent = AskTelemetry::log;
  return f;
}

qint64 tokensOf(const QString& text) { return (text.size() + 3) / 4; }

QString text(const Json& j, const char* key) { return json::textOf(j, key); }

// Gives the keys in the order the object holds them. The tests compare that order too, so the
// order in which knobs are written is part of what they check.
QStringList keysOf(const Json& o) {
  QStringList keys;
  for (auto it = o.begin(); it != o.end(); ++it) keys << QString::fromStdString(it.key());
  return keys;
}

// Writes each step as "stage: text" with "!" in front of a failed one, so one string comparison
// covers the stage, the text and the failure mark.
QStringList lines(const AiAskTrace& trace) {
  QStringList out;
  for (const AiAskStep& s : trace.steps()) out << (s.failed ? QStringLiteral("!") : QString()) + s.stage + ": " + s.text;
  return out;
}

// Gives the first step of the stage. A missing stage gives an empty text, so an expectation of any
// real wording fails instead of crashing.
QString stepText(const AiAskTrace& trace, const QString& stage) {
  for (const AiAskStep& s : trace.steps())
    if (s.stage == stage) return s.text;
  return {};
}

// Indexed by the enum's numeric value, so the names must stay in the order of AiAskTurnKind and
// cover each value. It serves readable failure messages.
const char* kindName(AiAskTurnKind k) {
  static const char* names[] = {"open", "clarify", "plan", "declined", "unreadable", "failed", "noKey"};
  return names[int(k)];
}

// Runs the task to its end and keeps what it threw, so a test can hand the error to
// aiAskWhySendError. A task that ends normally gives a null pointer, which fails an EXPECT_TRUE.
std::exception_ptr thrownBy(QCoro::Task<AskModelReply> task) {
  try {
    run(std::move(task));
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

const QString kMessage = QStringLiteral("TODAY=20250215\nMENU:\n- R1 | dues\nQUESTION: dues\n");
const Json kOpenR1{{"intent", "answer"}, {"id", "R1"}};

// --- the model call through the cloud client

TEST(AiAskCloudModel, ScriptedRepliesWithUsageFromTheLengths) {
  Cloud c;
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("dues"), kOpenR1);
  const AskModelReply r = run(c.send()(QStringLiteral("ai_ask"), kMessage));
  EXPECT_TRUE(r.success);
  EXPECT_EQ(r.text, R"({"intent":"answer","id":"R1"})");
  EXPECT_EQ(r.statusCode, 200);
  // The message has 48 characters, so it counts (48 + 3) / 4 = 12 tokens, 6 cached and 6 not.
  // Subtracting the half instead of halving twice keeps the sum right for an odd count. The 29
  // characters of the reply give 8.
  const qint64 prompt = tokensOf(kMessage);
  EXPECT_EQ(r.usage.cacheHitPromptTokens, prompt / 2);
  EXPECT_EQ(r.usage.cacheMissPromptTokens, prompt - prompt / 2);
  EXPECT_EQ(r.usage.completionTokens, tokensOf(r.text));
  EXPECT_EQ(r.usage.model, "DeepSeek");
  ASSERT_EQ(c.cloud.askMessages.size(), 1);
  EXPECT_EQ(c.cloud.askMessages[0].prompt, "ai_ask");
  EXPECT_EQ(c.cloud.askMessages[0].userMessage, kMessage);
  EXPECT_EQ(c.cloud.askMessages[0].question(), "dues");

  // The script is kept per prompt: the plan prompt has no reply for this question.
  EXPECT_EQ(run(c.send()(QStringLiteral("ai_ask_plan"), kMessage)).text, R"({"intent":"out_of_scope"})");
  // Only the last QUESTION line that starts a line counts.
  EXPECT_EQ(run(c.send()(QStringLiteral("ai_ask"), QStringLiteral("QUESTION: dues\nQUESTION: dues?"))).text,
            R"({"intent":"out_of_scope"})");
  // The scripted call, the plan prompt and the message with two QUESTION lines are all recorded;
  // the last two got the out_of_scope reply that stands for an unscripted question.
  EXPECT_EQ(c.cloud.askMessages.size(), 3);

  // A request without its prompt or message is refused and not recorded.
  EXPECT_TRUE(thrownBy(c.send()(QStringLiteral("other"), kMessage)));
  EXPECT_EQ(c.cloud.askMessages.size(), 3);
}

TEST(AiAskCloudModel, UsageFormsAndWrappedReplies) {
  Cloud c;
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("dues"), kOpenR1);
  const qint64 prompt = tokensOf(kMessage);
  // The same 12 prompt tokens reported in two ways. With the prompt total alone nothing can be
  // called cached, so all 12 count as uncached; counts sent as text must come out as the same 6
  // and 6 as numbers do.
  const struct {
    AppServicesCloud::AskUsageForm form;
    qint64 cached, uncached;
  } forms[] = {
      {AppServicesCloud::AskUsageForm::PromptTokensOnly, 0, prompt},
      {AppServicesCloud::AskUsageForm::CountsAsText, prompt / 2, prompt - prompt / 2},
  };
  for (const auto& f : forms) {
    c.cloud.askUsageForm = f.form;
    const AskModelReply r = run(c.send()(QStringLiteral("ai_ask"), kMessage));
    EXPECT_EQ(r.usage.cacheHitPromptTokens, f.cached) << int(f.form);
    EXPECT_EQ(r.usage.cacheMissPromptTokens, f.uncached) << int(f.form);
    EXPECT_EQ(r.usage.completionTokens, tokensOf(r.text)) << int(f.form);
  }

  // The wrapping must survive in the reply's text, since the client passes on what the model
  // wrote. Taking the JSON out of it is the work of askParseLlmJson, checked on the same reply.
  const struct {
    AppServicesCloud::AskReplyWrap wrap;
    const char* starts;
  } wraps[] = {{AppServicesCloud::AskReplyWrap::CodeFence, "```json\n{"},
               {AppServicesCloud::AskReplyWrap::Prose, "Here is the decision you asked for: {"}};
  for (const auto& w : wraps) {
    c.cloud.askReplyWrap = w.wrap;
    const AskModelReply r = run(c.send()(QStringLiteral("ai_ask"), kMessage));
    EXPECT_TRUE(r.text.startsWith(QString::fromUtf8(w.starts))) << r.text.toStdString();
    EXPECT_EQ(askParseLlmJson(r.text), std::optional<Json>(kOpenR1)) << r.text.toStdString();
    // Counted over the wrapped text, so the fence or the prose is part of the completion.
    EXPECT_EQ(r.usage.completionTokens, tokensOf(r.text));
  }
}

TEST(AiAskCloudModel, NoKeyAndProviderFailures) {
  Cloud c;
  c.cloud.askModelKey = false;
  // A missing server key comes back as a reply with success false, not as a thrown error. The
  // engine can therefore tell it from a broken connection.
  const AskModelReply none = run(c.send()(QStringLiteral("ai_ask"), kMessage));
  EXPECT_FALSE(none.success);
  EXPECT_EQ(none.errorKind, "server_not_configured");
  EXPECT_EQ(none.error, "No DeepSeek key on the server");
  EXPECT_EQ(c.cloud.askMessages.size(), 1);  // every message is recorded, answered or not
  c.cloud.askModelKey = true;

  // Two rows share the kind "tls_failed" but differ in status, and they must give different
  // reasons: 401 is an authorisation failure and 502 a network one. The kind alone does not decide
  // the reason.
  const struct {
    int status;
    const char* kind;
    const char* why;
  } failures[] = {{429, "rate_limited", "model_rate"}, {401, "tls_failed", "model_auth"},
                  {502, "tls_failed", "model_network"}, {500, "overloaded", "model_error"}};
  // All four failures are queued before the first call, so the second loop also proves that they
  // are played back in the order they were put in.
  for (const auto& f : failures) c.cloud.failAskModelNext(f.status, QString::fromUtf8(f.kind));
  for (const auto& f : failures) {
    const AskModelReply r = run(c.send()(QStringLiteral("ai_ask"), kMessage));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.statusCode, f.status);
    EXPECT_EQ(r.errorKind, f.kind);
    EXPECT_EQ(r.error, "The provider refused the call");
    EXPECT_EQ(aiAskWhyReply(r), f.why) << f.status << " " << f.kind;
  }
  // The failures were used up in order; the next call is answered again.
  EXPECT_TRUE(run(c.send()(QStringLiteral("ai_ask"), kMessage)).success);
}

TEST(AiAskCloudModel, DelayStallAndDropFromTheFaultQueue) {
  Cloud c;
  // Faults are queued under the name of the remote call, and each one is used up by a request. The
  // delay must show in the measured time of the reply, which still succeeds.
  c.standin.queueFault(QStringLiteral("aiAskModel"), {standin_http::Fault::Slow, 250});
  const AskModelReply slow = run(c.send()(QStringLiteral("ai_ask"), kMessage));
  EXPECT_TRUE(slow.success);
  EXPECT_GE(slow.usage.elapsedMs, 250);

  const std::unique_ptr<ApiClient> impatient = c.impatientClient();
  const AiAskModelSend impatientSend = aiAskServerModelSend(Cloud::callOf(impatient.get()));
  c.standin.queueFault(QStringLiteral("aiAskModel"), {standin_http::Fault::Stall, 0});
  QElapsedTimer t;
  t.start();
  const std::exception_ptr stalled = thrownBy(impatientSend(QStringLiteral("ai_ask"), kMessage));
  // A wide bound around the client's 300 ms limit: it shows that the call gave up by itself,
  // without depending on exact timing on a busy machine.
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_EQ(aiAskWhySendError(stalled), "model_timeout");

  // The ordinary client is enough here, since a dropped connection ends the call at once. The
  // reason must be the network one, not the time limit of the stalled call above.
  c.standin.queueFault(QStringLiteral("aiAskModel"), {standin_http::Fault::Drop, 0});
  EXPECT_EQ(aiAskWhySendError(thrownBy(c.send()(QStringLiteral("ai_ask"), kMessage))), "model_network");
}

// --- telemetry as the stand-in records it

TEST(AiAskCloudTelemetry, AnsweredOpenWithKnobsCostAndUsage) {
  Cloud c;
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("top 5 dues"),
                         Json{{"intent", "answer"}, {"id", "R1"}, {"rows", 5}, {"order", "highest"}});
  AiAskEngineFields f = fieldsOver(c);
  // The screen's id is not sent as a field of its own in the event; it turns up as the first knob,
  // "screen".
  f.screenId = QStringLiteral("sales");
  AiAskEngine engine(std::move(f));
  const AiAskTurn turn = run(engine.ask(QStringLiteral("top 5 dues")));
  ASSERT_EQ(turn.kind, AiAskTurnKind::open);
  const Json e = c.events(1)[0];
  EXPECT_EQ(text(e, "eventUuid"), turn.eventUuid);
  EXPECT_EQ(text(e, "outcome"), "answered");
  EXPECT_EQ(text(e, "questionId"), "R1");
  EXPECT_EQ(text(e, "questionText"), "top 5 dues");
  EXPECT_EQ(text(e, "answerTitle"), "How much do customers owe us?");
  EXPECT_EQ(text(e, "companyGuid"), "guid-1");
  EXPECT_EQ(text(e, "llmProvider"), "DeepSeek");
  EXPECT_EQ(text(e, "llmModel"), "DeepSeek");
  const qint64 prompt = tokensOf(c.cloud.askMessages.at(0).userMessage);
  const qint64 written = tokensOf(R"({"intent":"answer","id":"R1","rows":5,"order":"highest"})");
  EXPECT_EQ(e["promptTokens"], prompt);
  EXPECT_EQ(e["cachedTokens"], prompt / 2);
  EXPECT_EQ(e["completionTokens"], written);
  AskUsageMeta usage{prompt / 2, prompt - prompt / 2, written, 0, QStringLiteral("DeepSeek")};
  // Uses the app's own cost function on the expected counts. It therefore checks that the event
  // was priced from the right cached, uncached and written tokens, not what the prices are.
  EXPECT_DOUBLE_EQ(e["costUsdEst"].get<double>(), askModelCostUsd(usage));
  // The event's usage line is the one of the step log, with the rupee cost of these counts.
  EXPECT_EQ(text(e, "answerMetaLine"), stepText(turn.trace, QStringLiteral("model")));
  EXPECT_TRUE(text(e, "answerMetaLine")
                  .startsWith(QStringLiteral("DeepSeek · %1 in (%2 cached) · %3 out · %4 · ")
                                  .arg(prompt)
                                  .arg(prompt / 2)
                                  .arg(written)
                                  .arg(AskVelmoraCost::inrLabel(prompt / 2, prompt - prompt / 2, written))))
      << text(e, "answerMetaLine").toStdString();
  // The model's time is a part of the whole turn's time, so it can equal the total but not exceed
  // it. Exact times cannot be expected here.
  EXPECT_EQ(e["llmMs"].get<qint64>() <= e["totalMs"].get<qint64>(), true);
  // An answer that was understood leaves the model's raw words out of the event; the turns below
  // that ask back, decline or cannot be read do carry them.
  EXPECT_FALSE(e.contains("rawLlmText"));
  const Json& k = e["knobsJson"];
  // The names knob is written even when it is empty, and "via" says how the question was opened:
  // "ai" here, "suggestion" on the road that asks no model.
  EXPECT_EQ(keysOf(k), (QStringList{"screen", "id", "fromDate", "toDate", "names", "order", "rows", "via", "fit"}));
  EXPECT_EQ(k, Json::parse(R"({"screen":"sales","id":"R1","fromDate":"20250201","toDate":"20250215","names":{},
      "order":"highest","rows":5,"via":"ai","fit":"exact"})"));
}

TEST(AiAskCloudTelemetry, OffScreenAnsweredIsRecordedOutOfScope) {
  Cloud c;
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("dues"), kOpenR1);
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("gst"),
                         Json{{"intent", "out_of_scope"}, {"reason", "no GST data yet"}});
  AiAskEngineFields f = fieldsOver(c);
  f.screenId = QStringLiteral("sales");
  int tested = 0;
  // Plays the screen's test of whether an answer belongs elsewhere. It counts its calls and names
  // another screen for R1 alone; none means the answer fits the current screen.
  f.offScreenOf = [&tested](const AiAskOpen* open, const compose::ComposePlan*) -> std::optional<QString> {
    ++tested;
    return open && open->listing.id() == u"R1" ? std::optional(QStringLiteral("Receivables")) : std::nullopt;
  };
  AiAskEngine engine(std::move(f));
  const AiAskTurn turn = run(engine.ask(QStringLiteral("dues")));
  EXPECT_EQ(turn.kind, AiAskTurnKind::open);  // the event's outcome does not change the turn
  const Json e = c.events(1)[0];
  EXPECT_EQ(text(e, "outcome"), "out_of_scope");
  EXPECT_EQ(text(e, "questionId"), "R1");
  // "off_screen" comes straight after "screen", and the rest of the open's knobs stay, so the
  // event still tells which question was opened.
  EXPECT_EQ(keysOf(e["knobsJson"]),
            (QStringList{"screen", "off_screen", "id", "fromDate", "toDate", "names", "order", "rows", "via", "fit"}));
  EXPECT_EQ(e["knobsJson"]["off_screen"], "Receivables");

  // A decline never asks the off-screen test.
  EXPECT_EQ(run(engine.ask(QStringLiteral("gst"))).kind, AiAskTurnKind::declined);
  // Both events have the same outcome, so the knobs tell them apart: the off-screen answer has the
  // question's id and "off_screen", while a decline by the model holds nothing but the screen.
  EXPECT_EQ(text(c.events(2)[1], "outcome"), "out_of_scope");
  EXPECT_EQ(c.cloud.events[1]["knobsJson"], Json::parse(R"({"screen":"sales"})"));
  // One call for two turns: the answered one was tested, the declined one was not.
  EXPECT_EQ(tested, 1);
}

TEST(AiAskCloudTelemetry, PaymentDeclineWithoutKnobs) {
  Cloud c;
  AiAskEngine engine(fieldsOver(c));
  const QString question = QStringLiteral("Which customers are paying faster or slower?");
  // Makes sure the question takes the local road. An empty list means it was read as a
  // payment-speed comparison that no listing in the menu fits; none would mean it was not such a
  // question at all.
  ASSERT_EQ(paymentSpeedIntentIds(ai_ask_fixture::menu(), question), std::optional(QStringList{}));
  const AiAskTurn turn = run(engine.ask(question));
  EXPECT_EQ(turn.kind, AiAskTurnKind::declined);
  EXPECT_EQ(turn.why, QStringLiteral("payment_intent_mismatch"));
  const Json e = c.events(1)[0];
  EXPECT_EQ(text(e, "outcome"), "out_of_scope");
  EXPECT_EQ(text(e, "errorMessage"), paymentIntentMessage());
  // The decline is made before a model is asked and without a chosen question, so the event has no
  // knobs, no provider, no tokens and no cost.
  EXPECT_FALSE(e.contains("knobsJson"));
  EXPECT_EQ(text(e, "llmProvider"), "");
  EXPECT_EQ(e["promptTokens"], 0);
  EXPECT_EQ(e["costUsdEst"], 0);
  EXPECT_TRUE(c.cloud.askMessages.isEmpty());
}

TEST(AiAskCloudTelemetry, PlanResultsKeepThePlansUuid) {
  Cloud c;
  // The braces around the step matter: the inner pairs make an object with an "id", and the outer
  // pair makes an array of it. With one pair fewer, "steps" would become an object instead of a
  // list.
  const Json plan{{"intent", "plan"}, {"shape", "compare_periods"}, {"steps", {{{"id", "sales.dashboard.summary"}}}}};
  c.cloud.scriptAskReply(QStringLiteral("ai_ask_plan"), QStringLiteral("sales vs last year"), plan);
  AiAskEngineFields f = fieldsOver(c);
  // The summary has to be named here for a plan to be accepted; it also makes the engine send the
  // "ai_ask_plan" prompt, under which the reply is scripted.
  f.composableIds = {QStringLiteral("sales.dashboard.summary")};
  AiAskEngine engine(std::move(f));

  const AiAskTurn refusedTurn = run(engine.ask(QStringLiteral("sales vs last year")));
  ASSERT_EQ(refusedTurn.kind, AiAskTurnKind::plan);
  ASSERT_FALSE(refusedTurn.eventUuid.isEmpty());
  // Waits for the turn's own event before its result is recorded. The same is done after each
  // later step, so the expected total is known at each point: 1, then 3, then 4.
  c.events(1);
  // The result is recorded under the uuid of the turn's event. That shared uuid lets the outcome
  // of running the plan be joined to the question that led to it.
  engine.recordPlanResult(refusedTurn.eventUuid, QStringLiteral("sales vs last year"), *refusedTurn.plan,
                          compose::ComposedAnswer::refused(*refusedTurn.plan, QStringLiteral("too many reads")));
  const AiAskTurn partialTurn = run(engine.ask(QStringLiteral("sales vs last year")));
  c.events(3);
  compose::ComposedAnswerFields partial{*partialTurn.plan};
  // A composed answer whose one step failed and which carries a note, but no refusal. Such an
  // answer must be recorded as "plan_partial", with the note as its message.
  partial.runs = {compose::ComposeStepRun::failed(partialTurn.plan->steps()[0],
                                                  compose::ComposeWindow(compose::ComposeWindowFields{}),
                                                  QStringLiteral("Sales"), QStringLiteral("no rows"), {})};
  partial.notes = {QStringLiteral("Sales could not be read.")};
  engine.recordPlanResult(partialTurn.eventUuid, QStringLiteral("sales vs last year"), *partialTurn.plan,
                          compose::ComposedAnswer(partial));
  c.events(4);
  // Nothing for a plan whose event was not written; a later event shows the stand-in is caught up.
  engine.recordPlanResult(QString(), QStringLiteral("sales vs last year"), *partialTurn.plan,
                          compose::ComposedAnswer::refused(*partialTurn.plan, QStringLiteral("no")));
  AiAskOpen marker{ai_ask_fixture::listing(QStringLiteral("R1"))};
  const QString markerUuid = engine.reopen(QStringLiteral("dues"), marker, QStringLiteral("recent")).eventUuid;
  const QList<Json>& all = c.events(5);
  // Waits for the marker by its uuid, not by a count. The marker was logged after the call with
  // the empty uuid, so its arrival gives a wrongly written event time to show up.
  ASSERT_TRUE(waitUntil([&] {
    for (const Json& e : c.cloud.events)
      if (text(e, "eventUuid") == markerUuid) return true;
    return false;
  }));
  // Two turns, two plan results and the marker. Waiting for events accepts more than were asked
  // for, so this line is what rules out a sixth.
  EXPECT_EQ(all.size(), 5);

  QHash<QString, QStringList> outcomesByUuid;
  for (const Json& e : all) outcomesByUuid[text(e, "eventUuid")] << text(e, "outcome");
  // Sorted because the events are sent on their own and may be recorded in another order than they
  // were logged.
  for (auto& list : outcomesByUuid) list.sort();
  EXPECT_EQ(outcomesByUuid.value(refusedTurn.eventUuid), (QStringList{"answered", "plan_refused"}));
  EXPECT_EQ(outcomesByUuid.value(partialTurn.eventUuid), (QStringList{"answered", "plan_partial"}));
  for (const Json& e : all) {
    if (text(e, "outcome").startsWith(QLatin1String("plan_"))) {
      EXPECT_EQ(text(e, "errorStage"), "compose");
      // Both turns were answered from the same scripted reply, so the first turn's plan can stand
      // for either one.
      EXPECT_EQ(e["knobsJson"]["plan"], compose::composePlanToJson(*refusedTurn.plan));
      // A refused plan reports the refusal's reason, and a partial one reports the answer's note.
      EXPECT_EQ(text(e, "errorMessage"),
                text(e, "outcome") == u"plan_refused" ? "too many reads" : "Sales could not be read.");
    }
  }
}

// --- every kind of turn

TEST(TurnKinds, OpenWithItsStepLog) {
  Cloud c;
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("dues of Ravi"),
                         Json{{"intent", "answer"}, {"id", "customer.outstanding"}, {"names", {{"customer", "Ravi"}}}});
  AiAskEngine engine(fieldsOver(c));
  // A suggestion that was on show when the person sent their own words. The engine should log that
  // it was passed over and put its id in the knobs, without letting it change the answer.
  AiAskSuggestion passed(AiAskOpen{ai_ask_fixture::listing(QStringLiteral("R1"))});
  const AiAskTurn turn = run(engine.ask(QStringLiteral("dues of Ravi"), std::nullopt, {passed}));
  ASSERT_EQ(turn.kind, AiAskTurnKind::open);
  EXPECT_EQ(turn.open->names, (AiAskNames{{QStringLiteral("customer"), QStringLiteral("Ravi")}}));
  EXPECT_EQ(turn.message, "");
  EXPECT_EQ(turn.why, std::nullopt);
  ASSERT_EQ(c.cloud.askMessages.size(), 1);
  const QString& message = c.cloud.askMessages[0].userMessage;
  EXPECT_EQ(c.cloud.askMessages[0].prompt, "ai_ask");
  EXPECT_TRUE(message.endsWith(QStringLiteral("\nQUESTION: dues of Ravi\n"))) << message.right(40).toStdString();
  // Used for two counts in the log: the questions of the menu and the menu lines of the message.
  // They agree because each listing takes one line.
  const qsizetype menuSize = ai_ask_fixture::menu().size();
  const QStringList got = lines(turn.trace);
  // Stops the test when the number of steps is wrong, so the fixed positions used below cannot
  // point at the wrong step or past the end.
  ASSERT_EQ(got.size(), 11) << got.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(got.mid(0, 4),
            (QStringList{"question: dues of Ravi", "suggested: sent own words over: R1",
                         QStringLiteral("menu: %1 questions · %2 need a name · %3 with a meaning · window "
                                        "20250201..20250215 · today 20250215")
                             .arg(menuSize)
                             .arg(ai_ask_fixture::askMenu().needs.size())
                             .arg(ai_ask_fixture::askMenu().descriptions.size()),
                         QStringLiteral("prompt: system \"ai_ask\" (held on the server) · user message %1 chars "
                                        "(%2 menu lines)")
                             .arg(message.size())
                             .arg(menuSize)}));
  // Compared by its beginning only, because the rest of the line carries times and costs that
  // change with the run.
  EXPECT_TRUE(got[4].startsWith(QStringLiteral("model: DeepSeek · "))) << got[4].toStdString();
  EXPECT_EQ(got[5], R"(reply: {"intent":"answer","id":"customer.outstanding","names":{"customer":"Ravi"}})");
  EXPECT_EQ(got.mid(6, 3), (QStringList{"chosen: customer.outstanding — " +
                                            ai_ask_fixture::listing(QStringLiteral("customer.outstanding")).wording() +
                                            " (" + ai_ask_fixture::listing(QStringLiteral("customer.outstanding")).family() + ")",
                                        "period: window already selected → 20250201..20250215", "needs: customer"}));
  EXPECT_EQ(got.mid(9), (QStringList{"names: customer: \"Ravi\"", "order: unsaid · rows unsaid"}));
  const Json e = c.events(1)[0];
  EXPECT_EQ(text(e, "eventUuid"), turn.eventUuid);
  // The list holds what was shown, not what was picked: R1 is there although the model chose
  // another question.
  EXPECT_EQ(e["knobsJson"]["suggested_shown"], Json::parse(R"(["R1"])"));
}

TEST(TurnKinds, ClarifyThenAFollowUpThatMayNotAskAgain) {
  Cloud c;
  // Two of the options are menu ids and the third is plain words. An option that names a listing
  // can be opened directly; the other has no open and is logged as free text.
  const Json clarify{{"intent", "clarify"},
                     {"clarify", {{"question", "Which dues?"}, {"options", {"R1", "R2", "something else"}}}}};
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("dues"), clarify);
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("the total"), clarify);
  AiAskEngine engine(fieldsOver(c));
  const AiAskTurn turn = run(engine.ask(QStringLiteral("dues")));
  ASSERT_EQ(turn.kind, AiAskTurnKind::clarify);
  ASSERT_EQ(turn.clarify->options.size(), 3);
  EXPECT_EQ(turn.clarify->options[0].open->listing.id(), "R1");
  EXPECT_FALSE(turn.clarify->options[2].open);
  EXPECT_EQ(stepText(turn.trace, QStringLiteral("clarify")),
            "Which dues? · options: R1 | R2 | \"something else\" (free text)");
  const Json e = c.events(1)[0];
  EXPECT_EQ(text(e, "outcome"), "clarify");
  EXPECT_EQ(text(e, "errorMessage"), "Which dues?");
  // The model's whole reply is kept for a question back, since no chosen question describes what
  // happened.
  EXPECT_EQ(text(e, "rawLlmText"), QString::fromUtf8(json::dump(clarify)));

  // The answer to the question back is sent with it, and a second question back is not taken.
  const AiAskTurn follow = run(engine.ask(QStringLiteral("the total"), QStringLiteral("Which dues?")));
  // The reply is well formed and was accepted in the first turn. It is turned down here because
  // this ask carries the earlier question, and the event therefore reports a decoding failure.
  EXPECT_EQ(follow.kind, AiAskTurnKind::unreadable);
  EXPECT_EQ(follow.message, "kept asking instead of answering");
  EXPECT_EQ(follow.why, QStringLiteral("kept_asking"));
  EXPECT_EQ(stepText(follow.trace, QStringLiteral("follow-up")),
            "answering \"Which dues?\" — no second question allowed");
  EXPECT_TRUE(c.cloud.askMessages[1].userMessage.contains(
      QStringLiteral("ALREADY_ASKED: you asked a question and the person chose \"Which dues?\".")));
  const Json u = c.events(2)[1];
  EXPECT_EQ(text(u, "outcome"), "decoder_unparseable");
  EXPECT_EQ(text(u, "errorStage"), "decode");
  EXPECT_EQ(text(u, "errorMessage"), "kept asking instead of answering");
}

TEST(TurnKinds, PlanIsTheNextMessagesPreviousPlan) {
  Cloud c;
  const Json plan{{"intent", "plan"},
                  {"shape", "compare_periods"},
                  {"steps", {{{"id", "sales.dashboard.summary"}}}},
                  {"compare", "same_period_last_year"}};
  // Both replies are scripted under the plan prompt, including the plain open: with composable
  // questions set, the engine sends each question that way, whatever comes back.
  c.cloud.scriptAskReply(QStringLiteral("ai_ask_plan"), QStringLiteral("sales vs last year"), plan);
  c.cloud.scriptAskReply(QStringLiteral("ai_ask_plan"), QStringLiteral("dues"), kOpenR1);
  AiAskEngineFields f = fieldsOver(c);
  f.composableIds = {QStringLiteral("sales.dashboard.summary")};
  AiAskEngine engine(std::move(f));

  const AiAskTurn first = run(engine.ask(QStringLiteral("dues")));
  EXPECT_EQ(first.kind, AiAskTurnKind::open);
  // Opening a single question does not create a previous plan, and the first message must
  // therefore have no PREVIOUS_PLAN line.
  EXPECT_EQ(engine.previousPlan(), std::nullopt);
  EXPECT_FALSE(c.cloud.askMessages[0].userMessage.contains(QLatin1String("PREVIOUS_PLAN=")));

  const AiAskTurn turn = run(engine.ask(QStringLiteral("sales vs last year")));
  ASSERT_EQ(turn.kind, AiAskTurnKind::plan);
  EXPECT_EQ(c.cloud.askMessages[1].prompt, "ai_ask_plan");
  // The step log uses the shape's name in the code, "comparePeriods", while the JSON has
  // "compare_periods".
  EXPECT_EQ(stepText(turn.trace, QStringLiteral("plan")),
            "comparePeriods · sales.dashboard.summary · compare same_period_last_year");
  // The engine keeps the plan as it was read and written out again, not the model's own text. The
  // event's knobs and the next message must agree with that form.
  const QString written = QString::fromUtf8(json::dump(compose::composePlanToJson(*turn.plan)));
  EXPECT_EQ(engine.previousPlan(), written);
  EXPECT_EQ(c.events(2)[1]["knobsJson"]["plan"], compose::composePlanToJson(*turn.plan));

  // The next message carries the plan; an open, a question back or a decline leaves it as it was.
  EXPECT_EQ(run(engine.ask(QStringLiteral("dues"))).kind, AiAskTurnKind::open);
  // The line breaks on both sides prove that the plan stands on a line of its own, where it cannot
  // run into the menu or the question.
  EXPECT_TRUE(c.cloud.askMessages[2].userMessage.contains(QStringLiteral("\nPREVIOUS_PLAN=") + written + "\n"));
  EXPECT_EQ(run(engine.ask(QStringLiteral("anything else"))).kind, AiAskTurnKind::declined);
  EXPECT_EQ(engine.previousPlan(), written);
  EXPECT_TRUE(c.cloud.askMessages[3].userMessage.contains(QStringLiteral("\nPREVIOUS_PLAN=") + written + "\n"));
}

TEST(TurnKinds, DeclinedAndUnreadable) {
  Cloud c;
  // The spaces around the reason are on purpose: the message shown and the one recorded must both
  // be trimmed.
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("gst"),
                         Json{{"intent", "out_of_scope"}, {"reason", "  no GST data yet "}});
  // Scripted as a plain string, so the model's reply is a sentence and holds no JSON object to
  // read.
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("words"), QStringLiteral("I cannot help with that."));
  // The period starts on 1 March 2025 and ends on 1 January 2025. The reply is valid JSON with a
  // known id, so the dates running backwards are what makes it unreadable.
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("when"),
                         Json{{"intent", "answer"}, {"id", "R1"}, {"period", {{"kind", "custom"}, {"from", "20250301"}, {"to", "20250101"}}}});
  AiAskEngine engine(fieldsOver(c));

  const AiAskTurn declined = run(engine.ask(QStringLiteral("gst")));
  EXPECT_EQ(declined.kind, AiAskTurnKind::declined);
  EXPECT_EQ(declined.message, "no GST data yet");
  // A decline by the model has its own reason as the message and no code in why, unlike the local
  // payment decline, which sets "payment_intent_mismatch".
  EXPECT_EQ(declined.why, std::nullopt);
  const Json d = c.events(1)[0];
  EXPECT_EQ(text(d, "outcome"), "out_of_scope");
  EXPECT_EQ(text(d, "errorMessage"), "no GST data yet");
  EXPECT_TRUE(d.contains("rawLlmText"));

  const AiAskTurn words = run(engine.ask(QStringLiteral("words")));
  EXPECT_EQ(words.kind, AiAskTurnKind::unreadable);
  EXPECT_EQ(words.message, "reply is not one JSON object");
  EXPECT_EQ(words.why, QStringLiteral("reply_unreadable"));
  EXPECT_EQ(lines(words.trace).last(), "!decode: reply is not one JSON object");
  EXPECT_EQ(text(c.events(2)[1], "rawLlmText"), "I cannot help with that.");

  const AiAskTurn when = run(engine.ask(QStringLiteral("when")));
  EXPECT_EQ(when.kind, AiAskTurnKind::unreadable);
  EXPECT_EQ(when.why, QStringLiteral("bad_period"));
  EXPECT_TRUE(when.message.startsWith(QLatin1String("period: "))) << when.message.toStdString();
}

TEST(TurnKinds, WrappedRepliesAndPromptTokensOnly) {
  Cloud c;
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("dues"), kOpenR1);
  c.cloud.askUsageForm = AppServicesCloud::AskUsageForm::PromptTokensOnly;
  AiAskEngine engine(fieldsOver(c));
  for (const auto wrap : {AppServicesCloud::AskReplyWrap::CodeFence, AppServicesCloud::AskReplyWrap::Prose}) {
    c.cloud.askReplyWrap = wrap;
    const AiAskTurn turn = run(engine.ask(QStringLiteral("dues")));
    EXPECT_EQ(turn.kind, AiAskTurnKind::open) << int(wrap);
  }
  const QList<Json>& events = c.events(2);
  for (const Json& e : events) {
    EXPECT_EQ(e["cachedTokens"], 0);
    // One recorded message serves for both events: the question is the same and an open leaves no
    // previous plan behind, so the second message has the same length as the first. With the
    // prompt total alone, nothing counts as cached.
    EXPECT_EQ(e["promptTokens"], tokensOf(c.cloud.askMessages[0].userMessage));
  }
}

TEST(TurnKinds, FailedModelCalls) {
  Cloud c;
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("dues"), kOpenR1);
  AiAskEngine engine(fieldsOver(c));

  c.cloud.failAskModelNext(429, QStringLiteral("rate_limited"), QStringLiteral("Too many requests"));
  const AiAskTurn rate = run(engine.ask(QStringLiteral("dues")));
  EXPECT_EQ(rate.kind, AiAskTurnKind::failed);
  EXPECT_EQ(rate.why, QStringLiteral("model_rate"));
  // The provider's words do not reach the turn's message; they stand in the step log and in the
  // event, and why holds the code for the failure.
  EXPECT_EQ(rate.message, "");
  EXPECT_EQ(lines(rate.trace).last(), "!model: HTTP 429 rate_limited Too many requests");
  const Json r = c.events(1)[0];
  EXPECT_EQ(text(r, "outcome"), "decoder_unreachable");
  EXPECT_EQ(text(r, "errorCode"), "rate_limited");
  EXPECT_EQ(text(r, "errorStage"), "model");
  EXPECT_EQ(text(r, "errorMessage"), "Too many requests");
  EXPECT_EQ(text(r, "llmProvider"), "DeepSeek");  // the failed reply is passed with its usage

  // The client's time limit and a dropped connection: errors of the call, told apart by their kind.
  const std::unique_ptr<ApiClient> impatient = c.impatientClient();
  AiAskEngineFields f = fieldsOver(c);
  // This engine differs from the first in its client, whose calls end after 300 ms. The client is
  // declared before it and so outlives it.
  f.send = aiAskServerModelSend(Cloud::callOf(impatient.get()));
  AiAskEngine patient(std::move(f));
  c.standin.queueFault(QStringLiteral("aiAskModel"), {standin_http::Fault::Stall, 0});
  const AiAskTurn stalled = run(patient.ask(QStringLiteral("dues")));
  EXPECT_EQ(stalled.kind, AiAskTurnKind::failed);
  // The two broken calls record the same outcome, so why is what tells a time limit from a lost
  // connection.
  EXPECT_EQ(stalled.why, QStringLiteral("model_timeout"));
  EXPECT_TRUE(lines(stalled.trace).last().startsWith(QLatin1String("!model: call threw: ")));
  const Json s = c.events(2)[1];
  EXPECT_EQ(text(s, "outcome"), "decoder_unreachable");
  EXPECT_GE(s["totalMs"].get<qint64>(), 250);  // the time limit's timer may fire a little early
  // A call that throws gives no reply and so no usage, and the provider stays empty. The refused
  // call above did have a reply, which is why its event names one.
  EXPECT_EQ(text(s, "llmProvider"), "");

  c.standin.queueFault(QStringLiteral("aiAskModel"), {standin_http::Fault::Drop, 0});
  const AiAskTurn dropped = run(patient.ask(QStringLiteral("dues")));
  EXPECT_EQ(dropped.kind, AiAskTurnKind::failed);
  // The stall used up its own fault, so this request meets the drop and fails at once instead of
  // running into the time limit.
  EXPECT_EQ(dropped.why, QStringLiteral("model_network"));
  EXPECT_EQ(text(c.events(3)[2], "outcome"), "decoder_unreachable");

  // After all that the same engine answers again.
  EXPECT_EQ(run(patient.ask(QStringLiteral("dues"))).kind, AiAskTurnKind::open);
}

TEST(TurnKinds, NoKeyOnTheDeviceOrOnTheServer) {
  Cloud c;
  AiAskEngineFields f = fieldsOver(c);
  // An empty function stands for a device without a model key. The engine has to notice this
  // before it builds a call, which gives the stage "preflight".
  f.send = {};
  AiAskEngine keyless(std::move(f));
  const AiAskTurn device = run(keyless.ask(QStringLiteral("dues")));
  EXPECT_EQ(device.kind, AiAskTurnKind::noKey);
  EXPECT_EQ(device.why, QStringLiteral("no_key"));
  EXPECT_EQ(lines(device.trace).last(), "!preflight: no model key on this device");
  const Json d = c.events(1)[0];
  EXPECT_EQ(text(d, "outcome"), "decoder_no_key");
  EXPECT_EQ(text(d, "errorStage"), "preflight");
  EXPECT_EQ(text(d, "errorMessage"), "No model key on this device");
  EXPECT_TRUE(c.cloud.askMessages.isEmpty());
  // The count of requests goes further than the list of messages, which would also be empty if a
  // request had been sent and refused.
  EXPECT_EQ(c.standin.countFor("/v1/rpc/aiAskModel"), 0);

  c.cloud.askModelKey = false;
  AiAskEngine engine(fieldsOver(c));
  const AiAskTurn server = run(engine.ask(QStringLiteral("dues")));
  // The same kind and reason as on the device, because the person can do no more about it. The
  // step log, the event's stage "model" and its message keep the two cases apart.
  EXPECT_EQ(server.kind, AiAskTurnKind::noKey);
  EXPECT_EQ(server.why, QStringLiteral("no_key"));
  EXPECT_EQ(lines(server.trace).last(), "!model: the server has no model key");
  const Json s = c.events(2)[1];
  EXPECT_EQ(text(s, "outcome"), "decoder_no_key");
  EXPECT_EQ(text(s, "errorStage"), "model");
  EXPECT_EQ(text(s, "errorMessage"), "No model key on the server");
  EXPECT_EQ(text(s, "llmProvider"), "");  // the reply is not passed
  // This time the question did reach the server, which records the message before it finds that it
  // has no key.
  EXPECT_EQ(c.cloud.askMessages.size(), 1);
}

TEST(TurnKinds, ThePaymentRoadAsksNoModel) {
  Cloud c;
  AiAskEngine engine(fieldsOver(c));
  // A plain phrasing about one typed customer that a listing's own words can answer. The name is
  // cut out of the question with its capitals kept and becomes the "customer" name of the open.
  const AiAskTurn local = run(engine.ask(QStringLiteral("is Vardo Lumen paying faster")));
  ASSERT_EQ(local.kind, AiAskTurnKind::open) << kindName(local.kind);
  EXPECT_EQ(local.open->listing.id(), "customer.payment_speed");
  EXPECT_EQ(local.open->names, (AiAskNames{{QStringLiteral("customer"), QStringLiteral("Vardo Lumen")}}));
  // The log reads as if the person had tapped the one fitting suggestion, and the event agrees:
  // its "via" is "suggestion" and its list holds that one id.
  EXPECT_TRUE(stepText(local.trace, QStringLiteral("suggested")).startsWith(QStringLiteral("tapped #1 of 1 · customer.payment_speed")))
      << stepText(local.trace, QStringLiteral("suggested")).toStdString();
  const Json e = c.events(1)[0];
  EXPECT_EQ(e["knobsJson"]["via"], "suggestion");
  EXPECT_EQ(e["knobsJson"]["suggested_shown"], Json::parse(R"(["customer.payment_speed"])"));

  // The same topic without a single customer and in both directions. No listing fits, and the
  // question is declined here too instead of being passed on to the model.
  const AiAskTurn none = run(engine.ask(QStringLiteral("Which customers are paying faster or slower?")));
  EXPECT_EQ(none.kind, AiAskTurnKind::declined);
  EXPECT_EQ(none.why, QStringLiteral("payment_intent_mismatch"));
  c.events(2);
  EXPECT_TRUE(c.cloud.askMessages.isEmpty());
  EXPECT_EQ(c.standin.countFor("/v1/rpc/aiAskModel"), 0);
}

// Holds a model call back until the test sets the flag, looking every 5 ms so that the event loop
// goes on serving other work. A null flag lets the call through at once. The function and texts
// are copied into the coroutine's frame, but the flag is pointed at and must outlive the task.
QCoro::Task<AskModelReply> heldUntil(AiAskModelSend real, const bool* release, QString prompt, QString message) {
  while (release && !*release) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
  co_return co_await real(std::move(prompt), std::move(message));
}

TEST(TurnKinds, OverlappingAsksKeepNewestPlan) {
  Cloud c;
  const Json older{{"intent", "plan"}, {"shape", "compare_periods"}, {"steps", {{{"id", "sales.dashboard.summary"}}}}};
  // The two plans differ in the comparison alone, so its absence later identifies the older turn.
  Json newer = older;
  newer["compare"] = "same_period_last_year";
  c.cloud.scriptAskReply(QStringLiteral("ai_ask_plan"), QStringLiteral("sales this month and last"), older);
  c.cloud.scriptAskReply(QStringLiteral("ai_ask_plan"), QStringLiteral("sales vs last year"), newer);
  AiAskEngineFields f = fieldsOver(c);
  f.composableIds = {QStringLiteral("sales.dashboard.summary")};
  bool release = false;
  int sends = 0;
  f.send = [real = c.send(), &release, &sends](QString prompt, QString message) {
    // Only the first send gets the flag, so the question asked first waits and the later one
    // passes. The lambda is no coroutine itself: it hands copies to heldUntil, which may run on
    // after the lambda has returned.
    return heldUntil(real, ++sends == 1 ? &release : nullptr, std::move(prompt), std::move(message));
  };
  AiAskEngine engine(std::move(f));

  // The older question waits for its model; the newer one is asked and answered meanwhile.
  QCoro::Task<AiAskTurn> olderTask = engine.ask(QStringLiteral("sales this month and last"));
  // Running this turn to its end also turns the event loop, while the older task stays suspended
  // in its held call.
  const AiAskTurn newerTurn = run(engine.ask(QStringLiteral("sales vs last year")));
  ASSERT_EQ(newerTurn.kind, AiAskTurnKind::plan);
  const QString newerPlan = QString::fromUtf8(json::dump(compose::composePlanToJson(*newerTurn.plan)));
  EXPECT_EQ(engine.previousPlan(), newerPlan);

  release = true;
  const AiAskTurn olderTurn = run(std::move(olderTask));
  ASSERT_EQ(olderTurn.kind, AiAskTurnKind::plan);
  // The older turn still finishes with its own plan; being overtaken changes what the engine
  // remembers, not what the caller gets.
  EXPECT_EQ(olderTurn.plan->compare(), std::nullopt);
  // The older turn, which the screen drops, does not become the model's previous plan.
  EXPECT_EQ(engine.previousPlan(), newerPlan);
  // Sends one more message just to see which plan it carries. Nothing is scripted for it, so it is
  // declined and leaves the remembered plan alone.
  run(engine.ask(QStringLiteral("dues")));
  ASSERT_EQ(c.cloud.askMessages.size(), 3);
  EXPECT_TRUE(c.cloud.askMessages[2].userMessage.contains(QStringLiteral("\nPREVIOUS_PLAN=") + newerPlan + "\n"));

  // Asked one after the other, the later plan is the previous one as usual.
  sends = 1;
  run(engine.ask(QStringLiteral("sales this month and last")));
  // The reply is the same script as before, so the older turn's plan is what the engine must now
  // remember. This shows that a plan is dropped for having been overtaken, not for its content.
  EXPECT_EQ(engine.previousPlan(),
            QString::fromUtf8(json::dump(compose::composePlanToJson(*olderTurn.plan))));
  c.events(4);  // two plans, the decline of "dues", and the last plan
}

TEST(TurnKinds, TheEngineMayGoWhileTheModelAnswers) {
  Cloud c;
  c.cloud.scriptAskReply(QStringLiteral("ai_ask"), QStringLiteral("dues"), kOpenR1);
  AiAskEngineFields f = fieldsOver(c);
  bool release = false;
  f.send = [real = c.send(), &release](QString prompt, QString message) {
    return heldUntil(real, &release, std::move(prompt), std::move(message));
  };
  auto engine = std::make_unique<AiAskEngine>(std::move(f));
  // The ask is now waiting inside the held call, so the engine is destroyed in the middle of a
  // turn. What the task needs after the wait must therefore not live in the engine alone.
  QCoro::Task<AiAskTurn> pending = engine->ask(QStringLiteral("dues"));
  engine.reset();  // a new menu load replaces the engine
  release = true;
  const AiAskTurn turn = run(std::move(pending));
  EXPECT_EQ(turn.kind, AiAskTurnKind::open);
  // The event is still written, under the turn's uuid, although the engine that began the turn is
  // gone.
  EXPECT_EQ(text(c.events(1)[0], "eventUuid"), turn.eventUuid);
}

// --- a plan run against the books the cloud holds after a full sync

// The cloud's ingest side on a private PostgreSQL; made before the harness so its routes can use it.
struct IngestSide {
  IngestSide() {
    PgCluster& pg = PgCluster::shared();
    // The PostgreSQL cluster is shared between tests, so tables left by an earlier one are dropped
    // before the store is made on it.
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    // The routes reach the store through this bare pointer, while IngestSide owns it. As the first
    // base of BooksCloud it is destroyed after the harness, so the store outlasts the routes that
    // use it.
    ingest->store = store.get();
  }
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
};

// The assistant's routes, uploads and the two sales calls on one stand-in; the medium books on the Tally
// stand-in, synced in full into it.
struct BooksCloud : IngestSide, StandinCloudHarness<AppServicesCloud> {
  // Bases are built in the order they are listed, so ingest already exists when the lambda copies
  // it. The workspaces are put into it before the ingest and sales routes are registered.
  BooksCloud()
      : StandinCloudHarness([ingest = ingest](cloud_standin::CloudStandin& s, AppServicesCloud& state,
                                              std::shared_ptr<cloud_standin::WorkspaceBook> workspaces) {
          cloud_standin::registerAppServiceRoutes(s, state, workspaces);
          ingest->workspaces = workspaces;
          cloud_standin::registerIngestRoutes(s, ingest);
          cloud_standin::registerSalesDashboardRoutes(s, ingest);
        }),
        tally(books()) {
    AskTelemetry::install(QStringLiteral("linux"), QStringLiteral("1.0.11"),
                          [c = client.get()](QString name, Json payload) {
                            return sendTelemetry(c, std::move(name), std::move(payload));
                          });
    EXPECT_TRUE(tally.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
    run(AppConfig::load());
  }
  ~BooksCloud() {
    waitUntil([] { return AskTelemetry::inFlight() == 0; });
    AskTelemetry::uninstall();
    prefs.remove(AppConfig::kTallyUrlKey);
    run(AppConfig::load());
  }

  static const sample_books::Books& books() {
    // Generated on the first use and kept for the rest of the run. The resolver and the expected
    // figures hold references into these books, so they must not be rebuilt per test.
    static const sample_books::Books b = sample_books::generate(11, sample_books::Size::Medium);
    return b;
  }
  QString guid() const { return QString::fromStdString(books().company.guid); }

  SyncCounts syncAll() {
    const sample_books::Company& c = books().company;
    const auto detail = TallyXmlParser::parseCompanyDetail(run(tallyService.getCompanyDetail(QString::fromStdString(c.name))));
    // A failed expectation does not stop the function, so the test of detail that follows keeps a
    // missing company from being dereferenced.
    EXPECT_TRUE(detail);
    if (detail)
      run(aws.syncCompanyModels({detail->company}, QStringLiteral("ws-1"), QStringLiteral("Workspace"),
                                QStringLiteral("owner@example.com")));
    SyncServiceDeps d;
    d.tally = &tallyService;
    d.aws = &aws;
    d.logger = &logger;
    // The lambda is a coroutine and reads its captured company through the function object. Both d
    // and sync live until run returns, so the capture is still there when the coroutine uses it.
    d.selectedCompany = [c]() -> QCoro::Task<std::optional<Json>> {
      co_return Json{{"company_guid", c.guid}, {"company_name", c.name}, {"starting_from", c.startingFrom},
                     {"ending_at", c.endingAt}};
    };
    // The access gate and the preflight return at once and throw nothing, which leaves the sync
    // itself as the thing under test.
    d.accessGate = []() -> QCoro::Task<void> { co_return; };
    d.preflight = [](QString, QString) -> QCoro::Task<void> { co_return; };
    d.owner = []() -> QCoro::Task<SyncLogOwner> {
      co_return SyncLogOwner{QStringLiteral("ws-1"), QStringLiteral("owner@example.com")};
    };
    d.afterFullRun = [](QString) -> QCoro::Task<QString> { co_return QString(); };
    SyncService sync(d);
    return run(sync.syncAllData([](double, QString) {}));
  }

  // The stand-in's requests of one named call so far.
  int callsOf(const char* name) const {
    int n = 0;
    // The slash in front makes the whole last part of the path count, so a call whose name merely
    // ends in the same letters is not included.
    for (const auto& r : standin.requests()) n += r.path.endsWith(QByteArray("/") + name) ? 1 : 0;
    return n;
  }

  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};
  tally_standin::TallyStandin tally;
  TallyService tallyService;
  // The order of these members is needed: the API wraps the harness's client, the sync service
  // points at the API, and the logger writes into the temporary home. Each is destroyed before
  // what it uses.
  IngestApi api{client.get()};
  AwsSyncService aws{&api};
  testing_support::TempHome logHome;
  SyncLogger logger{logHome.path() + QStringLiteral("/synctime.md")};
};

// A name lookup over the books' customers (ledgers under Sundry Debtors), by name in any case.
compose::ComposeResolver customersOf(const sample_books::Books& books, std::shared_ptr<QStringList> asked) {
  // The books are held by reference and must outlive the resolver; the list of lookups is shared,
  // so the test can read it afterwards.
  return [&books, asked](QString kind, QString raw) -> QCoro::Task<std::optional<compose::ComposeEntity>> {
    // Noted before the search, so a name that is not found counts as a lookup as well.
    asked->append(kind + QLatin1Char('|') + raw);
    for (const auto& l : books.ledgers)
      if (QString::fromStdString(l.name).toLower() == raw.trimmed().toLower() &&
          sales_books_figures::underGroup(books, l.name, "Sundry Debtors"))
        co_return compose::ComposeEntity({kind, QString::fromStdString(l.guid), QString::fromStdString(l.name)});
    co_return std::nullopt;
  };
}

TEST(AiAskCloudCompose, SalesLastMonthMatchesBooks) {
  BooksCloud c;
  ASSERT_EQ(c.syncAll().outcome, SyncCounts::Outcome::Completed);
  const sample_books::Books& books = BooksCloud::books();
  // Today is 15 March 2025 in this test, so "last_month" means 1 to 28 February. These figures
  // come straight from the generated books and do not pass through the cloud.
  const sales_books_figures::Figures february = sales_books_figures::salesBetween(books, "20250201", "20250228");
  const sales_books_figures::Figures january = sales_books_figures::salesBetween(books, "20250101", "20250131");
  // Without booked sales in both months the comparison below would have nothing to prove.
  ASSERT_TRUE(february.booked && january.booked);

  const Json scripted{{"intent", "plan"},
                      {"shape", "compare_periods"},
                      {"steps", {{{"id", "sales.dashboard.summary"}, {"period", {{"kind", "last_month"}}}}}},
                      {"compare", "previous_equal_period"}};
  c.cloud.scriptAskReply(QStringLiteral("ai_ask_plan"), QStringLiteral("sales last month"), scripted);
  const compose::ComposeRegistry registry = compose::composeAppRegistry(nullptr);
  const SqlLabCtx today = SqlLabCtx::forRef(c.guid(), QString::fromStdString(books.company.name), QStringLiteral("20250315"));
  AiAskEngineFields f;
  f.menu = ai_ask_fixture::menu();
  f.needs = ai_ask_fixture::askMenu().needs;
  f.descriptions = ai_ask_fixture::askMenu().descriptions;
  f.ctx = today;
  // The window chosen on the screen is 1 to 15 March, on purpose not the month asked about: the
  // plan's own period has to win over it.
  f.fromYmd = QStringLiteral("20250301");
  f.toYmd = QStringLiteral("20250315");
  f.send = aiAskServerModelSend(Cloud::callOf(c.client.get()));
  f.logEvent = AskTelemetry::log;
  // The registry decides which questions a plan may use, so what the engine accepts is what the
  // runner below can carry out.
  for (const QString& id : registry.ids()) f.composableIds.insert(id);
  f.ratiosLine = compose::composeRatiosLine(registry.ratios());
  AiAskEngine engine(std::move(f));

  const QSet<QString> ids = engine.fields().composableIds;
  const AiAskTurn turn = run(engine.ask(QStringLiteral("sales last month")));
  ASSERT_EQ(turn.kind, AiAskTurnKind::plan) << turn.message.toStdString();
  // Shared by all three plans of this test, so the count checked at the end covers the first two
  // as well.
  auto asked = std::make_shared<QStringList>();
  auto runPlan = [&](const compose::ComposePlan& plan) {
    return run(compose::runComposePlan(plan, c.guid(), today, std::nullopt, registry, customersOf(books, asked),
                                       QStringLiteral("20250301"), QStringLiteral("20250315")));
  };
  const compose::ComposedAnswer change = runPlan(*turn.plan);
  ASSERT_FALSE(change->refusal) << change->refusal->toStdString();
  ASSERT_TRUE(change->change.has_value()) << change->notes.join(QLatin1Char('|')).toStdString();
  // A missing figure turns into -1 and fails the comparison. The margin of 0.01 is one paisa, so
  // the sums must agree to the smallest unit.
  EXPECT_NEAR(change->change.value()->current.value_or(-1), february.net(), 0.01);
  EXPECT_NEAR(change->change.value()->earlier.value_or(-1), january.net(), 0.01);
  // The earlier period is the whole of January, 31 days against February's 28: for a full month,
  // "previous_equal_period" steps back by a month and not by a number of days.
  EXPECT_EQ(change->planLine,
            QStringLiteral("Ran Sales for 01-02-2025 to 28-02-2025, compared with 01-01-2025 to 31-01-2025 (January 2025)."));
  EXPECT_FALSE(change.anyFailed());

  // A ranking of last month's customers: the shown rows and "All other" are the books' own figures.
  const compose::ComposePlanParse rank = compose::parseComposePlan(
      Json{{"shape", "rank"}, {"steps", {{{"id", "sales.dashboard.customers"}, {"period", {{"kind", "last_month"}}}}}}, {"rows", 5}},
      ids, ids, {});
  ASSERT_TRUE(rank.ok()) << rank.error->toStdString();
  const compose::ComposedAnswer ranked = runPlan(*rank.plan);
  ASSERT_FALSE(ranked->refusal);
  ASSERT_TRUE(ranked->table.has_value());
  const compose::ComposedTable& table = *ranked->table;
  EXPECT_TRUE(table.tiesToHeadline());
  // The total covers all of February's sales, not the sum of the rows shown, so cutting the
  // ranking to five must not change it.
  EXPECT_NEAR(table->totals.value(0).value_or(-1), february.net(), 0.01);
  // Books with fewer than five customers in the month would give fewer rows, so the smaller number
  // is expected.
  ASSERT_EQ(table->rows.size(), std::min<qsizetype>(5, qsizetype(february.byGuid.size())));
  double shown = 0;
  for (const compose::ComposedRow& row : table->rows) {
    const auto it = february.byGuid.find(row->key.toStdString());
    ASSERT_NE(it, february.byGuid.end()) << row->label.toStdString();
    EXPECT_EQ(row->label.toStdString(), it->second.name);
    // The books keep amounts in paise and the answer is in rupees, hence the division by 100.
    EXPECT_NEAR(row->values.value(0).value_or(-1), double(it->second.paise) / 100.0, 0.01) << it->second.name;
    shown += row->values.value(0).value_or(0);
  }
  // The row for the rest is expected when customers were cut off. It must hold what the shown rows
  // leave over, so that rows and rest add up to the month's total.
  if (february.byGuid.size() > 5) {
    ASSERT_TRUE(table->other.has_value());
    EXPECT_EQ((*table->other)->label, QStringLiteral("All other"));
    EXPECT_NEAR((*table->other)->values.value(0).value_or(-1), february.net() - shown, 0.01);
  }
  EXPECT_EQ(ranked->planLine, QStringLiteral("Ran Sales by customer for 01-02-2025 to 28-02-2025."));

  // Three customers compared: the customer list is read once and each is picked from it.
  std::vector<std::pair<std::string, std::int64_t>> sold;
  // Keeps to customers under Sundry Debtors because the resolver finds no others; a party from
  // another group would have sales but no match by name.
  for (const auto& [guid, cust] : february.byGuid)
    if (sales_books_figures::underGroup(books, cust.name, "Sundry Debtors")) sold.emplace_back(cust.name, cust.paise);
  ASSERT_GE(sold.size(), 3u);
  Json steps = Json::array();
  // The second name is sent in capitals, so the comparison also depends on the lookup ignoring
  // case.
  for (size_t i = 0; i < 3; ++i)
    steps.push_back({{"id", "sales.dashboard.customers"},
                     {"period", {{"kind", "last_month"}}},
                     {"names", {{"customer", i == 1 ? QString::fromStdString(sold[i].first).toUpper().toStdString() : sold[i].first}}}});
  const compose::ComposePlanParse three = compose::parseComposePlan(Json{{"shape", "compare_entities"}, {"steps", steps}},
                                                                    ids, ids, {});
  ASSERT_TRUE(three.ok()) << three.error->toStdString();
  // The default adapters keep their answers: drop the rank's, so the one read reaches the cloud.
  run(CachedApiClient::instance().invalidateAll());
  // The count is taken after the cache is emptied and just before the run, so the difference
  // belongs to this plan alone: three steps over the same period must share one read.
  const int before = c.callsOf("getFinalSalesContribution");
  const compose::ComposedAnswer compared = runPlan(*three.plan);
  ASSERT_FALSE(compared->refusal) << compared->refusal->toStdString();
  EXPECT_EQ(c.callsOf("getFinalSalesContribution") - before, 1);
  // One lookup for each of the three names, and none from the two earlier plans, which named no
  // customer.
  EXPECT_EQ(asked->size(), 3);
  ASSERT_TRUE(compared->table.has_value());
  ASSERT_EQ(compared->table.value()->rows.size(), 3);
  for (const compose::ComposedRow& row : compared->table.value()->rows) {
    // A row's key is the customer's guid, so each is matched to the books by identity and not by
    // the spelling that was typed.
    const auto it = february.byGuid.find(row->key.toStdString());
    ASSERT_NE(it, february.byGuid.end());
    EXPECT_NEAR(row->values.value(0).value_or(-1), double(it->second.paise) / 100.0, 0.01);
  }
}

}  // namespace ai_ask_cloud_test
