/*
 * Measures how alike two texts are, by edits and by shared runs of three UTF-16 units. The bounded
 * edit distance tries cheap answers first (lengths, equality, a scan for one edit) and only then
 * fills a band of the table. For Dice, trigrams become integers that are sorted and merged to
 * count the common ones. TrigramProfile keeps one text's sorted trigrams and a bit signature, so
 * it can turn down many other texts without sorting theirs.
 */
#include "entity_search/text_measures.h"

#include <algorithm>

#include "entity_search/text_ops.h"

namespace entity_search::detail {

namespace {

// Three 16-bit units fill 48 bits without overlap, so equal numbers mean equal trigrams.
std::uint64_t trigramAt(QStringView s, qsizetype i) {
  return (std::uint64_t(s[i].unicode()) << 32) | (std::uint64_t(s[i + 1].unicode()) << 16) |
         std::uint64_t(s[i + 2].unicode());
}

// The top eight bits give a position from 0 to 255. Different trigrams may share one, so a set bit
// means "perhaps present" and a clear one "surely absent".
unsigned signatureBit(std::uint64_t t) { return unsigned((t * 0x9E3779B97F4A7C15ull) >> 56); }

// Both lists must be sorted. Each hit uses up one entry on both sides: {5, 5, 7} and {5, 7, 7}
// give 2.
std::size_t multisetHits(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  std::size_t i = 0, j = 0, hits = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] < b[j])
      ++i;
    else if (b[j] < a[i])
      ++j;
    else {
      ++hits;
      ++i;
      ++j;
    }
  }
  return hits;
}

std::vector<std::uint64_t> sortedTrigrams(QStringView s) {
  std::vector<std::uint64_t> out;
  if (s.size() < 3) return out;
  out.reserve(std::size_t(s.size() - 2));
  for (qsizetype i = 0; i + 2 < s.size(); ++i) out.push_back(trigramAt(s, i));
  std::sort(out.begin(), out.end());
  return out;
}

// Both texts must have at least three units, or the lengths make no sense and the sum can be zero;
// callers check this first.
double diceOf(std::size_t hits, QStringView a, QStringView b) {
  return 2.0 * double(hits) / double((a.size() - 2) + (b.size() - 2));
}

}  // namespace

int damerauLevenshtein(QStringView a, QStringView b) {
  const qsizetype n = a.size(), m = b.size();
  if (a == b) return 0;
  // Three rows: two back for the swap.
  std::vector<int> prev2(std::size_t(m + 1)), prev(std::size_t(m + 1)), cur(std::size_t(m + 1));
  for (qsizetype j = 0; j <= m; ++j) prev[std::size_t(j)] = int(j);
  for (qsizetype i = 1; i <= n; ++i) {
    cur[0] = int(i);
    for (qsizetype j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int v = std::min({prev[std::size_t(j)] + 1, cur[std::size_t(j - 1)] + 1, prev[std::size_t(j - 1)] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        v = std::min(v, prev2[std::size_t(j - 2)] + 1);
      cur[std::size_t(j)] = v;
    }
    // After both swaps prev is the row just filled, prev2 the one before it, and cur the oldest,
    // free to be overwritten. The result is therefore read from prev.
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[std::size_t(m)];
}

namespace {

// Exactly 0 or 1 when the distance is that small (one insertion, deletion, substitution or swap),
// otherwise 2: no table needed.
int withinOneEdit(QStringView a, QStringView b) {
  const char16_t* x = unitsOf(a);
  const char16_t* y = unitsOf(b);
  qsizetype n = a.size(), m = b.size();
  // With the longer text in x, one extra unit can only be in x.
  if (n < m) {
    std::swap(x, y);
    std::swap(n, m);
  }
  if (n - m > 1) return 2;
  qsizetype p = 0;
  while (p < m && x[p] == y[p]) ++p;
  if (n == m) {
    if (p == n) return 0;
    if (sameUnits(x + p + 1, y + p + 1, n - p - 1)) return 1;
    // For "ab" and "ba" the first difference is at 0, the next two units cross over, and the rest
    // must be equal.
    if (p + 1 < n && x[p] == y[p + 1] && x[p + 1] == y[p] && sameUnits(x + p + 2, y + p + 2, n - p - 2)) return 1;
    return 2;
  }
  // Skips the extra unit of x: "abxc" and "abc" part at 2, and "c" equals "c".
  return sameUnits(x + p + 1, y + p, m - p) ? 1 : 2;
}

}  // namespace

int boundedDamerauLevenshtein(QStringView a, QStringView b, int limit) {
  const qsizetype n = a.size(), m = b.size();
  if (limit < 0) return limit + 1;
  // Each unit of length difference costs at least one insertion or deletion.
  if (std::abs(n - m) > limit) return limit + 1;
  if (sameText(a, b)) return 0;
  // For limit 0 the min turns a 2 into 1, which is the over-limit answer there.
  if (limit <= 1) return std::min(withinOneEdit(a, b), limit + 1);
  if (n == 0 || m == 0) return int(std::max(n, m));
  // Only cells within `limit` of the diagonal can stay within the limit; others count as limit + 1.
  const int over = limit + 1;
  const std::size_t width = std::size_t(m + 1);
  int small[3 * 64];
  std::vector<int> large;
  int* base = small;
  // Up to 63 units in b the three rows fit on the stack.
  if (3 * width > std::size(small)) {
    large.resize(3 * width);
    base = large.data();
  }
  std::fill(base, base + 3 * width, over);
  int* prev2 = base;
  int* prev = base + width;
  int* cur = base + 2 * width;
  for (qsizetype j = 0; j <= std::min<qsizetype>(m, limit); ++j) prev[j] = int(j);
  for (qsizetype i = 1; i <= n; ++i) {
    // With limit 2, row 5 covers columns 3 to 7.
    const qsizetype lo = std::max<qsizetype>(1, i - limit), hi = std::min<qsizetype>(m, i + limit);
    // Cells just outside the band must read as over the limit.
    if (lo - 1 >= 0) cur[lo - 1] = (lo - 1 == 0 && i <= limit) ? int(i) : over;
    int rowMin = cur[lo - 1];
    for (qsizetype j = lo; j <= hi; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int v = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, prev2[j - 2] + 1);
      v = std::min(v, over);
      cur[j] = v;
      rowMin = std::min(rowMin, v);
    }
    if (hi + 1 <= m) cur[hi + 1] = over;
    // A swap reaches two rows back, but from a cell of value v it gives v + 1, and a substitution
    // already puts at most v + 1 in the row between. So once a whole row is over the limit, no
    // later cell can come back under it.
    if (rowMin > limit) return over;
    int* t = prev2;
    prev2 = prev;
    prev = cur;
    cur = t;
  }
  return std::min(prev[m], over);
}

double ngramDice(QStringView a, QStringView b) {
  if (a == b) return 1.0;
  if (a.size() < 3 || b.size() < 3) return 0.0;
  return diceOf(multisetHits(sortedTrigrams(a), sortedTrigrams(b)), a, b);
}

TrigramProfile::TrigramProfile(QStringView text) : text_(text), sorted_(sortedTrigrams(text)) {
  for (std::uint64_t t : sorted_) {
    const unsigned bit = signatureBit(t);
    // The upper two bits of the position choose the word, the lower six the bit in it.
    signature_[bit >> 6] |= std::uint64_t(1) << (bit & 63);
  }
}

std::uint32_t trigramSignature(QStringView text, TrigramProfile::Signature& bits) {
  bits = {};
  std::uint32_t repeats = 0;
  for (qsizetype i = 0; i + 2 < text.size(); ++i) {
    const unsigned bit = signatureBit(trigramAt(text, i));
    std::uint64_t& word = bits[bit >> 6];
    const std::uint64_t mask = std::uint64_t(1) << (bit & 63);
    // Counts a trigram whose bit is already set, be it a true repeat or two trigrams sharing a
    // bit.
    repeats += (word & mask) != 0;
    word |= mask;
  }
  return repeats;
}

double TrigramProfile::diceAtLeast(QStringView other, double floor) const {
  if (other == text_) return 1.0;
  if (text_.size() < 3 || other.size() < 3) return 0.0;
  // Every hit is a trigram whose signature bit the query has set: counting those bounds the hits.
  std::size_t possible = 0;
  for (qsizetype i = 0; i + 2 < other.size(); ++i) {
    const unsigned bit = signatureBit(trigramAt(other, i));
    if (signature_[bit >> 6] >> (bit & 63) & 1) ++possible;
  }
  // A repeated trigram in other may be counted more often than this text holds it, so the count is
  // capped by this text's own.
  possible = std::min(possible, sorted_.size());
  // possible is never below the true hits, so a value under the floor settles it. With 10 trigrams
  // each and 7 possible, 14 / 20 = 0.70 misses a floor of 0.72 and nothing is sorted. The value
  // returned is then an upper bound, not the exact Dice.
  if (diceOf(possible, text_, other) < floor) return diceOf(possible, text_, other);
  return diceOf(multisetHits(sorted_, sortedTrigrams(other)), text_, other);
}

}  // namespace entity_search::detail
