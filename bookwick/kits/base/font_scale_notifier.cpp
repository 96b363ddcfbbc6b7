/*
 * Keeps the process's font scale in step with the preferences store. Loading and setting both go
 * through `publish`, which signals only when the value differs.
 */
#include "kits/base/font_scale_notifier.h"

#include "platform/preferences_store.h"

#include <cmath>

const QList<FontScalePreset>& FontScaleNotifier::presets() {
  static const QList<FontScalePreset> p = {{QString::fromUtf8("Small"), 0.85},
                                           {QString::fromUtf8("Default"), 1.0},
                                           {QString::fromUtf8("Large"), 1.15},
                                           {QString::fromUtf8("Extra Large"), 1.3}};
  return p;
}

FontScaleNotifier& FontScaleNotifier::instance() {
  // Never deleted, so it stays valid while other statics are torn down at exit.
  static FontScaleNotifier* n = new FontScaleNotifier();
  return *n;
}

// 1.149 gives 1.15; 1.2 is 0.05 away from the nearest preset and gives 1.0.
double FontScaleNotifier::snap(double stored) {
  for (const FontScalePreset& p : presets())
    if (std::abs(p.scale - stored) < 0.01) return p.scale;
  return 1.0;
}

QCoro::Task<void> FontScaleNotifier::load() {
  double stored = 1.0;
  if (auto v = PreferencesStore::instance().value(kKey)) {
    bool ok = false;
    const double d = v->toDouble(&ok);
    // Anything but a finite number is treated like a missing value and loads as 1.0.
    if (ok && std::isfinite(d)) stored = d;
  }
  publish(snap(stored));
  co_return;
}

QCoro::Task<void> FontScaleNotifier::setScale(double scale) {
  publish(scale);
  PreferencesStore::instance().setValue(kKey, scale);
  co_return;
}

void FontScaleNotifier::publish(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  Q_EMIT scaleChanged();
}
