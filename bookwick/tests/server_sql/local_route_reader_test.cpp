// The statement runner on encrypted copies the tests make themselves: read-only SQL only, the budget
// enforced inside SQLite, and the row guard.
#include "services/server_sql/local_route_reader.h"

#include "core/async.h"
#include "services/server_sql/local_file_runner.h"

#include "database/sqlite/sqlite_db.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <chrono>

namespace local_route_reader_test {

using namespace std::chrono_literals;

const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");

class LocalRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("company_abc123.db"));
    SqliteDb::Options o;
    o.key = kKey;
    SqliteDb db(path_, o);
    db.exec(QStringLiteral(
        "CREATE TABLE ledgers(name TEXT, amount TEXT, closing REAL);"
        "INSERT INTO ledgers VALUES ('Cash', '1.50', 10.0), ('Bank', '1.5', 10.0), ('Sales', '-3', 2.5),"
        " ('Kiwi', '7', 1.0);"));
  }

  LocalResult run(const std::vector<LocalStatement>& statements, const LocalRunOptions& options = {}) {
    return runLocalStatements(path_, kKey, statements, options);
  }

  // The refusal sentence of a batch that must be refused.
  QString refusal(const std::vector<LocalStatement>& statements, const LocalRunOptions& options = {},
                  const QString& key = kKey) {
    try {
      runLocalStatements(path_, key, statements, options);
    } catch (const LocalReadRefused& r) {
      return r.sentence();
    }
    ADD_FAILURE() << "the batch was answered";
    return {};
  }

  QTemporaryDir dir_;
  QString path_;
};

LocalStatement plain(const QString& sql, std::vector<PgValue> binds = {}) { return {sql, std::move(binds), std::nullopt}; }

LocalStatement guarded(const QString& sql, const QVariantMap& guard) {
  return {sql, {}, StatementGuard::fromMap(guard)};
}

QVariantMap key(const QString& column, const QString& kind = QStringLiteral("text"), bool computed = false) {
  return {{"column", column}, {"kind", kind}, {"computed", computed}};
}

TEST_F(LocalRunner, RunsReadsWithPostgresSemanticsAndBinds) {
  const LocalResult r = run({plain("SELECT name, pg_num_add(amount, ?) AS total FROM ledgers WHERE closing > ? "
                                   "ORDER BY name COLLATE PG_EN",
                                   {QStringLiteral("0.25"), 5.0}),
                             plain("SELECT printf('%d', 7) AS p, json_extract('{\"a\":2}', '$.a') AS j")});
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(r[0].size(), 2u);
  EXPECT_EQ(r[0][0][0].first, QStringLiteral("name"));
  EXPECT_EQ(std::get<QString>(r[0][0][0].second), QStringLiteral("Bank"));
  EXPECT_EQ(std::get<QString>(r[0][0][1].second), QStringLiteral("1.75"));
  EXPECT_EQ(std::get<QString>(r[0][1][1].second), QStringLiteral("1.75"));
  EXPECT_EQ(std::get<qint64>(r[1][0][1].second), 2);
}

TEST_F(LocalRunner, KeyShapeIsCheckedBeforeTheFileAndAWrongKeyIsRefused) {
  for (const QString& bad : {kKey.left(63), kKey + QStringLiteral("0"), kKey.left(63) + QStringLiteral("g"),
                             kKey.left(60) + QStringLiteral("'--x")}) {
    // A path that does not exist: had the file been opened first, SQLite's own failure would show.
    try {
      runLocalStatements(dir_.filePath(QStringLiteral("missing.db")), bad, {plain("SELECT 1")});
      ADD_FAILURE() << "a key of the wrong shape was used";
    } catch (const LocalReadRefused& r) {
      EXPECT_EQ(r.sentence(), QStringLiteral("bad key shape"));
      EXPECT_EQ(r.toString(), QStringLiteral("LocalReadRefused: bad key shape"));
    }
  }
  const QString wrong = QString(64, u'a');
  EXPECT_TRUE(refusal({plain("SELECT 1")}, {}, wrong).startsWith(QStringLiteral("sqlite: ")));
}

TEST_F(LocalRunner, ServerSqlCanOnlyReadTheCopy) {
  const QString other = dir_.filePath(QStringLiteral("other.db"));
  struct Case {
    QString sql;
    QString what;
  } cases[] = {
      {QStringLiteral("ATTACH '%1' AS o").arg(other), "ATTACH"},
      {"PRAGMA key = 'x'", "PRAGMA"},
      {"PRAGMA table_info(ledgers)", "PRAGMA"},
      {"INSERT INTO ledgers VALUES ('x', '1', 1)", "a write"},
      {"DELETE FROM ledgers", "a write"},
      {"CREATE TABLE t(x)", "a schema change"},
      {"DROP TABLE ledgers", "a schema change"},
      {"SELECT load_extension('/tmp/x.so')", "load_extension"},
      // The cipher's settings: read or changed, they are not the server's business.
      {"SELECT sqlite3mc_config('cipher')", "sqlite3mc_config"},
      {"SELECT sqlite3mc_config('main', 'cipher', 'rc4')", "sqlite3mc_config"},
      {"SELECT SQLITE3MC_CODEC_DATA('cipher_salt')", "sqlite3mc_codec_data"},
      {"SELECT sqlite3mc_version()", "sqlite3mc_version"},
      {QStringLiteral("VACUUM INTO '%1'").arg(other), ""},
      {"BEGIN", "a transaction"},
  };
  for (const Case& c : cases) {
    const QString sentence = refusal({plain(c.sql)});
    EXPECT_TRUE(sentence.startsWith(QStringLiteral("sqlite: server SQL may only read the copy; ")) ||
                sentence.startsWith(QStringLiteral("sqlite: ")))
        << c.sql.toStdString() << " -> " << sentence.toStdString();
    if (!c.what.isEmpty()) {
      EXPECT_EQ(sentence.toStdString(),
                QStringLiteral("sqlite: server SQL may only read the copy; %1 is not allowed").arg(c.what).toStdString())
          << c.sql.toStdString();
    }
  }
  EXPECT_FALSE(QFile::exists(other)) << "nothing may be written beside the copy";
  // Two statements in one text are refused, not half run.
  EXPECT_EQ(refusal({plain("SELECT 1; DELETE FROM ledgers")}), QStringLiteral("sqlite: more than one statement in one text"));
  // The copy is unchanged.
  EXPECT_EQ(run({plain("SELECT count(*) AS n FROM ledgers")})[0][0][0].second, PgValue(qint64(4)));
}

TEST_F(LocalRunner, RefusalsInsideFunctionsNameTheFunction) {
  EXPECT_EQ(refusal({plain("SELECT pg_int_div(5, 0)")}), QStringLiteral("sqlite: pg_int_div: division by zero"));
  EXPECT_EQ(refusal({plain("SELECT pg_sum_int(closing) FROM ledgers")}), QStringLiteral("sqlite: an integer of double"));
  EXPECT_EQ(refusal({plain("SELECT no_such_column FROM ledgers")}), QStringLiteral("sqlite: no such column: no_such_column"));
  // A divergence note refuses the read after the statement.
  EXPECT_EQ(refusal({plain("SELECT pg_cut_unordered(10, 5, NULL)")}), QStringLiteral("a LIMIT on rows in no stated order"));
}

TEST_F(LocalRunner, RunawayStatementIsStoppedAtTheBudgetAndItsWorkerJoined) {
  const LocalStatement runaway = plain(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000000) SELECT count(*) FROM n");
  LocalRunOptions budget;
  budget.budget = 300ms;
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(refusal({runaway}, budget), QStringLiteral("the device took longer than its time limit"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  // The caller's own wait: the worker is interrupted, joined, and the time-out reported.
  LocalRunOptions wait;
  wait.budget = 60s;
  wait.wait = 300ms;
  started = std::chrono::steady_clock::now();
  EXPECT_EQ(refusal({runaway}, wait), QStringLiteral("the device took longer than its time limit"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  // The same many times in a row: nothing is left taken.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(refusal({runaway}, wait), QStringLiteral("the device took longer than its time limit"));
  EXPECT_EQ(run({plain("SELECT count(*) AS n FROM ledgers")})[0][0][0].second, PgValue(qint64(4)));
}

TEST_F(LocalRunner, RowGuardCases) {
  // A statement without a guard comes back as SQLite ordered it, hidden columns included.
  const LocalResult raw = run({plain("SELECT name, 1 AS __pg_x FROM ledgers ORDER BY name COLLATE PG_EN LIMIT 1")});
  ASSERT_EQ(raw[0][0].size(), 2u);
  // LIMIT over an unordered result.
  EXPECT_EQ(refusal({guarded("SELECT name FROM ledgers", {{"window", QVariantMap{{"limit", 2}}}})}),
            QStringLiteral("a LIMIT cut an unordered result"));
  EXPECT_EQ(refusal({guarded("SELECT name FROM ledgers", {{"window", QVariantMap{{"limit", 0}}}})}),
            QStringLiteral("a LIMIT cut an unordered result"));
  // Limit 0 over an ordered result keeps no row and checks no pair.
  const QVariantMap none{{"keys", QVariantList{key("closing")}}, {"window", QVariantMap{{"limit", 0}}}};
  EXPECT_TRUE(run({guarded("SELECT closing FROM ledgers ORDER BY closing", none)})[0].empty());
  EXPECT_EQ(refusal({guarded("SELECT name FROM ledgers", {{"window", QVariantMap{{"limit", 2}, {"offset", 1}}}})}),
            QStringLiteral("paging an unordered result"));
  EXPECT_EQ(refusal({guarded("SELECT name FROM ledgers", {{"window", QVariantMap{{"limit", -1}}}})}),
            QStringLiteral("a LIMIT the device cannot apply"));
  // '1.50' against '1.5' ties on a numeric term: the rows differ, so the tie refuses.
  const QVariantMap numericKey{{"keys", QVariantList{key("amount", "numeric")}}};
  EXPECT_EQ(refusal({guarded("SELECT name, amount FROM ledgers WHERE closing = 10.0 ORDER BY name", numericKey)}),
            QStringLiteral("two different rows tie on every ORDER BY term"));
  // ... and passes as text bytes, where they differ.
  const QVariantMap bytesKey{{"keys", QVariantList{key("amount", "text_bytes")}}};
  EXPECT_EQ(run({guarded("SELECT amount FROM ledgers WHERE closing = 10.0", bytesKey)})[0].size(), 2u);
  // A tie with the lead row (offset 1): the rows around the cut tie on closing and differ.
  const QVariantMap lead{{"keys", QVariantList{key("closing", "text", true)}},
                         {"window", QVariantMap{{"limit", 1}, {"offset", 1}}},
                         {"tiesAccepted", true}};
  EXPECT_EQ(refusal({guarded("SELECT name, closing FROM ledgers ORDER BY closing DESC, name", lead)}),
            QStringLiteral("two rows sort on a computed figure that ties"));
  // Ordered rows in a window: lead row and the extra row are dropped, hidden columns too.
  const QVariantMap window{{"keys", QVariantList{key("name")}}, {"window", QVariantMap{{"limit", 2}, {"offset", 1}}}};
  const LocalResult page =
      run({guarded("SELECT name, 1 AS __pg_n FROM ledgers ORDER BY name COLLATE PG_EN", window)});
  ASSERT_EQ(page[0].size(), 2u);
  EXPECT_EQ(std::get<QString>(page[0][0][0].second), QStringLiteral("Cash"));
  EXPECT_EQ(std::get<QString>(page[0][1][0].second), QStringLiteral("Kiwi"));
  EXPECT_EQ(page[0][0].size(), 1u);
}

// A grouping the runner reads through its hash table answers inside the runner's guards (read-only, its
// authorizer): with the exact sum a guard installs and with SQLite's own.
TEST_F(LocalRunner, GroupingsReadThroughTheHashTableAnswerInTheRunner) {
  const QString sql = QStringLiteral(
      "SELECT name, s, n FROM (SELECT name, sum(closing) AS s, count(*) AS n, count(amount) AS c FROM ledgers "
      "GROUP BY name, closing) WHERE name > 'B' ORDER BY name");
  const LocalResult r = run({guarded(sql, {{"keys", QVariantList{key("name")}}}), plain(sql)});
  ASSERT_EQ(r.size(), 2u);
  for (const auto& rows : r) {
    ASSERT_EQ(rows.size(), 4u);
    const char* names[] = {"Bank", "Cash", "Kiwi", "Sales"};
    const double sums[] = {10.0, 10.0, 1.0, 2.5};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(rows[i][0].second, PgValue(QString::fromLatin1(names[i])));
      EXPECT_EQ(rows[i][1].second, PgValue(sums[i]));
      EXPECT_EQ(rows[i][2].second, PgValue(qint64(1)));
    }
  }
}

TEST_F(LocalRunner, FileRunnerAnswersAndRefusesWhileTheCallerOnlyAwaits) {
  const LocalFileRunner runner(path_, kKey);
  const LocalResult r = waitForTask(runner.run({plain("SELECT count(*) AS n FROM ledgers")}));
  EXPECT_EQ(r.at(0).at(0).at(0).second, PgValue(qint64(4)));
  EXPECT_THROW(waitForTask(runner.run({plain("SELECT pg_int_div(1, 0)")})), LocalReadRefused);
  // A second batch through the same runner opens its own worker and connection.
  EXPECT_EQ(waitForTask(runner.run({plain("SELECT 7 AS x")})).at(0).at(0).at(0).second, PgValue(qint64(7)));
}

TEST_F(LocalRunner, ResultsAndValuesAreBounded) {
  LocalRunOptions small;
  small.maxRows = 1000;
  small.maxChars = 50000;
  small.maxValueBytes = 100000;
  const LocalStatement many = plain(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) SELECT i FROM n");
  EXPECT_EQ(refusal({many}, small), QStringLiteral("a result larger than the device returns (1000 rows, 50000 characters)"));
  EXPECT_EQ(refusal({plain("SELECT printf('%.*c', 60000, 'x') FROM ledgers")}, small),
            QStringLiteral("a result larger than the device returns (1000 rows, 50000 characters)"));
  EXPECT_TRUE(refusal({plain("SELECT length(printf('%.*c', 200000, 'x'))")}, small).startsWith(QStringLiteral("sqlite: ")));
  EXPECT_EQ(run({plain("SELECT count(*) AS n FROM ledgers")}, small)[0][0][0].second, PgValue(qint64(4)));
}

#ifdef __linux__
// A large sort, DISTINCT and GROUP BY over a decrypted copy spill to temporary files unless they are kept in
// memory; such files would hold plain rows. The temporary folder is watched for any file made in it.
TEST(LocalRunnerCopy, SortsOfADecryptedCopyWriteNoTemporaryFile) {
  QTemporaryDir dir;
  QTemporaryDir temp;
  ASSERT_TRUE(dir.isValid() && temp.isValid());
  const QString path = dir.filePath(QStringLiteral("company_big.db"));
  {
    SqliteDb::Options o;
    o.key = kKey;
    SqliteDb db(path, o);
    db.exec(QStringLiteral(
        "CREATE TABLE vouchers(id INTEGER PRIMARY KEY, narration TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000)"
        " INSERT INTO vouchers SELECT i, printf('%08d plain narration ', (i * 7919) % 300000) || hex(randomblob(20))"
        " FROM n;"));
  }
  const QByteArray tempPath = temp.path().toUtf8();
  sqlite3_temp_directory = sqlite3_mprintf("%s", tempPath.constData());
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, tempPath.constData(), IN_CREATE), 0);
  LocalRunOptions slowMachine;
  slowMachine.budget = 60s;
  slowMachine.wait = 90s;
  const LocalResult r = runLocalStatements(
      path, kKey,
      {plain("SELECT narration FROM vouchers ORDER BY narration LIMIT 1 OFFSET 299990"),
       plain("SELECT count(*) AS n FROM (SELECT DISTINCT narration FROM vouchers)"),
       plain("SELECT count(*) AS n FROM (SELECT substr(narration, 1, 30) AS k, count(*) FROM vouchers GROUP BY k)")},
      slowMachine);
  char events[4096];
  const auto made = read(watch, events, sizeof events);
  close(watch);
  sqlite3_free(sqlite3_temp_directory);
  sqlite3_temp_directory = nullptr;
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1][0][0].second, PgValue(qint64(300000)));
  // More groups than the runner's hash table holds: the grouping runs as it came, its sort in memory.
  EXPECT_EQ(r[2][0][0].second, PgValue(qint64(300000)));
  EXPECT_LE(made, 0) << "a temporary file was made beside the copy's decrypted rows";
  EXPECT_TRUE(QDir(temp.path()).isEmpty());
}
#endif

// A copy damaged on the device (cut short by a failed download, pages overwritten) is refused like any
// other read the device cannot answer, wherever SQLite notices it: opening, reading the schema or a row.
TEST(LocalRunnerCopy, DamagedOrTruncatedCopyIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString good = dir.filePath(QStringLiteral("company_good.db"));
  {
    SqliteDb::Options o;
    o.key = kKey;
    SqliteDb db(good, o);
    // Enough tables that the schema spans several pages, and enough rows for several data pages.
    for (int t = 0; t < 150; ++t)
      db.exec(QStringLiteral("CREATE TABLE ledger_table_with_a_long_name_%1(id INTEGER PRIMARY KEY, name TEXT, "
                             "amount TEXT, closing REAL, narration TEXT)")
                  .arg(t));
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
                           " INSERT INTO ledger_table_with_a_long_name_0 SELECT i, 'L' || i, i, i, hex(randomblob(40))"
                           " FROM n"));
  }
  QFile in(good);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  in.close();
  ASSERT_GT(bytes.size(), 40 * 4096);
  struct Damage {
    const char* what;
    QByteArray content;
  };
  std::vector<Damage> damages = {
      {"empty", QByteArray()},
      {"cut inside the first page", bytes.left(1000)},
      {"cut after the first page", bytes.left(4096)},
      {"cut after two pages", bytes.left(2 * 4096)},
      {"cut in half", bytes.left(bytes.size() / 2)},
      {"cut by one byte", bytes.left(bytes.size() - 1)},
  };
  for (const int page : {0, 1, 3, 20}) {
    QByteArray hit = bytes;
    for (int i = 0; i < 4096; ++i) hit[page * 4096 + i] = char((i * 37 + page) & 0xFF);
    damages.push_back({"a page overwritten", hit});
  }
  const std::vector<LocalStatement> reads = {
      plain("SELECT count(*) AS n, sum(length(narration)) AS s FROM ledger_table_with_a_long_name_0"),
      plain("SELECT count(*) AS n FROM sqlite_master")};
  for (std::size_t k = 0; k < damages.size(); ++k) {
    const QString path = dir.filePath(QStringLiteral("company_bad%1.db").arg(k));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damages[k].content);
    out.close();
    try {
      runLocalStatements(path, kKey, reads);
      // A damage SQLite never reads past (the trailing byte of a page it does not need) may be answered.
    } catch (const LocalReadRefused& r) {
      EXPECT_TRUE(r.sentence().startsWith(QStringLiteral("sqlite: "))) << damages[k].what;
    } catch (const std::exception& e) {
      ADD_FAILURE() << damages[k].what << ": not the runner's refusal: " << e.what();
    }
  }
}

}  // namespace local_route_reader_test
