/*
 * Turns stored books into the JSON answers for questions on customers, items, orders, bills, stock
 * and cash. The sales functions read vouchers and item lines from Books, sum them into Tally maps
 * held as integer amounts, and convert with rupees() as the rows are written. The stock, ageing,
 * overdue and cash functions instead take figures from StockShelf, BillBook and the cash and bank
 * calls, build plain JSON rows and hand them to rankByValue. Functions that need a customer put a
 * message in `unavailable` and return null when none is chosen. Several steps hold pointers into a
 * local vector, map or BillBook, so that container must stay unchanged while they are in use.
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

// Rows by value, highest first (then by name), ranked, with their share of `total`.
Json rankedRows(std::vector<Tally> tallies, std::int64_t total, const char* identity, const char* label,
                const std::string& company) {
  // Equal values fall back to the name, so rows with the same value keep a fixed order from one
  // run to the next as long as their names differ.
  std::sort(tallies.begin(), tallies.end(), [](const Tally& a, const Tally& b) {
    return a.value != b.value ? a.value > b.value : a.name < b.name;
  });
  Json rows = Json::array();
  std::int64_t rank = 0;
  for (const Tally& t : tallies) {
    // The caller passes the total because it may cover more than the tallies given here. A value
    // of 2,500 against a total of 10,000 gives 25.0, and a zero total gives 0.0 instead of a
    // division by zero. Each row carries the name twice, once under the generic "name" and once
    // under the caller's own label.
    Json row{{identity, t.key}, {"name", t.name}, {label, t.name}, {"company_guid", company}, {"value", rupees(t.value)},
             {"contribution_pct", total ? round2(100.0 * double(t.value) / double(total)) : 0.0},
             {"rank", ++rank}, {"bills", std::int64_t(t.bills.size())}};
    // The field is present only on a row whose credits outweigh its sales, so a reader has to
    // treat its absence as the normal case.
    if (t.value < 0) row["sales_state"] = "returns_exceeded_sales";
    rows.push_back(std::move(row));
  }
  return rows;
}

// Groups voucher net amounts by party GUID, ranks them with rankedRows and then applies the
// catalogue entry's settings. The order matters: limit first, then the top customer and the branch
// marks, because both of those read the first row that is left.
Json customersAnswer(Books& books, const Ask& ask) {
  const std::vector<SaleVoucher> vs = books.vouchers();
  std::map<std::string, Tally> by;
  std::int64_t total = 0;
  std::set<std::string> customers;
  for (const Json* c : books.customers()) customers.insert(text(*c, "ledger_guid"));
  for (const SaleVoucher& v : vs) {
    // The net is added before the customer check, so a voucher whose party is not a customer still
    // counts in net_sales but gets no row. The shares can therefore add up to less than 100.
    total += v.net;
    if (!customers.count(v.partyGuid)) continue;
    Tally& t = by[v.partyGuid];
    t.key = v.partyGuid;
    t.name = v.party;
    t.value += v.net;
    t.bills.insert(v.guid);
  }
  std::vector<Tally> tallies;
  // Only the values are moved out; the map's keys stay behind and the map is not read again.
  for (auto& [k, t] : by) tallies.push_back(std::move(t));
  Json rows = rankedRows(std::move(tallies), total, "ledger_guid", "customer_name", books.company());
  // The cut comes after ranking, so it drops the smallest customers. Shares and net_sales still
  // cover everyone, while customer_count follows the rows kept: with 12 customers and a limit of 5
  // it says 5.
  if (const auto limit = ask.entry->find("limit"); limit != ask.entry->end() && limit->is_number_integer())
    if (rows.size() > limit->get<size_t>()) rows.erase(rows.begin() + limit->get<std::ptrdiff_t>(), rows.end());
  Json answer{{"state", rows.empty() ? "zero" : "ready"}, {"net_sales", rupees(total)},
              {"customer_count", std::int64_t(rows.size())}, {"hero", {{"measure", "value"}}}};
  // The hero's line names the largest customer and his share.
  if (!rows.empty()) answer["top_customer"] = {{"name", rows[0]["name"]}, {"contribution_pct", rows[0]["contribution_pct"]}};
  // Only the top row is marked, and it is copied into value_own_branch_rows after marking so that
  // both places agree. This has to happen before rows is moved into the answer.
  if (flagged(*ask.entry, "own_branch") && !rows.empty()) {
    rows[0]["is_own_branch"] = true;
    rows[0]["drill_available"] = false;
    answer["value_own_branch_rows"] = Json::array({rows[0]});
  }
  answer["rows"] = std::move(rows);
  return answer;
}

// Narrows the period's vouchers to one party and sums their item lines. Its net_sales is the sum
// of those lines, not of the vouchers' net amounts as in customersAnswer, so the two figures need
// not match for the same customer.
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
    // The key is the item's name, so lines that share a name share one row, and the row carries
    // the GUID of the last such line.
    Tally& t = by[l.item];
    t.key = l.itemGuid;
    t.name = l.item;
    t.value += l.value;
    // Bills form a set of vouchers, so an item on three lines of one voucher counts as one bill.
    t.bills.insert(l.voucher);
    total += l.value;
  }
  std::vector<Tally> tallies;
  for (auto& [k, t] : by) tallies.push_back(std::move(t));
  Json rows = rankedRows(std::move(tallies), total, "stock_item_guid", "stock_item_name", books.company());
  // Braced lists are evaluated from left to right, so the state and the count are read before rows
  // is moved from. Keep "rows" as the last entry.
  return Json{{"state", rows.empty() ? "zero" : "ready"}, {"net_sales", rupees(total)},
              {"item_count", std::int64_t(rows.size())}, {"rows", std::move(rows)}};
}

// Per item and unit: its quantity, value and bills over the period's sales item lines.
std::map<std::pair<std::string, std::string>, Tally> itemTallies(Books& books, std::int64_t& missingLines) {
  // The unit comes first in the key, which keeps an item sold in two units as two tallies: 10 kg
  // and 5 pcs of one item never become 15. The caller must start missingLines at zero, since it is
  // only incremented here.
  std::map<std::pair<std::string, std::string>, Tally> by;
  for (const ItemLine& l : books.itemLines(books.vouchers())) {
    // A line without a quantity is left out entirely, its value too, so a rate worked out from
    // these tallies divides value by the quantity that belongs to it.
    if (!l.quantity) {
      ++missingLines;
      continue;
    }
    Tally& t = by[{l.unit, l.item}];
    t.key = l.itemGuid;
    t.name = l.item;
    t.unit = l.unit;
    t.value += l.value;
    // The quantity takes its sign from the line's value: a line of value -500 with quantity 5
    // takes 5 away, so returned goods reduce the quantity sold.
    t.quantity += l.value < 0 ? -*l.quantity : *l.quantity;
    t.bills.insert(l.voucher);
  }
  return by;
}

Json itemsQuantityAnswer(Books& books, const Ask& ask) {
  std::int64_t missing = 0;
  const auto by = itemTallies(books, missing);
  // The groups hold pointers into `by`, which is const and lives until the function returns. The
  // map orders units by their text, so groups come out in that order and unit_limit drops units
  // from the end of it.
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
    // Totals and ranks start again for each unit, so share_pct is the item's part of its own
    // unit's quantity, not of everything sold.
    double total = 0;
    for (const Tally* t : items) total += t->quantity;
    Json rows = Json::array();
    std::int64_t rank = 0;
    for (const Tally* t : items)
      rows.push_back({{"stock_item_guid", t->key}, {"name", t->name}, {"stock_item_name", t->name},
                      {"company_guid", books.company()}, {"quantity", t->quantity}, {"unit", unit}, {"taxable_value", rupees(t->value)},
                      {"share_pct", total ? round2(100.0 * t->quantity / total) : 0.0}, {"rank", ++rank},
                      {"bills", std::int64_t(t->bills.size())}});
    // A unit is in the map only because an item was pushed for it, so front() has an element, and
    // after the sort it is the item with the highest quantity.
    groups.push_back({{"unit", unit}, {"total_quantity", total}, {"highest_item", items.front()->name},
                      {"highest_quantity", items.front()->quantity}, {"rows", std::move(rows)}});
    unitList.push_back({{"unit", unit}});
  }
  Json answer{{"state", groups.empty() ? "zero" : "ready"}, {"unit_groups", groups},
              {"summary", {{"units", unitList}, {"missing_quantity_lines", missing}}},
              {"hero", {{"measure", "quantity"}}}};
  // A total at the top level is given only when there is exactly one unit. With no groups at all,
  // neither a total nor a missing_reason is set.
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

// Ranks items by value, quantity or average rate, with an optional unit filter. An unrecognised or
// empty measure falls back to "value", and the measure actually used is echoed as
// selected_measure.
Json averageRateAnswer(Books& books, const Ask& ask) {
  std::int64_t missing = 0;
  const auto by = itemTallies(books, missing);
  std::string measure = selected(ask, "measure");
  if (measure != "quantity" && measure != "rate") measure = "value";
  const std::string unit = selected(ask, "unit");
  Json unitOptions = Json::array();
  std::set<std::string> seen;
  // The options are gathered from every tally before the unit filter, so a reader who has picked
  // one unit is still offered the others.
  for (const auto& [k, t] : by)
    if (seen.insert(k.first).second) unitOptions.push_back({{"unit", k.first}});
  std::vector<const Tally*> shown;
  // The unit filter applies only to quantity and rate. Amounts can be added across units, so the
  // value measure shows every item whatever unit was sent.
  for (const auto& [k, t] : by)
    if (measure == "value" || unit.empty() || k.first == unit) shown.push_back(&t);
  // A chosen unit settles the matter; otherwise the books must hold exactly one. With no tallies
  // and no chosen unit this is false, which keeps the code below from reading the first element of
  // an empty set.
  const bool oneUnit = !unit.empty() || seen.size() == 1;
  std::int64_t value = 0;
  double quantity = 0;
  for (const Tally* t : shown) {
    value += t->value;
    quantity += t->quantity;
  }
  // Both sides are reduced to one number by the same rule before comparing, as std::sort needs a
  // consistent order. The rate branch divides only when the quantity is not zero.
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
  // An item worth 1,500 rupees over a quantity of 60 shows an average_rate of 25.0. A quantity
  // that nets to zero, for instance when everything sold came back, shows 0.0.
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
  // For the value measure no unit or quantity total is given, because the rows may mix units. For
  // the other two, more than one unit without a choice leads to a request to pick one, with the
  // units listed.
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
  // The voucher list is narrowed in steps before any line is read: by root, then by customer or to
  // credit notes, depending on the variant. The later counts and totals rest on what is left.
  std::vector<SaleVoucher> vs = books.vouchers();
  std::erase_if(vs, [](const SaleVoucher& v) { return v.root != "Sales" && v.root != "Credit Note"; });
  const std::string item = selected(ask, "item_key");
  std::string customer;
  if (variant == "for_customer") {
    // "customer:" is 9 characters long, so "customer:abc" becomes "abc". A value without that
    // prefix is used whole.
    const std::string counterparty = selected(ask, "counterparty_key");
    // The composed answers send "customer:<guid>", the question screen its subject's bare GUID.
    customer = counterparty.rfind("customer:", 0) == 0 ? counterparty.substr(9) : counterparty;
    std::erase_if(vs, [&](const SaleVoucher& v) { return v.partyGuid != customer; });
  }
  if (variant == "returns")
    std::erase_if(vs, [&](const SaleVoucher& v) { return v.root != "Credit Note" || !books.isCustomer(v.partyGuid); });
  // These pointers refer to elements of vs, so the map is built after the last erase, and vs must
  // not be changed from here on.
  std::map<std::string, const SaleVoucher*> byGuid;
  for (const SaleVoucher& v : vs) byGuid[v.guid] = &v;
  std::map<std::string, Tally> by;
  std::set<std::string> withItems, units;
  std::int64_t total = 0;
  double quantity = 0;
  bool unrecorded = false;
  for (const ItemLine& l : books.itemLines(vs)) {
    // The voucher is noted before the item filter. A bill that has lines, but none for the chosen
    // item, is thus not mistaken for one without items.
    withItems.insert(l.voucher);
    if (!item.empty() && l.itemGuid != item) continue;
    // at() throws if a line names a voucher that is not in the filtered list, so this relies on
    // itemLines returning lines of the vouchers passed to it only.
    const SaleVoucher& v = *byGuid.at(l.voucher);
    std::string key = l.itemGuid, name = l.item;
    if (variant == "over_time") {
      // A month is named as a month ("Aug 2026"); its key stays yyyymm.
      static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
      // For the date 20260815 the key is "202608", the month number is 8 and the name is "Aug
      // 2026". A key with no valid month is shown as it stands.
      key = v.date.substr(0, 6);
      const int m = key.size() == 6 ? std::atoi(key.substr(4, 2).c_str()) : 0;
      name = m >= 1 && m <= 12 ? std::string(kMonths[m - 1]) + " " + key.substr(0, 4) : key;
    }
    // State rows use the state's name as their key as well, and buyers with no recorded state are
    // gathered under "Unknown".
    if (variant == "by_state") key = name = v.state.empty() ? std::string("Unknown") : v.state;
    // Credit note lines with a negative value turn positive here, so the largest return ranks
    // first and the total reads as an amount returned.
    const std::int64_t value = variant == "returns" ? -l.value : l.value;
    Tally& t = by[key];
    t.key = key;
    t.name = name;
    t.value += value;
    total += value;
    // Quantities are netted as in itemTallies, but a line without one keeps its value in the
    // total. The flag records this, because a rate over such a total would be too high.
    if (l.quantity)
      quantity += l.value < 0 ? -*l.quantity : *l.quantity;
    else
      unrecorded = true;
    units.insert(l.unit);
  }
  std::int64_t withoutItems = 0;
  // Counts only sales vouchers with no item lines; credit notes without items are not included.
  for (const SaleVoucher& v : vs) withoutItems += v.root == "Sales" && !withItems.count(v.guid);
  std::vector<Tally> tallies;
  // The map is ordered by key, and yyyymm keys sort by calendar, so over_time needs no further
  // sort.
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
    // The tallies were moved out of `by`, but its entries remain, so empty() still tells whether
    // any line matched. The checks run from the broadest reason to the narrowest, and only the
    // first that applies is reported.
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
      // Reached only with one unit, every quantity recorded and a total other than zero: 4,500
      // rupees over 150 gives 30.0.
      hero["value"] = round2(rupees(total) / quantity);
      hero["unit"] = *units.begin();
    }
    // This is the quantity over all matching lines, the same figure on every row, so it describes
    // a row properly when item_key has narrowed the answer to one item.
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
    // The same rows are given under two names; the copy has to be made before rows is moved on the
    // next line.
    answer["value_rows"] = rows;
    answer["rows"] = std::move(rows);
  } else {
    answer["rows"] = std::move(rows);
  }
  return answer;
}

// Days from a to b, negative when b is earlier. Both must be yyyymmdd text: a shorter or
// non-numeric string makes substr or stoi throw.
int daysBetween(const std::string& a, const std::string& b) {
  const auto civil = [](const std::string& ymd) {
    int y = std::stoi(ymd.substr(0, 4)), m = std::stoi(ymd.substr(4, 2)), d = std::stoi(ymd.substr(6, 2));
    // January and February are counted with the previous year, so a year runs from March and a
    // leap day falls at its end. From 20260228 to 20260301 the day of the year goes from 364 to 0
    // while the year moves on by one, which gives 1 day.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
  };
  return civil(b) - civil(a);
}

// Matches sales orders to the sales bills that name their order number, and works out when each
// was supplied in full. It also fills billsByGuid for the caller, but only if there is at least
// one order; otherwise it returns early and leaves the map as it was.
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
    // Order lines may belong to vouchers outside the period's bills or to ones that are not sales;
    // neither counts as supply.
    if (bill == billsByGuid.end() || bill->second.root != "Sales") continue;
    const std::string order = text(l, "order_number");
    const std::string item = text(l, "stock_item_name");
    // Only the first line for a voucher, order and item adds quantity. The separator keeps order
    // "1" with item "23" apart from order "12" with item "3".
    if (!counted.insert({voucher, order + '\x1f' + item}).second) continue;
    // A billed quantity that can't be read adds nothing, yet the bill is still listed against the
    // order below.
    if (auto q = quantityOf(text(l, "billed_qty"), std::string())) supplied[order][item] += q->first;
    supplyBills[order].push_back({bill->second.date, voucher});
  }
  for (OrderFill& f : fills) {
    auto& have = supplied[f.order.number];
    bool full = !f.lines.empty();
    for (const Json& line : f.lines) {
      // The ordered quantity is the billed one, or the actual one when billed is blank. The small
      // tolerance absorbs rounding in sums of doubles: ten supplies of 0.1 add up to slightly less
      // than 1. An item never supplied reads as 0, and an ordered quantity that can't be read
      // keeps the order open.
      const auto want = quantityOf(text(line, "billed_qty").empty() ? text(line, "actual_qty") : text(line, "billed_qty"), "");
      if (!want || have[text(line, "stock_item_name")] + 1e-9 < want->first) full = false;
    }
    auto& bills = supplyBills[f.order.number];
    // The pairs sort by date first, so the last one is the latest bill and f.bills comes out in
    // date order. A bill that supplied several items is in the list several times, hence the check
    // before it is added.
    std::sort(bills.begin(), bills.end());
    for (const auto& [date, guid] : bills)
      if (std::find(f.bills.begin(), f.bills.end(), guid) == f.bills.end()) f.bills.push_back(guid);
    // The date is that of the last bill naming the order, and it stays empty for an order not
    // supplied in full; orderServiceAnswer uses that emptiness to exclude it.
    if (full && !bills.empty()) f.fulfilled = bills.back().first;
  }
  return fills;
}

// Measures days from order to full supply. Open orders are listed with a reason instead of being
// counted, so they don't affect the average or the median.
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
    // A bill dated before its order counts as 0 days, so it can't pull the average below zero.
    const int d = std::max(0, daysBetween(f.order.date, f.fulfilled));
    days.push_back(d);
    rows.push_back({{"order_voucher_guid", f.order.guid}, {"customer_name", f.order.party},
                    {"voucher_number", f.order.number}, {"order_date", f.order.date}, {"fulfilled_date", f.fulfilled},
                    {"days", d}, {"company_guid", books.company()}});
  }
  Json answer{{"state", rows.empty() ? "zero" : "ready"}, {"order_count", std::int64_t(rows.size())},
              {"excluded_orders", excluded}, {"excluded_order_count", std::int64_t(excluded.size())},
              {"hero", {{"measure", "quantity"}, {"unit", "days"}}}, {"rows", rows}};
  // With no completed order the average and median fields are left out, which also avoids dividing
  // by zero. For 2, 3, 7 and 10 days the median is (3 + 7) / 2 = 5.0 and the average 22 / 4 is
  // shown as "5.5".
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

// Rows by value, highest first, ranked with their share of the total; none opens a drill.
Json rankByValue(std::vector<Json> rows, Json answer, const char* totalField) {
  // The sort is stable, so rows of equal value stay in the order the caller built them. Each row
  // must have a numeric "value", or get<double>() throws.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Json& a, const Json& b) { return a["value"].get<double>() > b["value"].get<double>(); });
  // The total is the sum of the rows given, negative ones included, so a negative row raises the
  // shares of the others; sharesOfWhatIsHeld corrects this where it matters.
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
  // State, hero, rows and the named total are written over whatever `answer` held under those
  // keys; its other fields pass through untouched.
  answer["state"] = out.empty() ? "zero" : "ready";
  answer[totalField] = round2(total);
  answer["hero"] = {{"measure", "value"}};
  answer["rows"] = std::move(out);
  return answer;
}

// Gives the chosen customer's last sales voucher of the period as a single row. A customer without
// one gets the state "zero" and a bill_value of 0 with no voucher number or date, not an
// unavailable message.
Json latestBillAnswer(Books& books, const Ask& ask, std::string& unavailable) {
  const std::string customer = selected(ask, "ledger_guid");
  if (customer.empty()) {
    unavailable = "Choose a customer first.";
    return nullptr;
  }
  const std::vector<SaleVoucher> vs = books.vouchers();
  // Points into vs, which is const and outlives its use. The loop keeps overwriting it, so the
  // result depends on the vouchers' order.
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
  // Values of 600, 300 and -100 come from rankByValue with shares of 75, 37.5 and -12.5 of 800.
  // Here they are measured against 900 instead: 66.67, 33.33 and no share for the last. Ranks and
  // the total stay as they were.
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
  // Total, ranks and shares are worked out over the rows the shelf returns, so this limit also
  // bounds how many items the closing value covers.
  shelfAsk.limit = 100000;
  const Json items = cloud_standin::StockShelf(conn).items(shelfAsk);
  std::vector<Json> rows;
  for (const Json& item : items["rows"]) {
    // The value may be something other than a number; it then counts as 0.0, since rankByValue
    // needs a number in each row.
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
  // Customers are matched by name, because that is how the bills are compared here; a GUID would
  // not match ledgerName.
  std::set<std::string> customers;
  for (const Json* c : books.customers()) customers.insert(text(*c, "name"));
  // The result points at bills belonging to `book`, so both callers keep their BillBook in a local
  // variable while they use it. Credit-side and fully settled bills are left out.
  std::vector<const cloud_standin::BookBill*> out;
  for (const cloud_standin::BookBill& b : book.bills())
    if (b.debit && customers.count(b.ledgerName) && b.remaining() > 0) out.push_back(&b);
  return out;
}

// Adds up each customer's open bills in age bands, counted from the bill's date and not its due
// date as in overdueBillsAnswer.
Json receivablesAgeingAnswer(pg_conn* conn, Books& books, const Ask& ask) {
  const cloud_standin::BillBook book = cloud_standin::BillBook::read(conn, ask.company, ask.to);
  std::map<std::string, Json> by;
  for (const cloud_standin::BookBill* b : openCustomerBills(books, book)) {
    // operator[] creates a null entry for a customer seen for the first time. The row is then set
    // up with zeros in every band, so the additions below always find a number.
    Json& row = by[b->ledgerName];
    if (row.is_null())
      row = {{"ledger_guid", books.ledgerGuid(b->ledgerName)}, {"name", b->ledgerName}, {"customer_name", b->ledgerName},
             {"company_guid", ask.company}, {"value", 0.0}, {"upto_30", 0.0}, {"days_31_60", 0.0},
             {"days_61_90", 0.0}, {"over_90", 0.0}, {"bills", 0}};
    // The prefix picks the shared function, as this namespace has a daysBetween of its own. Each
    // band includes its upper limit: 30 days falls in upto_30, 31 in days_31_60 and 91 in over_90.
    const std::int64_t age = cloud_standin::daysBetween(b->date, ask.to);
    const char* band = age <= 30 ? "upto_30" : age <= 60 ? "days_31_60" : age <= 90 ? "days_61_90" : "over_90";
    const double open = rupees(b->remaining());
    // Rounding after every addition keeps floating-point drift from building up over many bills.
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
    // A negative credit period counts as 0, so the bill falls due on its own date. A bill of
    // 20260401 with 30 days' credit is due on 20260501 and is 10 days late on 20260511.
    const std::string due = cloud_standin::addDays(b->date, std::max(credit, 0));
    const std::int64_t late = cloud_standin::daysBetween(due, ask.to);
    // A bill due on the closing day itself is not yet overdue.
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
      // An account without a display amount is kept as a row with 0.0. The amount is negated below
      // for direction "Cr", and a missing direction is read as "Dr".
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
  // Only months marked "available" become rows, so the "net" total covers those months, whereas
  // money_in at the top comes from the summary itself.
  std::vector<Json> rows;
  for (const Json& m : summary["months"])
    if (m.value("state", "") == "available")
      rows.push_back({{"month", m["month"]}, {"name", m["month"]}, {"company_guid", ask.company},
                      {"money_in", m["money_in"]}, {"money_out", m["money_out"]}, {"value", m["net"]}});
  // rankByValue is used for the state, the total and the shares; its order is then replaced. The
  // new sort compares the months as text, so their format must sort in calendar order.
  Json answer = rankByValue(std::move(rows), Json{{"money_in", summary["money_in"]}}, "net");
  // Months read in their order, not ranked by their net.
  std::sort(answer["rows"].begin(), answer["rows"].end(),
            [](const Json& a, const Json& b) { return a["month"].get<std::string>() < b["month"].get<std::string>(); });
  // The rank was given by net, so it would contradict the order the rows now have.
  for (Json& row : answer["rows"]) row.erase("rank");
  return answer;
}

}  // namespace qb_answers
