// The turn engine's local roads: the menu from the loaded question list, tapped options, reopened and
// handed-over questions and tapped suggestions, each with its step log and its event (or none).
#include "ai_ask/ai_ask_engine.h"
#include "ai_ask/payment_speed_intent.h"
#include "ai_ask/tests/ask_test_support.h"
#include "fixture_menu.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine_test {

using namespace ai_ask;
using namespace ai_ask_fixture;

// Every engine here gets the same fixture menu and the selected window 20250201..20250215, so a
// turn whose period nobody named falls back on those dates. sink.fn() takes the place of the real
// event log, and tests read sink.events to see whether a turn logged anything.
AiAskEngineFields fieldsOver(Sink& sink) {
  AiAskEngineFields f;
  f.menu = menu();
  f.needs = askMenu().needs;
  f.descriptions = askMenu().descriptions;
  f.ctx = ctx();
  f.fromYmd = QStringLiteral("20250201");
  f.toYmd = QStringLiteral("20250215");
  f.logEvent = sink.fn();
  return f;
}

// The dates match the window in fieldsOver. Names, order, rows and periodNamed stay at their
// defaults, so a test sets just the ones it wants to see in the step log.
AiAskOpen openOf(const QString& id) {
  AiAskOpen o{listing(id)};
  o.fromYmd = QStringLiteral("20250201");
  o.toYmd = QStringLiteral("20250215");
  return o;
}

// A failed step gets a leading "!", so a failed "tapped" step reads "!tapped: ...". One list
// comparison then checks order, stage, text and failure together.
QStringList lines(const AiAskTrace& trace) {
  QStringList out;
  for (const AiAskStep& s : trace.steps()) out << (s.failed ? QStringLiteral("!") : QString()) + s.stage + ": " + s.text;
  return out;
}

// An event without knobs gives a null Json, on which contains() is false. A check that a key is
// absent therefore passes there too, and needs a check beside it that some other key is present.
Json knobs(const AskEvent& e) { return e.knobsJson ? *e.knobsJson : Json(); }

// --- the menu from the loaded question list

Json listingJson(const char* id, const char* wording, const char* state = nullptr) {
  Json l{{"id", id}, {"wording", wording}, {"family", "F"}, {"basis_line", "b"}};
  // The state key is written just when one is given; listings without it are the ones the tests
  // expect to stay on the menu.
  if (state) l["state"] = state;
  return l;
}

// The walk goes root, one, one.deep, two, and the first usable listing of an id wins. A on the
// root is not verified, so "A deep" is taken; a breadth-first walk would reach "A wide" on two
// first. B on the root beats "B again", and C on a shelf beats C on a door.
TEST(AiAskMenuFrom, ShelvesBeforeDoorsDepthFirstAndUnverifiedLeftOut) {
  const Json root{
      {"title", "root"},
      {"questions", Json::array({listingJson("A", "A on the root, not verified", "built_not_verified"),
                                 listingJson("B", "B on the root")})},
      {"sections",
       Json::array({Json{{"title", "one"},
                         {"questions", Json::array({listingJson("C", "C on one")})},
                         {"sections", Json::array({Json{{"title", "one.deep"},
                                                        {"questions", Json::array({listingJson("A", "A deep")})},
                                                        {"sections", Json::array()}}})}},
                    Json{{"title", "two"},
                         {"questions", Json::array({listingJson("A", "A wide"), listingJson("B", "B again"),
                                                    listingJson("G", "G pending", "pending_owner_rule"),
                                                    listingJson("H", "H not verified", "built_not_verified")})},
                         {"sections", Json::array()}}})}};
  const FinalQuestionShelf shelf = FinalQuestionShelf::fromJson(root);
  // C repeats a shelf listing and E stands on two doors with different wordings, so the result
  // shows both that shelves come before doors and that the first door wins.
  const QList<FinalRowDrillDoor> doors = {
      FinalRowDrillDoor(FinalQuestionListing::fromJson(listingJson("C", "C on a door")), QStringLiteral("B"),
                        QStringLiteral("ledger_guid")),
      FinalRowDrillDoor(FinalQuestionListing::fromJson(listingJson("E", "E on a door")), QStringLiteral("B"),
                        QStringLiteral("ledger_guid")),
      FinalRowDrillDoor(FinalQuestionListing::fromJson(listingJson("E", "E on a second door")), QStringLiteral("B"),
                        QStringLiteral("ledger_guid")),
  };
  // The askable list sets the order of the result: E comes first although it is found last, on a
  // door. Ids that resolve to no usable listing drop out without leaving a gap, so seven ids give
  // four listings.
  const AiAskMenu m = aiAskMenuFrom(shelf, {"E", "A", "X", "B", "H", "C", "G"}, doors);
  QStringList got;
  for (const FinalQuestionListing& l : m) got << l.id() + ": " + l.wording();
  // X is on no shelf or door; G and H only in states that are left out.
  EXPECT_EQ(got, (QStringList{"E: E on a door", "A: A deep", "B: B on the root", "C: C on one"}));
  // Shelves and doors just supply listings; with no askable ids nothing gets on the menu, however
  // full they are.
  EXPECT_TRUE(aiAskMenuFrom(shelf, {}, doors).isEmpty());
}

// The expected side, menu(), looks up each askable id directly and does not look at states. The
// two agree only while every askable id in menu.json has a listing that aiAskMenuFrom keeps, so a
// fixture entry in a left-out state fails here.
TEST(AiAskMenuFrom, TheFixtureMenuKeepsItsAskableOrder) {
  const AiAskMenu m = aiAskMenuFrom(askMenu().shelf, *askMenu().askable, askMenu().drillDoors);
  QStringList got;
  for (const FinalQuestionListing& l : m) got << l.id();
  QStringList expected;
  for (const FinalQuestionListing& l : menu()) expected << l.id();
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(got.contains(QStringLiteral("customer.outstanding.door")));  // only on a drill door
}

TEST(AiAskMenuFor, NarrowsToTheExpenseComparisonOrTheProfitQuestions) {
  const auto ids = [](const AiAskMenu& m) {
    QStringList out;
    for (const FinalQuestionListing& l : m) out << l.id();
    return out;
  };
  EXPECT_EQ(ids(aiAskMenuFor(menu(), QStringLiteral("which 5 expenses increased"))), QStringList{"expenses.movement"});
  // Without the comparison on the menu the expense rule narrows nothing.
  const AiAskMenu noMovement = menuOf({"expenses.heads.top", "R1"});
  // R1 staying shows that the menu comes back whole, not cut down to the expense listings that are
  // there.
  EXPECT_EQ(ids(aiAskMenuFor(noMovement, QStringLiteral("which 5 expenses increased"))),
            (QStringList{"expenses.heads.top", "R1"}));
  const QStringList profit = ids(aiAskMenuFor(menu(), QStringLiteral("what is my net profit")));
  // Without this check an empty result would pass, as the loop below would have nothing to test.
  EXPECT_FALSE(profit.isEmpty());
  for (const QString& id : profit) EXPECT_TRUE(id.startsWith(QLatin1String("profit."))) << id.toStdString();
  // A question that fits neither rule keeps the full menu.
  EXPECT_EQ(aiAskMenuFor(menu(), QStringLiteral("total sales")).size(), menu().size());
}

// --- tapped options, reopened and handed-over questions

TEST(AiAskEngineLocal, ChooseAnOption) {
  Sink sink;
  AiAskEngine engine(fieldsOver(sink));
  // The option carries no open, so there is nothing to show. The turn still logs the question and
  // the tap before the failed step, but writes no event and so has an empty eventUuid.
  const AiAskTurn free = engine.choose(QStringLiteral("dues"), AiAskClarifyOption{QStringLiteral("Something else"), {}});
  EXPECT_EQ(free.kind, AiAskTurnKind::unreadable);
  EXPECT_EQ(free.message, "option is not a menu question");
  EXPECT_EQ(free.why, QStringLiteral("reply_incomplete"));
  EXPECT_EQ(free.eventUuid, "");
  EXPECT_EQ(lines(free.trace), (QStringList{"question: dues", "tapped: Something else — no model call",
                                            "!tapped: option is not a menu question"}));
  EXPECT_TRUE(sink.events.isEmpty());

  AiAskOpen open = openOf(QStringLiteral("customer.outstanding"));
  open.names = {{QStringLiteral("customer"), QStringLiteral("Ravi Traders")}};
  open.order = QStringLiteral("highest");
  // A deviation is what turns the fit into "partial", both in the last step of the log and in the
  // event's knobs.
  open.deviation = QStringLiteral("no split by branch");
  const AiAskTurn turn = engine.choose(QStringLiteral("ravi dues"), AiAskClarifyOption{QStringLiteral("Dues"), open});
  EXPECT_EQ(turn.kind, AiAskTurnKind::open);
  // Stops the test here if there is no open, as the next line dereferences it.
  ASSERT_TRUE(turn.open);
  EXPECT_EQ(turn.open->listing.id(), "customer.outstanding");
  EXPECT_EQ(turn.why, std::nullopt);
  EXPECT_EQ(lines(turn.trace),
            (QStringList{"question: ravi dues", "tapped: Dues — no model call",
                         "chosen: customer.outstanding — " + listing("customer.outstanding").wording() + " (" +
                             listing("customer.outstanding").family() + ")",
                         "period: window already selected → 20250201..20250215", "needs: customer",
                         "names: customer: \"Ravi Traders\"", "order: highest · rows unsaid",
                         "fit: partial · no split by branch"}));
  ASSERT_EQ(sink.events.size(), 1);
  // The turn carries the id of the event it wrote, which lets a later result be recorded against
  // the same question.
  EXPECT_EQ(turn.eventUuid, sink.events[0].eventUuid());
  EXPECT_EQ(sink.events[0].outcome, "answered");
  EXPECT_EQ(knobs(sink.events[0])["via"], "ai");
  EXPECT_EQ(knobs(sink.events[0])["fit"], "partial");

  // A payment-speed question whose tapped open names nobody of the question gets the payment decline.
  const QString payment = QStringLiteral("Is Ravi Traders paying faster?");
  // The question names Ravi Traders but the open names Mehta & Sons, so opening it would answer
  // about the wrong customer. The decline is the single step in the log, with no question or
  // tapped step before it. Unlike the unreadable option above, it does write an event.
  AiAskOpen other = openOf(QStringLiteral("customer.payment_speed"));
  other.names = {{QStringLiteral("customer"), QStringLiteral("Mehta & Sons")}};
  const AiAskTurn declined = engine.choose(payment, AiAskClarifyOption{QStringLiteral("Mehta"), other});
  EXPECT_EQ(declined.kind, AiAskTurnKind::declined);
  EXPECT_EQ(declined.why, QStringLiteral("payment_intent_mismatch"));
  EXPECT_EQ(declined.message, paymentIntentMessage());
  EXPECT_EQ(lines(declined.trace), QStringList{"declined: " + paymentIntentMessage()});
  ASSERT_EQ(sink.events.size(), 2);
  EXPECT_EQ(sink.events[1].outcome, "out_of_scope");
  EXPECT_EQ(sink.events[1].errorMessage, paymentIntentMessage());
}

TEST(AiAskEngineLocal, ReopenASavedQuestion) {
  Sink sink;
  AiAskEngine engine(fieldsOver(sink));
  AiAskOpen open = openOf(QStringLiteral("R1"));
  // With periodNamed set the log says "named by the person" instead of "window already selected",
  // though the dates are the same.
  open.periodNamed = true;
  open.rows = 10;
  const AiAskTurn turn = engine.reopen(QStringLiteral("dues"), open, QStringLiteral("saved"));
  EXPECT_EQ(turn.kind, AiAskTurnKind::open);
  EXPECT_EQ(lines(turn.trace).mid(0, 4),
            (QStringList{"question: dues", "tapped: saved · R1 — no model call",
                         "chosen: R1 — How much do customers owe us? (Receivables)",
                         "period: named by the person → 20250201..20250215"}));
  EXPECT_EQ(lines(turn.trace).mid(4), (QStringList{"needs: no single name", "names: none typed", "order: unsaid · rows 10"}));
  ASSERT_EQ(sink.events.size(), 1);
  EXPECT_EQ(knobs(sink.events[0])["via"], "saved");
  EXPECT_FALSE(knobs(sink.events[0]).contains("fit"));  // only the model's own choice has a fit
}

TEST(AiAskEngineLocal, HandOverAReadyQuestion) {
  Sink sink;
  AiAskEngine engine(fieldsOver(sink));
  // last_month is counted from the fixture's day, 15 February 2025, and gives 20250101..20250131.
  // The period in the ready question thus replaces the selected window, and periodNamed becomes
  // true.
  const AiAskTurn turn =
      engine.handOver(QStringLiteral("dues last month"), Json{{"id", "R1"}, {"period", {{"kind", "last_month"}}}});
  EXPECT_EQ(turn.kind, AiAskTurnKind::open);
  ASSERT_TRUE(turn.open);
  EXPECT_TRUE(turn.open->periodNamed);
  EXPECT_EQ(turn.open->fromYmd, "20250101");
  EXPECT_EQ(turn.open->toYmd, "20250131");
  EXPECT_EQ(lines(turn.trace)[1], "handed over: step 2 → R1 — no step-1 model call");
  ASSERT_EQ(sink.events.size(), 1);
  EXPECT_EQ(knobs(sink.events[0])["via"], "step2_ready");

  struct Case {
    const char* question;
    Json ready;
    const char* reason;
  };
  // The refusals come from different stages: an id that is not on the menu, a reply that asks
  // back, a decline, and a bad row count. In the last case rows 0 is reported although the intent
  // is out_of_scope, so the row check comes ahead of the decline.
  const Case refused[] = {
      {"dues", Json{{"id", "sales.nothing"}}, "\"sales.nothing\" is not on the menu"},
      // A question back is no ready question, even though the decoder asked it while not allowed to clarify.
      {"biggest balance", Json{{"id", "party.biggest_balance"}}, "not one ready question"},
      // A decline gives its reason.
      {"closing stock of every item", Json{{"id", "stock.headline.v1"}, {"names", {{"item", "Bolt"}}}},
       "Choose the item closing stock answer for a named item."},
      {"dues", Json{{"id", "R1"}, {"intent", "out_of_scope"}, {"rows", 0}}, "rows must be a whole number from 1 to 500"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.question);
    const AiAskTurn t = engine.handOver(QString::fromUtf8(c.question), c.ready);
    EXPECT_EQ(t.kind, AiAskTurnKind::unreadable);
    EXPECT_EQ(t.message, QString::fromUtf8(c.reason));
    EXPECT_EQ(t.why, QStringLiteral("reply_incomplete"));
    EXPECT_EQ(t.eventUuid, "");
    // last() needs a step to read, so an empty log has to stop the test first.
    ASSERT_FALSE(t.trace.steps().isEmpty());
    EXPECT_TRUE(t.trace.steps().last().failed);
    EXPECT_EQ(t.trace.steps().last().stage, "handed over");
  }
  // The one event is from the question that opened; the refused ones wrote none.
  EXPECT_EQ(sink.events.size(), 1);
}

// --- tapped suggestions

TEST(AiAskEngineLocal, PickSuggestionRowCountsAndTheExpenseComparison) {
  Sink sink;
  AiAskEngine engine(fieldsOver(sink));
  // Period, deviation and order are all filled in so that the checks below can tell what survives
  // a tap: for expenses.movement the period and deviation are cleared, while the order still reads
  // "highest".
  AiAskSuggestion movement(openOf(QStringLiteral("expenses.movement")));
  movement.score = 0.873;
  movement.open.period = Json{{"kind", "this_month"}};
  movement.open.deviation = QStringLiteral("a gap");
  movement.open.order = QStringLiteral("highest");

  struct Declined {
    const char* question;
    std::optional<qint64> ownRows;
  };
  // A count in the question goes before the suggestion's own rows: "0 expenses" is declined even
  // with 5 rows of its own. Where the question has no count, the suggestion's 600 or 0 is tested
  // against the range 1 to 500.
  const Declined declined[] = {
      {"which 600 expenses increased", std::nullopt},
      {"which 0 expenses increased", 5},
      {"which expenses changed the most", 600},
      {"which expenses changed the most", 0},
  };
  for (const Declined& c : declined) {
    SCOPED_TRACE(c.question);
    AiAskSuggestion s = movement;
    s.open.rows = c.ownRows;
    const AiAskTurn t = engine.pickSuggestion(QString::fromUtf8(c.question), s, {});
    EXPECT_EQ(t.kind, AiAskTurnKind::declined);
    EXPECT_EQ(t.message, "Choose a whole row count from 1 to 500.");
    // The row count is settled before the turn starts its log, so this decline has no steps, no
    // event and no reason code.
    EXPECT_TRUE(t.trace.steps().isEmpty());
    EXPECT_EQ(t.eventUuid, "");
    EXPECT_EQ(t.why, std::nullopt);
  }
  EXPECT_TRUE(sink.events.isEmpty());

  // Rows 600 of the suggestion itself do not count when the question asks for five increases.
  AiAskSuggestion own600 = movement;
  own600.open.rows = 600;
  // The question's 5 replaces the 600, which is then not range-checked. "increased" becomes the
  // movement filter.
  const AiAskTurn five = engine.pickSuggestion(QStringLiteral("top 5 biggest expenses that increased"), own600, {});
  ASSERT_EQ(five.kind, AiAskTurnKind::open);
  EXPECT_EQ(five.open->rows, 5);
  EXPECT_EQ(five.open->movementFilter, QStringLiteral("increased"));
  EXPECT_EQ(five.open->order, QStringLiteral("highest"));
  // The period is dropped but the dates from openOf stay, so the comparison runs over the selected
  // window.
  EXPECT_EQ(five.open->period, std::nullopt);
  EXPECT_EQ(five.open->deviation, std::nullopt);
  EXPECT_EQ(five.open->fromYmd, "20250201");
  // The log rounds the score 0.873 to two places, while the event below keeps it whole. An empty
  // list of shown suggestions counts as one, hence "#1 of 1".
  EXPECT_EQ(lines(five.trace)[1],
            "suggested: tapped #1 of 1 · expenses.movement · confidence 0.87 — no model call");
  ASSERT_EQ(sink.events.size(), 1);
  const Json k = knobs(sink.events[0]);
  EXPECT_EQ(k["rows"], 5);
  EXPECT_EQ(k["movement_filter"], "increased");
  EXPECT_EQ(k["via"], "suggestion");
  EXPECT_EQ(k["suggest_confidence"], 0.873);
  EXPECT_FALSE(k.contains("fit"));
  // The list was empty, so the knob is left out, not written as an empty array.
  EXPECT_FALSE(k.contains("suggested_shown"));

  // Without a count in the question the suggestion's own rows stay.
  AiAskSuggestion own7 = movement;
  own7.open.rows = 7;
  const AiAskTurn seven = engine.pickSuggestion(QStringLiteral("expenses that increased"), own7, {});
  EXPECT_EQ(seven.open->rows, 7);
  EXPECT_EQ(seven.open->movementFilter, QStringLiteral("increased"));

  // Another question keeps its open as it was, and the shown ones are listed from two up.
  AiAskSuggestion r1(openOf(QStringLiteral("R1")));
  r1.score = 0.5;
  r1.open.deviation = QStringLiteral("kept");
  AiAskSuggestion r2(openOf(QStringLiteral("R2")));
  AiAskSuggestion r12(openOf(QStringLiteral("R12")));
  // The last argument is a position counted from zero: 2 is the third of R2, R12, R1 and is logged
  // as "#3 of 3". The shown ids keep the order in which they were offered.
  const AiAskTurn third = engine.pickSuggestion(QStringLiteral("dues"), r1, {r2, r12, r1}, 2);
  ASSERT_EQ(third.kind, AiAskTurnKind::open);
  EXPECT_EQ(third.open->deviation, QStringLiteral("kept"));
  EXPECT_EQ(lines(third.trace)[1],
            "suggested: tapped #3 of 3 · R1 · confidence 0.50 — no model call · shown: R2 | R12 | R1");
  EXPECT_EQ(knobs(sink.events.last())["suggested_shown"], Json::parse(R"(["R2","R12","R1"])"));
  // With a single suggestion shown, the log leaves out the "shown:" part, and the position left to
  // its default gives #1.
  const AiAskTurn alone = engine.pickSuggestion(QStringLiteral("dues"), r1, {r1});
  EXPECT_EQ(lines(alone.trace)[1], "suggested: tapped #1 of 1 · R1 · confidence 0.50 — no model call");
}

TEST(AiAskEngineLocal, AnEventThatCannotBeHandedOverChangesNoTurn) {
  Sink sink;
  AiAskEngineFields f = fieldsOver(sink);
  int offered = 0;
  // The logger counts the call before it throws, so offered being 1 proves that the engine did try
  // to write the event. The turn must still open R1, with an empty eventUuid as the only trace of
  // the failure.
  f.logEvent = [&offered](const AskEvent&) -> QString {
    ++offered;
    throw std::runtime_error("telemetry down");
  };
  AiAskEngine engine(std::move(f));
  const AiAskTurn turn = engine.reopen(QStringLiteral("dues"), openOf(QStringLiteral("R1")), QStringLiteral("recent"));
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(turn.kind, AiAskTurnKind::open);
  EXPECT_EQ(turn.eventUuid, "");
  EXPECT_EQ(turn.open->listing.id(), "R1");
}

TEST(AiAskEngineLocal, AnsweredAfterSwitchAndPlanResults) {
  Sink sink;
  AiAskEngineFields f = fieldsOver(sink);
  f.screenId = QStringLiteral("sales");
  int tested = 0;
  // The hook names another screen whatever it is asked, which makes the event out_of_scope with
  // that name under off_screen. Counting the calls shows that one answer is tested once.
  f.offScreenOf = [&tested](const AiAskOpen*, const compose::ComposePlan*) -> std::optional<QString> {
    ++tested;
    return QStringLiteral("Receivables");
  };
  AiAskEngine engine(std::move(f));
  const QString uuid = engine.answeredAfterSwitch(QStringLiteral("dues"), openOf(QStringLiteral("R1")), std::nullopt);
  ASSERT_EQ(sink.events.size(), 1);
  EXPECT_EQ(uuid, sink.events[0].eventUuid());
  EXPECT_EQ(tested, 1);
  EXPECT_EQ(sink.events[0].outcome, "out_of_scope");
  EXPECT_EQ(knobs(sink.events[0])["via"], "switch_all");
  EXPECT_EQ(knobs(sink.events[0])["off_screen"], "Receivables");

  compose::ComposePlan::Fields pf;
  pf.steps = {compose::ComposeStep(QStringLiteral("R1"), std::nullopt, {})};
  const compose::ComposePlan plan{pf};
  // An empty uuid means the first event was never written, so there is nothing to attach a plan
  // result to and the call records nothing.
  engine.recordPlanResult(QString(), QStringLiteral("q"), plan, compose::ComposedAnswer::refused(plan, QStringLiteral("no")));
  EXPECT_EQ(sink.events.size(), 1);
  // With the uuid of the earlier event the refusal is written as a second event under the same id,
  // which ties the plan's outcome to the question that led to it.
  engine.recordPlanResult(uuid, QStringLiteral("q"), plan, compose::ComposedAnswer::refused(plan, QStringLiteral("no")));
  ASSERT_EQ(sink.events.size(), 2);
  EXPECT_EQ(sink.events[1].outcome, "plan_refused");
  EXPECT_EQ(sink.events[1].eventUuid(), uuid);
}

}  // namespace engine_test
