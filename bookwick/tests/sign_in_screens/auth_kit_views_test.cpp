// The sign-in kit's views: the gallery in both themes at phone and desktop size and large text, the page
// frame's box, which controls take a tap, and the code field driven by keys.
#include "tests/support/animations_done.h"
#include "screens/auth/auth_code_input.h"
#include "kits/base/app_brightness.h"
#include "kits/base/theme_mode_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/sign_in_screens/kit_gallery.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

using kit_gallery::testFile;

// The theme as the frame reads it when it is built, and the look's brightness and text scale.
struct Theme {
  Theme(bool dark, double scale) : look(dark, scale) {
    ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
  }
  ~Theme() { ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::Light); }
  LookScope look;
};

// A gallery page, its one item of a name, and the calls its host recorded.
struct Page : kit_gallery::Page {
  using kit_gallery::Page::Page;
  QQuickItem* at(const char* name) const { return kit_gallery::one(root, name); }
  QStringList calls() const { return root->property("calls").toStringList(); }
};

TEST(AuthKitViewsTest, GalleryLightAndDarkAtPhoneAndDesktopSizeAndLargeText) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        Theme theme(dark, scale);
        Page p("AuthKitGallery.qml", size);
        ASSERT_NE(p.root, nullptr);
        EXPECT_EQ(AppBrightness::instance().dark(), dark);
        const QString name = QStringLiteral("auth_kit_%1_%2%3")
                                 .arg(dark ? "dark" : "light")
                                 .arg(size.width())
                                 .arg(scale > 1 ? "_x1.3" : "");
        EXPECT_FALSE(p.h.savePng(name).isEmpty());
      }
}

TEST(AuthKitViewsTest, TheFrameIsACentredBoxOfContentPlus48AndAtMost880High) {
  struct Case {
    QSize window;
    QRectF box;
  };
  const Case cases[] = {
      {QSize(2000, 1200), QRectF(756, 160, 488, 880)},
      {QSize(390, 844), QRectF(0, 0, 390, 844)},
  };
  for (const Case& c : cases) {
    Page p("AuthShellHost.qml", c.window);
    ASSERT_NE(p.root, nullptr);
    EXPECT_EQ(sceneRect(p.at("authShellBox")), c.box) << c.window.width();
  }
}

TEST(AuthKitViewsTest, OnlyControlsWithAnActionThatAreNotLoadingTakeATap) {
  Page p("AuthKitGallery.qml", QSize(1280, 1400));
  ASSERT_NE(p.root, nullptr);
  for (const char* name : {"primary-live", "primary-loading", "social-live", "social-none", "link-live", "link-none",
                           "eye", "footer-link", "mobTopBarBackTap"}) {
    QQuickItem* item = name == std::string("footer-link") ? p.at("mobLinkLineLink") : p.at(name);
    ASSERT_NE(item, nullptr) << name;
    // A body item below the fold is scrolled into view first, as the user would.
    QQuickItem* scroll = p.at("mobStepScroll");
    if (scroll->isAncestorOf(item)) {
      const double top = item->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
      const double most = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
      scroll->setProperty("contentY", std::min(std::max(0.0, top - 40), most));
      p.h.settle(30);
    }
    tapItem(item);
    p.h.settle(30);
  }
  EXPECT_EQ(p.calls(), (QStringList{"primary-live", "social-live", "link-live", "eye", "footer-link", "back"}));
  // Without an action the link is grey, the social button faded.
  EXPECT_NE(p.at("link-none")->property("color"), p.at("link-live")->property("color"));
  EXPECT_LT(p.at("social-none")->opacity(), 1.0);
}

TEST(AuthKitViewsTest, TheCodeFieldTakesKeysAndPastesThroughItsRules) {
  Page p("AuthKitGallery.qml", QSize(1280, 1400));
  ASSERT_NE(p.root, nullptr);
  QQuickItem* input = p.at("authCodeInput");
  ASSERT_NE(input, nullptr);
  input->forceActiveFocus();
  typeText(p.h.window(), QStringLiteral("12-34 56"));
  typeText(p.h.window(), QStringLiteral("7"));
  p.h.settle(30);
  EXPECT_EQ(input->property("text").toString(), QStringLiteral("123456"));
  EXPECT_EQ(p.calls(), QStringList{QStringLiteral("code:123456")});
  // The last box holds the highlight once all six are in.
  EXPECT_GT(p.at("authCodeBox5")->property("border").value<QObject*>()->property("width").toDouble(), 1.0);
  EXPECT_EQ(p.at("authCodeBox4")->property("border").value<QObject*>()->property("width").toDouble(), 1.0);

  pressKey(p.h.window(), Qt::Key_Backspace);
  typeText(p.h.window(), QStringLiteral("6"));
  EXPECT_EQ(p.calls(), (QStringList{"code:123456", "code:123456"}));

  // A disabled field takes nothing.
  p.root->setProperty("codeEnabled", false);
  p.h.settle(30);
  pressKey(p.h.window(), Qt::Key_Backspace);
  typeText(p.h.window(), QStringLiteral("9"));
  EXPECT_EQ(input->property("text").toString(), QStringLiteral("123456"));
  EXPECT_EQ(p.calls().size(), 2);
}

}  // namespace
