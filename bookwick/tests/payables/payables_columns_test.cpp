// The ageing columns: what a build shows (paging, search, the lists left out of the table), the cell and
// closing words, the geometry measured from the texts, and how the band columns move.
#include "final/payables/payables_columns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace payables_columns_test {

namespace pc = payables_columns;
using namespace Qt::Literals::StringLiterals;

// Ten points a character, or the width given for a text; 14 × line height a line, wrapping at the maximum width.
class FakeMeasure : public pc::TextMeasure {
 public:
  std::optional<double> cellWidth;  // every band cell text (exact style at line height 1.5) this wide, unwrapped
  // Makes sizes that can be worked out by hand. With a maximum of 100, a text of 25 characters is
  // 250 wide, takes ceil(2.5) = 3 lines and reports a width of 100. At line height 1.5 those lines
  // are 3 × 14 × 1.5 = 63 high.
  QSizeF measure(const QString& text, pc::Style style, double lineHeight, std::optional<double> maxWidth) const override {
    double lines = 0, widest = 0;
    for (const QString& part : text.split(u'\n')) {
      QString plain = part;
      // The zero-width space only marks where an amount may break, so it must not add to the
      // width.
      plain.remove(QChar(0x200B));
      const double w = style == pc::Style::exact && lineHeight == 1.5 && cellWidth ? *cellWidth : plain.size() * 10.0;
      const double wraps = maxWidth && *maxWidth > 0 && w > *maxWidth ? std::ceil(w / *maxWidth) : 1;
      lines += wraps;
      widest = std::max(widest, maxWidth ? std::min(w, *maxWidth) : w);
    }
    return {widest, lines * 14 * lineHeight};
  }
};

// One creditor with his whole amount in one band, as one bill. Odd numbers are named Ashok and
// even ones Bhim, which the search counts below rely on.
Json creditor(int i, double amount = 1000, const char* band = "0-30") {
  return Json{{"company_guid", "co"}, {"ledger_guid", "l" + std::to_string(i)}, {"supplier", (i % 2 ? "Ashok " : "Bhim ") + std::to_string(i)},
              {"amount", amount}, {"band_amounts", {{band, amount}}}, {"band_counts", {{band, 1}}}};
}

// Every row is in the band 0-30, so the totals are 1000 times the number of rows there.
pc::Inputs fiveBands(int rows) {
  pc::Inputs in;
  in.bandKeys = {u"Not due"_s, u"0-30"_s, u"31-60"_s, u"61-90"_s, u"91+"_s};
  for (int i = 0; i < rows; ++i) in.agedRows.push_back(creditor(i));
  in.totals = Json{{"band_amounts", {{"0-30", 1000.0 * rows}}}, {"band_counts", {{"0-30", rows}}}};
  return in;
}

TEST(AgeingMatrixGeometry, WidthsColumnsAndHeader) {
  FakeMeasure m;
  pc::Inputs in = fiveBands(3);
  pc::State s;
  const pc::Shown shown = pc::build(in, s);
  // 187.2 is 52 % of 360. The same share of 800 would be 416, so the 224 on the next line is an
  // upper limit.
  EXPECT_DOUBLE_EQ(pc::layout(360, in, shown, false, m).frozenWidth, 187.2);
  EXPECT_DOUBLE_EQ(pc::layout(800, in, shown, false, m).frozenWidth, 224);

  // A cell text of 80 gives a column of 100, and three of those fill the band area of 524 - 224 =
  // 300.
  m.cellWidth = 80;
  const pc::Geometry g = pc::layout(524, in, shown, false, m);  // 300 beside a frozen 224
  EXPECT_DOUBLE_EQ(g.bandAreaWidth, 300);
  EXPECT_EQ(g.fit, 3);
  EXPECT_DOUBLE_EQ(g.columnWidth, 100);
  // The header works from the state, not from the geometry, so the measured widths have to be
  // copied over before it is asked.
  s.columnWidth = g.columnWidth;
  s.bandAreaWidth = g.bandAreaWidth;
  pc::BandHeader h = pc::matrixHeader(s, 5);
  EXPECT_EQ(h.line, u"Swipe bands · 1–3 of 5"_s);
  EXPECT_FALSE(h.younger);
  EXPECT_TRUE(h.older);

  // Wider than the band area: full rupees takes it whole and wraps; lakh keeps the text's own width.
  m.cellWidth = 320;
  const pc::Geometry full = pc::layout(524, in, shown, true, m);
  EXPECT_DOUBLE_EQ(full.columnWidth, 300);
  const pc::Geometry lakh = pc::layout(524, in, shown, false, m);
  EXPECT_DOUBLE_EQ(lakh.columnWidth, 340);
  ASSERT_EQ(full.rows.size(), 3u);
  // The closing text's one line, 19.6 high, and 12 more: the cells start at 31.6.
  EXPECT_DOUBLE_EQ(full.rows[0].cellTop, 14 * 1.4 + 12);
  m.cellWidth = 700;
  const pc::Geometry wrapped = pc::layout(524, in, shown, true, m), wide = pc::layout(524, in, shown, false, m);
  // Wrapped, 700 in a width of 300 takes ceil(2.33) = 3 lines, 63 high. Unwrapped, the cell is
  // only 21 high, so the two closing lines with their gap, 39.2 + 4 = 43.2, set the row's height.
  // The difference is 19.8.
  EXPECT_DOUBLE_EQ(wrapped.rows[0].rowHeight - wide.rows[0].rowHeight, 3 * 14 * 1.5 - (2 * 14 * 1.4 + 4))
      << "amounts wrapped on three lines make the row taller than its closing texts";

  pc::State one;
  one.columnWidth = 100;
  one.bandAreaWidth = 300;
  h = pc::matrixHeader(one, 1);
  EXPECT_EQ(h.line, u"Swipe bands · 1 of 1"_s);
  EXPECT_FALSE(h.younger);
  EXPECT_FALSE(h.older);
  EXPECT_EQ(pc::breakable(u"1,23,456.00"_s), u"1,\u200B23,\u200B456.00"_s);
}

TEST(AgeingMatrixGeometry, CellAndClosingTexts) {
  // In lakh, -350 is -0.0035 and would round to nothing, so it is shown as less than 0.01 with its
  // sign; 123456 is 1.23. A zero is a dash without bills, as in band a, but 0.00 when the band has
  // bills, as in b.
  const Json cells{{"band_amounts", {{"a", 0}, {"b", 0}, {"c", -350}, {"d", -250000}, {"e", 123456}, {"f", "x"}}},
                   {"band_counts", {{"b", 2}, {"c", 1}, {"d", 1}, {"e", 1}}}};
  EXPECT_EQ(pc::cellText(cells, u"a"_s, false), u"—"_s);
  EXPECT_EQ(pc::cellText(cells, u"b"_s, false), u"0.00"_s);
  EXPECT_EQ(pc::cellText(cells, u"c"_s, false), u"-< 0.01"_s);
  EXPECT_EQ(pc::cellText(cells, u"d"_s, false), u"-2.50"_s);
  EXPECT_EQ(pc::cellText(cells, u"e"_s, false), u"1.23"_s);
  EXPECT_EQ(pc::cellText(cells, u"f"_s, false), u"Not available"_s);
  EXPECT_EQ(pc::cellText(cells, u"missing"_s, false), u"Not available"_s);
  // The bill count decides, not the amount: both bands hold 0.
  EXPECT_TRUE(pc::bandBills(cells, u"b"_s));
  EXPECT_FALSE(pc::bandBills(cells, u"a"_s));

  EXPECT_EQ(pc::payablesClosingWords(0), u"Nil balance"_s);
  EXPECT_EQ(pc::payablesClosingWords("12.5"), u"We owe"_s);
  EXPECT_EQ(pc::payablesClosingWords(-3), u"In our favour"_s);
  EXPECT_EQ(pc::closingCompact("abc"), u"Not available"_s);
  EXPECT_EQ(pc::closingExact("abc"), u"—"_s);
  EXPECT_EQ(pc::closingCompact(Json()), u"Not available"_s);
  // The words already tell the direction, so the amount beside them carries no minus; with both,
  // the sign would be told twice.
  EXPECT_TRUE(pc::closingCompact(-123456).startsWith(u"In our favour "_s));
  EXPECT_FALSE(pc::closingCompact(-123456).contains(u'-'));
  EXPECT_FALSE(pc::closingExact(-123456).contains(u'-'));
  // A GUID that is the number 0 is a value like any other and not a missing one.
  EXPECT_EQ(pc::identity(Json{{"company_guid", "co"}, {"ledger_guid", 0}}), u"co/0"_s);
}

TEST(AgeingMatrixGeometry, BandKeptAcrossUnitAndTextScale) {
  pc::State s;
  s.columnWidth = 100;
  s.bandAreaWidth = 300;
  pc::Scroll scroll{200, 200};
  // 200 / 100 gives the first band 2, counted from 0, which is the third band. The largest offset
  // is 5 × 100 - 300 = 200.
  EXPECT_TRUE(pc::scrolled(s, 5, 200));
  EXPECT_EQ(s.firstBand, 2);
  // The third band stays at the left across "Full ₹", whatever the new width.
  const std::optional<int> keep = pc::changeMoney(s, scroll, true);
  ASSERT_TRUE(keep);
  EXPECT_EQ(*keep, 2);
  EXPECT_FALSE(pc::changeMoney(s, scroll, true)) << "the unit in force changes nothing";
  s.columnWidth = 300;
  // At the new width the offset may go up to 5 × 300 - 300 = 1200, and band 2 starts at 2 × 300 =
  // 600.
  scroll.maxOffset = 1200;
  EXPECT_EQ(pc::keepBand(s, scroll, *keep), std::optional<double>(600));

  // Band 4 of 5 under a scale of 1.5, two steps younger, then back to the matrix at band 2.
  pc::State t;
  t.columnWidth = 100;
  t.bandAreaWidth = 300;
  pc::Scroll at{300, 200};
  // 300 / 100 makes band 3 the first, counted from 0, and the header names it band 4.
  pc::scrolled(t, 5, 300);
  pc::textScaleChanged(t, at, 1.4);
  EXPECT_FALSE(t.singleBand) << "19.6 points exactly is not large";
  pc::textScaleChanged(t, at, 1.5);
  ASSERT_TRUE(t.singleBand);
  EXPECT_EQ(pc::singleHeader(t, 5).line, u"Band 4 of 5"_s);
  // This call is the first of the two steps and not only a check: it moves the band from 4 to 3.
  // It returns no offset, because a single band has nothing to scroll.
  EXPECT_FALSE(pc::shift(t, 5, at, -1));
  pc::shift(t, 5, at, -1);
  pc::BandHeader h = pc::singleHeader(t, 5);
  EXPECT_EQ(h.line, u"Band 2 of 5"_s);
  EXPECT_TRUE(h.younger && h.older);
  pc::textScaleChanged(t, at, 1.0);
  EXPECT_FALSE(t.singleBand);
  pc::Scroll matrix{0, 200};
  // Band 2 has the index 1, so the restored offset is 1 × 100. Handing it out clears it; otherwise
  // each later layout would pull the row back.
  EXPECT_EQ(pc::afterLayout(t, matrix), std::optional<double>(100));
  EXPECT_FALSE(pc::afterLayout(t, matrix)) << "restored once";
  // In the matrix an arrow animates one column on, held to the largest offset.
  EXPECT_EQ(pc::shift(t, 5, pc::Scroll{100, 200}, 1), std::optional<double>(200));
  // One column on would be 300, past the largest offset of 200.
  EXPECT_EQ(pc::shift(t, 5, pc::Scroll{200, 200}, 1), std::optional<double>(200));
  EXPECT_FALSE(pc::shift(t, 5, pc::Scroll{}, 1)) << "an unattached row does not move";
}

TEST(AgeingMatrixGeometry, PagingSearchAndTheListsLeftOut) {
  pc::Inputs in = fiveBands(120);
  in.otherRows = {creditor(500, 70), creditor(501, 80)};
  Json nil = Json::array();
  for (int i = 0; i < 75; ++i) {
    in.otherRows.push_back(creditor(1000 + i, 0));
    nil.push_back("l" + std::to_string(1000 + i));
  }
  // That makes 76 nil GUIDs, and leaves 119 of the 120 aged rows for the table.
  nil.push_back("l7");  // listed nil although the host placed him among the aged
  in.totals["column_view"] = {{"nil_ledger_guids", nil}};
  pc::State s;
  pc::Shown v = pc::build(in, s);
  EXPECT_EQ(v.page.size(), 50u);
  EXPECT_EQ(v.moreButton, u"Show 50 more of 69"_s);
  for (const Json* r : v.page) EXPECT_NE((*r)["ledger_guid"], "l7") << "a nil GUID is never in the table";
  // Only the state changes here; what is shown has to be built again after each step.
  pc::showMore(s);
  v = pc::build(in, s);
  EXPECT_EQ(v.page.size(), 100u);
  EXPECT_EQ(v.moreButton, u"Show 19 more of 19"_s);
  pc::showMore(s);
  v = pc::build(in, s);
  EXPECT_EQ(v.page.size(), 119u);
  EXPECT_TRUE(v.moreButton.isEmpty());
  EXPECT_TRUE(v.totalsRow);
  EXPECT_EQ(v.otherToggle, u"Other ledger balances (2)"_s);
  EXPECT_FALSE(v.othersListed);
  EXPECT_EQ(v.nilLine, u"76 suppliers with nothing open and a nil balance · Show"_s);
  EXPECT_TRUE(v.nils.empty());

  // 76 nil: 50 shown, then the rest; closing and opening shows 50 again.
  pc::toggleNil(s);
  v = pc::build(in, s);
  EXPECT_EQ(v.nils.size(), 50u);
  EXPECT_EQ(v.nilMore, u"Show 26 more of 26"_s);
  pc::showMoreNil(s);
  EXPECT_EQ(pc::build(in, s).nils.size(), 76u);
  pc::toggleNil(s);
  pc::toggleNil(s);
  EXPECT_EQ(pc::build(in, s).nils.size(), 50u);

  // A query shows every match, drops the totals, lists the others and the nil ones without a toggle.
  pc::State q;
  q.search = u"  ASHOK "_s;
  v = pc::build(in, q);
  // Of the 60 odd creditors among the aged, l7 is nil, which leaves 59. The blanks and the
  // capitals of the query do not matter.
  EXPECT_EQ(v.page.size(), 59u) << "the odd creditors but the nil one";
  EXPECT_TRUE(v.moreButton.isEmpty());
  EXPECT_FALSE(v.totalsRow);
  EXPECT_TRUE(v.othersListed);
  EXPECT_EQ(v.others.size(), 1u);
  EXPECT_TRUE(v.nilOpen);
  EXPECT_FALSE(v.nilTappable);
  // The odd numbers from 1001 to 1073 are 37, and l7 makes 38. With the 59 in the table and the
  // one other ledger, creditor 501, that gives the 98 matches of the line below.
  EXPECT_EQ(v.nils.size(), 38u);
  EXPECT_TRUE(v.nilMore.isEmpty());
  EXPECT_EQ(v.matchingLine, u"98 matching ledgers · report totals unchanged"_s);
  EXPECT_EQ(v.nilLine, u"38 suppliers with nothing open and a nil balance"_s);

  q.search = u"Bhim 1074"_s;
  v = pc::build(in, q);
  // The message speaks of the table alone: the one match is a nil supplier, who is still counted
  // and listed.
  EXPECT_EQ(v.emptyMessage, u"No creditor with open bills matches this name."_s);
  EXPECT_EQ(v.matchingLine, u"1 matching ledgers · report totals unchanged"_s);
  EXPECT_EQ(v.nils.size(), 1u);

  pc::Inputs none;
  none.otherRows = {creditor(1, 70)};
  v = pc::build(none, pc::State{});
  EXPECT_EQ(v.emptyMessage, u"No open bills to age."_s);
  EXPECT_EQ(v.otherMatches, 1);
}

}  // namespace payables_columns_test

namespace payables_columns_test {

TEST(AgeingMatrixGeometry, EachTextMeasuredOnce) {
  struct Counting : pc::TextMeasure {
    // Mutable because measure() is const and still has to count.
    mutable int asked = 0;
    QSizeF measure(const QString& text, pc::Style, double, std::optional<double>) const override {
      ++asked;
      return {double(text.size()), 10};
    }
  } counting;
  const pc::CachedMeasure cached(counting);
  pc::Inputs in = fiveBands(60);
  const pc::Shown shown = pc::build(in, pc::State{});
  const pc::Geometry first = pc::layout(390, in, shown, false, cached);
  const int once = counting.asked;
  const pc::Geometry again = pc::layout(390, in, shown, false, cached);
  // The second layout has the same texts and width, so each answer must come from the cache.
  EXPECT_EQ(counting.asked, once) << "a rebuild measures nothing it has seen";
  EXPECT_DOUBLE_EQ(again.columnWidth, first.columnWidth);
  (void)pc::layout(390, in, shown, true, cached);
  // Only greater, with no exact number, since texts that both units share are not measured again.
  EXPECT_GT(counting.asked, once) << "full rupees are other texts";
}

}  // namespace payables_columns_test
