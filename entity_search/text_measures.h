#pragma once
// Edit distance and trigram similarity over UTF-16 code units.
#include <QStringView>
#include <array>
#include <cstdint>
#include <vector>

namespace entity_search::detail {

// Optimal-string-alignment distance: insert, delete, substitute and swap of two adjacent units cost 1,
// and a swapped pair is not edited again.
int damerauLevenshtein(QStringView a, QStringView b);

// The same distance when it is at most limit; otherwise some value above limit. Work grows with the
// shorter length times the limit, so long tokens stay cheap.
int boundedDamerauLevenshtein(QStringView a, QStringView b, int limit);

// Dice coefficient of the trigram multisets: 1.0 for equal texts, 0 when either is under 3 units.
double ngramDice(QStringView a, QStringView b);

// The query side of ngramDice, built once per ranking: sorted trigrams and a 256-bit signature that
// bounds the hits of a wording before any sorting.
class TrigramProfile {
 public:
  using Signature = std::array<std::uint64_t, 4>;
  explicit TrigramProfile(QStringView text);
  // ngramDice(text, other) when it is at least floor; otherwise any value below floor.
  double diceAtLeast(QStringView other, double floor) const;
  // The signature bit of every trigram of the text; a text containing another holds all of its bits.
  const Signature& signature() const { return signature_; }

 private:
  QStringView text_;
  std::vector<std::uint64_t> sorted_;
  Signature signature_{};
};

// The signature of a text's trigrams as TrigramProfile builds it; returns how many trigrams share their
// bit with an earlier one, so the bits set plus that count bound the trigrams any other text can share.
std::uint32_t trigramSignature(QStringView text, TrigramProfile::Signature& bits);

}  // namespace entity_search::detail
