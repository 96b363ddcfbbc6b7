/*
 * Settles a ranking through a chain of refusals: the tiers of all matches, then the first match's
 * score and wording, and last its lead over the second. Matches must arrive best first, since only
 * the first two scores are read.
 */
#include "entity_search/clear_winner.h"

#include <algorithm>

#include "entity_search/prepared_text.h"
#include "entity_search/text_arena.h"
#include "entity_search/wording_score.h"

namespace entity_search::detail {

namespace {

// Sorting makes word order irrelevant while repeats still count: "sons sharma" and "sharma sons"
// both give "sharma sons".
QString tokenSignature(Tokens tokens) {
  QStringList list;
  for (const SearchToken& t : tokens) list.append(t.text.toString());
  list.sort();
  return list.join(u' ');
}

}  // namespace

bool winnerWordingMatchesQuery(const QString& query, const QString& wording) {
  TextArena arena;
  const PreparedText q = prepareText(query, arena);
  const PreparedText w = prepareText(wording, arena);
  // Text without letters, marks or numbers compacts to nothing; two such texts would otherwise
  // compare equal below.
  if (q.compact.isEmpty() || w.compact.isEmpty()) return false;
  if (q.compact == w.compact) return true;
  if (trailingCorporateEquivalent(q.tokens, w.tokens)) return true;
  // A single typed word may pair with any word of the wording, so "sharma" can stand for "Sharma
  // Traders".
  if (q.tokens.size() == 1) {
    for (std::size_t j = 0; j < w.tokens.size(); ++j)
      if (tokenPair(q.tokens, w.tokens, j, 0)) return true;
    return false;
  }
  if (q.tokens.size() == w.tokens.size())
    return numericAnchorsEqual(q.tokens, w.tokens) && tokenTypoScore(q.tokens, w.tokens).has_value();
  return false;
}

bool hasClearWinner(std::span<const MatchFacts> matches, const QString& query, bool requireCompleteName) {
  if (matches.empty()) return false;
  const bool unsettled = std::any_of(matches.begin(), matches.end(), [](const MatchFacts& m) {
    return m.tier == EntitySearchTier::qualifierSibling || m.tier == EntitySearchTier::phoneticQualifierSibling ||
           m.tier == EntitySearchTier::phonetic || m.tier == EntitySearchTier::phoneticCollision;
  });
  if (unsettled) return false;
  const MatchFacts& first = matches.front();
  if (first.tier == EntitySearchTier::phraseFallback) return false;
  if (first.score < 0.82) return false;
  if (!winnerWordingMatchesQuery(query, *first.wording)) return false;
  if (requireCompleteName) {
    TextArena arena;
    const PreparedText q = prepareText(query, arena);
    const PreparedText w = prepareText(*first.wording, arena);
    // Stricter than the wording check above, which lets one word match a longer name.
    if (q.compact != w.compact && !trailingCorporateEquivalent(q.tokens, w.tokens)) {
      if (q.tokens.size() != w.tokens.size()) return false;
      // A misspelt word can't give an equal signature, so the typo tier is exempt.
      if (first.tier != EntitySearchTier::tokenTypo && tokenSignature(q.tokens) != tokenSignature(w.tokens))
        return false;
    }
  }
  if (matches.size() == 1) return true;
  if (first.score < 0.9) return false;
  // With a rival, 0.95 against 0.84 wins, but 0.95 against 0.88 does not.
  return first.score >= matches[1].score + 0.1;
}

}  // namespace entity_search::detail
