#include "core/errors.h"
#include "core/json_same_tree.h"
#include "core/json.h"
#include "core/json_compact_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace json_test {

TEST(JsonFields, ReadersCheckKindsStrictly) {
  const Json obj = Json::parse(R"({"i":5,"f":5.0,"s":"5","b":true,"n":null,"big":9007199254740993,"neg":-3})");
  EXPECT_EQ(json::integer(obj, "i"), 5);
  EXPECT_EQ(json::integer(obj, "f"), std::nullopt) << "5.0 is not an integer";
  EXPECT_EQ(json::integer(obj, "s"), std::nullopt) << "\"5\" is not a number";
  EXPECT_EQ(json::number(obj, "s"), std::nullopt);
  EXPECT_EQ(json::number(obj, "i"), 5.0);
  EXPECT_EQ(json::real(obj, "f"), 5.0);
  EXPECT_EQ(json::real(obj, "i"), std::nullopt);
  EXPECT_EQ(json::string(obj, "s"), QStringLiteral("5"));
  EXPECT_EQ(json::string(obj, "i"), std::nullopt);
  EXPECT_EQ(json::boolean(obj, "b"), true);
  EXPECT_EQ(json::boolean(obj, "i"), std::nullopt);
  EXPECT_EQ(json::integer(obj, "big"), 9007199254740993LL) << "full int64, no detour through double";
  EXPECT_EQ(json::integer(obj, "neg"), -3);
}

TEST(JsonFields, AbsentIsNotNull) {
  const Json obj = Json::parse(R"({"n":null,"v":0})");
  EXPECT_EQ(json::field(obj, "n"), json::Field::Null);
  EXPECT_EQ(json::field(obj, "missing"), json::Field::Absent);
  EXPECT_EQ(json::field(obj, "v"), json::Field::Present);
  EXPECT_EQ(json::field(Json::array(), "v"), json::Field::Absent);
  EXPECT_FALSE(json::has(obj, "n"));
}

TEST(JsonFields, StringsKeepUnicode) {
  const Json obj = Json::parse(R"({"name":"Rāmā Traders ₹"})");
  EXPECT_EQ(json::string(obj, "name"), QStringLiteral("Rāmā Traders ₹"));
  EXPECT_EQ(json::textForm(json::fromQString(QStringLiteral("₹ 5"))), QStringLiteral("₹ 5"));
  // A text's own leading U+FEFF is a character: keys and ids built from it must match the server's.
  const QString withMark = QChar(0xFEFF) + QStringLiteral("INV-1");
  const Json doc = json::parse(QByteArrayView("{\"no\":\"\xEF\xBB\xBFINV-1\",\"esc\":\"\\ufeffINV-1\"}"));
  EXPECT_EQ(json::string(doc, "no"), withMark);
  EXPECT_EQ(json::string(doc, "esc"), withMark);
  EXPECT_EQ(json::textForm(doc["no"]), withMark);
  EXPECT_EQ(json::textForm(json::fromQString(withMark)), withMark);
}

TEST(JsonText, ValuesPrintAsTheAppPrintsThem) {
  struct Case {
    const char* json;
    const char* text;
  };
  const Case cases[] = {
      {"5", "5"},
      {"5.0", "5.0"},
      {"-0.5", "-0.5"},
      {"0.1", "0.1"},
      {"1e21", "1e+21"},
      {"1e20", "100000000000000000000.0"},
      {"0.000001", "0.000001"},
      {"1e-7", "1e-7"},
      {"123.456", "123.456"},
      {"true", "true"},
      {"null", "null"},
      {"\"text\"", "text"},
      {"[1,2.5]", "[1,2.5]"},
      {"{\"a\":1}", "{\"a\":1}"},
      {"-12345678901234", "-12345678901234"},
      {"2.5e-3", "0.0025"},
  };
  for (const Case& c : cases) EXPECT_EQ(json::textForm(Json::parse(c.json)).toStdString(), c.text) << "for " << c.json;
}

// The layout of a double spelled with strings, step by step, to check the one done on the stack.
std::string plainDoubleText(double d) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  const bool neg = sci[0] == '-';
  if (neg) sci.erase(0, 1);
  const auto ePos = sci.find('e');
  const std::string mant = sci.substr(0, ePos);
  const int exp = std::stoi(sci.substr(ePos + 1));
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  std::string out;
  const double a = std::fabs(d);
  if (a >= 1e-6 && a < 1e21) {
    const int point = exp + 1;
    if (point <= 0)
      out = "0." + std::string(size_t(-point), '0') + digits;
    else if (size_t(point) >= digits.size())
      out = digits + std::string(size_t(point) - digits.size(), '0') + ".0";
    else
      out = digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exp >= 0 ? "e+" : "e-";
    out += std::to_string(std::abs(exp));
  }
  return neg ? "-" + out : out;
}

TEST(JsonText, DoublesLaidOutOnTheStackMatchThePlainLayout) {
  std::mt19937_64 random(161);
  std::vector<double> values = {1e21, 1e-6, 9.999999e20, 0.9999999e-6, 1e-7, 5e-324, 1.7976931348623157e308,
                                123456789012345678.0, 0.1 + 0.2, 1.0 / 3.0, 100.0, 1e20};
  for (int i = 0; i < 20000; ++i) {
    double d = 0;
    switch (i % 4) {
      case 0: {  // any bit pattern that is a finite number
        const std::uint64_t bits = random();
        std::memcpy(&d, &bits, sizeof d);
        break;
      }
      case 1: d = double(std::int64_t(random() % 100000000)) / 100.0; break;  // money
      case 2: d = std::ldexp(double(random() % 1000 + 1), int(random() % 160) - 80); break;
      default: d = double(random() % 1000) * std::pow(10.0, double(int(random() % 50) - 25)); break;
    }
    values.push_back(i % 2 ? -d : d);
  }
  for (const double d : values) {
    if (std::isnan(d) || std::isinf(d) || d == 0) continue;
    ASSERT_EQ(json::doubleText(d).toStdString(), plainDoubleText(d)) << std::hexfloat << d;
  }
  EXPECT_EQ(json::doubleText(-0.0), "-0.0");
  EXPECT_EQ(json::doubleText(std::nan("")), "NaN");
  EXPECT_EQ(json::doubleText(-INFINITY), "-Infinity");
}

TEST(JsonText, MemberTextsAreEmptyWhenAbsentOrNullAndOnlyStringsAreTrimmed) {
  const Json obj = Json::parse(R"({"s":"  a b  ","i":5,"f":5.0,"b":false,"n":null,"l":[1],"blank":"   "})");
  const struct {
    const char* key;
    const char* text;     // textOf: the member's text form, untouched
    const char* trimmed;  // trimmedString: strings only, trimmed
  } cases[] = {
      {"s", "  a b  ", "a b"}, {"i", "5", ""},   {"f", "5.0", ""},     {"b", "false", ""},
      {"n", "", ""},           {"l", "[1]", ""}, {"blank", "   ", ""}, {"missing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(json::textOf(obj, c.key), QString::fromUtf8(c.text));
    EXPECT_EQ(json::trimmedString(obj, c.key), QString::fromUtf8(c.trimmed));
  }
  for (const Json& notAnObject : {Json(nullptr), Json::parse(R"(["s"])"), Json("s")}) {
    EXPECT_EQ(json::textOf(notAnObject, "s"), QString());
    EXPECT_EQ(json::trimmedString(notAnObject, "s"), QString());
  }
}

TEST(JsonEquality, NumbersCompareByValueTextNeverEqualsNumber) {
  auto eq = [](const char* a, const char* b) { return json::equals(Json::parse(a), Json::parse(b)); };
  EXPECT_TRUE(eq("5", "5.0"));
  EXPECT_FALSE(eq("5", "\"5\""));
  EXPECT_FALSE(eq("5", "5.5"));
  EXPECT_TRUE(eq(R"({"a":1,"b":[1,2]})", R"({"b":[1.0,2],"a":1.0})")) << "maps compare key by key";
  EXPECT_FALSE(eq(R"({"a":1})", R"({"a":1,"b":2})"));
  EXPECT_FALSE(eq("[1,2]", "[2,1]"));
  EXPECT_FALSE(eq("null", "false"));
  EXPECT_TRUE(eq("18446744073709551615", "18446744073709551615"));
  EXPECT_FALSE(eq("-1", "18446744073709551615"));
}

TEST(JsonEquality, SameTreeComparesShapeAndValuesAtAnyDepth) {
  auto same = [](const char* a, const char* b) { return json::sameTree(Json::parse(a), Json::parse(b)); };
  EXPECT_TRUE(same(R"({"a":5,"b":[1,"x"]})", R"({"b":[1.0,"x"],"a":5.0})"));
  EXPECT_FALSE(same(R"({"a":5})", R"({"a":5,"b":null})"));
  EXPECT_FALSE(same("\"5\"", "5"));
  EXPECT_FALSE(same("[1,2]", "[2,1]"));
  EXPECT_FALSE(same("[]", "{}"));
  EXPECT_TRUE(same("null", "null"));
  // Far deeper than any reader allows: the walk keeps its own stack.
  Json deep = Json::array(), other = Json::array();
  for (int i = 0; i < 200000; ++i) {
    deep = Json::array({std::move(deep)});
    other = Json::array({std::move(other)});
  }
  EXPECT_TRUE(json::sameTree(deep, other));
  // Free them without the library's own recursion over the depth.
  for (Json* j : {&deep, &other})
    while (j->is_array() && !j->empty()) {
      Json inner = std::move((*j)[0]);
      *j = std::move(inner);
    }
}

TEST(JsonParse, MalformedThrowsFormatErrorWithSentence) {
  EXPECT_EQ(json::parse(QByteArrayView("{\"a\":[1]}"))["a"][0], 1);
  try {
    json::parse(QByteArrayView("<html>502</html>"), QStringLiteral("The server sent a reply that could not be read."));
    FAIL() << "no throw";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("The server sent a reply that could not be read."));
  }
  EXPECT_THROW(json::parse(QByteArrayView("{\"a\":")), FormatError);
}

// An object keeps its members in the order they came, one per key, and moves them (never copies) as it grows
// or closes a gap: rows that came first stay where they are while members are added after them.
// The compact text of answers of megabytes is written in parts: it must be the library's text byte for
// byte, however the lists lie, and fail as it fails.
TEST(JsonText, CompactTextIsTheLibrarysTextByteForByte) {
  const auto rows = [](int n, int pad) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
      list.push_back(Json{{"n", i}, {"half", i / 2.0}, {"s", std::string(size_t(pad), 'q') + "\"\n\u00e9\u20b9"},
                          {"bills", Json::array({Json{{"a", -i}}, Json::array()})}});
    return list;
  };
  Json bundle = Json::object();
  bundle["answer"] = Json{{"export_rows", rows(1200, 900)}, {"empty", Json::object()}, {"none", nullptr}};
  bundle["prepared_answers"] = Json::array({Json{{"method", "m"}, {"answer", Json{{"rows", rows(20000, 40)}}}}, rows(70, 1),
                                            Json::array({rows(9000, 5)})});
  bundle["numbers"] = Json::array();
  for (int i = 0; i < 50000; ++i) bundle["numbers"].push_back(i % 3 ? Json(i * 1.25) : Json(std::uint64_t(i)));
  const std::string library = bundle.dump();
  ASSERT_GT(library.size(), size_t(2) << 20);  // past what is written in parts
  EXPECT_TRUE(json::compactText(bundle) == library);
  for (const Json& small : {Json(), Json(5), Json("x"), Json::array(), Json::object(), Json::array({1, Json::object()})})
    EXPECT_EQ(json::compactText(small), small.dump());
  // A text that is not UTF-8, deep in a list written in parts, fails as the library's writing fails.
  bundle["answer"]["export_rows"][1100]["s"] = std::string("\xff");
  EXPECT_THROW((void)bundle.dump(), nlohmann::json::type_error);
  EXPECT_THROW((void)json::compactText(bundle), nlohmann::json::type_error);
}

TEST(JsonMembers, KeepOrderAndMoveAsTheObjectGrows) {
  Json rows = Json::array();
  for (int i = 0; i < 50; ++i) rows.push_back(Json{{"n", i}});
  Json reply = Json::object();
  reply["rows"] = rows;
  const Json* firstRow = &reply["rows"][0];
  for (int i = 0; i < 40; ++i) reply["k" + std::to_string(i)] = i;
  EXPECT_EQ(firstRow, &reply["rows"][0]);
  reply.erase("k0");
  EXPECT_EQ(firstRow, &reply["rows"][0]);
  EXPECT_EQ(reply["rows"], rows);

  Json braced{{"z", 1}, {"a", 2}, {"m", 3}};
  EXPECT_EQ(braced.dump(), R"({"z":1,"a":2,"m":3})");
  braced["a"] = 5;     // a known key keeps its place
  braced.emplace("z", 9);  // and is not added again
  braced["b"] = 6;     // a new one goes last
  EXPECT_EQ(braced.dump(), R"({"z":1,"a":5,"m":3,"b":6})");
  braced.erase("a");
  EXPECT_EQ(braced.dump(), R"({"z":1,"m":3,"b":6})");
  EXPECT_EQ(braced.count("m"), 1u);
  EXPECT_EQ(braced.count("a"), 0u);
  EXPECT_THROW((void)braced.at("a"), nlohmann::json::out_of_range);
  EXPECT_EQ(braced.at(std::string_view("b")), 6);
  // Order counts in plain equality, not in the app's.
  EXPECT_NE(braced, (Json{{"m", 3}, {"z", 1}, {"b", 6}}));
  EXPECT_TRUE(json::equals(braced, Json{{"m", 3}, {"z", 1}, {"b", 6}}));
  // The library's reader: the later of two equal keys wins.
  EXPECT_EQ(Json::parse(R"({"a":1,"b":2,"a":3})").dump(), R"({"a":3,"b":2})");
  // Members from another map come in its order.
  const nlohmann::json plain{{"y", 1}, {"x", 2}};
  EXPECT_EQ(Json(plain).dump(), R"({"x":2,"y":1})");
}
}  // namespace json_test
