/*
 * Pins exact results for two functions: composeRecipePlan, which turns a recipe id and a set of
 * readable question ids into a plan made of parts, and composeUserLines, which writes labelled
 * text lines from id sets and optional strings. The plan tests start from kAllSix and take ids
 * away or swap the set, to show which parts stay and what the reason then says. The period test
 * also runs composeWithPeriod directly, since a recipe's steps carry no period of their own to
 * collide with. The line tests share kRecipesLine, so a change to the recipe wording is made there
 * once.
 */
#include "ai_ask/compose/compose_prompt.h"
#include "ai_ask/compose/compose_recipes.h"
#include "ai_ask/compose/tests/compose_test_support.h"

#include <gtest/gtest.h>

namespace compose_recipes_test {

using namespace compose;
using compose_test::j;

// With this set business_overview gives six parts and no reason. A QSet has no order, so the order
// of the parts cannot come from here; it is the recipe's own.
const QSet<QString> kAllSix = {QStringLiteral("sales.dashboard.summary"), QStringLiteral("R12"), QStringLiteral("R1"),
                               QStringLiteral("R2"), QStringLiteral("bank.balance_position.v1"),
                               QStringLiteral("stock.traded_margin_total")};

// Reduces a plan to the id of each part's first step. front() needs a non-empty list, so use it
// just for plans whose parts carry steps, not for a part that is itself made of parts.
QStringList partIds(const ComposePlan& p) {
  QStringList ids;
  for (const ComposePlan& part : p.parts()) ids.append(part.steps().front().id());
  return ids;
}

// Two of the six ids are taken away. The four left keep the recipe's order, and the two that
// dropped out are named in the reason by label, not by id.
TEST(ComposeRecipes, PartsNotCombinableAreNamedInTheReason) {
  QSet<QString> four = kAllSix;
  four.remove(QStringLiteral("bank.balance_position.v1"));
  four.remove(QStringLiteral("stock.traded_margin_total"));
  const auto plan = composeRecipePlan(QStringLiteral("business_overview"), four, std::nullopt);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->shape(), ComposeShape::several);
  EXPECT_EQ(partIds(*plan), QStringList({QStringLiteral("sales.dashboard.summary"), QStringLiteral("R12"),
                                         QStringLiteral("R1"), QStringLiteral("R2")}));
  EXPECT_EQ(plan->reason(), QStringLiteral("Not shown, because this app cannot read it yet: Bank balances, Traded margin."));
  EXPECT_EQ(plan->title(), QStringLiteral("How the business is doing"));
  EXPECT_EQ(plan->view(), QStringLiteral("auto"));
  // The outer plan has no steps of its own; they sit in the parts, so code that walks steps()
  // alone finds nothing here.
  EXPECT_TRUE(plan->steps().isEmpty());
  const ComposePlan& sales = plan->parts()[0];
  EXPECT_EQ(sales.shape(), ComposeShape::comparePeriods);
  EXPECT_EQ(sales.compare(), QStringLiteral("previous_equal_period"));
  // Rows and view belong to a part: index 1 is R12 with five rows as a table, while index 3, R2,
  // leaves the row count unset.
  EXPECT_EQ(plan->parts()[1].rows(), 5);
  EXPECT_EQ(plan->parts()[1].view(), QStringLiteral("table"));
  EXPECT_FALSE(plan->parts()[3].rows().has_value());

  const auto all = composeRecipePlan(QStringLiteral("business_overview"), kAllSix, std::nullopt);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->parts().size(), 6u);
  EXPECT_FALSE(all->reason().has_value());
  EXPECT_EQ(all->parts()[5].view(), QStringLiteral("auto"));
}

// Gives no plan at all, rather than one with zero parts. The id match is case-sensitive, and a
// readable id such as R99 that the recipe does not use counts for nothing.
TEST(ComposeRecipes, NoneForUnknownIdOrNothingReadable) {
  EXPECT_FALSE(composeRecipePlan(QStringLiteral("Business_Overview"), kAllSix, std::nullopt).has_value());
  EXPECT_FALSE(composeRecipePlan(QStringLiteral("business_overview"), {QStringLiteral("R99")}, std::nullopt).has_value());
  EXPECT_FALSE(composeRecipePlan(QStringLiteral("business_overview"), {}, std::nullopt).has_value());
}

TEST(ComposeRecipes, APeriodReachesEveryStep) {
  const auto plan = composeRecipePlan(QStringLiteral("business_overview"), kAllSix, j("{'kind':'last_month'}"));
  ASSERT_TRUE(plan.has_value());
  for (const ComposePlan& part : plan->parts())
    for (const ComposeStep& s : part.steps()) {
      ASSERT_TRUE(s.period().has_value()) << s.id().toStdString();
      // The period is copied as it was given: last_month is still a relative kind here and has not
      // been turned into dates.
      EXPECT_EQ(json::dump(*s.period()), QByteArray(R"({"kind":"last_month"})"));
    }
  const auto bare = composeRecipePlan(QStringLiteral("business_overview"), kAllSix, std::nullopt);
  for (const ComposePlan& part : bare->parts()) EXPECT_FALSE(part.steps().front().period().has_value());
  // A step's own period is kept.
  ComposePlan::Fields f;
  // The filling in is decided step by step: R1 keeps its today, while R12, which has no period,
  // receives this_fy.
  f.shape = ComposeShape::pairMeasures;
  f.steps = {ComposeStep(QStringLiteral("R1"), j("{'kind':'today'}"), {}), ComposeStep(QStringLiteral("R12"), std::nullopt, {})};
  const ComposePlan with = composeWithPeriod(ComposePlan(f), j("{'kind':'this_fy'}"));
  EXPECT_EQ(json::dump(*with.steps()[0].period()), QByteArray(R"({"kind":"today"})"));
  EXPECT_EQ(json::dump(*with.steps()[1].period()), QByteArray(R"({"kind":"this_fy"})"));
}

// The adjacent literals join into one line with a single newline at the end, so it can be put
// between other lines without adding a break.
const char* kRecipesLine =
    "RECIPES=business_overview (\"how is my business doing\", \"how is business\", \"overview\", \"summary\", "
    "\"status\", \"kaisa chal raha hai\", \"dhandho kevo chale chhe\")\n";

// The ids come in as unordered sets, so the output has to be sorted to be stable. Capitals sort
// before small letters, which puts R1 and R12 ahead of customer.net_sales.
TEST(ComposeUserLines, Golden) {
  const QSet<QString> composable = {QStringLiteral("sales.dashboard.summary"), QStringLiteral("customer.net_sales"),
                                    QStringLiteral("R12"), QStringLiteral("R1"), QStringLiteral("qb.generic_7")};
  // Holds one id that is not composable. MONTHLY lists the overlap with the composable set, so
  // stock.monthly_closing must vanish; SELF_ONLY drops qb.generic_off_menu in the same way.
  const QSet<QString> monthly = {QStringLiteral("sales.dashboard.summary"), QStringLiteral("stock.monthly_closing")};
  const QSet<QString> selfOnly = {QStringLiteral("qb.generic_7"), QStringLiteral("qb.generic_off_menu")};
  const QString lines = composeUserLines(composable, QStringLiteral("R12, sales.dashboard.summary"), monthly,
                                         QStringLiteral(R"({"shape":"rank"})"),
                                         QStringLiteral("received_pct_sales (Received as % of sales)"), selfOnly);
  EXPECT_EQ(lines.toStdString(),
            std::string("COMPOSABLE=R1, R12, customer.net_sales, qb.generic_7, sales.dashboard.summary\n"
                        "MONTHLY=sales.dashboard.summary\n"
                        "EXPLAIN=R12, sales.dashboard.summary\n"
                        "RATIOS=received_pct_sales (Received as % of sales)\n"
                        "SELF_ONLY=qb.generic_7\n") +
                kRecipesLine + "PREVIOUS_PLAN={\"shape\":\"rank\"}\n");
}

// A line goes when its text is null or empty, or when its set has no overlap with the composable
// ids, as with R9. The two calls swap null and empty text between the arguments, so both forms are
// tried for the explain, previous plan and ratio texts.
TEST(ComposeUserLines, OptionalLinesLeftOut) {
  const QSet<QString> composable = {QStringLiteral("R1")};
  EXPECT_EQ(composeUserLines(composable, std::nullopt, {QStringLiteral("R9")}, std::nullopt, QString(),
                             {QStringLiteral("R9")})
                .toStdString(),
            std::string("COMPOSABLE=R1\n") + kRecipesLine);
  EXPECT_EQ(composeUserLines(composable, QString(), {}, QString(), std::nullopt, {}).toStdString(),
            std::string("COMPOSABLE=R1\n") + kRecipesLine);
  // Nothing combinable: not even the recipes are sent.
  EXPECT_EQ(composeUserLines({}, QStringLiteral("R1"), {QStringLiteral("R1")}, QStringLiteral("{}"),
                             QStringLiteral("x"), {QStringLiteral("R1")}),
            QString());
}

}  // namespace compose_recipes_test
