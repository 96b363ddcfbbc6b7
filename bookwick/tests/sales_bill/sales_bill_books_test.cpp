// End to end: the medium sample books uploaded as a sync sends them, every sales bill, credit note and debit
// note the cloud answers has its voucher's party line as its final total and its stock lines as its items,
// and the page shows that total; a bill's breakup carries each line's sign, so it adds up to the bill.
#include "final/sales_bill/sales_bill_screens.h"
#include "kits/report/onb_fmt.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace sales_bill_books_test {

using namespace sales_bill_cloud;

using standin_books::mediumBooks;

bool isBill(const sb::Voucher& v) {
  return (v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote ||
          v.kind == sb::VoucherKind::DebitNote) &&
         !v.isCancelled && !v.isDeleted && !v.isOptional;
}

// The party line in rupees, as the bill reads it: a sales bill or debit note debits the party, a credit
// note credits it.
double partyTotal(const sb::Voucher& v) {
  for (const sb::LedgerLine& l : v.ledgerLines)
    if (l.isPartyLedger) return double(v.kind == sb::VoucherKind::CreditNote ? l.amount : -l.amount) / 100.0;
  return 0;
}

// A money text of the page ("₹1,234.50", "-₹0.35") in paise.
std::int64_t paiseOf(QString text) {
  const bool negative = text.startsWith(u'-') || text.startsWith(QChar(0x2212));
  text.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
  const std::int64_t p = std::llround(text.toDouble() * 100.0);
  return negative ? -p : p;
}

class SalesBillBooks : public SalesBillCloud {
 protected:
  // The page of one bill, read to its end.
  void openPage(SalesBillSnapshotScreenState& page, const sb::Voucher& v, const sb::Books& books) {
    page.setServices(SalesBillSnapshotServices::defaults());
    page.setShown(true);
    const QDate day = QDate::fromString(qs(v.date), QStringLiteral("yyyyMMdd"));
    page.setInputs({company, qs(v.guid), day, day}, qs(books.company.name), nullptr);
    QEventLoop loop;
    for (int i = 0; i < 400 && page.busy(); ++i) {
      QTimer::singleShot(20, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
};

TEST_F(SalesBillBooks, EveryBillsFinalTotalIsItsVouchersPartyLine) {
  const sb::Books& books = mediumBooks();
  uploadSameBooks(books, false);

  int checked = 0;
  const sb::Voucher* shownOnPage = nullptr;
  for (const sb::Voucher& v : books.vouchers) {
    if (!isBill(v)) continue;
    const QDate day = QDate::fromString(qs(v.date), QStringLiteral("yyyyMMdd"));
    const Json reply = run(SalesBillSnapshotApi().load({company, qs(v.guid), day, day}, 3));
    ASSERT_EQ(json::string(reply, "state"), QStringLiteral("available")) << v.guid;
    const Json& bill = reply["sections"]["bill"];
    EXPECT_EQ(bill["bill_summary"]["final_total"], partyTotal(v)) << v.guid;
    EXPECT_EQ(bill["voucher_root"], sb::voucherKindName(v.kind)) << v.guid;
    EXPECT_EQ(reply["sections"]["items"]["total_count"], std::int64_t(v.stockLines.size())) << v.guid;
    if (!shownOnPage && v.kind == sb::VoucherKind::Sales && v.stockLines.size() > 3) shownOnPage = &v;
    ++checked;
  }
  EXPECT_GT(checked, 500);
  ASSERT_TRUE(shownOnPage);

  // The page of one of them shows that total.
  SalesBillSnapshotScreenState page;
  openPage(page, *shownOnPage, books);
  ASSERT_TRUE(page.billShown());
  EXPECT_EQ(page.billCard().total, OnbFmt::money(partyTotal(*shownOnPage)));
  EXPECT_EQ(page.itemsCard().caption,
            QStringLiteral("3 of %1 items").arg(shownOnPage->stockLines.size()));
}

// A sales bill rounded down has a Round Off line that takes from the bill: its breakup row shows the minus
// the books hold, and the rows above the total add up to it; one rounded up shows the amount as it is.
TEST_F(SalesBillBooks, TheBreakupKeepsTheRoundOffsSignAndAddsUpToTheBill) {
  const sb::Books& books = mediumBooks();
  uploadSameBooks(books, false);

  // A sales bill's lines credit what they add: a debited round off (negative) takes from the bill.
  const auto roundOff = [](const sb::Voucher& v) -> std::optional<sb::Paise> {
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == "Round Off") return l.amount;
    return std::nullopt;
  };
  const sb::Voucher* down = nullptr;
  const sb::Voucher* up = nullptr;
  for (const sb::Voucher& v : books.vouchers) {
    if (!isBill(v) || v.kind != sb::VoucherKind::Sales) continue;
    const auto r = roundOff(v);
    if (r && *r < 0 && !down) down = &v;
    if (r && *r > 0 && !up) up = &v;
  }
  ASSERT_TRUE(down && up);

  for (const sb::Voucher* v : {down, up}) {
    SCOPED_TRACE(v->voucherNumber);
    SalesBillSnapshotScreenState page;
    openPage(page, *v, books);
    ASSERT_TRUE(page.billShown());
    std::int64_t sum = 0;
    QString roundOffRow;
    for (const SalesBillBreakupRow& row : page.breakupList()) {
      if (row.strong) continue;
      const std::int64_t p = paiseOf(row.amount);
      sum += row.kindLine.startsWith(QStringLiteral("Less ")) ? -p : p;
      if (row.label == QStringLiteral("Round Off")) roundOffRow = row.amount;
    }
    EXPECT_EQ(paiseOf(roundOffRow), *roundOff(*v));
    EXPECT_EQ(roundOffRow.startsWith(u'-'), *roundOff(*v) < 0) << roundOffRow.toStdString();
    EXPECT_EQ(sum, std::llround(partyTotal(*v) * 100.0));
    EXPECT_EQ(page.breakupList().back().amount, OnbFmt::money(partyTotal(*v)));
  }
}

}  // namespace sales_bill_books_test
