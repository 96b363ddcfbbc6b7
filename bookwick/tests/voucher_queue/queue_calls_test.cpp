#include "core/log.h"
#include "services/api/api_client.h"
#include "services/api/queue_api.h"
#include "services/voucher_queue/cloud_voucher_queue_service.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include <deque>
#include <functional>

namespace queue_calls_test {

using namespace voucher_queue;
using testing_support::run;

// Records every post and answers from a script: a data map, or a failure thrown.
class RecordingRoute final : public CallRoute {
 public:
  using Answer = std::function<Json(const QString& path, const Json& body)>;
  mutable std::vector<std::pair<QString, Json>> posts;
  mutable std::deque<Answer> answers;

  QCoro::Task<Json> call(QString name, Json params) const override {
    posts.emplace_back(name, params);
    Json data = Json::object();
    if (!answers.empty()) {
      const Answer a = answers.front();
      answers.pop_front();
      data = a(name, params);
    }
    co_return data;
  }
  void answer(Json data) {
    answers.push_back([data](const QString&, const Json&) { return data; });
  }
  void fail(int status) {
    answers.push_back([status](const QString&, const Json&) -> Json {
      throw ApiException(status, QStringLiteral("x"), QStringLiteral("failed"));
    });
  }
};

struct Fixture {
  std::shared_ptr<RecordingRoute> route = std::make_shared<RecordingRoute>();
  QueueApi api{route};
  CloudVoucherQueueService service{api};
  const Json& lastBody() const { return route->posts.back().second; }
  const QString& lastPath() const { return route->posts.back().first; }
};

std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) {
    (void)v;
    keys.push_back(k);
  }
  return keys;
}

using Keys = std::vector<std::string>;

Json row(const char* remoteId) {
  Json r = Json::object();
  r["remote_id"] = remoteId;
  r["payload_json"] = R"({"voucher_type_guid":"vt","date":"20240401","entries":[]})";
  r["status"] = "queued";
  return r;
}

TEST(QueueCallCases, RequestsCarryExactlyTheirKeys) {
  Fixture f;
  const QString pc = run(CloudVoucherQueueService::thisPcId());

  run(f.service.claimForWrite(QStringLiteral("r1"), QStringLiteral("c1"), pc, false, false));
  EXPECT_EQ(f.lastPath(), QStringLiteral("/v1/queue/claimForWrite"));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "companyGuid", "deviceId"}));
  run(f.service.claimForWrite(QStringLiteral("r1"), QStringLiteral("c1"), pc, true, true));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "companyGuid", "deviceId", "heldHere", "takeOver"}));
  EXPECT_EQ(f.lastBody()["heldHere"], true);
  run(f.service.claimForWrite(QStringLiteral("r1"), QStringLiteral("c1"), pc, false, true));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "companyGuid", "deviceId", "takeOver"}));

  run(f.service.markPosted(QStringLiteral("r1"), QStringLiteral("c1"), std::nullopt));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "companyGuid"}));
  run(f.service.markPosted(QStringLiteral("r1"), QStringLiteral("c1"), QStringLiteral("77")));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "companyGuid", "tallyVoucherId"}));

  run(f.service.markFailed(QStringLiteral("r1"), QStringLiteral("bad"), QStringLiteral("c1")));
  EXPECT_EQ(f.lastPath(), QStringLiteral("/v1/queue/markFailed"));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "error", "companyGuid", "deviceId"}));
  EXPECT_EQ(f.lastBody()["deviceId"], pc.toStdString());
  run(f.service.releaseClaim(QStringLiteral("r1"), QStringLiteral("c1")));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "companyGuid", "deviceId"}));
  run(f.api.releaseClaim(QStringLiteral("r1"), QStringLiteral("c1"), QString()));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "companyGuid"}));

  const QString id = run(f.service.enqueue(PendingVoucher{QStringLiteral("r2"), QStringLiteral("  Owner@Example.COM "),
                                                          QStringLiteral("c1"), VoucherQueuePayload{}}));
  EXPECT_EQ(id, QStringLiteral("r2"));  // no remoteId in the reply
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "userId", "companyGuid", "payloadJson"}));
  EXPECT_EQ(f.lastBody()["userId"], "owner@example.com");
  ASSERT_TRUE(f.lastBody()["payloadJson"].is_string());
  EXPECT_EQ(Json::parse(f.lastBody()["payloadJson"].get<std::string>())["apply_round_off"], true);

  run(f.service.listForUser(QStringLiteral("A@B.C")));
  EXPECT_EQ(f.lastBody().dump(), R"({"userId":"a@b.c","limit":100})");
  run(f.service.listForUser(QStringLiteral("a@b.c"), QStringLiteral("c9"), 7));
  EXPECT_EQ(f.lastBody().dump(), R"({"userId":"a@b.c","limit":7,"companyGuid":"c9"})");

  f.route->answer(Json::parse(R"({"cancelled":"true"})"));
  EXPECT_FALSE(run(f.service.cancelQueued(QStringLiteral("r1"), QStringLiteral("U@x"), QStringLiteral("c1"))));
  EXPECT_EQ(keysOf(f.lastBody()), (Keys{"remoteId", "userId", "companyGuid"}));
  f.route->answer(Json::parse(R"({"cancelled":true})"));
  EXPECT_TRUE(run(f.api.discardHeld(QStringLiteral("r1"), QStringLiteral("c1"))));
  EXPECT_EQ(f.lastPath(), QStringLiteral("/v1/queue/discardHeld"));
}

TEST(QueueCallCases, ClaimRepliesMeanTheirResult) {
  struct Case {
    const char* reply;
    QueueClaimResult result;
    bool hasRow;
  };
  const std::string rowText = row("r1").dump();
  const std::string withRow = R"(,"row":)" + rowText;
  const Case cases[] = {
      {R"({"claimed":true})", QueueClaimResult::claimed, false},
      {R"({"claimed":false,"reason":"posted"ROW})", QueueClaimResult::posted, true},
      {R"({"claimed":false,"reason":"cancelled"})", QueueClaimResult::cancelled, false},
      {R"({"claimed":false,"reason":"missing"})", QueueClaimResult::missing, false},
      {R"({"claimed":false,"reason":"Posted"})", QueueClaimResult::held, false},
      {R"({"claimed":false,"reason":"held"ROW})", QueueClaimResult::held, true},
      {R"({"claimed":"true"})", QueueClaimResult::held, false},
      {R"({})", QueueClaimResult::held, false},
      {R"({"claimed":true,"row":[1]})", QueueClaimResult::claimed, false},
  };
  for (const auto& c : cases) {
    std::string text = c.reply;
    if (const auto at = text.find("ROW"); at != std::string::npos) text.replace(at, 3, withRow);
    SCOPED_TRACE(text);
    Fixture f;
    f.route->answer(Json::parse(text));
    const QueueClaim claim = run(f.service.claimForWrite(QStringLiteral("r1"), QStringLiteral("c"), QStringLiteral("pc"),
                                                         false, false));
    EXPECT_EQ(claim.result, c.result);
    EXPECT_EQ(claim.row.has_value(), c.hasRow);
    if (claim.row) {
      EXPECT_EQ(claim.row->remoteId, QStringLiteral("r1"));
    }
  }
}

TEST(QueueCallCases, NotFoundFallsBackAndOtherStatusesRise) {
  Fixture f;
  f.route->fail(404);
  Json rows = Json::array({row("own-1"), 5, row("own-2")});
  f.route->answer(Json{{"rows", rows}});
  const CompanyQueueList list = run(f.service.listCompany(QStringLiteral(" Me@X.IN"), QStringLiteral("c1")));
  EXPECT_FALSE(list.wholeCompany);
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[1].remoteId, QStringLiteral("own-2"));
  ASSERT_EQ(f.route->posts.size(), 2u);
  EXPECT_EQ(f.route->posts[0].first, QStringLiteral("/v1/queue/listCompany"));
  EXPECT_EQ(f.route->posts[0].second.dump(), R"({"companyGuid":"c1","limit":500})");
  EXPECT_EQ(f.route->posts[1].second.dump(), R"({"userId":"me@x.in","limit":500,"companyGuid":"c1"})");

  f.route->answer(Json{{"rows", Json::array({row("all-1")})}});
  const CompanyQueueList whole = run(f.service.listCompany(QStringLiteral("me@x.in"), QStringLiteral("c1")));
  EXPECT_TRUE(whole.wholeCompany);
  EXPECT_EQ(whole.rows.size(), 1u);
  EXPECT_EQ(whole.unreadable, 0);

  // The inbox's list leaves out a row it cannot read, in either list, and says so once per row.
  Json broken = row("bad-1");
  broken["payload_json"] = R"({"date":"x"})";
  vlog::Capture capture;
  f.route->answer(Json{{"rows", Json::array({row("all-1"), broken, row("all-2")})}});
  const CompanyQueueList skipped = run(f.service.listCompany(QStringLiteral("me@x.in"), QStringLiteral("c1")));
  ASSERT_EQ(skipped.rows.size(), 2u);
  EXPECT_EQ(skipped.rows[1].remoteId, QStringLiteral("all-2"));
  EXPECT_EQ(skipped.unreadable, 1);
  f.route->fail(404);
  f.route->answer(Json{{"rows", Json::array({broken})}});
  const CompanyQueueList own = run(f.service.listCompany(QStringLiteral("me@x.in"), QStringLiteral("c1")));
  EXPECT_FALSE(own.wholeCompany);
  EXPECT_TRUE(own.rows.empty());
  EXPECT_EQ(own.unreadable, 1);
  const QStringList lines = capture.lines().filter(QStringLiteral("[inbox] skipped bad-1: "));
  EXPECT_EQ(lines.size(), 2);

  f.route->fail(500);
  EXPECT_THROW(run(f.service.listCompany(QStringLiteral("me@x.in"), QStringLiteral("c1"))), ApiException);

  f.route->fail(404);
  const QueueClaim claim =
      run(f.service.claimForWrite(QStringLiteral("r"), QStringLiteral("c"), QStringLiteral("pc"), false, false));
  EXPECT_EQ(claim.result, QueueClaimResult::unavailable);
  EXPECT_FALSE(claim.row);
  f.route->fail(403);
  EXPECT_THROW(
      run(f.service.claimForWrite(QStringLiteral("r"), QStringLiteral("c"), QStringLiteral("pc"), false, false)),
      ApiException);
}

TEST(QueueCallCases, RowsRuleAndRowReading) {
  Fixture f;
  f.route->answer(Json::parse(R"({"rows":{"a":1}})"));
  EXPECT_TRUE(run(f.service.listForUser(QStringLiteral("u"))).empty());
  f.route->answer(Json::object());
  EXPECT_TRUE(run(f.service.listForUser(QStringLiteral("u"))).empty());

  Json r = row("r1");
  r["user_id"] = 42;
  r["tally_voucher_id"] = 1001;
  r["claimed_by"] = nullptr;
  r["claimed_at"] = "yesterday";
  r["posted_at"] = "2024-04-01T10:15:00Z";
  const PendingVoucherRow read = PendingVoucherRow::fromJson(r);
  EXPECT_EQ(read.userId, QStringLiteral("42"));
  EXPECT_EQ(read.tallyVoucherId, QStringLiteral("1001"));
  EXPECT_FALSE(read.claimedBy);
  EXPECT_FALSE(read.claimedAt);
  ASSERT_TRUE(read.postedAt);
  EXPECT_EQ(read.postedAt->toUTC(), QDateTime(QDate(2024, 4, 1), QTime(10, 15), Qt::UTC));
  EXPECT_EQ(read.createdAt.toSecsSinceEpoch(), 0);
  EXPECT_EQ(read.createdAt.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(read.companyGuid, QString());

  // A row whose payload cannot be read comes without it, its status kept, and the others stay.
  for (const Json& bad : {Json(nullptr), Json(5), Json("[]"), Json("{not json"), Json(R"({"date":"x"})")}) {
    SCOPED_TRACE(bad.dump());
    Json broken = row("r2");
    broken["payload_json"] = bad;
    broken["status"] = "held";
    f.route->answer(Json{{"rows", Json::array({row("r1"), broken})}});
    const auto rows = run(f.service.listForUser(QStringLiteral("u")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].payloadUnreadable);
    EXPECT_TRUE(rows[1].payloadUnreadable);
    EXPECT_EQ(rows[1].remoteId, "r2");
    EXPECT_EQ(rows[1].status, "held");
    EXPECT_TRUE(rows[1].payload.entries.empty());
    EXPECT_THROW(PendingVoucherRow::fromJson(broken), FormatError);
  }
  Json noPayload = row("r3");
  noPayload.erase("payload_json");
  EXPECT_THROW(PendingVoucherRow::fromJson(noPayload), FormatError);
}

TEST(QueueCallCases, PromptBatchRefusalsAndAcknowledgements) {
  const QString refused = QStringLiteral("Check the company and complete every entry.");
  const QString incomplete = QStringLiteral("Queue confirmation is incomplete. Retry the same entry.");
  const Json payload = Json::parse(R"({"voucher_type_guid":"vt","date":"20240401","entries":[]})");
  using Drafts = std::vector<QueueApi::PromptDraft>;
  const QueueApi::PromptDraft a{QStringLiteral("a"), payload}, b{QStringLiteral("b"), payload};
  struct Refusal {
    const char* what;
    QString company;
    Drafts drafts;
  };
  const Refusal refusals[] = {
      {"no drafts", QStringLiteral("c"), {}},
      {"three drafts", QStringLiteral("c"), {a, b, {QStringLiteral("c"), payload}}},
      {"same id twice", QStringLiteral("c"), {a, a}},
      {"blank id", QStringLiteral("c"), {{QStringLiteral("  "), payload}}},
      {"empty payload", QStringLiteral("c"), {{QStringLiteral("a"), Json::object()}}},
      {"blank company", QStringLiteral(" \t"), {a}},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    Fixture f;
    try {
      run(f.api.enqueuePromptBatch(r.company, r.drafts));
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), refused);
    }
    EXPECT_TRUE(f.route->posts.empty());
  }

  struct Reply {
    const char* reply;
    bool accepted;
  };
  const Reply replies[] = {
      {R"({"count":2,"remoteIds":["b","a"],"statuses":[{"remoteId":"b","status":"posted"},{"remoteId":"a","status":"queued"}]})", true},
      {R"({"count":2.0,"remoteIds":["a","b"],"statuses":[{"remoteId":"a","status":"fetched"},{"remoteId":"b","status":"posting"}]})", true},
      {R"({"count":2,"remoteIds":["a","b"],"statuses":[{"remoteId":"a","status":"queued"},{"remoteId":"a","status":"queued"}]})", false},
      {R"({"count":2,"remoteIds":["a","b"],"statuses":[{"remoteId":"a","status":"queued"},{"remoteId":"b","status":"failed"}]})", false},
      {R"({"count":2,"remoteIds":["a","b"],"statuses":[{"remoteId":"a","status":"queued"},{"remoteId":"b","status":"held"}]})", false},
      {R"({"count":"2","remoteIds":["a","b"],"statuses":[{"remoteId":"a","status":"queued"},{"remoteId":"b","status":"queued"}]})", false},
      {R"({"count":2,"remoteIds":["a","a"],"statuses":[{"remoteId":"a","status":"queued"},{"remoteId":"b","status":"queued"}]})", false},
      {R"({"count":2,"remoteIds":["a","c"],"statuses":[{"remoteId":"a","status":"queued"},{"remoteId":"b","status":"queued"}]})", false},
      {R"({"count":2,"remoteIds":["a","b"],"statuses":[{"remoteId":"a","status":"queued"}]})", false},
      {R"({"count":2,"remoteIds":["a","b"],"statuses":[{"remoteId":"a","status":"queued"},"b"]})", false},
      {R"({"count":2,"remoteIds":["a","b"],"statuses":[{"remoteId":"a","status":"queued"},{"remoteId":"c","status":"queued"}]})", false},
      {R"({"count":2,"remoteIds":["a",2],"statuses":[{"remoteId":"a","status":"queued"},{"remoteId":"b","status":"queued"}]})", false},
  };
  for (const auto& r : replies) {
    SCOPED_TRACE(r.reply);
    Fixture f;
    f.route->answer(Json::parse(r.reply));
    try {
      const PromptQueueAcknowledgement ack = run(f.api.enqueuePromptBatch(QStringLiteral("c"), {a, b}));
      EXPECT_TRUE(r.accepted);
      ASSERT_EQ(ack.size(), 2u);
      EXPECT_EQ(f.lastPath(), QStringLiteral("/v1/queue/enqueuePrompt"));
      EXPECT_EQ(keysOf(f.lastBody()), (Keys{"companyGuid", "drafts"}));
      EXPECT_TRUE(f.lastBody()["drafts"][0]["payloadJson"].is_object());
    } catch (const FormatError& e) {
      EXPECT_FALSE(r.accepted);
      EXPECT_EQ(e.userMessage(), incomplete);
    }
  }
  const PromptQueueAcknowledgement ack = QueueApi::readAcknowledgement(Json::parse(replies[0].reply), {"a", "b"});
  EXPECT_EQ(ack[0].first, QStringLiteral("b"));
  EXPECT_EQ(ack[0].second, PromptQueueStatus::posted);
  EXPECT_EQ(promptQueueStatusName(ack[1].second), QStringLiteral("queued"));
}

TEST(QueueCallCases, ThisPcIdIsNineteenCharactersAndStable) {
  const QString id = run(CloudVoucherQueueService::thisPcId());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^pc-[0-9a-f]{16}$")).match(id).hasMatch()) << id.toStdString();
  EXPECT_EQ(id.size(), 19);
  EXPECT_EQ(run(CloudVoucherQueueService::thisPcId()), id);
  // SHA-256 of "abc" begins ba7816bf8f01cfea.
  EXPECT_EQ(CloudVoucherQueueService::pcIdFor(QStringLiteral("abc")), QStringLiteral("pc-ba7816bf8f01cfea"));
}

}  // namespace queue_calls_test
