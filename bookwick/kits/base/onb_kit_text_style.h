#pragma once
// The set-up kit's text style as AppTypography gives it (AppTypography.text, onboardingTitle, onboardingBody).
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A text style of the kit: family Inter (the house text sets it), a size before the app's text scale,
// weight, colour, letter spacing and a line height factor (0: the font's own).
class OnbKitTextStyle {
  Q_GADGET
  QML_VALUE_TYPE(onbKitTextStyle)
  Q_PROPERTY(double size MEMBER size)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(int weight MEMBER weight)
  Q_PROPERTY(double letterSpacing MEMBER letterSpacing)
  Q_PROPERTY(double lineHeight MEMBER lineHeight)
 public:
  double size = 14;
  QColor color;
  int weight = 400;
  double letterSpacing = 0;
  double lineHeight = 0;
  bool operator==(const OnbKitTextStyle&) const = default;
};
