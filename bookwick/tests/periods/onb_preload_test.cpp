// The deck read cache: shared reads, nothing handed out after a forget or a company change, and the
// visible deck's read first.
#include "core/errors.h"
#include "kits/report/onb_preload.h"
#include "core/shared_outcome.h"
#include "services/api/cloud_session.h"
#include "tests/support/test_support.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace onb_preload_test {

using testing_support::run;

// A read that waits for its gate, counting how often it was started.
struct GatedRead {
  int starts = 0;
  // One gate per started read, in start order: gates[0] holds back read 1, gates[1] read 2.
  std::vector<std::shared_ptr<Latch>> gates;
  std::optional<int> value = 1;
  bool fail = false;

  // After the wait the body still uses the captured this, so the returned lambda and its GatedRead
  // both have to live until the read ends.
  auto loader() {
    return [this]() -> QCoro::Task<std::optional<int>> {
      // Numbered before the wait, so the result names its read: with value 1 the first read gives
      // 1 * 10 + 1 = 11 and the second 12.
      const int n = ++starts;
      auto gate = std::make_shared<Latch>();
      gates.push_back(gate);
      co_await waitFor(gate);
      // Looked at only once the gate is open, so a case can still turn a running read into a
      // failing one.
      if (fail) throw VelmoraError(QStringLiteral("read failed"));
      co_return value ? std::optional<int>(*value * 10 + n) : std::nullopt;
    };
  }
  // Opens a gate from the event loop, as a reply would, and lets everything that follows run.
  void open(size_t i) {
    // at() throws when read i has not started; the shared_ptr copy keeps the gate alive until the
    // timer fires, even if gates grows meanwhile.
    auto gate = gates.at(i);
    QTimer::singleShot(0, [gate] { gate->fire(); });
    settle();
  }
  // Three short sleeps let coroutines that resume one another run through. It waits a fixed number
  // of turns, not for a condition, so a longer delay needs its own sleep.
  static void settle() {
    for (int i = 0; i < 3; ++i)
      QCoro::waitFor([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(1)); }());
  }
};

// Starts a once() and keeps its outcome.
template <typename Load>
SharedOutcome<std::optional<int>> start(const QString& key, Load loader) {
  // The cases check starts straight after this call with no event loop turn between, so once()
  // must reach its loader synchronously when nothing holds it back.
  return SharedOutcome<std::optional<int>>::start(OnbPreload::once<int>(key, std::move(loader)));
}

// OnbPreload is reached through static calls and keeps its keys, company and visible key between
// them, so each case begins and ends with a reset.
class OnbPreloadTest : public ::testing::Test {
 protected:
  // Members are built before this body runs and destroyed after the destructor's, so both resets
  // happen with the fake session in place.
  OnbPreloadTest() { OnbPreload::reset(); }
  ~OnbPreloadTest() override { OnbPreload::reset(); }
  FakeCloudSession session;
  ScopedCloudSession scoped{session};
};

TEST_F(OnbPreloadTest, SharesOneReadAndKeepsItsValue) {
  GatedRead r;
  auto a = start("sales:C1", r.loader());
  auto b = start("sales:C1", r.loader());
  EXPECT_EQ(r.starts, 1);
  EXPECT_TRUE(OnbPreload::futureFor("sales:C1"));
  r.open(0);
  EXPECT_EQ(run(a.get()), 11);
  EXPECT_EQ(run(b.get()), 11);
  // The loader passed here would return 12 if it ran; 11 shows the first read's value.
  EXPECT_EQ(run(OnbPreload::once<int>("sales:C1", r.loader())), 11) << "a kept value comes without a loader call";
  EXPECT_EQ(r.starts, 1);
}

TEST_F(OnbPreloadTest, SharedCallersGetTheOneKeptValueAndCopiesAgree) {
  GatedRead r;
  auto shared = SharedOutcome<std::shared_ptr<const int>>::start(OnbPreload::onceShared<int>("sales:C1", r.loader()));
  auto copied = start("sales:C1", r.loader());
  EXPECT_EQ(r.starts, 1) << "both forms join one read";
  r.open(0);
  const std::shared_ptr<const int> first = run(shared.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, 11);
  EXPECT_EQ(run(copied.get()), 11);
  const std::shared_ptr<const int> again = run(OnbPreload::onceShared<int>("sales:C1", r.loader()));
  EXPECT_EQ(again.get(), first.get()) << "the kept value itself, not a copy";

  GatedRead none;
  none.value.reset();
  auto empty = SharedOutcome<std::shared_ptr<const int>>::start(OnbPreload::onceShared<int>("burn:C1", none.loader()));
  none.open(0);
  EXPECT_FALSE(run(empty.get())) << "nothing found reads as null";
}

TEST_F(OnbPreloadTest, NothingFoundAndFailuresAreNotKept) {
  GatedRead none;
  none.value.reset();
  auto a = start("burn:C1", none.loader());
  none.open(0);
  EXPECT_EQ(run(a.get()), std::nullopt);
  EXPECT_FALSE(OnbPreload::futureFor("burn:C1"));
  auto again = start("burn:C1", none.loader());
  // The empty result was not kept, so the same key starts read 2, whose gate is gates[1].
  EXPECT_EQ(none.starts, 2);
  none.open(1);
  run(again.get());

  GatedRead failing;
  failing.fail = true;
  auto f1 = start("runway:C1:28", failing.loader());
  auto f2 = start("runway:C1:28", failing.loader());
  failing.open(0);
  EXPECT_THROW(run(f1.get()), VelmoraError);
  EXPECT_THROW(run(f2.get()), VelmoraError);
  EXPECT_FALSE(OnbPreload::futureFor("runway:C1:28"));
  // The same failure many times in a row: each once() starts one read, nothing piles up.
  for (int i = 0; i < 20; ++i) {
    auto f = start("runway:C1:28", failing.loader());
    failing.open(failing.gates.size() - 1);
    EXPECT_THROW(run(f.get()), VelmoraError);
  }
  // One read shared by f1 and f2, then one for each of the 20 passes.
  EXPECT_EQ(failing.starts, 21);
  EXPECT_FALSE(OnbPreload::futureFor("runway:C1:28"));
}

TEST_F(OnbPreloadTest, ForgetDuringAReadMakesItsWaitersReadAgain) {
  GatedRead r;
  const qint64 counter = OnbPreload::refreshCounter();
  const qint64 clientCounter = session.preloadRefreshCounter();
  auto a = start("os:C1:OnbOsSide.receivable", r.loader());
  auto b = start("os:C1:OnbOsSide.receivable", r.loader());
  OnbPreload::forget("os:C1:OnbOsSide.receivable");
  EXPECT_EQ(OnbPreload::refreshCounter(), counter + 1);
  EXPECT_EQ(session.preloadRefreshCounter(), clientCounter + 1) << "the cloud client's shared reads move on too";
  r.open(0);
  // Both waiters drop the stale value; the first to look starts a fresh read, the other joins it.
  GatedRead::settle();
  // Stops here if no second read began, because gates.at(1) below would throw.
  ASSERT_EQ(r.starts, 2);
  r.open(1);
  EXPECT_EQ(run(a.get()), 12);
  EXPECT_EQ(run(b.get()), 12);
}

TEST_F(OnbPreloadTest, ACompanyChangeDropsLateResults) {
  OnbPreload::enterCompany("C1");
  GatedRead r;
  auto a = start("sales:C1", r.loader());
  OnbPreload::setVisibleKey(QStringLiteral("sales:C1"));
  OnbPreload::enterCompany("C1");
  EXPECT_TRUE(OnbPreload::futureFor("sales:C1")) << "the same company drops nothing";
  OnbPreload::enterCompany("C2");
  EXPECT_FALSE(OnbPreload::futureFor("sales:C1"));
  EXPECT_FALSE(OnbPreload::visibleKey());
  EXPECT_EQ(OnbPreload::currentCompany(), QStringLiteral("C2"));
  r.open(0);
  GatedRead::settle();
  EXPECT_EQ(r.starts, 2) << "the late result of C1 went to nobody; its caller read again";
  r.open(1);
  EXPECT_EQ(run(a.get()), 12);
}

TEST_F(OnbPreloadTest, TheVisibleReadGoesFirst) {
  GatedRead sales, burn;
  OnbPreload::setVisibleKey(QStringLiteral("sales:C1"));
  auto s1 = start("sales:C1", sales.loader());
  // Held before its loader runs, so burn.gates stays empty until the sales read ends.
  auto b = start("burn:C1", burn.loader());
  auto s2 = start("sales:C1", sales.loader());
  EXPECT_EQ(burn.starts, 0) << "other reads wait while the visible one runs";
  EXPECT_EQ(sales.starts, 1) << "the visible key does not wait on itself";
  sales.fail = true;
  sales.open(0);
  EXPECT_THROW(run(s1.get()), VelmoraError);
  EXPECT_THROW(run(s2.get()), VelmoraError);
  GatedRead::settle();
  EXPECT_EQ(burn.starts, 1) << "a failed visible read also lets the others go";
  burn.open(0);
  EXPECT_EQ(run(b.get()), 11);
}

TEST_F(OnbPreloadTest, AVisibleReadThatHangsHoldsOthersBackForTheLimitOnly) {
  // 30 ms sits between the two waits below: settle() sleeps about 3 ms and leaves burn held, while
  // the 60 ms sleep passes the limit.
  OnbPreload::setVisibleWaitLimit(std::chrono::milliseconds(30));
  GatedRead sales, burn;
  OnbPreload::setVisibleKey(QStringLiteral("sales:C1"));
  auto s1 = start("sales:C1", sales.loader());
  auto b = start("burn:C1", burn.loader());
  GatedRead::settle();
  EXPECT_EQ(burn.starts, 0);
  QCoro::waitFor([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(60)); }());
  EXPECT_EQ(burn.starts, 1) << "the wait on the visible read ended at its limit";
  burn.open(0);
  EXPECT_EQ(run(b.get()), 11);
  sales.open(0);
  EXPECT_EQ(run(s1.get()), 11);
  // Set back by hand, so that the 30 ms cannot carry over to later cases in the same process.
  OnbPreload::setVisibleWaitLimit(std::chrono::milliseconds(20'000));
}

TEST_F(OnbPreloadTest, ForgetPrefixDropsEverySalesKeyOfTheCompany) {
  GatedRead r;
  for (const char* k : {"sales:C1", "sales:C1:contribution", "sales:C1:range:20240101:20240131", "sales:C2"}) {
    // Each pass ends its read before the next, so the newest gate is the one to open and all four
    // keys hold a value.
    auto f = start(k, r.loader());
    r.open(r.gates.size() - 1);
    run(f.get());
  }
  // No read used this key. The forget comes before the baseline is taken, so it has no part in the
  // count below.
  OnbPreload::forget("sales:C1:lastFy");
  const qint64 before = OnbPreload::refreshCounter();
  OnbPreload::forgetPrefix("sales:C1");
  // One step for the whole prefix, though three kept keys go.
  EXPECT_EQ(OnbPreload::refreshCounter(), before + 1);
  EXPECT_FALSE(OnbPreload::futureFor("sales:C1"));
  EXPECT_FALSE(OnbPreload::futureFor("sales:C1:contribution"));
  EXPECT_FALSE(OnbPreload::futureFor("sales:C1:range:20240101:20240131"));
  EXPECT_TRUE(OnbPreload::futureFor("sales:C2"));
}

}  // namespace onb_preload_test
