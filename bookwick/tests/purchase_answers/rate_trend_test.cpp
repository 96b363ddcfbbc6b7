// An item's purchase-rate page: the chart's axis, labels, size and hit test as tables; the comparison card,
// month rows, chart block and month page texts from fixture replies; the page and its month page drawn
// offscreen over a scripted server in both settings, both text scales and both app themes.
#include "core/call_route.h"
#include "final/purchase/purchase_rate_axis.h"
#include "final/purchase/screen/purchase_rate_trend_screen.h"
#include "final/purchase/screen/purchase_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/test_support.h"
#include "tests/support/item_depth_first.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using testing_support::run;
namespace ax = purchase_rate_axis;
namespace rv = purchase_rate_views;

namespace rate_trend_test {

// Builds one month of a rate series, counted from April 2024: m = 0 gives month "202404", days
// 20240401 to 20240430 and bill "v-0", and m = 12 rolls into the next year as "202504". A null
// rate makes a gap month that still carries its bill. The bill's own rate stays "250.00" whatever
// the month's rate is, so the two can differ.
Json monthRow(int m, Json rate, Json unit = "kg") {
  const QDate first(2024, 4, 1);
  const QDate d = first.addMonths(m);
  Json row{{"month", d.toString(u"yyyyMM"_s).toStdString()},
           {"from_date", d.toString(u"yyyyMMdd"_s).toStdString()},
           {"to_date", QDate(d.year(), d.month(), d.daysInMonth()).toString(u"yyyyMMdd"_s).toStdString()},
           {"rate", std::move(rate)},
           {"bill_count", 1},
           {"bills", Json::array({Json{{"voucher_guid", "v-" + std::to_string(m)}, {"voucher_number", "P/" + std::to_string(m)},
                                       {"voucher_date", d.toString(u"yyyyMMdd"_s).toStdString()}, {"supplier_name", "Ganesh Traders"},
                                       {"purchase_rate", "250.00"}, {"quantity_unit", "kg"}, {"actual_quantity", "12.5"}}})}};
  // A null unit leaves the key out altogether, so the row looks like a month without a unit rather
  // than one with a null in it.
  if (!unit.is_null()) row["unit"] = std::move(unit);
  return row;
}
// Gives n consecutive months the same rate, so a flat series of "250" lands on the 230 to 270 axis
// checked below, and a null rate gives a series with no usable month.
Json seriesOf(int n, const Json& rate) {
  Json s = Json::array();
  for (int i = 0; i < n; ++i) s.push_back(monthRow(i, rate));
  return s;
}

TEST(RateTrendCases, TheAxis) {
  struct Case {
    const char* name;
    double low, high;
    double margin, step, bottom, top;
  };
  // For a flat 250 the margin of 12.5 widens the range to 237.5 to 262.5, which the step of 10
  // rounds outwards to 230 and 270. The spread goes from 40 to 460 and ends at 0 and 600 on a step
  // of 200. The last two rows pin the floor: the bottom stays at 0 even where the rates, or the
  // rates less their margin, lie below it.
  const Case cases[] = {
      {"all 250", 250, 250, 12.5, 10, 230, 270},
      {"a single 0 starts at 0", 0, 0, 0.01, 0.01, 0, 0.01},
      {"a spread", 100, 400, 60, 200, 0, 600},
      {"all negative stays upright", -100, -50, 10, 50, 0, 50},
  };
  for (const Case& c : cases) {
    const ax::Axis a = ax::axisFor(c.low, c.high);
    EXPECT_NEAR(a.margin, c.margin, 1e-9) << c.name;
    EXPECT_NEAR(a.step, c.step, 1e-9) << c.name;
    EXPECT_NEAR(a.bottom, c.bottom, 1e-9) << c.name;
    EXPECT_NEAR(a.top, c.top, 1e-9) << c.name;
    // An axis of no height would make the plot's y divide by zero, since it scales by top minus
    // bottom.
    EXPECT_GT(a.top, a.bottom) << c.name;
    EXPECT_FALSE(a.ticks().empty()) << c.name;
  }
  // Both ends belong to the ticks, so 230 to 270 on a step of 10 is five lines; the grid count of
  // a flat series further down rests on this.
  EXPECT_EQ(ax::axisFor(250, 250).ticks(), (std::vector<double>{230, 240, 250, 260, 270}));
}

TEST(RateTrendCases, LabelsSizeAndTheHitTest) {
  EXPECT_EQ(ax::bottomLabels(14), (std::vector<int>{0, 5, 13}));  // 10 is three short of the last
  EXPECT_EQ(ax::bottomLabels(1), (std::vector<int>{0}));
  EXPECT_EQ(ax::bottomLabels(4), (std::vector<int>{0, 1, 2, 3}));
  // A step of 4 would also give 8, but that is three short of the last month, 11, and gives way to
  // it just as 10 does in the 14-month case.
  EXPECT_EQ(ax::bottomLabels(12), (std::vector<int>{0, 4, 11}));
  // 13 months at scale 1 widen to 325 plus the labels; 12 fit; a larger scale always widens.
  EXPECT_EQ(ax::chartWidth(300, 13, 1, 80), 405);
  // The 405 that 13 months need is a minimum, so a wider view keeps its own 600.
  EXPECT_EQ(ax::chartWidth(600, 13, 1, 80), 600);
  EXPECT_EQ(ax::chartWidth(300, 12, 1, 80), 300);
  // Each month needs 25 px times the text scale: 12 * 25 * 1.3 is 390, and the 80 of labels makes
  // 470.
  EXPECT_EQ(ax::chartWidth(300, 12, 1.3, 80), 12 * 25 * 1.3 + 80);
  EXPECT_TRUE(ax::swipes(13, 1));
  EXPECT_FALSE(ax::swipes(12, 1));
  // Three months need far less than 300 px even at 1.3, yet the chart still counts as swiping:
  // above scale 1 the month count no longer decides.
  EXPECT_TRUE(ax::swipes(3, 1.3));
  // Seven characters at 8 px would need 56, so 72 acts as the least width here.
  EXPECT_EQ(ax::leftLabelWidth(1000, 1, u"₹270.00"_s), 72);
  // The label has 15 characters, each taking 8 px times the scale, which makes 156; on the 100 px
  // view of the next line the same label is held to 48 so that the plot keeps some room.
  EXPECT_EQ(ax::leftLabelWidth(1000, 1.3, u"₹1,00,00,000.00"_s), 8 * 1.3 * 15);
  EXPECT_EQ(ax::leftLabelWidth(100, 1.3, u"₹1,00,00,000.00"_s), 48);
  EXPECT_EQ(ax::chartHeight(1.3), 220 + 48 * 1.3);

  // Points at 100 + (p + 0.5) * 50: a tap within 10 px selects a usable month, between points or on a gap nothing.
  const ax::Plot plot{100, 200, 200, 4, ax::axisFor(10, 20)};
  // Month 2 is left out as a gap. Its point would sit at 225, and a tap exactly there must still
  // select nothing.
  const std::vector<int> usable{0, 1, 3};
  struct Tap {
    double x;
    std::optional<int> month;
  };
  // The points lie at 125, 175, 225 and 275. A tap at 134 is 9 px from the first and selects it,
  // 136 is 11 px away and does not, and 280 is 5 px from the last.
  for (const Tap& t : {Tap{125, 0}, Tap{134, 0}, Tap{136, std::nullopt}, Tap{150, std::nullopt}, Tap{175, 1},
                       Tap{225, std::nullopt} /* the gap month */, Tap{280, 3}, Tap{300, std::nullopt}})
    EXPECT_EQ(ax::hitTest(plot, t.x, usable), t.month) << t.x;
  // The difference is negative because y grows downwards on the screen: a higher rate is drawn
  // nearer the top.
  EXPECT_DOUBLE_EQ(plot.y(20) - plot.y(10), -plot.height * 10 / (plot.axis.top - plot.axis.bottom));
}

TEST(RateTrendCases, TheTextsAndTheChartBlock) {
  EXPECT_EQ(rv::rate(Json("250.5"), Json("kg")), QbMoney::exactText(u"250.5"_s) + u" / kg"_s);
  EXPECT_EQ(rv::rate(Json(250), Json()), QbMoney::exactText(u"250"_s));  // a month without unit: no " / "
  // A rate that isn't a number becomes a dash but keeps its unit, so the row still tells what was
  // measured.
  EXPECT_EQ(rv::rate(Json("n/a"), Json("kg")), u"— / kg"_s);

  // An empty series: the comparison card only, its headline from the fallbacks.
  Json reply{{"series", Json::array()}, {"comparison", {{"state", "unavailable"}}}, {"missing_reason", "No purchases of this item."}};
  EXPECT_EQ(rv::comparison(reply).headline, u"No purchases of this item."_s);
  EXPECT_FALSE(rv::comparison(reply).available);
  EXPECT_EQ(rv::comparison(reply).basis, u"Before GST · weighted monthly purchase rate"_s);
  EXPECT_TRUE(rv::months(reply).isEmpty());
  // With the reason gone and no message in the comparison, the headline falls through to its fixed
  // last text; a message, once set below, takes the first place.
  reply.erase("missing_reason");
  EXPECT_EQ(rv::comparison(reply).headline, u"No comparable purchases in these dates."_s);
  reply["comparison"] = {{"state", "available"}, {"message", "Up since April"}, {"latest_rate", "262.50"}, {"latest_month", "202406"},
                         {"first_rate", "250"}, {"first_month", "202404"}, {"delta", "12.5"}, {"percent_change", "5"}, {"unit", "kg"}};
  const PurchaseRateComparison c = rv::comparison(reply);
  EXPECT_EQ(c.headline, u"Up since April"_s);
  EXPECT_EQ(c.latestMonth, u"Latest month · "_s + OnbFmt::month(u"202406"_s));
  // The delta and the percentage arrive as the strings "12.5" and "5"; the scripted server below
  // sends the percentage as a number, so both forms have to be readable.
  EXPECT_EQ(c.change, u"Change: "_s + QbMoney::exactText(u"12.5"_s) + u" / kg · "_s + QbMoney::share(5));

  // No usable month; kg and pcs; 13 months of 250 with a gap.
  EXPECT_EQ(rv::chart(seriesOf(3, nullptr), std::nullopt, 300, 1).mode, PurchaseRateTrendScreenState::NoChart);
  Json mixed = seriesOf(2, "250");
  // One month in another unit is enough to withhold the chart, because rates per kg and per pcs
  // can't share an axis. The tile then stays at its default value, with no month's figures in it.
  mixed[1]["unit"] = "pcs";
  const PurchaseRateChartBlock units = rv::chart(mixed, std::nullopt, 300, 1);
  EXPECT_EQ(units.mode, PurchaseRateTrendScreenState::MixedUnits);
  EXPECT_EQ(units.tile, PurchaseRateTile{});
  Json year = seriesOf(13, "250");
  // Index 12 is the last of the 13 months, so the default selection has to step back to 11.
  year[12]["rate"] = nullptr;
  const PurchaseRateChartBlock block = rv::chart(year, std::nullopt, 300, 1);
  EXPECT_EQ(block.unitLine, u"Monthly weighted rate · ₹ / kg"_s);
  EXPECT_TRUE(block.swipe);
  EXPECT_EQ(block.selected, 11);  // the last usable month
  EXPECT_EQ(rv::chart(year, 3, 300, 1).selected, 3);
  EXPECT_EQ(rv::chart(year, 12, 300, 1).selected, 11);  // a remembered gap month is not kept
  const PurchaseRateGeometry g = block.geometry;
  // 13 months at 25 px give the 325; the label column comes on top of it and is read from the
  // geometry itself.
  EXPECT_EQ(g.width, 325 + g.leftWidth);
  EXPECT_EQ(g.grid.size(), 5);
  // A gap month keeps its place in the points, so a point's index is still its month's index in
  // the series.
  EXPECT_FALSE(g.points[12].toMap().value(u"usable"_s).toBool());

  // The month rows and the month page.
  Json withRows{{"series", year}};
  // A message of nothing but spaces counts as none, so the row doesn't reserve a blank line for
  // it.
  withRows["series"][0]["message"] = "   ";
  const QVariantList rows = rv::months(withRows);
  ASSERT_EQ(rows.size(), 13);
  EXPECT_EQ(rows[0].toMap().value(u"key"_s).toString(), u"purchase-rate-month-202404"_s);
  EXPECT_EQ(rows[0].toMap().value(u"message"_s).toString(), QString());
  // The plural is fixed text, so a count of 1 also reads "vouchers".
  EXPECT_EQ(rows[0].toMap().value(u"vouchers"_s).toString(), u"1 vouchers  ›"_s);
  Json month = monthRow(0, "250");
  // Each field is removed from the bill, not set to null, to reach the fallback texts for a
  // missing supplier and a missing voucher number.
  month["bills"][0].erase("supplier_name");
  month["bills"][0].erase("voucher_number");
  const PurchaseRateMonthPage page = rv::monthPage(month);
  const QVariantMap bill = page.bills[0].toMap();
  EXPECT_EQ(bill.value(u"supplier"_s).toString(), u"Party unavailable"_s);
  EXPECT_EQ(bill.value(u"voucher"_s).toString(), u"Voucher —  ›"_s);
  EXPECT_EQ(bill.value(u"quantity"_s).toString(), u"Quantity: "_s + QbQty::withUnit(12.5, u"kg"_s));
  EXPECT_EQ(page.dates, OnbFmt::fullDate(u"20240401"_s) + u" to "_s + OnbFmt::fullDate(u"20240430"_s));
  // A month with no bills gets a sentence of its own in place of an empty list.
  month["bills"] = Json::array();
  EXPECT_EQ(rv::monthPage(month).empty, u"No purchase vouchers in this month."_s);
}

// A scripted rate server: the reply for the asked scope; a voucher detail that waits until released.
struct RateServer {
  Json series = Json::array();
  bool slow = false;  // answer after a short wait, as a real call does
  // Holds the arguments of each call in order, voucher details included, so a test can count the
  // calls and look at the last one.
  std::vector<Json> calls;
  CallRoutePtr route() {
    // The callback holds a pointer to this server, so the server must outlive any page that still
    // has the route. The name and the arguments are taken by value because the coroutine reads
    // them again after its wait, when the caller's copies may be gone.
    return makeCallRoute([this](QString name, Json p) -> QCoro::Task<Json> {
      calls.push_back(p);
      // The detail repeats the guid it was asked for under a fixed company, and returns before the
      // slow wait, so that flag delays the rate reply alone.
      if (name == u"getVoucherDetail"_s) co_return Json{{"voucher", {{"company_guid", "co-1"}, {"voucher_guid", p["voucherGuid"]}}}};
      if (slow) co_await QCoro::sleepFor(std::chrono::milliseconds(30));
      // The months of the asked days only.
      Json months = Json::array();
      // Year-first day strings sort as dates do, so plain comparison works. A month must lie
      // wholly within the asked days: from 20240501 to 20240630, April drops out and May and June
      // remain.
      for (const Json& m : series)
        if (m["from_date"] >= p["fromDate"] && m["to_date"] <= p["toDate"]) months.push_back(m);
      co_return Json{{"question_id", "purchase.items.rate_trend"}, {"company_guid", p["companyGuid"]}, {"item_guid", p["itemGuid"]},
                     {"from_date", p["fromDate"]}, {"to_date", p["toDate"]}, {"state", "available"}, {"series", months},
                     {"comparison", {{"state", "available"}, {"latest_rate", "262.5"}, {"latest_month", "202406"}, {"first_rate", "250"},
                                     {"first_month", "202404"}, {"delta", "12.5"}, {"percent_change", 5}, {"unit", "kg"}}},
                     {"info", {{"rate", "Value over quantity."}, {"n", 5}}}};
    });
  }
};

TEST(RateTrendCases, ThePageTheMonthPageAndASecondTapWhileOpening) {
  RateServer server;
  Json s = Json::array();
  // The rates become 250, a gap and 252, which gives a usable month on both sides of an unusable
  // one.
  for (int m = 0; m < 3; ++m) s.push_back(monthRow(m, m == 1 ? Json(nullptr) : Json(250 + m)));
  server.series = s;
  PurchaseRateTrendScreenState page;
  std::vector<std::pair<QString, QVariantMap>> pushed;
  // Records the pages pushed.
  struct Pushed : PurchaseQuestionServices {
    // Keeps a reference to the test's list, so the list must live as long as the page can push.
    explicit Pushed(std::vector<std::pair<QString, QVariantMap>>& pushed) : pushed(pushed) {}
    QCoro::Task<QVariant> push(QString id, QVariantMap p) override {
      pushed.emplace_back(id, p);
      co_return QVariant();
    }
    std::vector<std::pair<QString, QVariantMap>>& pushed;
  };
  page.setServices(std::make_shared<Pushed>(pushed));
  page.open({{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri"_s}, {u"itemGuid"_s, u"i-1"_s}, {u"itemLabel"_s, u"Basmati"_s},
             {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240630"_s}, {u"call"_s, QVariant::fromValue(server.route())}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.status() == ScreenState::Status::Loaded; }, 5000))
      << int(page.status()) << " " << page.errorText().toStdString() << " " << server.calls.size();
  // The reply's info also holds the number 5 under "n"; the text entry alone is expected to reach
  // the page.
  EXPECT_EQ(page.info(), QStringList{u"Value over quantity."_s});
  // The chart shows month 2 by default without the page storing a choice, which is why selected()
  // is still empty after the two taps that miss.
  EXPECT_EQ(page.chart(300, 1).selected, 2);
  // A tap on the gap month or between points changes nothing; on the first month selects it.
  const QVariantList points = page.chart(300, 1).geometry.points;
  page.tapChart(points[1].toMap().value(u"x"_s).toDouble(), 300, 1);
  EXPECT_EQ(page.selected(), std::nullopt);
  page.tapChart((points[0].toMap().value(u"x"_s).toDouble() + points[1].toMap().value(u"x"_s).toDouble()) / 2, 300, 1);
  EXPECT_EQ(page.selected(), std::nullopt);
  // Four px off the point is well inside the 10 px reach, so the tap needn't be exact.
  page.tapChart(points[0].toMap().value(u"x"_s).toDouble() + 4, 300, 1);
  EXPECT_EQ(page.selected(), 0);
  page.openSelected();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 2000));
  EXPECT_EQ(pushed[0].first, u"purchaseRateMonthBills"_s);

  // A new period drops the old reply at once and reads the new days.
  server.slow = true;
  // The server was made slow just before this. An immediate reply could arrive before the next two
  // lines look, and the state between the old answer and the new one would go unseen.
  page.dateChanged({{u"fromYmd"_s, u"20240501"_s}, {u"toYmd"_s, u"20240630"_s}, {u"label"_s, u"Custom range"_s}, {u"key"_s, u"custom"_s}});
  EXPECT_FALSE(page.hasAnswer());
  EXPECT_TRUE(page.loading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.status() == ScreenState::Status::Loaded; }, 5000)) << page.errorText().toStdString();
  server.slow = false;
  EXPECT_EQ(server.calls.back()["fromDate"], "20240501");
  // April fell outside the new days, so its row must be gone as well: three months become two.
  EXPECT_EQ(page.monthsModel()->rowCount(), 2);

  // The month page opens a bill's voucher without a proof; a second tap while it opens does nothing.
  PurchaseRateMonthBillsState month;
  bool release = false;
  int opens = 0;
  // Opens a voucher only once released, reading it through its loader.
  struct Held : PurchaseQuestionServices {
    Held(int& opens, bool& release) : opens(opens), release(release) {}
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      // Counted before the wait, so a second opening that got this far would show up even while
      // the first is still held.
      ++opens;
      EXPECT_EQ(r.companyGuid, u"co-1"_s);
      while (!release) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
      // The detail is read here, after the release, so the server sees its call late and just once
      // per opening.
      auto job = o.load->load(r);
      co_await std::move(job);
    }
    int& opens;
    bool& release;
  };
  month.setServices(std::make_shared<Held>(opens, release));
  // Uses the very arguments the rate page pushed, so this also proves that what one page hands
  // over is enough for the other to open.
  month.open(pushed[0].second);
  const size_t before = server.calls.size();
  month.openBill(0);
  EXPECT_TRUE(month.opening());
  month.openBill(0);
  // Released after both taps; setting it earlier could let the first opening finish, and the
  // second tap would then be a fresh and valid one.
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !month.opening(); }, 5000));
  EXPECT_EQ(opens, 1);
  ASSERT_EQ(server.calls.size(), before + 1);  // the detail only: no proof asked
  // The guid is that of the first month's bill, which ties the tap on month 0 to the voucher
  // finally read.
  EXPECT_EQ(server.calls.back()["voucherGuid"], "v-0");
}

TEST(RateTrendCases, ThePagesFollowTheTheme) {
  registerPurchaseScreens();
  RateServer server;
  // Rates run from 240 to 276 with a gap at index 4. Thirteen months are the fewest that swipe at
  // scale 1, so the swipe hint can be expected in each combination.
  for (int m = 0; m < 13; ++m) server.series.push_back(monthRow(m, m == 4 ? Json(nullptr) : Json(240 + 3 * m)));
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // Each of the eight combinations gets its own picture name, such as
        // purchase_rate_390x844_13_dark for scale 1.3; the scale is written as 10 or 13 to keep a
        // dot out of the name.
        const QString tag = u"purchase_rate_%1x%2_%3_%4"_s.arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13)
                                .arg(dark ? u"dark"_s : u"light"_s);
        SCOPED_TRACE(tag.toStdString());
        // Theme and text scale are set before the page is loaded, so its first drawing already
        // uses them.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        QmlHarness h;
        h.stepAnimations();
        // The range ends on the last day of the thirteenth month. One day less and the server
        // would leave that month out, and twelve months don't swipe at scale 1.
        const QVariantMap props{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"itemGuid"_s, u"i-1"_s},
                                {u"itemLabel"_s, u"Basmati Rice 25 kg"_s}, {u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20250430"_s},
                                {u"call"_s, QVariant::fromValue(server.route())}};
        ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Purchase/PurchaseRateTrendScreen.qml"_s), props, size, [](QObject*) {}))
            << h.warnings().join('\n').toStdString();
        auto find = [&](const QString& name) { return firstNamedDepthFirst(h.window()->contentItem(), name); };
        auto* page = qobject_cast<QQuickItem*>(h.find(u"purchaseRateTrendScreen"_s));
        ASSERT_TRUE(page);
        auto* st = qobject_cast<PurchaseRateTrendScreenState*>(page->property("screenState").value<QObject*>());
        ASSERT_TRUE(st);
        // Waits for the drawn timeline as well as the answer, because the state can hold its reply
        // before the items built from it exist.
        ASSERT_TRUE(h.settleUntil([&] { return st->hasAnswer() && find(u"purchase-rate-timeline"_s); }));
        h.settleStill();
        // The alpha bits are forced on, so the comparison is between opaque colours whatever alpha
        // the theme value carries.
        EXPECT_EQ(page->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page | 0xff000000u));
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join(u'\n').toStdString();
        EXPECT_TRUE(find(u"purchase-rate-month-202404"_s));
        EXPECT_TRUE(find(u"purchase-rate-swipe"_s)->isVisible());
        h.savePng(tag);
        QmlHarness m;
        m.stepAnimations();
        // The month travels as JSON text, and its bill "v-0" gives the voucher row looked for
        // below its name.
        const QVariantMap monthProps{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"SAHYADRI TRADING"_s},
                                     {u"itemName"_s, u"Basmati Rice 25 kg"_s},
                                     {u"month"_s, QString::fromStdString(monthRow(0, "250.00").dump())},
                                     {u"call"_s, QVariant::fromValue(server.route())}};
        ASSERT_TRUE(m.load(QUrl(u"qrc:/Velmora/Final/Purchase/PurchaseRateMonthBills.qml"_s), monthProps, size, [](QObject*) {}))
            << m.warnings().join('\n').toStdString();
        m.settleStill();
        EXPECT_TRUE(firstNamedDepthFirst(m.window()->contentItem(), u"purchase-rate-voucher-v-0"_s));
        m.savePng(tag + u"_month"_s);
      }
  // Theme and text scale belong to shared instances, so they are put back for the tests that run
  // later in the same process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace rate_trend_test
