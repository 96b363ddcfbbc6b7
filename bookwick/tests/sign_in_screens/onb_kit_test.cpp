// The desktop set-up kit's views in their states on a gallery page, through real taps, and the page frame's
// heights and scrolling; the gallery and a page are saved at desktop and phone size.
#include "tests/support/animations_done.h"
#include "kits/onboarding/onboarding_ui.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/sign_in_screens/kit_gallery.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qml_snippet_host.h"
#include "kits/base/app_brightness.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace onb_kit_test {

using namespace kit_gallery;

// Checks the set-up kit's buttons, notice, action row, card and page frame by measuring what is
// drawn: colours, scene rectangles, visibility and the log of calls that real taps leave. The
// tests that need a shown view build their own page at a chosen window size, look an item up by
// name, then look for the parts inside it. Several walk a table of cases on one page, so the call
// log grows from row to row and is compared by difference. The theme test goes another way: it
// writes a small QML body and switches the shared app brightness under it.
const QColor kBrand(0xFF1A6FD8u), kDisabledFill(0xFFF3F4F6u), kFaint(0xFF9CA3AFu), kMuted(0xFF5B6172u),
    kBorder(0xFFE5E7EBu), kWhite(Qt::white);

TEST(OnbKitTest, GalleryAndAPageAtDesktopAndPhoneSizeAndLargeText) {
  // Four passes: each size at normal and at 1.3 times text. A failed ASSERT inside leaves the
  // whole test, so the later passes are then not run.
  for (const QSize size : {QSize(1280, 800), QSize(390, 844)})
    for (const double scale : {1.0, 1.3}) {
      // Declared before the pages, so the look is set when they load and is destroyed only after
      // both of them are gone.
      LookScope look(false, scale);
      // Only the width and the scale tell the images apart: 1280 at 1.3 gives "1280_x1.3", and 390
      // at 1.0 gives plain "390".
      const QString suffix = QStringLiteral("%1%2").arg(size.width()).arg(scale > 1 ? "_x1.3" : "");
      Page gallery("OnbKitGallery.qml", size);
      ASSERT_NE(gallery.root, nullptr);
      EXPECT_FALSE(gallery.h.savePng(QStringLiteral("onb_kit_") + suffix).isEmpty());
      Page page("OnbPageHost.qml", size, {{"withActions", true}});
      EXPECT_FALSE(page.h.savePng(QStringLiteral("onb_page_") + suffix).isEmpty());
    }
}

// Fill, label colour, spinner and icon by state; only a live button takes a tap.
TEST(OnbKitTest, PrimaryButtonFollowsItsActionAndBusyFlag) {
  // Both busy rows expect the same grey look and no tap. The last row shares their colours but
  // keeps its icon and has no spinner, so colour alone does not tell busy from having no action.
  struct Case {
    const char* name;
    QColor fill, ink;
    bool spinner, icon, taps;
  } const cases[] = {
      {"button-live", kBrand, kWhite, false, true, true},
      {"button-busy", kDisabledFill, kFaint, true, false, false},
      {"button-busy-none", kDisabledFill, kFaint, true, false, false},
      {"button-none", kDisabledFill, kFaint, false, true, false},
  };
  Page p("OnbKitGallery.qml", QSize(1280, 1400));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QQuickItem* button = p.at(c.name);
    EXPECT_EQ(colorOf(one(button, "onbButtonFace")), c.fill);
    EXPECT_EQ(colorOf(one(button, "onbButtonLabel")), c.ink);
    EXPECT_EQ(one(button, "onbButtonSpinner")->isVisible(), c.spinner);
    EXPECT_EQ(one(button, "onbButtonIcon")->isVisible(), c.icon);
    // The height is the same in every state, so a button that turns busy does not move what lies
    // below it.
    EXPECT_DOUBLE_EQ(button->height(), 46);
    // The page and its log are shared by the rows, so only the growth counts: the live button
    // takes the log from 0 to 1, and the other three must leave it at 1.
    const qsizetype before = p.calls().size();
    tapItem(button);
    p.h.settle();
    EXPECT_EQ(p.calls().size() - before, c.taps ? 1 : 0);
  }
  // Without the expand flag a button is as wide as its content; with it, as its parent.
  QQuickItem* expanded = p.at("button-expand");
  EXPECT_DOUBLE_EQ(expanded->width(), expanded->parentItem()->width());
  // An upper bound and not an exact width, since the label's width varies with the font in use.
  EXPECT_LT(p.at("button-live")->width(), 200);
}

TEST(OnbKitTest, GhostButtonKeepsItsNineOfSpaceWithoutAnIconAndIsFaintWithoutAnAction) {
  // The inset is 22 of padding, 16 of icon and 9 of gap. With an icon the label starts at 47,
  // without one at 31 and not 22, because the gap stays when the icon goes.
  struct Case {
    const char* name;
    double labelInset;  // from the face's left edge to the label
    QColor ink;
    bool taps;
  } const cases[] = {{"ghost-icon", 22 + 16 + 9, kMuted, true},
                     {"ghost-plain", 22 + 9, kMuted, true},
                     {"ghost-none", 22 + 9, kFaint, false}};
  Page p("OnbKitGallery.qml", QSize(1280, 1400));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QQuickItem* button = p.at(c.name);
    QQuickItem* label = one(button, "onbGhostButtonLabel");
    // The 0.6 lets a sub-pixel offset through but not a whole pixel: for an inset of 47, a label
    // at 47.5 passes and one at 48 fails.
    EXPECT_NEAR(sceneRect(label).left() - sceneRect(button).left(), c.labelInset, 0.6);
    // The right side has the bare 22 of padding; the extra 9 is on the left only.
    EXPECT_NEAR(sceneRect(button).right() - sceneRect(label).right(), 22, 0.6);
    EXPECT_EQ(colorOf(label), c.ink);
    // Without an action only the ink fades; the face stays white in all three rows.
    EXPECT_EQ(colorOf(one(button, "onbGhostButtonFace")), kWhite);
    const qsizetype before = p.calls().size();
    tapItem(button);
    p.h.settle();
    EXPECT_EQ(p.calls().size() - before, c.taps ? 1 : 0);
  }
}

TEST(OnbKitTest, NoticeTakesItsTonesColoursAndPutsALinkAtTheEndOfItsRow) {
  // Text and icon share one ink per tone, so the table holds a single ink colour for both. Only
  // the warning row carries a link.
  struct Case {
    const char* name;
    QColor fill, border, ink;
    bool link;
  } const cases[] = {
      {"notice-error", QColor(0xFFFEF2F2u), QColor(0xFFFCA5A5u), QColor(0xFF991B1Bu), false},
      {"notice-warning", QColor(0xFFFEF3DCu), QColor(0xFFF5D08Au), QColor(0xFF92400Eu), true},
      {"notice-success", QColor(0xFFE7F7EEu), QColor(0xFFA7E3C0u), QColor(0xFF15803Du), false},
  };
  Page p("OnbKitGallery.qml", QSize(1280, 1400));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QQuickItem* notice = p.at(c.name);
    const QRectF box = sceneRect(notice);
    QQuickItem* text = one(notice, "onbNoticeText");
    QQuickItem* link = one(notice, "onbNoticeLink");
    EXPECT_EQ(colorOf(notice), c.fill);
    // A Rectangle's border is a grouped property, an object of its own, so its colour is read in
    // two steps.
    EXPECT_EQ(qvariant_cast<QObject*>(notice->property("border"))->property("color").value<QColor>(), c.border);
    EXPECT_EQ(colorOf(text), c.ink);
    EXPECT_EQ(colorOf(one(notice, "onbNoticeIcon")), c.ink);
    EXPECT_NEAR(sceneRect(one(notice, "onbNoticeIcon")).left() - box.left(), 13, 0.01);
    // The link's holder is looked up in every row, with or without a link; whether it has child
    // items tells if a link was made.
    EXPECT_EQ(!link->childItems().isEmpty(), c.link);
    if (c.link) {
      const QRectF l = sceneRect(link);
      EXPECT_NEAR(box.right() - l.right(), 13, 0.6);                // at the end
      EXPECT_NEAR(l.center().y(), sceneRect(text).center().y(), 0.6);  // of the same row
      // From the right edge inwards: 13 of padding, the link, 8 of gap, then the text.
      EXPECT_NEAR(l.left() - sceneRect(text).right(), 8, 0.6);
    } else {
      EXPECT_NEAR(box.right() - sceneRect(text).right(), 13, 0.6);  // the text takes the row
    }
  }
  // Nothing else on this page has been tapped, so the log must hold this one entry and no more.
  tapItem(one(p.at("notice-warning"), "onbLinkTap"));
  p.h.settle();
  EXPECT_EQ(p.calls(), QStringList{"notice link"});
}

TEST(OnbKitTest, ActionsPutBackAtTheStartAndTheRestAtTheEndTwelveApart) {
  Page p("OnbKitGallery.qml", QSize(1280, 1400));
  QQuickItem* actions = p.at("actions");
  const QRectF box = sceneRect(actions);
  const QRectF back = sceneRect(one(actions, "onbActionsBack"));
  const auto row = one(actions, "onbActionsRow")->childItems();
  // Stops here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(row.size(), 2);
  EXPECT_NEAR(back.left(), box.left(), 0.01);
  EXPECT_NEAR(sceneRect(row[1]).right(), box.right(), 0.01);
  EXPECT_NEAR(sceneRect(row[1]).left() - sceneRect(row[0]).right(), 12, 0.01);
  // The taps go skip, continue, back, so the order of the log also proves which item makes which
  // call.
  tapItem(row[0]);
  tapItem(row[1]);
  // The named item is a holder and the button is its first child. An empty holder gives null from
  // value(0) and not an index out of range.
  tapItem(one(actions, "onbActionsBack")->childItems().value(0));
  p.h.settle();
  EXPECT_EQ(p.calls(), (QStringList{"skip", "continue", "back"}));

  // Too narrow for one row: the further actions go below, still at the end, and nothing overlaps.
  actions->setWidth(220);
  p.h.settle();
  // The rectangles taken earlier are plain copies from the wide layout, so each one is measured
  // again after the change of width.
  const QRectF narrow = sceneRect(actions);
  const QRectF backNarrow = sceneRect(one(actions, "onbActionsBack"));
  const QRectF rowNarrow = sceneRect(one(actions, "onbActionsRow"));
  EXPECT_NEAR(backNarrow.left(), narrow.left(), 0.01);
  EXPECT_NEAR(rowNarrow.right(), narrow.right(), 0.01);
  // The 12 that separated the further actions side by side is now the space between the two rows.
  EXPECT_NEAR(rowNarrow.top() - backNarrow.bottom(), 12, 0.01);
  // The item grows with the wrap: its height is both rows and the 12 between them, so what follows
  // it is pushed down and not covered.
  EXPECT_NEAR(actions->height(), rowNarrow.bottom() - backNarrow.top(), 0.01);
}

TEST(OnbKitTest, CardIsWhiteRounded18WithAGreyEdgeAndAShadowUnlessAskedNot) {
  const OnbDecoration card = Onb::card();
  EXPECT_EQ(card.fill, kWhite);
  EXPECT_EQ(card.radius, 18);
  EXPECT_EQ(card.stroke, kBorder);
  EXPECT_EQ(card.strokeWidth, 1);
  EXPECT_TRUE(card.hasShadow);
  // Built with fromRgba because QColor's constructor from a plain QRgb drops the alpha and would
  // give an opaque colour. Here 0x1F is 31 of 255, about 12 percent.
  EXPECT_EQ(card.shadow, (WsShadow{QColor::fromRgba(0x1F1A1A2Eu), 0, 12, 30, -12}));
  EXPECT_EQ(card.shadow.color.alpha(), 0x1F);  // a faint shadow, not an opaque one
  // Turning the shadow off must leave the other defaults alone, so fill and radius are checked
  // again.
  const OnbDecoration flat = Onb::card({{"shadow", false}});
  EXPECT_FALSE(flat.hasShadow);
  EXPECT_EQ(flat.fill, kWhite);
  EXPECT_EQ(flat.radius, 18);
  Page p("OnbKitGallery.qml", QSize(1280, 1400));
  EXPECT_TRUE(one(p.at("card-shadow"), "onbBoxShadow")->isVisible());
  EXPECT_FALSE(one(p.at("card-flat"), "onbBoxShadow")->isVisible());
  // This gallery card also has its own fill and a radius of 12, which must win over the defaults
  // of white and 18.
  EXPECT_EQ(colorOf(one(p.at("card-flat"), "onbBoxFace")), QColor(0xFFE8F1FDu));
  EXPECT_EQ(one(p.at("card-flat"), "onbBoxFace")->property("radius").toDouble(), 12);
}

// The kit's colours and text styles are read through the app's palette while a view is shown: a switch of
// theme redraws them, each in its dark value.
TEST(OnbKitTest, ColoursAndTextStylesFollowAThemeSwitchWhileShown) {
  const struct {
    const char* name;
    QColor light, dark;
  } cases[] = {
      {"onboardingMuted", QColor(0xFF5B6172u), QColor(0xFFB4B4C2u)},
      {"faint", QColor(0xFF9CA3AFu), QColor(0xFF9494A4u)},
      {"onboardingBrandInk", QColor(0xFF1A6FD8u), QColor(0xFF7CB8F5u)},
      {"deepBlue", QColor(0xFF0E3F86u), QColor(0xFF93C5FDu)},
      {"blueTint", QColor(0xFFE8F1FDu), QColor(0xFF1E2A3Du)},
      {"onboardingBorder", QColor(0xFFE5E7EBu), QColor(0xFF3A3A4Cu)},
      {"fieldFill", QColor(0xFFF7F8FAu), QColor(0xFF252535u)},
      {"disabledFill", QColor(0xFFF3F4F6u), QColor(0xFF2A2A38u)},
      // The ink, page and surface the kit shares with the app.
      {"textPrimary", QColor(0xFF1A1A2Eu), QColor(0xFFE8E8EDu)},
      {"background", QColor(0xFFF7F8FAu), QColor(0xFF121218u)},
      {"surface", QColor(0xFFFFFFFFu), QColor(0xFF1E1E2Au)},
  };
  // Makes one small rectangle per row, named after the palette entry and bound to it. Since arg
  // fills each %1, the row "faint" gives both objectName 'faint' and color AppColors.faint.
  QString body = QStringLiteral("Column {\n");
  for (const auto& c : cases)
    body += QStringLiteral("  Rectangle { objectName: '%1'; width: 4; height: 4; color: AppColors.%1 }\n").arg(c.name);
  body += QStringLiteral("  OnbText { objectName: 'title'; textStyle: AppTypography.onboardingTitle; text: 'Title' }\n"
                         "  OnbText { objectName: 'body'; textStyle: AppTypography.onboardingBody; text: 'Body' }\n}");
  // The brightness is one instance shared by the whole process, so it is set before loading and
  // not taken as an earlier test left it.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  QmlSnippetHost host({QStringLiteral("Velmora.OnboardingKit")}, QStringLiteral("AppColors.background"), QSize(200, 300));
  ASSERT_NE(host.load(body), nullptr);
  const auto colour = [&](const char* name) {
    return host.one(QLatin1String(name))->property("color").value<QColor>();
  };
  // Light comes first and dark follows on the same loaded items, so the second pass succeeds only
  // if the bindings update; a colour read once at load would keep its light value.
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    host.harness.settleLayout();
    for (const auto& c : cases)
      EXPECT_EQ(colour(c.name), dark ? c.dark : c.light) << c.name << (dark ? " dark" : " light");
    EXPECT_EQ(colour("title"), dark ? QColor(0xFFE8E8EDu) : QColor(0xFF1A1A2Eu)) << dark;
    EXPECT_EQ(colour("body"), dark ? QColor(0xFFB4B4C2u) : QColor(0xFF5B6172u)) << dark;
  }
  // Puts light back for the tests that run after this one in the same process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
}

// The padded body is the space's height, at least 430, scrolling only when the space is smaller.
TEST(OnbPageTest, FillFlagGivesTheSpaceOrAtLeast430AndScrollsOnlyBelowThat) {
  // The rows sit around the limit of 430: a height of 300 gives a body of 430 that scrolls, 430
  // fits exactly and does not, and 600 is filled whole. The negative and zero bodies are markers,
  // turned into real heights in the loop.
  struct Case {
    int height;
    bool fill, actions;
    double body;
    bool scrolls;
  } const cases[] = {
      {300, true, false, 430, true},
      {600, true, false, 600, false},
      {430, true, false, 430, false},
      {800, true, true, -1, false},  // -1: the space above the action bar
      {300, false, false, 0, false},  // 0: what the body needs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.height << (c.fill ? " fill" : "") << (c.actions ? " actions" : ""));
    Page p("OnbPageHost.qml", QSize(900, c.height), {{"fillPage", c.fill}, {"withActions", c.actions}});
    QQuickItem* body = p.at("onbPageBody");
    QQuickItem* scroll = p.at("onbPageScroll");
    QQuickItem* column = p.at("onbPageColumn");
    double expected = c.body;
    if (c.body < 0) {
      QQuickItem* bar = p.at("onbActionBar");
      EXPECT_TRUE(bar->isVisible());
      EXPECT_NEAR(sceneRect(bar).bottom(), c.height, 0.01);
      // The page starts at the top of the window, so the bar's top edge is also the height left
      // for the body.
      expected = sceneRect(bar).top();
    } else if (c.body == 0) {
      // The body's own need is 40 of padding above the column and 28 below it.
      expected = 40 + column->height() + 28;
    }
    EXPECT_NEAR(body->height(), expected, 0.01);
    EXPECT_EQ(scroll->property("interactive").toBool(), c.scrolls);
    // The flag and the real sizes must agree: 430 of content in a height of 300 scrolls, 430 in
    // 430 does not.
    EXPECT_EQ(scroll->property("contentHeight").toDouble() > scroll->height(), c.scrolls);
    EXPECT_NEAR(sceneRect(column).left(), 60, 0.01);
    EXPECT_NEAR(sceneRect(column).top() - sceneRect(body).top(), 40, 0.01);
    // There is 60 of margin on each side, which leaves 780 of the 900.
    EXPECT_NEAR(column->width(), 900 - 120, 0.01);
  }
  // Without the fill flag a tall body scrolls.
  Page tall("OnbPageHost.qml", QSize(900, 300), {{"fillPage", false}, {"bodyExtra", 600}});
  // With no fill the same height of 300 did not scroll in the table; the 600 of extra body makes
  // the difference.
  EXPECT_TRUE(tall.at("onbPageScroll")->property("interactive").toBool());
}

}  // namespace onb_kit_test
