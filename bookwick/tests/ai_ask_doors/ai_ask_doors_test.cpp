// The doors to the assistant as rules: which company and window the home door opens with, a dashboard's
// period, the words searched for and when a search is offered; and the dashboards' button, which opens the
// chat screen by id with its scope.
#include "core/clock.h"
#include "ai_ask/ai_ask_doors.h"
#include "screens/shell/shell_screen_ids.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "widgets/ai_ask_fab/ai_ask_screen_fab_state.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace ai_ask_doors_test {

using Ref = std::optional<AiAskCompanyRef>;

// Either part may be missing. A nullopt is "not given" and lets the other company fill in, while
// an empty string counts as given; the cases below rest on that difference.
Ref company(std::optional<QString> guid, std::optional<QString> name) { return AiAskCompanyRef{guid, name}; }

// Each case resolves the GUID and the name from the selected company first and the sample one
// second, then checks the whole opening.
TEST(DoorsAndSearch, TheHomeDoorNamesTheSelectedCompanyBeforeTheSampleOne) {
  // Today is set to 15 June 2025 before any door is asked. The window of 1 April to 31 May has
  // already ended by then, so it comes through unchanged and the cases differ by company alone.
  FakeClock clock(QDateTime(QDate(2025, 6, 15), QTime(6, 0), Qt::UTC));
  ScopedClock use(clock);
  const QDate from(2025, 4, 1), to(2025, 5, 31);
  struct Case {
    const char* name;
    Ref demo, selected;
    std::optional<std::pair<QString, QString>> expected;  // GUID, name
  };
  // The two parts fall back separately: with no selected GUID but a selected name, the result is
  // demo-1 with Shree Traders. An empty GUID does not fall back to demo-1; it leaves the door with
  // no opening, just as a missing name does.
  const std::vector<Case> cases = {
      {"selected with a GUID and a name", company("demo-1", "Sample Co"), company("g-7", "Shree Traders"),
       std::pair<QString, QString>{"g-7", "Shree Traders"}},
      {"no selected company: the sample one", company("demo-1", "Sample Co"), std::nullopt,
       std::pair<QString, QString>{"demo-1", "Sample Co"}},
      {"each falls back on its own", company("demo-1", "Sample Co"), company(std::nullopt, "Shree Traders"),
       std::pair<QString, QString>{"demo-1", "Shree Traders"}},
      {"an empty GUID names nobody", company("demo-1", "Sample Co"), company("", "Shree Traders"), std::nullopt},
      {"no name", std::nullopt, company("g-7", std::nullopt), std::nullopt},
      {"nobody", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto opening = aiAskScreenForHome(c.demo, c.selected, from, to);
    // Stops the test on a mismatch, so the reads of c.expected further down happen only when both
    // sides hold a value.
    ASSERT_EQ(opening.has_value(), c.expected.has_value());
    if (!opening) continue;
    EXPECT_EQ(opening->companyGuid, c.expected->first);
    EXPECT_EQ(opening->companyName, c.expected->second);
    // The whole map is compared, so a surplus key would fail too: the home door passes no scopeId.
    EXPECT_EQ(opening->properties(), (QVariantMap{{"companyGuid", c.expected->first},
                                                  {"companyName", c.expected->second},
                                                  {"fromYmd", "20250401"},
                                                  {"toYmd", "20250531"}}));
  }
}

// Both windows run past the faked today, 15 June 2025. The first began before it and keeps its
// start; the second has not begun, so its start must move as well or it would lie after its end.
TEST(DoorsAndSearch, TheHomeWindowEndsTodayAtTheLatest) {
  FakeClock clock(QDateTime(QDate(2025, 6, 15), QTime(6, 0), Qt::UTC));
  ScopedClock use(clock);
  const Ref co = company("g-7", "Shree Traders");
  // Ending after today: up to today.
  auto opening = aiAskScreenForHome(std::nullopt, co, QDate(2025, 4, 1), QDate(2026, 3, 31));
  ASSERT_TRUE(opening);
  EXPECT_EQ(opening->fromYmd, "20250401");
  EXPECT_EQ(opening->toYmd, "20250615");
  // Wholly after today: from 1 April of the financial year holding today.
  opening = aiAskScreenForHome(std::nullopt, co, QDate(2025, 9, 1), QDate(2025, 12, 31));
  ASSERT_TRUE(opening);
  // 15 June 2025 falls in the year that began on 1 April 2025, so the asked start of 1 September
  // is replaced by that date.
  EXPECT_EQ(opening->fromYmd, "20250401");
  EXPECT_EQ(opening->toYmd, "20250615");
}

// The end is never moved; only a start later than the end is replaced.
TEST(DoorsAndSearch, ADashboardPeriodBackwardsStartsTheFinancialYearOfItsEnd) {
  struct Case {
    QString from, to, expectedFrom;
  };
  // 15 March 2025 comes before April, so its financial year began on 1 April 2024, while 20 May
  // 2025 gives 1 April 2025. The last two rows run forwards or cover a single day and keep their
  // start.
  for (const Case& c : std::vector<Case>{{"20250501", "20250315", "20240401"},
                                         {"20250601", "20250520", "20250401"},
                                         {"20250101", "20250315", "20250101"},
                                         {"20250315", "20250315", "20250315"}}) {
    EXPECT_EQ(aiAskDetailWindow(c.from, c.to), std::make_pair(c.expectedFrom, c.to)) << c.from.toStdString() << " " << c.to.toStdString();
  }
  // The scope stands between the two dates in the argument list. All are strings, so swapping them
  // would still compile.
  const AiAskScreenOpening o = aiAskScreenFromDetail("g-7", "Shree", "20250501", "sales", "20250315");
  EXPECT_EQ(o.properties(), (QVariantMap{{"companyGuid", "g-7"}, {"companyName", "Shree"}, {"fromYmd", "20240401"},
                                         {"toYmd", "20250315"}, {"scopeId", "sales"}}));
}

TEST(DoorsAndSearch, SearchWordsDropStopWordsAndWordsOfNoLetter) {
  struct Case {
    QString question, terms;
  };
  // "March?" keeps its question mark, yet "this?" is still dropped as a stop word, so the mark
  // does not hide the word from the match. "&" goes because it holds no letter, "SHOW" goes
  // whatever its case, and a tab parts words as a space does.
  for (const Case& c : std::vector<Case>{
           {"How much cement did we sell in March?", "cement sell March?"},
           {"Sales of Ace & Co", "Sales Ace Co"},
           {"What is this?", ""},
           {"  SHOW   me\tthe  Ledger  ", "Ledger"},
           {"सीमेंट की बिक्री", "सीमेंट की बिक्री"},
           {"", ""}}) {
    EXPECT_EQ(aiAskSearchTerms(c.question), c.terms) << c.question.toStdString();
  }
}

TEST(DoorsAndSearch, ASearchIsOfferedUpTo120CodePointsWithALetterOrDigit) {
  struct Case {
    QString question;
    bool offered;
  };
  // Each of these takes two QChars, so 120 of them have a size() of 240. A limit that counted
  // size() would refuse them.
  const QString astral = QString::fromUcs4(U"\U0001D400");  // a letter outside the 16-bit range: one code point
  // The padded row is 124 characters long with its four spaces but is still offered, so outer
  // spaces do not count towards the 120.
  for (const Case& c : std::vector<Case>{{QString(120, QLatin1Char('a')), true},
                                         {QString(121, QLatin1Char('a')), false},
                                         {"  " + QString(120, QLatin1Char('7')) + "  ", true},
                                         {astral.repeated(120), true},
                                         {astral.repeated(121), false},
                                         {QString(120, QChar(0x0915)), true},
                                         {"?? & !!", false},
                                         {"   ", false}}) {
    EXPECT_EQ(aiAskCanSearch(c.question), c.offered) << c.question.size();
  }
}

TEST(DoorsAndSearch, TheButtonCarriesItsScopeAndOpensTheChatScreenById) {
  std::vector<std::pair<QString, QVariantMap>> opened;
  // Two scopes go through the same steps, showing that the key, the hero tag and the opened scope
  // all follow the button's own scopeId.
  for (const char* scope : {"sales", "cash_bank"}) {
    AiAskScreenFabState fab;
    fab.setScopeId(QString::fromLatin1(scope));
    fab.setProperty("companyGuid", "g-7");
    fab.setProperty("companyName", "Shree");
    // The period is backwards on purpose of the check below: pressing must send the corrected
    // window, not these raw dates.
    fab.setProperty("fromYmd", "20250601");
    fab.setProperty("toYmd", "20250520");
    fab.setOpen([&](const QString& id, const QVariantMap& p) { opened.emplace_back(id, p); });
    EXPECT_EQ(fab.key(), QStringLiteral("ai-ask-screen-fab-") + scope);
    EXPECT_EQ(fab.heroTag(), QStringLiteral("ask-velmora-fab-") + scope);
    fab.press();
  }
  // Guards the indexing that follows. Each press has to reach the handler before its button goes
  // out of scope at the end of the loop body.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, ScreenIds::assistant);
  // The start of 1 June lies after the end of 20 May 2025, so it leaves as 1 April 2025, the same
  // rule the detail door follows.
  EXPECT_EQ(opened[1].second, (QVariantMap{{"companyGuid", "g-7"}, {"companyName", "Shree"}, {"fromYmd", "20250401"},
                                           {"toYmd", "20250520"}, {"scopeId", "cash_bank"}}));
}

TEST(DoorsAndSearch, TheButtonViewIsKeyedByScopeAndATapPressesIt) {
  QmlHarness h;
  QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/AiAskFab/AiAskScreenFab.qml")),
                         {{"scopeId", "stock"}, {"companyGuid", "g-7"}, {"companyName", "Shree"},
                          {"fromYmd", "20250401"}, {"toYmd", "20250430"}},
                         QSize(390, 200));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->objectName(), "ai-ask-screen-fab-stock");
  auto* fab = root->property("fabState").value<AiAskScreenFabState*>();
  ASSERT_TRUE(fab);
  QVariantMap got;
  // Records the press in place of a real opening, so no chat screen has to be registered here.
  fab->setOpen([&](const QString&, const QVariantMap& p) { got = p; });
  QQuickItem* area = nullptr;
  // Looks only at the root's direct children and knows the tap area by its tapped() signal, not by
  // a name. Nesting that area deeper in the QML would make the assertion below fail.
  for (QQuickItem* child : qobject_cast<QQuickItem*>(root)->childItems())
    if (child->metaObject()->indexOfSignal("tapped()") >= 0) area = child;
  ASSERT_TRUE(area);
  // Invoking a signal emits it, so the handler written in QML runs without a mouse event or a
  // position to aim at.
  QMetaObject::invokeMethod(area, "tapped");
  EXPECT_EQ(got.value("scopeId"), "stock");
  EXPECT_EQ(got.value("toYmd"), "20250430");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace ai_ask_doors_test
