#include "kits/base/app_typography.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/text_scale.h"
#include "kits/base/font_scale_notifier.h"

AppTypography::AppTypography(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppTypography::changed);
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, &AppTypography::changed);
}

double AppTypography::scale() { return TextScale::effective(FontScaleNotifier::instance().scale(), 1.0); }

TextStyle AppTypography::make(double size, int weight, double letterSpacing, const QColor& color, bool tabular) {
  TextStyle s;
  s.size = size * scale();
  s.weight = weight;
  s.letterSpacing = letterSpacing;
  s.color = color;
  s.tabular = tabular;
  s.font = QFont(family());
  s.font.setPixelSize(qMax(1, qRound(s.size)));
  s.font.setWeight(QFont::Weight(weight));
  s.font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return s;
}

TextStyle AppTypography::pageTitle() { return make(18, 700, 0, AppColors::text()); }
TextStyle AppTypography::cardTitle() { return make(15, 700, 0, AppColors::text()); }
TextStyle AppTypography::companyName() { return make(14, 600, 0, AppColors::text()); }
TextStyle AppTypography::itemSubtitle() { return make(12, 400, 0, AppColors::mutedText()); }
TextStyle AppTypography::cardLabel() { return make(11, 600, 0.8, AppColors::mutedText()); }
TextStyle AppTypography::cardValue() { return make(22, 700, -0.5, AppColors::text(), true); }
TextStyle AppTypography::cardUnit() { return make(13, 500, 0, AppColors::mutedText(), true); }
TextStyle AppTypography::pillInactive() { return make(12, 500, 0, AppColors::mutedText()); }
TextStyle AppTypography::chartSectionTitle() { return make(13, 600, 0.5, AppColors::chartSectionTitle()); }
TextStyle AppTypography::chartLegendLabel() { return make(11, 400, 0, AppColors::mutedText()); }
TextStyle AppTypography::chartLegendValue() { return make(12, 600, 0, AppColors::text(), true); }
TextStyle AppTypography::chartAxisLabel() { return make(10, 500, 0, AppColors::mutedText(), true); }
TextStyle AppTypography::body() { return make(14, 400, 0, AppColors::text()); }
