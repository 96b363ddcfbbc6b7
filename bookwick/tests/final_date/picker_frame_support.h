#pragma once
#include <QPointer>
// What the drawn-picker tests share: a host page with a dialog host, the picker's popup and state found in
// it, taps that scroll the picker's page first as a user would, and the panel's layout checks.
#include "kits/final_shared/final_date_selector.h"
#include "kits/base/dialog_host.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace picker_frame {

inline QUrl hostPage() {
  return QUrl::fromLocalFile(QStringLiteral(VELMORA_FINAL_DATE_TEST_DIR "/PickerHostPage.qml"));
}

// Every visible item of that name in the window, top to bottom.
inline QList<QQuickItem*> shown(QQuickWindow* window, const QString& name) {
  QList<QQuickItem*> out;
  for (QQuickItem* item : itemsNamed(window->contentItem(), name))
    if (item->isVisible() && item->opacity() > 0) out << item;
  std::stable_sort(out.begin(), out.end(),
                   [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).top() < sceneRect(b).top(); });
  return out;
}

class PickerPage {
 protected:
  QQuickItem* loadPage(QSize size) {
    h = std::make_unique<QmlHarness>();
    h->stepAnimations();
    auto* root = qobject_cast<QQuickItem*>(h->load(hostPage(), {}, size));
    host.setPage(root);
    return root;
  }
  QQuickWindow* window() const { return h->window(); }
  QQuickItem* one(const QString& name) const {
    const QList<QQuickItem*> items = shown(window(), name);
    EXPECT_EQ(items.size(), 1) << name.toStdString();
    return items.value(0);
  }
  QString text(const QString& name) const {
    QQuickItem* item = one(name);
    return item ? item->property("text").toString() : QString();
  }
  // Scrolls the picker's page so the whole item is in sight, when the page holds it.
  void reveal(QQuickItem* item) {
    QQuickItem* scroll = shown(window(), QStringLiteral("final-date-scroll")).value(0);
    if (!scroll || !scroll->isAncestorOf(item)) return;
    const QRectF view = sceneRect(scroll);
    const QRectF r = sceneRect(item);
    if (r.top() >= view.top() && r.bottom() <= view.bottom()) return;
    const double most = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
    const double y = scroll->property("contentY").toDouble() + r.bottom() - view.bottom() + 8;
    scroll->setProperty("contentY", std::clamp(y, 0.0, most));
    h->settleLayout();
  }
  // Taps the item as a user would: scrolled into sight first.
  void tapNamed(const QString& name) {
    QQuickItem* item = one(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    reveal(item);
    tapItem(item);
    h->settleLayout();
  }
  QObject* popup() const {
    QObject* p = h->root()->findChild<QObject*>(QStringLiteral("finalDatePickerDialog"));
    return p ? p : h->root()->findChild<QObject*>(QStringLiteral("finalDatePickerSheet"));
  }
  FinalDatePickerState* pickerState() const {
    QObject* p = popup();
    return p ? qvariant_cast<FinalDatePickerState*>(p->property("pickerState")) : nullptr;
  }
  // Waits until the popup has faded in, then lays the window out. The fade runs a frame of animation time
  // a turn, as many frames as it takes however fast the turns come.
  void waitShown() {
    // A popup that is closing (after Cancel or Apply) goes while it is waited on: then there is none to wait for.
    if (const QPointer<QObject> p = popup()) {
      const auto shown = [&p] { return p && p->property("opacity").toDouble() >= 1; };
      for (int frames = 0; frames < 125 && p && !shown(); ++frames) h->settle(16);
      if (p) EXPECT_TRUE(shown());
    }
    h->settleLayout();
  }
  // Lets the picker's loads land and the frame lay out.
  void settle() {
    for (int i = 0; i < 5; ++i) h->settleLayout();
    waitShown();
  }
  // The panel the picker draws on: its dialog card or its sheet.
  QQuickItem* panel() const {
    QList<QQuickItem*> p = shown(window(), QStringLiteral("finalDatePickerPanel"));
    if (p.isEmpty()) p = shown(window(), QStringLiteral("bottomSheetPanel"));
    return p.value(0);
  }
  // The panel inside the window, Apply whole on it, and no text past the panel's sides.
  void onPanel() {
    QQuickItem* box = panel();
    ASSERT_NE(box, nullptr);
    const QRectF edge = sceneRect(box).adjusted(-0.5, -0.5, 0.5, 0.5);
    EXPECT_GE(edge.top(), -0.5);
    EXPECT_LE(edge.bottom(), window()->height() + 0.5);
    QQuickItem* apply = one(QStringLiteral("final-date-apply"));
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(edge.contains(sceneRect(apply)));
    QList<QQuickItem*> stack{box->parentItem()};
    while (!stack.isEmpty()) {
      QQuickItem* item = stack.takeLast();
      stack << item->childItems();
      if (!item->isVisible() || QByteArray(item->metaObject()->className()) != "QQuickText") continue;
      const QString t = item->property("text").toString();
      if (t.isEmpty()) continue;
      const QRectF r = sceneRect(item);
      EXPECT_GE(r.left(), edge.left()) << t.toStdString();
      EXPECT_LE(r.right(), edge.right()) << t.toStdString();
    }
  }
  // The scroll area ends where Apply's bar begins.
  void scrollMeetsBar() {
    QQuickItem* bar = one(QStringLiteral("final-date-bar"));
    QQuickItem* scroll = one(QStringLiteral("final-date-scroll"));
    ASSERT_TRUE(bar && scroll);
    EXPECT_NEAR(sceneRect(scroll).bottom(), sceneRect(bar).top(), 0.5);
  }

  PageDialogHost host;
  std::unique_ptr<QmlHarness> h;
};

}  // namespace picker_frame
