/*
 * Answers margin questions about one stock item from the rows a sync stored in Postgres, and binds
 * these and related stock answers to their route names. tradedMargin settles the window,
 * itemAnswer runs the queries once and folds the lines into one ItemBill per voucher, and
 * periodAnswer turns that into JSON for the whole window or, in a trend, for each month. Since the
 * months are cut from the same ItemAnswer, they share one cost rate. Money stays in whole paise
 * and quantities in whole millionths until they are written as text. marginVoucher stands apart
 * and checks a single voucher with its own query.
 */
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/cloud/ingest/stock_margin_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_item_closing_route.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/reply_rows.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "core/reply_check.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cloud_standin {

namespace smr = stock_margin_rows;

namespace {

// One item's sale and credit-note lines of a window, in bill order, with their godown batches: voucher key,
// guid, number, day, party, class, base type, value in paise, quantity text. The item's lines are found
// first and each one's voucher by its key: left to itself the planner walks the window's vouchers instead.
const char* const kItemBillLinesSql =
    "WITH i AS MATERIALIZED (SELECT i.id, i.scope, x.amount, x.actual_qty FROM books_stored($1, 'voucher_inventory_entries') i"
    "  CROSS JOIN LATERAL jsonb_to_record(i.row) AS x(amount jsonb, actual_qty jsonb)"
    "  WHERE"
    "   coalesce(nullif(i.row->>'stock_item_guid', ''), i.row->>'stock_item_name', '') = $4),"
    " t AS MATERIALIZED (SELECT name, base_type FROM books_voucher_types($1))"
    " SELECT v.key, coalesce(v.row->>'voucher_guid', v.key), coalesce(v.row->>'voucher_number', ''), v.row->>'date',"
    " coalesce(v.row->>'party_ledger_name', ''), books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')),"
    " coalesce(t.base_type, v.row->>'voucher_type', ''),"
    " round(abs(CASE WHEN jsonb_typeof(i.amount) = 'number' THEN (i.amount #>> '{}')::numeric ELSE 0 END) * 100)::bigint::text,"
    " abs(coalesce(CASE WHEN jsonb_typeof(i.actual_qty) = 'number' THEN (i.actual_qty #>> '{}')::numeric"
    "  ELSE substring(replace(i.actual_qty #>> '{}', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text,"
    " i.actual_qty IS NOT NULL AND i.actual_qty <> 'null'::jsonb AND coalesce(i.actual_qty #>> '{}', '') <> ''"
    " FROM i CROSS JOIN LATERAL (SELECT v.id, v.key, v.row FROM books_stored($1, 'vouchers') v"
    "  WHERE v.key = i.scope LIMIT 1) v"
    " LEFT JOIN t ON t.name = v.row->>'voucher_type'"
    " WHERE v.row->>'date' >= $2 AND v.row->>'date' <= $3"
    "  AND books_counts(v.row)"
    "  AND books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) IN ('sales', 'credit_note')"
    " ORDER BY v.row->>'date', coalesce(v.row->>'voucher_number', ''), v.id, i.id";

// The item's batch lines on those vouchers: voucher key, godown, quantity text.
const char* const kItemBatchesSql =
    "SELECT b.scope, coalesce(b.row->>'godown_name', ''),"
    " abs(coalesce(CASE WHEN jsonb_typeof(b.row->'actual_qty') = 'number' THEN (b.row->>'actual_qty')::numeric"
    "  ELSE substring(replace(b.row->>'actual_qty', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text"
    " FROM books_stored($1, 'voucher_batch_allocations') b WHERE b.scope = ANY($2::text[])"
    "  AND (b.row->>'stock_item_guid' = $3 OR b.row->>'stock_item_name' = $4) ORDER BY b.id";

// What one item's answer reads by: its sale lines by the item, and the batches by their voucher.
const char* const kItemIndexesSql[] = {
    "CREATE INDEX IF NOT EXISTS ingest_rows_inventory_by_item ON ingest_rows"
    " (company_guid, (coalesce(nullif(row->>'stock_item_guid', ''), row->>'stock_item_name', '')))"
    " WHERE tbl = 'voucher_inventory_entries'",
    "CREATE INDEX IF NOT EXISTS ingest_rows_batches_by_voucher ON ingest_rows (company_guid, scope)"
    " WHERE tbl = 'voucher_batch_allocations'",
};

using revenue_flow::textArray;

// The stock item itself: name, base unit; none when the company holds no such item.
std::optional<std::pair<std::string, std::string>> stockItemOf(pg_conn* conn, const std::string& company, const std::string& item) {
  // LIMIT 1 means the body runs once or not at all. The item is found by its stored key or its
  // guid, and the name returned here matters later, because batch lines may be matched by name
  // alone.
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT coalesce(row->>'name', ''), coalesce(row->>'base_units', '') FROM books_stored($1, 'stock_items')"
           " WHERE (key = $2 OR row->>'guid' = $2) LIMIT 1",
           {company, item}))
    return std::pair{r[0].value_or(""), r[1].value_or("")};
  return std::nullopt;
}

// Quantities in millionths, exact for the books' up to six places.
using Micro = __int128;
// Scales the digits to six places whatever the source had: 1.25 is digits 125 with 2 places, so it
// is multiplied by ten four times and gives 1250000. Places past the sixth are cut, not rounded.
Micro microOf(const smr::Decimal& d) {
  Micro m = d.digits;
  for (int i = d.places; i < 6; ++i) m *= 10;
  for (int i = 6; i < d.places; ++i) m /= 10;
  return m;
}
std::string microText(Micro m) {
  const bool negative = m < 0;
  if (negative) m = -m;
  // Splits into units and millionths. The fraction loses its leading zeros in to_string and must
  // be padded back to six digits before the trailing zeros go: 2050000 leaves "50000", padded to
  // "050000", trimmed to "05", giving "2.05". Without the padding it would read 2.5.
  std::string whole = std::to_string(static_cast<long long>(m / 1000000));
  std::string frac = std::to_string(static_cast<long long>(m % 1000000));
  frac = std::string(6 - frac.size(), '0') + frac;
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  // The sign was taken off before the split because a value such as -500000 has a whole part of 0,
  // which could not carry the minus itself; it comes out as "-0.5". Whole numbers get no decimal
  // point.
  return (negative && m != 0 ? "-" : "") + whole + (frac.empty() ? "" : "." + frac);
}
std::string decimalText(const smr::Decimal& d) { return microText(microOf(d)); }
// Paise per unit of a value over a quantity, half away from zero; none for no quantity.
std::optional<smr::Paise> perUnit(smr::Paise value, Micro qty) {
  // No quantity has no rate; callers send null for it. This also keeps the division below from
  // dividing by zero.
  if (qty == 0) return std::nullopt;
  const bool negative = (value < 0) != (qty < 0);
  // The value is scaled by a million to match the quantity's millionths, then rounded on
  // magnitudes by adding half the divisor. 5 paise over 2 units: (10000000 + 2000000) / 4000000 =
  // 3, so 2.5 rounds up to 3. The sign is put back last, which makes -2.5 round to -3. A credit
  // note has both value and quantity negative, so its rate is positive.
  const Micro v = Micro(value < 0 ? -value : value) * 1000000, q = qty < 0 ? -qty : qty;
  const smr::Paise p = smr::Paise((v * 2 + q) / (q * 2));
  return negative ? -p : p;
}
using smr::percentOf;
// The ratio held to 0..1 with four places, as the charts take it.
Json ratioOf(smr::Paise part, smr::Paise whole) {
  // A share of nothing, or of a negative total, has no meaning on a chart, so it is null and not
  // 0.
  if (whole <= 0) return nullptr;
  const double r = std::clamp(double(part) / double(whole), 0.0, 1.0);
  return std::round(r * 10000) / 10000;
}

// One voucher with all its lines of the item added up. `key` ties it to its batch rows, while
// `guid` is what the answer shows; the SQL falls back to the key when the voucher has no guid.
// `root` is the base voucher type, `credit` decides the sign of the batch quantities.
struct ItemBill {
  std::string key, guid, number, day, party, root;
  bool credit = false;             // a credit note
  smr::Paise value = 0, cost = 0;  // signed: a credit note down
  Micro qty = 0;                   // net quantity sold
  // Counts of item lines, not of bills. One line in `uncosted` is enough to withhold the cost of
  // the bill and of any period holding it; `unquantified` is only reported.
  int lines = 0, uncosted = 0, unquantified = 0;
  std::vector<std::pair<std::string, Micro>> godowns;  // batch quantity by godown, in first-met order
};

// Everything read for one item over the whole requested window. periodAnswer takes it const and
// filters by day, so one reading can serve several periods. `rate` is empty when no positive
// closing rate is stored, and `closings` is not limited to the window, because the opening stock
// lies on the day before it.
struct ItemAnswer {
  std::string name, unit;
  std::vector<ItemBill> bills;
  std::optional<smr::Decimal> rate;
  std::map<std::string, Micro> closings;             // the item's stock at each synced closing day
  std::vector<std::pair<std::string, Micro>> inward;  // purchases up, debit notes down, by day
};

// The item's purchase and debit-note lines of a window: day, class, quantity text.
const char* const kItemInwardSql =
    "WITH i AS MATERIALIZED (SELECT i.scope, i.row->'actual_qty' AS actual_qty FROM books_stored($1, 'voucher_inventory_entries') i"
    "   WHERE coalesce(nullif(i.row->>'stock_item_guid', ''), i.row->>'stock_item_name', '') = $4),"
    " t AS MATERIALIZED (SELECT name, base_type FROM books_voucher_types($1))"
    " SELECT v.row->>'date', books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')),"
    " abs(coalesce(CASE WHEN jsonb_typeof(i.actual_qty) = 'number' THEN (i.actual_qty #>> '{}')::numeric"
    "  ELSE substring(replace(i.actual_qty #>> '{}', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text"
    " FROM i CROSS JOIN LATERAL (SELECT v.id, v.key, v.row FROM books_stored($1, 'vouchers') v"
    "  WHERE v.key = i.scope LIMIT 1) v"
    " LEFT JOIN t ON t.name = v.row->>'voucher_type'"
    " WHERE v.row->>'date' >= $2 AND v.row->>'date' <= $3"
    "  AND books_counts(v.row)"
    "  AND books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) IN ('purchase', 'debit_note')";

// The item's cost rate as the items' rates are chosen, for the one item.
const char* const kItemCostRateSql =
    "SELECT scope, row->>'closing_rate' FROM books_stored($1, 'stock_item_closing_balance')"
    " WHERE scope = $3 AND jsonb_typeof(row->'closing_rate') = 'number'"
    " AND (row->>'closing_rate')::numeric > 0"
    " ORDER BY (row->>'closing_date' <= $2) DESC, CASE WHEN row->>'closing_date' <= $2 THEN row->>'closing_date' END DESC,"
    " row->>'closing_date', id DESC LIMIT 1";

// The item's synced closings: day and quantity, the newest row of a day last.
const char* const kItemClosingsSql =
    "SELECT row->>'closing_date', row->>'closing_balance' FROM books_stored($1, 'stock_item_closing_balance')"
    " WHERE scope = $2 AND jsonb_typeof(row->'closing_balance') = 'number' ORDER BY id";

// A signed plain decimal in millionths; none for anything else.
std::optional<Micro> signedMicro(const std::string& t) {
  // The minus is stripped before parsing and applied to the result: "-2.5" is parsed as 2.5,
  // scaled to 2500000 and returned as -2500000. Closing stock can be below zero, which the other
  // quantities read here, already absolute in their SQL, cannot.
  const bool negative = !t.empty() && t[0] == '-';
  const auto d = smr::decimalOf(negative ? t.substr(1) : t);
  if (!d) return std::nullopt;
  return negative ? -microOf(*d) : microOf(*d);
}

ItemAnswer itemAnswer(pg_conn* conn, const std::string& company, const std::string& item, const std::string& from,
                      const std::string& to) {
  using stored_rows::TextRow;
  ItemAnswer a;
  const auto master = stockItemOf(conn, company, item);
  // Checked before the heavier queries, so an unknown item is answered with a 404 and not with an
  // empty "no_sales" period.
  if (!master) throw IngestRefusalError(404, "item_not_found", "No stock item " + item + " in these books.");
  a.name = master->first;
  a.unit = master->second;
  // At most one row comes back: the newest positive rate dated on or before `to`, or failing that
  // the earliest one after it. With rates of 40 on 31 March and 42 on 30 April, a window ending 15
  // April uses 40; if only the April one exists it uses 42. With no row the rate stays empty and
  // every line below counts as uncosted.
  for (const TextRow& r : stored_rows::textRows(conn, kItemCostRateSql, {company, to, item})) a.rate = smr::decimalOf(r[1].value_or(""));
  // Voucher key to position in `a.bills`. Positions are kept and not pointers, because push_back
  // may move the bills. It is used again below to attach batches, so the bills must not be
  // reordered in between.
  std::map<std::string, size_t> at;
  for (const TextRow& r : stored_rows::textRows(conn, kItemBillLinesSql, {company, from, to, item})) {
    auto [it, fresh] = at.try_emplace(r[0].value_or(""), a.bills.size());
    // The first line met creates the bill and fills its header; later lines of the same voucher
    // only add to it. The bills therefore keep the date and number order of the query.
    if (fresh) {
      ItemBill b;
      b.key = r[0].value_or("");
      b.guid = r[1].value_or("");
      b.number = r[2].value_or("");
      b.day = r[3].value_or("");
      b.party = r[4].value_or("");
      b.root = r[6].value_or("");
      b.credit = r[5].value_or("") == "credit_note";
      a.bills.push_back(std::move(b));
    }
    ItemBill& b = a.bills[it->second];
    // The SQL returns absolute amounts, so the voucher class alone gives the direction. A sale of
    // 3 units for 150.00 and a credit note of 1 unit for 50.00 net to 2 units and 100.00.
    const smr::Paise sign = r[5].value_or("") == "credit_note" ? -1 : 1, value = smr::paiseOf(r[7]);
    const std::optional<smr::Decimal> q = smr::decimalOf(r[8].value_or(""));
    ++b.lines;
    b.value += sign * value;
    // Postgres sends booleans as "t" or "f". The flag is needed because the query turns a missing
    // quantity into 0, which could not be told from a recorded zero by the number alone.
    if (r[9].value_or("f") != "t") ++b.unquantified;
    if (q) b.qty += sign * microOf(*q);
    // A line needs both a rate and a readable quantity to be costed. Its sales value has been
    // added already, so a partly costed bill would overstate its margin; the count lets
    // periodAnswer withhold it.
    if (!a.rate || !q)
      ++b.uncosted;
    else
      b.cost += sign * smr::costOf(*q, *a.rate);
  }
  // Rows come by ascending id and a later row of the same day overwrites the earlier one, so the
  // last stored closing wins. Dropping the ORDER BY from that query would make the winner
  // arbitrary.
  for (const TextRow& r : stored_rows::textRows(conn, kItemClosingsSql, {company, item}))
    if (const auto q = signedMicro(r[1].value_or(""))) a.closings[r[0].value_or("")] = *q;
  // Purchases are added and debit notes, being goods sent back to the supplier, are taken off. The
  // day is kept so that each month of a trend can pick out its own.
  for (const TextRow& r : stored_rows::textRows(conn, kItemInwardSql, {company, from, to, item}))
    if (const auto q = smr::decimalOf(r[2].value_or("")))
      a.inward.push_back({r[0].value_or(""), r[1].value_or("") == "debit_note" ? -microOf(*q) : microOf(*q)});
  std::vector<std::string> keys;
  for (const ItemBill& b : a.bills) keys.push_back(b.key);
  // Batches are fetched for the bills found above only, so this has to run after they are
  // complete. The item's name goes along with its guid because a batch row matches on either.
  for (const TextRow& r : stored_rows::textRows(conn, kItemBatchesSql, {company, textArray(keys), item, a.name})) {
    const auto it = at.find(r[0].value_or(""));
    if (it == at.end()) continue;
    ItemBill& b = a.bills[it->second];
    const std::optional<smr::Decimal> q = smr::decimalOf(r[2].value_or(""));
    if (!q) continue;
    // Batch quantities are absolute in the SQL as well, and take their direction from the bill.
    // Batches of the same godown on one voucher are merged below, so a bill shows one cost part
    // per godown.
    const Micro signedQty = b.credit ? -microOf(*q) : microOf(*q);
    auto g = std::find_if(b.godowns.begin(), b.godowns.end(), [&](const auto& p) { return p.first == r[1].value_or(""); });
    if (g == b.godowns.end()) b.godowns.push_back({r[1].value_or(""), signedQty});
    else g->second += signedQty;
  }
  return a;
}

// Cost of a quantity in millionths at the rate, in paise, half away from zero.
smr::Paise costOfMicro(Micro qty, const smr::Decimal& rate) {
  // Costs the magnitude and restores the sign, so that a return of some quantity costs exactly the
  // negative of an issue of the same quantity and the two cancel without a stray paisa.
  smr::Decimal q;
  q.digits = qty < 0 ? -qty : qty;
  q.places = 6;
  const smr::Paise c = smr::costOf(q, rate);
  return qty < 0 ? -c : c;
}

// One period's answer of the item: the echoes, the state, the figures and the bills.
Json periodAnswer(const ItemAnswer& a, const std::string& company, const std::string& item, const std::string& from,
                  const std::string& to, const std::string& itemEcho) {
  smr::Paise value = 0, cost = 0;
  Micro qty = 0;
  int lines = 0, uncosted = 0, unquantified = 0, sales = 0;
  for (const ItemBill& b : a.bills) {
    // Both ends are included. Days are compared as text here and in the SQL, which follows the
    // calendar only while every day is written in the same fixed-width, year-first form.
    if (b.day < from || b.day > to) continue;
    value += b.value;
    cost += b.cost;
    qty += b.qty;
    lines += b.lines;
    uncosted += b.uncosted;
    unquantified += b.unquantified;
    if (!b.credit) ++sales;
  }
  // A single uncosted line withholds the margin of the whole period, since a cost that leaves out
  // some lines would make the profit look larger.
  const bool available = lines > 0 && uncosted == 0;
  Json out{{"company_guid", company}, {"item_guid", itemEcho}, {"from_date", from}, {"to_date", to}};
  // With no lines there can be no uncosted ones, so the three states exclude each other and at
  // most one of the explanations below is set.
  out["state"] = lines == 0 ? "no_sales" : uncosted > 0 ? "no_cost" : "available";
  if (lines == 0) out["state_explanation"] = "The item was not sold in this period.";
  if (uncosted > 0) out["state_explanation"] = "The item has no recorded goods cost, so its margin is not stated.";
  out["item_name"] = a.name;
  out["net_sales"] = smr::decimal(value);
  // A period without sales truly has zero cost and margin and says so, while one with uncosted
  // lines sends null, so a reader can tell nothing sold from not known. The percentage is null in
  // both cases.
  out["cost_of_sales"] = available || lines == 0 ? Json(smr::decimal(cost)) : Json(nullptr);
  out["margin"] = available || lines == 0 ? Json(smr::decimal(value - cost)) : Json(nullptr);
  out["margin_pct"] = available ? percentOf(value - cost, value) : Json(nullptr);
  // Needs positive net sales to divide by. Sales of 100.00 costing 80.00 split into 0.8 and 0.2;
  // at a cost of 120.00 the clamping gives 1 and 0, so a loss shows in the margin and not in the
  // split.
  out["sales_split"] = available && value > 0
                           ? Json{{"state", "available"}, {"cost_fraction", ratioOf(cost, value)}, {"profit_fraction", ratioOf(value - cost, value)}}
                           : Json{{"state", "unavailable"}};
  // Counts sale vouchers only. Credit notes lower the figures but are not bills sold, so a period
  // holding nothing but credit notes has lines and yet 0 bills.
  out["sales_summary"] = Json{{"bills", sales}};
  Json units = Json::array();
  if (lines > 0) units.push_back(Json{{"unit", a.unit}, {"net_quantity", microText(qty)}});
  // The period's stock: the synced closings the day before and on the last day, the purchases less debit
  // notes between, and what left otherwise than sold as the balance, all at the item's cost rate. The
  // non-sale value is the rest of the period's cost after the sales' own, so the working adds up to it.
  const auto closingOn = [&a](const std::string& d) -> std::optional<Micro> {
    const auto it = a.closings.find(d);
    return it == a.closings.end() ? std::nullopt : std::optional<Micro>(it->second);
  };
  const std::optional<Micro> opening = closingOn(smr::dayBefore(from)), closing = closingOn(to);
  Micro inward = 0;
  for (const auto& [day, q] : a.inward)
    if (day >= from && day <= to) inward += q;
  // Opening 10, purchases 5, closing 6 and 7 sold give 10 + 5 - 6 - 7 = 2 units that left some
  // other way. It is negative when more stock was left than these movements explain. `qty` is net
  // of credit notes, so goods customers returned are already back in.
  const std::optional<Micro> nonSale = opening && closing ? std::optional<Micro>(*opening + inward - *closing - qty) : std::nullopt;
  const auto quantity = [&a](const std::optional<Micro>& q) {
    if (!q) return Json{{"state", "unavailable"}};
    return Json{{"state", "available"}, {"quantity", microText(*q)}, {"unit", a.unit}};
  };
  // Purchases are a plain sum and so are always stated, as "0" when there were none; the other
  // stock figures can be unavailable.
  out["quantities"] = Json{{"sales_units", units},
                           {"missing_quantity_lines", unquantified},
                           {"opening", quantity(opening)},
                           {"purchases", quantity(inward)},
                           {"closing", quantity(closing)},
                           {"non_sale", quantity(nonSale)}};
  Json components = Json::object();
  const auto valued = [&a](const std::optional<Micro>& q) {
    return a.rate && q ? Json(smr::decimal(costOfMicro(*q, *a.rate))) : Json(nullptr);
  };
  components["opening_value"] = valued(opening);
  components["purchases_value"] = valued(inward);
  components["closing_value"] = valued(closing);
  // `nonSale` has a value only when both closings do, which is what allows `opening` and `closing`
  // to be read here. Each term is rounded by itself, as in the values above: at 0.125 a unit,
  // opening 1 and purchases 1 with nothing sold or left give 13 + 13 = 26 paise, where costing the
  // 2 units at once would give 25 and the column would not add up.
  components["not_sold_cost"] =
      a.rate && nonSale && uncosted == 0
          ? Json(smr::decimal(costOfMicro(*opening, *a.rate) + costOfMicro(inward, *a.rate) - costOfMicro(*closing, *a.rate) - cost))
          : Json(nullptr);
  out["period_components"] = std::move(components);
  const Json margin = available ? Json(smr::decimal(value - cost)) : Json(nullptr);
  // No dated adjustments are worked out here, so the margin before and after them is the same
  // figure and the difference is zero, or null when the margin is withheld.
  out["bill_basis"] = Json{{"net_margin", margin}, {"uncosted_lines", uncosted}, {"dated_margin_adjustment", "0.00"},
                           {"margin_after_adjustments", margin}, {"period_difference", available ? Json("0.00") : Json(nullptr)}};
  out["adjustments"] = Json::array();
  out["allocation_issue_details"] = Json::array();

  Json rows = Json::array();
  int unknown = 0;
  for (const ItemBill& b : a.bills) {
    if (b.day < from || b.day > to) continue;
    // Judged bill by bill, unlike the period's state: a costed bill still shows its margin when
    // another bill in the same period withholds the total.
    const bool costed = b.uncosted == 0;
    if (!costed) ++unknown;
    Json row{{"voucher_guid", b.guid}, {"item_guid", item},     {"voucher_number", b.number}, {"date", b.day},
             {"voucher_root", b.root}, {"party", b.party},      {"quantity", microText(b.qty)}, {"unit", a.unit},
             {"sales_value", smr::decimal(b.value)}};
    // Derived from the bill's totals, so several lines at different prices give their average. It
    // is null when the bill's net quantity is zero.
    const auto saleRate = perUnit(b.value, b.qty);
    row["sale_rate"] = saleRate ? Json(smr::decimal(*saleRate)) : Json(nullptr);
    row["cost_value"] = costed ? Json(smr::decimal(b.cost)) : Json(nullptr);
    row["cost_rate"] = a.rate ? Json(decimalText(*a.rate)) : Json(nullptr);
    row["is_estimated"] = false;
    row["state"] = costed ? "available" : "no_cost";
    if (!costed) row["state_explanation"] = "The item has no recorded cost rate on the bill date.";
    row["margin"] = costed ? Json(smr::decimal(b.value - b.cost)) : Json(nullptr);
    row["margin_pct"] = costed ? percentOf(b.value - b.cost, b.value) : Json(nullptr);
    Json parts = Json::array();
    for (const auto& [godown, q] : b.godowns) {
      // The direction goes into the label and the quantity is shown without a sign; the sign
      // survives in `signed_cost_value`. The unit is appended only if there is one, to avoid a
      // trailing space.
      Json part{{"godown", godown}, {"cost_direction_label", q < 0 ? "Returned in" : "Issued out"}, {"actual_qty", microText(q < 0 ? -q : q) + (a.unit.empty() ? "" : " " + a.unit)}};
      part["signed_cost_value"] = a.rate ? Json(smr::decimal(costOfMicro(q, *a.rate))) : Json(nullptr);
      part["cost_rate"] = a.rate ? Json(decimalText(*a.rate)) : Json(nullptr);
      parts.push_back(std::move(part));
    }
    row["cost_parts"] = std::move(parts);
    row["estimate_provenance"] = Json::array();
    row["delivery_provenance"] = Json::array();
    rows.push_back(std::move(row));
  }
  out["bill_margin"] = Json{{"rows", std::move(rows)},
                            {"rate_explanation", "Rates divide each bill's item value and cost by its recorded quantity; cost is at the item's stock rate."},
                            {"total_count", 0},
                            {"unknown_cost_count", unknown},
                            {"value_adjustment_count", 0}};
  // Counted from the stored array, because `rows` was moved into the answer just above and no
  // longer holds the bills.
  out["bill_margin"]["total_count"] = out["bill_margin"]["rows"].size();
  if (unknown > 0) out["bill_margin"]["unknown_cost_explanation"] = "These bills' item has no cost rate. Unresolved cost is not zero cost.";
  return out;
}

}  // namespace

Json tradedMargin(pg_conn* conn, const Json& request, bool trend, const StockMarginSwitches& sw) {
  const std::string company = smr::textArg(request, "companyGuid"), item = smr::textArg(request, "itemGuid");
  const std::string to = smr::dayArg(request, "toDate");
  const std::string mode = json::find(request, "periodMode") ? smr::textArg(request, "periodMode") : std::string("selected");
  if (mode != "selected" && mode != "year_to_date") smr::bad("periodMode must be selected or year_to_date");
  // For year_to_date the start is derived from `toDate` and the request's `fromDate` is not read
  // at all, so a caller may leave it out. The start actually used is echoed in the answer.
  const std::string from = mode == "year_to_date" ? stored_rows::financialYearStart(to) : smr::dayArg(request, "fromDate");
  if (to < from) smr::bad("toDate comes before fromDate");
  // Read once for the full window, for both forms of the answer. The cost rate is thus the one
  // chosen for the window's last day, also for the earlier months of a trend.
  const ItemAnswer a = itemAnswer(conn, company, item, from, to);
  const std::string echo = sw.marginEchoesUnsentItem ? std::string("another-item") : item;
  if (!trend) {
    Json out = periodAnswer(a, company, item, from, to, echo);
    out["period_mode"] = mode;
    if (sw.marginNumericFromDate) out["from_date"] = std::stoll(from);
    return out;
  }
  Json out{{"company_guid", company}, {"item_guid", echo}, {"from_date", from}, {"to_date", to}, {"period_mode", mode},
           {"grain", "calendar_month"}};
  if (sw.marginNumericFromDate) out["from_date"] = std::stoll(from);
  Json periods = Json::array();
  for (const auto& [mFrom, mTo] : smr::monthsOf(from, to)) {
    // Months get the real item and not `echo`, and keep their `from_date` as text, so the two test
    // switches alter only the outer level of a trend.
    Json p = periodAnswer(a, company, item, mFrom, mTo, item);
    const QDate first = smr::dayOf(mFrom), last = smr::dayOf(mTo);
    // True when the span does not cover its calendar month from first to last day: 10 to 30 April
    // is partial, 1 to 30 April is not.
    p["partial_period"] = first.day() != 1 || last.day() != last.daysInMonth();
    periods.push_back(std::move(p));
  }
  // The charts: each month's point as a share of the widest span, with the zero line's place; held to 0..1.
  const auto chart = [&](const char* key) {
    std::vector<std::optional<double>> values;
    for (const Json& p : periods) {
      const Json& v = p[key];
      values.push_back(v.is_string() ? std::optional<double>(std::stod(v.get<std::string>())) : std::nullopt);
    }
    double lo = 0, hi = 0;
    for (const auto& v : values)
      if (v) lo = std::min(lo, *v), hi = std::max(hi, *v);
    const double span = hi - lo;
    Json points = Json::array();
    for (size_t i = 0; i < values.size(); ++i) {
      if (!values[i]) continue;
      const double r = span > 0 ? std::clamp((*values[i] - lo) / span, 0.0, 1.0) : 0.0;
      const double zero = span > 0 ? std::clamp((0 - lo) / span, 0.0, 1.0) : 0.0;
      points.push_back(Json{{"period_index", i}, {"start_ratio", std::min(r, zero)}, {"end_ratio", std::max(r, zero)},
                            {"value", periods[i][key]}});
    }
    return Json{{"points", std::move(points)}, {"zero_ratio", span > 0 ? std::clamp(-lo / span, 0.0, 1.0) : 0.0},
                {"info", key == std::string("margin") ? "Gross profit by calendar month." : "Margin % on positive net sales by calendar month."}};
  };
  out["periods"] = std::move(periods);
  out["charts"] = Json{{"margin", chart("margin")}, {"margin_pct", chart("margin_pct")}};
  return out;
}

// Admits one voucher into a margin answer: it must be a counting sale or credit note of the item (and of the
// customer, when one is named) inside the window.
Json marginVoucher(pg_conn* conn, const Json& request, bool customerWise) {
  const std::string company = smr::textArg(request, "companyGuid");
  const std::string from = smr::dayArg(request, "fromDate"), to = smr::dayArg(request, "toDate");
  const std::string voucher = smr::textArg(request, "voucherGuid");
  // The item must be named for the item answer but is optional customer-wise, where the customer
  // is optional too. An empty value switches off its condition in the SQL below, so a
  // customer-wise call naming neither accepts any counting sale or credit note in the window.
  const std::string item = smr::textArg(request, "itemGuid", !customerWise);
  const std::string customer = customerWise ? smr::textArg(request, "customerGuid", false) : std::string();
  const std::vector<stored_rows::TextRow> found = stored_rows::textRows(
      conn,
      "SELECT v.key, coalesce(v.row->>'voucher_number', ''), v.row->>'date', coalesce(v.row->>'voucher_type', ''),"
      " coalesce(v.row->>'party_ledger_name', '')"
      " FROM books_vouchers($1, $2, $3) v WHERE v.counts AND v.voucher_class IN ('sales', 'credit_note')"
      "  AND coalesce(v.row->>'voucher_guid', v.key) = $4"
      "  AND ($6 = '' OR coalesce(nullif(v.row->>'party_ledger_guid', ''), v.row->>'party_ledger_name', '') = $6)"
      "  AND ($5 = '' OR EXISTS (SELECT 1 FROM books_stored($1, 'voucher_inventory_entries') i"
      "   WHERE i.scope = v.key AND coalesce(nullif(i.row->>'stock_item_guid', ''), i.row->>'stock_item_name', '') = $5))"
      " LIMIT 1",
      {company, from, to, voucher, item, customer});
  // One refusal covers an unknown voucher and one that exists but falls outside the window, the
  // class, the item or the customer; the reply does not say which test failed.
  if (found.empty()) throw IngestRefusalError(404, "voucher_not_in_answer", "That voucher is not part of this margin answer.");
  Json out{{"company_guid", company}, {"from_date", from}, {"to_date", to}};
  // Only filters that were really applied are echoed, so the reply shows what the voucher was
  // checked against.
  if (!item.empty()) out["item_guid"] = item;
  if (customerWise) {
    if (const Json* q = json::find(request, "questionId")) out["question_id"] = *q;
    if (!customer.empty()) out["customer_guid"] = customer;
  }
  out["voucher"] = Json{{"voucher_guid", voucher}, {"company_guid", company}, {"voucher_number", found[0][1].value_or("")},
                        {"date", found[0][2].value_or("")}, {"voucher_type", found[0][3].value_or("")},
                        {"party", found[0][4].value_or("")}};
  return out;
}

void registerStockMarginRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  // The indexes need a store connection and are skipped without one. They are created with IF NOT
  // EXISTS, so registering again over the same database leaves them as they are.
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), kItemIndexesSql, "traded margin index");
  // Created only if absent, so a keeper already placed on the cloud stays in use.
  if (!cloud->stockMarginKept) cloud->stockMarginKept = std::make_shared<StockMarginKept>();
  // Each call reads this stand-in's own switches as it answers.
  const IngestCloud* own = cloud.get();
  addCompanyReadRoute(standin, cloud, {"getFinalStockSnapshot", "companyGuid", true}, [own](pg_conn* conn, const Json& r) {
    return stockSnapshot(conn, r, own->stockItemSnapshot, own->stockItemSnapshotReads.get());
  });
  addCompanyReadRoute(standin, cloud, {"getFinalGodownSnapshot", "companyGuid", true},
                      [own](pg_conn* conn, const Json& r) { return godownSnapshot(conn, r, own->stockMargin); });
  // Both names run the same handler, so a change to stockMoneyGroups shows in the export and in
  // the plain read alike.
  addCompanyReadRoute(standin, cloud, {"exportFinalStockMoneyGroups", "companyGuid", true}, &stockMoneyGroups);
  addCompanyReadRoute(standin, cloud, {"getFinalStockMoneyGroups", "companyGuid", true}, &stockMoneyGroups);
  // Uses the text route because this handler returns finished JSON text and not a Json value.
  addCompanyReadTextRoute(standin, cloud, {"getFinalCustomerTradedMargin", "companyGuid", true}, [own](pg_conn* conn, const Json& r) {
    return customerTradedMarginText(conn, r, own->stockMargin, own->stockMarginKept.get());
  });
  // This route and the trend differ only in the flag, so window checks and costing are shared
  // between them.
  addCompanyReadRoute(standin, cloud, {"getFinalTradedMargin", "companyGuid", true},
                      [own](pg_conn* conn, const Json& r) { return tradedMargin(conn, r, false, own->stockMargin); });
  addCompanyReadRoute(standin, cloud, {"getFinalTradedMarginTrend", "companyGuid", true},
                      [own](pg_conn* conn, const Json& r) { return tradedMargin(conn, r, true, own->stockMargin); });
  addCompanyReadRoute(standin, cloud, {"getFinalTradedMarginVoucher", "companyGuid", true},
                      [](pg_conn* conn, const Json& r) { return marginVoucher(conn, r, false); });
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerTradedMarginVoucher", "companyGuid", true},
                      [](pg_conn* conn, const Json& r) { return marginVoucher(conn, r, true); });
}

// The entry point named by kStockMarginRouteFile in the header. It only picks the ingest cloud out
// of the shared routes, so new stock margin routes belong in registerStockMarginRoutes.
void wireStockMarginRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerStockMarginRoutes(s, r.ingest);
}

}  // namespace cloud_standin
