#pragma once
// Colour and monogram rules of the workspace kit. The same name gets the same initials and tint
// everywhere; the dark flag is the theme's brightness as the screen recorded it.
#include "kits/base/app_colors.h"

#include <QColor>
#include <QString>
#include <utility>

class WsUi {
 public:
  WsUi() = delete;

  // Workspace screens, their top bar, rows and dialogs lay out for a phone below this width.
  static constexpr double kWideFrom = 720.0;
  static bool isNarrow(double width) { return !(width >= kWideFrom); }

  // The accent as a fill (buttons, the chosen pill); accentInk is the accent as text or an icon.
  static QColor accent() { return AppColors::brand(); }
  // Text and icons on the accent or the brand gradient.
  static QColor onAccent() { return AppColors::inkOnFill(); }
  // The faint shadow under a chosen segment.
  static QColor chosenShadow() { return AppColors::footerShadow(); }
  static QColor accentInk(bool dark);
  // A destructive menu entry's label and icon.
  static QColor menuRed(bool dark);
  static QColor softFill(bool dark);
  static QColor softBorder(bool dark);
  static QColor flagFill(bool dark);
  static QColor flagText(bool dark);

  // One or two upper-case characters, or "?".
  static QString initials(const QString& name);
  // The first `n` characters of `text`: a character outside the basic plane is two code units and is never
  // cut in half.
  static QString leadingCharacters(const QString& text, int n);
  // Fill first, ink second.
  static std::pair<QColor, QColor> monogramTint(const QString& name, bool muted, bool dark);
  // A member chip's fill and ink by its tone: "owner", "role", "pending", "danger", anything else quiet.
  static std::pair<QColor, QColor> chipTint(const QString& tone, bool dark);
  // The label on a filled button: white or the dark page colour, whichever reads better on the fill.
  static QColor buttonLabel(const QColor& fill);
  // What WsIcon draws for an action's icon name on the workspace screens ("edit" is the pencil glyph).
  static QString workspaceGlyph(const QString& icon);
  // Position in the tint list for a name, hashed over its UTF-16 units as passed.
  static int tintIndex(const QString& name);
};
