// The assistant's calls around the engine against the cloud stand-in through the real cloud client:
// neighbour offers over books that book purchases as expenses, starter facts after a full sync of the
// medium books, and translations from the stand-in's dictionaries.
#include "ai_ask/ai_ask_mask.h"
#include "ai_ask/ai_ask_neighbours.h"
#include "ai_ask/ai_ask_translate.h"
#include "core/log.h"
#include "final/ai_ask/starters/ai_ask_book_facts.h"
#include "kits/home/final_home_search_examples_api.h"
#include "standins/cloud/ingest/ai_ask_routes.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>

namespace ai_ask_standin_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using qb_books::under;
using testing_support::run;

class AiAskCloud : public SalesBillCloud {
 public:
  AiAskCloud() {
    cloud_standin::wireRoutes(standin, routes, {"final_masters", "home_activity", "ai_ask"});
  }

  // The scope spans the books' own period, both ends parsed from yyyyMMdd, so the figures a test
  // reads over it can be compared with sums worked out from the same books.
  void sync(const sb::Books& books) {
    uploadSameBooks(books, true);
    scope = {company, qs(books.company.name), QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s),
             QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s)};
  }
  // The returned function holds its own share of `route`. The started task is kept in a local, so
  // it lives in the coroutine's frame until its reply has been awaited.
  ai_ask::AiAskNamedCall call() {
    return [r = route](QString name, Json args) -> QCoro::Task<Json> {
      auto job = r->call(std::move(name), std::move(args));
      co_return co_await std::move(job);
    };
  }

  // A reference, not a copy: a switch or dictionary entry set through it changes `routes.aiAsk`
  // itself.
  cloud_standin::AiAskCloudState& state = routes.aiAsk;
  std::shared_ptr<ClientRoute> route = std::make_shared<ClientRoute>(client.get());
  HomeSearchScope scope;
};

// The medium books with every purchase ledger filed under Direct Expenses: no line under Purchase Accounts.
sb::Books purchasesAsExpenses() {
  // The ledgers are refiled on this function's own copy, so the other tests still get the medium
  // books with their purchases in place.
  sb::Books books = mediumBooks();
  int moved = 0;
  for (sb::Ledger& l : books.ledgers)
    if (under(books, l.parent, "Purchase Accounts")) {
      l.parent = "Direct Expenses";
      ++moved;
    }
  // Had no ledger matched, the books would go up unchanged and the offer test would fail for a
  // misleading reason; this points to the cause.
  EXPECT_GT(moved, 0);
  return books;
}

TEST_F(AiAskCloud, PurchasesBookedAsExpensesAreOfferedTheExpensesQuestion) {
  sync(purchasesAsExpenses());
  const QString from = scope.fromDate.toString(u"yyyyMMdd"_s), to = scope.toDate.toString(u"yyyyMMdd"_s);
  // Two questions are asked about and one offer must come back: sales.dashboard.summary gets none,
  // as only the purchase ledgers were moved.
  const auto offers = run(ai_ask::aiAskNeighbourOffers(call(), company, from, {u"purchase.overview"_s, u"sales.dashboard.summary"_s}, to));
  ASSERT_EQ(offers.size(), 1);
  const ai_ask::AiAskNeighbourOffer& o = offers[0];
  EXPECT_EQ(o.questionId, u"purchase.overview"_s);
  EXPECT_EQ(o.offerId, u"expenses.money_went"_s);
  EXPECT_TRUE(o.opensInstead);
  EXPECT_EQ(o.side, u"purchase_vs_expenses"_s);
  EXPECT_EQ(o.askedGroups, u"Purchase Accounts"_s);
  EXPECT_EQ(ai_ask::aiAskNeighbourOfferNote(o), u"Nothing is booked under Purchase Accounts in this period."_s);
  EXPECT_EQ(ai_ask::aiAskNeighbourOpenedNote(o, u"Where did the money go?"_s),
            u"Nothing is booked under Purchase Accounts in this period, so this shows \"Where did the money go?\"."_s);

  // The plan is swapped exactly at its window steps.
  compose::ComposePlan::Fields f;
  f.shape = compose::ComposeShape::several;
  // Both steps ask the same question, but the second carries a window of its own, last_month. A
  // swap that went by id alone would change both; here step 0 becomes expenses.money_went and step
  // 1 must stay equal to what it was.
  f.steps = {compose::ComposeStep(u"purchase.overview"_s, std::nullopt, {}),
             compose::ComposeStep(u"purchase.overview"_s, Json::parse(R"({"kind":"last_month"})"), {})};
  const compose::ComposePlan plan(f);
  EXPECT_EQ(ai_ask::aiAskPlanWindowStepIds(plan), QStringList{u"purchase.overview"_s});
  const compose::ComposePlan swapped = ai_ask::aiAskPlanWithSwaps(plan, {{o.questionId, o.offerId}});
  EXPECT_EQ(swapped.steps()[0].id(), u"expenses.money_went"_s);
  EXPECT_EQ(swapped.steps()[1], plan.steps()[1]);

  // A window with no expense lines either offers nothing; so does a failed call.
  EXPECT_TRUE(run(ai_ask::aiAskNeighbourOffers(call(), company, u"19990101"_s, {u"purchase.overview"_s}, u"19990131"_s)).isEmpty());
  standin.queueFault(u"getAiAskNeighbours"_s, {cloud_standin::Fault::Html502});
  EXPECT_TRUE(run(ai_ask::aiAskNeighbourOffers(call(), company, from, {u"purchase.overview"_s}, to)).isEmpty());
  // An empty result alone would not tell whether the cloud was asked. The unchanged request count
  // shows that an empty list of questions is answered without a call.
  const int before = standin.countFor("/v1/rpc/getAiAskNeighbours");
  EXPECT_TRUE(run(ai_ask::aiAskNeighbourOffers(call(), company, from, {}, to)).isEmpty());
  EXPECT_EQ(standin.countFor("/v1/rpc/getAiAskNeighbours"), before);
}

TEST_F(AiAskCloud, BooksThatBookPurchasesAsPurchasesGetNoPurchaseOffer) {
  sync(mediumBooks());
  // The empty list must be the cloud's answer, not a failed call (which gives none too).
  struct Asked {
    QString name;
    // Stays empty when the call throws, which sets a failed call apart from a reply holding an
    // empty list.
    std::optional<Json> reply;
  };
  std::vector<Asked> asked;
  const ai_ask::AiAskNamedCall inner = call();
  const ai_ask::AiAskNamedCall recording = [&asked, inner](QString name, Json args) -> QCoro::Task<Json> {
    // Recorded before the await, so a call that fails is still counted, and before `name` is moved
    // from on the way to `inner`.
    asked.push_back({name, std::nullopt});
    // An index rather than a reference: another call recorded during the await could make the
    // vector reallocate.
    const size_t at = asked.size() - 1;
    Json reply = co_await inner(std::move(name), std::move(args));
    asked[at].reply = reply;
    co_return reply;
  };
  const auto offers = run(ai_ask::aiAskNeighbourOffers(recording, company, scope.fromDate.toString(u"yyyyMMdd"_s),
                                                       {u"purchase.overview"_s}, scope.toDate.toString(u"yyyyMMdd"_s)));
  EXPECT_TRUE(offers.isEmpty());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].name, u"getAiAskNeighbours"_s);
  ASSERT_TRUE(asked[0].reply) << "the call failed";
  // A reply with no "offers" list stops the test here instead of passing for an empty one.
  const Json* list = json::array(*asked[0].reply, "offers");
  ASSERT_NE(list, nullptr) << asked[0].reply->dump();
  EXPECT_TRUE(list->empty()) << asked[0].reply->dump();
}

// What the debtors owe on the day by the books: their closings summed, debits (negative) owed to us.
double debtorsOwe(const std::string& day) {
  const sb::Books& books = mediumBooks();
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, day);
  sb::Paise sum = 0;
  // `closings` runs parallel to `books.ledgers`, so one index serves both. The sum stays in whole
  // paise and is divided once at the end, leaving no rounding to pile up.
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (under(books, books.ledgers[i].parent, "Sundry Debtors")) sum += closings[i];
  // Closings of -150000 and 20000 paise sum to -130000, which gives 1300.00 owed to us.
  return double(-sum) / 100.0;
}

TEST_F(AiAskCloud, StarterFactsAreTheBooksOwn) {
  sync(mediumBooks());
  // The expected names come from the home search examples over the same route and scope, so the
  // two loaders must agree on which ledgers and item they pick.
  const QList<FinalHomeSearchExample> examples = run(FinalHomeSearchExamplesApi(route).loadEntries(scope));
  const ai_ask::AiAskBookFacts facts = run(ai_ask::loadAiAskBookFacts(route, scope));
  QStringList ledgers, items;
  for (const auto& e : examples) (e.kind == u"ledger"_s ? ledgers : items) << e.label;
  // Asserted, not just expected, because `ledgers[1]` and `items[0]` are read further down.
  ASSERT_EQ(ledgers.size(), 2);
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(facts.ledgerNames, ledgers);
  EXPECT_EQ(facts.itemNames, items);
  ASSERT_TRUE(facts.netReceivable.has_value());
  EXPECT_DOUBLE_EQ(*facts.netReceivable, debtorsOwe(mediumBooks().company.endingAt));

  const QSet<QString> menu{u"ledger.closing.as_on"_s, u"ledger.statement"_s, u"stock.snapshot.stock"_s,
                           u"receivables.collection_priority"_s};
  // receivables.collection_priority has no entry here: it needs no name, only the receivable
  // figure.
  const QHash<QString, QString> needs{{u"ledger.closing.as_on"_s, u"ledger"_s}, {u"ledger.statement"_s, u"ledger"_s},
                                      {u"stock.snapshot.stock"_s, u"item"_s}};
  const auto starters = ai_ask::aiAskBookStarters(facts, menu, needs, {});
  // Two ledgers and one item fill three starters, each ledger question taking a different ledger.
  // The fourth appears only when the figure is above 0.01.
  ASSERT_EQ(starters.size(), *facts.netReceivable > 0.01 ? 4 : 3);
  EXPECT_EQ(starters[0].text(), u"What is the closing balance of %1?"_s.arg(ledgers[0]));
  EXPECT_EQ(starters[1].text(), u"Show me the ledger of %1"_s.arg(ledgers[1]));
  EXPECT_EQ(starters[2].names().value(u"item"_s), items[0]);

  // The follow-up hangs on the figure: 0.02 gives it, 0.01 and a negative figure do not.
  for (const auto& [figure, offered] : QList<QPair<double, bool>>{{0.02, true}, {0.01, false}, {-75.5, false}}) {
    // Fresh switches each round, so nothing but the figure differs from the defaults.
    cloud_standin::HomeActivitySwitches sw;
    sw.receivableFigure = Json(figure);
    routes.ingest->homeActivity = sw;
    const auto f = run(ai_ask::loadAiAskBookFacts(route, scope));
    // The fallback of -1 equals none of the three figures, so a missing figure fails here too.
    EXPECT_DOUBLE_EQ(f.netReceivable.value_or(-1), figure);
    const auto list = ai_ask::aiAskBookStarters(f, menu, needs, {});
    EXPECT_EQ(!list.isEmpty() && list.last().questionId() == u"receivables.collection_priority"_s, offered) << figure;
  }

  // A broken echo in the receivables read logs its line and keeps the names.
  cloud_standin::HomeActivitySwitches broken;
  broken.brokenReceivablesEcho = true;
  routes.ingest->homeActivity = broken;
  // The capture has to be in place before the load that writes the line.
  vlog::Capture log;
  const auto partial = run(ai_ask::loadAiAskBookFacts(route, scope));
  EXPECT_EQ(partial.ledgerNames, ledgers);
  EXPECT_FALSE(partial.netReceivable.has_value());
  EXPECT_TRUE(log.contains(u"[AI-ASK] starter receivables unavailable: Receivables reply does not match its selection"_s));
}

TEST_F(AiAskCloud, TranslationsFromTheDictionary) {
  const QString text = u"Vardo Lumen owes 12 bills from Sundry Debtors"_s;
  const QStringList names{u"Vardo Lumen"_s};
  // The markers share one running number across kinds: the given name becomes N0, the count 12
  // becomes C1 and Sundry Debtors becomes N2, though `names` does not list it.
  const std::string templ = ai_ask::aiAskMask(text, names).templateText.toStdString();
  ASSERT_EQ(templ, "\u27E6N0\u27E7 owes \u27E6C1\u27E7 bills from \u27E6N2\u27E7");
  // The Hindi puts N2 before C1, so the values must be put back by marker and not by position:
  // Sundry Debtors comes ahead of 12 in the expected text.
  state.dictionary["hi"][templ] = "\u27E6N0\u27E7 \u092A\u0930 \u27E6N2\u27E7 \u0915\u0947 \u27E6C1\u27E7 \u092C\u093F\u0932 \u092C\u093E\u0915\u0940 \u0939\u0948\u0902";
  state.dictionary["gu"][templ] = "\u27E6N0\u27E7 \u0AAA\u0ABE\u0AB8\u0AC7 \u27E6N2\u27E7 \u0AA8\u0ABE \u27E6C1\u27E7 \u0AAC\u0ABF\u0AB2 \u0AAC\u0ABE\u0A95\u0AC0 \u0A9B\u0AC7";

  auto translate = [&](const QString& lang) {
    // A fresh translator each time: nothing cached between the switches.
    ai_ask::AiAskTranslator translator(ai_ask::aiAskServerTranslateSend(call()));
    return run(translator.translate(text, lang, names));
  };
  EXPECT_EQ(translate(u"hi"_s),
            u"Vardo Lumen \u092A\u0930 Sundry Debtors \u0915\u0947 12 \u092C\u093F\u0932 \u092C\u093E\u0915\u0940 \u0939\u0948\u0902"_s);
  EXPECT_EQ(translate(u"gu"_s),
            u"Vardo Lumen \u0AAA\u0ABE\u0AB8\u0AC7 Sundry Debtors \u0AA8\u0ABE 12 \u0AAC\u0ABF\u0AB2 \u0AAC\u0ABE\u0A95\u0AC0 \u0A9B\u0AC7"_s);
  EXPECT_EQ(translate(u"gu-Latn"_s), text);  // no entry for the language: null, English stays

  // From here each switch spoils the reply in one way and is reset before the next. The dictionary
  // still holds the Hindi entry, so getting the English text back can only come from the switch
  // that is on.
  state.swapNameMarkers = true;
  EXPECT_EQ(translate(u"hi"_s), text);
  state.swapNameMarkers = false;
  state.devanagariDigit = true;
  EXPECT_EQ(translate(u"hi"_s), text);
  state.devanagariDigit = false;
  state.numberForText = true;
  EXPECT_EQ(translate(u"hi"_s), text);
  state.numberForText = false;
  state.oneEntryShort = true;
  EXPECT_EQ(translate(u"hi"_s), text);
  state.oneEntryShort = false;
  state.configured = false;
  EXPECT_EQ(translate(u"hi"_s), text);
  state.configured = true;
  standin.queueFault(u"aiAskTranslate"_s, {cloud_standin::Fault::Html502});
  EXPECT_EQ(translate(u"hi"_s), text);
  EXPECT_NE(translate(u"hi"_s), text);  // the fault was one request
}

}  // namespace ai_ask_standin_test
