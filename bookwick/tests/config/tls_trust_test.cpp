#include "core/log.h"
#include "services/app/firebase_bootstrap.h"
#include "services/api/tls_trust.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tls_trust_test {

using testing_support::run;

TEST(TlsTrust, InstallsOnceFromTheBundledAsset) {
  TlsTrust::resetForTest();
  vlog::Capture log;
  QFile asset(TlsTrust::kAsset);
  ASSERT_TRUE(asset.open(QIODevice::ReadOnly)) << "the PEM asset is compiled into the program";
  const qint64 size = asset.size();
  run(TlsTrust::install());
  run(TlsTrust::install());
  EXPECT_TRUE(TlsTrust::installed());
  EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[TLS] bundled AWS roots installed (%1 bytes)").arg(size)})
      << "the second call does nothing";
  EXPECT_EQ(TlsTrust::configuration().peerVerifyMode(), QSslSocket::VerifyPeer);
  const QList<QSslCertificate> trusted = TlsTrust::configuration().caCertificates();
  EXPECT_GE(trusted.size(), QSslConfiguration::systemCaCertificates().size());
  EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), trusted)
      << "clients that take the default context get the same roots";
}

TEST(TlsTrust, ShippedRootsJoinTheSystemRoots) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pem = dir.filePath(QStringLiteral("roots.pem"));
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")),
                 QStringLiteral("-out"), pem, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                 QStringLiteral("/CN=Velmora test root")});
  ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0) << openssl.readAllStandardError().constData();
  QFile file(pem);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QSslCertificate> shipped = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
  ASSERT_EQ(shipped.size(), 1);

  // Start-up begins the decoding once its first frame is up; a request made before then begins it itself.
  // A call before install() has nothing to read and must not stand for the installed roots.
  for (const bool begunByStartUp : {true, false}) {
    SCOPED_TRACE(begunByStartUp ? "begun by startReading()" : "begun by the first request");
    TlsTrust::resetForTest();
    TlsTrust::startReading();
    run(TlsTrust::installFrom(pem));
    ASSERT_TRUE(TlsTrust::installed());
    if (begunByStartUp) {
      TlsTrust::startReading();
      TlsTrust::startReading();
    }
    const QList<QSslCertificate> trusted = TlsTrust::configuration().caCertificates();
    EXPECT_TRUE(trusted.contains(shipped[0]));
    for (const QSslCertificate& c : QSslConfiguration::systemCaCertificates()) ASSERT_TRUE(trusted.contains(c));
    EXPECT_TRUE(QSslConfiguration::defaultConfiguration().caCertificates().contains(shipped[0]));
  }
  TlsTrust::resetForTest();
}

TEST(TlsTrust, MissingAssetKeepsSystemRootsAndSaysWhy) {
  TlsTrust::resetForTest();
  vlog::Capture log;
  run(TlsTrust::installFrom(QStringLiteral("/nonexistent/roots.pem")));
  EXPECT_FALSE(TlsTrust::installed());
  ASSERT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("[TLS] could not install bundled roots: ")));
  auto client = TlsTrust::createHttpClient();
  EXPECT_NE(client, nullptr);
}

// The extra roots' file may hold more than authorities (a server's own certificate beside its CA): only the
// CA certificates become roots, and a file that cannot be read leaves the rest of the trust as it was.
TEST(TlsTrust, ExtraRootsFileAddsOnlyItsAuthorities) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TestPki pki(dir.filePath(QStringLiteral("pki")));
  ASSERT_TRUE(pki.ok());
  const auto certificateIn = [](const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QSslCertificate(f.readAll(), QSsl::Pem);
  };
  const QSslCertificate authority = certificateIn(pki.pinnedRootPem());
  const QSslCertificate server = certificateIn(dir.filePath(QStringLiteral("pki/server_a.pem")));
  const QString bundle = dir.filePath(QStringLiteral("extra.pem"));
  {
    QFile out(bundle);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(server.toPem() + authority.toPem());
  }
  struct Case {
    QString file;
    bool trustsAuthority;
    QString logged;
  };
  const QString missing = dir.filePath(QStringLiteral("none.pem"));
  for (const Case& c : {Case{bundle, true, QStringLiteral("[TLS] also trusting the CA certificates in ") + bundle},
                        Case{missing, false, QStringLiteral("[TLS] could not read ") + missing}}) {
    SCOPED_TRACE(c.file.toStdString());
    TlsTrust::resetForTest();
    qputenv(TlsTrust::kExtraRootsVariable, c.file.toLocal8Bit());
    vlog::Capture log;
    run(TlsTrust::install());
    qunsetenv(TlsTrust::kExtraRootsVariable);
    ASSERT_TRUE(TlsTrust::installed());
    EXPECT_EQ(log.lines().filter(c.logged).size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    const QList<QSslCertificate> trusted = TlsTrust::configuration().caCertificates();
    EXPECT_EQ(trusted.contains(authority), c.trustsAuthority);
    EXPECT_FALSE(trusted.contains(server));
    EXPECT_EQ(TlsTrust::configuration().peerVerifyMode(), QSslSocket::VerifyPeer);
    for (const QSslCertificate& system : QSslConfiguration::systemCaCertificates()) ASSERT_TRUE(trusted.contains(system));
  }
  TlsTrust::resetForTest();
}

TEST(FirebaseBootstrap, StaysOff) {
  EXPECT_FALSE(run(FirebaseBootstrap::init()));
  EXPECT_FALSE(FirebaseBootstrap::enabled());
  EXPECT_TRUE(FirebaseBootstrap::observers().isEmpty());
}

}  // namespace tls_trust_test
