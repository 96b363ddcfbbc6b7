// The cloud stand-in checks its callers like the real service: the user comes from the bearer token only,
// every workspace and company call checks membership and role, a second account gets nothing of the
// first's and changes nothing of it, and hostile values are stored intact or refused, never half-taken.
#include "services/api/http_transport.h"
#include "standins/cloud/app_services_routes.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/company_routes.h"
#include "standins/cloud/demo_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/local_route_routes.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/pg/pg_cluster.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace cloud_standin_access_test {

constexpr char kCompany[] = "c0ffee00-0000-4000-8000-0000000000aa";
constexpr char kElsewhere[] = "c0ffee00-0000-4000-8000-0000000000bb";  // held by no workspace
constexpr char kOwner[] = "tok-owner";        // owner@example.com: owner of ws-1, viewer of ws-2
constexpr char kIntruder[] = "tok-intruder";  // intruder@example.com: on no workspace of the owner's

struct Reply {
  int status = 0;
  Json body;
  QByteArray raw;
};

class CloudAccessTest : public ::testing::Test {
 protected:
  CloudAccessTest() {
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    EXPECT_TRUE(standin.listen());
    standin.addToken(kOwner, QStringLiteral("owner@example.com"));
    standin.addToken(kIntruder, QStringLiteral("intruder@example.com"));
    ingest->store = store.get();
    cloud_standin::LocalRouteScript oneRound;
    oneRound.rounds.push_back(Json::array({{{"sql", "SELECT 1 AS n"}, {"binds", Json::array()}, {"types", {{"n", "int"}}}}}));
    localRoutes.scripts.insert(QStringLiteral("getSalesDashboard"), oneRound);
    // "listMyCompanies" is the ingest file's (the companies that workspace holds).
    cloud_standin::wireRoutes(standin, routes, {"workspaces", "app_services", "demo", "local_routes", "companies", "ingest"});
    workspaces = routes.workspaces;
    companies = routes.companies;
    ingest->firstSyncComplete = cloud_standin::firstSyncAnnouncer(appServices, workspaces);
    workspaces->companyHolder = [this](const std::string& guid) { return store->holderOf(guid); };
    workspaces->companyCount = [this](const std::string& ws) { return store->companiesHeldBy(ws); };
    // As the stand-in program does: a workspace's figures only for its members.
    standin.setCallGate([this](const cloud_standin::RecordedRequest& r) -> std::optional<std::pair<int, Json>> {
      auto refused = cloud_standin::refuseUnlessMember(*workspaces, r, cloud_standin::WorkspaceRight::Read);
      if (!refused) refused = cloud_standin::refuseUnlessCompanyHere(*workspaces, r);
      if (!refused) return std::nullopt;
      return std::pair{refused->status, refused->envelope};
    });
  }

  // One call as a client would send it; `token` and `workspace` may be empty (then not sent).
  Reply call(const QByteArray& path, const Json& body, const char* token, const char* workspace,
             QList<HttpHeader> extra = {}) {
    return send(path, QByteArray::fromStdString(body.dump()), token, workspace, std::move(extra));
  }
  Reply send(const QByteArray& path, const QByteArray& body, const char* token, const char* workspace,
             QList<HttpHeader> extra = {}) {
    HttpRequest request;
    request.url = QUrl(standin.baseUrl() + QString::fromLatin1(path));
    request.body = body;
    request.headers = {{"content-type", "application/json"}};
    if (token && *token) request.headers.append(HttpHeader{"authorization", QByteArray("Bearer ") + token});
    if (workspace && *workspace) request.headers.append(HttpHeader{"x-account-id", workspace});
    request.headers.append(extra);
    const HttpReply r = testing_support::run(transport.post(request));
    Reply out{r.status, nullptr, r.body};
    try {
      out.body = json::parse(r.body);
    } catch (const std::exception&) {
    }
    return out;
  }
  Reply ingestAs(const char* token, const char* workspace, const std::string& what, const Json& body) {
    return call(QByteArray("/v1/ingest/") + what.c_str(), body, token, workspace);
  }

  // Everything the cloud holds: every PostgreSQL table in a fixed order, the workspaces and the company types.
  std::string snapshot() {
    std::string out;
    for (const char* table : {"ingest_rows", "ingest_companies", "ingest_schemas"}) {
      const auto r = PgCluster::shared().query(
          QStringLiteral("SELECT coalesce(string_agg(t::text, E'\\n' ORDER BY t::text), '') FROM %1 t")
              .arg(QLatin1String(table)));
      EXPECT_FALSE(r.failed) << r.error.toStdString();
      out += std::string(table) + ":\n" + (r.rows.empty() || !r.rows[0][0] ? "" : r.rows[0][0]->toStdString()) + "\n";
    }
    out += workspaces->accounts.dump() + workspaces->invitations.dump() + workspaces->members.dump() + "\n";
    QStringList types;
    for (auto it = companies->types.cbegin(); it != companies->types.cend(); ++it) types << it.key() + '=' + *it;
    types.sort();
    out += types.join('\n').toStdString() + "\n";
    for (auto it = appServices.inboxes().cbegin(); it != appServices.inboxes().cend(); ++it)
      out += it.key().toStdString() + ": " + it->dump() + "\n";
    out += "telemetry: " + std::to_string(appServices.events.size()) + "/" + std::to_string(appServices.incidents.size());
    out += "\nsamples: " + demo.companies.dump() + " seeded " + std::to_string(demo.seedRequests.size());
    return out;
  }

  // The owner's company in ws-1, with books, a schema, a sync state and a type.
  void ownerSyncsACompany() {
    const Json company{{"company", {{"company_guid", kCompany}, {"company_name", "Sharma Traders"},
                                    {"user_id", "owner@example.com"}}}};
    ASSERT_EQ(ingestAs(kOwner, "ws-1", "company", company).status, 200);
    ASSERT_EQ(ingestAs(kOwner, "ws-1", "ensureSchema", {{"companyGuid", kCompany}}).status, 200);
    ASSERT_EQ(ingestAs(kOwner, "ws-1", "vouchers",
                       {{"companyGuid", kCompany},
                        {"rows", {{{"voucher_guid", "v1"}, {"alter_id", 7}, {"date", "20250401"}}}}})
                  .status,
              200);
    ASSERT_EQ(ingestAs(kOwner, "ws-1", "voucher_ledger_entries",
                       {{"companyGuid", kCompany}, {"rows", {{{"voucher_guid", "v1"}, {"amount", -1180.5}}}}})
                  .status,
              200);
    ASSERT_EQ(call("/v1/rpc/setCompanySyncProcess", {{"companyGuid", kCompany}, {"state", "complete"}}, kOwner, "ws-1")
                  .status,
              200);
    ASSERT_EQ(call("/v1/rpc/setCompanyType", {{"companyGuid", kCompany}, {"companyType", "type_2"}}, kOwner, "ws-1")
                  .status,
              200);
  }

  QtHttpTransport transport;
  cloud_standin::CloudRoutes routes;
  cloud_standin::CloudStandin standin;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::shared_ptr<cloud_standin::IngestCloud> ingest = routes.ingest;
  std::shared_ptr<cloud_standin::WorkspaceBook> workspaces;
  std::shared_ptr<cloud_standin::CompanyBook> companies;
  cloud_standin::AppServicesCloud& appServices = routes.appServices;
  cloud_standin::LocalRouteCloud& localRoutes = routes.localRoutes;
  cloud_standin::DemoCloud& demo = routes.demo;
};

// A statement request as the device's route runner sends it.
Json localRouteRequest() {
  return {{"route", "getSalesDashboard"},
          {"companyGuid", kCompany},
          {"args", {{"companyGuid", kCompany}}},
          {"devicePublicKey", QByteArray(32, '\x07').toBase64().toStdString()},
          {"pgSemantics", 2}};
}

const std::vector<std::string>& ingestPaths() {
  static const std::vector<std::string> paths = {
      "company", "ensureSchema", "vouchers", "voucher_ledger_entries", "voucher_inventory_entries",
      "voucher_batch_allocations", "voucher_bill_allocations", "udf_values", "udf_descriptions", "reports",
      "company_registrations", "company_addresses", "ledgers", "ledger_gst_registrations", "ledger_mailing_details",
      "ledger_bill_allocations", "ledger_contacts", "groups", "units", "unit_uqc_history", "godowns", "voucher_types",
      "stock_groups", "stock_items", "stock_item_gst_history", "stock_item_batch_allocation", "stock_item_hsn_history",
      "ops/resolveForeignKeys", "ops/maxAlterId", "ops/syncProcess", "ops/ledgerClosingBalances",
      "ops/godownStockClosing", "ops/stockItemClosingBalance", "ops/stockItemGuidByName",
      "ops/voucherGuidsBelowCaptureVersion", "ops/voucherGuidsMissingEntries", "ops/voucherAlterIdsInRange",
      "ops/allVoucherGuids", "ops/deleteVouchers", "ops/deleteCompanyData", "ops/resetCompanyData"};
  return paths;
}

// A body that each path would take from the company's own workspace.
Json bodyFor(const std::string& what) {
  Json body{{"companyGuid", kCompany},
            {"rows", Json::array({{{"voucher_guid", "v1"}, {"ledger_guid", "x"}, {"name", "Cash"}}})},
            {"table", "vouchers"},
            {"guids", {"v1"}},
            {"version", 3000},
            {"limit", 10},
            {"fromYmd", "20250101"},
            {"toYmd", "20261231"}};
  if (what == "company") body = {{"company", {{"company_guid", kCompany}, {"company_name", "Taken"}}}};
  return body;
}

bool refused(int status) { return status == 400 || status == 401 || status == 403 || status == 404 || status == 409; }

// A workspace's company count is what it holds, as the program's profile counts the synced companies: none
// before a sync, one after the first company's books came in, whatever the seeded listing said.
// Each stand-in answers "getFinalBusinessQuestion" from its own questions: a second stand-in in the process,
// wired after this one with switches that bend the echo, leaves this one's answers as they were.
// Each route file enters itself: all of them are there, in the order their routes are wired (where two
// answer one path the earlier wins), those over the synced books from "ingest" on.
TEST(CloudRouteFiles, EveryFileEntersItselfInItsPlace) {
  const std::vector<std::string> expected = {
      "workspaces", "app_services", "demo", "local_routes", "companies", "deck_answers", "gst_papers", "devices",
      "support_tickets", "account_deletion", "user_pool", "ingest", "read_query", "sales_bill_snapshot", "item_answers",
      "final_masters", "drilldown", "voucher_snapshots", "analysis_reports", "voucher_queue", "customer_analysis",
      "customer_questions", "sales_dashboard", "bill_journey", "customer_vouchers", "customer_position", "customer_bills",
      "home_activity", "home_money", "payables_pages", "supplier_questions", "cash_bank", "outflow", "ledger_snapshots",
      "revenue_snapshots", "home_figures", "purchase_questions", "purchase_dashboard", "profit_questions",
      "money_questions", "stock_margin", "receivables_questions", "customer_snapshot", "supplier_snapshot",
      "ledger_questions", "gst_books", "gst_phone", "ai_ask", "question_answers", "voucher_prompt", "llm_vevoru"};
  EXPECT_EQ(cloud_standin::routeFileNames(), expected);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(cloud_standin::readsBooks(expected[i]), i >= 11) << expected[i];
  cloud_standin::CloudStandin standin;
  cloud_standin::CloudRoutes routes;
  EXPECT_THROW(cloud_standin::wireRoutes(standin, routes, {"workspaces", "no_such_file"}), std::invalid_argument);
}

TEST_F(CloudAccessTest, BusinessQuestionsBelongToTheirOwnStandIn) {
  cloud_standin::wireRoutes(standin, routes, {"cash_bank"});
  cloud_standin::CloudRoutes otherRoutes;
  cloud_standin::CloudStandin other;
  otherRoutes.ingest->store = store.get();
  otherRoutes.cashBank->brokenEcho = true;
  cloud_standin::wireRoutes(other, otherRoutes, {"cash_bank"});
  const Json ask{{"company_guid", kElsewhere}, {"report_id", "cash.balances.v1"}, {"as_on", "20240531"}};
  const Reply mine = call("/v1/rpc/getFinalBusinessQuestion", ask, kOwner, "ws-1");
  ASSERT_EQ(mine.status, 200) << mine.raw.toStdString();
  EXPECT_EQ(mine.body["data"]["selections"]["as_on"], "20240531");
}

TEST_F(CloudAccessTest, AWorkspacesCompanyCountIsTheCompaniesItHolds) {
  const auto counts = [&] {
    std::map<std::string, Json> out;
    const Reply listed = call("/v1/rpc/listMyAccounts", Json::object(), kOwner, "ws-1");
    for (const Json& a : listed.body["data"]["accounts"])
      out[a["account_id"].get<std::string>()] = a["company_count"];
    return out;
  };
  EXPECT_EQ(counts()["ws-1"], 0);
  ownerSyncsACompany();
  EXPECT_EQ(counts()["ws-1"], 1);
  EXPECT_EQ(counts()["ws-2"], 0);
}

TEST_F(CloudAccessTest, ASecondAccountGetsNothingOfTheFirstsAndChangesNothing) {
  ownerSyncsACompany();
  // The second account signs up and makes a workspace of its own, claiming to be the owner by header.
  const Reply made = call("/v1/rpc/createAccount", {{"accountName", "Mine"}}, kIntruder, "",
                          {{"x-user-email", "owner@example.com"}});
  ASSERT_EQ(made.status, 200);
  EXPECT_EQ(made.body["data"]["account"]["user_email"], "intruder@example.com") << "the owner comes from the token";
  const std::string own = made.body["data"]["account"]["account_id"].get<std::string>();
  const Reply ownersList = call("/v1/rpc/listMyAccounts", Json::object(), kOwner, "ws-1");
  for (const Json& a : ownersList.body["data"]["accounts"])
    EXPECT_NE(a["account_id"], own) << "the first account does not see the second's workspace";

  const std::string before = snapshot();
  const std::string victimTexts[] = {"\"ws-1\"", "\"ws-2\"", "Sharma Traders", "Client Books", kCompany,
                                     "clerk@example.com"};
  struct Attempt {
    QByteArray path;
    Json body;
    bool namesTheTarget;  // the body names the first's workspace or company, whatever workspace is selected
  };
  std::vector<Attempt> rpcs = {
      {"/v1/rpc/updateAccount", {{"accountId", "ws-1"}, {"accountName", "Renamed"}}, true},
      {"/v1/rpc/deleteAccount", {{"accountId", "ws-1"}}, true},
      {"/v1/rpc/deleteAccount", {{"accountId", "ws-2"}}, true},
      {"/v1/rpc/acceptAccountInvitation", {{"accountId", "ws-9"}}, true},
      {"/v1/rpc/setCompanySyncProcess", {{"companyGuid", kCompany}, {"state", "not_start"}}, true},
      {"/v1/rpc/listAccountMembers", Json::object(), false},
      {"/v1/rpc/inviteAccountMember", {{"email", "intruder@example.com"}, {"role", "owner"}}, false},
      {"/v1/rpc/resendAccountInvitation", {{"email", "clerk@example.com"}}, false},
      {"/v1/rpc/removeAccountMember", {{"email", "clerk@example.com"}}, false},
      {"/v1/rpc/getCompanyType", {{"companyGuid", kCompany}}, true},
      {"/v1/rpc/setCompanyType", {{"companyGuid", kCompany}, {"companyType", "type_1"}}, true},
      {"/v1/rpc/setCompanyType", {{"company_guid", " " + std::string(kCompany)}, {"companyGuid", "mine"}, {"companyType", "type_1"}}, true},
      {"/v1/rpc/listMyCompanies", Json::object(), false},
      {"/v1/rpc/getSalesDashboard", {{"companyGuid", kCompany}}, true},
      {"/v1/rpc/demoSeed", {{"force", false}}, false},
      {"/v1/rpc/demoStatus", Json::object(), false},
      {"/v1/rpc/listNotifications", Json::object(), false},
      {"/v1/rpc/markNotificationsRead", {{"ids", {1, "1", 2}}}, false},
      {"/v1/rpc/logAskEvent", {{"events", {{{"questionText", "whose books?"}}}}}, false},
      {"/v1/rpc/logAskIncident", {{"incidents", {{{"kind", "probe"}}}}}, false},
      {"/v1/rpc/aiAskModel", {{"prompt", "ai_ask"}, {"userMessage", "QUESTION: whose books?"}}, false},
      {"/v1/rpc/getLocalRouteQueries", localRouteRequest(), true},
  };
  for (const std::string& what : ingestPaths())
    rpcs.push_back({QByteArray("/v1/ingest/") + what.c_str(), bodyFor(what), true});
  // Through the first's workspace ids, through the second's own one (for calls that name their target), and
  // with no token but the first's e-mail in a header.
  for (const char* workspace : {"ws-1", "ws-2", own.c_str()})
    for (const Attempt& a : rpcs) {
      if (workspace == own.c_str() && !a.namesTheTarget) continue;
      SCOPED_TRACE(a.path.toStdString() + " via " + workspace);
      const Reply r = call(a.path, a.body, kIntruder, workspace);
      EXPECT_TRUE(refused(r.status)) << r.status << " " << r.raw.toStdString();
      const Reply anonymous = call(a.path, a.body, "", workspace, {{"x-user-email", "owner@example.com"}});
      EXPECT_EQ(anonymous.status, 401) << anonymous.raw.toStdString();
    }
  // Calls about the caller alone answer only what is theirs.
  for (const char* path : {"/v1/rpc/listMyAccounts", "/v1/rpc/listAccountInvitations"}) {
    const Reply r = call(path, Json::object(), kIntruder, "ws-1");
    EXPECT_EQ(r.status, 200) << path;
    for (const std::string& t : victimTexts) EXPECT_FALSE(r.raw.contains(t.c_str())) << path << " shows " << t;
  }
  EXPECT_EQ(call("/v1/rpc/declineAccountInvitation", {{"accountId", "ws-9"}}, kIntruder, "ws-1").status, 200);
  // In its own workspace the second account has its own notifications, and marks only those.
  const Reply ownList = call("/v1/rpc/listNotifications", Json::object(), kIntruder, own.c_str());
  EXPECT_EQ(ownList.status, 200);
  EXPECT_EQ(ownList.body["data"]["notifications"], Json::array());
  const Reply ownMarks = call("/v1/rpc/markNotificationsRead", {{"ids", {1, "1", 2}}}, kIntruder, own.c_str());
  EXPECT_EQ(ownMarks.body["data"]["marked"], 0) << ownMarks.raw.toStdString();

  EXPECT_EQ(snapshot(), before) << "nothing of the first account changed";
  // And the first account still has all of it.
  const Reply mine = call("/v1/ingest/ops/allVoucherGuids", {{"companyGuid", kCompany}}, kOwner, "ws-1");
  EXPECT_EQ(mine.body["data"]["guids"], Json::array({"v1"}));
  EXPECT_EQ(call("/v1/rpc/listAccountInvitations", Json::object(), kOwner, "ws-1").body["data"]["invitations"].size(), 1u);
  const Reply notes = call("/v1/rpc/listNotifications", Json::object(), kOwner, "ws-1");
  ASSERT_EQ(notes.status, 200);
  // The owner's one notification is the company's first sync.
  ASSERT_EQ(notes.body["data"]["notifications"].size(), 1u);
  EXPECT_EQ(notes.body["data"]["notifications"][0]["kind"], "first_sync");
  EXPECT_EQ(notes.body["data"]["notifications"][0]["company_guid"], kCompany);
  EXPECT_EQ(notes.body["data"]["notifications"][0]["read"], false);
  const Json firstId = notes.body["data"]["notifications"][0]["id"];
  EXPECT_EQ(call("/v1/rpc/markNotificationsRead", {{"ids", {firstId}}}, kOwner, "ws-1").body["data"]["marked"], 1);
  EXPECT_EQ(call("/v1/rpc/logAskEvent", {{"events", {{{"questionText", "mine"}}}}}, kOwner, "ws-1").status, 200);
  EXPECT_EQ(appServices.events.size(), 1);
  EXPECT_TRUE(appServices.askMessages.isEmpty()) << "no refused message reached the model";
  const Reply statements = call("/v1/rpc/getLocalRouteQueries", localRouteRequest(), kOwner, "ws-1");
  EXPECT_EQ(statements.status, 200) << statements.raw.toStdString();
  EXPECT_TRUE(statements.body["data"].is_object());
  EXPECT_EQ(call("/v1/rpc/getCompanyType", {{"companyGuid", kCompany}}, kOwner, "ws-1").body["data"]["companyType"],
            "type_2");
  EXPECT_EQ(call("/v1/rpc/demoStatus", Json::object(), kOwner, "ws-1").status, 200);
  EXPECT_EQ(call("/v1/rpc/demoSeed", {{"force", false}}, kIntruder, own.c_str()).status, 200)
      << "the samples are no workspace's: any signed-in user may ask";
}

TEST_F(CloudAccessTest, RolesDecideWhatAMemberMayDo) {
  ownerSyncsACompany();
  const std::string before = snapshot();
  // In ws-2 the owner of ws-1 is only a viewer: reading is allowed, writing and managing are not.
  EXPECT_EQ(call("/v1/rpc/listAccountMembers", Json::object(), kOwner, "ws-2").status, 200);
  EXPECT_EQ(call("/v1/rpc/getSalesDashboard", {{"companyGuid", kElsewhere}}, kOwner, "ws-2").status, 200);
  EXPECT_EQ(call("/v1/ingest/ops/maxAlterId", {{"companyGuid", kElsewhere}, {"table", "vouchers"}}, kOwner, "ws-2").status,
            200);
  EXPECT_EQ(call("/v1/rpc/updateAccount", {{"accountId", "ws-2"}, {"accountName", "Mine now"}}, kOwner, "ws-2").status, 403);
  EXPECT_EQ(call("/v1/rpc/inviteAccountMember", {{"email", "x@example.com"}, {"role", "viewer"}}, kOwner, "ws-2").status,
            403);
  EXPECT_EQ(ingestAs(kOwner, "ws-2", "vouchers", {{"companyGuid", kElsewhere}, {"rows", Json::array()}}).status, 403);
  // The company is ws-1's: the same owner acting through ws-2 neither reads nor writes it.
  EXPECT_EQ(ingestAs(kOwner, "ws-2", "ops/allVoucherGuids", {{"companyGuid", kCompany}}).status, 409);
  EXPECT_EQ(call("/v1/rpc/getSalesDashboard", {{"companyGuid", kCompany}}, kOwner, "ws-2").status, 403);
  EXPECT_EQ(call("/v1/rpc/getLocalRouteQueries", localRouteRequest(), kOwner, "ws-2").status, 403);
  EXPECT_EQ(snapshot(), before);

  // An invited member joins with the role given, and loses the workspace when removed.
  ASSERT_EQ(call("/v1/rpc/inviteAccountMember", {{"email", "Clerk2@Example.com"}, {"role", "data_operator"}}, kOwner,
                 "ws-1")
                .status,
            200);
  standin.addToken("tok-clerk", QStringLiteral("clerk2@example.com"));
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "ops/allVoucherGuids", {{"companyGuid", kCompany}}).status, 403)
      << "an invitation alone gives no access";
  ASSERT_EQ(call("/v1/rpc/acceptAccountInvitation", {{"accountId", "ws-1"}}, "tok-clerk", "").status, 200);
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "vouchers",
                     {{"companyGuid", kCompany}, {"rows", {{{"voucher_guid", "v2"}, {"alter_id", 8}}}}})
                .status,
            200);
  EXPECT_EQ(call("/v1/rpc/listAccountMembers", Json::object(), "tok-clerk", "ws-1").status, 200);
  EXPECT_EQ(call("/v1/rpc/removeAccountMember", {{"email", "owner@example.com"}}, "tok-clerk", "ws-1").status, 403);
  // Made a viewer, the clerk reads but no longer writes; removed, not even that.
  ASSERT_EQ(call("/v1/rpc/inviteAccountMember", {{"email", "Clerk2@Example.com"}, {"role", "viewer"}}, kOwner, "ws-1")
                .status,
            200);
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "ops/deleteCompanyData", {{"companyGuid", kCompany}}).status, 403);
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "ops/allVoucherGuids", {{"companyGuid", kCompany}}).status, 200);
  // Removing a company's whole copy takes the right to manage company data, not the right to sync.
  const auto customClerk = [&](const char* permission) {
    return call("/v1/rpc/inviteAccountMember",
                {{"email", "clerk2@example.com"}, {"role", "custom"}, {"permissions", {{permission, true}}}}, kOwner,
                "ws-1")
        .status;
  };
  ASSERT_EQ(customClerk("sync_data"), 200);
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "ops/resetCompanyData", {{"companyGuid", kElsewhere}}).status, 200);
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "ops/deleteCompanyData", {{"companyGuid", kCompany}}).status, 403);
  ASSERT_EQ(customClerk("manage_company_data"), 200);
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "ops/resetCompanyData", {{"companyGuid", kCompany}}).status, 403);
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "ops/deleteCompanyData", {{"companyGuid", kElsewhere}}).status, 200);
  ASSERT_EQ(call("/v1/rpc/removeAccountMember", {{"email", "Clerk2@Example.com"}}, kOwner, "ws-1").status, 200);
  EXPECT_EQ(ingestAs("tok-clerk", "ws-1", "ops/allVoucherGuids", {{"companyGuid", kCompany}}).status, 403);
  EXPECT_EQ(call("/v1/rpc/listMyAccounts", Json::object(), "tok-clerk", "").body["data"]["accounts"], Json::array());

  // A rename is the workspace's: every member sees it. Deleting it frees its company for the next claim.
  ASSERT_EQ(call("/v1/rpc/updateAccount", {{"accountId", "ws-1"}, {"accountName", "Sharma & Co"}}, kOwner, "ws-1").status,
            200);
  EXPECT_EQ(workspaces->accounts[0]["account_name"], "Sharma & Co");
  EXPECT_EQ(ingestAs(kOwner, "ws-1", "ops/deleteCompanyData", {{"companyGuid", kCompany}}).status, 200);
  standin.addToken("tok-new", QStringLiteral("new@example.com"));
  const Reply made = call("/v1/rpc/createAccount", {{"accountName", "New"}}, "tok-new", "");
  const std::string id = made.body["data"]["account"]["account_id"].get<std::string>();
  EXPECT_EQ(ingestAs("tok-new", id.c_str(), "ensureSchema", {{"companyGuid", kCompany}}).status, 200);
  EXPECT_EQ(ingestAs(kOwner, "ws-1", "ops/allVoucherGuids", {{"companyGuid", kCompany}}).status, 409);
}

// A company is named by its GUID as Tally writes it and no other way: another spelling neither makes a second
// company nor reaches the first through any call that names a company.
TEST_F(CloudAccessTest, ACompanyGuidIsTakenOnlyAsTallyWritesIt) {
  ownerSyncsACompany();
  const std::string before = snapshot();
  const std::string co = kCompany;
  const std::vector<std::string> spellings = {
      "C0FFEE00-0000-4000-8000-0000000000AA", " " + co, co + " ", "{" + co + "}", co + "\n",
      co + "\xE2\x80\x8B", "\xE2\x80\x8B" + co, co + "-00000011", "c0ffee0000004000800000000000000aa",
      "c0ffee00_0000_4000_8000_0000000000aa", "g0ffee00-0000-4000-8000-0000000000aa", "co-1"};
  for (const std::string& g : spellings) {
    SCOPED_TRACE(g);
    const Json company{{"company", {{"company_guid", g}, {"company_name", "Sharma Traders"}}}};
    const std::vector<std::pair<QByteArray, Json>> calls = {
        {"/v1/ingest/company", company},
        {"/v1/ingest/ensureSchema", {{"companyGuid", g}}},
        {"/v1/ingest/vouchers", {{"companyGuid", g}, {"rows", {{{"voucher_guid", "v9"}, {"alter_id", 9}}}}}},
        {"/v1/ingest/ops/allVoucherGuids", {{"companyGuid", g}}},
        {"/v1/rpc/setCompanySyncProcess", {{"companyGuid", g}, {"state", "in_progress"}}},
        {"/v1/rpc/getFinalStockItemPresence", {{"companyGuid", g}}},
        {"/v1/rpc/getCompanyType", {{"companyGuid", g}}},
        {"/v1/rpc/setCompanyType", {{"companyGuid", g}, {"companyType", "type_1"}}},
        {"/v1/rpc/getSalesDashboard", {{"company_guid", g}}},
    };
    for (const auto& [path, body] : calls) {
      const Reply r = call(path, body, kOwner, "ws-1");
      EXPECT_EQ(r.status, 400) << path.toStdString() << " " << r.raw.toStdString();
    }
  }
  EXPECT_EQ(snapshot(), before);
  // The GUID as Tally writes it still reaches the company.
  EXPECT_EQ(call("/v1/ingest/ops/allVoucherGuids", {{"companyGuid", kCompany}}, kOwner, "ws-1").status, 200);
  EXPECT_EQ(call("/v1/rpc/getCompanyType", {{"companyGuid", kCompany}}, kOwner, "ws-1").body["data"]["companyType"],
            "type_2");
}

TEST_F(CloudAccessTest, HostileValuesAreStoredIntactOrRefused) {
  std::string longText;
  for (int i = 0; i < 10000; ++i) longText += char('a' + i % 26);
  // Random letters do not compress, so the database cannot squeeze them into an index entry.
  std::string longRandom;
  for (unsigned seed = 12345; longRandom.size() < 10000;) {
    seed = seed * 1103515245u + 12345u;
    longRandom += char(' ' + (seed >> 16) % 95);
  }
  std::string longUnicode;
  for (int i = 0; i < 2500; ++i) longUnicode += "\xE0\xA4\x95\xF0\x9D\x84\x9E";  // "क" and a symbol outside the BMP
  const std::vector<std::string> hostile = {
      "O'Brien \"quoted\" `back`",
      "x'); DROP TABLE ingest_rows; --",
      "' OR '1'='1",
      "\x01\x07\x1b[31mred\t\r\n\x7f",
      "$1 %s %n {} \\ \\\\ \\u0041",
      "\xE2\x80\xAE right-to-left \xEF\xBB\xBF bom \xE2\x82\xB9 rupee",
      longText,
      longRandom,
      longUnicode,
      "",
      " ",
  };
  ownerSyncsACompany();
  for (const std::string& v : hostile) {
    SCOPED_TRACE(v.substr(0, 40));
    // A row's values and keys, its identity, and the company it names.
    const Json row{{"voucher_guid", v}, {"narration", v}, {v.empty() ? "empty" : v, v}, {"name", v}};
    const Reply stored = ingestAs(kOwner, "ws-1", "vouchers", {{"companyGuid", kCompany}, {"rows", {row}}});
    if (stored.status == 200) {
      const auto back = PgCluster::shared().query(
          QStringLiteral("SELECT row::text FROM ingest_rows WHERE tbl = 'vouchers' AND key = '%1'")
              .arg(QString::fromStdString(v).replace(QLatin1Char('\''), QStringLiteral("''"))));
      ASSERT_EQ(back.rows.size(), 1u);
      // Key order aside, the row is what was sent.
      EXPECT_EQ(nlohmann::json::parse(back.rows[0][0]->toStdString()), nlohmann::json::parse(row.dump()));
    } else {
      EXPECT_EQ(stored.status, 400) << stored.raw.toStdString();
    }
    const Reply company = ingestAs(kOwner, "ws-1", "ensureSchema", {{"companyGuid", v}});
    EXPECT_TRUE(company.status == 200 || company.status == 400) << company.raw.toStdString();

    // A workspace's name, a member's e-mail and permissions, and a sync state's device.
    const Reply made = call("/v1/rpc/createAccount", {{"accountName", v}}, kOwner, "");
    if (made.status == 200) {
      EXPECT_EQ(made.body["data"]["account"]["account_name"], v);
      const std::string id = made.body["data"]["account"]["account_id"].get<std::string>();
      bool listed = false;
      const Reply list = call("/v1/rpc/listMyAccounts", Json::object(), kOwner, "");
      for (const Json& a : list.body["data"]["accounts"])
        listed = listed || (a["account_id"] == id && a["account_name"] == v);
      EXPECT_TRUE(listed);
    } else {
      EXPECT_EQ(made.status, 400) << made.raw.toStdString();
    }
    const Json permissions{{"sync_data", true}, {v, v}};
    const Reply invited =
        call("/v1/rpc/inviteAccountMember", {{"email", v}, {"role", "custom"}, {"permissions", permissions}}, kOwner, "ws-1");
    if (invited.status == 200) {
      bool listed = false;
      const Reply list = call("/v1/rpc/listAccountMembers", Json::object(), kOwner, "ws-1");
      for (const Json& m : list.body["data"]["members"])
        listed = listed || (m["user_email"] == v && m["permissions"] == permissions);
      EXPECT_TRUE(listed);
    } else {
      EXPECT_EQ(invited.status, 400) << invited.raw.toStdString();
    }
    ASSERT_EQ(call("/v1/rpc/setCompanySyncProcess", {{"companyGuid", kCompany}, {"state", "in_progress"}, {"deviceId", v}},
                   kOwner, "ws-1")
                  .status,
              200);
    const auto device = PgCluster::shared().query(
        QStringLiteral("SELECT device_id FROM ingest_companies WHERE company_guid = '%1'").arg(QLatin1String(kCompany)));
    ASSERT_EQ(device.rows.size(), 1u);
    EXPECT_EQ(device.rows[0][0].value_or(QString()).toStdString(), v);
  }

  // Numbers: kept as the value they are, or refused when no number of the service can hold them.
  struct NumberCase {
    const char* text;
    bool kept;
  };
  const NumberCase numbers[] = {
      {"9223372036854775807", true}, {"-9223372036854775808", true}, {"1180.5", true},     {"0.1", true},
      {"1e5", true},                 {"123456789012345678901234567890", false},            {"1e400", false},
      {"-1e400", false},             {"0.12345678901234567890123", false},                 {"18446744073709551615", true},
      // Up to 17 significant digits of a mantissa are kept, its sign, point, leading and trailing zeros aside.
      {"1234567890123456.5", true},  {"1234567890123456.25", false}, {"-0.0", true},       {"1.5e300", true},
      {"0.00000000000000000001", true}, {"100000000000000000000.0", true},                 {"1e-400", false},
      {"1.8e308", false},
  };
  for (const NumberCase& n : numbers) {
    SCOPED_TRACE(n.text);
    const QByteArray body = QByteArray(R"({"companyGuid":")") + kCompany +
                            R"(","rows":[{"voucher_guid":"num","alter_id":3,"amount":)" + n.text + "}]}";
    const Reply r = send("/v1/ingest/vouchers", body, kOwner, "ws-1");
    if (!n.kept) {
      EXPECT_EQ(r.status, 400) << r.raw.toStdString();
      continue;
    }
    ASSERT_EQ(r.status, 200) << r.raw.toStdString();
    const auto back = PgCluster::shared().query(
        QStringLiteral("SELECT (row->>'amount')::numeric = '%1'::numeric FROM ingest_rows WHERE key = 'num'")
            .arg(QLatin1String(n.text)));
    ASSERT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(back.rows[0][0], QStringLiteral("t"));
    // Every read over the stored value still answers.
    EXPECT_EQ(call("/v1/ingest/ops/maxAlterId", {{"companyGuid", kCompany}, {"table", "vouchers"}}, kOwner, "ws-1").status,
              200);
  }
  // Counters that reads compare as numbers take whole numbers a bigint holds, or nothing.
  for (const char* counter : {"18446744073709551615", "7.5", "\"7x\"", "true", "[]"}) {
    const QByteArray body = QByteArray(R"({"companyGuid":")") + kCompany +
                            R"(","rows":[{"voucher_guid":"odd","alter_id":)" + counter + "}]}";
    EXPECT_EQ(send("/v1/ingest/vouchers", body, kOwner, "ws-1").status, 400) << counter;
  }
  const Reply max = call("/v1/ingest/ops/maxAlterId", {{"companyGuid", kCompany}, {"table", "vouchers"}}, kOwner, "ws-1");
  EXPECT_EQ(max.body["data"]["value"], 7) << max.raw.toStdString();
  // Nesting deeper than any request of the app is refused before it is parsed.
  const QByteArray deep = R"({"companyGuid":"c","rows":[{"x":)" + QByteArray(100, '[') + QByteArray(100, ']') + "}]}";
  EXPECT_EQ(send("/v1/ingest/vouchers", deep, kOwner, "ws-1").status, 400);
  // Reads refuse arguments out of range instead of failing inside the database.
  for (const Json& limit : {Json(-1), Json(1e300), Json("ten")}) {
    const Reply r = call("/v1/ingest/ops/voucherGuidsBelowCaptureVersion",
                         {{"companyGuid", kCompany}, {"version", 1}, {"limit", limit}, {"fromYmd", "0"}, {"toYmd", "9"}},
                         kOwner, "ws-1");
    EXPECT_EQ(r.status, 400) << limit.dump() << " " << r.raw.toStdString();
  }
  PgCluster::shared().exec(QStringLiteral(
      "UPDATE ingest_rows SET row = jsonb_set(row, '{capture_version}', '\"x\"') WHERE tbl = 'vouchers'"));
  const Reply below = call("/v1/ingest/ops/voucherGuidsBelowCaptureVersion",
                           {{"companyGuid", kCompany}, {"version", 1}, {"limit", 5}, {"fromYmd", "0"}, {"toYmd", "9"}},
                           kOwner, "ws-1");
  EXPECT_NE(below.status, 500) << below.raw.toStdString();
}

}  // namespace cloud_standin_access_test
