/*
 * Computes the tile's text styles and its height from the text scale alone. heightOf adds up areas
 * measured through linesHeight, so no text's real length enters the sum.
 */
#include "widgets/dashboard_cards/metric_card.h"

#include "screens/theme/app_brightness.h"
#include "screens/theme/app_typography.h"

#include <algorithm>

namespace {

TextStyle resized(TextStyle s, double size, double textScale) {
  s.size = size * textScale;
  // QFont needs a pixel size above zero, hence the floor of 1; s.size keeps the unrounded value.
  s.font.setPixelSize(qMax(1, qRound(s.size)));
  return s;
}

}  // namespace

MetricCardTextStyle MetricCard::labelStyle(double textScale) {
  TextStyle s = resized(AppTypography::cardLabel(), 12, textScale);
  s.letterSpacing = 0.2;
  s.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
  return {s, 12, 1.25};
}

MetricCardTextStyle MetricCard::valueStyle(double textScale) {
  return {resized(AppTypography::cardValue(), 24, textScale), 24, 1.3};
}

MetricCardTextStyle MetricCard::basisStyle(double textScale) {
  const bool dark = AppBrightness::instance().dark();
  TextStyle s = AppTypography::make(10, 500, 0, QColor::fromRgba(dark ? 0xFF8A8A9Au : 0xFF6B7280u));
  return {resized(s, 10, textScale), 10, 1.3};
}

double MetricCard::linesHeight(double textScale, const MetricCardTextStyle& style, int lines) {
  return style.baseSize * textScale * style.lineHeight * lines;
}

double MetricCard::valueRowHeight(double textScale) {
  return std::max(kIconSquare, linesHeight(textScale, valueStyle(textScale), 1));
}

double MetricCard::heightOf(double textScale) {
  // At scale 1: 14 + 30 (two 12 px lines at 1.25) + 12 + 34 + 12 + 26 + 14 = 142. The icon square
  // beats the 31.2 value line here; at scale 1.5 the value line wins with 46.8.
  return kPadding + linesHeight(textScale, labelStyle(textScale), 2) + kGap + valueRowHeight(textScale) + kGap +
         linesHeight(textScale, basisStyle(textScale), 2) + kPadding;
}

double MetricCard::heightOf() { return heightOf(AppTypography::scale()); }
