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

  // The period's stock: the books' closings the day before and on the last day, the purchases less debit
  // notes between, and a working that adds up to the cost of goods sold.
  const size_t at = size_t(it - b.stockItems.begin());
  const sb::Milli opening = sb::stockClosings(b, "20240331")[at].quantity, closing = sb::stockClosings(b, kTo)[at].quantity;
  sb::Milli inward = 0;
  for (const sb::Voucher& v : b.vouchers)
    if (counts(v) && v.date >= kFrom && v.date <= kTo && (v.kind == sb::VoucherKind::Purchase || v.kind == sb::VoucherKind::DebitNote))
      for (const sb::StockLine& l : v.stockLines)
        if (l.itemName == item.name) inward += (v.kind == sb::VoucherKind::Purchase ? 1 : -1) * std::llabs(l.actualQty);
  const Json& q = year["quantities"];
  const auto milli = [](const Json& m) {
    EXPECT_EQ(m["state"], "available") << m.dump();
    return sb::Milli(std::llround(std::stod(m.value("quantity", std::string("nan"))) * 1000));
  };
  EXPECT_EQ(milli(q["opening"]), opening);
  EXPECT_EQ(milli(q["closing"]), closing);
  EXPECT_EQ(milli(q["purchases"]), inward);
  const Json& parts = year["period_components"];
  EXPECT_EQ(moneyPaise(parts["opening_value"]), sb::Paise((__int128(std::llabs(opening)) * item.costRate * 2 + 1000) / 2000) * (opening < 0 ? -1 : 1));
  EXPECT_EQ(moneyPaise(parts["opening_value"]) + moneyPaise(parts["purchases_value"]) - moneyPaise(parts["closing_value"]) -
                moneyPaise(parts["not_sold_cost"]),
            w.cost);
  // A window whose first day has no synced closing before it says so instead of a figure.
  const Json midMonth = run(api.read(company, QStringLiteral("20240410"), qs(item.guid), qs(kTo)));
  EXPECT_EQ(midMonth["quantities"]["opening"]["state"], "unavailable");
  EXPECT_TRUE(midMonth["period_components"]["opening_value"].is_null());
  EXPECT_EQ(midMonth["quantities"]["closing"]["state"], "available");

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
  // The change split into its effects: the realisation effect is the later quarter's sales less the earlier
  // quarter's at the later quantity, and the three effects add up to the change.
  const auto quantity = [&](const std::string& from, const std::string& to) {
    sb::Milli q = 0;
    for (const sb::Voucher& v : b.vouchers)
      if (counts(v) && v.date >= from && v.date <= to && (v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::CreditNote))
        for (const sb::StockLine& l : v.stockLines)
          if (l.itemName == item.name) q += (v.kind == sb::VoucherKind::Sales ? 1 : -1) * std::llabs(l.actualQty);
    return q;
  };
  const sb::Milli n1 = quantity("20240401", "20240630"), n2 = quantity("20240701", "20240930");
  ASSERT_GT(n1, 0);
  const __int128 s1 = moneyPaise(q1["net_sales"]);
  const sb::Paise atLaterQuantity = sb::Paise((s1 * n2 * 2 + n1) / (__int128(n1) * 2));
  EXPECT_EQ(moneyPaise(quarters["selling_realisation_change"]), moneyPaise(q2["net_sales"]) - atLaterQuantity);
  ASSERT_EQ(quarters["effect_rows"].size(), 3u);
  sb::Paise effects = 0;
  for (const Json& e : quarters["effect_rows"]) {
    EXPECT_EQ(e["state"], "available");
    effects += moneyPaise(e["amount"]);
  }
  EXPECT_EQ(effects, moneyPaise(quarters["margin_change"]));
  EXPECT_EQ(moneyPaise(quarters["quantity_change"]) + moneyPaise(quarters["charged_cost_change"]) +
                moneyPaise(quarters["selling_realisation_change"]),
            moneyPaise(quarters["margin_change"]));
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
    routes.ingest->stockMargin = sw;
    try {
      (void)run(api.read(company, qs(kFrom), qs(item.guid), qs(kTo)));
      ADD_FAILURE() << label << " accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), "Margin answer scope does not match.") << label;
    }
  }
  routes.ingest->stockMargin = {};

  // A reader of another workspace is refused.
  session.accountId = QStringLiteral("ws-2");
  try {
    run(api.read(company, qs(kFrom), qs(item.guid), qs(kTo)));
    ADD_FAILURE() << "another workspace read the margin";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
}

// The rankings, shares and sales and margin groups over the same books: every item's, customer's and bill's
// margin worked out here from the vouchers, against the entries the answers list.
TEST_F(TradedMarginBooks, MarginRankingsMatchBooks) {
  const sb::Books& b = books();
  sync();
  struct Sum {
    sb::Paise sales = 0, cost = 0;
    sb::Paise margin() const { return sales - cost; }
  };
  std::map<std::string, Sum> byItem, byBill;  // item guid; voucher guid and item guid
  std::map<std::string, std::string> guidOf;
  std::map<std::string, sb::Paise> rateOf;
  for (const sb::StockItem& i : b.stockItems) guidOf[i.name] = i.guid, rateOf[i.name] = i.costRate;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date < kFrom || v.date > kTo || (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote)) continue;
    const sb::Paise sign = v.kind == sb::VoucherKind::Sales ? 1 : -1;
    for (const sb::StockLine& l : v.stockLines) {
      const sb::Paise cost = sb::Paise((__int128(std::llabs(l.actualQty)) * rateOf.at(l.itemName) * 2 + 1000) / 2000);
      for (Sum* s : {&byItem[guidOf.at(l.itemName)], &byBill[v.guid + "|" + guidOf.at(l.itemName)]}) {
        s->sales += sign * std::llabs(l.amount);
        s->cost += sign * cost;
      }
    }
  }
  ASSERT_GE(byItem.size(), 10u);
  const auto ask = [&](const char* id, const char* dimension, std::optional<qint64> limit = std::nullopt) {
    CustomerTradedMarginAsk a;
    a.companyGuid = company;
    a.fromDate = qs(kFrom);
    a.toDate = qs(kTo);
    a.questionId = QString::fromLatin1(id);
    a.dimension = QString::fromLatin1(dimension);
    a.limit = limit;
    return a;
  };
  const CustomerTradedMarginApi api(route);
  const auto margins = [](const Json& rows) {
    std::vector<sb::Paise> out;
    for (const Json& r : rows) out.push_back(moneyPaise(r["margin"]));
    return out;
  };
  std::vector<sb::Paise> worked;
  sb::Paise whole = 0;
  for (const auto& [guid, s] : byItem) worked.push_back(s.margin()), whole += s.margin();
  std::sort(worked.rbegin(), worked.rend());

  // Highest and lowest profit: the books' top and bottom five, in order.
  const Json highest = run(api.read(ask("stock.margin_highest_profit", "items", 5)));
  EXPECT_EQ(margins(highest["rows"]), std::vector<sb::Paise>(worked.begin(), worked.begin() + 5));
  EXPECT_EQ(highest["ranked_count"], byItem.size());
  const Json lowest = run(api.read(ask("stock.margin_lowest_profit", "items", 5)));
  EXPECT_EQ(margins(lowest["rows"]), std::vector<sb::Paise>(worked.rbegin(), worked.rbegin() + 5));
  for (const Json& r : highest["rows"]) {
    const Sum& s = byItem.at(r["item_guid"]);
    EXPECT_EQ(moneyPaise(r["net_sales"]), s.sales);
    EXPECT_EQ(r["selection"]["item_guid"], r["item_guid"]);
  }

  // The items' contribution chart: each bar runs from the zero line to its own margin on one scale.
  const Json listed = run(api.read(ask("stock.traded_margin_items", "items")));
  const Json& chart = listed["item_margin_chart"];
  ASSERT_EQ(chart["points"].size(), byItem.size());
  const double lo = double(std::min<sb::Paise>(0, worked.back())), hi = double(std::max<sb::Paise>(0, worked.front()));
  EXPECT_NEAR(chart["zero_ratio"].get<double>(), -lo / (hi - lo), 1e-9);
  for (const Json& p : chart["points"]) {
    const double m = double(byItem.at(p["item_guid"]).margin());
    EXPECT_EQ(moneyPaise(p["value"]), byItem.at(p["item_guid"]).margin());
    EXPECT_NEAR(p[m < 0 ? "start_ratio" : "end_ratio"].get<double>(), (m - lo) / (hi - lo), 1e-9);
  }

  // Highest and lowest rate: ordered by margin on net sales, each rate the books' own to the hundredth.
  const auto rateOfItem = [&](const Json& r) { return double(byItem.at(r["item_guid"]).margin()) / double(byItem.at(r["item_guid"]).sales); };
  for (const char* id : {"stock.margin_highest_rate", "stock.margin_lowest_rate"}) {
    const Json rates = run(api.read(ask(id, "items")));
    ASSERT_GE(rates["rows"].size(), 2u) << id;
    for (size_t i = 0; i < rates["rows"].size(); ++i) {
      const Json& r = rates["rows"][i];
      EXPECT_NEAR(std::stod(r["margin_pct"].get<std::string>()), 100 * rateOfItem(r), 0.005) << id << " " << i;
      if (i) EXPECT_EQ(rateOfItem(rates["rows"][i - 1]) >= rateOfItem(r), std::string(id) == "stock.margin_highest_rate") << id << " " << i;
    }
  }

  // Concentration with every entry: the shares add up to the whole, the last cumulative share is all of it.
  const Json all = run(api.read(ask("stock.margin_concentration", "items")));
  ASSERT_EQ(all["rows"].size(), byItem.size());
  EXPECT_EQ(moneyPaise(all["net_margin_denominator"]), whole);
  EXPECT_EQ(moneyPaise(all["selected_margin"]), whole);
  EXPECT_EQ(all["rows"].back()["cumulative_net_share_pct"], "100.00");
  const Json top3 = run(api.read(ask("stock.margin_concentration", "items", 3)));
  ASSERT_EQ(top3["rows"].size(), 3u);
  EXPECT_EQ(moneyPaise(top3["selected_margin"]), worked[0] + worked[1] + worked[2]);
  EXPECT_NEAR(std::stod(top3["rows"][0]["net_contribution_pct"].get<std::string>()), 100.0 * double(worked[0]) / double(whole), 0.005);
  // Contribution by customer adds up to the company's margin too.
  const Json byCustomer = run(api.read(ask("stock.margin_contribution", "customers", 100000)));
  EXPECT_EQ(moneyPaise(byCustomer["selected_margin"]), whole);
  ASSERT_FALSE(byCustomer["rows"].empty());
  EXPECT_EQ(byCustomer["rows"][0]["selection"]["customer_guid"], byCustomer["rows"][0]["ledger_guid"]);

  // Losses among the bills: exactly the books' loss-making bill lines, each with its voucher and item.
  sb::Paise lossTotal = 0;
  size_t lossCount = 0;
  for (const auto& [key, s] : byBill)
    if (s.margin() < 0) lossTotal += s.margin(), ++lossCount;
  const Json losses = run(api.read(ask("stock.margin_losses", "bills", 100000)));
  EXPECT_EQ(losses["known_loss_count"], lossCount);
  EXPECT_EQ(moneyPaise(losses["known_loss_margin"]), lossTotal);
  EXPECT_EQ(losses["losses_only"], true);
  for (const Json& r : losses["rows"]) {
    const std::string key = r["voucher_guid"].get<std::string>() + "|" + r["item_guid"].get<std::string>();
    ASSERT_TRUE(byBill.count(key)) << key;
    EXPECT_EQ(moneyPaise(r["margin"]), byBill.at(key).margin()) << key;
    EXPECT_EQ(r["selection"]["voucher_guid"], r["voucher_guid"]);
  }

  // Sales and margin groups: the benchmarks are the books' averages and every costed item with sales falls
  // in one group (the reply check has already matched each group row to a top row).
  const Json groups = run(api.read(ask("stock.margin_sales_rate_groups", "items")));
  ASSERT_EQ(groups["state"], "available") << groups.dump().substr(0, 300);
  std::vector<sb::Paise> sales;
  for (const auto& [guid, s] : byItem)
    if (s.sales > 0) sales.push_back(s.sales);
  std::sort(sales.begin(), sales.end());
  sb::Paise top10 = 0;
  for (size_t i = sales.size() - 10; i < sales.size(); ++i) top10 += sales[i];
  EXPECT_EQ(moneyPaise(groups["high_sales_benchmark"]["display_amount"]), (top10 * 2 + 10) / 20);
  size_t grouped = 0;
  for (const Json& g : groups["groups"]) grouped += g["rows"].size();
  EXPECT_EQ(grouped, sales.size());
  ASSERT_EQ(groups["groups"].size(), 3u);
  // Asked for one customer, the groups are the company's to open.
  CustomerTradedMarginAsk one = ask("stock.margin_sales_rate_groups", "items");
  one.customerGuid = QString::fromStdString(byCustomer["rows"][0]["ledger_guid"].get<std::string>());
  const Json narrow = run(api.read(one));
  EXPECT_EQ(narrow["state"], "company_comparison_only");
  EXPECT_TRUE(narrow["groups"].empty());
  EXPECT_FALSE(narrow["rows"].empty());

  // The stand-in's faults on demand.
  cloud_standin::StockMarginSwitches sw;
  sw.marginGroupRowUnmatched = true;
  routes.ingest->stockMargin = sw;
  try {
    (void)run(api.read(ask("stock.margin_sales_rate_groups", "items")));
    ADD_FAILURE() << "a group row matching no top row accepted";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), "Margin selection does not match.");
  }
  sw = {};
  sw.marginCompanyComparisonOnly = true;
  routes.ingest->stockMargin = sw;
  EXPECT_EQ(run(api.read(ask("stock.margin_sales_rate_groups", "items")))["state"], "company_comparison_only");
  sw = {};
  sw.marginPendingOwnerRule = true;
  routes.ingest->stockMargin = sw;
  CustomerTradedMarginAsk monthly = ask("stock.margin_monthly_trend", "items");
  monthly.dimension.reset();
  const Json pending = run(api.read(monthly));
  EXPECT_EQ(pending["state"], "pending_owner_rule");
  EXPECT_FALSE(pending.value("reason", std::string()).empty());
  routes.ingest->stockMargin = {};
}

}  // namespace traded_margin_books_test
