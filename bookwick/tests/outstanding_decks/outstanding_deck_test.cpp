// The Receivables and Payables decks: the reconciliation tiles and rest rows as tables; the quick read then
// the full one over a scripted cloud (the view switch arriving with the full read), a payable side of one
// clock, the empty card, a failed read and "Try again", a failed age split, a late reply dropped, the links
// only with the home card's actions; the deck drawn in both settings, light and dark, at two text scales.
#include "screens/onb_decks/onb_swipe_outstanding.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/latch.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/report/views/onb_os_parties.h"
#include "tests/outstanding_decks/payables_position_reply.h"
#include "tests/support/deck_looks.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace outstanding_deck_test {

using namespace Qt::StringLiterals;

// These cases call the deck's helper functions directly with hand-made values, so they need no
// cloud, clock or deck state and fail on their own when a label or rounding rule changes.
TEST(OutstandingDeckCases, ReconcileTilesAndRestRows) {
  const struct {
    int index;
    const char* label;
    // An empty amount is not zero: it gives the figure "NA", marks the tile absent and leaves the
    // note without a rupee figure.
    std::optional<double> amount;
    // The label loses its closing bracket here and the bracket's words move to the note: "Open
    // bills (all bands)" gives the kicker "Open bills" and a note starting "all bands".
    const char* kicker;
    // The figure is the short form and the note the exact one, so they can differ on tiny amounts:
    // 0.006 reads as 0 in the figure and 0.01 in the note.
    const char* figure;
    // In these rows only a deduction (index 1) is marked, and only when it is not zero once
    // rounded to paise: 0.004 rounds to 0.00 and stays plain, -0.006 rounds to -0.01 and is
    // marked. The open bills at index 0 stay plain even at 12,500.
    bool danger;
    const char* note;
  } tiles[] = {
      {0, "Open bills (all bands)", 12500, "Open bills", "\u20b912.50 K", false, "all bands, \u20b912,500.00"},
      {1, "Less: unapplied credits", 300, "Less: unapplied credits", "\u20b9300", true, "\u20b9300.00"},
      {1, "Less: paid on account (not set against a bill)", std::nullopt, "Less: paid on account", "NA", false,
       "not set against a bill"},
      {1, "Less: unapplied credits", 0.004, "Less: unapplied credits", "\u20b90", false, "\u20b90.00"},
      {1, "Less: unapplied credits", -0.006, "Less: unapplied credits", "\u20b90 Dr", true, "\u20b90.01 Dr"},
      {0, "Open bills", 0.006, "Open bills", "\u20b90", false, "\u20b90.01"},
  };
  for (const auto& c : tiles) {
    const OnbOsReconcileTile t = onbOsReconcileTile(c.index, {QString::fromUtf8(c.label), c.amount});
    EXPECT_EQ(t.key, u"ageing-reconcile-%1"_s.arg(c.index));
    EXPECT_EQ(t.kicker, QString::fromUtf8(c.kicker)) << c.label;
    // The expected text holds the rupee sign as three UTF-8 bytes, so fromLatin1 would turn it
    // into three wrong characters.
    EXPECT_EQ(t.figure, QString::fromUtf8(c.figure)) << c.label;
    EXPECT_EQ(t.absent, !c.amount) << c.label;
    // The -1 only labels an absent amount in the failure message; it is not compared.
    EXPECT_EQ(t.danger, c.danger) << c.label << " " << c.amount.value_or(-1);
    EXPECT_EQ(t.note, QString::fromUtf8(c.note)) << c.label;
  }
  // The spaces after the closing bracket must not stop the split, and the second part comes back
  // without its brackets.
  EXPECT_EQ(onbOsSplitLabel(u"Not tied (1 supplier)  "_s).second, u"1 supplier"_s);

  // Receivables: "Net receivable" equal to the total within 0.01 is dropped; one without an amount stays.
  OnbOutstandingSnapshot s;
  s.total = 10000;
  // 10,200 less 200 is 10,000, and the net line of 10,000.009 is only 0.009 off the total. The
  // first two lines belong to the tiles, so dropping the third leaves no rest rows at all.
  const std::vector<OnbBasisLine> receivable{{u"Open bills (all bands)"_s, 10200}, {u"Less: unapplied credits"_s, 200},
                                             {u"Net receivable"_s, 10000.009}};
  EXPECT_TRUE(onbOsRestRows(s, OnbOsSide::receivable, receivable).empty());
  // 9,800 is 200 away from the total, so the reader has to see the line.
  const std::vector<OnbBasisLine> differs{receivable[0], receivable[1], {u"Net receivable"_s, 9800}};
  ASSERT_EQ(onbOsRestRows(s, OnbOsSide::receivable, differs).size(), 1u);
  EXPECT_TRUE(onbOsRestRows(s, OnbOsSide::receivable, differs)[0].emphasised) << "the receivable side stresses line 2";
  // With no amount there is nothing to compare with the total, so the line is kept and reads "NA"
  // rather than vanishing as if it agreed.
  const std::vector<OnbBasisLine> absent{receivable[0], receivable[1], {u"Net receivable"_s, std::nullopt}};
  ASSERT_EQ(onbOsRestRows(s, OnbOsSide::receivable, absent).size(), 1u);
  EXPECT_EQ(onbOsRestRows(s, OnbOsSide::receivable, absent)[0].amount, u"NA"_s);
  // Payables: every line listed, line 4 stressed.
  const std::vector<OnbBasisLine> payable{{u"Open bills"_s, 7500},        {u"Less: paid on account"_s, 0},
                                          {u"Net balance"_s, 6500},       {u"Advances paid"_s, 500},
                                          {u"What we owe (as above)"_s, 10000}, {u"Not tied (1 supplier)"_s, 120}};
  // Six lines less the two shown as tiles leave four. "What we owe (as above)" equals the total of
  // 10,000 and still stays: the dropping of an equal net line is for the receivable side only.
  const std::vector<OnbOsRestRow> rows = onbOsRestRows(s, OnbOsSide::payable, payable);
  ASSERT_EQ(rows.size(), 4u);
  // The key counts from the start of the whole list, not of the rest rows, so it carries on from
  // tile keys 0 and 1 without a clash.
  EXPECT_EQ(rows[0].key, u"ageing-reconcile-2"_s);
  EXPECT_FALSE(rows[0].emphasised);
  EXPECT_TRUE(rows[2].emphasised);
  EXPECT_EQ(rows[2].amount, u"\u20b910,000.00"_s);

  // The story line's party word; the ageing basis with and without a note.
  s.asOn = u"20250315"_s;
  // No parties have been set yet, so this also covers the plural used for zero; the single party
  // added next gives the singular.
  EXPECT_EQ(onbOsStoryLine(s, OnbOsSide::receivable), u"\u20b910,000.00 \u00b7 0 customers \u00b7 as on 15-Mar-2025"_s);
  s.parties = {{u"A"_s, u"L1"_s, {}, 10000}};
  EXPECT_EQ(onbOsStoryLine(s, OnbOsSide::payable), u"\u20b910,000.00 \u00b7 1 supplier \u00b7 as on 15-Mar-2025"_s);
  EXPECT_EQ(onbOsAgeingBasis(s, OnbOsView::afterPayments, OnbAgeClock::sinceBill), u"Counted from each bill's date."_s);
  // Notes are kept by view and clock together, so this one shows for the due-date clock and would
  // not appear under the bill-date clock checked above.
  s.methodNotes[{OnbOsView::afterPayments, OnbAgeClock::pastDue}] = u"Oldest bill first."_s;
  EXPECT_EQ(onbOsAgeingBasis(s, OnbOsView::afterPayments, OnbAgeClock::pastDue),
            u"Counted from each bill's due date. Oldest bill first."_s);
}

// A cloud that answers the outstanding reads as asked, with switches for the cases.
struct OsCloud {
  // Calls are counted as they arrive, before any failure is thrown, so failed calls are included.
  int dashboards = 0, ageings = 0, payables = 0;
  // Despite its name this fails the payables read as well as the receivables one.
  bool failDashboard = false;
  bool failBillWise = false;
  // Only the ageing counted from the bill date and not bill-wise fails; the due-date split still
  // answers.
  bool failOneAgeing = false;
  bool oneClock = false;  // payables: the due-date answer without its echoes
  bool failFullDashboard = false;  // the second R1 call (the full read's) fails
  double total = 10000;
  int parties = 7;
  std::shared_ptr<Latch> holdFull;  // the bill-wise ageing calls wait for it

  // The total is shared equally, 10,000 over 7 being about 1,428.57 each. With no parties the loop
  // never runs, so the division by zero is never reached. The day asked for is echoed back in the
  // scope.
  Json dashboard(const Json& a) const {
    Json rows = Json::array();
    for (int i = 0; i < parties; ++i)
      rows.push_back({{"company_guid", "C1"}, {"ledger_guid", "L" + std::to_string(i)}, {"customer", "Customer " + std::to_string(i)},
                      {"amount", total / parties}, {"oldest_bill_date", "20241101"}});
    // The customer credit of 250 is fixed, so it is present even when the total and the parties
    // are set to nothing.
    return Json{{"answer",
                 {{"report_id", "R1"},
                  {"state", "available"},
                  {"scope", {{"company_guid", "C1"}, {"as_on", a["asOnDate"]}}},
                  {"export_rows", rows},
                  {"company_totals",
                   {{"total_owed", total}, {"customer_credit_total", 250}, {"customers_in_credit", 1},
                    {"customer_credit_rows",
                     Json::array({{{"company_guid", "C1"}, {"ledger_guid", "L9"}, {"customer", "Rao"}, {"credit_amount", 250}}})}}}}}};
  }
  // At the default total the bands add up to the open bills: 4,000 + 5,200 + 1,000 = 10,200, which
  // less 200 of credits is 10,000. The middle band has money but a count of 0, which lets a test
  // tell whether a link depends on the count or on the amount.
  Json ageing(const Json& a) const {
    // Only an exact zero empties the bands; a total of 0.004 still gets all three.
    const bool none = total == 0;
    return Json{{"page_id", "receivables.ageing"},
                {"company_guid", "C1"},
                {"to_date", a["to_date"]},
                {"method", a["method"]},
                {"clock", a["clock"]},
                {"method_explanation", "Oldest bill first."},
                {"answer",
                 {{"totals",
                   {{"bands", none ? Json::array() : Json::array({"Not due", "0-30", "90+"})},
                    {"band_amounts", none ? Json::object() : Json{{"Not due", 4000}, {"0-30", 5200}, {"90+", 1000}}},
                    {"band_counts", none ? Json::object() : Json{{"Not due", 2}, {"0-30", 0}, {"90+", 1}}},
                    {"gross_open_bills", total + 200},
                    {"unapplied_credits", 200},
                    {"net_receivable", total}}}}}};
  }
  Json payable(const Json& a) const {
    Json scope{{"company_guid", "C1"}, {"as_on", a["as_on"]}};
    // The comma joins both assignments under the one condition, so method and clock are echoed
    // together or not at all. With oneClock set, the bill-date answer still carries them and the
    // due-date answer does not.
    if (!(oneClock && a["clock"] == "due_date")) scope["method"] = "fifo_adjusted", scope["clock"] = a["clock"];
    return payablesPositionReply(scope, 1500, 7500);
  }
  // The route holds a pointer to this object and reads the switches at each call, so a test can
  // flip them after the deck is made, but the object must outlive every deck and every call still
  // waiting.
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString name, Json a) -> QCoro::Task<Json> {
      if (name == u"getFinalReceivablesDashboard"_s) {
        ++dashboards;
        // The count has already gone up, so the first call passes and the second and later ones
        // fail. This works only if the count starts from 0 for the deck under test.
        if (failDashboard || (failFullDashboard && dashboards > 1)) throw TransportError(TransportError::Kind::Other, u"no line"_s);
        co_return dashboard(a);
      }
      if (name == u"getFinalPayablesDashboard"_s) {
        ++payables;
        if (failDashboard) throw TransportError(TransportError::Kind::Other, u"no line"_s);
        co_return payable(a);
      }
      // Any name other than the two dashboards is answered as an ageing call.
      ++ageings;
      const bool billWise = a["method"] == "tally_references";
      // Only the bill-wise calls wait, so the quick read can finish while the full one is held.
      // The failure switches below are read after the wait, as they stand at that moment.
      if (billWise && holdFull) co_await waitFor(holdFull);
      if (billWise && failBillWise) throw TransportError(TransportError::Kind::Other, u"no line"_s);
      if (failOneAgeing && a["clock"] == "bill_date" && !billWise) throw TransportError(TransportError::Kind::Other, u"no line"_s);
      co_return ageing(a);
    });
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

class OutstandingDeck : public ::testing::Test {
 protected:
  // 06:00 UTC is 15 March both in UTC and in India (11:30), so the expected day does not hang on
  // which of the two the machine uses.
  OutstandingDeck() {
    clock.setNow(QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC));
    // The global clock now points at a member of this fixture, so the destructor has to clear it
    // before the members are destroyed.
    Clock::setInstance(&clock);
    OnbPreload::reset();
  }
  ~OutstandingDeck() override {
    OnbPreload::reset();
    Clock::setInstance(nullptr);
  }
  // Builds a deck and pumps the event loop until the quick read settles, then by default until the
  // full read is in, which only the receivable side has. Pass waitFull as false when the full read
  // is held or made to fail, or the call idles for three seconds. A wait that runs out does not
  // fail by itself; the caller's checks must catch it.
  std::unique_ptr<OnbOutstandingSwipeState> deck(const QString& side = u"receivable"_s, const QString& reference = {},
                                                 bool waitFull = true) {
    auto d = std::make_unique<OnbOutstandingSwipeState>();
    d->setDatabase(cloud.db());
    d->setCompanyGuid(u"C1"_s);
    d->setSideText(side);
    // Left empty, the deck takes today from the clock and offers no links; a day given here
    // becomes its as-on day.
    d->setReference(reference);
    d->setShown(true);
    d->start();
    testing_support::pumpUntil([&] { return d->body() != OnbOutstandingSwipeState::Body::Loading; });
    // A failed quick read ends the load: no full read follows to wait for.
    if (waitFull && side == u"receivable"_s && d->body() != OnbOutstandingSwipeState::Body::Failed)
      testing_support::pumpUntil([&] { return d->hasFull(); }, std::chrono::milliseconds(3000));
    return d;
  }
  FakeClock clock;
  OsCloud cloud;
};

TEST_F(OutstandingDeck, QuickThenFullAndTheChoicesOfTheStoryCard) {
  // The latch must be in place before the deck starts, or the full read could finish before the
  // quick state is checked.
  cloud.holdFull = std::make_shared<Latch>();
  auto d = deck(u"receivable"_s, {}, false);
  ASSERT_EQ(d->body(), OnbOutstandingSwipeState::Body::Loaded);
  EXPECT_EQ(d->asOn(), u"20250315"_s);
  // The quick read: the clock switch only.
  EXPECT_FALSE(d->hasFull());
  // One view leaves nothing to switch between, yet the row is still shown because there are two
  // clocks.
  EXPECT_EQ(d->viewOptions().size(), 1);
  EXPECT_EQ(d->clockOptions().size(), 2);
  EXPECT_TRUE(d->switchRowShown());
  EXPECT_EQ(d->totalText(), u"\u20b910 K"_s);
  EXPECT_EQ(d->storyLine(), u"\u20b910,000.00 \u00b7 7 customers \u00b7 as on 15-Mar-2025"_s);
  // Five of the seven parties show at first and revealMore brings the other two.
  EXPECT_EQ(d->partiesCard()->rowList().size(), 5u);
  d->partiesCard()->revealMore();
  EXPECT_EQ(d->partiesCard()->rowList().size(), 7u);
  // A band is picked before the full read lands so that the checks below can prove the reply does
  // not wipe it.
  d->tapBand(2);
  EXPECT_EQ(d->band(), 2);
  // The full read adds FIFO and Bill-wise and keeps the choices made meanwhile.
  cloud.holdFull->fire();
  testing_support::pumpUntil([&] { return d->hasFull(); });
  ASSERT_TRUE(d->hasFull());
  EXPECT_EQ(d->viewOptions(), (QList<int>{0, 1}));
  EXPECT_EQ(d->band(), 2);
  EXPECT_EQ(d->partiesCard()->rowList().size(), 7u) << "the parties shown stand";
  d->chooseView(1);
  EXPECT_EQ(d->viewFor(), OnbOsView::tallyBillWise);
  EXPECT_EQ(d->band(), -1) << "a change of view clears the band";
  d->tapBand(0);
  d->tapBand(0);
  EXPECT_EQ(d->band(), -1) << "the selected band tapped again clears it";
  // A band has to be selected again here, or the change of clock would have nothing to clear.
  d->tapBand(1);
  EXPECT_EQ(d->band(), 1);
  d->chooseClock(1);
  EXPECT_EQ(d->clockFor(), OnbAgeClock::sinceBill);
  EXPECT_EQ(d->band(), -1);
  // The reconciliation: two tiles and, the net equal to the total, no rest card; the advances card.
  const KeyedListModelBase* tiles = d->reconcileTiles();
  // The open bills of 10,200 and the credits of 200 fill the two tiles; the net of 10,000 equals
  // the total, so no line is left for the rest card.
  ASSERT_EQ(tiles->size(), 2);
  EXPECT_EQ(tiles->get(0).value(u"kicker"_s).toString(), u"Open bills"_s);
  EXPECT_TRUE(tiles->get(1).value(u"danger"_s).toBool());
  EXPECT_FALSE(d->restShown());
  EXPECT_TRUE(d->advancesShown());
  EXPECT_EQ(d->ageingBasis(), u"Counted from each bill's date. Oldest bill first."_s);
  // From the deck home no band link and no party opens.
  d->tapBand(0);
  // The first band holds two bills, so the link is missing because the deck was given no reference
  // day, not because the band is empty.
  EXPECT_TRUE(d->bandLink().isEmpty());
}

TEST_F(OutstandingDeck, TheHomeCardsActionsOpenBandsAndParties) {
  auto d = deck(u"receivable"_s, u"20250310"_s);
  EXPECT_EQ(d->asOn(), u"20250310"_s) << "the card's day, not today";
  std::vector<std::pair<QString, QVariantMap>> opened;
  QObject::connect(d.get(), &OnbOutstandingSwipeState::openRequested,
                   [&](const QString& id, const QVariantMap& p) { opened.emplace_back(id, p); });
  d->tapBand(1);
  // This band holds 5,200 but counts 0 bills: the count decides.
  EXPECT_TRUE(d->bandLink().isEmpty()) << "a band of no bills has no link";
  d->tapBand(0);
  EXPECT_EQ(d->bandLink(), u"See the bills in Not due"_s);
  d->openBand();
  d->partiesCard()->openParty(0);
  // Nothing is pumped between the taps and this check, so both requests must be emitted directly
  // from the calls.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, u"receivablesAgeing"_s);
  EXPECT_EQ(opened[0].second.value(u"band"_s).toString(), u"Not due"_s);
  EXPECT_EQ(opened[0].second.value(u"clock"_s).toString(), u"due_date"_s);
  // The sheet opened must use the deck's own day, or its bills would not match the band just
  // tapped.
  EXPECT_EQ(opened[0].second.value(u"toDate"_s).toString(), u"20250310"_s);
  EXPECT_EQ(opened[1].first, u"customerAnalysis"_s);
  // All seven parties owe the same, so the first row is L0 only if equal amounts keep the order of
  // the reply.
  EXPECT_EQ(opened[1].second.value(u"ledgerGuid"_s).toString(), u"L0"_s);
}

// The decks here share one scripted cloud, so each step clears the preload and sets the switches
// it depends on; a switch left on carries into the steps after it.
TEST_F(OutstandingDeck, PayablesOfOneClockEmptyFailedAndLate) {
  // A payable side whose due-date answer does not echo its request: one clock, no switch row; the rest card.
  cloud.oneClock = true;
  auto p = deck(u"payable"_s);
  ASSERT_EQ(p->body(), OnbOutstandingSwipeState::Body::Loaded);
  // Clock 1 counts from the bill date, the one answer that still echoes its request.
  EXPECT_EQ(p->clockOptions(), (QList<int>{1}));
  EXPECT_FALSE(p->switchRowShown());
  EXPECT_TRUE(p->restShown());
  EXPECT_EQ(p->restKicker(), u"After advances paid"_s);
  EXPECT_FALSE(p->advancesShown()) << "never on the payable side";
  EXPECT_EQ(p->kicker(), u"What you owe suppliers"_s);

  // 0.004 and no parties: the empty card.
  OnbPreload::reset();
  // 0.004 is not zero but rounds to no paise, so the deck must judge emptiness on the rounded
  // total; the cloud still sends bands and a customer credit for it.
  cloud.total = 0.004;
  cloud.parties = 0;
  auto e = deck();
  EXPECT_EQ(e->body(), OnbOutstandingSwipeState::Body::Empty);
  EXPECT_EQ(e->emptyLine(), u"Nothing is outstanding as on 15-Mar-2025. Every bill has been settled."_s);

  // A failed read; "Try again" reads afresh and the cards come.
  OnbPreload::reset();
  cloud.total = 10000;
  cloud.parties = 7;
  cloud.failDashboard = true;
  auto f = deck();
  EXPECT_EQ(f->body(), OnbOutstandingSwipeState::Body::Failed);
  cloud.failDashboard = false;
  // Taken after the failure, as failed calls count too; only a rise from here proves that the
  // retry went back to the cloud.
  const int before = cloud.dashboards;
  f->retry();
  testing_support::pumpUntil([&] { return f->body() == OnbOutstandingSwipeState::Body::Loaded; });
  EXPECT_EQ(f->body(), OnbOutstandingSwipeState::Body::Loaded);
  EXPECT_GT(cloud.dashboards, before);

  // A failed age split: the totals and parties with the sentence, never "nothing to age".
  OnbPreload::reset();
  cloud.failOneAgeing = true;
  auto a = deck();
  ASSERT_EQ(a->body(), OnbOutstandingSwipeState::Body::Loaded);
  // The deck opens on the due-date clock, whose split came through, so the failure shows only
  // after switching to the bill-date one.
  a->chooseClock(1);
  EXPECT_TRUE(a->ageingFailed());
  EXPECT_TRUE(a->bands()->isEmpty());
  EXPECT_EQ(a->totalText(), u"\u20b910 K"_s);
  EXPECT_EQ(a->partiesCard()->rowList().size(), 5u);
  // Try again reads afresh.
  cloud.failOneAgeing = false;
  a->retry();
  testing_support::pumpUntil([&] { return a->hasFull(); });
  // The bill-date clock is chosen again so that the checks look at the split that failed before.
  a->chooseClock(1);
  EXPECT_FALSE(a->ageingFailed());
  EXPECT_EQ(a->bands()->size(), 3);

  // The full read failing leaves the quick reading, without the bill-wise view and without a message.
  OnbPreload::reset();
  // The earlier decks have already raised the count. Without this reset the quick read would also
  // be past the first call and fail, and the deck would show the failed card instead.
  cloud.dashboards = 0;
  cloud.failFullDashboard = true;
  auto q = deck(u"receivable"_s, {}, false);
  testing_support::pumpUntil([&] { return cloud.dashboards >= 2; });
  // The condition is never true, so this simply pumps for 100 ms: a failure that changes nothing
  // on the deck gives no state to wait for.
  testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(q->body(), OnbOutstandingSwipeState::Body::Loaded);
  EXPECT_FALSE(q->hasFull());
  EXPECT_EQ(q->viewOptions().size(), 1);
  cloud.failFullDashboard = false;

  // The deck shut while the full read runs: its reply is dropped.
  OnbPreload::reset();
  cloud.holdFull = std::make_shared<Latch>();
  auto late = deck(u"receivable"_s, {}, false);
  // The deck is hidden while the reply is still held; releasing the latch first would let the
  // reply arrive on a shown deck.
  late->setShown(false);
  cloud.holdFull->fire();
  testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(late->hasFull());
}

class OutstandingDeckView : public OutstandingDeck {
 protected:
  static QQuickItem* itemNamed(QObject* root, const QString& name) { return deck_looks::itemNamed(root, name); }
  // The test changes the app-wide brightness and font scale. Cleanup here runs even when an ASSERT
  // leaves the test early, which a line at the end of the test body would not.
  ~OutstandingDeckView() override {
    deck_looks::reset();
  }
};

TEST_F(OutstandingDeckView, DrawnQuickFullPickedPagedAndFailed) {
  // Each scene gets a bare pointer to this object, so it is declared outside the loops to outlive
  // every harness.
  OnbSalesRepository repository(cloud.db());
  struct Look {
    QSize size;
    double scale;
    bool dark;
    const char* side;
  };
  // Four of the sixteen combinations: each side is drawn once at each width, and each width once
  // light and once dark. The larger text always goes with dark, so a fault in one of those looks
  // may come from either.
  for (const Look& look : {Look{{390, 844}, 1.0, false, "receivable"}, Look{{1280, 800}, 1.3, true, "receivable"},
                           Look{{390, 844}, 1.3, true, "payable"}, Look{{1280, 800}, 1.0, false, "payable"}}) {
    // Brightness and text scale are set before the scene loads, so it is built in that look from
    // the start.
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(look.scale));
    OnbPreload::reset();
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbOutstandingSwipe.qml"_s),
                           {{u"companyGuid"_s, u"C1"_s},
                            {u"side"_s, QString::fromLatin1(look.side)},
                            {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(&repository))}},
                           look.size);
    ASSERT_NE(root, nullptr);
    auto* st = qvariant_cast<OnbOutstandingSwipeState*>(root->property("deckState"));
    ASSERT_NE(st, nullptr);
    // The side is a plain char pointer, so it is compared through std::string; comparing two
    // pointers would compare addresses.
    const bool receivable = look.side == std::string("receivable");
    // The payable side has no full read, so waiting for one would only run into the time limit.
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbOutstandingSwipeState::Body::Loaded && (!receivable || st->hasFull()); }));
    h.settleStill();
    // Gives for example "receivable_390_light_x1", so the pictures of one look do not overwrite
    // those of another.
    const QString tag = QString::fromLatin1(look.side) + u'_' + QString::number(look.size.width()) +
                        (look.dark ? u"_dark"_s : u"_light"_s) + u"_x"_s + QString::number(look.scale);
    // The payable figure does not follow cloud.total: payable() builds its reply from its own
    // fixed amounts.
    EXPECT_EQ(itemNamed(root, u"onb-os-total"_s)->property("text").toString(), receivable ? u"\u20b910 K"_s : u"\u20b97 K"_s);
    ASSERT_NE(itemNamed(root, u"ageing-reconcile-0"_s), nullptr);
    h.savePng(u"onb_os_"_s + tag);
    // A band picked, the parties paged.
    st->tapBand(0);
    if (receivable) st->partiesCard()->revealMore();
    h.settleStill();
    QQuickItem* readout = itemNamed(root, u"onb-os-readout-label"_s);
    ASSERT_NE(readout, nullptr);
    EXPECT_TRUE(readout->isVisible());
    h.savePng(u"onb_os_picked_"_s + tag);
    // The ageing sheet.
    QQuickItem* info = itemNamed(root, u"onb-os-ageing-info"_s);
    ASSERT_NE(info, nullptr);
    QQuickItem* scroller = itemNamed(root, u"onb-os-list"_s);
    ASSERT_NE(scroller, nullptr);
    // The click below goes to a point in the window, so the list is scrolled to its top and left
    // to settle before the icon's position is read.
    scroller->setProperty("contentY", 0);
    h.settleStill();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, info->mapToScene(QPointF(info->width() / 2, info->height() / 2)).toPoint());
    // The sheet may hang under the window or within the loaded scene, so finding it in either
    // place is enough.
    ASSERT_TRUE(h.settleUntil([&] { return h.window()->findChild<QObject*>(u"onb-os-ageing-information"_s) || h.find(u"onb-os-ageing-information"_s); }));
    h.settleStill();
    h.savePng(u"onb_os_sheet_"_s + tag);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
  // The failed and empty cards.
  for (const bool empty : {false, true}) {
    // No look is set in this loop: both cards are drawn light at scale 1.0, as the last look above
    // left them.
    OnbPreload::reset();
    cloud.failDashboard = !empty;
    // An exact zero here, so the ageing replies carry no bands either, unlike the 0.004 case of
    // the earlier test.
    cloud.total = empty ? 0 : 10000;
    cloud.parties = empty ? 0 : 7;
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbOutstandingSwipe.qml"_s),
                           {{u"companyGuid"_s, u"C1"_s}, {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(&repository))}},
                           QSize(390, 844));
    auto* st = qvariant_cast<OnbOutstandingSwipeState*>(root->property("deckState"));
    // Waits for any end of loading rather than for the expected card, so a wrong card is reported
    // as a mismatch below and not as a timeout.
    ASSERT_TRUE(h.settleUntil([&] { return st->body() != OnbOutstandingSwipeState::Body::Loading; }));
    h.settleStill();
    EXPECT_EQ(st->body(), empty ? OnbOutstandingSwipeState::Body::Empty : OnbOutstandingSwipeState::Body::Failed);
    EXPECT_TRUE(itemNamed(root, empty ? u"onb-os-empty"_s : u"onb-os-failed"_s)->isVisible());
    h.savePng(empty ? u"onb_os_empty"_s : u"onb_os_failed"_s);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
}

}  // namespace outstanding_deck_test
