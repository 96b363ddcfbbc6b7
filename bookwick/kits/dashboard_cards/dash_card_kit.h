#pragma once
// The choices of the dashboard card kit's views, kept out of QML so they are tested as tables: the split of
// a compact rupee text, the tone colours, when a card shows its badge and footer, the side margin, and
// whether a ledger's name and amount sit side by side.
#include "kits/dashboard_cards/dash_card_shell.h"

#include <QColor>
#include <QString>

struct DashSplit {
  QString figure;
  QString unit;
};

// "₹12.34 L" gives 12.34 and L. Only the first rupee sign goes; the unit is what follows the last space,
// unless there is none or it is the first character left (then the whole rest is the figure).
DashSplit dashSplitCompact(const QString& text);

// A tone's text and icon colour, and the surface behind it, for a theme.
QColor dashToneFg(DashTone tone, bool dark);
QColor dashToneBg(DashTone tone, bool dark);

// What a card shows around its body.
struct DashCardParts {
  bool badge = false;   // only with a badge text; a tone alone shows nothing
  bool footer = false;  // only with both a footer label and an action
  double bottomPadding = 14;
};
DashCardParts dashCardParts(const QString& badgeText, const QString& footerLabel, bool hasFooterAction);

// Left and right margin of a card: none inside a side-by-side pair, 20 elsewhere.
double dashCardSideMargin(bool insideSideBySide);

// The headline figure's first line: "NA" with no unit when not available, else the split money text.
struct DashHeroLine {
  bool notAvailable = false;
  QString figure;
  QString unit;
};
DashHeroLine dashHeroLine(const QString& compactMoney, bool notAvailable);

// Side by side when the width is at least 420 (a negative width stands for unbounded) and a 16-point text
// at the text scale is at most 20 points; otherwise stacked.
bool ledgerPartySideBySide(double width, double textScale);
