#pragma once
// A border of AppShadows (a card is outlined on dark instead of lifted).
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class BorderStyle {
  Q_GADGET
  QML_VALUE_TYPE(borderSpec)
  Q_PROPERTY(double width MEMBER width)
  Q_PROPERTY(QColor color MEMBER color)
 public:
  double width = 0;  // 0: no border
  QColor color;
  bool operator==(const BorderStyle&) const = default;
};
