// The SQLite wrapper: typed binds and reads, the transaction guard, keys and unreadable files.
#include "database/sqlite/sqlite_db.h"
#include "database/sqlite/sqlite_worker.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

namespace sqlite_db_test {

using testing_support::run;
using testing_support::TempHome;

// A file that cannot be opened reads as empty, so the comparisons with non-empty contents below
// would fail on a file that has vanished.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, which is why this returns void. On failure
// it ends only this helper, and the calling test carries on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A table name cannot be bound as a parameter, so it is quoted into the text. That also lets the
// count work for names with quotes in them.
std::int64_t count(SqliteDb& db, const QString& table) {
  SqliteStatement st = db.prepare(QStringLiteral("SELECT count(*) FROM ") + SqliteDb::quoteIdentifier(table));
  return st.step() ? st.columnInt64(0) : -1;
}

TEST(SqliteDbTest, ValuesRoundTripWithTheirKinds) {
  SqliteDb db(QStringLiteral(":memory:"));
  // The column has no declared type, so SQLite stores each value in the kind it was bound as and
  // converts nothing.
  db.exec(QStringLiteral("CREATE TABLE t (v)"));
  struct Case {
    QVariant in;
    int type;
    QVariant out;
  };
  // The length is given because the first byte is zero; without it the array would be empty.
  const QByteArray blob("\x00\x01\xff", 3);
  // The expected value differs from the input in some cases. true comes back as the integer 1, a
  // null QString as empty text and not NULL, and the largest unsigned value, which does not fit a
  // signed 64-bit integer, as its decimal text.
  const std::vector<Case> cases = {
      {QVariant(), SQLITE_NULL, QVariant()},
      {QVariant(qint64(std::numeric_limits<std::int64_t>::max())), SQLITE_INTEGER,
       QVariant(qint64(std::numeric_limits<std::int64_t>::max()))},
      {QVariant(qint64(std::numeric_limits<std::int64_t>::min())), SQLITE_INTEGER,
       QVariant(qint64(std::numeric_limits<std::int64_t>::min()))},
      {QVariant(true), SQLITE_INTEGER, QVariant(qint64(1))},
      {QVariant(0.1), SQLITE_FLOAT, QVariant(0.1)},
      {QVariant(QStringLiteral("₹ 1,00,000 — नमस्ते 😀")), SQLITE_TEXT, QVariant(QStringLiteral("₹ 1,00,000 — नमस्ते 😀"))},
      {QVariant(QString(QLatin1String("a\0b", 3))), SQLITE_TEXT, QVariant(QString(QLatin1String("a\0b", 3)))},
      {QVariant(QString()), SQLITE_TEXT, QVariant(QString(QLatin1String("")))},
      {QVariant(blob), SQLITE_BLOB, QVariant(blob)},
      {QVariant(QByteArray("")), SQLITE_BLOB, QVariant(QByteArray(""))},
      {QVariant(qulonglong(std::numeric_limits<qulonglong>::max())), SQLITE_TEXT,
       QVariant(QStringLiteral("18446744073709551615"))},
  };
  SqliteStatement insert = db.prepare(QStringLiteral("INSERT INTO t (v) VALUES (?1)"));
  for (const Case& c : cases) {
    // SQLite refuses new binds on a statement that has been stepped, so it is reset before each
    // round.
    insert.reset();
    insert.bindValue(1, c.in).run();
    SqliteStatement read = db.prepare(QStringLiteral("SELECT v, typeof(v) FROM t WHERE rowid = ?1"));
    // Reads back the row just inserted by its rowid, so each case is checked on its own although
    // they share one table.
    read.bindInt64(1, db.lastInsertId());
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.columnType(0), c.type) << c.in.toString().toStdString();
    EXPECT_EQ(read.columnValue(0), c.out) << c.in.toString().toStdString();
    EXPECT_FALSE(read.step());
  }
}

TEST(SqliteDbTest, NamedParametersAndCounts) {
  SqliteDb db(QStringLiteral(":memory:"));
  db.exec(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (1, 'x'), (2, 'y'), (3, 'y')"));
  SqliteStatement st = db.prepare(QStringLiteral("UPDATE t SET a = a + :by WHERE b = :b"));
  // Each bind returns the statement, so binds and run can be chained.
  st.bindInt64(QStringLiteral(":by"), 10).bindText(QStringLiteral(":b"), QStringLiteral("y")).run();
  EXPECT_EQ(db.changes(), 2);
  // SQLite reports an unknown name as index 0; the wrapper turns that into an error, so a misspelt
  // name is noticed.
  EXPECT_THROW(st.parameterIndex(QStringLiteral(":missing")), SqliteError);
  SqliteStatement sum = db.prepare(QStringLiteral("SELECT sum(a) AS total, NULL AS empty FROM t"));
  ASSERT_TRUE(sum.step());
  EXPECT_EQ(sum.columnNames(), (QStringList{QStringLiteral("total"), QStringLiteral("empty")}));
  // The two 'y' rows went from 2 and 3 to 12 and 13, and the untouched 1 makes 26.
  EXPECT_EQ(sum.columnInt64(0), 26);
  // NULL comes back as no value, which keeps it apart from an empty string.
  EXPECT_EQ(sum.columnOptionalText(1), std::nullopt);
}

TEST(SqliteDbTest, FailuresAreTypedAndCarrySqliteText) {
  SqliteDb db(QStringLiteral(":memory:"));
  try {
    db.prepare(QStringLiteral("SELECT * FROM ledgers"));
    FAIL() << "no error";
  } catch (const SqliteError& e) {
    EXPECT_TRUE(e.userMessage().contains(QStringLiteral("no such table"))) << e.what();
    EXPECT_EQ(e.primaryCode(), SQLITE_ERROR);
  }
  db.exec(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY)"));
  SqliteStatement insert = db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)"));
  insert.bindText(1, QStringLiteral("a")).run();
  // Resetting keeps the bound value, so the next run inserts 'a' again and breaks the primary key.
  insert.reset();
  try {
    insert.run();
    FAIL() << "no error";
  } catch (const SqliteError& e) {
    // The primary code names the general class of the failure, whichever kind of constraint was
    // broken.
    EXPECT_EQ(e.primaryCode(), SQLITE_CONSTRAINT);
  }
  // The statement is usable again after its failure.
  insert.bindText(1, QStringLiteral("b")).run();
  // Only 'a' and 'b' are stored: the refused duplicate left nothing behind.
  EXPECT_EQ(count(db, QStringLiteral("t")), 2);
}

TEST(SqliteDbTest, TransactionRollsBackUnlessCommitted) {
  SqliteDb db(QStringLiteral(":memory:"));
  db.exec(QStringLiteral("CREATE TABLE t (a INTEGER)"));
  try {
    // The guard lives inside the try block, so the exception destroys it, and rolls back, before
    // the handler runs.
    SqliteTransaction tx(db);
    db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    throw std::runtime_error("midway");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(count(db, QStringLiteral("t")), 0);
  EXPECT_FALSE(db.inTransaction());
  {
    SqliteTransaction tx(db);
    db.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    {
      SqliteTransaction inner(db);  // a savepoint: only its own work goes
      db.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
    }
    {
      // The same kind of inner guard, this time committed, so its row joins the outer transaction
      // and is kept when that commits.
      SqliteTransaction inner(db);
      db.exec(QStringLiteral("INSERT INTO t VALUES (3)"));
      inner.commit();
    }
    tx.commit();
    // The transaction has already ended, so a second commit is an error and not a silent no-op.
    EXPECT_THROW(tx.commit(), SqliteError);
  }
  SqliteStatement st = db.prepare(QStringLiteral("SELECT group_concat(a) FROM (SELECT a FROM t ORDER BY a)"));
  ASSERT_TRUE(st.step());
  // 1 came from the outer guard and 3 from the committed inner one; 2 went with the inner guard
  // that was not committed.
  EXPECT_EQ(st.columnText(0), QStringLiteral("1,3"));
}

TEST(SqliteDbTest, QuotedIdentifiersCannotBreakOut) {
  SqliteDb db(QStringLiteral(":memory:"));
  // The name contains a double quote followed by a complete DROP statement. If the quote were not
  // doubled, the name would end there and the rest would run as SQL.
  const QString hostile = QStringLiteral("t\"; DROP TABLE keep; --");
  db.exec(QStringLiteral("CREATE TABLE keep (a); CREATE TABLE ") + SqliteDb::quoteIdentifier(hostile) +
          QStringLiteral(" (a)"));
  EXPECT_TRUE(db.tableExists(hostile));
  EXPECT_EQ(count(db, hostile), 0);
  EXPECT_TRUE(db.tableExists(QStringLiteral("keep")));
}

TEST(SqliteDbTest, FileOpensInWalAndKeepsData) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("/a.db");
  {
    // The writing connection is closed at the end of this block, so what is read below has to come
    // from the file.
    SqliteDb::Options o;
    o.wal = true;
    SqliteDb db(path, o);
    EXPECT_EQ(db.journalMode(), QStringLiteral("wal"));
    db.exec(QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES (7)"));
    db.setUserVersion(3);
  }
  SqliteDb::Options ro;
  ro.readOnly = true;
  SqliteDb db(path, ro);
  EXPECT_EQ(db.userVersion(), 3);
  EXPECT_EQ(count(db, QStringLiteral("t")), 1);
  // Reading works on a read-only connection, while a write is refused with an error.
  EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO t VALUES (8)")), SqliteError);
  SqliteDb::Options noCreate;
  // With create off, a missing file is an error and no empty database is made in its place.
  noCreate.create = false;
  EXPECT_THROW(SqliteDb(home.path() + QStringLiteral("/missing.db"), noCreate), SqliteError);
}

TEST(SqliteDbTest, GarbageFileIsNotADatabaseAndStaysUntouched) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("/garbage.db");
  QByteArray garbage;
  // A fixed byte pattern keeps the test repeatable. The first byte is 7, so the file cannot begin
  // with SQLite's header text.
  for (int i = 0; i < 8192; ++i) garbage.append(char((i * 131 + 7) & 0xFF));
  writeFile(path, garbage);
  // Both modes are tried because switching to write-ahead mode is itself a write, and it must not
  // touch a file that is not a database.
  for (bool wal : {false, true}) {
    SqliteDb::Options o;
    o.wal = wal;
    EXPECT_THROW(SqliteDb(path, o), SqliteNotADatabaseError);
  }
  EXPECT_EQ(readAll(path), garbage);
}

TEST(SqliteDbTest, KeyedFileNeedsItsKey) {
  TempHome home;
  const QString path = home.path() + QStringLiteral("/secret.db");
  SqliteDb::Options keyed;
  // The apostrophe would end an SQL string early, so this also checks that the key is passed on
  // whole.
  keyed.key = QStringLiteral("it's a key with a quote");
  {
    SqliteDb db(path, keyed);
    db.exec(QStringLiteral("CREATE TABLE t (a); INSERT INTO t VALUES ('visible only with the key')"));
  }
  // The stored text must not appear in the raw bytes, which shows the contents are really
  // encrypted.
  EXPECT_FALSE(readAll(path).contains("visible only with the key"));
  // Opening without a key fails with the same type as a garbage file, so the two cannot be told
  // apart by the exception. The braces matter: with parentheses the statement would declare a
  // variable named path.
  EXPECT_THROW(SqliteDb{path}, SqliteNotADatabaseError);
  SqliteDb::Options wrong;
  wrong.key = QStringLiteral("another key");
  EXPECT_THROW(SqliteDb(path, wrong), SqliteNotADatabaseError);
  // The right key still opens the file after two failed attempts, so those left it unharmed.
  SqliteDb db(path, keyed);
  EXPECT_EQ(count(db, QStringLiteral("t")), 1);
}

TEST(SqliteWorkerTest, JobsRunInOrderOnOneThreadAndFailuresComeBack) {
  SqliteWorker worker;
  auto open = worker.run([](SqliteDb& db) {
    // The job assigns the worker's own connection, so the database is opened on the worker's
    // thread and later jobs find it in place.
    db = SqliteDb(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
  });
  run(std::move(open));
  // The tasks are collected without waiting for any of them, so the order checked at the end is
  // the worker's and not one forced by the test.
  std::vector<QCoro::Task<Qt::HANDLE>> inserts;
  for (int i = 0; i < 20; ++i) {
    inserts.push_back(worker.run([i](SqliteDb& db) {
      SqliteStatement st = db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)"));
      st.bindInt64(1, i).run();
      return QThread::currentThreadId();
    }));
  }
  // Queued between the inserts and the read, so the read also shows that a failed job does not
  // stop the ones after it.
  auto failing = worker.run([](SqliteDb& db) { db.exec(QStringLiteral("INSERT INTO missing VALUES (1)")); });
  auto read = worker.run([](SqliteDb& db) {
    SqliteStatement st = db.prepare(QStringLiteral("SELECT group_concat(n) FROM t"));
    return st.step() ? st.columnText(0) : QString();
  });
  QSet<Qt::HANDLE> threads;
  for (auto& t : inserts) threads.insert(run(std::move(t)));
  // Twenty jobs reported a single thread id, and the next check shows it is not the caller's.
  EXPECT_EQ(threads.size(), 1);
  EXPECT_FALSE(threads.contains(QThread::currentThreadId()));
  // The exception thrown on the worker's thread reaches whoever waits for that task.
  EXPECT_THROW(run(std::move(failing)), SqliteError);
  // The numbers appear in the order the inserts were queued, and none is missing.
  EXPECT_EQ(run(std::move(read)), QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19"));
}

}  // namespace sqlite_db_test
