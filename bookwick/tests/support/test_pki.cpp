/*
 * Makes two throwaway certificate chains with the openssl command and turns their files into TLS
 * settings for test servers. The constructor does all the making; the later calls only build paths
 * or read what it left in the folder, so the folder must outlast them.
 */
#include "tests/support/test_pki.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <gtest/gtest.h>

bool TestPki::openssl(const QStringList& args) const {
  QProcess p;
  p.setWorkingDirectory(folder_);
  p.start(QStringLiteral("openssl"), args);
  // A tool that cannot be started also ends here, as waitForFinished() then gives false. A crash
  // is checked apart, since the exit code means nothing after one.
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "openssl " << args.join(QLatin1Char(' ')).toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

TestPki::TestPki(const QString& folder) : folder_(folder) {
  QDir().mkpath(folder_);
  QFile ext(QDir(folder_).filePath(QStringLiteral("server.ext")));
  if (!ext.open(QIODevice::WriteOnly)) return;
  ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  ext.close();
  // With -nodes the keys are written unencrypted, so openssl asks for no passphrase and server()
  // can load them without one.
  const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
  for (const QString& which : {QStringLiteral("a"), QStringLiteral("b")}) {
    const QString ca = QStringLiteral("ca_") + which;
    const QString srv = QStringLiteral("server_") + which;
    // The order matters: signing reads the root's files and the request. For "a" that is ca_a.key
    // and ca_a.pem, then server_a.key and server_a.csr, then server_a.pem. The first failure skips
    // the rest.
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                 QStringList{QStringLiteral("-keyout"), ca + QStringLiteral(".key"), QStringLiteral("-out"),
                             ca + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                             QStringLiteral("-subj"), QStringLiteral("/CN=Velmora Test Root ") + which,
                             QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                             QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) ||
        !openssl(QStringList{QStringLiteral("req")} + ec +
                 QStringList{QStringLiteral("-keyout"), srv + QStringLiteral(".key"), QStringLiteral("-out"),
                             srv + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) ||
        !openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), srv + QStringLiteral(".csr"),
                  QStringLiteral("-CA"), ca + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                  ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                  srv + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                  QStringLiteral("-extfile"), QStringLiteral("server.ext")}))
      return;
  }
  // Reached only when both chains are complete.
  ok_ = true;
}

QString TestPki::pinnedRootPem() const { return QDir(folder_).filePath(QStringLiteral("ca_a.pem")); }

QSslConfiguration TestPki::server(const QString& which) const {
  QFile cert(QDir(folder_).filePath(QStringLiteral("server_") + which + QStringLiteral(".pem")));
  QFile key(QDir(folder_).filePath(QStringLiteral("server_") + which + QStringLiteral(".key")));
  cert.open(QIODevice::ReadOnly);
  key.open(QIODevice::ReadOnly);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(QSslCertificate(cert.readAll(), QSsl::Pem));
  // The algorithm must match the EC keys made above.
  tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem));
  // The server asks clients for no certificate.
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  return tls;
}
