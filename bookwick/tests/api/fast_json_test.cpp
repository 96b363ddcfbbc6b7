// The fast reader gives exactly what the general parser gives, and refuses what it refuses.
#include "core/errors.h"
#include "services/api/fast_json.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Same value, same kinds (dump tells 5 from 5.0 and unsigned from signed by their text), same key order.
void expectSameAsGeneral(const std::string& text) {
  SCOPED_TRACE(text);
  bool generalOk = true;
  Json general;
  try {
    general = Json::parse(text);
  } catch (const std::exception&) {
    generalOk = false;
  }
  bool fastOk = true;
  Json fast;
  try {
    fast = fast_json::parse(std::string_view(text));
  } catch (const FormatError&) {
    fastOk = false;
  }
  ASSERT_EQ(fastOk, generalOk);
  if (!generalOk) return;
  EXPECT_EQ(fast.dump(), general.dump());
  EXPECT_EQ(fast.type(), general.type());
  if (fast.is_number()) {
    EXPECT_EQ(fast.is_number_unsigned(), general.is_number_unsigned());
    EXPECT_EQ(fast.is_number_float(), general.is_number_float());
  }
}

}  // namespace

TEST(FastJson, AgreesWithTheGeneralParser) {
  const char* cases[] = {
      // values and numbers
      "0",
      "-0",
      "5",
      "5.0",
      "-5",
      "1e3",
      "1E+3",
      "2.5e-3",
      "-0.0",
      "18446744073709551615",
      "18446744073709551616",
      "-9223372036854775808",
      "-9223372036854775809",
      "1e308",
      "1e309",
      "-1e309",
      "1e-400",
      "0.1",
      "123456789.123456789",
      "01",
      "1.",
      ".5",
      "-",
      "+1",
      "1e",
      "1e+",
      "--1",
      "0x10",
      "NaN",
      "Infinity",
      // literals
      "true",
      "false",
      "null",
      "tru",
      "nul",
      "True",
      // strings
      R"("")",
      R"("plain")",
      R"("a\"b\\c\/d\b\f\n\r\t")",
      R"("\u20b9 \u0041")",
      R"("\ud83d\ude00")",
      R"("\ud83d")",
      R"("\ude00")",
      R"("\ud83d\u0041")",
      R"("\x41")",
      R"("\u12")",
      "\"tab\there\"",
      "\"unterminated",
      "\"\xE2\x82\xB9 rupee\"",
      "\"\xF0\x9F\x98\x80\"",
      "\"\xC0\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xE2\x82\"",
      "\"\x80\"",
      "\"\xFF\"",
      // structure
      "{}",
      "[]",
      R"({"a":1,"b":[1,2,{"c":null}]})",
      R"({"b":1,"a":2})",
      R"({"a":1,"a":2,"b":3})",
      " \n\t{ \"a\" : [ ] } \r\n",
      R"({"a":1,})",
      "[1,]",
      "[1 2]",
      R"({"a" 1})",
      R"({a:1})",
      "{",
      "[",
      "",
      "   ",
      "1 2",
      "[1]]",
      R"({"a":1}x)",
  };
  for (const char* c : cases) expectSameAsGeneral(c);
}

TEST(FastJson, AgreesOnGeneratedDocuments) {
  std::mt19937_64 rng(20260401);
  std::function<Json(int)> gen = [&](int depth) -> Json {
    switch (rng() % (depth > 3 ? 5 : 7)) {
      case 0:
        return Json(std::int64_t(rng()) >> (rng() % 64));
      case 1:
        return Json(double(std::int64_t(rng() % 2000000) - 1000000) / 64.0);
      case 2: {
        std::string s;
        const char* pieces[] = {"a", "Z", " ", "\\", "\"", "\n", "\xE2\x82\xB9", "\xF0\x9F\x98\x80", "\x01", "/"};
        for (int i = int(rng() % 6); i > 0; --i) s += pieces[rng() % 10];
        return Json(s);
      }
      case 3:
        return Json(bool(rng() % 2));
      case 4:
        return Json(nullptr);
      case 5: {
        Json a = Json::array();
        for (int i = int(rng() % 5); i > 0; --i) a.push_back(gen(depth + 1));
        return a;
      }
      default: {
        Json o = Json::object();
        for (int i = int(rng() % 5); i > 0; --i) o["k" + std::to_string(rng() % 7)] = gen(depth + 1);
        return o;
      }
    }
  };
  for (int i = 0; i < 300; ++i) {
    const Json doc = gen(0);
    expectSameAsGeneral(doc.dump());
    expectSameAsGeneral(doc.dump(2));
  }
}

TEST(FastJson, RefusesNestingTooDeepToRead) {
  const std::string deep = std::string(fast_json::kMaxDepth + 10, '[') + std::string(fast_json::kMaxDepth + 10, ']');
  EXPECT_THROW(fast_json::parse(std::string_view(deep)), FormatError);
  const std::string fine = std::string(100, '[') + std::string(100, ']');
  EXPECT_NO_THROW(fast_json::parse(std::string_view(fine)));
}
