/*
 * Keeps one app-wide light or dark value and signals only when it really changes.
 */
#include "kits/base/app_brightness.h"

#include "kits/base/theme_mode_notifier.h"

#include <QGuiApplication>
#include <QPalette>

AppBrightness& AppBrightness::instance() {
  // Made on first use and never deleted, so references to it stay valid until exit.
  static AppBrightness* b = new AppBrightness();
  return *b;
}

AppBrightness::Brightness AppBrightness::systemBrightness() {
  // Without a QGuiApplication there is no palette to judge, so light is the answer.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Brightness::Light;
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::Dark : Brightness::Light;
}

void AppBrightness::syncBrightness() {
  switch (ThemeModeNotifier::instance().mode()) {
    case ThemeModeNotifier::Mode::Light:
      set(Brightness::Light);
      break;
    case ThemeModeNotifier::Mode::Dark:
      set(Brightness::Dark);
      break;
    case ThemeModeNotifier::Mode::System:
      set(systemBrightness());
      break;
  }
}

void AppBrightness::set(Brightness b) {
  if (b == value_) return;
  value_ = b;
  Q_EMIT changed();
}
