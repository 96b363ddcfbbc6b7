// The stock dashboard page in its real QML over a scripted call: opened from the home box, the headline and
// its basis lines, the ranking controls and the unit, the failures, late replies, the selling rows and the full
// list, the doors, and screenshots in each measure.
#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/text_keep.h"
#include "kits/home/home_boxes.h"
#include "kits/report/views/onb_motion.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "services/api/api_client.h"
#include "tests/stock_dashboard/stock_replies.h"
#include "tests/stock_dashboard/stock_screen_fixture.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>

namespace stock_dashboard_screen_test {
namespace {

using namespace stock_screen_fixture;
using State = StockDashboardScreenState;

StockDashboardApi::Ask askOf(const Json& p) {
  StockDashboardApi::Ask a;
  a.companyGuid = json::textAt(p, "companyGuid");
  a.fromDate = json::textAt(p, "fromDate");
  a.toDate = json::textAt(p, "toDate");
  a.sort = json::textAt(p, "sort");
  a.all = p.value("all", false);
  a.asOnDate = json::textAt(p, "asOnDate");
  if (p.contains("unit")) a.unit = json::textAt(p, "unit");
  return a;
}

// Twenty selling rows, the first five shown on the dashboard.
Json withSales(Json r, int rows) {
  Json list = Json::array();
  for (int i = 0; i < rows; ++i)
    list.push_back({{"item_key", "it-s" + std::to_string(i)}, {"name", "Item " + std::to_string(i)}, {"value", 1000.0 * (rows - i)}});
  r["sales"]["rows"] = list;
  r["sales"]["initial_rows"] = 5;
  return r;
}

// The quick periods the period control asks for, through the dashboard's call.
Json periods() {
  const auto sel = [](const char* from, const char* to, const char* label, const char* key) {
    return Json{{"from_date", from}, {"to_date", to}, {"label", label}, {"key", key}};
  };
  return Json{{"reference_date", "20250115"}, {"unit", "months"}, {"mode", "complete"}, {"year_basis", "financial"},
              {"options", Json::array({sel("20240401", "20250331", "FY 2024-25", "fy")})},
              {"quick_periods", Json::array({sel("20240401", "20250331", "This FY", "fy"), sel("20230401", "20240331", "Last FY", "lastfy")})},
              {"selection", sel("20240401", "20250331", "FY 2024-25", "fy")}};
}

class StockDashboardCases : public StockScreens {
 protected:
  // The pickers answer what the case set.
  class ScriptedPickers : public RecordingOpen<StockDashboardServices> {
   public:
    explicit ScriptedPickers(StockDashboardCases* cases) : RecordingOpen(cases), cases_(cases) {}
    QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString current) override {
      cases_->asOnAsked = current;
      co_return cases_->pickedAsOn;
    }
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs) override {
      co_return cases_->pickedPeriod;
    }

   private:
    StockDashboardCases* cases_;
  };
  void configure(StockDashboardAreaServices& s) override { s.dashboard = std::make_shared<ScriptedPickers>(this); }
  void SetUp() override {
    StockScreens::SetUp();
    script.answer = [this](const QString& name, const Json& p) {
      if (name == u"getFinalDatePeriods") return periods();
      if (name != u"getFinalStockDashboard") throw TransportError(TransportError::Kind::Other, u("not scripted"));
      return mutate ? mutate(stock_read_test::replyFor(askOf(p)), p) : stock_read_test::replyFor(askOf(p));
    };
  }
  State* openFromHome(QSize size = QSize(390, 844)) {
    HomeBoxCompany company;
    company.guid = u("co-1");
    company.name = u("Sahyadri Traders");
    const HomeBoxDestination d = home_boxes::stockScreenFor(company, QDate(2024, 4, 1), QDate(2025, 3, 31));
    State* s = open<State>(d.screenId, d.arguments, size);
    if (s) h.settleUntil([&] { return !s->loading(); });
    return s;
  }
  // The last stock read's arguments, past any quick-period call of the period control.
  Json lastRead() const {
    for (auto it = script.calls.rbegin(); it != script.calls.rend(); ++it)
      if (it->name == u"getFinalStockDashboard") return it->params;
    return Json::object();
  }
  std::function<Json(Json, const Json&)> mutate;
  std::optional<QString> pickedAsOn;
  std::optional<FinalDateSelection> pickedPeriod;
  QString asOnAsked;
};

}  // namespace

TEST(StockDashboardParts, CompactAmountsSplitIntoFigureAndScale) {
  const std::vector<std::tuple<QString, QString, QString>> cases{
      {u("-₹1.50 Cr"), u("-1.50"), u("Cr")}, {u("₹12.40 L"), u("12.40"), u("L")}, {u("₹9.5 K"), u("9.5"), u("K")},
      {u("₹950"), u("950"), QString()},       {u("-₹950"), u("-950"), QString()}, {u("Cr"), u("Cr"), QString()}};
  for (const auto& [compact, figure, word] : cases)
    EXPECT_EQ(stock_dashboard::parts(compact), std::make_pair(figure, word)) << compact.toStdString();
  EXPECT_EQ(stock_dashboard::parts(QbMoney::compact(-15000000.0)), std::make_pair(u("-1.50"), u("Cr")));
}

TEST_F(StockDashboardCases, FromTheHomeBoxTheHeadlineAndTheValueRanking) {
  State* s = openFromHome();
  ASSERT_TRUE(s) << h.warnings().join(u'\n').toStdString();
  ASSERT_EQ(script.calls.size(), 1u);
  const Json& p = script.last();
  EXPECT_EQ(script.calls[0].name, u("getFinalStockDashboard"));
  EXPECT_EQ(p["sort"], "high_value");
  EXPECT_EQ(p["asOnDate"], "20250331") << "the period's end";
  EXPECT_EQ(p["fromDate"], "20240401");
  EXPECT_FALSE(p.contains("unit"));
  EXPECT_EQ(p["all"], false);
  EXPECT_EQ(text("stockDetailTitle"), u("Stock"));
  EXPECT_EQ(text("stock-dashboard-as-on-text"), u("31-Mar-2025"));
  EXPECT_EQ(s->headline().label, u("Stock value"));
  EXPECT_EQ(s->headline().basisLine, u("Inventory valuation · at cost"));
  EXPECT_EQ(s->headline().beside, QStringList{u("2 items")});
  ASSERT_EQ(s->rowList().size(), 2u);
  EXPECT_EQ(s->rowList()[0].subtitle, u("66.6% of inventory value"));
  EXPECT_DOUBLE_EQ(s->rowList()[0].bar, 1.0) << "the largest share fills its bar";
  EXPECT_LT(s->rowList()[1].bar, 0) << "no share, no bar";
  EXPECT_EQ(s->rowList()[1].subtitle, u("12.5 Nos"));
  EXPECT_EQ(s->card().caption, QStringList{u("Inventory value at cost · as on 31-Mar-2025")});
  EXPECT_TRUE(shown("stock-dashboard-row-it-1"));
  EXPECT_TRUE(shown("stock-dashboard-door-godowns"));
  // A row opens the item snapshot on the dashboard's date and call.
  tap("stock-dashboard-row-it-1");
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().first, ScreenIds::stockSnapshot);
  EXPECT_EQ(opened.back().second[u("itemGuid")], u("it-1"));
  EXPECT_EQ(opened.back().second[u("asOnYmd")], u("20250331"));
  EXPECT_EQ(opened.back().second[u("api")].value<CallRoutePtr>(), route);
  noWarnings();
}

TEST_F(StockDashboardCases, AShareAboveAHundredOrBelowZeroDrawsNoBarAndNoShare) {
  mutate = [](Json r, const Json&) {
    r["stock"]["rows"][0]["share_percent"] = 120.0;
    r["stock"]["rows"][1]["share_percent"] = -3.0;
    r["stock"]["rows"][1]["value_note"] = "More sold than bought.";
    r["stock"]["concentration"] = {{"top_count", 5}, {"share_percent", 104.0}};
    return r;
  };
  State* s = openFromHome();
  ASSERT_TRUE(s);
  EXPECT_LT(s->rowList()[0].bar, 0);
  EXPECT_LT(s->rowList()[1].bar, 0);
  EXPECT_EQ(s->rowList()[1].valueNote, u("More sold than bought."));
  EXPECT_EQ(s->headline().beside, QStringList{u("2 items")}) << "no share past 100 % is passed off";
  mutate = [](Json r, const Json&) {
    r["stock"]["concentration"] = {{"top_count", 5}, {"share_percent", 82.5}};
    return r;
  };
  s->refresh();
  ASSERT_TRUE(h.settleUntil([&] { return !s->loading() && s->hasReply(); }));
  EXPECT_EQ(s->headline().beside, (QStringList{u("2 items"), u("top 5 hold 82.5%")}));
}

TEST_F(StockDashboardCases, AQuantitySortAdoptsTheServersUnitAndSendsIt) {
  State* s = openFromHome();
  ASSERT_TRUE(s);
  tap("stock-dashboard-measure-qty");
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 2 && !s->loading(); }));
  EXPECT_EQ(script.last()["sort"], "high_qty");
  EXPECT_FALSE(script.last().contains("unit"));
  EXPECT_EQ(s->unitText(), u("Nos")) << "selected_unit adopted";
  EXPECT_EQ(text("stock-dashboard-unit-text"), u("Nos"));
  EXPECT_EQ(s->rowList()[0].figure, u("40"));
  EXPECT_EQ(s->rowList()[0].scaleWord, u("Nos"));
  EXPECT_EQ(s->rowList()[0].subtitle, u("Stock value"));
  s->toggleOrder();
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 3 && !s->loading(); }));
  EXPECT_EQ(script.last()["sort"], "low_qty");
  EXPECT_EQ(script.last()["unit"], "Nos") << "the adopted unit is sent next time";
  s->chooseUnit(u("Nos"));
  h.settle(100);
  EXPECT_EQ(script.calls.size(), 3u) << "the same unit reads nothing";
  s->chooseUnit(u("Kg"));
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 4 && !s->loading(); }));
  EXPECT_EQ(script.last()["unit"], "Kg");
  s->chooseMeasure(0);
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 5 && !s->loading(); }));
  EXPECT_EQ(script.last()["sort"], "low_value");
  EXPECT_FALSE(script.last().contains("unit")) << "a value sort sends no unit";
  EXPECT_EQ(s->unitText(), u("Kg")) << "but keeps it";
  EXPECT_EQ(s->card().caption, QStringList{u("Lowest first, including zero and negative values · as on 31-Mar-2025")});
  noWarnings();
}

TEST_F(StockDashboardCases, TypedBooksWithoutStockAndAnUnknownValueWithItsSubtotal) {
  mutate = [](Json r, const Json&) {
    r["stock_headline"]["basis"] = "typed";
    r["stock"] = nullptr;
    r["stock_unavailable"] = "These books keep no stock items.";
    return r;
  };
  State* s = openFromHome();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->headline().label, u("Stock-in-Hand value"));
  EXPECT_EQ(s->headline().basisLine, u("Accounts & inventory kept separately · opening value in these books"));
  EXPECT_EQ(text("stock-dashboard-unavailable"), u("These books keep no stock items."));
  EXPECT_FALSE(shown("stock-dashboard-measure-value")) << "no ranking controls";
  EXPECT_TRUE(shown("stock-dashboard-door-low-stock")) << "the doors still show";
  EXPECT_TRUE(s->informationParagraphs().contains(u("Item and godown reports show inventory records separately.")));
  mutate = [](Json r, const Json&) {
    r["stock_headline"]["basis"] = "typed";
    r["stock_headline"]["stated_at"] = "20250301";
    r["stock"] = nullptr;
    r["stock_unavailable"] = "These books keep no stock items.";
    return r;
  };
  s->refresh();
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  EXPECT_EQ(s->headline().basisLine, u("Accounts & inventory kept separately · stated at 01‑Mar‑2025")) << "non-breaking hyphens";

  mutate = [](Json r, const Json&) {
    r["stock_headline"]["exact_decimal"]["value"] = nullptr;
    r["stock_headline"]["value_available"] = false;
    r["stock_headline"]["state"] = "unavailable";
    r["stock_headline"]["information"] = "Two items have no cost.";
    r["stock"]["exact_decimal"]["total_value"] = nullptr;
    r["stock"]["subtotal_label"] = "Known value";
    r["stock"]["rows"][1]["exact_decimal"]["value"] = nullptr;
    return r;
  };
  s->refresh();
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); })) << s->errorText().toStdString();
  EXPECT_EQ(s->headline().figure, u("Unavailable"));
  EXPECT_EQ(s->headline().information, u("Two items have no cost."));
  EXPECT_EQ(s->headline().subtotalLabel, u("Known value"));
  EXPECT_EQ(s->headline().subtotalExact, u("₹1,500.50"));
  EXPECT_EQ(s->card().caption, QStringList{u("Available values ranked; missing cost is not zero. · as on 31-Mar-2025")});
  EXPECT_EQ(s->rowList()[1].figure, u("Unavailable"));
  EXPECT_EQ(s->rowList()[1].exactUnder, u("Unavailable"));
  noWarnings();
}

TEST_F(StockDashboardCases, FailuresShowTheirSentenceAndRetryReads) {
  script.failures = 1;
  script.fail = [] { throw ApiException(400, u("STOCK_DATE_OUTSIDE_BOOKS"), u("The books begin on 1 Apr 2023.")); };
  State* s = openFromHome();
  ASSERT_TRUE(s);
  EXPECT_EQ(text("stock-dashboard-error"), u("The books begin on 1 Apr 2023."));
  EXPECT_FALSE(item("stock-dashboard-information")->isEnabled()) << "no reply held";
  script.failures = 1;
  script.fail = [] { throw TransportError(TransportError::Kind::Other, u("offline")); };
  tap("stock-dashboard-retry");
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 2 && !s->loading(); }));
  EXPECT_EQ(text("stock-dashboard-error"), u("Stock could not be loaded. Please retry."));
  // A refused reply is a failure like any other.
  mutate = [](Json r, const Json&) {
    r["company_guid"] = "co-2";
    return r;
  };
  tap("stock-dashboard-retry");
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 3 && !s->loading(); }));
  EXPECT_EQ(text("stock-dashboard-error"), u("Stock could not be loaded. Please retry."));
  mutate = nullptr;
  tap("stock-dashboard-retry");
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 4 && s->hasReply(); }));
  EXPECT_FALSE(shown("stock-dashboard-error"));
  EXPECT_TRUE(item("stock-dashboard-information")->isEnabled());
  noWarnings();
}

TEST_F(StockDashboardCases, TwoQuickSortsShowOnlyTheSecondsReply) {
  State* s = openFromHome();
  ASSERT_TRUE(s);
  script.delays = {300, 0};
  s->setSort(u("low_value"));
  s->setSort(u("high_qty"));
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  EXPECT_EQ(s->card().measure, u("qty"));
  ASSERT_TRUE(h.settleUntil([&] { return allAnswered(); }));
  EXPECT_EQ(s->card().measure, u("qty")) << "the first reply, arriving last, is dropped";
  EXPECT_EQ(s->sort(), u("high_qty"));
}

TEST_F(StockDashboardCases, SellingShowsFiveOfTwentyAndTheFullListAllWithoutDoors) {
  mutate = [](Json r, const Json& p) { return p["sort"] == "high_selling" ? withSales(std::move(r), 20) : r; };
  State* s = openFromHome();
  ASSERT_TRUE(s);
  s->chooseMeasure(2);
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply() && s->card().measure == u("selling"); }));
  EXPECT_EQ(s->rowList().size(), 5u);
  EXPECT_EQ(s->rowList()[0].key, u("it-s0"));
  EXPECT_EQ(s->rowList()[0].subtitle, u("Sales · before GST"));
  EXPECT_EQ(s->rowList()[0].snapshotLine, u("Item snapshot · as on 31-Mar-2025"));
  EXPECT_EQ(s->card().caption,
            (QStringList{u("Sales ₹ · net of returns · before GST"), u("Items with recorded sales; not a no-sales list.")}));
  EXPECT_TRUE(shown("stock-dashboard-period"));
  // "View sales bills" opens the question drill of the row's bills.
  tap("stock-dashboard-sales-it-s1");
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().first, ScreenIds::finalQuestionDrill);
  EXPECT_EQ(opened.back().second[u("questionId")], u("sales.items.top_by_value"));
  EXPECT_EQ(opened.back().second[u("identity")], u("it-s1"));
  EXPECT_EQ(opened.back().second[u("fromYmd")], u("20240401"));
  EXPECT_EQ(opened.back().second[u("drillKind")], u("row"));
  // The period control's quick choice "Last FY" asks the quick periods through the dashboard's call and reads
  // that year's sales; the as-on date stays.
  ASSERT_TRUE(shown("final-date-bar-lastfy"));
  const std::size_t before = script.calls.size();
  tap("final-date-bar-lastfy");
  ASSERT_TRUE(h.settleUntil([&] { return lastRead().value("fromDate", "") == "20230401" && s->hasReply(); }));
  EXPECT_EQ(script.calls[before].name, u("getFinalDatePeriods"));
  EXPECT_EQ(lastRead()["toDate"], "20240331");
  EXPECT_EQ(lastRead()["asOnDate"], "20250331");
  EXPECT_EQ(lastRead()["sort"], "high_selling");
  EXPECT_EQ(s->period().key, u("lastfy"));
  h.settleLayout();
  EXPECT_EQ(text("final-date-applied"), text_keep::together(u("01-Apr-2023 – 31-Mar-2024")));
  // A period picked through the control's "Change" reads again.
  FinalDateSelection q1;
  q1.fromYmd = u("20240401");
  q1.toYmd = u("20240630");
  q1.label = u("Q1");
  pickedPeriod = q1;
  tap("final-date-change");
  ASSERT_TRUE(h.settleUntil([&] { return lastRead().value("toDate", "") == "20240630" && s->hasReply(); }));
  EXPECT_EQ(lastRead()["fromDate"], "20240401");
  EXPECT_EQ(lastRead()["asOnDate"], "20250331");
  tap("stock-dashboard-view-all");
  ASSERT_TRUE(h.settleUntil([&] { return current<State>() && current<State>() != s; }));
  State* full = current<State>();
  ASSERT_TRUE(h.settleUntil([&] { return full->hasReply(); }));
  EXPECT_EQ(script.last()["all"], true);
  EXPECT_EQ(script.last()["sort"], "high_selling");
  EXPECT_EQ(script.last()["toDate"], "20240630");
  EXPECT_EQ(full->rowList().size(), 20u);
  EXPECT_EQ(text("stockDetailTitle"), u("Stock items"));
  h.settleLayout();
  EXPECT_FALSE(shown("stock-dashboard-view-all"));
  EXPECT_FALSE(shown("stock-dashboard-browse"));
  EXPECT_FALSE(shown("stock-dashboard-door-godowns"));
  EXPECT_FALSE(shown("stock-dashboard-ask"));
  EXPECT_FALSE(shown("stock-dashboard-headline")) << "the full list shows no headline";
  back();
  ASSERT_TRUE(h.settleUntil([&] { return current<State>() == s; }));
  noWarnings();
}

TEST_F(StockDashboardCases, TheAsOnDateAndTheOpenersRebuilds) {
  State* s = openFromHome();
  ASSERT_TRUE(s);
  pickedAsOn = u("20250331");
  tap("stock-dashboard-as-on");
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 2 && s->hasReply(); }));
  EXPECT_EQ(asOnAsked, u("20250331"));
  EXPECT_EQ(script.last()["asOnDate"], "20250331") << "the same date reads again";
  pickedAsOn = std::nullopt;
  s->chooseAsOn();
  h.settle(100);
  EXPECT_EQ(script.calls.size(), 2u) << "a dismissed picker changes nothing";
  pickedAsOn = u("20250115");
  s->chooseAsOn();
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 3 && s->hasReply(); }));
  EXPECT_EQ(script.last()["asOnDate"], "20250115");
  EXPECT_EQ(text("stock-dashboard-as-on-text"), u("15-Jan-2025"));
  // The opener rebuilds the page: a new as-on date alone reads nothing; a new call route reads again.
  QVariantMap same{{u("companyGuid"), u("co-1")}, {u("companyName"), u("Renamed")}, {u("fromYmd"), u("20240401")},
                   {u("toYmd"), u("20250331")}, {u("asOnYmd"), u("20250228")}, {u("call"), QVariant::fromValue(route)}};
  s->open(same);
  h.settle(100);
  EXPECT_EQ(script.calls.size(), 3u);
  EXPECT_EQ(s->companyName(), u("Renamed"));
  Script other;
  other.answer = script.answer;
  same.insert(u("call"), QVariant::fromValue(other.route()));
  s->open(same);
  ASSERT_TRUE(h.settleUntil([&] { return other.calls.size() == 1 && s->hasReply(); }));
  EXPECT_EQ(other.last()["asOnDate"], "20250228");
  EXPECT_EQ(other.last()["sort"], "high_value") << "the sort is kept";
}

TEST_F(StockDashboardCases, EachDoorOpensItsPageWithTheDashboardsCall) {
  State* s = openFromHome();
  ASSERT_TRUE(s);
  const struct {
    const char* door;
    QString id;
    const char* mode;
  } doors[] = {{"godowns", ScreenIds::stockMoneyGodowns, ""},
               {"low-stock", ScreenIds::lowStock, ""},
               {"fast-usage", ScreenIds::stockUsage, "fast"},
               {"slow-usage", ScreenIds::stockUsage, "slow"}};
  for (const auto& d : doors) {
    opened.clear();
    tap(u("stock-dashboard-door-") + u(d.door));
    ASSERT_EQ(opened.size(), 1u) << d.door;
    const QVariantMap& p = opened[0].second;
    EXPECT_EQ(opened[0].first, d.id) << d.door;
    EXPECT_EQ(p[u("companyGuid")], u("co-1"));
    EXPECT_EQ(p[u("companyName")], u("Sahyadri Traders"));
    EXPECT_EQ(p[u("call")].value<CallRoutePtr>(), route) << d.door;
    if (d.id == ScreenIds::stockMoneyGodowns) {
      EXPECT_EQ(p[u("asOnYmd")], u("20250331"));
      EXPECT_EQ(p[u("grouping")], u("godowns"));
    } else {
      EXPECT_EQ(p[u("fromYmd")], u("20240401"));
      EXPECT_EQ(p[u("toYmd")], u("20250331"));
    }
    if (*d.mode) EXPECT_EQ(p[u("mode")], u(d.mode));
    // The low stock and usage pages are this area's own: they open, and leave by their back key.
    if (d.id != ScreenIds::stockMoneyGodowns) {
      ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == d.id; })) << d.door;
      h.settleUntil([&] { return !item("low-stock-loading") && !item("stock-usage-loading"); });
      back();
      ASSERT_TRUE(h.settleUntil([&] { return current<State>() == s; })) << d.door;
    }
  }
  EXPECT_EQ(s->readCount(), 1) << "coming back reads nothing";
}

TEST_F(StockDashboardCases, LargeTextStacksAndNarrowRowsStack) {
  EXPECT_FALSE(State::largeText(1.3));
  EXPECT_TRUE(State::largeText(1.5));
  EXPECT_TRUE(State::stackRow(1.0, 279));
  EXPECT_FALSE(State::stackRow(1.0, 280));
  EXPECT_TRUE(State::stackRow(1.5, 600));
}

TEST_F(StockDashboardCases, Screenshots) {
  OnbMotion::setAnimationsOff(true);
  mutate = [](Json r, const Json& p) {
    r["stock"]["negative_note"] = "1 item is below zero (₹-2,400.00): more sold than bought.";
    r["stock"]["concentration"] = {{"top_count", 5}, {"share_percent", 82.5}};
    return p["sort"] == "high_selling" ? withSales(std::move(r), 8) : r;
  };
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        const QString tag = useLook(dark, size, scale);
        State* s = openFromHome(size);
        ASSERT_TRUE(s);
        for (const int measure : {0, 1, 2}) {
          s->chooseMeasure(measure);
          ASSERT_TRUE(h.settleUntil([&] { return s->hasReply() && !s->loading(); }));
          h.settleLayout();
          h.settle(100);
          EXPECT_FALSE(h.savePng(u("stock-dashboard-") + QStringList{u("value"), u("qty"), u("selling")}[measure] + u("-") + tag).isEmpty());
        }
        // The "About this stock value" sheet over the page; Escape closes the sheet, not the page.
        tap("stock-dashboard-information");
        ASSERT_TRUE(h.settleUntil([&] { return item("stockInformationTitle") != nullptr; }));
        EXPECT_EQ(text("stockInformationTitle"), u("About this stock value"));
        h.settle(300);
        EXPECT_FALSE(h.savePng(u("stock-dashboard-about-") + tag).isEmpty());
        back();
        ASSERT_TRUE(h.settleUntil([&] { return item("stockInformationTitle") == nullptr; }));
        ASSERT_EQ(current<State>(), s);
        s->openFullList();
        ASSERT_TRUE(h.settleUntil([&] { return current<State>() != s && current<State>() && current<State>()->hasReply(); }));
        h.settleLayout();
        h.settle(100);
        EXPECT_FALSE(h.savePng(u("stock-dashboard-full-") + tag).isEmpty());
        back();
        ASSERT_TRUE(h.settleUntil([&] { return current<State>() == s; }));
        back();
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == u("home"); }));
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  noWarnings();
}

}  // namespace stock_dashboard_screen_test
