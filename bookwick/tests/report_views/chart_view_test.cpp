// The deck chart view: which kind it draws, when it draws nothing, selection and opening by taps, the tip's
// content and place, the axis labels; and the month label under a chart column. Drawn charts are saved for a
// person to look at.
#include "kits/report/views/onb_chart_state.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/report_views/view_host.h"
#include "tests/support/test_support.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QFontMetricsF>
#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace chart_view_test {

// Two layers are exercised here. The plain tests set points, comparison, width and flags straight
// on an OnbChartState and read back its kind, cells, axis labels and tip, with no page loaded. The
// fixture tests load a QML page through ViewHost, tap its items, and read item properties or the
// page's got list. Both feed points through OnbChartState::pointsOf, from variant maps or from a
// QML array literal that has to be in place before the page loads. Brightness and text scale
// outlive a single test, so the fixture puts them back afterwards.
QString u8(const char* s) { return QString::fromUtf8(s); }

// The projected key is left out altogether when no valid value is given, so a plain point differs
// from one whose projection is 0.
QVariantMap point(const QString& key, const QString& label, double value, QVariant projected = {}, bool partial = false) {
  QVariantMap m{{"key", key}, {"label", label}, {"value", value}, {"partial", partial}};
  if (projected.isValid()) m.insert("projected", projected);
  return m;
}

// Keys run on across year ends: with the defaults, i = 9 gives m0 = 12, so the year is 2024 + 1
// and the month 1, which is "202501". Values repeat every five points as base + 0, 200, 400, 100,
// 300, so twelve points have their peak twice, at i = 2 and i = 7; the selection test relies on
// that. A count of 0 gives an empty list.
QVariantList months(int count, double base = 1000, int startYear = 2024, int startMonth = 4) {
  QVariantList out;
  for (int i = 0; i < count; ++i) {
    const int m0 = startMonth - 1 + i;
    // The month is padded to two digits; "20244" would not be a year and month key.
    const QString key = QStringLiteral("%1%2").arg(startYear + m0 / 12).arg(m0 % 12 + 1, 2, 10, QLatin1Char('0'));
    out << point(key, key, base + 100 * ((i * 7) % 5));
  }
  return out;
}

// Gives the page, under `name`, the points of a QML array literal before it loads: a chart gets them as it
// is made, as from a state.
void givePoints(ViewHost& v, const char* name, const QString& literal) {
  // The literal is evaluated by the same engine that will load the page, and the resulting model
  // goes into that engine's root context, so a binding such as "points: pts" finds it by name.
  QQmlEngine& engine = v.harness.engine();
  auto* points = OnbChartState::pointModel(&engine);
  points->setRows(OnbChartState::pointsOf(engine.evaluate(literal).toVariant().toList()));
  engine.rootContext()->setContextProperty(QString::fromLatin1(name), QVariant::fromValue<KeyedListModelBase*>(points));
}

// Keeps the order of the labels and drops their place and style, so a test can compare the texts
// as one list.
QStringList shownAxis(const OnbChartState& st) {
  QStringList out;
  for (const OnbAxisLabel& l : st.axisLabels()) out << l.text;
  return out;
}

// Kind 0 has a cell for each point, kind 1 has none. The limit is not the total number of values:
// 8 + 8 = 16 still gives kind 0 while 15 alone gives kind 1. Without a comparison the change falls
// between 14 and 15 points, with one between 8 and 9 in each series, and the line flag gives kind
// 1 even for 3 points.
TEST(ChartViewState, KindByCountAndComparison) {
  const struct {
    int points;
    int compare;
    bool line;
    int kind;
  } cases[] = {{14, 0, false, 0}, {15, 0, false, 1}, {8, 8, false, 0}, {9, 9, false, 1}, {3, 0, true, 1}};
  for (const auto& c : cases) {
    OnbChartState st;
    st.setAreaWidth(320);
    st.setPoints(OnbChartState::pointsOf(months(c.points)));
    st.setCompare(OnbChartState::pointsOf(months(c.compare, 900, 2023)));
    st.setLine(c.line);
    EXPECT_EQ(st.kindValue(), c.kind) << c.points << "+" << c.compare;
    EXPECT_EQ(st.cells().size(), c.kind == 0 ? c.points : 0);
  }
}

// A year of report bars on a phone labels every other bar: each label is drawn whole, centred on its bar, clear
// of the labels beside it and spilling no further past the plot's ends than a card's padding ("Apr 24" was
// cut to its bar's width, "pr 2"). A selected bar between two labelled ones joins them in its own cell, its
// neighbours keeping theirs.
TEST(ChartViewState, EveryOtherBarsLabelIsShownWhole) {
  constexpr double kWidth = 326;
  QStringList monthTexts;
  // The C locale keeps the month names English on any machine. The twelve texts are distinct, so a
  // label's position in this list is also the index of its bar.
  for (int i = 0; i < 12; ++i) monthTexts << QLocale::c().toString(QDate(2024, 4, 1).addMonths(i), QStringLiteral("MMM yy"));
  // The selections cover none (-1), a bar between two labelled ones (3), a bar that has a label
  // anyway (4) and the last bar, which has a labelled neighbour on one side only (11).
  for (const double scale : {1.0, 1.3})
    for (const int selected : {-1, 3, 4, 11}) {
      SCOPED_TRACE(QStringLiteral("x%1 selected %2").arg(scale).arg(selected).toStdString());
      OnbChartState st;
      OnbContext ctx;
      ctx.scale = scale;
      st.setContext(ctx);
      st.setAreaWidth(kWidth);
      st.setPoints(OnbChartState::pointsOf(months(12)));
      st.setSelected(selected);
      const QList<OnbAxisLabel> labels = st.axisLabels();
      // Labels stand at the even bars 0 to 10, which makes six; an odd selection adds a seventh.
      // The test for selected >= 0 matters because -1 % 2 is -1 in C++, which would count as true.
      ASSERT_EQ(labels.size(), selected >= 0 && selected % 2 ? 7 : 6);
      // The first label may begin up to 12 px left of the plot, matching the 12 px allowed past
      // its right end after the loop.
      double end = -12;
      for (const OnbAxisLabel& l : labels) {
        // A shortened text is not in the list and gives -1, so this lookup also proves that the
        // label's text is complete before its index is used.
        const int at = int(monthTexts.indexOf(l.text));
        ASSERT_GE(at, 0) << l.text.toStdString();
        // With 3 selected this covers the labels at 2, 3 and 4, which share the tight space and
        // are excused from the check for being drawn whole. With -1 the remainder is -1, not 1, so
        // no label is excused.
        const bool besideBetween = selected % 2 == 1 && std::abs(at - selected) <= 1;
        // Measured in the label's own font, so the 1.3 text scale is included in the width.
        const double drawn = QFontMetricsF(l.style.font).horizontalAdvance(l.text);
        // An overflowing label is centred on its cell and sticks out equally on both sides: a cell
        // 27 px wide at x = 100 with a 39 px text is drawn from 94 to 133. Any other label is
        // taken to fill its cell.
        const double from = l.overflow ? l.x + (l.width - drawn) / 2 : l.x;
        const double to = l.overflow ? from + drawn : l.x + l.width;
        // Drawn whole: at its own width, or inside its cell.
        if (!besideBetween) EXPECT_TRUE(l.overflow || drawn <= l.width + 0.5) << l.text.toStdString();
        // The comparison with the previous end works because the labels come from left to right.
        EXPECT_GE(from, end - 0.01) << l.text.toStdString() << " runs into the label before it";
        end = to;
      }
      EXPECT_LE(end, kWidth + 12);
    }
}

// The same state is taken through the flags one after another, so the last check has openable and
// line both set and shows that the line flag wins.
TEST(ChartViewState, AllZeroDrawsNothingUnlessBarsCanBeOpened) {
  QVariantList zeros{point("202404", "Apr", 0), point("202405", "May", 0)};
  OnbChartState st;
  st.setAreaWidth(300);
  st.setPoints(OnbChartState::pointsOf(zeros));
  EXPECT_FALSE(st.drawn());
  EXPECT_TRUE(st.axisLabels().isEmpty());
  st.setOpenable(true);
  EXPECT_TRUE(st.drawn()) << "flat bars that can be opened";
  // The points carry the labels "Apr" and "May"; the year in the axis text comes from the keys.
  EXPECT_EQ(shownAxis(st), (QStringList{"Apr 24", "May 24"}));
  st.setLine(true);
  EXPECT_FALSE(st.drawn()) << "a line of zeros is never drawn";
  OnbChartState empty;
  EXPECT_FALSE(empty.drawn());
}

TEST(ChartViewState, SelectionOutsideThePointsSelectsNothingAndASecondTapClears) {
  // These are the nearest indices on either side of the valid range 0 to 11.
  for (const int sel : {-1, 12}) {
    OnbChartState st;
    st.setAreaWidth(360);
    st.setPoints(OnbChartState::pointsOf(months(12)));
    st.setSelected(sel);
    EXPECT_FALSE(st.validSelected());
    EXPECT_EQ(shownAxis(st).size(), 6) << "only the step's labels, none for a selection";
    int full = 0;
    // An undimmed bar counts as full. The values peak at 1400 for i = 2 and i = 7, hence two; the
    // next peak would be i = 12, one past the end.
    for (const auto& cell : st.barCells(360)) full += cell.bars[0].dimmed ? 0 : 1;
    EXPECT_EQ(full, 2) << "dimmed by the peak (two buckets at it), not by a selection";
  }
  OnbChartState st;
  st.setAreaWidth(360);
  st.setPoints(OnbChartState::pointsOf(months(12)));
  QList<int> selects;
  QObject::connect(&st, &OnbChartState::selectRequested, [&](int i) { selects << i; });
  // A tap asks for a selection through the signal, and the test then plays the owner by calling
  // setSelected(3).
  st.tap(3);
  ASSERT_EQ(selects.size(), 1);
  // Taking the entry out empties the list, so the size check after the second tap counts that
  // tap's signal alone.
  EXPECT_EQ(selects.takeFirst(), 3);
  EXPECT_EQ(st.tip().index, 3);
  st.setSelected(3);
  // Bar 3 lies between the labelled bars 2 and 4, so its label is an addition; an even index would
  // have left the count at 6.
  EXPECT_EQ(shownAxis(st).size(), 7) << "the selected bucket's label joins the step's";
  st.tap(3);
  ASSERT_EQ(selects.size(), 1);
  // Tapping the bar that is already selected asks for -1, the value for no selection.
  EXPECT_EQ(selects.takeFirst(), -1);
  EXPECT_FALSE(st.tip().visible) << "its tip closes";
}

TEST(ChartViewState, TwelveMonthsLabelEverySecondBucketAndTheDeckAddsTheYearOnlyAcrossYears) {
  OnbChartState st;
  st.setAreaWidth(360);
  st.setPoints(OnbChartState::pointsOf(months(12)));
  // Twelve months from April 2024 end in March 2025, so the points cross a year end and the deck
  // setting below keeps the year in the text.
  EXPECT_EQ(shownAxis(st), (QStringList{"Apr 24", "Jun 24", "Aug 24", "Oct 24", "Dec 24", "Feb 25"}));
  st.setDeck(true);
  EXPECT_EQ(shownAxis(st).first(), "Apr 24");
  OnbChartState dec;
  dec.setAreaWidth(360);
  dec.setDeck(true);
  // Nine months from April end in December 2024. All fall in one year, so the deck drops it.
  dec.setPoints(OnbChartState::pointsOf(months(9)));
  EXPECT_EQ(shownAxis(dec).first(), "Apr");
  // With a comparison the year is left out.
  OnbChartState cmp;
  cmp.setAreaWidth(360);
  cmp.setPoints(OnbChartState::pointsOf(months(4)));
  cmp.setCompare(OnbChartState::pointsOf(months(4, 900, 2023)));
  // Four buckets are few enough for each to have its label, unlike the twelve above.
  EXPECT_EQ(shownAxis(cmp), (QStringList{"Apr", "May", "Jun", "Jul"}));
}

TEST(ChartViewState, TipContentAndAChangedChartForgetsIt) {
  OnbChartState st;
  st.setAreaWidth(300);
  // April's comparison point has the same label as April itself, while May's is called "May 23".
  // The two hovers below show both ways of naming the compared value: the series name for April,
  // the point's own label for May.
  st.setPoints(OnbChartState::pointsOf({point("202404", "Apr", -1500, {}, false), point("202405", "May", 250000, {}, true)}));
  st.setCompare(OnbChartState::pointsOf({point("202304", "Apr", 1000), point("202305", "May 23", 200000)}));
  st.setComparisonLabel("Last year");
  st.hoverOn(0);
  OnbChartTip tip = st.tip();
  EXPECT_EQ(tip.bucket, "Apr 2024");
  // The amount is shortened to thousands or lakhs, while exact keeps the full figure with paise.
  EXPECT_EQ(tip.amount, u8("-₹1.50 K"));
  EXPECT_EQ(tip.exact, u8("-₹1,500.00"));
  EXPECT_EQ(tip.compareLine, u8("Last year ₹1 K")) << "same label as the point: the series name";
  // The chart was never made openable, so the tip offers nothing to open.
  EXPECT_EQ(tip.openText, "");
  st.hoverOn(1);
  // The tip was copied out above, so it has to be read again after the hover moves.
  tip = st.tip();
  EXPECT_EQ(tip.bucket, u8("May 2024 · partial"));
  EXPECT_EQ(tip.compareLine, u8("May 23 ₹2 L"));
  // Same count and keys: the tip stays; other keys: it goes.
  st.setPoints(OnbChartState::pointsOf({point("202404", "Apr", 1), point("202405", "May", 2)}));
  EXPECT_TRUE(st.tip().visible);
  // Only the second key differs here and the count is still two, so the keys themselves are
  // compared, not just their number.
  st.setPoints(OnbChartState::pointsOf({point("202404", "Apr", 1), point("202406", "Jun", 2)}));
  EXPECT_FALSE(st.tip().visible);
  // A month key that is no month: the label.
  OnbChartState bad;
  bad.setAreaWidth(300);
  // Month 13 fits the shape of a key but names no month, so tip and axis both fall back to the
  // given label.
  bad.setPoints(OnbChartState::pointsOf({point("202413", "Odd", 5)}));
  bad.hoverOn(0);
  EXPECT_EQ(bad.tip().bucket, "Odd");
  EXPECT_EQ(shownAxis(bad), QStringList{"Odd"});
}

// Both settings belong to single shared instances. Without the reset, a test that ends in dark
// mode would change the colours seen by the tests after it.
class ChartViewTest : public ::testing::Test {
 protected:
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The props text is put in the middle of the chart's QML, so several properties need semicolons
  // between them. Opened bars and requested selections go into the same list, in the order they
  // happen. The list is replaced through concat because pushing into a var property in place does
  // not announce a change.
  static QString chartQml(const QString& props) {
    return QStringLiteral(
               "property var got: []\n"
               "Column { x: 16; y: 150; width: 360; spacing: 24\n"
               "  OnbChart { id: chart; objectName: 'chart'; width: parent.width; %1\n"
               "    onOpened: tap => host.got = host.got.concat([tap])\n"
               "    onSelectRequested: i => host.got = host.got.concat([i]) }\n"
               "  Rectangle { objectName: 'elsewhere'; width: 200; height: 40; color: 'transparent' } }")
        .arg(props);
  }
  static QString tipText(ViewHost& v, const char* name) {
    for (auto* t : v.visible(QString::fromLatin1(name))) return t->property("text").toString();
    return QStringLiteral("<none>");
  }
};

TEST_F(ChartViewTest, OpenModeFirstTapShowsTheTipSecondOpensWithTheBarsScreenRectangle) {
  ViewHost v;
  givePoints(v, "pts", QStringLiteral("[{key:'202404',label:'Apr',value:100},{key:'202405',label:'May',value:300},"
                                      "{key:'202406',label:'Jun',value:200}]"));
  ASSERT_NE(v.load(chartQml("openable: true; points: pts"),
                   QSize(400, 420)),
            nullptr);
  auto cells = v.all("onb-chart-cell");
  ASSERT_EQ(cells.size(), 3);
  v.tap(cells[1], QPointF(cells[1]->width() / 2, 4));  // above the short part of the bar still counts
  EXPECT_EQ(tipText(v, "onb-chart-tip-action"), u8("View month ›"));
  EXPECT_EQ(tipText(v, "onb-chart-tip-amount"), u8("₹300"));
  // Hovering another bar while this one is pinned: the hovered tip, without the action.
  auto* st = qobject_cast<OnbChartState*>(v.one("chart")->property("chartState").value<QObject*>());
  ASSERT_TRUE(st);
  // The hover wins over the pinned bar for what is shown, without unpinning it.
  st->hoverOn(0);
  v.harness.settle(20);
  EXPECT_EQ(tipText(v, "onb-chart-tip-amount"), u8("₹100"));
  EXPECT_EQ(tipText(v, "onb-chart-tip-action"), "<none>");
  // Ending the hover brings the pinned bar back, so the next tap on it counts as the second.
  st->hoverOn(-1);
  v.harness.settle(20);
  v.tap(cells[1]);
  const QVariantList got = v.harness.root()->property("got").toList();
  // A single entry means the first tap reported nothing to the page; it just pinned the tip.
  ASSERT_EQ(got.size(), 1);
  const QVariantMap tap = got[0].toMap();
  EXPECT_EQ(tap.value("index").toInt(), 1);
  const QRectF rect = tap.value("rect").toRectF();
  auto* area = qobject_cast<QQuickItem*>(v.one("onb-chart-area"));
  const QPointF areaOnScreen = area->mapToGlobal(QPointF(0, 0));
  // Three cells share 360 px less two gaps of 4 px: 352 / 3 = 117.33. The second cell therefore
  // starts at 117.33 + 4 = 121.33 from the left of the area.
  const double w = (360 - 8) / 3.0;
  EXPECT_NEAR(rect.x(), areaOnScreen.x() + w + 4, 0.01);
  EXPECT_NEAR(rect.y(), areaOnScreen.y(), 0.01) << "the tallest bar reaches the top";
  // The value 300 is the largest, so its bar takes the full plot height of 96.
  EXPECT_NEAR(rect.height(), 96, 0.01);
  EXPECT_EQ(tap.value("color").value<QColor>(), QColor::fromRgba(0xFF16A34A));
  EXPECT_TRUE(v.visible("onb-chart-tip").isEmpty()) << "the tip closes as the bar opens";
  // The tip's own action opens as well; a tap elsewhere puts a pinned tip away.
  v.tap(cells[2]);
  // Checked before first() is called below, which must not be used on an empty list.
  ASSERT_FALSE(v.visible("onb-chart-tip-open").isEmpty());
  v.tap(v.visible("onb-chart-tip-open").first());
  // Tapping the third bar added nothing; the second entry comes from the tip's action.
  EXPECT_EQ(v.harness.root()->property("got").toList().size(), 2);
  v.tap(cells[0]);
  EXPECT_FALSE(v.visible("onb-chart-tip").isEmpty());
  // The pointer leaves the chart, then presses elsewhere on the page.
  auto* elsewhere = v.one("elsewhere");
  const QPointF p = elsewhere->mapToScene(QPointF(10, 10));
  // A bare move without buttons, built by hand because v.tap would press as well and so hide
  // whether leaving alone closes the tip.
  QMouseEvent move(QEvent::MouseMove, p, p, v.harness.window()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(v.harness.window(), &move);
  v.harness.settle(20);
  EXPECT_FALSE(v.visible("onb-chart-tip").isEmpty()) << "pinned: the tip stays when the pointer leaves";
  v.tap(elsewhere);
  EXPECT_TRUE(v.visible("onb-chart-tip").isEmpty());
  EXPECT_EQ(st->pinned(), -1);
}

TEST_F(ChartViewTest, ATipNearTheRightEdgeStaysInsideTheChart) {
  ViewHost v;
  // The last value dwarfs the others, so its point sits at the top right corner of the plot, where
  // a tip centred on it would run over the edge.
  givePoints(v, "pts", QStringLiteral("[{key:'202404',label:'Apr',value:100},{key:'202405',label:'May',value:300},"
                                      "{key:'202406',label:'Jun',value:200},{key:'202407',label:'Jul',value:250},"
                                      "{key:'202408',label:'Aug',value:50},{key:'202409',label:'Sep',value:4000000}]"));
  ASSERT_NE(v.load(chartQml("line: true; selected: 5; points: pts"),
                   QSize(400, 420)),
            nullptr);
  auto* st = qobject_cast<OnbChartState*>(v.one("chart")->property("chartState").value<QObject*>());
  st->hoverOn(5);
  v.harness.settle(30);
  const auto tips = v.visible("onb-chart-tip");
  ASSERT_EQ(tips.size(), 1);
  auto* area = qobject_cast<QQuickItem*>(v.one("onb-chart-area"));
  // The corners are compared in scene coordinates, so the result does not depend on which items
  // the tip and the area are children of.
  const QPointF tipRight = tips[0]->mapToScene(QPointF(tips[0]->width(), tips[0]->height()));
  const QPointF areaRight = area->mapToScene(QPointF(area->width(), 0));
  EXPECT_NEAR(tipRight.x(), areaRight.x(), 0.5) << "bottom-right corner clamped to the right edge";
  // The highest point lies on the area's top edge, y = 0, so 6 px above it is y = -6 in the area.
  EXPECT_NEAR(tipRight.y(), area->mapToScene(QPointF(0, -6)).y(), 0.5) << "6 px above the point at the top";
  EXPECT_EQ(tipText(v, "onb-chart-tip-amount"), u8("₹40 L"));
  EXPECT_FALSE(v.harness.savePng(QStringLiteral("onb_chart_line_tip")).isEmpty());
}

TEST_F(ChartViewTest, DrawnChartsForAPersonToLookAt) {
  for (const bool dark : {false, true}) {
    // Set before the page is made, so each picture is drawn in its theme from the start.
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    ViewHost v;
    givePoints(v, "thisYear", QStringLiteral("[") + "{key:'202404',label:'Apr',value:120000},{key:'202405',label:'May',value:90000},"
                              "{key:'202406',label:'Jun',value:150000},{key:'202407',label:'Jul',value:60000,"
                              "projected:140000,partial:true}" + "]");
    givePoints(v, "lastYear", QStringLiteral("[") + "{key:'202304',label:'Apr',value:100000},{key:'202305',label:'May',value:110000},"
                              "{key:'202306',label:'Jun',value:70000},{key:'202307',label:'Jul',value:130000}" + "]");
    // This set has a negative value, a change of year and an unfinished last month with a
    // projection, which is also the selected bar.
    givePoints(v, "deckYear", QStringLiteral("[") + "{key:'202410',label:'Oct',value:80000},{key:'202411',label:'Nov',value:-30000},"
                              "{key:'202412',label:'Dec',value:120000},{key:'202501',label:'Jan',value:95000},"
                              "{key:'202502',label:'Feb',value:110000},{key:'202503',label:'Mar',value:60000,"
                              "projected:130000,partial:true}" + "]");
    givePoints(v, "small", QStringLiteral("[") + "{key:'202404',label:'Apr',value:5},{key:'202405',label:'May',value:9},"
                              "{key:'202406',label:'Jun',value:9},{key:'202407',label:'Jul',value:3}" + "]");
    ASSERT_NE(v.load(QStringLiteral(
                         "Column { x: 16; y: 16; width: 360; spacing: 28\n"
                         "  OnbChart { width: parent.width; periodLabel: 'FY 2024-25'; comparisonLabel: 'FY 2023-24';"
                         "    points: thisYear; compare: lastYear }\n"
                         "  OnbChart { width: parent.width; deck: true; openable: true; selected: 5; points: deckYear }\n"
                         "  OnbChart { width: parent.width; points: small } }"),
                     QSize(392, 520)),
              nullptr);
    // Three charts are on the page, but just the first has a comparison, so there is one legend.
    EXPECT_EQ(v.visible("onb-chart-legend").size(), 1);
    EXPECT_FALSE(v.harness.savePng(dark ? QStringLiteral("onb_charts_dark") : QStringLiteral("onb_charts_light")).isEmpty());
  }
}

// The keys are QML expressions, which is why the strings carry their own quotes and null does not.
// As room shrinks, "Apr 24" moves its year to a second line at 24 px and cuts the month to "A" at
// 12 px. A key with a day gives the single word "Apr", kept whole even at 2 px, and null gives a
// dash.
TEST_F(ChartViewTest, MonthAxisLabelOnOneLineTwoLinesOrAFirstLetterButOneWordNeverBreaks) {
  const struct {
    const char* key;
    int width;
    const char* want;
  } cases[] = {{"'202404'", 200, "Apr 24"}, {"'202404'", 24, "Apr\n24"}, {"'2024-04'", 12, "A\n24"},
               {"'20240415'", 2, "Apr"},     {"null", 40, "—"}};
  for (const auto& c : cases) {
    ViewHost v;
    ASSERT_NE(v.load(QStringLiteral("ChartMonthAxisLabel { objectName: 'm'; width: %1; monthKey: %2 }")
                         .arg(c.width)
                         .arg(QString::fromLatin1(c.key))),
              nullptr);
    EXPECT_EQ(v.one("chartMonthAxisLabel")->property("text").toString(), u8(c.want)) << c.key << " in " << c.width;
  }
}

}  // namespace chart_view_test
