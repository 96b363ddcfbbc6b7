#pragma once
// Equality, prefix, containment and hashing over UTF-16 views, inline: the ranking calls them tens of
// times per name, and the library calls behind QStringView's own operators cost more than the work.
#include <QStringView>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace entity_search::detail {

// Bits set, without a call into the runtime where the processor's own count is not assumed.
inline int countBits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((x * 0x0101010101010101ull) >> 56);
}

// Names and tokens are short: a plain loop beats a call into memcmp.
inline bool sameUnits(const char16_t* a, const char16_t* b, qsizetype n) {
  for (qsizetype i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

inline const char16_t* unitsOf(QStringView v) { return reinterpret_cast<const char16_t*>(v.utf16()); }

inline bool sameText(QStringView a, QStringView b) {
  return a.size() == b.size() && sameUnits(unitsOf(a), unitsOf(b), a.size());
}

// Which characters a text holds, folded into 64 bits (ASCII letters and digits each their own bit): a
// text cannot equal, begin with, contain or be made of words beginning another text whose set holds a
// bit its own lacks. Zero only for the empty text.
inline std::uint64_t characterSet(QStringView text) {
  std::uint64_t set = 0;
  const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = units[i];
    const unsigned bit = c >= u'a' && c <= u'z'   ? unsigned(c - u'a')
                         : c >= u'0' && c <= u'9' ? 26u + unsigned(c - u'0')
                                                  : 36u + unsigned(c % 28u);
    set |= std::uint64_t(1) << bit;
  }
  return set;
}

// Every character of part occurs in whole, as far as their sets tell; true when either set is unknown.
inline bool mayHoldAll(std::uint64_t whole, std::uint64_t part) { return whole == 0 || (part & ~whole) == 0; }

inline bool beginsWith(QStringView text, QStringView prefix) {
  return prefix.size() <= text.size() && sameUnits(unitsOf(text), unitsOf(prefix), prefix.size());
}

inline bool containsText(QStringView text, QStringView part) {
  const qsizetype n = text.size(), m = part.size();
  if (m == 0) return true;
  if (m > n) return false;
  const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
  const char16_t* p = reinterpret_cast<const char16_t*>(part.utf16());
  const char16_t first = p[0];
  const qsizetype last = n - m;  // the last position a match may start at
  qsizetype i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  // Eight candidate positions at a time: where the first unit matches.
  const __m128i needle = _mm_set1_epi16(static_cast<short>(first));
  for (; i + 8 <= last + 1; i += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, needle))) & 0x5555u;
    while (hits) {
      const int bit = std::countr_zero(hits);
      if (sameUnits(t + i + bit / 2 + 1, p + 1, m - 1)) return true;
      hits &= hits - 1;
    }
  }
#endif
  for (; i <= last; ++i)
    if (t[i] == first && sameUnits(t + i + 1, p + 1, m - 1)) return true;
  return false;
}

// 64-bit hash of the code units: four units per multiply. Tells on the way whether every unit is ASCII.
inline std::uint64_t hashText(QStringView text, bool* ascii = nullptr) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.utf16());
  std::size_t bytes = std::size_t(text.size()) * 2;
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes;
  std::uint64_t seen = 0;
  while (bytes >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    seen |= w;
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    p += 8;
    bytes -= 8;
  }
  std::uint64_t tail = 0;
  if (bytes) std::memcpy(&tail, p, bytes);
  seen |= tail;
  if (ascii) {
    std::uint16_t units[4];
    std::memcpy(units, &seen, 8);
    *ascii = ((units[0] | units[1] | units[2] | units[3]) & 0xFF80) == 0;
  }
  h = (h ^ tail) * 0x94D049BB133111EBull;
  return h ^ (h >> 31);
}

}  // namespace entity_search::detail
