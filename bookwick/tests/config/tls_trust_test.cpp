#include "core/log.h"
#include "services/app/firebase_bootstrap.h"
#include "services/api/tls_trust.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QNetworkAccessManager>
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
  EXPECT_GE(TlsTrust::configuration().caCertificates().size(), QSslConfiguration::systemCaCertificates().size());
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

TEST(FirebaseBootstrap, StaysOff) {
  EXPECT_FALSE(run(FirebaseBootstrap::init()));
  EXPECT_FALSE(FirebaseBootstrap::enabled());
  EXPECT_TRUE(FirebaseBootstrap::observers().isEmpty());
}

}  // namespace tls_trust_test
