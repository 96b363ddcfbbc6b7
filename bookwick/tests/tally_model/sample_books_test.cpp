// The generated books: deterministic, internally consistent, and covering what the readers must meet.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>

#include "standins/sample_books/sample_books.h"

namespace sample_books_test {

namespace sb = sample_books;

TEST(SampleBooks, SameSeedSameBooksOtherSeedOtherBooks) {
  const sb::Books a = sb::generate(7, sb::Size::Small);
  const sb::Books b = sb::generate(7, sb::Size::Small);
  const sb::Books c = sb::generate(8, sb::Size::Small);
  ASSERT_EQ(a.vouchers.size(), b.vouchers.size());
  for (std::size_t i = 0; i < a.vouchers.size(); ++i) {
    EXPECT_EQ(a.vouchers[i].guid, b.vouchers[i].guid);
    EXPECT_EQ(a.vouchers[i].date, b.vouchers[i].date);
    ASSERT_EQ(a.vouchers[i].ledgerLines.size(), b.vouchers[i].ledgerLines.size());
    for (std::size_t k = 0; k < a.vouchers[i].ledgerLines.size(); ++k)
      EXPECT_EQ(a.vouchers[i].ledgerLines[k].amount, b.vouchers[i].ledgerLines[k].amount);
  }
  EXPECT_NE(a.company.guid, c.company.guid);
  EXPECT_NE(sb::totals(a).voucherCreditSum, sb::totals(c).voucherCreditSum);
}

void checkBooks(const sb::Books& books) {
  static const QRegularExpression guidShape(
      QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}-[0-9a-f]{8}$"));
  std::set<std::string> guids, ledgerNames, itemNames, godownNames;
  const auto guidOk = [&](const std::string& g) {
    EXPECT_TRUE(guidShape.match(QString::fromStdString(g)).hasMatch()) << g;
    EXPECT_TRUE(guids.insert(g).second) << "duplicate " << g;
  };
  for (const auto& l : books.ledgers) guidOk(l.guid), ledgerNames.insert(l.name);
  for (const auto& i : books.stockItems) guidOk(i.guid), itemNames.insert(i.name);
  for (const auto& g : books.godowns) guidOk(g.guid), godownNames.insert(g.name);
  for (const auto& g : books.groups) guidOk(g.guid);
  for (const auto& t : books.voucherTypes) guidOk(t.guid);

  bool kinds[9] = {};
  std::string first = "99999999", last;
  for (const auto& v : books.vouchers) {
    guidOk(v.guid);
    kinds[static_cast<int>(v.kind)] = true;
    first = std::min(first, v.date);
    last = std::max(last, v.date);
    EXPECT_LE(v.alterId, books.lastAlterId);
    sb::Paise sum = 0;
    for (const auto& l : v.ledgerLines) {
      sum += l.amount;
      EXPECT_TRUE(ledgerNames.count(l.ledgerName)) << l.ledgerName;
    }
    EXPECT_EQ(sum, 0) << "voucher " << v.voucherNumber << " does not balance";
    for (const auto& s : v.stockLines) {
      EXPECT_TRUE(itemNames.count(s.itemName)) << s.itemName;
      sb::Paise batchSum = 0;
      sb::Milli batchQty = 0;
      for (const auto& b : s.batches) {
        batchSum += b.amount;
        batchQty += b.actualQty;
        EXPECT_TRUE(godownNames.count(b.godownName)) << b.godownName;
      }
      EXPECT_EQ(batchSum, s.amount);
      EXPECT_EQ(batchQty, s.actualQty);
    }
  }
  for (bool k : kinds) EXPECT_TRUE(k) << "a voucher kind is missing";
  EXPECT_LT(first, std::string("20230501"));  // two financial years
  EXPECT_GT(last, std::string("20250101"));

  // The opening trial balance balances: ledgers' openings equal the stock held (a debit).
  const sb::Totals t = sb::totals(books);
  EXPECT_EQ(t.ledgerOpeningSum, t.itemOpeningValueSum);
  EXPECT_EQ(t.voucherDebitSum, -t.voucherCreditSum);
  // Every line names a known ledger, so the closings carry every movement.
  sb::Paise closingSum = 0;
  for (sb::Paise p : sb::ledgerClosings(books, "20991231")) closingSum += p;
  EXPECT_EQ(closingSum, t.ledgerOpeningSum);
}

TEST(SampleBooks, SmallAndMediumBooksAreConsistent) {
  const sb::Books small = sb::generate(1, sb::Size::Small);
  EXPECT_GE(small.vouchers.size(), 20u);
  EXPECT_LT(small.vouchers.size(), 100u);
  checkBooks(small);
  const sb::Books medium = sb::generate(2, sb::Size::Medium);
  EXPECT_GE(medium.vouchers.size(), 1000u);
  checkBooks(medium);
}

// The larger books read like a shop's: the till and the current account never stand in credit, voucher
// after voucher, and the year ends with stock on hand.
TEST(SampleBooks, MediumBooksKeepTheTillTheBankAndTheStockAboveZero) {
  for (const std::uint64_t seed : {2u, 11u}) {
    const sb::Books b = sb::generate(seed, sb::Size::Medium);
    std::map<std::string, sb::Paise> held;  // money held positive (debit balances are negative)
    for (const sb::Ledger& l : b.ledgers)
      if (l.name == "Cash" || l.parent == "Bank Accounts") held[l.name] = -l.openingBalance;
    ASSERT_EQ(held.size(), 2u) << seed;
    std::string last;
    for (const sb::Voucher& v : b.vouchers) {
      ASSERT_GE(v.date, last) << seed;  // in date order, so each step is a day's balance or before it
      last = v.date;
      if (v.isCancelled || v.isDeleted || v.isOptional) continue;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (auto it = held.find(l.ledgerName); it != held.end()) {
          it->second -= l.amount;
          ASSERT_GE(it->second, 0) << seed << " " << l.ledgerName << " after " << v.voucherNumber << " on " << v.date;
        }
    }
    sb::Paise stock = 0;
    for (const sb::ItemClosing& c : sb::stockClosings(b, last)) stock += c.value;
    EXPECT_GT(stock, 0) << seed;
  }
}

TEST(SampleBooks, HoldTheShapesTheReadersMustMeet) {
  const sb::Books b = sb::generate(3, sb::Size::Small);
  const auto twoUqc =
      std::count_if(b.units.begin(), b.units.end(), [](const auto& u) { return u.uqcHistory.size() == 2; });
  EXPECT_GE(twoUqc, 1);
  EXPECT_TRUE(std::any_of(b.ledgers.begin(), b.ledgers.end(), [](const auto& l) {
    return l.name.find('&') != std::string::npos && l.name.find('<') != std::string::npos;
  }));
  EXPECT_TRUE(std::any_of(b.ledgers.begin(), b.ledgers.end(), [](const auto& l) { return l.openingBalance < 0; }));
  EXPECT_TRUE(std::any_of(b.ledgers.begin(), b.ledgers.end(), [](const auto& l) { return l.openingBalance > 0; }));
  EXPECT_TRUE(
      std::any_of(b.stockItems.begin(), b.stockItems.end(), [](const auto& i) { return i.gstHistory.size() > 1; }));
  EXPECT_TRUE(
      std::any_of(b.voucherTypes.begin(), b.voucherTypes.end(), [](const auto& t) { return t.suffixes.size() > 1; }));
  const sb::Totals t = sb::totals(b);
  EXPECT_GT(t.batchLines, 0);
  EXPECT_GT(t.voucherBills, 0);
  EXPECT_GT(t.udfValues + t.masterUdfValues, 0);
  // Closings before the first voucher are the openings.
  const auto closings = sb::stockClosings(b, "20230331");
  for (std::size_t i = 0; i < closings.size(); ++i) EXPECT_EQ(closings[i].quantity, b.stockItems[i].openingQty);
  EXPECT_EQ(sb::rupees(-2005), "-20.05");
  EXPECT_EQ(sb::quantityText(2500), "2.5");
}

}  // namespace sample_books_test
