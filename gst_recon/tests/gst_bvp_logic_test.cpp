// How both reviews read, word and order the comparison's rows, and the statement's money text.
#include "services/gst/gst_bvp_logic.h"

#include <gtest/gtest.h>

namespace gst_bvp_logic_test {

TEST(GstBvpLogic, StatementMoney) {
  const std::vector<std::pair<double, QString>> cases{
      {12345.6, "12,345.60"}, {1234.5, "1234.50"},  {-12345.6, "(12,345.60)"}, {0, "0.00"},
      {-0.0, "0.00"},         {1234567.5, "12,34,567.50"}, {999.995, "1000.00"}, {0.125, "0.13"},
      {99999.999, "1,00,000.00"}};
  for (const auto& [x, want] : cases) EXPECT_EQ(gstStatementMoney(x), want) << x;
}

}  // namespace gst_bvp_logic_test
