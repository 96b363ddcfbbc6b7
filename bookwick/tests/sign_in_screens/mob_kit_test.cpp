// The phone kit's views in their states, driven through real taps and keys on a gallery page, and the
// step scaffold's footer as its body grows and scrolls; both are saved at phone and desktop size.
#include "tests/support/animations_done.h"
#include "kits/onboarding/mobile_onboarding_ui.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/sign_in_screens/kit_gallery.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace mob_kit_test {

using namespace kit_gallery;

constexpr QSize kTall(390, 1800);
const QColor kBrand(0xFF1A6FD8u), kDisabledFill(0xFFF3F4F6u), kFaint(0xFF9CA3AFu), kInk(0xFF1A1A2Eu),
    kBorder(0xFFE5E7EBu), kRed(0xFFEF4444u), kWhite(Qt::white);

TEST(MobKitTest, GalleryAtPhoneAndDesktopSizeAndLargeText) {
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3}) {
      LookScope look(false, scale);
      Page p("MobKitGallery.qml", size);
      ASSERT_NE(p.root, nullptr);
      const QString suffix = QStringLiteral("%1%2").arg(size.width()).arg(scale > 1 ? "_x1.3" : "");
      EXPECT_FALSE(p.h.savePng(QStringLiteral("mob_kit_") + suffix).isEmpty());
      Page step("MobScaffoldHost.qml", size, {{"bodyHeight", 1400}, {"inset", 34}});
      EXPECT_FALSE(step.h.savePng(QStringLiteral("mob_scaffold_long_") + suffix).isEmpty());
    }
}

// Fill, label colour, spinner and icon by state; only a live button takes a tap.
TEST(MobKitTest, PrimaryAndOutlineButtonsFollowTheirActionAndBusyFlag) {
  struct Case {
    const char* name;
    const char* prefix;  // the view's own part names
    QColor fill, ink;
    bool spinner, icon, taps;
  } const cases[] = {
      {"button-live", "mobButton", kBrand, kWhite, false, true, true},
      {"button-busy", "mobButton", kDisabledFill, kFaint, true, false, false},
      {"button-none", "mobButton", kDisabledFill, kFaint, false, true, false},
      {"outline-live", "mobOutlineButton", kWhite, kInk, false, true, true},
      {"outline-none", "mobOutlineButton", kWhite, kFaint, false, true, false},
  };
  Page p("MobKitGallery.qml", kTall);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QQuickItem* button = p.at(c.name);
    ASSERT_NE(button, nullptr);
    const QString prefix = QString::fromLatin1(c.prefix);
    EXPECT_EQ(colorOf(one(button, prefix + "Face")), c.fill);
    EXPECT_EQ(colorOf(one(button, prefix + "Label")), c.ink);
    QQuickItem* icon = one(button, prefix + "Icon");
    EXPECT_EQ(icon->isVisible(), c.icon);
    if (c.icon) {
      EXPECT_EQ(colorOf(icon), c.ink);
    }
    if (prefix == "mobButton") {
      EXPECT_EQ(one(button, "mobButtonSpinner")->isVisible(), c.spinner);
    }
    const qsizetype before = p.calls().size();
    tapItem(button);
    p.h.settle();
    EXPECT_EQ(p.calls().size() - before, c.taps ? 1 : 0);
    if (c.taps) {
      EXPECT_EQ(p.calls().constLast(), QString::fromLatin1(c.name));
    }
  }
}

TEST(MobKitTest, SocialButtonShowsASpinnerForItsLogoWhileBusyAndFadesWithoutAnAction) {
  Page p("MobKitGallery.qml", kTall);
  QQuickItem* busy = p.at("social-busy");
  QQuickItem* live = p.at("social-live");
  EXPECT_TRUE(one(busy, "mobSocialSpinner")->isVisible());
  EXPECT_FALSE(one(busy, "mobSocialLogo")->isVisible());
  EXPECT_EQ(one(busy, "mobSocialLabel")->property("text").toString(), "Continue with Google");
  EXPECT_FALSE(one(live, "mobSocialSpinner")->isVisible());
  EXPECT_TRUE(one(live, "mobSocialLogo")->isVisible());
  EXPECT_DOUBLE_EQ(one(p.at("social-none"), "mobSocialLabel")->parentItem()->opacity(), 0.5);
  EXPECT_DOUBLE_EQ(one(live, "mobSocialLabel")->parentItem()->opacity(), 1.0);
  tapItem(p.at("social-none"));
  tapItem(live);
  p.h.settle();
  EXPECT_EQ(p.calls(), QStringList{"social-live"});
}

// Regular sizes, and the compact ones under a MobCompact (the outlined button has no compact size).
TEST(MobKitTest, HeightsAndFieldPaddingAreRegularUnlessACompactMarkerStandsAbove) {
  struct Case {
    const char* name;
    double height;
  } const cases[] = {{"button-live", 56}, {"outline-live", 54}, {"social-live", 54},
                     {"compact-button", 46}, {"compact-outline", 54}, {"compact-social", 44}};
  Page p("MobKitGallery.qml", kTall);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(p.at(c.name)->height(), c.height);
  }
  QQuickItem* regular = one(p.at("field-plain"), "onbFieldInput");
  QQuickItem* compact = one(p.at("compact-field"), "onbFieldInput");
  EXPECT_DOUBLE_EQ(regular->property("topPadding").toDouble(), 15);
  EXPECT_DOUBLE_EQ(regular->property("bottomPadding").toDouble(), 15);
  EXPECT_DOUBLE_EQ(compact->property("topPadding").toDouble(), 11);
  // The gap between label and field: 6, compact 5.
  const auto gap = [](QQuickItem* field) {
    return sceneRect(one(field, "onbFieldInput")).top() - sceneRect(one(field, "onbFieldLabel")).bottom();
  };
  EXPECT_NEAR(gap(p.at("field-plain")), 6, 0.01);
  EXPECT_NEAR(gap(p.at("compact-field")), 5, 0.01);
}

TEST(MobKitTest, FieldOutlineFollowsFocusAndTheValidatorsErrorWhichRunsOnlyWhenAsked) {
  Page p("MobKitGallery.qml", kTall);
  QQuickItem* field = p.at("field-plain");
  QQuickItem* input = one(field, "onbFieldInput");
  QQuickItem* error = one(field, "onbFieldError");
  QObject* pen = qvariant_cast<QObject*>(one(field, "onbFieldBox")->property("border"));
  ASSERT_NE(pen, nullptr);
  // The outline's colour changes over 160 ms, longer on a loaded machine: wait for the outline asked for,
  // then compare, so a wrong one still fails and shows what it was.
  const auto outlineNow = [&] {
    return std::pair(pen->property("width").toDouble(), pen->property("color").value<QColor>());
  };
  std::pair<double, QColor> wanted;
  const auto outline = [&](std::pair<double, QColor> want) {
    wanted = want;
    p.h.settleUntil([&] { return outlineNow() == wanted; }, 3000);
    return outlineNow();
  };
  EXPECT_EQ(outline({1.0, kBorder}), std::pair(1.0, kBorder));
  input->forceActiveFocus();
  typeText(p.h.window(), QStringLiteral("asha"));
  EXPECT_EQ(outline({1.5, kBrand}), std::pair(1.5, kBrand));
  EXPECT_FALSE(error->isVisible());  // typing never validates

  QVariant valid;
  ASSERT_TRUE(QMetaObject::invokeMethod(field, "validate", Q_RETURN_ARG(QVariant, valid)));
  EXPECT_FALSE(valid.toBool());
  EXPECT_TRUE(error->isVisible());
  EXPECT_EQ(error->property("text").toString(), "Enter a valid email");
  EXPECT_EQ(colorOf(error), kRed);
  EXPECT_EQ(outline({1.5, kRed}), std::pair(1.5, kRed));
  one(p.at("field-password"), "onbFieldInput")->forceActiveFocus();
  EXPECT_EQ(outline({1.0, kRed}), std::pair(1.0, kRed));

  // Enter runs the submit action with the text; a valid text clears the error on the next validation.
  input->forceActiveFocus();
  typeText(p.h.window(), QStringLiteral("@x.in"));
  pressKey(p.h.window(), Qt::Key_Return);
  p.h.settle();
  EXPECT_EQ(p.calls(), QStringList{"submit asha@x.in"});
  ASSERT_TRUE(QMetaObject::invokeMethod(field, "validate", Q_RETURN_ARG(QVariant, valid)));
  EXPECT_TRUE(valid.toBool());
  EXPECT_FALSE(error->isVisible());
  EXPECT_EQ(outline({1.5, kBrand}), std::pair(1.5, kBrand));

  // A disabled field takes no input; an obscured one hides its text.
  QQuickItem* off = one(p.at("field-off"), "onbFieldInput");
  tapItem(off);
  typeText(p.h.window(), QStringLiteral("zz"));
  EXPECT_EQ(off->property("text").toString(), "Asha Traders");
  EXPECT_NE(one(p.at("field-password"), "onbFieldInput")->property("displayText").toString(), "secret");
}

TEST(MobKitTest, TopBarStartsItsTitleAtThePaddingWithoutABackAction) {
  Page p("MobKitGallery.qml", kTall);
  QQuickItem* plain = p.at("bar-plain");
  QQuickItem* withBack = p.at("bar-back");
  const double plainLeft = sceneRect(plain).left();
  EXPECT_FALSE(one(plain, "mobTopBarBack")->isVisible());
  EXPECT_NEAR(sceneRect(one(plain, "mobTopBarTitle")).left() - plainLeft, 20, 0.01);
  QQuickItem* back = one(withBack, "mobTopBarBack");
  EXPECT_TRUE(back->isVisible());
  EXPECT_EQ(sceneRect(back).size(), QSizeF(34, 34));
  EXPECT_NEAR(sceneRect(back).left() - sceneRect(withBack).left(), 20, 0.01);
  EXPECT_NEAR(sceneRect(one(withBack, "mobTopBarTitle")).left() - sceneRect(back).right(), 10, 0.01);
  // The trailing view sits at the end, inside the right padding, and the title stops before it.
  const QRectF trailing = sceneRect(one(plain, "mobTopBarTrailing"));
  EXPECT_NEAR(sceneRect(plain).right() - trailing.right(), 20, 0.01);
  EXPECT_LE(sceneRect(one(plain, "mobTopBarTitle")).right(), trailing.left() + 0.01);
  tapItem(back);
  p.h.settle();
  EXPECT_EQ(p.calls(), QStringList{"back"});
}

TEST(MobKitTest, LinkLineIsCentredOnOneLineOrWithTheLinkUnderItsLeadAndADeadLinkStillShows) {
  Page p("MobKitGallery.qml", kTall);
  p.h.savePng(QStringLiteral("mob_kit_390_full"));
  for (const char* name : {"line-live", "line-narrow"}) {
    SCOPED_TRACE(name);
    QQuickItem* line = p.at(name);
    const QRectF box = sceneRect(line);
    const QRectF lead = sceneRect(one(line, "mobLinkLineLead"));
    const QRectF link = sceneRect(one(line, "mobLinkLineLink"));
    EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(lead.united(link)));
    if (std::string(name) == "line-live") {
      EXPECT_NEAR(lead.center().y(), link.center().y(), 0.5);                // one line
      EXPECT_NEAR(lead.left() - box.left(), box.right() - link.right(), 1);  // centred as a whole
    } else {
      EXPECT_GE(link.top(), lead.bottom() - 0.5);                            // the link under the lead
      EXPECT_NEAR(link.center().x(), box.center().x(), 0.5);
    }
  }
  QQuickItem* dead = one(p.at("line-dead"), "mobLinkLineLink");
  EXPECT_EQ(colorOf(one(dead, "onbLinkLabel")), kBrand);
  tapItem(dead);
  tapItem(one(p.at("line-live"), "mobLinkLineLink"));
  p.h.settle();
  EXPECT_EQ(p.calls(), QStringList{"link"});
}

TEST(MobKitTest, MobCardIsWhiteRounded18WithAGreyEdgeAndNoShadow) {
  const OnbDecoration card = MobUi::mobCard();
  EXPECT_EQ(card.fill, kWhite);
  EXPECT_EQ(card.radius, 18);
  EXPECT_EQ(card.stroke, kBorder);
  EXPECT_EQ(card.strokeWidth, 1);
  EXPECT_FALSE(card.hasShadow);
  const OnbDecoration tinted = MobUi::mobCard({{"fill", QColor(0xFFE8F1FDu)}, {"radius", 12}, {"shadow", true}});
  EXPECT_EQ(tinted.fill, QColor(0xFFE8F1FDu));
  EXPECT_EQ(tinted.radius, 12);
  EXPECT_FALSE(tinted.hasShadow);  // a phone card never has one
  Page p("MobKitGallery.qml", kTall);
  EXPECT_FALSE(one(p.at("card-default"), "onbBoxShadow")->isVisible());
}

// The footer's divider and shadow show only while the body runs on below what is in view.
TEST(MobStepScaffoldTest, FooterLiftsWhileTheBodyContinuesBelowAndKeepsClearOfTheBottomInset) {
  struct Inset {
    double inset, padding;
  } const insets[] = {{34, 34}, {0, 14}, {10, 14}};
  for (const auto& c : insets) {
    SCOPED_TRACE(c.inset);
    Page p("MobScaffoldHost.qml", QSize(390, 844), {{"inset", c.inset}});
    QQuickItem* footer = p.at("mobStepFooter");
    QQuickItem* column = p.at("mobStepFooterColumn");
    EXPECT_NEAR(sceneRect(footer).bottom() - sceneRect(column).bottom(), c.padding, 0.01);
    EXPECT_NEAR(sceneRect(column).top() - sceneRect(footer).top(), 12, 0.01);
    EXPECT_NEAR(sceneRect(column).left(), 24, 0.01);
  }

  Page p("MobScaffoldHost.qml", QSize(390, 844), {{"bodyHeight", 200}});
  QQuickItem* divider = p.at("mobFooterDivider");
  QQuickItem* shadow = p.at("mobFooterShadow");
  QQuickItem* scroll = p.at("mobStepScroll");
  // The footer's edge fades over 160 ms after a scheduled update, longer on a loaded machine: wait until
  // divider and shadow agree on the end asked for, then read it.
  const auto lifted = [&](bool want) {
    const double end = want ? 1.0 : 0.0;
    p.h.settleUntil([&] { return divider->opacity() == end && shadow->opacity() == end; }, 3000);
    p.h.settle(50);  // and it stays there
    EXPECT_EQ(divider->opacity(), shadow->opacity());
    return divider->opacity() == 1.0;
  };
  EXPECT_FALSE(lifted(false));  // a short body
  p.root->setProperty("bodyHeight", 2000);
  EXPECT_TRUE(lifted(true));
  const double end = scroll->property("contentHeight").toDouble() - scroll->height();
  ASSERT_GT(end, 0);
  scroll->setProperty("contentY", end - 0.5);  // within a pixel of the end
  EXPECT_FALSE(lifted(false));
  scroll->setProperty("contentY", end - 3);
  EXPECT_TRUE(lifted(true));
  scroll->setProperty("contentY", end);
  EXPECT_FALSE(lifted(false));
  p.root->setProperty("bodyHeight", 100);
  scroll->setProperty("contentY", 0);
  EXPECT_FALSE(lifted(false));
  // The body column is padded as asked and stretched to the width.
  const QRectF body = sceneRect(p.at("scaffoldBody"));
  EXPECT_NEAR(body.left(), 24, 0.01);
  EXPECT_NEAR(body.width(), 390 - 48, 0.01);
  EXPECT_NEAR(body.top() - sceneRect(scroll).top(), 16, 0.01);
}

}  // namespace mob_kit_test
