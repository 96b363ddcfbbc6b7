// End to end over the medium sample books uploaded as a sync sends them: the busiest customer's ledger opens
// on the books' opening before the period and closes on the books' closing, paging to the end gives exactly
// its counting vouchers with the books' debits and credits, and the statement's totals are the same.
#include "final/customer_analysis/ledger/customer_ledger_screen.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace customer_ledger_books_test {

using namespace customer_books_cloud;

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// The customer under Sundry Debtors with the most counting vouchers.
const sb::Ledger& busiestCustomer(const sb::Books& books) {
  std::map<std::string, int> n;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v)) {
      std::set<std::string> seen;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (seen.insert(l.ledgerName).second) ++n[l.ledgerName];
    }
  const sb::Ledger* best = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.parent == "Sundry Debtors" && (!best || n[l.name] > n[best->name])) best = &l;
  return *best;
}

struct BookRow {
  sb::Paise debit = 0, credit = 0;
};

void waitWhile(const std::function<bool()>& busy) {
  QEventLoop loop;
  for (int i = 0; i < 1500 && busy(); ++i) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

std::int64_t paise(double rupees) { return std::llround(rupees * 100.0); }

class CustomerLedgerBooks : public CustomerBooksCloud {};

TEST_F(CustomerLedgerBooks, CustomerLedgerMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const sb::Ledger& customer = busiestCustomer(books);
  // The second financial year: everything of the first is the opening.
  const std::string from = books.vouchers.front().date.substr(0, 4);
  const std::string fromYmd = std::to_string(std::stoi(from) + (books.vouchers.front().date.substr(4, 2) >= "04" ? 1 : 0)) + "0401";
  const std::string toYmd = std::to_string(std::stoi(fromYmd.substr(0, 4)) + 1) + "0331";
  const std::string dayBefore = cloud_standin::addDays(fromYmd, -1);
  size_t index = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].guid == customer.guid) index = i;
  const sb::Paise opening = sb::ledgerClosings(books, dayBefore)[index];
  const sb::Paise closing = sb::ledgerClosings(books, toYmd)[index];

  std::map<std::string, BookRow> expected;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || v.date < fromYmd || v.date > toYmd) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == customer.name) {
        BookRow& r = expected[v.guid];
        (l.amount < 0 ? r.debit : r.credit) += std::llabs(l.amount);
      }
  }
  ASSERT_GT(expected.size(), 15u) << "the busiest customer has three pages of vouchers";

  CustomerLedgerScreenState ledger;
  CustomerLedgerServices services;
  ledger.setServices(services);
  ledger.setInputs({company, qs(customer.guid), qs(fromYmd), qs(toYmd), std::nullopt, std::nullopt},
                   qs(books.company.name), qs(customer.name), nullptr, nullptr);
  waitWhile([&] { return ledger.loadingFirst(); });
  ASSERT_TRUE(ledger.hasReply()) << ledger.lastNotice().toStdString();
  EXPECT_EQ(paise(ledger.openingAmount().toDouble()), opening);
  EXPECT_EQ(paise(ledger.closingAmount().toDouble()), closing);
  EXPECT_EQ(ledger.heldRows().size(), 5u);
  while (ledger.loadMoreShown()) {
    ledger.loadMore();
    waitWhile([&] { return ledger.loadingMore(); });
    ASSERT_FALSE(ledger.failed());
  }
  ASSERT_EQ(ledger.heldRows().size(), expected.size());
  sb::Paise debit = 0, credit = 0;
  for (const CustomerSnapshotSection& r : ledger.heldRows()) {
    const auto it = expected.find(r.text(QStringLiteral("voucher_guid")).toStdString());
    ASSERT_NE(it, expected.end());
    EXPECT_EQ(paise(*r.number(QStringLiteral("debit"))), it->second.debit);
    EXPECT_EQ(paise(*r.number(QStringLiteral("credit"))), it->second.credit);
    debit += it->second.debit;
    credit += it->second.credit;
  }
  EXPECT_EQ(ledger.countLine(), QStringLiteral("%1 of %1 vouchers").arg(expected.size()));

  // The statement's totals are the books' own.
  const Json statement = run(client->rpc(QStringLiteral("getFinalCustomerVouchersLedger"),
                                         CustomerLedgerScreenState::statementRequest(ledger.scope())));
  EXPECT_EQ(paise(statement["sections"]["ledger"]["debit_total"].get<double>()), debit);
  EXPECT_EQ(paise(statement["sections"]["ledger"]["credit_total"].get<double>()), credit);
  EXPECT_EQ(statement["sections"]["entries"]["rows"].size(), expected.size());
  EXPECT_FALSE(statement["sections"]["entries"].contains("continuation"));
  EXPECT_EQ(opening + credit - debit, closing);
}

}  // namespace customer_ledger_books_test
