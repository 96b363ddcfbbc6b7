#pragma once
// The tax-head selection the desktop sends with its books queries, built from the company's settled GST
// ledger setup; a refusal sentence whenever the selection would rest on a guess or a ledger id could not go
// into a query safely.
#include "core/json.h"
#include "gst_recon/gst_bucket.h"

#include <QMap>
#include <QStringList>

namespace gst_recon {

enum class GstSetupGate { notApplicable, ready, blocked };
enum class GstTaxHead { cgst, sgst, igst, cess };

// The settled ledger setup as far as the selection needs it.
struct GstLedgerSetup {
  GstSetupGate gate = GstSetupGate::notApplicable;
  int openQuestions = 0;
  QMap<GstTaxHead, QStringList> acceptedGuids{};  // ledgers accepted for each head
  // Accepted GUIDs of the head, each once, sorted ascending.
  QStringList guidsFor(GstTaxHead head) const;
};

struct GstTaxSqlPredicates {
  GstTaxSqlBasis basis = GstTaxSqlBasis::ledgerNames;
  QStringList cgstGuids;
  QStringList sgstGuids;
  QStringList igstGuids;
  QString refusal;

  Json toParams() const;
};

GstTaxSqlPredicates gstBuildTaxPredicates(const GstLedgerSetup& setup);

}  // namespace gst_recon
