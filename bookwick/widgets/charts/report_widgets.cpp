#include "widgets/charts/report_widgets.h"

#include "kits/base/app_brightness.h"
#include "kits/dashboard_cards/dash_card_shell.h"

ReportWidgets::ReportWidgets(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &ReportWidgets::changed);
}

QColor ReportWidgets::changeColour(bool positive) { return positive ? QColor(0x16, 0xA3, 0x4A) : QColor(0xEF, 0x44, 0x44); }

QColor ReportWidgets::changeFill(bool positive) {
  QColor c = changeColour(positive);
  c.setAlphaF(0.12f);
  return c;
}

QColor ReportWidgets::grey() { return QColor::fromRgba(AppBrightness::instance().dark() ? 0xFF8A8A9Au : 0xFF6B7280u); }

QColor ReportWidgets::cardSurface() {
  return AppBrightness::instance().dark() ? QColor::fromRgba(0xFF1E1E2Au) : QColor(Qt::white);
}

QString ReportWidgets::infoIcon() {
  return dashIconSvg(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"10\"/><path d=\"M12 16v-4\"/><path d=\"M12 8h.01\"/>"),
                     grey());
}
