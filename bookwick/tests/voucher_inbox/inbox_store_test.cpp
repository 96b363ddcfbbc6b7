/*
 * Runs the local inbox store against a real SQLite database in a temporary folder, with a clock
 * the tests move by hand. Vouchers enter through mirrorFromCloud, later calls record what happened
 * locally or in the cloud, and the tests read the rows back through listAll or plain SQL. The
 * store prepares its table on first use of a connection, so tests that need an older layout or odd
 * rows write SQL themselves. Throughout, the local columns and the cloud columns of a row must
 * change independently.
 */
#include "core/clock.h"
#include "database/database_helper.h"
#include "services/voucher_inbox/local_voucher_inbox_service.h"
#include "tests/support/test_support.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace inbox_store_test {

using namespace voucher_inbox;
using testing_support::run;
using voucher_queue::PendingVoucherRow;
using voucher_queue::QueueEntry;
using voucher_queue::VoucherQueuePayload;

// Both entries carry the same amount, so the voucher balances and its total is that amount, not
// twice it. The fixed creation time makes rows tie unless a test shifts one.
PendingVoucherRow cloudRow(const QString& id, const QString& company = QStringLiteral("co-1"), double amount = 100,
                           const QString& user = QStringLiteral("clerk@example.com")) {
  PendingVoucherRow r;
  r.remoteId = id;
  r.userId = user;
  r.companyGuid = company;
  r.payload.voucherTypeGuid = QStringLiteral("vt-receipt");
  r.payload.date = QStringLiteral("20240405");
  r.payload.entries = {QueueEntry{QStringLiteral("l-cash"), true, amount, {}, {}},
                       QueueEntry{QStringLiteral("l-party"), false, amount, {}, {}}};
  r.status = QStringLiteral("queued");
  r.createdAt = QDateTime(QDate(2024, 4, 5), QTime(9, 0), Qt::UTC);
  return r;
}

class InboxStoreCases : public ::testing::Test {
 protected:
  // Members are built in the order they are declared below: the helper needs the folder's path and
  // the store needs the helper. Reordering those declarations would break this.
  InboxStoreCases() : scopedClock(clock), helper(DatabaseHelper::Options{home.path(), QString()}), store(&helper) {}
  // The destructor body runs before the members are destroyed, so the database is closed while its
  // folder still exists.
  ~InboxStoreCases() override { run(helper.close()); }

  template <typename F>
  auto sql(F job) {
    // The job runs on the database's own worker, and run waits for it. A job should return plain
    // values, since its statements belong to that call.
    SqliteWorker* w = run(helper.database());
    auto task = w->run(std::move(job));
    return run(std::move(task));
  }
  QStringList columns() {
    return sql([](SqliteDb& db) {
      QStringList out;
      SqliteStatement st = db.prepare(QStringLiteral("PRAGMA table_info(cloud_fetched_vouchers)"));
      while (st.step()) out << st.columnText(1) + QLatin1Char(' ') + st.columnText(2) + QLatin1Char(' ') +
                                   st.columnOptionalText(4).value_or(QStringLiteral("-"));
      return out;
    });
  }
  QStringList indexes() {
    return sql([](SqliteDb& db) {
      QStringList out;
      // The name filter leaves out the index that SQLite creates by itself for the primary key.
      SqliteStatement st = db.prepare(QStringLiteral(
          "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'cloud_fetched_vouchers' "
          "AND name LIKE 'idx_%' ORDER BY name"));
      while (st.step()) out << st.columnText(0);
      return out;
    });
  }
  std::optional<LocalInboxVoucher> find(const QString& id) {
    // Reads through the store's own list, so a row whose payload cannot be read looks the same as
    // a row that does not exist.
    for (auto& v : run(store.listAll())) if (v.remoteId == id) return v;
    return std::nullopt;
  }

  testing_support::TempHome home;
  FakeClock clock{QDateTime(QDate(2024, 4, 5), QTime(10, 0), Qt::UTC)};
  ScopedClock scopedClock;
  DatabaseHelper helper;
  LocalVoucherInboxService store;
};

TEST_F(InboxStoreCases, FreshTableColumnsDefaultsIndexesAndPreparedOnce) {
  run(store.ensureTable());
  EXPECT_EQ(columns(), (QStringList{
      "remote_id TEXT -", "user_id TEXT -", "company_guid TEXT -", "payload_json TEXT -", "total_amount REAL 0",
      "voucher_date TEXT -", "local_status TEXT 'pending'", "tally_voucher_id TEXT -", "error_message TEXT -",
      "fetched_at TEXT CURRENT_TIMESTAMP", "written_at TEXT -", "cloud_status TEXT -", "cloud_claimed_by TEXT -",
      "cloud_claimed_at TEXT -", "cloud_error TEXT -", "cloud_posted_at TEXT -", "cloud_tally_voucher_id TEXT -",
      "held_here INTEGER 0"}));
  EXPECT_EQ(indexes(), (QStringList{"idx_cfv_status", "idx_cfv_user"}));
  // With the same connection the table is not prepared again: a dropped index stays dropped.
  sql([](SqliteDb& db) { db.exec(QStringLiteral("DROP INDEX idx_cfv_user")); });
  // Neither the listing nor the explicit call may restore the index while the connection is the
  // same.
  run(store.listAll());
  run(store.ensureTable());
  EXPECT_EQ(indexes(), QStringList{"idx_cfv_status"});
  // A new connection is prepared again.
  run(helper.close());
  // Listing alone is enough to prepare the table on a new connection; ensureTable is not called
  // again here.
  run(store.listAll());
  EXPECT_EQ(indexes(), (QStringList{"idx_cfv_status", "idx_cfv_user"}));
}

TEST_F(InboxStoreCases, OldLayoutGainsTheCloudColumnsInOrderAndItsRowsAreHeldHere) {
  const QByteArray payload = cloudRow("old-1").payload.toJsonText();
  // The old table has to exist before the store is first used, otherwise the store would create
  // the new layout itself.
  sql([payload](SqliteDb& db) {
    db.exec(QStringLiteral(
        "CREATE TABLE cloud_fetched_vouchers (remote_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, company_guid TEXT "
        "NOT NULL, payload_json TEXT NOT NULL, total_amount REAL NOT NULL DEFAULT 0, voucher_date TEXT, local_status "
        "TEXT NOT NULL DEFAULT 'pending', tally_voucher_id TEXT, error_message TEXT, fetched_at TEXT NOT NULL DEFAULT "
        "CURRENT_TIMESTAMP, written_at TEXT)"));
    SqliteStatement st = db.prepare(QStringLiteral(
        "INSERT INTO cloud_fetched_vouchers (remote_id, user_id, company_guid, payload_json, fetched_at) "
        "VALUES ('old-1', 'u', 'co-1', ?, '2023-01-01T00:00:00.000')"));
    // The view points into the job's captured copy of the bytes, which lives until the statement
    // has run.
    st.bindUtf8(1, std::string_view(payload)).run();
  });
  const auto rows = run(store.listAll());
  ASSERT_EQ(rows.size(), 1u);
  // The insert names no held_here column, because the table did not have it. The value comes from
  // the default of 1 given when the column is added; a fresh table has 0 there.
  EXPECT_TRUE(rows[0].heldHere);
  EXPECT_FALSE(rows[0].cloudStatus);
  EXPECT_EQ(rows[0].payload, cloudRow("old-1").payload);
  const QStringList cols = columns();
  // Skips the eleven old columns; the seven added ones follow in the same order as in a fresh
  // table.
  EXPECT_EQ(cols.mid(11), (QStringList{"cloud_status TEXT -", "cloud_claimed_by TEXT -", "cloud_claimed_at TEXT -",
                                       "cloud_error TEXT -", "cloud_posted_at TEXT -", "cloud_tally_voucher_id TEXT -",
                                       "held_here INTEGER 1"}));
  EXPECT_EQ(indexes(), (QStringList{"idx_cfv_status", "idx_cfv_user"}));
}

TEST_F(InboxStoreCases, MirrorAddsOnceKeepsLocalColumnsAndFollowsTheCloud) {
  std::vector<PendingVoucherRow> list{cloudRow("a", "co-1", 100), cloudRow("b", "co-1", 250.5), cloudRow("a")};
  // The creation times become 9:00, 8:59 and 8:58, the reverse of the list order, so applying the
  // rows in list order would give a different result.
  list[1].createdAt = list[0].createdAt.addSecs(-60);
  list[2].createdAt = list[0].createdAt.addSecs(-120);  // the older copy of "a" is applied first
  MirrorResult r = run(store.mirrorFromCloud(list, "co-1", true, std::nullopt));
  // Counts distinct ids: three rows, but "a" appears twice.
  EXPECT_EQ(r.seen, 2);
  EXPECT_EQ(r.added, 2);
  // The failure comes first so that the later success has an error text to clear.
  run(store.markFailed("a", "Tally said no"));
  clock.advance(std::chrono::minutes(1));
  run(store.markSuccess("a", "T-7"));
  const auto written = find("a");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->localStatus, "success");
  EXPECT_EQ(written->tallyVoucherId, "T-7");
  EXPECT_FALSE(written->errorMessage);  // cleared by the success
  EXPECT_EQ(written->writtenAt, LocalVoucherInboxService::localNow());  // the newer time

  // The second mirror: nothing added, the local columns stay, the cloud columns follow.
  clock.advance(std::chrono::minutes(1));
  // The older copy of "a" at position 2 still says queued. The expected "fetched" below therefore
  // holds only if the newer copy is applied last.
  list[0].status = QStringLiteral("fetched");
  list[0].claimedBy = QStringLiteral("pc-other");
  // The offset is 19800 seconds, or 5:30 hours, so 15:40 here must be stored as 10:10 UTC.
  list[0].claimedAt = QDateTime(QDate(2024, 4, 5), QTime(15, 40), QTimeZone(19800));
  list[0].payload.entries[0].amount = 999;  // a changed payload is not taken over
  r = run(store.mirrorFromCloud(list, "co-1", true, std::nullopt));
  EXPECT_EQ(r.seen, 2);
  EXPECT_EQ(r.added, 0);
  const auto again = find("a");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->localStatus, "success");
  EXPECT_EQ(again->tallyVoucherId, "T-7");
  // The clock has moved on by a minute since, so a rewritten time would show up here and in
  // fetchedAt.
  EXPECT_EQ(again->writtenAt, written->writtenAt);
  EXPECT_EQ(again->fetchedAt, written->fetchedAt);
  EXPECT_EQ(again->payload.entries[0].amount, 100);
  EXPECT_EQ(again->cloudStatus, "fetched");
  EXPECT_EQ(again->cloudClaimedBy, "pc-other");
  EXPECT_EQ(again->cloudClaimedAt, "2024-04-05T10:10:00.000Z");
  // Reads the stored column directly, as this total is not checked through the listed vouchers.
  // One side of the voucher is counted: 250.5, not 501.
  const double total = sql([](SqliteDb& db) {
    SqliteStatement st = db.prepare("SELECT total_amount FROM cloud_fetched_vouchers WHERE remote_id = 'b'");
    st.step();
    return st.columnDouble(0);
  });
  EXPECT_EQ(total, 250.5);
}

TEST_F(InboxStoreCases, CompanyGuidMatchesTrimmedAnyCaseAndIsStoredAsGiven) {
  // The row says "  CO-1 " and the call says "Co-1": the row matches and is stored with the call's
  // spelling. The co-2 row is skipped and does not count as seen.
  const auto r = run(store.mirrorFromCloud({cloudRow("x", "  CO-1 "), cloudRow("y", "co-2")}, "Co-1", true, {}));
  EXPECT_EQ(r.seen, 1);
  EXPECT_EQ(r.added, 1);
  const auto rows = run(store.listAll("Co-1"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].remoteId, "x");
  EXPECT_EQ(rows[0].companyGuid, "Co-1");
  EXPECT_TRUE(run(store.listAll("co-1")).empty());  // listed by the exact text
  // A row stored under another company is neither counted nor moved.
  const auto other = run(store.mirrorFromCloud({cloudRow("x", "co-3")}, "co-3", true, {}));
  EXPECT_EQ(other.seen, 1);
  // The remote id alone identifies a row, so "x" under another company is no new row.
  EXPECT_EQ(other.added, 0);
  EXPECT_EQ(find("x")->companyGuid, "Co-1");
}

TEST_F(InboxStoreCases, CompleteListsMarkDroppedRowsMissing) {
  std::vector<PendingVoucherRow> many;
  for (int i = 0; i < 499; ++i) many.push_back(cloudRow(QStringLiteral("r%1").arg(i)));
  // Placed last on purpose: the list below drops this user's row by cutting off the end.
  many.push_back(cloudRow("theirs", "co-1", 10, "Other@Example.com"));
  run(store.mirrorFromCloud(many, "co-1", true, {}));
  // An old row held here with no cloud word, and one with neither: only the first can go missing.
  const QByteArray payload = cloudRow("h").payload.toJsonText();
  // Written by hand because the test needs rows without a cloud status, differing just in
  // held_here.
  sql([payload](SqliteDb& db) {
    SqliteStatement st = db.prepare(QStringLiteral(
        "INSERT INTO cloud_fetched_vouchers (remote_id, user_id, company_guid, payload_json, fetched_at, held_here) "
        "VALUES (?, 'clerk@example.com', 'co-1', ?, '2024-01-01T00:00:00.000', ?)"));
    st.bindText(1, "held").bindUtf8(2, std::string_view(payload)).bindInt64(3, 1).run();
    // The statement has to be reset before it can be bound and run a second time.
    st.reset();
    st.bindText(1, "bare").bindUtf8(2, std::string_view(payload)).bindInt64(3, 0).run();
  });
  many.erase(many.begin());  // r0 dropped by the cloud

  // An incomplete list marks nothing.
  run(store.mirrorFromCloud(many, "co-1", false, {}));
  EXPECT_EQ(find("r0")->cloudStatus, "queued");
  EXPECT_FALSE(find("held")->cloudStatus);

  // The user's own list, complete: the user's dropped rows go missing, other users' stay.
  std::vector<PendingVoucherRow> own(many.begin(), many.end() - 1);
  // The user is matched after trimming and without regard to case. The list lacks both r0 and
  // "theirs", but marking stays within the named user, so "theirs" keeps its word.
  run(store.mirrorFromCloud(own, "co-1", true, QStringLiteral(" Clerk@Example.com ")));
  EXPECT_EQ(find("r0")->cloudStatus, "missing");
  EXPECT_EQ(find("held")->cloudStatus, "missing");
  // A row with neither a cloud status nor the held flag gives no sign that the cloud ever had it,
  // so its absence proves nothing.
  EXPECT_FALSE(find("bare")->cloudStatus);
  EXPECT_EQ(find("theirs")->cloudStatus, "queued");
  EXPECT_EQ(find("r1")->cloudStatus, "queued");

  // The whole company's list without it: the other user's row goes too.
  run(store.mirrorFromCloud(own, "co-1", true, {}));
  EXPECT_EQ(find("theirs")->cloudStatus, "missing");
  EXPECT_FALSE(find("bare")->cloudStatus);
}

TEST_F(InboxStoreCases, ListsNewestFirstAndLeavesOutUnreadablePayloads) {
  run(store.mirrorFromCloud({cloudRow("first", "co-1")}, "co-1", true, {}));
  // Moves the clock so that the two fetch times differ and the order is certain.
  clock.advance(std::chrono::seconds(2));
  run(store.mirrorFromCloud({cloudRow("second", "co-2")}, "co-2", true, {}));
  // The payload has a date and nothing else, so it cannot be read as a voucher. Its 2030 fetch
  // time would put it first, so its absence from the list is not a matter of order.
  sql([](SqliteDb& db) {
    db.exec(QStringLiteral(
        "INSERT INTO cloud_fetched_vouchers (remote_id, user_id, company_guid, payload_json, fetched_at) "
        "VALUES ('bad', 'u', 'co-1', '{\"date\":\"20240405\"}', '2030-01-01T00:00:00.000')"));
  });
  std::vector<QString> ids;
  for (const auto& v : run(store.listAll())) ids.push_back(v.remoteId);
  EXPECT_EQ(ids, (std::vector<QString>{"second", "first"}));
  // Two rows are stored for co-1, and the unreadable one is left out here as well.
  EXPECT_EQ(run(store.listAll("co-1")).size(), 1u);
}

TEST_F(InboxStoreCases, ClaimRepliesAndNewMasterStates) {
  run(store.mirrorFromCloud({cloudRow("a")}, "co-1", true, {}));
  PendingVoucherRow reply = cloudRow("a");
  reply.status = QStringLiteral("posted");
  // The 4 milliseconds check that the stored text pads them to three digits, .004.
  reply.postedAt = QDateTime(QDate(2024, 4, 6), QTime(1, 2, 3, 4), Qt::UTC);
  reply.tallyVoucherId = QStringLiteral("T-9");
  run(store.applyCloudRow(reply));
  auto a = find("a");
  EXPECT_EQ(a->cloudStatus, "posted");
  EXPECT_EQ(a->cloudPostedAt, "2024-04-06T01:02:03.004Z");
  EXPECT_EQ(a->cloudTallyVoucherId, "T-9");
  // The reply has no claim time, and the column stays without a value instead of holding an empty
  // or invalid date.
  EXPECT_FALSE(a->cloudClaimedAt);
  run(store.markCloudMissing("a"));
  run(store.markCloudMissing("nobody"));  // no row: nothing happens
  EXPECT_EQ(find("a")->cloudStatus, "missing");

  run(store.setNewMasterState("a", "c1", NewMasterState{"failed", std::nullopt, QStringLiteral("refused")}));
  // The same voucher and ref again: the state is replaced as a whole, so the earlier "refused"
  // must not remain beside the new guid.
  run(store.setNewMasterState("a", "c1", NewMasterState{"created", QStringLiteral("g-1"), std::nullopt}));
  run(store.setNewMasterState("a", "c2", NewMasterState{"pending", {}, {}}));
  const NewMasterStates states = run(store.newMasterStates());
  // Outer keys are vouchers and inner keys are refs: one voucher with c1 and c2.
  ASSERT_EQ(states.size(), 1);
  EXPECT_EQ(states["a"].size(), 2);
  EXPECT_EQ(states["a"]["c1"], (NewMasterState{"created", QStringLiteral("g-1"), std::nullopt}));
}

}  // namespace inbox_store_test
