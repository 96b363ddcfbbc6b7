// When the first match may be taken without asking.
#include "entity_search/tests/search_test_support.h"

namespace entity_search {
namespace clear_winner_test {

using namespace testing_support;
using enum EntitySearchTier;

// One hand-made ranking with its query and the verdicts expected. The matches must be written best
// first, because nothing in this test sorts them.
struct WinnerCase {
  const char* name;
  std::vector<EntitySearchMatch<int>> matches;
  const char* query;
  // Expected when the third argument is left out.
  bool byDefault;
  // Expected when the third argument is true. This is the stricter mode: "Mehta" for "Mehta
  // Hardware" passes by default but fails here, as it names only part of the wording.
  bool completeName;
};

TEST(ClearWinner, Thresholds) {
  // Rows sit close to the limits on both sides. A lead of 0.05 is too small, while 0.98 over 0.88
  // must pass although the difference of those two doubles falls just short of 0.1, so a bare
  // comparison with 0.1 would fail that row. The collision and sibling rows have an exact first
  // match with a lead of 0.5, which shows that those tiers decide even from second place.
  const WinnerCase cases[] = {
      {"nothing", {}, "Mehta Hardware", false, false},
      {"single exact", {{0, 1.0, exact, "Mehta Hardware"}}, "Mehta Hardware", true, true},
      {"1.0 over 0.88", {{0, 1.0, exact, "Mehta Hardware"}, {1, 0.88, tokenTypo, "Mehta Hardwares"}},
       "Mehta Hardware", true, true},
      {"0.95 over 0.9",
       {{0, 0.95, compact, "Mehta Hardware"}, {1, 0.9, tokenPrefix, "Old Mehta Hardware"}},
       "Mehta Hard", false, false},
      {"0.98 over 0.88: exactly 0.1 apart is enough",
       {{0, 0.98, compact, "MehtaHardware"}, {1, 0.88, tokenTypo, "Mehta Hardwar"}},
       "Mehta Hardware", true, true},
      {"first under 0.9 with a second",
       {{0, 0.88, tokenTypo, "Agarwal Hardware"}, {1, 0.5, phraseFallback, "x"}},
       "Agarwal Hardware", false, false},
      {"single typo pairing word by word",
       {{0, 0.88 - 0.03, tokenTypo, "Agarwal Hardware"}},
       "Agarwal Hardwaer", true, true},
      {"two edits lie just above 0.82", {{0, 0.88 - 0.03 * 2, tokenTypo, "Agarwal Hardware"}},
       "Agarwl Hardwaer", true, true},
      {"spoken pair under 0.82", {{0, std::min(0.79, 0.82 - 0.03), tokenTypo, "Shree Two Brothers"}},
       "Shree 2 Brothers", false, false},
      {"one word begins the name", {{0, 0.95, compact, "Mehta Hardware"}}, "Mehta", true, false},
      {"same words in another order", {{0, 0.93, tokenPrefix, "Mehta Hardware"}}, "hardware mehta", true, true},
      {"corporate suffix spelled out",
       {{0, 0.97, compact, "Mehta Hardware Private Limited"}},
       "Mehta Hardware Pvt Ltd", true, true},
      {"first is a loose phrase", {{0, 0.9, phraseFallback, "Mehta Hardware"}}, "Mehta Hardware", false, false},
      {"first is phonetic", {{0, 0.8, phonetic, "Shree Ganesh Stores"}}, "Shri Ganesh Stores", false, false},
      {"a collision anywhere",
       {{0, 1.0, exact, "Mehta Hardware"}, {1, 0.5, phoneticCollision, "Shree Ganesh"}},
       "Mehta Hardware", false, false},
      {"a sibling anywhere",
       {{0, 1.0, exact, "Mehta Hardware"}, {1, 0.5, qualifierSibling, "Mehta Hardware Pune"}},
       "Mehta Hardware", false, false},
      {"wording does not name the query", {{0, 0.95, compact, "Mehta Hardware"}}, "Kulkarni", false, false},
      {"one-word query pairs with a word of the wording",
       {{0, 0.93, tokenPrefix, "Deshmukh Agencies"}},
       "Deshmuk", true, false},
      {"numbers must agree",
       {{0, 0.85, tokenTypo, "Gupta Stores 12"}},
       "Gupta Stors 13", false, false},
  };
  for (const WinnerCase& c : cases) {
    // Names the row in a failure message; the checks are EXPECTs, so the remaining rows still run.
    SCOPED_TRACE(c.name);
    const QString query = QString::fromUtf8(c.query);
    EXPECT_EQ(hasClearEntitySearchWinner(c.matches, query), c.byDefault);
    EXPECT_EQ(hasClearEntitySearchWinner(c.matches, query, true), c.completeName);
  }
}

TEST(ClearWinner, FromRealRankings) {
  // Two names share "Hardware", so that word alone has no winner, whereas "mehta" fits a single
  // name. "Shri Ganesh Stores" reaches its candidate only as a spelling variant, which is never
  // taken without asking.
  const Candidates list =
      candidates({"Mehta Hardware", "Shah Traders", "Agarwal Hardware", "Shree Ganesh Stores", "Patel Agencies"});
  struct Case {
    const char* query;
    bool byDefault, completeName;
  } cases[] = {
      {"Mehta Hardware", true, true},  {"mehta", true, false},   {"hardware mehta", true, true},
      {"Agarwal Hardwaer", true, true}, {"Shri Ganesh Stores", false, false}, {"hardware", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const QString query = QString::fromUtf8(c.query);
    // Scores and tiers come from the ranking here, so a change in scoring can fail this test while
    // the fixed rows above still pass.
    const auto matches = rankEntitySearch(query, list);
    EXPECT_EQ(hasClearEntitySearchWinner(matches, query), c.byDefault);
    EXPECT_EQ(hasClearEntitySearchWinner(matches, query, true), c.completeName);
  }
}

}  // namespace clear_winner_test
}  // namespace entity_search
