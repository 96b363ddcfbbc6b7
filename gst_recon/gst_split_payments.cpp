// Bills paid in pieces: a party's free payment vouchers of a window, in pairs and triples, read against the bills
// whose cells they fit.
#include "gst_recon/gst_split_parts.h"

#include "gst_recon/gst_corrections.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <nlohmann/json.hpp>

namespace gst_recon {

namespace {
// Supplier groups of the untaken vouchers within `days` of D, in order of first appearance (ascending index).
std::vector<std::vector<int>> bySupplier(const GstTaken& taken, const std::vector<GstCandidate>& cands, const split_parts::DayIndex& index, qint64 D,
                                         qint64 days, bool dateMustRead) {
  auto lo = std::lower_bound(index.byDay.begin(), index.byDay.end(), std::make_pair(D - days, -1));
  auto hi = std::upper_bound(index.byDay.begin(), index.byDay.end(), std::make_pair(D + days, INT_MAX));
  std::vector<int> window;
  for (auto it = lo; it != hi; ++it)
    if (!taken[size_t(it->second)] && !(dateMustRead && cands[size_t(it->second)].day == 0)) window.push_back(it->second);
  std::sort(window.begin(), window.end());
  std::vector<std::vector<int>> groups;
  QHash<int, size_t> at;
  for (int c : window) {
    const int name = index.party[size_t(c)];
    auto it = at.constFind(name);
    if (it == at.constEnd()) {
      at.insert(name, groups.size());
      groups.push_back({c});
    } else {
      groups[*it].push_back(c);
    }
  }
  return groups;
}

// Every pair and triple of each party's free dated vouchers that some window of 30 days either side of a day
// holds, the window holding at most kListed free vouchers at the start, and that some bill's value and GST can
// reach; by the bands of their value and GST sums, so a bill reads only those near its own two amounts. The days
// whose window held more are kept per party.
class SplitCombos {
 public:
  using Dated = std::vector<std::pair<qint64, int>>;
  static constexpr size_t kListed = 80;
  struct Asking {
    double value, tax;
    qint64 day;
  };
  // `bills`: each bill that will ask.
  SplitCombos(const std::vector<Dated>& byParty, const GstTaken& taken, const std::vector<double>& value, const std::vector<double>& gst,
              const std::vector<Asking>& bills)
      : free_(byParty.size()), crowded_(byParty.size()) {
    // The cells some bill reads in each block of days, as bits (a few stray ones only keep a combination that
    // no bill reads). Each block has bits of its own, sized by its bills, so the combinations of one window,
    // which touch at most two blocks, read a small part of them.
    if (!bills.empty()) {
      firstBlock_ = lastBlock_ = block(bills.front().day);
      for (const auto& b : bills) firstBlock_ = std::min(firstBlock_, block(b.day)), lastBlock_ = std::max(lastBlock_, block(b.day));
    }
    std::vector<size_t> perBlock(size_t(lastBlock_ - firstBlock_ + 1), 0);
    for (const auto& b : bills) ++perBlock[size_t(block(b.day) - firstBlock_)];
    regions_.resize(perBlock.size());
    size_t words = 0;
    for (size_t r = 0; r < perBlock.size(); ++r) {
      int log2 = perBlock[r] ? 10 : 6;  // a block no bill reads has one word, never set
      while ((size_t(1) << log2) < 64 * perBlock[r]) ++log2;
      regions_[r] = {words, 64 - log2, quint64(firstBlock_ + qint64(r)) * 0x9E3779B97F4A7C15ull};
      words += (size_t(1) << log2) / 64;
    }
    wanted_.assign(words, 0);
    for (const auto& b : bills)
      filterBands(b.value, b.tax, [&](qint64 vb, qint64 gb) {
        const auto [word, bits] = wantedBits(filterKey(vb, gb), regions_[size_t(block(b.day) - firstBlock_)]);
        wanted_[word] |= bits;
      });
    // The kept ones by the bands of their sums in index order, each with the days whose window holds it; a sum
    // that is not a number is never near a bill. The sums and bands are taken as a combination is met, while
    // its party's amounts are at hand.
    // Held in chunks of a fixed size: a million or more on a large year, not moved as they grow.
    static constexpr size_t kChunk = size_t(1) << 15;
    std::vector<std::vector<Listed>> raw;
    size_t kept = 0;
    const auto keep = [&](const std::array<int, 3>& e, double v, double g, qint64 lo, qint64 hi) {
      if (!std::isfinite(v) || !std::isfinite(g)) return;
      if (std::fabs(v) < kBandable && std::fabs(g) < kBandable) {
        if (raw.empty() || raw.back().size() == kChunk) raw.emplace_back().reserve(kChunk);
        raw.back().push_back({e, quint32(cellHash(band(v), band(g))), v, g, qint32(lo), qint32(hi)});
        ++kept;
      } else {
        odd_.push_back({e, 0, v, g, qint32(lo), qint32(hi)});
      }
    };
    // Each party's free vouchers' amounts side by side, and whether they are small enough that sums in any
    // order lie within kSlack of each other.
    std::vector<double> lv, lg, lvb, lgb;  // and in bands, for the filter
    std::vector<char> small;
    std::vector<qint64> firstBlockOf;  // the first block of the days whose window holds a voucher
    for (size_t party = 0; party < byParty.size(); ++party) {
      Dated& list = free_[party];
      for (const auto& e : byParty[party])
        if (e.first != 0 && !taken[size_t(e.second)]) list.push_back(e);
      if (!list.empty() && (list.front().first < -kDays || list.back().first > kDays)) ranged_ = false;
      // A window of D holds more than kListed when kListed + 1 in a row lie within it: D from the last one's
      // day - 30 to the first's + 30.
      auto& spans = crowded_[party];
      for (size_t i = 0; i + kListed < list.size(); ++i) {
        if (list[i + kListed].first - list[i].first > 60) continue;
        const qint64 lo = list[i + kListed].first - 30, hi = list[i].first + 30;
        if (!spans.empty() && lo <= spans.back().second + 1)
          spans.back().second = std::max(spans.back().second, hi);
        else
          spans.emplace_back(lo, hi);
      }
      lv.resize(list.size()), lg.resize(list.size()), small.resize(list.size());
      lvb.resize(list.size()), lgb.resize(list.size()), firstBlockOf.resize(list.size());
      for (size_t i = 0; i < list.size(); ++i) {
        lv[i] = value[size_t(list[i].second)], lg[i] = gst[size_t(list[i].second)];
        small[i] = std::fabs(lv[i]) < kSmall && std::fabs(lg[i]) < kSmall;
        lvb[i] = lv[i] * kPerBand, lgb[i] = lg[i] * kPerBand;
        firstBlockOf[i] = block(list[i].first - 30);
      }
      // The combinations a window can hold are those whose days lie within 60 of each other; one is kept unless
      // every day whose window holds it is crowded, and past such a member every later one is too.
      for (size_t i = 0; i < list.size(); ++i) {
        const qint64 top = list[i].first + 30;
        if (allCrowded(int(party), list[i].first - 30, top)) continue;
        size_t end = i + 1;
        while (end < list.size() && list[end].first - 30 <= top && !allCrowded(int(party), list[end].first - 30, top)) ++end;
        const int a = list[i].second;
        // The window's days end in block `last`; a combination whose latest member's window starts before it
        // may also be read by the block before. Blocks without bills have no bits.
        const qint64 last = block(top);
        const Region* atLast = last >= firstBlock_ && last <= lastBlock_ ? &regions_[size_t(last - firstBlock_)] : nullptr;
        const Region* before = last - 1 >= firstBlock_ && last - 1 <= lastBlock_ ? &regions_[size_t(last - 1 - firstBlock_)] : nullptr;
        // The filter reads a sum in bands as the bands of the members' amounts added: within a few units in the
        // last place of the band of the sum in index order, far inside kSlack.
        const auto isWanted = [&](double vb, double gb, size_t latest) {
          const quint64 key = filterKey(qint64(vb), qint64(gb));
          if (atLast && hasBits(wantedBits(key, *atLast))) return true;
          return before && firstBlockOf[latest] < last && hasBits(wantedBits(key, *before));
        };
        for (size_t j = i + 1; j < end; ++j) {
          const int b = list[j].second;
          const bool both = small[i] && small[j];
          const double vb2 = lvb[i] + lvb[j], gb2 = lgb[i] + lgb[j];
          // The days whose window holds the combination: from the latest member's - 30 to the first's + 30.
          if (!both || isWanted(vb2, gb2, j))
            keep({std::min(a, b), std::max(a, b), -1}, 0.0 + lv[i] + lv[j], 0.0 + lg[i] + lg[j], list[j].first - 30, top);
          for (size_t k = j + 1; k < end; ++k) {
            if (both && small[k] && !isWanted(vb2 + lvb[k], gb2 + lgb[k], k)) continue;
            // Summed in index order from the party's own amounts, as a try sums it.
            std::array<std::pair<int, size_t>, 3> at{{{a, i}, {b, j}, {list[k].second, k}}};
            if (at[0].first > at[1].first) std::swap(at[0], at[1]);
            if (at[1].first > at[2].first) std::swap(at[1], at[2]);
            if (at[0].first > at[1].first) std::swap(at[0], at[1]);
            keep({at[0].first, at[1].first, at[2].first}, 0.0 + lv[at[0].second] + lv[at[1].second] + lv[at[2].second],
                 0.0 + lg[at[0].second] + lg[at[1].second] + lg[at[2].second], list[k].first - 30, top);
          }
        }
      }
    }
    wanted_ = {};
    regions_ = {};
    size_t buckets = 16;
    while (buckets < kept) buckets *= 2;
    mask_ = buckets - 1;
    // Counted into place from the last one back, so each bucket keeps the order met and its start is where its
    // count ends.
    start_.assign(buckets + 1, 0);
    for (const auto& chunk : raw)
      for (const Listed& r : chunk) ++start_[r.cell & mask_];
    for (size_t b = 1; b <= buckets; ++b) start_[b] += start_[b - 1];
    entries_.resize(kept);
    for (size_t c = raw.size(); c-- > 0;)
      for (size_t k = raw[c].size(); k-- > 0;) entries_[--start_[raw[c][k].cell & mask_]] = raw[c][k];
    // A bit for each cell and month (32 days) holding a listed one a bill of that month may read, about
    // sixteen bits a combination: most of a bill's cells hold none in its month (those in a bucket lie all over
    // the year), and this is read in place of the buckets, far larger and read at random. Without days near 0
    // the days are not read, so neither is this.
    int log2 = 9;
    while ((size_t(1) << log2) < 16 * kept) ++log2;
    heldShift_ = 64 - log2;
    held_.assign((size_t(1) << log2) / 64, 0);
    if (ranged_)
      for (const auto& chunk : raw)
        for (const Listed& r : chunk)
          for (qint64 m = month(r.lo); m <= month(r.hi); ++m) {
            const size_t bit = heldBit(r.cell, m);
            held_[bit / 64] |= quint64(1) << (bit % 64);
          }
  }

  // A combination (the third member -1 for a pair), its sums in index order from zero as a search sums a try,
  // and the days whose window holds it (when every listed voucher's day is within kDays of 0).
  struct Listed {
    std::array<int, 3> members;
    quint32 cell;  // the low bits of its cell's hash, while it is put in place
    double value, gst;
    qint32 lo, hi;
  };
  bool crowdedAt(int party, qint64 D) const { return allCrowded(party, D, D); }
  // The cell of sums v and g, where both are numbers within kBandable; and the cells a bill at V and T can fit,
  // none where an amount lies beyond the bands.
  static std::optional<quint64> cellOf(double v, double g) {
    if (!(std::fabs(v) < kBandable) || !(std::fabs(g) < kBandable)) return std::nullopt;
    return cellHash(band(v), band(g));
  }
  template <class F>
  static void billCells(double V, double T, F&& f) {
    cells(V, T, 0, f);
  }
  const Dated& free(int party) const { return free_[size_t(party)]; }

  // Calls f with each listed combination whose sums may be near V and T (and some others) and whose days a
  // window of D may hold, each once, until f returns false.
  template <class F>
  void visit(double V, double T, qint64 D, F&& f) const {
    std::array<size_t, 4> read{};
    size_t reads = 0;
    bool more = true;
    cells(V, T, 0, [&](quint64 h) {
      if (ranged_) {
        const size_t bit = heldBit(quint32(h), month(D));
        if (!(held_[bit / 64] >> (bit % 64) & 1)) return;  // none listed in this cell that this day may read
      }
      const size_t b = size_t(h) & mask_;
      if (!more || std::find(read.begin(), read.begin() + std::ptrdiff_t(reads), b) != read.begin() + std::ptrdiff_t(reads)) return;
      read[reads++] = b;
      for (quint32 k = start_[b]; k < start_[b + 1] && more; ++k) {
        const Listed& e = entries_[k];
        if (!ranged_ || (D >= e.lo && D <= e.hi)) more = f(e);
      }
    });
    for (size_t k = 0; k < odd_.size() && more; ++k) more = f(odd_[k]);
  }

 private:
  // Wider than twice the reach of any bill (tol is at most 2, the reach and kSlack together below 2.25); sums
  // beyond kBandable are kept apart. Three amounts below kSmall sum alike in any order to far within kSlack.
  static constexpr double kBand = 4.5, kBandable = 1e12, kSmall = 1e11, kSlack = 0.01;
  // By a product rather than a quotient: still never smaller for a larger amount, which is all a cell needs.
  static constexpr double kPerBand = 1 / kBand;
  static qint64 band(double x) { return qint64(std::floor(x * kPerBand)); }
  static quint64 cellHash(qint64 vb, qint64 gb) {
    quint64 h = quint64(vb) * 0x9E3779B97F4A7C15ull ^ quint64(gb) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
  }
  // The hash of each cell whose sums a bill at V and T can fit (within `slack` more): at most two bands of each.
  template <class F>
  static void cells(double V, double T, double slack, F&& f) {
    if (!(V < kBandable * 10) || !(T < kBandable * 10)) return;
    const double rv = tol(V) + 0.02 + slack, rg = tol(T) + 0.02 + slack;
    const qint64 v0 = band(V - rv), v1 = std::min(band(V + rv), v0 + 1), g0 = band(T - rg), g1 = std::min(band(T + rg), g0 + 1);
    for (qint64 vb = v0; vb <= v1; ++vb)
      for (qint64 gb = g0; gb <= g1; ++gb) f(cellHash(vb, gb));
  }
  // The filter's bands of the same cells (within kSlack more): amounts in bands cut toward zero, as that is
  // cheapest for each combination walked, and still never smaller for a larger amount.
  template <class F>
  static void filterBands(double V, double T, F&& f) {
    if (!(V < kBandable * 10) || !(T < kBandable * 10)) return;
    const double rv = tol(V) + 0.02 + kSlack, rg = tol(T) + 0.02 + kSlack;
    const auto cut = [](double x) { return qint64(x * kPerBand); };
    const qint64 v0 = cut(V - rv), v1 = std::min(cut(V + rv), v0 + 1), g0 = cut(T - rg), g1 = std::min(cut(T + rg), g0 + 1);
    for (qint64 vb = v0; vb <= v1; ++vb)
      for (qint64 gb = g0; gb <= g1; ++gb) f(vb, gb);
  }
  static qint64 block(qint64 day) { return day >> 6; }  // 64 days: a window's days touch at most two
  // A block's bits: its first word, the shift that takes a hash to a bit, and what its hashes are salted with.
  struct Region {
    size_t word;
    int shift;
    quint64 salt;
  };
  // The filter's own key of a cell: cheaper than its hash, as it is taken for every combination walked.
  static quint64 filterKey(qint64 vb, qint64 gb) { return quint64(vb) * 0x9E3779B97F4A7C15ull + quint64(gb) * 0xC2B2AE3D27D4EB4Full; }
  // The word of a cell within its block's bits and the two bits it sets there. Two bits a cell keep the stray
  // ones that list a combination rare at one read.
  static std::pair<size_t, quint64> wantedBits(quint64 key, const Region& r) {
    const quint64 h = (key ^ r.salt) * 0xD6E8FEB86659FD93ull;
    const size_t bit = size_t(h >> r.shift);
    return {r.word + bit / 64, quint64(1) << (bit % 64) | quint64(1) << ((h >> 20) % 64)};
  }
  bool hasBits(const std::pair<size_t, quint64>& at) const { return (wanted_[at.first] & at.second) == at.second; }
  // Whether every day from lo to hi is crowded for the party.
  bool allCrowded(int party, qint64 lo, qint64 hi) const {
    const auto& spans = crowded_[size_t(party)];
    if (spans.empty()) return false;
    auto it = std::upper_bound(spans.begin(), spans.end(), std::make_pair(lo, std::numeric_limits<qint64>::max()));
    return it != spans.begin() && std::prev(it)->second >= hi;
  }

  static constexpr qint64 kDays = qint64(1) << 30;

  bool ranged_ = true;
  std::vector<Dated> free_;
  std::vector<std::vector<std::pair<qint64, qint64>>> crowded_;  // merged day spans, ascending
  std::vector<quint64> wanted_;
  qint64 firstBlock_ = 0, lastBlock_ = -1;
  std::vector<Region> regions_;  // per block from firstBlock_
  size_t mask_ = 0;
  static qint64 month(qint64 day) { return day >> 5; }
  size_t heldBit(quint32 cell, qint64 month) const {
    return size_t(((quint64(cell) ^ quint64(month) << 40) * 0x9E3779B97F4A7C15ull) >> heldShift_);
  }
  int heldShift_ = 55;
  std::vector<quint64> held_;
  std::vector<quint32> start_;
  std::vector<Listed> entries_;
  std::vector<Listed> odd_;
};

// Every pair of a few vouchers (free in a window when it is first searched) by the band of its value sum, so a
// bill finds the pairs near its value, and a triple's first two from what its last member leaves, in a look-up
// or two rather than a walk over every pair.
class WindowPairs {
 public:
  struct Pair {
    double sum;  // summed in index order, as a try sums it
    int a, b;    // a < b
  };
  // `members` in index order, with values that are numbers no smaller than 0.
  WindowPairs(const std::vector<int>& members, const std::vector<double>& value) {
    std::vector<Pair> pairs;
    for (size_t i = 0; i < members.size(); ++i)
      for (size_t j = i + 1; j < members.size(); ++j) {
        const double sum = value[size_t(members[i])] + value[size_t(members[j])];
        if (sum < kBandable)
          pairs.push_back({sum, members[i], members[j]});
        else
          odd_.push_back({sum, members[i], members[j]});
      }
    size_t buckets = 16;
    while (buckets < pairs.size()) buckets *= 2;
    shift_ = 64 - std::countr_zero(buckets);
    start_.assign(buckets + 1, 0);
    for (const Pair& e : pairs) ++start_[bucket(band(e.sum)) + 1];
    for (size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    pairs_.resize(pairs.size());
    std::vector<quint32> next(start_.begin(), start_.end() - 1);
    for (const Pair& e : pairs) pairs_[next[bucket(band(e.sum))]++] = e;
  }
  // Calls f with each pair whose sum lies within `slack` (at most 2.25) of `need`, and some others, each once,
  // until f returns false.
  template <class F>
  bool near(double need, double slack, F&& f) const {
    for (const Pair& e : odd_)
      if (!f(e)) return false;
    // The banded sums are numbers from 0 to below kBandable: none is near a `need` outside that reach.
    if (!(need >= -kBand && need <= 2 * kBandable)) return true;
    const size_t b0 = bucket(band(need - slack)), b1 = bucket(band(need + slack));
    for (size_t b : {b0, b1}) {
      for (quint32 k = start_[b]; k < start_[b + 1]; ++k)
        if (std::fabs(pairs_[k].sum - need) <= slack && !f(pairs_[k])) return false;
      if (b1 == b0) break;
    }
    return true;
  }

 private:
  static constexpr double kBand = 4.5, kBandable = 1e12;
  static qint64 band(double x) { return qint64(std::floor(x / kBand)); }
  size_t bucket(qint64 band) const { return size_t((quint64(band) * 0x9E3779B97F4A7C15ull) >> shift_); }

  int shift_ = 60;
  std::vector<quint32> start_;
  std::vector<Pair> pairs_, odd_;  // odd_: sums beyond the bands, read by every look-up
};
}  // namespace

std::vector<GstRcmExplained> gstSplitPayments(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  return gstSplitPaymentsOver(claimed, candidates, gstReadBills(rest).bills);
}

std::vector<GstRcmExplained> gstSplitPaymentsOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  GstTaken taken = claimed;
  const split_parts::DayIndex index(candidates);
  bool allNonNegative = true;
  std::vector<std::vector<std::pair<qint64, int>>> byParty;
  for (const auto& [d, c] : index.byDay) {
    if (!(candidates[size_t(c)].booksValue >= 0)) allNonNegative = false;
    const int party = index.party[size_t(c)];
    if (size_t(party) >= byParty.size()) byParty.resize(size_t(party) + 1);
    byParty[size_t(party)].emplace_back(d, c);
  }
  // Each voucher's value, GST and day side by side: the searches read little else, and a candidate is large.
  std::vector<double> value(candidates.size()), gst(candidates.size());
  std::vector<qint64> dayOf(candidates.size());
  for (size_t c = 0; c < candidates.size(); ++c) value[c] = candidates[c].booksValue, gst[c] = candidates[c].booksGst, dayOf[c] = candidates[c].day;

  std::vector<GstRcmExplained> out;
  std::vector<std::vector<int>> fitsFound;
  std::vector<std::pair<double, size_t>> ownByValue;
  double V = 0, T = 0;
  // Members by value, each with its place in the group (equal values in place order).
  const auto sortByValue = [&](const std::vector<int>& m, std::vector<std::pair<double, size_t>>& out) {
    out.clear();
    for (size_t k = 0; k < m.size(); ++k) out.emplace_back(value[size_t(m[k])], k);
    std::sort(out.begin(), out.end());
  };
  // The party's free vouchers in the window, in index order, with `sorted` as sortByValue gives it where there
  // are more than 10: every pair and triple of them that fits.
  auto search = [&](const std::vector<int>& m, const std::vector<std::pair<double, size_t>>& sorted) {
    if (m.size() > 60) return;
    auto tryIt = [&](std::initializer_list<int> combo) {
      double sv = 0, sg = 0;
      for (int c : combo) sv += value[size_t(c)], sg += gst[size_t(c)];
      if (split_parts::near(sv, V) && split_parts::near(sg, T)) fitsFound.emplace_back(combo);
    };
    // A few members: every pair and triple in index order, each summed as tryIt sums it. Only whether none,
    // one or more fit (and which, when one) is read, so the order of the tries changes nothing.
    if (m.size() <= 10) {
      const double tv = tol(V) + 0.02;
      for (size_t i = 0; i < m.size() && fitsFound.size() < 2; ++i)
        for (size_t j = i + 1; j < m.size() && fitsFound.size() < 2; ++j) {
          const double two = 0.0 + value[size_t(m[i])] + value[size_t(m[j])];
          if (std::fabs(two - V) <= tv) tryIt({m[i], m[j]});
          for (size_t k = j + 1; k < m.size() && fitsFound.size() < 2; ++k)
            if (std::fabs(two + value[size_t(m[k])] - V) <= tv) tryIt({m[i], m[j], m[k]});
        }
      return;
    }
    // Members by value: a fitting pair or triple is read from its smallest member up, each last member looked
    // up by the value that completes the bill (with a paisa of slack for the order of additions); every such
    // try is then tested in full, its members in index order as they sit in the group.
    const auto& byValue = sorted;
    const double slack = tol(V) + 0.01;
    const size_t g = byValue.size();
    const auto from = [&](size_t start, double need) {
      return std::lower_bound(byValue.begin() + std::ptrdiff_t(start), byValue.end(), std::make_pair(need - slack, size_t(0)));
    };
    if (g == 0 || byValue.front().first >= 0) {
      for (size_t a = 0; a < g && fitsFound.size() < 2; ++a) {
        const double va = byValue[a].first;
        if (2 * va > V + slack + 0.01) break;  // no pair or triple can start here
        for (auto it = from(a + 1, V - va); it != byValue.end() && it->first <= V - va + slack && fitsFound.size() < 2; ++it) {
          const size_t x = byValue[a].second, y = it->second;
          tryIt({m[std::min(x, y)], m[std::max(x, y)]});
        }
        // With every value a number (no NaN among them), a second member so small that the third would have
        // to exceed the largest finds no third, so the search starts past those; and the third's first place
        // only moves down as the second grows, so it is walked down rather than looked up afresh (the same
        // places `from` finds).
        const double largest = byValue[g - 1].first;
        size_t b = a + 1;
        if (allNonNegative)
          b = size_t(std::partition_point(byValue.begin() + std::ptrdiff_t(a + 1), byValue.end(),
                                          [&](const auto& e) { return V - va - e.first - slack > largest; }) -
                     byValue.begin());
        size_t third = g;
        for (; b < g && fitsFound.size() < 2; ++b) {
          const double vb = byValue[b].first;
          if (va + 2 * vb > V + slack + 0.01) break;  // the third is no smaller than the second
          const double need = V - va - vb;
          if (!allNonNegative || third == g)
            third = size_t(from(b + 1, need) - byValue.begin());
          else
            while (third > b + 1 && byValue[third - 1].first >= need - slack) --third;
          for (auto it = byValue.begin() + std::ptrdiff_t(std::max(third, b + 1));
               it != byValue.end() && it->first <= need + slack && fitsFound.size() < 2; ++it) {
            size_t idx[3] = {byValue[a].second, byValue[b].second, it->second};
            std::sort(idx, idx + 3);
            tryIt({m[idx[0]], m[idx[1]], m[idx[2]]});
          }
        }
      }
    } else {
      std::vector<size_t> thirds;
      for (size_t i = 0; i < m.size() && fitsFound.size() < 2; ++i)
        for (size_t j = i + 1; j < m.size() && fitsFound.size() < 2; ++j) {
          tryIt({m[i], m[j]});
          const double need = V - value[size_t(m[i])] - value[size_t(m[j])];
          thirds.clear();
          for (auto it = from(0, need); it != byValue.end() && it->first <= need + slack; ++it)
            if (it->second > j) thirds.push_back(it->second);
          std::sort(thirds.begin(), thirds.end());
          for (size_t k : thirds) tryIt({m[i], m[j], m[k]});
        }
    }
  };

  // Each bill's amounts and day, read once; bills by value, largest first, equal values in place order.
  struct Bill {
    double value, tax;
    qint64 day;
  };
  std::vector<Bill> bills(rest.size());
  std::vector<SplitCombos::Asking> asking;
  for (size_t p = 0; p < rest.size(); ++p) {
    // The bills lie far apart on a large year: each is asked for some ahead.
    if (p + 16 < rest.size()) __builtin_prefetch(&rest[p + 16]->portalTax);
    Bill& b = bills[p];
    b = {rest[p]->portalValue, rest[p]->portalTax, rest[p]->day};
    if (b.value > 0 && b.tax > 0 && b.day != 0) asking.push_back({b.value, b.tax, b.day});
  }
  std::vector<int> order(rest.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return bills[size_t(a)].value > bills[size_t(b)].value; });

  if (!allNonNegative) {
    for (int p : order) {
      V = bills[size_t(p)].value, T = bills[size_t(p)].tax;
      const qint64 D = bills[size_t(p)].day;
      if (!(V > 0) || !(T > 0) || D == 0) continue;
      fitsFound.clear();
      for (const auto& m : bySupplier(taken, candidates, index, D, 30, true)) {
        if (m.size() > 10 && m.size() <= 60) sortByValue(m, ownByValue);
        search(m, ownByValue);
      }
      if (fitsFound.size() != 1) continue;
      std::vector<int> e = fitsFound[0];
      std::sort(e.begin(), e.end());
      for (int c : e) taken[size_t(c)] = 1;
      out.push_back({e, p});
    }
    return out;
  }

  // Every pair and triple of a party's free dated vouchers that one window of 30 days either side can hold is
  // listed once, by its value and GST, so a bill reads only those at its own two amounts. A window that holds
  // more than 60 free vouchers is never searched; a bill's day whose window held more than kListed at the
  // start is left out of the list, and searched in full only once takes bring it down to 60.
  SplitCombos combos(byParty, taken, value, gst, asking);
  // Free vouchers in each window now, for the parties with more than 60: a listed fit needs at most 60 there.
  std::vector<std::vector<int>> freeNow(byParty.size());
  std::vector<qint64> freeFrom(byParty.size(), 0);
  for (size_t party = 0; party < byParty.size(); ++party) {
    const auto& list = combos.free(int(party));
    if (list.size() <= 60) continue;
    const qint64 first = list.front().first - 30, last = list.back().first + 30;
    freeFrom[party] = first;
    auto& count = freeNow[party];
    count.assign(size_t(last - first + 1), 0);
    for (const auto& [d, c] : list)
      for (qint64 D = d - 30; D <= d + 30; ++D) ++count[size_t(D - first)];
  }
  std::unordered_map<qint64, std::vector<int>> opened;  // by day: crowded windows down to 60 free vouchers
  // An opened window's free vouchers, gathered at its first search and kept as takes remove them, and every
  // pair of them by its value sum: the many bills of its day each look their pairs up, and a triple's first two
  // by what its last member leaves, rather than walking every pair again.
  struct Window {
    std::vector<int> members;          // index order
    std::vector<double> values;        // the members' values, side by side
    std::optional<WindowPairs> pairs;  // of the members at the first search; a member taken since is passed over
    // The cells of the bills of its day that some pair or triple of the members at the first search reaches
    // (takes only remove members), ascending; every bill may fit when a sum lies beyond the cells.
    std::vector<quint64> cells;
    bool everyBill = false;
  };
  // What the asking bills of a day may be fitted by, made when the day's first window opens: a window's pairs
  // and triples are read against it once, so the day's many bills search only the windows that reach them.
  struct DayCells {
    std::vector<quint64> filter;  // a bit for each cell of a bill, so most sums are passed over at one read
    quint64 mask = 0;
    double largest = 0;  // the largest value of a bill with cells
    // A bit for each `unit` rupees (a power of two) that a bill with cells lies within 2.1 of: a sum is read
    // for its cell only when its own bit is set.
    std::vector<quint64> nearValue;
    double unit = 1, perUnit = 1;
    bool near(double sum) const {
      const size_t u = size_t(sum * perUnit);  // exact: perUnit is a power of two
      return u / 64 < nearValue.size() && (nearValue[u / 64] >> (u % 64) & 1);
    }
    bool mayHave(quint64 cell) const { return filter[(cell & mask) / 64] >> (cell % 64) & 1; }
  };
  std::vector<std::pair<qint64, int>> askingByDay;  // (day, bill) of the bills the loop below searches for, once a window opens
  std::unordered_map<qint64, DayCells> dayCells;
  std::vector<quint64> cellsOf;
  const auto cellsOfDay = [&](qint64 D, double upTo) -> const DayCells& {
    auto [it, fresh] = dayCells.try_emplace(D);
    DayCells& out = it->second;
    if (!fresh) return out;
    if (askingByDay.empty()) {
      const auto asks = [&](const Bill& b) { return b.value > 0 && b.tax > 0 && b.day != 0; };
      qint64 first = std::numeric_limits<qint64>::max(), last = std::numeric_limits<qint64>::min();
      size_t count = 0;
      for (const Bill& b : bills)
        if (asks(b)) first = std::min(first, b.day), last = std::max(last, b.day), ++count;
      if (count > 0 && quint64(last - first) < 4 * quint64(count) + 1024) {
        // The year's days are few: counted into place, each day's bills in place order as the sort leaves them.
        std::vector<quint32> at(size_t(last - first) + 2, 0);
        for (const Bill& b : bills)
          if (asks(b)) ++at[size_t(b.day - first) + 1];
        for (size_t d = 1; d < at.size(); ++d) at[d] += at[d - 1];
        askingByDay.resize(count);
        for (size_t p = 0; p < bills.size(); ++p)
          if (asks(bills[p])) askingByDay[at[size_t(bills[p].day - first)]++] = {bills[p].day, int(p)};
      } else {
        for (size_t p = 0; p < bills.size(); ++p)
          if (asks(bills[p])) askingByDay.emplace_back(bills[p].day, int(p));
        std::sort(askingByDay.begin(), askingByDay.end());
      }
    }
    cellsOf.clear();
    const auto from = std::lower_bound(askingByDay.begin(), askingByDay.end(), std::make_pair(D, INT_MIN));
    auto to = from;
    for (; to != askingByDay.end() && to->first == D; ++to) {
      const Bill& bill = bills[size_t(to->second)];
      if (!(bill.value <= upTo)) continue;  // searched already, or never searches
      const size_t had = cellsOf.size();
      SplitCombos::billCells(bill.value, bill.tax, [&](quint64 h) { cellsOf.push_back(h); });
      if (cellsOf.size() > had) out.largest = std::max(out.largest, bill.value);
    }
    size_t bits = 1024;
    while (bits < 32 * cellsOf.size()) bits *= 2;
    out.mask = bits - 1;
    out.filter.assign(bits / 64, 0);
    for (quint64 h : cellsOf) out.filter[(h & out.mask) / 64] |= quint64(1) << (h % 64);
    while (out.largest + 2.5 > out.unit * double(size_t(1) << 20)) out.unit *= 2, out.perUnit /= 2;  // at most 128 KB a day
    out.nearValue.assign(size_t((out.largest + 2.5) * out.perUnit) / 64 + 1, 0);
    for (auto b = from; b != to; ++b) {
      const double V = bills[size_t(b->second)].value;
      if (!(V <= out.largest)) continue;  // no cells
      for (size_t u = size_t(std::max(0.0, V - 2.1) * out.perUnit); u <= size_t((V + 2.1) * out.perUnit); ++u)
        out.nearValue[u / 64] |= quint64(1) << (u % 64);
    }
    return out;
  };
  // The cells of day D's bills that a pair or triple of w's members reaches, each summed in index order as a
  // try sums it.
  const auto markCells = [&](Window& w, qint64 D, double upTo) {
    const DayCells& day = cellsOfDay(D, upTo);
    const auto& m = w.members;
    const auto reach = [&](double sv, double sg) {
      if (std::isnan(sv) || std::isnan(sg) || std::isinf(sv) || std::isinf(sg)) return;  // never near a bill's amounts
      const auto cell = SplitCombos::cellOf(sv, sg);
      if (!cell)
        w.everyBill = true;
      else if (day.mayHave(*cell))
        w.cells.push_back(*cell);
    };
    // Read from the smallest values up, so a sum past every bill of the day ends its row (no value is below 0);
    // each sum is still taken in index order.
    std::vector<size_t> byValue(m.size());
    std::iota(byValue.begin(), byValue.end(), size_t(0));
    std::sort(byValue.begin(), byValue.end(), [&](size_t a, size_t b) { return w.values[a] < w.values[b]; });
    const double top = std::min(day.largest, upTo) + 2.5;  // a fit lies within tol (at most 2) of a bill
    for (size_t x = 0; x < byValue.size(); ++x) {
      const size_t a = byValue[x];
      if (!(w.values[a] <= top)) break;
      for (size_t y = x + 1; y < byValue.size(); ++y) {
        const size_t b = byValue[y];
        const double two = w.values[a] + w.values[b];
        if (!(two <= top)) break;
        // Two amounts add alike in either order.
        if (day.near(two)) reach(0.0 + value[size_t(m[a])] + value[size_t(m[b])], 0.0 + gst[size_t(m[a])] + gst[size_t(m[b])]);
        for (size_t z = y + 1; z < byValue.size(); ++z) {
          const size_t c = byValue[z];
          const double three = two + w.values[c];  // within a few units in the last place of the sum in index order
          if (!(three <= top)) break;
          if (!day.near(three)) continue;
          std::array<size_t, 3> at{a, b, c};
          if (at[0] > at[1]) std::swap(at[0], at[1]);
          if (at[1] > at[2]) std::swap(at[1], at[2]);
          if (at[0] > at[1]) std::swap(at[0], at[1]);
          const int i = m[at[0]], j = m[at[1]], k = m[at[2]];
          reach(0.0 + value[size_t(i)] + value[size_t(j)] + value[size_t(k)], 0.0 + gst[size_t(i)] + gst[size_t(j)] + gst[size_t(k)]);
        }
      }
    }
    std::sort(w.cells.begin(), w.cells.end());
    w.cells.erase(std::unique(w.cells.begin(), w.cells.end()), w.cells.end());
  };
  // Every pair and triple of the window's members that fits, each once: a triple is met from its last member.
  const auto searchWindow = [&](Window& w) {
    const auto& m = w.members;
    if (m.size() > 60) return;
    if (!w.pairs) w.pairs.emplace(m, value);  // most windows are passed over by their cells, never searched
    const double slack = tol(V) + 0.01;
    auto tryIt = [&](std::initializer_list<int> combo) {
      double sv = 0, sg = 0;
      for (int c : combo) sv += value[size_t(c)], sg += gst[size_t(c)];
      if (split_parts::near(sv, V) && split_parts::near(sg, T)) fitsFound.emplace_back(combo);
      return fitsFound.size() < 2;
    };
    if (!w.pairs->near(V, slack, [&](const WindowPairs::Pair& e) { return taken[size_t(e.a)] || taken[size_t(e.b)] || tryIt({e.a, e.b}); }))
      return;
    for (size_t k = 2; k < m.size(); ++k) {
      // No value is below 0, so a last member above the bill leaves no pair to find.
      if (w.values[k] > V + slack) continue;
      const int c = m[k];
      if (!w.pairs->near(V - w.values[k], slack, [&](const WindowPairs::Pair& e) {
            return e.b >= c || taken[size_t(e.a)] || taken[size_t(e.b)] || tryIt({e.a, e.b, c});
          }))
        return;
    }
  };
  std::unordered_map<qint64, Window> windows;  // by day and party
  const auto windowKey = [&](qint64 D, int party) { return D * qint64(byParty.size()) + party; };
  const auto take = [&](int c) {
    taken[size_t(c)] = 1;
    const int party = index.party[size_t(c)];
    if (party < 0 || freeNow[size_t(party)].empty() || dayOf[size_t(c)] == 0) return;
    auto& count = freeNow[size_t(party)];
    for (qint64 D = dayOf[size_t(c)] - 30; D <= dayOf[size_t(c)] + 30; ++D) {
      if (--count[size_t(D - freeFrom[size_t(party)])] == 60 && combos.crowdedAt(party, D)) opened[D].push_back(party);
      const auto w = windows.find(windowKey(D, party));
      if (w == windows.end()) continue;
      auto& m = w->second.members;
      const auto at = std::lower_bound(m.begin(), m.end(), c);
      if (at == m.end() || *at != c) continue;
      w->second.values.erase(w->second.values.begin() + (at - m.begin()));
      m.erase(at);
    }
  };
  // The largest value of a bill that searches from each place in the order on: a window opened there is read
  // by no larger bill. (A value that is not a number leaves the order by value unsorted around it.)
  std::vector<double> largestFrom(order.size() + 1, 0);
  for (size_t at = order.size(); at-- > 0;) {
    const Bill& b = bills[size_t(order[at])];
    largestFrom[at] = b.value > 0 && b.tax > 0 && b.day != 0 ? std::max(largestFrom[at + 1], b.value) : largestFrom[at + 1];
  }
  for (size_t at = 0; at < order.size(); ++at) {
    const int p = order[at];
    V = bills[size_t(p)].value, T = bills[size_t(p)].tax;
    const qint64 D = bills[size_t(p)].day;
    if (!(V > 0) || !(T > 0) || D == 0) continue;
    fitsFound.clear();
    combos.visit(V, T, D, [&](const SplitCombos::Listed& listed) {
      // Its sums first: the members' own amounts lie far apart in memory.
      if (!split_parts::near(listed.value, V) || !split_parts::near(listed.gst, T)) return true;
      const auto& e = listed.members;
      const int k = e[2] < 0 ? 2 : 3;
      for (int q = 0; q < k; ++q) {
        const int c = e[size_t(q)];
        if (taken[size_t(c)] || std::llabs(dayOf[size_t(c)] - D) > 30) return true;
      }
      const int party = index.party[size_t(e[0])];
      if (!freeNow[size_t(party)].empty() && (freeNow[size_t(party)][size_t(D - freeFrom[size_t(party)])] > 60 || combos.crowdedAt(party, D)))
        return true;
      fitsFound.push_back(k == 2 ? std::vector<int>{e[0], e[1]} : std::vector<int>{e[0], e[1], e[2]});
      return fitsFound.size() < 2;
    });
    std::vector<quint64> billCells;
    if (const auto it = opened.find(D); it != opened.end()) {
      SplitCombos::billCells(V, T, [&](quint64 h) { billCells.push_back(h); });
      for (size_t k = 0; k < it->second.size() && fitsFound.size() < 2; ++k) {
        const int party = it->second[k];
        auto [w, fresh] = windows.try_emplace(windowKey(D, party));
        if (fresh) {
          const auto& list = byParty[size_t(party)];
          auto& members = w->second.members;
          for (auto m = std::lower_bound(list.begin(), list.end(), std::make_pair(D - 30, -1)); m != list.end() && m->first <= D + 30; ++m)
            if (!taken[size_t(m->second)] && m->first != 0) members.push_back(m->second);
          std::sort(members.begin(), members.end());
          for (int c : members) w->second.values.push_back(value[size_t(c)]);
          if (members.size() <= 60) {
            markCells(w->second, D, largestFrom[at]);
          }
        }
        Window& win = w->second;
        // A bill with no cells may be fitted by any window.
        const bool reached = win.everyBill || billCells.empty() || std::any_of(billCells.begin(), billCells.end(), [&](quint64 h) {
                               return std::binary_search(win.cells.begin(), win.cells.end(), h);
                             });
        if (win.members.size() >= 2 && reached) searchWindow(win);
      }
    }
    if (fitsFound.size() != 1) continue;
    std::vector<int> e = fitsFound[0];
    std::sort(e.begin(), e.end());
    for (int c : e) take(c);
    out.push_back({e, p});
  }
  return out;
}

std::vector<GstSameDayGroup> gstSameDayGroups(const GstRows& rows) { return gstSameDayGroupsOver(gstReadBills(rows).bills); }


}  // namespace gst_recon
