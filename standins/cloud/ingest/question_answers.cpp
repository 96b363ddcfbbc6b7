#include "standins/cloud/ingest/question_answers.h"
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

using cloud_standin::IngestRefusalError;
using stored_rows::flagged;
using stored_rows::jsonRows;
using stored_rows::paise;
using stored_rows::text;
using cloud_standin::QuestionCatalogue;

double rupees(std::int64_t p) { return double(p) / 100.0; }
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// A recorded quantity such as "12.500 kg" or "1,200 Nos": the number and the unit that follows it; none when
// it holds no number.
std::optional<std::pair<double, std::string>> quantityOf(const std::string& recorded, const std::string& fallbackUnit) {
  std::string digits;
  size_t i = 0;
  while (i < recorded.size() && std::isspace(static_cast<unsigned char>(recorded[i]))) ++i;
  for (; i < recorded.size(); ++i) {
    const char c = recorded[i];
    if (c == ',') continue;
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || (c == '-' && digits.empty()))
      digits += c;
    else
      break;
  }
  if (digits.empty() || digits == "-" || digits == ".") return std::nullopt;
  while (i < recorded.size() && std::isspace(static_cast<unsigned char>(recorded[i]))) ++i;
  size_t end = i;
  while (end < recorded.size() && !std::isspace(static_cast<unsigned char>(recorded[end]))) ++end;
  std::string unit = recorded.substr(i, end - i);
  if (unit.empty()) unit = fallbackUnit;
  return std::pair{std::abs(std::strtod(digits.c_str(), nullptr)), unit};
}

bool isYmd(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// One sales-family voucher of the period with what the answers read of it.
struct SaleVoucher {
  std::string guid, number, date, type, root, party, partyGuid, state;
  std::int64_t net = 0;  // paise on sales-account lines: credits add, debits (credit notes) take away
};

struct ItemLine {
  std::string voucher, item, itemGuid, unit;
  bool linked = false;  // the line names an uploaded stock item (else it is known by its name alone)
  std::optional<double> quantity;
  std::int64_t value = 0;  // paise; a credit note's line counts against the item
};

// What one request reads of a company's books.
class Books {
 public:
  Books(pg_conn* conn, std::string company, std::string from, std::string to)
      : conn_(conn), company_(std::move(company)), from_(std::move(from)), to_(std::move(to)), model_(conn_, company_) {
    for (const Json& l : masters("ledgers")) ledgers_[text(l, "name")] = l;
  }

  const std::string& company() const { return company_; }

  // The company's customers (ledgers under Sundry Debtors), by name.
  std::vector<const Json*> customers() const {
    std::vector<const Json*> out;
    for (const auto& [name, l] : ledgers_)
      if (model_.under(text(l, "parent"), "Sundry Debtors")) out.push_back(&l);
    return out;
  }
  bool isCustomer(const std::string& guid) const {
    for (const Json* c : customers())
      if (text(*c, "ledger_guid") == guid) return true;
    return false;
  }
  std::string ledgerGuid(const std::string& name) const {
    const auto it = ledgers_.find(name);
    return it == ledgers_.end() ? std::string() : text(it->second, "ledger_guid");
  }

  // Sales bills, debit notes and credit notes of the period (cancelled, optional and deleted ones left out),
  // by date, then number; with `root` set, the vouchers of that reserved type instead.
  std::vector<SaleVoucher> vouchers(const char* onlyRoot = nullptr) {
    std::map<std::string, SaleVoucher*> byGuid;
    std::vector<SaleVoucher> out;
    // The counting vouchers of the period, each with its base type under a key no upload holds.
    // Every question of a period reads these again: kept while the rows stand.
    for (const Json& v : stored_rows::keptJsonRows(conn_,
                               "SELECT row || jsonb_build_object('$base_type', base_type)"
                               " FROM books_vouchers($1, $2, $3) WHERE counts"
                               " ORDER BY row->>'date', row->>'voucher_number', key COLLATE \"default\"",
                               {company_, from_, to_})) {
      SaleVoucher s;
      s.root = text(v, "$base_type");
      const bool sales = s.root == "Sales" || s.root == "Credit Note" || s.root == "Debit Note";
      if (onlyRoot ? s.root != onlyRoot : !sales) continue;
      s.guid = text(v, "voucher_guid");
      s.number = text(v, "voucher_number");
      s.date = text(v, "date");
      s.type = text(v, "voucher_type");
      s.party = text(v, "party_ledger_name");
      s.partyGuid = text(v, "party_ledger_guid");
      if (s.partyGuid.empty()) s.partyGuid = ledgerGuid(s.party);
      s.state = text(v, "state_name").empty() ? text(v, "place_of_supply") : text(v, "state_name");
      out.push_back(std::move(s));
    }
    for (SaleVoucher& s : out) byGuid[s.guid] = &s;
    if (onlyRoot) return out;
    for (const Json& l : linesOfPeriod("voucher_ledger_entries")) {
      const auto it = byGuid.find(text(l, "voucher_guid"));
      if (it == byGuid.end()) continue;
      const auto ledger = ledgers_.find(text(l, "ledger_name"));
      if (ledger != ledgers_.end() && model_.under(text(ledger->second, "parent"), "Sales Accounts"))
        it->second->net += paise(l, "amount");
    }
    return out;
  }

  // The item lines of the given vouchers, in upload order.
  std::vector<ItemLine> itemLines(const std::vector<SaleVoucher>& of) {
    std::map<std::string, const SaleVoucher*> byGuid;
    for (const SaleVoucher& s : of) byGuid[s.guid] = &s;
    std::vector<ItemLine> out;
    for (const Json& l : linesOfPeriod("voucher_inventory_entries")) {
      const auto it = byGuid.find(text(l, "voucher_guid"));
      if (it == byGuid.end()) continue;
      ItemLine line;
      line.voucher = it->first;
      line.item = text(l, "stock_item_name");
      // Items not uploaded as masters are known by their name.
      line.itemGuid = text(l, "stock_item_guid");
      line.linked = !line.itemGuid.empty();
      if (line.itemGuid.empty()) line.itemGuid = line.item;
      const std::string recorded = text(l, "billed_qty").empty() ? text(l, "actual_qty") : text(l, "billed_qty");
      if (auto q = quantityOf(recorded, text(l, "unit"))) {
        line.quantity = q->first;
        line.unit = q->second;
      } else {
        line.unit = text(l, "unit");
      }
      // Stored signed as Tally keeps them: an outward line is positive, a credit note's comes back.
      const std::int64_t amount = std::llabs(paise(l, "amount"));
      line.value = it->second->root == "Credit Note" ? -amount : amount;
      out.push_back(std::move(line));
    }
    return out;
  }

  // Batch and item lines of the period that name an order, as (voucher, item, quantity, order number).
  std::vector<Json> orderLines() {
    return jsonRows(conn_,
                 "SELECT jsonb_build_object('voucher_guid', l.row->>'voucher_guid', 'stock_item_name',"
                 " l.row->>'stock_item_name', 'billed_qty', coalesce(l.row->>'billed_qty', l.row->>'actual_qty'),"
                 " 'order_number', l.row->>'order_number', 'tbl', l.tbl) FROM ingest_rows l"
                 " JOIN ingest_rows v ON v.company_guid = l.company_guid AND v.tbl = 'vouchers' AND v.key = l.scope"
                 " WHERE l.company_guid = $1 AND l.tbl IN ('voucher_inventory_entries', 'voucher_batch_allocations')"
                 " AND coalesce(l.row->>'order_number', '') <> '' AND v.row->>'date' >= $2 ORDER BY l.id",
                 {company_, from_});
  }

  std::vector<Json> linesOf(const char* table, const std::string& voucher) {
    return jsonRows(conn_, "SELECT row FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 AND scope = $3 ORDER BY id",
                 {company_, table, voucher});
  }

 private:
  std::vector<Json> masters(const char* table) {
    return jsonRows(conn_, "SELECT row FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 ORDER BY id", {company_, table});
  }
  std::vector<Json> linesOfPeriod(const char* table) {
    return stored_rows::keptJsonRows(conn_,
                 "SELECT l.row FROM ingest_rows l JOIN ingest_rows v ON v.company_guid = l.company_guid"
                 " AND v.tbl = 'vouchers' AND v.key = l.scope WHERE l.company_guid = $1 AND l.tbl = $2"
                 " AND v.row->>'date' >= $3 AND v.row->>'date' <= $4 ORDER BY l.id",
                 {company_, table, from_, to_});
  }
  pg_conn* conn_;
  std::string company_, from_, to_;
  books_model::Books model_;
  std::map<std::string, Json> ledgers_;
};

// ---- the request ------------------------------------------------------------------------------------------

struct Ask {
  std::string question, company, from, to, identity, drillKind;
  Json selections = Json::object();
  const Json* entry = nullptr;
};

Ask readAsk(const QuestionCatalogue& catalogue, const Json& body, bool drill) {
  const auto textAt = [&](const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  Ask ask;
  ask.question = textAt("questionId");
  ask.company = textAt("companyGuid");
  if (ask.question.empty() || ask.company.empty())
    throw IngestRefusalError(400, "invalid_request", "questionId and companyGuid are required.");
  const auto it = catalogue.questions.find(ask.question);
  if (it == catalogue.questions.end()) throw IngestRefusalError(404, "not_found", "No such question.");
  ask.entry = &it->second;
  if (const auto s = body.find("selections"); s != body.end() && !s->is_null()) {
    if (!s->is_object()) throw IngestRefusalError(400, "invalid_request", "selections must be a map.");
    ask.selections = *s;
  }
  ask.from = textAt("fromDate");
  ask.to = textAt("toDate");
  if (!isYmd(ask.from) || !isYmd(ask.to) || ask.from > ask.to)
    throw IngestRefusalError(400, "invalid_request", "fromDate and toDate must be yyyyMMdd, the first not after the second.");
  if (drill) {
    ask.identity = textAt("identity");
    ask.drillKind = textAt("drillKind");
    if (ask.drillKind.empty()) ask.drillKind = "row";
    if (ask.drillKind != "row" && ask.drillKind != "voucher" && ask.drillKind != "hero")
      throw IngestRefusalError(400, "invalid_request", "drillKind must be row, voucher or hero.");
  }
  return ask;
}

std::string selected(const Ask& ask, const char* key) {
  const auto it = ask.selections.find(key);
  return it != ask.selections.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The customer a customer's-items question is about: the bound "counterparty_key" ("customer:<guid>" from an
// opener's preselection, the bare GUID from the question screen's subject), else the older "customer_guid".
std::string chosenCustomer(const Ask& ask) {
  const std::string counterparty = selected(ask, "counterparty_key");
  if (!counterparty.empty()) return counterparty.rfind("customer:", 0) == 0 ? counterparty.substr(9) : counterparty;
  return selected(ask, "customer_guid");
}

// The request's selections with the period answered.
Json echo(const Ask& ask) {
  Json s = ask.selections;
  s["from_date"] = ask.from;
  s["to_date"] = ask.to;
  s["company_guid"] = ask.company;
  return s;
}

std::string compute(const Ask& ask) { return text(*ask.entry, "compute"); }

// ---- presentations ----------------------------------------------------------------------------------------

Json states() {
  return Json{{"unavailable", "This answer is not available."},
              {"zero", "No sales in this period."},
              {"partial", "Some bills could not be read."},
              {"returns_exceeded_sales", "Returns exceeded sales."}};
}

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

Json itemsQuestion() {
  Json q = customersQuestion("sales.items.by_quantity");
  q["family"] = "Items";
  q["wording"] = "Which items sold the most?";
  q["basis_line"] = "Billed quantities of sales bills and debit notes less credit notes, one list per unit.";
  q["quantity"] = quantityBlock();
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
  q["drill"] = voucherDrill("stock_item_guid");
  q["drill"]["quantity_field"] = "quantity";
  q["drill"]["unit_field"] = "unit";
  q.erase("hero_drill");
  return q;
}

Json averageRateQuestion() {
  Json q = customersQuestion("sales.items.average_selling_rate");
  q["family"] = "Items";
  q["wording"] = "At what rate did each item sell?";
  q["basis_line"] = "Taxable value over billed quantity of each item, in one unit at a time.";
  q["list"] = {{"row_fields", {"name", "average_rate", "value", "quantity", "unit"}},
               {"title", "Items"},
               {"initial_rows", 10},
               {"row_choices", {10, 20}},
               {"visible_value_field", "value"},
               {"visible_share_field", "share_pct"}};
  q["hero"] = {{"value_field", "total_value"}, {"metadata_templates", {"{item_count} items sold"}}, {"exact_value_metadata", true}};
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

Json customerItemsQuestion() {
  Json q = customersQuestion("sales.customer.items");
  q["family"] = "Customers";
  q["wording"] = "What did this customer buy?";
  q["basis_line"] = "Taxable value of the customer's item lines, net of credit notes.";
  q["subject"] = {{"kind", "customer"}, {"identity_bind", "counterparty_key"}, {"identity_field", "ledger_guid"},
                  {"label_field", "name"}, {"selection_required", true}};
  q["list"] = {{"row_fields", {"name", "value", "contribution_pct", "rank", "bills"}},
               {"row_value_field", "value"},
               {"title", "Items"},
               {"initial_rows", 10},
               {"row_choices", {10, 20}},
               {"visible_value_field", "value"},
               {"visible_share_field", "contribution_pct"}};
  q["hero"] = {{"value_field", "net_sales"}, {"metadata_templates", {"{item_count} items"}}, {"exact_value_metadata", true}};
  q["drill"] = voucherDrill("stock_item_guid");
  q.erase("hero_drill");
  return q;
}

Json orderServiceQuestion() {
  Json q = customersQuestion("sales.order_service_time");
  q["family"] = "Orders";
  q["wording"] = "How long do orders take to be supplied in full?";
  q["basis_line"] = "Days from a sales order to the bill that completes its supply.";
  q["states"]["zero"] = "No sales order was supplied in full in this period.";
  q["list"] = {{"row_fields", {"customer_name", "voucher_number", "days", "order_date", "fulfilled_date"}},
               {"row_value_field", "days"},
               {"row_value_display", "exact"},
               {"title", "Orders"},
               {"initial_rows", 10},
               {"row_choices", {10, 20}},
               {"visible_value_field", "days"},
               {"visible_share_field", "days"}};
  q["hero"] = {{"value_field", "median_days"},
               {"metadata_templates", {"{order_count} orders supplied in full", "Average {average_days_display}"}},
               {"exact_value_metadata", false}};
  q["drill"] = voucherDrill("order_voucher_guid");
  q["drill"]["row_grain"] = "order_line";
  q["drill"].erase("exact_lines");
  q["drill"].erase("voucher_tap");
  q.erase("hero_drill");
  return q;
}

// ---- answers ----------------------------------------------------------------------------------------------

struct Tally {
  std::string key, name;
  std::int64_t value = 0;
  std::set<std::string> bills;
  double quantity = 0;
  std::string unit;
};

// Rows by value, highest first (then by name), ranked, with their share of `total`.
Json rankedRows(std::vector<Tally> tallies, std::int64_t total, const char* identity, const char* label,
                const std::string& company) {
  std::sort(tallies.begin(), tallies.end(), [](const Tally& a, const Tally& b) {
    return a.value != b.value ? a.value > b.value : a.name < b.name;
  });
  Json rows = Json::array();
  std::int64_t rank = 0;
  for (const Tally& t : tallies) {
    Json row{{identity, t.key}, {"name", t.name}, {label, t.name}, {"company_guid", company}, {"value", rupees(t.value)},
             {"contribution_pct", total ? round2(100.0 * double(t.value) / double(total)) : 0.0},
             {"rank", ++rank}, {"bills", std::int64_t(t.bills.size())}};
    if (t.value < 0) row["sales_state"] = "returns_exceeded_sales";
    rows.push_back(std::move(row));
  }
  return rows;
}

Json customersAnswer(Books& books, const Ask& ask) {
  const std::vector<SaleVoucher> vs = books.vouchers();
  std::map<std::string, Tally> by;
  std::int64_t total = 0;
  std::set<std::string> customers;
  for (const Json* c : books.customers()) customers.insert(text(*c, "ledger_guid"));
  for (const SaleVoucher& v : vs) {
    total += v.net;
    if (!customers.count(v.partyGuid)) continue;
    Tally& t = by[v.partyGuid];
    t.key = v.partyGuid;
    t.name = v.party;
    t.value += v.net;
    t.bills.insert(v.guid);
  }
  std::vector<Tally> tallies;
  for (auto& [k, t] : by) tallies.push_back(std::move(t));
  Json rows = rankedRows(std::move(tallies), total, "ledger_guid", "customer_name", books.company());
  if (const auto limit = ask.entry->find("limit"); limit != ask.entry->end() && limit->is_number_integer())
    if (rows.size() > limit->get<size_t>()) rows.erase(rows.begin() + limit->get<std::ptrdiff_t>(), rows.end());
  Json answer{{"state", rows.empty() ? "zero" : "ready"}, {"net_sales", rupees(total)},
              {"customer_count", std::int64_t(rows.size())}, {"hero", {{"measure", "value"}}}};
  // The hero's line names the largest customer and his share.
  if (!rows.empty()) answer["top_customer"] = {{"name", rows[0]["name"]}, {"contribution_pct", rows[0]["contribution_pct"]}};
  if (flagged(*ask.entry, "own_branch") && !rows.empty()) {
    rows[0]["is_own_branch"] = true;
    rows[0]["drill_available"] = false;
    answer["value_own_branch_rows"] = Json::array({rows[0]});
  }
  answer["rows"] = std::move(rows);
  return answer;
}

Json customerItemsAnswer(Books& books, const Ask& ask, std::string& unavailable) {
  const std::string customer = chosenCustomer(ask);
  if (customer.empty()) {
    unavailable = "Choose a customer first.";
    return nullptr;
  }
  std::vector<SaleVoucher> vs = books.vouchers();
  vs.erase(std::remove_if(vs.begin(), vs.end(), [&](const SaleVoucher& v) { return v.partyGuid != customer; }), vs.end());
  std::map<std::string, Tally> by;
  std::int64_t total = 0;
  for (const ItemLine& l : books.itemLines(vs)) {
    Tally& t = by[l.item];
    t.key = l.itemGuid;
    t.name = l.item;
    t.value += l.value;
    t.bills.insert(l.voucher);
    total += l.value;
  }
  std::vector<Tally> tallies;
  for (auto& [k, t] : by) tallies.push_back(std::move(t));
  Json rows = rankedRows(std::move(tallies), total, "stock_item_guid", "stock_item_name", books.company());
  return Json{{"state", rows.empty() ? "zero" : "ready"}, {"net_sales", rupees(total)},
              {"item_count", std::int64_t(rows.size())}, {"rows", std::move(rows)}};
}

// Per item and unit: its quantity, value and bills over the period's sales item lines.
std::map<std::pair<std::string, std::string>, Tally> itemTallies(Books& books, std::int64_t& missingLines) {
  std::map<std::pair<std::string, std::string>, Tally> by;
  for (const ItemLine& l : books.itemLines(books.vouchers())) {
    if (!l.quantity) {
      ++missingLines;
      continue;
    }
    Tally& t = by[{l.unit, l.item}];
    t.key = l.itemGuid;
    t.name = l.item;
    t.unit = l.unit;
    t.value += l.value;
    t.quantity += l.value < 0 ? -*l.quantity : *l.quantity;
    t.bills.insert(l.voucher);
  }
  return by;
}

Json itemsQuantityAnswer(Books& books, const Ask& ask) {
  std::int64_t missing = 0;
  const auto by = itemTallies(books, missing);
  std::map<std::string, std::vector<const Tally*>> units;
  for (const auto& [k, t] : by) units[k.first].push_back(&t);
  Json groups = Json::array();
  Json unitList = Json::array();
  // A catalogue's "unit_limit" keeps only the first units, as books of a period without the others would.
  if (const auto limit = ask.entry->find("unit_limit"); limit != ask.entry->end() && limit->is_number_integer())
    while (units.size() > limit->get<size_t>() && !units.empty()) units.erase(std::prev(units.end()));
  for (auto& [unit, items] : units) {
    std::sort(items.begin(), items.end(), [](const Tally* a, const Tally* b) {
      return a->quantity != b->quantity ? a->quantity > b->quantity : a->name < b->name;
    });
    double total = 0;
    for (const Tally* t : items) total += t->quantity;
    Json rows = Json::array();
    std::int64_t rank = 0;
    for (const Tally* t : items)
      rows.push_back({{"stock_item_guid", t->key}, {"name", t->name}, {"stock_item_name", t->name},
                      {"company_guid", books.company()}, {"quantity", t->quantity}, {"unit", unit}, {"taxable_value", rupees(t->value)},
                      {"share_pct", total ? round2(100.0 * t->quantity / total) : 0.0}, {"rank", ++rank},
                      {"bills", std::int64_t(t->bills.size())}});
    groups.push_back({{"unit", unit}, {"total_quantity", total}, {"highest_item", items.front()->name},
                      {"highest_quantity", items.front()->quantity}, {"rows", std::move(rows)}});
    unitList.push_back({{"unit", unit}});
  }
  Json answer{{"state", groups.empty() ? "zero" : "ready"}, {"unit_groups", groups},
              {"summary", {{"units", unitList}, {"missing_quantity_lines", missing}}},
              {"hero", {{"measure", "quantity"}}}};
  if (groups.size() == 1) {
    answer["total_quantity"] = groups[0]["total_quantity"];
    answer["primary_unit"] = groups[0]["unit"];
    answer["hero"]["unit"] = groups[0]["unit"];
  } else if (groups.size() > 1) {
    // Quantities of different units are not added up.
    answer["hero"]["missing_reason"] = "select_one_unit";
  }
  return answer;
}

Json averageRateAnswer(Books& books, const Ask& ask) {
  std::int64_t missing = 0;
  const auto by = itemTallies(books, missing);
  std::string measure = selected(ask, "measure");
  if (measure != "quantity" && measure != "rate") measure = "value";
  const std::string unit = selected(ask, "unit");
  Json unitOptions = Json::array();
  std::set<std::string> seen;
  for (const auto& [k, t] : by)
    if (seen.insert(k.first).second) unitOptions.push_back({{"unit", k.first}});
  std::vector<const Tally*> shown;
  for (const auto& [k, t] : by)
    if (measure == "value" || unit.empty() || k.first == unit) shown.push_back(&t);
  const bool oneUnit = !unit.empty() || seen.size() == 1;
  std::int64_t value = 0;
  double quantity = 0;
  for (const Tally* t : shown) {
    value += t->value;
    quantity += t->quantity;
  }
  std::sort(shown.begin(), shown.end(), [&](const Tally* a, const Tally* b) {
    const double x = measure == "quantity"              ? a->quantity
                     : measure == "rate" && a->quantity ? double(a->value) / a->quantity
                                                        : double(a->value);
    const double y = measure == "quantity"              ? b->quantity
                     : measure == "rate" && b->quantity ? double(b->value) / b->quantity
                                                        : double(b->value);
    return x != y ? x > y : a->name < b->name;
  });
  Json rows = Json::array();
  std::int64_t rank = 0;
  for (const Tally* t : shown)
    rows.push_back({{"stock_item_guid", t->key},
                    {"name", t->name},
                    {"stock_item_name", t->name},
                    {"company_guid", books.company()},
                    {"value", rupees(t->value)},
                    {"quantity", t->quantity},
                    {"unit", t->unit},
                    {"average_rate", t->quantity ? round2(rupees(t->value) / t->quantity) : 0.0},
                    {"average_rate_unit", t->unit},
                    {"share_pct", value ? round2(100.0 * double(t->value) / double(value)) : 0.0},
                    {"rank", ++rank},
                    {"bills", std::int64_t(t->bills.size())}});
  Json answer{{"state", rows.empty() ? "zero" : "ready"},
              {"selected_measure", measure},
              {"total_value", rupees(value)},
              {"item_count", std::int64_t(rows.size())},
              {"unit_options", unitOptions},
              {"hero", {{"measure", measure}}},
              {"rows", std::move(rows)}};
  if (measure != "value") {
    if (oneUnit) {
      const std::string u = unit.empty() ? *seen.begin() : unit;
      answer["hero"]["unit"] = u;
      answer["total_quantity"] = quantity;
      if (quantity) answer["average_rate"] = round2(rupees(value) / quantity);
    } else {
      answer["hero"]["missing_reason"] = "select_one_unit";
      answer["summary"] = {{"units", unitOptions}, {"missing_quantity_lines", missing}};
    }
  }
  return answer;
}

// The item questions the compose engine asks: item-line value of sales less credit notes, by item, month,
// buyer's state or for one customer; the returns; one item's rate. Selections are echoed as sent.
Json composeItemsAnswer(Books& books, const Ask& ask, const std::string& variant) {
  std::vector<SaleVoucher> vs = books.vouchers();
  std::erase_if(vs, [](const SaleVoucher& v) { return v.root != "Sales" && v.root != "Credit Note"; });
  const std::string item = selected(ask, "item_key");
  std::string customer;
  if (variant == "for_customer") {
    const std::string counterparty = selected(ask, "counterparty_key");
    // The composed answers send "customer:<guid>", the question screen its subject's bare GUID.
    customer = counterparty.rfind("customer:", 0) == 0 ? counterparty.substr(9) : counterparty;
    std::erase_if(vs, [&](const SaleVoucher& v) { return v.partyGuid != customer; });
  }
  if (variant == "returns")
    std::erase_if(vs, [&](const SaleVoucher& v) { return v.root != "Credit Note" || !books.isCustomer(v.partyGuid); });
  std::map<std::string, const SaleVoucher*> byGuid;
  for (const SaleVoucher& v : vs) byGuid[v.guid] = &v;
  std::map<std::string, Tally> by;
  std::set<std::string> withItems, units;
  std::int64_t total = 0;
  double quantity = 0;
  bool unrecorded = false;
  for (const ItemLine& l : books.itemLines(vs)) {
    withItems.insert(l.voucher);
    if (!item.empty() && l.itemGuid != item) continue;
    const SaleVoucher& v = *byGuid.at(l.voucher);
    std::string key = l.itemGuid, name = l.item;
    if (variant == "over_time") {
      // A month is named as a month ("Aug 2026"); its key stays yyyymm.
      static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
      key = v.date.substr(0, 6);
      const int m = key.size() == 6 ? std::atoi(key.substr(4, 2).c_str()) : 0;
      name = m >= 1 && m <= 12 ? std::string(kMonths[m - 1]) + " " + key.substr(0, 4) : key;
    }
    if (variant == "by_state") key = name = v.state.empty() ? std::string("Unknown") : v.state;
    const std::int64_t value = variant == "returns" ? -l.value : l.value;
    Tally& t = by[key];
    t.key = key;
    t.name = name;
    t.value += value;
    total += value;
    if (l.quantity)
      quantity += l.value < 0 ? -*l.quantity : *l.quantity;
    else
      unrecorded = true;
    units.insert(l.unit);
  }
  std::int64_t withoutItems = 0;
  for (const SaleVoucher& v : vs) withoutItems += v.root == "Sales" && !withItems.count(v.guid);
  std::vector<Tally> tallies;
  for (auto& [k, t] : by) tallies.push_back(std::move(t));
  // Months read in their order; the other lists rank by value.
  if (variant != "over_time")
    std::sort(tallies.begin(), tallies.end(),
              [](const Tally& a, const Tally& b) { return a.value != b.value ? a.value > b.value : a.name < b.name; });
  const char* keyField = variant == "over_time" ? "period" : variant == "by_state" ? "key" : "item_key";
  Json rows = Json::array();
  for (const Tally& t : tallies) {
    rows.push_back({{keyField, t.key}, {"name", t.name}, {"value", rupees(t.value)}, {"drill_available", variant == "for_customer"}});
    if (variant == "returns") rows.back()["item"] = t.name;
  }
  Json answer{{"selected_measure", variant == "rate" ? "rate" : "value"}};
  if (variant == "rate") {
    Json hero{{"measure", "rate"}};
    std::string state = "ready";
    if (by.empty()) {
      state = "zero";
      hero["missing_reason"] = "no_sales_in_period";
    } else if (units.size() > 1) {
      state = "unavailable";
      hero["missing_reason"] = "mixed_recorded_units";
    } else if (unrecorded || quantity == 0) {
      state = "unavailable";
      hero["missing_reason"] = "quantity_not_recorded_or_zero";
    } else {
      hero["value"] = round2(rupees(total) / quantity);
      hero["unit"] = *units.begin();
    }
    for (Json& r : rows) r["quantity"] = quantity;
    answer["data_state"] = state;
    answer["hero"] = std::move(hero);
    answer["rows"] = std::move(rows);
    return answer;
  }
  answer["data_state"] = tallies.empty() ? "zero" : "ready";
  answer["state"] = answer["data_state"];  // what the question screen reads
  answer["total_value"] = rupees(total);
  answer["hero"] = {{"measure", "value"}, {"value", rupees(total)}};
  if (variant == "by_value" || variant == "for_customer") {
    answer["total_item_sales"] = rupees(total);
    answer["without_items_bills"] = withoutItems;
    answer["basis"] = "Taxable item value, net of Credit Notes";
  }
  if (variant == "for_customer") {
    answer["counterparty_key"] = "customer:" + customer;
    answer["ledger_guid"] = customer;
    answer["value_rows"] = rows;
    answer["rows"] = std::move(rows);
  } else {
    answer["rows"] = std::move(rows);
  }
  return answer;
}

// Sales orders of the period and the bills that supply them: an order is supplied in full on the date of the
// bill that brings every ordered item's billed quantity up to what was ordered.
struct OrderFill {
  SaleVoucher order;
  std::vector<Json> lines;  // the order's item lines
  std::string fulfilled;    // yyyyMMdd, empty while not supplied in full
  std::vector<std::string> bills;
};

int daysBetween(const std::string& a, const std::string& b) {
  const auto civil = [](const std::string& ymd) {
    int y = std::stoi(ymd.substr(0, 4)), m = std::stoi(ymd.substr(4, 2)), d = std::stoi(ymd.substr(6, 2));
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
  };
  return civil(b) - civil(a);
}

std::vector<OrderFill> orderFills(Books& books, std::map<std::string, SaleVoucher>& billsByGuid) {
  std::vector<OrderFill> fills;
  for (SaleVoucher& o : books.vouchers("Sales Order")) {
    OrderFill f;
    f.order = o;
    f.lines = books.linesOf("voucher_inventory_entries", o.guid);
    fills.push_back(std::move(f));
  }
  if (fills.empty()) return fills;
  for (const SaleVoucher& b : books.vouchers()) billsByGuid[b.guid] = b;
  std::map<std::string, std::map<std::string, double>> supplied;  // order number -> item -> quantity
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> supplyBills;  // order -> (date, guid)
  std::set<std::pair<std::string, std::string>> counted;  // an item line and its batches name one supply once
  for (const Json& l : books.orderLines()) {
    const std::string voucher = text(l, "voucher_guid");
    const auto bill = billsByGuid.find(voucher);
    if (bill == billsByGuid.end() || bill->second.root != "Sales") continue;
    const std::string order = text(l, "order_number");
    const std::string item = text(l, "stock_item_name");
    if (!counted.insert({voucher, order + '\x1f' + item}).second) continue;
    if (auto q = quantityOf(text(l, "billed_qty"), std::string())) supplied[order][item] += q->first;
    supplyBills[order].push_back({bill->second.date, voucher});
  }
  for (OrderFill& f : fills) {
    auto& have = supplied[f.order.number];
    bool full = !f.lines.empty();
    for (const Json& line : f.lines) {
      const auto want = quantityOf(text(line, "billed_qty").empty() ? text(line, "actual_qty") : text(line, "billed_qty"), "");
      if (!want || have[text(line, "stock_item_name")] + 1e-9 < want->first) full = false;
    }
    auto& bills = supplyBills[f.order.number];
    std::sort(bills.begin(), bills.end());
    for (const auto& [date, guid] : bills)
      if (std::find(f.bills.begin(), f.bills.end(), guid) == f.bills.end()) f.bills.push_back(guid);
    if (full && !bills.empty()) f.fulfilled = bills.back().first;
  }
  return fills;
}

Json orderServiceAnswer(Books& books) {
  std::map<std::string, SaleVoucher> bills;
  const std::vector<OrderFill> fills = orderFills(books, bills);
  Json rows = Json::array();
  Json excluded = Json::array();
  std::vector<int> days;
  for (const OrderFill& f : fills) {
    if (f.fulfilled.empty()) {
      excluded.push_back({{"voucher_number", f.order.number}, {"reason", "Not yet supplied in full."}});
      continue;
    }
    const int d = std::max(0, daysBetween(f.order.date, f.fulfilled));
    days.push_back(d);
    rows.push_back({{"order_voucher_guid", f.order.guid}, {"customer_name", f.order.party},
                    {"voucher_number", f.order.number}, {"order_date", f.order.date}, {"fulfilled_date", f.fulfilled},
                    {"days", d}, {"company_guid", books.company()}});
  }
  Json answer{{"state", rows.empty() ? "zero" : "ready"}, {"order_count", std::int64_t(rows.size())},
              {"excluded_orders", excluded}, {"excluded_order_count", std::int64_t(excluded.size())},
              {"hero", {{"measure", "quantity"}, {"unit", "days"}}}, {"rows", rows}};
  if (!days.empty()) {
    std::vector<int> sorted = days;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    answer["median_days"] = n % 2 ? double(sorted[n / 2]) : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    double sum = 0;
    for (int d : days) sum += d;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", sum / double(n));
    answer["average_days_display"] = buf;
  }
  return answer;
}

// ---- the question registry's own questions ------------------------------------------------------------------
// Every question "getFinalQuestions" lists is answered here from the synced rows, in the generic shape.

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
  Json q = renamed(customersQuestion(id), id, wording, family, basis);
  q["states"]["zero"] = zero;
  q.erase("negative_state");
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
  q.erase("drill");
  q.erase("hero_drill");
  return q;
}

Json latestBillQuestion() {
  Json q = plainListQuestion("customer.latest_bill", "What was the customer's last bill?", "Latest sales bill",
                             "The latest sales voucher of the chosen customer.", {"name", "date", "value"}, "bill_value",
                             "Net sales of the bill before tax.", "No sales bill of this customer in this period.");
  q["subject"] = {{"kind", "customer"}, {"identity_bind", "ledger_guid"}, {"identity_field", "ledger_guid"},
                  {"label_field", "name"}, {"selection_required", true}};
  return q;
}

// Rows by value, highest first, ranked with their share of the total; none opens a drill.
Json rankByValue(std::vector<Json> rows, Json answer, const char* totalField) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Json& a, const Json& b) { return a["value"].get<double>() > b["value"].get<double>(); });
  double total = 0;
  for (const Json& r : rows) total += r["value"].get<double>();
  Json out = Json::array();
  std::int64_t rank = 0;
  for (Json& r : rows) {
    r["rank"] = ++rank;
    r["contribution_pct"] = total != 0 ? round2(100.0 * r["value"].get<double>() / total) : 0.0;
    r["drill_available"] = false;
    out.push_back(std::move(r));
  }
  answer["state"] = out.empty() ? "zero" : "ready";
  answer[totalField] = round2(total);
  answer["hero"] = {{"measure", "value"}};
  answer["rows"] = std::move(out);
  return answer;
}

Json latestBillAnswer(Books& books, const Ask& ask, std::string& unavailable) {
  const std::string customer = selected(ask, "ledger_guid");
  if (customer.empty()) {
    unavailable = "Choose a customer first.";
    return nullptr;
  }
  const std::vector<SaleVoucher> vs = books.vouchers();
  const SaleVoucher* latest = nullptr;
  for (const SaleVoucher& v : vs)  // by date, then number: the last one is the latest
    if (v.partyGuid == customer && v.root == "Sales") latest = &v;
  std::vector<Json> rows;
  Json answer = Json::object();
  if (latest) {
    rows.push_back({{"voucher_guid", latest->guid}, {"name", latest->number}, {"voucher_number", latest->number},
                    {"date", latest->date}, {"voucher_type", latest->type}, {"customer_name", latest->party},
                    {"company_guid", books.company()}, {"value", rupees(latest->net)}, {"bills", 1}});
    answer["voucher_number"] = latest->number;
    answer["bill_date"] = latest->date;
  }
  return rankByValue(std::move(rows), std::move(answer), "bill_value");
}

// Each row's share of the rows above zero; a row at or below zero holds none. For what a company holds (stock,
// money), where a negative row is owed or oversold rather than held.
Json sharesOfWhatIsHeld(Json answer) {
  double above = 0;
  for (const Json& r : answer["rows"])
    if (r["value"].get<double>() > 0) above += r["value"].get<double>();
  for (Json& r : answer["rows"]) {
    const double v = r["value"].get<double>();
    if (v > 0 && above > 0) r["contribution_pct"] = round2(100.0 * v / above);
    else r.erase("contribution_pct");
  }
  return answer;
}

// Closing quantity and value of each item on the period's last day, from the closing snapshots a sync stored.
Json stockClosingAnswer(pg_conn* conn, const Ask& ask) {
  cloud_standin::StockShelfAsk shelfAsk;
  shelfAsk.company = ask.company;
  shelfAsk.asOnYmd = ask.to;
  shelfAsk.limit = 100000;
  const Json items = cloud_standin::StockShelf(conn).items(shelfAsk);
  std::vector<Json> rows;
  for (const Json& item : items["rows"]) {
    const Json& value = item["value"];
    rows.push_back({{"stock_item_guid", item["item_guid"]}, {"name", item["name"]}, {"stock_item_name", item["name"]},
                    {"company_guid", ask.company}, {"quantity", item["quantity"]}, {"unit", item["unit"]},
                    {"value", value.is_number() ? value.get<double>() : 0.0}});
  }
  // Shares are of the stock held, as on the Stock screen: an item below zero (more sold than bought) lowers
  // the total but holds no share of it.
  return sharesOfWhatIsHeld(rankByValue(std::move(rows), Json{{"closing_date", items["closing_date"]}}, "closing_value"));
}

// The open customer bills on the period's last day.
std::vector<const cloud_standin::BookBill*> openCustomerBills(Books& books, const cloud_standin::BillBook& book) {
  std::set<std::string> customers;
  for (const Json* c : books.customers()) customers.insert(text(*c, "name"));
  std::vector<const cloud_standin::BookBill*> out;
  for (const cloud_standin::BookBill& b : book.bills())
    if (b.debit && customers.count(b.ledgerName) && b.remaining() > 0) out.push_back(&b);
  return out;
}

Json receivablesAgeingAnswer(pg_conn* conn, Books& books, const Ask& ask) {
  const cloud_standin::BillBook book = cloud_standin::BillBook::read(conn, ask.company, ask.to);
  std::map<std::string, Json> by;
  for (const cloud_standin::BookBill* b : openCustomerBills(books, book)) {
    Json& row = by[b->ledgerName];
    if (row.is_null())
      row = {{"ledger_guid", books.ledgerGuid(b->ledgerName)}, {"name", b->ledgerName}, {"customer_name", b->ledgerName},
             {"company_guid", ask.company}, {"value", 0.0}, {"upto_30", 0.0}, {"days_31_60", 0.0},
             {"days_61_90", 0.0}, {"over_90", 0.0}, {"bills", 0}};
    const std::int64_t age = cloud_standin::daysBetween(b->date, ask.to);
    const char* band = age <= 30 ? "upto_30" : age <= 60 ? "days_31_60" : age <= 90 ? "days_61_90" : "over_90";
    const double open = rupees(b->remaining());
    row["value"] = round2(row["value"].get<double>() + open);
    row[band] = round2(row[band].get<double>() + open);
    row["bills"] = row["bills"].get<std::int64_t>() + 1;
  }
  std::vector<Json> rows;
  for (auto& [name, row] : by) rows.push_back(std::move(row));
  return rankByValue(std::move(rows), Json{{"as_on_date", ask.to}}, "outstanding");
}

Json overdueBillsAnswer(pg_conn* conn, Books& books, const Ask& ask) {
  const cloud_standin::BillBook book = cloud_standin::BillBook::read(conn, ask.company, ask.to);
  std::vector<Json> rows;
  for (const cloud_standin::BookBill* b : openCustomerBills(books, book)) {
    const int credit = cloud_standin::creditDays(b->creditPeriod);
    const std::string due = cloud_standin::addDays(b->date, std::max(credit, 0));
    const std::int64_t late = cloud_standin::daysBetween(due, ask.to);
    if (late <= 0) continue;
    rows.push_back({{"ledger_guid", books.ledgerGuid(b->ledgerName)}, {"name", b->name}, {"bill_name", b->name},
                    {"customer_name", b->ledgerName}, {"company_guid", ask.company}, {"bill_date", b->date},
                    {"due_date", due}, {"days_overdue", late}, {"value", rupees(b->remaining())}, {"bills", 1}});
  }
  return rankByValue(std::move(rows), Json{{"as_on_date", ask.to}}, "overdue");
}

// The cash and bank shelf's balances on the period's last day, one row per account, and its money in and
// out by month: the same figures as the shelf's own answers.
Json cashBankBalancesAnswer(pg_conn* conn, const Ask& ask) {
  const Json balances = cloud_standin::cashBankBalances(
      conn, Json{{"report_id", ask.question}, {"company_guid", ask.company}, {"as_on", ask.to}}, {});
  std::vector<Json> rows;
  for (const Json& group : balances["groups"])
    for (const Json& a : group["accounts"]) {
      const double amount = a.contains("display_amount") ? a["display_amount"].get<double>() : 0.0;
      rows.push_back({{"ledger_guid", a["ledger_guid"]}, {"name", a["ledger_name"]}, {"root_group", a["root_group"]},
                      {"company_guid", ask.company}, {"value", a.value("direction", "Dr") == "Cr" ? -amount : amount}});
    }
  // The shares are of the money held: an overdrawn account owes rather than holds.
  return sharesOfWhatIsHeld(rankByValue(std::move(rows), Json{{"as_on_date", ask.to}}, "balance"));
}

Json cashBankFlowAnswer(pg_conn* conn, const Ask& ask) {
  const Json summary = cloud_standin::cashBankPeriodSummary(
      conn, Json{{"company_guid", ask.company}, {"from_date", ask.from}, {"to_date", ask.to}, {"money_scope", "all"}}, {});
  std::vector<Json> rows;
  for (const Json& m : summary["months"])
    if (m.value("state", "") == "available")
      rows.push_back({{"month", m["month"]}, {"name", m["month"]}, {"company_guid", ask.company},
                      {"money_in", m["money_in"]}, {"money_out", m["money_out"]}, {"value", m["net"]}});
  Json answer = rankByValue(std::move(rows), Json{{"money_in", summary["money_in"]}}, "net");
  // Months read in their order, not ranked by their net.
  std::sort(answer["rows"].begin(), answer["rows"].end(),
            [](const Json& a, const Json& b) { return a["month"].get<std::string>() < b["month"].get<std::string>(); });
  for (Json& row : answer["rows"]) row.erase("rank");
  return answer;
}

void addRegistryQuestions(QuestionCatalogue& c) {
  c.questions["sales.customers.top"] = {
      {"compute", "customers"},
      {"question", renamed(customersQuestion("sales.customers.top"), "sales.customers.top", "Who are my top customers?",
                           "Sales by customer", "Net sales of each customer in the period, from sales vouchers.")}};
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
  c.questions["stock.closing"] = {
      {"compute", "stock_closing"},
      {"question", plainListQuestion("stock.closing", "What is my closing stock?", "Closing stock",
                                     "Closing quantity and value of each stock item.",
                                     {"name", "quantity", "unit", "value", "contribution_pct"}, "closing_value",
                                     "Closing value at cost on the period's last day.", "No stock held on this day.")}};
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
  c.questions["cash_bank.period_summary.v1"] = {
      {"compute", "cash_bank_flow"},
      {"question", plainListQuestion("cash_bank.period_summary.v1", "How much came in and went out?", "Cash flow",
                                     "Money in and out by month, transfers left out.",
                                     {"name", "money_in", "money_out", "value"}, "net",
                                     "Money received less money paid in the period.", "No money moved in this period.")}};
  c.questions["receivables.chase_rule"] = {
      {"compute", "none"},
      {"unavailable_reason", "Needs an owner's rule on which customers to chase."},
      {"question", plainListQuestion("receivables.chase_rule", "Whom should I chase first?", "Chase order",
                                     "Needs an owner's rule on which customers to chase.", {"name", "value"}, "outstanding",
                                     "Open customer bills.", "No open customer bills.")}};
}

// ---- drills -----------------------------------------------------------------------------------------------

Json drillReply(Json block, Json rows, std::int64_t total, std::int64_t parentTotal, const Ask& ask) {
  Json answer{{"total", rupees(total)},
              {"share_pct", parentTotal ? round2(100.0 * double(total) / double(parentTotal)) : 0.0},
              {"voucher_count", std::int64_t(rows.size())},
              {"selections", echo(ask)}};
  return Json{{"drill", std::move(block)},
              {"rows", std::move(rows)},
              {"answer", std::move(answer)},
              {"hero", {{"measure", "value"}}},
              {"information",
               {{"rows.voucher_number", {{"info", "The voucher's number in Tally."}}},
                {"rows.voucher_type", {{"info", "The voucher type as named in Tally."}}},
                {"rows.value", {{"info", "Net sales of the voucher before tax."}, {"unit", "INR"}}}}}};
}

Json voucherRow(const SaleVoucher& v, std::int64_t value) {
  return Json{{"voucher_guid", v.guid}, {"voucher_number", v.number}, {"date", v.date}, {"voucher_type", v.type},
              {"customer", v.party}, {"value", rupees(value)}};
}

// What the answer's value shares are shares of, in paise. A drill gives its share on the same base, so one
// label ("of item sales") means one figure from the answer's row down to a bill's item lines.
std::int64_t shareBase(Books& books, const std::string& kind, const Ask& ask, const std::vector<SaleVoucher>& vs) {
  std::int64_t base = 0;
  if (kind == "customer_items") {
    const std::string customer = chosenCustomer(ask);
    std::vector<SaleVoucher> own;
    for (const SaleVoucher& v : vs)
      if (v.partyGuid == customer) own.push_back(v);
    for (const ItemLine& l : books.itemLines(own)) base += l.value;
  } else if (kind == "average_rate" || kind == "items_quantity") {
    std::int64_t missing = 0;
    std::string measure = selected(ask, "measure");
    if (measure != "quantity" && measure != "rate") measure = "value";
    const std::string unit = kind == "average_rate" ? selected(ask, "unit") : std::string();
    for (const auto& [k, t] : itemTallies(books, missing))
      if (measure == "value" || unit.empty() || k.first == unit) base += t.value;
  } else {
    for (const SaleVoucher& v : vs) base += v.net;
  }
  return base;
}

// The item lines of one voucher of the period.
Json itemLinesDrill(Books& books, const Ask& ask) {
  std::vector<SaleVoucher> vs = books.vouchers();
  vs.erase(std::remove_if(vs.begin(), vs.end(), [&](const SaleVoucher& v) { return v.guid != ask.identity; }), vs.end());
  Json rows = Json::array();
  std::int64_t total = 0;
  for (const ItemLine& l : books.itemLines(vs)) {
    Json row{{"voucher_guid", l.voucher}, {"stock_item_name", l.item}, {"value", rupees(l.value)}, {"unit", l.unit},
             {"date", vs.front().date}, {"d", vs.front().date}, {"voucher_number", vs.front().number},
             {"customer", vs.front().party}};
    row["quantity"] = l.quantity ? Json(*l.quantity) : Json(nullptr);
    row["quantities"] = l.quantity ? Json::array({{{"quantity", *l.quantity}, {"unit", l.unit}}}) : Json::array();
    total += l.value;
    rows.push_back(std::move(row));
  }
  Json reply = drillReply(lineDrill(), std::move(rows), total, vs.empty() ? 0 : shareBase(books, compute(ask), ask, books.vouchers()), ask);
  if (vs.empty()) reply["unavailable_reason"] = "This voucher is not a sales voucher of the period.";
  return reply;
}

Json orderDrill(Books& books, const Ask& ask) {
  std::map<std::string, SaleVoucher> bills;
  const std::vector<OrderFill> fills = orderFills(books, bills);
  const auto it = std::find_if(fills.begin(), fills.end(), [&](const OrderFill& f) { return f.order.guid == ask.identity; });
  Json block = text(*ask.entry, "compute") == "order_service_time" ? orderServiceQuestion()["drill"] : Json();
  if (it == fills.end()) {
    Json reply = drillReply(block, Json::array(), 0, 0, ask);
    reply["unavailable_reason"] = "This order is not in the period.";
    return reply;
  }
  const OrderFill& f = *it;
  Json rows = Json::array();
  Json snapshotRows = Json::array();
  std::int64_t total = 0;
  for (const Json& line : f.lines) {
    const auto q = quantityOf(text(line, "billed_qty").empty() ? text(line, "actual_qty") : text(line, "billed_qty"), text(line, "unit"));
    const std::int64_t value = std::llabs(paise(line, "amount"));
    total += value;
    Json row{{"stock_item_name", text(line, "stock_item_name")}, {"ordered_quantity", q ? q->first : 0.0},
             {"unit", q ? q->second : text(line, "unit")}, {"recorded_value", rupees(value)}, {"value", rupees(value)},
             {"d", f.order.date}, {"fulfilled_date", f.fulfilled}, {"voucher_guid", f.order.guid}};
    snapshotRows.push_back({{"stock_item_name", row["stock_item_name"]}, {"ordered_quantity", row["ordered_quantity"]},
                            {"unit", row["unit"]}, {"recorded_value", row["recorded_value"]}});
    rows.push_back(std::move(row));
  }
  Json ledgerRows = Json::array();
  std::optional<std::int64_t> orderTotal;
  for (const Json& l : books.linesOf("voucher_ledger_entries", f.order.guid)) {
    ledgerRows.push_back({{"ledger_name", text(l, "ledger_name")}, {"amount", rupees(paise(l, "amount"))}});
    if (flagged(l, "is_party_ledger")) orderTotal = orderTotal ? std::optional<std::int64_t>() : std::llabs(paise(l, "amount"));
  }
  Json documents = Json::array();
  documents.push_back({{"kind", "Sales Order"}, {"voucher_number", f.order.number}, {"voucher_date", f.order.date},
                       {"voucher_guid", f.order.guid}, {"destination", "order_snapshot"}, {"ledger_rows", ledgerRows}});
  for (const std::string& guid : f.bills) {
    const SaleVoucher& b = bills[guid];
    documents.push_back({{"kind", "Sales"}, {"voucher_number", b.number}, {"voucher_date", b.date},
                         {"voucher_guid", b.guid}, {"destination", "sales_bill_snapshot"}});
  }
  Json reply = drillReply(block, std::move(rows), total, total, ask);
  reply["answer"]["service_days"] = f.fulfilled.empty() ? Json(nullptr) : Json(std::max(0, daysBetween(f.order.date, f.fulfilled)));
  reply["answer"]["linked_documents"] = std::move(documents);
  if (!(ask.entry->contains("order_snapshot") && (*ask.entry)["order_snapshot"] == false))
    reply["answer"]["order_snapshot"] = {{"customer_name", f.order.party}, {"voucher_number", f.order.number},
                                         {"voucher_date", f.order.date}, {"voucher_type", f.order.type},
                                         {"total", orderTotal ? Json(rupees(*orderTotal)) : Json(nullptr)},
                                         {"rows", snapshotRows}, {"ledger_rows", ledgerRows}};
  return reply;
}

// ---- items by quantity sold, and returned items ----------------------------------------------------------
// Sales add and Credit Notes subtract, per item and unit, only where a line's quantity reads; a line whose
// quantity does not read is counted apart. Returns are Credit Notes of outside parties (customers).

struct ItemSold {
  std::string key, name, unit;
  bool linked = false;
  double gross = 0, returned = 0;
  std::int64_t missingSales = 0, missingReturns = 0;
  double net() const { return gross - returned; }
};

// A sales line without a linked stock item is known by this key, built from its name.
std::string sourceLineKey(const std::string& item) { return "line:" + item; }

std::vector<ItemSold> itemsSold(Books& books, std::int64_t& missingLines) {
  std::vector<SaleVoucher> vs = books.vouchers();
  std::erase_if(vs, [](const SaleVoucher& v) { return v.root != "Sales" && v.root != "Credit Note"; });
  std::map<std::string, const SaleVoucher*> byGuid;
  for (const SaleVoucher& v : vs) byGuid[v.guid] = &v;
  std::map<std::pair<std::string, std::string>, ItemSold> by;
  for (const ItemLine& l : books.itemLines(vs)) {
    const bool note = byGuid.at(l.voucher)->root == "Credit Note";
    // A Credit Note counts only against an outside party.
    if (note && !books.isCustomer(byGuid.at(l.voucher)->partyGuid)) continue;
    ItemSold& t = by[{l.unit, l.itemGuid}];
    t.key = l.itemGuid;
    t.name = l.item;
    t.unit = l.unit;
    t.linked = l.linked;
    if (!l.quantity) {
      ++(note ? t.missingReturns : t.missingSales);
      if (!note) ++missingLines;
      continue;
    }
    (note ? t.returned : t.gross) += *l.quantity;
  }
  std::vector<ItemSold> out;
  for (auto& [k, t] : by) out.push_back(std::move(t));
  return out;
}

Json topByQuantityQuestion() {
  Json q = itemsQuestion();
  q["id"] = "sales.items.top_by_quantity";
  q["wording"] = "Which items sold the most by quantity?";
  q["basis_line"] = "Quantity sold less recorded Credit Note quantities, one ranking per unit.";
  q["states"]["zero"] = "No item was sold with a readable quantity in this period.";
  q["states"]["partial"] = "Some sales lines have no readable quantity; the ranking counts recorded quantities only.";
  q["negative_state"] = "Returns exceeded sales";
  q["list"]["row_fields"] = {"rank", "name", "quantity", "unit"};
  q["list"]["visible_value_field"] = "quantity";
  q["drill"] = voucherDrill("item_key");
  q["drill"]["quantity_field"] = "quantity";
  q["drill"]["unit_field"] = "unit";
  return q;
}

Json topByQuantityAnswer(Books& books, const Ask& ask) {
  std::int64_t missing = 0;
  const std::vector<ItemSold> sold = itemsSold(books, missing);
  const bool lowest = selected(ask, "order") == "lowest";
  std::map<std::string, std::vector<const ItemSold*>> units;
  for (const ItemSold& t : sold)
    if (t.gross != 0 || t.returned != 0) units[t.unit].push_back(&t);
  Json groups = Json::array();
  for (auto& [unit, items] : units) {
    std::sort(items.begin(), items.end(), [&](const ItemSold* a, const ItemSold* b) {
      if (a->net() != b->net()) return lowest ? a->net() < b->net() : a->net() > b->net();
      return a->name < b->name;
    });
    double total = 0;
    for (const ItemSold* t : items) total += t->net();
    Json rows = Json::array();
    std::int64_t rank = 0;
    for (const ItemSold* t : items) {
      Json row{{"rank", ++rank}, {"name", t->name}, {"quantity", t->net()}, {"unit", unit}, {"company_guid", books.company()},
               {"gross_sales_quantity", t->gross}, {"customer_return_quantity", t->returned},
               {"missing_quantity_lines", t->missingSales}, {"missing_customer_return_quantity_lines", t->missingReturns},
               {"share_pct", total ? round2(100.0 * t->net() / total) : 0.0}, {"drill_available", true}};
      if (t->linked) row["item_key"] = t->key;
      else row["source_line_key"] = sourceLineKey(t->name);
      if (t->net() < 0) row["quantity_state"] = "returns_exceeded_sales";
      rows.push_back(std::move(row));
    }
    groups.push_back({{"unit", unit}, {"total_quantity", total}, {"highest_item", items.front()->name},
                      {"highest_quantity", items.front()->net()}, {"rows", std::move(rows)}});
  }
  const char* state = groups.empty() ? "zero" : missing ? "partial" : "ready";
  Json answer{{"state", state}, {"unit_groups", groups}, {"order", lowest ? "lowest" : "highest"},
              {"summary", {{"units", Json::array()}, {"missing_quantity_lines", missing}}}, {"hero", {{"measure", "quantity"}}}};
  for (const Json& g : groups) answer["summary"]["units"].push_back({{"unit", g["unit"]}});
  return answer;
}

// The Sales and Credit Notes behind one ranked item in one unit: each voucher with the item's quantity per unit.
Json topByQuantityDrill(Books& books, const Ask& ask, const Json& block) {
  const std::string source = selected(ask, "source_line_key");
  const std::string unit = selected(ask, "unit");
  if (ask.identity.empty() && source.empty())
    throw IngestRefusalError(400, "invalid_request", "identity or source_line_key is required for an item's vouchers.");
  std::vector<SaleVoucher> vs = books.vouchers();
  std::erase_if(vs, [&](const SaleVoucher& v) {
    return v.root != "Sales" && (v.root != "Credit Note" || !books.isCustomer(v.partyGuid));
  });
  std::map<std::string, const SaleVoucher*> byGuid;
  for (const SaleVoucher& v : vs) byGuid[v.guid] = &v;
  struct Entry {
    std::map<std::string, double> units;
    std::int64_t missing = 0, value = 0;
  };
  std::map<std::string, Entry> per;
  std::vector<std::string> order;
  for (const ItemLine& l : books.itemLines(vs)) {
    const bool match = ask.identity.empty() ? !l.linked && sourceLineKey(l.item) == source : l.linked && l.itemGuid == ask.identity;
    if (!match || (!unit.empty() && l.unit != unit)) continue;
    if (!per.count(l.voucher)) order.push_back(l.voucher);
    Entry& e = per[l.voucher];
    e.value += l.value;
    if (l.quantity) e.units[l.unit] += *l.quantity;
    else ++e.missing;
  }
  Json rows = Json::array();
  std::int64_t total = 0;
  for (const std::string& g : order) {
    const SaleVoucher& v = *byGuid.at(g);
    const Entry& e = per[g];
    Json units = Json::array();
    for (const auto& [u, q] : e.units) units.push_back({{"unit", u}, {"quantity", q}});
    Json row = voucherRow(v, e.value);
    row["voucher_root"] = v.root;
    row["units"] = std::move(units);
    row["missing_quantity_lines"] = e.missing;
    rows.push_back(std::move(row));
    total += e.value;
  }
  return drillReply(block, std::move(rows), total, total, ask);
}

// Returned items: per item and unit the recorded Credit Note quantity, and apart the items whose Credit Notes
// carry a value with no quantity.
Json returnsQuantityAnswer(Books& books, const Ask&) {
  std::vector<SaleVoucher> vs = books.vouchers("Credit Note");
  std::erase_if(vs, [&](const SaleVoucher& v) { return !books.isCustomer(v.partyGuid); });
  struct Back {
    std::string key, name, unit;
    double quantity = 0;
    std::set<std::string> bills;
  };
  std::map<std::pair<std::string, std::string>, Back> withQuantity;
  std::map<std::string, std::int64_t> valueOf;  // the item's value over every line, all units
  std::map<std::string, Back> unknown;
  std::map<std::string, std::int64_t> unknownValue;
  for (const ItemLine& l : books.itemLines(vs)) {
    const std::int64_t value = -l.value;  // a Credit Note's line is stored against the item
    if (l.quantity) {
      Back& b = withQuantity[{l.itemGuid, l.unit}];
      b.key = l.itemGuid;
      b.name = l.item;
      b.unit = l.unit;
      b.quantity += *l.quantity;
      b.bills.insert(l.voucher);
      valueOf[l.itemGuid] += value;
    } else {
      Back& b = unknown[l.itemGuid];
      b.key = l.itemGuid;
      b.name = l.item;
      b.bills.insert(l.voucher);
      unknownValue[l.itemGuid] += value;
    }
  }
  std::vector<const Back*> ranked;
  for (const auto& [k, b] : withQuantity) ranked.push_back(&b);
  std::sort(ranked.begin(), ranked.end(), [](const Back* a, const Back* b) {
    return a->quantity != b->quantity ? a->quantity > b->quantity : a->name < b->name;
  });
  Json rows = Json::array();
  std::int64_t total = 0, rank = 0;
  for (const Back* b : ranked)
    rows.push_back({{"rank", ++rank}, {"item", b->name}, {"name", b->name}, {"item_key", b->key}, {"unit", b->unit},
                    {"quantity", b->quantity}, {"return_bills", std::int64_t(b->bills.size())},
                    {"return_value", rupees(valueOf[b->key])}, {"value", rupees(valueOf[b->key])}, {"company_guid", books.company()}});
  for (const auto& [k, v] : valueOf) total += v;
  for (const auto& [k, v] : unknownValue) total += v;
  for (Json& row : rows)
    row["contribution_pct"] = total ? round2(100.0 * json::number(row, "return_value").value_or(0) * 100.0 / double(total)) : 0.0;
  std::vector<const Back*> unknownRows;
  for (const auto& [k, b] : unknown) unknownRows.push_back(&b);
  std::sort(unknownRows.begin(), unknownRows.end(), [&](const Back* a, const Back* b) {
    return unknownValue[a->key] != unknownValue[b->key] ? unknownValue[a->key] > unknownValue[b->key] : a->name < b->name;
  });
  Json noQuantity = Json::array();
  for (const Back* b : unknownRows) {
    noQuantity.push_back({{"item", b->name}, {"item_key", b->key}, {"return_bills", std::int64_t(b->bills.size())},
                          {"return_value", rupees(unknownValue[b->key])}});
  }
  return Json{{"state", rows.empty() && noQuantity.empty() ? "zero" : "ready"}, {"selected_measure", "quantity"},
              {"total_value", rupees(total)}, {"rows", std::move(rows)}, {"quantity_unknown_rows", std::move(noQuantity)}};
}

// One returned item: its parties, and its Credit Notes (one party's with `counterparty_key`).
Json returnsDrill(Books& books, const Ask& ask) {
  std::vector<SaleVoucher> vs = books.vouchers("Credit Note");
  std::erase_if(vs, [&](const SaleVoucher& v) { return !books.isCustomer(v.partyGuid); });
  std::map<std::string, const SaleVoucher*> byGuid;
  for (const SaleVoucher& v : vs) byGuid[v.guid] = &v;
  const auto party = ask.selections.find("counterparty_key");
  const bool oneParty = party != ask.selections.end();
  const std::string partyKey = oneParty && party->is_string() ? party->get<std::string>() : std::string();
  struct Note {
    std::map<std::string, double> units;
    std::int64_t value = 0, missing = 0;
  };
  struct Party {
    std::string name;
    std::set<std::string> bills;
    std::map<std::string, double> units;
    std::int64_t value = 0, missing = 0;
  };
  std::map<std::string, Note> notes;
  std::vector<std::string> noteOrder, partyOrder;
  std::map<std::string, Party> parties;
  for (const ItemLine& l : books.itemLines(vs)) {
    if (l.itemGuid != ask.identity) continue;
    const SaleVoucher& v = *byGuid.at(l.voucher);
    const std::int64_t value = -l.value;
    if (!parties.count(v.partyGuid)) partyOrder.push_back(v.partyGuid);
    Party& p = parties[v.partyGuid];
    p.name = v.party;
    p.bills.insert(v.guid);
    p.value += value;
    if (l.quantity) p.units[l.unit] += *l.quantity;
    else ++p.missing;
    if (oneParty && v.partyGuid != partyKey) continue;
    if (!notes.count(v.guid)) noteOrder.push_back(v.guid);
    Note& n = notes[v.guid];
    n.value += value;
    if (l.quantity) n.units[l.unit] += *l.quantity;
    else ++n.missing;
  }
  std::stable_sort(partyOrder.begin(), partyOrder.end(),
                   [&](const std::string& a, const std::string& b) { return parties[a].value > parties[b].value; });
  Json partyRows = Json::array();
  for (const std::string& g : partyOrder) {
    const Party& p = parties[g];
    Json units = Json::array();
    for (const auto& [u, q] : p.units) units.push_back({{"unit", u}, {"return_quantity", q}});
    partyRows.push_back({{"party", p.name}, {"counterparty_key", g}, {"return_bills", std::int64_t(p.bills.size())},
                         {"return_value", rupees(p.value)}, {"units", std::move(units)}, {"missing_quantity_lines", p.missing}});
  }
  Json rows = Json::array();
  std::int64_t total = 0;
  for (const std::string& g : noteOrder) {
    const SaleVoucher& v = *byGuid.at(g);
    const Note& n = notes[g];
    Json units = Json::array();
    for (const auto& [u, q] : n.units) units.push_back({{"unit", u}, {"quantity", q}});
    Json row = voucherRow(v, n.value);
    row["return_value"] = rupees(n.value);
    row["units"] = std::move(units);
    row["missing_quantity_lines"] = n.missing;
    rows.push_back(std::move(row));
    total += n.value;
  }
  Json block = voucherDrill("item_key");
  Json reply = drillReply(std::move(block), std::move(rows), total, total, ask);
  reply["answer"]["party_rows"] = std::move(partyRows);
  if (parties.empty()) reply["unavailable_reason"] = "This item has no Credit Notes of outside parties in this period.";
  return reply;
}

QuestionCatalogue sampleCatalogue() {
  QuestionCatalogue c;
  addRegistryQuestions(c);
  c.questions["sales.customers.net_sales"] = {{"compute", "customers"}, {"question", customersQuestion("sales.customers.net_sales")}};
  c.questions["sales.items.by_quantity"] = {{"compute", "items_quantity"}, {"question", itemsQuestion()}};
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
    Json q = plainListQuestion(id, wording, "Items", "Taxable item value, net of Credit Notes", std::move(rowFields),
                               "total_value", "Item-line value before tax.", "No item sales in this period.");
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
    c.questions[id] = {{"compute", "compose_items"}, {"variant", variant}, {"question", std::move(q)}};
  }
  c.questions["sales.items.top_by_quantity"] = {{"compute", "top_by_quantity"}, {"question", topByQuantityQuestion()}};
  c.questions["sales.order_service_time"] = {{"compute", "order_service_time"}, {"question", orderServiceQuestion()}};

  // Presentation variants.
  Json top = customersQuestion("sales.customers.top30");
  c.questions["sales.customers.top30"] = {{"compute", "customers"}, {"limit", 30}, {"question", top}};
  Json noList = customersQuestion("sales.customers.no_list");
  noList.erase("list");
  c.questions["sales.customers.no_list"] = {{"compute", "customers"}, {"question", noList}};
  c.questions["sales.customers.unavailable"] = {
      {"compute", "none"},
      {"unavailable_reason", "Sales by customer need the sales ledgers to be mapped first."},
      {"question", customersQuestion("sales.customers.unavailable")}};
  Json comparison = customersQuestion("sales.customers.vs_previous");
  comparison["selections"] = {{"previous_from_date", {{"required", true}}}, {"previous_to_date", {{"required", true}}}};
  c.questions["sales.customers.vs_previous"] = {{"compute", "customers"}, {"question", comparison}};
  Json directory = customersQuestion("sales.customers.directory");
  directory["search"] = {{"returned_rows_search", true},
                         {"all_master_items_search", true},
                         {"directory_lookup",
                          {{"company_field", "company_guid"},
                           {"directory_identity_field", "ledger_guid"},
                           {"answer_identity_field", "ledger_guid"},
                           {"unresolved_identity_field", "customer_name"},
                           {"no_answer_row_state", "No sales in this period"}}}};
  c.questions["sales.customers.directory"] = {{"compute", "customers"}, {"directory", true}, {"question", directory}};
  c.questions["sales.customer.items.foreign"] = {
      {"compute", "customer_items"}, {"foreign_subject", true}, {"question", customerItemsQuestion()}};
  c.questions["sales.customers.own_branch"] = {
      {"compute", "customers"}, {"own_branch", true}, {"question", customersQuestion("sales.customers.own_branch")}};
  return c;
}

Json answer(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request,
            const cloud_standin::SalesDashboardSwitches& sales, const cloud_standin::HomeFiguresSwitches& home) {
  const Ask ask = readAsk(catalogue, request, false);
  Json reply{{"question", (*ask.entry)["question"]}, {"answer", nullptr}};
  const std::string kind = compute(ask);
  if (kind == "none") {
    reply["unavailable_reason"] = text(*ask.entry, "unavailable_reason");
    return reply;
  }
  if (kind == "expenses_money_went") {
    Json answer = cloud_standin::expensesMoneyWent(conn, ask.company, ask.from, ask.to, reply["question"], home);
    answer["selections"] = echo(ask);
    reply["answer"] = std::move(answer);
    return reply;
  }
  if (kind == "money_expenses") {
    Json answer = cloud_standin::expenseQuestionAnswer(conn, text(*ask.entry, "variant"), ask.company, ask.from, ask.to,
                                                       ask.selections);
    answer["selections"] = echo(ask);
    reply["answer"] = std::move(answer);
    return reply;
  }
  if (kind == "fixed") {
    // A test's own rows, answered as they stand with the request echoed.
    Json fixed = (*ask.entry)["answer"];
    fixed["selections"] = echo(ask);
    reply["answer"] = std::move(fixed);
    return reply;
  }
  // A question that compares answers nothing until the earlier period is chosen.
  const Json& question = (*ask.entry)["question"];
  if (const auto sel = question.find("selections"); sel != question.end() && sel->is_object())
    if (const auto prev = sel->find("previous_from_date"); prev != sel->end() && prev->is_object() &&
                                                          prev->value("required", false) == true)
      if (selected(ask, "previous_from_date").empty() || selected(ask, "previous_to_date").empty()) return reply;
  if (kind == "active_without_sales") {
    Json answer = cloud_standin::itemsWithoutSalesAnswer(conn, ask.company, ask.from, ask.to);
    answer["selections"] = echo(ask);
    reply["answer"] = std::move(answer);
    return reply;
  }
  Books books(conn, ask.company, ask.from, ask.to);
  std::string unavailable;
  Json answer = kind == "customers"            ? customersAnswer(books, ask)
                : kind == "latest_bill"        ? latestBillAnswer(books, ask, unavailable)
                : kind == "stock_closing"      ? stockClosingAnswer(conn, ask)
                : kind == "receivables_ageing" ? receivablesAgeingAnswer(conn, books, ask)
                : kind == "overdue_bills"      ? overdueBillsAnswer(conn, books, ask)
                : kind == "cash_bank_balances" ? cashBankBalancesAnswer(conn, ask)
                : kind == "cash_bank_flow"     ? cashBankFlowAnswer(conn, ask)
                : kind == "items_quantity"     ? itemsQuantityAnswer(books, ask)
                : kind == "average_rate" && !selected(ask, "item_key").empty() ? composeItemsAnswer(books, ask, "rate")
                : kind == "average_rate"       ? averageRateAnswer(books, ask)
                : kind == "top_by_quantity"    ? topByQuantityAnswer(books, ask)
                : kind == "compose_items" && text(*ask.entry, "variant") == "returns" && selected(ask, "measure") == "quantity"
                    ? returnsQuantityAnswer(books, ask)
                : kind == "compose_items"      ? composeItemsAnswer(books, ask, text(*ask.entry, "variant"))
                : kind == "customer_items"     ? customerItemsAnswer(books, ask, unavailable)
                : kind == "order_service_time" ? orderServiceAnswer(books)
                                               : throw IngestRefusalError(404, "not_found", "No such question.");
  if (answer.is_object()) {
    answer["selections"] = echo(ask);
    const std::string unsent = sales.echoUnsentScopeKey;
    const bool itemAnswer = kind == "compose_items" || (kind == "average_rate" && !selected(ask, "item_key").empty());
    if (itemAnswer && !unsent.empty() && !ask.selections.contains(unsent)) answer["selections"][unsent] = "unsent";
    reply["answer"] = std::move(answer);
  } else {
    reply["unavailable_reason"] = unavailable;
  }
  if (flagged(*ask.entry, "directory")) {
    Json dir = Json::array();
    for (const Json* c : books.customers())
      dir.push_back({{"company_guid", ask.company}, {"ledger_guid", text(*c, "ledger_guid")},
                     {"customer_name", text(*c, "name")}});
    reply["search_directory"] = std::move(dir);
  }
  return reply;
}

Json drill(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request) {
  const Ask ask = readAsk(catalogue, request, true);
  const std::string kind = compute(ask);
  const Json& question = (*ask.entry)["question"];
  if (kind == "money_expenses" || kind == "expenses_money_went")
    return cloud_standin::expenseDrill(conn, ask.question, ask.company, ask.from, ask.to, ask.identity, ask.drillKind,
                                       ask.selections);
  if (kind == "none" || !question.contains("drill"))
    return Json{{"drill", lineDrill()}, {"unavailable_reason", "This answer offers no drill."}};
  Books books(conn, ask.company, ask.from, ask.to);
  if (ask.drillKind == "voucher") return itemLinesDrill(books, ask);
  if (kind == "top_by_quantity") return topByQuantityDrill(books, ask, question["drill"]);
  if (kind == "compose_items" && text(*ask.entry, "variant") == "returns") {
    if (ask.identity.empty()) throw IngestRefusalError(400, "invalid_request", "identity is required for a row's drill.");
    return returnsDrill(books, ask);
  }
  if (kind == "order_service_time") return orderDrill(books, ask);
  if (ask.identity.empty() && ask.drillKind == "row")
    throw IngestRefusalError(400, "invalid_request", "identity is required for a row's drill.");

  std::vector<SaleVoucher> vs = books.vouchers();
  // An item's sales bills as the stock dashboard's selling rows count them: Sales less Credit Notes.
  if (kind == "compose_items" && text(*ask.entry, "variant") == "by_value")
    std::erase_if(vs, [](const SaleVoucher& v) { return v.root != "Sales" && v.root != "Credit Note"; });
  const std::int64_t parentTotal = shareBase(books, kind, ask, vs);
  Json block = question["drill"];
  Json rows = Json::array();
  std::int64_t total = 0;
  const bool byCustomer = kind == "customers" || (kind == "customer_items" && ask.drillKind == "hero");
  if (byCustomer || ask.drillKind == "hero") {
    const std::string party = kind == "customer_items" ? chosenCustomer(ask) : ask.identity;
    for (const SaleVoucher& v : vs) {
      if (ask.drillKind == "row" || kind == "customer_items")
        if (v.partyGuid != party) continue;
      rows.push_back(voucherRow(v, v.net));
      total += v.net;
    }
  } else {
    // An item's drill: the vouchers that sold it, each with the value and quantity of its lines of the item.
    const bool oneCustomer = kind == "customer_items" || (kind == "compose_items" && text(*ask.entry, "variant") == "for_customer");
    const std::string customer = oneCustomer ? chosenCustomer(ask) : std::string();
    const std::string unit = selected(ask, "unit");
    std::map<std::string, const SaleVoucher*> byGuid;
    for (const SaleVoucher& v : vs) byGuid[v.guid] = &v;
    std::map<std::string, std::pair<std::int64_t, double>> perVoucher;
    std::vector<std::string> order;
    for (const ItemLine& l : books.itemLines(vs)) {
      if (l.itemGuid != ask.identity) continue;
      if (!customer.empty() && byGuid[l.voucher]->partyGuid != customer) continue;
      if (!unit.empty() && kind == "average_rate" && selected(ask, "measure") != "value" && l.unit != unit) continue;
      if (!perVoucher.count(l.voucher)) order.push_back(l.voucher);
      auto& [value, quantity] = perVoucher[l.voucher];
      value += l.value;
      if (l.quantity) quantity += l.value < 0 ? -*l.quantity : *l.quantity;
    }
    for (const std::string& g : order) {
      Json row = voucherRow(*byGuid[g], perVoucher[g].first);
      row["quantity"] = perVoucher[g].second;
      rows.push_back(std::move(row));
      total += perVoucher[g].first;
    }
  }
  Json reply = drillReply(std::move(block), std::move(rows), total, parentTotal, ask);
  if (kind == "compose_items" && text(*ask.entry, "variant") == "for_customer" && ask.drillKind == "row") {
    // One customer's bills of an item, as the snapshot's item drill reads them: each bill's item value before
    // tax as "taxable_value", their sum as the hero's value.
    for (Json& row : reply["rows"]) row["taxable_value"] = row["value"];
    reply["hero"]["value"] = reply["answer"]["total"];
    reply["information"]["rows.taxable_value"] = {{"info", "The item's value on the bill before tax."}, {"unit", "INR"}};
  }
  if (kind == "items_quantity" && ask.drillKind == "row") {
    // Its answer's shares are of a unit's quantity: the item's quantity in the chosen unit (or its only one).
    std::int64_t missing = 0;
    const auto tallies = itemTallies(books, missing);
    std::string unit = selected(ask, "unit");
    std::set<std::string> itemUnits;
    for (const auto& [k, t] : tallies)
      if (t.key == ask.identity) itemUnits.insert(k.first);
    if (unit.empty() && itemUnits.size() == 1) unit = *itemUnits.begin();
    double mine = 0, all = 0;
    for (const auto& [k, t] : tallies)
      if (k.first == unit) {
        all += t.quantity;
        if (t.key == ask.identity) mine += t.quantity;
      }
    if (all)
      reply["answer"]["share_pct"] = round2(100.0 * mine / all);
    else
      reply["answer"].erase("share_pct");
  }
  return reply;
}

Json subjects(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request) {
  Json body = request;
  body["fromDate"] = "19000101";
  body["toDate"] = "29991231";
  const Ask ask = readAsk(catalogue, body, false);
  // The customer picker's list: every sales party, cash and bank marked.
  if (json::textOf(body, "questionId") == u"sales.items.top_for_customer" && !flagged(*ask.entry, "foreign_subject"))
    return cloud_standin::salesPartySubjects(conn, ask.company);
  const Json& question = (*ask.entry)["question"];
  if (!question.contains("subject")) return Json{{"unavailable_reason", "This question has no subject to choose."}};
  Books books(conn, ask.company, ask.from, ask.to);
  Json rows = Json::array();
  for (const Json* c : books.customers())
    rows.push_back({{"ledger_guid", text(*c, "ledger_guid")}, {"name", text(*c, "name")}, {"company_guid", ask.company}});
  // "foreign_subject": one choice of another company slips in.
  if (flagged(*ask.entry, "foreign_subject") && !rows.empty())
    rows.push_back({{"ledger_guid", "foreign-ledger"}, {"name", "Another Company's Customer"}, {"company_guid", "another-company"}});
  return Json{{"rows", std::move(rows)}};
}

}  // namespace qb_answers

namespace cloud_standin {

QuestionCatalogue sampleQuestionCatalogue() { return qb_answers::sampleCatalogue(); }
Json questionAnswer(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request, const SalesDashboardSwitches& sales,
                    const HomeFiguresSwitches& home) {
  return qb_answers::answer(conn, catalogue, request, sales, home);
}
Json questionDrill(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request) {
  return qb_answers::drill(conn, catalogue, request);
}
// The export twins: the same answer, with its rows as an export where the question has one.
Json questionAnswerExport(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request, const SalesDashboardSwitches& sales,
                          const ExpenseComparisonSwitches& comparison, const HomeFiguresSwitches& home) {
  Json reply = qb_answers::answer(conn, catalogue, request, sales, home);
  if (reply.contains("answer")) addExpenseComparisonExport(reply["answer"], json::toStd(json::textOf(request, "questionId")), comparison);
  return reply;
}
Json questionDrillExport(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request,
                         const ExpenseComparisonSwitches& comparison) {
  Json reply = qb_answers::drill(conn, catalogue, request);
  if (reply.contains("answer")) addExpenseComparisonExport(reply["answer"], json::toStd(json::textOf(request, "questionId")), comparison);
  return reply;
}
Json questionSubjects(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request) {
  return qb_answers::subjects(conn, catalogue, request);
}

void registerQuestionAnswerRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<QuestionCatalogue> catalogue) {
  using Call = std::function<Json(pg_conn*, const QuestionCatalogue&, const Json&)>;
  const auto route = [&standin, cloud, catalogue](const char* name, Call call) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [cloud, catalogue, call](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                       const auto refuse = [&](int status, const std::string& code, const std::string& message) {
                         r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
                       };
                       if (!cloud->workspaces) return refuse(403, "role_restricted", "No workspace is known here.");
                       if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
                         r->replyJson(refused->status, refused->envelope);
                         return;
                       }
                       const Json body = request.json();
                       const std::string company = json::string(body, "companyGuid").value_or(QString()).toStdString();
                       const std::string account = request.header("x-account-id").toStdString();
                       try {
                         const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
                         if (!holder.empty() && holder != account)
                           return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
                         r->replyJson(200, Json{{"ok", true}, {"data", call(cloud->store->connection(), *catalogue, body)}});
                       } catch (const IngestRefusalError& e) {
                         refuse(e.status, e.code, e.what());
                       }
                     });
  };
  // Each call reads this stand-in's own switches as it answers.
  const IngestCloud* own = cloud.get();
  const auto home = [own] { return own->homeFigures ? *own->homeFigures : HomeFiguresSwitches{}; };
  route("getFinalQuestionAnswer", [own, home](pg_conn* c, const QuestionCatalogue& q, const Json& r) {
    return questionAnswer(c, q, r, own->salesDashboard, home());
  });
  route("getFinalQuestionAnswerExport", [own, home](pg_conn* c, const QuestionCatalogue& q, const Json& r) {
    return questionAnswerExport(c, q, r, own->salesDashboard, own->expenseComparison, home());
  });
  route("getFinalQuestionDrill", &questionDrill);
  route("getFinalQuestionDrillExport", [own](pg_conn* c, const QuestionCatalogue& q, const Json& r) {
    return questionDrillExport(c, q, r, own->expenseComparison);
  });
  route("getFinalQuestionSubjects", &questionSubjects);
}

void wireQuestionAnswersRouteFile(CloudStandin& s, CloudRoutes& r) {
  if (!r.catalogue) {
    r.catalogue = std::make_shared<QuestionCatalogue>(sampleQuestionCatalogue());
    addHomeFigureQuestions(*r.catalogue);
    addMoneyCatalogueQuestions(*r.catalogue);
  }
  registerQuestionAnswerRoutes(s, r.ingest, r.catalogue);
}

}  // namespace cloud_standin
