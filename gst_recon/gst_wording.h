#pragma once
// Wording the correction sentences and review screens share: closing clauses chosen by reason, the name
// of the tier that paired a row, and the consistency check run after the corrections.
#include "gst_recon/gst_bucket.h"

#include <QSet>
#include <QString>
#include <optional>

namespace gst_recon {

class GstBvpRow;

enum class GstWrongAmountReason { sameDocumentNumber, truncatedReference, staleGstin };
enum class GstRcmOpenReason { noTargetOrGstin, ambiguousAmount, gstinNearMiss, noGstinInBooks, monthSumClose, notFound };

QString gstWrongAmountText(GstWrongAmountReason reason);
QString gstRcmOpenText(GstRcmOpenReason reason);
// The review screens' name for how a row was paired; "" for unpaired rows.
QString gstTierLabel(const GstBvpRow& row);
// The label of a tier alone.
QString gstMatchKindLabel(MatchKind kind);

struct GstReconCounts {
  qint64 booksUniverseRows = 0;
  qint64 missingInPortal = 0;
  qint64 amountDiffers = 0;
  qint64 missingInBooks = 0;
  qint64 matched = 0;
  qint64 portalCount = 0;
  qint64 journalDupes = 0;
  qint64 noGstinPairs = 0;
  qint64 noKey = 0;
  qint64 keyedEntries = 0;
};
// Nothing when the three identities hold, else "CONSISTENCY FAILURE: books=..." with the numbers.
std::optional<QString> gstReconConsistencyFailure(const GstReconCounts& counts, const QSet<int>& pairedPortal);

}  // namespace gst_recon
