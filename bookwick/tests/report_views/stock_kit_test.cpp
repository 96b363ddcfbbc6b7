// The stock detail kit: the days-left colours as a table in both palettes, the period card's range text,
// both app bars' layouts and how they draw, and the information sheet with no paragraphs.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/report/views/stock_detail_kit.h"
#include "tests/report_views/view_host.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace stock_kit_test {

// Checks the stock views twice over: first the pure functions of stock_kit_rules with fixed
// inputs, then QML items loaded through ViewHost that should show the same results. The numbers
// expected of the rules return in the drawn checks, such as the 56 and 144 px bars and the red
// pill at 6.5 days. Text scale and brightness are application-wide singletons, so the drawing test
// moves them in a set order, settles the layout after each move and ends by putting both back. The
// sheet test runs on a host of its own.
QString qs(const char* s) { return QString::fromUtf8(s); }

// Runs each row through daysLeftColors twice, light and dark, then checks the wording apart from
// the colours. The rows sit on both sides of the graded limits: 6.5 is red, 7 and 29.9 are amber,
// 30 is green, so 7 and 30 each belong to the band they open.
TEST(StockKitCases, DaysLeftColoursAndText) {
  // One input with its expected colours. The light pair is written out in full, while the dark
  // pair is worked out from the accent in the loop.
  struct Case {
    std::optional<double> days;
    bool graded;
    quint32 fill, text;  // light palette
    // Zero can serve as the marker because the accents in the table are all opaque, with 0xFF in
    // the top byte.
    quint32 accent;      // 0: no dark tint
  };
  const OnbTheme& light = OnbTheme::light();
  // Two rows hold 7 days and differ in the graded flag alone: ungraded gives violet and graded
  // gives amber, which shows that the flag picks the colour and not just the number.
  const Case cases[] = {
      {std::nullopt, false, light.track, light.muted, 0},
      {6.5, true, 0xFFFEF2F2u, 0xFF991B1Bu, 0xFFEF4444u},
      {7, false, 0xFFF5F3FFu, 0xFF6D28D9u, 0xFF8B5CF6u},
      {7, true, 0xFFFFFBEBu, 0xFF92400Eu, 0xFF92400Eu},
      {29.9, true, 0xFFFFFBEBu, 0xFF92400Eu, 0xFF92400Eu},
      {30, true, 0xFFECFDF5u, 0xFF065F46u, 0xFF065F46u},
  };
  for (const Case& c : cases) {
    // The trace names the row in a failure message. Without days there is no number to print, so
    // the optional is tested before it is dereferenced.
    SCOPED_TRACE(c.days ? std::to_string(*c.days) + (c.graded ? " graded" : "") : "none");
    EXPECT_EQ(stock_kit_rules::daysLeftColors(c.days, c.graded, false), (StockPillColors{c.fill, c.text}));
    const StockPillColors dark = stock_kit_rules::daysLeftColors(c.days, c.graded, true);
    // With no days the dark result is the dark palette's track and muted colours, so no tint is
    // worked out for that row.
    if (!c.accent) {
      EXPECT_EQ(dark, (StockPillColors{OnbTheme::dark().track, OnbTheme::dark().muted})) << "no days: the palette's own in both";
    } else {
      // 0x29 is 41, and 41 of 255 is about 16 %. For the 6.5 row the accent 0xFFEF4444 loses its
      // top byte and becomes 0x29EF4444, while the text below keeps the accent opaque.
      EXPECT_EQ(dark.fill, 0x29000000u | (c.accent & 0xFFFFFFu)) << "the accent at 16 %";
      EXPECT_EQ(dark.text, c.accent);
    }
  }
  // Without a day count the label comes back as it was given, and with one it gains " left". The
  // number itself is not printed: the 3 in the result comes from the label.
  EXPECT_EQ(stock_kit_rules::daysLeftText(qs("3 days"), std::nullopt), qs("3 days"));
  EXPECT_EQ(stock_kit_rules::daysLeftText(qs("3 days"), 3), qs("3 days left"));
}

// Covers the rules that need no drawing: the date range, the detail bar with and without a wide
// side, and the low stock bar on each side of its text size limit.
TEST(StockKitCases, RangesAndBars) {
  // Both dates fall in 2025, so the year is written once, at the end. The next range runs from
  // 2024 into 2025 and so carries a year on each date.
  EXPECT_EQ(stock_kit_rules::periodRange(qs("20250401"), qs("20250630")), qs("01 Apr – 30 Jun 2025"));
  EXPECT_EQ(stock_kit_rules::periodRange(qs("20240401"), qs("20250331")), qs("01 Apr 2024 – 31 Mar 2025"));

  using stock_kit_rules::detailAppBar;
  // Going by the results, the arguments are: the page can pop, it has onBack, it shows
  // information, the information is enabled, and the optional wide side. Here neither of the first
  // two holds, so there is no back button.
  EXPECT_FALSE(detailAppBar(false, false, true, true, std::nullopt).back) << "a first page without onBack";
  EXPECT_TRUE(detailAppBar(false, true, true, true, std::nullopt).back) << "with onBack";
  // Shown and enabled are separate answers: a page with information but no action keeps the button
  // and turns it off.
  const StockAppBarLayout disabled = detailAppBar(true, false, true, false, std::nullopt);
  EXPECT_TRUE(disabled.info);
  EXPECT_FALSE(disabled.infoEnabled);
  // With no information button the layout asks for a spacer in its stead.
  EXPECT_TRUE(detailAppBar(true, false, false, false, std::nullopt).spacer);
  // A side of 8 would give 8 − 12 = −4, which is held at 0. The side of 40 further down gives 28
  // for the information inset, so both sides of the limit are covered.
  const StockAppBarLayout wide = detailAppBar(true, false, true, true, 8);
  EXPECT_EQ(wide.backInset, 0) << "the inset is wideSide − 12, at least 0";
  EXPECT_EQ(wide.leadingWidth, 48);
  EXPECT_EQ(wide.height, 64);
  // The same first two arguments gave a back button without a wide side. Here onBack is not
  // enough, and the title starts at the full side of 40 instead.
  const StockAppBarLayout first = detailAppBar(false, true, true, true, 40);
  EXPECT_FALSE(first.back) << "the wide bar backs only a page that can pop";
  EXPECT_EQ(first.titleSpacing, 40);
  EXPECT_EQ(detailAppBar(true, false, true, true, 40).infoInset, 28);

  // The third number is the bar height, which the drawing test reads back as 56 and 144. The limit
  // is strict: 26 keeps the small bar and 26.1 already moves to the tall one.
  EXPECT_EQ(stock_kit_rules::lowStockAppBar(26), (LowStockAppBarLayout{56, 16, 56, 3})) << "26 is not above 26";
  EXPECT_EQ(stock_kit_rules::lowStockAppBar(26.1), (LowStockAppBarLayout{40, 8, 144, 3}));
}

// Loads all the bars and the pill once, then reads them in three states: light at normal text,
// light at 1.5, and dark at 1.5. The order matters, since each state builds on the one before it.
TEST(StockKitCases, ViewsDrawTheirRules) {
  // A host made without arguments runs on stepped animation time, so the checks don't depend on
  // how fast the machine is.
  ViewHost v;
  // The stock pages' bars: the kit's page bar with the stock glyphs and layout rules, as the pages give them.
  ASSERT_NE(v.load("Column { width: 390\n"
                   " PageBar { id: plain; objectName: 'plain'; title: 'Item snapshot'; ownLook: true; width: parent.width;"
                   "  readonly property var colors: StockKit.barColors(AppTypography.context.dark === true);"
                   "  fill: plain.colors.page; lineColor: 'transparent'; minHeight: 48; titleRoom: 0;"
                   "  titleStyle: AppTypography.style('deck', AppTypography.context, plain.colors.ink, 17, undefined, 700);"
                   "  titleName: 'stockDetailTitle'; titleCentred: true; titleEnd: 56;"
                   "  backGlyph: OnbGlyph { kind: 'back'; width: 24; height: 24; color: plain.colors.ink }\n"
                   "  backName: 'stockDetailBack'; backInset: 4; backTip: 'Back'; infoInset: 3;"
                   "  infoGlyph: StyledText { role: 'deck'; size: 20; weight: 700; tint: plain.colors.ink; context: AppTypography.context; text: '\u24d8' }\n"
                   "  backShown: Navigator.depth > 1; infoName: 'stock-detail-information'; infoTip: 'About this answer'; infoActive: false }\n"
                   " PageBar { id: backed; objectName: 'backed'; title: 'Stock usage'; ownLook: true; width: parent.width;"
                   "  readonly property var colors: StockKit.barColors(AppTypography.context.dark === true);"
                   "  fill: backed.colors.page; lineColor: 'transparent'; minHeight: 48; titleRoom: 0;"
                   "  titleStyle: AppTypography.style('deck', AppTypography.context, backed.colors.ink, 17, undefined, 700);"
                   "  titleName: 'stockDetailTitle'; titleCentred: true; titleEnd: 56;"
                   "  backGlyph: OnbGlyph { kind: 'back'; width: 24; height: 24; color: backed.colors.ink }\n"
                   "  backName: 'stockDetailBack'; backInset: 4; backTip: 'Back'; infoInset: 3;"
                   "  infoGlyph: StyledText { role: 'deck'; size: 20; weight: 700; tint: backed.colors.ink; context: AppTypography.context; text: '\u24d8' }\n"
                   "  backShown: true; backAction: function() { host.backs++ }; infoName: 'info-backed'; infoTip: 'About this answer'; infoActive: false }\n"
                   " PageBar { id: light; objectName: 'light'; title: 'Item snapshot'; ownLook: true; width: parent.width;"
                   "  readonly property var colors: StockKit.barColors(AppTypography.lightContext.dark === true);"
                   "  fill: light.colors.page; lineColor: 'transparent'; minHeight: 48; titleRoom: 0;"
                   "  titleStyle: AppTypography.style('deck', AppTypography.lightContext, light.colors.ink, 17, undefined, 700);"
                   "  titleName: 'stockDetailTitle'; titleCentred: true; titleEnd: 56;"
                   "  backGlyph: OnbGlyph { kind: 'back'; width: 24; height: 24; color: light.colors.ink }\n"
                   "  backName: 'stockDetailBack'; backInset: 4; backTip: 'Back'; infoInset: 3;"
                   "  infoGlyph: StyledText { role: 'deck'; size: 20; weight: 700; tint: light.colors.ink; context: AppTypography.lightContext; text: '\u24d8' }\n"
                   "  backShown: Navigator.depth > 1; infoName: 'info-light'; infoTip: 'About this answer'; infoActive: false }\n"
                   " PageBar { id: low; objectName: 'low'; title: 'Movement'; ownLook: true; width: parent.width;"
                   "  readonly property var layout: StockKit.lowStockAppBar(18 * AppTypography.scale);"
                   "  fill: AppColors.card; lineColor: 'transparent'; titleName: 'lowStockTitle';"
                   "  titleStyle: AppTypography.style('reportTitle', AppTypography.context, undefined, undefined, undefined, Font.Normal);"
                   "  titleLines: low.layout.maxLines; minHeight: low.layout.height; titleGap: low.layout.titleSpacing;"
                   "  backGlyph: OnbGlyph { kind: 'back'; width: 20; height: 20; color: AppColors.accent }\n"
                   "  backName: 'lowStockBack'; backWidth: low.layout.leadingWidth; titleEnd: 48; infoGlyph: StyledText { role: 'deck'; size: 20; weight: 700; tint: AppColors.accent; text: '\u24d8' }\n"
                   "  infoTip: 'About this answer'; infoName: 'lowStockInformation' }\n"
                   " PageBar { id: lowLong; objectName: 'lowLong'; title: 'A long title of the movement page that wraps onto more lines than one'; ownLook: true; width: parent.width;"
                   "  readonly property var layout: StockKit.lowStockAppBar(18 * AppTypography.scale);"
                   "  fill: AppColors.card; lineColor: 'transparent'; titleName: 'lowStockTitle';"
                   "  titleStyle: AppTypography.style('reportTitle', AppTypography.context, undefined, undefined, undefined, Font.Normal);"
                   "  titleLines: lowLong.layout.maxLines; minHeight: lowLong.layout.height; titleGap: lowLong.layout.titleSpacing;"
                   "  backGlyph: OnbGlyph { kind: 'back'; width: 20; height: 20; color: AppColors.accent }\n"
                   "  backName: 'lowStockBack'; backWidth: lowLong.layout.leadingWidth; titleEnd: 16 }\n"
                   " StockDaysLeft { objectName: 'pill'; label: '6 days'; days: 6.5 }\n"
                   " StockShowMore { label: 'Show more' }\n"
                   "}\n"
                   "property int backs: 0",
                   QSize(390, 700)),
            nullptr);
  // Three of the bars give their back button the same object name, so the one wanted is picked by
  // its parent bar.
  QQuickItem* plainBack = nullptr;
  for (QQuickItem* b : v.all(qs("stockDetailBack"))) {
    if (b->parentItem() == v.one("plain")) plainBack = b;
  }
  // The button has to exist before its visibility is read. The bar hides it rather than leaving it
  // out, so the search must also return hidden items.
  ASSERT_TRUE(plainBack);
  EXPECT_FALSE(plainBack->isVisible()) << "a first page without onBack has no back button";
  QQuickItem* info = v.one("stock-detail-information");
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->isEnabled()) << "no information action: the button shows disabled";
  bool backedShown = false;
  // The same search for the bar whose backShown is fixed to true. A match needs both the right
  // parent and a visible button, so a button shown in another bar cannot satisfy it.
  for (QQuickItem* b : v.all(qs("stockDetailBack"))) backedShown |= b->parentItem() == v.one("backed") && b->isVisible();
  EXPECT_TRUE(backedShown);
  // The fill is the light one from the graded 6.5 row of the colour table, here read from the
  // drawn item.
  EXPECT_EQ(v.one("pill")->property("color").value<QColor>(), QColor::fromRgba(0xFFFEF2F2u));
  EXPECT_EQ(v.one("stockDaysLeftText")->property("text").toString(), qs("6 days left"));
  // The bar passes 18 times the text scale to the rule. At scale 1 that is 18, not above 26, hence
  // 56.
  EXPECT_EQ(v.one("low")->height(), 56);
  EXPECT_FALSE(v.harness.savePng(qs("stock-kit-bars-light-390")).isEmpty());

  // Large text: 18 scaled above 26 gives the 144 px bar.
  testing_support::run(FontScaleNotifier::instance().setScale(1.5));
  // Heights are bindings on the text scale, so the layout has to settle before they are read. 18 ×
  // 1.5 = 27, which is above 26.
  v.harness.settleLayout();
  EXPECT_EQ(v.one("low")->height(), 144);
  // The rule's height is only the bar's minimum, so a title that wraps over several lines may push
  // it beyond 144. That is why this is a lower bound and not an equality.
  EXPECT_GE(v.one("lowLong")->height(), 144);
  // The scale stays at 1.5 here, so the second picture shows large text and dark colours together.
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  v.harness.settleLayout();
  EXPECT_FALSE(v.harness.savePng(qs("stock-kit-bars-dark-390-1.5")).isEmpty());
  // The bar follows the palette it is given: the app's by default, the light one on a page that stays light.
  const OnbTheme& light = OnbTheme::of(false);
  const OnbTheme& dark = OnbTheme::of(true);
  // If both palettes had the same page colour, the checks below would pass whichever palette a bar
  // used.
  ASSERT_NE(light.page, dark.page);
  // Finds a bar's title by its parent, as the bars share the title's name too. Null means the bar
  // has none, which the loop asserts against before reading the colour.
  const auto titleOf = [&](const char* bar) -> QQuickItem* {
    for (QQuickItem* t : v.all(qs("stockDetailTitle")))
      if (t->parentItem() == v.one(bar)) return t;
    return nullptr;
  };
  // Both bars are read while the app is dark. "plain" takes its colours from AppTypography.context
  // and must be dark; "light" takes them from lightContext and must not have changed.
  for (const auto& [bar, theme] : {std::pair{"plain", &dark}, {"light", &light}}) {
    SCOPED_TRACE(bar);
    EXPECT_EQ(v.one(bar)->property("color").value<QColor>(), QColor::fromRgba(theme->page));
    ASSERT_TRUE(titleOf(bar));
    EXPECT_EQ(titleOf(bar)->property("color").value<QColor>(), QColor::fromRgba(theme->ink));
  }
  // Brightness and scale outlive this host, so they go back to light and 1.0 for the tests that
  // follow in the same process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  // Read last, so that warnings from the larger scale and the dark palette count as well as those
  // from loading.
  EXPECT_TRUE(v.harness.warnings().isEmpty()) << v.harness.warnings().join('\n').toStdString();
}

// An empty paragraph list is valid input: the sheet still opens with its title and close button.
TEST(StockKitCases, AnEmptyInformationSheetHasItsHeaderAlone) {
  ViewHost v;
  ASSERT_NE(v.load("StockInformationSheet { id: sheet; objectName: 'sheet'; parent: host; paragraphs: [] }", QSize(390, 700)),
            nullptr);
  QObject* sheet = v.harness.root()->findChild<QObject*>(qs("sheet"));
  ASSERT_TRUE(sheet);
  // The sheet is held as a plain QObject and opened by method name, so the test needs no C++ type
  // for it.
  QMetaObject::invokeMethod(sheet, "open");
  // The checks below count visible items, so the sheet is given time to open first.
  v.harness.settle(400);
  EXPECT_EQ(v.visible(qs("stockInformationTitle")).size(), 1);
  EXPECT_EQ(v.visible(qs("stockInformationClose")).size(), 1);
  // This searches all items and not just the visible ones: no paragraph may exist, not even a
  // hidden one.
  EXPECT_TRUE(v.all(qs("stockInformationParagraph")).isEmpty());
  EXPECT_FALSE(v.harness.savePng(qs("stock-kit-information-empty")).isEmpty());
  EXPECT_TRUE(v.harness.warnings().isEmpty()) << v.harness.warnings().join('\n').toStdString();
}

}  // namespace stock_kit_test
