// The spans a wrapped line must keep whole: the marks each one gets, and a laid-out line never breaking
// inside one at any width that holds it, where the plain text does break there.
#include "kits/base/text_keep.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>
#include <gtest/gtest.h>

namespace text_keep_test {

using namespace Qt::StringLiterals;

// Each row pairs plain text with its marked form. In "A/c" the slash stays and a joiner is added
// on either side of it, so the text grows, while the hyphens of a date and the space before a unit
// are swapped in place. In "1.20 L Dr" only the space before L is swapped, so a line may still
// break before Dr.
TEST(TextKeep, MarksAccountsDaysAndShortAmounts) {
  const QString wj(text_keep::kWordJoiner), nbh(text_keep::kNoBreakHyphen), nbsp(text_keep::kNoBreakSpace);
  const struct {
    QString in, out;
  } cases[] = {
      {u"Profit & Loss A/c"_s, u"Profit & Loss A"_s + wj + u"/"_s + wj + u"c"_s},
      {u"Suspense a/c"_s, u"Suspense a"_s + wj + u"/"_s + wj + u"c"_s},
      {u"01-Apr-2026 \u2013 03-Jan-2027"_s, u"01"_s + nbh + u"Apr"_s + nbh + u"2026 \u2013 03"_s + nbh + u"Jan"_s + nbh + u"2027"_s},
      {u"as on 5-04-2025"_s, u"as on 5"_s + nbh + u"04"_s + nbh + u"2025"_s},
      {u"\u20b946.73 K"_s, u"\u20b946.73"_s + nbsp + u"K"_s},
      {u"\u20b91.20 L Dr"_s, u"\u20b91.20"_s + nbsp + u"L Dr"_s},
      {u"\u20b93.4 Cr"_s, u"\u20b93.4"_s + nbsp + u"Cr"_s},
      // Left alone: words that only look alike.
      {u"A/cs payable, 2 Kolkata godowns, FY 2024-25"_s, u"A/cs payable, 2 Kolkata godowns, FY 2024-25"_s},
      {u""_s, u""_s},
  };
  for (const auto& c : cases) EXPECT_EQ(text_keep::together(c.in), c.out) << c.in.toStdString();
  // The sample holds an account, a day and an amount, so a second pass that added another pair of
  // joiners round the slash would show up here.
  EXPECT_EQ(text_keep::together(text_keep::together(u"Loss A/c, 01-Apr-2026, \u20b95 K"_s)),
            text_keep::together(u"Loss A/c, 01-Apr-2026, \u20b95 K"_s))
      << "marking twice changes nothing";
}

// The line starts of `text` laid out `width` wide, as a view's wrapping text lays it out.
QList<int> lineStarts(const QString& text, const QFont& font, double width) {
  QTextLayout layout(text, font);
  QTextOption option;
  // This mode may break inside a word that is wider than the line, so a span can only be expected
  // to stay whole at widths that hold it.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QList<int> starts;
  layout.beginLayout();
  // createLine() gives an invalid line once the text is used up, which ends the loop. The width
  // has to be set before the next createLine(), as it decides how much text this line takes.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    starts << line.textStart();
  }
  layout.endLayout();
  return starts;
}

// The line gets no width of its own, so it is not wrapped and its natural width is that of the
// whole text.
double widthOf(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return line.naturalTextWidth();
}

TEST(TextKeep, WrappedLinesNeverBreakInsideAKeptSpan) {
  QFont font(u"Inter"_s);
  font.setPixelSize(22);
  const struct {
    QString text, span;
  } cases[] = {{u"Profit & Loss A/c"_s, u"A/c"_s},
               {u"01-Apr-2026 \u2013 03-Jan-2027"_s, u"03-Jan-2027"_s},
               {u"Sales \u20b946.73 K"_s, u"\u20b946.73 K"_s}};
  for (const auto& c : cases) {
    const QString kept = text_keep::together(c.text);
    const QString keptSpan = text_keep::together(c.span);
    // The marked text no longer contains the plain span, so each form is searched for its own. The
    // joiners also move the end: in "Profit & Loss A/c" both spans start at 14, but the plain one
    // ends at 17.
    const int from = kept.indexOf(keptSpan), to = from + keptSpan.size();
    ASSERT_GE(from, 0) << c.text.toStdString();
    const int plainFrom = c.text.indexOf(c.span), plainTo = plainFrom + c.span.size();
    // A line starting exactly at a or b is fine, since the span then begins a line or has just
    // ended. For 14 to 17, starts of 15 and 16 count as breaks.
    const auto inside = [](const QList<int>& starts, int a, int b) {
      for (int s : starts)
        if (s > a && s < b) return true;
      return false;
    };
    // One breaking width is enough for the plain text, while the kept text must hold at each width
    // tried.
    bool plainBreaks = false;
    const double spanWidth = widthOf(keptSpan, font), full = widthOf(kept, font);
    // The widths go up pixel by pixel from just above the span alone to just past the whole text
    // on one line.
    for (double w = std::ceil(spanWidth) + 1; w <= full + 1; w += 1) {
      EXPECT_FALSE(inside(lineStarts(kept, font, w), from, to)) << c.text.toStdString() << " broken at " << w;
      plainBreaks = plainBreaks || inside(lineStarts(c.text, font, w), plainFrom, plainTo);
    }
    EXPECT_TRUE(plainBreaks) << c.text.toStdString() << ": the plain text never breaks inside its span, so this proves nothing";
  }
}

}  // namespace text_keep_test
