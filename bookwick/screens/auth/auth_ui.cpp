#include "screens/auth/auth_ui.h"

#include "screens/auth/auth_band_tone.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"

#include <algorithm>

AuthUi::AuthUi(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AuthUi::changed);
}

bool AuthUi::dark() const { return AppBrightness::instance().dark(); }

// The grey of the sign-in drawings was 0x6B7280 / 0x8A8A9A at 75%, which reads under 3:1 on the fields;
// the palette's secondary grey is the same hue at a strength that reads.
QColor AuthUi::mutedFor(bool dark) { return AppColors::textSecondaryFor(dark); }

QColor AuthUi::dangerInkFor(bool dark) { return AppColors::authDangerInkFor(dark); }

QRectF AuthUi::shellBox(double availableWidth, double availableHeight, double contentWidth) {
  const double w = std::max(0.0, std::min(contentWidth + kBoxSideRoom, availableWidth));
  const double h = std::max(0.0, std::min(availableHeight, kBoxMaxHeight));
  return QRectF((availableWidth - w) / 2, (availableHeight - h) / 2, w, h);
}

QColor AuthUi::fieldBorder(bool focused, bool hasError, bool dark) {
  if (hasError) return danger();
  if (focused) return dark ? AppColors::brandInkFor(true) : accent();
  return AppColors::authFieldBorderFor(dark);
}

QVariantMap AuthUi::band(int tone, bool dark) {
  QColor fill;
  QColor icon;
  QColor text;
  switch (tone) {
    case AuthBandTone::Warning:
      fill = AppColors::iconBgAmberFor(dark);
      icon = AppColors::purchaseAmber();
      text = AppColors::warningFgFor(false);
      break;
    case AuthBandTone::Danger:
      fill = AppColors::iconBgRedFor(dark);
      icon = danger();
      text = AppColors::dangerFgFor(false);
      break;
    default:
      fill = AppColors::iconBgBlueFor(dark);
      // The blue mark is 2.9:1 on the dark band: its lighter shade there.
      icon = dark ? AppColors::brandInkFor(true) : accent();
      text = AppColors::authInfoInk();
      break;
  }
  // Dark: every tone's words are grey; the secondary grey reads under 4.5:1 on the dark blue and amber
  // fills, so the lighter body grey.
  if (dark) text = AppColors::textBodyFor(true);
  return {{QStringLiteral("fill"), fill}, {QStringLiteral("icon"), icon}, {QStringLiteral("text"), text}};
}

QVariantMap AuthUi::codeBox(bool filled, bool active, bool dark) {
  const QColor fill = filled ? AppColors::surfaceFor(dark) : AppColors::backgroundFor(dark);
  const QColor edge = active ? (dark ? AppColors::brandInkFor(true) : accent())
                             : AppColors::authFieldBorderFor(dark);
  return {{QStringLiteral("fill"), fill}, {QStringLiteral("edge"), edge}, {QStringLiteral("edgeWidth"), active ? 2.0 : 1.0}};
}

QColor AuthUi::linkColor(bool active, bool dark) {
  if (!active) return AppColors::textSecondaryFor(dark);
  return dark ? AppColors::brandInkFor(true) : accent();
}
