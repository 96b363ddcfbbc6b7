/*
 * Builds text styles from the font scale, the brightness and fixed sizes and weights, keeping none
 * of them between calls. There are three routes: make() and statementStyle() read the singletons
 * directly, the report styles work only from the OnbContext they are handed, and the set-up kit's
 * text() leaves its size unscaled. The prompt styles start from make()'s results and swap the
 * families and the colour. The object itself only turns brightness and scale changes into changed,
 * which sends bindings back to the static functions.
 */
#include "kits/base/app_typography.h"

#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/text_scale.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/named_or.h"
#include "kits/report_theme/onb_theme.h"

#include <optional>

#include <QChar>
#include <algorithm>
#include <cmath>

AppTypography::AppTypography(QObject* parent) : QObject(parent) {
  // Every notifying property shares this one signal, and each read builds its style anew, so
  // emitting it is enough and there is nothing to clear first.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppTypography::changed);
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, &AppTypography::changed);
}

// The one factor behind make(), statementStyle() and current(), so the app, statement and report
// styles grow together.
double AppTypography::scale() { return TextScale::effective(FontScaleNotifier::instance().scale(), 1.0); }

// `size` is the size before scaling. The style keeps the exact scaled size while the font gets
// whole pixels: 13 at a scale of 1.25 is stored as 16.25 and drawn at 16. Letter spacing is in
// pixels and is not scaled. `tabular` is only carried on the style for whoever draws it; the font
// is not changed by it.
TextStyle AppTypography::make(double size, int weight, double letterSpacing, const QColor& color, bool tabular) {
  TextStyle s;
  s.size = size * scale();
  s.weight = weight;
  s.letterSpacing = letterSpacing;
  s.color = color;
  s.tabular = tabular;
  s.font = QFont(family());
  // QFont rejects a pixel size of zero or less, so a very small scaled size is held at 1.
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

// ---- The report text styles. ----
namespace {

// Turns a colour from QML into packed ARGB, or into nothing when it is undefined, null or not a
// colour, which lets the style use its own. An opaque 1A6FD8 becomes 0xFF1A6FD8. Full transparency
// is still a valid colour and is passed on, not taken as missing.
std::optional<quint32> colorOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QColor c = v.value<QColor>();
  if (!c.isValid()) return std::nullopt;
  return quint32(c.rgba());
}

}  // namespace

// A snapshot by value. The report styles read brightness and scale from it and not from the
// singletons, which is what lets lightContext() and capped() change one of the two and leave the
// other alone.
OnbContext AppTypography::current() {
  OnbContext c;
  c.dark = AppBrightness::instance().dark();
  c.scale = scale();
  return c;
}

// The shared last step of the report styles: fills in what the style leaves out and applies the
// scale once. A style without a size at a scale of 1.5 comes out at 14 * 1.5 = 21. Callers must
// therefore pass sizes before scaling.
OnbViewStyle AppTypography::textStyle(const OnbStyle& s, double scale) {
  OnbViewStyle out;
  out.size = s.size.value_or(14) * scale;
  out.font = QFont(s.family.value_or(family()));
  out.font.setPixelSize(qMax(1, qRound(out.size)));
  out.font.setWeight(QFont::Weight(s.weight.value_or(400)));
  out.font.setItalic(s.italic);
  // Unset spacing is left off the font altogether instead of being written as zero. A given value
  // is in pixels and does not grow with the scale.
  if (s.letterSpacing) out.font.setLetterSpacing(QFont::AbsoluteSpacing, *s.letterSpacing);
  // fromRgba keeps the alpha byte, which the QColor constructor taking a packed value would drop.
  // A style without a colour yields an invalid QColor.
  out.color = s.color ? QColor::fromRgba(*s.color) : QColor();
  out.lineHeight = s.lineHeight.value_or(1.0);
  out.tabular = s.tabular;
  return out;
}

// The pattern for the functions from here to reportChart(): OnbText picks the style for the
// context's brightness, with any colour, size or selection given, and textStyle() then applies the
// context's scale. `size` is before scaling.
OnbViewStyle AppTypography::metric(const OnbContext& c, const QVariant& color, double size) {
  return textStyle(OnbText::metric(c.dark, colorOf(color), size), c.scale);
}
OnbViewStyle AppTypography::caption(const OnbContext& c, const QVariant& color) {
  return textStyle(OnbText::caption(c.dark, colorOf(color)), c.scale);
}
OnbViewStyle AppTypography::title(const OnbContext& c, double size) {
  return textStyle(OnbText::title(c.dark, size), c.scale);
}
OnbViewStyle AppTypography::hero(const OnbContext& c, double size) {
  return textStyle(OnbText::hero(c.dark, size), c.scale);
}
OnbViewStyle AppTypography::kicker(const OnbContext& c, const QVariant& color) {
  return textStyle(OnbText::kicker(c.dark, colorOf(color)), c.scale);
}
OnbViewStyle AppTypography::label(const OnbContext& c) { return textStyle(OnbText::label(c.dark), c.scale); }
OnbViewStyle AppTypography::labelStrong(const OnbContext& c) {
  return textStyle(OnbText::labelStrong(c.dark), c.scale);
}
OnbViewStyle AppTypography::rowName(const OnbContext& c) { return textStyle(OnbText::rowName(c.dark), c.scale); }
OnbViewStyle AppTypography::chip(const OnbContext& c, const QVariant& color, bool selected) {
  return textStyle(OnbText::chip(c.dark, colorOf(color), selected), c.scale);
}
OnbViewStyle AppTypography::badge(const OnbContext& c, const QVariant& color) {
  return textStyle(OnbText::badge(c.dark, colorOf(color)), c.scale);
}
OnbViewStyle AppTypography::detail(const OnbContext& c) { return textStyle(OnbText::detail(c.dark), c.scale); }
OnbViewStyle AppTypography::chartMeta(const OnbContext& c, bool selected) {
  return textStyle(OnbText::chartMeta(c.dark, selected), c.scale);
}
OnbViewStyle AppTypography::reportTitle(const OnbContext& c, double size) {
  return textStyle(OnbText::reportTitle(c.dark, size), c.scale);
}
OnbViewStyle AppTypography::reportSection(const OnbContext& c) {
  return textStyle(OnbText::reportSection(c.dark), c.scale);
}
OnbViewStyle AppTypography::reportName(const OnbContext& c) {
  return textStyle(OnbText::reportName(c.dark), c.scale);
}
OnbViewStyle AppTypography::reportBody(const OnbContext& c, const QVariant& color) {
  return textStyle(OnbText::reportBody(c.dark, colorOf(color)), c.scale);
}
OnbViewStyle AppTypography::reportExact(const OnbContext& c) {
  return textStyle(OnbText::reportExact(c.dark), c.scale);
}
OnbViewStyle AppTypography::reportKicker(const OnbContext& c) {
  return textStyle(OnbText::reportKicker(c.dark), c.scale);
}
OnbViewStyle AppTypography::reportMetric(const OnbContext& c, const QVariant& color, double size) {
  return textStyle(OnbText::reportMetric(c.dark, colorOf(color), size), c.scale);
}
OnbViewStyle AppTypography::reportHero(const OnbContext& c, double size) {
  return textStyle(OnbText::reportHero(c.dark, size), c.scale);
}
OnbViewStyle AppTypography::reportAction(const OnbContext& c, const QVariant& color, bool selected) {
  return textStyle(OnbText::reportAction(c.dark, colorOf(color), selected), c.scale);
}
OnbViewStyle AppTypography::reportChart(const OnbContext& c, bool selected) {
  return textStyle(OnbText::reportChart(c.dark, selected), c.scale);
}
// Takes its colour from the caller and not from a palette, so the context's brightness has no
// effect here; only its scale is used.
OnbViewStyle AppTypography::plain(const OnbContext& c, double size, int weight, const QColor& color) {
  OnbStyle s;
  s.size = size;
  s.weight = weight;
  s.color = quint32(color.rgba());
  return textStyle(s, c.scale);
}
OnbContext AppTypography::capped(const OnbContext& c, double maxScale) {
  OnbContext out = c;
  out.scale = qMin(c.scale, maxScale);
  return out;
}
QFont AppTypography::plainFont(const QFont& ambient, const OnbContext& c) {
  // Every property is set, not left to resolve, so that the parent control's own cannot fill it in.
  QFont out;
  out.setFamily(ambient.family());
  // Set after the single family, since setFamily can reduce the list to that one name and the
  // fallbacks would be lost.
  out.setFamilies(ambient.families());
  out.setPixelSize(qMax(1, qRound(14 * c.scale)));
  out.setWeight(QFont::Normal);
  out.setStyle(QFont::StyleNormal);
  out.setUnderline(false);
  out.setOverline(false);
  out.setStrikeOut(false);
  out.setCapitalization(QFont::MixedCase);
  // 100 percent is normal spacing, written out so that it counts as set on this font.
  out.setLetterSpacing(QFont::PercentageSpacing, 100);
  out.setWordSpacing(0);
  out.setStretch(QFont::AnyStretch);
  out.setKerning(true);
  return out;
}
// Weights fall into three bands, tested from the top: 650 gives semibold and 500 gives regular.
// The number only picks the band and is not itself put on the font. Note that regular() takes the
// colour before the size, unlike the other two.
OnbViewStyle AppTypography::deck(const OnbContext& c, double size, int weight, const QVariant& color) {
  const std::optional<quint32> col = colorOf(color);
  if (weight >= 700) return textStyle(OnbDeckText::bold(c.dark, size, col), c.scale);
  if (weight >= 600) return textStyle(OnbDeckText::semibold(c.dark, size, col), c.scale);
  return textStyle(OnbDeckText::regular(c.dark, col, size), c.scale);
}
OnbViewStyle AppTypography::style(const QString& role, const OnbContext& c, const QVariant& color,
                                  const QVariant& size, const QVariant& selected, int weight) {
  // Undefined and null both mean "not given". An explicit 0, or false for `selected` below, counts
  // as given and is passed on.
  const auto sized = [&](double fallback) { return size.isValid() && !size.isNull() ? size.toDouble() : fallback; };
  const auto chosen = [&](bool fallback) {
    return selected.isValid() && !selected.isNull() ? selected.toBool() : fallback;
  };
  // The fallback sizes and selections in this chain repeat the default arguments in the header.
  // Change both together, or a style fetched by name will differ from the same style called
  // directly. chip and reportAction count as selected when nothing is said, chartMeta and
  // reportChart do not.
  if (role == u"metric") return metric(c, color, sized(14.5));
  if (role == u"caption") return caption(c, color);
  if (role == u"title") return title(c, sized(17));
  if (role == u"hero") return hero(c, sized(34));
  if (role == u"kicker") return kicker(c, color);
  if (role == u"label") return label(c);
  if (role == u"labelStrong") return labelStrong(c);
  if (role == u"rowName") return rowName(c);
  if (role == u"chip") return chip(c, color, chosen(true));
  if (role == u"badge") return badge(c, color);
  if (role == u"detail") return detail(c);
  if (role == u"chartMeta") return chartMeta(c, chosen(false));
  if (role == u"reportTitle") return reportTitle(c, sized(18));
  if (role == u"reportSection") return reportSection(c);
  if (role == u"reportName") return reportName(c);
  if (role == u"reportBody") return reportBody(c, color);
  if (role == u"reportExact") return reportExact(c);
  if (role == u"reportKicker") return reportKicker(c);
  if (role == u"reportMetric") return reportMetric(c, color, sized(15));
  if (role == u"reportHero") return reportHero(c, sized(34));
  if (role == u"reportAction") return reportAction(c, color, chosen(true));
  if (role == u"reportChart") return reportChart(c, chosen(false));
  if (role == u"plain") return plain(c, sized(14), weight, color.value<QColor>());
  if (role == u"deck") return deck(c, sized(14), weight, color);
  // Names are matched exactly, including case, so "Caption" ends up here as well.
  qWarning("AppTypography: no text style named %s", qPrintable(role));
  return caption(c, color);
}
// Works on a copy. textStyle() records the weight in the font alone, so that is the only thing to
// change; size, colour and line height stay.
OnbViewStyle AppTypography::weighted(const OnbViewStyle& s, int weight) {
  OnbViewStyle out = s;
  out.font.setWeight(QFont::Weight(weight));
  return out;
}

// ---- Area text styles ----
namespace {
// The statement's font leaves the letter spacing unset where it is none.
TextStyle statementStyle(double size, int weight, const QColor& color, double letterSpacing = 0) {
  // Differs from make() in two ways: zero letter spacing is not written to the font, and `tabular`
  // keeps the default of TextStyle. The rounding works the same way: 11.5 at a scale of 1 is
  // stored as 11.5 and drawn at 12 pixels.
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
  // Qt looks through the families in order for one that has the character, so Inter comes first to
  // draw Latin and digits, and the others fill in their scripts. A script added here also needs a
  // row in promptFamilyFor().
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
  // The names must match those in promptFamilies() exactly, as the result is meant to be one of
  // that list.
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
    // Digits, spaces and punctuation are Common and combining marks are Inherited, so they decide
    // nothing. For "12" followed by a Devanagari word, the digits and the space are passed over
    // and the word gives "Noto Sans Devanagari".
    if (s == QChar::Script_Common || s == QChar::Script_Inherited) continue;
    for (const auto& [script, family] : scripts)
      if (script == s) return QLatin1String(family);
    // The first character with a script of its own settles the answer, listed or not: a Latin word
    // followed by a Tamil one gives "Inter", and the Tamil is never looked at.
    return QStringLiteral("Inter");
  }
  // Reached when nothing in the text has a script of its own, such as an empty string or a bare
  // "500".
  return QStringLiteral("Inter");
}

// Replaces only the family list. The pixel size already includes the font scale from make(), so it
// must not be scaled again here.
TextStyle AppTypography::promptScript(TextStyle style) {
  style.font.setFamilies(promptFamilies());
  return style;
}

// Built on companyName(), so a change to that style's size or weight shows up here too;
// promptSection() and promptBody() depend on cardTitle() and body() in the same way. The base
// colour follows the app's brightness and has to be replaced afterwards.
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
  // The default argument is an invalid QColor, which selects the prompt's own ink. A transparent
  // colour is valid and is kept.
  s.color = color.isValid() ? color : AppColors::promptBodyInk();
  return s;
}

// ---- The set-up kit's text styles. ----
OnbKitTextStyle AppTypography::text(double size, const QVariantMap& named) {
  OnbKitTextStyle style;
  style.size = size;
  style.color = namedOr<QColor>(named, "color", AppColors::textPrimary());
  style.weight = namedOr<int>(named, "weight", 400);
  style.letterSpacing = namedOr<double>(named, "spacing", 0);
  style.lineHeight = namedOr<double>(named, "height", 0);
  return style;
}

// No colour is named, so the title takes the default ink from text().
OnbKitTextStyle AppTypography::onboardingTitle() {
  return text(32, {{QStringLiteral("weight"), 700}, {QStringLiteral("spacing"), -0.7}});
}

OnbKitTextStyle AppTypography::onboardingBody() {
  return text(14.5, {{QStringLiteral("color"), AppColors::onboardingMuted()}, {QStringLiteral("height"), 1.55}});
}
