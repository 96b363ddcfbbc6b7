// Spelling variants of Indian name words and masters that differ only in a trailing qualifier.
#include "entity_search/tests/search_test_support.h"
#include "entity_search/word_tables.h"

namespace entity_search {
namespace phonetic_siblings_test {

using namespace testing_support;

struct Group {
  const char* canonical;
  std::vector<const char*> spellings;
};

const std::vector<Group>& groups() {
  static const std::vector<Group> g = {
      {"shree", {"shree", "shri", "sri", "sree"}},
      {"laxmi", {"laxmi", "lakshmi"}},
      {"krishna", {"krishna", "krushna"}},
      {"chaudhary", {"chaudhary", "choudhary", "chowdhary"}},
      {"agarwal", {"agarwal", "agrawal", "agarwala", "aggarwal"}},
      {"mohammad", {"mohammad", "mohammed", "mohd"}},
      {"deepak", {"deepak", "dipak"}},
      {"prakash", {"prakash", "parkash"}},
      {"vishwakarma", {"vishwakarma", "vishvakarma"}},
      {"singh", {"singh", "sinh"}},
      {"mahavir", {"mahavir", "mahaveer", "mahabir"}},
      {"jay", {"jay", "jai"}},
      {"gurukripa", {"gurukripa", "gurukrupa"}},
      {"kripa", {"kripa", "krupa"}},
      {"chauhan", {"chauhan", "chavhan", "chouhan"}},
      {"siddhi", {"siddhi", "sidhhi"}},
      {"riddhi", {"riddhi", "ridhi"}},
      {"pooja", {"pooja", "puja"}},
      {"aarti", {"aarti", "arti"}},
      {"gauri", {"gauri", "gouri", "gowri"}},
      {"rajendra", {"rajendra", "rajinder"}},
      {"ravindra", {"ravindra", "ravinder"}},
      {"anand", {"anand", "aanand"}},
      {"srinivasa", {"srinivasa", "sreenivasa"}},
      {"kartik", {"kartik", "karthik"}},
      {"mahalaxmi", {"mahalaxmi", "mahalakshmi"}},
      {"kishan", {"kishan", "kisan"}},
  };
  return g;
}

TEST(Phonetic, TheTwentySevenGroups) {
  ASSERT_EQ(groups().size(), 27u);
  EXPECT_EQ(detail::phoneticGroupCount(), 27);
  for (const Group& g : groups()) {
    for (const char* s : g.spellings) {
      SCOPED_TRACE(s);
      const auto group = detail::phoneticGroupOf(QString::fromLatin1(s));
      ASSERT_GE(group, 0);
      EXPECT_EQ(detail::phoneticCanonicalText(group), QString::fromLatin1(g.canonical));
      // Every other spelling of the group, typed in place of this one, finds the master as a variant.
      for (const char* other : g.spellings) {
        if (std::string(other) == s) continue;
        const QString query = QStringLiteral("%1 Textiles").arg(QString::fromLatin1(other));
        const QString name = QStringLiteral("%1 Textiles").arg(QString::fromLatin1(s));
        const auto m = scoreOne(query, name);
        ASSERT_TRUE(m) << other;
        EXPECT_EQ(m->tier, EntitySearchTier::phonetic) << other;
        EXPECT_EQ(m->score, 0.8) << other;
      }
    }
  }
  // Tokens are looked up exactly as tokenised: nothing else, and no folding of marks or near spellings.
  for (const char* s : {"shrii", "laksmi", "agarwall", "singhania", "jays", "\u015bri"})
    EXPECT_LT(detail::phoneticGroupOf(QString::fromUtf8(s)), 0) << s;
}

struct ChoiceCase {
  const char* query;
  const char* wording;
  bool phoneticMatch;
};

TEST(Phonetic, SafeChoicesBecomePhoneticMatches) {
  const ChoiceCase cases[] = {
      {"Shri Ganesh Stores", "Shree Ganesh Stores", true},  // one substitution, two kept
      {"Shri Stores", "Sree Stores", true},
      {"Shri", "Sree", false},  // one substitution, nothing kept, one form
      {"Sri Laxmi", "Shree Lakshmi", true},  // two substitutions of two different forms
      {"Sri Shri", "Shree Sree", false},     // two substitutions of one form, nothing kept
      {"Sri Laxmi Mohd", "Shree Lakshmi Mohammed", false},  // three substitutions never are
      {"Shri Ganesh", "Shree Ganesh Stores", true},          // the wording may go on
      {"Shri Ganesh", "Shree Ganesh 2", false},              // but not with a number
      {"Ganesh Shri", "Shree Ganesh", false},                // positions must line up
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " / " + c.wording);
    const auto m = scoreOne(QString::fromUtf8(c.query), QString::fromUtf8(c.wording));
    EXPECT_EQ(m.has_value(), c.phoneticMatch);
    if (m && c.phoneticMatch) {
      EXPECT_EQ(m->tier, EntitySearchTier::phonetic);
      EXPECT_EQ(m->score, 0.8);
    }
  }
}

TEST(Phonetic, AnExactNameElsewhereSuppressesVariants) {
  const Candidates list = candidates({"Shree Ganesh Stores", "Shri Ganesh Stores"});
  const auto matches = rankEntitySearch(QStringLiteral("Shri Ganesh Stores"), list);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].value, 1);
  EXPECT_EQ(matches[0].tier, EntitySearchTier::exact);
}

TEST(QualifierSiblings, BaseNameWithBranchesGivesNoClearWinner) {
  const Candidates list = candidates({"Mehta Hardware", "Mehta Hardware Delhi", "Mehta Hardware Pune"});
  const QString query = QStringLiteral("Mehta Hardware Delhi");
  const auto matches = rankEntitySearch(query, list);
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(wordingsOf(matches), QStringList({"Mehta Hardware Delhi", "Mehta Hardware", "Mehta Hardware Pune"}));
  const double scores[] = {1.0, 0.81, 0.81};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(matches[k].score, scores[k]);
    EXPECT_EQ(matches[k].tier, EntitySearchTier::qualifierSibling);
  }
  EXPECT_FALSE(hasClearEntitySearchWinner(matches, query));
  EXPECT_FALSE(hasClearEntitySearchWinner(matches, query, true));
}

TEST(QualifierSiblings, WhenTheyAreNotMarked) {
  // Two-token queries and queries ending in a number never make siblings.
  const Candidates list = candidates({"Mehta Hardware", "Mehta Hardware 2", "Mehta Hardware 3", "Mehta"});
  for (const char* q : {"Mehta Hardware 2", "Mehta Hardware"}) {
    for (const auto& m : rankEntitySearch(QString::fromLatin1(q), list))
      EXPECT_NE(m.tier, EntitySearchTier::qualifierSibling) << q << " " << m.wording.toStdString();
  }
  // A short first word with no strong anchor is no witness.
  const Candidates shortBase = candidates({"AB Co", "AB Co Pune"});
  for (const auto& m : rankEntitySearch(QStringLiteral("AB Co Delhi"), shortBase))
    EXPECT_NE(m.tier, EntitySearchTier::qualifierSibling) << m.wording.toStdString();
}

TEST(QualifierSiblings, CorporateSuffixesAndSpellingVariantsInTheBase) {
  // The base is witnessed through the corporate words' canonical forms.
  const Candidates corporate =
      candidates({"Mehta Hardware Pvt Ltd", "Mehta Hardware Private Limited Pune", "Shah Hardware Pvt Ltd Pune"});
  const auto m1 = rankEntitySearch(QStringLiteral("Mehta Hardware Private Limited Delhi"), corporate);
  QStringList siblings;
  for (const auto& m : m1)
    if (m.tier == EntitySearchTier::qualifierSibling) siblings.append(m.wording);
  EXPECT_EQ(siblings, QStringList({"Mehta Hardware Pvt Ltd", "Mehta Hardware Private Limited Pune"}));

  // A witness reached through a spelling variant marks its siblings as phonetic qualifier siblings.
  const Candidates variant = candidates({"Agarwal Hardware", "Agarwal Hardware Nashik"});
  const auto m2 = rankEntitySearch(QStringLiteral("Agrawal Hardware Pune"), variant);
  ASSERT_EQ(m2.size(), 2u);
  for (const auto& m : m2) {
    EXPECT_EQ(m.tier, EntitySearchTier::phoneticQualifierSibling) << m.wording.toStdString();
    EXPECT_EQ(m.score, 0.81);
  }
  EXPECT_FALSE(hasClearEntitySearchWinner(m2, QStringLiteral("Agrawal Hardware Pune")));
}

}  // namespace phonetic_siblings_test
}  // namespace entity_search
