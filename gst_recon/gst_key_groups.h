#pragma once
// Candidates collected under text keys: groups in the order their keys first appeared, members in list
// order. The matchers visit groups this way so results never depend on hash order.
#include <QHash>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace gst_recon {

struct GstKeyGroups {
  QHash<QString, int> index;
  std::vector<QString> keys;
  std::vector<std::vector<int>> members;

  void add(const QString& key, int i) {
    auto it = index.constFind(key);
    if (it == index.constEnd()) {
      it = index.insert(key, int(members.size()));
      keys.push_back(key);
      members.emplace_back();
    }
    members[size_t(*it)].push_back(i);
  }
  const std::vector<int>* find(const QString& key) const {
    const auto it = index.constFind(key);
    return it == index.constEnd() ? nullptr : &members[size_t(*it)];
  }
};

// Texts met while keying candidates, each kept once in one buffer and named by a number, so callers group
// and look up by numbers rather than by building and hashing a text per candidate and pass.
class GstTextIds {
 public:
  GstTextIds() : slots_(1024) {}
  int id(QStringView text) {
    const size_t h = qHash(text, 0);
    size_t at = h & (slots_.size() - 1);
    for (; slots_[at].id >= 0; at = (at + 1) & (slots_.size() - 1))
      if (slots_[at].tag == tagOf(h) && view(slots_[at].id) == text) return slots_[at].id;
    const int made = int(starts_.size()) - 1;
    text_.insert(text_.end(), text.utf16(), text.utf16() + text.size());
    starts_.push_back(text_.size());
    hashes_.push_back(h);
    slots_[at] = {tagOf(h), made};
    if (size_t(made + 1) * 2 > slots_.size()) grow();
    return made;
  }
  // The number of a text already met, or -1; adds nothing.
  int find(QStringView text) const {
    const size_t h = qHash(text, 0);
    for (size_t at = h & (slots_.size() - 1); slots_[at].id >= 0; at = (at + 1) & (slots_.size() - 1))
      if (slots_[at].tag == tagOf(h) && view(slots_[at].id) == text) return slots_[at].id;
    return -1;
  }
  int size() const { return int(hashes_.size()); }
  // Room for `texts` texts of `chars` characters in all, so a caller that knows about how many it will meet
  // does not have the table rebuilt and the texts moved as they come.
  void reserve(size_t texts, size_t chars) {
    size_t size = slots_.size();
    while (size < 2 * texts) size <<= 1;
    if (size > slots_.size()) {
      slots_.resize(size);
      rehash();
    }
    text_.reserve(chars);
    starts_.reserve(texts + 1);
    hashes_.reserve(texts);
  }
  QStringView view(int id) const {
    return QStringView(text_.data() + starts_[size_t(id)], qsizetype(starts_[size_t(id) + 1] - starts_[size_t(id)]));
  }

 private:
  // A slot holds bits of its text's hash the place does not already tell, so a probe passes over another
  // text without reading anything beyond the table; on a large year the lists lie far beyond the cache.
  struct Slot {
    std::uint32_t tag = 0;
    int id = -1;
  };
  static std::uint32_t tagOf(size_t h) { return std::uint32_t(std::uint64_t(h) >> 32); }
  void grow() {
    slots_.resize(slots_.size() * 2);
    rehash();
  }
  // Every text placed again in the table as it now is.
  void rehash() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    for (size_t i = 0; i < hashes_.size(); ++i) {
      size_t at = hashes_[i] & (slots_.size() - 1);
      while (slots_[at].id >= 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = {tagOf(hashes_[i]), int(i)};
    }
  }
  std::vector<char16_t> text_;
  std::vector<size_t> starts_{0};
  std::vector<size_t> hashes_;  // read only to grow
  std::vector<Slot> slots_;
};

// (hash, member) pairs sorted once all are in, with where the pairs of each top-bits prefix of the hash start:
// a look-up reads that prefix's few pairs, where a search of the whole sorted list read a dozen places of a
// list that outgrows the cache on a large year. The keys are hashes, so the prefixes share the pairs evenly.
class GstHashRuns {
 public:
  using Entry = std::pair<std::uint64_t, int>;
  void add(std::uint64_t key, int member) { entries_.emplace_back(key, member); }
  // After the last add: the pairs in order, each once, and the prefixes' starts.
  void seal() {
    sortByParts();
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
    int bits = 1;
    while (bits < 30 && (size_t(1) << bits) < entries_.size()) ++bits;
    shift_ = 64 - bits;
    from_.assign((size_t(1) << bits) + 1, 0);
    for (const Entry& e : entries_) ++from_[size_t(e.first >> shift_) + 1];
    for (size_t b = 1; b < from_.size(); ++b) from_[b] += from_[b - 1];
  }
  const std::vector<Entry>& entries() const { return entries_; }
  // The pairs of `key`, their members ascending; empty before seal.
  std::pair<const Entry*, const Entry*> find(std::uint64_t key) const {
    if (entries_.empty() || from_.empty()) return {nullptr, nullptr};
    const size_t prefix = size_t(key >> shift_);
    const Entry* end = entries_.data() + from_[prefix + 1];
    const Entry* at = std::lower_bound(entries_.data() + from_[prefix], end, Entry{key, INT_MIN});
    const Entry* to = at;
    while (to != end && to->first == key) ++to;
    return {at, to};
  }

 private:
  // Parted by their top bits into runs of a few dozen, each then sorted on its own: the work stays in cache
  // on any size of year, where one sort of a large year's pairs does not.
  void sortByParts() {
    int bits = 0;
    while (bits < 16 && (entries_.size() >> bits) > 32) ++bits;
    if (bits == 0) return std::sort(entries_.begin(), entries_.end());
    const int shift = 64 - bits;
    std::vector<std::uint32_t> at((size_t(1) << bits) + 1, 0);
    for (const Entry& e : entries_) ++at[size_t(e.first >> shift) + 1];
    for (size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
    std::vector<Entry> parted(entries_.size());
    std::vector<std::uint32_t> fill(at.begin(), at.end() - 1);
    for (const Entry& e : entries_) parted[fill[size_t(e.first >> shift)]++] = e;
    for (size_t b = 0; b + 1 < at.size(); ++b) std::sort(parted.begin() + at[b], parted.begin() + at[b + 1]);
    entries_ = std::move(parted);
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> from_;
  int shift_ = 63;
};

// Two numbers as one key: a text's number and another's (or a day), standing for "first|second". The second
// part never holds a '|', so equal pairs are exactly equal joined texts.
inline std::uint64_t gstPairKey(int first, int second) { return std::uint64_t(std::uint32_t(first)) << 32 | std::uint32_t(second); }

// One number per key (its first or last member, as the caller keeps it) in an open table sized once for
// `count` keys, each slot its key and number side by side: a probe reads one place, and callers ask for a
// key's slot some keys ahead, on a large year whose table outgrows the cache.
class GstKeySlots {
 public:
  struct Slot {
    std::uint64_t key = 0;
    int value = -1;  // -1: empty
  };
  explicit GstKeySlots(size_t count) {
    size_t size = 16;
    while (size < 2 * count) size <<= 1;
    slots_.resize(size);
  }
  // The key's slot, or the empty one where it goes.
  Slot& slot(std::uint64_t key) {
    size_t at = home(key);
    while (slots_[at].value >= 0 && slots_[at].key != key) at = (at + 1) & (slots_.size() - 1);
    return slots_[at];
  }
  const Slot* find(std::uint64_t key) const {
    for (size_t at = home(key); slots_[at].value >= 0; at = (at + 1) & (slots_.size() - 1))
      if (slots_[at].key == key) return &slots_[at];
    return nullptr;
  }
  void prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[home(key)], 1); }

 private:
  size_t home(std::uint64_t k) const {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return size_t(k) & (slots_.size() - 1);
  }
  std::vector<Slot> slots_;
};

// Members gathered under number keys: groups in the order their keys first appeared, members in the order
// added, as GstKeyGroups keeps them for text keys.
class GstIdGroups {
 public:
  struct Members {
    const int* from;
    const int* to;
    const int* begin() const { return from; }
    const int* end() const { return to; }
    size_t size() const { return size_t(to - from); }
    int operator[](size_t i) const { return from[i]; }
  };

  void add(std::uint64_t key, int member) {
    const auto [slot, fresh] = place(key);
    if (fresh) {
      slotGroup_[slot] = int(keys.size());
      keys.push_back(key);
    }
    added_.emplace_back(slotGroup_[slot], member);
  }
  // After the last add: lays the members out group by group.
  void finish() {
    offsets_.assign(keys.size() + 1, 0);
    for (const auto& [g, m] : added_) ++offsets_[size_t(g) + 1];
    for (size_t g = 0; g < keys.size(); ++g) offsets_[g + 1] += offsets_[g];
    members_.resize(added_.size());
    std::vector<int> fill(offsets_.begin(), offsets_.end() - 1);
    for (const auto& [g, m] : added_) members_[size_t(fill[size_t(g)]++)] = m;
    added_ = {};
  }
  Members members(size_t g) const { return {members_.data() + offsets_[g], members_.data() + offsets_[g + 1]}; }
  // The group of a key, or -1.
  int find(std::uint64_t key) const {
    if (slotKey_.empty()) return -1;
    for (size_t at = spread(key) & (slotKey_.size() - 1);; at = (at + 1) & (slotKey_.size() - 1)) {
      if (slotGroup_[at] < 0) return -1;
      if (slotKey_[at] == key) return slotGroup_[at];
    }
  }
  const Members* findMembers(std::uint64_t key, Members& out) const {
    const int g = find(key);
    if (g < 0) return nullptr;
    out = members(size_t(g));
    return &out;
  }

  std::vector<std::uint64_t> keys;

 private:
  static size_t spread(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return size_t(k);
  }
  std::pair<size_t, bool> place(std::uint64_t key) {
    if ((keys.size() + 1) * 2 > slotKey_.size()) grow();
    size_t at = spread(key) & (slotKey_.size() - 1);
    for (; slotGroup_[at] >= 0; at = (at + 1) & (slotKey_.size() - 1))
      if (slotKey_[at] == key) return {at, false};
    slotKey_[at] = key;
    return {at, true};
  }
  void grow() {
    const size_t size = std::max<size_t>(64, slotKey_.size() * 2);
    slotKey_.assign(size, 0);
    slotGroup_.assign(size, -1);
    for (size_t g = 0; g < keys.size(); ++g) {
      size_t at = spread(keys[g]) & (size - 1);
      while (slotGroup_[at] >= 0) at = (at + 1) & (size - 1);
      slotKey_[at] = keys[g];
      slotGroup_[at] = int(g);
    }
  }
  std::vector<std::uint64_t> slotKey_;
  std::vector<int> slotGroup_;
  std::vector<std::pair<int, int>> added_;
  std::vector<int> offsets_;
  std::vector<int> members_;
};

// Members of one group by day number, so day-window tests look only at the days inside the window; each
// day's members are kept by a sort key (value or tax), so a test that needs the key near a given one reads
// only that stretch. Flat arrays rather than a list per day: a crowded group is built once per pass and read
// by nearby days. Members without a day are left out.
class GstByDay {
 public:
  template <typename Range, typename DayOf, typename Key>
  GstByDay(const Range& members, DayOf&& dayOf, Key&& key) {
    std::vector<std::pair<int, std::pair<double, int>>> dated;
    for (int i : members)
      if (const std::optional<int> d = dayOf(i)) dated.push_back({*d, {key(i), i}});
    // Each day's members stay in member order before the day is sorted by key.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    entries_.reserve(dated.size());
    for (size_t k = 0; k < dated.size(); ++k) {
      if (k == 0 || dated[k].first != dated[k - 1].first) {
        days_.push_back(dated[k].first);
        starts_.push_back(k);
      }
      entries_.push_back(dated[k].second);
    }
    starts_.push_back(entries_.size());
    for (size_t d = 0; d < days_.size(); ++d)
      std::sort(entries_.begin() + std::ptrdiff_t(starts_[d]), entries_.begin() + std::ptrdiff_t(starts_[d + 1]));
  }
  // f (member) for the members within `width` days of `day` whose key is within `reach` of `around` (a little
  // more: f makes the exact test), day by day and each day by key, until f returns false.
  template <typename F>
  void forWindow(int day, int width, double around, double reach, F&& f) const {
    const double slack = reach + 1e-6 * (1 + std::fabs(around));
    for (auto d = size_t(std::lower_bound(days_.begin(), days_.end(), day - width) - days_.begin());
         d < days_.size() && days_[d] <= day + width; ++d) {
      const auto from = entries_.begin() + std::ptrdiff_t(starts_[d]), to = entries_.begin() + std::ptrdiff_t(starts_[d + 1]);
      for (auto m = std::lower_bound(from, to, std::make_pair(around - slack, INT_MIN)); m != to && m->first <= around + slack; ++m)
        if (!f(m->second)) return;
    }
  }

 private:
  std::vector<int> days_;                         // the days met, ascending
  std::vector<size_t> starts_;                    // each day's first entry, then one past the last
  std::vector<std::pair<double, int>> entries_;  // day by day, each day's by key
};

// Asks for the characters of a text ahead of reading them, and changes nothing: a loop over records whose
// texts lie far apart in memory (a large year's) asks a few records ahead.
inline void gstPrefetchText(const QString& text) { __builtin_prefetch(text.constData()); }
// The same for a text about to be copied: a copy writes the text's count, kept beside its characters.
inline void gstPrefetchTextCopy(const QString& text) {
  __builtin_prefetch(const_cast<QString&>(text).data_ptr().d_ptr(), 1);
}
inline constexpr size_t kGstTextsAhead = 8;

// Whether a text reads the same trimmed and in upper case: plain ASCII, no lower-case letter, no space at
// either end. Such a text (most GSTINs) is looked up as it is, without a copy.
inline bool gstIsTrimmedUpperAscii(QStringView text) {
  const auto space = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  if (!text.isEmpty() && (space(text.front().unicode()) || space(text.back().unicode()))) return false;
  for (QChar c : text)
    if (c.unicode() >= 0x80 || (c.unicode() >= u'a' && c.unicode() <= u'z')) return false;
  return true;
}

// Answers about a text kept by the text's storage: many records share one text (a supplier's GSTIN, a day),
// so a shared text is read once. Text over storage it does not own may change under the same address, so it
// is read every time.
template <class V>
class GstByStorage {
 public:
  explicit GstByStorage(int bits = 14) : slots_(size_t(1) << bits), shift_(64 - bits) {}
  template <class Make>
  V of(const QString& raw, Make&& make) {
    if (!raw.isEmpty() && raw.capacity() == 0) return make(raw);
    const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(raw.constData()));
    Slot& slot = slots_[size_t((address * 0x9e3779b97f4a7c15ULL) >> shift_)];
    if (!slot.filled || slot.raw.constData() != raw.constData() || slot.raw.size() != raw.size()) {
      slot.value = make(raw);
      slot.raw = raw;
      slot.filled = true;
    }
    return slot.value;
  }

 private:
  struct Slot {
    bool filled = false;
    QString raw;
    V value{};
  };
  std::vector<Slot> slots_;
  int shift_;
};

// A day's group read by value: its members whose value is a finite number, in order of value (then member).
template <class Range, class ValueOf>
void gstSortedByValue(const Range& members, ValueOf&& valueOf, std::vector<std::pair<double, int>>& out) {
  out.clear();
  for (int i : members)
    if (const double v = valueOf(i); std::isfinite(v)) out.emplace_back(v, i);
  std::sort(out.begin(), out.end());
}

// The one member of a list sorted by value within `reach` rupees of `around` (a little more, so rounding
// passes none over; `ok` decides exactly) that `ok` takes: -1 for none or several.
template <class Ok>
int gstOnlyNear(const std::vector<std::pair<double, int>>& byValue, double around, double reach, Ok&& ok) {
  const double within = reach + 1e-6 * (1 + std::fabs(around));
  int found = -1, count = 0;
  for (auto it = std::lower_bound(byValue.begin(), byValue.end(), std::make_pair(around - within, INT_MIN));
       it != byValue.end() && it->first <= around + within; ++it)
    if (ok(it->second) && ++count == 1)
      found = it->second;
    else if (count > 1)
      return -1;
  return count == 1 ? found : -1;
}

// Whether each record's hash is another record's too (false for a record without one), read off the runs of
// equal hashes, where a table of every hash, counted in record order, outgrows the cache on a large year.
inline std::vector<char> gstHashShared(const std::vector<std::optional<size_t>>& hashes) {
  std::vector<char> shared(hashes.size(), 0);
  GstHashRuns runs;
  for (size_t i = 0; i < hashes.size(); ++i)
    if (hashes[i]) runs.add(std::uint64_t(*hashes[i]), int(i));
  runs.seal();
  const std::vector<GstHashRuns::Entry>& e = runs.entries();
  for (size_t from = 0; from < e.size();) {
    size_t to = from + 1;
    while (to < e.size() && e[to].first == e[from].first) ++to;
    if (to - from >= 2)
      for (size_t m = from; m < to; ++m) shared[size_t(e[m].second)] = 1;
    from = to;
  }
  return shared;
}

}  // namespace gst_recon
