// The report kit's small views, loaded for real and driven as a user would: what each shows, in which
// colour and size, and what a tap reports.
#include "kits/report_theme/onb_theme.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/app_colors.h"
#include "kits/base/app_typography.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/report_views/view_host.h"
#include "tests/support/test_support.h"

#include <QColor>
#include <QFont>
#include <gtest/gtest.h>

namespace report_views_test {

// Each test loads a small piece of QML through ViewHost, finds items by objectName, and reads
// their properties through the helpers here. Where a view reports something, the page declares a
// got list on its root, the view's handler appends to it, and the test compares the whole list, so
// order and repeats count too. Expected colours are full ARGB values. Some tests change
// brightness, text scale or motion while a page is open, to see that live views follow. These
// settings are shared between tests and have to be put back.
QColor argb(quint32 v) { return QColor::fromRgba(v); }
QString u8(const char* s) { return QString::fromUtf8(s); }
// Takes any QObject, not just an item, because a border is a separate object with a colour of its
// own. A property that does not exist gives an invalid colour, which equals none of the expected
// ones.
QColor colorOf(const QObject* item, const char* prop = "color") { return item->property(prop).value<QColor>(); }
QFont fontOf(const QQuickItem* item) { return item->property("font").value<QFont>(); }
// Works for pages that declare got on their root; the list holds the reports in the order they
// were made.
QVariantList got(ViewHost& v) { return v.harness.root()->property("got").toList(); }

// Motion and brightness are put back after each test, whether it passed or stopped at an
// assertion. Text scale is not among them, so a test that changes it has to restore it itself.
class ReportViewsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    OnbMotion::setAnimationsOff(false);
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
  }
};

TEST_F(ReportViewsTest, HeroFigureIs34FromA360WideScreenAnd27BelowAndShrinksRatherThanWraps) {
  // 360 and 359 sit on either side of the limit; 1200 shows that the size does not grow further on
  // a wide window.
  const struct {
    int window;
    int size;
  } cases[] = {{360, 34}, {359, 27}, {1200, 34}};
  for (const auto& c : cases) {
    ViewHost v;
    ASSERT_NE(v.load("OnbHeroFigure { objectName: 'hero'; value: 12345678 }", QSize(c.window, 200)), nullptr);
    auto* hero = v.one("hero");
    ASSERT_TRUE(hero);
    // 12345678 / 10000000 = 1.2345678, shown with two decimals.
    EXPECT_EQ(hero->property("text").toString(), u8("₹1.23 Cr")) << c.window;
    EXPECT_EQ(fontOf(hero).pixelSize(), c.size) << c.window;
    EXPECT_EQ(fontOf(hero).weight(), 800);
  }
  // Too wide for its box: still one line, drawn smaller to fit, nothing cut.
  ViewHost v;
  // A negative value is written with "Dr" after it instead of a minus sign, which makes this text
  // long for a 70 px box.
  ASSERT_NE(v.load("Item { width: 70; height: 60; OnbHeroFigure { objectName: 'hero'; value: -1234500000 } }",
                   QSize(400, 200)),
            nullptr);
  auto* hero = v.one("hero");
  EXPECT_EQ(hero->property("text").toString(), u8("₹123.45 Cr Dr"));
  EXPECT_EQ(hero->property("lineCount").toInt(), 1);
  // Together with the single line and the content width, this rules out the other ways to fit:
  // wrapping, cutting or spilling over.
  EXPECT_FALSE(hero->property("truncated").toBool());
  // Half a pixel is allowed for the rounding of text widths.
  EXPECT_LE(hero->property("contentWidth").toDouble(), 70.5);
  EXPECT_DOUBLE_EQ(hero->width(), 70);
}

TEST_F(ReportViewsTest, DeltaChipShowsArrowFigureAndColourOfTheChange) {
  // The change is pasted in as a QML expression, so "undefined" is a real undefined value and not
  // a text. No change known hides the chip, while 0 is a known change: it is shown with an up
  // arrow, in grey and without a plus sign.
  const struct {
    const char* change;
    bool shown;
    const char* arrow;
    const char* figure;
    quint32 color;
  } cases[] = {{"undefined", false, "", "", 0},
               {"0", true, "up", "0.0%", 0xFF464F5C},
               {"-4.2", true, "down", "-4.2%", 0xFFAF0F0F},
               {"12.5", true, "up", "+12.5%", 0xFF0D5D2A}};
  for (const auto& c : cases) {
    ViewHost v;
    ASSERT_NE(v.load(QStringLiteral("Column { width: 400; OnbDeltaChip { objectName: 'chip'; change: %1;"
                                    " basis: 'last month' } }")
                         .arg(QString::fromLatin1(c.change))),
              nullptr);
    auto* chip = v.one("chip");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->isVisible(), c.shown) << c.change;
    if (!c.shown) {
      // Hidden is not enough: the chip must also take up no room in its surroundings.
      EXPECT_EQ(chip->width(), 0);
      EXPECT_EQ(chip->height(), 0);
      continue;
    }
    EXPECT_EQ(v.one("deltaArrow")->property("kind").toString(), QString::fromLatin1(c.arrow)) << c.change;
    EXPECT_EQ(colorOf(v.one("deltaArrow")), argb(c.color)) << c.change;
    EXPECT_EQ(v.one("deltaFigure")->property("text").toString(), QString::fromLatin1(c.figure));
    EXPECT_EQ(colorOf(v.one("deltaFigure")), argb(c.color));
    EXPECT_EQ(fontOf(v.one("deltaFigure")).pixelSize(), 13);  // 12.5, as a whole pixel size
    EXPECT_EQ(v.one("deltaBasis")->property("text").toString(), QStringLiteral("vs last month"));
    const QColor tint = colorOf(v.one("deltaPill"));
    // rgb() leaves out the alpha, so this compares the hue of the pill with the figure's colour;
    // the faintness is checked on the next line.
    EXPECT_EQ(tint.rgb(), argb(c.color).rgb());
    EXPECT_NEAR(tint.alphaF(), 0.12, 0.01);
    EXPECT_NEAR(v.one("deltaBasis")->opacity(), 0.85, 1e-9);
  }
  // A change of theme takes the chip to the dark theme's shade.
  ViewHost v;
  ASSERT_NE(v.load("Column { width: 400; OnbDeltaChip { objectName: 'chip'; change: 12.5; basis: 'last month' } }"),
            nullptr);
  // Changed after loading, so the colours below show that the open chip follows the theme and does
  // not keep what it was made with.
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  EXPECT_EQ(colorOf(v.one("deltaFigure")), argb(0xFF1AC258));
  EXPECT_EQ(colorOf(v.one("deltaPill")).rgb(), argb(0xFF1AC258).rgb());
}

TEST_F(ReportViewsTest, DeltaChipCutsItsBasisWhenShortOfRoom) {
  ViewHost v;
  ASSERT_NE(v.load("Column { width: 120; OnbDeltaChip { objectName: 'chip'; change: 3;"
                   " basis: 'the same weeks of the previous financial year' } }"),
            nullptr);
  // The chip stays within the 120 px of its column, and the basis is the part that gives way.
  EXPECT_LE(v.one("chip")->width(), 120);
  EXPECT_TRUE(v.one("deltaBasis")->property("truncated").toBool());
}

TEST_F(ReportViewsTest, RankRowsShowASliverForNothingAFullBarForTooMuchAndShadeFromBaseToPartner) {
  ViewHost v;
  ASSERT_NE(v.load("Column { width: 500; spacing: 10\n"
                   "  OnbRankRow { objectName: 'r0'; index: 0; count: 3; name: 'SUNRISE AND CO'; amount: 4200000;"
                   " share: 0 }\n"
                   "  OnbRankRow { objectName: 'r1'; index: 1; count: 3; name: 'b'; amount: 5; share: 0.5 }\n"
                   "  OnbRankRow { objectName: 'r2'; index: 2; count: 3; name: 'c'; amount: 5; share: 2 } }"),
            nullptr);
  const auto bars = v.all("rankBar");
  const auto tracks = v.all("rankTrack");
  ASSERT_EQ(bars.size(), 3);
  ASSERT_EQ(tracks.size(), 3);
  // The track starts 18 px in, after the room for the rank number, and runs to the row's end: 500
  // - 18 = 482.
  EXPECT_DOUBLE_EQ(tracks[0]->width(), 500 - 18);
  EXPECT_DOUBLE_EQ(tracks[0]->x(), 18);
  // A share of 0 still draws 1.5% of the track, here 0.015 × 482 = 7.23 px. The share of 0.5 gives
  // 241 px, and the share of 2 is held at the full 482.
  EXPECT_NEAR(bars[0]->width(), 0.015 * tracks[0]->width(), 1e-9);
  EXPECT_NEAR(bars[1]->width(), 0.5 * tracks[1]->width(), 1e-9);
  EXPECT_DOUBLE_EQ(bars[2]->width(), tracks[2]->width());
  EXPECT_EQ(colorOf(bars[0]), argb(0xFF16A34A));
  // The last row, index 2 of 3, has reached the far end of the shading; the first has the base
  // colour.
  EXPECT_EQ(colorOf(bars[2]), argb(0xFF86EFAC));
  // The index counts from 0, the number shown from 1.
  EXPECT_EQ(v.all("rankNumber")[0]->property("text").toString(), QStringLiteral("1"));
  // The name is put into display case: the capitals are lowered, "and" stays small and "CO" is
  // kept as it is.
  EXPECT_EQ(v.all("rankName")[0]->property("text").toString(), QStringLiteral("Sunrise and CO"));
  EXPECT_EQ(v.all("rankAmount")[0]->property("text").toString(), u8("₹42 L"));
  // The name takes what the rank slot, the gap and the amount leave.
  auto* name = v.all("rankName")[0];
  auto* amount = v.all("rankAmount")[0];
  // The name's right edge plus the 10 px gap is where the amount begins, so a longer amount leaves
  // the name less room.
  EXPECT_NEAR(name->x() + name->width() + 10, amount->x(), 0.5);
}

TEST_F(ReportViewsTest, RowCountMenuOffersTheSizesBelowTheTotalAndReportsAllAsMinusOne) {
  // An offered size has to be below the total: 30 rows give 10, 15 and 25, and 60 rows add 50.
  // With 10 rows no size is left and the menu is hidden. When the rows shown equal the total, as
  // in 60 of 60, the button and the bold entry are "All" and not a number.
  const struct {
    int total, shown;
    bool visible;
    const char* button;
    QStringList entries;
    const char* bold;
  } cases[] = {{10, 10, false, "", {}, ""},
               {11, 10, true, "Top 10", {"10", "All"}, "10"},
               {30, 10, true, "Top 10", {"10", "15", "25", "All"}, "10"},
               {60, 60, true, "All", {"10", "15", "25", "50", "All"}, "All"}};
  for (const auto& c : cases) {
    ViewHost v;
    ASSERT_NE(v.load(QStringLiteral("property var got: []\n"
                                    "OnbRowCountMenu { objectName: 'menu'; x: 20; y: 20; total: %1; shown: %2;"
                                    " onSelected: (rows) => host.got = host.got.concat([rows]) }")
                         .arg(c.total)
                         .arg(c.shown)),
              nullptr);
    auto* menu = v.one("menu");
    EXPECT_EQ(menu->isVisible(), c.visible) << c.total;
    if (!c.visible) continue;
    EXPECT_EQ(v.one("rowCountLabel")->property("text").toString(), QString::fromLatin1(c.button));
    v.tap(v.one("rowCountButton"));
    EXPECT_TRUE(menu->property("menuOpen").toBool()) << c.total;
    QStringList labels;
    QString bold;
    for (auto* entry : v.all("rowCountEntry")) {
      labels << entry->property("label").toString();
      EXPECT_EQ(entry->height(), 48);
      // The entry's text is taken to be its first child, so putting another item before it in the
      // view would break this lookup.
      auto* text = entry->childItems().first();
      const int weight = fontOf(text).weight();
      EXPECT_TRUE(weight == 700 || weight == 500) << weight;
      // Labels are strung together, so two bold entries would give something like "1015" and fail
      // the comparison below.
      if (weight == 700) bold += entry->property("label").toString();
    }
    EXPECT_EQ(labels, c.entries) << c.total;
    EXPECT_EQ(bold, QString::fromLatin1(c.bold)) << c.total;
    // Choosing reports the number, "All" as -1, and closes the menu.
    v.tap(v.all("rowCountEntry").last());
    // Gives the menu time to close before its state is read and the button is tapped again.
    v.harness.settle(300);
    EXPECT_FALSE(menu->property("menuOpen").toBool());
    // With 10 now shown, the first entry is the current choice. Tapping it still has to report,
    // which is why the list ends in 10.
    menu->setProperty("shown", 10);
    v.tap(v.one("rowCountButton"));
    v.tap(v.all("rowCountEntry").first());
    // The whole list is compared, so opening the menu must not report anything by itself.
    EXPECT_EQ(got(v), (QVariantList{-1, 10})) << c.total;
  }
}

TEST_F(ReportViewsTest, SegmentedArrangesStackedOverScrollingAndReportsEveryTap) {
  // The first row sets every flag, which shows that stacked wins over scrollable. Report style
  // lowers the least height of an option from 44 to 40.
  const struct {
    const char* flags;
    const char* arrangement;
    double minHeight;
  } cases[] = {{"stacked: true; scrollable: true; reportStyle: true", "segmentsStacked", 40},
               {"scrollable: true", "segmentsScrolling", 44},
               {"reportStyle: true", "segmentsShared", 40},
               {"stacked: false", "segmentsShared", 44}};
  for (const auto& c : cases) {
    ViewHost v;
    ASSERT_NE(v.load(QStringLiteral("property var got: []\n"
                                    "Column { width: 600; OnbSegmented { objectName: 'seg'; %1;"
                                    " values: ['a', 'b', 'c']; labels: ['Sales', 'Purchases', 'Stock'];"
                                    " value: 'b'; onChanged: (v) => host.got = host.got.concat([v]) } }")
                         .arg(QString::fromLatin1(c.flags))),
              nullptr);
    // Each arrangement has an objectName of its own, so finding it shows which one was chosen.
    ASSERT_TRUE(v.one(QString::fromLatin1(c.arrangement))) << c.flags;
    const auto options = v.all("segmentOption");
    ASSERT_EQ(options.size(), 3);
    for (auto* o : options) EXPECT_GE(o->height(), c.minHeight) << c.flags;
    if (QString::fromLatin1(c.arrangement) == "segmentsStacked") {
      // A stacked option takes the full width less 3 px at each side.
      for (auto* o : options) EXPECT_DOUBLE_EQ(o->width(), 600 - 6);
    }
    if (QString::fromLatin1(c.arrangement) == "segmentsShared") {
      // The same 6 px come off before sharing: 594 / 3 = 198 for each option. Scrolling options
      // follow their labels and have no fixed width to check here.
      for (auto* o : options) EXPECT_DOUBLE_EQ(o->width(), (600 - 6) / 3.0);
    }
    // The selected one is on the card with a border; a tap on it still reports.
    EXPECT_EQ(colorOf(options[1]), argb(0xFFFFFFFF));
    EXPECT_EQ(options[1]->property("isSelected").toBool(), true);
    v.tap(options[1]);
    v.tap(options[2]);
    // The tap on "b" comes first although "b" is the value already set, so the control does not
    // filter out repeats.
    EXPECT_EQ(got(v), (QVariantList{"b", "c"})) << c.flags;
  }
}

TEST_F(ReportViewsTest, ScrollingSegmentsAreAsNarrowAsTheirOptionsAndScrollWhenWider) {
  ViewHost v;
  ASSERT_NE(v.load("Column { width: 600\n"
                   "  OnbSegmented { objectName: 'roomy'; scrollable: true; values: [1, 2]; labels: ['A', 'B'];"
                   " value: 1 }\n"
                   "  Column { width: 160; OnbSegmented { objectName: 'tight'; scrollable: true;"
                   " values: [1, 2, 3]; labels: ['All ledgers', 'Customers', 'Bank accounts']; value: 1 } } }"),
            nullptr);
  // The column offers 600 px, but two one-letter options need far less and the control does not
  // stretch.
  EXPECT_LT(v.one("roomy")->width(), 200);
  // Here the options need more than the 160 px offered, so the control stops at that width and its
  // content scrolls inside it.
  EXPECT_DOUBLE_EQ(v.one("tight")->width(), 160);
  const auto strips = v.all("segmentsScrolling");
  ASSERT_EQ(strips.size(), 2);
  // The strips come in page order, so index 1 is the tight one. Content wider than the strip is
  // what makes it scroll.
  EXPECT_GT(strips[1]->property("contentWidth").toDouble(), strips[1]->width());
  // Each option keeps 14 px of room at each side of its label.
  for (auto* o : v.all("segmentOption"))
    EXPECT_DOUBLE_EQ(o->width(), o->childItems()[1]->property("implicitWidth").toDouble() + 28);
}

TEST_F(ReportViewsTest, CardPadsSixteenUnlessGivenAPaddingEvenZero) {
  ViewHost v;
  ASSERT_NE(v.load("Column { width: 300; spacing: 8\n"
                   "  OnbCard { objectName: 'c16'; Item { objectName: 'i16'; width: 10; height: 10 } }\n"
                   "  OnbCard { objectName: 'c0'; padding: 0; Item { objectName: 'i0'; width: 10; height: 10 } } }"),
            nullptr);
  EXPECT_EQ(v.one("i16")->mapToItem(v.one("c16"), QPointF(0, 0)), QPointF(16, 16));
  // 16 above, 10 for the item and 16 below make 42.
  EXPECT_DOUBLE_EQ(v.one("c16")->height(), 42);
  // A padding of 0 must be told apart from a padding that was not given; treating 0 as missing
  // would put the item at 16, 16.
  EXPECT_EQ(v.one("i0")->mapToItem(v.one("c0"), QPointF(0, 0)), QPointF(0, 0));
  EXPECT_DOUBLE_EQ(v.one("c0")->height(), 10);
  // The card takes its width from the column, not from the 10 px item inside.
  EXPECT_DOUBLE_EQ(v.one("c0")->width(), 300);
  EXPECT_DOUBLE_EQ(v.one("c16")->property("radius").toDouble(), 16);
}

TEST_F(ReportViewsTest, SegmentLabelWeightsFollowTheStyle) {
  ViewHost v;
  ASSERT_NE(v.load("Column { width: 600\n"
                   "  OnbSegmented { reportStyle: true; values: [1, 2]; labels: ['A', 'B']; value: 1 }\n"
                   "  OnbSegmented { values: [1, 2]; labels: ['A', 'B']; value: 1 } }"),
            nullptr);
  const auto labels = v.all("segmentLabel");
  ASSERT_EQ(labels.size(), 4);
  // The labels come in page order: the selected and the other one of the report style, then the
  // same pair in the plain style. Weight and size depend on the style, while the colour follows
  // the selection alone.
  const struct {
    int weight, pixelSize;
    quint32 color;
  } want[] = {{600, 15, 0xFF1A1A2E}, {500, 15, 0xFF646B79}, {700, 13, 0xFF1A1A2E}, {500, 13, 0xFF646B79}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fontOf(labels[i]).weight(), want[i].weight) << i;
    EXPECT_EQ(fontOf(labels[i]).pixelSize(), want[i].pixelSize) << i;
    EXPECT_EQ(colorOf(labels[i]), argb(want[i].color)) << i;
  }
}

TEST_F(ReportViewsTest, PillToggleReportsATapOnTheSelectedOptionToo) {
  ViewHost v;
  ASSERT_NE(v.load("property var got: []\n"
                   "OnbPillToggle { x: 10; y: 10; options: ['biggest', 'oldest'];"
                   " label: (o) => o === 'biggest' ? 'Biggest' : 'Oldest'; selected: 'biggest';"
                   " onChanged: (o) => host.got = host.got.concat([o]) }"),
            nullptr);
  // The options are plain keys; the label function turns each into the text shown, and the key is
  // what gets reported.
  const auto options = v.all("pillOption");
  ASSERT_EQ(options.size(), 2);
  const auto labels = v.all("pillLabel");
  EXPECT_EQ(labels[0]->property("text").toString(), QStringLiteral("Biggest"));
  EXPECT_EQ(fontOf(labels[0]).weight(), 700);
  EXPECT_EQ(fontOf(labels[1]).weight(), 500);
  EXPECT_EQ(colorOf(labels[1]), argb(0xFF646B79));
  v.tap(options[0]);
  v.tap(options[1]);
  // The first entry is the option that was selected from the start, so a tap on it is passed on
  // like any other.
  EXPECT_EQ(got(v), (QVariantList{"biggest", "oldest"}));
}

TEST_F(ReportViewsTest, CrossfadeShowsTheFirstChildAtOnceAndFadesLaterChangesUnlessMotionIsOff) {
  for (const bool motionOff : {false, true}) {
    // Set before the page is made, so the view has the right setting from its first switch.
    OnbMotion::setAnimationsOff(motionOff);
    // It watches the fade end and the outgoing page go: on the real clock, as it was written.
    ViewHost v{false};
    ASSERT_NE(v.load("property string key: 'apr'\n"
                     "OnbDataCrossfade { objectName: 'fade'; width: 300; height: 100; dataKey: host.key;"
                     " delegate: Component { VText { objectName: 'page'; text: host.key } } }"),
              nullptr);
    auto* fade = v.one("fade");
    auto pages = v.all("page");
    ASSERT_EQ(pages.size(), 1);
    // The first page is there at full opacity with no fade in, whether motion is on or off.
    EXPECT_DOUBLE_EQ(pages[0]->opacity(), 1.0);
    EXPECT_TRUE(fade->property("ready").toBool());  // a frame has been drawn since
    // dataKey is bound to this property, so the assignment starts the switch at once and the state
    // can be read on the next line.
    v.harness.root()->setProperty("key", "may");
    pages = v.visible("page");
    // With motion off the switch takes 0 ms and the new page simply replaces the old one.
    EXPECT_EQ(fade->property("lastSwitchMs").toInt(), motionOff ? 0 : 180);
    if (motionOff) {
      EXPECT_FALSE(fade->property("switching").toBool());
      ASSERT_EQ(pages.size(), 1);
      EXPECT_EQ(pages[0]->property("text").toString(), QStringLiteral("may"));
      continue;
    }
    EXPECT_TRUE(fade->property("switching").toBool());
    ASSERT_EQ(pages.size(), 2);  // both, the incoming one on top
    // Up to 100 turns of 10 ms leave ample time for a fade of 180 ms. The limit makes a fade that
    // never ends fail at the next check instead of hanging the run.
    for (int i = 0; i < 100 && fade->property("switching").toBool(); ++i) v.harness.settle(10);
    EXPECT_FALSE(fade->property("switching").toBool());
    // Looks among all pages and not just the visible ones, so an outgoing page that was merely
    // hidden would be counted and fail the size check.
    pages = v.all("page");  // the outgoing one is gone
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0]->property("text").toString(), QStringLiteral("may"));
    EXPECT_DOUBLE_EQ(pages[0]->opacity(), 1.0);
  }
}

TEST_F(ReportViewsTest, CrossfadeChangeBeforeTheFirstFrameIsImmediate) {
  // Not in a window: no frame is ever drawn for it, so nothing animates.
  ViewHost v;
  ASSERT_NE(v.load("property string key: 'apr'\n"
                   "Component { id: c; OnbDataCrossfade { dataKey: host.key;"
                   " delegate: Component { Item {} } } }\n"
                   "property var loose: c.createObject(null)"),
            nullptr);
  // The object was created with a null parent and is held by a property of the page, which is the
  // way to reach it from here.
  QObject* loose = v.harness.root()->property("loose").value<QObject*>();
  ASSERT_TRUE(loose);
  // The binding to host.key works without a window, so the change does arrive; ready is still
  // false, and the switch therefore happens without a fade.
  v.harness.root()->setProperty("key", "may");
  EXPECT_FALSE(loose->property("ready").toBool());
  EXPECT_FALSE(loose->property("switching").toBool());
  // No parent will delete the object, so the test does.
  delete loose;
}

TEST_F(ReportViewsTest, LedgerNameShowsDisplayCaseAsPlainTextInTheRowNameStyle) {
  // The second name holds markup characters, and the third asks for 7 lines, which is not taken
  // over.
  ViewHost v;
  ASSERT_NE(v.load("Column { width: 300\n"
                   "  OnbLedgerName { objectName: 'n1'; width: 300; name: 'SUNRISE AND CO' }\n"
                   "  OnbLedgerName { objectName: 'n2'; width: 300; name: '<B>SHAH</B> & SONS'; maxLines: 3 }\n"
                   "  OnbLedgerName { objectName: 'n3'; width: 300; name: 'x'; maxLines: 7 } }"),
            nullptr);
  auto* n1 = v.one("n1");
  EXPECT_EQ(n1->property("text").toString(), QStringLiteral("Sunrise and CO"));
  EXPECT_EQ(fontOf(n1).weight(), 600);
  EXPECT_EQ(fontOf(n1).pixelSize(), 15);  // 14.5
  EXPECT_EQ(colorOf(n1), argb(0xFF1A1A2E));
  EXPECT_EQ(n1->property("maximumLineCount").toInt(), 2);
  auto* n2 = v.one("n2");
  // The case change touches "SHAH" and "SONS" but leaves the tags as typed.
  EXPECT_EQ(n2->property("text").toString(), QStringLiteral("<B>Shah</B> & Sons"));
  // Without plain text, the view could take the tags for formatting and show a bold name in place
  // of what is stored.
  EXPECT_EQ(n2->property("textFormat").toInt(), int(Qt::PlainText));
  EXPECT_EQ(n2->property("maximumLineCount").toInt(), 3);
  // 3 is accepted as given, while 7 falls back to the usual 2 lines.
  EXPECT_EQ(v.one("n3")->property("maximumLineCount").toInt(), 2);
}

TEST_F(ReportViewsTest, ViewsTakeTheDarkPaletteAndTheTextScale) {
  ViewHost v;
  ASSERT_NE(v.load("OnbCard { objectName: 'card'; OnbKicker { objectName: 'kicker'; label: 'Sales this month' } }"),
            nullptr);
  auto* card = v.one("card");
  auto* kicker = v.one("kicker");
  EXPECT_EQ(kicker->property("text").toString(), QStringLiteral("SALES THIS MONTH"));
  EXPECT_EQ(colorOf(card), argb(0xFFFFFFFF));
  EXPECT_EQ(colorOf(kicker), argb(0xFF646B79));
  EXPECT_EQ(fontOf(kicker).pixelSize(), 11);
  EXPECT_EQ(kicker->mapToItem(card, QPointF(0, 0)), QPointF(16, 16));
  EXPECT_DOUBLE_EQ(card->height(), 16 + kicker->height() + 16);
  // Theme and scale change while the page is open, so what follows tests live updates, not the
  // values at loading.
  AppBrightness::instance().set(AppBrightness::Brightness::Dark);
  testing_support::run(FontScaleNotifier::instance().setScale(1.3));
  EXPECT_EQ(colorOf(card), argb(0xFF1E1E2A));
  // The border is an object of its own, reached through the card's border property.
  EXPECT_EQ(colorOf(card->property("border").value<QObject*>()), argb(0xFF2C2C3A));
  EXPECT_EQ(colorOf(kicker), argb(0xFF9494A4));
  EXPECT_EQ(fontOf(kicker).pixelSize(), 14);  // 11 × 1.3
  // The fixture does not restore the text scale, so it is put back here for the tests that follow.
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

TEST_F(ReportViewsTest, TextActionTakesTapsInItsPaddingAndReportScreenHasTitleAndBack) {
  ViewHost v;
  ASSERT_NE(v.load("property var got: []\n"
                   "OnbReportScreen { anchors.fill: parent; title: 'Money to collect'; subtitle: 'As on 31-Mar-2025';"
                   " onBack: host.got = host.got.concat(['back'])\n"
                   "  OnbTextAction { objectName: 'action'; label: 'See all';"
                   " onTapped: host.got = host.got.concat(['tap']) } }"),
            nullptr);
  auto* action = v.one("action");
  // The action is 16 px taller than its label. That extra height belongs to the tap area, which
  // the tap at 2, 2 makes use of.
  EXPECT_EQ(action->height(), v.one("textActionLabel")->height() + 16);
  v.tap(action, QPointF(2, 2));  // in the padding above the label
  v.tap(v.one("onbReportBack"));
  // One report for each tap: the action's tap does not reach the back button, nor the other way
  // round.
  EXPECT_EQ(got(v), (QVariantList{"tap", "back"}));
  EXPECT_EQ(v.one("onbReportTitle")->property("text").toString(), QStringLiteral("Money to collect"));
  EXPECT_EQ(fontOf(v.one("onbReportTitle")).weight(), 800);
  // The content starts at or below the lower edge of the bar, so the bar covers none of it.
  EXPECT_GE(v.one("onbReportBody")->y(), v.one("onbReportBar")->height());
  // A subtitle too long for the bar is drawn smaller on its one line; past the smallest size it is cut.
  auto* subtitle = v.one("onbReportSubtitle");
  const QString longer = QStringLiteral("Customers who owe you, as on 30 Apr 2025, compared with last month");
  // The same text is used at both widths: at 420 px shrinking is enough, at 240 px the smallest
  // size is still too wide and the text is cut.
  for (const auto& [width, cut] : std::initializer_list<std::pair<int, bool>>{{420, false}, {240, true}}) {
    v.harness.root()->setProperty("width", width);
    v.one("onbReportScreen")->setProperty("subtitle", longer);
    v.harness.settle(20);
    EXPECT_EQ(subtitle->property("lineCount").toInt(), 1) << width;
    EXPECT_EQ(subtitle->property("truncated").toBool(), cut) << width;
    // Holds in both cases, so neither the shrunk nor the cut text runs out of its box.
    EXPECT_LE(subtitle->property("contentWidth").toDouble(), subtitle->width() + 0.5) << width;
  }
  EXPECT_EQ(colorOf(v.one("onbReportScreen")), argb(0xFFF7F8FA));
}

TEST_F(ReportViewsTest, LegendDrawsTheComparedSeriesAsAFaintBarOrAnOutline) {
  ViewHost v;
  ASSERT_NE(v.load("Column {\n"
                   "  OnbChartLegend { objectName: 'bars'; family: OnbKit.Expense; kind: OnbKit.Bar;"
                   " label: 'This year'; compareLabel: 'Last year' }\n"
                   "  OnbChartLegend { objectName: 'line'; family: OnbKit.Expense; kind: OnbKit.Line;"
                   " label: 'This year'; compareLabel: 'Last year' } }"),
            nullptr);
  const auto swatches = v.all("legendSwatch");
  const auto compares = v.all("legendCompareSwatch");
  ASSERT_EQ(swatches.size(), 2);
  EXPECT_EQ(colorOf(swatches[0]), argb(0xFFEF4444));
  const QColor faint = colorOf(compares[0]);
  // Same red as the main series with the alpha left out of the comparison; the faintness is
  // checked separately at 0.2.
  EXPECT_EQ(faint.rgb(), argb(0xFFEF4444).rgb());
  EXPECT_NEAR(faint.alphaF(), 0.2, 0.01);
  EXPECT_EQ(compares[0]->property("border").value<QObject*>()->property("width").toInt(), 0);
  // For a line the compared swatch has no fill at all, just a 1 px outline at 0.45 opacity, where
  // the bar's swatch has a fill and no border.
  EXPECT_EQ(colorOf(compares[1]).alpha(), 0);
  auto* outline = compares[1]->property("border").value<QObject*>();
  EXPECT_EQ(outline->property("width").toInt(), 1);
  EXPECT_NEAR(outline->property("color").value<QColor>().alphaF(), 0.45, 0.01);
}

TEST_F(ReportViewsTest, PaletteGivesEachFieldOfTheThemeInUse) {
  // Each row pairs a property name of the palette with the theme field it must show, held as a
  // pointer to member so that one loop can read it from either theme. A new colour needs one more
  // row here. A misspelt name gives an invalid colour and fails.
  const struct {
    const char* name;
    quint32 OnbTheme::*field;
  } fields[] = {{"body", &OnbTheme::body},           {"selectedFill", &OnbTheme::selectedFill},
                {"selectedInk", &OnbTheme::selectedInk}, {"warnInk", &OnbTheme::warnInk},
                {"warnTint", &OnbTheme::warnTint},   {"dangerInk", &OnbTheme::dangerInk},
                {"dangerTint", &OnbTheme::dangerTint}, {"page", &OnbTheme::page},
                {"card", &OnbTheme::card},           {"fill", &OnbTheme::fill},
                {"border", &OnbTheme::border},       {"track", &OnbTheme::track},
                {"dangerFill", &OnbTheme::dangerFill}, {"ink", &OnbTheme::ink},
                {"muted", &OnbTheme::muted},         {"accent", &OnbTheme::accent},
                {"errorInk", &OnbTheme::errorInk}};
  // Made once, before the themes are switched, so the same two objects have to follow the change.
  AppColors palette;
  AppTypography typography;
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    EXPECT_EQ(typography.property("isDark").toBool(), dark);
    for (const auto& f : fields)
      EXPECT_EQ(palette.property(f.name).value<QColor>(), argb(OnbTheme::of(dark).*f.field)) << f.name << dark;
    // This colour is not in the table above, so its two values are written out.
    EXPECT_EQ(palette.property("reportSupport").value<QColor>(), argb(dark ? 0xFF9494A4 : 0xFF4B5563));
  }
}

TEST(OnbMotionTest, TheEnvironmentSwitchesAnimationsOffAndDurationsBecomeZero) {
  using namespace std::chrono_literals;
  // Kept so that the variable can be put back at the end.
  const QByteArray before = qgetenv("VELMORA_REDUCE_MOTION");
  // The value " ON " shows that blanks around the word and its case do not matter. "0", an empty
  // text and an unknown word all leave animations on.
  for (const auto& [value, off] : std::initializer_list<std::pair<const char*, bool>>{
           {"1", true}, {"true", true}, {" ON ", true}, {"0", false}, {"", false}, {"no", false}}) {
    qputenv("VELMORA_REDUCE_MOTION", value);
    // The variable is read again on request, so this call has to follow each change to it.
    OnbMotion::reloadFromEnvironment();
    EXPECT_EQ(OnbMotion::animationsOff(), off) << value;
    EXPECT_EQ(OnbMotion::durationFor(180ms), off ? 0ms : 180ms) << value;
  }
  // A variable that was not set comes back as empty, which the row with "" shows to mean the same:
  // animations stay on.
  qputenv("VELMORA_REDUCE_MOTION", before);
  // This test does not use the fixture and gets no TearDown, so it switches animations back on
  // itself, whatever the variable held before.
  OnbMotion::setAnimationsOff(false);
}

}  // namespace report_views_test
