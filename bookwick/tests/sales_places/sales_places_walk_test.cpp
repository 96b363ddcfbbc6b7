// The walk of sales by place over a scripted world: prepared nodes, the display node of a single country,
// back, dates, tabs, the 300 ms search, paging, taps while reading, failures and the rows' texts.
#include "core/clock.h"
#include "final/home/sales/final_sales_geography.h"
#include "final/home/sales/sales_screen_ids.h"
#include "tests/sales_places/place_script.h"

#include <QTest>
#include <gtest/gtest.h>

namespace sales_places_walk_test {

using namespace place_script;

bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

struct Walk {
  Script script;
  CallRoutePtr route = script.route();
  FinalSalesGeographyState s;
  std::vector<std::pair<QString, QVariantMap>> opened;
  explicit Walk(bool embedded = false, const std::function<void(Knobs&)>& setup = {}) {
    if (setup) setup(*script.knobs);
    SalesServices services;
    services.open = [this](const QString& id, const QVariantMap& p) { opened.push_back({id, p}); };
    s.setServices(services);
    s.open({{"companyGuid", "C1"}, {"companyName", "Acme"}, {"fromDate", QDate(2025, 4, 1)}, {"toDate", QDate(2026, 3, 31)},
            {"call", QVariant::fromValue(route)}, {"embedded", embedded}});
  }
  bool settled() { return waitFor([&] { return !s.reading(); }); }
  Json path() const { return s.path(); }
  int lineOf(const QString& rowKey) const {
    const auto& lines = s.lineList();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].type == SalesPlaceLine::Row && lines[i].rowKey == rowKey) return int(i);
    return -1;
  }
  int lineOfType(int type) const {
    const auto& lines = s.lineList();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].type == type) return int(i);
    return -1;
  }
};

TEST(SalesPlacesWalk, ASingleCountryShowsItselfAtTheRoot) {
  Walk w;
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.script.reads(), 1);
  EXPECT_TRUE(w.s.singleCountry());
  EXPECT_EQ(w.s.preparedCount(), 2u) << "the root and India";
  ASSERT_TRUE(w.s.displayReply());
  EXPECT_EQ((*w.s.displayReply())["node"]["label"], "India") << "the map shows the single country";
  EXPECT_EQ(w.s.nodeLabel(), QStringLiteral("World")) << "the card keeps the root";
  EXPECT_FALSE(w.s.map()->showWorld()) << "no way back to the world";
  // Into India from its prepared node: no read; into Maharashtra: a read, bringing Pune.
  w.s.navigate(QVariantList{"India"});
  EXPECT_FALSE(w.s.reading());
  EXPECT_EQ(w.script.reads(), 1);
  EXPECT_EQ(w.s.nodeLabel(), QStringLiteral("India"));
  w.s.navigate(QVariantList{"India", "Maharashtra"});
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.script.reads(), 2);
  EXPECT_EQ(w.s.preparedCount(), 2u) << "replaced whole: Maharashtra and Pune";
  w.s.navigate(QVariantList{"India", "Maharashtra", "Pune"});
  EXPECT_FALSE(w.s.reading());
  EXPECT_EQ(w.script.reads(), 2);

  Walk two(false, [](Knobs& k) { k.twoCountries = true; });
  ASSERT_TRUE(two.settled());
  EXPECT_FALSE(two.s.singleCountry());
  EXPECT_EQ((*two.s.displayReply())["node"]["label"], "World");
  EXPECT_TRUE(two.s.map()->showWorld());
}

TEST(SalesPlacesWalk, BackWalksUpByTheCrumbs) {
  Walk w;
  ASSERT_TRUE(w.settled());
  w.s.navigate(QVariantList{"India", "Maharashtra", "Pune"});
  ASSERT_TRUE(w.settled());
  // Several crumbs: the parent crumb's path.
  EXPECT_TRUE(w.s.back());
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.path(), Json::array({"India", "Maharashtra"}));
  // A reply with a single crumb (an unavailable place has none): the path loses its last key.
  w.s.navigate(QVariantList{"India", "Maharashtra", "Nowhere", "Deeper"});
  ASSERT_TRUE(w.settled());
  EXPECT_TRUE(w.s.unavailable());
  EXPECT_EQ(w.s.unavailableText(), QStringLiteral("Sales by place is unavailable for this selection."));
  EXPECT_TRUE(w.s.back());
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.path(), Json::array({"India", "Maharashtra", "Nowhere"}));
  // At the root back does nothing here: the full screen then closes, the card stays.
  w.s.navigate(Json::array());
  ASSERT_TRUE(w.settled());
  EXPECT_FALSE(w.s.back());
  EXPECT_TRUE(w.path().empty());
}

TEST(SalesPlacesWalk, DatesTabsAndAnUnknownTab) {
  Walk w;
  ASSERT_TRUE(w.settled());
  w.s.navigate(QVariantList{"India"});
  const int reads = w.script.reads();
  // The same dates again: only the bar redraws.
  w.s.applyDates({{"fromYmd", "20250401"}, {"toYmd", "20260331"}, {"label", "This FY"}, {"key", "thisFy"}});
  EXPECT_EQ(w.script.reads(), reads);
  EXPECT_EQ(w.s.dates().label, QStringLiteral("This FY"));
  EXPECT_EQ(w.path(), Json::array({"India"}));
  // Other dates: the root, an empty search, a read.
  w.s.setSearch(QStringLiteral("Cust"));
  w.s.applyDates({{"fromYmd", "20240401"}, {"toYmd", "20250331"}, {"label", "Last FY"}, {"key", "lastFy"}});
  ASSERT_TRUE(w.settled());
  EXPECT_TRUE(w.path().empty());
  EXPECT_EQ(w.s.search(), QString());
  EXPECT_EQ(w.script.calls->back().second["fromDate"], "20240401");
  EXPECT_EQ(w.script.calls->back().second["query"], "");
  // A reply whose tabs lack the selected one switches to its first; a reply without tabs leaves none.
  w.s.setTab(QStringLiteral("customers"));
  EXPECT_FALSE(w.s.lineList().empty());
  EXPECT_EQ(w.s.lineList()[1].label, QStringLiteral("Customer 1"));
  w.s.navigate(QVariantList{"India", "Karnataka"});
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.s.tab(), QStringLiteral("customers")) << "Karnataka has no places tab";
  Walk bare(false, [](Knobs& k) { k.noTabs = true; });
  ASSERT_TRUE(bare.settled());
  bare.s.navigate(QVariantList{"India", "Maharashtra", "Pune"});
  ASSERT_TRUE(bare.settled());
  EXPECT_EQ(bare.s.tab(), QString());
  EXPECT_TRUE(bare.s.lineList().empty());
}

TEST(SalesPlacesWalk, SearchWaitsForTheLastKeystroke) {
  FakeClock clock;
  clock.setAutoAdvance(false);
  ScopedClock scoped(clock);
  Walk w;
  ASSERT_TRUE(w.settled());
  w.s.navigate(QVariantList{"India"});
  const int reads = w.script.reads();
  w.s.setSearch(QStringLiteral("C"));
  EXPECT_TRUE(w.s.reading());
  clock.advance(std::chrono::milliseconds(200));
  w.s.setSearch(QStringLiteral("Cu"));
  clock.advance(std::chrono::milliseconds(299));
  QTest::qWait(5);
  EXPECT_EQ(w.script.reads(), reads);
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(w.settled());
  ASSERT_EQ(w.script.reads(), reads + 1) << "one read with both letters";
  EXPECT_EQ(w.script.calls->back().second["query"], "Cu");
  EXPECT_EQ(w.s.nodeLabel(), QStringLiteral("India")) << "the place stays";
  // A keystroke and then back within 300 ms: no search read; the parent opens with an empty box.
  w.s.setSearch(QStringLiteral("Cus"));
  clock.advance(std::chrono::milliseconds(100));
  EXPECT_TRUE(w.s.back());
  EXPECT_EQ(w.s.search(), QString());
  clock.advance(std::chrono::milliseconds(400));
  QTest::qWait(5);
  EXPECT_EQ(w.script.reads(), reads + 1) << "the root came from the prepared nodes";
  EXPECT_TRUE(w.path().empty());
  EXPECT_FALSE(w.s.reading());
}

TEST(SalesPlacesWalk, PagingAndPreparedNodes) {
  Walk w;
  ASSERT_TRUE(w.settled());
  w.s.navigate(QVariantList{"India"});
  w.s.setTab(QStringLiteral("customers"));
  const int more = w.lineOfType(SalesPlaceLine::More);
  ASSERT_GE(more, 0);
  EXPECT_EQ(w.s.lineList()[size_t(more)].text, QStringLiteral("View all 12 customers"));
  EXPECT_LT(w.lineOfType(SalesPlaceLine::ShowTop), 0) << "three rows: no Show top 3";
  const int reads = w.script.reads();
  w.s.viewAll(w.s.lineList()[size_t(more)].section);
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.script.reads(), reads + 1);
  EXPECT_EQ(w.script.calls->back().second["limit"], 12);
  EXPECT_EQ(w.s.tab(), QStringLiteral("customers")) << "paging keeps the tab";
  EXPECT_GE(w.lineOfType(SalesPlaceLine::ShowTop), 0);
  EXPECT_LT(w.lineOfType(SalesPlaceLine::More), 0);
  // Back to 3 rows from the prepared India: no read.
  w.s.showTop();
  EXPECT_FALSE(w.s.reading());
  EXPECT_EQ(w.script.reads(), reads + 1);
  EXPECT_EQ(w.s.limit(), 3);
}

TEST(SalesPlacesWalk, TapsWhileReadingAndCrumbsAfterAFailure) {
  Walk w;
  ASSERT_TRUE(w.settled());
  w.s.navigate(QVariantList{"India", "Maharashtra"});
  ASSERT_TRUE(w.settled());
  w.script.knobs->delayMs = 200;
  w.s.setTab(QStringLiteral("customers"));
  w.s.setSearch(QStringLiteral("Customer"));
  ASSERT_TRUE(w.s.reading());
  const Json before = w.path();
  w.s.openCrumb(0);
  w.s.openLine(0);
  w.s.openCustomer(0);
  EXPECT_EQ(w.path(), before);
  EXPECT_TRUE(w.opened.empty());
  // The search read fails: the failure card; the crumbs of the reply shown still walk.
  w.script.knobs->fail = true;
  ASSERT_TRUE(waitFor([&] { return w.s.failed(); })) << w.s.reading() << " " << w.script.reads();
  EXPECT_FALSE(w.s.reading());
  ASSERT_TRUE(w.s.hasReply());
  ASSERT_EQ(w.s.crumbList().size(), 3u);
  w.script.knobs->fail = false;
  w.script.knobs->delayMs = 0;
  w.s.openCrumb(1);
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.path(), Json::array({"India"}));
  EXPECT_FALSE(w.s.failed());
  // Try again repeats the read.
  w.script.knobs->fail = true;
  w.s.navigate(QVariantList{"India", "Maharashtra", "Pune", "Khed"});
  ASSERT_TRUE(waitFor([&] { return w.s.failed(); }));
  w.script.knobs->fail = false;
  w.s.retry();
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.s.nodeLabel(), QStringLiteral("Khed"));
}

TEST(SalesPlacesWalk, RowsOpenTheirPlaceDrillOrCustomer) {
  Walk w;
  ASSERT_TRUE(w.settled());
  w.s.navigate(QVariantList{"India", "Maharashtra", "Pune"});
  ASSERT_TRUE(w.settled());
  // A place row: its district line only when it differs from the row's own name.
  const int pune = w.lineOf(QStringLiteral("Pune")), khed = w.lineOf(QStringLiteral("Khed"));
  ASSERT_GE(pune, 0);
  ASSERT_GE(khed, 0);
  EXPECT_EQ(w.s.lineList()[size_t(pune)].districtText, QString());
  EXPECT_EQ(w.s.lineList()[size_t(khed)].districtText, QStringLiteral("Pune district"));
  EXPECT_EQ(w.s.lineList()[size_t(khed)].levelText, QStringLiteral("Town"));
  w.s.openLine(khed);
  ASSERT_TRUE(w.settled());
  EXPECT_EQ(w.path(), Json::array({"India", "Maharashtra", "Pune", "Khed"}));
  w.s.setTab(QStringLiteral("customers"));
  w.s.viewAll(0);
  ASSERT_TRUE(w.settled());
  // Share lines: "—" without a share, "voucher" for one.
  const auto& lines = w.s.lineList();
  EXPECT_EQ(lines[size_t(w.lineOf("C1"))].shareLine(), QStringLiteral("12.50% of selected place Sales · 3 vouchers"));
  EXPECT_EQ(lines[size_t(w.lineOf("C3"))].shareLine(), QStringLiteral("— of selected place Sales · 3 vouchers"));
  EXPECT_EQ(lines[size_t(w.lineOf("C12"))].shareLine(), QStringLiteral("12.50% of selected place Sales · 1 voucher"));
  // A customer without a ledger GUID: the row opens the place's drill, the name opens nothing.
  const int c5 = w.lineOf("C5");
  EXPECT_FALSE(lines[size_t(c5)].customerLink);
  w.s.openCustomer(c5);
  EXPECT_TRUE(w.opened.empty());
  w.s.openLine(c5);
  ASSERT_EQ(w.opened.size(), 1u);
  EXPECT_EQ(w.opened[0].first, ScreenIds::salesDrill);
  EXPECT_EQ(w.opened[0].second.value("kind").toString(), QStringLiteral("customer"));
  EXPECT_EQ(w.opened[0].second.value("drillKey").toString(), QStringLiteral("C5"));
  const Json sel = Json::parse(w.opened[0].second.value("selection").toString().toStdString());
  EXPECT_EQ(sel["geoPath"], Json::array({"India", "Maharashtra", "Pune", "Khed"}));
  // One with a GUID: its name opens the customer's snapshot for the period.
  w.s.openCustomer(w.lineOf("C1"));
  ASSERT_EQ(w.opened.size(), 2u);
  EXPECT_EQ(w.opened[1].first, QStringLiteral("customerSnapshot"));
  EXPECT_EQ(w.opened[1].second.value("ledgerGuid").toString(), QStringLiteral("L1"));
  EXPECT_EQ(w.opened[1].second.value("fromDate").toString(), QStringLiteral("20250401"));
}

TEST(SalesPlacesWalk, RepliesForAnotherPeriodOrPathFail) {
  for (const bool otherPath : {false, true}) {
    Walk w(false, [&](Knobs& k) {
      if (otherPath) k.otherPath = true;
      else k.echoFrom = "20240401";
    });
    ASSERT_TRUE(waitFor([&] { return w.s.failed(); })) << otherPath;
    EXPECT_FALSE(w.s.hasReply());
    EXPECT_TRUE(w.s.lineList().empty());
  }
}

TEST(SalesPlacesWalk, NewInputsStartAgainAtTheRoot) {
  Walk w(true);
  ASSERT_TRUE(w.settled());
  w.s.navigate(QVariantList{"India", "Maharashtra"});
  ASSERT_TRUE(w.settled());
  w.s.toggleMap();
  const int reads = w.script.reads();
  // The same inputs (a new name only): nothing read.
  w.s.open({{"companyGuid", "C1"}, {"companyName", "Acme Ltd"}, {"fromDate", QDate(2025, 4, 1)}, {"toDate", QDate(2026, 3, 31)},
            {"call", QVariant::fromValue(w.route)}, {"embedded", true}});
  EXPECT_EQ(w.script.reads(), reads);
  EXPECT_EQ(w.path(), Json::array({"India", "Maharashtra"}));
  // Another period: the root, read afresh; the map stays hidden.
  w.s.open({{"companyGuid", "C1"}, {"companyName", "Acme Ltd"}, {"fromDate", QDate(2025, 4, 1)}, {"toDate", QDate(2025, 9, 30)},
            {"call", QVariant::fromValue(w.route)}, {"embedded", true}});
  ASSERT_TRUE(w.settled());
  EXPECT_TRUE(w.path().empty());
  EXPECT_EQ(w.script.reads(), reads + 1);
  EXPECT_EQ(w.script.calls->back().second["toDate"], "20250930");
  EXPECT_FALSE(w.s.mapShown());
  EXPECT_FALSE(w.s.back()) << "the card at its root does nothing";
}

}  // namespace sales_places_walk_test
