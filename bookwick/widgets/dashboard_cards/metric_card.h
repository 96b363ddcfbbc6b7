#pragma once
// The metric tile's fixed sizing: every tile is as high as heightOf gives whatever its texts, so tiles side
// by side line up and a tile's placeholder takes its place without a jump.
#include "screens/theme/text_style.h"

// A tile text style: the style at the text scale, plus the unscaled size and the line height factor the
// tile's areas are measured with.
struct MetricCardTextStyle {
  TextStyle style;
  double baseSize = 0;
  double lineHeight = 1;
};

class MetricCard {
 public:
  MetricCard() = delete;

  static constexpr double kPadding = 14;
  static constexpr double kGap = 12;
  static constexpr double kIconSquare = 34;

  // The tile height at a text scale; the no-argument form reads the app's text scale.
  static double heightOf(double textScale);
  static double heightOf();
  static double linesHeight(double textScale, const MetricCardTextStyle& style, int lines);
  static double valueRowHeight(double textScale);

  // Built on the card label and value styles of the recorded brightness, sized for `textScale`.
  static MetricCardTextStyle labelStyle(double textScale);
  static MetricCardTextStyle valueStyle(double textScale);
  static MetricCardTextStyle basisStyle(double textScale);
};
