#pragma once
// What the voucher case families share: k-selections, the pruning of sub-groups, the pair evidence as read from
// either side, a filter of hashed keys and the rows asked for ahead.
#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_matcher.h"

#include <QSet>
#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

namespace gst_recon::case_family {

// Lexicographic k-selections of n positions, produced one at a time; `fn` returns false to stop.
template <class Fn>
void forEachSelection(int n, int k, Fn&& fn) {
  if (k <= 0 || k > n) return;
  std::vector<int> idx(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i) idx[size_t(i)] = i;
  for (;;) {
    if (!fn(idx)) return;
    int i = k - 1;
    while (i >= 0 && idx[size_t(i)] >= n - k + i) --i;
    if (i < 0) return;
    ++idx[size_t(i)];
    for (int j = i + 1; j < k; ++j) idx[size_t(j)] = idx[size_t(j - 1)] + 1;
  }
}


bool isOneOf(const QString& t, std::initializer_list<const char*> names);
QSet<QString> keySet(const Json& c, const char* key);
// Larger groups win over their own sub-groups.
std::vector<Json> pruneSubsets(std::vector<Json> found, bool dropEqualSets);

// What a caller that compares one party with many bills has read of it already: the bill's supplier's similarity
// to it (crNameSimilarity) and whether it is an account ledger.
struct KnownParty {
  std::optional<double> name;
  bool account = false;
};
// What the pair evidence reads of a bill and a voucher, from their rows or from what a caller read of them once.
struct EvidenceReads {
  std::optional<double> ref;  // the best reference reading
  double value, filed, sum;   // amountReading's
  double tax, gst;            // gstReading's
  qint64 gap;                 // dateReading's
  bool sameMonth;
  QString party;  // the voucher's
  std::optional<double> name;
  bool account;
  QString pg, bg;  // the bill's and the voucher's GSTIN, and their PANs
  QString pgPan, bgPan;
  double weight;  // the voucher type's
};
double typeWeight(const QString& type);
std::optional<GstPairEvidence> evidenceOf(const EvidenceReads& in);

// A set of hashed keys that answers "maybe" or "surely not", so an index is not searched for a key no text has;
// about sixteen bits a key, so few absent keys answer "maybe".
class KeyFilter {
 public:
  void build(size_t keys) {
    bits_ = 10;
    while (bits_ < 26 && (size_t(1) << bits_) < 16 * keys) ++bits_;
    words_.assign(size_t(1) << (bits_ - 6), 0);
  }
  void add(size_t key) {
    const size_t k = spot(key);
    words_[k >> 6] |= 1ull << (k & 63);
  }
  bool mayHave(size_t key) const {
    const size_t k = spot(key);
    return (words_[k >> 6] >> (k & 63)) & 1;
  }

 private:
  size_t spot(size_t key) const { return size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits_)); }
  int bits_ = 10;
  std::vector<quint64> words_;
};

// Asks for the rows ahead of position `i` of a loop over them, as gstPrefetchObjectsAhead does for a list: a
// large year's rows lie far apart.
inline void prefetchRowsAhead(const GstRowView& rows, size_t i) {
  constexpr size_t kListAhead = 16, kMembersAhead = 8;
  if (i + kListAhead < rows.size()) gstPrefetchObject(rows[i + kListAhead], false);
  if (i + kMembersAhead < rows.size()) gstPrefetchObject(rows[i + kMembersAhead], true);
}

}  // namespace gst_recon::case_family
