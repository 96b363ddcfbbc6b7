/*
 * Builds the set-up in one pass when the stored decisions suffice, and in two when the build
 * yields decisions to save.
 */
#include "services/gst/gst_ledger_snapshot_store.h"

#include "core/log.h"
#include "services/gst/gst_working_papers.h"

using namespace gst_recon;

QCoro::Task<std::optional<GstLedgerSetup>> gstLoadLedgerSetup(QString companyGuid, GstServerWorkingPapers& papers) {
  try {
    const auto snapshot = co_await papers.ledgerSnapshot().read(companyGuid);
    // Gives the same empty result as the catch below; only the log tells a failure from ledgers
    // never read.
    if (!snapshot) co_return std::nullopt;
    const GstLedgerSplit split = gstSplitLedgers(snapshot->groupIndex(), snapshot->ledgerRecords());
    GstLedgerSetup setup = gstBuildSetup(split, co_await papers.ledgerDecisions().forCompany(companyGuid));
    if (!setup.toSave.empty()) {
      // What the server kept decides, so the outcomes of the save are not read.
      (void)co_await papers.ledgerDecisions().saveEngine(companyGuid, setup.toSave);
      // The split is reused, since saving decisions leaves the snapshot as it was.
      setup = gstBuildSetup(split, co_await papers.ledgerDecisions().forCompany(companyGuid));
    }
    co_return setup;
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[gst] ledger set-up not loaded: ") + QString::fromUtf8(e.what()));
    co_return std::nullopt;
  }
}
