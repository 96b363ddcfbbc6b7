#include "kits/onboarding/onboarding_ui.h"

#include "kits/base/app_brightness.h"

namespace {
template <typename T>
T namedOr(const QVariantMap& named, const char* key, T fallback) {
  const auto it = named.constFind(QString::fromLatin1(key));
  if (it == named.cend() || !it->isValid() || it->isNull()) return fallback;
  return it->value<T>();
}
bool dark() { return AppBrightness::instance().dark(); }
QColor pick(quint32 light, quint32 darkValue) { return QColor::fromRgba(dark() ? darkValue : light); }
}  // namespace

Onb::Onb(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &Onb::changed);
}

QColor Onb::ink() { return pick(0xFF1A1A2Eu, 0xFFE8E8EDu); }
QColor Onb::muted() { return pick(0xFF5B6172u, 0xFFB4B4C2u); }
QColor Onb::faint() { return pick(0xFF9CA3AFu, 0xFF9494A4u); }
// Brand blue reads 3.4:1 on the dark surface: a lighter shade of it for text there.
QColor Onb::brandInk() { return pick(0xFF1A6FD8u, 0xFF7CB8F5u); }
QColor Onb::deepBlue() { return pick(0xFF0E3F86u, 0xFF93C5FDu); }
QColor Onb::blueTint() { return pick(0xFFE8F1FDu, 0xFF1E2A3Du); }
QColor Onb::border() { return pick(0xFFE5E7EBu, 0xFF3A3A4Cu); }
QColor Onb::fieldFill() { return pick(0xFFF7F8FAu, 0xFF252535u); }
QColor Onb::page() { return pick(0xFFF7F8FAu, 0xFF121218u); }
QColor Onb::disabledFill() { return pick(0xFFF3F4F6u, 0xFF2A2A38u); }
QColor Onb::surface() { return pick(0xFFFFFFFFu, 0xFF1E1E2Au); }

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
  d.fill = namedOr<QColor>(named, "fill", surface());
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
      return {QStringLiteral("warning"), pick(0xFFFEF3DCu, 0xFF3A2A12u), pick(0xFFF5D08Au, 0xFF78350Fu),
              pick(0xFF92400Eu, 0xFFFCD34Du)};
    case OnbTone::Success:
      return {QStringLiteral("check-circle"), pick(0xFFE7F7EEu, 0xFF0A2813u), pick(0xFFA7E3C0u, 0xFF14532Du),
              pick(0xFF15803Du, 0xFF86EFACu)};
    case OnbTone::Error:
    default:
      return {QStringLiteral("error"), pick(0xFFFEF2F2u, 0xFF261A1Cu), pick(0xFFFCA5A5u, 0xFF7F1D1Du),
              pick(0xFF991B1Bu, 0xFFFCA5A5u)};
  }
}

OnbButtonLook Onb::primaryLook(bool hasAction, bool busy, bool hasIcon) {
  OnbButtonLook look;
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
  look.fill = surface();
  look.ink = hasAction ? liveInk : faint();
  look.icon = hasIcon;
  return look;
}

OnbFieldBorder Onb::fieldBorder(bool focused, bool hasError) {
  OnbFieldBorder b;
  b.width = focused ? 1.5 : 1;
  b.color = hasError ? errorRed() : focused ? brand() : border();
  return b;
}
