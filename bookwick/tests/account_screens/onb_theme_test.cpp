// The report palette, the ranking shades and change colours, and the style factories' defaults and
// overrides.
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/report/onb_widgets.h"
#include "sql_lab/fmt.h"
#include "sql_lab/sql_lab_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace onb_theme_test {

// Calls the theme, text style, widget and number formatting functions directly and compares what
// they return with fixed values; nothing is drawn. Colours are written as 0xAARRGGBB, so the
// leading FF means opaque. Many style fields are optional and are read with `*`, which relies on
// the factory having set them. Most tests are tables of input and expected output, with the name
// or input added to the message where a bare number would not tell which row failed.
TEST(OnbThemeTest, TwoInstancesByBrightness) {
  EXPECT_TRUE(OnbTheme::of(true).isDark);
  EXPECT_EQ(OnbTheme::of(true).ink, 0xFFE8E8EDu);
  EXPECT_EQ(OnbTheme::of(true).page, 0xFF121218u);
  EXPECT_FALSE(OnbTheme::of(false).isDark);
  EXPECT_EQ(OnbTheme::of(false).ink, 0xFF1A1A2Eu);
  EXPECT_EQ(OnbTheme::of(false).card, 0xFFFFFFFFu);
  EXPECT_EQ(OnbTheme::of(false).errorInk, 0xFF991B1Bu);
  EXPECT_EQ(OnbTheme::of(true).warnInk, 0xFFFFC24Bu);
  EXPECT_EQ(&OnbTheme::of(true), &OnbTheme::dark()) << "constants, never built again";
}

TEST(OnbThemeTest, ShadesRunFromBaseToPartner) {
  // The arguments are the family, a position counted from 0 and how many shades there are, so 0 of
  // 5 is the base and 4 of 5 the partner.
  EXPECT_EQ(OnbTheme::shade(OnbFamily::income, 0, 5), 0xFF16A34Au);
  EXPECT_EQ(OnbTheme::shade(OnbFamily::income, 4, 5), 0xFF86EFACu);
  // Positions outside the range stay at the nearer end: 7 of 5 gives the last shade, and -3 in the
  // next check gives the first.
  EXPECT_EQ(OnbTheme::shade(OnbFamily::income, 7, 5), 0xFF86EFACu);
  EXPECT_EQ(OnbTheme::shade(OnbFamily::income, -3, 5), 0xFF16A34Au);
  // With one shade or none there is no distance from first to last to divide by, so the base
  // colour is given whatever the position.
  EXPECT_EQ(OnbTheme::shade(OnbFamily::expense, 3, 1), 0xFFEF4444u);
  EXPECT_EQ(OnbTheme::shade(OnbFamily::expense, 3, 0), 0xFFEF4444u);
  // Halfway between 0x4B5563 and 0xD1D5DB, each channel rounded: 0x8E, 0x95, 0x9F.
  EXPECT_EQ(OnbTheme::shade(OnbFamily::neutral, 1, 3), 0xFF8E959Fu);
}

TEST(OnbThemeTest, ChangeColours) {
  // The values double as indexes into the `light` and `dark` arrays below, so the order here and
  // there must stay the same.
  enum Tone { Red, Green, Grey };
  const struct {
    OnbFamily family;
    double change;
    // Whether a rise is good depends on the family: expense up 12.5 is red, income up 12.5 is
    // green. Zero is grey, negative zero included. NaN is red for both families tried, so a figure
    // that could not be worked out never looks like a gain or like no change.
    Tone tone;
  } cases[] = {{OnbFamily::expense, 12.5, Red},  {OnbFamily::expense, -3, Green}, {OnbFamily::income, 12.5, Green},
               {OnbFamily::stock, -0.1, Red},    {OnbFamily::income, 0, Grey},    {OnbFamily::expense, -0.0, Grey},
               {OnbFamily::neutral, 5, Green},   {OnbFamily::expense, std::numeric_limits<double>::quiet_NaN(), Red},
               {OnbFamily::income, std::numeric_limits<double>::quiet_NaN(), Red}};
  // Per theme: red, green, grey.
  const quint32 light[] = {0xFFAF0F0F, 0xFF0D5D2A, 0xFF464F5C}, dark[] = {0xFFF58B8B, 0xFF1AC258, 0xFFA1ABB8};
  // Every row is checked in both themes; the tone must stay the same while the colour changes.
  for (const auto& c : cases) {
    EXPECT_EQ(OnbTheme::deltaColor(c.family, c.change, false), light[c.tone]) << c.change;
    EXPECT_EQ(OnbTheme::deltaColor(c.family, c.change, true), dark[c.tone]) << c.change;
  }
}

TEST(OnbTextTest, DefaultsAndOverrides) {
  EXPECT_EQ(OnbText::reportSupport(false), 0xFF4B5563u);
  EXPECT_EQ(OnbText::reportSupport(true), 0xFF9494A4u);
  // The size is optional in a style, hence the `*`; `tabular` is a plain flag.
  EXPECT_EQ(*OnbText::metric(false).size, 14.5);
  EXPECT_TRUE(OnbText::metric(false).tabular);
  EXPECT_EQ(*OnbText::title(false).size, 17);
  // An empty family is tested here, against reportTitle below, which names its own.
  EXPECT_FALSE(OnbText::title(false).family) << "plain styles take the surrounding family";
  EXPECT_EQ(*OnbText::reportTitle(false).size, 18);
  EXPECT_EQ(*OnbText::reportTitle(false).weight, 700);
  EXPECT_EQ(*OnbText::reportTitle(false).family, "Inter");
  // reportAction and chip get the same arguments, so the weight is a difference that reportAction
  // itself brings.
  EXPECT_EQ(*OnbText::reportAction(false, {}, false).weight, 600) << "the override wins over the chip's 500";
  EXPECT_EQ(*OnbText::chip(false, {}, false).weight, 500);
  const OnbStyle body = OnbText::reportBody(false);
  EXPECT_EQ(*body.color, 0xFF4B5563u);
  EXPECT_EQ(*body.size, 14);
  EXPECT_EQ(*body.lineHeight, 1.4);
  EXPECT_EQ(*OnbText::reportExact(true).weight, 500);
  EXPECT_TRUE(OnbText::reportExact(true).tabular);
  EXPECT_EQ(*OnbText::reportKicker(false).size, 12);
  EXPECT_EQ(*OnbText::reportHero(false).size, 34);
  EXPECT_EQ(*OnbText::reportHero(false).weight, 700);
  EXPECT_EQ(*OnbText::reportChart(false).color, 0xFF4B5563u);
  // The second argument switches the chart text from the support grey to ink, here the dark
  // theme's.
  EXPECT_EQ(*OnbText::reportChart(true, true).color, 0xFFE8E8EDu);
  EXPECT_EQ(*OnbText::reportChart(false).size, 12);
  EXPECT_EQ(*OnbText::kicker(false).letterSpacing, 1.2);
  // No colour given means ink for a badge as well: 0xFFE8E8ED is the dark theme's ink.
  EXPECT_EQ(*OnbText::badge(true, std::nullopt).color, 0xFFE8E8EDu);
}

TEST(OnbDeckTextTest, TabularOnlyForBoldByDefault) {
  EXPECT_TRUE(OnbDeckText::bold(false, 20).tabular);
  // The two {} leave the optional arguments in between unset, to reach the last one, which turns
  // tabular figures off.
  EXPECT_FALSE(OnbDeckText::bold(false, 20, {}, {}, false).tabular);
  EXPECT_FALSE(OnbDeckText::semibold(false, 14).tabular);
  EXPECT_FALSE(OnbDeckText::regular(false, {}, 14).tabular);
  // In order: dark, no colour, size 14, line height 1.5, italic.
  const OnbStyle r = OnbDeckText::regular(true, std::nullopt, 14, 1.5, true);
  EXPECT_EQ(*r.color, 0xFFE8E8EDu) << "none means ink";
  EXPECT_EQ(*r.lineHeight, 1.5);
  EXPECT_TRUE(r.italic);
  EXPECT_EQ(*OnbDeckText::semibold(false, 14).lineHeight, 1.21);
  // The spacing is set to 0 and not left empty, so the style fixes it and does not leave it open.
  EXPECT_EQ(*OnbDeckText::semibold(false, 14).letterSpacing, 0);
}

TEST(SqlLabTextTest, FixedStylesInInkAndGrey) {
  // These styles take no brightness argument, so each has a single expected colour unless the
  // caller passes one, as the "caption red" and "badge" rows do.
  const struct {
    const char* name;
    OnbStyle style;
    int weight;
    double size;
    quint32 color;
    bool tabular;
  } cases[] = {
      {"title", SqlLabText::title(), 800, 17, 0xFF1A1A2E, false},
      {"hero", SqlLabText::hero(), 800, 34, 0xFF1A1A2E, true},
      {"label", SqlLabText::label(), 400, 12.5, 0xFF6B7280, false},
      {"labelStrong", SqlLabText::labelStrong(), 700, 12.5, 0xFF1A1A2E, false},
      {"rowName", SqlLabText::rowName(), 600, 14.5, 0xFF1A1A2E, false},
      {"caption", SqlLabText::caption(), 400, 12.5, 0xFF6B7280, false},
      {"caption red", SqlLabText::caption(0xFFEF4444), 400, 12.5, 0xFFEF4444, false},
      {"kicker", SqlLabText::kicker(), 800, 11, 0xFF6B7280, false},
      {"badge", SqlLabText::badge(0xFF16A34A), 700, 10.5, 0xFF16A34A, false},
      {"stockHeading", SqlLabText::stockHeading(), 600, 14.5, 0xFF1A1A2E, false},
      {"stockHeading 18", SqlLabText::stockHeading(18), 600, 18, 0xFF1A1A2E, false},
      {"stockPrimary", SqlLabText::stockPrimary(), 600, 17, 0xFF1A1A2E, true},
      {"stockSupporting", SqlLabText::stockSupporting(), 500, 14.5, 0xFF6B7280, true},
      {"detail", SqlLabText::detail(), 400, 11, 0xFF6B7280, false},
      {"chip unselected", SqlLabText::chip({}, false), 500, 12.5, 0xFF1A1A2E, false},
  };
  // The name in each message is the only clue to the row, since several rows share the same
  // weight, size or colour.
  for (const auto& c : cases) {
    EXPECT_EQ(*c.style.weight, c.weight) << c.name;
    EXPECT_EQ(*c.style.size, c.size) << c.name;
    EXPECT_EQ(*c.style.color, c.color) << c.name;
    EXPECT_EQ(c.style.tabular, c.tabular) << c.name;
  }
  // Line height and letter spacing are checked apart from the table, just for these four styles.
  EXPECT_EQ(*SqlLabText::hero().lineHeight, 1.05);
  EXPECT_EQ(*SqlLabText::kicker().letterSpacing, 1.2);
  EXPECT_EQ(*SqlLabText::caption().lineHeight, 1.4);
  EXPECT_EQ(*SqlLabText::detail().lineHeight, 1.3);
}

TEST(OnbWidgetsTest, DeltaChip) {
  // With no change to report there is no chip at all, which differs from a change of 0, which gets
  // one.
  EXPECT_FALSE(OnbWidgets::deltaChip(std::nullopt, OnbFamily::income, QStringLiteral("last month"), false));
  // Zero counts as up but is grey and has no sign: "0.0%". A rise gets an explicit plus and a fall
  // keeps its minus, both with one decimal.
  const struct {
    double change;
    bool up;
    quint32 color;
    const char* figure;
  } cases[] = {{0, true, 0xFF464F5C, "0.0%"}, {-4.2, false, 0xFFAF0F0F, "-4.2%"}, {12.5, true, 0xFF0D5D2A, "+12.5%"}};
  for (const auto& c : cases) {
    const auto chip = OnbWidgets::deltaChip(c.change, OnbFamily::income, QStringLiteral("last month"), false);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->up, c.up) << c.change;
    EXPECT_EQ(chip->color, c.color) << c.change;
    // The dark chip must match deltaColor for the same change, so chips and other change figures
    // cannot drift apart. The basis is empty here, which must not affect the colour.
    EXPECT_EQ(OnbWidgets::deltaChip(c.change, OnbFamily::income, QString(), true)->color,
              OnbTheme::deltaColor(OnbFamily::income, c.change, true));
    EXPECT_EQ(chip->figure, QString::fromLatin1(c.figure)) << c.change;
    EXPECT_EQ(chip->basis, "vs last month");
  }
}

TEST(OnbWidgetsTest, HeroSizeAndRankBar) {
  // 360 is the first width with the large size; one less drops to 27, and an unknown width is
  // treated as wide enough.
  EXPECT_EQ(OnbWidgets::heroSize(360), 34);
  EXPECT_EQ(OnbWidgets::heroSize(359), 27);
  EXPECT_EQ(OnbWidgets::heroSize(std::nullopt), 34);
  // One crore is 10,000,000, so 12,345,678 is 1.2345678 crore, shown with two decimals.
  EXPECT_EQ(OnbFmt::compact(12345678.0), QString::fromUtf8("₹1.23 Cr"));
  // The fraction is held between 0.015 and 1: a zero still gets a thin bar, 2 fills the row, and
  // 0.4 passes unchanged. NaN, which no ordinary comparison would catch, ends at the lower limit
  // too.
  EXPECT_EQ(OnbWidgets::rankBarFraction(0), 0.015);
  EXPECT_EQ(OnbWidgets::rankBarFraction(2), 1.0);
  EXPECT_EQ(OnbWidgets::rankBarFraction(0.4), 0.4);
  EXPECT_EQ(OnbWidgets::rankBarFraction(std::numeric_limits<double>::quiet_NaN()), 0.015);
}

TEST(OnbWidgetsTest, RowCountMenu) {
  // Turns the menu into plain text, with a star before the entry in use, so that one comparison
  // covers the entries, their order and the current mark.
  auto labels = [](int total, int shown) {
    QStringList out;
    for (const auto& e : OnbWidgets::rowCountEntries(total, shown))
      out << (e.current ? QStringLiteral("*") : QString()) + e.label;
    return out;
  };
  // Ten rows are the smallest choice, so the menu has a purpose only from 11 rows on.
  EXPECT_FALSE(OnbWidgets::rowCountWorthShowing(10));
  EXPECT_TRUE(OnbWidgets::rowCountWorthShowing(11));
  EXPECT_EQ(OnbWidgets::rowCountButton(11, 10), "Top 10");
  EXPECT_EQ(labels(11, 10), (QStringList{"*10", "All"}));
  // The steps are 10, 15, 25 and 50, and only those below the total are listed: 30 rows leave out
  // 50, and 11 rows keep just 10.
  EXPECT_EQ(labels(30, 15), (QStringList{"10", "*15", "25", "All"}));
  // Showing as many rows as there are counts as "All", so the star is on the last entry and the
  // button reads the same.
  EXPECT_EQ(labels(60, 60), (QStringList{"10", "15", "25", "50", "*All"}));
  EXPECT_EQ(OnbWidgets::rowCountButton(60, 60), "All");
  // "All" carries -1 and not the row count, so code that uses the value must treat -1 as no limit.
  EXPECT_EQ(OnbWidgets::rowCountEntries(30, 10).back().value, -1);
}

TEST(SqlFmtTest, WorkedExamplesAndEdges) {
  // Neither NaN nor infinity has digits to group, so both must come out as words, with the sign
  // kept on -Infinity.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Digits are grouped the Indian way, the last three and then pairs: 1234567 becomes 12,34,567.
  // Quantities round to three decimals, so 1.2346 gives 1.235, but 0.0004 keeps its digits and
  // does not turn into 0. Extremely small or large values such as 1e-13 and 2e18 switch to an
  // exponent.
  const struct {
    // money and moneyFixed drop the minus sign while the stock versions keep it: -1234.5 is
    // ₹1,234.50 from one and -₹1,234.50 from the other. Use the stock versions where the direction
    // matters.
    QString got;
    // In short amounts a lakh is 100,000, so 1234567 gives 12.35 L. The unit is picked before
    // rounding: 99999.6 is under a lakh, so it is written in whole rupees as ₹1,00,000 and not as
    // ₹1.00 L.
    const char* want;
  } cases[] = {
      {SqlFmt::stockQuantity(1234567), "12,34,567"},
      {SqlFmt::stockQuantity(1234.5), "1,234.5"},
      {SqlFmt::stockQuantity(123456.125), "1,23,456.125"},
      {SqlFmt::stockQuantity(-2.25), "-2.25"},
      {SqlFmt::stockQuantity(0.0004), "0.0004"},
      {SqlFmt::stockQuantity(0.0005678), "0.0005678"},
      {SqlFmt::stockQuantity(1.2346), "1.235"},
      {SqlFmt::stockQuantity(0), "0"},
      {SqlFmt::stockQuantity(-0.0), "0"},
      {SqlFmt::stockQuantity(1e-13), "1.000e-13"},
      {SqlFmt::stockQuantity(-1e-13), "-1.000e-13"},
      {SqlFmt::stockQuantity(2e18), "2.000e+18"},
      {SqlFmt::stockQuantity(nan), "NaN"},
      {SqlFmt::stockQuantity(-inf), "-Infinity"},
      {SqlFmt::money(1234567), "₹12,34,567"},
      {SqlFmt::money(-1234.5), "₹1,234.50"},
      {SqlFmt::money(100.003), "₹100.003"},
      {SqlFmt::money(100.0004), "₹100"},
      {SqlFmt::stockMoney(-1234.5), "-₹1,234.50"},
      {SqlFmt::stockMoney(0), "₹0"},
      {SqlFmt::moneyFixed(12), "₹12.00"},
      {SqlFmt::moneyFixed(-12), "₹12.00"},
      {SqlFmt::moneyAbbr(25000000), "₹2.50 Cr"},
      {SqlFmt::moneyAbbr(1234567), "₹12.35 L"},
      {SqlFmt::moneyAbbr(99999.6), "₹1,00,000"},
      {SqlFmt::moneyAbbr(4567.4), "₹4,567"},
      {SqlFmt::stockMoneyAbbr(-45678.4), "-₹45,678"},
      {SqlFmt::rateWithSymbol(QStringLiteral(" kg "), 120), "₹120/kg"},
      {SqlFmt::rateWithSymbol(QStringLiteral("   "), 99.5), "₹99.50 per unit"},
      {SqlFmt::count(1500), "1,500"},
  };
  // The expected texts contain the rupee sign, so they must be read as UTF-8; Latin-1, used for
  // plain texts elsewhere here, would garble it.
  for (const auto& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

}  // namespace onb_theme_test
