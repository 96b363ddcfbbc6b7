// The chart views offscreen: the empty and too-few texts fill the chart's height, the legend rows, a touch
// shows the tip, the chips (capitals, the selected one blue, a tap on it still reports) and the expandable
// card growing five at a time. The four kinds, the bars at 5 and 15 points and the chips are saved at phone
// and desktop sizes, both themes and text scales 1.0 and 1.3 for a person to look at.
#include "kits/report/views/onb_motion.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/test_support.h"
#include "widgets/charts/chart_paint.h"
#include "widgets/charts/report_chart_state.h"
#include "kits/dashboard_cards/views/svg_icon_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

namespace report_chart_view_test {

// The charts take their rows as list models, as from a state. A test writes them as QML array literals:
// each is named here and given to every page that loads (context properties), so a page's QML names it.
enum class Rows { points, legend, pairs };
// The list lives as long as the test program and only grows, so a name made from its size is never
// given twice, even across tests.
std::vector<std::tuple<QString, Rows, QString>>& namedRows() {
  static std::vector<std::tuple<QString, Rows, QString>> rows;
  return rows;
}
// Call this before the load that uses the name: a page sees just the lists named up to then.
// Handing the result to load's own argument is early enough, since arguments are worked out before
// the call.
QString named(Rows kind, const QString& literal) {
  const QString name = QStringLiteral("rows%1").arg(namedRows().size());
  namedRows().emplace_back(name, kind, literal);
  return name;
}

// A model of rows, the keys of each map its roles.
KeyedListModelBase* modelOf(Rows kind, const QVariantList& rows, QObject* owner) {
  // Points and legends return from inside the switch; pairs break out of it and are built by the
  // lines after it.
  switch (kind) {
    case Rows::points: {
      auto* m = ReportChartState::pointModel(owner);
      m->setRows(chartPointsFrom(rows));
      return m;
    }
    case Rows::legend: {
      auto* m = ReportChartState::legendModel(owner);
      m->setRows(chartLegendFrom(rows));
      return m;
    }
    case Rows::pairs: break;
  }
  auto* m = SalesPurchaseComboState::pointModel(owner);
  m->setRows(salesPurchasePointsFrom(rows));
  return m;
}

// One host stands for one page in its own window and engine. It adds the named row lists to what
// the snippet host already does.
class Host : public QmlSnippetHost {
 public:
  Host()
      : QmlSnippetHost({QStringLiteral("Velmora.Charts"), QStringLiteral("Velmora.DashboardCards")}, QStringLiteral("AppColors.background"), QSize(420, 700),
                       Settle::Layout, Settle::Brief) {
    harness.stepAnimations();
  }
  // The names must be set before the base class creates the page, otherwise its bindings would
  // look for names that do not exist yet. Each literal is evaluated by this page's engine into a
  // list of maps, and a fresh model is made from it, so two hosts never share one.
  QObject* load(const QString& body, std::optional<QSize> size = std::nullopt) {
    QQmlEngine& engine = harness.engine();
    for (const auto& [name, kind, literal] : namedRows())
      engine.rootContext()->setContextProperty(
          name, QVariant::fromValue(modelOf(kind, engine.evaluate(literal).toVariant().toList(), &engine)));
    return QmlSnippetHost::load(body, size);
  }
  // Rows given in place of a chart's, after it loaded.
  KeyedListModelBase* rows(Rows kind, const QVariantList& rows) { return modelOf(kind, rows, &harness.engine()); }
};

// The name of a list of points.
QString months(std::initializer_list<double> values) {
  QStringList out;
  // Months are counted from zero, so 3 is April 2024 and the year follows by division: the tenth
  // value has m0 = 12 and becomes 202501. The values are written with arg's default of six
  // significant digits, so a figure such as 1,234,567 would reach the page rounded.
  int m0 = 3;
  for (const double v : values) {
    out << QStringLiteral("{label:'%1%2',value:%3}").arg(2024 + m0 / 12).arg(m0 % 12 + 1, 2, 10, QLatin1Char('0')).arg(v);
    ++m0;
  }
  return named(Rows::points, QLatin1Char('[') + out.join(QLatin1Char(',')) + QLatin1Char(']'));
}

// The name of a list of sales and purchase pairs.
QString pairs(int n) {
  // The remainders give uneven figures that are the same on every run. Sales lie between 40,000
  // and 112,000 and purchases between 25,000 and 73,000; the first pair is 40,000 and 25,000, the
  // second 112,000 and 41,000.
  QStringList out;
  for (int i = 0; i < n; ++i) {
    const int m0 = 3 + i;
    out << QStringLiteral("{label:'%1%2',sales:%3,purchase:%4}")
               .arg(2024 + m0 / 12)
               .arg(m0 % 12 + 1, 2, 10, QLatin1Char('0'))
               .arg(40000 + (i * 7919) % 9 * 9000)
               .arg(25000 + (i * 104729) % 7 * 8000);
  }
  return named(Rows::pairs, QLatin1Char('[') + out.join(QLatin1Char(',')) + QLatin1Char(']'));
}

// Motion, brightness and text scale are settings shared by the whole program. The fixture switches
// motion off before each test, so charts stand at their final shape at once, and puts all three
// back afterwards, so that one test's dark theme or large text does not leak into the next.
class ReportChartViewTest : public ::testing::Test {
 protected:
  ReportChartViewTest() { OnbMotion::setAnimationsOff(true); }
  ~ReportChartViewTest() override {
    OnbMotion::setAnimationsOff(false);
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
};

TEST_F(ReportChartViewTest, MessagesFillTheChartHeightAndLegendRowsFollowTheKind) {
  // The type numbers are positions in the order the chips are shown in: 3 is the pie, 7 the range
  // line, 8 the gradient bar, 9 the lollipop and 10 the candlestick. One point is enough for most
  // kinds but not for candles, and a pie of zeros must show the message instead of legend rows.
  const struct {
    int type;
    QString points;
    const char* message;
    QStringList legend;
  } cases[] = {{10, named(Rows::points, QStringLiteral("[]")), "No data for selected period", {}},
               {8, months({0, 0, 0}), "No data for selected period", {}},
               {10, months({500}), "Not enough data for candlestick", {}},
               {10, months({500, 300, 900}), "", {"Up", "Down"}},
               {7, months({500, -300, 900}), "", {"High", "Medium", "Low"}},
               {9, months({500, 300, 900}), "", {}},
               {3, months({0, 0}), "No data for selected period", {}}};
  for (const auto& c : cases) {
    Host h;
    ASSERT_NE(h.load(QStringLiteral("ReportChart { objectName: 'chart'; width: 360; chartHeight: 220; chartType: %1;"
                                    " points: %2 }")
                         .arg(c.type)
                         .arg(c.points)),
              nullptr);
    EXPECT_EQ(h.textsOf(QStringLiteral("report-chart-message")),
              QString::fromLatin1(c.message).isEmpty() ? QStringList{} : QStringList{QString::fromLatin1(c.message)})
        << c.type;
    EXPECT_DOUBLE_EQ(h.one(QStringLiteral("report-chart-box"))->height(), 220);
    EXPECT_EQ(h.textsOf(QStringLiteral("report-chart-legend-label")), c.legend) << c.type;
    EXPECT_TRUE(h.textsOf(QStringLiteral("report-chart-pie-legend-row")).isEmpty());
    // The chart's box is 220 tall with or without a message. A legend is added under it with a gap
    // of 12, so the whole item grows and the drawing does not shrink.
    const qreal expected = c.legend.isEmpty() ? 220 : 220 + 12 + h.visible("report-chart-legend").first()->height();
    EXPECT_DOUBLE_EQ(h.one(QStringLiteral("chart"))->height(), expected);
  }
}

TEST_F(ReportChartViewTest, ATouchOnABarShowsItsTipAndAChangeOfDataPutsItAway) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("ReportChart { objectName: 'chart'; width: 360; chartType: 8; points: %1 }")
                       .arg(months({4000, -2500, 1000}))),
            nullptr);
  auto* paint = qobject_cast<ChartPaint*>(h.one(QStringLiteral("report-chart-paint")));
  ASSERT_NE(paint, nullptr);
  // The layout's rectangles are in the paint item's coordinates, so they can be tapped directly.
  // Anything outside that item, such as the tip, has to be mapped into it before the two are
  // compared.
  const ChartLayout& l = paint->target();
  ASSERT_EQ(l.bars.size(), 3u);
  h.tap(paint, l.bars[1].rect.center());
  EXPECT_EQ(h.textsOf(QStringLiteral("chart-tip-line")), (QStringList{"May-24", "-2.5 K"}));
  auto* tip = h.one(QStringLiteral("chart-tip"));
  const QRectF r = tip->mapRectToItem(paint, QRectF(0, 0, tip->width(), tip->height()));
  EXPECT_LE(r.bottom(), l.bars[1].rect.top()) << "above the bar";
  EXPECT_GE(r.left(), 0);
  // The third bar is the shortest, 1,000 on an axis that reaches 4,000, so the upper right corner
  // of the plot is empty and the touch there must hide the open tip.
  h.tap(paint, QPointF(l.plot.right() - 2, l.plot.top() + 2));
  EXPECT_TRUE(h.visible(QStringLiteral("chart-tip")).isEmpty()) << "a touch away from any bar";
  h.tap(paint, l.bars[0].rect.center());
  EXPECT_EQ(h.visible(QStringLiteral("chart-tip")).size(), 1);
  // The tip now open tells of the bar of 4,000. The new list holds a single point of 9, so a tip
  // left standing would describe data that is gone.
  h.one(QStringLiteral("chart"))->setProperty(
      "points", QVariant::fromValue(h.rows(Rows::points, {QVariantMap{{"label", "202404"}, {"value", 9}}})));
  h.harness.settle(20);
  EXPECT_TRUE(h.visible(QStringLiteral("chart-tip")).isEmpty());
}

TEST_F(ReportChartViewTest, ADataChangeAnimatesUnlessMotionIsOff) {
  // The fixture has turned motion off, so it is turned on again before the host is made.
  OnbMotion::setAnimationsOff(false);
  Host h;
  ASSERT_NE(h.load(QStringLiteral("ReportChart { objectName: 'chart'; width: 360; chartType: 8; points: %1 }")
                       .arg(months({1000, 2000}))),
            nullptr);
  auto* paint = qobject_cast<ChartPaint*>(h.one(QStringLiteral("report-chart-paint")));
  // The first bar starts at half of the axis, 1,000 of 2,000, and has to rise to the top when its
  // value becomes 2,000. Old and new positions are therefore far apart, and the one-pixel check
  // below can tell them from each other.
  const double before = paint->shown().bars[0].rect.top();
  h.one(QStringLiteral("chart"))->setProperty(
      "points", QVariant::fromValue(h.rows(Rows::points, {QVariantMap{{"label", "202404"}, {"value", 2000}},
                                                          QVariantMap{{"label", "202405"}, {"value", 500}}})));
  // No events are processed between the change and these checks, so the animation has begun but
  // hardly moved. `shown` is what is drawn now and `target` where it is heading; they must be
  // equal once the animation ends.
  EXPECT_TRUE(paint->animating());
  EXPECT_NEAR(paint->shown().bars[0].rect.top(), before, 1) << "starts from the old bar";
  ASSERT_TRUE(spinUntil([&] { return !paint->animating(); }, 2000));
  EXPECT_DOUBLE_EQ(paint->shown().bars[0].rect.top(), paint->target().bars[0].rect.top());
  OnbMotion::setAnimationsOff(true);
  h.one(QStringLiteral("chart"))->setProperty(
      "points", QVariant::fromValue(h.rows(Rows::points, {QVariantMap{{"label", "202404"}, {"value", 7}}})));
  // With motion off the new data is taken over at once and no animation is started, so there is
  // nothing to wait for.
  EXPECT_FALSE(paint->animating());
}

TEST_F(ReportChartViewTest, ChipsInCapitalsTheSelectedOneBlueAndATapOnItStillReports) {
  // The second value repeats the check with a chip in the middle of the row, so a blue that is
  // tied to one fixed chip would fail.
  for (const int selected : {10, 3}) {
    Host h;
    ASSERT_NE(h.load(QStringLiteral("property var picks: []\n"
                                    "ChartTypeSelector { width: 2000; selected: %1; onTypePicked: type => host.picks = host.picks.concat([type]) }")
                         .arg(selected)),
              nullptr);
    const QStringList want{"BAR",      "LINE",      "AREA",        "PIE",      "HORIZONTALBAR", "SCATTER",
                           "STEPLINE", "RANGELINE", "GRADIENTBAR", "LOLLIPOP", "CANDLESTICK"};
    // Starting at -1 lets the first chip pass at x = 0. After that each chip must stand to the
    // right of the one before it.
    double lastX = -1;
    for (int i = 0; i < want.size(); ++i) {
      auto* chip = h.one(QStringLiteral("chart-type-chip-") + want[i]);
      ASSERT_NE(chip, nullptr) << want[i].toStdString();
      // One comparison covers both directions: the selected chip must be blue, and the ten others
      // must not be.
      EXPECT_EQ(chip->property("tone").value<QColor>() == QColor(0x2D, 0x8B, 0xE0), i == selected) << want[i].toStdString();
      const double x = chip->mapToScene(QPointF()).x();
      EXPECT_GT(x, lastX) << "one row in declaration order";
      lastX = x;
    }
    const QString chosen = want[selected];
    h.tap(h.one(QStringLiteral("chart-type-chip-") + chosen), QPointF(10, 8));
    h.tap(h.one(QStringLiteral("chart-type-chip-BAR")), QPointF(10, 8));
    // The page never changes `selected` in answer to a pick, so the first tap really lands on the
    // chip that is already chosen. Both taps must be reported, in order: the chosen type and then
    // 0 for the bar.
    EXPECT_EQ(h.harness.root()->property("picks").toList(), (QVariantList{selected, 0})) << "the selected chip reports too";
  }
}

TEST_F(ReportChartViewTest, ValueCardShowsOnlyWhatItIsGiven) {
  // Long enough to need more than three lines in a card 358 wide, which the line count and the
  // cut-off check below rely on.
  const QString five = QStringLiteral("Sales this month are well above the same month last year because two large "
                                      "orders landed early, the festival season started sooner, three new parties "
                                      "bought for the first time and returns were lower than in any month before.");
  // The three cases switch the optional parts separately. An empty change text means no pill, a
  // missing exact or comparison line leaves no line, and the info button is there only with a
  // metricMeta. The pill's colour follows isPositive, not the sign in the text.
  const struct {
    QString props;
    bool pill, exact, comparison, info;
    QColor pillColour;
  } cases[] = {
      {QStringLiteral("value: ({value: '12.34', unitLabel: 'L', subtitle: 'This month', change: '', isPositive: true})"),
       false, false, false, false, {}},
      {QStringLiteral("value: ({value: '-3.2', unitLabel: 'K', subtitle: 'This month', change: '-4.0%', isPositive: false});"
                      " exactLine: '₹3,200.00'; metricMeta: ({id: 'net_sales'})"),
       true, true, false, true, QColor(0xEF, 0x44, 0x44)},
      {QStringLiteral("value: ({value: '5', unitLabel: '', subtitle: '', change: '+12.3%', isPositive: true}); comparisonLine: '%1'").arg(five),
       true, false, true, false, QColor(0x16, 0xA3, 0x4A)}};
  for (const auto& c : cases) {
    Host h;
    ASSERT_NE(h.load(QStringLiteral("ReportValueCard { x: 16; y: 16; width: 358; fromText: '01-04-2025'; toText: '30-06-2025'; %1 }")
                         .arg(c.props)),
              nullptr);
    EXPECT_EQ(h.visible(QStringLiteral("report-value-change")).size(), c.pill ? 1 : 0) << c.props.toStdString();
    if (c.pill) {
      auto* pill = h.one(QStringLiteral("report-value-change"));
      EXPECT_EQ(h.one(QStringLiteral("report-value-change-text"))->property("color").value<QColor>(), c.pillColour);
      const QColor fill = pill->property("color").value<QColor>();
      // rgb() leaves the alpha out, so the hue is compared first and the paleness on its own
      // afterwards.
      EXPECT_EQ(fill.rgb(), c.pillColour.rgb());
      EXPECT_NEAR(fill.alphaF(), 0.12, 0.01) << "pale: the same colour at 12 %";
    }
    EXPECT_EQ(h.visible(QStringLiteral("report-value-exact")).size(), c.exact ? 1 : 0);
    EXPECT_EQ(h.visible(QStringLiteral("report-value-comparison")).size(), c.comparison ? 1 : 0);
    EXPECT_EQ(h.visible(QStringLiteral("report-value-info")).size(), c.info ? 1 : 0);
    if (c.comparison) {
      auto* text = h.one(QStringLiteral("report-value-comparison"));
      EXPECT_EQ(text->property("lineCount").toInt(), 3);
      EXPECT_TRUE(text->property("truncated").toBool()) << "cut with an ellipsis";
    }
    if (c.info) {
      // The icon is searched for inside the button, so another icon on the card cannot stand in
      // for it.
      auto* info = h.one(QStringLiteral("report-value-info"));
      auto* icon = info->findChild<SvgIconView*>();
      ASSERT_NE(icon, nullptr);
      EXPECT_TRUE(icon->valid());
      h.tap(info, QPointF(info->width() / 2, info->height() / 2));
      h.harness.settleLayout();
      ASSERT_EQ(h.visible(QStringLiteral("metric-info-label")).size(), 1) << "the tap opens the metric's sheet";
      // The card was given nothing but the id net_sales, so the label "Sales" has to be looked up
      // from that id.
      EXPECT_EQ(h.textsOf(QStringLiteral("metric-info-label")), QStringList{"Sales"});
    }
  }
}

TEST_F(ReportChartViewTest, LegendEntriesWrapOntoFurtherLines) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("ChartLegend { x: 16; y: 16; width: 200; items: [{label:'Sharma Traders',color:'#2D8BE0'},"
                                  "{label:'Om Steel',color:'#16A34A'},{label:'Kaveri Agencies',color:'#F59E0B'},"
                                  "{label:'Nandi',color:'#EF4444'}] }")),
            nullptr);
  const auto entries = h.visible(QStringLiteral("chart-legend-entry"));
  ASSERT_EQ(entries.size(), 4);
  // Entries on one line share the same top, so the number of different tops is the number of
  // lines.
  std::set<double> rows;
  for (auto* e : entries) {
    // The last 16 of an entry's width are left out of the check: that strip may pass the legend's
    // right edge, the visible part may not. The legend starts at x = 16, which is why the limit is
    // 16 + 200, with half a pixel for rounding.
    const QRectF r = e->mapRectToScene(QRectF(0, 0, e->width() - 16, e->height()));
    EXPECT_LE(r.right(), 16 + 200 + 0.5) << "inside the legend's width";
    rows.insert(r.top());
  }
  EXPECT_GE(rows.size(), 2u) << "wrapped";
  Host one;
  ASSERT_NE(one.load(QStringLiteral("ChartLegend { width: 200; items: [{label:'Sales',color:'#2D8BE0'}] }")), nullptr);
  EXPECT_EQ(one.textsOf(QStringLiteral("chart-legend-label")), QStringList{"Sales"});
}

TEST_F(ReportChartViewTest, ExpandableCardShowsFiveAtATime) {
  // Twelve rows go 5, 10, 12: the last step adds only the two that are left. Five rows are the
  // edge case, since all of them fit and no button may appear.
  const struct {
    int children;
    std::vector<int> shownAfterTaps;  // before any tap, then after each tap while "Show more" is there
  } cases[] = {{3, {3}}, {5, {5}}, {12, {5, 10, 12}}};
  for (const auto& c : cases) {
    QString rows;
    for (int i = 0; i < c.children; ++i)
      rows += QStringLiteral("  VText { objectName: 'row'; height: 24; text: 'Row %1' }\n").arg(i);
    Host h;
    ASSERT_NE(h.load(QStringLiteral("ExpandableCard { objectName: 'card'; width: 390; title: 'Top items'\n%1}").arg(rows)),
              nullptr);
    EXPECT_EQ(h.textsOf(QStringLiteral("expandable-card-title")), QStringList{"Top items"});
    for (size_t k = 0; k < c.shownAfterTaps.size(); ++k) {
      EXPECT_EQ(h.visible(QStringLiteral("row")).size(), c.shownAfterTaps[k]) << c.children << " after " << k;
      // The button is expected as long as a further count follows in the list, and must be gone
      // with the last one.
      const bool more = k + 1 < c.shownAfterTaps.size();
      ASSERT_EQ(h.visible(QStringLiteral("expandable-card-more")).size(), more ? 1 : 0) << c.children << " after " << k;
      if (more) {
        auto* button = h.one(QStringLiteral("expandable-card-more"));
        h.tap(button, QPointF(button->width() / 2, button->height() / 2));
        h.harness.settleLayout();
      }
    }
    // Rows stand one under the other, in order.
    const auto shown = h.visible(QStringLiteral("row"));
    // A row may not begin above the bottom of the row before it, which is that row's top plus its
    // height of 24; half a pixel is allowed for rounding.
    for (int i = 1; i < shown.size(); ++i)
      EXPECT_GE(shown[i]->mapToScene(QPointF()).y(), shown[i - 1]->mapToScene(QPointF(0, 24)).y() - 0.5);
  }
}

TEST_F(ReportChartViewTest, ThePieLeavesRoomForItsLegendColumnAndShowsNoTip) {
  Host h;
  ASSERT_NE(h.load(QStringLiteral("ReportChart { objectName: 'chart'; width: 360; chartType: 3; points: %1 }")
                       .arg(months({91000, 9000}))),
            nullptr);
  // The pie has no value axis, so the legend column carries the figures: the label and then the
  // short form of the value.
  EXPECT_EQ(h.textsOf(QStringLiteral("report-chart-pie-legend-row")), (QStringList{"Apr-24 91.0K", "May-24 9.0K"}));
  auto* paint = qobject_cast<ChartPaint*>(h.one(QStringLiteral("report-chart-paint")));
  auto* legend = h.one(QStringLiteral("report-chart-pie-legend"));
  EXPECT_GT(legend->width(), 40);
  // Drawing, gap of 8 and legend column together must fit the chart's width of 360.
  EXPECT_LE(paint->width() + 8 + legend->width(), 360.5);
  // The point where the first slice writes its share lies on the pie itself, so the missing tip is
  // not due to a touch that missed.
  h.tap(paint, paint->target().slices[0].textAt);
  EXPECT_TRUE(h.visible(QStringLiteral("chart-tip")).isEmpty());
}

TEST_F(ReportChartViewTest, ComboChartLegendRowUnderEveryKindButThePie) {
  // The legend row and the pie's totals exclude each other: the bar and scatter types show the
  // row, the pie shows "3" and "1" for sales and purchase. Without data, be it an empty list or a
  // pair of zeros, neither appears and the message takes their place.
  const struct {
    int type;
    QString points;
    bool legend, totals;
    const char* message;
  } cases[] = {{0, pairs(5), true, false, ""},
               {5, pairs(5), true, false, ""},
               {3, named(Rows::pairs, QStringLiteral("[{label:'202404',sales:3,purchase:1}]")), false, true, ""},
               {1, named(Rows::pairs, QStringLiteral("[]")), false, false, "No data for selected period"},
               {3, named(Rows::pairs, QStringLiteral("[{label:'202404',sales:0,purchase:0}]")), false, false,
                "No data for selected period"}};
  for (const auto& c : cases) {
    Host h;
    ASSERT_NE(h.load(QStringLiteral("SalesPurchaseComboChart { width: 360; chartType: %1; points: %2 }").arg(c.type).arg(c.points)),
              nullptr);
    EXPECT_EQ(h.visible(QStringLiteral("sales-purchase-legend")).size(), c.legend ? 1 : 0) << c.type;
    EXPECT_EQ(h.textsOf(QStringLiteral("sales-purchase-pie-total")), (c.totals ? QStringList{"3", "1"} : QStringList{})) << c.type;
    EXPECT_EQ(h.textsOf(QStringLiteral("sales-purchase-message")),
              *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
    EXPECT_DOUBLE_EQ(h.one(QStringLiteral("sales-purchase-box"))->height(), 220);
  }
}

TEST_F(ReportChartViewTest, AnIconIsRenderedOncePerTextAndSize) {
  Host h;
  // The counter is shared by all icons of the program, so only its growth from here on is
  // compared.
  const int before = SvgIconView::renderCount();
  const QString svg = QStringLiteral("'<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"7\" fill=\"red\"/></svg>'");
  ASSERT_NE(h.load(QStringLiteral("Row { SvgIconView { objectName: 'a'; width: 23; height: 23; svg: %1 }"
                                  " SvgIconView { width: 23; height: 23; svg: %1 } SvgIconView { width: 31; height: 31; svg: %1 }"
                                  " SvgIconView { objectName: 'bad'; width: 23; height: 23; svg: 'not svg' } }").arg(svg)),
            nullptr);
  // The window is grabbed before the counter is read, which makes sure the icons have been drawn.
  // Two icons of 23 share one picture, the one of 31 needs its own, and the invalid text adds
  // none: two in total.
  const QImage shot = h.harness.window()->grabWindow();
  EXPECT_EQ(SvgIconView::renderCount() - before, 2) << "one picture per size";
  // The first icon is 23 wide and tall at the window's corner, so pixel 11, 11 is its centre,
  // inside the red circle.
  EXPECT_EQ(QColor(shot.pixel(11, 11)).red(), 255) << "drawn";
  EXPECT_FALSE(qobject_cast<SvgIconView*>(h.one(QStringLiteral("bad")))->valid());
}

// The pieces a picture shows, each as a QML item of the given width.
QString piece(const QString& name, const QString& width) {
  const QString title = QStringLiteral("VText { text: '%1'; font: AppTypography.chartSectionTitle.font; color: AppTypography.chartSectionTitle.color }\n");
  // The width and the title are filled in before the item is appended, so a percent sign inside
  // the item's own text is never taken for a placeholder.
  auto titled = [&](const QString& t, const QString& item) {
    return QStringLiteral("Column { width: %1; spacing: 8\n").arg(width) + title.arg(t) + item + QStringLiteral("}\n");
  };
  const QString w = QStringLiteral("width: parent.width");
  if (name == "candlestick")
    return titled("Candlestick", QStringLiteral("ReportChart { %1; chartType: 10; points: %2 }\n").arg(w, months({52300, 61000, 48200, 75500, 70100, 88000, 83000})));
  // Five points with a single legend item, so all lollipops share its colour. A negative value and
  // a name too long for its label are included on purpose, to be seen in the picture.
  if (name == "lollipop")
    return titled("Lollipop", QStringLiteral("ReportChart { %1; chartType: 9; points: %2; legend: %3 }\n")
                                  .arg(w,
                                       named(Rows::points, QStringLiteral(
                                           "[{label:'Sharma Traders',value:182000},"
                                           "{label:'Kaveri Agencies Private Limited',value:-96000},{label:'Om Steel',value:143000},"
                                           "{label:'Nandi Foods',value:61000},{label:'Patel & Sons',value:8000}]")),
                                       named(Rows::legend, QStringLiteral("[{label:'Parties',color:'#7C3AED'}]"))));
  // The name 'tipped' marks this chart for the drawing test, which opens the tip of its bar 11.
  // Keep at least twelve points here.
  if (name == "gradientBar")
    return titled("Gradient bar", QStringLiteral("ReportChart { objectName: 'tipped'; %1; chartType: 8; points: %2 }\n")
                                      .arg(w, months({120000, 95000, 143000, 30000, 87000, 156000, 99000, 110000, 72000, 134000, 160000, 91000})));
  if (name == "rangeLine")
    return titled("Range line", QStringLiteral("ReportChart { %1; chartType: 7; points: %2 }\n").arg(w, months({42000, 65000, 31000, -12000, 18000, 57000, 70000, 61000})));
  const struct {
    const char* key;
    const char* title;
    int type;
  } variants[] = {{"bar", "Bar", 0},         {"line", "Line", 1},     {"area", "Area", 2},
                  {"pie", "Pie", 3},         {"horizontalBar", "Horizontal bar", 4},
                  {"scatter", "Scatter", 5}, {"stepLine", "Step line", 6}};
  // The seven plain kinds differ only in title and type number. The horizontal bar gets six
  // positive values of its own; the others share eight values, one of them below zero.
  for (const auto& v : variants)
    if (name == QLatin1String(v.key))
      return titled(QString::fromLatin1(v.title),
                    QStringLiteral("ReportChart { %1; chartType: %2; points: %3 }\n")
                        .arg(w)
                        .arg(v.type)
                        .arg(v.type == 4 ? months({182000, 96000, 143000, 61000, 8000, 120000})
                                         : months({42000, 65000, 31000, -12000, 18000, 57000, 70000, 61000})));
  if (name == "bars5") return titled("Sales and purchase, 5 months", QStringLiteral("SalesPurchaseComboChart { %1; points: %2 }\n").arg(w, pairs(5)));
  if (name == "bars15") return titled("Sales and purchase, 15 months", QStringLiteral("SalesPurchaseComboChart { %1; points: %2 }\n").arg(w, pairs(15)));
  if (name == "comboLine") return titled("Sales vs Purchase, line", QStringLiteral("SalesPurchaseComboChart { %1; chartType: 1; points: %2 }\n").arg(w, pairs(8)));
  if (name == "comboArea") return titled("Sales vs Purchase, area", QStringLiteral("SalesPurchaseComboChart { %1; chartType: 2; points: %2 }\n").arg(w, pairs(8)));
  if (name == "comboPie") return titled("Sales vs Purchase, pie", QStringLiteral("SalesPurchaseComboChart { %1; chartType: 3; points: %2 }\n").arg(w, pairs(8)));
  if (name == "comboHorizontal") return titled("Sales vs Purchase, horizontal", QStringLiteral("SalesPurchaseComboChart { %1; chartType: 4; points: %2 }\n").arg(w, pairs(6)));
  // A single arg fills all three %1 at once. The percent sign in '-4.0%' is followed by a quote
  // and not by a digit, so arg leaves it alone.
  if (name == "chips")
    return titled("Chart type", QStringLiteral("ChartTypeSelector { %1; selected: 3 }\n"
                                               "ChartLegend { %1; items: [{label:'Sharma Traders',color:'#2D8BE0'},"
                                               "{label:'Om Steel',color:'#16A34A'},{label:'Kaveri Agencies Private Limited',color:'#F59E0B'},"
                                               "{label:'Nandi Foods',color:'#EF4444'},{label:'Patel & Sons',color:'#8B5CF6'}] }\n"
                                               "ReportValueCard { %1; value: ({value: '12.34', unitLabel: 'L', subtitle: 'Apr 2025',"
                                               " change: '-4.0%', isPositive: false}); exactLine: '₹12,34,000.00';"
                                               " comparisonLine: 'Down from ₹12.86 L in the same month last year, the second fall in a row.';"
                                               " metricMeta: ({id: 'net_sales'}); iconSvg: '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"'"
                                               " + ' viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"#1a6fd8\" stroke-width=\"2\"><path d=\"M4 19V9m6 10V5m6 14v-7\"/></svg>' }\n").arg(w));
  // Any name not matched above ends here, "card" as well as a misspelt one. Seven rows are more
  // than the five shown at first, so the picture includes the button, and the row height grows
  // with the text scale so that larger text is not squeezed.
  QString rows;
  for (int i = 0; i < 7; ++i) rows += QStringLiteral("VText { leftPadding: 20; height: 28 * AppTypography.scale; text: 'Top item %1'; font: AppTypography.body.font;"
                          " verticalAlignment: Text.AlignVCenter }\n").arg(i + 1);
  return QStringLiteral("ExpandableCard { width: %1; title: 'Top items'\n%2}\n").arg(width, rows);
}

TEST_F(ReportChartViewTest, DrawnAtPhoneAndDesktopSizesInBothThemesAndTextScales) {
  // Ten phone pages and five desktop pages, each in two themes and two text scales, make 60
  // pictures. A page must hold no more than fits its window, because the chart boxes are checked
  // against its edges; a larger piece may have to move to another page.
  const struct {
    int w, h;
    std::vector<std::vector<QString>> pages;
  } sizes[] = {{390, 844, {{"candlestick", "lollipop"}, {"gradientBar", "rangeLine"}, {"bars5", "bars15"}, {"chips", "card"},
                           {"bar", "line"}, {"area", "pie"}, {"horizontalBar", "scatter"}, {"stepLine", "comboLine"},
                           {"comboArea", "comboPie"}, {"comboHorizontal"}}},
               {1280, 800, {{"candlestick", "lollipop", "gradientBar", "rangeLine", "bars5", "bars15"}, {"chips", "card"},
                           {"bar", "line", "area", "pie", "horizontalBar", "scatter"}, {"stepLine", "comboLine", "comboArea"},
                           {"comboPie", "comboHorizontal"}}}};
  for (const auto& size : sizes)
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) {
        // Theme and scale are set before the host is made, so the page is built with them from the
        // start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        // On the phone a piece takes the window less 16 on both sides: 390 - 32 = 358. On the
        // desktop three pieces stand side by side: 3 × 392 + 2 × 20 = 1,216, within the 1,248 the
        // Flow has.
        const QString width = size.w < 600 ? QStringLiteral("358") : QStringLiteral("392");
        for (size_t p = 0; p < size.pages.size(); ++p) {
          QString body = QStringLiteral("Flow { x: 16; y: 16; width: parent.width - 32; spacing: 20\n");
          for (const QString& name : size.pages[p]) body += piece(name, width);
          body += QStringLiteral("}\n");
          Host h;
          ASSERT_NE(h.load(body, QSize(size.w, size.h)), nullptr);
          // One tip shown, held inside its chart.
          if (auto* tipped = h.one(QStringLiteral("tipped"))) {
            // Several charts on a page have a paint item of this name, so it is looked up inside
            // the marked chart only.
            auto* paint = qobject_cast<ChartPaint*>(tipped->findChild<QQuickItem*>(QStringLiteral("report-chart-paint")));
            ASSERT_NE(paint, nullptr);
            // Bar 11 is the last of twelve, next to the right edge, where a tip centred over its
            // bar is most likely to reach past the chart.
            h.tap(paint, paint->target().bars[11].rect.center());
            // value(0) gives a null pointer when no tip is visible, so the test stops at the check
            // below instead of reading past an empty list.
            auto* tip = h.visible(QStringLiteral("chart-tip")).value(0);
            ASSERT_NE(tip, nullptr);
            const QRectF r = tip->mapRectToItem(paint, QRectF(0, 0, tip->width(), tip->height()));
            EXPECT_LE(r.right(), paint->width() + 0.5);
          }
          // Nothing reaches past the window.
          for (auto* item : h.visible(QStringLiteral("report-chart-box"))) {
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_LE(r.right(), size.w + 0.5);
            EXPECT_LE(r.bottom(), size.h + 0.5) << size.w << " page " << p;
          }
          // Size, theme, scale and page all go into the name, so no picture overwrites another;
          // the first phone page is report_charts_390x844_light_1.0_p1. Pages count from 1.
          const QString name = QStringLiteral("report_charts_%1x%2_%3_%4_p%5")
                                   .arg(size.w)
                                   .arg(size.h)
                                   .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                   .arg(scale, 0, 'f', 1)
                                   .arg(p + 1);
          EXPECT_FALSE(h.harness.savePng(name).isEmpty());
        }
      }
}

}  // namespace report_chart_view_test
