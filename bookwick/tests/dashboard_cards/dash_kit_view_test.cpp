// The card kit's views offscreen: the card's badge and footer rules with its paddings and side margin, the
// headline figure and its "NA", the caption that takes no space without an activity and explains itself
// in an alert, the ledger layout's two forms, the width cap and the tone colours in both themes; and a
// gallery of the kit saved at phone and desktop sizes, both themes and text scales 1.0 and 1.3.
#include "kits/base/app_brightness.h"
#include "tests/support/look_grid.h"
#include "tests/support/text_contrast.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/text_keep.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/test_support.h"
#include "tests/support/text_fit.h"
#include "kits/dashboard_cards/dashboard_money_cards.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dash_kit_view_test {

// Loads one QML snippet against the card module in a window of 420 by 700, unless load is given
// another size. The tests build a fresh one for each case, so object names stay unique within the
// page and root properties such as a tap counter start from their written value.
class Host : public QmlSnippetHost {
 public:
  Host()
      : QmlSnippetHost({QStringLiteral("Velmora.DashboardCards")}, QStringLiteral("AppColors.background"), QSize(420, 700),
                       Settle::Layout, Settle::Layout) {
    harness.stepAnimations();
  }
};

// Theme and text scale live in shared instances that outlast a test. Resetting them in the
// destructor rather than at the end of each test matters because a failed ASSERT leaves the test
// body at once, and the next test would otherwise start dark or enlarged. By then the test's local
// Host is gone, so no page is redrawn by the reset.
class DashKitViewTest : public ::testing::Test {
 protected:
  ~DashKitViewTest() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
};

// Where the card's content ends, in the card's own terms.
double contentBottom(Host& h, QQuickItem* card) {
  // Stays 0 when none of the three parts is there and visible, in which case a caller comparing it
  // with the card's height would see the whole height as padding.
  double bottom = 0;
  for (const char* name : {"dash-card-body", "dash-card-footnote", "dash-card-footer"}) {
    QQuickItem* item = h.named(card, QLatin1String(name));
    // A hidden part may still have a position and a height, so it must not count. The parts can
    // sit at different depths, hence the mapping of each lower edge into the card's coordinates
    // before the largest is kept.
    if (item && item->isVisible()) bottom = std::max(bottom, item->mapToItem(card, QPointF(0, item->height())).y());
  }
  return bottom;
}

// Each half of a pair is tried without the other: a label with no action gives no footer, and a
// tone with no text gives no badge. The padding column follows the footer alone, so a badge or a
// footnote leaves it at 14.
TEST_F(DashKitViewTest, TheFooterNeedsAnActionAndTheBadgeNeedsText) {
  const struct {
    const char* props;
    bool footer, badge;
    double bottomPadding;
  } cases[] = {{"footerLabel: 'View all'", false, false, 14},
               {"footerLabel: 'View all'; footerAction: function() { host.tapped++ }", true, false, 4},
               {"badgeTone: 3", false, false, 14},
               {"badgeText: 'OD used'; badgeTone: 3", false, true, 14},
               {"footnote: 'Balances as on 31-03-2025'", false, false, 14}};
  for (const auto& c : cases) {
    Host h;
    // The row's properties are pasted into the card, and its action reaches the counter through
    // `host`, the snippet's root. The load is asserted rather than expected because the lines
    // after it use items of the page without a null check.
    ASSERT_NE(h.load(QStringLiteral("property int tapped: 0\nDashCard { objectName: 'card'; width: 390; title: 'Cash position'; %1\n"
                                    " Rectangle { width: parent.width; height: 40; color: 'gold' } }")
                         .arg(QLatin1String(c.props))),
              nullptr);
    QQuickItem* card = h.one(QStringLiteral("card"));
    EXPECT_EQ(h.visible(QStringLiteral("dash-card-footer")).size(), c.footer ? 1 : 0) << c.props;
    EXPECT_EQ(h.visible(QStringLiteral("dash-card-badge")).size(), c.badge ? 1 : 0) << c.props;
    // The padding is measured from the lowest visible part, so the same line serves a card that
    // ends in its body, its footnote or its footer.
    EXPECT_NEAR(card->height() - contentBottom(h, card), c.bottomPadding, 0.01) << c.props;
    // The header's first line starts 16 below the card's top.
    EXPECT_NEAR(h.named(card, QStringLiteral("dash-card-title"))->mapToItem(card, QPointF()).y(), 16, 0.01);
    if (c.footer) {
      h.tap(h.one(QStringLiteral("dash-card-footer")));
      // The tap has to arrive at the snippet's own function, once; a footer that is merely drawn
      // would leave the counter at 0.
      EXPECT_EQ(h.harness.root()->property("tapped").toInt(), 1);
    }
    if (c.badge) {
      // The badge sits at the right, 20 in from the surface's edge.
      QQuickItem* badge = h.one(QStringLiteral("dash-card-badge"));
      // The first 20 is the side margin between card and surface, the second the inset inside the
      // surface, so the badge's right edge falls at 350 of 390.
      EXPECT_NEAR(badge->mapToItem(card, QPointF(badge->width(), 0)).x(), 390 - 20 - 20, 0.01);
    }
  }
}

// Three cards share one width of 390 and differ in a single property, so each difference in
// position comes from that property. A lone card keeps 20 on either side, which leaves 350 for its
// surface; a paired one takes the full 390.
TEST_F(DashKitViewTest, SideMarginIsZeroInsideASideBySidePairAndTwentyElsewhere) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("Column { width: 390\n"
                                  " DashCard { objectName: 'alone'; width: parent.width; title: 'A' }\n"
                                  " DashCard { objectName: 'paired'; width: parent.width; title: 'B'; insideSideBySide: true }\n"
                                  " DashCard { objectName: 'flush'; width: parent.width; title: 'C'; edgeToEdge: true\n"
                                  "  Item { objectName: 'flushBody'; width: parent.width; height: 10 } } }")),
            nullptr);
  // Part names repeat in each card, so the surface is looked up inside the named card instead of
  // across the page.
  auto surfaceX = [&](const char* card) {
    QQuickItem* s = h.named(h.one(QLatin1String(card)), QStringLiteral("dash-card-surface"));
    return std::pair{s->x(), s->width()};
  };
  EXPECT_EQ(surfaceX("alone"), std::pair(20.0, 350.0));
  EXPECT_EQ(surfaceX("paired"), std::pair(0.0, 390.0));
  QQuickItem* flushBody = h.one(QStringLiteral("flushBody"));
  // Edge to edge takes away the padding inside the surface but not the surface's own margin: the
  // body starts at 20 and gets 390 - 2 × 20 = 350.
  EXPECT_DOUBLE_EQ(flushBody->mapToItem(h.one(QStringLiteral("flush")), QPointF()).x(), 20) << "surface margin only";
  EXPECT_DOUBLE_EQ(flushBody->width(), 350);
}

// All three heroes get money text, the not-available one included, so its "NA" is shown to replace
// a figure that could have been drawn rather than to fill an empty one.
TEST_F(DashKitViewTest, TheHeroSplitsItsMoneyAndShowsNaWithoutAUnit) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("Column { width: 390; spacing: 10\n"
                                  " DashHero { objectName: 'money'; width: 300; money: '₹12.34 L'; basis: 'as on 31-03-2025' }\n"
                                  " DashHero { objectName: 'na'; width: 300; money: '₹12.34 L'; notAvailable: true }\n"
                                  " DashHero { objectName: 'narrow'; width: 90; money: '₹1,23,45,678.90 Cr' } }")),
            nullptr);
  QQuickItem* money = h.one(QStringLiteral("money"));
  EXPECT_EQ(h.named(money, QStringLiteral("dash-hero-figure"))->property("text").toString(), QStringLiteral("12.34"));
  QQuickItem* unit = h.named(money, QStringLiteral("dash-hero-unit"));
  EXPECT_TRUE(unit->isVisible());
  EXPECT_EQ(unit->property("text").toString(), QStringLiteral("L"));
  // The figure and the "NA" mark are separate items that exist side by side, so each half of the
  // test checks that the other one is hidden, not that it is absent.
  EXPECT_FALSE(h.named(money, QStringLiteral("dash-hero-na"))->isVisible());

  QQuickItem* na = h.one(QStringLiteral("na"));
  QQuickItem* mark = h.named(na, QStringLiteral("dash-hero-na"));
  EXPECT_TRUE(mark->isVisible());
  EXPECT_EQ(mark->property("text").toString(), QStringLiteral("NA"));
  // What is drawn and what a screen reader says differ on purpose here: two letters on the screen,
  // a full phrase in the accessible name. Changing the drawn text must leave the spoken one in
  // place.
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(mark);
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Data not available"));
  EXPECT_FALSE(h.named(na, QStringLiteral("dash-hero-unit"))->isVisible());
  EXPECT_FALSE(h.named(na, QStringLiteral("dash-hero-figure"))->isVisible());

  // A long figure is shrunk to the width, never wrapped.
  QQuickItem* narrow = h.one(QStringLiteral("narrow"));
  QQuickItem* line = h.named(narrow, QStringLiteral("dash-hero-line"));
  // Item scaling leaves the width property as it was, so the drawn width has to be worked out as
  // width times scale. It must fit in 90 - 44 = 46, with half a pixel of slack for rounding.
  EXPECT_LT(line->scale(), 1);
  EXPECT_LE(line->width() * line->scale(), 90 - 44 + 0.5);
  // Shrinking alone would not prove the rule, since a wrapped text could be scaled as well; the
  // line count rules that out.
  EXPECT_EQ(h.named(narrow, QStringLiteral("dash-hero-figure"))->property("lineCount").toInt(), 1);
}

TEST_F(DashKitViewTest, TheCaptionTakesNoSpaceWithoutAnActivityAndExplainsItselfWithOne) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("Column { width: 390\n"
                                  " CustomerSupplierCaption { objectName: 'none'; width: 390 }\n"
                                  " CustomerSupplierCaption { objectName: 'both'; width: 390;"
                                  "  activity: ({label: 'Also a supplier', info: 'You buy from this party too.'}) } }")),
            nullptr);
  QQuickItem* none = h.one(QStringLiteral("none"));
  // The snippet sets a width of 390 on this caption, so the width says nothing. Height and
  // implicit width are what a parent would lay out by, and both must be 0.
  EXPECT_EQ(none->height(), 0);
  EXPECT_EQ(none->implicitWidth(), 0);
  QQuickItem* both = h.one(QStringLiteral("both"));
  // The column has no spacing, so a second caption at 0 means the first adds nothing above it.
  EXPECT_DOUBLE_EQ(both->y(), 0) << "the empty caption above takes no room";
  EXPECT_GT(both->height(), 16);

  // The activity's label becomes the alert's title and its info text the message, as the next
  // checks trace from the snippet's map to the open alert.
  h.tap(h.named(both, QStringLiteral("customer-supplier-caption-tap")));
  ASSERT_EQ(h.visible(QStringLiteral("dash-alert-title")).size(), 1);
  EXPECT_EQ(h.one(QStringLiteral("dash-alert-title"))->property("text").toString(), QStringLiteral("Also a supplier"));
  EXPECT_EQ(h.one(QStringLiteral("dash-alert-message"))->property("text").toString(), QStringLiteral("You buy from this party too."));
  QQuickItem* button = h.one(QStringLiteral("dash-alert-button"));
  // The button is checked by its accessible name, which is what a screen reader announces, and is
  // then tapped to take the first of the two ways out.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QStringLiteral("Close"));
  h.tap(button);
  // The alert need not be gone the moment the tap returns, so its disappearance is waited for, up
  // to a limit of 3000, rather than checked once.
  EXPECT_TRUE(spinUntil([&] { return h.visible(QStringLiteral("dash-alert-title")).isEmpty(); }, 3000));

  // Escape closes it too.
  h.tap(h.named(both, QStringLiteral("customer-supplier-caption-tap")));
  ASSERT_EQ(h.visible(QStringLiteral("dash-alert-title")).size(), 1);
  // Opening the alert a second time also shows that closing it by the button left the caption
  // usable. The key goes in with no tap on the alert first, so Escape has to work from the state
  // in which it opens.
  h.key(Qt::Key_Escape);
  EXPECT_TRUE(spinUntil([&] { return h.visible(QStringLiteral("dash-alert-title")).isEmpty(); }, 3000));
}

// The pairs stand on either side of the two limits: 419 is one short, 420 at 1.25 meets both
// exactly, and 800 fails at 1.3 although it is wide enough.
TEST_F(DashKitViewTest, LedgerPartyLayoutSitsSideBySideOnlyWhenWideAndTheTextSmall) {
  const struct {
    int width;
    double scale;
    bool side;
  } cases[] = {{419, 1.0, false}, {420, 1.25, true}, {800, 1.3, false}, {800, 1.0, true}};
  for (const auto& c : cases) {
    // The scale is set before the page is built, so the layout's first choice is already made with
    // it; the reset is left to the fixture.
    testing_support::run(FontScaleNotifier::instance().setScale(c.scale));
    Host h;
    ASSERT_NE(h.load(QStringLiteral("LedgerPartyLayout { objectName: 'l'; width: %1\n"
                                    " main: Component { Rectangle { implicitHeight: 30; color: 'teal' } }\n"
                                    " side: Component { Rectangle { implicitWidth: 90; implicitHeight: 20; color: 'gold' } } }")
                         .arg(c.width),
                     QSize(c.width, 400)),
              nullptr);
    // The two components are created by the layout itself, which is why their holders are found
    // under the layout's names and not under names given in the snippet.
    QQuickItem* l = h.one(QStringLiteral("l"));
    QQuickItem* main = h.one(QStringLiteral("ledger-party-main"));
    QQuickItem* side = h.one(QStringLiteral("ledger-party-side"));
    EXPECT_EQ(l->property("sideBySide").toBool(), c.side) << c.width << " at " << c.scale;
    if (c.side) {
      // The 12 gap comes off first and the rest is shared three to two: at 420 the main part gets
      // 408 × 3 / 5 = 244.8 and the side part starts at 256.8.
      EXPECT_NEAR(main->width(), (c.width - 12) * 3.0 / 5, 0.01);
      EXPECT_NEAR(side->x(), main->width() + 12, 0.01);
      EXPECT_DOUBLE_EQ(side->y(), 0);
      // Side by side the taller part sets the height, here the main part's 30 over the side part's
      // 20.
      EXPECT_DOUBLE_EQ(l->height(), 30);
    } else {
      EXPECT_DOUBLE_EQ(main->width(), c.width);
      // Stacked, the side part keeps its own width and ends at the layout's right edge, so its
      // start depends on how wide it is.
      EXPECT_DOUBLE_EQ(side->x() + side->width(), c.width) << "right-aligned";
      // The side part goes below the main part's 30 with a gap of 8, and its own 20 brings the
      // total height to 58.
      EXPECT_DOUBLE_EQ(side->y(), 38);
      EXPECT_DOUBLE_EQ(l->height(), 58);
    }
  }
}

// QML passes the tone as a number: 2 must give the pair of colours the kit holds for warn and 3
// the pair for bad. Renumbering the tones would change the colours of snippets like these without
// an error on load.
TEST_F(DashKitViewTest, ToneColoursFollowTheTheme) {
  for (const bool dark : {false, true}) {
    // The theme is switched before the Host is made, so these colours are the ones the items start
    // with, not the result of a switch on a live page.
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    Host h;
    ASSERT_NE(h.load(QStringLiteral("Column { DashBadge { objectName: 'b'; text: 'Short'; tone: 2 }"
                                    " DashNote { objectName: 'n'; width: 300; text: 'Overdraft used'; tone: 3 } }")),
              nullptr);
    QQuickItem* b = h.one(QStringLiteral("b"));
    EXPECT_EQ(b->property("color").value<QColor>().rgba(), dark ? 0xFF4D3A1Au : 0xFFFFFBEBu);
    // Surface and text are checked as a pair in each theme; a light surface that kept its dark
    // theme's text would be hard to read, and neither value alone would show it.
    EXPECT_EQ(h.named(b, QStringLiteral("dash-badge-text"))->property("color").value<QColor>().rgba(), dark ? 0xFFFCD34Du : 0xFF92400Eu);
    EXPECT_EQ(h.one(QStringLiteral("n"))->property("color").value<QColor>().rgba(), dark ? 0xFF4D1F1Fu : 0xFFFEF2F2u);
    EXPECT_EQ(h.one(QStringLiteral("dash-note-text"))->property("color").value<QColor>().rgba(), dark ? 0xFFFCA5A5u : 0xFF991B1Bu);
  }
}

// One width lies below the cap and one above. At 1280 the content keeps the full width and starts
// at 0; at 1600 it stops at 1400 and starts at (1600 - 1400) / 2 = 100.
TEST_F(DashKitViewTest, TheWrapperCapsTheWidthAndCentres) {
  for (const int width : {1280, 1600}) {
    Host h;
    ASSERT_NE(h.load(QStringLiteral("DesktopResponsiveWrapper { width: %1; height: 300; maxWidth: 1400\n"
                                    " Rectangle { objectName: 'inner'; anchors.fill: parent } }").arg(width),
                     QSize(width, 300)),
              nullptr);
    QQuickItem* inner = h.one(QStringLiteral("inner"));
    EXPECT_DOUBLE_EQ(inner->width(), std::min(width, 1400));
    EXPECT_DOUBLE_EQ(inner->mapToScene(QPointF()).x(), (width - std::min(width, 1400)) / 2);
  }
}

// The kit in one page: cards with badges, notes, a hero, skeleton, message, dividers and headings.
QString gallery(bool wide) {
  // The single quotes belong to the value: it is pasted after `iconSvg:` as a QML string literal,
  // so the markup itself must use double quotes throughout. It must also hold no percent sign
  // followed by a digit, because a later arg call would take that for a placeholder.
  const QString icon = QStringLiteral(
      "'<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
      "stroke=\"#1a6fd8\" stroke-width=\"2\"><rect x=\"3\" y=\"6\" width=\"18\" height=\"13\" rx=\"2\"/><path d=\"M3 10h18\"/></svg>'");
  // Filled in two rounds. The first arg puts the icon at %1, the lowest number present; the %2
  // left over is then the lowest, so the caller's arg sets `insideSideBySide`. Swapping the two
  // numbers would put the icon where the flag belongs.
  const QString cash = QStringLiteral(
      "DashCard { width: parent.width; insideSideBySide: %2; title: 'Cash position'; badgeText: 'OD used'; badgeTone: 3;"
      " footnote: 'Balances as on 31-03-2025, from Tally'; footerLabel: 'See all banks'; footerAction: function() {}\n"
      " Column { width: parent.width; spacing: 10\n"
      "  DashHero { width: parent.width; money: '₹12.34 L'; iconSvg: %1; basis: 'Cash and bank, as on 31-03-2025' }\n"
      "  DashNote { width: parent.width; tone: 2; text: 'Two bank accounts are overdrawn; interest runs on ₹1.2 L of overdraft.' }\n"
      "  DashListDivider { width: parent.width; indent: 44 }\n"
      "  LedgerPartyLayout { width: parent.width\n"
      "   main: Component { Column { VText { width: parent.width; wrapMode: Text.WordWrap; text: 'Kaveri Agencies Private Limited'; font: AppTypography.itemTitle.font; color: AppTypography.itemTitle.color }\n"
      "    CustomerSupplierCaption { width: parent.width; activity: ({label: 'Also a supplier', info: 'x'}) } } }\n"
      "   side: Component { VText { text: '₹4,56,789.00 Dr'; font: AppTypography.itemTitle.font; color: AppTypography.itemTitle.color } } } } }\n")
                           .arg(icon);
  // The hero carries both a money text and the not-available flag, and the notes cover the tones
  // the first card leaves out, so the gallery shows all four note tones together.
  const QString stock = QStringLiteral(
      "DashCard { width: parent.width; insideSideBySide: %1; title: 'Money in against money out'; badgeText: 'Surplus'; badgeTone: 1\n"
      " Column { width: parent.width; spacing: 10\n"
      "  DashHero { width: parent.width; money: '₹3.5 Cr'; notAvailable: true; basis: 'No stock in the books' }\n"
      "  DashNote { width: parent.width; tone: 1; text: 'More came in than went out.' }\n"
      "  DashNote { width: parent.width; tone: 0; text: 'Neutral note' }\n"
      "  DashNote { width: parent.width; tone: 3; text: 'Overspent on rent' } } }\n");
  // The skeleton and the failed message, with its retry action, stand for the card before its data
  // has come and after loading has failed.
  const QString states = QStringLiteral(
      "DashCard { width: parent.width; insideSideBySide: %1; title: 'Stock money'\n"
      " Column { width: parent.width; spacing: 6\n"
      "  DashSkeleton { width: parent.width }\n"
      "  DashMessage { width: parent.width; message: 'Could not load the stock figures. Check the connection and try again.'; retryAction: function() {} } } }\n");
  const QString heading = QStringLiteral("DashSectionHeading { width: parent.width; text: 'Your money' }\n");
  // On a narrow page the cards form one column with their own side margins, hence `false` for
  // each. The column can be taller than the window, so it sits in a Flickable whose content height
  // adds 40 for the 16 above and some room below.
  if (!wide)
    return QStringLiteral("Flickable { anchors.fill: parent; contentHeight: col.height + 40\n"
                          " Column { id: col; y: 16; width: parent.width; spacing: 14\n") +
           heading + cash.arg(QStringLiteral("false")) + stock.arg(QStringLiteral("false")) + states.arg(QStringLiteral("false")) +
           QStringLiteral("} }");
  // On a wide page the row supplies the outer margins and the cards are told to drop theirs; with
  // `false` here each card would be inset twice. Two columns share what the 16 gap leaves, so a
  // row of 1016 gives 500 to each.
  return QStringLiteral("DesktopResponsiveWrapper { anchors.fill: parent\n"
                        " Column { y: 16; width: parent.width; spacing: 14\n") +
         heading +
         QStringLiteral("  Row { x: 20; width: parent.width - 40; spacing: 16\n"
                        "   Column { width: (parent.width - 16) / 2; spacing: 14\n") +
         cash.arg(QStringLiteral("true")) + QStringLiteral("   }\n   Column { width: (parent.width - 16) / 2; spacing: 14\n") +
         stock.arg(QStringLiteral("true")) + states.arg(QStringLiteral("true")) + QStringLiteral("   } } } }");
}

// Checks that each visible card still encloses its content at every size, theme and scale of the
// grid, then saves the picture. The 3.9 in that check is the smallest bottom padding, the 4 of a
// card with a footer, less a tenth for rounding.
TEST_F(DashKitViewTest, GalleryPictures) {
  for (const auto& [size, scale, dark] : lookGrid()) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    Host h;
    // The choice of layout is made here from the window's width: above 600 the two columns,
    // otherwise the single scrolling one.
    ASSERT_NE(h.load(gallery(size.width() > 600), size), nullptr);
    // Nothing runs past its card: every card's content ends above its bottom edge.
    for (QQuickItem* card : h.visible(QStringLiteral("dash-card")))
      EXPECT_LE(contentBottom(h, card), card->height() - 3.9) << size.width() << " " << scale;
    // The name must differ for each step of the grid. It knows two scales: whatever is not exactly
    // 1.0 is written as 1.3, so a further scale in the grid needs a name of its own here or its
    // picture shares one.
    const QString name = QStringLiteral("dash_kit_%1x%2_%3_%4")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.3"))
                             .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    // The test asks that a picture was saved and does not compare it with an earlier one; how it
    // looks is for a person to judge.
    EXPECT_FALSE(h.harness.savePng(name).isEmpty());
  }
}

// A metric card with the given extra properties.
QString metricCard(const QString& name, const QString& props, const QString& label = QStringLiteral("Sales")) {
  // The three texts go in through one arg call, which fills the places in a single pass, so a
  // percent sign inside the properties is not taken for a placeholder. The properties must not set
  // width, label, value or unit again, because QML refuses a property assigned twice in one
  // object.
  return QStringLiteral("MetricCard { objectName: '%1'; width: 170; label: '%3'; value: '12.34'; unit: 'L'; %2 }\n").arg(name, props, label);
}

// The cards differ in all that could move the height: a long label, a basis line, an information
// icon and a tap action against none of them. The wanted heights are those the height formula
// gives for the same scales.
TEST_F(DashKitViewTest, MetricCardsOfDifferentTextsAreEquallyHigh) {
  for (const auto& [scale, height] : {std::pair(1.0, 142.0), std::pair(1.5, 182.8)}) {
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    Host h;
    ASSERT_NE(h.load(QStringLiteral("Row { spacing: 10\n") + metricCard("short", "") +
                         metricCard("long", "metricMeta: ({id: 'net_sales'});"
                                            " periodStart: '01-04-2025'; periodEnd: '30-06-2025'; infoText: 'x'; tapAction: function() {}",
                                    "Money to collect from customers this quarter") +
                         QStringLiteral("}")),
              nullptr);
    // Both cards are compared with the number and not just with each other, so a change that made
    // both equally wrong would fail as well.
    EXPECT_NEAR(h.one(QStringLiteral("short"))->height(), height, 1e-6) << scale;
    EXPECT_NEAR(h.one(QStringLiteral("long"))->height(), height, 1e-6) << scale;
    // The long label is cut at two lines and the basis line is written from the definition.
    QQuickItem* longCard = h.one(QStringLiteral("long"));
    // The row keeps room for two label lines at most; a third would push the value down and break
    // the equal height.
    EXPECT_LE(h.named(longCard, QStringLiteral("metric-card-label"))->property("lineCount").toInt(), 2);
    // The card gets just the figure's id and the two dates. The words "before GST" come from the
    // definition found under that id, and the wanted text runs through the same helper as the
    // card's, so the test does not depend on how the helper keeps words together.
    EXPECT_EQ(h.named(longCard, QStringLiteral("metric-card-basis"))->property("text").toString(),
              text_keep::together(QString::fromUtf8("01-04-2025 to 30-06-2025 · before GST")));
    // Without a definition the basis line is hidden, yet the card is as high as its neighbour: the
    // room for the line stays reserved.
    EXPECT_FALSE(h.named(h.one(QStringLiteral("short")), QStringLiteral("metric-card-basis"))->isVisible());
  }
}

// The basis line under a figure (its period and basis) is never cut, at any text size and in the narrow
// cards of the phone's home: it draws smaller within its two lines rather than lose its end.
TEST_F(DashKitViewTest, MetricCardBasisIsNeverCut) {
  // The width is exchanged in the finished text because the snippet already sets it and a second
  // `width` would stop it from loading. The match is on the exact words `width: 170`, so a new
  // default width in the helper has to be carried over here, or both cards would silently keep the
  // default.
  const auto sized = [](const char* name, int width) {
    return metricCard(QLatin1String(name), QStringLiteral("metricMeta: ({id: 'net_sales'}); periodStart: '01-04-2024';"
                                                          " periodEnd: '14-03-2025'; infoText: 'x'; tapAction: function() {}"))
        .replace(QStringLiteral("width: 170"), QStringLiteral("width: ") + QString::number(width));
  };
  for (const double scale : {1.0, 1.15, 1.3})
    for (const bool dark : {false, true}) {
      // Six passes run through the same lines, and the trace adds scale and theme to each failure
      // inside them.
      SCOPED_TRACE(testing::Message() << scale << (dark ? " dark" : " light"));
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      Host h;
      ASSERT_NE(h.load(QStringLiteral("Row { spacing: 10\n") +
                           sized("phone", 160) + sized("wide", 240) +
                           QStringLiteral("}")),
                nullptr);
      for (const char* card : {"phone", "wide"}) {
        QQuickItem* basis = h.named(h.one(QLatin1String(card)), QStringLiteral("metric-card-basis"));
        ASSERT_NE(basis, nullptr);
        // The full text is compared first. The checks after it concern how that text is drawn, and
        // they would mean little if the card had already shortened the string itself.
        EXPECT_EQ(basis->property("text").toString(), text_keep::together(QString::fromUtf8("01-04-2024 to 14-03-2025 · before GST")));
        // An elided text keeps its full `text` property, so the comparison above cannot see a cut;
        // this flag can.
        EXPECT_FALSE(basis->property("truncated").toBool()) << card;
        // Its days wrap whole.
        EXPECT_FALSE(text_fit::breaksInside(basis, QStringLiteral("01-04-2024"))) << card;
        // A date holds hyphens, at which a line could break; each of the two dates must stand
        // whole on one line.
        EXPECT_FALSE(text_fit::breaksInside(basis, QStringLiteral("14-03-2025"))) << card;
        EXPECT_LE(basis->property("lineCount").toInt(), 2) << card;
        // The line count alone would pass if two lines were drawn taller than their place. The
        // parent's height is the room the card gives the line, so the drawn height is held against
        // that, with half a pixel of slack.
        EXPECT_LE(basis->property("contentHeight").toDouble(), basis->parentItem()->height() + 0.5)
            << card << ": the lines stay inside the two the card keeps";
      }
      // Two decimals keep 1.15 apart from the other scales in the name; with one decimal it would
      // be rounded.
      EXPECT_FALSE(h.harness.savePng(QStringLiteral("metric_card_basis_%1_%2")
                                         .arg(scale, 0, 'f', 2)
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")))
                       .isEmpty());
    }
}

// The first card is both failed and not available and must show the failure: a dash in place of
// the figure, no unit and no "NA". The other two show the plain not-available card and the normal
// one for comparison.
TEST_F(DashKitViewTest, MetricCardFigureLineForFailedAndNotAvailable) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("Row { spacing: 10\n") +
                       metricCard("failed", "failed: true; notAvailable: true; metricMeta: ({id: 'net_sales'}); infoText: 'x'; tapAction: function() {}") +
                       metricCard("na", "notAvailable: true") + metricCard("ok", "") + QStringLiteral("}")),
            nullptr);
  // The three cards have the same part names, so each part is sought inside its own card; a search
  // across the page could not tell them apart.
  auto part = [&](const char* card, const char* name) { return h.named(h.one(QLatin1String(card)), QLatin1String(name)); };
  EXPECT_EQ(part("failed", "metric-card-figure")->property("text").toString(), QString::fromUtf8("—"));
  // The grey is the light theme's muted text colour, so this line relies on the fixture having
  // left the theme light.
  EXPECT_EQ(part("failed", "metric-card-figure")->property("color").value<QColor>().rgba(), 0xFF6B7280u);
  EXPECT_FALSE(part("failed", "metric-card-unit")->isVisible());
  EXPECT_FALSE(part("failed", "metric-card-na")->isVisible());
  // The card has a definition that would otherwise write its own basis, and the failure text takes
  // that line's place.
  EXPECT_EQ(part("failed", "metric-card-basis")->property("text").toString(), QStringLiteral("could not be loaded"));
  EXPECT_TRUE(part("failed", "metric-card-info")->isVisible()) << "icon and chevron stay when failed";
  EXPECT_TRUE(part("failed", "metric-card-chevron")->isVisible());
  EXPECT_TRUE(part("na", "metric-card-na")->isVisible());
  EXPECT_FALSE(part("na", "metric-card-figure")->isVisible());
  EXPECT_FALSE(part("na", "metric-card-unit")->isVisible());
  // This card was given no tap action, so there is nothing for a chevron to announce; the failed
  // card above has one and keeps its chevron.
  EXPECT_FALSE(part("na", "metric-card-chevron")->isVisible());
  EXPECT_TRUE(part("ok", "metric-card-unit")->isVisible());
  EXPECT_EQ(part("ok", "metric-card-unit")->property("text").toString(), QStringLiteral("L"));
}

// The icon lies within a card that reacts to taps itself, so one touch has two possible receivers.
// The counter shows whether the card's action ran, the alert shows whether the icon's did.
TEST_F(DashKitViewTest, TheInfoIconOpensOnlyItsDialogAndTheCardItsAction) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("property int taps: 0\n") +
                       metricCard("card", "infoText: 'What you sold, before GST.'; tapAction: function() { host.taps++ }")),
            nullptr);
  QQuickItem* card = h.one(QStringLiteral("card"));
  QQuickItem* info = h.named(card, QStringLiteral("metric-card-info"));
  // The accessible element is the last child of the icon's item and not the item itself. Adding
  // another child after it would make this look at the wrong one.
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(info->childItems().last());
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("About this figure"));
  h.tap(info);
  // The tap must stop at the icon. If it went on to the card, the user would be taken away from
  // the figure while its explanation opened.
  EXPECT_EQ(h.harness.root()->property("taps").toInt(), 0) << "the card's action does not run";
  ASSERT_EQ(h.visible(QStringLiteral("dash-alert-title")).size(), 1);
  // The title is the card's label, taken over without a text of its own, and the message is the
  // `infoText`.
  EXPECT_EQ(h.one(QStringLiteral("dash-alert-title"))->property("text").toString(), QStringLiteral("Sales"));
  EXPECT_EQ(h.one(QStringLiteral("dash-alert-message"))->property("text").toString(), QStringLiteral("What you sold, before GST."));
  h.tap(h.one(QStringLiteral("dash-alert-button")));
  // Asserted, because the next tap is aimed at the card: with the alert still open the tap could
  // land on it and the counter would say nothing about the card.
  ASSERT_TRUE(spinUntil([&] { return h.visible(QStringLiteral("dash-alert-title")).isEmpty(); }, 3000));
  // The value row is away from the icon, so this tap can be answered by the card alone.
  h.tap(h.named(card, QStringLiteral("metric-card-value-row")));
  EXPECT_EQ(h.harness.root()->property("taps").toInt(), 1);
  // The card's action must not open the explanation on the way, which is the other half of the
  // separation.
  EXPECT_TRUE(h.visible(QStringLiteral("dash-alert-title")).isEmpty());
}

// A definition map with lists of `n` entries each.
QString metaWithLists(int n) {
  // With n = 0 the join gives an empty text and the result is `[]`, an empty list rather than a
  // missing one.
  QStringList entries;
  for (int i = 0; i < n; ++i) entries << QStringLiteral("'Entry %1 of what this figure holds, written out at some length'").arg(i + 1);
  const QString list = QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
  // One arg call fills all three places marked %1, so the three lists are the same and equally
  // long. The round brackets make QML read the braces as an object; without them they would be
  // taken as a block of statements.
  return QStringLiteral("({label: 'Sales', info: 'What you sold in this period, before GST, after credit notes.',"
                        " basis: 'Sales vouchers less credit notes.', gstBasis: 'excludes', timeBasis: 'periodFlow',"
                        " includes: %1, excludes: %1, caveats: %1})").arg(list);
}

// The same definition is shown with empty lists and with three lists of twelve long entries, so
// the sheet is seen both at its natural height and held by its limit.
TEST_F(DashKitViewTest, TheInfoButtonOpensTheSheetWhichScrollsWithinEightyPercent) {
  const struct {
    int entries;
    bool scrolls;
  } cases[] = {{0, false}, {12, true}};
  for (const auto& c : cases) {
    Host h;
    // The button calls `showInfo` with itself, the definition and the two dates, the same way a
    // card's page would, so the test covers the path from the tap to the open sheet. The window is
    // 390 by 844.
    ASSERT_NE(h.load(QStringLiteral("VButton { id: b; objectName: 'b'; x: 20; y: 20; role: VButton.Icon; look: DashLooks.info;"
                                    " readonly property var meta: %1; accessibleName: DashKit.infoButtonName(meta);"
                                    " onTapped: DashLooks.showInfo(b, meta, '01-04-2025', '30-06-2025') }")
                         .arg(metaWithLists(c.entries)),
                     QSize(390, 844)),
              nullptr);
    QQuickItem* tap = h.one(QStringLiteral("metric-info-button-tap"));
    // The spoken name is made from the definition's label: "Sales" gives "What does Sales mean".
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tap)->text(QAccessible::Name), QStringLiteral("What does Sales mean"));
    h.tap(tap);
    ASSERT_EQ(h.visible(QStringLiteral("metric-info-body")).size(), 1) << c.entries;
    QQuickItem* body = h.one(QStringLiteral("metric-info-body"));
    // The limit is 844 × 0.8 = 675.2, with half a pixel of slack for rounding.
    EXPECT_LE(body->height(), 844 * 0.8 + 0.5);
    // Content taller than the visible body is what makes it scroll. The 1 keeps a rounding
    // difference in the short case from counting as scrolling.
    EXPECT_EQ(body->property("contentHeight").toDouble() > body->height() + 1, c.scrolls) << c.entries;
    EXPECT_EQ(h.textsOf(QStringLiteral("metric-info-label")), QStringList{"Sales"});
    // The first fact is the definition's basis. The second joins the two dates with the sentence
    // that stands for `periodFlow`.
    EXPECT_EQ(h.textsOf(QStringLiteral("metric-info-fact-text")),
              (QStringList{"Sales vouchers less credit notes.",
                           "01-04-2025 to 30-06-2025. Adds up everything in the selected period."}));
    // A list without entries must leave no block behind, not even its title, so the count is 0 and
    // not 3 when the lists are empty.
    EXPECT_EQ(h.visible(QStringLiteral("metric-info-list")).size(), c.entries ? 3 : 0);
    if (c.entries) {
      // The order on the sheet is what the figure includes, what it excludes and then its caveats,
      // each under a title of its own.
      EXPECT_EQ(h.textsOf(QStringLiteral("metric-info-list-title")), (QStringList{"WHAT IS COUNTED", "WHAT IS NOT", "WORTH KNOWING"}));
    }
    EXPECT_EQ(h.textsOf(QStringLiteral("metric-info-source-text")), QStringList{"Where it comes from\nSales vouchers less credit notes."});
    if (!c.entries) {
      // Nothing between the time fact and the closing box but its 20 gap.
      QQuickItem* time = h.one(QStringLiteral("metric-info-time-fact"));
      QQuickItem* source = h.one(QStringLiteral("metric-info-source"));
      // Both edges are taken in scene coordinates, since the two blocks need not share a parent. A
      // hidden list that still took part in the spacing would make this gap larger than 20.
      EXPECT_NEAR(source->mapToScene(QPointF()).y() - time->mapToScene(QPointF(0, time->height())).y(), 20, 0.5);
    }
    // The sheet's handle and its top corners.
    EXPECT_EQ(h.visible(QStringLiteral("bottomSheetHandle")).size(), 1);
    h.key(Qt::Key_Escape);
    // The search covers hidden items too, unlike the visible one used for the alert, so a sheet
    // that was merely hidden would keep this waiting until it failed.
    EXPECT_TRUE(spinUntil([&] { return h.all(QStringLiteral("metric-info-body")).isEmpty(); }, 3000)) << "Escape closes and frees it";
  }
}

// Metric cards side by side (normal, failed, not available) and the open information sheet.
QString metricGallery(bool wide) {
  const QString icon = QStringLiteral(
      "'<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
      "stroke=\"#16a34a\" stroke-width=\"2\"><path d=\"M3 17l6-6 4 4 8-8\"/></svg>'");
  // The gaps of 10 come off before the width is divided: three gaps between four cards when wide,
  // one between two when narrow. At 390 the column is 350 and each card (350 - 10) / 2 = 170;
  // wider cards would not fit in pairs and the Flow would put each on its own line.
  const QString w = wide ? QStringLiteral("(parent.width - 30) / 4") : QStringLiteral("(parent.width - 10) / 2");
  // Shared by three of the four cards. The stock card gets `basisText` instead and so shows a
  // basis written out by its page.
  const QString meta = QStringLiteral("metricMeta: ({id: 'net_sales'}); periodStart: '01-04-2025'; periodEnd: '30-06-2025'");
  // The snippet refers to the button by the id `infoButton`, which the page below must give it;
  // the tap fails to open the sheet if the two drift apart.
  const QString info = QStringLiteral("role: VButton.Icon; look: DashLooks.info; accessibleName: DashKit.infoButtonName({id: 'net_sales'});"
                                      " onTapped: DashLooks.showInfo(infoButton, {id: 'net_sales'}, '01-04-2025', '30-06-2025')");
  // All four values go in at once, and %1 to %3 are used in several cards. The cards are one
  // normal, one failed with a figure that must not appear, one not available, and one with a long
  // negative figure that has to fit its tile.
  return QStringLiteral("Column { x: 20; y: 20; width: parent.width - 40; spacing: 14\n"
                        " Flow { width: parent.width; spacing: 10\n"
                        "  MetricCard { width: %1; iconSvg: %2; label: 'Sales'; value: '12.34'; unit: 'L'; %3; infoText: 'What you sold.'; tapAction: function() {} }\n"
                        "  MetricCard { width: %1; iconSvg: %2; label: 'Money to collect from customers'; value: '4.1'; unit: 'Cr'; failed: true; %3; tapAction: function() {} }\n"
                        "  MetricCard { width: %1; iconSvg: %2; label: 'Stock value'; value: '0'; notAvailable: true; basisText: 'as on 30-06-2025' }\n"
                        "  MetricCard { width: %1; iconSvg: %2; label: 'Net profit'; value: '-3,45,67,890.12'; unit: 'K'; %3 } }\n"
                        " VButton { id: infoButton; objectName: 'infoButton'; %4 } }\n")
      .arg(w, icon, meta, info);
}

// Two pictures are taken of each page, the cards first and then the open sheet above them, both
// with the same suffix so that they can be matched.
TEST_F(DashKitViewTest, MetricGalleryPictures) {
  for (const auto& [size, scale, dark] : lookGrid()) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    Host h;
    ASSERT_NE(h.load(metricGallery(size.width() > 600), size), nullptr);
    const QString suffix = QStringLiteral("%1x%2_%3_%4")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.3"))
                               .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    EXPECT_FALSE(h.harness.savePng(QStringLiteral("metric_cards_") + suffix).isEmpty());
    // The first picture has to be saved before this tap, or the sheet would cover the cards in it.
    h.tap(h.one(QStringLiteral("metric-info-button-tap")));
    ASSERT_EQ(h.visible(QStringLiteral("metric-info-body")).size(), 1);
    EXPECT_FALSE(h.harness.savePng(QStringLiteral("metric_info_sheet_") + suffix).isEmpty());
    // The sheet is closed and waited for before the Host goes out of scope, so the page is not
    // taken down with an open sheet on it.
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return h.all(QStringLiteral("metric-info-body")).isEmpty(); }, 3000));
  }
}

// Gives the page, under `name`, the days of a QML array literal before it loads, as a card state gives them.
void giveDays(Host& h, const char* name, const QString& literal) {
  // The literal is evaluated by the page's own engine and turned into days field by field. A key
  // left out of an entry becomes an empty text or 0 instead of an error, so a misspelt key shows
  // up only as a wrong value.
  QQmlEngine& engine = h.harness.engine();
  std::vector<CashPositionDay> days;
  for (const QVariant& v : engine.evaluate(literal).toVariant().toList()) {
    const QVariantMap m = v.toMap();
    days.push_back({m.value("date").toString(), m.value("inBank").toDouble(), m.value("odUsed").toDouble(),
                    m.value("bankShare").toDouble(), m.value("odShare").toDouble()});
  }
  auto* model = CashPositionDay::model(&engine);
  model->setRows(std::move(days));
  // The name must exist before the snippet is loaded, as its bindings look it up while the page is
  // built. The skyline test gives three names different rows on one engine, so each call needs a
  // model of its own.
  engine.rootContext()->setContextProperty(QString::fromLatin1(name), QVariant::fromValue<KeyedListModelBase*>(model));
}

QString skylineDays(bool od) {
  // The flag changes only the amount used on the third day; its share stays 0.5 either way. The
  // plain version thus has a share without an amount, and the second day has a share of 0.3 with
  // an amount of 0.005, so the amount has to decide whether anything is shown.
  return QStringLiteral("[{date:'20240401',inBank:125000,odUsed:0,bankShare:0.9,odShare:0},"
                        "{date:'20240402',inBank:0.005,odUsed:0,bankShare:0.3,odShare:0},"
                        "{date:'20240403',inBank:8000,odUsed:%1,bankShare:0.1,odShare:0.5},"
                        "{date:'20240404',inBank:64000,odUsed:0,bankShare:0.5,odShare:0}]").arg(od ? "40000" : "0");
}

// Three skylines stand on one page: one without days, one with an amount used and one without.
// Only the second is wired to the selection.
TEST_F(DashKitViewTest, TheSkylineDrawsADayBarPerDayAndSelectsOnATap) {
  Host h;
  giveDays(h, "noDays", QStringLiteral("[]"));
  giveDays(h, "odDays", skylineDays(true));
  giveDays(h, "plainDays", skylineDays(false));
  // The selection starts at 9 with four days in the model, so the first checks meet an index past
  // the end, as a page could hold after its days have become fewer.
  ASSERT_NE(h.load(QStringLiteral("property int selected: 9\n"
                                  "Column { width: 390\n"
                                  " CashPositionSkyline { objectName: 'none'; width: 390; days: noDays }\n"
                                  " CashPositionSkyline { objectName: 'od'; width: 390; days: odDays; selectedIndex: host.selected;"
                                  "  selectAction: function(i) { host.selected = i } }\n"
                                  " CashPositionSkyline { objectName: 'plain'; width: 390; days: plainDays } }")),
            nullptr);
  // Without days the skyline takes no room, although the snippet gives it a width.
  EXPECT_EQ(h.one(QStringLiteral("none"))->height(), 0);
  QQuickItem* od = h.one(QStringLiteral("od"));
  // A day's item carries its date in its name, so it is found by the day and not by its place in
  // the row.
  QQuickItem* day3 = h.named(od, QStringLiteral("cash-position-day-20240403"));
  ASSERT_NE(day3, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(day3)->text(QAccessible::Name),
            QString::fromUtf8("03-Apr-2024, money in bank ₹8,000, OD or CC used ₹40,000"));
  // Past the end shows the last day.
  EXPECT_EQ(h.named(od, QStringLiteral("cash-position-bank-row"))->property("label").toString(), QString::fromUtf8("Money in bank · 04-Apr-2024"));
  // The day shown has no amount used, yet the row stays and reads ₹0, because another day of the
  // same set has one. Going from day to day therefore does not make the rows come and go.
  EXPECT_EQ(h.named(od, QStringLiteral("cash-position-od-row"))->property("amount").toString(), QString::fromUtf8("₹0"));
  EXPECT_TRUE(h.named(od, QStringLiteral("cash-position-od-row"))->isVisible());
  // Bars: 0.005 draws none, share 0.1 draws the 12 floor.
  EXPECT_FALSE(h.named(h.named(od, QStringLiteral("cash-position-day-20240402")), QStringLiteral("cash-position-bank-bar"))->isVisible());
  EXPECT_DOUBLE_EQ(h.named(day3, QStringLiteral("cash-position-bank-bar"))->height(), 12);
  // The share of 0.5 draws 24, well above the floor, so here the height is the share's own.
  EXPECT_DOUBLE_EQ(h.named(day3, QStringLiteral("cash-position-od-bar"))->height(), 24);
  // The tap runs in a circle: the day calls `selectAction` with its index counted from 0, the page
  // stores 2, and the binding on `selectedIndex` brings it back to the skyline, whose rows then
  // read the third day.
  h.tap(day3);
  EXPECT_EQ(h.harness.root()->property("selected").toInt(), 2);
  EXPECT_EQ(h.named(od, QStringLiteral("cash-position-bank-row"))->property("amount").toString(), QString::fromUtf8("₹8,000"));
  EXPECT_DOUBLE_EQ(h.named(day3, QStringLiteral("cash-position-bank-bar"))->opacity(), 1);
  // The chosen day is drawn at full strength and the others fade to 0.28, so the selection shows
  // in the bars as well as in the rows.
  EXPECT_NEAR(h.named(h.named(od, QStringLiteral("cash-position-day-20240401")), QStringLiteral("cash-position-bank-bar"))->opacity(), 0.28, 1e-6);

  QQuickItem* plain = h.one(QStringLiteral("plain"));
  // No day in this set has an amount used, so the row goes altogether and the spoken name drops
  // that part as well.
  EXPECT_FALSE(h.named(plain, QStringLiteral("cash-position-od-row"))->isVisible());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(h.named(plain, QStringLiteral("cash-position-day-20240401")))->text(QAccessible::Name),
            QString::fromUtf8("01-Apr-2024, money in bank ₹1,25,000"));
}

// The largest of the values is 160,000, and the axis is rounded up to 200,000, which splits into
// four even steps of 50,000 and gives the five labels from 2L down to 0.
TEST_F(DashKitViewTest, TheMoneyFlowChartShowsFiveLabelsEachWayAndItsLegend) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("MoneyFlowChart { objectName: 'c'; x: 20; y: 20; width: 350; showLegend: true;"
                                  " moneyIn: [120000, 95000, 143000, 30000, 87000, 156000, 99000, 110000, 72000, 134000, 160000, 91000];"
                                  " moneyOut: [100000, 99000, 120000, 60000, 80000, 120000, 110000, 90000, 85000, 100000, 123456, 95000];"
                                  " labels: ['2024-04','2024-05','2024-06','2024-07','2024-08','2024-09','2024-10','2024-11','2024-12',"
                                  "'2025-01','2025-02','2025-03'] }")),
            nullptr);
  EXPECT_EQ(h.textsOf(QStringLiteral("money-flow-y-label")), (QStringList{"2L", "1.5L", "1L", "50K", "0"}));
  // Five labels spread over the indices 0 to 11 fall at 0, 2.75, 5.5, 8.25 and 11. Rounded, that
  // is 0, 3, 6, 8 and 11, which is why the steps between the months shown are not all equal.
  EXPECT_EQ(h.textsOf(QStringLiteral("money-flow-x-label")), (QStringList{"Apr-24", "Jul-24", "Oct-24", "Dec-24", "Mar-25"}));
  const auto xs = h.visible(QStringLiteral("money-flow-x-label"));
  EXPECT_DOUBLE_EQ(xs.first()->x(), 0);
  // The first label starts at the left edge and the last one ends at the right edge instead of
  // being centred on its month, so neither is cut off. Of the 350, 42 are not part of this row,
  // which leaves 308.
  EXPECT_NEAR(xs.last()->x() + xs.last()->width(), 350 - 42, 1);
  QQuickItem* plot = h.one(QStringLiteral("money-flow-plot"));
  // All twelve values reach the plot although only five months are labelled; thinning out concerns
  // the labels alone.
  EXPECT_EQ(plot->property("moneyIn").value<QList<double>>().size(), 12);
  EXPECT_EQ(plot->property("axisMax").toDouble(), 200000);
  EXPECT_EQ(h.textsOf(QStringLiteral("money-flow-legend-label")), (QStringList{"Money in", "Money out", "Kept", "Overspent"}));
}

QString moneyGallery() {
  // The page reads `galleryDays`, which must be given to the Host before loading. The chart's last
  // label is a long name instead of a month, so the pictures show what becomes of a label that is
  // not a date and does not fit.
  return QStringLiteral("Flickable { anchors.fill: parent; contentHeight: col.height + 40\n"
                        " Column { id: col; y: 16; width: Math.min(parent.width, 600); spacing: 14\n"
                        "  DashCard { width: parent.width; title: 'Cash position'; badgeText: 'OD used'; badgeTone: 3; edgeToEdge: true\n"
                        "   CashPositionSkyline { width: parent.width; days: galleryDays; selectedIndex: 2 } }\n"
                        "  DashCard { width: parent.width; title: 'Money in against money out'\n"
                        "   MoneyFlowChart { width: parent.width; showLegend: true; moneyIn: [120000, 95000, 143000, 30000, 87000, 156000, 99000];"
                        "    moneyOut: [100000, 99000, 120000, 60000, 80000, 120000, 110000];"
                        "    labels: ['2024-04','2024-05','2024-06','2024-07','2024-08','2024-09','A very long branch name'] } } } }");
}

TEST_F(DashKitViewTest, MoneyCardGalleryPictures) {
  for (const auto& [size, scale, dark] : lookGrid()) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    Host h;
    // Has to come before the load below, where the skyline binds to this name.
    giveDays(h, "galleryDays", skylineDays(true));
    ASSERT_NE(h.load(moneyGallery(), size), nullptr);
    // What the picture shows: every text and icon readable on what lies under it, and texts drawn at all.
    const text_contrast::Report contrast = text_contrast::measure(h.harness.window());
    // An empty list of faults is also what a page with no text at all would give, so the number of
    // measured items must be above 0 for the next check to count.
    EXPECT_GT(contrast.measured, 0);
    EXPECT_TRUE(contrast.faults.empty()) << size.width() << " " << scale << " " << dark << "\n"
                                         << contrast.describe().join('\n').toStdString();
    EXPECT_FALSE(h.harness.savePng(QStringLiteral("money_cards_%1x%2_%3_%4")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(scale == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.3"))
                                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")))
                     .isEmpty());
  }
}

// The two messages differ in the retry action alone, so the button's presence depends on it and
// not on the wording.
TEST_F(DashKitViewTest, SkeletonMessageAndDividerShapes) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("property int retries: 0\n"
                                  "Column { width: 350\n"
                                  " DashSkeleton { objectName: 'sk'; width: 350 }\n"
                                  " DashMessage { objectName: 'plain'; width: 350; message: 'No bank accounts yet.' }\n"
                                  " DashMessage { objectName: 'retry'; width: 350; message: 'Could not load.'; retryAction: function() { host.retries++ } }\n"
                                  " DashListDivider { objectName: 'div'; width: 350 } }")),
            nullptr);
  QQuickItem* sk = h.one(QStringLiteral("sk"));
  const auto lines = h.visible(QStringLiteral("dash-skeleton-line"));
  ASSERT_EQ(lines.size(), 3);
  // The figure's block is narrower than the lines below it, 170 against 350, so the placeholder
  // has the outline of a headline over text.
  EXPECT_DOUBLE_EQ(h.one(QStringLiteral("dash-skeleton-figure"))->width(), 170);
  for (QQuickItem* l : lines) {
    EXPECT_DOUBLE_EQ(l->width(), 350);
    EXPECT_DOUBLE_EQ(l->height(), 13);
  }
  // 30 + 3 × 13 and a 10 gap under each of the four blocks.
  EXPECT_DOUBLE_EQ(sk->height(), 30 + 3 * 13 + 4 * 10);
  // The button exists in this message too and is hidden, which is why its visibility is checked
  // and not its absence.
  EXPECT_FALSE(h.named(h.one(QStringLiteral("plain")), QStringLiteral("dash-message-retry"))->isVisible());
  QQuickItem* retry = h.named(h.one(QStringLiteral("retry")), QStringLiteral("dash-message-retry"));
  ASSERT_TRUE(retry->isVisible());
  EXPECT_EQ(retry->property("label").toString(), QStringLiteral("Try again"));
  // The tap must reach the page's function, so that a failed card can really be loaded again.
  h.tap(retry);
  EXPECT_EQ(h.harness.root()->property("retries").toInt(), 1);
  QQuickItem* div = h.one(QStringLiteral("div"));
  QQuickItem* line = h.named(div, QStringLiteral("dash-list-divider-line"));
  EXPECT_DOUBLE_EQ(div->height(), 21);
  EXPECT_DOUBLE_EQ(line->x(), 68);
  EXPECT_DOUBLE_EQ(line->y(), 10);
  EXPECT_DOUBLE_EQ(line->width(), 350 - 68);
}

// The colours are read from a drawn picture, since the shading is painted and has no item to ask.
// A white ground and a transparent grid keep other colours out of the sampled points.
TEST_F(DashKitViewTest, ThePlotShadesKeptMonthsGreenAndOverspentOnesRed) {
  Host h;
  // Month one to two: money in well above money out; two to three: money out above.
  ASSERT_NE(h.load(QStringLiteral("Rectangle { color: 'white'; width: 400; height: 200\n"
                                  " MoneyFlowPlot { objectName: 'p'; width: 400; height: 200; axisMax: 100; gridColour: 'transparent';"
                                  "  moneyIn: [90, 90, 10]; moneyOut: [10, 10, 90] } }"),
                   QSize(400, 200)),
            nullptr);
  // With the three months spread evenly over 400, the height 100 stands for the value 50. At x =
  // 100 money in is 90 and money out 10, so the point lies between the lines. They cross at x =
  // 300, and at 380 the values are 18 and 82, the other way round.
  const QImage shot = h.harness.window()->grabWindow();
  const QColor kept = shot.pixelColor(100, 100), overspent = shot.pixelColor(380, 100);
  // The channels are compared with each other, with a margin of 10, instead of with an exact
  // colour, so a lighter or darker shade still passes while an unshaded white point, with equal
  // channels, does not.
  EXPECT_GT(kept.green(), kept.red() + 10) << kept.name().toStdString();
  EXPECT_GT(overspent.red(), overspent.green() + 10) << overspent.name().toStdString();
  // Above both lines nothing is shaded.
  EXPECT_EQ(shot.pixelColor(100, 5).rgb() & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace dash_kit_view_test
