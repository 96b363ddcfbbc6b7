// The profit dashboard's one reply from the cloud stand-in over the medium books synced into it, against the
// books' own figures: the second year's headline statement, its months, the bridge against the first year and
// the largest running expenses; then the stand-in's misbehaviours, each refused by the reader.
#include "final/question_bank/question_api/profit_dashboard_api.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"

#include <gtest/gtest.h>
#include <set>

namespace profit_dashboard_books_test {

using namespace home_books_cloud;

class ProfitDashboardBooks : public HomeBooksCloud {
 protected:
  ProfitDashboardBooks() { cloud_standin::wireRoutes(standin, routes, {"profit_questions", "stock_margin"}); }

  struct Statement {
    sb::Paise gross = 0, indirectIncome = 0, indirectExpenses = 0, net = 0;
  };
  // The books' own statement of a window: each revenue root's movement, the stock at both ends.
  static Statement statement(const std::string& from, const std::string& to) {
    const Expected e = expected(from, to);
    Statement s;
    s.gross = e.net("Sales Accounts") + e.net("Direct Incomes") + e.net("Purchase Accounts") + e.net("Direct Expenses") +
              stockValue(to) - stockValue(ymd(day(from).addDays(-1)));
    s.indirectIncome = e.net("Indirect Incomes");
    s.indirectExpenses = -e.net("Indirect Expenses");
    s.net = s.gross + s.indirectIncome - s.indirectExpenses;
    return s;
  }

  CallRoutePtr route = clientRoute(*client);
};

TEST_F(ProfitDashboardBooks, ProfitDashboardMatchesBooks) {
  sync();
  const std::string fy1 = books().company.startingFrom, fy1End = ymd(day(fy1).addYears(1).addDays(-1));
  const std::string fy2 = ymd(day(fy1).addYears(1)), fy2End = ymd(day(fy2).addYears(1).addDays(-1));
  const ProfitDashboardApi api(route);

  // The first read names no earlier period: the server takes the same dates a year before.
  const Json r = run(api.load(company, qs(fy2), std::nullopt, std::nullopt, qs(fy2End)));
  ASSERT_EQ(r["state"], "available");
  EXPECT_EQ(r["previous_from_date"], fy1);
  EXPECT_EQ(r["previous_to_date"], fy1End);

  const Statement now = statement(fy2, fy2End), before = statement(fy1, fy1End);
  const Json& f = r["period"]["figures"];
  EXPECT_EQ(moneyPaise(f["gross_profit"]), now.gross);
  EXPECT_EQ(moneyPaise(f["indirect_income"]), now.indirectIncome);
  EXPECT_EQ(moneyPaise(f["indirect_expenses"]), now.indirectExpenses);
  EXPECT_EQ(moneyPaise(f["net_profit"]), now.net);
  EXPECT_NE(now.indirectExpenses, 0);

  // The months, each its own statement, add up to the period.
  const Json& months = r["monthly"]["months"];
  ASSERT_EQ(months.size(), 12u);
  sb::Paise sum = 0;
  for (const Json& m : months) {
    EXPECT_EQ(moneyPaise(m["profit"]), statement(m["from_date"], m["to_date"]).net) << m["from_date"];
    sum += moneyPaise(m["profit"]);
  }
  EXPECT_EQ(sum, now.net);
  EXPECT_EQ(moneyPaise(r["monthly"]["profit"]), now.net);
  const Json& points = r["monthly"]["chart"]["points"];
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(points[11]["index"], 11);

  // What moved profit: the two years' difference, its drivers adding up to it exactly, the largest at full length.
  const Json& c = r["comparison"];
  ASSERT_EQ(c["state"], "available") << c.dump().substr(0, 300);
  EXPECT_EQ(moneyPaise(c["net_profit_change"]), now.net - before.net);
  sb::Paise drivers = 0;
  double largest = 0;
  ASSERT_GE(c["bridge"].size(), 4u);
  EXPECT_EQ(c["bridge"][0]["head"], "sales_volume");
  EXPECT_EQ(c["bridge"][3]["head"], "finance_cost");
  for (const Json& d : c["bridge"]) {
    drivers += moneyPaise(d["effect_on_net_profit"]);
    largest = std::max(largest, d["magnitude_fraction"].get<double>());
  }
  EXPECT_EQ(drivers, now.net - before.net);
  EXPECT_DOUBLE_EQ(largest, 1.0);

  // The largest running expenses: indirect expense ledgers, largest first, each the year's net debit.
  const Json& top = r["expenses"]["top_largest"];
  ASSERT_FALSE(top.empty());
  const Expected e = expected(fy2, fy2End);
  for (size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(moneyPaise(top[i]["current"]), -e.ledger.at(top[i]["label"])) << top[i]["label"];
    if (i) {
      EXPECT_GE(moneyPaise(top[i - 1]["current"]), moneyPaise(top[i]["current"]));
    }
  }
  EXPECT_EQ(r["questions"].size(), 5u);

  // The Overview's traded margin for the year: net traded sales less goods cost, with its items and customers.
  CustomerTradedMarginAsk ask;
  ask.companyGuid = company;
  ask.fromDate = qs(fy2);
  ask.toDate = qs(fy2End);
  ask.questionId = QStringLiteral("stock.traded_margin_total");
  const Json margin = run(CustomerTradedMarginApi(route).read(ask));
  const Json& ms = margin["summary"];
  EXPECT_FALSE(margin["items"].empty());
  EXPECT_FALSE(margin["customers"].empty());
  EXPECT_GT(moneyPaise(ms["net_sales"]), 0);
  if (ms["uncosted_lines"] == 0) {
    EXPECT_EQ(moneyPaise(ms["margin"]), moneyPaise(ms["net_sales"]) - moneyPaise(ms["goods_cost"]));
    EXPECT_EQ(ms["sales_cost_chart"]["state"], "available");
  } else {
    EXPECT_TRUE(ms["margin_pct"].is_null());
    EXPECT_EQ(ms["sales_cost_chart"]["state"], "unavailable");
  }
  // One item's answer and one customer's add up within the total.
  ask.questionId = QStringLiteral("stock.customer_traded_margin");
  ask.customerGuid = qs(margin["customers"][0]["ledger_guid"].get<std::string>());
  const Json one = run(CustomerTradedMarginApi(route).read(ask));
  EXPECT_EQ(one["summary"]["margin"], margin["customers"][0]["margin"]);

  // An earlier period before the books begin: the comparison says why, the rest still answers.
  const QString early = qs(ymd(day(fy1).addYears(-1))), earlyEnd = qs(ymd(day(fy1).addDays(-1)));
  const Json pre = run(api.load(company, qs(fy2), early, earlyEnd, qs(fy2End)));
  EXPECT_EQ(pre["comparison"]["state"], "unavailable");
  EXPECT_TRUE(pre["comparison"]["reason"].is_string());
  EXPECT_EQ(pre["period"]["figures"]["net_profit"], f["net_profit"]);

  // Each misbehaviour on demand is refused by the reader with its sentence.
  const struct {
    bool cloud_standin::ProfitDashboardSwitches::*flag;
    const char* message;
  } faults[] = {{&cloud_standin::ProfitDashboardSwitches::previousDatesMissing, "Profit dashboard scope differs"},
                {&cloud_standin::ProfitDashboardSwitches::sectionOfOtherPeriod, "Profit dashboard comparison scope differs"},
                {&cloud_standin::ProfitDashboardSwitches::monthAnswerToPeriodEnd, "Profit dashboard month scope differs"}};
  for (const auto& fault : faults) {
    *routes.profitDashboard = {};
    (*routes.profitDashboard).*fault.flag = true;
    try {
      run(api.load(company, qs(fy2), std::nullopt, std::nullopt, qs(fy2End)));
      ADD_FAILURE() << fault.message << ": accepted";
    } catch (const FormatError& err) {
      EXPECT_EQ(err.userMessage(), QString::fromUtf8(fault.message));
    }
  }
  *routes.profitDashboard = {};
}

// Small books synced without any stock closing, so no item has a cost rate, and with every purchase of one
// sold item left out: each sale line is costed at its item's last purchase on or before its bill (an
// estimate naming that purchase), and the lines of the item never bought (and of any sold before its first
// purchase) stay uncosted.
TEST_F(ProfitDashboardBooks, TradedMarginEstimatesFromTheLastPurchase) {
  sb::Books b = sb::generate(23, sb::Size::Small);
  const auto counts = [](const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; };
  std::string neverBought;
  for (const sb::Voucher& v : b.vouchers)
    if (counts(v) && v.kind == sb::VoucherKind::Sales && !v.stockLines.empty() && neverBought.empty())
      neverBought = v.stockLines.front().itemName;
  ASSERT_FALSE(neverBought.empty());
  std::erase_if(b.vouchers, [&](const sb::Voucher& v) {
    return v.kind == sb::VoucherKind::Purchase &&
           std::any_of(v.stockLines.begin(), v.stockLines.end(), [&](const sb::StockLine& l) { return l.itemName == neverBought; });
  });
  company = qs(b.company.guid);
  uploadMasters(b);
  run(service->syncStockItemModels(TallyXmlParser::parseStockItems(qs(tally_render::stockItems(b))), company));
  uploadVouchers(b);
  run(service->setCompanySyncProcess(company, QStringLiteral("complete")));

  // The books' own working: every counting sale and credit-note line of the window.
  const std::string from = b.company.startingFrom, to = b.company.endingAt;
  int estimated = 0, uncosted = 0;
  sb::Paise margin = 0, cost = 0;
  std::map<std::string, std::string> provenance;  // voucher number + item -> purchase number
  std::set<std::string> unbought;                 // voucher number + item of the lines left uncosted
  bool neverBoughtSold = false;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date < from || v.date > to) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    const sb::Paise sign = v.kind == sb::VoucherKind::Sales ? 1 : -1;
    for (const sb::StockLine& line : v.stockLines) {
      const sb::Voucher* last = nullptr;
      const sb::StockLine* bought = nullptr;
      for (const sb::Voucher& p : b.vouchers)
        if (counts(p) && p.kind == sb::VoucherKind::Purchase && p.date <= v.date)
          for (const sb::StockLine& pl : p.stockLines)
            if (pl.itemName == line.itemName && pl.actualQty != 0) last = &p, bought = &pl;
      if (!bought) {
        ++uncosted;
        unbought.insert(v.voucherNumber + "|" + line.itemName);
        neverBoughtSold = neverBoughtSold || line.itemName == neverBought;
        continue;
      }
      ++estimated;
      const __int128 q = std::llabs(line.actualQty), pq = std::llabs(bought->actualQty), pv = std::llabs(bought->amount);
      const sb::Paise c = sb::Paise((q * pv * 2 + pq) / (pq * 2));
      margin += sign * (std::llabs(line.amount) - c);
      cost += sign * c;
      provenance[v.voucherNumber + "|" + line.itemName] = last->voucherNumber;
    }
  }
  ASSERT_GT(estimated, 0);
  ASSERT_TRUE(neverBoughtSold);

  CustomerTradedMarginAsk ask;
  ask.companyGuid = company;
  ask.fromDate = qs(from);
  ask.toDate = qs(to);
  ask.questionId = QStringLiteral("stock.traded_margin_total");
  const Json total = run(CustomerTradedMarginApi(route).read(ask));
  const Json& s = total["summary"];
  EXPECT_EQ(s["estimated_cost_lines"], estimated);
  EXPECT_EQ(s["uncosted_lines"], uncosted);
  EXPECT_EQ(moneyPaise(s["margin"]), margin);
  EXPECT_EQ(moneyPaise(s["goods_cost"]), cost);
  ASSERT_EQ(total["bills"].size(), size_t(estimated + uncosted)) << "every line without a cost rate is listed";
  std::map<std::string, std::string> names;  // item key -> name
  for (const Json& i : total["items"]) names[i["item_guid"]] = i["item_name"];
  int seenEstimated = 0;
  for (const Json& bill : total["bills"]) {
    const std::string item = names.count(bill["item_guid"]) ? names[bill["item_guid"]] : bill["item_guid"].get<std::string>();
    if (bill["is_estimated"] == true) {
      ++seenEstimated;
      ASSERT_EQ(bill["estimate_provenance"].size(), 1u);
      EXPECT_EQ(bill["estimate_provenance"][0]["purchase_voucher_number"], provenance[bill["voucher_number"].get<std::string>() + "|" + item])
          << bill.dump();
      EXPECT_EQ(moneyPaise(bill["margin"]), moneyPaise(bill["sales_value"]) - moneyPaise(bill["cost_value"]));
    } else {
      EXPECT_TRUE(unbought.count(bill["voucher_number"].get<std::string>() + "|" + item)) << bill.dump();
      EXPECT_TRUE(bill["cost_value"].is_null());
    }
  }
  EXPECT_EQ(seenEstimated, estimated);
}

}  // namespace profit_dashboard_books_test
