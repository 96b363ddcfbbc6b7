#pragma once
// Secure Remote Password (SRP-6a) as the user pool speaks it: the 3072-bit group with g = 2, SHA-256 over
// the padded big-endian bytes, x from "<pool name><user id>:<password>", and the 16-byte key taken from S
// with HKDF (salt u, info "Caldera Derived Key"). Both sides live here: the client's, and the server's that
// the user-pool stand-in runs. Values travel as lower-case hex without sign padding unless said otherwise.
#include <QByteArray>
#include <QDateTime>
#include <QString>

class CognitoSrp {
 public:
  // `smallA` (hex) fixes the client's secret for tests; empty draws 128 random bytes.
  explicit CognitoSrp(QString poolId, QByteArray smallA = {});

  QByteArray srpA() const { return bigA_; }
  // The PASSWORD_CLAIM_SIGNATURE (base64) answering the server's challenge. Throws FormatError when the
  // server's B or the scrambler u is unusable (B mod N == 0, u == 0), B or the salt is larger than the
  // group's 384 bytes, or a value is not hex/base64.
  QString passwordClaimSignature(const QString& userIdForSrp, const QString& password, const QByteArray& srpB,
                                 const QByteArray& salt, const QByteArray& secretBlockB64,
                                 const QString& timestamp) const;
  // The 16-byte key both sides derive (exposed for the tests' vector).
  QByteArray clientKey(const QString& userIdForSrp, const QString& password, const QByteArray& srpB,
                       const QByteArray& salt) const;

  // "Tue Sep 5 07:03:09 UTC 2026": English day and month names, day of month without padding.
  static QString timestamp(const QDateTime& utc);
  // The pool name: the part of the pool id after its "_".
  static QString poolName(const QString& poolId);

  // Server side.
  static QByteArray verifier(const QString& poolId, const QString& userIdForSrp, const QString& password,
                             const QByteArray& salt);
  // B = k*v + g^b mod N.
  static QByteArray serverB(const QByteArray& verifier, const QByteArray& smallB);
  static QByteArray serverKey(const QByteArray& srpA, const QByteArray& smallB, const QByteArray& verifier);
  // HMAC-SHA256 of pool name, user id, secret block bytes and timestamp under the key; base64.
  static QString signature(const QByteArray& key, const QString& poolId, const QString& userIdForSrp,
                           const QByteArray& secretBlockB64, const QString& timestamp);
  // Random bytes as hex (for salts and secrets).
  static QByteArray randomHex(int bytes);

 private:
  QString poolId_;
  QByteArray smallA_;
  QByteArray bigA_;
};
