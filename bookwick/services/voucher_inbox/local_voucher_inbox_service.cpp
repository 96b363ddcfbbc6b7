/*
 * Keeps this PC's SQLite copy of the vouchers queued in the cloud, and the progress of the new
 * masters they ask for. Each row holds two separate sets of facts: the local status, changed by
 * the success and failure marks, and the cloud columns, changed by mirroring. Neither overwrites
 * the other, and readers weigh the two. The database work runs as jobs on the database worker, and
 * the voucher methods wait for the table to be prepared before they queue theirs. The new masters'
 * table is instead created inside the jobs that use it.
 */
#include "services/voucher_inbox/local_voucher_inbox_service.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "database/database_helper.h"

#include <QSet>
#include <algorithm>
#include <sqlite3.h>

namespace voucher_inbox {

using voucher_queue::PendingVoucherRow;
using voucher_queue::VoucherQueuePayload;

namespace {

// The remote id alone is the key, so a voucher is stored once whatever its company. cloud_status
// has no default: NULL means the cloud has said nothing about the row.
const QString kCreateVouchers = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS cloud_fetched_vouchers ("
    "remote_id TEXT PRIMARY KEY, "
    "user_id TEXT NOT NULL, "
    "company_guid TEXT NOT NULL, "
    "payload_json TEXT NOT NULL, "
    "total_amount REAL NOT NULL DEFAULT 0, "
    "voucher_date TEXT, "
    "local_status TEXT NOT NULL DEFAULT 'pending', "
    "tally_voucher_id TEXT, "
    "error_message TEXT, "
    "fetched_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, "
    "written_at TEXT, "
    "cloud_status TEXT, "
    "cloud_claimed_by TEXT, "
    "cloud_claimed_at TEXT, "
    "cloud_error TEXT, "
    "cloud_posted_at TEXT, "
    "cloud_tally_voucher_id TEXT, "
    "held_here INTEGER NOT NULL DEFAULT 0)");

// Keyed by voucher and ref together, so the same ref may appear in different vouchers without a
// clash.
const QString kCreateNewMasters = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS cloud_fetched_new_masters ("
    "remote_id TEXT NOT NULL, "
    "ref TEXT NOT NULL, "
    "status TEXT NOT NULL, "
    "tally_guid TEXT, "
    "reason TEXT, "
    "updated_at TEXT NOT NULL, "
    "PRIMARY KEY (remote_id, ref))");

// Columns an older table lacks, in the order they are added. Rows already there predate the cloud's
// claims, so they are the PC's own copies: held_here 1.
const std::pair<const char*, const char*> kLateColumns[] = {
    {"cloud_status", "TEXT"},        {"cloud_claimed_by", "TEXT"},     {"cloud_claimed_at", "TEXT"},
    {"cloud_error", "TEXT"},         {"cloud_posted_at", "TEXT"},      {"cloud_tally_voucher_id", "TEXT"},
    {"held_here", "INTEGER NOT NULL DEFAULT 1"},
};

// One transaction: a new table, or an older one's late columns, is committed (and synced) once, and a
// change stopped part way leaves the table as it was.
void prepareVouchers(SqliteDb& db) {
  // CREATE TABLE IF NOT EXISTS leaves an older table exactly as it is, so the columns are read
  // back afterwards and the lacking ones added one by one.
  SqliteTransaction tx(db);
  db.exec(kCreateVouchers);
  QSet<QString> have;
  SqliteStatement info = db.prepare(QStringLiteral("PRAGMA table_info(cloud_fetched_vouchers)"));
  while (info.step()) have.insert(info.columnText(1));
  // SQLite's ADD COLUMN fails on a column that is already there, hence the check. A NOT NULL
  // column can be added only with a default that is not NULL, which held_here has.
  for (const auto& [name, type] : kLateColumns)
    if (!have.contains(QLatin1String(name)))
      db.exec(QStringLiteral("ALTER TABLE cloud_fetched_vouchers ADD COLUMN %1 %2")
                  .arg(QLatin1String(name), QLatin1String(type)));
  db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cfv_status ON cloud_fetched_vouchers(local_status)"));
  db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cfv_user ON cloud_fetched_vouchers(user_id)"));
  tx.commit();
}

// readRow takes these columns by position, so a change to their order or number must be made in
// both places. Callers append their own WHERE and ORDER BY.
const QString kSelect = QStringLiteral(
    "SELECT remote_id, user_id, company_guid, payload_json, total_amount, voucher_date, local_status, "
    "tally_voucher_id, error_message, fetched_at, written_at, cloud_status, cloud_claimed_by, cloud_claimed_at, "
    "cloud_error, cloud_posted_at, cloud_tally_voucher_id, held_here FROM cloud_fetched_vouchers");

// SQLite does not hold a column to its declared type, so the stored type is checked. A NULL or a
// blob throws rather than passing as an empty text.
QString requiredText(const SqliteStatement& st, int column) {
  if (st.columnType(column) != SQLITE_TEXT)
    throw FormatError(QStringLiteral("Inbox column %1 is not text.").arg(st.columnName(column)));
  return st.columnText(column);
}

// NULL is a proper value here and gives nothing; a value of another type still throws.
std::optional<QString> optionalText(const SqliteStatement& st, int column) {
  if (st.isNull(column)) return std::nullopt;
  if (st.columnType(column) != SQLITE_TEXT)
    throw FormatError(QStringLiteral("Inbox column %1 is not text.").arg(st.columnName(column)));
  return st.columnText(column);
}

// Throws on the first column that does not fit. The user id and the total are checked but not
// kept, so a bad value there rejects the row as well.
LocalInboxVoucher readRow(const SqliteStatement& st) {
  LocalInboxVoucher v;
  v.remoteId = requiredText(st, 0);
  requiredText(st, 1);
  v.companyGuid = requiredText(st, 2);
  const QString payload = requiredText(st, 3);
  const int total = st.columnType(4);
  if (total != SQLITE_NULL && total != SQLITE_INTEGER && total != SQLITE_FLOAT)
    throw FormatError(QStringLiteral("Inbox column total_amount is not a number."));
  v.voucherDate = optionalText(st, 5);
  v.localStatus = requiredText(st, 6);
  v.tallyVoucherId = optionalText(st, 7);
  v.errorMessage = optionalText(st, 8);
  v.fetchedAt = requiredText(st, 9);
  v.writtenAt = optionalText(st, 10);
  v.cloudStatus = optionalText(st, 11);
  v.cloudClaimedBy = optionalText(st, 12);
  v.cloudClaimedAt = optionalText(st, 13);
  v.cloudError = optionalText(st, 14);
  v.cloudPostedAt = optionalText(st, 15);
  v.cloudTallyVoucherId = optionalText(st, 16);
  // Anything but the integer 1 reads as not held.
  v.heldHere = st.columnType(17) == SQLITE_INTEGER && st.columnInt64(17) == 1;
  v.payload = VoucherQueuePayload::fromJsonText(payload.toUtf8());
  return v;
}

// A row whose payload this program cannot read (a newer phone's, or damaged) is left out with a line, so
// one such row does not hide the company's whole inbox.
std::optional<LocalInboxVoucher> readListedRow(const SqliteStatement& st) {
  try {
    return readRow(st);
  } catch (const std::exception& e) {
    // The id is read straight from the column, since readRow may have thrown before returning it.
    vlog::print(QStringLiteral("[inbox] skipped %1: %2").arg(st.columnText(0), QString::fromUtf8(e.what())));
    return std::nullopt;
  }
}

// The six cloud columns, bound from `first` on, in the table's order.
void bindCloud(SqliteStatement& st, int first, const PendingVoucherRow& row) {
  // The numbering must match both statements: from 1 in the update, which leaves 7 for the remote
  // id, and from 8 in the insert, which fills 8 to 13.
  st.bindText(first, row.status);
  st.bindOptionalText(first + 1, row.claimedBy);
  st.bindOptionalText(first + 2, LocalVoucherInboxService::utcStamp(row.claimedAt));
  st.bindOptionalText(first + 3, row.errorMessage);
  st.bindOptionalText(first + 4, LocalVoucherInboxService::utcStamp(row.postedAt));
  st.bindOptionalText(first + 5, row.tallyVoucherId);
}

// All six columns are set together, so an old claim or error does not linger once the cloud has
// dropped it. The local status, the payload and held_here are not touched.
const QString kUpdateCloud = QStringLiteral(
    "UPDATE cloud_fetched_vouchers SET cloud_status = ?, cloud_claimed_by = ?, cloud_claimed_at = ?, "
    "cloud_error = ?, cloud_posted_at = ?, cloud_tally_voucher_id = ? WHERE remote_id = ?");

}  // namespace

// The counter is shared rather than a plain member because jobs on the worker hold their own copy,
// which stays valid if the service goes first.
LocalVoucherInboxService::LocalVoucherInboxService(DatabaseHelper* helper)
    : helper_(helper), prepared_(std::make_shared<std::atomic<std::uint64_t>>(0)) {}

LocalVoucherInboxService& LocalVoucherInboxService::instance() {
  static LocalVoucherInboxService service;
  return service;
}

// A helper given to the constructor is used; without one, the program's shared helper serves.
DatabaseHelper& LocalVoucherInboxService::helper() const {
  return helper_ ? *helper_ : DatabaseHelper::instance();
}

// Turns a time into UTC text of one fixed shape, so stamps sort as text in time order: 10:30 at
// UTC+05:30 is written as 05:00:00.000 with a closing Z. An absent or invalid time gives nothing.
std::optional<QString> LocalVoucherInboxService::utcStamp(const std::optional<QDateTime>& t) {
  if (!t || !t->isValid()) return std::nullopt;
  return t->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString LocalVoucherInboxService::localNow() { return DatabaseHelper::localStamp(); }

// Cheap to call before every use: once the tables are ready for this opening of the database, the
// job returns at once.
QCoro::Task<void> LocalVoucherInboxService::ensureTable() {
  SqliteWorker* worker = co_await helper().database();
  auto prepared = prepared_;
  // Decided on the worker: jobs there run one at a time, so a second first call finds the first's work done.
  auto job = worker->run([prepared](SqliteDb& db) {
    // The serial is compared, not a plain flag, so a database opened anew is prepared again.
    if (db.isOpen() && prepared->load() == db.openSerial()) return;
    prepareVouchers(db);
    // Stored only after the work succeeded; if preparing throws, the next call tries again.
    prepared->store(db.openSerial());
  });
  co_await std::move(job);
}

// Lists one company's rows, or all companies' when no GUID is given, latest fetched first. The
// GUID is compared exactly as stored. Rows that cannot be read are left out, so the list may be
// shorter than the table.
QCoro::Task<std::vector<LocalInboxVoucher>> LocalVoucherInboxService::listAll(std::optional<QString> companyGuid) {
  co_await ensureTable();
  SqliteWorker* worker = co_await helper().database();
  auto job = worker->run([companyGuid](SqliteDb& db) {
    SqliteStatement st = db.prepare(kSelect + (companyGuid ? QStringLiteral(" WHERE company_guid = ?") : QString()) +
                                    QStringLiteral(" ORDER BY fetched_at DESC"));
    if (companyGuid) st.bindText(1, *companyGuid);
    std::vector<LocalInboxVoucher> rows;
    while (st.step())
      if (auto row = readListedRow(st)) rows.push_back(std::move(*row));
    return rows;
  });
  co_return co_await std::move(job);
}

// Brings the stored rows of one company into line with the cloud's list: known vouchers get new
// cloud columns, new ones are inserted as pending, and with a complete list the absent ones are
// marked missing. No row is deleted.
QCoro::Task<MirrorResult> LocalVoucherInboxService::mirrorFromCloud(std::vector<PendingVoucherRow> rows,
                                                                    QString companyGuid, bool listComplete,
                                                                    std::optional<QString> userIdentifier) {
  co_await ensureTable();
  // Oldest first, so new vouchers are inserted in the order they were made; equal times keep the
  // order they came in.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const PendingVoucherRow& a, const PendingVoucherRow& b) { return a.createdAt < b.createdAt; });
  const QString now = localNow();
  SqliteWorker* worker = co_await helper().database();
  auto job = worker->run([rows = std::move(rows), companyGuid, listComplete, userIdentifier, now](SqliteDb& db) {
    // The whole list is taken in as one change, so a failure half way does not leave some rows
    // updated and others not.
    SqliteTransaction tx(db);
    QSet<QString> known;
    {
      SqliteStatement st = db.prepare(QStringLiteral("SELECT remote_id FROM cloud_fetched_vouchers WHERE company_guid = ?"));
      st.bindText(1, companyGuid);
      while (st.step()) known.insert(st.columnText(0));
    }
    // The cloud's GUIDs are compared trimmed and in lower case, and rows of other companies are
    // skipped and not counted.
    const QString wanted = companyGuid.trimmed().toLower();
    QSet<QString> seen;
    int added = 0;
    SqliteStatement update = db.prepare(kUpdateCloud);
    SqliteStatement insert = db.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO cloud_fetched_vouchers (remote_id, user_id, company_guid, payload_json, total_amount, "
        "voucher_date, local_status, fetched_at, cloud_status, cloud_claimed_by, cloud_claimed_at, cloud_error, "
        "cloud_posted_at, cloud_tally_voucher_id, held_here) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?, ?, ?, ?, ?, 0)"));
    for (const PendingVoucherRow& row : rows) {
      if (row.companyGuid.trimmed().toLower() != wanted) continue;
      seen.insert(row.remoteId);
      // Only the cloud columns change for a stored voucher. Its payload stays as first stored, and
      // a local success or failure is kept.
      if (known.contains(row.remoteId)) {
        // The statement is reused for many rows, so it is reset and its old bindings cleared
        // before the next values go in.
        update.reset();
        update.clearBindings();
        bindCloud(update, 1, row);
        update.bindText(7, row.remoteId);
        update.run();
        continue;
      }
      // The stored total is the debit side alone, as adding both sides would double it: debit 118
      // against credits of 100 and 18 gives 118.
      double total = 0;
      for (const auto& e : row.payload.entries)
        if (e.isDebit) total += e.amount;
      insert.reset();
      insert.clearBindings();
      insert.bindText(1, row.remoteId);
      insert.bindText(2, row.userId);
      // Stored in the caller's spelling, not the cloud's, because the lookup of known ids above
      // and the company filter in listAll match the text exactly.
      insert.bindText(3, companyGuid);
      insert.bindUtf8(4, std::string_view(row.payload.toJsonText()));
      insert.bindDouble(5, total);
      insert.bindText(6, row.payload.date);
      insert.bindText(7, now);
      bindCloud(insert, 8, row);
      insert.run();
      // OR IGNORE skips an id that is already stored, such as one under another company or
      // repeated in this list. It then changes no row and is not counted as added.
      if (db.changes() > 0) ++added;
    }
    // Only a complete list proves that an absent voucher has left the cloud; with a partial one,
    // rows merely not listed would be marked. If A and B are stored and the list has only A, B
    // becomes missing.
    if (listComplete) {
      QString sql = QStringLiteral("UPDATE cloud_fetched_vouchers SET cloud_status = 'missing' WHERE remote_id = ? ");
      // With a user given, only that user's rows may be marked, compared trimmed and in lower
      // case; other users' vouchers stay as they are.
      if (userIdentifier) sql += QStringLiteral("AND LOWER(TRIM(user_id)) = ? ");
      // A row the cloud never spoke of and that is not held here is left alone.
      sql += QStringLiteral("AND (cloud_status IS NOT NULL OR held_here = 1)");
      SqliteStatement missing = db.prepare(sql);
      for (const QString& id : std::as_const(known)) {
        if (seen.contains(id)) continue;
        missing.reset();
        missing.clearBindings();
        missing.bindText(1, id);
        if (userIdentifier) missing.bindText(2, userIdentifier->trimmed().toLower());
        missing.run();
      }
    }
    tx.commit();
    // The first figure counts distinct vouchers of this company in the list, known ones included;
    // the second counts only rows newly inserted.
    return MirrorResult{int(seen.size()), added};
  });
  co_return co_await std::move(job);
}

// Records that the voucher was written, and clears the error of an earlier failed try. The cloud
// columns stay as they are. An id that is not stored changes nothing and raises no error.
QCoro::Task<void> LocalVoucherInboxService::markSuccess(QString remoteId, QString tallyVoucherId) {
  co_await ensureTable();
  const QString now = localNow();
  SqliteWorker* worker = co_await helper().database();
  auto job = worker->run([remoteId, tallyVoucherId, now](SqliteDb& db) {
    SqliteStatement st = db.prepare(QStringLiteral(
        "UPDATE cloud_fetched_vouchers SET local_status = 'success', tally_voucher_id = ?, error_message = NULL, "
        "written_at = ? WHERE remote_id = ?"));
    st.bindText(1, tallyVoucherId).bindText(2, now).bindText(3, remoteId).run();
  });
  co_await std::move(job);
}

// Keeps the reason for the inbox to show. written_at is set here too, so it tells when the last
// outcome was recorded, not that the voucher was written.
QCoro::Task<void> LocalVoucherInboxService::markFailed(QString remoteId, QString error) {
  co_await ensureTable();
  const QString now = localNow();
  SqliteWorker* worker = co_await helper().database();
  auto job = worker->run([remoteId, error, now](SqliteDb& db) {
    SqliteStatement st = db.prepare(QStringLiteral(
        "UPDATE cloud_fetched_vouchers SET local_status = 'failed', error_message = ?, written_at = ? "
        "WHERE remote_id = ?"));
    st.bindText(1, error).bindText(2, now).bindText(3, remoteId).run();
  });
  co_await std::move(job);
}

// Marks one voucher without the conditions the complete-list pass applies. Only the status word
// changes; the claim, error and posting columns keep their last values.
QCoro::Task<void> LocalVoucherInboxService::markCloudMissing(QString remoteId) {
  co_await ensureTable();
  SqliteWorker* worker = co_await helper().database();
  auto job = worker->run([remoteId](SqliteDb& db) {
    SqliteStatement st =
        db.prepare(QStringLiteral("UPDATE cloud_fetched_vouchers SET cloud_status = 'missing' WHERE remote_id = ?"));
    st.bindText(1, remoteId).run();
  });
  co_await std::move(job);
}

// Refreshes the cloud columns of one stored voucher between full mirrors. It only updates, so a
// voucher not yet stored is not added; that is left to mirrorFromCloud.
QCoro::Task<void> LocalVoucherInboxService::applyCloudRow(PendingVoucherRow row) {
  co_await ensureTable();
  SqliteWorker* worker = co_await helper().database();
  auto job = worker->run([row = std::move(row)](SqliteDb& db) {
    SqliteStatement st = db.prepare(kUpdateCloud);
    bindCloud(st, 1, row);
    st.bindText(7, row.remoteId).run();
  });
  co_await std::move(job);
}

// Gives the states by remote id, then by ref. A master with no recorded state has no entry, and
// the result is empty when the table has just been created.
QCoro::Task<NewMasterStates> LocalVoucherInboxService::newMasterStates() {
  SqliteWorker* worker = co_await helper().database();
  auto job = worker->run([](SqliteDb& db) {
    db.exec(kCreateNewMasters);
    SqliteStatement st =
        db.prepare(QStringLiteral("SELECT remote_id, ref, status, tally_guid, reason FROM cloud_fetched_new_masters"));
    NewMasterStates states;
    while (st.step())
      states[st.columnText(0)][st.columnText(1)] =
          NewMasterState{st.columnText(2), st.columnOptionalText(3), st.columnOptionalText(4)};
    return states;
  });
  co_return co_await std::move(job);
}

// Replaces the whole row for this voucher and ref, so nothing of the earlier state is merged in: a
// reason saved with one state is gone when the next comes without one.
QCoro::Task<void> LocalVoucherInboxService::setNewMasterState(QString remoteId, QString ref, NewMasterState state) {
  const QString now = localNow();
  SqliteWorker* worker = co_await helper().database();
  auto job = worker->run([remoteId, ref, state, now](SqliteDb& db) {
    // Creating the table here lets a state be saved even if newMasterStates was never called.
    db.exec(kCreateNewMasters);
    SqliteStatement st = db.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO cloud_fetched_new_masters (remote_id, ref, status, tally_guid, reason, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?)"));
    st.bindText(1, remoteId).bindText(2, ref).bindText(3, state.status);
    st.bindOptionalText(4, state.tallyGuid).bindOptionalText(5, state.reason).bindText(6, now).run();
  });
  co_await std::move(job);
}

}  // namespace voucher_inbox
