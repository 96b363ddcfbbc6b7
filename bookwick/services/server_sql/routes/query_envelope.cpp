/*
 * Opens and seals JSON payloads addressed to one device, and keeps that device's key pair. Both
 * directions reach the same AES key: the sealer from a one-time private key and the device's
 * public key, the opener from the device's private key and the one-time public key in the
 * envelope. Each then runs the shared secret through HKDF with the envelope's salt. Key derivation
 * and additional data are shared helpers, because a single differing byte makes the envelope
 * unopenable. Failed OpenSSL steps travel as CryptoError and are translated before they leave the
 * public functions.
 */
#include "services/server_sql/routes/query_envelope.h"

#include "core/clock.h"
#include "services/server_sql/query_envelope_label.h"

#include <QDateTime>
#include <QStringDecoder>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Failures of the cryptography itself; the opener turns them into "cannot_open".
struct CryptoError {};

// OpenSSL calls may report failure as 0 or as a negative number, so callers pass "== 1" rather
// than the bare result.
void check(bool ok) {
  if (!ok) throw CryptoError{};
}

const unsigned char* u(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

// The buffer is uninitialized until RAND_bytes fills it, so a failure has to throw: the bytes
// become private keys, salts and nonces.
QByteArray randomBytes(int n) {
  QByteArray out(n, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
    throw VelmoraError(QStringLiteral("No secure random source."));
  return out;
}

Pkey x25519Private(const QByteArray& bytes) {
  Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, u(bytes), size_t(bytes.size())));
  check(bool(key));
  return key;
}

QByteArray publicOf(EVP_PKEY* key) {
  QByteArray out(32, Qt::Uninitialized);
  size_t len = 32;
  check(EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(out.data()), &len) == 1 && len == 32);
  return out;
}

// Gives the same 32 bytes on both sides: private A with public B equals private B with public A. A
// peer key of any other length is refused before OpenSSL reads 32 bytes from it.
QByteArray sharedSecret(const QByteArray& privateBytes, const QByteArray& peerPublic) {
  check(peerPublic.size() == 32);
  Pkey mine = x25519Private(privateBytes);
  Pkey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, u(peerPublic), 32));
  check(bool(peer));
  PkeyCtx ctx(EVP_PKEY_CTX_new(mine.get(), nullptr));
  check(ctx && EVP_PKEY_derive_init(ctx.get()) == 1 && EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) == 1);
  QByteArray out(32, Qt::Uninitialized);
  size_t len = 32;
  check(EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len) == 1 && len == 32);
  return out;
}

// Turns the raw secret into the AES-256 key. The salt gives each envelope its own key, and the
// label keeps this key apart from other uses of the same secret. "sizeof - 1" drops the label's
// closing zero byte and is right only while the label is a char array; with a pointer it would
// measure the pointer.
QByteArray payloadKey(const QByteArray& secret, const QByteArray& salt) {
  PkeyCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
  check(ctx && EVP_PKEY_derive_init(ctx.get()) == 1 && EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) == 1 &&
        EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), u(salt), int(salt.size())) == 1 &&
        EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), u(secret), int(secret.size())) == 1 &&
        EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char*>(kQueryEnvelopeInfo),
                                    int(sizeof kQueryEnvelopeInfo - 1)) == 1);
  QByteArray out(32, Qt::Uninitialized);
  size_t len = 32;
  check(EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len) == 1 && len == 32);
  return out;
}

// Company "c1", query "q7" and expiry 1700 give "c1|q7|1700". These bytes are authenticated but
// not sent as such, so a change to the order, the separator or the number format here makes
// envelopes sealed the earlier way fail to open.
QByteArray additionalData(const QString& companyGuid, const QString& queryId, std::int64_t exp) {
  return (companyGuid + QLatin1Char('|') + queryId + QLatin1Char('|') + QString::number(exp)).toUtf8();
}

// The field as base64 bytes: a string of valid standard base64, else "bad_format".
QByteArray base64Field(const Json& envelope, const char* name) {
  const auto text = json::string(envelope, name);
  if (!text) throw QueryEnvelopeException(QStringLiteral("bad_format"));
  auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // toLatin1 cannot represent every character and substitutes those it lacks, so the decoder alone
  // would judge altered text. The original characters are therefore tested too. Length is not
  // judged here: a 31-byte "epk" passes and fails later as "cannot_open".
  bool ascii = true;
  for (const QChar c : *text) ascii = ascii && c.unicode() < 128;
  if (!ascii || !decoded) throw QueryEnvelopeException(QStringLiteral("bad_format"));
  return *decoded;
}

}  // namespace

QueryEnvelopeException::QueryEnvelopeException(QString code)
    : VelmoraError(QStringLiteral("QueryEnvelopeException(") + code + QStringLiteral(")")), code_(std::move(code)) {}

QString QueryEnvelopeException::text() const { return userMessage(); }

DeviceKeyPair DeviceKeyPair::fromPrivate(const QByteArray& privateBytes) {
  if (privateBytes.size() != 32) throw FormatError(QStringLiteral("The device query key is not 32 bytes."));
  try {
    Pkey key = x25519Private(privateBytes);
    // The public half is computed from the private one, so storing the private bytes is enough to
    // restore the pair.
    return DeviceKeyPair{privateBytes, publicOf(key.get())};
  } catch (const CryptoError&) {
    throw FormatError(QStringLiteral("The device query key could not be read."));
  }
}

DeviceKeyPair DeviceKeyPair::generate() { return fromPrivate(randomBytes(32)); }

DeviceQueryKey::DeviceQueryKey(SecureDatabaseKeyStore keyStore) : keyStore_(keyStore) {}

QCoro::Task<DeviceKeyPair> DeviceQueryKey::keyPair() {
  // A failed read is not kept: the next request reads again (and never replaces a stored value).
  if (!pending_.valid()) {
    // The outcome is stored before anything is awaited, so a second request finds it valid and
    // waits on it instead of creating a competing key.
    auto task = readOrCreate();
    pending_ = SharedOutcome<DeviceKeyPair>::start(std::move(task));
  }
  const SharedOutcome<DeviceKeyPair> pending = pending_;
  std::exception_ptr failure;
  try {
    co_return co_await pending.get();
  } catch (...) {
    failure = std::current_exception();
  }
  // Clears only the attempt this caller waited for. If A and B wait on one failed read, A may
  // clear it and C start another before B resumes; B then sees a different outcome and leaves C's
  // alone.
  if (pending_ == pending) pending_ = SharedOutcome<DeviceKeyPair>();
  std::rethrow_exception(failure);
}

QCoro::Task<QString> DeviceQueryKey::publicKeyBase64() {
  auto job = keyPair();
  const DeviceKeyPair pair = co_await std::move(job);
  co_return QString::fromLatin1(pair.publicKey.toBase64());
}

QCoro::Task<DeviceKeyPair> DeviceQueryKey::readOrCreate() {
  auto read = keyStore_.read(kStoreName);
  const QString stored = (co_await std::move(read)).value_or(QString());
  if (!stored.isEmpty()) {
    const auto bytes = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) throw FormatError(QStringLiteral("The device query key is not valid base64."));
    co_return DeviceKeyPair::fromPrivate(*bytes);
  }
  const DeviceKeyPair pair = DeviceKeyPair::generate();
  auto write = keyStore_.write(kStoreName, QString::fromLatin1(pair.privateKey.toBase64()));
  // The pair is handed out only after the write has finished. Otherwise the server could seal to a
  // public key whose private half is lost at the next start.
  co_await std::move(write);
  co_return pair;
}

// The clear fields are tested first, so a wrong version, query or expiry gets its own code without
// any key work. They prove nothing by themselves: query and expiry also enter the additional data,
// so an altered value that passes these tests still fails at the tag.
Json openQueryEnvelope(const Json& envelope, const QString& companyGuid, const DeviceKeyPair& keyPair,
                       const QString& queryId, const Clock* clock) {
  const auto version = json::number(envelope, "v");
  if (!envelope.is_object() || !version || *version != 1.0) throw QueryEnvelopeException(QStringLiteral("bad_format"));
  if (json::string(envelope, "queryId") != queryId) throw QueryEnvelopeException(QStringLiteral("wrong_query"));
  const auto exp = json::integer(envelope, "exp");
  if (!exp) throw QueryEnvelopeException(QStringLiteral("bad_format"));
  // Accepted until 120 s past its expiry, for clocks that differ.
  const qint64 nowMs = (clock ? *clock : Clock::instance()).nowUtc().toMSecsSinceEpoch() - 120'000;
  // Rounds down to whole seconds on both sides of zero, where plain division would round toward
  // it: -1500 ms gives -2, not -1. With the clock at 1,000,000.5 s the limit is 999,880 s, so an
  // expiry of 999,880 is accepted and 999,879 is "expired".
  const qint64 floorSeconds = nowMs >= 0 ? nowMs / 1000 : -((-nowMs + 999) / 1000);
  if (*exp < floorSeconds) throw QueryEnvelopeException(QStringLiteral("expired"));

  try {
    const QByteArray epk = base64Field(envelope, "epk");
    const QByteArray secret = sharedSecret(keyPair.privateKey, epk);
    const QByteArray salt = base64Field(envelope, "salt");
    const QByteArray key = payloadKey(secret, salt);
    const QByteArray ct = base64Field(envelope, "ct");
    const QByteArray nonce = base64Field(envelope, "nonce");
    QByteArray tag = base64Field(envelope, "mac");
    // The OpenSSL calls below are told 12 and 16 or assume them, and never learn the arrays' real
    // sizes; shorter values would be read past their end.
    check(nonce.size() == 12 && tag.size() == 16);
    const QByteArray aad = additionalData(companyGuid, queryId, *exp);
    // GCM adds no padding, so the plaintext is exactly as long as the ciphertext.
    QByteArray plain(ct.size(), Qt::Uninitialized);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    check(ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
          EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
          EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, u(key), u(nonce)) == 1 &&
          EVP_DecryptUpdate(ctx.get(), nullptr, &len, u(aad), int(aad.size())) == 1 &&
          EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, u(ct),
                            int(ct.size())) == 1);
    total = len;
    // DecryptUpdate has already written plaintext, but nothing vouches for it until DecryptFinal
    // has compared the tag. No byte of "plain" may be used before this check.
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
          EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &len) == 1);
    plain.truncate(total + len);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work only when its result is converted to a QString, so this variable
    // is needed for hasError to mean anything. Stateless makes a character cut off at the end
    // count as an error too. The parser gets the original bytes.
    const QString text = utf8(plain);
    if (utf8.hasError()) throw CryptoError{};
    Json payload;
    try {
      payload = json::parse(plain);
    } catch (const FormatError&) {
      throw CryptoError{};
    }
    if (!payload.is_object()) throw QueryEnvelopeException(QStringLiteral("bad_format"));
    return payload;
  } catch (const QueryEnvelopeException&) {
    // Codes already chosen pass unchanged: bad base64 in "salt" or a payload of [1] stays
    // "bad_format". Everything else, such as a tag mismatch or a payload that is not JSON, becomes
    // "cannot_open" below.
    throw;
  } catch (...) {
    throw QueryEnvelopeException(QStringLiteral("cannot_open"));
  }
}

Json sealQueryEnvelope(const QByteArray& payloadText, const QString& companyGuid, const QString& queryId,
                       std::int64_t exp, const QByteArray& devicePublicKey) {
  // The one-time private key exists only in this call; the envelope carries just its public half
  // as "epk". A device key that is not 32 bytes ends in the VelmoraError below.
  const DeviceKeyPair eph = DeviceKeyPair::generate();
  const QByteArray salt = randomBytes(16);
  const QByteArray nonce = randomBytes(12);
  QByteArray ct(payloadText.size(), Qt::Uninitialized);
  QByteArray tag(16, Qt::Uninitialized);
  try {
    const QByteArray key = payloadKey(sharedSecret(eph.privateKey, devicePublicKey), salt);
    const QByteArray aad = additionalData(companyGuid, queryId, exp);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    check(ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
          EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
          EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, u(key), u(nonce)) == 1 &&
          EVP_EncryptUpdate(ctx.get(), nullptr, &len, u(aad), int(aad.size())) == 1 &&
          EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(ct.data()), &len, u(payloadText),
                            int(payloadText.size())) == 1 &&
          EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(ct.data()) + len, &len) == 1 &&
          EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag.data()) == 1);
  } catch (const CryptoError&) {
    throw VelmoraError(QStringLiteral("The payload could not be sealed."));
  }
  // The names and encodings must match what openQueryEnvelope reads. The company is left out on
  // purpose of the format: the opener supplies its own, and an envelope sealed for another company
  // fails at the tag.
  Json out = Json::object();
  out["v"] = 1;
  out["queryId"] = json::toStd(queryId);
  out["exp"] = exp;
  out["epk"] = eph.publicKey.toBase64().toStdString();
  out["salt"] = salt.toBase64().toStdString();
  out["nonce"] = nonce.toBase64().toStdString();
  out["ct"] = ct.toBase64().toStdString();
  out["mac"] = tag.toBase64().toStdString();
  return out;
}
