/*
 * Exposes a QML singleton of constant colours and font family names. Every property reads a static
 * getter that builds its value on the call, so C++ code can take the same values without an
 * instance. CONSTANT properties need no notify signal.
 */
#pragma once
// The voucher card's fixed palette and faces: the card reads the same under the light and the dark theme.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class VoucherViewStyle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor ink READ ink CONSTANT)
  Q_PROPERTY(QColor muted READ muted CONSTANT)
  Q_PROPERTY(QColor hairline READ hairline CONSTANT)
  Q_PROPERTY(QColor secondaryFigure READ secondaryFigure CONSTANT)
  Q_PROPERTY(QColor focus READ focus CONSTANT)
  Q_PROPERTY(QColor noticeText READ noticeText CONSTANT)
  Q_PROPERTY(QColor paper READ paper CONSTANT)
  Q_PROPERTY(QString sans READ sans CONSTANT)
  Q_PROPERTY(QString mono READ mono CONSTANT)
 public:
  using QObject::QObject;
  // The value is 0xAARRGGBB: FF is full opacity, then red 15, green 23, blue 42. Without the
  // leading FF the alpha would be 0 and the colour invisible.
  static QColor ink() { return QColor::fromRgba(0xFF0F172A); }
  static QColor muted() { return QColor::fromRgba(0xFF606F85); }
  static QColor hairline() { return QColor::fromRgba(0xFFDCE2E9); }
  static QColor secondaryFigure() { return QColor::fromRgba(0xFF475569); }
  static QColor focus() { return QColor::fromRgba(0xFF1A6FD8); }
  static QColor noticeText() { return QColor::fromRgba(0xFF475569); }
  static QColor paper() { return QColor::fromRgba(0xFFFFFFFF); }
  static QString sans() { return QStringLiteral("Inter"); }
  static QString mono() { return QStringLiteral("JetBrains Mono"); }
};
