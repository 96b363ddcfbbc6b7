// The deck answer key agrees with one worked out independently (a short Python script on the standard
// library) and with the cloud stand-in's own, over bodies that differ in key order at every depth, integers
// against reals, booleans, null, lists and names in Indian scripts and beyond the Basic Multilingual Plane.
#include "services/deck_answers/deck_answer_key.h"
#include "standins/cloud/deck_answer_routes.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace deck_answer_key_test {

const char* const kBodies[] = {
    R"({"companyGuid":"g-1","from_date":"20240401","to_date":"20250331","limit":5})",
    R"({"to_date":"20250331","limit":5,"from_date":"20240401","companyGuid":"g-1"})",
    R"({"x":5})",
    R"({"x":5.0})",
    R"({"x":2.5,"y":-0.125,"z":1e+20,"n":-7})",
    R"({"flags":{"on":true,"off":false,"none":null},"list":[3,1,{"b":1,"a":[true,false,null]}]})",
    R"({"list":[3,1,{"a":[true,false,null],"b":1}],"flags":{"none":null,"off":false,"on":true}})",
    R"({"पार्टी":"राम ट्रेडर्स","ગ્રાહક":"શાહ એન્ડ કં.","தொகை":1200,"a":1})",
    R"({"𝒜":1,"ﬁ":2,"z":3,"😀":{"é":"x","e":"y"}})",
    R"({"text":"a\"b\\c\n\t\u0001 / ₹","deep":{"b":{"d":[{"z":1,"y":2}],"c":0},"a":[]}})",
};

std::vector<Json> bodies() {
  std::vector<Json> out;
  for (const char* b : kBodies) out.push_back(json::parse(QByteArray(b)));
  return out;
}

TEST(DeckAnswerKey, DeckAnswerKeyMatchesPython) {
  const std::vector<Json> all = bodies();
  QByteArray input;
  QStringList ours;
  for (const Json& body : all)
    for (const char* method : {"getFinalReceivablesDashboard", "runReadQuery"}) {
      Json line = Json::object();
      line["method"] = method;
      line["body"] = body;
      input += json::dump(line) + '\n';
      ours << deckAnswerKey(QString::fromLatin1(method), body);
    }
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral(VELMORA_DECK_ANSWERS_TEST_DIR "/deck_keys.py")});
  ASSERT_TRUE(python.waitForStarted(10000));
  python.write(input);
  python.closeWriteChannel();
  ASSERT_TRUE(python.waitForFinished(30000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QStringList theirs = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(theirs.size(), ours.size());
  for (int i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], theirs[i]) << kBodies[i / 2];
}

TEST(DeckAnswerKey, TheStandinsOwnCanonicalFormGivesTheSameKeys) {
  for (const Json& body : bodies())
    EXPECT_EQ(deckAnswerKey(QStringLiteral("getFinalReceivablesDashboard"), body),
              cloud_standin::standinDeckKey(QStringLiteral("getFinalReceivablesDashboard"), body))
        << json::dump(body).toStdString();
}

TEST(DeckAnswerKey, KeyOrderNeverMattersButIntegersAndRealsDiffer) {
  const std::vector<Json> b = bodies();
  const QString m = QStringLiteral("runReadQuery");
  EXPECT_EQ(deckAnswerKey(m, b[0]), deckAnswerKey(m, b[1]));
  EXPECT_EQ(deckAnswerKey(m, b[5]), deckAnswerKey(m, b[6]));
  EXPECT_NE(deckAnswerKey(m, b[2]), deckAnswerKey(m, b[3]));
  EXPECT_NE(deckAnswerKey(m, b[0]), deckAnswerKey(QStringLiteral("getFinalReceivablesDashboard"), b[0]));
  EXPECT_EQ(deckAnswerKey(m, b[0]).size(), 64);
  // The hashed text starts with the body; a name beyond the BMP sorts by its surrogates, before U+FB01.
  EXPECT_TRUE(deckCanonicalJson(Json{{"method", "m"}, {"body", Json::object()}}).startsWith(QStringLiteral("{\"body\"")));
  EXPECT_EQ(deckCanonicalJson(b[8]), QString::fromUtf8(R"({"z":3,"𝒜":1,"😀":{"e":"y","é":"x"},"ﬁ":2})"));
  EXPECT_EQ(deckCanonicalJson(b[3]), QStringLiteral("{\"x\":5.0}"));
}

}  // namespace deck_answer_key_test
