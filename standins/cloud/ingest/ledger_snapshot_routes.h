#pragma once
// The ledger snapshots over the synced books: one cash or bank ledger (its snapshot with the CC/OD block of an
// overdraft account, its full ledger a hundred vouchers a page, its receipts or payments by party and month,
// its CC/OD activity five at a time, the clue whether it reads as an overdraft, the check of one voucher) and
// one expense ledger (its snapshot with a bar a month, its movement groups, its entries a hundred a page), and
// the balance-sheet ledgers (a loan, a fixed asset, capital) with one posting's voucher as the ledger sees it.
// Every figure is a decimal text; `data_fingerprint` is the company's books version, and a drill naming
// another one is answered "changed".
#include <memory>
#include "standins/cloud/route_file.h"
#include <string>

struct pg_conn;

namespace cloud_standin {

// The company's books version: any voucher added or altered moves it. Every balance-sheet snapshot's
// `data_fingerprint`.
std::string booksVersion(pg_conn* conn, const std::string& company);

class CloudStandin;
struct IngestCloud;

// Ways to make the balance-sheet ledgers' answers misbehave; delays come from the fault queue.
struct BalanceSheetLedgerSwitches {
  bool dailyPointShort = false;   // a loan chart's daily points stop a day short of the period's end
  bool repeatedPosting = false;   // a fixed-asset or capital snapshot lists its first posting twice
  bool otherFingerprint = false;  // a later page of a loan's full ledger names another books version
  bool groupWithoutMemberLists = false;  // an advances, investment or deposits group answers without its member lists
  bool memberRowAsText = false;          // ... or with its first active member written as text
};

void registerLedgerSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<const BalanceSheetLedgerSwitches> switches = nullptr);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireLedgerSnapshotsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kLedgerSnapshotsRouteFile{{"ledger_snapshots", 340, true, &wireLedgerSnapshotsRouteFile}};

}  // namespace cloud_standin
