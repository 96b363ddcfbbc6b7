/*
 * Builds the button glow, label colour, resume shadow and monogram marks for QML, taking the
 * accent and tints from WsUi and working out label contrast here.
 */
#include "screens/account/ws_decor.h"

#include "screens/account/ws_ui.h"

#include <cmath>

WsDecor::WsDecor(QObject* parent) : QObject(parent) {}

WsShadow WsDecor::buttonGlow(const QColor& color) {
  QColor c = color;
  c.setAlphaF(0.2f);
  return WsShadow{c, 0, 4, 12, -2};
}

namespace {
double luminance(const QColor& c) {
  // Each channel is made linear before weighting, because the weights hold for linear light and
  // not for stored sRGB values.
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
}  // namespace

QColor WsDecor::buttonLabel(const QColor& fill) {
  // White has luminance 1, hence 1.05 on top: a fill of luminance 0.25 gives 3.5 and a white
  // label, one of 0.40 about 2.3 and the dark label.
  const double whiteContrast = 1.05 / (luminance(fill) + 0.05);
  return whiteContrast >= 3.0 ? QColor(Qt::white) : QColor(0xFF121218u);
}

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
  return WsUi::leadingCharacters(identity, 1).toUpper();
}
