#pragma once
// Wording the correction sentences and review screens share: closing clauses chosen by reason, the name
// of the tier that paired a row.
#include "gst_recon/gst_bucket.h"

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

}  // namespace gst_recon
