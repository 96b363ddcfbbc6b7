// The cloud stand-in's voucher queue on PostgreSQL, driven through the program's own queue calls: who may
// do what, claims between two PCs, and the company list's order and cut.
#include "services/api/api_client.h"
#include "services/api/queue_api.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/voucher_queue.h"
#include "standins/pg/pg_cluster.h"
#include "tests/support/workspace_cloud.h"

#include <gtest/gtest.h>

namespace queue_rules_pg_test {

using testing_support::run;
using namespace voucher_queue;

const std::string kCompany = "7a1c0e52-3b9d-4f60-8e21-5d4c3b2a1f00";
const std::string kViewerCompany = "7a1c0e52-3b9d-4f60-8e21-5d4c3b2a1f02";
const std::string kOtherCompany = "7a1c0e52-3b9d-4f60-8e21-5d4c3b2a1f09";

QByteArray payloadText() {
  VoucherQueuePayload p;
  p.voucherTypeGuid = QStringLiteral("7a1c0e52-3b9d-4f60-8e21-5d4c3b2a1f00-00000011");
  p.date = QStringLiteral("20240610");
  return p.toJsonText();
}

class QueueRulesAgainstPg : public ::testing::Test {
 protected:
  QueueRulesAgainstPg() {
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases, voucher_queue"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    ingest->store = store.get();
    ingest->workspaces = cloud.book;
    queue->ingest = ingest;
    queue->now = [this] { return now; };
    cloud_standin::registerVoucherQueueRoutes(cloud.standin, queue);
    hold(kCompany, "ws-1");
    hold(kViewerCompany, "ws-2");
    hold(kOtherCompany, "ws-9");
    select("ws-1");
  }
  void hold(const std::string& company, const char* workspace) {
    store->handle("company",
                  Json{{"company", {{"company_guid", company}, {"company_name", "Co " + company.substr(34)},
                                    {"user_id", "owner@example.com"}}}},
                  workspace);
  }
  void select(const char* workspace) { run(cloud.service->selectAccount(cloud.membershipOf(workspace))); }
  QString company() const { return QString::fromStdString(kCompany); }
  QString enqueue(const QString& id, const std::string& company = kCompany) {
    return run(api.enqueue(id, QStringLiteral("someone.else@example.com"), QString::fromStdString(company), payloadText()));
  }
  Json claim(const QString& id, const char* device, bool takeOver = false) {
    return run(api.claimForWrite(id, company(), QString::fromLatin1(device), false, takeOver));
  }
  std::string statusOf(const QString& id) {
    const auto r = PgCluster::shared().query(QStringLiteral("SELECT status FROM voucher_queue WHERE remote_id = '%1'").arg(id));
    return r.rows.empty() || !r.rows[0][0] ? std::string() : r.rows[0][0]->toStdString();
  }
  template <typename T>
  int statusOfFailure(QCoro::Task<T> task) {
    try {
      run(std::move(task));
    } catch (const ApiException& e) {
      return e.statusCode();
    }
    return 200;
  }

  WorkspaceCloud cloud;
  QDateTime now{QDate(2026, 4, 15), QTime(6, 0), Qt::UTC};
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = std::make_shared<cloud_standin::IngestCloud>();
  std::shared_ptr<cloud_standin::VoucherQueueCloud> queue = std::make_shared<cloud_standin::VoucherQueueCloud>();
  QueueApi api;
};

TEST_F(QueueRulesAgainstPg, EnqueueTakesTheUserFromTheTokenAndKeepsOneRowPerId) {
  EXPECT_EQ(enqueue(QStringLiteral("rid-1")), QStringLiteral("rid-1"));
  EXPECT_EQ(enqueue(QStringLiteral("rid-1")), QStringLiteral("rid-1"));
  const Json rows = run(api.listCompany(company()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["user_id"], "owner@example.com");  // not the body's userId
  EXPECT_EQ(rows[0]["status"], "queued");
  EXPECT_EQ(rows[0]["created_at"], "2026-04-15T06:00:00.000Z");
  // The user's own list, whatever userId the body names.
  EXPECT_EQ(run(api.list(QStringLiteral("nobody@example.com"), 100, std::nullopt)).size(), 1u);

  // A prompt batch answers the statuses, and again for the same ids.
  std::vector<QueueApi::PromptDraft> drafts{{QStringLiteral("rid-p1"), Json::parse(payloadText().toStdString())},
                                            {QStringLiteral("rid-1"), Json::parse(payloadText().toStdString())}};
  const PromptQueueAcknowledgement ack = run(api.enqueuePromptBatch(company(), drafts));
  ASSERT_EQ(ack.size(), 2u);
  EXPECT_EQ(ack[0].second, PromptQueueStatus::queued);
  EXPECT_EQ(claim(QStringLiteral("rid-p1"), "pc-a")["claimed"], true);
  const PromptQueueAcknowledgement again = run(api.enqueuePromptBatch(company(), drafts));
  EXPECT_EQ(again[0].second, PromptQueueStatus::fetched);
  EXPECT_EQ(run(api.listCompany(company())).size(), 2u);
}

TEST_F(QueueRulesAgainstPg, ClaimsBetweenTwoPcs) {
  enqueue(QStringLiteral("rid-1"));
  Json first = claim(QStringLiteral("rid-1"), "pc-a");
  EXPECT_EQ(first["claimed"], true);
  EXPECT_EQ(first["row"]["claimed_by"], "pc-a");
  EXPECT_EQ(first["row"]["status"], "fetched");
  EXPECT_EQ(claim(QStringLiteral("rid-1"), "pc-a")["claimed"], true);  // the holder's own again

  const Json blocked = claim(QStringLiteral("rid-1"), "pc-b");
  EXPECT_EQ(blocked["claimed"], false);
  EXPECT_EQ(blocked["reason"], "held");
  now = now.addSecs(14 * 60);
  EXPECT_EQ(claim(QStringLiteral("rid-1"), "pc-b", true)["reason"], "held");  // 14 minutes: too soon
  now = now.addSecs(60);
  EXPECT_EQ(claim(QStringLiteral("rid-1"), "pc-b")["reason"], "held");  // 15, without asking to take over
  const Json taken = claim(QStringLiteral("rid-1"), "pc-b", true);
  EXPECT_EQ(taken["claimed"], true);
  EXPECT_EQ(taken["row"]["claimed_by"], "pc-b");

  // Only the holder marks it failed or gives it back; nobody cancels it while claimed.
  run(api.markFailed(QStringLiteral("rid-1"), QStringLiteral("Tally refused"), company(), QStringLiteral("pc-a")));
  run(api.releaseClaim(QStringLiteral("rid-1"), company(), QStringLiteral("pc-a")));
  EXPECT_EQ(statusOf(QStringLiteral("rid-1")), "fetched");
  EXPECT_FALSE(run(api.cancel(QStringLiteral("rid-1"), {}, company())));
  run(api.markFailed(QStringLiteral("rid-1"), QStringLiteral("Tally refused"), company(), QStringLiteral("pc-b")));
  EXPECT_EQ(statusOf(QStringLiteral("rid-1")), "failed");
  EXPECT_EQ(claim(QStringLiteral("rid-1"), "pc-a")["claimed"], true);  // a failed voucher may be claimed again
  run(api.releaseClaim(QStringLiteral("rid-1"), company(), QStringLiteral("pc-a")));
  EXPECT_EQ(statusOf(QStringLiteral("rid-1")), "queued");

  // Posted stays as first posted; the reasons of a refused claim.
  run(api.markPosted(QStringLiteral("rid-1"), company(), QStringLiteral("4711")));
  run(api.markPosted(QStringLiteral("rid-1"), company(), QStringLiteral("9999")));
  const Json posted = claim(QStringLiteral("rid-1"), "pc-b", true);
  EXPECT_EQ(posted["reason"], "posted");
  EXPECT_EQ(posted["row"]["tally_voucher_id"], "4711");
  enqueue(QStringLiteral("rid-2"));
  EXPECT_TRUE(run(api.cancel(QStringLiteral("rid-2"), {}, company())));
  EXPECT_EQ(claim(QStringLiteral("rid-2"), "pc-a")["reason"], "cancelled");
  EXPECT_EQ(claim(QStringLiteral("rid-none"), "pc-a")["reason"], "missing");
}

TEST_F(QueueRulesAgainstPg, RightsAndWorkspaces) {
  enqueue(QStringLiteral("rid-1"));
  // Another workspace's company is refused for every call.
  EXPECT_EQ(statusOfFailure(api.listCompany(QString::fromStdString(kOtherCompany))), 403);
  EXPECT_EQ(statusOfFailure(api.claimForWrite(QStringLiteral("rid-1"), QString::fromStdString(kOtherCompany),
                                              QStringLiteral("pc-a"), false, false)),
            403);
  EXPECT_EQ(statusOfFailure(api.enqueue(QStringLiteral("rid-9"), {}, QString::fromStdString(kOtherCompany), payloadText())),
            403);
  // A viewer reads the queue but neither enqueues nor claims.
  select("ws-2");
  const QString viewerCompany = QString::fromStdString(kViewerCompany);
  EXPECT_EQ(statusOfFailure(api.listCompany(viewerCompany)), 200);
  EXPECT_EQ(statusOfFailure(api.enqueue(QStringLiteral("rid-v"), {}, viewerCompany, payloadText())), 403);
  EXPECT_EQ(statusOfFailure(api.claimForWrite(QStringLiteral("rid-v"), viewerCompany, QStringLiteral("pc-a"), false, false)),
            403);
  // ws-1's voucher is not ws-2's to list.
  EXPECT_EQ(statusOfFailure(api.listCompany(company())), 403);
}

TEST_F(QueueRulesAgainstPg, AnotherWorkspacesVoucherIdIsRefusedByBothEnqueueCalls) {
  // ws-2's voucher, already posted; ws-1's member knows its id.
  enqueue(QStringLiteral("rid-mine"));
  PgCluster::shared().exec(QStringLiteral(
      "UPDATE voucher_queue SET remote_id = 'rid-theirs', company_guid = '%1', account_id = 'ws-2', status = 'posted'"
      " WHERE remote_id = 'rid-mine'").arg(QString::fromStdString(kViewerCompany)));
  EXPECT_EQ(statusOfFailure(api.enqueue(QStringLiteral("rid-theirs"), {}, company(), payloadText())), 409);
  const Json payload = Json::parse(payloadText().toStdString());
  std::vector<QueueApi::PromptDraft> drafts{{QStringLiteral("rid-new"), payload}, {QStringLiteral("rid-theirs"), payload}};
  EXPECT_EQ(statusOfFailure(api.enqueuePromptBatch(company(), drafts)), 409);
  // Nothing of the batch went in, and ws-2's row is as it was.
  EXPECT_EQ(statusOf(QStringLiteral("rid-new")), "");
  const auto theirs = PgCluster::shared().query(
      QStringLiteral("SELECT company_guid || ' ' || status FROM voucher_queue WHERE remote_id = 'rid-theirs'"));
  ASSERT_EQ(theirs.rows.size(), 1u);
  EXPECT_EQ(theirs.rows[0][0]->toStdString(), kViewerCompany + " posted");
  // The same batch without the taken id goes in.
  drafts.pop_back();
  EXPECT_EQ(run(api.enqueuePromptBatch(company(), drafts)).size(), 1u);
  EXPECT_EQ(statusOf(QStringLiteral("rid-new")), "queued");
}

TEST_F(QueueRulesAgainstPg, PhoneListAndDiscardAreTheCallersOwn) {
  EXPECT_TRUE(run(api.list(QStringLiteral("owner@example.com"), 100, std::nullopt)).empty());
  // The caller's rows in two workspaces' companies, a minute apart; another user's row beside them.
  const auto put = [&](const char* id, const std::string& company, const char* workspace, const char* user,
                       const char* status, int minute) {
    PgCluster::shared().exec(QStringLiteral(
        "INSERT INTO voucher_queue (remote_id, user_id, company_guid, account_id, payload_json, status, created_at)"
        " VALUES ('%1', '%2', '%3', '%4', '%5', '%6', timestamptz '2026-04-01 00:00:00+00' + %7 * interval '1 minute')")
                                 .arg(id, user, QString::fromStdString(company), workspace, QString::fromUtf8(payloadText()),
                                      status).arg(minute));
  };
  put("mine-1", kCompany, "ws-1", "owner@example.com", "queued", 1);
  put("mine-2", kViewerCompany, "ws-2", "owner@example.com", "posted", 3);
  put("mine-3", kCompany, "ws-1", "owner@example.com", "held", 2);
  put("theirs", kCompany, "ws-1", "someone.else@example.com", "held", 4);
  const auto ids = [&](int limit) {
    QStringList out;
    for (const Json& r : run(api.list(QStringLiteral("someone.else@example.com"), limit, std::nullopt)))
      out << QString::fromStdString(r["remote_id"].get<std::string>());
    return out;
  };
  EXPECT_EQ(ids(100), (QStringList{"mine-2", "mine-3", "mine-1"}));
  EXPECT_EQ(ids(2), (QStringList{"mine-2", "mine-3"}));

  // Only the caller's held row is discarded: not a queued one, not another user's.
  EXPECT_FALSE(run(api.discardHeld(QStringLiteral("theirs"), company())));
  EXPECT_EQ(statusOf(QStringLiteral("theirs")), "held");
  EXPECT_FALSE(run(api.discardHeld(QStringLiteral("mine-1"), company())));
  EXPECT_EQ(statusOf(QStringLiteral("mine-1")), "queued");
  EXPECT_TRUE(run(api.discardHeld(QStringLiteral("mine-3"), company())));
  EXPECT_EQ(statusOf(QStringLiteral("mine-3")), "cancelled");
}

TEST_F(QueueRulesAgainstPg, CompanyListPutsUnfinishedFirstAndCutsAt500) {
  EXPECT_TRUE(run(api.listCompany(company())).empty());  // the queue's table, made by its first call
  // 600 rows a minute apart: every twelfth of them unfinished (50), the rest finished (550).
  PgCluster::shared().exec(QStringLiteral(
      "INSERT INTO voucher_queue (remote_id, user_id, company_guid, account_id, payload_json, status, created_at)"
      " SELECT 'rid-' || lpad(i::text, 3, '0'), 'owner@example.com', '%1', 'ws-1', '%2',"
      " CASE WHEN i % 12 = 0 THEN (ARRAY['queued','held','fetched','posting','failed'])[1 + (i / 12) % 5]"
      " ELSE (ARRAY['posted','cancelled'])[1 + i % 2] END,"
      " timestamptz '2026-04-01 00:00:00+00' + i * interval '1 minute' FROM generate_series(1, 600) i")
                               .arg(company(), QString::fromUtf8(payloadText())));
  CloudVoucherQueueService service(api);
  const CompanyQueueList list = run(service.listCompany(QStringLiteral("owner@example.com"), company()));
  EXPECT_TRUE(list.wholeCompany);
  ASSERT_EQ(list.rows.size(), 500u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(list.rows[size_t(i)].remoteId, QStringLiteral("rid-%1").arg((i + 1) * 12, 3, 10, QLatin1Char('0')));
  }
  EXPECT_TRUE(list.rows[50].status == QLatin1String("posted") || list.rows[50].status == QLatin1String("cancelled"));
  EXPECT_EQ(list.rows[50].remoteId, QStringLiteral("rid-599"));  // the newest finished one
  EXPECT_GT(list.rows[50].createdAt, list.rows[51].createdAt);
}

TEST_F(QueueRulesAgainstPg, SwitchedOffCallsAnswer404AndTheServiceFallsBack) {
  enqueue(QStringLiteral("rid-1"));
  queue->listCompanyMissing = true;
  queue->claimMissing = true;
  CloudVoucherQueueService service(api);
  const CompanyQueueList list = run(service.listCompany(QStringLiteral("owner@example.com"), company()));
  EXPECT_FALSE(list.wholeCompany);
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(run(service.claimForWrite(QStringLiteral("rid-1"), company(), QStringLiteral("pc-a"), false, false)).result,
            QueueClaimResult::unavailable);
}

}  // namespace queue_rules_pg_test
