// The answer cache store and the cached client for screens.
#include "core/log.h"
#include "services/api/api_cache.h"
#include "services/api/cached_api_client.h"
#include "tests/api/api_test_support.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace answer_cache_test {

using namespace api_test;
using namespace std::chrono_literals;

// Fixture for the store and the client over it. It looks at the database file through separate
// SQLite connections, so a test can tell what reached the disk from what sits only in memory, and
// it scripts the server's side of a read through the fields below.
class AnswerCacheTest : public ApiFixture {
 protected:
  QString dbPath() const { return home.path() + QStringLiteral("/api_cache.db"); }

  // Rows as another process would see them.
  int rowCount(const char* where = "1") {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath().toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM api_cache WHERE ") + where;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    // A failed open or prepare leaves no statement and gives -1, so a broken query cannot pass for
    // an empty table in the tests that expect 0.
    const int n = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }

  void execSql(const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath().toUtf8().constData(), &db);
    // The fatal assertion needs a void function, and it returns from this helper only; the calling
    // test goes on and reports the failure at its end.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // A read function that counts server reads and can hold them at a gate.
  CachedApiClient::ReadFn serverRead(Json answer) {
    // The coroutine uses the closure's captures after it resumes, so the client holding this
    // function has to outlive a read that is waiting at the gate.
    return [this, answer](QString name, Json args, bool longCall) -> QCoro::Task<Json> {
      ++serverReads;
      lastLong = longCall;
      lastArgs = args;
      Q_UNUSED(name);
      if (gate) co_await waitFor(gate);
      // Runs after the request was counted and before the answer is returned, so whatever the hook
      // changes happens while the read is in flight.
      if (duringRead) duringRead();
      co_return Json(answer);
    };
  }

  int serverReads = 0;
  bool lastLong = false;
  Json lastArgs;
  // Null lets reads pass without waiting. A test that sets it must fire it, or the reads never
  // finish.
  std::shared_ptr<Latch> gate;
  std::function<void()> duringRead;
  // A validator rejects by throwing, so an empty body accepts every answer.
  const CachedApiClient::Validator anyShape = [](const Json&) {};
};

const Json kAnswer{{"total", "125000.50"}, {"rows", Json::array({1, 2, 3})}};

TEST(ApiCacheKey, SortsTopLevelKeysOnly) {
  EXPECT_EQ(ApiCache::keyFor(QStringLiteral("getX"), Json::object()), QStringLiteral("getX"));
  // The outer keys come out as a, b though they were given as b, a, while the nested z stays ahead
  // of y. Two calls that differ only in nested order therefore get different keys. Empty
  // arguments, as above, give the bare method name with no colon.
  EXPECT_EQ(ApiCache::keyFor(QStringLiteral("getX"), Json{{"b", 1}, {"a", Json{{"z", 1}, {"y", 2}}}}),
            QStringLiteral(R"(getX:{"a":{"z":1,"y":2},"b":1})"));
  EXPECT_EQ(ApiCache::keyFor(QStringLiteral("getX"), Json{{"a", 1}, {"b", 2}}),
            ApiCache::keyFor(QStringLiteral("getX"), Json{{"b", 2}, {"a", 1}}));
}

TEST_F(AnswerCacheTest, AnswersOutliveTheProcessAndExpire) {
  run(cache->put(QStringLiteral("C1"), QStringLiteral("k1"), QStringLiteral("getX"), kAnswer, 3600s));
  run(cache->put(std::nullopt, QStringLiteral("k0"), QStringLiteral("getX"), kAnswer, 0s));
  EXPECT_EQ(rowCount(), 2) << "a zero time to live is still written";

  // A second store on the same file starts with nothing in memory, so this answer has to come from
  // the database. Reading it also loads it into that store's memory.
  ApiCache reopened(dbPath());
  const ApiAnswer fromDisk = run(reopened.get(QStringLiteral("k1")));
  ASSERT_TRUE(fromDisk);
  EXPECT_EQ(*fromDisk, kAnswer);
  EXPECT_TRUE(reopened.inMemory(QStringLiteral("k1")));
  EXPECT_FALSE(run(reopened.get(QStringLiteral("k0")))) << "expired";
  // The failed read of k0 deleted its expired row; only k1 is left.
  EXPECT_EQ(rowCount(), 1);

  // One second past the 3600 of k1, which the first store has held in memory since its put.
  clock.advance(3601s);
  EXPECT_FALSE(run(cache->get(QStringLiteral("k1")))) << "expired in memory too";
}

TEST_F(AnswerCacheTest, DropsRemoveRowsAndFenceOffLatePuts) {
  const QString c1 = QStringLiteral("C1"), c2 = QStringLiteral("C2");
  run(cache->put(c1, QStringLiteral("a"), QStringLiteral("getX"), kAnswer, 3600s));
  run(cache->put(c2, QStringLiteral("b"), QStringLiteral("getX"), kAnswer, 3600s));
  // The generation has to be taken before the drop, as a reader does when it sends its request.
  // Passed to a later put, it shows that the answer is older than the drop.
  const QString before = cache->generationFor(QStringLiteral("getX"), c1);

  EXPECT_EQ(run(cache->invalidateForCompany(c1)), 1);
  EXPECT_FALSE(cache->inMemory(QStringLiteral("a")));
  EXPECT_TRUE(cache->inMemory(QStringLiteral("b")));
  // An answer asked for before the drop arrives after it: nothing is written.
  run(cache->put(c1, QStringLiteral("late"), QStringLiteral("getX"), kAnswer, 3600s, before));
  EXPECT_FALSE(run(cache->get(QStringLiteral("late"))));
  EXPECT_EQ(rowCount("cache_key = 'late'"), 0);
  // Another company's generation did not move.
  run(cache->put(c2, QStringLiteral("ok"), QStringLiteral("getX"), kAnswer, 3600s,
                 cache->generationFor(QStringLiteral("getX"), c2)));
  EXPECT_EQ(rowCount("cache_key = 'ok'"), 1);

  const qint64 count = cache->invalidationCount();
  // The two rows are b and ok: a went with its company and late was never written. The
  // invalidation count still rises by one, because it counts calls and not rows.
  EXPECT_EQ(run(cache->invalidateAll()), 2);
  EXPECT_EQ(cache->invalidationCount(), count + 1);
  EXPECT_EQ(rowCount(), 0);
  EXPECT_EQ(cache->memorySize(), 0);
}

TEST_F(AnswerCacheTest, MemoryHoldsTheLatest256AndSkipsLargeAnswers) {
  // The bound is inclusive, so this makes one put more than memory holds, and the oldest entry,
  // k0, has to give way.
  for (int i = 0; i <= ApiCache::kMemoryEntries; ++i)
    run(cache->put(std::nullopt, QStringLiteral("k%1").arg(i), QStringLiteral("getX"), Json{{"i", i}}, 3600s));
  EXPECT_EQ(cache->memorySize(), ApiCache::kMemoryEntries);
  EXPECT_FALSE(cache->inMemory(QStringLiteral("k0")));
  EXPECT_TRUE(cache->inMemory(QStringLiteral("k1")));
  // Has to follow the memory checks, since a read from disk loads the answer into memory and would
  // disturb what they look at.
  EXPECT_EQ(*run(cache->get(QStringLiteral("k0"))), (Json{{"i", 0}})) << "still on disk";

  // The text alone fills the limit; the braces, key and quotes around it push the serialized
  // answer over.
  const Json big{{"blob", std::string(ApiCache::kMemoryTextLimit, 'x')}};
  run(cache->put(std::nullopt, QStringLiteral("big"), QStringLiteral("getX"), big, 3600s));
  EXPECT_FALSE(cache->inMemory(QStringLiteral("big")));
  EXPECT_EQ(*run(cache->get(QStringLiteral("big"))), big);
}

TEST_F(AnswerCacheTest, AnUnreadableRowIsDroppedAndTheScreenAsksTheServer) {
  run(cache->put(QStringLiteral("C1"), QStringLiteral("seed"), QStringLiteral("getX"), kAnswer, 3600s));
  CachedApiClient cached(cache.get(), serverRead(kAnswer));
  const Json args{{"companyGuid", "C1"}};
  // Must equal the key the client builds, which adds the workspace id to the arguments. With any
  // other key the client would miss the planted row and the test would not reach the unreadable
  // payload.
  const QString key =
      ApiCache::keyFor(QStringLiteral("getSalesDashboard"), Json{{"companyGuid", "C1"}, {"__account_id", "ws-1"}});
  // The payload is JSON cut off in the middle of a key. The expiry lies an hour ahead (3,600,000
  // ms), so the row is dropped for being unreadable and not for being old.
  const QByteArray sql =
      QStringLiteral("INSERT INTO api_cache VALUES ('%1', 'getSalesDashboard', 'C1', '{\"tot', %2, 0)")
          .arg(key)
          .arg(clock.nowUtc().toMSecsSinceEpoch() + 3'600'000)
          .toUtf8();
  execSql(sql.constData());
  vlog::Capture log;
  EXPECT_EQ(run(cached.rpc(QStringLiteral("getSalesDashboard"), args, anyShape)), kAnswer);
  EXPECT_EQ(serverReads, 1);
  EXPECT_TRUE(log.contains(QStringLiteral("[api-cache] unreadable answer dropped")));
  EXPECT_EQ(rowCount("payload = '{\"tot'"), 0);
}

TEST_F(AnswerCacheTest, CachedReadsGoToTheServerOnceUntilTheCompanyIsDropped) {
  CachedApiClient cached(cache.get(), serverRead(kAnswer));
  const Json args{{"companyGuid", "C1"}, {"fromDate", "20250401"}};
  gate = std::make_shared<Latch>();
  // Both calls start before the gate opens, so neither can find a stored answer. A single server
  // read then means that the second call shared the first one's.
  auto first = cached.rpc(QStringLiteral("getSalesDashboard"), args, anyShape);
  auto second = cached.rpc(QStringLiteral("getSalesDashboard"), args, anyShape);
  gate->fire();
  EXPECT_EQ(run(std::move(first)), kAnswer);
  EXPECT_EQ(run(std::move(second)), kAnswer);
  EXPECT_EQ(serverReads, 1);
  EXPECT_TRUE(lastLong) << "cached reads use the long time-out";
  EXPECT_EQ(lastArgs, args) << "the workspace id stays out of the server's arguments";
  EXPECT_EQ(rowCount(), 1);
  gate.reset();

  run(cached.rpc(QStringLiteral("getSalesDashboard"), args, anyShape));
  EXPECT_EQ(serverReads, 1);
  // The drop removes the stored answer, so the same call goes to the server a second time and
  // stores it anew.
  run(cached.invalidateForCompany(QStringLiteral("C1")));
  run(cached.rpc(QStringLiteral("getSalesDashboard"), args, anyShape));
  EXPECT_EQ(serverReads, 2);

  session.accountId = QStringLiteral("ws-2");
  run(cached.rpc(QStringLiteral("getSalesDashboard"), args, anyShape));
  EXPECT_EQ(serverReads, 3) << "another workspace has its own key";
  // One row for each workspace: the switch adds a key and leaves the answer of ws-1 in place.
  EXPECT_EQ(rowCount(), 2);
}

TEST_F(AnswerCacheTest, AWorkspaceSwitchDuringAReadFailsAndStoresNothing) {
  CachedApiClient cached(cache.get(), serverRead(kAnswer));
  // The read starts under ws-1 and its answer arrives under ws-2, so it belongs to neither the
  // caller's screen nor the new workspace's cache.
  duringRead = [this] { session.switchWorkspace(QStringLiteral("ws-2")); };
  try {
    run(cached.rpc(QStringLiteral("getSalesDashboard"), Json{{"companyGuid", "C1"}}, anyShape));
    ADD_FAILURE() << "the read succeeded";
  } catch (const WorkspaceChangedError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("The selected workspace changed during this read."));
  }
  EXPECT_EQ(rowCount(), 0);
}

TEST_F(AnswerCacheTest, ADropDuringAReadMakesItReadAgain) {
  CachedApiClient cached(cache.get(), serverRead(kAnswer));
  int drops = 0;
  duringRead = [&] {
    // Only the first read is disturbed. A drop during every read would outdate each new answer as
    // well, and the repeat could not settle.
    if (drops++ == 0) run(cache->invalidateForCompany(QStringLiteral("C1")));
  };
  EXPECT_EQ(run(cached.rpc(QStringLiteral("getSalesDashboard"), Json{{"companyGuid", "C1"}}, anyShape)), kAnswer);
  EXPECT_EQ(serverReads, 2);
  EXPECT_EQ(rowCount(), 1) << "only the read under the new generation was stored";
}

TEST_F(AnswerCacheTest, ValidatorGuardsBothCachedAndFreshAnswers) {
  const Json args{{"company_guid", "C1"}};
  // Planted under the client's own key and still in date, so only the validator can turn it down.
  run(cache->put(
      QStringLiteral("C1"),
      ApiCache::keyFor(QStringLiteral("getSalesDashboard"), Json{{"company_guid", "C1"}, {"__account_id", "ws-1"}}),
      QStringLiteral("getSalesDashboard"), Json{{"old", true}}, 3600s));
  CachedApiClient cached(cache.get(), serverRead(kAnswer));
  const CachedApiClient::Validator needsTotal = [](const Json& a) {
    if (!a.contains("total")) throw FormatError(QStringLiteral("Sales answer is incomplete"));
  };
  EXPECT_EQ(run(cached.rpc(QStringLiteral("getSalesDashboard"), args, needsTotal)), kAnswer);
  EXPECT_EQ(serverReads, 1) << "a cached answer of the wrong shape is fetched again";

  // Here the fresh answer itself fails. There is nothing further to ask, so the error reaches the
  // caller, and the answer must not be stored.
  CachedApiClient strict(cache.get(), serverRead(Json{{"wrong", 1}}));
  EXPECT_THROW(run(strict.rpc(QStringLiteral("getOther"), args, needsTotal)), FormatError);
  EXPECT_EQ(rowCount("method = 'getOther'"), 0);
}

TEST_F(AnswerCacheTest, TheCompanyComesFromEitherSpellingOfItsKey) {
  struct Case {
    const char* name;
    Json args;
    // Whether dropping C1 must remove the answer. The C2 case is the counter-check: it would fail
    // if a company drop cleared everything.
    bool droppedWithC1;
  };
  const Case cases[] = {
      {"camel case", Json{{"companyGuid", "C1"}}, true},
      {"snake case", Json{{"company_guid", "C1"}}, true},
      {"camel null, snake set", Json{{"companyGuid", nullptr}, {"company_guid", "C1"}}, true},
      {"snake null, camel set", Json{{"company_guid", nullptr}, {"companyGuid", "C1"}}, true},
      {"another company", Json{{"companyGuid", nullptr}, {"company_guid", "C2"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the store between cases, so an answer from an earlier case cannot save a server read
    // in this one.
    run(cache->invalidateAll());
    serverReads = 0;
    CachedApiClient cached(cache.get(), serverRead(kAnswer));
    run(cached.rpc(QStringLiteral("getSalesDashboard"), c.args, anyShape));
    run(cached.invalidateForCompany(QStringLiteral("C1")));
    run(cached.rpc(QStringLiteral("getSalesDashboard"), c.args, anyShape));
    // Two reads mean the drop removed the stored answer; one means the second call was still
    // served from the cache.
    EXPECT_EQ(serverReads, c.droppedWithC1 ? 2 : 1);
  }
}

TEST_F(AnswerCacheTest, DroppingEverythingLeavesNoAnswerInTheFiles) {
  // Answers small and large (the large one spills onto overflow pages); the marker stands for the books'
  // figures and names, in the key as well as in the answer.
  const std::string marker = "Sharma-Traders-Ledger-7731";
  Json large = Json::object();
  // 3000 copies of a 26-character marker make 78,000 bytes, more than the largest SQLite page of
  // 65,536, so the row overflows whatever the page size.
  for (int i = 0; i < 3000; ++i) large["row" + std::to_string(i)] = marker;
  run(cache->put(QStringLiteral("C1"), QStringLiteral("getLedger:") + QString::fromStdString(marker),
                 QStringLiteral("getLedger"), Json{{"name", marker}}, 3600s));
  run(cache->put(QStringLiteral("C1"), QStringLiteral("big"), QStringLiteral("getX"), large, 3600s));
  run(cache->put(std::nullopt, QStringLiteral("old"), QStringLiteral("getY"), Json{{"name", marker}}, 3600s));
  // A row deleted the way an earlier version did it, without overwriting, leaves its bytes on a free page.
  execSql("PRAGMA secure_delete=OFF; DELETE FROM api_cache WHERE cache_key = 'old';");

  // Two and not three, because old is already gone as a row. Its leftover bytes must vanish too,
  // so deleting the remaining rows would not be enough.
  ASSERT_EQ(run(cache->invalidateAll()), 2);

  // The files as they lie on disk while the program goes on running.
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
    QFile f(dbPath() + suffix);
    if (!f.exists()) continue;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << suffix.toStdString();
    EXPECT_EQ(f.readAll().indexOf(QByteArray::fromStdString(marker)), -1) << "readable in api_cache.db" << suffix.toStdString();
  }
  // The cache goes on working.
  run(cache->put(std::nullopt, QStringLiteral("k"), QStringLiteral("getX"), kAnswer, 3600s));
  // With memory emptied, the answer can only come from the file, which shows that the database
  // still takes writes and gives them back.
  cache->dropMemory();
  ASSERT_TRUE(run(cache->get(QStringLiteral("k"))));
}

}  // namespace answer_cache_test
