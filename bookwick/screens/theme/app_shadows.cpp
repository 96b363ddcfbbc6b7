#include "screens/theme/app_shadows.h"

#include "screens/theme/app_brightness.h"

namespace {
bool dark() { return AppBrightness::instance().dark(); }

QVariantList toVariants(const QList<ShadowSpec>& list) {
  QVariantList out;
  for (const ShadowSpec& s : list) out.append(QVariant::fromValue(s));
  return out;
}
}  // namespace

AppShadows::AppShadows(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppShadows::changed);
}

QList<ShadowSpec> AppShadows::card() {
  if (dark()) return {};
  return {ShadowSpec{QColor(0, 0, 0, qRound(255 * 0.04)), 2, 12}};
}

BorderSpec AppShadows::cardBorder() {
  if (dark()) return BorderSpec{0.5, QColor(0x2C, 0x2C, 0x3A)};
  return BorderSpec{};
}

QList<ShadowSpec> AppShadows::pillActive() {
  if (dark()) return {};
  return {ShadowSpec{QColor(0, 0, 0, qRound(255 * 0.08)), 1, 4}};
}

QVariantList AppShadows::cardList() const { return toVariants(card()); }
QVariantList AppShadows::pillActiveList() const { return toVariants(pillActive()); }
