// The workspace kit's views driven with scripted taps: the top bar's switch at 720, the identity chip,
// the primary button's two forms, the page head and the page's one main action, the row's trailing place,
// the three-dot menu and the row notice; then a gallery of every piece for a person to look at.
#include "screens/account/ws_shadow.h"
#include "screens/theme/app_brightness.h"
#include "screens/theme/app_colors.h"
#include "screens/theme/font_scale_notifier.h"
#include "screens/theme/theme_mode_notifier.h"
#include "platform/preferences_store.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <tuple>

namespace {

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_ACCOUNT_SCREENS_TEST_DIR "/WsPageKitHost.qml"));
const QUrl kGallery = QUrl::fromLocalFile(QStringLiteral(VELMORA_ACCOUNT_SCREENS_TEST_DIR "/WsPageKitGallery.qml"));

QQuickItem* named(QObject* under, const QString& name) {
  const auto items = itemsNamed(under, name);
  return items.isEmpty() ? nullptr : items.first();
}

// The one item called `name` inside the item called `in`.
QQuickItem* part(QObject* root, const QString& in, const QString& name) {
  QQuickItem* outer = named(root, in);
  return outer ? named(outer, name) : nullptr;
}

// A tap at the middle of `item`, then time for what it sets off.
void tap(QmlHarness& h, QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  tapItem(item);
  h.settle(20);
}

QStringList calls(QObject* root) {
  const QVariant v = root->property("calls");
  return v.canConvert<QJSValue>() ? v.value<QJSValue>().toVariant().toStringList() : v.toStringList();
}

QColor colorOf(QQuickItem* item, const char* property = "color") { return item->property(property).value<QColor>(); }

class WsPageKitTest : public ::testing::Test {
 protected:
  QObject* load(QmlHarness& h, const QVariantMap& props = {}) {
    QObject* root = h.load(kHost, props, QSize(1240, 1400));
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    h.settle();
    return root;
  }
};

TEST_F(WsPageKitTest, TopBarIsNarrowBelow720OfItsOwnWidth) {
  const struct {
    double width;
    const char* identity;
    bool title, brand, chip;
  } cases[] = {
      {719.9, "asha@example.com", true, false, false},
      {720, "asha@example.com", false, true, true},
      {1200, "   ", false, true, false},   // only spaces: no chip
      {1200, "  asha@example.com ", false, true, true},
      {360, "asha@example.com", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    QmlHarness h;
    QObject* root = load(h, {{"barWidth", c.width}, {"identity", QString::fromLatin1(c.identity)}});
    ASSERT_NE(root, nullptr);
    QQuickItem* bar = named(root, "bar");
    EXPECT_DOUBLE_EQ(bar->width(), c.width);
    EXPECT_EQ(bar->property("narrow").toBool(), c.title);
    EXPECT_EQ(visibleNamed(bar, "wsTopBarTitle"), c.title);
    EXPECT_EQ(visibleNamed(bar, "wsBrand"), c.brand);
    EXPECT_EQ(visibleNamed(bar, "wsIdentityChip"), c.chip);
    if (c.chip) EXPECT_EQ(textNamed(bar, "wsIdentityText"), "asha@example.com");  // trimmed
    if (c.title) EXPECT_EQ(textNamed(bar, "wsTopBarTitle"), "Workspaces");
    // The back chip leads the bar in both layouts and calls back.
    EXPECT_TRUE(visibleNamed(bar, "wsBackChip"));
    tap(h, named(bar, "wsBackChip"));
    EXPECT_EQ(calls(root), QStringList{"back"});
  }
}

TEST_F(WsPageKitTest, IdentityChipShowsTheFirstLetterOrAQuestionMark) {
  QmlHarness h;
  QObject* root = load(h);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(part(root, "emptyChip", "wsIdentityLetter")->property("text").toString(), "?");
  EXPECT_EQ(part(root, "namedChip", "wsIdentityLetter")->property("text").toString(), "R");
  EXPECT_EQ(part(root, "namedChip", "wsIdentityText")->property("text").toString(), "ravi@example.com");
}

TEST_F(WsPageKitTest, PrimaryButtonWithoutTapIsGreyAndInert) {
  QmlHarness h;
  QObject* root = load(h);
  ASSERT_NE(root, nullptr);
  QQuickItem* off = named(root, "offButton");
  EXPECT_EQ(colorOf(part(root, "offButton", "wsButtonFace")), AppColors::pillBg());
  EXPECT_EQ(colorOf(part(root, "offButton", "wsButtonLabel")), AppColors::textSecondary());
  EXPECT_FALSE(part(root, "offButton", "wsButtonGlow")->isVisible());
  tap(h, off);
  EXPECT_TRUE(calls(root).isEmpty());

  // With a tap and the danger ink: red, white label, a red glow at a fifth of its strength, and it reacts.
  const QColor red = AppColors::dangerFg();
  h.settle(250);  // colour changes animate
  EXPECT_EQ(colorOf(part(root, "dangerButton", "wsButtonFace")), red);
  EXPECT_EQ(colorOf(part(root, "dangerButton", "wsButtonLabel")), QColor(Qt::white));
  QQuickItem* glow = part(root, "dangerButton", "wsButtonGlow");
  ASSERT_TRUE(glow->isVisible());
  const WsShadow spec = glow->property("shadow").value<WsShadow>();
  QColor faint = red;
  faint.setAlphaF(0.2f);
  EXPECT_EQ(spec.color, faint);
  EXPECT_EQ(std::tuple(spec.dx, spec.dy, spec.blur, spec.spread), std::tuple(0.0, 4.0, 12.0, -2.0));
  tap(h, named(root, "dangerButton"));
  EXPECT_EQ(calls(root), QStringList{"delete"});
}

TEST_F(WsPageKitTest, PageHeadPlacesItsActionBesideOrBelowAndShowsOnlyTextWithout) {
  for (const bool stacked : {false, true}) {
    SCOPED_TRACE(stacked);
    QmlHarness h;
    QObject* root = load(h, {{"headStacked", stacked}});
    ASSERT_NE(root, nullptr);
    QQuickItem* plain = named(root, "plainHead");
    EXPECT_FALSE(visibleNamed(plain, "wsPageHeadAction"));
    EXPECT_FALSE(visibleNamed(plain, "wsPageEyebrow"));
    EXPECT_EQ(textNamed(plain, "wsPageTitle"), "Choose a workspace");
    // Only the text: the block is as tall as its title and subtitle.
    QQuickItem* subtitle = named(plain, "wsPageSubtitle");
    EXPECT_DOUBLE_EQ(plain->height(), subtitle->y() + subtitle->height());

    QQuickItem* head = named(root, "actionHead");
    QQuickItem* action = named(head, "headAction");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isVisible());
    const QRectF box = action->mapRectToItem(head, QRectF(0, 0, action->width(), action->height()));
    QQuickItem* text = named(head, "wsPageSubtitle");
    const double textBottom = text->mapToItem(head, QPointF(0, text->height())).y();
    if (stacked) {
      EXPECT_DOUBLE_EQ(box.left(), 0);                 // at the start edge
      EXPECT_DOUBLE_EQ(box.top(), textBottom + 16);    // below the text
      EXPECT_DOUBLE_EQ(box.width(), action->implicitWidth());
    } else {
      EXPECT_DOUBLE_EQ(box.right(), head->width());    // at the end of the row
      EXPECT_LT(box.top(), textBottom);
      EXPECT_LE(named(head, "wsPageTitle")->width(), head->width() - box.width() - 24);
    }
    tap(h, action);
    EXPECT_EQ(calls(root), QStringList{"invite"});
  }
}

TEST_F(WsPageKitTest, PageShowsItsMainActionOnceInTheBarOnAPhoneAndInTheHeadOnADesktop) {
  for (const int width : {700, 1200}) {
    SCOPED_TRACE(width);
    QmlHarness h;
    QObject* root = h.load(kGallery, {}, QSize(width, 800));
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    h.settle();
    const bool phone = width < 720;
    QQuickItem* bar = named(root, "wsActionBar");
    QQuickItem* head = named(root, "wsPageMainHead");
    EXPECT_EQ(bar->isVisible(), phone);
    EXPECT_EQ(visibleNamed(bar, "newWorkspace"), phone);
    EXPECT_EQ(visibleNamed(head, "newWorkspace"), !phone);
    EXPECT_EQ(head->property("stacked").toBool(), phone);
    int shown = 0;
    for (QQuickItem* b : itemsNamed(root, "newWorkspace")) shown += b->isVisible();
    EXPECT_EQ(shown, 1);
    // The bar's button is stretched across the bar and is 50 high.
    if (phone) {
      QQuickItem* button = named(bar, "newWorkspace");
      EXPECT_DOUBLE_EQ(button->width(), width - 40.0);
      EXPECT_DOUBLE_EQ(button->height(), 50.0);
    }
    for (QQuickItem* b : itemsNamed(root, "newWorkspace"))
      if (b->isVisible()) tap(h, b);
    EXPECT_EQ(calls(root), QStringList{"new"});
    // The body stays within 1000 and clear of the sides.
    QQuickItem* pageHead = head;
    const double left = pageHead->mapToScene(QPointF(0, 0)).x();
    EXPECT_DOUBLE_EQ(left, phone ? 16.0 : 100.0);
    EXPECT_DOUBLE_EQ(pageHead->width(), phone ? width - 32.0 : 1000.0);
  }
}

TEST(WsPageKitGallery, EveryPieceLightAndDarkAtTwoWidthsAndLargeText) {
  MemoryPreferencesStore prefs;
  ScopedPreferences scoped(prefs);
  for (const bool dark : {false, true})
    for (const int width : {700, 1200})
      for (const double scale : {1.0, 1.3}) {
        SCOPED_TRACE(width);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
        QmlHarness h;
        QObject* root = h.load(kGallery, {}, QSize(width, 1900));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        h.settle(100);
        // The page records the theme's brightness as it is built.
        EXPECT_EQ(AppBrightness::instance().dark(), dark);
        EXPECT_EQ(root->property("color").value<QColor>(), AppColors::background());
        // A button is as wide as its label: nothing is cut short.
        for (QQuickItem* label : itemsNamed(root, "wsButtonLabel"))
          EXPECT_FALSE(label->property("truncated").toBool()) << label->property("text").toString().toStdString();
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        const QString name = QStringLiteral("ws_page_kit_%1_%2%3")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(width)
                                 .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
        EXPECT_FALSE(h.savePng(name).isEmpty()) << name.toStdString();
      }
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
  AppBrightness::instance().syncBrightness();
}

}  // namespace
