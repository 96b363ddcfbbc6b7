// The profit answers of the cloud stand-in over the medium books synced into it, against the books' own
// figures: the second financial year's statement, its twelve months, the comparison with the first year and
// its reasons, and the bridge from profit to cash and bank with one ledger's drill.
#include "final/question_bank/question_api/monthly_profit_api.h"
#include "final/question_bank/question_api/profit_cash_api.h"
#include "final/question_bank/question_api/profit_comparison_api.h"
#include "final/question_bank/question_api/profit_growth_api.h"
#include "final/question_bank/question_api/profit_question_api.h"
#include "final/question_bank/profit/profit_line_sheet.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "tests/home_figures/home_books_cloud.h"

#include <gtest/gtest.h>
#include <optional>

namespace profit_books_test {

using namespace home_books_cloud;

sb::Paise paise(const Json& v) { return moneyPaise(v); }

class ProfitBooks : public HomeBooksCloud {
 protected:
  ProfitBooks() { cloud_standin::wireRoutes(standin, routes, {"profit_questions"}); }

  // The books' own net profit of a window: every revenue line and the stock at both ends.
  static sb::Paise netProfit(const std::string& from, const std::string& to) {
    const Expected e = expected(from, to);
    sb::Paise sum = 0;
    for (const char* root : kRoots) sum += e.net(root);
    return sum + stockValue(to) - stockValue(ymd(day(from).addDays(-1)));
  }
  // The books' cash, bank and overdraft ledgers.
  static std::vector<size_t> moneyLedgers() {
    std::map<std::string, std::string> parents;
    for (const sb::Group& g : books().groups) parents[g.name] = g.parent;
    std::vector<size_t> out;
    for (size_t i = 0; i < books().ledgers.size(); ++i)
      for (std::string g = books().ledgers[i].parent; !g.empty(); g = parents[g])
        if (g == "Cash-in-Hand" || g == "Bank Accounts" || g == "Bank OD A/c") {
          out.push_back(i);
          break;
        }
    return out;
  }

  CallRoutePtr route = clientRoute(*client);
};

TEST_F(ProfitBooks, ProfitMatchesBooks) {
  sync();
  const std::string fy1 = books().company.startingFrom, fy1End = ymd(day(fy1).addYears(1).addDays(-1));
  const std::string fy2 = ymd(day(fy1).addYears(1)), fy2End = books().company.endingAt;
  const QString co = company, from = qs(fy2), to = qs(fy2End);

  // The year's statement.
  const Json answer = run(ProfitQuestionApi(route).load(co, from, to));
  ASSERT_EQ(answer["state"], "available");
  const Json& f = answer["figures"];
  const Expected e = expected(fy2, fy2End);
  const sb::Paise opening = stockValue(fy1End), closing = stockValue(fy2End);
  EXPECT_EQ(paise(f["net_profit"]), netProfit(fy2, fy2End));
  EXPECT_EQ(paise(f["sales"]), e.net("Sales Accounts"));
  EXPECT_EQ(paise(f["cost_of_sales"]), opening - e.net("Purchase Accounts") - e.net("Direct Expenses") - closing);
  ASSERT_EQ(answer["profit_levels"].size(), 6u);
  EXPECT_EQ(answer["profit_levels"][5]["amount"], f["net_profit"]);
  // Every subtotal of the statement has its share of sales and direct income, where the statement reads it.
  const sb::Paise trade = paise(f["sales"]) + paise(f["direct_income"]);
  ASSERT_GT(trade, 0);
  for (const char* key : {"gross_profit", "ebitda", "operating_profit", "profit_before_tax", "net_profit"}) {
    SCOPED_TRACE(key);
    const std::optional<QString> share = profit_sheet::shareOf(answer, QString::fromLatin1(key));
    EXPECT_TRUE(share.has_value());
    if (share) EXPECT_NEAR(share->toDouble(), double(paise(f[key])) * 100.0 / double(trade), 0.005);
  }
  // The stock notes write their values as money.
  int belowZero = 0;
  for (const Json& n : answer["note_items"]) {
    const std::string text = n["text"];
    if (n.value("kind", "") != "below_zero") continue;
    ++belowZero;
    EXPECT_EQ(text.find(n["value"].get<std::string>()), std::string::npos) << text;
    EXPECT_NE(text.find("valued at " + cloud_standin::indianRupees(paise(n["value"])) + "."), std::string::npos) << text;
  }
  EXPECT_GT(belowZero, 0) << "these books sell some items below zero";

  // Its twelve months add up to it, each month's answer its own.
  const Json monthly = run(MonthlyProfitApi(route).load(co, from, to));
  ASSERT_EQ(monthly["state"], "available");
  ASSERT_EQ(monthly["months"].size(), 12u);
  sb::Paise months = 0;
  for (const Json& m : monthly["months"]) {
    const std::string mf = m["from_date"], mt = m["to_date"];
    EXPECT_EQ(paise(m["profit"]), netProfit(mf, mt)) << mf;
    EXPECT_EQ(m["answer"]["figures"]["net_profit"], m["profit"]) << mf;
    months += paise(m["profit"]);
  }
  EXPECT_EQ(months, paise(f["net_profit"]));
  EXPECT_EQ(monthly["profit"], f["net_profit"]);

  // Against the first year: the seven effects add up to the change, and so do the reasons and the rest.
  Json cmp = run(ProfitComparisonApi(route).compare(co, from, to, qs(fy1), qs(fy1End)));
  std::string end = fy2End;
  if (cmp["reason_code"] == "after_books") {
    end = cmp["books_end_ymd"];
    cmp = run(ProfitComparisonApi(route).compare(co, from, qs(end), qs(fy1), qs(fy1End)));
  }
  ASSERT_EQ(cmp["state"], "available") << cmp.dump().substr(0, 300);
  const sb::Paise change = netProfit(fy2, end) - netProfit(fy1, fy1End);
  EXPECT_EQ(paise(cmp["net_profit_change"]), change);
  sb::Paise effects = 0;
  for (const auto& [head, amount] : cmp["booked_effects"].items()) effects += paise(amount);
  EXPECT_EQ(cmp["booked_effects"].size(), 7u);
  EXPECT_EQ(effects, change);
  EXPECT_EQ(cmp["statement_reconciles"], true);
  const Json reasons = run(ProfitGrowthApi(ProfitGrowthApi::kChangeReasons, route).load(co, from, qs(end), qs(fy1), qs(fy1End)));
  sb::Paise explained = paise(reasons["other_effect"]);
  for (const Json& r : reasons["top_reasons"]) explained += paise(r["effect_on_net_profit"]);
  EXPECT_FALSE(reasons["top_reasons"].empty());
  EXPECT_EQ(explained, change);
  // Sales volume is the change in sales at the earlier gross margin: its reason names that margin, as the gross
  // margin's reason does, so the bridge page can show it.
  std::optional<std::string> volumeMargin, marginMargin;
  for (const Json& r : reasons["top_reasons"]) {
    if (r["head"] == "sales_volume" && r.contains("earlier_gross_margin_percent")) volumeMargin = r["earlier_gross_margin_percent"].dump();
    if (r["head"] == "gross_margin" && r.contains("earlier_gross_margin_percent")) marginMargin = r["earlier_gross_margin_percent"].dump();
  }
  for (const Json& r : reasons["top_reasons"])
    if (r["head"] == "sales_volume") EXPECT_TRUE(volumeMargin.has_value()) << r.dump();
  if (volumeMargin && marginMargin) EXPECT_EQ(*volumeMargin, *marginMargin);

  // Profit to cash: the bridge ends on the change of the cash, bank and overdraft closings.
  const ProfitCashApi cashApi(route);
  const Json cash = run(cashApi.load(co, from, to));
  ASSERT_EQ(cash["state"], "available");
  const std::vector<sb::Paise> before = sb::ledgerClosings(books(), fy1End), after = sb::ledgerClosings(books(), fy2End);
  sb::Paise money = 0;
  for (size_t i : moneyLedgers()) money -= after[i] - before[i];
  EXPECT_EQ(paise(cash["reconciled_total"]), money);
  EXPECT_EQ(paise(cash["money_change"]), money);
  EXPECT_EQ(cash["money_label"], "Change in cash and bank") << "the figure is the period's change, not the closing";
  sb::Paise bridged = 0;
  for (const Json& step : cash["bridge"]) bridged += paise(step["amount"]);
  EXPECT_EQ(bridged, money);

  // A ledger's drill months add to its movement; another ledger's voucher is refused.
  const Json* component = nullptr;
  for (const Json& s : cash["sections"])
    for (const Json& c : s["rows"])
      if (!component && c["ledgers"].size() >= 2) component = &c;
  ASSERT_NE(component, nullptr);
  const auto drillOf = [&](const Json& ledger, const QString& voucher) {
    return cashApi.load(co, from, to,
                        {qs(component->at("id").get<std::string>()), qs(cash["source_fingerprint"].get<std::string>()),
                         qs(ledger["ledger_guid"].get<std::string>()), voucher});
  };
  const Json& first = component->at("ledgers")[0];
  const Json drill = run(drillOf(first, {}));
  sb::Paise drilled = 0;
  std::string own;
  for (const Json& m : drill["months"]) {
    drilled += paise(m["amount"]);
    if (own.empty() && !m["vouchers"].empty()) own = m["vouchers"][0]["voucher_guid"];
  }
  EXPECT_EQ(drilled, paise(first["amount"]));
  EXPECT_EQ(paise(drill["amount"]), paise(first["amount"]));
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(run(drillOf(first, qs(own)))["voucher_guid"], own);
  std::string others;
  const Json second = run(drillOf(component->at("ledgers")[1], {}));
  for (const Json& m : second["months"])
    for (const Json& v : m["vouchers"])
      if (others.empty() && v["voucher_guid"] != own) others = v["voucher_guid"];
  ASSERT_FALSE(others.empty());
  try {
    run(drillOf(first, qs(others)));
    ADD_FAILURE() << "another ledger's voucher was confirmed";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Supporting entries changed"));
  }
}

}  // namespace profit_books_test
