// The cash and bank history's rows as the strip reads them: fractions held to 0..1 or no bar, amounts that
// do not read, the accessible label, the dates under the strip, and when the detail's pairs stand side by side.
#include "kits/qb/cash_bank_history.h"
#include "tests/support/qt_print.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace cash_bank_history_test {

TEST(CashBankHistoryRows, FractionsAmountsAndDates) {
  const struct {
    Json value;
    std::optional<double> fraction;
  } fractions[] = {{Json(1), 1.0}, {Json(0), 0.0}, {Json(0.25), 0.25}, {Json("0.5"), 0.5}, {Json(1.5), 1.0}, {Json(-0.2), 0.0},
                   {Json(std::numeric_limits<double>::quiet_NaN()), std::nullopt}, {Json("tall"), std::nullopt}, {Json(nullptr), std::nullopt}};
  for (const auto& c : fractions) EXPECT_EQ(cash_bank_history::fraction(c.value), c.fraction) << c.value.dump();
  EXPECT_EQ(cash_bank_history::amount(Json("n/a")), QStringLiteral("—"));
  EXPECT_EQ(cash_bank_history::amount(Json(1500)), QStringLiteral("₹1,500.00"));

  EXPECT_TRUE(cash_bank_history::pairSideBySide(400, 1.0));
  EXPECT_FALSE(cash_bank_history::pairSideBySide(300, 1.0));
  EXPECT_FALSE(cash_bank_history::pairSideBySide(400, 1.5));  // 15 × 1.5 is past 22

  CashBankBalanceHistoryState s;
  s.setRows(std::make_shared<const Json>(Json::array({{{"date", "20250331"}, {"balance_amount", 250000}, {"credit_amount", "1200.5"},
                                                       {"balance_fraction", 1}, {"credit_fraction", 0}}})),
            true);
  ASSERT_EQ(s.rows()->size(), 1);
  EXPECT_EQ(s.firstDate(), s.lastDate());  // one row: its date twice
  const QVariantMap r = s.rows()->get(0);
  EXPECT_EQ(r.value("balanceFraction").toDouble(), 1.0);
  EXPECT_EQ(r.value("creditFraction").toDouble(), 0.0);
  EXPECT_EQ(r.value("accessible").toString(), QStringLiteral("31-Mar-2025, money held ₹2,50,000.00, credit ₹1,200.50"));
  s.setRows(nullptr, false);
  EXPECT_TRUE(s.rows()->isEmpty());
}

}  // namespace cash_bank_history_test
