#pragma once
// "getFinalReceivablesDashboard" (R1), "getFinalReceivablesAgeing" and "getFinalPayablesDashboard" answered
// from what a sync stored: each party of Sundry Debtors (or Sundry Creditors) with its closing on the day,
// largest first, with its oldest open bill's date; parties on the other side as credit rows; the payables'
// open bills from the bill book put in bands ("Not due", "0-30", "31-60", "61-90", "91+", or the edges sent) by due
// date or bill date, each supplier's bands against his closing, and in the entries view the bills of one band.
// A company without synced rows is answered by the fixtures. Delays and failures come from the fault queue.
// A request's "row_limit" (a whole number, at least 1) cuts each list of parties, and of their ledgers, to its
// first rows; the totals, counts and bands stay the whole side's.
#include "core/json.h"
#include "standins/cloud/route_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct pg_conn;
namespace stored_rows {
class HeldRows;
}
namespace standin_http {
class Responder;
}

namespace cloud_standin {

class BillBook;
class CloudStandin;
struct IngestCloud;

// The company's bill book on the day (money on account set against the oldest bills) when a caller has it
// read already, or is reading it beside: the receivables stream's balance part, its ageing of the day and
// its collection priority's due-date journeys each read that book, once between them. Empty: each reads it.
using DayBillBook = std::function<std::shared_ptr<const BillBook>()>;

struct HomeMoneySwitches {
  bool payablesZero = false;  // the payables answer says "zero"
  bool payablesTextAmounts = false;       // amounts as decimal texts
  bool payablesOtherSupplierRow = false;  // the first export row names another supplier
  bool payablesOtherBandDrill = false;    // band supplier rows drill into another band
  bool payablesPartialNoAgeing = false;   // "partial" without its ageing section
  bool payablesOtherCompany = false;      // the payables answer's scope names another company
  bool receivablesOtherCompany = false;   // the R1 answer's scope names another company
};

// Every ledger under a group (and the groups below it) with its closing on the day, debits negative.
struct PartyClosing {
  std::string name, guid;
  std::int64_t paise = 0;
};
// `onlyGuid`: that ledger of the group alone (none when it is not in the group).
std::vector<PartyClosing> partyClosings(pg_conn* conn, const std::string& company, const std::string& asOn,
                                        const char* group, const std::string& onlyGuid = {});

// The company's Sundry Debtors' closings on the day (as `partyClosings` gives them) when a caller reads them
// beside: the stream's balance part and its ageing of the day each read them. Empty, or none given: read here.
using DayDebtorClosings = std::function<std::shared_ptr<const std::vector<PartyClosing>>()>;
Json receivablesDashboard(pg_conn* conn, const Json& request, const DayBillBook& dayBook = {},
                          const DayDebtorClosings& debtorClosings = {});
// The debtor ledgers that carry the company's own PAN: its own branches.
std::set<std::string> ownBranches(pg_conn* conn, const std::string& company);

// The receivables home's read streamed as NDJSON (receivables_home_stream.cpp): the balance part, then
// bundles of the related reads' prepared answers as their own routes answer them, then the whole reply.
struct ReceivablesStreamSwitches {
  bool cutAfterBalance = false;       // the stream ends after the balance part
  bool booksChangedBetweenParts = false;  // 409 "receivables_changed" after the balance part
  bool otherCompanyPrepared = false;  // a prepared answer names another company
  bool repeatedKey = false;           // one prepared read twice
  bool otherAsOn = false;             // the balance part's as_on is another day
  bool outsideCreditOtherCompany = false;  // an outside credit row of another company
  int partDelayMs = 0;                // the wait before each part after the first
  // A prepared answer longer than this is left out: the program's memory of them holds 32 MiB in all.
  std::size_t preparedCapBytes = 33'554'432;
};
struct ReceivablesAgeingSwitches;
// A stand-in's own switches are on its IngestCloud (`receivablesStream`, `receivablesAgeing`, `homeMoney`).
void streamReceivablesHome(pg_conn* conn, const Json& request, std::shared_ptr<standin_http::Responder> out,
                           const ReceivablesStreamSwitches& sw, const ReceivablesAgeingSwitches& ageingSw);
// The ageing answer's faults a test asks for (delays and failures come from the fault queue).
struct ReceivablesAgeingSwitches {
  std::string wrongEcho;  // one echo answered wrong: "company_guid", "to_date", "method", "as_on", "report_id", ...
  bool countOff = false;  // full_source_count one above the rows
  bool guidTwice = false; // a debtor in both column lists
};
// Answered in receivables_ageing_route.cpp; registered with the other money routes.
Json receivablesAgeing(pg_conn* conn, const Json& request, const ReceivablesAgeingSwitches& sw = {});
// The same answer as its JSON text, byte for byte its dump: a band's many bills written straight as text.
std::string receivablesAgeingText(pg_conn* conn, const Json& request, const ReceivablesAgeingSwitches& sw = {});
// Keeps `book`, read at the rows' `mark` (stored_rows::standingMark before it was read), as the company's book
// on the day for the ageing's later reads on `conn`, as its own read of it would.
void keepAgeingBook(pg_conn* conn, const std::string& company, const std::string& asOn, bool fifo,
                    std::shared_ptr<const BillBook> book, const std::string& mark);
// Keeps the debtors' closings on the day, read at the rows' `mark`, for the ageing's later reads on `conn` the same way.
void keepAgeingDebtorClosings(pg_conn* conn, const std::string& company, const std::string& asOn,
                              std::shared_ptr<const std::vector<PartyClosing>> closings, const std::string& mark);
// The keys of the Payment vouchers to the day among every counting voucher as BillBook::readBothWaysAtOnce
// hands them on (each day eight digits), as the ageing reads them; none for a day that is not eight digits.
std::shared_ptr<const std::set<std::string>> paymentKeysOnDay(const stored_rows::HeldRows& vouchers, const std::string& asOn);
// Keeps the keys of the Payment vouchers that count to the day, read at the rows' `mark`, the same way.
void keepAgeingPayments(pg_conn* conn, const std::string& company, const std::string& asOn,
                        std::shared_ptr<const std::set<std::string>> payments, const std::string& mark);
Json payablesDashboard(pg_conn* conn, const Json& request, const HomeMoneySwitches& sw = {});
// True when a sync stored rows of the company.
bool hasSyncedRows(pg_conn* conn, const std::string& company);

void registerHomeMoneyRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud);

// This file's routes as one of the stand-in's route files (route_file.h).
void wireHomeMoneyRouteFile(CloudStandin& standin, CloudRoutes& routes);
inline const RouteFileEntry kHomeMoneyRouteFile{{"home_money", 290, true, &wireHomeMoneyRouteFile}};

}  // namespace cloud_standin
