// The deck prebuild: when it is skipped, how it counts its decks' reads and waits for them to go quiet on
// the installed clock, which reads go out as prebuildDeckAnswer, and that the cloud stand-in then holds the
// answers under the keys the phone looks them up by.
#include "core/clock.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"
#include "services/deck_answers/deck_answer_key.h"
#include "services/deck_answers/deck_answer_set.h"
#include "services/deck_answers/deck_prebuild.h"
#include "standins/cloud/deck_answer_routes.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace deck_prebuild_test {

using namespace std::chrono_literals;
using testing_support::run;

// Stands in for the mounted host: while mounted, each published job's decks make `reads` (the prebuild
// builds nothing itself; the host's decks read through the job's database).
struct TestHost {
  // May be empty: a host made with nullptr is mounted but reads nothing.
  std::function<void(const DeckPrebuildJob&)> reads;
  QMetaObject::Connection connection;
  explicit TestHost(std::function<void(const DeckPrebuildJob&)> r) : reads(std::move(r)) {
    DeckPrebuild::hostMounted();
    // The signal can arrive with no job to read, as when a run drops its job at the end, so the
    // job is tested before it is used.
    connection = QObject::connect(&DeckPrebuild::instance(), &DeckPrebuild::jobChanged, [this] {
      if (DeckPrebuild::job() && reads) reads(*DeckPrebuild::job());
    });
  }
  ~TestHost() {
    // The prebuild instance outlives this host and the connected function captures the host, so
    // the connection has to go with it.
    QObject::disconnect(connection);
    DeckPrebuild::hostUnmounted();
  }
};

// Callers start this and do not await it; it runs on by itself. The database and the arguments are
// taken by value so they last until the read ends, and the counter behind ended must last as long.
QCoro::Task<void> readQuietly(std::shared_ptr<OnbRemoteDb> db, QString method, Json args, int* ended = nullptr) {
  try {
    auto answer = db->finalAnswer(std::move(method), std::move(args));
    co_await std::move(answer);
  } catch (...) {
    // The deck shows its own failure.
  }
  // Counts failed reads as well as good ones. Otherwise a refused read would keep
  // RealTimeClock::run waiting until its 30 seconds are up.
  if (ended) ++*ended;
}

// Shared between the coroutine and the loop that watches it. The result stays empty while the run
// is going on.
struct Started {
  std::optional<DeckPrebuildResult> result;
};

// Not awaited by its callers, who poll the result instead. The run has gone as far as its first
// wait by the time this returns, so a job is already published.
QCoro::Task<void> start(QString guid, std::shared_ptr<Started> out) {
  auto job = DeckPrebuild::run(std::move(guid));
  out->result = co_await std::move(job);
}

// Moves the fake clock on in 250 ms steps until the run ends.
DeckPrebuildResult driven(FakeClock& clock, const QString& guid) {
  auto out = std::make_shared<Started>();
  start(guid, out);
  // At most 2000 steps of 250 ms, which is 500 seconds on the fake clock and well past the 90
  // second cut. The events are processed after each step so that what the clock woke can go on.
  for (int i = 0; i < 2000 && !out->result; ++i) {
    clock.advance(250ms);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(out->result.has_value());
  // A run that never ended gives a skipped result, so the test fails on its checks instead of
  // reading an empty optional.
  return out->result.value_or(DeckPrebuildResult::skipped(QStringLiteral("never ended")));
}

// A clock that follows real time, so reads to the stand-in come and go as they would. Once a run's reads
// have all ended, the clock is moved over the three quiet seconds the run waits for before it ends.
struct RealTimeClock {
  FakeClock clock{QDateTime::currentDateTimeUtc()};
  ScopedClock scoped{clock};
  QElapsedTimer real;
  QTimer ticks;
  RealTimeClock() {
    // Time then moves only through the ticks below and the one jump over the quiet wait.
    clock.setAutoAdvance(false);
    real.start();
    // restart() returns the time since the last tick and starts again, so a late tick loses
    // nothing: one that comes after 35 ms moves the clock by 35 ms.
    QObject::connect(&ticks, &QTimer::timeout, [this] { clock.advance(std::chrono::milliseconds(real.restart())); });
    ticks.start(20);
  }
  // Runs the prebuild until `ended` reaches `reads`, then past its quiet wait.
  DeckPrebuildResult run(const QString& guid, const int& ended, int reads) {
    // The reads must be over before the clock jumps, because the quiet wait counts from the last
    // read's end. Both loops share one limit of 30 real seconds, so a read that hangs fails the
    // test instead of blocking it.
    auto out = std::make_shared<Started>();
    start(guid, out);
    QElapsedTimer waited;
    waited.start();
    while (ended < reads && !out->result && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(ended, reads) << "the reads ended";
    // Spares the test three real seconds of waiting.
    clock.advance(DeckPrebuild::kQuiet);
    while (!out->result && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_TRUE(out->result.has_value());
    return out->result.value_or(DeckPrebuildResult::skipped(QStringLiteral("never ended")));
  }
};

class DeckPrebuildTest : public ::testing::Test {
 protected:
  FakeClock clock;
  ScopedClock scoped{clock};
  // The tests step the clock themselves, so a wait inside the prebuild lasts until a test moves
  // time past it.
  void SetUp() override { clock.setAutoAdvance(false); }
  // The route is held by DeckPrebuild, not by the test, and some routes capture the test's locals
  // by reference. It must not be left for the next test to call.
  void TearDown() override { DeckPrebuild::setRpc({}); }
};

TEST_F(DeckPrebuildTest, SkipsWithoutACompanyWithoutAHostAndWhileRunning) {
  // No host is mounted here either, so this also shows that the missing company is reported first.
  EXPECT_EQ(run(DeckPrebuild::run(QString())).toString(), "skipped (no company)");
  EXPECT_EQ(run(DeckPrebuild::run(QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"))).toString(), "skipped (no host mounted)");
  TestHost host(nullptr);
  auto first = std::make_shared<Started>();
  // The clock is not moved between this and the second run, so the first is surely still going on
  // when the second is tried.
  start(QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"), first);
  ASSERT_TRUE(DeckPrebuild::job());
  const DeckPrebuildResult second = run(DeckPrebuild::run(QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5")));
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.toString(), "skipped (already running)");
  // Decks that read nothing: done after 10 s with no calls.
  for (int i = 0; i < 100 && !first->result; ++i) {
    // Up to 25 seconds are allowed, but the run should end at the 40th step: 40 times 250 ms is
    // the 10000 ms expected below.
    clock.advance(250ms);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(first->result);
  EXPECT_EQ(first->result->toString(), "calls=0 failed=0 timedOut=false ms=10000");
  EXPECT_FALSE(DeckPrebuild::job()) << "the job is dropped at the end";
}

TEST_F(DeckPrebuildTest, TwelveReadsTwoFailingEndAfterThreeQuietSeconds) {
  QStringList sent;
  DeckPrebuild::setRpc(makeCallRoute([&](QString name, Json args) -> QCoro::Task<Json> {
    sent << name;
    const int i = int(args.at("i").get<std::int64_t>());
    // The naps last 1, 2, 3 and 4 seconds in turn. Reads 3 and 7, the two that fail, are among
    // those of 4 seconds, so failures come at the very end and must still be counted as ended.
    auto nap = Clock::instance().sleep(std::chrono::milliseconds(1000 * (i % 4 + 1)));
    co_await std::move(nap);
    if (i == 3 || i == 7) throw std::runtime_error("refused");
    co_return Json::object();
  }));
  bool runwayRewired = false;
  TestHost host([&](const DeckPrebuildJob& job) {
    EXPECT_EQ(job.companyGuid, "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5");
    // By the time the job is published the read cache already points at its company, so decks that
    // start reading at once read for the right one.
    EXPECT_EQ(OnbPreload::currentCompany(), QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"));
    // Taken while the run is on, because the wiring exists only then; after the run the counts
    // below are back at 0.
    runwayRewired = OnbRunwayHost::outflow().wiringCount() == 1 && OnbRunwayHost::burn().wiringCount() == 1;
    for (int i = 0; i < 12; ++i)
      readQuietly(job.sales->db(), QStringLiteral("getFinalSalesDashboard"), Json{{"companyGuid", "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"}, {"i", i}});
  });
  const DeckPrebuildResult r = driven(clock, QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"));
  // A run is ok when it took place, even with failed reads: here two of twelve were refused.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.calls, 12);
  EXPECT_EQ(r.failed, 2);
  EXPECT_FALSE(r.timedOut);
  // The longest nap ends at 4 seconds and the quiet wait adds 3, hence 7.
  EXPECT_GE(r.elapsed, 7000ms);
  EXPECT_LE(r.elapsed, 7250ms) << "the last read's end plus 3 s of quiet, to the next 250 ms poll";
  EXPECT_EQ(sent.size(), 12);
  EXPECT_TRUE(runwayRewired);
  EXPECT_EQ(OnbRunwayHost::outflow().wiringCount(), 0) << "the run takes its own wiring away";
  EXPECT_EQ(OnbRunwayHost::burn().wiringCount(), 0);
  EXPECT_TRUE(OnbRunwayHost::outflow().hasPlain()) << "and leaves the plain call under it";
  // Answers read for this run's company must not be served later as if they were freshly loaded.
  EXPECT_FALSE(OnbPreload::currentCompany()) << "the read cache is reset after the run";
}

TEST_F(DeckPrebuildTest, ReadsThatNeverEndAreCutAtNinetySeconds) {
  DeckPrebuild::setRpc(makeCallRoute([](QString, Json) -> QCoro::Task<Json> {
    // An hour is far beyond the cut at 90 seconds, so the run has to end while this read is still
    // open.
    auto nap = Clock::instance().sleep(std::chrono::hours(1));
    co_await std::move(nap);
    co_return Json::object();
  }));
  TestHost host([](const DeckPrebuildJob& job) { readQuietly(job.sales->db(), QStringLiteral("getX"), Json::object()); });
  const DeckPrebuildResult r = driven(clock, QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"));
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.calls, 1);
  // The open read counts as a call but not as failed, since it has neither answered nor thrown.
  EXPECT_EQ(r.toString(), "calls=1 failed=0 timedOut=true ms=90000");
  // The read ends an hour on, so nothing of the run is still waiting when the test ends.
  clock.advance(std::chrono::hours(1));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The harness takes a state type, and these tests have nothing to keep in it.
struct NoState {};

TEST(DeckPrebuildStandin, TheMoneyDecksReadsGoOutAsPrebuild) {
  StandinCloudHarness<NoState> cloud([](cloud_standin::CloudStandin& s, NoState&, auto workspaces) {
    workspaces->companyHolder = [](const std::string& guid) { return guid == "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5" ? std::string("ws-1") : std::string(); };
    cloud_standin::registerDeckAnswerRoutes(s, workspaces);
  });
  RealTimeClock clock;
  int ended = 0;
  const char* const methods[] = {"getFinalReceivablesAgeing", "getFinalPayablesDashboard", "getFinalBusinessQuestionExport",
                                 "getFinalBusinessQuestion", "getOnbOutflow"};
  TestHost host([&](const DeckPrebuildJob& job) {
    // The company is spelled company_guid here, unlike in the receivables test, so the prebuild
    // has to find it under that name as well.
    for (const char* m : methods) readQuietly(job.sales->db(), QString::fromLatin1(m), Json{{"company_guid", "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"}}, &ended);
  });
  // One read for each of the five methods, so the run is over when five have ended.
  const DeckPrebuildResult r = clock.run(QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"), ended, 5);
  EXPECT_EQ(r.calls, 5) << r.toString().toStdString();
  QStringList prepared;
  for (const auto& req : cloud.standin.requests()) {
    for (const char* m : methods) EXPECT_NE(req.path, QByteArray("/v1/rpc/") + m) << "went as itself";
    if (req.path == "/v1/rpc/prebuildDeckAnswer") prepared << json::string(req.json(), "method").value_or(QString());
  }
  // The methods are expected in the order the decks asked for them.
  EXPECT_EQ(prepared, (QStringList{QStringLiteral("getFinalReceivablesAgeing"), QStringLiteral("getFinalPayablesDashboard"),
                                    QStringLiteral("getFinalBusinessQuestionExport"), QStringLiteral("getFinalBusinessQuestion"),
                                    QStringLiteral("getOnbOutflow")}));
}

TEST(DeckPrebuildStandin, ReceivablesGoOutAsPrebuildAndThePhoneFindsThemUnderItsOwnKeys) {
  StandinCloudHarness<NoState> cloud([](cloud_standin::CloudStandin& s, NoState&, auto workspaces) {
    // The owner's workspace holds the company, as after its first sync.
    workspaces->companyHolder = [](const std::string& guid) { return guid == "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5" ? std::string("ws-1") : std::string(); };
    cloud_standin::registerDeckAnswerRoutes(s, workspaces);
  });
  // The prebuild and the phone's lookup both use this same body. The key covers all of it, so a
  // different date or limit on either side would be a miss.
  const Json receivables{{"companyGuid", "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"}, {"asOn", "20260331"}, {"limit", 5}};
  const Json sales{{"companyGuid", "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"}, {"from_date", "20250401"}, {"to_date", "20260331"}};
  RealTimeClock clock;
  int ended = 0;
  TestHost host([&](const DeckPrebuildJob& job) {
    readQuietly(job.sales->db(), QStringLiteral("getFinalReceivablesDashboard"), receivables, &ended);
    readQuietly(job.sales->db(), QStringLiteral("getFinalSalesDashboard"), sales, &ended);
  });
  const DeckPrebuildResult r = clock.run(QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"), ended, 2);
  EXPECT_TRUE(r.ok) << r.toString().toStdString();
  EXPECT_EQ(r.calls, 2);
  // The failure leaves the run ok, and it does not keep the receivables answer from being stored.
  EXPECT_EQ(r.failed, 1) << "the stand-in has no sales dashboard of this name: " << r.toString().toStdString();
  QList<QByteArray> paths;
  Json prebuilt;
  for (const auto& req : cloud.standin.requests()) {
    paths << req.path;
    if (req.path == "/v1/rpc/prebuildDeckAnswer") prebuilt = req.json();
  }
  EXPECT_TRUE(paths.contains("/v1/rpc/prebuildDeckAnswer"));
  EXPECT_TRUE(paths.contains("/v1/rpc/getFinalSalesDashboard")) << "any other read goes as itself";
  EXPECT_FALSE(paths.contains("/v1/rpc/getFinalReceivablesDashboard"));
  EXPECT_EQ(json::dump(prebuilt), json::dump(Json{{"companyGuid", "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"},
                                                  {"method", "getFinalReceivablesDashboard"},
                                                  {"body", receivables}}));
  // The phone's side: one call, then the receivables read answered from the set.
  const CallRoutePtr viaCloud = makeCallRoute([](QString name, Json args) -> QCoro::Task<Json> {
    auto call = ApiClient::instance().rpc(std::move(name), std::move(args));
    co_return co_await std::move(call);
  });
  // The requests of the prebuild are dropped, so the count below covers the phone's side alone.
  cloud.standin.clearRequests();
  auto set = run(DeckAnswerSet::fetch(QStringLiteral("6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"), viaCloud));
  // Only the receivables read went out as a prebuild, so the sales read left nothing here.
  EXPECT_EQ(set->length(), 1);
  int fallbacks = 0;
  // The set is passed as a parameter and not captured: a parameter is kept in the coroutine's own
  // frame, while a capture would go with the temporary lambda at the end of this statement.
  const CallRoutePtr answer = answeringFrom(SharedOutcome<std::shared_ptr<DeckAnswerSet>>::start(
                                          [](std::shared_ptr<DeckAnswerSet> s) -> QCoro::Task<std::shared_ptr<DeckAnswerSet>> {
                                            co_return s;
                                          }(set)),
                                      makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
                                        ++fallbacks;
                                        co_return Json::object();
                                      }));
  // The set has already arrived, so even the first call is answered from it. In the set's own
  // tests a first call goes to the fallback because the set is still on its way.
  const Json got = run(answer->call(QStringLiteral("getFinalReceivablesDashboard"), receivables));
  EXPECT_EQ(fallbacks, 0);
  EXPECT_EQ(set->hits(), 1);
  EXPECT_TRUE(got.is_object() && !got.empty());
  // The lookup itself sent nothing: one fetch serves the reads that follow.
  ASSERT_EQ(cloud.standin.requests().size(), 1) << "only getDeckAnswers went out";
  EXPECT_EQ(cloud.standin.requests().first().path, "/v1/rpc/getDeckAnswers");
  // A method the stand-in does not answer is refused, so its read fails.
  EXPECT_THROW(run(ApiClient::instance().rpc(QStringLiteral("prebuildDeckAnswer"),
                                             Json{{"companyGuid", "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"}, {"method", "getNothing"}, {"body", Json::object()}})),
               std::exception);
}

}  // namespace deck_prebuild_test
