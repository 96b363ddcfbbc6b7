#pragma once
// The set-up kit's component looks (cards, notices, buttons, field outlines), light or dark as the app theme is,
// shared by the desktop set-up pages, the phone onboarding and the phone sign-in screens. Views read them through
// the `Onb` singleton, and the kit's colours and text styles through AppColors and AppTypography; the rules that
// pick a colour or a size by a control's state live here, so they are the same wherever they are drawn.
#include "kits/base/onb_kit_text_style.h"
#include "kits/workspace/ws_shadow.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A box decoration: fill, a border of `strokeWidth` in `stroke`, rounded corners and, when `hasShadow`,
// one soft shadow (drawn by OnbBox).
class OnbDecoration {
  Q_GADGET
  QML_VALUE_TYPE(onbDecoration)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(double radius MEMBER radius)
  Q_PROPERTY(QColor stroke MEMBER stroke)
  Q_PROPERTY(double strokeWidth MEMBER strokeWidth)
  Q_PROPERTY(bool hasShadow MEMBER hasShadow)
  Q_PROPERTY(WsShadow shadow MEMBER shadow)
 public:
  QColor fill;
  double radius = 0;
  QColor stroke;
  double strokeWidth = 1;
  bool hasShadow = false;
  WsShadow shadow;
  bool operator==(const OnbDecoration&) const = default;
};

// The kinds of notice.
namespace OnbTone {
Q_NAMESPACE
QML_ELEMENT
enum Value { Error, Warning, Success };
Q_ENUM_NS(Value)
}  // namespace OnbTone

// How a notice of one tone looks: its icon (a WsIcon name) and colours.
class OnbToneLook {
  Q_GADGET
  QML_VALUE_TYPE(onbToneLook)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QColor ink MEMBER ink)
 public:
  QString icon;
  QColor fill;
  QColor border;
  QColor ink;
  bool operator==(const OnbToneLook&) const = default;
};

// The look of a button by its state: whether it takes taps, its fill, the colour of its label and icon,
// and whether the spinner and the icon show.
class OnbButtonLook {
  Q_GADGET
  QML_VALUE_TYPE(onbButtonLook)
  Q_PROPERTY(bool enabled MEMBER enabled)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor ink MEMBER ink)
  Q_PROPERTY(bool spinner MEMBER spinner)
  Q_PROPERTY(bool icon MEMBER icon)
 public:
  bool enabled = false;
  QColor fill;
  QColor ink;
  bool spinner = false;
  bool icon = false;
  bool operator==(const OnbButtonLook&) const = default;
};

// The outline of a text field by its state.
class OnbFieldBorder {
  Q_GADGET
  QML_VALUE_TYPE(onbFieldBorder)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(double width MEMBER width)
 public:
  QColor color;
  double width = 1;
  bool operator==(const OnbFieldBorder&) const = default;
};

class Onb : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit Onb(QObject* parent = nullptr);

  // A card: `named` may hold fill (the surface), radius (18), shadow (true) and stroke (the border grey).
  Q_INVOKABLE static OnbDecoration card(const QVariantMap& named = {});
  Q_INVOKABLE static OnbToneLook tone(int tone);

  // The primary button (OnbButton, MobButton): live with an action and not busy; brand blue with white
  // text when live, grey otherwise; the spinner while busy, the icon only when given and not busy.
  Q_INVOKABLE static OnbButtonLook primaryLook(bool hasAction, bool busy, bool hasIcon);
  // An outlined button on the surface (OnbGhostButton, MobOutlineButton): live with an action; `liveInk` when live.
  Q_INVOKABLE static OnbButtonLook outlineLook(bool hasAction, bool hasIcon, const QColor& liveInk);
  // A field's outline: 1.5 wide when focused, error red when it shows an error, else brand blue when
  // focused and the border grey when idle.
  Q_INVOKABLE static OnbFieldBorder fieldBorder(bool focused, bool hasError);
};
