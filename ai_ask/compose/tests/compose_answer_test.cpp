/*
 * Pins down the behaviour of the answer records that the other compose code builds on: changes
 * between two figures, names shown for a run, failure and refusal handling, table ties and window
 * equality. Small builders supply a fixed question id, an April 2024 window and a minimal plan, so
 * each test varies just the part it checks. Everything is built in memory and no question is run.
 */
#include "ai_ask/compose/compose_answer.h"
#include "ai_ask/compose/tests/compose_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace compose_answer_test {

using namespace compose;

std::optional<double> none() { return std::nullopt; }

// Checks difference and percent separately, since a change can have a difference and still have no
// percent.
TEST(ComposeChange, Cases) {
  struct Case {
    std::optional<double> current, earlier, difference, percent;
  };
  // The first row is 200 / 800 = 25%. Gaps of 0.004 and 0.005 must come out as exactly no
  // difference. An earlier figure of 0.01 or -200 keeps its difference but gives no percent, so
  // the limit is stricter here than in the share statistics, which accept a base of 0.01. One
  // missing side removes both results.
  const Case cases[] = {
      {1000, 800, 200, 25},
      {800, 1000, -200, -20},
      {100.004, 100, 0, 0},
      {500, 0.01, 499.99, none()},
      {500, -200, 700, none()},
      {250, 250, 0, 0},
      {0.005, 0, 0, none()},
      {none(), 800, none(), none()},
      {1000, none(), none(), none()},
      {none(), none(), none(), none()},
  };
  for (const Case& c : cases) {
    // Names the failing row in the test output; NAN stands in for a missing figure, as the message
    // needs a number.
    SCOPED_TRACE(testing::Message() << c.current.value_or(NAN) << " / " << c.earlier.value_or(NAN));
    const ComposedChange ch = composeChange(c.current, c.earlier);
    EXPECT_EQ(ch->current, c.current);
    EXPECT_EQ(ch->earlier, c.earlier);
    // ASSERT rather than EXPECT, because the value is dereferenced next. A mismatch ends the whole
    // test, so later cases do not run.
    ASSERT_EQ(ch->difference.has_value(), c.difference.has_value());
    if (c.difference) {
      EXPECT_NEAR(*ch->difference, *c.difference, 1e-9);
    }
    ASSERT_EQ(ch->percent.has_value(), c.percent.has_value());
    if (c.percent) {
      EXPECT_NEAR(*ch->percent, *c.percent, 1e-9);
    }
  }
}

ComposeStep step(ComposeNames names) { return ComposeStep(QStringLiteral("R1"), std::nullopt, std::move(names)); }
ComposeWindow april() { return ComposeWindow(QStringLiteral("20240401"), QStringLiteral("20240430"), ComposePeriodSource::window); }
// Figure and state are set independently, which allows combinations such as an unavailable read
// that still holds a number.
ComposeRead readOf(std::optional<double> figure, ComposeState state = ComposeState::ready) {
  return ComposeRead({QStringLiteral("R1"), QStringLiteral("Receivables"), QStringLiteral("20240401"),
                      QStringLiteral("20240430"), state, figure});
}
ComposeEntity entity(const char* kind, const char* name) {
  return ComposeEntity({QLatin1String(kind), QStringLiteral("guid-") + QLatin1String(name), QLatin1String(name)});
}

TEST(ComposeRecords, Who) {
  // Item comes before customer here, the reverse of both the alphabetical order and the insertion
  // order of the resolved names below. Output that followed the map would therefore fail.
  const ComposeNames raw = {{QStringLiteral("item"), QStringLiteral("Rice")}, {QStringLiteral("customer"), QStringLiteral("Asha")}};
  EXPECT_EQ(ComposeStepRun::succeeded(step(raw), april(), QStringLiteral("R"), readOf(1), {}).who(),
            QStringLiteral("Rice / Asha"));
  EXPECT_EQ(ComposeStepRun::succeeded(step({}), april(), QStringLiteral("R"), readOf(1), {}).who(), QString());
  // Resolved names take the step's order, not the map's.
  ComposeEntities resolved;
  resolved.insert(QStringLiteral("customer"), entity("customer", "Asha Traders Pvt Ltd"));
  resolved.insert(QStringLiteral("item"), entity("item", "Basmati Rice 25kg"));
  EXPECT_EQ(ComposeStepRun::succeeded(step(raw), april(), QStringLiteral("R"), readOf(1), resolved).who(),
            QStringLiteral("Basmati Rice 25kg / Asha Traders Pvt Ltd"));
}

// A figure needs both a value and a usable state: a zero result counts, a 5 marked unavailable
// does not, and neither does a partial read without a number.
TEST(ComposeRecords, HasFigureAndRunOutcome) {
  EXPECT_TRUE(readOf(0, ComposeState::zero).hasFigure());
  EXPECT_FALSE(readOf(5, ComposeState::unavailable).hasFigure());
  EXPECT_FALSE(readOf(std::nullopt, ComposeState::partial).hasFigure());
  EXPECT_TRUE(ComposeStepRun::succeeded(step({}), april(), QStringLiteral("R"), readOf(1), {}).ok());
  EXPECT_FALSE(ComposeStepRun::failed(step({}), april(), QStringLiteral("R"), QStringLiteral("no"), {}).ok());
}

// The smallest plan these tests need, one step without names. The same plan serves answers with
// parts too, as anyFailed is tested on runs and parts.
ComposePlan rank() {
  ComposePlan::Fields f;
  f.shape = ComposeShape::rank;
  f.steps = {step({})};
  return ComposePlan(f);
}

TEST(ComposeRecords, AnyFailedLooksIntoParts) {
  const ComposeStepRun good = ComposeStepRun::succeeded(step({}), april(), QStringLiteral("R"), readOf(1), {});
  const ComposeStepRun bad = ComposeStepRun::failed(step({}), april(), QStringLiteral("R"), QStringLiteral("no answer"), {});
  ComposedAnswerFields okPart{rank()};
  okPart.runs = {good};
  ComposedAnswerFields badPart{rank()};
  badPart.runs = {good, bad};
  // This answer has no runs of its own, so a true result can come only from its second part, where
  // a good run precedes the failed one.
  ComposedAnswerFields several{rank()};
  several.parts = {ComposedAnswer(okPart), ComposedAnswer(badPart)};
  EXPECT_TRUE(ComposedAnswer(several)->runs.isEmpty());
  EXPECT_TRUE(ComposedAnswer(several).anyFailed());
  several.parts = {ComposedAnswer(okPart), ComposedAnswer(okPart)};
  EXPECT_FALSE(ComposedAnswer(several).anyFailed());
  EXPECT_TRUE(ComposedAnswer(badPart).anyFailed());
}

// Statistics must never attach to a refusal: withStats leaves both the list and the pair ratio
// empty there. On a normal answer it returns a copy that carries them and keeps the other fields,
// such as the plan line.
TEST(ComposeRecords, RefusalAndStats) {
  const ComposedAnswer refused = ComposedAnswer::refused(rank(), QStringLiteral("a ratio has exactly one step"));
  EXPECT_EQ(refused->refusal, QStringLiteral("a ratio has exactly one step"));
  EXPECT_TRUE(refused->runs.isEmpty() && refused->planLine.isEmpty() && refused->notes.isEmpty());
  EXPECT_FALSE(refused->table || refused->change || refused->series || refused->facts || refused->ratio ||
               refused->bridge || refused->pairRatio || refused->filterSummary);
  const QList<ComposedStat> stats = {ComposedStat({QStringLiteral("Top customer's share"), 42.5})};
  const ComposedPairRatio pair({QStringLiteral("Received as % of sales"), 1, 0});
  EXPECT_TRUE(refused.withStats(stats, pair)->stats.isEmpty());
  EXPECT_FALSE(refused.withStats(stats, pair)->pairRatio.has_value());

  ComposedAnswerFields f{rank()};
  f.planLine = QStringLiteral("Ranked");
  const ComposedAnswer answer(f);
  const ComposedAnswer with = answer.withStats(stats, pair);
  // Stops the test before the element access below if the list is empty.
  ASSERT_EQ(with->stats.size(), 1);
  EXPECT_EQ(with->stats[0]->value, 42.5);
  EXPECT_EQ((*with->pairRatio)->top, 1);
  EXPECT_EQ(with->planLine, QStringLiteral("Ranked"));
  EXPECT_TRUE(answer->stats.isEmpty());  // the answer it came from is unchanged
}

// An empty entry means there was nothing to compare for that column, so it does not count against
// the table. One explicit false is enough to fail it, even beside a true.
TEST(ComposeRecords, TiesToHeadline) {
  auto table = [](QList<std::optional<bool>> ties) {
    ComposedTableFields f;
    f.ties = std::move(ties);
    return ComposedTable(f);
  };
  EXPECT_TRUE(table({}).tiesToHeadline());
  EXPECT_TRUE(table({std::nullopt, std::nullopt}).tiesToHeadline());
  EXPECT_TRUE(table({true, std::nullopt}).tiesToHeadline());
  EXPECT_FALSE(table({true, false}).tiesToHeadline());
}

// The source and the label differ between a and b, yet they are equal; moving the end by a day
// breaks equality. Code that compares windows therefore cannot tell a main period from a
// comparison with the same dates, although toString shows the source.
TEST(ComposeRecords, WindowsEqualByDatesAlone) {
  const ComposeWindow a(QStringLiteral("20240401"), QStringLiteral("20240430"), ComposePeriodSource::window);
  const ComposeWindow b(QStringLiteral("20240401"), QStringLiteral("20240430"), ComposePeriodSource::comparison,
                        QStringLiteral("April 2024"));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == ComposeWindow(QStringLiteral("20240401"), QStringLiteral("20240429"), ComposePeriodSource::window));
  EXPECT_EQ(b.toString(), QStringLiteral("20240401..20240430 (comparison)"));
}

}  // namespace compose_answer_test
