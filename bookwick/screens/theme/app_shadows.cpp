/*
 * Builds shadow and border values for the current brightness on each call, and relays the
 * brightness signal so QML asks for them again.
 */
#include "screens/theme/app_shadows.h"

#include "screens/theme/app_brightness.h"

namespace {
bool dark() { return AppBrightness::instance().dark(); }

// Wraps each style in a QVariant, the form in which QML can walk the list; an empty list stays
// empty.
QVariantList toVariants(const QList<ShadowStyle>& list) {
  QVariantList out;
  for (const ShadowStyle& s : list) out.append(QVariant::fromValue(s));
  return out;
}
}  // namespace

AppShadows::AppShadows(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppShadows::changed);
}

QList<ShadowStyle> AppShadows::card() {
  if (dark()) return {};
  // Alpha is 4% of 255: 10.2, rounded to 10.
  return {ShadowStyle{QColor(0, 0, 0, qRound(255 * 0.04)), 2, 12}};
}

BorderStyle AppShadows::cardBorder() {
  if (dark()) return BorderStyle{0.5, QColor(0x2C, 0x2C, 0x3A)};
  return BorderStyle{};
}

QList<ShadowStyle> AppShadows::pillActive() {
  if (dark()) return {};
  // 8% of 255 is 20.4, so alpha 20: denser than the card's shadow but with smaller figures after
  // it, 1 and 4 against 2 and 12.
  return {ShadowStyle{QColor(0, 0, 0, qRound(255 * 0.08)), 1, 4}};
}

QVariantList AppShadows::cardList() const { return toVariants(card()); }
QVariantList AppShadows::pillActiveList() const { return toVariants(pillActive()); }
