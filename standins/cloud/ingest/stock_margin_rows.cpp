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

namespace stock_margin_rows {

[[noreturn]] void bad(const std::string& message) { throw IngestRefusalError(400, "invalid_request", message); }

using stored_rows::isYmd;
using stored_rows::dayOf;
using stored_rows::ymdOf;

std::string textArg(const Json& body, const char* key, bool required) {
  const Json* v = json::find(body, key);
  if (!v || v->is_null()) {
    if (required) bad(std::string(key) + " is required");
    return {};
  }
  if (!v->is_string()) bad(std::string(key) + " must be a text");
  return v->get<std::string>();
}
// The day before a yyyyMMdd day.
std::string dayBefore(const std::string& ymd) {
  return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
}
std::string dayArg(const Json& body, const char* key) {
  const std::string d = textArg(body, key);
  if (!isYmd(d)) bad(std::string(key) + " must be a date as yyyyMMdd");
  return d;
}

// Rupees with two places, written from the right into one buffer (tens of thousands of them per answer).
std::string decimal(Paise p) {
  const bool negative = p < 0;
  std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(p) : std::uint64_t(p);
  char buf[32];
  char* end = buf + sizeof buf;
  char* at = end;
  *--at = char('0' + a % 10);
  a /= 10;
  *--at = char('0' + a % 10);
  a /= 10;
  *--at = '.';
  do {
    *--at = char('0' + a % 10);
    a /= 10;
  } while (a);
  if (negative) *--at = '-';
  return std::string(at, end);
}
Paise paiseOf(const std::optional<std::string>& t) { return t ? std::strtoll(t->c_str(), nullptr, 10) : 0; }

// The latest month-end closing on or before the day's month end, or empty.
std::string closingDay(pg_conn* conn, const char* table, const char* dateField, const std::string& company, const std::string& asOn) {
  const std::string monthEnd = cloud_standin::StockShelf::monthEndOnOrBefore(asOn);
  const std::string sql = std::string("SELECT max(row->>'") + dateField + "') FROM books_stored($1, '" +
                          table + "') WHERE row->>'" + dateField + "' <= $2";
  const std::vector<TextRow> r = textRows(conn, sql.c_str(), {company, monthEnd});
  return r.empty() ? std::string() : r[0][0].value_or("");
}

// The company's last complete sync, as UTC; empty when it never completed.
std::string syncedAt(pg_conn* conn, const std::string& company) {
  const std::vector<TextRow> r =
      textRows(conn,
               "SELECT to_char(last_complete_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM ingest_companies"
               " WHERE company_guid = $1",
               {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}

// --- Stock value ----------------------------------------------------------------------------------

const char* const kItemClosingSql =
    "SELECT row->>'closing_balance', CASE WHEN jsonb_typeof(row->'closing_value') = 'number'"
    "  THEN round((row->>'closing_value')::numeric * 100)::bigint::text END,"
    " CASE WHEN jsonb_typeof(row->'closing_rate') = 'number' THEN row->>'closing_rate' END"
    " FROM books_stored($1, 'stock_item_closing_balance') WHERE scope = $2"
    "  AND row->>'closing_date' = $3 ORDER BY id DESC LIMIT 1";

// One godown's items on the closing day: guid, name, value in paise (null when a batch has none).
const char* const kGodownItemsSql =
    "WITH g AS (SELECT row->>'name' AS name FROM books_stored($1, 'godowns') WHERE key = $3 LIMIT 1),"
    " b AS (SELECT b.row->>'stock_item_name' AS item, max(b.row->>'stock_item_guid') AS guid,"
    "  CASE WHEN bool_and(jsonb_typeof(b.row->'amount') = 'number')"
    "   THEN round(sum((b.row->>'amount')::numeric) * 100)::bigint END AS v"
    "  FROM books_stored($1, 'godown_stock_closing') b JOIN g ON g.name = b.row->>'godown_name'"
    "  WHERE b.row->>'as_on_date' = $2 GROUP BY 1)"
    " SELECT coalesce(b.guid, s.key, b.item), b.item, b.v::text FROM b LEFT JOIN LATERAL (SELECT key FROM books_stored($1, 'stock_items') s"
    "  WHERE s.row->>'name' = b.item ORDER BY key LIMIT 1) s ON true"
    " ORDER BY b.v DESC NULLS LAST, b.item";

// Every godown's value on the closing day.
const char* const kGodownsSql =
    "WITH t AS (SELECT b.row->>'godown_name' AS name, CASE WHEN bool_and(jsonb_typeof(b.row->'amount') = 'number')"
    "  THEN round(sum((b.row->>'amount')::numeric) * 100)::bigint END AS v FROM books_stored($1, 'godown_stock_closing') b"
    "  WHERE b.row->>'as_on_date' = $2 GROUP BY 1)"
    " SELECT coalesce(g.key, t.name), t.name, t.v::text FROM t LEFT JOIN LATERAL (SELECT key FROM books_stored($1, 'godowns') g"
    "  WHERE g.row->>'name' = t.name ORDER BY key LIMIT 1) g ON true"
    " ORDER BY lower(t.name), 1";

std::vector<Valued> valuedRows(const std::vector<TextRow>& rows) {
  std::vector<Valued> out;
  out.reserve(rows.size());
  for (const TextRow& r : rows)
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2] ? std::optional<Paise>(paiseOf(r[2])) : std::nullopt});
  return out;
}

// The value state of a list: "partial" when some value is unknown, "zero" when all add to nothing.
void putValueState(Json& answer, const std::vector<Valued>& rows, const char* knownKey, bool listed) {
  Paise known = 0;
  bool unknown = false;
  for (const Valued& v : rows) {
    if (v.value)
      known += *v.value;
    else
      unknown = true;
  }
  if (!listed) {
    answer["value_state"] = "unavailable";
    answer["value_note"] = "No stock closing is synced on or before this day.";
  } else if (unknown) {
    answer["value_state"] = "partial";
    answer[knownKey] = decimal(known);
    answer["value_note"] = "Some items have no recorded value.";
  } else {
    answer["value_state"] = known == 0 ? "zero" : "ready";
    answer["total_value"] = decimal(known);
  }
}

Json valuedRow(const char* keyField, const Valued& v) {
  Json row{{keyField, v.key}, {"name", v.name}, {"value_available", v.value.has_value()}};
  row["value"] = v.value ? Json(decimal(*v.value)) : Json();
  return row;
}

// --- Traded margin --------------------------------------------------------------------------------

// Each item's cost rate: its latest closing rate on or before the day, else its first after it.
const char* const kCostRatesSql =
    "SELECT DISTINCT ON (scope) scope, row->>'closing_rate' FROM books_stored($1, 'stock_item_closing_balance')"
    " WHERE jsonb_typeof(row->'closing_rate') = 'number'"
    " AND (row->>'closing_rate')::numeric > 0"
    " ORDER BY scope, (row->>'closing_date' <= $2) DESC, CASE WHEN row->>'closing_date' <= $2 THEN row->>'closing_date' END DESC,"
    " row->>'closing_date', id DESC";

// The item lines of the counting sales and credit notes of the range, in the order of their vouchers' days
// (then as stored) and of each voucher's lines: day, party GUID and name, item GUID and name, 't' for a
// credit note, value in paise and quantity, unsigned, and the voucher's GUID and number. The vouchers are
// found by counting day and type in an index that also holds the texts kept beside them (GUID, number,
// party name and GUID), their types matched against the company's once as name lists rather than joined
// voucher by voucher: no voucher's row is read unless it keeps no texts. The lines come from the texts kept
// beside them, which the index by voucher holds in the order they were written (a line keeping none is read
// from its jsonb): a later sync's rewrite may leave them anywhere in the table.
const char* const kMarginLinesSql =
    "WITH t AS MATERIALIZED (SELECT name, books_voucher_class(coalesce(base_type, name, '')) AS class FROM books_voucher_types($1)),"
    " s AS MATERIALIZED (SELECT coalesce(array_agg(name) FILTER (WHERE class IN ('sales', 'credit_note')), '{}') AS sale,"
    "  coalesce(array_agg(name) FILTER (WHERE class = 'credit_note'), '{}') AS credit, coalesce(array_agg(name), '{}') AS known FROM t),"
    " v AS MATERIALIZED (SELECT v.key, v.voucher_day AS day,"
    "  CASE WHEN v.voucher_type = ANY(s.known) THEN v.voucher_type = ANY(s.credit)"
    "   ELSE coalesce(v.voucher_type, '') = 'Credit Note' END AS credit,"
    "  coalesce(v.voucher_sale_texts, (SELECT ARRAY[r.row->>'voucher_guid', r.row->>'voucher_number',"
    "   coalesce(r.row->>'party_ledger_name', ''), r.row->>'party_ledger_guid'] FROM books_row_by_id(v.id) r)) AS texts"
    "  FROM s, ingest_rows v"
    "  WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    "   AND CASE WHEN v.voucher_type = ANY(s.known) THEN v.voucher_type = ANY(s.sale)"
    "    ELSE books_voucher_class(coalesce(v.voucher_type, '')) IN ('sales', 'credit_note') END)"
    " SELECT v.day, v.texts[4], v.texts[3], x.stock_item_guid, x.stock_item_name, CASE WHEN v.credit THEN 't' END,"
    "  x.paise::bigint::text, x.qty, coalesce(v.texts[1], v.key), v.texts[2]"
    " FROM v CROSS JOIN LATERAL (SELECT i.id, i.item_sale_texts FROM books_stored($1, 'voucher_inventory_entries') i"
    "  WHERE i.scope = v.key ORDER BY i.id) i"
    " CROSS JOIN LATERAL (SELECT CASE WHEN i.item_sale_texts IS NULL THEN (SELECT r.row FROM books_row_by_id(i.id) r) END AS row) r"
    " CROSS JOIN LATERAL (SELECT coalesce(i.item_sale_texts[1], r.row->>'stock_item_guid') AS stock_item_guid,"
    "  coalesce(i.item_sale_texts[2], r.row->>'stock_item_name') AS stock_item_name,"
    "  coalesce(i.item_sale_texts[3], round(abs(CASE WHEN jsonb_typeof(r.row->'amount') = 'number'"
    "   THEN (r.row->>'amount')::numeric ELSE 0 END) * 100)::text) AS paise,"
    "  coalesce(i.item_sale_texts[4], abs(coalesce(CASE WHEN jsonb_typeof(r.row->'actual_qty') = 'number'"
    "   THEN (r.row->>'actual_qty')::numeric"
    "   ELSE substring(replace(r.row->>'actual_qty', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text) AS qty) x";

// Every purchase line of the items up to a day: item key, day, voucher number, value in paise, quantity.
const char* const kPurchaseLinesSql =
    "SELECT coalesce(nullif(x.stock_item_guid, ''), x.stock_item_name, ''), v.row->>'date',"
    " coalesce(v.row->>'voucher_number', ''),"
    " round(abs(CASE WHEN jsonb_typeof(x.amount) = 'number' THEN (x.amount #>> '{}')::numeric ELSE 0 END) * 100)::bigint::text,"
    " abs(coalesce(CASE WHEN jsonb_typeof(x.actual_qty) = 'number' THEN (x.actual_qty #>> '{}')::numeric"
    "  ELSE substring(replace(x.actual_qty #>> '{}', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text"
    " FROM books_stored($1, 'vouchers') v LEFT JOIN books_voucher_types($1) t ON t.name = v.row->>'voucher_type'"
    " JOIN books_stored($1, 'voucher_inventory_entries') i ON i.scope = v.key"
    " CROSS JOIN LATERAL jsonb_to_record(i.row) AS x(stock_item_guid text, stock_item_name text, amount jsonb, actual_qty jsonb)"
    " WHERE v.row->>'date' <= $2"
    "  AND books_counts(v.row)"
    "  AND books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) = 'purchase'"
    " ORDER BY v.row->>'date', coalesce(v.row->>'voucher_number', '')";

std::optional<Decimal> decimalOf(const std::string& t) {
  Decimal d;
  bool point = false, any = false;
  for (const char c : t) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9' && d.places < 18 && d.digits < (__int128(1) << 100)) {
      d.digits = d.digits * 10 + (c - '0');
      if (point) ++d.places;
      any = true;
    } else {
      return std::nullopt;
    }
  }
  return any ? std::optional<Decimal>(d) : std::nullopt;
}

// Quantity times rate, in paise, rounded half away from zero: exact, as the database's numeric would be.
Paise costOf(const Decimal& q, const Decimal& rate) {
  __int128 scale = 1;
  for (int i = 0; i < q.places + rate.places; ++i) scale *= 10;
  const __int128 hundredths = q.digits * rate.digits * 100;
  return Paise((hundredths + scale / 2) / scale);
}

// A quantity in millionths.
__int128 millionths(const Decimal& d) {
  __int128 m = d.digits;
  for (int i = d.places; i < 6; ++i) m *= 10;
  for (int i = 6; i < d.places; ++i) m /= 10;
  return m;
}

// The books' rows as they stand (the stored rows' mark with their table): none while rows are being written,
// and then nothing read is kept.
std::optional<std::string> revisionOf(pg_conn* conn) { return stored_rows::standingMark(conn); }


// A line's cost estimated from one purchase line: the quantity at the purchase's value per unit, in paise,
// rounded half up. Also the rate itself in paise.
Paise estimatedCost(const Decimal& q, Paise purchaseValue, const Decimal& purchaseQty, Paise* ratePaise) {
  __int128 qs = 1, ps = 1;
  for (int i = 0; i < q.places; ++i) qs *= 10;
  for (int i = 0; i < purchaseQty.places; ++i) ps *= 10;
  const __int128 den = purchaseQty.digits * qs;
  const __int128 num = q.digits * __int128(purchaseValue) * ps;
  if (ratePaise) *ratePaise = Paise((__int128(purchaseValue) * ps * 2 + purchaseQty.digits) / (purchaseQty.digits * 2));
  return Paise((num * 2 + den) / (den * 2));
}

// The parts of a window's margin that history sets: covered or not, with the reason.
void putHistory(Json& out, const std::string& from, const std::string& begins) {
  const bool covered = !begins.empty() && from >= begins;
  out["history_state"] = covered ? "covered" : "before_books";
  if (!covered) out["history_reason"] = "The synced books begin after this period starts, so no margin is stated";
}

std::vector<Keyed> byKey(const std::vector<Line>& lines, bool byItem) {
  std::unordered_map<std::string_view, size_t> at;  // into out, in the order first met
  std::vector<Keyed> out;
  for (const Line& l : lines) {
    const std::string_view key = byItem ? l.item : l.customer;
    auto [it, fresh] = at.try_emplace(key, out.size());
    if (fresh) out.push_back(Keyed{std::string(key), std::string(byItem ? l.itemName : l.customerName), {}});
    out[it->second].sum.add(l);
  }
  std::stable_sort(out.begin(), out.end(), [](const Keyed& a, const Keyed& b) { return a.sum.margin > b.sum.margin; });
  return out;
}

Json keyedRows(const std::vector<Keyed>& rows, bool byItem) {
  Json out = Json::array();
  for (const Keyed& k : rows)
    out.push_back(Json{{byItem ? "item_guid" : "ledger_guid", k.key},
                       {byItem ? "item_name" : "customer_name", k.name},
                       {"margin", decimal(k.sum.margin)},
                       {"sales_value", decimal(k.sum.value)},
                       {"uncosted_lines", k.sum.uncosted}});
  return out;
}

// Each item's margin as a bar from the zero line across the widest span of the margins (zero always inside
// it), ratios held to 0..1; an item with an uncosted line has no margin to draw.
Json contributionChart(const std::vector<Keyed>& rows) {
  Paise lo = 0, hi = 0;
  for (const Keyed& k : rows)
    if (k.sum.uncosted == 0) lo = std::min(lo, k.sum.margin), hi = std::max(hi, k.sum.margin);
  const double span = double(hi - lo);
  const auto ratio = [&](Paise v) { return span > 0 ? std::clamp(double(v - lo) / span, 0.0, 1.0) : 0.0; };
  Json points = Json::array();
  for (const Keyed& k : rows) {
    Json p{{"item_guid", k.key}, {"item_name", k.name}};
    if (k.sum.uncosted > 0) {
      p["value"] = nullptr;
      p["state"] = "unavailable";
    } else {
      p["value"] = decimal(k.sum.margin);
      p["state"] = "available";
      p["start_ratio"] = std::min(ratio(0), ratio(k.sum.margin));
      p["end_ratio"] = std::max(ratio(0), ratio(k.sum.margin));
    }
    points.push_back(std::move(p));
  }
  return Json{{"points", std::move(points)}, {"zero_ratio", ratio(0)}};
}

// The calendar months of a window, each cut to the window.
std::vector<std::pair<std::string, std::string>> monthsOf(const std::string& from, const std::string& to) {
  std::vector<std::pair<std::string, std::string>> out;
  for (QDate d = dayOf(from); d.isValid() && ymdOf(d) <= to; d = QDate(d.year(), d.month(), 1).addMonths(1)) {
    const QDate end = QDate(d.year(), d.month(), d.daysInMonth());
    out.push_back({ymdOf(d), std::min(ymdOf(end), to)});
  }
  return out;
}

// Two decimals of a share of the net sales, in percent; none on no positive sales.
Json percentOf(Paise part, Paise whole) {
  if (whole <= 0) return nullptr;
  const __int128 scaled = __int128(part) * 10000;
  const bool negative = scaled < 0;
  const __int128 a = negative ? -scaled : scaled;
  const Paise hundredths = Paise((a * 2 + whole) / (__int128(whole) * 2));
  return decimal(negative ? -hundredths : hundredths);
}

// Hundredths of a percent of a share, half away from zero; none on no positive whole.
std::optional<Paise> hundredthsOf(Paise part, Paise whole) {
  if (whole <= 0) return std::nullopt;
  const __int128 scaled = __int128(part) * 10000;
  const __int128 a = scaled < 0 ? -scaled : scaled;
  const Paise h = Paise((a * 2 + whole) / (__int128(whole) * 2));
  return scaled < 0 ? -h : h;
}

std::vector<Entry> entriesOf(const std::vector<Line>& lines, bool byItem) {
  std::vector<Entry> out;
  for (Keyed& k : byKey(lines, byItem)) {
    Entry e;
    (byItem ? e.item : e.customer) = k.key;
    (byItem ? e.itemName : e.customerName) = k.name;
    e.sum = k.sum;
    out.push_back(std::move(e));
  }
  return out;
}

// An entry as the distribution and classification answers list it, with the selection it opens.
Json entryRow(const Entry& e, const std::string& dim, const std::string& company, const std::string& from, const std::string& to) {
  Json row = Json::object();
  Json selection{{"company_guid", company}, {"from_date", from}, {"to_date", to}};
  if (dim == "customers") {
    row["ledger_guid"] = e.customer;
    row["customer_name"] = e.customerName;
    selection["customer_guid"] = e.customer;
  } else {
    row["item_guid"] = e.item;
    row["item_name"] = e.itemName;
    selection["item_guid"] = e.item;
  }
  if (dim == "bills") {
    row["voucher_guid"] = e.voucher;
    row["voucher_number"] = e.number;
    row["date"] = e.day;
    row["party"] = e.customerName;
    row["customer_name"] = e.customerName;
    selection["voucher_guid"] = e.voucher;
    if (!e.customer.empty()) selection["customer_guid"] = e.customer;
  }
  row["net_sales"] = decimal(e.sum.value);
  row["margin"] = e.costed() ? Json(decimal(e.sum.margin)) : Json(nullptr);
  const std::optional<Paise> pct = e.costed() ? hundredthsOf(e.sum.margin, e.sum.value) : std::nullopt;
  row["margin_pct"] = pct ? Json(decimal(*pct)) : Json(nullptr);
  row["margin_pct_state"] = e.sum.value <= 0 ? "not_applicable" : pct ? "available" : "unavailable";
  row["uncosted_lines"] = e.sum.uncosted;
  row["estimated_cost_lines"] = 0;
  row["is_estimated"] = false;
  row["selection"] = std::move(selection);
  return row;
}

// a's margin rate above b's, compared exactly (both on positive sales).
bool rateAbove(const Entry& a, const Entry& b) {
  return __int128(a.sum.margin) * b.sum.value > __int128(b.sum.margin) * a.sum.value;
}

// One entry per item of each bill of the period, costed at the item's rate (the period's rates, by the item's
// key), in bill order: from the period's bill lines, of one item's key and one customer's key or of all
// (empty).
std::vector<Entry> billEntries(const PeriodLines& period, const std::string& item, const std::string& customer) {
  struct KeyHash {
    size_t operator()(const std::pair<const std::string*, const std::string*>& k) const {
      const std::hash<std::string_view> h;
      return h(*k.first) * 31 ^ h(*k.second);
    }
  };
  struct KeyEq {
    bool operator()(const std::pair<const std::string*, const std::string*>& a,
                    const std::pair<const std::string*, const std::string*>& b) const {
      return *a.first == *b.first && *a.second == *b.second;
    }
  };
  std::unordered_map<std::pair<const std::string*, const std::string*>, size_t, KeyHash, KeyEq> at;  // by voucher and item key
  std::unordered_map<const std::string*, const Decimal*> rateOf;  // by the item's key
  std::vector<Entry> out;
  for (const BillLine& b : period.bills) {
    if ((!item.empty() && *b.item != item) || (!customer.empty() && *b.customer != customer)) continue;
    auto [it, fresh] = at.try_emplace({b.voucher, b.item}, out.size());
    if (fresh) {
      Entry e;
      e.voucher = *b.voucher;
      e.number = *b.number;
      e.day = *b.day;
      e.customerName = *b.party;
      e.item = *b.item;
      e.itemName = *b.itemName;
      e.customer = *b.customer;
      out.push_back(std::move(e));
    }
    Summed& s = out[it->second].sum;
    const Paise sign = b.credit ? -1 : 1;
    ++s.lines;
    s.value += sign * b.value;
    auto [rated, unseen] = rateOf.try_emplace(b.item, nullptr);
    if (unseen)
      if (const auto found = period.rates.find(*b.item); found != period.rates.end()) rated->second = &found->second;
    if (!rated->second || !b.quantity) {
      ++s.uncosted;
    } else {
      const Paise cost = costOf(*b.quantity, *rated->second);
      s.margin += sign * (b.value - cost);
      s.cost += sign * cost;
    }
  }
  return out;
}

}  // namespace stock_margin_rows
