// The stock headline's value on several days in one read, each day as it reads alone: days after the same
// closing whose stock lines overlap, days before any closing (the opening batches, or an item's own opening
// balance), an item valued at the rate of a later closing, and the profit statement's stock at both ends.
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "tests/sql_lab/stock_shelf_cloud.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace stock_headline_days_test {

using namespace stock_shelf_cloud;

std::string moneyText(std::int64_t paise) {
  std::string cents = std::to_string(paise % 100);
  return std::to_string(paise / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

class StockHeadlineDays : public ::testing::Test {
 protected:
  void SetUp() override {
    shelf.putShelf();
    IngestApi api(shelf.cloud.client.get());
    const std::string co = kCompany.toStdString();
    // Saffron: an opening balance of its own and a closing only at the end of March. Cloves: closed at the
    // end of February without a rate, at the end of March with one.
    Json items = Json::array();
    items.push_back({{"stock_item_guid", "it-13"}, {"name", "Saffron 1 g"}, {"base_units", "pkt"}, {"parent", "Spices"}, {"opening_balance", 40}});
    items.push_back({{"stock_item_guid", "it-14"}, {"name", "Cloves 100 g"}, {"base_units", "pkt"}, {"parent", "Spices"}});
    testing_support::run(api.ingest(QStringLiteral("stock_items"), items, kCompany));
    Json closings = Json::array();
    closings.push_back({{"company_guid", co}, {"stock_item_guid", "it-13"}, {"closing_balance", 40}, {"closing_value", 500.0},
                        {"closing_rate", 12.5}, {"closing_date", "20260331"}});
    closings.push_back({{"company_guid", co}, {"stock_item_guid", "it-14"}, {"closing_balance", 10}, {"closing_value", 500.0},
                        {"closing_date", "20260228"}});
    closings.push_back({{"company_guid", co}, {"stock_item_guid", "it-14"}, {"closing_balance", 12}, {"closing_value", 840.0},
                        {"closing_rate", 70}, {"closing_date", "20260331"}});
    testing_support::run(api.stockItemClosingBalance(kCompany, closings, std::nullopt));
    // Rice's opening stock in two batches: 15 bags.
    Json batches = Json::array();
    batches.push_back({{"stock_item_guid", "it-01"}, {"batch_name", "Primary Batch"}, {"opening_balance", 10}});
    batches.push_back({{"stock_item_guid", "it-01"}, {"batch_name", "B2"}, {"opening_balance", 5}});
    testing_support::run(api.ingest(QStringLiteral("stock_item_batch_allocation"), batches, kCompany));

    Json vouchers = Json::array(), lines = Json::array();
    const auto voucher = [&](const char* guid, const char* day, bool cancelled, const char* item, const char* qty, bool in) {
      vouchers.push_back({{"voucher_guid", guid}, {"date", day}, {"voucher_type", in ? "Purchase" : "Sales"}, {"is_cancelled", cancelled}});
      lines.push_back({{"voucher_guid", guid}, {"stock_item_name", item}, {"actual_qty", qty}, {"is_deemed_positive", in}});
    };
    voucher("v-feb", "20260210", false, "Basmati Rice 25 kg", "4 bag", true);
    voucher("v-rice", "20260305", false, "Basmati Rice 25 kg", "10 bag", true);
    voucher("v-cancelled", "20260312", true, "Toor Dal 30 kg", "100 bag", true);
    voucher("v-oil", "20260315", false, "Sunflower Oil 15 L", "5 tin", false);
    voucher("v-cloves", "20260315", false, "Cloves 100 g", "2 pkt", true);
    voucher("v-dal", "20260405", false, "Toor Dal 30 kg", "1 bag", true);
    testing_support::run(api.ingest(QStringLiteral("vouchers"), vouchers, kCompany));
    testing_support::run(api.ingest(QStringLiteral("voucher_inventory_entries"), lines, kCompany));
  }

  // What each day holds at cost, in paise, worked out by hand from the uploads above.
  static std::map<std::string, std::int64_t> expected() {
    std::int64_t february = 0;
    for (const ShelfItem& i : shelfItems()) february += std::llround(StockShelfCloud::rupees(i.quantity * 0.5 * i.rate) * 100);
    const std::int64_t saffron = 50000, clovesFeb = 50000, clovesMarch = 84000;
    return {
        // No closing yet: Rice's 15 opening bags at its first rate (1,850), Saffron's 40 at 12.50.
        {"20260120", 15 * 185000 + saffron},
        {"20260220", 19 * 185000 + saffron},
        // From the February closing: Rice 60 + 10 bags; Saffron has no closing there and did not move.
        {"20260310", february + clovesFeb + 10 * 185000},
        // Oil 40 - 5 tins; Cloves 10 + 2 at the March rate, the February closing having none.
        {"20260320", february + 10 * 185000 - 5 * 210000 + 12 * 7000},
        {"20260331", kMarchTotalPaise + saffron + clovesMarch},
        {"20260415", kMarchTotalPaise + saffron + clovesMarch + 340000},
    };
  }

  Json profit(const std::string& from, const std::string& to) {
    return cloud_standin::profitStatement(shelf.store->connection(), Json{{"company_guid", kCompany.toStdString()}, {"from_date", from}, {"to_date", to}},
                                          cloud_standin::HomeFiguresSwitches{});
  }

  StockShelfCloud shelf;
};

TEST_F(StockHeadlineDays, EveryDayOfOneReadIsThatDayAloneAndTheBooks) {
  const std::string co = kCompany.toStdString();
  std::vector<std::string> days;
  for (const auto& [day, paise] : expected()) days.push_back(day);
  const auto together = cloud_standin::stockHeadlineValues(shelf.store->connection(), co, days);
  ASSERT_EQ(together.size(), days.size());
  for (const auto& [day, paise] : expected()) {
    ASSERT_TRUE(together.count(day)) << day;
    EXPECT_EQ(together.at(day), std::optional<std::string>(moneyText(paise))) << day;
    EXPECT_EQ(cloud_standin::stockHeadlineValue(shelf.store->connection(), co, day), together.at(day)) << day;
  }
  // A company with nothing stored: every asked day is there, without a value.
  const auto none = cloud_standin::stockHeadlineValues(shelf.store->connection(), "co-none", {"20260120", "20260331"});
  ASSERT_EQ(none.size(), 2u);
  for (const auto& [day, value] : none) EXPECT_FALSE(value) << day;
}

TEST_F(StockHeadlineDays, TheProfitsStockIsTheHeadlineTheDayBeforeAndOnTheLastDay) {
  const std::map<std::string, std::int64_t> on = expected();
  const struct {
    const char *from, *to, *before;
  } periods[] = {
      {"20260221", "20260320", "20260220"},  // from before any closing to after the first
      {"20260311", "20260320", "20260310"},  // both ends after the same closing
      {"20260401", "20260415", "20260331"},  // from a month end
  };
  for (const auto& p : periods) {
    const Json reply = profit(p.from, p.to);
    EXPECT_EQ(reply["figures"]["opening_stock"], moneyText(on.at(p.before))) << p.from;
    EXPECT_EQ(reply["figures"]["closing_stock"], moneyText(on.at(p.to))) << p.to;
  }
}

}  // namespace stock_headline_days_test
