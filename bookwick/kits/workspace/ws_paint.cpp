/*
 * Gives QML views the workspace colours by forwarding to WsUi or AppColors, passing the current
 * dark flag where the colour depends on it. No colour is cached here: the brightness singleton's
 * change signal is relayed as changed(), and bindings then read again. The number and name helpers
 * are plain calls with no state.
 */
#include "kits/workspace/ws_paint.h"

#include "kits/workspace/ws_ui.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"

#include <cmath>

WsPaint::WsPaint(QObject* parent) : QObject(parent) {
  // Without this relay, bindings on the NOTIFY properties would keep the colours of the old
  // brightness.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &WsPaint::changed);
}

bool WsPaint::dark() const { return AppBrightness::instance().dark(); }
QColor WsPaint::accent() const { return WsUi::accent(); }
QColor WsPaint::accentInk() const { return WsUi::accentInk(dark()); }
QColor WsPaint::onAccent() const { return WsUi::onAccent(); }
QColor WsPaint::chosenShadow() const { return WsUi::chosenShadow(); }
QColor WsPaint::menuRed() const { return WsUi::menuRed(dark()); }
QColor WsPaint::softFill() const { return WsUi::softFill(dark()); }
QColor WsPaint::softBorder() const { return WsUi::softBorder(dark()); }
QColor WsPaint::flagFill() const { return WsUi::flagFill(dark()); }
QColor WsPaint::flagText() const { return WsUi::flagText(dark()); }
QColor WsPaint::infoInkFor(bool dark) { return dark ? AppColors::infoFgFor(true) : QColor(0xFF0E3F86u); }
double WsPaint::wideFrom() const { return WsUi::kWideFrom; }
bool WsPaint::isNarrow(double width) const { return WsUi::isNarrow(width); }
QString WsPaint::initials(const QString& name) const { return WsUi::initials(name); }

QVariantMap WsPaint::chipTint(const QString& tone, bool dark) const {
  const auto [fill, ink] = WsUi::chipTint(tone, dark);
  return {{QStringLiteral("fill"), fill}, {QStringLiteral("ink"), ink}};
}

QString WsPaint::countText(const QVariant& count) const {
  bool ok = false;
  const double n = count.toDouble(&ok);
  // Beyond 2^53 a double no longer holds whole numbers exactly; such counts do not occur.
  if (!ok || !std::isfinite(n) || std::fabs(n) > 9007199254740992.0) return QStringLiteral("0");
  // Truncates toward zero, so 3.9 shows "3" and -2.7 shows "-2".
  return QString::number(static_cast<qint64>(std::trunc(n)));
}
