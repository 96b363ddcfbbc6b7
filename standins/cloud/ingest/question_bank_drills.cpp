/*
 * Builds the replies sent when a row of an answer is opened, and the two item answers that rank by
 * quantity sold and by quantity returned. Books supplies the period's vouchers and item lines;
 * each function narrows the vouchers first, adds up the matching lines and then writes JSON. Money
 * stays in whole paise while it is summed and passes through rupees() only when a row or total is
 * written. The drills end in drillReply, which gives them one envelope, and some then add their
 * own fields under "answer". A quantity drill has to select vouchers and lines by the same rules
 * as its answer, or its rows stop adding up to the figure that was opened.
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

// Both totals are in paise, so a total of 250000 against a parentTotal of 1000000 gives a
// share_pct of 25.0. A parentTotal of zero gives 0.0 instead of a division by zero. voucher_count
// is simply the number of rows, so for itemLinesDrill it counts item lines and for orderDrill
// order lines.
Json drillReply(Json block, Json rows, std::int64_t total, std::int64_t parentTotal, const Ask& ask) {
  // This map is completed before rows is moved into the reply below, because rows.size() would not
  // give the count after the move.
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

// The value comes from the caller and is not v.net: an item's drill passes only that item's part
// of the voucher, so a voucher of 1000 with 300 of the item shows 300.
Json voucherRow(const SaleVoucher& v, std::int64_t value) {
  return Json{{"voucher_guid", v.guid}, {"voucher_number", v.number}, {"date", v.date}, {"voucher_type", v.type},
              {"customer", v.party}, {"value", rupees(value)}};
}

// What the answer's value shares are shares of, in paise. A drill gives its share on the same base, so one
// label ("of item sales") means one figure from the answer's row down to a bill's item lines.
std::int64_t shareBase(Books& books, const std::string& kind, const Ask& ask, const std::vector<SaleVoucher>& vs) {
  // Each kind of question has its own base. When a kind starts to compute its shares differently,
  // this choice has to change with it, or the drill's percentage no longer matches the row it was
  // opened from.
  std::int64_t base = 0;
  if (kind == "customer_items") {
    // The base is the sum of the chosen customer's item lines, not the net of the vouchers, so
    // amounts booked only on ledger lines do not enter it.
    const std::string customer = chosenCustomer(ask);
    std::vector<SaleVoucher> own;
    for (const SaleVoucher& v : vs)
      if (v.partyGuid == customer) own.push_back(v);
    for (const ItemLine& l : books.itemLines(own)) base += l.value;
  } else if (kind == "average_rate" || kind == "items_quantity") {
    // itemTallies needs somewhere to count lines without a quantity; the count is not used here.
    std::int64_t missing = 0;
    // An absent or unknown measure counts as "value". The unit matters only for average_rate with
    // measure "quantity" or "rate". With item values of 600 in Kg and 400 in Nos, "rate" with unit
    // "Kg" gives a base of 600, while "value" gives 1000 whatever the unit.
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
  // The period's vouchers are cut down to the one whose guid was asked for, so a voucher outside
  // the period leaves vs empty. The loop below reads vs.front() and therefore depends on itemLines
  // giving no lines for an empty list.
  std::vector<SaleVoucher> vs = books.vouchers();
  vs.erase(std::remove_if(vs.begin(), vs.end(), [&](const SaleVoucher& v) { return v.guid != ask.identity; }), vs.end());
  Json rows = Json::array();
  std::int64_t total = 0;
  for (const ItemLine& l : books.itemLines(vs)) {
    Json row{{"voucher_guid", l.voucher}, {"stock_item_name", l.item}, {"value", rupees(l.value)}, {"unit", l.unit},
             {"date", vs.front().date}, {"d", vs.front().date}, {"voucher_number", vs.front().number},
             {"customer", vs.front().party}};
    // A line without a quantity sends null and an empty "quantities" list, which keeps it apart
    // from a recorded quantity of 0. Its value still counts in the total.
    row["quantity"] = l.quantity ? Json(*l.quantity) : Json(nullptr);
    row["quantities"] = l.quantity ? Json::array({{{"quantity", *l.quantity}, {"unit", l.unit}}}) : Json::array();
    total += l.value;
    rows.push_back(std::move(row));
  }
  // The base is worked out from the whole period again, since vs now holds one voucher; using vs
  // here would make the share one of the bill itself.
  Json reply = drillReply(lineDrill(), std::move(rows), total, vs.empty() ? 0 : shareBase(books, compute(ask), ask, books.vouchers()), ask);
  if (vs.empty()) reply["unavailable_reason"] = "This voucher is not a sales voucher of the period.";
  return reply;
}

// Shows one sales order line by line, with the bills that supplied it. orderFills returns the
// orders of the period and fills the bills map on the way, and that map is read further down for
// the details of the linked bills, so the call must come first.
Json orderDrill(Books& books, const Ask& ask) {
  std::map<std::string, SaleVoucher> bills;
  const std::vector<OrderFill> fills = orderFills(books, bills);
  const auto it = std::find_if(fills.begin(), fills.end(), [&](const OrderFill& f) { return f.order.guid == ask.identity; });
  // Only the order_service_time question has a block for order lines; under another compute the
  // reply carries a null "drill".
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
    // The billed quantity is preferred and the actual one is read only when the billed text is
    // empty. If the text chosen does not read as a quantity, the row shows 0.0 with the line's own
    // unit.
    const auto q = quantityOf(text(line, "billed_qty").empty() ? text(line, "actual_qty") : text(line, "billed_qty"), text(line, "unit"));
    // The sign is dropped per line, before adding, so lines stored as -500 and -200 give a total
    // of 700.
    const std::int64_t value = std::llabs(paise(line, "amount"));
    total += value;
    Json row{{"stock_item_name", text(line, "stock_item_name")}, {"ordered_quantity", q ? q->first : 0.0},
             {"unit", q ? q->second : text(line, "unit")}, {"recorded_value", rupees(value)}, {"value", rupees(value)},
             {"d", f.order.date}, {"fulfilled_date", f.fulfilled}, {"voucher_guid", f.order.guid}};
    // The snapshot row copies its four fields out of row, so it has to be built before row is
    // moved into rows.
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
  // The order itself comes first in the list and its bills follow in the order of f.bills. The
  // "destination" differs so that an order and a bill open different screens.
  Json documents = Json::array();
  documents.push_back({{"kind", "Sales Order"}, {"voucher_number", f.order.number}, {"voucher_date", f.order.date},
                       {"voucher_guid", f.order.guid}, {"destination", "order_snapshot"}, {"ledger_rows", ledgerRows}});
  for (const std::string& guid : f.bills) {
    const SaleVoucher& b = bills[guid];
    documents.push_back({{"kind", "Sales"}, {"voucher_number", b.number}, {"voucher_date", b.date},
                         {"voucher_guid", b.guid}, {"destination", "sales_bill_snapshot"}});
  }
  Json reply = drillReply(block, std::move(rows), total, total, ask);
  // An order without a fulfilled date sends null. A completing bill dated before the order gives 0
  // days, not a negative number.
  reply["answer"]["service_days"] = f.fulfilled.empty() ? Json(nullptr) : Json(std::max(0, daysBetween(f.order.date, f.fulfilled)));
  reply["answer"]["linked_documents"] = std::move(documents);
  // The snapshot is sent unless the catalogue entry sets "order_snapshot" to exactly false; an
  // entry without the key gets it.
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

// A sales line without a linked stock item is known by this key, built from its name.
std::string sourceLineKey(const std::string& item) { return "line:" + item; }

// Tallies are kept per unit and item, so an item sold in Kg and in Nos gives two entries whose
// quantities are not mixed. missingLines is added to, never reset, so the caller starts it at
// zero. It counts sales lines only; Credit Note lines without a quantity show up in the entry's
// missingReturns.
std::vector<ItemSold> itemsSold(Books& books, std::int64_t& missingLines) {
  std::vector<SaleVoucher> vs = books.vouchers();
  std::erase_if(vs, [](const SaleVoucher& v) { return v.root != "Sales" && v.root != "Credit Note"; });
  std::map<std::string, const SaleVoucher*> byGuid;
  // The map points into vs, so vs must not be changed after this loop; that is why the vouchers
  // are filtered first.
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
    // The entry already exists at this point, so an item with no readable line at all still
    // appears in the result, with gross and returned both 0.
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

// Makes one ranking for each unit, since quantities in different units cannot be compared or
// added.
Json topByQuantityAnswer(Books& books, const Ask& ask) {
  std::int64_t missing = 0;
  const std::vector<ItemSold> sold = itemsSold(books, missing);
  const bool lowest = selected(ask, "order") == "lowest";
  std::map<std::string, std::vector<const ItemSold*>> units;
  // An item whose lines had no readable quantity is left out. One that sold 5 and had 5 returned
  // stays in, because its gross is not 0.
  for (const ItemSold& t : sold)
    if (t.gross != 0 || t.returned != 0) units[t.unit].push_back(&t);
  Json groups = Json::array();
  for (auto& [unit, items] : units) {
    // The selected order turns only the comparison of quantities; equal quantities are in name
    // order both ways, which keeps ranks steady between calls.
    std::sort(items.begin(), items.end(), [&](const ItemSold* a, const ItemSold* b) {
      if (a->net() != b->net()) return lowest ? a->net() < b->net() : a->net() > b->net();
      return a->name < b->name;
    });
    // The total adds net quantities, so returns lower it. Nets of 8 and -2 give a total of 6 and
    // shares of 133.33 and -33.33, and a share can therefore pass 100 or fall below 0.
    double total = 0;
    for (const ItemSold* t : items) total += t->net();
    Json rows = Json::array();
    std::int64_t rank = 0;
    for (const ItemSold* t : items) {
      Json row{{"rank", ++rank}, {"name", t->name}, {"quantity", t->net()}, {"unit", unit}, {"company_guid", books.company()},
               {"gross_sales_quantity", t->gross}, {"customer_return_quantity", t->returned},
               {"missing_quantity_lines", t->missingSales}, {"missing_customer_return_quantity_lines", t->missingReturns},
               {"share_pct", total ? round2(100.0 * t->net() / total) : 0.0}, {"drill_available", true}};
      // The row names the key topByQuantityDrill expects back: the item's guid for a linked item,
      // or the key made from the name for a line without one.
      if (t->linked) row["item_key"] = t->key;
      else row["source_line_key"] = sourceLineKey(t->name);
      if (t->net() < 0) row["quantity_state"] = "returns_exceeded_sales";
      rows.push_back(std::move(row));
    }
    groups.push_back({{"unit", unit}, {"total_quantity", total}, {"highest_item", items.front()->name},
                      {"highest_quantity", items.front()->net()}, {"rows", std::move(rows)}});
  }
  // "zero" wins over "partial": if 3 sales lines lack a quantity and nothing else was sold, there
  // are no groups and the state is "zero", though the summary still reports the 3.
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
  // Keeps the same vouchers as itemsSold, sales and customers' Credit Notes, so the drill rests on
  // the same lines as the ranking.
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
    // An identity matches linked lines only and a source key matches unlinked lines only, so a
    // linked item and an unlinked line of the same name stay apart. An empty unit lets lines of
    // every unit through.
    const bool match = ask.identity.empty() ? !l.linked && sourceLineKey(l.item) == source : l.linked && l.itemGuid == ask.identity;
    if (!match || (!unit.empty() && l.unit != unit)) continue;
    // per is sorted by guid, so the order in which vouchers first appear is kept separately for
    // the rows.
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
  // The total is passed as its own base, so the share is 100.0, or 0.0 when sales and returns
  // cancel out to nothing.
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
    // Lines are split by whether they carry a quantity, and each side sums its own value. An item
    // with both sorts of line appears in both lists, with a different return_value in each.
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
  // The pointers refer to entries of withQuantity, which is not changed from here on.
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
  // The total is taken per item, not per row. An item returned for 300 in Nos and 200 in Kg has
  // two rows that both show 500, but it adds 500 once.
  for (const auto& [k, v] : valueOf) total += v;
  for (const auto& [k, v] : unknownValue) total += v;
  // return_value is in rupees and total in paise, so one factor of 100 turns rupees into paise and
  // the other makes a percentage: 250 rupees of 100000 paise gives 25.0.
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
  // The selection counts as made when the key is present at all; a value that is not text becomes
  // an empty party key and is matched as such.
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
    // Party figures are gathered before the one-party test below, so party_rows still lists all
    // the item's parties when the Credit Notes are narrowed to one of them.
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
  // Parties run from the highest returned value down; the stable sort leaves equal ones in the
  // order they were first met.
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
  // This tests the parties, not the rows: a counterparty_key without notes of this item gives an
  // empty list and no reason, as long as another party returned it.
  if (parties.empty()) reply["unavailable_reason"] = "This item has no Credit Notes of outside parties in this period.";
  return reply;
}

}  // namespace qb_answers
