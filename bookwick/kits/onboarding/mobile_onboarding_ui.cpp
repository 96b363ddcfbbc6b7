/*
 * Gives QML one shared object with the mobile onboarding helpers: card styling, sizes, footer
 * figures, insets and marker lookups up the item tree. Only the insets are stored; the rest is
 * worked out on each call.
 */
#include "kits/onboarding/mobile_onboarding_ui.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>

MobUi::MobUi(QObject* parent) : QObject(parent) {}

MobUi& MobUi::instance() {
  static MobUi* ui = new MobUi;
  return *ui;
}

MobUi* MobUi::create(QQmlEngine*, QJSEngine*) {
  // Without this the engine could delete the object while instance() still points at it.
  QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
  return &instance();
}

OnbDecoration MobUi::mobCard(const QVariantMap& named) {
  QVariantMap card{{QStringLiteral("shadow"), false}};
  for (const char* key : {"fill", "radius"}) {
    const QString k = QString::fromLatin1(key);
    if (named.contains(k)) card.insert(k, named.value(k));
  }
  return Onb::card(card);
}

MobSizes MobUi::sizes(bool compact) {
  if (!compact) return {};
  return MobSizes{46, 15, 44, 14, 5, 11};
}

namespace {
// Starts at parentHint if that is an item, else at the item's parent, so without a hint the item's
// own marker isn't tested.
QQuickItem* markedAbove(QObject* item, QObject* parentHint, const char* marker) {
  auto* start = qobject_cast<QQuickItem*>(parentHint);
  if (!start) {
    if (auto* self = qobject_cast<QQuickItem*>(item)) start = self->parentItem();
  }
  for (QQuickItem* at = start; at; at = at->parentItem()) {
    if (at->property(marker).toBool()) return at;
  }
  return nullptr;
}
}  // namespace

bool MobUi::compactAbove(QObject* item, QObject* parentHint) {
  return markedAbove(item, parentHint, "mobCompactMarker") != nullptr;
}

QQuickItem* MobUi::webFrameOf(QObject* item, QObject* parentHint) {
  return markedAbove(item, parentHint, "mobWebFrameMarker");
}

// One pixel or less below the view counts as the end: 900 - 200 - 699 leaves 1 and stays flat,
// while a view of 698 leaves 2 and raises it.
bool MobUi::footerRaised(double contentHeight, double contentY, double viewHeight) {
  return contentHeight - contentY - viewHeight > 1;
}

double MobUi::footerBottomPadding(double bottomInset) { return bottomInset > 14 ? bottomInset : 14; }

void MobUi::setInsets(double top, double bottom) {
  if (top == topInset_ && bottom == bottomInset_) return;
  topInset_ = top;
  bottomInset_ = bottom;
  Q_EMIT insetsChanged();
}
