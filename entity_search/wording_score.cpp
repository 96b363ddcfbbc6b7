/*
 * Scores one wording against the query by a ladder of tests, from equal texts through prefixes,
 * containment and typos to shared trigrams. entitySearchScore returns the score of the first test
 * that passes, so the order of the tests is part of the result. Numbers are held to stricter rules
 * than words throughout, because a changed digit means another name rather than a misspelling.
 * Cheap rejections come before the costly assignments, and they must not reject anything the full
 * test would accept.
 */
#include "entity_search/wording_score.h"

#include <algorithm>

#include "entity_search/text_ops.h"
#include "entity_search/token_assignment.h"
#include "entity_search/word_tables.h"

namespace entity_search::detail {

namespace {

// Numeric tokens sorted; a handful at most in real names, so a small vector is plenty.
std::vector<QStringView> sortedNumbers(Tokens tokens) {
  // The views point into the tokens' own text, so the result must not outlive them.
  std::vector<QStringView> out;
  for (const SearchToken& t : tokens)
    if (t.numeric) out.push_back(t.text);
  std::sort(out.begin(), out.end(), [](QStringView a, QStringView b) { return a.compare(b) < 0; });
  return out;
}

}  // namespace

QueryContext::QueryContext(const PreparedText& query) : text_(query), trigrams_(query.compact) {
  hasPhonetic_ = std::any_of(query.tokens.begin(), query.tokens.end(),
                             [](const SearchToken& t) { return t.phonetic >= 0; });
  // The emptiness test must come first, as back() on an empty list is undefined.
  endsCorporate_ = !query.tokens.empty() && query.tokens.back().corporate >= 0;
}

// Compares the numbers as a multiset, whatever their order: "5 road 12" agrees with "12 road 5",
// but "5 5 7" does not agree with "5 7 7". Counting first avoids building and sorting two lists
// for most unequal pairs.
bool numericAnchorsEqual(Tokens a, Tokens b) {
  const auto count = [](Tokens t) {
    return std::count_if(t.begin(), t.end(), [](const SearchToken& x) { return x.numeric; });
  };
  const auto na = count(a), nb = count(b);
  if (na != nb) return false;
  if (na == 0) return true;
  const auto sa = sortedNumbers(a), sb = sortedNumbers(b);
  return std::equal(sa.begin(), sa.end(), sb.begin(), sb.end(), [](QStringView x, QStringView y) { return sameText(x, y); });
}

// Works one way: extra numbers in the wording are allowed, and one wording number can answer a
// number the query repeats. A query without numbers passes.
bool queryNumericAnchorsPresent(Tokens query, Tokens wording) {
  for (const SearchToken& q : query) {
    if (!q.numeric) continue;
    const bool found = std::any_of(wording.begin(), wording.end(),
                                   [&](const SearchToken& w) { return w.numeric && sameText(w.text, q.text); });
    if (!found) return false;
  }
  return true;
}

bool safeContains(const PreparedText& query, const PreparedText& wording) {
  // A wording inside the query needs at least 4 characters, or very short names would turn up in
  // many long queries. The number test then stops "road1" from matching within "road12" when the
  // tokens are road and 1 against road and 12.
  const bool contains = containsText(wording.compact, query.compact) ||
                        (wording.compact.size() >= 4 && containsText(query.compact, wording.compact));
  return contains && queryNumericAnchorsPresent(query.tokens, wording.tokens);
}

// Each query token needs a wording token of its own, in any order. "sha sharma" fails against
// "sharma traders", since both tokens fit just "sharma". Numbers must be equal in full, so "1" is
// no prefix of "12".
bool allTokenPrefixes(Tokens query, Tokens wording) {
  if (query.empty() || query.size() > wording.size()) return false;
  const auto matches = [](const SearchToken& q, const SearchToken& w) {
    if (q.numeric != w.numeric) return false;
    return q.numeric ? sameText(w.text, q.text) : beginsWith(w.text, q.text);
  };
  // Most wordings fail on some token having no option at all: find that before building anything.
  for (const SearchToken& q : query)
    if (std::none_of(wording.begin(), wording.end(), [&](const SearchToken& w) { return matches(q, w); }))
      return false;
  if (query.size() == 1) return true;
  // Bit j of masks[i] says that query token i fits wording token j, hence the limit of 64 wording
  // tokens.
  if (query.size() <= kFewChoosers && wording.size() <= 64) {
    std::uint64_t masks[kFewChoosers] = {};
    for (std::size_t i = 0; i < query.size(); ++i)
      for (std::size_t j = 0; j < wording.size(); ++j)
        if (matches(query[i], wording[j])) masks[i] |= std::uint64_t(1) << j;
    return hasDistinctChoices(masks, query.size());
  }
  // Kept between calls to reuse its memory, so each list is cleared before it is filled.
  thread_local std::vector<std::vector<int>> options;
  options.resize(query.size());
  for (std::size_t i = 0; i < query.size(); ++i) {
    options[i].clear();
    for (std::size_t j = 0; j < wording.size(); ++j)
      if (matches(query[i], wording[j])) options[i].push_back(int(j));
  }
  return hasCompleteAssignment(options, int(wording.size()));
}

// Asks for two words that are not numbers, one of them with 4 characters or more: "ram traders"
// passes, "abc xyz" and "traders 24" do not.
bool hasCorporateBusinessAnchors(Tokens core) {
  int words = 0;
  bool long4 = false;
  for (const SearchToken& t : core) {
    if (t.numeric) continue;
    ++words;
    if (t.text.size() >= 4) long4 = true;
  }
  return words >= 2 && long4;
}

// "ram traders pvt ltd" gives 2. A corporate word before the last ordinary word stays in the core,
// and a name made up of corporate words alone gives 0.
std::size_t corporateCoreLength(Tokens tokens) {
  std::size_t b = tokens.size();
  while (b > 0 && tokens[b - 1].corporate >= 0) --b;
  return b;
}

// "ram traders pvt ltd" equals "ram traders private limited": the cores are the same text and the
// endings the same corporate words in the same order. "ram traders ltd" is not equal to either, as
// its ending is shorter.
bool trailingCorporateEquivalent(Tokens a, Tokens b) {
  const std::size_t ca = corporateCoreLength(a), cb = corporateCoreLength(b);
  if (ca < 2 || ca != cb) return false;
  if (ca == a.size() || cb == b.size()) return false;  // each needs a trailing corporate word
  if (!hasCorporateBusinessAnchors(a.first(ca)) || !hasCorporateBusinessAnchors(b.first(cb))) return false;
  if (a.size() - ca != b.size() - cb) return false;
  for (std::size_t k = 0; k < ca; ++k)
    if (!sameText(a[k].text, b[k].text)) return false;
  for (std::size_t k = ca; k < a.size(); ++k)
    if (a[k].corporate != b[k].corporate) return false;
  return true;
}

// Counts the query tokens, other than skip, that stand unchanged in the wording. Each wording
// token is used once, so a word repeated in the query needs as many copies there. Skipping the
// token under test keeps it from vouching for itself.
int exactAnchorSupport(Tokens query, Tokens wording, std::size_t skip) {
  thread_local std::vector<char> taken;
  taken.assign(wording.size(), 0);
  int count = 0;
  for (std::size_t i = 0; i < query.size(); ++i) {
    if (i == skip) continue;
    for (std::size_t j = 0; j < wording.size(); ++j) {
      if (!taken[j] && sameText(wording[j].text, query[i].text)) {
        taken[j] = 1;
        ++count;
        break;
      }
    }
  }
  return count;
}

std::optional<TokenPair> tokenPair(Tokens query, Tokens wording, std::size_t j, std::size_t i, int support) {
  const SearchToken& q = query[i];
  const SearchToken& w = wording[j];
  if (sameText(q.text, w.text)) return TokenPair{int(j), 0, false};
  // Two different numbers do not pair however close they look: "12" and "13" are one edit apart
  // but name different things.
  if (q.numeric && w.numeric) return std::nullopt;
  if (q.numeric != w.numeric) {
    const SearchToken& number = q.numeric ? q : w;
    const SearchToken& word = q.numeric ? w : q;
    const QStringView spoken = spokenNumber(number.text);
    if (spoken.isEmpty()) return std::nullopt;
    // All three conditions must hold; the anchor count, the dearest, goes last.
    const int d = boundedDamerauLevenshtein(spoken, word.text, 1);
    if (d > 1) return std::nullopt;
    if (support < 0) support = exactAnchorSupport(query, wording, i);
    // A number standing for a word needs two other tokens that agree exactly. "ram traders 2" can
    // pair with "ram traders two", where both names support it; "ram 2" against "ram two" has one
    // supporter and is refused.
    if (support < 2) return std::nullopt;
    return TokenPair{int(j), d, true};
  }
  const int d = wordPairEdits(q.text, w.text, allowedEdits(q.text.size()));
  if (d < 0) return std::nullopt;
  return TokenPair{int(j), d, false};
}

namespace {

// Whether query token i pairs with some wording token, found without building any list.
bool hasSomePair(Tokens query, Tokens wording, std::size_t i) {
  const SearchToken& q = query[i];
  const int allowed = q.numeric ? -1 : allowedEdits(q.text.size());
  bool mixedSeen = false;
  for (const SearchToken& w : wording) {
    if (q.numeric == w.numeric) {
      if (sameText(q.text, w.text)) return true;
      if (!q.numeric && wordPairEdits(q.text, w.text, allowed) >= 0) return true;
    } else {
      mixedSeen = true;
    }
  }
  if (!mixedSeen) return false;
  for (std::size_t j = 0; j < wording.size(); ++j)
    if (q.numeric != wording[j].numeric && tokenPair(query, wording, j, i)) return true;
  return false;
}

}  // namespace

// Pairs each query token with a wording token of its own and scores the assignment by its edits.
// Extra wording tokens cost nothing here; extra query tokens rule the wording out.
std::optional<double> tokenTypoScore(Tokens query, Tokens wording) {
  if (query.empty() || query.size() > wording.size()) return std::nullopt;
  // Most wordings have some query word with no partner at all; say so before any list is built.
  for (std::size_t i = 0; i < query.size(); ++i)
    if (!hasSomePair(query, wording, i)) return std::nullopt;
  thread_local std::vector<std::vector<PairChoice>> pairs;
  pairs.resize(query.size());
  for (std::size_t i = 0; i < query.size(); ++i) {
    auto& list = pairs[i];
    list.clear();
    const SearchToken& q = query[i];
    const int allowed = q.numeric ? -1 : allowedEdits(q.text.size());
    int support = -1;  // worked out on the first number-and-word pair, shared by the rest
    for (std::size_t j = 0; j < wording.size(); ++j) {
      const SearchToken& w = wording[j];
      if (q.numeric == w.numeric) {  // the common case, kept inline
        if (sameText(q.text, w.text)) {
          list.push_back({int(j), 0, false});
        } else if (!q.numeric) {
          const int d = wordPairEdits(q.text, w.text, allowed);
          if (d >= 0) list.push_back({int(j), d, false});
        }
        continue;
      }
      // Support depends on the query token alone, not on the wording token tried, so one count
      // serves the whole row.
      if (support < 0 && !spokenNumber(q.numeric ? q.text : w.text).isEmpty())
        support = exactAnchorSupport(query, wording, i);
      // A support still at -1 means this number has no spoken word, and tokenPair then returns
      // before reading it. Passing 0 instead keeps tokenPair from counting again.
      if (const auto p = tokenPair(query, wording, j, i, std::max(support, 0)))
        list.push_back({p->position, p->edits, p->spoken});
    }
    if (list.empty()) return std::nullopt;
    // Plain pairs come before spoken ones, then fewer edits first; the stable sort leaves ties in
    // wording order.
    std::stable_sort(list.begin(), list.end(), [](const PairChoice& a, const PairChoice& b) {
      if (a.spoken != b.spoken) return !a.spoken;
      return a.edits < b.edits;
    });
  }
  const auto best = bestTypoAssignment(std::span<const std::vector<PairChoice>>(pairs.data(), query.size()),
                                       int(wording.size()));
  if (!best) return std::nullopt;
  const double edits = double(best->edits);
  // Without a spoken number, 2 edits give 0.82, and from 5 edits on the score rests at 0.74. With
  // one, the score is capped at 0.79, reached at 0 or 1 edit, and 2 edits give 0.76.
  return best->spoken ? std::min(0.79, 0.82 - 0.03 * edits) : std::max(0.74, 0.88 - 0.03 * edits);
}

std::optional<ScoredWording> entitySearchScore(const QueryContext& query, const PreparedText& wording,
                                               const WordingScreen* screen) {
  const PreparedText& q = query.text();
  if (wording.compact.isEmpty()) return std::nullopt;
  // Equal, prefix, word-prefix and contained texts all need every query character in the wording;
  // most wordings lack one, and their character sets say so at once.
  const bool holdsQuery = mayHoldAll(wording.characters, q.characters);
  if (holdsQuery && sameWashed(q, wording)) return ScoredWording{1.0, EntitySearchTier::exact};
  if (holdsQuery && sameText(q.compact, wording.compact)) return ScoredWording{0.98, EntitySearchTier::compact};
  // Not tied to holdsQuery, because equivalent endings use different letters: "private limited"
  // has an i that "pvt ltd" lacks.
  if (query.endsInCorporateWord() && trailingCorporateEquivalent(q.tokens, wording.tokens))
    return ScoredWording{0.97, EntitySearchTier::compact};
  // Beginning with the query's washed text is one way of beginning with its compact form.
  if (holdsQuery && beginsWith(wording.compact, q.compact) && queryNumericAnchorsPresent(q.tokens, wording.tokens))
    return ScoredWording{0.95, EntitySearchTier::compact};
  if (holdsQuery && (!screen || screen->mayPrefixEveryToken())) {
    // An empty answer from the screen means it does not know, and the test is then run in full; a
    // false one skips it.
    const std::optional<bool> known = screen ? screen->allTokenPrefixes(wording) : std::nullopt;
    if (known ? *known : allTokenPrefixes(q.tokens, wording.tokens))
      return ScoredWording{0.93, EntitySearchTier::tokenPrefix};
  }
  if ((holdsQuery || mayHoldAll(q.characters, wording.characters)) &&
      (!screen || screen->mayContainEitherWay(wording.compact.size())) && safeContains(q, wording)) {
    // The query lying inside the wording earns 0.90. The reverse leaves part of the query
    // unanswered and earns 0.73, returned before the typo test is tried.
    if (containsText(wording.compact, q.compact)) return ScoredWording{0.90, EntitySearchTier::tokenPrefix};
    return ScoredWording{0.73, EntitySearchTier::phraseFallback};
  }
  if (!screen || screen->mayPairEveryToken())
    if (const auto typo = tokenTypoScore(q.tokens, wording.tokens))
      return ScoredWording{*typo, EntitySearchTier::tokenTypo};
  const auto numbersEqual = [&] {
    if (!screen) return numericAnchorsEqual(q.tokens, wording.tokens);
    // Asks the screen first, so the number lists are compared only when it cannot settle the
    // matter.
    return screen->hasNoNumbers() || (screen->mayHaveAsManyNumbers() && numericAnchorsEqual(q.tokens, wording.tokens));
  };
  if (q.compact.size() >= 5 && numbersEqual()) {
    const double shorter = double(std::min(q.compact.size(), wording.compact.size()));
    const double longer = double(std::max(q.compact.size(), wording.compact.size()));
    constexpr double kFloor = 0.72;
    // Texts of very different length are dropped before the trigram work: 6 characters against 10
    // pass, 5 against 9 do not.
    if (shorter / longer >= 0.6 &&
        (!screen || screen->mayReachDice(q.compact.size(), wording.compact.size(), kFloor))) {
      const double dice = query.trigrams().diceAtLeast(wording.compact, kFloor);
      // Scores run from about 0.766 at the floor of 0.72 to 0.80 for a dice of 1.
      if (dice >= kFloor) return ScoredWording{0.68 + 0.12 * dice, EntitySearchTier::phraseFallback};
    }
  }
  return std::nullopt;
}

}  // namespace entity_search::detail
