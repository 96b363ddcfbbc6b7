/*
 * Hands QML a shadow's colour, vertical offset and blur as one value; two are equal when all three
 * match.
 */
#pragma once
// One drop shadow of AppShadows.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class ShadowStyle {
  Q_GADGET
  QML_VALUE_TYPE(shadowSpec)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(double offsetY MEMBER offsetY)
  Q_PROPERTY(double blur MEMBER blur)
 public:
  QColor color;
  double offsetY = 0;
  double blur = 0;
  bool operator==(const ShadowStyle&) const = default;
};
