/*
 * Supplies the period picker's colours, the app's text scale and the choice between dialog and
 * sheet. QML reads the colours once, as constants; the scale alone can change, so the constructor
 * passes the font scale notifier's signal on as changed and bindings read it again.
 */
#include "final/shared/final_picker_look.h"

#include "onboarding/onb_theme.h"
#include "screens/theme/app_typography.h"
#include "screens/theme/font_scale_notifier.h"

#include <cmath>


namespace final_picker_layout {

// The limit itself belongs to the dialog: 600 gives false, 599 gives true.
bool useSheet(double windowWidth) { return windowWidth < kDialogFromWidth; }

}  // namespace final_picker_layout

namespace {

const OnbTheme& light() { return OnbTheme::light(); }
QColor argb(quint32 v) { return QColor::fromRgba(v); }
// The colour at that share over the picker's white ground, opaque, so bands that touch never add up.
QColor overWhite(quint32 v, double share) {
  // The colour's own alpha is not used, only its three channels. At a share of 0.08 a channel of 0
  // becomes 255 * 0.92 = 234.6, rounded to 235, while one of 255 stays 255.
  const QColor c = argb(v);
  auto mix = [share](int channel) { return int(std::lround(255 * (1 - share) + channel * share)); };
  return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

}  // namespace

FinalPickerLook::FinalPickerLook(QObject* parent) : QObject(parent) {
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, &FinalPickerLook::changed);
}

double FinalPickerLook::scale() const { return AppTypography::scale(); }
QColor FinalPickerLook::accent() const { return argb(light().accent); }
QColor FinalPickerLook::accentTint() const { return overWhite(light().accent, 0.08); }
QColor FinalPickerLook::ink() const { return argb(light().ink); }
QColor FinalPickerLook::muted() const { return argb(light().muted); }
QColor FinalPickerLook::border() const { return argb(light().border); }
QColor FinalPickerLook::card() const { return argb(light().card); }
QColor FinalPickerLook::page() const { return QColor(Qt::white); }
QColor FinalPickerLook::errorInk() const { return argb(light().errorInk); }
QColor FinalPickerLook::errorTint() const { return overWhite(light().errorInk, 0.12); }
QColor FinalPickerLook::onAccent() const { return QColor(Qt::white); }
QColor FinalPickerLook::radioOff() const { return argb(light().muted); }
QColor FinalPickerLook::scrim() const { return QColor(0x73000000); }
