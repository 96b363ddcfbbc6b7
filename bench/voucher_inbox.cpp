// The phone-voucher inbox over a local inbox of 5,000 rows (two years of history, one in ten with items):
//   first frame    the page with all rows against the page with 10 (goal: at most twice; only the rows in
//                  view are built)
//   filter, select a filter tap and a selection to their next frame (goal: under 16 ms each)
//   mirror         a cloud list of 499 rows mirrored into the 5,000-row table (goal: under 200 ms)
//   write run      50 vouchers queued by the phone, written by one run against the cloud stand-in (its queue on
//                  PostgreSQL) and the Tally stand-in on loopback (goal: under 100 ms a voucher)
// Each figure is the median of the runs, printed beside its goal.
//   cmake --build build --target bench_voucher_inbox && build/bench_voucher_inbox
#include "core/async.h"
#include "bench_kit.h"
#include "core/call_route.h"
#include "database/database_helper.h"
#include "services/api/queue_api.h"
#include "services/tally_writer/tally_master_writer_service.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "services/voucher_inbox/mobile_voucher_inbox_service.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/voucher_queue.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/workspace_cloud.h"
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"
#include "services/voucher_inbox/local_voucher_inbox_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace voucher_inbox;
using voucher_queue::QueueEntry;
using voucher_queue::QueueItem;

namespace {

const QString kCo = QStringLiteral("bff45479-acb8-45f1-8cb0-fc144b6c928d");

// Builds a payload from the index alone, so a local row and a cloud row with the same index carry
// the same voucher. Row 20 is a sale of 120 to l-party-20, dated 20230421; row 21 is a receipt of
// 121.
voucher_queue::VoucherQueuePayload payloadOf(int i) {
  voucher_queue::VoucherQueuePayload p;
  // The offset runs from 0 to 729 days, 1 April 2023 to 30 March 2025; row 730 starts again at the
  // first day.
  const QDate day = QDate(2023, 4, 1).addDays(i % 730);
  p.voucherTypeGuid = i % 10 == 0 ? QStringLiteral("vt-sales") : QStringLiteral("vt-rcpt");
  p.date = day.toString(QStringLiteral("yyyyMMdd"));
  p.partyLedgerGuid = QStringLiteral("l-party-%1").arg(i % 200);
  // Amounts run from 100 to 1096 and are never zero; row 997 is back at 100.
  const double amount = 100 + i % 997;
  if (i % 10 == 0) {
    p.salesLedgerGuid = QStringLiteral("l-sales");
    // Quantity 2 at half the amount brings the item line to the same total as the party's entry:
    // for row 20, 2 x 60 = 120. The party GUID is an optional, dereferenced below, so it has to be
    // set before this branch.
    p.items = {QueueItem{QStringLiteral("s-%1").arg(i % 50), {}, 2, amount / 2, {}, {}}};
    p.entries = {QueueEntry{*p.partyLedgerGuid, true, amount, {}, {}}};
  } else {
    // A receipt has no items, so it needs both sides as entries: the same amount on cash and on
    // the party, with opposite flags.
    p.entries = {QueueEntry{QStringLiteral("l-cash"), true, amount, {}, {}},
                 QueueEntry{*p.partyLedgerGuid, false, amount, {}, {}}};
  }
  return p;
}

std::vector<LocalInboxVoucher> localRows(int n) {
  std::vector<LocalInboxVoucher> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    LocalInboxVoucher r;
    // Padded to five digits, as in cloudRows, so the mirror meets the ids already stored and the
    // selections in main can name a row outright: index 3 is rid-00003.
    r.remoteId = QStringLiteral("rid-%1").arg(i, 5, 10, QLatin1Char('0'));
    r.companyGuid = kCo;
    r.payload = payloadOf(i);
    r.voucherDate = r.payload.date;
    // The test for 7 comes first, so row 91, a multiple of both 7 and 13, is a success and not a
    // failure. Of the ten-row list, rows 0 and 7 are successes and the rest are pending. The cloud
    // status below repeats the test for 7, so posted goes with success alone.
    r.localStatus = i % 7 == 0 ? QStringLiteral("success") : i % 13 == 0 ? QStringLiteral("failed") : QStringLiteral("pending");
    r.cloudStatus = i % 7 == 0 ? QStringLiteral("posted") : QStringLiteral("queued");
    r.fetchedAt = QDateTime(QDate(2023, 4, 1).addDays(i % 730), QTime(9, 0)).toString(Qt::ISODateWithMs);
    out.push_back(std::move(r));
  }
  return out;
}

// Rows [from, from + n) as the cloud would list them, all queued. Ids and payloads follow the same
// index rule as localRows.
std::vector<voucher_queue::PendingVoucherRow> cloudRows(int from, int n) {
  std::vector<voucher_queue::PendingVoucherRow> out;
  for (int i = from; i < from + n; ++i) {
    voucher_queue::PendingVoucherRow r;
    r.remoteId = QStringLiteral("rid-%1").arg(i, 5, 10, QLatin1Char('0'));
    r.userId = QStringLiteral("clerk@example.com");
    r.companyGuid = kCo;
    r.payload = payloadOf(i);
    r.status = QStringLiteral("queued");
    r.createdAt = QDateTime(QDate(2023, 4, 1).addDays(i % 730), QTime(9, 0), Qt::UTC);
    out.push_back(std::move(r));
  }
  return out;
}

// The inbox service's calls the page makes here: this PC's id and no new masters.
class BenchInboxOps final : public InboxOps {
 public:
  // The base gets a null pointer, so a call that reaches the page through this class has to be
  // overridden here to have an answer of its own.
  BenchInboxOps() : InboxOps(nullptr) {}
  QCoro::Task<QString> thisPcId() override { co_return QStringLiteral("pc-bench"); }
  QCoro::Task<std::vector<InboxNewMaster>> listNewMasters(QString, std::optional<QString>) override { co_return {}; }
};

// The bench company, no signed-in user (no fetch), the local rows, no names and no snack.
class BenchInboxServices final : public VoucherInboxServices {
 public:
  explicit BenchInboxServices(std::shared_ptr<std::vector<LocalInboxVoucher>> rows) : rows_(std::move(rows)) {}
  InboxOpsPtr open() override { return std::make_shared<BenchInboxOps>(); }
  // Has to be the company the rows were made for, since listRows below hands back its rows without
  // looking at the GUID it is asked for.
  QCoro::Task<std::optional<QString>> selectedCompanyGuid() override { co_return std::optional<QString>(kCo); }
  QCoro::Task<std::optional<QString>> companyName(QString) override {
    co_return std::optional<QString>(QStringLiteral("Bench Co"));
  }
  QCoro::Task<std::optional<QString>> userEmail() override { co_return std::nullopt; }  // no fetch
  QCoro::Task<std::vector<LocalInboxVoucher>> listRows(QString) override {
    // Hands out a copy, because the same vector serves each page of the bench. Copying the rows is
    // therefore part of the first-frame figure.
    co_return std::vector<LocalInboxVoucher>(*rows_);
  }
  QCoro::Task<voucher_queue::InboxNameBook> loadNames(QStringList) override { co_return voucher_queue::InboxNameBook{}; }
  void snack(const QString&, bool) override {}

 private:
  std::shared_ptr<std::vector<LocalInboxVoucher>> rows_;
};

VoucherInboxServicesPtr servicesOver(std::shared_ptr<std::vector<LocalInboxVoucher>> rows) {
  return std::make_shared<BenchInboxServices>(std::move(rows));
}

// Asks for a new frame and pumps events until the window reports it swapped. The signal is
// connected before the request so the swap can't be missed, and disconnected at the end because
// the lambda writes to a local of this call. The window must be showing, or no swap comes to end
// the loop.
void waitFrame(QQuickWindow& w) {
  bool framed = false;
  auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, &w, [&] { framed = true; });
  w.requestUpdate();
  while (!framed) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QObject::disconnect(c);
}

// Owns the window and the page made in it. The destructor's body runs before the members are
// destroyed, so the page is deleted while its window still exists. The state pointer is borrowed
// from the page and is not deleted here.
struct Page {
  QQuickWindow window;
  QObject* made = nullptr;
  MobileVoucherInboxScreenState* state = nullptr;
  ~Page() { delete made; }
};

// From making the page to its first frame with the list loaded, in milliseconds.
double firstFrameMs(QQmlEngine& engine, std::shared_ptr<std::vector<LocalInboxVoucher>> rows, Page& page) {
  // The window is shown and the component loaded before the clock starts, so the figure covers
  // making the page, loading its rows and drawing them, but not opening a window.
  page.window.resize(1280, 800);
  page.window.show();
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velmora/VoucherInbox/MobileVoucherInboxScreen.qml")));
  QElapsedTimer t;
  t.start();
  // Creation is split in two so that the state can be given its services before completeCreate
  // runs the page's completion handlers. With a plain create() those would run before the bench's
  // services were in place.
  page.made = component.beginCreate(engine.rootContext());
  if (!page.made) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return -1;
  }
  qobject_cast<QQuickItem*>(page.made)->setParentItem(page.window.contentItem());
  qobject_cast<QQuickItem*>(page.made)->setSize(QSizeF(1280, 800));
  page.state = page.made->property("screenState").value<MobileVoucherInboxScreenState*>();
  page.state->setServices(servicesOver(rows));
  component.completeCreate();
  while (page.state->busyLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Waits for a frame requested after loading has ended; an earlier frame could have been drawn
  // while the list was still loading.
  waitFrame(page.window);
  return t.nsecsElapsed() / 1e6;
}

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: of 28 filter times, the one at index 14. The list must not be empty.
double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

// Milliseconds a voucher for one run of 50 receipts queued by clerk@example.com.
double writeRunMsPerVoucher() {
  namespace sb = sample_books;
  WorkspaceCloud cloud;
  tally_standin::TallyStandin tally(tally_standin::booksNamed(7, "Bench Traders"));
  if (!tally.start()) return -1;
  PgCluster& pg = PgCluster::shared();
  // The cluster is shared, so vouchers queued by an earlier run could still be in these tables and
  // would be fetched with the 50. They are dropped before the store and the queue routes are set
  // up on it.
  pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases, voucher_queue"));
  cloud_standin::IngestStore ingestStore(pg.connection());
  auto ingest = std::make_shared<cloud_standin::IngestCloud>();
  ingest->store = &ingestStore;
  ingest->workspaces = cloud.book;
  auto queue = std::make_shared<cloud_standin::VoucherQueueCloud>();
  queue->ingest = ingest;
  queue->now = [&] { return cloud.clock.nowUtc(); };
  cloud_standin::registerVoucherQueueRoutes(cloud.standin, queue);
  const sb::Books& b = tally.books();
  ingestStore.handle("company", Json{{"company", {{"company_guid", b.company.guid}, {"company_name", b.company.name},
                                                  {"user_id", "owner@example.com"}}}},
                     "ws-1");
  waitForTask(cloud.service->selectAccount(cloud.membershipOf("ws-1")));
  cloud.standin.addToken("tok-2", QStringLiteral("clerk@example.com"));
  cloud.book->accounts.push_back({{"account_id", "ws-1"}, {"account_name", "Sharma Traders"},
                                  {"user_email", "clerk@example.com"}, {"role", "data_operator"}, {"status", "active"},
                                  {"permissions", Json::object()}});
  ApiClient::Options options;
  options.baseUrl = cloud.standin.baseUrl();
  ApiClient clerk(std::make_shared<QtHttpTransport>(), std::make_shared<StaticAuthTokens>(TokenResult::ok("tok-2")), options);
  // The route holds the clerk's client by reference, so the client has to outlive phoneApi.
  QueueApi phoneApi(makeCallRoute([&](QString path, Json body) { return clerk.post(path, body); }));
  voucher_queue::CloudVoucherQueueService phone(phoneApi);
  QueueApi pcApi;
  voucher_queue::CloudVoucherQueueService pcQueue(pcApi);

  Json m{{"company", {{"company_name", b.company.name}}}, {"voucher_types", Json::array()}, {"ledgers", Json::array()}};
  for (const auto& t : b.voucherTypes) m["voucher_types"].push_back({{"voucher_type_guid", t.guid}, {"name", t.name}});
  std::string cash, debtor, receiptType;
  for (const auto& l : b.ledgers) {
    m["ledgers"].push_back({{"ledger_guid", l.guid}, {"name", l.name}, {"is_billwise_on", 0}});
    // Takes the first ledger directly under the group; one in a subgroup has another parent name
    // and is passed over.
    if (cash.empty() && l.parent == "Cash-in-Hand") cash = l.guid;
    if (debtor.empty() && l.parent == "Sundry Debtors") debtor = l.guid;
  }
  for (const auto& t : b.voucherTypes)
    if (t.name == "Receipt") receiptType = t.guid;
  const VoucherMasters masters = VoucherMasters::fromJson(m);

  DatabaseHelper helper(DatabaseHelper::Options{cloud.home.path(), QString()});
  LocalVoucherInboxService store(&helper);
  MobileVoucherInboxService::Deps d;
  // The queue and the store are passed as plain pointers to locals. Both are declared before the
  // service, so they are destroyed after it.
  d.queue = &pcQueue;
  d.store = &store;
  d.voucherWriter = std::make_shared<tally_writer::TallyVoucherWriterService>(tally_writer::TallyWriterOptions{tally.url()});
  d.masterWriter = std::make_shared<tally_writer::TallyMasterWriterService>(tally_writer::TallyWriterOptions{tally.url()});
  // Answers with a copy of the masters built above, so the timed run makes no request for them.
  d.fetchMasters = [masters](QString) -> QCoro::Task<VoucherMasters> { co_return VoucherMasters(masters); };
  MobileVoucherInboxService service(std::move(d));
  const QString company = QString::fromStdString(b.company.guid);
  // Fifty receipts of 100 to 149, each with a freshly generated remote id so that they queue as
  // separate vouchers.
  for (int i = 0; i < 50; ++i) {
    voucher_queue::VoucherQueuePayload p;
    p.voucherTypeGuid = QString::fromStdString(receiptType);
    p.date = QStringLiteral("20240610");
    p.partyLedgerGuid = QString::fromStdString(debtor);
    p.entries = {QueueEntry{QString::fromStdString(cash), true, 100.0 + i, {}, {}},
                 QueueEntry{QString::fromStdString(debtor), false, 100.0 + i, {}, {}}};
    waitForTask(phone.enqueue(voucher_queue::PendingVoucher{tally_writer::TallyVoucherWriterService::generateRemoteId(),
                                                           QStringLiteral("clerk@example.com"), company, p}));
  }
  // Brings the queued vouchers into the local store before the clock starts, so the figure leaves
  // out the fetch.
  waitForTask(service.fetchNew(company, QStringLiteral("owner@example.com")));
  QElapsedTimer t;
  t.start();
  const WriteResult r = waitForTask(service.writePending(std::nullopt, company, {}));
  const double ms = t.nsecsElapsed() / 1e6;
  waitForTask(helper.close());
  // The divisor below stays 50 whatever was posted, so this line tells the reader when the figure
  // covers fewer vouchers.
  if (r.posted != 50) std::printf("  (the run wrote %d of 50)\n", r.posted);
  return ms / 50;
}

}  // namespace

int main(int argc, char** argv) {
  // The platform, the render loop and the home folder are read from the environment, so they are
  // set before the application object and the first window exist. The basic loop draws on the GUI
  // thread, the one waitFrame pumps.
  bench_kit::offscreenUnlessSet();
  qputenv("QSG_RENDER_LOOP", "basic");
  // A temporary home keeps the bench's database apart from the user's own data; the folder is
  // removed when main returns.
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toUtf8());
  QGuiApplication app(argc, argv);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  const int runs = bench_kit::runsAsked(7);

  auto all = std::make_shared<std::vector<LocalInboxVoucher>>(localRows(5000));
  auto ten = std::make_shared<std::vector<LocalInboxVoucher>>(localRows(10));
  for (int i = 0; i < 2; ++i) {  // the engine's first loads of the views and fonts
    Page warm;
    firstFrameMs(engine, ten, warm);
  }
  std::vector<double> tenMs, allMs, filterMs, selectMs;
  for (int i = 0; i < runs; ++i) {
    {
      // The ten-row page lives in its own block, so it is gone before the page with all rows is
      // made and timed.
      Page p;
      tenMs.push_back(firstFrameMs(engine, ten, p));
    }
    Page p;
    allMs.push_back(firstFrameMs(engine, all, p));
    // Four different values in a row, so each tap after the first changes the filter. The round
    // ends on 0, which is the filter in force for the selections below.
    for (int f : {1, 2, 3, 0}) {
      QElapsedTimer t;
      t.start();
      p.state->setFilter(f);
      waitFrame(p.window);
      filterMs.push_back(t.nsecsElapsed() / 1e6);
    }
    // These ids exist only in the 5,000-row list. All three rows are pending; row 20 is a sale
    // with an item, rows 3 and 41 are receipts.
    for (const char* id : {"rid-00003", "rid-00020", "rid-00041"}) {
      QElapsedTimer t;
      t.start();
      p.state->select(QString::fromLatin1(id));
      waitFrame(p.window);
      selectMs.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  const double a = medianOf(allMs), b = medianOf(tenMs);
  std::printf("first frame: 5,000 rows %.1f ms, 10 rows %.1f ms: %.2f times (goal at most 2): %s\n", a, b, a / b,
              verdict(a <= 2 * b));
  const double f = medianOf(filterMs), s = medianOf(selectMs);
  std::printf("filter tap to its frame: %.1f ms (goal under 16): %s\n", f, verdict(f < 16));
  std::printf("selection to its frame: %.1f ms (goal under 16): %s\n", s, verdict(s < 16));

  // The mirror: 5,000 stored rows, then a complete list of 499 of them.
  DatabaseHelper helper(DatabaseHelper::Options{home.path(), QString()});
  LocalVoucherInboxService store(&helper);
  // Ten batches of 500 fill the table untimed. Each is only part of the list, so they pass false
  // where the timed call passes true.
  for (int from = 0; from < 5000; from += 500) waitForTask(store.mirrorFromCloud(cloudRows(from, 500), kCo, false, std::nullopt));
  std::vector<double> mirrorMs;
  for (int i = 0; i < runs; ++i) {
    // The window slides down a row each run: 4501 to 4999, then 4500 to 4998. Each later list thus
    // brings one row the last one lacked and leaves one out. It is built before the clock starts
    // and moved in, so neither making nor copying it is timed.
    auto list = cloudRows(4501 - i, 499);
    QElapsedTimer t;
    t.start();
    waitForTask(store.mirrorFromCloud(std::move(list), kCo, true, std::nullopt));
    mirrorMs.push_back(t.nsecsElapsed() / 1e6);
  }
  const double m = medianOf(mirrorMs);
  std::printf("mirror of 499 rows into 5,000: %.1f ms (goal under 200): %s\n", m, verdict(m < 200));
  waitForTask(helper.close());
  const double perVoucher = writeRunMsPerVoucher();
  std::printf("write run of 50 queued vouchers on the stand-ins: %.1f ms a voucher (goal under 100): %s\n", perVoucher,
              verdict(perVoucher >= 0 && perVoucher < 100));
  return 0;
}
