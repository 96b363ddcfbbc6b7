#pragma once
// The app's look (theme and text scale) for a scope: light at text scale 1.0 again once it ends, so a test
// that draws in one look leaves none behind for the next.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/test_support.h"

class ScopedLook {
 public:
  ScopedLook(bool dark, double scale) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
  }
  ~ScopedLook() {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  ScopedLook(const ScopedLook&) = delete;
  ScopedLook& operator=(const ScopedLook&) = delete;
};
