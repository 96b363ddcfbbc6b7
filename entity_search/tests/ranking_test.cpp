// Ranking a list: which candidates match, in what order, and what a limit does.
#include "entity_search/tests/search_test_support.h"

namespace entity_search {
namespace ranking_test {

using namespace testing_support;

TEST(Ranking, QueriesWithUnderTwoLettersOrNumbersFindNothing) {
  // "A" and "-" are in the list themselves, so an empty result comes from the query being too
  // short and not from a lack of equal names. Two digits are enough: "12" does search.
  const Candidates list = candidates({"A", "A. Traders", "12", "Shop 12", "-"});
  for (const char* q : {"a", "-", "A.", "", "  ", "&&"}) EXPECT_TRUE(rankEntitySearch(QString(q), list).empty()) << q;
  const auto twelve = rankEntitySearch(QStringLiteral("12"), list);
  ASSERT_EQ(twelve.size(), 2u);
  EXPECT_EQ(twelve[0].wording, "12");
  EXPECT_EQ(twelve[0].tier, EntitySearchTier::exact);
  EXPECT_EQ(twelve[1].wording, "Shop 12");
}

TEST(Ranking, WordingsThatWashToNothingNeverMatch) {
  // Candidate 0 has no letter or digit in its name or aliases. It stands first, so the value 1
  // below also shows that a dropped candidate does not shift the values of later ones.
  const Candidates list = {{0, "---", {"& .", ""}}, {1, "Mehta", {}}};
  const auto matches = rankEntitySearch(QStringLiteral("Mehta"), list);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].value, 1);
}

TEST(Ranking, AliasesCountAndTheWordingIsHandedBackAsGiven) {
  // The value 7 differs from the list position 0, so a position returned by mistake would show.
  // Three wordings still give one match, carrying the alias that earned it in its own capitals
  // although the query is lower case.
  const Candidates list = {{7, "Sahyadri Trading & Co.", {"STC", "Sahyadri Trdg"}}};
  const auto m = rankEntitySearch(QStringLiteral("stc"), list);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].value, 7);
  EXPECT_EQ(m[0].wording, "STC");
  EXPECT_EQ(m[0].tier, EntitySearchTier::exact);
}

TEST(Ranking, OrdersByScoreThenLeadingWordThenListOrder) {
  // All three contain the query's words as prefixes (0.93); the one that starts with the query's first
  // word comes first, then list order.
  const Candidates list = candidates({"Mehta Steel Hardware", "Mehta Hardware", "Hardware House Mehta",
                                      "Hardware Mehta Steel", "Shah Hardware"});
  const auto matches = rankEntitySearch(QStringLiteral("hardware mehta"), list);
  // The first name begins with the whole query and scores 0.95. "Hardware House Mehta" is third in
  // the list but overtakes the two "Mehta" names through its leading word, and those two keep
  // their list order. "Shah Hardware" lacks "mehta" and drops out.
  EXPECT_EQ(wordingsOf(matches), QStringList({"Hardware Mehta Steel", "Hardware House Mehta", "Mehta Steel Hardware",
                                              "Mehta Hardware"}));
  EXPECT_EQ(matches[0].score, 0.95);
  for (std::size_t k = 1; k < matches.size(); ++k) EXPECT_EQ(matches[k].score, 0.93);
}

TEST(Ranking, StableRunAfterRunWithOrWithoutACache) {
  Candidates list;
  const QStringList base = {"Patel Traders", "Patel Trading Co", "M/s Patel & Sons", "Patel Brothers",
                            "Patil Traders", "Patel Traders Pune", "P. Patel Agencies", "Patel"};
  // Each value is the size of the list before the push, which is the candidate's position, so
  // rising values mean list order.
  for (int copy = 0; copy < 40; ++copy)
    for (const QString& b : base) list.push_back({int(list.size()), b, {}});  // many exact ties
  EntitySearchTextPreparation cache;
  const auto first = rankEntitySearch(QStringLiteral("patel tr"), list);
  // One base name can give at most 40 matches, so passing this takes at least two of them and
  // leaves plenty of ties to check.
  ASSERT_GT(first.size(), 40u);
  for (std::size_t k = 1; k < first.size(); ++k) {
    ASSERT_GE(first[k - 1].score, first[k].score);
    // Equal scores alone are no tie, since the leading word is compared before list order. Where
    // only one of the neighbours starts with "Patel", the values may fall.
    const bool tie = first[k - 1].score == first[k].score &&
                     first[k - 1].wording.startsWith("Patel") == first[k].wording.startsWith("Patel");
    if (tie) {
      ASSERT_LT(first[k - 1].value, first[k].value);
    }
  }
  // All five runs share one cache, so later runs can use texts prepared by earlier ones. The
  // ranking made without a cache is the reference, and scores must be equal to the last bit.
  for (int run = 0; run < 5; ++run) {
    const auto again = rankEntitySearch(QStringLiteral("patel tr"), list, {.preparation = &cache});
    // This has to stop the test on a mismatch, as the loop below indexes both results by the size
    // of the first.
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
      ASSERT_EQ(again[k].value, first[k].value);
      ASSERT_EQ(again[k].score, first[k].score);
      ASSERT_EQ(again[k].tier, first[k].tier);
    }
  }
}

TEST(Ranking, ALimitKeepsTheBestAndFlagsAPhoneticMatchItCutOff) {
  const QString query = QStringLiteral("Shri Ganesh Stores");
  // Branches that begin with the query score 0.95; the spelling variant (0.8) comes 25th.
  Candidates crowded;
  // The numbers start at 1 so that no name equals the query: an exact match would suppress the
  // spelling variant this test needs.
  for (int i = 0; i < 24; ++i) crowded.push_back({i, QStringLiteral("Shri Ganesh Stores %1").arg(i + 1), {}});
  crowded.push_back({24, "Shree Ganesh Stores", {}});
  const auto full = rankEntitySearch(query, crowded);
  ASSERT_EQ(full.size(), 25u);
  EXPECT_EQ(full[24].tier, EntitySearchTier::phonetic);
  // Keeps positions 0 to 19 and cuts the variant at position 24. The warning replaces the tier of
  // the first match only, whose value and score stay as they were; the loop below therefore starts
  // at 1.
  const auto limited = rankEntitySearch(query, crowded, {.limit = 20});
  ASSERT_EQ(limited.size(), 20u);
  EXPECT_EQ(limited[0].tier, EntitySearchTier::phoneticCollision);
  EXPECT_EQ(limited[0].value, full[0].value);
  EXPECT_EQ(limited[0].score, full[0].score);
  for (std::size_t k = 1; k < limited.size(); ++k) EXPECT_EQ(limited[k].tier, full[k].tier);
  // Without a limit nothing is cut off, so nothing is flagged; a limit of 0 gives nothing.
  EXPECT_NE(full[0].tier, EntitySearchTier::phoneticCollision);
  EXPECT_TRUE(rankEntitySearch(query, crowded, {.limit = 0}).empty());
  // The limit equals the number of matches, so nothing is cut and the first tier must stay
  // unchanged.
  EXPECT_EQ(rankEntitySearch(query, crowded, {.limit = 25})[0].tier, full[0].tier);
}

TEST(Ranking, TakesAnyRangeAndReadsItOnce) {
  int reads = 0;
  const Candidates list = candidates({"Mehta Hardware", "Shah Traders"});
  // The view builds a new candidate on each read. A pointer to a wording, as RankingScratch holds,
  // stays valid only while the candidate that was read is kept.
  auto view = list | std::views::transform([&](const EntitySearchCandidate<int>& c) {
                ++reads;
                return c;
              });
  const auto matches = rankEntitySearch(QStringLiteral("mehta"), view);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].value, 0);
  // One read for each of the two candidates; a second pass over the range would make it 4.
  EXPECT_EQ(reads, 2);
}

}  // namespace ranking_test
}  // namespace entity_search
