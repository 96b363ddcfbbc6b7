// The profit pages' money texts as tables: whole paise from decimal texts, and the two display forms.
#include "final/question_bank/question_api/profit_money.h"
#include "kits/report/onb_fmt.h"
#include "velmora_exact_decimal/exact_decimal.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {
// The expected display texts use the true minus sign U+2212, while the input amounts and the text
// from fromPaise carry the ASCII hyphen. The two are different characters, so swapping them fails
// the comparison.
const QString kMinus = u"\u2212"_s;
const QString kRupee = u"\u20B9"_s;
}  // namespace

TEST(ProfitComparisonCases, PaiseRoundHalfAwayFromZeroOnTheThirdDecimal) {
  // Amounts are JSON values, and only plain decimal strings count. A JSON number, a leading plus,
  // a grouping comma or an exponent gives 0 paise, while outer spaces are ignored. "1.235" is
  // 123.5 paise and becomes 124. The last row exceeds 64 bits, so paise cannot pass through a
  // machine integer.
  const struct {
    Json amount;
    const char* paise;
  } cases[] = {
      {"1.235", "124"}, {"-1.235", "-124"}, {"1.2349", "123"}, {"-0.004", "0"}, {"-0.005", "-1"}, {"+5", "0"},
      {"", "0"},        {"word", "0"},      {"0.00", "0"},     {" 12.5 ", "1250"}, {"1,250.00", "0"}, {"1e3", "0"},
      {12, "0"},        {"99999999999999999999.99", "9999999999999999999999"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(profit_money::paise(c.amount).unscaledText(), QString::fromLatin1(c.paise)) << c.amount.dump();
  EXPECT_EQ(profit_money::fromPaise(LedgerMovementDecimal(std::int64_t(5))), u"0.05"_s);
  EXPECT_EQ(profit_money::fromPaise(LedgerMovementDecimal(std::int64_t(-124))), u"-1.24"_s);
  // Zero is judged after rounding: -0.4 paise becomes 0, while -0.5 paise becomes -1.
  EXPECT_TRUE(profit_money::isZero("-0.004"));
  EXPECT_FALSE(profit_money::isZero("-0.005"));
}

TEST(ProfitComparisonCases, CompactShowsPaiseOnlyBelowAThousandRupees) {
  // Below a thousand, paise appear only when they are not zero, so "999.00" takes the report kit's
  // form. A plus appears only in the signed form, and zero has no sign in either direction.
  const struct {
    Json amount;
    bool signedForm;
    QString text;
  } cases[] = {
      {"999.99", false, kRupee + u"999.99"_s},
      {"999.00", false, OnbFmt::compact(999.0)},
      {"1000.01", false, OnbFmt::compact(1000.01)},
      {"-250.50", false, kMinus + kRupee + u"250.50"_s},
      {"-0.005", false, kMinus + kRupee + u"0.01"_s},
      {"0.00", true, OnbFmt::compact(0.0)},
      {"-0.00", true, OnbFmt::compact(0.0)},
      {"120000", true, u"+"_s + OnbFmt::compact(120000.0)},
      {"-1.235", true, kMinus + kRupee + u"1.24"_s},
      {"word", true, OnbFmt::compact(0.0)},
  };
  for (const auto& c : cases) EXPECT_EQ(profit_money::compact(c.amount, c.signedForm), c.text) << c.amount.dump();
  // The compact form never carries the report kit's debit mark: the sign is in front.
  EXPECT_FALSE(profit_money::compact("-5000").contains(u"Dr"_s));
}

TEST(ChangeReasonsAndMarginCases, MoneyIsExactBelowAThousandAndUnbrokenAbove) {
  EXPECT_EQ(profit_money::money("999.50"), kRupee + u"999.50"_s);
  EXPECT_EQ(profit_money::money("500"), kRupee + u"500.00"_s);
  const QString thousand = profit_money::money("1000");
  // Ordinary spaces become U+00A0 so that the amount cannot wrap across two lines.
  EXPECT_EQ(thousand, OnbFmt::compact(1000.0).replace(u' ', QChar(0x00A0)));
  EXPECT_FALSE(thousand.contains(u' '));
  // Unreadable input gives a dash here, whereas compact shows it as zero.
  EXPECT_EQ(profit_money::money("x"), u"—"_s);
  EXPECT_EQ(profit_money::money(nullptr), u"—"_s);
  EXPECT_EQ(profit_money::money("-1500.00", true), kMinus + profit_money::money("1500.00"));
  EXPECT_EQ(profit_money::money("12.00", true), u"+"_s + kRupee + u"12.00"_s);
  EXPECT_EQ(profit_money::money("12.00"), kRupee + u"12.00"_s);
  EXPECT_EQ(profit_money::money("0.00", true), kRupee + u"0.00"_s);
  // Rounded on the text's digits: a double would give 0.01 less here.
  EXPECT_EQ(profit_money::money("1.005"), kRupee + u"1.01"_s);
  // Rounding comes before the choice of form: 999.995 becomes 1000.00 and so takes the compact
  // form.
  EXPECT_EQ(profit_money::money("999.995"), OnbFmt::compact(1000.0).replace(u' ', QChar(0x00A0)));
}
