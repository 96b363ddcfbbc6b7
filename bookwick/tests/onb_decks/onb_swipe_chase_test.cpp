// The chase deck: each box's texts from its row and ages, the header's count line and `_ordinal`, the reads
// with their paging, hook, failure and absorbed ages, and the deck and its info sheet drawn.
#include "screens/onb_decks/onb_swipe_chase.h"

#include "core/clock.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_deck_hosts.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"
#include "tests/support/deck_looks.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace onb_swipe_chase_test {

using namespace Qt::StringLiterals;

// Builds a row whose balance is the sum of its three parts, so `splitIsWhole` can be true for
// whatever figures a case passes. The rule gives 30 days with a margin of 5, which the tests below
// read back as a window of 25–30 days.
OnbChaseRow row(double overdue, double dueNow, double notDue, bool late) {
  OnbChaseRow r;
  r.ledgerGuid = u"L1"_s;
  r.customer = u"Sharma Traders"_s;
  r.amount = overdue + dueNow + notDue;
  r.overdueAmount = overdue;
  r.dueNowAmount = dueNow;
  r.notDueAmount = notDue;
  r.hasLateBill = late;
  r.splitIsWhole = true;
  r.rule = OnbChaseRule{true, 30, 5};
  r.source = OnbChaseSource::tally;
  return r;
}

// Tiles are read by position: 0 is overdue and 1 is due now. The index must be in range, as `at`
// does not check it for the caller.
QVariantMap tile(const OnbChaseBox& b, int i) { return b.tiles.at(i).toMap(); }

TEST(ChaseDeckBoxes, TilesFillsAndNotes) {
  // A late bill: the first box takes the faint danger fill, no other; the overdue tile in the danger colour.
  const OnbChaseBox late = onbChaseBox(row(5000, 3000, 2000, true), nullptr, true, true);
  // This check and the next use the same late row and differ only in the third argument, so the
  // fill needs both a late bill and the first place in the deck.
  EXPECT_TRUE(late.dangerFill);
  EXPECT_FALSE(onbChaseBox(row(5000, 3000, 2000, true), nullptr, false, true).dangerFill);
  EXPECT_EQ(tile(late, 0)[u"label"_s], u"Overdue"_s);
  EXPECT_EQ(tile(late, 0)[u"dot"_s], u"danger"_s);
  EXPECT_EQ(tile(late, 0)[u"tone"_s], 2);
  // The window runs from the days allowed less the margin up to the days allowed: 30 - 5 = 25, so
  // 25–30.
  EXPECT_EQ(tile(late, 1)[u"days"_s], u"(25\u201330 days)"_s);
  EXPECT_EQ(tile(late, 1)[u"spoken"_s], u"Due now \u20b93,000.00 (25\u201330 days)"_s);
  EXPECT_EQ(late.total, u"\u20b910,000.00"_s);
  EXPECT_EQ(late.paysSpoken, u"Has 30 days to pay, as set in Tally. From Tally"_s);
  // Overdue money only as a small leftover: "Overdue · small tail", the grey dot, an ink amount; none of it
  // on the first box's fill.
  const OnbChaseBox tail = onbChaseBox(row(40, 3000, 2000, false), nullptr, true, false);
  // This box is the first too, but its row has no late bill, and 40 rupees of overdue money alone
  // do not bring the fill.
  EXPECT_FALSE(tail.dangerFill);
  EXPECT_EQ(tile(tail, 0)[u"label"_s], u"Overdue \u00b7 small tail"_s);
  EXPECT_EQ(tile(tail, 0)[u"dot"_s], u"#4B5563"_s);
  EXPECT_EQ(tile(tail, 0)[u"tone"_s], 1);
  // No overdue money: "Overdue", muted.
  const OnbChaseBox none = onbChaseBox(row(0.004, 3000, 2000, false), nullptr, true, false);
  // An overdue part of 0.004 is less than half a paisa, so it counts as nothing: no tail wording,
  // the muted tone 0 and a plain zero amount.
  EXPECT_EQ(tile(none, 0)[u"label"_s], u"Overdue"_s);
  EXPECT_EQ(tile(none, 0)[u"tone"_s], 0);
  EXPECT_EQ(tile(none, 0)[u"amount"_s], u"\u20b90"_s);
  // A rule-less customer: no day window anywhere.
  OnbChaseRow ruleless = row(5000, 3000, 2000, true);
  ruleless.rule.reset();
  // A key missing from the map gives an invalid QVariant whose string is empty, so this passes
  // whether `days` is left out or set to an empty text.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tile(onbChaseBox(ruleless, nullptr, true, false), i)[u"days"_s].toString().isEmpty());
  // Ages: drawn when they tie; the no-date note only above 0.004; the credits note; the readout.
  OnbChaseAges ages;
  // The bands add up to the balance: 6000 + 3999.996 + 0.004 = 10000. The undated part sits
  // exactly on the 0.004 limit, which must not be enough to draw it.
  ages.amounts = {{u"0-30"_s, 6000}, {u"31-60"_s, 0}, {u"61-90"_s, 0}, {u"91+"_s, 3999.996}, {u"Date not recorded"_s, 0.004}};
  ages.grossOpenBills = 10000;
  ages.unappliedCredits = 0;
  // Has to equal the row's balance, 5000 + 3000 + 2000, for the ages to be drawn.
  ages.amount = 10000;
  ages.ties = true;
  const OnbChaseBox aged = onbChaseBox(row(5000, 3000, 2000, true), &ages, true, false);
  // Stops the test here if the ages are absent, because the lookups by index below need the keys
  // to be there.
  ASSERT_TRUE(aged.agesShown);
  // Of the five bands only 6000 and 3999.996 pass the limit; the two zeros and the 0.004 get no
  // segment.
  EXPECT_EQ(aged.segments.size(), 2) << "bands above 0.004 only";
  EXPECT_EQ(aged.keys.size(), 4) << "the four age keys always, also at zero";
  // The 31–60 band is zero, so its key stays but is muted, while the 91+ key below takes the
  // danger tone 2.
  EXPECT_EQ(aged.keys.at(1).toMap()[u"tone"_s], 0);
  EXPECT_EQ(aged.keys.at(3).toMap()[u"tone"_s], 2);
  EXPECT_TRUE(aged.noDateNote.isEmpty());
  // The spoken line skips the empty bands and rounds to the paisa, so 3999.996 is read out as
  // 4,000.00.
  EXPECT_EQ(aged.agesSpoken, u"Age of bills: 0\u201330 days \u20b96,000.00, 91+ days \u20b94,000.00"_s);
  // Moves one paisa into the undated band and leaves 3999.99 in 91+, so the bands still add up to
  // 10000 and only the note changes.
  ages.amounts[u"Date not recorded"_s] = 0.01;
  ages.amounts[u"91+"_s] = 3999.99;
  // Credits are held as a negative number, and the note prints them with that minus sign.
  ages.unappliedCredits = -1200;
  ages.grossOpenBills = 10000;
  const OnbChaseBox noted = onbChaseBox(row(5000, 3000, 2000, true), &ages, true, false);
  EXPECT_FALSE(noted.noDateNote.isEmpty());
  EXPECT_EQ(noted.creditsNote, u"Open bills \u20b910,000.00 less credits not set against a bill -\u20b91,200.00"_s);
  // `ties` is still true here, so the flag is not enough: the box also compares the ages' amount,
  // 10000.01, with the row's 10000 and drops the ages when they differ.
  ages.amount = 10000.01;
  EXPECT_FALSE(onbChaseBox(row(5000, 3000, 2000, true), &ages, true, false).agesShown) << "a paisa off the balance";

  // The expected texts come from `OnbFmt` itself, so these lines fix which form is chosen, not its
  // spelling: compact for 150000, full money for 850, and for -1200 a minus sign ahead of the
  // compact form of 1200.
  EXPECT_EQ(onbChaseShort(150000), OnbFmt::compact(150000.0));
  EXPECT_EQ(onbChaseShort(850), OnbFmt::money(850.0));
  EXPECT_EQ(onbChaseShort(-1200), u"-"_s + OnbFmt::compact(1200.0));
}

TEST(ChaseDeckBoxes, HeaderAndOrdinals) {
  // No value means the count is not known and the line leaves it out; a known count of 0 is still
  // written.
  EXPECT_EQ(onbChaseCountLine(std::nullopt), u"Highest balance first"_s);
  EXPECT_EQ(onbChaseCountLine(0), u"Highest balance first \u00b7 0 customers"_s);
  EXPECT_EQ(onbChaseCountLine(1), u"Highest balance first \u00b7 1 customer"_s);
  EXPECT_EQ(onbChaseCountLine(1250), u"Highest balance first \u00b7 1,250 customers"_s);
  // The last digit picks the ending except where the last two digits are 11, 12 or 13: 21 gives
  // "21st" and 101 gives "101st", but 111 gives "111th".
  const std::pair<qint64, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},    {11, "11th"}, {12, "12th"},
                                                     {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}};
  for (const auto& [n, text] : ordinals) EXPECT_EQ(onbOrdinal(n), QString::fromLatin1(text)) << n;
}

// A cloud answering the chase deck's two reads from a script.
struct ChaseCloud {
  // 23 lets paging show a first page of 5, a full step of 10 and a short last step of 8.
  int customers = 23;
  // Read afresh on each call through the captured `this`, so a test can switch a failure on or off
  // between two reads of the same database.
  bool failRows = false, failAges = false;
  int rowReads = 0, ageReads = 0;
  // The route keeps a raw `this`, so the cloud must outlive every database made from it and every
  // read still running. `name` and `a` are taken by value so that they live in the coroutine's own
  // frame.
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString name, Json a) -> QCoro::Task<Json> {
      if (name == u"getFinalBusinessQuestionExport"_s) {
        // Counted before the failure is thrown, so a failed read counts as a read too; the ages
        // counter below works the same way.
        ++rowReads;
        if (failRows) throw TransportError(TransportError::Kind::Other, u"no line"_s);
        Json rows = Json::array();
        // Amounts fall by one per customer, so L0 has the highest balance and the rows are already
        // in order. The parts add up as well: (5000 - i) + 3000 + 2000 = 10000 - i. Even customers
        // get a margin of 3 days and odd ones 5, which the margin checks rely on.
        for (int i = 0; i < customers; ++i)
          rows.push_back({{"ledger_guid", "L" + std::to_string(i)}, {"company_guid", "C1"}, {"customer", "Customer " + std::to_string(i)},
                          {"amount", 10000 - i}, {"chase_overdue_amount", 5000 - i}, {"due_now_amount", 3000}, {"not_due_amount", 2000},
                          {"unassessed_amount", 0}, {"unlinked_amount", 0}, {"allocation_pending_amount", 0},
                          {"habit_known", true}, {"habit_days", 40}, {"habit_source", "ownRecent"},
                          {"supporting_bills", Json::array({{{"band", "overdue"}, {"leftover_kind", "none"}, {"chase_basis", "billTerms"},
                                                             {"age_days", 40}, {"chase_due_date", "20250305"}, {"due_now_margin_days", i % 2 ? 5 : 3}}})}});
        // The company and the date are echoed from the request, so the answer fits whatever day
        // the clock is set to.
        co_return Json{{"question_id", "receivables.collection_priority"}, {"selections", {{"company_guid", a["company_guid"]}, {"as_on", a["as_on"]}}},
                       {"match_count", customers}, {"export_rows", rows}};
      }
      // Any call other than the export by name lands here and gets the ages answer.
      ++ageReads;
      if (failAges) throw TransportError(TransportError::Kind::Other, u"no line"_s);
      Json rows = Json::array();
      // The bands add up to 4000 + 3000 + (3000 - i) = 10000 - i, the same balance as in the chase
      // rows. If one side is changed without the other, the ages no longer tie and the boxes stop
      // drawing them.
      for (int i = 0; i < customers; ++i)
        rows.push_back({{"ledger_guid", "L" + std::to_string(i)}, {"company_guid", "C1"},
                        {"band_amounts", {{"0-30", 4000}, {"31-60", 3000}, {"61-90", 0}, {"91+", 3000 - i}, {"Date not recorded", 0}}},
                        {"gross_open_bills", 10000 - i}, {"unapplied_credits", 0}, {"amount", 10000 - i}, {"ties", true}});
      co_return Json{{"page_id", "receivables.ageing"}, {"company_guid", a["company_guid"]}, {"to_date", a["to_date"]},
                     {"method", "fifo_adjusted"}, {"clock", "bill_date"}, {"ageing_edges", Json::array({30, 60, 90})},
                     {"answer", {{"report_id", "R2"},
                                 {"scope", {{"company_guid", "C1"}, {"as_on", a["to_date"]}, {"clock", "billDate"}, {"method", "fifoAdjusted"}}},
                                 {"company_totals", {{"bands", Json::array({"0-30", "31-60", "61-90", "91+", "Date not recorded"})}}},
                                 {"export_rows", rows}}}};
    });
    // One route serves both of the database's call paths, so each read is answered and counted
    // here whichever path it takes.
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

// The clock, the preloaded answers and the host's hook are shared by the whole process. The
// fixture clears them before and after each test so that no answer or hook passes from one test to
// the next.
class ChaseDeck : public ::testing::Test {
 protected:
  ChaseDeck() {
    // At 06:00 UTC the local date is also 15 March in zones from six hours behind UTC eastwards,
    // so the expected `20250315` does not hang on the machine's zone there.
    clock.setNow(QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    OnbPreload::reset();
    OnbChaseHost::slot().clear();
  }
  ~ChaseDeck() override {
    OnbPreload::reset();
    OnbChaseHost::slot().clear();
    // The destructor's body runs before the members are destroyed, so the global pointer is
    // dropped while `clock` still exists.
    Clock::setInstance(nullptr);
  }
  // Gives back a deck that has been set up, started and pumped until it leaves Loading, whether it
  // ends in boxes, failure or empty. It does not clear the preloaded answers: a test that wants a
  // new read must call `OnbPreload::reset()` first.
  std::unique_ptr<OnbChaseSwipeState> deck() {
    auto d = std::make_unique<OnbChaseSwipeState>();
    d->setDatabase(cloud.db());
    d->setCompanyGuid(u"C1"_s);
    d->setShown(true);
    d->start();
    testing_support::pumpUntil([&] { return d->body() != OnbChaseSwipeState::Body::Loading; });
    return d;
  }
  FakeClock clock;
  ChaseCloud cloud;
};

TEST_F(ChaseDeck, PagesFiveThenTenAndOpensTheFullListOnlyWithTheHook) {
  auto d = deck();
  ASSERT_EQ(d->body(), OnbChaseSwipeState::Body::Boxes);
  EXPECT_EQ(d->asOn(), u"20250315"_s);
  EXPECT_EQ(d->countLine(), u"Highest balance first \u00b7 23 customers"_s);
  EXPECT_EQ(d->boxList().size(), 5u);
  EXPECT_EQ(d->footShowing(), u"Showing 5 of 23"_s);
  EXPECT_EQ(d->footLink(), u"Show 10 more"_s);
  d->showMore();
  EXPECT_EQ(d->footShowing(), u"Showing 15 of 23"_s);
  // 15 of the 23 are shown, so the link offers the 8 that remain and not another 10.
  EXPECT_EQ(d->footLink(), u"Show 8 more"_s);
  d->showMore();
  EXPECT_EQ(d->footShowing(), u"Showing 23 of 23"_s);
  EXPECT_TRUE(d->footLink().isEmpty()) << "no hook, no full list";
  EXPECT_FALSE(d->boxList().front().openable);
  EXPECT_TRUE(d->boxList().front().agesShown);
  EXPECT_TRUE(d->boxList().front().dangerFill);
  EXPECT_FALSE(d->boxList()[1].dangerFill) << "only the first box";
  // Negative results are codes: -2 when the margins differ and -1 when there is no such rule. A
  // margin shared by the rows comes back as itself, as the 3 for a single customer in the next
  // test.
  EXPECT_EQ(d->tallyMargin(), -2) << "margins 3 and 5 among the rows shown";
  EXPECT_EQ(d->estimateMargin(), -1) << "no estimated rule among them";
  // With the hook: taps open the full list, on a customer or on none.
  std::vector<std::optional<QString>> opened;
  // The hook holds `opened` by reference, so it is good only while this test's body runs. An empty
  // `ledger` asks for the whole list, not for one customer.
  OnbChaseHost::slot().setPlain([&](QObject*, QString company, QString asOn, std::optional<QString> ledger) {
    EXPECT_EQ(company, u"C1"_s);
    EXPECT_EQ(asOn, u"20250315"_s);
    opened.push_back(ledger);
  });
  OnbPreload::reset();
  auto hooked = deck();
  EXPECT_TRUE(hooked->boxList().front().openable);
  // L3 is the fourth row, so it is already among the first five boxes. This call comes before
  // `openAll`, which fixes the order of the two entries checked below.
  hooked->openRow(u"L3"_s);
  hooked->showMore();
  hooked->showMore();
  EXPECT_EQ(hooked->footLink(), u"Open full chase list"_s);
  EXPECT_TRUE(hooked->footOpensAll());
  hooked->openAll();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], u"L3"_s);
  EXPECT_EQ(opened[1], std::nullopt);
}

TEST_F(ChaseDeck, FailuresEmptyAndTheCache) {
  // The ages failing leave the boxes without age tiles.
  cloud.failAges = true;
  auto d = deck();
  ASSERT_EQ(d->body(), OnbChaseSwipeState::Body::Boxes);
  EXPECT_FALSE(d->boxList().front().agesShown);
  // The rows read failing: the failure card; "Try again" forgets both reads and asks again.
  OnbPreload::reset();
  // The answers kept from the deck above were dropped first; with them in place the deck would not
  // ask the cloud and would never meet this failure.
  cloud.failRows = true;
  auto failed = deck();
  EXPECT_EQ(failed->body(), OnbChaseSwipeState::Body::Failed);
  cloud.failRows = false;
  cloud.failAges = false;
  const int rowsBefore = cloud.rowReads;
  failed->retry();
  // Waits for Boxes itself, since the body is Failed before the retry and a wait for "not Loading"
  // could end at once on that old state.
  testing_support::pumpUntil([&] { return failed->body() == OnbChaseSwipeState::Body::Boxes; });
  EXPECT_EQ(cloud.rowReads, rowsBefore + 1);
  EXPECT_TRUE(failed->boxList().front().agesShown);
  // A deck opened again the same day reads nothing.
  const int rows = cloud.rowReads, ages = cloud.ageReads;
  // No reset comes before this deck, so it lives on the answers the retry has just fetched.
  auto again = deck();
  EXPECT_EQ(again->body(), OnbChaseSwipeState::Body::Boxes);
  EXPECT_EQ(cloud.rowReads, rows);
  EXPECT_EQ(cloud.ageReads, ages);
  // One customer: the sheet reads his margin.
  OnbPreload::reset();
  cloud.customers = 1;
  // The only customer is number 0, an even one, so his margin is 3.
  EXPECT_EQ(deck()->tallyMargin(), 3);
  // Nobody to chase.
  OnbPreload::reset();
  cloud.customers = 0;
  EXPECT_EQ(deck()->body(), OnbChaseSwipeState::Body::Empty);
  // No answer function at all.
  OnbChaseSwipeState bare;
  // Made directly and not through `deck()`, which would give it a database and a company.
  bare.setShown(true);
  bare.start();
  testing_support::pumpUntil([&] { return bare.body() != OnbChaseSwipeState::Body::Loading; });
  EXPECT_EQ(bare.body(), OnbChaseSwipeState::Body::NoAnswer);
}

class ChaseDeckView : public ChaseDeck {
 protected:
  // Runs before the base fixture's destructor, so the looks are put back while the test clock is
  // still in place.
  ~ChaseDeckView() override {
    deck_looks::reset();
  }
  static QQuickItem* itemNamed(QObject* root, const QString& name) { return deck_looks::itemNamed(root, name); }
};

TEST_F(ChaseDeckView, DrawnWithItsBoxesStackedWhenNarrowAndTheInfoSheet) {
  // Stands outside the loop because the QML side gets only a raw pointer to it; it must outlive
  // the harness made in each round.
  OnbSalesRepository repository(cloud.db());
  struct Look {
    QSize size;
    double scale;
    bool dark;
  };
  // Phone and desktop sizes each come in light at normal text and in dark at 1.3. The last two
  // looks sit just past the limits for stacking: a width of 339 against 340, and a scale of 1.41
  // against 1.4.
  for (const Look& look : {Look{{390, 844}, 1.0, false}, Look{{1280, 800}, 1.3, true}, Look{{390, 844}, 1.3, true},
                           Look{{1280, 800}, 1.0, false}, Look{{339, 700}, 1.0, false}, Look{{390, 844}, 1.41, false}}) {
    // Theme and text scale are process-wide and are set before the deck is loaded, so it is built
    // in the look under test.
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(look.scale));
    OnbPreload::reset();
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbChaseSwipe.qml"_s),
                           {{u"companyGuid"_s, u"C1"_s}, {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(&repository))}},
                           look.size);
    ASSERT_NE(root, nullptr);
    auto* st = qvariant_cast<OnbChaseSwipeState*>(root->property("deckState"));
    ASSERT_NE(st, nullptr);
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbChaseSwipeState::Body::Boxes; }));
    h.settleStill();
    // Width, theme and scale together differ for every look, so no picture is saved over another.
    const QString tag = QString::number(look.size.width()) + (look.dark ? u"_dark"_s : u"_light"_s) + u"_x"_s + QString::number(look.scale);
    EXPECT_EQ(itemNamed(root, u"onb-chase-sub"_s)->property("text").toString(), u"Highest balance first \u00b7 23 customers"_s);
    QQuickItem* overdue = itemNamed(root, u"onb-chase-overdue-L0"_s);
    QQuickItem* dueNow = itemNamed(root, u"onb-chase-dueNow-L0"_s);
    ASSERT_TRUE(overdue && dueNow);
    // 319 wide boxes (a 339 window) and text above 1.4 stack the tiles; otherwise side by side.
    const bool stacked = look.size.width() < 340 || look.scale > 1.4;
    // Tiles side by side share a top edge, and the one pixel allows for rounding. Comparing with
    // `stacked` checks both ways: it also fails when the tiles stack where they should not.
    EXPECT_EQ(dueNow->mapToScene({0, 0}).y() > overdue->mapToScene({0, 0}).y() + 1, stacked) << tag.toStdString();
    EXPECT_NE(itemNamed(root, u"onb-chase-ages-L0"_s), nullptr);
    // L0 has a margin of 3, so the window starts at 30 - 3 = 27. The 30 agrees with his bill: 40
    // days old and due on 5 March, 10 days before the 15th.
    EXPECT_EQ(itemNamed(root, u"onb-chase-days-dueNow-L0"_s)->property("text").toString(), u"(27\u201330 days)"_s);
    h.savePng(u"onb_chase_"_s + tag);
    auto* info = qobject_cast<QQuickItem*>(h.find(u"onb-chase-info"_s));
    ASSERT_NE(info, nullptr);
    // The click takes window coordinates, so the middle of the button is mapped to the scene
    // first.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, info->mapToScene(QPointF(info->width() / 2, info->height() / 2)).toPoint());
    // The sheet may hang under the window and not under the loaded root, so both places are
    // searched.
    ASSERT_TRUE(h.settleUntil([&] { return h.window()->findChild<QObject*>(u"onb-chase-info-sheet"_s) || h.find(u"onb-chase-info-sheet"_s); }));
    h.settleStill();
    // The worked example reads the same on every device and day; the rows' margins differ, so it says so.
    const auto sheetText = [&](const QString& name) {
      QQuickItem* o = itemNamed(h.window()->contentItem(), name);
      // A missing item gives "(none)", so the comparison fails with a readable text and no null
      // pointer is followed.
      return o ? o->property("text").toString() : u"(none)"_s;
    };
    // The three ranges meet without a gap or an overlap: 9 then 10 September, and 30 September
    // then 1 October.
    EXPECT_EQ(sheetText(u"onb-chase-info-range-0"_s), u"Up to 9 Sep"_s);
    EXPECT_EQ(sheetText(u"onb-chase-info-range-1"_s), u"10 Sep \u2013 30 Sep"_s);
    EXPECT_EQ(sheetText(u"onb-chase-info-range-2"_s), u"From 1 Oct"_s);
    EXPECT_EQ(sheetText(u"onb-chase-info-tally-note"_s), u"If Tally had 50 days: Due now only 17\u201320 Sep, Overdue from 21 Sep."_s);
    h.savePng(u"onb_chase_info_"_s + tag);
    // Checked after the sheet has been opened, so QML warnings from the sheet count as well as
    // those from the deck.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
}

// The age key of the first box at large text, phone and desktop, light and dark: each label and amount stays
// inside its own column (clear of the next one's dot), the amount's unit on its figure's line, and every key
// text (the 91+ amount in its red too) reads at its contrast on the box.
TEST_F(ChaseDeckView, AgeKeyFitsItsColumnsAndReadsInBothThemes) {
  OnbSalesRepository repository(cloud.db());
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
      const QString tag = QStringLiteral("%1_%2").arg(size.width()).arg(dark ? u"dark"_s : u"light"_s);
      SCOPED_TRACE(tag.toStdString());
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(1.3));
      OnbPreload::reset();
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbChaseSwipe.qml"_s),
                             {{u"companyGuid"_s, u"C1"_s}, {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(&repository))}},
                             size);
      ASSERT_NE(root, nullptr);
      auto* st = qvariant_cast<OnbChaseSwipeState*>(root->property("deckState"));
      ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbChaseSwipeState::Body::Boxes; }));
      h.settleStill();
      QQuickItem* ages = itemNamed(root, u"onb-chase-ages-L0"_s);
      ASSERT_NE(ages, nullptr);
      // The key's columns: each label or amount with the column it belongs to.
      QList<QPair<QQuickItem*, QRectF>> keyTexts;
      // Walks the visual tree through `childItems` with its own stack. The last child comes first,
      // which does no harm because each text is kept with its own column.
      std::vector<QQuickItem*> todo{ages};
      while (!todo.empty()) {
        QQuickItem* i = todo.back();
        todo.pop_back();
        if (i->objectName().startsWith(u"onb-chase-key-"_s)) {
          // A label sits two levels below its column and an amount one level below. If the nesting
          // in the QML changes, this must change with it, or the texts are measured against the
          // wrong box.
          QQuickItem* column = i->objectName() == u"onb-chase-key-label"_s ? i->parentItem()->parentItem() : i->parentItem();
          keyTexts.append({i, column->mapRectToScene(QRectF(0, 0, column->width(), column->height()))});
        }
        for (QQuickItem* c : i->childItems()) todo.push_back(c);
      }
      ASSERT_GE(keyTexts.size(), 8) << "four bands, each a label and an amount";
      for (const auto& [text, column] : keyTexts) {
        const QString what = text->property("text").toString();
        // A text item can be wider than what it draws, so the smaller width is used: an item 80
        // wide with 50 of text ends at 50.
        const double drawn = std::min(text->width(), text->implicitWidth());
        const QRectF r = text->mapRectToScene(QRectF(0, 0, drawn, text->height()));
        EXPECT_LE(r.right(), column.right() + 0.5) << what.toStdString() << " runs into the next column";
        // Needed beside the check above, because `drawn` is capped at the item's width and would
        // hide text painted past it.
        EXPECT_LE(text->property("contentWidth").toDouble(), text->width() + 0.5) << what.toStdString() << " wider than its column";
        // Only short amounts must stay on one line: "₹4,000.00" has 9 characters and is checked,
        // while one of 12 or more may wrap.
        if (what.startsWith(u"\u20b9"_s) && what.size() < 12) EXPECT_EQ(text->property("lineCount").toInt(), 1) << what.toStdString() << " split from its unit";
      }
      const text_contrast::Report contrast = text_contrast::measure(h.window());
      // Without this, a run that measured no text at all would report no faults and pass.
      EXPECT_GT(contrast.measured, 0);
      for (const text_contrast::Finding& f : contrast.faults)
        ADD_FAILURE() << f.what.toStdString() << ": " << f.ratio << ":1, needs " << f.needed;
      h.savePng(u"onb_chase_key_"_s + tag);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
    }
}

}  // namespace onb_swipe_chase_test
