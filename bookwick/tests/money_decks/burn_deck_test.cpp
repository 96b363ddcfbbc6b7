// The Burn Report deck: the sentence's synced-till and own-accounts parts (0.005 and 0.0051), the section
// tones in id order, the bar's weights (a share of 0.04 % still 1, a track-coloured bar when no section is
// above 0), the top-3 note, the comparison line and the empty card; the deck over scripted books opening on
// the default window, sections and lines opened in place, Compare reading again with its comparison; drawn. The days grid's
// numbers at text scale 2.0; the cards under the plain style whatever font the page around them uses.
#include "screens/onb_decks/onb_swipe_burn.h"

#include "core/clock.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_runway_host.h"
#include "kits/report/onb_sales_repository.h"
#include "kits/base/app_typography.h"
#include "tests/support/deck_looks.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QFont>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace burn_deck_test {

using namespace Qt::StringLiterals;

// The common start of the cases below: March against February with a total of 1000, and no
// sections, books' end or comparison total. Each block takes its own copy, so what one sets does
// not reach the next.
OnbBurnSnapshot march() {
  OnbBurnSnapshot s;
  s.period = {OnbPeriodKind::custom, u"20250301"_s, u"20250331"_s, u"Last month"_s, u"20250201"_s, u"20250228"_s, u"Feb 2025"_s,
              OnbBucket::day};
  s.outflowVouchers = 3;
  s.totalBurn = 1000;
  return s;
}

OnbBurnUnit unit(const char* name, double amount) { return {QString::fromUtf8(name), amount, {}, false, std::nullopt}; }

TEST(BurnDeckCases, SentenceTonesBarNotesAndComparison) {
  OnbBurnSnapshot s = march();
  // Books that reach the period's last day add no synced-till part, and transfers of exactly 0.005
  // still count as none.
  s.booksEndYmd = u"20250331"_s;
  s.transfers = 0.005;
  EXPECT_EQ(onbBurnSentence(s), u"Everything that left Cash & Bank, 01\u2011Mar\u20112025 \u2013 31\u2011Mar\u20112025."_s);
  // One day short of the period's end is enough to name the books' end. Transfers of 0.0051 pass
  // the threshold and are mentioned, although they print as ₹0.
  s.booksEndYmd = u"20250330"_s;
  s.transfers = 0.0051;
  EXPECT_EQ(onbBurnSentence(s), u"Everything that left Cash & Bank, 01\u2011Mar\u20112025 \u2013 31\u2011Mar\u20112025 \u00b7 books "
                                u"synced till 30\u2011Mar\u20112025. Moves between own accounts (\u20b90) are not counted."_s);
  // An answer from the server carries the fixed transfer sentence even when the amount is 0.
  s.fromServer = true;
  s.transfers = 0;
  EXPECT_TRUE(onbBurnSentence(s).endsWith(u" Own-account transfers are excluded."_s));

  // Tones: reds by size, equal totals in id order (finance before assets); parked grey.
  OnbBurnSnapshot t = march();
  // The four sections other than parked share the reds in equal steps from the darkest to the
  // palest, so the green channel goes 68, 100, 133, 165. Parked has the largest amount here, yet
  // it stays grey and takes no place in that ranking.
  t.sections = {{OnbBurnSectionId::operating, {}, 600, {}}, {OnbBurnSectionId::finance, {}, 200, {}},
                {OnbBurnSectionId::assets, {}, 200, {}},    {OnbBurnSectionId::withdrawals, {}, 0.4, {}},
                {OnbBurnSectionId::parked, {}, 900, {}}};
  const auto tones = onbBurnTones(t);
  EXPECT_EQ(tones.at(OnbBurnSectionId::operating), 0xFFEF4444u);
  EXPECT_EQ(tones.at(OnbBurnSectionId::finance), 0xFFF36464u);
  EXPECT_EQ(tones.at(OnbBurnSectionId::assets), 0xFFF88585u);
  EXPECT_EQ(tones.at(OnbBurnSectionId::withdrawals), 0xFFFCA5A5u);
  EXPECT_EQ(tones.at(OnbBurnSectionId::parked), 0xFF4B5563u);
  // Bar: 0.4 of 1000 (0.04 %) still weighs 1.
  const auto segments = onbBurnBar(t, tones);
  // The segments keep the order of the sections, which is why index 3 is withdrawals and index 4
  // is parked. An amount of 0.4 would round to 0 and vanish from the bar without the minimum of 1.
  ASSERT_EQ(segments.size(), 5u);
  EXPECT_EQ(segments[0], (OnbBurnSegment{0xFFEF4444, 600}));
  EXPECT_EQ(segments[3].weight, 1);
  EXPECT_EQ(segments[4].weight, 900);
  OnbBurnSnapshot none = march();
  // The only section is below zero, so nothing has a width; the bar still returns one segment,
  // with colour 0 meaning the track, so that it is not left empty.
  none.sections = {{OnbBurnSectionId::operating, {}, -5, {}}};
  EXPECT_EQ(onbBurnBar(none, onbBurnTones(none)), (std::vector<OnbBurnSegment>{{0, 0}})) << "one track-coloured segment";

  // The top-3 note.
  OnbBurnSection op{OnbBurnSectionId::operating, {}, 1000, {unit("Rent", 500), unit("Wages", 300)}};
  // Two lines are too few for a top-3 note. The third makes it (500 + 300 + 150) of 1000, which is
  // 95.0%.
  EXPECT_TRUE(onbBurnConcentration(op, false).isEmpty());
  op.units.push_back(unit("Power", 150));
  EXPECT_EQ(onbBurnConcentration(op, false), u"The top 3 lines take 95.0% of operating burn."_s);
  EXPECT_EQ(onbBurnConcentration(op, true), u"The top 3 lines take 95.0% of operating burn."_s) << "from the purpose rows";
  EXPECT_EQ(onbBurnConcentration(OnbBurnSection{OnbBurnSectionId::operating, {}, 1000, {}}, true), u"Share of the top 3 lines: NA"_s)
      << "an answer without purpose rows";

  // The comparison line.
  OnbBurnSnapshot c = march();
  // The change is measured against the comparison: (1000 - 800) / 800 is 25.0%, with direction 1
  // for up.
  c.comparisonTotal = 800;
  const OnbBurnDelta up = onbBurnDelta(c);
  EXPECT_TRUE(up.chip);
  EXPECT_EQ(up.direction, 1);
  EXPECT_EQ(up.chipText, u"25.0%"_s);
  EXPECT_EQ(up.spoken, u"Up 25.0% on Feb 2025"_s);
  EXPECT_EQ(up.text, u"Feb 2025 was \u20b9800"_s);
  // A missing total reads differently by source: books read here had nothing in that period, while
  // a server answer without one leaves the comparison unknown. Neither shows a chip.
  c.comparisonTotal.reset();
  EXPECT_EQ(onbBurnDelta(c).text, u"Nothing in Feb 2025 to compare against."_s);
  c.fromServer = true;
  EXPECT_EQ(onbBurnDelta(c).text, u"Comparison with Feb 2025: NA"_s);
  EXPECT_FALSE(onbBurnDelta(c).chip);

  // The empty card.
  OnbBurnSnapshot e = march();
  EXPECT_EQ(onbBurnEmptyText(e), u"No money left the bank between 01-Mar-2025 to 31-Mar-2025. Try a wider period."_s);
  // Books that stop before the period explain why it is empty, so that explanation takes the place
  // of the advice to try a wider period.
  e.booksEndYmd = u"20250215"_s;
  EXPECT_EQ(onbBurnEmptyText(e), u"No money left the bank between 01-Mar-2025 to 31-Mar-2025.\n\nThese books end on "
                                 u"15-Feb-2025 \u2014 the last sync did not reach this period yet."_s);
  // A period the books reach to its end was simply quiet: the books' end explains nothing.
  for (const QString& end : {u"20250331"_s, u"20270103"_s}) {
    e.booksEndYmd = end;
    EXPECT_EQ(onbBurnEmptyText(e), u"No money left the bank between 01-Mar-2025 to 31-Mar-2025. Try a wider period."_s)
        << end.toStdString();
  }
  EXPECT_EQ(onbCapital(u"last year"_s), u"Last year"_s);
  // An empty text has no first letter to raise and must come back empty.
  EXPECT_EQ(onbCapital(QString()), QString());
}

// Books of one bank and two expenses: March and February each with payments.
struct Books {
  // How often each window was asked for, keyed by its first day. The tests use it to prove that an
  // action read a window once, or not at all.
  std::map<std::string, int> windows;
  // Makes the window statement alone throw; groups, ledgers and the books' last day still answer,
  // so a failure comes from the payments read itself.
  bool failWindows = false;
  // The handler keeps a pointer to this object, so the books must outlive every database made from
  // them. Both routes share the one handler, and a statement it does not recognise gets no rows.
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString, Json a) -> QCoro::Task<Json> {
      const std::string sql = a["sql"].get<std::string>();
      const auto has = [&](const char* s) { return sql.find(s) != std::string::npos; };
      Json rows = Json::array();
      if (has("FROM groups"))
        rows = Json::array({{{"group_guid", "g-bank"}, {"name", "Bank Accounts"}, {"reserved_name", "Bank Accounts"}, {"parent_guid", nullptr}},
                            {{"group_guid", "g-ind"}, {"name", "Indirect Expenses"}, {"reserved_name", "Indirect Expenses"}, {"parent_guid", nullptr}}});
      else if (has("MAX(date)")) rows = Json::array({{{"d", "20250331"}}});
      else if (has("FROM ledgers"))
        rows = Json::array({{{"ledger_guid", "hdfc"}, {"name", "HDFC Bank"}, {"parent_guid", "g-bank"}},
                            {{"ledger_guid", "rent"}, {"name", "Shop Rent"}, {"parent_guid", "g-ind"}},
                            {{"ledger_guid", "power"}, {"name", "ELECTRICITY CHARGES"}, {"parent_guid", "g-ind"}}});
      else if (has("vle.ledger_name ln")) {
        // The window's first day is the second argument of the statement.
        const std::string from = a["args"][1].get<std::string>();
        // Counted before the throw, so a failed read is counted too.
        ++windows[from];
        if (failWindows) throw std::runtime_error("no line");
        // March pays the full amounts, and a window with any other first day pays half. March
        // therefore totals 35,000 and February 17,500, which makes the comparison exactly 100% up.
        const double scale = from == "20250301" ? 1 : 0.5;
        // Two vouchers, each balanced between an expense (negative) and the bank (positive). All
        // rows carry the window's first day, so the whole total falls on the first cell of the
        // charts.
        rows = Json::array({{{"vg", "p1"}, {"d", from}, {"lg", "rent"}, {"a", -30000 * scale}},
                            {{"vg", "p1"}, {"d", from}, {"lg", "hdfc"}, {"a", 30000 * scale}},
                            {{"vg", "p2"}, {"d", from}, {"lg", "power"}, {"a", -5000 * scale}},
                            {{"vg", "p2"}, {"d", from}, {"lg", "hdfc"}, {"a", 5000 * scale}}});
      }
      co_return Json{{"rows", rows}};
    });
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

// Fixes the time and clears the state that the decks share across the process, so no test sees a
// read or a loader left by an earlier one.
class BurnDeck : public ::testing::Test {
 protected:
  // On 10 April 2025 the default window, last month, is the whole of March, which is also where
  // the scripted books end.
  BurnDeck() {
    clock.setNow(QDateTime(QDate(2025, 4, 10), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    OnbPreload::reset();
    OnbRunwayHost::burn().clear();
  }
  // The shared clock pointer refers to a member of this fixture, so it is taken back before that
  // member is destroyed.
  ~BurnDeck() override {
    OnbPreload::reset();
    Clock::setInstance(nullptr);
    deck_looks::reset();
  }
  static QQuickItem* itemNamed(QObject* root, const QString& name) { return deck_looks::itemNamed(root, name); }
  // The burn deck drawn at `size` over `repository`, the deck preload cleared first; null when it did not load.
  static QObject* loadDeck(QmlHarness& h, OnbSalesRepository& repository, QSize size) {
    // Without the reset, a read kept from an earlier look could answer this deck, and a later
    // failing read might never be sent.
    OnbPreload::reset();
    h.stepAnimations();
    // The repository goes in as a plain pointer, so callers declare it before the harness; it is
    // then destroyed after the deck that uses it.
    return h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbBurnSwipe.qml"_s),
                  {{u"companyGuid"_s, u"C1"_s}, {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(&repository))}}, size);
  }
  // The deck's page scrolled to its end, where the charts stand.
  static void scrollToEnd(QObject* root) {
    QQuickItem* scroll = itemNamed(root, u"onb-burn-scroll"_s);
    // The lower bound keeps the page at 0 when its content is shorter than the view.
    scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
  }
  FakeClock clock;
  // Declared in the fixture, so it outlives the repositories and decks that the test bodies create
  // over it.
  Books books;
};

TEST_F(BurnDeck, OpensOnTheDefaultWindowOpensSectionsAndCompares) {
  OnbBurnSwipeState d;
  d.setRepository(std::make_shared<OnbBurnRepository>(books.db()));
  d.setCompanyGuid(u"C1"_s);
  d.setShown(true);
  d.start();
  // Waits for loading to end in any way; the assertion after it then tells a failed read from a
  // loaded one at once, without running into the wait's limit.
  testing_support::pumpUntil([&] { return d.body() != OnbBurnSwipeState::Body::Loading; });
  ASSERT_EQ(d.body(), OnbBurnSwipeState::Body::Loaded);
  EXPECT_EQ(d.periodLabel(), u"Last month"_s);
  EXPECT_EQ(d.periodRange(), u"01 Mar \u2013 31 Mar 2025"_s);
  // Rent of 30,000 and electricity of 5,000, shown short here and in full on the next line.
  EXPECT_EQ(d.totalText(), u"\u20b935 K"_s);
  EXPECT_EQ(d.exactText(), u"\u20b935,000.00"_s);
  // No comparison is read until Compare is turned on, so there is no change to show.
  EXPECT_FALSE(d.deltaShown());
  EXPECT_TRUE(OnbPreload::futureFor(u"burn:C1:20250331"_s)) << "the first read kept under the books' last day";
  ASSERT_EQ(d.sections()->size(), 1);
  // Opening a section fills its lines at once, the larger amount first: rent before electricity.
  d.toggleSection(u"operating"_s);
  const QVariantList lines = d.sections()->get(0)[u"lines"_s].toList();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].toMap()[u"name"_s].toString(), u"Shop Rent"_s);
  EXPECT_EQ(lines[1].toMap()[u"name"_s].toString(), u"Electricity Charges"_s) << "a name in capitals in display case";
  EXPECT_TRUE(lines[0].toMap()[u"nested"_s].toBool());
  // The opened line's details are inserted right after it, so index 1 is now the detail and no
  // longer the electricity.
  d.toggleUnit(lines[0].toMap()[u"path"_s].toString());
  EXPECT_EQ(d.sections()->get(0)[u"lines"_s].toList()[1].toMap()[u"name"_s].toString(), u"Paid direct"_s);
  // Compare: read again with February; the sections close.
  d.toggleCompare();
  // The first read has serial 0 and the comparing one serial 1. Waiting for the loaded state alone
  // could end while the first read is still on show.
  testing_support::pumpUntil([&] { return d.body() == OnbBurnSwipeState::Body::Loaded && d.shownSerial() == 1; });
  EXPECT_TRUE(d.compare());
  EXPECT_EQ(books.windows["20250201"], 1);
  EXPECT_EQ(d.delta().text, u"Feb 2025 was \u20b917.50 K"_s);
  // 35,000 against 17,500 is a rise of 100.0%.
  EXPECT_EQ(d.delta().spoken, u"Up 100.0% on Feb 2025"_s);
  EXPECT_FALSE(d.sections()->get(0)[u"open"_s].toBool());
  // A failed read shows the failure card; Try again reads afresh.
  books.failWindows = true;
  // The deck is loaded at this point, so this also shows that a retry reads again instead of
  // keeping the result it has.
  d.retry();
  testing_support::pumpUntil([&] { return d.body() == OnbBurnSwipeState::Body::Failed; });
  EXPECT_EQ(d.body(), OnbBurnSwipeState::Body::Failed);
  books.failWindows = false;
  d.retry();
  testing_support::pumpUntil([&] { return d.body() == OnbBurnSwipeState::Body::Loaded; });
  EXPECT_EQ(d.body(), OnbBurnSwipeState::Body::Loaded);
}

// Draws the deck in several looks and saves pictures of the story and of the charts. The looks
// share one repository, but each has its own harness and a cleared preload, so each deck loads
// from the start.
TEST_F(BurnDeck, Drawn) {
  OnbSalesRepository repository(books.db());
  for (const deck_looks::Look& look : deck_looks::mixed()) {
    // Applied before the harness and the deck are made, so the deck is built under the look.
    deck_looks::use(look);
    QmlHarness h;
    QObject* root = loadDeck(h, repository, look.size);
    ASSERT_NE(root, nullptr);
    auto* st = qvariant_cast<OnbBurnSwipeState*>(root->property("deckState"));
    ASSERT_NE(st, nullptr);
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbBurnSwipeState::Body::Loaded; }));
    // Compare goes first because the read it starts closes the open sections; opening them before
    // it would be undone.
    st->toggleCompare();
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbBurnSwipeState::Body::Loaded && st->shownSerial() == 1; }));
    st->toggleSection(u"operating"_s);
    // A line is addressed by its section and its name, the same kind of path that the section's
    // lines hand out.
    st->toggleUnit(u"OnbBurnSectionId.operating/Shop Rent"_s);
    h.settleStill();
    // Width, theme and text scale go into the file name so that one look's picture does not
    // replace another's.
    const QString tag = QString::number(look.size.width()) + (look.dark ? u"_dark"_s : u"_light"_s) + u"_x"_s + QString::number(look.scale);
    ASSERT_NE(itemNamed(root, u"burn-section-operating"_s), nullptr);
    EXPECT_TRUE(itemNamed(root, u"burn-details-operating"_s)->isVisible());
    EXPECT_EQ(itemNamed(root, u"burn-total-exact"_s)->property("text").toString(), u"\u20b935,000.00"_s);
    h.savePng(u"onb_burn_"_s + tag);
    // The charts under the story card: the pace crossing February's total, the days of March.
    EXPECT_TRUE(itemNamed(root, u"onb-burn-pace"_s)->isVisible());
    EXPECT_TRUE(itemNamed(root, u"onb-burn-days"_s)->isVisible());
    scrollToEnd(root);
    h.settleStill();
    h.savePng(u"onb_burn_charts_"_s + tag);
    // A warning from the QML fails the look even when the picture was saved.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
  // The failure is switched on after all the looks are drawn. The new deck starts with an empty
  // preload, so it has to send the read that throws.
  books.failWindows = true;
  QmlHarness h;
  QObject* root = loadDeck(h, repository, QSize(390, 844));
  auto* st = qvariant_cast<OnbBurnSwipeState*>(root->property("deckState"));
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbBurnSwipeState::Body::Failed; }));
  h.settleStill();
  EXPECT_TRUE(itemNamed(root, u"onb-burn-failed"_s)->isVisible());
  h.savePng(u"onb_burn_failed"_s);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

// The charts are checked through the deck's state without drawing it: first the plain read, then a
// tapped day, then a comparing read and a failed one.
TEST_F(BurnDeck, PaceAndDaysCardsFollowTheReadAndTheTappedDay) {
  OnbBurnSwipeState d;
  d.setRepository(std::make_shared<OnbBurnRepository>(books.db()));
  d.setCompanyGuid(u"C1"_s);
  d.start();
  testing_support::pumpUntil([&] { return d.body() != OnbBurnSwipeState::Body::Loading; });
  ASSERT_EQ(d.body(), OnbBurnSwipeState::Body::Loaded);
  ASSERT_TRUE(d.paceShown());
  // There is a cell for each day of March although money moved on the 1st alone; quiet days count
  // as zero and keep the line running to the end.
  EXPECT_EQ(d.paceCurrent().size(), 31);
  EXPECT_TRUE(d.pacePrevious().isEmpty());
  EXPECT_EQ(d.paceLegend(), u"March 2025"_s);
  EXPECT_EQ(d.paceSentence(), u"Running total through the window. Turn on Compare to lay the previous window beneath it."_s);
  // March: a calendar from Saturday, all its money on the 1st.
  ASSERT_TRUE(d.daysShown());
  EXPECT_TRUE(d.daysCalendar());
  // 1 March 2025 is a Saturday and the rows begin on Monday, so the first day stands in slot 5. 5
  // + 31 + 6 makes six full rows.
  EXPECT_EQ(d.daysSlots()->size(), 42) << "five blanks, 31 days, six blanks";
  EXPECT_EQ(d.daysSlots()->get(5)[u"label"_s].toString(), u"1"_s);
  // The 1st holds the largest amount and gets the darkest red. A day without money names the track
  // instead of a colour.
  EXPECT_EQ(d.daysSlots()->get(5)[u"fill"_s].toString(), u"#ffdc2626"_s);
  EXPECT_EQ(d.daysSlots()->get(6)[u"fill"_s].toString(), u"track"_s);
  EXPECT_EQ(d.daysSelected(), u"01-Mar-2025 \u00b7 \u20b935 K"_s);
  EXPECT_EQ(d.daysHint(), u"Tap any day to see how much left that day."_s);
  // The tap gives a cell, not a slot: cell 3 is 4 March, and with five blanks before it the
  // selected slot is 8.
  d.selectCell(3);
  EXPECT_EQ(d.daysSelected(), u"04-Mar-2025 \u00b7 \u20b90"_s);
  // The key joins the serial of the read and the cell, so the same day has a new key after a new
  // read.
  EXPECT_EQ(d.daysSelectedKey(), u"burn-day-0-3"_s);
  EXPECT_TRUE(d.daysSlots()->get(8)[u"selected"_s].toBool());
  EXPECT_EQ(books.windows["20250301"], 1) << "a tap reads nothing";

  // Compare on: February laid beneath, March crossing its total on the 1st; the read clears the tap.
  d.toggleCompare();
  testing_support::pumpUntil([&] { return d.body() == OnbBurnSwipeState::Body::Loaded && d.shownSerial() == 1; });
  EXPECT_EQ(d.pacePrevious().size(), 28);
  EXPECT_EQ(d.paceLegendPrevious(), u"February 2025"_s);
  // The 35,000 of 1 March already passes February's whole 17,500, so the crossing is the first
  // day.
  EXPECT_EQ(d.paceSentence(), u"Feb 2025 burned \u20b917.50 K in total; this window crossed that on 01\u2011Mar\u20112025."_s);
  // Serial 1 and cell 0: the tapped day 3 is forgotten, and the largest cell is selected again.
  EXPECT_EQ(d.daysSelectedKey(), u"burn-day-1-0"_s);
  // A failed read shows neither card.
  books.failWindows = true;
  // The totals of the last good read are still known at this point, yet the cards must not show
  // them beside a failure.
  d.retry();
  testing_support::pumpUntil([&] { return d.body() == OnbBurnSwipeState::Body::Failed; });
  EXPECT_FALSE(d.paceShown());
  EXPECT_FALSE(d.daysShown());
}

TEST_F(BurnDeck, ThePillTheQuickPeriodsAndTheComparePickerChangeTheWindow) {
  // These two are declared before the deck because the pickers write into them by reference for as
  // long as the deck holds the pickers.
  std::vector<FinalDatePickerInputs> asked;
  std::optional<FinalCompareRelation> relation;
  // February picked, and the compare picker confirmed as it opened.
  class NotedPickers : public OnbSalesSwipeServices {
   public:
    NotedPickers(std::vector<FinalDatePickerInputs>& asked, std::optional<FinalCompareRelation>& relation)
        : asked_(asked), relation_(relation) {}
    // Whatever the deck asks, the answer is February, so the test checks the noted inputs to see
    // which limits were passed.
    QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs in) override {
      asked_.push_back(in);
      FinalDateSelection s;
      s.fromYmd = u"20250201"_s;
      s.toYmd = u"20250228"_s;
      s.label = u"February"_s;
      co_return s;
    }
    // Hands back what it was given, which is what confirming the dialog without a change amounts
    // to.
    QCoro::Task<std::optional<FinalCompareChoice>> chooseCompare(DialogHost*, std::optional<FinalDateSelection> compare,
                                                                 FinalDateSelection main,
                                                                 FinalCompareRelation r) override {
      relation_ = r;
      co_return FinalCompareChoice{main, r, compare};
    }

   private:
    std::vector<FinalDatePickerInputs>& asked_;
    std::optional<FinalCompareRelation>& relation_;
  };
  OnbBurnSwipeState d;
  d.setPickers(std::make_shared<NotedPickers>(asked, relation));
  d.setRepository(std::make_shared<OnbBurnRepository>(books.db()));
  d.setCompanyGuid(u"C1"_s);
  d.setShown(true);
  d.start();
  testing_support::pumpUntil([&] { return d.body() != OnbBurnSwipeState::Body::Loading; });
  ASSERT_EQ(d.body(), OnbBurnSwipeState::Body::Loaded);
  // The latest day that can be chosen is the earlier of today, 10 April, and the books' last day,
  // 31 March.
  EXPECT_EQ(d.ceilingYmd(), u"20250331"_s) << "the books end before today";

  // A quick period past the books' last day is refused with its notice and read nowhere.
  FinalDateSelection april;
  april.fromYmd = u"20250401"_s;
  april.toYmd = u"20250430"_s;
  april.label = u"This month"_s;
  // Passed as a map, the form in which the selection comes from the QML side.
  d.quickPicked(finalSelectionToMap(april));
  EXPECT_EQ(d.notice(), u"That period runs past 31-Mar-2025. Tap the dates above to choose."_s);
  // Looked up with count, because indexing the map would add an entry for a window that was never
  // read.
  EXPECT_EQ(books.windows.count("20250401"), 0u);

  // The pill's picker, within 2000 and the ceiling: February is read and the notice goes.
  d.changeMainPeriod();
  // The refused period used up no serial, so the picked February is read 1.
  testing_support::pumpUntil([&] { return d.body() == OnbBurnSwipeState::Body::Loaded && d.shownSerial() == 1; });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, u"Choose period"_s);
  EXPECT_EQ(asked[0].earliestYmd, u"20000101"_s);
  EXPECT_EQ(asked[0].latestYmd, u"20250331"_s);
  // The picker opens on the period on show, which is still March after the refusal.
  EXPECT_EQ(asked[0].initial.fromYmd, u"20250301"_s);
  EXPECT_EQ(d.periodLabel(), u"February"_s);
  EXPECT_EQ(d.notice(), QString());
  EXPECT_EQ(books.windows["20250201"], 1);

  // The compare picker confirmed unchanged turns the comparison on over February a year back.
  d.openCompare();
  testing_support::pumpUntil([&] { return d.body() == OnbBurnSwipeState::Body::Loaded && d.shownSerial() == 2; });
  // The deck offers last year as the relation when no comparison has been chosen yet.
  EXPECT_EQ(relation, FinalCompareRelation::lastYear);
  EXPECT_TRUE(d.compare());
  // The same dates a year back: it ends on 28 February although 2024 has a 29th.
  EXPECT_EQ(d.comparedRange(), u"01 Feb \u2013 28 Feb 2024"_s);
  EXPECT_EQ(books.windows["20240201"], 1);
  // With the comparison on, the pill's picker keeps the main period clear of it.
  d.changeMainPeriod();
  // Waits for the second request alone, since what the picker was asked is all that is checked
  // from here on.
  testing_support::pumpUntil([&] { return asked.size() == 2; });
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].title, u"Choose main period"_s);
  // Asserted before the optional is dereferenced on the next line.
  ASSERT_TRUE(asked[1].mustNotOverlap);
  EXPECT_EQ(asked[1].mustNotOverlap->fromYmd, u"20240201"_s);
}

TEST_F(BurnDeck, FiveYearsOfMonthsDrawADenseGrid) {
  // The loader answers five years by month.
  struct FiveYears final : OnbBurnLoader {
    // The base gets no repository; the override below builds its answer by itself and does not
    // need one.
    FiveYears() : OnbBurnLoader(nullptr) {}
    QCoro::Task<OnbBurnSnapshot> load(QString, OnbPeriod period, QString) override {
      OnbBurnSnapshot s;
      // The asked period is echoed back, while the cells run from April 2020 to March 2025
      // whatever was asked.
      s.period = period;
      s.fromServer = true;
      s.cellsAreDays = false;
      // Five years of 365 days and one leap day, 29 February 2024.
      s.spanDays = 1826;
      // Stepping by 37 and wrapping at 100 spreads the amounts over the shades: 0, 37,000, 74,000,
      // 11,000 and so on, up to 99,000 at cell 27.
      for (int i = 0; i < 60; ++i)
        s.cells.push_back({QDate(2020, 4, 1).addMonths(i).toString(u"yyyyMMdd"_s), double((i * 37) % 100) * 1000});
      s.totalBurn = 4950000;
      s.moneyOut = s.totalBurn;
      co_return s;
    }
  };
  // Placed on the shared host, so the decks loaded below get their snapshot from this loader and
  // not from the scripted books. It has to stay there through all four drawings.
  OnbRunwayHost::burn().setPlain(std::make_shared<FiveYears>());
  OnbSalesRepository repository(books.db());
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
      // Theme and text scale are shared settings, so they are set before the harness that draws
      // under them.
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(1.3));
      QmlHarness h;
      QObject* root = loadDeck(h, repository, size);
      ASSERT_NE(root, nullptr);
      auto* st = qvariant_cast<OnbBurnSwipeState*>(root->property("deckState"));
      ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbBurnSwipeState::Body::Loaded; }));
      ASSERT_TRUE(st->daysShown());
      EXPECT_FALSE(st->daysCalendar());
      EXPECT_EQ(st->daysCellHeight(), 16);
      // Sixty months in rows of seven take nine rows, which leaves three blank slots.
      EXPECT_EQ(st->daysSlots()->size(), 63);
      EXPECT_EQ(st->daysSlots()->get(0)[u"label"_s].toString(), QString()) << "a dense grid has no labels";
      EXPECT_EQ(st->daysHint(), u"Tap any month to see how much left that month."_s);
      QQuickItem* cell = itemNamed(root, u"burn-day-0"_s);
      ASSERT_NE(cell, nullptr);
      // The dense height of 16 holds at text scale 1.3, so the cells do not grow with the text.
      EXPECT_EQ(cell->height(), 16);
      QQuickItem* grid = itemNamed(root, u"burn-days-grid"_s);
      // Taken to scene coordinates, because the grid's own position is relative to its parent and
      // could not be compared with the window's width. The half pixel allows for rounding.
      const QRectF r = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
      EXPECT_LE(r.right(), size.width() + 0.5) << "the grid stays inside the window";
      scrollToEnd(root);
      h.settleStill();
      h.savePng(u"onb_burn_months_"_s + QString::number(size.width()) + (dark ? u"_dark_x1.3"_s : u"_light_x1.3"_s));
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
    }
  // Takes the five-year loader off the shared host so that no later deck is served by it.
  OnbRunwayHost::burn().clear();
}

}  // namespace burn_deck_test

namespace burn_deck_test {

// At text scale 2.0 a day's number inside its cell grows only to 1.4 times and stays inside the cell, while
// the text around the grid takes the whole scale.
TEST_F(BurnDeck, DayLabelsHoldTheirScaleAtLargeText) {
  OnbSalesRepository repository(books.db());
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
    // Set before the deck is loaded, and on each pass, so both sizes are measured at the same
    // scale.
    testing_support::run(FontScaleNotifier::instance().setScale(2.0));
    QmlHarness h;
    QObject* root = loadDeck(h, repository, size);
    ASSERT_NE(root, nullptr);
    auto* st = qvariant_cast<OnbBurnSwipeState*>(root->property("deckState"));
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbBurnSwipeState::Body::Loaded; }));
    ASSERT_TRUE(st->daysCalendar());
    scrollToEnd(root);
    h.settleStill();
    h.savePng(u"onb_burn_days_"_s + QString::number(size.width()) + u"_light_x2"_s);
    const QFont hint = itemNamed(root, u"burn-days-hint"_s)->property("font").value<QFont>();
    // 11 at the whole scale of 2.0.
    EXPECT_EQ(hint.pixelSize(), 22) << "the hint takes the whole text scale";
    // Labels are numbered by cell, not by slot. These two cover a one-digit and a two-digit
    // number, in the first and the last row of the calendar.
    for (int cell : {0, 30}) {  // the 1st and the 31st
      QQuickItem* label = itemNamed(root, u"burn-day-label-"_s + QString::number(cell));
      ASSERT_NE(label, nullptr);
      // 9 x 1.4 is 12.6, rounded to 13; the whole scale would give 18.
      EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 13) << "9 at no more than 1.4";
      QQuickItem* box = itemNamed(root, u"burn-day-"_s + QString::number(cell));
      // Measures the height of the text itself, not of the label item, since text can be taller
      // than the item that holds it. The result is in the cell's coordinates and can be compared
      // with its height.
      const QRectF in = label->mapRectToItem(box, QRectF(0, 0, label->width(), label->property("contentHeight").toDouble()));
      EXPECT_LE(in.bottom(), box->height()) << "the number stays inside its cell";
      EXPECT_LE(label->property("contentWidth").toDouble(), label->width()) << "the number is not cut";
    }
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
}

}  // namespace burn_deck_test

namespace burn_deck_test {

// Only the family and its fallbacks of the surrounding font come through; size, weight and decoration go
// back to the plain default at the text scale.
TEST(BurnDeckPlain, KeepsOnlyTheFamiliesOfTheAmbientFont) {
  QFont page(u"DejaVu Serif"_s);
  page.setFamilies({u"DejaVu Serif"_s, u"Noto Sans Devanagari"_s});
  // Every attribute from here on is set away from its default, so one that leaks through shows up
  // in a check below.
  page.setPixelSize(40);
  page.setWeight(QFont::Bold);
  page.setItalic(true);
  page.setUnderline(true);
  page.setStrikeOut(true);
  page.setCapitalization(QFont::AllUppercase);
  page.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  OnbContext ctx;
  ctx.scale = 1.3;
  const QFont f = AppTypography::plainFont(page, ctx);
  EXPECT_EQ(f.family(), u"DejaVu Serif"_s);
  EXPECT_EQ(f.families(), page.families());
  // 14 x 1.3 is 18.2, rounded to 18; the page's 40 plays no part.
  EXPECT_EQ(f.pixelSize(), 18) << "14 at the text scale";
  EXPECT_EQ(f.weight(), QFont::Normal);
  EXPECT_FALSE(f.italic());
  EXPECT_FALSE(f.underline());
  EXPECT_FALSE(f.strikeOut());
  EXPECT_EQ(f.capitalization(), QFont::MixedCase);
  // As a percentage, 100 leaves the spacing unchanged, so the 3 pixels of the page are gone.
  EXPECT_EQ(f.letterSpacing(), 100);
  // Set, not left open: resolving against the page's font takes nothing from it.
  const QFont resolved = f.resolve(page);
  EXPECT_EQ(resolved.pixelSize(), 18);
  EXPECT_EQ(resolved.weight(), QFont::Normal);
  EXPECT_FALSE(resolved.underline());
  EXPECT_FALSE(resolved.italic());
}

// The deck under a page whose controls use a large, bold, underlined serif: every card, the loading blocks
// and the note lines sit under the plain style, so a control in them takes only the serif family.
TEST_F(BurnDeck, CardsStandUnderThePlainStyleWhateverThePageUses) {
  // The page is written to a file because the harness loads a URL. The folder is removed with this
  // object, so it must last as long as the test.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile page(dir.filePath(u"Page.qml"_s));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  // The font is set on a Control, which passes it down to the controls inside it. The deck is
  // reached through an alias because the page, not the deck, is the root that the harness returns.
  page.write(R"(import QtQuick
import QtQuick.Controls
import Velmora.OnbDecks
Control {
    id: page
    property QtObject repository
    property alias deck: deck
    font.family: "DejaVu Serif"
    font.pixelSize: 40
    font.bold: true
    font.underline: true
    OnbBurnSwipe { id: deck; anchors.fill: parent; companyGuid: "C1"; repository: page.repository }
}
)");
  // Closing writes out the buffered text; before that the engine could read an incomplete page.
  page.close();
  OnbSalesRepository repository(books.db());
  QmlHarness h;
  h.stepAnimations();
  QObject* root = h.load(QUrl::fromLocalFile(page.fileName()),
                         {{u"repository"_s, QVariant::fromValue(static_cast<QObject*>(&repository))}}, QSize(390, 844));
  ASSERT_NE(root, nullptr);
  auto* deck = qvariant_cast<QObject*>(root->property("deck"));
  // The state belongs to the deck inside the page, so it is read from the aliased object and not
  // from the root.
  auto* st = qvariant_cast<OnbBurnSwipeState*>(deck->property("deckState"));
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbBurnSwipeState::Body::Loaded; }));
  h.settleStill();
  // Walks the whole item tree with a stack. Many items share the one name, so a search by name
  // that stops at the first match would miss the rest; hidden items are reached too.
  std::vector<QQuickItem*> plains, todo{qobject_cast<QQuickItem*>(root)};
  while (!todo.empty()) {
    QQuickItem* i = todo.back();
    todo.pop_back();
    if (i->objectName() == u"burn-plain"_s) plains.push_back(i);
    for (QQuickItem* c : i->childItems()) todo.push_back(c);
  }
  // Failed, empty, story, pace and days cards; the loading blocks; the updating and notice lines.
  EXPECT_GE(plains.size(), 8u);
  int shown = 0;
  for (QQuickItem* p : plains) {
    // Hidden cards are checked as well, because they must already have the plain style when
    // another state brings them up.
    const QFont f = p->property("font").value<QFont>();
    EXPECT_EQ(f.family(), u"DejaVu Serif"_s);
    // The plain default at normal text scale, against the page's 40.
    EXPECT_EQ(f.pixelSize(), 14);
    EXPECT_FALSE(f.bold());
    EXPECT_FALSE(f.underline());
    shown += p->isVisible() ? 1 : 0;
  }
  // In the loaded state the failure and empty cards and the loading blocks are not expected on
  // show, so the bound is lower than the number of items found.
  EXPECT_GE(shown, 3) << "the story, pace and days cards are shown";
  h.savePng(u"onb_burn_under_a_styled_page"_s);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

}  // namespace burn_deck_test
