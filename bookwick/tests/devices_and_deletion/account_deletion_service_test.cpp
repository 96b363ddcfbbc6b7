// Account deletion and the sign-out wipe against the stand-ins: what the preview says, a password user's
// whole deletion (cloud, PostgreSQL, user pool, device), a login removal that fails once, and a wipe that
// deletes every company copy and the open sync log, or names the copy it could not delete.
#include "core/log.h"
#include "services/api/cloud_route.h"
#include "services/api/http_transport.h"
#include "services/auth/signed_in_devices_service.h"
#include "standins/cloud/deck_answer_routes.h"
#include "standins/cloud/device_routes.h"
#include "tests/devices_and_deletion/deletion_fixture.h"

#include <QFile>

namespace account_deletion_service_test {

using testing_support::run;

// Adds nothing to the fixture but a suite name of its own. GoogleTest builds a new fixture object
// for each TEST_F, so members such as the deletion counter are not carried from one test to the
// next.
class AccountDeletionTest : public DeletionFixture {};

TEST_F(AccountDeletionTest, ThePreviewNamesTheOwnedWorkspaceItsCompaniesAndMembersAndTheOthers) {
  AccountDeletionService service;
  const AccountDeletionPreview p = run(service.preview());
  EXPECT_EQ(p.email, kEmail);
  ASSERT_EQ(p.ownedWorkspaces.size(), 1);
  EXPECT_EQ(p.ownedWorkspaces[0].accountName, QStringLiteral("Sharma Traders"));
  EXPECT_EQ(p.ownedWorkspaces[0].companyCount, 2) << "counted from the books the cloud holds";
  // The list holds the other people only: the user belongs to this workspace too, yet the single
  // entry is the clerk.
  EXPECT_EQ(p.ownedWorkspaces[0].otherMembers, QStringList{QStringLiteral("clerk@example.com")});
  EXPECT_EQ(p.memberOf, QStringList{QStringLiteral("Client Books")});
  // No provider means the account signs in with a password, which is why the deletion tests
  // confirm with reauthenticate(kPassword).
  EXPECT_EQ(run(service.federatedProvider()), std::nullopt);
}

TEST_F(AccountDeletionTest, APasswordUsersDeletionLeavesNothingInTheCloudThePoolOrOnTheDevice) {
  AccountDeletionService service;
  // The token has to be obtained before anything is removed: reauthenticate needs the stored
  // e-mail, which wipeDevice clears, and deleteLogin needs the token. The order is then cloud
  // data, login, device.
  const QString token = run(service.reauthenticate(kPassword));
  ASSERT_FALSE(token.isEmpty());
  run(service.deleteServerData());
  run(service.deleteLogin(token));
  // Capturing begins after the cloud and login steps, so the line looked for at the end comes from
  // the wipe.
  vlog::Capture log;
  run(service.wipeDevice());

  // The cloud: no workspace the user owned, no row of its companies; the other owner's books stay.
  EXPECT_EQ(cloud_standin::membershipOf(*workspaces, kEmail, "ws-1"), nullptr);
  // Asks for the key itself: a member list that was emptied but left in place would fail here.
  // Reading through operator[] instead would add the missing entry.
  EXPECT_FALSE(workspaces->members.contains("ws-1"));
  EXPECT_EQ(cloud_standin::membershipOf(*workspaces, QStringLiteral("clerk@example.com"), "ws-1"), nullptr)
      << "the other member lost the deleted workspace";
  // Rows are looked up by company guid because they carry no workspace id. A search by way of
  // ingest_companies would miss rows left behind after their company was deleted.
  EXPECT_EQ(pgValue(QStringLiteral("SELECT count(*) FROM ingest_rows WHERE company_guid IN ('817dd426-4ed7-42f3-8215-66c10a217210', '20a74c26-ffd0-452f-8559-f0a999e95c4c')")), "0");
  EXPECT_EQ(pgValue(QStringLiteral("SELECT count(*) FROM ingest_companies WHERE account_id = 'ws-1'")), "0");
  // The counterpart to the two zero counts: this company is outside the deleted workspace, and its
  // one row shows that the delete was limited to the user's own companies.
  EXPECT_EQ(pgValue(QStringLiteral("SELECT count(*) FROM ingest_rows WHERE company_guid = '586cc406-9610-47f5-85e1-5f240946c0dd'")), "1");
  EXPECT_EQ(workspaces->members["ws-2"].size(), 1u) << "the other owner's workspace keeps its owner";
  // The pool: no login, so signing in is refused.
  EXPECT_FALSE(pool.hasUser(kEmail));
  EXPECT_FALSE(run(AuthService::login(kEmail, kPassword)).value(QStringLiteral("success")).toBool());
  // The device: no company rows, copies or keys, no remembered user, held details or join reasons.
  EXPECT_TRUE(run(db.getAllCompanies()).isEmpty());
  EXPECT_TRUE(copiesOnDevice().isEmpty());
  // Keys are checked apart from the copies, since a copy's files can be gone while its key is
  // still stored.
  for (const QString& guid : kCopies) EXPECT_FALSE(keyStored(guid)) << guid.toStdString();
  EXPECT_EQ(run(SecureStorage::getRememberedProfile()), std::nullopt);
  EXPECT_EQ(run(SecureStorage::getLastUserProfile()), std::nullopt);
  EXPECT_EQ(run(SecureStorage::getUserEmail()), std::nullopt);
  EXPECT_EQ(run(UserProfileService::pendingSignupDetails(kEmail)), std::nullopt);
  EXPECT_EQ(run(JoinReasonsService::pending()), std::nullopt);
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] sign-out: every step done"))) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(AccountDeletionTest, AWrongPasswordOrNoStoredUserDeletesNothing) {
  AccountDeletionService service;
  // A try block rather than EXPECT_THROW, because the message and the flags of the exception are
  // examined. ADD_FAILURE catches the case where nothing is thrown.
  try {
    run(service.reauthenticate(QStringLiteral("Wrong1234")));
    ADD_FAILURE() << "a wrong password confirmed the sign-in";
  } catch (const AccountDeletionException& e) {
    EXPECT_FALSE(e.message().isEmpty());
    // Passes only when both flags are false: a mistyped password is neither a lost session nor a
    // cancelled confirmation.
    EXPECT_FALSE(e.signedOut() || e.cancelled());
  }
  // With the session cleared there is no stored e-mail to confirm against, so even the right
  // password is refused, this time with the request to sign in again.
  run(SecureStorage::clearSession());
  try {
    run(service.reauthenticate(kPassword));
    ADD_FAILURE() << "no stored e-mail still confirmed";
  } catch (const AccountDeletionException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Please sign in again, then delete your account."));
  }
  // Counted on the cloud side, so it shows that neither failed confirmation led to a deletion
  // there.
  EXPECT_EQ(deletion->deletions, 0);
  EXPECT_TRUE(pool.hasUser(kEmail));
}

TEST_F(AccountDeletionTest, ALoginRemovalThatFailsGivesItsSentenceAndANotFoundLoginCountsAsRemoved) {
  AccountDeletionService service;
  const QString token = run(service.reauthenticate(kPassword));
  // Scripts the outcome of the next removal only. The sentence expected below speaks of data
  // already deleted because deleteLogin follows deleteServerData in the full flow; this test runs
  // the login step alone.
  pool.failNextDeleteUser(cloud_standin::UserPool::DeleteFailure::ServerError);
  vlog::Capture log;
  try {
    run(service.deleteLogin(token));
    ADD_FAILURE() << "a failed removal passed";
  } catch (const AccountDeletionException& e) {
    EXPECT_EQ(e.message(),
              QStringLiteral("Your data was deleted, but your login could not be removed yet. Please try again."));
  }
  // The user gets the plain sentence while the pool's own error name goes to the log.
  EXPECT_TRUE(log.contains(QStringLiteral("[DELETE-ACCOUNT] Cognito DeleteUser InternalErrorException")))
      << log.lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(pool.hasUser(kEmail));

  // Three calls in all with one token: the server error throws and keeps the user, "not found" is
  // taken as success although the pool still holds the user, and the third really removes it. A
  // retry therefore needs no new confirmation.
  pool.failNextDeleteUser(cloud_standin::UserPool::DeleteFailure::UserNotFound);
  EXPECT_NO_THROW(run(service.deleteLogin(token)));
  run(service.deleteLogin(token));
  EXPECT_FALSE(pool.hasUser(kEmail));
  EXPECT_EQ(pool.deleteUserCalls(), 3);
}

// Besides the fixture's cloud: the signed-in devices, the deck answers, a phone of the user's that signed in,
// and "Joint Books" (ws-5, with its company co-5) owned by the user and partner@example.com together.
class AccountDeletionLeavesNothingBehind : public DeletionFixture {
 protected:
  void SetUp() override {
    DeletionFixture::SetUp();
    devices = cloud_standin::registerDeviceRoutes(standin);
    // Gives the deletion routes the same device book the device routes write to, so that deleting
    // the account can reach the recorded devices.
    deletion->devices = devices;
    answers = cloud_standin::registerDeckAnswerRoutes(standin, workspaces);
    workspaces->companyHolder = [this](const std::string& guid) { return store->holderOf(guid); };
    standin.addToken("tok-phone", kEmail);
    // Each owner's row goes into both the flat account list and the workspace's member list, which
    // have to agree. Two rows with the role "owner" are what make this workspace co-owned.
    for (const char* email : {"owner@example.com", "partner@example.com"}) {
      const Json row{{"account_id", "ws-5"}, {"account_name", "Joint Books"}, {"user_email", email}, {"role", "owner"},
                     {"status", "active"}, {"permissions", Json::object()}};
      workspaces->accounts.push_back(row);
      workspaces->members["ws-5"].push_back(row);
    }
    PgCluster::shared().exec(QStringLiteral(
        "INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ('d60f9201-3f5c-426c-8613-04b08233c32f', 'ws-5', '{}');"
        "INSERT INTO ingest_rows (company_guid, tbl, row) VALUES ('d60f9201-3f5c-426c-8613-04b08233c32f', 'ledgers', '{}')"));
  }
  // A call from the user's phone.
  int fromPhone(const QByteArray& path, const Json& body, const char* workspace) {
    HttpRequest request;
    request.url = QUrl(standin.baseUrl() + QString::fromLatin1(path));
    request.body = QByteArray::fromStdString(body.dump());
    // The token ties the call to the user, x-account-id picks the workspace, and x-app-device is
    // the id under which the phone is later found in the device book.
    request.headers = {{"content-type", "application/json"}, {"authorization", "Bearer tok-phone"},
                       {"x-account-id", workspace}, {"x-app-device", "gen-phone"}, {"x-app-platform", "android"}};
    return run(transport.post(request)).status;
  }

  QtHttpTransport transport;
  std::shared_ptr<cloud_standin::DeviceBook> devices;
  std::shared_ptr<cloud_standin::DeckAnswerBook> answers;
};

TEST_F(AccountDeletionLeavesNothingBehind, NoDeviceNoDeckAnswerAndACoOwnedWorkspaceStaysWithItsOtherOwner) {
  AccountDeletionService service;
  const AccountDeletionPreview p = run(service.preview());
  ASSERT_EQ(p.ownedWorkspaces.size(), 1) << "only the workspace the user alone owns goes";
  EXPECT_EQ(p.ownedWorkspaces[0].accountName, QStringLiteral("Sharma Traders"));
  EXPECT_TRUE(p.memberOf.contains(QStringLiteral("Joint Books"))) << p.memberOf.join(u", ").toStdString();

  // One answer is built in the workspace that will be deleted and one in the workspace that stays,
  // so the checks after the deletion can tell the two apart.
  for (const auto& [ws, guid] : {std::pair{"ws-1", "817dd426-4ed7-42f3-8215-66c10a217210"}, std::pair{"ws-5", "d60f9201-3f5c-426c-8613-04b08233c32f"}})
    ASSERT_EQ(fromPhone("/v1/rpc/prebuildDeckAnswer",
                        {{"companyGuid", guid}, {"method", "getCompanyMeta"}, {"body", {{"companyGuid", guid}}}}, ws),
              200)
        << ws;
  // Searches the whole book at the moment it is called, whoever the device belongs to, so it
  // serves both before and after the deletion.
  const auto phoneRecorded = [&] {
    for (const auto& d : devices->devices)
      if (d.id == QStringLiteral("gen-phone")) return true;
    return false;
  };
  // Without this the phone's absence after the deletion would show nothing.
  ASSERT_TRUE(phoneRecorded());

  const QString token = run(service.reauthenticate(kPassword));
  ASSERT_FALSE(token.isEmpty());
  run(service.deleteServerData());
  run(service.deleteLogin(token));
  run(service.wipeDevice());

  EXPECT_TRUE(devices->of(kEmail).isEmpty()) << "the deleted account's devices are still recorded";
  EXPECT_FALSE(phoneRecorded());
  EXPECT_TRUE(answers->of(QStringLiteral("ws-1"), QStringLiteral("817dd426-4ed7-42f3-8215-66c10a217210")).isEmpty()) << "the deleted books' answers stayed";
  // The co-owned workspace: its other owner, its company's books and answers stay; the user's place goes.
  const Json* partner = cloud_standin::membershipOf(*workspaces, QStringLiteral("partner@example.com"), "ws-5");
  ASSERT_NE(partner, nullptr) << "the co-owned workspace was deleted for its other owner";
  EXPECT_EQ(partner->value("role", std::string()), "owner");
  EXPECT_EQ(cloud_standin::membershipOf(*workspaces, kEmail, "ws-5"), nullptr);
  // An ASSERT, because the next line indexes the first element.
  ASSERT_EQ(workspaces->members["ws-5"].size(), 1u);
  EXPECT_EQ(workspaces->members["ws-5"][0].value("user_email", std::string()), "partner@example.com");
  EXPECT_EQ(pgValue(QStringLiteral("SELECT count(*) FROM ingest_rows WHERE company_guid = 'd60f9201-3f5c-426c-8613-04b08233c32f'")), "1");
  EXPECT_EQ(pgValue(QStringLiteral("SELECT account_id FROM ingest_companies WHERE company_guid = 'd60f9201-3f5c-426c-8613-04b08233c32f'")), "ws-5");
  EXPECT_EQ(answers->of(QStringLiteral("ws-5"), QStringLiteral("d60f9201-3f5c-426c-8613-04b08233c32f")).size(), 1);

  // A new sign-up with the same address sees none of the old account's devices.
  createUser(kEmail, kPassword);
  ASSERT_TRUE(run(AuthService::login(kEmail, kPassword)).value(QStringLiteral("success")).toBool());
  const QList<SignedInDevice> seen = run(SignedInDevicesService(postRoute(client.get())).list());
  for (const SignedInDevice& d : seen) EXPECT_NE(d.id, QStringLiteral("gen-phone"));
  EXPECT_LE(seen.size(), 1) << "only this computer, signed in afresh";
}

// These tests wipe the device without deleting the account, once through logout and once by
// running the wipe directly.
class SignOutWipeTest : public DeletionFixture {};

TEST_F(SignOutWipeTest, SignOutDeletesEveryCopyWithItsKeyAndTheOpenSyncLog) {
  SyncLogger& logger = SyncLogger::instance();
  // Writing a row creates the log and leaves the logger using it, so the sign-out has to deal with
  // a file in use.
  logger.logSync(QStringLiteral("GUIDA1"), QStringLiteral("Company A"), QString(), {}, QStringLiteral("OK"), 3);
  const QString logPath = paths::appSupportPath(SyncLogger::kFileName);
  ASSERT_TRUE(QFile::exists(logPath));
  ASSERT_EQ(copiesOnDevice().size(), 2);

  run(AuthService::logout());
  EXPECT_TRUE(copiesOnDevice().isEmpty());
  for (const QString& guid : kCopies) EXPECT_FALSE(keyStored(guid)) << guid.toStdString();
  EXPECT_FALSE(QFile::exists(logPath));

  // The logger let go of the deleted file: the next row starts a fresh one with its header.
  logger.logSync(QStringLiteral("GUIDA1"), QStringLiteral("Company A"), QString(), {}, QStringLiteral("OK"), 1);
  QFile f(logPath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.startsWith(QStringLiteral("# Sync Time Log"))) << text.toStdString();
  // Two rows named Company A were logged, with 3 before the sign-out and 1 after it. A count of 1
  // shows that the earlier row did not survive into the new file.
  EXPECT_EQ(text.count(QStringLiteral("Company A")), 1);
}

TEST_F(SignOutWipeTest, ACopyThatCouldNotBeDeletedFailsThatStepByNameAndTheRestStillRun) {
  // The downloader notes a failed delete and goes on: here it deletes one copy and leaves the other.
  SignOutWipe::setForgetAllCopies([] { return LocalCompanyAutoDownloader::instance().forget(QStringLiteral("GUIDA1")); });
  const QString logPath = paths::appSupportPath(SyncLogger::kFileName);
  // The row is there only so that a log file exists for the wipe to delete.
  SyncLogger::instance().logSync(std::nullopt, QStringLiteral("X"), QString(), {}, QStringLiteral("OK"));
  vlog::Capture log;
  // The wipe reports failures as a list of step names instead of throwing, which lets the later
  // steps run after one has failed.
  const QStringList failed = run(SignOutWipe::run());
  EXPECT_EQ(failed, QStringList{QStringLiteral("phone copies")});
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] phone copies not wiped: still on disk: GUIDB2")))
      << log.lines().join(QLatin1Char('\n')).toStdString();
  // GUIDA1 went and GUIDB2 stayed, so the step is judged by what remains on disk, even though the
  // replaced call itself finished normally.
  EXPECT_EQ(copiesOnDevice(), QSet<QString>{QStringLiteral("GUIDB2")});
  // Steps 2 to 8 ran: the database is empty, the log is gone, the settings went.
  EXPECT_TRUE(run(db.getAllCompanies()).isEmpty());
  EXPECT_FALSE(QFile::exists(logPath));
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] saved settings removed: ")));
  // The closing line names the failed step, where a full wipe ends with "every step done".
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] sign-out: failed phone copies")));
}

}  // namespace account_deletion_service_test
