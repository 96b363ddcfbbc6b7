#pragma once
// One text style of AppTypography as views bind it: `font` for Text.font, `color` for Text.color.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class TextStyle {
  Q_GADGET
  QML_VALUE_TYPE(textStyle)
  Q_PROPERTY(QFont font MEMBER font)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(double size MEMBER size)
  Q_PROPERTY(int weight MEMBER weight)
  Q_PROPERTY(double letterSpacing MEMBER letterSpacing)
  Q_PROPERTY(bool tabular MEMBER tabular)
 public:
  QFont font;
  QColor color;
  double size = 0;  // logical points, font scale applied
  int weight = 400;
  double letterSpacing = 0;
  bool tabular = false;  // digits of equal width
  bool operator==(const TextStyle&) const = default;
};
