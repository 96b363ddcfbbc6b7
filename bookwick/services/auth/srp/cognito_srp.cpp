/*
 * Computes both halves of the SRP password exchange and the signature that proves the password
 * without sending it. The constructor picks the secret a and its public A; clientKey combines them
 * with the server's B and salt into a 16-byte key, and signature uses that key. verifier, serverB
 * and serverKey compute the server's side, so matching inputs give the same key at both ends.
 * Numbers travel as hex text and are hashed in the padded form, and the two sides must agree on
 * every byte of it.
 */
#include "services/auth/srp/cognito_srp.h"

#include "core/errors.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <cctype>
#include <memory>
#include <openssl/bn.h>
#include <openssl/rand.h>

namespace {

// RFC 3526, 3072-bit MODP group.
constexpr const char* kGroupN =
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F"
    "83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B"
    "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF6955817183995497CEA956AE515D2261898FA0510"
    "15728E5A8AAAC42DAD33170D04507A33A85521ABDF1CBA64ECFB850458DBEF0A8AEA71575D060C7DB3970F85A6E1E4C7"
    "ABF5AE8CDB0933D71E8C94E04A25619DCEE3D2261AD2EE6BF12FFA06D98A0864D87602733EC86A64521F2B18177B200C"
    "BBE117577A615D6C770988C0BAD946E208E24FA074E5AB3143DB5BFCE0FD108E4B82D120A93AD2CAFFFFFFFFFFFFFFFF";

struct BnFree {
  // Clears the number's memory before freeing it, as many of these values are secret.
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

Bn newBn() { return Bn(BN_new()); }

Bn fromHex(const QByteArray& hex) {
  if (hex.isEmpty()) throw FormatError(QStringLiteral("The sign-in service sent an empty number."));
  // BN_hex2bn stops at the first character that is not hex and takes a leading minus sign, so
  // "12xy" would pass as 12 without this check.
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      throw FormatError(QStringLiteral("The sign-in service sent a number that is not hex."));
  BIGNUM* out = nullptr;
  if (!BN_hex2bn(&out, hex.constData())) throw FormatError(QStringLiteral("The sign-in service sent a bad number."));
  return Bn(out);
}

// The 3072-bit group's size: no value of the exchange is larger, and a salt needs no more than the group's
// strength (the pool's own are 16 bytes). Hex texts may carry one sign byte of padding.
constexpr int kGroupBytes = 384;

// A value the other side sent, refused before any work when it is larger than the group allows.
Bn boundedHex(const QByteArray& hex, const QString& tooLarge) {
  // Checked on the text first, so an oversized one is never parsed: 384 bytes are 768 digits, and
  // one more byte makes 770. The size test after parsing then catches a value that really fills
  // that extra byte.
  if (hex.size() > 2 * (kGroupBytes + 1)) throw FormatError(tooLarge);
  Bn value = fromHex(hex);
  if (BN_num_bytes(value.get()) > kGroupBytes) throw FormatError(tooLarge);
  return value;
}

Bn fromBytes(const QByteArray& bytes) {
  return Bn(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), nullptr));
}

// BN_bn2hex writes whole bytes, so ten comes out as "0A" and leaves here as "a". Zero keeps its
// last digit.
QByteArray toHex(const BIGNUM* b) {
  char* s = BN_bn2hex(b);
  QByteArray out = QByteArray(s).toLower();
  OPENSSL_free(s);
  // Plain hex as the pool writes it: no leading zeros.
  qsizetype lead = 0;
  while (lead + 1 < out.size() && out[lead] == '0') ++lead;
  return out.mid(lead);
}

// The group's padding: even length, and a leading zero byte when the top bit is set (positive two's
// complement).
QByteArray padded(const BIGNUM* b) {
  QByteArray bytes(BN_num_bytes(b), '\0');
  BN_bn2bin(b, reinterpret_cast<unsigned char*>(bytes.data()));
  // Zero has no bytes in a BIGNUM; it is hashed as one zero byte.
  if (bytes.isEmpty()) bytes = QByteArray(1, '\0');
  // 0x7F stays one byte, while 0x80 becomes 00 80. Leaving the extra byte out would change each
  // hash built on such a value, and the two sides' keys would differ.
  if (static_cast<unsigned char>(bytes[0]) & 0x80) bytes.prepend('\0');
  return bytes;
}

QByteArray sha256(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }

struct Group {
  Bn n, g, k;
};

// Built once, on first use, and only read afterwards. g has to be set before k, because k is the
// hash of the padded N and g.
const Group& group() {
  static const Group grp = [] {
    Group out{fromHex(kGroupN), newBn(), nullptr};
    BN_set_word(out.g.get(), 2);
    out.k = fromBytes(sha256(padded(out.n.get()) + padded(out.g.get())));
    return out;
  }();
  return grp;
}

BN_CTX* ctx() {
  // One scratch context per thread, because a BN_CTX must not be used by two threads at once.
  thread_local std::unique_ptr<BN_CTX, CtxFree> c(BN_CTX_new());
  return c.get();
}

Bn modExp(const BIGNUM* base, const BIGNUM* exp) {
  Bn out = newBn();
  BN_mod_exp(out.get(), base, exp, group().n.get(), ctx());
  return out;
}

// Ties the key to both public values, always in the order A, B. With a zero u the password's part
// u * x would vanish from the exponent, so it is refused.
Bn scrambler(const BIGNUM* a, const BIGNUM* b) {
  Bn u = fromBytes(sha256(padded(a) + padded(b)));
  if (BN_is_zero(u.get())) throw FormatError(QStringLiteral("The sign-in exchange could not be completed."));
  return u;
}

// x is the hash of the padded salt followed by the hash of pool name, user id, a colon and
// password. The salt goes through a number, so "0012" is hashed as the one byte 12 and "ab" as 00
// ab.
Bn privateX(const QString& poolId, const QString& userId, const QString& password, const QByteArray& salt) {
  const QByteArray inner = sha256((CognitoSrp::poolName(poolId) + userId + QLatin1Char(':') + password).toUtf8());
  const Bn s = boundedHex(salt, QStringLiteral("The sign-in service sent a salt larger than its group allows."));
  return fromBytes(sha256(padded(s.get()) + inner));
}

// HKDF-SHA256 with one output block, 16 bytes kept.
QByteArray derive(const BIGNUM* s, const BIGNUM* u) {
  // Qt takes the message first and the key second: here S is the message and u the key. The result
  // is then the key for the second step.
  const QByteArray prk = QMessageAuthenticationCode::hash(padded(s), padded(u), QCryptographicHash::Sha256);
  QByteArray info("Caldera Derived Key");
  // The block counter that HKDF appends to its info text; the first block is number 1.
  info.append('\x01');
  return QMessageAuthenticationCode::hash(info, prk, QCryptographicHash::Sha256).left(16);
}

}  // namespace

// A given smallA is used as it stands, which makes the exchange repeatable; an empty one asks for
// 128 random bytes.
CognitoSrp::CognitoSrp(QString poolId, QByteArray smallA) : poolId_(std::move(poolId)) {
  for (;;) {
    smallA_ = smallA.isEmpty() ? randomHex(128) : smallA;
    Bn a = modExp(group().g.get(), fromHex(smallA_).get());
    Bn rem = newBn();
    BN_mod(rem.get(), a.get(), group().n.get(), ctx());
    if (!BN_is_zero(rem.get())) {
      bigA_ = toHex(a.get());
      return;
    }
    // A given secret would yield the same A on each round, so it fails here instead of looping
    // forever.
    if (!smallA.isEmpty()) throw FormatError(QStringLiteral("The sign-in secret is unusable."));
  }
}

QByteArray CognitoSrp::clientKey(const QString& userIdForSrp, const QString& password, const QByteArray& srpB,
                                 const QByteArray& salt) const {
  const Group& grp = group();
  Bn b = boundedHex(srpB, QStringLiteral("The sign-in service sent a challenge (SRP_B) larger than its group allows."));
  Bn rem = newBn();
  BN_mod(rem.get(), b.get(), grp.n.get(), ctx());
  // A B divisible by N is refused before the password is used.
  if (BN_is_zero(rem.get())) throw FormatError(QStringLiteral("The sign-in exchange could not be completed."));
  Bn bigA = fromHex(bigA_);
  Bn u = scrambler(bigA.get(), b.get());
  Bn x = privateX(poolId_, userIdForSrp, password, salt);
  // S = (B - k * g^x) ^ (a + u * x) mod N
  Bn gx = modExp(grp.g.get(), x.get());
  Bn kgx = newBn();
  // k * g^x is the part serverB mixed into B. Taking it away leaves g^b, which only the right
  // password achieves.
  BN_mod_mul(kgx.get(), grp.k.get(), gx.get(), grp.n.get(), ctx());
  Bn base = newBn();
  // The modular subtraction keeps the result from going negative: modulo 23, 3 - 5 gives 21.
  BN_mod_sub(base.get(), b.get(), kgx.get(), grp.n.get(), ctx());
  Bn ux = newBn();
  // Multiplied and added without reducing by N, since exponents do not repeat with period N and a
  // reduction would give another S.
  BN_mul(ux.get(), u.get(), x.get(), ctx());
  Bn exp = newBn();
  BN_add(exp.get(), fromHex(smallA_).get(), ux.get());
  Bn s = modExp(base.get(), exp.get());
  return derive(s.get(), u.get());
}

QString CognitoSrp::passwordClaimSignature(const QString& userIdForSrp, const QString& password,
                                           const QByteArray& srpB, const QByteArray& salt,
                                           const QByteArray& secretBlockB64, const QString& timestamp) const {
  return signature(clientKey(userIdForSrp, password, srpB, salt), poolId_, userIdForSrp, secretBlockB64, timestamp);
}

// The signature covers this text, so the very same string has to accompany the claim. Names come
// from the fixed English tables, not the locale, and the day has no leading zero: "5", not "05".
QString CognitoSrp::timestamp(const QDateTime& utc) {
  static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDateTime t = utc.toUTC();
  const QDate d = t.date();
  // Qt counts weekdays from 1 for Monday and months from 1, hence the minus one for both tables.
  return QStringLiteral("%1 %2 %3 %4 UTC %5")
      .arg(QLatin1String(days[d.dayOfWeek() - 1]), QLatin1String(months[d.month() - 1]))
      .arg(d.day())
      .arg(t.time().toString(QStringLiteral("HH:mm:ss")))
      .arg(d.year());
}

// Gives what follows the first underscore, so "region_Abc" becomes "Abc"; an id without one is
// used whole.
QString CognitoSrp::poolName(const QString& poolId) {
  const qsizetype cut = poolId.indexOf(QLatin1Char('_'));
  return cut < 0 ? poolId : poolId.mid(cut + 1);
}

// g^x mod N: what a server keeps in place of the password. It fits only the same pool name, user
// id and salt.
QByteArray CognitoSrp::verifier(const QString& poolId, const QString& userIdForSrp, const QString& password,
                                const QByteArray& salt) {
  return toHex(modExp(group().g.get(), privateX(poolId, userIdForSrp, password, salt).get()).get());
}

// B = k * v + g^b mod N. clientKey removes the k * v part again, so k must be the same in both.
QByteArray CognitoSrp::serverB(const QByteArray& verifier, const QByteArray& smallB) {
  const Group& grp = group();
  Bn kv = newBn();
  BN_mod_mul(kv.get(), grp.k.get(), fromHex(verifier).get(), grp.n.get(), ctx());
  Bn gb = modExp(grp.g.get(), fromHex(smallB).get());
  Bn out = newBn();
  BN_mod_add(out.get(), kv.get(), gb.get(), grp.n.get(), ctx());
  return toHex(out.get());
}

QByteArray CognitoSrp::serverKey(const QByteArray& srpA, const QByteArray& smallB, const QByteArray& verifier) {
  const Group& grp = group();
  Bn a = boundedHex(srpA, QStringLiteral("SRP_A is larger than the group allows."));
  Bn rem = newBn();
  BN_mod(rem.get(), a.get(), grp.n.get(), ctx());
  // With A a multiple of N, S would be 0 whatever the password, so the exchange must stop here.
  if (BN_is_zero(rem.get())) throw FormatError(QStringLiteral("SRP_A is unusable."));
  // Recomputed from the same verifier and b, so smallB must be the one whose B the client was
  // given; otherwise u differs.
  Bn b = fromHex(serverB(verifier, smallB));
  Bn u = scrambler(a.get(), b.get());
  // S = (A * v^u) ^ b mod N
  Bn vu = modExp(fromHex(verifier).get(), u.get());
  Bn base = newBn();
  BN_mod_mul(base.get(), a.get(), vu.get(), grp.n.get(), ctx());
  // A * v^u is g^(a + u * x), and raising it to b gives the same S as the client's g^b raised to a
  // + u * x.
  Bn s = modExp(base.get(), fromHex(smallB).get());
  return derive(s.get(), u.get());
}

QString CognitoSrp::signature(const QByteArray& key, const QString& poolId, const QString& userIdForSrp,
                              const QByteArray& secretBlockB64, const QString& timestamp) {
  const QByteArray block = QByteArray::fromBase64(secretBlockB64);
  // Decoding skips characters that are not Base64, so a text made of nothing else also ends up
  // empty and is refused.
  if (block.isEmpty()) throw FormatError(QStringLiteral("The sign-in service sent an empty secret block."));
  // The fields are joined without separators, and this order is part of what is signed.
  const QByteArray message = poolName(poolId).toUtf8() + userIdForSrp.toUtf8() + block + timestamp.toUtf8();
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toBase64());
}

// Gives two digits per byte, so 128 bytes become 256 digits. It throws rather than go on with
// bytes that are not random.
QByteArray CognitoSrp::randomHex(int bytes) {
  QByteArray raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
    throw VelmoraError(QStringLiteral("No secure random source is available."));
  return raw.toHex();
}
