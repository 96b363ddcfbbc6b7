// The sales deck's state: its first period, its reads and generations, the period picks and the ranked cards.
#include "screens/onb_decks/onb_swipe_sales.h"

#include "core/clock.h"
#include "core/latch.h"
#include "core/shared_outcome.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <cmath>
#include <nlohmann/json.hpp>

namespace onb_swipe_sales_test {

using namespace Qt::StringLiterals;

// The selection is built from the request's own arguments, so an answer names the same company and
// dates as the read it belongs to, whatever period a test has picked. A caller that answers for
// another page replaces page_id afterwards.
Json echo(const Json& args, const char* page = "sales.dashboard") {
  return Json{{"page_id", page},
              {"selection",
               {{"company_guid", args["companyGuid"]},
                {"from_date", args["fromDate"]},
                {"to_date", args["toDate"]},
                {"previous_from_date", args["compareFromDate"]},
                {"previous_to_date", args["compareToDate"]}}}};
}

// Amounts fall by one from 1000, so the rows arrive already ranked and their sums are easy to work
// out: five rows give 1000 + 999 + 998 + 997 + 996 = 4990.
Json rankedRows(int n) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back({{"label", "CUSTOMER " + std::to_string(i + 1)}, {"amount", 1000 - i}});
  return rows;
}

// A dashboard answer echoing the request, with `bills` bills and `customers` ranked customers.
Json answer(const Json& args, int bills, int customers = 3) {
  // The summary figures are fixed and do not follow the customer rows, so 37 customers add up to
  // more than the net sales of 5000. With `bills` at 0 the deck takes the answer as an empty
  // period, which tests use to tell two answers apart.
  Json r = echo(args);
  r["summary"] = {{"net_sales", 5000}, {"gross_sales", 5900}, {"gst", 900}, {"invoice_value", 5900}, {"bills", bills}};
  r["contribution"] = {{"tabs", Json::array({{{"id", "customers"}, {"sections", Json::array({{{"id", "customer"}, {"rows", rankedRows(customers)}}})}}})}};
  return r;
}

// A cloud whose replies wait for the test to let them go, one latch per call.
struct HeldCloud {
  // The outcome fields are read after the latch opens, not when the call arrives. A test can
  // therefore wait for the request, set fail, booksEnd, bills or customers on it, and then fire
  // `go`. A change made after firing may come too late.
  struct Call {
    QString name;
    Json args;
    std::shared_ptr<Latch> go = std::make_shared<Latch>();
    bool fail = false;
    QString booksEnd;
    int bills = 2;
    int customers = 3;
  };
  std::vector<std::shared_ptr<Call>> calls;
  std::shared_ptr<OnbRemoteDb> db() {
    // The route keeps a pointer to this cloud, so the cloud must outlive the database made from
    // it. After the wait the coroutine uses just `c`, which its own frame holds, so the reply does
    // not depend on the `calls` vector staying unchanged.
    auto route = makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> {
      auto c = std::make_shared<Call>();
      c->name = name;
      c->args = args;
      // Recorded before the wait, so calls.size() counts the requests started, answered or not.
      // Many tests rely on this to prove that an action did or did not cause a read.
      calls.push_back(c);
      co_await waitFor(c->go);
      if (c->fail) throw TransportError(TransportError::Kind::Other, u"no line"_s);
      Json r = answer(c->args, c->bills, c->customers);
      // The key is left out unless a test sets a date, so a plain answer stands for books whose
      // end is not known.
      if (!c->booksEnd.isEmpty()) r["summary"]["books_end_ymd"] = c->booksEnd.toStdString();
      co_return r;
    });
    // One route serves for both route arguments, so calls made through either of them land in the
    // same list and in the order they were made.
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
};

// One pass of processEvents handles what is pending and returns, while a resumed coroutine can
// post more work for the next pass. Repeating it lets a chain of such steps finish. It does not
// wait for time to pass.
void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

// Each test gets a clock fixed at 10 May 2024, an emptied preload store and a repository over a
// held cloud. The member order matters: members are destroyed in reverse, so the repository goes
// before the cloud its route points into, and the clock goes last.
class SalesDeck : public ::testing::Test {
 protected:
  SalesDeck() {
    // At 06:00 UTC the date is still 10 May in local zones from UTC-6 to UTC+14, so default
    // periods built from today do not depend on where the tests run.
    clock.setNow(QDateTime(QDate(2024, 5, 10), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    OnbPreload::reset();
    repository = std::make_unique<OnbSalesRepository>(cloud.db());
  }
  ~SalesDeck() override {
    // The calls a test left held fail now, so no read of its decks is still waiting when it ends.
    for (int round = 0; round < 5; ++round) {
      bool released = false;
      for (const auto& c : cloud.calls) {
        if (c->go->set) continue;
        c->fail = true;
        c->go->fire();
        released = true;
      }
      if (!released) break;
      settle();
    }
    // The global clock pointer is cleared while the `clock` member still exists. Left in place, it
    // would point at a destroyed object once the fixture is gone.
    Clock::setInstance(nullptr);
    OnbPreload::reset();
  }
  // The deck comes back set up but not started, so a test can still give it dates, services or a
  // shown state before start() makes the first read. It borrows the fixture's repository and must
  // not outlive it.
  std::unique_ptr<OnbSalesSwipeState> deck(OnbSalesContent content = OnbSalesContent::all,
                                           std::optional<OnbPeriod> period = std::nullopt) {
    auto d = std::make_unique<OnbSalesSwipeState>();
    d->setRepository(repository.get());
    d->setCompanyGuid(u"C1"_s);
    d->setContent(content);
    d->setPeriod(std::move(period));
    return d;
  }
  FakeClock clock;
  HeldCloud cloud;
  std::unique_ptr<OnbSalesRepository> repository;
};

TEST_F(SalesDeck, StartsOnTheDefaultPresetOrTheGivenPeriod) {
  // With no period given, the start depends on how far the April year has run: on 10 April it is
  // the last twelve months, on 10 May the current year. A given period wins over both, as the
  // lastFy case shows.
  EXPECT_EQ(onbSalesStartKind(std::nullopt, QDate(2024, 4, 10)), OnbPeriodKind::last12Months);
  EXPECT_EQ(onbSalesStartKind(std::nullopt, QDate(2024, 5, 10)), OnbPeriodKind::thisFy);
  EXPECT_EQ(onbSalesStartKind(OnbPeriod::build(OnbPeriodKind::lastFy, QDate(2024, 5, 10)), QDate(2024, 5, 10)),
            OnbPeriodKind::lastFy);
  auto d = deck(OnbSalesContent::summaryWithContributions);
  d->setPeriodDates(u"20240101"_s, u"20240131"_s);
  d->start();
  EXPECT_EQ(d->period().kind, OnbPeriodKind::custom);
  EXPECT_EQ(d->period().compareFrom, u"20230101"_s) << "compared with the same dates a year earlier";
  auto one = deck();
  // A start date without an end date is not a usable range, so the deck falls back to its default
  // preset instead of building a half-open custom period.
  one->setPeriodDates(u"20240101"_s, QString());
  one->start();
  EXPECT_EQ(one->period().kind, OnbPeriodKind::thisFy);
}

TEST_F(SalesDeck, TheFirstReadTakesTheWarmReadAndARetryGoesDirect) {
  // A warm-up started the default period's read under the deck's key.
  const OnbPeriod p = OnbPeriod::build(OnbPeriod::defaultKind(QDate(2024, 5, 10)), QDate(2024, 5, 10));
  auto warm = SharedOutcome<std::optional<OnbSalesSnapshot>>::start(OnbPreload::once<OnbSalesSnapshot>(
      OnbSalesRepository::preloadKeyForPeriod(u"C1"_s, p, QDate(2024, 5, 10)),
      [db = repository->db(), p]() -> QCoro::Task<std::optional<OnbSalesSnapshot>> {
        // The temporary repository lives until the whole co_await expression ends, so it is still
        // there while load() is suspended. The lambda holds its own shared pointer to the database
        // and its own copy of the period.
        co_return co_await OnbSalesRepository(db).load(u"C1"_s, false, p);
      }));
  settle();
  ASSERT_EQ(cloud.calls.size(), 1u);
  auto d = deck();
  d->start();
  settle();
  EXPECT_EQ(cloud.calls.size(), 1u) << "the deck took over the warm read";
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Skeleton);
  // The failure is set on the warm call, the one request made so far. That the deck then shows
  // Failed proves it was waiting on that shared read and takes its bad outcome as well as a good
  // one.
  cloud.calls[0]->fail = true;
  cloud.calls[0]->go->fire();
  settle();
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Failed);
  d->retry();
  settle();
  ASSERT_EQ(cloud.calls.size(), 2u) << "Try again reads again, past the cache";
  cloud.calls[1]->go->fire();
  settle();
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Cards);
  // Generations count from 0: the failed first read was 0 and the retry is 1. The snapshot's
  // generation matching the deck's says that what is on show belongs to the latest read.
  EXPECT_EQ(d->generation(), 1);
  EXPECT_EQ(d->snapshotGeneration(), 1);
}

TEST_F(SalesDeck, AnOlderReadNeverStandsForANewerOne) {
  auto d = deck();
  d->start();
  settle();
  // Switching the comparison on starts generation 1 while generation 0 is still held, so both
  // requests are open at once and the test can choose the order in which they answer.
  d->toggleCompare();  // while the first read is in flight
  settle();
  ASSERT_EQ(cloud.calls.size(), 2u);
  EXPECT_TRUE(d->compare());
  // The older answer is given no bills and the newer one keeps the default of 2. The body
  // therefore tells which answer is on show: Empty for the first read, Cards for the second.
  cloud.calls[0]->bills = 0;
  cloud.calls[0]->go->fire();
  settle();
  EXPECT_EQ(d->snapshotGeneration(), 0) << "the older answer is recorded";
  EXPECT_TRUE(d->refreshing()) << "and shown only as the stand-in while the newer read runs";
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Empty);
  cloud.calls[1]->go->fire();
  settle();
  EXPECT_FALSE(d->refreshing());
  EXPECT_EQ(d->body(), OnbSalesSwipeState::Body::Cards);
  EXPECT_EQ(d->snapshotGeneration(), 1);
}

TEST_F(SalesDeck, ThePeriodPicks) {
  const OnbPeriod p = OnbPeriod::build(OnbPeriodKind::last12Months, QDate(2024, 5, 10));
  // Comparison off: the new main period is compared with its dates a year earlier, and takes its own bucket.
  const auto ten = onbPeriodFromPick(p, {u"20240401"_s, u"20240410"_s, u"Custom range"_s}, false, false);
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->compareFrom, u"20230401"_s);
  EXPECT_EQ(ten->compareTo, u"20230410"_s);
  EXPECT_EQ(ten->kind, OnbPeriodKind::custom);
  EXPECT_EQ(ten->bucket, OnbBucket::day);
  // Comparison on: the comparison stays, and a main period overlapping it is refused.
  EXPECT_FALSE(onbPeriodFromPick(p, {p.compareTo, u"20240410"_s, u"x"_s}, false, true));
  const auto kept = onbPeriodFromPick(p, {u"20240401"_s, u"20240410"_s, u"x"_s}, false, true);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->compareFrom, p.compareFrom);
  // A comparison range overlapping the main one is refused; the same ranges again change nothing.
  EXPECT_FALSE(onbPeriodFromPick(p, {p.from, p.to, u"x"_s}, true, true));
  EXPECT_FALSE(onbPeriodFromPick(p, {p.from, p.to, p.label}, false, false));
  EXPECT_TRUE(onbComparesLastYear(p));
  // The result is dereferenced without a check because January 2020 lies clear of the main period
  // and is accepted. It is not the main period moved back a year, so the relation is no longer
  // last year.
  EXPECT_FALSE(onbComparesLastYear(*onbPeriodFromPick(p, {u"20200101"_s, u"20200131"_s, u"x"_s}, true, true)));

  auto d = deck();
  d->start();
  settle();
  d->applySelectedDates(d->period().from, d->period().to, d->period().label, false);
  settle();
  EXPECT_EQ(cloud.calls.size(), 1u) << "the same range picked reads nothing";
  // The last argument marks the range as a comparison. Setting the range and switching the
  // comparison on together cost one read, not two: the count goes from 1 to 2.
  d->applySelectedDates(u"20240101"_s, u"20240131"_s, u"Custom range"_s, true);
  settle();
  EXPECT_EQ(cloud.calls.size(), 2u);
  EXPECT_TRUE(d->compare()) << "a comparison picked switches the comparison on";
  EXPECT_EQ(cloud.calls[1]->args["compareFromDate"], "20240101");
}

// Pickers that note what they were opened with and give the answer the test set.
struct ScriptedPickers {
  std::vector<FinalDatePickerInputs> periodAsks;
  std::optional<FinalDateSelection> periodAnswer;
  struct CompareAsk {
    std::optional<FinalDateSelection> compare;
    FinalDateSelection main;
    FinalCompareRelation relation;
  };
  std::vector<CompareAsk> compareAsks;
  std::optional<FinalCompareChoice> compareAnswer;
  // The deck's pickers over this record, which must outlive them.
  OnbSalesSwipeServicesPtr services() {
    class Noting : public OnbSalesSwipeServices {
     public:
      explicit Noting(ScriptedPickers& record) : record_(record) {}
      QCoro::Task<std::optional<FinalDateSelection>> choosePeriod(DialogHost*, FinalDatePickerInputs in) override {
        // The ask is noted before the answer is given, and the coroutine ends without suspending.
        // A QCoro task starts running at once, so tests can look at the ask straight after opening
        // a picker, with no settle() between. The dialog host is ignored, so none is needed.
        record_.periodAsks.push_back(in);
        co_return record_.periodAnswer;
      }
      QCoro::Task<std::optional<FinalCompareChoice>> chooseCompare(DialogHost*, std::optional<FinalDateSelection> c,
                                                                   FinalDateSelection m,
                                                                   FinalCompareRelation r) override {
        record_.compareAsks.push_back({c, m, r});
        co_return record_.compareAnswer;
      }

     private:
      ScriptedPickers& record_;
    };
    return std::make_shared<Noting>(*this);
  }
};

// The text is copied into QStrings here. Callers may pass the result of toLatin1() directly, since
// that temporary byte array lives until the call has returned.
FinalDateSelection range(const char* from, const char* to, const char* label = "Custom range") {
  FinalDateSelection s;
  s.fromYmd = QString::fromLatin1(from);
  s.toYmd = QString::fromLatin1(to);
  s.label = QString::fromLatin1(label);
  return s;
}

TEST_F(SalesDeck, ThePeriodPickerOpensCappedAndItsAnswerApplies) {
  ScriptedPickers pickers;
  auto d = deck();
  d->setServices(pickers.services());
  // A picker's answer is applied only while the deck is shown. Without this line the picks below
  // would be dropped, just as the last step of the test expects after setShown(false).
  d->setShown(true);
  d->start();
  settle();
  d->changeMainPeriod();
  ASSERT_EQ(pickers.periodAsks.size(), 1u);
  EXPECT_EQ(pickers.periodAsks[0].title, u"Choose period"_s);
  EXPECT_FALSE(pickers.periodAsks[0].mustNotOverlap);
  EXPECT_EQ(pickers.periodAsks[0].latestYmd, u"20240510"_s) << "no books end known: up to today";
  EXPECT_EQ(pickers.periodAsks[0].earliestYmd, u"20000101"_s);
  EXPECT_EQ(pickers.periodAsks[0].initial.fromYmd, d->period().from);
  EXPECT_EQ(pickers.periodAsks[0].initial.label, d->period().label);
  // The first read was still held when the picker opened above, so that ask could not know the
  // books' end. Releasing it with a date now lets the next ask show the earlier cap.
  cloud.calls[0]->booksEnd = u"20240331"_s;
  cloud.calls[0]->go->fire();
  settle();

  // Dismissed, or the current range again: nothing is read.
  d->changeMainPeriod();
  EXPECT_EQ(pickers.periodAsks[1].latestYmd, u"20240331"_s) << "capped at the books' end";
  pickers.periodAnswer = range(d->period().from.toLatin1(), d->period().to.toLatin1());
  d->changeMainPeriod();
  settle();
  EXPECT_EQ(cloud.calls.size(), 1u);

  pickers.periodAnswer = range("20240101", "20240131", "January");
  d->changeMainPeriod();
  settle();
  ASSERT_EQ(cloud.calls.size(), 2u);
  EXPECT_EQ(d->period().label, u"January"_s);
  EXPECT_EQ(cloud.calls[1]->args["fromDate"], "20240101");
  EXPECT_EQ(cloud.calls[1]->args["compareFromDate"], "20230101") << "the same dates a year earlier";

  // With the comparison on, the main period must keep clear of it.
  d->toggleCompare();
  // The comparison in force is January 2023, which came with the January 2024 pick. Switching it
  // on is what makes the picker ask for a main period and pass that range as the one to avoid.
  settle();
  pickers.periodAnswer.reset();
  d->changeMainPeriod();
  EXPECT_EQ(pickers.periodAsks.back().title, u"Choose main period"_s);
  ASSERT_TRUE(pickers.periodAsks.back().mustNotOverlap);
  EXPECT_EQ(pickers.periodAsks.back().mustNotOverlap->fromYmd, u"20230101"_s);

  // A deck closed while its picker was open drops the answer.
  const std::size_t reads = cloud.calls.size();
  // February 2024 is new and clear of the comparison, so it would cause a read on a shown deck.
  // The scripted picker answers at once, so hiding the deck just before opening it stands for
  // closing it while the picker is up.
  pickers.periodAnswer = range("20240201", "20240229");
  d->setShown(false);
  d->changeMainPeriod();
  settle();
  EXPECT_EQ(cloud.calls.size(), reads);
}

TEST_F(SalesDeck, TheComparePickerSwitchesOnOrSetsBothRanges) {
  ScriptedPickers pickers;
  auto d = deck();
  d->setServices(pickers.services());
  d->setShown(true);
  d->start();
  settle();
  const OnbPeriod p = d->period();
  FinalCompareChoice same;
  // The label "x" is not the preset's own. Since the period must still equal `p` afterwards, a
  // choice is compared by its dates, and a new label on the same ranges does not turn the preset
  // into a custom period.
  same.main = range(p.from.toLatin1(), p.to.toLatin1(), "x");
  same.relation = FinalCompareRelation::custom;
  same.comparison = range(p.compareFrom.toLatin1(), p.compareTo.toLatin1());
  pickers.compareAnswer = same;
  d->openCompare();
  settle();
  ASSERT_EQ(pickers.compareAsks.size(), 1u);
  EXPECT_EQ(pickers.compareAsks[0].relation, FinalCompareRelation::lastYear) << "a preset compares with last year";
  EXPECT_EQ(pickers.compareAsks[0].main.label, p.label);
  EXPECT_TRUE(d->compare()) << "the same ranges only switch the comparison on";
  EXPECT_EQ(d->period(), p);
  ASSERT_EQ(cloud.calls.size(), 2u);
  d->openCompare();
  settle();
  EXPECT_TRUE(d->compare()) << "the compare picker never switches it off";
  EXPECT_EQ(cloud.calls.size(), 2u);

  FinalCompareChoice overlapping;
  overlapping.main = range("20240101", "20240331", "Quarter");
  overlapping.relation = FinalCompareRelation::custom;
  // March 2024 lies in both ranges. The pair is dropped as a whole: the new main period is not
  // applied on its own, and no read is made.
  overlapping.comparison = range("20240301", "20240430");
  pickers.compareAnswer = overlapping;
  d->openCompare();
  settle();
  EXPECT_EQ(cloud.calls.size(), 2u) << "overlapping ranges are dropped";

  FinalCompareChoice fresh = overlapping;
  // The comparison now ends on 31 December 2023, the day before the main period starts. Ranges
  // that touch without sharing a day are accepted. The comparison's label is then made from its
  // dates, not taken from the picked label.
  fresh.comparison = range("20231001", "20231231");
  pickers.compareAnswer = fresh;
  d->openCompare();
  settle();
  ASSERT_EQ(cloud.calls.size(), 3u);
  EXPECT_EQ(d->period().label, u"Quarter"_s);
  EXPECT_EQ(d->period().compareLabel, OnbFmt::window(u"20231001"_s, u"20231231"_s));
  EXPECT_EQ(cloud.calls[2]->args["compareFromDate"], "20231001");
  EXPECT_FALSE(onbComparesLastYear(d->period()));
  d->openCompare();
  EXPECT_EQ(pickers.compareAsks.back().relation, FinalCompareRelation::custom);
}

TEST_F(SalesDeck, RankedCardsRevealInStepsAndCollapse) {
  auto d = deck();
  d->start();
  settle();
  // Set while the first read is held, so the answer lists 37 customers. That leaves a last step
  // shorter than ten and lets the label show the true remainder.
  cloud.calls[0]->customers = 37;
  cloud.calls[0]->go->fire();
  settle();
  OnbSalesRankedCard* card = d->parties();
  const auto step = [&] { return std::pair{int(card->view().rows.size()), card->revealLabel()}; };
  EXPECT_EQ(step(), std::pair(5, u"Show top 10"_s));
  EXPECT_EQ(card->note(), u"These 5 of 37 customers: combined share of sales: 99.8%."_s) << "4,990 of net sales of 5,000";
  EXPECT_TRUE(card->showingLine().isEmpty()) << "the deck form leaves the line out beside the concentration note";
  // The card goes from 5 to 10 rows and then adds ten at a time. At 30 of 37 the label offers the
  // 7 that remain, and at 37 it is empty, which is how the card says there is nothing more to
  // reveal.
  const std::vector<std::pair<int, QString>> steps = {
      {10, u"Load 10 more"_s}, {20, u"Load 10 more"_s}, {30, u"Load 7 more"_s}, {37, QString()}};
  for (const auto& expected : steps) {
    d->revealMore(int(OnbRankKind::party));
    EXPECT_EQ(step(), expected);
    EXPECT_TRUE(card->canCollapse());
  }
  d->collapse(int(OnbRankKind::party));
  EXPECT_EQ(step(), std::pair(5, u"Show top 10"_s));
  EXPECT_FALSE(card->canCollapse());
  // Opens the card to ten rows again first; on a card already collapsed to five, the check after
  // the reload would prove nothing.
  d->revealMore(int(OnbRankKind::party));
  d->toggleCompare();
  settle();
  cloud.calls[1]->customers = 37;
  cloud.calls[1]->go->fire();
  settle();
  EXPECT_EQ(card->view().rows.size(), 5u) << "a reload collapses every card";
}

TEST(SalesRankedCard, PlainFormLinesAndShares) {
  OnbSalesSnapshot s;
  s.netSales = 100;
  // Net sales are 100, so each amount is also its percentage. The first three make 90 and the
  // first two 70. The note divides by net sales, while a row's own share divides by the rows
  // listed: 40 / 90, not 40 / 100.
  s.rankedCustomers = {{u"A"_s, 40, {}}, {u"B"_s, 30, {}}, {u"C"_s, 20, {}}, {u"D"_s, 10, {}}};
  OnbRankedCardView v = onbRankedCard(s, OnbRankKind::party, 3, false);
  EXPECT_EQ(v.rows.size(), 3u);
  EXPECT_EQ(v.revealLabel, u"Show top 4"_s);
  EXPECT_EQ(v.showingLine, u"Showing 3 of 4 customers."_s);
  EXPECT_EQ(v.note, u"These 3 of 4 customers: combined share of your sales: 90.0%."_s);
  EXPECT_EQ(onbRankedCard(s, OnbRankKind::party, 2, true).note, u"These 2 of 4 customers: combined share of sales: 70.0%."_s)
      << "the share follows the listed rows";
  EXPECT_DOUBLE_EQ(v.rows[0].share, 40.0 / 90.0) << "a share of the listed rows";
  v = onbRankedCard(s, OnbRankKind::party, 4, false);
  EXPECT_TRUE(v.revealLabel.isEmpty());
  EXPECT_TRUE(v.canCollapse);
  EXPECT_EQ(v.showingLine, u"Showing 4 of 4 customers."_s);

  // B is among the three rows listed, so the combined amount is not a number and the note says NA.
  // The bad row is not skipped to give a share that looks complete.
  s.rankedCustomers[1].amount = std::nan("");
  EXPECT_EQ(onbRankedCard(s, OnbRankKind::party, 3, false).note, u"These 3 of 4 customers: combined share of your sales: NA."_s);
  s.rankedCustomers = {{u"ONLY ONE"_s, 5, {}}};
  EXPECT_EQ(onbRankedCard(s, OnbRankKind::party, 5, true).note, u"ONLY ONE is your only customer in this period."_s);
  // With net sales of zero a share has no base, so the note is left out altogether, even for the
  // single customer named just above.
  s.netSales = 0;
  EXPECT_TRUE(onbRankedCard(s, OnbRankKind::party, 5, true).note.isEmpty());

  // Items: the coverage note from 0.005 on; without item lines the sales ledgers, shown from two.
  s.itemRankingAvailable = true;
  s.rankedItems = {{u"Bolt"_s, 10, {}}};
  // The threshold applies to the size of the amount, not its sign: 0.004 gives no note, while
  // -2500 does and is written as 2.50 K with the Dr suffix.
  s.salesWithoutItemsAmount = 0.004;
  EXPECT_TRUE(onbRankedCard(s, OnbRankKind::item, 5, true).note.isEmpty());
  s.salesWithoutItemsAmount = -2500;
  EXPECT_EQ(onbRankedCard(s, OnbRankKind::item, 5, true).note,
            u"\u20b92.50 K Dr of sales came from vouchers with no item line; they are not ranked as items."_s);
  EXPECT_TRUE(onbItemsCardWorthShowing(s));
  // The card's worth is judged by a different list in each mode. With item ranking available one
  // item is enough; without it the ledgers stand in, and a single ledger would only repeat the
  // total.
  s.itemRankingAvailable = false;
  s.rankedLedgers = {{u"Sales"_s, 10, {}}};
  EXPECT_FALSE(onbItemsCardWorthShowing(s));
  s.rankedLedgers.push_back({u"Sales 2"_s, 5, {}});
  EXPECT_TRUE(onbItemsCardWorthShowing(s));
  EXPECT_EQ(onbRankedCard(s, OnbRankKind::ledger, 5, true).title, u"Where the sales came from"_s);
}

// The books' end explains an empty period only when the period runs past it.
TEST(SalesEmptyMessage, BooksEndOnlyForAPeriodPastIt) {
  OnbSalesSnapshot s;
  s.period = OnbPeriod::custom(QDate(2026, 4, 1), QDate(2026, 6, 30));
  const QString head = u"No sales recorded between "_s + OnbFmt::window(s.period.from, s.period.to) + u'.';
  // The period ends on 30 June 2026. Books that end on that very day cover it and get the plain
  // advice, as do later ones and an unknown end. An end of 15 May falls inside the period, so the
  // message explains the gap instead.
  const struct {
    QString booksEnd;
    QString said;
  } cases[] = {
      {QString(), head + u" Try a wider period."_s},
      {u"20270103"_s, head + u" Try a wider period."_s},
      {u"20260630"_s, head + u" Try a wider period."_s},
      {u"20260515"_s, head + u"\n\nThese books end on 15-May-2026 \u2014 the last sync did not reach this period yet."_s},
  };
  for (const auto& c : cases) {
    s.booksEndYmd = c.booksEnd;
    EXPECT_EQ(onbSalesEmptyMessage(s), c.said) << c.booksEnd.toStdString();
  }
}

// The change and its percentage are given by the caller and not worked out from the two amounts,
// so a case can hold figures that disagree and show which field the words are taken from.
OnbSalesContributionRow crow(const char* label, double amount, double previous = 100, double change = 0,
                             std::optional<double> changePct = std::nullopt) {
  OnbSalesContributionRow r;
  r.label = QString::fromLatin1(label);
  r.ledgerGuid = u"L-"_s + r.label;
  r.amount = amount;
  r.previousAmount = previous;
  r.bills = 1;
  r.sharePct = 10;
  r.change = change;
  r.changePct = changePct;
  return r;
}

TEST(SalesContribution, ChangeWordsLabelsAndBasis) {
  struct Case {
    OnbSalesContributionRow row;
    QString words;
  };
  // Both amounts round to zero and there are no bills, the one combination here that reads as no
  // sale. One bill, or an amount that is not a number, is enough to turn it into new sales.
  OnbSalesContributionRow none = crow("A", 0.004, 0.003);
  none.bills = 0;
  OnbSalesContributionRow billed = none;
  billed.bills = 1;
  OnbSalesContributionRow nan = none;
  nan.amount = std::nan("");
  // The percentage is taken as given: a fall from 2000 to 500 is 75%, yet the words say 12.3%
  // because the row does. With none given it is left out, except when the amount has dropped to
  // about zero, which reads as 100.0%. The sign is carried by the word, and a change of 0.49
  // counts as unchanged.
  const std::vector<Case> cases = {
      {none, u"No sale in these dates"_s},
      {billed, u"New sales this period"_s},
      {nan, u"New sales this period"_s},  // an amount that is not a number is not zero
      {crow("A", 500, 0.003), u"New sales this period"_s},
      {crow("A", 500, 500.49, -0.49), u"Sales were unchanged compared with last year"_s},
      {crow("A", 500, 2000, -1500, -12.3), u"Sales decreased by \u20b91.50 K (12.3%) compared with last year"_s},
      {crow("A", 120000 * 9, 960000, 120000, 12.5), u"Sales increased by \u20b91.20 L (12.5%) compared with last year"_s},
      {crow("A", 3500, 2000, 1500), u"Sales increased by \u20b91.50 K compared with last year"_s},
      {crow("A", 0.001, 2000, -2000), u"Sales decreased by \u20b92 K (100.0%) compared with last year"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(onbChangeWords(c.row), c.words) << c.row.amount << " " << c.row.previousAmount;

  const QDate may(2024, 5, 10);
  EXPECT_EQ(onbContributionComparisonLabel(OnbPeriod::build(OnbPeriodKind::thisFy, may)), u"Same FY period last year"_s);
  EXPECT_EQ(onbContributionComparisonLabel(OnbPeriod::build(OnbPeriodKind::last12Months, may)),
            u"Same 12 months last year"_s);
  const OnbPeriod jan = OnbPeriod::custom(QDate(2024, 1, 1), QDate(2024, 1, 31));
  EXPECT_EQ(onbContributionComparisonLabel(jan), OnbFmt::window(u"20230101"_s, u"20230131"_s));

  OnbSalesContribution c;
  EXPECT_EQ(onbItemContributionBasis(c), u"Item values as recorded, before GST."_s);
  c.residualAmount = 0.004;
  EXPECT_EQ(onbItemContributionBasis(c), u"Item values as recorded, before GST."_s) << "a residual below 0.005 is left out";
  // An amount that is present and zero is printed, while one that was never set is left out. Zero
  // says the figure was worked out; silence says it is not known.
  c.salesWithoutItemsAmount = 0;
  EXPECT_EQ(onbItemContributionBasis(c), u"Item values as recorded, before GST. Sales without item lines \u20b90."_s);
  c.salesWithoutItemsAmount = 340000;
  c.residualAmount = 12500;
  EXPECT_EQ(onbItemContributionBasis(c),
            u"Item values as recorded, before GST. Sales without item lines \u20b93.40 L \u00b7 not allocated to items \u20b912.50 K."_s);
}

TEST(SalesContribution, RowsListedRevealedAndBarred) {
  const OnbPeriod p = OnbPeriod::build(OnbPeriodKind::thisFy, QDate(2024, 5, 10));
  OnbSalesContribution c;
  c.comparisonAvailable = true;
  c.comparisonReason = u"Last year could not be read."_s;
  for (int i = 0; i < 25; ++i) c.customers.push_back(crow(("C" + std::to_string(i)).c_str(), 1000 - i));
  // Two rows that round to zero are placed among the first ones, one on each side of zero. They
  // must not use up places in the first three rows or be counted, so 27 rows give a total of 25.
  c.customers.insert(c.customers.begin() + 2, crow("Tiny", 0.004));
  c.customers.insert(c.customers.begin() + 5, crow("TinyDr", -0.004));
  std::vector<std::pair<int, QString>> steps;
  int shown = 3;
  // Walks the list as a user would: 3, 13, 23, then 25, feeding each result back in as the next
  // count. The loop depends on the label becoming empty once all the rows are shown.
  for (;;) {
    const OnbContributionAnswerView a = onbContributionAnswer(c, OnbContributionView::customers, shown, p);
    EXPECT_EQ(a.total, 25) << "rows below 0.005 are never listed nor counted";
    steps.push_back({int(a.rows.size()), a.loadLabel});
    if (a.loadLabel.isEmpty()) break;
    shown = onbContributionRevealed(shown, a.total);
  }
  const std::vector<std::pair<int, QString>> expected = {
      {3, u"Load next 10"_s}, {13, u"Load next 10"_s}, {23, u"Load next 2"_s}, {25, QString()}};
  EXPECT_EQ(steps, expected);
  const OnbContributionAnswerView a = onbContributionAnswer(c, OnbContributionView::customers, 3, p);
  EXPECT_EQ(a.loadKey, u"sales-contribution-load-customers"_s);
  EXPECT_EQ(a.rows[0].rowKey, u"sales-contribution-customers-C0"_s) << "keyed by the label when the key is empty";
  EXPECT_EQ(a.rows[1].previousLine, u"Same FY period last year \u20b9100"_s);
  EXPECT_TRUE(a.reasonLine.isEmpty()) << "with a comparison the reason stays out";
  EXPECT_TRUE(a.basisLine.isEmpty());

  // A bar is the size of the amount over the largest one, held between 0.015 and 1. So 10 of 1000
  // is raised from 0.01 to 0.015, -500 is drawn as 0.5, and a largest amount of 0 gives the
  // minimum instead of a division by zero.
  EXPECT_DOUBLE_EQ(onbContributionBar(2000, 1000), 1.0);
  EXPECT_DOUBLE_EQ(onbContributionBar(10, 1000), 0.015);
  EXPECT_DOUBLE_EQ(onbContributionBar(-500, 1000), 0.5);
  EXPECT_DOUBLE_EQ(onbContributionBar(10, 0), 0.015);

  c.comparisonAvailable = false;
  c.items = {crow("Tiny", 0.004)};
  const OnbContributionAnswerView items = onbContributionAnswer(c, OnbContributionView::items, 3, p);
  EXPECT_EQ(items.emptyLine, u"No named sales in this view for the period."_s);
  EXPECT_EQ(items.reasonLine, u"Last year could not be read."_s);
  EXPECT_EQ(items.basisLine, u"Item values as recorded, before GST."_s);
  const OnbContributionAnswerView noCompare = onbContributionAnswer(c, OnbContributionView::customers, 3, p);
  EXPECT_TRUE(noCompare.rows[0].previousLine.isEmpty() && noCompare.rows[0].changeLine.isEmpty())
      << "without a comparison the rows show only their share";
  // Unlike customers, which still list their shares without a comparison, places have no rows to
  // show then. The view says NA although a named place with an amount is there.
  c.places = {crow("Pune", 900)};
  const OnbContributionAnswerView places = onbContributionAnswer(c, OnbContributionView::places, 3, p);
  EXPECT_EQ(places.emptyLine, u"Places compared with last year: NA"_s);
  EXPECT_TRUE(places.rows.empty());
  EXPECT_TRUE(places.loadLabel.isEmpty());
}

// A dashboard answer whose contribution holds `n` customers, the first with a blank ledger GUID.
Json contributionAnswer(const Json& args, int n) {
  Json r = echo(args);
  r["summary"] = {{"net_sales", 5000}, {"gross_sales", 5900}, {"gst", 900}, {"invoice_value", 5900}, {"bills", 3}};
  Json rows = Json::array();
  // The first GUID is two spaces rather than missing, so opening that row checks that a blank text
  // counts as no ledger.
  for (int i = 0; i < n; ++i)
    rows.push_back({{"label", "CUSTOMER " + std::to_string(i + 1)},
                    {"ledger_guid", i == 0 ? "  " : "L" + std::to_string(i)},
                    {"amount", 1000 - i},
                    {"previous_amount", 900},
                    {"bills", 1},
                    {"share_pct", 10}});
  r["contribution"] = {{"tabs", Json::array({{{"id", "customers"}, {"sections", Json::array({{{"id", "customer"}, {"rows", rows}}})}}})}};
  return r;
}

TEST_F(SalesDeck, TheContributionCardWaitsFailsRemembersAndOpensRows) {
  using Stage = OnbSalesContributionCard::Stage;
  // Every call answers at once from the script: the snapshot, then the contribution.
  int rows = 7;
  std::size_t failFrom = SIZE_MAX;  // calls from this one on fail
  std::shared_ptr<Latch> gate;       // when set, replies wait for it
  std::vector<QString> names;
  auto route = makeCallRoute([&](QString name, Json args) -> QCoro::Task<Json> {
    names.push_back(name);
    // The latch is copied before the wait, so a reply keeps the one it started on even when the
    // test resets `gate` right after firing it.
    if (const auto g = gate) co_await waitFor(g);
    // The current call is already in `names`, so a failFrom of k lets the first k calls answer and
    // fails the next. Setting it to names.size() + 1 later lets the snapshot through and fails the
    // contribution call after it.
    if (names.size() > failFrom) throw TransportError(TransportError::Kind::Other, u"no line"_s);
    Json r = contributionAnswer(args, rows);
    if (name == u"getFinalSalesContribution"_s) r["page_id"] = "sales.dashboard.contribution";
    co_return r;
  });
  OnbSalesRepository repo(std::make_shared<OnbRemoteDb>(u"C1"_s, route, route));
  OnbSalesSwipeState d;
  d.setRepository(&repo);
  d.setCompanyGuid(u"C1"_s);
  d.setContent(OnbSalesContent::summaryWithContributions);
  EXPECT_EQ(d.contribution()->stage(), Stage::None) << "no read started yet";
  d.start();
  testing_support::pumpUntil([&] { return d.contribution()->stage() != Stage::Skeleton; });
  ASSERT_EQ(d.contribution()->stage(), Stage::Answer) << names.size();
  const auto* card = d.contribution();
  EXPECT_EQ(card->answer().rows.size(), 3u);
  EXPECT_EQ(card->loadLabel(), u"Load next 4"_s);
  d.loadMoreContribution();
  EXPECT_EQ(card->answer().rows.size(), 7u);
  EXPECT_TRUE(card->loadLabel().isEmpty());

  // A customer without a ledger only says so; one with a ledger goes to the host with the period.
  QStringList notices;
  std::vector<QString> opened;
  QObject::connect(&d, &OnbSalesSwipeState::noticeRequested, [&](const QString& t) { notices << t; });
  QObject::connect(&d, &OnbSalesSwipeState::rowOpenRequested,
                   [&](const QString& kind, const QVariantMap& row, const QString& from, const QString&) {
                     opened.push_back(kind + u' ' + row.value(u"ledgerGuid"_s).toString() + u' ' + from);
                   });
  d.openContributionRow(0);
  EXPECT_EQ(notices, QStringList{u"This customer link is unavailable. Refresh Sales and try again."_s});
  EXPECT_TRUE(opened.empty());
  d.openContributionRow(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], u"customer L1 "_s + d.period().from);

  // The chosen view survives a reload; the rows shown go back to 3. A failed read shows the failure card,
  // not the earlier period's answer; its retry shows that answer dimmed, then the new one.
  d.chooseContributionView(int(OnbContributionView::items));
  failFrom = names.size() + 1;  // the snapshot reads, both contribution calls fail
  d.applySelectedDates(u"20240101"_s, u"20240131"_s, u"Custom range"_s, false);
  testing_support::pumpUntil([&] { return d.contribution()->stage() == Stage::Failed; });
  EXPECT_EQ(card->stage(), Stage::Failed);
  EXPECT_EQ(d.contributionView(), OnbContributionView::items);
  failFrom = SIZE_MAX;
  d.chooseContributionView(int(OnbContributionView::customers));
  // Holding the reply keeps the retry open long enough to see the stage between: the earlier
  // period's answer back on the card, dimmed, in place of the failure.
  gate = std::make_shared<Latch>();
  d.retryContribution();
  EXPECT_EQ(card->stage(), Stage::Answer);
  EXPECT_TRUE(card->dimmed()) << "the contribution on show came from an older load";
  gate->fire();
  gate.reset();
  testing_support::pumpUntil([&] { return !d.contribution()->dimmed(); });
  EXPECT_FALSE(card->dimmed());
  EXPECT_EQ(card->answer().rows.size(), 3u);
  EXPECT_TRUE(card->fadeKey().startsWith(u"sales-contribution-1-customers"_s)) << card->fadeKey().toStdString();
}

}  // namespace onb_swipe_sales_test
