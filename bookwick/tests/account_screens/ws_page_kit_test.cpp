// The workspace kit's views driven with scripted taps: the top bar's switch at 720, the identity chip,
// the primary button's two forms, the page head and the page's one main action, the row's trailing place,
// the three-dot menu and the row notice; then a gallery of every piece for a person to look at.
#include "tests/support/animations_done.h"
#include "kits/workspace/ws_decor.h"
#include "kits/workspace/ws_shadow.h"
#include "kits/workspace/ws_ui.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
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
#include <algorithm>
#include <tuple>

namespace ws_page_kit_test {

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
    h.stepAnimations();
    QObject* root = load(h, {{"barWidth", c.width}, {"identity", QString::fromLatin1(c.identity)}});
    ASSERT_NE(root, nullptr);
    QQuickItem* bar = named(root, "bar");
    EXPECT_DOUBLE_EQ(bar->width(), c.width);
    EXPECT_EQ(!bar->property("wide").toBool(), c.title);
    EXPECT_EQ(visibleNamed(bar, "wsTopBarTitle"), c.title);
    EXPECT_EQ(visibleNamed(bar, "wsBrand"), c.brand);
    EXPECT_EQ(visibleNamed(bar, "wsIdentityChip"), c.chip);
    if (c.chip) {
      EXPECT_EQ(textNamed(bar, "wsIdentityText"), "asha@example.com");  // trimmed
    }
    if (c.title) {
      EXPECT_EQ(textNamed(bar, "wsTopBarTitle"), "Workspaces");
    }
    // The back chip leads the bar in both layouts and calls back.
    EXPECT_TRUE(visibleNamed(bar, "wsBackChip"));
    tap(h, named(bar, "wsBackChip"));
    EXPECT_EQ(calls(root), QStringList{"back"});
  }
}

TEST_F(WsPageKitTest, ALongIdentityShrinksInsteadOfRunningOverTheBrand) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h, {{"barWidth", 720.0},
                           {"identity", QStringLiteral("accounts.department.of.a.very.long.named.firm.with.many.partners@regional-office.example-company.co.in")}});
  ASSERT_NE(root, nullptr);
  QQuickItem* bar = named(root, "bar");
  QQuickItem* chip = named(bar, "wsIdentityChip");
  ASSERT_TRUE(chip->isVisible());
  EXPECT_LT(chip->width(), chip->implicitWidth());
  EXPECT_GE(sceneRect(chip).left(), sceneRect(named(bar, "wsBrand")).right());
  EXPECT_DOUBLE_EQ(sceneRect(chip).right(), sceneRect(bar).right() - 18);
  EXPECT_TRUE(named(chip, "wsIdentityText")->property("truncated").toBool());
}

TEST_F(WsPageKitTest, IdentityChipShowsTheFirstLetterOrAQuestionMark) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(part(root, "emptyChip", "wsIdentityLetter")->property("text").toString(), "?");
  EXPECT_EQ(part(root, "namedChip", "wsIdentityLetter")->property("text").toString(), "R");
  EXPECT_EQ(part(root, "namedChip", "wsIdentityText")->property("text").toString(), "ravi@example.com");
}

TEST_F(WsPageKitTest, PrimaryButtonWithoutTapIsGreyAndInert) {
  QmlHarness h;
  h.stepAnimations();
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
  animations_done::settle(h);  // colour changes animate
  h.settleStill();  // however long a loaded machine takes
  EXPECT_EQ(colorOf(part(root, "dangerButton", "wsButtonFace")), red);
  EXPECT_EQ(colorOf(part(root, "dangerButton", "wsButtonLabel")), QColor(Qt::white));
  QQuickItem* glow = part(root, "dangerButton", "wsButtonGlow");
  ASSERT_TRUE(glow->isVisible());
  const WsShadow shadow = glow->property("shadow").value<WsShadow>();
  QColor faint = red;
  faint.setAlphaF(0.2f);
  EXPECT_EQ(shadow.color, faint);
  EXPECT_EQ(std::tuple(shadow.dx, shadow.dy, shadow.blur, shadow.spread), std::tuple(0.0, 4.0, 12.0, -2.0));
  tap(h, named(root, "dangerButton"));
  EXPECT_EQ(calls(root), QStringList{"delete"});
}

TEST_F(WsPageKitTest, PageHeadPlacesItsActionBesideOrBelowAndShowsOnlyTextWithout) {
  for (const bool stacked : {false, true}) {
    SCOPED_TRACE(stacked);
    QmlHarness h;
    h.stepAnimations();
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
    h.stepAnimations();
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

TEST(WsPageKitColours, AButtonLabelIsWhiteUnlessTheFillIsTooLightForIt) {
  const struct {
    QColor fill;
    QColor label;
  } cases[] = {
      {QColor(0xFF1A6FD8u), Qt::white},           // accent
      {AppColors::dangerFgFor(false), Qt::white},  // light danger ink
      {AppColors::dangerFgFor(true), QColor(0xFF121218u)},  // dark danger ink is pale
      {QColor(Qt::white), QColor(0xFF121218u)},
      {QColor(Qt::black), Qt::white},
  };
  for (const auto& c : cases) EXPECT_EQ(WsDecor::buttonLabel(c.fill), c.label) << c.fill.name().toStdString();
}

TEST_F(WsPageKitTest, MoreButtonTogglesItsMenuAndClosesItBeforeTheChosenEntryRuns) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h);
  ASSERT_NE(root, nullptr);
  QQuickItem* overlay = h.window()->contentItem();
  QQuickItem* more = named(named(root, "menuRow"), "wsRowMore");
  ASSERT_NE(more, nullptr);
  EXPECT_FALSE(more->property("menuOpen").toBool());

  auto entry = [&](const QString& label) -> QQuickItem* {
    for (QQuickItem* e : itemsNamed(overlay, "wsMenuEntry"))
      if (e->isVisible() && e->property("label").toString() == label) return e;
    return nullptr;
  };
  // Unbordered: clear while closed, quiet fill while open.
  EXPECT_EQ(colorOf(named(more, "wsMoreFace")).alpha(), 0);
  tap(h, named(more, "wsMoreTap"));
  ASSERT_TRUE(more->property("menuOpen").toBool());
  ASSERT_NE(entry("Rename"), nullptr);
  animations_done::settle(h);
  EXPECT_EQ(colorOf(named(more, "wsMoreFace")), AppColors::pillBg());
  // The menu hangs 6 below the button's bottom-right corner and is 216 wide (its entries are shorter).
  QQuickItem* panel = entry("Rename")->parentItem()->parentItem()->parentItem();
  const QRectF button = sceneRect(more);
  const QRectF menu = sceneRect(panel);
  EXPECT_DOUBLE_EQ(menu.right(), button.right());
  EXPECT_DOUBLE_EQ(menu.width(), 216.0);
  EXPECT_DOUBLE_EQ(menu.top(), button.bottom() + 6);

  // The destructive entry is menu red and set apart by a line; ordinary ones are ink.
  EXPECT_EQ(entry("Delete")->property("labelColor").value<QColor>(), WsUi::menuRed(false));
  EXPECT_EQ(entry("Rename")->property("labelColor").value<QColor>(), AppColors::textPrimary());
  const auto lines = itemsNamed(overlay, "wsMenuSeparator");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](QQuickItem* i) { return i->isVisible(); }), 1);

  // An entry without an action is drawn faint and a tap on it changes nothing.
  EXPECT_DOUBLE_EQ(entry("Manage team")->opacity(), 0.5);
  tap(h, entry("Manage team"));
  EXPECT_TRUE(more->property("menuOpen").toBool());
  EXPECT_TRUE(calls(root).isEmpty());

  // Choosing closes first: the action already sees the menu closed.
  tap(h, entry("Rename"));
  EXPECT_EQ(calls(root), QStringList{"rename:closed"});
  EXPECT_FALSE(more->property("menuOpen").toBool());
  EXPECT_EQ(entry("Rename"), nullptr);

  // A second tap on the button closes an open menu.
  tap(h, named(more, "wsMoreTap"));
  EXPECT_TRUE(more->property("menuOpen").toBool());
  tap(h, named(more, "wsMoreTap"));
  EXPECT_FALSE(more->property("menuOpen").toBool());
}

TEST_F(WsPageKitTest, ALoneDestructiveEntryHasNoLineAndAnEmptyMenuButtonTakesNoRoom) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h);
  ASSERT_NE(root, nullptr);
  QQuickItem* empty = named(root, "emptyMore");
  EXPECT_FALSE(empty->isVisible());
  EXPECT_DOUBLE_EQ(empty->width(), 0.0);
  EXPECT_DOUBLE_EQ(empty->height(), 0.0);

  tap(h, named(named(root, "soloDestructive"), "wsMoreTap"));
  bool shown = false;
  for (QQuickItem* e : itemsNamed(h.window()->contentItem(), "wsMenuEntry")) {
    if (!e->isVisible()) continue;
    shown = true;
    // The button sits at the window's left edge: the menu is pushed inside instead of hanging off it.
    EXPECT_GE(sceneRect(e).left(), 0.0);
  }
  EXPECT_TRUE(shown);
  for (QQuickItem* line : itemsNamed(h.window()->contentItem(), "wsMenuSeparator")) EXPECT_FALSE(line->isVisible());
}

TEST_F(WsPageKitTest, RowTrailingPlaceByLayoutAndState) {
  // What a row shows at its end: the spinner while busy, else its text, else the menu button, and the
  // chevron on wide rows only.
  const struct {
    const char* row;
    double width;
    bool busy;
    bool spinner, text, more, chevron;
  } cases[] = {
      {"menuRow", 1000, false, false, false, true, true},
      {"menuRow", 600, false, false, false, true, false},
      {"menuRow", 1000, true, true, false, false, false},
      {"textRow", 1000, false, false, true, false, false},  // the text wins over its menu
      {"textRow", 600, false, false, true, false, false},
      {"bareRow", 1000, false, false, false, false, true},  // no menu: still the chevron
      {"bareRow", 600, false, false, false, false, false},  // phone: nothing at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.width) + (c.busy ? " busy" : ""));
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h, {{"rowWidth", c.width}, {"rowBusy", c.busy}});
    ASSERT_NE(root, nullptr);
    QQuickItem* row = named(root, c.row);
    EXPECT_EQ(row->property("wide").toBool(), c.width >= 720);
    EXPECT_EQ(visibleNamed(row, "wsRowSpinner"), c.spinner);
    EXPECT_EQ(visibleNamed(row, "wsRowTrailingText"), c.text);
    EXPECT_EQ(visibleNamed(row, "wsRowMore"), c.more);
    EXPECT_EQ(visibleNamed(row, "wsRowChevron"), c.chevron);
  }
}

TEST_F(WsPageKitTest, BusyRowAndResumeCardIgnoreTaps) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = load(h, {{"rowBusy", busy}});
    ASSERT_NE(root, nullptr);
    tap(h, named(named(root, "menuRow"), "wsRowTitle"));
    tap(h, named(root, "resume"));
    EXPECT_EQ(visibleNamed(named(root, "resume"), "wsResumeSpinner"), busy);
    EXPECT_EQ(visibleNamed(named(root, "resume"), "wsResumeChevron"), !busy);
    EXPECT_EQ(calls(root), busy ? QStringList{} : (QStringList{"open", "resume"}));
  }
}

TEST_F(WsPageKitTest, MutedRowTakesTheGreyMonogramAndShowsItsTitleAsTyped) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h);
  ASSERT_NE(root, nullptr);
  QQuickItem* muted = named(named(root, "textRow"), "wsRowMonogram");
  EXPECT_EQ(muted->property("fill").value<QColor>(), AppColors::pillBg());
  EXPECT_EQ(muted->property("ink").value<QColor>(), AppColors::textSecondary());
  EXPECT_EQ(textNamed(muted, "wsMonogramText"), "R");
  // Not muted: the name's own tint ("Gupta Traders" hashes to a coloured pair, not the grey one).
  QQuickItem* tinted = named(named(root, "menuRow"), "wsRowMonogram");
  const auto [fill, ink] = WsUi::monogramTint(QStringLiteral("Gupta Traders"), false, false);
  EXPECT_EQ(tinted->property("fill").value<QColor>(), fill);
  EXPECT_EQ(tinted->property("ink").value<QColor>(), ink);
  EXPECT_EQ(textNamed(tinted, "wsMonogramText"), "GT");
}

TEST_F(WsPageKitTest, NoticeButtonsWithoutAnActionAreFaintAndInert) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h);
  ASSERT_NE(root, nullptr);
  QQuickItem* notice = named(root, "notice");
  EXPECT_EQ(textNamed(notice, "wsNoticeTitle"), "Invite e-mail not sent");
  QQuickItem* copy = named(notice, "copyNotice");
  QQuickItem* retry = named(notice, "retryNotice");
  EXPECT_DOUBLE_EQ(copy->opacity(), 0.5);
  EXPECT_DOUBLE_EQ(retry->opacity(), 1.0);
  // Both sit inside the band, clear of its 63 inset.
  EXPECT_GE(sceneRect(retry).left(), sceneRect(notice).left() + 63);
  EXPECT_LE(sceneRect(copy).right(), sceneRect(notice).right() - 16 + 0.5);
  tap(h, copy);
  EXPECT_TRUE(calls(root).isEmpty());
  tap(h, retry);
  EXPECT_EQ(calls(root), QStringList{"retry"});
}

TEST(WsPageKitList, LinesOnlyBetweenVisibleRowsAndTheNoticeRightBelowItsRow) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kGallery, {}, QSize(1200, 1900));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  // The lines follow the column's layout, which waits for a frame: a fixed wait can end before it.
  ASSERT_TRUE(h.settleLayout());
  QQuickItem* card = named(root, "wsListCard");
  ASSERT_NE(card, nullptr);
  const auto rows = itemsNamed(card, "wsRow");
  ASSERT_EQ(rows.size(), 5);
  QList<double> lineTops;
  for (QQuickItem* line : itemsNamed(card, "wsListCardLine")) lineTops << sceneRect(line).top();
  std::sort(lineTops.begin(), lineTops.end());
  // One line above every row but the first, exactly at its top edge.
  QList<double> rowTops;
  for (QQuickItem* row : rows) rowTops << sceneRect(row).top();
  std::sort(rowTops.begin(), rowTops.end());
  ASSERT_EQ(lineTops.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(lineTops[i] + 1, rowTops[i + 1]);

  // Hiding a row takes its line away with it.
  rows.first()->setVisible(false);
  ASSERT_TRUE(h.settleLayout());
  EXPECT_EQ(itemsNamed(card, "wsListCardLine").size(), 3);

  // The notice hangs under its row, across the row's whole width.
  QQuickItem* notice = named(card, "wsRowNotice");
  QQuickItem* row = notice->parentItem()->parentItem();
  ASSERT_EQ(row->objectName(), "wsRow");
  EXPECT_DOUBLE_EQ(sceneRect(notice).width(), sceneRect(row).width());
  EXPECT_DOUBLE_EQ(sceneRect(notice).bottom(), sceneRect(row).bottom());
  EXPECT_DOUBLE_EQ(sceneRect(notice).top(), sceneRect(named(row, "wsRowTap")).bottom());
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
        h.stepAnimations();
        QObject* root = h.load(kGallery, {}, QSize(width, 1900));
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        // Colour changes animate over 200 ms, however long a loaded machine takes over them. The gallery's
        // spinners never stop, so the picture is never still: only the motion that ends is waited for.
        ASSERT_TRUE(animations_done::settle(h));
        // The page records the theme's brightness as it is built.
        EXPECT_EQ(AppBrightness::instance().dark(), dark);
        EXPECT_EQ(root->property("color").value<QColor>(), AppColors::background());
        // Monograms follow the recorded brightness too (the page records it after its rows are made).
        const auto [fill, ink] = WsUi::monogramTint(QStringLiteral("ravi@example.com"), true, dark);
        bool checked = false;
        for (QQuickItem* mono : itemsNamed(root, "wsRowMonogram"))
          if (textNamed(mono, "wsMonogramText") == "R") {
            EXPECT_EQ(mono->property("fill").value<QColor>(), fill);
            EXPECT_EQ(mono->property("ink").value<QColor>(), ink);
            checked = true;
          }
        EXPECT_TRUE(checked);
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

}  // namespace ws_page_kit_test
