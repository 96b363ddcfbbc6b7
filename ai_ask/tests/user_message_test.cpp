// The user message sent to the model: a golden message over part of the fixture menu, and the lines that
// come and go with the menu.
#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_defaults.h"
#include "fixture_menu.h"
#include "tests/support/qt_print.h"
#include "period/catalog.h"

#include <QFile>
#include <gtest/gtest.h>

namespace user_message_test {

using namespace ai_ask;
using namespace ai_ask_fixture;

QString message(const AiAskMenu& menu, const std::optional<QString>& alreadyAsked = std::nullopt,
                const QSet<QString>& composable = {}, const std::optional<QString>& screenLines = std::nullopt) {
  return buildAiAskUserMessage(alreadyAsked, composable, QStringLiteral("R1"), {"R1", "sales.dashboard.summary"},
                               std::nullopt, {"ledger.statement", "R12"}, ctx(), askMenu().descriptions, menu,
                               askMenu().needs, QStringLiteral("{\"shape\":\"rank\",\"steps\":[{\"id\":\"R1\"}]}"),
                               QStringLiteral("How much is due?"), screenLines, QStringLiteral("20250201"),
                               QStringLiteral("20250215"));
}

QStringList lines(const QString& m) {
  QStringList l = m.split(u'\n');
  EXPECT_EQ(l.last(), u"") << "every line ends with a line feed";
  l.removeLast();
  return l;
}

TEST(UserMessage, GoldenForTheFixtureMenu) {
  QFile golden(dataPath(QStringLiteral("user_message.golden.txt")));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  const QString expected = QString::fromUtf8(golden.readAll());
  const QString got = message(menuOf({"R1", "R2", "ledger.statement", "receivables.paying_slower", "tds.deducted",
                                      "customer.outstanding.door"}),
                              QStringLiteral("Last month"), {"R2", "ledger.statement", "R1"},
                              QStringLiteral("SCREEN=Receivables. The person is asking from the Receivables screen.\n"
                                             "SCREEN_IDS=R1, R2\n"));
  EXPECT_EQ(got, expected);
}

TEST(UserMessage, DefaultsAndTopicsNotAvailable) {
  EXPECT_EQ(aiAskDefaultsLine({"R1", "R2"}),
            u"dues, receivable, receivables, outstanding, debtors, lena, who owes -> R1 (total customers owe, as on the "
            u"date); overdue, ageing, aging, old dues -> R2 (what customers owe, by age band)");
  EXPECT_EQ(aiAskDefaultsLine({"ledger.statement"}), u"");
  EXPECT_EQ(aiAskNotAvailableLine({"tds.deducted", "profit.net"}),
            u"payables / what we owe suppliers / creditors: there is no question yet that lists what you owe suppliers");
  EXPECT_EQ(aiAskNotAvailableLine({"payables.payment_priority", "profit.monthly_trend", "tds.deducted"}), u"");
  EXPECT_EQ(aiAskDefaults().size(), 9);

  // No default id on the menu: no DEFAULTS line; NOT_AVAILABLE always, even with nothing after "=".
  const QStringList plain = lines(message(menuOf({"ledger.statement", "payables.position", "profit.net", "tds.deducted"})));
  EXPECT_FALSE(plain.join(u'\n').contains(QStringLiteral("DEFAULTS=")));
  EXPECT_TRUE(plain.contains(QStringLiteral("NOT_AVAILABLE=")));
}

TEST(UserMessage, LinesThatComeAndGo) {
  // Listings without tags, aliases or unsupported phrases: only menu lines before DEFAULTS.
  const QStringList bare = lines(message(menuOf({"ledger.opening", "customer.outstanding.door"})));
  const qsizetype menuAt = bare.indexOf(QStringLiteral("MENU:"));
  ASSERT_GE(menuAt, 0);
  EXPECT_TRUE(bare[menuAt + 1].startsWith(u"- ledger.opening | Opening balance of <*ledger*> | Ledger · Opening"));
  EXPECT_TRUE(bare[menuAt + 2].startsWith(u"- customer.outstanding.door |"));
  EXPECT_TRUE(bare[menuAt + 3].startsWith(u"NOT_AVAILABLE="));
  // No earlier choice, no compose ids, no screen: the question follows NOT_AVAILABLE, and is always last.
  EXPECT_EQ(bare[menuAt + 4], u"QUESTION: How much is due?");
  EXPECT_EQ(bare.size(), menuAt + 5);
  EXPECT_FALSE(bare.join(u'\n').contains(QStringLiteral("ALREADY_ASKED")));

  // Tags only: the capabilities hold "tags" alone. A description whose meaning is empty falls back to the
  // family and the basis line even though it has examples.
  const QStringList r2 = lines(message(menuOf({"R2"})));
  EXPECT_TRUE(r2.contains(QStringLiteral("  OWNER_CAPABILITIES={\"tags\":{\"date_basis\":[{\"id\":\"date_basis.as_on\"}]}}")));
  EXPECT_TRUE(r2.contains(QStringLiteral("- R2 | How old are our dues? | Receivables · Bills outstanding by age | \"how "
                                         "old are the dues\" | -")));

  // A listing's tags go out as received: key order and 5.0 kept.
  FinalQuestionListing::Details d;
  d.tags = std::make_shared<const Json>(json::parse("{\"z\":5.0,\"a\":[1,\"x\"]}"));
  const FinalQuestionListing odd(QStringLiteral("odd"), QStringLiteral("W"), QStringLiteral("F"), QStringLiteral("B"), d);
  EXPECT_TRUE(lines(message({odd})).contains(QStringLiteral("  OWNER_CAPABILITIES={\"tags\":{\"z\":5.0,\"a\":[1,\"x\"]}}")));
}

}  // namespace user_message_test
