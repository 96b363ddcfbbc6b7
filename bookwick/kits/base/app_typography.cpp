#include "kits/base/app_typography.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/text_scale.h"
#include "kits/base/font_scale_notifier.h"

#include <QChar>
#include <algorithm>
#include <cmath>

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

// ---- Area text styles ----
namespace {
// The statement's font leaves the letter spacing unset where it is none.
TextStyle statementStyle(double size, int weight, const QColor& color, double letterSpacing = 0) {
  TextStyle s;
  s.size = size * AppTypography::scale();
  s.weight = weight;
  s.letterSpacing = letterSpacing;
  s.color = color;
  s.font = QFont(AppTypography::family());
  s.font.setPixelSize(std::max(1, int(std::lround(s.size))));
  s.font.setWeight(QFont::Weight(weight));
  if (letterSpacing != 0) s.font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return s;
}
}  // namespace

TextStyle AppTypography::statementCaps() { return statementStyle(9, 700, AppColors::infoFg(), 1.1); }
TextStyle AppTypography::statementName() { return statementStyle(11.5, 600, AppColors::text()); }
TextStyle AppTypography::statementFigure() { return statementStyle(11.5, 600, AppColors::text()); }
TextStyle AppTypography::statementTotal() { return statementStyle(12, 700, AppColors::infoFg()); }
TextStyle AppTypography::statementTotalLabel() { return statementStyle(12, 700, AppColors::infoFg()); }
TextStyle AppTypography::statementTag() { return statementStyle(9, 700, AppColors::statementTagInk()); }
TextStyle AppTypography::statementTie() { return statementStyle(11.5, 600, AppColors::mutedText()); }
TextStyle AppTypography::statementFootnote() { return statementStyle(10.5, 400, AppColors::mutedText()); }

// The voucher prompt's styles take its light inks whatever the app's brightness: the batch editor and the
// Tally preview sit on their own light grounds, so their text keeps its contrast in dark mode.
QStringList AppTypography::promptFamilies() {
  return {QStringLiteral("Inter"),
          QStringLiteral("Noto Sans Devanagari"),
          QStringLiteral("Noto Sans Gujarati"),
          QStringLiteral("Noto Sans Tamil"),
          QStringLiteral("Noto Sans Bengali"),
          QStringLiteral("Noto Sans Kannada"),
          QStringLiteral("Noto Sans Telugu"),
          QStringLiteral("Noto Sans Malayalam"),
          QStringLiteral("Noto Sans Oriya"),
          QStringLiteral("Noto Sans Gurmukhi"),
          QStringLiteral("Noto Sans Arabic"),
          QStringLiteral("Noto Sans Ol Chiki"),
          QStringLiteral("Noto Sans Meetei Mayek")};
}

QString AppTypography::promptFamilyFor(const QString& text) {
  static const std::pair<QChar::Script, const char*> scripts[] = {
      {QChar::Script_Devanagari, "Noto Sans Devanagari"}, {QChar::Script_Gujarati, "Noto Sans Gujarati"},
      {QChar::Script_Tamil, "Noto Sans Tamil"},           {QChar::Script_Bengali, "Noto Sans Bengali"},
      {QChar::Script_Kannada, "Noto Sans Kannada"},       {QChar::Script_Telugu, "Noto Sans Telugu"},
      {QChar::Script_Malayalam, "Noto Sans Malayalam"},   {QChar::Script_Oriya, "Noto Sans Oriya"},
      {QChar::Script_Gurmukhi, "Noto Sans Gurmukhi"},     {QChar::Script_Arabic, "Noto Sans Arabic"},
      {QChar::Script_OlChiki, "Noto Sans Ol Chiki"},      {QChar::Script_MeeteiMayek, "Noto Sans Meetei Mayek"}};
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char32_t c = text[i].isHighSurrogate() && i + 1 < text.size() ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                                                          : char32_t(text[i].unicode());
    const QChar::Script s = QChar::script(c);
    if (s == QChar::Script_Common || s == QChar::Script_Inherited) continue;
    for (const auto& [script, family] : scripts)
      if (script == s) return QLatin1String(family);
    return QStringLiteral("Inter");
  }
  return QStringLiteral("Inter");
}

TextStyle AppTypography::promptScript(TextStyle style) {
  style.font.setFamilies(promptFamilies());
  return style;
}

TextStyle AppTypography::promptStrong() {
  TextStyle s = promptScript(companyName());
  s.color = AppColors::promptInk();
  return s;
}

TextStyle AppTypography::promptSection() {
  TextStyle s = promptScript(cardTitle());
  s.color = AppColors::promptInk();
  return s;
}

TextStyle AppTypography::promptBody(const QColor& color) {
  TextStyle s = promptScript(body());
  s.color = color.isValid() ? color : AppColors::promptBodyInk();
  return s;
}
