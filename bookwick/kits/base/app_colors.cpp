/*
 * Answers every colour question with a light or dark value chosen at the moment of the call.
 * Functions ending in For take the theme from the caller; most have a partner without arguments
 * that asks AppBrightness instead. No colour is stored here, so a theme switch needs only the
 * changed signal, after which readers ask again. Some colours are borrowed from others, taken from
 * the report theme, or worked out by contrast, fading or mixing, so changing one value can move
 * several.
 */
#include "kits/base/app_colors.h"

#include "kits/base/app_brightness.h"
#include "kits/report_theme/onb_theme.h"

#include <algorithm>
#include <cmath>

namespace {
// Read afresh on each call; a result kept in a static would stay with the theme in effect when it
// was made.
bool dark() { return AppBrightness::instance().dark(); }
}  // namespace

AppColors::AppColors(QObject* parent) : QObject(parent) {
  // Passes the app-wide signal on, so whoever listens to this object learns of a theme switch
  // without knowing AppBrightness.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &AppColors::changed);
}

// The numbers are 0xAARRGGBB, but QColor built straight from such a number ignores the alpha byte
// and is always opaque. A see-through colour has to go through QColor::fromRgba instead.
QColor AppColors::backgroundFor(bool isDark) { return QColor(isDark ? 0xFF121218u : 0xFFF7F8FAu); }
QColor AppColors::background() { return backgroundFor(dark()); }
QColor AppColors::surfaceFor(bool isDark) { return QColor(isDark ? 0xFF1E1E2Au : 0xFFFFFFFFu); }
QColor AppColors::surface() { return surfaceFor(dark()); }
// Shares its value with textPrimary, as mutedText does with textSecondary; a new shade there shows
// in both.
QColor AppColors::text() { return textPrimaryFor(dark()); }
QColor AppColors::mutedText() { return textSecondaryFor(dark()); }
QColor AppColors::lineFor(bool isDark) { return dividerFor(isDark); }
QColor AppColors::line() { return lineFor(dark()); }
// Brand blue itself is 3.4:1 on the dark surface and 4.3:1 on the light blue tints: a shade of it for each.
QColor AppColors::brandInkFor(bool isDark) { return QColor(isDark ? 0xFF7CB8F5u : 0xFF1763D0u); }
QColor AppColors::brandInk() { return brandInkFor(dark()); }
QColor AppColors::warningTint() {
  // Keeps the hue of warning() and lets 8% of it cover whatever lies beneath, so the final shade
  // depends on the ground it is drawn on.
  QColor c = warning();
  c.setAlphaF(0.08f);
  return c;
}
// The light theme's deep orange reads 2:1 on the dark band; there the orange itself reads.
QColor AppColors::warningInkFor(bool isDark) { return QColor(isDark ? 0xFFEF6C00u : 0xFF8D4000u); }
QColor AppColors::warningInk() { return warningInkFor(dark()); }
// On dark, a raised surface is a step lighter than surfaceFor (0x262636 against 0x1E1E2A). On
// light both are white, so there the raised border has to mark the edge.
QColor AppColors::raisedSurfaceFor(bool isDark) { return QColor(isDark ? 0xFF262636u : 0xFFFFFFFFu); }
QColor AppColors::raisedSurface() { return raisedSurfaceFor(dark()); }
QColor AppColors::raisedBorderFor(bool isDark) { return QColor(isDark ? 0xFF4A4A60u : 0xFFDCDFE4u); }
QColor AppColors::raisedBorder() { return raisedBorderFor(dark()); }
QColor AppColors::focusRingFor(bool isDark) { return brandInkFor(isDark); }
QColor AppColors::focusRing() { return focusRingFor(dark()); }
// The inner ring takes the surface colour, which sets the brand-coloured ring apart from a control
// whose own fill is close to it.
QColor AppColors::focusRingInnerFor(bool isDark) { return surfaceFor(isDark); }
QColor AppColors::focusRingInner() { return focusRingInnerFor(dark()); }
QColor AppColors::chartSectionTitle() { return dark() ? QColor(0xD0, 0xD0, 0xDA) : QColor(0x4A, 0x4A, 0x5A); }

QColor AppColors::textPrimaryFor(bool isDark) { return QColor(isDark ? 0xFFE8E8EDu : 0xFF1A1A2Eu); }
QColor AppColors::textPrimary() { return textPrimaryFor(dark()); }
// A shade past the first palette's 0x6B7280 / 0x8A8A9A, which fell under 4.5:1 on the quiet fills.
QColor AppColors::textSecondaryFor(bool isDark) { return QColor(isDark ? 0xFF9494A4u : 0xFF646B79u); }
QColor AppColors::textSecondary() { return textSecondaryFor(dark()); }
// Sits between the primary and secondary text in both themes: on dark 0xE8E8ED, 0xB4B4C2, 0x9494A4
// grow dimmer, on light 0x1A1A2E, 0x4B5563, 0x646B79 grow paler.
QColor AppColors::textBodyFor(bool isDark) { return QColor(isDark ? 0xFFB4B4C2u : 0xFF4B5563u); }
QColor AppColors::textBody() { return textBodyFor(dark()); }
QColor AppColors::dividerFor(bool isDark) { return QColor(isDark ? 0xFF2C2C3Au : 0xFFE5E7EBu); }
QColor AppColors::divider() { return dividerFor(dark()); }
// statementTagInk measures its contrast against this fill, so a change here can change that ink
// too.
QColor AppColors::pillBgFor(bool isDark) { return QColor(isDark ? 0xFF252535u : 0xFFF3F4F6u); }
QColor AppColors::pillBg() { return pillBgFor(dark()); }
// Equals the divider on dark, but is a darker grey than the divider on light (0xD1D5DB against
// 0xE5E7EB).
QColor AppColors::chartGridFor(bool isDark) { return QColor(isDark ? 0xFF2C2C3Au : 0xFFD1D5DBu); }
QColor AppColors::chartGrid() { return chartGridFor(dark()); }
// The status pairs from here to infoBg swap roles with the theme: on light a deep ink on a pale
// fill, on dark a pale ink on a deep fill. Ink and fill must therefore come from the same theme.
QColor AppColors::successFgFor(bool isDark) { return QColor(isDark ? 0xFF86EFACu : 0xFF166534u); }
QColor AppColors::successFg() { return successFgFor(dark()); }
QColor AppColors::successBgFor(bool isDark) { return QColor(isDark ? 0xFF14532Du : 0xFFDCFCE7u); }
QColor AppColors::successBg() { return successBgFor(dark()); }
QColor AppColors::successBgSubtleFor(bool isDark) { return QColor(isDark ? 0xFF0A2813u : 0xFFF0FDF4u); }
QColor AppColors::successBgSubtle() { return successBgSubtleFor(dark()); }
QColor AppColors::warningFgFor(bool isDark) { return QColor(isDark ? 0xFFFCD34Du : 0xFF92400Eu); }
QColor AppColors::warningFg() { return warningFgFor(dark()); }
QColor AppColors::warningBgFor(bool isDark) { return QColor(isDark ? 0xFF78350Fu : 0xFFFEF3C7u); }
QColor AppColors::warningBg() { return warningBgFor(dark()); }
QColor AppColors::dangerFgFor(bool isDark) { return QColor(isDark ? 0xFFFCA5A5u : 0xFF991B1Bu); }
QColor AppColors::dangerFg() { return dangerFgFor(dark()); }
QColor AppColors::dangerBgFor(bool isDark) { return QColor(isDark ? 0xFF7F1D1Du : 0xFFFEE2E2u); }
QColor AppColors::dangerBg() { return dangerBgFor(dark()); }
QColor AppColors::infoFgFor(bool isDark) { return QColor(isDark ? 0xFF93C5FDu : 0xFF1E40AFu); }
QColor AppColors::infoFg() { return infoFgFor(dark()); }
QColor AppColors::infoBgFor(bool isDark) { return QColor(isDark ? 0xFF1E3A8Au : 0xFFDBEAFEu); }
QColor AppColors::infoBg() { return infoBgFor(dark()); }
QColor AppColors::iconBgBlueFor(bool isDark) { return QColor(isDark ? 0xFF1E3A5Fu : 0xFFEBF5FFu); }
QColor AppColors::iconBgBlue() { return iconBgBlueFor(dark()); }
QColor AppColors::iconBgGreenFor(bool isDark) { return QColor(isDark ? 0xFF1A4D32u : 0xFFECFDF5u); }
QColor AppColors::iconBgGreen() { return iconBgGreenFor(dark()); }
QColor AppColors::iconBgAmberFor(bool isDark) { return QColor(isDark ? 0xFF4D3A1Au : 0xFFFFFBEBu); }
QColor AppColors::iconBgAmber() { return iconBgAmberFor(dark()); }
QColor AppColors::iconBgRedFor(bool isDark) { return QColor(isDark ? 0xFF4D1F1Fu : 0xFFFEF2F2u); }
QColor AppColors::iconBgRed() { return iconBgRedFor(dark()); }
QColor AppColors::iconBgPurpleFor(bool isDark) { return QColor(isDark ? 0xFF2D2150u : 0xFFF5F3FFu); }
QColor AppColors::iconBgPurple() { return iconBgPurpleFor(dark()); }

// supportSuccessInkFor returns this colour as well, so the support screens follow a change made
// here.
QColor AppColors::badgeGainInkFor(bool isDark) { return QColor(isDark ? 0xFF4ADE80u : 0xFF15803Du); }
QColor AppColors::badgeGainInk() { return badgeGainInkFor(dark()); }
QColor AppColors::badgeLossInkFor(bool isDark) { return QColor(isDark ? 0xFFF87171u : 0xFFB91C1Cu); }
QColor AppColors::badgeLossInk() { return badgeLossInkFor(dark()); }
// Holds the same two values as badgeGainInkFor but separately, so either can change without the
// other.
QColor AppColors::excelGreenInkFor(bool isDark) { return QColor(isDark ? 0xFF4ADE80u : 0xFF15803Du); }
QColor AppColors::excelGreenInk() { return excelGreenInkFor(dark()); }
// Takes the page's background on dark and the white surface on light, so it follows whichever of
// those is changed.
QColor AppColors::searchGroundFor(bool isDark) { return isDark ? backgroundFor(true) : surfaceFor(false); }
QColor AppColors::searchGround() { return searchGroundFor(dark()); }
// Only the light theme has a blue here; on dark the link is written in the primary text colour.
QColor AppColors::stockLinkInkFor(bool isDark) { return isDark ? textPrimaryFor(true) : QColor(0xFF1D4ED8u); }
QColor AppColors::stockLinkInk() { return stockLinkInkFor(dark()); }
QColor AppColors::stockBandFillFor(bool isDark) { return QColor(isDark ? 0xFF162032u : 0xFFF5F9FFu); }
QColor AppColors::stockBandFill() { return stockBandFillFor(dark()); }
QColor AppColors::stockSectionInkFor(bool isDark) { return QColor(isDark ? 0xFF90CAF9u : 0xFF1976D2u); }
QColor AppColors::stockSectionInk() { return stockSectionInkFor(dark()); }

namespace {
// The WCAG relative luminance: 0 for black, 1 for white, as the three weights add up to 1. Alpha
// plays no part, so a see-through colour counts as if it were solid.
double relativeLuminance(const QColor& c) {
  // Undoes the sRGB curve before weighting: a channel at 0.5 carries only about 0.21 of full
  // light. The straight branch covers the darkest values.
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
}  // namespace

// Runs from 1 for equal luminance to 21 for black on white (1.05 / 0.05). The lighter colour is
// put on top, so the order of the arguments does not matter.
double AppColors::contrast(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns the tone itself when it already reads on the ground, and otherwise the first darker or
// lighter shade of it that reaches the needed ratio. Hue and saturation stay those of the tone.
QColor AppColors::inkOn(const QColor& tone, const QColor& ground, double needed) {
  // The tone's alpha is dropped, because contrast() measures solid colours and the ink returned
  // must be the one measured.
  const QColor opaque = QColor(tone.rgb());
  if (contrast(opaque, ground) >= needed) return opaque;
  // Near 0.18 black and white read equally well, at about 4.6:1 each. Above it darkening has more
  // room, below it lightening has.
  const bool lightGround = relativeLuminance(ground) > 0.18;
  float h = 0, s = 0, l = 0;
  // A grey has no hue and gives -1 here, which fromHslF accepts back, so greys stay grey.
  opaque.getHslF(&h, &s, &l);
  // Small steps keep the shade as close to the tone as the ground allows; black or white always reach it.
  for (int step = 1; step <= 100; ++step) {
    // Step 25 takes a lightness of 0.4 to 0.3 on a light ground (0.4 × 0.75) and to 0.55 on a dark
    // one (0.4 + 0.6 × 0.25). Step 100 ends at 0 or 1.
    const float shade = lightGround ? l * float(1.0 - step / 100.0) : l + (1.0f - l) * float(step / 100.0);
    const QColor c = QColor::fromHslF(h, s, shade);
    if (contrast(c, ground) >= needed) return c;
  }
  // The end of the direction chosen above, and the strongest contrast it can give.
  return lightGround ? QColor(Qt::black) : QColor(Qt::white);
}

// ---- The report palette. ----
namespace {
// Looked up on each call, so the palette functions below switch with the app's brightness.
const OnbTheme& reportTheme() { return OnbTheme::of(dark()); }
// fromRgba keeps the alpha byte, which the plain QColor constructor would replace with full
// opacity.
QColor argb(quint32 v) { return QColor::fromRgba(v); }
}  // namespace

QColor AppColors::body() { return argb(reportTheme().body); }
QColor AppColors::selectedFill() { return argb(reportTheme().selectedFill); }
QColor AppColors::selectedInk() { return argb(reportTheme().selectedInk); }
QColor AppColors::warnInk() { return argb(reportTheme().warnInk); }
QColor AppColors::warnTint() { return argb(reportTheme().warnTint); }
QColor AppColors::dangerInk() { return argb(reportTheme().dangerInk); }
QColor AppColors::dangerTint() { return argb(reportTheme().dangerTint); }
QColor AppColors::page() { return argb(reportTheme().page); }
QColor AppColors::card() { return argb(reportTheme().card); }
QColor AppColors::fill() { return argb(reportTheme().fill); }
QColor AppColors::border() { return argb(reportTheme().border); }
QColor AppColors::track() { return argb(reportTheme().track); }
QColor AppColors::dangerFill() { return argb(reportTheme().dangerFill); }
QColor AppColors::ink() { return argb(reportTheme().ink); }
QColor AppColors::muted() { return argb(reportTheme().muted); }
QColor AppColors::accent() { return argb(reportTheme().accent); }
QColor AppColors::errorInk() { return argb(reportTheme().errorInk); }
// Comes from OnbText, not from the theme record the colours above are read from.
QColor AppColors::reportSupport() { return argb(OnbText::reportSupport(dark())); }

QColor AppColors::leadRowFill() {
  // The dark fill is a green at 16% and lets the ground through, so drawing it twice over the same
  // place deepens it. The light fill is solid.
  return dark() ? QColor::fromRgbF(0.086f, 0.639f, 0.290f, 0.16f) : argb(0xFFECFDF3u);
}
QColor AppColors::rowFill() { return dark() ? fill() : argb(0xFFF7F8FAu); }
QColor AppColors::amberNoteFill() { return dark() ? warnTint() : argb(0xFFFFFBEBu); }
// On light a fixed pale red. On dark the danger ink at half strength, so there the edge follows
// the report theme's ink.
QColor AppColors::dangerEdge() {
  if (!dark()) return argb(0xFFFECACAu);
  QColor c = dangerInk();
  // Built from the three channels alone, so the opacity is exactly 0.5 whatever alpha the ink came
  // with.
  return QColor::fromRgbF(c.redF(), c.greenF(), c.blueF(), 0.5f);
}
// Works as dangerEdge does, but at 16% on dark, faint enough to lie behind text.
QColor AppColors::dangerWash() {
  if (!dark()) return argb(0xFFFEE2E2u);
  QColor c = dangerInk();
  return QColor::fromRgbF(c.redF(), c.greenF(), c.blueF(), 0.16f);
}
// lateInkFor, further down, holds the same two values on its own; change both together or the late
// figures will differ between screens.
QColor AppColors::lateInk() { return argb(dark() ? 0xFFF87171u : 0xFFDC2626u); }

// onbFamilyOf turns the plain int into the theme's family type. Neither base nor shade is given
// the brightness, so both return the same colour in either theme; deltaColor is given it.
QColor AppColors::base(int family) { return argb(OnbTheme::base(onbFamilyOf(family))); }
QColor AppColors::shade(int family, int index, int count) {
  return argb(OnbTheme::shade(onbFamilyOf(family), index, count));
}
// The only one of the three family colours that must be asked for again after a theme switch.
QColor AppColors::deltaColor(int family, double change) {
  return argb(OnbTheme::deltaColor(onbFamilyOf(family), change, dark()));
}
// ---- Area palettes ----
QColor AppColors::faded(const QColor& color, double opacity) {
  // Scales the alpha the colour already has and does not replace it: half of a colour at 0.5 gives
  // 0.25. An opacity outside 0 to 1 is clamped, so 1.7 leaves the colour as it was.
  QColor c = color;
  c.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0) * color.alphaF()));
  return c;
}

// GST keeps the first greys; the app's secondary text moved a shade past them.
QColor AppColors::gstMutedTextFor(bool isDark) { return QColor(isDark ? 0xFF8A8A9Au : 0xFF6B7280u); }
QColor AppColors::gstMutedText() { return gstMutedTextFor(dark()); }

// A quarter-strength info ink, so the rule changes with infoFg and takes on some of the ground
// under it.
QColor AppColors::statementBlueRule() { return faded(infoFg(), 0.25); }
// The grey where it reads at 4.5:1 on its patch, in either theme.
QColor AppColors::statementTagInk() { return inkOn(mutedText(), pillBg()); }

QColor AppColors::supportBubbleFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF005C4Bu : 0xFFD9FDD3u); }
QColor AppColors::supportBubble() { return supportBubbleFor(dark()); }
QColor AppColors::supportBubbleInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFE9EDEFu : 0xFF111B21u); }
QColor AppColors::supportBubbleInk() { return supportBubbleInkFor(dark()); }
QColor AppColors::supportWallpaperFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF0B141Au : 0xFFEFEAE2u); }
QColor AppColors::supportWallpaper() { return supportWallpaperFor(dark()); }
QColor AppColors::supportPlaceholderBubbleFor(bool isDark) {
  return QColor::fromRgba(isDark ? 0xFF1F2C33u : 0xFFFFFFFFu);
}
QColor AppColors::supportPlaceholderBubble() { return supportPlaceholderBubbleFor(dark()); }
QColor AppColors::supportPlaceholderInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF9AA5ACu : 0xFF5F6B72u); }
QColor AppColors::supportPlaceholderInk() { return supportPlaceholderInkFor(dark()); }
QColor AppColors::supportTickedOutlineFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF5AA9F0u : 0xFF2D8BE0u); }
QColor AppColors::supportTickedOutline() { return supportTickedOutlineFor(dark()); }
QColor AppColors::supportTickedFillFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF16283Au : 0xFFEAF3FCu); }
QColor AppColors::supportTickedFill() { return supportTickedFillFor(dark()); }
QColor AppColors::supportTileFillFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF262633u : 0xFFF1F3F6u); }
QColor AppColors::supportTileFill() { return supportTileFillFor(dark()); }
QColor AppColors::supportErrorInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFFF8A80u : 0xFFC62828u); }
QColor AppColors::supportErrorInk() { return supportErrorInkFor(dark()); }
// Borrowed from the badges, unlike the support error ink above, which has values of its own.
QColor AppColors::supportSuccessInkFor(bool isDark) { return badgeGainInkFor(isDark); }
QColor AppColors::supportSuccessInk() { return supportSuccessInkFor(dark()); }
QColor AppColors::supportBlueInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF6CB4F5u : 0xFF1F6FB8u); }
QColor AppColors::supportBlueInk() { return supportBlueInkFor(dark()); }
QColor AppColors::supportBlueTileFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF1A2A3Au : 0xFFE8F1FBu); }
QColor AppColors::supportBlueTile() { return supportBlueTileFor(dark()); }

// The analysis screens' dark inks are lighter, so the figures keep their contrast on the dark surface.
QColor AppColors::analysisLedgerRedFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFF87171u : 0xFFC62828u); }
QColor AppColors::analysisLedgerRed() { return analysisLedgerRedFor(dark()); }
QColor AppColors::analysisLedgerGreenFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF4ADE80u : 0xFF157347u); }
QColor AppColors::analysisLedgerGreen() { return analysisLedgerGreenFor(dark()); }
QColor AppColors::analysisBannerFillFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF450A0Au : 0xFFFEE2E2u); }
QColor AppColors::analysisBannerFill() { return analysisBannerFillFor(dark()); }
QColor AppColors::analysisBannerInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFFECACAu : 0xFF991B1Bu); }
QColor AppColors::analysisBannerInk() { return analysisBannerInkFor(dark()); }
QColor AppColors::analysisCompanyBandFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF1E3A5Fu : 0xFFDBEAFEu); }
QColor AppColors::analysisCompanyBand() { return analysisCompanyBandFor(dark()); }
// The dark ink is the light theme's band colour, 0xDBEAFE. Mixing the band of one theme with the
// ink of the other could therefore put a colour on itself.
QColor AppColors::analysisCompanyInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFDBEAFEu : 0xFF1E3A8Au); }
QColor AppColors::analysisCompanyInk() { return analysisCompanyInkFor(dark()); }
QColor AppColors::analysisProfitTintFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF052E16u : 0xFFE9F9EFu); }
QColor AppColors::analysisProfitTint() { return analysisProfitTintFor(dark()); }
// The loss tint is the banner's fill; a new banner colour also recolours the loss figures' ground.
QColor AppColors::analysisLossTintFor(bool isDark) { return analysisBannerFillFor(isDark); }
QColor AppColors::analysisLossTint() { return analysisLossTintFor(dark()); }
QColor AppColors::analysisFirstInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFFDE68Au : 0xFF92400Eu); }
QColor AppColors::analysisFirstInk() { return analysisFirstInkFor(dark()); }
QColor AppColors::analysisFirstBandFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF422006u : 0xFFFBF1D9u); }
QColor AppColors::analysisFirstBand() { return analysisFirstBandFor(dark()); }

QColor AppColors::drilldownModalFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF171B21u : 0xFFFFFFFFu); }
QColor AppColors::drilldownModal() { return drilldownModalFor(dark()); }
// A shade darker than the drill-down modal in both themes, so a soft area looks sunk into it.
QColor AppColors::drilldownSoftFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF11161Du : 0xFFFAFBFCu); }
QColor AppColors::drilldownSoft() { return drilldownSoftFor(dark()); }
QColor AppColors::drilldownPillFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF222B36u : 0xFFEEF2F6u); }
QColor AppColors::drilldownPill() { return drilldownPillFor(dark()); }
QColor AppColors::drilldownBorderFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF2C3642u : 0xFFE6EAEEu); }
QColor AppColors::drilldownBorder() { return drilldownBorderFor(dark()); }
// Closer to the modal's own colour than drilldownBorderFor in both themes, for lines that should
// be noticed less.
QColor AppColors::drilldownBorderSoftFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF202832u : 0xFFF1F3F5u); }
QColor AppColors::drilldownBorderSoft() { return drilldownBorderSoftFor(dark()); }
QColor AppColors::drilldownTextPrimaryFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFF8FAFCu : 0xFF0F172Au); }
QColor AppColors::drilldownTextPrimary() { return drilldownTextPrimaryFor(dark()); }
QColor AppColors::drilldownTextSecondaryFor(bool isDark) {
  return QColor::fromRgba(isDark ? 0xFFCBD5E1u : 0xFF475569u);
}
QColor AppColors::drilldownTextSecondary() { return drilldownTextSecondaryFor(dark()); }
QColor AppColors::drilldownTextTertiaryFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF94A3B8u : 0xFF64748Bu); }
QColor AppColors::drilldownTextTertiary() { return drilldownTextTertiaryFor(dark()); }
// The same two greys as the tertiary text with the themes exchanged. On either ground this leaves
// muted text the weaker of the two.
QColor AppColors::drilldownTextMutedFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF64748Bu : 0xFF94A3B8u); }
QColor AppColors::drilldownTextMuted() { return drilldownTextMutedFor(dark()); }
QColor AppColors::drilldownAccentFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF7CB5ECu : 0xFF1A6FD8u); }
QColor AppColors::drilldownAccent() { return drilldownAccentFor(dark()); }
// The one drill-down colour with alpha: 0xD9 covers about 85% on dark, 0x99 covers 60% on light.
// Without fromRgba it would be solid and hide the screen behind the modal.
QColor AppColors::drilldownBarrierFor(bool isDark) { return QColor::fromRgba(isDark ? 0xD9000000u : 0x990F172Au); }
QColor AppColors::drilldownBarrier() { return drilldownBarrierFor(dark()); }

// ---- The set-up kit's colours. ----
namespace {
// Takes the light value first and the dark one second, the reverse of the isDark ? dark : light
// choices above. Values moved between the two forms must change places.
QColor pick(quint32 light, quint32 darkValue) { return QColor::fromRgba(dark() ? darkValue : light); }
}  // namespace

QColor AppColors::onboardingMuted() { return pick(0xFF5B6172u, 0xFFB4B4C2u); }
// On dark this is the grey of the secondary text (0x9494A4); on light it is paler than that text.
QColor AppColors::faint() { return pick(0xFF9CA3AFu, 0xFF9494A4u); }
// Brand blue reads 3.4:1 on the dark surface: a lighter shade of it for text there.
QColor AppColors::onboardingBrandInk() { return pick(0xFF1A6FD8u, 0xFF7CB8F5u); }
// Deep only on the light theme. On dark it turns into the pale blue that infoFg has there, since a
// deep blue would sink into the ground.
QColor AppColors::deepBlue() { return pick(0xFF0E3F86u, 0xFF93C5FDu); }
QColor AppColors::blueTint() { return pick(0xFFE8F1FDu, 0xFF1E2A3Du); }
QColor AppColors::onboardingBorder() { return pick(0xFFE5E7EBu, 0xFF3A3A4Cu); }
QColor AppColors::fieldFill() { return pick(0xFFF7F8FAu, 0xFF252535u); }
QColor AppColors::disabledFill() { return pick(0xFFF3F4F6u, 0xFF2A2A38u); }

// ---- Light report views and pickers. ----
namespace {
// The picker's ground: white, or the dark report card.
QColor pickerGroundFor(bool isDark) { return isDark ? argb(OnbTheme::dark().card) : QColor(Qt::white); }
// The colour at that share over the picker's ground, opaque, so bands that touch never add up.
QColor overPickerGround(quint32 v, double share) {
  // Only the red, green and blue of v are used below; its alpha byte has no effect, and share
  // alone sets the strength.
  const QColor c = argb(v);
  const QColor g = pickerGroundFor(dark());
  // Each channel moves from the ground towards the colour by share. Over white at 0.12, a channel
  // of 0 gives 255 × 0.88 = 224.4, rounded to 224, while one of 255 stays 255. A share from 0 to 1
  // keeps the result in range.
  auto mix = [share](int under, int channel) { return int(std::lround(under * (1 - share) + channel * share)); };
  return QColor(mix(g.red(), c.red()), mix(g.green(), c.green()), mix(g.blue(), c.blue()));
}
}  // namespace

// This and lightReportMuted stay with the light report theme even while the app is dark, so they
// belong on a ground that is light in both.
QColor AppColors::lightReportInk() { return argb(OnbTheme::light().ink); }
QColor AppColors::lightReportMuted() { return argb(OnbTheme::light().muted); }
QColor AppColors::pickerGround() { return pickerGroundFor(dark()); }
// The dark theme's light accent and error inks would hardly tint the dark ground: its own fills there.
QColor AppColors::pickerAccentTint() {
  // The mixing branch runs only on the light theme, so its ground is white and the result a pale,
  // solid tint of the accent.
  return dark() ? argb(OnbTheme::dark().selectedFill) : overPickerGround(OnbTheme::light().accent, 0.08);
}
QColor AppColors::pickerErrorTint() {
  // Mixed a little stronger than the accent tint, 12% against 8%.
  return dark() ? argb(OnbTheme::dark().dangerFill) : overPickerGround(OnbTheme::light().errorInk, 0.12);
}
// The dark theme's accent is a light blue: dark text on it.
QColor AppColors::pickerOnAccent() { return dark() ? argb(OnbTheme::dark().page) : QColor(Qt::white); }
QColor AppColors::dashSelectedDayBar() { return QColor::fromRgba(dark() ? 0xFF2D8BE0u : 0xFF1A6FD8u); }
// From here to the end the caller names the theme and nothing reads the app's brightness. Whoever
// draws with these colours has to ask again when the theme changes.
QColor AppColors::authDangerInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFF87171u : 0xFFC81E1Eu); }
QColor AppColors::authFieldBorderFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF4A4A60u : 0xFFC9CED6u); }
// The ws fills and tints reuse the app's own dark colours and have separate values only for light.
// Changing iconBgBlueFor, infoBgFor or the warning pair on dark changes them too.
QColor AppColors::wsSoftFillFor(bool isDark) { return isDark ? iconBgBlueFor(true) : QColor::fromRgba(0xFFE8F1FDu); }
QColor AppColors::wsSoftBorderFor(bool isDark) { return isDark ? infoBgFor(true) : QColor::fromRgba(0xFFB9D5F6u); }
QColor AppColors::wsFlagFillFor(bool isDark) { return isDark ? warningBgFor(true) : QColor::fromRgba(0xFFFEF3DCu); }
QColor AppColors::wsFlagTextFor(bool isDark) { return isDark ? warningFgFor(true) : QColor::fromRgba(0xFF8F5A00u); }
QColor AppColors::wsVioletTintFor(bool isDark) { return isDark ? iconBgPurpleFor(true) : QColor::fromRgba(0xFFF1EBFEu); }
// Unlike the violet tint above, the ink has its own value in both themes: lighter on dark, deeper
// on light.
QColor AppColors::wsVioletInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFA78BFAu : 0xFF7C3AEDu); }
QColor AppColors::wsGreenTintFor(bool isDark) { return isDark ? iconBgGreenFor(true) : QColor::fromRgba(0xFFE7F7EEu); }
QColor AppColors::wsGreenInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF4ADE80u : 0xFF157A3Bu); }
QColor AppColors::lateInkFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFFF87171u : 0xFFDC2626u); }
// Stands out from companyFetchLockedFillFor in both themes, by being lighter than it on dark and
// darker than it on light.
QColor AppColors::companyFetchLockedTileFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF2A2E3Au : 0xFFE5E7EBu); }
QColor AppColors::companyFetchLockedFillFor(bool isDark) { return QColor::fromRgba(isDark ? 0xFF191B23u : 0xFFF3F4F6u); }
QColor AppColors::companyFetchTallyAccentFor(bool isDark) {
  return QColor::fromRgba(isDark ? 0xFF2DD4BFu : 0xFF0F766Eu);
}
QColor AppColors::companyFetchCloudAccentFor(bool isDark) {
  return QColor::fromRgba(isDark ? 0xFF60A5FAu : 0xFF1A6FD8u);
}
