// Sign-out: the user pool's refresh token revoked (best effort), the session cleared, and the device wiped
// step by step, with a failing step failing only itself.
#include "core/log.h"
#include "core/paths.h"
#include "services/auth/cognito_auth_tokens.h"
#include "services/auth/cognito_user_pool.h"
#include "app_state/demo_viewer.h"
#include "services/local_store/local_company_download_service.h"
#include "services/auth/sign_out_wipe.h"
#include "tests/sign_in/sign_in_fixture.h"
#include "utils/app_config.h"
#include "utils/secure_storage.h"

#include <QDir>
#include <QFile>

namespace sign_out_test {

using testing_support::run;

// The parent folders are made first because QFile::open does not create missing directories. A
// failed ASSERT_TRUE returns from this helper only: the failure is recorded and the calling test
// carries on.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// The first match wins, and -1 stands for no match. A caller comparing positions has to rule out
// -1, or a missing line would count as one that came early.
qsizetype indexOfLine(const QStringList& lines, const QString& start) {
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].startsWith(start)) return i;
  return -1;
}

// Adds to the sign-in fixture a device that has been in use: a signed-in account, saved settings,
// files on disk and an encrypted company copy with its key. The tests then check which of these a
// sign-out removes and which it keeps.
class SignOutTest : public SignInFixture {
 protected:
  void TearDown() override {
    // The replacement deleter is set through a static call, so it would outlive the test that
    // installed it and change the wipe of later tests in the same process.
    SignOutWipe::setDeleteGstPortalData({});
    SignInFixture::TearDown();
  }
  // Logs in through the real service against the test pool, then plants by hand the data that a
  // used device would hold. Anything added here should get a matching check in the tests, either
  // as wiped or as kept.
  void signIn(const QString& email) {
    createUser(email, QStringLiteral("Secret123"));
    ASSERT_TRUE(run(AuthService::login(email, QStringLiteral("Secret123"))).value(QStringLiteral("success")).toBool());
    const auto token = run(AuthService::getAccessToken());
    run(SecureStorage::saveToken(*token));
    run(SecureStorage::saveUser(QStringLiteral("{\"email\":\"%1\"}").arg(email)));
    run(SecureStorage::saveCompanyGuid(QStringLiteral("guid-1")));
    // The remembered profile and the sync interval belong to the device and are expected to
    // outlive a sign-out, unlike the token, the user and the company guid saved above.
    run(SecureStorage::saveRememberedProfile(email, QStringLiteral("Asha"), QStringLiteral("cognito")));
    run(SecureStorage::saveAutoSyncSettings(true, 15));
    run(AppConfig::setCaptchaApiKey(QStringLiteral("captcha-key")));
    DemoViewer::setSignedIn(true);
    touch(paths::appSupportPath(QStringLiteral("synctime.md")));
    // Lies two folders below gst_engine, so the later check that gst_engine itself is gone proves
    // a recursive delete and not just the loss of one file.
    touch(paths::appSupportPath(QStringLiteral("gst_engine/data/portal.db")));
    // An encrypted copy of a company on this device, with its side file and its key.
    touch(copyPath());
    // SQLite keeps recent writes in the -wal file beside the database, so company data could stay
    // behind if only the main file were deleted.
    touch(copyPath() + QStringLiteral("-wal"));
    run(secure.write(QStringLiteral("company_db_key_GUID1"), QStringLiteral("key")));
  }
  // Built from the service's own default directory, so the planted copy lies where the app keeps
  // its downloads and not in a path made up by the test.
  static QString copyPath() {
    return QDir(LocalCompanyDownloadService::defaultDirectory()).filePath(QStringLiteral("company_GUID1.db"));
  }
};

TEST_F(SignOutTest, RevokesTheRefreshTokenClearsTheSessionAndWipesInOrder) {
  const QString email = QStringLiteral("asha@example.com");
  signIn(email);
  // Read before the sign-out, which clears it from storage; the value is needed afterwards to ask
  // the pool about it and to try it again.
  const QString refresh = storedItem(email, QStringLiteral("refreshToken"));
  ASSERT_FALSE(refresh.isEmpty());

  vlog::Capture log;
  // The sign-out is counted from its start to its last step: whoever waits on it sees when it has ended.
  auto signOut = AuthService::logout();
  // A QCoro task starts running as soon as it is called, up to its first suspension. The count is
  // therefore already 1 here, before run() waits for the rest.
  EXPECT_EQ(AuthService::signOutsRunning(), 1);
  // Tasks can be moved but not copied, so the running sign-out is handed over.
  run(std::move(signOut));
  EXPECT_EQ(AuthService::signOutsRunning(), 0);

  // A copied refresh token no longer works.
  EXPECT_TRUE(pool.refreshTokenRevoked(refresh));
  // A try block is used in place of EXPECT_THROW because the error code matters too. Without
  // ADD_FAILURE a refresh that succeeded would pass unnoticed.
  try {
    run(AuthService::pool().refreshSession(email, refresh));
    ADD_FAILURE() << "the revoked refresh token still worked";
  } catch (const CognitoClientError& e) {
    EXPECT_EQ(e.code(), QStringLiteral("NotAuthorizedException"));
  }
  // Nothing of the session is left, and no token is handed out.
  EXPECT_TRUE(storedItem(email, QStringLiteral("refreshToken")).isEmpty());
  EXPECT_TRUE(storedItem(email, QStringLiteral("accessToken")).isEmpty());
  EXPECT_EQ(run(SecureStorage::getToken()), std::nullopt);
  EXPECT_EQ(run(SecureStorage::getUser()), std::nullopt);
  EXPECT_EQ(run(AuthService::getAccessToken()), std::nullopt);
  CognitoAuthTokens tokens;
  EXPECT_EQ(run(tokens.get()).status, TokenStatus::missing);
  EXPECT_FALSE(DemoViewer::signedIn());
  // The wipe: account data gone, device settings kept.
  EXPECT_FALSE(QFile::exists(copyPath()));
  EXPECT_FALSE(QFile::exists(copyPath() + QStringLiteral("-wal")));
  EXPECT_FALSE(secure.values().contains(QStringLiteral("company_db_key_GUID1")));
  EXPECT_FALSE(QFile::exists(paths::appSupportPath(QStringLiteral("synctime.md"))));
  // The folder itself must be gone, not only the portal.db planted inside it.
  EXPECT_FALSE(QDir(paths::appSupportPath(QStringLiteral("gst_engine"))).exists());
  EXPECT_EQ(AppConfig::captchaApiKey(), QString());
  EXPECT_FALSE(prefs.contains(QStringLiteral("selected_company_guid")));
  EXPECT_TRUE(prefs.contains(QStringLiteral("remembered_profile")));
  EXPECT_TRUE(prefs.contains(QStringLiteral("auto_sync_interval_minutes")));
  // Where this device finds the cloud and the sign-in pool stays: the next sign-in needs it.
  for (const QString& key : {CloudEndpoint::kBaseUrlKey, CognitoConfig::kEndpointKey, CognitoConfig::kPoolIdKey,
                             CognitoConfig::kClientIdKey, CognitoConfig::kHostedUrlKey})
    EXPECT_TRUE(prefs.contains(key)) << key.toStdString();
  const QStringList lines = log.lines();
  const qsizetype rows = indexOfLine(lines, QStringLiteral("[WIPE] tally_clone.db rows: "));
  const qsizetype settings = indexOfLine(lines, QStringLiteral("[WIPE] saved settings removed: "));
  const qsizetype done = indexOfLine(lines, QStringLiteral("[WIPE] sign-out: every step done"));
  // Only rows needs the check against -1, since the chain covers the others: with rows at 3 and
  // settings missing, 3 < -1 is false and the test fails.
  EXPECT_TRUE(rows >= 0 && rows < settings && settings < done) << lines.join(QLatin1Char('\n')).toStdString();

  // Signing out again finds nobody and still completes.
  vlog::Capture again;
  run(AuthService::logout());
  EXPECT_TRUE(again.contains(QStringLiteral("[WIPE] sign-out: every step done")));
  // Zero shows that the first wipe left no setting it should have removed, and that the settings
  // kept on purpose are not counted as removed.
  EXPECT_TRUE(again.contains(QStringLiteral("[WIPE] saved settings removed: 0")));
}

TEST_F(SignOutTest, OfflineSignOutStillCompletes) {
  const QString email = QStringLiteral("off@example.com");
  signIn(email);
  const QString refresh = storedItem(email, QStringLiteral("refreshToken"));
  // The network goes away; the stored session is still on the device.
  pointAt(QStringLiteral("http://127.0.0.1:1/userpool/"));
  // The address is changed before the reset, so that init() starts the service again with the
  // unreachable one. The session in storage is untouched by this, which leaves logout() a token to
  // try to revoke.
  AuthService::reset();
  run(AuthService::init());
  vlog::Capture log;
  run(AuthService::logout());
  EXPECT_TRUE(log.contains(QStringLiteral("[AUTH] refresh token not revoked")));
  // The request never reached the pool, so the token is still valid there even though the device
  // has forgotten it. That is what best effort means for the revocation.
  EXPECT_FALSE(pool.refreshTokenRevoked(refresh));
  EXPECT_TRUE(storedItem(email, QStringLiteral("refreshToken")).isEmpty());
  EXPECT_EQ(run(SecureStorage::getToken()), std::nullopt);
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] sign-out: every step done")));
}

TEST_F(SignOutTest, AFolderThatWillNotGoFailsOnlyItsOwnStep) {
  signIn(QStringLiteral("g@example.com"));
  // The deleter reports by return value: the paths still on disk, with an empty list for success.
  // It throws nothing here, so the step has to turn a non-empty list into a failure itself.
  SignOutWipe::setDeleteGstPortalData([]() -> QCoro::Task<QStringList> {
    co_return QStringList{QStringLiteral("data/portal.db"), QStringLiteral("data")};
  });
  vlog::Capture log;
  // Calls the wipe directly, without logout(), so the list of failed step names can be checked.
  const QStringList failed = run(SignOutWipe::run());
  EXPECT_EQ(failed, QStringList{QStringLiteral("gst portal data")});
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] gst portal data not wiped: still on disk: data/portal.db, data")));
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] sign-out: failed gst portal data")));
  // The steps after it ran.
  EXPECT_EQ(AppConfig::captchaApiKey(), QString());
  EXPECT_FALSE(QFile::exists(paths::appSupportPath(QStringLiteral("synctime.md"))));
  EXPECT_FALSE(prefs.contains(QStringLiteral("selected_company_guid")));
}

TEST(SignOutWipe, StepsRunInOrderAndEveryFailureIsNamed) {
  QStringList ran;
  // The name and the flag are captured by value because step() has returned long before the wipe
  // runs its lambda; ran is a local of the test and outlives the run, so a reference is enough.
  auto step = [&ran](QString name, bool fail) {
    return WipeStep{name, [&ran, name, fail]() -> QCoro::Task<void> {
                      // Recorded before the throw, so a failing step also shows up in ran and the
                      // list proves that b and d were started.
                      ran << name;
                      if (fail) throw VelmoraError(QStringLiteral("boom ") + name);
                      co_return;
                    }};
  };
  vlog::Capture log;
  const QStringList failed = run(SignOutWipe::run({step(QStringLiteral("a"), false), step(QStringLiteral("b"), true),
                                                   step(QStringLiteral("c"), false), step(QStringLiteral("d"), true)}));
  EXPECT_EQ(ran, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
  // Four steps run and two fail, so the result is b and d in running order; the failure of b stops
  // neither c nor d.
  EXPECT_EQ(failed, (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] b not wiped: boom b")));
  EXPECT_TRUE(log.contains(QStringLiteral("[WIPE] sign-out: failed b, d")));

  QStringList names;
  // Pins both the names and the order of the real steps. The names also appear in the log and in
  // the returned failures, so renaming one changes those too.
  for (const WipeStep& s : SignOutWipe::defaultSteps()) names << s.name;
  EXPECT_EQ(names, (QStringList{QStringLiteral("phone copies"), QStringLiteral("gst portal data"),
                                QStringLiteral("gst captcha key"), QStringLiteral("local database"),
                                QStringLiteral("sync log"), QStringLiteral("temporary files"),
                                QStringLiteral("saved settings"), QStringLiteral("memory")}));
}

TEST(SignOutWipe, DeleteFolderRemovesEverythingOrNamesWhatStayed) {
  testing_support::TempHome home;
  const QString dir = home.path() + QStringLiteral("/gst");
  touch(dir + QStringLiteral("/a/b/c.txt"));
  // QDir listings leave out dot files unless asked for them, so this one catches a delete that
  // walks the tree without the hidden entries.
  touch(dir + QStringLiteral("/.hidden"));
  EXPECT_TRUE(SignOutWipe::deleteFolder(dir).isEmpty());
  EXPECT_FALSE(QDir(dir).exists());
  EXPECT_TRUE(SignOutWipe::deleteFolder(dir).isEmpty());  // nothing there is nothing left
}

}  // namespace sign_out_test
