#pragma once
// The colours of the support views, in the light or the dark member of each pair by the app's brightness.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class SupportLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor whatsAppGreen READ whatsAppGreen CONSTANT)
  Q_PROPERTY(QColor cardBlue READ cardBlue CONSTANT)
  Q_PROPERTY(QColor sendGreen READ sendGreen CONSTANT)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor bubble READ bubble NOTIFY changed)
  Q_PROPERTY(QColor bubbleInk READ bubbleInk NOTIFY changed)
  Q_PROPERTY(QColor wallpaper READ wallpaper NOTIFY changed)
  Q_PROPERTY(QColor placeholderBubble READ placeholderBubble NOTIFY changed)
  Q_PROPERTY(QColor placeholderInk READ placeholderInk NOTIFY changed)
  Q_PROPERTY(QColor tickedOutline READ tickedOutline NOTIFY changed)
  Q_PROPERTY(QColor tickedFill READ tickedFill NOTIFY changed)
  Q_PROPERTY(QColor tileFill READ tileFill NOTIFY changed)
  Q_PROPERTY(QColor errorInk READ errorInk NOTIFY changed)
  Q_PROPERTY(QColor successInk READ successInk NOTIFY changed)
  Q_PROPERTY(QColor blueInk READ blueInk NOTIFY changed)
  Q_PROPERTY(QColor blueTile READ blueTile NOTIFY changed)
 public:
  // The outline (SVG path data on a 24 x 24 box) of one of the support views' icons; "" for an unknown name.
  Q_INVOKABLE static QString icon(const QString& name);
  static SupportLook* create(QQmlEngine*, QJSEngine*);

  static QColor whatsAppGreen() { return QColor::fromRgba(0xFF25D366); }
  static QColor cardBlue() { return QColor::fromRgba(0xFF2D8BE0); }
  // A deeper green that white text reads on.
  static QColor sendGreen() { return QColor::fromRgba(0xFF0B7A3B); }
  // The filled buttons' blue, deep enough for white text.
  Q_PROPERTY(QColor buttonBlue READ buttonBlue CONSTANT)
  static QColor buttonBlue() { return QColor::fromRgba(0xFF1D6FC0); }
  bool dark() const;
  // WhatsApp's own chat colours: the outgoing bubble on the chat wallpaper.
  static QColor bubbleFor(bool dark) { return QColor::fromRgba(dark ? 0xFF005C4B : 0xFFD9FDD3); }
  static QColor wallpaperFor(bool dark) { return QColor::fromRgba(dark ? 0xFF0B141A : 0xFFEFEAE2); }
  QColor bubble() const { return bubbleFor(dark()); }
  QColor bubbleInk() const;
  QColor wallpaper() const { return wallpaperFor(dark()); }
  QColor placeholderBubble() const;
  QColor placeholderInk() const;
  QColor tickedOutline() const;
  QColor tickedFill() const;
  QColor tileFill() const;
  QColor errorInk() const;
  QColor successInk() const;
  QColor blueInk() const;
  QColor blueTile() const;

 Q_SIGNALS:
  void changed();

 private:
  SupportLook();
};
