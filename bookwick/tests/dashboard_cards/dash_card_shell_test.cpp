// The card shell's texts as tables (money in whole rupees with its sign rule, card dates, stroked icons),
// the grid colour by theme and the metric tile's height by text scale.
#include "kits/base/app_brightness.h"
#include "kits/dashboard_cards/dash_card_shell.h"
#include "kits/dashboard_cards/metric_card.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace dash_card_shell_test {

QString u8(const char* s) { return QString::fromUtf8(s); }

TEST(DashMoney, WholeRupeesWithTheSignOnlyBelowZero) {
  const struct {
    double amount;
    const char* want;
  } cases[] = {{0, "₹0"},
               {-0.0, "₹0"},
               {-0.001, "-₹0"},
               {10'000'000, "₹1,00,00,000"},
               {-250.75, "-₹250"},
               {99.996, "₹100"},
               {1234.99, "₹1,234"},
               {-123456.40, "-₹1,23,456"},
               {999, "₹999"},
               {std::numeric_limits<double>::quiet_NaN(), "—"},
               {std::numeric_limits<double>::infinity(), "—"}};
  for (const auto& c : cases) EXPECT_EQ(dashMoney(c.amount), u8(c.want)) << c.amount;
}

// A text that does not qualify comes back unchanged: seven characters, a month of 00 or 13,
// letters in the month's place. Characters past the eighth are ignored, so "202503319" still reads
// 31-Mar-2025.
TEST(DashDate, EightCharactersWithARealMonthBecomeACardDate) {
  const struct {
    const char* in;
    const char* want;
  } cases[] = {{"20250331", "31-Mar-2025"}, {"2025033", "2025033"},     {"20251331", "20251331"},
               {"20250031", "20250031"},    {"202503319", "31-Mar-2025"}, {"2025ab31", "2025ab31"},
               {"20241201", "01-Dec-2024"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(dashDate(u8(c.in)), u8(c.want)) << c.in;
}

TEST(DashIconSvg, StrokesInLowerCaseHexWithLeadingZerosAndHoldsOnlyTheMarkup) {
  const QString svg = dashIconSvg(QStringLiteral("<path d=\"M4 12h16\"/>"), QColor::fromRgba(0xFF0A2813));
  EXPECT_TRUE(svg.contains(QStringLiteral("stroke=\"#0a2813\""))) << svg.toStdString();
  EXPECT_TRUE(svg.startsWith(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                            "viewBox=\"0 0 24 24\" fill=\"none\"")));
  for (const char* attr : {"stroke-width=\"2\"", "stroke-linecap=\"round\"", "stroke-linejoin=\"round\""})
    EXPECT_TRUE(svg.contains(QLatin1String(attr))) << attr;
  // The opening tag must end right before the given markup, and nothing but the end tag may follow
  // it.
  EXPECT_TRUE(svg.endsWith(QStringLiteral("><path d=\"M4 12h16\"/></svg>")));
  // Alpha is dropped, not written as a fourth pair.
  EXPECT_TRUE(dashIconSvg({}, QColor::fromRgba(0x80ABCDEF)).contains(QStringLiteral("stroke=\"#abcdef\"")));
}

TEST(DashChartGrid, GreyByThemeAtSeventyPercent) {
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    const QColor c = dashChartGrid();
    // The mask leaves alpha out of the colour check. Alpha is compared on its own with a
    // tolerance, because 0.7 has no exact value in the colour's integer channels.
    EXPECT_EQ(c.rgb() & 0xFFFFFF, dark ? 0x2C2C3Au : 0xE5E7EBu);
    EXPECT_NEAR(c.alphaF(), 0.7, 0.01);
  }
  // The brightness is one shared instance, so it is put back for the tests that run after this
  // one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

// The height is two label lines, the value row and two basis lines plus a fixed 52 that does not
// grow with the text: 30 + 34 + 26 + 52 = 142 at scale 1.0, and 45 + 46.8 + 39 + 52 = 182.8 at
// 1.5.
TEST(MetricCardHeight, FixedByTheTextScaleAlone) {
  const struct {
    double scale;
    double label, value, basis, height;
  } cases[] = {{1.0, 30, 34, 26, 142}, {1.5, 45, 46.8, 39, 182.8}, {1.3, 39, 40.56, 33.8, 165.36}};
  for (const auto& c : cases) {
    EXPECT_NEAR(MetricCard::linesHeight(c.scale, MetricCard::labelStyle(c.scale), 2), c.label, 1e-9) << c.scale;
    EXPECT_NEAR(MetricCard::valueRowHeight(c.scale), c.value, 1e-9) << c.scale;
    EXPECT_NEAR(MetricCard::linesHeight(c.scale, MetricCard::basisStyle(c.scale), 2), c.basis, 1e-9) << c.scale;
    EXPECT_NEAR(MetricCard::heightOf(c.scale), c.height, 1e-9) << c.scale;
  }
  // At scale 1 the value line (31.2) is under the icon square, so the row is the square's 34.
  EXPECT_NEAR(MetricCard::linesHeight(1, MetricCard::valueStyle(1), 1), 31.2, 1e-9);
}

TEST(MetricCardStyles, SizesAndColoursOfTheTileTexts) {
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    // The value style is taken at scale 1.5, unlike the other two, so its 36 pixels stand for 24
    // at scale 1.
    const auto label = MetricCard::labelStyle(1), value = MetricCard::valueStyle(1.5), basis = MetricCard::basisStyle(1);
    EXPECT_EQ(label.style.font.pixelSize(), 12);
    EXPECT_DOUBLE_EQ(label.style.letterSpacing, 0.2);
    EXPECT_EQ(label.style.weight, 600);
    EXPECT_EQ(value.style.font.pixelSize(), 36);
    EXPECT_TRUE(value.style.tabular);
    EXPECT_EQ(basis.style.weight, 500);
    EXPECT_EQ(basis.style.color.rgb() & 0xFFFFFF, dark ? 0x8A8A9Au : 0x6B7280u);
  }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

}  // namespace dash_card_shell_test
