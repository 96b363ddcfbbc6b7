// The ledger story drawn offscreen over its state: embedded and as a sheet three deep, the back control and
// Escape going up a level before the sheet closes, and screenshots in every size, text scale and theme.
#include "kits/balance_chart/ledger_balance_chart.h"
#include "final/stories/ledger_story.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/app_brightness.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/shown_item.h"
#include "tests/support/text_contrast.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ledger_story_view_test {

using testing_support::run;

// Sample data with three levels of groups, mixing the ways a row can state its figure: a signed
// amount, or credit and debit with flags. Some rows also carry a reason text, so the pictures
// include notes.
Json storyViews() {
  Json lines = Json::array();
  // Seven lines are more than the five a level of plain rows shows at first, so the deepest level
  // has a load-more button, which the sheet test expects.
  for (int i = 0; i < 7; ++i)
    lines.push_back({{"key", "v" + std::to_string(i)}, {"label", "Receipt RC/24-25/00" + std::to_string(i + 10)},
                     {"voucher_guid", "guid-" + std::to_string(i)}, {"voucher_date", "202405" + std::to_string(10 + i)},
                     {"amount", -12500.5 - i}, {"source_entry_id", std::to_string(i)}});
  // No amount here: the flags choose the figures. Only has_debit is set, so the month shows −
  // ₹87,521.50 and the zero credit is left out.
  Json inner = Json::array({{{"key", "m5"}, {"kind", "month"}, {"month", "202405"}, {"children", lines},
                             {"voucher_count", 7}, {"credit", 0}, {"debit", 87521.5}, {"has_debit", true}}});
  Json middle = Json::array({{{"key", "bank"}, {"label", "HDFC Bank A/c 50100012345"}, {"children", inner},
                              {"voucher_count", 1}, {"amount", -87521.5}, {"reason", "Receipts into the bank."}}});
  // The first row must stay the one with children, because the tests go down with tap(0). The cgst
  // row is the credit counterpart of the month: only has_credit is set, giving + ₹6,943.50.
  Json top = Json::array({{{"key", "rc"}, {"label", "Receipts"}, {"children", middle}, {"voucher_count", 7},
                           {"amount", -87521.5}, {"totals_reason", "Net of one reversed receipt."}},
                          {{"key", "sales"}, {"label", "Sales - GST Local"}, {"voucher_count", 12}, {"amount", 154300}},
                          {{"key", "cgst"}, {"label", "Output CGST"}, {"voucher_count", 12},
                           {"credit", 6943.5}, {"debit", 0}, {"has_credit", true}}});
  return Json{{"ledger", {{"state", "available"}, {"rows", top}}},
              {"voucher", {{"state", "partial"}, {"rows", lines}, {"reason", "Vouchers after 31 Mar are not yet synced."}}},
              {"basis", "By the other ledger of each voucher."},
              {"total_movement", 254300.0}};
}

// Every call builds new list objects, which a state takes for another story even when the values
// are equal. Each test therefore calls this once per state.
LedgerStoryInputs inputs() {
  LedgerStoryInputs in;
  in.storyId = QStringLiteral("co/led/20240401/20250331");
  in.groupings = LedgerStoryGroupings::fromJson(storyViews());
  in.openingBalance = std::make_shared<const Json>(25000);
  // A negative balance given as a string: the state shows it as ₹250.50 without a sign and names
  // the side with belowZeroLabel.
  in.closingBalance = std::make_shared<const Json>("-250.50");
  in.aboveZeroLabel = QStringLiteral("Dr · Customer owes us");
  in.belowZeroLabel = QStringLiteral("Cr · We owe the customer");
  in.signNote = QStringLiteral("+ adds to receivable · − reduces receivable");
  return in;
}

// A visible item by name in the visual tree (Repeater rows have no QObject parent).
QQuickItem* shown(QmlHarness& h, const char* name) { return firstShownDepthFirst(h.window()->contentItem(), QString::fromUtf8(name)); }

// The tests make their own state and harness; the fixture only loads the host page and restores
// the look.
class LedgerStoryView : public ::testing::Test {
 protected:
  // Brightness and font scale are shared by the whole process, so they are put back even after a
  // test that stopped early.
  ~LedgerStoryView() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Returns the ledgerStory object inside the host and not the host's root, since that object has
  // the closeRequested signal and the back function the tests use. Null means that the host did
  // not load or has no such object.
  QObject* load(QmlHarness& h, LedgerStoryState* s, bool sheet, QSize size) {
    QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STORIES_TEST_DIR "/StoryHost.qml")),
                           {{QStringLiteral("storyState"), QVariant::fromValue(static_cast<QObject*>(s))},
                            {QStringLiteral("sheet"), sheet},
                            {QStringLiteral("kicker"), QStringLiteral("Sahyadri Trading & Co.")},
                            {QStringLiteral("title"), QStringLiteral("Mehta Hardware")},
                            {QStringLiteral("period"), QStringLiteral("1 Apr 2024 – 31 Mar 2025")}},
                           size);
    h.settleLayout();
    return root ? h.find(QStringLiteral("ledgerStory")) : nullptr;
  }
};

TEST_F(LedgerStoryView, EmbeddedBackOnlyInsideAGroup) {
  LedgerStoryState s;  // outlives the view
  QmlHarness h;
  h.stepAnimations();
  s.setInputs(inputs());
  QObject* root = load(h, &s, false, QSize(390, 844));
  ASSERT_TRUE(root);
  // Embedded, the top level has nowhere to go back to, so the control is absent until a group is
  // opened.
  EXPECT_FALSE(shown(h, "ledger-story-back"));
  EXPECT_TRUE(shown(h, "ledger-story-opening"));
  EXPECT_TRUE(shown(h, "ledger-story-row:ledger:rc:"));
  // The state is moved directly, without a click, to check that the drawing follows it.
  s.tap(0);
  h.settleLayout();
  EXPECT_TRUE(shown(h, "ledger-story-back"));
  // Inside a group the period's opening balance gives way to the group's own total.
  EXPECT_FALSE(shown(h, "ledger-story-opening"));
  EXPECT_TRUE(shown(h, "ledger-story-total"));
  // The signal is named as text because root is known here only as a QObject. The spy must be in
  // place before the key is sent, or an emission would be missed.
  QSignalSpy closes(root, SIGNAL(closeRequested()));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  // Escape was used up by going from depth 1 to 0, so no close was asked for.
  EXPECT_EQ(s.depth(), 0);
  EXPECT_EQ(closes.count(), 0);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(LedgerStoryView, SheetThreeDeepGoesUpThenCloses) {
  LedgerStoryState s;  // outlives the view
  QmlHarness h;
  h.stepAnimations();
  s.setInputs(inputs());
  QObject* root = load(h, &s, true, QSize(390, 844));
  ASSERT_TRUE(root);
  // Unlike the embedded story, a sheet shows the control at its top level too, where going back
  // means closing.
  EXPECT_TRUE(shown(h, "ledger-story-back"));
  s.tap(0);
  s.tap(0);
  s.tap(0);
  h.settleLayout();
  ASSERT_EQ(s.depth(), 3);
  EXPECT_TRUE(shown(h, "ledger-story-breadcrumb"));
  EXPECT_TRUE(shown(h, "ledger-story-load-more"));
  QSignalSpy closes(root, SIGNAL(closeRequested()));
  // Calls the view's own back function by name. On the same thread the call runs at once, so the
  // depth can be read without settling: 3 becomes 0 and no close is asked for.
  for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(root, "back");
  EXPECT_EQ(s.depth(), 0);
  EXPECT_EQ(closes.count(), 0);
  // A fourth step up, now from the top, asks for the close exactly once.
  QTest::keyClick(h.window(), Qt::Key_Escape);
  EXPECT_EQ(closes.count(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(LedgerStoryView, Screenshots) {
  // Two sizes, two text scales, two themes and two forms make sixteen pictures.
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3})
      for (const bool dark : {false, true})
        for (const bool sheet : {false, true}) {
          // Theme and scale are set before the page loads, so its first layout already uses them.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          LedgerStoryState s;
          QmlHarness h;
          h.stepAnimations();
          s.setInputs(inputs());
          ASSERT_TRUE(load(h, &s, sheet, size));
          // The embedded picture shows the top level with its balances; the sheet is taken three
          // deep, with the breadcrumb and the load-more button.
          if (sheet) {
            s.tap(0);
            s.tap(0);
            s.tap(0);
          }
          h.settleLayout();
          // All four loop values go into the name, as in ledger_story_sheet_390x844_s13_dark, so
          // no picture overwrites another.
          const QString name = QStringLiteral("ledger_story_%1_%2x%3_%4_%5")
                                   .arg(sheet ? u"sheet" : u"embedded")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(scale == 1.0 ? u"s10" : u"s13")
                                   .arg(dark ? u"dark" : u"light");
          EXPECT_FALSE(h.savePng(name).isEmpty());
          // What the picture shows: every text and icon readable on what lies under it, and texts drawn at all.
          const text_contrast::Report contrast = text_contrast::measure(h.window());
          // An empty list of faults proves nothing if no text was measured, so the count is
          // checked first.
          EXPECT_GT(contrast.measured, 0) << name.toStdString();
          EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
}

// The chart with a pick, in every look: the plot, its labels and the detail of the day picked.
TEST_F(LedgerStoryView, ChartWithAPick) {
  Json points = Json::array(), daily = Json::array();
  // Indexes 2 and 3 share the highest amount, which gives the chart a maximum that lasts over two
  // points.
  const double amounts[] = {120000, 95000, 180000, 180000, 60000, 140000};
  for (int i = 0; i < 6; ++i) {
    // Dates run from 20240401 to 20240901. The x fractions go from 0 to 1 in steps of 0.2, and y
    // is measured down from the top of a 200000 scale: 180000 gives 0.1 and 60000 gives 0.7.
    const Json p{{"date", "2024" + std::string(i + 4 < 10 ? "0" : "") + std::to_string(i + 4) + "01"},
                 {"x_fraction", i / 5.0}, {"y_fraction", 1 - amounts[i] / 200000}, {"amount", amounts[i]},
                 {"balance_side_label", "Cr · Payable"}};
    points.push_back(p);
    daily.push_back(p);
  }
  Json ticks = Json::array();
  // Five ticks from 200000 at the top to 0 at the bottom, on the same scale as the points: 100000
  // falls at 0.5 either way.
  for (int k = 0; k <= 4; ++k) ticks.push_back({{"y_fraction", k / 4.0}, {"amount", 200000 - 50000 * k}});
  // The maximum's interval, 1 June to 31 July, covers the two equal points and ends the day before
  // the fall to 60000.
  const Json chart{{"points", points}, {"daily_points", daily}, {"ticks", ticks},
                   {"maximum", {{"amount", 180000}, {"intervals", Json::array({{{"from_date", "20240601"}, {"to_date", "20240731"}}})}}}};
  for (const auto& [size, scale, dark] : lookGrid()) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(scale));
    LedgerBalanceChartState s;
    // The chart is const, so each look gets a copy and the data stays whole for the next one. The
    // formatter needs numeric amounts, as get<double> throws on a string; 180000 becomes ₹1.8L.
    s.setChart(LedgerStoryGroupings::fromJson(chart), true,
               [](const Json& a) { return QStringLiteral("₹%1L").arg(a.get<double>() / 100000, 0, 'f', 1); });
    QmlHarness h;
    h.stepAnimations();
    ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STORIES_TEST_DIR "/ChartHost.qml")),
                       {{QStringLiteral("chartState"), QVariant::fromValue(static_cast<QObject*>(&s))}}, size));
    h.settleLayout();
    QQuickItem* plot = shown(h, "loan-balance-chart");
    ASSERT_TRUE(plot);
    // Nothing is picked at first, so a detail seen after the click comes from the click.
    EXPECT_FALSE(shown(h, "loan-chart-detail"));
    // 0.41 of the width lies just past the point at x 0.4, which is index 2. The click is at half
    // height while that point lies at 0.1, so the pick has to go by the horizontal position.
    const QPointF at = plot->mapToScene(QPointF(plot->width() * 0.41, plot->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, at.toPoint());
    h.settleLayout();
    EXPECT_EQ(s.selected(), 2);
    EXPECT_TRUE(shown(h, "loan-chart-detail"));
    EXPECT_FALSE(h.savePng(QStringLiteral("ledger_balance_chart_%1x%2_%3_%4")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(scale == 1.0 ? u"s10" : u"s13")
                               .arg(dark ? u"dark" : u"light"))
                     .isEmpty());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
}

}  // namespace ledger_story_view_test
