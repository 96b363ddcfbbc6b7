/*
 * Turns a colour role into the app palette's colour for the theme the caller names, so it keeps no
 * state and does not follow theme changes by itself.
 */
#include "gst_roles.h"

#include "kits/base/app_colors.h"

QColor gstRoleColor(GstRole role, bool dark) {
  // With no default label, compilers that check enum switches can warn when a new role has no case
  // here.
  switch (role) {
    case GstRole::StrongText: return AppColors::textPrimaryFor(dark);
    case GstRole::MutedText: return AppColors::gstMutedTextFor(dark);
    case GstRole::Line: return AppColors::dividerFor(dark);
    case GstRole::Surface: return AppColors::surfaceFor(dark);
    case GstRole::Page: return AppColors::backgroundFor(dark);
    case GstRole::NeutralFill: return AppColors::pillBgFor(dark);
    case GstRole::Danger: return AppColors::dangerFgFor(dark);
    case GstRole::DangerFill: return AppColors::dangerBgFor(dark);
    case GstRole::DangerTint: return AppColors::iconBgRedFor(dark);
    case GstRole::Warning: return AppColors::warningFgFor(dark);
    case GstRole::WarningFill: return AppColors::warningBgFor(dark);
    case GstRole::WarningTint: return AppColors::iconBgAmberFor(dark);
    case GstRole::Success: return AppColors::successFgFor(dark);
    case GstRole::Accent: return AppColors::gstAccent();
  }
  // Reached only by a value outside the listed roles, such as one cast from an integer; it gets
  // the accent.
  return AppColors::gstAccent();
}
