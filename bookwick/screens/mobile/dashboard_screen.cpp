/*
 * Works out the side margin of a card by walking up its parents, and keeps the answer current by
 * listening to that whole chain and signalling only when the margin differs.
 */
#include "screens/mobile/dashboard_screen.h"

DashSideBySide::DashSideBySide(QQuickItem* parent) : QQuickItem(parent) {}

double DashSideBySide::marginOf(const QQuickItem* context) {
  for (const QQuickItem* up = context ? context->parentItem() : nullptr; up; up = up->parentItem())
    if (qobject_cast<const DashSideBySide*>(up)) return 0;
  return kMargin;
}

DashSideBySideAttached* DashSideBySide::qmlAttachedProperties(QObject* object) {
  return new DashSideBySideAttached(object);
}

DashSideBySideAttached::DashSideBySideAttached(QObject* attachee)
    : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
  follow();
}

// Watches the item and each ancestor for a new parent: any of them moving can change the answer.
void DashSideBySideAttached::follow() {
  // The old connections go first, since the chain may have changed and an ancestor still in it
  // would otherwise be connected twice.
  for (const QMetaObject::Connection& c : watched_) disconnect(c);
  watched_.clear();
  for (QQuickItem* up = item_; up; up = up->parentItem())
    watched_.push_back(connect(up, &QQuickItem::parentChanged, this, &DashSideBySideAttached::follow));
  const double m = DashSideBySide::marginOf(item_);
  if (m == margin_) return;
  margin_ = m;
  emit marginChanged();
}
