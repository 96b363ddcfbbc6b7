#pragma once
// The colour roles the GST rules hand their views (a banner's, a figure's, a tone's), and the app palette's
// colour for each in a named theme.
#include <QColor>

enum class GstRole {
  StrongText,
  MutedText,
  Line,
  Surface,
  Page,
  NeutralFill,
  Danger,
  DangerFill,
  DangerTint,
  Warning,
  WarningFill,
  WarningTint,
  Success,
  Accent,
};

QColor gstRoleColor(GstRole role, bool dark);
