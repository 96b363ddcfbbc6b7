// The debtors ageing screen drawn offscreen, reached as a user reaches it: the overdue movement's "ageing"
// link opens it through the navigator; a band row pushes the band's screen, a debtor row his screen, and
// Escape, Alt+Left and the back control go back a level at a time. Screenshots of each level in both sizes,
// text scales and themes.
#include "final/customer_analysis/position/customer_overdue_movement_screen.h"
#include "final/customer_analysis/position/customer_position_screens.h"
#include "final/receivables/screens/receivables_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_ids.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "tests/receivables_ageing/ageing_fixture.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ageing_view_test {

using testing_support::run;

// The directory comes from the build as a string literal and is joined to the file name at compile
// time, so the macro must expand to a quoted path.
const QUrl kPageHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_AGEING_TEST_DIR "/PageHost.qml"));

// The first item of that name shown in the harness's own window, depth first, or null when there
// is none. Tests check for null before they click where a missing item should read as a plain
// failure.
QQuickItem* shown(QmlHarness& h, const QString& name) { return firstShownDepthFirst(h.window()->contentItem(), name); }

// Looked up afresh from the navigator at each call, because opening or leaving a screen changes
// the current page and with it the state. Null when there is no page, when the page has no
// screenState, or when its state is of another type, as on the dashboard or the card's host.
AgeingState* ageingState() {
  QObject* page = Navigator::instance().currentPage();
  return page ? qobject_cast<AgeingState*>(page->property("screenState").value<QObject*>()) : nullptr;
}

// Presses the middle of the item: half its width and height, mapped from the item's own
// coordinates to the window's. The item must not be null and must lie inside the window. It
// settles the layout but does not wait for a read the press may start, so callers wait for the
// status themselves.
void click(QmlHarness& h, QQuickItem* item) {
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  h.settleLayout();
}

// One fixture for every test here: it registers the screens, answers the ageing call from memory,
// and keeps what was asked. Tests steer the answers through `failures` and `onAccount`, both
// looked at when a read arrives, so they must be set before the step that starts the read.
class AgeingView : public ::testing::Test {
 protected:
  AgeingView() {
    registerReceivablesScreens();
    registerCustomerPositionScreens();
    // Placeholders are enough for these two: the tests look at the current id, the depth and the
    // properties passed, not at what the pages draw.
    ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
    ScreenRegistry::registerPlaceholder(ScreenIds::universalVoucherDrilldown, QStringLiteral("Voucher"));
    // The host page for the card has an id of its own, so the card tests reach it through the
    // navigator and Back has a place to return to.
    ScreenRegistry::registerScreen(u"ageingCardHost"_qs, QUrl::fromLocalFile(QStringLiteral(VELMORA_AGEING_TEST_DIR "/CardHost.qml")),
                                   u"Receivables"_qs);
  }
  ~AgeingView() override {
    // Brightness and text scale belong to the whole process and outlast the fixture. The
    // screenshot test changes both and may leave early on a failed assertion, so they are put back
    // here.
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // How many of the coming ageing reads are to fail. Each failing read takes one off: with 1, the
  // first read throws and the one after it answers.
  int failures = 0;
  // The query of each ageing read in order, failed ones included, so a failure followed by "Try
  // again" counts as two.
  std::vector<Json> reads;
  // The lambda holds `this`, so pages using the route must not call it after the fixture is gone.
  // It names members declared further down, which is fine because it touches them when called, not
  // while the fixture is being built.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    calls.push_back({name, q});
    // Calls of other names get an empty object and stay out of `reads`, which keeps the counts the
    // tests compare to ageing reads alone.
    if (name != u"getFinalReceivablesAgeing") co_return Json::object();
    reads.push_back(q);
    if (failures > 0) {
      --failures;
      throw FormatError(QStringLiteral("offline"));
    }
    // The fixture's selection is overwritten with the scope the screen asked for, so the reply
    // speaks of the same dates, method and clock. Band and ledger are taken over when the query
    // holds them; otherwise the fixture's own stay.
    ageing_reply::AgeingSelection s = ageing_fixture::selection();
    s.fromDate = json::textOf(q, "from_date");
    s.toDate = json::textOf(q, "to_date");
    s.method = json::textOf(q, "method");
    s.clock = json::textOf(q, "clock");
    if (q.contains("band")) s.band = json::textOf(q, "band");
    if (q.contains("ledger_guid")) s.ledgerGuid = json::textOf(q, "ledger_guid");
    Json r = ageing_fixture::reply(s);
    // The band's total goes into every reply while this is on, so the row can be found among the
    // bands; the customer's row is added when that band itself is asked for.
    if (onAccount) {
      r["answer"]["totals"]["band_amounts"]["On Account"] = 150;
      r["answer"]["totals"]["band_counts"]["On Account"] = 1;
      r["answer"]["totals"]["on_account_unpaid"] = 150;
      if (s.band == u"On Account"_qs) {
        // The figures agree with each other: On Account is 150 here and 60 in Tally, and the
        // reversal pair of 90 is the gap, 150 - 90 = 60. The one entry has all its 150 left, which
        // is the unpaid amount.
        r["bills"]["export_rows"] = {{{"company_guid", "C1"}, {"band", "On Account"}, {"on_account", true}, {"customer", "Bharat Stores"},
                                      {"ledger_guid", "D2"}, {"amount", 150}, {"party_balance", 150}, {"on_account_unpaid", 150},
                                      {"on_account_debit_count", 2},
                                      {"on_account_entries", {{{"voucher_guid", "VS1"}, {"voucher_number", "S1"}, {"voucher_root", "Sales"},
                                                               {"date", "20260110"}, {"amount", 150}, {"side", "owes"}, {"left", 150}}}},
                                      {"tally_difference", {{"pairs", {{{"kind", "reversal"}, {"receipt_number", "R2"}, {"amount", 90},
                                                                        {"entries", Json::array()}}}},
                                                            {"tally_on_account", 60}, {"our_on_account", 150}, {"balance", 150}}}}};
        // Totals of the one row above, so they must change with it.
        r["bills"]["selection_totals"] = {{"amount", 150}, {"bill_count", 1}};
      }
    }
    co_return r;
  });
  // Looked at anew by each read: switching it between two reads changes the second reply and
  // leaves what is already on screen alone.
  bool onAccount = false;
  std::vector<std::pair<QString, Json>> calls;

  // The ageing screen as the overdue movement opens it, over the home page.
  void openFromMovement(QmlHarness& h, QSize size, bool oneDebtor) {
    // The assertions return from this helper, which is why it must be void, and not from the test
    // that called it.
    ASSERT_TRUE(h.load(kPageHost, {}, size));
    // Empties the stack down to the home page, so depths can be counted from here: home is 1, the
    // ageing screen 2, a company band 3, a debtor opened from that band 4. The navigator is shared
    // by all tests, so earlier pages would otherwise still be counted.
    Navigator::instance().replaceAll(ScreenIds::dashboard);
    h.settleLayout();
    // This state lives no longer than the helper, so the ageing screen has to go on with what
    // openAgeing handed it.
    CustomerOverdueMovementScreenState movement;
    movement.setServices(std::make_shared<OverdueMovementServices>());
    // An empty ledger GUID opens the ageing of all the company's debtors; "D1" opens that of one.
    // The name is passed either way.
    movement.open(u"C1"_qs, u"Sahyadri Traders"_qs, u"20250401"_qs, u"20260331"_qs, oneDebtor ? u"D1"_qs : QString(),
                  u"Asha Traders"_qs, route);
    movement.openAgeing();
    h.settleLayout();
    ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::receivablesAgeing);
    ASSERT_TRUE(ageingState());
    // Waits for the read to end, not for it to succeed: a test that sets `failures` first needs to
    // come back from here with the failure on screen.
    ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() != ScreenState::Status::Loading; }));
    h.settleLayout();
  }
};

TEST_F(AgeingView, ReachedFromTheProgramAndLeftLevelByLevel) {
  QmlHarness h;
  // Set before opening, since opening the screen starts the first read.
  failures = 1;
  openFromMovement(h, QSize(390, 844), true);
  // A failed read shows "Try again", which reads again.
  ASSERT_TRUE(shown(h, u"ageing-failed"_qs));
  QQuickItem* again = shown(h, u"ageing-try-again"_qs);
  ASSERT_TRUE(again);
  click(h, again);
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  // The failed read and the one "Try again" made; the second still asks for the same debtor.
  EXPECT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads.back()["ledger_guid"], "D1");
  EXPECT_EQ(ageingState()->title(), u"Ageing bands"_qs);

  // His band opens in place; the back control returns to his bands, Escape leaves the screen.
  QQuickItem* band = shown(h, u"ageing-band-91+"_qs);
  ASSERT_TRUE(band);
  click(h, band);
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  // For one debtor the depth stays at 2: the band replaces his bands on the same screen, unlike a
  // company band, which adds a level.
  EXPECT_EQ(Navigator::instance().depth(), 2);
  EXPECT_EQ(qobject_cast<QQuickItem*>(shown(h, u"ageing-title"_qs))->property("text").toString(), u"More than 90 days"_qs);
  EXPECT_TRUE(shown(h, u"ageing-bill-D1-INV-D1-0"_qs));
  EXPECT_TRUE(shown(h, u"ageing-bill-D1-INV-D1-0-journey"_qs)) << "the bill's due-date journey link";
  click(h, shown(h, u"backButton"_qs));
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  // Back has closed the band and not the screen, so the depth is the same and no band is selected.
  EXPECT_EQ(Navigator::instance().depth(), 2);
  EXPECT_FALSE(ageingState()->selectedBand());
  // Opened through the state this time, as the press on a band row was covered above; what matters
  // here is what Escape does next.
  ageingState()->openBand(u"0-30"_qs);
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::receivablesAgeing) << "Escape closes the band first";
  EXPECT_FALSE(ageingState()->selectedBand());
  // The bands must be loaded again before the next key, so that Alt+Left meets a settled screen
  // with no band open and leaves it.
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  QTest::keyClick(h.window(), Qt::Key_Left, Qt::AltModifier);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  // Any warning collected by the harness fails the test, and its text is printed with the failure.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(AgeingView, RowWiseFromTheChipsSearchedAndABandOpened) {
  QmlHarness h;
  openFromMovement(h, QSize(390, 844), false);
  QQuickItem* chip = shown(h, u"ageing-view-rows"_qs);
  ASSERT_TRUE(chip);
  click(h, chip);
  ASSERT_EQ(ageingState()->view(), AgeingState::Rows);
  ASSERT_TRUE(shown(h, u"ageing-details-debtor-C1/D1"_qs));
  QQuickItem* field = shown(h, u"ageing-details-search-field"_qs);
  ASSERT_TRUE(field);
  // The press gives the field the focus; the keys below go to the window and reach whatever item
  // holds it.
  click(h, field);
  for (const char c : {'B', 'H', 'A'}) QTest::keyClick(h.window(), c);
  h.settleLayout();
  // "BHA" occurs in Bharat Stores and not in Asha Traders, so D1's row must go while a match stays
  // marked. Clearing the field brings his row back.
  EXPECT_EQ(ageingState()->debtorSearch(), u"BHA"_qs);
  EXPECT_FALSE(shown(h, u"ageing-details-debtor-C1/D1"_qs));
  EXPECT_TRUE(shown(h, u"ageing-details-match"_qs));
  QQuickItem* clear = shown(h, u"ageing-details-search-clear"_qs);
  ASSERT_TRUE(clear);
  click(h, clear);
  EXPECT_TRUE(shown(h, u"ageing-details-debtor-C1/D1"_qs));
  QQuickItem* band = shown(h, u"ageing-details-band-C1/D1-91+"_qs);
  ASSERT_TRUE(band);
  click(h, band);
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  // From the company's report a band is a level of its own even when pressed in one debtor's row:
  // 2 becomes 3, and Escape returns to 2 with the rows view still chosen.
  EXPECT_EQ(Navigator::instance().depth(), 3);
  EXPECT_EQ(ageingState()->selectedBand(), u"91+"_qs);
  EXPECT_EQ(ageingState()->backTooltip(), u"Back to debtor report"_qs);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  ASSERT_EQ(Navigator::instance().depth(), 2) << "a band opened from the report leaves with it";
  EXPECT_EQ(ageingState()->view(), AgeingState::Rows);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(AgeingView, ColumnWiseFromTheChipsUnitsShiftsAndACell) {
  QmlHarness h;
  openFromMovement(h, QSize(390, 844), false);
  click(h, shown(h, u"ageing-view-debtors"_qs));
  ASSERT_EQ(ageingState()->view(), AgeingState::Columns);
  // Whether the oldest band's column fits depends on the width, so either it is shown already or
  // there is a control to move towards it.
  ASSERT_TRUE(shown(h, u"ageing-column-band-91+"_qs) || shown(h, u"ageing-columns-nav-older"_qs));
  QQuickItem* full = shown(h, u"ageing-columns-full"_qs);
  ASSERT_TRUE(full);
  click(h, full);
  EXPECT_TRUE(ageingState()->fullRupees());
  // Walk the bands until the oldest is in view (the strip moves a band a tap), then open Asha's amount in it.
  QQuickItem* cell = shown(h, u"ageing-column-cell-C1/D1-91+"_qs);
  ASSERT_TRUE(cell);
  // The cell can count as shown while it lies beyond the window's edge, so its place is measured.
  // Its right edge must keep a margin of 16, with half a pixel for rounding: in a window 390 wide,
  // at most 374.5.
  const auto inView = [&] {
    const double right = cell->mapToScene(QPointF(cell->width(), 0)).x();
    return right <= h.window()->width() - 16 + 0.5;
  };
  // The left edge before any move. It must end up smaller, so the cell has to start out of view:
  // if it were in view at once, no tap would be made and the comparison below would fail.
  const double before = cell->mapToScene(QPointF(0, 0)).x();
  // At most four taps, so a strip that does not move ends in a failed assertion and not in an
  // endless loop.
  for (int i = 0; i < 4 && !inView(); ++i) {
    click(h, shown(h, u"ageing-columns-nav-older"_qs));
    // The condition is never true, so this waits out its whole limit of 250 and lets the strip
    // come to rest. Measured in mid-scroll, the cell could give a wrong answer and cost an extra
    // tap.
    h.settleUntil([] { return false; }, 250);
  }
  ASSERT_TRUE(inView());
  EXPECT_LT(cell->mapToScene(QPointF(0, 0)).x(), before) << "the strip scrolled";
  EXPECT_TRUE(shown(h, u"ageing-columns-scroll"_qs));
  // The full amount, paise included. The character after the comma is a zero-width space, which
  // lets a long amount wrap there; an expected text without it would not match.
  EXPECT_EQ(shown(h, u"ageing-column-cell-C1/D1-91+-text"_qs)->property("text").toString(), u"₹2,\u200b500.50"_qs);
  click(h, cell);
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 3);
  EXPECT_EQ(ageingState()->selectedBand(), u"91+"_qs);
  click(h, shown(h, u"backButton"_qs));
  h.settleLayout();
  ASSERT_EQ(Navigator::instance().depth(), 2);
  EXPECT_EQ(ageingState()->view(), AgeingState::Columns);
  EXPECT_TRUE(ageingState()->fullRupees()) << "the table keeps its unit while its reading stays";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(AgeingView, OnAccountFromItsBand) {
  QmlHarness h;
  // Set before opening, because the first reply must already carry the band for its row to be
  // drawn.
  onAccount = true;
  openFromMovement(h, QSize(390, 844), false);
  QQuickItem* band = shown(h, u"ageing-band-On Account"_qs);
  ASSERT_TRUE(band);
  click(h, band);
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  ASSERT_EQ(Navigator::instance().depth(), 3);
  EXPECT_TRUE(shown(h, u"ageing-on-account-unpaid"_qs));
  EXPECT_TRUE(shown(h, u"ageing-on-account-tie-0"_qs));
  QQuickItem* row = shown(h, u"ageing-on-account-D2"_qs);
  ASSERT_TRUE(row);
  EXPECT_FALSE(h.savePng(u"ageing_on_account_390x844"_qs).isEmpty());

  // The Tally note opens its sheet; Escape closes it and leaves the page where it was.
  QQuickItem* note = shown(h, u"ageing-tally-difference-D2-"_qs);
  ASSERT_TRUE(note);
  click(h, note);
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"ageing-tally-pair-0"_qs) != nullptr; }));
  EXPECT_FALSE(h.savePng(u"ageing_tally_difference_390x844"_qs).isEmpty());
  QTest::keyClick(h.window(), Qt::Key_Escape);
  // Escape goes to the sheet first: the pair disappears and the depth stays at 3. A second Escape
  // would be the one to leave the band.
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"ageing-tally-pair-0"_qs) == nullptr; }));
  EXPECT_EQ(Navigator::instance().depth(), 3);
  // "See the entries ›" opens what makes up his On Account; an entry there opens its voucher.
  QQuickItem* entries = shown(h, u"ageing-on-account-entries-D2"_qs);
  ASSERT_TRUE(entries);
  click(h, entries);
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"ageing-on-account-entry-VS1"_qs) != nullptr; }));
  EXPECT_FALSE(h.savePng(u"ageing_on_account_entries_390x844"_qs).isEmpty());
  click(h, shown(h, u"ageing-on-account-entry-VS1"_qs));
  ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::universalVoucherDrilldown; }));
  // VS1 is the voucher GUID of the entry in the route's reply, carried through to the voucher
  // screen's properties.
  EXPECT_EQ(Navigator::instance().currentProperties().value(u"voucherGuid"_qs).toString(), u"VS1"_qs);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  ASSERT_EQ(Navigator::instance().depth(), 3);
  // Found again and not reused: the voucher screen has been on top since the last lookup, and the
  // earlier pointer may no longer be the row on show.
  row = shown(h, u"ageing-on-account-D2"_qs);
  ASSERT_TRUE(row);
  // On the name, clear of the row's own buttons.
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(40, 16)).toPoint());
  h.settleLayout();
  ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
  EXPECT_EQ(Navigator::instance().depth(), 4) << "the customer's own ageing";
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 3);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(AgeingView, CompanyBandPushesAndDebtorOpens) {
  QmlHarness h;
  openFromMovement(h, QSize(1280, 800), false);
  ASSERT_EQ(ageingState()->status(), ScreenState::Status::Loaded);
  EXPECT_EQ(ageingState()->title(), u"Debtors ageing"_qs);
  EXPECT_TRUE(shown(h, u"ageing-view-bands"_qs));
  click(h, shown(h, u"ageing-band-0-30"_qs));
  // The press changes the current page, so the state is checked for null before its status is
  // read.
  ASSERT_TRUE(h.settleUntil([] { return ageingState() && ageingState()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 3) << "a company band is a screen of its own";
  EXPECT_EQ(ageingState()->backTooltip(), u"Back to ageing report"_qs);
  QQuickItem* debtor = shown(h, u"ageing-band-debtor-D1"_qs);
  ASSERT_TRUE(debtor);
  click(h, debtor);
  ASSERT_TRUE(h.settleUntil([] { return ageingState() && ageingState()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 4);
  EXPECT_EQ(ageingState()->backTooltip(), u"Back to debtor report"_qs);
  // The debtor's screen keeps the band he was found in: the query names both his ledger and 0-30,
  // so it opens at that band's bills.
  EXPECT_EQ(reads.back()["ledger_guid"], "D1");
  EXPECT_EQ(reads.back()["band"], "0-30");
  // Back at a debtor opened at a band leaves his screen, then the band's.
  click(h, shown(h, u"backButton"_qs));
  // One Back goes from 4 to 3. His screen was opened at the band, so there are no bands of his to
  // return to first, as there are when he opens a band himself.
  EXPECT_EQ(Navigator::instance().depth(), 3);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  h.settleLayout();
  EXPECT_EQ(Navigator::instance().depth(), 2);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Two sizes, two scales and two themes make eight rounds of eight pictures, with one more in each
// of the four rounds at 1.3: 68 in all. Several harnesses are alive in one round while the
// navigator is shared, so ageingState() means the page opened last and items are looked up in the
// window of the harness at hand.
TEST_F(AgeingView, Screenshots) {
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3})
      for (const bool dark : {false, true}) {
        // Theme and scale are set before the harness is made, so the page is laid out with them
        // from the start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // Names the round in each file, such as 390x844_13_dark, so that no round overwrites
        // another's pictures.
        const QString tag = QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height())
                                .arg(scale == 1.0 ? "10" : "13", dark ? "dark" : "light");
        QmlHarness h;
        h.stepAnimations();
        openFromMovement(h, size, true);
        ageingState()->toggleReconcile();
        h.settleLayout();
        EXPECT_FALSE(h.savePng(QStringLiteral("ageing_bands_") + tag).isEmpty());
        ageingState()->openBand(u"91+"_qs);
        ASSERT_TRUE(h.settleUntil([] { return ageingState()->status() == ScreenState::Status::Loaded; }));
        h.settleLayout();
        EXPECT_FALSE(h.savePng(QStringLiteral("ageing_bills_") + tag).isEmpty());
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        QmlHarness tables;
        tables.stepAnimations();
        openFromMovement(tables, size, false);
        // The views are chosen through the state; the chips themselves are pressed in the tests
        // above.
        ageingState()->chooseView(AgeingState::Columns);
        tables.settleLayout();
        EXPECT_FALSE(tables.savePng(QStringLiteral("ageing_columns_") + tag).isEmpty());
        ageingState()->chooseView(AgeingState::Rows);
        tables.settleLayout();
        EXPECT_FALSE(tables.savePng(QStringLiteral("ageing_rows_") + tag).isEmpty());
        // A band of the company: its debtors, on a screen of their own.
        ageingState()->openBand(u"91+"_qs);
        // The report underneath is already loaded, so the status alone could pass before the
        // band's screen is current. Asking for a selected band as well makes the wait hold for the
        // new page.
        ASSERT_TRUE(tables.settleUntil([] { return ageingState()->selectedBand() && ageingState()->status() == ScreenState::Status::Loaded; }));
        tables.settleLayout();
        EXPECT_TRUE(firstShownDepthFirst(tables.window()->contentItem(), u"ageing-band-debtor-D1"_qs));
        EXPECT_FALSE(tables.savePng(QStringLiteral("ageing_band_debtors_") + tag).isEmpty());
        EXPECT_TRUE(tables.warnings().isEmpty()) << tables.warnings().join('\n').toStdString();
        // On Account, and why Tally may read a customer's differently.
        QmlHarness account;
        account.stepAnimations();
        // Turned on after the tables are drawn and off again below, so the other pictures of this
        // round and the next come from the plain reply.
        onAccount = true;
        openFromMovement(account, size, false);
        ageingState()->openBand(u"On Account"_qs);
        ASSERT_TRUE(account.settleUntil([] { return ageingState()->selectedBand() && ageingState()->status() == ScreenState::Status::Loaded; }));
        account.settleLayout();
        EXPECT_FALSE(account.savePng(QStringLiteral("ageing_on_account_") + tag).isEmpty());
        QQuickItem* note = firstShownDepthFirst(account.window()->contentItem(), u"ageing-tally-difference-D2-"_qs);
        ASSERT_TRUE(note);
        click(account, note);
        ASSERT_TRUE(account.settleUntil([&] { return firstShownDepthFirst(account.window()->contentItem(), u"ageing-tally-pair-0"_qs) != nullptr; }));
        EXPECT_FALSE(account.savePng(QStringLiteral("ageing_tally_difference_") + tag).isEmpty());
        EXPECT_TRUE(account.warnings().isEmpty()) << account.warnings().join('\n').toStdString();
        onAccount = false;
        // The picture's name holds the size and theme but a fixed 15 for the scale, so it is taken
        // in one of the two scale rounds; in both, the second would replace the first.
        if (scale == 1.3) {
          // Text large enough that the table gives way to one band at a time.
          run(FontScaleNotifier::instance().setScale(1.5));
          QmlHarness one;
          one.stepAnimations();
          openFromMovement(one, size, false);
          ageingState()->chooseView(AgeingState::Columns);
          one.settleLayout();
          EXPECT_TRUE(firstShownDepthFirst(one.window()->contentItem(), u"ageing-columns-single-band"_qs));
          EXPECT_FALSE(one.savePng(QStringLiteral("ageing_one_band_%1x%2_15_%3").arg(size.width()).arg(size.height())
                                       .arg(dark ? "dark" : "light")).isEmpty());
          EXPECT_TRUE(one.warnings().isEmpty()) << one.warnings().join('\n').toStdString();
          // Back to the round's own scale, as the card below is saved under the round's tag.
          run(FontScaleNotifier::instance().setScale(scale));
        }
        QmlHarness card;
        card.stepAnimations();
        ASSERT_TRUE(card.load(kPageHost, {}, size));
        Navigator::instance().replaceAll(ScreenIds::dashboard);
        card.settleLayout();
        // The card gets the route as a property of its host, so its reads are answered and counted
        // like those of the full page.
        Navigator::instance().open(u"ageingCardHost"_qs, {{u"rpc"_qs, QVariant::fromValue(route)}});
        ASSERT_TRUE(card.settleUntil([&] { return firstShownDepthFirst(card.window()->contentItem(), u"ageing-tie-net"_qs) != nullptr; }));
        EXPECT_FALSE(card.savePng(QStringLiteral("ageing_pencil_card_") + tag).isEmpty());
        EXPECT_TRUE(card.warnings().isEmpty()) << card.warnings().join('\n').toStdString();
      }
}

// The card in a host's list: its failure and "Try again", the host's new epoch and wait, and a band that opens
// the full page with its way back to the host.
TEST_F(AgeingView, PencilCardInAHostsList) {
  QmlHarness h;
  ASSERT_TRUE(h.load(kPageHost, {}, QSize(390, 844)));
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  h.settleLayout();
  // Set before the host opens, since the card reads as soon as it is shown.
  failures = 1;
  Navigator::instance().open(u"ageingCardHost"_qs, {{u"rpc"_qs, QVariant::fromValue(route)}});
  h.settleLayout();
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"ageing-card-failed"_qs) != nullptr; }));
  EXPECT_TRUE(shown(h, u"ageing-card-title"_qs));
  click(h, shown(h, u"ageing-try-again"_qs));
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"ageing-band-91+"_qs) != nullptr; }));
  // The card's failed read and its retry. The counts below go on from this 2.
  EXPECT_EQ(reads.size(), 2u);
  EXPECT_TRUE(shown(h, u"ageing-card-info"_qs));
  EXPECT_TRUE(shown(h, u"ageing-tie-net"_qs));
  EXPECT_FALSE(h.savePng(u"ageing_pencil_card_390x844"_qs).isEmpty());

  QObject* host = Navigator::instance().currentPage();
  ASSERT_TRUE(host);
  // A new epoch makes the card read again, which is the third read.
  host->setProperty("epoch", 2);
  ASSERT_TRUE(h.settleUntil([&] { return reads.size() == 3u; }));
  // The wait must begin before the epoch moves; the other way round, the card could read at once
  // and the count would already be 4 when it is checked.
  host->setProperty("waiting", true);
  host->setProperty("epoch", 3);
  h.settleLayout();
  EXPECT_EQ(reads.size(), 3u) << "waiting reads nothing";
  // Ending the wait lets the read held back for epoch 3 go out, the fourth, without the epoch
  // being set again.
  host->setProperty("waiting", false);
  ASSERT_TRUE(h.settleUntil([&] { return reads.size() == 4u; }));
  // The card is drawn anew after that read, so its row is waited for before it is looked up and
  // pressed.
  ASSERT_TRUE(h.settleUntil([&] { return shown(h, u"ageing-band-91+"_qs) != nullptr; }));
  h.settleLayout();
  QQuickItem* band = shown(h, u"ageing-band-91+"_qs);
  ASSERT_TRUE(band);
  click(h, band);
  ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::receivablesAgeing; }));
  // Two waits in turn: first for the full page to be current, then for its own read. The state is
  // checked for null because the host's page has none of this type.
  ASSERT_TRUE(h.settleUntil([] { return ageingState() && ageingState()->status() == ScreenState::Status::Loaded; }));
  h.settleLayout();
  EXPECT_EQ(ageingState()->design(), AgeingState::FullPage);
  EXPECT_EQ(ageingState()->backTooltip(), u"Back to receivables"_qs);
  EXPECT_EQ(reads.back()["band"], "91+");
  click(h, shown(h, u"backButton"_qs));
  // One Back leads from the band straight to the host, with no stop at the company's bands, since
  // the page was opened at that band.
  EXPECT_EQ(Navigator::instance().currentId(), u"ageingCardHost"_qs);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace ageing_view_test
