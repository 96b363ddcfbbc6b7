// The statement's figures, totals and agreement, and where statementPlace puts a signed amount.
#include "kits/statement_sheet/statement_model.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace statement_model_test {

using Side = StatementSide;
constexpr auto kNone = std::nullopt;

TEST(StatementPlace, SignPicksTheColumn) {
  struct Case {
    Side side;
    double amount;
    std::optional<double> left, right;
  } cases[] = {
      {Side::Left, 250, 250, kNone},   {Side::Left, -250, kNone, 250}, {Side::Right, -250, 250, kNone},
      {Side::Right, 250, kNone, 250},  {Side::Left, 0, 0, kNone},      {Side::Right, -0.0, kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const StatementRow r = statementPlace(QStringLiteral("Gross Profit"), c.side, c.amount, QStringLiteral("c/d"));
    EXPECT_EQ(r.left(), c.left);
    EXPECT_EQ(r.right(), c.right);
    EXPECT_EQ(r.tag(), QStringLiteral("c/d"));
    EXPECT_EQ(r.name(), QStringLiteral("Gross Profit"));
  }
  // A zero stays on its side and shows no figure; NaN crosses over and is not a number either side.
  EXPECT_EQ(statementPlace(QStringLiteral("Nil"), Side::Left, 0).leftFigure(), kNone);
  const StatementRow nan = statementPlace(QStringLiteral("?"), Side::Left, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan.left());
  ASSERT_TRUE(nan.right());
  EXPECT_TRUE(std::isnan(*nan.right()));
}

TEST(StatementSection, FiguresTotalsAndAgreement) {
  // Half a paisa or less is neither shown nor summed; a negative given directly counts as its size.
  const StatementRow tiny(QStringLiteral("Rounding"), 0.004, kNone);
  EXPECT_EQ(tiny.leftFigure(), kNone);
  EXPECT_EQ(tiny.rightFigure(), kNone);
  const StatementRow negative(QStringLiteral("Drawings"), -120.5, 0.006);
  EXPECT_EQ(negative.leftFigure(), 120.5);
  EXPECT_EQ(negative.rightFigure(), 0.006);

  const StatementSection empty({});
  EXPECT_EQ(empty.leftTotal(), 0);
  EXPECT_EQ(empty.rightTotal(), 0);
  EXPECT_EQ(empty.difference(), 0);
  EXPECT_TRUE(empty.balances());
  EXPECT_EQ(empty.totalLabel(), QStringLiteral("Total"));

  const StatementSection mixed({tiny, negative, StatementRow(QStringLiteral("Capital"), kNone, 120.0)},
                               QStringLiteral("TRIAL BALANCE"));
  EXPECT_DOUBLE_EQ(mixed.leftTotal(), 120.5);
  EXPECT_DOUBLE_EQ(mixed.rightTotal(), 120.006);
  EXPECT_FALSE(mixed.balances());

  struct Case {
    double left, right;
    bool balances;
  } cases[] = {{1000.004, 1000.012, true}, {1000, 1000.02, false}, {1000, 1000.01, true}, {500, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    const StatementSection s({StatementRow(QStringLiteral("a"), c.left, kNone), StatementRow(QStringLiteral("b"), kNone, c.right)});
    EXPECT_NEAR(s.difference(), std::fabs(c.left - c.right), 1e-9);
    EXPECT_EQ(s.balances(), c.balances);
  }
  const StatementSection notANumber({StatementRow(QStringLiteral("a"), std::numeric_limits<double>::quiet_NaN(), kNone)});
  EXPECT_FALSE(notANumber.balances());
}

// The gross result carried down in the trading account and brought down in the profit and loss account:
// a loss lands on the credit side of the first and the debit side of the second.
TEST(StatementSection, GrossLossCarriedAndBroughtDown) {
  const double g = -4200;
  const StatementRow cd = statementPlace(QStringLiteral("Gross Loss"), Side::Left, g, QStringLiteral("c/d"));
  const StatementRow bd = statementPlace(QStringLiteral("Gross Loss"), Side::Right, g, QStringLiteral("b/d"));
  EXPECT_EQ(cd.rightFigure(), 4200);
  EXPECT_EQ(cd.leftFigure(), kNone);
  EXPECT_EQ(bd.leftFigure(), 4200);
  const StatementSection trading({StatementRow(QStringLiteral("Purchases"), 10200, kNone),
                                  StatementRow(QStringLiteral("Sales"), kNone, 6000), cd});
  EXPECT_TRUE(trading.balances());
}

}  // namespace statement_model_test
