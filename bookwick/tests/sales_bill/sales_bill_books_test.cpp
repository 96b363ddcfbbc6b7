// End to end: the medium sample books uploaded as a sync sends them, every sales bill, credit note and debit
// note the cloud answers has its voucher's party line as its final total and its stock lines as its items,
// and the page shows that total.
#include "final/sales_bill/sales_bill_screens.h"
#include "onboarding/onb_fmt.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace sales_bill_books_test {

using namespace sales_bill_cloud;

const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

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

class SalesBillBooks : public SalesBillCloud {};

TEST_F(SalesBillBooks, EveryBillsFinalTotalIsItsVouchersPartyLine) {
  const sb::Books& books = mediumBooks();
  company = qs(books.company.guid);
  uploadMasters(books);
  uploadVouchers(books);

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
  page.setServices(SalesBillSnapshotServices::defaults());
  page.setShown(true);
  const QDate day = QDate::fromString(qs(shownOnPage->date), QStringLiteral("yyyyMMdd"));
  page.setInputs({company, qs(shownOnPage->guid), day, day}, qs(books.company.name), nullptr);
  QEventLoop loop;
  for (int i = 0; i < 400 && page.busy(); ++i) {
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_EQ(page.view(), QStringLiteral("bill"));
  EXPECT_EQ(page.billCard().value(QStringLiteral("total")).toString(), OnbFmt::money(partyTotal(*shownOnPage)));
  EXPECT_EQ(page.itemsCard().value(QStringLiteral("caption")).toString(),
            QStringLiteral("3 of %1 items").arg(shownOnPage->stockLines.size()));
}

}  // namespace sales_bill_books_test
