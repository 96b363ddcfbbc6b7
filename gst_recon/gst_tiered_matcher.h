#pragma once
// Pairs books vouchers with portal documents tier by tier, from the same GSTIN and number down to the same
// short bill number of one supplier. Most tiers pair only when the choice is unique both ways, leaving
// anything ambiguous for a later tier or for a person.
#include "gst_recon/gst_bucket.h"
#include "gst_recon/gst_key_groups.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <vector>

namespace gst_recon {

struct GstMatchCandidate {
  QString date;  // yyyymmdd or ""
  QString docNo;
  bool fuzzyOk = true;  // books: the number came from the supplier's own reference
  QString gstin;
  QString name;
  bool primary = true;
  double tax = 0;
  double value = 0;
};

struct GstMatchPair {
  int booksIndex = 0;
  MatchKind kind = MatchKind::exact;
  int portalIndex = 0;
};

// How many pairs each tier made in the last call, in tier order, and the time each took; for the bench.
struct GstMatcherTierStats {
  std::vector<std::pair<QString, double>> millis;
};

// Times the steps of a run into `stats` (nothing without them): each lap adds the milliseconds since the
// last one, or since the watch was made, under the step's name.
class GstTierStopwatch {
 public:
  explicit GstTierStopwatch(GstMatcherTierStats* stats) : stats_(stats) {}
  void lap(const char* name);

 private:
  GstMatcherTierStats* stats_;
  std::chrono::steady_clock::time_point t0_ = std::chrono::steady_clock::now();
};

// The keys the matcher made for each candidate, for a caller that groups the same candidates again.
struct GstMatchKeys {
  std::vector<int> booksGstin, portalGstin;  // the trimmed, upper-cased GSTIN's number (< gstinCount), -1 when empty
  // The portal GSTIN upper-cased as written: its trimmed number where trimming changes nothing (the empty text
  // too), -1 where it does.
  std::vector<int> portalUpperGstin;
  std::vector<std::uint64_t> booksDocKey;    // equal exactly when normalizeDocKey(gstin, docNo) texts are equal
  int gstinCount = 0;
  // Each portal candidate's normalised number as its number among `texts` (-1 when empty), so a later pass
  // asks for a number without reading the candidate's text again.
  std::vector<int> portalNormDoc;
  GstTextIds texts;
};

std::vector<GstMatchPair> pairBooksWithPortal(const std::vector<GstMatchCandidate>& books,
                                              const std::vector<GstMatchCandidate>& portal,
                                              GstMatcherTierStats* stats = nullptr, GstMatchKeys* keys = nullptr);

}  // namespace gst_recon
