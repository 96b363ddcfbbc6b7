// End to end: the medium books synced into the cloud stand-in and the busiest traded item's margin for a year
// read through the process's cloud client, against the books' own working (item-line sales less credit notes,
// quantity times the item's cost rate) to the paisa: its months add up to the year, its bills to its net
// sales, an admitted bill opens as that voucher; the customers add up to the company's total; two quarters
// compared give each quarter's own figures; another workspace's reader is refused.
#include "core/errors.h"
#include "core/service_code_error.h"
#include "final/question_bank/final_question_route.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/traded_margin/screen/customer_traded_margin_screen.h"
#include "final/question_bank/traded_margin/screen/margin_texts.h"
#include "final/question_bank/traded_margin/screen/traded_margin_screen.h"
#include "final/question_bank/traded_margin/screen/traded_margin_screens.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "kits/base/screen_registry.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace traded_margin_books_test {

using namespace home_books_cloud;

const std::string kFrom = "20240401", kTo = "20250331";

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

struct Worked {
  sb::Paise sales = 0, cost = 0;
  std::map<std::string, sb::Paise> byMonth;  // yyyyMM -> margin
};

class TradedMarginBooks : public HomeBooksCloud {
 protected:
  TradedMarginBooks() { cloud_standin::wireRoutes(standin, routes, {"stock_margin", "drilldown"}); }
  CallRoutePtr route = clientRoute(*client);

  // The books' own working of an item's margin over a window.
  static Worked worked(const sb::StockItem& item, const std::string& from, const std::string& to) {
    Worked w;
    for (const sb::Voucher& v : books().vouchers) {
      if (!counts(v) || v.date < from || v.date > to) continue;
      if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
      const sb::Paise sign = v.kind == sb::VoucherKind::Sales ? 1 : -1;
      for (const sb::StockLine& l : v.stockLines) {
        if (l.itemName != item.name) continue;
        const __int128 q = std::llabs(l.actualQty);
        const sb::Paise cost = sb::Paise((q * item.costRate * 2 + 1000) / 2000);
        w.sales += sign * std::llabs(l.amount);
        w.cost += sign * cost;
        w.byMonth[v.date.substr(0, 6)] += sign * (std::llabs(l.amount) - cost);
      }
    }
    return w;
  }
};

TEST_F(TradedMarginBooks, TradedMarginMatchesBooks) {
  const sb::Books& b = books();
  ASSERT_GE(b.company.endingAt, kTo);
  sync();

  // The busiest traded item: the most sale and credit-note lines in the year.
  std::map<std::string, int> lines;
  for (const sb::Voucher& v : b.vouchers)
    if (counts(v) && v.date >= kFrom && v.date <= kTo && (v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote))
      for (const sb::StockLine& l : v.stockLines) ++lines[l.itemName];
  const auto busiest = std::max_element(lines.begin(), lines.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  const auto it = std::find_if(b.stockItems.begin(), b.stockItems.end(), [&](const sb::StockItem& s) { return s.name == busiest->first; });
  ASSERT_NE(it, b.stockItems.end());
  const sb::StockItem& item = *it;
  const Worked w = worked(item, kFrom, kTo);

  const TradedMarginApi api(route);
  const Json year = run(api.read(company, qs(kFrom), qs(item.guid), qs(kTo)));
  ASSERT_EQ(year["state"], "available") << year.dump().substr(0, 400);
  EXPECT_EQ(moneyPaise(year["net_sales"]), w.sales);
  EXPECT_EQ(moneyPaise(year["cost_of_sales"]), w.cost);
  EXPECT_EQ(moneyPaise(year["margin"]), w.sales - w.cost);
  EXPECT_EQ(year["item_name"], item.name);

  // The months add up to the year, each the books' own.
  const Json trend = run(api.read(company, qs(kFrom), qs(item.guid), qs(kTo), true));
  ASSERT_EQ(trend["periods"].size(), 12u);
  sb::Paise months = 0;
  for (const Json& m : trend["periods"]) {
    const std::string month = m["from_date"].get<std::string>().substr(0, 6);
    EXPECT_EQ(moneyPaise(m["margin"]), w.byMonth.count(month) ? w.byMonth.at(month) : 0) << month;
    EXPECT_EQ(m["partial_period"], false);
    months += moneyPaise(m["margin"]);
  }
  EXPECT_EQ(months, w.sales - w.cost);

  // The bills add up to the net sales; an admitted bill opens as that voucher.
  sb::Paise billed = 0;
  for (const Json& bill : year["bill_margin"]["rows"]) billed += moneyPaise(bill["sales_value"]);
  EXPECT_EQ(billed, w.sales);
  EXPECT_EQ(year["bill_margin"]["total_count"], year["bill_margin"]["rows"].size());
  const std::string voucher = year["bill_margin"]["rows"][0]["voucher_guid"];
  const Json admitted = run(api.voucher(company, qs(kFrom), qs(item.guid), qs(kTo), qs(voucher)));
  EXPECT_EQ(admitted["voucher"]["voucher_guid"], voucher);
  const std::optional<VoucherDetail> detail = run(api.voucherDetail(UniversalVoucherRequest{company, QStringLiteral("Sample"), qs(voucher)}));
  ASSERT_TRUE(detail.has_value());
  // A voucher outside the window is not admitted.
  std::string outside;
  for (const sb::Voucher& v : b.vouchers)
    if (counts(v) && v.date < kFrom && v.kind == sb::VoucherKind::Sales) outside = v.guid;
  ASSERT_FALSE(outside.empty());
  EXPECT_THROW(run(api.voucher(company, qs(kFrom), qs(item.guid), qs(kTo), qs(outside))), ServiceCodeError);
  // An item not of the company is refused.
  EXPECT_THROW(run(api.read(company, qs(kFrom), QStringLiteral("no-such-item"), qs(kTo))), ServiceCodeError);

  // The customers add up to the company's total.
  CustomerTradedMarginAsk ask;
  ask.companyGuid = company;
  ask.fromDate = qs(kFrom);
  ask.toDate = qs(kTo);
  ask.questionId = QStringLiteral("stock.traded_margin_customers");
  const Json customers = run(CustomerTradedMarginApi(route).read(ask));
  sb::Paise sum = 0;
  for (const Json& c : customers["customers"]) sum += moneyPaise(c["margin"]);
  EXPECT_EQ(sum, moneyPaise(customers["summary"]["margin"]));

  // The bill-wise answer of the item: every bill line, adding up to the item's net sales.
  ask.questionId = QStringLiteral("stock.customer_traded_margin_bills");
  ask.itemGuid = qs(item.guid);
  const Json itemBills = run(CustomerTradedMarginApi(route).read(ask));
  EXPECT_EQ(itemBills["answer_field"], "bills");
  sb::Paise billSum = 0;
  for (const Json& bill : itemBills["bills"]) billSum += moneyPaise(bill["sales_value"]);
  EXPECT_EQ(billSum, w.sales);
  ask.itemGuid.reset();

  // The reconciliation of the item: its bill margin is the books' own, and with every line costed at its rate
  // the period basis differs by nothing; for one customer the period side is not allocated.
  ask.questionId = QStringLiteral("stock.margin_reconciliation");
  ask.itemGuid = qs(item.guid);
  const Json rec = run(CustomerTradedMarginApi(route).read(ask));
  ASSERT_EQ(rec["rows"].size(), 4u) << rec.dump().substr(0, 400);
  EXPECT_EQ(rec["state"], "available");
  EXPECT_EQ(moneyPaise(rec["rows"][0]["amount"]), w.sales - w.cost);
  EXPECT_EQ(moneyPaise(rec["rows"][2]["amount"]), w.sales - w.cost);
  EXPECT_EQ(moneyPaise(rec["rows"][3]["amount"]), 0);
  ask.customerGuid = QString::fromStdString(customers["customers"][0]["ledger_guid"].get<std::string>());
  const Json oneCustomer = run(CustomerTradedMarginApi(route).read(ask));
  EXPECT_EQ(oneCustomer["state"], "not_customer_allocated");
  EXPECT_EQ(oneCustomer["rows"].size(), 1u);
  EXPECT_EQ(oneCustomer["customer_guid"], customers["customers"][0]["ledger_guid"]);
  ask.customerGuid.reset();
  ask.itemGuid.reset();

  // Two quarters compared: each reads as its own window does.
  const Json q1 = run(api.read(company, QStringLiteral("20240401"), qs(item.guid), QStringLiteral("20240630")));
  const Json q2 = run(api.read(company, QStringLiteral("20240701"), qs(item.guid), QStringLiteral("20240930")));
  EXPECT_EQ(moneyPaise(q1["net_sales"]), worked(item, "20240401", "20240630").sales);
  EXPECT_EQ(moneyPaise(q2["net_sales"]), worked(item, "20240701", "20240930").sales);

  // The same two quarters through the comparison question: each side is its own quarter's margin.
  CustomerTradedMarginAsk compare;
  compare.companyGuid = company;
  compare.itemGuid = qs(item.guid);
  compare.fromDate = QStringLiteral("20240701");
  compare.toDate = QStringLiteral("20240930");
  compare.previousFromDate = QStringLiteral("20240401");
  compare.previousToDate = QStringLiteral("20240630");
  compare.questionId = QStringLiteral("stock.margin_period_comparison");
  const Json quarters = run(CustomerTradedMarginApi(route).read(compare));
  EXPECT_EQ(moneyPaise(quarters["previous_summary"]["net_sales"]), moneyPaise(q1["net_sales"]));
  EXPECT_EQ(moneyPaise(quarters["current_summary"]["net_sales"]), moneyPaise(q2["net_sales"]));
  EXPECT_EQ(moneyPaise(quarters["previous_summary"]["margin"]), moneyPaise(q1["margin"]));
  EXPECT_EQ(moneyPaise(quarters["current_summary"]["margin"]), moneyPaise(q2["margin"]));
  EXPECT_EQ(moneyPaise(quarters["margin_change"]), moneyPaise(q2["margin"]) - moneyPaise(q1["margin"]));
  EXPECT_EQ(quarters["inspection_sources"]["previous"]["history_state"], "covered");
  // An earlier period before the synced books is not covered.
  compare.previousFromDate = QStringLiteral("20000401");
  compare.previousToDate = QStringLiteral("20000630");
  const Json before = run(CustomerTradedMarginApi(route).read(compare));
  EXPECT_NE(before["inspection_sources"]["previous"]["history_state"], "covered");
  EXPECT_NE(before["state"], "available");

  // From the Question Bank: the destination opens the screen, whose state reads the same books.
  registerTradedMarginScreens();
  FinalQuestionListing::Details d;
  d.destination = QStringLiteral("traded_item_margin");
  FinalQuestionOpen o{nullptr, nullptr, company, QStringLiteral("Sample"), qs(kFrom), qs(kTo),
                      FinalQuestionListing(QStringLiteral("stock.traded_item_margin"), QStringLiteral("Margin?"), QStringLiteral("stock"), QString(), d)};
  o.pre.itemGuid = qs(item.guid);
  o.pre.keepDates = true;
  const FinalQuestionPage page = finalQuestionPage(o);
  ASSERT_EQ(page.id, ScreenIds::tradedMargin);
  EXPECT_TRUE(ScreenRegistry::viewFor(page.id).has_value());
  QVariantMap props = page.properties;
  props.insert(QStringLiteral("call"), QVariant::fromValue(route));
  TradedMarginScreenState state;
  state.open(props);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.page() == TradedMarginScreenState::Page::Answer; }, 20000));
  const auto line = [&](const char* key) {
    for (const MarginLine& l : state.lineList())
      if (l.key == QLatin1String(key)) return l;
    return MarginLine{};
  };
  EXPECT_EQ(state.fromYmd(), qs(kFrom)) << "a question that named its period keeps it";
  EXPECT_EQ(line("summaries").detail, margin_texts::money(year["margin"]));
  EXPECT_EQ(line("total").detail, margin_texts::money(year["net_sales"]) + QStringLiteral(" · excluding GST"));

  // The customer margin screen from the Question Bank: its customer list adds up to the company's total.
  FinalQuestionListing::Details cd;
  cd.destination = QStringLiteral("customer_traded_margin");
  FinalQuestionOpen co{nullptr, nullptr, company, QStringLiteral("Sample"), qs(kFrom), qs(kTo),
                       FinalQuestionListing(QStringLiteral("stock.customer_traded_margin"), QStringLiteral("Margin?"), QStringLiteral("stock"), QString(), cd)};
  const FinalQuestionPage customerPage = finalQuestionPage(co);
  ASSERT_EQ(customerPage.id, ScreenIds::customerTradedMargin);
  EXPECT_TRUE(ScreenRegistry::viewFor(customerPage.id).has_value());
  QVariantMap customerProps = customerPage.properties;
  customerProps.insert(QStringLiteral("call"), QVariant::fromValue(route));
  CustomerTradedMarginScreenState customerState;
  customerState.open(customerProps);
  ASSERT_TRUE(QTest::qWaitFor([&] { return customerState.page() == CustomerTradedMarginScreenState::Page::Answer; }, 20000));
  EXPECT_EQ(customerState.title(), "Choose a customer");
  ASSERT_TRUE(customerState.reply().has_value());
  EXPECT_EQ((*customerState.reply())["customers"].size(), customers["customers"].size());

  // The stand-in's faults on demand, each refused by the reply check.
  for (const auto& [label, sw] : {std::pair{"another item", cloud_standin::StockMarginSwitches{false, false, true, false}},
                                  std::pair{"a numeric from_date", cloud_standin::StockMarginSwitches{false, false, false, true}}}) {
    cloud_standin::setStockMarginSwitches(sw);
    try {
      (void)run(api.read(company, qs(kFrom), qs(item.guid), qs(kTo)));
      ADD_FAILURE() << label << " accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), "Margin answer scope does not match.") << label;
    }
  }
  cloud_standin::setStockMarginSwitches({});

  // A reader of another workspace is refused.
  session.accountId = QStringLiteral("ws-2");
  try {
    run(api.read(company, qs(kFrom), qs(item.guid), qs(kTo)));
    ADD_FAILURE() << "another workspace read the margin";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
}

}  // namespace traded_margin_books_test
