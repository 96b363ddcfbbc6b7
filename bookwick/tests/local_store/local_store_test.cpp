// Encrypted company copies: schema, keys, the typed failures, completeness, the mark, the store's kept
// handles and the listing and deleting of copies.
#include "core/log.h"
#include "core/value_notifier.h"
#include "services/local_store/copy_connection.h"
#include "services/local_store/mobile_company_database.h"
#include "services/local_store/mobile_company_schema.h"
#include "database/sqlite/sqlite_db.h"
#include "platform/secure_store.h"
#include "services/local_store/local_company_auto_download.h"
#include "services/local_store/local_company_changes_service.h"
#include "services/local_store/local_company_download_service.h"
#include "services/local_store/local_company_store.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace local_store_test {

using testing_support::run;

// The tests open copies through MobileCompanyDatabase, which creates or finds the key and the
// file, and read them back through LocalCompanyStore, which keeps handles and a revision in static
// state. Each test has its own home and key store, but that static state outlives a test, so the
// tests compare revisions by difference.
class LocalStore : public ::testing::Test {
 protected:
  // Clears sources an earlier test may have set; the destructor does the same for the next one.
  LocalStore() { LocalCompanyStore::setSources(nullptr, nullptr); }
  ~LocalStore() override {
    LocalCompanyStore::setSources(nullptr, nullptr);
    MobileCompanyDatabase::setEncryptionProbeForTest(QString());
  }

  // The folder the download service itself uses, so its listing and the store find the copies made
  // here.
  QString folder() const { return LocalCompanyDownloadService::defaultDirectory(); }
  QString pathOf(const QString& guid) const { return MobileCompanyDatabase::filePath(folder(), guid); }

  // Makes the key and the file when neither exists. The key store object reaches keys through
  // scopedKeys, which is why tests can inspect or spoil a key in memory.
  std::shared_ptr<SqliteDb> openCopy(const QString& guid) {
    return run(MobileCompanyDatabase::open(guid, folder(), SecureDatabaseKeyStore()));
  }

  // A copy as a download would leave it: the bookkeeping tables naming `finished` of the tables.
  void fill(const QString& guid, int finished = 28, std::optional<QString> version = QStringLiteral("7")) {
    auto db = openCopy(guid);
    db->exec(QStringLiteral("CREATE TABLE local_download_state(table_name TEXT PRIMARY KEY)"));
    // Names go in by list order, so 27 leaves out just the last table, udf_descriptions. A count
    // above 28 would run past the list.
    for (int i = 0; i < finished; ++i) {
      auto st = db->prepare(QStringLiteral("INSERT INTO local_download_state VALUES (?)"));
      st.bindText(1, companyLocalTables().at(i));
      st.run();
    }
    // The column has no type, so SQLite keeps whatever a test puts there: a whole number, a
    // fraction or text.
    db->exec(QStringLiteral("CREATE TABLE local_sync_state(version)"));
    // The version is spliced in as SQL text, so 7.9 arrives as a number. Without a version the
    // table exists but stays empty.
    if (version) db->exec(QStringLiteral("INSERT INTO local_sync_state VALUES (") + *version + QStringLiteral(")"));
  }

  // Returns the typed failure for the caller to examine. An exception of another type passes
  // through and fails the test, and an open that succeeds is recorded as a failure.
  CompanyDatabaseException openFailure(const QString& guid) {
    try {
      openCopy(guid);
    } catch (const CompanyDatabaseException& e) {
      return e;
    }
    ADD_FAILURE() << "opened";
    return CompanyDatabaseException(QString(), QString());
  }

  testing_support::TempHome home;
  MemorySecureStore keys;
  // Declared after keys, so it is destroyed first and the installed store never refers to a dead
  // object.
  ScopedSecureStore scopedKeys{keys};
};

// Leaves out SQLite's internal entries, such as the indexes it makes for primary keys. The names
// come back in byte order, which for ASCII names is also the order of QStringList::sort, so the
// lists can be compared directly.
QStringList catalogue(SqliteDb& db, const QString& type) {
  QStringList out;
  auto st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' "
                                      "ORDER BY name"));
  st.bindText(1, type);
  while (st.step()) out << st.columnText(0);
  return out;
}

TEST_F(LocalStore, NewCopyHasTheWholeSchemaIsEncryptedAndKeepsItsRowsWhenOpenedAgain) {
  const QStringList& statements = companyLocalSchemaStatements();
  // 28 tables and 41 indexes; both parts are counted separately below.
  ASSERT_EQ(statements.size(), 69);
  auto db = openCopy(QStringLiteral("ACME-1"));
  EXPECT_EQ(catalogue(*db, QStringLiteral("table")).size(), 28);
  QStringList expectedTables = companyLocalTables();
  expectedTables.sort();
  EXPECT_EQ(catalogue(*db, QStringLiteral("table")), expectedTables);
  QStringList expectedIndexes;
  // Split at spaces, "CREATE INDEX IF NOT EXISTS name" has the name as field 5, counting from 0. A
  // statement worded differently would yield the wrong word here.
  for (const QString& s : statements)
    if (s.startsWith(QStringLiteral("CREATE INDEX"))) expectedIndexes << s.section(QLatin1Char(' '), 5, 5);
  expectedIndexes.sort();
  ASSERT_EQ(expectedIndexes.size(), 41);
  EXPECT_EQ(catalogue(*db, QStringLiteral("index")).filter(QRegularExpression(QStringLiteral("^idx_"))),
            expectedIndexes);

  // The key: 64 lower-case hex digits under the copy's name.
  const auto key = keys.values().value(QStringLiteral("company_db_key_ACME-1"));
  // The anchors \A and \z allow nothing around the digits, while $ would also accept a trailing
  // line break.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A[0-9a-f]{64}\\z")).match(key).hasMatch()) << key.toStdString();

  // Constraints that hold: the report type, and cascades that are declarations only.
  EXPECT_THROW(db->exec(QStringLiteral("INSERT INTO reports(company_guid, start_date, end_date, type, name) "
                                       "VALUES ('c', '2024-04-01', '2025-03-31', 'CashFlow', 'x')")),
               SqliteError);
  db->exec(QStringLiteral("INSERT INTO ledgers(ledger_guid, company_guid, name) VALUES ('L1', 'c', 'Cash')"));
  db->exec(QStringLiteral("INSERT INTO ledger_closing_balances(ledger_guid, company_guid, closing_date, amount) "
                          "VALUES ('L1', 'c', '2024-03-31', 10)"));
  // SQLite carries out cascades only when foreign keys are switched on for the connection. The
  // balance row outlives its ledger, so code that deletes a parent must delete the children
  // itself.
  db->exec(QStringLiteral("DELETE FROM ledgers"));
  auto left = db->prepare(QStringLiteral("SELECT count(*) FROM ledger_closing_balances"));
  ASSERT_TRUE(left.step());
  EXPECT_EQ(left.columnInt64(0), 1);
  db->close();

  // Opening again runs the list again: nothing doubles, rows stay.
  auto again = openCopy(QStringLiteral("ACME-1"));
  EXPECT_EQ(catalogue(*again, QStringLiteral("table")).size(), 28);
  auto rows = again->prepare(QStringLiteral("SELECT count(*) FROM ledger_closing_balances"));
  ASSERT_TRUE(rows.step());
  EXPECT_EQ(rows.columnInt64(0), 1);
  again->close();

  // On disk the file never shows SQLite's plain header, and a plain open cannot read it.
  QFile file(pathOf(QStringLiteral("ACME-1")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // More than one page was written, so the missing header below is not just the result of an empty
  // file.
  EXPECT_GT(bytes.size(), 4096);
  EXPECT_FALSE(bytes.contains("SQLite format 3"));
  // Opened without a key, so SQLite meets enciphered bytes where its header should be.
  EXPECT_THROW(SqliteDb(pathOf(QStringLiteral("ACME-1"))), SqliteNotADatabaseError);
}

// A new copy's schema is made all or nothing: an open stopped part way (SQLite refused memory at each point
// of it in turn, as a full disk or a killed process would stop it) leaves none of the copy's tables, so
// nothing half made is read as a copy later, and the next open makes them all.
TEST_F(LocalStore, FirstOpenStoppedPartWayLeavesNoHalfSchema) {
  const QString guid = QStringLiteral("HALF");
  const qsizetype whole = companyLocalTables().size();
  // Opens the file directly with its stored key. MobileCompanyDatabase::open would complete the
  // schema and so hide a half-made one, and create is off so that looking does not make a file.
  const auto tablesOnFile = [&]() -> qsizetype {
    if (!QFile::exists(pathOf(guid))) return 0;
    SqliteDb db(pathOf(guid), SqliteDb::Options{.create = false,
                                                .key = keys.values().value(QStringLiteral("company_db_key_HALF"))});
    return catalogue(db, QStringLiteral("table")).size();
  };
  // Removes the file and the key, so that the next open is again a first one.
  const auto forget = [&] { run(MobileCompanyDatabase::deleteLocal(guid, folder(), SecureDatabaseKeyStore())); };
  // Outcome of a first open under a bound: 0 opened, 1 refused while connecting, 2 refused after.
  const auto openUnder = [&](std::int64_t bytes) {
    // SqliteError is caught before the general exception, so a refusal after connecting counts as
    // 2 and the typed connection failures fall through to 1.
    int outcome = 0;
    EXPECT_TRUE(limitSqliteBytesOfThisThread(bytes));
    try {
      openCopy(guid)->close();
    } catch (const SqliteError&) {
      outcome = 2;
    } catch (const std::exception&) {
      outcome = 1;
    }
    // Zero lifts the bound. It has to be lifted before returning, because the checks that follow
    // open the file on this same thread.
    limitSqliteBytesOfThisThread(0);
    return outcome;
  };

  // Doubled from 64 KB until a first open succeeds, so the steps below follow the memory that an
  // open really takes and not a guessed figure. The limit of 1 GB ends the search if no bound is
  // ever enough.
  std::int64_t enough = 64 << 10;
  while (openUnder(enough) != 0) {
    forget();
    enough *= 2;
    ASSERT_LT(enough, std::int64_t(1) << 30);
  }
  forget();
  int stoppedInSchema = 0;
  constexpr int kSteps = 32;
  for (int i = 1; i < kSteps; ++i) {
    // Bounds run from 1/32 to 31/32 of the amount that sufficed: if that were 1 MB, they would lie
    // 32 KB apart. Multiplying before dividing keeps the steps even.
    const std::int64_t bytes = enough * i / kSteps;
    const int outcome = openUnder(bytes);
    if (outcome == 2) ++stoppedInSchema;
    const qsizetype tables = tablesOnFile();
    // A smaller bound may still be enough, so a whole schema is accepted, but only from an open
    // that reported success.
    EXPECT_TRUE(tables == 0 || (outcome == 0 && tables == whole)) << bytes << " bytes: " << tables << " tables";
    if (outcome != 0) {
      // Nothing is deleted in between: the retry has to cope with whatever key or file the stopped
      // open left behind.
      EXPECT_EQ(openUnder(0), 0);
      EXPECT_EQ(tablesOnFile(), whole) << bytes;
    }
    forget();
  }
  // Without this the test could pass with every refusal falling in the connecting phase, and the
  // schema step would never have been interrupted.
  EXPECT_GT(stoppedInSchema, 0) << "no bound stopped the open after it connected";
}

// A new copy's first open syncs its file as one small commit does, not once a schema statement; opening it
// again syncs nothing.
TEST_F(LocalStore, FirstOpenSyncsAsOneCommit) {
  // The counter keeps running across opens, so only the difference around the work is meaningful.
  const auto syncsOf = [](const auto& work) {
    const std::int64_t before = sqlitePrivateVfsSyncs();
    work();
    return sqlitePrivateVfsSyncs() - before;
  };
  std::shared_ptr<SqliteDb> db;
  const std::int64_t first = syncsOf([&] { db = openCopy(QStringLiteral("NEW")); });
  // The yardstick is measured, not written as a number: a one-row insert outside a transaction is
  // one commit of its own.
  const std::int64_t oneCommit = syncsOf([&] {
    db->exec(QStringLiteral("INSERT INTO units(unit_guid, company_guid, name) VALUES ('u1', 'c', 'Nos')"));
  });
  db->close();
  const std::int64_t again = syncsOf([&] { openCopy(QStringLiteral("NEW"))->close(); });
  // If the counter stood still, the comparison below would be 0 against 0 and prove nothing.
  EXPECT_GT(oneCommit, 0);
  EXPECT_LE(first, oneCommit);
  EXPECT_EQ(again, 0);
}

// A table read twice on a copy's connection is decrypted once: its file keeps the pages it has read, within
// a bound sized to the device, while SQLite's own cache (which also sizes a sort's runs) stays small and
// sorts go to memory, not to temporary files.
TEST_F(LocalStore, CopyConnectionKeepsDecryptedPagesWithinItsBound) {
  auto db = openCopy(QStringLiteral("ACME-1"));
  db->exec(QStringLiteral("CREATE TABLE bulk(x BLOB)"));
  db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                          "INSERT INTO bulk SELECT randomblob(1000) FROM n"));  // about 4 MB, past SQLite's 2 MB
  db->close();
  // Reopened so that the first read has to fetch the pages from the file and does not find them
  // left over from writing.
  db = openCopy(QStringLiteral("ACME-1"));
  ASSERT_TRUE(sqliteUsesPrivateVfs(db->handle()));
  const auto readAll = [&] {
    auto st = db->prepare(QStringLiteral("SELECT sum(length(x)) FROM bulk"));
    ASSERT_TRUE(st.step());
    // 4000 rows of 1000 bytes each.
    EXPECT_EQ(st.columnInt64(0), 4'000'000);
  };
  readAll();
  const SqliteKeptPages first = sqliteKeptPages(db->handle());
  // At 4096 bytes a page, 4,000,000 bytes need at least 977 pages; 900 leaves a margin.
  EXPECT_GT(first.misses, 900);
  readAll();
  const SqliteKeptPages second = sqliteKeptPages(db->handle());
  // Equality is the point: the second pass must not decrypt a single page again.
  EXPECT_EQ(second.misses, first.misses) << "pages read again through the cipher";
  // SQLite's own 2 MB cannot hold the table, so it asks for the pages again, and these requests
  // must be answered from the kept ones.
  EXPECT_GT(second.hits, 900);
  // The bound covers both caches together, so SQLite's own share is taken off before comparing.
  EXPECT_LE(second.bytes, copyPageCacheBytes() - kCopyPagerCacheBytes);
  const auto pragma = [&](const char* name) {
    auto st = db->prepare(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
    EXPECT_TRUE(st.step());
    return st.columnInt64(0);
  };
  // A negative cache_size is an amount in KiB and a positive one would be a number of pages.
  EXPECT_EQ(pragma("cache_size"), -2048);  // 2 MB, in KiB
  EXPECT_EQ(pragma("mmap_size"), 0);
}

// The bound follows the device's memory: a 64th of it, never under 16 MB nor over 64 MB.
TEST(CopyConnection, PageBoundFollowsTheDevicesMemory) {
  const std::int64_t mb = std::int64_t(1) << 20;
  // Pairs of device memory and expected bound. 2048 MB / 64 is 32 MB and 3072 MB / 64 is 48 MB;
  // 512 MB would give 8 and is raised to 16, 8192 MB would give 128 and is cut to 64. A memory of
  // 0 also gets the lower limit.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {0, 16 * mb}, {512 * mb, 16 * mb}, {2048 * mb, 32 * mb}, {3072 * mb, 48 * mb}, {8192 * mb, 64 * mb}, {65536 * mb, 64 * mb}};
  for (const auto& [device, bound] : cases) EXPECT_EQ(copyPageCacheBytes(device), bound) << device;
  // Without an argument the result depends on the machine running the test, so only the upper
  // limit can be checked.
  EXPECT_LE(copyPageCacheBytes(), kCopyPageCacheBytes);
}

TEST_F(LocalStore, UnsafeGuidIsRefusedBeforeAnyFileOrKeyIsTouched) {
  // A dot, a slash, a space and a line break are each refused, as is an empty name, because the
  // GUID becomes part of a file name.
  for (const QString& guid : {QStringLiteral("a.b"), QStringLiteral("a/b"), QStringLiteral("a b"), QString(),
                              QStringLiteral("../x"), QStringLiteral("a\nb")}) {
    const auto e = openFailure(guid);
    EXPECT_EQ(e.code(), QStringLiteral("invalid_company_guid")) << guid.toStdString();
    EXPECT_EQ(e.text(), QStringLiteral("CompanyDatabaseException(invalid_company_guid): Company GUID \"") + guid +
                            QStringLiteral("\" is not a safe file-name component."));
    // Deleting checks the name as well, so a GUID such as ../x cannot point the deletion outside
    // the folder.
    EXPECT_THROW(run(MobileCompanyDatabase::deleteLocal(guid, folder(), SecureDatabaseKeyStore())),
                 CompanyDatabaseException);
  }
  // Checked after all the names: neither an open nor a delete left a key or a file behind.
  EXPECT_TRUE(keys.values().isEmpty());
  EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(LocalStore, MissingKeyWrongKeyAndNoEncryptionAreEachTheirOwnFailure) {
  fill(QStringLiteral("A1"));
  fill(QStringLiteral("B2"));
  // Taken before the failing opens, so that the comparison further down shows they did not change
  // a byte of the file.
  const QByteArray before = [&] {
    QFile f(pathOf(QStringLiteral("B2")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();

  // key_missing: the file stays, no new key is made.
  run(keys.remove(QStringLiteral("company_db_key_A1")));
  auto missing = openFailure(QStringLiteral("A1"));
  EXPECT_EQ(missing.code(), QStringLiteral("key_missing"));
  EXPECT_EQ(missing.message(), QStringLiteral("Encrypted database exists at ") + pathOf(QStringLiteral("A1")) +
                                   QStringLiteral(" but its key is not in the key store. Not creating a new key: "
                                                  "that would make the file unreadable."));
  // A new key here would make the store look healthy while the old file could never be opened
  // again.
  EXPECT_FALSE(keys.values().contains(QStringLiteral("company_db_key_A1")));
  EXPECT_TRUE(QFile::exists(pathOf(QStringLiteral("A1"))));

  // wrong_key: another well-formed key, and keys that are not 64 hex digits (never handed to SQLite).
  for (const QString& bad : {MobileCompanyDatabase::generateKey(), QStringLiteral("abc"),
                             QStringLiteral("x', 'y") + QString(57, QLatin1Char('0'))}) {
    // Replaces the key of the same copy each time, so all three bad keys meet the one file.
    run(keys.write(QStringLiteral("company_db_key_B2"), bad));
    auto wrong = openFailure(QStringLiteral("B2"));
    EXPECT_EQ(wrong.code(), QStringLiteral("wrong_key")) << bad.toStdString();
    // Only the start is compared, because the brackets that follow hold the underlying reason,
    // which differs between the keys.
    EXPECT_TRUE(wrong.message().startsWith(QStringLiteral("The stored key does not open ") +
                                           pathOf(QStringLiteral("B2")) + QStringLiteral(". (")));
  }
  QFile after(pathOf(QStringLiteral("B2")));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);

  // encryption_unavailable: the library probe fails; a new copy's key is settled first, no file appears.
  MobileCompanyDatabase::setEncryptionProbeForTest(QStringLiteral("SELECT no_such_cipher_library()"));
  // C3 has neither key nor file, so this takes the path of a new copy, where a plaintext file
  // could otherwise come into being.
  auto plain = openFailure(QStringLiteral("C3"));
  EXPECT_EQ(plain.code(), QStringLiteral("encryption_unavailable"));
  EXPECT_TRUE(plain.message().startsWith(QStringLiteral(
      "SQLite3MultipleCiphers is not the loaded SQLite, so PRAGMA key would be ignored and the file written in "
      "plaintext.")));
  EXPECT_TRUE(plain.message().contains(QStringLiteral("no_such_cipher_library"))) << plain.message().toStdString();
  // The key written before the probe stays, so a later open of C3 finds one already stored.
  EXPECT_TRUE(keys.values().contains(QStringLiteral("company_db_key_C3")));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("C3"))));
}

TEST_F(LocalStore, StoreHandsOutOnlyCompleteCopies) {
  fill(QStringLiteral("FULL"));
  fill(QStringLiteral("PART"), 27);
  // Has the schema but none of the bookkeeping tables, unlike PART, whose bookkeeping names 27 of
  // the 28.
  openCopy(QStringLiteral("EMPTY"));

  auto full = run(LocalCompanyStore::openIfDownloaded(QStringLiteral("FULL")));
  ASSERT_TRUE(full);
  // The same handle comes back, not a second connection to the file.
  EXPECT_EQ(run(LocalCompanyStore::openIfDownloaded(QStringLiteral("FULL"))), full);  // kept
  const auto file = run(LocalCompanyStore::fileIfDownloaded(QStringLiteral("FULL")));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path, pathOf(QStringLiteral("FULL")));
  EXPECT_EQ(file->key, keys.values().value(QStringLiteral("company_db_key_FULL")));
  // The 7 is the version fill writes by default. Nothing follows the @ because this copy has no
  // record of a download run.
  EXPECT_EQ(run(LocalCompanyStore::copyMark(QStringLiteral("FULL"))), QStringLiteral("v7@"));

  EXPECT_FALSE(run(LocalCompanyStore::openIfDownloaded(QStringLiteral("PART"))));   // 27 of 28
  EXPECT_FALSE(run(LocalCompanyStore::openIfDownloaded(QStringLiteral("EMPTY"))));  // no bookkeeping
  EXPECT_FALSE(run(LocalCompanyStore::fileIfDownloaded(QStringLiteral("NONE"))));   // no file
  // Asking about a missing copy must not create it, although opening one through
  // MobileCompanyDatabase would.
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("NONE"))));

  // An incomplete copy stays "nothing" until invalidated, even once completed.
  {
    // Written past the store, which therefore learns nothing of the change. The block closes this
    // connection before the store is asked again.
    SqliteDb db(pathOf(QStringLiteral("PART")),
                SqliteDb::Options{.key = keys.values().value(QStringLiteral("company_db_key_PART"))});
    db.exec(QStringLiteral("INSERT INTO local_download_state VALUES ('udf_descriptions')"));
  }
  // The copy now has all 28 names, but the earlier answer is still kept; only the invalidate below
  // makes the store look again.
  EXPECT_FALSE(run(LocalCompanyStore::openIfDownloaded(QStringLiteral("PART"))));
  run(LocalCompanyStore::invalidate(QStringLiteral("PART")));
  EXPECT_TRUE(run(LocalCompanyStore::openIfDownloaded(QStringLiteral("PART"))));
}

TEST_F(LocalStore, StoreNotesAFailureAnswersNothingAndTriesAgainNextTime) {
  fill(QStringLiteral("K1"));
  run(keys.remove(QStringLiteral("company_db_key_K1")));
  vlog::Capture capture;
  EXPECT_FALSE(run(LocalCompanyStore::openIfDownloaded(QStringLiteral("K1"))));
  EXPECT_FALSE(run(LocalCompanyStore::copyMark(QStringLiteral("K1"))));
  // One line from each of the two calls. A failure is not remembered the way an incomplete copy
  // is, so the second call tried again.
  EXPECT_EQ(capture.lines().filter(QStringLiteral("[local-store] K1 not usable locally: "
                                                   "CompanyDatabaseException(key_missing)")).size(),
            2);
  // Now the key store itself fails, which is another error than a missing key, so the filter below
  // leaves out the exception's name. The third line adds to the two above.
  keys.setFailing(true);
  EXPECT_FALSE(run(LocalCompanyStore::fileIfDownloaded(QStringLiteral("K1"))));
  EXPECT_EQ(capture.lines().filter(QStringLiteral("[local-store] K1 not usable locally")).size(), 3);
}

TEST_F(LocalStore, CopyMarkNamesVersionAndRun) {
  // The version and run are SQL literals, quotes included. A null version means no version row, a
  // null run means no run table at all, and an empty mark means that the copy has none.
  struct Case {
    const char* version;
    const char* run;
    bool pending;
    std::optional<QString> mark;
  };
  // A fraction is cut off, so 7.9 gives v7. A NULL start reads like a missing run table, and a
  // pending catch-up or a missing version withholds the mark altogether.
  const Case cases[] = {
      {"7", nullptr, false, QStringLiteral("v7@")},
      {"7", nullptr, true, std::nullopt},
      {"7.9", "'2024-05-01T10:00:00Z'", false, QStringLiteral("v7@2024-05-01T10:00:00Z")},
      {"12", "NULL", false, QStringLiteral("v12@")},
      {nullptr, "'x'", false, std::nullopt},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own copy, M0 onwards, because the extra tables would otherwise carry over
    // into the next case.
    const QString guid = QStringLiteral("M") + QString::number(n++);
    fill(guid, 28, c.version ? std::optional<QString>(QString::fromLatin1(c.version)) : std::nullopt);
    auto db = openCopy(guid);
    if (c.run) {
      db->exec(QStringLiteral("CREATE TABLE local_download_run(started_at)"));
      db->exec(QStringLiteral("INSERT INTO local_download_run VALUES (") + QString::fromLatin1(c.run) +
               QStringLiteral(")"));
    }
    // One row is enough to mark a catch-up as unfinished.
    if (c.pending) db->exec(QStringLiteral("CREATE TABLE local_catch_up_pending(x); INSERT INTO local_catch_up_pending VALUES (1)"));
    EXPECT_EQ(LocalCompanyChangesService::copyMarkOf(*db), c.mark) << guid.toStdString();
  }
  auto db = openCopy(QStringLiteral("M0"));
  // M0 had a valid mark before. Text that is not a number is an error and is not treated like a
  // missing version, which gives no mark.
  db->exec(QStringLiteral("UPDATE local_sync_state SET version = 'seven'"));
  EXPECT_THROW(LocalCompanyChangesService::copyMarkOf(*db), FormatError);
}

TEST_F(LocalStore, InvalidateAlwaysRaisesTheRevision) {
  const qint64 before = LocalCompanyStore::revision().value();
  // No copy of this name was ever opened, and the revision still moves, so watchers can rely on
  // each call being announced.
  run(LocalCompanyStore::invalidate(QStringLiteral("NEVER")));
  EXPECT_EQ(LocalCompanyStore::revision().value(), before + 1);
  EXPECT_EQ(LocalCompanyStore::lastInvalidatedGuid().value(), QStringLiteral("NEVER"));
}

TEST_F(LocalStore, CopiesOnDeviceForgetAndForgetAllDeleteFilesAndKeys) {
  const QString dir = folder();
  // The database and its -wal file belong to one copy, so A1 is listed once, and notes.txt does
  // not match the naming. These files are empty: the listing goes by name and opens nothing.
  for (const char* name : {"company_A1.db", "company_A1.db-wal", "company_b-2.db", "notes.txt"}) {
    QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Has the name of a copy but is a directory, so it must not be listed.
  QDir(dir).mkdir(QStringLiteral("company_c.db"));
  LocalCompanyDownloadService service;
  EXPECT_EQ(service.copiesOnDevice(), (QSet<QString>{QStringLiteral("A1"), QStringLiteral("b-2")}));

  // Real copies: forget deletes the file, its side files and its key, and tells the store's watchers.
  for (const QString& f : QDir(dir).entryList(QDir::Files)) QFile::remove(QDir(dir).filePath(f));
  fill(QStringLiteral("A1"));
  fill(QStringLiteral("B2"));
  // Puts a handle for A1 in the store, so forget has to delete a copy that is in use there.
  ASSERT_TRUE(run(LocalCompanyStore::openIfDownloaded(QStringLiteral("A1"))));
  QFile side(pathOf(QStringLiteral("A1")) + QStringLiteral("-journal"));
  ASSERT_TRUE(side.open(QIODevice::WriteOnly));
  // Closed first, since some platforms refuse to delete a file that is still open.
  side.close();
  const qint64 revision = LocalCompanyStore::revision().value();
  run(LocalCompanyAutoDownloader::instance().forget(QStringLiteral("A1")));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("A1"))));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("A1")) + QStringLiteral("-journal")));
  EXPECT_FALSE(keys.values().contains(QStringLiteral("company_db_key_A1")));
  // Exactly one step for one forget, so watchers do not refresh twice.
  EXPECT_EQ(LocalCompanyStore::revision().value(), revision + 1);
  // B2 is untouched: forgetting one company must not reach another's file.
  EXPECT_EQ(service.copiesOnDevice(), QSet<QString>{QStringLiteral("B2")});

  // A company without a copy: its stray key goes, the revision still moves.
  run(keys.write(QStringLiteral("company_db_key_GONE"), QStringLiteral("k")));
  run(LocalCompanyAutoDownloader::instance().forget(QStringLiteral("GONE")));
  EXPECT_FALSE(keys.values().contains(QStringLiteral("company_db_key_GONE")));
  // Counted from the same starting value, so the second forget also added exactly one.
  EXPECT_EQ(LocalCompanyStore::revision().value(), revision + 2);

  // A bad GUID is noted, never thrown.
  vlog::Capture capture;
  run(LocalCompanyAutoDownloader::instance().forget(QStringLiteral("a/b")));
  EXPECT_TRUE(capture.contains(QStringLiteral("[local-auto] could not delete the copy of a/b: "
                                              "CompanyDatabaseException(invalid_company_guid)")));

  // Drops the note about a/b, so that the check for an empty log below speaks only of forgetAll.
  capture.clear();
  run(LocalCompanyAutoDownloader::instance().forgetAll());
  EXPECT_TRUE(service.copiesOnDevice().isEmpty());
  // B2 was the one copy left, and its key has to go along with its file.
  EXPECT_FALSE(keys.values().contains(QStringLiteral("company_db_key_B2")));
  EXPECT_TRUE(capture.lines().isEmpty());
  run(LocalCompanyAutoDownloader::instance().forgetAll());  // nothing left: nothing noted
  EXPECT_TRUE(capture.lines().isEmpty());
}

}  // namespace local_store_test
