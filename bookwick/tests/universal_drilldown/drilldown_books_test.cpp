// End to end over the medium books synced into the cloud stand-in: a voucher read through the real detail
// service agrees with the books, and each of the stand-in's switches reaches its path through the readers.
#include "core/errors.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "widgets/universal_drilldown/voucher/voucher_detail_service.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace drilldown_books_test {

using namespace sales_bill_cloud;

const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

QString inr(sb::Paise paise) { return VoucherDetailService::inr(double(paise) / 100.0); }

class DrilldownBooks : public SalesBillCloud {
 public:
  DrilldownBooks() {
    cloud_standin::registerDrilldownRoutes(standin, cloud, switches);
    const sb::Books& books = mediumBooks();
    company = qs(books.company.guid);
    uploadMasters(books);
    uploadVouchers(books);
  }

  UniversalVoucherRequest request(const std::string& voucher) const {
    return {company, QStringLiteral("Sahyadri Trading & Co."), qs(voucher)};
  }
  std::optional<VoucherDetail> open(const std::string& voucher) {
    return run(VoucherDetailService::instance().fromDb(request(voucher)));
  }

  std::shared_ptr<cloud_standin::DrilldownSwitches> switches = std::make_shared<cloud_standin::DrilldownSwitches>();
};

// The first sales invoice whose New Ref bill one later receipt settles in full, and that receipt.
std::pair<const sb::Voucher*, const sb::Voucher*> paidInFull(const sb::Books& books) {
  struct Raised {
    const sb::Voucher* invoice;
    sb::Paise left;
    int settlements = 0;
    const sb::Voucher* last = nullptr;
  };
  std::map<std::pair<std::string, std::string>, Raised> bills;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v)) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      for (const sb::BillRef& b : l.bills) {
        if (b.billType == "New Ref" && v.kind == sb::VoucherKind::Sales) bills.try_emplace({l.ledgerName, b.name}, Raised{&v, -b.amount});
        if (b.billType == "Agst Ref")
          if (const auto it = bills.find({l.ledgerName, b.name}); it != bills.end()) {
            it->second.left -= b.amount;
            ++it->second.settlements;
            it->second.last = &v;
          }
      }
  }
  for (const auto& [key, r] : bills)
    if (r.settlements == 1 && r.left == 0 && r.last->kind == sb::VoucherKind::Receipt) return {r.invoice, r.last};
  return {nullptr, nullptr};
}

// One voucher of each kind: the debit and credit totals are the books' sums of its lines and there is one
// item line per stock line; a Counter Sale is a sales invoice that keeps its own type name; an invoice the
// books settle in full by one receipt is "Paid" on that receipt's day with its number; a GUID the books lack
// gives none.
TEST_F(DrilldownBooks, DetailMatchesBooks) {
  const sb::Books& books = mediumBooks();
  std::set<sb::VoucherKind> seen;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || !seen.insert(v.kind).second || v.voucherType == "Counter Sale") continue;
    SCOPED_TRACE(sb::voucherKindName(v.kind));
    const std::optional<VoucherDetail> d = open(v.guid);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->voucherNumber, qs(v.voucherNumber));
    EXPECT_EQ(d->dateYmd, qs(v.date));
    sb::Paise debit = 0, credit = 0;
    for (const sb::LedgerLine& l : v.ledgerLines) (l.amount < 0 ? debit : credit) += l.amount;
    if (v.ledgerLines.empty()) {
      EXPECT_FALSE(d->debitTotal);
    } else {
      EXPECT_EQ(d->debitTotal, inr(-debit));
      EXPECT_EQ(d->creditTotal, inr(credit));
      EXPECT_EQ(d->balanced, true);
      EXPECT_EQ(d->ledgerLines.size(), qsizetype(v.ledgerLines.size()));
    }
    EXPECT_EQ(d->items.size(), qsizetype(v.stockLines.size()));
    for (qsizetype i = 0; i < d->items.size() && i < qsizetype(v.stockLines.size()); ++i)
      EXPECT_EQ(d->items[i].name, qs(v.stockLines[size_t(i)].itemName));
  }
  EXPECT_EQ(seen.size(), 9u);

  const auto counter = std::find_if(books.vouchers.begin(), books.vouchers.end(),
                                    [](const sb::Voucher& v) { return counts(v) && v.voucherType == "Counter Sale"; });
  ASSERT_NE(counter, books.vouchers.end());
  const std::optional<VoucherDetail> c = open(counter->guid);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, VoucherKind::salesInvoice);
  EXPECT_EQ(c->reservedTypeName, QStringLiteral("Sales"));
  EXPECT_EQ(c->customTypeName, QStringLiteral("Counter Sale"));

  const auto [invoice, receipt] = paidInFull(books);
  ASSERT_TRUE(invoice && receipt);
  const std::optional<VoucherDetail> paid = open(invoice->guid);
  ASSERT_TRUE(paid);
  ASSERT_FALSE(paid->chips.isEmpty());
  EXPECT_EQ(paid->chips.front().label, QStringLiteral("Paid %1 · Receipt %2")
                                           .arg(VoucherDetailService::dMY(qs(receipt->date)), qs(receipt->voucherNumber)));
  EXPECT_EQ(paid->chips.front().tone, VoucherTone::positive);

  EXPECT_FALSE(open("00000000-0000-0000-0000-000000000000-0000dead"));
}

// The switches through the real reader: an echo of another voucher is the format error; echoes left out and
// stray list elements are read past; amounts as grouped text are lines that could not be read.
TEST_F(DrilldownBooks, VoucherSwitchesReachTheirPaths) {
  const sb::Books& books = mediumBooks();
  const auto v = std::find_if(books.vouchers.begin(), books.vouchers.end(), [](const sb::Voucher& x) {
    return counts(x) && x.kind == sb::VoucherKind::Sales && x.stockLines.size() >= 2;
  });
  ASSERT_NE(v, books.vouchers.end());
  const std::optional<VoucherDetail> plain = open(v->guid);
  ASSERT_TRUE(plain);

  switches->otherVoucherEcho = true;
  try {
    open(v->guid);
    ADD_FAILURE() << "no format error";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Voucher reply changed its company or voucher."));
  }
  *switches = {};

  switches->echoesLeftOut = true;
  EXPECT_EQ(open(v->guid), plain);
  *switches = {};

  switches->strayElements = true;
  const std::optional<VoucherDetail> stray = open(v->guid);
  ASSERT_TRUE(stray);
  EXPECT_EQ(stray->ledgerLines, plain->ledgerLines);
  EXPECT_EQ(stray->items.size(), plain->items.size());
  ASSERT_FALSE(stray->chips.isEmpty());
  // Two stray elements in each of the ledger and inventory lists.
  EXPECT_TRUE(std::any_of(stray->chips.begin(), stray->chips.end(),
                          [](const VoucherChip& c) { return c.label == QStringLiteral("4 lines could not be read"); }));
  *switches = {};

  switches->amountsAsText = true;
  const std::optional<VoucherDetail> text = open(v->guid);
  ASSERT_TRUE(text);
  // Grouped text reads as no number once it holds a comma: from a thousand rupees up.
  qsizetype unreadable = 0;
  for (const sb::LedgerLine& l : v->ledgerLines) unreadable += std::llabs(l.amount) >= 100000 ? 1 : 0;
  for (const sb::StockLine& l : v->stockLines) unreadable += std::llabs(l.amount) >= 100000 ? 1 : 0;
  ASSERT_GT(unreadable, 1);
  EXPECT_TRUE(std::any_of(text->chips.begin(), text->chips.end(), [&](const VoucherChip& c) {
    return c.label == QStringLiteral("%1 lines could not be read").arg(unreadable);
  }));
  *switches = {};
}

}  // namespace drilldown_books_test
