// The typing suggester over the fixture menu: the local rules first, questions named by template, then the
// ranking with its cut; stabilising the strip and the local payment match. Small menus of their own show
// the cut and the name bonuses where the fixture's scores would hide them.
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/ai_ask_suggest.h"
#include "ai_ask/payment_speed_intent.h"
#include "fixture_menu.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QRandomGenerator>

namespace suggest_test {

using namespace ai_ask;
using namespace ai_ask_fixture;

// Feeds typed texts to one shared suggester and checks which listings come back, in what order,
// and with which score, window, name and highlights. The shared suggester is built on the first
// call to fixture(), which in turn builds ctx(), so neither depends on static initialisation order
// across files. Its default window is 1 to 15 February 2025, which is why "last month" means
// January 2025 throughout. Tests that need exact scores build their own menu through smallMenu,
// and the stabilise test makes bare suggestions through made(). The closing tests check general
// rules on random texts and the name-span function by itself.
const SqlLabCtx& ctx() {
  static const SqlLabCtx c = SqlLabCtx::forRef(QStringLiteral("g"), QStringLiteral("Co"), QStringLiteral("20250215"));
  return c;
}

const AiAskSuggester& fixture() {
  static const AiAskSuggester s(ctx(), askMenu().descriptions, menu(), askMenu().needs, QStringLiteral("20250201"),
                                QStringLiteral("20250215"));
  return s;
}

// Order is kept, so comparing the result with a list checks the ranking as well as the choice. An
// empty list stands for no suggestion.
QStringList ids(const QList<AiAskSuggestion>& list) {
  QStringList out;
  for (const AiAskSuggestion& s : list) out << s.open.listing.id();
  return out;
}

// Gives the first value stored under the kind, or none. It reads the names that go into the open,
// while s.name is the text found by the suggester; tests compare both, since one could be set
// without the other.
std::optional<QString> nameOf(const AiAskSuggestion& s, const QString& kind) {
  for (const auto& [k, v] : s.open.names)
    if (k == kind) return v;
  return std::nullopt;
}

// The two "as on" texts end before any date, so they give nothing, while the same words with "31
// mar 2024" added give closing balance listings in a later test. The blanks around the single
// letter do not make it long enough.
TEST(SuggestCases, ShortAndOffTopicTextsGiveNothing) {
  for (const char* t : {"", "ab", "  s  ", "show gst payable", "weather today", "closing balance as on",
                        "closing balance As-Of  ", "zzzz qqqq"})
    EXPECT_EQ(ids(fixture().suggest(QString::fromUtf8(t))), QStringList()) << t;
}

TEST(SuggestCases, PaymentSpeedOfAllCustomersIsNotCutToThree) {
  const QString text = QStringLiteral("which customers are paying slower");
  const auto list = fixture().suggest(text);
  // The expected ids come from the same intent function and menu, so the test follows changes to
  // the fixture menu. What it pins is that the suggester passes the whole list on, in order and
  // uncut.
  const auto want = paymentSpeedIntentIds(menu(), text);
  ASSERT_TRUE(want);
  EXPECT_EQ(ids(list), *want);
  // Two empty lists would also compare equal, and the loop below would then check nothing.
  ASSERT_FALSE(list.isEmpty());
  for (const AiAskSuggestion& s : list) {
    EXPECT_EQ(s.score, 1.0);
    EXPECT_TRUE(s.highlights.isEmpty());
    // The dates are filled in from the default window even when the text names no period;
    // periodNamed is what tells the two cases apart.
    EXPECT_FALSE(s.open.periodNamed);
    EXPECT_EQ(s.open.fromYmd, QStringLiteral("20250201"));
  }
  const auto withMonth = fixture().suggest(QStringLiteral("which customers are paying slower last month"));
  ASSERT_EQ(ids(withMonth), *want);
  // The named month replaces the default start of 1 February with 1 January, while the set of
  // questions stays the same. The period is kept both as JSON and as the typed phrase.
  EXPECT_EQ(withMonth.first().open.fromYmd, QStringLiteral("20250101"));
  EXPECT_EQ(withMonth.first().open.period, std::optional(Json::parse(R"({"kind":"last_month"})")));
  EXPECT_EQ(withMonth.first().periodPhrase, std::optional(QStringLiteral("last month")));
  // An explicit day range turns this rule off, and the ranking offers nothing in its place.
  EXPECT_EQ(ids(fixture().suggest(QStringLiteral("which customers are paying slower from 1 to 15"))), QStringList());
}

TEST(SuggestCases, ExpenseIncreasesTakeTheirCount) {
  const auto list = fixture().suggest(QStringLiteral("top 5 expenses that increased last month"));
  ASSERT_EQ(ids(list), QStringList{QStringLiteral("expenses.movement")});
  // The number after "top" becomes the row count, and "increased" becomes the movement filter
  // instead of an order.
  EXPECT_EQ(list[0].open.rows, std::optional<qint64>(5));
  EXPECT_EQ(list[0].open.movementFilter, std::optional(QStringLiteral("increased")));
  // Unlike the payment-speed rule, this one leaves open.period empty even though "last month" was
  // typed. The month shows up only in the dates and in periodPhrase.
  EXPECT_FALSE(list[0].open.period);
  EXPECT_EQ(list[0].open.fromYmd, QStringLiteral("20250101"));
  EXPECT_EQ(list[0].periodPhrase, std::optional(QStringLiteral("last month")));
  // A count outside the range is not clamped to the nearest bound: the whole suggestion is
  // dropped, and no other listing takes its place.
  EXPECT_EQ(ids(fixture().suggest(QStringLiteral("top 600 expenses that increased"))), QStringList());
  EXPECT_EQ(ids(fixture().suggest(QStringLiteral("top 0 expenses that increased"))), QStringList());
}

// Pins the range 1 to 500 at its edges: 1 and 500 are passed on unchanged, and 501 gives no
// suggestion at all.
TEST(SuggestCases, ExpenseIncreaseCountBoundsAreInclusive) {
  struct Case {
    const char* text;
    std::optional<qint64> rows;  // none: no suggestion at all
  } cases[] = {{"top 1 expenses that increased", 1},
               {"top 500 expenses that increased", 500},
               {"top 501 expenses that increased", std::nullopt}};
  for (const Case& c : cases) {
    const auto list = fixture().suggest(QString::fromUtf8(c.text));
    if (!c.rows) {
      EXPECT_EQ(ids(list), QStringList()) << c.text;
      // Without this, list[0] below would be read from an empty list.
      continue;
    }
    ASSERT_EQ(ids(list), QStringList{QStringLiteral("expenses.movement")}) << c.text;
    EXPECT_EQ(list[0].open.rows, c.rows) << c.text;
  }
}

TEST(SuggestCases, StockClosingPartyBalanceAndTemplates) {
  // Romanised Hindi for "how much stock is there". A rule answers it alone with the full score of
  // 1.0.
  const auto stock = fixture().suggest(QStringLiteral("kitna stock hai"));
  ASSERT_EQ(ids(stock), QStringList{QStringLiteral("stock.headline.v1")});
  EXPECT_EQ(stock[0].score, 1.0);

  const auto creditors = fixture().suggest(QStringLiteral("debit balance creditors"));
  ASSERT_EQ(ids(creditors), QStringList{QStringLiteral("creditor.debit_balances")});
  // The listing itself already means debit balances, so no side is set on the open.
  EXPECT_FALSE(creditors[0].open.side);

  const auto item = fixture().suggest(QStringLiteral("closing stock of cement bags?"));
  ASSERT_EQ(ids(item), QStringList{QStringLiteral("stock.item_closing.v1")});
  // The question mark at the end is not part of the name, and a name of two words is kept whole.
  EXPECT_EQ(item[0].name, std::optional(QStringLiteral("cement bags")));
  EXPECT_EQ(item[0].nameKind, std::optional(QStringLiteral("item")));
  EXPECT_EQ(nameOf(item[0], QStringLiteral("item")), std::optional(QStringLiteral("cement bags")));

  // The lead-in typed alone: the kind is kept, no name yet.
  const auto lead = fixture().suggest(QStringLiteral("closing stock of"));
  ASSERT_EQ(ids(lead), QStringList{QStringLiteral("stock.item_closing.v1")});
  EXPECT_EQ(lead[0].nameKind, std::optional(QStringLiteral("item")));
  EXPECT_FALSE(lead[0].name);
  EXPECT_TRUE(lead[0].open.names.isEmpty());

  // A trailing period belongs to the template's window.
  const auto dated = fixture().suggest(QStringLiteral("closing stock of cement as on 31 mar 2024"));
  ASSERT_EQ(ids(dated), QStringList{QStringLiteral("stock.item_closing.v1")});
  // The name stops where the period phrase begins: from "cement as on 31 mar 2024" only "cement"
  // is left as the item.
  EXPECT_EQ(dated[0].name, std::optional(QStringLiteral("cement")));
  EXPECT_EQ(dated[0].periodPhrase, std::optional(QStringLiteral("as on 31 mar 2024")));
  EXPECT_TRUE(dated[0].open.periodNamed);
}

TEST(SuggestCases, RankedWithPeriodOrderRowsAndHighlights) {
  const auto list = fixture().suggest(QStringLiteral("top 5 customers by sales pichhle mahine"));
  ASSERT_FALSE(list.isEmpty());
  EXPECT_EQ(list[0].open.listing.id(), QStringLiteral("sales.dashboard.customers"));
  // "top 5" sets two things at once, the order "highest" and the row count 5.
  EXPECT_EQ(list[0].open.order, std::optional(QStringLiteral("highest")));
  EXPECT_EQ(list[0].open.rows, std::optional<qint64>(5));
  // "pichhle mahine" is Hindi for last month, so from a mid-February date the window is the whole
  // of January, 1 to 31. The phrase is reported as typed, not translated.
  EXPECT_EQ(list[0].open.fromYmd, QStringLiteral("20250101"));
  EXPECT_EQ(list[0].open.toYmd, QStringLiteral("20250131"));
  EXPECT_EQ(list[0].periodPhrase, std::optional(QStringLiteral("pichhle mahine")));
  // "Sales by customer": both words bold.
  EXPECT_EQ(list[0].highlights, (AiAskHighlights{{0, 5}, {9, 17}}));
  EXPECT_LE(list.size(), 3);

  const auto asOn = fixture().suggest(QStringLiteral("closing balance as on 31 mar 2024"));
  // Needed before the loop, which would otherwise pass on an empty list without checking a single
  // suggestion.
  ASSERT_FALSE(asOn.isEmpty());
  for (const AiAskSuggestion& s : asOn) {
    EXPECT_TRUE(s.open.listing.wording().startsWith(QStringLiteral("Closing balance"))) << s.open.listing.id().toStdString();
    EXPECT_EQ(s.periodPhrase, std::optional(QStringLiteral("as on 31 mar 2024")));
    // An "as on" phrase carries its single date inside the period JSON, in year, month, day form,
    // unlike "last month", which carries a kind alone.
    EXPECT_EQ(s.open.period, std::optional(Json::parse(R"({"kind":"as_on","date":"20240331"})")));
  }
}

// With an explicit range, a listing that has tags must not be offered. The loop sets no minimum,
// so a text that gives no suggestion also satisfies the rule; the last check shows that the stock
// listing does come back once the range is gone.
TEST(SuggestCases, ExplicitRangeSkipsTaggedListings) {
  for (const char* t : {"sales from apr 2024 to jun 2024", "sales bill from 1 to 15", "kitna stock hai from 1 to 31"}) {
    for (const AiAskSuggestion& s : fixture().suggest(QString::fromUtf8(t)))
      EXPECT_EQ(s.open.listing.tags(), nullptr) << t << ": " << s.open.listing.id().toStdString();
  }
  // Without the range the stock rule answers.
  EXPECT_EQ(ids(fixture().suggest(QStringLiteral("kitna stock hai"))), QStringList{QStringLiteral("stock.headline.v1")});
}

TEST(SuggestCases, CustomerLedgerNumberNamesOnlyByDigits) {
  // No leftover words (numbers never are): the span after "customer" is "ledger 1042", words, so no name;
  // 1.0 less 0.04 for a question that needs a name and got none.
  const auto list = fixture().suggest(QStringLiteral("customer ledger 1042"));
  ASSERT_EQ(ids(list), QStringList{QStringLiteral("customer.ledger")});
  EXPECT_NEAR(list[0].score, 0.96, 1e-12);
  EXPECT_FALSE(list[0].name);
  // The kind stays empty as well. That differs from the "closing stock of" template, which keeps
  // the kind while it waits for a name.
  EXPECT_FALSE(list[0].nameKind);
  EXPECT_TRUE(list[0].open.names.isEmpty());
  // A span of digits after the kind's word becomes the name.
  const auto digits = fixture().suggest(QStringLiteral("statement of ledger 1042"));
  ASSERT_FALSE(digits.isEmpty());
  EXPECT_EQ(digits[0].open.listing.id(), QStringLiteral("ledger.statement"));
  EXPECT_EQ(digits[0].name, std::optional(QStringLiteral("1042")));
  EXPECT_EQ(nameOf(digits[0], QStringLiteral("ledger")), std::optional(QStringLiteral("1042")));
  // With a leftover, the span wins over the leftover text.
  const auto words = fixture().suggest(QStringLiteral("statement of ledger Vardo Lumen"));
  ASSERT_FALSE(words.isEmpty());
  EXPECT_EQ(words[0].open.listing.id(), QStringLiteral("ledger.statement"));
  EXPECT_EQ(words[0].name, std::optional(QStringLiteral("Vardo Lumen")));
}

TEST(SuggestCases, PaymentSpeedOfOneCustomerAndTheLocalMatch) {
  const auto list = fixture().suggest(QStringLiteral("is Vardo Lumen paying faster"));
  ASSERT_EQ(ids(list), QStringList{QStringLiteral("customer.payment_speed")});
  EXPECT_EQ(list[0].name, std::optional(QStringLiteral("Vardo Lumen")));
  EXPECT_EQ(nameOf(list[0], QStringLiteral("customer")), std::optional(QStringLiteral("Vardo Lumen")));

  // The local match returns one suggestion or none, so it can hold only when a single
  // payment-speed question fits. Here it finds the same listing and name as suggest() does.
  const auto local = fixture().localPaymentMatch(QStringLiteral("is Vardo Lumen paying faster"));
  ASSERT_TRUE(local);
  EXPECT_EQ(local->open.listing.id(), QStringLiteral("customer.payment_speed"));
  EXPECT_EQ(local->name, std::optional(QStringLiteral("Vardo Lumen")));
  // "faster" helps to choose the question but does not become a sort order, which would mean
  // little for one customer.
  EXPECT_FALSE(local->open.order);

  // Not a payment-speed question, or several suggestions: nothing local.
  EXPECT_FALSE(fixture().localPaymentMatch(QStringLiteral("top 5 customers by sales")));
  EXPECT_FALSE(fixture().localPaymentMatch(QStringLiteral("which customers are paying faster or slower")));
}

// A small menu whose scores are easy to work out: with one typed word, a document's score is 0.7 × its
// weight of the word + 0.1 × wording coverage + 0.2 × the best phrase share.
AiAskSuggester smallMenu(const QList<std::tuple<const char*, const char*, QStringList>>& rows,
                         QHash<QString, FinalAskDescription> descriptions = {}, QHash<QString, QString> needs = {}) {
  // Rows are appended as given, so their order is the menu order that settles ties. The third
  // argument, "zz", shares no word with the texts typed in these tests, so it adds nothing to a
  // score.
  AiAskMenu m;
  for (const auto& [id, wording, aliases] : rows) {
    FinalQuestionListing::Details d;
    d.aliases = aliases;
    m.append(FinalQuestionListing(QString::fromLatin1(id), QString::fromLatin1(wording), QStringLiteral("zz"), QString(), d));
  }
  return AiAskSuggester(ctx(), descriptions, m, needs, QStringLiteral("20250201"), QStringLiteral("20250215"));
}

QList<double> scores(const QList<AiAskSuggestion>& list) {
  QList<double> out;
  for (const auto& s : list) out << s.score;
  return out;
}

TEST(SuggestCases, CutAtThreeHalfAndTwoTenthsBelowTheTop) {
  using L = QStringList;
  // 1.0, 0.83, 0.73: the third is more than 0.2 below the top.
  const auto two = smallMenu({{"A", "alpha", {}}, {"B", "bee", L{"alpha"}}, {"C", "cee", L{"alpha xx"}}, {"D", "dee", L{"alpha yy zz"}}});
  // The trailing space marks the word as finished. Without it the word counts as still being typed
  // and is matched more loosely, as the mistyped-word test shows.
  const auto l2 = two.suggest(QStringLiteral("alpha "));
  EXPECT_EQ(ids(l2), (QStringList{"A", "B"}));
  ASSERT_EQ(l2.size(), 2);
  // A word found in the wording has weight 1: 0.7 + 0.1 + 0.2 = 1.0.
  EXPECT_DOUBLE_EQ(l2[0].score, 1.0);
  // A word found in an alias has weight 0.9 and covers none of the wording: 0.63 + 0 + 0.2 = 0.83.
  // For C the alias "alpha xx" is only half typed, so its phrase share is 0.1 and it gets 0.73,
  // which is 0.27 below the top and therefore cut.
  EXPECT_NEAR(l2[1].score, 0.83, 1e-12);
  // 0.73, 0.6967, 0.68, 0.67: three, the fourth only for the cap.
  const auto three = smallMenu({{"C", "cee", L{"alpha xx"}}, {"D", "dee", L{"alpha yy zz"}}, {"E", "eee", L{"alpha qq rr ss"}},
                                {"F", "eff", L{"alpha tt uu vv ww"}}});
  const auto l3 = three.suggest(QStringLiteral("alpha "));
  // F scores 0.63 + 0.2 / 5 = 0.67. That is above a half and only 0.06 below the top, so neither
  // of the other two limits would remove it.
  EXPECT_EQ(ids(l3), (QStringList{"C", "D", "E"}));
  EXPECT_NEAR(l3[1].score, 0.63 + 0.2 / 3, 1e-12);
  // Only the meaning holds the word: 0.49, below a half.
  FinalAskDescription meaning{{}, QStringLiteral("alpha")};
  // The meaning has weight 0.7 and gives neither wording coverage nor a phrase share, so the score
  // is 0.7 × 0.7 = 0.49. It is the top score here, so only the lower limit of a half can drop it.
  const auto low = smallMenu({{"M", "emm", {}}}, {{QStringLiteral("M"), meaning}});
  EXPECT_EQ(ids(low.suggest(QStringLiteral("alpha "))), QStringList());
  // Equal scores keep menu order.
  const auto ties = smallMenu({{"Y", "yy1", L{"alpha"}}, {"X", "xx1", L{"alpha"}}});
  EXPECT_EQ(ids(ties.suggest(QStringLiteral("alpha "))), (QStringList{"Y", "X"}));
}

TEST(SuggestCases, MistypedWordIsStrongOnlyWhileTyped) {
  const auto m = smallMenu({{"G", "godown list", {}}});
  // Once the space is typed the word is final, and the near match to "godown" is too weak to be
  // shown.
  EXPECT_EQ(ids(m.suggest(QStringLiteral("godwn "))), QStringList());
  const auto typing = m.suggest(QStringLiteral("godwn"));
  ASSERT_EQ(ids(typing), QStringList{"G"});
  // The highlight covers the six letters of "godown" in the wording, not the five that were typed.
  EXPECT_EQ(typing[0].highlights, (AiAskHighlights{{0, 6}}));
}

TEST(SuggestCases, LeftoverNameWithCueBonus) {
  using L = QStringList;
  // The phrase with <customer> in it supplies the cue: the word "of" just before the place where
  // the name goes.
  QHash<QString, FinalAskDescription> descriptions{
      {QStringLiteral("CUE"), FinalAskDescription{{QStringLiteral("sales of <customer>")}, QString()}}};
  QHash<QString, QString> needs{{QStringLiteral("CUE"), QStringLiteral("customer")},
                                {QStringLiteral("NEED"), QStringLiteral("customer")}};
  // All three share one wording, so every difference in score comes from the need for a name or
  // from the cue. PLAIN is first in the menu, so when it comes last that is due to its score and
  // not to a tie.
  const auto m = smallMenu({{"PLAIN", "sales", {}}, {"NEED", "sales", {}}, {"CUE", "sales", {}}}, descriptions, needs);
  // Without a leftover: 1.0 for the plain one, 0.96 for those that need a name.
  EXPECT_EQ(scores(m.suggest(QStringLiteral("sales "))), (QList<double>{1.0, 0.96, 0.96}));
  const auto list = m.suggest(QStringLiteral("sales of Vardo Lumen"));
  ASSERT_EQ(ids(list), (QStringList{"NEED", "CUE", "PLAIN"}));  // both clamped to 1: menu order
  EXPECT_DOUBLE_EQ(list[0].score, 1.0);   // 1.0 + 0.05, clamped
  EXPECT_DOUBLE_EQ(list[1].score, 1.0);   // 1.0 + 0.05 + 0.12, clamped
  // A leftover name counts against a question that takes none. PLAIN loses 0.12 but stays in the
  // list, being within 0.2 of the top.
  EXPECT_NEAR(list[2].score, 0.88, 1e-12);  // 1.0 − 0.12
  EXPECT_EQ(list[1].name, std::optional(QStringLiteral("Vardo Lumen")));
  EXPECT_EQ(list[1].nameKind, std::optional(QStringLiteral("customer")));
  EXPECT_FALSE(list[2].name);
  // Weaker documents show the bonus below the clamp: an alias match (0.83) that needs a customer and has the cue.
  QHash<QString, FinalAskDescription> d2{
      {QStringLiteral("CUE"), FinalAskDescription{{QStringLiteral("bills of <customer>")}, QString()}}};
  // The typed text shares just "of" with "bills of <customer>", so the phrase does not raise the
  // base score of 0.83 and the cue's 0.12 can be seen by itself.
  const auto weak = smallMenu({{"NEED", "zzz", L{"sales"}}, {"CUE", "zzz", L{"sales"}}}, d2, needs);
  const auto wl = weak.suggest(QStringLiteral("sales of Vardo"));
  ASSERT_EQ(ids(wl), (QStringList{"CUE", "NEED"}));
  // The sum lands exactly on 1.0, so the clamp changes nothing and the order now comes from the
  // scores: CUE passes NEED at 0.88 although it is later in the menu.
  EXPECT_NEAR(wl[0].score, 0.83 + 0.05 + 0.12, 1e-9);
  EXPECT_NEAR(wl[1].score, 0.83 + 0.05, 1e-9);
  // A typed kind word that is not the need costs 0.15.
  const auto kinds = smallMenu({{"NEED", "sales item", {}}}, {}, needs);
  const auto kl = kinds.suggest(QStringLiteral("sales item Vardo"));
  ASSERT_EQ(kl.size(), 1);
  // "item" is typed but the question needs a customer: 1.0 + 0.05 − 0.15 = 0.90. The name is still
  // "Vardo", without the kind word.
  EXPECT_NEAR(kl[0].score, 1.0 + 0.05 - 0.15, 1e-9);
  EXPECT_EQ(kl[0].name, std::optional(QStringLiteral("Vardo")));
}

AiAskSuggestion made(const QString& id, double score) {
  // The fields are filled by position, so a field added to AiAskOpen ahead of the last one, or a
  // changed order, shifts these values and this line must follow.
  AiAskSuggestion s(AiAskOpen{FinalQuestionListing(id, id, QStringLiteral("f"), QString()), {}, {}, false, {}, {}, {}, {}, {}, {}, {}});
  s.score = score;
  return s;
}

TEST(SuggestCases, Stabilise) {
  const QList<AiAskSuggestion> prev{made("A", 0.9), made("B", 0.8), made("C", 0.7)};
  const QList<AiAskSuggestion> next{made("C", 0.95), made("A", 0.9), made("B", 0.6)};
  const auto kept = AiAskSuggester::stabilise(prev, next);
  // Both lists hold the same ids, so the old order stays and the strip does not jump while the
  // user types. The result need not be sorted by score: here C is last with 0.95, the highest of
  // the three.
  EXPECT_EQ(ids(kept), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(scores(kept), (QList<double>{0.9, 0.6, 0.95}));  // the new suggestions, in the old order
  const QList<AiAskSuggestion> other{made("C", 0.9), made("A", 0.8), made("D", 0.7)};
  // D was not shown before, so the old order is given up entirely and the new list is returned in
  // its own order. A and C are not held in their old places.
  EXPECT_EQ(ids(AiAskSuggester::stabilise(prev, other)), (QStringList{"C", "A", "D"}));
  EXPECT_EQ(ids(AiAskSuggester::stabilise({}, next)), (QStringList{"C", "A", "B"}));
  // Fewer ids than before also count as a change, so B and C are not carried over from the old
  // list.
  EXPECT_EQ(ids(AiAskSuggester::stabilise(prev, {made("A", 1)})), QStringList{"A"});
  // A repeated id takes the last of next.
  const QList<AiAskSuggestion> repeated{made("A", 0.1), made("B", 0.2), made("A", 0.3)};
  const QList<AiAskSuggestion> prev2{made("B", 0), made("A", 0), made("A", 0)};
  // The first A, with 0.1, is lost, and its later score of 0.3 fills both places that A had in the
  // old list.
  EXPECT_EQ(scores(AiAskSuggester::stabilise(prev2, repeated)), (QList<double>{0.2, 0.3, 0.3}));
}

TEST(SuggestCases, PropertyOnRandomTexts) {
  const QStringList pool{"sales", "customer", "customers", "top", "5", "last", "month", "pichhle", "mahine", "stock",
                         "closing", "balance", "of", "Vardo", "Lumen", "as", "on", "31", "mar", "2024", "from", "to",
                         "items", "ledger", "which", "paying", "faster", "slower", "is", "profit", "expenses",
                         "increased", "godwn", "recievable", "qty", "bikri", "kitna", "hai", "?", "apr", "24", "gst"};
  QSet<QString> menuIds;
  for (const auto& l : menu()) menuIds.insert(l.id());
  // The fixed seed gives the same 1500 texts on each run, so a failure can be repeated.
  QRandomGenerator rng(1129);
  int nonEmpty = 0;
  for (int round = 0; round < 1500; ++round) {
    QStringList words;
    // One to six words, drawn with repeats. The pool mixes names, period words, Hindi,
    // misspellings and loose numbers, so half-finished periods and odd counts come up too.
    for (int i = 0, n = 1 + int(rng.bounded(6)); i < n; ++i) words << pool.at(int(rng.bounded(pool.size())));
    QString text = words.join(u' ');
    // About a third of the texts end in a space, so that both finished and still-typed last words
    // are covered.
    if (rng.bounded(3) == 0) text += u' ';
    // Adds the generated text to each failure message; without it a failed check would not say
    // which text caused it.
    SCOPED_TRACE(text.toStdString());
    const auto list = fixture().suggest(text);
    if (!list.isEmpty()) ++nonEmpty;
    bool allRule = true;
    for (qsizetype i = 0; i < list.size(); ++i) {
      EXPECT_TRUE(menuIds.contains(list[i].open.listing.id()));
      EXPECT_GE(list[i].score, 0.0);
      EXPECT_LE(list[i].score, 1.0);
      if (i > 0) EXPECT_LE(list[i].score, list[i - 1].score);
      // A score of exactly 1.0 with no highlights is how a rule's answer looks, as in the
      // payment-speed test. One suggestion that differs marks the list as ranked.
      if (list[i].score != 1.0 || !list[i].highlights.isEmpty()) allRule = false;
      // Highlights are half-open ranges into the wording, so b may equal its length but a range
      // may not be empty.
      for (const auto& [a, b] : list[i].highlights) {
        EXPECT_LE(0, a);
        EXPECT_LT(a, b);
        EXPECT_LE(b, list[i].open.listing.wording().size());
      }
      // Says that a name cannot come without its kind. The reverse is allowed: "closing stock of"
      // has the kind "item" and no name.
      EXPECT_EQ(list[i].nameKind.has_value() || list[i].name.has_value(), list[i].nameKind.has_value());
    }
    // The cap of three binds ranked lists only; a rule may return more.
    if (list.size() > 3) EXPECT_TRUE(allRule);
  }
  // Guards the test itself: a suggester that returned nothing would pass each check above.
  EXPECT_GT(nonEmpty, 300);
}

// The span starts after the kind's word, in any letter case, and runs to a comma, a question mark
// or a phrase such as "in this", "has been" or "do we have". "pay" is no such end, so it stays in
// the name. "all" and "The" alone are not names, the plural "customers" does not introduce one,
// and "supplier" is not a kind that is recognised. One kind can have several words: "sales
// invoice" and "bill" both lead to sales_bill.
TEST(TypedEntitySpan, Table) {
  struct Case {
    const char* question;
    const char* kind;
    std::optional<const char*> span;
  } cases[] = {
      {"Sales to customer Vardo Lumen in this quarter", "customer", "Vardo Lumen"},
      {"Is customer Vardo Lumen?", "customer", "Vardo Lumen"},
      {"How much did customer Vardo Lumen pay", "customer", "Vardo Lumen pay"},
      {"customer all", "customer", std::nullopt},
      {"customer The", "customer", std::nullopt},
      {"CUSTOMER Ravi, and who else", "customer", "Ravi"},
      {"stock item Red Paint has been sold", "item", "Red Paint"},
      {"item cement,,??", "item", "cement"},
      {"sales invoice 42?", "sales_bill", "42"},
      {"bill SB/7 during this month", "sales_bill", "SB/7"},
      {"ledger group Sundry Debtors", "group", "Sundry Debtors"},
      {"stock group Paints", "stock_group", "Paints"},
      {"godown Main do we have", "godown", "Main"},
      {"ledger Cash", "ledger", "Cash"},
      {"ledger", "ledger", std::nullopt},
      {"supplier Ravi", "supplier", std::nullopt},
      {"customers Ravi", "customer", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(aiAskTypedEntitySpan(QString::fromUtf8(c.question), QString::fromLatin1(c.kind)),
              c.span ? std::optional(QString::fromUtf8(*c.span)) : std::nullopt)
        << c.question << " / " << c.kind;
}

}  // namespace suggest_test
