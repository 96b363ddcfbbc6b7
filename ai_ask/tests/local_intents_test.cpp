// The local intent rules over the phrasing tables in tests/data: each row is a question (capitals,
// punctuation, Hindi and Gujarati in Latin letters, no-break spaces) with what every rule must make of it.
#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_money_scope.h"
#include "ai_ask/ai_ask_pattern.h"
#include "ai_ask/maal_intent.h"
#include "ai_ask/party_balance_intent.h"
#include "ai_ask/payment_speed_intent.h"
#include "ai_ask/profit_intent.h"
#include "ai_ask/stock_closing_intent.h"
#include "fixture_menu.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QRandomGenerator>

namespace local_intents_test {

using namespace ai_ask;
using namespace ai_ask_fixture;

// A row without "q" makes `at` throw, so a malformed table fails the test and is never read as an
// empty question.
QString q(const Json& row) { return json::toQString(row.at("q").get<std::string>()); }
// JSON null becomes nullopt, while an empty string stays an engaged value. The tables can
// therefore tell "no answer" from "an empty answer".
std::optional<QString> optText(const Json& v) {
  if (v.is_null()) return std::nullopt;
  return json::toQString(v.get<std::string>());
}
// As in `optText`, null means no list at all. An empty array stays an engaged empty list, and the
// two compare as different.
std::optional<QStringList> optList(const Json& v) {
  if (v.is_null()) return std::nullopt;
  return texts(v);
}

// Every row runs one question through all the payment speed rules, so a change made for one rule
// shows up if it shifts another on the same wording. The last check goes over the whole fixture
// menu, while the others look at the question alone.
TEST(PaymentSpeedIntent, PhrasingTable) {
  const Json data = readJson("payment_speed.json");
  for (const Json& row : data.at("phrasings")) {
    const QString question = q(row);
    // All rows share the same assertion lines, so the trace is what tells which question failed.
    SCOPED_TRACE(question.toStdString());
    const auto intent = readPaymentSpeedIntent(question);
    if (row.at("intent").is_null()) {
      EXPECT_FALSE(intent);
    } else {
      // ASSERT leaves the test at once, because the lines below dereference the intent. The
      // remaining rows are then not run.
      ASSERT_TRUE(intent);
      EXPECT_EQ(intent->scope, json::toQString(row["intent"]["scope"].get<std::string>()));
      EXPECT_EQ(intent->directions, texts(row["intent"]["directions"]));
      EXPECT_EQ(intent->unsupported, row["intent"]["unsupported"].get<bool>());
    }
    EXPECT_EQ(paymentSpeedTypedName(question), optText(row.at("name")));
    EXPECT_EQ(paymentSpeedLocalPhraseFits(question), row.at("local").get<bool>());
    EXPECT_EQ(paymentSpeedNeedsCustomerChoice(question), row.at("choice").get<bool>());
    EXPECT_EQ(paymentSpeedIntentIds(menu(), question), optList(row.at("ids")));
  }
}

// Three sources are checked in turn: names maps from the table, real menu listings from the table,
// and listings built here whose tags have shapes the menu need not contain.
TEST(PaymentSpeedIntent, NamesFitAndListingTags) {
  const Json data = readJson("payment_speed.json");
  for (const Json& row : data.at("names_fit"))
    EXPECT_EQ(paymentSpeedNamesFit(q(row), names(row.at("names"))), row.at("fit").get<bool>())
        << row.dump();
  for (const Json& row : data.at("compatible"))
    EXPECT_EQ(paymentSpeedCompatible(listing(json::toQString(row.at("listing").get<std::string>())), q(row)),
              row.at("compatible").get<bool>())
        << row.dump();
  // The owner's tag: an object whose scope is the intent's and whose directions list holds every direction
  // asked; a tag without a directions list never fits, even a question that asks for no direction.
  const QString noDirection = QStringLiteral("Payment speed of this customer?");
  // This question asks for one direction and `noDirection` for none. With an empty directions list
  // in the tag, `noDirection` fits and `faster` does not, since "faster" is not in the list.
  const QString faster = QStringLiteral("Is this customer paying faster?");
  struct TagCase {
    const char* tag;
    // A reference, so both question strings must be declared before the table and outlive the loop
    // that reads it.
    const QString& question;
    bool compatible;
  } tagCases[] = {
      {R"({"scope":"single_customer"})", noDirection, false},
      {R"({"scope":"single_customer","directions":[]})", noDirection, true},
      {R"({"scope":"single_customer","directions":[]})", faster, false},
      {R"({"scope":"single_customer","directions":["slower","faster"]})", faster, true},
      {R"({"scope":"single_customer","directions":"faster"})", faster, false},
      {R"({"scope":["single_customer"],"directions":["faster"]})", faster, false},
      {R"({"scope":"customers","directions":["faster"]})", faster, false},
      {R"("single_customer")", faster, false},
  };
  // Each tag is parsed as JSON text, which is why the bare string case carries its own quotes
  // inside the raw literal. A string, a scope given as an array and directions given as a plain
  // string must all be refused without throwing.
  for (const TagCase& c : tagCases) {
    FinalQuestionListing::Details d;
    // The double braces build an object with one key, because nlohmann reads a list of pairs that
    // start with a string as an object. The parsed tag becomes that key's value.
    d.tags = std::make_shared<const Json>(Json{{"payment_speed_intent", json::parse(QByteArray(c.tag))}});
    const FinalQuestionListing l(QStringLiteral("x"), QStringLiteral("w"), QStringLiteral("f"), QStringLiteral("b"), d);
    EXPECT_EQ(paymentSpeedCompatible(l, c.question), c.compatible) << c.tag << " " << c.question.toStdString();
  }
  // A question with no payment word: every listing answers it and every names map fits.
  for (const FinalQuestionListing& l : menu()) EXPECT_TRUE(paymentSpeedCompatible(l, QStringLiteral("total sales")));
  EXPECT_EQ(paymentIntentMessage(),
            u"I could not match that payment comparison. Please specify whether you mean all customers or one named "
            u"customer.");
}

// Two listings play the two roles, headline total and single item, and each question is put to
// both. The "alias" column is separate from "total" because the headline can be reached by either
// rule.
TEST(StockClosingIntent, PhrasingTable) {
  const auto& headline = listing(QStringLiteral("stock.headline.v1"));
  const auto& item = listing(QStringLiteral("stock.item_closing.v1"));
  for (const Json& row : readJson("stock_closing.json")) {
    const QString question = q(row);
    SCOPED_TRACE(question.toStdString());
    EXPECT_EQ(asksTotalClosingStock(headline, question), row.at("total").get<bool>());
    EXPECT_EQ(stockClosingAliasMatches(headline, question), row.at("alias").get<bool>());
    EXPECT_EQ(asksItemClosingStock(item, question), row.at("item").get<bool>());
    // Narrowing follows the "total" column alone. A row that is true only for "alias" or "item"
    // must still give nullopt, which leaves the menu as it was.
    EXPECT_EQ(stockClosingIntentIds(menu(), question),
              row.at("total").get<bool>() ? std::optional(QStringList{"stock.headline.v1"}) : std::nullopt);
    // Only the two listings of those roles ever answer yes.
    EXPECT_FALSE(asksTotalClosingStock(listing(QStringLiteral("stock.snapshot.stock")), question));
    EXPECT_FALSE(asksItemClosingStock(listing(QStringLiteral("stock.snapshot.stock")), question));
  }
  EXPECT_TRUE(isStockClosingValueQuestion(headline));
  EXPECT_TRUE(isStockItemClosingQuestion(item));
  // The snapshot listing counts as an item closing question here, yet `asksItemClosingStock`
  // refuses it for every row above. The listing check is thus wider than the rule that reads the
  // question.
  EXPECT_TRUE(isStockItemClosingQuestion(listing(QStringLiteral("stock.snapshot.stock"))));
  EXPECT_FALSE(isStockItemClosingQuestion(headline));
}

// With no placeholder there is nothing to capture, and with two it would be unclear which part is
// the item, so both give no pattern.
TEST(StockClosingIntent, ItemAliasesNeedThePlaceholderExactlyOnce) {
  EXPECT_FALSE(itemClosingAliasPattern(QStringLiteral("item closing stock")));
  EXPECT_FALSE(itemClosingAliasPattern(QStringLiteral("stock of <item> and <item>")));
  // The leading space is dropped, each run of spaces becomes one `\s+`, and the placeholder
  // becomes a lazy capture. The closing `$` forces that capture to stretch to the end of the
  // question, so an item name of several words is taken whole.
  EXPECT_EQ(itemClosingAliasPattern(QStringLiteral(" closing  stock of <item>")),
            u"^closing\\s+stock\\s+of\\s+(.+?)$");
  // The brackets and the question mark of the alias are escaped. Unescaped, "(qty)?" would be an
  // optional group and the literal text would no longer match.
  EXPECT_EQ(itemClosingAliasPattern(QStringLiteral("<item> (qty)?")), u"^(.+?)\\s+\\(qty\\)\\?$");
}

// Each row names its own listing, because the sides, the rejection and the alias match depend on
// the listing as well as on the question.
TEST(PartyBalanceIntent, PhrasingTable) {
  for (const Json& row : readJson("party_balance.json")) {
    const auto& l = listing(json::toQString(row.at("listing").get<std::string>()));
    const QString question = q(row);
    SCOPED_TRACE(question.toStdString());
    EXPECT_EQ(partyBalanceSides(l, question), texts(row.at("sides")));
    EXPECT_EQ(partyBalanceRejects(l, question), row.at("rejects").get<bool>());
    EXPECT_EQ(partyBalanceAliasMatches(l, question), row.at("alias").get<bool>());
  }
  EXPECT_TRUE(isPartyBalanceQuestion(listing(QStringLiteral("creditor.debit_balances"))));
  EXPECT_FALSE(isPartyBalanceQuestion(listing(QStringLiteral("R1"))));
}

// Null in the "ids" column expects nullopt, meaning that the question does not narrow the menu.
TEST(ProfitIntent, PhrasingTable) {
  for (const Json& row : readJson("profit.json"))
    EXPECT_EQ(profitIntentIds(menu(), q(row)), optList(row.at("ids"))) << row.dump();
  // With no metric listing on the menu a profit question narrows nothing.
  EXPECT_FALSE(profitIntentIds(menuOf({"R1", "R2"}), QStringLiteral("net profit")));
}

// Rejected ids are collected in the order of the table's "listings", and the list comparison is
// ordered, so "rejects" must keep that same order.
TEST(MaalIntent, PhrasingTable) {
  const Json data = readJson("maal.json");
  const QStringList ids = texts(data.at("listings"));
  for (const Json& row : data.at("phrasings")) {
    QStringList rejected;
    for (const QString& id : ids)
      if (maalValueRejects(listing(id), q(row))) rejected.append(id);
    EXPECT_EQ(rejected, texts(row.at("rejects"))) << row.dump();
  }
}

TEST(MoneyScope, PhrasingTable) {
  for (const Json& row : readJson("money_scope.json"))
    EXPECT_EQ(aiAskMoneyScope(q(row)), optText(row.at("scope"))) << row.dump();
}

// The two rules are checked separately on each row, so a question may carry a count without asking
// for increases, or the reverse, as the table states.
TEST(ExpenseIncrease, PhrasingTable) {
  for (const Json& row : readJson("expense_increase.json")) {
    EXPECT_EQ(asksExpenseIncreases(q(row)), row.at("increases").get<bool>()) << row.dump();
    // The explicit optional gives both branches of the conditional a common type, and the value is
    // read only after the null check.
    const auto count = row.at("count").is_null() ? std::nullopt : std::optional<qint64>(row["count"].get<qint64>());
    EXPECT_EQ(expenseIncreaseCount(q(row)), count) << row.dump();
  }
  // The number is beyond the signed 64-bit range. The count must stop at the largest value instead
  // of wrapping round or being lost.
  EXPECT_EQ(expenseIncreaseCount(QStringLiteral("top 99999999999999999999 expenses")),
            std::numeric_limits<qint64>::max());
}

// Folding lowers the case and turns each run of other characters into one space. The apostrophe
// gives "isn t", and the long dash separates "ravi" from "traders".
TEST(AiAskFold, FoldsAndStandsIn) {
  EXPECT_EQ(aiAskFold(QStringLiteral("  Isn't RAVI—Traders?? ")), u"isn t ravi traders");
  // With false as the second argument the runs still collapse, but one space stays at each end.
  EXPECT_EQ(aiAskFold(QStringLiteral("  a  b "), false), u" a b ");
  // Accented letters are not turned into plain ones: é, the space and the rupee sign form one run
  // and become a single space.
  EXPECT_EQ(aiAskFold(QStringLiteral("Café ₹5")), u"caf 5");
  // Both sides are folded first, so "We-Owe" is found as "we owe". The next line shows that the
  // phrase must end on a word boundary: "we ow" is not found inside "we owe".
  EXPECT_TRUE(aiAskStandsIn(QStringLiteral("We-Owe"), QStringLiteral("what do we owe?")));
  EXPECT_FALSE(aiAskStandsIn(QStringLiteral("we ow"), QStringLiteral("what do we owe?")));
  // Qt's own `trimmed` differs on two of these characters: it keeps U+FEFF and removes U+0085.
  // Replacing `ecmaTrim` with it would break this line and the next.
  EXPECT_EQ(ecmaTrim(QString::fromUtf16(u"\u00a0\ufeff x \u2028")), u"x");
  EXPECT_EQ(ecmaTrim(QString::fromUtf16(u"\u0085x")), QString::fromUtf16(u"\u0085x"));  // not JavaScript space
}

// Names made of pattern characters and quotes enter patterns only as literals and never break them.
TEST(TypedNames, MetacharacterNamesMatchOnlyLiterally) {
  // The space allows names of several words and runs of spaces. There is no `<` or `>`, so a
  // random name cannot add a second item placeholder to the alias built below.
  const QString alphabet = QStringLiteral("\\^$.*+?()[]{}|/-'\"`&xyz ");
  // The fixed seed gives the same names on every run, so a failure can be repeated.
  QRandomGenerator rng(20261218);
  for (int round = 0; round < 400; ++round) {
    QString name;
    // `bounded(12)` gives 0 to 11, so the random part has 1 to 12 characters and the finished name
    // 3 to 14.
    const int len = 1 + int(rng.bounded(12));
    for (int i = 0; i < len; ++i) name += alphabet.at(int(rng.bounded(alphabet.size())));
    name = QStringLiteral("x") + name + QStringLiteral("y");  // a name, not blank
    SCOPED_TRACE(name.toStdString());

    const QString asked = QStringLiteral("Is ") + name + QStringLiteral(" paying faster?");
    // The exact name is expected back only when it holds no question mark, the character that also
    // ends the sentence. The letters at both ends mean that trimming leaves the name unchanged.
    if (!name.contains(u'?')) {
      EXPECT_EQ(paymentSpeedTypedName(asked), ecmaTrim(name));
    }

    // The order of the returned patterns matters here: the first covers "is ... paying faster" and
    // the second "payment pace for ...".
    const QStringList patterns = paymentSpeedNamePhrasePatterns(name);
    EcmaRegex phrase(patterns[0]);
    EXPECT_TRUE(phrase.test(QStringLiteral("is ") + name + QStringLiteral(" paying faster")));
    // Any one character changed: no longer the name.
    const int at = int(rng.bounded(name.size()));
    QString other = name;
    // The alphabet has no q, so writing one always changes the name. The other branch keeps that
    // true if q is ever added.
    other[at] = name.at(at) == u'q' ? u'w' : u'q';
    EXPECT_FALSE(phrase.test(QStringLiteral("is ") + other + QStringLiteral(" paying faster")));
    EXPECT_TRUE(EcmaRegex(patterns[1]).test(QStringLiteral("payment pace for ") + name));

    // An item alias holding the same characters matches them as they stand, in any letter case.
    FinalQuestionListing::Details d;
    d.aliases = {QStringLiteral("stock of ") + name + QStringLiteral(" <item>")};
    const FinalQuestionListing item(QStringLiteral("stock.item_closing.v1"), QStringLiteral("w"), QStringLiteral("f"),
                                    QStringLiteral("b"), d);
    // The words are joined by single spaces, while the alias keeps the name's own spacing. The
    // match below therefore also relies on the alias accepting any run of spaces.
    const QString words = ecmaWords(name).join(u' ');
    if (!words.contains(u'?')) {
      EXPECT_TRUE(asksItemClosingStock(item, QStringLiteral("STOCK OF ") + words.toUpper() + QStringLiteral(" cement")));
      // EXPECT_FALSE covers the whole conjunction, so a match counts as a failure only when the
      // changed words really differ from the original, ignoring case.
      EXPECT_FALSE(asksItemClosingStock(item, QStringLiteral("stock of ") + ecmaWords(other).join(u' ') +
                                                  QStringLiteral(" cement")) &&
                   ecmaWords(other).join(u' ').toLower() != words.toLower());
    }
    // The name is passed as a plain term, so its pattern characters must be found as text between
    // the two digits.
    EXPECT_TRUE(profitTermOccurs(name, QStringLiteral("1 ") + name.toLower() + QStringLiteral(" 2")));
  }
}

}  // namespace local_intents_test
