#pragma once
// One soft shadow of the workspace kit: colour, offset, blur and spread, as the kit's glow item draws it.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class WsShadow {
  Q_GADGET
  QML_VALUE_TYPE(wsShadow)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(double dx MEMBER dx)
  Q_PROPERTY(double dy MEMBER dy)
  Q_PROPERTY(double blur MEMBER blur)
  Q_PROPERTY(double spread MEMBER spread)
 public:
  QColor color;
  double dx = 0;
  double dy = 0;
  double blur = 0;
  double spread = 0;
  bool operator==(const WsShadow&) const = default;
};
