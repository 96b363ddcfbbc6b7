#pragma once
// The tax-head selection the desktop sends with its books queries, built from the company's settled GST
// ledger setup; a refusal sentence whenever the selection would rest on a guess or a ledger id could not go
// into a query safely.
#include "core/json.h"
#include "gst_recon/gst_bucket.h"
#include "gst_recon/gst_ledger_setup.h"

#include <QMap>
#include <QStringList>

namespace gst_recon {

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
