#pragma once
// What the ledger pages' screenshot cases share: the looks they draw each page in and the search for a
// drawn item by its objectName.
#include "tests/support/test_support.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace ledger_page_looks {

// The visible item of that objectName at or below `under`, depth first.
inline QQuickItem* visibleItemNamed(QQuickItem* under, const QString& name) {
  if (!under) return nullptr;
  if (under->objectName() == name && under->isVisible()) return under;
  for (QQuickItem* child : under->childItems())
    if (QQuickItem* found = visibleItemNamed(child, name)) return found;
  return nullptr;
}

// The item of that objectName at or below `under`, shown or not, depth first.
inline QQuickItem* anyItemNamed(QQuickItem* under, const QString& name) {
  if (!under) return nullptr;
  if (under->objectName() == name) return under;
  for (QQuickItem* child : under->childItems())
    if (QQuickItem* found = anyItemNamed(child, name)) return found;
  return nullptr;
}

struct PageLook {
  bool dark;
  QSize size;
  double scale;
};

// Light then dark, phone then desktop, plain then large type.
inline std::vector<PageLook> pageLooks() {
  std::vector<PageLook> looks;
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) looks.push_back({dark, size, scale});
  return looks;
}

// The looks, then the phone in light at type scale 1.4, where a page must still fold.
inline std::vector<PageLook> pageLooksAndLargestType() {
  std::vector<PageLook> looks = pageLooks();
  looks.push_back({false, QSize(390, 844), 1.4});
  return looks;
}

// The app's brightness and type scale set to the look.
inline void applyLook(bool dark, double scale) {
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
}

// The light look at plain type, where every case starts.
inline void plainLook() { applyLook(false, 1.0); }

// The tail of a screenshot's name: "_dark_390_x1.3".
inline QString lookTail(bool dark, QSize size, double scale) {
  return QStringLiteral("_%1_%2%3").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(size.width()).arg(scale > 1 ? QStringLiteral("_x%1").arg(scale) : QString());
}

// The page the screen registry opens for `id`, drawn in `h` at `size`; its state as a `State`, null when the
// page did not load or holds another state.
template <typename State>
State* openRegisteredPage(QmlHarness& h, const QString& id, const QVariantMap& props, QSize size) {
  QObject* root = h.load(*ScreenRegistry::viewFor(id), props, size, ScreenRegistry::setupFor(id));
  return root ? qobject_cast<State*>(root->property("screenState").value<QObject*>()) : nullptr;
}

// A state fixture whose cases also draw the pages: the ledger screens registered over its services, and the
// plain look put back after each case.
template <typename StateFixture>
class DrawnPages : public StateFixture {
 protected:
  void SetUp() override { registerLedgerSnapshotScreens(this->services()); }
  void TearDown() override { plainLook(); }
};

}  // namespace ledger_page_looks
