#pragma once
// The workspace kit's marks for QML views: monogram tints, the glow under a primary button, the resume
// card's shadow and the brand gradient. The rules live in WsUi; colours follow the brightness the
// screen recorded (WsPaint holds the plain palette colours and the dark flag).
#include "kits/base/app_colors.h"
#include "kits/workspace/ws_shadow.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class WsDecor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The brand gradient, top left to bottom right: start, the stop at 0.62, end.
  Q_PROPERTY(QColor brandStart READ brandStart CONSTANT)
  Q_PROPERTY(QColor brandMiddle READ brandMiddle CONSTANT)
  Q_PROPERTY(QColor brandEnd READ brandEnd CONSTANT)
  Q_PROPERTY(WsShadow resumeShadow READ resumeShadow CONSTANT)
 public:
  explicit WsDecor(QObject* parent = nullptr);

  static QColor brandStart() { return AppColors::brandDeep(); }
  static QColor brandMiddle() { return AppColors::brand(); }
  static QColor brandEnd() { return AppColors::accentBlue(); }
  // The glow under an enabled primary button of fill `color`.
  Q_INVOKABLE static WsShadow buttonGlow(const QColor& color);
  // The label colour on a filled button: white, unless white would be unreadable on that fill (below
  // 3:1, as on the dark theme's light danger ink), then the dark page colour.
  Q_INVOKABLE static QColor buttonLabel(const QColor& fill);
  // The accent glow under the resume card.
  static WsShadow resumeShadow();

  // {fill, ink} of a name's monogram; views pass WsPaint.dark, so the binding follows the brightness.
  Q_INVOKABLE static QVariantMap monogramTint(const QString& name, bool muted, bool dark);
  // The first character of an identity upper-cased, or "?" when it is empty.
  Q_INVOKABLE static QString identityLetter(const QString& identity);
};
