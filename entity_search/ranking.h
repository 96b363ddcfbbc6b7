#pragma once
// The ranking itself, over candidates reduced to their wordings; rankEntitySearch wraps it for any
// record type.
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "entity_search/entity_search_text_preparation.h"
#include "entity_search/entity_search_tier.h"
#include "entity_search/list_index.h"
#include "entity_search/prepared_text.h"
#include "entity_search/qualifier_siblings.h"
#include "entity_search/text_arena.h"

namespace entity_search::detail {

struct RankedWording {
  std::size_t candidate;
  double score;
  EntitySearchTier tier;
  std::size_t wording;  // flat position of the wording that earned it
};

// Working storage of one ranking. Each thread keeps one between calls, so ranking a long list on every
// keystroke does not map and fault in fresh pages each time; nothing in it outlives a call's meaning.
struct RankingScratch {
  TextArena arena;
  std::vector<PreparedText> prepared;
  PreparationAccess::Scratch preparation;
  std::vector<const void*> candidates;
  std::vector<const QString*> wordings;  // every candidate's name then aliases
  std::vector<TextKey> keys;             // of wordings, read while the candidates are
  std::vector<WordingRange> ranges;      // candidate c's slice of wordings
  std::vector<RankedWording> matches;
  WordTestCache wordTests;  // survives between calls: the query's earlier tokens recur as the user types
};

// This thread's scratch, or a fresh one when it is already in use further up the stack.
class ScratchLease {
 public:
  ScratchLease();
  ~ScratchLease();
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  RankingScratch& operator*() { return *scratch_; }

 private:
  RankingScratch* scratch_;
  std::unique_ptr<RankingScratch> own_;
};

// Ranks scratch.wordings grouped by scratch.ranges; the result lives in scratch.matches.
void rankWordings(const QString& query, RankingScratch& scratch, std::optional<int> limit,
                  EntitySearchTextPreparation* preparation);

}  // namespace entity_search::detail
