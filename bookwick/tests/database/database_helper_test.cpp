// The app database: the open rules (carry-over, dropped tables, repair, unreadable files), the company
// list operations, and all-or-nothing purges.
#include "core/clock.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "models/data_model.h"
#include "models/demo_catalogue.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace database_helper_test {

using testing_support::run;
using testing_support::TempHome;

// An unreadable or missing file gives empty bytes, so comparing the result with known, non-empty
// contents fails instead of passing by accident.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the schema catalogue itself, sorted by name, so a test can compare the whole list and
// notice an extra object as well as a missing one. SQLite's automatic indexes are listed under
// type 'index' too.
QStringList names(SqliteDb& db, const QString& type) {
  SqliteStatement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?1 ORDER BY name"));
  st.bindText(1, type);
  QStringList out;
  while (st.step()) out << st.columnText(0);
  return out;
}

// Gives the first column of the first row, or -1 when the query has no row. A count query gives a
// row even for an empty table, so 0 and -1 stay distinct.
std::int64_t scalar(SqliteDb& db, const QString& sql) {
  SqliteStatement st = db.prepare(sql);
  return st.step() ? st.columnInt64(0) : -1;
}

// Each test gets its own home folder and its own in-memory preference and secret stores. The
// helper is built only when first asked for, so a test can plant files or choose a workspace
// before the database is opened.
class DatabaseHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appDir = home.path() + QStringLiteral("/app");
    legacyDir = home.path() + QStringLiteral("/legacy");
    // Only the legacy folder is made here. The app folder is left out, so a test that plants a
    // file there must create the folder first.
    QDir().mkpath(legacyDir);
  }

  DatabaseHelper& helper() {
    // Built on first use and then kept, so later calls in a test share one open database. After
    // helper_.reset() the next call builds a new helper on the same two folders and goes through
    // the open rules again.
    if (!helper_) helper_ = std::make_unique<DatabaseHelper>(DatabaseHelper::Options{appDir, legacyDir});
    return *helper_;
  }
  QString appFile() const { return appDir + QStringLiteral("/tally_clone.db"); }
  // Both folders use the same file name, so only the folder tells the app's file from the legacy
  // one.
  QString legacyFile() const { return legacyDir + QStringLiteral("/tally_clone.db"); }

  // The file as another connection sees it (the helper's writes are committed when its jobs end).
  SqliteDb peek() { return SqliteDb(appFile()); }

  // A file shaped like an earlier version's.
  static void writeOldFile(const QString& path, bool withCreatedAt, int userVersion = 1) {
    // SQLite creates a missing file but not a missing folder, so the folder has to come first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteDb db(path);
    // The created_at column decides how the open rules treat the file: with it the companies table
    // is kept, without it the table counts as a foreign schema. With true the text ends in
    // "company_name TEXT, created_at TEXT)", with false in "company_name TEXT)".
    db.exec(QStringLiteral("CREATE TABLE companies (company_guid TEXT PRIMARY KEY, company_name TEXT%1)")
                .arg(withCreatedAt ? QStringLiteral(", created_at TEXT") : QString()));
    // Naming the two columns lets the same insert fit both shapes of the table. Where created_at
    // exists it stays NULL.
    db.exec(QStringLiteral("INSERT INTO companies (company_guid, company_name) VALUES ('old-1', 'Old Co')"));
    // The first three tables and the view are ones the open is expected to drop. keep_me is the
    // control: it must survive, which shows that tables are not dropped merely for being unknown.
    db.exec(
        QStringLiteral("CREATE TABLE ledgers (company_guid TEXT, name TEXT); CREATE TABLE groups (x);"
                       "CREATE TABLE tds_voucher_detail (x); CREATE TABLE keep_me (company_guid TEXT);"
                       "CREATE VIEW v_tds_register_enriched AS SELECT 1"));
    // The default of 1 is the number a newly created file also carries, so the version alone does
    // not tell this old file from a current one.
    db.setUserVersion(userVersion);
  }

  // The selected workspace is just a stored preference, and an empty id stands for no workspace.
  // It can therefore change between two calls on the same helper.
  void selectWorkspace(const QString& id) { prefs.setValue(QStringLiteral("selected_account_id"), id); }

  // Carries only the guid and the name, the least a cloud row has in these tests. Tests add
  // further keys to the returned object when they need them.
  static Json cloudRow(const QString& guid, const QString& name) {
    return Json{{"company_guid", json::toStd(guid)}, {"company_name", json::toStd(name)}};
  }

  // The order of these members matters, because they are destroyed in reverse. The helper goes
  // first, then the scoped overrides, then the stores they refer to, and the home folder last,
  // after the database inside it has been closed.
  TempHome home;
  MemoryPreferencesStore prefs;
  MemorySecureStore secrets;
  ScopedPreferences scopedPrefs{prefs};
  ScopedSecureStore scopedSecrets{secrets};
  QString appDir;
  QString legacyDir;
  std::unique_ptr<DatabaseHelper> helper_;
};

TEST_F(DatabaseHelperTest, FirstOpenCreatesCompaniesWithItsIndexes) {
  // Running verify makes the helper open its file, which is what creates the schema that the
  // second connection then inspects.
  run(helper().verify());
  // Looking for a legacy file must not leave one behind.
  EXPECT_FALSE(QFileInfo::exists(legacyFile()));
  SqliteDb db = peek();
  EXPECT_EQ(names(db, QStringLiteral("table")), QStringList{QStringLiteral("companies")});
  // Five named indexes plus the one SQLite makes by itself for the table's key. The list is exact,
  // so a new index on companies has to be added here, in name order.
  EXPECT_EQ(names(db, QStringLiteral("index")),
            (QStringList{QStringLiteral("idx_companies_account"), QStringLiteral("idx_companies_deleted"),
                         QStringLiteral("idx_companies_guid"), QStringLiteral("idx_companies_name"),
                         QStringLiteral("idx_companies_selected"), QStringLiteral("sqlite_autoindex_companies_1")}));
  EXPECT_EQ(db.userVersion(), 1);
  // Write-ahead mode is recorded in the file, so a separate connection opened with default options
  // sees it as well.
  EXPECT_EQ(db.journalMode(), QStringLiteral("wal"));
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('companies')")), 68);
}

TEST_F(DatabaseHelperTest, OpenDropsObsoleteTablesAndKeepsCompanies) {
  // The old file is put in the app folder itself, so this covers an upgrade in place with no
  // carry-over involved.
  writeOldFile(appFile(), true);
  run(helper().verify());
  SqliteDb db = peek();
  EXPECT_EQ(names(db, QStringLiteral("table")), (QStringList{QStringLiteral("companies"), QStringLiteral("keep_me")}));
  EXPECT_TRUE(names(db, QStringLiteral("view")).isEmpty());
  // The old row is still there after the missing columns were added, so the table was extended and
  // not recreated.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM companies")), 1);
  // The columns added since are there.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('companies') WHERE name IN "
                                      "('account_id', 'legal_name', 'eway_bill_interstate_threshold')")),
            3);
  // SQLite resolves table names while preparing, so the error comes without running a step.
  try {
    db.prepare(QStringLiteral("SELECT * FROM ledgers"));
    FAIL() << "ledgers still there";
  } catch (const SqliteError& e) {
    EXPECT_TRUE(e.userMessage().contains(QStringLiteral("no such table"))) << e.what();
  }
}

TEST_F(DatabaseHelperTest, CompaniesWithoutCreatedAtIsRebuiltEmpty) {
  writeOldFile(appFile(), false);
  // The capture has to exist before the helper opens the file, since the message is logged during
  // that open.
  vlog::Capture capture;
  run(helper().verify());
  EXPECT_TRUE(capture.contains(QStringLiteral("Local companies table is not this app's schema — rebuilding it.")));
  SqliteDb db = peek();
  // The one old row is gone: rebuilding starts from an empty table and does not try to carry rows
  // over.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM companies")), 0);
  QStringList indexes = names(db, QStringLiteral("index"));
  // The automatic index belongs to the key and not to the helper's own list, so it is taken out
  // before comparing.
  indexes.removeAll(QStringLiteral("sqlite_autoindex_companies_1"));
  // After a rebuild only the account index is expected, in contrast to the five named ones on a
  // first open.
  EXPECT_EQ(indexes, QStringList{QStringLiteral("idx_companies_account")});
}

TEST_F(DatabaseHelperTest, LegacyCarryOverRules) {
  // Our schema: copied with its side files, the legacy files staying. Its rows live only in the
  // write-ahead log (no checkpoint yet), so they arrive only if the side files come along.
  {
    // This connection stays open while the helper copies. Closing the last connection would move
    // the log into the main file and delete the side files, and the case would no longer be
    // tested.
    SqliteDb::Options wal;
    wal.wal = true;
    SqliteDb legacy(legacyFile(), wal);
    // With automatic checkpoints off, the table and its row stay in the log however much is
    // written.
    legacy.exec(
        QStringLiteral("PRAGMA wal_autocheckpoint=0;"
                       "CREATE TABLE companies (company_guid TEXT PRIMARY KEY, company_name TEXT, created_at TEXT);"
                       "INSERT INTO companies (company_guid, company_name) VALUES ('old-1', 'Old Co')"));
    // Checks the setup itself: with an empty log the copy would succeed even if the side files
    // were left behind.
    ASSERT_GT(QFileInfo(legacyFile() + QStringLiteral("-wal")).size(), 0);
    run(helper().verify());
  }
  EXPECT_TRUE(QFileInfo::exists(legacyFile()));
  {
    SqliteDb db = peek();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM companies WHERE company_guid = 'old-1'")), 1);
  }
  // Closes the app database, so that its files can be removed and the next helper() call starts a
  // fresh open.
  helper_.reset();

  // Not our schema (no created_at): not copied, and the note names the legacy folder.
  QFile::remove(appFile());
  // The side files go too, because a log left from the first half must not sit beside the database
  // created next.
  QFile::remove(appFile() + QStringLiteral("-wal"));
  QFile::remove(appFile() + QStringLiteral("-shm"));
  // writeOldFile creates its tables without IF NOT EXISTS, so the earlier legacy file has to be
  // out of the way.
  QFile::remove(legacyFile());
  writeOldFile(legacyFile(), false);
  // Started after the first open, so only messages from the second one can satisfy the check.
  vlog::Capture capture;
  run(helper().verify());
  EXPECT_TRUE(capture.contains(QStringLiteral("Local database carry-over skipped: the file at ") + legacyDir +
                               QStringLiteral(" is not this app's schema.")));
  SqliteDb db = peek();
  // The open still succeeds after the skipped copy and gives an empty companies table, without
  // 'old-1'.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM companies")), 0);
}

TEST_F(DatabaseHelperTest, ExistingFileIsNeverOverwrittenByTheCarryOver) {
  // The legacy file has created_at and would qualify for copying, so the existing app file is the
  // only thing that can hold the copy back.
  writeOldFile(legacyFile(), true);
  QDir().mkpath(appDir);
  {
    SqliteDb db(appFile());
    db.exec(
        QStringLiteral("CREATE TABLE companies (company_guid TEXT PRIMARY KEY, company_name TEXT, created_at TEXT);"
                       "INSERT INTO companies VALUES ('mine', 'Mine', 'x')"));
  }
  run(helper().verify());
  SqliteDb db = peek();
  // Both counts are needed: 'mine' shows the file was not replaced, and the absent 'old-1' shows
  // the legacy rows were not merged in either.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM companies WHERE company_guid = 'mine'")), 1);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM companies WHERE company_guid = 'old-1'")), 0);
}

TEST_F(DatabaseHelperTest, GarbageFileIsUnreadableAndKept) {
  QDir().mkpath(appDir);
  // With the text in front this makes 4122 bytes whose start is not a SQLite header, so the file
  // is refused as a database and not taken for an empty one.
  QByteArray garbage(4096, '\x5a');
  garbage.prepend("this is no database at all");
  {
    QFile f(appFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(garbage);
  }
  // Repeated through two entry points, because one failed open must not make a later call succeed
  // on a new, empty database put in the file's place.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_THROW(run(helper().verify()), SqliteNotADatabaseError);
    EXPECT_THROW(run(helper().getAllCompanies()), SqliteNotADatabaseError);
  }
  // Byte for byte the same after six failed calls, so the user's file is still there to be
  // recovered.
  EXPECT_EQ(readAll(appFile()), garbage);
}

TEST_F(DatabaseHelperTest, ReplaceFromCloudKeepsSamplesAndReturnsTheRemoved) {
  selectWorkspace(QStringLiteral("w1"));
  // This guid is one of the built-in samples and is missing from the cloud list below, so only the
  // sample rule can keep its row.
  const QString sample = kSampleCompanyGuids().at(1);
  run(helper().upsertCompanyRow(Json{{"company_guid", json::toStd(sample)},
                                     {"account_id", "w1"},
                                     {"master_id", 0},
                                     {"company_name", "Sample"},
                                     {"starting_from", ""},
                                     {"ending_at", ""}}));
  // These rows start with a master_id of 77 and real dates, so it shows later whether a cloud row
  // replaces the old values or is merged into them.
  for (const char* g : {"keep", "gone-1", "gone-2"}) {
    run(helper().upsertCompanyRow(Json{{"company_guid", g},
                                       {"account_id", "w1"},
                                       {"master_id", 77},
                                       {"company_name", "Tally name"},
                                       {"starting_from", "2024-04-01"},
                                       {"ending_at", "2025-03-31"}}));
  }
  // A row of another workspace, also missing from the cloud list. The replacement must not reach
  // it.
  run(helper().upsertCompanyRow(Json{{"company_guid", "other-ws"},
                                     {"account_id", "w2"},
                                     {"master_id", 5},
                                     {"company_name", "Elsewhere"},
                                     {"starting_from", ""},
                                     {"ending_at", ""}}));
  // The row matching this preference is expected to come out with is_selected 1, although the
  // cloud row says nothing about selection.
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("keep"));

  Json named = cloudRow(QStringLiteral("keep"), QStringLiteral("Keep Pvt Ltd"));
  named["gstin"] = "27ABCDE1234F1Z5";
  named["pincode"] = 411001;
  // The cloud lists keep, new-1 and gone-2, so of the old w1 rows only gone-1 is absent and
  // reported. The local row of gone-2 disappears as well, but the cloud still knows it, so it is
  // not returned as removed.
  const QStringList removed = run(helper().replaceCompaniesForSelectedAccountFromCloud(
      {named, cloudRow(QStringLiteral("new-1"), QStringLiteral("New Co")),
       cloudRow(QStringLiteral("gone-2"), QString())}));  // no name: not written, yet still listed

  EXPECT_EQ(removed, QStringList{QStringLiteral("gone-1")});
  const auto keep = run(helper().getCompanyByGuid(QStringLiteral("keep")));
  ASSERT_TRUE(keep);
  // 77 became 0 and, below, the start date became empty: the row is written anew from the cloud,
  // and fields the cloud leaves out do not keep their old values.
  EXPECT_EQ((*keep)["master_id"], 0);
  EXPECT_EQ((*keep)["company_name"], "Keep Pvt Ltd");
  // The cloud key is gstin while the local column is gsttin, so the value only arrives if the
  // write maps one name to the other.
  EXPECT_EQ((*keep)["gsttin"], "27ABCDE1234F1Z5");
  // The cloud sent the number 411001, and the column gives it back as text.
  EXPECT_EQ((*keep)["pincode"], "411001");
  EXPECT_EQ((*keep)["starting_from"], "");
  EXPECT_EQ((*keep)["is_selected"], 1);
  EXPECT_EQ((*keep)["account_id"], "w1");
  EXPECT_TRUE(run(helper().getCompanyByGuid(sample)));
  EXPECT_FALSE(run(helper().getCompanyByGuid(QStringLiteral("gone-2"))));
  EXPECT_EQ((*run(helper().getCompanyByGuid(QStringLiteral("other-ws"))))["master_id"], 5);
  EXPECT_EQ((*run(helper().getCompanyByGuid(QStringLiteral("new-1"))))["is_selected"], 0);

  // No workspace: nothing changes.
  selectWorkspace(QString());
  // Without a workspace an empty cloud list must not be read as "remove everything".
  EXPECT_TRUE(run(helper().replaceCompaniesForSelectedAccountFromCloud({})).isEmpty());
  // The four are the sample, keep, new-1 and other-ws. With no workspace selected the list covers
  // all of them, across workspaces.
  EXPECT_EQ(run(helper().getAllCompanies()).size(), 4);
}

TEST_F(DatabaseHelperTest, MergeAddsOnlyUnknownCompanies) {
  selectWorkspace(QStringLiteral("w1"));
  // g-b is already stored under w2 while w1 is selected, so a match on the guid alone has to count
  // as known.
  run(helper().upsertCompanyRow(Json{{"company_guid", "g-b"},
                                     {"account_id", "w2"},
                                     {"master_id", 9},
                                     {"company_name", "Other workspace"},
                                     {"starting_from", ""},
                                     {"ending_at", ""}}));
  // Four kinds of input in one call: unknown guids, a known one, a repeated one and an empty one.
  const QStringList added = run(helper().mergeCompaniesFromCloud(
      {cloudRow(QStringLiteral("g-c"), QStringLiteral("C")), cloudRow(QStringLiteral("g-b"), QStringLiteral("B")),
       cloudRow(QStringLiteral("g-a"), QStringLiteral("A")), cloudRow(QStringLiteral("g-a"), QStringLiteral("A again")),
       cloudRow(QString(), QStringLiteral("No guid"))}));
  // The result follows the order of the input, not of the names. The known, the repeated and the
  // guidless rows are left out.
  EXPECT_EQ(added, (QStringList{QStringLiteral("g-c"), QStringLiteral("g-a")}));
  const auto b = run(helper().getCompanyByGuid(QStringLiteral("g-b")));
  EXPECT_EQ((*b)["account_id"], "w2");
  EXPECT_EQ((*b)["company_name"], "Other workspace");
  // Of two rows with the same guid the first wins; the second does not overwrite it.
  EXPECT_EQ((*run(helper().getCompanyByGuid(QStringLiteral("g-a"))))["company_name"], "A");
}

TEST_F(DatabaseHelperTest, CompanyListsFollowTheWorkspace) {
  FakeClock fakeClock;
  // Replaced before the first merge, so the rows get their times from the fake clock and the order
  // does not depend on how fast the test runs.
  ScopedClock scopedClock(fakeClock);
  selectWorkspace(QStringLiteral("w1"));
  run(helper().mergeCompaniesFromCloud({cloudRow(QStringLiteral("first"), QStringLiteral("First"))}));
  fakeClock.advance(std::chrono::seconds(5));
  run(helper().mergeCompaniesFromCloud({cloudRow(QStringLiteral("second"), QStringLiteral("Second"))}));
  // This row has no account_id, which is the state attachLegacyCompaniesToAccount is there to
  // resolve.
  run(helper().upsertCompanyRow(Json{
      {"company_guid", "legacy"}, {"master_id", 1}, {"company_name", "L"}, {"starting_from", ""}, {"ending_at", ""}}));
  auto guids = [](const QList<Json>& rows) {
    QStringList out;
    for (const Json& r : rows) out << json::toQString(r["company_guid"].get<std::string>());
    return out;
  };
  // The newer row comes first, and the row without a workspace is not listed while w1 is selected.
  EXPECT_EQ(guids(run(helper().getAllCompanies())), (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
  selectWorkspace(QString());
  EXPECT_EQ(run(helper().getAllCompanies()).size(), 3);
  run(helper().attachLegacyCompaniesToAccount(QStringLiteral("w1")));
  // The unowned row has joined the two that w1 already had.
  EXPECT_EQ(run(helper().getCompaniesForAccount(QStringLiteral("w1"))).size(), 3);

  run(helper().setSelectedCompany(QStringLiteral("first")));
  run(helper().setSelectedCompany(QStringLiteral("second")));
  SqliteDb db = peek();
  // Selecting the second company has to clear the mark on the first, so one row is marked and not
  // two.
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM companies WHERE is_selected = 1")), 1);
  prefs.setValue(QStringLiteral("selected_company_guid"), QStringLiteral("second"));
  EXPECT_EQ((*run(helper().getSelectedCompanyByGuid()))["company_name"], "Second");
}

TEST_F(DatabaseHelperTest, TallyBatchIsAllOrNothing) {
  ::Company a;
  a.companyGuid = QStringLiteral("t-a");
  a.companyName = QStringLiteral("Tally A");
  a.masterId = 31;
  ::Company b = a;
  b.companyGuid = QStringLiteral("t-b");
  b.companyName = QStringLiteral("Tally B");
  selectWorkspace(QStringLiteral("w1"));
  run(helper().saveCompanyBatch({a}));
  EXPECT_EQ((*run(helper().getCompanyByGuid(QStringLiteral("t-a"))))["account_id"], "w1");
  // Saved again with no workspace: the replaced row loses its workspace.
  selectWorkspace(QString());
  run(helper().saveCompanyBatch({a}));
  // Saving replaces the whole row, so the missing workspace is stored as NULL and the earlier w1
  // is not kept.
  EXPECT_TRUE((*run(helper().getCompanyByGuid(QStringLiteral("t-a"))))["account_id"].is_null());

  run(helper().verify());
  {
    SqliteDb db = peek();
    // Makes the database itself refuse t-b, which gives a failure at a known point inside the
    // batch.
    db.exec(
        QStringLiteral("CREATE TRIGGER refuse_b BEFORE INSERT ON companies WHEN NEW.company_guid = 't-b' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  ::Company c = a;
  c.companyGuid = QStringLiteral("t-c");
  // c comes before b, so its insert has already gone through when b is refused. That t-c cannot be
  // found afterwards shows the whole batch was rolled back.
  EXPECT_THROW(run(helper().saveCompanyBatch({c, b})), SqliteError);
  EXPECT_FALSE(run(helper().getCompanyByGuid(QStringLiteral("t-c"))));
}

TEST_F(DatabaseHelperTest, PurgeIsAllOrNothingAndQuotesTableNames) {
  run(helper().verify());
  {
    SqliteDb db = peek();
    // One table has a space and a double quote in its name, written doubled in SQL. no_guid holds
    // the value 'g1' but has no company_guid column, so the purge has to pass it by.
    db.exec(
        QStringLiteral("CREATE TABLE inbox_queue (company_guid TEXT, body TEXT);"
                       "CREATE TABLE \"we\"\"ird name\" (company_guid TEXT);"
                       "CREATE TABLE no_guid (x TEXT);"
                       "INSERT INTO companies (company_guid, master_id, company_name, starting_from, ending_at) VALUES "
                       "('g1', 1, 'G1', '', ''), ('g2', 2, 'G2', '', '');"
                       "INSERT INTO inbox_queue VALUES ('g1', 'a'), ('g1', 'b'), ('g2', 'c');"
                       "INSERT INTO \"we\"\"ird name\" VALUES ('g1');"
                       "INSERT INTO no_guid VALUES ('g1');"));
  }
  // A guid of blanks only purges nothing and reports nothing.
  EXPECT_TRUE(run(helper().purgeCompanyRows(QStringLiteral("   "))).isEmpty());

  // A failure on the last table: nothing of the purge is kept.
  {
    SqliteDb db = peek();
    // The trigger fires on the row of g1, after companies and inbox_queue have already been
    // emptied of that company.
    db.exec(
        QStringLiteral("CREATE TRIGGER fail_midway BEFORE DELETE ON \"we\"\"ird name\" "
                       "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  }
  EXPECT_THROW(run(helper().purgeCompanyRows(QStringLiteral("g1"))), SqliteError);
  {
    SqliteDb db = peek();
    // The counts 2, 3 and 1 are those of the setup, so the deletes done before the failure were
    // undone too.
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM companies")), 2);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM inbox_queue")), 3);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM \"we\"\"ird name\"")), 1);
    // Without this the purge below would fail in the same way.
    db.exec(QStringLiteral("DROP TRIGGER fail_midway"));
  }

  const QStringList notes = run(helper().purgeCompanyRows(QStringLiteral("g1")));
  // Each note is the plain table name and the number of rows deleted, in name order. inbox_queue
  // had two rows of g1, and no_guid does not appear.
  EXPECT_EQ(notes, (QStringList{QStringLiteral("companies×1"), QStringLiteral("inbox_queue×2"),
                                QStringLiteral("we\"ird name×1")}));
  SqliteDb db = peek();
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM inbox_queue")), 1);
  EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM no_guid")), 1);
}

TEST_F(DatabaseHelperTest, ClearAllRowsEmptiesEveryTable) {
  run(helper().verify());
  {
    SqliteDb db = peek();
    db.exec(QStringLiteral(
        "CREATE TABLE \"inbox\"\"q\" (company_guid TEXT); INSERT INTO \"inbox\"\"q\" VALUES ('a'), ('b');"
        "INSERT INTO companies (company_guid, master_id, company_name, starting_from, ending_at) VALUES "
        "('g1', 1, 'G1', '', '')"));
  }
  EXPECT_EQ(run(helper().clearAllRows()), (QStringList{QStringLiteral("companies×1"), QStringLiteral("inbox\"q×2")}));
  // A second run finds nothing to delete, and tables without deleted rows are not reported.
  EXPECT_TRUE(run(helper().clearAllRows()).isEmpty());
  SqliteDb db = peek();
  // Clearing removes rows but leaves the tables in place.
  EXPECT_TRUE(db.tableExists(QStringLiteral("inbox\"q")));
}

}  // namespace database_helper_test
