// The item answer calls' reply checks, a table per call: each unfit reply fails with its sentence, and the
// fitting one (and its harmless variants) passes. Rows follow what the pages rely on: echoes, the rows a tap
// opens, real days, and figures that foot to the paisa.
#include "core/errors.h"
#include "final/sales_bill/item_last_purchase_api.h"
#include "final/sales_bill/item_last_sale_api.h"
#include "final/sales_bill/item_rate_range_api.h"
#include "final/sales_bill/item_rate_range_screen.h"
#include "final/sales_bill/item_sales_summary_api.h"
#include "final/sales_bill/item_sales_summary_screen.h"
#include "final/sales_bill/latest_sales_bill_api.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace item_answer_checks_test {

// The reply builders below repeat these ids as plain literals ("co-1", "item-1"), so a change here
// must be made there too, or each fitting row turns into a mismatch.
const QString kCo = QStringLiteral("co-1");
const QString kItem = QStringLiteral("item-1");
// Shared by every reply here except the summary's, whose check accepts an empty map. The other
// tables erase date_basis in turn and expect the mismatch sentence, so that key has to be present
// in the base.
const Json kTags = {{"entity", "item"}, {"variable", "rate"}, {"answer", "x"}, {"date_basis", "bill_date"}};

// One row of a table: change edits a copy of a reply that fits, and sentence is the exact user
// message the check must then give. Keep to one fault per row, or the row no longer shows which
// rule answered.
struct Case {
  const char* name;
  std::function<void(Json&)> change;
  const char* sentence;  // "" passes
};

// Runs every row even after one fails, since EXPECT_EQ does not stop the test. Only FormatError is
// caught, so any other exception, such as a JSON type error thrown inside a check, leaves the loop
// and fails the whole test with the later rows unrun.
template <typename Check>
void runTable(const char* table, const Json& base, const std::vector<Case>& cases, Check check) {
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one row's edit from reaching the next. Rows may therefore
    // erase keys freely and stand in any order.
    Json reply = base;
    c.change(reply);
    // Stays empty when the check returns normally, which is how a passing row comes to equal its
    // "" sentence.
    QString got;
    try {
      check(reply);
    } catch (const FormatError& e) {
      got = e.userMessage();
    }
    // The table and row names go into the failure text because all rows share this one line.
    // Without them a failure would not tell which reply was at fault.
    EXPECT_EQ(got.toStdString(), std::string(c.sentence)) << table << ": " << c.name;
  }
}

// ---- latest sales bill
const LatestSalesBillScope kBillScope{kCo, QStringLiteral("led-1"), QStringLiteral("20250331")};
// The base foots exactly: net_sales 1000 + gst 180 + other adjustments 0 = invoice_value 1180.
// Being a function, it also lends a clean bill to the row that puts one back into an unavailable
// reply.
Json billReply() {
  return Json{{"page_id", "sales.latest_bill"},  {"question_id", "customer.last_sale"}, {"company_guid", "co-1"},
              {"customer_ledger_guid", "led-1"}, {"as_on", "20250331"},                 {"state", "available"},
              {"tags", kTags},
              {"bill",
               {{"company_guid", "co-1"}, {"ledger_guid", "led-1"}, {"voucher_guid", "v-1"}, {"voucher_number", "S/1"},
                {"ymd", "20250310"}, {"customer", "Asha Traders"}, {"invoice_value", 1180.0}, {"net_sales", 1000.0},
                {"gst", 180.0}, {"other_invoice_adjustments", 0.0}}}};
}

TEST(ItemAnswerChecks, LatestSalesBill) {
  const char* mismatch = "Latest Sales bill reply does not match.";
  const char* unavailable = "Unavailable Sales bill is incomplete.";
  // Covers the bill's own fields, including their types: a text invoice_value gets this sentence
  // and not the footing one, so types have to be checked before any sum is made.
  const char* identity = "Latest Sales bill identity is incomplete.";
  const char* foot = "Latest Sales bill figures do not foot.";
  // Turns the base into a fitting unavailable reply, from which the rows below spoil one thing
  // each. Erasing the bill matters: a bill left in place fails, while a missing or null one
  // passes.
  const auto unavail = [](Json& r) {
    r["state"] = "unavailable";
    r.erase("bill");
    r["reason"] = "No Sales bill for this customer on or before 31 Mar 2025.";
  };
  runTable("latest bill", billReply(),
           {{"fits", [](Json&) {}, ""},
            {"another as-on", [](Json& r) { r["as_on"] = "20250330"; }, mismatch},
            {"no tags", [](Json& r) { r.erase("tags"); }, mismatch},
            {"tags without date_basis", [](Json& r) { r["tags"].erase("date_basis"); }, mismatch},
            {"another customer echoed", [](Json& r) { r["customer_ledger_guid"] = "led-2"; }, mismatch},
            {"unavailable with a reason", unavail, ""},
            {"unavailable with a null bill", [&](Json& r) { unavail(r); r["bill"] = nullptr; }, ""},
            {"unavailable with a bill", [&](Json& r) { unavail(r); r["bill"] = billReply()["bill"]; }, unavailable},
            {"unavailable with a blank reason", [&](Json& r) { unavail(r); r["reason"] = "  "; }, unavailable},
            {"a text invoice_value", [](Json& r) { r["bill"]["invoice_value"] = "1180.00"; }, identity},
            {"a bill of another customer", [](Json& r) { r["bill"]["ledger_guid"] = "led-2"; }, identity},
            {"an empty voucher number", [](Json& r) { r["bill"]["voucher_number"] = ""; }, identity},
            {"a blank voucher number counts as text", [](Json& r) { r["bill"]["voucher_number"] = " "; }, ""},
            {"a day that is no day", [](Json& r) { r["bill"]["ymd"] = "20250230"; }, identity},
            {"+0.01 does not foot", [](Json& r) { r["bill"]["invoice_value"] = 1180.01; }, foot},
            {"0.005 off foots", [](Json& r) { r["bill"]["invoice_value"] = 1180.005; }, ""},
            {"0.0051 off does not", [](Json& r) { r["bill"]["invoice_value"] = 1180.0051; }, foot},
            {"other adjustments foot", [](Json& r) {
               // Moves the total and the adjustment together, 1000 + 180 - 0.5 = 1179.5, which
               // shows that the adjustment is added with its sign. Changing either alone would be
               // half a rupee off and fail.
               r["bill"]["invoice_value"] = 1179.5;
               r["bill"]["other_invoice_adjustments"] = -0.5;
             }, ""},
            {"integers foot", [](Json& r) {
               // JSON keeps whole numbers as integers, a different type from 1180.0. The check has
               // to take both kinds, or a reply with round amounts would be refused.
               r["bill"]["invoice_value"] = 1180;
               r["bill"]["net_sales"] = 1000;
               r["bill"]["gst"] = 180;
               r["bill"]["other_invoice_adjustments"] = 0;
             }, ""}},
           [](const Json& r) { LatestSalesBillApi::validate(r, kBillScope); });
}

// ---- item last sale
const ItemLastSaleScope kSaleScope{kCo, kItem, QStringLiteral("20250331"), std::nullopt, std::nullopt};
// The candidate flag marks a row as belonging to the latest sale day. The table changes it to test
// the selection rules, so it is a parameter while the amounts stay fixed.
Json saleRow(const char* guid, const char* date, bool candidate) {
  return Json{{"company_guid", "co-1"}, {"voucher_guid", guid}, {"voucher_number", "S/9"}, {"date", date},
              {"customer", "Asha Traders"}, {"item_amount", 500.0}, {"value", 50.0}, {"unit", "Nos"},
              {"latest_candidate", candidate}};
}
// The parts agree with each other: two candidate rows, both dated 20250320, match
// selected_bill_count 2 and latest_sale_date 20250320, and the third row is an earlier
// non-candidate. Adding or redating a candidate here means changing the count or the date as well.
Json saleReply() {
  return Json{{"page_id", "sales.item_last_sale"},
              {"question_id", "item.last_sale"},
              {"company_guid", "co-1"},
              {"item_guid", "item-1"},
              {"as_on", "20250331"},
              {"state", "available"},
              {"tags", kTags},
              {"last_sale",
               {{"rows", {saleRow("v-1", "20250320", true), saleRow("v-2", "20250320", true), saleRow("v-0", "20250301", false)}},
                {"selected_bill_count", 2},
                {"latest_sale_date", "20250320"},
                {"hero", Json::object()}}}};
}

TEST(ItemAnswerChecks, ItemLastSale) {
  const char* mismatch = "Latest item sale reply does not match.";
  // For the shape of last_sale: rows must be a list, hero present and the count a true integer. So
  // 2.0 and "2" fail here, while 3 has the right type and fails later, as a selection that does
  // not agree with its rows.
  const char* incomplete = "Latest item sale is incomplete.";
  // Every row is checked, not only the candidates: several rows below spoil the third one, a
  // non-candidate, and still expect this sentence.
  const char* bill = "Latest item sale bill is incomplete.";
  const char* unavailable = "Unavailable item sale is incomplete.";
  const char* selection = "Latest item sale selection changed.";
  runTable("last sale", saleReply(),
           {{"fits", [](Json&) {}, ""},
            {"candidates on two dates", [](Json& r) { r["last_sale"]["rows"][1]["date"] = "20250319"; }, selection},
            {"selected_bill_count 2.0", [](Json& r) { r["last_sale"]["selected_bill_count"] = 2.0; }, incomplete},
            {"selected_bill_count \"2\"", [](Json& r) { r["last_sale"]["selected_bill_count"] = "2"; }, incomplete},
            {"selected_bill_count 3", [](Json& r) { r["last_sale"]["selected_bill_count"] = 3; }, selection},
            {"another latest_sale_date", [](Json& r) { r["last_sale"]["latest_sale_date"] = "20250321"; }, selection},
            {"no hero", [](Json& r) { r["last_sale"].erase("hero"); }, incomplete},
            {"rows not a list", [](Json& r) { r["last_sale"]["rows"] = Json::object(); }, incomplete},
            {"a non-candidate a day after the as-on", [](Json& r) { r["last_sale"]["rows"][2]["date"] = "20250401"; }, bill},
            {"a row on the as-on date", [](Json& r) {
               // The as-on day itself is within range. All three rows move, so the non-candidate
               // now shares the latest day and the reply still passes.
               for (Json& row : r["last_sale"]["rows"]) row["date"] = "20250331";
               // Has to follow the rows. Left at 20250320 it would no longer be the candidates'
               // date, and the reply would fail on selection before proving anything about the
               // as-on day.
               r["last_sale"]["latest_sale_date"] = "20250331";
             }, ""},
            {"a row of another company", [](Json& r) { r["last_sale"]["rows"][2]["company_guid"] = "co-2"; }, bill},
            {"a row without voucher_guid", [](Json& r) { r["last_sale"]["rows"][0].erase("voucher_guid"); }, bill},
            {"a row without item_amount", [](Json& r) { r["last_sale"]["rows"][0].erase("item_amount"); }, bill},
            {"a text value", [](Json& r) { r["last_sale"]["rows"][0]["value"] = "50"; }, bill},
            {"a null value", [](Json& r) { r["last_sale"]["rows"][0]["value"] = nullptr; }, ""},
            {"a day that is no day", [](Json& r) { r["last_sale"]["rows"][2]["date"] = "20250230"; }, bill},
            {"a customer_guid echoed when none was asked", [](Json& r) { r["customer_guid"] = "led-1"; }, mismatch},
            {"a null customer_guid", [](Json& r) { r["customer_guid"] = nullptr; }, ""},
            {"tags without date_basis", [](Json& r) { r["tags"].erase("date_basis"); }, mismatch},
            {"available without a candidate", [](Json& r) {
               // The state stays available and the rows stay in place, so the lack of any
               // candidate is what fails here.
               for (Json& row : r["last_sale"]["rows"]) row["latest_candidate"] = false;
             }, selection},
            {"unavailable with non-candidates", [](Json& r) {
               // Rows may remain in an unavailable reply as long as none is a candidate, and the
               // text "yes" does not count as one. The count of 2 and the latest date left over
               // from the base do no harm in this state.
               r["state"] = "unavailable";
               r["reason"] = "No sale.";
               for (Json& row : r["last_sale"]["rows"]) row["latest_candidate"] = "yes";
             }, ""},
            {"unavailable with a candidate", [](Json& r) {
               // A proper reason is given, so the two candidates still flagged in the base rows
               // are what makes the reply unfit.
               r["state"] = "unavailable";
               r["reason"] = "No sale.";
             }, unavailable},
            {"unavailable with a blank reason", [](Json& r) {
               r["state"] = "unavailable";
               // Emptied so that no candidate can cause the failure. Otherwise the same sentence
               // would come from the rows and the blank reason would go untested.
               r["last_sale"]["rows"] = Json::array();
               r["reason"] = " ";
             }, unavailable}},
           [](const Json& r) { ItemLastSaleApi::validate(r, kSaleScope); });
  // A customer asked must be echoed.
  EXPECT_THROW(ItemLastSaleApi::validate(saleReply(), kSaleScope.withCustomer(QStringLiteral("led-1"), QStringLiteral("A"))),
               FormatError);
}

// ---- item last purchase
const ItemLastPurchaseScope kBuyScope{kCo, kItem, QStringLiteral("20250331"), std::nullopt, std::nullopt};
// The figures agree, 10 kg at 1250.00 being 12500.00. The date is a parameter because the latest
// and the previous bill need different days.
Json buyRow(const char* guid, const char* date) {
  return Json{{"company_guid", "co-1"}, {"voucher_guid", guid}, {"voucher_number", "P/1"}, {"voucher_type", "Purchase"},
              {"date", date}, {"supplier", "Bharat Supply"}, {"quantity", 10.0}, {"unit", "kg"}, {"amount", 12500.0},
              {"rate", 1250.0}};
}
// This call names its state data_state, where the two sale replies above use state. The inner
// braces round buyRow make lists of one row, which the table's [0] relies on.
Json buyReply() {
  return Json{{"page_id", "purchase.item_last_purchase"}, {"question_id", "item.last_purchase"},
              {"company_guid", "co-1"}, {"item_guid", "item-1"}, {"as_on", "20250331"}, {"data_state", "available"},
              {"tags", kTags}, {"latest", {buyRow("p-2", "20250320")}}, {"latest_date", "20250320"},
              {"previous", {buyRow("p-1", "20250301")}}, {"previous_date", "20250301"}};
}

// latest and data_state must agree both ways: available with no latest rows and zero with some are
// each incomplete. The row moved to 20250331 passes while latest_date still reads 20250320, so
// this table, unlike the sale one, does not tie the two together.
TEST(ItemAnswerChecks, ItemLastPurchase) {
  const char* mismatch = "Last purchase reply does not match.";
  const char* bill = "Last purchase bill is incomplete.";
  const char* incomplete = "Last purchase is incomplete.";
  runTable("last purchase", buyReply(),
           {{"fits", [](Json&) {}, ""},
            {"an empty latest when available", [](Json& r) { r["latest"] = Json::array(); }, incomplete},
            {"a previous bill after the as-on date", [](Json& r) { r["previous"][0]["date"] = "20250401"; }, bill},
            {"a latest bill on the as-on date", [](Json& r) { r["latest"][0]["date"] = "20250331"; }, ""},
            {"a zero reply with a bad row", [](Json& r) {
               // Rows are checked in a zero reply too. latest is emptied so the state itself is in
               // order, which leaves the text rate in previous as the fault.
               r["data_state"] = "zero";
               r["latest"] = Json::array();
               r["previous"][0]["rate"] = "1250";
             }, bill},
            {"a zero reply that still has latest rows", [](Json& r) { r["data_state"] = "zero"; }, incomplete},
            {"a zero reply without rows", [](Json& r) {
               r["data_state"] = "zero";
               r["latest"] = Json::array();
               // Cleared along with latest to show that a zero reply needs no bill at all. The key
               // itself must stay, since a reply without a previous list is a mismatch.
               r["previous"] = Json::array();
             }, ""},
            {"a supplier_guid when none was asked", [](Json& r) { r["supplier_guid"] = "sup-1"; }, mismatch},
            {"no tags", [](Json& r) { r.erase("tags"); }, mismatch},
            {"tags without date_basis", [](Json& r) { r["tags"].erase("date_basis"); }, mismatch},
            {"previous not a list", [](Json& r) { r.erase("previous"); }, mismatch},
            {"a bill of another company", [](Json& r) { r["latest"][0]["company_guid"] = "co-2"; }, bill},
            {"a day that is no day", [](Json& r) { r["latest"][0]["date"] = "20250230"; }, bill},
            {"a null rate", [](Json& r) { r["latest"][0]["rate"] = nullptr; }, ""}},
           [](const Json& r) { ItemLastPurchaseApi::validate(r, kBuyScope); });
}

// ---- item sales summary
const ItemSalesSummaryScope kSummaryScope{kCo, kItem, QStringLiteral("20240401"), QStringLiteral("20250331")};
// The lists are empty and tags is an empty map, yet the reply fits: this check wants the parts to
// be there, and asks for no date_basis.
Json summaryReply() {
  return Json{{"page_id", "sales.item_sales_summary"}, {"question_id", "item.sales_summary"}, {"company_guid", "co-1"},
              {"item_guid", "item-1"}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"data_state", "available"},
              {"tags", Json::object()}, {"summary", {{"net_value", 100.0}}}, {"months", Json::array()},
              {"customers", Json::array()}, {"return_parties", Json::array()}};
}

TEST(ItemAnswerChecks, ItemSalesSummary) {
  // Echoes and tags give this sentence, the body's parts the next one.
  const char* mismatch = "Item sales reply does not match.";
  const char* incomplete = "Item sales reply is incomplete.";
  runTable("summary", summaryReply(),
           {{"fits", [](Json&) {}, ""},
            {"no return_parties", [](Json& r) { r.erase("return_parties"); }, incomplete},
            {"tags not a map", [](Json& r) { r["tags"] = Json::array(); }, mismatch},
            {"another to date", [](Json& r) { r["to_date"] = "20250330"; }, mismatch},
            {"zero without summary or months", [](Json& r) {
               // summary and months may be missing when there is nothing to show. customers and
               // return_parties stay in this row as empty lists.
               r["data_state"] = "zero";
               r.erase("summary");
               r.erase("months");
             }, ""},
            {"summary not a map", [](Json& r) { r["summary"] = nullptr; }, incomplete}},
           [](const Json& r) { ItemSalesSummaryApi::validate(r, kSummaryScope); });
}

// ---- item rate range, both modes
const ItemRateRangeScope kRangeScope{kCo, kItem, QStringLiteral("20240401"), QStringLiteral("20250331")};
// A row carries no unit of its own; the enclosing entry in units names it. Here 10 at 50.00 makes
// the 500.00.
Json rateRow(const char* date) {
  return Json{{"voucher_guid", "v-1"}, {"voucher_number", "S/1"}, {"date", date}, {"rate", 50.0}, {"amount", 500.0},
              {"quantity", 10.0}};
}
// Buying uses one id for both page and question, but selling has "sales.item_rate_range" for the
// page and "item.rate_range" for the question, so neither can be built from the other. The extra
// braces round the unit make units a list of one, not a map.
Json rangeReply(bool buying) {
  Json r{{"page_id", buying ? "purchase.item_rate_range" : "sales.item_rate_range"},
         {"question_id", buying ? "purchase.item_rate_range" : "item.rate_range"},
         {"company_guid", "co-1"}, {"item_guid", "item-1"}, {"from_date", "20240401"}, {"to_date", "20250331"},
         {"data_state", "available"}, {"tags", kTags},
         {"units", {{{"unit", "Nos"}, {"rows", {rateRow("20240501")}},
                     {"highest", {{"rate", 50.0}, {"rows", {rateRow("20240501")}}}},
                     {"lowest", {{"rate", 50.0}, {"rows", {rateRow("20240501")}}}}}}}};
  // Only a selling reply must have left_out. The "no left_out" row erases a key that is not there
  // when buying, which does nothing, so that mode expects a pass.
  if (!buying) r["left_out"] = Json::object();
  return r;
}

TEST(ItemAnswerChecks, ItemRateRangeBothModes) {
  const char* mismatch = "Item rate reply does not match.";
  const char* incomplete = "Item rate reply is incomplete.";
  // Range checks alone are not enough for dates: "2024999" sorts after 20240401 and before
  // 20250331, and 20250230 lies between them too, yet neither is a real day and both must fail.
  const char* bill = "Item rate bill is incomplete.";
  const char* noReason = "Item rate state has no reason.";
  // One table serves both modes so the rules cannot drift apart. The rows that differ read buying:
  // the page id row, which sends the other mode's id, and the left_out row.
  for (const bool buying : {false, true}) {
    const std::vector<Case> cases = {
        {"fits", [](Json&) {}, ""},
        {"another page id", [&](Json& r) { r["page_id"] = buying ? "sales.item_rate_range" : "purchase.item_rate_range"; }, mismatch},
        {"another question id", [](Json& r) { r["question_id"] = "item.last_sale"; }, mismatch},
        {"another company", [](Json& r) { r["company_guid"] = "co-2"; }, mismatch},
        {"another item", [](Json& r) { r["item_guid"] = "item-2"; }, mismatch},
        {"another from date", [](Json& r) { r["from_date"] = "20240402"; }, mismatch},
        {"another to date", [](Json& r) { r["to_date"] = "20250330"; }, mismatch},
        {"an unknown state", [](Json& r) { r["data_state"] = "ready"; }, mismatch},
        {"tags not a map", [](Json& r) { r["tags"] = "x"; }, mismatch},
        {"tags without date_basis", [](Json& r) { r["tags"].erase("date_basis"); }, mismatch},
        {"units not a list", [](Json& r) { r["units"] = Json::object(); }, mismatch},
        {"no left_out", [](Json& r) { r.erase("left_out"); }, buying ? "" : mismatch},
        {"a unit that is a list", [](Json& r) { r["units"][0] = Json::array(); }, incomplete},
        {"a unit without rows", [](Json& r) { r["units"][0].erase("rows"); }, incomplete},
        {"a row a day before fromDate", [](Json& r) { r["units"][0]["rows"][0]["date"] = "20240331"; }, bill},
        {"a row a day after toDate", [](Json& r) { r["units"][0]["rows"][0]["date"] = "20250401"; }, bill},
        {"a row on fromDate", [](Json& r) { r["units"][0]["rows"][0]["date"] = "20240401"; }, ""},
        {"a row on toDate", [](Json& r) { r["units"][0]["rows"][0]["date"] = "20250331"; }, ""},
        {"a text rate", [](Json& r) { r["units"][0]["rows"][0]["rate"] = "50"; }, bill},
        {"a number voucher_guid", [](Json& r) { r["units"][0]["rows"][0]["voucher_guid"] = 42; }, ""},
        {"no voucher_guid", [](Json& r) { r["units"][0]["rows"][0].erase("voucher_guid"); }, bill},
        {"no amount", [](Json& r) { r["units"][0]["rows"][0].erase("amount"); }, bill},
        {"zero, no units, a reason", [](Json& r) {
           // Empty units need a reason when the state is zero, as the next row shows by leaving it
           // out. An available reply with no units passes without one.
           r["data_state"] = "zero";
           r["units"] = Json::array();
           r["reason"] = "No sale of this item in these dates.";
         }, ""},
        {"zero without a reason", [](Json& r) {
           r["data_state"] = "zero";
           r["units"] = Json::array();
         }, noReason},
        {"unavailable with a blank reason", [](Json& r) { r["data_state"] = "unavailable"; r["reason"] = " "; }, noReason},
        {"available, no units, no reason", [](Json& r) { r["units"] = Json::array(); }, ""},
        // The rows a tap opens, beyond the unit's own rows.
        {"a bad row at the highest rate", [](Json& r) { r["units"][0]["highest"]["rows"][0]["rate"] = "50"; }, bill},
        {"a lowest row outside the dates", [](Json& r) { r["units"][0]["lowest"]["rows"][0]["date"] = "20260101"; }, bill},
        {"a bad other-rate row", [](Json& r) { r["units"][0]["other_rate_rows"] = {Json{{"rate", 1}}}; }, bill},
        {"a bad unusual row", [](Json& r) { r["units"][0]["unusual_rows"] = {rateRow("20230101")}; }, bill},
        {"a date that sorts between but is no date", [](Json& r) { r["units"][0]["rows"][0]["date"] = "2024999"; }, bill},
        {"a day that is no day", [](Json& r) { r["units"][0]["rows"][0]["date"] = "20250230"; }, bill},
    };
    // The same flag builds the reply and goes to the check. If the two differed, even the fitting
    // row would fail on its page id.
    runTable(buying ? "buying" : "selling", rangeReply(buying), cases,
             [&](const Json& r) { ItemRateRangeApi::validate(r, kRangeScope, buying); });
  }
}

// The bills page's wording, and the rate card's words that hang on a reply's shape.
TEST(ItemAnswerWords, BillsPageRowsAndRateLines) {
  namespace iss = item_sales_summary;
  // Only 1 takes the singular; 0 reads as "0 bills".
  EXPECT_EQ(iss::billsSubtitle(QStringLiteral("Cotton"), 0), u"Cotton · 0 bills");
  EXPECT_EQ(iss::billsSubtitle(QStringLiteral("Cotton"), 1), u"Cotton · 1 bill");
  // The captions show which parts are left out: a missing customer leaves no stray separator,
  // "Sales" stays out of the caption while "Credit Note" is named, and the unit entry whose
  // quantity is "n/a" is dropped, leaving "2 Nos".
  const struct {
    const char* name;
    Json row;
    const char* title;
    const char* caption;
  } rows[] = {
      {"blank number, Sales", {{"voucher_number", "  "}, {"voucher_root", "Sales"}, {"date", "20240410"}}, "Unnumbered Sales", "10-Apr-2024"},
      {"no root", {{"voucher_number", ""}, {"date", "20240410"}}, "Unnumbered voucher", "10-Apr-2024"},
      {"a credit note with units",
       {{"voucher_number", "CN/1"}, {"voucher_root", "Credit Note"}, {"date", "20240410"}, {"customer", "Asha"},
        {"units", {{{"quantity", 2.0}, {"unit", "Nos"}}, {{"quantity", "n/a"}, {"unit", "Box"}}}}},
       "CN/1", "10-Apr-2024 · Asha · Credit Note · 2 Nos"},
  };
  for (const auto& r : rows) {
    const SummaryBillRow b = iss::billRow(r.row, 0);
    EXPECT_EQ(b.name.toStdString(), r.title) << r.name;
    EXPECT_EQ(b.caption.toStdString(), r.caption) << r.name;
    // None of these rows carries an amount, so the figure falls back to zero and is not left
    // blank.
    EXPECT_EQ(b.amount.toStdString(), "₹0.00") << r.name;
  }
  EXPECT_EQ(iss::barLength(100, 0, 50), 0);
  // By proportion this bar would be 100 × 0.01 / 50 = 0.02 long, which would vanish. A value that
  // is not zero is raised to 2, and a negative one is drawn by its size.
  EXPECT_EQ(iss::barLength(100, -0.01, 50), 2);
  EXPECT_EQ(iss::barLength(100, -50, 50), 100);
  // A latest day with one rate in its list and none named gives no line; a named rate compares with the usual.
  EXPECT_EQ(item_rate_range::latestLine(Json{{"latest", {{"rate", nullptr}, {"rates", {40.0}}, {"date", "20250301"}}}}, "Nos"), u"");
  // 50.00 is set against the usual 45.00, hence "above". The ending depends on usual_rate being in
  // the unit.
  EXPECT_EQ(item_rate_range::latestLine(Json{{"usual_rate", 45.0}, {"latest", {{"rate", 50.0}, {"rates", {50.0}}, {"date", "20250301"}}}},
                                        "Nos"),
            u"Latest bill: ₹50.00 /Nos on 1 March 2025, above the usual rate.");
  // A discount of 0, or an empty typed rate, is no "Typed" line; 10 sent as text with a typed rate is.
  EXPECT_FALSE(item_rate_range::discounted(Json{{"discount", 0}, {"recorded_rate_text", "55/Nos"}}));
  // A single space counts as no typed rate, even with a discount of 10.
  EXPECT_FALSE(item_rate_range::discounted(Json{{"discount", 10}, {"recorded_rate_text", " "}}));
  EXPECT_TRUE(item_rate_range::discounted(Json{{"discount", "10"}, {"recorded_rate_text", "55/Nos"}}));
  // The single-rate sentence, and the one-rate card.
  const Json single{{"unit", "Nos"}, {"highest", {{"rate", 60.0}}}, {"lowest", {{"rate", 40.0}}}, {"band_state", "available"},
                    {"band_single_rate", true}, {"usual_rate", 50.0}, {"other_rate_bills", 1}, {"outside_bills", 6},
                    {"outside_customers", 1}};
  // The sentence takes usual_rate 50.00, not the 60 or 40 at the ends of the range. Its counts
  // pick singular or plural one by one: 1 bill, 6 bills, 1 customer.
  EXPECT_EQ(item_rate_range::rangeWords(single, false).sentence,
            u"Most of the Nos you sold went at exactly ₹50.00 /Nos. 1 bill went at other rates. 6 bills to 1 customer.");
  Json one = single;
  // With highest and lowest both at 40 the one-rate card wins, though band_single_rate is still
  // set and usual_rate is still 50. The sentence quotes 40.00.
  one["highest"]["rate"] = 40.0;
  EXPECT_EQ(item_rate_range::rangeWords(one, true).kicker, u"BOUGHT AT ONE RATE");
  // The copy still holds outside_bills 6 and outside_customers 1, but the buying sentence does not
  // draw on them and reads 0 and 0.
  EXPECT_EQ(item_rate_range::rangeWords(one, true).sentence, u"Every purchase went at ₹40.00 /Nos. 0 bills from 0 suppliers.");
}

}  // namespace item_answer_checks_test
