/*
 * Multiplies the two scales, counting an unusable one as 1, then clamps: 2.0 times 1.5 gives 2.6.
 */
#include "text_scale.h"

#include <algorithm>
#include <cmath>

double TextScale::effective(double fontScale, double systemScale) {
  if (!std::isfinite(systemScale) || systemScale <= 0) systemScale = 1.0;
  if (!std::isfinite(fontScale) || fontScale <= 0) fontScale = 1.0;
  return std::clamp(fontScale * systemScale, kMin, kMax);
}
