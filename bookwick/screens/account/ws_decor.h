#pragma once
// The workspace kit's marks for QML views: monogram tints, the glow under a primary button, the resume
// card's shadow and the brand gradient. The rules live in WsUi; colours follow the brightness the
// screen recorded (WsPaint holds the plain palette colours).
#include "screens/account/ws_shadow.h"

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
  // Bumped when the brightness changes, so bindings over monogramTint re-read it.
  Q_PROPERTY(int generation READ generation NOTIFY changed)
 public:
  explicit WsDecor(QObject* parent = nullptr);

  static QColor brandStart() { return QColor(0xFF0E3F86u); }
  static QColor brandMiddle() { return QColor(0xFF1A6FD8u); }
  static QColor brandEnd() { return QColor(0xFF2D8BE0u); }
  // The glow under an enabled primary button of fill `color`.
  Q_INVOKABLE static WsShadow buttonGlow(const QColor& color);
  // The label colour on a filled button: white, unless white would be unreadable on that fill (below
  // 3:1, as on the dark theme's light danger ink), then the dark page colour.
  Q_INVOKABLE static QColor buttonLabel(const QColor& fill);
  // The accent glow under the resume card.
  static WsShadow resumeShadow();
  int generation() const { return generation_; }

  // {fill, ink} of a name's monogram in the recorded brightness.
  Q_INVOKABLE static QVariantMap monogramTint(const QString& name, bool muted);
  // The first character of an identity upper-cased, or "?" when it is empty.
  Q_INVOKABLE static QString identityLetter(const QString& identity);

 Q_SIGNALS:
  void changed();

 private:
  int generation_ = 0;
};
