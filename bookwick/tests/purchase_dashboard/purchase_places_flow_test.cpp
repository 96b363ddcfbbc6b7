// Purchases by place over a scripted places call on a fake clock: the search's wait and limit, "Load more",
// periods, the heading of a level without activity, a month node, what a row opens, a voucher opening that a
// new read overtakes, and a closed page's reply.
#include "core/clock.h"
#include "core/errors.h"
#include "final/purchase/screen/purchase_dashboard_ids.h"
#include "final/purchase/screen/purchase_places_screen.h"
#include "tests/support/test_support.h"
#include "tests/support/scripted_reply_delay.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>

namespace purchase_places_flow_test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const Json kTags{{"entity", {"place"}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}};

struct Script {
  std::vector<std::pair<QString, Json>> asked;
  std::deque<std::chrono::milliseconds> delays;
  std::function<void(Json&)> change;
  bool fail = false;
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      asked.emplace_back(name, params);
      co_await replyDelay(delays, fail);
      if (name != u"getFinalPurchasePlaces"_s) {
        // The voucher's proof: the overview at the voucher drill, answering that voucher.
        Json sel = params;
        for (const char* k : {"question_id", "offset", "limit", "export"}) sel.erase(k);
        const char* id = "purchase.overview";
        co_return Json{{"question_id", id}, {"state", "available"}, {"selection", sel}, {"tags", kTags}, {"title", "Purchases"},
                       {"question", {{"id", id}, {"wording", "How much did we purchase?"}, {"destination", "built_purchase_question"}, {"tags", kTags}}},
                       {"field_info", Json::object()}, {"export", {{"columns", Json::array()}}}, {"offset", 0}, {"row_count", 0},
                       {"shown_count", 0}, {"has_more", false}, {"hero", {{"label", "Bill"}, {"value", "100.5"}, {"kind", "money"}}},
                       {"rows", Json::array()}, {"purchase_ledgers", Json::array()}, {"voucher_guid", params["drill"]["voucher_guid"]}};
      }
      Json sel = params;
      for (const char* k : {"path", "limit", "search"}) sel.erase(k);
      const Json path = params["path"];
      const bool month = path.size() == 6;
      Json rows = Json::array();
      for (int i = 0; i < 2; ++i) {
        Json p = path;
        p.push_back("k" + std::to_string(i));
        Json row{{"key", "k" + std::to_string(i)}, {"label", month ? "Bill " + std::to_string(i) : "Place " + std::to_string(i)},
                 {"level", month ? "voucher" : path.empty() ? "country" : "district"}, {"path", p}, {"amount", "100.5"}};
        if (month) row.update({{"company_guid", "co-1"}, {"voucher_guid", "v" + std::to_string(i)}, {"voucher_date", "20240410"}});
        rows.push_back(row);
      }
      Json r{{"page_id", "purchase.geography"}, {"selection", sel}, {"path", path}, {"rows", rows}, {"info", Json::object()},
             {"coverage", Json::object()}, {"state", "available"}, {"tags", kTags}, {"full_total", "201"}, {"shown_total", "201"},
             {"full_count", 2}, {"matched_count", 2}, {"shown_count", 2}, {"has_more", true}, {"next_limit", params["limit"].get<int>() + 20},
             {"node", month ? Json{{"level", "month"}, {"label", "202404"}, {"key", "202404"}} : Json{{"level", "root"}, {"label", "All purchases"}, {"key", "all"}}},
             {"breadcrumbs", Json::array()}};
      if (change) change(r);
      co_return r;
    });
  }
};

class PlacesFlow : public ::testing::Test {
 protected:
  FakeClock clock;
  ScopedClock scoped{clock};
  Script script;
  CallRoutePtr route = script.route();
  std::vector<std::pair<QString, QVariantMap>> pushed;
  std::vector<QString> vouchers;
  std::function<void()> duringVoucher;
  PurchasePlacesScreenState state;
  void SetUp() override {
    // Records the pages pushed and the vouchers the page may still present.
    struct Recorded : PurchasePlacesServices {
      explicit Recorded(PlacesFlow* t) : t(t) {}
      QCoro::Task<QVariant> push(QString id, QVariantMap p) override {
        t->pushed.emplace_back(id, p);
        co_return QVariant();
      }
      QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
        if (t->duringVoucher) t->duringVoucher();
        if (!o.canPresent || o.canPresent()) t->vouchers.push_back(r.voucherGuid);
        co_return;
      }
      PlacesFlow* t;
    };
    state.setServices(std::make_shared<Recorded>(this));
  }
  QVariantMap inputs(QStringList path = {}) {
    return {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri"_s}, {u"fromYmd"_s, u"20240401"_s},
            {u"toYmd"_s, u"20250331"_s}, {u"path"_s, path}, {u"title"_s, u"Maharashtra"_s}, {u"call"_s, QVariant::fromValue(route)}};
  }
  size_t reads() const {
    size_t n = 0;
    for (const auto& [name, _] : script.asked) n += name == u"getFinalPurchasePlaces"_s;
    return n;
  }
  const Json& last() const {
    for (auto it = script.asked.rbegin(); it != script.asked.rend(); ++it)
      if (it->first == u"getFinalPurchasePlaces"_s) return it->second;
    static const Json none;
    return none;
  }
  void settle() {
    for (int i = 0; i < 400 && state.reading(); ++i) QTest::qWait(5);
    QTest::qWait(5);
  }
};

TEST_F(PlacesFlow, SearchPagingPeriodsAndHeadings) {
  clock.setAutoAdvance(false);
  state.open(inputs({u"India"_s}));
  settle();
  ASSERT_EQ(reads(), 1u);
  EXPECT_EQ(last()["limit"], 3);
  EXPECT_EQ(last()["path"], Json::array({"India"}));
  ASSERT_EQ(state.rowList().size(), 2u);
  EXPECT_EQ(state.rowList()[0].amount, u"₹100.50"_s);
  EXPECT_EQ(state.rowList()[0].caption, u"District"_s);
  EXPECT_TRUE(state.level().more);

  // "Load more" asks the reply's next limit, the level replaced by the loading card meanwhile.
  script.delays = {50ms};
  state.loadMore();
  EXPECT_TRUE(state.reading());
  EXPECT_TRUE(state.rowList().empty());
  EXPECT_FALSE(state.hasAnswer()) << "the information button is off during a read";
  settle();
  EXPECT_EQ(last()["limit"], 23);

  // A keystroke clears the list at once; one read 280 ms after the last, with 3 rows.
  const size_t before = reads();
  state.searchChanged(u"pu"_s);
  EXPECT_TRUE(state.rowList().empty());
  clock.advance(200ms);
  state.searchChanged(u"pun"_s);
  clock.advance(279ms);
  QTest::qWait(10);
  EXPECT_EQ(reads(), before);
  clock.advance(1ms);
  settle();
  ASSERT_EQ(reads(), before + 1);
  EXPECT_EQ(last()["search"], "pun");
  EXPECT_EQ(last()["limit"], 3);

  // A new period keeps the path and clears the search; the same dates read nothing.
  state.dateChanged({{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250331"_s}});
  QTest::qWait(10);
  EXPECT_EQ(reads(), before + 1);
  state.dateChanged({{u"fromYmd"_s, u"20240501"_s}, {u"toYmd"_s, u"20250331"_s}});
  settle();
  EXPECT_EQ(last()["path"], Json::array({"India"}));
  EXPECT_EQ(last()["search"], "");
  EXPECT_EQ(last()["from_date"], "20240501");

  // A level without activity is headed by the tapped place.
  script.change = [](Json& r) { r["state"] = "no_activity"; r["rows"] = Json::array(); r["full_count"] = 0; r["matched_count"] = 0;
                                r["shown_count"] = 0; r["has_more"] = false; r["full_total"] = "0"; r["shown_total"] = "0"; };
  state.read();
  settle();
  EXPECT_EQ(state.level().heading, u"Maharashtra"_s);
  // A failed read keeps the path and shows the read card's failure.
  script.fail = true;
  state.read();
  settle();
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.readCard().title, u"Purchases could not load."_s);
  script.fail = false;
  script.change = nullptr;
  // The world action goes back to the top.
  state.world();
  settle();
  EXPECT_EQ(last()["path"], Json::array());
}

TEST_F(PlacesFlow, MonthsRowsAndVouchers) {
  const QStringList monthPath{u"India"_s, u"Maharashtra"_s, u"Pune"_s, u"Pune"_s, u"s-1"_s, u"202404"_s};
  state.open(inputs(monthPath));
  settle();
  // A month node: no hero amount, its month name as the heading.
  EXPECT_TRUE(state.level().month);
  EXPECT_EQ(state.level().hero, QString());
  EXPECT_EQ(state.level().heading, u"Apr 2024"_s);
  EXPECT_EQ(state.rowList()[0].caption, u"10-Apr-2024"_s);

  // A bill is proved, then opened; rows are inert meanwhile; a read that starts meanwhile leaves it unshown.
  state.openRow(0);
  settle();
  QTest::qWait(10);
  ASSERT_EQ(vouchers, std::vector<QString>{u"v0"_s});
  bool proved = false;
  for (const auto& [name, params] : script.asked) proved = proved || name != u"getFinalPurchasePlaces"_s;
  EXPECT_TRUE(proved) << "the bill was opened without its proof";
  duringVoucher = [this] { state.read(); };
  state.openRow(1);
  QTest::qWait(20);
  EXPECT_EQ(vouchers.size(), 1u) << "a read during the opening leaves the voucher unshown";
  duringVoucher = nullptr;
  settle();

  // A row of a place opens the next level on its own page.
  state.open(inputs({u"India"_s}));
  settle();
  state.openRow(1);
  QTest::qWait(10);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::purchasePlaces);
  EXPECT_EQ(pushed[0].second.value(u"path"_s).toStringList(), (QStringList{u"India"_s, u"k1"_s}));
  EXPECT_EQ(pushed[0].second.value(u"title"_s).toString(), u"Place 1"_s);

  // A closed page's reply is dropped.
  script.delays = {50ms};
  state.read();
  state.close();
  QTest::qWait(100);
  EXPECT_FALSE(state.hasAnswer());
}

// The map on the place levels: the top is the world, a lone country has no world button, the place rows are
// handed over openable, a month level has none, and the map's place and world open as a row and the world do.
TEST_F(PlacesFlow, TheMap) {
  state.open(inputs());
  settle();
  ASSERT_TRUE(state.mapShown());
  const sales_map::Scene& top = state.map()->scene();
  EXPECT_EQ(top.node()["level"], "world");
  ASSERT_EQ(top.places().size(), 2u);
  EXPECT_EQ(top.places()[0]["can_open"], true);
  EXPECT_EQ(top.places()[0]["level"], "country");
  EXPECT_TRUE(state.map()->showWorld()) << "two countries";
  EXPECT_TRUE(state.map()->touchable());
  EXPECT_EQ(state.map()->info().contains(u"GeoNames"_s), false);

  script.change = [](Json& r) {
    if (!r["path"].empty()) return;
    r["rows"] = Json::array({r["rows"][0]});
    r["full_count"] = 1;
  };
  state.read();
  settle();
  EXPECT_FALSE(state.map()->showWorld()) << "one country";

  // A place on the map opens its page as its row would; the world reads the top again.
  state.open(inputs({u"India"_s}));
  settle();
  EXPECT_EQ(state.map()->scene().node()["level"], "root") << "only the top is the world";
  EXPECT_TRUE(state.map()->showWorld());
  state.map()->onOpen(state.map()->scene().places()[1]);
  QTest::qWait(10);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].first, ScreenIds::purchasePlaces);
  EXPECT_EQ(pushed[0].second.value(u"path"_s).toStringList(), (QStringList{u"India"_s, u"k1"_s}));
  EXPECT_EQ(pushed[0].second.value(u"title"_s).toString(), u"Place 1"_s);
  script.delays = {50ms};
  state.map()->onWorld();
  EXPECT_FALSE(state.map()->touchable()) << "no touch while the map's level reads";
  settle();
  EXPECT_EQ(last()["path"], Json::array());
  EXPECT_TRUE(state.map()->touchable());

  // A month of a supplier: no map.
  state.open(inputs({u"India"_s, u"Maharashtra"_s, u"Pune"_s, u"Pune"_s, u"s-1"_s, u"202404"_s}));
  settle();
  EXPECT_FALSE(state.mapShown());
}

TEST(PurchasePlacesTexts, WordsAndCrumbs) {
  EXPECT_EQ(purchase_places::levelWord(u"place"_s), u"Recorded place"_s);
  EXPECT_EQ(purchase_places::levelWord(u"supplier"_s), QString());
  const Json crumbs = Json::array({Json{{"key", "all"}, {"label", "All purchases"}, {"level", "root"}, {"path", Json::array()}},
                                   Json{{"key", "India"}, {"label", "India"}, {"level", "country"}, {"path", {"India"}}},
                                   Json{{"key", "Pune"}, {"label", "Pune"}, {"level", "district"}, {"path", {"India", "Pune"}}},
                                   Json{{"key", "202404"}, {"label", "202404"}, {"level", "month"}, {"path", {"India", "Pune", "202404"}}}});
  EXPECT_EQ(purchase_places::breadcrumbLine(crumbs, Json{{"key", "202404"}}), u"India › Pune · District"_s);
  EXPECT_EQ(purchase_places::breadcrumbLine(crumbs, Json{{"key", "x"}}), u"India › Pune · District › Apr 2024"_s);
}

}  // namespace purchase_places_flow_test
