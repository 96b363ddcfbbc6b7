// The fast paths of a search must rank exactly like the plain one: whole candidate lists kept prepared by
// the cache between searches (and never served stale once a list changed), and the character-set test
// that skips score steps a wording cannot pass.
#include <QRandomGenerator>

#include "entity_search/tests/search_test_support.h"
#include "entity_search/text_arena.h"
#include "entity_search/text_ops.h"
#include "entity_search/wording_score.h"

namespace entity_search {
namespace kept_list_test {

using namespace testing_support;

// Name words that meet every rule: spelling variants, corporate words, spoken numbers, digits, other
// scripts, marks, a letter outside the basic plane, an unpaired surrogate and separators.
const QStringList kWords = {"Shree", "Shri", "Sri", "Laxmi", "Lakshmi", "Mehta", "Hardware", "Hardwaer", "Agarwal",
                            "Agrawal", "Traders", "Stores", "Pvt", "Private", "Ltd", "Limited", "Co", "Company",
                            "Pune", "Delhi", "2", "Two", "12", "01", "1", "Brothers", "& Sons", "M/s",
                            "\u0936\u094d\u0930\u0940", "\u0917\u0923\u0947\u0936", "\u0967\u0968", "\u00c9cole",
                            "\u0130stanbul", "\U0001D400bc", QString(QChar(0xD800)), "-", ".", "Ka", "Kirana"};

QString randomName(QRandomGenerator& rng) {
  switch (rng.bounded(20)) {
    case 0: return QString();
    case 1: return QStringLiteral("  \t ");
    case 2: return QStringLiteral("-- / --");
    case 3: return QString(600 + int(rng.bounded(600)), u'a') + QStringLiteral(" Traders");
    default: break;
  }
  QString name;
  const int n = 1 + int(rng.bounded(5));
  for (int i = 0; i < n; ++i) {
    if (i) name += rng.bounded(6) == 0 ? QString() : QStringLiteral(" ");
    name += kWords[int(rng.bounded(kWords.size()))];
  }
  return name;
}

// What a user types: a prefix of a name, a name with one slip, a few words, or odd input.
QString randomQuery(QRandomGenerator& rng, const Candidates& book) {
  const QString& name = book[std::size_t(rng.bounded(int(book.size())))].name;
  switch (rng.bounded(8)) {
    case 0: return name.left(1 + int(rng.bounded(int(std::max<qsizetype>(name.size(), 1)))));
    case 1: {
      QString slip = name.left(60);
      if (slip.size() > 2) slip.remove(int(rng.bounded(int(slip.size()))), 1);
      return slip;
    }
    case 2: return name.toUpper();
    case 3: return QStringList({"", " ", "  ", "a", "12", "-"})[int(rng.bounded(6))];
    case 4: return QString(rng.bounded(40) ? 200 : 2500, u'a');
    default: return randomName(rng).left(80);
  }
}

Candidates randomBook(QRandomGenerator& rng, int count) {
  Candidates book;
  for (int i = 0; i < count; ++i) {
    QStringList aliases;
    for (int a = int(rng.bounded(3)); a > 0; --a) aliases.append(randomName(rng));
    book.push_back({i, randomName(rng), aliases});
  }
  return book;
}

TEST(KeptLists, RankLikeFreshlyPreparedTextsOverRandomNamesAndQueries) {
  QRandomGenerator rng(2026);
  const Candidates book = randomBook(rng, 400);
  EntitySearchTextPreparation cache;
  int matched = 0;
  for (int round = 0; round < 3000; ++round) {
    const QString query = randomQuery(rng, book);
    const std::optional<int> limit = round % 2 ? std::optional<int>(20) : std::nullopt;
    const auto plain = rankEntitySearch(query, book, {.limit = limit});
    expectSame(rankEntitySearch(query, book, {.limit = limit, .preparation = &cache}), plain, query);
    matched += !plain.empty();
  }
  EXPECT_GT(matched, 1000);              // the comparisons were mostly over real results
  EXPECT_EQ(cache.keptListCount(), 1);   // and they went through the kept list
  EXPECT_GE(cache.keptListWordings(), 400);
}

TEST(CharacterSets, SkipOnlyStepsThatCannotMatch) {
  // Each pair scored with the character sets and with them unknown (no step skipped).
  QRandomGenerator rng(404);
  const Candidates book = randomBook(rng, 300);
  int scored = 0, skipped = 0;
  for (int round = 0; round < 20000; ++round) {
    const auto& c = book[std::size_t(rng.bounded(int(book.size())))];
    // Half the queries come from the wording itself, so the early steps match often.
    const QString query = rng.bounded(2) ? randomQuery(rng, {c}) : randomQuery(rng, book);
    const QString& wording = c.aliases.isEmpty() || rng.bounded(2) ? c.name : c.aliases.front();
    detail::TextArena arena;
    const detail::PreparedText q = detail::prepareText(query, arena);
    const detail::PreparedText w = detail::prepareText(wording, arena);
    if (q.compact.isEmpty()) continue;
    ASSERT_EQ(q.characters, detail::characterSet(q.compact));
    detail::PreparedText qUnknown = q, wUnknown = w;
    qUnknown.characters = wUnknown.characters = 0;
    const auto fast = detail::entitySearchScore(detail::QueryContext(q), w);
    const auto plain = detail::entitySearchScore(detail::QueryContext(qUnknown), wUnknown);
    ASSERT_EQ(fast.has_value(), plain.has_value()) << query.toStdString() << " | " << wording.toStdString();
    if (plain) {
      ASSERT_EQ(fast->score, plain->score) << query.toStdString() << " | " << wording.toStdString();
      ASSERT_EQ(fast->tier, plain->tier) << query.toStdString() << " | " << wording.toStdString();
    }
    scored += plain.has_value();
    skipped += !detail::mayHoldAll(w.characters, q.characters);
  }
  EXPECT_GT(scored, 2000);
  EXPECT_GT(skipped, 4000);
}

TEST(KeptLists, AChangedListIsPreparedAgain) {
  Candidates book;
  for (int i = 0; i < 100; ++i) book.push_back({i, QStringLiteral("Filler Name %1").arg(i), {}});
  book.push_back({100, QStringLiteral("Mehta Hardware"), {QStringLiteral("MH Traders")}});
  EntitySearchTextPreparation cache;
  const QString query = QStringLiteral("Zehta Hardware");
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    expectSame(rankEntitySearch(query, book, {.preparation = &cache}), rankEntitySearch(query, book), query);
  };
  check("first");
  ASSERT_EQ(cache.keptListCount(), 1);

  book[100].name[0] = u'Z';  // written in place: same object, same length
  check("a name written in place");
  ASSERT_EQ(rankEntitySearch(query, book, {.preparation = &cache}).front().score, 1.0);

  book[100].aliases[0] = QStringLiteral("Zehta Hardware");  // an alias replaced
  check("an alias replaced");
  ASSERT_EQ(rankEntitySearch(query, book, {.preparation = &cache}).size(), 1u);

  book.push_back({101, QStringLiteral("Zehta Hardware Pune"), {}});  // one more candidate
  check("a candidate added");

  Candidates copy;  // equal texts in new strings are the same list
  for (const auto& c : book) copy.push_back({c.value, QString(c.name.data(), c.name.size()), c.aliases});
  const int kept = cache.keptListCount();
  expectSame(rankEntitySearch(query, copy, {.preparation = &cache}), rankEntitySearch(query, book), query);
  EXPECT_EQ(cache.keptListCount(), kept);
}

// A list kept before its first ranking is the one that ranking finds: no second copy is prepared, and the
// answers are those of freshly prepared texts.
TEST(KeptLists, AListKeptAheadServesTheFirstRanking) {
  QRandomGenerator rng(7);
  const Candidates book = randomBook(rng, 300);
  std::vector<const QString*> wordings;
  for (const auto& c : book) {
    wordings.push_back(&c.name);
    for (const QString& a : c.aliases) wordings.push_back(&a);
  }
  EntitySearchTextPreparation cache;
  cache.keepList(wordings);
  ASSERT_EQ(cache.keptListCount(), 1);
  EXPECT_EQ(cache.keptListWordings(), std::int64_t(wordings.size()));
  for (const QString& q : {QStringLiteral("shree"), QStringLiteral("hardware"), randomQuery(rng, book)})
    expectSame(rankEntitySearch(q, book, {.preparation = &cache}), rankEntitySearch(q, book), q);
  EXPECT_EQ(cache.keptListCount(), 1);

  EntitySearchTextPreparation few;  // a short list costs more to keep than to prepare
  few.keepList(std::span(wordings).first(10));
  EXPECT_EQ(few.keptListCount(), 0);
}

TEST(KeptLists, AFewRecentListsWithinTheirBound) {
  QRandomGenerator rng(11);
  std::vector<Candidates> books;
  for (int b = 0; b < EntitySearchTextPreparation::kMaxKeptLists + 2; ++b) books.push_back(randomBook(rng, 200));
  EntitySearchTextPreparation cache;
  for (const Candidates& book : books) rankEntitySearch(QStringLiteral("shree"), book, {.preparation = &cache});
  EXPECT_EQ(cache.keptListCount(), EntitySearchTextPreparation::kMaxKeptLists);
  EXPECT_GT(cache.keptListBytes(), 0);
  EXPECT_LE(cache.keptListBytes(), EntitySearchTextPreparation::kMaxKeptListBytes);

  // The first lists were let go; ranking them again is still right.
  for (const QString& q : {QStringLiteral("sri laxmi"), QStringLiteral("hardware")})
    expectSame(rankEntitySearch(q, books.front(), {.limit = 20, .preparation = &cache}),
               rankEntitySearch(q, books.front(), {.limit = 20}), q);
  EXPECT_EQ(cache.keptListCount(), EntitySearchTextPreparation::kMaxKeptLists);

  // A short list is cheaper to prepare than to keep.
  const Candidates few = candidates({"Mehta Hardware", "Shree Traders"});
  EntitySearchTextPreparation other;
  rankEntitySearch(QStringLiteral("mehta"), few, {.preparation = &other});
  EXPECT_EQ(other.keptListCount(), 0);
}

}  // namespace kept_list_test
}  // namespace entity_search
