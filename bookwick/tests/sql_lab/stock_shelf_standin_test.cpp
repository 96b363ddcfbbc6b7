// The cloud stand-in's three stock calls, over the closings its PostgreSQL holds after the shelf's rows came
// in through the ingest routes.
#include "core/errors.h"
#include "tests/sql_lab/stock_shelf_cloud.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <cmath>

namespace stock_shelf_standin_test {

using namespace stock_shelf_cloud;
using testing_support::run;

// Each test gets a fresh fixture: building shelf drops the ingest tables, makes a new store and
// selects ws-1, then SetUp fills it. Nothing a test changes in the store, the export cap or the
// fault queue reaches the next one.
class StockShelfStandinTest : public ::testing::Test {
 protected:
  void SetUp() override { shelf.putShelf(); }

  // Fills in kCompany only when the arguments name no company, so a test can ask for another
  // company by passing its own companyGuid.
  Json call(const char* name, Json args) {
    if (!args.contains("companyGuid")) args["companyGuid"] = kCompany.toStdString();
    return run(ApiClient::instance().rpc(QString::fromLatin1(name), std::move(args)));
  }
  // This reply is read at its top level, while the two godown helpers below unwrap "answer" first.
  Json items(const char* day, const char* search = "") {
    return call("getFinalStockMoneyItemsExport", {{"asOnDate", day}, {"search", search}, {"offset", 0}});
  }
  Json godownItems(const QString& godown, const char* day) {
    return call("exportFinalStockMoneyGodowns",
                {{"asOnDate", day}, {"godownGuid", godown.toStdString()}, {"search", ""}, {"offset", 0}})["answer"];
  }
  Json godowns(const char* day, int offset = 0, int pageSize = 100) {
    return call("getFinalStockMoneyGodowns",
                {{"asOnDate", day}, {"search", ""}, {"offset", offset}, {"pageSize", pageSize}})["answer"];
  }
  // Each value is rounded to whole paise before it is added, so the sum compares exactly with
  // kMarchTotalPaise. Rows whose value is null, such as the packing bags, add nothing.
  static std::int64_t paiseOf(const Json& rows) {
    std::int64_t sum = 0;
    for (const Json& r : rows)
      if (r["value"].is_number()) sum += std::llround(r["value"].get<double>() * 100);
    return sum;
  }

  stock_shelf_cloud::StockShelfCloud shelf;
};

TEST_F(StockShelfStandinTest, ADateReadsItsOwnDayFromTheLatestClosingOnOrBeforeIt) {
  struct Case {
    const char* asked;
    const char* closing;  // the closing the day starts from (no stock lines follow it here); null: none that early
    std::int64_t paise;
  };
  // The dates sit on the edges of the two closings: 30 March is one day short of the March closing
  // and falls back to February's, 27 February is one day before the first closing, and 2099 shows
  // that a far later date still reads March.
  for (const Case& c : {Case{"20260415", "20260331", kMarchTotalPaise}, Case{"20260331", "20260331", kMarchTotalPaise},
                        Case{"20260330", "20260228", kMarchTotalPaise / 2}, Case{"20991231", "20260331", kMarchTotalPaise},
                        Case{"20260227", nullptr, 0}}) {
    SCOPED_TRACE(c.asked);
    const Json reply = items(c.asked);
    EXPECT_EQ(reply["company_guid"], kCompany.toStdString());
    EXPECT_EQ(reply["as_on_date"], c.asked);
    EXPECT_EQ(reply["export_mode"], true);
    EXPECT_EQ(reply["has_more"], false);
    // The day itself is read, so no note says the figures are of another day.
    EXPECT_EQ(reply["closing_date"], c.asked);
    // Only whether closing is null counts here: twelve items once a closing exists, none before
    // the first.
    EXPECT_EQ(reply["matched_item_count"], c.closing ? 12 : 0);
    EXPECT_EQ(paiseOf(reply["rows"]), c.paise);
    EXPECT_FALSE(reply.contains("value_note"));
  }
}

TEST_F(StockShelfStandinTest, ItemRowsCarryQuantityValueAtCostAndRateHighestValueFirst) {
  const Json rows = items("20260415")["rows"];
  // Must stop the test on a wrong count, since the loop indexes shelfItems() by the reply's row
  // number.
  ASSERT_EQ(rows.size(), 12u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const ShelfItem& want = shelfItems()[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(rows[i]["item_guid"], want.guid);
    EXPECT_EQ(rows[i]["name"], want.name);
    EXPECT_EQ(rows[i]["unit"], want.unit);
    EXPECT_EQ(rows[i]["stock_group"], want.group);
    EXPECT_DOUBLE_EQ(rows[i]["quantity"].get<double>(), want.quantity);
    EXPECT_DOUBLE_EQ(rows[i]["rate"].get<double>(), want.rate);
    EXPECT_DOUBLE_EQ(rows[i]["value"].get<double>(), StockShelfCloud::rupees(want.quantity * want.rate));
    EXPECT_EQ(rows[i]["exact_decimal"]["value"], rows[i]["value"]);
  }
  // Row 10 is it-11, Mustard Seeds: 45 × 68.4 = 3078, written with both decimals even when they
  // are zero.
  EXPECT_EQ(rows[10]["exact_decimal"]["text"], "3078.00");  // exact, in paise
}

TEST_F(StockShelfStandinTest, SearchFiltersAndTheExportCapSaysMoreRowsExist) {
  // Upper case on purpose: the name holds "Oil", so the match has to ignore case.
  const Json oil = items("20260415", "OIL");
  ASSERT_EQ(oil["rows"].size(), 1u);
  EXPECT_EQ(oil["rows"][0]["name"], "Sunflower Oil 15 L");
  EXPECT_EQ(oil["matched_item_count"], 1);
  // Seven names contain "kg", from Basmati Rice to Rock Salt; the gram and litre packs drop out.
  EXPECT_EQ(items("20260415", "kg")["matched_item_count"], 7);

  // The cap cuts the rows but not matched_item_count, which still tells all twelve. It stays at 5
  // for the rest of this test, and "salt" with its single match fits under it.
  shelf.ingest->stockExportCap = 5;
  const Json capped = items("20260415");
  EXPECT_EQ(capped["rows"].size(), 5u);
  EXPECT_EQ(capped["has_more"], true);
  EXPECT_EQ(capped["matched_item_count"], 12);
  EXPECT_EQ(items("20260415", "salt")["has_more"], false);
}

TEST_F(StockShelfStandinTest, AGodownsItemsAreTheSumsOfTheirBatchesThere) {
  const Json main = godownItems(kMain, "20260415");
  EXPECT_EQ(main["company_guid"], kCompany.toStdString());
  EXPECT_EQ(main["as_on_date"], "20260415");
  EXPECT_EQ(main["godown_guid"], kMain.toStdString());
  EXPECT_EQ(main["has_more"], false);
  ASSERT_EQ(main["rows"].size(), 6u);
  EXPECT_EQ(main["matching_rows"], 6);
  EXPECT_EQ(main["rows"][0]["item_guid"], "it-01");
  EXPECT_DOUBLE_EQ(main["rows"][0]["quantity"].get<double>(), 120);  // two batches
  EXPECT_DOUBLE_EQ(main["rows"][0]["rate"].get<double>(), 1850);
  // Dal is third in the whole company at 136000, but only 30 of its 40 bags lie here: 30 × 3400 =
  // 102000, which puts it behind Sugar at 129000.
  const Json& dal = main["rows"][3];
  EXPECT_EQ(dal["name"], "Toor Dal 30 kg");
  EXPECT_DOUBLE_EQ(dal["quantity"].get<double>(), 30);
  EXPECT_DOUBLE_EQ(dal["value"].get<double>(), 102000);

  const Json shop = godownItems(kShop, "20260415");
  // Eight rows: the 10 bags of dal left over from Main Godown, the six items with no main batches,
  // and the packing bags.
  ASSERT_EQ(shop["rows"].size(), 8u);
  std::int64_t both = paiseOf(main["rows"]) + paiseOf(shop["rows"]);
  // 76200000 paise in Main Godown and 10662100 in the shop make the company total, so the dal
  // split over both is counted once.
  EXPECT_EQ(both, kMarchTotalPaise);
  // The packing bags are no item of the books: listed by name, with no GUID and no cost rate to value them.
  bool bagsWithoutGuid = false;
  for (const Json& r : shop["rows"])
    if (r["name"] == "Loose Packing Bags") bagsWithoutGuid = r["item_guid"].is_null() && r["value"].is_null();
  EXPECT_TRUE(bagsWithoutGuid);
  // February: everything was in Main Godown.
  EXPECT_EQ(godownItems(kShop, "20260330")["rows"].size(), 0u);
  // The February rows put half of every item in Main Godown, so the six that lie wholly in the
  // shop by March are listed here too.
  EXPECT_EQ(godownItems(kMain, "20260330")["rows"].size(), 12u);
}

TEST_F(StockShelfStandinTest, TheGodownListPagesByPageSizeAndHoldsOnlyGodownsWithStockThatDay) {
  // A page of one row forces the two stocked godowns onto two pages, so has_more is seen both true
  // and false.
  const Json first = godowns("20260415", 0, 1);
  EXPECT_EQ(first["company_guid"], kCompany.toStdString());
  EXPECT_EQ(first["as_on_date"], "20260415");
  ASSERT_EQ(first["rows"].size(), 1u);
  EXPECT_EQ(first["rows"][0]["godown_guid"], kMain.toStdString());
  EXPECT_EQ(first["rows"][0]["name"], "Main Godown");
  EXPECT_EQ(first["has_more"], true);
  const Json second = godowns("20260415", 1, 1);
  ASSERT_EQ(second["rows"].size(), 1u);
  EXPECT_EQ(second["rows"][0]["name"], "Shop Floor");
  EXPECT_EQ(second["has_more"], false);
  EXPECT_EQ(godowns("20260415")["rows"].size(), 2u);  // the empty yard holds nothing
  EXPECT_EQ(godowns("20260330")["rows"].size(), 1u);
}

TEST_F(StockShelfStandinTest, FaultsComeFromTheQueueAndBadAsksAreRefused) {
  // The queued fault is used up by the next call of that name, so the order of the two calls below
  // matters.
  shelf.cloud.standin.queueFault(QStringLiteral("getFinalStockMoneyItemsExport"), {standin_http::Fault::Html502});
  EXPECT_THROW(items("20260415"), std::exception);
  EXPECT_EQ(items("20260415")["rows"].size(), 12u);  // one fault, then the normal reply

  shelf.cloud.standin.queueFault(QStringLiteral("getFinalStockMoneyGodowns"), {standin_http::Fault::Slow, 300});
  // Started after the fault is queued and right before the call, so the time measured is that of
  // the delayed reply, which still arrives whole.
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(godowns("20260415")["rows"].size(), 2u);
  EXPECT_GE(timer.elapsed(), 300);

  // In turn: a date with dashes, a day that February does not have, and a negative offset. They go
  // through call directly, which still adds the company, so that is not what gets them refused.
  for (const Json& bad : {Json{{"asOnDate", "2026-03-31"}}, Json{{"asOnDate", "20260231"}},
                          Json{{"asOnDate", "20260415"}, {"offset", -1}}}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_THROW(call("getFinalStockMoneyItemsExport", bad), std::exception);
  }
  // Without a godown the export lists the godowns themselves; a godown named by an empty text is refused.
  const Json listed = call("exportFinalStockMoneyGodowns", {{"asOnDate", "20260415"}})["answer"];
  EXPECT_EQ(listed["view"], "godowns");
  EXPECT_EQ(listed["rows"].size(), 2u);
  EXPECT_FALSE(listed.contains("godown_guid"));
  EXPECT_THROW(call("exportFinalStockMoneyGodowns", {{"asOnDate", "20260415"}, {"godownGuid", ""}}), std::exception);
  // A page size of 501 is refused, where the helper's default of 100 is accepted.
  EXPECT_THROW(godowns("20260415", 0, 501), std::exception);

  // A company another workspace holds is not read for this one.
  shelf.store->handle("company", Json{{"company", {{"company_guid", "237d4626-672a-4a56-8df8-9a21a74f0a6f"}, {"company_name", "Other"}}}}, "ws-9");
  // The company was stored under ws-9 while the signed-in account has ws-1 selected; call keeps
  // the companyGuid given here.
  EXPECT_THROW(call("getFinalStockMoneyItemsExport", {{"companyGuid", "237d4626-672a-4a56-8df8-9a21a74f0a6f"}, {"asOnDate", "20260415"}}),
               std::exception);
}

}  // namespace stock_shelf_standin_test
