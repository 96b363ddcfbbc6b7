// The voucher card's column arithmetic as tables: figure column fits, the document money size, the
// accounting table's stacking, and the figure face the arithmetic assumes.
#include "widgets/universal_drilldown/voucher/voucher_money_columns.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <gtest/gtest.h>

namespace voucher_columns_test {

QString figure(int symbols) { return QString(symbols, QLatin1Char('9')); }

struct FitCase {
  const char* name;
  int longest;  // 0: no text at all
  double scale, room, minWidth;
  double size, width;
};

TEST(VoucherColumns, MoneyColumnFitsTheLongestFigurePlusTwoGlyphs) {
  const FitCase cases[] = {
      {"shrinks into the room", 12, 1.0, 100, 96, 13 * 100 / 109.2, 100},
      {"fits at full size", 12, 1.0, 150, 96, 13, 109.2},
      {"minimum wins over a small room", 12, 1.0, 50, 120, 13, 120},
      {"no text: minimum and 13", 0, 1.0, 150, 96, 13, 96},
      {"no room at all", 12, 1.0, -5, 0, 13, 0},
      {"text scale widens the need", 12, 1.3, 130, 96, 13 * 130 / (14 * 13 * 1.3 * 0.6), 130},
      {"exactly the need", 12, 1.0, 109.2, 0, 13, 109.2},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    QList<std::optional<QString>> texts{std::nullopt};
    if (c.longest > 0) texts = {std::optional<QString>(figure(3)), std::nullopt, figure(c.longest)};
    const MoneyColumnFit fit = VT::moneyColumn(texts, c.scale, c.room, c.minWidth);
    EXPECT_NEAR(fit.size, c.size, 1e-9);
    EXPECT_NEAR(fit.width, c.width, 1e-9);
  }
  EXPECT_NEAR(VT::moneyColumn(QList<QString>{figure(12)}, 1.0, 100, 96).size, 11.9, 0.05);
}

TEST(VoucherColumns, HeadingsInsetsAndNumberColumn) {
  EXPECT_DOUBLE_EQ(VT::moneyHead(1.0, 13), 10);
  EXPECT_DOUBLE_EQ(VT::moneyHead(1.0, 8.5), 8.5);
  EXPECT_DOUBLE_EQ(VT::moneyHead(1.3, 8.5), 8.5);
  EXPECT_DOUBLE_EQ(VT::moneyHead(1.0, 10), 10);

  EXPECT_NEAR(VT::parenReserveAt(1.0, 13), 7.8, 1e-9);
  EXPECT_NEAR(VT::parenReserveAt(1.3, 10), 7.8, 1e-9);

  const struct {
    qsizetype count;
    double width;
  } numbers[] = {{0, 26}, {1, 26}, {99, 26}, {100, 27.8}, {999, 27.8}, {1000, 34.4}, {9999, 34.4},
                 {99999, 41}, {qsizetype(1) << 40, 64}};
  for (const auto& n : numbers) EXPECT_NEAR(VT::itemsNumCol(n.count), n.width, 1e-9) << n.count;

  // A closing parenthesis fills the reserved glyph, so digits line up down a column.
  EXPECT_DOUBLE_EQ(VT::moneyCellInset(QStringLiteral("(1,250.00)"), 1.0, 13), 0);
  EXPECT_DOUBLE_EQ(VT::moneyCellInset(QStringLiteral("(1,250.00)  "), 1.0, 13), 0);
  EXPECT_NEAR(VT::moneyCellInset(QStringLiteral("1,250.00"), 1.0, 13), 7.8, 1e-9);
  EXPECT_NEAR(VT::moneyCellInset(std::nullopt, 1.0, 13), 7.8, 1e-9);
  EXPECT_EQ(VT::moneyCellText(std::nullopt), QStringLiteral("\u2014"));
  EXPECT_EQ(VT::moneyCellText(QStringLiteral("(5.00)")), QStringLiteral("(5.00)"));
}

VoucherLedgerLine line(const char* side, const QString& amount) {
  return VoucherLedgerLine{QLatin1String(side), QStringLiteral("Ledger"), amount, std::nullopt};
}

VoucherDetail journal(int symbols) {
  VoucherDetail d;
  d.ledgerLines = {line("Dr", figure(symbols)), line("Cr", figure(symbols))};
  d.debitTotal = figure(symbols);
  d.creditTotal = figure(symbols);
  return d;
}

TEST(VoucherColumns, AccountingStacksWhenFiguresWouldShrinkOrNamesLoseTheirRoom) {
  // At 720 (content 664): side-by-side room (664 − 32 − 78) / 2 = 277; a 12-symbol figure needs 109.2.
  EXPECT_FALSE(VoucherColumns::accountingStacks(journal(12), 1.0, 720));
  // 40 symbols need 327.6 > 277: the figures would shrink, so names go above them.
  EXPECT_TRUE(VoucherColumns::accountingStacks(journal(40), 1.0, 720));
  // Figures fit but leave names less than 12 glyph heights: 480 wide (content 440), minimum 88.
  // room (440 − 32 − 78) / 2 = 165, a 20-symbol figure needs 171.6 → shrinks → stacked.
  EXPECT_TRUE(VoucherColumns::accountingStacks(journal(20), 1.0, 480));
  // 16 symbols need 140.4 ≤ 165; names keep 440 − 280.8 − 42 = 117.2 < 156: stacked.
  EXPECT_TRUE(VoucherColumns::accountingStacks(journal(16), 1.0, 480));
  // 8 symbols: width 88 each; names keep 440 − 176 − 42 = 222 ≥ 156: side by side.
  EXPECT_FALSE(VoucherColumns::accountingStacks(journal(8), 1.0, 480));
  // A larger text scale leaves the names too little room beside the same figures.
  EXPECT_FALSE(VoucherColumns::accountingStacks(journal(24), 1.0, 720));
  EXPECT_TRUE(VoucherColumns::accountingStacks(journal(24), 1.3, 720));
  EXPECT_FALSE(VoucherColumns::accountingStacks(VoucherDetail{}, 1.0, 100));
}

TEST(VoucherColumns, DocumentMoneySizeIsTheSmallestSectionSizeAndNeverAbove13) {
  EXPECT_DOUBLE_EQ(VoucherColumns::documentMoneySize(VoucherDetail{}, 1.0, 720), 13);
  EXPECT_DOUBLE_EQ(VoucherColumns::documentMoneySize(VoucherDetail{}, 1.3, 20000), 13);
  EXPECT_DOUBLE_EQ(VoucherColumns::documentMoneySize(journal(8), 1.0, 20000), 13);

  // Tax: room 0.5 × c. At 300 (c 260, minimum 96): room 130 for 20 symbols (need 171.6).
  VoucherDetail taxed;
  taxed.taxLines = {VoucherTaxLine{QStringLiteral("CGST"), std::nullopt, figure(20), false, false}};
  EXPECT_NEAR(VoucherColumns::documentMoneySize(taxed, 1.0, 300), 13 * 130 / 171.6, 1e-9);

  // Items at 656: c 600, r = 600 − 26 − 127 = 447; amounts room 0.48 × 447 = 214.56.
  VoucherDetail goods;
  goods.items = {VoucherItem{}};
  goods.items[0].amount = figure(30);  // need 249.6
  goods.itemsTotal = figure(10);
  EXPECT_NEAR(VoucherColumns::documentMoneySize(goods, 1.0, 656), 13 * 0.48 * 447 / 249.6, 1e-9);
  // Narrow (619): the amounts get all of r = 563 − 26 − 127 = 410... c = 619 − 56 = 563.
  EXPECT_DOUBLE_EQ(VoucherColumns::documentMoneySize(goods, 1.0, 619), 13);

  // The smallest candidate wins: the items' shrink beats a tax line that fits.
  goods.taxLines = taxed.taxLines;
  EXPECT_NEAR(VoucherColumns::documentMoneySize(goods, 1.0, 656), 13 * 0.48 * 447 / 249.6, 1e-9);
  // A stacked accounting table fits its figures in (c − 16) / 2.
  VoucherDetail wide = journal(40);  // need 327.6; stacked room at 720: (664 − 16) / 2 = 324
  EXPECT_NEAR(VoucherColumns::documentMoneySize(wide, 1.0, 720), 13 * 324 / 327.6, 1e-9);
}

// The arithmetic above takes one figure glyph of the mono face as 0.6 em; the installed face must agree.
TEST(VoucherColumns, InstalledFigureFaceAdvancesDigitsBy0_6Em) {
  QFont font(QStringLiteral("JetBrains Mono"));
  font.setPixelSize(100);
  const QFontInfo info(font);
  ASSERT_EQ(info.family(), QStringLiteral("JetBrains Mono")) << "the figure face is not installed";
  const QFontMetricsF metrics(font);
  for (QChar ch : QStringLiteral("0123456789,.()\u2014"))
    EXPECT_NEAR(metrics.horizontalAdvance(ch), 60.0, 0.5) << QString(ch).toStdString();
  font.setBold(true);
  EXPECT_NEAR(QFontMetricsF(font).horizontalAdvance(QStringLiteral("1,23,456.78")), 11 * 60.0, 1.0);
}

}  // namespace voucher_columns_test
