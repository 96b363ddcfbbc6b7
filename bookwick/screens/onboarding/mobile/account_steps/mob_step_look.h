/*
 * Gives the phone steps one fixed palette, readable from QML as a singleton and from C++ through
 * static functions without an instance. The properties are constant, so bindings read them without
 * waiting for a change signal.
 */
#pragma once
// The colours the phone steps add to the set-up palette: the tile gradient, the hand-over cards' tints,
// the success green and the grey link card. Views read them from here, never as literals.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class MobStepLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor tileTop READ tileTop CONSTANT)
  Q_PROPERTY(QColor tileBottom READ tileBottom CONSTANT)
  Q_PROPERTY(QColor tileGlow READ tileGlow CONSTANT)
  Q_PROPERTY(QColor green READ green CONSTANT)
  Q_PROPERTY(QColor greenTint READ greenTint CONSTANT)
  Q_PROPERTY(QColor greenInk READ greenInk CONSTANT)
  Q_PROPERTY(QColor amberTint READ amberTint CONSTANT)
  Q_PROPERTY(QColor amberEdge READ amberEdge CONSTANT)
  Q_PROPERTY(QColor amberInk READ amberInk CONSTANT)
  Q_PROPERTY(QColor blueEdge READ blueEdge CONSTANT)
  Q_PROPERTY(QColor greyCard READ greyCard CONSTANT)
  Q_PROPERTY(QColor darkRed READ darkRed CONSTANT)
  Q_PROPERTY(QColor greyTile READ greyTile CONSTANT)

 public:
  explicit MobStepLook(QObject* parent = nullptr) : QObject(parent) {}
  static QColor tileTop() { return QColor(0xFF0E3F86u); }
  static QColor tileBottom() { return QColor(0xFF2D8BE0u); }
  // The one translucent colour here: alpha 0x59 is 89 of 255, about 35 percent. It needs
  // fromRgba() because the QColor constructor taking a single QRgb ignores the alpha byte and
  // yields an opaque colour, which suits the other entries with their 0xFF.
  static QColor tileGlow() { return QColor::fromRgba(0x591A6FD8u); }
  static QColor green() { return QColor(0xFF16A34Au); }
  static QColor greenTint() { return QColor(0xFFE7F7EEu); }
  static QColor greenInk() { return QColor(0xFF166534u); }
  static QColor amberTint() { return QColor(0xFFFEF3C7u); }
  static QColor amberEdge() { return QColor(0xFFFCD34Du); }
  static QColor amberInk() { return QColor(0xFF92400Eu); }
  static QColor blueEdge() { return QColor(0xFFBFD7F6u); }
  static QColor greyCard() { return QColor(0xFFF3F4F6u); }
  static QColor darkRed() { return QColor(0xFF991B1Bu); }
  static QColor greyTile() { return QColor(0xFFEEF0F3u); }
};
