/*
 * Works out the set-up kit's looks as plain values, each call returning a fresh struct and keeping
 * nothing for the next. Cards start from defaults that a map of named values can override, while
 * notices, buttons and field outlines are chosen from the state passed in. Notice colours read the
 * theme at the moment of the call, so a look fetched earlier keeps its old colours until it is
 * asked for again.
 */
#include "kits/onboarding/onboarding_ui.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/named_or.h"

namespace {
bool dark() { return AppBrightness::instance().dark(); }
// Both values are 0xAARRGGBB, and fromRgba honours the alpha byte, so an opaque colour needs the
// leading FF.
QColor pick(quint32 light, quint32 darkValue) { return QColor::fromRgba(dark() ? darkValue : light); }
}  // namespace

Onb::Onb(QObject* parent) : QObject(parent) {}

OnbDecoration Onb::card(const QVariantMap& named) {
  OnbDecoration d;
  d.fill = namedOr<QColor>(named, "fill", AppColors::surface());
  d.radius = namedOr<double>(named, "radius", 18);
  d.stroke = namedOr<QColor>(named, "stroke", AppColors::onboardingBorder());
  d.strokeWidth = 1;
  d.hasShadow = namedOr<bool>(named, "shadow", true);
  // The leading 0x1F is alpha: 31 of 255, about 12% opaque. Without a shadow the field keeps its
  // default, and hasShadow is what tells the two cases apart.
  if (d.hasShadow) d.shadow = WsShadow{QColor::fromRgba(0x1F1A1A2Eu), 0, 12, 30, -12};
  return d;
}

OnbToneLook Onb::tone(int tone) {
  switch (tone) {
    case OnbTone::Warning:
      return {QStringLiteral("warning"), pick(0xFFFEF3DCu, 0xFF3A2A12u), pick(0xFFF5D08Au, 0xFF78350Fu),
              pick(0xFF92400Eu, 0xFFFCD34Du)};
    case OnbTone::Success:
      return {QStringLiteral("check-circle"), pick(0xFFE7F7EEu, 0xFF0A2813u), pick(0xFFA7E3C0u, 0xFF14532Du),
              pick(0xFF15803Du, 0xFF86EFACu)};
    case OnbTone::Error:
    // An int outside the enum falls in here, so a notice is never left without an icon and
    // colours.
    default:
      return {QStringLiteral("error"), pick(0xFFFEF2F2u, 0xFF261A1Cu), pick(0xFFFCA5A5u, 0xFF7F1D1Du),
              pick(0xFF991B1Bu, 0xFFFCA5A5u)};
  }
}

OnbButtonLook Onb::primaryLook(bool hasAction, bool busy, bool hasIcon) {
  OnbButtonLook look;
  // Busy outranks the action: with both true the button is grey and disabled, the spinner shows
  // and the icon gives way to it.
  look.enabled = hasAction && !busy;
  look.fill = look.enabled ? AppColors::brand() : AppColors::disabledFill();
  look.ink = look.enabled ? AppColors::white() : AppColors::faint();
  look.spinner = busy;
  look.icon = hasIcon && !busy;
  return look;
}

// There is no busy state here: the spinner stays at its default of false, and a given icon stays
// even when the button is disabled.
OnbButtonLook Onb::outlineLook(bool hasAction, bool hasIcon, const QColor& liveInk) {
  OnbButtonLook look;
  look.enabled = hasAction;
  look.fill = AppColors::surface();
  look.ink = hasAction ? liveInk : AppColors::faint();
  look.icon = hasIcon;
  return look;
}

OnbFieldBorder Onb::fieldBorder(bool focused, bool hasError) {
  OnbFieldBorder b;
  b.width = focused ? 1.5 : 1;
  // Error is tested before focus, so a focused field in error is 1.5 wide but red.
  b.color = hasError ? AppColors::errorRed() : focused ? AppColors::brand() : AppColors::onboardingBorder();
  return b;
}
