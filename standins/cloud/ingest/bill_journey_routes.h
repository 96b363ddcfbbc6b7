#pragma once
// A bill's due-date journey, worked out from the bill book:
// - due = the bill's date + its credit period ("billTerms"), else the ledger's ("customerTerms" or
//   "supplierTerms"), else this party's habit ("ownHabit": the middle payment days of its bills paid in full
//   in the year before the report date, when there are three), else the books' ("bookHabit": the same over
//   every party on that side);
// - due now the seven days ending on the due date, late from the day after;
// - "lookup_request" when the bill's voucher holds several references for the party, "history_request"
//   (with a fingerprint of the sample) for a habit.
// BillJourneyBuilder gives the record report rows carry; "getFinalBillDueDateJourneys" and
// "getFinalBillPaymentHabitEvidence" answer from it, echoing the request in "scope". Both refuse a company
// outside the caller's workspace, or a ledger or voucher the company does not hold, whatever the map says.
#include "core/json.h"
#include "standins/cloud/route_file.h"
#include "standins/cloud/ingest/bill_book.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

struct BillJourneySwitches {
  bool asOnEchoAsNumber = false;     // "scope" gives as_on as a number
  bool staleLookup = false;          // the lookup answers "stale"
  bool sampleCountOffByOne = false;  // the evidence's sample_count one more than its bills
  bool billAfterReportDate = false;  // the evidence's first bill dated the day after the report date
};

class BillJourneyBuilder {
 public:
  // The company's bills and ledgers up to the report date, read once.
  BillJourneyBuilder(pg_conn* conn, std::string company, std::string asOnYmd);
  // The same over the company's bills already read to that day (every ledger's, money on account set against
  // the oldest bills, as the first form reads them): only the ledgers are read.
  BillJourneyBuilder(pg_conn* conn, std::string company, std::string asOnYmd, std::shared_ptr<const BillBook> book);
  // One ledger's journeys at each of `asOnDays`, from one read of that ledger's bills and master; the books'
  // habit, which every ledger's paid bills make, is read only when one of its journeys leans on it. Such a
  // builder knows no other ledger's bills.
  static std::vector<BillJourneyBuilder> forLedger(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                                   const std::vector<std::string>& asOnDays);

  // The journey of one bill of a ledger (by name); null for a bill the books do not hold by that day.
  Json journey(const std::string& ledgerName, const std::string& billName) const;
  // The same journey's JSON text appended to `out`, byte for byte its dump; false (nothing written) where the
  // journey is null. A report of thousands of bills writes each so, never building it as a tree.
  bool writeJourney(std::string& out, const std::string& ledgerName, const std::string& billName) const;
  // The habit sample for a side of the books: of one ledger, or every ledger's (`ledgerName` empty).
  struct Sample {
    std::vector<const BookBill*> bills;  // paid in full in the window, oldest payment first
    double middleDays = 0, uncappedDays = 0;
    std::int64_t habitDays = 0;
    std::string from, to, fingerprint;
  };
  Sample sample(bool debitSide, const std::string& ledgerName) const;
  // The samples of `keys` (side, ledger) made and kept at once, over up to `threads` threads, so journeys
  // written later on several threads find each made: a band's bills lean on a sample per debtor.
  void makeSamples(const std::vector<std::pair<bool, std::string>>& keys, size_t threads) const;
  Json evidence(const Sample& sample, const std::string& basis) const;

  const BillBook& book() const { return *book_; }
  const std::string& company() const { return company_; }
  const std::string& asOn() const { return asOn_; }
  std::string ledgerGuidOf(const std::string& name) const;
  std::string ledgerNameOf(const std::string& guid) const;

  static constexpr int kWindowDays = 365;
  static constexpr int kCapDays = 180;

 private:
  struct LedgerInfo {
    std::string guid, creditPeriod;
  };
  BillJourneyBuilder(std::string company, std::string asOnYmd, BillBook book);
  void readLedgers(pg_conn* conn, const std::string& onlyName);
  struct JourneyFacts;
  bool journeyFacts(const std::string& ledgerName, const std::string& billName, JourneyFacts& facts) const;
  Sample sampleOf(const BillBook& book, bool debitSide, const std::string& ledgerName) const;

  std::string company_, asOn_;
  // Shared, so the samples' bill pointers stay good when a builder is moved or copied.
  std::shared_ptr<const BillBook> book_;
  std::map<std::string, LedgerInfo> ledgers_;  // by name
  std::map<std::string, std::string> names_;   // guid -> name
  // A one-ledger builder: its ledger, and every ledger's bills at each day of its set, read over `conn` the
  // first time a journey of the set leans on the books' habit.
  struct WholeBooks {
    pg_conn* conn = nullptr;
    std::vector<std::string> days;
    std::vector<std::shared_ptr<const BillBook>> books;
  };
  std::string onlyLedger_;
  std::shared_ptr<WholeBooks> whole_;
  size_t wholeAt_ = 0;
  // The samples journeys lean on, kept once made (the books do not change under a builder).
  std::shared_ptr<std::map<std::pair<bool, std::string>, Sample>> samples_ =
      std::make_shared<std::map<std::pair<bool, std::string>, Sample>>();
};

// The reply data of one admitted request; IngestRefusalError for a request that is not well formed (400)
// or names a ledger or voucher the company does not hold (404).
Json billDueDateJourneys(pg_conn* conn, const Json& request, const BillJourneySwitches& switches = {});
Json billPaymentHabitEvidence(pg_conn* conn, const Json& request, const BillJourneySwitches& switches = {});

// Both calls; their faults and delays come from the fault queue.
void registerBillJourneyRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                               std::shared_ptr<BillJourneySwitches> switches);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireBillJourneyRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kBillJourneyRouteFile{{"bill_journey", 240, true, &wireBillJourneyRouteFile}};

}  // namespace cloud_standin
