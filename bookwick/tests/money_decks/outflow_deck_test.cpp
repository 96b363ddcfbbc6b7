// The Outflow deck: its day and range texts; read through the phone shell's loader under today's key; the
// total card with the owner's line still to fill, the incomplete-books notice, six and two week totals, bars
// of 0 / 40,000 / 40,000 / 10,000 (90 red, 90 light, 2 border), all zero, a 3-unit bar; the week detail by
// class with the money no line carries, seven lines paged; an owner's figure raising the total, the column
// and the subtotal; a figure that did not read, and no loader at all; drawn.
#include "screens/onb_decks/onb_swipe_runway.h"

#include "core/clock.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"
#include "tests/support/deck_looks.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace outflow_deck_test {

using namespace Qt::StringLiterals;

// Midnight in local time. With no UTC or offset spec the ISO text carries no zone suffix, so the
// line key checked below ends in plain T00:00:00.000.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

TEST(OutflowDeckCases, DaysRangesBarsAndPages) {
  EXPECT_EQ(onbRunwayDd(day(2026, 1, 6)), u"06 Jan"_s);
  EXPECT_EQ(onbRunwaySpan(day(2026, 1, 6), day(2026, 1, 12)), u"6\u201312 Jan"_s);
  EXPECT_EQ(onbRunwaySpan(day(2026, 1, 27), day(2026, 2, 2)), u"27 Jan\u20132 Feb"_s);
  // The second argument is the whole count and the result is how many more lines to show, capped
  // by what is left: 5 of 30 shown gives 10 more, 25 of 30 gives the last 5.
  EXPECT_EQ(onbRunwayNextReveal(5, 30), 10);
  EXPECT_EQ(onbRunwayNextReveal(25, 30), 5);
  // Heights scale to 90 for the largest week: 10,000 of 40,000 is a quarter, 22.5. A week of
  // nothing gets a stub of 2, and 100 of 40,000 would be 0.225, so it is raised to 3 and stays
  // taller than the stub.
  EXPECT_EQ(onbRunwayBarHeight(0, 40000), 2);
  EXPECT_EQ(onbRunwayBarHeight(40000, 40000), 90);
  EXPECT_EQ(onbRunwayBarHeight(10000, 40000), 22.5);
  EXPECT_EQ(onbRunwayBarHeight(100, 40000), 3) << "a small week still shows";
  // With a largest week of 0 there is nothing to divide by, so the stub height comes back whatever
  // the amount.
  EXPECT_EQ(onbRunwayBarHeight(5, 0), 2);
  OnbRunwayItem l;
  l.name = u"EMI"_s;
  l.date = day(2026, 1, 12);
  EXPECT_EQ(onbRunwayKeyOf(l), u"EMI|2026-01-12T00:00:00.000"_s);
}

// Builds one line in the shape the outflow read answers with. The basis is the same for each
// class, which lets the tests below show which classes use it and which put their own wording in
// its place.
Json payment(const char* name, double amount, const char* date, const char* cls) {
  return {{"name", name}, {"amount", amount}, {"date", date}, {"cls", cls}, {"basis", "median of recent months"}};
}

// Each test edits reply first and then calls deck(), because the scripted loader reads reply at
// the moment of the load. A deck already loaded does not see a later edit until it reads again.
class OutflowDeck : public ::testing::Test {
 protected:
  // Answers the fixture's reply, counting the reads and noting what was asked.
  struct Scripted final : OnbOutflowLoader {
    // The base is handed null, since the override below answers from the fixture and does not call
    // into it.
    explicit Scripted(OutflowDeck& t) : OnbOutflowLoader(nullptr), t(t) {}
    QCoro::Task<OnbRunwaySnapshot> load(QString company, int days) override {
      // Counted before the reply is parsed, so a read whose figures do not parse still counts as
      // one.
      ++t.reads;
      t.asked = {company, days};
      co_return OnbRunwaySnapshot::fromJson(t.reply);
    }
    // A bare reference, while the host shares ownership of the loader and may outlive the test.
    // The fixture's destructor must therefore clear the host.
    OutflowDeck& t;
  };
  OutflowDeck() {
    // The deck's key and its four weeks hang on this day: the 5th is today, the weeks run from 6
    // January to 2 February. The reply's asOf has to name the same day.
    clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    // Kept answers are shared by the whole process, and these tests all ask for the same company,
    // days and date. Without the reset a test could be given the reply of the one before.
    OnbPreload::reset();
    OnbRunwayHost::outflow().clear();
    OnbRunwayHost::outflow().setPlain(std::make_shared<Scripted>(*this));
    // The order matters: the tests pick the advance tax as items[2]. Its amount is 0 with askOwner
    // set, meaning a figure still to come from the owner and not a payment of nothing.
    Json items = Json::array({payment("HDFC EMI", 12000, "20260106", "locked"), payment("Staff Salary", 20000, "20260108", "people"),
                              {{"name", "Advance tax"}, {"amount", 0}, {"date", "20260115"}, {"cls", "locked"}, {"askOwner", true},
                               {"basis", "Advance tax for this instalment"}}});
    // Amounts 1,000 to 1,006, together 7,021, all different so that largest first has one right
    // order. The temporary string behind c_str() lives until the call returns, and by then the
    // Json holds its own copy.
    for (int i = 0; i < 7; ++i)
      items.push_back(payment(("SUPPLIER " + std::to_string(i)).c_str(), 1000 + i, "20260113", "vendors"));
    // The week totals exceed the lines on purpose. Week 0 names 32,000 of 40,000, week 1 names
    // 7,021 of 40,000 and week 3 names nothing of 10,000, which leaves 8,000 + 32,979 + 10,000 =
    // 50,979 that no line carries.
    reply = Json{{"asOf", "20260105"}, {"days", 28}, {"items", items}, {"weekTotals", Json::array({40000, 40000, 0, 10000})},
                 {"tradeParties", 9}, {"booksWrittenUp", false}, {"bankVouchersLast28", 3}, {"bankVouchersUsual28", 42}};
  }
  // Runs after a failed ASSERT too, so nothing global leaks into the next test. The host lets go
  // of the loader that refers to this fixture, and the clock pointer is dropped before the clock
  // member is destroyed.
  ~OutflowDeck() override {
    OnbRunwayHost::outflow().clear();
    OnbPreload::reset();
    Clock::setInstance(nullptr);
    deck_looks::reset();
  }
  // Returns the deck in whatever state it reached once loading ended, so each caller checks body()
  // itself. The company is set before start(), because the read is made for it.
  std::unique_ptr<OnbRunwaySwipeState> deck() {
    auto d = std::make_unique<OnbRunwaySwipeState>();
    d->setCompanyGuid(u"C1"_s);
    d->setShown(true);
    d->start();
    testing_support::pumpUntil([&] { return d->body() != OnbRunwaySwipeState::Body::Loading; });
    return d;
  }
  FakeClock clock;
  Json reply;
  int reads = 0;
  std::pair<QString, int> asked;
};

TEST_F(OutflowDeck, TotalWeeksDetailAndTheOwnersFigure) {
  auto d = deck();
  ASSERT_EQ(d->body(), OnbRunwaySwipeState::Body::Loaded);
  EXPECT_EQ(asked, (std::pair<QString, int>{u"C1"_s, 28}));
  // The key is made of company, days and today's date. The reply is not part of it, so a test that
  // changes reply and opens another deck has to reset the kept answers first.
  EXPECT_TRUE(OnbPreload::futureFor(u"runway:C1:28:20260105"_s)) << "kept under today";
  // The total comes from the week totals, 40,000 + 40,000 + 0 + 10,000, and not from the lines,
  // which add up to just 39,021.
  EXPECT_EQ(d->totalText(), u"\u20b990 K"_s);
  EXPECT_EQ(d->totalLine(), u"\u20b990,000.00 \u00b7 06-Jan-2026 to 02-Feb-2026"_s);
  ASSERT_EQ(d->notIncluded()->size(), 1);
  EXPECT_EQ(d->notIncluded()->get(0)[u"text"_s].toString(), u"Not included: Advance tax (Advance tax for this instalment)."_s);
  EXPECT_EQ(d->incompleteText(),
            u"Your bank entries for the last 4 weeks look incomplete (3 against about 42 usual), so this estimate may be off."_s);
  // Bars 0 / 40,000 / 40,000 / 10,000: the first heaviest only.
  const KeyedListModelBase* weeks = d->weeks();
  ASSERT_EQ(weeks->size(), 4);
  // Weeks 0 and 1 tie at 40,000. The earlier one takes the mark and the strong colour, while both
  // bars keep the full height.
  EXPECT_TRUE(weeks->get(0)[u"heaviest"_s].toBool());
  EXPECT_FALSE(weeks->get(1)[u"heaviest"_s].toBool());
  EXPECT_EQ(weeks->get(0)[u"barHeight"_s].toDouble(), 90);
  EXPECT_EQ(weeks->get(1)[u"barHeight"_s].toDouble(), 90);
  EXPECT_EQ(weeks->get(1)[u"bar"_s].toString(), u"#FCA5A5"_s);
  // The zero week is drawn as a stub in the border colour, so it does not read as a small payment.
  EXPECT_EQ(weeks->get(2)[u"barHeight"_s].toDouble(), 2);
  EXPECT_EQ(weeks->get(2)[u"bar"_s].toString(), u"border"_s);
  EXPECT_EQ(weeks->get(0)[u"spoken"_s].toString(), u"Expected payments 6\u201312 Jan, \u20b940 K, the heaviest week"_s);
  // Week 1 (13–19 Jan): the advance tax without a figure, seven suppliers paged, the rest of the suppliers' money.
  d->toggleWeek(1);
  OnbRunwayWeekDetail detail = d->weekDetail();
  EXPECT_EQ(detail.span, u"13\u201319 Jan"_s);
  QVariantList classes = detail.classes;
  // Classes with no line in the week are left out: the people line falls in week 0, so index 0
  // here is locked and index 1 is vendors.
  ASSERT_EQ(classes.size(), 2);
  EXPECT_EQ(classes[0].toMap()[u"subtotal"_s].toString(), u"\u2014"_s) << "the owner's line alone adds nothing";
  const QVariantMap vendors = classes[1].toMap();
  EXPECT_EQ(vendors[u"lines"_s].toList().size(), 5);
  EXPECT_EQ(vendors[u"lines"_s].toList()[0].toMap()[u"name"_s].toString(), u"Supplier 6"_s) << "largest first, in display case";
  EXPECT_EQ(vendors[u"load"_s].toString(), u"Load 2 more"_s);
  // The week's 40,000 less all seven suppliers' 7,021, not just the five on show, so paging
  // through the lines does not move this figure.
  EXPECT_EQ(vendors[u"remainder"_s].toString(), u"\u20b932,979.00"_s);
  EXPECT_EQ(vendors[u"subtotal"_s].toString(), u"\u20b940,000.00"_s);
  d->reveal(vendors[u"key"_s].toString(), vendors[u"count"_s].toInt());
  EXPECT_EQ(d->weekDetail().classes[1].toMap()[u"lines"_s].toList().size(), 7);
  EXPECT_TRUE(d->weekDetail().classes[1].toMap()[u"less"_s].toBool());
  // The owner types 12,000 for the advance tax: the strip goes, the total, the column and the subtotal rise.
  const OnbRunwayItem tax = d->snapshot()->items[2];
  // The figure goes on top of the week total instead of being taken out of the unnamed money:
  // 90,000 becomes 102,000, shown in lakh, and week 1 rises to 52,000, passing week 0 as the
  // heaviest.
  d->setOwnerFigure(tax, 12000);
  EXPECT_TRUE(d->notIncluded()->isEmpty());
  EXPECT_EQ(d->totalText(), u"\u20b91.02 L"_s);
  EXPECT_EQ(d->weeks()->get(1)[u"amount"_s].toString(), u"\u20b952 K"_s);
  EXPECT_TRUE(d->weeks()->get(1)[u"heaviest"_s].toBool());
  EXPECT_EQ(d->weekDetail().classes[0].toMap()[u"subtotal"_s].toString(), u"\u20b912,000.00"_s);
  // 5,000 replaced by 8,000.
  d->setOwnerFigure(tax, 5000);
  d->setOwnerFigure(tax, 8000);
  // Each new figure replaces the last one: 90,000 + 8,000. Adding them up would have given
  // 115,000.
  EXPECT_EQ(d->totalText(), u"\u20b998 K"_s);
  // The week closes on a second tap.
  d->toggleWeek(1);
  EXPECT_FALSE(d->weekDetail().shown);
}

TEST_F(OutflowDeck, WeeksCountsUnreadFiguresAndNoLoader) {
  reply["weekTotals"] = Json::array({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(deck()->weeks()->size(), 4) << "six week totals show four";
  // Needed before each further deck in this test, or the key of the same day would answer with the
  // previous reply.
  OnbPreload::reset();
  reply["weekTotals"] = Json::array({0, 0});
  auto two = deck();
  ASSERT_EQ(two->weeks()->size(), 2);
  EXPECT_FALSE(two->weeks()->get(0)[u"heaviest"_s].toBool()) << "all zero: no heaviest";
  // A week total that does not read fails the deck, never showing 0 as a fact; Try again reads afresh.
  OnbPreload::reset();
  // The total is text with a grouping comma where a number belongs. One such entry fails the whole
  // deck, although the 300 beside it reads well.
  reply["weekTotals"] = Json::array({"1,200", 300});
  auto bad = deck();
  EXPECT_EQ(bad->body(), OnbRunwaySwipeState::Body::Failed);
  reply["weekTotals"] = Json::array({1200, 300});
  const int before = reads;
  bad->retry();
  testing_support::pumpUntil([&] { return bad->body() != OnbRunwaySwipeState::Body::Loading; });
  EXPECT_EQ(bad->body(), OnbRunwaySwipeState::Body::Loaded);
  // Exactly one more read: the retry neither reuses the failed answer nor loads twice.
  EXPECT_EQ(reads, before + 1);
  // Nothing due: the empty card.
  OnbPreload::reset();
  // No lines, no spread and four zero totals make the deck Empty. This is a good answer with
  // nothing in it, kept apart from Failed and from NoAnswer below.
  reply = Json{{"asOf", "20260105"}, {"weekTotals", Json::array({0, 0, 0, 0})}};
  auto empty = deck();
  EXPECT_EQ(empty->body(), OnbRunwaySwipeState::Body::Empty);
  EXPECT_EQ(empty->emptyText(), u"Nothing is due in the four weeks after 05-Jan-2026. No booked bill, no instalment, no statutory date."_s);
  // No loader: not switched on.
  OnbPreload::reset();
  OnbRunwayHost::outflow().clear();
  EXPECT_EQ(deck()->body(), OnbRunwaySwipeState::Body::NoAnswer);
}

TEST(OutflowDeckCases, TheOwnersFigure) {
  const struct {
    const char* typed;
    std::optional<double> figure;
  } cases[] = {{"12000", 12000}, {" 12000.50 ", 12000.5}, {"0", 0},         {"-5", std::nullopt}, {"12,000", std::nullopt},
               {"", std::nullopt}, {"abc", std::nullopt},   {"1e5", std::nullopt}, {"12.", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(onbRunwayReadFigure(QString::fromLatin1(c.typed)), c.figure) << c.typed;
  EXPECT_EQ(onbRunwayStartText(std::nullopt), QString());
  EXPECT_EQ(onbRunwayStartText(12345.6), u"12346"_s);
  EXPECT_EQ(onbRunwayStartText(2.5), u"3"_s) << "halves away from zero";
  // The title is matched without regard to case and with more text after it; other names get the
  // general wording.
  EXPECT_EQ(onbRunwayAskTitle(u"ADVANCE TAX Q4"_s), u"Advance tax for this instalment"_s);
  EXPECT_EQ(onbRunwayAskTitle(u"Rent"_s), u"Your figure for this payment"_s);
}

TEST(OutflowDeckCases, LineNotesAndBases) {
  OnbRunwayItem v;
  v.name = u"Om Traders"_s;
  v.date = day(2026, 9, 9);
  EXPECT_EQ(onbRunwayWhyNote(v), u"new party \u2014 placed on your payment pattern"_s);
  EXPECT_EQ(onbRunwayLineBasis(v), u"Expected 9 Sep \u00b7 new party \u2014 placed on your payment pattern"_s);
  // Once the supplier's usual days are known, the note quotes them in place of the new party
  // wording.
  v.habitDays = 38;
  EXPECT_EQ(onbRunwayWhyNote(v), u"you usually pay him in ~38 days"_s);
  OnbRunwayItem rent = v;
  // The copy still has habitDays at 38, yet its note comes from the head: the class is looked at
  // before the habit. Its basis line also goes without the word Expected, which the supplier lines
  // carry.
  rent.cls = OnbRunwayClass::people;
  rent.head = u"Rent"_s;
  EXPECT_EQ(onbRunwayWhyNote(rent), u"rent"_s);
  EXPECT_EQ(onbRunwayLineBasis(rent), u"9 Sep  \u00b7  rent"_s);
  OnbRunwayItem emi = v;
  emi.cls = OnbRunwayClass::locked;
  // This one stored wording is turned into plainer words; the salary register basis further down
  // is shown as it stands.
  emi.basis = u"median of recent months"_s;
  EXPECT_EQ(onbRunwayWhyNote(emi), u"usual amount"_s);
  emi.basis.clear();
  EXPECT_EQ(onbRunwayLineBasis(emi), u"9 Sep"_s) << "no why note, the day alone";
  // With no head to name, a people line falls back to its basis.
  rent.head.clear();
  rent.basis = u"from the salary register"_s;
  EXPECT_EQ(onbRunwayWhyNote(rent), u"from the salary register"_s);
  EXPECT_EQ(onbRunwayD(day(2026, 1, 5)), u"5 Jan"_s);
}

TEST_F(OutflowDeck, TheSplitCardItsClassesAndTheBiggestPayments) {
  reply["supplierLow"] = 5000;
  reply["supplierHigh"] = 9000;
  reply["ownerWithdrawals"] = 0.5;
  auto d = deck();
  ASSERT_EQ(d->body(), OnbRunwaySwipeState::Body::Loaded);
  // 90,000 in all: dues 12,000, regulars 20,000, suppliers 7,021 named and 50,979 unnamed.
  const KeyedListModelBase* c = d->categories();
  ASSERT_EQ(c->size(), 3);
  EXPECT_EQ(c->get(0)[u"label"_s].toString(), u"Loans, card & statutory dues"_s);
  EXPECT_EQ(c->get(0)[u"amount"_s].toString(), u"\u20b912 K"_s);
  EXPECT_EQ(c->get(0)[u"share"_s].toString(), u"13%"_s);
  // The weight is the share in thousandths, 12,000 of 90,000 being 133, so the segments are finer
  // than the rounded percentage in the label.
  EXPECT_EQ(c->get(0)[u"weight"_s].toInt(), 133);
  // Suppliers take all the money no line names: 7,021 + 50,979 = 58,000, which is 90,000 less the
  // 12,000 and 20,000 of the other two classes.
  EXPECT_EQ(c->get(2)[u"amount"_s].toString(), u"\u20b958 K"_s);
  EXPECT_EQ(c->get(2)[u"spoken"_s].toString(), u"Suppliers, \u20b958 K, 64 percent"_s);
  EXPECT_EQ(c->get(1)[u"sub"_s].toString(), u"your own monthly commitments"_s);

  // Suppliers open: the seven lines largest first, five shown, the range, no withdrawals under a rupee, the unnamed note.
  d->toggleClass(2);
  OnbRunwayClassDetail detail = d->classDetail();
  EXPECT_EQ(detail.cls, u"vendors"_s);
  EXPECT_TRUE(d->categories()->get(2)[u"open"_s].toBool());
  const QVariantList lines = detail.lines;
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0].toMap()[u"name"_s].toString(), u"Supplier 6"_s);
  // The reply gives this line the median basis as well, but a supplier line without usual days is
  // worded as a new party.
  EXPECT_EQ(lines[0].toMap()[u"basis"_s].toString(), u"Expected 13 Jan \u00b7 new party \u2014 placed on your payment pattern"_s);
  EXPECT_EQ(detail.count, 7);
  EXPECT_EQ(detail.load, u"Load 2 more"_s);
  EXPECT_EQ(detail.range, u"An estimate from how fast you have been paying: likely \u20b95 K to \u20b99 K."_s);
  EXPECT_EQ(detail.withdrawals, QString());
  // This covers all four weeks, so it is larger than the 32,979 seen in the detail of week 1
  // alone. The count of 9 is the reply's tradeParties, not the seven lines listed.
  EXPECT_EQ(detail.unnamed,
            u"\u20b950,979.00 more sits behind the names above. 9 suppliers have money in these four weeks and only the biggest are "
            u"listed, so the rest are in here, along with purchases you have not raised yet and the running costs your books pay "
            u"every week. The names plus this figure are the whole \u20b958,000.00."_s);
  // Another row switches; the open one closes.
  d->toggleClass(0);
  detail = d->classDetail();
  EXPECT_EQ(detail.cls, u"locked"_s);
  EXPECT_FALSE(d->categories()->get(2)[u"open"_s].toBool());
  const QVariantList dues = detail.lines;
  ASSERT_EQ(dues.size(), 2);
  EXPECT_EQ(dues[1].toMap()[u"name"_s].toString(), u"Advance tax"_s);
  EXPECT_EQ(dues[1].toMap()[u"amount"_s].toString(), u"\u2014"_s);
  EXPECT_EQ(dues[1].toMap()[u"action"_s].toString(), u"set amount"_s);
  d->toggleClass(0);
  EXPECT_FALSE(d->classDetail().shown);

  // The biggest four with a figure, by date; the advance tax without one is no candidate.
  const auto names = [&] {
    // Collects the names as the reply has them, without display case, and asks the deck anew on
    // each call so that a changed owner's figure shows.
    QStringList out;
    for (const OnbRunwayItem& l : d->biggestLines()) out << l.name;
    return out;
  };
  // Picked by amount (20,000, 12,000, 1,006 and 1,005), then put in date order. The two suppliers
  // share 13 January and stay largest first.
  EXPECT_EQ(names(), (QStringList{u"HDFC EMI"_s, u"Staff Salary"_s, u"SUPPLIER 6"_s, u"SUPPLIER 5"_s}));
  EXPECT_EQ(d->biggest()->get(0)[u"day"_s].toString(), u"06"_s);
  EXPECT_EQ(d->biggest()->get(0)[u"spoken"_s].toString(), u"6 Jan, HDFC EMI, \u20b912 K, usual amount"_s);
  // The owner's 15,000 for the advance tax: its class, the shares and the biggest follow.
  d->setOwnerFigure(d->snapshot()->items[2], 15000);
  EXPECT_EQ(d->categories()->get(0)[u"amount"_s].toString(), u"\u20b927 K"_s);
  EXPECT_EQ(d->categories()->get(0)[u"share"_s].toString(), u"26%"_s) << "27,000 of 105,000";
  // At 15,000 the tax is now second by amount and pushes out SUPPLIER 5; dated 15 January, it
  // comes last.
  EXPECT_EQ(names(), (QStringList{u"HDFC EMI"_s, u"Staff Salary"_s, u"SUPPLIER 6"_s, u"Advance tax"_s}));
  d->toggleClass(0);
  EXPECT_EQ(d->classDetail().lines[1].toMap()[u"action"_s].toString(), u"your figure \u00b7 edit"_s);
  EXPECT_EQ(d->classDetail().lines[1].toMap()[u"amount"_s].toString(), u"\u20b915,000.00"_s)
      << "the owner's figure in effect, the order still by the reply's amounts";
}

// The spread of 5 is what separates this reply from the Empty one: there is money expected, though
// no line or week holds it.
TEST_F(OutflowDeck, AForecastOfNoLinesSplitsNothing) {
  reply = Json{{"asOf", "20260105"}, {"spread", 5}, {"weekTotals", Json::array({0, 0, 0, 0})}};
  auto d = deck();
  ASSERT_EQ(d->body(), OnbRunwaySwipeState::Body::Loaded);
  // The split's divisor is held at 1 or more, so three classes of zero give 0 percent instead of a
  // division of zero by zero.
  EXPECT_EQ(d->splitTotal(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d->categories()->get(i)[u"share"_s].toString(), u"0%"_s);
    EXPECT_EQ(d->categories()->get(i)[u"weight"_s].toInt(), 0) << "no segment";
  }
  d->toggleClass(1);
  EXPECT_EQ(d->classDetail().empty.left(38), u"Nothing is placed here for these four "_s);
  EXPECT_EQ(d->biggest()->size(), 0);
}

TEST_F(OutflowDeck, TheAskAmountDialogDrawnKeepsABadFigureAndRecordsAGoodOne) {
  QmlHarness h;
  h.stepAnimations();
  // The screen makes its own deck state and reads through the same host, so the scripted reply
  // reaches it with no extra wiring.
  QObject* root = h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbRunwaySwipe.qml"_s), {{u"companyGuid"_s, u"C1"_s}}, QSize(390, 844));
  ASSERT_NE(root, nullptr);
  auto* st = qvariant_cast<OnbRunwaySwipeState*>(root->property("deckState"));
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbRunwaySwipeState::Body::Loaded; }));
  ASSERT_EQ(st->notIncluded()->size(), 1);
  st->askAmount(st->notIncluded()->get(0)[u"lineKey"_s].toString());
  // The dialog may not exist yet when asked for, so the lookup is repeated while the scene
  // settles: first among the window's child objects, then through the harness.
  const auto find = [&] {
    QObject* d = h.window()->findChild<QObject*>(u"onb-runway-ask-amount"_s);
    return d ? d : h.find(u"onb-runway-ask-amount"_s);
  };
  ASSERT_TRUE(h.settleUntil([&] { return find() != nullptr; }));
  QObject* dialog = find();
  EXPECT_EQ(dialog->property("title").toString(), u"Advance tax for this instalment"_s);
  EXPECT_EQ(dialog->property("hint").toString(), u"enter the amount"_s);
  QObject* field = dialog->findChild<QObject*>(u"onb-runway-ask-amount-field"_s);
  ASSERT_NE(field, nullptr);
  // Grouping commas: the dialog stays open with its sentence and the typed text; nothing recorded.
  field->setProperty("text", u"12,000"_s);
  // Accepting by name stands for the confirming tap. Text that does not read must stop the dialog
  // from closing, or the owner would lose what was typed.
  QMetaObject::invokeMethod(dialog, "accept");
  h.settleStill();
  EXPECT_TRUE(dialog->property("visible").toBool());
  EXPECT_EQ(dialog->property("problem").toString(), u"Enter the amount in rupees, for example 12000."_s);
  EXPECT_EQ(field->property("text").toString(), u"12,000"_s);
  EXPECT_EQ(st->notIncluded()->size(), 1);
  h.savePng(u"onb_outflow_ask_amount"_s);
  // 12000 reads: recorded, the strip gone, the total up by 12,000.
  field->setProperty("text", u"12000"_s);
  QMetaObject::invokeMethod(dialog, "accept");
  ASSERT_TRUE(h.settleUntil([&] { return st->notIncluded()->isEmpty(); }));
  EXPECT_EQ(st->totalText(), u"\u20b91.02 L"_s);
  // A broken QML binding shows up as a warning and does not stop the scene, so the warnings are
  // checked as well as the values.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

TEST_F(OutflowDeck, Drawn) {
  for (const deck_looks::Look& look : deck_looks::mixed()) {
    // The look is set before the scene is built, so the first layout already has its brightness
    // and text scale.
    deck_looks::use(look);
    OnbPreload::reset();
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbRunwaySwipe.qml"_s), {{u"companyGuid"_s, u"C1"_s}}, look.size);
    ASSERT_NE(root, nullptr);
    auto* st = qvariant_cast<OnbRunwaySwipeState*>(root->property("deckState"));
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == OnbRunwaySwipeState::Body::Loaded; }));
    st->toggleWeek(1);
    st->toggleDateRules();
    h.settleStill();
    // Width, brightness and scale go into the picture's name, so looks that differ in one of them
    // do not overwrite each other.
    const QString tag = QString::number(look.size.width()) + (look.dark ? u"_dark"_s : u"_light"_s) + u"_x"_s + QString::number(look.scale);
    h.savePng(u"onb_outflow_"_s + tag);
    // The split with the dues open, then the biggest payments at the end.
    st->toggleClass(0);
    h.settleStill();
    QQuickItem* split = qobject_cast<QQuickItem*>(h.find(u"onb-runway-split"_s));
    ASSERT_NE(split, nullptr);
    QQuickItem* list = qobject_cast<QQuickItem*>(h.find(u"onb-runway-list"_s));
    // y() is relative to the split's parent, so it serves as a scroll position only while the
    // split lies directly in the list's content.
    list->setProperty("contentY", split->y());
    h.settleStill();
    h.savePng(u"onb_outflow_split_"_s + tag);
    // Walks the visual tree rather than the QObject tree, because items made by a repeater or view
    // need not be QObject children of the item they are drawn in. Returns null when no item has
    // the name.
    const auto named = [](QQuickItem* from, const QString& name) -> QQuickItem* {
      std::vector<QQuickItem*> todo{from};
      while (!todo.empty()) {
        QQuickItem* i = todo.back();
        todo.pop_back();
        if (i->objectName() == name) return i;
        for (QQuickItem* c : i->childItems()) todo.push_back(c);
      }
      return nullptr;
    };
    QQuickItem* amount = named(qobject_cast<QQuickItem*>(root), u"onb-runway-category-amount-locked"_s);
    EXPECT_NE(named(qobject_cast<QQuickItem*>(root), u"onb-runway-category-detail-locked"_s), nullptr);
    ASSERT_NE(amount, nullptr);
    const QRectF r = amount->mapRectToScene(QRectF(0, 0, amount->width(), amount->height()));
    // The amount sits at the right of its row and would be the first to run off at a large text
    // scale. Half a pixel is allowed for fractional layout.
    EXPECT_LE(r.right(), look.size.width() + 0.5);
    // The end of the list is the content height less the view height; the floor of 0 covers
    // content shorter than the view, which would give a negative position.
    list->setProperty("contentY", std::max(0.0, list->property("contentHeight").toDouble() - list->height()));
    h.settleStill();
    EXPECT_NE(h.find(u"onb-runway-biggest"_s), nullptr);
    h.savePng(u"onb_outflow_biggest_"_s + tag);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
}

TEST_F(OutflowDeck, EmptyAndFailedDrawn) {
  struct Case {
    const char* name;
    Json reply;
    OnbRunwaySwipeState::Body body;
    const char* shown;
  };
  // The empty case leaves out the lines and week totals altogether, and that still reads. The
  // failed one has days as text, which is refused and not converted.
  const Case cases[] = {{"empty", Json{{"asOf", "20260105"}}, OnbRunwaySwipeState::Body::Empty, "onb-runway-empty"},
                        {"failed", Json{{"asOf", "20260105"}, {"days", "28"}}, OnbRunwaySwipeState::Body::Failed, "onb-runway-failed"}};
  for (const Case& c : cases)
    for (const bool big : {false, true}) {
      AppBrightness::instance().set(big ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      // Brightness and text scale belong to the whole app, so both are set on every pass, and the
      // scale's task is run to its end before the scene loads.
      testing_support::run(FontScaleNotifier::instance().setScale(big ? 1.3 : 1.0));
      OnbPreload::reset();
      reply = c.reply;
      const QSize size = big ? QSize(1280, 800) : QSize(390, 844);
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbRunwaySwipe.qml"_s), {{u"companyGuid"_s, u"C1"_s}}, size);
      ASSERT_NE(root, nullptr);
      auto* st = qvariant_cast<OnbRunwaySwipeState*>(root->property("deckState"));
      ASSERT_TRUE(h.settleUntil([&] { return st->body() == c.body; })) << c.name;
      h.settleStill();
      auto* card = qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(c.shown)));
      ASSERT_NE(card, nullptr) << c.name;
      // Being found is not enough, since a card can exist in the scene and be hidden.
      EXPECT_TRUE(card->isVisible()) << c.name;
      const QRectF r = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
      EXPECT_LE(r.right(), size.width() + 0.5) << c.name;
      h.savePng(u"onb_outflow_"_s + QString::fromLatin1(c.name) + (big ? u"_1280_dark_x1.3"_s : u"_390_light_x1"_s));
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
    }
}

}  // namespace outflow_deck_test
