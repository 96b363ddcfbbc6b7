#pragma once
// The looks a first-insight deck is drawn in, and finding its parts.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QSize>
#include <QString>
#include <vector>

namespace deck_looks {

struct Look {
  QSize size;
  double scale;
  bool dark;
};
// Phone and desktop, each at both text scales, light and dark mixed.
inline std::vector<Look> mixed() {
  return {Look{{390, 844}, 1.0, false}, Look{{1280, 800}, 1.3, true}, Look{{390, 844}, 1.3, true}, Look{{1280, 800}, 1.0, false}};
}
// The app's brightness and text scale of `look`.
inline void use(const Look& look) {
  AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(look.scale));
}
// The app's light look at text scale 1.0, as a test leaves it.
inline void reset() { use({{}, 1.0, false}); }

// An item named `name` at or under `root`, shown or not (depth first, later children first).
inline QQuickItem* itemNamed(QObject* root, const QString& name) {
  std::vector<QQuickItem*> todo{qobject_cast<QQuickItem*>(root)};
  while (!todo.empty()) {
    QQuickItem* i = todo.back();
    todo.pop_back();
    if (!i) continue;
    if (i->objectName() == name) return i;
    for (QQuickItem* c : i->childItems()) todo.push_back(c);
  }
  return nullptr;
}

}  // namespace deck_looks
