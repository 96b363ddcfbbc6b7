// End to end: the medium sample books synced into the cloud stand-in, and the item answer calls read through
// the program's own APIs and checks. For the item with most sales lines, the summary's value and quantity are
// its sales lines less its credit notes, its months add up to them and list exactly its bills; the rate range's
// highest and lowest are the books' highest and lowest amount / billed quantity and the highest bill's page
// totals its voucher; the last sale and purchase name the books' last vouchers; a customer's latest bill is
// his last voucher and foots; a company of another workspace is refused.
#include "core/errors.h"
#include "core/service_code_error.h"
#include "final/sales_bill/item_last_purchase_api.h"
#include "final/sales_bill/item_last_sale_api.h"
#include "final/sales_bill/item_rate_range_api.h"
#include "final/sales_bill/item_sales_summary_api.h"
#include "final/sales_bill/latest_sales_bill_api.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace item_pages_books_test {

using namespace sales_bill_cloud;

using standin_books::mediumBooks;

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

class ItemPagesBooks : public SalesBillCloud {
 protected:
  ItemPagesBooks() { cloud_standin::wireRoutes(standin, routes, {"item_answers"}); }

  void uploadAll(const sb::Books& books) {
    company = qs(books.company.guid);
    uploadMasters(books);
    run(service->syncStockItemModels(TallyXmlParser::parseStockItems(qs(tally_render::stockItems(books))), company));
    uploadVouchers(books);
  }
};

TEST_F(ItemPagesBooks, ItemPagesMatchBooks) {
  const sb::Books& books = mediumBooks();
  uploadAll(books);

  // The item with most sales lines, and the span of the books.
  std::map<std::string, int> salesLines;
  std::string from = books.company.startingFrom, to = from;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v)) continue;
    to = std::max(to, v.date);
    if (v.kind == sb::VoucherKind::Sales)
      for (const sb::StockLine& l : v.stockLines) ++salesLines[l.itemName];
  }
  const auto most = std::max_element(salesLines.begin(), salesLines.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  ASSERT_NE(most, salesLines.end());
  const std::string itemName = most->first;
  std::string itemGuid;
  for (const sb::StockItem& i : books.stockItems)
    if (i.name == itemName) itemGuid = i.guid;
  ASSERT_FALSE(itemGuid.empty());
  std::cout << "[ITEM PAGES] " << itemName << ": " << most->second << " sales lines\n";

  // The books' own figures for the item over the whole span.
  std::int64_t netPaise = 0, netMilli = 0;
  std::set<std::string> itemBills;
  double high = -1, low = 1e300;
  std::string lastSaleDay, lastBuyDay;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || v.date < from || v.date > to) continue;
    for (const sb::StockLine& l : v.stockLines) {
      if (l.itemName != itemName) continue;
      const std::int64_t p = std::llabs(l.amount), q = std::llabs(l.billedQty);
      if (v.kind == sb::VoucherKind::Sales) {
        netPaise += p;
        netMilli += q;
        itemBills.insert(v.guid);
        lastSaleDay = std::max(lastSaleDay, v.date);
        if (p > 0 && q > 0) {
          const double rate = double(p) * 10.0 / double(q);
          high = std::max(high, rate);
          low = std::min(low, rate);
        }
      } else if (v.kind == sb::VoucherKind::CreditNote) {
        netPaise -= p;
        netMilli -= q;
        itemBills.insert(v.guid);
      } else if (v.kind == sb::VoucherKind::Purchase) {
        lastBuyDay = std::max(lastBuyDay, v.date);
      }
    }
  }

  const QString co = company, item = qs(itemGuid), qFrom = qs(from), qTo = qs(to);
  // Sales summary: value and quantity net of credit notes; the months add up and list exactly its bills.
  {
    QElapsedTimer t;
    t.start();
    const Json s = run(ItemSalesSummaryApi(nullptr).load({co, item, qFrom, qTo}));
    std::cout << "[ITEM PAGES] summary route " << t.elapsed() << " ms\n";
    ASSERT_EQ(s["data_state"], "available");
    EXPECT_EQ(std::llround(s["summary"]["net_value"].get<double>() * 100), netPaise);
    std::int64_t milli = 0;
    for (const Json& u : s["summary"]["units"]) milli += std::llround(u["net_quantity"].get<double>() * 1000);
    EXPECT_EQ(milli, netMilli);
    std::int64_t months = 0;
    std::set<std::string> listed;
    for (const Json& m : s["months"]) {
      months += std::llround(m["value"].get<double>() * 100);
      for (const Json& b : m["bill_rows"]) listed.insert(b["voucher_guid"].get<std::string>());
    }
    EXPECT_EQ(months, netPaise);
    EXPECT_EQ(listed, itemBills);
  }
  // Rate range: the books' highest and lowest rates, and the highest bill's page totals its voucher.
  {
    QElapsedTimer t;
    t.start();
    const Json r = run(ItemRateRangeApi(nullptr, false).load({co, item, qFrom, qTo}));
    std::cout << "[ITEM PAGES] rate range route " << t.elapsed() << " ms\n";
    ASSERT_EQ(r["data_state"], "available");
    ASSERT_FALSE(r["units"].empty());
    double h = -1, l = 1e300;
    for (const Json& u : r["units"]) {
      h = std::max(h, u["highest"]["rate"].get<double>());
      l = std::min(l, u["lowest"]["rate"].get<double>());
    }
    EXPECT_NEAR(h, high, 1e-6);
    EXPECT_NEAR(l, low, 1e-6);
    const Json& top = r["units"][0]["highest"]["rows"][0];
    const QString guid = qs(top["voucher_guid"].get<std::string>());
    const QDate day = QDate::fromString(qs(top["date"].get<std::string>()), QStringLiteral("yyyyMMdd"));
    const Json bill = run(SalesBillSnapshotApi().load({co, guid, day, day}, 3));
    const sb::Voucher* voucher = nullptr;
    for (const sb::Voucher& v : books.vouchers)
      if (qs(v.guid) == guid) voucher = &v;
    ASSERT_NE(voucher, nullptr);
    double party = 0;
    for (const sb::LedgerLine& line : voucher->ledgerLines)
      if (line.isPartyLedger) party = double(-line.amount) / 100.0;
    EXPECT_EQ(bill["sections"]["bill"]["bill_summary"]["final_total"], party);
    // The buying range answers from the same books.
    EXPECT_NO_THROW(run(ItemRateRangeApi(nullptr, true).load({co, item, qFrom, qTo})));
  }
  // Last sale and last purchase: the books' last vouchers on or before the as-on date.
  std::string customer;
  {
    const Json s = run(ItemLastSaleApi(nullptr).load({co, item, qTo, std::nullopt, std::nullopt}));
    ASSERT_EQ(s["state"], "available");
    EXPECT_EQ(s["last_sale"]["latest_sale_date"], lastSaleDay);
    std::set<std::string> expected, got;
    for (const sb::Voucher& v : books.vouchers)
      if (counts(v) && v.kind == sb::VoucherKind::Sales && v.date == lastSaleDay)
        for (const sb::StockLine& l : v.stockLines)
          if (l.itemName == itemName) {
            expected.insert(v.guid);
            customer = v.partyLedgerName;
          }
    for (const Json& row : s["last_sale"]["rows"]) got.insert(row["voucher_guid"].get<std::string>());
    EXPECT_EQ(got, expected);
    if (!lastBuyDay.empty()) {
      const Json p = run(ItemLastPurchaseApi(nullptr).load({co, item, qTo, std::nullopt, std::nullopt}));
      ASSERT_EQ(p["data_state"], "available");
      EXPECT_EQ(p["latest_date"], lastBuyDay);
    }
  }
  // The customer's latest bill is his last sales voucher, and it foots to its ledger lines.
  {
    std::string ledgerGuid;
    for (const sb::Ledger& l : books.ledgers)
      if (l.name == customer) ledgerGuid = l.guid;
    ASSERT_FALSE(ledgerGuid.empty());
    const sb::Voucher* last = nullptr;
    for (const sb::Voucher& v : books.vouchers)
      if (counts(v) && v.kind == sb::VoucherKind::Sales && v.partyLedgerName == customer && v.date <= to &&
          (!last || v.date >= last->date))
        last = &v;
    ASSERT_NE(last, nullptr);
    const Json b = run(LatestSalesBillApi(nullptr).load({co, qs(ledgerGuid), qTo}));
    ASSERT_EQ(b["state"], "available");
    EXPECT_EQ(b["bill"]["voucher_guid"], last->guid);
    double party = 0;
    for (const sb::LedgerLine& line : last->ledgerLines)
      if (line.isPartyLedger) party = double(-line.amount) / 100.0;
    EXPECT_NEAR(b["bill"]["invoice_value"].get<double>(), party, 0.005);
  }
  // Each switch bends a reply the program's checks refuse, with the check's own sentence.
  const auto refused = [&](const std::function<void()>& read) {
    try {
      read();
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return QStringLiteral("<read>");
  };
  std::string ledgerGuid;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == customer) ledgerGuid = l.guid;
  auto& sw = *routes.itemAnswers;
  sw.otherAsOnEcho = true;
  EXPECT_EQ(refused([&] { run(ItemLastSaleApi(nullptr).load({co, item, qTo, std::nullopt, std::nullopt})); }),
            "Latest item sale reply does not match.");
  EXPECT_EQ(refused([&] { run(ItemRateRangeApi(nullptr, false).load({co, item, qFrom, qTo})); }), "Item rate reply does not match.");
  sw.otherAsOnEcho = false;
  sw.rowAfterAsOn = true;
  EXPECT_EQ(refused([&] { run(ItemLastSaleApi(nullptr).load({co, item, qTo, std::nullopt, std::nullopt})); }),
            "Latest item sale bill is incomplete.");
  sw.rowAfterAsOn = false;
  sw.billOffByPaisa = true;
  EXPECT_EQ(refused([&] { run(LatestSalesBillApi(nullptr).load({co, qs(ledgerGuid), qTo})); }), "Latest Sales bill figures do not foot.");
  sw.billOffByPaisa = false;
  sw.dateNoDay = true;
  EXPECT_EQ(refused([&] { run(ItemRateRangeApi(nullptr, false).load({co, item, qFrom, qTo})); }), "Item rate bill is incomplete.");
  sw.dateNoDay = false;
  // An item not of the company is refused by the stand-in itself.
  EXPECT_THROW(run(ItemSalesSummaryApi(nullptr).load({co, QStringLiteral("no-such-item"), qFrom, qTo})), ServiceCodeError);

  // Another workspace's company is refused.
  session.accountId = QStringLiteral("ws-2");
  try {
    run(ItemRateRangeApi(nullptr, false).load({co, item, qFrom, qTo}));
    ADD_FAILURE() << "another workspace read the rate range";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
    EXPECT_EQ(e.code(), "company_not_in_workspace");
  }
}

}  // namespace item_pages_books_test
