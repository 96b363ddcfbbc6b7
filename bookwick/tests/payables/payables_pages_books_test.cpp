// End to end over the medium sample books synced as the Tally stand-in gives them: each creditor's closing
// composition on 31 March 2024: his closing the books' own, his remaining entries and the bridge adding to it,
// every entry's remaining its original less what settled it; an entry opens its voucher; the stand-in's other
// answers meet the checks' sentences, and another workspace's company is refused.
#include "core/service_code_error.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_page_state.h"
#include "final/payables/supplier_closing_api.h"
#include "final/payables/payments_due_api.h"
#include "final/payables/supplier_due_now_api.h"
#include "final/payables/itc_unpaid_review_api.h"
#include "final/payables/supplier_billing_api.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/payables_pages_routes.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/payables/payables_books_reads.h"
#include "tests/payables_views/payables_books.h"

#include <gtest/gtest.h>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace payables_pages_books_test {

using namespace customer_books_cloud;
using namespace payables_books;
using namespace Qt::Literals::StringLiterals;

const std::string kAsOn = "20240331";

// Reads an amount from a reply as sb::Paise, the unit the books use, so both sides of a comparison
// can be set equal without rounding.
sb::Paise paise(const Json& v) { return payablesPaise(v); }

class PayablesPagesBooks : public CustomerBooksCloud {
 public:
  PayablesPagesBooks() : CustomerBooksCloud({"home_money", "bill_journey", "payables_pages"}) {}

  // Company and day are fixed here, so a test varies only the ledger. A reply the checks refuse
  // leaves as an exception, not as a value.
  Json closing(const std::string& ledger) { return run(SupplierClosingApi(cloudRoute()).load(company, qs(ledger), qs(kAsOn))); }
  // Gives the sentence of a refused reply, and an empty string when the reply is taken. Only
  // FormatError is caught, so an unrelated exception goes on to the test.
  QString failure(const std::string& ledger) {
    try {
      closing(ledger);
      return {};
    } catch (const FormatError& e) {
      return e.userMessage();
    }
  }
};

TEST_F(PayablesPagesBooks, PayablesPagesMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  // Runs in step with books.ledgers: closings[i] belongs to books.ledgers[i], which the loop below
  // relies on.
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, kAsOn);
  std::map<std::string, sb::Paise> closingOf;  // by ledger GUID, credit positive
  std::map<std::string, std::string> nameOf;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underCreditors(books, books.ledgers[i].parent)) {
      // Keyed by GUID because the calls ask and answer by GUID; the name is kept beside it to
      // compare with the supplier text and to label failures.
      closingOf[books.ledgers[i].guid] = closings[i];
      nameOf[books.ledgers[i].guid] = books.ledgers[i].name;
    }
  // Without creditors the loops below would pass having checked nothing, so the test stops here
  // unless there are at least six.
  ASSERT_GT(closingOf.size(), 5u);

  // Each creditor's composition: his closing the books' own; what remains of his entries and the bridge add to it.
  Json oneEntry;
  // Only feeds the line printed after the loop; no expectation rests on it.
  int bridged = 0;
  for (const auto& [guid, books_closing] : closingOf) {
    SCOPED_TRACE(nameOf[guid]);
    const Json reply = closing(guid);
    // Asserted, not just expected: the reads below index a const Json, which needs its keys to be
    // there.
    ASSERT_EQ(reply["state"], "available");
    EXPECT_EQ(reply["supplier"], nameOf[guid]);
    EXPECT_EQ(paise(reply["closing_amount"]), books_closing);
    sb::Paise remaining = 0;
    for (const Json& section : reply["sections"])
      for (const Json& e : section["entries"]) {
        // For example, an original of 1,000 with 200 of later debit additions and 700 settled must
        // leave 500 remaining.
        EXPECT_EQ(paise(e["original_principal"]) + paise(e["later_debit_additions"]) - paise(e["settled_or_adjusted_total"]),
                  paise(e["remaining_principal"]))
            << e["invoice_key"];
        // The reductions are the separate vouchers behind the settled total: 400 and 300 must be
        // there when it says 700.
        sb::Paise reduced = 0;
        for (const Json& r : e["reductions"]) reduced += paise(r["amount"]);
        EXPECT_EQ(reduced, paise(e["settled_or_adjusted_total"])) << "the settling vouchers add to what settled it";
        remaining += paise(e["remaining_principal"]);
        // Keeps the first entry that names a voucher; one with an empty voucher GUID has nothing
        // to open. It is a copy, since the reply it comes from ends with this turn of the loop.
        if (oneEntry.is_null() && !e["voucher_guid"].get<std::string>().empty()) oneEntry = e;
      }
    EXPECT_EQ(paise(reply["totals"]["gross_remaining_principal"]), remaining);
    // The bridge is signed: with 500 remaining and a bridge of -50 the closing must be 450.
    sb::Paise bridge = 0;
    for (const Json& b : reply["bridge"]) bridge += paise(b["amount"]);
    // Counts by the sum, so bridge lines that cancel out do not count as a bridge.
    if (bridge != 0) ++bridged;
    EXPECT_EQ(remaining + bridge, books_closing) << "remaining entries and the bridge make his closing";
  }
  std::cout << "[ payables ] closing composition: " << bridged << " of " << closingOf.size()
            << " creditors need a bridge (money on account no bill takes)\n";

  // An entry opens its voucher.
  ASSERT_FALSE(oneEntry.is_null());
  // Points into the books' own vouchers and stays null when none has the entry's GUID, which the
  // assert below catches before it is read.
  const sb::Voucher* voucher = nullptr;
  for (const sb::Voucher& v : books.vouchers)
    if (v.guid == oneEntry["voucher_guid"]) voucher = &v;
  ASSERT_TRUE(voucher);
  const std::optional<VoucherDetail> shown = payablesVoucherOpened(cloudRoute(), company, oneEntry);
  // Must stop the test when empty, since the next line reads through the optional.
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->voucherNumber, qs(voucher->voucherNumber));

  // A ledger that is no creditor: unavailable, with its reason.
  const Json none = closing("no-such-ledger");
  EXPECT_EQ(none["state"], "unavailable");
  EXPECT_FALSE(none["reason"].get<std::string>().empty());

  // The stand-in's other answers meet the checks' sentences.
  std::string many;
  // Picks a creditor with at least two entries in his first section, so that a key can repeat
  // within it. The last one in GUID order is kept, and the switches are still clear while this
  // loop asks.
  for (const auto& [guid, c] : closingOf)
    if (closing(guid)["sections"][0]["entries"].size() >= 2) many = guid;
  ASSERT_FALSE(many.empty());
  cloud_standin::PayablesPagesSwitches repeated, off, other;
  // One switch in each set, so each sentence answers one fault alone.
  repeated.repeatedInvoiceKey = true;
  off.countOffByOne = true;
  other.otherCompany = true;
  for (const auto& [sw, sentence] : {std::pair{repeated, u"Balance entry identity changed."_s},
                                     std::pair{off, u"Incomplete balance section."_s},
                                     std::pair{other, u"Supplier closing reply does not match."_s}}) {
    // The whole set is replaced on every turn, so the fault of the turn before is gone.
    routes.ingest->payablesPages = sw;
    EXPECT_EQ(failure(many), sentence);
  }
  // Left set, the last switch would go on to spoil the answers of the sections below.
  routes.ingest->payablesPages = {};

  // The payment priority: each row's four timings add to his balance, every creditor we owe is listed once, each
  // timing view's amount is its visible bills', and every order asked is answered.
  for (const char* order : {"regular", "highestOwed", "oldestOwed"}) {
    SCOPED_TRACE(order);
    const Json list = run(SupplierDueNowApi(cloudRoute()).load(company, qs(kAsOn), std::nullopt, QString::fromLatin1(order)));
    size_t owed = 0;
    // Only a closing above zero is money owed: closings of 500, 0 and -200 count one creditor. A
    // settled or overpaid creditor is not expected in the list.
    for (const auto& [guid, c] : closingOf) owed += c > 0 ? 1 : 0;
    // Salary creditors stand in a list of their own, so only the two lists together can match the
    // count.
    EXPECT_EQ(list["export_rows"].size() + list["salary_creditors"]["export_rows"].size(), owed);
    // Starts at the largest value so that the first row passes whatever it owes.
    sb::Paise previous = std::numeric_limits<sb::Paise>::max();
    for (const Json& row : list["export_rows"]) {
      const sb::Paise four = paise(row["pending_overdue_amount"]) + paise(row["due_now_amount"]) + paise(row["not_due_amount"]) +
                             paise(row["unassessed_amount"]);
      EXPECT_EQ(four, paise(row["amount"])) << row["supplier"];
      // A GUID that is no creditor's would read as zero here and so fail against any other amount.
      EXPECT_EQ(paise(row["amount"]), closingOf[row["ledger_guid"].get<std::string>()]) << row["supplier"];
      // Made a std::string to compare the text and not the pointers. Equal neighbours are allowed,
      // and the other two orders are not checked for their sequence here.
      if (std::string(order) == "highestOwed") {
        EXPECT_LE(paise(row["amount"]), previous);
        previous = paise(row["amount"]);
      }
    }
    for (const char* view : {"dueNow", "overdue", "notYetDue"})
      for (const Json& row : list["timing_views"][view]["export_rows"]) {
        // The view's amount must come from the bills it shows, not from all the supplier's bills:
        // shown bills of 200 and 100 need a timing amount of 300.
        sb::Paise visible = 0;
        for (const Json& b : row["visible_bills"]) {
          visible += paise(b["remaining_amount"]);
          // The bill's due-date journey, for the day asked and due when the timing says.
          ASSERT_TRUE(b.contains("due_date_journey")) << row["supplier"] << " " << b["reference"];
          EXPECT_EQ(b["due_date_journey"]["as_on"], kAsOn) << b["reference"];
          EXPECT_EQ(b["due_date_journey"]["due_date"], b["timing_explanation"]["due_date"]) << b["reference"];
          EXPECT_EQ(b["due_date_journey"]["reference_label"], b["reference"]);
        }
        EXPECT_EQ(visible, paise(row["timing_amount"])) << view << " " << row["supplier"];
      }
  }
  cloud_standin::PayablesPagesSwitches anotherOrder;
  anotherOrder.otherOrder = true;
  routes.ingest->payablesPages = anotherOrder;
  // The ADD_FAILURE after the call matters: without it a reply wrongly taken would throw nothing
  // and the test would pass. The same form is used for each refusal below.
  try {
    run(SupplierDueNowApi(cloudRoute()).load(company, qs(kAsOn), std::nullopt, u"regular"_s));
    ADD_FAILURE() << "another order echoed was taken";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), u"Payment list does not match this selection."_s);
  }
  routes.ingest->payablesPages = {};

  // Payments due with a window past every payment date: the five sections hold every open bill, and each
  // section adds up from its suppliers.
  {
    // Here the day comes first and the company second, the other way round from SupplierDueNowApi.
    // The last three arguments are the window's start, the one supplier and the window's end.
    const Json due = run(PaymentsDueApi(cloudRoute()).load(qs(kAsOn), company, qs(kAsOn), std::nullopt, u"20991231"_s));
    sb::Paise sections = 0;
    for (const char* key : payments_due::kSections) {
      const Json& s = due["sections"][key];
      // Each section is added up two ways, by its parties and by recorded plus estimated, and both
      // must give the section's amount.
      sb::Paise parties = 0;
      for (const Json& p : s["parties"]) parties += paise(p["amount"]);
      EXPECT_EQ(parties, paise(s["amount"])) << key;
      EXPECT_EQ(paise(s["recorded"]) + paise(s["estimated"]), paise(s["amount"])) << key;
      sections += paise(s["amount"]);
    }
    const Json list = run(SupplierDueNowApi(cloudRoute()).load(company, qs(kAsOn), std::nullopt, u"regular"_s));
    // The other side of the sum comes from a different call, the main payment list's supporting
    // bills, so the two calls check each other.
    sb::Paise open = 0;
    for (const Json& row : list["export_rows"])
      for (const Json& b : row["supporting_bills"]) open += paise(b["remaining_amount"]);
    // Rules out an equality that holds only because both sides are zero.
    EXPECT_GT(open, 0);
    EXPECT_EQ(sections, open) << "every open bill in one of the five sections";
    cloud_standin::PayablesPagesSwitches repeated;
    repeated.repeatedInvoiceKey = true;
    routes.ingest->payablesPages = repeated;
    try {
      run(PaymentsDueApi(cloudRoute()).load(qs(kAsOn), company, std::nullopt, std::nullopt, std::nullopt));
      ADD_FAILURE() << "a repeated entry id was taken";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), u"Payment evidence is incomplete."_s);
    }
    routes.ingest->payablesPages = {};
  }

  // Supplier billing over the year: each supplier's net billed is his purchase credits less his debit notes in
  // the books, the summary adds up from the suppliers, and one supplier's page holds his entries alone.
  {
    const std::string from = "20230401";
    // Ledger lines in the books name their ledger by name while the replies use GUIDs, so the name
    // map is turned round.
    std::map<std::string, std::string> guidOfName;
    for (const auto& [guid, name] : nameOf) guidOfName[name] = guid;
    std::map<std::string, sb::Paise> netOf;  // by ledger GUID
    std::map<std::string, size_t> entriesOf;
    for (const sb::Voucher& v : books.vouchers) {
      // Dates are eight digits, year first, so comparing them as text orders them by day. Both
      // ends count: 20230401 and 20240331 are in, 20230331 is out.
      if (v.isCancelled || v.isOptional || v.isDeleted || v.date < from || v.date > kAsOn) continue;
      if (v.kind != sb::VoucherKind::Purchase && v.kind != sb::VoucherKind::DebitNote) continue;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (const auto g = guidOfName.find(l.ledgerName); g != guidOfName.end()) {
          // A first use starts from zero; a purchase of 1,000 and a debit note of -200 leave a net
          // of 800.
          netOf[g->second] += l.amount;  // credits positive: what he billed, less what went back
          ++entriesOf[g->second];
        }
    }
    ASSERT_FALSE(netOf.empty());
    const Json all = run(SupplierBillingApi(cloudRoute()).load(company, qs(from), std::nullopt, qs(kAsOn)));
    EXPECT_EQ(all["supplier_rows"].size(), netOf.size()) << "every supplier who billed or took a return, once";
    sb::Paise total = 0;
    std::string busiest;
    for (const Json& row : all["supplier_rows"]) {
      const std::string guid = row["ledger_guid"];
      EXPECT_EQ(paise(row["net_billed_amount"]), netOf[guid]) << row["supplier_name"];
      total += paise(row["net_billed_amount"]);
      // Strictly more entries are needed to take over, so on a tie the supplier listed first
      // stays.
      if (busiest.empty() || entriesOf[guid] > entriesOf[busiest]) busiest = guid;
    }
    const Json& summary = all["summary"];
    EXPECT_EQ(paise(summary["net_billed_amount"]), total);
    // Returns are given as a positive amount to take away: 1,000 billed and 200 returned make the
    // 800 net.
    EXPECT_EQ(paise(summary["billed_amount"]) - paise(summary["returns_amount"]), total);
    sb::Paise categories = 0;
    for (const Json& c : all["category_rows"]) categories += paise(c["amount"]);
    // At least, not exactly: the counter-ledgers may add to more than the bills.
    EXPECT_GE(categories, paise(summary["billed_amount"])) << "the bills' counter-ledgers cover what was billed";
    const Json his = run(SupplierBillingApi(cloudRoute()).load(company, qs(from), qs(busiest), qs(kAsOn)));
    EXPECT_EQ(his["supplier_name"], nameOf[busiest]);
    EXPECT_EQ(paise(his["summary"]["net_billed_amount"]), netOf[busiest]);
    size_t billing = 0;
    // His page can list journals too, but entriesOf counted only purchases and debit notes, so
    // journals are left out before comparing.
    for (const Json& v : his["vouchers"]) billing += v["label"] != "Journal" ? 1 : 0;
    EXPECT_EQ(billing, entriesOf[busiest]) << "his bills and debit notes, each once";
    std::cout << "[ payables ] supplier billing: " << netOf.size() << " suppliers, " << entriesOf[busiest] << " entries for the busiest\n";
    cloud_standin::PayablesPagesSwitches other;
    // The same switch met the closing call's own sentence above; the billing call answers it with
    // a different one.
    other.otherCompany = true;
    routes.ingest->payablesPages = other;
    try {
      run(SupplierBillingApi(cloudRoute()).load(company, qs(from), std::nullopt, qs(kAsOn)));
      ADD_FAILURE() << "another company's supplier was taken";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), u"Supplier identity changed."_s);
    }
    routes.ingest->payablesPages = {};
  }

  // The ITC review: every bill a GST purchase of a creditor, unpaid more than 180 days after its book date, its
  // unpaid part no more than the bill; the reversal never given.
  {
    // Holds pointers into books.vouchers, which is not changed while they are used.
    std::map<std::string, const sb::Voucher*> voucherOf;
    for (const sb::Voucher& v : books.vouchers) voucherOf[v.guid] = &v;
    // Kept by name, because that is how the voucher lines refer to a ledger.
    std::set<std::string> gstLedgers;
    for (const sb::Ledger& l : books.ledgers)
      if (l.taxType == "GST") gstLedgers.insert(l.name);
    const Json review = run(ItcUnpaidReviewApi(cloudRoute()).load(company, qs(kAsOn), std::nullopt));
    // The key must be there with null in it, so that no amount is given as if it had been worked
    // out.
    EXPECT_TRUE(review["itc_reversal_amount"].is_null());
    for (const Json& row : review["rows"]) {
      SCOPED_TRACE(row.dump());
      // The limit itself is outside: 181 days belongs in the review, 180 does not.
      EXPECT_GT(row["age_days"].get<std::int64_t>(), 180);
      EXPECT_TRUE(closingOf.count(row["ledger_guid"].get<std::string>())) << "a creditor's bill";
      const auto v = voucherOf.find(row["voucher_guid"].get<std::string>());
      ASSERT_NE(v, voucherOf.end());
      EXPECT_EQ(v->second->kind, sb::VoucherKind::Purchase);
      EXPECT_EQ(v->second->date, row["book_date"].get<std::string>());
      EXPECT_TRUE(std::any_of(v->second->ledgerLines.begin(), v->second->ledgerLines.end(),
                              [&](const sb::LedgerLine& l) { return gstLedgers.count(l.ledgerName) > 0; }))
          << "a GST purchase";
      // Adds only the supplier's own lines of the voucher, which is the bill's full amount to him;
      // a part-paid bill shows less as unpaid.
      sb::Paise billed = 0;
      for (const sb::LedgerLine& l : v->second->ledgerLines)
        if (l.ledgerName == row["supplier"].get<std::string>()) billed += l.amount;
      EXPECT_LE(paise(row["unpaid_amount"]), billed);
    }
    std::cout << "[ payables ] ITC review: " << review["rows"].size() << " bills over 180 days, " << review["review_rows"].size()
              << " separate checks\n";
    // With no bill in the review the switch would have no row to set at the limit, so the refusal
    // is tried only when there is one.
    if (!review["rows"].empty()) {
      cloud_standin::PayablesPagesSwitches limit;
      limit.ageAtLimit = true;
      routes.ingest->payablesPages = limit;
      try {
        run(ItcUnpaidReviewApi(cloudRoute()).load(company, qs(kAsOn), std::nullopt));
        ADD_FAILURE() << "a bill of 180 days was taken";
      } catch (const FormatError& e) {
        EXPECT_EQ(e.userMessage(), u"The supporting bill is incomplete."_s);
      }
      routes.ingest->payablesPages = {};
    }
  }

  // A company of another workspace is refused.
  session.accountId = QStringLiteral("ws-2");
  // Calls closing and not failure, because this refusal is a ServiceCodeError with its status, not
  // a FormatError with a sentence. The same creditor was read before the account changed, so the
  // account alone makes the difference.
  try {
    closing(many);
    ADD_FAILURE() << "another workspace read a supplier's closing";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
}

}  // namespace payables_pages_books_test
