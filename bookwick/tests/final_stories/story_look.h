#pragma once
// The story screens' pictures: one look set on the app and named as the picture files are.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/test_support.h"

#include <QSize>
#include <QString>

namespace story_look {

// Sets the app's brightness and text scale; gives the look's name, as 390x844_s10_light.
inline QString useLook(QSize size, double scale, bool dark) {
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
  return QStringLiteral("%1x%2_%3_%4")
      .arg(size.width())
      .arg(size.height())
      .arg(scale == 1.0 ? u"s10" : u"s13")
      .arg(dark ? u"dark" : u"light");
}

}  // namespace story_look
