// The home search state on a fake clock with a scripted search call: when a search is sent, which replies
// are applied, paging and refresh, and the example labels.
#include "core/clock.h"
#include "core/errors.h"
#include "kits/home/new_home_search_state.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace new_home_search_state_test {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// Drives the search state by typing, submitting, paging, refreshing and changing scope, on a clock
// that tick() moves. The fixture is also the script: Scripted forwards the state's calls to
// searchReply() and examplesReply(), which answer from the fixture's fields and from page(). A
// test therefore sets delays, failNext, pageTotal or examples before the action that sends the
// call. A reply without a delay finishes inside that action, which is why some checks follow it
// with no tick.
const char* const kKeys[] = {"ledger", "item", "group", "stock_group", "godown", "voucher", "narration"};

// Changing the end date alone is enough to make another scope, which is how the tests switch
// periods.
HomeSearchScope books(QDate to = QDate(2026, 3, 31)) { return {u"C1"_s, u"Acme"_s, QDate(2025, 4, 1), to}; }

// The number goes into the guid, so a row shows which offset it was made for: the row at index 7
// has to be L7.
FinalHomeSearchRow ledgerRow(int n) {
  FinalHomeSearchRow r{u"C1"_s, u"ledger"_s, u"L%1"_s.arg(n), u"Ledger %1"_s.arg(n), {}, {}};
  return r;
}

// A category page as a server that keeps its rules would give it.
FinalHomeSearchSection page(const QString& key, qint64 total, qint64 offset, qint64 pageSize) {
  FinalHomeSearchSection s;
  s.key = key;
  s.total = total;
  s.offset = offset;
  // With total 12, offset 3 and page size 5, n is 5, hasMore holds because 8 < 12, nextCount is 4
  // and nextOffset is 8. With total 0, n is 0 and nothing more is offered.
  const qint64 n = std::min(total - offset, pageSize);
  // Other keys get no rows, so a page for them agrees with its own total only when that total is
  // 0.
  if (key == u"ledger")
    for (qint64 i = 0; i < n; ++i) s.rows << ledgerRow(int(offset + i));
  s.hasMore = offset + n < total;
  s.nextCount = std::clamp<qint64>(total - offset - n, 0, 5);
  if (s.hasMore) s.nextOffset = offset + n;
  return s;
}

// What one request asked for. An empty section means a search over all categories; a set one means
// a further page of that category.
struct Call {
  QString query;
  std::optional<QString> section;
  qint64 offset;
  std::optional<QString> snapshot;
};

class StateTest : public ::testing::Test {
 protected:
  StateTest() : scoped(clock) {
    // Sleeps wait until tick() reaches their end; otherwise the typing delay could not be measured
    // to the millisecond.
    clock.setAutoAdvance(false);
    state.setScope(books());
    state.setReduceMotion(true);
    // The default member values are set before this body runs, so a call made during setup already
    // finds the script's fields ready.
    state.setServices(std::make_shared<Scripted>(*this));
    state.start();
  }

  // The search's calls answered by the test's script below.
  struct Scripted final : NewHomeSearchServices {
    explicit Scripted(StateTest& t) : t(t) {}
    QCoro::Task<FinalHomeSearchSections> sections(HomeSearchScope, QString query, std::optional<QString> section,
                                                  qint64 offset, std::optional<QString> snapshot, bool) override {
      return t.searchReply(std::move(query), std::move(section), offset, std::move(snapshot));
    }
    QCoro::Task<QStringList> examples(HomeSearchScope) override { return t.examplesReply(); }
    StateTest& t;
  };
  QCoro::Task<FinalHomeSearchSections> searchReply(QString query, std::optional<QString> section, qint64 offset,
                                                   std::optional<QString> snapshot) {
    // Recorded before any wait or failure, so the count covers requests that fail or whose reply
    // is dropped.
    calls.push_back({query, section, offset, snapshot});
    // Delays are used up in call order, one per call; with none left the reply comes at once.
    const int delay = delays.empty() ? 0 : delays.front();
    if (!delays.empty()) delays.erase(delays.begin());
    // Taken and cleared before the wait, so the failure belongs to this call and not to one sent
    // while it sleeps.
    const bool fail = failNext;
    failNext = false;
    if (delay > 0) {
      auto sleep = clock.sleep(milliseconds(delay));
      co_await std::move(sleep);
    }
    if (fail) throw FormatError(u"Search categories changed their scope"_s);
    FinalHomeSearchSections reply;
    // The snapshot carries the query, so a test can tell which text's reply is on show.
    reply.snapshot = u"snap-"_s + query;
    if (section) {
      // pageTotal lets a further page claim another total than the first reply did.
      reply.sections << page(*section, pageTotal.value_or(ledgerTotal), offset, 5);
    } else {
      for (const char* k : kKeys) reply.sections << page(QString::fromLatin1(k), k == std::string("ledger") ? ledgerTotal : 0, 0, 3);
    }
    co_return reply;
  }
  QCoro::Task<QStringList> examplesReply() {
    // Counted before the throw, so refused calls are included.
    ++exampleCalls;
    if (examplesFail) throw FormatError(u"Invalid search example"_s);
    co_return examples;
  }

  // Moves the clock, then runs the event loop five times, so that work queued by one round can
  // finish in a later one.
  void tick(int ms) {
    clock.advance(milliseconds(ms));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void type(const QString& text) { state.editingChanged(text); }

  // Members are built in this order and destroyed in reverse, so the state is gone before scoped
  // and the clock are.
  FakeClock clock;
  ScopedClock scoped;
  NewHomeSearchState state;
  std::vector<Call> calls;
  std::vector<int> delays;
  bool failNext = false;
  qint64 ledgerTotal = 12;
  std::optional<qint64> pageTotal;
  QStringList examples;
  bool examplesFail = false;
  int exampleCalls = 0;
};

TEST_F(StateTest, TypingSendsOneSearchForTheLastTextAfterAQuarterSecond) {
  type(u"ac"_s);
  EXPECT_TRUE(state.searching());
  tick(200);
  // The new text restarts the wait: nothing is sent at 449 ms after the first text, and the one
  // search goes out at 450 ms.
  type(u"acm"_s);
  tick(249);
  EXPECT_TRUE(calls.empty());
  tick(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].query, u"acm"_s);
  EXPECT_EQ(calls[0].section, std::nullopt);
  ASSERT_TRUE(state.sections().has_value());
  EXPECT_FALSE(state.searching());
  EXPECT_EQ(state.category(u"ledger"_s)->rowCount(), 3);
  // The selection moving alone is no change.
  type(u"acm"_s);
  EXPECT_TRUE(state.sections().has_value());
}

TEST_F(StateTest, TextsThatCannotBeSearchedSendNothing) {
  // One letter over the limit, punctuation alone, blanks alone and nothing at all. Each gets 1000
  // ms, four times the typing delay, so a late search would show.
  for (const QString& text : {QString(121, u'a'), u"?! ... --"_s, u"   "_s, QString()}) {
    type(text);
    EXPECT_FALSE(state.searching()) << text.size();
    tick(1000);
  }
  EXPECT_TRUE(calls.empty());
  // 120 letters between blanks pass; so do 120 letters outside the basic plane (240 UTF-16 units).
  EXPECT_TRUE(NewHomeSearchState::canSearch(QString(120, u'a')));
  QString wide;
  for (int i = 0; i < 120; ++i) wide += QString::fromUcs4(U"\U0001D400", 1);
  EXPECT_TRUE(NewHomeSearchState::canSearch(wide));
  EXPECT_FALSE(NewHomeSearchState::canSearch(wide + QString::fromUcs4(U"\U0001D400", 1)));
  EXPECT_TRUE(NewHomeSearchState::canSearch(u"१२"_s));  // digits of another script
  type(u"  "_s + QString(120, u'a') + u" "_s);
  tick(250);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(StateTest, TheSearchKeyStartsAPendingSearchAtOnceAndOnlyOnce) {
  state.submit();  // nothing pending
  type(u"acme"_s);
  state.submit();
  ASSERT_EQ(calls.size(), 1u);
  state.submit();
  // Runs past the 250 ms wait that typing began, to show that submit() ended it and no second
  // search follows.
  tick(1000);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_TRUE(state.sections().has_value());
}

TEST_F(StateTest, NothingIsSentDuringAComposition) {
  // The range 0 to 2 marks both letters as still being composed. The state reports searching, yet
  // neither submit() nor the passing time sends anything.
  state.editingChanged(u"ni"_s, 0, 2);
  EXPECT_TRUE(state.searching());
  EXPECT_TRUE(state.composing());
  state.submit();
  tick(1000);
  EXPECT_TRUE(calls.empty());
  // The text is the same as before, but the end of the range counts as a change and starts the 250
  // ms wait.
  state.editingChanged(u"ni"_s, -1, -1);  // the composition ends: a change of its own
  EXPECT_FALSE(state.composing());
  tick(250);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].query, u"ni"_s);
}

TEST_F(StateTest, RepliesNoLongerWantedChangeNothing) {
  // An older text's reply comes after the newer one's.
  delays = {500, 10};
  type(u"ab"_s);
  tick(250);
  type(u"abc"_s);
  tick(250);
  tick(10);
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_TRUE(state.sections().has_value());
  EXPECT_EQ(state.sections()->snapshot, u"snap-abc"_s);
  // Compared as a pointer later: a rebuilt category with equal rows would fail the check.
  const HomeSearchCategoryPtr shown = state.category(u"ledger"_s);
  tick(500);
  EXPECT_EQ(state.sections()->snapshot, u"snap-abc"_s);
  EXPECT_EQ(state.category(u"ledger"_s), shown);

  // Another period while a search is out: its reply is dropped and the search is cleared.
  delays = {100};
  type(u"abcd"_s);
  tick(250);
  state.setScope(books(QDate(2025, 12, 31)));
  tick(100);
  EXPECT_FALSE(state.sections().has_value());
  EXPECT_FALSE(state.searching());

  // After closing, the reply is dropped too.
  delays = {100};
  // Opened first, so that active() being false at the end is the work of close().
  state.activate();
  type(u"abcde"_s);
  tick(250);
  state.close();
  tick(100);
  EXPECT_FALSE(state.sections().has_value());
  EXPECT_FALSE(state.active());
  EXPECT_TRUE(state.text().isEmpty());
}

TEST_F(StateTest, LoadNextTwiceMakesOneCallAndMergesOnlyThatCategory) {
  type(u"ac"_s);
  tick(250);
  const HomeSearchCategoryPtr items = state.category(u"item"_s);
  // The delay keeps the first page under way. Without it the first call would finish at once and
  // the second would ask for the page after it.
  delays = {50};
  state.loadSection(u"ledger"_s);
  state.loadSection(u"ledger"_s);
  EXPECT_TRUE(state.loadingMore(u"ledger"_s));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].section, u"ledger"_s);
  EXPECT_EQ(calls[1].offset, 3);
  EXPECT_EQ(calls[1].snapshot, u"snap-ac"_s);
  tick(50);
  const HomeSearchCategoryPtr ledgers = state.category(u"ledger"_s);
  ASSERT_EQ(ledgers->rowCount(), 8);
  EXPECT_EQ(ledgers->row(7).entityGuid, u"L7"_s);
  EXPECT_EQ(ledgers->nextOffset(), 8);
  // 3 rows and 5 more make 8, which leaves 4 of 12, so the next page is smaller than a full one.
  EXPECT_EQ(ledgers->nextCount(), 4);
  EXPECT_FALSE(state.loadingMore(u"ledger"_s));
  EXPECT_EQ(state.category(u"item"_s), items);  // the other records are the very same
  // A category without more, or one during a refresh, sends nothing.
  state.loadSection(u"item"_s);
  delays = {100};
  state.refreshSections();
  state.refreshSections();
  EXPECT_TRUE(state.refreshing());
  state.loadSection(u"ledger"_s);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_TRUE(state.sections().has_value());  // the older results stay during a refresh
  tick(100);
  EXPECT_FALSE(state.refreshing());
  // A refresh starts again at the first page, so the 5 rows loaded since are gone.
  EXPECT_EQ(state.category(u"ledger"_s)->rowCount(), 3);
}

TEST_F(StateTest, APageOfAnotherTotalKeepsTheRowsAndFailsThatCategory) {
  type(u"ac"_s);
  tick(250);
  // The shown category has total 12, so a page claiming 13 does not belong to the same result.
  pageTotal = 13;
  state.loadSection(u"ledger"_s);
  EXPECT_TRUE(state.moreFailed(u"ledger"_s));
  EXPECT_FALSE(state.loadingMore(u"ledger"_s));
  EXPECT_EQ(state.category(u"ledger"_s)->rowCount(), 3);
  // A later page repeating a shown identity is refused as well.
  pageTotal.reset();
  HomeSearchCategory shown(page(u"ledger"_s, 12, 0, 3));
  FinalHomeSearchSections again;
  again.snapshot = u"s"_s;
  again.sections << page(u"ledger"_s, 12, 3, 5);
  // The page holds L3 to L7. Renaming its first row to L1, which is already shown, leaves the
  // repeated identity as the fault to find, since the snapshots agree.
  again.sections[0].rows[0].entityGuid = u"L1"_s;
  try {
    NewHomeSearchState::validateSections(again, books(), &shown, u"s"_s);
    ADD_FAILURE() << "passed";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), u"Search category repeats an identity"_s);
  }
  // Load next again: the failed mark goes while it loads, the page lands.
  state.loadSection(u"ledger"_s);
  EXPECT_FALSE(state.moreFailed(u"ledger"_s));
  EXPECT_EQ(state.category(u"ledger"_s)->rowCount(), 8);
}

TEST_F(StateTest, AFailedRefreshKeepsTheResultsAndAFailedFirstPageShowsFailed) {
  failNext = true;
  type(u"ac"_s);
  tick(250);
  EXPECT_TRUE(state.failed());
  EXPECT_FALSE(state.searching());
  state.retry();
  tick(250);
  EXPECT_FALSE(state.failed());
  ASSERT_TRUE(state.sections().has_value());
  failNext = true;
  // With no delay set, the failure has already arrived when this returns.
  state.refreshSections();
  EXPECT_TRUE(state.refreshFailed());
  EXPECT_FALSE(state.failed());
  EXPECT_TRUE(state.sections().has_value());
  state.loadSection(u"ledger"_s);  // nothing after a failed refresh
  // The failed search, the retry and the failed refresh make three; loadSection() added none.
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(StateTest, ExampleLabelsKeepYourBooksUntilTheyCome) {
  EXPECT_EQ(state.exampleLabels(), QStringList{u"your books"_s});
  examples = {u"Acme Traders"_s, u"Tea"_s};
  state.setScope(books(QDate(2025, 9, 30)));
  QCoreApplication::processEvents();
  EXPECT_EQ(state.exampleLabels(), (QStringList{u"Acme Traders"_s, u"Tea"_s}));
  // On failure the labels of the former scope are dropped too, not kept beside the new period.
  examplesFail = true;
  state.setScope(books(QDate(2025, 10, 31)));
  EXPECT_EQ(state.exampleLabels(), QStringList{u"your books"_s});
  examplesFail = false;
  examples = {};
  state.setScope(books(QDate(2025, 11, 30)));
  EXPECT_EQ(state.exampleLabels(), QStringList{u"your books"_s});
  // One call from the fixture's setup and one for each of the three scope changes.
  EXPECT_EQ(exampleCalls, 4);
}

TEST_F(StateTest, ResultsFadeInOverTheClockUnlessMotionIsReduced) {
  state.setReduceMotion(false);
  type(u"ac"_s);
  tick(250);
  // Results are in, but no time has passed since, so the fade is still at its start; the ten steps
  // below add 160 ms.
  EXPECT_EQ(state.arrival(), 0.0);
  for (int i = 0; i < 10; ++i) tick(16);
  EXPECT_EQ(state.arrival(), 1.0);
}

TEST_F(StateTest, AnInitialQueryOpensTheSearch) {
  // No examples.
  struct NoExamples final : NewHomeSearchServices {
    QCoro::Task<QStringList> examples(HomeSearchScope) override { co_return QStringList(); }
  };
  NewHomeSearchState other;
  other.setServices(std::make_shared<NoExamples>());
  bool told = false;
  // Set before start(), to show that opening through an initial query does not call the handler.
  other.setOnActiveChanged([&](bool) { told = true; });
  other.start(u"  tea "_s);
  EXPECT_TRUE(other.active());
  EXPECT_FALSE(told);
  EXPECT_EQ(other.initialQueryToType(), u"tea"_s);
  // A query of blanks counts as none, so the search stays closed.
  NewHomeSearchState closed;
  closed.setServices(std::make_shared<NoExamples>());
  closed.start(u"   "_s);
  EXPECT_FALSE(closed.active());
}

}  // namespace new_home_search_state_test
