// The copy of synced books that later cases get instead of a sync: it must leave the store, the stand-in's
// counts and the replies exactly as a sync does, start every case from the clean books whatever the one
// before wrote, and a copy missing a table must not pass for a good one.
#include "core/log.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/sales_bill/synced_books.h"
#include "tests/voucher_inbox_screens/synced_books_fixture.h"

#include <gtest/gtest.h>

namespace synced_books_test {

using namespace home_books_cloud;
using synced_books::Mode;

class SyncedBooksCopy : public HomeBooksCloud {
 protected:
  // What a new case starts from: no tables, a new store and upload service, nothing counted.
  void startOver() {
    PgCluster& pg = PgCluster::shared();
    synced_books::clearTables(pg);
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    cloud->store = store.get();
    cloud->served = 0;
    cloud->timings.clear();
    service = std::make_unique<AwsSyncService>(api.get());
    session.accountReads = 0;
  }
  // Replies over the whole books: sales by month, the profit, the money that went out.
  Json answers() {
    const std::string from = books().company.startingFrom, to = books().company.endingAt;
    const std::string co = company.toStdString();
    const auto ask = [&](const char* name, Json args) { return run(client->rpc(QString::fromLatin1(name), std::move(args))); };
    Json out = Json::array();
    out.push_back(ask("getFinalSalesSummary", Json{{"companyGuid", co}, {"fromDate", from}, {"toDate", to}}));
    out.push_back(ask("getFinalProfit", Json{{"company_guid", co}, {"from_date", from}, {"to_date", to}}));
    out.push_back(ask("getFinalQuestionAnswer", Json{{"questionId", "expenses.money_went"}, {"companyGuid", co}, {"fromDate", from},
                                                     {"toDate", to}, {"selections", Json::object()}}));
    return out;
  }
  struct Seen {
    synced_books::State state;
    QStringList lines;
    Json replies;
  };
  Seen syncAndLook(Mode mode, const QString& leaveOut = QString()) {
    startOver();
    vlog::Capture capture;
    if (leaveOut.isEmpty())
      sync(mode);
    else
      synced_books::syncOnce(place(), "the medium books for the home figures", true, [] {}, Mode::Restore, leaveOut);
    Seen s{synced_books::stateOf(place()), capture.lines(), Json()};
    // A store missing a table may refuse; the state above already tells it apart.
    try {
      s.replies = answers();
    } catch (const std::exception& e) {
      s.replies = e.what();
    }
    return s;
  }
};

TEST_F(SyncedBooksCopy, RestoredBooksAreTheSyncedOnesAndACaseWritesDoNotLeak) {
  const Seen synced = syncAndLook(Mode::Fresh);
  ASSERT_GT(synced.state.served, 10);
  ASSERT_TRUE(synced.state.schemaEnsured);
  ASSERT_FALSE(synced.lines.isEmpty());
  ASSERT_EQ(synced.state.recentTimes, company + QStringLiteral(":true:true"));

  // Read only, the synced tables are set aside for the next case and taken back.
  const synced_books::Counts before = synced_books::counts();
  const Seen restored = syncAndLook(Mode::Restore);
  EXPECT_EQ(synced_books::counts().takenBack, before.takenBack + 1);
  EXPECT_EQ(restored.state, synced.state);
  EXPECT_EQ(restored.lines, synced.lines);
  EXPECT_EQ(restored.replies, synced.replies);

  // A case that removes vouchers and uploads a new one leaves the next case the clean books.
  const sb::Voucher& gone = books().vouchers.front();
  run(service->deleteVouchersByGuids({qs(gone.guid)}, company));
  Voucher extra;
  extra.voucherGuid = company + QStringLiteral("-e0000001");
  extra.date = qs(books().company.startingFrom);
  extra.voucherType = QStringLiteral("Journal");
  extra.voucherNumber = QStringLiteral("J/1");
  run(service->syncVoucherModels({extra}, company));
  ASSERT_NE(synced_books::stateOf(place()), synced.state);
  const Seen next = syncAndLook(Mode::Restore);
  EXPECT_EQ(synced_books::counts().copied, before.copied + 1);
  EXPECT_EQ(next.state, synced.state);
  EXPECT_EQ(next.replies, synced.replies);
  // A copy only read is set aside and taken back too.
  const Seen again = syncAndLook(Mode::Restore);
  EXPECT_EQ(synced_books::counts().takenBack, before.takenBack + 2);
  EXPECT_EQ(again.state, synced.state);
  EXPECT_EQ(again.replies, synced.replies);
  // A change to the company row alone (no row written) is noticed too.
  PgCluster::shared().exec(QStringLiteral("UPDATE ingest_companies SET device_id = 'another'"));
  const Seen afterCompany = syncAndLook(Mode::Restore);
  EXPECT_EQ(synced_books::counts().copied, before.copied + 2);
  EXPECT_EQ(afterCompany.state, synced.state);
}

TEST_F(SyncedBooksCopy, ACopyMissingATableIsToldApart) {
  // The books as the process's copy has them (a real sync when there is none yet).
  const Seen synced = syncAndLook(Mode::Once);
  // (A copy without the schema rows heals itself: the upload service's schema assurance writes them again.)
  for (const char* table : {"ingest_rows", "ingest_companies"}) {
    SCOPED_TRACE(table);
    const Seen broken = syncAndLook(Mode::Restore, QLatin1String(table));
    EXPECT_NE(broken.state, synced.state);
  }
}

// The small books uploaded with their stock items between the masters and the vouchers (so the voucher lines
// link to the items), and the same books without them, are two copies: each restore is its own upload's
// store whichever was kept or put back last, and a new item written to one reaches neither.
TEST_F(SyncedBooksCopy, BooksWithAndWithoutTheirItemsAreKeptApart) {
  const sb::Books& small = smallBooks();
  ASSERT_FALSE(small.stockItems.empty());
  const auto look = [&](bool items, Mode mode) {
    startOver();
    vlog::Capture capture;
    uploadBooks(small, "the small books for the copy's check", items, mode);
    return std::pair{synced_books::stateOf(place()), capture.lines()};
  };
  const auto itemRows = [] {
    return synced_books::one(PgCluster::shared(), QStringLiteral("SELECT count(*) FROM ingest_rows WHERE tbl = 'stock_items'"));
  };
  const auto withItems = look(true, Mode::Fresh);
  ASSERT_EQ(itemRows(), QString::number(small.stockItems.size()));
  const auto bare = look(false, Mode::Fresh);
  ASSERT_EQ(itemRows(), QStringLiteral("0"));
  ASSERT_NE(withItems.first.tables, bare.first.tables);

  const synced_books::Counts before = synced_books::counts();
  for (const auto& [items, seen] : {std::pair{true, &withItems}, std::pair{false, &bare}, std::pair{true, &withItems}}) {
    SCOPED_TRACE(items ? "with the items" : "without them");
    const auto restored = look(items, Mode::Restore);
    EXPECT_EQ(restored.first, seen->first);
    EXPECT_EQ(restored.second, seen->second);
  }
  EXPECT_EQ(synced_books::counts().takenBack, before.takenBack + 3);

  StockItem extra;
  extra.guid = company + QStringLiteral("-e0000002");
  extra.name = QStringLiteral("Added in one case");
  run(service->syncStockItemModels({extra}, company));
  ASSERT_NE(synced_books::stateOf(place()), withItems.first);
  for (const auto& [items, seen] : {std::pair{true, &withItems}, std::pair{false, &bare}}) {
    SCOPED_TRACE(items ? "with the items, after the new item" : "without them, after the new item");
    EXPECT_EQ(look(items, Mode::Restore).first, seen->first);
  }
  EXPECT_EQ(synced_books::counts().copied, before.copied + 1);
}

}  // namespace synced_books_test

// The local side of a full sync through the sync service (preferences, sync log, clock), kept and put back
// with the cloud's copy: what a later case gets is what a fresh sync leaves, whatever the case before wrote,
// and a copy missing a part is told apart.
namespace synced_books_local_test {

using synced_books::Mode;

// One case of a fixture that syncs the small books in full, made and dropped inside a test so that several
// cases of one process follow each other.
class SyncCase : public synced_books::SyncedMediumBooks {
 public:
  SyncCase() : SyncedMediumBooks(synced_books::KeptSync{5, sample_books::Size::Small}) {}
  void TestBody() override {}
  using SyncedMediumBooks::local;
  using SyncedMediumBooks::place;

  struct Seen {
    synced_books::State cloud;
    synced_books::LocalState local;
    QStringList lines;
  };
  Seen syncAndLook(Mode mode, const QString& leaveOutLocal = QString()) {
    vlog::Capture capture;
    const std::optional<QString> failure = sync(true, mode, leaveOutLocal);
    EXPECT_EQ(failure, std::nullopt) << failure.value_or(QString()).toStdString();
    return {synced_books::stateOf(place()), synced_books::localStateOf(local()), capture.lines()};
  }
  synced_books::LocalState localNow() { return synced_books::localStateOf(local()); }
  // What a case may do after its sync: remove a voucher from the cloud and sync again (a new line in the
  // sync log, the preferences moved on), an hour later.
  void writeEverywhere() {
    clock.advance(std::chrono::hours(1));
    run(service->deleteVouchersByGuids({synced_books::text(books().vouchers.front().guid)}, company()));
    ASSERT_EQ(sync(false), std::nullopt);
  }
  void setPreference() { prefs.setValue(QStringLiteral("set before the sync"), 1); }
};

TEST(SyncedBooksLocalCopy, TheLocalSidePutBackIsAFreshSyncsAndNoCaseWritesReachTheNext) {
  // Its cases ask for the copy where there is one, which VELMORA_TEST_SYNC_ONCE=0 turns into real syncs.
  if (!synced_books::enabled()) GTEST_SKIP() << "copies of synced books are off";
  const synced_books::Counts before = synced_books::counts();
  std::optional<SyncCase> c;
  c.emplace();
  const SyncCase::Seen fresh = c->syncAndLook(Mode::Fresh);
  ASSERT_EQ(synced_books::counts().synced, before.synced + 1);
  ASSERT_FALSE(fresh.local.prefs.isEmpty());
  ASSERT_EQ(fresh.local.files.size(), 1u) << "the sync log";
  ASSERT_FALSE(fresh.lines.isEmpty());

  c.emplace();
  const SyncCase::Seen restored = c->syncAndLook(Mode::Once);
  EXPECT_EQ(synced_books::counts().synced, before.synced + 1);
  EXPECT_EQ(synced_books::counts().takenBack, before.takenBack + 1);
  EXPECT_EQ(restored.cloud, fresh.cloud);
  EXPECT_EQ(restored.local, fresh.local);
  EXPECT_EQ(restored.lines, fresh.lines);

  c->writeEverywhere();
  ASSERT_NE(synced_books::stateOf(c->place()), fresh.cloud);
  ASSERT_NE(c->localNow(), fresh.local);
  c.emplace();
  const SyncCase::Seen next = c->syncAndLook(Mode::Once);
  EXPECT_EQ(synced_books::counts().copied, before.copied + 1);
  EXPECT_EQ(next.cloud, fresh.cloud);
  EXPECT_EQ(next.local, fresh.local);
  EXPECT_EQ(next.lines, fresh.lines);

  // A sync that starts from other preferences is not the kept one: it runs for real.
  c.emplace();
  c->setPreference();
  const SyncCase::Seen other = c->syncAndLook(Mode::Once);
  EXPECT_EQ(synced_books::counts().synced, before.synced + 2);
  EXPECT_EQ(other.cloud, fresh.cloud);
  EXPECT_NE(other.local, fresh.local);
}

TEST(SyncedBooksLocalCopy, ACopyMissingALocalPartIsToldApart) {
  std::optional<SyncCase> c;
  c.emplace();
  // The process's copy, or a real sync kept as one where copies are off.
  const SyncCase::Seen synced = c->syncAndLook(synced_books::enabled() ? Mode::Once : Mode::Fresh);
  for (const char* part : {"prefs", "files"}) {
    SCOPED_TRACE(part);
    c.emplace();
    const SyncCase::Seen broken = c->syncAndLook(Mode::Restore, QLatin1String(part));
    EXPECT_EQ(broken.cloud, synced.cloud);
    EXPECT_NE(broken.local, synced.local);
  }
}

// The books' sync sleeps nowhere: the clock's part is checked on sleeps of its own.
TEST(SyncedBooksLocalCopy, TheClockIsPutBackWithTheSleepsOfTheSync) {
  SyncCase c;
  synced_books::LocalState after = c.localNow();
  ASSERT_TRUE(after.sleeps.empty());
  after.sleeps = {std::chrono::milliseconds(250), std::chrono::milliseconds(1000)};
  after.now = after.now.addMSecs(1250);
  after.monotonic += std::chrono::milliseconds(1250);
  synced_books::restoreLocal(c.local(), after, QStringLiteral("clock"));
  EXPECT_NE(c.localNow(), after);
  synced_books::restoreLocal(c.local(), after);
  EXPECT_EQ(c.localNow(), after);
}

}  // namespace synced_books_local_test
