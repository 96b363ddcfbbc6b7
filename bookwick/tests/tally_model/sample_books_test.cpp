// The generated books: deterministic, internally consistent, and covering what the readers must meet.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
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

// `firstBefore` / `lastAfter`: the books start early in their first year and run late into their last.
void checkBooks(const sb::Books& books, const std::string& firstBefore = "20230501",
                const std::string& lastAfter = "20250101") {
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
  EXPECT_LT(first, firstBefore);  // two financial years
  EXPECT_GE(last, lastAfter);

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
      if (l.name == "Cash" || l.name == "HDFC Bank A/c 50100012345") held[l.name] = -l.openingBalance;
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

// The overdraft bank stands in credit on every day of both years, and its interest ledger has exactly one
// month where the refund outweighs the charge.
TEST(SampleBooks, MediumBooksHoldAnOverdrawnBankAndARefundMonth) {
  const sb::Books b = sb::generate(2, sb::Size::Medium);
  sb::Paise owed = 0;
  bool found = false;
  for (const sb::Ledger& l : b.ledgers)
    if (l.name == "Kotak Bank A/c 8812004567") {
      EXPECT_EQ(l.parent, "Bank Accounts");
      owed = l.openingBalance;
      found = true;
    }
  ASSERT_TRUE(found);
  EXPECT_GT(owed, 0);
  std::map<std::string, sb::Paise> interestByMonth;
  int lines = 0;
  for (const sb::Voucher& v : b.vouchers)
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName == "Kotak Bank A/c 8812004567") {
        owed += l.amount;
        ++lines;
        EXPECT_GT(owed, 0) << v.date;
      }
      if (l.ledgerName == "Bank Interest Paid") interestByMonth[v.date.substr(0, 6)] -= l.amount;
    }
  EXPECT_GE(lines, 24);
  int creditMonths = 0;
  for (const auto& [month, net] : interestByMonth) creditMonths += net < 0;
  EXPECT_EQ(creditMonths, 1);
}

// Tally's closings: a revenue ledger starts each financial year at zero and its earlier lines sit in the
// Profit & Loss A/c; balance-sheet ledgers are the plain running closings; nothing is lost between them.
TEST(SampleBooks, TallyClosingsCarryRevenueIntoProfitAndLoss) {
  const sb::Books b = sb::generate(2, sb::Size::Medium);
  auto at = [&](const std::string& name) {
    for (std::size_t i = 0; i < b.ledgers.size(); ++i)
      if (b.ledgers[i].name == name) return i;
    throw std::invalid_argument(name);
  };
  auto linesIn = [&](const std::string& ledger, const std::string& from, const std::string& to) {
    sb::Paise sum = 0;
    for (const sb::Voucher& v : b.vouchers)
      if (!v.isCancelled && !v.isDeleted && !v.isOptional && v.date >= from && v.date <= to)
        for (const sb::LedgerLine& l : v.ledgerLines) sum += l.ledgerName == ledger ? l.amount : 0;
    return sum;
  };
  for (const std::string day : {"20240331", "20240401", "20250115"}) {
    SCOPED_TRACE(day);
    const std::vector<sb::Paise> tally = sb::tallyClosings(b, day), plain = sb::ledgerClosings(b, day);
    const std::string yearStart = day < "20240401" ? "20230401" : "20240401";
    EXPECT_EQ(tally[at("Shop Rent")], linesIn("Shop Rent", yearStart, day));
    EXPECT_EQ(tally[at("HDFC Bank A/c 50100012345")], plain[at("HDFC Bank A/c 50100012345")]);
    sb::Paise tallySum = 0, plainSum = 0, earlierRevenue = 0;
    for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
      tallySum += tally[i];
      plainSum += plain[i];
      if (i != at("Profit & Loss A/c")) earlierRevenue += plain[i] - tally[i];
    }
    EXPECT_EQ(tallySum, plainSum);
    EXPECT_EQ(tally[at("Profit & Loss A/c")], plain[at("Profit & Loss A/c")] + earlierRevenue);
    if (yearStart == "20240401") EXPECT_NE(earlierRevenue, 0);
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

// "26-27" for a day of FY 2026-27.
std::string fyOf(const std::string& ymd) {
  const int y = std::stoi(ymd.substr(0, 4));
  const int start = std::stoi(ymd.substr(4, 2)) >= 4 ? y : y - 1;
  char out[8];
  std::snprintf(out, sizeof out, "%02d-%02d", start % 100, (start + 1) % 100);
  return out;
}

// Books for `make run`: moved whole into the two financial years that end with today's, up to today.
TEST(SampleBooks, UpToTodayMovesTheBooksIntoTodaysYear) {
  struct Case {
    const char* today;
    std::uint64_t seed;
    sb::Size size;
  };
  const Case cases[] = {
      {"20261227", 11, sb::Size::Medium},  // late in FY 2026-27
      {"20261227", 1, sb::Size::Small},
      {"20260401", 1, sb::Size::Small},   // the first day of a year
      {"20270331", 7, sb::Size::Small},   // its last day
      {"20280229", 23, sb::Size::Small},  // a leap day, FY 2027-28
  };
  static const QRegularExpression fyPart(QStringLiteral("([0-9]{2}-[0-9]{2})"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today);
    const std::string today = c.today;
    const std::string fy = fyOf(today);
    const int lastStart = 2000 + std::stoi(fy.substr(0, 2));
    const std::string yearStart = std::to_string(lastStart) + "0401";
    const std::string booksStart = std::to_string(lastStart - 1) + "0401";
    const sb::Books b = sb::generateUpTo(c.seed, c.size, today);
    const sb::Books unmoved = sb::generate(c.seed, c.size);

    EXPECT_EQ(b.company.startingFrom, booksStart);
    EXPECT_EQ(b.company.booksFrom, booksStart);
    EXPECT_EQ(b.company.endingAt, std::to_string(lastStart + 1) + "0331");
    EXPECT_EQ(b.company.auditedUpto, std::to_string(lastStart) + "0331");
    // The same trade, moved; the overdraft's monthly interest, the loan, computers and capital entries and the
    // deposits and fund (larger books) stop at today.
    const auto trade = [](const sb::Books& books) {
      return std::count_if(books.vouchers.begin(), books.vouchers.end(), [](const sb::Voucher& v) {
        return std::none_of(v.ledgerLines.begin(), v.ledgerLines.end(), [](const sb::LedgerLine& l) {
          return l.ledgerName == "Bank Interest Paid" || l.ledgerName == "Term Loan - HDFC Bank" || l.ledgerName == "Computers" ||
                 l.ledgerName == "Proprietor's Capital" || l.ledgerName == "Fixed Deposit - HDFC Bank" ||
                 l.ledgerName == "Electricity Deposit" || l.ledgerName == "Security Deposit Received" ||
                 l.ledgerName == "Liquid Mutual Fund";
        });
      });
    };
    EXPECT_EQ(trade(b), trade(unmoved));
    ASSERT_FALSE(b.vouchers.empty());
    EXPECT_EQ(b.vouchers.back().date, today);  // runs up to today, and no further
    for (const sb::Voucher& v : b.vouchers) {
      EXPECT_GE(v.date, booksStart) << v.voucherNumber;
      EXPECT_LE(v.date, today) << v.voucherNumber;
    }
    checkBooks(b, std::to_string(lastStart - 1) + "0501", today);

    // Every financial-year part of a number, a prefix or a suffix is the year of its date.
    int numbered = 0;
    std::set<std::string> years;
    for (const sb::Voucher& v : b.vouchers) {
      const auto m = fyPart.match(QString::fromStdString(v.voucherNumber));
      if (v.voucherType == "Sales" || v.voucherType == "Counter Sale") EXPECT_TRUE(m.hasMatch()) << v.voucherNumber;
      if (!m.hasMatch()) continue;
      EXPECT_EQ(m.captured(1).toStdString(), fyOf(v.date)) << v.voucherNumber << " on " << v.date;
      ++numbered;
      years.insert(fyOf(v.date));
    }
    EXPECT_GT(numbered, 0);
    EXPECT_TRUE(years.count(fyOf(booksStart))) << "no numbered voucher in the first year";
    for (const sb::VoucherType& t : b.voucherTypes)
      for (const auto* list : {&t.prefixes, &t.suffixes, &t.restarts})
        for (const sb::DatedName& e : *list) {
          EXPECT_TRUE(e.date == booksStart || e.date == yearStart) << t.name << " " << e.date;
          const auto m = fyPart.match(QString::fromStdString(e.name));
          if (m.hasMatch()) EXPECT_EQ(m.captured(1).toStdString(), fyOf(e.date)) << t.name << " " << e.name;
        }
    // Dated masters move with the vouchers.
    for (const sb::StockItem& it : b.stockItems) {
      for (const sb::HsnEntry& h : it.hsnHistory) EXPECT_TRUE(h.applicableFrom == booksStart || h.applicableFrom == yearStart);
      for (const sb::GstEntry& g : it.gstHistory) EXPECT_TRUE(g.applicableFrom == booksStart || g.applicableFrom == yearStart);
      for (const sb::OpeningBatch& ob : it.openingBatches)
        if (!ob.mfdOn.empty()) EXPECT_LT(ob.mfdOn, booksStart);
    }
    for (const sb::Ledger& l : b.ledgers)
      for (const sb::OpeningBill& ob : l.openingBills) EXPECT_LT(ob.billDate, booksStart) << l.name;
  }
  for (const char* bad : {"2026-12-27", "20261332", "20260230", ""})
    EXPECT_THROW(sb::generateUpTo(1, sb::Size::Small, bad), std::invalid_argument) << bad;
}

}  // namespace sample_books_test
