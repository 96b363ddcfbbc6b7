/*
 * Keeps the list of companies in a local SQLite file and runs its statements as jobs on a worker
 * that owns the connection. Reads and writes first await ensureOpen, whose job opens and repairs
 * the file if it is closed, then queue a job of their own that captures its arguments by value and
 * hands back JSON rows, guids or notes. The selected account and company come from SecureStorage
 * and are awaited before the job is queued, because a job is plain synchronous code. Cloud lists
 * share one transaction wrapper, and rows are written by replacing whole rows keyed on
 * company_guid.
 */
#include "database/database_helper.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/paths.h"
#include "models/data_model.h"
#include "models/demo_catalogue.h"
#include "utils/secure_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <atomic>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace {

// Not owned: setInstance only stores the pointer, so an installed helper has to outlive its use
// through instance(). Null means the default helper.
std::atomic<DatabaseHelper*> g_installed{nullptr};

// The `companies` table, described once: the create statement, the rebuild and the row writers use it.
struct ColumnSpec {
  const char* name;
  const char* declaration;
};

// A yes or no kept as 1 or 0; an insert that leaves the column out gets 0.
constexpr const char* kFlag = "INTEGER DEFAULT 0";
// Both texts are pasted into SQL as they stand. The primary key on company_guid is what lets
// INSERT OR REPLACE swap the row of the same company, and the NOT NULL columns without a default
// have to be supplied by each writer. A column added here reaches only newly created tables; files
// that already have the table get it through an ALTER in onOpen.
constexpr ColumnSpec kCompanyColumns[] = {
    {"id", "INTEGER"},
    {"company_guid", "TEXT PRIMARY KEY"},
    {"account_id", "TEXT"},
    {"master_id", "INTEGER NOT NULL"},
    {"alter_id", "INTEGER"},
    {"company_name", "TEXT NOT NULL"},
    {"reserved_name", "TEXT"},
    {"starting_from", "TEXT NOT NULL"},
    {"ending_at", "TEXT NOT NULL"},
    {"books_from", "TEXT"},
    {"books_beginning_from", "TEXT"},
    {"gst_applicable_date", "TEXT"},
    {"email", "TEXT"},
    {"phone_number", "TEXT"},
    {"fax_number", "TEXT"},
    {"website", "TEXT"},
    {"address", "TEXT"},
    {"city", "TEXT"},
    {"pincode", "TEXT"},
    {"state", "TEXT"},
    {"country", "TEXT"},
    {"income_tax_number", "TEXT"},
    {"pan", "TEXT"},
    {"gsttin", "TEXT"},
    {"currency_name", "TEXT"},
    {"base_currency_name", "TEXT"},
    {"legal_name", "TEXT"},
    {"cin", "TEXT"},
    {"tan", "TEXT"},
    {"audited_upto", "TEXT"},
    {"admin_email", "TEXT"},
    {"eway_bill_applicable_type", "TEXT"},
    {"eway_bill_interstate_threshold", "REAL"},
    {"maintain_accounts", kFlag},
    {"maintain_bill_wise", kFlag},
    {"enable_cost_centres", kFlag},
    {"enable_interest_calc", kFlag},
    {"maintain_inventory", kFlag},
    {"integrate_inventory", kFlag},
    {"multi_price_level", kFlag},
    {"enable_batches", kFlag},
    {"maintain_expiry_date", kFlag},
    {"enable_job_order_processing", kFlag},
    {"enable_cost_tracking", kFlag},
    {"enable_job_costing", kFlag},
    {"use_discount_column", kFlag},
    {"use_separate_actual_billed_qty", kFlag},
    {"is_gst_applicable", kFlag},
    {"set_alter_company_gst_rate", kFlag},
    {"is_tds_applicable", kFlag},
    {"is_tcs_applicable", kFlag},
    {"is_vat_applicable", kFlag},
    {"is_excise_applicable", kFlag},
    {"is_service_tax_applicable", kFlag},
    {"enable_browser_reports", kFlag},
    {"enable_tally_net", kFlag},
    {"is_payroll_enabled", kFlag},
    {"enable_payroll_statutory", kFlag},
    {"enable_payment_link_qr", kFlag},
    {"enable_multi_address", kFlag},
    {"mark_modified_vouchers", kFlag},
    {"is_deleted", kFlag},
    {"is_audited", kFlag},
    {"is_security_enabled", kFlag},
    {"is_book_in_use", kFlag},
    {"is_selected", kFlag},
    {"created_at", "TEXT DEFAULT CURRENT_TIMESTAMP"},
    {"updated_at", "TEXT DEFAULT CURRENT_TIMESTAMP"},
};

constexpr std::pair<const char*, const char*> kCompanyIndexes[] = {
    {"idx_companies_guid", "company_guid"},  {"idx_companies_account", "account_id"},
    {"idx_companies_name", "company_name"},  {"idx_companies_selected", "is_selected"},
    {"idx_companies_deleted", "is_deleted"},
};

// Objects an earlier version kept in this file; dropped at every open, in this order.
constexpr const char* kObsoleteViews[] = {"v_tds_ledger_classification_list", "v_tds_register_enriched",
                                          "v_tds_voucher_detail_enriched"};
// These names are taken for good: a new table using one of them would lose its rows at the next
// open.
constexpr const char* kObsoleteTables[] = {"voucher_types",
                                           "groups",
                                           "ledgers",
                                           "ledger_closing_balances",
                                           "godowns",
                                           "stock_groups",
                                           "stock_items",
                                           "stock_item_batch_allocation",
                                           "stock_item_closing_balance",
                                           "vouchers",
                                           "voucher_ledger_entries",
                                           "voucher_inventory_entries",
                                           "godown_stock_closing",
                                           "voucher_batch_allocations",
                                           "chat_messages",
                                           "query_logs",
                                           "user_preferences",
                                           "ai_template_feedback",
                                           "gstr2b_entries",
                                           "gst_register_review",
                                           "gst_creditor_mapping",
                                           "related_party_tags",
                                           "ledger_bill_allocations",
                                           "ledger_contacts",
                                           "ledger_mailing_details",
                                           "ledger_gst_registrations",
                                           "stock_item_hsn_history",
                                           "stock_item_gst_history",
                                           "udf_values",
                                           "udf_descriptions",
                                           "voucher_bill_allocations",
                                           "reports",
                                           "tds_ledger_classification",
                                           "tds_voucher_classification",
                                           "tds_classification_history",
                                           "tds_voucher_party_assignment",
                                           "tds_tds_only_party",
                                           "tds_party_override",
                                           "tds_voucher_override",
                                           "tds_ledger_party_section_register",
                                           "tds_voucher_detail"};

// Each of these also stands in kCompanyColumns, so on a freshly created table the ALTER fails as a
// duplicate and the failure is ignored.
constexpr std::pair<const char*, const char*> kLateCompanyColumns[] = {{"legal_name", "TEXT"},
                                                                       {"cin", "TEXT"},
                                                                       {"tan", "TEXT"},
                                                                       {"audited_upto", "TEXT"},
                                                                       {"admin_email", "TEXT"},
                                                                       {"eway_bill_applicable_type", "TEXT"},
                                                                       {"eway_bill_interstate_threshold", "REAL"}};

QString q(const char* s) { return QString::fromLatin1(s); }

// Joins the specs into one statement that begins "CREATE TABLE companies (id INTEGER, company_guid
// TEXT PRIMARY KEY". It has no IF NOT EXISTS, so the table must be absent: createDb checks for
// that and onOpen drops the table first.
QString createCompaniesSql() {
  QStringList cols;
  for (const ColumnSpec& c : kCompanyColumns) cols << q(c.name) + QLatin1Char(' ') + q(c.declaration);
  return QStringLiteral("CREATE TABLE companies (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool companiesTableIsUsable(SqliteDb& db) {
  SqliteStatement st = db.prepare(QStringLiteral("PRAGMA table_info(companies)"));
  QSet<QString> names;
  while (st.step()) names.insert(st.columnText(1));
  return names.contains(QStringLiteral("company_guid")) && names.contains(QStringLiteral("company_name")) &&
         names.contains(QStringLiteral("created_at"));
}

// Runs inside the transaction of ensureOpen that also stamps the version, so tables, indexes and
// version appear together or not at all.
void createDb(SqliteDb& db) {
  // A file without a version that already has `companies` is left to the repair of the open hook.
  if (db.tableExists(QStringLiteral("companies"))) return;
  db.exec(createCompaniesSql());
  for (const auto& [name, column] : kCompanyIndexes)
    db.exec(QStringLiteral("CREATE INDEX %1 ON companies(%2)").arg(q(name), q(column)));
}

// For steps that are repeated at each open. SQLite has no IF NOT EXISTS for ADD COLUMN, so a
// second run fails on the column that is already there. Other SQL errors are dropped as well, so
// use it only where the open can go on without the step.
void ignoreFailure(SqliteDb& db, const QString& sql) {
  try {
    db.exec(sql);
  } catch (const SqliteError&) {
  }
}

// Runs at each open, new file or old, so each step has to bear repeating. The order matters: the
// table is rebuilt before columns are added, so they land on the table that stays, and account_id
// is added before its index is made.
void onOpen(SqliteDb& db) {
  for (const char* view : kObsoleteViews) db.exec(QStringLiteral("DROP VIEW IF EXISTS ") + q(view));
  for (const char* table : kObsoleteTables)
    db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + SqliteDb::quoteIdentifier(q(table)));
  try {
    if (!companiesTableIsUsable(db)) {
      vlog::print(QStringLiteral(
          "Local companies table is not this app's schema — rebuilding it. The company list refetches."));
      // The old rows are given up here, but the drop and the create share a transaction, so a
      // failed create does not leave the file without the table.
      SqliteTransaction tx(db);
      db.exec(QStringLiteral("DROP TABLE IF EXISTS companies"));
      db.exec(createCompaniesSql());
      tx.commit();
    }
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("Could not rebuild the local companies table: ") + errorText(e));
  }
  // A table can pass the usability check without this column, and the index below needs it. That
  // index is not guarded: if it cannot be made, the open fails.
  ignoreFailure(db, QStringLiteral("ALTER TABLE companies ADD COLUMN account_id TEXT"));
  db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_companies_account ON companies(account_id)"));
  for (const auto& [name, type] : kLateCompanyColumns)
    ignoreFailure(db, QStringLiteral("ALTER TABLE companies ADD COLUMN %1 %2").arg(q(name), q(type)));
}

// Opens the file read-only, so judging it changes none of its tables. A file that cannot be opened
// or read counts as not ours. The connection is local to this function and is gone before the
// caller starts to copy.
bool looksLikeOurDatabase(const QString& path) {
  try {
    SqliteDb::Options o;
    o.readOnly = true;
    SqliteDb legacy(path, o);
    return companiesTableIsUsable(legacy);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("Could not inspect legacy database: ") + errorText(e));
    return false;
  }
}

// Copies rather than moves, and only when the new folder has no database yet, so a file already in
// use there wins over the old one. Errors are logged and kept inside: ensureOpen then carries on
// with whatever the folder holds.
void carryOverLegacyDb(const QString& legacyFolder, const QString& folder) {
  try {
    const QString name = DatabaseHelper::kFileName;
    if (QFileInfo::exists(folder + QLatin1Char('/') + name)) return;
    const QString legacyPath = legacyFolder + QLatin1Char('/') + name;
    if (!QFileInfo::exists(legacyPath)) return;
    if (!looksLikeOurDatabase(legacyPath)) {
      vlog::print(QStringLiteral("Local database carry-over skipped: the file at ") + legacyFolder +
                  QStringLiteral(" is not this app's schema."));
      return;
    }
    // In WAL mode, committed changes may still sit in the -wal file, so the side files travel
    // under the same base name as the main file. Those that do not exist are skipped.
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
      const QString from = legacyPath + suffix;
      if (!QFileInfo::exists(from)) continue;
      // QFile::copy does not overwrite, so a side file already lying in the target folder makes
      // the copy fail and ends the carry-over.
      if (!QFile::copy(from, folder + QLatin1Char('/') + name + suffix))
        throw VelmoraError(QStringLiteral("could not copy %1").arg(from));
    }
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("Local database carry-over skipped: ") + errorText(e));
  }
}

// Turns the row the statement stands on into an object keyed by column name, so step() must just
// have returned true. The JSON type follows what is stored in that row, not the declared column
// type: the same column can give a number in one row and null in the next.
Json rowToJson(const SqliteStatement& st) {
  Json row = Json::object();
  for (int i = 0; i < st.columnCount(); ++i) {
    const std::string name = json::toStd(st.columnName(i));
    switch (st.columnType(i)) {
      case SQLITE_INTEGER:
        row[name] = st.columnInt64(i);
        break;
      case SQLITE_FLOAT:
        row[name] = st.columnDouble(i);
        break;
      case SQLITE_NULL:
        row[name] = nullptr;
        break;
      default:
        // Text and blobs both arrive here and become strings.
        row[name] = std::string(st.columnUtf8(i));
    }
  }
  return row;
}

// Expects the parameters to be bound already and steps to the end; no match gives an empty list.
QList<Json> readRows(SqliteStatement& st) {
  QList<Json> rows;
  while (st.step()) rows << rowToJson(st);
  return rows;
}

// The order of the tests matters: is_number() is also true for integers, so integers are taken
// first and keep their exact value instead of passing through a double. SQLite has no boolean
// type, hence 1 and 0. Arrays and objects are stored as their JSON text.
void bindJson(SqliteStatement& st, int index, const Json& v) {
  if (v.is_null())
    st.bindNull(index);
  else if (v.is_boolean())
    st.bindInt64(index, v.get<bool>() ? 1 : 0);
  else if (v.is_number_integer())
    st.bindInt64(index, v.get<std::int64_t>());
  else if (v.is_number())
    st.bindDouble(index, v.get<double>());
  else if (v.is_string())
    st.bindUtf8(index, v.get_ref<const std::string&>());
  else
    st.bindUtf8(index, json::dump(v).toStdString());
}

// INSERT OR REPLACE of one row; the column names come from the map, so they are quoted.
void insertOrReplace(SqliteDb& db, const Json& row) {
  QStringList cols;
  QStringList marks;
  int n = 0;
  // Numbers the placeholders while naming the columns: two keys give ?1 and ?2. An object without
  // keys would give an empty column list, which SQLite rejects, so a row needs at least one.
  for (auto it = row.begin(); it != row.end(); ++it) {
    cols << SqliteDb::quoteIdentifier(json::toQString(it.key()));
    marks << QStringLiteral("?%1").arg(++n);
  }
  // REPLACE deletes the row with the same company_guid before inserting. Columns missing from the
  // map therefore fall back to their defaults instead of keeping their old values, so callers pass
  // the whole row.
  SqliteStatement st =
      db.prepare(QStringLiteral("INSERT OR REPLACE INTO companies (") + cols.join(QStringLiteral(", ")) +
                 QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
  int i = 0;
  // The map is unchanged since the first walk and yields its keys in the same order, so value
  // number i meets column number i.
  for (auto it = row.begin(); it != row.end(); ++it) bindJson(st, ++i, it.value());
  st.run();
}

// Collects the first result column and leaves out nulls. The SQL must contain ?1 exactly when an
// argument is passed: an unbound ?1 is NULL, and a comparison with NULL matches no row.
QSet<QString> guidsWhere(SqliteDb& db, const QString& sql, const std::optional<QString>& arg) {
  SqliteStatement st = db.prepare(sql);
  if (arg) st.bindText(1, *arg);
  QSet<QString> out;
  while (st.step())
    if (!st.isNull(0)) out.insert(st.columnText(0));
  return out;
}

// A cloud value as text; absent and null are none.
std::optional<QString> cloudText(const Json& row, const char* key) {
  if (json::field(row, key) != json::Field::Present) return std::nullopt;
  return json::textForm(row.at(key));
}

// The condition is appended to the WHERE clause as raw SQL, so it has to start with " AND" and
// must not carry outside input. The names are gathered in full before returning, so callers can
// change the tables while they walk the list.
QStringList userTables(SqliteDb& db, const QString& extraCondition) {
  SqliteStatement st =
      db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'") +
                 extraCondition);
  QStringList names;
  while (st.step()) {
    const QString name = st.columnText(0);
    if (!name.isEmpty()) names << name;
  }
  return names;
}

}  // namespace

// Touches no database file; that waits for the first ensureOpen. An empty legacy folder stays
// empty and turns the carry-over off.
DatabaseHelper::DatabaseHelper(Options options) : options_(std::move(options)) {
  if (options_.folder.isEmpty()) options_.folder = paths::appSupportDir();
}

// The installed helper is looked up at each call, but a reference handed out earlier does not
// follow a later setInstance. The default is built only on the first call that finds none
// installed.
DatabaseHelper& DatabaseHelper::instance() {
  if (DatabaseHelper* h = g_installed.load()) return *h;
  static DatabaseHelper helper(Options{QString(), defaultLegacyFolder()});
  return helper;
}

// Null brings the default helper back.
void DatabaseHelper::setInstance(DatabaseHelper* helper) { g_installed.store(helper); }

// An empty result means there is nothing to carry over, which is the case when VELMORA_HOME is set
// or the platform names no data folder.
QString DatabaseHelper::defaultLegacyFolder() {
  if (qEnvironmentVariableIsSet("VELMORA_HOME")) return QString();
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return base.isEmpty() ? QString() : base + QStringLiteral("/databases");
}

QString DatabaseHelper::databaseFilePath() const { return options_.folder + QLatin1Char('/') + kFileName; }

// Fields run from year to millisecond at fixed width, so comparing two stamps as text compares
// them as local times. ORDER BY created_at depends on this.
QString DatabaseHelper::localStamp() {
  return Clock::instance().nowUtc().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// May be called before each operation. The check for an open connection sits inside the job, next
// to the connection itself, so of two callers waiting at the same time the later job finds it open
// and returns. After close() the next call opens the file again.
QCoro::Task<void> DatabaseHelper::ensureOpen() {
  const QString folder = options_.folder;
  const QString legacy = options_.legacyFolder;
  const QString path = databaseFilePath();
  auto job = worker_.run([folder, legacy, path](SqliteDb& db) {
    if (db.isOpen()) return;
    {
      SqliteDb probe(QStringLiteral(":memory:"));  // the library loads and works
    }
    // SQLite creates a missing file but not a missing folder, and the carry-over copies into this
    // folder too.
    QDir().mkpath(folder);
    // Has to come before the open below: opening creates the file, and the carry-over stops as
    // soon as it finds one. Absolute paths are compared so that two spellings of one folder count
    // as the same.
    if (!legacy.isEmpty() && QDir(legacy).absolutePath() != QDir(folder).absolutePath())
      carryOverLegacyDb(legacy, folder);
    SqliteDb::Options o;
    o.wal = true;
    SqliteDb opened(path, o);
    // A file that was never stamped reports version 0. Because the stamp commits with the tables,
    // a failed creation leaves 0 behind and is tried again at the next open.
    if (opened.userVersion() == 0) {
      SqliteTransaction tx(opened);
      createDb(opened);
      opened.setUserVersion(kSchemaVersion);
      tx.commit();
    }
    onOpen(opened);
    // Handed over only once everything above has worked. If a step throws, db stays closed and the
    // next ensureOpen starts from the beginning.
    db = std::move(opened);
  });
  co_await std::move(job);
}

// The pointer is to a member, so it is valid only as long as this helper. A close() after this
// call leaves the worker without an open database until the next ensureOpen.
QCoro::Task<SqliteWorker*> DatabaseHelper::database() {
  co_await ensureOpen();
  co_return &worker_;
}

// Does not call ensureOpen first, so closing a helper that was never opened creates no file.
QCoro::Task<void> DatabaseHelper::close() {
  auto job = worker_.run([](SqliteDb& db) { db.close(); });
  co_await std::move(job);
}

// Preparing the query needs the table to exist, and the step reads from it. Whether a row comes
// back is not looked at, so an empty table passes.
QCoro::Task<void> DatabaseHelper::verify() {
  co_await ensureOpen();
  auto job = worker_.run([](SqliteDb& db) {
    SqliteStatement st = db.prepare(QStringLiteral("SELECT 1 FROM companies LIMIT 1"));
    st.step();
  });
  co_await std::move(job);
}

// Newest created_at first. Without a selected account the filter falls away and the rows of all
// accounts are listed. The account is read once, so the query and the claimed check below work on
// the same one.
QCoro::Task<QList<Json>> DatabaseHelper::getAllCompanies() {
  co_await ensureOpen();
  const std::optional<QString> account = co_await SecureStorage::getSelectedAccountId();
  auto job = worker_.run([account](SqliteDb& db) {
    const bool filtered = account && !account->isEmpty();
    SqliteStatement st =
        db.prepare(filtered ? QStringLiteral("SELECT * FROM companies WHERE account_id = ?1 ORDER BY created_at DESC")
                            : QStringLiteral("SELECT * FROM companies ORDER BY created_at DESC"));
    if (filtered) st.bindText(1, *account);
    return readRows(st);
  });
  QList<Json> rows = co_await std::move(job);
  co_return co_await withoutClaimedElsewhere(std::move(rows), account);
}

// Takes the account from the caller instead of the stored selection, and promises no order.
QCoro::Task<QList<Json>> DatabaseHelper::getCompaniesForAccount(std::optional<QString> accountId) {
  co_await ensureOpen();
  auto job = worker_.run([accountId](SqliteDb& db) {
    const bool filtered = accountId && !accountId->isEmpty();
    SqliteStatement st = db.prepare(filtered ? QStringLiteral("SELECT * FROM companies WHERE account_id = ?1")
                                             : QStringLiteral("SELECT * FROM companies"));
    if (filtered) st.bindText(1, *accountId);
    return readRows(st);
  });
  QList<Json> rows = co_await std::move(job);
  co_return co_await withoutClaimedElsewhere(std::move(rows), accountId);
}

QCoro::Task<QList<Json>> DatabaseHelper::withoutClaimedElsewhere(QList<Json> rows, std::optional<QString> accountId) {
  // A company another workspace holds stays on this PC but is never listed as this workspace's.
  if (!accountId || accountId->isEmpty()) co_return rows;
  const QStringList claimed = co_await SecureStorage::getClaimedElsewhere(*accountId);
  if (claimed.isEmpty()) co_return rows;
  QList<Json> out;
  for (Json& row : rows) {
    const auto guid = json::string(row, "company_guid");
    // A row without a guid cannot be matched against the claims and is kept. With rows A, B, C and
    // a claim on B the result is A, C, in the order given.
    if (!guid || !claimed.contains(*guid)) out << std::move(row);
  }
  co_return out;
}

// Looks in all accounts and does not check claims, so it can find a company that the lists above
// leave out.
QCoro::Task<std::optional<Json>> DatabaseHelper::getCompanyByGuid(QString guid) {
  co_await ensureOpen();
  auto job = worker_.run([guid](SqliteDb& db) -> std::optional<Json> {
    SqliteStatement st = db.prepare(QStringLiteral("SELECT * FROM companies WHERE company_guid = ?1 LIMIT 1"));
    st.bindText(1, guid);
    if (!st.step()) return std::nullopt;
    return rowToJson(st);
  });
  co_return co_await std::move(job);
}

// Goes by the guid in SecureStorage, not by the is_selected column. A stored guid that has no row
// gives none, just like no stored guid.
QCoro::Task<std::optional<Json>> DatabaseHelper::getSelectedCompanyByGuid() {
  const auto guid = co_await SecureStorage::getSelectedCompanyGuid();
  if (!guid || guid->isEmpty()) co_return std::nullopt;
  co_return co_await getCompanyByGuid(*guid);
}

// One transaction for the whole batch: if one row fails, none is saved. Each row replaces the
// stored one completely.
QCoro::Task<void> DatabaseHelper::saveCompanyBatch(QList<Company> companies) {
  co_await ensureOpen();
  const std::optional<QString> account = co_await SecureStorage::getSelectedAccountId();
  QList<Json> rows;
  for (const Company& c : companies) {
    Json row = c.toMap();
    // The selected account overrides what the company itself carries; without one, the value from
    // toMap stays.
    if (account && !account->isEmpty()) row["account_id"] = json::fromQString(*account);
    rows << std::move(row);
  }
  auto job = worker_.run([rows](SqliteDb& db) {
    SqliteTransaction tx(db);
    for (const Json& row : rows) insertOrReplace(db, row);
    tx.commit();
  });
  co_await std::move(job);
}

// Builds a complete row, because insertOrReplace keeps nothing of the old one. Columns that must
// not be null get empty text or 0 when the cloud has no value, while the optional texts in the
// loop get null.
Json DatabaseHelper::rowFromCloud(const Json& cloud, const std::optional<QString>& accountId,
                                  const QString& selectedGuid, const QString& stamp) {
  const QString guid = cloudText(cloud, "company_guid").value_or(QString());
  Json row = Json::object();
  row["company_guid"] = json::fromQString(guid);
  const auto account = cloudText(cloud, "account_id");
  // The account named by the cloud row wins: cloud "A" with accountId "B" gives "A", a cloud row
  // without one gives "B", and null is left when neither is known.
  row["account_id"] = account ? json::fromQString(*account) : accountId ? json::fromQString(*accountId) : Json(nullptr);
  row["master_id"] = 0;
  row["alter_id"] = 0;
  row["company_name"] = json::fromQString(cloudText(cloud, "company_name").value_or(QString()));
  row["starting_from"] = json::fromQString(cloudText(cloud, "starting_from").value_or(QString()));
  row["ending_at"] = json::fromQString(cloudText(cloud, "ending_at").value_or(QString()));
  for (const char* key : {"books_from", "address", "city", "pincode", "pan", "income_tax_number", "phone_number",
                          "email", "state", "country"}) {
    const auto v = cloudText(cloud, key);
    row[key] = v ? json::fromQString(*v) : Json(nullptr);
  }
  // The second spelling is tried only when the first gives no value. With neither, this column
  // gets empty text, not null.
  auto gst = cloudText(cloud, "gsttin");
  if (!gst) gst = cloudText(cloud, "gstin");
  row["gsttin"] = json::fromQString(gst.value_or(QString()));
  row["is_deleted"] = 0;
  // Worked out afresh because the replaced row takes its old flag with it. Both callers skip rows
  // with an empty guid, so an empty selectedGuid marks no row.
  row["is_selected"] = guid == selectedGuid ? 1 : 0;
  // The creation time is renewed as well when a row is replaced, and all rows of one call share
  // the same stamp.
  row["created_at"] = json::fromQString(stamp);
  row["updated_at"] = json::fromQString(stamp);
  return row;
}

// The common frame of the two cloud writers. Account, selected guid and stamp are settled before
// the job starts, so one write uses the same values for all its rows. The body runs inside the
// transaction and must not commit or open one itself; if it throws, nothing of the write is
// committed.
QCoro::Task<QStringList> DatabaseHelper::writeCloudCompanies(
    std::function<QStringList(SqliteDb&, const CloudWrite&)> body) {
  const auto account = co_await SecureStorage::getSelectedAccountId();
  // Past this line the account is set and not empty, so a body may dereference it without
  // checking.
  if (!account || account->isEmpty()) co_return QStringList();
  const std::optional<QString> storedGuid = co_await SecureStorage::getSelectedCompanyGuid();
  const CloudWrite write{account, storedGuid.value_or(QString()), localStamp()};
  co_await ensureOpen();
  auto job = worker_.run([write, body = std::move(body)](SqliteDb& db) {
    SqliteTransaction tx(db);
    QStringList out = body(db, write);
    tx.commit();
    return out;
  });
  co_return co_await std::move(job);
}

// Only adds: a guid already in the table, under whatever account, keeps its row untouched. Returns
// the guids that were inserted.
QCoro::Task<QStringList> DatabaseHelper::mergeCompaniesFromCloud(QList<Json> rows) {
  return writeCloudCompanies([rows = std::move(rows)](SqliteDb& db, const CloudWrite& write) {
    QSet<QString> existing = guidsWhere(db, QStringLiteral("SELECT company_guid FROM companies"), std::nullopt);
    QStringList added;
    for (const Json& cloud : rows) {
      const QString guid = cloudText(cloud, "company_guid").value_or(QString());
      const QString name = cloudText(cloud, "company_name").value_or(QString());
      if (guid.isEmpty() || name.isEmpty() || existing.contains(guid)) continue;
      insertOrReplace(db, rowFromCloud(cloud, write.account, write.selected, write.stamp));
      // Makes a guid repeated in the same list count once, the first row winning. With A stored
      // and the rows A, B, B, only B is inserted and the result is B.
      existing.insert(guid);
      added << guid;
    }
    return added;
  });
}

// Makes the cloud list the whole truth for the selected account and returns the guids that dropped
// out of it. With A, B, C stored and the cloud sending B, D, the result is A, C. An empty cloud
// list removes all rows of the account except the samples, and returns their guids.
QCoro::Task<QStringList> DatabaseHelper::replaceCompaniesForSelectedAccountFromCloud(QList<Json> rows) {
  return writeCloudCompanies([rows = std::move(rows)](SqliteDb& db, const CloudWrite& write) {
    const std::optional<QString>& account = write.account;
    const QStringList samples = kSampleCompanyGuids();
    // Read before the DELETE, which wipes the rows this comparison needs.
    QSet<QString> before =
        guidsWhere(db, QStringLiteral("SELECT company_guid FROM companies WHERE account_id = ?1"), account);
    // The DELETE spares the samples, so they must not be reported as removed.
    for (const QString& s : samples) before.remove(s);
    before.remove(QString());
    QSet<QString> cloud;
    for (const Json& r : rows) {
      const QString guid = cloudText(r, "company_guid").value_or(QString());
      if (!guid.isEmpty()) cloud.insert(guid);
    }

    // The three placeholders match the number of sample guids and have to change with that list.
    // With fewer guids a placeholder would stay NULL, and NOT IN with a NULL in the list is never
    // true, so nothing would be deleted.
    SqliteStatement del =
        db.prepare(QStringLiteral("DELETE FROM companies WHERE account_id = ?1 AND company_guid NOT IN (?2, ?3, ?4)"));
    del.bindText(1, *account);
    for (int i = 0; i < samples.size(); ++i) del.bindText(i + 2, samples[i]);
    del.run();
    for (const Json& r : rows) {
      const QString guid = cloudText(r, "company_guid").value_or(QString());
      const QString name = cloudText(r, "company_name").value_or(QString());
      if (guid.isEmpty() || name.isEmpty()) continue;
      // The key is the guid alone, so a row held under another account is replaced too. If a guid
      // comes twice, the last row wins, unlike in the merge.
      insertOrReplace(db, rowFromCloud(r, account, write.selected, write.stamp));
    }

    QStringList removed;
    for (const QString& g : before)
      if (!cloud.contains(g)) removed << g;
    // A QSet has no fixed order; sorting gives the same result for the same data.
    removed.sort();
    return removed;
  });
}

// Clears all flags and sets one in a single transaction, so no reader sees two selected companies
// or a half-done switch. An unknown guid leaves none selected. The guid kept in SecureStorage is
// not changed here.
QCoro::Task<void> DatabaseHelper::setSelectedCompany(QString guid) {
  const QString stamp = localStamp();
  co_await ensureOpen();
  auto job = worker_.run([guid, stamp](SqliteDb& db) {
    SqliteTransaction tx(db);
    db.exec(QStringLiteral("UPDATE companies SET is_selected = 0"));
    SqliteStatement st =
        db.prepare(QStringLiteral("UPDATE companies SET is_selected = 1, updated_at = ?1 WHERE company_guid = ?2"));
    st.bindText(1, stamp).bindText(2, guid).run();
    tx.commit();
  });
  co_await std::move(job);
}

// Fills in the account only where it is null or empty, so companies that already have one stay put
// and a repeated call finds nothing left to do.
QCoro::Task<void> DatabaseHelper::attachLegacyCompaniesToAccount(QString accountId) {
  if (accountId.isEmpty()) co_return;
  co_await ensureOpen();
  auto job = worker_.run([accountId](SqliteDb& db) {
    SqliteStatement st =
        db.prepare(QStringLiteral("UPDATE companies SET account_id = ?1 WHERE account_id IS NULL OR account_id = ''"));
    st.bindText(1, accountId).run();
  });
  co_await std::move(job);
}

// Finds the tables by looking for a company_guid column, so a table added later is covered without
// a change here. The trim only serves to refuse a blank guid; the delete uses the guid exactly as
// given. A table that lost one row is noted as companies×1, and tables without a match are not
// noted.
QCoro::Task<QStringList> DatabaseHelper::purgeCompanyRows(QString guid) {
  if (guid.trimmed().isEmpty()) co_return QStringList();
  co_await ensureOpen();
  auto job = worker_.run([guid](SqliteDb& db) {
    QStringList notes;
    // All or nothing: a failure part-way leaves every table as it was.
    SqliteTransaction tx(db);
    for (const QString& table : userTables(db, QString())) {
      const QString quoted = SqliteDb::quoteIdentifier(table);
      // A table name cannot be a bound parameter, so it goes into the text, quoted.
      SqliteStatement info = db.prepare(QStringLiteral("PRAGMA table_info(") + quoted + QLatin1Char(')'));
      bool hasGuid = false;
      while (info.step())
        if (info.columnText(1) == QLatin1String("company_guid")) hasGuid = true;
      if (!hasGuid) continue;
      SqliteStatement del =
          db.prepare(QStringLiteral("DELETE FROM ") + quoted + QStringLiteral(" WHERE company_guid = ?1"));
      del.bindText(1, guid).run();
      // changes() speaks of the latest delete only, so it is read before the loop moves on to the
      // next table.
      const std::int64_t n = db.changes();
      if (n > 0) notes << table + QStringLiteral("×") + QString::number(n);
    }
    tx.commit();
    return notes;
  });
  co_return co_await std::move(job);
}

// Empties the tables but leaves their structure and the schema version, so the next open does not
// create them anew. The notes have the same form as those of purgeCompanyRows.
QCoro::Task<QStringList> DatabaseHelper::clearAllRows() {
  co_await ensureOpen();
  auto job = worker_.run([](SqliteDb& db) {
    QStringList notes;
    {
      SqliteTransaction tx(db);
      for (const QString& table : userTables(db, QStringLiteral(" AND name <> 'android_metadata'"))) {
        db.exec(QStringLiteral("DELETE FROM ") + SqliteDb::quoteIdentifier(table));
        const std::int64_t n = db.changes();
        if (n > 0) notes << table + QStringLiteral("×") + QString::number(n);
      }
      tx.commit();
    }
    // VACUUM cannot run inside a transaction, which is why the block above closes first. Deleting
    // only marks pages as free; this rewrites the file without them. The rows are already gone by
    // now, so a failure is logged and the notes are still returned.
    try {
      db.exec(QStringLiteral("VACUUM"));
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[WIPE] tally_clone.db not vacuumed: ") + errorText(e));
    }
    return notes;
  });
  co_return co_await std::move(job);
}

// The keys are used as column names, so an unknown one makes the statement fail. Being a single
// statement, it needs no transaction of its own.
QCoro::Task<void> DatabaseHelper::upsertCompanyRow(Json row) {
  co_await ensureOpen();
  auto job = worker_.run([row](SqliteDb& db) { insertOrReplace(db, row); });
  co_await std::move(job);
}

// Returns how many rows were really deleted, so unknown or repeated guids do not raise the count.
// An empty list returns 0 without opening the file.
QCoro::Task<int> DatabaseHelper::deleteCompanyRows(QStringList guids) {
  if (guids.isEmpty()) co_return 0;
  co_await ensureOpen();
  auto job = worker_.run([guids](SqliteDb& db) {
    QStringList marks;
    // One placeholder for each guid: three guids give IN (?1, ?2, ?3). SQLite limits the number of
    // parameters in a statement, and with it the length of the list.
    for (int i = 1; i <= guids.size(); ++i) marks << QStringLiteral("?%1").arg(i);
    SqliteStatement st = db.prepare(QStringLiteral("DELETE FROM companies WHERE company_guid IN (") +
                                    marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (int i = 0; i < guids.size(); ++i) st.bindText(i + 1, guids[i]);
    st.run();
    return int(db.changes());
  });
  co_return co_await std::move(job);
}
