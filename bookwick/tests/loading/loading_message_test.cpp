// One loading message from its JSON form, when it may be shown, and a prepared set with its session stamp.
#include "core/value_notifier.h"
#include "kits/loading/loading_message.h"
#include "tests/loading/loading_test_support.h"
#include "utils/secure_storage.h"

#include <gtest/gtest.h>

namespace loading_message_test {

using loading_test::evergreen;
using loading_test::personalFact;

// How fromJson can end: it returns a message, throws FormatError with a sentence for the user, or
// throws LoadingMessageTypeError. The last two are kept apart because only a FormatError is
// compared with an expected sentence.
enum class Outcome { Ok, Format, Type };

// One row of the refusal table. The sentence is read only after a FormatError, so rows that expect
// Ok or Type leave it empty without weakening the check.
struct Case {
  const char* name;
  Json json;
  Outcome outcome;
  const char* sentence = "";
};

// Takes the base by value, so the shared tip and fact in the table stay as they were and calls can
// be nested to change two keys at once. An absent key is added and a present one replaced.
Json with(Json base, const char* key, Json value) {
  base[key] = std::move(value);
  return base;
}

// Erasing a key that is not there does nothing, so a misspelt key would leave the message whole
// and its row would then test the unchanged message.
Json without(Json base, const char* key) {
  base.erase(key);
  return base;
}

// A due date message in which only the source varies. Its expiry carries an India offset:
// 23:59:59+05:30 is 18:29:59 UTC on the same day, which the matching test relies on.
Json deadline(const char* source) {
  return {{"id", "gst.due"},     {"category", "due_date"}, {"title", "Return due"}, {"body", "File before the date."},
          {"source", source}, {"valid_until", "2026-04-20T23:59:59+05:30"}};
}

// Rows that break two rules at once pin the order of the checks: a text amount is reported before
// a missing id, and a missing title before a missing body. Swapping those checks in fromJson would
// change the sentence the user sees.
TEST(LoadingMessageTest, EachRuleRefusesWithItsOwnSentenceInOrder) {
  const Json tip = evergreen("tip.one");
  const Json fact = personalFact("fact.one", "guid-1", "2026-05-01T00:00:00Z");
  // The same defect can end differently by category. An expiry of "soon" on a tip counts as no
  // expiry and passes, while "next week" on a fact leaves it without the expiry it needs and is
  // refused. A company given as a number is a Type error on a tip but a Format error on a fact.
  const std::vector<Case> table = {
      {"a tip", tip, Outcome::Ok},
      {"no category", without(tip, "category"), Outcome::Format, "Missing loading message category"},
      {"blank category", with(tip, "category", "  "), Outcome::Format, "Missing loading message category"},
      {"category as a number", with(tip, "category", 3), Outcome::Format, "Missing loading message category"},
      {"unknown category", with(tip, "category", "tip"), Outcome::Format, "Unknown loading message category"},
      {"padded category", with(tip, "category", " feature"), Outcome::Format, "Unknown loading message category"},
      {"money as text", with(tip, "money", "1200"), Outcome::Format, "Invalid prepared amount"},
      {"money as text comes before a missing id", without(with(tip, "money", "5"), "id"), Outcome::Format,
       "Invalid prepared amount"},
      {"money null", with(tip, "money", nullptr), Outcome::Ok},
      {"money real", with(tip, "money", -2500.5), Outcome::Ok},
      {"expiry as a number", with(tip, "valid_until", 5), Outcome::Type},
      {"unreadable expiry on a tip is no expiry", with(tip, "valid_until", "soon"), Outcome::Ok},
      {"a fact", fact, Outcome::Ok},
      {"a reminder", with(fact, "category", "reminder"), Outcome::Ok},
      {"a fact with an empty company", with(fact, "company_guid", ""), Outcome::Ok},
      {"a fact with an unreadable expiry", with(fact, "valid_until", "next week"), Outcome::Format,
       "Prepared fact has no scope or expiry"},
      {"a fact without expiry", without(fact, "valid_until"), Outcome::Format, "Prepared fact has no scope or expiry"},
      {"an anomaly with an empty source", with(with(fact, "category", "anomaly"), "source", ""), Outcome::Format,
       "Prepared fact has no scope or expiry"},
      {"a fact without a period", without(fact, "to_date"), Outcome::Format, "Prepared fact has no scope or expiry"},
      {"a fact whose company is a number", with(fact, "company_guid", 7), Outcome::Format,
       "Prepared fact has no scope or expiry"},
      {"a deadline", deadline("https://www.gst.gov.in/"), Outcome::Ok},
      {"a deadline from plain http", deadline("http://www.gst.gov.in/"), Outcome::Format,
       "Deadline needs verified source and expiry"},
      {"a deadline without a source", without(deadline("https://x"), "source"), Outcome::Format,
       "Deadline needs verified source and expiry"},
      {"a deadline without expiry", without(deadline("https://x"), "valid_until"), Outcome::Format,
       "Deadline needs verified source and expiry"},
      {"blank id", with(tip, "id", " "), Outcome::Format, "Missing loading message id"},
      {"no title", without(tip, "title"), Outcome::Format, "Missing loading message title"},
      {"title before body", without(without(tip, "title"), "body"), Outcome::Format, "Missing loading message title"},
      {"blank body", with(tip, "body", "\t"), Outcome::Format, "Missing loading message body"},
      {"instruction as a number", with(tip, "instruction", 3), Outcome::Type},
      {"a topic that is no text", with(tip, "topics", Json::array({"sales", 1})), Outcome::Type},
      {"topics as text", with(tip, "topics", "sales"), Outcome::Type},
      {"a tip naming a company as a number", with(tip, "company_guid", 5), Outcome::Type},
      {"a tip with a source as a number", with(tip, "source", 5), Outcome::Type},
  };
  // The checks inside are non-fatal, so one wrong row does not hide the rows after it, and the
  // trace puts the row's name on each failure.
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    try {
      // The message itself is dropped, as only the way the call ends matters. When it returns
      // normally, the next line fails any row that expected a refusal.
      LoadingMessage::fromJson(c.json);
      EXPECT_EQ(c.outcome, Outcome::Ok);
    } catch (const FormatError& e) {
      EXPECT_EQ(c.outcome, Outcome::Format);
      EXPECT_EQ(e.userMessage().toStdString(), c.sentence);
    } catch (const LoadingMessageTypeError&) {
      EXPECT_EQ(c.outcome, Outcome::Type);
    }
  }
}

// Covers what parsing must leave alone and what it turns into another form: the id keeps its
// leading spaces, a null basis becomes empty text, and a whole number amount is read back as a
// double.
TEST(LoadingMessageTest, KeepsWhatItWasGivenAsGiven) {
  // The expiry has a space where the other samples have a T, so this also checks that both
  // spellings are read.
  Json j = personalFact("  fact.one", "guid-1", "2026-05-01 10:00:00+05:30", "anomaly");
  j["money"] = -1250;
  j["basis"] = nullptr;
  j["instruction"] = "Check the ledger.";
  j["topics"] = Json::array({"sales", "customer"});
  const LoadingMessage m = LoadingMessage::fromJson(j);
  EXPECT_EQ(m.id(), "  fact.one") << "ids are kept untrimmed";
  EXPECT_TRUE(m.isPersonal());
  EXPECT_FALSE(m.isEvergreen());
  EXPECT_EQ(m.money(), -1250.0);
  EXPECT_EQ(m.basis(), "");
  EXPECT_EQ(m.instruction(), "Check the ledger.");
  EXPECT_EQ(m.topics(), (QStringList{"sales", "customer"}));
  ASSERT_TRUE(m.validUntil());
  // 10:00 at +05:30 is 04:30 UTC. Both sides are compared in UTC, so the result does not depend on
  // the time zone of the machine.
  EXPECT_EQ(m.validUntil()->toUTC(), QDateTime(QDate(2026, 5, 1), QTime(4, 30), Qt::UTC));

  // A deadline is neither personal nor evergreen, so code that splits messages by those two tests
  // must not treat one as the opposite of the other.
  const LoadingMessage due = LoadingMessage::fromJson(deadline("https://www.gst.gov.in/"));
  EXPECT_FALSE(due.isPersonal());
  EXPECT_FALSE(due.isEvergreen());
  EXPECT_TRUE(LoadingMessage::fromJson(evergreen("p", "practice")).isEvergreen());
}

// The arguments of matches are the company, the start of the period, the present moment and the
// end of the period. Each refusal below changes one of them from the accepted call, so a failure
// points at one rule.
TEST(LoadingMessageTest, MatchesOnlyItsCompanyAndPeriodAndOnlyBeforeItsExpiry) {
  const QDateTime expiry(QDate(2026, 5, 1), QTime(0, 0), Qt::UTC);
  const LoadingMessage fact = LoadingMessage::fromJson(personalFact("f", "guid-1", "2026-05-01T00:00:00Z"));
  const LoadingMessage empty = LoadingMessage::fromJson(
      with(personalFact("e", "", "2026-05-01T00:00:00Z"), "company_guid", ""));
  const LoadingMessage tip = LoadingMessage::fromJson(evergreen("t"));
  const LoadingMessage due = LoadingMessage::fromJson(deadline("https://x"));
  const QString g = QStringLiteral("guid-1"), from = QStringLiteral("20250401"), to = QStringLiteral("20260331");
  // One millisecond before the expiry is the last moment at this precision that still matches,
  // because the expiry itself is already too late.
  const QDateTime before = expiry.addMSecs(-1);

  EXPECT_TRUE(fact.matches(g, from, before, to));
  EXPECT_FALSE(fact.matches(g, from, expiry, to)) << "an expiry equal to now does not match";
  EXPECT_FALSE(fact.matches(g, from, expiry.addSecs(60), to));
  EXPECT_FALSE(fact.matches(QStringLiteral("guid-2"), from, before, to));
  EXPECT_FALSE(fact.matches(g, QStringLiteral("20250501"), before, to));
  EXPECT_FALSE(fact.matches(std::nullopt, from, before, to));
  EXPECT_TRUE(empty.matches(QString(""), from, before, to)) << "an empty company matches only empty text";
  EXPECT_FALSE(empty.matches(std::nullopt, from, before, to));
  // A tip without company, period or expiry matches even when none of them is known, here five
  // years on.
  EXPECT_TRUE(tip.matches(std::nullopt, std::nullopt, expiry.addYears(5), std::nullopt));
  // 18:29:00 UTC is 59 seconds before the deadline's expiry, so it still matches. The next check
  // uses the exact second and must fail.
  EXPECT_TRUE(due.matches(std::nullopt, std::nullopt, QDateTime(QDate(2026, 4, 20), QTime(18, 29), Qt::UTC),
                          std::nullopt));
  EXPECT_FALSE(due.matches(std::nullopt, std::nullopt, QDateTime(QDate(2026, 4, 20), QTime(18, 29, 59), Qt::UTC),
                           std::nullopt))
      << "23:59:59 India time is 18:29:59 UTC";
}

// For tests that read or change the selected account and company, which a set's session stamp
// depends on.
class PreparedSetTest : public ::testing::Test {
 protected:
  // The notifiers are static and outlive the test, so a workspace or company left selected here
  // would leak into the stamps that later tests take.
  void TearDown() override {
    SecureStorage::selectedAccountIdNotifier().set(std::nullopt);
    SecureStorage::selectedCompanyGuidNotifier().set(std::nullopt);
  }
  // The user is a Json and not a string, so that a test can pass a number or empty text and see
  // the set refused.
  static Json setOf(Json messages, Json user = "ravi@shop.in") {
    return {{"user_key", std::move(user)}, {"messages", std::move(messages)}};
  }
};

// A set is taken whole or not at all: one bad message beside a good one refuses both. Nothing is
// thrown to the caller, even where LoadingMessage::fromJson would throw for the same message, and
// the answer is a null handle.
TEST_F(PreparedSetTest, AnythingShortOfAWholeWellFormedSetIsNull) {
  const LoadingSessionStamp now = PreparedLoadingMessages::currentSession();
  const Json fact = personalFact("f", "guid-1", "2026-05-01T00:00:00Z");
  const std::vector<std::pair<const char*, Json>> refused = {
      {"null", nullptr},
      {"a list", Json::array()},
      {"no user", Json{{"messages", Json::array()}}},
      {"an empty user", setOf(Json::array(), "")},
      {"a user as a number", setOf(Json::array(), 5)},
      {"messages as an object", setOf(Json::object())},
      {"a message that is no object", setOf(Json::array({fact, "text"}))},
      {"one fact without expiry", setOf(Json::array({fact, without(fact, "valid_until")}))},
      {"one amount as text", setOf(Json::array({with(fact, "money", "12")}))},
      {"one deadline from http", setOf(Json::array({deadline("http://x")}))},
  };
  for (const auto& [name, value] : refused) EXPECT_EQ(PreparedLoadingMessages::fromJson(value, now), nullptr) << name;

  // The accepted set uses the same fact and stamp as the refused ones, which shows that those
  // failed for their own defect and not for the session.
  const auto set = PreparedLoadingMessages::fromJson(setOf(Json::array({fact, evergreen("t")})), now);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->userKey(), "ravi@shop.in");
  // Fatal, because the next line indexes the second message and would read past the end of a
  // shorter list.
  ASSERT_EQ(set->messages().size(), 2u);
  EXPECT_EQ(set->messages()[1].id(), "t");
  EXPECT_TRUE(set->isCurrent());
}

// Each change is made after the set was built, so isCurrent has to compare the stamp with the live
// session on every call and may not keep an earlier answer.
TEST_F(PreparedSetTest, AWorkspaceCompanyOrSessionChangeEndsTheSet) {
  SecureStorage::selectedAccountIdNotifier().set(QStringLiteral("ws-1"));
  SecureStorage::selectedCompanyGuidNotifier().set(QStringLiteral("guid-1"));
  const Json json = setOf(Json::array({evergreen("t")}));
  // The changes are stored as functions, so that each runs inside the loop after its own set has
  // been found current.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"workspace", [] { SecureStorage::selectedAccountIdNotifier().set(QStringLiteral("ws-2")); }},
      {"company", [] { SecureStorage::selectedCompanyGuidNotifier().set(QStringLiteral("guid-2")); }},
      {"session", [] { SecureStorage::sessionRevisionNotifier().bump(); }},
  };
  for (const auto& [name, change] : changes) {
    // The stamp is taken anew on each turn. The previous turn has already changed the session, so
    // one stamp shared by all turns would be out of date before the second change was made.
    const auto set = PreparedLoadingMessages::fromJson(json, PreparedLoadingMessages::currentSession());
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->isCurrent()) << name;
    change();
    EXPECT_FALSE(set->isCurrent()) << name;
  }
}

}  // namespace loading_message_test
