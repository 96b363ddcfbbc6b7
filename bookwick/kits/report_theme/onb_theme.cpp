/*
 * Supplies the report colours and text styles, all derived from two constant palettes that are
 * built on first use. A style function starts from a size, a weight and a colour that falls back
 * to the palette of the dark flag. Most report variants call one of the plainer functions and
 * overwrite some of its fields, so a change to a base style also reaches the styles built on it.
 * Fields that no step sets stay empty.
 */
#include "kits/report_theme/onb_theme.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kOnbInter = QStringLiteral("Inter");

OnbStyle onbStyleOf(double size, int weight, quint32 color) {
  OnbStyle s;
  s.size = size;
  s.weight = weight;
  s.color = color;
  return s;
}

// Rounds to the nearest whole step. With `t` between 0 and 1 the result stays between `a` and `b`,
// so a blended channel still fits its byte.
int onbBlend(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }

}  // namespace

OnbFamily onbFamilyOf(int index) {
  switch (index) {
    case 1: return OnbFamily::expense;
    case 2: return OnbFamily::stock;
    case 3: return OnbFamily::neutral;
    default: return OnbFamily::income;
  }
}

// Muted text is the app's secondary text, a shade deeper (lighter when dark) than the first palette so it
// reads at 4.5:1 on the quiet fill too.
const OnbTheme& OnbTheme::light() {
  // The values are matched to the members by position, so a colour added to `OnbTheme` must take
  // the same place here and in `dark()`. The instance lives until the program ends, which lets
  // callers such as `TimelineRail` hold a plain pointer to it.
  static const OnbTheme t{false,      0xFF334155, 0xFFEAF2FD, 0xFF0B4FA8, 0xFF92400E, 0xFFFEF3C7,
                          0xFFB91C1C, 0xFFFFFBFB, 0xFFF7F8FA, 0xFFFFFFFF, 0xFFF3F4F6, 0xFFE5E7EB,
                          0xFFF3F4F6, 0xFFFEE2E2, 0xFF1A1A2E, 0xFF646B79, 0xFF1A6FD8, 0xFF991B1B};
  return t;
}

const OnbTheme& OnbTheme::dark() {
  static const OnbTheme t{true,       0xFFE8E8ED, 0xFF1E2A3D, 0xFF93C5FD, 0xFFFFC24B, 0xFF4B3516,
                          0xFFFCA5A5, 0xFF261A1C, 0xFF121218, 0xFF1E1E2A, 0xFF252535, 0xFF2C2C3A,
                          0xFF252535, 0xFF4D1F1F, 0xFFE8E8ED, 0xFF9494A4, 0xFF93C5FD, 0xFFFCA5A5};
  return t;
}

quint32 OnbTheme::base(OnbFamily family) {
  switch (family) {
    case OnbFamily::income: return 0xFF16A34A;
    case OnbFamily::expense: return 0xFFEF4444;
    case OnbFamily::stock: return 0xFF8B5CF6;
    case OnbFamily::neutral: break;
  }
  // Neutral leaves the switch and ends here, as would a number cast to the enum that names no
  // family.
  return 0xFF4B5563;
}

quint32 OnbTheme::partner(OnbFamily family) {
  switch (family) {
    case OnbFamily::income: return 0xFF86EFAC;
    case OnbFamily::expense: return 0xFFFCA5A5;
    case OnbFamily::stock: return 0xFFC4B5FD;
    case OnbFamily::neutral: break;
  }
  return 0xFFD1D5DB;
}

// Rank 0 has the family's base colour, the last rank its partner, and those between are spaced
// evenly. For income with index 1 of 3, `t` is 0.5 and the red channel goes from 22 and 134 to 78.
quint32 OnbTheme::shade(OnbFamily family, int index, int count) {
  // A single figure takes the base colour; this also keeps `count - 1` from being a zero divisor
  // below.
  if (count <= 1) return base(family);
  const double t = std::clamp(double(index) / double(count - 1), 0.0, 1.0);
  const quint32 a = base(family), b = partner(family);
  quint32 out = 0;
  // Alpha is blended like the colour channels; both ends are 0xFF, so the shade stays opaque.
  for (const int shift : {24, 16, 8, 0})
    out |= quint32(onbBlend(int((a >> shift) & 0xFF), int((b >> shift) & 0xFF), t)) << shift;
  return out;
}

// The families' own green, red and grey read under 4.5:1 as text on the chip's tint (grey in the dark
// far under): each theme takes the nearest shade of the same hue that reads, the chip's faded basis too.
quint32 OnbTheme::deltaColor(OnbFamily family, double change, bool dark) {
  const quint32 green = dark ? 0xFF1AC258 : 0xFF0D5D2A, red = dark ? 0xFFF58B8B : 0xFFAF0F0F,
                grey = dark ? 0xFFA1ABB8 : 0xFF464F5C;
  // NaN has to be caught first: it compares false with everything, so further down it would count
  // as a fall and turn green for an expense.
  if (std::isnan(change)) return red;
  if (change == 0) return grey;
  const bool up = change > 0;
  // For an expense a rise is the bad direction, so the colours swap. Stock and neutral read like
  // income.
  if (family == OnbFamily::expense) return up ? red : green;
  return up ? green : red;
}

// In the light theme this is a darker grey than the palette's muted colour; in the dark theme the
// two are the same.
quint32 OnbText::reportSupport(bool dark) { return dark ? OnbTheme::dark().muted : 0xFF4B5563; }

OnbStyle OnbText::metric(bool dark, std::optional<quint32> color, double size) {
  OnbStyle s = onbStyleOf(size, 800, color.value_or(OnbTheme::of(dark).ink));
  s.tabular = true;
  return s;
}
OnbStyle OnbText::caption(bool dark, std::optional<quint32> color) {
  OnbStyle s = onbStyleOf(12.5, 400, color.value_or(OnbTheme::of(dark).muted));
  s.lineHeight = 1.4;
  return s;
}
OnbStyle OnbText::title(bool dark, double size) { return onbStyleOf(size, 800, OnbTheme::of(dark).ink); }
OnbStyle OnbText::hero(bool dark, double size) {
  OnbStyle s = onbStyleOf(size, 800, OnbTheme::of(dark).ink);
  s.tabular = true;
  s.lineHeight = 1.05;
  return s;
}
OnbStyle OnbText::kicker(bool dark, std::optional<quint32> color) {
  OnbStyle s = onbStyleOf(11, 800, color.value_or(OnbTheme::of(dark).muted));
  s.letterSpacing = 1.2;
  return s;
}
OnbStyle OnbText::label(bool dark) { return onbStyleOf(12.5, 400, OnbTheme::of(dark).muted); }
OnbStyle OnbText::labelStrong(bool dark) { return onbStyleOf(12.5, 700, OnbTheme::of(dark).ink); }
OnbStyle OnbText::rowName(bool dark) { return onbStyleOf(14.5, 600, OnbTheme::of(dark).ink); }
OnbStyle OnbText::chip(bool dark, std::optional<quint32> color, bool selected) {
  return onbStyleOf(12.5, selected ? 700 : 500, color.value_or(OnbTheme::of(dark).ink));
}
OnbStyle OnbText::badge(bool dark, std::optional<quint32> color) {
  return onbStyleOf(10.5, 700, color.value_or(OnbTheme::of(dark).ink));
}
OnbStyle OnbText::detail(bool dark) {
  OnbStyle s = onbStyleOf(11, 400, OnbTheme::of(dark).muted);
  s.lineHeight = 1.3;
  return s;
}
OnbStyle OnbText::chartMeta(bool dark, bool selected) {
  OnbStyle s = onbStyleOf(10, selected ? 600 : 500, selected ? OnbTheme::of(dark).ink : OnbTheme::of(dark).muted);
  s.lineHeight = 1.2;
  return s;
}

OnbStyle OnbText::reportTitle(bool dark, double size) {
  // Size, ink and the unset line height come from `title`; its weight of 800 is replaced by 700.
  OnbStyle s = title(dark, size);
  s.family = kOnbInter;
  s.weight = 700;
  return s;
}
OnbStyle OnbText::reportSection(bool dark) {
  OnbStyle s = title(dark, 16);
  s.family = kOnbInter;
  s.weight = 600;
  return s;
}
OnbStyle OnbText::reportName(bool dark) {
  OnbStyle s = rowName(dark);
  s.family = kOnbInter;
  s.size = 15;
  return s;
}
OnbStyle OnbText::reportBody(bool dark, std::optional<quint32> color) {
  // The support colour is filled in before the call, so `caption` does not fall back to muted. Its
  // line height of 1.4 is kept, and passes on to `reportExact` and `reportKicker`.
  OnbStyle s = caption(dark, color.value_or(reportSupport(dark)));
  s.family = kOnbInter;
  s.size = 14;
  return s;
}
OnbStyle OnbText::reportExact(bool dark) {
  OnbStyle s = reportBody(dark);
  s.weight = 500;
  s.tabular = true;
  return s;
}
OnbStyle OnbText::reportKicker(bool dark) {
  // Built on the body style and not on `kicker`, so it carries no letter spacing of 1.2.
  OnbStyle s = reportBody(dark);
  s.size = 12;
  s.weight = 600;
  return s;
}
OnbStyle OnbText::reportMetric(bool dark, std::optional<quint32> color, double size) {
  OnbStyle s = metric(dark, color, size);
  s.family = kOnbInter;
  s.weight = 700;
  return s;
}
OnbStyle OnbText::reportHero(bool dark, std::optional<double> size) {
  OnbStyle s = hero(dark, size.value_or(34));
  s.family = kOnbInter;
  s.weight = 700;
  return s;
}
OnbStyle OnbText::reportAction(bool dark, std::optional<quint32> color, bool selected) {
  OnbStyle s = chip(dark, color, selected);
  s.family = kOnbInter;
  s.size = 15;
  s.weight = 600;
  return s;
}
OnbStyle OnbText::reportChart(bool dark, bool selected) {
  OnbStyle s = chartMeta(dark, selected);
  s.family = kOnbInter;
  s.size = 12;
  // An unselected label takes the support colour in place of the muted one set by `chartMeta`.
  s.color = selected ? OnbTheme::of(dark).ink : reportSupport(dark);
  return s;
}

namespace {
OnbStyle onbDeck(bool dark, double size, int weight, std::optional<quint32> color, std::optional<double> height,
              bool tabular) {
  OnbStyle s = onbStyleOf(size, weight, color.value_or(OnbTheme::of(dark).ink));
  s.family = kOnbInter;
  // An explicit zero differs from an empty value: empty would let the surrounding style's spacing
  // through.
  s.letterSpacing = 0;
  s.lineHeight = height.value_or(1.21);
  s.tabular = tabular;
  return s;
}
}  // namespace

OnbStyle OnbDeckText::regular(bool dark, std::optional<quint32> color, double size, std::optional<double> height,
                              bool italic, bool tabular) {
  OnbStyle s = onbDeck(dark, size, 400, color, height, tabular);
  s.italic = italic;
  return s;
}
OnbStyle OnbDeckText::semibold(bool dark, double size, std::optional<quint32> color, bool tabular) {
  return onbDeck(dark, size, 600, color, {}, tabular);
}
OnbStyle OnbDeckText::bold(bool dark, double size, std::optional<quint32> color, std::optional<double> height,
                           bool tabular) {
  return onbDeck(dark, size, 700, color, height, tabular);
}
