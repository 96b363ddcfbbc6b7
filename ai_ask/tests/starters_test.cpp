// Starter questions: the book starters filled with the company's names, the common starters, and the two
// fact reads started together, a failed one logging its line and leaving the other's facts.
#include "ai_ask/ai_ask_starters.h"
#include "core/async.h"
#include "core/latch.h"
#include "core/log.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace starters_test {

using namespace ai_ask;

QStringList textsOf(const AiAskSavedList& list) {
  QStringList out;
  for (const auto& q : list) out << q.text();
  return out;
}
// A question without an id gives an empty text, so positions in this list match those in the
// starters.
QStringList idsOf(const AiAskSavedList& list) {
  QStringList out;
  for (const auto& q : list) out << q.questionId().value_or("");
  return out;
}

const QSet<QString> kMenu{"ledger.closing.as_on", "ledger.statement", "stock.snapshot.stock",
                          "receivables.collection_priority"};
// Says which kind of name a question must be given. receivables.collection_priority has no entry
// and can therefore be offered without one.
const QHash<QString, QString> kNeeds{
    {"ledger.closing.as_on", "ledger"}, {"ledger.statement", "ledger"}, {"stock.snapshot.stock", "item"}};

TEST(AiAskStarters, BookStarters) {
  const AiAskBookFacts facts{{"Vardo Lumen", "Kesta Ropan"}, {"Blue Paint", "Red Paint"}, 1200.0};
  // The closing balance takes the first ledger name and the statement the second, so the two
  // starters are about different parties. The last map replaces the built-in wording of a
  // question.
  const AiAskSavedList all = aiAskBookStarters(facts, kMenu, kNeeds, {{"receivables.collection_priority", "Chase whom?"}});
  EXPECT_EQ(textsOf(all), (QStringList{"What is the closing balance of Vardo Lumen?", "Show me the ledger of Kesta Ropan",
                                       "How much Blue Paint is in stock, and what is it worth?", "Chase whom?"}));
  EXPECT_EQ(all[1].names(), (QMap<QString, QString>{{"ledger", "Kesta Ropan"}}));
  EXPECT_EQ(all[2].names(), (QMap<QString, QString>{{"item", "Blue Paint"}}));
  for (const auto& q : all) {
    EXPECT_EQ(q.savedAt(), 0);
    EXPECT_FALSE(q.companyGuid().has_value());
    EXPECT_FALSE(q.period().has_value());
  }

  // With the closing question gone from the menu, the statement moves up to the first and only
  // ledger name.
  QSet<QString> noClosing = kMenu;
  noClosing.remove("ledger.closing.as_on");
  EXPECT_EQ(textsOf(aiAskBookStarters({{"Vardo Lumen"}, {}, std::nullopt}, noClosing, kNeeds, {})),
            QStringList{"Show me the ledger of Vardo Lumen"});
  // With both questions on the menu and a single name, the closing balance uses it and the
  // statement is dropped. Without an item name there is no stock starter either.
  EXPECT_EQ(textsOf(aiAskBookStarters({{"Vardo Lumen"}, {}, std::nullopt}, kMenu, kNeeds, {})),
            QStringList{"What is the closing balance of Vardo Lumen?"});

  struct FollowUp {
    std::optional<double> net;
    bool offered;
  };
  // The follow-up question needs a net amount above 0.01: exactly 0.01 is not enough, 0.02 is. A
  // negative or unknown amount does not offer it. The -1 below serves the failure message alone.
  for (const FollowUp& f : QList<FollowUp>{{0.01, false}, {-50.0, false}, {0.02, true}, {std::nullopt, false}}) {
    const auto list = aiAskBookStarters({{}, {}, f.net}, kMenu, kNeeds, {});
    EXPECT_EQ(idsOf(list).contains("receivables.collection_priority"), f.offered) << f.net.value_or(-1);
    if (f.offered) EXPECT_EQ(list.last().text(), "Whom should I follow up with first?");
  }
  // Once this question needs a customer it is left out even at 500, because the facts hold no
  // customer names.
  QHash<QString, QString> needsName = kNeeds;
  needsName.insert("receivables.collection_priority", "customer");
  EXPECT_TRUE(aiAskBookStarters({{}, {}, 500.0}, kMenu, needsName, {}).isEmpty());
}

TEST(AiAskStarters, CommonStarters) {
  const QSet<QString> nine{"sales.dashboard.summary", "R1", "R2", "R12", "bank.balance_position.v1",
                           "expenses.heads.top", "income.overview", "stock.money.items.v1",
                           "stock.traded_margin_total"};
  // Nine defaults are available, but the list stops at four, taken in a fixed order.
  const AiAskSavedList four = aiAskCommonStarters(nine, {}, {}, {{"R1", "Net receivables?"}});
  EXPECT_EQ(idsOf(four), (QStringList{"sales.dashboard.summary", "R1", "R2", "R12"}));
  EXPECT_EQ(four[1].text(), "Net receivables?");
  EXPECT_EQ(four[0].text(), "total sales for the period");  // no wording: the default's meaning
  // R1 now needs a name, which a common starter cannot supply. It is skipped and the next default
  // moves up, so there are still four.
  EXPECT_EQ(idsOf(aiAskCommonStarters(nine, {{"R1", "customer"}}, {}, {})),
            (QStringList{"sales.dashboard.summary", "R2", "R12", "bank.balance_position.v1"}));
  // The third argument holds questions to leave out; their places are filled from further down the
  // order.
  EXPECT_EQ(idsOf(aiAskCommonStarters(nine, {}, {"R2", "R12"}, {})),
            (QStringList{"sales.dashboard.summary", "R1", "bank.balance_position.v1", "expenses.heads.top"}));
  // The menu limits the defaults and does not add to them: an id that is not a default is never
  // offered, and the list may be shorter than four.
  EXPECT_EQ(idsOf(aiAskCommonStarters({"R2", "not.a.default"}, {}, {}, {})), QStringList{"R2"});
}

TEST(AiAskStarters, BothReadsStartTogetherAndAFailureKeepsTheOther) {
  const HomeSearchScope scope{"g-1", "Co", QDate(2025, 4, 1), QDate(2025, 6, 30)};
  auto gate = std::make_shared<Latch>();
  QStringList started;
  AiAskBookFactReads reads;
  // The closure keeps references to started and gate, and a coroutine lambda reads them through
  // the closure itself. Both variables and reads must therefore outlive the task.
  reads.examples = [&](HomeSearchScope s) -> QCoro::Task<QList<AiAskStarterExample>> {
    started << "examples " + s.companyGuid;
    co_await waitFor(gate);
    throw std::runtime_error("Search examples changed company or period");
  };
  reads.netReceivable = [&](QString asOn, QString company) -> QCoro::Task<double> {
    started << "receivables " + asOn + " " + company;
    co_return 1234.5;
  };
  vlog::Capture log;
  auto task = loadAiAskBookFacts(reads, scope);
  // The gate is still shut, so the first read cannot have ended. If the second waited for it, its
  // line would be missing here. The receivables are asked for as on the last day of the scope,
  // 20250630.
  EXPECT_EQ(started, (QStringList{"examples g-1", "receivables 20250630 g-1"}));  // before either ends
  gate->fire();
  // The failed read is caught inside the loader, so waiting does not throw: the names stay empty
  // and the amount from the other read is kept.
  const AiAskBookFacts facts = waitForTask(std::move(task));
  EXPECT_TRUE(facts.ledgerNames.isEmpty());
  EXPECT_EQ(facts.netReceivable, 1234.5);
  EXPECT_TRUE(log.contains("[AI-ASK] starter names unavailable: Search examples changed company or period"));

  // Replacing the function is possible now because the first task has ended and no coroutine still
  // uses the old closure.
  reads.examples = [](HomeSearchScope) -> QCoro::Task<QList<AiAskStarterExample>> {
    co_return QList<AiAskStarterExample>{{"ledger", "A"}, {"item", "I"}, {"ledger", "B"}};
  };
  reads.netReceivable = [](QString, QString) -> QCoro::Task<double> {
    throw std::runtime_error("Receivables reply does not match its selection");
    // Never reached, but it makes the lambda a coroutine. The exception is then held in the task
    // and comes out when it is awaited, not at the call itself.
    co_return 0.0;
  };
  const AiAskBookFacts other = waitForTask(loadAiAskBookFacts(reads, scope));
  // The examples arrive mixed, as ledger, item, ledger. They are split by kind, and the order
  // within each kind is kept.
  EXPECT_EQ(other.ledgerNames, (QStringList{"A", "B"}));
  EXPECT_EQ(other.itemNames, QStringList{"I"});
  EXPECT_FALSE(other.netReceivable.has_value());
  EXPECT_TRUE(log.contains("[AI-ASK] starter receivables unavailable: Receivables reply does not match its selection"));
}

}  // namespace starters_test
