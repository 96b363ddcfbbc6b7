// The company picker and the claimed dialog: the search over the names, the heading's count, the tick on
// the company in use and the answer; the claimed dialog's headings, its rows and the owner's e-mail copied.
// Both are opened over a page as the program opens them and looked at in windows 1000 and 1440 wide, at
// text scale 1.0 and 1.3.
#include "kits/company/company_views.h"
#include "kits/base/dialog_host.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace company_views_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// The directory comes from the build as a string literal, so the file name beside it is joined to
// it at compile time; the page is then read from disk and not from the program's resources.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_COMPANY_VIEWS_TEST_DIR "/DialogHost.qml"));

// Only the GUID and the name are set; the other fields keep their defaults, so a test that depends
// on one of them must set it itself.
Company company(const QString& guid, const QString& name) {
  Company c;
  c.companyGuid = guid;
  c.companyName = name;
  return c;
}

// Two of the names hold "sahyadri" in different letter case, so one query has to find both, and
// g-2 lies between them, so a filtered list also shows whether the order is kept.
QList<Company> threeCompanies() {
  return {company(u"g-1"_s, u"Sahyadri Trading & Co."_s), company(u"g-2"_s, u"Konkan Mills"_s),
          company(u"g-3"_s, u"SAHYADRI textiles"_s)};
}

// The same info builds the sentence and travels with the failure, so the text and the details
// cannot disagree. An owner of nullopt means none is known; a blank string is a separate input,
// which the row test below uses.
SyncFailure claimed(const QString& company, std::optional<QString> owner) {
  CompanyClaimInfo info{u"Patil Group"_s, owner, company};
  return SyncFailure(u"company_claimed"_s, u"claimed"_s, UserMessages::companyClaimed(info), info);
}

// The names come in the order of shown(), so comparing the result with a list checks the order as
// well as the matches.
QStringList namesShown(const CompanySearchDialogState& s) {
  QStringList out;
  for (const auto& r : s.shown()) out << r.name;
  return out;
}

TEST(CompanySearchTest, FiltersByTheTrimmedLowerCasedTextAndKeepsTheCountOfAll) {
  struct Case {
    const char* query;
    QStringList names;
    const char* noMatch;  // null: something matches
  } const cases[] = {
      {"", {u"Sahyadri Trading & Co."_s, u"Konkan Mills"_s, u"SAHYADRI textiles"_s}, nullptr},
      {"   ", {u"Sahyadri Trading & Co."_s, u"Konkan Mills"_s, u"SAHYADRI textiles"_s}, nullptr},
      {"  sahyadri ", {u"Sahyadri Trading & Co."_s, u"SAHYADRI textiles"_s}, nullptr},
      {"TEXT", {u"SAHYADRI textiles"_s}, nullptr},
      {"mills\t", {u"Konkan Mills"_s}, nullptr},
      {"& co", {u"Sahyadri Trading & Co."_s}, nullptr},
      {" Pune  ", {}, "No company matches \" Pune  \""},
      {"konkan  mills", {}, "No company matches \"konkan  mills\""},
  };
  // One state goes through all the cases, so each query also has to replace what the query before
  // it left behind.
  CompanySearchDialogState state;
  state.setCompanies(threeCompanies(), company(u"g-2"_s, u"Konkan Mills"_s));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    state.setQuery(QString::fromUtf8(c.query));
    // "  sahyadri " is trimmed and lower-cased to "sahyadri" and finds g-1 and g-3. Only the ends
    // are trimmed: "konkan  mills" keeps its two inner spaces and so misses "Konkan Mills".
    EXPECT_EQ(namesShown(state), c.names);
    EXPECT_EQ(state.nothingMatches(), c.noMatch != nullptr);
    if (c.noMatch) {
      // The sentence quotes the text as typed, not as searched: " Pune  " keeps its spaces between
      // the quotation marks.
      EXPECT_EQ(state.noMatchText(), QString::fromUtf8(c.noMatch));
    }
    EXPECT_EQ(state.countText(), u"3 synced"_s);
    // The tick follows the GUID through the filter: "TEXT" shows g-3 alone and unticked. For a
    // query without matches this loop has nothing to check, which is why the names are compared
    // first.
    for (const auto& r : state.shown()) EXPECT_EQ(r.current, r.companyGuid == u"g-2"_s) << r.name.toStdString();
  }
  // Without a company in use nothing is ticked; the same name under another GUID is not the one in use.
  state.setQuery({});
  // The query is cleared before this because the last case left one that matches nothing; with an
  // empty list the two loops below would pass without looking at a row.
  state.setCompanies(threeCompanies(), std::nullopt);
  for (const auto& r : state.shown()) EXPECT_FALSE(r.current);
  state.setCompanies(threeCompanies(), company(u"g-9"_s, u"Konkan Mills"_s));
  for (const auto& r : state.shown()) EXPECT_FALSE(r.current);
}

TEST(CompanySearchTest, ThePickerAnswersTheCompanyTappedOrNone) {
  ScriptedDialogs dialogs;
  struct Case {
    std::optional<QVariant> answer;
    const char* expected;  // null: none
  } const cases[] = {{QVariant(u"g-3"_s), "SAHYADRI textiles"},
                     {QVariant(QString()), nullptr},
                     {std::nullopt, nullptr},
                     {QVariant(u"g-unknown"_s), nullptr}};
  for (const auto& c : cases) {
    // An answer of nullopt and one holding an empty string are different replies from the dialog,
    // and both must mean that nothing was picked. The lambda may hold c by reference because run()
    // returns only when the picker has answered, within the same round.
    dialogs.answerDialog = [&](const ModalRequest&) { return c.answer; };
    const auto picked = run(showCompanyPicker(&dialogs, threeCompanies(), std::nullopt));
    // The dialog answers with a GUID, which has to be found among the companies passed in: g-3
    // gives "SAHYADRI textiles", while g-unknown gives none.
    EXPECT_EQ(picked ? picked->companyName.toStdString() : std::string("none"), c.expected ? c.expected : "none");
  }
  // A dialog was opened for each of the four cases, so the three empty results come from the
  // answers and not from a picker that never opened.
  EXPECT_EQ(dialogs.opened.size(), 4);
  EXPECT_EQ(dialogs.opened[0].view, QUrl(u"qrc:/Velmora/Company/CompanySearchDialog.qml"_s));
  // No host: nothing opens and nothing is picked.
  EXPECT_FALSE(run(showCompanyPicker(nullptr, threeCompanies(), std::nullopt)));
}

TEST(CompanyClaimedTest, HeadingsForOneManyAndMixedRefusals) {
  // This failure carries no claim info. One such failure in the list is enough to change the
  // heading: a claimed one beside it gives "2 companies were not connected", counting both, and no
  // second line.
  const SyncFailure other(u"invalid_request"_s, u"bad"_s, u"The company could not be read."_s);
  struct Case {
    const char* name;
    QList<SyncFailure> failures;
    CompanyRefusalHeadingText expected;
  } const cases[] = {
      {"one claimed",
       {claimed(u"A"_s, u"o@x.in"_s)},
       {u"Already connected elsewhere"_s, u"A company can be connected to one workspace at a time."_s}},
      {"three claimed",
       {claimed(u"A"_s, u"o@x.in"_s), claimed(u"B"_s, std::nullopt), claimed(u"C"_s, u"p@x.in"_s)},
       {u"3 companies are connected elsewhere"_s, u"A company can be connected to one workspace at a time."_s}},
      {"mixed", {claimed(u"A"_s, u"o@x.in"_s), other}, {u"2 companies were not connected"_s, std::nullopt}},
      {"one other", {other}, {u"1 companies were not connected"_s, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(companyRefusalHeading(c.failures), c.expected);
  }
}

TEST(CompanyClaimedTest, RowsInUploadOrderWithACopyButtonOnlyForAnOwnersEmail) {
  CompanyClaimedDialogState state;
  QStringList copied;
  state.setCopy([&](const QString& t) { copied << t; });
  // The names are deliberately out of alphabetical order, so a sorted list would fail below. The
  // owners cover an address with spaces around it, no owner at all and an owner of spaces only.
  state.setRefusals({{u"Gamma Ltd"_s, claimed(u"Gamma Ltd"_s, u" owner@patil.in "_s)},
                     {u"Alpha Ltd"_s, claimed(u"Alpha Ltd"_s, std::nullopt)},
                     {u"Beta Ltd"_s, claimed(u"Beta Ltd"_s, u"   "_s)}});
  ASSERT_EQ(state.rowList().size(), 3);
  EXPECT_EQ(state.rowList()[0].name, u"Gamma Ltd"_s);
  EXPECT_EQ(state.rowList()[1].name, u"Alpha Ltd"_s);
  EXPECT_EQ(state.rowList()[0].ownerEmail, u"owner@patil.in"_s);
  EXPECT_TRUE(state.rowList()[1].ownerEmail.isEmpty());
  // A blank owner counts as no owner: "   " is trimmed to nothing, so the row has no address to
  // copy.
  EXPECT_TRUE(state.rowList()[2].ownerEmail.isEmpty());
  // The sentence names the owner where one is known, and an owner of that workspace otherwise.
  EXPECT_TRUE(state.rowList()[0].sentence.contains(u"owner@patil.in"_s));
  // The expected sentence is built by the same function from the same info, so a change of wording
  // there does not break this test.
  EXPECT_EQ(state.rowList()[1].sentence, UserMessages::companyClaimed({u"Patil Group"_s, std::nullopt, u"Alpha Ltd"_s}));

  state.copyOwnerEmail(1);  // no address: nothing copied, nothing said
  EXPECT_TRUE(copied.isEmpty());
  EXPECT_TRUE(state.snackText().isEmpty());
  state.copyOwnerEmail(0);
  EXPECT_EQ(copied, QStringList{u"owner@patil.in"_s});
  // The message shows the trimmed address, the same text that was handed to the copy function.
  EXPECT_EQ(state.snackText(), u"Copied owner@patil.in"_s);
}

TEST(CompanyClaimedTest, NoRefusalsShowNoDialog) {
  ScriptedDialogs dialogs;
  // With nothing refused the call must end by itself, before any dialog is asked for; the list of
  // opened dialogs shows that none was.
  run(showCompanyClaimedDialog(&dialogs, {}));
  EXPECT_TRUE(dialogs.opened.isEmpty());
  run(showCompanyClaimedDialog(&dialogs, {{u"A"_s, claimed(u"A"_s, std::nullopt)}}));
  ASSERT_EQ(dialogs.opened.size(), 1);
  EXPECT_EQ(dialogs.opened[0].view, QUrl(u"qrc:/Velmora/Company/CompanyClaimedDialog.qml"_s));
}

// The views over a page, as the program opens them.
class CompanyDialogViewTest : public ::testing::Test {
 protected:
  // Call this once for each new harness, so that the host opens its dialogs over the page in the
  // current window. The result is null if the page did not load as a visual item, and the tests
  // assert on it before going on.
  QQuickItem* openHost(QmlHarness& h, QSize size) {
    auto* root = qobject_cast<QQuickItem*>(h.load(kHost, {}, size));
    host.setPage(root);
    return root;
  }
  template <typename T>
  bool waitUntil(QmlHarness& h, const T& done) {
    // The condition is tested before each settle, so one that already holds costs no wait, and
    // once more after the loop, so one that comes true in the 200th settle still counts.
    for (int i = 0; i < 200 && !done(); ++i) h.settle(10);
    return done();
  }
  // As a member of the fixture the host outlives the harness and the coroutines in the test body,
  // which are locals and go first.
  PageDialogHost host;
};

TEST_F(CompanyDialogViewTest, ThePickerSearchesAsTypedAndATapAnswersTheCompany) {
  QList<Company> many = threeCompanies();
  // Nine branches, 4 to 12, join the three companies and make the 12 of the heading's count. Their
  // names hold "Sahyadri" but not "konkan", so the later search leaves one row.
  for (int i = 4; i <= 12; ++i) many << company(u"g-%1"_s.arg(i), u"Branch Office %1 of Sahyadri Trading"_s.arg(i));
  for (const QSize size : {QSize(1000, 720), QSize(1440, 900)}) {
    for (const double scale : {1.0, 1.3}) {
      // The look is set before the harness exists and is destroyed after it, so the page is
      // loaded, used and torn down at one text scale.
      LookScope look(false, scale);
      QmlHarness h;
      h.stepAnimations();
      QQuickItem* root = openHost(h, size);
      ASSERT_NE(root, nullptr);
      // The outer optional tells whether the picker has answered and the inner one whether it gave
      // a company, so a picker closed without a choice is not mistaken for one still open.
      std::optional<std::optional<Company>> answer;
      // The lambda has a name because a coroutine reads its captures from the lambda object: a
      // temporary would be gone when the picker resumes it.
      auto pick = [&]() -> QCoro::Task<void> { answer = co_await showCompanyPicker(&host, many, many[1]); };
      // The picker is started without run(), which would wait here for an answer that only the
      // taps further down can give.
      auto task = pick();
      ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(h.window()->contentItem(), u"companySearchTitle"_s); }));
      h.settle(250);
      auto* window = h.window();
      EXPECT_EQ(textNamed(window->contentItem(), u"companySearchCount"_s), u"12 synced"_s);
      // Width and scale go into the picture's name, as in "1000" and "1000_x1.3", so the four
      // rounds do not overwrite each other's files.
      const QString suffix = u"%1%2"_s.arg(size.width()).arg(scale > 1 ? u"_x1.3"_s : QString());
      h.savePng(u"company_picker_"_s + suffix);
      // Typing goes to the field (focused on opening); the count stays that of all.
      typeText(window, u" ZZ "_s);
      h.settle(100);
      EXPECT_EQ(textNamed(window->contentItem(), u"companySearchNoMatch"_s), u"No company matches \" ZZ \""_s);
      EXPECT_EQ(textNamed(window->contentItem(), u"companySearchCount"_s), u"12 synced"_s);
      h.savePng(u"company_picker_nomatch_"_s + suffix);
      // " ZZ " is four characters long, so four backspaces empty the field before the next word;
      // one fewer would leave a space and one more would do nothing.
      for (int i = 0; i < 4; ++i) pressKey(window, Qt::Key_Backspace);
      typeText(window, u"konkan"_s);
      h.settle(100);
      QList<QQuickItem*> rows;
      for (auto* r : itemsNamed(window->contentItem(), u"companySearchRow"_s))
        if (r->isVisible()) rows << r;
      // Items that exist but are not visible were left out above, so this counts the rows a person
      // would see.
      ASSERT_EQ(rows.size(), 1);
      tapItem(rows[0]);
      ASSERT_TRUE(waitUntil(h, [&] { return answer.has_value(); }));
      ASSERT_TRUE(answer->has_value());
      // The tapped company is also the one passed in as being in use, so choosing it again must
      // still answer with it.
      EXPECT_EQ((*answer)->companyGuid, u"g-2"_s);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
  }
}

TEST_F(CompanyDialogViewTest, TheClaimedDialogListsTheRefusalsAndCopiesTheOwnersAddress) {
  const CompanyRefusals refusals = {{u"Konkan Mills Private Limited"_s, claimed(u"Konkan Mills Private Limited"_s, u"owner@patil.in"_s)},
                                    {u"Alpha Ltd"_s, claimed(u"Alpha Ltd"_s, std::nullopt)},
                                    {u"Beta Exports"_s, claimed(u"Beta Exports"_s, u"ravi@beta.in"_s)}};
  for (const QSize size : {QSize(1000, 720), QSize(1440, 900)}) {
    for (const double scale : {1.0, 1.3}) {
      // One refusal gives the singular heading and three give the counted one; mid() takes them
      // from the front, so the first refusal is Konkan Mills in both.
      for (const int count : {1, 3}) {
        LookScope look(false, scale);
        QmlHarness h;
        h.stepAnimations();
        ASSERT_NE(openHost(h, size), nullptr);
        bool closed = false;
        auto show = [&]() -> QCoro::Task<void> {
          co_await showCompanyClaimedDialog(&host, refusals.mid(0, count));
          // This is reached only when the dialog has been answered, so the flag tells that the
          // caller got control back and not merely that the dialog is hidden.
          closed = true;
        };
        auto task = show();
        auto* content = h.window()->contentItem();
        ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(content, u"companyClaimedHeading"_s); }));
        h.settle(250);
        EXPECT_EQ(textNamed(content, u"companyClaimedHeading"_s),
                  count == 1 ? u"Already connected elsewhere"_s : u"3 companies are connected elsewhere"_s);
        int copyButtons = 0;
        for (auto* b : itemsNamed(content, u"companyClaimCopy"_s)) copyButtons += b->isVisible() ? 1 : 0;
        // Of the three refusals Alpha Ltd has no known owner and so no button, which leaves two;
        // the single one has an owner and shows its button.
        EXPECT_EQ(copyButtons, count == 1 ? 1 : 2);
        const QString suffix = u"%1_%2%3"_s.arg(count).arg(size.width()).arg(scale > 1 ? u"_x1.3"_s : QString());
        h.savePng(u"company_claimed_"_s + suffix);
        // The dialog's own state copies through the clipboard stand-in set here.
        auto* dialog = h.root()->findChild<CompanyClaimedDialogState*>();
        ASSERT_NE(dialog, nullptr);
        QString copied;
        // This must come after the dialog has opened, since its state is made with it, and before
        // the tap, so that the address lands in the local string.
        dialog->setCopy([&](const QString& t) { copied = t; });
        QQuickItem* first = nullptr;
        for (auto* b : itemsNamed(content, u"companyClaimCopy"_s))
          if (b->isVisible() && (!first || sceneRect(b).top() < sceneRect(first).top())) first = b;
        ASSERT_NE(first, nullptr);
        tapItem(first);
        h.settle(50);
        EXPECT_EQ(copied, u"owner@patil.in"_s);
        EXPECT_EQ(textNamed(content, u"companyClaimedSnack"_s), u"Copied owner@patil.in"_s);
        tapItem(itemsNamed(content, u"companyClaimedGotIt"_s).value(0));
        // The coroutine writes to locals of this round, so it has to finish before they go out of
        // scope.
        ASSERT_TRUE(waitUntil(h, [&] { return closed; }));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
    }
  }
}

TEST_F(CompanyDialogViewTest, ALongChipLabelIsCutWithinItsLimit) {
  QmlHarness h;
  h.stepAnimations();
  QQuickItem* root = openHost(h, QSize(600, 200));
  ASSERT_NE(root, nullptr);
  QQmlComponent component(&h.engine());
  // The source is given inline; the URL beside it only names it in messages and serves as the base
  // for relative paths.
  component.setData(R"(import QtQuick
import Velmora
import Velmora.Company
VButton { look: CompanyLooks.chip; iconName: "building" }
)",
                    QUrl(u"qrc:/company_views_test/Chip.qml"_s));
  // The unique_ptr owns the chip: setting a parent item below places it in the scene but does not
  // hand over ownership. Declared after the harness, it is destroyed while the engine still
  // exists.
  std::unique_ptr<QObject> made(component.createWithInitialProperties(
      {{u"text"_s, u"Sahyadri Trading and Distribution Company of Western Maharashtra Private Limited"_s}}));
  auto* chip = qobject_cast<QQuickItem*>(made.get());
  ASSERT_NE(chip, nullptr) << component.errorString().toStdString();
  chip->setParentItem(root);
  chip->setPosition(QPointF(20, 20));
  h.settle(50);
  // The width alone would not prove the cut, since a short label also fits in 260; the truncated
  // flag below shows that the text was longer than its space.
  EXPECT_LE(chip->width(), 260);
  auto* label = itemsNamed(chip, u"chipButtonLabel"_s).value(0);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->property("truncated").toBool());
  // The two calls differ in the first argument only, so that argument has to change the look.
  EXPECT_FALSE(ChipButtonLook::look(true, false, false) == ChipButtonLook::look(false, false, false));
  h.savePng(u"company_chip"_s);
}

}  // namespace company_views_test
