/*
 * Works out how onboarding text, cards, messages, buttons and fields look, and returns it as plain
 * values without keeping any state. Text and cards take a map of named options, where namedOr()
 * fills in what was left out; buttons and fields are decided by flags.
 */
#include "onboarding_ui.h"

namespace {
// A missing key, an invalid value and a null one all give the fallback. A value that is present
// but cannot be converted gives T's own default instead, such as 0 for an int.
template <typename T>
T namedOr(const QVariantMap& named, const char* key, T fallback) {
  const auto it = named.constFind(QString::fromLatin1(key));
  if (it == named.cend() || !it->isValid() || it->isNull()) return fallback;
  return it->value<T>();
}
}  // namespace

OnbKitTextStyle Onb::text(double size, const QVariantMap& named) {
  OnbKitTextStyle style;
  style.size = size;
  style.color = namedOr<QColor>(named, "color", ink());
  style.weight = namedOr<int>(named, "weight", 400);
  style.letterSpacing = namedOr<double>(named, "spacing", 0);
  style.lineHeight = namedOr<double>(named, "height", 0);
  return style;
}

OnbKitTextStyle Onb::title() { return text(32, {{QStringLiteral("weight"), 700}, {QStringLiteral("spacing"), -0.7}}); }

OnbKitTextStyle Onb::body() {
  return text(14.5, {{QStringLiteral("color"), muted()}, {QStringLiteral("height"), 1.55}});
}

OnbDecoration Onb::card(const QVariantMap& named) {
  OnbDecoration d;
  d.fill = namedOr<QColor>(named, "fill", white());
  d.radius = namedOr<double>(named, "radius", 18);
  d.stroke = namedOr<QColor>(named, "stroke", border());
  d.strokeWidth = 1;
  d.hasShadow = namedOr<bool>(named, "shadow", true);
  if (d.hasShadow) d.shadow = WsShadow{QColor::fromRgba(0x1F1A1A2Eu), 0, 12, 30, -12};
  return d;
}

OnbToneLook Onb::tone(int tone) {
  switch (tone) {
    case OnbTone::Warning:
      return {QStringLiteral("warning"), QColor(0xFFFEF3DCu), QColor(0xFFF5D08Au), QColor(0xFF92400Eu)};
    case OnbTone::Success:
      return {QStringLiteral("check-circle"), QColor(0xFFE7F7EEu), QColor(0xFFA7E3C0u), QColor(0xFF15803Du)};
    case OnbTone::Error:
    // The tone arrives as a plain int, so a number that matches no tone gets the error look.
    default:
      return {QStringLiteral("error"), QColor(0xFFFEF2F2u), QColor(0xFFFCA5A5u), QColor(0xFF991B1Bu)};
  }
}

OnbButtonLook Onb::primaryLook(bool hasAction, bool busy, bool hasIcon) {
  OnbButtonLook look;
  // A busy button counts as disabled even with an action, and its spinner takes the place of the
  // icon.
  look.enabled = hasAction && !busy;
  look.fill = look.enabled ? brand() : disabledFill();
  look.ink = look.enabled ? white() : faint();
  look.spinner = busy;
  look.icon = hasIcon && !busy;
  return look;
}

OnbButtonLook Onb::outlineLook(bool hasAction, bool hasIcon, const QColor& liveInk) {
  OnbButtonLook look;
  look.enabled = hasAction;
  look.fill = white();
  look.ink = hasAction ? liveInk : faint();
  look.icon = hasIcon;
  return look;
}

OnbFieldBorder Onb::fieldBorder(bool focused, bool hasError) {
  OnbFieldBorder b;
  b.width = focused ? 1.5 : 1;
  // An error's colour wins over focus while the width goes by focus alone, so a focused field with
  // an error has a red border 1.5 wide.
  b.color = hasError ? errorRed() : focused ? brand() : border();
  return b;
}
