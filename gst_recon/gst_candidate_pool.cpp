/*
 * Brings voucher rows from two source layouts into one candidate layout and tracks which
 * candidates have been spent. The builder fixes the order of the pool, and the constructor parses
 * each row into a view at the same index. From then on a candidate is known by that index, which
 * claim checks and marks, so the rows must not be reordered or removed.
 */
#include "gst_recon/gst_candidate_pool.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_recon_error.h"

#include <nlohmann/json.hpp>

namespace gst_recon {

namespace {
Json valueOf(double v) { return Json(v); }

// Appends exactly the nine keys announced to gstObject, and gstReadCandidate reads them back by
// these names.
Json listed(const Json& r) {
  Json c = gstObject(9);
  gstAppend(c, "supplier", json::fromQString(s(r, "supplier")));
  // Dashes are dropped so that both layouts give one date form: "2024-04-05" becomes "20240405".
  gstAppend(c, "bookDate", json::fromQString(s(r, "bookDate").remove(u'-')));
  gstAppend(c, "booksValue", valueOf(n(r, "booksValue")));
  gstAppend(c, "booksGst", valueOf(n(r, "booksGst")));
  gstAppend(c, "voucherType", json::fromQString(s(r, "voucherType")));
  gstAppend(c, "voucherNumber", json::fromQString(s(r, "voucherNumber")));
  gstAppend(c, "gstin", json::fromQString(s(r, "gstin").trimmed().toUpper()));
  gstAppend(c, "booksInvoiceNo", json::fromQString(s(r, "booksInvoiceNo")));
  gstAppend(c, "src", "listed");
  return c;
}

// Must produce the same keys as listed, though its source names differ: partyLedgerName becomes
// supplier, and reference becomes booksInvoiceNo. The src value tells the two origins apart
// afterwards.
Json nokey(const Json& v) {
  Json c = gstObject(9);
  gstAppend(c, "supplier", json::fromQString(s(v, "partyLedgerName")));
  gstAppend(c, "bookDate", json::fromQString(s(v, "date").remove(u'-')));
  gstAppend(c, "booksValue", valueOf(n(v, "value")));
  gstAppend(c, "booksGst", valueOf(n(v, "gst")));
  gstAppend(c, "voucherType", json::fromQString(s(v, "voucherType")));
  gstAppend(c, "voucherNumber", json::fromQString(s(v, "voucherNumber")));
  gstAppend(c, "gstin", json::fromQString(s(v, "partyGstin").trimmed().toUpper()));
  gstAppend(c, "booksInvoiceNo", json::fromQString(s(v, "reference")));
  gstAppend(c, "src", "nokey");
  return c;
}
}  // namespace

// The listed rows come first, although nokeyRows is the first parameter. With two rows in listedA,
// one in listedB and three without a key, index 3 is the first "nokey" candidate.
std::vector<Json> gstBuildCandidatePool(const std::vector<Json>& nokeyRows, const std::vector<Json>& listedA,
                                        const std::vector<Json>& listedB) {
  std::vector<Json> out;
  out.reserve(nokeyRows.size() + listedA.size() + listedB.size());
  for (const Json& r : listedA) out.push_back(listed(r));
  for (const Json& r : listedB) out.push_back(listed(r));
  for (const Json& v : nokeyRows) out.push_back(nokey(v));
  return out;
}

// Expects a row already in the pool's layout, so the GSTIN is not trimmed or uppercased again.
GstCandidate gstReadCandidate(const Json& row) {
  GstCandidate c;
  c.supplier = s(row, "supplier");
  c.bookDate = s(row, "bookDate");
  c.booksValue = n(row, "booksValue");
  c.booksGst = n(row, "booksGst");
  c.voucherType = s(row, "voucherType");
  c.voucherNumber = s(row, "voucherNumber");
  c.gstin = s(row, "gstin");
  c.booksInvoiceNo = s(row, "booksInvoiceNo");
  c.src = s(row, "src");
  c.day = day(c.bookDate);
  // The key ignores case and outer spaces, while supplier keeps the spelling it came with.
  c.supplierKey = c.supplier.trimmed().toUpper();
  return c;
}

GstCandidatePool::GstCandidatePool(std::vector<Json> candidates) : candidates_(std::move(candidates)) {
  views_.reserve(candidates_.size());
  for (const Json& c : candidates_) views_.push_back(gstReadCandidate(c));
  // One mark per candidate, all starting as unspent; claim relies on this size matching
  // candidates_.
  claimed_.assign(candidates_.size(), 0);
}

GstCandidatePool GstCandidatePool::build(const std::vector<Json>& nokeyRows, const std::vector<Json>& listedA,
                                         const std::vector<Json>& listedB) {
  return GstCandidatePool(gstBuildCandidatePool(nokeyRows, listedA, listedB));
}

// Indices are handled one at a time, so a repeat within one call is caught as well: for {2, 2} the
// first marks candidate 2 and the second throws.
void GstCandidatePool::claim(const std::vector<int>& indices) {
  for (int i : indices) {
    // The range test has to come before claimed_ and views_ are indexed below.
    if (i < 0 || size_t(i) >= candidates_.size())
      throw GstReconInternalError(QStringLiteral("candidate %1 is not in a pool of %2 — the claimed set and the pool have come apart")
                                      .arg(i)
                                      .arg(candidates_.size()));
    if (claimed_[size_t(i)]) {
      const GstCandidate& c = views_[size_t(i)];
      throw GstReconInternalError(QStringLiteral("candidate %1 (%2 %3 of %4) was already spent — one voucher cannot explain two bills")
                                      .arg(i)
                                      .arg(c.voucherType, c.voucherNumber, c.bookDate));
    }
    // The mark answers whether an index is spent, and claimedOrder_ keeps the sequence in which
    // they were claimed, so both must be updated together.
    claimed_[size_t(i)] = 1;
    claimedOrder_.push_back(i);
  }
}

}  // namespace gst_recon
