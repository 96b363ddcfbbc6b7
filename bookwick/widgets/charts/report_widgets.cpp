/*
 * Supplies the colours, card surface and information icon that QML draws around a report chart,
 * working out those that depend on brightness afresh at each read.
 */
#include "widgets/charts/report_widgets.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/dashboard_cards/dash_card_shell.h"

ReportWidgets::ReportWidgets(QObject* parent) : QObject(parent) {
  // No colour is stored here, so passing the brightness signal on is enough to make bound
  // properties read their new values.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &ReportWidgets::changed);
}

QColor ReportWidgets::changeColour(bool positive) {
  return positive ? AppColors::positiveGreen() : AppColors::negativeRed();
}

QColor ReportWidgets::changeFill(bool positive) {
  QColor c = changeColour(positive);
  c.setAlphaF(0.12f);
  return c;
}

QColor ReportWidgets::grey() { return QColor::fromRgba(AppBrightness::instance().dark() ? 0xFF8A8A9Au : 0xFF6B7280u); }

QColor ReportWidgets::cardSurface() {
  return AppColors::surfaceFor(AppBrightness::instance().dark());
}

QString ReportWidgets::infoIcon() {
  return dashIconSvg(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"10\"/><path d=\"M12 16v-4\"/><path d=\"M12 8h.01\"/>"),
                     grey());
}
