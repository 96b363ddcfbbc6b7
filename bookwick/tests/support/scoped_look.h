#pragma once
// The app's brightness and text scale for one drawing, put back to light at text scale 1.0 when it ends, so
// one case's look never leaks into the next.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/test_support.h"

namespace scoped_look {

class ScopedLook {
 public:
  ScopedLook(bool dark, double scale) { use(dark, scale); }
  ~ScopedLook() { use(false, 1.0); }
  ScopedLook(const ScopedLook&) = delete;
  ScopedLook& operator=(const ScopedLook&) = delete;

 private:
  static void use(bool dark, double scale) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
  }
};

}  // namespace scoped_look

using scoped_look::ScopedLook;
