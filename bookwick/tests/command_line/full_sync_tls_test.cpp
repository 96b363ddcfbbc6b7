// --full-sync by the built program against the cloud served over TLS under an authority made for the test,
// which the program trusts through its extra roots: the run's rows land in the cloud's PostgreSQL. The
// sign-in is kept, as on a desktop, in a secret service: a private bus and keyring of the test's own.
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/api/tls_trust.h"
#include "services/sync/company_selection.h"
#include "services/sync/company_sync.h"
#include "services/sync/sync_access.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_standin.h"
#include "tests/support/test_pki.h"
#include "tests/support/private_secrets.h"
#include "tests/support/process_tree.h"
#include "tests/support/test_support.h"
#include "tests/support/company_on_this_pc.h"
#include "tests/support/workspace_cloud.h"
#include "utils/app_config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace full_sync_tls_test {

using namespace Qt::StringLiterals;
using testing_support::ProcessTree;
using testing_support::run;

const QString kCompany = u"Sahyadri Trading & Co."_s;
const QString kClientId = u"standinclient0001"_s;
const QString kUser = u"owner@example.com"_s;
using testing_support::PrivateSecrets;
using testing_support::poolToken;

TEST(CommandLine, FullSyncOverTls) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  TestPki pki(scratch.filePath(u"pki"_s));
  ASSERT_TRUE(pki.ok());
  PrivateSecrets secrets(scratch.filePath(u"secrets"_s));
  ASSERT_TRUE(secrets.ready()) << "no private secret service (dbus-daemon, gnome-keyring-daemon)";

  // The books brought onto this PC and into the cloud's ws-1 as a person does in the window, then the
  // cloud switched to TLS for the command-line run.
  WorkspaceCloud cloud;
  MemorySecureStore memorySecrets;
  ScopedSecureStore scopedSecrets(memorySecrets);
  tally_standin::TallyStandin tally(tally_standin::booksNamed(51, kCompany.toStdString()));
  ASSERT_TRUE(tally.start());
  cloud.prefs.setValue(AppConfig::kTallyUrlKey, tally.url());
  run(AppConfig::load());
  PgCluster& pg = PgCluster::shared();
  pg.exec(u"DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"_s);
  cloud_standin::IngestStore store(pg.connection());
  auto ingest = std::make_shared<cloud_standin::IngestCloud>();
  ingest->store = &store;
  ingest->workspaces = cloud.book;
  cloud_standin::registerIngestRoutes(cloud.standin, ingest);
  const QString guid = QString::fromStdString(tally.booksOf(kCompany)->company.guid);
  testing_support::bringCompanyOntoThisPc(cloud, "ws-1", guid);
  const auto vouchersInCloud = [&] {
    const auto r = pg.query(u"SELECT count(*) FROM ingest_rows WHERE company_guid = '%1' AND tbl = 'vouchers'"_s.arg(guid));
    return r.failed || r.rows.empty() ? -1 : r.rows[0][0].value_or(QString()).toLongLong();
  };
  ASSERT_EQ(vouchersInCloud(), 0) << "bringing the company in sends no vouchers";

  // What the window kept, in the program's own preferences file; the user pool's session where an earlier
  // version kept it, from where the program moves it into the secret service.
  const QString accessToken = poolToken("access");
  const QString idToken = poolToken("id");
  {
    IniPreferencesStore ini(cloud.home.path() + u"/preferences.ini"_s);
    for (const QString& key : cloud.prefs.keys()) ini.setValue(key, *cloud.prefs.value(key));
    const QString pool = u"CognitoIdentityServiceProvider."_s + kClientId + u'.';
    ini.setValue(pool + u"LastAuthUser"_s, kUser);
    ini.setValue(pool + kUser + u".accessToken"_s, accessToken);
    ini.setValue(pool + kUser + u".idToken"_s, idToken);
  }
  cloud.standin.addToken(accessToken.toUtf8(), kUser);
  cloud.standin.addToken(idToken.toUtf8(), kUser);
  ASSERT_TRUE(cloud.standin.listenTls(pki.serverUnderPinnedRoot()));
  ASSERT_TRUE(cloud.standin.baseUrl().startsWith(u"https://"_s));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"VELMORA_HOME"_s, cloud.home.path());
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  env.insert(u"VELMORA_VERBOSE"_s, u"1"_s);
  env.insert(u"VELMORA_CLOUD_URL"_s, cloud.standin.baseUrl());
  env.insert(QString::fromLatin1(TlsTrust::kExtraRootsVariable), pki.pinnedRootPem());
  env.insert(u"VELMORA_COGNITO_CLIENT_ID"_s, kClientId);
  env.insert(u"VELMORA_COGNITO_POOL_ID"_s, u"ap-south-1_StandIn01"_s);
  env.insert(u"VELMORA_COGNITO_ENDPOINT"_s, cloud.standin.baseUrl() + u"/userpool/"_s);
  env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, secrets.address);
  // A checked build's leak report would speak for the tasks still waiting when a run ends, not for losses.
  if (const QString asan = env.value(u"ASAN_OPTIONS"_s); !asan.isEmpty())
    env.insert(u"ASAN_OPTIONS"_s, asan + u":detect_leaks=0"_s);
  struct Ended {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QStringList lines;
    QString errors;
    std::string seen;  // for a failure's message
  };
  const auto runProgram = [&](const QString& mode) {
    ProcessTree program;
    QProcess& p = program.process();
    p.setProcessEnvironment(env);
    const QString outFile = scratch.filePath(mode + u".stdout"_s), errFile = scratch.filePath(mode + u".stderr"_s);
    p.setStandardOutputFile(outFile);
    p.setStandardErrorFile(errFile);
    program.start(QStringLiteral(VELMORA_APP_BINARY), {mode});
    Ended e;
    e.finished = program.group() > 0 && program.waitForFinished(240'000);
    program.stop();
    e.crashed = p.exitStatus() == QProcess::CrashExit;
    e.exitCode = p.exitCode();
    QFile outText(outFile), errText(errFile);
    const QString out = outText.open(QIODevice::ReadOnly) ? QString::fromUtf8(outText.readAll()) : QString();
    e.errors = errText.open(QIODevice::ReadOnly) ? QString::fromUtf8(errText.readAll()) : QString();
    e.lines = out.split(u'\n', Qt::SkipEmptyParts);
    e.seen = mode.toStdString() + " stdout:\n" + out.toStdString() + "\nstderr (tail):\n" +
             e.errors.right(6000).toStdString();
    return e;
  };

  const qint64 vouchers = static_cast<qint64>(tally.booksOf(kCompany)->vouchers.size());
  ASSERT_GT(vouchers, 1);
  {
    const Ended sync = runProgram(u"--full-sync"_s);
    ASSERT_TRUE(sync.finished) << sync.seen;
    EXPECT_FALSE(sync.crashed) << sync.seen;
    EXPECT_EQ(sync.exitCode, 0) << sync.seen;
    ASSERT_FALSE(sync.lines.isEmpty()) << sync.seen;
    EXPECT_TRUE(sync.lines.constLast().startsWith(u"Synced: "_s)) << sync.seen;
    EXPECT_TRUE(sync.lines.constLast().endsWith(u" %1 vouchers."_s.arg(vouchers))) << sync.seen;
    EXPECT_FALSE(sync.errors.contains(u"No TLS backend"_s)) << sync.seen;
    EXPECT_TRUE(sync.errors.contains(u"[TLS] also trusting the CA certificates in "_s)) << sync.seen;
    EXPECT_EQ(vouchersInCloud(), vouchers) << sync.seen;
  }

  // A voucher deleted in Tally: the clean-up over the same TLS removes it from the cloud and ends with 0.
  sample_books::Books edited = *tally.booksOf(kCompany);
  edited.vouchers.pop_back();
  tally.replaceBooks(std::move(edited));
  {
    const Ended cleanUp = runProgram(u"--clean-up"_s);
    ASSERT_TRUE(cleanUp.finished) << cleanUp.seen;
    EXPECT_FALSE(cleanUp.crashed) << cleanUp.seen;
    EXPECT_EQ(cleanUp.exitCode, 0) << cleanUp.seen;
    ASSERT_FALSE(cleanUp.lines.isEmpty()) << cleanUp.seen;
    EXPECT_EQ(cleanUp.lines.constLast(),
              u"Clean-up done: 1 removed, %1 vouchers checked in Tally."_s.arg(vouchers - 1)) << cleanUp.seen;
    EXPECT_FALSE(cleanUp.errors.contains(u"No TLS backend"_s)) << cleanUp.seen;
    EXPECT_EQ(vouchersInCloud(), vouchers - 1) << cleanUp.seen;
  }

  // With the company closed in Tally the sync is refused before it writes anything: a code, a sentence.
  ASSERT_TRUE(tally.closeCompany(kCompany));
  {
    const Ended refused = runProgram(u"--full-sync"_s);
    ASSERT_TRUE(refused.finished) << refused.seen;
    EXPECT_FALSE(refused.crashed) << refused.seen;
    EXPECT_EQ(refused.exitCode, 1) << refused.seen;
    ASSERT_FALSE(refused.lines.isEmpty()) << refused.seen;
    EXPECT_TRUE(refused.lines.constLast().startsWith(u"Sync failed: "_s)) << refused.seen;
    EXPECT_EQ(vouchersInCloud(), vouchers - 1) << refused.seen;
  }
}

}  // namespace full_sync_tls_test
