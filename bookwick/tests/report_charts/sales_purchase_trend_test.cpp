// The home trend chart: its geometry on the chart base (lines broken at empty months, dots on lone months,
// labels by position, tips by the nearest month) as tables; the card offscreen choosing chart, "NA",
// no-data or nothing, its side margin, a touch tip and a 150 ms linear change; and its pictures.
#include "kits/report/views/onb_motion.h"
#include "tests/support/text_contrast.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/test_support.h"
#include "widgets/charts/chart_paint.h"
#include "widgets/charts/sales_purchase_trend_chart.h"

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
#include <cmath>

namespace sales_purchase_trend_test {

// The key is a month as yyyyMM. This serves the tables that skip months, which monthsFrom cannot
// make.
QVariantMap row(const QString& key, double value) { return {{"key", key}, {"value", value}}; }

// One row per value, in successive months; `first` is 1-based and counts from January 2024. With
// first 4 and i 9, m is 12, which gives year 2024 + 1 and month 0 + 1: "202501".
QVariantList monthsFrom(int first, const QList<double>& values) {
  QVariantList out;
  for (int i = 0; i < values.size(); ++i) {
    const int m = first - 1 + i;
    // The month is padded to two digits with a zero, as "20244" would not be a yyyyMM key.
    out << row(QStringLiteral("%1%2").arg(2024 + m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0')), values[i]);
  }
  return out;
}

// Takes just the trend out of what prepare returns, so the geometry tests work on the chart alone,
// without the card and its messages.
PreparedTrend prepared(const QVariantList& sales, const QVariantList& purchase) {
  return SalesPurchaseTrend::prepare(sales, purchase, true).trend;
}

// Keeps the labels in their order, so one comparison checks wording, number and sequence.
QStringList texts(const std::vector<ChartText>& labels) {
  QStringList out;
  for (const auto& t : labels) out << t.text;
  return out;
}

TEST(TrendChartGeometry, BrokenLinesLoneDotsLabelsAndTips) {
  // April to June of sales, May to July of purchases: each line is one run of three, no dots.
  const PreparedTrend t = prepared(monthsFrom(4, {2345678, 1800000, 2100000}), monthsFrom(5, {900000, 1200000, 600000}));
  // The two series together cover April to July, so the plot has four slots, each a quarter of its
  // width; the middle of the first is an eighth in, which is where the first point is expected
  // below.
  const ChartLayout l = SalesPurchaseTrendChart::build(t, QSizeF(320, SalesPurchaseTrendChart::heightFor(1)), 1);
  EXPECT_EQ(texts(l.bottomLabels), (QStringList{"Apr 24", "May 24", "Jun 24", "Jul 24"}));
  // L is a lakh, 100,000. The largest value, 2345678, lies between 20L and 30L, and the zero line
  // carries no label.
  EXPECT_EQ(texts(l.leftLabels), (QStringList{"10L", "20L", "30L"}));
  // An assert, not an expect: the lines below index both paths and would read past the end if one
  // were missing.
  ASSERT_EQ(l.paths.size(), 2u);
  EXPECT_EQ(l.paths[0].points.size(), 3u);
  EXPECT_LT(l.paths[0].points.front().x(), l.paths[1].points.front().x()) << "purchases start a month later";
  EXPECT_TRUE(l.dots.empty());
  // Months sit in the middle of their slots; the axis runs from −0.5 to n − 0.5.
  EXPECT_NEAR(l.paths[0].points[0].x() - l.plot.left(), l.plot.width() / 8, 1e-9);
  // The top of the axis is maxY: the largest sales value lies below the top by the 0.15 step headroom.
  EXPECT_NEAR(l.paths[0].points[0].y(), l.yOf(2345678), 1e-9);
  // y grows downwards, so a point below the top has the larger y.
  EXPECT_GT(l.paths[0].points[0].y(), l.plot.top());
  ASSERT_EQ(l.tips.size(), 4u);
  // Joins the lines of a tip into one string, so a missing, extra or misplaced line fails the same
  // comparison.
  auto lines = [](const ChartTip& tip) {
    QStringList out;
    for (const auto& line : tip.lines) out << line.text;
    return out.join('|');
  };
  // 2345678 / 100,000 is 23.45678, shown to two decimals. April has no purchases, so there is no
  // line for them rather than a zero.
  EXPECT_EQ(lines(l.tips[0]), "Apr 24|Sales: 23.46 L");
  EXPECT_EQ(lines(l.tips[1]), "May 24|Sales: 18.00 L|Purchase: 9.00 L");
  // July has purchases only: its tip is the purchase line alone, without the month heading that
  // the tips with sales start with.
  EXPECT_EQ(lines(l.tips[3]), "Purchase: 6.00 L");
  EXPECT_TRUE(l.tipsByNearestX);
  // A touch within 10 of a month picks it; halfway between two months picks neither.
  const double x1 = l.tips[1].anchor.x();
  // Only x decides, so the y of 40 is arbitrary. The result is an index into tips, and -1 means no
  // tip.
  EXPECT_EQ(l.tipAt({x1 + 9, 40}), 1);
  EXPECT_EQ(l.tipAt({(x1 + l.tips[2].anchor.x()) / 2, 40}), -1);

  // Gaps: a lone month on each side of a gap gets a dot; a single month with both values two dots.
  const PreparedTrend gaps = prepared({row("202404", 5e5), row("202405", 6e5), row("202406", 7e5), row("202407", 8e5),
                                       row("202409", 9e5)},
                                      {row("202404", 2e5), row("202406", 3e5), QVariantMap{{"month", "202408"}, {"value", "n/a"}}});
  const ChartLayout g = SalesPurchaseTrendChart::build(gaps, QSizeF(320, 170), 1);
  // Sales: Apr–Jul run and a lone Sep; purchases: lone Apr and lone Jun; Aug has neither.
  EXPECT_EQ(g.paths.size(), 1u);
  // One dot for September's sales and two for the purchases of April and June: May has no purchase
  // row, so those two are not joined.
  EXPECT_EQ(g.dots.size(), 3u);
  // With a single month neither series has a second point to draw a line to, so both values must
  // show as dots.
  const ChartLayout one = SalesPurchaseTrendChart::build(prepared({row("202404", 5e5)}, {row("202404", 2e5)}),
                                                         QSizeF(320, 170), 1);
  EXPECT_TRUE(one.paths.empty());
  EXPECT_EQ(one.dots.size(), 2u);
}

TEST(TrendChartGeometry, LabelRoomAndSparseMonthLabelsFollowTheScale) {
  QList<double> twenty;
  // Twenty months from April 2024 end in November 2025.
  for (int i = 0; i < 20; ++i) twenty << 1e6 + i * 1e5;
  const PreparedTrend t = prepared(monthsFrom(4, twenty), {});
  for (const double scale : {1.0, 1.3}) {
    const double h = SalesPurchaseTrendChart::heightFor(scale);
    // The height is 140 plus the room under the plot, 12 * scale + 16. At 1.3 that is 171.6 with
    // 31.6 below, so the plot still ends at 140: larger text makes the chart taller instead of
    // squeezing the plot.
    EXPECT_DOUBLE_EQ(h, 140 + 12 * scale + 16);
    const ChartLayout l = SalesPurchaseTrendChart::build(t, QSizeF(358, h), scale);
    // Of twenty months, positions 0, 6, 12 and 19 are labelled: the first, the last and two
    // between. The choice is the same at both scales.
    EXPECT_EQ(texts(l.bottomLabels), (QStringList{"Apr 24", "Oct 24", "Apr 25", "Nov 25"}));
    EXPECT_DOUBLE_EQ(l.plot.left(), 36 * scale);
    EXPECT_DOUBLE_EQ(h - l.plot.bottom(), 12 * scale + 16);
  }
}

// Loads a QML snippet with the chart and card modules imported, on a phone-sized page unless load
// is given another size. Call give() for each name the snippet uses, then load(), then look items
// up by objectName.
class Host : public QmlSnippetHost {
 public:
  Host()
      : QmlSnippetHost({QStringLiteral("Velmora.Charts"), QStringLiteral("Velmora.DashboardCards")}, QStringLiteral("AppColors.background"), QSize(390, 844),
                       Settle::Layout, Settle::Brief) {}
  // The first shown item of that name.
  QQuickItem* one(const QString& name) const { return firstVisible(name); }
  QString text(const QString& name) const {
    auto* i = one(name);
    return i ? i->property("text").toString() : QStringLiteral("<none>");
  }
  // Gives the page, under `name`, the months of rows written as a QML array literal ({key or month, value}),
  // before it loads: a card gets them as it is made, as from a state.
  void give(const QString& name, const QString& literal, bool sales) {
    // The page's own engine evaluates the literal, so rows can mix numbers, strings and field
    // names just as QML data can. The pointer is wrapped as the base model type, the same type
    // months() returns for later changes.
    harness.engine().rootContext()->setContextProperty(name, QVariant::fromValue<KeyedListModelBase*>(
                                                                 months(harness.engine().evaluate(literal).toVariant().toList(), sales)));
  }
  // The months of rows, in a model that lives as long as the page.
  KeyedListModelBase* months(const QVariantList& rows, bool sales) {
    // Each call makes a new model, so assigning the result to a card's property is a real change
    // of data even on a loaded page.
    auto* m = SalesPurchaseTrend::model(&owner_);
    m->setRows(sales ? SalesPurchaseTrend::salesMonths(rows) : SalesPurchaseTrend::purchaseMonths(rows));
    return m;
  }

 private:
  QObject owner_;
};

// May's value is a string and must count like a number. The figures match the first geometry test,
// so the same tip texts are expected.
const char* kSales = "[{key:'202404',value:2345678},{key:'202405',value:'1800000'},{key:'202406',value:2100000}]";
// Mixes `month` and `key` as the name of the month field; both must be read.
const char* kPurchase = "[{month:'202405',value:900000},{month:'202406',value:1200000},{key:'202407',value:600000}]";

// Animations, brightness and text scale are shared by the whole process. The destructor puts all
// three back, even after a failed assert, so no later test inherits them.
class TrendCardTest : public ::testing::Test {
 protected:
  TrendCardTest() { OnbMotion::setAnimationsOff(true); }
  ~TrendCardTest() override {
    OnbMotion::setAnimationsOff(false);
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
};

TEST_F(TrendCardTest, ChartNaNoDataOrNothing) {
  // An empty `card` means nothing is shown, an empty `message` means the chart. A week key in the
  // sales gives "NA" although the purchases have months; 0.004 still counts as no data; and with
  // `has` false the card stays away even though rows are there.
  const struct {
    const char* what;
    QString sales, purchase;
    bool has;
    const char* card;  // objectName of the card shown, or "" for none
    const char* subtitle;
    const char* message;
  } cases[] = {
      {"months", kSales, kPurchase, true, "trend-chart-card", "Before GST, month by month", ""},
      {"weeks", "[{key:'2024-W15',value:5}]", kPurchase, true, "trend-message-card",
       "Sales shows by week or day for three months or less", "NA"},
      {"zeros", "[{key:'202404',value:0}]", "[{month:'202404',value:0.004}]", true, "trend-message-card",
       "Before GST, month by month", "No data for this period"},
      {"no rows", "[]", "[]", true, "trend-message-card", "Before GST, month by month", "No data for this period"},
      {"both reads failed", kSales, kPurchase, false, "", "", ""},
  };
  for (const auto& c : cases) {
    Host h;
    h.give("sales", c.sales, true);
    h.give("purchase", c.purchase, false);
    ASSERT_NE(h.load(QStringLiteral("SalesPurchaseTrendCard { objectName: 'trend'; width: parent.width; salesRows: sales;"
                                    " purchaseRows: purchase; hasTrendData: %1 }")
                         .arg(c.has ? "true" : "false")),
              nullptr)
        << c.what;
    auto* trend = qobject_cast<QQuickItem*>(h.harness.find(QStringLiteral("trend")));
    ASSERT_NE(trend, nullptr);
    // The card is still created, but must be invisible and have no height, so that it leaves no
    // gap on the dashboard. It has no inner items to check, hence the continue.
    if (!*c.card) {
      EXPECT_FALSE(trend->isVisible()) << c.what;
      EXPECT_EQ(trend->implicitHeight(), 0) << c.what;
      continue;
    }
    ASSERT_NE(h.one(QString::fromLatin1(c.card)), nullptr) << c.what;
    EXPECT_EQ(h.text("dash-card-title"), "Sales vs Purchase Trend");
    EXPECT_EQ(h.text("trend-subtitle"), QString::fromLatin1(c.subtitle)) << c.what;
    if (*c.message) {
      EXPECT_EQ(h.text("trend-message"), QString::fromLatin1(c.message)) << c.what;
      EXPECT_DOUBLE_EQ(h.one("trend-message-box")->height(), 150);
      EXPECT_EQ(h.one("trend-legend"), nullptr);
    } else {
      EXPECT_EQ(h.one("trend-message"), nullptr);
      // 168 is heightFor(1): 140 + 12 + 16.
      EXPECT_DOUBLE_EQ(h.one("trend-chart-box")->height(), 168);
    }
    // 20 at the sides on the dashboard, 0 inside a side-by-side pair.
    EXPECT_DOUBLE_EQ(h.one("dash-card-surface")->x(), 20) << c.what;
  }
  Host pair;
  pair.give("sales", kSales, true);
  ASSERT_NE(pair.load(QStringLiteral("SalesPurchaseTrendCard { width: parent.width; insideSideBySide: true;"
                                     " salesRows: sales; hasTrendData: true }")),
            nullptr);
  EXPECT_DOUBLE_EQ(pair.one("dash-card-surface")->x(), 0);
}

TEST_F(TrendCardTest, ATouchShowsTheMonthsTipAndADataChangeRunsLinearlyFor150ms) {
  // The fixture has switched animations off; this test needs them on before the card is loaded.
  OnbMotion::setAnimationsOff(false);
  Host h;
  h.give("sales", kSales, true);
  h.give("purchase", kPurchase, false);
  ASSERT_NE(h.load(QStringLiteral("SalesPurchaseTrendCard { objectName: 'trend'; width: parent.width; salesRows: sales;"
                                  " purchaseRows: purchase; hasTrendData: true }")),
            nullptr);
  auto* paint = qobject_cast<ChartPaint*>(h.one("trend-paint"));
  ASSERT_NE(paint, nullptr);
  const ChartTip tip = paint->target().tips[0];
  // 4 beside April's anchor is within the reach of 10, so the tip opens without an exact hit.
  h.tap(paint, QPointF(tip.anchor.x() + 4, paint->height() / 2));
  ASSERT_NE(h.one("chart-tip"), nullptr);
  QStringList lines;
  // Walks the tip's items level by level, taking from the front and adding children at the back,
  // so lines are found however deeply they are nested.
  QList<QQuickItem*> stack{h.one("chart-tip")};
  while (!stack.isEmpty()) {
    QQuickItem* item = stack.takeFirst();
    if (item->objectName() == QLatin1String("chart-tip-line")) lines << item->property("text").toString();
    stack << item->childItems();
  }
  EXPECT_EQ(lines, (QStringList{"Apr 24", "Sales: 23.46 L"}));

  auto* trend = qobject_cast<QQuickItem*>(h.harness.find(QStringLiteral("trend")));
  // shown() is what is drawn at the moment, target() where the change ends. This must be read
  // before the new rows are set.
  const double before = paint->shown().paths[0].points[0].y();
  // Only April differs, 500000 instead of 2345678, so the first point is sure to move.
  trend->setProperty("salesRows", QVariant::fromValue(h.months({row("202404", 500000), row("202405", 1800000),
                                                                row("202406", 2100000)}, true)));
  EXPECT_EQ(h.one("chart-tip"), nullptr) << "a change of data puts the tip away";
  ASSERT_TRUE(paint->animating());
  const double after = paint->target().paths[0].points[0].y();
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(spinUntil([&] { return !paint->animating(); }, 2000));
  // Well above 150 ms, to leave room for a slow event loop.
  EXPECT_LT(t.elapsed(), 600);
  // Compared with the target taken at the start: the last step must land on it, not merely near
  // it.
  EXPECT_DOUBLE_EQ(paint->shown().paths[0].points[0].y(), after);
  EXPECT_NE(before, after);
  // Switched on the loaded card: the next change of data must already obey it, without a reload.
  OnbMotion::setAnimationsOff(true);
  trend->setProperty("salesRows", QVariant::fromValue(h.months({row("202404", 900000)}, true)));
  EXPECT_FALSE(paint->animating()) << "reduced motion draws at once";
}

TEST_F(TrendCardTest, DrawnAtPhoneAndDesktopSizesInBothThemesAndTextScales) {
  QString twenty;
  // Keys run from 202404 to 202511. Entry 9, January 2025, has the value 'x', which is no number,
  // so the long line has a month without a value in it.
  for (int i = 0; i < 20; ++i)
    twenty += QStringLiteral("{key:'%1%2',value:%3},").arg(2024 + (3 + i) / 12).arg((3 + i) % 12 + 1, 2, 10, QLatin1Char('0'))
                  .arg(i == 9 ? QStringLiteral("'x'") : QString::number(2.2e7 + 9e6 * std::sin(i * 0.7) + i * 4e5));
  // Four cards: both series, a long series with one lone purchase month, a day key, and no rows. A
  // single arg() fills every %1 with the same width.
  const QString body = QStringLiteral(
      "Flickable { objectName: 'page'; anchors.fill: parent; contentHeight: flow.height + 32\n"
      "Flow { id: flow; x: 0; y: 16; width: parent.width; spacing: 16\n"
      "SalesPurchaseTrendCard { width: %1; salesRows: sales; purchaseRows: purchase; hasTrendData: true }\n"
      "SalesPurchaseTrendCard { width: %1; salesRows: twenty; purchaseRows: onePurchase; hasTrendData: true }\n"
      "SalesPurchaseTrendCard { width: %1; salesRows: days; hasTrendData: true }\n"
      "SalesPurchaseTrendCard { width: %1; salesRows: none; hasTrendData: true }\n}\n}\n");
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3}) {
        // Brightness and scale are set before the Host is made, so the page is built with them
        // from the start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        Host h;
        h.give("sales", kSales, true);
        h.give("purchase", kPurchase, false);
        // The list ends in a comma, which a JavaScript array literal allows without adding an
        // element.
        h.give("twenty", "[" + twenty + "]", true);
        h.give("onePurchase", "[{month:'202405',value:9.0e6}]", false);
        h.give("days", "[{key:'20240401',value:5}]", true);
        h.give("none", "[]", true);
        // 16 is the spacing of the Flow: at 1280 each card is 632 wide, and 632 + 16 + 632 fills
        // the row exactly.
        const QString w = size.width() < 600 ? QStringLiteral("parent.width") : QStringLiteral("(parent.width - 16) / 2");
        ASSERT_NE(h.load(body.arg(w), size), nullptr);
        // Size, theme and scale all go into the name, as in trend_card_390x844_dark_1.3, so the
        // eight pictures do not overwrite one another.
        const QString name = QStringLiteral("trend_card_%1x%2_%3_%4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(dark ? "dark" : "light")
                                 .arg(scale, 0, 'f', 1);
        EXPECT_FALSE(h.harness.savePng(name).isEmpty());
        // What the picture shows: every text and icon readable on what lies under it, and texts drawn at all.
        const text_contrast::Report contrast = text_contrast::measure(h.harness.window());
        // Without this, a page that drew no text would pass, since nothing measured also means no
        // faults.
        EXPECT_GT(contrast.measured, 0) << name.toStdString();
        EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
        if (size.width() < 600) {
          auto* page = h.harness.find(QStringLiteral("page"));
          // On the phone the cards stand in one column, so the page is scrolled until its end
          // meets the bottom of the window and a second picture is taken.
          page->setProperty("contentY", page->property("contentHeight").toDouble() - size.height());
          EXPECT_FALSE(h.harness.savePng(name + QStringLiteral("_p2")).isEmpty());
        }
      }
}

}  // namespace sales_purchase_trend_test
