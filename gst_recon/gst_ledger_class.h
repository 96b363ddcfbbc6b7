#pragma once
// The verdict on one Tally ledger: which input-tax head it carries, on what basis, and a sentence saying why.
// Tally's own tax type and duty head come first; the name is read only when Tally says nothing.
#include "gst_recon/gst_ledger_decision_types.h"

#include <QString>

class QRegularExpression;

namespace gst_recon {

struct GstLedgerVerdict {
  GstTaxHead head = GstTaxHead::none;
  GstHeadBasis basis = GstHeadBasis::none;
  QString why;
  // "<head>/<basis>: <why>"
  QString text() const;
};

// `group` is the predefined group the ledger sits under, empty when none was found.
GstLedgerVerdict gstClassifyLedger(const QString& group, const QString& gstDutyHead, const QString& name,
                                   const QString& taxType);
GstTaxHead gstHeadFromDutyHead(const QString& dutyHead);
GstTaxHead gstHeadFromName(const QString& name);

// Shared patterns, matched against the lower-cased name.
const QRegularExpression& gstDeductionAtSource();
const QRegularExpression& gstCashLedger();
const QRegularExpression& gstCostNotCredit();
// GST as a word, optionally after c, s, i, u or ut; any case.
const QRegularExpression& gstToken();

}  // namespace gst_recon
