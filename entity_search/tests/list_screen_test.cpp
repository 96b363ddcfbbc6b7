// A kept list's index lets a keystroke skip the wordings no score step can pass; it must never skip one
// that scores, so a ranking through it must equal the plain ranking keystroke by keystroke. The list is
// kept on a worker: rankings meanwhile, a cache going away, several threads and a list changed while it
// is being kept must all still rank right.
#include <QStringList>
#include <thread>

#include "entity_search/tests/search_test_support.h"

namespace entity_search {
namespace list_screen_test {

using namespace testing_support;

// Names that reach every score step and its screen: spelling variants, corporate words, branches of one
// base, numbers and spoken numbers, slips, other scripts, a name of many tokens and one longer than the
// brief's length field.
Candidates book() {
  const QStringList bases = {"Shri Ganesh Traders", "Shree Ganesh Traders", "Sri Ganesh Trading Co", "Mehta Hardware",
                             "Mehta Hardware Pune", "Mehta Hardware Delhi", "Mehta Hardwaer", "M/s Patel & Sons",
                             "Patel and Sons Pvt Ltd", "Patel & Sons Private Limited", "Agrawal Electricals",
                             "Agarwal Electricals", "LED Bulb 9W", "LED Bulb 12W Havells", "Copper Wire 1.5 sqmm",
                             "Two Brothers Traders", "2 Brothers Traders", "Deshmukh Agencies", "Rajesh Kulkarni",
                             "Sri Laxmi Kirana Stores", "Shree Lakshmi Kirana Stores", "Sai Kripa Medical",
                             "\u0936\u094d\u0930\u0940 \u0917\u0923\u0947\u0936", "\u00c9cole Stores", "12 Traders",
                             "Ganesh", "Traders", "Kulkarni Rajesh", "Hardware Mehta Steel", "Om Sai Steel 2"};
  Candidates out;
  for (int copy = 0; copy < 4; ++copy)
    for (const QString& b : bases) {
      const int i = int(out.size());
      QStringList aliases;
      if (i % 5 == 0) aliases.append(b.left(6));
      out.push_back({i, copy ? QStringLiteral("%1 %2").arg(b).arg(copy) : b, aliases});
    }
  QString many;
  for (int t = 0; t < 300; ++t) many += QStringLiteral("w%1 ").arg(t);
  out.push_back({int(out.size()), many + QStringLiteral("Mehta"), {}});
  out.push_back({int(out.size()), QString(70000, u'a') + QStringLiteral(" Traders"), {}});
  return out;
}

TEST(ScreenedRanking, EqualsThePlainRankingAtEveryKeystroke) {
  const Candidates list = book();
  EntitySearchTextPreparation cache;
  rankEntitySearch(QStringLiteral("warm up"), list, {.preparation = &cache});
  ASSERT_EQ(cache.keptListCount(), 1);  // every ranking below goes through the kept list's index
  QString manyTokens;
  for (int t = 0; t < 20; ++t) manyTokens += QStringLiteral("w%1 ").arg(t);
  const QStringList typed = {"Shri Ganesh Traders", "mehta hardware pune", "M/s Patel & Sons", "agrawal elec",
                             "LED Bulb 9W", "two brothers", "2 brothers trad", "Deshmuk Agencis",
                             "sri laxmi kirana stores", "hardwaer mehta", "patel sons pvt ltd",
                             "patel & sons private limited", "rajesh kulkarni 3", "\u0936\u094d\u0930\u0940 \u0917",
                             "kirana", "om sai steel two", manyTokens, "mehta hardware pune delhi shree sri"};
  int matched = 0;
  for (const QString& q : typed)
    for (qsizetype n = 1; n <= q.size(); ++n) {
      const QString query = q.left(n);
      for (const std::optional<int> limit : {std::optional<int>(), std::optional<int>(5)}) {
        const auto plain = rankEntitySearch(query, list, {.limit = limit});
        expectSame(rankEntitySearch(query, list, {.limit = limit, .preparation = &cache}), plain, query);
        matched += !plain.empty();
      }
    }
  EXPECT_GT(matched, 400);
  // The long names themselves, found by their own text.
  for (const QString& q : {list[list.size() - 2].name, list.back().name}) {
    const auto plain = rankEntitySearch(q, list);
    ASSERT_FALSE(plain.empty());
    expectSame(rankEntitySearch(q, list, {.preparation = &cache}), plain, q.left(20));
  }
  EXPECT_EQ(cache.keptListCount(), 1);
}

TEST(KeptOnAWorker, RankingsMeanwhileAreRightAndTheListIsKeptOnce) {
  const Candidates list = book();
  const QString query = QStringLiteral("mehta hardware p");
  const auto plain = rankEntitySearch(query, list);
  ASSERT_FALSE(plain.empty());
  EntitySearchTextPreparation cache;
  for (int k = 0; k < 3; ++k) expectSame(rankEntitySearch(query, list, {.preparation = &cache}), plain, query);
  EXPECT_EQ(cache.keptListCount(), 1);
  EXPECT_GE(cache.keptListWordings(), std::int64_t(list.size()));
  expectSame(rankEntitySearch(query, list, {.preparation = &cache}), plain, query);

  // Several threads at once through one fresh cache.
  EntitySearchTextPreparation shared;
  std::vector<std::vector<EntitySearchMatch<int>>> results(4);
  std::vector<std::thread> threads;
  for (auto& r : results)
    threads.emplace_back([&] {
      for (int k = 0; k < 5; ++k) r = rankEntitySearch(query, list, {.preparation = &shared});
    });
  for (auto& t : threads) t.join();
  for (const auto& r : results) expectSame(r, plain, query);
  EXPECT_EQ(shared.keptListCount(), 1);
}

TEST(KeptOnAWorker, ACacheMayGoAwayWhileItsListIsBeingKept) {
  const Candidates list = book();
  for (int k = 0; k < 10; ++k) {
    EntitySearchTextPreparation cache;
    ASSERT_FALSE(rankEntitySearch(QStringLiteral("ganesh"), list, {.preparation = &cache}).empty());
  }  // each cache stops its worker and waits for it
}

TEST(KeptOnAWorker, AListChangedWhileBeingKeptIsNotServedStale) {
  Candidates list = book();
  const QString query = QStringLiteral("zehta hardware");
  EntitySearchTextPreparation cache;
  rankEntitySearch(query, list, {.preparation = &cache});  // starts keeping the list as it is now
  list[3].name[0] = u'Z';                                  // "Zehta Hardware", written in place
  const auto plain = rankEntitySearch(query, list);
  ASSERT_EQ(plain.front().wording, "Zehta Hardware");
  expectSame(rankEntitySearch(query, list, {.preparation = &cache}), plain, query);
  cache.keptListCount();  // both lists kept
  expectSame(rankEntitySearch(query, list, {.preparation = &cache}), plain, query);
}

}  // namespace list_screen_test
}  // namespace entity_search
