/*
 * Answers each getter by choosing between a dark and a light literal, asking the shared
 * AppBrightness flag at the moment of the call. The first getters choose in place; from
 * textPrimary on, a function ending in For takes the brightness as an argument and the plain
 * getter passes it the current one, so a caller can also have the colour for a brightness not in
 * use. No colour is cached here: a QColor kept by a caller stays as it was, and changed tells when
 * to read again.
 */
#include "screens/theme/app_colors.h"

#include "screens/theme/app_brightness.h"

namespace {
// Asked afresh on each call, so the static getters work without an AppColors object.
bool dark() { return AppBrightness::instance().dark(); }
}  // namespace

AppColors::AppColors(QObject* parent) : QObject(parent) {
  // Passes the brightness signal on as this object's own. QML reads a property again only on its
  // notify signal, so without this link bound views would keep the old colours after a switch.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppColors::changed);
}

// Three arguments are red, green and blue; alpha is left at its default of 255, fully opaque.
QColor AppColors::background() { return dark() ? QColor(0x12, 0x12, 0x18) : QColor(0xF7, 0xF8, 0xFA); }
QColor AppColors::surface() { return dark() ? QColor(0x1E, 0x1E, 0x2A) : QColor(Qt::white); }
QColor AppColors::text() { return dark() ? QColor(0xE8, 0xE8, 0xED) : QColor(0x1A, 0x1A, 0x2E); }
QColor AppColors::mutedText() { return dark() ? QColor(0x8A, 0x8A, 0x9A) : QColor(0x6B, 0x72, 0x80); }
QColor AppColors::line() { return dark() ? QColor(0x2C, 0x2C, 0x3A) : QColor(0xE5, 0xE7, 0xEB); }
QColor AppColors::chartSectionTitle() { return dark() ? QColor(0xD0, 0xD0, 0xDA) : QColor(0x4A, 0x4A, 0x5A); }

// The literal is read as AARRGGBB: 0xFF1A1A2E is red 1A, green 1A, blue 2E, the same pair of
// colours as text(), so change both together to keep them equal. This QColor constructor ignores
// the alpha byte and gives an opaque colour; a translucent one would need QColor::fromRgba.
QColor AppColors::textPrimaryFor(bool isDark) { return QColor(isDark ? 0xFFE8E8EDu : 0xFF1A1A2Eu); }
QColor AppColors::textPrimary() { return textPrimaryFor(dark()); }
// Same pair as mutedText().
QColor AppColors::textSecondaryFor(bool isDark) { return QColor(isDark ? 0xFF8A8A9Au : 0xFF6B7280u); }
QColor AppColors::textSecondary() { return textSecondaryFor(dark()); }
QColor AppColors::textBodyFor(bool isDark) { return QColor(isDark ? 0xFFB4B4C2u : 0xFF4B5563u); }
QColor AppColors::textBody() { return textBodyFor(dark()); }
// Same pair as line().
QColor AppColors::dividerFor(bool isDark) { return QColor(isDark ? 0xFF2C2C3Au : 0xFFE5E7EBu); }
QColor AppColors::divider() { return dividerFor(dark()); }
QColor AppColors::pillBgFor(bool isDark) { return QColor(isDark ? 0xFF252535u : 0xFFF3F4F6u); }
QColor AppColors::pillBg() { return pillBgFor(dark()); }
// Matches the divider on dark, but is a stronger grey on light, D1D5DB against E5E7EB.
QColor AppColors::chartGridFor(bool isDark) { return QColor(isDark ? 0xFF2C2C3Au : 0xFFD1D5DBu); }
QColor AppColors::chartGrid() { return chartGridFor(dark()); }
// Status foregrounds and backgrounds swap depth with the brightness: 166534 on DCFCE7 for light,
// 86EFAC on 14532D for dark. Take both with the same isDark, or pale text can land on a pale fill.
QColor AppColors::successFgFor(bool isDark) { return QColor(isDark ? 0xFF86EFACu : 0xFF166534u); }
QColor AppColors::successFg() { return successFgFor(dark()); }
QColor AppColors::successBgFor(bool isDark) { return QColor(isDark ? 0xFF14532Du : 0xFFDCFCE7u); }
QColor AppColors::successBg() { return successBgFor(dark()); }
// Fainter than successBg in both modes: darker on dark, paler on light.
QColor AppColors::successBgSubtleFor(bool isDark) { return QColor(isDark ? 0xFF0A2813u : 0xFFF0FDF4u); }
QColor AppColors::successBgSubtle() { return successBgSubtleFor(dark()); }
QColor AppColors::warningFgFor(bool isDark) { return QColor(isDark ? 0xFFFCD34Du : 0xFF92400Eu); }
QColor AppColors::warningFg() { return warningFgFor(dark()); }
QColor AppColors::warningBgFor(bool isDark) { return QColor(isDark ? 0xFF78350Fu : 0xFFFEF3C7u); }
QColor AppColors::warningBg() { return warningBgFor(dark()); }
QColor AppColors::dangerFgFor(bool isDark) { return QColor(isDark ? 0xFFFCA5A5u : 0xFF991B1Bu); }
QColor AppColors::dangerFg() { return dangerFgFor(dark()); }
QColor AppColors::dangerBgFor(bool isDark) { return QColor(isDark ? 0xFF7F1D1Du : 0xFFFEE2E2u); }
QColor AppColors::dangerBg() { return dangerBgFor(dark()); }
QColor AppColors::infoFgFor(bool isDark) { return QColor(isDark ? 0xFF93C5FDu : 0xFF1E40AFu); }
QColor AppColors::infoFg() { return infoFgFor(dark()); }
QColor AppColors::infoBgFor(bool isDark) { return QColor(isDark ? 0xFF1E3A8Au : 0xFFDBEAFEu); }
QColor AppColors::infoBg() { return infoBgFor(dark()); }
// Separate from infoBg, though both are blue: 1E3A5F here against 1E3A8A there on dark.
QColor AppColors::iconBgBlueFor(bool isDark) { return QColor(isDark ? 0xFF1E3A5Fu : 0xFFEBF5FFu); }
QColor AppColors::iconBgBlue() { return iconBgBlueFor(dark()); }
QColor AppColors::iconBgGreenFor(bool isDark) { return QColor(isDark ? 0xFF1A4D32u : 0xFFECFDF5u); }
QColor AppColors::iconBgGreen() { return iconBgGreenFor(dark()); }
QColor AppColors::iconBgAmberFor(bool isDark) { return QColor(isDark ? 0xFF4D3A1Au : 0xFFFFFBEBu); }
QColor AppColors::iconBgAmber() { return iconBgAmberFor(dark()); }
QColor AppColors::iconBgRedFor(bool isDark) { return QColor(isDark ? 0xFF4D1F1Fu : 0xFFFEF2F2u); }
QColor AppColors::iconBgRed() { return iconBgRedFor(dark()); }
QColor AppColors::iconBgPurpleFor(bool isDark) { return QColor(isDark ? 0xFF2D2150u : 0xFFF5F3FFu); }
QColor AppColors::iconBgPurple() { return iconBgPurpleFor(dark()); }
