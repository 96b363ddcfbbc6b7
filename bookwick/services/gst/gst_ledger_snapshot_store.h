#pragma once
// A company's GST ledger set-up as the server's papers give it: the snapshot split, laid over the stored
// decisions, the engine's own decisions saved on the load that first sees them, then built again.
#include "gst_recon/gst_ledger_setup.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class GstServerWorkingPapers;

// Nothing when the company's ledgers were never read from Tally, or when anything on the way fails.
QCoro::Task<std::optional<gst_recon::GstLedgerSetup>> gstLoadLedgerSetup(QString companyGuid,
                                                                         GstServerWorkingPapers& papers);
