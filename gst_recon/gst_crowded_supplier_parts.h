#pragma once
// The parts a crowded supplier's many-bills search reads with: a tree of least values, bits of rupees and sums,
// the band a supplier marks its vouchers up to and its plan, the vouchers by value and the groups' members.
#include "gst_recon/gst_case_family_parts.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace gst_recon::crowded_supplier {

// Marking a crowded group's vouchers from its band's combinations costs a small part of reading a voucher
// against the group: a voucher read whole (those above a band are large, with many bills in reach) costs about
// 192 steps of the band's walk, most of which pass over a triple by its sums or find no voucher by one bit.
constexpr qint64 kBandStepsPerReading = 192;

// The least of each place's value, so the places of a range whose value is at or under a bound are found
// without reading the others.
class GstLeastTree {
 public:
  void build(const std::vector<double>& values) {
    n_ = values.size();
    size_ = 1;
    while (size_ < n_) size_ *= 2;
    tree_.assign(2 * size_, std::numeric_limits<double>::infinity());
    std::copy(values.begin(), values.end(), tree_.begin() + std::ptrdiff_t(size_));
    for (size_t k = size_ - 1; k >= 1; --k) tree_[k] = std::min(tree_[2 * k], tree_[2 * k + 1]);
  }
  // The places in [from, to) whose value is at or under `bound`, in ascending order, appended to `out`.
  void collect(size_t from, size_t to, double bound, std::vector<size_t>& out) {
    if (from >= to) return;
    stack_.clear();
    stack_.push_back({1, 0, size_});
    while (!stack_.empty()) {
      const Node nd = stack_.back();
      stack_.pop_back();
      if (nd.hi <= from || nd.lo >= to || !(tree_[nd.k] <= bound)) continue;
      if (nd.hi - nd.lo == 1) {
        out.push_back(nd.lo);
        continue;
      }
      const size_t mid = (nd.lo + nd.hi) / 2;
      stack_.push_back({2 * nd.k + 1, mid, nd.hi});  // the right half after the left
      stack_.push_back({2 * nd.k, nd.lo, mid});
    }
  }

 private:
  struct Node {
    size_t k, lo, hi;
  };
  size_t n_ = 0, size_ = 1;
  std::vector<double> tree_;
  std::vector<Node> stack_;
};

// Sets the bits from `from` to the run's width on in 4,096 bits folded into 64 words, the run (its low bits
// `run`, at most 64 wide) as one or two masks: setting them one at a time chained each on the last's store.
inline void setRun(std::array<std::uint64_t, 64>& words, std::uint64_t from, std::uint64_t run) {
  const unsigned at = unsigned(from & 63);
  words[(from >> 6) & 63] |= run << at;
  words[((from >> 6) + 1) & 63] |= at ? run >> (64 - at) : 0;
}
// floor, for amounts under 2^53 either way, without a call.
inline std::int64_t wholeBelow(double v) {
  const auto r = std::int64_t(v);
  return r - std::int64_t(double(r) > v);
}
// max(value, 0) with a value that is not a number read as 0, without a branch.
inline double atLeastZero(double value) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(value), _mm_setzero_pd()));
#else
  return value > 0 ? value : 0.0;
#endif
}

// (tax, place) pairs, the places 0, 1, ... in order, put in order as std::sort would (the places make every pair
// distinct): a reading's few bills each counted against all the others without a branch, where a comparison
// sort's branches go either way. Taxes that are not finite numbers, or more bills, go to std::sort.
inline void sortFewByTax(std::vector<std::pair<double, int>>& byTax) {
  constexpr size_t kMost = 36;
  const size_t n = byTax.size();
  bool finite = n <= kMost;
  for (size_t i = 0; i < n && finite; ++i) finite = std::isfinite(byTax[i].first);
#if defined(__SSE2__)
  if (finite) {
    alignas(16) std::array<double, kMost + 2> tv;
    for (size_t i = 0; i < n; ++i) tv[i] = byTax[i].first;
    tv[n] = tv[n + 1] = std::numeric_limits<double>::infinity();  // below no tax
    std::array<size_t, kMost> rank;
    for (size_t i = 0; i < n; ++i) {
      // Before it, the pairs of a tax no larger; after it, those of a smaller one.
      const __m128d ti = _mm_set1_pd(tv[i]);
      __m128i counted = _mm_setzero_si128();
      size_t j = 0, r = 0;
      for (; j + 2 <= i; j += 2) counted = _mm_sub_epi64(counted, _mm_castpd_si128(_mm_cmple_pd(_mm_load_pd(tv.data() + j), ti)));
      if (j < i) r += tv[j++] <= tv[i];
      if (j & 1) r += tv[j++] < tv[i];
      for (; j < n; j += 2) counted = _mm_sub_epi64(counted, _mm_castpd_si128(_mm_cmplt_pd(_mm_load_pd(tv.data() + j), ti)));
      r += size_t(_mm_cvtsi128_si64(counted) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(counted, counted)));
      rank[i] = r;
    }
    for (size_t i = 0; i < n; ++i) byTax[rank[i]] = {tv[i], int(i)};
    return;
  }
#endif
  std::sort(byTax.begin(), byTax.end());
}

// The whole rupees a few amounts fall in, each widened by two rupees either side and folded into 4,096 bits:
// whether an amount lies within `reach` (under two rupees) of a value is answered "surely not" or "maybe" with
// one bit, and "maybe" is left to the exact search. Amounts from 0 to 10^15 only.
class RupeeBits {
 public:
  static constexpr double kTop = 1e15, kReach = 2.0;
  void clear() { words_.fill(0); }
  void add(double amount) {
    const auto r = std::uint64_t(amount) + 4096;  // from two rupees below, without wrapping under 0
    setRun(words_, r - 2, 0x1F);
  }
  bool mayBeNear(double value) const {
    if (!(value > -kReach)) return false;
    const std::uint64_t k = std::uint64_t(std::max(value, 0.0));
    // A value under 0 can only be near an amount under two rupees, whose widening reaches rupee 0.
    return (words_[(k >> 6) & 63] >> (k & 63)) & 1;
  }
  // mayBeNear as 0 or 1, without a branch, for values under kTop.
  size_t nearBit(double value) const {
    const size_t inReach = value > -kReach;
    const auto k = std::uint64_t(std::int64_t(atLeastZero(value)));
    return size_t((words_[(k >> 6) & 63] >> (k & 63)) & 1) & inReach;
  }

 private:
  std::array<std::uint64_t, 64> words_{};
};

// The whole rupees of a few amounts between -10^12 and 10^12, each widened by three rupees either side and
// folded into 4,096 bits: whether some amount lies within three rupees of a value is answered "surely not" or
// "maybe" with one bit and no branch; a value outside that range always answers "maybe".
class SumBits {
 public:
  static constexpr double kTop = 1e12;
  void clear() { words_.fill(0); }
  void add(double amount) { setRun(words_, std::uint64_t(wholeBelow(amount) - 3), 0x7F); }
  size_t nearBit(double value) const {
    const size_t inRange = size_t(value > -kTop) & size_t(value < kTop);
    const auto k = std::uint64_t(wholeBelow(inRange ? value : 0.0));
    return size_t((words_[k >> 6 & 63] >> (k & 63)) & 1) | (inRange ^ 1);
  }

 private:
  std::array<std::uint64_t, 64> words_{};
};

// The vouchers of a crowded group up to some value, and the group's bills any of them could read: a voucher
// reads only bills within its GST and value reach (tax at most its GST + tolerance, total at most its value +
// tolerance), so these bills hold every pair and triple that could pass one of them.
struct CrowdedBand {
  size_t cut;             // the band's vouchers are those before this place in value order
  double taxTop, totTop;  // the largest GST and value reach of its vouchers
  std::vector<std::pair<qint64, size_t>> bills;  // (day, bill) by day, as the group's byDay
  bool totsNotNegative;   // a third bill can then only raise a pair's total
  size_t above;           // the readable vouchers outside the band
};

// Whether a sum lies beyond what a voucher of the band could be marked from: a combination marks a voucher
// within 1.02 (GST) or 2.02 (value) and a billionth of the sum; the margin here is wider, so a sum passed over
// could never have marked one, and a third bill's positive tax only moves it further.
inline bool beyondBand(double sum, double top, double reach) { return sum - reach - 2e-9 * std::fabs(sum) > top + 0.01; }

// Walks the band's pairs and triples of bills within 45 days of each other, passing over a pair (and its
// triples) whose sums no voucher of the band could reach; `mark` gets each one's GST, total and first and last
// day. Returns the steps taken, stopping past `stopAt`; with no `mark`, it only counts them.
template <class Mark>
qint64 walkBandCombos(const CrowdedBand& band, const std::vector<double>& tax, const std::vector<double>& tot, qint64 stopAt,
                      Mark&& mark) {
  constexpr bool marking = !std::is_same_v<std::decay_t<Mark>, std::nullptr_t>;
  const auto& f = band.bills;
  qint64 steps = 0;
  for (size_t a = 0, end = 0; a < f.size(); ++a) {
    end = std::max(end, a + 1);
    while (end < f.size() && f[end].first - f[a].first <= 45) ++end;
    const size_t x = f[a].second;
    for (size_t b = a + 1; b < end; ++b) {
      ++steps;
      const size_t y = f[b].second;
      const double t2 = tax[x] + tax[y], v2 = tot[x] + tot[y];
      if (beyondBand(t2, band.taxTop, 1.02)) continue;
      const bool totBeyond = beyondBand(v2, band.totTop, 2.02);
      if (totBeyond && band.totsNotNegative) continue;
      steps += qint64(end - b - 1);
      if constexpr (marking) {
        if (!totBeyond) mark(t2, v2, f[a].first, f[b].first);
        for (size_t c = b + 1; c < end; ++c) {
          const double t3 = t2 + tax[f[c].second], v3 = v2 + tot[f[c].second];
          if (!beyondBand(t3, band.taxTop, 1.02) && !beyondBand(v3, band.totTop, 2.02)) mark(t3, v3, f[a].first, f[c].first);
        }
      }
      if (steps > stopAt) return steps;
    }
  }
  return steps;
}

// Which cells of (whole rupee of GST, four rupees of value) hold a point within a combination's reach of some
// voucher: most combinations reach none, and a bit answers that where a walk over the vouchers of their GST
// would read each. "Maybe" is left to the walk. A voucher whose value is not a number is never reached; one
// with amounts beyond 10^12 makes every answer "maybe".
class VoucherReachBits {
 public:
  VoucherReachBits() { cells_.build(kFilterKeys); }
  void add(double gst, double value) {
    if (std::isnan(value)) return;
    if (!(std::fabs(gst) < kTop && std::fabs(value) < kTop)) {
      everything_ = true;
      return;
    }
    // Wider than any combination's reach of it (1.02 of GST, 2.02 of value, and a billionth of the sum).
    const double g = 1.05 + 1e-8 * std::fabs(gst), v = 2.05 + 1e-8 * std::fabs(value);
    for (auto r = qint64(std::floor(gst - g)); r <= qint64(std::floor(gst + g)); ++r)
      for (auto c = qint64(std::floor((value - v) / 4)); c <= qint64(std::floor((value + v) / 4)); ++c) cells_.add(cellKey(r, c));
  }
  bool mayReach(double gst, double value) const {
    if (everything_ || !(std::fabs(gst) < kTop && std::fabs(value) < kTop)) return true;
    return cells_.mayHave(cellKey(wholeBelow(gst), wholeBelow(value / 4)));
  }

 private:
  static constexpr double kTop = 1e12;
  // Sized as for this many keys: 2^22 bits, 512 KB, which the marking's reads keep in cache.
  static constexpr size_t kFilterKeys = size_t(1) << 18;
  static size_t cellKey(qint64 rupee, qint64 cell) {
    return size_t(std::uint64_t(rupee) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cell) * 0xC2B2AE3D27D4EB4Full);
  }
  case_family::KeyFilter cells_;
  bool everything_ = false;
};

struct CrowdedPlan {
  std::optional<CrowdedBand> band;  // none: every readable voucher is read
};

// The vouchers by value (one whose value is not a number is above every band), each place with the largest GST
// and value reach of the vouchers up to it. Shared by every group: a group's band may hold vouchers it never
// reads, which only widens its reach.
struct VouchersByValue {
  std::vector<double> value, taxTopTo, totTopTo;
  size_t notNumbers = 0;
};

// Of a few bands (the top 0, 1, 2, 4, ... vouchers by value left out of it), the one whose marking and
// readings cost least, a reading counted as `stepsPerReading` steps of the walk; none when reading every
// voucher costs less. A larger band takes at least the steps of a smaller one, so they are tried from the
// smallest up, until one's steps alone cost more than the best found.
inline CrowdedPlan planCrowdedReading(const VouchersByValue& vouchers, size_t readable, const std::vector<std::pair<qint64, size_t>>& byDay,
                                      const std::vector<double>& tax, const std::vector<double>& tot, qint64 stepsPerReading) {
  CrowdedPlan plan;
  const auto& values = vouchers.value;
  std::vector<size_t> cuts;  // each band's end in value order, the smallest band first
  for (size_t left = 0; left < values.size(); left = left ? 2 * left : 1) {
    // The band ends at the value of the place `left` from the top, with every voucher of that value.
    const double cap = values[values.size() - 1 - left];
    const size_t cut = size_t(std::upper_bound(values.begin(), values.end(), cap) - values.begin());
    if (cuts.empty() || cuts.back() != cut) cuts.push_back(cut);
  }
  double best = double(readable);
  for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
    const size_t cut = *it;
    // The vouchers above are counted with those the group never reads: a cost a little over the true one.
    CrowdedBand band{cut, vouchers.taxTopTo[cut - 1], vouchers.totTopTo[cut - 1], {}, true, values.size() - cut + vouchers.notNumbers};
    if (double(band.above) >= best) continue;
    for (const auto& e : byDay)
      if (tax[e.second] <= band.taxTop && tot[e.second] <= band.totTop) {
        band.bills.push_back(e);
        band.totsNotNegative = band.totsNotNegative && tot[e.second] >= 0;
      }
    const qint64 budget = qint64(best * double(stepsPerReading));
    const qint64 steps = walkBandCombos(band, tax, tot, budget, nullptr);
    if (steps > budget) break;  // this band's steps alone, and so every larger one's, cost more than the best
    const double cost = double(band.above) + double(steps) / double(stepsPerReading);
    if (cost < best) {
      best = cost;
      plan.band = std::move(band);
    }
  }
  return plan;
}

// The members the grouping reads of a bill, each the first of its key as a lookup finds it, found in one pass:
// a lookup per member walked the whole row for each it does not hold, and the rows are read from memory.
struct GroupingMembers {
  const Json *amendedFrom = nullptr, *negligible = nullptr, *prevYearFiledLate = nullptr, *reverseCharge = nullptr,
             *dupFiling = nullptr, *portalTax = nullptr, *gstin = nullptr, *portalValue = nullptr, *portalTaxable = nullptr,
             *portalDate = nullptr;
  explicit GroupingMembers(const Json::object_t& members) {
    for (const auto& [key, value] : members) {
      const Json** slot = nullptr;
      switch (key.size()) {
        case 5:
          if (key == "gstin") slot = &gstin;
          break;
        case 9:
          if (key == "portalTax") slot = &portalTax;
          else if (key == "dupFiling") slot = &dupFiling;
          break;
        case 10:
          if (key == "portalDate") slot = &portalDate;
          else if (key == "negligible") slot = &negligible;
          break;
        case 11:
          if (key == "portalValue") slot = &portalValue;
          else if (key == "amendedFrom") slot = &amendedFrom;
          break;
        case 13:
          if (key == "portalTaxable") slot = &portalTaxable;
          else if (key == "reverseCharge") slot = &reverseCharge;
          break;
        case 17:
          if (key == "prevYearFiledLate") slot = &prevYearFiledLate;
          break;
        default:
          break;
      }
      if (slot && !*slot) *slot = &value;
    }
  }
  static double money(const Json* v) { return v ? crMoney(*v) : 0.0; }  // as crMoneyAt
  static bool isTrue(const Json* v) {
    const bool* b = v ? v->get_ptr<const bool*>() : nullptr;
    return b && *b;
  }
  // As crIsInformation.
  bool information() const {
    if (money(amendedFrom) != 0 || isTrue(negligible) || isTrue(prevYearFiledLate) || isTrue(reverseCharge)) return true;
    return dupFiling && !dupFiling->is_null() && !(dupFiling->is_string() && dupFiling->get_ref<const std::string&>().empty());
  }
  // As crEffectivePortalTotal.
  double effectiveTotal() const {
    const double V = money(portalValue);
    const double T = crMoney(money(portalTaxable) + money(portalTax));
    return T > 0 && !crClose(V, T) ? T : V;
  }
  // A member's text when it is a non-empty ASCII string (which s() reads byte for byte), else null.
  static const std::string* ascii(const Json* v) {
    const auto* str = v ? v->get_ptr<const std::string*>() : nullptr;
    if (!str || str->empty()) return nullptr;
    for (const char c : *str)
      if (static_cast<unsigned char>(c) >= 0x80) return nullptr;
    return str;
  }
  // s(row, "gstin").trimmed().toUpper() in UTF-8; an ASCII text trimmed and upper-cased in place.
  std::string gstinKey(const Json& row) const {
    const std::string* text = ascii(gstin);
    if (!text) return s(row, "gstin").trimmed().toUpper().toStdString();
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };  // QChar::isSpace below 0x80
    size_t from = 0, to = text->size();
    while (from < to && space((*text)[from])) ++from;
    while (to > from && space((*text)[to - 1])) --to;
    std::string key(text->data() + from, to - from);
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
  }
  // day(s(row, "portalDate")); the usual eight digits, with or without dashes, read in place.
  qint64 portalDay(const Json& row) const {
    const std::string* text = ascii(portalDate);
    if (!text) return day(s(row, "portalDate"));
    int digits[8];
    int count = 0;
    for (const char c : *text) {
      if (c == '-') continue;
      if (count == 8 || c < '0' || c > '9') return day(s(row, "portalDate"));
      digits[count++] = c - '0';
    }
    if (count != 8) return 0;
    const int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], m = digits[4] * 10 + digits[5],
              d = digits[6] * 10 + digits[7];
    if (!gstIsRealDate(y, m, d)) return 0;
    return gstDaysFromCivil(y, m, d);
  }
};

// Numbers texts in order of first appearance: an open table of numbers beside the texts themselves, so a
// look-up compares a stored hash and, on a match, one text, with no node or allocation a text already seen.
class FirstSeenIds {
 public:
  size_t idOf(std::string&& text) {
    if (2 * (texts_.size() + 1) > slots_.size()) grow();
    const size_t h = std::hash<std::string_view>()(text);
    for (size_t k = h & (slots_.size() - 1);; k = (k + 1) & (slots_.size() - 1)) {
      const std::uint32_t id = slots_[k];
      if (id == 0) {
        slots_[k] = std::uint32_t(texts_.size() + 1);
        hashes_.push_back(h);
        texts_.push_back(std::move(text));
        return texts_.size() - 1;
      }
      if (hashes_[id - 1] == h && texts_[id - 1] == text) return id - 1;
    }
  }

 private:
  void grow() {
    std::vector<std::uint32_t> table(std::max<size_t>(64, 2 * slots_.size()), 0);
    for (size_t id = 0; id < texts_.size(); ++id) {
      size_t k = hashes_[id] & (table.size() - 1);
      while (table[k] != 0) k = (k + 1) & (table.size() - 1);
      table[k] = std::uint32_t(id + 1);
    }
    slots_.swap(table);
  }
  std::vector<std::uint32_t> slots_;  // a text's number + 1; 0 for an empty slot
  std::vector<size_t> hashes_;
  std::vector<std::string> texts_;
};

}  // namespace gst_recon::crowded_supplier
