#pragma once
// A cache of prepared texts, keyed by raw text, that a caller keeps between searches so the same masters
// are not washed and tokenised again. It is bounded: at most 8192 texts and 1,000,000 characters (raw,
// washed, compact and token lengths in UTF-16 units). Nothing is evicted; once full it stores nothing more
// and texts beyond it are prepared on every call. One instance may be used from several threads at once
// (a ranking of a long list runs on a worker while the UI thread searches).
//
// It also keeps a few whole candidate lists prepared, with an index of their words. The first ranking of
// a list through the cache starts that work on a thread of its own and ranks as it would without it, so
// the first keystroke is not made to wait; so does any ranking of the list until that work is done.
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "entity_search/prepared_search_text.h"

namespace entity_search {

namespace detail {
struct KeptList;
struct ListBuild;
class ListIndex;
struct PreparedText;
struct TokenLookups;
class TextArena;
struct PreparationAccess;
}  // namespace detail

class EntitySearchTextPreparation {
 public:
  static constexpr int kMaxEntries = 8192;
  static constexpr std::int64_t kMaxCharacters = 1'000'000;
  static constexpr int kMaxKeptLists = 4;
  static constexpr std::int64_t kMaxKeptListBytes = std::int64_t(64) << 20;

  EntitySearchTextPreparation();
  ~EntitySearchTextPreparation();
  EntitySearchTextPreparation(const EntitySearchTextPreparation&) = delete;
  EntitySearchTextPreparation& operator=(const EntitySearchTextPreparation&) = delete;

  // The prepared form of raw, from the cache or built (and kept when it fits).
  PreparedSearchText prepare(const QString& raw);
  // Starts keeping a candidate list (every candidate's name, then its aliases, as a ranking lists them) on
  // a thread of its own, as its first ranking would: a screen that holds its list before the first
  // keystroke spares that keystroke the unprepared ranking. The strings are told apart by their data, so
  // pass the very strings that will be ranked.
  void keepList(std::span<const QString* const> wordings);

  int entryCount() const;
  std::int64_t usedCharacters() const;
  // Bytes the kept texts occupy (characters, tokens and the map's nodes), for measuring the bound.
  std::int64_t heldBytes() const;
  // The candidate lists kept whole: how many, how many wordings and the bytes they hold (once the lists
  // still being prepared are done).
  int keptListCount() const;
  std::int64_t keptListWordings() const;
  std::int64_t keptListBytes() const;

 private:
  friend struct detail::PreparationAccess;
  struct Impl;
  std::unique_ptr<Impl> d;
};

namespace detail {
// A text's characters and length as its string holds them: two strings with the same key are the same
// text, while the string lives unwritten.
struct TextKey {
  const QChar* data;
  qsizetype size;
};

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
  // The prepared wordings of a whole candidate list, in list order, with their index: a kept list when
  // the cache has this one. Otherwise the cache prepares it (through the keyed texts, as prepareAll) on
  // a thread of its own, to keep when it fits, starting that now unless it is under way, and returns
  // null with *building set: the caller prepares this call's texts itself, without the cache. Null, *building unset, for a short list or one that plainly cannot fit: the caller then
  // prepares it with prepareAll. The views stay valid while the returned list lives.
  // keys are the raws' own, in the same order.
  static std::shared_ptr<const KeptList> keptList(EntitySearchTextPreparation& cache,
                                                  std::span<const QString* const> raws,
                                                  std::span<const TextKey> keys, bool* building = nullptr);
  static std::span<const PreparedText> views(const KeptList& list);
  static const ListIndex& index(const KeptList& list);
  // A worker's work for keptList.
  static void prepareListToKeep(EntitySearchTextPreparation& cache, const std::shared_ptr<ListBuild>& build);
};
}  // namespace detail

}  // namespace entity_search
