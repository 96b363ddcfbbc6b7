/*
 * Answers each colour and text style at the moment it is asked, from the current brightness and
 * text scale, and caches nothing. The constructor turns a change of either into the one signal the
 * properties notify with, so bound views read everything again. The styles all go through one
 * local helper, and the texts are handed on to the plain functions of the sheet.
 */
#include "kits/statement_sheet/statement_look.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/app_typography.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/statement_sheet/statement_sheet.h"

namespace {
bool dark() { return AppBrightness::instance().dark(); }

TextStyle style(double size, int weight, const QColor& color, double letterSpacing = 0) {
  TextStyle s;
  s.size = size * StatementLook::scale();
  s.weight = weight;
  s.letterSpacing = letterSpacing;
  s.color = color;
  // statementFont multiplies by the scale itself, so it takes the unscaled `size`; passing s.size
  // would scale twice. It also rounds to whole pixels while s.size keeps the fraction: 11.5 at
  // scale 1 leaves s.size at 11.5 with a 12-pixel font. Letter spacing is not scaled in either.
  s.font = statementFont(size, weight, StatementLook::scale(), letterSpacing);
  return s;
}
}  // namespace

StatementLook::StatementLook(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &StatementLook::changed);
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, &StatementLook::changed);
}

// QColor ignores the alpha byte of a QRgb, so these colours are opaque whatever the leading FF
// says; transparency has to be set afterwards, as blueRule does.
QColor StatementLook::blueFor(bool isDark) { return QColor(isDark ? 0xFF93C5FDu : 0xFF1E40AFu); }
QColor StatementLook::bandFor(bool isDark) { return QColor(isDark ? 0xFF1E3A5Fu : 0xFFEBF5FFu); }
QColor StatementLook::headingBandFor(bool isDark) { return QColor(isDark ? 0xFF252535u : 0xFFF3F4F6u); }
QColor StatementLook::amberFor(bool isDark) { return QColor(isDark ? 0xFFFCD34Du : 0xFF92400Eu); }
QColor StatementLook::blue() { return blueFor(dark()); }
QColor StatementLook::blueRule() {
  QColor c = blue();
  c.setAlphaF(0.25f);
  return c;
}
QColor StatementLook::band() { return bandFor(dark()); }
QColor StatementLook::headingBand() { return headingBandFor(dark()); }
QColor StatementLook::amber() { return amberFor(dark()); }
QColor StatementLook::ink() { return AppColors::text(); }
QColor StatementLook::grey() { return AppColors::mutedText(); }
QColor StatementLook::card() { return AppColors::surface(); }
QColor StatementLook::border() { return AppColors::line(); }
QColor StatementLook::divider() { return AppColors::divider(); }
QColor StatementLook::tagPatch() { return AppColors::pillBg(); }
// The grey where it reads at 4.5:1 on its patch, in either theme.
QColor StatementLook::tagInk() { return AppColors::inkOn(grey(), tagPatch()); }
double StatementLook::scale() { return AppTypography::scale(); }

TextStyle StatementLook::caps() { return style(9, 700, blue(), 1.1); }
TextStyle StatementLook::name() { return style(11.5, 600, ink()); }
TextStyle StatementLook::figure() { return style(11.5, 600, ink()); }
TextStyle StatementLook::total() { return style(12, 700, blue()); }
TextStyle StatementLook::totalLabel() { return style(12, 700, blue()); }
TextStyle StatementLook::tag() { return style(9, 700, tagInk()); }
TextStyle StatementLook::tie() { return style(11.5, 600, grey()); }
TextStyle StatementLook::footnote() { return style(10.5, 400, grey()); }

QString StatementLook::amount(double value) { return statementAmount(value); }
QString StatementLook::tieSentence(const QString& tie, const QStringList& issues) {
  return statementTieSentence(tie, issues);
}
QString StatementLook::footnoteText(const QVariant& extra) {
  // From QML, undefined arrives as an invalid variant and null as a null one. Both must mean no
  // extra here: toString would make them an empty text, and the footnote would end in a stray
  // space.
  if (extra.isNull() || !extra.isValid()) return statementFootnote(std::nullopt);
  return statementFootnote(extra.toString());
}
