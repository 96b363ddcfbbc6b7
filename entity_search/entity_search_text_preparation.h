#pragma once
// A cache of prepared texts, keyed by raw text, that a caller keeps between searches so the same masters
// are not washed and tokenised again. It is bounded: at most 8192 texts and 1,000,000 characters (raw,
// washed, compact and token lengths in UTF-16 units). Nothing is evicted; once full it stores nothing more
// and texts beyond it are prepared on every call. One instance may be used from several threads at once
// (a ranking of a long list runs on a worker while the UI thread searches).
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "entity_search/prepared_search_text.h"

namespace entity_search {

namespace detail {
struct PreparedText;
struct TokenLookups;
class TextArena;
struct PreparationAccess;
}  // namespace detail

class EntitySearchTextPreparation {
 public:
  static constexpr int kMaxEntries = 8192;
  static constexpr std::int64_t kMaxCharacters = 1'000'000;

  EntitySearchTextPreparation();
  ~EntitySearchTextPreparation();
  EntitySearchTextPreparation(const EntitySearchTextPreparation&) = delete;
  EntitySearchTextPreparation& operator=(const EntitySearchTextPreparation&) = delete;

  // The prepared form of raw, from the cache or built (and kept when it fits).
  PreparedSearchText prepare(const QString& raw);

  int entryCount() const;
  std::int64_t usedCharacters() const;
  // Bytes the kept texts occupy (characters, tokens and the map's nodes), for measuring the bound.
  std::int64_t heldBytes() const;

 private:
  friend struct detail::PreparationAccess;
  struct Impl;
  std::unique_ptr<Impl> d;
};

namespace detail {
// The ranking's bulk path: prepares every text in order, through the cache when one is given. Texts the
// cache will not keep are prepared with the lighter lookups.
struct PreparationAccess {
  struct Scratch {
    std::vector<std::uint64_t> hashes;
    std::vector<char> ascii;
    std::vector<std::size_t> misses;
    std::vector<std::int64_t> costs;
  };
  static void prepareAll(EntitySearchTextPreparation* cache, std::span<const QString* const> raws, TextArena& arena,
                         std::vector<PreparedText>& out, Scratch& scratch, const TokenLookups& unkept);
};
}  // namespace detail

}  // namespace entity_search
