#pragma once
// Every HTTP client of the program trusts the system's roots plus the roots shipped with the app.
// Verification is never switched off.
#include <QSslConfiguration>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

class TlsTrust {
 public:
  TlsTrust() = delete;
  static inline const QString kAsset = QStringLiteral(":/assets/certs/aws_roots.pem");
  // A PEM file of more roots, read with the shipped ones (a private cloud's own authority, a test's):
  // only its CA certificates are taken, and like every root they add trust, never switch checks off.
  static inline const char* const kExtraRootsVariable = "VELMORA_EXTRA_CA_FILE";

  // Never fails; a second call does nothing.
  static QCoro::Task<void> install();
  static bool installed();
  // Installs from another asset path (tests).
  static QCoro::Task<void> installFrom(QString assetPath);
  static void resetForTest();
  // Begins decoding the installed roots on a worker; does nothing before install() or when begun already.
  // Start-up calls it once the first frame is up, so the decoding does not take the CPU from that frame.
  static void startReading();
  // Waits for the worker begun by startReading(), if any. The program calls it before it ends (OpenSSL and
  // the TLS back end are torn down after main returns); a quitting event loop calls it on its own.
  static void finishReading();

  // The security context HTTP clients use: the installed one, or the system default before install.
  // The first call after install() waits for the roots if they are still being read, and begins reading
  // them if nothing has yet.
  static QSslConfiguration configuration();
  // A new HTTP client on the given context, or on the app's own one (taken at each request) when none is given.
  static std::unique_ptr<QNetworkAccessManager> createHttpClient(
      std::optional<QSslConfiguration> context = std::nullopt);
};
