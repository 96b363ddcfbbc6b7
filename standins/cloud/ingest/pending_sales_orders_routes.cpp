/*
 * Works out what is still to be delivered on sales orders up to a given day, and its value, by
 * setting sales against order lines read from the books. One shared reader checks the request,
 * loads the order lines, then runs through the sales to add up what was supplied and to note sales
 * that name no order. Three entry points build on it: a company-wide report, a typed list for one
 * ledger within a date window, and the lines of a single order. Nothing is cached or written, so
 * each call reads the database again and derives pending as ordered minus supplied.
 */
#include "standins/cloud/ingest/customer_vouchers_routes.h"
#include "standins/cloud/ingest/customer_vouchers_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

// ---- pending sales orders --------------------------------------------------------------------------------------

namespace pending_orders_rows {

using stored_rows::TextRow;

// Every inventory line of the counting sales orders (and, for the sales that supply them, of the sales) up to
// the day, with the batch lines' order references and due dates; of one party's orders alone when $3 names it
// (off the party's own voucher index, not every voucher of the books).
const char* const kOrderLinesSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'party_ledger_name', ''),"
    " l.id::text, coalesce(l.row->>'stock_item_name', ''), coalesce(l.row->>'billed_qty', l.row->>'actual_qty', ''),"
    " coalesce(l.row->>'rate', ''),"
    " (SELECT b.row->>'order_due_date' FROM books_stored($1, 'voucher_batch_allocations') b"
    "   WHERE b.scope = v.key AND b.row->>'stock_item_name' = l.row->>'stock_item_name'"
    "   AND coalesce(b.row->>'order_due_date', '') <> '' ORDER BY b.id LIMIT 1)"
    " FROM books_vouchers($1, '00000000', $2) v JOIN books_stored($1, 'voucher_inventory_entries') l"
    "  ON l.scope = v.key"
    " WHERE v.counts AND v.base_type = 'Sales Order'"
    "  AND ($3 = '' OR coalesce(v.row->>'party_ledger_name', '') = $3) ORDER BY v.row->>'date', v.id, l.id";

// What the sales up to the day supplied against each order number and item, and every sale by party and item.
const char* const kSalesLinesSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'party_ledger_name', ''), coalesce(l.row->>'stock_item_name', ''),"
    " coalesce(l.row->>'billed_qty', l.row->>'actual_qty', ''), coalesce(l.row->>'order_number', ''), l.tbl"
    " FROM books_vouchers($1, '00000000', $2) v JOIN ingest_rows l ON l.company_guid = $1"
    "  AND l.tbl IN ('voucher_inventory_entries', 'voucher_batch_allocations') AND l.scope = v.key"
    " WHERE v.counts AND v.voucher_class = 'sales' ORDER BY v.row->>'date', v.id, l.id";

// Skips ahead to the first digit, point or minus, drops commas, and stops at the first other
// character after that, so "1,200.50 Nos" gives 1200.5 and "50.00/Nos" gives 50. Text without a
// number gives 0, so a caller that must tell missing from zero has to test the text itself.
double leadingNumber(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && digits.empty())) digits += c;
    else if (c == ',' ) continue;
    else if (!digits.empty()) break;
  }
  return digits.empty() ? 0 : std::atof(digits.c_str());
}

// Takes whatever follows the last space, so "10 Nos" gives "Nos"; a quantity without a space has
// no unit and gives an empty string.
std::string unitOf(const std::string& qty) {
  const auto space = qty.find_last_of(' ');
  return space == std::string::npos ? std::string() : qty.substr(space + 1);
}

// Rounds to three decimals, then trims: 12.5 goes from "12.500" to "12.5".
std::string qtyText(double q) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", q);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The zero trimming stops at the point, so 100 becomes "100." and then "100", keeping its own
  // zeros.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// One order line joined with what the sales say about it. The first nine fields are filled by
// position from the columns of kOrderLinesSql, so the two must change together.
struct OrderLine {
  std::string order, date, number, party, key, item, qty, rate, due;
  // Both are in the unit of the order line's quantity text; no conversion is done between an
  // order's unit and a sale's.
  double ordered = 0, supplied = 0;
  std::string sale;  // a later same-item sale of the party naming no order
};

// Reads the order lines first, then makes one pass over the sales, testing each sales row against
// every order line. An empty ledger_guid means all parties. Bad input and an unknown ledger leave
// by exception, so an empty result means that no order lines were found.
std::vector<OrderLine> orderLines(pg_conn* conn, const Json& request, std::string* ledgerName) {
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const std::string asOn = json::toStd(json::textOf(request, "as_on"));
  // Dates are compared as text here and in the callers, which follows the calendar only when they
  // all have the same width.
  if (company.empty() || asOn.size() != 8)
    throw cloud_standin::IngestRefusalError(400, "invalid_request", "company_guid and as_on are required");
  const std::string ledgerGuid = json::toStd(json::textOf(request, "ledger_guid"));
  std::string party;
  if (!ledgerGuid.empty()) {
    const std::vector<TextRow> l = stored_rows::textRows(conn, customer_vouchers_rows::kLedgerSql, {company, ledgerGuid});
    if (l.empty()) throw cloud_standin::IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
    party = l[0][0].value_or("");
  }
  // The name is handed out before the orders are read, so it is set even when the ledger has none;
  // callers that don't need it pass nullptr.
  if (ledgerName) *ledgerName = party;
  std::vector<OrderLine> lines;
  for (const TextRow& r : stored_rows::textRows(conn, kOrderLinesSql, {company, asOn, party})) {
    OrderLine o{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                r[5].value_or(""), r[6].value_or(""), r[7].value_or(""), r[8].value_or(""), 0, 0, ""};
    if (!party.empty() && o.party != party) continue;
    o.ordered = leadingNumber(o.qty);
    lines.push_back(std::move(o));
  }
  // The sales only fill in order lines: with none (a customer without sales orders), every sale of the books
  // need not be read.
  if (lines.empty()) return lines;
  for (const TextRow& r : stored_rows::textRows(conn, kSalesLinesSql, {company, asOn})) {
    const std::string sale = r[0].value_or(""), date = r[1].value_or(""), buyer = r[2].value_or(""),
                      item = r[3].value_or(""), number = r[5].value_or(""), table = r[6].value_or("");
    const double qty = leadingNumber(r[4].value_or(""));
    for (OrderLine& o : lines) {
      if (o.item != item) continue;
      // Sales rows come from both the inventory and the batch table. Only batch rows count as
      // supply, because a delivery whose number stands in both would otherwise be added twice.
      if (!number.empty() && number == o.number && table == "voucher_batch_allocations") o.supplied += qty;
      // Sales rows arrive in date order, so the empty check keeps the earliest matching sale. This
      // is only a hint: the quantity is not taken off the order.
      if (number.empty() && table == "voucher_inventory_entries" && buyer == o.party && date >= o.date && o.sale.empty())
        o.sale = sale;
    }
  }
  return lines;
}

// Rounds to two decimals: 1.5 pending at "10.25/Nos" is 15.375 and gives 15.38. A blank rate
// counts as 0, so callers that report a missing rate test for it first.
Json lineValue(const OrderLine& o, double pending) {
  const double rate = leadingNumber(o.rate);
  return Json(std::round(pending * rate * 100.0) / 100.0);
}

}  // namespace pending_orders_rows

namespace cloud_standin {

Json pendingSalesOrders(pg_conn* conn, const Json& request) {
  using namespace pending_orders_rows;
  const std::vector<OrderLine> lines = orderLines(conn, request, nullptr);
  // These maps need a full pass before any row is built, since each row carries facts about its
  // whole order. The count covers every line, so an order of three lines with one fully supplied
  // still shows 3 on the other two.
  std::map<std::string, int> perOrder;
  std::map<std::string, bool> uniform;
  std::map<std::string, std::string> firstDue;
  for (const OrderLine& o : lines) {
    ++perOrder[o.order];
    // The first line sets the due date to compare with, and one different date, a blank one
    // included, turns the flag off for good.
    if (!firstDue.count(o.order)) firstDue[o.order] = o.due, uniform[o.order] = true;
    else if (firstDue[o.order] != o.due) uniform[o.order] = false;
  }
  Json rows = Json::array(), unavailable = Json::array();
  double total = 0;
  for (const OrderLine& o : lines) {
    const double pending = o.ordered - o.supplied;
    // Such lines are reported apart and stay out of the total. When both are missing, the rate is
    // the reason given.
    if (o.rate.empty() || o.due.empty()) {
      unavailable.push_back({{"voucher_number", o.number}, {"order_voucher_guid", o.order},
                             {"reason", o.rate.empty() ? "No rate recorded on the order line" : "No due date recorded"}});
      continue;
    }
    // Drops lines that are fully or over supplied: 10 ordered and 12 supplied gives -2, which must
    // not lower the total.
    if (pending <= 0) continue;
    Json v = lineValue(o, pending);
    // Adds the already rounded value, so the total agrees with the sum of the rows shown.
    total += v.get<double>();
    Json row{{"order_voucher_guid", o.order}, {"voucher_number", o.number}, {"customer_name", o.party},
             {"voucher_date", o.date}, {"order_item_line_count", perOrder[o.order]}, {"order_due_uniform", uniform[o.order]},
             {"due_date", o.due}, {"source_line_key", o.order + ":" + o.key}, {"stock_item_name", o.item},
             {"pending_value", v}, {"pending_quantity", qtyText(pending)}, {"unit", unitOf(o.qty)}};
    if (!o.sale.empty()) {
      row["possible_unlinked_sale"] = Json::array({"Sales", o.sale});
      row["unlinked_sale_warning"] = "A same-day or later Sales bill for this item names no order.";
    }
    rows.push_back(std::move(row));
  }
  // Echoes the request: absent dates come back as null, while ledger_guid appears only if it was
  // sent.
  Json selections{{"company_guid", request.value("company_guid", Json())}, {"from_date", request.value("from_date", Json())},
                  {"to_date", request.value("to_date", Json())}};
  if (request.contains("ledger_guid")) selections["ledger_guid"] = request["ledger_guid"];
  // Rounded once more, because adding two-decimal doubles can leave a tiny binary remainder.
  return Json{{"report_id", "sales.pending_orders"}, {"selections", selections}, {"state", "available"},
              {"rows", std::move(rows)}, {"unavailable_order_lines", std::move(unavailable)},
              {"pending_value", std::round(total * 100.0) / 100.0}};
}

// Packs its arguments into a request so that the same checks and matching apply, exceptions
// included. Unlike the report above, it keeps lines without a due date or rate.
std::vector<PendingOrderLine> pendingOrderLines(pg_conn* conn, const std::string& company, const std::string& ledgerGuid,
                                                const std::string& from, const std::string& asOn) {
  using namespace pending_orders_rows;
  std::vector<PendingOrderLine> out;
  for (const OrderLine& o : orderLines(conn, Json{{"company_guid", company}, {"ledger_guid", ledgerGuid}, {"as_on", asOn}}, nullptr)) {
    const double pending = o.ordered - o.supplied;
    // The window is on the order's date, both ends included. Supply still counts every sale up to
    // asOn, and an empty from sets no lower limit.
    if (pending <= 0 || o.date < from || o.date > asOn) continue;
    // Stays unset when the order line has no rate, so that an unknown value is not mistaken for
    // zero.
    std::optional<double> value;
    if (!o.rate.empty()) value = lineValue(o, pending).get<double>();
    // Filled by position, and most of the values are strings, so a swapped pair would still
    // compile.
    out.push_back({o.order, o.number, o.date, o.due, o.item, qtyText(pending), unitOf(o.qty), value});
  }
  return out;
}

// Reads the order lines as the report does and then keeps one voucher's, so company_guid and as_on
// are required here too. An order that isn't found gives empty rows, not an error.
Json pendingSalesOrderLines(pg_conn* conn, const Json& request) {
  using namespace pending_orders_rows;
  const std::string order = json::toStd(json::textOf(request, "voucher_guid"));
  Json rows = Json::array();
  for (const OrderLine& o : orderLines(conn, request, nullptr)) {
    if (o.order != order) continue;
    // Fully supplied lines stay in this view, so pending is held at zero: 10 ordered and 12
    // supplied shows 12 delivered and 0 pending.
    const double pending = std::max(0.0, o.ordered - o.supplied);
    Json row{{"stock_item_name", o.item},           {"ordered_quantity", qtyText(o.ordered)},
             {"delivered_quantity", qtyText(o.supplied)}, {"pending_quantity", qtyText(pending)},
             {"unit", unitOf(o.qty)},               {"pending_value", lineValue(o, pending)}};
    if (!o.sale.empty()) row["possible_unlinked_sale"] = Json::array({"Sales", o.sale});
    rows.push_back(std::move(row));
  }
  return Json{{"report_id", "sales.pending_orders"}, {"voucher_guid", order}, {"rows", std::move(rows)}};
}

}  // namespace cloud_standin
