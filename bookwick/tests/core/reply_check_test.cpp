/*
 * Checks two ways of reading a server's reply. The free readers are lenient: a missing member or a
 * wrong kind gives null, a null pointer, empty text or false, and the caller carries on.
 * ReplyCheck is strict: it throws a FormatError whose message joins the sentence it was built
 * with, the member's key and the kind expected.
 */
#include "core/errors.h"
#include "core/reply_check.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace reply_check_test {

TEST(ReplyReaders, LenientReadersTakeWrongKindsAsNotThat) {
  const Json reply = Json::parse(R"({"t":"yes","n":5,"z":null,"m":{"k":"v"}})");
  EXPECT_EQ(json::member(reply, "t"), Json("yes"));
  EXPECT_TRUE(json::member(reply, "missing").is_null());
  EXPECT_TRUE(json::member(Json::array({1}), "t").is_null()) << "a list has no members";
  // find and present differ only on a null member: find returns a pointer to it, present returns a
  // null pointer.
  EXPECT_NE(json::find(reply, "z"), nullptr) << "a null member is still there";
  EXPECT_EQ(json::find(reply, "missing"), nullptr);
  EXPECT_EQ(json::present(reply, "z"), nullptr) << "present skips a null member";
  EXPECT_EQ(*json::present(reply, "n"), Json(5));
  EXPECT_EQ(json::valueText(json::member(reply, "n")), QStringLiteral("5"));
  EXPECT_EQ(json::valueText(json::member(reply, "z")), QString()) << "null shows as nothing, not \"null\"";
  EXPECT_EQ(json::valueText(json::member(reply, "t")), QStringLiteral("yes"));
  EXPECT_EQ(json::textAt(reply, "t"), QStringLiteral("yes"));
  EXPECT_EQ(json::textAt(reply, "n"), QString()) << "a number is no text";
  EXPECT_TRUE(json::textIs(reply, "t", QStringLiteral("yes")));
  EXPECT_FALSE(json::textIs(reply, "n", QStringLiteral("5")));
  EXPECT_TRUE(json::oneOf(json::member(reply, "t"), {"no", "yes"}));
  EXPECT_FALSE(json::oneOf(json::member(reply, "n"), {"5"}));
  EXPECT_EQ(*json::readPath(reply, u"m.k"), Json("v"));
  EXPECT_EQ(json::readPath(reply, u"t.k"), nullptr) << "a step through a text finds nothing";
}

TEST(ReplyReaders, ChecksFailWithTheRepliesSentence) {
  const json::ReplyCheck check(QStringLiteral("The answer could not be read"));
  // The bad values are near misses: 3.0 is whole in value but not stored as an integer, February
  // 30 has the right shape but is no day, and 2025-2-3 is a real day without its leading zeros.
  const Json reply = Json::parse(R"({"i":3,"f":3.5,"whole":3.0,"d":"2025-02-28","bad_day":"2025-02-30",
                                      "short_day":"2025-2-3","t":"x","nothing":null})");
  EXPECT_EQ(check.integer(reply, "i"), 3);
  EXPECT_DOUBLE_EQ(check.number(reply, "f"), 3.5);
  EXPECT_DOUBLE_EQ(check.number(reply, "i"), 3.0);
  EXPECT_EQ(check.date(reply, "d"), QDate(2025, 2, 28));
  // Both returns must have the same type, QString, for the lambda's return type to be deduced. The
  // text for "no failure" makes a read that wrongly succeeds fail the comparison.
  const auto sentenceOf = [](auto&& read) {
    try {
      read();
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return QStringLiteral("(no failure)");
  };
  const struct {
    // The readers capture check and reply by reference, so they may run only while this test's
    // locals live.
    std::function<void()> read;
    const char* sentence;
  } failures[] = {
      {[&] { check.integer(reply, "whole"); }, "The answer could not be read: \"whole\" must be a whole number."},
      {[&] { check.number(reply, "t"); }, "The answer could not be read: \"t\" must be a number."},
      {[&] { check.number(reply, "nothing"); }, "The answer could not be read: \"nothing\" must be a number."},
      {[&] { check.date(reply, "bad_day"); }, "The answer could not be read: \"bad_day\" must be a date (yyyy-MM-dd)."},
      {[&] { check.date(reply, "short_day"); }, "The answer could not be read: \"short_day\" must be a date (yyyy-MM-dd)."},
      {[&] { check.text(reply, "i"); }, "The answer could not be read: \"i\" must be text."},
      {[&] { check.map(reply, "missing"); }, "The answer could not be read: \"missing\" must be a map."},
  };
  for (const auto& f : failures) EXPECT_EQ(sentenceOf(f.read), QString::fromUtf8(f.sentence));
}

}  // namespace reply_check_test
