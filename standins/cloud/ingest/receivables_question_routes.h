#pragma once
// The group snapshots and customer answers, each computed by read-only SQL with bound parameters over the
// synced rows (counting vouchers only: cancelled, deleted and optional ones left out), echoing the request
// as sent; a company another workspace holds is refused:
// - "getFinalDebtorsGroup": Sundry Debtors as on to_date in debit, credit and nil sections;
// - "getFinalCustomerDetails": one customer's opening, closing, debits, credits, months of sales and receipts
//   with their vouchers, entry groups and a fingerprint; "getFinalCustomerDetailsVoucher" confirms one of
//   those vouchers for that fingerprint;
// - "getFinalReceivablesByPlace": debtors' closings by mailing state and, through the stand-in's town
//   table of PIN prefixes, district; a PIN of another state is flagged;
// - "getFinalCreditorsGroupSnapshot": Sundry Creditors as on to_date in credit, debit and nil sections;
// - "getFinalDutiesTaxGroupSnapshot": Duties & Taxes by tax type (GST, TDS, TCS, Others), opening, closing
//   and the period's movement;
// - "getFinalCustomerCollections": each customer's receipts into cash, bank or OD in the period (contra
//   and own-account moves left out), each receipt voucher with one share per customer, and the months;
// - "getFinalBusinessQuestionExport" for "receivables.collection_priority" (collection_priority_route.h);
// - "getFinalCustomersPayingSlower" / "...Faster": per customer the days from bill to full payment in an
//   earlier and a recent group of `sample_size` paid bills, counts that add up, the as-on day and each row's drill.
// Amounts are decimal texts of rupees.
#include "core/json.h"
#include "standins/cloud/ingest/collection_priority_route.h"

#include <functional>
#include <memory>

struct pg_conn;

namespace cloud_standin {

class CloudStandin;
struct IngestCloud;

// Faults only a server shows.
struct ReceivablesQuestionSwitches {
  // The next this many collections or collection-priority calls answer 409 "receivables_changed".
  int booksChanged = 0;
  // The collections page echoes a `selected_month` that was never sent.
  bool echoUnsentMonth = false;
  // The collections page lists the first receipt's first customer share twice.
  bool receiptTwice = false;
  // The collections page files the first customer share under another voucher than its own.
  bool anotherVoucher = false;
  // The group echo leaves out ledger_guid "directory".
  bool groupEchoWithoutDirectory = false;
  // The details voucher read names another voucher than the one asked.
  bool anotherDetailsVoucher = false;
  // The paying slower or faster page counts one customer more than its rows.
  bool countOffByOne = false;
  // The collection priority answer's faults.
  CollectionPrioritySwitches priority;
};

class BillBook;
// What the two answers the receivables home's stream prepares at once share: the books of a company to a day,
// read once by whichever asks first while the other waits, and, where `namedBills` gives one, the company's
// bill book to that day with only money naming a bill settling it, read beside them.
struct HomeAnswersShared;
// `everyVoucher`: every counting voucher of `company` as BillBook::readBothWaysAtOnce hands them on, when the
// caller reads them beside; the books read for the company take their vouchers' numbers from them.
std::shared_ptr<HomeAnswersShared> homeAnswersShared(
    std::function<std::shared_ptr<const BillBook>()> namedBills = {}, const std::string& company = {},
    std::function<std::shared_ptr<const stored_rows::HeldRows>()> everyVoucher = {});

// Those two answers, as their routes give them (collections as its JSON text).
std::string customerCollectionsAnswerText(pg_conn* conn, const Json& request, HomeAnswersShared* shared = nullptr);
Json payingSlowerAnswer(pg_conn* conn, const Json& request, HomeAnswersShared* shared = nullptr);

void registerReceivablesQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                       std::shared_ptr<ReceivablesQuestionSwitches> switches);

}  // namespace cloud_standin
