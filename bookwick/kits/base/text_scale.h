#pragma once
// The text scale the views use: the app's font scale times the system's, kept within what layouts hold.
class TextScale {
 public:
  static constexpr double kMin = 0.85;
  static constexpr double kMax = 2.6;
  static double effective(double fontScale, double systemScale);
};
