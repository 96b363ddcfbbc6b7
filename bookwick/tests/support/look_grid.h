#pragma once
// The looks a drawing test walks: phone and desktop size, text scale 1.0 and 1.3, light and dark.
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
