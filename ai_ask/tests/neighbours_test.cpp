// Neighbour offers read from a scripted call: the offer record's rules, which plan steps read the window,
// swaps exactly there, the rebound open and the notes.
#include "ai_ask/ai_ask_neighbours.h"
#include "core/async.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace neighbours_test {

using namespace ai_ask;
using compose::ComposePlan;
using compose::ComposeShape;
using compose::ComposeStep;

Json j(const char* text) { return Json::parse(text); }

// A record needs a question id that is a non-empty string. A missing offer id reads as empty, but
// one that is null or a number rejects the record. Opening instead takes a real true and a
// non-empty offer id; the text "true" does not count. The descriptive fields are lenient: 7
// becomes "7", and an odd side becomes empty.
TEST(AiAskNeighbours, FromJsonRules) {
  struct Case {
    const char* json;
    // Holds nullopt where the record must be rejected.
    std::optional<AiAskNeighbourOffer> offer;
  };
  const QList<Case> cases = {
      {R"({"question_id":"p.a","offer_id":"e.b","opens_instead":true,"asked_groups":"Purchase Accounts",
           "neighbour_groups":"Direct Expenses","side":"purchase_vs_expenses"})",
       AiAskNeighbourOffer{"p.a", "e.b", true, "Purchase Accounts", "Direct Expenses", "purchase_vs_expenses"}},
      {R"({"question_id":"p.a","offer_id":"","opens_instead":true})", AiAskNeighbourOffer{"p.a", "", false, "", "", ""}},
      {R"({"question_id":"p.a","offer_id":"e.b","opens_instead":"true"})",
       AiAskNeighbourOffer{"p.a", "e.b", false, "", "", ""}},
      {R"({"question_id":"p.a","side":5,"asked_groups":7})", AiAskNeighbourOffer{"p.a", "", false, "7", "", ""}},
      {R"({"question_id":"","offer_id":"e.b"})", std::nullopt},
      {R"({"question_id":3})", std::nullopt},
      {R"({"question_id":"p.a","offer_id":null})", std::nullopt},
      {R"({"question_id":"p.a","offer_id":4})", std::nullopt},
      {R"(["p.a"])", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AiAskNeighbourOffer::fromJson(j(c.json)), c.offer) << c.json;
}

TEST(AiAskNeighbours, CallRequestAndFailures) {
  QList<Json> sent;
  Json reply;
  bool fail = false;
  // Captures by reference, so the test can change reply and fail between calls. The arguments are
  // stored before the throw, so a failing call is recorded too.
  AiAskNamedCall rpc = [&](QString name, Json args) -> QCoro::Task<Json> {
    EXPECT_EQ(name, "getAiAskNeighbours");
    sent.append(args);
    if (fail) throw std::runtime_error("offline");
    co_return reply;
  };
  auto ask = [&](QStringList ids) {
    return waitForTask(aiAskNeighbourOffers(rpc, "g-1", "20250401", ids, "20250430"));
  };
  EXPECT_TRUE(ask({}).isEmpty());
  EXPECT_TRUE(sent.isEmpty());  // no ids, no call

  // The first item has no offer id and is kept, since only the question id is required.
  reply = j(R"({"offers":[{"question_id":"a"},{"offer_id":"x"},{"question_id":"b","offer_id":"c"}]})");
  const auto offers = ask({"a", "b"});
  ASSERT_EQ(offers.size(), 2);  // the item without a question id is dropped alone
  EXPECT_EQ(offers[1].offerId, "c");
  ASSERT_EQ(sent.size(), 1);
  // Compares the exact text, so it also fixes the order of the fields: toDate comes before
  // questionIds, which holds only while Json keeps insertion order.
  EXPECT_EQ(sent[0].dump(), R"({"companyGuid":"g-1","fromDate":"20250401","toDate":"20250430","questionIds":["a","b"]})");

  // An offers value that is not a list gives no offers, the same result as a call that throws.
  reply = j(R"({"offers":{"question_id":"a"}})");
  EXPECT_TRUE(ask({"a"}).isEmpty());
  fail = true;
  EXPECT_TRUE(ask({"a"}).isEmpty());
}

// The reason and row count are set so that the swap test can see them carried over to the new
// plan.
ComposePlan plan(ComposeShape shape, QList<ComposeStep> steps, QList<std::optional<Json>> periods = {},
                 std::vector<ComposePlan> parts = {}) {
  ComposePlan::Fields f;
  f.shape = shape;
  f.steps = std::move(steps);
  f.periods = std::move(periods);
  f.parts = std::move(parts);
  f.reason = QStringLiteral("model reason");
  f.rows = 5;
  return ComposePlan(std::move(f));
}

// A step reads the window when it has no period of its own and its plan neither compares periods
// nor lists periods. Here cmp fails on its shape, own on its periods, and the second step of p on
// its own month.
TEST(AiAskNeighbours, SwapsExactlyAtWindowSteps) {
  const Json month = j(R"({"kind":"last_month"})");
  const compose::ComposeNames names{{"customer", "Vardo"}};
  const ComposePlan inner = plan(ComposeShape::rank, {ComposeStep("purchase.overview", std::nullopt, {})});
  const ComposePlan cmp = plan(ComposeShape::comparePeriods, {ComposeStep("purchase.overview", std::nullopt, {})});
  const ComposePlan own = plan(ComposeShape::trend, {ComposeStep("purchase.overview", std::nullopt, {})}, {month});
  const ComposePlan p = plan(ComposeShape::several,
                             {ComposeStep("purchase.overview", std::nullopt, names), ComposeStep("purchase.overview", month, {}),
                              ComposeStep("sales.dashboard.summary", std::nullopt, {})},
                             {}, {inner, cmp, own});
  // The plan's own steps come first, then those of its parts, and an id used twice is listed
  // twice.
  EXPECT_EQ(aiAskPlanWindowStepIds(p), (QStringList{"purchase.overview", "sales.dashboard.summary", "purchase.overview"}));
  EXPECT_TRUE(aiAskPlanWindowStepIds(cmp).isEmpty());
  EXPECT_TRUE(aiAskPlanWindowStepIds(own).isEmpty());

  const QHash<QString, QString> swaps{{"purchase.overview", "expenses.money_went"}};
  const ComposePlan out = aiAskPlanWithSwaps(p, swaps);
  EXPECT_EQ(out.steps()[0], ComposeStep("expenses.money_went", std::nullopt, names));
  EXPECT_EQ(out.steps()[1], p.steps()[1]);  // its own period: kept
  // This step reads the window too, but the swaps have no entry for its id.
  EXPECT_EQ(out.steps()[2], p.steps()[2]);
  EXPECT_EQ(out.parts()[0].steps()[0].id(), "expenses.money_went");
  EXPECT_EQ(out.parts()[1], cmp);
  EXPECT_EQ(out.parts()[2], own);
  EXPECT_EQ(out.reason(), p.reason());
  EXPECT_EQ(out.rows(), p.rows());
  // Swapped ids are exactly where the window steps were.
  QStringList changed;
  // Each swapped step is counted under its old id, in the plan and its parts. That gives two, the
  // same as the window steps found before the swap, so none was missed and none swapped elsewhere.
  for (const auto& s : out.steps())
    if (s.id() == "expenses.money_went") changed << "purchase.overview";
  for (const auto& part : out.parts())
    for (const auto& s : part.steps())
      if (s.id() == "expenses.money_went") changed << "purchase.overview";
  EXPECT_EQ(changed.size(), aiAskPlanWindowStepIds(p).count("purchase.overview"));
}

TEST(AiAskNeighbours, OpenAsAndNotes) {
  AiAskOpen open{FinalQuestionListing("purchase.overview", "Purchases", "f", QString()), "20250401", "20250430", true,
                 {{"ledger", "X"}}, QString("highest"), 5, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  // Only the listing is replaced; the dates, names and row limit of the first open carry over.
  const AiAskOpen re = aiAskOpenAs(open, FinalQuestionListing("expenses.money_went", "Expenses", "f", QString()));
  EXPECT_EQ(re.listing.id(), "expenses.money_went");
  EXPECT_EQ(re.fromYmd, open.fromYmd);
  EXPECT_EQ(re.names, open.names);
  EXPECT_EQ(re.rows, open.rows);

  AiAskNeighbourOffer o{"a", "b", true, "Indirect Incomes", "x", "income_vs_sales"};
  EXPECT_EQ(aiAskNeighbourOfferNote(o), "Nothing is booked as income outside Sales Accounts in this period.");
  // The side picks the wording: income_vs_sales speaks of income outside Sales Accounts, this one
  // names the asked group.
  o.side = "purchase_vs_expenses";
  EXPECT_EQ(aiAskNeighbourOpenedNote(o, "Where did money go?"),
            "Nothing is booked under Purchase Accounts in this period, so this shows \"Where did money go?\".");
  o.side = "";
  // Has no closing full stop, unlike the two notes above.
  EXPECT_EQ(aiAskNeighbourNothingBooked(o), "Nothing is booked under Indirect Incomes in this period");

  const QString facts = QStringLiteral("Purchase Accounts is empty");
  const QString base = QStringLiteral("  why  ");
  // The question is trimmed before the facts are added. The wrapper with "why" is 22 characters
  // and the facts are 26, so fixed is 48 and q500 holds 452. Adding "why" then gives exactly 500,
  // which is still allowed.
  const int fixed = QStringLiteral("why\n(From the books: )").size() + facts.size();
  const QString q500 = QString(500 - fixed, u'q');
  EXPECT_EQ(aiAskQuestionWithFacts(base, facts), "why\n(From the books: Purchase Accounts is empty)");
  EXPECT_EQ(aiAskQuestionWithFacts(q500 + "why", facts).size(), 500);
  // One more character would make 501, so the facts are left out whole and the question comes back
  // unchanged, not cut.
  EXPECT_EQ(aiAskQuestionWithFacts(q500 + "whyy", facts), q500 + "whyy");
}

}  // namespace neighbours_test
