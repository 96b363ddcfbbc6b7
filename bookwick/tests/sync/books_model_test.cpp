// The cloud stand-in's books model, read by every route over the synced books: a generated company whose
// group tree and voucher types run 70 deep gives one primary group, one nature and one sales total in every
// route that reads them, and a loop planted in its group tree (or its voucher types) is refused by every
// route with one sentence instead of a figure or a hang.
#include "standins/cloud/ingest/ai_ask_routes.h"
#include "standins/cloud/ingest/analysis_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/gst_books_routes.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/home_search_routes.h"
#include "standins/cloud/ingest/income_question_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/revenue_books.h"
#include "standins/cloud/ingest/sales_bill_snapshot_route.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/supplier_questions_routes.h"
#include "standins/cloud/ingest/voucher_prompt_batches.h"
#include "standins/cloud/ingest/voucher_prompt_rows.h"
#include "standins/pg/pg_cluster.h"

#include <gtest/gtest.h>
#include <array>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace books_model_test {

// The length of a chain counted with its top: Sales Accounts and 69 groups below it make 70, and
// so do Current Assets, Sundry Debtors and the 68 below them. The loops take the tops off this
// number, and a ledger's group path is later expected to hold exactly this many names, so a new
// chain has to count its tops the same way.
constexpr int kDepth = 70;
const std::string kCompany = "c0ffee00-0000-4000-8000-0000000000b7";
const std::string kName = "Deep Tree Traders";

// The guid is made from the name, so two groups of one name need their group_guid set by hand to
// have two identities. Called with name and parent alone it gives no reserved name and both flags
// false, which is how chain groups are made: the nature and primary group a ledger below them
// shows have to come from the top of the chain.
Json group(const std::string& name, const std::string& parent, const std::string& reserved = {}, bool revenue = false,
           bool debit = false) {
  return Json{{"group_guid", "g-" + name}, {"name", name},          {"parent", parent},
              {"reserved_name", reserved}, {"is_revenue", revenue}, {"is_deemed_positive", debit}};
}

// Groups "<stem> 1" below `top` down to "<stem> n"; gives the deepest.
std::string chainBelow(Json& rows, const std::string& top, const std::string& stem, int n) {
  // Each turn hangs the new group under the one made before it, so parents come before children in
  // the rows. With stem "Bank Level" and n 68 the result is "Bank Level 68", the name to give a
  // ledger as its parent; with n 0 nothing is added and the top itself comes back.
  std::string parent = top;
  for (int i = 1; i <= n; ++i) {
    const std::string name = stem + " " + std::to_string(i);
    rows.push_back(group(name, parent));
    parent = name;
  }
  return parent;
}

// Amounts carry the books' sign: a debit is negative and a credit positive, so a sale of 1000 is
// -1000 on the customer and 1000 on the sales ledger. The texts are copied into the Json, so a
// caller may pass c_str() of a string that ends with its loop turn.
Json line(const char* voucher, const char* ledger, double amount, bool party = false) {
  return Json{{"voucher_guid", voucher}, {"ledger_name", ledger}, {"amount", amount}, {"is_party_ledger", party}};
}

// The fixture owns the store and offers three ways in: handle() uploads rows, routes() reads them
// back through the route functions, and value() asks the SQL functions directly. The last two use
// the store's own connection.
class BooksModelAgrees : public ::testing::Test {
 protected:
  BooksModelAgrees() {
    // The cluster is shared while the fixture is built anew for each test, so the tables are
    // dropped first and the store made after. Without the drop, rows of one test would be read by
    // the next.
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
  }

  Json handle(const std::string& what, Json body, const std::string& company = kCompany) {
    body["companyGuid"] = company;
    return store->handle(what, body, "ws-1");
  }
  pg_conn* conn() { return store->connection(); }

  // Sales Accounts with 69 groups below it; Current Assets over Sundry Debtors and Bank Accounts, each with
  // 68 below: every ledger sits 70 groups deep. The sale's voucher type is 70 types below Sales.
  void uploadDeepBooks(const std::string& company = kCompany, const std::string& name = kName) {
    handle("company", Json{{"company", {{"company_guid", company}, {"company_name", name}}}}, company);
    Json groups = Json::array({group("Sales Accounts", "", "Sales Accounts", true, false),
                               group("Current Assets", "", "Current Assets", false, true),
                               group("Sundry Debtors", "Current Assets", "Sundry Debtors", false, true),
                               group("Bank Accounts", "Current Assets", "Bank Accounts", false, true)});
    // The deepest names are Sales Level 69, Debtors Level 68 and Bank Level 68. The ledgers
    // uploaded next take them as parents, so a reader that stops climbing early meets none of the
    // reserved heads.
    const std::string sales = chainBelow(groups, "Sales Accounts", "Sales Level", kDepth - 1);
    const std::string debtors = chainBelow(groups, "Sundry Debtors", "Debtors Level", kDepth - 2);
    const std::string bank = chainBelow(groups, "Bank Accounts", "Bank Level", kDepth - 2);
    handle("groups", Json{{"rows", groups}}, company);
    handle("ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L-sales"}, {"name", "Deep Sales"}, {"parent", sales}},
                                                 Json{{"ledger_guid", "L-customer"}, {"name", "Deep Customer"}, {"parent", debtors}},
                                                 Json{{"ledger_guid", "L-bank"}, {"name", "Deep Bank"}, {"parent", bank}}})}},
           company);
    Json types = Json::array({Json{{"voucher_type_guid", "t-Sales"}, {"name", "Sales"}, {"parent", ""}, {"reserved_name", "Sales"}},
                              Json{{"voucher_type_guid", "t-Receipt"}, {"name", "Receipt"}, {"parent", ""}, {"reserved_name", "Receipt"}}});
    std::string parent = "Sales";
    // Makes Sale Kind 1 to Sale Kind 69, a chain of 70 types with Sales itself. Their reserved
    // names are empty, so that a voucher of the last kind is a sale can be learned only by
    // climbing to the type reserved as Sales.
    for (int i = 1; i < kDepth; ++i) {
      const std::string t = "Sale Kind " + std::to_string(i);
      types.push_back({{"voucher_type_guid", "t-" + t}, {"name", t}, {"parent", parent}, {"reserved_name", ""}});
      parent = t;
    }
    deepType = parent;
    handle("voucher_types", Json{{"rows", types}}, company);
    const auto voucher = [&](const char* guid, const char* date, const std::string& type, const char* number) {
      return Json{{"voucher_guid", guid}, {"date", date}, {"voucher_type", type}, {"voucher_number", number},
                  {"party_ledger_name", "Deep Customer"}};
    };
    // The amounts differ so that a wrong total tells its cause: with V2's 500 let in, sales would
    // read 1500, with V3's 300 they would read 1300, and with both 1800, against the 1000 of V1
    // alone.
    Json cancelled = voucher("V2", "20240511", deepType, "S-2");
    cancelled["is_cancelled"] = true;
    Json optional = voucher("V3", "20240512", "Sales", "S-3");
    optional["is_optional"] = true;
    handle("vouchers", Json{{"rows", Json::array({voucher("V1", "20240510", deepType, "S-1"), cancelled, optional,
                                                  voucher("V4", "20240520", "Receipt", "R-1")})}},
           company);
    // Each voucher's lines sum to zero. For the customer the counting ones give -1000 from the
    // sale and 400 from the receipt, a debit of 600, which the home receivables later show as
    // 600.00.
    handle("voucher_ledger_entries",
           Json{{"rows", Json::array({line("V1", "Deep Customer", -1000, true), line("V1", "Deep Sales", 1000),
                                      line("V2", "Deep Customer", -500, true), line("V2", "Deep Sales", 500),
                                      line("V3", "Deep Customer", -300, true), line("V3", "Deep Sales", 300),
                                      line("V4", "Deep Bank", -400), line("V4", "Deep Customer", 400, true)})}},
           company);
  }

  // Each route that reads the group tree or the voucher types, as its call for the company.
  std::vector<std::pair<std::string, std::function<Json()>>> routes(const std::string& company = kCompany) {
    // The calls outlive this method, so the lambdas copy what they use: the period, the company
    // and the raw pointers. The catalogue and the store behind the pointers belong to the fixture,
    // so a call may be kept no longer than the test that made it.
    pg_conn* c = conn();
    cloud_standin::QuestionCatalogue* qc = &catalogue;
    // Two spellings of one request, since some route functions take companyGuid and fromDate and
    // others company_guid and from_date. The year holds all four vouchers, and the as-on day used
    // further down, 20240531, comes after the receipt of 20240520.
    const Json period{{"companyGuid", company}, {"fromDate", "20240401"}, {"toDate", "20250331"}};
    const Json underscored{{"company_guid", company}, {"from_date", "20240401"}, {"to_date", "20250331"}};
    return {
        {"getFinalQuestionAnswer",
         [=] {
           Json ask = period;
           ask["questionId"] = "sales.customers.net_sales";
           return cloud_standin::questionAnswer(c, *qc, ask);
         }},
        {"getFinalSalesDashboard", [=] { return cloud_standin::salesDashboard(c, period); }},
        {"getFinalSalesSummary", [=] { return cloud_standin::homeSalesSummary(c, period, {}); }},
        {"getFinalSalesIncomeQuestion",
         [=] {
           Json ask = underscored;
           ask["question_id"] = "sales_income.overview";
           return cloud_standin::salesIncomeOverview(c, ask, {});
         }},
        {"getFinalSalesBillSnapshot",
         [=, s = store.get()] {
           // The bill snapshot takes the store itself rather than its connection. A unique_ptr
           // cannot be copied into the lambda, so the capture list holds the bare pointer under
           // the name s.
           Json ask = period;
           ask["voucherGuid"] = "V1";
           return cloud_standin::salesBillSnapshot(*s, ask);
         }},
        {"getLedgerMaster",
         [=] { return cloud_standin::ledgerMaster(c, Json{{"companyGuid", company}, {"ledgerName", "Deep Sales"}}); }},
        {"getLedgerVouchers",
         [=] {
           Json ask = period;
           ask["ledgerName"] = "Deep Customer";
           return cloud_standin::ledgerVouchers(c, ask);
         }},
        {"listFinalMasters",
         [=] { return cloud_standin::listFinalMasters(c, Json{{"companyGuid", company}, {"kind", "ledger"}}); }},
        {"getFinalBusinessQuestion",
         [=] {
           return cloud_standin::cashBankBalances(
               c, Json{{"company_guid", company}, {"report_id", "bank.accounts_od_balances.v1"}, {"as_on", "20240531"}}, {});
         }},
        {"getFinalHomeReceivables",
         [=] { return cloud_standin::finalHomeReceivables(c, Json{{"companyGuid", company}, {"asOnDate", "20240531"}}); }},
        {"getFinalReceivablesDashboard",
         [=] { return cloud_standin::receivablesDashboard(c, Json{{"companyGuid", company}, {"asOnDate", "20240531"}}); }},
    };
  }

  // One text a SQL query gives, from the model's functions.
  std::string value(const std::string& sql, const std::vector<std::string>& params = {kCompany}) {
    // Gives the first column of the first row. No row and a NULL both read as "(none)", and a
    // refusal becomes text with its sentence, so a comparison fails showing the reason. The params
    // must match the placeholders: a statement without $1 has to pass an empty list.
    try {
      const std::vector<stored_rows::TextRow> rows = stored_rows::textRows(conn(), sql.c_str(), params);
      return rows.empty() || !rows[0][0] ? std::string("(none)") : *rows[0][0];
    } catch (const cloud_standin::IngestRefusalError& e) {
      return std::string("(failed: ") + e.what() + ")";
    }
  }

  std::unique_ptr<cloud_standin::IngestStore> store;
  cloud_standin::QuestionCatalogue catalogue = cloud_standin::sampleQuestionCatalogue();
  std::string deepType;
};

Json ledgerRow(const Json& masters, const char* name) {
  for (const Json& r : masters["rows"])
    if (r["label"] == name) return r;
  // A name not found gives a null Json, and calling value() on null throws, so a ledger dropped
  // from the list fails the test instead of reading as one whose role is false.
  return Json();
}

// A voucher cancelled, optional or deleted, each flag in each form a sync writes (true, "Yes", 1) and as any
// other number, is left out by every read that counts vouchers: the figures, listings and searches stand as
// they were before them.
TEST_F(BooksModelAgrees, AVoucherLeftOutInEveryFormIsLeftOutByEveryRoute) {
  uploadDeepBooks();
  handle("groups", Json{{"rows", Json::array({group("Left Out Income", "", "", true, false)})}});
  handle("ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L-left"}, {"name", "Left Out Ledger"}, {"parent", "Left Out Income"}}})}});
  pg_conn* c = conn();
  const Json period{{"companyGuid", kCompany}, {"fromDate", "20240401"}, {"toDate", "20250331"}};
  cloud_standin::AiAskCloudState ask;
  ask.neighbours = {{"q.left", {"Left Out Income"}, "q.sales", {"Sales Accounts"}, "income", false}};
  // Runs the same seven reads before and after the upload, in a fixed order. The check below takes
  // the neighbours' offers by position 5, so a read added above that entry moves the index.
  const auto reads = [&] {
    Json activity = period;
    activity["category"] = "all";
    activity["offset"] = 0;
    activity["pageSize"] = 50;
    Json search = period;
    // The word stands in the number and the narration of the vouchers added later (LEFT-3, "LEFT
    // out 3"), so one let through would raise the totals of the voucher and narration sections.
    // The other sections are not collected.
    search["query"] = "LEFT";
    Json neighbours = period;
    neighbours["questionIds"] = Json::array({"q.left"});
    Json analysis = period;
    analysis["groupName"] = "Left Out Income";
    Json ledger = period;
    ledger["ledgerName"] = "Deep Customer";
    const Json found = cloud_standin::searchFinalHome(c, search, {});
    Json vouchers;
    for (const Json& section : found["sections"])
      if (section["key"] == "voucher" || section["key"] == "narration") vouchers[section["key"].get<std::string>()] = section["total"];
    const Json listed = cloud_standin::finalHomeRecentActivity(c, activity);
    const Json left = cloud_standin::ledgersForGroup(c, analysis);
    return std::vector<std::pair<std::string, Json>>{
        {"getFinalHomeReceivables",
         cloud_standin::finalHomeReceivables(c, Json{{"companyGuid", kCompany}, {"asOnDate", "20250331"}})["net_receivable"]},
        {"getFinalHomeRecentActivity", listed["rows"].size()},
        // Its closings go by the counting day kept beside each voucher.
        {"getFinalReceivablesDashboard",
         cloud_standin::receivablesDashboard(c, Json{{"companyGuid", kCompany}, {"asOnDate", "20250331"}})},
        {"searchFinalHome", vouchers},
        {"getLedgerVouchers", cloud_standin::ledgerVouchers(c, ledger)["vouchers"].size()},
        {"ai_ask neighbours", cloud_standin::aiAskNeighboursReply(ask, c, neighbours)["offers"].size()},
        {"analysis ledgers", left["ledgers"].empty() ? Json() : left["ledgers"][0]["credit_total"]},
    };
  };
  const auto before = reads();
  // Stops the test if the offer is absent, because two empty lists would agree afterwards and
  // prove nothing. A counted line under Left Out Income is what would take the offer away.
  ASSERT_EQ(before[5].second, 1u) << "no line under the left-out group yet: its neighbour is offered";

  Json vouchers = Json::array(), lines = Json::array();
  int n = 0;
  // Three flags in four forms make twelve vouchers, numbered in order: VX1 to VX4 are cancelled,
  // VX5 to VX8 optional, VX9 to VX12 deleted. VX7, for one, is optional written as the number 1.
  for (const char* flag : {"is_cancelled", "is_optional", "is_deleted"})
    for (const Json& form : {Json(true), Json("Yes"), Json(1), Json(2)}) {
      const std::string guid = "VX" + std::to_string(++n);
      Json v{{"voucher_guid", guid}, {"date", "20240515"}, {"voucher_type", "Sales"}, {"voucher_number", "LEFT-" + std::to_string(n)},
             {"narration", "LEFT out " + std::to_string(n)}, {"party_ledger_name", "Deep Customer"}};
      v[flag] = form;
      vouchers.push_back(std::move(v));
      // The amount grows with the number, so a figure that moves hints at the voucher that slipped
      // in: 21 points to VX3, and all twelve together would make 7 times 78, or 546.
      lines.push_back(line(guid.c_str(), "Deep Customer", -7.0 * n, true));
      lines.push_back(line(guid.c_str(), "Left Out Ledger", 7.0 * n));
    }
  handle("vouchers", Json{{"rows", vouchers}});
  handle("voucher_ledger_entries", Json{{"rows", lines}});

  const auto after = reads();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].second, before[i].second) << after[i].first;
}

// The GST books reads take the voucher types and the tax ledgers from the same model: a purchase type 70 types
// below Purchase and a CGST ledger 70 groups below Duties & Taxes are both found, as every other route finds
// them.
TEST_F(BooksModelAgrees, GstBooksReadTypesAndTaxLedgersSeventyDeep) {
  handle("company", Json{{"company", {{"company_guid", kCompany}, {"company_name", kName}}}});
  Json groups = Json::array({group("Current Liabilities", "", "Current Liabilities"),
                             group("Duties & Taxes", "Current Liabilities", "Duties & Taxes"),
                             group("Sundry Creditors", "Current Liabilities", "Sundry Creditors"),
                             group("Purchase Accounts", "", "Purchase Accounts", true, true)});
  const std::string taxes = chainBelow(groups, "Duties & Taxes", "Tax Level", kDepth - 2);
  // A ledger whose name reads a head but sits under no tax group is no tax ledger.
  handle("groups", Json{{"rows", groups}});
  handle("ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L-cgst"}, {"name", "Deep CGST"}, {"parent", taxes}},
                                               Json{{"ledger_guid", "L-sgst"}, {"name", "Stray SGST"}, {"parent", "Sundry Creditors"}},
                                               Json{{"ledger_guid", "L-buy"}, {"name", "Deep Purchases"}, {"parent", "Purchase Accounts"}},
                                               Json{{"ledger_guid", "L-supplier"}, {"name", "Deep Supplier"}, {"parent", "Sundry Creditors"}}})}});
  Json types = Json::array({Json{{"voucher_type_guid", "t-Purchase"}, {"name", "Purchase"}, {"parent", ""}, {"reserved_name", "Purchase"}}});
  std::string parent = "Purchase";
  // When the loop ends, parent is Buy Kind 69, and the voucher P1 takes that as its type. The
  // kinds have no reserved name, so root_reserved can read Purchase only if the climb reaches the
  // top.
  for (int i = 1; i < kDepth; ++i) {
    const std::string t = "Buy Kind " + std::to_string(i);
    types.push_back({{"voucher_type_guid", "t-" + t}, {"name", t}, {"parent", parent}, {"reserved_name", ""}});
    parent = t;
  }
  handle("voucher_types", Json{{"rows", types}});
  handle("vouchers", Json{{"rows", Json::array({Json{{"voucher_guid", "P1"}, {"date", "20240515"}, {"voucher_type", parent},
                                                     {"voucher_number", "B-1"}, {"party_ledger_name", "Deep Supplier"},
                                                     {"party_gstin", "27ABCDE1234F1Z5"}}})}});
  // A purchase turns the signs of a sale around: the supplier is credited 1180, and the purchase
  // and the tax are debited 1000 and 180, which sums to zero. The reads below give the tax as
  // debits less credits, so -180 on the line comes back as 180.
  handle("voucher_ledger_entries",
         Json{{"rows", Json::array({line("P1", "Deep Supplier", 1180, true), line("P1", "Deep Purchases", -1000),
                                    line("P1", "Deep CGST", -180), line("P1", "Stray SGST", 0)})}});

  const Json ask{{"companyGuid", kCompany}, {"fromDate", "2024-04-01"}, {"toDate", "2025-03-31"}};
  const Json universe = gst_books_rows::universe(conn(), ask);
  ASSERT_EQ(universe["rows"].size(), 1u) << universe.dump();
  EXPECT_EQ(universe["rows"][0]["root_reserved"], "Purchase");
  EXPECT_DOUBLE_EQ(universe["rows"][0]["gst_cgst"].get<double>(), 180.0);
  EXPECT_DOUBLE_EQ(universe["rows"][0]["gst"].get<double>(), 180.0);
  const Json purchases = gst_books_rows::purchases(conn(), ask);
  ASSERT_EQ(purchases["vouchers"].size(), 1u) << purchases.dump();
  EXPECT_EQ(purchases["vouchers"][0]["voucher_number"], "B-1");
}

// The census counts each type's counting vouchers of the period, those naming the party's GSTIN and those
// carrying input tax (debits less credits on the tax ledgers past half a paisa), by its own sums: each figure
// is the same as the universe's own reading of every voucher's money gives for the purchase-side types.
TEST_F(BooksModelAgrees, GstCensusCountsAgreeWithTheUniverseVoucherByVoucher) {
  handle("company", Json{{"company", {{"company_guid", kCompany}, {"company_name", kName}}}});
  Json groups = Json::array({group("Current Liabilities", "", "Current Liabilities"),
                             group("Duties & Taxes", "Current Liabilities", "Duties & Taxes"),
                             group("Sundry Creditors", "Current Liabilities", "Sundry Creditors"),
                             group("Purchase Accounts", "", "Purchase Accounts", true, true)});
  // One tax ledger sits three levels below Duties & Taxes and the other directly in it, while
  // Stray SGST has a tax head's name under Sundry Creditors. The counts therefore depend on the
  // group above a ledger, not on its name or depth.
  const std::string taxes = chainBelow(groups, "Duties & Taxes", "Tax Level", 3);
  handle("groups", Json{{"rows", groups}});
  handle("ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L-cgst"}, {"name", "Input CGST"}, {"parent", taxes}},
                                               Json{{"ledger_guid", "L-igst"}, {"name", "Input IGST"}, {"parent", "Duties & Taxes"}},
                                               Json{{"ledger_guid", "L-sgst"}, {"name", "Stray SGST"}, {"parent", "Sundry Creditors"}},
                                               Json{{"ledger_guid", "L-buy"}, {"name", "Purchases"}, {"parent", "Purchase Accounts"}},
                                               Json{{"ledger_guid", "L-sup"}, {"name", "Supplier"}, {"parent", "Sundry Creditors"}}})}});
  handle("voucher_types",
         Json{{"rows", Json::array({Json{{"voucher_type_guid", "t-P"}, {"name", "Purchase"}, {"parent", ""}, {"reserved_name", "Purchase"}},
                                    Json{{"voucher_type_guid", "t-I"}, {"name", "Import Buy"}, {"parent", "Purchase"}, {"reserved_name", ""}},
                                    Json{{"voucher_type_guid", "t-J"}, {"name", "Journal"}, {"parent", ""}, {"reserved_name", "Journal"}},
                                    Json{{"voucher_type_guid", "t-S"}, {"name", "Sales"}, {"parent", ""}, {"reserved_name", "Sales"}}})}});
  // One voucher of the table below. It holds what differs from case to case; the supplier's and
  // the purchase lines are added in the loop. The cancelled flag comes last with a default, so a
  // row may leave it out.
  struct V {
    const char* guid;
    const char* date;
    const char* type;
    const char* gstin;
    std::vector<std::pair<const char*, double>> tax;  // tax-ledger (or stray) lines, debit negative
    bool cancelled = false;
  };
  // Counted by hand for Purchase: P6 is cancelled and P7 lies after the period, so P1 to P5 make 5
  // vouchers; P1 and P3 name a GSTIN; P1 with 100 and P2 with 0.01 carry tax past 0.005. That
  // gives the {5, 2, 2} expected below, and a row added here changes those figures.
  const std::vector<V> vs = {
      {"P1", "20240410", "Purchase", "27ABCDE1234F1Z5", {{"Input CGST", -90}, {"Input IGST", -10}}},
      {"P2", "20240411", "Purchase", "", {{"Input CGST", -0.01}}},                  // one paisa: counts
      {"P3", "20240412", "Purchase", "27ABCDE1234F1Z5", {{"Input CGST", -0.004}}},  // under half a paisa: not
      {"P4", "20240413", "Purchase", "", {{"Input CGST", -50}, {"Input CGST", 50}}},  // nets to nothing
      {"P5", "20240414", "Purchase", "", {{"Stray SGST", -70}}},                    // no tax ledger
      {"P6", "20240415", "Purchase", "27ABCDE1234F1Z5", {{"Input CGST", -40}}, true},  // cancelled: left out
      {"P7", "20250415", "Purchase", "27ABCDE1234F1Z5", {{"Input CGST", -40}}},     // after the period
      {"I1", "20240501", "Import Buy", "", {{"Input IGST", -180}}},
      {"I2", "20240502", "Import Buy", "29ZZZZZ9999Z1Z9", {}},
      {"J1", "20240601", "Journal", "", {{"Input IGST", 25}}},  // a credit to the tax: no input tax
      {"S1", "20240701", "Sales", "27ABCDE1234F1Z5", {}},
  };
  Json vouchers = Json::array(), lines = Json::array();
  for (const V& v : vs) {
    Json row{{"voucher_guid", v.guid}, {"date", v.date}, {"voucher_type", v.type}, {"voucher_number", v.guid},
             {"party_ledger_name", "Supplier"}, {"party_gstin", v.gstin}};
    if (v.cancelled) row["is_cancelled"] = "Yes";
    vouchers.push_back(std::move(row));
    double total = 0;
    for (const auto& [ledger, amount] : v.tax) {
      lines.push_back(line(v.guid, ledger, amount));
      total += amount;
    }
    // The supplier's line takes up what is left, so each voucher sums to zero. For P1 the tax is
    // -100, the supplier 200 and the purchase -100; for J1 they are 25, 75 and -100.
    lines.push_back(line(v.guid, "Supplier", 100 - total, true));
    lines.push_back(line(v.guid, "Purchases", -100));
  }
  handle("vouchers", Json{{"rows", vouchers}});
  handle("voucher_ledger_entries", Json{{"rows", lines}});

  const Json ask{{"companyGuid", kCompany}, {"fromDate", "2024-04-01"}, {"toDate", "2025-03-31"}};
  const Json censusReply = gst_books_rows::census(conn(), ask), universeReply = gst_books_rows::universe(conn(), ask);
  std::map<std::string, std::array<std::int64_t, 3>> census;
  std::map<std::string, std::string> masters;
  for (const Json& r : censusReply["rows"]) {
    census[r["name"].get<std::string>()] = {r["vouchers"].get<std::int64_t>(), r["with_gstin"].get<std::int64_t>(),
                                           r["with_input_gst"].get<std::int64_t>()};
    masters[r["name"].get<std::string>()] = r["parent"].get<std::string>() + "/" + r["reserved_name"].get<std::string>();
  }
  // Each type's master as the books model holds it.
  EXPECT_EQ(masters, (std::map<std::string, std::string>{
                         {"Import Buy", "Purchase/"}, {"Journal", "/Journal"}, {"Purchase", "/Purchase"}, {"Sales", "/Sales"}}));
  // Import Buy has I1 and I2, of which I2 names a GSTIN and I1 has tax of 180. The Journal's 25 is
  // a credit, so its debits less credits are -25 and it counts as a voucher without input tax.
  const std::map<std::string, std::array<std::int64_t, 3>> expected = {
      {"Purchase", {5, 2, 2}}, {"Import Buy", {2, 1, 1}}, {"Journal", {1, 0, 0}}, {"Sales", {1, 1, 0}}};
  EXPECT_EQ(census, expected);
  // The universe reads each purchase-side voucher's tax from its lines one by one: the same counts.
  std::map<std::string, std::array<std::int64_t, 3>> universe;
  for (const Json& r : universeReply["rows"]) {
    // The map starts a type seen for the first time at three zeros, and the two comparisons below
    // add 0 or 1 to it. The limit is in rupees, so 0.01 passes it and 0.004 does not.
    auto& c = universe[r["voucher_type"].get<std::string>()];
    c[0] += 1;
    c[1] += !r["party_gstin"].get<std::string>().empty();
    c[2] += r["gst"].get<double>() > 0.005;
  }
  // Goes by the universe's types, so Sales is checked by the expected table alone. The size check
  // after it keeps the loop from passing on an empty universe.
  for (const auto& [type, counts] : universe) EXPECT_EQ(census[type], counts) << type;
  EXPECT_EQ(universe.size(), 3u) << "the purchase-side types: Purchase, Import Buy and Journal";
}

TEST_F(BooksModelAgrees, EveryRouteReadsOnePrimaryGroupNatureAndSalesTotalSeventyDeep) {
  uploadDeepBooks();
  // Builds the list afresh on each call and runs the one route asked for. A name that is not in
  // the list is reported as a failure, so a misspelling cannot pass as an answer.
  const auto call = [&](const char* name) {
    for (auto& [n, f] : routes())
      if (n == name) return f();
    ADD_FAILURE() << name;
    return Json();
  };

  // The model: each ledger's primary group and nature, the whole tree up.
  struct Case {
    const char* ledger;
    const char* primary;
    const char* nature;
  };
  for (const Case& c : {Case{"Deep Sales", "Sales Accounts", "Income"}, Case{"Deep Customer", "Current Assets", "Assets"},
                        Case{"Deep Bank", "Current Assets", "Assets"}}) {
    SCOPED_TRACE(c.ledger);
    EXPECT_EQ(value("SELECT primary_group || ' / ' || nature FROM books_ledgers($1) WHERE name = $2", {kCompany, c.ledger}),
              std::string(c.primary) + " / " + c.nature);
    const Json master = cloud_standin::ledgerMaster(conn(), Json{{"companyGuid", kCompany}, {"ledgerName", c.ledger}});
    // The path is counted with the primary group, which comes first: for Deep Bank that is Current
    // Assets, then Bank Accounts and 68 levels, 70 names in all.
    EXPECT_EQ(master["groupPath"].size(), size_t(kDepth));
    EXPECT_EQ(master["groupPath"].empty() ? Json() : master["groupPath"][0], c.primary);
    EXPECT_EQ(stored_rows::isRevenueLedger(conn(), kCompany, c.ledger), std::string(c.nature) == "Income");
  }

  // The roles the picker reads come from the same chains.
  const Json masters = call("listFinalMasters");
  EXPECT_EQ(ledgerRow(masters, "Deep Sales").value("is_sales_ledger", false), true) << masters.dump();
  EXPECT_EQ(ledgerRow(masters, "Deep Sales").value("is_income_ledger", false), true);
  EXPECT_EQ(ledgerRow(masters, "Deep Customer").value("is_customer", false), true);
  EXPECT_EQ(ledgerRow(masters, "Deep Bank").value("is_cash_bank", false), true);

  // One sales total: the counting sale only (the cancelled and the optional one left out).
  EXPECT_DOUBLE_EQ(call("getFinalQuestionAnswer")["answer"].value("net_sales", -1.0), 1000.0);
  // The default of -1 stands for a figure the reply does not hold, so an absent key fails the
  // comparison instead of passing as a plausible amount.
  EXPECT_DOUBLE_EQ(call("getFinalSalesDashboard")["summary"].value("net_sales", -1.0), 1000.0);
  EXPECT_DOUBLE_EQ(call("getFinalSalesSummary")["summary"].value("net_sales", -1.0), 1000.0);
  EXPECT_EQ(call("getFinalSalesIncomeQuestion")["hero"].value("sales_accounts_amount", std::string()), "1000.00");
  const Json bill = call("getFinalSalesBillSnapshot");
  EXPECT_EQ(bill.value("state", std::string()), "available") << bill.dump();
  EXPECT_EQ(bill["sections"]["bill"]["billing"].value("customer_kind", std::string()), "customer") << bill.dump();
  // The model keeps all four vouchers and marks them: V2 gets the class sales by the climb from
  // Sale Kind 69 and still counts as false. Class and counting are two separate answers, and a
  // sales total needs both.
  EXPECT_EQ(value("SELECT string_agg(row->>'voucher_guid' || ' ' || voucher_class || ' ' || counts::text, ', ' ORDER BY"
                  " row->>'voucher_guid') FROM books_vouchers($1, '20240401', '20250331')"),
            "V1 sales true, V2 sales false, V3 sales false, V4 receipt true");

  // The ledger's lines name each voucher's kind by its base type, 70 types up.
  std::string kinds;
  // Held in a variable of its own because the loop runs over a part of it: with the call written
  // in the range itself, the reply could be destroyed before its vouchers are read.
  const Json ledgerLines = call("getLedgerVouchers");
  for (const Json& l : ledgerLines["vouchers"])
    kinds += l.value("voucher_number", std::string()) + " " + l.value("voucher_kind", std::string()) + "; ";
  EXPECT_EQ(kinds, "S-1 sales; R-1 receipt; ");

  // The bank account and what the customer owes are found 70 deep too.
  const Json balances = call("getFinalBusinessQuestion");
  EXPECT_NE(balances.dump().find("\"ledger_name\":\"Deep Bank\""), std::string::npos) << balances.dump();
  EXPECT_EQ(call("getFinalHomeReceivables").value("net_receivable", std::string()), "600.00");
  EXPECT_NE(call("getFinalReceivablesDashboard").dump().find("Deep Customer"), std::string::npos);
}

// A group stored twice under one name (an old row beside the group made again) is read by its last row: the
// model and the income heads name the same group.
TEST_F(BooksModelAgrees, AGroupStoredTwiceUnderOneNameIsReadByItsLastRow) {
  uploadDeepBooks();
  for (const char* guid : {"g-income-old", "g-income-new"}) {
    Json g = group("Direct Incomes", "", "Direct Incomes", true, false);
    // Replaces the guid made from the name, so the two rows differ in identity and agree in
    // everything else. They go up in two uploads, the old one first, which makes g-income-new the
    // last row.
    g["group_guid"] = guid;
    handle("groups", Json{{"rows", Json::array({g})}});
  }
  EXPECT_EQ(books_model::Books(conn(), kCompany).groupGuid("Direct Incomes"), "g-income-new");
  // Asks the income question under one head and turns a refusal into its sentence, so both
  // outcomes compare as text. The figures of an answer are dropped; what counts is whether the
  // head is accepted.
  const auto incomeUnder = [&](const char* head) {
    const Json ask{{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20250331"},
                   {"question_id", "income.where_from"}, {"root_group_guid", head}};
    try {
      cloud_standin::incomeQuestionAnswer(conn(), ask, cloud_standin::IncomeCall::income);
      return std::string("answered");
    } catch (const cloud_standin::IngestRefusalError& e) {
      return std::string(e.what());
    }
  };
  EXPECT_EQ(incomeUnder("g-income-new"), "answered");
  EXPECT_EQ(incomeUnder("g-income-old"), "root_group_guid is no income head of this company");
}

// A ledger deleted in Tally, its flag in any form, is left out of the books' ledgers, and so out of the figures
// over them, though a counting voucher still names it.
TEST_F(BooksModelAgrees, ALedgerDeletedInAnyFormIsLeftOutOfTheLedgersAndTheirFigures) {
  uploadDeepBooks();
  Json ledgers = Json::array(), vouchers = Json::array(), lines = Json::array();
  int n = 0;
  for (const Json& form : {Json(true), Json("Yes"), Json(1), Json(2)}) {
    const std::string name = "Gone Sales " + std::to_string(++n), guid = "VG" + std::to_string(n);
    // The ledger carries the flag while its voucher carries none, so the voucher counts and its
    // 11, 22, 33 or 44 has to be kept out through the ledger. Let in, the four would bring net
    // sales from 1000 to 1110.
    ledgers.push_back({{"ledger_guid", "L-gone-" + std::to_string(n)}, {"name", name}, {"parent", "Sales Accounts"}, {"is_deleted", form}});
    vouchers.push_back({{"voucher_guid", guid}, {"date", "20240515"}, {"voucher_type", "Sales"}, {"voucher_number", "G-" + std::to_string(n)},
                        {"party_ledger_name", "Deep Customer"}});
    lines.push_back(line(guid.c_str(), "Deep Customer", -11.0 * n, true));
    lines.push_back(line(guid.c_str(), name.c_str(), 11.0 * n));
  }
  handle("ledgers", Json{{"rows", ledgers}});
  handle("vouchers", Json{{"rows", vouchers}});
  handle("voucher_ledger_entries", Json{{"rows", lines}});
  std::vector<std::string> names;
  for (const books_model::LedgerRow& l : books_model::ledgerRows(conn(), kCompany)) names.push_back(l.name);
  // Compared as a list and not as a set, so the order by name in which the reader gives the
  // ledgers is checked as well.
  EXPECT_EQ(names, (std::vector<std::string>{"Deep Bank", "Deep Customer", "Deep Sales"}));
  const Json period{{"companyGuid", kCompany}, {"fromDate", "20240401"}, {"toDate", "20250331"}};
  EXPECT_DOUBLE_EQ(cloud_standin::homeSalesSummary(conn(), period, {})["summary"].value("net_sales", -1.0), 1000.0);
}

// The same for the ledgers the sales and purchase snapshots list and the tax ledgers a voucher reading offers:
// a deleted flag in any form (any non-zero number too) leaves the ledger out; false, 0 and "No" keep it.
TEST_F(BooksModelAgrees, ALedgerDeletedInAnyFormIsLeftOutOfTheSnapshotAndTaxLedgers) {
  uploadDeepBooks();
  // The tag goes into the ledger's name, so a failure tells the form. Five forms mean deleted and
  // the three named in kept do not. The half matters because a flag cut to a whole number would
  // turn 0.5 into 0 and keep the ledger.
  const std::vector<std::pair<std::string, Json>> forms = {{"true", Json(true)}, {"Yes", Json("Yes")}, {"one", Json(1)},
                                                           {"two", Json(2)},     {"half", Json(0.5)}, {"false", Json(false)},
                                                           {"zero", Json(0)},    {"No", Json("No")}};
  const std::set<std::string> kept = {"false", "zero", "No"};
  Json ledgers = Json::array();
  // uploadDeepBooks() sends no Duties & Taxes group, so the parent named here has no row of its
  // own in these books. The kept ledgers are still expected to be offered, with CGST stated as
  // their duty head.
  for (const auto& [tag, flag] : forms)
    ledgers.push_back({{"ledger_guid", "L-tax-" + tag}, {"name", "CGST " + tag}, {"parent", "Duties & Taxes"},
                       {"gst_duty_head", "CGST"}, {"is_deleted", flag}});
  handle("ledgers", Json{{"rows", ledgers}});
  const cloud_standin::revenue_books::Company company(conn(), kCompany);
  std::set<std::string> offered;
  for (const auto& t : cloud_standin::voucher_prompt_rows::taxLedgersOf(conn(), kCompany, "CGST", {})) offered.insert(t.name.toStdString());
  for (const auto& [tag, flag] : forms) {
    const std::string name = "CGST " + tag;
    EXPECT_EQ(company.byName.count(name) == 1, kept.count(tag) == 1) << "snapshot ledgers, is_deleted " << flag.dump();
    EXPECT_EQ(offered.count(name) == 1, kept.count(tag) == 1) << "tax ledgers, is_deleted " << flag.dump();
  }
}

// The readers every route reads the stored rows through give the vouchers that count and the masters that
// stand, and are planned as the reads written out over the table: inlined, on its indexes, the identities
// compared in the table's own order.
TEST_F(BooksModelAgrees, ReadersGiveTheCountingRowsAndArePlannedOnTheIndexes) {
  uploadDeepBooks();
  Json gone = Json::array();
  int n = 0;
  // One of the forms is the text "1", next to true, "Yes" and 2. With the kept ledger that makes
  // eight stored ledgers, three from the deep books and five from here, of which four stand.
  for (const Json& form : {Json(true), Json("Yes"), Json(2), Json("1")})
    gone.push_back({{"ledger_guid", "L-gone-" + std::to_string(++n)}, {"name", "Gone " + std::to_string(n)},
                    {"parent", "Sales Accounts"}, {"is_deleted", form}});
  gone.push_back({{"ledger_guid", "L-kept"}, {"name", "Kept"}, {"parent", "Sales Accounts"}, {"is_deleted", "No"}});
  handle("ledgers", Json{{"rows", gone}});
  const auto keys = [&](const std::string& from) {
    return value("SELECT string_agg(coalesce(key, row->>'name'), ',' ORDER BY coalesce(key, row->>'name')) FROM " + from);
  };
  EXPECT_EQ(keys("books_counting_vouchers($1)"), "V1,V4") << "V2 is cancelled, V3 optional";
  // V1 is dated 20240510, one day before the range, and V2 and V3 lie inside it without counting,
  // so V4 alone is left.
  EXPECT_EQ(keys("books_counting_vouchers($1, '20240511', '20241231')"), "V4");
  EXPECT_EQ(keys("books_stored($1, 'vouchers')"), "V1,V2,V3,V4");
  EXPECT_EQ(value("SELECT first_day || ' ' || last_day FROM books_voucher_days($1)"), "20240510 20240520");
  EXPECT_EQ(value("SELECT string_agg(row->>'name', ',' ORDER BY row->>'name') FROM books_masters($1, 'ledgers')"),
            "Deep Bank,Deep Customer,Deep Sales,Kept");
  EXPECT_EQ(value("SELECT count(*)::text FROM books_stored($1, 'ledgers')"), "8");

  const auto plan = [&](const std::string& sql, const std::vector<std::string>& params) {
    std::string out;
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn(), ("EXPLAIN (COSTS OFF) " + sql).c_str(), params))
      out += r[0].value_or("") + "\n";
    return out;
  };
  // The same reads written out over the table, under the aliases the readers give it.
  const std::vector<std::string> sales{kCompany, "Deep Sales"}, one{kCompany, "V1"};
  // On a table this small the planner would tend to scan it whole whatever the query says, so
  // sequential scans are discouraged while the plans are taken. The false makes the setting last
  // for the session rather than one transaction, which is why it is set back by hand after the
  // last plan.
  value("SELECT set_config('enable_seqscan', 'off', false)", {});
  const std::string joined = plan(
      "SELECT sum(l.line_paise) FROM books_stored($1, 'voucher_ledger_entries') l"
      " JOIN books_counting_vouchers($1, '20240401', '20250331') v ON v.key = l.scope WHERE l.line_ledger = $2",
      sales);
  // EXPLAIN prints the aliases, and the plans are compared as text, so they have to be r and r_1
  // as in the plan of the inlined readers. Another alias would make the strings differ though the
  // plans were alike.
  const std::string joinedOut = plan(
      "SELECT sum(r.line_paise) FROM ingest_rows r JOIN ingest_rows r_1 ON r_1.company_guid = $1"
      " AND r_1.tbl = 'vouchers' AND r_1.voucher_day IS NOT NULL AND r_1.voucher_day >= '20240401'"
      " AND r_1.voucher_day <= '20250331' AND r_1.key = r.scope"
      " WHERE r.company_guid = $1 AND r.tbl = 'voucher_ledger_entries' AND r.line_ledger = $2",
      sales);
  const std::string looked = plan("SELECT row FROM books_stored($1, 'vouchers') WHERE key = $2", one);
  const std::string lookedOut =
      plan("SELECT row FROM ingest_rows r WHERE r.company_guid = $1 AND r.tbl = 'vouchers' AND r.key = $2", one);
  value("SELECT set_config('enable_seqscan', 'on', false)", {});
  EXPECT_EQ(joined, joinedOut);
  EXPECT_EQ(looked, lookedOut);
  // A set-returning function that Postgres does not inline shows in the plan as a Function Scan,
  // with the conditions of the query applied to its rows afterwards and not through an index.
  EXPECT_EQ(joined.find("Function Scan"), std::string::npos) << joined;
  EXPECT_EQ(value("SELECT pg_collation_for(key) || ' ' || pg_collation_for(scope) FROM books_stored($1, 'vouchers') LIMIT 1"),
            "\"C\" \"C\"");
}

// A bank ledger, a Stock-in-Hand ledger and a godown deleted in Tally, the flag in any form, are left out of the
// money balances, the typed stock in hand and the godowns a voucher's batches offer, as the books leave them out.
TEST_F(BooksModelAgrees, AMasterDeletedInAnyFormIsLeftOutOfTheMoneyStockAndGodownReads) {
  uploadDeepBooks();
  handle("groups", Json{{"rows", Json::array({group("Stock-in-Hand", "Current Assets", "Stock-in-Hand", false, true)})}});
  handle("ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L-stock"}, {"name", "Closing Stock"},
                                                    {"parent", "Stock-in-Hand"}, {"opening_balance", -250}}})}});
  handle("godowns", Json{{"rows", Json::array({Json{{"godown_guid", "G-main"}, {"name", "Main Location"}}})}});
  const auto reads = [&] {
    return std::vector<std::pair<std::string, Json>>{
        {"cash bank balances",
         cloud_standin::cashBankBalances(
             conn(), Json{{"company_guid", kCompany}, {"report_id", "bank.accounts_od_balances.v1"}, {"as_on", "20240531"}}, {})},
        {"typed stock in hand", cloud_standin::stockHeadlineAnswer(conn(), kCompany, "20240531", true)},
        {"godown options", cloud_standin::godownOptionsOf(conn(), kCompany)},
    };
  };
  const auto before = reads();
  ASSERT_EQ(before[2].second.size(), 1u);
  Json ledgers = Json::array(), godowns = Json::array();
  int n = 0;
  // Each turn adds a bank ledger, a stock ledger and a godown with the same form of the flag. The
  // openings of the deleted ones come to 1000 for the banks and 100 for the stock, beside the
  // standing stock of 250, so reading them would change the replies.
  for (const Json& form : {Json(true), Json("Yes"), Json(2), Json(1.5)}) {
    const std::string i = std::to_string(++n);
    ledgers.push_back({{"ledger_guid", "L-gone-bank-" + i}, {"name", "Gone Bank " + i}, {"parent", "Bank Accounts"},
                       {"opening_balance", -100.0 * n}, {"is_deleted", form}});
    ledgers.push_back({{"ledger_guid", "L-gone-stock-" + i}, {"name", "Gone Stock " + i}, {"parent", "Stock-in-Hand"},
                       {"opening_balance", -10.0 * n}, {"is_deleted", form}});
    godowns.push_back({{"godown_guid", "G-gone-" + i}, {"name", "Gone Godown " + i}, {"is_deleted", form}});
  }
  handle("ledgers", Json{{"rows", ledgers}});
  handle("godowns", Json{{"rows", godowns}});
  const auto after = reads();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].second, before[i].second) << after[i].first;
}

// A party's creditor ledger deleted in Tally, the flag in any form, no longer makes the party one on both
// sides of the books; the same party whose creditor ledger stands still is.
TEST_F(BooksModelAgrees, ACreditorDeletedInAnyFormLeavesThePartyOnOneSide) {
  uploadDeepBooks();
  handle("groups", Json{{"rows", Json::array({group("Current Liabilities", "", "Current Liabilities"),
                                              group("Sundry Creditors", "Current Liabilities", "Sundry Creditors")})}});
  Json ledgers = Json::array();
  int n = 0;
  // The null stands for no flag at all: Twin 1 is the party whose creditor ledger stands, and the
  // flag is what sets the other four apart from it.
  for (const Json& form : {Json(), Json(true), Json("Yes"), Json(2), Json(1.5)}) {
    // Both ledgers of a twin share the GSTIN, which is what can join the two sides, since their
    // names end in Dr and Cr. A single digit keeps the text at 15 characters, so more than nine
    // forms would need another pattern.
    const std::string i = std::to_string(++n), gstin = "27AAAPL000" + i + "A1Z5";
    ledgers.push_back({{"ledger_guid", "L-dr-" + i}, {"name", "Twin " + i + " Dr"}, {"parent", "Sundry Debtors"}, {"party_gstin", gstin}});
    Json creditor{{"ledger_guid", "L-cr-" + i}, {"name", "Twin " + i + " Cr"}, {"parent", "Sundry Creditors"}, {"party_gstin", gstin}};
    if (!form.is_null()) creditor["is_deleted"] = form;
    ledgers.push_back(std::move(creditor));
  }
  handle("ledgers", Json{{"rows", ledgers}});
  const Json both = cloud_standin::partiesBothSides(conn(), Json{{"company_guid", kCompany}, {"as_on", "20240531"}});
  std::vector<std::string> labels;
  for (const Json& r : both["rows"]) labels.push_back(r["label"].get<std::string>());
  EXPECT_EQ(labels, std::vector<std::string>{"Twin 1 Dr"}) << both.dump();
}

// The routes are asked about Deep Sales, Deep Customer or the company as a whole, not about the
// looped ledger, and the chains above those ledgers have no loop. The refusal is expected all the
// same, because the loop belongs to the company's tree and not to one ledger.
TEST_F(BooksModelAgrees, ALoopInTheGroupTreeIsRefusedByEveryRouteWithASentence) {
  uploadDeepBooks();
  // Planted beside the deep tree: two groups each the other's parent, and a ledger under them.
  handle("groups", Json{{"rows", Json::array({group("Loop A", "Loop B"), group("Loop B", "Loop A")})}});
  handle("ledgers", Json{{"rows", Json::array({Json{{"ledger_guid", "L-loop"}, {"name", "Looped"}, {"parent", "Loop A"}}})}});

  // The SQL function does not refuse: it gives the row without a primary group, shown here as a
  // dash, and names the group in loop_at. The sentence checked below names the same group.
  EXPECT_EQ(value("SELECT coalesce(primary_group, '-') || ' ' || loop_at FROM books_ledgers($1) WHERE name = 'Looped'"),
            "- Loop A");
  for (auto& [name, call] : routes()) {
    SCOPED_TRACE(name);
    try {
      const Json reply = call();
      ADD_FAILURE() << "answered " << reply.dump().substr(0, 300);
    } catch (const cloud_standin::IngestRefusalError& e) {
      // The catch takes this one type, so an exception of another kind still fails the test.
      // Status, code and sentence are the same for each route, and the sentence carries the
      // company's name as uploaded.
      EXPECT_EQ(e.status, 422);
      EXPECT_EQ(e.code, "books_loop");
      EXPECT_STREQ(e.what(), "The group tree of Deep Tree Traders has a loop at Loop A.");
    }
  }
}

// Works on a second company id with another name, so the sentence has to take its name from the
// company asked about. The group tree of these books has no loop, which leaves the voucher types
// as the ground for the refusal.
TEST_F(BooksModelAgrees, ALoopInTheVoucherTypesIsRefusedWithASentence) {
  const std::string other = "c0ffee00-0000-4000-8000-0000000000b8";
  uploadDeepBooks(other, "Deep Tree Traders Two");
  handle("voucher_types",
         Json{{"rows", Json::array({Json{{"voucher_type_guid", "t-x"}, {"name", "Type X"}, {"parent", "Type Y"}},
                                    Json{{"voucher_type_guid", "t-y"}, {"name", "Type Y"}, {"parent", "Type X"}}})}},
         other);
  for (const char* route : {"getFinalSalesDashboard", "getFinalSalesBillSnapshot", "getLedgerVouchers"}) {
    SCOPED_TRACE(route);
    for (auto& [name, call] : routes(other)) {
      if (name != route) continue;
      try {
        call();
        ADD_FAILURE() << "answered";
      } catch (const cloud_standin::IngestRefusalError& e) {
        EXPECT_STREQ(e.what(), "The voucher types of Deep Tree Traders Two have a loop at Type X.");
      }
    }
  }
}

// A debtor stored twice under one name, one row deleted in Tally (the earlier or the later, the flag in any
// form), is read by its standing row: its opening is that row's in the receivables (the home's and the
// dashboard's closings) and in a ledger's opening; a debtor whose only row is deleted adds nothing. The figures expected are worked out from the rows sent.
TEST_F(BooksModelAgrees, ADebtorStoredTwiceIsReadByItsStandingRowInTheOpenings) {
  uploadDeepBooks();
  const auto receivable = [&] {
    const Json r = cloud_standin::finalHomeReceivables(conn(), Json{{"companyGuid", kCompany}, {"asOnDate", "20250331"}});
    return std::llround(std::stod(r["net_receivable"].get<std::string>()) * 100);
  };
  const auto dashboard = [&] {
    const Json r = cloud_standin::receivablesDashboard(conn(), Json{{"companyGuid", kCompany}, {"asOnDate", "20250331"}});
    return std::llround(r["answer"]["company_totals"]["net_receivable"].get<double>() * 100);
  };
  const std::int64_t before = receivable(), dashboardBefore = dashboard();
  const std::vector<Json> forms = {Json(true), Json("Yes"), Json(1), Json(2), Json(0.5), Json("1")};
  Json first = Json::array(), second = Json::array();
  std::map<std::string, std::int64_t> standing;  // name: opening in paise of the row that stands
  std::int64_t added = 0;
  const auto debtor = [](const std::string& guid, const std::string& name, double opening) {
    return Json{{"ledger_guid", guid}, {"name", name}, {"parent", "Sundry Debtors"}, {"opening_balance", opening}};
  };
  for (size_t i = 0; i < forms.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const double k = double(i + 1);
    // The sizes are far apart, so a wrong figure tells which row was read. For k 1 the openings
    // are -100 for the lone deleted row, -1000 deleted and then -10 standing for Early Gone, and
    // -3 standing and then -5000 deleted for Late Gone.
    Json gone = debtor("L-gone-dr-" + n, "Gone Debtor " + n, -100 * k);
    gone["is_deleted"] = forms[i];
    first.push_back(gone);
    Json earlierGone = debtor("L-early-old-" + n, "Early Gone " + n, -1000 * k);
    earlierGone["is_deleted"] = forms[i];
    first.push_back(earlierGone);
    second.push_back(debtor("L-early-new-" + n, "Early Gone " + n, -10 * k));
    first.push_back(debtor("L-late-old-" + n, "Late Gone " + n, -3 * k));
    Json laterGone = debtor("L-late-new-" + n, "Late Gone " + n, -5000 * k);
    laterGone["is_deleted"] = forms[i];
    second.push_back(laterGone);
    // Openings in paise keep the debit's minus sign: -10 rupees is -1000 and -3 is -300. A debtor
    // with no standing row is expected as 0 and not as absent.
    standing["Early Gone " + n] = std::llround(-1000 * k);
    standing["Late Gone " + n] = std::llround(-300 * k);
    standing["Gone Debtor " + n] = 0;
    // What a customer owes is counted as positive in the receivables, so the 10 and 3 rupees that
    // stand add 1300 paise for each k. Over the six forms k sums to 21, which makes 27300 paise,
    // or 273.00.
    added += std::llround(1300 * k);
  }
  handle("ledgers", Json{{"rows", first}});
  handle("ledgers", Json{{"rows", second}});
  EXPECT_EQ(receivable() - before, added);
  EXPECT_EQ(dashboard() - dashboardBefore, added) << "the receivables dashboard's closings";
  std::vector<std::string> names;
  for (const auto& [name, paise] : standing) {
    names.push_back(name);
    EXPECT_EQ(stored_rows::ledgerOpeningPaise(conn(), kCompany, name, "20240401"), paise) << name;
  }
  const books_model::Books books(conn(), kCompany);
  // Reading many openings at once has to agree with reading them one by one. The whole map is
  // compared, so the result needs an entry for the debtors at 0 too, and none beyond the names
  // asked for.
  EXPECT_EQ(stored_rows::ledgerOpeningsPaise(conn(), kCompany, names, "20240401", books), standing);
}

}  // namespace books_model_test
