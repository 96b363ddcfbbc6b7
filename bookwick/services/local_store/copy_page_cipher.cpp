#include "services/local_store/copy_page_cipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>

namespace {

constexpr int kKeyLength = 32;
constexpr int kSaltLength = 16;
constexpr int kNonceLength = 16;  // the first 12 bytes are ChaCha20's nonce, the last 4 seed its block counter
constexpr int kTagLength = 16;
constexpr int kReserved = kNonceLength + kTagLength;
constexpr int kOneTimeKeyLength = 64;  // the tag's key, then the page body's key
constexpr int kPage1Offset = 24;       // page 1 keeps the salt and SQLite's page-size bytes readable
constexpr int kLegacyKdfIterations = 12345;
constexpr char kFileHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes

// The file format's parameters, with the library's names and defaults, so PRAGMAs that tune the default
// cipher mean the same here.
const CipherParams kParams[] = {
    {"legacy", 0, 0, 0, 1},
    {"legacy_page_size", 4096, 4096, 0, 65536},
    {"kdf_iter", 64007, 64007, 1, 0x7fffffff},
    {"plaintext_header_size", 0, 0, 0, 100},
    {"", 0, 0, 0, 0},
};

struct CpcCipher {
  int legacy = 0;
  int legacyPageSize = 0;
  int kdfIter = 0;
  int plaintextHeaderSize = 0;
  bool keyFailed = false;  // the key could not be derived: every page fails rather than use a wrong key
  std::uint8_t key[kKeyLength];
  std::uint8_t salt[kSaltLength];
};

std::uint32_t cpcLoad32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// OpenSSL's objects, fetched once, and one context of each kind per thread.
struct CpcAlgorithms {
  EVP_CIPHER* chacha = EVP_CIPHER_fetch(nullptr, "ChaCha20", nullptr);
  EVP_MAC* poly = EVP_MAC_fetch(nullptr, "POLY1305", nullptr);
  EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
};

const CpcAlgorithms& cpcAlgorithms() {
  static const CpcAlgorithms a;
  return a;
}

struct CpcContexts {
  EVP_CIPHER_CTX* cipher = nullptr;
  EVP_MAC_CTX* mac = nullptr;
  bool cipherReady = false;
  CpcContexts() {
    cipher = EVP_CIPHER_CTX_new();
    if (cpcAlgorithms().poly) mac = EVP_MAC_CTX_new(cpcAlgorithms().poly);
  }
  ~CpcContexts() {
    EVP_CIPHER_CTX_free(cipher);
    EVP_MAC_CTX_free(mac);
  }
};

CpcContexts& cpcContexts() {
  thread_local CpcContexts c;
  return c;
}

// ChaCha20 keystream XORed over `n` bytes, from block `counter` on. The block counter is a 32-bit word
// that wraps to 0 within the same nonce (OpenSSL would carry into the nonce instead), so a run that
// crosses the wrap is done in two calls.
bool cpcXor(std::uint8_t* buf, std::size_t n, const std::uint8_t key[kKeyLength], const std::uint8_t nonce[12],
            std::uint32_t counter) {
  CpcContexts& c = cpcContexts();
  if (!c.cipher || !cpcAlgorithms().chacha) return false;
  while (n > 0) {
    const std::uint64_t untilWrap = ((std::uint64_t(1) << 32) - counter) * 64;
    const std::size_t chunk = std::size_t(std::min<std::uint64_t>(n, untilWrap));
    std::uint8_t iv[16];
    iv[0] = std::uint8_t(counter), iv[1] = std::uint8_t(counter >> 8), iv[2] = std::uint8_t(counter >> 16),
    iv[3] = std::uint8_t(counter >> 24);
    std::memcpy(iv + 4, nonce, 12);
    const int ok = c.cipherReady ? EVP_EncryptInit_ex2(c.cipher, nullptr, key, iv, nullptr)
                                 : EVP_EncryptInit_ex2(c.cipher, cpcAlgorithms().chacha, key, iv, nullptr);
    if (ok != 1) return false;
    c.cipherReady = true;
    int out = 0;
    if (EVP_EncryptUpdate(c.cipher, buf, &out, buf, int(chunk)) != 1 || out != int(chunk)) return false;
    buf += chunk;
    n -= chunk;
    counter = 0;
  }
  return true;
}

bool cpcTag(const std::uint8_t* msg, std::size_t n, const std::uint8_t key[32], std::uint8_t tag[kTagLength]) {
  EVP_MAC_CTX* m = cpcContexts().mac;
  std::size_t len = 0;
  return m && EVP_MAC_init(m, key, 32, nullptr) == 1 && EVP_MAC_update(m, msg, n) == 1 &&
         EVP_MAC_final(m, tag, &len, kTagLength) == 1 && len == kTagLength;
}

// A page's fixed nonce for files without reserved bytes (encryption without tags), as the library makes it.
bool cpcPageVector(int seed, std::uint8_t iv[16]) {
  std::uint8_t initKey[16];
  int z = seed + 1;
  for (int j = 0; j < 4; ++j) {
    const int q = z / 52774;
    z = 40692 * (z - 52774 * q) - 3791 * q;
    if (z < 0) z += 2147483399;
    initKey[4 * j + 0] = std::uint8_t(0xff & z);
    initKey[4 * j + 1] = std::uint8_t(0xff & (z >> 8));
    initKey[4 * j + 2] = std::uint8_t(0xff & (z >> 16));
    initKey[4 * j + 3] = std::uint8_t(0xff & (z >> 24));
  }
  unsigned int len = 0;
  return cpcAlgorithms().md5 && EVP_Digest(initKey, sizeof initKey, iv, &len, cpcAlgorithms().md5, nullptr) == 1 &&
         len == 16;
}

bool cpcRandom(std::uint8_t* out, int n) { return RAND_bytes(out, n) == 1; }

bool cpcIsHex(const char* s, int n) {
  for (int i = 0; i < n; ++i) {
    const char c = s[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

int cpcHexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}

void cpcHexToBytes(const char* hex, int len, std::uint8_t* out) {
  for (int j = 0; j + 1 < len; j += 2) out[j / 2] = std::uint8_t(cpcHexDigit(hex[j]) << 4 | cpcHexDigit(hex[j + 1]));
}

// A raw key (and salt) given instead of a passphrase, in the library's two spellings: "raw:" followed by the
// bytes or their hex, or x'hex'. True when the key was taken as given.
bool cpcRawKey(const char* pw, int len, bool keyOnly, std::uint8_t* key, std::uint8_t* salt) {
  constexpr int k = kKeyLength, s = kSaltLength;
  if (len > 4 && std::memcmp(pw, "raw:", 4) == 0) {
    const int n = len - 4;
    const char* raw = pw + 4;
    if (n == k + s) {
      if (!keyOnly) std::memcpy(salt, raw + k, s);
      std::memcpy(key, raw, k);
      return true;
    }
    if (n == k) {
      std::memcpy(key, raw, k);
      return true;
    }
    if (n == 2 * k && cpcIsHex(raw, n)) {
      cpcHexToBytes(raw, n, key);
      return true;
    }
    if (n == 2 * (k + s) && cpcIsHex(raw, n)) {
      cpcHexToBytes(raw, 2 * k, key);
      if (!keyOnly) cpcHexToBytes(raw + 2 * k, 2 * s, salt);
      return true;
    }
    return false;
  }
  const bool xQuote = len >= 2 && (pw[0] == 'x' || pw[0] == 'X') && pw[1] == '\'';
  if (xQuote && len == 2 * k + 3 && cpcIsHex(pw + 2, 2 * k)) {
    cpcHexToBytes(pw + 2, len - 3, key);
    return true;
  }
  if (xQuote && len == 2 * (k + s) + 3 && cpcIsHex(pw + 2, 2 * (k + s))) {
    cpcHexToBytes(pw + 2, 2 * k, key);
    if (!keyOnly) cpcHexToBytes(pw + 2 + 2 * k, 2 * s, salt);
    return true;
  }
  return false;
}

// A parameter's value for a new cipher object. The value is transient, as in the library: once read it
// falls back to its default.
int cpcParam(sqlite3* db, const char* name) {
  const int value = sqlite3mc_config_cipher(db, kCopyPageCipherName, name, -1);
  if (db) {
    const std::string def = std::string("default:") + name;
    const int fallback = sqlite3mc_config_cipher(db, kCopyPageCipherName, def.c_str(), -1);
    if (fallback >= 0 && fallback != value) sqlite3mc_config_cipher(db, kCopyPageCipherName, name, fallback);
  }
  return value;
}

void* cpcAllocate(sqlite3* db) {
  auto* c = static_cast<CpcCipher*>(sqlite3_malloc(sizeof(CpcCipher)));
  if (!c) return nullptr;
  new (c) CpcCipher();
  std::memset(c->key, 0, sizeof c->key);
  std::memset(c->salt, 0, sizeof c->salt);
  c->legacy = cpcParam(db, "legacy");
  c->legacyPageSize = cpcParam(db, "legacy_page_size");
  c->kdfIter = c->legacy != 0 ? kLegacyKdfIterations : cpcParam(db, "kdf_iter");
  if (c->legacy != 0) (void)cpcParam(db, "kdf_iter");
  c->plaintextHeaderSize = cpcParam(db, "plaintext_header_size");
  return c;
}

void cpcFree(void* cipher) {
  OPENSSL_cleanse(cipher, sizeof(CpcCipher));
  sqlite3_free(cipher);
}

void cpcClone(void* to, void* from) { std::memcpy(to, from, sizeof(CpcCipher)); }

int cpcGetLegacy(void* cipher) { return static_cast<CpcCipher*>(cipher)->legacy; }

int cpcGetPageSize(void* cipher) {
  const auto* c = static_cast<CpcCipher*>(cipher);
  if (c->legacy == 0) return 0;
  const int size = c->legacyPageSize;
  return size < 512 || size > 65536 || ((size - 1) & size) != 0 ? 0 : size;
}

int cpcGetReserved(void*) { return kReserved; }

unsigned char* cpcGetSalt(void* cipher) { return static_cast<CpcCipher*>(cipher)->salt; }

void cpcGenerateKey(void* cipher, char* password, int length, int rekey, unsigned char* fileSalt) {
  auto* c = static_cast<CpcCipher*>(cipher);
  bool keyOnly = true;
  c->keyFailed = false;
  if (rekey || !fileSalt) {
    if (!cpcRandom(c->salt, kSaltLength)) {
      std::random_device rd;
      for (std::uint8_t& b : c->salt) b = std::uint8_t(rd());
    }
    keyOnly = false;
  } else {
    std::memcpy(c->salt, fileSalt, kSaltLength);
    if (c->plaintextHeaderSize > 0) keyOnly = false;
  }
  if (cpcRawKey(password, length, keyOnly, c->key, c->salt)) return;
  c->keyFailed = PKCS5_PBKDF2_HMAC(password, length, c->salt, kSaltLength, c->kdfIter, EVP_sha256(), kKeyLength,
                                   c->key) != 1;
}

// Where the enciphered part of a page starts, and whether page 1 keeps a plain header of the caller's size.
int cpcOffset(const CpcCipher& c, int page, bool& plainHeader) {
  plainHeader = false;
  if (page != 1) return 0;
  if (c.plaintextHeaderSize > 0) {
    plainHeader = true;
    return c.legacy != 0 ? c.plaintextHeaderSize : std::max(c.plaintextHeaderSize, kPage1Offset);
  }
  return c.legacy != 0 ? 0 : kPage1Offset;
}

int cpcEncrypt(void* cipher, int page, unsigned char* data, int len, int reserved) {
  const auto* c = static_cast<CpcCipher*>(cipher);
  if (c->keyFailed) return SQLITE_ERROR;
  const int nReserved = reserved == 0 && c->legacy == 0 ? 0 : kReserved;
  const int n = len - nReserved;
  bool plainHeader = false;
  const int offset = cpcOffset(*c, page, plainHeader);
  if ((c->legacy == 0 && nReserved > reserved) || (c->legacy != 0 && nReserved != reserved)) return SQLITE_CORRUPT;
  std::uint8_t otk[kOneTimeKeyLength] = {};
  bool ok;
  if (nReserved > 0) {
    // A fresh nonce per write: a page is never enciphered twice under one nonce.
    if (!cpcRandom(data + n, kNonceLength)) return SQLITE_ERROR;
    const std::uint32_t counter = cpcLoad32(data + n + kNonceLength - 4) ^ std::uint32_t(page);
    ok = cpcXor(otk, sizeof otk, c->key, data + n, counter) &&
         cpcXor(data + offset, std::size_t(n - offset), otk + 32, data + n, counter + 1);
    if (ok && page == 1 && !plainHeader) std::memcpy(data, c->salt, kSaltLength);
    ok = ok && cpcTag(data, std::size_t(n + kNonceLength), otk, data + n + kNonceLength);
  } else {
    std::uint8_t nonce[kNonceLength];
    ok = cpcPageVector(page, nonce);
    const std::uint32_t counter = cpcLoad32(nonce + kNonceLength - 4) ^ std::uint32_t(page);
    ok = ok && cpcXor(otk, sizeof otk, c->key, nonce, counter) &&
         cpcXor(data + offset, std::size_t(n - offset), otk + 32, nonce, counter + 1);
    if (ok && page == 1 && !plainHeader) std::memcpy(data, c->salt, kSaltLength);
  }
  OPENSSL_cleanse(otk, sizeof otk);
  return ok ? SQLITE_OK : SQLITE_ERROR;
}

int cpcDecrypt(void* cipher, int page, unsigned char* data, int len, int reserved, int hmacCheck) {
  const auto* c = static_cast<CpcCipher*>(cipher);
  const int bad = page == 1 ? SQLITE_NOTADB : SQLITE_CORRUPT;
  if (c->keyFailed) return bad;
  const int nReserved = reserved == 0 && c->legacy == 0 ? 0 : kReserved;
  const int n = len - nReserved;
  bool plainHeader = false;
  const int offset = cpcOffset(*c, page, plainHeader);
  if ((c->legacy == 0 && nReserved > reserved) || (c->legacy != 0 && nReserved != reserved)) return bad;
  std::uint8_t otk[kOneTimeKeyLength] = {};
  int rc = SQLITE_OK;
  if (nReserved > 0) {
    const std::uint32_t counter = cpcLoad32(data + n + kNonceLength - 4) ^ std::uint32_t(page);
    std::uint8_t tag[kTagLength];
    // The tag covers the page as stored, so it is worked out before the page is deciphered.
    const bool ok = cpcXor(otk, sizeof otk, c->key, data + n, counter) &&
                    cpcTag(data, std::size_t(n + kNonceLength), otk, tag) &&
                    cpcXor(data + offset, std::size_t(n - offset), otk + 32, data + n, counter + 1);
    if (!ok)
      rc = SQLITE_ERROR;
    else if (hmacCheck != 0 && CRYPTO_memcmp(data + n + kNonceLength, tag, kTagLength) != 0)
      rc = bad;
  } else {
    std::uint8_t nonce[kNonceLength];
    bool ok = cpcPageVector(page, nonce);
    const std::uint32_t counter = cpcLoad32(nonce + kNonceLength - 4) ^ std::uint32_t(page);
    ok = ok && cpcXor(otk, sizeof otk, c->key, nonce, counter) &&
         cpcXor(data + offset, std::size_t(n - offset), otk + 32, nonce, counter + 1);
    if (!ok) rc = SQLITE_ERROR;
  }
  if (rc == SQLITE_OK && page == 1 && !plainHeader) std::memcpy(data, kFileHeader, 16);
  OPENSSL_cleanse(otk, sizeof otk);
  return rc;
}

const CipherDescriptor kDescriptor = {
    kCopyPageCipherName, cpcAllocate, cpcFree, cpcClone, cpcGetLegacy, cpcGetPageSize, cpcGetReserved,
    cpcGetSalt, cpcGenerateKey, cpcEncrypt, cpcDecrypt,
};

}  // namespace

int installCopyPageCipher() {
  static const int index = [] {
    const CpcAlgorithms& a = cpcAlgorithms();
    if (!a.chacha || !a.poly || !a.md5) return 0;
    if (sqlite3mc_register_cipher(&kDescriptor, kParams, 1) != SQLITE_OK) return 0;
    return std::max(0, sqlite3mc_cipher_index(kCopyPageCipherName));
  }();
  return index;
}
