// The home's small decisions: the hero's tone at the sign's edge, avatar initials, and the balances
// list's largest-amount fold with rows whose amount does not read.
#include "final/receivables/receivables_home_texts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace receivables_home_texts_test {

using namespace receivables_home;

// The sign alone picks label and colour: zero and a null value take the receivables side, and the
// text "-0.01" is read as a number. The size is 27 below 360 wide or when the flag is set,
// whatever the width.
TEST(ReceivablesHomeSections, HeroToneAndSize) {
  EXPECT_EQ(heroTone(Json(-1500)).label, "Net credit balance");
  EXPECT_EQ(heroTone(Json(-1500)).colour.rgba(), 0xFFB42318u);
  EXPECT_EQ(heroTone(Json(0)).label, "Net receivables");
  EXPECT_EQ(heroTone(Json(0)).colour.rgba(), 0xFF15803Du);
  EXPECT_EQ(heroTone(Json()).label, "Net receivables");
  EXPECT_EQ(heroTone(Json("-0.01")).label, "Net credit balance");
  EXPECT_EQ(heroSize(false, 359), 27);
  EXPECT_EQ(heroSize(false, 360), 32);
  EXPECT_EQ(heroSize(true, 800), 27);
  EXPECT_FALSE(largeText(1.4));
  EXPECT_TRUE(largeText(1.41));
}

// Two words give their first letters, one word its first two. "&" ends a word, "É" does not count
// as a letter ("mile Zola" gives MZ), and a name with no letters gives "·".
TEST(ReceivablesHomeSections, Initials) {
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {{"Asha Lakshmi", "AL"}, {"ab", "AB"}, {"Abhay", "AB"}, {"x", "X"}, {"  -- ", "·"}, {"", "·"},
               {"r&d/works co", "RD"}, {"Émile Zola", "MZ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(initials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials));
  }
}

TEST(ReceivablesHomeSections, LargestFoldAndBars) {
  const Json rows = Json::array({{{"amount", "400"}}, {{"credit_amount", 1000}, {"amount", 99999}}, {{"amount", "n/a"}},
                                 {{"amount", nullptr}}, 3});
  EXPECT_EQ(largestAmount(rows), 1000);  // the credit amount wins over its row's amount
  EXPECT_EQ(rowAmount(rows[2]), std::nullopt);
  EXPECT_DOUBLE_EQ(barFraction(rowAmount(rows[0]), 1000), 0.4);
  EXPECT_EQ(barFraction(rowAmount(rows[2]), 1000), 0);
  EXPECT_EQ(barFraction(-5, 1000), 0);
  // A largest amount of 0 gives an empty bar, not a division by zero.
  EXPECT_EQ(barFraction(50, 0), 0);
  // The fold starts at 0, so negative amounts cannot pull it below.
  EXPECT_EQ(largestAmount(Json::array({{{"amount", -10}}})), 0);
}

}  // namespace receivables_home_texts_test
