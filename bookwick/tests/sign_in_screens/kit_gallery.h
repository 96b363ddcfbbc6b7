#pragma once
// A kit gallery page of this folder loaded and settled for a test, and its parts found by name.
#include "tests/account_screens/screen_items.h"
#include "tests/support/animations_done.h"
#include "tests/support/qml_harness.h"

#include <QColor>
#include <QQuickItem>
#include <QUrl>
#include <gtest/gtest.h>

namespace kit_gallery {

inline QUrl testFile(const char* name) {
  return QUrl::fromLocalFile(QStringLiteral(VELMORA_SIGN_IN_SCREENS_TEST_DIR "/") + QString::fromLatin1(name));
}

// The one item named `name` under `root` (more or none fails the test).
inline QQuickItem* one(QObject* root, const QString& name) {
  const auto items = itemsNamed(root, name);
  EXPECT_EQ(items.size(), 1) << name.toStdString();
  return items.value(0);
}
inline QQuickItem* one(QObject* root, const char* name) { return one(root, QString::fromLatin1(name)); }

inline QColor colorOf(QObject* item, const char* property = "color") { return item->property(property).value<QColor>(); }

// A page loaded at `size` on stepped animation time, past the kit's colour changes; no QML warning by its end.
struct Page {
  QmlHarness h;
  QObject* root = nullptr;
  Page(const char* file, QSize size, const QVariantMap& properties = {}) {
    h.stepAnimations();
    root = h.load(testFile(file), properties, size);
    animations_done::settle(h);  // past the kit's colour changes
  }
  ~Page() { EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString(); }
  QQuickItem* at(const char* name) const { return one(root, name); }
  QStringList calls() const { return root->property("calls").toStringList(); }
};

}  // namespace kit_gallery
