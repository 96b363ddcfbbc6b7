// Keyboard use of the workspace kit: Tab visits every live control in reading order, the focused one
// shows the focus ring only while the keyboard moves focus, and Space or Enter taps it.
#include "tests/support/animations_done.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"

#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <utility>

namespace ws_focus_test {

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_ACCOUNT_SCREENS_TEST_DIR "/WsFocusHost.qml"));

// The focused item's own name (or its nearest named ancestor's) and the host piece it belongs to.
std::pair<QString, QString> whereIs(QQuickItem* item) {
  static const QStringList pieces = {"bar", "create", "inert", "search", "segments", "pills", "row", "actions"};
  QString own, piece;
  for (QQuickItem* up = item; up; up = up->parentItem()) {
    if (own.isEmpty()) own = up->objectName();
    if (pieces.contains(up->objectName())) {
      piece = up->objectName();
      break;
    }
  }
  return {own, piece};
}

// The rings shown in the window, and whose focus each follows.
QList<QQuickItem*> shownRings(QQuickWindow* window) {
  QList<QQuickItem*> out;
  // The kit's own controls carry the workspace ring; the kit button carries the base one.
  for (const char* name : {"wsFocusRing", "focusRing"})
    for (QQuickItem* ring : itemsNamed(window->contentItem(), QString::fromLatin1(name)))
      if (ring->isVisible()) out << ring;
  return out;
}

QStringList calls(QObject* root) { return root->property("calls").value<QJSValue>().toVariant().toStringList(); }

TEST(WsKitKeyboard, TabVisitsEveryLiveControlInReadingOrderWithItsRing) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kHost, {}, QSize(700, 900));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  h.window()->requestActivate();
  h.settle();
  EXPECT_TRUE(shownRings(h.window()).isEmpty()) << "no ring before the keyboard is used";

  const std::pair<QString, QString> order[] = {
      {"wsBackChip", "bar"},       {"wsButtonTap", "create"}, {"ws-search-input", "search"},
      {"ws-segment-0", "segments"}, {"ws-segment-1", "segments"}, {"ws-pill-0", "pills"},
      {"ws-pill-1", "pills"},       {"wsRowTap", "row"},         {"wsMoreTap", "row"},
      {"ws-dialog-destructive-link", "actions"}, {"ws-dialog-cancel", "actions"}, {"wsButtonTap", "actions"},
      {"wsBackChip", "bar"},  // round again
  };
  for (const auto& want : order) {
    pressKey(h.window(), Qt::Key_Tab);
    h.settle(10);
    QQuickItem* focused = h.window()->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(whereIs(focused), want) << "wanted " << want.first.toStdString() << " in " << want.second.toStdString();
    const QList<QQuickItem*> rings = shownRings(h.window());
    ASSERT_EQ(rings.size(), 1) << want.first.toStdString();
    EXPECT_EQ(rings.first()->property("control").value<QQuickItem*>(), focused) << want.first.toStdString();
    if (want.first == "ws-search-input" || want.first == "ws-pill-1" || want.first == "wsMoreTap")
      h.savePng(QStringLiteral("ws_focus_ring_") + want.first);
  }
  // Backwards too.
  pressKey(h.window(), Qt::Key_Backtab);
  h.settle(10);
  EXPECT_EQ(whereIs(h.window()->activeFocusItem()), std::make_pair(QString("wsButtonTap"), QString("actions")));

  // A click ends the ring, wherever focus stays; the next key brings it back.
  tapItem(itemsNamed(root, QStringLiteral("ws-pill-1")).value(0));
  h.settle(10);
  EXPECT_TRUE(shownRings(h.window()).isEmpty());
  pressKey(h.window(), Qt::Key_Tab);
  h.settle(10);
  EXPECT_EQ(shownRings(h.window()).size(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(WsKitKeyboard, SpaceAndEnterTapTheFocusedControlAndMenusTakeTheKeyboardToo) {
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(kHost, {}, QSize(700, 900));
  ASSERT_NE(root, nullptr);
  h.window()->requestActivate();
  h.settle();
  auto focusOn = [&](const QString& own, const QString& piece) {
    for (int i = 0; i < 20; ++i) {
      pressKey(h.window(), Qt::Key_Tab);
      h.settle(10);
      if (whereIs(h.window()->activeFocusItem()) == std::make_pair(own, piece)) return true;
    }
    return false;
  };
  ASSERT_TRUE(focusOn("ws-pill-1", "pills"));
  pressKey(h.window(), Qt::Key_Space);
  ASSERT_TRUE(focusOn("wsRowTap", "row"));
  pressKey(h.window(), Qt::Key_Return);
  h.settle(10);
  EXPECT_EQ(calls(root), QStringList({"pill 1", "row"}));

  // The inert button is no stop on the way; the menu opens from the keyboard and its entries take focus.
  ASSERT_TRUE(focusOn("wsMoreTap", "row"));
  pressKey(h.window(), Qt::Key_Enter);
  animations_done::settle(h);
  QQuickItem* more = itemsNamed(root, QStringLiteral("wsRowMore")).value(0);
  ASSERT_TRUE(more->property("menuOpen").toBool());
  QStringList entries;
  for (int i = 0; i < 2; ++i) {
    pressKey(h.window(), Qt::Key_Tab);
    h.settle(10);
    QQuickItem* focused = h.window()->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("wsMenuTap"));
    entries << focused->parentItem()->property("label").toString();
    EXPECT_EQ(shownRings(h.window()).size(), 1);
  }
  EXPECT_EQ(entries, QStringList({"Rename", "Delete"}));
  pressKey(h.window(), Qt::Key_Return);
  animations_done::settle(h);
  EXPECT_EQ(calls(root), QStringList({"pill 1", "row", "delete"}));
  EXPECT_FALSE(more->property("menuOpen").toBool());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace ws_focus_test
