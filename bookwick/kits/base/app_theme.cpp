/*
 * Gives views one place to read the brightness, font scale and theme values, while the state
 * itself stays in the brightness, font scale and mode singletons. Their signals are passed on as
 * changed, and the colours are worked out again on each read.
 */
#include "kits/base/app_theme.h"

#include "core/async.h"
#include "core/log.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"

#include <QFontDatabase>

AppTheme::AppTheme(QObject* parent) : QObject(parent) {
  // A mode change does not emit changed itself: it asks AppBrightness to sync, and that object's
  // own signal is what gets passed on.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppTheme::changed);
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, &AppTheme::changed);
  // A mode change takes effect at once: every view's styles follow the record.
  connect(&ThemeModeNotifier::instance(), &ThemeModeNotifier::modeChanged, this,
          [] { AppBrightness::instance().syncBrightness(); });
}

bool AppTheme::dark() const { return AppBrightness::instance().dark(); }
double AppTheme::fontScale() const { return FontScaleNotifier::instance().scale(); }
void AppTheme::syncBrightness() { AppBrightness::instance().syncBrightness(); }

// Only the page background and the outline depend on `dark`. The brand colour and the family are
// repeated in primary() and fontFamily(), so change them together.
ThemeData AppTheme::material(bool dark) {
  const QColor brand(0x1A, 0x6F, 0xD8);
  ThemeData t;
  t.dark = dark;
  t.fontFamily = QStringLiteral("Inter");
  t.seed = brand;
  t.primary = brand;
  t.scaffoldBackground = dark ? QColor(0x12, 0x12, 0x18) : QColor(0xF7, 0xF8, 0xFA);
  t.filledButtonBackground = brand;
  t.filledButtonText = QColor(Qt::white);
  t.filledButtonRadius = 10;
  t.filledButtonTextSize = 13.5;
  t.filledButtonTextWeight = 700;
  t.filledButtonLetterSpacing = -0.1;
  t.outlinedButtonText = brand;
  t.outlinedButtonOutline = dark ? QColor(0x2C, 0x2C, 0x3A) : QColor(0xE5, 0xE7, 0xEB);
  t.outlinedButtonRadius = 10;
  t.outlinedButtonTextSize = 13;
  t.outlinedButtonTextWeight = 700;
  t.textButtonText = brand;
  return t;
}

void AppTheme::loadPreferences() {
  try {
    waitForTask(FontScaleNotifier::instance().load());
  } catch (...) {
  }
  // A separate try, so that a failed font scale load does not skip the mode.
  try {
    waitForTask(ThemeModeNotifier::instance().load());
  } catch (...) {
  }
  // Runs after both attempts, even failed ones, so the brightness reflects whichever mode is now
  // held.
  AppBrightness::instance().syncBrightness();
}

void AppTheme::checkFonts() {
  const QStringList families = QFontDatabase::families();
  for (const QString& f : {QStringLiteral("Inter"), QStringLiteral("JetBrains Mono")})
    if (!families.contains(f)) vlog::print(QStringLiteral("[THEME] font missing: ") + f);
}
