/*
 * Picks each analysis colour from a light and dark pair at the moment it is asked for, so no
 * colour is stored here. One shared object serves C++ and QML, and it passes the app's brightness
 * signal on as its own `changed`, which makes QML bindings read the colours again.
 */
#include "screens/analysis/analysis_look.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"

#include <QQmlEngine>

AnalysisLook::AnalysisLook() {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AnalysisLook::changed);
}

AnalysisLook& AnalysisLook::instance() {
  // Made on first use and never deleted, so the reference stays valid for the rest of the run.
  static AnalysisLook* look = new AnalysisLook();
  return *look;
}

AnalysisLook* AnalysisLook::create(QQmlEngine*, QJSEngine*) {
  AnalysisLook* look = &instance();
  // QML would otherwise take ownership of the object a singleton factory returns and delete it
  // with the engine, leaving `instance()` with a dangling pointer.
  QQmlEngine::setObjectOwnership(look, QQmlEngine::CppOwnership);
  return look;
}

bool AnalysisLook::dark() { return AppBrightness::instance().dark(); }

// The dark theme's are lighter, so the figures keep their contrast on the dark surface.
// The light theme's are a shade deeper than the usual red and green, for 4.5:1 on the grey totals bands.
QColor AnalysisLook::red() const { return dark() ? QColor(0xF8, 0x71, 0x71) : QColor(0xB9, 0x1C, 0x1C); }
QColor AnalysisLook::green() const { return dark() ? QColor(0x4A, 0xDE, 0x80) : QColor(0x15, 0x80, 0x3D); }
QColor AnalysisLook::ledgerRed() const { return ledgerRedFor(dark()); }
QColor AnalysisLook::ledgerGreen() const { return ledgerGreenFor(dark()); }
// Takes the theme as an argument so a row can ask for the theme it was made for; `ledgerRed()`
// passes the current one. Only the light value differs from `red()`.
QColor AnalysisLook::ledgerRedFor(bool dark) { return dark ? QColor(0xF8, 0x71, 0x71) : QColor(0xC6, 0x28, 0x28); }
QColor AnalysisLook::ledgerGreenFor(bool dark) { return dark ? QColor(0x4A, 0xDE, 0x80) : QColor(0x15, 0x73, 0x47); }
QColor AnalysisLook::bannerFill() const { return dark() ? QColor(0x45, 0x0A, 0x0A) : QColor(0xFE, 0xE2, 0xE2); }
QColor AnalysisLook::bannerInk() const { return dark() ? QColor(0xFE, 0xCA, 0xCA) : QColor(0x99, 0x1B, 0x1B); }
QColor AnalysisLook::companyBand() const { return dark() ? QColor(0x1E, 0x3A, 0x5F) : QColor(0xDB, 0xEA, 0xFE); }
QColor AnalysisLook::companyInk() const { return dark() ? QColor(0xDB, 0xEA, 0xFE) : QColor(0x1E, 0x3A, 0x8A); }
QColor AnalysisLook::profitTint() const { return dark() ? QColor(0x05, 0x2E, 0x16) : QColor(0xE9, 0xF9, 0xEF); }
// The same pair as `bannerFill()`, written out again: changing one leaves the other as it was.
QColor AnalysisLook::lossTint() const { return dark() ? QColor(0x45, 0x0A, 0x0A) : QColor(0xFE, 0xE2, 0xE2); }
// This and the three below are static and have no QML property, so `changed` does not refresh a
// colour already copied from them; it must be asked for again. The values here repeat `green()`,
// and the band's repeat `profitTint()`.
QColor AnalysisLook::profitLossInk() { return dark() ? QColor(0x4A, 0xDE, 0x80) : QColor(0x15, 0x80, 0x3D); }
QColor AnalysisLook::profitLossBand() { return dark() ? QColor(0x05, 0x2E, 0x16) : QColor(0xE9, 0xF9, 0xEF); }
QColor AnalysisLook::firstInk() { return dark() ? QColor(0xFD, 0xE6, 0x8A) : QColor(0x92, 0x40, 0x0E); }
QColor AnalysisLook::firstBand() { return dark() ? QColor(0x42, 0x20, 0x06) : QColor(0xFB, 0xF1, 0xD9); }
QColor AnalysisLook::text() { return AppColors::text(); }
QColor AnalysisLook::muted() { return AppColors::mutedText(); }
QColor AnalysisLook::mutedFor(bool dark) { return AppColors::textSecondaryFor(dark); }
