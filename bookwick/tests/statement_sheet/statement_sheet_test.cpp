// The sheet's money text, blank rows, the one column width (measured once per set of sections and text
// scale), the tie sentence and the footnote.
#include "kits/statement_sheet/statement_sections.h"
#include "kits/statement_sheet/statement_sheet.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace statement_sheet_test {

constexpr auto kNone = std::nullopt;

TEST(StatementAmount, IndianGroupingWithoutSign) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1234, "1,234.00"},
      {100000, "1,00,000.00"},
      {1234567.891, "12,34,567.89"},
      {-12345678.5, "1,23,45,678.50"},
      {0, "0.00"},
      {-0.0, "0.00"},
      {0.004, "0.00"},
      {-0.004, "0.00"},
      {7, "7.00"},
      {999, "999.00"},
      {-1000, "1,000.00"},
      {10000, "10,000.00"},
      {99999.5, "99,999.50"},
      // Rounded before grouping: the carry makes a new group.
      {999999.999, "10,00,000.00"},
      {12.345678, "12.35"},
      {123456789.01, "12,34,56,789.01"},
      {-98765432109.99, "98,76,54,32,109.99"},
      {1e15, "1,00,00,00,00,00,00,000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(statementAmount(c.value), QString::fromUtf8(c.text)) << c.value;
  // No number to write.
  EXPECT_EQ(statementAmount(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("—"));
  EXPECT_EQ(statementAmount(-std::numeric_limits<double>::infinity()), QStringLiteral("—"));
}

TEST(StatementRow, BlankWhenNoFigureEitherSide) {
  const struct {
    std::optional<double> left, right;
    bool blank;
  } cases[] = {{kNone, kNone, true},   {0.004, kNone, true}, {0.004, -0.005, true}, {0, 0, true},
               {0.006, kNone, false},  {kNone, -3, false},   {0.004, 12, false}};
  for (const auto& c : cases)
    EXPECT_EQ(StatementRow(QStringLiteral("Suspense"), c.left, c.right).isBlank(), c.blank)
        << c.left.value_or(-1) << " " << c.right.value_or(-1);
}

// A measure that counts its calls and gives 10 a character, 20 for a total's.
struct CountingMeasure {
  int calls = 0;
  QStringList seen;
  StatementTextWidth operator()(double scale) {
    return [this, scale](const QString& text, bool total) {
      ++calls;
      seen << (total ? QStringLiteral("T:") : QStringLiteral("F:")) + text;
      return text.size() * (total ? 20.0 : 10.0) * scale / 10;
    };
  }
};

TEST(StatementColumnWidth, WidestTextPlusTwoHeldTo72And118) {
  CountingMeasure m;
  // Widest a total of 2 × 8 characters = 16 at scale 1: held up to 72.
  const std::vector<StatementSection> small{StatementSection({StatementRow(QStringLiteral("Cash"), 1234, kNone)})};
  EXPECT_EQ(statementColumnWidth(small, m(1.0)), 72);
  EXPECT_EQ(m.seen, (QStringList{"F:1,234.00", "T:1,234.00", "T:0.00"}));

  // At scale 10 a total of "1,234.00" is 160 wide; the row figure 80: held down to 118.
  EXPECT_EQ(statementColumnWidth(small, m(10.0)), 118);
  // Between the bounds: widest + 2.
  EXPECT_EQ(statementColumnWidth(small, m(5.0)), 2 * 8 * 5 + 2);

  // Absent and tiny figures are not measured; a section's zero totals always are.
  m.seen.clear();
  const std::vector<StatementSection> tiny{
      StatementSection({StatementRow(QStringLiteral("Round off"), 0.004, kNone)}),
      StatementSection({}, QStringLiteral("EMPTY"))};
  statementColumnWidth(tiny, m(1.0));
  EXPECT_EQ(m.seen, (QStringList{"T:0.00", "T:0.00", "T:0.00", "T:0.00"}));
  // No sections at all: nothing to measure, the narrowest column.
  EXPECT_EQ(statementColumnWidth({}, m(1.0)), 72);
}

TEST(StatementColumnWidth, TheHouseFontsFromSmallFiguresToCrores) {
  const std::vector<StatementSection> small{StatementSection(
      {StatementRow(QStringLiteral("Cash"), 120, kNone), StatementRow(QStringLiteral("Capital"), kNone, 120)})};
  EXPECT_EQ(StatementSections(small).columnWidth(1.0), 72);
  EXPECT_EQ(StatementSections(small).columnWidth(1.3), 72);

  const std::vector<StatementSection> crores{StatementSection(
      {StatementRow(QStringLiteral("Sundry Debtors"), 45678901.25, kNone),
       StatementRow(QStringLiteral("Capital"), kNone, 45678901.25)})};
  // Four and a half crore at the normal scale: between the bounds, the bold total the widest.
  const double atOne = StatementSections(crores).columnWidth(1.0);
  const double total = statementTextWidth(1.0)(QStringLiteral("4,56,78,901.25"), true);
  EXPECT_GT(atOne, 72);
  EXPECT_LT(atOne, 118);
  EXPECT_DOUBLE_EQ(atOne, total + 2);
  EXPECT_GT(total, statementTextWidth(1.0)(QStringLiteral("4,56,78,901.25"), false));
  // Several crores at a large scale: stopped at 118, wider than that texts are.
  const std::vector<StatementSection> many{StatementSection({StatementRow(QStringLiteral("Loans"), 987654321.5, kNone)})};
  EXPECT_EQ(StatementSections(many).columnWidth(1.3), 118);
  EXPECT_GT(statementTextWidth(1.3)(QStringLiteral("98,76,54,321.50"), true), 118);
}

// Only texts near the widest estimate are laid out; the width is the one laying out every text gives.
TEST(StatementColumnWidth, TheEstimateSkipsNarrowTextsWithoutChangingTheWidth) {
  std::vector<StatementRow> rows;
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 400; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Sizes from paise to a few crores, both sides.
    const double amount = double(x % 100000) / 100 * std::pow(10.0, double(i % 6));
    const std::optional<double> left = i % 2 ? std::optional<double>(amount) : kNone;
    const std::optional<double> right = i % 2 ? kNone : std::optional<double>(amount);
    rows.emplace_back(QStringLiteral("Ledger"), left, right);
  }
  // Sections of ten rows, so the totals stay near the figures' size.
  std::vector<StatementSection> one;
  for (std::size_t i = 0; i < rows.size(); i += 10)
    one.emplace_back(std::vector<StatementRow>(rows.begin() + long(i), rows.begin() + long(i + 10)));
  for (const double scale : {0.85, 1.0, 1.3, 2.0}) {
    int laidOut = 0;
    const StatementMeasure house = statementMeasure(scale);
    const StatementMeasure counted([&](const QString& t, bool total) { ++laidOut; return house.width(t, total); },
                                   house.estimate);
    const double pruned = statementColumnWidth(one, counted);
    EXPECT_EQ(pruned, statementColumnWidth(one, StatementMeasure(statementTextWidth(scale)))) << scale;
    EXPECT_LT(laidOut, 200) << scale;
    EXPECT_GT(laidOut, 0) << scale;
  }
  // Between the bounds: the widest laid-out text (here the bold total) plus 2.
  const std::vector<StatementSection> lakhs{StatementSection({StatementRow(QStringLiteral("a"), 123456.78, kNone),
                                                              StatementRow(QStringLiteral("b"), 987654.32, kNone)})};
  const double exact = std::max({statementTextWidth(1.0)(QStringLiteral("1,23,456.78"), false),
                                 statementTextWidth(1.0)(QStringLiteral("9,87,654.32"), false),
                                 statementTextWidth(1.0)(QStringLiteral("11,11,111.10"), true)});
  EXPECT_DOUBLE_EQ(statementColumnWidth(lakhs, statementMeasure(1.0)), std::clamp(exact + 2, 72.0, 118.0));
}

TEST(StatementSections, MeasuresOncePerScaleAndCopiesShareIt) {
  CountingMeasure m;
  const StatementSections sections({StatementSection({StatementRow(QStringLiteral("Cash"), 500, 20)})},
                                   [&m](double s) { return m(s); });
  const double w = sections.columnWidth(1.3);
  const int first = m.calls;
  EXPECT_EQ(first, 4);
  EXPECT_EQ(sections.columnWidth(1.3), w);
  const StatementSections copy = sections;  // the same sections given to a sheet built again
  EXPECT_EQ(copy.columnWidth(1.3), w);
  EXPECT_TRUE(copy == sections);
  EXPECT_EQ(m.calls, first);
  sections.columnWidth(1.0);
  EXPECT_EQ(m.calls, 2 * first);
  sections.columnWidth(1.3);
  sections.columnWidth(1.0);
  EXPECT_EQ(m.calls, 2 * first);
}

TEST(StatementSections, RowTextsForTheView) {
  const StatementSections sections({StatementSection(
      {StatementRow(QStringLiteral("Round off"), 0.004, kNone), StatementRow(QStringLiteral("Drawings"), -2500, kNone),
       StatementRow(QStringLiteral("Gross Profit"), kNone, 1234567.891, QStringLiteral("c/d"))},
      QStringLiteral("TRADING ACCOUNT"))});
  ASSERT_EQ(sections.count(), 1);
  const StatementSectionView& s = sections.list().at(0);
  EXPECT_EQ(s.heading, QStringLiteral("TRADING ACCOUNT"));
  EXPECT_EQ(s.totalLabel, QStringLiteral("Total"));
  EXPECT_EQ(s.leftTotal, QStringLiteral("2,500.00"));  // the 0.004 adds nothing
  EXPECT_EQ(s.rightTotal, QStringLiteral("12,34,567.89"));
  ASSERT_NE(s.rows, nullptr);
  ASSERT_EQ(s.rows->count(), 3);
  const StatementRowView &tiny = s.rows->at(0), &negative = s.rows->at(1), &tagged = s.rows->at(2);
  EXPECT_EQ(tiny.left, QStringLiteral("—"));
  EXPECT_FALSE(tiny.leftShown);
  EXPECT_TRUE(tiny.blank);
  EXPECT_EQ(negative.left, QStringLiteral("2,500.00"));
  EXPECT_TRUE(negative.leftShown);
  EXPECT_FALSE(negative.blank);
  EXPECT_EQ(negative.tag, QString());
  EXPECT_EQ(tagged.tag, QStringLiteral("c/d"));
  EXPECT_EQ(tagged.right, QStringLiteral("12,34,567.89"));
  EXPECT_EQ(tagged.left, QStringLiteral("—"));
  // No heading: an empty one, which the sheet does not draw.
  EXPECT_EQ(StatementSections({StatementSection({})}).list().at(0).heading, QString());
}

TEST(StatementTexts, TieSentenceAndFootnote) {
  const QString ties = QStringLiteral("The trial balance agrees at 4,52,300.00.");
  EXPECT_EQ(statementTieSentence(ties, {}), ties);
  EXPECT_EQ(statementTieSentence(ties, {QStringLiteral("The trial balance is out by 1,250.00")}),
            QStringLiteral("The trial balance is out by 1,250.00."));
  EXPECT_EQ(statementTieSentence(QStringLiteral("Both accounts balance."),
                                 {QStringLiteral("Trading Account is out by 10.00"),
                                  QStringLiteral("Profit & Loss Account is out by 2.50")}),
            QStringLiteral("Trading Account is out by 10.00. Profit & Loss Account is out by 2.50."));

  EXPECT_EQ(statementFootnote(kNone), QStringLiteral("A line reading “—” has no balance on that side."));
  EXPECT_EQ(statementFootnote(QStringLiteral("Figures as on 31-03-2025.")),
            QStringLiteral("A line reading “—” has no balance on that side. Figures as on 31-03-2025."));
}

}  // namespace statement_sheet_test
