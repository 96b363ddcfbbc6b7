// The fast reader and the project's general reader give exactly what the library's parser gives, and
// refuse what it refuses.
#include "core/errors.h"
#include "services/api/fast_json.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>

namespace fast_json_test {

// Same value, same kinds (dump tells 5 from 5.0 and unsigned from signed by their text), same key order.
// `what` names a text of megabytes, which is then neither traced nor printed.
void expectSameAsGeneral(const std::string& text, const char* what = nullptr) {
  SCOPED_TRACE(what ? std::string(what) : text);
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
  bool oursOk = true;
  Json ours;
  try {
    ours = json::parse(QByteArrayView(text.data(), qsizetype(text.size())));
  } catch (const FormatError&) {
    oursOk = false;
  }
  ASSERT_EQ(fastOk, generalOk);
  ASSERT_EQ(oursOk, generalOk);
  if (!generalOk) return;
  if (what) {
    EXPECT_TRUE(fast.dump() == general.dump());
    EXPECT_TRUE(ours.dump() == general.dump());
  } else {
    EXPECT_EQ(fast.dump(), general.dump());
    EXPECT_EQ(ours.dump(), general.dump());
  }
  EXPECT_EQ(ours.type(), general.type());
  EXPECT_EQ(fast.type(), general.type());
  if (fast.is_number()) {
    EXPECT_EQ(fast.is_number_unsigned(), general.is_number_unsigned());
    EXPECT_EQ(fast.is_number_float(), general.is_number_float());
  }
}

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
      // a byte-order mark is read past; only before the text
      "\xEF\xBB\xBF{\"ok\":true}",
      "\xEF\xBB\xBF 5",
      "\xEF\xBB\xBF",
      "\xEF\xBB{}",
      "{} \xEF\xBB\xBF",
      "[\xEF\xBB\xBF" "1]",
      "\xEF\xBB\xBF\xEF\xBB\xBF{}",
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

// A list of megabytes is read in parts at once from guessed places: texts and items holding the bytes a
// guess looks for ("},{" and "],["), the list before more of the document, and faults late in the list
// must all come out as one reading gives them.
TEST(FastJson, ListsOfMegabytesAgreeWhereverTheirPartsStart) {
  // Items of their own shapes, and every `tricky`th holding those bytes inside texts and lists of its own.
  const auto bigList = [](int items, int shift, int tricky) {
    std::string list = "[";
    for (int i = 0; i < items; ++i) {
      if (i) list += i % 7 == 0 ? ", " : ",";
      list += "{\"n\":" + std::to_string(i) + ",\"s\":\"" + std::string(size_t((i + shift) % 40), 'x');
      if (i % tricky == 0) list += "],[{y\\\"},{\",\"p\":[{\"a\":\"},{\"},{\"b\":[[" + std::to_string(i % 13) + "],[2]]}]}";
      else list += "\",\"v\":[" + std::to_string(i % 5) + ",2.5]}";
    }
    return list + "]";
  };
  for (const auto& [shift, tricky] : {std::pair{0, 1}, std::pair{3, 2}, std::pair{29, 97}}) {
    const std::string list = bigList(60000 + shift, shift, tricky);
    ASSERT_GT(list.size(), size_t(5) << 19);  // past what is read in parts
    expectSameAsGeneral(list, "the list alone");
    expectSameAsGeneral("{\"ok\":true,\"data\":{\"rows\":" + list + ",\"after\":[{\"a\":1},{\"b\":[[1],[2]]}],\"z\":\"},{\"}}", "more after it");
    std::string late = list;
    late.replace(late.size() - 40, 1, "?");
    expectSameAsGeneral(late, "a fault near its end");
    expectSameAsGeneral(list.substr(0, list.size() - 1), "cut short");
    expectSameAsGeneral(list.substr(0, list.size() - 1) + ",]", "a comma before its end");
  }
  std::string numbers = "[";
  for (std::int64_t i = 0; i < 400000; ++i) numbers += std::to_string(i * 7919) + ",";
  numbers.back() = ']';
  expectSameAsGeneral(numbers, "a list of numbers, where no part can be guessed");
}

// Lists long in items but short in text, before and between lists of megabytes (as a bundle of answers
// reads): the parts of a long list are guessed within it alone, and each list comes out as one reading
// gives it, a fault in a later list included.
TEST(FastJson, ListsOfMegabytesAmongOtherLongListsAgree) {
  const auto list = [](int items, int pad) {
    std::string out = "[";
    for (int i = 0; i < items; ++i) {
      if (i) out += ',';
      out += "{\"n\":" + std::to_string(i) + ",\"s\":\"" + std::string(size_t(pad), 'y') + "\",\"b\":[{\"d\":[1,2]},{\"e\":\"],[\"}]}";
    }
    return out + "]";
  };
  const std::string shortLong = list(1500, 2), big = list(40000, 60);
  ASSERT_LT(shortLong.size(), size_t(1) << 20);
  ASSERT_GT(big.size(), size_t(5) << 19);
  std::string doc = "{\"answer\":{\"rows\":" + shortLong + "},\"prepared\":[";
  for (int i = 0; i < 3; ++i) doc += "{\"method\":\"m" + std::to_string(i) + "\",\"answer\":{\"few\":" + shortLong + ",\"rows\":" + big + "}},";
  doc += "{\"last\":" + shortLong + "}]}";
  expectSameAsGeneral(doc, "a bundle of long lists");
  std::string faulted = doc;
  faulted.replace(doc.size() - shortLong.size() / 2, 1, "}");
  expectSameAsGeneral(faulted, "a fault in the last list");
  expectSameAsGeneral(doc.substr(0, doc.size() - big.size() / 3), "cut inside a list of megabytes");
}

// A text that repeats earlier lists' items word for word takes the items kept from them and still reads as
// the whole text alone reads: an item one byte apart, one repeated twice, one at another depth, a scalar and
// a fault after a taken item all come out as the general parser gives them.
TEST(FastJson, ItemsOfferedAgainReadAsTheWholeText) {
  const std::string a = R"({"method":"a","answer":{"rows":[1,2,{"s":"x\"}"}]}})";
  const std::string b = R"({"method":"b","answer":{"rows":[3]}})";
  const std::string bDiffers = R"({"method":"b","answer":{"rows":[4]}})";
  const std::string first = R"({"type":"prepared","data":{"items":[)" + a + "," + b + R"(,7],"other":[)" + b + "]}}";
  fast_json::ListItems items;
  items.depth = 2;
  const Json piece = fast_json::parse(std::string_view(first), items);
  EXPECT_EQ(piece, Json::parse(first));
  // Maps and lists at the depth asked are noted, in the order read, with their texts; the 7 is not.
  ASSERT_EQ(items.read.size(), 3u);
  EXPECT_EQ(items.read[0].first, a);
  EXPECT_EQ(items.read[0].second, &piece["data"]["items"][0]);
  EXPECT_EQ(items.read[1].first, b);
  EXPECT_EQ(items.read[2].second, &piece["data"]["other"][0]);

  struct Case {
    const char* what;
    std::string text;
    int taken;  // offered items taken
  };
  const Case cases[] = {
      {"both repeated", R"({"type":"complete","data":{"answer":{"n":1},"items":[)" + a + "," + b + "]}}", 2},
      {"one a byte apart", R"({"type":"complete","data":{"items":[)" + a + "," + bDiffers + "]}}", 1},
      {"one twice", R"({"type":"complete","data":{"items":[)" + a + "," + a + "]}}", 1},
      {"at another depth", R"({"type":"complete","items":[)" + a + "]}", 0},
      {"spaces between", R"({"type":"complete","data":{"items":[ )" + a + " , " + b + " ]}}", 2},
      {"a fault after a taken item", R"({"type":"complete","data":{"items":[)" + a + ",}}", -1},
      {"cut inside a repeated item", R"({"type":"complete","data":{"items":[)" + a.substr(0, 20), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json kept[] = {Json::parse(a), Json::parse(b)};
    fast_json::ListItems again;
    again.depth = 2;
    again.offered = {{a, &kept[0]}, {b, &kept[1]}};
    if (c.taken < 0) {
      EXPECT_THROW(fast_json::parse(std::string_view(c.text), again), FormatError);
      continue;
    }
    const Json read = fast_json::parse(std::string_view(c.text), again);
    EXPECT_EQ(read.dump(), Json::parse(c.text).dump());
    int taken = 0;
    for (int i = 0; i < 2; ++i) {
      if (again.offered[size_t(i)].second) continue;
      ++taken;
      EXPECT_TRUE(kept[i].is_null()) << "an item taken is moved out";
    }
    EXPECT_EQ(taken, c.taken);
  }
}

TEST(FastJson, RefusesNestingTooDeepToRead) {
  const std::string deep = std::string(fast_json::kMaxDepth + 10, '[') + std::string(fast_json::kMaxDepth + 10, ']');
  EXPECT_THROW(fast_json::parse(std::string_view(deep)), FormatError);
  const std::string fine = std::string(100, '[') + std::string(100, ']');
  EXPECT_NO_THROW(fast_json::parse(std::string_view(fine)));
}

TEST(FastJson, LargeObjectsWithRepeatedKeysAgree) {
  // Past a few keys an object is indexed; the later of two equal keys must still win in the first place.
  std::mt19937_64 rng(7);
  for (int round = 0; round < 40; ++round) {
    std::string text = "{";
    const int keys = 10 + int(rng() % 60);
    for (int i = 0; i < keys; ++i) {
      if (i) text += ',';
      text += "\"k" + std::to_string(rng() % 40) + "\":";
      text += rng() % 4 == 0 ? "{\"k1\":1,\"k1\":[" + std::to_string(i) + "]}" : std::to_string(i);
    }
    text += "}";
    expectSameAsGeneral(text);
  }
}

// One key per voucher: the sync reads maps of 100,000 keys. A reader that looks each new key up among
// the keys before it does about five billion key comparisons here (minutes); a linear one takes about as
// long as it takes for a list of the same texts. The bound is that list's time, generously multiplied, so
// it holds for any build and load yet no quadratic reader can meet it.
TEST(FastJson, AHundredThousandKeysDecodeAndCompareInLinearTime) {
  constexpr int kKeys = 100'000;
  std::string text = "{";
  std::string list = "[";
  for (int i = 0; i < kKeys; ++i) {
    if (i) {
      text += ',';
      list += ',';
    }
    const std::string key = "\"c0ffee00-0000-4000-8000-" + std::to_string(1'000'000'000'000LL + i) + "\"";
    text += key + ":" + std::to_string(i);
    list += key + "," + std::to_string(i);
  }
  text += "}";
  list += "]";
  const auto timed = [](auto&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
  };
  const auto bound = [](qint64 baselineMs) { return 20 * baselineMs + 250; };
  const QByteArrayView textView(text.data(), qsizetype(text.size()));
  const QByteArrayView listView(list.data(), qsizetype(list.size()));

  Json fast;
  Json general;
  const qint64 fastList = timed([&] { fast_json::parse(std::string_view(list)); });
  const qint64 fastMap = timed([&] { fast = fast_json::parse(std::string_view(text)); });
  EXPECT_LT(fastMap, bound(fastList)) << "fast reader: " << fastMap << " ms for the map, " << fastList << " for the list";
  const qint64 generalList = timed([&] { json::parse(listView); });
  const qint64 generalMap = timed([&] { general = json::parse(textView); });
  EXPECT_LT(generalMap, bound(generalList))
      << "general reader: " << generalMap << " ms for the map, " << generalList << " for the list";
  ASSERT_EQ(fast.size(), size_t(kKeys));
  ASSERT_EQ(general.size(), size_t(kKeys));
  EXPECT_EQ(fast.begin().key(), "c0ffee00-0000-4000-8000-1000000000000") << "key order is kept";

  // Maps compare key by key whatever their order: the same map reversed is equal, one changed value is not.
  Json reversed = Json::object();
  auto& map = reversed.get_ref<Json::object_t&>();
  const auto& source = general.get_ref<const Json::object_t&>();
  for (auto it = source.rbegin(); it != source.rend(); ++it) map.emplace_back(it->first, it->second);
  const Json listDoc = json::parse(listView);
  const qint64 listCompare = timed([&] { EXPECT_TRUE(json::equals(listDoc, listDoc)); });
  bool same = false;
  const qint64 mapCompare = timed([&] { same = json::equals(fast, reversed); });
  EXPECT_TRUE(same);
  EXPECT_LT(mapCompare, bound(listCompare)) << "comparison: " << mapCompare << " ms, lists " << listCompare;
  map.back().second = -1;
  EXPECT_FALSE(json::equals(fast, reversed));
}

TEST(FastJson, TheGeneralReaderRefusesNestingTooDeepToWalk) {
  const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
  EXPECT_THROW(json::parse(QByteArrayView(deep.data(), qsizetype(deep.size()))), FormatError);
  const std::string fine = std::string(json::kMaxDepth, '[') + std::string(json::kMaxDepth, ']');
  EXPECT_NO_THROW(json::parse(QByteArrayView(fine.data(), qsizetype(fine.size()))));
  EXPECT_NO_THROW(fast_json::parse(std::string_view(fine)));
}

// Every proper prefix of a document stops short; a whole document, or one with a wrong byte, does not.
TEST(FastJson, EndsEarlyTellsACutDocumentFromAWrongOne) {
  const std::string doc =
      "\xEF\xBB\xBF{\"ok\": true, \"data\": {\"rows\": [1, -2.5e3, \"t\\u00e9xt\", null, false], \"n\": 12}}";
  for (std::size_t n = 0; n < doc.size(); ++n) EXPECT_TRUE(fast_json::endsEarly(doc.substr(0, n))) << n;
  EXPECT_FALSE(fast_json::endsEarly(doc));
  for (const char* wrong : {"<html>", "{\"a\" 1", "[1,]", "{\"a\":1}}", "{\"a\":tx", "upstream says hello"})
    EXPECT_FALSE(fast_json::endsEarly(std::string(wrong))) << wrong;
}

}  // namespace fast_json_test
