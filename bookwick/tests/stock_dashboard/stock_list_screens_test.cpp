// The low stock and stock usage pages in their real QML over a scripted call: the window of rows and its
// "Show more", the tabs, sorts, views and units, the reads that start and those that do not, late replies
// dropped, the rows' texts, and screenshots of each tab and view.
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/stock_dashboard/screens/stock_dashboard_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/stock_dashboard/stock_replies.h"
#include "tests/stock_dashboard/stock_screen_fixture.h"
#include "tests/support/test_support.h"

#include <nlohmann/json.hpp>

namespace stock_list_screens_test {
namespace {

using namespace stock_screen_fixture;

// The page arguments the cases open with: one company and the window 1 Jan to 31 Mar 2025. Neither
// "mode" nor "call" is in the map, so the usage cases add the mode, and a case that calls the
// state's own open() also adds the call.
QVariantMap inputs(const char* company = "co-1") {
  return {{u("companyGuid"), u(company)}, {u("companyName"), u("Sahyadri Traders")}, {u("fromYmd"), u("20250101")},
          {u("toYmd"), u("20250331")}};
}

// A low-stock reply echoing the request, with `rows` rows and the tab's count.
Json lowReply(const Json& p, int rows, const std::function<void(Json&, int)>& row = {}) {
  Json list = Json::array();
  for (int i = 0; i < rows; ++i) {
    // The guid is built from the index, which is what lets a case tap "low-stock-row-it-0" and
    // expect "it-0" as the item passed on.
    Json r = stock_read_test::stockItem(("it-" + std::to_string(i)).c_str());
    r["company_guid"] = p["companyGuid"];
    r["name"] = "Item " + std::to_string(i);
    // The hook runs after the defaults are written, so a case can override whatever was set above,
    // the name and company included.
    if (row) row(r, i);
    list.push_back(r);
  }
  // Seven items lie outside the three tabs whatever `rows` is, so the footnote reads the same for
  // a full tab and an empty one. With twelve rows the total is 19.
  Json counts{{"low", 0}, {"nil", 0}, {"negative", 0}, {"other", 7}, {"total", 7 + rows}};
  // The asked tab's count equals the number of rows sent, while the other two tabs stay at 0. The
  // count text therefore tells the whole reply's size even while the page shows five rows.
  counts[p["tab"].get<std::string>()] = rows;
  return Json{{"page_id", "stock.low_stock"}, {"company_guid", p["companyGuid"]}, {"from_date", p["fromDate"]}, {"to_date", p["toDate"]},
              {"tags", Json::object()}, {"tab", p["tab"]}, {"sort", p["sort"]}, {"as_on_date", p["toDate"]},
              {"counts", counts}, {"information", "Cover is stock on hand over the window's usage per day."}, {"rows", list}};
}

// Joins the low stock page to a scripted call. A case steers it through three members: `rowsFor`
// sets how many rows a request gets, `rowShape` edits them, and `picked` is what the period picker
// returns. All three are read when the call or the picker runs, so a case may change them between
// reads.
class LowStockScreenCases : public StockScreens {
 protected:
  // The period picker answers what the case set.
  class ScriptedPicker : public RecordingOpen<LowStockServices> {
   public:
    explicit ScriptedPicker(LowStockScreenCases* cases) : RecordingOpen(cases), cases_(cases) {}
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs) override {
      // The selection is read when the picker is opened, so a case sets `picked` before it taps
      // the period row. Left unset, the picker gives back no selection.
      co_return cases_->picked;
    }

   private:
    // A plain pointer to the fixture, not owned. The picker keeps no selection of its own and
    // looks through this for the current one.
    LowStockScreenCases* cases_;
  };
  void configure(StockDashboardAreaServices& s) override { s.lowStock = std::make_shared<ScriptedPicker>(this); }
  void SetUp() override {
    StockScreens::SetUp();
    script.answer = [this](const QString& name, const Json& p) {
      // Another call name is answered with an error instead of an empty reply, so a page that asks
      // for the wrong thing ends up failed and not merely blank.
      if (name != u"getFinalLowStock") throw TransportError(TransportError::Kind::Other, u("not scripted"));
      return lowReply(p, rowsFor(p), rowShape);
    };
  }
  // Opens the page and waits until its first read has ended either way. The wait's own result is
  // not returned, so a case that depends on the reply checks the state itself. The result is null
  // if the page did not open, hence the ASSERT_TRUE after it.
  LowStockScreenState* openPage(QVariantMap p = inputs(), QSize size = QSize(390, 844)) {
    auto* s = open<LowStockScreenState>(ScreenIds::lowStock, p, size);
    if (s) h.settleUntil([&] { return s->hasReply() || s->failed(); });
    return s;
  }
  // Twelve by default, which is above the five rows first shown, so the "Show more" button has
  // something to reveal.
  std::function<int(const Json&)> rowsFor = [](const Json&) { return 12; };
  std::function<void(Json&, int)> rowShape;
  std::optional<FinalDateSelection> picked;
};

}  // namespace

TEST_F(LowStockScreenCases, TwelveRowsShowFiveThenAllAndEveryReadStartsAtFive) {
  // The 150 ms keep the first reply away long enough for the loading view to be seen. The page is
  // opened with open() and not openPage() for the same reason: openPage() would return after the
  // reply.
  script.delays = {150};
  LowStockScreenState* s = open<LowStockScreenState>(ScreenIds::lowStock, inputs());
  ASSERT_TRUE(s) << h.warnings().join(u'\n').toStdString();
  EXPECT_TRUE(shown("low-stock-loading"));
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  EXPECT_EQ(script.last()["tab"], "low");
  EXPECT_EQ(script.last()["sort"], "ascending");
  EXPECT_EQ(script.last()["fromDate"], "20250101");
  EXPECT_EQ(s->rowList().size(), 5u);
  EXPECT_TRUE(shown("low-stock-more"));
  EXPECT_EQ(text("low-stock-count"), u("12  items"));
  EXPECT_EQ(text("low-stock-title"), u("Runs out soonest first"));
  EXPECT_EQ(text("low-stock-footnote"), u("7 other items are outside these views."));
  EXPECT_EQ(text("low-stock-tab-count-low"), u("12")) << "each tab shows its own count";
  EXPECT_EQ(s->badge(), u("As on 31 Mar 2025"));
  // A copy, because the list behind rowList() changes with the tap and the two have to be compared
  // afterwards.
  const std::vector<LowStockRow> firstFive = s->rowList();
  tap("low-stock-more");
  h.settleLayout();
  EXPECT_EQ(s->rowList().size(), 12u);
  EXPECT_TRUE(std::equal(firstFive.begin(), firstFive.end(), s->rowList().begin())) << "the shown rows stay";
  EXPECT_FALSE(shown("low-stock-more"));
  EXPECT_EQ(script.calls.size(), 1u) << "no read for more rows";
  // Another tab, sort, window or a retry: five again.
  const auto widen = [&] {
    // On its first use all twelve rows are already out from the tap above, so this also shows that
    // asking for more at the end of the list leaves it at twelve.
    s->showMore();
    ASSERT_EQ(s->rowList().size(), 12u);
  };
  widen();
  tap("low-stock-tab-nil");
  // Both halves are needed. The old reply could satisfy hasReply() before the new read starts, and
  // the call count reaches 2 while the new reply is still on its way.
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 2 && s->hasReply(); }));
  EXPECT_EQ(script.last()["tab"], "nil");
  EXPECT_EQ(s->rowList().size(), 5u);
  // No sort has been chosen yet, but the wording follows the tab: the low tab spoke of what runs
  // out soonest, and the nil tab orders by name.
  EXPECT_EQ(text("low-stock-title"), u("Items by name"));
  EXPECT_EQ(s->sortName(), u("Name A–Z"));
  ASSERT_EQ(s->tabList().size(), 3u);
  EXPECT_TRUE(s->tabList()[1].current && !s->tabList()[0].current) << "the tapped tab is the current one";
  EXPECT_EQ(text("low-stock-summary-note"), u("Includes inactive items. Nil stock is not proof of unmet demand."));
  tap("low-stock-tab-nil");
  // A read that does not start gives nothing to wait for, so a short pause lets a wrong one show
  // up in the count. The other checks for no read use the same pause.
  h.settle(50);
  EXPECT_EQ(script.calls.size(), 2u) << "the current tab reads nothing";
  widen();
  s->chooseSort(u("descending"));
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 3 && s->hasReply(); }));
  EXPECT_EQ(script.last()["sort"], "descending");
  EXPECT_EQ(s->rowList().size(), 5u);
  widen();
  // The same two dates as the page was opened with. Just the label and key differ, which has to
  // change the text on the page without starting a read.
  FinalDateSelection w = stock_screens::customRange(u("20250101"), u("20250331"));
  w.label = u("This quarter");
  w.key = u("thisq");
  s->changePeriod(w);
  h.settle(50);
  EXPECT_EQ(script.calls.size(), 3u) << "the same dates with a new label read nothing";
  EXPECT_EQ(s->period().label, u("This quarter"));
  // Set before the tap, since the picker answers with whatever is here at that moment. Moving the
  // start to 1 Feb makes it a different window, and so a fourth read.
  picked = stock_screens::customRange(u("20250201"), u("20250331"));
  tap("stockPeriodRow");
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 4 && s->hasReply(); }));
  EXPECT_EQ(script.last()["fromDate"], "20250201");
  EXPECT_EQ(s->rowList().size(), 5u);
  widen();
  // One failure is scripted, so the retry below fails and the one tapped afterwards gets a reply.
  // Tab and sort have to outlive the failed read in between.
  script.failures = 1;
  s->retry();
  ASSERT_TRUE(h.settleUntil([&] { return s->failed(); }));
  EXPECT_TRUE(shown("low-stock-failure"));
  EXPECT_FALSE(shown("low-stock-count")) << "the summary goes with a failure";
  EXPECT_TRUE(shown("stockPeriodRow")) << "the window can still change";
  tap("lowStockRetry");
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  EXPECT_EQ(script.last()["tab"], "nil");
  EXPECT_EQ(script.last()["sort"], "descending");
  EXPECT_EQ(s->rowList().size(), 5u);
  noWarnings();
}

TEST_F(LowStockScreenCases, ExactlyFiveOneAndNoneAndTheRowsTexts) {
  // Three sizes around the window of five: exactly full, a single row for the singular "item", and
  // none for the empty view.
  rowsFor = [](const Json& p) { return p["tab"] == "low" ? 5 : p["tab"] == "nil" ? 1 : 0; };
  rowShape = [](Json& r, int i) {
    // The bar values fit a full bar of 30 days: 3 / 30 gives 0.1, while 45 / 30 would be 1.5 and
    // stops at 1.0. The short one is red, the long one is not.
    if (i == 0) r["cover_days"] = 45;
    if (i == 1) r["cover_days"] = 3;
    if (i == 2) r["usage_per_day"] = nullptr;
    if (i == 3) r["cover_days"] = nullptr;
    if (i == 4) r["on_hand"] = "1500.5";
  };
  LowStockScreenState* s = openPage();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rowList().size(), 5u);
  EXPECT_FALSE(shown("low-stock-more")) << "exactly five: no button";
  // A reference into the state's list, used up before the tab changes. After that the case asks
  // rowList() again, as the rows are then those of another reply.
  const auto& rows = s->rowList();
  EXPECT_DOUBLE_EQ(rows[0].bar, 1.0);
  EXPECT_FALSE(rows[0].barRed);
  EXPECT_DOUBLE_EQ(rows[1].bar, 0.1);
  EXPECT_TRUE(rows[1].barRed);
  EXPECT_EQ(rows[2].usedPerDay, u("Unavailable"));
  EXPECT_EQ(rows[1].usedPerDay, u("2.5 kg"));
  // A negative bar value stands for no bar at all, which keeps it apart from 0, a bar with no
  // length.
  EXPECT_LT(rows[3].bar, 0) << "no days, no bar";
  EXPECT_FALSE(rows[3].pillDays.isValid());
  EXPECT_EQ(rows[4].inStock, u("1,500.5 kg"));
  h.settleLayout();
  EXPECT_EQ(text("stockDaysLeftText"), u("12 days left")) << "the server's label gains \" left\" with a day count";
  tap("low-stock-tab-nil");
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply() && s->tab() == u("nil"); }));
  EXPECT_EQ(text("low-stock-count"), u("1  item"));
  // rowShape still gives this row 45 cover days, so the bar is missing because of the tab and not
  // for want of a number.
  EXPECT_LT(s->rowList()[0].bar, 0) << "no cover bar on the nil tab";
  tap("low-stock-tab-negative");
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply() && s->tab() == u("negative"); }));
  EXPECT_EQ(text("low-stock-count"), u("0  items"));
  EXPECT_TRUE(shown("low-stock-empty"));
  EXPECT_TRUE(shown("low-stock-tab-low")) << "the tabs stay";
  EXPECT_EQ(text("low-stock-footnote"), u("7 other items are outside these views."));
  noWarnings();
}

TEST_F(LowStockScreenCases, ALateReplyOfTheOldTabIsDroppedAndAnotherCompanyKeepsTabAndSort) {
  LowStockScreenState* s = openPage();
  ASSERT_TRUE(s);
  // The first of the next two reads takes 300 ms and the second answers at once, so the replies
  // come back in the opposite order to the requests.
  script.delays = {300, 0};
  s->chooseTab(u("nil"));
  s->chooseTab(u("negative"));
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  // The wait above ends with the quick "negative" reply. This one holds on until the slow "nil"
  // reply is in too; without it the checks would run before that reply had a chance to overwrite
  // anything.
  ASSERT_TRUE(h.settleUntil([&] { return allAnswered(); }));
  EXPECT_EQ(s->tab(), u("negative"));
  EXPECT_EQ(text("low-stock-count"), u("12  items"));
  EXPECT_EQ(s->summary().line, u("below zero"));
  s->chooseSort(u("descending"));
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  // Counted here so the reopening is measured on its own, whatever number of reads the steps above
  // made.
  const std::size_t before = script.calls.size();
  QVariantMap other = inputs("co-2");
  // open() is called on the state itself here, past the fixture's own opening, so the map has to
  // carry the call along with the page arguments.
  other.insert(u("call"), QVariant::fromValue(route));
  // The same state is opened again with another company. One read follows, and it asks with the
  // tab and sort chosen before, not with the defaults.
  s->open(other);
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == before + 1 && s->hasReply(); }));
  EXPECT_EQ(script.last()["companyGuid"], "co-2");
  EXPECT_EQ(script.last()["tab"], "negative");
  EXPECT_EQ(script.last()["sort"], "descending");
  // A row opens the item's movement with the window and the call.
  tap("low-stock-row-it-0");
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().first, ScreenIds::lowStockMovement);
  EXPECT_EQ(opened.back().second[u("itemGuid")], u("it-0"));
  // Compared as a pointer: the movement page has to get the very route this page was opened with.
  EXPECT_EQ(opened.back().second[u("call")].value<CallRoutePtr>(), route);
  // The info sheet holds the reply's information.
  EXPECT_EQ(s->informationParagraphs(), QStringList{u("Cover is stock on hand over the window's usage per day.")});
}

TEST_F(LowStockScreenCases, Screenshots) {
  // With animations off, a picture does not depend on how far a transition had come when it was
  // taken.
  OnbMotion::setAnimationsOff(true);
  rowShape = [](Json& r, int i) {
    // Spreads the cover over the rows so the bars differ: the five shown rows get 0, 6.5, 13, 19.5
    // and 26 days. The label drops the fraction, so 6.5 days reads "6 days".
    r["cover_days"] = i * 6.5;
    r["cover_label"] = std::to_string(int(i * 6.5)) + " days";
    if (i == 2) r["usage_per_day"] = nullptr;
  };
  // Two brightnesses, two sizes and two text scales make eight looks; with three tabs in each, 24
  // pictures are saved.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        // The look is set before the page opens, so the page is built in it. The returned tag goes
        // into the file name and keeps the pictures of different looks apart.
        const QString tag = useLook(dark, size, scale);
        LowStockScreenState* s = openPage(inputs(), size);
        ASSERT_TRUE(s);
        for (const char* tab : {"low", "nil", "negative"}) {
          s->chooseTab(u(tab));
          ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
          h.settleLayout();
          h.settle(100);
          EXPECT_FALSE(h.savePng(u("low-stock-") + u(tab) + u("-") + tag).isEmpty());
        }
        s->chooseTab(u("low"));
        back();
        // Waits until the home page is current again, so the next look opens its page from the
        // same starting point.
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == u("home"); }));
      }
  // Brightness and text scale belong to the whole process, and the last look leaves them dark and
  // at 1.3. They are put back so later cases start from the plain look.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  noWarnings();
}

// ---- Stock usage ----

namespace {

// The same arrangement for the usage page, with one difference: `shape` also gets the request, so
// a case can change the replies to some requests and leave others as they are.
class StockUsageScreenCases : public StockScreens {
 protected:
  // The period picker answers what the case set.
  class ScriptedPicker : public RecordingOpen<StockUsageServices> {
   public:
    explicit ScriptedPicker(StockUsageScreenCases* cases) : RecordingOpen(cases), cases_(cases) {}
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs) override {
      co_return cases_->picked;
    }

   private:
    StockUsageScreenCases* cases_;
  };
  void configure(StockDashboardAreaServices& s) override { s.usage = std::make_shared<ScriptedPicker>(this); }
  void SetUp() override {
    StockScreens::SetUp();
    script.answer = [this](const QString& name, const Json& p) {
      if (name != u"getFinalStockUsage") throw TransportError(TransportError::Kind::Other, u("not scripted"));
      // The request is turned back into the API's own question, so the canned reply can depend on
      // it. A missing "unit" becomes an empty optional, which is how the first read of a page
      // without a unit is told from the later ones.
      StockUsageApi::Ask a{json::textAt(p, "companyGuid"), json::textAt(p, "fromDate"), json::textAt(p, "toDate"), json::textAt(p, "mode"),
                           p.contains("unit") ? std::optional<QString>(json::textAt(p, "unit")) : std::nullopt};
      Json r = stock_read_test::usageFor(a);
      if (shape) shape(r, p);
      return r;
    };
  }
  StockUsageScreenState* openPage(QVariantMap p = inputs(), QSize size = QSize(390, 844)) {
    // Filled in just when the caller gave no mode, so a case can still open the page on another
    // view.
    if (!p.contains(u("mode"))) p.insert(u("mode"), u("fast"));
    auto* s = open<StockUsageScreenState>(ScreenIds::stockUsage, p, size);
    if (s) h.settleUntil([&] { return s->hasReply() || s->failed(); });
    return s;
  }
  // `count` observed rows in the reply.
  static void rows(Json& r, int count) {
    Json list = Json::array();
    // The first row serves as the pattern and is copied before the list is replaced. The reply
    // must already hold a row for this to work.
    const Json first = r["rows"][0];
    for (int i = 0; i < count; ++i) {
      Json row = first;
      // The guid has to differ from row to row, because details are opened and rows are tapped by
      // it. Rank and name follow the index to keep the rows apart on screen.
      row["guid"] = "it-" + std::to_string(i);
      row["rank"] = i + 1;
      row["name"] = "Item " + std::to_string(i);
      list.push_back(row);
    }
    r["rows"] = list;
    r["counts"]["shown"] = count;
  }
  std::function<void(Json&, const Json&)> shape;
  std::optional<FinalDateSelection> picked;
};

}  // namespace

TEST(StockUsageTexts, GroupingRatesAndTheCompareNote) {
  using stock_usage::group;
  // Indian grouping: the last three whole digits form one group and those before them go in pairs,
  // so 1234567 becomes 12,34,567. The sign and the decimals, trailing zeros included, are kept as
  // given.
  EXPECT_EQ(group(u("-1234567.250")), u("-12,34,567.250"));
  EXPECT_EQ(group(u("12345678.000")), u("1,23,45,678.000"));
  EXPECT_EQ(group(u("999")), u("999"));
  EXPECT_EQ(group(u("1000")), u("1,000"));
  // Exponent notation is not a plain run of digits, so the text comes back untouched.
  EXPECT_EQ(group(u("1e5")), u("1e5"));
  EXPECT_EQ(stock_usage::quantity(Json("1500.5")), u("1,500.5"));
  EXPECT_EQ(stock_usage::quantity(Json()), u("Unavailable"));
  EXPECT_EQ(stock_usage::quantity(Json("about 5")), u("about 5"));
  // The decimal value is null but an exact fraction is present. It is shown as 7 / 3 and not
  // rounded to a decimal; with neither of them the answer is "Unavailable".
  const Json fraction = Json::parse(R"({"base_unit": "Kg", "positive_usage_per_day": {"value": null, "exact_fraction": {"numerator": "7", "denominator": "3"}}})");
  EXPECT_EQ(stock_usage::perDay(fraction), u("7 / 3 Kg"));
  EXPECT_EQ(stock_usage::perDay(Json::parse(R"({"base_unit": "Kg"})")), u("Unavailable"));
  EXPECT_EQ(stock_usage::compareNote(Json(0)), u("Items are compared within one unit."));
  // The second sentence appears from one item on, and its noun, verb and pronoun all change
  // between one and several. At zero it is left out.
  EXPECT_EQ(stock_usage::compareNote(Json(1)), u("Items are compared within one unit. 1 item has no unit, so it is not listed."));
  EXPECT_EQ(stock_usage::compareNote(Json(4)), u("Items are compared within one unit. 4 items have no unit, so they are not listed."));
  EXPECT_EQ(stock_usage::title(u("none")), u("Not used"));
  EXPECT_EQ(stock_usage::title(u("other")), u("Recorded usage"));
}

TEST_F(StockUsageScreenCases, WithoutAUnitTheFirstListedIsReadAndTheFirstReplyNeverShows) {
  // Opened without waiting, so that the listener below is connected before the first reply
  // arrives. openPage() would return after both reads.
  StockUsageScreenState* s = open<StockUsageScreenState>(ScreenIds::stockUsage, [] { auto p = inputs(); p.insert(u("mode"), u("fast")); return p; }());
  ASSERT_TRUE(s);
  bool sawSelection = false;
  // Remembers whether the page asked for a unit at any change on the way. A check at the end alone
  // would miss a prompt that had shown for a moment between the two replies.
  QObject::connect(s, &StockUsageScreenState::replyChanged, s, [&] { sawSelection |= s->pickUnit(); });
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  // Opening takes two reads: the first names no unit and brings the list of units, the second asks
  // again with the first of them, "Kg".
  ASSERT_EQ(script.calls.size(), 2u);
  EXPECT_FALSE(script.calls[0].params.contains("unit"));
  EXPECT_EQ(script.calls[1].params["unit"], "Kg");
  EXPECT_FALSE(sawSelection) << "the reply asking for a unit is never shown";
  EXPECT_EQ(s->unit().value_or(u("none")).toStdString(), "Kg") << s->readCount() << " " << script.calls.size();
  ASSERT_EQ(s->unitList().size(), 3u);
  EXPECT_TRUE(s->unitList()[0].current);
  EXPECT_FALSE(s->unitList()[2].current);
  EXPECT_TRUE(shown("stock-usage-unit-Kg"));
  EXPECT_EQ(text("stockDetailTitle"), u("Fast usage & days left"));
  EXPECT_EQ(s->badge(), u("Stock as on 31 Mar 2025"));
  EXPECT_EQ(text("stock-usage-compare-note"), u("Items are compared within one unit. 1 item has no unit, so it is not listed."));
  EXPECT_EQ(text("stock-usage-counts"), u("1 used · 3 not used · 1 unavailable"));
  EXPECT_EQ(text("stock-usage-tile-count-fast"), u("1 item"));
  EXPECT_EQ(text("stock-usage-tile-count-slow"), u("1 item")) << "fast and slow count alike";
  EXPECT_EQ(text("stock-usage-tile-count-none"), u("3 items"));
  const auto& rows = s->rowList();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].perDay, u("2.4 Kg"));
  EXPECT_EQ(rows[0].facts, u("In stock 30 Kg · used on 40 of 90 days · 3 months"));
  EXPECT_EQ(rows[1].reason, u("A line has no quantity."));
  EXPECT_EQ(rows[1].facts, u("Stock unavailable")) << "no stock, and an unobserved row states no usage";
  // Another unit and view keep each other; the same unit reads nothing.
  tap("stock-usage-unit-Nos");
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 3 && s->hasReply(); }));
  EXPECT_EQ(script.last()["unit"], "Nos");
  // "Nos" is already the current unit after the tap, so choosing it again must leave the count at
  // three.
  s->chooseUnit(u("Nos"));
  h.settle(50);
  EXPECT_EQ(script.calls.size(), 3u);
  tap("stock-usage-tile-slow");
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == 4 && s->hasReply(); }));
  EXPECT_EQ(script.last()["mode"], "slow");
  EXPECT_EQ(script.last()["unit"], "Nos");
  EXPECT_EQ(text("stockDetailTitle"), u("Slow usage & days left"));
  tap("stock-usage-movement-it-1");
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().first, ScreenIds::lowStockMovement);
  EXPECT_EQ(opened.back().second[u("itemGuid")], u("it-1"));
  EXPECT_EQ(opened.back().second[u("call")].value<CallRoutePtr>(), route);
  noWarnings();
}

TEST_F(StockUsageScreenCases, BooksWithoutUnitsAskForOne) {
  shape = [](Json& r, const Json&) {
    // With an empty unit list there is nothing to ask again with, so the page stops after one read
    // and shows its prompt. The zero count below keeps the second sentence out of the note.
    r["units"] = Json::array();
    r["missing_unit_count"] = 0;
  };
  StockUsageScreenState* s = openPage();
  ASSERT_TRUE(s);
  EXPECT_EQ(script.calls.size(), 1u);
  EXPECT_TRUE(s->pickUnit());
  EXPECT_TRUE(shown("stock-usage-pick-unit"));
  EXPECT_TRUE(s->unitList().empty());
  EXPECT_FALSE(shown("stock-usage-tile-fast"));
  EXPECT_EQ(text("stock-usage-compare-note"), u("Items are compared within one unit."));
  noWarnings();
}

TEST_F(StockUsageScreenCases, FortyFiveRowsTwentyAtATimeAndDetailsKeptAcrossAPeriod) {
  shape = [](Json& r, const Json& p) {
    // Replies to the read without a unit are left as they came. The ones for a chosen unit, which
    // are shown, get the 45 rows, and the first row gets values that are hard to format.
    if (p.contains("unit")) {
      rows(r, 45);
      r["rows"][0]["positive_usage_per_day"] = {{"value", nullptr}, {"exact_fraction", {{"numerator", "7"}, {"denominator", "3"}}}};
      r["rows"][0]["exact_decimal"]["positive_usage_quantity"] = "12345678.000";
      r["rows"][0]["on_hand"] = "1500.5";
      r["rows"][0]["largest_day_fraction"] = nullptr;
    }
  };
  StockUsageScreenState* s = openPage();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rowList().size(), 20u);
  EXPECT_TRUE(shown("stock-usage-more"));
  tap("stock-usage-more");
  EXPECT_EQ(s->rowList().size(), 40u);
  // The third window would reach 60, but the list ends at its 45 rows.
  s->showMore();
  EXPECT_EQ(s->rowList().size(), 45u);
  h.settleLayout();
  EXPECT_FALSE(shown("stock-usage-more"));
  const StockUsageRow& r0 = s->rowList()[0];
  EXPECT_EQ(r0.perDay, u("7 / 3 Kg"));
  // The first 17 characters are "In stock ", the grouped number and one space, so the check ends
  // just before the unit.
  EXPECT_EQ(r0.facts.left(17), u("In stock 1,500.5 "));
  s->toggleDetails(u("it-0"));
  ASSERT_TRUE(s->rowList()[0].expanded);
  const QVariantList details = s->rowList()[0].details;
  ASSERT_EQ(details.size(), 5);
  EXPECT_EQ(details[0].toMap()[u("value")], u("1,23,45,678.000 Kg"));
  // The details write the fraction with a division sign, where the row's rate above uses a slash.
  EXPECT_EQ(details[3].toMap()[u("value")], u("7 ÷ 3 Kg"));
  EXPECT_EQ(details[4].toMap()[u("value")], u("Not applicable"));
  picked = stock_screens::customRange(u("20250201"), u("20250331"));
  const std::size_t before = script.calls.size();
  s->choosePeriod();
  // The unit is known by now, so a new period costs one read and not the two that opening took.
  ASSERT_TRUE(h.settleUntil([&] { return script.calls.size() == before + 1 && s->hasReply(); }));
  EXPECT_EQ(script.last()["fromDate"], "20250201");
  EXPECT_EQ(script.last()["unit"], "Kg") << "the unit stays across a period";
  EXPECT_EQ(s->rowList().size(), 20u) << "twenty again";
  // The open details are remembered although the rows are new. The item "it-0" is in both replies,
  // which makes this checkable.
  EXPECT_TRUE(s->rowList()[0].expanded) << "details stay open";
  s->chooseMode(u("none"));
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  EXPECT_EQ(s->rowList().size(), 20u);
  noWarnings();
}

TEST_F(StockUsageScreenCases, ALateFastReplyIsDroppedAndANameOnlyRebuildReadsNothing) {
  StockUsageScreenState* s = openPage();
  ASSERT_TRUE(s);
  const std::size_t before = script.calls.size();
  // The retry in the fast view gets the slow answer and the change of view the quick one, so the
  // older reply arrives last.
  script.delays = {300, 0};
  // The label is made from the request's mode, so the text on the page tells which of the two
  // replies it holds.
  shape = [](Json& r, const Json& p) { r["ranking_label"] = p["mode"] == "fast" ? "Fastest" : "Slowest"; };
  s->retry();
  s->chooseMode(u("slow"));
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  ASSERT_TRUE(h.settleUntil([&] { return allAnswered(); }));
  EXPECT_EQ(script.calls.size(), before + 2);
  EXPECT_EQ(s->rankingLabel(), u("Slowest"));
  QVariantMap same = inputs();
  same.insert(u("companyName"), u("Sahyadri Traders Pvt Ltd"));
  // The page stands on "slow" by now, but "fast" is what it was first opened with. The reopening
  // is compared with the earlier opening and not with the user's choice, so nothing is read and
  // the view stays.
  same.insert(u("mode"), u("fast"));
  same.insert(u("call"), QVariant::fromValue(route));
  s->open(same);
  h.settle(100);
  EXPECT_EQ(script.calls.size(), before + 2) << "the opener's mode and dates are as before";
  EXPECT_EQ(s->companyName(), u("Sahyadri Traders Pvt Ltd"));
  script.failures = 1;
  s->retry();
  ASSERT_TRUE(h.settleUntil([&] { return s->failed(); }));
  EXPECT_TRUE(shown("stock-usage-failure"));
  tap("lowStockRetry");
  ASSERT_TRUE(h.settleUntil([&] { return s->hasReply(); }));
  // The chosen view has survived both the reopening with "fast" and a failed read.
  EXPECT_EQ(script.last()["mode"], "slow");
}

TEST_F(StockUsageScreenCases, Screenshots) {
  OnbMotion::setAnimationsOff(true);
  shape = [](Json& r, const Json& p) {
    // Twenty-four rows are more than the twenty shown at first, so the pictures include a list
    // that has more to show.
    if (p.contains("unit")) rows(r, 24);
  };
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        const QString tag = useLook(dark, size, scale);
        StockUsageScreenState* s = openPage(inputs(), size);
        ASSERT_TRUE(s);
        // Opens one row's details for the picture; they are closed again before the page is left.
        s->toggleDetails(u("it-0"));
        h.settleLayout();
        h.settle(100);
        EXPECT_FALSE(h.savePng(u("stock-usage-") + tag).isEmpty());
        s->toggleDetails(u("it-0"));
        back();
        ASSERT_TRUE(h.settleUntil([&] { return Navigator::instance().currentId() == u("home"); }));
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  noWarnings();
}

}  // namespace stock_list_screens_test
