#pragma once
// The vouchers that may still explain a portal bill, and the set already used: one voucher explains at
// most one bill, and handing one out twice is an internal error, never a quiet double count.
#include "core/json.h"

#include <QString>
#include <vector>

namespace gst_recon {

// A candidate row read once, so the explainers compare numbers rather than re-reading maps.
struct GstCandidate {
  QString supplier;
  QString bookDate;  // yyyymmdd, dashes removed
  double booksValue = 0;
  double booksGst = 0;
  QString voucherType;
  QString voucherNumber;
  QString gstin;
  QString booksInvoiceNo;
  QString src;
  qint64 day = 0;
  QString supplierKey;  // supplier trimmed and upper-cased, for grouping by party
};

std::vector<Json> gstBuildCandidatePool(const std::vector<Json>& nokeyRows, const std::vector<Json>& listedA,
                                        const std::vector<Json>& listedB);
GstCandidate gstReadCandidate(const Json& row);

class GstCandidatePool {
 public:
  GstCandidatePool() = default;
  explicit GstCandidatePool(std::vector<Json> candidates);
  static GstCandidatePool build(const std::vector<Json>& nokeyRows, const std::vector<Json>& listedA,
                                const std::vector<Json>& listedB);

  const std::vector<Json>& candidates() const { return candidates_; }
  const std::vector<GstCandidate>& views() const { return views_; }
  const std::vector<int>& claimedOrder() const { return claimedOrder_; }
  const std::vector<char>& claimedMask() const { return claimed_; }
  bool isClaimed(int index) const { return index >= 0 && size_t(index) < claimed_.size() && claimed_[size_t(index)]; }

  // Throws GstReconInternalError; indices before the failing one stay claimed.
  void claim(const std::vector<int>& indices);

 private:
  std::vector<Json> candidates_;
  std::vector<GstCandidate> views_;
  std::vector<char> claimed_;
  std::vector<int> claimedOrder_;
};

}  // namespace gst_recon
