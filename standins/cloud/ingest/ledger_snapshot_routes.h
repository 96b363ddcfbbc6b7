#pragma once
// The ledger snapshots over the synced books: one cash or bank ledger (its snapshot with the CC/OD block of an
// overdraft account, its full ledger a hundred vouchers a page, its receipts or payments by party and month,
// its CC/OD activity five at a time, the clue whether it reads as an overdraft, the check of one voucher) and
// one expense ledger (its snapshot with a bar a month, its movement groups, its entries a hundred a page).
// Every figure is a decimal text; `data_fingerprint` is the company's books version, and a drill naming
// another one is answered "changed".
#include <memory>

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

void registerLedgerSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

}  // namespace cloud_standin
