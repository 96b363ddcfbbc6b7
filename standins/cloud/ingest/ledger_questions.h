#pragma once
// The ledger questions over the synced books: the last day a ledger has an entry, a customer paid us or we
// paid a supplier, each on or before a day, with that day's vouchers; the suppliers to pick from; a ledger's
// closing on a day or one figure of a period; the parties of one side by their balance on a day, with the
// story of one party's balance; and a customer's last sale, last receipt, closing and unpaid bills ten at a
// time. Read-only SQL with bound parameters; cancelled, deleted, optional and order vouchers left out; every
// reply echoes its request. A ledger GUID the company does not hold is refused.
#include <memory>
#include "standins/cloud/route_file.h"

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Replies a test bends, to see the program refuse them.
struct LedgerQuestionSwitches {
  bool otherEcho = false;      // every reply echoes another as-on day
  bool countOffByOne = false;  // a latest day's `entry_count` one more than its entries
  bool numericAmount = false;  // amounts sent as JSON numbers, not texts
  bool okFalse = false;        // the party balance replies carry `ok` false in their data
  bool otherPageOffset = false;  // a bill page names an offset one past the one asked
};

void registerLedgerQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<LedgerQuestionSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireLedgerQuestionsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kLedgerQuestionsRouteFile{{"ledger_questions", 450, true, &wireLedgerQuestionsRouteFile}};

}  // namespace cloud_standin
