// The home search view's texts: totals, hints, footers and a row's lines.
#include "kits/home/home_search_view_texts.h"
#include "kits/home/new_home_search_state.h"

#include <gtest/gtest.h>

namespace home_search_view_texts_test {

using namespace Qt::StringLiterals;
using namespace home_search;

// Passes hand-built sections, rows and hint strings to the functions that turn search results into
// display text, and compares what comes back exactly. No clock, service or window takes part, so
// the tests share no state. Inside the footer and row tests one record is checked, changed and
// checked again, so the order of those statements matters.
TEST(HomeSearchViewTexts, HeadingsTotalsAndTheTooLongLine) {
  EXPECT_EQ(sectionName(u"group"_s), u"Ledger groups"_s);
  EXPECT_EQ(sectionName(u"narration"_s), u"Narration"_s);
  // One letter more than the key "ledger" is refused: the match is exact, and an unknown key
  // throws instead of giving a fallback heading.
  EXPECT_THROW(sectionName(u"ledgers"_s), UnvalidatedCategory);
  // The last three digits form one group and the rest go in pairs: 12345678 splits into 1, 23, 45
  // and 678. A minus sign stays outside the grouping.
  for (const auto& [n, text] : std::vector<std::pair<qint64, QString>>{
           {0, u"0"_s}, {999, u"999"_s}, {1000, u"1,000"_s}, {123456, u"1,23,456"_s}, {12345678, u"1,23,45,678"_s}, {-123456, u"-1,23,456"_s}})
    EXPECT_EQ(indianGrouping(n), text) << n;
  // The limit of 120 applies after trimming: this text is 124 characters long with its blanks and
  // still gives the empty string, meaning no error.
  EXPECT_EQ(tooLongError(u"  "_s + QString(120, u'a') + u"  "_s), QString());
  EXPECT_EQ(tooLongError(QString(121, u'a')), u"Search is too long. Please shorten it."_s);
}

TEST(HomeSearchViewTexts, AHintFoldsALongListOfNames) {
  // The prefix is 16 characters long, so names(n) is n characters in all.
  const auto names = [](int codePoints) { return u"Matching names: "_s + QString(codePoints - 16, u'n'); };
  EXPECT_FALSE(interpretationHint(names(40)).shown);  // a bare list says nothing
  // The limit of 160 is on the names part alone, since the whole line here has 181 characters and
  // stays unfolded.
  const InterpretationHint whole = interpretationHint(names(160) + u" · Every word matched"_s);
  EXPECT_TRUE(whole.shown);
  EXPECT_FALSE(whole.folded);
  EXPECT_EQ(whole.line, names(160) + u" · Every word matched"_s);
  // At 161 the names move to detailsLine, and the remaining parts keep their separator.
  const InterpretationHint folded = interpretationHint(names(161) + u" · Every word matched · Read as one"_s);
  EXPECT_TRUE(folded.folded);
  EXPECT_EQ(folded.line, u"Every word matched · Read as one"_s);
  EXPECT_EQ(folded.detailsLine, names(161));
  EXPECT_EQ(interpretationHint(u"Read as a voucher number"_s).line, u"Read as a voucher number"_s);
}

TEST(HomeSearchViewTexts, CategoryFooters) {
  FinalHomeSearchSection twelve;
  twelve.key = u"ledger"_s;
  twelve.total = 12;
  for (int i = 0; i < 3; ++i) twelve.rows << FinalHomeSearchRow{u"C1"_s, u"ledger"_s, u"L%1"_s.arg(i), u"L"_s, {}, {}};
  twelve.hasMore = true;
  twelve.nextCount = 5;
  twelve.nextOffset = 3;
  const HomeSearchCategory c(twelve);
  using K = CategoryFooter::Kind;
  const CategoryFooter next = categoryFooter(c, false, false, false, false);
  EXPECT_EQ(next.kind, K::LoadNext);
  EXPECT_EQ(next.text, u"Load next 5"_s);
  EXPECT_TRUE(next.enabled);
  const CategoryFooter loading = categoryFooter(c, true, false, false, false);
  EXPECT_EQ(loading.text, u"Loading more…"_s);
  EXPECT_FALSE(loading.enabled);
  // The third and fourth flags each disable the footer without the help of another flag.
  EXPECT_FALSE(categoryFooter(c, false, false, true, false).enabled);
  EXPECT_FALSE(categoryFooter(c, false, false, false, true).enabled);
  const CategoryFooter failed = categoryFooter(c, false, true, false, false);
  EXPECT_EQ(failed.kind, K::MoreFailed);
  EXPECT_EQ(failed.text, u"Couldn’t load more results."_s);
  FinalHomeSearchSection off;
  off.key = u"godown"_s;
  // The reason is shown with its blanks untrimmed, even though the third flag is set.
  off.unavailableReason = u" Not searched "_s;
  const CategoryFooter reason = categoryFooter(HomeSearchCategory(off), false, false, true, false);
  EXPECT_EQ(reason.kind, K::Unavailable);
  EXPECT_EQ(reason.text, u" Not searched "_s);
  EXPECT_FALSE(reason.enabled);
  // nextCount and nextOffset keep their old values here; hasMore alone takes the footer away.
  twelve.hasMore = false;
  EXPECT_EQ(categoryFooter(HomeSearchCategory(twelve), false, false, false, false).kind, K::None);
}

TEST(HomeSearchViewTexts, RowLines) {
  EXPECT_TRUE(dateBesideTitle(280, 1.0));
  EXPECT_FALSE(dateBesideTitle(279, 1.0));
  // At width 400 the scale decides: 16 × 1.3125 is exactly 21 and still passes.
  EXPECT_TRUE(dateBesideTitle(400, 21.0 / 16.0));
  EXPECT_TRUE(dateBesideTitle(400, 1.3));  // 20.8
  EXPECT_FALSE(dateBesideTitle(400, 1.32));  // 21.12

  FinalHomeSearchRow v{u"C1"_s, u"voucher"_s, u"V1"_s, u"Sales 12"_s, {}, u"Sales"_s};
  v.subtitle = u"Acme Traders"_s;
  v.date = QDate(2025, 8, 5);
  EXPECT_EQ(rowDate(v), u"05-Aug-2025"_s);
  FinalHomeSearchEntity acme{u"C1"_s, u"ledger"_s, u"L1"_s, u"Acme Traders"_s};
  acme.isCustomer = true;
  FinalHomeSearchEntity road{u"C1"_s, u"ledger"_s, u"L2"_s, u"Road Freight"_s};
  FinalHomeSearchEntity tea{u"C1"_s, u"item"_s, u"I1"_s, u"Tea"_s};
  // A matched customer names the party: no subtitle, a tappable line.
  v.matchedEntities = {acme, road, tea};
  v.matchedItem = FinalHomeSearchItem{u"I1"_s, u"Tea"_s};
  EXPECT_FALSE(showsSubtitle(v));
  ASSERT_EQ(masterLines(v).size(), 1);
  EXPECT_EQ(masterLines(v)[0].label, u"Acme Traders"_s);
  EXPECT_EQ(participantLabels(v), u"Road Freight · Tea"_s);  // the item listed once
  // The same party unflagged: the subtitle shows and the participants leave it out.
  acme.isCustomer = false;
  // The list holds copies, so the changed flag needs a new assignment. Tea now comes from
  // matchedItem alone.
  v.matchedEntities = {acme, road};
  EXPECT_TRUE(showsSubtitle(v));
  EXPECT_TRUE(masterLines(v).isEmpty());
  EXPECT_EQ(participantLabels(v), u"Road Freight · Tea"_s);
  FinalHomeSearchRow n{u"C1"_s, u"narration"_s, u"V1"_s, u"Sales 12"_s, {}, {}};
  n.subtitle = u"Mentioned in narration"_s;
  EXPECT_FALSE(showsSubtitle(n));
  // The category is part of the key, so voucher V1 can be listed under both voucher and narration
  // without a clash.
  EXPECT_EQ(rowKey(n), u"C1|narration|V1"_s);
}

}  // namespace home_search_view_texts_test
