// The score and tier one wording earns, and the measures behind them checked against plain oracles.
#include <QRandomGenerator>
#include <limits>
#include <map>

#include "entity_search/tests/search_test_support.h"
#include "entity_search/text_measures.h"
#include "entity_search/text_ops.h"
#include "entity_search/token_assignment.h"

namespace entity_search {
namespace wording_score_test {

using namespace testing_support;

// Fixes the score and tier one wording earns for a query, then checks the measures behind them
// against simpler versions. The literal cases go through scoreOne, which ranks a list of one
// candidate, so they exercise the whole ranking path. Edit distance and Dice are compared with
// osaOracle and diceOracle on seeded random words, and two library routines for assigning typo
// pairs must agree with each other. Very long tokens and forty-word names cover large input.
struct ScoreCase {
  const char* query;
  const char* wording;
  std::optional<double> score;  // none: the candidate does not match
  EntitySearchTier tier;
};

TEST(WordingScore, EachStepGivesItsScoreAndTier) {
  using enum EntitySearchTier;
  // Rows without a score carry a tier only to fill the struct; the loop moves on before reading
  // it. The 20.0 / 26.0 is a Dice value: "omsairamtraders" and "omsairumtraders" have 13 trigrams
  // each, the changed letter spoils 3, and 2 * 10 / 26 remains.
  const ScoreCase cases[] = {
      {"Mehta Hardware", "MEHTA-HARDWARE", 1.0, exact},
      {"Mehta Hardware", "MehtaHardware", 0.98, compact},
      {"Mehta Hardware Pvt Ltd", "Mehta Hardware Private Limited", 0.97, compact},
      {"Mehta Hard", "Mehta Hardware", 0.95, compact},
      {"hardware mehta", "Mehta Hardware", 0.93, tokenPrefix},
      {"ehta hard", "Mehta Hardware", 0.90, tokenPrefix},
      {"Delhi Mehta Hardware", "Mehta Hardware", 0.73, phraseFallback},
      {"Shree 2 Brothers", "Shree Two Brothers", std::min(0.79, 0.82 - 0.03 * 0), tokenTypo},
      {"Agarwal Hardwaer", "Agarwal Hardware", 0.88 - 0.03 * 1, tokenTypo},
      {"Agarwl Hardwaer", "Agarwal Hardware", 0.88 - 0.03 * 2, tokenTypo},
      {"Om Sai Ram Traders", "Om Sai Rum Traders", 0.68 + 0.12 * (20.0 / 26.0), phraseFallback},
      // A number of the query that the wording lacks keeps the candidate out, prefix or not.
      {"Gupta 12", "Gupta 123 Stores", std::nullopt, exact},
      // One exact anchor is not enough to hear "2" as "two".
      {"2 Brothers", "Two Brothers", std::nullopt, exact},
      // A one-word core is not business-anchored: no corporate equivalence.
      {"ABC Pvt Ltd", "ABC Private Limited", std::nullopt, exact},
      // 12 has a spoken word, but a different number never pairs with it.
      {"Shop 12 Mehta Traders", "Shop 13 Mehta Traders", std::nullopt, exact},
      // 01 and 1 are different numbers.
      {"Gala 01 Mehta", "Gala 1 Mehta", std::nullopt, exact},
      {"Mehta Hardware", "--- & ---", std::nullopt, exact},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " / " + c.wording);
    const auto m = scoreOne(QString::fromUtf8(c.query), QString::fromUtf8(c.wording));
    // Checked before either optional is read, so a match that should not be there, or a missing
    // one, stops the test here.
    ASSERT_EQ(m.has_value(), c.score.has_value());
    if (!m) continue;
    EXPECT_EQ(m->score, *c.score);  // exactly the double the formula gives
    EXPECT_EQ(m->tier, c.tier);
    EXPECT_EQ(m->wording, QString::fromUtf8(c.wording));
  }
}

TEST(WordingScore, EqualScoresOfOneCandidateKeepTheEarlierTier) {
  // The long alias earns 0.73 as a typo with a spoken number; "2 Brothers" earns 0.73 as a loose phrase.
  const QString query = QStringLiteral("Shree 2 Brothers Tradrs Agncy");
  const QString typo = QStringLiteral("Shree Twoo Brothers Traders Agency");
  const QString phrase = QStringLiteral("2 Brothers");
  // Each wording is first scored alone. If the two scores drifted apart, the loop below would no
  // longer test a tie.
  ASSERT_EQ(scoreOne(query, typo)->score, 0.73);
  ASSERT_EQ(scoreOne(query, typo)->tier, EntitySearchTier::tokenTypo);
  ASSERT_EQ(scoreOne(query, phrase)->score, 0.73);
  ASSERT_EQ(scoreOne(query, phrase)->tier, EntitySearchTier::phraseFallback);
  // Both orders are tried, so the typo wording has to win by its tier and not by standing first or
  // by being the name.
  for (const auto& [name, alias] : {std::pair{phrase, typo}, std::pair{typo, phrase}}) {
    const auto m = scoreOne(query, name, {alias});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tier, EntitySearchTier::tokenTypo);
    EXPECT_EQ(m->wording, typo);
  }
}

TEST(WordingScore, TypoScoresFollowTheEditCount) {
  // One swap per word: 0 to 5 edits over six long words, then the floor.
  const QString wording = QStringLiteral("Kulkarni Deshmukh Siddhivinayak Enterprises Marketing Distributors");
  const QStringList typos = {"Kulkarin", "Deshmkuh", "Siddhivinayka", "Enterpriess", "Marketign", "Distributosr"};
  const QStringList words = wording.split(u' ');
  // Indexed by the number of edits. Five edits would give 0.88 - 0.15 = 0.73, which lies under the
  // floor of 0.74, so five and six score alike. The values are written as the formula because a
  // rounded literal such as 0.85 could differ in the last bit.
  const double expected[] = {1.0, 0.88 - 0.03 * 1, 0.88 - 0.03 * 2, 0.88 - 0.03 * 3, 0.88 - 0.03 * 4, 0.74, 0.74};
  for (int edits = 1; edits <= 6; ++edits) {
    QStringList q = words;
    // Only the first words are replaced; the rest stay exact, so the edit count equals the loop
    // variable.
    for (int k = 0; k < edits; ++k) q[k] = typos[k];
    const auto m = scoreOne(q.join(u' '), wording);
    ASSERT_TRUE(m) << edits;
    EXPECT_EQ(m->tier, EntitySearchTier::tokenTypo) << edits;
    EXPECT_EQ(m->score, expected[edits]) << edits;
  }
}

// Plain full-matrix optimal string alignment, written independently of the library's.
int osaOracle(const QString& a, const QString& b) {
  const int n = int(a.size()), m = int(b.size());
  // d[i][j] is the distance between the first i units of a and the first j of b. The first row and
  // column are pure insertions or deletions.
  std::vector<std::vector<int>> d(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1)));
  for (int i = 0; i <= n; ++i) d[i][0] = i;
  for (int j = 0; j <= m; ++j) d[0][j] = j;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap builds on the cell before both letters, so nothing can be put between them
      // afterwards. That is why "ca" to "abc" costs 3 and not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

// Counts shared runs of three units with their repeats: "aaaa" holds "aaa" twice and "aaa" holds
// it once, so there is one hit and the result is 2 * 1 / (2 + 1).
double diceOracle(const QString& a, const QString& b) {
  if (a == b) return 1.0;
  // Also keeps the division below from being 0 / 0 when both texts have two units.
  if (a.size() < 3 || b.size() < 3) return 0.0;
  std::map<QString, int> counts;
  for (int i = 0; i + 2 < a.size(); ++i) ++counts[a.mid(i, 3)];
  int hits = 0;
  for (int i = 0; i + 2 < b.size(); ++i)
    if (counts[b.mid(i, 3)] > 0) {
      // A run is used up by its hit, so a repeat in b needs a repeat in a.
      --counts[b.mid(i, 3)];
      ++hits;
    }
  // The same operations in the same order as the library's formula, which lets the test compare
  // the doubles with ==.
  return 2.0 * hits / double((a.size() - 2) + (b.size() - 2));
}

// Lengths run from 0 to maxLength inclusive, so empty words occur too.
QString randomWord(QRandomGenerator& rng, int maxLength) {
  const char16_t alphabet[] = u"abcab\u0936\u094d";  // few letters, so near-misses are common
  QString s;
  const int n = int(rng.bounded(maxLength + 1));
  // Seven is the number of letters without the closing zero of the literal. a and b stand in it
  // twice and so come up twice as often as the others.
  for (int i = 0; i < n; ++i) s.append(QChar(alphabet[rng.bounded(7)]));
  return s;
}

TEST(WordingScore, EditDistanceAndDiceAgreeWithOracles) {
  EXPECT_EQ(detail::damerauLevenshtein(u"ca", u"abc"), 3);  // a swapped pair is not edited again
  EXPECT_EQ(detail::damerauLevenshtein(u"hardwaer", u"hardware"), 1);
  EXPECT_EQ(detail::damerauLevenshtein(u"", u"abc"), 3);
  QRandomGenerator rng(2207);
  for (int round = 0; round < 20000; ++round) {
    const QString a = randomWord(rng, 9), b = randomWord(rng, 9);
    const int full = osaOracle(a, b);
    ASSERT_EQ(detail::damerauLevenshtein(a, b), full) << a.toStdString() << " " << b.toStdString();
    for (int limit = 0; limit <= 3; ++limit) {
      // Within the limit the result must be exact; beyond it the only promise is a value above the
      // limit, so callers must not read that value as a distance.
      const int bounded = detail::boundedDamerauLevenshtein(a, b, limit);
      if (full <= limit)
        ASSERT_EQ(bounded, full) << a.toStdString() << " " << b.toStdString() << " limit " << limit;
      else
        ASSERT_GT(bounded, limit) << a.toStdString() << " " << b.toStdString() << " limit " << limit;
    }
    const double dice = diceOracle(a, b);
    ASSERT_EQ(detail::ngramDice(a, b), dice);
    // The same kind of promise: exact from the floor upwards, and below it merely some value under
    // the floor.
    const double got = detail::TrigramProfile(a).diceAtLeast(b, 0.72);
    if (dice >= 0.72)
      ASSERT_EQ(got, dice);
    else
      ASSERT_LT(got, 0.72);
  }
}

TEST(WordingScore, ContainmentAgreesWithPlainSearch) {
  QRandomGenerator rng(77);
  for (int round = 0; round < 20000; ++round) {
    QString text, part;
    // part has 1 to 4 letters and text 0 to 39, so a part longer than its text is covered, and an
    // empty text too.
    const int n = int(rng.bounded(40)), m = 1 + int(rng.bounded(4));
    for (int i = 0; i < n; ++i) text.append(QChar(u'a' + rng.bounded(3)));
    for (int i = 0; i < m; ++i) part.append(QChar(u'a' + rng.bounded(3)));
    ASSERT_EQ(detail::containsText(text, part), text.contains(part)) << text.toStdString() << " " << part.toStdString();
  }
}

TEST(WordingScore, LongTokensStayCheapAndBounded) {
  // A full table for these lengths would need about 40 billion cells; a band of limit 2 needs five
  // per row.
  const QString a(200000, u'a');
  QString b = a;
  b[100000] = u'b';
  // One substitution in the middle. Limit 2 matters, because limits of 0 and 1 take a shortcut
  // that fills no table.
  EXPECT_EQ(detail::boundedDamerauLevenshtein(a, b, 2), 1);
  // The lengths differ by 10, so this is answered without comparing letters.
  EXPECT_GT(detail::boundedDamerauLevenshtein(a, QString(199990, u'a'), 2), 2);
}

// Only the totals are compared, not the chosen pairs, because several assignments may share the
// best cost.
TEST(WordingScore, AssignmentSearchMatchesMinimumCostMatching) {
  QRandomGenerator rng(41);
  for (int round = 0; round < 5000; ++round) {
    const int wordingCount = 1 + int(rng.bounded(7));
    // Never more query words than wording words, and at most six.
    const int queryCount = 1 + int(rng.bounded(std::min(wordingCount, 6)));
    std::vector<std::vector<detail::PairChoice>> pairs(static_cast<std::size_t>(queryCount));
    for (auto& list : pairs) {
      // A third of the pairs are left out on average, so some rounds have no full assignment and
      // both routines must say so.
      for (int j = 0; j < wordingCount; ++j)
        if (rng.bounded(3) != 0) list.push_back({j, int(rng.bounded(3)), rng.bounded(4) == 0});
      // Pairs that are not spoken come first, and within each group the cheaper ones; equal pairs
      // keep the order of the wording words.
      std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) {
        return x.spoken != y.spoken ? !x.spoken : x.edits < y.edits;
      });
    }
    const auto search = detail::bestTypoAssignment(pairs, wordingCount);
    const auto matching = detail::bestTypoAssignmentByMatching(pairs, wordingCount);
    ASSERT_EQ(search.has_value(), matching.has_value()) << round;
    if (!search) continue;
    ASSERT_EQ(search->edits, matching->edits) << round;
    ASSERT_EQ(search->spoken, matching->spoken) << round;
  }
}

TEST(WordingScore, ManyTokensAreAssignedWithoutBlowingUp) {
  // Forty query words against forty-one wording words, each close to many others: the matching path.
  QStringList q, w;
  // "wordax" is one swap from "wordxa". The letters start again after 26, so 14 words on each side
  // appear twice and the assignment has ties.
  for (int i = 0; i < 40; ++i) {
    q.append(QStringLiteral("word%1x").arg(QChar(u'a' + i % 26)));
    w.append(QStringLiteral("wordx%1").arg(QChar(u'a' + i % 26)));
  }
  w.append(QStringLiteral("extra"));
  const auto m = scoreOne(q.join(u' '), w.join(u' '));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->tier, EntitySearchTier::tokenTypo);
  EXPECT_EQ(m->score, 0.74);  // one swap per word: far past the floor
}

}  // namespace wording_score_test
}  // namespace entity_search
