// The home money cards' state over scripted final answers on a fake clock: the strip's revision and the keys
// it forgets, the top sellers card's lens, rows and basis, and the outstanding card's tiles, ageing and sides.
#include "app_state/app_date_range.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/value_notifier.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "services/api/api_client.h"
#include "services/local_store/local_company_store.h"
#include "utils/amount_formatter.h"
#include "utils/secure_storage.h"
#include "widgets/home/home_money_cards_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

namespace home_money_cards_test {

using namespace Qt::StringLiterals;

// The calls of one signal, with their arguments.
struct Spy {
  // One entry for each emission, oldest first, holding that emission's arguments in order.
  std::vector<QVariantList> calls;
  int count() const { return int(calls.size()); }
  const QVariantList& operator[](size_t i) const { return calls[i]; }
};
// Records a signal's emissions. The sender is also the context object, so the connection ends with
// it, and the shared pointer keeps the Spy alive for whichever of the slot and the test lasts
// longer. Sender and test share a thread, so the count is up to date as soon as the emitting call
// returns.
template <typename Obj, typename... Args>
std::shared_ptr<Spy> spyOn(Obj* o, void (Obj::*sig)(Args...)) {
  auto spy = std::make_shared<Spy>();
  // Each argument is stored as a copy of its plain type, because a reference passed to the slot
  // may not outlive the emission.
  QObject::connect(o, sig, o, [spy](Args... a) { spy->calls.push_back(QVariantList{QVariant::fromValue(std::decay_t<Args>(a))...}); });
  return spy;
}

// Runs the event loop until the condition holds or five seconds have passed. A condition that
// already holds returns at once without handling any event, so a test that needs queued work done
// must call processEvents itself.
bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asked once more after the loop, so a condition met by the last batch of events still counts;
  // it may run many times and should change nothing.
  return done();
}

// Seeds a kept read under the key; true while it is still kept.
void seed(const QString& key) {
  // The stored value is never looked at; it only has to be there, so that kept can tell whether
  // the key was forgotten.
  auto l = []() -> QCoro::Task<std::optional<int>> { co_return 1; };
  auto t = OnbPreload::once<int>(key, l);
  // Waits for the read to end, so the key holds a finished read by the time seed returns.
  waitForTask(std::move(t));
}
bool kept(const QString& key) { return OnbPreload::futureFor(key).has_value(); }

// OnbPreload's kept reads belong to the whole program, not to a card. They are dropped before and
// after each test, or a read kept by one test would answer the same key in the next without any
// call.
class MoneyCards : public testing::Test {
 protected:
  MoneyCards() { OnbPreload::reset(); }
  ~MoneyCards() override { OnbPreload::reset(); }
  // 10 May 2026 is the "today" behind the 20260510 keys and the "as on 10-May-2026" texts below.
  FakeClock clock{QDateTime(QDate(2026, 5, 10), QTime(6, 0), Qt::UTC)};
  // Declared after the clock, so it is built from a finished FakeClock and destroyed before it.
  ScopedClock scoped{clock};
};

// ---- strip --------------------------------------------------------------------------------------------

struct StripProbes {
  // The companies that have a local copy; a test may add to it while the strip is running.
  QSet<QString> copies;
  // The same answer for whichever company is asked about; empty unless a test sets it.
  std::optional<CompanyType> type;
  // Counted when an ask starts, so a test can wait for an ask even if its answer changes nothing.
  int localAsks = 0, typeAsks = 0;
  // Answers from the probes above, counting the asks; the database reaches no cloud.
  struct Services final : HomeUspStripServices {
    // Holds a reference, so the probes must outlive the strip; the tests declare the probes first
    // for that reason.
    explicit Services(StripProbes& p) : p(p) {}
    QCoro::Task<bool> hasLocalCopy(QString g) override {
      ++p.localAsks;
      co_return p.copies.contains(g);
    }
    QCoro::Task<std::optional<CompanyType>> companyType(QString) override {
      ++p.typeAsks;
      co_return p.type;
    }
    std::shared_ptr<OnbRemoteDb> db(const QString& g) override {
      // The database still carries the company it was made for, which is how a test checks that
      // the sales reader belongs to the right one.
      return std::make_shared<OnbRemoteDb>(g, CallRoutePtr{}, CallRoutePtr{});
    }
    StripProbes& p;
  };
  void install(HomeUspStripState& s) { s.setServices(std::make_shared<Services>(*this)); }
};

// Follows one strip through no company, a company with a copy, a refresh, a company without a copy
// and another with one. The revision goes 0, 1, 2, stays at 2, then 3.
TEST_F(MoneyCards, StripRaisesItsRevisionWhenACopyIsFoundOrTheHostRefreshes) {
  {  // no company: nothing shown, nothing asked
    StripProbes p;
    HomeUspStripState strip;
    p.install(strip);
    strip.start();
    // One pass of the loop gives a wrongly queued ask the chance to run before the counters are
    // read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip.showsCards());
    EXPECT_EQ(p.localAsks + p.typeAsks, 0);
    EXPECT_EQ(strip.sales(), nullptr);
  }
  // One key of each form the cards use: sales with and without a period, sales top rows, and
  // outstanding reads for either side, for another day, whole and top. The last one belongs to
  // another company and is the control.
  for (const QString& key : {u"sales:C1"_s, u"sales:C1:last12Months"_s, onbOsKey(u"C1"_s, OnbOsSide::receivable, u"20250305"_s),
                             onbOsKey(u"C1"_s, OnbOsSide::payable, u"20250305"_s),
                             onbOsKey(u"C1"_s, OnbOsSide::payable, u"20250304"_s, true),
                             onbOsTopKey(u"C1"_s, OnbOsSide::receivable, u"20250305"_s), u"sales:C1:20250401:20250305:top"_s,
                             u"sales:C2"_s})
    seed(key);
  StripProbes p;
  p.copies = {u"C1"_s};
  p.type = CompanyType::trading;
  HomeUspStripState strip;
  p.install(strip);
  strip.setCompanyGuid(u"C1"_s);
  strip.start();
  // The copy and the type are separate asks that may end in either order, so both are waited for.
  ASSERT_TRUE(waitUntil([&] { return strip.revision() == 1 && strip.companyType().has_value(); }));
  EXPECT_EQ(strip.companyTypeText(), u"trading"_s);
  // None of the three may be kept; forgetting goes by company, so the period and the top part of a
  // key make no difference.
  EXPECT_FALSE(kept(u"sales:C1"_s) || kept(u"sales:C1:last12Months"_s) || kept(u"sales:C1:20250401:20250305:top"_s));
  EXPECT_FALSE(kept(onbOsKey(u"C1"_s, OnbOsSide::receivable, u"20250305"_s)) ||
               kept(onbOsKey(u"C1"_s, OnbOsSide::payable, u"20250305"_s)) ||
               kept(onbOsKey(u"C1"_s, OnbOsSide::payable, u"20250304"_s, true)) ||
               kept(onbOsTopKey(u"C1"_s, OnbOsSide::receivable, u"20250305"_s)))
      << "every day's position of the company is forgotten";
  EXPECT_TRUE(kept(u"sales:C2"_s)) << "another company's reads stay";
  ASSERT_NE(strip.sales(), nullptr);
  EXPECT_EQ(strip.sales()->db()->companyGuid(), u"C1"_s);

  // The same type again rebuilds nothing; a refresh forgets, raises and resolves again.
  seed(u"sales:C1"_s);
  // Connected only now, so the emissions of the start are not in the count.
  auto partsp = spyOn(&strip, &HomeUspStripState::partsChanged);
  Spy& parts = *partsp;
  // The refresh works within the call: the revision and the forgotten key are checked before any
  // event is handled. Only the type's answer comes later.
  strip.setRefreshTick(1);
  EXPECT_EQ(strip.revision(), 2);
  EXPECT_FALSE(kept(u"sales:C1"_s));
  ASSERT_TRUE(waitUntil([&] { return p.typeAsks == 2; }));
  QCoreApplication::processEvents();
  // The one emission is the refresh's own; the second type answer equals the first and adds none.
  EXPECT_EQ(parts.count(), 1) << "the type resolved to the same value: no rebuild";

  // A company without a copy keeps the revision; one with a copy raises it.
  strip.setCompanyGuid(u"C3"_s);
  // The second look for a copy in this test: the first was C1's, and the refresh in between asked
  // for the type alone.
  ASSERT_TRUE(waitUntil([&] { return p.localAsks == 2; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(strip.revision(), 2);
  // Added before the switch, because the look for a copy may begin inside the setter.
  p.copies.insert(u"C4"_s);
  strip.setCompanyGuid(u"C4"_s);
  ASSERT_TRUE(waitUntil([&] { return strip.revision() == 3; }));
}

// A change in the device's local copies rebuilds the sales reader, looks for a copy again, forgets the cached
// The top sellers card of company C1, of `type`, started over `sales`.
void startTopSellers(HomeTopSellersCardState& c, OnbSalesRepository& sales, CompanyType type) {
  // The card gets a plain pointer, so the caller's repository must outlive it. Reader, company and
  // type are set before the start, so that the first read already has all three.
  c.setSales(&sales);
  c.setCompanyGuid(u"C1"_s);
  c.setCompanyType(type);
  c.start();
}

// The strip started for `company` over the probes; true once it asked for the local copy and the type once each.
bool startStrip(StripProbes& p, HomeUspStripState& strip, const QString& company) {
  p.install(strip);
  strip.setCompanyGuid(company);
  strip.start();
  // Exactly one of each: a strip that asked twice at its start could step past this count and fail
  // the wait.
  const bool asked = waitUntil([&] { return p.localAsks == 1 && p.typeAsks == 1; });
  // The counters rise when the asks begin; this pass lets their answers reach the strip before the
  // caller looks at it.
  QCoreApplication::processEvents();
  return asked;
}

// reads and raises the revision; a stopped strip no longer listens.
TEST_F(MoneyCards, StripStartsOverWhenTheLocalStoreChanges) {
  // C5 has no copy at first, so the revision is still 0 and each later step can be traced to one
  // bump.
  StripProbes p;
  HomeUspStripState strip;
  ASSERT_TRUE(startStrip(p, strip, u"C5"_s));
  ASSERT_EQ(strip.revision(), 0);
  // Kept for its address alone; it is not followed after the change.
  const OnbSalesRepository* before = strip.sales();
  seed(u"sales:C5"_s);

  // The bump raises the revision, replaces the reader and forgets the reads within the call. The
  // new look for a copy runs on its own and finds nothing here, so the revision stays at 1.
  LocalCompanyStore::revision().bump();
  EXPECT_EQ(strip.revision(), 1);
  EXPECT_NE(strip.sales(), before) << "a new sales reader";
  EXPECT_FALSE(kept(u"sales:C5"_s));
  ASSERT_TRUE(waitUntil([&] { return p.localAsks == 2; })) << "the copy is looked for again";

  // Found this time: one more.
  p.copies.insert(u"C5"_s);
  LocalCompanyStore::revision().bump();
  // From 1 to 3: the bump itself makes it 2 and the found copy makes it 3.
  ASSERT_TRUE(waitUntil([&] { return strip.revision() == 3; }));

  strip.stop();
  // This bump would raise the revision if the strip were still listening; the pass of the loop
  // covers a late answer as well.
  LocalCompanyStore::revision().bump();
  QCoreApplication::processEvents();
  EXPECT_EQ(strip.revision(), 3);
}

// The helper has waited for both asks and one more pass of the loop, so the zero is a settled
// value and not just an early look.
TEST_F(MoneyCards, AStripWithoutACopyStaysAtRevisionZero) {
  StripProbes p;
  HomeUspStripState strip;
  ASSERT_TRUE(startStrip(p, strip, u"C9"_s));
  EXPECT_EQ(strip.revision(), 0);
}

// ---- top sellers ----------------------------------------------------------------------------------------

Json rankedRows(int n, bool withShare = true) {
  // Rows already in rank order: for n = 3 the amounts are 3000, 2000 and 1000. The labels are in
  // capitals, so the card's own casing of names has something to change.
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) {
    Json r = {{"label", "ROW " + std::to_string(i + 1)}, {"amount", 1000.0 * (n - i)}};
    // A fixed share, not worked out from the amounts; left out, it makes the card show "NA of
    // sales".
    if (withShare) r["share_pct"] = 10.0;
    rows.push_back(r);
  }
  return rows;
}

// A sales cloud with one canned answer, shaped by its fields. A test changes a field and then
// starts or retries a card; the change is seen only by reads that really reach the route.
struct SalesScript {
  int customers = 3, items = 3;
  bool itemLines = true, shares = true, fail = false;
  // Added to the summary only when not empty, so by default the answer says nothing about where
  // the books end.
  std::string booksEnd, effectiveTo;
  int calls = 0;
  Json reply(const Json& sel) const {
    Json summary = {{"net_sales", 1000}, {"gross_sales", 1000}, {"gst", 0}, {"invoice_value", 1000}, {"bills", 4}};
    if (!booksEnd.empty()) summary["books_end_ymd"] = booksEnd;
    if (!effectiveTo.empty()) summary["effective_to_ymd"] = effectiveTo;
    Json tabs = Json::array({{{"id", "parties"}, {"sections", Json::array({{{"id", "customer"}, {"rows", rankedRows(customers, shares)}}})}}});
    // Without this tab the answer has no item lines at all, which is what makes a trading
    // company's card rank clients.
    if (itemLines)
      tabs.push_back({{"id", "items_ledgers"}, {"sections", Json::array({{{"id", "item"}, {"rows", rankedRows(items, shares)}}})}});
    // The selection is echoed from the request, because the reader refuses an answer for another
    // company or other dates.
    return {{"page_id", "sales.dashboard"},
            {"selection", {{"company_guid", sel["companyGuid"]}, {"from_date", sel["fromDate"]}, {"to_date", sel["toDate"]},
                           {"previous_from_date", sel["compareFromDate"]}, {"previous_to_date", sel["compareToDate"]}}},
            {"summary", summary},
            {"contribution", {{"tabs", tabs}}}};
  }
  // The route keeps a pointer to this script, so the script must outlive the repository and any
  // card reading through it.
  std::shared_ptr<OnbSalesRepository> repo() {
    const CallRoutePtr rpc = makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> {
      // Counted before a scripted failure, so failed reads are in the count too.
      ++calls;
      if (fail) throw FormatError(u"Sales answer is missing net sales"_s);
      // An EXPECT and not an ASSERT: a fatal assertion leaves by a plain return, which a coroutine
      // may not contain.
      EXPECT_EQ(name, u"getFinalSalesDashboard"_s);
      co_return reply(args);
    });
    return std::make_shared<OnbSalesRepository>(std::make_shared<OnbRemoteDb>(u"C1"_s, rpc, rpc));
  }
};

// Gives each test a started and settled top sellers card over the script.
class TopSellers : public MoneyCards {
 protected:
  // Loaded and failed both count as settled, so the tests of failures use this helper as well. The
  // arguments of the script must be set before the call.
  std::unique_ptr<HomeTopSellersCardState> card(std::optional<CompanyType> type = CompanyType::trading) {
    // Each call replaces the fixture's repository, and the card holds a plain pointer to it, so an
    // earlier card must not be made to read again after the next one is asked for.
    repo = script.repo();
    auto c = std::make_unique<HomeTopSellersCardState>();
    c->setSales(repo.get());
    c->setCompanyGuid(u"C1"_s);
    c->setCompanyName(u"Acme"_s);
    c->setCompanyType(type);
    c->start();
    EXPECT_TRUE(waitUntil([&] { return (c->status() != ScreenState::Status::Loading && c->status() != ScreenState::Status::Idle); }));
    return c;
  }
  SalesScript script;
  // Declared after the script, so it is released first and its route never outlives the script it
  // points to.
  std::shared_ptr<OnbSalesRepository> repo;
};

// The default period depends on the day: on 10 April it is the last 12 months, on 10 May the
// financial year that began on 1 April.
TEST_F(TopSellers, OpensOnTheDefaultPeriodOfTheDay) {
  clock.setNow(QDateTime(QDate(2026, 4, 10), QTime(6, 0), Qt::UTC));
  EXPECT_EQ(card()->periodLabel(), u"Last 12 months"_s);
  // Without the reset the second card could meet reads kept by the first.
  OnbPreload::reset();
  clock.setNow(QDateTime(QDate(2026, 5, 10), QTime(6, 0), Qt::UTC));
  auto c = card();
  EXPECT_EQ(c->periodLabel(), u"This FY"_s);
  // The default period's key carries its dates: another day's default period is another read.
  EXPECT_EQ(c->key(), u"sales:C1:20260401:20260510"_s);
}

TEST_F(TopSellers, TheLensFollowsTheTypeAndTheItemLines) {
  script.customers = 2;  // two clients, three items: the rows tell which list is ranked
  // With two clients and two rows all of them fit, so the footnote gives the plain count and no
  // "Top 3 of".
  auto services = card(CompanyType::services);
  EXPECT_EQ(services->title(), u"Top clients"_s) << "services rank clients even with item lines";
  EXPECT_EQ(services->rows().size(), 2);
  EXPECT_TRUE(services->footnote().startsWith(u"2 clients · "_s)) << services->footnote().toStdString();
  EXPECT_FALSE(services->footnote().contains(u"These books"_s));
  script.customers = 3;
  // The key holds company and dates but not the script's shape, so a kept answer with item lines
  // would be served again without this.
  OnbPreload::reset();
  script.itemLines = false;
  auto trading = card(CompanyType::trading);
  EXPECT_EQ(trading->title(), u"Top clients"_s);
  // The explanation is for a company that would have ranked items; the services card above ranks
  // clients by choice and must not carry it.
  EXPECT_TRUE(trading->footnote().endsWith(u". These books record no stock items, so this ranks clients instead."_s))
      << trading->footnote().toStdString();
}

TEST_F(TopSellers, RowsAndBasis) {
  auto three = card();
  EXPECT_EQ(three->title(), u"Top selling items"_s);
  ASSERT_EQ(three->rows().size(), 3);
  // Three rows for three items, so the whole list is shown and counted; the date is the first day
  // of the period.
  EXPECT_TRUE(three->footnote().startsWith(u"3 items · 01-Apr-2026 to "_s)) << three->footnote().toStdString();
  const QString share = three->rows()[0].share;
  // Only the two ends are checked, so the number's decimals and sign are left to the formatter.
  EXPECT_TRUE(share.startsWith(u"10"_s) && share.endsWith(u" of sales"_s)) << share.toStdString();
  OnbPreload::reset();
  // More items than the card shows: the footnote must give the full 250 while the rows stop at
  // three.
  script.items = 250;
  script.shares = false;
  auto many = card();
  EXPECT_TRUE(many->footnote().startsWith(u"Top 3 of 250 items · "_s)) << many->footnote().toStdString();
  EXPECT_EQ(many->rows()[0].share, u"NA of sales"_s);
  // Compared in lower case, because the card changes the casing of the label "ROW 1".
  EXPECT_EQ(many->rows()[0].name.toLower(), u"row 1"_s);
  EXPECT_FALSE(many->footnote().endsWith(u"."_s)) << "nothing appended, no full stop";
}

// The books stop on 30 April, ten days before the period's end on 10 May, so the footnote gains a
// sentence about the last sales day and closes with a full stop.
TEST_F(TopSellers, BooksEndingEarlyNameTheLastSalesDay) {
  script.booksEnd = "20260430";
  script.effectiveTo = "20260430";
  auto c = card();
  EXPECT_TRUE(c->footnote().contains(u". Sales to "_s)) << c->footnote().toStdString();
  EXPECT_TRUE(c->footnote().endsWith(u"."_s));
}

// Picks the same range, another range and the first one again, then follows a failed read through
// its retry.
TEST_F(TopSellers, PickingRangesAndRetrying) {
  auto c = card();
  const OnbPeriod opening = c->period();
  const int calls = script.calls;
  // Same dates under another label: the card compares the range and not the label, so neither a
  // read nor a new label follows.
  c->pick(opening.from, opening.to, u"Own dates"_s);
  EXPECT_EQ(script.calls, calls) << "the same range reads nothing";
  EXPECT_EQ(c->periodLabel(), u"This FY"_s);
  c->pick(u"20260401"_s, u"20260430"_s, u"April"_s);
  ASSERT_TRUE(waitUntil([&] { return (c->status() != ScreenState::Status::Loading && c->status() != ScreenState::Status::Idle); }));
  EXPECT_EQ(c->periodLabel(), u"April"_s);
  // A picked range has "range" in its key, which keeps it apart from a default period that happens
  // to have the same dates.
  EXPECT_EQ(c->key(), u"sales:C1:range:20260401:20260430"_s);
  c->pick(opening.from, opening.to, u"Own dates"_s);
  EXPECT_EQ(c->periodLabel(), u"This FY"_s) << "the opening range brings its own label back";
  EXPECT_EQ(c->period(), opening);
  // Lets this card finish before the kept reads are dropped and the next card replaces the
  // repository it reads through.
  ASSERT_TRUE(waitUntil([&] { return (c->status() != ScreenState::Status::Loading && c->status() != ScreenState::Status::Idle); }));

  OnbPreload::reset();
  script.fail = true;
  auto failed = card();
  EXPECT_EQ(failed->status(), ScreenState::Status::Failed);
  EXPECT_EQ(failed->message(), u"Couldn't read your sales."_s);
  // With no answer there is no telling whether items or clients would be ranked, so the title
  // names neither.
  EXPECT_EQ(failed->title(), u"What earns the most"_s);
  script.fail = false;
  // The baseline is taken after the failed read, so the count below is the retry's alone: exactly
  // one more call.
  const int before = script.calls;
  failed->retry();
  ASSERT_TRUE(waitUntil([&] { return (failed->status() != ScreenState::Status::Loading && failed->status() != ScreenState::Status::Idle); }));
  EXPECT_EQ(script.calls, before + 1);
  EXPECT_EQ(failed->status(), ScreenState::Status::Loaded);
}

// ---- outstanding ----------------------------------------------------------------------------------------

struct OsScript {
  // Breaks both the receivables dashboard and its ageing; the payables branch does not look at it.
  bool receivableFails = false;
  int booksMoves = 0;  // receivables reads that end as the books changed meanwhile
  int refreshesHere = 0;  // receivables reads ended by a refresh of the read cache in this program
  // Two bands lie just either side of zero to test hiding, and one is well below zero, which must
  // still be shown.
  Json recBands = {{"Not due", 1000.0}, {"0-30", 0.005}, {"31-60", -0.005}, {"91+", -250.0}};
  Json payBands = {{"0-30", 500.0}};
  // One party with a bill date, so the biggest line has a name to show and a day to count from.
  Json recParties = Json::array({{{"company_guid", "C1"}, {"ledger_guid", "L1"}, {"customer", "Big Co"}, {"amount", 900}, {"oldest_bill_date", "20260402"}}});
  // The first counts receivables dashboard calls, including those that end in an error; the second
  // counts payables calls, of which one card makes two.
  int dashboards = 0, payables = 0;
  // Builds the labels and the counts from the amounts, one bill to a band, so the three parts
  // cannot disagree.
  static Json totalsOf(const Json& bands) {
    Json labels = Json::array(), counts = Json::object();
    for (auto it = bands.begin(); it != bands.end(); ++it) {
      labels.push_back(it.key());
      counts[it.key()] = 1;
    }
    return {{"bands", labels}, {"band_amounts", bands}, {"band_counts", counts}};
  }
  // One route for both sides, told apart by the call's name. It keeps a pointer to this script,
  // which must outlive the cards. The scripted troubles are tried in order: a broken connection, a
  // refresh here, then books that moved.
  CallRoutePtr rpc() {
    return makeCallRoute([this](QString name, Json a) -> QCoro::Task<Json> {
      const Json args = a;
      if (name == u"getFinalReceivablesDashboard") {
        ++dashboards;
        if (receivableFails) throw TransportError(TransportError::Kind::ConnectionRefused, u"down"_s);
        if (refreshesHere > 0) {
          // What the cloud client does with a read in flight when any cached read is let go meanwhile.
          --refreshesHere;
          // The key has nothing to do with receivables. Letting it go before the same 409 is the
          // one difference from the branch below, and it is what lets the card tell a refresh in
          // this program from books that really changed.
          OnbPreload::forget(u"sales:elsewhere"_s);
          throw ApiException(409, u"receivables_changed"_s, u"The books changed while loading. Please try again."_s);
        }
        if (booksMoves > 0) {
          // Used up one read at a time, so after this many errors the next read succeeds.
          --booksMoves;
          throw ApiException(409, u"receivables_changed"_s, u"The books changed while loading. Please try again."_s);
        }
        // Company and day are echoed from the request, as the reader is given a scope to match. No
        // customers_owing count is sent here.
        co_return Json{{"answer", {{"report_id", "R1"}, {"state", "available"},
                                   {"scope", {{"company_guid", args["companyGuid"]}, {"as_on", args["asOnDate"]}}},
                                   {"export_rows", recParties},
                                   {"company_totals", {{"total_owed", 1234.5}, {"customer_credit_total", 0}, {"customers_in_credit", 0}}}}}};
      }
      if (name == u"getFinalReceivablesAgeing") {
        if (receivableFails) throw TransportError(TransportError::Kind::ConnectionRefused, u"down"_s);
        co_return Json{{"page_id", "receivables.ageing"}, {"company_guid", args["company_guid"]}, {"to_date", args["to_date"]},
                       {"method", args["method"]}, {"clock", args["clock"]}, {"answer", {{"totals", totalsOf(recBands)}}}};
      }
      // Any name not handled above lands here and is counted as a payables call.
      ++payables;
      const Json owed = Json::array({{{"company_guid", "C1"}, {"ledger_guid", "S1"}, {"supplier", "Mill"}, {"amount", 500}}});
      co_return Json{{"question_id", "payables.position"}, {"state", "available"},
                     {"scope", {{"company_guid", args["company_guid"]}, {"as_on", args["as_on"]}, {"method", args["method"]}, {"clock", args["clock"]}}},
                     {"owed_rows", owed},
                     {"position", {{"totals", {{"total_owed", 500}, {"supplier_overpaid_total", 0}, {"suppliers_overpaid", 0}}}}},
                     {"ageing", {{"state", "available"}, {"totals", totalsOf(payBands)}}}};
    });
  }
};

// Sets the two things that outlive a card, the app's date range and the side remembered for the
// company, before each test.
class Outstanding : public MoneyCards {
 protected:
  Outstanding() {
    // The range ends on the clock's own day, so by default the as-on day needs no holding back.
    AppDateRange::set(QDate(2026, 4, 1), QDate(2026, 5, 10));
    testing_support_clear();
  }
  // The remembered side is in storage and survives from test to test; without this a test that
  // swapped to payable would decide which side the next one opens on.
  static void testing_support_clear() { waitForTask(SecureStorage::saveHomeOutstandingSide(u"C1"_s, u"receivable"_s)); }
  std::unique_ptr<HomeOutstandingCardState> card() {
    auto c = std::make_unique<HomeOutstandingCardState>();
    c->setRpc(script.rpc());
    c->setCompanyGuid(u"C1"_s);
    c->setCompanyName(u"Acme"_s);
    c->start();
    // A side is done when its read ended, well or badly, so this helper also serves the tests
    // where one side fails. The card's status is waited for separately where a test needs it.
    EXPECT_TRUE(waitUntil([&] { return c->sideDone(OnbOsSide::receivable) && c->sideDone(OnbOsSide::payable); }));
    return c;
  }
  OsScript script;
};

TEST_F(Outstanding, TilesAndAgeingOfTheShownSide) {
  auto c = card();
  const QList<OutstandingTile> tiles = c->tiles();
  ASSERT_EQ(tiles.size(), 2);
  // One row gives the singular word, and the day is the as-on day and not the range's start.
  EXPECT_EQ(tiles[0].basis, u"1 customer · as on 10-May-2026"_s);
  EXPECT_EQ(tiles[1].basis, u"1 supplier · as on 10-May-2026"_s);
  EXPECT_EQ(c->ageingTitle(), u"Ageing · money to collect"_s);
  QStringList labels;
  for (const HomeAgeBand& b : c->bands()) labels << b.label;
  // Hiding goes by distance from zero and not by sign, so a large credit keeps its band.
  EXPECT_EQ(labels, (QStringList{u"Not due"_s, u"91+"_s})) << "bands of 0.005 and -0.005 hidden, -250 shown";
  // Of the bands left after hiding, the last one is marked as the oldest.
  EXPECT_TRUE(c->bands()[1].oldest);
  EXPECT_EQ(c->biggest().name, u"Biggest · Big Co"_s);
  // Only the first word is checked; how the day is written is left open.
  EXPECT_TRUE(c->biggest().since.startsWith(u"since "_s));

  auto openedp = spyOn(c.get(), &HomeOutstandingCardState::openRequested);
  Spy& opened = *openedp;
  c->openBiggest();
  ASSERT_EQ(opened.count(), 1);
  // The signal carries the screen's name first and its arguments as a map second.
  EXPECT_EQ(opened[0][0].toString(), u"customerAnalysis"_s);
  EXPECT_EQ(opened[0][1].toMap()[u"ledgerGuid"_s].toString(), u"L1"_s);
}

TEST_F(Outstanding, TinyBandsLeaveAnEmptyBarAndPartiesWithoutBandsNoBar) {
  // Both amounts are close enough to zero to be hidden, although the answer does hold bands.
  script.recBands = {{"Not due", 0.004}, {"0-30", -0.01}};
  auto tiny = card();
  // The bar depends on the answer having bands at all, not on any being left to draw. With an
  // empty map of bands there is no bar.
  EXPECT_TRUE(tiny->barShown());
  EXPECT_TRUE(tiny->bands().empty());
  OnbPreload::reset();
  script.recBands = Json::object();
  auto none = card();
  EXPECT_FALSE(none->barShown());
  EXPECT_TRUE(none->biggest().shown) << "the biggest party still shows";
}

TEST_F(Outstanding, PayStoresTheSideOnceAndARememberedPayableSwitchesAfterTheRead) {
  auto c = card();
  // The swap stores the side for the company; reading it back from storage proves more than the
  // card's own text does.
  c->swap(u"payable"_s);
  EXPECT_EQ(c->sideText(), u"payable"_s);
  EXPECT_EQ(waitForTask(SecureStorage::getHomeOutstandingSide(u"C1"_s)), std::optional<QString>(u"payable"_s));
  // The signal belongs to the base class, so the template argument is named; left to deduction,
  // the card's type and the signal's class would not match.
  auto changedp = spyOn<OneSignalScreenState>(c.get(), &HomeOutstandingCardState::changed);
  Spy& changed = *changedp;
  c->swap(u"payable"_s);
  EXPECT_EQ(changed.count(), 0) << "the same side again does nothing";
  EXPECT_EQ(c->ageingTitle(), u"Ageing · money to pay"_s);
  // Both sides were read at the start, so a swap only changes which one is shown; the single
  // dashboard call is the first card's.
  EXPECT_EQ(script.dashboards, 1) << "switching reads nothing";

  OnbPreload::reset();
  auto again = std::make_unique<HomeOutstandingCardState>();
  again->setRpc(script.rpc());
  again->setCompanyGuid(u"C1"_s);
  again->start();
  // The remembered side is fetched after the start, so the switch to payable is waited for and not
  // expected at once.
  ASSERT_TRUE(waitUntil([&] { return again->sideText() == u"payable"; }));
  // Lets both reads end before the card and the script go away.
  ASSERT_TRUE(waitUntil([&] { return again->sideDone(OnbOsSide::payable) && again->sideDone(OnbOsSide::receivable); }));
}

// The as-on day is the range's later end, held back to today, and only a change in that day is
// worth a new read.
TEST_F(Outstanding, DatesFollowTheRangeAndOnlyANewAsOnReloads) {
  AppDateRange::set(QDate(2026, 4, 1), QDate(2026, 6, 30));
  auto c = card();
  EXPECT_EQ(c->asOnYmd(), u"20260510"_s) << "a range ending next month uses today";
  // A baseline, because the two changes that follow must add nothing to it.
  const int loads = c->loadsOf(OnbOsSide::receivable);
  AppDateRange::set(QDate(2026, 4, 15), QDate(2026, 6, 30));
  QCoreApplication::processEvents();
  EXPECT_EQ(c->loadsOf(OnbOsSide::receivable), loads) << "moving only the start reloads nothing";
  // Put in order this is 5 to 20 May; the end is held back to 10 May, the as-on day already
  // loaded, so no read follows.
  AppDateRange::set(QDate(2026, 5, 20), QDate(2026, 5, 5));  // reversed: start 5 May, end 20 May clamps to today
  QCoreApplication::processEvents();
  AppDateRange::set(QDate(2026, 5, 8), QDate(2026, 5, 6));   // start after... swapped to 6..8: as on 8 May
  // Exactly one load above the baseline covers both checks: the reversed range before it read
  // nothing, and the move to 8 May read once.
  ASSERT_TRUE(waitUntil([&] { return c->loadsOf(OnbOsSide::receivable) == loads + 1 && c->sideDone(OnbOsSide::receivable); }));
  EXPECT_EQ(c->asOnYmd(), u"20260508"_s);
  // The payable side reloads as well and is allowed to finish before the test ends.
  ASSERT_TRUE(waitUntil([&] { return c->sideDone(OnbOsSide::payable); }));
}

TEST_F(Outstanding, AStartAfterTheAsOnDayOpensOnThatDay) {
  auto c = card();
  // The range's start after its clamped end: a range into next month starting tomorrow.
  AppDateRange::setRange({QDate(2026, 5, 11), QDate(2026, 6, 30)});
  // The end is held back to 10 May, the day already loaded, so the card's as-on day does not move.
  ASSERT_TRUE(waitUntil([&] { return c->sideDone(OnbOsSide::receivable) && c->sideDone(OnbOsSide::payable); }));
  auto openedp = spyOn(c.get(), &HomeOutstandingCardState::openRequested);
  Spy& opened = *openedp;
  c->openBand(u"91+"_s);
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened[0][0].toString(), u"receivablesAgeing"_s);
  // The start of 11 May lies after the as-on day of 10 May, so both dates become 10 May and the
  // opened screen never gets a reversed range.
  EXPECT_EQ(opened[0][1].toMap()[u"fromDate"_s].toString(), u"20260510"_s);
  EXPECT_EQ(opened[0][1].toMap()[u"toDate"_s].toString(), u"20260510"_s);
  EXPECT_EQ(opened[0][1].toMap()[u"clock"_s].toString(), u"due_date"_s);
}

TEST_F(Outstanding, TwoPartiesReadInThePlural) {
  // The scripted totals carry no count of customers, so the two rows are the source of the "2
  // customers" text.
  script.recParties = Json::array({{{"company_guid", "C1"}, {"ledger_guid", "L1"}, {"customer", "A"}, {"amount", 5}},
                                   {{"company_guid", "C1"}, {"ledger_guid", "L2"}, {"customer", "B"}, {"amount", 4}}});
  auto two = card();
  EXPECT_EQ(two->tiles()[0].basis, u"2 customers · as on 10-May-2026"_s);
}

// The sides are read apart: one may fail while the other keeps its figure, and the card's status
// follows the side being shown.
TEST_F(Outstanding, AFailedReceivableShowsADashAndItsRetryReloadsOnlyThatSide) {
  script.receivableFails = true;
  auto c = card();
  const QList<OutstandingTile> tiles = c->tiles();
  EXPECT_TRUE(tiles[0].failed);
  EXPECT_FALSE(tiles[1].failed);
  EXPECT_EQ(tiles[1].value, u"500"_s);
  // Failed although the payable side loaded, because the card opens on the receivable side.
  EXPECT_EQ(c->status(), ScreenState::Status::Failed);
  EXPECT_EQ(c->ageingMessage(), u"Couldn't read what is outstanding."_s);
  script.receivableFails = false;
  // Taken after the first load, so any payables call made by the retry would show as a difference.
  const int pay = script.payables;
  c->retry();
  ASSERT_TRUE(waitUntil([&] { return c->sideDone(OnbOsSide::receivable); }));
  EXPECT_EQ(script.payables, pay) << "the payable side that worked is not read again";
  EXPECT_EQ(c->status(), ScreenState::Status::Loaded);
}

// A 409 from books that moved is read again up to three times. With 1 move that is two reads, with
// 3 moves four reads and the last succeeds, with 4 moves the fourth read fails too and the tile
// shows it.
TEST_F(Outstanding, ReadsASideAgainWhenTheBooksMovedUnderItAndFailsOnlyWhenTheyKeepMoving) {
  struct Case {
    int moves;
    bool failed;
  };
  for (const Case k : {Case{1, false}, Case{3, false}, Case{4, true}}) {
    SCOPED_TRACE(k.moves);
    // Each case needs its own first read; a kept answer from the one before would leave the script
    // unused.
    OnbPreload::reset();
    script.booksMoves = k.moves;
    const int before = script.dashboards;
    auto c = card();
    // The helper waits for the sides to be done; the status is waited for here as well before it
    // is compared.
    ASSERT_TRUE(waitUntil([&] { return c->status() != ScreenState::Status::Loading && c->status() != ScreenState::Status::Idle; }));
    const QList<OutstandingTile> tiles = c->tiles();
    EXPECT_EQ(tiles[0].failed, k.failed);
    EXPECT_EQ(c->status(), k.failed ? ScreenState::Status::Failed : ScreenState::Status::Loaded);
    if (!k.failed) {
      EXPECT_EQ(tiles[1].value, u"500"_s);
    }
    // For 4 moves this gives min(4, 3) + 1 = 4, the same number of reads as for 3 moves; only the
    // outcome differs.
    EXPECT_EQ(script.dashboards - before, std::min(k.moves, 3) + 1) << "one read, then one for each move, at most three";
    script.booksMoves = 0;
  }
}

// After a first sync the program lets go of many cached reads at once (the dashboard, the strip, the cards,
// the deck summary); each ends the receivables read in flight, and the tile must still load.
TEST_F(Outstanding, ARefreshBurstAfterASyncStillLoadsTheCollectTile) {
  OnbPreload::reset();
  // Six is twice what a card allows for books that moved, so the load can succeed only if reads
  // ended by a refresh here do not count towards that limit.
  script.refreshesHere = 6;
  const int before = script.dashboards;
  auto c = card();
  ASSERT_TRUE(waitUntil([&] { return c->status() != ScreenState::Status::Loading && c->status() != ScreenState::Status::Idle; }));
  const QList<OutstandingTile> tiles = c->tiles();
  EXPECT_FALSE(tiles[0].failed);
  EXPECT_EQ(tiles[0].basis, u"1 customer · as on 10-May-2026"_s);
  EXPECT_EQ(c->status(), ScreenState::Status::Loaded);
  // Six reads ended by refreshes and the one that went through.
  EXPECT_EQ(script.dashboards - before, 7) << "each read a refresh ended is read again";
}

// ---- the reads' rules and the band words ------------------------------------------------------------------

TEST(OutstandingWords, ShadesAndPayablesBandTitles) {
  // Colours are alpha, red, green, blue, fully opaque. The same label has another shade on each
  // side: greens for money to collect, reds for money to pay.
  EXPECT_EQ(onbAgeShade(u"Not due"_s, 3, OnbOsSide::receivable), 0xFF16A34Au);
  EXPECT_EQ(onbAgeShade(u"61-90"_s, 3, OnbOsSide::receivable), 0xFF86EFACu);
  EXPECT_EQ(onbAgeShade(u"0-30"_s, 3, OnbOsSide::payable), 0xFFFCA5A5u);
  EXPECT_EQ(onbAgeShade(u"61-90"_s, 3, OnbOsSide::payable), 0xFFEF4444u);
  EXPECT_EQ(onbAgeShade(u"91+"_s, 1, OnbOsSide::payable), 0xFF991B1Bu);
  // A label that is not one of the known bands gets its shade from the number passed with it: 1
  // gives the full green and 2 the pale one.
  EXPECT_EQ(onbAgeShade(u"Odd"_s, 2, OnbOsSide::receivable), 0xFF86EFACu);
  EXPECT_EQ(onbAgeShade(u"Odd"_s, 1, OnbOsSide::receivable), 0xFF16A34Au);
  const QRgb mid = onbAgeShade(u"31-60"_s, 3, OnbOsSide::receivable);
  // The middle band's exact shade is left open; its green must lie strictly between the 0xA3 of
  // "Not due" and the 0xEF of "61-90".
  EXPECT_GT(qGreen(mid), 0xA3);
  EXPECT_LT(qGreen(mid), 0xEF);
  // Counted from the due date, a band that starts at 0 is worded from 1, so "0-45" reads "1–45
  // days"; counted from the bill date it keeps its 0. A label that does not match as a whole, such
  // as one with a line break after it, comes back unchanged.
  const struct { const char* label; bool due; const char* words; } table[] = {
      {"Not due", true, "Not yet due"}, {"0-30", true, "1–30 days"}, {"0-30", false, "0–30 days"},
      {"91+", false, "More than 90 days"}, {"0-45", true, "1–45 days"}, {"120+", false, "120+ days"},
      {"Date not recorded", false, "Bill date not known"}, {"0-30\n", false, "0-30\n"}, {"On Account", false, "On Account"}};
  for (const auto& row : table)
    EXPECT_EQ(payablesBandWords(QString::fromUtf8(row.label), {}, row.due), QString::fromUtf8(row.words)) << row.label;
  // The last argument adds "full" to the key, so that read and the plain one for the same company,
  // side and day are kept apart.
  EXPECT_EQ(onbOsKey(u"C1"_s, OnbOsSide::payable, u"20250305"_s, true), u"os:full:C1:OnbOsSide.payable:20250305"_s);
  EXPECT_EQ(onbOsKey(u"C1"_s, OnbOsSide::receivable, u"20250305"_s), u"os:C1:OnbOsSide.receivable:20250305"_s);
}

// The reader takes an answer only for the selection that was asked, and insists on the summary's
// figures.
TEST(SalesSnapshotRules, RefusesAnotherSelectionAndMissingFigures) {
  const OnbPeriod p = OnbPeriod::build(OnbPeriodKind::thisFy, QDate(2026, 5, 10));
  const Json sel = onbSalesSelection(u"C1"_s, p);
  SalesScript script;
  // The script echoes the selection, so this answer matches; each bad one below is a copy with a
  // single change.
  Json good = script.reply(sel);
  EXPECT_EQ(onbReadSalesSnapshot(good, sel, p).rankedItems.size(), 3u);
  Json other = good;
  other["selection"]["company_guid"] = "C2";
  // The figures are all there, but they belong to another company.
  EXPECT_THROW(onbReadSalesSnapshot(other, sel, p), FormatError);
  Json textBills = good;
  textBills["summary"]["bills"] = "4";
  // Caught by hand and not with EXPECT_THROW, because the message is checked too; ADD_FAILURE
  // covers the case where nothing is thrown.
  try {
    onbReadSalesSnapshot(textBills, sel, p);
    ADD_FAILURE();
  } catch (const FormatError& e) {
    EXPECT_STREQ(e.what(), "Sales answer is missing bills");
  }
  Json textNet = good;
  // Net sales may come as a text of digits, while the count of bills above must be a number.
  textNet["summary"]["net_sales"] = "1200.50";
  EXPECT_DOUBLE_EQ(onbReadSalesSnapshot(textNet, sel, p).netSales, 1200.5);
}

// ---- the cards' own reads against a straight sum --------------------------------------------------------

// A cloud over random books: customers and suppliers with balances either side of zero, items and clients
// with net sales that may be below zero, few distinct amounts so that ties are common. It ranks as a cloud
// does (largest first, then by name) and its totals and counts are straight sums over every row; it cuts
// its lists to the rows asked for, or, as an older cloud, sends them all.
struct RandomBooksCloud {
  // Amounts are whole paise, so sums are exact; they become decimals only where an answer or an
  // expected text is built.
  struct Row {
    std::string name;
    std::int64_t paise = 0;
  };
  std::vector<Row> customers, suppliers, items, clients;
  // False plays the cloud that ignores the row limit, so the card has to cut the list itself.
  bool honours = true;
  std::vector<Json> limitsAsked;  // "row_limit" or "limit" of every call, null when none

  // A seed gives the same books on each run with one standard library. The distributions may draw
  // differently in another library, so the tests work out what they expect from the books and hold
  // no fixed figures.
  explicit RandomBooksCloud(unsigned seed) {
    std::mt19937 rng(seed);
    const auto draw = [&rng](const char* prefix, int lo, int hi) {
      std::vector<Row> out;
      // At least four rows, so each list is longer than the three the top sellers card shows.
      const int n = std::uniform_int_distribution<int>(4, 30)(rng);
      std::uniform_int_distribution<int> step(lo, hi);
      // A step of 2 is 24690 paise, or 246.90. With so few steps equal amounts are frequent, which
      // puts the order by name to work.
      for (int i = 0; i < n; ++i) out.push_back({prefix + std::to_string(i), std::int64_t(step(rng)) * 12345});
      // Also guarantees that the lists of those who owe are never empty, which the tests rely on
      // when they take the first row.
      out.front().paise = std::max<std::int64_t>(out.front().paise, 12345);  // someone owes, something sold
      return out;
    };
    customers = draw("Customer ", -3, 5);
    suppliers = draw("Supplier ", -2, 4);
    items = draw("Item ", -1, 6);
    clients = draw("Client ", -1, 6);
  }
  // Largest first, then by name; with `positive` only those above zero, with `negative` those below, largest
  // credit first.
  static std::vector<Row> ranked(std::vector<Row> rows, int sign) {
    // Takes its own copy of the rows, so the books stay in the order they were drawn. Sign 1 keeps
    // debts, -1 keeps credits, 0 keeps everything; a zero balance is dropped in the first two.
    if (sign != 0) {
      std::erase_if(rows, [sign](const Row& r) { return sign > 0 ? r.paise <= 0 : r.paise >= 0; });
      if (sign < 0)
        for (Row& r : rows) r.paise = -r.paise;
    }
    // Names are unique within a list, so no two rows compare equal and the order is fully settled.
    // Names compare as text: with equal amounts "Customer 10" comes before "Customer 2".
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.paise != b.paise ? a.paise > b.paise : a.name < b.name; });
    return rows;
  }
  static std::int64_t sum(const std::vector<Row>& rows) {
    std::int64_t s = 0;
    for (const Row& r : rows) s += r.paise;
    return s;
  }
  Json rowsOf(const std::vector<Row>& rows, const char* nameKey, const char* amountKey, const Json& limit) const {
    Json out = Json::array();
    for (const Row& r : rows) {
      // Checked before a row is added, so a limit of 1 gives exactly one row. A call without a
      // limit, or a cloud that ignores it, gets the whole list.
      if (honours && limit.is_number_integer() && std::int64_t(out.size()) >= limit.get<std::int64_t>()) break;
      out.push_back({{"company_guid", "C1"}, {"ledger_guid", "G-" + r.name}, {nameKey, r.name}, {amountKey, double(r.paise) / 100},
                     {"oldest_bill_date", "20260402"}});
    }
    return out;
  }
  // Puts the whole amount in a single band, so the ageing total equals the side's total.
  static Json bands(std::int64_t paise) { return {{"bands", {"0-30"}}, {"band_amounts", {{"0-30", double(paise) / 100}}}, {"band_counts", {{"0-30", 1}}}}; }

  // The route points to these books, so they are declared before the card that reads them. Each
  // answer is built at the call, so a row added later shows in the next read.
  CallRoutePtr rpc() {
    return makeCallRoute([this](QString name, Json args) -> QCoro::Task<Json> { co_return answer(name, args); });
  }
  Json answer(const QString& name, const Json& args) {
    // The sales call has its own name for the limit; the other calls share one.
    const char* limitKey = name == u"getFinalSalesDashboard" ? "limit" : "row_limit";
    const Json limit = args.contains(limitKey) ? args[limitKey] : Json();
    // Recorded for each call, limit or not, so the length of this list is also the number of
    // calls.
    limitsAsked.push_back(limit);
    if (name == u"getFinalReceivablesDashboard") {
      // Totals and counts below come from these full lists and only the rows are cut, so a card
      // that summed or counted the rows it got would be wrong.
      const std::vector<Row> owing = ranked(customers, 1), credit = ranked(customers, -1);
      return {{"answer",
               {{"report_id", "R1"}, {"state", "available"}, {"scope", {{"company_guid", args["companyGuid"]}, {"as_on", args["asOnDate"]}}},
                {"export_rows", rowsOf(owing, "customer", "amount", limit)},
                {"company_totals", {{"total_owed", double(sum(owing)) / 100}, {"customers_owing", owing.size()},
                                    {"customer_credit_total", double(sum(credit)) / 100}, {"customers_in_credit", credit.size()},
                                    {"customer_credit_rows", rowsOf(credit, "customer", "credit_amount", limit)}}}}}};
    }
    if (name == u"getFinalReceivablesAgeing")
      return {{"page_id", "receivables.ageing"}, {"company_guid", args["company_guid"]}, {"to_date", args["to_date"]},
              {"method", args["method"]}, {"clock", args["clock"]}, {"answer", {{"totals", bands(sum(ranked(customers, 1)))}}}};
    if (name == u"getFinalPayablesDashboard") {
      const std::vector<Row> owed = ranked(suppliers, 1), paid = ranked(suppliers, -1);
      return {{"question_id", "payables.position"}, {"state", "available"},
              {"scope", {{"company_guid", args["company_guid"]}, {"as_on", args["as_on"]}, {"method", args["method"]}, {"clock", args["clock"]}}},
              {"owed_rows", rowsOf(owed, "supplier", "amount", limit)},
              {"position", {{"totals", {{"total_owed", double(sum(owed)) / 100}, {"suppliers_owed", owed.size()},
                                        {"supplier_overpaid_total", double(sum(paid)) / 100}, {"suppliers_overpaid", paid.size()},
                                        {"supplier_overpaid_rows", rowsOf(paid, "supplier", "overpaid_amount", limit)}}}}},
              {"ageing", {{"state", "available"}, {"totals", bands(sum(owed))}}}};
    }
    // The sales dashboard: each section its rows, its whole count and its total.
    const auto section = [&](const char* id, const std::vector<Row>& all) {
      // Sales keep their negative rows, so the total is net of them and another row's share can be
      // above what a sum of sales alone would give.
      const std::vector<Row> r = ranked(all, 0);
      const std::int64_t total = sum(r);
      Json rows = Json::array();
      for (const Row& x : r) {
        if (honours && limit.is_number_integer() && std::int64_t(rows.size()) >= limit.get<std::int64_t>()) break;
        // The share is of the whole total and not of the rows sent: 24690 paise out of 98760 is 25
        // percent, whatever the limit.
        rows.push_back({{"label", x.name}, {"amount", double(x.paise) / 100}, {"share_pct", double(x.paise) * 100 / double(total)}});
      }
      // The count before the cut, which lets a card holding three rows still write "Top 3 of" the
      // full number.
      return Json{{"id", id}, {"rows", rows}, {"total", double(total) / 100}, {"matched_count", r.size()}};
    };
    return {{"page_id", "sales.dashboard"},
            {"selection", {{"company_guid", args["companyGuid"]}, {"from_date", args["fromDate"]}, {"to_date", args["toDate"]},
                           {"previous_from_date", args["compareFromDate"]}, {"previous_to_date", args["compareToDate"]}}},
            {"summary", {{"net_sales", double(sum(items)) / 100}, {"gross_sales", 1}, {"gst", 0}, {"invoice_value", 1}, {"bills", 9}}},
            {"contribution",
             {{"tabs", Json::array({{{"id", "parties"}, {"sections", Json::array({section("customer", clients)})}},
                                    {{"id", "items_ledgers"}, {"sections", Json::array({section("item", items)})}}})}}}};
  }
};

// The expected tile text for an amount, made with the app's formatter, so the test compares the
// amount and leaves the style of writing to the formatter.
QString tileOf(std::int64_t paise) {
  const QMap<QString, QString> f = AmountFormatter::format(double(paise) / 100);
  return f.value(u"value"_s) + u' ' + f.value(u"unit"_s);
}

// Over eight random books, with the limit honoured and ignored, the tiles must match sums over the
// full books even though the card asks for one row.
TEST_F(Outstanding, ACardsOwnReadShowsTheWholeSidesTotalsCountAndBiggest) {
  for (const bool honours : {true, false})
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (honours ? ", rows cut by the cloud" : ", every row sent"));
      OnbPreload::reset();
      // Built before the card, so the books outlive the route the card reads through.
      RandomBooksCloud books(seed);
      books.honours = honours;
      HomeOutstandingCardState c;
      c.setRpc(books.rpc());
      c.setCompanyGuid(u"C1"_s);
      c.start();
      ASSERT_TRUE(waitUntil([&] { return c.sideDone(OnbOsSide::receivable) && c.sideDone(OnbOsSide::payable); }));
      ASSERT_TRUE(waitUntil([&] { return c.status() == ScreenState::Status::Loaded; }));
      const QList<OutstandingTile> tiles = c.tiles();
      ASSERT_EQ(tiles.size(), 2);
      // Worked out from the books and not from any answer, with the same ranking the cloud uses.
      const std::vector<RandomBooksCloud::Row> owing = RandomBooksCloud::ranked(books.customers, 1),
                                                 owed = RandomBooksCloud::ranked(books.suppliers, 1);
      EXPECT_EQ(tiles[0].value + u' ' + tiles[0].unit, tileOf(RandomBooksCloud::sum(owing)));
      EXPECT_EQ(tiles[1].value + u' ' + tiles[1].unit, tileOf(RandomBooksCloud::sum(owed)));
      // Rebuilds the tile's basis, with the plural "s" for any number but one.
      const auto counted = [](size_t n, const QString& word) {
        return OnbFmt::count(double(n)) + u' ' + word + (n == 1 ? QString() : u"s"_s) + u" · as on 10-May-2026"_s;
      };
      EXPECT_EQ(tiles[0].basis, counted(owing.size(), u"customer"_s));
      EXPECT_EQ(tiles[1].basis, counted(owed.size(), u"supplier"_s));
      // On equal amounts this is the first by name, so the card must keep the cloud's order, or
      // find the same row itself when every row was sent.
      EXPECT_EQ(c.biggest().name, u"Biggest · "_s + QString::fromStdString(owing.front().name));
      EXPECT_EQ(c.biggest().amount, OnbFmt::compact(double(owing.front().paise) / 100));
      // Five calls (the dashboard, two ageing clocks, two payables clocks), each for the one party shown.
      ASSERT_EQ(books.limitsAsked.size(), 5u);
      for (const Json& limit : books.limitsAsked) EXPECT_EQ(limit, Json(1));
    }
}

// A whole read kept under the plain key has everything the card needs, so the card takes it and
// leaves its own top key unused.
TEST_F(Outstanding, AWholeReadKeptForTheReportIsTheCardsToo) {
  RandomBooksCloud books(3);
  const OnbOutstandingRepository repo(std::make_shared<OnbRemoteDb>(u"C1"_s, books.rpc(), books.rpc()), OnbOsSide::receivable);
  const QString asOn = u"20260510"_s;
  // The captures live in the lambda and not in the coroutine, so the lambda is a named variable
  // that lasts until the wait below has ended.
  auto whole = [repo]() -> QCoro::Task<std::optional<OnbOutstandingSnapshot>> {
    OnbOutstandingSnapshot s = co_await repo.load(QDateTime(QDate(2026, 5, 10), QTime(0, 0)), u"C1"_s, u"20260401"_s, false);
    co_return std::optional<OnbOutstandingSnapshot>(std::move(s));
  };
  // Kept under the plain key for the card's own company, side and day; a different day would leave
  // the card to read for itself.
  waitForTask(OnbPreload::onceShared<OnbOutstandingSnapshot>(onbOsKey(u"C1"_s, OnbOsSide::receivable, asOn), whole));
  // Leaves out the calls made by the whole read, so only the card's own are counted.
  const size_t before = books.limitsAsked.size();
  HomeOutstandingCardState c;
  c.setRpc(books.rpc());
  c.setCompanyGuid(u"C1"_s);
  c.start();
  ASSERT_TRUE(waitUntil([&] { return c.sideDone(OnbOsSide::receivable) && c.sideDone(OnbOsSide::payable); }));
  EXPECT_EQ(c.loadsOf(OnbOsSide::receivable), 0) << "the kept read is taken, not made again";
  // The payables side makes two calls, one for each clock, and the receivable side none.
  EXPECT_EQ(books.limitsAsked.size(), before + 2) << "only the payables side is asked";
  EXPECT_FALSE(kept(onbOsTopKey(u"C1"_s, OnbOsSide::receivable, asOn)));
  EXPECT_EQ(c.tiles()[0].basis, OnbFmt::count(double(RandomBooksCloud::ranked(books.customers, 1).size())) + u" customers · as on 10-May-2026"_s);
}

// For items and clients alike, the three rows, their shares and the count must equal those of the
// full list, with the limit honoured or ignored.
TEST_F(TopSellers, ACardsOwnReadRanksAsTheWholeList) {
  for (const bool honours : {true, false})
    for (unsigned seed = 1; seed <= 8; ++seed)
      for (const CompanyType type : {CompanyType::trading, CompanyType::services}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << (honours ? ", rows cut by the cloud" : ", every row sent")
                                        << (type == CompanyType::services ? ", clients" : ", items"));
        OnbPreload::reset();
        RandomBooksCloud books(seed);
        books.honours = honours;
        const CallRoutePtr rpc = books.rpc();
        // Declared before the card, which gets only a pointer to it.
        OnbSalesRepository sales(std::make_shared<OnbRemoteDb>(u"C1"_s, rpc, rpc));
        HomeTopSellersCardState c;
        startTopSellers(c, sales, type);
        ASSERT_TRUE(waitUntil([&] { return c.status() != ScreenState::Status::Loading && c.status() != ScreenState::Status::Idle; }));
        ASSERT_EQ(c.status(), ScreenState::Status::Loaded) << c.message().toStdString();
        const bool clients = type == CompanyType::services;
        // The services type ranks clients and trading ranks items, both with their negative rows
        // left in.
        const std::vector<RandomBooksCloud::Row> all = RandomBooksCloud::ranked(clients ? books.clients : books.items, 0);
        const std::int64_t total = RandomBooksCloud::sum(all);
        const QList<TopSellerRow> rows = c.rows();
        ASSERT_EQ(rows.size(), qsizetype(std::min<size_t>(3, all.size())));
        for (qsizetype i = 0; i < rows.size(); ++i) {
          const RandomBooksCloud::Row& want = all[size_t(i)];
          EXPECT_EQ(rows[i].name, OnbLedgerName::displayCase(QString::fromStdString(want.name))) << i;
          EXPECT_EQ(rows[i].amount, OnbFmt::compact(double(want.paise) / 100)) << i;
          // The share is worked out from the full total, so a card dividing by the sum of its
          // three rows would fail here.
          EXPECT_EQ(rows[i].share, OnbFmt::pct(double(want.paise) * 100 / double(total)) + u" of sales"_s) << i;
        }
        const QString word = clients ? u" clients"_s : u" items"_s;
        EXPECT_TRUE(c.footnote().startsWith((all.size() > 3 ? u"Top 3 of "_s : QString()) + OnbFmt::count(double(all.size())) + word))
            << c.footnote().toStdString();
        // A single call, asking for just the rows the card shows.
        ASSERT_EQ(books.limitsAsked.size(), 1u);
        EXPECT_EQ(books.limitsAsked.front(), Json(HomeTopSellersCardState::kShownRows));
        // The short read has a key of its own, so the deck can never mistake three rows for the
        // whole list.
        EXPECT_TRUE(kept(c.topRowsKey()));
        EXPECT_FALSE(kept(c.key())) << "the card's own read never stands for the deck's whole snapshot";
      }
}

// The other direction of the same rule: a whole snapshot kept by the deck serves the card too.
TEST_F(TopSellers, AWholeSnapshotKeptByTheDeckIsTheCardsToo) {
  RandomBooksCloud books(5);
  const CallRoutePtr rpc = books.rpc();
  OnbSalesRepository sales(std::make_shared<OnbRemoteDb>(u"C1"_s, rpc, rpc));
  // A card used only to learn the default period and its key, so the test does not repeat how they
  // are made.
  HomeTopSellersCardState probe;
  probe.setCompanyGuid(u"C1"_s);
  probe.start();  // no sales reader: only its period and key
  const OnbPeriod period = probe.period();
  // Starts from no kept reads, so the only one the second card can meet is the one stored below.
  OnbPreload::reset();
  OnbSalesRepository* reader = &sales;
  // The lambda must last until the wait below has ended, as its captures are used while the read
  // runs.
  auto whole = [reader, period]() -> QCoro::Task<std::optional<OnbSalesSnapshot>> {
    OnbSalesSnapshot s = co_await reader->load(u"C1"_s, false, period);
    co_return std::optional<OnbSalesSnapshot>(std::move(s));
  };
  waitForTask(OnbPreload::onceShared<OnbSalesSnapshot>(probe.key(), whole));
  // The whole read states a limit as well, the one for all rows, which tells it apart from a
  // card's own read.
  ASSERT_EQ(books.limitsAsked, std::vector<Json>{Json(kOnbSalesAllRows)});
  HomeTopSellersCardState c;
  startTopSellers(c, sales, CompanyType::trading);
  ASSERT_TRUE(waitUntil([&] { return c.status() == ScreenState::Status::Loaded; }));
  EXPECT_EQ(books.limitsAsked.size(), 1u) << "the deck's read is taken, not made again";
  EXPECT_FALSE(kept(c.topRowsKey()));
  // The first item of the full list, so the card really took its rows from the kept snapshot.
  EXPECT_EQ(c.rows().value(0).name, OnbLedgerName::displayCase(QString::fromStdString(RandomBooksCloud::ranked(books.items, 0).front().name)));
}

// A retry, and for the outstanding card a day it left and came back to, read the card's own rows afresh.
TEST_F(TopSellers, ARetryReadsTheCardsOwnRowsAfresh) {
  RandomBooksCloud books(7);
  const CallRoutePtr rpc = books.rpc();
  OnbSalesRepository sales(std::make_shared<OnbRemoteDb>(u"C1"_s, rpc, rpc));
  HomeTopSellersCardState c;
  startTopSellers(c, sales, CompanyType::trading);
  ASSERT_TRUE(waitUntil([&] { return c.status() == ScreenState::Status::Loaded; }));
  // One rupee above the sum of all positive items, so it outranks any of them. It joins the books
  // after the first read and can appear only if the retry reaches the cloud.
  books.items.push_back({"Item new", RandomBooksCloud::sum(RandomBooksCloud::ranked(books.items, 1)) + 100});
  c.retry();
  // The status may still be the first read's Loaded, so the second call is waited for too.
  ASSERT_TRUE(waitUntil([&] { return c.status() == ScreenState::Status::Loaded && books.limitsAsked.size() == 2; }));
  EXPECT_EQ(c.rows().value(0).name, OnbLedgerName::displayCase(u"Item new"_s));
}

TEST_F(Outstanding, ARetryAndADayComeBackToReadTheCardsOwnRowsAfresh) {
  RandomBooksCloud books(9);
  HomeOutstandingCardState c;
  c.setRpc(books.rpc());
  c.setCompanyGuid(u"C1"_s);
  c.start();
  // Both sides done and the card loaded; on its own it may hold before a new read has begun, so
  // the waits below add a sign of the new answer.
  const auto settled = [&] { return c.sideDone(OnbOsSide::receivable) && c.sideDone(OnbOsSide::payable) && c.status() == ScreenState::Status::Loaded; };
  ASSERT_TRUE(waitUntil(settled));
  const auto biggestNow = [&](const std::string& name) {
    // Above the sum of all debts, so the new customer is the biggest whatever the books hold,
    // including one added by an earlier call.
    books.customers.push_back({name, RandomBooksCloud::sum(RandomBooksCloud::ranked(books.customers, 1)) + 100});
  };
  biggestNow("Customer retried");
  c.retry();
  // The new name is part of the condition, since the old rows would satisfy the rest.
  ASSERT_TRUE(waitUntil([&] { return settled() && c.biggest().name == u"Biggest · Customer retried"_s; }));
  // Moves the as-on day to 1 May, away from 10 May, and the card settles there first.
  AppDateRange::set(QDate(2026, 4, 1), QDate(2026, 5, 1));
  ASSERT_TRUE(waitUntil([&] { return settled() && c.asOnYmd() == u"20260501"_s; }));
  // Added while the card stands on the other day, so rows remembered for 10 May would still name
  // the retried customer.
  biggestNow("Customer back");
  // Back on 10 May: the day was read before, yet its rows must come from a new call.
  AppDateRange::set(QDate(2026, 4, 1), QDate(2026, 5, 10));
  ASSERT_TRUE(waitUntil([&] { return settled() && c.biggest().name == u"Biggest · Customer back"_s; }))
      << c.biggest().name.toStdString();
}

}  // namespace home_money_cards_test
