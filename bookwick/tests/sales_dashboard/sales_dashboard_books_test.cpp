// The sales dashboard's replies from the cloud stand-in over the medium books synced into it, against the
// books' own figures: a financial year against the year before.
#include "kits/home/final_sales_dashboard_api.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace sales_dashboard_books_test {

using namespace home_books_cloud;

// Rounds to whole paise so that figures compare as exact integers: 0.29 * 100.0 comes out slightly
// under 29 in binary, and llround gives 29 where a cast would give 28. A value that salesNumber
// cannot read counts as 0, so a missing figure is noticed just where the books' own figure is not
// 0.
sb::Paise paiseOf(const Json& v) { return std::llround(salesNumber(v).value_or(0) * 100.0); }

class SalesDashboardBooks : public HomeBooksCloud {
 protected:
  // Built while the fixture is constructed, after its base class, so the base's constructor must
  // already have set client; SetUp runs too late for it.
  CallRoutePtr route = clientRoute(*client);
};

TEST_F(SalesDashboardBooks, SalesDashboardMatchesBooks) {
  sync();
  // A year ends one day before the same date a year on: a start of 1 April 2024 gives an end of 31
  // March 2025.
  const std::string fy1 = books().company.startingFrom, fy1End = ymd(day(fy1).addYears(1).addDays(-1));
  // The second year starts the day after fy1End, so the two periods touch without sharing a day.
  const std::string fy2 = ymd(day(fy1).addYears(1)), fy2End = ymd(day(fy2).addYears(1).addDays(-1));
  const FinalSalesDashboardApi api(route);
  const Json sel{{"companyGuid", company.toStdString()}, {"fromDate", fy2}, {"toDate", fy2End}, {"compareFromDate", fy1},
                 {"compareToDate", fy1End}};

  // The books' own year: Sales Accounts lines of sales and of credit notes, the duties, the party lines.
  std::map<std::string, std::string> roots = rootsOf(books());
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : books().groups) groups[g.name] = &g;
  // Climbs from the ledger's parent through the groups until one is Duties & Taxes. A ledger under
  // "GST", itself under "Duties & Taxes", misses on the first step and matches by name on the
  // second. A group the books do not list ends the climb, and an unknown ledger gives false.
  const auto dutiesTax = [&](const std::string& ledger) {
    for (const sb::Ledger& l : books().ledgers)
      if (l.name == ledger) {
        std::string g = l.parent;
        // The cap of 64 steps ends the climb even if groups name each other as parents in a
        // circle.
        for (int i = 0; i < 64 && !g.empty(); ++i) {
          if (g == "Duties & Taxes") return true;
          const auto it = groups.find(g);
          if (it == groups.end()) break;
          // The reserved name still matches when the group itself carries another name.
          if (it->second->reservedName == "Duties & Taxes") return true;
          g = it->second->parent;
        }
      }
    return false;
  };
  sb::Paise gross = 0, returns = 0, gst = 0, invoice = 0;
  std::int64_t bills = 0;
  std::map<std::string, sb::Paise> byCustomer;
  std::map<std::string, std::set<std::string>> vouchersOf;
  std::map<std::string, sb::Paise> byItem;  // item-line value, less the credit notes'

  for (const sb::Voucher& v : books().vouchers) {
    // Dates are compared as text, which follows date order for year-month-day strings; both end
    // days belong to the year.
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy2 || v.date > fy2End) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    const bool credit = v.kind == sb::VoucherKind::CreditNote;
    if (!credit) ++bills;
    sb::Paise sales = 0;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      // The party line is tested first, so its amount goes to the invoice alone. Its sign is
      // opposite to the sales lines: sales 1000, tax 180 and party -1180 sum to 0, and subtracting
      // -1180 gives an invoice value of 1180. A line that fits none of the three branches is left
      // out here and has to be covered by other_invoice_adjustments below.
      if (l.ledgerName == v.partyLedgerName) invoice -= l.amount;
      else if (roots.count(l.ledgerName) && roots[l.ledgerName] == kSalesRoot) sales += l.amount;
      else if (dutiesTax(l.ledgerName)) gst += l.amount;
    }
    (credit ? returns : gross) += credit ? -sales : sales;
    // Kept signed: a sale of 1000 and a credit note of -200 leave the customer at 800.
    byCustomer[v.partyLedgerName] += sales;
    // The voucher's kind decides the sign, not the stock line: 500 or -500 adds 500 on a sale and
    // takes off 500 on a credit note.
    for (const sb::StockLine& line : v.stockLines) byItem[line.itemName] += credit ? -std::llabs(line.amount) : std::llabs(line.amount);
    vouchersOf[v.partyLedgerName].insert(v.guid);
  }
  // Without sales and returns in the books, the checks below could hold as 0 against 0.
  ASSERT_GT(gross, 0);
  ASSERT_GT(returns, 0);

  const Json d = run(api.dashboard(sel, 3));
  const Json& s = d["summary"];
  EXPECT_EQ(paiseOf(s["gross_sales"]), gross);
  EXPECT_EQ(paiseOf(s["returns"]), returns);
  EXPECT_EQ(paiseOf(s["net_sales"]), gross - returns);
  EXPECT_EQ(paiseOf(s["net_sales"]), expected(fy2, fy2End).net(kSalesRoot));
  EXPECT_EQ(paiseOf(s["gst"]), gst);
  EXPECT_EQ(paiseOf(s["invoice_value"]), invoice);
  EXPECT_EQ(paiseOf(s["invoice_value"]), paiseOf(s["net_sales"]) + paiseOf(s["gst"]) + paiseOf(s["other_invoice_adjustments"]));
  EXPECT_EQ(s["bills"], bills);
  EXPECT_EQ(paiseOf(s["previous_net_sales"]), expected(fy1, fy1End).net(kSalesRoot));
  sb::Paise months = 0;
  ASSERT_EQ(s["chart"].size(), 12u);
  for (const Json& m : s["chart"]) months += paiseOf(m["value"]);
  EXPECT_EQ(months, gross - returns);
  ASSERT_EQ(s["compare_chart"].size(), 12u);

  // The items: the section's total is the year's item-line value less the credit notes', each item its own.
  const Json* items = nullptr;
  // The section is found by its ids, not its place. The pointer stays good because d lives
  // unchanged to the end of the test.
  for (const Json& tab : d["contribution"]["tabs"])
    for (const Json& section : tab["sections"])
      if (tab["id"] == "items_ledgers" && section["id"] == "item") items = &section;
  ASSERT_TRUE(items);
  sb::Paise itemTotal = 0;
  for (const auto& [item, value] : byItem) itemTotal += value;
  EXPECT_EQ(paiseOf((*items)["total"]), itemTotal);
  ASSERT_FALSE((*items)["rows"].empty());
  // operator[] makes a 0 entry for a label the books lack, so such a row fails unless its amount
  // is 0 too.
  for (const Json& row : (*items)["rows"]) EXPECT_EQ(paiseOf(row["amount"]), byItem[row["label"].get<std::string>()]) << row["label"];

  // The top customer: its row is its net sales, its drill exactly its sales and credit notes, adding up.
  const Json& top = d["contribution"]["tabs"][0]["sections"][0]["rows"][0];
  const std::string name = top["label"];
  EXPECT_EQ(paiseOf(top["amount"]), byCustomer[name]);
  for (const auto& [other, amount] : byCustomer) EXPECT_LE(amount, byCustomer[name]) << other;
  // The set and the sum below need the customer's whole list in one reply, hence the high limit.
  const Json drill = run(api.drill(sel, QStringLiteral("customer"), qs(top["key"].get<std::string>()), QString(), 5000));
  std::set<std::string> listed;
  sb::Paise drilled = 0;
  // Sorts after every real date, so the first row passes and each later one is held to the row
  // before it.
  std::string last = "99999999";
  for (const Json& r : drill["rows"]) {
    listed.insert(r["voucher_guid"]);
    drilled += paiseOf(r["amount"]);
    EXPECT_LE(r["date"].get<std::string>(), last) << "newest first";
    last = r["date"];
  }
  // A set hides a voucher listed twice; the sum checked next would count its amount twice and
  // catch it.
  EXPECT_EQ(listed, vouchersOf[name]);
  EXPECT_EQ(drilled, byCustomer[name]);
  EXPECT_EQ(paiseOf(drill["amount"]), byCustomer[name]);

  // A drill at limit 10 pages with next_limit.
  const Json all = run(api.drill(sel, QStringLiteral("all"), QStringLiteral("net_sales")));
  EXPECT_EQ(all["rows"].size(), 10u);
  EXPECT_EQ(all["has_more"], true);
  EXPECT_TRUE(all["next_limit"].is_number_integer());

  // A recorded voucher's ledger lines are the books' own.
  const std::string guid = drill["rows"][0]["voucher_guid"];
  const Json v = run(api.voucher(sel, qs(guid)));
  const sb::Voucher* book = nullptr;
  for (const sb::Voucher& x : books().vouchers)
    if (x.guid == guid) book = &x;
  ASSERT_TRUE(book);
  ASSERT_EQ(v["ledger_lines"].size(), book->ledgerLines.size());
  for (size_t i = 0; i < book->ledgerLines.size(); ++i) {
    EXPECT_EQ(v["ledger_lines"][i]["ledger"], book->ledgerLines[i].ledgerName);
    EXPECT_EQ(paiseOf(v["ledger_lines"][i]["amount"]), book->ledgerLines[i].amount);
  }
  EXPECT_EQ(v["item_lines"].size(), book->stockLines.size());

  // A month's sheet equals its chart point.
  const Json& point = s["chart"][3];
  const Json month = run(api.dashboard(Json{{"companyGuid", company.toStdString()}, {"fromDate", point["period_from_date"]},
                                            {"toDate", point["period_to_date"]}, {"currentOnly", true}},
                                       3));
  EXPECT_EQ(paiseOf(month["summary"]["net_sales"]), paiseOf(point["value"]));
  ASSERT_TRUE(month["month_focus"]["sections"].is_array());
  EXPECT_EQ(month["month_focus"]["sections"][0]["id"], "customer");
  EXPECT_EQ(paiseOf(month["month_focus"]["sections"][0]["total"]), paiseOf(point["value"]));

  // A later sync that changes the books is read anew, not from what the pages read before: the top
  // customer's latest sale of the year cancelled takes its Sales Accounts lines off the year and the row.
  {
    const sb::Voucher* latest = nullptr;
    // Membership in vouchersOf keeps out other years' vouchers and the cancelled ones, which the
    // first loop skipped.
    for (const sb::Voucher& x : books().vouchers)
      if (x.kind == sb::VoucherKind::Sales && x.partyLedgerName == name && vouchersOf[name].count(x.guid)) latest = &x;
    ASSERT_TRUE(latest);
    sb::Paise sales = 0;
    for (const sb::LedgerLine& l : latest->ledgerLines)
      if (roots.count(l.ledgerName) && roots[l.ledgerName] == kSalesRoot) sales += l.amount;
    ASSERT_GT(sales, 0);
    sb::Books changed = books();
    // Just the one voucher is uploaded again, now cancelled. It is changed in a copy, so the
    // figures worked out above stay the base to compare with.
    changed.vouchers = {*latest};
    changed.vouchers[0].isCancelled = true;
    uploadVouchers(changed);
    const Json again = run(api.dashboard(sel, 3));
    EXPECT_EQ(paiseOf(again["summary"]["gross_sales"]), gross - sales);
    const Json& row = again["contribution"]["tabs"][0]["sections"][0]["rows"][0];
    // Losing a sale can move the customer off first place. The row is then another's, and the
    // section total below still checks the change.
    if (row["label"] == name) {
      EXPECT_EQ(paiseOf(row["amount"]), byCustomer[name] - sales);
    }
    const Json contribution = run(api.contribution(sel, 3));
    EXPECT_EQ(paiseOf(contribution["contribution"]["tabs"][0]["sections"][0]["total"]), gross - returns - sales);
  }

  // The stand-in's misbehaviours, each refused by the reader.
  const struct {
    void (*set)(cloud_standin::FinalSalesSwitches&);
    const char* sentence;
  } faults[] = {{[](cloud_standin::FinalSalesSwitches& s) { s.wrongEchoKey = "previous_to_date"; }, "Sales reply does not match its selection"},
                {[](cloud_standin::FinalSalesSwitches& s) { s.monthOutsidePeriod = true; }, "Sales month does not match its selection"},
                {[](cloud_standin::FinalSalesSwitches& s) { s.netNotANumber = true; }, "A sales figure is not finite"}};
  for (const auto& f : faults) {
    *routes.finalSales = {};
    // The switches were just reset, so each round shows one fault alone and its sentence cannot
    // come from the fault before.
    f.set(*routes.finalSales);
    try {
      run(api.dashboard(sel, 3));
      ADD_FAILURE() << f.sentence << ": accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), QString::fromUtf8(f.sentence));
    }
  }
  *routes.finalSales = {};
  routes.finalSales->pagingWithoutNext = true;
  EXPECT_THROW(run(api.drill(sel, QStringLiteral("all"), QStringLiteral("net_sales"))), FormatError);
  *routes.finalSales = {};
}

}  // namespace sales_dashboard_books_test
