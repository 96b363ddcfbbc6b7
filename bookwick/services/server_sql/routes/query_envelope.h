#pragma once
// The sealed envelope in which the server's SQL reaches this device: X25519 between the device query key
// and a one-time server key, HKDF-SHA-256, AES-256-GCM bound to the company, the query and the expiry.
#include "core/errors.h"
#include "core/json.h"
#include "services/local_store/mobile_company_database.h"
#include "core/shared_outcome.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <qcoro/qcorotask.h>

class Clock;

// Codes: "bad_format", "wrong_query", "expired", "cannot_open". Text form "QueryEnvelopeException(<code>)".
class QueryEnvelopeException : public VelmoraError {
 public:
  explicit QueryEnvelopeException(QString code);
  const QString& code() const noexcept { return code_; }
  QString text() const;

 private:
  QString code_;
};

// An X25519 key pair: 32 private and 32 public bytes.
struct DeviceKeyPair {
  QByteArray privateKey;
  QByteArray publicKey;
  // The pair of these private bytes; fails on anything but 32 bytes.
  static DeviceKeyPair fromPrivate(const QByteArray& privateKey);
  static DeviceKeyPair generate();
};

// The device's long-lived query key, kept in the secure store under "server_sql_device_key_v1". Made once
// per installation: first requests that arrive together share one read-or-create.
class DeviceQueryKey {
 public:
  static inline const QString kStoreName = QStringLiteral("server_sql_device_key_v1");

  explicit DeviceQueryKey(SecureDatabaseKeyStore keyStore = SecureDatabaseKeyStore());
  QCoro::Task<DeviceKeyPair> keyPair();
  // Base64 (standard, padded) of the 32 public bytes.
  QCoro::Task<QString> publicKeyBase64();

 private:
  QCoro::Task<DeviceKeyPair> readOrCreate();

  SecureDatabaseKeyStore keyStore_;
  SharedOutcome<DeviceKeyPair> pending_;
};

// Opens an envelope sealed to `keyPair` for this company and query; the payload must be a JSON object.
// Fails with QueryEnvelopeException only. The clock defaults to the process clock.
Json openQueryEnvelope(const Json& envelope, const QString& companyGuid, const DeviceKeyPair& keyPair,
                       const QString& queryId, const Clock* clock = nullptr);

// The server's side: seals `payloadText` to the device's public key with a fresh key, salt and nonce.
Json sealQueryEnvelope(const QByteArray& payloadText, const QString& companyGuid, const QString& queryId,
                       std::int64_t exp, const QByteArray& devicePublicKey);
