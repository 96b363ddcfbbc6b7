// The model call's reply reading and usage line, the failure codes with their plain reasons, and the
// step log's printed lines.
#include "ai_ask/ai_ask_model.h"
#include "ai_ask/ai_ask_trace.h"
#include "ai_ask/ai_ask_why.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

using namespace ai_ask;

namespace {

// Malformed text throws, so a typing mistake in a case stops the test and does not pass for an
// empty reply.
Json parse(const char* text) { return Json::parse(text); }

}  // namespace

// Each reply goes through the same reader with the same elapsed time. The provider, the model name
// and the time must come out the same for every reply, even one from a server that is not
// configured.
TEST(AiAskModelReply, ReadsTheServersFields) {
  struct Case {
    const char* reply;
    // Only a JSON true counts as success; the string "true" does not. The text is still kept in
    // that case, so callers must look at `success` and not at whether there is text.
    bool success;
    const char* text;
    // A fractional number is rounded, 401.6 to 402, but a number written as a string gives 0.
    // Token counts are read more loosely: "12" gives 12, and "x7" gives 0.
    qint64 status;
    const char* kind;
    const char* error;
    // `prompt_tokens` serves as the uncached count only when the cache fields are absent. With 5
    // hits and 900 prompt tokens the uncached count is therefore 0, not 895. A usage value that is
    // not an object gives zeros.
    qint64 cached, uncached, out;
  };
  const Case cases[] = {
      {R"({"configured":true,"success":true,"text":"{\"intent\":\"x\"}","usage":{"prompt_cache_hit_tokens":1200,"prompt_cache_miss_tokens":300,"completion_tokens":80}})",
       true, R"({"intent":"x"})", 0, "", "", 1200, 300, 80},
      {R"({"configured":true,"success":false,"status_code":429,"error_kind":"rate_limited","error":"slow down"})",
       false, "", 429, "rate_limited", "slow down", 0, 0, 0},
      {R"({"configured":true,"success":false,"status_code":401.6})", false, "", 402, "", "", 0, 0, 0},
      {R"({"configured":true,"success":false,"status_code":"401"})", false, "", 0, "", "", 0, 0, 0},
      {R"({"configured":true,"success":"true","text":"t","usage":[1,2]})", false, "t", 0, "", "", 0, 0, 0},
      {R"({"configured":true,"success":true,"usage":{"prompt_tokens":900}})", true, "", 0, "", "", 0, 900, 0},
      {R"({"configured":true,"success":true,"usage":{"prompt_cache_hit_tokens":5,"prompt_tokens":900}})", true, "",
       0, "", "", 5, 0, 0},
      {R"({"configured":true,"success":true,"usage":{"prompt_tokens":"12","completion_tokens":"x7"}})", true, "", 0,
       "", "", 0, 12, 0},
      // Anything but a true "configured" is a server without a key, whatever else it says.
      {R"({"configured":"true","success":true,"text":"t","status_code":200})", false, "", 0, "server_not_configured",
       "No DeepSeek key on the server", 0, 0, 0},
      {R"({})", false, "", 0, "server_not_configured", "No DeepSeek key on the server", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // The elapsed time is the caller's measurement and is passed through unchanged; none of the
    // replies carries a time.
    const AskModelReply r = aiAskReplyFromServer(parse(c.reply), 2345);
    EXPECT_EQ(r.success, c.success);
    EXPECT_EQ(r.text, QString::fromUtf8(c.text));
    EXPECT_EQ(r.statusCode, c.status);
    EXPECT_EQ(r.errorKind, QString::fromUtf8(c.kind));
    EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    EXPECT_EQ(r.provider, "DeepSeek");
    EXPECT_EQ(r.usage.cacheHitPromptTokens, c.cached);
    EXPECT_EQ(r.usage.cacheMissPromptTokens, c.uncached);
    EXPECT_EQ(r.usage.completionTokens, c.out);
    EXPECT_EQ(r.usage.elapsedMs, 2345);
    EXPECT_EQ(r.usage.model, "DeepSeek");
  }
}

// The printed input count is hits plus misses, 1200 + 300 = 1500, and 2345 ms prints as 2.3s. The
// name at the front comes from the reply's default provider and the one at the end from the usage.
TEST(AiAskModelReply, UsageLineAndRupeeLabel) {
  AskModelReply r;
  r.usage = AskUsageMeta::fromUsage(
      parse(R"({"prompt_cache_hit_tokens":1200,"prompt_cache_miss_tokens":300,"completion_tokens":80})"), 2345,
      "DeepSeek");
  // (1200 × 0.0028 + 300 × 0.14 + 80 × 0.28) / 1e6 dollars × 89 = ₹0.00603...
  EXPECT_EQ(aiAskUsageLine(r), "DeepSeek · 1500 in (1200 cached) · 80 out · ₹0.0060 · 2.3s · DeepSeek");
  // An empty model name drops the last part together with its separator, while an elapsed time of
  // zero is still printed.
  r.usage.model.clear();
  r.usage.elapsedMs = 0;
  EXPECT_EQ(aiAskUsageLine(r), "DeepSeek · 1500 in (1200 cached) · 80 out · ₹0.0060 · 0.0s");

  // No cost prints as a bare zero without decimals. Above that, the number of decimals falls as
  // the amount grows, so small costs do not round away to nothing.
  EXPECT_EQ(AskVelmoraCost::inrLabel(0, 0, 0), "₹0");
  EXPECT_EQ(AskVelmoraCost::inrLabel(0, 500, 0), "₹0.0062");           // 0.00623 below a paisa: 4 decimals
  EXPECT_EQ(AskVelmoraCost::inrLabel(0, 1000, 0), "₹0.012");           // 0.01246: 3 decimals
  EXPECT_EQ(AskVelmoraCost::inrLabel(0, 100'000, 0), "₹1.25");         // 1.246 from ₹1 up: 2 decimals
  EXPECT_EQ(AskVelmoraCost::inrLabel(0, 0, 10'000), "₹0.249");         // 0.2492 below ₹1: 3 decimals
  // 400,000 × 0.28 / 1e6 × 89 = 9.968, which rounds up at two decimals.
  EXPECT_EQ(AskVelmoraCost::inrLabel(0, 0, 400'000), "₹9.97");
}

// The first half checks what is sent and how it is timed, the second what happens when the call
// throws.
TEST(AiAskModelSend, PostsTheNamedCallAndTimesIt) {
  FakeClock clock;
  // Time moves only when the fake call advances it, so the elapsed value can be compared exactly
  // with 1500.
  ScopedClock scoped(clock);
  QString calledName;
  Json calledArgs;
  // The coroutine reaches its captures through the lambda object, so `call` and the captured
  // locals must live until the task has finished. The arguments are taken by value and so belong
  // to the coroutine itself.
  AiAskNamedCall call = [&](QString name, Json args) -> QCoro::Task<Json> {
    calledName = name;
    calledArgs = args;
    // Advancing the clock inside the call places the wait between the sender's start and end
    // readings.
    clock.advance(std::chrono::milliseconds(1500));
    co_return Json::parse(R"({"configured":true,"success":true,"text":"ok","usage":{"prompt_tokens":3}})");
  };
  const AiAskModelSend send = aiAskServerModelSend(call);
  const AskModelReply r = testing_support::run(send(QStringLiteral("ai_ask_plan"), QStringLiteral("QUESTION=hi")));
  EXPECT_EQ(calledName, "aiAskModel");
  EXPECT_EQ(calledArgs, parse(R"({"prompt":"ai_ask_plan","userMessage":"QUESTION=hi"})"));
  EXPECT_TRUE(r.success);
  EXPECT_EQ(r.text, "ok");
  EXPECT_EQ(r.usage.elapsedMs, 1500);
  EXPECT_EQ(r.usage.cacheMissPromptTokens, 3);

  // The call's own error reaches the caller as it was thrown: the kind decides the code, not the words.
  AiAskNamedCall failing = [](QString, Json) -> QCoro::Task<Json> {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));  // fails after going out, as a real call does
    throw TimeoutError(QStringLiteral("network unreachable"));
    co_return Json();
  };
  // The pointer keeps the exception alive after the catch block, so it can be classified outside
  // it.
  std::exception_ptr caught;
  try {
    // The temporary sender lives until the end of this full expression, which covers the whole run
    // of the task.
    testing_support::run(aiAskServerModelSend(failing)(QStringLiteral("ai_ask"), QStringLiteral("q")));
  } catch (...) {
    caught = std::current_exception();
  }
  // If nothing was thrown the pointer is null, and the test stops here without classifying it.
  ASSERT_TRUE(caught);
  EXPECT_EQ(aiAskWhySendError(caught), "model_timeout");
}

TEST(AiAskModelSend, TranslateKeepsTheSentLength) {
  // Captured by reference, so each new assignment below changes what the same sender receives.
  Json reply;
  AiAskNamedCall call = [&](QString name, Json args) -> QCoro::Task<Json> {
    // EXPECT works inside a coroutine, but ASSERT does not, because it expands to a plain return.
    EXPECT_EQ(name, "aiAskTranslate");
    EXPECT_EQ(args, parse(R"({"lang":"hi","texts":["a","b"]})"));
    co_return reply;
  };
  const AiAskTranslateSend send = aiAskServerTranslateSend(call);
  const QStringList texts{QStringLiteral("a"), QStringLiteral("b")};
  // The texts are ignored when the server is not configured. The result still has one empty entry
  // for each text sent.
  reply = parse(R"({"configured":false,"texts":["x","y"]})");
  EXPECT_EQ(testing_support::run(send(QStringLiteral("hi"), texts)),
            (QList<std::optional<QString>>{std::nullopt, std::nullopt}));
  // An array is read entry by entry: the string is kept, while the number and the null become
  // empty entries. The result has three entries, one for each element of the reply.
  reply = parse(R"({"configured":true,"texts":["क",5,null]})");
  EXPECT_EQ(testing_support::run(send(QStringLiteral("hi"), texts)),
            (QList<std::optional<QString>>{QStringLiteral("क"), std::nullopt, std::nullopt}));
  // When "texts" is not an array, the length comes from the two texts that were sent.
  reply = parse(R"({"configured":true,"texts":"x"})");
  EXPECT_EQ(testing_support::run(send(QStringLiteral("hi"), texts)).size(), 2);
}

// The order of the checks shows where status and kind disagree: 403 with "rate_limited" is still
// an authorisation failure. Kinds are searched for fragments in any letter case, so
// "OAuth_expired" matches through "auth" and "Moderate" through "rate". Whatever matches nothing
// becomes the general model error.
TEST(WhyCodes, FailedReplies) {
  struct Case {
    qint64 status;
    const char* kind;
    const char* code;
  };
  const Case cases[] = {
      {403, "rate_limited", "model_auth"}, {401, "", "model_auth"},        {500, "OAuth_expired", "model_auth"},
      {429, "", "model_rate"},             {500, "Moderate", "model_rate"}, {0, "RATE_LIMITED", "model_rate"},
      {0, "upstream_timeout", "model_timeout"}, {0, "network_down", "model_network"},
      {0, "Offline", "model_network"},     {0, "TLS_failed", "model_network"}, {500, "", "model_error"},
      {0, "server_error", "model_error"},
  };
  for (const Case& c : cases) {
    AskModelReply r;
    r.statusCode = c.status;
    r.errorKind = QString::fromUtf8(c.kind);
    EXPECT_EQ(aiAskWhyReply(r), c.code) << c.status << " " << c.kind;
  }
}

// Each message names a different failure from its type, so reading the words would give the wrong
// code. `make_exception_ptr` supplies what a catch block would have caught, without throwing.
TEST(WhyCodes, SendErrorsByKind) {
  EXPECT_EQ(aiAskWhySendError(std::make_exception_ptr(TimeoutError(QStringLiteral("x")))), "model_timeout");
  EXPECT_EQ(aiAskWhySendError(std::make_exception_ptr(
                TransportError(TransportError::Kind::ConnectionReset, QStringLiteral("timeout")))),
            "model_network");
  EXPECT_EQ(aiAskWhySendError(std::make_exception_ptr(std::runtime_error("SocketException timeout"))), "model_error");
  EXPECT_EQ(aiAskWhySendError(std::make_exception_ptr(FormatError(QStringLiteral("network")))), "model_error");
}

// Each decoder problem is first turned into a code, then the code and the same problem into the
// text shown. The problem is needed again because a bad period may quote its own reason.
TEST(WhyCodes, UnusableRepliesAndTheirTexts) {
  struct Case {
    const char* problem;
    const char* code;
    const char* text;
  };
  // Used when a period problem has no reason fit to show: either nothing follows "period:", or
  // what follows is technical, such as "must be written as yyyyMM".
  const char* const noReason = "The AI named a date range that does not work. Please name the dates another way.";
  // Matching depends on letter case: "JSON" and "json" give different codes, and "Period:" is not
  // taken as a period problem. Order matters too, since "JSON reply kept asking" holds both marks
  // and must count as kept asking.
  const Case cases[] = {
      {"reply is not one JSON object", "reply_unreadable", "The AI's reply could not be read."},
      {"reply is not one json object", "reply_incomplete",
       "The AI’s reply was incomplete. Please ask again in other words."},
      {"kept asking instead of answering", "kept_asking",
       "The AI kept asking instead of answering. Please ask again in other words."},
      {"JSON reply kept asking", "kept_asking",
       "The AI kept asking instead of answering. Please ask again in other words."},
      {"rows must be a whole number from 1 to 500", "reply_incomplete",
       "The AI’s reply was incomplete. Please ask again in other words."},
      {"\"sales.x\" is not on the menu", "not_on_menu", "The AI picked a question that is not in the ready list."},
      {"period must be an object", "bad_period", noReason},
      {"period: custom from is after to", "bad_period",
       "The AI named a date range that does not work: custom from is after to."},
      {"period: month must be written as yyyyMM", "bad_period", noReason},
      {"Period: custom from is after to", "reply_incomplete",
       "The AI’s reply was incomplete. Please ask again in other words."},
  };
  for (const Case& c : cases) {
    const QString code = aiAskWhyDecode(QString::fromUtf8(c.problem));
    EXPECT_EQ(code, c.code) << c.problem;
    EXPECT_EQ(aiAskWhyText(code, QString::fromUtf8(c.problem)), QString::fromUtf8(c.text)) << c.problem;
  }
  const struct {
    const char* code;
    const char* text;
  } modelTexts[] = {
      {"no_key", "Velmora can’t answer questions right now. Please try again later."},
      {"model_auth", "Velmora can’t answer questions right now. Please try again later."},
      {"model_timeout", "The AI took too long to answer. Please try again."},
      {"model_network", "The AI service could not be reached from this device. Check the internet connection."},
      {"model_rate", "The AI service is busy right now. Please try again in a minute."},
      {"model_error", "Velmora couldn’t get an answer just now. Please try again."},
  };
  // The problem is left empty because these texts depend on the code alone.
  for (const auto& m : modelTexts) EXPECT_EQ(aiAskWhyText(QString::fromUtf8(m.code), {}), QString::fromUtf8(m.text));
  // A code without a text of its own gives nullopt, as does having no code. The caller has to
  // handle that case.
  EXPECT_EQ(aiAskWhyText(QStringLiteral("payment_intent_mismatch"), QStringLiteral("x")), std::nullopt);
  EXPECT_EQ(aiAskWhyText(std::nullopt, QStringLiteral("x")), std::nullopt);
}

TEST(WhyCodes, PlainReasons) {
  const struct {
    const char* in;
    // nullopt means that the reason is withheld and not shown to the user.
    std::optional<const char*> out;
  } cases[] = {
      {"\"sales.by_customer\"", "This question"},
      {"  we have no gst data for \"gst.itc_2b\" yet ", "We have no gst data for this question yet"},
      {"\"sales\" is a whole word", std::nullopt},  // no dot or underscore: not an id, so a bare quote
      {"the intent was unclear", std::nullopt},
      {"Intentional", "Intentional"},
      {"not on the MENU", std::nullopt},
      {"this must be a date", std::nullopt},
      {"musts bee", "Musts bee"},
      {"dates as yyyyMMdd", std::nullopt},
      {"see part 3 of it", std::nullopt},
      {"see part three", "See part three"},
      {"a_b", std::nullopt},
      {"use [brackets]", std::nullopt},
      {"a <b>", std::nullopt},
      {"no steps here", std::nullopt},
      {"stepping", "Stepping"},
      {"   ", std::nullopt},
      {"ledger balances are not kept", "Ledger balances are not kept"},
  };
  // A quoted id with a dot or underscore becomes "this question", then the ends are trimmed and
  // the first letter is raised. Text that still holds technical marks is withheld. Words such as
  // "intent" and "must" count only as whole words, so "Intentional" and "musts" pass. "part" is
  // refused before a digit but not before "three".
  for (const auto& c : cases) {
    const std::optional<QString> got = aiAskPlainReason(QString::fromUtf8(c.in));
    if (c.out) EXPECT_EQ(got, QString::fromUtf8(*c.out)) << c.in;
    else EXPECT_EQ(got, std::nullopt) << c.in;
  }
  // A decline goes through the same cleaning, so an id does not reach the user this way either.
  EXPECT_EQ(aiAskDeclineWhy(QStringLiteral("\"a.b\"")), QStringLiteral("This question"));
}

TEST(AiAskTraceLines, PaddedStagesMarkerAndCounter) {
  // Created before the traces, so that it collects every line they print.
  vlog::Capture capture;
  AiAskTrace first;
  AiAskTrace second;
  // Only the difference is checked, because the number itself depends on how many traces the
  // process has already made.
  EXPECT_EQ(second.id(), first.id() + 1);
  first.add(QStringLiteral("question"), QStringLiteral("sales last month"));
  // Stage names are padded to ten columns and followed by one space. "question" gets two extra
  // spaces, the ten-character stage none, and "handed over", with eleven, is printed in full and
  // pushes its text one column to the right.
  first.add(QStringLiteral("0123456789"), QStringLiteral("ten"));
  first.add(QStringLiteral("handed over"), QStringLiteral("eleven"));
  first.fail(QStringLiteral("model"), QStringLiteral("429"));
  const QString n = QString::number(first.id());
  EXPECT_EQ(capture.lines(), (QStringList{
                                 "[AI-ASK #" + n + "] question   sales last month",
                                 "[AI-ASK #" + n + "] 0123456789 ten",
                                 "[AI-ASK #" + n + "] handed over eleven",
                                 "[AI-ASK #" + n + "] model      FAILED · 429",
                             }));
  // Stops the test before the indexed reads below if steps are missing.
  ASSERT_EQ(first.steps().size(), 4);
  EXPECT_TRUE(first.steps()[3].failed);
  EXPECT_FALSE(first.steps()[2].failed);
  // Steps belong to their own trace, though both traces print to the same log.
  EXPECT_TRUE(second.steps().isEmpty());
}
