// Screen scopes over a small shelf tree with drill doors: shelves of each question, what each screen claims,
// the off-screen messages, starters, and the screen lines of the model message.
#include "ai_ask/ai_ask_scopes.h"

#include <gtest/gtest.h>

#include <QFile>

namespace scopes_test {

using namespace ai_ask;

// The id is used for the second text as well, because the checks here look at ids and not at
// wording.
FinalQuestionListing q(const char* id) {
  return FinalQuestionListing(QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("f"), QString());
}
FinalQuestionShelf shelf(const char* title, QList<FinalQuestionShelf> kids, QList<FinalQuestionListing> qs) {
  return FinalQuestionShelf(QString::fromUtf8(title), std::move(kids), std::move(qs));
}

// Root listings get no shelves; second-level titles are inherited by deeper levels.
FinalQuestionShelf fixtureRoot() {
  // The tree is small but holds the awkward cases: one question under two parents, a shelf title
  // that occurs in two places, a third level, and a question that hangs directly on the root.
  return shelf("root",
               {shelf("Sales", {shelf("Sales dashboard", {shelf("Deep", {}, {q("sales.deep")})},
                                      {q("sales.dashboard.summary"), q("sales.dashboard.customers")})},
                      {q("sales.items.returns")}),
                shelf("Snapshot and dashboard questions", {shelf("Sales dashboard", {}, {q("sales.dashboard.summary")}),
                                                          shelf("Receivables", {}, {q("R1")})},
                      {}),
                shelf("Receivables", {}, {q("R1"), q("R2")}),
                shelf("Creditors", {}, {q("payables.position")}),
                shelf("Expenses", {}, {q("expenses.heads.top")}),
                shelf("Stock", {}, {q("stock.money.items.v1")})},
               {q("loose.root")});
}

QList<FinalRowDrillDoor> fixtureDoors() {
  // The first door has a parent that stands on shelves, and the second has one that is nowhere in
  // the tree. Together with the third they cover the ways a door can come by its shelves.
  return {FinalRowDrillDoor(q("R1.customer"), QStringLiteral("R1"), QStringLiteral("guid")),
          FinalRowDrillDoor(q("items.drill"), QStringLiteral("sales.items.top_by_value"), QStringLiteral("guid")),
          // A door whose id already has shelves keeps them.
          FinalRowDrillDoor(q("R2"), QStringLiteral("sales.dashboard.summary"), QStringLiteral("guid"))};
}

// The lookup returns a pointer that is dereferenced at once, so the id must be one of the fixed
// screens.
const AiAskScreenScope& scope(const char* id) { return *aiAskScreenScopeById(QString::fromLatin1(id)); }

TEST(AiAskScopes, ShelvesOfEveryQuestion) {
  const AiAskShelves s = aiAskShelvesOf(fixtureRoot(), fixtureDoors());
  // A listing two levels down gets the top title and then the path "top/second". One question
  // found in two places collects both sets, in the order the tree is walked.
  EXPECT_EQ(s.value("sales.dashboard.summary"),
            (QStringList{"Sales", "Sales/Sales dashboard", "Snapshot and dashboard questions",
                         "Snapshot and dashboard questions/Sales dashboard"}));
  // The third level adds nothing: a question on Deep has the same shelves as one directly on Sales
  // dashboard.
  EXPECT_EQ(s.value("sales.deep"), (QStringList{"Sales", "Sales/Sales dashboard"}));
  EXPECT_EQ(s.value("sales.items.returns"), QStringList{"Sales"});
  EXPECT_EQ(s.value("R1"), (QStringList{"Snapshot and dashboard questions",
                                        "Snapshot and dashboard questions/Receivables", "Receivables"}));
  // A door takes over the shelves of its parent question and adds "@" with the parent's id at the
  // end. A parent without shelves leaves just the "@" entry, as the next line shows.
  EXPECT_EQ(s.value("R1.customer"), s.value("R1") + QStringList{"@R1"});
  EXPECT_EQ(s.value("items.drill"), QStringList{"@sales.items.top_by_value"});
  // R2 is also a door from the sales summary, but its own shelf wins and no "@" entry is added.
  EXPECT_EQ(s.value("R2"), QStringList{"Receivables"});
  EXPECT_FALSE(s.contains("loose.root"));
}

struct OffScreenCase {
  const char* scope;
  QStringList ids;
  // Three answers are possible: nullopt when the questions belong to the screen, a title when one
  // of them lies on a shelf elsewhere, and an empty text when it is off the screen but no shelf
  // can be named.
  std::optional<QString> shelf;
};

TEST(AiAskScopes, OffScreenShelfTable) {
  const AiAskShelves s = aiAskShelvesOf(fixtureRoot(), fixtureDoors());
  // The sales row with two ids shows that one foreign question is enough: the summary belongs to
  // Sales, the other does not, and its shelf title is returned. The same door, items.drill, is on
  // the stock screen but off the sales one, so the answer depends on the scope as well as on the
  // ids.
  const QList<OffScreenCase> cases = {
      {"payables", {"ledger.statement"}, std::nullopt},                 // borrowed, on no payables shelf
      {"receivables", {"R1.customer"}, std::nullopt},                   // a door inherits its parent's shelf
      {"stock", {"items.drill"}, std::nullopt},                         // claimed through "@" and an own id
      {"stock", {"sales.items.top_by_value"}, std::nullopt},            // own id
      {"sales", {"sales.dashboard.summary", "expenses.heads.top"}, QString("Expenses")},
      {"sales", {"items.drill"}, QString()},                            // only "@" shelves: the empty text
      {"sales", {"unknown.id"}, QString()},
      {"sales", {}, QString()},                                         // no ids counts as off the screen
      {"sales", {"sales.deep", "sales.items.returns"}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(aiAskOffScreenShelf(scope(c.scope), c.ids, s), c.shelf) << c.scope << " " << c.ids.join(",").toStdString();
}

TEST(AiAskScopes, OwnerAndMessages) {
  const AiAskShelves s = aiAskShelvesOf(fixtureRoot(), fixtureDoors());
  const AiAskScreenScope& sales = scope("sales");
  // Finds which other screen claims a question, so that the message can name it. The result may be
  // null, hence the ASSERT before it is used.
  const AiAskScreenScope* owner = aiAskOwningScope("expenses.heads.top", s, sales);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->id, "expenses");
  // The middle argument picks the sentence: true for a question mixed with ones of this screen,
  // false for one wholly from elsewhere. The article follows the title, "an Expenses" but "a
  // Payables". Without an owner the wording speaks of the current screen alone.
  EXPECT_EQ(aiAskOffScreenMessage(sales, true, owner), "This mixes Sales with an Expenses question.");
  const AiAskScreenScope* payables = aiAskOwningScope("payables.position", s, sales);
  ASSERT_NE(payables, nullptr);
  EXPECT_EQ(aiAskOffScreenMessage(sales, false, payables), "You asked a Payables question on the Sales screen.");
  EXPECT_EQ(aiAskOffScreenMessage(sales, false, nullptr), "This question is not from the Sales screen.");
  EXPECT_EQ(aiAskOffScreenMessage(sales, true, nullptr),
            "This mixes Sales with a question from outside the Sales screen.");
  // The current scope is never its own owner; the owning search walks the fixed order.
  EXPECT_EQ(aiAskOwningScope("sales.dashboard.summary", s, sales), nullptr);
  // The shelf map is empty here, so the claim can come only from what the scope itself lists.
  EXPECT_EQ(aiAskOwningScope("customer.overdue", {}, sales)->id, "receivables");
  // Titles are joined with "and", names with commas after "for", and that last part is left out
  // when there are no names.
  EXPECT_EQ(aiAskReadAsLine({"Sales", "Sales by customer"}, {}),
            "Velmora read it as: \"Sales\" and \"Sales by customer\"");
  EXPECT_EQ(aiAskReadAsLine({"Ledger"}, {"Vardo Lumen", "Kesta"}),
            "Velmora read it as: \"Ledger\" for \"Vardo Lumen\", \"Kesta\"");
}

TEST(AiAskScopes, RatioPlanReadsItsPairsIds) {
  // The ratio holds two filled pairs with an empty one between them. The empty one adds no ids,
  // and the filled ones give top before bottom.
  compose::ComposeRatio ratio{"r.x", "X", "x", compose::ComposeRatioPair{"a.top", "a.bottom"}, std::nullopt,
                              compose::ComposeRatioPair{"w.top", "w.bottom"}, QString(), false};
  QHash<QString, compose::ComposeRatio> ratios{{"r.x", ratio}};
  compose::ComposePlan::Fields f;
  f.shape = compose::ComposeShape::ratio;
  f.steps = {compose::ComposeStep("r.x", std::nullopt, {})};
  // The step names the ratio r.x, but the plan reads the questions of its pairs, so those four ids
  // come back and r.x does not.
  EXPECT_EQ(aiAskPlanQuestionIds(compose::ComposePlan(f), ratios),
            (QStringList{"a.top", "a.bottom", "w.top", "w.bottom"}));
  // A ratio id set on the plan goes before the id of the step. It is not looked up a second time
  // under r.x, although the map has that entry.
  f.ratioId = QStringLiteral("r.none");  // a ratio id not in the map: the step's own id
  EXPECT_EQ(aiAskPlanQuestionIds(compose::ComposePlan(f), ratios), QStringList{"r.x"});
  compose::ComposePlan::Fields several;
  several.shape = compose::ComposeShape::several;
  several.steps = {compose::ComposeStep("s.one", std::nullopt, {})};
  // The same fields are used again as a part of the larger plan, so the unknown ratio id must go
  // first; otherwise the part would give r.x again.
  f.ratioId.reset();
  several.parts = {compose::ComposePlan(f)};
  // The plan's own steps come first, followed by the questions of its parts.
  EXPECT_EQ(aiAskPlanQuestionIds(compose::ComposePlan(several), ratios),
            (QStringList{"s.one", "a.top", "a.bottom", "w.top", "w.bottom"}));
}

TEST(AiAskScopes, StartersKeysAndButton) {
  EXPECT_EQ(aiAskScreenStarterIds(scope("stock")),
            (QStringList{"stock.money.items.v1", "sales.items.top_by_value", "stock.money.godowns.v1",
                         "stock.low_stock.v1", "stock.money.groups.v1", "stock.traded_margin_items"}));
  // The key ends in the id of the scope, so renaming a scope also changes the key under which its
  // mode is kept.
  EXPECT_EQ(aiAskScreenModeKey(scope("cash_bank")), "final_ai_ask_screen_all_v1_cash_bank");
  EXPECT_TRUE(aiAskScreenAllowedFor("g-1"));
  // A company id made of spaces counts as no company, just like an empty one.
  EXPECT_FALSE(aiAskScreenAllowedFor("   "));
  EXPECT_FALSE(aiAskScreenAllowedFor(""));
  QStringList order;
  for (const auto& s : aiAskScreenScopes()) order << s.id;
  // The order is checked because the search for an owning screen goes through the scopes in turn,
  // and moving one could change the owner that is found.
  EXPECT_EQ(order, (QStringList{"sales", "purchase", "stock", "receivables", "payables", "expenses", "cash_bank",
                                "profit"}));
  EXPECT_EQ(scope("payables").hint,
            "Ask about what you owe suppliers, payments due and old unpaid bills. Switch to All above for anything else.");
}

TEST(AiAskScopes, ScreenLinesGolden) {
  QFile golden(QStringLiteral(AI_ASK_TEST_DATA "/screen_lines.golden.txt"));
  // The folder comes from the build as a string literal and is joined to the file name by the
  // compiler. The file is opened without text mode, so its line ends must match exactly.
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // The three blocks are joined with nothing between them, so the line ends each block writes are
  // pinned too. They cover a list of several ids, a single id and no ids.
  const QString text = aiAskScreenLines(scope("receivables"), {"R1", "R12", "customer.overdue"}) +
                       aiAskScreenLines(scope("cash_bank"), {"cash.other"}) + aiAskScreenLines(scope("profit"), {});
  EXPECT_EQ(text, QString::fromUtf8(golden.readAll()));
}

}  // namespace scopes_test
