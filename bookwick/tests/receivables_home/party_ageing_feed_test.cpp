// The party ageing feed's identity equality and row look-up, and the parties of the ageing cards: civil
// days since the oldest bill, which rows count, both orders and the short money text.
#include "final/receivables/party_ageing_feed.h"
#include "kits/qb/qb_widgets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace party_ageing_feed_test {

using namespace party_ageing;

Json row(const char* guid, Json amount, Json oldest = Json(), const char* name = "A") {
  return Json{{"ledger_guid", guid}, {"customer", name}, {"amount", amount}, {"oldest_bill_date", oldest}};
}

TEST(PartyAgeingCases, FeedEqualityByIdentity) {
  const auto rows = std::make_shared<const Json>(Json::array({row("L1", 10)}));
  const auto sameContent = std::make_shared<const Json>(*rows);
  const PartyAgeingFeed a("20260331", rows, true, false, nullptr, false, false);
  EXPECT_TRUE(a == PartyAgeingFeed("20260331", rows, true, false, nullptr, false, false));
  // A new answer equal in content is a new record.
  EXPECT_FALSE(a == PartyAgeingFeed("20260331", sameContent, true, false, nullptr, false, false));
  EXPECT_FALSE(a == PartyAgeingFeed("20260331", rows, false, true, nullptr, false, false));
  EXPECT_FALSE(a == PartyAgeingFeed("20260330", rows, true, false, nullptr, false, false));
  EXPECT_FALSE(a == PartyAgeingFeed("20260331", rows, true, false, nullptr, true, false));
  const auto split = std::make_shared<const bill_age_split::BillAgeSplit>();
  EXPECT_FALSE(a == PartyAgeingFeed("20260331", rows, true, false, split, false, false));
  // Numbers are the same when equal.
  EXPECT_TRUE(PartyAgeingFeed("d", std::make_shared<const Json>(5), false, false, nullptr, false, false) ==
              PartyAgeingFeed("d", std::make_shared<const Json>(5.0), false, false, nullptr, false, false));
}

TEST(PartyAgeingCases, RowFor) {
  const auto rows = std::make_shared<const Json>(
      Json::array({"L1", Json{{"ledger_guid", 42}, {"amount", 1}}, row("L1", 10), row("L1", 20)}));
  const PartyAgeingFeed feed("20260331", rows, true, false, nullptr, false, false);
  ASSERT_TRUE(feed.rowFor("L1"));
  EXPECT_EQ((*feed.rowFor("L1"))["amount"], 10);  // past the non-map, the first match
  EXPECT_TRUE(feed.rowFor("42"));                 // by the number's text
  EXPECT_FALSE(feed.rowFor("L9"));
  EXPECT_FALSE(PartyAgeingFeed("d", std::make_shared<const Json>(Json::object()), false, false, nullptr, false, false).rowFor("L1"));
  EXPECT_FALSE(PartyAgeingFeed("d", nullptr, false, false, nullptr, false, false).rowFor("L1"));
}

TEST(PartyAgeingCases, DaysBetween) {
  const struct {
    const char* from;
    const char* to;
    std::optional<int> days;
  } cases[] = {
      {"20240230", "20240301", 0},  // 30 February 2024 is 1 March
      {"20240101", "20240301", 60},
      {"20231231", "20240101", 1},
      {"20241301", "20250101", 0},  // month 13 carries into the next year
      {"20240301", "20240301", 0},
      {"20240302", "20240301", std::nullopt},  // after the as-on day
      {"2024031", "20240301", std::nullopt},
      {"2024-03-01", "20240301", std::nullopt},
      {"", "20240301", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(daysBetween(c.from, c.to), c.days);
  }
}

TEST(PartyAgeingCases, PartiesAndOrders) {
  const Json rows = Json::array({row("L1", "100", "20260101", "Bala"), row("L2", 0.005, "20250101"),
                                 row("L3", "x", "20250101"), 7, row("L4", 100, " 20260101 ", "Arun"),
                                 row("L5", 5000, Json(), "Chitra"), row("L6", 50, "20260331", "Dev")});
  const auto parties = partiesOf(rows, "20260331");
  ASSERT_EQ(parties.size(), 4u);  // half a paisa, unreadable and non-map rows left out
  EXPECT_EQ(parties[1].oldestBillDate, "20260101");
  EXPECT_EQ(parties[1].days, 89);
  const auto byDays = dayWise(parties, std::nullopt);
  // Equal days by amount, then name; 0 days before unknown.
  EXPECT_EQ(byDays[0].name, "Arun");
  EXPECT_EQ(byDays[1].name, "Bala");
  EXPECT_EQ(byDays[2].name, "Dev");
  EXPECT_EQ(byDays[3].name, "Chitra");
  EXPECT_EQ(dayWise(parties, 89).size(), 2u);
  EXPECT_EQ(dayWise(parties, 90).size(), 0u);
  const auto byAmount = balanceWise(parties);
  EXPECT_EQ(byAmount[0].name, "Chitra");
  EXPECT_EQ(byAmount[1].name, "Arun");
  EXPECT_NE(shortMoney(999.99), shortMoney(1000));
  EXPECT_EQ(shortMoney(999.99), QbMoney::exact(999.99));
  EXPECT_EQ(shortMoney(1000), QbMoney::compact(1000));
  EXPECT_EQ(shortMoney(-1000), QbMoney::compact(-1000));
}

}  // namespace party_ageing_feed_test
