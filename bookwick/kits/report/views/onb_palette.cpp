/*
 * Supplies the report views with colours and text styles that follow the theme and the font scale.
 * The colour getters read the app's brightness on each call, while the text styles take brightness
 * and scale from the OnbContext passed in, which current fills from the app. A style method gets
 * an OnbStyle from the text rules, or builds one, and textStyle turns it into a font; style
 * reaches the same methods by role name. Changes of brightness and of font scale are both relayed
 * as changed.
 */
#include "kits/report/views/onb_palette.h"

#include "kits/report/views/onb_kit.h"
#include "kits/report/onb_theme.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_typography.h"
#include "kits/base/font_scale_notifier.h"

namespace {

// None means that no colour was given, which leaves the choice to the text rule. A value that does
// not convert to a valid colour counts the same; its rgba would otherwise pass for black.
std::optional<quint32> colorOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QColor c = v.value<QColor>();
  if (!c.isValid()) return std::nullopt;
  return quint32(c.rgba());
}

// Looked up on every call rather than kept, so the first read after a change of brightness already
// gets the other theme.
const OnbTheme& theme() { return OnbTheme::of(AppBrightness::instance().dark()); }

}  // namespace

OnbPalette::OnbPalette(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &OnbPalette::changed);
  connect(&FontScaleNotifier::instance(), &FontScaleNotifier::scaleChanged, this, &OnbPalette::changed);
}

// The result is a copy of the moment: a later change of theme or scale does not alter it, so a
// caller has to fetch a new one after changed.
OnbContext OnbPalette::current() {
  OnbContext c;
  c.dark = AppBrightness::instance().dark();
  c.scale = AppTypography::scale();
  return c;
}

// Fields the style leaves out fall back to size 14, the app's family, weight 400 and line height
// 1. The scale is applied here and nowhere later, so callers pass unscaled sizes.
OnbViewStyle OnbPalette::textStyle(const OnbStyle& s, double scale) {
  OnbViewStyle out;
  out.size = s.size.value_or(14) * scale;
  out.font = QFont(s.family.value_or(AppTypography::family()));
  // A font takes whole pixels and refuses sizes of 0 or less, hence the rounding and the floor of
  // 1. The size field stays exact: 14.5 at scale 1.3 is 18.85 there and 19 pixels in the font.
  out.font.setPixelSize(qMax(1, qRound(out.size)));
  out.font.setWeight(QFont::Weight(s.weight.value_or(400)));
  out.font.setItalic(s.italic);
  // The spacing is set in pixels as the style gives it, not multiplied by the scale.
  if (s.letterSpacing) out.font.setLetterSpacing(QFont::AbsoluteSpacing, *s.letterSpacing);
  // A style without a colour yields an invalid QColor, which isValid tells apart from black.
  out.color = s.color ? argb(*s.color) : QColor();
  out.lineHeight = s.lineHeight.value_or(1.0);
  out.tabular = s.tabular;
  return out;
}

QColor OnbPalette::body() const { return argb(theme().body); }
QColor OnbPalette::selectedFill() const { return argb(theme().selectedFill); }
QColor OnbPalette::selectedInk() const { return argb(theme().selectedInk); }
QColor OnbPalette::warnInk() const { return argb(theme().warnInk); }
QColor OnbPalette::warnTint() const { return argb(theme().warnTint); }
QColor OnbPalette::dangerInk() const { return argb(theme().dangerInk); }
QColor OnbPalette::dangerTint() const { return argb(theme().dangerTint); }

// In the dark the fractions come to about 22, 163 and 74 of 255, a green at 16% that lets the
// surface under the row show through. The light fill is opaque.
QColor OnbPalette::leadRowFill() const {
  return isDark() ? QColor::fromRgbF(0.086f, 0.639f, 0.290f, 0.16f) : argb(0xFFECFDF3u);
}
QColor OnbPalette::rowFill() const { return isDark() ? fill() : argb(0xFFF7F8FAu); }
QColor OnbPalette::amberNoteFill() const { return isDark() ? warnTint() : argb(0xFFFFFBEBu); }
// In the dark the edge is the theme's danger ink at half opacity, so it follows a change of that
// ink; the light edge is a fixed colour.
QColor OnbPalette::dangerEdge() const {
  if (!isDark()) return argb(0xFFFECACAu);
  QColor c = dangerInk();
  return QColor::fromRgbF(c.redF(), c.greenF(), c.blueF(), 0.5f);
}
// Built like dangerEdge but at 0.16 opacity, so in the dark the edge stands out from the wash it
// surrounds.
QColor OnbPalette::dangerWash() const {
  if (!isDark()) return argb(0xFFFEE2E2u);
  QColor c = dangerInk();
  return QColor::fromRgbF(c.redF(), c.greenF(), c.blueF(), 0.16f);
}
QColor OnbPalette::lateInk() const { return argb(isDark() ? 0xFFF87171u : 0xFFDC2626u); }
QColor OnbPalette::page() const { return argb(theme().page); }
QColor OnbPalette::card() const { return argb(theme().card); }
QColor OnbPalette::fill() const { return argb(theme().fill); }
QColor OnbPalette::border() const { return argb(theme().border); }
QColor OnbPalette::track() const { return argb(theme().track); }
QColor OnbPalette::dangerFill() const { return argb(theme().dangerFill); }
QColor OnbPalette::ink() const { return argb(theme().ink); }
QColor OnbPalette::muted() const { return argb(theme().muted); }
QColor OnbPalette::accent() const { return argb(theme().accent); }
QColor OnbPalette::errorInk() const { return argb(theme().errorInk); }
QColor OnbPalette::reportSupport() const { return argb(OnbText::reportSupport(AppBrightness::instance().dark())); }

// base and shade pass no brightness on; deltaColor does.
QColor OnbPalette::base(int family) const { return argb(OnbTheme::base(OnbKit::family(family))); }
QColor OnbPalette::shade(int family, int index, int count) const {
  return argb(OnbTheme::shade(OnbKit::family(family), index, count));
}
QColor OnbPalette::deltaColor(int family, double change) const {
  return argb(OnbTheme::deltaColor(OnbKit::family(family), change, AppBrightness::instance().dark()));
}

// The pattern of the style methods below: brightness and the optional colour go to the text rule,
// the scale only to textStyle. A size of 14.5 at scale 1.2 becomes 17.4, drawn at 17 pixels.
OnbViewStyle OnbPalette::metric(const OnbContext& c, const QVariant& color, double size) const {
  return textStyle(OnbText::metric(c.dark, colorOf(color), size), c.scale);
}
OnbViewStyle OnbPalette::caption(const OnbContext& c, const QVariant& color) const {
  return textStyle(OnbText::caption(c.dark, colorOf(color)), c.scale);
}
OnbViewStyle OnbPalette::title(const OnbContext& c, double size) const {
  return textStyle(OnbText::title(c.dark, size), c.scale);
}
OnbViewStyle OnbPalette::hero(const OnbContext& c, double size) const {
  return textStyle(OnbText::hero(c.dark, size), c.scale);
}
OnbViewStyle OnbPalette::kicker(const OnbContext& c, const QVariant& color) const {
  return textStyle(OnbText::kicker(c.dark, colorOf(color)), c.scale);
}
OnbViewStyle OnbPalette::label(const OnbContext& c) const { return textStyle(OnbText::label(c.dark), c.scale); }
OnbViewStyle OnbPalette::labelStrong(const OnbContext& c) const {
  return textStyle(OnbText::labelStrong(c.dark), c.scale);
}
OnbViewStyle OnbPalette::rowName(const OnbContext& c) const { return textStyle(OnbText::rowName(c.dark), c.scale); }
OnbViewStyle OnbPalette::chip(const OnbContext& c, const QVariant& color, bool selected) const {
  return textStyle(OnbText::chip(c.dark, colorOf(color), selected), c.scale);
}
OnbViewStyle OnbPalette::badge(const OnbContext& c, const QVariant& color) const {
  return textStyle(OnbText::badge(c.dark, colorOf(color)), c.scale);
}
OnbViewStyle OnbPalette::detail(const OnbContext& c) const { return textStyle(OnbText::detail(c.dark), c.scale); }
OnbViewStyle OnbPalette::chartMeta(const OnbContext& c, bool selected) const {
  return textStyle(OnbText::chartMeta(c.dark, selected), c.scale);
}
OnbViewStyle OnbPalette::reportTitle(const OnbContext& c, double size) const {
  return textStyle(OnbText::reportTitle(c.dark, size), c.scale);
}
OnbViewStyle OnbPalette::reportSection(const OnbContext& c) const {
  return textStyle(OnbText::reportSection(c.dark), c.scale);
}
OnbViewStyle OnbPalette::reportName(const OnbContext& c) const {
  return textStyle(OnbText::reportName(c.dark), c.scale);
}
OnbViewStyle OnbPalette::reportBody(const OnbContext& c, const QVariant& color) const {
  return textStyle(OnbText::reportBody(c.dark, colorOf(color)), c.scale);
}
OnbViewStyle OnbPalette::reportExact(const OnbContext& c) const {
  return textStyle(OnbText::reportExact(c.dark), c.scale);
}
OnbViewStyle OnbPalette::reportKicker(const OnbContext& c) const {
  return textStyle(OnbText::reportKicker(c.dark), c.scale);
}
OnbViewStyle OnbPalette::reportMetric(const OnbContext& c, const QVariant& color, double size) const {
  return textStyle(OnbText::reportMetric(c.dark, colorOf(color), size), c.scale);
}
OnbViewStyle OnbPalette::reportHero(const OnbContext& c, double size) const {
  return textStyle(OnbText::reportHero(c.dark, size), c.scale);
}
OnbViewStyle OnbPalette::reportAction(const OnbContext& c, const QVariant& color, bool selected) const {
  return textStyle(OnbText::reportAction(c.dark, colorOf(color), selected), c.scale);
}
OnbViewStyle OnbPalette::reportChart(const OnbContext& c, bool selected) const {
  return textStyle(OnbText::reportChart(c.dark, selected), c.scale);
}
OnbViewStyle OnbPalette::plain(const OnbContext& c, double size, int weight, const QColor& color) const {
  OnbStyle s;
  s.size = size;
  s.weight = weight;
  // The colour is always set here, so an invalid one comes out as black, not as no colour. The
  // style role "plain" without a colour takes this path.
  s.color = quint32(color.rgba());
  return textStyle(s, c.scale);
}
// Limits growth only: with a maxScale of 1.3 a scale of 1.6 becomes 1.3, and 1.1 stays 1.1. The
// brightness is carried over and the context passed in is left alone.
OnbContext OnbPalette::capped(const OnbContext& c, double maxScale) const {
  OnbContext out = c;
  out.scale = qMin(c.scale, maxScale);
  return out;
}
QFont OnbPalette::plainFont(const QFont& ambient, const OnbContext& c) const {
  // Every property is set, not left to resolve, so that the parent control's own cannot fill it in.
  QFont out;
  out.setFamily(ambient.family());
  // setFamily can replace the whole list with its one name, so the full list with its fallbacks
  // has to be set after it.
  out.setFamilies(ambient.families());
  // Only the families come from the ambient font, not its size: at scale 1.5 the result is 21
  // pixels whatever the ambient size was.
  out.setPixelSize(qMax(1, qRound(14 * c.scale)));
  out.setWeight(QFont::Normal);
  out.setStyle(QFont::StyleNormal);
  out.setUnderline(false);
  out.setOverline(false);
  out.setStrikeOut(false);
  out.setCapitalization(QFont::MixedCase);
  // 100 percent is normal spacing; setting it marks the property as set without changing the look.
  out.setLetterSpacing(QFont::PercentageSpacing, 100);
  out.setWordSpacing(0);
  out.setStretch(QFont::AnyStretch);
  out.setKerning(true);
  return out;
}
// Weights are thresholds, tested from the heaviest down: 700 and over is bold, 600 to 699
// semibold, the rest regular, so 650 gives semibold. regular takes colour before size, unlike the
// other two.
OnbViewStyle OnbPalette::deck(const OnbContext& c, double size, int weight, const QVariant& color) const {
  const std::optional<quint32> col = colorOf(color);
  if (weight >= 700) return textStyle(OnbDeckText::bold(c.dark, size, col), c.scale);
  if (weight >= 600) return textStyle(OnbDeckText::semibold(c.dark, size, col), c.scale);
  return textStyle(OnbDeckText::regular(c.dark, col, size), c.scale);
}
// Picks the style method by a role name from QML. Arguments a role has no use for are dropped
// without notice: "title" takes only the size, "label" none of them.
OnbViewStyle OnbPalette::style(const QString& role, const OnbContext& c, const QVariant& color, const QVariant& size,
                               const QVariant& selected, int weight) const {
  const auto sized = [&](double fallback) { return size.isValid() && !size.isNull() ? size.toDouble() : fallback; };
  // The same for the flag: toBool would read an unset value as false, yet chip and reportAction
  // count as selected when nothing is given, while the two chart roles do not.
  const auto chosen = [&](bool fallback) {
    return selected.isValid() && !selected.isNull() ? selected.toBool() : fallback;
  };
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
  // Names must match exactly, so "Metric" ends up here too. The caption style keeps the text
  // visible while the warning names the role.
  qWarning("OnbPalette: no text style named %s", qPrintable(role));
  return caption(c, color);
}
// Changes the weight on a copy of a finished style. Its size is already scaled, so no context is
// needed and no scale may be applied again.
OnbViewStyle OnbPalette::weighted(const OnbViewStyle& s, int weight) const {
  OnbViewStyle out = s;
  out.font.setWeight(QFont::Weight(weight));
  return out;
}
