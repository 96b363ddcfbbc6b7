// Whole runs from the Tally stand-in into the cloud stand-in on PostgreSQL: the books arrive exactly,
// faults from either stand-in end the run FAILED (never OK) and a clean rerun leaves exactly the books,
// and the incremental run sends exactly what changed.
#include "core/log.h"
#include "services/api/http_transport.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/cleanup_sync.h"
#include "services/sync/report_sync_service.h"
#include "services/sync/sync_command.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/api/api_test_support.h"
#include "tests/support/standin_books.h"
#include "tests/sync_engine/kept_on_disk.h"
#include "utils/app_config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace sync_run_standin_test {

using namespace api_test;
using namespace Qt::StringLiterals;
namespace sb = sample_books;

QString text(const std::string& s) { return QString::fromStdString(s); }

const sb::Books& booksOf(sb::Size size) {
  static const sb::Books small = sb::generate(11, sb::Size::Small);
  static const sb::Books medium = sb::generate(11, sb::Size::Medium);
  return size == sb::Size::Small ? small : medium;
}

// The computer the tests and their child processes run on, as the cloud knows it.
const QString kDevice = QStringLiteral("pc-test-1");
const QString kDeviceName = QStringLiteral("Office PC");

// One sync in a process of its own: this test binary started again, running the test below against the
// stand-ins this process serves. It prints "PROGRESS <message>" lines and ends with "RESULT OK" or
// "RESULT FAILED <sentence>".
class ChildSync {
 public:
  ChildSync(const QString& mode, const QString& tallyUrl, const QString& cloudUrl, const QString& logPath,
            const QString& device = kDevice, const QString& deviceName = kDeviceName) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELMORA_SYNC_CHILD"_s, mode);
    env.insert(u"VELMORA_SYNC_DEVICE"_s, device);
    env.insert(u"VELMORA_SYNC_DEVICE_NAME"_s, deviceName);
    env.insert(u"VELMORA_SYNC_TALLY"_s, tallyUrl);
    env.insert(u"VELMORA_SYNC_CLOUD"_s, cloudUrl);
    env.insert(u"VELMORA_SYNC_LOG"_s, logPath);
    env.insert(u"TMPDIR"_s, childTemp_.path());
    // The child runs its one test whatever share of the tests this process was given.
    env.remove(u"GTEST_TOTAL_SHARDS"_s);
    env.remove(u"GTEST_SHARD_INDEX"_s);
    proc_.setProcessEnvironment(env);
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=SyncChildProcess.*"_s});
  }
  ~ChildSync() {
    if (proc_.state() != QProcess::NotRunning) {
      proc_.kill();
      proc_.waitForFinished(5000);
    }
  }
  // Waits (serving the stand-ins meanwhile) for a line holding `part`; false when the process ended first
  // or the time ran out.
  bool waitForLine(const QString& part, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      read();
      for (; checked_ < lines_.size(); ++checked_)
        if (lines_[checked_].contains(part)) {
          ++checked_;
          return true;
        }
      if (proc_.state() == QProcess::NotRunning || t.elapsed() > ms) return false;
      // Serves the stand-ins until the child prints or ends (at most 10 ms), so a kill lands right at the line.
      QEventLoop loop;
      QObject::connect(&proc_, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
      QObject::connect(&proc_, &QProcess::finished, &loop, &QEventLoop::quit);
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
  // Waits for the end and gives the RESULT line (empty when there was none).
  QString result(int ms = 180000) {
    waitForLine(u"RESULT "_s, ms);
    for (const QString& l : lines_)
      if (l.startsWith(u"RESULT "_s)) return l;
    return {};
  }
  void kill() {
    proc_.kill();  // SIGKILL: no handler, no clean-up runs
    proc_.waitForFinished(5000);
    read();
  }

 private:
  void read() {
    pending_ += proc_.readAllStandardOutput();
    qsizetype nl;
    while ((nl = pending_.indexOf('\n')) >= 0) {
      lines_ << QString::fromUtf8(pending_.left(nl)).trimmed();
      pending_.remove(0, nl + 1);
    }
  }
  // The child's temp folder, its run's home among it: a child ended by a kill cleans nothing up itself.
  QTemporaryDir childTemp_;
  QProcess proc_;
  QByteArray pending_;
  QStringList lines_;
  qsizetype checked_ = 0;
};

class SyncRunStandinTest : public standin_books::StandinBooks {
 protected:
  // Generous stall limit, so a loaded machine's slow reply is not taken for a silent Tally; the silence test
  // shortens it.
  explicit SyncRunStandinTest(sb::Size size = sb::Size::Small)
      : StandinBooks(booksOf(size), {.now = QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC)}), books(booksOf(size)) {
    session.device = kDevice;
    session.name = kDeviceName;
    // No case here reads through the plans the vacuum after a completed sync is for.
    store->setVacuumOnComplete(false);
    // The company is connected to the workspace before its first sync, as the company selection does.
    connectCompany();
  }

  std::unique_ptr<ChildSync> startChild(const QString& mode, const QString& device = kDevice,
                                        const QString& deviceName = kDeviceName) {
    return std::make_unique<ChildSync>(mode, tallyStandin.url(), standin.baseUrl(), logger->path(), device, deviceName);
  }
  QString logText() {
    QFile f(logger->path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  SyncService makeService() { return SyncService(serviceDeps()); }
  SyncServiceDeps serviceDeps() {
    SyncServiceDeps d = syncDeps();
    d.queueSlice = queueSlice;
    return d;
  }

  // Runs and gives the failure's text, or none when the run completed.
  std::optional<QString> fullSync(bool resume = false, SyncCounts* out = nullptr) {
    SyncService s = makeService();
    try {
      const SyncCounts c = run(s.syncAllData([this](double, QString m) { messages << m; }, resume));
      if (out) *out = c;
      return std::nullopt;
    } catch (const std::exception& e) {
      return errorText(e);
    }
  }
  // A full run that only sets a case up, from the state the fixture starts in: the first process to run it
  // keeps what it left on disk and the others put that back (kept_on_disk.h).
  std::optional<QString> fullSyncKept() {
    const synced_books::Place place{PgCluster::shared(), *cloud, *service, session, text(books.company.guid)};
    const synced_books::Local local{prefs, clock, {dir.path(), home.path()}, {AppConfig::kTallyUrlKey}};
    const bool medium = &books == &booksOf(sb::Size::Medium);
    return kept_on_disk::fullSync(place, local, medium ? "the sync run tests' medium books" : "the sync run tests' small books",
                                  [this] { return fullSync(); });
  }
  std::optional<QString> incremental(SyncCounts* out = nullptr) {
    SyncService s = makeService();
    try {
      const SyncCounts c = run(s.syncIncrementalData([this](double, QString m) { messages << m; }));
      if (out) *out = c;
      return std::nullopt;
    } catch (const std::exception& e) {
      return errorText(e);
    }
  }

  qint64 count(const char* table) {
    return value(u"SELECT count(*) FROM ingest_rows WHERE tbl = '%1'"_s.arg(QLatin1String(table))).toLongLong();
  }
  qint64 paise(const char* table, const char* column, const char* filter = "true") {
    return value(u"SELECT coalesce(sum((row->>'%2')::numeric), 0) * 100 FROM ingest_rows WHERE tbl = '%1' AND %3"_s
                     .arg(QLatin1String(table), QLatin1String(column), QLatin1String(filter)))
        .section(u'.', 0, 0)
        .toLongLong();
  }
  // The cloud holds exactly the books: every count and the paise totals of the voucher lines.
  void expectExactlyTheBooks() { expectExactlyTheBooks(books); }
  void expectExactlyTheBooks(const sb::Books& held) {
    const sb::Totals t = sb::totals(held);
    EXPECT_EQ(count("groups"), t.groups);
    EXPECT_EQ(count("ledgers"), t.ledgers);
    EXPECT_EQ(count("stock_groups"), t.stockGroups);
    EXPECT_EQ(count("units"), t.units);
    EXPECT_EQ(count("godowns"), t.godowns);
    EXPECT_EQ(count("stock_items"), t.stockItems);
    EXPECT_EQ(count("voucher_types"), t.voucherTypes);
    EXPECT_EQ(count("vouchers"), t.vouchers);
    EXPECT_EQ(count("voucher_ledger_entries"), t.ledgerLines);
    EXPECT_EQ(count("voucher_inventory_entries"), t.stockLines);
    EXPECT_EQ(count("voucher_batch_allocations"), t.batchLines);
    EXPECT_EQ(count("voucher_bill_allocations"), t.voucherBills);
    EXPECT_EQ(paise("ledgers", "opening_balance"), t.ledgerOpeningSum);
    EXPECT_EQ(paise("voucher_ledger_entries", "amount", "(row->>'amount')::numeric < 0"), t.voucherDebitSum);
    EXPECT_EQ(paise("voucher_ledger_entries", "amount", "(row->>'amount')::numeric > 0"), t.voucherCreditSum);
    EXPECT_EQ(paise("voucher_inventory_entries", "amount"), t.stockLineAmountSum);
    EXPECT_EQ(paise("voucher_batch_allocations", "amount"), t.batchAmountSum);
    EXPECT_EQ(paise("voucher_bill_allocations", "amount"), t.billAmountSum);
    EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'udf_values' AND row->>'parent_table' IN "
                    u"('groups', 'ledgers', 'stock_items')"_s)
                  .toLongLong(),
              t.masterUdfValues);
  }
  // Every table of the company, each as its row count and a hash of its rows in a fixed order (without the
  // time a row was written).
  std::map<std::string, std::string> tableDigest() {
    const auto r = PgCluster::shared().query(
        u"SELECT tbl, count(*) || ' ' || md5(string_agg(r, '|' ORDER BY r)) FROM ("
        u" SELECT tbl, (row - 'updated_at' - 'synced_at')::text AS r FROM ingest_rows) t GROUP BY tbl ORDER BY tbl"_s);
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    std::map<std::string, std::string> out;
    for (const auto& row : r.rows) out[row[0].value_or(QString()).toStdString()] = row[1].value_or(QString()).toStdString();
    return out;
  }
  // The tables after a fresh full run of the same books, for comparing with what a run left.
  std::map<std::string, std::string> freshRunDigest() {
    const auto failure = fullSync();
    EXPECT_FALSE(failure) << failure->toStdString();
    return tableDigest();
  }
  QList<SyncLogEntry> logRows() {
    QFile f(logger->path());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return SyncLogger::entriesOf(QString::fromUtf8(f.readAll()));
  }
  QString lastNotes() {
    QFile f(logger->path());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).trimmed().split(u'\n');
    return lines.back();
  }
  QString syncState() {
    return value(u"SELECT sync_state FROM ingest_companies LIMIT 1"_s);
  }

  // Every cloud row but the stamps of when it was written, kept as the table `name`.
  void snapshot(const QString& name) {
    PgCluster::shared().exec(u"DROP TABLE IF EXISTS %1"_s.arg(name));
    PgCluster::shared().exec(
        u"CREATE TABLE %1 AS SELECT tbl, row - 'created_at' - 'updated_at' AS row FROM ingest_rows"_s.arg(name));
  }
  // Per table, how many rows one snapshot holds that the other does not ("table: n, ...").
  std::string differences(const QString& a, const QString& b) {
    const auto r = PgCluster::shared().query(
        u"SELECT tbl, count(*) FROM ((SELECT tbl, row FROM %1 EXCEPT ALL SELECT tbl, row FROM %2) UNION ALL "
        u"(SELECT tbl, row FROM %2 EXCEPT ALL SELECT tbl, row FROM %1)) d GROUP BY tbl ORDER BY tbl"_s.arg(a, b));
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    QStringList out;
    for (const auto& row : r.rows) out << *row[0] + u": "_s + *row[1];
    return out.join(u", "_s).toStdString();
  }
  // The cloud holds, table by table, exactly what a fresh full run of the same books leaves.
  void expectSameAsFreshFullRun() {
    snapshot(u"snap_after"_s);
    const auto failure = fullSync();
    ASSERT_FALSE(failure) << failure->toStdString();
    snapshot(u"snap_fresh"_s);
    EXPECT_EQ(differences(u"snap_after"_s, u"snap_fresh"_s), "");
  }

  // The clean-up over both stand-ins, with the company's start stored as the program stores it.
  // `adjust` changes the hooks before the run (a Tally read gone wrong).
  CleanupResult cleanUp(QString confirmation = {}, const std::function<void(CleanupSyncDeps&)>& adjust = {}) {
    engine = std::make_unique<SyncService>(serviceDeps());
    CleanupSyncDeps d;
    d.tally = tally.get();
    d.aws = service.get();
    const sb::Company& c = books.company;
    const QString start = QDate::fromString(text(c.startingFrom), u"yyyyMMdd"_s).toString(Qt::ISODate);
    d.selectedCompany = [c, start]() -> QCoro::Task<std::optional<Json>> {
      co_return Json{{"company_guid", c.guid}, {"company_name", c.name}, {"starting_from", json::toStd(start)}};
    };
    d.accessGate = []() -> QCoro::Task<void> { co_return; };
    d.preflight = [](QString, QString) -> QCoro::Task<void> { co_return; };
    d.invalidateCompany = [](QString) -> QCoro::Task<void> { co_return; };
    d.takeRunFlag = &SyncService::tryTakeRunFlag;
    SyncService* e = engine.get();
    d.refreshStockClosing = [e](QString guid, QString name, QStringList items, QString since) {
      return e->refreshStockClosingFor(guid, name, items, since);
    };
    d.refreshLedgerClosing = [e](QString guid, QString name, QString since) {
      return e->refreshLedgerClosingFor(guid, name, since);
    };
    d.refreshLedgerBalances = [e](QString guid, QString name) { return e->refreshLedgerBalancesFor(guid, name); };
    d.reports = [e](QString guid, QString name, QString since, std::function<void(double, QString)> p) {
      return e->syncReportsFor(guid, name, since, p);
    };
    if (adjust) adjust(d);
    CleanupSync cleanup(std::move(d));
    return run(cleanup.detectAndDeleteMissingVouchers({}, confirmation));
  }

  const sb::Books& books;
  std::shared_ptr<cloud_standin::IngestCloud> cloud = routes.ingest;
  int queueSlice = 0;  // 0: the service's own
  std::unique_ptr<SyncService> engine;
  QStringList messages;

  // Tally's voucher list of a window as the clean-up reads it, with `change` applied to the list of the
  // window from `from`.
  std::function<QCoro::Task<QStringList>(QString, QString, QString)> tallyListWith(
      QString from, std::function<void(QStringList&)> change) {
    return [this, from, change](QString company, QString f, QString t) -> QCoro::Task<QStringList> {
      auto fetch = tally->allVouchersGuidReply(company, f, t);
      const TallyReply reply = co_await std::move(fetch);
      QStringList entries = TallyXmlParser::parseVoucherGuidEntries(reply);
      if (f == from) change(entries);
      co_return entries;
    };
  }
};

class MediumBooksSyncTest : public SyncRunStandinTest {
 protected:
  MediumBooksSyncTest() : SyncRunStandinTest(sb::Size::Medium) {}
};

class SyncChildProcess : public ApiFixture {};

TEST_F(SyncChildProcess, RunsOneSyncWhenAParentStartedIt) {
  const QString mode = qEnvironmentVariable("VELMORA_SYNC_CHILD");
  if (mode.isEmpty()) GTEST_SKIP() << "runs only in a process another test started";
  clock.setNow(QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC));
  session.device = qEnvironmentVariable("VELMORA_SYNC_DEVICE");
  session.name = qEnvironmentVariable("VELMORA_SYNC_DEVICE_NAME");
  prefs.setValue(AppConfig::kTallyUrlKey, qEnvironmentVariable("VELMORA_SYNC_TALLY"));
  run(AppConfig::load());
  ApiClient::Options options;
  options.baseUrl = qEnvironmentVariable("VELMORA_SYNC_CLOUD");
  options.cache = cache.get();
  ApiClient client(std::make_shared<QtHttpTransport>(), tokens, options);
  ApiClient::setInstance(&client);
  IngestApi api(&client);
  AwsSyncService aws(&api);
  TallyServiceOptions to;
  to.stallLimit = std::chrono::milliseconds(5000);
  TallyService tally(to);
  SyncLogger logger(qEnvironmentVariable("VELMORA_SYNC_LOG"));
  const sb::Company& c = booksOf(sb::Size::Small).company;
  SyncService service(standin_books::syncDeps(&tally, &aws, &logger, c));
  const auto progress = [](double, QString m) {
    std::printf("PROGRESS %s\n", m.toUtf8().constData());
    std::fflush(stdout);
  };
  try {
    if (mode == u"incremental"_s)
      run(service.syncIncrementalData(progress));
    else
      run(service.syncAllData(progress, mode == u"resume"_s));
    std::printf("RESULT OK\n");
  } catch (const std::exception& e) {
    std::printf("RESULT FAILED %s\n", errorText(e).toUtf8().constData());
  }
  std::fflush(stdout);
  ApiClient::setInstance(nullptr);
}

TEST_F(MediumBooksSyncTest, AFullRunStoresExactlyTheBooksAndASecondStartFindsNothing) {
  // Where Tally's requests stood when the first godown closings went up.
  int tallyAtFirstGodownUpload = -1;
  QObject::connect(&standin, &cloud_standin::CloudStandin::requestRecorded, [&] {
    if (tallyAtFirstGodownUpload < 0 && standin.requests().last().path.endsWith("/godownStockClosing"))
      tallyAtFirstGodownUpload = tallyStandin.requestCount();
  });
  SyncCounts counts;
  const auto failure = fullSync(false, &counts);
  ASSERT_FALSE(failure) << failure->toStdString();
  expectExactlyTheBooks();
  // The godown closings go up while later months are still read, so the run never holds them all.
  ASSERT_GT(tallyAtFirstGodownUpload, 0);
  EXPECT_GE(count("godown_stock_closing"), 5001);
  int summariesAfter = 0;
  for (qsizetype i = tallyAtFirstGodownUpload; i < tallyStandin.requests().size(); ++i)
    if (tallyStandin.requests()[i].contains("Stock Summary")) ++summariesAfter;
  EXPECT_GT(summariesAfter, 0);
  const sb::Totals t = sb::totals(books);
  EXPECT_EQ(counts.ledgers, t.ledgers);
  EXPECT_EQ(counts.groups, t.groups);
  EXPECT_GT(count("reports"), 0);
  EXPECT_GT(count("ledger_closing_balances"), 0);
  const auto rows = logRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].status, u"OK"_s);
  EXPECT_EQ(rows[0].voucherCount, t.vouchers);
  EXPECT_EQ(rows[0].kind, u"full_sync"_s);
  EXPECT_TRUE(messages.contains(u"All data synced"_s));
  EXPECT_FALSE(SyncService::isSyncRunning());

  // The ledger closings: the first upload replaces the whole set, every later one only its own dates.
  int uploads = 0;
  for (const auto& r : standin.requests()) {
    if (!r.path.endsWith("/ledgerClosingBalances")) continue;
    const Json body = r.json();
    QStringList rowDates;
    for (const Json& row : body["rows"])
      if (!rowDates.contains(text(row["closing_date"].get<std::string>())))
        rowDates << text(row["closing_date"].get<std::string>());
    if (uploads++ == 0) {
      EXPECT_FALSE(body.contains("deleteDates"));
    } else {
      ASSERT_TRUE(body.contains("deleteDates"));
      QStringList sent;
      for (const Json& d : body["deleteDates"]) sent << text(d.get<std::string>());
      EXPECT_EQ(sent, rowDates);
    }
  }
  EXPECT_GT(uploads, 1);

  // A second start: nothing changed, nothing is sent.
  messages.clear();
  const qsizetype before = standin.requests().size();
  ASSERT_FALSE(incremental());
  EXPECT_TRUE(messages.contains(u"No changes to refresh"_s));
  EXPECT_EQ(logRows().front().voucherCount, 0);
  EXPECT_EQ(logRows().front().status, u"OK"_s);
  // Only the questions (highest ids, older captures, the linking) went to the cloud; no rows were written.
  const QList<cloud_standin::RecordedRequest> reqs = standin.requests();
  QStringList writes;
  for (qsizetype i = before; i < reqs.size(); ++i)
    if (reqs[i].path.startsWith("/v1/ingest/") && !reqs[i].path.startsWith("/v1/ingest/ops/") &&
        !reqs[i].path.startsWith("/v1/ingest/ensureSchema"))
      writes << QString::fromUtf8(reqs[i].path);
  EXPECT_EQ(writes, QStringList{});
  expectExactlyTheBooks();
}

// The voucher GUIDs that went up in /v1/ingest/vouchers requests recorded from `from` on.
QStringList uploadedVoucherGuids(const QList<cloud_standin::RecordedRequest>& reqs, qsizetype from) {
  QStringList out;
  for (qsizetype i = from; i < reqs.size(); ++i) {
    if (reqs[i].path != "/v1/ingest/vouchers") continue;
    const Json body = reqs[i].json();
    if (const Json* rows = json::array(body, "rows"))
      for (const Json& r : *rows) out << json::string(r, "voucher_guid").value_or(QString());
  }
  return out;
}

// A month read in several slices is stored as when it comes in one, and the references of every month are
// linked once after the last, not once a slice or a month.
TEST_F(SyncRunStandinTest, AMonthReadInSlicesIsStoredWholeAndLinkedOnce) {
  const auto requestsSince = [&](qsizetype from, const QByteArray& path) {
    int n = 0;
    const QList<cloud_standin::RecordedRequest> reqs = standin.requests();
    for (qsizetype i = from; i < reqs.size(); ++i) n += reqs[i].path == path ? 1 : 0;
    return n;
  };
  // Linking requests sent between the run's first and last voucher upload.
  const auto linksAmongVouchers = [&](qsizetype from) {
    const QList<cloud_standin::RecordedRequest> reqs = standin.requests();
    qsizetype first = -1, last = -1;
    for (qsizetype i = from; i < reqs.size(); ++i)
      if (reqs[i].path == "/v1/ingest/vouchers") {
        if (first < 0) first = i;
        last = i;
      }
    int n = 0;
    for (qsizetype i = first; first >= 0 && i <= last; ++i) n += reqs[i].path == "/v1/ingest/ops/resolveForeignKeys";
    return n;
  };
  qsizetype from = standin.requests().size();
  ASSERT_FALSE(fullSync());
  const auto whole = tableDigest();
  const int links = requestsSince(from, "/v1/ingest/ops/resolveForeignKeys");
  const int uploads = requestsSince(from, "/v1/ingest/vouchers");
  EXPECT_GT(uploads, 1);
  EXPECT_EQ(linksAmongVouchers(from), 0);

  queueSlice = 1;
  from = standin.requests().size();
  ASSERT_FALSE(fullSync());
  EXPECT_EQ(tableDigest(), whole);
  EXPECT_EQ(requestsSince(from, "/v1/ingest/ops/resolveForeignKeys"), links);
  EXPECT_EQ(linksAmongVouchers(from), 0);
  EXPECT_EQ(requestsSince(from, "/v1/ingest/vouchers"), sb::totals(books).vouchers);  // one a slice
  EXPECT_LT(uploads, sb::totals(books).vouchers);
}

TEST_F(SyncRunStandinTest, ARefusedRunIsReportedAsRefusedAndTheFlagIsAlwaysReleased) {
  // A run while another runs is refused, not completed with zeros, and writes no row.
  SyncService first = makeService();
  std::optional<SyncCounts> second;
  int calls = 0;
  auto task = first.syncAllData([&](double, QString) {
    if (++calls == 3) {
      SyncService other = makeService();
      second = run(other.syncIncrementalData({}));
    }
  });
  run(std::move(task));
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->refused());
  EXPECT_EQ(logRows().size(), 1);
  EXPECT_FALSE(SyncService::isSyncRunning());

  // A failure in the first steps (the cloud refuses the sync state) still releases the flag.
  standin.queueFault(u"setCompanySyncProcess"_s, {cloud_standin::Fault::Html502});
  standin.queueFault(u"setCompanySyncProcess"_s, {cloud_standin::Fault::Html502});
  standin.queueFault(u"setCompanySyncProcess"_s, {cloud_standin::Fault::Html502});
  EXPECT_TRUE(fullSync(true));
  EXPECT_FALSE(SyncService::isSyncRunning());
  EXPECT_EQ(logRows().front().status, u"FAILED"_s);
}

TEST_F(SyncRunStandinTest, TallySilentInMonthFiveFailsTheRunAndTheNextIncrementalFillsTheGap) {
  useStallLimit(std::chrono::milliseconds(400));
  tallyStandin.setFaultOn(tally_standin::Fault::Silence, "20230831");  // August 2023, the fifth month
  const auto failure = fullSync();
  ASSERT_TRUE(failure);
  EXPECT_FALSE(SyncService::isSyncRunning());
  EXPECT_EQ(logRows().front().status, u"FAILED"_s);
  EXPECT_TRUE(lastNotes().contains(u"full_sync, error="_s));
  EXPECT_EQ(syncState(), u"in_progress"_s);
  EXPECT_LT(count("vouchers"), sb::totals(books).vouchers);

  // Tally answers again: an incremental run compares every month, since the last run did not finish.
  tallyStandin.setFault(tally_standin::Fault::None, 0);
  useStallLimit(std::chrono::milliseconds(5000));
  const auto again = incremental();
  ASSERT_FALSE(again) << again->toStdString();
  expectExactlyTheBooks();
  EXPECT_EQ(syncState(), u"complete"_s);
  EXPECT_EQ(logRows().front().status, u"OK"_s);
}

TEST_F(SyncRunStandinTest, ACutOffBatchFailsTheRunAfterItsRetriesSaysSoAndAResumeCompletesIt) {
  struct Case {
    const char* name;
    tally_standin::Fault fault;
    const char* says;
  };
  for (const Case c : {Case{"cut mid-element", tally_standin::Fault::CutOff, "it is not complete XML"},
                       Case{"cut before its declared length", tally_standin::Fault::CutOffDeclared,
                            "was cut off before it was complete"}}) {
    SCOPED_TRACE(c.name);
    const std::string& guid = books.vouchers[books.vouchers.size() / 2].guid;
    tallyStandin.setFaultOn(c.fault, QByteArray::fromStdString(guid), 3);
    const auto failure = fullSync();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QLatin1String(c.says))) << failure->toStdString();
    // Tally answered: the user is not sent to check the port.
    EXPECT_FALSE(failure->contains(u"XML port"_s)) << failure->toStdString();
    EXPECT_EQ(logRows().front().status, u"FAILED"_s);
    EXPECT_TRUE(lastNotes().contains(QLatin1String(c.says)));
    EXPECT_EQ(syncState(), u"in_progress"_s);
    ASSERT_FALSE(fullSync(true));
    expectExactlyTheBooks();
    EXPECT_EQ(logRows().front().status, u"OK"_s);
    EXPECT_EQ(syncState(), u"complete"_s);
  }
}

TEST_F(SyncRunStandinTest, AFailedUploadOfTheMastersUserFieldsFailsTheRunAndTheNextRunSendsThem) {
  ASSERT_FALSE(fullSyncKept());
  // A ledger with a user field is altered in Tally; its user-field values cannot be stored this time.
  sb::Books altered = books;
  qint64 top = 0;
  for (const auto& v : altered.vouchers) top = std::max<qint64>(top, v.alterId);
  for (const auto& l : altered.ledgers) top = std::max<qint64>(top, l.alterId);
  sb::Ledger* withField = nullptr;
  for (auto& l : altered.ledgers)
    if (!l.udfs.empty()) withField = &l;
  ASSERT_NE(withField, nullptr);
  withField->alterId = ++top;
  withField->udfs.front().values = {"Ramesh"};
  tallyStandin.replaceBooks(altered);
  cloud->failNext["udf_values"] = 1000;
  const auto failure = incremental();
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->contains(u"user fields of ledgers"_s)) << failure->toStdString();
  EXPECT_EQ(logRows().front().status, u"FAILED"_s);

  cloud->failNext.clear();
  const auto again = incremental();
  ASSERT_FALSE(again) << again->toStdString();
  EXPECT_EQ(logRows().front().status, u"OK"_s);
  EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'udf_values' AND row->>'udf_value' = 'Ramesh'"_s),
            u"1"_s);
  expectExactlyTheBooks(altered);
}

// A copy of a voucher under a new GUID of the same shape, dated `date`, altered last.
sb::Voucher postDated(const sb::Voucher& from, const char* date, std::int64_t alterId, char mark) {
  sb::Voucher v = from;
  v.guid.back() = mark;
  v.date = date;
  v.effectiveDate = date;
  v.alterId = alterId;
  v.voucherNumber += "-PD";
  return v;
}

TEST_F(SyncRunStandinTest, APostDatedVoucherReachesTheCloudOnFreshIncrementalAndResumedRuns) {
  // Today is 20 March 2025; the books end on 31 March 2025.
  sb::Books altered = books;
  qint64 top = 0;
  for (const auto& v : altered.vouchers) top = std::max<qint64>(top, v.alterId);
  for (const auto& l : altered.ledgers) top = std::max<qint64>(top, l.alterId);
  const sb::Voucher model = altered.vouchers.back();
  altered.vouchers.push_back(postDated(model, "20250415", ++top, 'x'));
  tallyStandin.replaceBooks(altered);
  ASSERT_FALSE(fullSync());
  EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND row->>'date' = '20250415'"_s), u"1"_s);
  expectExactlyTheBooks(altered);

  // One entered later, dated two years ahead, reaches the cloud on the next incremental run.
  altered.vouchers.push_back(postDated(model, "20270210", ++top, 'y'));
  tallyStandin.replaceBooks(altered);
  ASSERT_FALSE(incremental());
  EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND row->>'date' > '20250331'"_s), u"2"_s);

  // Both lost in the cloud: a resumed run brings them back.
  PgCluster::shared().exec(u"DELETE FROM ingest_rows WHERE tbl LIKE 'voucher%' AND (row->>'date' > '20250331' OR "
                           u"scope IN ('%1', '%2'))"_s.arg(text(altered.vouchers[altered.vouchers.size() - 2].guid),
                                                           text(altered.vouchers.back().guid)));
  ASSERT_EQ(count("vouchers"), sb::totals(books).vouchers);
  ASSERT_FALSE(fullSync(true));
  expectExactlyTheBooks(altered);
}

TEST_F(SyncRunStandinTest, TransientCloudFaultsAreSentAgainAndALastingOneFailsTheRunUntilAResume) {
  struct Case {
    const char* name;
    int every;  // a fault on every n-th ingest request
    int limit;  // at most this many faults
    cloud_standin::Fault fault;
  };
  for (const Case c : {Case{"one 502 on the 40th ingest request", 40, 1, cloud_standin::Fault::Html502},
                       Case{"one dropped connection", 60, 1, cloud_standin::Fault::Drop},
                       Case{"one request in 25 dropped or answered 502", 25, 1000, cloud_standin::Fault::Drop}}) {
    SCOPED_TRACE(c.name);
    int seen = 0, faults = 0;
    const auto conn = QObject::connect(&standin, &cloud_standin::CloudStandin::requestRecorded, [&] {
      if (!standin.requests().back().path.startsWith("/v1/ingest/") || ++seen % c.every != 0 || faults >= c.limit)
        return;
      ++faults;
      standin.queueFault(u"ingest"_s, {faults % 2 ? c.fault : cloud_standin::Fault::Html502});
    });
    const auto failure = fullSync();
    QObject::disconnect(conn);
    ASSERT_GE(faults, 1);
    ASSERT_FALSE(failure) << failure->toStdString();
    expectExactlyTheBooks();
    EXPECT_EQ(logRows().front().status, u"OK"_s);
    EXPECT_EQ(syncState(), u"complete"_s);
  }

  // A failure that outlasts the tries fails the run; a resumed run then completes it.
  cloud->failNext["voucher_ledger_entries"] = IngestApi::kTries;
  const auto failure = fullSync();
  ASSERT_TRUE(failure);
  EXPECT_EQ(logRows().front().status, u"FAILED"_s);
  EXPECT_EQ(syncState(), u"in_progress"_s);
  ASSERT_FALSE(fullSync(true));
  expectExactlyTheBooks();
  EXPECT_EQ(logRows().front().status, u"OK"_s);
}

TEST_F(SyncRunStandinTest, AStoppedRunEndsFailedAndTheNextStartResumesWithoutDoubles) {
  int months = 0;
  const auto stopAt = [&](double, QString m) {
    if (m.endsWith(u" done"_s) && ++months == 10) SyncService::requestStop();
  };
  SyncService s = makeService();
  EXPECT_THROW(run(s.syncAllData(stopAt)), RefusalError);
  EXPECT_TRUE(lastNotes().contains(u"full_sync, error=Sync stopped"_s));
  EXPECT_FALSE(SyncService::isSyncRunning());
  const qint64 partial = count("vouchers");
  EXPECT_GT(partial, 0);
  EXPECT_LT(partial, sb::totals(books).vouchers);

  // Started again: the resumed run reads only the months the cloud lacks.
  const qsizetype from = standin.requests().size();
  ASSERT_FALSE(fullSync(true));
  expectExactlyTheBooks();
  EXPECT_EQ(uploadedVoucherGuids(standin.requests(), from).size(), sb::totals(books).vouchers - partial);
}

TEST_F(SyncRunStandinTest, AnIncrementalRunSendsExactlyTheThreeAlteredVouchers) {
  ASSERT_FALSE(fullSync());
  sb::Books altered = books;
  qint64 top = 0;
  for (const auto& v : altered.vouchers) top = std::max<qint64>(top, v.alterId);
  for (const auto& l : altered.ledgers) top = std::max<qint64>(top, l.alterId);
  QStringList expected;
  for (const std::size_t i : {std::size_t(2), altered.vouchers.size() / 2, altered.vouchers.size() - 1}) {
    altered.vouchers[i].alterId = ++top;
    altered.vouchers[i].narration += " (corrected)";
    expected << text(altered.vouchers[i].guid);
  }
  tallyStandin.replaceBooks(altered);
  const qsizetype from = standin.requests().size();
  messages.clear();
  ASSERT_FALSE(incremental());
  QStringList sent = uploadedVoucherGuids(standin.requests(), from);
  sent.sort();
  expected.sort();
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(logRows().front().voucherCount, 3);
  // A refresh names its dates on every closing upload: nothing else of the cloud's closings is replaced.
  int refreshes = 0;
  for (qsizetype i = from; i < standin.requests().size(); ++i) {
    const auto& r = standin.requests()[i];
    if (r.path.endsWith("/ledgerClosingBalances") || r.path.endsWith("/godownStockClosing")) {
      ++refreshes;
      EXPECT_TRUE(r.json().contains("deleteDates")) << r.path.toStdString();
    }
  }
  EXPECT_GT(refreshes, 0);
  EXPECT_FALSE(messages.contains(u"No changes to refresh"_s));
  EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND row->>'narration' LIKE '%(corrected)'"_s),
            u"3"_s);
  expectExactlyTheBooks();
}

// The masters are taken in one order, each with its progress; an incremental run counts only the altered.
TEST_F(SyncRunStandinTest, TheMastersAreTakenInOrderAndAnIncrementalRunCountsOnlyTheAlteredOnes) {
  using Line = std::pair<double, QString>;
  QList<Line> lines;
  const auto masterLines = [&](qsizetype n) {
    const auto first = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.second == u"Syncing godowns…"_s; });
    return first == lines.end() ? QList<Line>() : lines.mid(first - lines.begin(), n);
  };
  {
    SyncService s = makeService();
    run(s.syncAllData([&](double f, QString m) { lines.append({f, m}); }));
  }
  const QList<Line> full = {{0.02, u"Syncing godowns…"_s},     {0.05, u"Godowns synced"_s},
                            {0.05, u"Syncing units…"_s},       {0.06, u"Syncing groups…"_s},
                            {0.1, u"Groups synced"_s},         {0.12, u"Syncing ledgers…"_s},
                            {0.2, u"Ledgers synced"_s},        {0.22, u"Syncing stock items…"_s},
                            {0.25, u"Stock items synced"_s},   {0.27, u"Syncing stock groups…"_s},
                            {0.32, u"Syncing voucher types…"_s}, {0.4, u"Voucher types synced"_s}};
  EXPECT_EQ(masterLines(full.size()), full);

  sb::Books altered = books;
  qint64 top = 0;
  for (const auto& v : altered.vouchers) top = std::max<qint64>(top, v.alterId);
  for (const auto& l : altered.ledgers) top = std::max<qint64>(top, l.alterId);
  altered.ledgers[1].alterId = top + 1;
  altered.ledgers[1].narration += " (corrected)";
  tallyStandin.replaceBooks(altered);
  lines.clear();
  SyncCounts counts;
  {
    SyncService s = makeService();
    counts = run(s.syncIncrementalData([&](double f, QString m) { lines.append({f, m}); }));
  }
  const QList<Line> incremental = {{0.04, u"Syncing godowns…"_s},     {0.05, u"Syncing units…"_s},
                                   {0.06, u"Syncing groups…"_s},      {0.08, u"Syncing ledgers…"_s},
                                   {0.1, u"Syncing stock items…"_s},  {0.12, u"Syncing stock groups…"_s},
                                   {0.14, u"Syncing voucher types…"_s}, {0.15, u"Syncing vouchers…"_s}};
  EXPECT_EQ(masterLines(incremental.size()), incremental);
  EXPECT_EQ(counts.ledgers, 1);
  EXPECT_EQ(counts.groups, 0);
  EXPECT_EQ(counts.stockItems, 0);
  EXPECT_EQ(counts.voucherTypes, 0);
  EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'ledgers' AND row->>'narration' LIKE '%(corrected)'"_s),
            u"1"_s);
}

TEST_F(SyncRunStandinTest, TheCleanUpsShareOfTheFlagKeepsFullRunsOut) {
  auto release = SyncService::tryTakeRunFlag();
  ASSERT_TRUE(release);
  EXPECT_FALSE(SyncService::tryTakeRunFlag());
  SyncCounts counts;
  ASSERT_FALSE(fullSync(false, &counts));
  EXPECT_TRUE(counts.refused());
  EXPECT_TRUE(logRows().isEmpty());
  (*release)();
  EXPECT_FALSE(SyncService::isSyncRunning());
}

// The books with the vouchers at `indices` deleted, as Tally would hold them after the deletions.
sb::Books without(sb::Books b, std::vector<std::size_t> indices) {
  std::sort(indices.rbegin(), indices.rend());
  for (const std::size_t i : indices) b.vouchers.erase(b.vouchers.begin() + std::ptrdiff_t(i));
  return b;
}

// Indices of the first `n` vouchers dated in [from, to] (yyyyMMdd) for which `pick` holds.
std::vector<std::size_t> vouchersIn(const sb::Books& b, const std::string& from, const std::string& to, std::size_t n,
                                    const std::function<bool(const sb::Voucher&)>& pick = {}) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < b.vouchers.size() && out.size() < n; ++i)
    if (b.vouchers[i].date >= from && b.vouchers[i].date <= to && (!pick || pick(b.vouchers[i]))) out.push_back(i);
  return out;
}

// Three vouchers deleted in Tally, in both years: lists Tally cannot vouch for remove nothing; a sound scan of
// every year from the books' start removes exactly the three, their user-field rows and what they fed.
TEST_F(SyncRunStandinTest, TheCleanUpRemovesExactlyWhatTallyDeletedAndNothingOnAListItCannotTrust) {
  ASSERT_FALSE(fullSyncKept());
  std::vector<std::size_t> gone = vouchersIn(books, "20230401", "20240331", 1, [](const sb::Voucher& v) {
    return !v.udfs.empty() && !v.stockLines.empty();
  });
  for (const std::size_t i : vouchersIn(books, "20230401", "20240331", 1)) gone.push_back(i);
  for (const std::size_t i : vouchersIn(books, "20240401", "20250331", 1)) gone.push_back(i);
  ASSERT_EQ(gone.size(), 3u);
  ASSERT_NE(gone[0], gone[1]);
  tallyStandin.replaceBooks(without(books, gone));
  const qint64 before = count("vouchers");

  struct Case {
    const char* name;
    tally_standin::Fault fault;
    QString message;
  };
  const QString malformed = u"Tally's list for FY 2023-24 holds a voucher without a proper GUID, so nothing was "
                            u"removed. Check that period in Tally and try again."_s;
  for (const Case& c : {Case{"an entry with an empty GUID", tally_standin::Fault::BlankGuid, malformed},
                        Case{"a GUID of another shape", tally_standin::Fault::OddGuid, malformed},
                        Case{"a well-formed list one voucher short", tally_standin::Fault::ShortList,
                             u"Tally's list for FY 2023-24 does not add up, so nothing was removed."_s}}) {
    SCOPED_TRACE(c.name);
    tallyStandin.setFaultOn(c.fault, "AllVouchers", 1);
    const CleanupResult r = cleanUp();
    EXPECT_EQ(r.message.value_or(QString()).toStdString(), c.message.toStdString());
    EXPECT_EQ(r.deleted, 0);
    EXPECT_EQ(count("vouchers"), before);
  }

  tallyStandin.setFault(tally_standin::Fault::None, 0);
  const CleanupResult r = cleanUp();
  EXPECT_EQ(r.message.value_or(QString()).toStdString(), "");
  EXPECT_EQ(r.deleted, 3);
  EXPECT_EQ(r.scanned, int(books.vouchers.size()) - 3);
  EXPECT_EQ(count("vouchers"), before - 3);
  expectSameAsFreshFullRun();
}

// Three vouchers deleted in Tally, and the first GUID of 2024-25's list given in another shape (upper-cased,
// "-X" added) while Tally's count still agrees: nothing is removed, so the voucher Tally still holds stays.
TEST_F(SyncRunStandinTest, CleanUpRefusesAMisshapenGuidFromTally) {
  ASSERT_FALSE(fullSyncKept());
  tallyStandin.replaceBooks(without(books, vouchersIn(books, "20240501", "20250331", 3)));
  const qint64 before = count("vouchers");
  const CleanupResult r = cleanUp({}, [this](CleanupSyncDeps& d) {
    d.tallyGuids = tallyListWith(u"20240401"_s, [](QStringList& l) { l[0] = l[0].toUpper() + u"-X"_s; });
  });
  EXPECT_EQ(r.message.value_or(QString()).toStdString(),
            "Tally's list for FY 2024-25 holds a voucher without a proper GUID, so nothing was removed. Check that "
            "period in Tally and try again.");
  EXPECT_EQ(r.deleted, 0);
  EXPECT_EQ(count("vouchers"), before);
  // Read as Tally gives it, the list removes exactly the three.
  EXPECT_EQ(cleanUp().deleted, 3);
  EXPECT_EQ(count("vouchers"), before - 3);
}

// A voucher removed though Tally still holds it (its list and count one short) is sent again by the very next
// incremental run, which the removal made compare every month.
TEST_F(SyncRunStandinTest, RemovalMarksTheMonthCheckSoTheNextIncrementalRunSendsItBack) {
  ASSERT_FALSE(fullSyncKept());
  const qint64 all = count("vouchers");
  const CleanupResult r = cleanUp({}, [this](CleanupSyncDeps& d) {
    d.tallyGuids = tallyListWith(u"20240401"_s, [](QStringList& l) { l.removeFirst(); });
    d.tallyVoucherCount = [this](QString company, QString f, QString t) -> QCoro::Task<qint64> {
      auto counted = tally->getVoucherCount(company, f, t);
      const qint64 n = co_await std::move(counted);
      co_return f == u"20240401"_s ? n - 1 : n;
    };
  });
  ASSERT_EQ(r.message.value_or(QString()).toStdString(), "");
  ASSERT_EQ(r.deleted, 1);
  ASSERT_EQ(count("vouchers"), all - 1);
  ASSERT_FALSE(incremental());
  expectExactlyTheBooks();
}

// The books end 31 March 2025; a clean-up in 2026 finds no vouchers for 2025-26 and 2026-27 in Tally nor in
// the cloud, and checks the years the books hold.
TEST_F(SyncRunStandinTest, CleanUpOfBooksEndingBeforeTodayChecksTheYearsTheyHold) {
  ASSERT_FALSE(fullSyncKept());
  clock.setNow(QDateTime(QDate(2026, 6, 10), QTime(6, 0), Qt::UTC));
  tallyStandin.replaceBooks(without(books, vouchersIn(books, "20240501", "20250331", 2)));
  const CleanupResult r = cleanUp();
  EXPECT_EQ(r.message.value_or(QString()).toStdString(), "");
  EXPECT_EQ(r.deleted, 2);
  EXPECT_EQ(r.scanned, int(books.vouchers.size()) - 2);
  EXPECT_EQ(count("vouchers"), sb::totals(books).vouchers - 2);
}

TEST_F(SyncRunStandinTest, AHeavyCleanUpAsksFirstAndRemovesOnlyOnceConfirmed) {
  ASSERT_FALSE(fullSyncKept());
  // Six of one year: more than the five a year may lose without asking.
  tallyStandin.replaceBooks(without(books, vouchersIn(books, "20240401", "20250331", 6)));
  const qint64 before = count("vouchers");
  QString code;
  try {
    cleanUp();
    ADD_FAILURE() << "no question was asked";
  } catch (const CleanupNeedsConfirmationError& ask) {
    EXPECT_TRUE(ask.question().startsWith(u"Tally no longer lists 6 of the "_s)) << ask.question().toStdString();
    EXPECT_TRUE(ask.question().contains(u" vouchers of FY 2024-25 that the cloud holds."_s));
    code = ask.confirmation();
  }
  EXPECT_EQ(count("vouchers"), before);
  EXPECT_EQ(cleanUp(code).deleted, 6);
  expectSameAsFreshFullRun();
}

// A clean-up that fails after deleting: the next clean-up, or the next incremental run, rebuilds what the
// deleted vouchers fed.
TEST_F(SyncRunStandinTest, ARebuildOwedByAFailedCleanUpIsDoneByTheNextRun) {
  for (const bool nextIsIncremental : {false, true}) {
    SCOPED_TRACE(nextIsIncremental ? "next: incremental" : "next: clean-up");
    tallyStandin.replaceBooks(books);
    ASSERT_FALSE(fullSync());
    tallyStandin.replaceBooks(without(books, {std::size_t(3), books.vouchers.size() - 4}));
    const qint64 before = count("vouchers");
    tallyStandin.setFaultOn(tally_standin::Fault::HttpStatus, "LedgerClosing");
    EXPECT_THROW(cleanUp(), std::exception);
    EXPECT_EQ(count("vouchers"), before - 2);
    tallyStandin.setFault(tally_standin::Fault::None, 0);
    if (nextIsIncremental) {
      const auto failure = incremental();
      ASSERT_FALSE(failure) << failure->toStdString();
    } else {
      const CleanupResult r = cleanUp();
      EXPECT_EQ(r.message.value_or(QString()).toStdString(), "");
      EXPECT_EQ(r.deleted, 0);
    }
    expectSameAsFreshFullRun();
  }
}

// Edits in Tally, each followed by an incremental run: the cloud ends as a fresh full run of the edited books
// leaves it (closings of every month between an old and a new date, of an item a voucher no longer moves,
// and the ledger masters' balances).
TEST_F(SyncRunStandinTest, AnIncrementalRunAfterEditsLeavesWhatAFreshRunWould) {
  ASSERT_FALSE(fullSyncKept());
  sb::Books edited = books;
  qint64 top = 0;
  for (const auto& v : edited.vouchers) top = std::max<qint64>(top, v.alterId);
  for (const auto& l : edited.ledgers) top = std::max<qint64>(top, l.alterId);
  for (const auto& i : edited.stockItems) top = std::max<qint64>(top, i.alterId);
  struct Edit {
    const char* name;
    std::function<bool(const sb::Voucher&)> pick;
    std::function<void(sb::Voucher&)> apply;
  };
  const Edit edits[] = {
      {"a voucher with stock re-dated from April 2023 to February 2025",
       [](const sb::Voucher& v) { return v.date.rfind("202304", 0) == 0 && !v.stockLines.empty(); },
       [](sb::Voucher& v) { v.date = v.effectiveDate = "20250215"; }},
      {"a stock line removed, its item moved by no other line of the voucher",
       [](const sb::Voucher& v) {
         if (v.stockLines.size() < 2) return false;
         for (std::size_t i = 0; i + 1 < v.stockLines.size(); ++i)
           if (v.stockLines[i].itemName == v.stockLines.back().itemName) return false;
         return true;
       },
       [](sb::Voucher& v) { v.stockLines.pop_back(); }},
      {"two ledger lines' amounts changed",
       [](const sb::Voucher& v) { return v.ledgerLines.size() >= 2 && v.date < "20240401"; },
       [](sb::Voucher& v) {
         v.ledgerLines[0].amount += 123456;
         v.ledgerLines[1].amount -= 123456;
       }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    const auto at = std::find_if(edited.vouchers.begin(), edited.vouchers.end(), e.pick);
    ASSERT_NE(at, edited.vouchers.end());
    e.apply(*at);
    at->alterId = ++top;
    at->narration += " (edited)";
    tallyStandin.replaceBooks(edited);
    const auto failure = incremental();
    ASSERT_FALSE(failure) << failure->toStdString();
    expectSameAsFreshFullRun();
  }
}

// Tally's replies as they come, except that every Trial Balance ends with its first line's name once more,
// carrying the second line's figures. Remembers, per period, the two names.
class RepeatedNameTransport final : public TallyTransport {
 public:
  struct Repeat {
    QString from, to, first, second;
  };
  QList<Repeat> repeats;

  QCoro::Task<TallyHttpReply> post(QUrl url, QByteArray body, TallyPostLimits limits) override {
    TallyHttpReply reply = co_await net_.post(std::move(url), body, limits);
    if (!body.contains("<ID>Trial Balance</ID>")) co_return reply;
    QByteArray& b = reply.body;
    const qsizetype first = b.indexOf("<DSPACCNAME>");
    const qsizetype second = first < 0 ? -1 : b.indexOf("<DSPACCNAME>", first + 1);
    const qsizetype end = b.lastIndexOf("</ENVELOPE>");
    if (second < 0 || end < 0) co_return reply;
    const qsizetype third = b.indexOf("<DSPACCNAME>", second + 1);
    const QByteArray firstName = b.mid(first, b.indexOf("</DSPACCNAME>", first) + 13 - first);
    const qsizetype secondNameEnd = b.indexOf("</DSPACCNAME>", second) + 13;
    const QByteArray secondFigures = b.mid(secondNameEnd, (third < 0 ? end : third) - secondNameEnd);
    repeats.append({between(body, "<SVFROMDATE>", "</SVFROMDATE>"), between(body, "<SVTODATE>", "</SVTODATE>"),
                    between(b.mid(first), "<DSPDISPNAME>", "</DSPDISPNAME>"),
                    between(b.mid(second), "<DSPDISPNAME>", "</DSPDISPNAME>")});
    b.insert(end, firstName + secondFigures);
    co_return reply;
  }

 private:
  static QString between(const QByteArray& text, const char* open, const char* close) {
    const qsizetype from = text.indexOf(open) + qsizetype(std::strlen(open));
    return QString::fromUtf8(text.mid(from, text.indexOf(close, from) - from)).replace(u"&amp;"_s, u"&"_s).trimmed();
  }
  NetworkTallyTransport net_;
};

// The report step: a report type Tally fails to give never costs the other types or periods, and of two
// lines with one name in one report the later is kept.
TEST_F(SyncRunStandinTest, TheReportStepGoesOnPastAFailedTypeAndKeepsTheLaterOfTwoSameNamedLines) {
  ASSERT_FALSE(fullSyncKept());
  PgCluster& pg = PgCluster::shared();
  pg.exec(u"DROP TABLE IF EXISTS reports_before"_s);
  pg.exec(u"CREATE TABLE reports_before AS SELECT row - 'created_at' - 'updated_at' AS row FROM ingest_rows "
          u"WHERE tbl = 'reports'"_s);
  const auto reportsDiffer = [&](const char* types) {
    return value(u"SELECT count(*) FROM ((SELECT row FROM reports_before WHERE row->>'type' IN (%1) EXCEPT ALL "
                 u"SELECT row - 'created_at' - 'updated_at' FROM ingest_rows WHERE tbl = 'reports' AND row->>'type' "
                 u"IN (%1)) UNION ALL (SELECT row - 'created_at' - 'updated_at' FROM ingest_rows WHERE tbl = "
                 u"'reports' AND row->>'type' IN (%1) EXCEPT ALL SELECT row FROM reports_before WHERE row->>'type' "
                 u"IN (%1))) d"_s.arg(QLatin1String(types)))
        .toLongLong();
  };
  const QString guid = text(books.company.guid);
  const QString name = text(books.company.name);
  const QString start = text(books.company.startingFrom);

  // Tally fails every Profit and Loss: the Balance Sheets and Trial Balances of every period still arrive whole.
  pg.exec(u"DELETE FROM ingest_rows WHERE tbl = 'reports'"_s);
  tallyStandin.setFaultOn(tally_standin::Fault::HttpStatus, "<ID>Profit and Loss</ID>");
  ReportSyncService reports(*tally, *service);
  const ReportSyncResult failed = run(reports.syncReports(guid, name, {}, start));
  tallyStandin.setFault(tally_standin::Fault::None, 0);
  EXPECT_GT(failed.periods, 12);
  EXPECT_EQ(failed.failures.size(), failed.periods);
  EXPECT_GT(count("reports"), 0);
  EXPECT_EQ(reportsDiffer("'BalanceSheet', 'TrialBalance'"), 0);
  EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'reports' AND row->>'type' = 'ProfitLoss'"_s), u"0"_s);

  // Each Trial Balance names its first line twice, the second time with the figures of its second line.
  auto transport = std::make_shared<RepeatedNameTransport>();
  TallyServiceOptions options;
  options.transport = transport;
  options.stallLimit = std::chrono::milliseconds(5000);
  TallyService repeating(options);
  ReportSyncService again(repeating, *service);
  const ReportSyncResult r = run(again.syncReports(guid, name, {}, start));
  EXPECT_TRUE(r.failures.isEmpty());
  EXPECT_EQ(reportsDiffer("'BalanceSheet', 'ProfitLoss'"), 0);
  ASSERT_EQ(transport->repeats.size(), r.periods);
  const auto figures = [&](const char* table, const QString& from, const QString& to, const QString& line) {
    return value(u"SELECT string_agg(concat_ws('/', row->>'amount', row->>'debit', row->>'credit'), ' ') FROM %1 "
                 u"WHERE %2 row->>'type' = 'TrialBalance' AND row->>'start_date' = '%3' AND row->>'end_date' = '%4' "
                 u"AND row->>'name' = '%5'"_s.arg(QLatin1String(table),
                                                 QLatin1String(QByteArrayView(table) == "ingest_rows" ? "tbl = 'reports' AND" : ""),
                                                 from, to, QString(line).replace(u"'"_s, u"''"_s)));
  };
  int differing = 0;
  for (const auto& rep : transport->repeats) {
    SCOPED_TRACE((rep.from + u".."_s + rep.to + u" "_s + rep.first).toStdString());
    const QString kept = figures("ingest_rows", rep.from, rep.to, rep.first);
    EXPECT_FALSE(kept.contains(u' ')) << "one row for the name: " << kept.toStdString();
    EXPECT_EQ(kept.toStdString(), figures("ingest_rows", rep.from, rep.to, rep.second).toStdString());
    if (figures("reports_before", rep.from, rep.to, rep.first) != kept) ++differing;
  }
  EXPECT_GT(differing, 0);  // the later line's figures differ from the earlier's somewhere
}

// The books with `n` vouchers altered anew in Tally, the ones listed first given the highest alteration
// ids, each narration marked with `round`.
sb::Books alteredVouchers(sb::Books b, std::size_t n, int round) {
  std::int64_t top = b.lastAlterId;
  for (const auto& v : b.vouchers) top = std::max(top, v.alterId);
  top += std::int64_t(n);
  for (std::size_t i = 0; i < n && i < b.vouchers.size(); ++i) {
    b.vouchers[i].alterId = top - std::int64_t(i);
    b.vouchers[i].narration = "round " + std::to_string(round);
  }
  b.lastAlterId = top;
  return b;
}

// The kill points are dealt out to a few slices, each after the same full run, so they run side by side: slice
// s kills the run at the k-th request for k = s + 1, s + 1 + kKillSlices, ... until k is past the vouchers.
constexpr int kKillSlices = 8;
class KilledIncrementalRunTest : public MediumBooksSyncTest, public testing::WithParamInterface<int> {};

TEST_P(KilledIncrementalRunTest, AnIncrementalRunKilledBetweenAnyTwoRequestsLeavesNoVoucherStaleForTheNext) {
  ASSERT_FALSE(fullSyncKept());
  constexpr std::size_t kAltered = 600;  // two requests of voucher rows
  sb::Books current = books;
  int killedRuns = 0;
  for (int k = 1 + GetParam();; k += kKillSlices) {
    SCOPED_TRACE(k);
    current = alteredVouchers(current, kAltered, k);
    tallyStandin.replaceBooks(current);
    // The k-th upload of rows in the run that starts a table (or is a request of voucher rows) and every try
    // of it is lost, and so is anything the run does after: as if the program were killed just before it.
    int seen = 0;
    bool killed = false;
    QByteArray killedAt, previous;
    const auto conn = QObject::connect(&standin, &cloud_standin::CloudStandin::requestRecorded, [&] {
      const auto& r = standin.requests().back();
      if (killed) {
        standin.queueFault(r.path.startsWith("/v1/ingest/") ? u"ingest"_s : u"*"_s, {cloud_standin::Fault::Drop});
        return;
      }
      if (!r.path.startsWith("/v1/ingest/") || r.path.startsWith("/v1/ingest/ops/")) return;
      const bool boundary = r.path != previous || r.path == "/v1/ingest/vouchers";
      previous = r.path;
      if (!boundary || ++seen != k) return;
      killed = true;
      killedAt = r.path;
      standin.queueFault(u"ingest"_s, {cloud_standin::Fault::Drop});
    });
    const auto failure = incremental();
    QObject::disconnect(conn);
    // Past the vouchers: what follows is the closings, which a later run rebuilds in any case.
    if (!killed || killedAt.endsWith("/ledgerClosingBalances") || killedAt.endsWith("/stockItemClosingBalance") ||
        killedAt.endsWith("/godownStockClosing"))
      break;
    ASSERT_TRUE(failure) << killedAt.toStdString();
    ++killedRuns;
    // The killed run's hold on the company runs out.
    PgCluster::shared().exec(u"UPDATE ingest_leases SET expires_at = clock_timestamp() - interval '1 second'"_s);
    ASSERT_FALSE(incremental()) << "after a kill at " << killedAt.toStdString();
    EXPECT_EQ(value(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND row->>'narration' = 'round %1'"_s.arg(k)),
              QString::number(kAltered))
        << "after a kill at " << killedAt.toStdString();
    expectExactlyTheBooks(current);
    if (HasFailure()) break;
  }
  EXPECT_GT(killedRuns, 0) << "no kill point before the closings";
}

INSTANTIATE_TEST_SUITE_P(Slices, KilledIncrementalRunTest, testing::Range(0, kKillSlices));

TEST_F(SyncRunStandinTest, VouchersTheCloudLostAreSentAgainByTheScheduledMonthCheckAndAfterARemoval) {
  ASSERT_FALSE(fullSyncKept());
  const auto lose = [](int n) {
    PgCluster::shared().exec(
        u"WITH gone AS (SELECT key FROM ingest_rows WHERE tbl = 'vouchers' ORDER BY key LIMIT %1) "
        u"DELETE FROM ingest_rows WHERE (tbl = 'vouchers' AND key IN (SELECT key FROM gone)) OR "
        u"(tbl LIKE 'voucher_%' AND scope IN (SELECT key FROM gone))"_s.arg(n));
  };
  lose(5);
  ASSERT_EQ(count("vouchers"), sb::totals(books).vouchers - 5);
  // Just after a full run the month check is not due: the run reads only what Tally changed.
  ASSERT_FALSE(incremental());
  EXPECT_EQ(count("vouchers"), sb::totals(books).vouchers - 5);

  // A day on, the incremental run compares every month and sends the five again, lines included.
  clock.advance(std::chrono::hours(25));
  ASSERT_FALSE(incremental());
  expectExactlyTheBooks();
  EXPECT_EQ(logRows().front().voucherCount, 5);
  const auto digest = tableDigest();
  const auto fresh = freshRunDigest();
  EXPECT_EQ(digest, fresh);

  // Vouchers removed from the cloud (by a clean-up): the very next incremental run compares every month.
  lose(3);
  SyncService::noteVouchersRemoved(text(books.company.guid));
  ASSERT_FALSE(incremental());
  expectExactlyTheBooks();
}

TEST_F(SyncRunStandinTest, TwoProcessesNeverSyncOneCompanyAtOnce) {
  store->setLeaseSeconds(2);
  // A slow Tally, so the first run is still going when the others start.
  tallyStandin.setTrickleGap(10);
  tallyStandin.setFault(tally_standin::Fault::Trickle);
  auto first = startChild(u"full"_s);
  ASSERT_TRUE(first->waitForLine(u"May 2023 done"_s));
  // A second process of the same computer, and one of another computer, which is named.
  auto second = startChild(u"full"_s);
  const QString refused = second->result();
  EXPECT_EQ(refused, u"RESULT FAILED A sync of this company is already running on this device."_s);
  auto elsewhere = startChild(u"full"_s, u"pc-other"_s, u"Accounts Laptop"_s);
  EXPECT_EQ(elsewhere->result(), u"RESULT FAILED A sync of this company is running on another device (Office PC)."_s);
  // Both were refused while the first still ran: it may finish at Tally's full speed.
  tallyStandin.setFault(tally_standin::Fault::None);
  EXPECT_EQ(first->result(), u"RESULT OK"_s);
  // The others reset and wrote nothing: the cloud holds exactly the books the first one sent.
  expectExactlyTheBooks();
  EXPECT_EQ(syncState(), u"complete"_s);
  EXPECT_EQ(logText().count(u"full_sync, error=A sync of this company is"_s), 2);
}

// A run killed half-way leaves its hold behind. Another computer is refused, naming this one, until the hold
// runs out; this computer takes it over at once, and the killed run is in the log as interrupted.
TEST_F(SyncRunStandinTest, SameDeviceTakesOverItsOwnHold) {
  store->setLeaseSeconds(120);
  // As in the kill-at-any-stage case: the child waits on this process, so a short gap still lands the kill.
  tallyStandin.setTrickleGap(1);
  tallyStandin.setFault(tally_standin::Fault::Trickle);
  auto killed = startChild(u"full"_s);
  ASSERT_TRUE(killed->waitForLine(u"May 2023 done"_s));
  killed->kill();
  tallyStandin.setFault(tally_standin::Fault::None);

  auto elsewhere = startChild(u"resume"_s, u"pc-other"_s, u"Accounts Laptop"_s);
  EXPECT_EQ(elsewhere->result(), u"RESULT FAILED A sync of this company is running on another device (Office PC)."_s);

  QElapsedTimer took;
  took.start();
  auto again = startChild(u"resume"_s);
  EXPECT_EQ(again->result(), u"RESULT OK"_s);
  EXPECT_LT(took.elapsed(), 100000);  // well inside the 120 s the hold would have lasted
  expectExactlyTheBooks();
  EXPECT_EQ(syncState(), u"complete"_s);
  EXPECT_EQ(logText().count(u"full_sync, error=Interrupted: the run stopped before it finished"_s), 1);
  EXPECT_EQ(logRows().front().status, u"OK"_s);
  // Given back at the end, with the name of the computer that held it.
  EXPECT_EQ(value(u"SELECT count(*) FROM ingest_leases"_s), u"0"_s);
}

// The books all sent but the answer to the closing "complete" lost: the command says what is known and ends 4;
// the next run confirms it.
TEST_F(SyncRunStandinTest, ALostCompleteReplySaysTheBooksWereSent) {
  int completes = 0;
  // The first "complete" is dropped unanswered (the fault is taken by the request being recorded).
  const auto conn = QObject::connect(&standin, &cloud_standin::CloudStandin::requestRecorded, [&] {
    const auto& r = standin.requests().back();
    if (r.path.endsWith("/setCompanySyncProcess") && r.json().value("state", std::string()) == "complete" &&
        completes++ == 0)
      standin.queueFault(u"setCompanySyncProcess"_s, {cloud_standin::Fault::Drop});
  });
  testing::internal::CaptureStdout();
  const int code = run(runFullSyncCommand(false, serviceDeps()));
  const std::string out = testing::internal::GetCapturedStdout();
  QObject::disconnect(conn);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(code, 4) << out;
  EXPECT_NE(out.find("The books were sent to the cloud, but its confirmation that the sync is complete was not "
                     "received. Run the sync again to confirm it.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("All data synced"), std::string::npos) << out;
  EXPECT_EQ(out.find("Sync failed"), std::string::npos) << out;
  expectExactlyTheBooks();
  ASSERT_FALSE(fullSync(true));
  EXPECT_EQ(syncState(), u"complete"_s);
}

TEST_F(SyncRunStandinTest, ARunThatLosesItsHoldStopsSaysSoAndNeverReportsSuccess) {
  int months = 0;
  // Another device takes the company over while this run writes its vouchers.
  const auto takeOver = [&](double, QString m) {
    if (m.endsWith(u" done"_s) && ++months == 4)
      PgCluster::shared().exec(u"UPDATE ingest_leases SET lease_id = 'another-device', "
                               u"expires_at = clock_timestamp() + interval '1 hour'"_s);
  };
  SyncService s = makeService();
  try {
    run(s.syncAllData(takeOver));
    ADD_FAILURE() << "the run must not end OK";
  } catch (const std::exception& e) {
    EXPECT_TRUE(errorText(e).contains(u"lost its hold on the company"_s)) << errorText(e).toStdString();
  }
  EXPECT_EQ(logRows().front().status, u"FAILED"_s);
  EXPECT_NE(syncState(), u"complete"_s);
  // Whoever holds the company now is not disturbed; once it is done, a resumed run completes the books.
  EXPECT_EQ(value(u"SELECT lease_id FROM ingest_leases"_s), u"another-device"_s);
  PgCluster::shared().exec(u"DELETE FROM ingest_leases"_s);
  ASSERT_FALSE(fullSync(true));
  expectExactlyTheBooks();
}

TEST_F(SyncRunStandinTest, KilledAtAnyStageAResumedRunLeavesEveryTableAsAFreshFullRunDoes) {
  store->setLeaseSeconds(1);
  const auto reference = freshRunDigest();
  ASSERT_FALSE(reference.empty());
  ASSERT_GT(reference.count("udf_descriptions"), 0u);
  int interrupted = 0;
  for (const char* stage : {"Syncing groups", "Syncing ledgers", "Syncing stock items", "Jun 2023 done",
                            "Building stock closing snapshots", "Building ledger closing snapshots",
                            "Syncing reports"}) {
    SCOPED_TRACE(stage);
    // The child waits on this process for every reply, so the kill lands at the line however short the
    // gap; a millisecond keeps the walk to the late stages short.
    tallyStandin.setTrickleGap(1);
    tallyStandin.setFault(tally_standin::Fault::Trickle);
    auto child = startChild(u"full"_s);
    ASSERT_TRUE(child->waitForLine(QString::fromUtf8(stage)));
    child->kill();
    tallyStandin.setFault(tally_standin::Fault::None);
    // The killed run's hold on the company runs out.
    PgCluster::shared().exec(u"UPDATE ingest_leases SET expires_at = clock_timestamp() - interval '1 second'"_s);
    const auto resumed = fullSync(true);
    ASSERT_FALSE(resumed) << resumed->toStdString();
    EXPECT_EQ(tableDigest(), reference);
    EXPECT_EQ(logText().count(u"full_sync, error=Interrupted"_s), ++interrupted);
  }
}

}  // namespace sync_run_standin_test
