/*
 * Tests three balances over counts taken from one pairing, and builds the failure text only when
 * one of them does not hold.
 */
#include "gst_recon/gst_recon_consistency.h"

namespace gst_recon {

std::optional<QString> gstReconConsistencyFailure(qint64 books, qint64 amountDiffers, qint64 matched,
                                                  qint64 missingInBooks, qint64 missingInPortal, qint64 inFy,
                                                  qint64 journalDupes, qint64 noGstinPairs, const QSet<int>& paired,
                                                  qint64 skipped, qint64 usable) {
  qint64 pairedFy = 0;
  // Positions from inFy on belong to the following year and are left out: with inFy 5, {0, 2, 6}
  // counts 2, so 3 must be missing in the books.
  for (int p : paired)
    if (p < inFy) ++pairedFy;
  // Pairs without a GSTIN are counted on top of usable: 10 usable and 1 such pair need 11 across
  // the buckets.
  const bool booksSide = amountDiffers + missingInPortal + matched == noGstinPairs + usable;
  const bool portalSide = missingInBooks + pairedFy == inFy;
  const bool read = books == skipped + usable + journalDupes;
  if (booksSide && portalSide && read) return std::nullopt;
  auto n = [](qint64 v) { return QString::number(v); };
  return QStringLiteral("CONSISTENCY FAILURE: books=") + n(books) + QStringLiteral(" usable=") + n(usable) +
         QStringLiteral(" skipped=") + n(skipped) + QStringLiteral(" journalDupes=") + n(journalDupes) +
         QStringLiteral(" buckets=") + n(missingInPortal) + u'/' + n(amountDiffers) + u'/' + n(matched) + u'/' +
         n(missingInBooks) + QStringLiteral(" inFy=") + n(inFy) + QStringLiteral(" pairedFy=") + n(pairedFy) +
         QStringLiteral(" noGstinPairs=") + n(noGstinPairs);
}

}  // namespace gst_recon
