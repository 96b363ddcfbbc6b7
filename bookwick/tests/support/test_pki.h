#pragma once
// Certificates made at test time with the openssl tool: two unrelated roots, each with a server
// certificate for 127.0.0.1. Nothing is kept after the test; no private key is ever committed.
#include <QSslConfiguration>
#include <QString>

class TestPki {
 public:
  // Writes into `folder`; fails the test (and leaves ok() false) when the tool is missing or fails.
  explicit TestPki(const QString& folder);
  bool ok() const { return ok_; }
  // The root the client pins.
  QString pinnedRootPem() const;
  QSslConfiguration serverUnderPinnedRoot() const { return server(QStringLiteral("a")); }
  QSslConfiguration serverUnderOtherRoot() const { return server(QStringLiteral("b")); }

 private:
  QSslConfiguration server(const QString& which) const;
  bool openssl(const QStringList& args) const;
  QString folder_;
  bool ok_ = false;
};
