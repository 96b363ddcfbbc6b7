// End to end over the medium sample books synced as the program sends them: the term loan's snapshot, its chart
// and its full ledger paged to the end with a latest entry's voucher checked, and the computers asset and the
// proprietor's capital read through their readers, each figure against the books' own lines.
#include "core/reply_check.h"
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"
#include "final/ledger_snapshot/loan_ledger_api.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"

#include <gtest/gtest.h>
#include <QDate>
#include <map>
#include <set>

namespace loan_asset_books_test {

using namespace customer_books_cloud;
using customer_books_checks::counts;
using customer_books_checks::ledgerNamed;
using ledger_fixtures::failureOf;

class LoanAssetBooks : public CustomerBooksCloud {
 public:
  LoanAssetBooks() { cloud_standin::wireRoutes(standin, routes, {"ledger_snapshots"}); }
};

sb::Paise closingOn(const sb::Books& books, const std::string& ledger, const std::string& day) {
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, day);
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].name == ledger) return closings[i];
  throw std::invalid_argument(ledger);
}

// The ledger's counting lines in the period with every other ledger of their voucher.
struct BookLine {
  std::string voucher, date;
  sb::Paise paise = 0;
  std::set<std::string> others;
};
std::vector<BookLine> linesOf(const sb::Books& books, const std::string& ledger, const std::string& from, const std::string& to) {
  std::vector<BookLine> out;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v) && v.date >= from && v.date <= to)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (l.ledgerName == ledger) {
          BookLine b{v.guid, v.date, l.amount, {}};
          for (const sb::LedgerLine& o : v.ledgerLines)
            if (o.ledgerName != ledger) b.others.insert(o.ledgerName);
          out.push_back(std::move(b));
        }
  return out;
}

sb::Paise paiseOf(const Json& decimal) { return sb::Paise(std::llround(std::stod(decimal.get<std::string>()) * 100)); }

TEST_F(LoanAssetBooks, LoanAndAssetLedgersMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const auto [before, from, to] = customer_books_checks::secondFinancialYear(books);

  // The loan in the second year: carried over from the first (not zero), its movement the year's lines.
  const sb::Ledger& loan = ledgerNamed(books, "Term Loan - HDFC Bank");
  const CustomerSnapshotScope scope{company, qs(loan.guid), qs(from), qs(to)};
  const LoanLedgerApi loans;
  const Json snap = run(loans.load(scope));
  ASSERT_EQ(snap["state"], "available");
  EXPECT_EQ(snap["identity"]["root_group"], "Secured Loans");
  const sb::Paise opening = closingOn(books, loan.name, before), closing = closingOn(books, loan.name, to);
  ASSERT_NE(opening, 0) << "the loan came in the first year";
  EXPECT_EQ(snap["balances"]["opening"]["amount"], sb::rupees(opening));
  EXPECT_EQ(snap["balances"]["closing"]["amount"], sb::rupees(closing));
  sb::Paise credits = 0, debits = 0;
  std::set<std::string> vouchers;
  for (const BookLine& l : linesOf(books, loan.name, from, to)) {
    (l.paise > 0 ? credits : debits) += std::llabs(l.paise);
    vouchers.insert(l.voucher);
  }
  ASSERT_GT(debits, 0);
  sb::Paise added = 0, taken = 0;
  for (const Json& r : snap["movement"]["additions"]) added += paiseOf(r["amount"]);
  for (const Json& r : snap["movement"]["deductions"]) taken += paiseOf(r["amount"]);
  EXPECT_EQ(added, credits);
  EXPECT_EQ(taken, debits);
  EXPECT_EQ(added - taken, closing - opening);
  // Every day of the year is a point, the last one the closing.
  const Json& daily = snap["chart"]["daily_points"];
  EXPECT_EQ(daily.size(), size_t(QDate::fromString(qs(from), u"yyyyMMdd"_qs).daysTo(QDate::fromString(qs(to), u"yyyyMMdd"_qs)) + 1));
  EXPECT_EQ(daily.back()["date"], to);
  EXPECT_EQ(paiseOf(daily.back()["amount"]), closing);
  EXPECT_EQ(snap["presentation"]["closing_label"], closing > 0 ? "Payable in books" : "Debit balance in books");
  ASSERT_FALSE(snap["latest_activity"].empty());
  EXPECT_LE(snap["latest_activity"].size(), 10u);

  // "Open full ledger": the pages reach every voucher once and end on the closing.
  std::set<std::string> listed;
  Json continuation, last;
  int pages = 0;
  for (; pages < 100; ++pages) {
    const Json page = run(loans.load(scope, true, continuation));
    ASSERT_EQ(page["page_id"], "ledger.loan.ledger");
    EXPECT_LE(page["entries"]["rows"].size(), 50u);
    for (const Json& row : page["entries"]["rows"]) {
      EXPECT_TRUE(listed.insert(row["voucher_guid"].get<std::string>()).second) << row["voucher_guid"];
      last = row;
    }
    continuation = page["entries"]["continuation"];
    if (continuation.is_null()) break;
  }
  EXPECT_EQ(listed, vouchers);
  ASSERT_FALSE(last.is_null());
  EXPECT_EQ(last["running_balance"]["amount"], sb::rupees(closing));
  // A latest entry's voucher passes its check; another fingerprint does not.
  const QString latest = qs(snap["latest_activity"][0]["voucher_guid"].get<std::string>());
  EXPECT_NO_THROW(run(loans.verifyVoucher(scope, latest, qs(snap["data_fingerprint"].get<std::string>()))));
  EXPECT_THROW(run(loans.verifyVoucher(scope, latest, u"v0-a0"_qs)), FormatError);

  // The computers asset and the capital through their readers: opening, additions, depreciation, reductions and
  // closing are the books'.
  struct Case {
    const char* ledger;
    bool capital;
  };
  for (const Case c : {Case{"Computers", false}, Case{"Proprietor's Capital", true}}) {
    SCOPED_TRACE(c.ledger);
    const sb::Ledger& l = ledgerNamed(books, c.ledger);
    const CustomerSnapshotScope s{company, qs(l.guid), qs(from), qs(to)};
    const FixedAssetLedgerApi assets;
    const CapitalLedgerApi capital;
    const FixedAssetLedgerApi& reader = c.capital ? capital : assets;
    const Json reply = run(reader.load(s));
    ASSERT_EQ(reply["state"], "available");
    const sb::Paise open = closingOn(books, l.name, before), close = closingOn(books, l.name, to);
    EXPECT_EQ(reply["balances"]["opening"]["amount"], sb::rupees(open));
    EXPECT_EQ(reply["balances"]["closing"]["amount"], sb::rupees(close));
    EXPECT_EQ(reply["display_balances"]["closing"]["display_amount"], sb::rupees(c.capital ? close : -close));
    std::map<std::string, sb::Paise> want;
    for (const BookLine& b : linesOf(books, l.name, from, to)) {
      const bool grows = (b.paise < 0) != c.capital;
      const bool dep = !c.capital && b.others.count("Depreciation");
      want[dep ? (grows ? "depreciation_reversal" : "depreciation") : grows ? "additions" : "reductions"] += std::llabs(b.paise);
    }
    ASSERT_GT(want["additions"], 0);
    ASSERT_GT(want["reductions"], 0);
    if (!c.capital) {
      ASSERT_GT(want["depreciation"], 0);
    }
    std::map<std::string, sb::Paise> got;
    for (const Json& r : reply["summary_rows"]) got[r["key"].get<std::string>()] = paiseOf(r["amount"]);
    for (const char* key : {"additions", "depreciation", "depreciation_reversal", "reductions"}) EXPECT_EQ(got[key], want[key]) << key;
    // In the books' sign (a debit below zero): an asset grows by its debits, capital by its credits.
    const sb::Paise moved = c.capital ? got["additions"] - got["reductions"]
                                      : -got["additions"] - got["depreciation_reversal"] + got["depreciation"] + got["reductions"];
    EXPECT_EQ(open + moved, close) << "opening with the movement is the closing";
    // Its full ledger arrives whole: every line once.
    const Json full = run(reader.load(s, true));
    EXPECT_EQ(full["ledger_entries"].size(), linesOf(books, l.name, from, to).size());
    // A posting opens as the ledger saw it: its own line marked, the voucher's lines balanced. A posting read
    // under another books version does not open.
    const Json& posting = full["ledger_entries"][0];
    const QString voucher = qs(posting["voucher_guid"].get<std::string>()), entry = qs(posting["entry_id"].get<std::string>());
    const Json shown = run(reader.voucherPresentation(s, voucher, entry, qs(full["ledger_entries_data_fingerprint"].get<std::string>())));
    EXPECT_EQ(shown["selected"]["amount"], posting["amount"]);
    EXPECT_EQ(shown["selected"]["direction"], posting["side"] == "debit" ? "Dr" : "Cr");
    sb::Paise debits = 0, credits = 0;
    int marked = 0;
    for (const Json& line : shown["entries"]) {
      (line["direction"] == "Dr" ? debits : credits) += paiseOf(line["amount"]);
      marked += line["selected"].get<bool>();
    }
    EXPECT_EQ(debits, credits);
    EXPECT_EQ(marked, 1);
    EXPECT_NO_THROW(run(reader.voucherPresentation(s, voucher, entry, qs(reply["data_fingerprint"].get<std::string>()))));
    EXPECT_EQ(failureOf(reader.voucherPresentation(s, voucher, entry, u"v0-a0"_qs)), u"Voucher posting changed."_qs);
    EXPECT_EQ(failureOf(reader.voucherPresentation(s, voucher, u"0"_qs, qs(reply["data_fingerprint"].get<std::string>()))),
              u"Voucher posting changed."_qs);
  }

  // The stand-in's switches, each caught by its reader.
  const sb::Ledger& computers = ledgerNamed(books, "Computers");
  const CustomerSnapshotScope assetScope{company, qs(computers.guid), qs(from), qs(to)};
  routes.balanceSheetLedgers->repeatedPosting = true;
  EXPECT_EQ(failureOf(FixedAssetLedgerApi().load(assetScope)), u"Ledger summary posting repeated or changed."_qs);
  routes.balanceSheetLedgers->repeatedPosting = false;
  routes.balanceSheetLedgers->dailyPointShort = true;
  EXPECT_EQ(failureOf(loans.load(scope)), u"Loan chart dates changed."_qs);
  routes.balanceSheetLedgers->dailyPointShort = false;
  routes.balanceSheetLedgers->otherFingerprint = true;
  const std::string books_version = snap["data_fingerprint"].get<std::string>();
  const Json later = run(loans.load(scope, true, Json{{"offset", 0}, {"data_fingerprint", books_version}}));
  EXPECT_NE(later["entries"]["data_fingerprint"], books_version) << "a later page under another books version";
  routes.balanceSheetLedgers->otherFingerprint = false;
}

}  // namespace loan_asset_books_test
