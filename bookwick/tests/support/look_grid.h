#pragma once
// The looks a drawing test walks: phone and desktop size, text scale 1.0 and 1.3, light and dark; and the
// app set to one of them.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/test_support.h"

#include <QSize>
#include <vector>

struct GridLook {
  QSize size;
  double scale;
  bool dark;
};

// Phone then desktop size, text scale 1.0 then 1.3, light then dark, the last changing fastest.
inline std::vector<GridLook> lookGrid() {
  std::vector<GridLook> looks;
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3})
      for (const bool dark : {false, true}) looks.push_back({size, scale, dark});
  return looks;
}

struct ThemeLook {
  bool dark;
  QSize size;
  double scale;
};

// Light then dark, phone then desktop size, text scale 1.0 then 1.3, the last changing fastest.
inline std::vector<ThemeLook> themeLooks() {
  std::vector<ThemeLook> looks;
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) looks.push_back({dark, size, scale});
  return looks;
}

// The app's brightness and text scale of a look (the case's fixture puts them back).
inline void applyAppLook(bool dark, double scale) {
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
}
