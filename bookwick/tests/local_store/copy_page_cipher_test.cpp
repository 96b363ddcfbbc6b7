// The copies' page cipher worked out by OpenSSL: it must read every file the cipher library's own code
// writes and write files that code reads, in each layout the format has, and refuse what the format refuses.
#include "services/local_store/copy_page_cipher.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace copy_page_cipher_test {

// Looked up by sqlite3mc_cipher_index as the library's own code. The tests pair it with
// kCopyPageCipherName, so that two separate codes work on the same file format.
constexpr char kLibraryCipher[] = "chacha20";
// Handed over as 64 characters of text, not as 32 decoded bytes. The wrap test derives its page
// key from the same 64 characters, so both must change together.
const std::string kKey = "3f1e9a0c5b7d2e4f6a8c0b1d3e5f7a9c2b4d6e8f0a1c3e5b7d9f1a3c5e7b9d0f";

// One variant of the file format. Writer and reader must be given the same values, since the test
// passes them to each connection and reads none of them from the file.
struct Layout {
  const char* name;
  int legacy = 0;
  // Bytes at the start of the file left unenciphered; 0 leaves none readable.
  int plaintextHeader = 0;
  // A file whose first page keeps SQLite's header readable has no room for the salt: the key is then given
  // raw, with the salt beside it.
  std::string key = kKey;
};

// A connection to `path` through the named cipher code, keyed with `key`.
sqlite3* openWith(const QString& path, const char* cipher, const Layout& layout) {
  const std::string& key = layout.key;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  // The cipher is chosen for this connection alone, so a writer and a reader in one process can
  // run different codes.
  EXPECT_GT(sqlite3mc_config(db, "cipher", sqlite3mc_cipher_index(cipher)), 0);
  // Both parameters go in before sqlite3_key, which sets up the page cipher from the values in
  // force at that moment.
  sqlite3mc_config_cipher(db, cipher, "legacy", layout.legacy);
  sqlite3mc_config_cipher(db, cipher, "plaintext_header_size", layout.plaintextHeader);
  // The key is not tried against the file here: a wrong one also gives SQLITE_OK and shows only at
  // the first read.
  EXPECT_EQ(sqlite3_key(db, key.data(), int(key.size())), SQLITE_OK);
  return db;
}

// Returns SQLite's result as it is. It may be an extended code, so callers that compare a failure
// mask it with 0xff first.
int exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// Depends on the id alone, so expectRows can rebuild the text instead of storing it. For row 0 the
// piece has 21 characters, and 29 of them give 609, the first length not under 600.
std::string body(int i) {
  std::string s;
  while (s.size() < 600) s += "row " + std::to_string(i) + " of the ledger; ";
  return s;
}

// Adds ids from up to but not including to with ordinary bodies, then id to itself with 20000 x's:
// (0, 300) leaves 301 rows. It may run again on the same table as long as the ids do not overlap,
// since id is the primary key.
void writeRows(sqlite3* db, int from, int to) {
  ASSERT_EQ(exec(db, "CREATE TABLE IF NOT EXISTS t(id INTEGER PRIMARY KEY, body TEXT)"), SQLITE_OK);
  ASSERT_EQ(exec(db, "BEGIN"), SQLITE_OK);
  for (int i = from; i < to; ++i)
    ASSERT_EQ(exec(db, "INSERT INTO t VALUES (" + std::to_string(i) + ", '" + body(i) + "')"), SQLITE_OK);
  // One value spread over overflow pages.
  ASSERT_EQ(exec(db, "INSERT INTO t VALUES (" + std::to_string(to) + ", printf('%.*c', 20000, 'x'))"), SQLITE_OK);
  ASSERT_EQ(exec(db, "COMMIT"), SQLITE_OK);
}

// Every row as written, and an intact file.
void expectRows(sqlite3* db, const std::vector<std::pair<int, int>>& ranges) {
  // The ranges include both ends, matching what writeRows leaves, and must be listed in ascending
  // order because the query sorts by id.
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, body FROM t ORDER BY id", -1, &st, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  std::vector<int> expected;
  for (const auto& [from, to] : ranges)
    for (int i = from; i <= to; ++i) expected.push_back(i);
  std::size_t at = 0;
  // Kept outside the loop so that a scan stopped by a page error is told apart from one that
  // reached SQLITE_DONE.
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Stops before an unexpected extra row would index past the end of expected.
    ASSERT_LT(at, expected.size());
    const int id = sqlite3_column_int(st, 0);
    EXPECT_EQ(id, expected[at]);
    const std::string got(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), size_t(sqlite3_column_bytes(st, 1)));
    bool last = false;
    // The upper end of each range is the row with the long value, so it is compared with the x's
    // and not with body(id).
    for (const auto& r : ranges) last = last || id == r.second;
    EXPECT_EQ(got, last ? std::string(20000, 'x') : body(id)) << "row " << id;
    ++at;
  }
  EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
  EXPECT_EQ(at, expected.size());
  sqlite3_finalize(st);
  // The scan above touches only the table's own pages; this check walks the whole file and answers
  // a single row "ok" when it finds nothing wrong.
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
}

// Registers the copy cipher before a test opens a connection that names it, and gives each test
// its own folder, removed with the files in it when the test ends.
class CopyPageCipher : public ::testing::Test {
 protected:
  // Runs before each test in one process, so installing must give a positive index on repeated
  // calls too.
  void SetUp() override { ASSERT_GT(installCopyPageCipher(), 0); }
  QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
};

// Three layouts, two writers and two readers make twelve rounds. Those where writer and reader are
// the same code show whether a failure lies in one code or in the agreement between the two.
TEST_F(CopyPageCipher, EachCodeReadsAndExtendsWhatTheOtherWrote) {
  const Layout layouts[] = {{"default"}, {"plain header", 0, 32, "raw:" + kKey + "00112233445566778899aabbccddeeff"},
                            {"legacy", 1, 0}};
  const char* codes[] = {kLibraryCipher, kCopyPageCipherName};
  for (const Layout& layout : layouts)
    for (const char* writer : codes)
      for (const char* reader : codes) {
        SCOPED_TRACE(std::string(layout.name) + ": written by " + writer + ", read by " + reader);
        const QString path = file("copy.db");
        // All rounds share one path; a file left from the round before would bring another layout
        // and rows with the same ids.
        QFile::remove(path);
        sqlite3* w = openWith(path, writer, layout);
        writeRows(w, 0, 300);
        sqlite3_close(w);
        sqlite3* r = openWith(path, reader, layout);
        expectRows(r, {{0, 300}});
        // The reader now writes, so pages from both codes end up in one file. Ids 1000 to 1050
        // keep clear of the first range.
        writeRows(r, 1000, 1050);
        sqlite3_close(r);
        // And back: the first code reads what the second added.
        w = openWith(path, writer, layout);
        expectRows(w, {{0, 300}, {1000, 1050}});
        sqlite3_close(w);
      }
}

TEST_F(CopyPageCipher, NewConnectionsUseItAndAPlainFileStaysUnreadableWithoutTheKey) {
  const QString path = file("default.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  // The value -1 asks for the current cipher without setting one. The connection is opened without
  // openWith because that would choose a cipher and hide the default.
  EXPECT_EQ(sqlite3mc_config(db, "cipher", -1), installCopyPageCipher());
  ASSERT_EQ(sqlite3_key(db, kKey.data(), int(kKey.size())), SQLITE_OK);
  writeRows(db, 0, 20);
  sqlite3_close(db);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
  // Each ordinary body contains this text, so finding it would mean that row pages were written in
  // the clear.
  EXPECT_FALSE(bytes.contains("of the ledger"));
}

TEST_F(CopyPageCipher, AWrongKeyOrAnAlteredPageIsRefused) {
  const QString path = file("tamper.db");
  sqlite3* w = openWith(path, kLibraryCipher, {"default"});
  writeRows(w, 0, 100);
  sqlite3_close(w);

  // As long as the real key, so only its content can cause the refusal.
  sqlite3* wrong = openWith(path, kCopyPageCipherName, {"default", 0, 0, std::string(64, 'a')});
  EXPECT_EQ(exec(wrong, "SELECT count(*) FROM sqlite_master") & 0xff, SQLITE_NOTADB);
  sqlite3_close(wrong);

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // The offset is 9192, and page 3 covers bytes 8192 to 12287.
  f.seek(2 * 4096 + 1000);  // inside page 3
  char c = 0;
  f.getChar(&c);
  // Reading the byte moved the position on by one, so it is set back to overwrite that same byte.
  f.seek(2 * 4096 + 1000);
  f.putChar(char(c ^ 0x01));
  f.close();
  sqlite3* r = openWith(path, kCopyPageCipherName, {"default"});
  // The key is right and page 1 opens, so the altered page is reported as damage and not as a
  // foreign file. Summing the lengths makes SQLite read the bodies themselves.
  EXPECT_EQ(exec(r, "SELECT count(*), sum(length(body)) FROM t") & 0xff, SQLITE_CORRUPT);
  sqlite3_close(r);
}

// ChaCha20 as the file format has it: a 32-bit block counter that wraps to 0 under the same nonce.
void referenceChaCha(std::uint8_t* buf, std::size_t n, const std::uint8_t key[32], const std::uint8_t nonce[12],
                     std::uint32_t counter) {
  const auto le = [](const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
  };
  // Sixteen state words: four fixed ones, the key in 4 to 11, the block counter in 12 and the
  // nonce in 13 to 15.
  std::uint32_t s[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
  for (int i = 0; i < 8; ++i) s[4 + i] = le(key + 4 * i);
  for (int i = 0; i < 3; ++i) s[13 + i] = le(nonce + 4 * i);
  const auto rotl = [](std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
  const auto qr = [&](std::uint32_t* x, int a, int b, int c, int d) {
    x[a] += x[b], x[d] = rotl(x[d] ^ x[a], 16);
    x[c] += x[d], x[b] = rotl(x[b] ^ x[c], 12);
    x[a] += x[b], x[d] = rotl(x[d] ^ x[a], 8);
    x[c] += x[d], x[b] = rotl(x[b] ^ x[c], 7);
  };
  // The keystream is XORed in, so the same call enciphers and deciphers. The counter is unsigned
  // 32-bit and goes from 0xFFFFFFFF to 0 without touching the nonce words.
  for (std::size_t off = 0; off < n; off += 64, ++counter) {
    s[12] = counter;
    std::uint32_t x[16];
    std::memcpy(x, s, sizeof x);
    // Each pass is a column round and a diagonal round, so ten passes make the twenty rounds.
    for (int i = 0; i < 10; ++i) {
      qr(x, 0, 4, 8, 12), qr(x, 1, 5, 9, 13), qr(x, 2, 6, 10, 14), qr(x, 3, 7, 11, 15);
      qr(x, 0, 5, 10, 15), qr(x, 1, 6, 11, 12), qr(x, 2, 7, 8, 13), qr(x, 3, 4, 9, 14);
    }
    // The last block may be short: a body of 4064 bytes takes 63 full blocks and 32 bytes of the
    // 64th.
    for (std::size_t i = 0; i < 64 && off + i < n; ++i)
      buf[off + i] ^= std::uint8_t((x[i / 4] + s[i / 4]) >> (8 * (i % 4)));
  }
}

TEST_F(CopyPageCipher, APageWhoseBlockCounterWrapsReadsBack) {
  // A page is re-enciphered by hand under a nonce whose block counter passes 2^32 inside the page: the
  // format wraps the counter, and a reader that carried it into the nonce would decipher noise.
  const QString path = file("wrap.db");
  sqlite3* w = openWith(path, kLibraryCipher, {"default"});
  writeRows(w, 0, 60);
  sqlite3_close(w);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  // The last 32 bytes of a page are kept for the cipher: a 16-byte nonce at n, then a 16-byte tag
  // at n + 16. Page 2 is used because page 1 also holds the salt.
  constexpr int kPage = 4096, n = kPage - 32, pageNo = 2;
  auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
  std::uint8_t key[32];
  // The salt is the first 16 bytes of the file. The iteration count and hash must equal those of
  // the default layout, or the derived key would not open the page.
  ASSERT_EQ(PKCS5_PBKDF2_HMAC(kKey.data(), int(kKey.size()), data, 16, 64007, EVP_sha256(), 32, key), 1);
  std::uint8_t* page = data + (pageNo - 1) * kPage;
  const auto le = [](const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
  };
  // The last four nonce bytes hold the starting counter XORed with the page number, so the XOR is
  // undone here and applied again when the new counter is stored.
  std::uint32_t counter = le(page + n + 12) ^ pageNo;
  std::uint8_t otk[64] = {};
  // Enciphering zeros yields the bare keystream: its first 32 bytes are the tag's key and the
  // other 32 the key of the page body, which starts one block later.
  referenceChaCha(otk, 64, key, page + n, counter);
  referenceChaCha(page, n, otk + 32, page + n, counter + 1);  // now plain

  counter = 0xFFFFFFF0u;  // the body starts 15 blocks before the wrap
  // For page 2 this is 0xFFFFFFF2, stored low byte first as F2 FF FF FF.
  const std::uint32_t stored = counter ^ pageNo;
  for (int i = 0; i < 4; ++i) page[n + 12 + i] = std::uint8_t(stored >> (8 * i));
  // The buffer must be zero again, since the next call XORs into it and would otherwise mix in the
  // old keystream.
  std::memset(otk, 0, sizeof otk);
  referenceChaCha(otk, 64, key, page + n, counter);
  referenceChaCha(page, n, otk + 32, page + n, counter + 1);
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "POLY1305", nullptr);
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  std::size_t len = 0;
  ASSERT_EQ(EVP_MAC_init(ctx, otk, 32, nullptr), 1);
  // The tag covers the enciphered body and the nonce, 4080 bytes in all, so it is computed after
  // both are final. It then fills the last 16 bytes of the page.
  ASSERT_EQ(EVP_MAC_update(ctx, page, n + 16), 1);
  ASSERT_EQ(EVP_MAC_final(ctx, page + n + 16, &len, 16), 1);
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  f.seek(0);
  f.write(bytes);
  f.close();

  // The library's code reads first, which shows that the page made by hand is valid in the format
  // before the copy cipher is judged by it.
  for (const char* reader : {kLibraryCipher, kCopyPageCipherName}) {
    SCOPED_TRACE(reader);
    sqlite3* r = openWith(path, reader, {"default"});
    expectRows(r, {{0, 60}});
    sqlite3_close(r);
  }
}

}  // namespace copy_page_cipher_test
