#pragma once
// Proof that a pairing lost and invented nothing before anything is shown on it.
#include <QSet>
#include <QString>
#include <optional>

namespace gst_recon {

// Nothing when every voucher read is usable, skipped or a journal duplicate, every usable voucher (and
// every pair made without a GSTIN) sits in one books-side bucket, and every portal document of the year
// is paired or missing in the books; else the "CONSISTENCY FAILURE: ..." line naming every count.
// `paired` holds positions in the portal list whose first `inFy` entries are the year's documents.
std::optional<QString> gstReconConsistencyFailure(qint64 books, qint64 amountDiffers, qint64 matched,
                                                  qint64 missingInBooks, qint64 missingInPortal, qint64 inFy,
                                                  qint64 journalDupes, qint64 noGstinPairs, const QSet<int>& paired,
                                                  qint64 skipped, qint64 usable);

}  // namespace gst_recon
