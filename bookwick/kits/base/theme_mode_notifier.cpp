/*
 * Turns the stored text into a mode and announces it only when it differs from the one held.
 */
#include "kits/base/theme_mode_notifier.h"

#include "platform/preferences_store.h"

ThemeModeNotifier& ThemeModeNotifier::instance() {
  // The object is not deleted, so references to it stay valid through static teardown at exit.
  static ThemeModeNotifier* n = new ThemeModeNotifier();
  return *n;
}

ThemeModeNotifier::Mode ThemeModeNotifier::fromStored(const QString& text) {
  if (text == QLatin1String("light")) return Mode::Light;
  if (text == QLatin1String("dark")) return Mode::Dark;
  return Mode::System;
}

QCoro::Task<void> ThemeModeNotifier::load() {
  publish(fromStored(PreferencesStore::instance().text(kKey).value_or(QString())));
  co_return;
}

void ThemeModeNotifier::publish(Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  Q_EMIT modeChanged();
}
