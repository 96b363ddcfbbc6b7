/*
 * Compares the spelling groups that tokens already carry, where a negative group means none. The
 * tests range from a shared group at any position, through one at the same position, to a check of
 * the whole query; equal texts never count as a variant.
 */
#include "entity_search/phonetic_rules.h"

#include <algorithm>

#include "entity_search/text_ops.h"

namespace entity_search::detail {

bool hasControlledPhoneticRelation(Tokens query, Tokens wording) {
  for (const SearchToken& q : query) {
    if (q.phonetic < 0) continue;
    for (const SearchToken& w : wording)
      if (w.phonetic == q.phonetic && !sameText(w.text, q.text)) return true;
  }
  return false;
}

bool hasAlignedControlledPhoneticSubstitution(Tokens query, Tokens wording) {
  const std::size_t n = std::min(query.size(), wording.size());
  for (std::size_t i = 0; i < n; ++i)
    if (query[i].phonetic >= 0 && query[i].phonetic == wording[i].phonetic && !sameText(query[i].text, wording[i].text))
      return true;
  return false;
}

// Wording tokens beyond the query's may be words but not numbers, as a trailing number could tell
// two names apart.
bool isSafePhoneticChoice(Tokens query, Tokens wording) {
  if (query.empty() || query.size() > wording.size()) return false;
  for (std::size_t k = query.size(); k < wording.size(); ++k)
    if (wording[k].numeric) return false;
  int kept = 0, substitutions = 0;
  std::int8_t forms[2] = {-1, -1};
  for (std::size_t i = 0; i < query.size(); ++i) {
    const SearchToken& q = query[i];
    const SearchToken& w = wording[i];
    if (sameText(q.text, w.text)) {
      ++kept;
      continue;
    }
    if (q.numeric || w.numeric || q.phonetic < 0 || q.phonetic != w.phonetic) return false;
    if (++substitutions > 2) return false;
    forms[substitutions - 1] = q.phonetic;
  }
  if (substitutions == 0) return false;
  // With no token kept, two substitutions from different groups are needed: one alone, or two from
  // the same group, is too little evidence.
  return kept >= 1 || (substitutions == 2 && forms[0] != forms[1]);
}

bool hasExactOrderedPrefix(Tokens query, Tokens wording) {
  if (wording.size() < query.size()) return false;
  for (std::size_t i = 0; i < query.size(); ++i)
    if (!sameText(query[i].text, wording[i].text)) return false;
  return true;
}

}  // namespace entity_search::detail
