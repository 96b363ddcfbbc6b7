// The cloud stand-in's deck answers checked like the service: only a syncing member stores them, they stay
// with the workspace and company they were made for, go with the company's data and the workspace's books, and
// the read inside a prebuild passes the same gate as that read made directly.
#include "services/api/http_transport.h"
#include "standins/cloud/account_deletion_routes.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/deck_answer_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/pg/pg_cluster.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace deck_answer_routes_test {

constexpr char kOwner[] = "tok-owner";    // owner@example.com: owner of ws-1 and ws-3
constexpr char kViewer[] = "tok-viewer";  // viewer@example.com: a viewer of ws-1
constexpr char kClerk[] = "tok-clerk";    // clerk@example.com: a data operator of ws-1
constexpr char kRival[] = "tok-rival";    // rival@example.com: owner of ws-2, on no workspace of the owner's

// The body is null when the reply was not JSON, so the status can still be checked on its own.
struct Reply {
  int status = 0;
  Json body;
};

class DeckAnswersStayInTheirWorkspace : public ::testing::Test {
 protected:
  // The order matters: the workspace routes are wired first because the book they provide is
  // filled here and then used by the hooks and the gate. The store is made before the hooks that
  // read it, and listening comes last, when the books and the gate are in place.
  DeckAnswersStayInTheirWorkspace() {
    PgCluster& pg = PgCluster::shared();
    // Several tests claim the same GUID for different workspaces. Rows left in the shared cluster
    // by an earlier test would make such a company look held already, so the tables go before the
    // store is built.
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    for (const auto& [token, email] : {std::pair{kOwner, "owner@example.com"}, std::pair{kViewer, "viewer@example.com"},
                                       std::pair{kClerk, "clerk@example.com"}, std::pair{kRival, "rival@example.com"}})
      standin.addToken(token, QString::fromLatin1(email));
    // The list names the route groups to wire. The workspace book is taken from routes only after
    // this call, and the remaining groups follow further down, once that book is filled.
    cloud_standin::wireRoutes(standin, routes, {"workspaces"});
    workspaces = routes.workspaces;
    // One row is one person's membership of one workspace. The owner has two rows, for ws-1 and
    // ws-3, which lets a test keep the person and change only the workspace.
    auto member = [](const char* ws, const char* name, const char* email, const char* role) {
      return Json{{"account_id", ws}, {"account_name", name}, {"user_email", email}, {"role", role},
                  {"status", "active"}, {"permissions", Json::object()}};
    };
    workspaces->accounts = Json::array({member("ws-1", "Sharma Traders", "owner@example.com", "owner"),
                                        member("ws-1", "Sharma Traders", "viewer@example.com", "viewer"),
                                        member("ws-1", "Sharma Traders", "clerk@example.com", "data_operator"),
                                        member("ws-3", "Sharma Retail", "owner@example.com", "owner"),
                                        member("ws-2", "Rival Books", "rival@example.com", "owner")});
    workspaces->invitations = Json::array();
    workspaces->members = Json::object();
    // The rows are grouped by workspace: ws-1 gets three, ws-3 and ws-2 one each. A missing key
    // starts as null and push_back turns it into an array. The rows are copies, so a later change
    // to accounts would not show in members.
    for (const Json& row : workspaces->accounts) workspaces->members[row["account_id"].get<std::string>()].push_back(row);
    ingest->store = store.get();
    // These two hooks tie account deletion to the same store the uploads write to. Without them a
    // deleted workspace would go on holding its companies there, and the rival could not take them
    // over in the deletion test.
    deletion->companyCount = [this](const std::string& ws) { return store->companiesHeldBy(ws); };
    deletion->deleteBooks = [this](const std::string& ws) { store->deleteCompaniesOf(ws); };
    cloud_standin::wireRoutes(standin, routes, {"deck_answers", "account_deletion", "ingest"});
    answers = routes.deckAnswers;
    // As the stand-in program wires it.
    workspaces->companyHolder = [this](const std::string& guid) { return store->holderOf(guid); };
    // Membership is checked first, and the company only when that passed, so a stranger is refused
    // before any company is looked at. An empty optional lets the call go on. The rival reading a
    // company of ws-1 as ws-2 passes the first check and is stopped by the second.
    standin.setCallGate([this](const cloud_standin::RecordedRequest& r) -> std::optional<std::pair<int, Json>> {
      auto refused = cloud_standin::refuseUnlessMember(*workspaces, r, cloud_standin::WorkspaceRight::Read);
      if (!refused) refused = cloud_standin::refuseUnlessCompanyHere(*workspaces, r);
      if (!refused) return std::nullopt;
      return std::pair{refused->status, refused->envelope};
    });
    EXPECT_TRUE(standin.listen());
  }

  // The token says who calls and the x-account-id header says for which workspace. They are
  // separate arguments, so the owner's one token can act for ws-1 or for ws-3.
  Reply call(const QByteArray& path, const Json& body, const char* token, const char* workspace) {
    HttpRequest request;
    request.url = QUrl(standin.baseUrl() + QString::fromLatin1(path));
    request.body = QByteArray::fromStdString(body.dump());
    request.headers = {{"content-type", "application/json"},
                       {"authorization", QByteArray("Bearer ") + token},
                       {"x-account-id", workspace}};
    const HttpReply r = testing_support::run(transport.post(request));
    Reply out{r.status, nullptr};
    // A body that does not parse is left null instead of ending the test with an exception, and
    // the caller still gets the status.
    try {
      out.body = json::parse(r.body);
    } catch (const std::exception&) {
    }
    return out;
  }
  // A company's first upload, which makes it the workspace's.
  void claim(const char* token, const char* workspace, const std::string& guid) {
    // The GUID serves as the company's name too. A failed ASSERT here returns from this helper
    // alone; the calling test carries on with its next line.
    const Json company{{"company", {{"company_guid", guid}, {"company_name", guid}}}};
    ASSERT_EQ(call("/v1/ingest/company", company, token, workspace).status, 200) << guid;
  }
  // The guid on top is the company the answer is filed under, while body holds the arguments of
  // the read to be made. They are given separately because the last test names a different company
  // in each.
  Reply prebuild(const char* token, const char* workspace, const std::string& guid, const Json& body,
                 const char* method = "getCompanyMeta") {
    return call("/v1/rpc/prebuildDeckAnswer", {{"companyGuid", guid}, {"method", method}, {"body", body}}, token,
                workspace);
  }
  // The answers a workspace's phone is handed for a company, or the refusal's status.
  Reply deckAnswers(const char* token, const char* workspace, const std::string& guid) {
    return call("/v1/rpc/getDeckAnswers", {{"companyGuid", guid}}, token, workspace);
  }
  static size_t answerCount(const Reply& r) {
    // A refusal and a reply without answers both count as 0. Where that difference matters, a test
    // checks the status as well, as the rival's read after a deletion does by expecting 200 first.
    const Json* data = r.status == 200 ? json::object(r.body, "data") : nullptr;
    const Json* kept = data ? json::object(*data, "answers") : nullptr;
    return kept ? kept->size() : 0;
  }
  // Meant for failure messages: a refusal whose body was not JSON prints as "403 null".
  static std::string dump(const Reply& r) { return std::to_string(r.status) + " " + r.body.dump(); }

  QtHttpTransport transport;
  cloud_standin::CloudRoutes routes;
  cloud_standin::CloudStandin standin;
  // The ingest cloud is handed a plain pointer to this store, so the fixture keeps the ownership.
  std::unique_ptr<cloud_standin::IngestStore> store;
  // This initialiser and the one for deletion read from routes, so routes has to be declared above
  // them. The workspaces and answers pointers start empty and are set in the constructor after
  // their groups are wired.
  std::shared_ptr<cloud_standin::IngestCloud> ingest = routes.ingest;
  std::shared_ptr<cloud_standin::WorkspaceBook> workspaces;
  std::shared_ptr<cloud_standin::DeckAnswerBook> answers;
  std::shared_ptr<cloud_standin::AccountDeletionCloud> deletion = routes.deletion;
};

TEST_F(DeckAnswersStayInTheirWorkspace, OnlyAMemberWhoSyncsStoresThemAndEveryMemberReadsThem) {
  claim(kOwner, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210");
  // The viewer is a member with the right to read, so the call gate lets this through. The refusal
  // has to come from the stricter rule on storing, which is why the reason is checked along with
  // the 403.
  const Reply planted = prebuild(kViewer, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210", {{"companyGuid", "817dd426-4ed7-42f3-8215-66c10a217210"}, {"note", "<b>x</b><img src=x>"}});
  EXPECT_EQ(planted.status, 403) << dump(planted);
  EXPECT_NE(planted.body.dump().find("role_restricted"), std::string::npos) << dump(planted);
  EXPECT_EQ(answerCount(deckAnswers(kOwner, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210")), 0u) << "the viewer's answer was kept";

  // The program's own use: a syncing member prepares them, and every member's phone, a viewer's too, reads them.
  for (const char* token : {kClerk, kOwner}) {
    // The token in the body makes the two requests differ. With equal bodies both would have the
    // same key and the count below would be 1, not 2.
    const Reply made = prebuild(token, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210", {{"companyGuid", "817dd426-4ed7-42f3-8215-66c10a217210"}, {"by", token}});
    EXPECT_EQ(made.status, 200) << token << ": " << dump(made);
  }
  // The answers belong to the company in its workspace and not to whoever prepared them, so each
  // member sees both.
  for (const char* token : {kOwner, kViewer, kClerk}) EXPECT_EQ(answerCount(deckAnswers(token, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210")), 2u) << token;
}

TEST_F(DeckAnswersStayInTheirWorkspace, AreKeptForTheWorkspaceThatHoldsTheCompanyAndGoWithItsData) {
  claim(kOwner, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210");
  claim(kOwner, "ws-1", "20a74c26-ffd0-452f-8559-f0a999e95c4c");
  for (const char* guid : {"817dd426-4ed7-42f3-8215-66c10a217210", "20a74c26-ffd0-452f-8559-f0a999e95c4c"}) ASSERT_EQ(prebuild(kOwner, "ws-1", guid, {{"companyGuid", guid}}).status, 200);
  // Shows that an answer was there to lose; without it the zeros below would prove nothing.
  ASSERT_EQ(answerCount(deckAnswers(kOwner, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210")), 1u);

  // The owner deletes co-1's data; another workspace then claims the same GUID and reads nothing of theirs.
  ASSERT_EQ(call("/v1/ingest/ops/deleteCompanyData", {{"companyGuid", "817dd426-4ed7-42f3-8215-66c10a217210"}}, kOwner, "ws-1").status, 200);
  // The rival has to hold the company before it may read its answers at all, so the zero that
  // follows comes from an empty set and not from a refusal.
  claim(kRival, "ws-2", "817dd426-4ed7-42f3-8215-66c10a217210");
  const Reply rivals = deckAnswers(kRival, "ws-2", "817dd426-4ed7-42f3-8215-66c10a217210");
  EXPECT_EQ(rivals.status, 200) << dump(rivals);
  EXPECT_EQ(answerCount(rivals), 0u) << dump(rivals);

  // co-2's data deleted and uploaded afresh by the same workspace: its old answers went with the data.
  ASSERT_EQ(call("/v1/ingest/ops/deleteCompanyData", {{"companyGuid", "20a74c26-ffd0-452f-8559-f0a999e95c4c"}}, kOwner, "ws-1").status, 200);
  // Here the workspace is the same before and after. Filing answers by workspace would not hide
  // the old one, so this passes only if the deletion removed it.
  claim(kOwner, "ws-1", "20a74c26-ffd0-452f-8559-f0a999e95c4c");
  EXPECT_EQ(answerCount(deckAnswers(kOwner, "ws-1", "20a74c26-ffd0-452f-8559-f0a999e95c4c")), 0u);
  // Looks past the routes into the book itself, where an answer that is merely no longer handed
  // out would still show.
  EXPECT_TRUE(answers->answers.isEmpty()) << "nothing is kept of a deleted company";
}

TEST_F(DeckAnswersStayInTheirWorkspace, NoWorkspacePlantsAnswersForACompanyItDoesNotHold) {
  // Both workspaces hold a company of their own, so the rival's refusals below are about the
  // company named and not about having none.
  claim(kOwner, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210");
  claim(kRival, "ws-2", "586cc406-9610-47f5-85e1-5f240946c0dd");
  // Not yet held by anyone, then held by another workspace.
  const Reply early = prebuild(kRival, "ws-2", "0a887b01-3652-459f-818e-11ae8af505cd", {{"companyGuid", "0a887b01-3652-459f-818e-11ae8af505cd"}});
  // A company nobody holds is refused like one held by somebody else. Were it accepted, the answer
  // would be waiting for whoever claims the GUID later.
  EXPECT_EQ(early.status, 403) << dump(early);
  EXPECT_EQ(prebuild(kRival, "ws-2", "817dd426-4ed7-42f3-8215-66c10a217210", {{"companyGuid", "817dd426-4ed7-42f3-8215-66c10a217210"}}).status, 403);
  EXPECT_EQ(deckAnswers(kRival, "ws-2", "817dd426-4ed7-42f3-8215-66c10a217210").status, 403);
  EXPECT_EQ(deckAnswers(kRival, "ws-2", "0a887b01-3652-459f-818e-11ae8af505cd").status, 403);
  // The GUID's real owner claims it later and finds nothing planted.
  claim(kOwner, "ws-1", "0a887b01-3652-459f-818e-11ae8af505cd");
  // Had the rival's early request been kept under the GUID alone, this would be 1.
  EXPECT_EQ(answerCount(deckAnswers(kOwner, "ws-1", "0a887b01-3652-459f-818e-11ae8af505cd")), 0u);
  // Another workspace of the same owner does not hold co-1 either.
  EXPECT_EQ(prebuild(kOwner, "ws-3", "817dd426-4ed7-42f3-8215-66c10a217210", {{"companyGuid", "817dd426-4ed7-42f3-8215-66c10a217210"}}).status, 403);
  // The caller is an owner in both workspaces, so the refusal can rest only on which workspace the
  // header names.
  EXPECT_EQ(deckAnswers(kOwner, "ws-3", "817dd426-4ed7-42f3-8215-66c10a217210").status, 403);
}

TEST_F(DeckAnswersStayInTheirWorkspace, GoWithADeletedWorkspaceAndWithTheAccountsBooks) {
  // One company in each of the owner's workspaces: ws-3 goes with the first deletion, ws-1 with
  // the second.
  claim(kOwner, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210");
  claim(kOwner, "ws-3", "80363ecb-fba6-45ed-8eeb-a391c62b4a2f");
  ASSERT_EQ(prebuild(kOwner, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210", {{"companyGuid", "817dd426-4ed7-42f3-8215-66c10a217210"}}).status, 200);
  ASSERT_EQ(prebuild(kOwner, "ws-3", "80363ecb-fba6-45ed-8eeb-a391c62b4a2f", {{"companyGuid", "80363ecb-fba6-45ed-8eeb-a391c62b4a2f"}}).status, 200);

  // Deletes one workspace, named in the body. The owner's account and ws-1 have to outlive this
  // step, because the next deletion is made with the same token.
  ASSERT_EQ(call("/v1/rpc/deleteAccount", {{"accountId", "ws-3"}}, kOwner, "ws-3").status, 200);
  claim(kRival, "ws-2", "80363ecb-fba6-45ed-8eeb-a391c62b4a2f");
  EXPECT_EQ(answerCount(deckAnswers(kRival, "ws-2", "80363ecb-fba6-45ed-8eeb-a391c62b4a2f")), 0u) << "the deleted workspace's answers stayed";

  // Names no workspace: the account itself is deleted, and the books of ws-1 with it.
  ASSERT_EQ(call("/v1/rpc/deleteMyAccount", Json::object(), kOwner, "ws-1").status, 200);
  claim(kRival, "ws-2", "817dd426-4ed7-42f3-8215-66c10a217210");
  EXPECT_EQ(answerCount(deckAnswers(kRival, "ws-2", "817dd426-4ed7-42f3-8215-66c10a217210")), 0u) << "the deleted account's answers stayed";
  // The rival claimed both companies but prepared nothing, so an entry left here could only be one
  // of the owner's two.
  EXPECT_TRUE(answers->answers.isEmpty()) << "answers of deleted books are kept";
}

TEST_F(DeckAnswersStayInTheirWorkspace, TheReadInsideAPrebuildPassesTheGateOfTheDirectCall) {
  claim(kOwner, "ws-1", "817dd426-4ed7-42f3-8215-66c10a217210");
  claim(kRival, "ws-2", "586cc406-9610-47f5-85e1-5f240946c0dd");
  // The rival's own company on top, the owner's inside.
  const Reply direct = call("/v1/rpc/getCompanyMeta", {{"companyGuid", "817dd426-4ed7-42f3-8215-66c10a217210"}}, kRival, "ws-2");
  // The plain read sets the measure: the prebuild of the same read below must end with the same
  // 403.
  EXPECT_EQ(direct.status, 403) << dump(direct);
  // The company on top is the rival's own and passes the gate. The refusal therefore depends on
  // the inner body being checked as a call in its own right.
  const Reply inner = prebuild(kRival, "ws-2", "586cc406-9610-47f5-85e1-5f240946c0dd", {{"companyGuid", "817dd426-4ed7-42f3-8215-66c10a217210"}});
  EXPECT_EQ(inner.status, 403) << dump(inner);
  EXPECT_EQ(inner.body.dump().find("Sharma"), std::string::npos) << "the other company's meta came back";
  EXPECT_EQ(answerCount(deckAnswers(kRival, "ws-2", "586cc406-9610-47f5-85e1-5f240946c0dd")), 0u);
  // The same read of the rival's own company is prepared.
  EXPECT_EQ(prebuild(kRival, "ws-2", "586cc406-9610-47f5-85e1-5f240946c0dd", {{"companyGuid", "586cc406-9610-47f5-85e1-5f240946c0dd"}}).status, 200);
  // The same caller and method succeed once the inner company is its own, so the refusal above was
  // about that company and not about the role or the method.
  EXPECT_EQ(answerCount(deckAnswers(kRival, "ws-2", "586cc406-9610-47f5-85e1-5f240946c0dd")), 1u);
}

}  // namespace deck_answer_routes_test
