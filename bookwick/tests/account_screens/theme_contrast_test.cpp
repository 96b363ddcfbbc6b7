// The theme's text colours against the grounds they are drawn on, in the light and the dark theme: body
// text needs 4.5:1, large text and icons 3:1. The pairs name the theme's roles, so a colour changed in
// the theme is measured here as it is drawn.
#include "kits/report_theme/onb_theme.h"
#include "kits/report/onb_widgets.h"
#include "kits/workspace/ws_decor.h"
#include "kits/workspace/ws_paint.h"
#include "kits/workspace/ws_ui.h"
#include "kits/base/app_colors.h"
#include "kits/base/app_theme.h"
#include "kits/base/message_helper.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace theme_contrast_test {

using Role = QColor (*)(bool dark);

// A row holds two function pointers rather than two colours, so the same row can be evaluated once
// for each theme. Whatever goes into a row must have the exact signature of Role, which is why the
// helpers below whose colour is the same in both themes still take an unnamed bool.
struct Pair {
  const char* what;
  Role ink;
  Role ground;
  // Left out of a row, this stays false and the row is held to the stricter 4.5, so a new pair
  // gets the lower bar only when it asks for it.
  bool large = false;  // large text or an icon
};

QColor white(bool) { return Qt::white; }
// What a translucent colour drawn over an opaque one shows.
QColor over(const QColor& top, const QColor& under) {
  // Each channel is mixed by the top colour's alpha: black at alpha 0.2 over white gives 0 * 0.2 +
  // 1 * 0.8 = 0.8, a light grey. The alpha of `under` is not read, so it has to be an opaque
  // colour, and the result is opaque too.
  const double a = top.alphaF();
  return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)), float(top.greenF() * a + under.greenF() * (1 - a)),
                          float(top.blueF() * a + under.blueF() * (1 - a)));
}
// The Tally reason band: the warning tint over the page or a card.
QColor bandOnPage(bool d) { return over(AppColors::warningTint(), AppColors::backgroundFor(d)); }
// warningTint() takes no theme argument, so between light and dark only the surface under it can
// change the result.
QColor bandOnCard(bool d) { return over(AppColors::warningTint(), AppColors::surfaceFor(d)); }
// chipTint() returns the fill as `first` and the ink as `second`. These small wrappers pin the
// kind and pick one half, since a Role can carry neither an extra argument nor a pair. Swapping
// the halves would go unnoticed by the ratio, which is the same both ways round.
QColor ownerChipInk(bool d) { return WsUi::chipTint(QStringLiteral("owner"), d).second; }
QColor ownerChipFill(bool d) { return WsUi::chipTint(QStringLiteral("owner"), d).first; }
QColor roleChipInk(bool d) { return WsUi::chipTint(QStringLiteral("role"), d).second; }
QColor roleChipFill(bool d) { return WsUi::chipTint(QStringLiteral("role"), d).first; }
QColor pendingChipInk(bool d) { return WsUi::chipTint(QStringLiteral("pending"), d).second; }
QColor pendingChipFill(bool d) { return WsUi::chipTint(QStringLiteral("pending"), d).first; }
QColor dangerChipInk(bool d) { return WsUi::chipTint(QStringLiteral("danger"), d).second; }
QColor dangerChipFill(bool d) { return WsUi::chipTint(QStringLiteral("danger"), d).first; }
QColor quietChipInk(bool d) { return WsUi::chipTint(QString(), d).second; }
QColor quietChipFill(bool d) { return WsUi::chipTint(QString(), d).first; }
// N is the offset from 'a', so 0, 1 and 2 ask for the tints of "a", "b" and "c", the three the
// table lists as purple, green and blue. It is a template parameter because a plain function
// pointer cannot capture a letter; each instance is a function of its own.
template <int N>
QColor monogramInk(bool d) { return WsUi::monogramTint(QString(QChar(u'a' + N)), false, d).second; }
template <int N>
QColor monogramFill(bool d) { return WsUi::monogramTint(QString(QChar(u'a' + N)), false, d).first; }
// The letter is the one monogramInk<0> uses, so the muted flag is the only thing that sets these
// two apart from the purple pair.
QColor mutedMonogramInk(bool d) { return WsUi::monogramTint(QStringLiteral("a"), true, d).second; }
QColor mutedMonogramFill(bool d) { return WsUi::monogramTint(QStringLiteral("a"), true, d).first; }
QColor accentFill(bool) { return WsUi::accent(); }
// The label is worked out from the fill it is given, so that fill must be the one named as the
// ground in the table row. Here both are WsUi::accent(); if one changed alone, the row would
// measure a label on a button it was not chosen for.
QColor accentButtonLabel(bool) { return WsUi::buttonLabel(WsUi::accent()); }
QColor dangerButtonLabel(bool d) { return WsUi::buttonLabel(AppColors::dangerFgFor(d)); }
QColor brandMiddle(bool) { return WsDecor::brandMiddle(); }
QColor filledButton(bool d) { return AppTheme::material(d).filledButtonBackground; }
QColor filledButtonText(bool d) { return AppTheme::material(d).filledButtonText; }
QColor errorFill(bool) { return AppColors::error(); }
// The snack bar draws white text and icon on its kind's colour, the same in either theme.
template <MessageHelper::Kind K>
QColor snackFill(bool) { return MessageHelper::colorFor(K); }
// A pointer to member as the template parameter turns any quint32 field of OnbTheme into a Role
// without a wrapper for each. fromRgba() keeps the alpha byte of the packed colour, which the
// QColor constructor taking a QRgb would ignore.
template <quint32 OnbTheme::*Member>
QColor onb(bool d) { return QColor::fromRgba(OnbTheme::of(d).*Member); }

// The order of rows means nothing, and adding one is enough to have it measured in both themes.
// `what` appears only in the failure message. An ink may be a role that elsewhere serves as a
// ground, as in the notice bars, where the surface colour is the text and the danger or success
// ink is the fill.
const Pair kPairs[] = {
    // Page, cards and quiet fills.
    {"primary text on page", AppColors::textPrimaryFor, AppColors::backgroundFor},
    {"primary text on card", AppColors::textPrimaryFor, AppColors::surfaceFor},
    {"primary text on quiet fill", AppColors::textPrimaryFor, AppColors::pillBgFor},
    {"secondary text on page", AppColors::textSecondaryFor, AppColors::backgroundFor},
    {"secondary text on card", AppColors::textSecondaryFor, AppColors::surfaceFor},
    {"secondary text on quiet fill (segments, chips)", AppColors::textSecondaryFor, AppColors::pillBgFor},
    {"body text on card", AppColors::textBodyFor, AppColors::surfaceFor},
    {"brand text on page", AppColors::brandInkFor, AppColors::backgroundFor},
    {"brand text on card", AppColors::brandInkFor, AppColors::surfaceFor},
    {"accent text on soft fill (eyebrows, identity)", WsUi::accentInk, WsUi::softFill},
    {"info ink on soft fill", WsPaint::infoInkFor, WsUi::softFill},
    {"info text on blue tint", AppColors::infoFgFor, AppColors::iconBgBlueFor},
    {"primary text on blue tint", AppColors::textPrimaryFor, AppColors::iconBgBlueFor},
    {"body text on blue tint", AppColors::textBodyFor, AppColors::iconBgBlueFor},
    {"warning text on amber tint", AppColors::warningFgFor, AppColors::iconBgAmberFor},
    {"danger text on card", AppColors::dangerFgFor, AppColors::surfaceFor},
    {"danger text on danger fill", AppColors::dangerFgFor, AppColors::dangerBgFor},
    {"success text on success fill", AppColors::successFgFor, AppColors::successBgFor},
    {"flag text on flag fill", WsUi::flagText, WsUi::flagFill},
    {"notice bar text on error ink", AppColors::surfaceFor, AppColors::dangerFgFor},
    {"notice bar text on success ink", AppColors::surfaceFor, AppColors::successFgFor},
    // Snack bars.
    {"error snack bar", white, snackFill<MessageHelper::Kind::Error>},
    {"success snack bar", white, snackFill<MessageHelper::Kind::Success>},
    {"warning snack bar", white, snackFill<MessageHelper::Kind::Warning>},
    {"info snack bar", white, snackFill<MessageHelper::Kind::Info>},
    // The Tally reason band.
    {"reason band: the reason, on the page", AppColors::warningInkFor, bandOnPage},
    {"reason band: the reason, on a card", AppColors::warningInkFor, bandOnCard},
    {"reason band: what to do, on the page", AppColors::textPrimaryFor, bandOnPage},
    {"reason band: what to do, on a card", AppColors::textPrimaryFor, bandOnCard},
    {"reason band: \"or\", on the page", AppColors::textSecondaryFor, bandOnPage},
    {"reason band: \"or\", on a card", AppColors::textSecondaryFor, bandOnCard},
    {"reason band: its icon's letter", AppColors::surfaceFor, AppColors::warningInkFor},
    // Chips.
    {"owner chip", ownerChipInk, ownerChipFill},
    {"role chip", roleChipInk, roleChipFill},
    {"pending chip", pendingChipInk, pendingChipFill},
    {"danger chip", dangerChipInk, dangerChipFill},
    {"quiet chip", quietChipInk, quietChipFill},
    {"monogram blue", monogramInk<2>, monogramFill<2>},
    {"monogram purple", monogramInk<0>, monogramFill<0>},
    {"monogram green", monogramInk<1>, monogramFill<1>},
    {"monogram muted", mutedMonogramInk, mutedMonogramFill},
    {"brand monogram (white on the gradient's middle)", white, brandMiddle},
    // Buttons.
    {"primary button label", accentButtonLabel, accentFill},
    {"chosen pill label", white, accentFill},
    {"destructive button label", dangerButtonLabel, AppColors::dangerFgFor},
    {"filled button of the app theme", filledButtonText, filledButton},
    {"white on the error fill", white, errorFill},
    // Dialogs and menus.
    {"dialog title", AppColors::textPrimaryFor, AppColors::raisedSurfaceFor},
    {"dialog message", AppColors::textSecondaryFor, AppColors::raisedSurfaceFor},
    {"dialog danger link", AppColors::dangerFgFor, AppColors::raisedSurfaceFor},
    {"menu entry", AppColors::textPrimaryFor, AppColors::raisedSurfaceFor},
    {"menu destructive entry", WsUi::menuRed, AppColors::raisedSurfaceFor},
    {"menu icon", AppColors::textSecondaryFor, AppColors::raisedSurfaceFor, true},
    // The focus ring is an outline: 3:1 against whatever it surrounds.
    {"focus ring on page", AppColors::focusRingFor, AppColors::backgroundFor, true},
    {"focus ring on card", AppColors::focusRingFor, AppColors::surfaceFor, true},
    {"focus ring on dialog", AppColors::focusRingFor, AppColors::raisedSurfaceFor, true},
    {"focus ring on quiet fill", AppColors::focusRingFor, AppColors::pillBgFor, true},
    // The report palette.
    {"report ink on page", onb<&OnbTheme::ink>, onb<&OnbTheme::page>},
    {"report ink on card", onb<&OnbTheme::ink>, onb<&OnbTheme::card>},
    {"report muted on card", onb<&OnbTheme::muted>, onb<&OnbTheme::card>},
    {"report muted on fill", onb<&OnbTheme::muted>, onb<&OnbTheme::fill>},
    {"report body on card", onb<&OnbTheme::body>, onb<&OnbTheme::card>},
    {"report accent on card", onb<&OnbTheme::accent>, onb<&OnbTheme::card>},
    {"report selected", onb<&OnbTheme::selectedInk>, onb<&OnbTheme::selectedFill>},
    {"report warning", onb<&OnbTheme::warnInk>, onb<&OnbTheme::warnTint>},
    {"report danger", onb<&OnbTheme::dangerInk>, onb<&OnbTheme::dangerTint>},
    {"report error on card", onb<&OnbTheme::errorInk>, onb<&OnbTheme::card>},
};

// EXPECT rather than ASSERT lets the run go on after a miss, so one run names each failing pair
// with its theme and both colours.
TEST(ThemeContrast, EveryTextPairReadsInBothThemes) {
  for (const bool dark : {false, true}) {
    for (const Pair& p : kPairs) {
      const QColor ink = p.ink(dark), ground = p.ground(dark);
      // The ratio is compared unrounded: a grey that gives 4.48 on white fails as body text,
      // though it would pass as large text or an icon.
      const double ratio = AppColors::contrast(ink, ground);
      EXPECT_GE(ratio, p.large ? 3.0 : 4.5) << p.what << (dark ? " (dark): " : " (light): ")
                                            << ink.name().toStdString() << " on " << ground.name().toStdString();
    }
  }
}

// The report kit's change chip: the figure and the arrow in the change colour and the basis in it at its
// opacity, on the pill's tint of that colour, with the pill on a card or on the page.
TEST(ThemeContrast, ReportChangeChipsReadOnTheirTint) {
  // The three figures take a rise, a fall and no change through deltaColor(), and each is tried on
  // the card and on the page, which makes twelve chips over the two themes. Only the income family
  // is covered.
  for (const bool dark : {false, true})
    for (const double change : {12.5, -4.2, 0.0})
      for (const quint32 under : {OnbTheme::of(dark).card, OnbTheme::of(dark).page}) {
        QColor tone = QColor::fromRgba(OnbTheme::deltaColor(OnbFamily::income, change, dark));
        const std::string where = std::string(dark ? "dark, " : "light, ") + std::to_string(change) + " on " +
                                  QColor::fromRgba(under).name().toStdString() + ", " + tone.name().toStdString();
        // Both start as copies of the tone, so giving them an alpha leaves `tone` itself as it was
        // for the figure and the arrow.
        QColor tint = tone, basis = tone;
        tint.setAlphaF(float(OnbDeltaChipParts::kTintOpacity));
        basis.setAlphaF(float(OnbDeltaChipParts::kBasisOpacity));
        // The layers are flattened in the order they are painted: the tint on the card or page
        // gives the pill, and below the basis is flattened on that pill. Mixing the basis with the
        // card instead would measure a colour that never shows.
        const QColor pill = over(tint, QColor::fromRgba(under));
        EXPECT_GE(AppColors::contrast(tone, pill), 4.5) << "figure and arrow, " << where;
        EXPECT_GE(AppColors::contrast(over(basis, pill), pill), 4.5) << "basis, " << where;
      }
}

// Dialogs and menus must not melt into the page or the card they open over.
TEST(ThemeContrast, DialogsAndMenusStandApartFromThePage) {
  for (const bool dark : {false, true}) {
    const QColor edge = AppColors::raisedBorderFor(dark);
    // The border is measured against what lies outside it, the page and the card; the check after
    // this loop measures it against the dialog's own surface inside. 1.2 is a bar for a visible
    // edge, far below what text needs.
    for (const QColor& under : {AppColors::backgroundFor(dark), AppColors::surfaceFor(dark)})
      EXPECT_GE(AppColors::contrast(edge, under), 1.2) << (dark ? "dark" : "light") << " edge on "
                                                       << under.name().toStdString();
    EXPECT_GE(AppColors::contrast(edge, AppColors::raisedSurfaceFor(dark)), 1.2) << (dark ? "dark" : "light");
  }
  EXPECT_NE(AppColors::raisedSurfaceFor(true), AppColors::surfaceFor(true)) << "a dark dialog is lighter than a card";
}

// The focus ring is two lines, the ring and a line just inside it: on whatever a control is filled with,
// one of them stands out at 3:1.
TEST(ThemeContrast, TheFocusRingShowsOnEveryFill) {
  // Only `ground` is read from these rows. Pair is reused for its label and its theme-dependent
  // fill, and the ink simply repeats the fill.
  const Pair fills[] = {
      {"page", AppColors::backgroundFor, AppColors::backgroundFor},
      {"card", AppColors::surfaceFor, AppColors::surfaceFor},
      {"dialog", AppColors::raisedSurfaceFor, AppColors::raisedSurfaceFor},
      {"quiet fill", AppColors::pillBgFor, AppColors::pillBgFor},
      {"primary button and chosen pill", accentFill, accentFill},
      {"destructive button", AppColors::dangerFgFor, AppColors::dangerFgFor},
      {"soft fill", WsUi::softFill, WsUi::softFill},
  };
  for (const bool dark : {false, true})
    for (const Pair& f : fills) {
      const QColor fill = f.ground(dark);
      // The larger of the two ratios counts, so a fill close to the ring's colour is still fine
      // when the inner line stands out: 1.3 for the ring and 3.6 for the inner line gives 3.6 and
      // passes. It fails only when both are under 3.
      const double best = std::max(AppColors::contrast(AppColors::focusRingFor(dark), fill),
                                   AppColors::contrast(AppColors::focusRingInnerFor(dark), fill));
      EXPECT_GE(best, 3.0) << f.what << (dark ? " (dark)" : " (light)");
    }
}

TEST(ThemeContrast, RatioMatchesKnownValues) {
  // The other tests trust contrast(), so it is pinned here at both ends. Black on white is (1 +
  // 0.05) / (0 + 0.05) = 21, the highest ratio there is, and a colour on itself is 1, the lowest.
  EXPECT_NEAR(AppColors::contrast(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(AppColors::contrast(Qt::white, Qt::white), 1.0, 1e-9);
  // A mid grey checks the curve between the ends, where a wrong conversion from sRGB to linear
  // light would show. Black and white alone would not reveal it, as they convert to 0 and 1 either
  // way.
  EXPECT_NEAR(AppColors::contrast(QColor(0xFF777777u), Qt::white), 4.48, 0.01);
  // The ratio does not depend on which colour is the ink, so callers may pass the two in either
  // order.
  EXPECT_DOUBLE_EQ(AppColors::contrast(QColor(0xFF1A6FD8u), Qt::white), AppColors::contrast(Qt::white, QColor(0xFF1A6FD8u)));
}

// A tone kept for a pill's tint reads as text there: itself when it already does, else a shade of its own
// hue that just reaches the ratio, darker on light grounds and lighter on dark ones.
TEST(ThemeContrast, InkOnKeepsTheHueAndJustReachesTheRatio) {
  struct Case {
    const char* what;
    QRgb tone, ground;
  };
  // The table reaches each path of the loop. Amber on the dark card is about 8:1 already and must
  // come back unchanged; blue on the dark card is about 3.4:1 and has to be lightened; the four on
  // light grounds fall short and have to be darkened, yellow on white from barely above 1:1.
  const Case cases[] = {
      {"amber on its tint", 0xFFFFA000u, 0xFFFFF2DBu}, {"teal on its tint", 0xFF00C9A7u, 0xFFDBF7F3u},
      {"grey on white", 0xFF8A8F98u, 0xFFFFFFFFu},      {"blue on the dark card", 0xFF1A6FD8u, 0xFF1E1E2Au},
      {"amber on the dark card", 0xFFFFA000u, 0xFF1E1E2Au}, {"yellow on white", 0xFFFFFF00u, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    const QColor tone = QColor::fromRgba(c.tone), ground = QColor::fromRgba(c.ground);
    const QColor ink = AppColors::inkOn(tone, ground);
    EXPECT_GE(AppColors::contrast(ink, ground), 4.5) << c.what;
    // A tone that already reads skips the checks below, which hold only for a changed colour:
    // amber on the dark card, at about 8:1, would break the upper bound of 5.2.
    if (AppColors::contrast(tone, ground) >= 4.5) {
      EXPECT_EQ(ink, tone) << c.what;
      continue;
    }
    EXPECT_LT(AppColors::contrast(ink, ground), 5.2) << c.what << ": no darker than it needs";
    // hslHueF() runs from 0 to 1 around the colour wheel, so 0.02 allows a drift of about seven
    // degrees, enough for rounding to 8-bit channels.
    EXPECT_NEAR(ink.hslHueF(), tone.hslHueF(), 0.02) << c.what;
    const bool lightGround = ground.lightnessF() > 0.5;
    // One comparison covers both directions. On a light ground the ink must be darker than the
    // tone, so both sides are true; on a dark one it must not be darker, so both are false.
    EXPECT_EQ(ink.lightnessF() < tone.lightnessF(), lightGround) << c.what;
  }
}

}  // namespace theme_contrast_test
