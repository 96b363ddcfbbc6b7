/*
 * Turns card inputs into plain values for the views: split money text, tone colours, visibility
 * with padding, margins and stacking. The functions keep no state. The headline builds on the text
 * split, and both colour lookups read one table, so a tone's text and surface shades stay paired.
 */
#include "kits/dashboard_cards/dash_card_kit.h"

DashSplit dashSplitCompact(const QString& text) {
  QString rest = text;
  const qsizetype rupee = rest.indexOf(QStringLiteral("₹"));
  if (rupee >= 0) rest.remove(rupee, 1);
  const qsizetype space = rest.lastIndexOf(QLatin1Char(' '));
  // "₹ 500" leaves " 500" with its last space at 0, so the figure keeps that space and the unit
  // stays empty.
  if (space <= 0) return {rest, QString()};
  return {rest.left(space), rest.mid(space + 1)};
}

namespace {

struct ToneColours {
  quint32 fgLight, fgDark, bgLight, bgDark;
};

ToneColours coloursOf(DashTone tone) {
  switch (tone) {
    case DashTone::good: return {0xFF166534, 0xFF86EFAC, 0xFFF0FDF4, 0xFF0A2813};
    case DashTone::warn: return {0xFF92400E, 0xFFFCD34D, 0xFFFFFBEB, 0xFF4D3A1A};
    case DashTone::bad: return {0xFF991B1B, 0xFFFCA5A5, 0xFFFEF2F2, 0xFF4D1F1F};
    // Neutral falls out to the grey set below, which also answers a value outside the enum.
    case DashTone::neutral: break;
  }
  return {0xFF6B7280, 0xFF8A8A9A, 0xFFF3F4F6, 0xFF252535};
}

}  // namespace

QColor dashToneFg(DashTone tone, bool dark) {
  const ToneColours c = coloursOf(tone);
  return QColor::fromRgba(dark ? c.fgDark : c.fgLight);
}

QColor dashToneBg(DashTone tone, bool dark) {
  const ToneColours c = coloursOf(tone);
  return QColor::fromRgba(dark ? c.bgDark : c.bgLight);
}

DashCardParts dashCardParts(const QString& badgeText, const QString& footerLabel, bool hasFooterAction) {
  DashCardParts p;
  p.badge = !badgeText.isEmpty();
  p.footer = !footerLabel.isEmpty() && hasFooterAction;
  p.bottomPadding = p.footer ? 4 : 14;
  return p;
}

double dashCardSideMargin(bool insideSideBySide) { return insideSideBySide ? 0 : 20; }

DashHeroLine dashHeroLine(const QString& compactMoney, bool notAvailable) {
  if (notAvailable) return {true, QStringLiteral("NA"), QString()};
  const DashSplit s = dashSplitCompact(compactMoney);
  return {false, s.figure, s.unit};
}

bool ledgerPartySideBySide(double width, double textScale) {
  // A scale of 1.25 gives 2000 and stays side by side; 1.26 gives 2016 and stacks.
  const bool wide = width < 0 || width >= 420;
  // Compared in hundredths so 16 × 1.25 is not pushed over 20 by rounding.
  return wide && qRound64(16 * textScale * 100) <= 2000;
}
