/*
 * Supplies the GST views with colours by role, chosen for the app's current brightness. Nothing is
 * cached: dark() asks AppBrightness on each read, and its change signal is passed on so that
 * bindings read the colours again.
 */
#include "gst_theme.h"

#include <algorithm>

#include "kits/base/app_brightness.h"

GstTheme::GstTheme(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &GstTheme::changed);
}

bool GstTheme::dark() const { return AppBrightness::instance().dark(); }

QColor GstTheme::role(GstRole role, bool dark) {
  // The values are 0xAARRGGBB, so the leading FF makes them opaque; fromRgba() keeps that alpha.
  auto pick = [dark](quint32 light, quint32 night) { return QColor::fromRgba(dark ? night : light); };
  switch (role) {
    case GstRole::StrongText: return pick(0xFF1A1A2Eu, 0xFFE8E8EDu);
    case GstRole::MutedText: return pick(0xFF6B7280u, 0xFF8A8A9Au);
    case GstRole::Line: return pick(0xFFE5E7EBu, 0xFF2C2C3Au);
    case GstRole::Surface: return pick(0xFFFFFFFFu, 0xFF1E1E2Au);
    case GstRole::Page: return pick(0xFFF7F8FAu, 0xFF121218u);
    case GstRole::NeutralFill: return pick(0xFFF3F4F6u, 0xFF252535u);
    case GstRole::Danger: return pick(0xFF991B1Bu, 0xFFFCA5A5u);
    case GstRole::DangerFill: return pick(0xFFFEE2E2u, 0xFF7F1D1Du);
    case GstRole::DangerTint: return pick(0xFFFEF2F2u, 0xFF4D1F1Fu);
    case GstRole::Warning: return pick(0xFF92400Eu, 0xFFFCD34Du);
    case GstRole::WarningFill: return pick(0xFFFEF3C7u, 0xFF78350Fu);
    case GstRole::WarningTint: return pick(0xFFFFFBEBu, 0xFF4D3A1Au);
    case GstRole::Success: return pick(0xFF166534u, 0xFF86EFACu);
    case GstRole::Accent: return accentColor();
  }
  return accentColor();
}

QColor GstTheme::fadedColor(const QColor& color, double opacity) {
  QColor c = color;
  // The opacity scales the colour's own alpha instead of replacing it: 0.5 on a half-transparent
  // colour gives 0.25. An opacity of 1.5 counts as 1.
  c.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0) * color.alphaF()));
  return c;
}
