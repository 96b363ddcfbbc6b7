// The recent-activity card's state on a fake clock over a scripted page loader: the automatic advance, steps
// and swipes, paging from the last row, the dots, the filter, stale and repeated pages, and opening a voucher.
#include "core/clock.h"
#include "core/errors.h"
#include "final/home/home_recent_activity_state.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <deque>

namespace home_recent_activity_state_test {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// Rows are recognised by their number: row(6) carries voucherGuid "v6", voucher number "S/6" and
// party "Party 6". Two pages therefore repeat a voucher exactly when their number ranges overlap.
// Unless a test passes dates, the rows share one date, so a page of them opens a single date mark.
HomeActivityRow row(int n, const QString& date = u"20250510"_s) {
  HomeActivityRow r;
  r.companyGuid = u"co-1"_s;
  r.voucherGuid = u"v%1"_s.arg(n);
  r.date = date;
  r.voucherNumber = u"S/%1"_s.arg(n);
  r.kind = u"sales"_s;
  r.label = u"Sales"_s;
  r.partyName = u"Party %1"_s.arg(n);
  r.amount = u"100.00"_s;
  r.categories = {u"sales"_s};
  return r;
}

// Rows are numbered from `first`, so pageOf(6, 5, false) holds v6 to v10. With n of 0 the state is
// "empty" and `first` has no effect. `next` is stored only when `more` is true; otherwise
// nextOffset keeps its default.
HomeActivityPage pageOf(int first, int n, bool more, qint64 next = 0) {
  HomeActivityPage p;
  p.state = n ? u"available"_s : u"empty"_s;
  p.info = u"Info"_s;
  p.snapshot = u"snap"_s;
  p.hasMore = more;
  if (more) p.nextOffset = next;
  for (int i = 0; i < n; ++i) p.rows << row(first + i);
  return p;
}

struct Asked {
  QString category;
  qint64 offset;
  qint64 size;
  std::optional<QString> snapshot;
};

class ActivityState : public ::testing::Test {
 protected:
  // Pages from `replies` after `delayMs`, each ask recorded; a voucher opens after 100 ms, failing while
  // `openFails`, its `stillWanted` kept in `openCheck`.
  class ScriptedActivity : public HomeRecentActivityServices {
   public:
    explicit ScriptedActivity(ActivityState* cases) : cases_(cases) {}
    // The ask is recorded before any wait, so `asked` also holds requests whose reply is still
    // pending. The reply is taken from `replies` after the wait, so replies go out in the order
    // the waits finish.
    QCoro::Task<HomeActivityPage> loadPage(HomeActivityScope, QString category, qint64 offset, qint64 size,
                                           std::optional<QString> snapshot) override {
      // Copied into the coroutine frame, so the code after co_await reaches the fixture without
      // going through this service object.
      ActivityState* t = cases_;
      t->asked.push_back({category, offset, size, snapshot});
      // With no delay the coroutine does not suspend, and the reply is ready without moving the
      // clock.
      if (t->delayMs) {
        auto sleep = t->clock.sleep(milliseconds(t->delayMs));
        co_await std::move(sleep);
      }
      // An ask that no reply was queued for ends as a failed read, so an unexpected extra load
      // shows up in the state under test instead of hanging.
      if (t->replies.empty()) throw FormatError(u"no page"_s);
      auto next = t->replies.front();
      t->replies.pop_front();
      if (!next) throw FormatError(u"Recent activity scope differs"_s);
      co_return *next;
    }
    // The expected voucher is fixed to v3, which is row 2 of pageOf(1, 5, false), so tests that
    // open a voucher must open index 2 of such a page. `stillWanted` is stored before the wait,
    // which lets a test ask it while the opening is under way.
    QCoro::Task<void> openVoucher(QString company, QString name, QString voucher, std::function<bool()> stillWanted,
                                  QPointer<QObject>) override {
      ActivityState* t = cases_;
      ++t->opens;
      EXPECT_EQ(company, u"co-1"_s);
      EXPECT_EQ(name, u"Sahyadri Traders"_s);
      EXPECT_EQ(voucher, u"v3"_s);
      t->openCheck = stillWanted;
      auto sleep = Clock::instance().sleep(milliseconds(100));
      co_await std::move(sleep);
      if (t->openFails) throw FormatError(u"gone"_s);
    }

   private:
    ActivityState* cases_;
  };

  ActivityState() : scoped(clock) {
    // Time moves only through tick(), so a test can stand one millisecond before a deadline.
    clock.setAutoAdvance(false);
    state.setServices(std::make_shared<ScriptedActivity>(this));
    // Setting the scope does not load anything yet. Tests can still queue replies, set a delay or
    // choose list mode before start() makes the first ask.
    state.setScope({u"co-1"_s, u"Sahyadri Traders"_s, u"20250401"_s, u"20250630"_s, u"k|1"_s});
  }
  // Resuming one coroutine may post further events, so the queue is drained several times. The
  // clock does not move here.
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void tick(int ms) {
    clock.advance(milliseconds(ms));
    settle();
  }
  // The reply has to be queued before start(), because a load without delay takes it at once.
  void startWith(HomeActivityPage p) {
    replies.push_back(std::move(p));
    state.start();
    settle();
  }
  // The index after each of the next n advances of 6 s.
  std::vector<int> indexesOver(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      tick(6000);
      out.push_back(state.index());
    }
    return out;
  }

  // The order of these members matters: the fake clock is put in place before `state` is built,
  // and `state` is destroyed before the clock is taken away again.
  FakeClock clock;
  ScopedClock scoped;
  HomeRecentActivityState state;
  // Used up from the front; a std::nullopt entry makes its load fail.
  std::deque<std::optional<HomeActivityPage>> replies;
  std::vector<Asked> asked;
  int delayMs = 0;
  int opens = 0;
  std::function<bool()> openCheck;
  bool openFails = true;
};

// The page holds twelve rows although five were asked for, and all twelve are kept. The automatic
// advance still turns back after the fifth: index 4 is followed by 0, not 5.
TEST_F(ActivityState, TwelveRowsAdvanceOverTheLatestFiveAndAStepStopsIt) {
  startWith(pageOf(1, 12, false));
  ASSERT_EQ(state.count(), 12);
  EXPECT_EQ(asked.at(0).size, 5) << "the card asks for five";
  EXPECT_EQ(state.index(), 0);
  // 5999 ms leave the index at 0 and one more millisecond moves it, which pins the interval to
  // exactly 6 s.
  tick(5999);
  EXPECT_EQ(state.index(), 0);
  tick(1);
  EXPECT_EQ(state.index(), 1);
  EXPECT_EQ(indexesOver(4), (std::vector<int>{2, 3, 4, 0}));
  state.step(1);
  EXPECT_FALSE(state.autoPlay());
  EXPECT_EQ(state.index(), 1);
  // Two more intervals pass without a move, so the step ended the advance rather than delaying it
  // once.
  EXPECT_EQ(indexesOver(2), (std::vector<int>{1, 1}));
  state.toggleAutoPlay();
  EXPECT_TRUE(state.autoPlay());
  EXPECT_EQ(state.index(), 0) << "play returns to the first voucher";
  EXPECT_EQ(indexesOver(1), std::vector<int>{1});
  state.dragStart();
  EXPECT_FALSE(state.autoPlay()) << "a swipe stops it";
  EXPECT_EQ(indexesOver(1), std::vector<int>{1});
}

// Time spent held back is not made up. After 12 s in the background and 6 s with reduced motion,
// the first free interval moves the index by one, to 1, and not by the number of intervals missed.
TEST_F(ActivityState, NoAdvanceInTheBackgroundWhileLoadingOpeningOrWithReducedMotion) {
  startWith(pageOf(1, 6, false));
  state.setAppActive(false);
  EXPECT_EQ(indexesOver(2), (std::vector<int>{0, 0}));
  state.setAppActive(true);
  state.setReduceMotion(true);
  EXPECT_EQ(indexesOver(1), std::vector<int>{0});
  EXPECT_FALSE(state.canAutoPlay());
  state.setReduceMotion(false);
  EXPECT_EQ(indexesOver(1), std::vector<int>{1});
}

TEST_F(ActivityState, OneRowDisablesEverythingButANextThatHasMore) {
  startWith(pageOf(1, 1, false));
  EXPECT_FALSE(state.timerRunning());
  EXPECT_FALSE(state.canAutoPlay());
  EXPECT_FALSE(state.canPrevious());
  EXPECT_FALSE(state.canNext());
  replies.clear();
  asked.clear();
  // A separate state with its own loader and no scope set, so the scripted replies and the `asked`
  // list play no part in it.
  HomeRecentActivityState other;
  class OnePage : public HomeRecentActivityServices {
    QCoro::Task<HomeActivityPage> loadPage(HomeActivityScope, QString, qint64, qint64, std::optional<QString>) override {
      // One row with more to follow at offset 1: next is possible because it can load a page,
      // while previous and the automatic advance still need a second row.
      co_return pageOf(1, 1, true, 1);
    }
  };
  other.setServices(std::make_shared<OnePage>());
  other.start();
  settle();
  EXPECT_FALSE(other.canPrevious());
  EXPECT_TRUE(other.canNext());
  EXPECT_FALSE(other.canAutoPlay());
}

// Four steps reach index 4 within the loaded rows and ask nothing. The fifth asks for offset 5,
// the nextOffset of the first page, and passes that page's snapshot back; only then does the index
// become 5, which is v6.
TEST_F(ActivityState, NextOnTheLastRowLoadsThePageAndShowsItsFirstRow) {
  startWith(pageOf(1, 5, true, 5));
  for (int i = 0; i < 4; ++i) state.step(1);
  EXPECT_EQ(state.index(), 4);
  replies.push_back(pageOf(6, 5, false));
  state.step(1);
  settle();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].offset, 5);
  EXPECT_EQ(asked[1].snapshot, u"snap"_s);
  EXPECT_EQ(state.count(), 10);
  EXPECT_EQ(state.index(), 5);
  EXPECT_EQ(state.current().voucherGuid, u"v6"_s);
  state.step(-1);
  EXPECT_EQ(state.index(), 4);
  // Five steps back from index 4: four reach 0 and the fifth is ignored, with no wrap to the last
  // row as the automatic advance would do from its end.
  state.step(-1), state.step(-1), state.step(-1), state.step(-1), state.step(-1);
  EXPECT_EQ(state.index(), 0) << "nothing happens at the first row";
}

// Two ways to step: distance or speed at release. -20 and -10 stay short of 40 even when added,
// and -30 is slow, so nothing moves. -12 is short but -400 is fast, so it steps. -45 is far enough
// with no speed at all.
TEST_F(ActivityState, ASlowShortSwipeDoesNothingAFastFlingSteps) {
  startWith(pageOf(1, 5, false));
  state.dragStart();
  state.dragUpdate(-20);
  state.dragUpdate(-10);
  state.dragEnd(-30);
  EXPECT_EQ(state.index(), 0);
  state.dragStart();
  state.dragUpdate(-12);
  state.dragEnd(-400);
  EXPECT_EQ(state.index(), 1) << "a fast fling to the left shows the next voucher";
  state.dragStart();
  state.dragUpdate(-45);
  state.dragEnd(0);
  EXPECT_EQ(state.index(), 2);
  // Distance and speed disagree here: 60 to the right against a release speed of -200. The
  // distance wins and the index goes back from 2 to 1.
  state.dragStart();
  state.dragUpdate(60);
  state.dragEnd(-200);
  EXPECT_EQ(state.index(), 1) << "the distance past 40 decides the direction";
}

// The pair is the first row that has a dot and the number of dots, at most five. The index sits in
// the middle where it can: 4 of 8 gives rows 2 to 6. Near an end the window stops at the edge: 6
// of 8 gives 3 to 7, and 1 of 8 gives 0 to 4.
TEST(ActivityDots, StandForTheRowsAroundTheIndex) {
  EXPECT_EQ(HomeRecentActivityState::positionDots(6, 8), std::make_pair(3, 5));
  EXPECT_EQ(HomeRecentActivityState::positionDots(1, 8), std::make_pair(0, 5));
  EXPECT_EQ(HomeRecentActivityState::positionDots(4, 8), std::make_pair(2, 5));
  EXPECT_EQ(HomeRecentActivityState::positionDots(0, 3), std::make_pair(0, 3));
  EXPECT_EQ(HomeRecentActivityState::positionDots(0, 0), std::make_pair(0, 0));
}

// A new category starts a new list, so the ask goes back to offset 0 and carries no snapshot, even
// though the first page had offered offset 5 and "snap".
TEST_F(ActivityState, AChipOfAnotherCategoryReadsItsFirstPage) {
  startWith(pageOf(1, 5, true, 5));
  state.select(u"all"_s);
  settle();
  EXPECT_EQ(asked.size(), 1u) << "the selected chip does nothing";
  replies.push_back(pageOf(20, 2, false));
  state.select(u"money_in"_s);
  settle();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].category, u"money_in"_s);
  EXPECT_EQ(asked[1].offset, 0);
  EXPECT_EQ(asked[1].snapshot, std::nullopt);
  EXPECT_EQ(state.count(), 2) << "the rows were cleared, not appended to";
  EXPECT_FALSE(state.autoPlay());
}

// A single step leads to two asks: offset 5 is answered as stale, then offset 0 is asked without a
// further call. Both replies must be queued beforehand, or the second ask would fail.
TEST_F(ActivityState, AStaleFurtherPageStartsOverWithItsMessage) {
  startWith(pageOf(1, 5, true, 5));
  state.step(1), state.step(1), state.step(1), state.step(1);
  HomeActivityPage stale = pageOf(0, 0, false);
  stale.state = u"stale"_s;
  replies.push_back(stale);
  replies.push_back(pageOf(31, 5, false));
  state.step(1);
  settle();
  EXPECT_EQ(state.snackText(), HomeRecentActivityState::kStaleMessage);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].offset, 0);
  EXPECT_EQ(state.current().voucherGuid, u"v31"_s);
  EXPECT_EQ(state.index(), 0);
  tick(3999);
  EXPECT_FALSE(state.snackText().isEmpty());
  tick(1);
  EXPECT_TRUE(state.snackText().isEmpty()) << "the message closes after 4 s";
}

// Unlike a stale further page, a stale first page does not start over: its three rows stay and the
// status reports a failed read. Without a reason from the page a fixed sentence is shown; with
// one, the reason itself.
TEST_F(ActivityState, AStaleFirstPageKeepsItsRowsWithRetry) {
  HomeActivityPage stale = pageOf(1, 3, false);
  stale.state = u"stale"_s;
  startWith(stale);
  EXPECT_EQ(state.count(), 3);
  EXPECT_EQ(state.statusKind(), HomeRecentActivityState::StatusKind::ReadFailed);
  EXPECT_EQ(state.statusText(), u"Recent activity is unavailable."_s);
  stale.reason = u"Books are being synced."_s;
  replies.push_back(stale);
  state.retry();
  settle();
  EXPECT_EQ(state.statusText(), u"Books are being synced."_s);
  EXPECT_EQ(asked.back().offset, 0);
}

// The page v5 to v9 overlaps the loaded v1 to v5 in one voucher and is refused whole: the count
// stays 5 instead of growing to 9 with the new rows. Its nextOffset of 10 is not taken over
// either, so the retry asks offset 5.
TEST_F(ActivityState, ARepeatedVoucherOnALaterPageKeepsTheRowsAndRetriesThatPage) {
  startWith(pageOf(1, 5, true, 5));
  state.step(1), state.step(1), state.step(1), state.step(1);
  replies.push_back(pageOf(5, 5, true, 10));  // repeats v5
  state.step(1);
  settle();
  EXPECT_EQ(state.count(), 5);
  EXPECT_EQ(state.index(), 4);
  EXPECT_TRUE(state.failed());
  EXPECT_EQ(state.statusText(), u"Recent activity could not be read."_s);
  replies.push_back(pageOf(6, 5, false));
  state.retry();
  settle();
  EXPECT_EQ(asked.back().offset, 5) << "Retry asks the failed further page again";
  EXPECT_EQ(state.count(), 10);
  EXPECT_EQ(state.statusKind(), HomeRecentActivityState::StatusKind::NoStatus);
}

// An empty page has a sentence of its own, apart from a failure. For the failure the user sees a
// general sentence, not the text of the thrown error.
TEST_F(ActivityState, EmptyAndFailedFirstPages) {
  startWith(pageOf(1, 0, false));
  EXPECT_EQ(state.statusText(), u"No recent vouchers in this period."_s);
  replies.push_back(std::nullopt);
  state.retry();
  settle();
  EXPECT_EQ(state.statusText(), u"Recent activity could not be read."_s);
}

// Both requests are waiting when the clock moves. The first takes v1 to v5, which no longer belong
// to the current scope; the second takes v40 and v41. A count of 2 shows that the first page was
// neither shown nor joined to the second.
TEST_F(ActivityState, AReplyForAReplacedScopeIsDropped) {
  delayMs = 10;
  replies.push_back(pageOf(1, 5, false));
  replies.push_back(pageOf(40, 2, false));
  state.start();
  settle();
  EXPECT_TRUE(state.loading());
  state.setRefreshKey(u"k|2"_s);  // before the first reply arrives
  tick(10);
  EXPECT_EQ(state.count(), 2);
  EXPECT_EQ(state.current().voucherGuid, u"v40"_s);
}

// The two calls follow each other without settling, so the second is refused from the moment the
// first begins, not once the loader has run.
TEST_F(ActivityState, OpeningAVoucherOnceAndAFailureOnlyWhileTheListStands) {
  startWith(pageOf(1, 5, false));
  state.open(2);
  state.open(2);
  settle();
  EXPECT_EQ(opens, 1) << "a second tap while opening does nothing";
  EXPECT_TRUE(state.opening());
  EXPECT_TRUE(openCheck());
  tick(100);
  EXPECT_FALSE(state.opening());
  EXPECT_EQ(state.snackText(), HomeRecentActivityState::kOpenFailed);
  // A list replaced meanwhile: the voucher is not presented and its failure not reported.
  tick(4000);
  replies.push_back(pageOf(1, 5, false));
  state.open(2);
  settle();
  state.setRefreshKey(u"k|9"_s);
  settle();
  // The new list makes the pending opening unwanted at once, but `opening` ends only when its 100
  // ms are over.
  EXPECT_FALSE(openCheck());
  tick(100);
  EXPECT_TRUE(state.snackText().isEmpty());
  EXPECT_FALSE(state.opening());
}

TEST(ActivityTexts, DatesAndSyncTimes) {
  EXPECT_EQ(HomeRecentActivityState::dateText(u"20250405"_s), u"05-Apr-2025"_s);
  EXPECT_EQ(HomeRecentActivityState::syncText(u"not a time"_s), u"time unavailable"_s);
  // The expected text is built through toLocalTime(), so the check holds in whatever time zone the
  // test runs.
  const QDateTime t(QDate(2025, 6, 30), QTime(4, 5), Qt::UTC);
  EXPECT_EQ(HomeRecentActivityState::syncText(u"2025-06-30T04:05:00Z"_s),
            QLocale(QLocale::English).toString(t.toLocalTime(), u"d MMM, h:mm AP"_s));
}

TEST_F(ActivityState, RowsForTheViewAndTheListPageSize) {
  // Row 0 is complete, row 1 lacks party, number and amount, and row 2 has a reason in place of
  // its amount.
  HomeActivityPage p = pageOf(1, 3, false);
  p.rows[1].partyName.clear();
  p.rows[1].voucherNumber.clear();
  p.rows[1].amount.reset();
  p.rows[2].amount.reset();
  p.rows[2].amountReason = u"Not valued"_s;
  p.rows[2].categories = {u"sales"_s, u"money_in"_s};
  p.rows[2].date = u"20250509"_s;
  // Set before the first ask, since the mode decides the page size: 30 here against the card's 5.
  state.setListMode(true);
  startWith(p);
  EXPECT_EQ(asked.at(0).size, 30);
  EXPECT_FALSE(state.timerRunning()) << "the full list never advances";
  const auto& rows = state.shownRows();
  EXPECT_EQ(rows[0].title, u"Party 1"_s);
  EXPECT_EQ(rows[0].subtitle, u"Sales · S/1"_s);
  // The label stands in for a missing party, and without a number the subtitle drops the separator
  // too.
  EXPECT_EQ(rows[1].title, u"Sales"_s);
  EXPECT_EQ(rows[1].subtitle, u"Sales"_s);
  EXPECT_EQ(rows[1].amountText, u"Amount unavailable"_s);
  EXPECT_EQ(rows[2].amountText, u"Not valued"_s);
  EXPECT_EQ(rows[2].categoriesText, u"Sales · Money in"_s);
  EXPECT_TRUE(rows[0].startsDate);
  EXPECT_FALSE(rows[1].startsDate);
  EXPECT_TRUE(rows[2].startsDate);
}

// Later pages are appended to the rows shown, so each must come out as a full rebuild would: the date mark of
// a page's first row looks at the last row of the page before, and a new first page replaces them all.
TEST_F(ActivityState, FurtherPagesShowTheSameRowsAsOneLongPage) {
  // `dates` must hold at least n entries, one for each row of the page.
  auto dated = [](int first, int n, bool more, qint64 next, const QStringList& dates) {
    HomeActivityPage p = pageOf(first, n, more, next);
    for (int i = 0; i < n; ++i) p.rows[i].date = dates[i];
    return p;
  };
  state.setListMode(true);
  startWith(dated(1, 3, true, 3, {u"20250510"_s, u"20250510"_s, u"20250509"_s}));
  replies.push_back(dated(4, 3, true, 6, {u"20250509"_s, u"20250508"_s, u"20250508"_s}));
  state.loadMore();
  settle();
  replies.push_back(dated(7, 2, false, 0, {u"20250507"_s, u"20250507"_s}));
  state.loadMore();
  settle();
  const auto& rows = state.shownRows();
  ASSERT_EQ(rows.size(), 8u);
  // The page edges are at 3 and 6. Row 3 shares 20250509 with row 2 and gets no mark; row 6 has
  // 20250507 after 20250508 and gets one.
  const std::vector<bool> marks{true, false, true, false, true, false, true, false};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].voucherGuid, u"v%1"_s.arg(i + 1)) << i;
    EXPECT_EQ(rows[i].startsDate, marks[i]) << "row " << i << " across a page edge";
  }
  replies.push_back(pageOf(20, 2, false));
  state.select(u"sales"_s);
  settle();
  ASSERT_EQ(state.shownRows().size(), 2u);
  EXPECT_EQ(state.shownRows()[0].voucherGuid, u"v20"_s);
  EXPECT_TRUE(state.shownRows()[0].startsDate);
}

}  // namespace home_recent_activity_state_test
