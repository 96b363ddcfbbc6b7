// The question list's records read from the registry reply: required members, defaults, derived values,
// deep shelves and the assistant's menu.
#include "core/errors.h"
#include "final_records/final_ask_menu.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace final_records_test {

// Feeds hand-built JSON to the `fromJson` and `parse` readers and checks what the records then
// hold, or that a malformed reply throws `FormatError`. Most listing cases start from the smallest
// listing that reads, made here of four members, with `extra` laid over it, so a test names only
// what it changes. An overlaid key replaces the base value, which is how a required member gets a
// wrong kind. Listings are covered first, then the shelves that nest them, then the assistant's
// menu, whose doors are each built around a listing.
Json listingJson(Json extra = Json::object()) {
  Json j = {{"id", "Q1"}, {"wording", "Sales?"}, {"family", "Sales"}, {"basis_line", "From vouchers"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
  return j;
}

TEST(FinalQuestionListing, ReadsEveryFieldWithItsDefault) {
  // No optional member is sent, so every check on `bare` after its id and basis line is of a
  // default.
  const auto bare = FinalQuestionListing::fromJson(listingJson());
  EXPECT_EQ(bare.id(), u"Q1");
  EXPECT_EQ(bare.basisLine(), u"From vouchers");
  EXPECT_FALSE(bare.storedDestination());
  EXPECT_FALSE(bare.simpleAnswer());
  EXPECT_FALSE(bare.wiredAt());
  EXPECT_TRUE(bare.aliases().isEmpty());
  EXPECT_TRUE(bare.unsupportedPhrases().isEmpty());
  EXPECT_EQ(bare.tags(), nullptr);
  EXPECT_TRUE(bare.callable());
  EXPECT_EQ(bare.locationLabel(), u"Other locations not supplied");

  const auto full = FinalQuestionListing::fromJson(listingJson(
      {{"destination", "built_x"}, {"focus", "net"}, {"state", "live"}, {"simple_answer", true},
       {"wired_at", {"A", "B"}}, {"tags", {{"k", 1}}}, {"aliases", {"a1", 5}}, {"unsupported_phrases", {"u"}},
       {"defaults", {{"metric", "gross"}}}, {"subject", {{"kind", "item"}}}}));
  EXPECT_EQ(full.storedDestination(), u"built_x");
  EXPECT_EQ(full.focus(), u"net");
  EXPECT_TRUE(full.simpleAnswer());
  EXPECT_EQ(full.locationLabel(), u"Also in: A · B");
  // A number inside the list is turned into text, 5 into "5", while a number for `id` fails the
  // read.
  EXPECT_EQ(full.aliases(), (QStringList{"a1", "5"}));
  // `tags` is a pointer that is null when the member is absent, so it is asserted before it is
  // dereferenced.
  ASSERT_NE(full.tags(), nullptr);
  EXPECT_EQ((*full.tags())["k"], 1);
  EXPECT_EQ(json::textOf(*full.defaults(), "metric"), u"gross");
  // An empty `wired_at` differs from an absent one: absent means the locations were not supplied,
  // empty means there are none besides the bank.
  EXPECT_EQ(FinalQuestionListing::fromJson(listingJson({{"wired_at", Json::array()}})).locationLabel(),
            u"Only in Question Bank");
}

TEST(FinalQuestionListing, SimpleAnswerOnlyForTheBooleanTrue) {
  // These wrong values read as false and do not throw, unlike a wrong kind for `state` or `tags`.
  for (const Json& v : {Json("true"), Json(1), Json(false)})
    EXPECT_FALSE(FinalQuestionListing::fromJson(listingJson({{"simple_answer", v}})).simpleAnswer()) << v.dump();
}

// Two rules cross in this table. An absent or `live` state leaves a listing callable, the other
// two states do not. A callable R2 has its stored destination replaced by the built ageing one, an
// R2 that is not callable keeps `stored`, and the live R3 shows that the swap depends on the id.
TEST(FinalQuestionListing, StatesAndTheAgeingDestination) {
  struct Case {
    const char* id;
    Json state;
    bool callable;
    std::optional<QString> destination;
    // Compared for callable rows too: `built_not_verified` has its own text, the other states here
    // share the owner-rule one.
    const char16_t* reason;
  } cases[] = {
      {"R2", nullptr, true, QStringLiteral("built_receivables_ageing"), u"Not connected: awaiting an owner rule."},
      {"R2", "live", true, QStringLiteral("built_receivables_ageing"), u"Not connected: awaiting an owner rule."},
      {"R2", "built_not_verified", false, QStringLiteral("stored"), u"This answer is being checked against the books."},
      {"R2", "pending_owner_rule", false, QStringLiteral("stored"), u"Not connected: awaiting an owner rule."},
      {"R3", "live", true, QStringLiteral("stored"), u"Not connected: awaiting an owner rule."},
  };
  for (const Case& c : cases) {
    Json j = listingJson({{"id", c.id}, {"destination", "stored"}});
    // A null in the table means the member is left out, not sent as a JSON null.
    if (!c.state.is_null()) j["state"] = c.state;
    const auto l = FinalQuestionListing::fromJson(j);
    EXPECT_EQ(l.callable(), c.callable) << c.id << c.state.dump();
    EXPECT_EQ(l.destination(), c.destination) << c.id << c.state.dump();
    EXPECT_EQ(l.unavailableReason(), QString::fromUtf16(c.reason));
  }
}

TEST(FinalQuestionListing, WrongKindsFailTheRead) {
  // Optional members are held to their kind once present: `defaults` must be a map, so even an
  // empty array fails.
  const Json bad[] = {
      listingJson({{"id", 5}}),          listingJson({{"basis_line", nullptr}}), listingJson({{"state", 1}}),
      listingJson({{"tags", "x"}}),      listingJson({{"aliases", "a"}}),        listingJson({{"defaults", Json::array()}}),
      Json::array(),
  };
  for (const Json& j : bad) EXPECT_THROW(FinalQuestionListing::fromJson(j), FormatError) << j.dump();
  // Made outside the table because the helper can add or replace members but not drop one.
  Json missing = listingJson();
  missing.erase("family");
  EXPECT_THROW(FinalQuestionListing::fromJson(missing), FormatError);
}

TEST(FinalQuestionShelf, ReadsNestedShelvesInOrderWithoutRecursion) {
  Json root = {{"title", "Root"},
               {"questions", {listingJson()}},
               {"sections",
                {{{"title", "A"}, {"questions", Json::array()}, {"sections", Json::array()}},
                 {{"title", "B"}, {"questions", {listingJson({{"id", "Q2"}})}}, {"sections", Json::array()}}}}};
  const auto shelf = FinalQuestionShelf::fromJson(root);
  ASSERT_EQ(shelf.sections().size(), 2);
  EXPECT_EQ(shelf.sections()[0].title(), u"A");
  EXPECT_EQ(shelf.sections()[1].questions()[0].id(), u"Q2");

  // Read without recursion up to the bound; deeper fails instead of exhausting the stack.
  auto nested = [](int levels) {
    // `levels` counts the shelves below the root: `nested(2)` is the root, one "t" under it and
    // "leaf" under that.
    Json deep = {{"title", "t"}, {"questions", Json::array()}, {"sections", Json::array()}};
    Json* tip = &deep;
    for (int i = 0; i < levels; ++i) {
      Json& sections = (*tip)["sections"];
      sections.push_back({{"title", i + 1 == levels ? "leaf" : "t"}, {"questions", Json::array()},
                          {"sections", Json::array()}});
      // The pointer stays good because later pushes go into this shelf's own `sections`, not into
      // the array that holds it.
      tip = &sections.back();
    }
    return deep;
  };
  // The root takes one level of the bound, so this many shelves below it is the deepest tree that
  // reads, and one more throws.
  const int most = FinalQuestionShelf::kMaxDepth - 1;
  const auto read = FinalQuestionShelf::fromJson(nested(most));
  const FinalQuestionShelf* at = &read;
  int depth = 0;
  // Follows the first child down to the leaf, so `depth` again leaves out the root and can be
  // compared with `most`.
  while (!at->sections().isEmpty()) {
    at = &at->sections()[0];
    ++depth;
  }
  EXPECT_EQ(depth, most);
  EXPECT_EQ(at->title(), u"leaf");
  EXPECT_THROW(FinalQuestionShelf::fromJson(nested(most + 1)), FormatError);
  EXPECT_THROW(FinalQuestionShelf::fromJson(nested(20000)), FormatError);
}

TEST(FinalQuestionShelf, AMissingMemberFailsTheWholeRead) {
  const Json good = {{"title", "t"}, {"questions", Json::array()}, {"sections", Json::array()}};
  for (const char* key : {"title", "questions", "sections"}) {
    // The root stays whole and only its child lacks a member, which shows that a bad child is not
    // dropped but fails its parent too.
    Json child = good;
    child.erase(key);
    Json root = good;
    root["sections"] = Json::array({child});
    EXPECT_THROW(FinalQuestionShelf::fromJson(root), FormatError) << key;
  }
  Json root = good;
  root["sections"] = Json::array({"not a map"});
  EXPECT_THROW(FinalQuestionShelf::fromJson(root), FormatError);
}

TEST(FinalAskMenu, ReadsTheAssistantsParts) {
  const Json reply = {
      {"directory", {{"title", "Root"}, {"questions", Json::array()}, {"sections", Json::array()}}},
      {"ai_ask_needs", {{"ledger.statement", "ledger"}, {"odd", 7}}},
      {"ai_ask_descriptions",
       {{"R1", {{"meaning", "who owes"}, {"examples", {"dues?", "lena"}}}}, {"R2", {{"examples", Json::array()}}},
        {"R3", Json::array({"skipped"})}}},
      {"ai_ask_drill_doors",
       {{{"id", "door"}, {"wording", "W"}, {"family", "F"}, {"basis_line", "B"}, {"parent", "R1"},
         {"identity_field", "ledger_guid"}},
        "skipped"}}};
  const auto menu = FinalAskMenu::parse(reply);
  EXPECT_FALSE(menu.askable);  // absent "ai_askable" is none, the rest is still read
  // As with aliases, a number is read as its text.
  EXPECT_EQ(menu.needs.value("odd"), u"7");
  EXPECT_EQ(menu.descriptions.value("R1").examples, (QStringList{"dues?", "lena"}));
  EXPECT_EQ(menu.descriptions.value("R2").meaning, u"");
  // A description that is not a map is skipped, while R2, a map without `meaning`, is kept with
  // empty text.
  EXPECT_FALSE(menu.descriptions.contains("R3"));
  // The bare string among the doors is skipped. A door that is a map but lacks a member is treated
  // more strictly and fails the whole parse, as `badDoor` shows.
  ASSERT_EQ(menu.drillDoors.size(), 1);
  const auto& door = menu.drillDoors[0];
  EXPECT_EQ(door.parent(), u"R1");
  EXPECT_EQ(door.identityField(), u"ledger_guid");
  // The reply gives the door no destination; its listing gets this one from the reader.
  EXPECT_EQ(door.listing().destination(), u"ai_row_drill");
  EXPECT_TRUE(door.listing().aliases().isEmpty());

  Json withAskable = reply;
  withAskable["ai_askable"] = {"R2", "R1"};
  // The ids keep the order of the reply and are not sorted.
  EXPECT_EQ(FinalAskMenu::parse(withAskable).askable, (QStringList{"R2", "R1"}));

  Json badDoor = reply;
  badDoor["ai_ask_drill_doors"][0].erase("identity_field");
  EXPECT_THROW(FinalAskMenu::parse(badDoor), FormatError);
  // The directory is required, unlike `ai_askable`, whose absence still lets the rest be read.
  Json noDirectory = reply;
  noDirectory.erase("directory");
  EXPECT_THROW(FinalAskMenu::parse(noDirectory), FormatError);
}

}  // namespace final_records_test
