#pragma once
// The report palette (two constant instances), the colour families of figures with their ranking
// shades and change colours (32-bit ARGB), and the text styles of report screens, cards and decks. A style sets
// only what it names; everything left unset comes from the surrounding style.
#include <QString>
#include <QtGlobal>
#include <QString>
#include <optional>

enum class OnbFamily { income, expense, stock, neutral };
// The family at its index in the views' enum (OnbKit.Family, in this order); any other index is income.
OnbFamily onbFamilyOf(int index);

struct OnbTheme {
  bool isDark;
  quint32 body, selectedFill, selectedInk, warnInk, warnTint, dangerInk, dangerTint, page, card, fill, border, track,
      dangerFill, ink, muted, accent, errorInk;

  static const OnbTheme& light();
  static const OnbTheme& dark();
  // The instance for the app theme's brightness (AppBrightness in the views).
  static const OnbTheme& of(bool darkTheme) { return darkTheme ? dark() : light(); }

  static quint32 base(OnbFamily family);
  static quint32 partner(OnbFamily family);
  static quint32 shade(OnbFamily family, int index, int count);
  // The colour of a change shown as text on its own tint, for the theme's brightness.
  static quint32 deltaColor(OnbFamily family, double change, bool dark);
};

struct OnbStyle {
  std::optional<QString> family;
  std::optional<double> size;
  std::optional<int> weight;
  std::optional<quint32> color;
  std::optional<double> letterSpacing;
  std::optional<double> lineHeight;
  bool tabular = false;
  bool italic = false;
  bool operator==(const OnbStyle&) const = default;
};

// Styles of report screens and cards; the dark flag picks the palette.
class OnbText {
 public:
  OnbText() = delete;
  static quint32 reportSupport(bool dark);

  static OnbStyle metric(bool dark, std::optional<quint32> color = {}, double size = 14.5);
  static OnbStyle caption(bool dark, std::optional<quint32> color = {});
  static OnbStyle title(bool dark, double size = 17);
  static OnbStyle hero(bool dark, double size = 34);
  static OnbStyle kicker(bool dark, std::optional<quint32> color = {});
  static OnbStyle label(bool dark);
  static OnbStyle labelStrong(bool dark);
  static OnbStyle rowName(bool dark);
  static OnbStyle chip(bool dark, std::optional<quint32> color = {}, bool selected = true);
  static OnbStyle badge(bool dark, std::optional<quint32> color);
  static OnbStyle detail(bool dark);
  static OnbStyle chartMeta(bool dark, bool selected = false);

  static OnbStyle reportTitle(bool dark, double size = 18);
  static OnbStyle reportSection(bool dark);
  static OnbStyle reportName(bool dark);
  static OnbStyle reportStrong(bool dark) { return reportName(dark); }
  static OnbStyle reportBody(bool dark, std::optional<quint32> color = {});
  static OnbStyle reportExact(bool dark);
  static OnbStyle reportKicker(bool dark);
  static OnbStyle reportMetric(bool dark, std::optional<quint32> color = {}, double size = 15);
  static OnbStyle reportHero(bool dark, std::optional<double> size = {});
  static OnbStyle reportAction(bool dark, std::optional<quint32> color = {}, bool selected = true);
  static OnbStyle reportChart(bool dark, bool selected = false);
};

// Styles of the decks: Inter, no letter spacing, line height 1.21 and ink unless given.
class OnbDeckText {
 public:
  OnbDeckText() = delete;
  static OnbStyle regular(bool dark, std::optional<quint32> color, double size, std::optional<double> height = {},
                          bool italic = false, bool tabular = false);
  static OnbStyle semibold(bool dark, double size, std::optional<quint32> color = {}, bool tabular = false);
  static OnbStyle bold(bool dark, double size, std::optional<quint32> color = {}, std::optional<double> height = {},
                       bool tabular = true);
};
