#include "kits/final_shared/final_picker_look.h"

#include "kits/report_theme/onb_theme.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_typography.h"
#include "kits/base/font_scale_notifier.h"

#include <cmath>


namespace final_picker_layout {

bool useSheet(double windowWidth) { return windowWidth < kDialogFromWidth; }

}  // namespace final_picker_layout

namespace {

bool dark() { return AppBrightness::instance().dark(); }
const OnbTheme& theme() { return OnbTheme::of(dark()); }
QColor argb(quint32 v) { return QColor::fromRgba(v); }
QColor ground() { return dark() ? argb(OnbTheme::dark().card) : QColor(Qt::white); }
// The colour at that share over the picker's ground, opaque, so bands that touch never add up.
QColor overGround(quint32 v, double share) {
  const QColor c = argb(v);
  const QColor g = ground();
  auto mix = [share](int under, int channel) { return int(std::lround(under * (1 - share) + channel * share)); };
  return QColor(mix(g.red(), c.red()), mix(g.green(), c.green()), mix(g.blue(), c.blue()));
}

}  // namespace

FinalPickerLook::FinalPickerLook(QObject* parent) : QObject(parent) {
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, &FinalPickerLook::changed);
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &FinalPickerLook::changed);
}

double FinalPickerLook::scale() const { return AppTypography::scale(); }
QColor FinalPickerLook::accent() const { return argb(theme().accent); }
// The dark theme's light accent and error inks would hardly tint the dark ground: its own fills there.
QColor FinalPickerLook::accentTint() const {
  return dark() ? argb(OnbTheme::dark().selectedFill) : overGround(theme().accent, 0.08);
}
QColor FinalPickerLook::ink() const { return argb(theme().ink); }
QColor FinalPickerLook::muted() const { return argb(theme().muted); }
QColor FinalPickerLook::border() const { return argb(theme().border); }
QColor FinalPickerLook::card() const { return argb(theme().card); }
QColor FinalPickerLook::page() const { return ground(); }
QColor FinalPickerLook::errorInk() const { return argb(theme().errorInk); }
QColor FinalPickerLook::errorTint() const {
  return dark() ? argb(OnbTheme::dark().dangerFill) : overGround(theme().errorInk, 0.12);
}
// The dark theme's accent is a light blue: dark text on it.
QColor FinalPickerLook::onAccent() const { return dark() ? argb(OnbTheme::dark().page) : QColor(Qt::white); }
QColor FinalPickerLook::radioOff() const { return argb(theme().muted); }
QColor FinalPickerLook::scrim() const { return QColor(0x73000000); }
