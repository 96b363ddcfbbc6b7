// The card kit's choices as tables: the compact money split, the tone colours by theme, the badge and
// footer rules, the side margin, the headline figure's line and the ledger layout's choice.
#include "kits/dashboard_cards/dash_card_kit.h"

#include <gtest/gtest.h>

namespace dash_card_kit_test {

// The rupee sign takes three bytes in UTF-8, so the literals of input and expectation alike must
// be decoded as UTF-8; read as Latin-1, each sign would become three characters.
QString u8(const char* s) { return QString::fromUtf8(s); }

// A trace: "₹1.2 L Dr" loses its sign and is cut at the last space, which leaves "1.2 L" as the
// figure and "Dr" as the unit. A minus stays with the figure, and the trailing space of "₹5 " is a
// cut with nothing after it, so the unit is empty.
TEST(DashSplitCompact, FigureBeforeTheLastSpaceAndUnitAfterIt) {
  const struct {
    const char* in;
    const char* figure;
    const char* unit;
  } cases[] = {{"₹12.34 L", "12.34", "L"},
               {"₹950", "950", ""},
               {"-₹1.2 Cr", "-1.2", "Cr"},
               {"₹1.2 L Dr", "1.2 L", "Dr"},
               // The only space is the first character once the sign has gone: all of it is the figure.
               {"₹ 5", " 5", ""},
               // Only the first sign goes.
               {"₹₹3 K", "₹3", "K"},
               {"", "", ""},
               {"12 K", "12", "K"},
               {"₹5 ", "5", ""}};
  for (const auto& c : cases) {
    const DashSplit s = dashSplitCompact(u8(c.in));
    EXPECT_EQ(s.figure, u8(c.figure)) << c.in;
    EXPECT_EQ(s.unit, u8(c.unit)) << c.in;
  }
}

TEST(DashTone, TextAndSurfaceColoursInBothThemes) {
  const struct {
    DashTone tone;
    quint32 fgLight, fgDark, bgLight, bgDark;
  } cases[] = {{DashTone::neutral, 0xFF6B7280, 0xFF8A8A9A, 0xFFF3F4F6, 0xFF252535},
               {DashTone::good, 0xFF166534, 0xFF86EFAC, 0xFFF0FDF4, 0xFF0A2813},
               {DashTone::warn, 0xFF92400E, 0xFFFCD34D, 0xFFFFFBEB, 0xFF4D3A1A},
               {DashTone::bad, 0xFF991B1B, 0xFFFCA5A5, 0xFFFEF2F2, 0xFF4D1F1F}};
  for (const auto& c : cases) {
    // The wanted values are written as alpha, red, green, blue and compared through rgba(), so a
    // tone that came out translucent would fail even with the right hue.
    EXPECT_EQ(dashToneFg(c.tone, false).rgba(), c.fgLight) << int(c.tone);
    EXPECT_EQ(dashToneFg(c.tone, true).rgba(), c.fgDark) << int(c.tone);
    EXPECT_EQ(dashToneBg(c.tone, false).rgba(), c.bgLight) << int(c.tone);
    EXPECT_EQ(dashToneBg(c.tone, true).rgba(), c.bgDark) << int(c.tone);
  }
}

TEST(DashCardParts, BadgeNeedsTextAndFooterNeedsLabelAndAction) {
  const struct {
    const char* badge;
    const char* footer;
    bool action;
    bool wantBadge, wantFooter;
    double padding;
  } cases[] = {{"", "", false, false, false, 14},       {"OD used", "", false, true, false, 14},
               {"", "View all", false, false, false, 14}, {"", "View all", true, false, true, 4},
               {"", "", true, false, false, 14},        {"Low", "Open", true, true, true, 4}};
  for (const auto& c : cases) {
    // A label without an action, or an action without a label, gives no footer. The bottom padding
    // goes from 14 to 4 with the footer alone; the badge leaves it as it is.
    const DashCardParts p = dashCardParts(u8(c.badge), u8(c.footer), c.action);
    EXPECT_EQ(p.badge, c.wantBadge) << c.badge << "|" << c.footer << "|" << c.action;
    EXPECT_EQ(p.footer, c.wantFooter) << c.badge << "|" << c.footer << "|" << c.action;
    EXPECT_DOUBLE_EQ(p.bottomPadding, c.padding) << c.badge << "|" << c.footer << "|" << c.action;
  }
  EXPECT_DOUBLE_EQ(dashCardSideMargin(true), 0);
  EXPECT_DOUBLE_EQ(dashCardSideMargin(false), 20);
}

TEST(DashHeroLine, NotAvailableDropsTheUnit) {
  const struct {
    const char* money;
    bool na;
    bool wantNa;
    const char* figure;
    const char* unit;
  } cases[] = {{"₹12.34 L", true, true, "NA", ""},
               {"₹12.34 L", false, false, "12.34", "L"},
               {"-₹3.1 Cr", false, false, "-3.1", "Cr"},
               {"", true, true, "NA", ""}};
  for (const auto& c : cases) {
    // The flag outranks the money text: "₹12.34 L" and an empty text both give "NA" when it is
    // set.
    const DashHeroLine l = dashHeroLine(u8(c.money), c.na);
    EXPECT_EQ(l.notAvailable, c.wantNa) << c.money;
    EXPECT_EQ(l.figure, u8(c.figure)) << c.money;
    EXPECT_EQ(l.unit, u8(c.unit)) << c.money;
  }
}

TEST(LedgerPartyLayout, SideBySideFromWidth420UpToTextScale125) {
  const struct {
    double width, scale;
    bool side;
  } cases[] = {{419, 1.0, false}, {419.99, 1.0, false}, {420, 1.25, true}, {420, 1.0, true},
               {800, 1.3, false}, {800, 1.26, false},   {-1, 1.0, true},   {-1, 1.3, false},
               {0, 1.0, false},   {1200, 0.85, true}};
  // Both limits are inclusive: 420 at 1.25 passes, 419.99 at 1.0 and 800 at 1.26 do not. A width
  // of -1 is judged by the scale alone, true at 1.0 and false at 1.3, while a width of 0 counts as
  // too narrow.
  for (const auto& c : cases) EXPECT_EQ(ledgerPartySideBySide(c.width, c.scale), c.side) << c.width << " at " << c.scale;
}

}  // namespace dash_card_kit_test
