// The profile tab's state against the cloud stand-in: who it shows, the font size, deleting a company's
// cloud copy (rights decided by the cloud, the sample and no-company refusals, rows really gone from
// PostgreSQL, nothing removed on a refusal, the notice after a failed clean-up), logout, the company list
// and the business types, and the workspace actions.
#include "app_state/app_state.h"
#include "models/demo_catalogue.h"
#include "screens/account/account_selection_screen_state.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "services/api/user_messages.h"
#include "tests/phone_tabs/profile_tab_fixture.h"

#include <stdexcept>

namespace profile_tab_flows_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// Runs the tab's state object against the fixture's cloud and checks both ends of an action: the
// notices, labels and selection the tab exposes, and the rows left in PostgreSQL and in the app
// database. A test puts companies, roles, the stored user and any replaced `services` in place
// first and then calls open(), because the tab takes its services and loads there. Questions go to
// `dialogs`, which cancels until a test sets an answer. Role edits go straight into the cloud's
// book, so the cloud obeys them at once while the phone keeps the membership it last selected.
class ProfileTabFlows : public ProfileTabFixture {
 protected:
  // Every notice the tab showed, in order ("! " before an error).
  void recordNotices(MobileProfileTabState& tab) {
    // The tab is also the context object, so the connection ends with the tab, while `notices`
    // belongs to the fixture and outlives it. A change to empty text adds no entry, so clearing a
    // notice does not disturb the expected lists.
    QObject::connect(&tab, &MobileProfileTabState::noticeChanged, &tab, [this, t = &tab] {
      if (!t->notice().isEmpty()) notices << (t->noticeError() ? u"! "_s : QString()) + t->notice();
    });
  }
  QString sheetAnswerFor(const ModalRequest& r) const { return r.properties.value(u"sheetName"_s).toString(); }
  // Counts what reached the cloud's delete route. Zero shows that the phone refused by itself, and
  // one shows that the cloud was asked.
  int deleteRequests() const { return standin.countFor("/v1/ingest/ops/deleteCompanyData"); }
  // Replaces both the role and the whole permissions object, so rights from an earlier call do not
  // linger. The service's selected membership is not touched: a test that wants the phone to know
  // the new role has to select the workspace again.
  void setRole(const char* workspace, const char* role, Json permissions = Json::object()) {
    for (Json& m : book->accounts)
      if (m.value("account_id", std::string()) == workspace && m.value("user_email", std::string()) == "owner@example.com") {
        m["role"] = role;
        m["permissions"] = permissions;
      }
  }
  QStringList notices;
};

// Goes through four sessions: unverified, verified, nothing stored and the demo viewer. The user
// is stored before each load, since loading is when the tab picks it up.
TEST_F(ProfileTabFlows, WhoIsShown) {
  storeUser(u"  asha   madhavi rao "_s, false);
  auto tab = open();
  // The initials come from the first two words once the extra spaces are dropped: "asha" and
  // "madhavi" give "AM", and "rao" is not used.
  EXPECT_EQ(tab->initials(), u"AM"_s);
  EXPECT_TRUE(tab->showsBanner());
  EXPECT_EQ(tab->pillText(), u"Not Verified"_s);
  EXPECT_EQ(tab->actions().front().label, u"Verify Email"_s);
  tab->tapAction(u"profile-verify-email"_s);
  ASSERT_EQ(opened, QStringList{ScreenIds::otpVerification});
  EXPECT_EQ(openedWith[0].value(u"email"_s), u"owner@example.com"_s);
  EXPECT_EQ(openedWith[0].value(u"returnToLogin"_s), false);

  // The same tab is loaded again instead of a new one being made, so the banner, the pill and the
  // verify row must all follow from loadData() alone.
  storeUser(u"Asha Rao"_s, true);
  run(tab->loadData());
  EXPECT_FALSE(tab->showsBanner());
  EXPECT_EQ(tab->pillText(), u"Verified"_s);
  EXPECT_EQ(tab->actions().front().key, u"profile-font-size"_s);
  EXPECT_EQ(tab->workspaceName(), u"Sharma Traders"_s);
  EXPECT_TRUE(tab->workspaceRoleLine().startsWith(u"Owner - "_s)) << tab->workspaceRoleLine().toStdString();

  // Nothing stored: "U", "User", not verified, and no banner.
  run(SecureStorage::clearSession());
  auto blank = open();
  // The checks below are about fallback texts, so they mean something just when no user was
  // loaded.
  ASSERT_FALSE(blank->user());
  EXPECT_EQ(blank->initials(), u"U"_s);
  EXPECT_EQ(blank->displayName(), u"User"_s);
  EXPECT_EQ(blank->pillText(), u"Not Verified"_s);
  EXPECT_FALSE(blank->showsBanner());

  // The demo viewer: no company, type, fetch or workspace card, no delete or devices row.
  storeUser(u"Demo"_s, true, "demo.viewer@velmora.app");
  // The fixture recognises this session by its email, as its `demoViewer` flag is still false. The
  // user is stored as verified, which is why no verify row leads the list.
  auto viewer = open();
  EXPECT_TRUE(viewer->demoViewer());
  QStringList keys;
  for (const auto& r : viewer->actions()) keys << r.key;
  EXPECT_EQ(keys, (QStringList{u"profile-font-size"_s, u"profile-sample-company"_s, u"profile-logout"_s}));
}

TEST_F(ProfileTabFlows, FontSizeShowsTheNewLabelAtOnceAndIsSaved) {
  fontScale = 1.15;
  auto tab = open();
  EXPECT_EQ(tab->actions()[0].label, u"Font Size  ·  Large"_s);
  QVariantList offered;
  // The dialog answers with a row's label, not with a number. The tab has to turn "Small" back
  // into the scale 0.85 before saving it.
  dialogs.answerDialog = [&](const ModalRequest& r) -> std::optional<QVariant> {
    offered = r.properties.value(u"rows"_s).toList();
    return QVariant(u"Small"_s);
  };
  run(tab->showFontSizePicker());
  ASSERT_EQ(offered.size(), 4);
  QStringList marked;
  // Collects every marked row, so two marks would fail as surely as a missing one. The scale 1.15
  // must mark "Large" alone.
  for (const QVariant& row : offered)
    if (row.toMap().value(u"selected"_s).toBool()) marked << row.toMap().value(u"label"_s).toString();
  EXPECT_EQ(marked, QStringList{u"Large"_s});
  // Each setFontScale() call appends to this list, so comparing the whole list also proves that
  // the scale was saved once.
  EXPECT_EQ(savedScales, QList<double>{0.85});
  EXPECT_EQ(tab->actions()[0].label, u"Font Size  ·  Small"_s);
}

TEST_F(ProfileTabFlows, DeleteCompanyDataRemovesTheCloudCopyThenThePhoneCopy) {
  uploadCompany(u"64e0ed11-f6de-486b-8b79-4f8950898c63"_s, u"Keep Traders"_s);
  uploadCompany(u"a1d7c07e-038c-44eb-89f2-5c780ce480ee"_s, u"Gone & Sons"_s);
  // The stored guid decides which of the two companies the tab selects, so it is saved before
  // open(). The other company gives the selection somewhere to go after the deletion.
  run(SecureStorage::saveCompanyGuid(u"a1d7c07e-038c-44eb-89f2-5c780ce480ee"_s));
  auto tab = open();
  recordNotices(*tab);
  ASSERT_EQ(tab->selectedGuid(), u"a1d7c07e-038c-44eb-89f2-5c780ce480ee"_s);
  // The count adds the company's ingest rows to its own entry, so more than 1 means that both
  // kinds are there to be removed.
  ASSERT_GT(cloudRowsOf(u"a1d7c07e-038c-44eb-89f2-5c780ce480ee"_s), 1);
  const qint64 kept = cloudRowsOf(u"64e0ed11-f6de-486b-8b79-4f8950898c63"_s);

  // Cancelled: nothing goes.
  run(tab->deleteCompanyData());
  ASSERT_EQ(dialogs.asked.size(), 1);
  EXPECT_EQ(dialogs.asked[0].title, u"Delete Company Data?"_s);
  EXPECT_EQ(dialogs.asked[0].message, profile_tab::deleteCompanyMessage(u"Gone & Sons"_s));
  EXPECT_EQ(deleteRequests(), 0);

  // The first attempt had no scripted answer and counted as a cancel. From here on each question
  // is confirmed.
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  run(tab->deleteCompanyData());
  EXPECT_EQ(cloudRowsOf(u"a1d7c07e-038c-44eb-89f2-5c780ce480ee"_s), 0);
  // The count is compared with the one taken before the deletion, which shows that the cloud
  // removed rows by company and not by workspace.
  EXPECT_EQ(cloudRowsOf(u"64e0ed11-f6de-486b-8b79-4f8950898c63"_s), kept);
  EXPECT_EQ(localRowsOf(u"a1d7c07e-038c-44eb-89f2-5c780ce480ee"_s), 0);
  // Recording began before the cancelled attempt, so this single entry also shows that cancelling
  // gave no notice.
  EXPECT_EQ(notices, QStringList{u"\"Gone & Sons\" data deleted from cloud."_s});
  EXPECT_FALSE(tab->deleting());
  // The reload selected what is left, here and app-wide.
  EXPECT_EQ(tab->selectedGuid(), u"64e0ed11-f6de-486b-8b79-4f8950898c63"_s);
  EXPECT_EQ(tab->companyName(), u"Keep Traders"_s);
  ASSERT_TRUE(AppState::selectedCompany());
  EXPECT_EQ(AppState::selectedCompany()->companyGuid, u"64e0ed11-f6de-486b-8b79-4f8950898c63"_s);
}

TEST_F(ProfileTabFlows, DeleteCompanyDataRefusals) {
  uploadCompany(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"Rao Traders"_s);
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };

  // A viewer: the restriction sentence, no question and no request.
  run(service->selectAccount(membershipOf("ws-2")));
  auto viewer = open();
  recordNotices(*viewer);
  // The company was uploaded into ws-1, so ws-2 has none. Getting the access sentence and not "No
  // company selected." shows that rights are checked before the selection.
  run(viewer->deleteCompanyData());
  EXPECT_EQ(notices, QStringList{u"! You don’t have access to delete company data in Client Books. Ask an owner or "
                                 "admin of this workspace to do it for you."_s});
  EXPECT_TRUE(dialogs.asked.isEmpty());
  EXPECT_EQ(deleteRequests(), 0);

  // No company at all.
  notices.clear();
  run(viewer->loadData());
  run(service->selectAccount(membershipOf("ws-1")));
  // The role is changed before ws-2 is selected again, so the membership the phone receives is an
  // owner's. With the viewer's membership the access refusal would come first and hide the one
  // tested here.
  setRole("ws-2", "owner");
  run(service->selectAccount(membershipOf("ws-2")));
  auto empty = open();
  recordNotices(*empty);
  ASSERT_TRUE(empty->companyRows().isEmpty());
  run(empty->deleteCompanyData());
  EXPECT_EQ(notices, QStringList{u"! No company selected."_s});

  // A sample company's row selected while no sample is open.
  notices.clear();
  const QString sample = kSampleCompanyGuids().at(1);
  // The row goes into the app database under ws-2, the selected workspace, so that the tab can
  // list and select it although nothing was uploaded.
  run(db.upsertCompanyRow(Json{{"master_id", 9}, {"starting_from", "20250401"}, {"ending_at", "20260331"},
                               {"company_guid", sample.toStdString()}, {"company_name", "Sample Dyes"},
                               {"account_id", "ws-2"}, {"created_at", "2026-01-09T10:00:00.000"}}));
  // The cloud lists nothing and the app database keeps its rows.
  class NothingFromCloud : public FixtureProfileServices {
   public:
    using FixtureProfileServices::FixtureProfileServices;
    QCoro::Task<QList<Json>> listMyCompanies() override { co_return QList<Json>(); }
    // An empty cloud list is not enough by itself. The real replacement would purge a local
    // company that the cloud does not list, and the sample would be gone before the tab could
    // select it.
    QCoro::Task<QStringList> replaceCompaniesFromCloud(QList<Json>) override { co_return QStringList(); }
  };
  services = std::make_shared<NothingFromCloud>(*this);
  run(SecureStorage::saveCompanyGuid(sample));
  auto samples = open();
  recordNotices(*samples);
  ASSERT_EQ(samples->selectedGuid(), sample);
  run(samples->deleteCompanyData());
  EXPECT_EQ(notices, QStringList{u"! Sample company data cannot be deleted"_s});
  // Questions would have been confirmed since the start of the test, so an empty list proves that
  // none of the three refusals got as far as asking.
  EXPECT_TRUE(dialogs.asked.isEmpty());
  EXPECT_EQ(deleteRequests(), 0);
}

TEST_F(ProfileTabFlows, ACloudRefusalRemovesNothingOnThePhone) {
  uploadCompany(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"Rao Traders"_s);
  auto tab = open();
  recordNotices(*tab);
  const qint64 rows = cloudRowsOf(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s);
  // The role was taken away in the cloud after the tab loaded: the phone still offers the deletion.
  setRole("ws-1", "custom", {{"sync_data", true}});
  ASSERT_TRUE(service->canManageCompanies());
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  run(tab->deleteCompanyData());
  // Exactly one request: the phone let the deletion through, and a refusal is not sent again.
  EXPECT_EQ(deleteRequests(), 1);
  // The notice joins the tab's own "Couldn’t delete company data." with the sentence the cloud
  // sent, so the user reads the cloud's reason.
  EXPECT_EQ(notices, QStringList{u"! Couldn’t delete company data. You don’t have access to manage company data in "
                                 "this workspace. Ask an owner or admin of this workspace to do it for you."_s});
  EXPECT_EQ(cloudRowsOf(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s), rows);
  // The phone's copy goes after the cloud has agreed. Were the order reversed, a refusal would
  // leave the phone without a company the cloud still holds.
  EXPECT_EQ(localRowsOf(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s), 1);
  EXPECT_EQ(tab->selectedGuid(), u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s);
  EXPECT_FALSE(tab->deleting());
}

TEST_F(ProfileTabFlows, AFailedCleanUpAfterTheCloudDeletedSaysSoOnItsOwn) {
  uploadCompany(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"Rao Traders"_s);
  class PurgeFails : public FixtureProfileServices {
   public:
    using FixtureProfileServices::FixtureProfileServices;
    QCoro::Task<void> purgeCompanyLocally(QString) override {
      throw std::runtime_error("disk full");
      // This line cannot be reached, but it makes the function a coroutine. The exception then
      // comes out where the task is awaited, as it would from real work that fails.
      co_return;
    }
  };
  services = std::make_shared<PurgeFails>(*this);
  auto tab = open();
  recordNotices(*tab);
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  run(tab->deleteCompanyData());
  EXPECT_EQ(cloudRowsOf(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s), 0);
  // The expected text is built by the same helper from an exception with the same message. The
  // check on the literal opening words further down keeps a change in the helper from passing
  // unseen.
  const std::runtime_error sample("disk full");
  // The order matters: the deletion is reported as done first, and the failed clean-up follows as
  // a separate error, so the user is not told that the cloud copy survived.
  EXPECT_EQ(notices, (QStringList{u"\"Rao Traders\" data deleted from cloud."_s,
                                  u"! "_s + UserMessages::friendly(&sample, u"remove it from this phone"_s)}));
  EXPECT_TRUE(notices.value(1).startsWith(u"! Couldn’t remove it from this phone."_s)) << notices.value(1).toStdString();
  // The company is deselected even though its local purge failed, because its cloud copy is
  // already gone.
  EXPECT_TRUE(tab->selectedGuid().isEmpty());
  EXPECT_FALSE(tab->deleting());
}

TEST_F(ProfileTabFlows, TheCloudDecidesWhoMayDeleteACompanysCopy) {
  uploadCompany(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s, u"Rao Traders"_s);
  // Posts directly to the route with a chosen token, past the tab and the service, so the phone's
  // own checks play no part in the result.
  const auto post = [&](const char* token) {
    HttpRequest request;
    request.url = QUrl(standin.baseUrl() + u"/v1/ingest/ops/deleteCompanyData"_s);
    request.body = QByteArray::fromStdString(Json{{"companyGuid", "6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"}}.dump());
    request.headers = {{"content-type", "application/json"}, {"authorization", QByteArray("Bearer ") + token},
                       {"x-account-id", "ws-1"}};
    const HttpReply r = run(transport.post(request));
    return std::pair{r.status, json::parse(r.body)};
  };
  const std::string sentence =
      "You don’t have access to manage company data in this workspace. Ask an owner or admin of this workspace to do "
      "it for you.";
  // A custom role with the sync right but not "manage_company_data", called directly.
  setRole("ws-1", "custom", {{"sync_data", true}});
  auto [status, body] = post("tok-1");
  EXPECT_EQ(status, 403);
  EXPECT_EQ(body["error"].value("message", std::string()), sentence);
  // The shared demo-viewer login, even as an owner of the workspace.
  book->accounts.push_back(Json{{"account_id", "ws-1"}, {"account_name", "Sharma Traders"},
                                {"user_email", "demo.viewer@velmora.app"}, {"role", "owner"}, {"status", "active"},
                                {"permissions", Json::object()}});
  // The fixture registered this token for the demo viewer's email. The refusal comes despite the
  // active owner membership just added, so the login outweighs the role.
  std::tie(status, body) = post("tok-viewer");
  EXPECT_EQ(status, 403);
  EXPECT_EQ(body["error"].value("message", std::string()), sentence);
  EXPECT_GT(cloudRowsOf(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s), 0);
  // Granted the right, the same custom role may.
  setRole("ws-1", "custom", {{"manage_company_data", true}});
  // setRole() dropped the sync right when it set the new permissions, so "manage_company_data" is
  // sufficient alone.
  EXPECT_EQ(post("tok-1").first, 200);
  EXPECT_EQ(cloudRowsOf(u"6d5494d3-1138-4e93-8aba-b7a7bef7e4c5"_s), 0);
}

TEST_F(ProfileTabFlows, LogoutOnlyWhenConfirmed) {
  auto tab = open();
  // No answer is scripted yet, so the question counts as declined and both counters below must
  // stay at zero.
  run(tab->handleLogout());
  ASSERT_EQ(dialogs.asked.size(), 1);
  // "Log out" is the verb; the menu row's "Logout" names the action.
  EXPECT_EQ(dialogs.asked[0].message, u"Are you sure you want to log out?"_s);
  EXPECT_EQ(dialogs.asked[0].confirmLabel, u"Log out"_s);
  EXPECT_EQ(dialogs.asked[0].title, u"Log out"_s);
  EXPECT_EQ(logouts, 0);
  EXPECT_EQ(signInPages, 0);
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  run(tab->handleLogout());
  EXPECT_EQ(logouts, 1);
  EXPECT_EQ(signInPages, 1);
}

}  // namespace profile_tab_flows_test
