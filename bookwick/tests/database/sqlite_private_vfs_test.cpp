// The private file layer: temporary files in memory, within the thread's bound, and the pages a file keeps,
// which must never outlive a change of the file.
#include "database/sqlite/sqlite_db.h"
#include "database/sqlite/sqlite_private_vfs.h"
#include "tests/support/test_support.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace sqlite_private_vfs_test {

using testing_support::TempHome;

SqliteDb::Options privateFiles() {
  SqliteDb::Options o;
  o.privateFiles = true;
  return o;
}

// A table whose full sort is far past SQLite's 2 MB cache, so the sorter writes runs and merges them.
void fillWide(SqliteDb& db) {
  db.exec(QStringLiteral(
      "CREATE TABLE w(k TEXT, v INTEGER); "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
      "INSERT INTO w SELECT hex(randomblob(40)), i FROM n"));
}

QByteArray sortedDigest(SqliteDb& db) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  auto st = db.prepare(QStringLiteral("SELECT k, v FROM w ORDER BY k, v"));
  while (st.step()) {
    h.addData(st.columnText(0).toUtf8());
    h.addData(QByteArray::number(st.columnInt64(1)));
  }
  return h.result();
}

std::int64_t valueOf(SqliteDb& db, const QString& sql) {
  auto st = db.prepare(sql);
  return st.step() ? st.columnInt64(0) : -1;
}

TEST(SqlitePrivateVfs, SortsSpilledToMemoryFilesGiveTheSameRowsAndCountAgainstTheThreadsBound) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("/wide.db");
  {
    SqliteDb db(path);
    fillWide(db);
  }
  SqliteDb plain(path);
  SqliteDb layered(path, privateFiles());
  EXPECT_FALSE(sqliteUsesPrivateVfs(plain.handle()));
  ASSERT_TRUE(sqliteUsesPrivateVfs(layered.handle()));
  const QByteArray expected = sortedDigest(plain);
  EXPECT_EQ(sortedDigest(layered), expected);

  // About 6 MB of sort runs: on the disk for a plain connection, in memory for a layered one, so only the
  // layered one runs out under a 4 MB bound.
  ASSERT_TRUE(limitSqliteBytesOfThisThread(std::int64_t(4) << 20));
  EXPECT_EQ(sortedDigest(plain), expected);
  EXPECT_THROW(sortedDigest(layered), SqliteError);
  EXPECT_TRUE(sqliteBytesLimitReached());
  limitSqliteBytesOfThisThread(0);
  EXPECT_EQ(sortedDigest(layered), expected) << "the connection recovers once memory is there";
  // Temporary tables and their indexes take the same path.
  layered.exec(QStringLiteral("CREATE TEMP TABLE t AS SELECT k, v FROM w; CREATE INDEX temp.tk ON t(k)"));
  EXPECT_EQ(valueOf(layered, QStringLiteral("SELECT count(*) FROM t WHERE k >= ''")), 60000);
  layered.exec(QStringLiteral("DELETE FROM t WHERE v % 2 = 0"));
  EXPECT_EQ(valueOf(layered, QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT k FROM t)")), 30000);
}

TEST(SqlitePrivateVfs, KeptPagesServeRepeatReadsAndNeverOutliveAChangeOfTheFile) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("/kept.db");
  SqliteDb writer(path);
  fillWide(writer);
  SqliteDb reader(path, privateFiles());
  ASSERT_TRUE(setSqliteKeptPageBytes(reader.handle(), std::int64_t(64) << 20));
  reader.exec(QStringLiteral("PRAGMA cache_size = -512"));  // SQLite's own cache far smaller than the table
  const QString total = QStringLiteral("SELECT sum(v) FROM w");
  EXPECT_EQ(valueOf(reader, total), 60000LL * 60001 / 2);
  const SqliteKeptPages first = sqliteKeptPages(reader.handle());
  EXPECT_GT(first.bytes, 2 << 20);
  valueOf(reader, total);
  const SqliteKeptPages second = sqliteKeptPages(reader.handle());
  EXPECT_EQ(second.misses, first.misses) << "an unchanged file is read from the kept pages";
  EXPECT_GT(second.hits, first.hits);

  // Another connection's write, in the same pages and past the old end of the file.
  writer.exec(QStringLiteral("UPDATE w SET v = v + 1 WHERE v % 7 = 0"));
  writer.exec(QStringLiteral("INSERT INTO w SELECT k, 1 FROM w WHERE v < 5000"));
  const std::int64_t afterWrite = valueOf(writer, total);
  EXPECT_EQ(valueOf(reader, total), afterWrite);
  EXPECT_EQ(valueOf(reader, QStringLiteral("SELECT count(*) FROM w")), valueOf(writer, QStringLiteral("SELECT count(*) FROM w")));

  // The reader's own write, then another connection's in write-ahead-log mode: nothing kept is trusted.
  reader.exec(QStringLiteral("DELETE FROM w WHERE v = 1"));
  EXPECT_EQ(valueOf(writer, total), valueOf(reader, total));
  writer.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
  writer.exec(QStringLiteral("UPDATE w SET v = 0 WHERE v % 3 = 0"));
  EXPECT_EQ(valueOf(reader, total), valueOf(writer, total));
  writer.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  writer.exec(QStringLiteral("UPDATE w SET v = 2 WHERE v = 0"));
  EXPECT_EQ(valueOf(reader, total), valueOf(writer, total));

  // A lower bound gives memory back at once; 0 keeps nothing.
  ASSERT_TRUE(setSqliteKeptPageBytes(reader.handle(), 0));
  EXPECT_EQ(sqliteKeptPages(reader.handle()).bytes, 0);
  EXPECT_FALSE(setSqliteKeptPageBytes(writer.handle(), 1 << 20)) << "only a layered connection keeps pages";
}

}  // namespace sqlite_private_vfs_test
