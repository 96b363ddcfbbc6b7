// The monthly trend: the line's geometry and tap as tables, the state over scripted reads, and the page
// drawn offscreen with a loss month.
#include "final/question_bank/profit/monthly_profit_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"
#include "tests/support/qml_harness.h"
#include "widgets/charts/profit_monthly_chart.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

namespace profit_monthly_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;
using testing_support::run;

// The point of the month `index` months after April 2024.
Json point(int index, double x, const char* value = "100.00") {
  // Counting from the first of April keeps addMonths from clamping a day; index 3 gives the label
  // "Jul 2024" and the key "202407".
  const QDate month = QDate(2024, 4, 1).addMonths(index);
  return Json{{"index", index}, {"x_ratio", x}, {"y_ratio", 0.5}, {"end_value", value},
              {"label", month.toString(u"MMM yyyy"_s).toStdString()}, {"key", month.toString(u"yyyyMM"_s).toStdString()}};
}
Json chartOf(std::vector<Json> points) {
  // The ratios are set by hand and not worked out from the tick values, so the geometry tests can
  // rely on zero lying at 0.2 of the plot height whatever points are passed.
  return Json{{"ticks", {Json{{"ratio", 0.0}, {"value", "-100.00"}}, Json{{"ratio", 1.0}, {"value", "500.00"}}}},
              {"zero_ratio", 0.2}, {"points", points}};
}
// A fixed 6 units a character stands in for font metrics, which keeps the label boxes the same on
// machines with different fonts.
double width(const QString& t) { return 6.0 * t.size(); }

TEST(MonthlyTrendCases, TheLineJoinsOnlyNeighbouringMonthsAndLabelsEveryThird) {
  // Indexes 0, 1, 3, 4: two segments, not three.
  const profit_line::Geometry g =
      profit_line::layout(chartOf({point(0, 0), point(1, 0.25), point(3, 0.75), point(4, 1, "-5.00")}), QSizeF(360, 218), 4, width, 14);
  // Points join only when their indexes differ by one, so the gap between 1 and 3 stays open. At
  // width 360 the plot runs from x = 48 to 348, and at height 218 from y = 12 to 188.
  ASSERT_EQ(g.segments.size(), 2u);
  EXPECT_EQ(g.segments[0].p1().x(), 48);
  EXPECT_EQ(g.segments[1].p2().x(), 360 - 12);
  // The selected value 4 is matched against a point's index, not its place in the list: the list
  // has only places 0 to 3, and the line stands at the x of the last point.
  ASSERT_TRUE(g.selection);
  EXPECT_EQ(*g.selection, QLineF(348, 12, 348, 218 - 30));
  ASSERT_EQ(g.dots.size(), 4u);
  // The loss mark follows the negative end_value "-5.00". The larger radius belongs to the
  // selected point, not to the loss.
  EXPECT_TRUE(g.dots[3].loss);
  EXPECT_EQ(g.dots[3].radius, 5.0);
  EXPECT_EQ(g.dots[0].radius, 3.2);
  EXPECT_FALSE(g.dots[0].loss);
  EXPECT_EQ(g.grid.size(), 3u);  // two ticks and the zero line
  // Ratios count up from the bottom while y grows downwards, so a zero ratio of 0.2 lies 0.8 of
  // the way down: 12 + 176 * 0.8 = 152.8.
  EXPECT_DOUBLE_EQ(g.grid[2].y1(), 12 + (218 - 42) * 0.8);
  // Tick labels end 6 short of the plot's left edge at 48.
  EXPECT_EQ(g.tickLabels[0].box.right(), 42);
  // Labels: 3 points under the first and last, 4 likewise, 5 under 0, 3, 4 and 7 under 0, 3, 6.
  const struct {
    // The last point is labelled even beside another label, as 3 and 4 are in a row of five.
    int count;
    std::vector<int> labelled;
  } cases[] = {{3, {0, 2}}, {4, {0, 3}}, {5, {0, 3, 4}}, {7, {0, 3, 6}}};
  for (const auto& c : cases) {
    std::vector<int> got;
    for (int i = 0; i < c.count; ++i)
      if (profit_line::labelled(i, c.count)) got.push_back(i);
    EXPECT_EQ(got, c.labelled) << c.count;
  }
  // A label is held inside the canvas.
  const profit_line::Geometry edge = profit_line::layout(chartOf({point(0, 0)}), QSizeF(60, 218), 0, width, 14);
  // A canvas 60 wide leaves the plot no width at all (60 - 48 - 12 = 0), and "Apr 2024" measures
  // 48, so the label has almost no room to move.
  ASSERT_EQ(edge.axisLabels.size(), 1u);
  EXPECT_GE(edge.axisLabels[0].box.left(), 0);
}

TEST(MonthlyTrendCases, ATapPicksTheNearestPointAndTheLaterOfTwo) {
  const Json chart = chartOf({point(0, 0), point(1, 0.5), point(2, 1)});
  const double w = 360;
  // With width 360 the first two points stand at 48 and 198, which puts the halfway mark at 123. A
  // tap exactly there goes to the later point, and one unit to the left goes to the earlier one.
  const double half = (profit_line::xOf(0, w) + profit_line::xOf(0.5, w)) / 2;
  EXPECT_EQ(profit_line::pick(chart, w, half), 1);
  EXPECT_EQ(profit_line::pick(chart, w, half - 1), 0);
  // A tap beyond the plot still picks the nearest end point; only a chart with no points gives no
  // pick.
  EXPECT_EQ(profit_line::pick(chart, w, 1000), 2);
  EXPECT_EQ(profit_line::pick(chartOf({}), w, 100), std::nullopt);
}

TEST(MonthlyTrendCases, TheSameMapAndIndexDoNotRepaint) {
  ProfitMonthlyChart item;
  // Both setChart calls wrap this one shared pointer in a fresh QVariant, so the item has to look
  // past the wrapper to see that nothing changed.
  const auto map = std::make_shared<const Json>(chartOf({point(0, 0), point(1, 1)}));
  item.setChart(QVariant::fromValue(ProfitChartData{map}));
  item.setSelectedIndex(1);
  // The count is compared with a starting value, because the first chart and selection may already
  // have asked for repaints.
  const int before = item.repaints();
  item.setChart(QVariant::fromValue(ProfitChartData{map}));
  item.setSelectedIndex(1);
  EXPECT_EQ(item.repaints(), before);
  item.setSelectedIndex(0);
  EXPECT_EQ(item.repaints(), before + 1);
  int picked = -1;
  QObject::connect(&item, &ProfitMonthlyChart::pointPicked, [&](int i) { picked = i; });
  // The width is needed before the tap, since point positions are worked out from it. At 360 the
  // last point is at 348, the nearest to 340.
  item.setWidth(360);
  item.tapAt(340);
  EXPECT_EQ(picked, 1);
}

// `count` months from April 2024; the month at `lossAt` made a loss.
Json monthly(int count, int lossAt = -1, const char* state = "available") {
  Json months = Json::array();
  std::vector<Json> points;
  for (int i = 0; i < count; ++i) {
    // Counting starts at April, month offset 3, and the division carries the year: i = 9 gives 12
    // / 12 = 1 and 12 % 12 + 1 = 1, which is January 2025.
    const QDate first(2024 + (3 + i) / 12, (3 + i) % 12 + 1, 1);
    const std::string from = first.toString(u"yyyyMMdd"_s).toStdString();
    const std::string to = QDate(first.year(), first.month(), first.daysInMonth()).toString(u"yyyyMMdd"_s).toStdString();
    const std::string label = first.toString(u"MMM yyyy"_s).toStdString();
    const char* profit = i == lossAt ? "-2500.00" : "12000.00";
    // Particular rows carry the special cases: row 0 has no change, row 1 has no margin, and row 2
    // has direction 2, a fall. The previous label is read from months.back() before the new row is
    // added, so it names the month before.
    months.push_back({{"key", from.substr(0, 6)}, {"label", label}, {"from_date", from}, {"to_date", to}, {"profit", profit},
                      {"sales", "90000.00"}, {"margin", i == 1 ? Json(nullptr) : Json("13.33")},
                      {"change", i == 0 ? Json(nullptr) : Json("0.00")}, {"change_direction", i == 2 ? 2 : 0},
                      {"change_magnitude", "1500.00"}, {"previous_label", i ? months.back()["label"] : Json("")},
                      {"partial", false}, {"state", "available"}, {"answer", profitAnswer(from, to)}});
    // A lone month sits in the middle, which also avoids dividing by count - 1 = 0.
    points.push_back(point(i, count == 1 ? 0.5 : double(i) / (count - 1), profit));
  }
  // The end date is copied out here because months is moved into the reply below. With no months,
  // back() would be invalid, so the end of March 2025 is used.
  const std::string to = count ? months.back()["to_date"].get<std::string>() : "20250331";
  // The totals and month counts are set values, not sums of the rows, and they do not follow
  // lossAt. A test that needs another count overwrites the field, as is done with zero_months.
  return Json{{"state", state}, {"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", to}, {"profit", "140000.00"},
              {"margin", nullptr}, {"profit_months", count}, {"loss_months", 0}, {"zero_months", 0},
              {"months", std::move(months)}, {"chart", chartOf(points)}, {"info", {{"basis", "Each month is its own statement."}}}};
}

class MonthlyTrend : public ProfitPageCase {
 protected:
  void SetUp() override {
    // The lambda reads the member when a call is made, so a test can replace answer and then retry
    // to get a different reply.
    rpc.answer = [this](const QString&, const Json&) { return answer; };
  }
  // This hides the base class's function of the same name and fixes the company, leaving only the
  // end date to choose.
  profit_inputs::Inputs inputs(const char* to = "20250331") const { return ProfitPageCase::inputs(u"Sahyadri Trading"_s, to); }
  Json answer = monthly(12);
  std::shared_ptr<RecordedProfitServices> services = std::make_shared<RecordedProfitServices>(opened);
};

TEST_F(MonthlyTrend, MonthlyTrendCasesTwelveMonthsSelectTheLastAndAPickMovesTheBox) {
  MonthlyProfitScreenState s;
  s.setServices(services);
  s.setShown(true);
  s.open(inputs());
  // The read finishes later than open(), so none of the state's values are checked until it has
  // settled.
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  EXPECT_EQ(rpc.calls[0].first, u"getFinalMonthlyProfit"_s);
  // Nothing has been picked yet, so the last of the twelve months, index 11, is selected.
  EXPECT_EQ(s.selectedIndex(), 11);
  EXPECT_EQ(s.month().label, "Mar 2025");
  EXPECT_EQ(s.trend().heading, "Profit across the selected months");
  EXPECT_EQ(s.trend().zeroLine, "");
  // The reply's null margin shows as a dash inside the sentence, and a zero_months of 0 leaves the
  // zero line empty.
  EXPECT_EQ(s.trend().margin, "— of sales");
  // The information button is there while an answer is held, with the reply's paragraphs.
  EXPECT_EQ(s.barActions()->rowCount(), 1);
  EXPECT_EQ(s.infoParagraphs(), QStringList{u"Each month is its own statement."_s});
  ASSERT_EQ(s.monthRows().size(), 12u);
  EXPECT_EQ(s.monthRows()[1].margin, "—");
  EXPECT_EQ(s.monthRows()[0].key, "monthly-select-0");
  // Months 0, 1 and 2 are picked in turn to reach the three change texts: none to compare with,
  // direction 0, and direction 2.
  s.selectMonth(0);
  EXPECT_EQ(s.month().change, "First month or preceding result unavailable");
  s.selectMonth(1);
  EXPECT_EQ(s.month().change, "Unchanged than Apr 2024");
  EXPECT_EQ(s.month().margin, "Profit margin —");
  s.selectMonth(2);
  EXPECT_TRUE(s.month().change.startsWith(u"▼ "_s));
  EXPECT_TRUE(s.month().change.endsWith(u" less than May 2024"_s));
  // A month's statement reads through this screen's own call.
  s.openSelectedMonth();
  // Month 2 is still selected from the step above, so the statement opened starts on 1 June 2024.
  // The call it carries must lead back to the same route.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.value("fromYmd"), "20240601");
  EXPECT_EQ(profit_inputs::routeOf(opened[0].second.value("call")), route);
}

TEST_F(MonthlyTrend, MonthlyTrendCasesALossMonthZeroMonthsAndAnUnavailableReply) {
  answer = monthly(3, 2);
  answer["zero_months"] = 2;
  MonthlyProfitScreenState s;
  s.setServices(services);
  s.setShown(true);
  // The period asked for ends on 30 June 2024, the end date that monthly(3) puts in its reply.
  s.open(inputs("20240630"));
  ASSERT_TRUE(settled(s));
  EXPECT_EQ(s.trend().heading, "Jun 2024 recorded a loss.");
  EXPECT_EQ(s.trend().zeroLine, "2 zero-result months");
  EXPECT_TRUE(s.month().loss);

  // Neither available nor partial: its reason alone, never its unchecked months.
  answer = monthly(3, -1, "books_not_synced");
  answer["reason"] = "The books are not synced yet.";
  // A foreign company in a month's answer is planted here. Ending in Empty and not Failed shows
  // that the months of an unavailable reply are not checked.
  answer["months"][0]["answer"]["company_guid"] = "other";
  s.retry();
  // The state was already settled before retry(), so the wait is for the particular status that
  // the new reply must bring.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Empty; }, 5000));
  EXPECT_FALSE(s.hasMonths());
  EXPECT_EQ(s.monthRows().size(), 0u);
  EXPECT_EQ(s.unavailableText(), "The books are not synced yet.");

  // A check that fails shows the page's own sentence.
  answer = monthly(3);
  // This time the reply itself is available but names another company, so the check on the whole
  // answer fails.
  answer["company_guid"] = "other";
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Failed; }, 5000));
  EXPECT_EQ(s.errorText(), "Monthly profit could not be read.");
}

TEST_F(MonthlyTrend, MonthlyTrendCasesPageDrawnWithALossMonth) {
  const QUrl view(u"qrc:/Velmora/Final/Profit/MonthlyProfitScreen.qml"_s);
  // Two themes, two text scales and two window sizes make eight runs, each with its own harness
  // and picture names.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // Brightness and text scale live in shared instances, so they are set before the page
        // loads and put back after the loops; otherwise later tests would inherit the last run's
        // values.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        answer = monthly(12, 11);
        answer["company_guid"] = "other";  // the first read fails
        QmlHarness h;
        h.stepAnimations();
        ASSERT_TRUE(h.load(view,
                           {{u"companyGuid"_s, kCompany}, {u"companyName"_s, u"Sahyadri Trading"_s}, {u"fromYmd"_s, u"20240401"_s},
                            {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}},
                           size, [this](QObject* st) { qobject_cast<MonthlyProfitScreenState*>(st)->setServices(services); }))
            << h.warnings().join('\n').toStdString();
        // An item that does not exist counts as not visible, so the waits below can start before
        // the page has created it.
        auto visible = [&](const QString& name) {
          auto* item = qobject_cast<QQuickItem*>(h.find(name));
          return item && item->isVisible();
        };
        ASSERT_TRUE(h.settleUntil([&] { return visible(u"monthlyProfitReload"_s); }));
        // The good reply must be in place before the click, because the reload reads whatever
        // answer holds at that moment.
        answer = monthly(12, 11);
        auto* reload = qobject_cast<QQuickItem*>(h.find(u"monthlyProfitReload"_s));
        // The click lands 10 units in from the left edge at half height, mapped to scene
        // coordinates because the mouse event is sent to the window.
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, reload->mapToScene(QPointF(10, reload->height() / 2)).toPoint());
        ASSERT_TRUE(h.settleUntil([&] { return visible(u"monthlyProfitTrend"_s); }));
        EXPECT_EQ(h.find(u"monthlyProfitHeading"_s)->property("text").toString(), u"Mar 2025 recorded a loss."_s);
        auto* chart = qobject_cast<ProfitMonthlyChart*>(h.find(u"profit-monthly-chart"_s));
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->selectedIndex(), 11);
        // The count is taken after the page has settled, so the one repaint expected below belongs
        // to the tap alone.
        const int repaints = chart->repaints();
        // x = 48 is the plot's left edge, where the first month stands, so the selection goes from
        // 11 to 0 and the change text follows it.
        chart->tapAt(48);
        h.settleLayout();
        EXPECT_EQ(chart->selectedIndex(), 0);
        EXPECT_EQ(chart->repaints(), repaints + 1);
        EXPECT_EQ(h.find(u"monthlyProfitChange"_s)->property("text").toString(), u"First month or preceding result unavailable"_s);
        // The scale is written as 10 or 13 to keep a dot out of the file name, as in
        // "390x844_13_dark".
        const QString tag = u"%1x%2_%3_%4"_s.arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s);
        h.savePng(u"profit_monthly_"_s + tag);
        // The info button opens the bottom sheet: its header titled "About this answer", then the reply's paragraphs.
        QMetaObject::invokeMethod(h.find(u"monthlyProfitScreen"_s), "triggered", Q_ARG(QString, u"monthlyProfitInfo"_s));
        ASSERT_TRUE(h.settleUntil([&] { return visible(u"qbInformationHeader"_s); }));
        h.settleLayout();
        // The sheet's rows are a list's delegates: found in the drawn tree, not among the page's objects.
        auto textOf = [&](const QString& name) {
          // The walk goes breadth first from the window's content and stops at the first match. If
          // there is none, the returned text names the missing item, so the failed comparison says
          // what was not found.
          QQuickItem* item = nullptr;
          QList<QQuickItem*> todo{h.window()->contentItem()};
          while (!todo.isEmpty() && !item) {
            QQuickItem* i = todo.takeFirst();
            if (i->objectName() == name) item = i;
            todo.append(i->childItems());
          }
          return item ? item->property("text").toString() : u"<none named "_s + name + u">"_s;
        };
        EXPECT_EQ(textOf(u"qbInformationTitle"_s), u"About this answer"_s);
        EXPECT_EQ(textOf(u"qbInformationParagraph"_s), u"Each month is its own statement."_s);
        EXPECT_FALSE(h.find(u"profitInfoDialog"_s));
        h.savePng(u"profit_monthly_info_"_s + tag);
        // Warnings are checked last so that those raised by the reload, the tap and the sheet
        // count too.
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}


// The month table: three columns up to a text scale that makes 14 into 20, stacked blocks past it; a month of
// "-0.00" is a loss in red; a null margin "—"; each month's button opens its month page with the month in hand.
TEST_F(MonthlyTrend, MonthlyCasesTheTableAndItsStackedList) {
  const QUrl view(u"qrc:/Velmora/Final/Profit/MonthlyProfitScreen.qml"_s);
  // This local list hides the fixture's opened, and the services built on it replace the fixture's
  // in this test, so the checks below see only what this page opens.
  std::vector<std::pair<QString, QVariantMap>> opened;
  const auto opening = std::make_shared<RecordedProfitServices>(opened);
  // The two scales bracket the limit: 14 * 20 / 14 = 20 still shows the table, and 20.5 shows the
  // stacked blocks.
  for (const double scale : {20.0 / 14.0, 20.5 / 14.0}) {
    run(FontScaleNotifier::instance().setScale(scale));
    answer = monthly(12);
    // The amount is zero in value, so only the minus in its text can make this month a loss.
    answer["months"][3]["profit"] = "-0.00";
    answer["margin"] = "11.10";
    QmlHarness h;
    ASSERT_TRUE(h.load(view,
                       {{u"companyGuid"_s, kCompany}, {u"companyName"_s, u"Sahyadri Trading"_s}, {u"fromYmd"_s, u"20240401"_s},
                        {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}},
                       QSize(390, 844), [&](QObject* st) { qobject_cast<MonthlyProfitScreenState*>(st)->setServices(opening); }))
        << h.warnings().join('\n').toStdString();
    // The limit is written with the same expression as the first scale, so the two doubles are
    // equal and the strict comparison is false on the first pass.
    const bool stacked = scale > 20.0 / 14.0;
    auto* total = qobject_cast<QQuickItem*>(h.find(u"monthlyProfitTotal"_s));
    QQuickItem* root = h.window()->contentItem();
    QObject* page = h.find(u"monthlyProfitScreen"_s);
    // The state is fetched through the page's property at each use, so no pointer to it is kept
    // across the waits.
    const auto state = [&] { return qobject_cast<MonthlyProfitScreenState*>(page->property("screenState").value<QObject*>()); };
    // The rows are made after the first frame, a few a frame: every month comes, the page scrolled or not.
    ASSERT_TRUE(h.settleUntil([&] { return findIn(root, u"month-open-202503"_s) != nullptr; }, 10000));
    h.settleLayout();
    ASSERT_TRUE(total);
    // Exactly one of the two totals is visible at a time, which tells the layouts apart.
    EXPECT_EQ(total->isVisible(), !stacked) << scale;
    EXPECT_EQ(qobject_cast<QQuickItem*>(h.find(u"monthlyProfitStackedTotal"_s))->isVisible(), stacked) << scale;
    ASSERT_TRUE(state());
    EXPECT_TRUE(state()->monthRows()[3].loss);
    EXPECT_EQ(state()->monthRows()[1].margin, u"—"_s);
    EXPECT_EQ(state()->totalMargin(), u"11.10%"_s);
    EXPECT_TRUE(findIn(root, u"month-open-202404"_s));
    auto* button = findIn(root, u"month-open-202404"_s);
    ASSERT_TRUE(button);
    // The scroll position is the current contentY plus the button's place in the window, less 300.
    // A button at 1100 with contentY 0 asks for 800, which brings it to 300 from the top and
    // inside the 844 high window.
    QMetaObject::invokeMethod(page, "jumpTo",
                              Q_ARG(QVariant, page->property("contentY").toReal() + button->mapToScene(QPointF(0, 0)).y() - 300));
    h.settleLayout();
    // The list is emptied just before the click so that the single entry expected next comes from
    // this button, and not from the previous pass of the loop.
    opened.clear();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, button->mapToScene(QPointF(8, button->height() / 2)).toPoint());
    ASSERT_EQ(opened.size(), 1u) << button->mapToScene(QPointF(8, button->height() / 2)).y() << " h " << button->height() << " w " << button->width();
    EXPECT_EQ(opened[0].first, ScreenIds::monthlyProfitDetail);
    // The month travels as a shared pointer to the JSON, so the detail page receives the row
    // itself and not just a key to look up.
    const auto month = opened[0].second.value(u"month"_s).value<std::shared_ptr<const Json>>();
    ASSERT_TRUE(month);
    EXPECT_EQ((*month)["key"], "202404");
    h.savePng(stacked ? u"profit_monthly_stacked_390x844"_s : u"profit_monthly_table_390x844"_s);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // The text scale is shared by the whole process, so it goes back to 1.0 for the tests that
  // follow.
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace profit_monthly_test
