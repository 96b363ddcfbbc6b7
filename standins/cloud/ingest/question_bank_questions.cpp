/*
 * Builds the catalogue of sample questions: for each id, the presentation map a screen reads and
 * the "compute" that names the calculation behind it. customersQuestion is the full template, and
 * most other builders copy it, replace the parts that differ and erase those that do not apply, so
 * a change to the template reaches them too. The maps hold field names rather than figures, and
 * those names must match the keys the answers and drills write. sampleCatalogue ties it together,
 * taking the registry's questions first and then the item, customer and variant entries. Nothing
 * here reads the database.
 */
#include "standins/cloud/ingest/question_answer_books.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/customer_vouchers_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/item_stock_routes.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.

namespace qb_answers {

// The texts are looked up by the "state" of an answer, so the keys have to match what the answers
// send, such as "zero" and "partial" from topByQuantityAnswer. Builders replace single texts after
// copying the template, and an untouched one keeps this sales wording.
Json states() {
  return Json{{"unavailable", "This answer is not available."},
              {"zero", "No sales in this period."},
              {"partial", "Some bills could not be read."},
              {"returns_exceeded_sales", "Returns exceeded sales."}};
}

// Describes a drill whose rows are vouchers. parentIdentity is the field of the opened row whose
// value goes back as "identity", for example "ledger_guid" for a customer's row or "item_key" for
// an item's. The other names are those written by voucherRow ("value", "voucher_type") and
// drillReply ("total", "share_pct", "voucher_count"), so renaming a field there means renaming it
// here.
Json voucherDrill(const char* parentIdentity) {
  return Json{{"row_grain", "voucher"},
              {"parent_identity_field", parentIdentity},
              {"identity_bind", "identity"},
              {"parent_child_rule", "The vouchers add up to the row's figure."},
              {"voucher_value_field", "value"},
              {"metadata_fields", {"voucher_type"}},
              {"hero_value_field", "total"},
              {"hero_share_field", "share_pct"},
              {"voucher_count_field", "voucher_count"},
              {"voucher_tap", "exact_voucher"},
              {"exact_lines", true}};
}

// The level below voucherDrill: the identity is a voucher's guid and each row is one item line of
// it, as itemLinesDrill writes them. It has no "voucher_tap" or "exact_lines", since its rows are
// already the lines. voucher_count carries the number of lines here.
Json lineDrill() {
  return Json{{"row_grain", "inventory_line"},
              {"parent_identity_field", "voucher_guid"},
              {"identity_bind", "identity"},
              {"voucher_value_field", "value"},
              {"quantity_field", "quantity"},
              {"unit_field", "unit"},
              {"metadata_fields", Json::array()},
              {"hero_value_field", "total"},
              {"hero_share_field", "share_pct"},
              {"voucher_count_field", "voucher_count"}};
}

// The template behind the other questions in this file. A key added here turns up in every
// question copied from it unless the builder replaces or erases it, so check those builders when
// changing the list, hero, search or drill. The drill goes by "ledger_guid" because the rows are
// customers, and "hero_drill" is erased again by the builders for items and orders.
Json customersQuestion(const std::string& id) {
  return Json{
      {"id", id},
      {"family", "Customers"},
      {"wording", "Which customers bought the most?"},
      {"basis_line", "Net sales before tax: sales bills and debit notes less credit notes."},
      {"answer_state_field", "state"},
      {"negative_state", "Returns exceeded sales"},
      {"states", states()},
      {"caveats", {"Cancelled and optional vouchers are left out."}},
      {"information",
       {{"net_sales",
         {{"info", "Sales-account lines of sales bills, debit notes and credit notes."},
          {"scope", "The period chosen."},
          {"availability", "Every synced sales voucher."},
          {"unit", "INR"}}}}},
      {"list",
       {{"row_fields", {"name", "value", "contribution_pct", "rank", "bills"}},
        {"row_value_field", "value"},
        {"title", "Customers"},
        {"initial_rows", 10},
        {"row_choices", {10, 20}},
        {"visible_value_field", "value"},
        {"visible_share_field", "contribution_pct"}}},
      {"hero",
       {{"value_field", "net_sales"},
        {"metadata_templates", {"{customer_count} customers bought in this period",
                                "{top_customer.name}, the largest customer, holds {top_customer.contribution_pct} of net sales"}},
        {"exact_value_metadata", true}}},
      {"search", {{"returned_rows_search", true}, {"all_master_items_search", false}}},
      {"drill", voucherDrill("ledger_guid")},
      {"hero_drill", true},
      {"exports", true}};
}

// Names the fields of an answer grouped by unit, so that a screen can offer the units and show one
// group at a time. "unit_groups", "total_quantity", "highest_item" and "highest_quantity" are keys
// topByQuantityAnswer writes for a group, and "quantities" is the list itemLinesDrill puts on each
// line.
Json quantityBlock() {
  return Json{{"unit_options_field", "unit_groups"},
              {"unit_field", "unit"},
              {"unit_rows_field", "rows"},
              {"hero_quantity_field", "total_quantity"},
              {"hero_highest_item_field", "highest_item"},
              {"hero_highest_quantity_field", "highest_quantity"},
              {"row_quantity_field", "quantity"},
              {"row_unit_field", "unit"},
              {"row_taxable_value_metadata_field", "taxable_value"},
              {"row_alternate_quantity_metadata_field", "alternate_quantities"},
              {"no_sales_state", "No sales in this period"},
              {"missing_quantity_state", "Quantity not recorded"},
              {"drill_quantities_field", "quantities"},
              {"drill_taxable_value_metadata_field", "value"}};
}

// Turns the customer template into a question about items. What is not replaced, such as the
// states, the search and the exports, stays as it is for customers. topByQuantityQuestion starts
// from this result, so changes here carry over to it.
Json itemsQuestion() {
  Json q = customersQuestion("sales.items.by_quantity");
  q["family"] = "Items";
  q["wording"] = "Which items sold the most?";
  q["basis_line"] = "Billed quantities of sales bills and debit notes less credit notes, one list per unit.";
  q["quantity"] = quantityBlock();
  // The whole list is replaced, which also drops the template's "row_value_field"; the row's main
  // figure is named by the quantity block instead.
  q["list"] = {{"row_fields", {"name", "quantity", "unit", "taxable_value", "bills"}},
               {"title", "Items"},
               {"initial_rows", 10},
               {"row_choices", {10, 20}},
               {"visible_value_field", "taxable_value"},
               {"visible_share_field", "share_pct"}};
  q["hero"] = {{"value_field", "total_quantity"},
               {"metadata_templates", {"Most sold: {highest_item}, {highest_item_quantity}"}},
               {"exact_value_metadata", false}};
  q["information"] = {{"total_quantity", {{"info", "Billed quantity."}, {"unit", "items"}}}};
  // Replacing the drill discards anything set on it before, so the two quantity fields have to be
  // added after this line.
  q["drill"] = voucherDrill("stock_item_guid");
  q["drill"]["quantity_field"] = "quantity";
  q["drill"]["unit_field"] = "unit";
  q.erase("hero_drill");
  return q;
}

// One question with three ways to read its rows. The keys "value", "quantity" and "rate" are the
// ones shareBase accepts as the "measure" selection, so a new mode needs a matching case there, or
// its drill shares fall back to value.
Json averageRateQuestion() {
  Json q = customersQuestion("sales.items.average_selling_rate");
  q["family"] = "Items";
  q["wording"] = "At what rate did each item sell?";
  q["basis_line"] = "Taxable value over billed quantity of each item, in one unit at a time.";
  // There is no "row_value_field" here because each mode below brings its own.
  q["list"] = {{"row_fields", {"name", "average_rate", "value", "quantity", "unit"}},
               {"title", "Items"},
               {"initial_rows", 10},
               {"row_choices", {10, 20}},
               {"visible_value_field", "value"},
               {"visible_share_field", "share_pct"}};
  q["hero"] = {{"value_field", "total_value"}, {"metadata_templates", {"{item_count} items sold"}}, {"exact_value_metadata", true}};
  // The value mode has no unit options, since money can be added across units. The other two name
  // "unit_options" because a quantity or a rate only has meaning within one unit: 10 Kg and 5 Nos
  // do not make 15 of anything.
  q["modes"] = {{{"key", "value"}, {"label", "Value"}, {"row_value_field", "value"}, {"hero_value_field", "total_value"},
                 {"row_contribution_field", "share_pct"}, {"row_metadata_fields", {"quantity", "bills"}}},
                {{"key", "quantity"}, {"label", "Quantity"}, {"row_value_field", "quantity"},
                 {"hero_value_field", "total_quantity"}, {"unit_options_field", "unit_options"}, {"unit_field", "unit"},
                 {"row_metadata_fields", {"value", "bills"}}, {"drill_voucher_value_field", "quantity"}},
                {{"key", "rate"}, {"label", "Rate"}, {"row_value_field", "average_rate"},
                 {"hero_value_field", "average_rate"}, {"unit_options_field", "unit_options"}, {"unit_field", "unit"},
                 {"basis_line", "Average selling rate: taxable value over billed quantity."},
                 {"row_metadata_fields", {"value", "quantity"}}}};
  q["drill"] = voucherDrill("stock_item_guid");
  q.erase("hero_drill");
  return q;
}

// This question has no answer until a customer is chosen, so it carries a "subject". The choice is
// listed by "ledger_guid" but sent back under "counterparty_key"; latestBillQuestion sends its
// choice under "ledger_guid" instead, so the two binds cannot be swapped.
Json customerItemsQuestion() {
  Json q = customersQuestion("sales.customer.items");
  q["family"] = "Customers";
  q["wording"] = "What did this customer buy?";
  q["basis_line"] = "Taxable value of the customer's item lines, net of credit notes.";
  q["subject"] = {{"kind", "customer"}, {"identity_bind", "counterparty_key"}, {"identity_field", "ledger_guid"},
                  {"label_field", "name"}, {"selection_required", true}};
  // Apart from the title this equals the template's list. Being written out, it does not follow
  // later changes to the template.
  q["list"] = {{"row_fields", {"name", "value", "contribution_pct", "rank", "bills"}},
               {"row_value_field", "value"},
               {"title", "Items"},
               {"initial_rows", 10},
               {"row_choices", {10, 20}},
               {"visible_value_field", "value"},
               {"visible_share_field", "contribution_pct"}};
  q["hero"] = {{"value_field", "net_sales"}, {"metadata_templates", {"{item_count} items"}}, {"exact_value_metadata", true}};
  // The rows are items now, so the drill must go by the item's guid; the template's "ledger_guid"
  // would point at a customer.
  q["drill"] = voucherDrill("stock_item_guid");
  q.erase("hero_drill");
  return q;
}

// orderDrill calls this function for its "drill" block, so an edit to the drill below changes both
// the question and the reply to an opened order.
Json orderServiceQuestion() {
  Json q = customersQuestion("sales.order_service_time");
  q["family"] = "Orders";
  q["wording"] = "How long do orders take to be supplied in full?";
  q["basis_line"] = "Days from a sales order to the bill that completes its supply.";
  // Only the "zero" text is replaced, because the template's wording speaks of sales and an empty
  // result here means that no order was completed.
  q["states"]["zero"] = "No sales order was supplied in full in this period.";
  q["list"] = {{"row_fields", {"customer_name", "voucher_number", "days", "order_date", "fulfilled_date"}},
               {"row_value_field", "days"},
               {"row_value_display", "exact"},
               {"title", "Orders"},
               {"initial_rows", 10},
               {"row_choices", {10, 20}},
               {"visible_value_field", "days"},
               {"visible_share_field", "days"}};
  // The headline figure is the median and the average is only a line beneath it, so one very late
  // order does not move the headline much: waits of 2, 3 and 40 days have a median of 3 and an
  // average of 15.
  q["hero"] = {{"value_field", "median_days"},
               {"metadata_templates", {"{order_count} orders supplied in full", "Average {average_days_display}"}},
               {"exact_value_metadata", false}};
  q["drill"] = voucherDrill("order_voucher_guid");
  // The rows of this drill are lines of one order, so the voucher settings that came with
  // voucherDrill are taken off again. These edits must follow the assignment above, which would
  // otherwise bring them back.
  q["drill"]["row_grain"] = "order_line";
  q["drill"].erase("exact_lines");
  q["drill"].erase("voucher_tap");
  q.erase("hero_drill");
  return q;
}

// q is taken by value, so the caller's question stays as it was. Only the four naming fields
// change; list, hero and drill come through untouched, which lets one presentation serve several
// ids.
Json renamed(Json q, const char* id, const char* wording, const char* family, const char* basis) {
  q["id"] = id;
  q["wording"] = wording;
  q["family"] = family;
  q["basis_line"] = basis;
  return q;
}

// A ranked list of rows with no drill: the registry's questions that stop at their rows.
Json plainListQuestion(const char* id, const char* wording, const char* family, const char* basis, Json rowFields,
                       const char* heroField, const char* heroInfo, const char* zero) {
  // The family text is used twice, as the question's family and as the list's title, so a wording
  // suited to one appears in both.
  Json q = renamed(customersQuestion(id), id, wording, family, basis);
  q["states"]["zero"] = zero;
  // A plain list has no wording of its own for a negative result, so the template's text about
  // returns exceeding sales is dropped.
  q.erase("negative_state");
  // The same heroField keys this explanation and the hero below, so the headline figure and its
  // explanation stay together. The unit is always INR, so this builder does not suit a question
  // whose headline is a quantity.
  q["information"] = {{heroField, {{"info", heroInfo}, {"unit", "INR"}}}};
  q["list"] = {{"row_fields", std::move(rowFields)},
               {"row_value_field", "value"},
               {"title", family},
               {"initial_rows", 10},
               {"row_choices", {10, 20}},
               {"visible_value_field", "value"},
               {"visible_share_field", "contribution_pct"}};
  q["hero"] = {{"value_field", heroField}, {"metadata_templates", Json::array()}, {"exact_value_metadata", true}};
  q["search"] = {{"returned_rows_search", true}, {"all_master_items_search", false}};
  // Without these two keys a screen has nothing to open from a row or the headline. A caller that
  // wants a drill sets "drill" on the result, as sampleCatalogue does for some item variants.
  q.erase("drill");
  q.erase("hero_drill");
  return q;
}

// The list names "name", "date" and "value", while the headline reads "bill_value", so the answer
// has to supply both the row and that separate figure. The "zero" text speaks of this customer
// because the question is always asked for a chosen one.
Json latestBillQuestion() {
  Json q = plainListQuestion("customer.latest_bill", "What was the customer's last bill?", "Latest sales bill",
                             "The latest sales voucher of the chosen customer.", {"name", "date", "value"}, "bill_value",
                             "Net sales of the bill before tax.", "No sales bill of this customer in this period.");
  q["subject"] = {{"kind", "customer"}, {"identity_bind", "ledger_guid"}, {"identity_field", "ledger_guid"},
                  {"label_field", "name"}, {"selection_required", true}};
  return q;
}

// Adds to the catalogue it is given and clears nothing. Assigning through the map replaces an
// entry that already has the id, so an id used twice keeps only the later question. "compute" must
// name a calculation the answering code knows, and several ids may share one.
void addRegistryQuestions(QuestionCatalogue& c) {
  c.questions["sales.customers.top"] = {
      {"compute", "customers"},
      {"question", renamed(customersQuestion("sales.customers.top"), "sales.customers.top", "Who are my top customers?",
                           "Sales by customer", "Net sales of each customer in the period, from sales vouchers.")}};
  // The calculation is the same as for the top customers, cut to one row by "limit", so the two
  // questions agree on who comes first.
  c.questions["customer.top_customer_sales"] = {
      {"compute", "customers"},
      {"limit", 1},
      {"question", renamed(customersQuestion("customer.top_customer_sales"), "customer.top_customer_sales",
                           "How much did my top customer buy?", "Sales by customer",
                           "The first row of the top customers answer.")}};
  c.questions["sales.items.top"] = {
      {"compute", "items_quantity"},
      {"question", renamed(itemsQuestion(), "sales.items.top", "Which items sold the most?", "Sales by item",
                           "Item lines of sales vouchers in the period.")}};
  c.questions["customer.latest_bill"] = {{"compute", "latest_bill"}, {"question", latestBillQuestion()}};
  // The arguments run id, wording, family, basis line, row fields, hero field, hero explanation
  // and the text for an empty result. They are nearly all plain strings, so the compiler does not
  // notice when two of them change places.
  c.questions["stock.closing"] = {
      {"compute", "stock_closing"},
      {"question", plainListQuestion("stock.closing", "What is my closing stock?", "Closing stock",
                                     "Closing quantity and value of each stock item.",
                                     {"name", "quantity", "unit", "value", "contribution_pct"}, "closing_value",
                                     "Closing value at cost on the period's last day.", "No stock held on this day.")}};
  // The row fields split a customer's open amount by age, so the answer behind
  // "receivables_ageing" has to write each of these four bucket names next to "value".
  c.questions["R2"] = {
      {"compute", "receivables_ageing"},
      {"question", plainListQuestion("R2", "How old are my receivables?", "Receivables ageing",
                                     "Open bills of each customer by days past the bill date.",
                                     {"name", "value", "upto_30", "days_31_60", "days_61_90", "over_90"}, "outstanding",
                                     "Open customer bills on the period's last day.", "No open customer bills.")}};
  c.questions["receivables.overdue"] = {
      {"compute", "overdue_bills"},
      {"question", plainListQuestion("receivables.overdue", "Which bills are overdue?", "Overdue bills",
                                     "Open bills past their due date, from bill-wise details.",
                                     {"name", "customer_name", "due_date", "days_overdue", "value"}, "overdue",
                                     "Open customer bills past their due date on the period's last day.",
                                     "No bill is overdue.")}};
  // The cash and bank shelf.
  for (const auto& [id, wording, basis] :
       {std::tuple{"bank.accounts_od_balances.v1", "What is in the bank?", "Closing balances of bank and overdraft accounts."},
        std::tuple{"cash.balances.v1", "How much cash do we hold?", "Closing balances of cash accounts."},
        std::tuple{"cash_bank.all_balances.v1", "What do cash and bank hold?",
                   "Closing balances of every cash and bank account."}})
    c.questions[id] = {{"compute", "cash_bank_balances"},
                       {"question", plainListQuestion(id, wording, "Balances", basis, {"name", "value"}, "balance",
                                                      "Closing balances on the period's last day: debit is money held.",
                                                      "No cash or bank account.")}};
  // This one sums movements over the period, unlike the three balance questions before it, which
  // show what is held on its last day. A row carries money in and money out beside its "value".
  c.questions["cash_bank.period_summary.v1"] = {
      {"compute", "cash_bank_flow"},
      {"question", plainListQuestion("cash_bank.period_summary.v1", "How much came in and went out?", "Cash flow",
                                     "Money in and out by month, transfers left out.",
                                     {"name", "money_in", "money_out", "value"}, "net",
                                     "Money received less money paid in the period.", "No money moved in this period.")}};
  // With compute "none" the entry gives no figures, only its reason. The presentation is still
  // complete, so the question can be listed like the others, and the basis line repeats the reason
  // where the basis would stand.
  c.questions["receivables.chase_rule"] = {
      {"compute", "none"},
      {"unavailable_reason", "Needs an owner's rule on which customers to chase."},
      {"question", plainListQuestion("receivables.chase_rule", "Whom should I chase first?", "Chase order",
                                     "Needs an owner's rule on which customers to chase.", {"name", "value"}, "outstanding",
                                     "Open customer bills.", "No open customer bills.")}};
}

// ---- items by quantity sold ----------------------------------------------------------------------------

Json topByQuantityQuestion() {
  // Built on itemsQuestion, so it keeps the quantity block that reads topByQuantityAnswer's unit
  // groups. The "zero" and "partial" texts are replaced to match what that answer means by them:
  // nothing with a readable quantity, and some sales lines left uncounted.
  Json q = itemsQuestion();
  q["id"] = "sales.items.top_by_quantity";
  q["wording"] = "Which items sold the most by quantity?";
  q["basis_line"] = "Quantity sold less recorded Credit Note quantities, one ranking per unit.";
  q["states"]["zero"] = "No item was sold with a readable quantity in this period.";
  q["states"]["partial"] = "Some sales lines have no readable quantity; the ranking counts recorded quantities only.";
  q["negative_state"] = "Returns exceeded sales";
  // Only two keys of the list change, so the share field stays "share_pct", which each ranked row
  // carries.
  q["list"]["row_fields"] = {"rank", "name", "quantity", "unit"};
  q["list"]["visible_value_field"] = "quantity";
  // The drill goes by "item_key", the guid topByQuantityAnswer gives to linked items; rows without
  // a linked item carry "source_line_key" instead. The new block lacks the quantity fields
  // itemsQuestion had set, so they are added again below.
  q["drill"] = voucherDrill("item_key");
  q["drill"]["quantity_field"] = "quantity";
  q["drill"]["unit_field"] = "unit";
  return q;
}

// Builds a fresh catalogue on each call, so a caller may change its copy without touching
// another's. The registry's questions go in first, and an entry below with the same id would
// replace one of them.
QuestionCatalogue sampleCatalogue() {
  QuestionCatalogue c;
  addRegistryQuestions(c);
  c.questions["sales.customers.net_sales"] = {{"compute", "customers"}, {"question", customersQuestion("sales.customers.net_sales")}};
  c.questions["sales.items.by_quantity"] = {{"compute", "items_quantity"}, {"question", itemsQuestion()}};
  // This presentation comes from outside this namespace, next to the code for that question, so it
  // does not follow the customer template here.
  c.questions["sales.items.active_without_sales"] = {{"compute", "active_without_sales"},
                                                     {"question", cloud_standin::itemsWithoutSalesQuestion()}};
  c.questions["sales.items.average_selling_rate"] = {{"compute", "average_rate"}, {"question", averageRateQuestion()}};
  c.questions["sales.customer.items"] = {{"compute", "customer_items"}, {"question", customerItemsQuestion()}};
  for (const auto& [id, variant, wording] : std::initializer_list<std::array<const char*, 3>>{
           {"sales.items.top_by_value", "by_value", "Which items sold for the most?"},
           {"sales.items.returns", "returns", "Which items came back on credit notes?"},
           {"sales.items.over_time", "over_time", "How did item sales move month by month?"},
           {"sales.items.by_state", "by_state", "Where did this item sell?"},
           {"sales.items.top_for_customer", "for_customer", "What did this customer buy?"}})
  {
    // The months' rows are labelled by their period, which the answer shows as a month.
    Json rowFields = std::string(variant) == "over_time" ? Json{"period", "value"} : Json{"name", "value"};
    // One builder serves all five variants, and it leaves them without a drill. The blocks below
    // give one back to "for_customer", "returns" and "by_value"; "over_time" and "by_state" stop
    // at their rows, which are months and states rather than items.
    Json q = plainListQuestion(id, wording, "Items", "Taxable item value, net of Credit Notes", std::move(rowFields),
                               "total_value", "Item-line value before tax.", "No item sales in this period.");
    // The variant is a C string, so it is wrapped in std::string to compare the text; comparing
    // the pointers would not do that reliably.
    if (std::string(variant) == "for_customer") {
      q["subject"] = {{"kind", "customer"}, {"identity_bind", "counterparty_key"}, {"identity_field", "ledger_guid"},
                      {"label_field", "name"}, {"selection_required", true}};
      // An item's drill: the chosen customer's bills of it.
      q["drill"] = voucherDrill("item_key");
    }
    // The returns also answer by quantity ("measure": "quantity"), one item's parties and Credit Notes behind a row.
    if (std::string(variant) == "returns") q["drill"] = voucherDrill("item_key");
    // An item's sales bills of the period: what the stock dashboard's selling rows open.
    if (std::string(variant) == "by_value") q["drill"] = voucherDrill("item_key");
    // All five share one compute and are told apart by "variant", so the text here must match the
    // name the calculation checks. q is moved and cannot be read after this line.
    c.questions[id] = {{"compute", "compose_items"}, {"variant", variant}, {"question", std::move(q)}};
  }
  c.questions["sales.items.top_by_quantity"] = {{"compute", "top_by_quantity"}, {"question", topByQuantityQuestion()}};
  c.questions["sales.order_service_time"] = {{"compute", "order_service_time"}, {"question", orderServiceQuestion()}};

  // Presentation variants.
  Json top = customersQuestion("sales.customers.top30");
  // The limit caps the rows sent at 30, while the list still starts with 10 and offers 10 or 20.
  c.questions["sales.customers.top30"] = {{"compute", "customers"}, {"limit", 30}, {"question", top}};
  Json noList = customersQuestion("sales.customers.no_list");
  // Shows a screen a question with a headline and a drill but no "list" key, so a reader of the
  // map must not take the key for granted.
  noList.erase("list");
  c.questions["sales.customers.no_list"] = {{"compute", "customers"}, {"question", noList}};
  // Unlike the chase question, this keeps the full customer presentation, list and drill included,
  // though no figures come with it.
  c.questions["sales.customers.unavailable"] = {
      {"compute", "none"},
      {"unavailable_reason", "Sales by customer need the sales ledgers to be mapped first."},
      {"question", customersQuestion("sales.customers.unavailable")}};
  Json comparison = customersQuestion("sales.customers.vs_previous");
  // Both ends of the earlier period are marked as required, so the comparison needs two dates
  // besides the usual period. The compute stays "customers".
  comparison["selections"] = {{"previous_from_date", {{"required", true}}}, {"previous_to_date", {{"required", true}}}};
  c.questions["sales.customers.vs_previous"] = {{"compute", "customers"}, {"question", comparison}};
  Json directory = customersQuestion("sales.customers.directory");
  // Replaces the template's search so that customers without a sale can be found too. The
  // directory and the answer are joined on "ledger_guid"; a customer found in the directory but
  // not among the rows gets the no-sales text. This needs the "directory" flag on the entry below,
  // which makes the reply carry the customers.
  directory["search"] = {{"returned_rows_search", true},
                         {"all_master_items_search", true},
                         {"directory_lookup",
                          {{"company_field", "company_guid"},
                           {"directory_identity_field", "ledger_guid"},
                           {"answer_identity_field", "ledger_guid"},
                           {"unresolved_identity_field", "customer_name"},
                           {"no_answer_row_state", "No sales in this period"}}}};
  c.questions["sales.customers.directory"] = {{"compute", "customers"}, {"directory", true}, {"question", directory}};
  // Same question as sales.customer.items, but its subjects include one choice from another
  // company, which lets a caller meet a subject that does not belong to the company asked about.
  c.questions["sales.customer.items.foreign"] = {
      {"compute", "customer_items"}, {"foreign_subject", true}, {"question", customerItemsQuestion()}};
  // The flag changes the answer's top row, not the presentation, which is the plain customer
  // question under another id.
  c.questions["sales.customers.own_branch"] = {
      {"compute", "customers"}, {"own_branch", true}, {"question", customersQuestion("sales.customers.own_branch")}};
  return c;
}

}  // namespace qb_answers
