/*
 * Works out the shadow layers and the card border from the brightness in use. The static functions
 * compute fresh values on each call, and follow() copies the two shadow lists into the models that
 * QML reads. The model pointers are set once, so a brightness change replaces the rows inside
 * them.
 */
#include "kits/base/app_shadows.h"

#include "kits/base/app_brightness.h"

namespace {
bool appShadowsDark() { return AppBrightness::instance().dark(); }

KeyedListModel<ShadowStyle>* layers(QObject* parent) {
  // A layer is known by its place in the list.
  return new KeyedListModel<ShadowStyle>(
      {{"shadowColor", &ShadowStyle::color}, {"offsetY", &ShadowStyle::offsetY}, {"blur", &ShadowStyle::blur}},
      [](const ShadowStyle&) { return QString(); }, parent);
}
}  // namespace

AppShadows::AppShadows(QObject* parent) : QObject(parent), card_(layers(this)), pillActive_(layers(this)) {
  follow();
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] {
    // The rows are replaced before changed goes out, so its handlers find models that already
    // match the new border.
    follow();
    Q_EMIT changed();
  });
}

void AppShadows::follow() {
  const QList<ShadowStyle> card = AppShadows::card();
  card_->setRows({card.begin(), card.end()});
  const QList<ShadowStyle> pill = AppShadows::pillActive();
  pillActive_->setRows({pill.begin(), pill.end()});
}

QList<ShadowStyle> AppShadows::card() {
  if (appShadowsDark()) return {};
  // 4% of 255 is 10.2, which rounds to an alpha of 10.
  return {ShadowStyle{QColor(0, 0, 0, qRound(255 * 0.04)), 2, 12}};
}

BorderStyle AppShadows::cardBorder() {
  if (appShadowsDark()) return BorderStyle{0.5, QColor(0x2C, 0x2C, 0x3A)};
  return BorderStyle{};
}

QList<ShadowStyle> AppShadows::pillActive() {
  if (appShadowsDark()) return {};
  return {ShadowStyle{QColor(0, 0, 0, qRound(255 * 0.08)), 1, 4}};
}

