// SRP as the user pool speaks it, checked against an independent Python computation of the same inputs,
// and both sides of the exchange agreeing (or not, for a wrong password).
#include "core/errors.h"
#include "core/json.h"
#include "services/auth/srp/cognito_srp.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace srp_test {

// Sends the inputs as JSON to the script's standard input and parses the JSON it prints. Non-fatal
// EXPECT checks are used because the ASSERT forms need a function that returns void.
Json pythonVector(const Json& inputs) {
  QProcess p;
  p.start(QStringLiteral("python3"), {QStringLiteral(VELMORA_SRP_VECTOR_SCRIPT)});
  EXPECT_TRUE(p.waitForStarted(10'000));
  p.write(json::dump(inputs));
  // Marks the end of the input. A script reading until end of file would otherwise wait until the
  // 30 second limit below.
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(30'000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return json::parse(p.readAllStandardOutput());
}

// Gives two lower-case hex digits per byte, so a 16-byte key becomes 32 characters that can be
// compared with the script's text.
QByteArray key16Hex(const QByteArray& key) { return key.toHex(); }

TEST(CognitoSrp, MatchesAnIndependentImplementation) {
  // Several shapes of input: a secret whose A has its top bit set needs the sign padding, a user id and
  // password with non-ASCII text, a short salt.
  struct Case {
    // The private values of the client and the server and the salt are hex text; the user id and
    // password are UTF-8. All are borrowed pointers, so the strings behind them must outlive the
    // table.
    const char* smallA;
    const char* smallB;
    const char* salt;
    const char* userId;
    const char* password;
  };
  // Kept in named strings because the table stores only their c_str() pointers, which would dangle
  // if taken from temporaries. The values differ on each run, so the third case tries new numbers
  // every time.
  const std::string ra = CognitoSrp::randomHex(128).toStdString();
  const std::string rb = CognitoSrp::randomHex(128).toStdString();
  const std::string rs = CognitoSrp::randomHex(16).toStdString();
  const Case cases[] = {
      {"a1b2c3d4e5f60718293a4b5c6d7e8f90", "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "c0ffee1234567890abcdef",
       "3f5c1a2b-1111-4222-8333-944455556666", "Secret123!"},
      {"01", "02", "80", "user@example.com", "pässwörd ✓ 2026"},
      {ra.c_str(), rb.c_str(), rs.c_str(), "x", "y"},
  };
  // Each stage is compared in the order of the exchange: A, the verifier, B, both keys, then the
  // signature. The first mismatch reported therefore points to the stage where the two
  // computations part.
  for (const Case& c : cases) {
    const QString pool = QStringLiteral("ap-south-1_Pool42");
    // Base64 lets raw bytes travel inside JSON; the 0xff byte is not valid UTF-8 and could not be
    // sent as a plain string.
    const QByteArray block = QByteArray("secret block bytes \x01\x02\xff").toBase64();
    const QString stamp = QStringLiteral("Tue Sep 1 07:03:09 UTC 2026");
    const Json vector = pythonVector(Json{{"pool_id", json::toStd(pool)},
                                          {"user_id", c.userId},
                                          {"password", c.password},
                                          {"salt", c.salt},
                                          {"small_a", c.smallA},
                                          {"small_b", c.smallB},
                                          {"secret_block", block.toStdString()},
                                          {"timestamp", json::toStd(stamp)}});
    const QString user = QString::fromUtf8(c.userId);
    const QString password = QString::fromUtf8(c.password);
    // Passing the private value fixes A, which the comparison needs. In the case "01" the exponent
    // is 1, so A is the generator itself and as short as it can be.
    CognitoSrp client(pool, c.smallA);
    EXPECT_EQ(client.srpA(), QByteArray::fromStdString(vector["A"].get<std::string>()));
    const QByteArray verifier = CognitoSrp::verifier(pool, user, password, c.salt);
    EXPECT_EQ(verifier, QByteArray::fromStdString(vector["verifier"].get<std::string>()));
    const QByteArray srpB = CognitoSrp::serverB(verifier, c.smallB);
    EXPECT_EQ(srpB, QByteArray::fromStdString(vector["B"].get<std::string>()));
    // The client derives the key from the password and B, the server below from the verifier and
    // A. Both must arrive at the same key without either sending it.
    const QByteArray clientKey = client.clientKey(user, password, srpB, c.salt);
    EXPECT_EQ(key16Hex(clientKey), QByteArray::fromStdString(vector["client_key"].get<std::string>()));
    EXPECT_EQ(key16Hex(CognitoSrp::serverKey(client.srpA(), c.smallB, verifier)),
              QByteArray::fromStdString(vector["server_key"].get<std::string>()));
    EXPECT_EQ(client.passwordClaimSignature(user, password, srpB, c.salt, block, stamp),
              QString::fromStdString(vector["signature"].get<std::string>()));
  }
}

TEST(CognitoSrp, BothSidesAgreeOnlyForTheRightPassword) {
  const QString pool = QStringLiteral("ap-south-1_Pool42");
  const QByteArray salt = CognitoSrp::randomHex(16);
  const QByteArray smallB = CognitoSrp::randomHex(128);
  const QByteArray verifier = CognitoSrp::verifier(pool, QStringLiteral("sub-1"), QStringLiteral("right one 1"), salt);
  // The verifier and the server's private value stay the same while each round builds a new
  // client, so the agreement does not hang on one lucky client value.
  for (int i = 0; i < 5; ++i) {
    CognitoSrp client(pool);
    const QByteArray b = CognitoSrp::serverB(verifier, smallB);
    EXPECT_EQ(client.clientKey(QStringLiteral("sub-1"), QStringLiteral("right one 1"), b, salt),
              CognitoSrp::serverKey(client.srpA(), smallB, verifier));
    // A wrong password raises no error on the client: it simply derives another key. The two
    // passwords differ only in their last character.
    EXPECT_NE(client.clientKey(QStringLiteral("sub-1"), QStringLiteral("right one 2"), b, salt),
              CognitoSrp::serverKey(client.srpA(), smallB, verifier));
  }
}

TEST(CognitoSrp, RefusesAServerValueOfZeroModN) {
  CognitoSrp client(QStringLiteral("p_q"));
  // SRP requires the client to stop when B is zero modulo N. The salt "01" is acceptable, so B
  // alone causes the refusal.
  EXPECT_THROW(client.clientKey(QStringLiteral("u"), QStringLiteral("p"), "0", "01"), FormatError);
  // Text that is not hex must be refused too, not read as zero or as a partial number.
  EXPECT_THROW(client.clientKey(QStringLiteral("u"), QStringLiteral("p"), "zz", "01"), FormatError);
}

TEST(CognitoSrp, TimestampHasNoDayPadding) {
  // The day is written as 1 and not 01, while the time keeps its zeros as 07:03:09. The stamp goes
  // into the signed claim, so one differing character would change the signature.
  EXPECT_EQ(CognitoSrp::timestamp(QDateTime(QDate(2026, 9, 1), QTime(7, 3, 9), Qt::UTC)),
            QStringLiteral("Tue Sep 1 07:03:09 UTC 2026"));
  EXPECT_EQ(CognitoSrp::timestamp(QDateTime(QDate(2026, 12, 17), QTime(23, 0, 0), Qt::UTC)),
            QStringLiteral("Thu Dec 17 23:00:00 UTC 2026"));
  // The pool name is the part after the underscore, without the region in front.
  EXPECT_EQ(CognitoSrp::poolName(QStringLiteral("ap-south-1_AbC")), QStringLiteral("AbC"));
}

TEST(CognitoSrp, RefusesValuesLargerThanTheGroup) {
  // The 3072-bit group: B and the salt hold at most 384 bytes, plus one sign byte of padding in the text.
  CognitoSrp client(QStringLiteral("p_q"));
  // Two hex digits make a byte, so 768 digits are 384 bytes or 3072 bits, the most the group can
  // hold.
  const QByteArray full(768, 'f');  // 384 bytes, top bit set
  // 385 bytes with the value 2^3072, the smallest number that needs more than 3072 bits.
  const QByteArray over = QByteArrayLiteral("01") + QByteArray(768, '0');
  struct Case {
    const char* what;
    QByteArray b;
    QByteArray salt;
    bool refused;
  };
  // Length alone does not decide. "00" + full and over both have 770 digits, but the first has a
  // zero byte in front and passes, while the second starts with 01 and is refused. "0000" + full
  // has the same value as full, yet its 772 digits are more than one byte of padding allows.
  const Case cases[] = {
      {"largest B", full, "01", false},
      {"largest B with a sign byte", "00" + full, "01", false},
      {"largest salt", "02", full, false},
      {"B one byte over", over, "01", true},
      {"B of leading zeros past the padding", "0000" + full, "01", true},
      {"B of 4 MiB", QByteArray(4 << 20, '7'), "01", true},
      {"salt one byte over", "02", over, true},
      {"salt of 16 MiB", "02", QByteArray(16 << 20, 'a'), true},
  };
  for (const Case& c : cases) {
    if (!c.refused) {
      // The accepted cases must get through the whole derivation and give a 16-byte key, not
      // merely avoid an exception.
      EXPECT_EQ(client.clientKey(QStringLiteral("u"), QStringLiteral("p"), c.b, c.salt).size(), 16) << c.what;
      continue;
    }
    try {
      client.clientKey(QStringLiteral("u"), QStringLiteral("p"), c.b, c.salt);
      ADD_FAILURE() << c.what << " was answered";
    } catch (const FormatError& e) {
      // FormatError is also thrown for a zero B and for text that is not hex, so the message is
      // checked to show that the size was the reason.
      EXPECT_TRUE(e.userMessage().contains(QStringLiteral("larger than its group allows"))) << c.what;
    }
  }
  // The stand-in's side refuses an oversized A the same way.
  const QByteArray verifier = CognitoSrp::verifier(QStringLiteral("p_q"), QStringLiteral("u"), QStringLiteral("p"), "01");
  // The verifier and the private value are valid here, which leaves A as the only cause of the
  // refusal.
  EXPECT_THROW(CognitoSrp::serverKey(over, "02", verifier), FormatError);
}

}  // namespace srp_test
