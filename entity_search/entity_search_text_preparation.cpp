#include "entity_search/entity_search_text_preparation.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <system_error>
#include <thread>

#include "entity_search/list_index.h"
#include "entity_search/prepared_text.h"
#include "entity_search/text_arena.h"
#include "entity_search/text_ops.h"

namespace entity_search {

namespace detail {

// A kept text owns its characters; its views point into them and never move (entries are held by
// pointer and nothing is ever removed), so a view handed out stays valid for the cache's life.
struct StoredText {
  QString raw;
  std::unique_ptr<char16_t[]> chars;
  std::unique_ptr<SearchToken[]> tokens;
  PreparedText view;

  StoredText(const QString& key, const PreparedText& from) : raw(key) {
    const auto wl = std::size_t(from.washed.size()), cl = std::size_t(from.compact.size());
    chars = std::make_unique_for_overwrite<char16_t[]>(wl + cl);
    if (wl) std::memcpy(chars.get(), from.washed.utf16(), wl * sizeof(char16_t));
    if (cl) std::memcpy(chars.get() + wl, from.compact.utf16(), cl * sizeof(char16_t));
    const char16_t* compact = chars.get() + wl;
    tokens = std::make_unique_for_overwrite<SearchToken[]>(from.tokens.size());
    for (std::size_t k = 0; k < from.tokens.size(); ++k) {
      SearchToken t = from.tokens[k];
      const auto offset = t.text.utf16() - from.compact.utf16();
      t.text = QStringView(compact + offset, t.text.size());
      tokens[k] = t;
    }
    view = {QStringView(chars.get(), qsizetype(wl)), QStringView(compact, qsizetype(cl)),
            std::span<const SearchToken>(tokens.get(), from.tokens.size()), from.characters};
  }
};

// A candidate list's prepared wordings in list order, in storage of exactly their size, with the index
// of their words. Each raw text is held as a copy: while the copy lives, a string with the same
// characters pointer and length cannot have changed (a shared string is copied before it is written),
// so recognising the list again is one compare per wording.
struct KeptList {
  std::shared_ptr<const std::vector<QString>> raws;
  std::vector<TextKey> keys;  // of raws
  std::unique_ptr<char16_t[]> chars;
  std::unique_ptr<SearchToken[]> tokens;
  std::vector<PreparedText> views;
  std::optional<ListIndex> index;
  std::int64_t bytes = 0;
  mutable std::atomic<std::uint64_t> lastUse{0};

  KeptList(std::shared_ptr<const std::vector<QString>> from, std::span<const PreparedText> prepared)
      : raws(std::move(from)), keys(keysOf(*raws)) {
    std::size_t charCount = 0, tokenCount = 0;
    for (const PreparedText& p : prepared) {
      charCount += std::size_t(p.washed.size() + p.compact.size());
      tokenCount += p.tokens.size();
    }
    chars = std::make_unique_for_overwrite<char16_t[]>(std::max<std::size_t>(charCount, 1));
    tokens = std::make_unique_for_overwrite<SearchToken[]>(std::max<std::size_t>(tokenCount, 1));
    views.reserve(prepared.size());
    char16_t* c = chars.get();
    SearchToken* t = tokens.get();
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      const PreparedText& p = prepared[i];
      const auto wl = std::size_t(p.washed.size()), cl = std::size_t(p.compact.size());
      if (wl) std::memcpy(c, p.washed.utf16(), wl * sizeof(char16_t));
      if (cl) std::memcpy(c + wl, p.compact.utf16(), cl * sizeof(char16_t));
      const char16_t* compact = c + wl;
      for (std::size_t k = 0; k < p.tokens.size(); ++k) {
        SearchToken token = p.tokens[k];
        token.text = QStringView(compact + (token.text.utf16() - p.compact.utf16()), token.text.size());
        t[k] = token;
      }
      views.push_back({QStringView(c, qsizetype(wl)), QStringView(compact, qsizetype(cl)),
                       std::span<const SearchToken>(t, p.tokens.size()), p.characters});
      c += wl + cl;
      t += p.tokens.size();
    }
    index.emplace(views);
    bytes = std::int64_t(sizeof(KeptList) + charCount * sizeof(char16_t) + tokenCount * sizeof(SearchToken) +
                         raws->size() * (sizeof(QString) + sizeof(TextKey)) + views.size() * sizeof(PreparedText)) +
            index->bytes();
  }

  bool holds(std::span<const TextKey> texts) const { return sameTexts(*raws, keys, texts); }

  // Whether texts (by their keys) are the texts kept (with their keys): one compare of the keys each,
  // unless the same text sits in another string.
  static bool sameTexts(const std::vector<QString>& kept, std::span<const TextKey> keptKeys,
                        std::span<const TextKey> texts) {
    if (texts.size() != kept.size()) return false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const TextKey& k = keptKeys[i];
      const TextKey& t = texts[i];
      if (k.size != t.size) return false;
      if (k.data != t.data && !sameText(kept[i], QStringView(t.data, t.size))) return false;
    }
    return true;
  }

  static std::vector<TextKey> keysOf(const std::vector<QString>& texts) {
    std::vector<TextKey> out;
    out.reserve(texts.size());
    for (const QString& t : texts) out.push_back({t.constData(), t.size()});
    return out;
  }

};

// A list being prepared to keep, on a thread of its own.
struct ListBuild {
  std::shared_ptr<const std::vector<QString>> raws;
  std::vector<TextKey> keys;  // of raws
  std::uint64_t use = 0;  // the list's lastUse: when it was asked for
  std::thread worker;     // moved to Impl::finished when done, to be joined
  std::mutex mutex;
  std::condition_variable ready;
  bool done = false;
  std::shared_ptr<const KeptList> list;  // when done; null when the cache was closing
};

}  // namespace detail

namespace {

PreparedSearchText toPublic(const detail::PreparedText& p) {
  PreparedSearchText out{p.washed.toString(), p.compact.toString(), {}};
  out.tokens.reserve(qsizetype(p.tokens.size()));
  for (const detail::SearchToken& t : p.tokens) out.tokens.append(t.text.toString());
  return out;
}

// Open addressing at most half full: a miss usually ends at the first empty slot.
constexpr std::size_t kSlots = 2 * std::size_t(EntitySearchTextPreparation::kMaxEntries);

}  // namespace

struct EntitySearchTextPreparation::Impl {
  mutable std::shared_mutex mutex;
  std::vector<std::unique_ptr<detail::StoredText>> entries;
  std::vector<std::uint64_t> slotHash;
  std::vector<std::int32_t> slotEntry;  // -1: empty
  std::int64_t used = 0;
  std::int64_t heldBytes = 0;
  std::vector<std::shared_ptr<const detail::KeptList>> lists;
  std::int64_t listBytes = 0;
  std::atomic<std::uint64_t> listClock{0};
  std::vector<std::shared_ptr<detail::ListBuild>> builds;  // lists being prepared
  std::vector<std::thread> finished;                       // their workers once done
  // The last list that, prepared, was too big to keep: it is not prepared again on every ranking.
  std::shared_ptr<const detail::ListBuild> tooBig;
  std::atomic<bool> closing{false};

  // Stops the workers at their next step and waits for them.
  void close() {
    closing.store(true);
    std::vector<std::thread> threads;
    {
      std::unique_lock lock(mutex);
      for (auto& b : builds)
        if (b->worker.joinable()) threads.push_back(std::move(b->worker));
      for (auto& t : finished) threads.push_back(std::move(t));
      finished.clear();
    }
    for (auto& t : threads) t.join();
  }

  // Waits until every list being prepared now is done.
  void settle() const {
    std::vector<std::shared_ptr<detail::ListBuild>> pending;
    {
      std::shared_lock lock(mutex);
      pending = builds;
    }
    for (const auto& b : pending) {
      std::unique_lock lock(b->mutex);
      b->ready.wait(lock, [&] { return b->done; });
    }
  }

  // Keeps list, letting the least recently ranked ones go until it fits. Caller holds the lock.
  void keep(std::shared_ptr<const detail::KeptList> list) {
    while (!lists.empty() && (int(lists.size()) >= kMaxKeptLists || listBytes + list->bytes > kMaxKeptListBytes)) {
      auto oldest = std::min_element(lists.begin(), lists.end(), [](const auto& a, const auto& b) {
        return a->lastUse.load(std::memory_order_relaxed) < b->lastUse.load(std::memory_order_relaxed);
      });
      listBytes -= (*oldest)->bytes;
      lists.erase(oldest);
    }
    listBytes += list->bytes;
    lists.push_back(std::move(list));
  }

  const detail::StoredText* find(QStringView raw, std::uint64_t h) const {
    if (slotEntry.empty()) return nullptr;
    for (std::size_t s = h & (kSlots - 1);; s = (s + 1) & (kSlots - 1)) {
      const std::int32_t e = slotEntry[s];
      if (e < 0) return nullptr;
      if (slotHash[s] == h && detail::sameText(entries[std::size_t(e)]->raw, raw)) return entries[std::size_t(e)].get();
    }
  }

  void insert(const QString& raw, std::uint64_t h, const detail::PreparedText& p, std::int64_t cost) {
    if (slotEntry.empty()) {
      slotHash.assign(kSlots, 0);
      slotEntry.assign(kSlots, -1);
    }
    std::size_t s = h & (kSlots - 1);
    while (slotEntry[s] >= 0) s = (s + 1) & (kSlots - 1);
    slotHash[s] = h;
    slotEntry[s] = std::int32_t(entries.size());
    entries.push_back(std::make_unique<detail::StoredText>(raw, p));
    used += cost;
    heldBytes += std::int64_t((p.washed.size() + p.compact.size()) * 2 + p.tokens.size() * sizeof(detail::SearchToken) +
                              sizeof(detail::StoredText) + sizeof(void*) + raw.size() * 2);
  }
};

EntitySearchTextPreparation::EntitySearchTextPreparation() : d(std::make_unique<Impl>()) {}
EntitySearchTextPreparation::~EntitySearchTextPreparation() { d->close(); }

PreparedSearchText EntitySearchTextPreparation::prepare(const QString& raw) {
  detail::TextArena arena;
  std::vector<detail::PreparedText> out;
  detail::PreparationAccess::Scratch scratch;
  const QString* one = &raw;
  detail::PreparationAccess::prepareAll(this, std::span<const QString* const>(&one, 1), arena, out, scratch, {});
  return toPublic(out.front());
}

int EntitySearchTextPreparation::entryCount() const {
  std::shared_lock lock(d->mutex);
  return int(d->entries.size());
}

std::int64_t EntitySearchTextPreparation::usedCharacters() const {
  std::shared_lock lock(d->mutex);
  return d->used;
}

std::int64_t EntitySearchTextPreparation::heldBytes() const {
  std::shared_lock lock(d->mutex);
  return d->heldBytes + std::int64_t(d->slotEntry.size() * (sizeof(std::uint64_t) + sizeof(std::int32_t)));
}

void EntitySearchTextPreparation::keepList(std::span<const QString* const> wordings) {
  std::vector<detail::TextKey> keys;
  keys.reserve(wordings.size());
  for (const QString* w : wordings) keys.push_back({w->constData(), w->size()});
  (void)detail::PreparationAccess::keptList(*this, wordings, keys, nullptr);
}

int EntitySearchTextPreparation::keptListCount() const {
  d->settle();
  std::shared_lock lock(d->mutex);
  return int(d->lists.size());
}

std::int64_t EntitySearchTextPreparation::keptListWordings() const {
  d->settle();
  std::shared_lock lock(d->mutex);
  std::int64_t total = 0;
  for (const auto& l : d->lists) total += std::int64_t(l->raws->size());
  return total;
}

std::int64_t EntitySearchTextPreparation::keptListBytes() const {
  d->settle();
  std::shared_lock lock(d->mutex);
  return d->listBytes;
}

std::span<const detail::PreparedText> detail::PreparationAccess::views(const KeptList& list) { return list.views; }

const detail::ListIndex& detail::PreparationAccess::index(const KeptList& list) { return *list.index; }

// A worker's work: prepares the list (full lookups: the kept forms serve every later query), keeps it
// when it fits and hands it to whoever waits for it.
void detail::PreparationAccess::prepareListToKeep(EntitySearchTextPreparation& cache,
                                                  const std::shared_ptr<ListBuild>& build) {
  auto& d = *cache.d;
  const std::vector<QString>& raws = *build->raws;
  std::vector<const QString*> texts;
  texts.reserve(raws.size());
  for (const QString& r : raws) texts.push_back(&r);
  TextArena arena;
  PreparationAccess::Scratch scratch;
  std::vector<PreparedText> prepared, part;
  prepared.reserve(texts.size());
  // In slices, so a cache going away does not wait for a whole long list.
  constexpr std::size_t kSlice = 4096;
  bool stopped = false;
  for (std::size_t from = 0; from < texts.size() && !stopped; from += kSlice) {
    if (d.closing.load(std::memory_order_relaxed)) {
      stopped = true;
      break;
    }
    const std::size_t n = std::min(kSlice, texts.size() - from);
    PreparationAccess::prepareAll(&cache, std::span<const QString* const>(texts).subspan(from, n), arena, part,
                                  scratch, TokenLookups{});
    prepared.insert(prepared.end(), part.begin(), part.end());
  }
  std::shared_ptr<KeptList> list;
  if (!stopped) {
    list = std::make_shared<KeptList>(build->raws, prepared);
    list->lastUse.store(build->use, std::memory_order_relaxed);
  }
  {
    std::unique_lock lock(d.mutex);
    if (list && list->bytes > EntitySearchTextPreparation::kMaxKeptListBytes) d.tooBig = build;
    if (list && list->bytes <= EntitySearchTextPreparation::kMaxKeptListBytes &&
        std::none_of(d.lists.begin(), d.lists.end(), [&](const auto& l) { return l->holds(list->keys); }))
      d.keep(list);
    // Kept (or let go) and no longer being built, in one step: nobody starts it twice.
    std::erase(d.builds, build);
    if (build->worker.joinable()) d.finished.push_back(std::move(build->worker));
  }
  {
    std::lock_guard lock(build->mutex);
    build->list = std::move(list);
    build->done = true;
  }
  build->ready.notify_all();
}

namespace {

std::shared_ptr<const detail::KeptList> waitFor(detail::ListBuild& build, std::atomic<std::uint64_t>& clock) {
  std::unique_lock lock(build.mutex);
  build.ready.wait(lock, [&] { return build.done; });
  if (build.list) build.list->lastUse.store(++clock, std::memory_order_relaxed);
  return build.list;
}

// The list a build made, if it is done; else null with *building set. A keystroke does not wait for it:
// ranking without it costs no more than the first keystroke did.
std::shared_ptr<const detail::KeptList> ifBuilt(detail::ListBuild& build, std::atomic<std::uint64_t>& clock,
                                                bool* building) {
  {
    std::lock_guard lock(build.mutex);
    if (!build.done) {
      if (building) *building = true;
      return nullptr;
    }
  }
  return waitFor(build, clock);
}

}  // namespace

std::shared_ptr<const detail::KeptList> detail::PreparationAccess::keptList(EntitySearchTextPreparation& cache,
                                                                            std::span<const QString* const> raws,
                                                                            std::span<const TextKey> keys,
                                                                            bool* building) {
  if (building) *building = false;
  // Below this a list costs more to check and keep than to prepare; above the other it cannot fit.
  constexpr std::size_t kSmallList = 64;
  constexpr std::size_t kLeastBytesPerWording =
      sizeof(QString) + sizeof(TextKey) + sizeof(PreparedText) + sizeof(WordingBrief) + sizeof(WordingGrams);
  if (raws.size() < kSmallList ||
      raws.size() > std::size_t(EntitySearchTextPreparation::kMaxKeptListBytes) / kLeastBytesPerWording)
    return nullptr;
  auto& d = *cache.d;
  bool unkeepable = false;  // the list last found too big to keep
  auto find = [&](std::shared_ptr<ListBuild>& pending) -> std::shared_ptr<const KeptList> {
    for (const auto& list : d.lists)
      if (list->holds(keys)) {
        list->lastUse.store(++d.listClock, std::memory_order_relaxed);
        return list;
      }
    for (const auto& b : d.builds)
      if (KeptList::sameTexts(*b->raws, b->keys, keys)) pending = b;
    if (d.tooBig && KeptList::sameTexts(*d.tooBig->raws, d.tooBig->keys, keys)) unkeepable = true;
    return nullptr;
  };
  std::shared_ptr<ListBuild> pending;
  {
    std::shared_lock lock(d.mutex);
    if (auto list = find(pending)) return list;
  }
  if (pending) return ifBuilt(*pending, d.listClock, building);
  if (unkeepable) return nullptr;

  // The copies are taken here, on the caller's thread, while its strings are what was ranked.
  auto texts = std::make_shared<std::vector<QString>>();
  texts->reserve(raws.size());
  for (const QString* r : raws) texts->push_back(*r);
  auto build = std::make_shared<ListBuild>();
  build->raws = std::move(texts);
  build->keys = KeptList::keysOf(*build->raws);
  std::vector<std::thread> done;
  {
    std::unique_lock lock(d.mutex);
    // Another thread may have kept or started the same list meanwhile.
    if (auto list = find(pending)) return list;
    if (unkeepable) return nullptr;
    if (!pending) {
      build->use = ++d.listClock;
      d.builds.push_back(build);
      try {
        build->worker = std::thread([&cache, build] { prepareListToKeep(cache, build); });
      } catch (const std::system_error&) {
        d.builds.pop_back();
        pending = build;  // no thread to be had: prepared on this one, below
      }
      done.swap(d.finished);
    }
  }
  for (auto& t : done) t.join();
  if (pending == build) {
    prepareListToKeep(cache, build);
    return waitFor(*build, d.listClock);
  }
  if (pending) return ifBuilt(*pending, d.listClock, building);
  if (building) *building = true;
  return nullptr;
}

void detail::PreparationAccess::prepareAll(EntitySearchTextPreparation* cache, std::span<const QString* const> raws,
                                           TextArena& arena, std::vector<PreparedText>& out, Scratch& scratch,
                                           const TokenLookups& unkept) {
  out.resize(raws.size());
  if (!cache) {
    for (std::size_t i = 0; i < raws.size(); ++i) out[i] = prepareText(*raws[i], arena, nullptr, unkept);
    return;
  }
  auto& d = *cache->d;
  auto& misses = scratch.misses;
  auto& hashes = scratch.hashes;
  auto& costs = scratch.costs;
  misses.clear();
  hashes.resize(raws.size());
  scratch.ascii.resize(raws.size());
  bool full = false;
  // In chunks, so each name is read while it is still in the processor's cache: hashed and looked up
  // under the shared lock, then prepared outside it when missing.
  constexpr std::size_t kChunk = 256;
  for (std::size_t from = 0; from < raws.size(); from += kChunk) {
    const std::size_t to = std::min(raws.size(), from + kChunk);
    const std::size_t firstMiss = misses.size();
    for (std::size_t i = from; i < to; ++i) {
      if (i + 8 < to) __builtin_prefetch(raws[i + 8]->utf16());
      bool ascii = false;
      hashes[i] = hashText(*raws[i], &ascii);
      scratch.ascii[i] = ascii;
    }
    {
      std::shared_lock lock(d.mutex);
      for (std::size_t i = from; i < to; ++i) {
        if (const StoredText* hit = d.find(*raws[i], hashes[i]))
          out[i] = hit->view;
        else
          misses.push_back(i);
      }
      full = d.entries.size() >= std::size_t(EntitySearchTextPreparation::kMaxEntries);
    }
    costs.resize(misses.size());
    // A full cache never takes another text, so what it will not keep gets the lighter lookups.
    const TokenLookups lookups = full ? unkept : TokenLookups{};
    for (std::size_t m = firstMiss; m < misses.size(); ++m)
      out[misses[m]] = prepareText(*raws[misses[m]], arena, &costs[m], lookups, scratch.ascii[misses[m]]);
  }
  if (misses.empty() || full) return;

  // Keep them in the order they were asked for, as if prepared one by one; a text another thread (or an
  // earlier repeat in this batch) already stored is left as it is.
  std::unique_lock lock(d.mutex);
  for (std::size_t m = 0; m < misses.size(); ++m) {
    if (d.entries.size() >= std::size_t(EntitySearchTextPreparation::kMaxEntries)) break;
    const std::size_t i = misses[m];
    if (costs[m] > EntitySearchTextPreparation::kMaxCharacters - d.used) continue;
    if (d.find(*raws[i], hashes[i])) continue;
    d.insert(*raws[i], hashes[i], out[i], costs[m]);
  }
}

}  // namespace entity_search
