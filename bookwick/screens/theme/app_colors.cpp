#include "screens/theme/app_colors.h"

#include "screens/theme/app_brightness.h"

namespace {
bool dark() { return AppBrightness::instance().dark(); }
}  // namespace

AppColors::AppColors(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppColors::changed);
}

QColor AppColors::background() { return dark() ? QColor(0x12, 0x12, 0x18) : QColor(0xF7, 0xF8, 0xFA); }
QColor AppColors::surface() { return dark() ? QColor(0x1E, 0x1E, 0x2A) : QColor(Qt::white); }
QColor AppColors::text() { return dark() ? QColor(0xE8, 0xE8, 0xED) : QColor(0x1A, 0x1A, 0x2E); }
QColor AppColors::mutedText() { return dark() ? QColor(0x8A, 0x8A, 0x9A) : QColor(0x6B, 0x72, 0x80); }
QColor AppColors::line() { return dark() ? QColor(0x2C, 0x2C, 0x3A) : QColor(0xE5, 0xE7, 0xEB); }
QColor AppColors::chartSectionTitle() { return dark() ? QColor(0xD0, 0xD0, 0xDA) : QColor(0x4A, 0x4A, 0x5A); }
