// The sealed statement envelope: every check in its order, and the device query key made once.
#include "core/clock.h"
#include "platform/secure_store.h"
#include "services/server_sql/routes/query_envelope.h"
#include "tests/support/test_support.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotimer.h>

namespace query_envelope_test {

using testing_support::run;

// Seals payloads to a device key pair, opens them again and compares the failure code, then tests
// how that key pair is created and stored. The Envelope fixture holds the clock, the pair and the
// payload, so a test changes one part of a good envelope and leaves the rest valid. The
// DeviceQueryKey tests work on secure stores in memory: one plain, one slowed down and one set to
// fail. Together they hold to one rule: a key is made when none is stored, and a stored one is
// never replaced.
const QString kGuid = QStringLiteral("ACME-1");
const QString kQuery = QStringLiteral("route:getSalesDashboard");

// GoogleTest builds a new fixture for each test, so each one has its own key pair and its own
// clock.
class Envelope : public ::testing::Test {
 protected:
  // The clock stands half a second past the whole second that nowSeconds() gives. This makes the
  // expiry limit show whether the fraction is dropped.
  Envelope() { clock.setNow(QDateTime::fromMSecsSinceEpoch(1'700'000'000'500, Qt::UTC)); }

  qint64 nowSeconds() const { return 1'700'000'000; }
  // Seals with the public half of the fixture's pair, which failure() opens with the whole pair.
  // Only the guid can be varied here; the query is fixed to kQuery.
  Json seal(const QByteArray& payload, qint64 exp, const QString& guid = kGuid) const {
    return sealQueryEnvelope(payload, guid, kQuery, exp, pair.publicKey);
  }
  // Turns the outcome into one comparable word: the exception's code, or "opened" if nothing was
  // thrown. An exception of another type is not caught and fails the test.
  QString failure(const Json& envelope, const QString& guid = kGuid, const QString& query = kQuery) const {
    try {
      openQueryEnvelope(envelope, guid, pair, query, &clock);
    } catch (const QueryEnvelopeException& e) {
      EXPECT_EQ(e.text(), QStringLiteral("QueryEnvelopeException(") + e.code() + QStringLiteral(")"));
      return e.code();
    }
    return QStringLiteral("opened");
  }
  // Changes the lowest bit of the first decoded byte and encodes it again. The field stays valid
  // base64 of the same length, so the fault can only be found when the envelope is opened, not by
  // the format checks. The envelope is taken by value, so the caller's stays good.
  static Json flip(Json envelope, const char* field) {
    QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(envelope[field].get<std::string>()));
    bytes[0] = char(bytes[0] ^ 0x01);
    envelope[field] = bytes.toBase64().toStdString();
    return envelope;
  }

  FakeClock clock;
  DeviceKeyPair pair = DeviceKeyPair::generate();
  const QByteArray payload = R"({"route":"getSalesDashboard","statements":[],"complete":true})";
};

// Opens the untouched envelope first, so that each later refusal is due to the one change made to
// it.
TEST_F(Envelope, OpensWhatWasSealedToItAndRefusesEachFaultWithItsCode) {
  const Json good = seal(payload, nowSeconds() + 30);
  const Json opened = openQueryEnvelope(good, kGuid, pair, kQuery, &clock);
  EXPECT_EQ(opened.value("route", std::string()), "getSalesDashboard");

  Json versionText = good;
  versionText["v"] = "1";
  Json noVersion = good;
  noVersion.erase("v");
  Json versionTwo = good;
  versionTwo["v"] = 2;
  Json expReal = good;
  // The value equals the whole number 1700000000, but it is stored as a floating-point number and
  // refused for that type alone.
  expReal["exp"] = 1.7e9;
  Json badSalt = good;
  badSalt["salt"] = "not*base64!";
  Json saltNumber = good;
  saltNumber["salt"] = 5;
  Json badEpk = good;
  badEpk["epk"] = "%%%";
  Json shortEpk = good;
  // Sixteen bytes are good base64 but too short for a key, so this passes the format check and
  // fails on opening, unlike "%%%" above.
  shortEpk["epk"] = QByteArray(16, 'x').toBase64().toStdString();
  // Wrong query: refused before any cryptography (the broken key would otherwise be reported).
  Json otherQueryBroken = good;
  otherQueryBroken["queryId"] = "route:other";
  otherQueryBroken["epk"] = "%%%";

  struct Case {
    const char* what;
    Json envelope;
    QString guid;
    const char* code;
  };
  const Case cases[] = {
      {"version as text", versionText, kGuid, "bad_format"},
      {"no version", noVersion, kGuid, "bad_format"},
      {"version 2", versionTwo, kGuid, "bad_format"},
      {"other query before crypto", otherQueryBroken, kGuid, "wrong_query"},
      {"exp 1.7e9", expReal, kGuid, "bad_format"},
      {"other company", good, QStringLiteral("ACME-2"), "cannot_open"},
      {"ct changed", flip(good, "ct"), kGuid, "cannot_open"},
      {"mac changed", flip(good, "mac"), kGuid, "cannot_open"},
      {"nonce changed", flip(good, "nonce"), kGuid, "cannot_open"},
      {"salt changed", flip(good, "salt"), kGuid, "cannot_open"},
      {"salt not base64, epk valid", badSalt, kGuid, "bad_format"},
      {"salt a number", saltNumber, kGuid, "bad_format"},
      {"epk not base64", badEpk, kGuid, "bad_format"},
      {"epk not a key", shortEpk, kGuid, "cannot_open"},
      {"not an object", Json::array({1}), kGuid, "bad_format"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.envelope, c.guid), QString::fromLatin1(c.code)) << c.what;
  // The envelope is intact here and it is the caller who expects another query.
  EXPECT_EQ(failure(good, kGuid, QStringLiteral("route:other")), QStringLiteral("wrong_query"));
}

TEST_F(Envelope, ExpiryAllowsOneHundredTwentySecondsOfSkew) {
  // The expiry plus 120 is exactly 1700000000, while the clock reads 1700000000.5. It still opens,
  // so the comparison is in whole seconds; one second earlier is expired.
  EXPECT_EQ(failure(seal(payload, nowSeconds() - 120)), QStringLiteral("opened"));
  EXPECT_EQ(failure(seal(payload, nowSeconds() - 121)), QStringLiteral("expired"));
  // Expiry is bound to the sealed bytes: moving it forward breaks the tag.
  Json moved = seal(payload, nowSeconds() - 121);
  // The new time is well within the limit, so the expiry check passes and the refusal comes from
  // the seal.
  moved["exp"] = nowSeconds();
  EXPECT_EQ(failure(moved), QStringLiteral("cannot_open"));
}

// Valid JSON that is not an object gives bad_format, while bytes that are not JSON or not UTF-8
// give cannot_open. An empty object is enough to open.
TEST_F(Envelope, PayloadMustBeUtf8JsonObject) {
  EXPECT_EQ(failure(seal("[1,2]", nowSeconds())), QStringLiteral("bad_format"));
  EXPECT_EQ(failure(seal("\"text\"", nowSeconds())), QStringLiteral("bad_format"));
  EXPECT_EQ(failure(seal("{\"a\":", nowSeconds())), QStringLiteral("cannot_open"));
  EXPECT_EQ(failure(seal("{\"a\":\"\xff\xfe\"}", nowSeconds())), QStringLiteral("cannot_open"));
  EXPECT_EQ(failure(seal("{}", nowSeconds())), QStringLiteral("opened"));
}

// A secure store whose every call takes a moment, as a real keyring does.
class SlowStore : public SecureStore {
 public:
  // Waits before it reads, so several callers can be inside the store before the first one has its
  // answer.
  QCoro::Task<std::optional<QString>> read(QString key) override {
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    co_return co_await inner.read(key);
  }
  QCoro::Task<void> write(QString key, QString value) override {
    // Counted before the wait, so writes that overlap are all seen.
    ++writes;
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    co_await inner.write(key, value);
  }
  QCoro::Task<void> remove(QString key) override { co_await inner.remove(key); }
  MemorySecureStore inner;
  int writes = 0;
};

// The first call makes and stores the key; later calls, and other objects on the same store,
// return that one.
TEST(DeviceQueryKeyTest, MadeOnceAndKeptInTheSecureStore) {
  MemorySecureStore store;
  DeviceQueryKey key{SecureDatabaseKeyStore(&store)};
  const QString first = run(key.publicKeyBase64());
  EXPECT_EQ(run(key.publicKeyBase64()), first);
  // 32 bytes take 44 characters in base64, with padding. The stored text has the same length but
  // is the private half, as the last check shows.
  EXPECT_EQ(first.size(), 44);
  const QString stored = store.values().value(DeviceQueryKey::kStoreName);
  EXPECT_EQ(stored.size(), 44);
  // Another object on the same store reads the same pair back.
  DeviceQueryKey again{SecureDatabaseKeyStore(&store)};
  EXPECT_EQ(run(again.publicKeyBase64()), first);
  EXPECT_EQ(run(again.keyPair()).privateKey.toBase64(), stored.toLatin1());
}

// Creation spans slow store calls, so without sharing, each caller could find the store empty and
// write a key of its own.
TEST(DeviceQueryKeyTest, FirstRequestsArrivingTogetherShareOneCreation) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    SlowStore store;
    DeviceQueryKey key{SecureDatabaseKeyStore(&store)};
    const auto all = [](DeviceQueryKey& k) -> QCoro::Task<QStringList> {
      std::vector<QCoro::Task<QString>> started;
      // QCoro tasks start running when they are called, so all six are under way before the first
      // is awaited. Awaiting each one inside this loop would put them in sequence and test
      // nothing.
      for (int i = 0; i < 6; ++i) started.push_back(k.publicKeyBase64());
      QStringList keys;
      for (auto& t : started) keys << co_await std::move(t);
      co_return keys;
    };
    const QStringList keys = run(all(key));
    ASSERT_EQ(keys.size(), 6);
    for (const QString& k : keys) EXPECT_EQ(k, keys.front());
    // Equal answers alone would not show this: the count proves that the key was written once. The
    // checks after it tie the shared public key to the private one in the store.
    EXPECT_EQ(store.writes, 1);
    const auto pair = run(key.keyPair());
    EXPECT_EQ(QString::fromLatin1(pair.publicKey.toBase64()), keys.front());
    EXPECT_EQ(store.inner.values().value(DeviceQueryKey::kStoreName), QString::fromLatin1(pair.privateKey.toBase64()));
  }
}

TEST(DeviceQueryKeyTest, UnreadableStoredKeyFailsEachTimeAndIsKept) {
  // The first text is not base64. The second is, but holds 31 bytes, one short of a key.
  for (const QString& bad : {QStringLiteral("***"), QString::fromLatin1(QByteArray(31, 'k').toBase64())}) {
    MemorySecureStore store;
    run(store.write(DeviceQueryKey::kStoreName, bad));
    DeviceQueryKey key{SecureDatabaseKeyStore(&store)};
    EXPECT_THROW(run(key.keyPair()), FormatError);
    EXPECT_THROW(run(key.publicKeyBase64()), FormatError);
    // A replacement would overwrite what is stored, so the bad text must still be there after both
    // failures.
    EXPECT_EQ(store.values().value(DeviceQueryKey::kStoreName), bad);
  }
  MemorySecureStore failing;
  failing.setFailing(true);
  // A store that fails is not an empty store: the error reaches the caller.
  DeviceQueryKey key{SecureDatabaseKeyStore(&failing)};
  EXPECT_THROW(run(key.keyPair()), VelmoraError);
}

}  // namespace query_envelope_test
