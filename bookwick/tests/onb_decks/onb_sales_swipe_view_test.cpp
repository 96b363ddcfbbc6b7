// The sales deck drawn: its states (placeholder, failure with "Try again", empty, cards), the reveal links, the
// explore card handing its section and period, at phone and desktop sizes, both themes and text scales.
#include "screens/onb_decks/onb_swipe_sales.h"

#include "core/clock.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_preload.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/deck_looks.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace onb_sales_swipe_view_test {

using namespace Qt::StringLiterals;

const QUrl kDeck(u"qrc:/Velmora/OnbDecks/OnbSalesSwipe.qml"_s);

// Answers the deck's reads from a few settings. The route reads them at call time, so a test can
// set fail, open the deck, clear it and try again on the same repository. The script must outlive
// that repository, because the route points back at it.
struct Script {
  int bills = 4;
  int customers = 12;
  bool fail = false;
  int calls = 0;
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString, Json a) -> QCoro::Task<Json> {
      // Counted before the failure is thrown, so a failed read counts as a call too.
      ++calls;
      if (fail) throw TransportError(TransportError::Kind::Other, u"no line"_s);
      // The asked company and dates are sent back as they came, because the repository refuses an
      // answer whose selection differs. This lets one script serve any period the deck chooses.
      Json r{{"page_id", "sales.dashboard"},
             {"selection",
              {{"company_guid", a["companyGuid"]}, {"from_date", a["fromDate"]}, {"to_date", a["toDate"]},
               {"previous_from_date", a["compareFromDate"]}, {"previous_to_date", a["compareToDate"]}}}};
      // The chart's months add up to the net sales: 120000 + 130000 = 250000. The comparison chart
      // is a running total instead, so its second point is already 250000, against 222000 a year
      // before.
      r["summary"] = {{"net_sales", 250000}, {"gross_sales", 295000}, {"gst", 45000}, {"invoice_value", 295000},
                      {"bills", bills}, {"books_end_ymd", "20240331"},
                      {"change_pct", 12.5}, {"previous_net_sales", 222000}, {"returns", 4000}, {"return_bills", 1},
                      {"chart", Json::array({{{"key", "a"}, {"label", "Apr"}, {"value", 120000}},
                                             {{"key", "b"}, {"label", "May"}, {"value", 130000}, {"partial", true},
                                              {"projected", 390000}, {"elapsed_days", 10}, {"total_days", 31}}})},
                      {"compare_chart", Json::array({{{"key", "a"}, {"label", "Apr"}, {"value", 120000}, {"previous_value", 100000}},
                                                     {{"key", "b"}, {"label", "May"}, {"value", 250000}, {"previous_value", 222000}}})},
                      {"chart_comparison_available", true}};
      Json rows = Json::array(), items = Json::array();
      // Amounts fall by 5000 a row, from 90000 to 35000 for the default twelve customers, so the
      // rows arrive already ranked.
      for (int i = 0; i < customers; ++i) rows.push_back({{"label", "SHARMA TRADERS " + std::to_string(i + 1)}, {"amount", 90000 - 5000 * i}});
      for (int i = 0; i < 3; ++i) items.push_back({{"label", "Steel bolt " + std::to_string(i + 1)}, {"amount", 40000 - 1000 * i}});
      r["contribution"] = {{"tabs", Json::array({{{"id", "customers"}, {"sections", Json::array({{{"id", "customer"}, {"rows", rows}}})}},
                                                 {{"id", "items_ledgers"}, {"sections", Json::array({{{"id", "item"}, {"rows", items}}})}}})},
                           {"sales_without_items_amount", 1200}};
      co_return r;
    });
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

// Holds what the view tests share: a fixed clock, the scripted answers and the repository on them.
// Clock, preloads, brightness and text scale are process-wide, so the fixture puts them back after
// each test.
class SalesDeckView : public ::testing::Test {
 protected:
  // The date is fixed before the repository exists, because the deck's default period follows from
  // today. Preloads are cleared so that no read from an earlier test is taken over in place of the
  // script's answer.
  SalesDeckView() {
    clock.setNow(QDateTime(QDate(2024, 5, 10), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    OnbPreload::reset();
    repository = std::make_unique<OnbSalesRepository>(script.db());
  }
  ~SalesDeckView() override {
    // The shared clock must let go of this one before the member is destroyed, or later code would
    // read through a dangling pointer.
    Clock::setInstance(nullptr);
    OnbPreload::reset();
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Content picks what the deck draws: 0 is the whole deck, 1 the rankings and 2 the summary. The
  // first read may still be under way on return, so callers wait for the card or message they
  // need. Explore tells the deck that its host offers the explore card.
  QObject* open(QmlHarness& h, int content = 0, bool explore = false, QSize size = QSize(390, 844)) {
    QObject* root = h.load(kDeck, {{u"companyGuid"_s, u"C1"_s},
                                   {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(repository.get()))},
                                   {u"content"_s, content},
                                   {u"exploreGiven"_s, explore}},
                           size);
    h.settle(100);
    return root;
  }
  static OnbSalesSwipeState* stateOf(QObject* root) { return qvariant_cast<OnbSalesSwipeState*>(root->property("deckState")); }
  // Walks the drawn items: a repeated delegate has no object parent to find it by.
  static QQuickItem* item(QmlHarness& h, const QString& name) { return deck_looks::itemNamed(h.root(), name); }
  // A missing object gives empty text, so a wrong name fails the comparison in the test and does
  // not crash it.
  static QString text(QmlHarness& h, const char* name) {
    QObject* o = h.find(QString::fromLatin1(name));
    return o ? o->property("text").toString() : QString();
  }
  // isVisible also takes hidden parents into account, so a card inside a hidden column counts as
  // not shown. An item that does not exist counts the same.
  static bool shown(QmlHarness& h, const char* name) {
    auto* item = qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name)));
    return item && item->isVisible();
  }
  // Clicks the item's centre through the window, as a real pointer would, so an item covering it
  // would take the click. The point must be mapped to the scene, as the item's own coordinates
  // start at its corner. A null item fails the check and ends this helper, not the test that
  // called it.
  static void tap(QmlHarness& h, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, c.toPoint());
    h.settle(50);
  }
  // Members are destroyed in reverse order, so the repository goes before the script its route
  // points at.
  FakeClock clock;
  Script script;
  std::unique_ptr<OnbSalesRepository> repository;
};

TEST_F(SalesDeckView, FailureTryAgainThenCardsWithRevealLinks) {
  // Set before the deck opens, because opening it starts the first read.
  script.fail = true;
  QmlHarness h;
  h.stepAnimations();
  QObject* root = open(h, 1);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, "sales-failed"); }));
  EXPECT_FALSE(shown(h, "sales-parties-card"));
  script.fail = false;
  tap(h, qobject_cast<QQuickItem*>(h.find(u"sales-try-again"_s)));
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, "sales-parties-card"); }));
  // One call that failed and one from "Try again".
  EXPECT_EQ(script.calls, 2);
  EXPECT_FALSE(shown(h, "sales-failed"));
  auto* reveal = qobject_cast<QQuickItem*>(h.find(u"sales-ranked-reveal"_s));
  ASSERT_NE(reveal, nullptr);
  EXPECT_EQ(reveal->property("text").toString(), u"Show top 10"_s);
  tap(h, reveal);
  // With twelve customers the first tap stops at ten rows, which leaves two for the link's next
  // text.
  EXPECT_EQ(stateOf(root)->parties()->view().rows.size(), 10u);
  EXPECT_EQ(reveal->property("text").toString(), u"Load 2 more"_s);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(SalesDeckView, TheHostsSummaryExtrasStandBetweenTheTotalAndTheContributionsOnlyInThatMode) {
  for (const int content : {2, 0, 1}) {
    SCOPED_TRACE(content);
    // Without this, a later pass could take over an earlier pass's read.
    OnbPreload::reset();
    QmlHarness h;
    h.stepAnimations();
    // The host's part is built on the harness's own engine, the one the deck is loaded into. It
    // declares the three properties the deck hands over, so the test can read them back.
    QQmlComponent extras(&h.engine());
    extras.setData("import QtQuick\nItem { objectName: \"host-extras\"; property var snapshot; property QtObject contribution;"
                   " property var ctx; height: 40 }",
                   QUrl(u"qrc:/host_extras.qml"_s));
    ASSERT_TRUE(extras.isReady()) << extras.errorString().toStdString();
    QObject* root = h.load(kDeck, {{u"companyGuid"_s, u"C1"_s},
                                   {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(repository.get()))},
                                   {u"content"_s, content},
                                   {u"summaryExtras"_s, QVariant::fromValue(static_cast<QObject*>(&extras))}},
                           QSize(390, 844));
    ASSERT_NE(root, nullptr);
    // Waits on the state and not on a card, because the cards drawn differ between the three
    // modes.
    ASSERT_TRUE(h.settleUntil([&] { return stateOf(root)->body() == OnbSalesSwipeState::Body::Cards; }));
    h.settle(100);
    QQuickItem* host = item(h, u"host-extras"_s);
    if (content != 2) {
      EXPECT_EQ(host, nullptr) << "only the phone sales page's mode carries the extras";
      continue;
    }
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isVisible());
    // Given the snapshot drawn and the contribution read.
    const auto snapshot = host->property("snapshot").value<OnbSalesShownSnapshot>();
    EXPECT_TRUE(snapshot.shown);
    EXPECT_EQ(snapshot.netSales, 250000);
    EXPECT_EQ(snapshot.bills, 4);
    EXPECT_EQ(snapshot.toYmd, stateOf(root)->periodTo());
    // The same object as the deck's own card, not a copy, so the host sees the contribution change
    // as the deck reads it.
    EXPECT_EQ(host->property("contribution").value<QObject*>(), stateOf(root)->contributionCard());
    EXPECT_TRUE(host->property("ctx").isValid());
    // Between the total card and the contribution card.
    QQuickItem* total = item(h, u"sales-primary-card"_s);
    QQuickItem* contribution = item(h, u"sales-contribution-card"_s);
    ASSERT_TRUE(total && contribution);
    // Compared in scene coordinates, since the three items may have different parents. The extras
    // must start at or below the total card's lower edge and end at or above the contribution
    // card's top.
    const qreal y = host->mapToScene({0, 0}).y();
    EXPECT_GE(y, total->mapToScene({0, total->height()}).y());
    EXPECT_LE(y + host->height(), contribution->mapToScene({0, 0}).y());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
}

TEST_F(SalesDeckView, EmptyBooksSayWhereTheyEnd) {
  // Nothing but the bill count changes. The answer still holds net sales and customer rows, so a
  // count of zero alone must bring up the empty message.
  script.bills = 0;
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(open(h), nullptr);
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, "sales-empty"); }));
  EXPECT_TRUE(text(h, "sales-empty-message").startsWith(u"No sales recorded between "_s));
  // The script ends the books on 31 March 2024, and the message has to say so next to the period
  // it found empty.
  EXPECT_TRUE(text(h, "sales-empty-message").contains(u"These books end on "_s));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(SalesDeckView, TheExploreCardStandsUnderTheFailureAndHandsItsSectionWithThePeriod) {
  script.fail = true;
  QmlHarness h;
  h.stepAnimations();
  QObject* root = open(h, 2, true);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, "sales-failed"); }));
  EXPECT_TRUE(shown(h, "sales-explore-card"));
  OnbSalesSwipeState* st = stateOf(root);
  // The period changes while the read is still failing, so the dates handed over below must come
  // from the chosen period and not from any answer.
  st->applySelectedDates(u"20240101"_s, u"20240131"_s, u"Custom range"_s, false);
  // The signal belongs to the loaded QML root and has no C++ member to point at, so the spy has to
  // name it by text.
  QSignalSpy spy(root, SIGNAL(exploreRequested(QString, QString, QString)));
  tap(h, item(h, u"sales-explore-customers"_s));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), u"customers"_s);
  EXPECT_EQ(spy.at(0).at(1).toString(), u"20240101"_s);
  EXPECT_EQ(spy.at(0).at(2).toString(), u"20240131"_s);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(SalesDeckView, DrawnAtPhoneAndDesktopSizesInBothThemesAndTextScales) {
  // Two sizes, two themes, two text scales and three modes make 24 drawings, each in a new harness
  // and free of QML warnings.
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const bool dark : {false, true})
      for (const double scale : {1.0, 1.3})
        for (const int content : {0, 1, 2}) {
          // Theme and text scale are set before the deck loads, so its first layout already uses
          // them.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          testing_support::run(FontScaleNotifier::instance().setScale(scale));
          OnbPreload::reset();
          QmlHarness h;
          h.stepAnimations();
          QObject* root = open(h, content, content == 0, size);
          ASSERT_NE(root, nullptr);
          // The summary mode is recognised by its total card and the other two by the parties
          // card.
          const char* card = content == 2 ? "sales-total-card" : "sales-parties-card";
          ASSERT_TRUE(h.settleUntil([&] { return shown(h, card); }));
          stateOf(root)->toggleCompare();
          // Switching the comparison can start another read. Waiting for it to end keeps the
          // picture from catching a half-refreshed deck.
          ASSERT_TRUE(h.settleUntil([&] { return !stateOf(root)->refreshing() && shown(h, card); }));
          // Selects the second month, the unfinished one with a projected figure, so the picture
          // also covers a selected point.
          stateOf(root)->selectPoint(1);
          h.settle(100);
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
          h.savePng(u"onb_sales_deck_%1_%2x%3_%4_%5"_s.arg(content == 0 ? u"all"_s : content == 1 ? u"rankings"_s : u"summary"_s)
                        .arg(size.width())
                        .arg(size.height())
                        .arg(dark ? u"dark"_s : u"light"_s)
                        .arg(scale == 1.0 ? u"1.0"_s : u"1.3"_s));
          if (content == 2) {
            // The contribution and attention cards under the total card.
            ASSERT_TRUE(h.settleUntil([&] { return shown(h, "sales-needs-attention"); }));
            QObject* scroll = h.find(u"onb-swipe-scroll"_s);
            ASSERT_NE(scroll, nullptr);
            // Scrolls to the very end: content 1500 high in a window of 844 gives 656. Content
            // shorter than the window would give a negative offset, so 0 is the least.
            scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - size.height()));
            h.settle(100);
            h.savePng(u"onb_sales_deck_contribution_%1x%2_%3_%4"_s.arg(size.width()).arg(size.height())
                          .arg(dark ? u"dark"_s : u"light"_s).arg(scale == 1.0 ? u"1.0"_s : u"1.3"_s));
          }
        }
}

// The period pill's range sits whole left of its arrow at every size and text scale: at 1.3 on a phone it
// ran under the arrow to the pill's edge.
TEST_F(SalesDeckView, ThePeriodRangeStaysClearOfThePillsArrow) {
  // Late in the year, so the range names both years.
  clock.setNow(QDateTime(QDate(2025, 3, 14), QTime(6, 0), Qt::UTC));
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3}) {
      SCOPED_TRACE(QStringLiteral("%1 x%2").arg(size.width()).arg(scale).toStdString());
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      OnbPreload::reset();
      QmlHarness h;
      h.stepAnimations();
      QObject* root = open(h, 0, false, size);
      ASSERT_NE(root, nullptr);
      ASSERT_TRUE(h.settleUntil([&] { return shown(h, "sales-parties-card"); }));
      QQuickItem* range = item(h, u"final-main-applied"_s);
      QQuickItem* arrow = item(h, u"sales-period-arrow"_s);
      ASSERT_TRUE(range && arrow);
      ASSERT_FALSE(range->property("text").toString().isEmpty());
      // Measured from the text as painted and not from the item's width, since an item can be
      // wider or narrower than the words it holds.
      const QRectF at = range->mapRectToScene(QRectF(0, 0, range->property("contentWidth").toReal(), range->property("contentHeight").toReal()));
      // The arrow's parent is taken as the pill, so the arrow has to stay a direct child of it for
      // this check to hold.
      const QRectF pill = arrow->parentItem()->mapRectToScene(QRectF(0, 0, arrow->parentItem()->width(), arrow->parentItem()->height()));
      EXPECT_LE(at.right(), arrow->mapRectToScene(QRectF(0, 0, arrow->width(), arrow->height())).left());
      EXPECT_TRUE(pill.contains(at)) << "the range inside its pill";
      // Text that was cut short could pass both checks above, so it is ruled out separately.
      EXPECT_FALSE(range->property("truncated").toBool());
    }
}

TEST_F(SalesDeckView, ThePillAndTheCompareButtonOpenTheirPickers) {
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    QmlHarness h;
    h.stepAnimations();
    QObject* root = open(h, 0, false, size);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(h.settleUntil([&] { return shown(h, "sales-parties-card"); }));
    tap(h, item(h, u"sales-compare-toggle"_s));
    // A window under 600 wide gets the picker as a sheet, a wider one as a dialog: 390 and 1280
    // cover both.
    const QString picker = size.width() < 600 ? u"finalDatePickerSheet"_s : u"finalDatePickerDialog"_s;
    // Searched under the deck and under the window, because a popup can be parented outside the
    // item that opened it.
    EXPECT_TRUE(h.settleUntil([&] { return h.find(picker) || h.window()->findChild<QObject*>(picker); }))
        << "the compare picker is open";
    h.settle(300);
    h.savePng(u"onb_sales_deck_compare_picker_%1x%2"_s.arg(size.width()).arg(size.height()));
    EXPECT_FALSE(stateOf(root)->compare()) << "opening the picker switches nothing";
  }
}

// One snapshot is built up step by step and the text functions are called on it after each change.
// Later checks rely on fields set earlier, so moving a line can change what the next ones see.
TEST(SalesSummaryWords, TheStoryLinesAndTheStatement) {
  OnbSalesSnapshot s;
  s.period = OnbPeriod::build(OnbPeriodKind::last12Months, QDate(2024, 4, 10));
  s.points = {{u"a"_s, u"Mar"_s, 10, false, {}, {}, {}}};
  EXPECT_TRUE(onbSalesCumulativeText(s, true).isEmpty()) << "one point tells no run";
  // Twenty billed in 10 of 30 days runs at 2 a day, which is the 60 given as its projection.
  s.points.push_back({u"b"_s, u"Apr"_s, 20, true, 60, 10, 30});
  EXPECT_EQ(onbSalesPaceText(s, false), u"Apr is 10 of 30 days. The dashed outline is the pace it is running at, not money billed."_s);
  // The pace line is for the month by month chart and is empty for the running total.
  EXPECT_TRUE(onbSalesPaceText(s, true).isEmpty());
  EXPECT_EQ(onbSalesReadout(s, false, std::nullopt), u"Tap the chart to read a month"_s);
  EXPECT_EQ(onbSalesReadout(s, true, std::nullopt), u"Tap the chart to read the total up to any month"_s);
  // An unfinished month adds two parts to its amount: that it is so far, and what it is on pace
  // for.
  EXPECT_EQ(onbSalesReadout(s, false, 1), u"Apr \u00b7 \u20b920  \u00b7  so far  \u00b7  on pace for \u20b960"_s);
  s.compareCurrentPoints = {{u"a"_s, u"Mar"_s, 10, false, {}, {}, {}}};
  s.comparePreviousPoints = {{u"a"_s, u"Mar"_s, 8, false, {}, {}, {}}};
  // With both comparison series in place the running total reads from them, 10 this year against 8
  // last year.
  EXPECT_EQ(onbSalesReadout(s, true, 0), u"To Mar \u00b7 \u20b910 \u00b7 last year \u20b98"_s);
  EXPECT_EQ(onbSalesChangeCaption(s), u"Nothing in "_s + s.period.compareLabel + u" to compare against."_s);
  s.comparisonReason = u"Last year is not synced."_s;
  EXPECT_EQ(onbSalesCompareSentence(s), u"Last year is not synced."_s);
  // The reason is still set, but once a change is known the sentence names the comparison period
  // and the reason is no longer used.
  s.changePct = 4;
  EXPECT_EQ(onbSalesCompareSentence(s), u"Compared with "_s + s.period.compareLabel);
  s.period = OnbPeriod::custom(QDate(2024, 1, 1), QDate(2024, 1, 31));
  EXPECT_EQ(onbSalesCompareSentence(s), u"Compared with the same dates last year"_s);
  // The period stays custom, but its comparison dates are no longer a year back, so the sentence
  // has to stop saying "the same dates".
  s.period.compareFrom = u"20221201"_s;
  s.period.compareTo = u"20221231"_s;
  EXPECT_TRUE(onbSalesCompareSentence(s).startsWith(u"Compared with "_s));
  EXPECT_NE(onbSalesCompareSentence(s), u"Compared with the same dates last year"_s);

  EXPECT_EQ(onbReturnsNote(0), u"no credit notes"_s);
  EXPECT_EQ(onbReturnsNote(1), u"1 credit note"_s);
  EXPECT_EQ(onbReturnsNote(3), u"3 credit notes"_s);
  // A negative amount is shown in brackets without a minus sign, and 1200 is shortened to 1.20 K.
  EXPECT_EQ(onbStatementAmount(-1200), u"(\u20b91.20 K)"_s);
  s.otherInvoiceAdjustments = 0.4;
  std::vector<OnbStatementRow> rows = onbSalesStatement(s);
  EXPECT_EQ(rows.size(), 5u) << "adjustments of 0.4 are not shown";
  // Row 1 is a deduction, so it keeps its brackets even at zero.
  EXPECT_EQ(rows[1].value, u"(\u20b90)"_s);
  s.otherInvoiceAdjustments = -1200;
  rows = onbSalesStatement(s);
  // An adjustment large enough to show adds a sixth row. It stands at index 4, just before the
  // last one.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[4].value, u"(\u20b91.20 K)"_s);
  s.effectiveFromLater = true;
  // The books' first day supplies the date in the note, while the flag above says that the figures
  // begin later than the period does.
  s.booksStartYmd = u"20240105"_s;
  EXPECT_TRUE(onbSalesBooksOpenText(s).startsWith(u"These books open on "_s));
}

}  // namespace onb_sales_swipe_view_test
