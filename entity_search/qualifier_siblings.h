#pragma once
// Masters that share a base name and differ in a trailing qualifier (a branch, a city, a line of
// business): Mehta Hardware, Mehta Hardware Delhi, Mehta Hardware Pune. When the query names one of them,
// all are marked so the caller asks rather than picks.
#include <span>
#include <vector>

#include "entity_search/wording_score.h"

namespace entity_search::detail {

struct WordingRange {
  std::size_t begin, end;  // positions in the flat list of prepared wordings
};

struct SiblingEntry {
  bool controlledVariant = false;
  int wording = -1;  // flat position of the wording to show; -1 when the candidate is no sibling
};

// The witness test: the wording stands for the query without its last token.
bool isQualifierBaseWitness(Tokens query, Tokens wording);
bool sameWitnessedBase(Tokens a, Tokens b);

// One entry per candidate, or an empty list when nobody is a sibling. With a screen (the wordings are a
// kept list's), only the wordings whose first token can matter are visited.
std::vector<SiblingEntry> qualifierSiblingWordings(Tokens query, std::span<const WordingRange> candidates,
                                                   std::span<const PreparedText> wordings, bool exactSomewhere,
                                                   const QueryScreen* screen = nullptr);

}  // namespace entity_search::detail
