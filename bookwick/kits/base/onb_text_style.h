#pragma once
// One report text style as a view binds it (named apart from the set-up kit's text style, which the
// program links beside it): `font` for Text.font, `color`, and `lineHeight` (a factor of
// the font's height; 1 when the style names none). The size is already scaled by the app's text scale.
// Below it, the context a style is made in.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class OnbViewStyle {
  Q_GADGET
  QML_VALUE_TYPE(onbViewStyle)
  Q_PROPERTY(QFont font MEMBER font)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(double size MEMBER size)
  Q_PROPERTY(double lineHeight MEMBER lineHeight)
  Q_PROPERTY(bool tabular MEMBER tabular)
 public:
  QFont font;
  QColor color;
  double size = 0;
  double lineHeight = 1;
  bool tabular = false;
  bool operator==(const OnbViewStyle&) const = default;
};

// What a report style depends on besides its arguments: the theme's brightness and the text scale.
class OnbContext {
  Q_GADGET
  QML_VALUE_TYPE(onbContext)
  Q_PROPERTY(bool dark MEMBER dark)
  Q_PROPERTY(double scale MEMBER scale)
 public:
  bool dark = false;
  double scale = 1;
  bool operator==(const OnbContext&) const = default;
};
