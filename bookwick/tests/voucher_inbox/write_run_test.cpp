// The write run against the cloud stand-in's queue (on PostgreSQL) and the Tally stand-in: vouchers queued
// as the phone queues them, claimed, completed by their new masters, posted and recorded.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "database/sqlite/sqlite_worker.h"
#include "services/api/http_transport.h"
#include "services/api/queue_api.h"
#include "services/tally/tally_service.h"
#include "services/tally_writer/tally_master_writer_service.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "services/voucher_inbox/mobile_voucher_inbox_service.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/voucher_queue.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/workspace_cloud.h"

#include <gtest/gtest.h>

namespace write_run_test {

using namespace voucher_inbox;
using testing_support::run;
using voucher_queue::QueueEntry;
using voucher_queue::QueueNewMaster;
using voucher_queue::VoucherQueuePayload;
namespace sb = sample_books;

// The ampersand has to be escaped in XML, so the name exercises that in each request that carries
// it.
const std::string kCompanyName = "Sahyadri Trading & Co.";

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Matches the direct parent only, not a group further up. The result refers into the books passed
// in, so it must not be used after those books are replaced.
const sb::Ledger& firstUnder(const sb::Books& b, const char* group) {
  for (const auto& l : b.ledgers)
    if (l.parent == group) return l;
  throw std::runtime_error(std::string("no ledger under ") + group);
}
QString typeGuid(const sb::Books& b, const char* name) {
  for (const auto& t : b.voucherTypes)
    if (t.name == name) return qs(t.guid);
  throw std::runtime_error(std::string("no voucher type ") + name);
}

// The masters the cloud would give after a sync of these books.
VoucherMasters mastersOf(const sb::Books& b) {
  // Uses the keys the service reads from the server, with flags as 1 or 0. The lists start as
  // arrays so that books without, say, godowns still give an empty list and not a missing one.
  Json m{{"company", {{"company_name", b.company.name}, {"state", b.company.stateName}, {"gstin", b.company.gstin}}},
         {"voucher_types", Json::array()}, {"ledgers", Json::array()}, {"stock_items", Json::array()},
         {"godowns", Json::array()}};
  for (const auto& t : b.voucherTypes) m["voucher_types"].push_back({{"voucher_type_guid", t.guid}, {"name", t.name}});
  for (const auto& l : b.ledgers)
    m["ledgers"].push_back({{"ledger_guid", l.guid}, {"name", l.name}, {"is_billwise_on", l.isBillwiseOn ? 1 : 0},
                            {"gstin", l.partyGstin}});
  for (const auto& s : b.stockItems)
    m["stock_items"].push_back({{"stock_item_guid", s.guid}, {"name", s.name}, {"base_units", s.baseUnits},
                                {"is_batchwise_on", s.isBatchwiseOn ? 1 : 0}});
  for (const auto& g : b.godowns) m["godowns"].push_back({{"godown_guid", g.guid}, {"name", g.name}});
  return VoucherMasters::fromJson(m);
}

// Tally's transport with a hand on it: `refuse` turns a request away as a closed Tally would, and
// `loseImportReply`: an import is carried out but its reply is lost, as a connection reset would lose it.
class GatedTransport final : public TallyTransport {
 public:
  // The two gates sit on either side of the real post. A refused request never reaches Tally, so
  // nothing changes there; a lost reply is raised after the post, when the import may already be
  // in the books.
  QCoro::Task<TallyHttpReply> post(QUrl url, QByteArray body, TallyPostLimits limits) override {
    if (refuse && refuse(body))
      throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("Connection refused"));
    const bool import = body.contains("<IMPORTDATA>");
    std::exception_ptr failure;
    std::optional<TallyHttpReply> reply;
    try {
      reply = co_await net.post(url, body, limits);
    } catch (...) {
      // Kept instead of rethrown at once, because the lost-reply gate is asked first and its
      // connection reset takes the place of whatever really happened.
      failure = std::current_exception();
    }
    // The order of the conditions matters: the callback may have side effects, so it runs for
    // imports only and not for lookups.
    if (import && loseImportReply && loseImportReply())
      throw TransportError(TransportError::Kind::ConnectionReset, QStringLiteral("Connection reset by peer"));
    if (failure) std::rethrow_exception(failure);
    co_return *reply;
  }
  // Asked for every request, lookups as well as imports. Left empty, it lets everything through.
  std::function<bool(const QByteArray&)> refuse;
  std::function<bool()> loseImportReply;
  NetworkTallyTransport net;
};

class WriteRunCases : public ::testing::Test {
 protected:
  WriteRunCases()
      : tally(tally_standin::booksNamed(7, kCompanyName)),
        helper(DatabaseHelper::Options{cloud.home.path(), QString()}),
        store(&helper) {
    // The cluster is shared between cases, so the tables are dropped first; otherwise rows queued
    // by an earlier case would still be there.
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases, voucher_queue"));
    ingestStore = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = ingestStore.get();
    ingest->workspaces = cloud.book;
    queueCloud->ingest = ingest;
    // The queue takes its time from the test clock, so a claim grows old by advancing the clock
    // and not by waiting.
    queueCloud->now = [this] { return cloud.clock.nowUtc(); };
    cloud_standin::registerVoucherQueueRoutes(cloud.standin, queueCloud);
    // The company is stored under the GUID of the books open in Tally, which is also the GUID the
    // vouchers are queued for.
    ingestStore->handle("company",
                        Json{{"company", {{"company_guid", books().company.guid}, {"company_name", kCompanyName},
                                          {"user_id", "owner@example.com"}}}},
                        "ws-1");
    run(cloud.service->selectAccount(cloud.membershipOf("ws-1")));

    // The phone: clerk@example.com, a data operator of ws-1.
    cloud.standin.addToken("tok-2", QStringLiteral("clerk@example.com"));
    // The token only says who is calling; this membership is what ties the clerk to ws-1.
    cloud.book->accounts.push_back({{"account_id", "ws-1"}, {"account_name", "Sharma Traders"},
                                    {"user_email", "clerk@example.com"}, {"role", "data_operator"},
                                    {"status", "active"}, {"permissions", Json::object()}});
    ApiClient::Options options;
    options.baseUrl = cloud.standin.baseUrl();
    clerkClient = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(),
                                              std::make_shared<StaticAuthTokens>(TokenResult::ok(QStringLiteral("tok-2"))),
                                              options);
    // GoogleTest's ASSERT macros cannot be used in a constructor, hence EXPECT. Tally is started
    // before its URL is read for the writers below.
    EXPECT_TRUE(tally.start());
    // One transport serves both writers, so a gate set by a case applies to new masters and
    // vouchers alike.
    transport = std::make_shared<GatedTransport>();
    MobileVoucherInboxService::Deps d;
    d.queue = &pcQueue;
    d.store = &store;
    d.voucherWriter = std::make_shared<tally_writer::TallyVoucherWriterService>(
        tally_writer::TallyWriterOptions{tally.url(), std::chrono::seconds(20), transport});
    d.masterWriter = std::make_shared<tally_writer::TallyMasterWriterService>(
        tally_writer::TallyWriterOptions{tally.url(), std::chrono::seconds(20), transport});
    // Built from the books open at the time of the call, so books replaced during a case show up
    // in the next fetch.
    d.fetchMasters = [this](QString) -> QCoro::Task<VoucherMasters> { co_return mastersOf(books()); };
    service = std::make_unique<MobileVoucherInboxService>(std::move(d));
  }
  // Runs before the members are destroyed, so the database closes while the folder it lives in is
  // still there.
  ~WriteRunCases() override { run(helper.close()); }

  const sb::Books& books() const { return *tally.booksOf(qs(kCompanyName)); }
  // Follows whatever books are open now. A case that swaps the company must save the GUID
  // beforehand.
  QString company() const { return qs(books().company.guid); }

  // A receipt of `amount` from the first debtor into cash.
  VoucherQueuePayload receipt(double amount, const QString& narration = {}) const {
    VoucherQueuePayload p;
    p.voucherTypeGuid = typeGuid(books(), "Receipt");
    p.date = QStringLiteral("20240610");
    // An empty narration becomes no narration at all, not an empty text.
    p.narration = narration.isEmpty() ? std::nullopt : std::optional(narration);
    p.partyLedgerGuid = qs(firstUnder(books(), "Sundry Debtors").guid);
    // The two lines carry the same amount on opposite sides, so the receipt balances. The second
    // repeats the party's GUID, which makes it the party's line.
    p.entries = {QueueEntry{qs(firstUnder(books(), "Cash-in-Hand").guid), true, amount, {}, {}},
                 QueueEntry{*p.partyLedgerGuid, false, amount, {}, {}}};
    return p;
  }
  // Queued by the phone, then fetched here a minute after the one before.
  QString queue(VoucherQueuePayload payload) {
    // This id is the thread through the tests: the cloud row, the local row and Tally's voucher
    // are all found by it.
    const QString id = tally_writer::TallyVoucherWriterService::generateRemoteId();
    run(phone.enqueue(voucher_queue::PendingVoucher{id, QStringLiteral("clerk@example.com"), company(), payload}));
    // Without the step, several vouchers could share one fetch time, and the cases that expect
    // oldest-first order would have nothing to order by.
    cloud.clock.advance(std::chrono::minutes(1));
    const FetchResult f = run(service->fetchNew(company(), QStringLiteral("owner@example.com")));
    EXPECT_TRUE(f.ok) << f.error.value_or(QString()).toStdString();
    // Fetching makes queue calls too; clearing them leaves only those of the write run to be
    // checked.
    calls.clear();
    return id;
  }
  // Looks under the company open in Tally now, so it does not find the row while other books with
  // another GUID are open.
  std::optional<LocalInboxVoucher> local(const QString& id) {
    for (auto& r : run(store.listAll(company())))
      if (r.remoteId == id) return r;
    return std::nullopt;
  }
  std::string cloudStatus(const QString& id) {
    // Reads the table directly, which leaves the recorded calls untouched. A missing row and a
    // null status both give an empty string.
    const auto r = PgCluster::shared().query(QStringLiteral("SELECT status FROM voucher_queue WHERE remote_id = '%1'").arg(id));
    return r.rows.empty() || !r.rows[0][0] ? std::string() : r.rows[0][0]->toStdString();
  }
  // A count and not a yes or no, so that a voucher written twice shows up as 2.
  int keptInTally(const QString& id) const {
    int n = 0;
    for (const auto& v : books().vouchers) n += v.remoteId == id.toStdString();
    return n;
  }
  // Counts what Tally received; an import refused by the transport is not among them.
  int importsSent() const {
    int n = 0;
    for (const QByteArray& r : tally.requests()) n += r.contains("<IMPORTDATA>");
    return n;
  }
  // Runs over the company open in Tally at the moment of the call. Progress is collected only when
  // a vector is passed.
  WriteResult writeAll(std::vector<WriteProgress>* seen = nullptr) {
    return run(service->writePending(std::nullopt, company(), [seen](const WriteProgress& p) {
      if (seen) seen->push_back(p);
    }));
  }

  // Members are built in this order and destroyed in reverse. The cloud comes first because the
  // database helper takes its folder from it.
  WorkspaceCloud cloud;
  tally_standin::TallyStandin tally;
  std::unique_ptr<cloud_standin::IngestStore> ingestStore;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  std::shared_ptr<cloud_standin::VoucherQueueCloud> queueCloud = std::make_shared<cloud_standin::VoucherQueueCloud>();
  std::unique_ptr<ApiClient> clerkClient;
  // The client is looked up when a call is made, so this may be set up before the constructor body
  // creates it.
  QueueApi phoneApi{makeCallRoute([this](QString path, Json body) { return clerkClient->post(path, body); })};
  voucher_queue::CloudVoucherQueueService phone{phoneApi};
  // This PC's queue calls, each op's name kept; `claimFails` stands for a claim call that times out.
  QStringList calls;
  bool claimFails = false;
  // The name is noted before the failure is raised, so a claim that times out still appears in the
  // list. The timeout is thrown before the post, so the cloud row does not change.
  QueueApi pcApi{makeCallRoute([this](QString path, Json body) -> QCoro::Task<Json> {
    calls << path.section(QLatin1Char('/'), -1);
    if (claimFails && path.endsWith(QLatin1String("claimForWrite"))) throw TimeoutError(QStringLiteral("timed out"));
    co_return co_await ApiClient::instance().post(path, body);
  })};
  voucher_queue::CloudVoucherQueueService pcQueue{pcApi};
  DatabaseHelper helper;
  LocalVoucherInboxService store;
  std::shared_ptr<GatedTransport> transport;
  const QString kHere = run(voucher_queue::CloudVoucherQueueService::thisPcId());
  std::unique_ptr<MobileVoucherInboxService> service;
};

TEST_F(WriteRunCases, ThreeVouchersEndWrittenFailedAndDeferred) {
  const QString good = queue(receipt(100));
  VoucherQueuePayload unknown = receipt(200);
  // The ledger is unknown to the masters, so this voucher fails after its claim and before
  // anything is imported for it.
  unknown.entries[0].ledgerGuid = QStringLiteral("no-such-ledger");
  const QString bad = queue(unknown);
  const QString later = queue(receipt(300, QStringLiteral("line drops")));
  // The connection drops on every request about the third voucher.
  transport->refuse = [&](const QByteArray& body) { return body.contains(later.toUtf8()); };

  std::vector<WriteProgress> seen;
  const WriteResult r = writeAll(&seen);
  // The first three counts are posted, failed and deferred: one voucher each.
  EXPECT_EQ(r, (WriteResult{1, 1, 1, 0, 0, 0}));
  ASSERT_EQ(seen.size(), 3u);
  const QString order[] = {good, bad, later};  // oldest fetched first
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].position, i + 1);
    EXPECT_EQ(seen[i].total, 3);
    EXPECT_EQ(seen[i].remoteId, order[i]);
  }
  // Each voucher is claimed and then closed by exactly one call before the next is claimed:
  // posted, failed, or given back.
  EXPECT_EQ(calls, (QStringList{"claimForWrite", "markPosted", "claimForWrite", "markFailed", "claimForWrite",
                                "releaseClaim"}));

  const auto posted = local(good);
  ASSERT_TRUE(posted && posted->tallyVoucherId);
  EXPECT_EQ(posted->localStatus, "success");
  EXPECT_EQ(keptInTally(good), 1);
  EXPECT_EQ(cloudStatus(good), "posted");
  // A receipt goes in through the accounting view.
  EXPECT_TRUE(std::any_of(tally.requests().begin(), tally.requests().end(), [&](const QByteArray& q) {
    return q.contains("<IMPORTDATA>") && q.contains(good.toUtf8()) && q.contains("Accounting Voucher View");
  }));

  const auto failed = local(bad);
  EXPECT_EQ(failed->localStatus, "failed");
  EXPECT_TRUE(failed->errorMessage && !failed->errorMessage->isEmpty());
  EXPECT_EQ(cloudStatus(bad), "failed");

  EXPECT_EQ(local(later)->localStatus, "pending");
  EXPECT_EQ(cloudStatus(later), "queued");  // the claim given back
  EXPECT_EQ(keptInTally(later), 0);

  // The next run tries the failed and the waiting one again, and never writes the posted one twice.
  transport->refuse = {};
  calls.clear();
  // The third voucher now goes in and the unknown ledger fails again. The posted one is not tried,
  // so the next run has just the one failure left.
  EXPECT_EQ(writeAll(), (WriteResult{1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(keptInTally(good), 1);
  EXPECT_EQ(keptInTally(later), 1);
  EXPECT_EQ(writeAll(), (WriteResult{0, 1, 0, 0, 0, 0}));
}

TEST_F(WriteRunCases, NothingWritableGivesZerosWithoutProgress) {
  int progressed = 0;
  EXPECT_EQ(run(service->writePending(std::nullopt, company(), [&](const WriteProgress&) { ++progressed; })),
            WriteResult{});
  EXPECT_EQ(progressed, 0);
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(WriteRunCases, ClaimsThatAreNotThisPcs) {
  const QString timedOut = queue(receipt(100));
  claimFails = true;
  // After a timeout the PC cannot know whether the cloud took the claim. It writes nothing, and
  // the row stays pending for a later run.
  EXPECT_EQ(writeAll(), WriteResult::unconfirmed());
  EXPECT_EQ(calls, QStringList{"claimForWrite"});  // neither released nor marked
  EXPECT_EQ(local(timedOut)->localStatus, "pending");
  EXPECT_EQ(keptInTally(timedOut), 0);
  claimFails = false;

  // Another PC's fresh claim: left alone, and the local row learns of the claim.
  run(pcQueue.claimForWrite(timedOut, company(), QStringLiteral("pc-other"), false, false));
  calls.clear();
  EXPECT_EQ(run(service->writeOne(timedOut)), WriteResult::leftAlone());
  EXPECT_EQ(local(timedOut)->cloudClaimedBy, QStringLiteral("pc-other"));
  EXPECT_EQ(writeAll(), WriteResult{});  // no longer writable here
  // Fifteen minutes on, "Write now" takes it over.
  cloud.clock.advance(std::chrono::minutes(15));
  EXPECT_EQ(run(service->writeOne(timedOut)), WriteResult::written());
  EXPECT_EQ(cloudStatus(timedOut), "posted");
  // An id with no local row is reported as deferred, not as a failure.
  EXPECT_EQ(run(service->writeOne(QStringLiteral("no-such-id"))), WriteResult::deferred());
}

TEST_F(WriteRunCases, MissingFromTheCloudButHeldHereIsWrittenWithoutTellingTheCloud) {
  const QString held = queue(receipt(100));
  const QString gone = queue(receipt(200));
  // Both vouchers vanish from the cloud, so the held_here flag set below is all that separates
  // them.
  PgCluster::shared().exec(QStringLiteral("DELETE FROM voucher_queue"));
  run(run(helper.database())->run([held](SqliteDb& db) {
    db.exec(QStringLiteral("UPDATE cloud_fetched_vouchers SET held_here = 1 WHERE remote_id = '%1'").arg(held));
  }));
  // One is posted, and the one not held here falls under the fourth count, neither failed nor
  // deferred.
  EXPECT_EQ(writeAll(), (WriteResult{1, 0, 0, 1, 0, 0}));
  // A claim is still tried for both, but no markPosted follows, as there is no cloud row left to
  // mark.
  EXPECT_EQ(calls, (QStringList{"claimForWrite", "claimForWrite"}));
  EXPECT_EQ(local(held)->localStatus, "success");
  EXPECT_EQ(local(held)->cloudStatus, QStringLiteral("missing"));
  EXPECT_EQ(keptInTally(held), 1);
  EXPECT_EQ(local(gone)->localStatus, "pending");
  EXPECT_EQ(keptInTally(gone), 0);
}

TEST_F(WriteRunCases, TallyClosedDefersAndHttp500Fails) {
  const QString a = queue(receipt(100));
  const QString b = queue(receipt(200));
  // The writers keep the URL they were given, so Tally has to come back on the same port.
  const quint16 port = tally.port();
  tally.stop();
  // With no connection nothing can have been written, so both claims are given back and the
  // vouchers wait.
  EXPECT_EQ(writeAll(), (WriteResult{0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(calls, (QStringList{"claimForWrite", "releaseClaim", "claimForWrite", "releaseClaim"}));
  for (const QString& id : {a, b}) {
    EXPECT_EQ(local(id)->localStatus, "pending");
    EXPECT_EQ(cloudStatus(id), "queued");
  }

  ASSERT_TRUE(tally.start(port));
  // The fault is tied to imports, so other requests are still answered. A reply with an error
  // status is an answer from Tally: the vouchers are marked failed instead of being released.
  tally.setFaultOn(tally_standin::Fault::HttpStatus, "<IMPORTDATA>", -1, 500);
  calls.clear();
  EXPECT_EQ(writeAll(), (WriteResult{0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(local(a)->errorMessage, QStringLiteral("HTTP 500"));
  EXPECT_EQ(cloudStatus(a), "failed");
  EXPECT_EQ(calls, (QStringList{"claimForWrite", "markFailed", "claimForWrite", "markFailed"}));
}

TEST_F(WriteRunCases, ALostReplyIsRecordedWithTallysIdByTheNextRun) {
  const QString id = queue(receipt(100));
  // Tally takes the import, the reply is lost, and Tally goes before the writer can look again.
  bool gone = false;
  // The assignment is intended: it sets the flag and returns true. Losing the reply thus closes
  // Tally from that moment, and the writer's follow-up lookup is refused as well.
  transport->loseImportReply = [&] { return gone = true; };
  transport->refuse = [&](const QByteArray&) { return gone; };
  // The writer cannot tell whether the import went in, so it must not call it failed.
  EXPECT_EQ(writeAll(), WriteResult::deferred());
  EXPECT_EQ(local(id)->localStatus, "pending");
  gone = false;
  transport->loseImportReply = {};
  ASSERT_EQ(keptInTally(id), 1);  // the import reached the books
  const int imports = importsSent();
  EXPECT_EQ(writeAll(), WriteResult::written());
  // No further import is sent: the rerun finds the voucher in Tally by its remote id and only
  // records it.
  EXPECT_EQ(importsSent(), imports);
  EXPECT_EQ(keptInTally(id), 1);
  std::optional<QString> tallyId;
  for (const auto& v : books().vouchers)
    if (v.remoteId == id.toStdString()) tallyId = QString::number(v.masterId);
  // The id matches the one in the books although the reply that carried it was lost.
  EXPECT_EQ(local(id)->tallyVoucherId, tallyId);
  EXPECT_EQ(cloudStatus(id), "posted");
}

// A journal between two ledgers the phone asked for: a customer and a site-cost ledger under a group that
// Tally does not have yet.
VoucherQueuePayload withNewMasters(const sb::Books& b) {
  VoucherQueuePayload p;
  p.voucherTypeGuid = typeGuid(b, "Journal");
  p.date = QStringLiteral("20240610");
  QueueNewMaster customer;
  customer.ref = QStringLiteral("c1");
  customer.kind = QStringLiteral("ledger");
  customer.name = QStringLiteral("Naik Hardware");
  customer.parent = QStringLiteral("Sundry Debtors");
  customer.billWise = false;
  // Copied from the customer, so it is also a ledger without bill-wise details; only ref, name and
  // parent differ.
  QueueNewMaster site = customer;
  site.ref = QStringLiteral("e1");
  site.name = QStringLiteral("Site Cleaning");
  site.parent = QStringLiteral("Site Costs");
  // The customer comes first on purpose: it is already made by the time the second ledger is
  // refused.
  p.newMasters = {customer, site};
  // The entries point at masters that do not exist yet, so the voucher resolves only after both
  // have been made.
  p.entries = {QueueEntry{QStringLiteral("new:e1"), true, 450, {}, {}},
               QueueEntry{QStringLiteral("new:c1"), false, 450, {}, {}}};
  return p;
}

TEST_F(WriteRunCases, NewMastersMadeBeforeTheVoucher) {
  const QString id = queue(withNewMasters(books()));
  // One refused master fails the whole voucher and nothing is posted, yet the customer already
  // made stays in Tally and is recorded as created.
  EXPECT_EQ(writeAll(), WriteResult::failedOne());
  NewMasterStates states = run(store.newMasterStates());
  EXPECT_EQ(states[id]["c1"].status, "created");
  EXPECT_TRUE(states[id]["c1"].tallyGuid);
  EXPECT_EQ(states[id]["e1"].status, "refused");
  EXPECT_EQ(states[id]["e1"].reason, QStringLiteral("Group 'Site Costs' does not exist!"));
  EXPECT_EQ(local(id)->errorMessage,
            QStringLiteral("New ledger \"Site Cleaning\" could not be made in Tally: Group 'Site Costs' does not exist!"));
  EXPECT_EQ(cloudStatus(id), "failed");
  EXPECT_EQ(keptInTally(id), 0);

  // The group added in Tally: the rerun finds the customer there but keeps it "created".
  sb::Books more = books();
  sb::Group g;
  g.guid = "9d0c0e52-3b9d-4f60-8e21-5d4c3b2a1f77";
  g.name = "Site Costs";
  g.parent = "Indirect Expenses";
  more.groups.push_back(g);
  tally.replaceBooks(more);
  EXPECT_EQ(writeAll(), WriteResult::written());
  states = run(store.newMasterStates());
  EXPECT_EQ(states[id]["c1"].status, "created");
  EXPECT_EQ(states[id]["e1"].status, "created");
  EXPECT_EQ(keptInTally(id), 1);
  // Listed for the section once posted here too.
  const auto listed = run(service->listNewMasters(company(), kHere));
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].master.ref, "c1");
  EXPECT_TRUE(listed[0].state && listed[0].state->ready());
}

// Tally writes into whichever open company bears the name: one of the same name and another GUID gets
// neither the voucher nor its new masters, and the row keeps why.
TEST_F(WriteRunCases, WriteBackChecksTheCompanyGuid) {
  // Saved before the books are swapped, because company() would then give the namesake's GUID.
  const QString ours = company();
  const QString plain = queue(receipt(100));
  const QString withMasters = queue(withNewMasters(books()));
  // A copy, not a reference: the original is needed again after the books have been replaced.
  const sb::Books original = books();
  sb::Books namesake = original;
  namesake.company.guid = "5e1f2a9c-7b3d-4c8e-9a61-2f4b8d0c3e75";
  tally.replaceBooks(namesake);
  const int importsBefore = importsSent();

  // Called directly because writeAll() would ask for the company open in Tally, which is now the
  // wrong one.
  EXPECT_EQ(run(service->writePending(std::nullopt, ours)), (WriteResult{0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(importsSent(), importsBefore) << "nothing was written into the other company";
  const QString reason = QStringLiteral(
      "The company open in Tally as \"%1\" is another company than this voucher's (its GUID differs), so nothing was "
      "written into it.")
                             .arg(qs(kCompanyName));
  for (const QString& id : {plain, withMasters}) {
    SCOPED_TRACE(id.toStdString());
    EXPECT_EQ(keptInTally(id), 0);
    EXPECT_EQ(cloudStatus(id), "failed");
    // Looked up under the saved GUID, as local() would search under the namesake's and find
    // nothing.
    std::optional<LocalInboxVoucher> row;
    for (auto& r : run(store.listAll(ours)))
      if (r.remoteId == id) row = r;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->localStatus, "failed");
    EXPECT_EQ(row->errorMessage, reason);
  }

  // The voucher's own company open again: the plain voucher goes in.
  tally.replaceBooks(original);
  // Only the posted count is checked: the other voucher fails again, since its "Site Costs" group
  // is still missing from these books.
  EXPECT_EQ(run(service->writePending(std::nullopt, ours)).posted, 1);
  EXPECT_EQ(keptInTally(plain), 1);
  EXPECT_EQ(cloudStatus(plain), "posted");

  // No company of that name open at all.
  const QString closed = queue(receipt(300));
  ASSERT_TRUE(tally.closeCompany(qs(kCompanyName)));
  // Two failures: the new receipt, and the voucher with new masters still left over from the
  // earlier runs.
  EXPECT_EQ(run(service->writePending(std::nullopt, ours)).failed, 2);
  EXPECT_EQ(keptInTally(closed), 0);
  EXPECT_NE(cloudStatus(closed), "posted");
}

TEST_F(WriteRunCases, CreateNowAndTheListLeaveOthersAlone) {
  const int before = tally.requestCount();
  EXPECT_TRUE(run(service->createMastersNow(QStringLiteral("no-such-id"))).nothingToMake());
  const QString plain = queue(receipt(100));
  // A voucher that asks for no new masters ends the same way as an unknown id, and the request
  // count shows that Tally was not contacted for either.
  EXPECT_TRUE(run(service->createMastersNow(plain)).nothingToMake());
  EXPECT_EQ(tally.requestCount(), before);

  const QString mine = queue(withNewMasters(books()));
  const QString theirs = queue(withNewMasters(books()));
  run(pcQueue.claimForWrite(theirs, company(), QStringLiteral("pc-other"), false, false));
  // Fetching again brings the other PC's claim into the local row, which is what keeps that
  // voucher's masters off the list.
  run(service->fetchNew(company(), QStringLiteral("owner@example.com")));
  const auto listed = run(service->listNewMasters(company(), kHere));
  ASSERT_EQ(listed.size(), 2u);
  for (const auto& m : listed) {
    EXPECT_EQ(m.row.remoteId, mine);
    // No state yet means that making them has not been tried.
    EXPECT_FALSE(m.state);
  }
  // Create now makes the first, records the refusal of the second, and claims nothing.
  calls.clear();
  const NewMastersOutcome made = run(service->createMastersNow(mine));
  EXPECT_TRUE(made.refusal);
  // After a refusal the outcome hands back no made masters, even though the first one now exists
  // in Tally.
  EXPECT_TRUE(made.made.isEmpty());
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(cloudStatus(mine), "queued");

  // Tally closed: the step stops with the writer's sentence and records nothing more.
  const NewMasterStates states = run(store.newMasterStates());
  tally.stop();
  const NewMastersOutcome stopped = run(service->createMastersNow(mine));
  EXPECT_TRUE(stopped.stopReason);
  EXPECT_FALSE(stopped.refusal);
  // Compares the whole record: a Tally that cannot be reached must not turn "created" or "refused"
  // into something else.
  EXPECT_EQ(run(store.newMasterStates()), states);
}

}  // namespace write_run_test
