/*
 * Answers four stock page calls from the synced books: the low-stock list, one item's movement,
 * the usage ranking and the dashboard. Each handler checks its body fields, then that the caller's
 * workspace holds the company, and then builds the answer over the store's connection. Refusals
 * are thrown from any depth and become replies in addStockDashboardRoute. Usage is counted once,
 * in usageOf, for both the ranking and the low-stock rows, and the movement page takes its cover
 * from those same rows. Sums run in whole paise and thousandths of a unit, and become decimal text
 * when the answer is written. The stockDashboard switches alter chosen fields of an otherwise
 * normal answer.
 */
#include "standins/cloud/ingest/stock_dashboard_routes.h"

#include "core/reply_check.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace cloud_standin {
// Named, not anonymous: the unity build may put this file beside others with helpers of the same names.
namespace stock_dashboard_sql {

// Does not return, which lets callers go on after a failed check without an else: textField, for
// one, dereferences its pointer right after it.
[[noreturn]] void bad(const std::string& message) { throw IngestRefusalError(400, "invalid_request", message); }

// A missing key, a value that is not text and an empty text are refused alike with a 400 that
// names the key. A text of blanks passes, so callers with a fixed list of values compare against
// it themselves.
std::string textField(const Json& body, const char* key) {
  const Json* v = json::find(body, key);
  if (!v || !v->is_string() || v->get<std::string>().empty()) bad(std::string(key) + " is required text.");
  return v->get<std::string>();
}
std::string dayField(const Json& body, const char* key) {
  const std::string s = textField(body, key);
  // The length check keeps each day at eight characters, which the handlers and the movement read
  // depend on when they compare days as plain text. The calendar check refuses days such as
  // 20250230.
  if (s.size() != 8 || !QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid())
    bad(std::string(key) + " must be a yyyyMMdd day.");
  return s;
}

// Paise of a PostgreSQL numeric text with at most two fraction digits ("-12.5", "87753.00").
std::int64_t paiseOf(const std::string& text) {
  std::string s = text;
  // The sign is set aside first because the whole part of "-0.50" is zero and could not carry it.
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t dot = s.find('.');
  // The fraction is padded and then cut to two digits: "12.5" gives whole 12 and fraction "50", so
  // 1250 paise. Further digits would be dropped, not rounded.
  const std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? std::string() : (s.substr(dot + 1) + "00").substr(0, 2);
  const std::int64_t p = (whole.empty() ? 0 : std::stoll(whole)) * 100 + (frac.empty() ? 0 : std::stoll(frac));
  return negative ? -p : p;
}
using stored_rows::moneyText;
// A quantity text without trailing fraction zeros ("12.500" reads "12.5").
std::string tidy(std::string q) {
  // Zeros are stripped only behind a decimal point, so "100" stays "100". The loop stops at the
  // point at the latest.
  if (q.find('.') != std::string::npos) {
    while (q.back() == '0') q.pop_back();
    if (q.back() == '.') q.pop_back();
  }
  // A tiny negative such as "-0.000" has been cut to "-0" by now and must not show a minus.
  return q == "-0" ? "0" : q;
}

// One stock item on the chosen day. The quantity text is what the answer shows, while qty serves
// ordering and the test for below zero. An empty paise means the value is not known, which is kept
// apart from a value of zero throughout.
struct Item {
  std::string guid, name, unit, quantity;
  double qty = 0;
  std::optional<std::int64_t> paise;
};

// Explanations sent with the figures, keyed by the field names stockBlock uses; a renamed field
// needs its key changed here too.
Json outputs() {
  const auto info = [](const char* text) { return Json{{"information", text}}; };
  return Json{{"total_value", info("The stock value at cost of every item on the date, net of items below zero.")},
              {"known_value_subtotal", info("The value of the items whose cost rate is known.")},
              {"total_item_count", info("Stock items holding stock, or below zero, on the date.")},
              {"quantity", info("The closing quantity in the item's own unit.")},
              {"share_percent", info("The item's share of the value of the items above zero.")}};
}

// Builds the dashboard's stock list for one day. Totals, shares and concentration come from every
// item with a closing on that day, before the list is narrowed to a unit or cut to ten, so they do
// not change with the view. The unit is looked at for quantity sorts alone.
Json stockBlock(pg_conn* conn, const std::string& company, const std::string& asOn, const std::string& sort, bool all,
                const std::optional<std::string>& unit, const StockDashboardSwitches& sw) {
  std::vector<Item> items;
  for (const StockItemOn& s : stockItemsOn(conn, company, asOn)) {
    if (!s.quantity) continue;  // no closing on the date
    Item i{s.guid, s.name, s.unit, tidy(*s.quantity), std::strtod(s.quantity->c_str(), nullptr), std::nullopt};
    // A missing value stays empty instead of becoming zero, since one such item makes the whole
    // total unknown further down.
    if (s.value) i.paise = paiseOf(*s.value);
    items.push_back(std::move(i));
  }
  // The share is of the items above zero: an item below zero (more sold than bought) is netted off the
  // total but left out of the shares, so no share passes 100 %.
  std::int64_t known = 0, above = 0, belowPaise = 0, below = 0;
  bool unknown = false;
  for (const Item& i : items) {
    // An item without a value adds to none of the sums. For values of 600, 400 and -100 rupees,
    // known ends at 900 and above at 1000, so the first two shares are 60 and 40 percent.
    if (!i.paise) {
      unknown = true;
      continue;
    }
    known += *i.paise;
    if (*i.paise > 0) above += *i.paise;
    if (i.qty < 0) {
      ++below;
      belowPaise += *i.paise;
    }
  }
  // Gives a percentage with two decimals: one part in three reads 33.33. It divides by above, so
  // both callers first make sure that above is greater than zero.
  const auto shareOf = [&](std::int64_t p) { return std::round(double(p) / double(above) * 10000.0) / 100.0; };
  // The sort name is read in two halves, the measure at its end and the direction at its start.
  // The selling sorts do not end in "_qty", so they order this list by value, "low_selling" from
  // the lowest.
  const bool quantity = sort.ends_with("_qty"), low = sort.starts_with("low_");

  // The units by their item count, most first, then by name.
  std::map<std::string, std::int64_t> unitCount;
  for (const Item& i : items) ++unitCount[i.unit];
  // The map yields the units by name, and the stable sort keeps that order among units with equal
  // counts.
  std::vector<std::pair<std::string, std::int64_t>> units(unitCount.begin(), unitCount.end());
  std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::optional<std::string> selected;
  // Quantities in different units cannot be ranked against each other, so a quantity sort settles
  // on one unit: the one asked for, or else the one most items use. Without any items nothing is
  // selected and the list is empty.
  if (quantity) {
    if (unit) {
      if (!unitCount.count(*unit)) bad("unit is not a unit of the items holding stock on this date.");
      selected = *unit;
    } else if (!units.empty()) {
      selected = units.front().first;
    }
  }

  // These are pointers into items, so items must not grow or be reordered from here on.
  std::vector<const Item*> ranked;
  for (const Item& i : items)
    if (!quantity || (selected && i.unit == *selected)) ranked.push_back(&i);
  // Equal measures fall through to the name in lower case and then to the GUID, which gives the
  // same order on each call whatever order the rows were read in.
  std::stable_sort(ranked.begin(), ranked.end(), [&](const Item* a, const Item* b) {
    if (quantity) {
      if (a->qty != b->qty) return low ? a->qty < b->qty : a->qty > b->qty;
    } else if (a->paise.has_value() != b->paise.has_value()) {
      return a->paise.has_value();  // an item without a value last either way
    } else if (a->paise && *a->paise != *b->paise) {
      return low ? *a->paise < *b->paise : *a->paise > *b->paise;
    }
    const QString na = QString::fromStdString(a->name).toLower(), nb = QString::fromStdString(b->name).toLower();
    return na != nb ? na < nb : a->guid < b->guid;
  });
  // The cut comes after the sort, so the short list is the top ten of the chosen order.
  if (!all && ranked.size() > 10) ranked.resize(10);

  Json rows = Json::array();
  for (const Item* i : ranked) {
    Json row{{"item_guid", i->guid}, {"name", i->name}, {"unit", i->unit},
             {"exact_decimal", {{"value", i->paise ? Json(moneyText(*i->paise)) : Json()}, {"quantity", i->quantity}}}};
    // Rows at or below zero, or without a value, get no share_percent key at all, not a zero or a
    // null.
    if (i->paise && *i->paise > 0 && above > 0) row["share_percent"] = shareOf(*i->paise);
    // The note on stock below zero is tested first, so an item that also lacks a cost rate carries
    // that note.
    if (i->qty < 0) row["value_note"] = "Below zero stock: more was sold than bought. The total is net of it; it has no share.";
    else if (!i->paise) row["value_note"] = "No cost rate in the books: the value is not known.";
    rows.push_back(std::move(row));
  }
  // With this switch the second row repeats the first one's GUID; it needs two rows to have an
  // effect.
  if (sw.duplicateItemGuid && rows.size() >= 2) rows[1]["item_guid"] = rows[0]["item_guid"];

  // The top five items by value hold this share of the items above zero.
  std::vector<std::int64_t> positive;
  for (const Item& i : items)
    if (i.paise && *i.paise > 0) positive.push_back(*i.paise);
  // Sorting through reverse iterators puts the largest value first, so the loop below can add up
  // the leading five.
  std::sort(positive.rbegin(), positive.rend());
  std::int64_t top = 0;
  for (size_t k = 0; k < positive.size() && k < 5; ++k) top += positive[k];
  // With fewer than five items above zero the count says how many were really added, so three such
  // items give top_count 3 and a share of 100.
  Json concentration{{"top_count", std::int64_t(std::min<size_t>(5, positive.size()))},
                     {"information", "The share of the stock value above zero held by the most valuable items."}};
  if (above > 0) concentration["share_percent"] = shareOf(top);

  // No item with a closing gives "zero", one item without a value is enough for "partial", and
  // "ready" means every value is known. The total is null in the first two states, while "partial"
  // still carries the subtotal of the known values.
  const std::string state = items.empty() ? "zero" : unknown ? "partial" : "ready";
  Json block{{"company_guid", company},
             {"as_on_date", asOn},
             {"search", ""},
             {"offset", 0},
             {"total_item_count", std::int64_t(items.size())},
             {"rows", std::move(rows)},
             {"exact_decimal", {{"total_value", unknown || items.empty() ? Json() : Json(moneyText(known))},
                                {"known_value_subtotal", items.empty() ? Json() : Json(moneyText(known))}}},
             {"metadata", {{"outputs", outputs()}}},
             {"value_state", state},
             {"export_mode", all},
             {"concentration", std::move(concentration)},
             {"subtotal_label", "Value of items with a known cost"},
             {"source_note", "Quantities from the synced closings and stock lines; values at each item's cost rate."},
             {"rounding_note", "Each item's value is rounded to the paisa once; the total is the sum of those values."}};
  // When all is true the rows were not cut, so their number is the number matched. The switch
  // makes the count claim one row more than the list holds.
  if (all) block["matched_item_count"] = std::int64_t(block["rows"].size()) + (sw.fullListOneShort ? 1 : 0);
  if (quantity) {
    Json list = Json::array();
    for (const auto& [u, n] : units) list.push_back(u);
    block["available_units"] = std::move(list);
    // The unit used is sent back even when the caller chose none, because the default was picked
    // here; it is null when there are no items. The switch can name a different unit than the rows
    // have.
    block["selected_unit"] = !sw.selectOtherUnit.empty() ? Json(sw.selectOtherUnit) : selected ? Json(*selected) : Json();
  }
  if (unknown) block["value_note"] = "Some items have no cost rate in the books: the total is not known, only the value of the rest.";
  if (below > 0)
    block["negative_note"] = std::to_string(below) + (below == 1 ? " item is" : " items are") + " below zero stock (" +
                             indianRupees(belowPaise) + "): more sold than bought. The total is net of them; the shares leave them out.";
  return block;
}

// Each item's sales of the period as "sales.items.top_by_value" counts them: the item-line value before tax
// of the counting sales, less that of the Credit Notes, by the item's GUID (its name when the line has none),
// from the item lines' index, and a line whose texts the index does not hold from its row.
const char* const kItemSalesSql =
    "WITH vs AS MATERIALIZED (SELECT v.key, coalesce(t.base_type, v.voucher_type, '') = 'Credit Note' AS note"
    "  FROM books_counting_vouchers($1) v LEFT JOIN books_voucher_types($1) t ON t.name = v.voucher_type"
    "  WHERE v.voucher_day >= $2 AND v.voucher_day <= $3"
    "  AND coalesce(t.base_type, v.voucher_type, '') IN ('Sales', 'Credit Note')),"
    " l AS (SELECT coalesce(nullif(i.item_texts[2], ''), i.item_texts[1]) AS key, i.item_texts[1] AS name, i.item_paise AS p, vs.note"
    "  FROM vs JOIN books_stored($1, 'voucher_inventory_entries') i ON i.item_texts IS NOT NULL"
    "  AND i.scope = vs.key"
    "  UNION ALL SELECT coalesce(nullif(i.row->>'stock_item_guid', ''), coalesce(i.row->>'stock_item_name', '')),"
    "  coalesce(i.row->>'stock_item_name', ''), CASE WHEN i.row->>'amount' ~ '^\\s*[-+]?[0-9]+(\\.[0-9]+)?\\s*$'"
    "  THEN round(trim(i.row->>'amount')::numeric * 100)::bigint ELSE 0 END, vs.note"
    "  FROM books_stored($1, 'voucher_inventory_entries') i JOIN vs ON vs.key = i.scope"
    "  WHERE i.item_texts IS NULL)"
    " SELECT key, max(name), sum(CASE WHEN note THEN -abs(p) ELSE abs(p) END)::text FROM l GROUP BY key";

// Ranks what the period sold, item by item, from sums the query has already netted: sales lines
// add their amount and Credit Note lines take theirs off, whatever sign is stored. An item with
// more returns than sales therefore has a negative value and still has its row.
Json salesBlock(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to, bool lowest,
                const StockDashboardSwitches& sw) {
  struct Sold {
    std::string key, name;
    std::int64_t paise = 0;
  };
  std::vector<Sold> sold;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kItemSalesSql, {company, from, to}))
    // A line naming no stock item has no item to rank.
    if (!r[0].value_or("").empty()) sold.push_back({*r[0], r[1].value_or(""), std::stoll(r[2].value_or("0"))});
  std::sort(sold.begin(), sold.end(), [](const Sold& a, const Sold& b) { return a.paise != b.paise ? a.paise > b.paise : a.name < b.name; });
  // Turning the whole list round also turns the order among equal values, which then runs from Z
  // to A.
  if (lowest) std::reverse(sold.begin(), sold.end());
  Json rows = Json::array();
  // The exact paise are used for sorting and become a rupee number here, so 123450 paise is sent
  // as 1234.5.
  for (const Sold& s : sold) rows.push_back(Json{{"item_key", s.key}, {"name", s.name}, {"value", double(s.paise) / 100.0}});
  // The answer carries the full list; this number says how many rows to show at first, five or as
  // many as there are.
  const std::int64_t initial = std::min<std::int64_t>(5, std::int64_t(rows.size()));
  // The selections repeat the company, window and order that were applied. Under the switch
  // initial_rows has the same value but is sent as a real number instead of an integer.
  return Json{{"question_id", "sales.items.top_by_value"},
              {"basis_line", "Item-line sales value before tax, net of Credit Notes, for the period."},
              {"rows", std::move(rows)},
              {"tags", Json::object()},
              {"selections", {{"company_guid", company}, {"from_date", from}, {"to_date", to}, {"order", lowest ? "lowest" : "highest"}}},
              {"initial_rows", sw.initialRowsAsReal ? Json(double(initial)) : Json(initial)}};
}

// The usage lines of a window: each counting voucher's item lines with the voucher's day and base type and
// the line's signed quantity in thousandths (inward up; none when it does not read), from the item lines'
// index, and a line whose texts the index does not hold from its row.
const char* const kUsageLinesSql =
    "WITH vs AS MATERIALIZED (SELECT v.key, v.voucher_day AS day, coalesce(t.base_type, v.voucher_type, '') AS base"
    "  FROM books_counting_vouchers($1) v LEFT JOIN books_voucher_types($1) t ON t.name = v.voucher_type"
    "  WHERE v.voucher_day >= $2 AND v.voucher_day <= $3)"
    " SELECT vs.key, vs.day, vs.base, i.item_texts[1], i.item_milli::text FROM vs JOIN books_stored($1,"
    " 'voucher_inventory_entries') i ON i.item_texts IS NOT NULL AND i.scope = vs.key"
    " UNION ALL SELECT vs.key, vs.day, vs.base, coalesce(i.row->>'stock_item_name', ''),"
    "  (CASE WHEN coalesce(i.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END"
    "  * round(abs(CASE WHEN jsonb_typeof(i.row->'actual_qty') = 'number' THEN (i.row->>'actual_qty')::numeric"
    "  ELSE substring(replace(i.row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) * 1000))::text"
    "  FROM books_stored($1, 'voucher_inventory_entries') i JOIN vs ON vs.key = i.scope"
    "  WHERE i.item_texts IS NULL";

using stored_rows::quantityText;
// Euclid's method: each round replaces the pair by the smaller number and the remainder, so 12 and
// 8 become 8 and 4, then 4 and 0, and the answer is 4.
std::uint64_t gcdOf(std::uint64_t a, std::uint64_t b) {
  while (b) a = std::exchange(b, a % b);
  return a;
}
// n / d in lowest terms, as digit texts (0 / d reads 0 / 1).
Json fraction(std::uint64_t n, std::uint64_t d) {
  // Dividing both by their common divisor gives the lowest terms: 2400 over 30000 share 1200 and
  // become 2 over 25. The denominator must not be zero, which callers ensure by passing a window
  // of at least one day or a usage above zero.
  const std::uint64_t g = n == 0 ? d : gcdOf(n, d);
  return Json{{"numerator", std::to_string(n / g)}, {"denominator", std::to_string(d / g)}};
}

// One item's usage over the window, in thousandths of its unit. Reversals are held beside the
// usage and not taken off it. The days listed are those with some usage, so their number is the
// count of active days. Once unread is set, the figures may be incomplete and the item is reported
// as unknown.
struct Usage {
  std::int64_t positive = 0, reversal = 0;
  std::map<std::string, std::int64_t> byDay;
  bool unread = false;
};

// What each item (by name) used in the window: the outward lines of sales and delivery notes, and the
// consumption of a stock or manufacturing journal (what it gives out beyond what it takes in of the item, so
// a godown transfer is none); an inward line of a sale or delivery is a reversal, kept apart. Credit Notes
// (returns) are not usage.
std::map<std::string, Usage> usageOf(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  // The lines of one item within one voucher, added up by direction. Usage can be told only after
  // all of them are in, because a journal counts by its net.
  struct Move {
    std::string day, base;
    std::int64_t in = 0, out = 0;
    bool unread = false;
  };
  // The voucher is part of the key so that a receipt in one journal does not cancel the
  // consumption in another.
  std::map<std::pair<std::string, std::string>, Move> moves;  // (voucher, item)
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kUsageLinesSql, {company, from, to})) {
    const std::string base = r[2].value_or("");
    const bool sale = base == "Sales" || base == "Delivery Note";
    const bool journal = base == "Stock Journal" || base == "Manufacturing Journal";
    // Vouchers of other types, purchases and Credit Notes among them, leave no trace here, not
    // even an unread mark.
    if (!sale && !journal) continue;
    Move& m = moves[{r[0].value_or(""), r[3].value_or("")}];
    m.day = r[1].value_or("");
    m.base = base;
    // A quantity that cannot be read is not treated as zero; it marks the item, while its readable
    // lines are still added.
    if (!r[4]) {
      m.unread = true;
      continue;
    }
    // The sign gives the direction and the sums hold absolute amounts, so in and out are both zero
    // or more.
    const std::int64_t q = std::stoll(*r[4]);
    (q >= 0 ? m.in : m.out) += std::llabs(q);
  }
  std::map<std::string, Usage> out;
  for (const auto& [key, m] : moves) {
    Usage& u = out[key.second];
    if (m.unread) u.unread = true;
    const bool sale = m.base == "Sales" || m.base == "Delivery Note";
    // A journal giving out 8000 and taking in 3000 of an item used 5000; one moving 5000 between
    // godowns used nothing, and a journal that produces the item is held at zero. A sale with 2000
    // out and 500 back in counts 2000 used and 500 reversed.
    const std::int64_t used = sale ? m.out : std::max<std::int64_t>(0, m.out - m.in);
    if (sale) u.reversal += m.in;
    u.positive += used;
    if (used > 0) u.byDay[m.day] += used;
  }
  return out;
}

// Ranks items by what they used in the window. The stock in hand and the list of items are those
// of the last day, joined to the usage by item name, so an item without lines in the window
// appears with zero usage.
Json usageReply(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to, const std::string& mode,
                const std::optional<std::string>& unit) {
  const std::map<std::string, Usage> usage = usageOf(conn, company, from, to);
  // Both end days count, so 20250401 to 20250430 is 30 days. The handler has refused a start after
  // the end, which keeps this at one or more and the divisions below defined.
  const std::int64_t windowDays = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"))
                                      .daysTo(QDate::fromString(QString::fromStdString(to), QStringLiteral("yyyyMMdd"))) + 1;
  const std::vector<StockItemOn> items = stockItemsOn(conn, company, to);
  std::map<std::string, std::int64_t> unitCount;
  std::int64_t missingUnit = 0;
  for (const StockItemOn& i : items) {
    // A unit of blanks cannot be chosen by the caller, so such items are counted apart and not
    // offered as a unit.
    if (QString::fromStdString(i.unit).trimmed().isEmpty()) ++missingUnit;
    else ++unitCount[i.unit];
  }
  // Blank units are not in the map, so an empty unit text in the request is refused here too.
  if (unit && !unitCount.count(*unit)) bad("unit is not a unit of these stock items.");
  std::vector<std::pair<std::string, std::int64_t>> units(unitCount.begin(), unitCount.end());
  std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

  // The item pointer refers to the items vector above, which stays unchanged until the reply is
  // built.
  struct Row {
    const StockItemOn* item;
    Usage use;
  };
  std::vector<Row> moving, none, unavailable;
  // Every item of the unit lands in exactly one group. Unread is tested first, so an item with
  // some readable usage but one unreadable line counts as unavailable, not as moving. Without a
  // unit the groups cover all units.
  for (const StockItemOn& i : items) {
    if (unit && i.unit != *unit) continue;
    const auto u = usage.find(i.name);
    Row r{&i, u == usage.end() ? Usage{} : u->second};
    (r.use.unread ? unavailable : r.use.positive > 0 ? moving : none).push_back(std::move(r));
  }
  const auto byName = [](const Row& a, const Row& b) {
    const QString na = QString::fromStdString(a.item->name).toLower(), nb = QString::fromStdString(b.item->name).toLower();
    return na != nb ? na < nb : a.item->guid < b.item->guid;
  };
  // The handler admits four modes, so whatever is left here is "fast" or "slow"; both show the
  // moving items and differ in direction.
  std::vector<Row>* shown = mode == "none" ? &none : mode == "unavailable" ? &unavailable : &moving;
  std::stable_sort(shown->begin(), shown->end(), [&](const Row& a, const Row& b) {
    // In the "none" group every usage is zero, so that list falls through to the order by name.
    if (a.use.positive != b.use.positive) return mode == "slow" ? a.use.positive < b.use.positive : a.use.positive > b.use.positive;
    return byName(a, b);
  });

  Json rows = Json::array();
  // Without a unit the rows stay empty and selection_required is true, since a ranking across
  // units would mean nothing; the units and the counts are still sent so that one can be chosen.
  if (unit) {
    std::int64_t rank = 0;
    // The rank is the position in the sorted list from 1; items with equal usage still get
    // different ranks.
    for (const Row& r : *shown) {
      const StockItemOn& i = *r.item;
      Json row{{"company_guid", company}, {"guid", i.guid}, {"name", i.name}, {"rank", ++rank}, {"base_unit", i.unit}};
      row["on_hand"] = i.quantity ? Json(tidy(*i.quantity)) : Json();
      // The usage figures are left out for such an item and the cover is null with a reason, so
      // that partly read usage is not shown as the full amount.
      if (r.use.unread) {
        row["state"] = "unavailable";
        row["reason"] = "A stock line of this item in the window has no quantity that reads.";
        row["cover_label"] = "Cover unknown";
        row["cover_days"] = nullptr;
        row["cover_reason"] = "Usage cannot be told.";
        rows.push_back(std::move(row));
        continue;
      }
      const Usage& u = r.use;
      std::set<std::string> months;
      std::int64_t biggest = 0;
      // The first six characters of a day are its year and month, so the set counts the different
      // months with usage.
      for (const auto& [d, q] : u.byDay) {
        months.insert(d.substr(0, 6));
        biggest = std::max(biggest, q);
      }
      row["state"] = "observed";
      row["reason"] = nullptr;
      row["active_days"] = std::int64_t(u.byDay.size());
      row["window_days"] = windowDays;
      row["active_months"] = std::int64_t(months.size());
      row["exact_decimal"] = Json{{"positive_usage_quantity", quantityText(u.positive)},
                                  {"reversal_quantity", quantityText(u.reversal)},
                                  {"signed_usage_quantity", quantityText(u.positive - u.reversal)}};
      // 72000 thousandths over 30 days is 2.4 a day. The exact fraction below puts the thousand
      // into the denominator instead, 72000 over 30000, which reduces to 12 over 5.
      const double perDay = double(u.positive) / 1000.0 / double(windowDays);
      row["positive_usage_per_day"] =
          Json{{"value", perDay}, {"exact_fraction", fraction(std::uint64_t(u.positive), std::uint64_t(windowDays) * 1000)}};
      // Tells how far the usage rests on a single day: 18000 of 72000 gives 1 over 4. It is null
      // without usage, where the denominator would be zero.
      row["largest_day_fraction"] = u.positive > 0 ? Json{{"exact_fraction", fraction(std::uint64_t(biggest), std::uint64_t(u.positive))}} : Json();
      // An absent closing quantity stays apart from zero in hand: the first gives an unknown
      // cover, the second a cover of no days if there was usage.
      const std::optional<double> onHand = i.quantity ? std::optional<double>(std::strtod(i.quantity->c_str(), nullptr)) : std::nullopt;
      if (!onHand) {
        row["cover_days"] = nullptr;
        row["cover_reason"] = "Stock in hand is not known.";
        row["cover_label"] = "Cover unknown";
      } else if (u.positive == 0) {
        row["cover_days"] = nullptr;
        row["cover_reason"] = "No usage was recorded in this window.";
        row["cover_label"] = "No recorded usage";
      } else {
        // None in hand lasts no day. The pages' days-left pill adds " left" to a label with a day count.
        const double days = *onHand <= 0 ? 0.0 : std::round(*onHand / perDay * 10) / 10;
        row["cover_days"] = days;
        row["cover_reason"] = nullptr;
        // The label takes whole days from the figure already rounded to a tenth: 12.6 reads "12
        // days" and 1.4 reads "1 day".
        row["cover_label"] = std::to_string(std::int64_t(std::floor(days))) + (std::floor(days) == 1 ? " day" : " days");
      }
      rows.push_back(std::move(row));
    }
  }
  Json unitList = Json::array();
  // The unit most items use comes first, and units with equal counts follow by name.
  for (const auto& [u, n] : units) unitList.push_back(Json{{"unit", u}, {"item_count", n}});
  const char* label = mode == "fast" ? "Highest recorded usage per day" : mode == "slow" ? "Lowest recorded usage per day"
                    : mode == "none" ? "Items without recorded usage" : "Items whose usage cannot be told";
  // Taken before the return statement moves the rows away. It is zero while no unit is chosen,
  // even if the group counts are not.
  const std::int64_t shownCount = std::int64_t(rows.size());
  return Json{{"page_id", "stock.usage_ranking"},
              {"company_guid", company},
              {"from_date", from},
              {"to_date", to},
              {"as_on_date", to},
              {"unit", unit ? Json(*unit) : Json()},
              {"mode", mode},
              {"tags", Json{{"basis", "recorded_usage"}}},
              {"selection_required", !unit.has_value()},
              {"ranking_label", label},
              {"information",
               "Usage is what the window's sales, delivery notes and production consumed of each item, per day of the window; returns on "
               "Credit Notes are not usage, and a sale taken back on its own bill is a reversal, shown apart. Cover is the stock in hand "
               "on the last day divided by that daily usage. Items are compared only within one unit."},
              {"missing_unit_count", missingUnit},
              {"units", std::move(unitList)},
              {"counts", {{"moving", std::int64_t(moving.size())}, {"none", std::int64_t(none.size())},
                          {"unavailable", std::int64_t(unavailable.size())}, {"shown", shownCount}}},
              {"rows", std::move(rows)}};
}


// A usage in thousandths a day as a text of three decimals ("2.400"), rounded half up.
std::string perDayText(std::int64_t milli, std::int64_t days) {
  // Doubling both sides rounds half up without leaving integers: 100 over 3 days is 203 / 6, so
  // 33, and 5 over 2 days is 12 / 4, so 3. This holds for a usage of zero or more and at least one
  // day.
  const std::int64_t q = (milli * 2 + days) / (days * 2);
  const std::string whole = std::to_string(q / 1000), frac = std::to_string(q % 1000);
  // The fraction is filled with leading zeros, as 2005 must read "2.005" and not "2.5".
  return whole + "." + std::string(3 - frac.size(), '0') + frac;
}

// The items of one low-stock view as on the window's last day: usage per day the window's usage (as the
// usage read counts it) over its days; cover the stock in hand over that usage. "low" is cover below 30 days
// with stock above zero, "nil" stock at zero, "negative" below zero, "other" the rest. Ascending is soonest
// first for "low", A to Z for the others.
struct LowRow {
  // The finished row for the answer, with the sort keys kept beside it so that sorting need not
  // read the JSON. The cover is unrounded and stays zero where none could be worked out.
  Json json;
  std::string view, name, guid;
  double cover = 0;
};
// Gives every stock item of the last day one row and one view, in the order the items were read.
// The list and the movement page both use it, so an item's cover is the same on both.
std::vector<LowRow> lowRows(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  const std::map<std::string, Usage> usage = usageOf(conn, company, from, to);
  const std::int64_t days = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"))
                                .daysTo(QDate::fromString(QString::fromStdString(to), QStringLiteral("yyyyMMdd"))) + 1;
  using Row = LowRow;
  std::vector<Row> all;
  for (const StockItemOn& i : stockItemsOn(conn, company, to)) {
    const auto u = usage.find(i.name);
    // An item missing from the usage map had no usage lines, which is a known usage of zero; only
    // an unreadable line makes the usage unknown.
    const bool told = u == usage.end() || !u->second.unread;
    const std::int64_t used = u == usage.end() ? 0 : u->second.positive;
    const std::optional<double> onHand = i.quantity ? std::optional<double>(std::strtod(i.quantity->c_str(), nullptr)) : std::nullopt;
    Row r{Json{{"guid", i.guid}, {"company_guid", company}, {"name", i.name}, {"base_unit", i.unit}}, "other", i.name, i.guid, 0};
    r.json["on_hand"] = i.quantity ? Json(tidy(*i.quantity)) : Json();
    r.json["usage_per_day"] = told ? Json(perDayText(used, days)) : Json();
    r.json["cover_days"] = nullptr;
    // The stock in hand is tested before the usage, so an item at or below zero gets its view even
    // when its usage cannot be told. The later branches can then count on stock above zero.
    if (onHand && *onHand == 0) {
      r.view = "nil";
      r.json["cover_label"] = "Out of stock";
    } else if (onHand && *onHand < 0) {
      r.view = "negative";
      r.json["cover_label"] = "Below zero stock";
    } else if (!onHand || !told) {
      r.json["cover_label"] = "Cover unknown";
    } else if (used == 0) {
      r.json["cover_label"] = "No recorded usage";
    } else {
      // With 45 in hand and 72000 thousandths used in 30 days, the daily usage is 2.4 and the
      // cover 18.75 days. The row then shows 18.8 with the label "18 days", and the item is
      // running low.
      r.cover = *onHand / (double(used) / 1000.0 / double(days));
      r.json["cover_days"] = std::round(r.cover * 10) / 10;
      const std::int64_t whole = std::int64_t(std::floor(r.cover));
      r.json["cover_label"] = std::to_string(whole) + (whole == 1 ? " day" : " days");  // the pill adds " left"
      // The unrounded cover decides: 29.96 days is low, although cover_days reads 30 and the label
      // "29 days".
      if (r.cover < 30) r.view = "low";
    }
    all.push_back(std::move(r));
  }
  return all;
}

Json lowStockReply(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to, const std::string& tab,
                   const std::string& sort) {
  using Row = LowRow;
  const std::vector<Row> all = lowRows(conn, company, from, to);
  // The four views start at zero, so a view without items is still sent with a count.
  std::map<std::string, std::int64_t> counts{{"low", 0}, {"nil", 0}, {"negative", 0}, {"other", 0}};
  // Counted over all items before the tab filters them, so each tab's number is right whichever
  // tab is open.
  for (const Row& r : all) ++counts[r.view];
  // Pointers into the constant list above, so sorting moves no JSON.
  std::vector<const Row*> shown;
  for (const Row& r : all)
    if (r.view == tab) shown.push_back(&r);
  std::stable_sort(shown.begin(), shown.end(), [&](const Row* a, const Row* b) {
    // Cover matters on the "low" tab alone; in the other views it is not a useful order, so they
    // go straight to the name.
    if (tab == "low" && a->cover != b->cover) return a->cover < b->cover;
    const QString na = QString::fromStdString(a->name).toLower(), nb = QString::fromStdString(b->name).toLower();
    return na != nb ? na < nb : a->guid < b->guid;
  });
  // The reversal takes in the ties as well, so items with equal cover run from Z to A when
  // descending.
  if (sort == "descending") std::reverse(shown.begin(), shown.end());
  Json rows = Json::array();
  for (const Row* r : shown) rows.push_back(r->json);
  return Json{{"page_id", "stock.low_stock"}, {"company_guid", company}, {"from_date", from}, {"to_date", to},
              {"tags", Json{{"basis", "recorded_usage"}}}, {"tab", tab}, {"sort", sort}, {"as_on_date", to},
              {"counts", {{"low", counts["low"]}, {"nil", counts["nil"]}, {"negative", counts["negative"]}, {"other", counts["other"]},
                          {"total", std::int64_t(all.size())}}},
              {"information",
               "Stock in hand on the last day of the window against the usage per day of the window (its sales, delivery notes and "
               "production consumption; a godown transfer is none). Running low is less than 30 days of cover with stock above zero; nil "
               "stock is none on hand; negative stock is more sold than bought."},
              {"rows", std::move(rows)}};
}


// One item's stock lines in a window, each with its voucher: line id, voucher key, day, number, base type,
// party, the signed quantity in thousandths (inward up; none when it does not read), the line's value in paise.
const char* const kItemLinesSql =
    "SELECT i.id::text, v.key, v.voucher_day, coalesce(v.row->>'voucher_number', ''), coalesce(t.base_type, v.voucher_type, ''),"
    " coalesce(v.voucher_party, ''), i.item_milli::text, coalesce(i.item_paise, 0)::text"
    " FROM books_stored($1, 'voucher_inventory_entries') i JOIN books_counting_vouchers($1) v ON v.key = i.scope"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    " LEFT JOIN books_voucher_types($1) t ON t.name = v.voucher_type"
    " WHERE i.row->>'stock_item_name' = $4"
    " ORDER BY v.voucher_day, v.id, i.id";

// The item's cover (its low-stock row), its months in the window (opening, received and issued, godown
// transfers included, and closing, with every line behind them), its top customer by net sales of the item
// with that customer's bills, and its open orders (no sales orders are read from these books).
Json lowStockMovement(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to, const std::string& item) {
  // Collects what the movement page shows for one item. The item is looked up by GUID, but its
  // lines are matched by the name found there, as they are in the usage read. Opening and closing
  // come from the stock readings and the received and issued sums from the lines.
  std::optional<LowRow> cover;
  // All rows are worked out to find one, which keeps the cover here the same as in the low-stock
  // list. The match is moved out of the temporary list.
  for (LowRow& r : lowRows(conn, company, from, to))
    if (r.guid == item) cover = std::move(r);
  if (!cover) throw IngestRefusalError(404, "item_not_found", "This stock item is not in the synced books.");
  const QDate first = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  const QDate last = QDate::fromString(QString::fromStdString(to), QStringLiteral("yyyyMMdd"));
  const auto ymd = [](const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); };
  struct Month {
    std::string from, to;
  };
  std::vector<Month> months;
  std::vector<std::string> days;
  // Steps through calendar months and clips the ends to the window: 20250415 to 20250610 gives
  // 0415 to 0430, 0501 to 0531 and 0601 to 0610.
  for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1)) {
    const QDate a = std::max(m, first), b = std::min(m.addMonths(1).addDays(-1), last);
    months.push_back({ymd(a), ymd(b)});
    // A month opens with the closing of the day before it, here 20250414 for the first. Two days
    // are added per month, so month k finds its opening at 2k and its closing at 2k + 1.
    days.push_back(ymd(a.addDays(-1)));
    days.push_back(ymd(b));
  }
  // All the days are read in one call, so a long window does not cost a read for each month.
  const auto readings = stockItemsOnDays(conn, company, days);
  // A day without a reading, an item absent on that day and an item without a quantity all give
  // none, which later makes the month's quantities unavailable.
  const auto quantityOn = [&](const std::string& day) -> std::optional<std::string> {
    const auto it = readings.find(day);
    if (it != readings.end())
      for (const StockItemOn& s : it->second)
        if (s.guid == item) return s.quantity ? std::optional<std::string>(tidy(*s.quantity)) : std::nullopt;
    return std::nullopt;
  };
  struct Line {
    std::string id, voucher, day, number, base, party;
    std::optional<std::int64_t> milli;
    std::int64_t paise = 0;
  };
  std::vector<Line> lines;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kItemLinesSql, {company, from, to, cover->name})) {
    Line l{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""), r[5].value_or(""),
           std::nullopt, std::stoll(r[7].value_or("0"))};
    // The quantity stays empty when the index has none, so the month can tell an unreadable line
    // from a movement of zero.
    if (r[6]) l.milli = std::stoll(*r[6]);
    lines.push_back(std::move(l));
  }
  const std::string unit = json::toStd(json::textAt(cover->json, "base_unit"));
  Json monthList = Json::array();
  for (size_t k = 0; k < months.size(); ++k) {
    const Month& m = months[k];
    Json in = Json::array(), out = Json::array(), all = Json::array();
    std::int64_t received = 0, issued = 0;
    bool unread = false;
    for (const Line& l : lines) {
      // The months do not overlap and days compare as text, so a line belongs to one month.
      if (l.day < m.from || l.day > m.to) continue;
      // An unreadable line counts as zero in its own row and makes the month's four quantities
      // null, but it is still listed among the closing rows.
      if (!l.milli) unread = true;
      const std::int64_t q = l.milli.value_or(0);
      Json e{{"company_guid", company}, {"item_guid", item}, {"voucher_guid", l.voucher}, {"line_id", std::stoll(l.id)}, {"date", l.day},
             {"voucher_number", l.number.empty() ? Json() : Json(l.number)}, {"kind", l.base}, {"party", l.party.empty() ? Json() : Json(l.party)},
             {"godown", nullptr}, {"inward", quantityText(q > 0 ? q : 0)}, {"outward", quantityText(q < 0 ? -q : 0)}, {"source_multiplicity", 1}};
      (q > 0 ? received : issued) += std::llabs(q);
      // Inward and outward lines are copied to their own lists, and the full list takes the
      // original last. A line of zero appears in the full list alone.
      if (q > 0) in.push_back(e);
      if (q < 0) out.push_back(e);
      all.push_back(std::move(e));
    }
    const std::optional<std::string> opening = quantityOn(days[2 * k]), closing = quantityOn(days[2 * k + 1]);
    // The four quantities are sent together or not at all, so opening, received, issued and
    // closing are not shown with a gap among them.
    const bool available = !unread && opening && closing;
    // The partial mark concerns the last month, when the window stops before that month's end: a
    // window ending on 20250610 sets it, one ending on 20250630 does not.
    monthList.push_back(Json{{"month", m.from.substr(0, 6)}, {"from_date", m.from}, {"to_date", m.to},
                             {"partial", k + 1 == months.size() && ymd(last) != ymd(QDate(last.year(), last.month(), 1).addMonths(1).addDays(-1))},
                             {"quantities_available", available},
                             {"exact_decimal", {{"opening_quantity", available ? Json(*opening) : Json()},
                                                {"inward_quantity", available ? Json(quantityText(received)) : Json()},
                                                {"outward_quantity", available ? Json(quantityText(issued)) : Json()},
                                                {"closing_quantity", available ? Json(*closing) : Json()}}},
                             {"inward_rows", std::move(in)}, {"outward_rows", std::move(out)}, {"closing_rows", std::move(all)}});
  }
  // The top customer: the party with the largest net sales of the item (sales less Credit Notes, before GST).
  struct Party {
    std::int64_t paise = 0, milli = 0;
    // Pointers into lines, which is complete by now and must not grow while they are in use.
    std::vector<const Line*> bills;
  };
  std::map<std::string, Party> parties;
  for (const Line& l : lines) {
    if (l.party.empty() || (l.base != "Sales" && l.base != "Credit Note")) continue;
    Party& p = parties[l.party];
    const bool note = l.base == "Credit Note";
    // The base type decides the sign and the stored sign is dropped, so a sale adds and a Credit
    // Note takes off however the amount was stored.
    p.paise += note ? -std::llabs(l.paise) : std::llabs(l.paise);
    p.milli += note ? -std::llabs(l.milli.value_or(0)) : std::llabs(l.milli.value_or(0));
    // Credit Notes lower the customer's total but are not listed as bills. A sale of 1000 and a
    // note of 200 give a value of 800 beside a bill of 1000.
    if (!note) p.bills.push_back(&l);
  }
  // Among equal amounts the larger name counts as the smaller entry, so the customer whose name
  // comes first is chosen.
  const auto best = std::max_element(parties.begin(), parties.end(), [](const auto& a, const auto& b) {
    return a.second.paise != b.second.paise ? a.second.paise < b.second.paise : a.first > b.first;
  });
  Json top = nullptr, bills = Json::array();
  // A customer whose returns equal or exceed the sales is not a top customer: top is then null and
  // the bill list empty. The test for the end comes first because there may be no party at all.
  if (best != parties.end() && best->second.paise > 0) {
    std::map<std::string, std::pair<const Line*, std::pair<std::int64_t, std::int64_t>>> byVoucher;
    for (const Line* l : best->second.bills) {
      // A bill can hold the item on several lines; they are added into one entry, and the first
      // line supplies the number and date, which all lines of a voucher share.
      auto& [first, sums] = byVoucher[l->voucher];
      if (!first) first = l;
      sums.first += std::llabs(l->paise);
      sums.second += std::llabs(l->milli.value_or(0));
    }
    for (const auto& [voucher, v] : byVoucher)
      bills.push_back(Json{{"company_guid", company}, {"customer_key", best->first}, {"voucher_guid", voucher},
                           {"voucher_number", v.first->number.empty() ? Json() : Json(v.first->number)}, {"date", v.first->day},
                           {"value_exact", moneyText(v.second.first)}, {"units", quantityText(v.second.second) + (unit.empty() ? "" : " " + unit)}});
    // The map ordered the bills by voucher key, so they are put in date order here; eight-digit
    // days sort correctly as text.
    std::sort(bills.begin(), bills.end(), [](const Json& a, const Json& b) { return a["date"].get<std::string>() < b["date"].get<std::string>(); });
    // The party's name serves as both key and label, since the lines were grouped by it.
    top = Json{{"customer_key", best->first}, {"customer", best->first}, {"value", moneyText(best->second.paise)},
               {"quantity", quantityText(best->second.milli)}, {"primary_unit", unit.empty() ? Json() : Json(unit)},
               {"bills", std::int64_t(bills.size())}};
  }
  return Json{{"page_id", "stock.low_stock.movement"}, {"company_guid", company}, {"from_date", from}, {"to_date", to}, {"item_guid", item},
              {"tags", Json{{"basis", "recorded_movement"}}},
              {"movement", {{"company_guid", company}, {"item_guid", item}, {"from_date", from}, {"to_date", to}, {"unit", unit},
                            {"item_name", cover->name}, {"months", std::move(monthList)},
                            {"state", "available"}, {"information", "Received and issued include godown transfers."}}},
              {"cover", cover->json},
              {"customer", {{"top", std::move(top)}, {"bills", std::move(bills)}}},
              {"orders", {{"sales", {{"rows", Json::array()}, {"unavailable_rows", Json::array()},
                                     {"coverage_note", "No sales orders of this item are synced."}}},
                          {"purchase", {{"reason", "Purchase orders are not read for this page."}}}}}};
}

}  // namespace stock_dashboard_sql

namespace {

// Refused as a company of another workspace: the stock pages check their fields before they ask who holds it.
void stockCompanyHeld(IngestStore& store, const std::string& company, const RecordedRequest& request) {
  // A company nobody holds and one held by another workspace get the same refusal. The test for an
  // empty holder is needed because an empty account header would otherwise equal it.
  const std::string holder = store.holderOf(company);
  if (holder.empty() || holder != request.header("x-account-id").toStdString())
    throw IngestRefusalError(403, "company_not_in_workspace", "This company is not in the selected workspace.");
}

// A stock page's call: a caller without a workspace or read rights there is refused, and a refusal the answer
// throws becomes the reply.
void addStockDashboardRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, const char* name,
                            Json (*answer)(const IngestCloud&, const RecordedRequest&, const Json&)) {
  // The shared pointer is captured by value, so the cloud lives as long as the route. The answer
  // is a plain function pointer, so the handlers passed in cannot capture anything and get all
  // they need as arguments.
  standin.addRoute("POST", QByteArray("/v1/rpc/") + name, [cloud, answer](const RecordedRequest& request, std::shared_ptr<Responder> r) {
    const auto refuse = [&](int status, const std::string& code, const std::string& message) {
      replyRefusal(*r, status, code, message);
    };
    if (!admitsReader(*cloud, request, *r, true)) return;
    try {
      // The answer is complete before replyJson is entered, so a refusal thrown while building it
      // finds the responder unused and can still set its own status.
      r->replyJson(200, Json{{"ok", true}, {"data", answer(*cloud, request, request.json())}});
    } catch (const IngestRefusalError& e) {
      refuse(e.status, e.code, e.what());
    }
  });
}

}  // namespace

// The field checks in each handler come before the company check, so a malformed request gets its
// 400 whoever holds the company. The builders rely on these checks: they parse the days, divide by
// the window's length and pick lists by mode or tab without testing again.
void registerStockDashboardRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using namespace stock_dashboard_sql;
  addStockDashboardRoute(standin, cloud, "getFinalLowStock", [](const IngestCloud& ingest, const RecordedRequest& request, const Json& body) {
    const std::string company = textField(body, "companyGuid");
    const std::string from = dayField(body, "fromDate"), to = dayField(body, "toDate");
    // Both days have passed dayField, so comparing the texts compares the dates. Equal days are
    // allowed and make a window of one day.
    if (from > to) bad("fromDate must not be after toDate.");
    const std::string tab = textField(body, "tab"), sort = textField(body, "sort");
    if (tab != "low" && tab != "nil" && tab != "negative") bad("tab must be low, nil or negative.");
    if (sort != "ascending" && sort != "descending") bad("sort must be ascending or descending.");
    stockCompanyHeld(*ingest.store, company, request);
    pg_conn* conn = ingest.store->connection();
    stockDateInBooks(conn, company, to);
    Json data = lowStockReply(conn, company, from, to, tab, sort);
    // The rows keep the order that was asked for; the switch changes the sort named beside them.
    if (ingest.stockDashboard.lowStockOtherSort) data["sort"] = sort == "ascending" ? "descending" : "ascending";
    return data;
  });
  addStockDashboardRoute(standin, cloud, "getFinalLowStockMovement", [](const IngestCloud& ingest, const RecordedRequest& request, const Json& body) {
    const std::string company = textField(body, "companyGuid"), item = textField(body, "itemGuid");
    const std::string from = dayField(body, "fromDate"), to = dayField(body, "toDate");
    if (from > to) bad("fromDate must not be after toDate.");
    stockCompanyHeld(*ingest.store, company, request);
    pg_conn* conn = ingest.store->connection();
    stockDateInBooks(conn, company, to);
    Json data = lowStockMovement(conn, company, from, to, item);
    if (ingest.stockDashboard.evidenceOutsideMonth && !data["movement"]["months"].empty()) {
      Json& m = data["movement"]["months"][0];
      if (!m["closing_rows"].empty()) m["closing_rows"][0]["date"] = from.substr(0, 6) == to.substr(0, 6) ? from : to;
    }
    return data;
  });
  addStockDashboardRoute(standin, cloud, "getFinalStockUsage", [](const IngestCloud& ingest, const RecordedRequest& request, const Json& body) {
    const std::string company = textField(body, "companyGuid");
    const std::string from = dayField(body, "fromDate"), to = dayField(body, "toDate");
    if (from > to) bad("fromDate must not be after toDate.");
    const std::string mode = textField(body, "mode");
    if (mode != "fast" && mode != "slow" && mode != "none" && mode != "unavailable") bad("mode must be fast, slow, none or unavailable.");
    std::optional<std::string> unit;
    // A missing unit and a null both mean that none was chosen. Whether a given text is a unit of
    // these items is checked in usageReply, where the items are known.
    if (const Json* u = json::find(body, "unit"); u && !u->is_null()) {
      if (!u->is_string()) bad("unit must be text.");
      unit = u->get<std::string>();
    }
    stockCompanyHeld(*ingest.store, company, request);
    Json data = usageReply(ingest.store->connection(), company, from, to, mode, unit);
    const StockDashboardSwitches& sw = ingest.stockDashboard;
    // The switch sends the same count as a real number instead of an integer.
    if (sw.usageCountAsReal) data["counts"]["moving"] = double(data["counts"]["moving"].get<std::int64_t>());
    if (sw.usageOtherAsOn) data["as_on_date"] = from;
    return data;
  });
  addStockDashboardRoute(standin, cloud, "getFinalStockDashboard", [](const IngestCloud& ingest, const RecordedRequest& request, const Json& body) {
    const std::string company = textField(body, "companyGuid");
    // The stock is read as on its own day, which need not lie in the window; the window serves the
    // selling sorts.
    const std::string from = dayField(body, "fromDate"), to = dayField(body, "toDate"), asOn = dayField(body, "asOnDate");
    if (from > to) bad("fromDate must not be after toDate.");
    const std::string sort = textField(body, "sort");
    static const std::set<std::string> sorts{"high_value", "low_value", "high_qty", "low_qty", "high_selling", "low_selling"};
    if (!sorts.count(sort)) bad("sort must be one of high_value, low_value, high_qty, low_qty, high_selling and low_selling.");
    const Json* all = json::find(body, "all");
    // There is no default for all: leaving it out is refused just like a value of another type.
    if (!all || !all->is_boolean()) bad("all must be true or false.");
    std::optional<std::string> unit;
    if (const Json* u = json::find(body, "unit"); u && !u->is_null()) {
      if (!u->is_string()) bad("unit must be text.");
      unit = u->get<std::string>();
    }
    stockCompanyHeld(*ingest.store, company, request);
    pg_conn* conn = ingest.store->connection();
    stockDateInBooks(conn, company, asOn);
    const StockDashboardSwitches& sw = ingest.stockDashboard;
    const bool selling = sort.ends_with("_selling");
    // The headline is fetched before the list because its basis decides whether there is a list to
    // build.
    Json headline = stockHeadlineAnswer(conn, company, asOn, ingest.store->stockItemCount(company) == 0);
    // The sort is sent back as asked unless the switch names another; the rows follow the real one
    // in either case.
    Json data{{"page_id", "stock.dashboard"}, {"company_guid", company}, {"from_date", from}, {"to_date", to},
              {"tags", Json{{"valuation", "cost"}}}, {"sort", sw.echoOtherSort.empty() ? sort : sw.echoOtherSort},
              {"all", all->get<bool>()}};
    // Typed closing stock has no items to rank: said in place of the list (a selling sort still ranks
    // the period's sales, beside an empty list).
    if (json::textIs(headline, "basis", QStringLiteral("typed")) && !selling) {
      data["stock"] = nullptr;
      data["stock_unavailable"] = "These books keep no stock items: the closing stock is typed in, with no split by item.";
    } else {
      data["stock"] = stockBlock(conn, company, asOn, sort, all->get<bool>(), unit, sw);
    }
    // Moved only now, since the test on its basis above still had to read it.
    data["stock_headline"] = std::move(headline);
    // The sales key is present for the two selling sorts alone; with the others the answer has no
    // such key.
    if (selling) data["sales"] = salesBlock(conn, company, from, to, sort == "low_selling", sw);
    return data;
  });
}

}  // namespace cloud_standin
