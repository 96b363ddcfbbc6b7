// Washed text, compact form and tokens; the bounded cache, alone and shared between threads.
#include <QRandomGenerator>
#include <thread>

#include "entity_search/prepared_text.h"
#include "entity_search/tests/search_test_support.h"
#include "entity_search/text_arena.h"

namespace entity_search {
namespace text_preparation_test {

using namespace testing_support;

// Checks that the washed, compact and token forms of a text agree, and that caching them does not
// change what a ranking returns. A table of literal cases fixes the forms, then seeded random
// texts check the relations between them. The cache tests fill a cache up to its character or
// entry bound and go on preparing through it. The ranking tests run kQueries over a seeded book
// from mixedBook with different caches or none and compare the match lists, the last one from
// three threads on one cache.
struct TextCase {
  const char* raw;
  const char* washed;
  const char* compact;
  QStringList tokens;
};

TEST(TextPreparation, WashCompactAndTokens) {
  // Washing turns a run of separators into one space and trims the ends, so "  M/s
  // MEHTA-HARDWARE" becomes "m s mehta hardware". Tokens split further than washed words do:
  // "Shop12B" stays one washed word but gives shop, 12 and b.
  const TextCase cases[] = {
      {"Sharma & Sons, Pvt. Ltd.", "sharma sons pvt ltd", "sharmasonspvtltd", {"sharma", "sons", "pvt", "ltd"}},
      {"  M/s  MEHTA-HARDWARE\t\n", "m s mehta hardware", "msmehtahardware", {"m", "s", "mehta", "hardware"}},
      {"Shop12B", "shop12b", "shop12b", {"shop", "12", "b"}},
      {"---", "", "", {}},
      {"", "", "", {}},
      // Marks stay with their letters; Devanagari has no case.
      {"\u0936\u094d\u0930\u0940 \u0917\u0923\u0947\u0936 \u091f\u094d\u0930\u0947\u0921\u0930\u094d\u0938",
       "\u0936\u094d\u0930\u0940 \u0917\u0923\u0947\u0936 \u091f\u094d\u0930\u0947\u0921\u0930\u094d\u0938",
       "\u0936\u094d\u0930\u0940\u0917\u0923\u0947\u0936\u091f\u094d\u0930\u0947\u0921\u0930\u094d\u0938",
       {"\u0936\u094d\u0930\u0940", "\u0917\u0923\u0947\u0936", "\u091f\u094d\u0930\u0947\u0921\u0930\u094d\u0938"}},
      // Devanagari digits are numbers, and split from letters like ASCII ones.
      {"\u0926\u0941\u0915\u093e\u0928\u0967\u0968", "\u0926\u0941\u0915\u093e\u0928\u0967\u0968",
       "\u0926\u0941\u0915\u093e\u0928\u0967\u0968", {"\u0926\u0941\u0915\u093e\u0928", "\u0967\u0968"}},
      {"\u00c9COLE N\u00b02 \u2014 \u00bd", "\u00e9cole n 2 \u00bd", "\u00e9colen2\u00bd", {"\u00e9cole", "n", "2", "\u00bd"}},
      // A letter outside the basic plane is one letter, kept whole.
      {"\U0001D400bc-9", "\U0001D400bc 9", "\U0001D400bc9", {"\U0001D400bc", "9"}},
  };
  // One cache serves the whole table, so later cases are prepared while the entries of earlier
  // ones are present.
  EntitySearchTextPreparation cache;
  for (const TextCase& c : cases) {
    const QString raw = QString::fromUtf8(c.raw);
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(washEntitySearchText(raw), QString::fromUtf8(c.washed));
    EXPECT_EQ(compactEntitySearchText(raw), QString::fromUtf8(c.compact));
    const PreparedSearchText p = cache.prepare(raw);
    EXPECT_EQ(p.washed, QString::fromUtf8(c.washed));
    EXPECT_EQ(p.compact, QString::fromUtf8(c.compact));
    EXPECT_EQ(p.tokens, c.tokens);
    EXPECT_EQ(cache.prepare(raw), p);  // and again from the cache
  }
}

// No literal results here, only relations: compact is washed without its spaces, the tokens joined
// give compact, and washed has no space at either end nor two in a row.
TEST(TextPreparation, RandomTextsKeepTheFormsConsistent) {
  // ASCII runs, Devanagari with marks, a capital that lower-cases to two units, a letter outside the
  // basic plane, an unpaired surrogate, numbers of other scripts and separators.
  const QStringList pieces = {"a", "B", "z9", " ", "&", "-", ".", "12", "\u0936\u094d", "\u0967", "\u0130",
                              "\U0001D400", QString(QChar(0xD800)), "\u00bd", "\u00c9", "/", "\t"};
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  QRandomGenerator rng(99);
  EntitySearchTextPreparation cache;
  for (int round = 0; round < 3000; ++round) {
    QString raw;
    // The upper end is exclusive: 0 to 11 pieces, or 0 to 149 in one round out of ten. Zero pieces
    // bring in the empty text.
    const int n = int(rng.bounded(round % 10 == 0 ? 150 : 12));  // some with more tokens than fit inline
    for (int i = 0; i < n; ++i) raw += pieces[int(rng.bounded(pieces.size()))];
    const PreparedSearchText p = cache.prepare(raw);
    ASSERT_EQ(p.washed, washEntitySearchText(raw));
    // remove edits in place and p is const, so it works on a copy.
    ASSERT_EQ(p.compact, QString(p.washed).remove(u' '));
    ASSERT_EQ(p.tokens.join(QString()), p.compact);
    ASSERT_FALSE(p.washed.startsWith(u' ') || p.washed.endsWith(u' ') || p.washed.contains(QStringLiteral("  ")));
  }
}

// Spaces are what makes this hard: "ab 1" and "ab1" have the same compact form and the same token
// texts, yet their washed texts differ. The comparison must still see where the spaces stood.
TEST(TextPreparation, WashedComparisonsNeedOnlyCompactAndTokens) {
  // Few pieces, so equal and prefix washed texts are common, with spaces in different places.
  const QStringList pieces = {"ab", "a", "b", "1", " ", "-", "\u0936\u094d", "\u00c9"};
  QRandomGenerator rng(5);
  auto randomText = [&] {
    QString s;
    const int n = int(rng.bounded(7));
    for (int i = 0; i < n; ++i) s += pieces[int(rng.bounded(pieces.size()))];
    return s;
  };
  int equal = 0, prefix = 0;
  for (int round = 0; round < 20000; ++round) {
    const QString a = randomText(), b = randomText();
    // Declared before pa and pb, so that it outlives prepared texts that may point into it.
    detail::TextArena arena;
    const detail::PreparedText pa = detail::prepareText(a, arena, nullptr, {false, false, false});
    const detail::PreparedText pb = detail::prepareText(b, arena, nullptr, {false, false, false});
    const QString wa = washEntitySearchText(a), wb = washEntitySearchText(b);
    // Deciding the empty case first keeps the answer independent of how startsWith treats null
    // strings.
    const bool startsWith = wa.isEmpty() || wb.startsWith(wa);  // every text begins with the empty one
    ASSERT_EQ(detail::sameWashed(pa, pb), wa == wb) << a.toStdString() << " | " << b.toStdString();
    ASSERT_EQ(detail::washedBeginsWith(pb, pa), startsWith) << a.toStdString() << " | " << b.toStdString();
    equal += wa == wb;
    // Strict prefixes only; equal pairs are counted apart, so each bound below speaks for its own
    // case.
    prefix += startsWith && wa != wb;
  }
  // Guards the test itself: if a change to the pieces made such pairs rare, the asserts above
  // would pass while comparing almost nothing but unrelated texts.
  EXPECT_GT(equal, 500);
  EXPECT_GT(prefix, 500);
}

TEST(TextPreparation, CacheCountsCharactersAndStopsAtItsBounds) {
  EntitySearchTextPreparation cache;
  cache.prepare(QStringLiteral("Sharma & Sons"));  // raw 13 + washed 11 + compact 10 + tokens 10
  EXPECT_EQ(cache.entryCount(), 1);
  EXPECT_EQ(cache.usedCharacters(), 44);
  // A hit costs nothing: the same raw text again leaves the count at 44.
  cache.prepare(QStringLiteral("Sharma & Sons"));
  EXPECT_EQ(cache.usedCharacters(), 44);

  // 100,000 letters cost 400,000: two fit, a third does not, a small text still does.
  const QString big1(100000, u'a'), big2(100000, u'b'), big3(100000, u'c');
  cache.prepare(big1);
  cache.prepare(big2);
  EXPECT_EQ(cache.usedCharacters(), 44 + 800000);
  EXPECT_EQ(cache.prepare(big3).compact, big3);  // prepared all the same
  // The refusal concerns big3 alone and does not close the cache. The figures need kMaxCharacters
  // to be at least 800,052, the total after "Om", and below 1,200,044, the total with big3.
  EXPECT_EQ(cache.entryCount(), 3);
  cache.prepare(QStringLiteral("Om"));  // 2 + 2 + 2 + 2
  EXPECT_EQ(cache.entryCount(), 4);
  EXPECT_EQ(cache.usedCharacters(), 44 + 800000 + 8);
  EXPECT_LE(cache.usedCharacters(), EntitySearchTextPreparation::kMaxCharacters);
}

TEST(TextPreparation, AFullCacheStoresNothingMoreAndStillPrepares) {
  EntitySearchTextPreparation cache;
  // The fillers are distinct and short, so the entry bound is reached before the character bound
  // and the last 500 find no room.
  for (int i = 0; i < EntitySearchTextPreparation::kMaxEntries + 500; ++i)
    cache.prepare(QStringLiteral("Filler %1").arg(i));
  EXPECT_EQ(cache.entryCount(), EntitySearchTextPreparation::kMaxEntries);
  // The entry count alone would also fit a cache that swaps old texts for new ones; an unchanged
  // character total as well shows that nothing was exchanged for a text of another size.
  const std::int64_t used = cache.usedCharacters();
  const PreparedSearchText p = cache.prepare(QStringLiteral("Shop12B, Mehta & Co."));
  EXPECT_EQ(p.washed, "shop12b mehta co");
  EXPECT_EQ(p.tokens, QStringList({"shop", "12", "b", "mehta", "co"}));
  EXPECT_EQ(cache.entryCount(), EntitySearchTextPreparation::kMaxEntries);
  EXPECT_EQ(cache.usedCharacters(), used);
}

// Names come from 9 * 6 * 5 = 270 combinations and so repeat often, while each alias holds its
// index and is distinct. A book of 12,000 thus has 9,000 aliases plus at most 270 different names.
// With the fixed seed, a smaller book is the beginning of a larger one.
Candidates mixedBook(int count) {
  const QStringList first = {"Shree", "Sri", "Mehta", "Agarwal", "Agrawal", "Patel", "M/s Shah", "Laxmi", "Lakshmi"};
  const QStringList second = {"Hardware", "Traders", "& Sons", "Stores", "Enterprises Pvt Ltd", "Agencies"};
  const QStringList third = {"", " Pune", " Delhi", " 2", " Nashik"};
  Candidates out;
  QRandomGenerator rng(7);
  for (int i = 0; i < count; ++i) {
    const QString name = first[int(rng.bounded(first.size()))] + u' ' + second[int(rng.bounded(second.size()))] +
                         third[int(rng.bounded(third.size()))];
    QStringList aliases;
    // Indexes 0, 1 and 2 of each four get an alias and 3 gets none, so both kinds of candidate are
    // ranked.
    if (i % 4 != 3) aliases.append(QStringLiteral("Alias %1 %2").arg(i).arg(name));
    out.push_back({i, name, aliases});
  }
  return out;
}

// Plain names, spelling variants, a swapped pair of letters, an alias with its number and a
// two-letter start, so that the rankings go through different kinds of match. The thread test
// picks entries by position.
const QStringList kQueries = {"mehta hardware",  "Shri Laxmi Traders", "agrawal hardware pune", "patel & sons",
                              "m/s shah",        "Mehta Hardware Pvt Ltd", "laksmi", "sri lakshmi stores 2",
                              "Alias 12", "hardwaer", "sh"};

// In this namespace a plain call finds this form, which hides the three-argument one of
// testing_support. A failed assert leaves only this helper, so the caller goes on to its next
// comparison.
void expectSame(const std::vector<EntitySearchMatch<int>>& a, const std::vector<EntitySearchMatch<int>>& b) {
  // Sizes first, since the loop indexes b by the positions of a.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    ASSERT_EQ(a[k].value, b[k].value) << k;
    ASSERT_EQ(a[k].score, b[k].score) << k;
    ASSERT_EQ(a[k].tier, b[k].tier) << k;
    ASSERT_EQ(a[k].wording, b[k].wording) << k;
  }
}

TEST(TextPreparation, FullCacheRanksLikeAnEmptyOne) {
  const Candidates book = mixedBook(12000);  // more wordings than the cache may hold
  EntitySearchTextPreparation filled;
  // These results are dropped; the pass is there to fill the cache with as many of the book's
  // texts as it takes.
  for (const QString& q : kQueries) rankEntitySearch(q, book, {.preparation = &filled});
  EXPECT_EQ(filled.entryCount(), EntitySearchTextPreparation::kMaxEntries);
  EXPECT_LE(filled.usedCharacters(), EntitySearchTextPreparation::kMaxCharacters);

  // A cache full of texts that are none of these.
  EntitySearchTextPreparation unrelated;
  // The fillers take every entry, so the book's wordings find no room and are prepared again in
  // each call.
  for (int i = 0; i < EntitySearchTextPreparation::kMaxEntries; ++i)
    unrelated.prepare(QStringLiteral("Unrelated %1").arg(i));

  for (const QString& q : kQueries) {
    SCOPED_TRACE(q.toStdString());
    // Made anew for each query, so no query profits from texts that an earlier one left behind.
    EntitySearchTextPreparation empty;
    const auto fresh = rankEntitySearch(q, book, {.limit = 20, .preparation = &empty});
    expectSame(rankEntitySearch(q, book, {.limit = 20, .preparation = &filled}), fresh);
    expectSame(rankEntitySearch(q, book, {.limit = 20, .preparation = &unrelated}), fresh);
    // No cache at all is the fourth state that has to give the same list.
    expectSame(rankEntitySearch(q, book, {.limit = 20}), fresh);
  }
}

TEST(TextPreparation, TextsPreparedForOneCallRankLikeKeptOnes) {
  // Under the bound every text is kept (and fully prepared); without a cache none is.
  const Candidates book = mixedBook(2000);
  for (const QString& q : kQueries) {
    SCOPED_TRACE(q.toStdString());
    EntitySearchTextPreparation cache;
    const auto kept = rankEntitySearch(q, book, {.preparation = &cache});
    // At most 1,500 aliases, 270 names and the query are stored. Were the bound reached, some
    // texts would not be kept and the comparison would no longer be between kept and unkept texts.
    ASSERT_LT(cache.entryCount(), EntitySearchTextPreparation::kMaxEntries);
    expectSame(rankEntitySearch(q, book), kept);
  }
}

TEST(TextPreparation, OneCacheSharedByTwoThreads) {
  const Candidates book = mixedBook(3000);
  // Worked out on one thread without a cache before the others start, and only read after that, so
  // the workers need no lock for it.
  std::vector<std::vector<EntitySearchMatch<int>>> expected;
  for (const QString& q : kQueries) expected.push_back(rankEntitySearch(q, book));

  // A worker ranks the long list while the "UI" thread types and prepares single texts, on one cache that
  // fills up part-way through.
  EntitySearchTextPreparation shared;
  // Three threads add to it. They count instead of asserting, and the test checks the total once
  // they have ended.
  std::atomic<int> mismatches = 0;
  auto worker = [&](int offset) {
    for (int round = 0; round < 6; ++round)
      for (int k = 0; k < kQueries.size(); ++k) {
        // Offsets 0 and 5 make the two workers start at different queries, so they tend to ask the
        // cache for different texts at the same time.
        const int q = (k + offset) % int(kQueries.size());
        const auto got = rankEntitySearch(kQueries[q], book, {.preparation = &shared});
        bool same = got.size() == expected[std::size_t(q)].size();
        // same also guards the index: with unequal sizes the loop does not start.
        for (std::size_t m = 0; same && m < got.size(); ++m)
          same = got[m].value == expected[std::size_t(q)][m].value && got[m].tier == expected[std::size_t(q)][m].tier;
        if (!same) ++mismatches;
      }
  };
  std::thread a(worker, 0);
  std::thread b(worker, 5);
  std::thread c([&] {
    // 9,000 distinct typed texts beside the 2,250 aliases of the book are what fills the cache
    // while the rankings run.
    for (int i = 0; i < 9000; ++i)
      if (shared.prepare(QStringLiteral("Typed %1").arg(i)).compact != QStringLiteral("typed%1").arg(i)) ++mismatches;
  });
  // The threads hold references to locals of this test, and destroying a std::thread that was not
  // joined ends the program, so all three are joined before anything is checked.
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(shared.entryCount(), EntitySearchTextPreparation::kMaxEntries);
}

}  // namespace text_preparation_test
}  // namespace entity_search
