/*
 * Turns the colour rules of WsUi into values QML can read: shadows as WsShadow and tint pairs as
 * maps.
 */
#include "kits/workspace/ws_decor.h"

#include "kits/workspace/ws_ui.h"

WsDecor::WsDecor(QObject* parent) : QObject(parent) {}

WsShadow WsDecor::buttonGlow(const QColor& color) {
  QColor c = color;
  c.setAlphaF(0.2f);
  // In field order: dx 0, dy 4, blur 12, spread -2.
  return WsShadow{c, 0, 4, 12, -2};
}

QColor WsDecor::buttonLabel(const QColor& fill) { return WsUi::buttonLabel(fill); }

WsShadow WsDecor::resumeShadow() {
  QColor c = WsUi::accent();
  c.setAlpha(0x24);
  return WsShadow{c, 0, 10, 26, -8};
}

QVariantMap WsDecor::monogramTint(const QString& name, bool muted, bool dark) {
  const auto [fill, ink] = WsUi::monogramTint(name, muted, dark);
  return {{QStringLiteral("fill"), fill}, {QStringLiteral("ink"), ink}};
}

QString WsDecor::identityLetter(const QString& identity) {
  if (identity.isEmpty()) return QStringLiteral("?");
  // Taking it through leadingCharacters() keeps a surrogate pair whole.
  return WsUi::leadingCharacters(identity, 1).toUpper();
}
