#pragma once
// One customer's bills and how they were paid, read-only over the bill book and the journey builder:
// - "getFinalReceivablesReport" with report_id "B4": mode "bills" when the ledger keeps bill-wise details
//   (every bill up to as_on with its amount, what remains, its events (the bill raised, what settled it,
//   each with the voucher_request that opens it) and its due-date journey; status tabs, search over
//   reference, number and amount, offset/limit paging, the summary's gross open, unapplied credit and
//   unlinked balance; `invoice_key` narrows to one bill), else "ledger" (the period's movements with the
//   opening and closing owed and the period's debits and credits);
// - "getFinalReceivablesDrill": confirms a B4 voucher_request (that voucher, on that ledger, at that books
//   fingerprint) in the voucher check's reply shape.
// - "getFinalReceivablesReport" with report_id "customer.payment_timing": the open bills at as_on judged by
//   their journeys (overdue, not yet due, unassessed without one) in groups with amounts and counts; a
//   group's rows paged and searched; entries mode for a ledger without bill-wise details; the balance, the
//   last receipt and the ledger's scope.
// - "getFinalCustomerDues": the customer's bills open at as_on by their journeys' due dates: due within
//   window_days before it on recorded terms, due now (the due-now window holds as_on, terms or habit), due
//   within the window after it on recorded terms; the totals, what has no recorded terms, each bill with its
//   due date, basis, voucher and journey.
// - "getFinalCustomerPaymentSpeed": the customer's bills paid in full by the cut, newest payment first: the
//   latest sample_size (5 unless asked) recent and as many before them earlier, each group's median payment
//   days (each bill's days weighted by amount over its part-payments) with the bars' fractions of the larger,
//   sample_min 3 and sample_max half the paid bills; the closing outstanding at the cut and its overdue part
//   by the bills' journeys, with those bills.
// A company outside the caller's workspace, or a ledger not of the company, is refused; the request is echoed
// exactly. The switches make bad replies for the screens' checks.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct CustomerBillsSwitches {
  bool otherLedgerInEvent = false;       // an event's voucher_request names another ledger
  bool firstPageLimit10 = false;         // page 1 echoes limit 10
  bool newFingerprintOnPage2 = false;    // a continuation comes from another books version
  bool repeatedRowOnPage2 = false;       // a continuation repeats the last bill already sent
  bool notInSelectionVoucher = false;    // the drill answers "not_in_selection"
  bool asOnAfterCut = false;             // selections echo an as_on one day later
};

class BillJourneyBuilder;

// The journey builder of one company, day and books version, kept between calls: reading the whole bill book is
// what a page of the report costs, and its pages and the screens around it ask for the same day. A new books
// version builds anew. One per stand-in; safe across its request threads.
class BillJourneyCache {
 public:
  // `fingerprint`: the company's books version (customerBooksFingerprint).
  std::shared_ptr<const BillJourneyBuilder> builder(pg_conn* conn, const std::string& company, const std::string& asOn,
                                                    const std::string& fingerprint);
  // A builder already made for the company, day and books version, handed out by `builder` from now on.
  void hold(const std::string& company, const std::string& asOn, const std::string& fingerprint,
            std::shared_ptr<const BillJourneyBuilder> made);
  // One ledger's builder (it reads that ledger's bills, and every ledger's only when a journey leans on the
  // books' habit), kept per ledger and day for the books version.
  std::shared_ptr<const BillJourneyBuilder> ledgerBuilder(pg_conn* conn, const std::string& company,
                                                          const std::string& ledgerName, const std::string& asOn,
                                                          const std::string& fingerprint);
  // What a ledger owes at the end of `asOn` (the Tally sign turned: a debit balance above zero), kept per books version.
  std::int64_t owes(pg_conn* conn, const std::string& company, const std::string& ledgerName, const std::string& asOn,
                    const std::string& fingerprint);

 private:
  std::mutex mutex_;
  std::string key_, owesVersion_;
  std::shared_ptr<const BillJourneyBuilder> held_;
  std::string ledgersVersion_;
  std::map<std::string, std::shared_ptr<const BillJourneyBuilder>> ledgers_;  // by ledger name and day
  std::map<std::string, std::int64_t> owes_;
};

Json customerReceivablesReport(pg_conn* conn, const Json& request, const CustomerBillsSwitches& switches = {},
                               BillJourneyCache* cache = nullptr);
Json customerReceivablesDrill(pg_conn* conn, const Json& request, const CustomerBillsSwitches& switches = {});
Json customerDues(pg_conn* conn, const Json& request, BillJourneyCache* cache = nullptr);
// `fingerprint`: the company's books version when the caller has read it in this transaction.
Json customerPaymentSpeed(pg_conn* conn, const Json& request, BillJourneyCache* cache = nullptr,
                          const std::string& fingerprint = {});

void registerCustomerBillsRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<CustomerBillsSwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireCustomerBillsRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kCustomerBillsRouteFile{{"customer_bills", 270, true, &wireCustomerBillsRouteFile}};

}  // namespace cloud_standin
