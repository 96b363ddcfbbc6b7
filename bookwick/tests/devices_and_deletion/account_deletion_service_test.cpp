// Account deletion and the sign-out wipe against the stand-ins: what the preview says, a password user's
// whole deletion (cloud, PostgreSQL, user pool, device), a login removal that fails once, and a wipe that
// deletes every company copy and the open sync log, or names the copy it could not delete.
#include "core/log.h"
#include "tests/devices_and_deletion/deletion_fixture.h"

#include <QFile>

namespace account_deletion_service_test {

using testing_support::run;

class AccountDeletionTest : public DeletionFixture {};

TEST_F(AccountDeletionTest, ThePreviewNamesTheOwnedWorkspaceItsCompaniesAndMembersAndTheOthers) {
  AccountDeletionService service;
  const AccountDeletionPreview p = run(service.preview());
  EXPECT_EQ(p.email, kEmail);
  ASSERT_EQ(p.ownedWorkspaces.size(), 1);
  EXPECT_EQ(p.ownedWorkspaces[0].accountName, QStringLiteral("Sharma Traders"));
  EXPECT_EQ(p.ownedWorkspaces[0].companyCount, 2) << "counted from the books the cloud holds";
  EXPECT_EQ(p.ownedWorkspaces[0].otherMembers, QStringList{QStringLiteral("clerk@example.com")});
  EXPECT_EQ(p.memberOf, QStringList{QStringLiteral("Client Books")});
  EXPECT_EQ(run(service.federatedProvider()), std::nullopt);
}

TEST_F(AccountDeletionTest, APasswordUsersDeletionLeavesNothingInTheCloudThePoolOrOnTheDevice) {
  AccountDeletionService service;
  const QString token = run(service.reauthenticate(kPassword));
  ASSERT_FALSE(token.isEmpty());
  run(service.deleteServerData());
  run(service.deleteLogin(token));
  vlog::Capture log;
  run(service.wipeDevice());

  // The cloud: no workspace the user owned, no row of its companies; the other owner's books stay.
  EXPECT_EQ(cloud_standin::membershipOf(*workspaces, kEmail, "ws-1"), nullptr);
  EXPECT_FALSE(workspaces->members.contains("ws-1"));
  EXPECT_EQ(cloud_standin::membershipOf(*workspaces, QStringLiteral("clerk@example.com"), "ws-1"), nullptr)
      << "the other member lost the deleted workspace";
  EXPECT_EQ(pgValue(QStringLiteral("SELECT count(*) FROM ingest_rows WHERE company_guid IN ('co-1', 'co-2')")), "0");
  EXPECT_EQ(pgValue(QStringLiteral("SELECT count(*) FROM ingest_companies WHERE account_id = 'ws-1'")), "0");
  EXPECT_EQ(pgValue(QStringLiteral("SELECT count(*) FROM ingest_rows WHERE company_guid = 'co-9'")), "1");
  EXPECT_EQ(workspaces->members["ws-2"].size(), 1u) << "the other owner's workspace keeps its owner";
  // The pool: no login, so signing in is refused.
  EXPECT_FALSE(pool.hasUser(kEmail));
  EXPECT_FALSE(run(AuthService::login(kEmail, kPassword)).value(QStringLiteral("success")).toBool());
  // The device: no company rows, copies or keys, no remembered user, held details or join reasons.
  EXPECT_TRUE(run(db.getAllCompanies()).isEmpty());
  EXPECT_TRUE(copiesOnDevice().isEmpty());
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
  try {
    run(service.reauthenticate(QStringLiteral("Wrong1234")));
    ADD_FAILURE() << "a wrong password confirmed the sign-in";
  } catch (const AccountDeletionException& e) {
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_FALSE(e.signedOut() || e.cancelled());
  }
  run(SecureStorage::clearSession());
  try {
    run(service.reauthenticate(kPassword));
    ADD_FAILURE() << "no stored e-mail still confirmed";
  } catch (const AccountDeletionException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Please sign in again, then delete your account."));
  }
  EXPECT_EQ(deletion->deletions, 0);
  EXPECT_TRUE(pool.hasUser(kEmail));
}

TEST_F(AccountDeletionTest, ALoginRemovalThatFailsGivesItsSentenceAndANotFoundLoginCountsAsRemoved) {
  AccountDeletionService service;
  const QString token = run(service.reauthenticate(kPassword));
  pool.failNextDeleteUser(cloud_standin::UserPool::DeleteFailure::ServerError);
  vlog::Capture log;
  try {
    run(service.deleteLogin(token));
    ADD_FAILURE() << "a failed removal passed";
  } catch (const AccountDeletionException& e) {
    EXPECT_EQ(e.message(),
              QStringLiteral("Your data was deleted, but your login could not be removed yet. Please try again."));
  }
  EXPECT_TRUE(log.contains(QStringLiteral("[DELETE-ACCOUNT] Cognito DeleteUser InternalErrorException")))
      << log.lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(pool.hasUser(kEmail));

  pool.failNextDeleteUser(cloud_standin::UserPool::DeleteFailure::UserNotFound);
  EXPECT_NO_THROW(run(service.deleteLogin(token)));
  run(service.deleteLogin(token));
  EXPECT_FALSE(pool.hasUser(kEmail));
  EXPECT_EQ(pool.deleteUserCalls(), 3);
}

class SignOutWipeTest : public DeletionFixture {};

TEST_F(SignOutWipeTest, SignOutDeletesEveryCopyWithItsKeyAndTheOpenSyncLog) {
  SyncLogger& logger = SyncLogger::instance();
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
  EXPECT_EQ(text.count(QStringLiteral("Company A")), 1);
}

TEST_F(SignOutWipeTest, ACopyThatCouldNotBeDeletedFailsThatStepByNameAndTheRestStillRun) {
  // The downloader notes a failed delete and goes on: here it deletes one copy and leaves the other.
  SignOutWipe::setForgetAllCopies([] { return LocalCompanyAutoDownloader::instance().forget(QStringLiteral("GUIDA1")); });
  const QString logPath = paths::appSupportPath(SyncLogger::kFileName);
  SyncLogger::instance().logSync(std::nullopt, QStringLiteral("X"), QString(), {}, QStringLiteral("OK"));
  vlog::Capture log;
  const QStringList failed = run(SignOutWipe::run());
  EXPECT_EQ(failed, QStringList{QStringLiteral("phone copies")});
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] phone copies not wiped: still on disk: GUIDB2")))
      << log.lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(copiesOnDevice(), QSet<QString>{QStringLiteral("GUIDB2")});
  // Steps 2 to 8 ran: the database is empty, the log is gone, the settings went.
  EXPECT_TRUE(run(db.getAllCompanies()).isEmpty());
  EXPECT_FALSE(QFile::exists(logPath));
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] saved settings removed: ")));
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] sign-out: failed phone copies")));
}

}  // namespace account_deletion_service_test
