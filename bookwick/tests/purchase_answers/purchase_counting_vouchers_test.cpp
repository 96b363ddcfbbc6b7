// Which vouchers the stand-in's purchase answers count, over a handful of rows put in beside the small books'
// masters: the period's ends, each flag as a boolean, a text and a number (the counting days' index leaves a
// voucher flagged with the number 2 in, so the answer must still leave it out), a line whose amount is no
// number, lines on two Purchase ledgers, and vouchers that touch no Purchase ledger; the list's revision kept
// between two reads and moved by an upload.
#include "tests/sales_bill/sales_bill_cloud.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace purchase_counting_vouchers_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;

class PurchaseCountingVouchers : public SalesBillCloud {
 protected:
  PurchaseCountingVouchers() { cloud_standin::wireRoutes(standin, routes, {"home_figures", "purchase_questions"}); }
};

TEST_F(PurchaseCountingVouchers, RecentBillsAndTheTurnoverTestCountExactlyTheCountingVouchersOfThePeriod) {
  const sb::Books& books = smallBooks();
  company = qs(books.company.guid);
  uploadMasters(books);
  std::vector<std::string> purchase, sales;
  for (const sb::Ledger& l : books.ledgers) {
    if (l.parent == "Purchase Accounts") purchase.push_back(l.name);
    if (l.parent == "Sales Accounts") sales.push_back(l.name);
  }
  ASSERT_GE(purchase.size(), 2u);
  ASSERT_FALSE(sales.empty());
  const std::string co = company.toStdString();
  Json vouchers = Json::array(), lines = Json::array();
  // A voucher of `type` on `day` with `flags`, debiting each of `debits` (ledger, rupees) against one party.
  const auto add = [&](const std::string& guid, const char* day, const char* type, Json flags,
                       std::vector<std::pair<std::string, Json>> debits) {
    Json v{{"voucher_guid", co + "-" + guid}, {"date", day}, {"voucher_type", type}, {"voucher_number", guid},
           {"party_ledger_name", "Supplier " + guid}};
    for (auto& [k, f] : flags.items()) v[k] = f;
    vouchers.push_back(v);
    for (const auto& [ledger, amount] : debits)
      lines.push_back({{"voucher_guid", co + "-" + guid}, {"ledger_name", ledger}, {"amount", amount}});
  };
  add("two-ledgers", "20240510", "Purchase", {{"is_cancelled", false}}, {{purchase[0], -1000.0}, {purchase[1], -250.5}});
  add("first-day", "20240501", "Purchase", {{"is_optional", "No"}}, {{purchase[0], -10.0}});
  add("last-day", "20240531", "Purchase", {{"is_cancelled", 0}, {"is_deleted", "false"}}, {{purchase[0], -20.0}});
  add("no-number", "20240520", "Purchase", Json::object(), {{purchase[1], "about 30"}});
  add("cancelled-two", "20240515", "Purchase", {{"is_cancelled", 2}}, {{purchase[0], -4000.0}});
  add("deleted-half", "20240516", "Purchase", {{"is_deleted", 0.5}}, {{purchase[0], -5000.0}});
  add("optional-yes", "20240517", "Purchase", {{"is_optional", "Yes"}}, {{purchase[0], -6000.0}});
  add("cancelled-true", "20240518", "Purchase", {{"is_cancelled", true}}, {{purchase[0], -7000.0}});
  add("before", "20240430", "Purchase", Json::object(), {{purchase[0], -8000.0}});
  add("after", "20240601", "Purchase", Json::object(), {{purchase[0], -9000.0}});
  add("no-purchase-line", "20240512", "Purchase", Json::object(), {{sales[0], -11000.0}});
  // Last year's sales for the turnover test: two that count, one flagged with a number.
  add("sale-counted", "20230610", "Sales", Json::object(), {{sales[0], 60000000.0}});
  add("sale-counted-too", "20240331", "Sales", {{"is_optional", 0}}, {{sales[0], 50000000.0}});
  add("sale-cancelled-three", "20231010", "Sales", {{"is_cancelled", 3}}, {{sales[0], 90000000.0}});
  add("sale-too-early", "20230331", "Sales", Json::object(), {{sales[0], 90000000.0}});
  run(api->ingest(u"vouchers"_s, vouchers, company));
  run(api->ingest(u"voucher_ledger_entries"_s, lines, company));

  const Json ask{{"question_id", "purchase.recent_bills"}, {"company_guid", co}, {"from_date", "20240501"},
                 {"to_date", "20240531"}, {"offset", 0}, {"limit", 50}};
  const Json recent = run(client->rpc(u"getFinalPurchaseQuestion"_s, ask));
  std::vector<std::pair<std::string, std::string>> listed;
  for (const Json& r : recent["rows"]) listed.emplace_back(r["key"].get<std::string>(), r["value"].get<std::string>());
  const std::vector<std::pair<std::string, std::string>> expected{
      {co + "-last-day", "20.00"}, {co + "-no-number", "0.00"}, {co + "-two-ledgers", "1250.50"}, {co + "-first-day", "10.00"}};
  EXPECT_EQ(listed, expected) << recent.dump();
  EXPECT_EQ(recent["full_bill_count"], 4);
  EXPECT_EQ(recent["hero"]["value"], "1280.50");
  EXPECT_EQ(recent["latest_purchase_date"], "20240531");

  // The list's revision is kept while the rows stand, and moves with the next upload.
  const Json again = run(client->rpc(u"getFinalPurchaseQuestion"_s, ask));
  EXPECT_EQ(again["list_revision"], recent["list_revision"]);
  vouchers = Json::array();
  lines = Json::array();
  add("late-upload", "20240525", "Purchase", Json::object(), {{purchase[0], -1.0}});
  run(api->ingest(u"vouchers"_s, vouchers, company));
  run(api->ingest(u"voucher_ledger_entries"_s, lines, company));
  const Json moved = run(client->rpc(u"getFinalPurchaseQuestion"_s, ask));
  EXPECT_NE(moved["list_revision"], recent["list_revision"]);
  EXPECT_EQ(moved["full_bill_count"], 5);

  // A bill's level splits it by Purchase ledger.
  Json level = ask;
  level["drill"] = {{"kind", "voucher"}, {"voucher_guid", co + "-two-ledgers"}};
  const Json bill = run(client->rpc(u"getFinalPurchaseQuestion"_s, level));
  std::map<std::string, std::string> byLedger;
  for (const Json& l : bill["purchase_ledgers"]) byLedger[l["label"].get<std::string>()] = l["value"].get<std::string>();
  EXPECT_EQ(byLedger, (std::map<std::string, std::string>{{purchase[0], "1000.00"}, {purchase[1], "250.50"}})) << bill.dump();

  // The TDS answer's turnover test sums last year's counting sales: ₹11 crore, past the ₹10 crore mark.
  Json tds = ask;
  tds["question_id"] = "purchase.tds_threshold";
  tds["from_date"] = "20240401";
  tds["to_date"] = "20250331";
  const Json t = run(client->rpc(u"getFinalPurchaseQuestion"_s, tds));
  EXPECT_EQ(t["tds"]["prior_turnover_value"], "110000000.00") << t["tds"].dump();
}

}  // namespace purchase_counting_vouchers_test
