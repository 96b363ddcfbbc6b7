#include "standins/cloud/ingest/stock_margin_routes.h"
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

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

[[noreturn]] void bad(const std::string& message) { throw IngestRefusalError(400, "invalid_request", message); }

bool isYmd(const std::string& s) {
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return false;
  return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid();
}
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

std::string textArg(const Json& body, const char* key, bool required = true) {
  const Json* v = json::find(body, key);
  if (!v || v->is_null()) {
    if (required) bad(std::string(key) + " is required");
    return {};
  }
  if (!v->is_string()) bad(std::string(key) + " must be a text");
  return v->get<std::string>();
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
  const std::string sql = std::string("SELECT max(row->>'") + dateField + "') FROM ingest_rows WHERE company_guid = $1 AND tbl = '" +
                          table + "' AND row->>'" + dateField + "' <= $2";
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
    " FROM ingest_rows WHERE company_guid = $1 AND tbl = 'stock_item_closing_balance' AND scope = $2"
    "  AND row->>'closing_date' = $3 ORDER BY id DESC LIMIT 1";

// One godown's items on the closing day: guid, name, value in paise (null when a batch has none).
const char* const kGodownItemsSql =
    "WITH g AS (SELECT row->>'name' AS name FROM ingest_rows WHERE company_guid = $1 AND tbl = 'godowns' AND key = $3 LIMIT 1),"
    " b AS (SELECT b.row->>'stock_item_name' AS item, max(b.row->>'stock_item_guid') AS guid,"
    "  CASE WHEN bool_and(jsonb_typeof(b.row->'amount') = 'number')"
    "   THEN round(sum((b.row->>'amount')::numeric) * 100)::bigint END AS v"
    "  FROM ingest_rows b JOIN g ON g.name = b.row->>'godown_name' WHERE b.company_guid = $1"
    "  AND b.tbl = 'godown_stock_closing' AND b.row->>'as_on_date' = $2 GROUP BY 1)"
    " SELECT coalesce(b.guid, s.key, b.item), b.item, b.v::text FROM b LEFT JOIN LATERAL (SELECT key FROM ingest_rows s"
    "  WHERE s.company_guid = $1 AND s.tbl = 'stock_items' AND s.row->>'name' = b.item ORDER BY key LIMIT 1) s ON true"
    " ORDER BY b.v DESC NULLS LAST, b.item";

// Every godown's value on the closing day.
const char* const kGodownsSql =
    "WITH t AS (SELECT b.row->>'godown_name' AS name, CASE WHEN bool_and(jsonb_typeof(b.row->'amount') = 'number')"
    "  THEN round(sum((b.row->>'amount')::numeric) * 100)::bigint END AS v FROM ingest_rows b"
    "  WHERE b.company_guid = $1 AND b.tbl = 'godown_stock_closing' AND b.row->>'as_on_date' = $2 GROUP BY 1)"
    " SELECT coalesce(g.key, t.name), t.name, t.v::text FROM t LEFT JOIN LATERAL (SELECT key FROM ingest_rows g"
    "  WHERE g.company_guid = $1 AND g.tbl = 'godowns' AND g.row->>'name' = t.name ORDER BY key LIMIT 1) g ON true"
    " ORDER BY lower(t.name), 1";

struct Valued {
  std::string key, name;
  std::optional<Paise> value;
};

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

constexpr const char* kBasis = "bill_date_traded_item_contribution";

// Each item's cost rate: its latest closing rate on or before the day, else its first after it.
const char* const kCostRatesSql =
    "SELECT DISTINCT ON (scope) scope, row->>'closing_rate' FROM ingest_rows WHERE company_guid = $1"
    " AND tbl = 'stock_item_closing_balance' AND jsonb_typeof(row->'closing_rate') = 'number'"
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
    "   coalesce(r.row->>'party_ledger_name', ''), r.row->>'party_ledger_guid'] FROM ingest_rows r WHERE r.id = v.id)) AS texts"
    "  FROM s, ingest_rows v"
    "  WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    "   AND CASE WHEN v.voucher_type = ANY(s.known) THEN v.voucher_type = ANY(s.sale)"
    "    ELSE books_voucher_class(coalesce(v.voucher_type, '')) IN ('sales', 'credit_note') END)"
    " SELECT v.day, v.texts[4], v.texts[3], x.stock_item_guid, x.stock_item_name, CASE WHEN v.credit THEN 't' END,"
    "  x.paise::bigint::text, x.qty, coalesce(v.texts[1], v.key), v.texts[2]"
    " FROM v CROSS JOIN LATERAL (SELECT i.id, i.item_sale_texts FROM ingest_rows i"
    "  WHERE i.company_guid = $1 AND i.tbl = 'voucher_inventory_entries' AND i.scope = v.key ORDER BY i.id) i"
    " CROSS JOIN LATERAL (SELECT CASE WHEN i.item_sale_texts IS NULL THEN (SELECT r.row FROM ingest_rows r WHERE r.id = i.id) END AS row) r"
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
    " FROM ingest_rows v LEFT JOIN books_voucher_types($1) t ON t.name = v.row->>'voucher_type'"
    " JOIN ingest_rows i ON i.company_guid = $1 AND i.tbl = 'voucher_inventory_entries' AND i.scope = v.key"
    " CROSS JOIN LATERAL jsonb_to_record(i.row) AS x(stock_item_guid text, stock_item_name text, amount jsonb, actual_qty jsonb)"
    " WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.row->>'date' <= $2"
    "  AND books_counts(v.row)"
    "  AND books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) = 'purchase'"
    " ORDER BY v.row->>'date', coalesce(v.row->>'voucher_number', '')";

// A plain decimal text as digits and places; none for anything else.
struct Decimal {
  __int128 digits = 0;
  int places = 0;
};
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

// Lines of one day, customer and item.
struct Line {
  std::string_view day, customer, customerName, item, itemName;  // the period's texts (PeriodLines::texts)
  Paise value = 0, margin = 0;  // signed: a credit note down; the margin of the costed lines alone
  Paise cost = 0;               // the costed lines' goods cost
  int lines = 0, uncosted = 0;
  __int128 qty = 0;             // net quantity in millionths, signed as the value
  std::uint32_t customerId = 0, itemId = 0;  // the customer's and item's keys numbered in the period (PeriodLines::names)
};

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

// One item line of a bill as the bills list it. Its texts are the period's own, each kept once.
struct BillLine {
  const std::string* voucher = nullptr;   // the voucher's GUID
  const std::string* number = nullptr;
  const std::string* day = nullptr;
  std::string qty;                        // unsigned, as read
  std::optional<Decimal> quantity;        // the same, read
  const std::string* party = nullptr;     // the voucher's party name
  const std::string* customer = nullptr;  // the party's key (its GUID, else its name)
  const std::string* item = nullptr;      // the item's key (its GUID, else its name)
  const std::string* itemName = nullptr;
  const std::string* itemGuid = nullptr;
  std::uint32_t line = 0;                 // its day, customer and item's Line
  bool credit = false;                    // a credit note
  Paise value = 0;                        // unsigned
};

// A period's lines for every item and customer, kept per revision of the books: the rankings, months and
// splits of one period all read the same lines, and reading them is most of an answer's time.
struct PeriodLines {
  std::vector<Line> lines;
  std::vector<BillLine> bills;  // in bill order: by day, then number
  std::unordered_map<std::string, Decimal> rates;  // each item's cost rate as on the period's end, by its GUID
  std::vector<std::string_view> names;  // the customers' and items' keys by the number the lines give them
  // What the lines and bills point at: one store for each part the period was read in (the parts' days never
  // meet, so a day's text is still kept once), moved whole so that nothing in them moves.
  std::deque<std::deque<std::string>> texts;
};
struct LineCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const PeriodLines>> byKey;  // company, period and revision
};
using CellsText = std::vector<std::string>;
struct KeptCells {
  std::shared_ptr<const PeriodLines> earlier, current;  // held, so neither's place is another period's while kept
  std::string item, customer;
  std::shared_ptr<const CellsText> cells;
};

}  // namespace stock_margin_rows

namespace cloud_standin {

// What one stand-in keeps between its margin reads: periods' lines per revision of the books, the
// connections a period's reads share out between them, and the comparison cells last written.
struct StockMarginKept {
  stock_margin_rows::LineCache lines;
  stored_rows::SideConnections side;
  std::mutex cellsMutex;
  std::deque<stock_margin_rows::KeptCells> cells;
};

}  // namespace cloud_standin

namespace stock_margin_rows {

using cloud_standin::StockMarginKept;

// Runs a statement that returns no rows; a failure is a 500 refusal.
void command(pg_conn* conn, const std::string& sql) {
  PGresult* r = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string error = ok ? std::string() : PQerrorMessage(conn);
  PQclear(r);
  if (!ok) throw IngestRefusalError(500, "database_error", error);
}

// A read-only transaction on the connection that sees one snapshot, ended (rolled back) when it goes.
struct ReadTransaction {
  pg_conn* conn;
  explicit ReadTransaction(pg_conn* c) : conn(c) { command(conn, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
  ~ReadTransaction() { PQclear(PQexec(conn, "ROLLBACK")); }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;
};

// Builds a period's lines from kMarginLinesSql's rows, given in their order.
class PeriodBuilder {
 public:
  explicit PeriodBuilder(PeriodLines& out) : out_(out), texts_(out.texts.emplace_back()) {}

  void add(const stored_rows::RowView& r) {
    const std::string_view day = r.text(0), partyGuid = r.text(1), partyName = r.text(2), voucher = r.text(8), number = r.text(9);
    // A voucher's lines come together: its texts are kept once for all of them.
    if (!voucher_ || day != last_[0] || partyGuid != last_[1] || partyName != last_[2] || voucher != last_[3] || number != last_[4]) {
      day_ = days_.keep(day, texts_);
      voucher_ = &texts_.emplace_back(voucher);
      number_ = &texts_.emplace_back(number);
      party_ = names_.keep(partyName, texts_);
      customer_ = partyGuid.empty() ? party_ : names_.keep(partyGuid, texts_);
      customerId_ = numberOf(customer_);
      last_[0] = *day_;
      last_[1] = partyGuid.empty() ? std::string_view() : std::string_view(*customer_);
      last_[2] = *party_;
      last_[3] = *voucher_;
      last_[4] = *number_;
    }
    const std::string_view itemGuid = r.text(3), itemName = r.text(4), value = r.text(6);
    const std::string* guid = names_.keep(itemGuid, texts_);
    Item& item = items_[guid];
    if (!item.name || *item.name != itemName) {
      item.name = names_.keep(itemName, texts_);
      item.key = itemGuid.empty() ? item.name : guid;
      item.number = numberOf(item.key);
    }
    BillLine& b = out_.bills.emplace_back();
    b.voucher = voucher_;
    b.number = number_;
    b.day = day_;
    b.qty = r.text(7);
    b.quantity = decimalOf(b.qty);
    b.party = party_;
    b.customer = customer_;
    b.item = item.key;
    b.itemName = item.name;
    b.itemGuid = guid;
    b.credit = !r.isNull(5);
    std::from_chars(value.data(), value.data() + value.size(), b.value);
    auto [it, fresh] = at_.try_emplace(At{day_, customer_, item.key}, out_.lines.size());
    if (fresh) {
      Line& made = out_.lines.emplace_back(Line{*day_, *customer_, *party_, *item.key, *item.name});
      made.customerId = customerId_;
      made.itemId = item.number;
    }
    b.line = std::uint32_t(it->second);
    Line& l = out_.lines[it->second];
    const Paise sign = b.credit ? -1 : 1;
    ++l.lines;
    l.value += sign * b.value;
    if (b.quantity) l.qty += sign * millionths(*b.quantity);
  }

  // Another part's lines, of later days, after these: its texts stay where they are.
  static void append(PeriodLines& out, PeriodLines&& part) {
    const std::uint32_t first = std::uint32_t(out.lines.size());
    // The part's keys numbered as the period numbers them: a few thousand texts, not a line each.
    std::unordered_map<std::string_view, std::uint32_t> known;
    known.reserve(out.names.size() + part.names.size());
    for (std::uint32_t i = 0; i < out.names.size(); ++i) known.emplace(out.names[i], i);
    std::vector<std::uint32_t> renumbered(part.names.size());
    for (size_t i = 0; i < part.names.size(); ++i) {
      const auto [at, fresh] = known.try_emplace(part.names[i], std::uint32_t(out.names.size()));
      if (fresh) out.names.push_back(part.names[i]);
      renumbered[i] = at->second;
    }
    out.lines.insert(out.lines.end(), part.lines.begin(), part.lines.end());
    for (size_t i = first; i < out.lines.size(); ++i) {
      out.lines[i].customerId = renumbered[out.lines[i].customerId];
      out.lines[i].itemId = renumbered[out.lines[i].itemId];
    }
    const size_t at = out.bills.size();
    out.bills.insert(out.bills.end(), std::make_move_iterator(part.bills.begin()), std::make_move_iterator(part.bills.end()));
    for (size_t i = at; i < out.bills.size(); ++i) out.bills[i].line += first;
    for (std::deque<std::string>& t : part.texts) out.texts.push_back(std::move(t));
  }

  // The bills in bill order: by day, then number, else as they came. A part's days are its own, so parts
  // each put in bill order are in bill order one after another.
  static void order(PeriodLines& out) {
    std::stable_sort(out.bills.begin(), out.bills.end(), [](const BillLine& a, const BillLine& b) {
      if (a.day != b.day) return *a.day < *b.day;  // each text is kept once: another one is another text
      return a.number != b.number && *a.number < *b.number;
    });
  }

  // The lines' costs at the items' rates, once every line is in; then the bills in bill order (unless each
  // part was put in it already).
  static void finish(PeriodLines& out_, bool ordered = false) {
    cost(out_, out_.rates);
    if (!ordered) order(out_);
  }

  // The lines' costs at the items' rates (by their GUIDs), from the bills: a part's own, before it is put
  // after the others, or a whole period's.
  static void cost(PeriodLines& out_, const std::unordered_map<std::string, Decimal>& rates) {
    std::unordered_map<const std::string*, const Decimal*> rateOf;  // by the item's GUID
    for (const BillLine& b : out_.bills) {
      auto [rated, unseen] = rateOf.try_emplace(b.itemGuid, nullptr);
      if (unseen)
        if (const auto found = rates.find(*b.itemGuid); found != rates.end()) rated->second = &found->second;
      Line& l = out_.lines[b.line];
      if (!rated->second || !b.quantity) {
        ++l.uncosted;
        continue;
      }
      const Paise sign = b.credit ? -1 : 1, cost = costOf(*b.quantity, *rated->second);
      l.margin += sign * (b.value - cost);
      l.cost += sign * cost;
    }
  }

 private:
  // Texts kept once each: a few hundred days, and the names and GUIDs of the parties and items.
  struct Kept {
    std::unordered_map<std::string_view, const std::string*> at;
    const std::string* keep(std::string_view t, std::deque<std::string>& texts) {
      const auto it = at.find(t);
      if (it != at.end()) return it->second;
      const std::string* held = &texts.emplace_back(t);
      at.emplace(*held, held);
      return held;
    }
  };
  struct Item {
    const std::string* key = nullptr;
    const std::string* name = nullptr;
    std::uint32_t number = 0;  // its key's
  };
  // A customer's or item's key numbered in the period's names, once per text kept.
  std::uint32_t numberOf(const std::string* key) {
    const auto [at, fresh] = numbers_.try_emplace(key, std::uint32_t(out_.names.size()));
    if (fresh) out_.names.push_back(*key);
    return at->second;
  }
  struct At {
    const std::string *day, *customer, *item;
    bool operator==(const At&) const = default;
  };
  struct AtHash {
    size_t operator()(const At& a) const {
      const std::hash<const void*> h;
      return h(a.day) ^ (h(a.customer) * 31) ^ (h(a.item) * 1000003);
    }
  };
  PeriodLines& out_;
  std::deque<std::string>& texts_;
  Kept days_, names_;
  std::unordered_map<const std::string*, Item> items_;  // by the item's GUID
  std::unordered_map<const std::string*, std::uint32_t> numbers_;  // the keys' numbers in out_.names
  std::unordered_map<At, size_t, AtHash> at_;
  std::string_view last_[5];  // the last voucher's day, party GUID and name, GUID and number
  const std::string *day_ = nullptr, *voucher_ = nullptr, *number_ = nullptr, *party_ = nullptr, *customer_ = nullptr;
  std::uint32_t customerId_ = 0;
};

// Periods' lines, each summed by day, customer and item in the order first met, and each as a bill line. Every
// period is read in parts at once, all the periods' parts together: the first part on the
// request's connection, the others on side connections beside it, all in one snapshot (so they add up to one
// reading of the books). Each part's lines are built on its connection's thread as soon as its rows are in,
// and each period's parts are then put together in order on a thread of their own (the first's on this
// one). Each period's items' rates as on its end are read on a connection of their own beside
// the parts (on its last part's when too few connections can be had).
void readPeriods(pg_conn* conn, const std::string& company, const std::vector<std::pair<std::string, std::string>>& periods,
                 const std::vector<PeriodLines*>& outs, StockMarginKept& kept) {
  const auto readRates = [](const stored_rows::RowView& r, PeriodLines& out) {
    if (const auto d = decimalOf(std::string(r.text(1)))) out.rates[std::string(r.text(0))] = *d;
  };
  // A part per connection, eight connections for one period and twelve shared out between two or more (a
  // year's read is mostly the database's walk of its vouchers, which more parts at once cut: a year against
  // a year in eight parts took some 230 ms, in twelve some 190), never more parts than days; and a
  // connection for each period's rates.
  const qint64 each = std::max<qint64>(1, (periods.size() > 1 ? 12 : 8) / qint64(periods.size()));
  const auto partsOf = [&](const std::pair<std::string, std::string>& period) {
    return std::min<qint64>(each, dayOf(period.first).daysTo(dayOf(period.second)) + 1);
  };
  std::vector<std::unique_ptr<stored_rows::SideConnection>> sides;
  size_t wanted = periods.size();
  for (const auto& period : periods) wanted += size_t(partsOf(period));
  if (PQtransactionStatus(conn) == PQTRANS_IDLE)
    while (sides.size() + 1 < wanted) {
      auto side = std::make_unique<stored_rows::SideConnection>(&kept.side, conn);
      if (!side->conn) break;
      sides.push_back(std::move(side));
    }
  if (sides.size() + 1 < periods.size()) sides.clear();  // too few to read the periods at once
  if (sides.empty()) {
    for (size_t k = 0; k < periods.size(); ++k) {
      const auto& [from, to] = periods[k];
      PeriodBuilder built(*outs[k]);
      for (const TextRow& r : textRows(conn, kCostRatesSql, {company, to}))
        if (const auto d = decimalOf(r[1].value_or(""))) outs[k]->rates[r[0].value_or("")] = *d;
      stored_rows::eachRow(conn, kMarginLinesSql, {company, from, to}, [&](const stored_rows::RowView& r) { built.add(r); });
      PeriodBuilder::finish(*outs[k]);
    }
    return;
  }
  // The connections shared out between the periods, the first ones taking any over; the rates on the last
  // ones when every connection wanted was had.
  const size_t ratesAside = sides.size() + 1 >= wanted ? periods.size() : 0;
  const size_t connections = sides.size() + 1 - ratesAside;
  struct Part {
    std::string from, to;
    bool rates = false;
  };
  std::vector<std::vector<Part>> parts(periods.size());
  for (size_t k = 0; k < periods.size(); ++k) {
    const auto& [from, to] = periods[k];
    const QDate first = dayOf(from), last = dayOf(to);
    const qint64 span = first.daysTo(last);
    const qint64 n = std::min<qint64>(qint64(connections / periods.size() + (k < connections % periods.size() ? 1 : 0)),
                                      partsOf(periods[k]));
    // The parts' days: the period's shared out evenly (a part may be empty).
    std::string start = from;
    for (qint64 i = 1; i <= n; ++i) {
      const std::string end = i == n ? to : ymdOf(first.addDays(span * i / n));
      parts[k].push_back({start, end, i == n && !ratesAside});
      start = ymdOf(dayOf(end).addDays(1));
    }
  }
  const ReadTransaction reading(conn);
  std::string id;  // read here, never from a read kept for the request: each transaction has its own
  stored_rows::eachRow(conn, "SELECT pg_export_snapshot()", {}, [&](const stored_rows::RowView& r) { id = r.text(0); });
  std::string set = "SET TRANSACTION SNAPSHOT '";
  for (const char c : id)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') set += c;  // its id is hex digits and dashes
  set += "'";
  // Every part but the first period's first on a side connection of its own, each built there as soon as
  // its rows are in: a part's days are its own, so the parts' lines are put one after another.
  struct Built {
    PeriodLines part;
    std::vector<stored_rows::HeldRows> held;  // its rows (and rates), freed once the answer is out
  };
  // Each period's rates beside its parts, when they have connections of their own; each part then costs its
  // own lines as soon as both are in, rather than the period's all after its last part.
  struct Rates {
    stored_rows::HeldRows held;
    std::unordered_map<std::string, Decimal> byItem;
  };
  std::vector<std::shared_future<Rates>> rates;
  size_t next = sides.size();
  for (size_t k = 0; k < ratesAside; ++k) {
    pg_conn* side = sides[--next]->conn;
    rates.push_back(std::async(std::launch::async, [&company, &set, side, to = periods[k].second] {
      const ReadTransaction beside(side);
      command(side, set);
      Rates r{stored_rows::HeldRows(side, kCostRatesSql, std::vector<std::string>{company, to}), {}};
      r.held.each([&](const stored_rows::RowView& row) {
        if (const auto d = decimalOf(std::string(row.text(1)))) r.byItem[std::string(row.text(0))] = *d;
      });
      return r;
    }).share());
  }
  std::vector<std::vector<std::future<Built>>> later(periods.size());
  next = 0;
  for (size_t k = 0; k < periods.size(); ++k)
    for (size_t i = k == 0 ? 1 : 0; i < parts[k].size(); ++i) {
      pg_conn* side = sides[next++]->conn;
      const Part& part = parts[k][i];
      const std::shared_future<Rates> rated = k < rates.size() ? rates[k] : std::shared_future<Rates>();
      later[k].push_back(std::async(std::launch::async, [&company, &set, side, part, rated] {
        const ReadTransaction beside(side);
        command(side, set);
        Built b;
        b.held.emplace_back(side, kMarginLinesSql, std::vector<std::string>{company, part.from, part.to});
        if (part.rates) b.held.emplace_back(side, kCostRatesSql, std::vector<std::string>{company, part.to});
        PeriodBuilder built(b.part);
        b.held[0].each([&](const stored_rows::RowView& r) { built.add(r); });
        PeriodBuilder::order(b.part);
        if (rated.valid()) PeriodBuilder::cost(b.part, rated.get().byItem);
        return b;
      }));
    }
  std::vector<std::deque<Built>> spent(periods.size());  // a deque: a part is moved no more once in
  const auto gather = [&](size_t k) {
    for (auto& f : later[k]) {
      Built& b = spent[k].emplace_back(f.get());
      PeriodBuilder::append(*outs[k], std::move(b.part));
      if (b.held.size() > 1) b.held[1].each([&](const stored_rows::RowView& r) { readRates(r, *outs[k]); });
    }
    if (k < rates.size()) outs[k]->rates = rates[k].get().byItem;  // every part costed already
    else PeriodBuilder::finish(*outs[k], true);
  };
  std::vector<std::future<void>> building;
  for (size_t k = 1; k < periods.size(); ++k) building.push_back(std::async(std::launch::async, gather, k));
  auto first = std::make_unique<PeriodBuilder>(*outs[0]);
  stored_rows::eachRow(conn, kMarginLinesSql, {company, parts[0][0].from, parts[0][0].to}, [&](const stored_rows::RowView& r) { first->add(r); });
  PeriodBuilder::order(*outs[0]);
  if (parts[0][0].rates)
    stored_rows::eachRow(conn, kCostRatesSql, {company, parts[0][0].to}, [&](const stored_rows::RowView& r) { readRates(r, *outs[0]); });
  if (!rates.empty()) PeriodBuilder::cost(*outs[0], rates[0].get().byItem);  // the first part's alone, as yet
  gather(0);
  for (auto& b : building) b.get();
  // The parts' replies (megabytes each) and the first part's lookups are freed on a thread of their own
  // rather than before the answer.
  std::thread([held = std::move(spent), rated = std::move(rates), first = std::move(first)] {}).detach();
}

// Periods' lines for every item and customer, each read once per revision of the books; the ones not kept
// are read together.
std::vector<std::shared_ptr<const PeriodLines>> periodLines(pg_conn* conn, const std::string& company,
                                                            const std::vector<std::pair<std::string, std::string>>& periods,
                                                            StockMarginKept& kept) {
  LineCache& cache = kept.lines;
  const std::optional<std::string> revision = revisionOf(conn);
  std::vector<std::string> keys;
  std::vector<std::shared_ptr<const PeriodLines>> out(periods.size());
  std::vector<std::pair<std::string, std::string>> unread;
  std::vector<std::shared_ptr<PeriodLines>> made;
  {
    std::lock_guard lock(cache.mutex);
    for (size_t k = 0; k < periods.size(); ++k) {
      keys.push_back(company + "|" + periods[k].first + "|" + periods[k].second + "|" + revision.value_or(""));
      const auto it = revision ? cache.byKey.find(keys[k]) : cache.byKey.end();
      if (it != cache.byKey.end()) out[k] = it->second;
      else if (std::find(unread.begin(), unread.end(), periods[k]) == unread.end()) unread.push_back(periods[k]);
    }
  }
  if (unread.empty()) return out;
  std::vector<PeriodLines*> into;
  for (size_t i = 0; i < unread.size(); ++i) into.push_back(made.emplace_back(std::make_shared<PeriodLines>()).get());
  readPeriods(conn, company, unread, into, kept);
  if (!revision) {
    for (size_t k = 0; k < periods.size(); ++k)
      out[k] = made[size_t(std::find(unread.begin(), unread.end(), periods[k]) - unread.begin())];
    return out;
  }
  std::lock_guard lock(cache.mutex);
  if (cache.byKey.size() + made.size() > 6) {
    // A large period with its bills holds tens of MB: the periods let go are freed on a thread of their own,
    // as freeing them takes tens of milliseconds.
    std::thread([gone = std::move(cache.byKey)] {}).detach();
    cache.byKey.clear();
  }
  for (size_t k = 0; k < periods.size(); ++k)
    if (!out[k]) {
      const size_t i = size_t(std::find(unread.begin(), unread.end(), periods[k]) - unread.begin());
      cache.byKey[keys[k]] = made[i];
      out[k] = made[i];
    }
  return out;
}

std::shared_ptr<const PeriodLines> periodLines(pg_conn* conn, const std::string& company, const std::string& from,
                                               const std::string& to, StockMarginKept& kept) {
  return periodLines(conn, company, {{from, to}}, kept)[0];
}

// One item's or customer's lines of the period (shared with it, not copied, when neither is named); their
// texts stay the period's, so it lives as long as they do.
std::shared_ptr<const std::vector<Line>> linesOf(const std::shared_ptr<const PeriodLines>& period, const std::string& item = {},
                                                 const std::string& customer = {}) {
  if (item.empty() && customer.empty()) return std::shared_ptr<const std::vector<Line>>(period, &period->lines);
  auto out = std::make_shared<std::pair<std::shared_ptr<const PeriodLines>, std::vector<Line>>>(period, std::vector<Line>());
  for (const Line& l : period->lines)
    if ((item.empty() || l.item == item) && (customer.empty() || l.customer == customer)) out->second.push_back(l);
  return std::shared_ptr<const std::vector<Line>>(out, &out->second);
}

std::string booksBegin(pg_conn* conn, const std::string& company) {
  std::string begins;
  for (const TextRow& r : textRows(conn, "SELECT row->>'starting_from' FROM ingest_companies WHERE company_guid = $1", {company}))
    for (const char c : r[0].value_or(""))
      if (c >= '0' && c <= '9') begins += c;
  if (begins.size() == 8) return begins;
  const std::vector<TextRow> r =
      textRows(conn, "SELECT coalesce(min(row->>'date'), '') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'vouchers'", {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}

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

struct Summed {
  Paise margin = 0, value = 0, cost = 0;
  int lines = 0, uncosted = 0;
  void add(const Line& l) {
    lines += l.lines;
    value += l.value;
    margin += l.margin;
    cost += l.cost;
    uncosted += l.uncosted;
  }
  // Two decimals of a share of the net sales: the margin in percent, the bars' fractions.
  static Json share(Paise part, Paise whole, double scale) {
    if (whole <= 0) return nullptr;
    char buf[40];
    std::snprintf(buf, sizeof buf, scale == 100 ? "%.2f" : "%.4f", double(part) / double(whole) * scale);
    return std::string(buf);
  }
  Json summary() const {
    // Complete only when every line has a cost: then the margin is the net sales less the goods cost.
    const bool complete = uncosted == 0 && value > 0;
    const auto fraction = [this](Paise part) {
      return std::clamp(double(part) / double(value), 0.0, 1.0);
    };
    return Json{{"state", "available"},
                {"margin", decimal(margin)},
                {"sales_value", decimal(value)},
                {"net_sales", decimal(value)},
                {"goods_cost", decimal(cost)},
                {"margin_pct", complete ? share(margin, value, 100) : Json(nullptr)},
                {"line_count", lines},
                {"uncosted_lines", uncosted},
                {"estimated_cost_lines", 0},
                {"estimate_caveat", "An estimated cost is the item's last purchase rate before the bill."},
                {"sales_cost_chart", complete ? Json{{"state", "available"}, {"goods_cost_fraction", fraction(cost)},
                                                     {"margin_fraction", fraction(margin)}}
                                              : Json{{"state", "unavailable"}}}};
  }
};

// The parts of a window's margin that history sets: covered or not, with the reason.
void putHistory(Json& out, const std::string& from, const std::string& begins) {
  const bool covered = !begins.empty() && from >= begins;
  out["history_state"] = covered ? "covered" : "before_books";
  if (!covered) out["history_reason"] = "The synced books begin after this period starts, so no margin is stated";
}

struct Keyed {
  std::string key, name;
  Summed sum;
};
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

// One entry of a ranking or a classification: an item, a customer, or one item of one bill.
struct Entry {
  std::string item, itemName, customer, customerName, voucher, number, day;
  Summed sum;
  bool costed() const { return sum.uncosted == 0; }
};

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

// What `cells` holds in an answer whose cells are written apart, as text.
constexpr const char* kCellsMark = "\x01" "cells" "\x01";

// A JSON string of the text, as nlohmann's writer writes it: plain text as it is, anything else by the writer.
void jsonText(std::string& out, std::string_view text) {
  for (const char c : text)
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) {
      out += Json(std::string(text)).dump();
      return;
    }
  out += '"';
  out.append(text);
  out += '"';
}

// The cells' JSON list as pieces to be written one after another: a list of megabytes is never put together
// but where it is sent.

// The change of the margin from the earlier lines to the current ones by customer and item, those that
// changed, ordered by customer then item key: a JSON list of the cells, each named as the first line of it
// met names it. `earlierKeys` and `currentKeys` are how many keys each period numbers (PeriodLines::names).
CellsText changeCells(const std::vector<Line>& earlier, size_t earlierKeys, const std::vector<Line>& current, size_t currentKeys) {
  // Customers and items numbered in the order of their keys: each period's numbers are matched by their
  // letters once, so a line is found by its numbers alone.
  struct Keys {
    std::unordered_map<std::string_view, std::uint32_t> byText;
    std::vector<std::string_view> texts;
    std::uint32_t of(std::string_view t) {
      auto [it, fresh] = byText.try_emplace(t, std::uint32_t(texts.size()));
      if (fresh) texts.push_back(t);
      return it->second;
    }
    // Each number's place in key order.
    std::vector<std::uint32_t> ranks() const {
      std::vector<std::uint32_t> order(texts.size()), rank(texts.size());
      std::iota(order.begin(), order.end(), 0);
      std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
      for (std::uint32_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
      return rank;
    }
  };
  Keys customers, items;
  // A cell holds the names of the first line met of it, so that writing the cells in key order reads no line
  // again: the lines of two periods lie all over memory, the few hundred texts they name do not.
  struct Cell {
    std::uint64_t key;  // customer and item number; then their places in key order
    std::string_view customer, customerName, item, itemName;
    Paise change = 0;
  };
  std::vector<Cell> cells;
  cells.reserve(earlier.size() + current.size());
  // The cells by key in one flat table (open addressing): a hundred thousand of them, each met some times.
  std::size_t capacity = 16;
  while (capacity < (earlier.size() + current.size()) * 2) capacity <<= 1;
  std::vector<std::uint32_t> places(capacity, 0);  // a cell's place plus one; 0 is free
  const auto slotOf = [&](std::uint64_t key) {
    std::uint64_t h = key * 0x9e3779b97f4a7c15ULL;
    std::size_t i = std::size_t(h ^ (h >> 29)) & (capacity - 1);
    while (places[i] && cells[places[i] - 1].key != key) i = (i + 1) & (capacity - 1);
    return i;
  };
  constexpr std::uint32_t kUnmet = ~std::uint32_t(0);
  for (const auto* set : {&earlier, &current}) {
    const bool now = set == &current;
    std::vector<std::uint32_t> customerOf(now ? currentKeys : earlierKeys, kUnmet), itemOf(customerOf.size(), kUnmet);
    for (const Line& l : *set) {
      std::uint32_t& c = customerOf[l.customerId];
      if (c == kUnmet) c = customers.of(l.customer);
      std::uint32_t& i = itemOf[l.itemId];
      if (i == kUnmet) i = items.of(l.item);
      const std::uint64_t key = std::uint64_t(c) << 32 | i;
      const std::size_t at = slotOf(key);
      if (!places[at]) {
        cells.push_back({key, l.customer, l.customerName, l.item, l.itemName, 0});
        places[at] = std::uint32_t(cells.size());
      }
      cells[places[at] - 1].change += now ? l.margin : -l.margin;
    }
  }
  const std::vector<std::uint32_t> customerRank = customers.ranks(), itemRank = items.ranks();
  // The changed cells by customer then item key.
  std::erase_if(cells, [](const Cell& c) { return c.change == 0; });
  for (Cell& c : cells) c.key = std::uint64_t(customerRank[c.key >> 32]) << 32 | itemRank[c.key & 0xffffffffu];
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
  // Written in runs at once, each on a thread of its own: a year against a year writes some twenty megabytes.
  const size_t runs = std::clamp<size_t>(cells.size() / 4096, 1, 4);
  std::vector<std::string> texts(runs);
  const auto write = [&](size_t k) {
    std::string& out = texts[k];
    const size_t begin = cells.size() * k / runs, end = cells.size() * (k + 1) / runs;
    std::size_t size = 0;
    for (size_t i = begin; i < end; ++i)
      size += 100 + cells[i].customer.size() + cells[i].customerName.size() + cells[i].item.size() + cells[i].itemName.size();
    out.reserve(size);
    // A cell's customer and item parts written once and copied into each cell that names them alike: the
    // cells come by customer, and name a few hundred items.
    std::string opening;  // up to the item's key
    std::uint64_t openedFor = ~std::uint64_t(0);
    std::string_view openedName;
    struct Middle {
      std::string text;  // from the item's key up to the change
      std::string_view name;
      bool made = false;
    };
    std::vector<Middle> middles(items.texts.size());
    for (size_t i = begin; i < end; ++i) {
      const Cell& c = cells[i];
      if (i > begin) out += ',';
      if ((c.key >> 32) != openedFor || c.customerName != openedName) {
        opening = "{\"customer_guid\":";
        jsonText(opening, c.customer);
        opening += ",\"customer_name\":";
        jsonText(opening, c.customerName);
        opening += ",\"item_guid\":";
        openedFor = c.key >> 32;
        openedName = c.customerName;
      }
      out += opening;
      Middle& m = middles[c.key & 0xffffffffu];
      if (!m.made || c.itemName != m.name) {
        m.text.clear();
        jsonText(m.text, c.item);
        m.text += ",\"item_name\":";
        jsonText(m.text, c.itemName);
        m.text += ",\"change\":\"";
        m.name = c.itemName;
        m.made = true;
      }
      out += m.text;
      out += decimal(c.change);
      out += "\"}";
    }
  };
  std::vector<std::future<void>> writing;
  for (size_t k = 1; k < runs; ++k) writing.push_back(std::async(std::launch::async, write, k));
  write(0);
  for (auto& w : writing) w.get();
  CellsText out{"["};
  for (std::string& t : texts) {
    if (t.empty()) continue;
    if (out.size() > 1) out.emplace_back(",");
    out.push_back(std::move(t));
  }
  out.emplace_back("]");
  return out;
}

// The cells of two periods' lines of one item and customer (or all), kept for the comparison questions that
// follow: each of them lists the same cells, and writing them is much of an answer's time.
std::shared_ptr<const CellsText> keptChangeCells(const std::shared_ptr<const PeriodLines>& earlierPeriod,
                                                 const std::shared_ptr<const PeriodLines>& currentPeriod, const std::vector<Line>& earlier,
                                                 const std::vector<Line>& current, const std::string& item, const std::string& customer,
                                                 StockMarginKept& keptBy) {
  std::mutex& mutex = keptBy.cellsMutex;
  std::deque<KeptCells>& kept = keptBy.cells;
  {
    std::lock_guard lock(mutex);
    for (const KeptCells& k : kept)
      if (k.earlier == earlierPeriod && k.current == currentPeriod && k.item == item && k.customer == customer) return k.cells;
  }
  auto cells = std::make_shared<const CellsText>(changeCells(earlier, earlierPeriod->names.size(), current, currentPeriod->names.size()));
  std::lock_guard lock(mutex);
  if (kept.size() >= 2) {
    // What it held may be the last hold on two periods: freed on a thread of their own, as that takes long.
    std::thread([gone = std::move(kept.front())] {}).detach();
    kept.pop_front();
  }
  kept.push_back({earlierPeriod, currentPeriod, item, customer, cells});
  return cells;
}

// The change of the margin between two periods split into what the items' quantities, their average sale
// realisation and their charged cost per unit did, item by item: the realisation effect is the current
// sales less the earlier sales at the current quantity, the cost effect likewise for the cost (down), and
// the quantity effect the rest, so the three add up to the change. An item sold in one period only is all
// quantity effect. An item with an uncosted line leaves the cost and quantity effects incomplete.
void putEffects(Json& out, const std::vector<Line>& earlier, size_t earlierKeys, const std::vector<Line>& current, size_t currentKeys) {
  struct Side {
    Paise value = 0, cost = 0;
    __int128 qty = 0;
    int uncosted = 0;
    std::string_view item;  // its key, once a line of it is met
    bool met = false;
  };
  std::unordered_map<std::string_view, std::pair<Side, Side>> items;  // the effects add up in any order
  items.reserve(1024);
  for (const auto* set : {&earlier, &current}) {
    // Summed by the item's number in its period first, then matched by key: a few hundred items, not a line each.
    std::vector<Side> byNumber(set == &earlier ? earlierKeys : currentKeys);
    for (const Line& l : *set) {
      Side& side = byNumber[l.itemId];
      side.item = l.item;
      side.met = true;
      side.value += l.value;
      side.cost += l.cost;
      side.qty += l.qty;
      side.uncosted += l.uncosted;
    }
    for (const Side& summed : byNumber)
      if (summed.met) {
        Side& side = set == &earlier ? items[summed.item].first : items[summed.item].second;
        side.value += summed.value;
        side.cost += summed.cost;
        side.qty += summed.qty;
        side.uncosted += summed.uncosted;
      }
  }
  // Half away from zero of a * b / c, c positive.
  const auto scaled = [](__int128 a, __int128 b, __int128 c) {
    const __int128 n = a * b;
    const __int128 m = n < 0 ? -n : n;
    const __int128 q = (m * 2 + c) / (c * 2);
    return Paise(n < 0 ? -q : q);
  };
  Paise realisation = 0, cost = 0, quantity = 0;
  bool costComplete = true;
  for (const auto& [key, sides] : items) {
    const auto& [a, b] = sides;
    const bool costed = a.uncosted == 0 && b.uncosted == 0;
    if (!costed) costComplete = false;
    const Paise change = (b.value - b.cost) - (a.value - a.cost);
    if (a.qty > 0 && b.qty > 0) {
      const Paise r = b.value - scaled(a.value, b.qty, a.qty);
      realisation += r;
      if (!costed) continue;
      const Paise c = -(b.cost - scaled(a.cost, b.qty, a.qty));
      cost += c;
      quantity += change - r - c;
    } else if (costed) {
      quantity += change;
    }
  }
  const auto effect = [](const char* label, Paise amount, bool complete) {
    Json row{{"label", label}, {"state", complete ? "available" : "partial"}};
    row["amount"] = complete ? Json(decimal(amount)) : Json(nullptr);
    if (!complete) row["known_subtotal"] = decimal(amount);
    return row;
  };
  out["selling_realisation_change"] = decimal(realisation);
  out["charged_cost_change"] = costComplete ? Json(decimal(cost)) : Json(nullptr);
  out["quantity_change"] = costComplete ? Json(decimal(quantity)) : Json(nullptr);
  out["effect_rows"] = Json::array({effect("Quantity effect", quantity, costComplete),
                                    effect("Average sale realisation effect", realisation, true),
                                    effect("Charged cost effect", cost, costComplete)});
}

// The distribution family: the entries of the dimension ranked as the question asks, the ones that cannot
// be ranked apart with why, and for the shares questions each entry's part of the whole.
void putDistribution(Json& out, const std::string& id, const std::string& dim, std::vector<Entry> entries,
                     std::optional<std::int64_t> limit, const std::string& company, const std::string& from, const std::string& to) {
  const bool rate = id == "stock.margin_highest_rate" || id == "stock.margin_lowest_rate";
  const bool losses = id == "stock.margin_losses";
  const bool shares = id == "stock.margin_contribution" || id == "stock.margin_concentration";
  // Pointers into the entries, only the shown ones put in order: a ranking of bills holds tens of thousands.
  std::vector<const Entry*> ranked, unranked;
  std::vector<std::string> why;
  for (const Entry& e : entries) {
    if (!e.costed()) {
      why.push_back("cost_unavailable");
      unranked.push_back(&e);
    } else if (rate && e.sum.value <= 0) {
      why.push_back("no_positive_sales");
      unranked.push_back(&e);
    } else if (!losses || e.sum.margin < 0) {
      ranked.push_back(&e);
    }
  }
  const auto byName = [](const Entry& a, const Entry& b) {
    return std::tie(a.itemName, a.customerName, a.day, a.number, a.item, a.customer, a.voucher) <
           std::tie(b.itemName, b.customerName, b.day, b.number, b.item, b.customer, b.voucher);
  };
  const std::int64_t cap = limit ? std::max<std::int64_t>(*limit, 0) : id == "stock.margin_concentration" ? std::int64_t(ranked.size()) : 50;
  const size_t shown = std::min(ranked.size(), size_t(cap));
  // A total order (the names end in the entry's own keys), so the first ones are the same however found.
  std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(shown), ranked.end(), [&](const Entry* pa, const Entry* pb) {
    const Entry &a = *pa, &b = *pb;
    if (rate) {
      if (rateAbove(a, b) || rateAbove(b, a)) return id == "stock.margin_highest_rate" ? rateAbove(a, b) : rateAbove(b, a);
    } else if (a.sum.margin != b.sum.margin) {
      return id == "stock.margin_lowest_profit" || losses ? a.sum.margin < b.sum.margin : a.sum.margin > b.sum.margin;
    }
    return byName(a, b);
  });
  Paise whole = 0, positive = 0, negative = 0;
  for (const Entry* e : ranked) {
    whole += e->sum.margin;
    (e->sum.margin > 0 ? positive : negative) += e->sum.margin;
  }
  Json rows = Json::array();
  Paise selected = 0, running = 0;
  for (size_t i = 0; i < shown; ++i) {
    const Entry& e = *ranked[i];
    Json row = entryRow(e, dim, company, from, to);
    selected += e.sum.margin;
    running += e.sum.margin;
    if (shares) {
      const auto net = hundredthsOf(e.sum.margin, whole);
      row["net_contribution_pct"] = net ? Json(decimal(*net)) : Json(nullptr);
      const auto pool = e.sum.margin > 0 ? hundredthsOf(e.sum.margin, positive) : std::nullopt;
      row["positive_pool_share_pct"] = pool ? Json(decimal(*pool)) : Json(nullptr);
      if (id == "stock.margin_concentration") {
        const auto cumulative = hundredthsOf(running, whole);
        row["cumulative_net_share_pct"] = cumulative ? Json(decimal(*cumulative)) : Json(nullptr);
      }
    }
    rows.push_back(std::move(row));
  }
  Json left = Json::array();
  for (size_t i = 0; i < unranked.size(); ++i) {
    Json row = entryRow(*unranked[i], dim, company, from, to);
    row["ranking_state"] = why[i];
    left.push_back(std::move(row));
  }
  const bool complete = std::find(why.begin(), why.end(), "cost_unavailable") == why.end();
  out["ranked_count"] = ranked.size();
  out["shown_count"] = shown;
  out["full_view_margin"] = decimal(whole);
  out["selected_margin"] = decimal(selected);
  out["state"] = complete ? "available" : "partial";
  out["loss_coverage"] = complete ? "complete" : "known_losses_only";
  if (losses) {
    out["losses_only"] = true;
    out["known_loss_margin"] = decimal(whole);
    out["known_loss_count"] = ranked.size();
  }
  if (shares) {
    out["net_margin_denominator"] = decimal(whole);
    const auto share = hundredthsOf(selected, whole);
    out["selected_net_share_pct"] = share ? Json(decimal(*share)) : Json(nullptr);
    out["positive_margin_pool"] = decimal(positive);
    out["loss_margin_pool"] = decimal(negative);
    out["info"] = "Shares divide each entry's bill gross profit by the gross profit of every costed entry of the selection.";
  }
  out["population_info"] = rate ? "Entries with positive net sales and a known goods cost, by margin on net sales."
                                : "Entries with a known goods cost, by bill gross profit.";
  out["rows"] = std::move(rows);
  out["unranked_rows"] = std::move(left);
}

// The sales and margin groups of the whole company's entries. Benchmarks: the average margin of the five
// lowest and the five highest profitable entries, the average sales of the ten smallest and ten largest
// positive ones; an entry sells high at or above the midpoint of the sales benchmarks, earns low below the
// midpoint of the margin benchmarks.
void putRateGroups(Json& out, const std::string& dim, const std::vector<Entry>& entries, bool companyWide, bool covered,
                   const std::string& company, const std::string& from, const std::string& to) {
  static const std::array<std::pair<const char*, const char*>, 3> kGroups{{{"high_sales_low_margin", "High sales, low margin"},
                                                                          {"low_sales_high_margin", "Low sales, high margin"},
                                                                          {"other", "Other entries"}}};
  Json rows = Json::array();
  for (const Entry& e : entries) rows.push_back(entryRow(e, dim, company, from, to));
  std::array<Json, 3> grouped{Json::array(), Json::array(), Json::array()};
  const auto finish = [&](const char* state, const char* reason) {
    out["state"] = state;
    if (reason) out["reason"] = reason;
    Json groups = Json::array();
    if (std::string(state) != "company_comparison_only")
      for (size_t g = 0; g < kGroups.size(); ++g)
        groups.push_back(Json{{"id", kGroups[g].first}, {"label", kGroups[g].second}, {"rows", std::move(grouped[g])}});
    out["rows"] = std::move(rows);
    out["groups"] = std::move(groups);
  };
  out["calculation_description"] =
      Json{{"formula", "An entry sells high at or above the midpoint of the two sales averages and earns a low margin below "
                       "the midpoint of the two margin averages."},
           {"exceptions", "Entries without a known goods cost or without positive net sales stay in the list but in no group."}};
  if (!companyWide) return finish("company_comparison_only", "Sales and margin groups compare the whole company's entries.");
  if (!covered) return finish("history_unavailable", "The synced books begin after this period starts.");
  std::vector<size_t> eligible;
  bool incomplete = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].costed()) incomplete = true;
    else if (entries[i].sum.value > 0) eligible.push_back(i);
  }
  std::vector<Paise> pcts, sales;
  for (const size_t i : eligible) {
    sales.push_back(entries[i].sum.value);
    if (entries[i].sum.margin > 0) pcts.push_back(*hundredthsOf(entries[i].sum.margin, entries[i].sum.value));
  }
  if (pcts.size() < 5 || sales.size() < 10)
    return finish("benchmarks_unavailable", "Too few profitable entries with positive sales to set the benchmarks.");
  std::sort(pcts.begin(), pcts.end());
  std::sort(sales.begin(), sales.end());
  const auto average = [](auto begin, auto end) {
    const Paise n = Paise(end - begin), sum = std::accumulate(begin, end, Paise(0));
    return Paise((sum * 2 + n) / (n * 2));
  };
  const Paise lowPct = average(pcts.begin(), pcts.begin() + 5), highPct = average(pcts.end() - 5, pcts.end());
  const Paise lowSales = average(sales.begin(), sales.begin() + 10), highSales = average(sales.end() - 10, sales.end());
  out["low_margin_benchmark"] = Json{{"display_pct", decimal(lowPct)}};
  out["high_margin_benchmark"] = Json{{"display_pct", decimal(highPct)}};
  out["low_sales_benchmark"] = Json{{"display_amount", decimal(lowSales)}};
  out["high_sales_benchmark"] = Json{{"display_amount", decimal(highSales)}};
  // Midpoints doubled, so the comparisons stay whole.
  const Paise pctMid2 = lowPct + highPct, salesMid2 = lowSales + highSales;
  for (const size_t i : eligible) {
    const Entry& e = entries[i];
    const Paise pct2 = *hundredthsOf(e.sum.margin, e.sum.value) * 2, sales2 = e.sum.value * 2;
    const size_t g = sales2 >= salesMid2 && pct2 < pctMid2 ? 0 : sales2 < salesMid2 && pct2 >= pctMid2 ? 1 : 2;
    grouped[g].push_back(rows[i]);
  }
  out["info"] = "Benchmarks come from the complete company and the selected period.";
  finish(incomplete ? "incomplete_sales_population" : "available",
         incomplete ? "Some entries have no known goods cost and are left out of the groups." : nullptr);
}

}  // namespace stock_margin_rows

namespace cloud_standin {

namespace smr = stock_margin_rows;

namespace stock_item_locations {

// One item's batches in every godown on the closing day: godown guid, godown name, batch, quantity in
// thousandths, value in paise (null when a batch has no amount).
const char* const kItemBatchesSql =
    "SELECT coalesce(g.key, ''), coalesce(b.row->>'godown_name', ''), coalesce(b.row->>'batch_name', ''),"
    " round(CASE WHEN jsonb_typeof(b.row->'quantity') = 'number' THEN (b.row->>'quantity')::numeric ELSE 0 END * 1000)::bigint::text,"
    " CASE WHEN jsonb_typeof(b.row->'amount') = 'number' THEN round((b.row->>'amount')::numeric * 100)::bigint::text END"
    " FROM ingest_rows b LEFT JOIN LATERAL (SELECT key FROM ingest_rows g WHERE g.company_guid = $1 AND g.tbl = 'godowns'"
    "  AND g.row->>'name' = b.row->>'godown_name' ORDER BY key LIMIT 1) g ON true"
    " WHERE b.company_guid = $1 AND b.tbl = 'godown_stock_closing' AND b.row->>'as_on_date' = $2"
    "  AND (b.row->>'stock_item_guid' = $3 OR b.row->>'stock_item_name' = (SELECT s.row->>'name' FROM ingest_rows s"
    "  WHERE s.company_guid = $1 AND s.tbl = 'stock_items' AND s.key = $3 LIMIT 1))"
    " ORDER BY b.row->>'godown_name', b.row->>'batch_name', b.id";

std::string milliDecimal(std::int64_t q) {
  const bool negative = q < 0;
  const std::uint64_t a = negative ? std::uint64_t(-q) : std::uint64_t(q);
  std::string out = std::to_string(a / 1000), frac = std::to_string(a % 1000);
  frac.insert(0, 3 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) out += "." + frac;
  return negative && a != 0 ? "-" + out : out;
}

// A page size or offset the request names, as a whole number within bounds; `fallback` when it names none.
std::int64_t wholeArg(const Json& request, const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high) {
  const Json* v = json::find(request, key);
  if (!v || v->is_null()) return fallback;
  if (!v->is_number_integer()) smr::bad(std::string(key) + " must be a whole number");
  return std::clamp<std::int64_t>(v->get<std::int64_t>(), low, high);
}

}  // namespace stock_item_locations
using namespace stock_item_locations;

Json stockItemLocations(pg_conn* conn, const std::string& company, const std::string& item, const std::string& asOn,
                        const Json& request) {
  Json locations = Json::object();
  const std::string day = smr::closingDay(conn, "stock_item_closing_balance", "closing_date", company, asOn);
  if (!day.empty()) {
    const std::vector<stored_rows::TextRow> r = stored_rows::textRows(conn, smr::kItemClosingSql, {company, item, day});
    if (!r.empty()) {
      Json closing{{"item_guid", item}, {"closing_date", day}, {"quantity", r[0][0] ? Json(*r[0][0]) : Json()}};
      if (r[0][1] && r[0][2]) {
        closing["value_state"] = "available";
        closing["value_available"] = true;
        closing["value"] = smr::decimal(smr::paiseOf(r[0][1]));
        closing["rate"] = *r[0][2];
      } else {
        closing["value_state"] = "unknown";
        closing["value_available"] = false;
        closing["value_note"] = "No cost rate is recorded for this item";
      }
      if (r[0][0] && !r[0][0]->empty() && (*r[0][0])[0] == '-' && r[0][0]->find_first_of("123456789") != std::string::npos)
        closing["value_note"] = "Stock is below zero: more has gone out than came in, so its value is negative.";
      else if (day != asOn) {
        const std::string note = "Month-end closing of " + smr::dayOf(day).toString(QStringLiteral("dd-MMM-yyyy")).toStdString();
        closing["value_note"] = closing.contains("value_note") ? closing["value_note"].get<std::string>() + " · " + note : note;
      }
      locations["closing"] = std::move(closing);
    }
  }

  // The godowns and the opened godown's batches, from the godown closings of the item's batches.
  struct Batch {
    std::string name;
    std::int64_t milli = 0;
  };
  struct Godown {
    std::string guid, name;
    std::int64_t milli = 0;
    smr::Paise value = 0;
    bool valued = true;
    std::vector<Batch> batches;
  };
  std::vector<Godown> godownRows;
  if (const std::string gday = smr::closingDay(conn, "godown_stock_closing", "as_on_date", company, asOn); !gday.empty()) {
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kItemBatchesSql, {company, gday, item})) {
      const std::string name = r[1].value_or("");
      auto g = std::find_if(godownRows.begin(), godownRows.end(), [&](const Godown& x) { return x.name == name; });
      if (g == godownRows.end()) g = godownRows.insert(godownRows.end(), Godown{r[0].value_or(""), name, 0, 0, true, {}});
      const std::int64_t milli = std::strtoll(r[3].value_or("0").c_str(), nullptr, 10);
      g->milli += milli;
      if (r[4])
        g->value += std::strtoll(r[4]->c_str(), nullptr, 10);
      else
        g->valued = false;
      g->batches.push_back({r[2].value_or(""), milli});
    }
  }
  std::stable_sort(godownRows.begin(), godownRows.end(), [](const Godown& a, const Godown& b) {
    return a.value != b.value ? a.value > b.value : a.name < b.name;
  });
  const std::int64_t godownPage = wholeArg(request, "godownPageSize", 5, 1, 500);
  Json godowns{{"rows", Json::array()}, {"total_rows", godownRows.size()}, {"reconciliation_rows", Json::array()},
               {"has_more", std::int64_t(godownRows.size()) > godownPage}};
  if (const Json* v = json::find(request, "godownPageSize"))
    godowns["page_size"] = *v;
  else
    godowns["page_size"] = godownPage;
  for (std::int64_t i = 0; i < std::min<std::int64_t>(godownPage, std::int64_t(godownRows.size())); ++i) {
    const Godown& g = godownRows[size_t(i)];
    Json row{{"name", g.name}, {"quantity", milliDecimal(g.milli)}, {"value_available", g.valued}};
    if (!g.guid.empty()) row["godown_guid"] = g.guid;
    if (g.valued) row["rounded_value"] = smr::decimal(g.value);
    godowns["rows"].push_back(std::move(row));
  }

  // The page's batch choices, echoed; the opened godown's batches by contained text, 20 a page.
  Json batches{{"rows", Json::array()}};
  for (const auto& [asked, echo] : {std::pair{"godownGuid", "godown_guid"}, {"batchOffset", "requested_offset"},
                                    {"batchPageSize", "page_size"}, {"batchSearch", "search"}})
    if (const Json* v = json::find(request, asked)) batches[echo] = *v;
  if (const Json* open = json::find(request, "godownGuid"); open && open->is_string()) {
    const std::int64_t offset = wholeArg(request, "batchOffset", 0, 0, 1'000'000);
    const std::int64_t page = wholeArg(request, "batchPageSize", 20, 1, 200);
    const QString search = json::text(json::member(request, "batchSearch")).trimmed();
    std::vector<Batch> matched;
    for (const Godown& g : godownRows)
      if (g.guid == open->get<std::string>())
        for (const Batch& b : g.batches)
          if (search.isEmpty() || QString::fromStdString(b.name).contains(search, Qt::CaseInsensitive)) matched.push_back(b);
    std::stable_sort(matched.begin(), matched.end(), [](const Batch& a, const Batch& b) { return a.name < b.name; });
    for (std::int64_t i = offset; i < std::min<std::int64_t>(offset + page, std::int64_t(matched.size())); ++i)
      batches["rows"].push_back(Json{{"batch", matched[size_t(i)].name},
                                     {"quantity", milliDecimal(matched[size_t(i)].milli)},
                                     {"quantity_available", true}});
    batches["offset"] = offset;
    if (!batches.contains("page_size")) batches["page_size"] = page;
    batches["total_rows"] = matched.size();
    batches["has_more"] = offset + page < std::int64_t(matched.size());
  }
  locations["batches"] = std::move(batches);
  locations["godowns"] = std::move(godowns);
  return locations;
}

Json stockSnapshot(pg_conn* conn, const Json& request, const StockItemSnapshotSwitches& sw, std::atomic<int>* movingReads) {
  const std::string company = smr::textArg(request, "companyGuid"), item = smr::textArg(request, "itemGuid");
  if (smr::textArg(request, "section", false) != "locations") return stockItemSnapshot(conn, request, sw, movingReads);
  const std::string asOn = smr::dayArg(request, "asOnDate"), section = smr::textArg(request, "section");
  stockDateInBooks(conn, company, asOn);
  return Json{{"context", {{"company_guid", company}, {"item_guid", item}, {"as_on_date", asOn}, {"synced_at_utc", smr::syncedAt(conn, company)}}},
              {"section", section},
              {"locations", stockItemLocations(conn, company, item, asOn, request)}};
}

namespace {

// The day before a yyyyMMdd day, and the first of its month.
std::string dayBefore(const std::string& ymd) {
  return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
}
std::string monthStart(const std::string& ymd) { return ymd.substr(0, 6) + "01"; }

// The godown's items and their value at the closing stored on or before the month end of `asOn`.
std::vector<smr::Valued> godownHoldings(pg_conn* conn, const std::string& company, const std::string& godown, const std::string& asOn) {
  const std::string day = smr::closingDay(conn, "godown_stock_closing", "as_on_date", company, asOn);
  if (day.empty()) return {};
  return smr::valuedRows(stored_rows::textRows(conn, smr::kGodownItemsSql, {company, day, godown}));
}

// What moved into and out of the godown from `from` to `to`, item by item (a transfer counts on both sides),
// valued at each item's cost rate as its closings value it: item name → (received, issued) in paise.
std::map<std::string, std::pair<smr::Paise, smr::Paise>> godownFlows(pg_conn* conn, const std::string& company, const std::string& godown,
                                                                     const std::string& from, const std::string& to) {
  const auto rows = stored_rows::textRows(
      conn,
      "WITH g AS (SELECT row->>'name' AS name FROM ingest_rows WHERE company_guid = $1 AND tbl = 'godowns' AND key = $4 LIMIT 1),"
      " x AS (SELECT b.row->>'stock_item_name' AS item,"
      "  CASE WHEN coalesce(b.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END"
      "  * abs(CASE WHEN jsonb_typeof(b.row->'actual_qty') = 'number' THEN (b.row->>'actual_qty')::numeric"
      "  ELSE substring(replace(b.row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) AS q"
      "  FROM books_vouchers($1, $2, $3) v JOIN ingest_rows b ON b.company_guid = $1 AND b.tbl = 'voucher_batch_allocations'"
      "  AND b.scope = v.key JOIN g ON g.name = b.row->>'godown_name' WHERE v.counts),"
      " r AS (SELECT s.row->>'name' AS item, (SELECT round((c.row->>'closing_rate')::numeric * 100)::bigint FROM ingest_rows c"
      "  WHERE c.company_guid = $1 AND c.tbl = 'stock_item_closing_balance' AND c.scope = s.key"
      "  AND jsonb_typeof(c.row->'closing_rate') = 'number'"
      "  ORDER BY (c.row->>'closing_date' <= $3) DESC, CASE WHEN c.row->>'closing_date' <= $3 THEN c.row->>'closing_date' END DESC,"
      "  c.row->>'closing_date' LIMIT 1) AS rate FROM ingest_rows s WHERE s.company_guid = $1 AND s.tbl = 'stock_items')"
      " SELECT x.item, round(coalesce(sum(x.q) FILTER (WHERE x.q > 0), 0) * 1000)::bigint::text,"
      "  round(coalesce(-sum(x.q) FILTER (WHERE x.q < 0), 0) * 1000)::bigint::text, max(r.rate)::text"
      " FROM x LEFT JOIN r ON r.item = x.item GROUP BY 1",
      {company, from, to, godown});
  std::map<std::string, std::pair<smr::Paise, smr::Paise>> out;
  // Thousandths times paise per unit, to the paisa, halves away from zero.
  const auto value = [](std::int64_t milli, std::int64_t rate) { return (milli * rate + 500) / 1000; };
  for (const auto& r : rows) {
    const std::int64_t rate = r[3] ? std::strtoll(r[3]->c_str(), nullptr, 10) : 0;
    out[r[0].value_or("")] = {value(std::strtoll(r[1].value_or("0").c_str(), nullptr, 10), rate),
                              value(std::strtoll(r[2].value_or("0").c_str(), nullptr, 10), rate)};
  }
  return out;
}

smr::Paise sumOf(const std::vector<smr::Valued>& rows, const std::string& item) {
  smr::Paise total = 0;
  for (const smr::Valued& v : rows)
    if (v.value && (item.empty() || v.key == item)) total += *v.value;
  return total;
}

std::string godownName(pg_conn* conn, const std::string& company, const std::string& godown) {
  const auto r = stored_rows::textRows(
      conn, "SELECT row->>'name' FROM ingest_rows WHERE company_guid = $1 AND tbl = 'godowns' AND key = $2 LIMIT 1", {company, godown});
  return r.empty() ? std::string() : r[0][0].value_or("");
}
std::string companyName(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(conn, "SELECT row->>'company_name' FROM ingest_companies WHERE company_guid = $1 LIMIT 1", {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}

}  // namespace

Json godownSnapshot(pg_conn* conn, const Json& request, const StockMarginSwitches& sw) {
  const std::string company = smr::textArg(request, "companyGuid"), godown = smr::textArg(request, "godownGuid");
  // Without a date the books' last godown closing is the day.
  std::string asOn;
  if (const Json* d = json::find(request, "asOnDate"); d && !d->is_null()) {
    asOn = smr::dayArg(request, "asOnDate");
  } else {
    asOn = smr::closingDay(conn, "godown_stock_closing", "as_on_date", company, "99991231");
    if (asOn.empty()) asOn = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
  }
  const std::optional<qint64> offset = json::integer(request, "itemOffset");
  const std::optional<qint64> limit = json::integer(request, "itemLimit");
  if (!offset || *offset < 0) smr::bad("itemOffset must be a whole number, 0 or more");
  if (!limit || *limit < 1 || *limit > 50) smr::bad("itemLimit must be a whole number from 1 to 50");
  const std::string search = smr::textArg(request, "itemSearch", false);
  const std::string mode = json::find(request, "movementMode") ? smr::textArg(request, "movementMode") : std::string("total");
  if (mode != "total" && mode != "item") smr::bad("movementMode must be total or item");
  const std::string item = mode == "item" ? smr::textArg(request, "movementItemGuid") : std::string();
  const bool custom = json::find(request, "periodFromDate") && !json::member(request, "periodFromDate").is_null();
  const std::string kind = custom ? std::string("custom")
                                  : json::find(request, "periodKind") ? smr::textArg(request, "periodKind") : std::string("month");
  if (!custom && kind != "month") smr::bad("periodKind must be month");
  const std::string from = custom ? smr::dayArg(request, "periodFromDate") : monthStart(asOn);
  const std::string to = custom ? smr::dayArg(request, "periodToDate") : asOn;
  if (to < from || to > asOn) smr::bad("the period must end on or before the as-on date and after it starts");

  const std::string day = smr::closingDay(conn, "godown_stock_closing", "as_on_date", company, asOn);
  std::vector<smr::Valued> all;
  if (!day.empty()) all = smr::valuedRows(stored_rows::textRows(conn, smr::kGodownItemsSql, {company, day, godown}));
  std::vector<smr::Valued> matched;
  const QString needle = QString::fromStdString(search).trimmed();
  for (const smr::Valued& v : all)
    if (needle.isEmpty() || QString::fromStdString(v.name).contains(needle, Qt::CaseInsensitive)) matched.push_back(v);
  smr::Paise known = 0;
  bool unknown = false;
  for (const smr::Valued& v : all) {
    if (v.value)
      known += *v.value;
    else
      unknown = true;
  }
  Json summary = Json::object();
  if (day.empty()) {
    summary = {{"state", "ready"}, {"stock_value_available", false}, {"note", "No godown closing is synced on or before this day."}};
  } else {
    summary = {{"state", unknown ? "partial" : all.empty() || known == 0 ? "zero" : "ready"},
               {"stock_value_available", true},
               {"stock_value", smr::decimal(known)},
               {"exact_decimal", {{"stock_value", smr::decimal(known)}}},
               {"location_holdings_certified", !unknown}};
    if (unknown) summary["note"] = "Some items in this godown have no recorded value.";
  }
  Json rows = Json::array();
  const qint64 end = std::min<qint64>(*offset + *limit, qint64(matched.size()));
  for (qint64 i = *offset; i < end; ++i) {
    const smr::Valued& v = matched[size_t(i)];
    Json row{{"item_guid", v.key}, {"item_name", v.name}, {"value_available", v.value.has_value()},
             {"value", v.value ? Json(smr::decimal(*v.value)) : Json()}};
    if (v.value) row["exact_decimal"] = {{"value", smr::decimal(*v.value)}};
    rows.push_back(std::move(row));
  }
  const bool more = end < qint64(matched.size());
  std::string cut = smr::syncedAt(conn, company);
  if (sw.godownCutMoves && *offset > 0) cut = "1999-01-01T00:00:00Z";
  const qint64 returned = std::max<qint64>(0, end - *offset);
  Json items{{"rows", std::move(rows)}, {"offset", *offset}, {"limit", *limit}, {"search", search},
             {"has_more", more}, {"total", matched.size()}, {"returned_rows", returned}};
  if (more) items["next_offset"] = sw.godownPageStuck ? *offset : end;

  // The movement by value: the closings before the period and at its end; what moved between them in one line.
  const std::vector<smr::Valued> before = godownHoldings(conn, company, godown, dayBefore(from));
  const std::vector<smr::Valued> after = godownHoldings(conn, company, godown, to);
  Json available = Json::array();
  std::string itemName;
  std::set<std::string> seen;
  for (const std::vector<smr::Valued>* list : std::array<const std::vector<smr::Valued>*, 3>{&all, &before, &after})
    for (const smr::Valued& v : *list)
      if (seen.insert(v.key).second) {
        available.push_back({{"item_guid", v.key}, {"item_name", v.name}});
        if (v.key == item) itemName = v.name;
      }
  const smr::Paise opening = sumOf(before, item), closing = sumOf(after, item);
  smr::Paise received = 0, issued = 0;
  for (const auto& [name, flow] : godownFlows(conn, company, godown, from, to))
    if (item.empty() || name == itemName) {
      received += flow.first;
      issued += flow.second;
    }
  const QDate f = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  const std::string label = kind == "month" ? f.toString(QStringLiteral("MMMM yyyy")).toStdString() : std::string("Custom range");
  Json movement{{"mode", mode},
                {"available_items", std::move(available)},
                {"period", {{"kind", kind}, {"from_date", from}, {"to_date", to}, {"label", label}, {"display_label", label}}},
                {"rows", Json::array({Json{{"opening_value", smr::decimal(opening)},
                                           {"inward_value", smr::decimal(received)},
                                           {"outward_value", smr::decimal(issued)},
                                           {"closing_value", smr::decimal(closing)},
                                           {"net_movement_value", smr::decimal(closing - opening)},
                                           {"exact_decimal",
                                            {{"opening_value", smr::decimal(opening)},
                                             {"inward_value", smr::decimal(received)},
                                             {"outward_value", smr::decimal(issued)},
                                             {"closing_value", smr::decimal(closing)},
                                             {"net_movement_value", smr::decimal(closing - opening)}}}}})}};
  if (mode == "item") {
    movement["item_guid"] = item;
    movement["item_name"] = itemName;
  }
  if (const Json* anchor = json::find(request, "periodAnchor"); anchor && !anchor->is_null()) movement["period"]["anchor"] = *anchor;
  Json context{{"company_guid", company}, {"godown_guid", godown}, {"as_on_date", asOn}, {"synced_at_utc", cut},
               {"company_name", companyName(conn, company)}, {"godown_name", godownName(conn, company, godown)},
               {"closing_date", day.empty() ? Json() : Json(day)}};
  if (const QDateTime synced = QDateTime::fromString(QString::fromStdString(cut), Qt::ISODate); synced.isValid()) {
    const QDateTime ist = synced.toUTC().addSecs(19800);
    context["synced_date_ist"] = ist.toString(QStringLiteral("yyyyMMdd")).toStdString();
    context["synced_time_ist"] = ist.toString(QStringLiteral("hh:mm")).toStdString();
  }
  return Json{{"context", std::move(context)}, {"summary", std::move(summary)}, {"items", std::move(items)}, {"movement", std::move(movement)}};
}

Json stockMoneyGodowns(pg_conn* conn, const std::string& company, const std::string& asOn, const Json& request) {
  stockDateInBooks(conn, company, asOn);
  // The day's own stock by godown, the one reading the item closing and the godown pages share: per godown
  // its items, the value of those with a cost rate and the items without one (their places listed apart);
  // stock in no godown is reported apart from the ranking.
  struct Godown {
    std::string key, name;
    smr::Paise known = 0;
    std::set<std::string> items, pending;
  };
  std::vector<Godown> godowns;
  std::vector<BelowZeroHolding> below;
  Json pendingRows = Json::array();
  smr::Paise unlinked = 0;
  bool anyUnlinked = false, unlinkedValued = true, anyValued = false;
  for (const ItemGodownOn& g : godownStockOn(conn, company, asOn)) {
    const std::string item = g.itemGuid.empty() ? g.itemName : g.itemGuid;
    const bool valued = !g.value.empty();
    const smr::Paise value = valued ? std::llround(std::strtod(g.value.c_str(), nullptr) * 100) : 0;
    if (!valued) pendingRows.push_back(stockCostPendingRow(company, g));
    else anyValued = true;
    if (g.godownName.empty()) {
      anyUnlinked = true;
      unlinked += value;
      if (!valued) unlinkedValued = false;
      continue;
    }
    const std::string key = g.godownGuid.empty() ? g.godownName : g.godownGuid;
    if (g.quantity.starts_with('-')) below.push_back({key, item, value});
    auto it = std::find_if(godowns.begin(), godowns.end(), [&](const Godown& x) { return x.key == key; });
    if (it == godowns.end()) it = godowns.insert(godowns.end(), Godown{key, g.godownName, 0, {}, {}});
    it->items.insert(item);
    it->known += value;
    if (!valued) it->pending.insert(item);
  }
  // Ranked by value, a godown without an established value last, then by name.
  std::stable_sort(godowns.begin(), godowns.end(), [](const Godown& a, const Godown& b) {
    if (a.pending.empty() != b.pending.empty()) return a.pending.empty();
    if (a.known != b.known) return a.known > b.known;
    const QString la = QString::fromStdString(a.name).toLower(), lb = QString::fromStdString(b.name).toLower();
    return la != lb ? la < lb : a.key < b.key;
  });
  Json answer{{"company_guid", company}, {"as_on_date", asOn}, {"view", "godowns"}, {"full_export", true}, {"has_more", false},
              {"closing_date", asOn}};
  for (const char* echoed : {"search", "offset"})
    if (const Json* v = json::find(request, echoed)) answer[echoed] = *v;
  std::set<std::string> pendingItems;
  smr::Paise known = anyUnlinked ? unlinked : 0;
  Json list = Json::array();
  for (const Godown& g : godowns) {
    const bool valued = g.pending.empty();
    Json row{{"row_key", g.key}, {"godown_guid", g.key}, {"name", g.name}, {"value_available", valued},
             {"value", valued ? Json(smr::decimal(g.known)) : Json()}, {"known_value", smr::decimal(g.known)},
             {"item_count", std::int64_t(g.items.size())}, {"cost_pending_items", std::int64_t(g.pending.size())},
             {"has_available_cost", g.pending.size() < g.items.size()}};
    row["exact_decimal"] = Json{{"known_value", smr::decimal(g.known)}};
    pendingItems.insert(g.pending.begin(), g.pending.end());
    known += g.known;
    list.push_back(std::move(row));
  }
  // Batches round one by one and an item's own value once, so the godowns and the stock in none can miss the
  // items' total by a few paise: the difference stands apart as a valuation adjustment, so the ranking's
  // total is the items' total, the closing stock value.
  smr::Paise itemsValue = 0;
  for (const StockItemOn& i : stockItemsOn(conn, company, asOn))
    if (i.value && i.quantity && std::strtod(i.quantity->c_str(), nullptr) != 0)
      itemsValue += std::llround(std::strtod(i.value->c_str(), nullptr) * 100);
  const smr::Paise adjustment = (godowns.empty() && !anyUnlinked) ? 0 : itemsValue - known;
  known += adjustment;
  const bool established = pendingItems.empty() && unlinkedValued;
  answer["value_state"] = godowns.empty() && !anyUnlinked ? "zero" : !established ? "partial" : known == 0 ? "zero" : "ready";
  if (established) answer["total_value"] = smr::decimal(known);
  else answer["known_value"] = smr::decimal(known);
  answer["total_value_available"] = established;
  answer["has_available_cost"] = anyValued;
  answer["total_rows"] = std::int64_t(godowns.size());
  answer["cost_pending_items"] = std::int64_t(pendingItems.size());
  answer["cost_pending_rows"] = std::move(pendingRows);
  if (!established) answer["value_note"] = "Some items have no cost rate in the books: their stock is left out of the value, not counted as zero.";
  answer["rounding_basis_note"] =
      "Each godown is its batches at the item's cost rate, each rounded to the paisa; an item's own value rounds once, so the two can "
      "differ by a few paise.";
  Json recon = Json::array();
  if (anyUnlinked) {
    Json row{{"row_key", "no-godown"}, {"name", "Stock in no godown"}, {"is_valuation_adjustment", false}, {"identity_available", false},
             {"value_available", unlinkedValued}, {"value", unlinkedValued ? Json(smr::decimal(unlinked)) : Json()}};
    if (unlinkedValued) row["exact_decimal"] = Json{{"value", smr::decimal(unlinked)}};
    recon.push_back(std::move(row));
  }
  if (adjustment != 0)
    recon.push_back(Json{{"row_key", "valuation-adjustment"}, {"name", "Valuation adjustments"}, {"is_valuation_adjustment", true},
                         {"identity_available", false}, {"value_available", true}, {"value", smr::decimal(adjustment)},
                         {"exact_decimal", {{"value", smr::decimal(adjustment)}}},
                         {"value_note", "Batch against item rounding: the items' values less their batches'."}});
  answer["reconciliation_rows"] = std::move(recon);
  answer["rows"] = std::move(list);
  putBelowZeroNotes(answer, below, "godown_guid", false);
  completeStockMoneyAnswer(answer, request, "godowns");
  return answer;
}

Json stockMoneyGroups(pg_conn* conn, const Json& request) {
  const std::string company = smr::textArg(request, "companyGuid"), asOn = smr::dayArg(request, "asOnDate");
  const std::string groupGuid = smr::textArg(request, "groupGuid", false), groupKey = smr::textArg(request, "groupKey", false);
  stockDateInBooks(conn, company, asOn);
  // Each item under its recorded stock group: the group's GUID when the books hold it, else its name as the
  // key, and "primary" for an item without one.
  struct Group {
    std::string key, name;
    bool held = false;  // a group of the books, with its GUID
  };
  std::map<std::string, Group> groupOf;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT s.key, coalesce(s.row->>'parent', ''), g.key FROM ingest_rows s LEFT JOIN LATERAL (SELECT key FROM ingest_rows g"
           " WHERE g.company_guid = $1 AND g.tbl = 'stock_groups' AND g.row->>'name' = s.row->>'parent' ORDER BY key LIMIT 1) g ON true"
           " WHERE s.company_guid = $1 AND s.tbl = 'stock_items'",
           {company})) {
    const std::string parent = r[1].value_or("");
    groupOf[r[0].value_or("")] = r[2] ? Group{*r[2], parent, true}
                                      : parent.empty() ? Group{"primary", "Not in a group", false} : Group{parent, parent, false};
  }
  // The day's items with stock, by the stock headline's reading.
  std::vector<StockItemOn> held;
  for (StockItemOn& i : stockItemsOn(conn, company, asOn))
    if (i.quantity && std::strtod(i.quantity->c_str(), nullptr) != 0) held.push_back(std::move(i));
  const auto paise = [](const std::optional<std::string>& v) { return std::llround(std::strtod(v->c_str(), nullptr) * 100); };

  Json answer{{"company_guid", company}, {"as_on_date", asOn}, {"full_export", true}, {"has_more", false}, {"closing_date", asOn}};
  for (const char* echoed : {"search", "offset"})
    if (const Json* v = json::find(request, echoed)) answer[echoed] = *v;
  std::vector<smr::Valued> valued;
  std::vector<BelowZeroHolding> below;
  const auto isBelow = [](const StockItemOn& i) { return i.quantity && i.quantity->starts_with('-'); };
  Json list = Json::array();
  const bool inside = !groupGuid.empty() || !groupKey.empty();
  if (inside) {
    // One group's own items, largest value first.
    std::vector<const StockItemOn*> mine;
    for (const StockItemOn& i : held) {
      const auto g = groupOf.find(i.guid);
      if (g == groupOf.end()) continue;
      if (!groupGuid.empty() ? (g->second.held && g->second.key == groupGuid) : (!g->second.held && g->second.key == groupKey)) mine.push_back(&i);
    }
    std::stable_sort(mine.begin(), mine.end(), [&](const StockItemOn* x, const StockItemOn* y) {
      const std::int64_t px = x->value ? paise(x->value) : INT64_MIN, py = y->value ? paise(y->value) : INT64_MIN;
      return px != py ? px > py : x->name < y->name;
    });
    std::int64_t pending = 0;
    for (const StockItemOn* i : mine) {
      valued.push_back({i->guid, i->name, i->value ? std::optional<smr::Paise>(paise(i->value)) : std::nullopt});
      Json row{{"item_guid", i->guid}, {"name", i->name}, {"unit", i->unit}, {"quantity", std::strtod(i->quantity->c_str(), nullptr)},
               {"value_available", i->value.has_value()}, {"value", i->value ? Json(smr::decimal(paise(i->value))) : Json()}};
      if (!i->value) ++pending;
      if (isBelow(*i)) below.push_back({i->guid, i->guid, i->value ? paise(i->value) : 0});
      list.push_back(std::move(row));
    }
    answer["view"] = "group";
    answer["cost_pending_items"] = pending;
    answer["has_available_cost"] = pending < std::int64_t(mine.size());
  } else {
    struct Sum {
      Group group;
      smr::Paise known = 0;
      std::int64_t items = 0, pending = 0;
    };
    std::vector<Sum> sums;
    for (const StockItemOn& i : held) {
      const auto g = groupOf.find(i.guid);
      const Group group = g == groupOf.end() ? Group{"primary", "Not in a group", false} : g->second;
      auto it = std::find_if(sums.begin(), sums.end(), [&](const Sum& x) { return x.group.key == group.key && x.group.held == group.held; });
      if (it == sums.end()) it = sums.insert(sums.end(), Sum{group});
      ++it->items;
      if (isBelow(i)) below.push_back({group.key, i.guid, i.value ? paise(i.value) : 0});
      if (i.value) it->known += paise(i.value);
      else ++it->pending;
    }
    std::stable_sort(sums.begin(), sums.end(), [](const Sum& x, const Sum& y) {
      const bool vx = x.pending == 0, vy = y.pending == 0;
      if (vx != vy) return vx;
      return x.known != y.known ? x.known > y.known : x.group.name < y.group.name;
    });
    std::int64_t pending = 0;
    for (const Sum& g : sums) {
      valued.push_back({g.group.key, g.group.name, g.pending == 0 ? std::optional<smr::Paise>(g.known) : std::nullopt});
      Json row{{"row_key", g.group.key}, {"name", g.group.name}, {"value_available", g.pending == 0},
               {"value", g.pending == 0 ? Json(smr::decimal(g.known)) : Json()}, {"known_value", smr::decimal(g.known)},
               {"item_count", g.items}, {"cost_pending_items", g.pending}, {"has_available_cost", g.pending < g.items}};
      // A group the books do not hold has no GUID: its key stands for it.
      row[g.group.held ? "group_guid" : "group_key"] = g.group.key;
      if (!g.group.held) row["group_guid"] = nullptr;
      pending += g.pending;
      list.push_back(std::move(row));
    }
    answer["view"] = "groups";
    answer["cost_pending_items"] = pending;
  }
  smr::putValueState(answer, valued, "known_value", true);
  answer["rows"] = std::move(list);
  putBelowZeroNotes(answer, below, inside ? "item_guid" : "row_key", inside);
  completeStockMoneyAnswer(answer, request, inside ? "group" : "groups");
  return stockMoneyReply(std::move(answer));
}

namespace {
const std::string kEmpty;

// A JSON string of the text, as the answer's writer writes it.
void quoted(std::string& out, std::string_view text) {
  out += '"';
  size_t plain = 0;  // the start of the run of characters written as they are
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (c != '"' && c != '\\' && u >= 0x20) continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += '\\';
      out += c;
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

// A bill line costed at its item's rate, as the totals cost it, as one JSON object.
void costedBill(std::string& out, const smr::BillLine& r, const smr::Decimal& rate) {
  const smr::Paise sign = r.credit ? -1 : 1, cost = smr::costOf(*r.quantity, rate);
  out += "{\"item_guid\":";
  quoted(out, *r.item);
  out += ",\"voucher_guid\":";
  quoted(out, *r.voucher);
  out += ",\"voucher_number\":";
  quoted(out, *r.number);
  out += ",\"date\":";
  quoted(out, *r.day);
  out += ",\"party\":";
  quoted(out, *r.party);
  out += ",\"sales_value\":";
  quoted(out, smr::decimal(sign * r.value));
  out += ",\"quantity\":";
  quoted(out, r.qty);
  out += ",\"is_estimated\":false,\"cost_value\":";
  quoted(out, smr::decimal(sign * cost));
  out += ",\"margin\":";
  quoted(out, smr::decimal(sign * (r.value - cost)));
  out += ",\"estimate_provenance\":[]}";
}

// The answer; with `billsOut`, an answer that lists bills leaves them out and writes them there as a JSON list.
// With `cellsOut`, a comparison's cells are written there as a JSON list, `cells` holding kCellsMark.
Json customerMarginAnswer(pg_conn* conn, const Json& request, const StockMarginSwitches& sw, smr::StockMarginKept& kept,
                          std::string* billsOut = nullptr, std::shared_ptr<const smr::CellsText>* cellsOut = nullptr) {
  using stored_rows::TextRow;
  using stored_rows::textRows;
  const std::string company = smr::textArg(request, "companyGuid"), id = smr::textArg(request, "questionId");
  const std::string from = smr::dayArg(request, "fromDate"), to = smr::dayArg(request, "toDate");
  if (to < from) smr::bad("toDate comes before fromDate");
  const std::string customer = smr::textArg(request, "customerGuid", false), item = smr::textArg(request, "itemGuid", false);
  static const std::set<std::string> known{"stock.traded_margin_total",    "stock.traded_margin_items",
                                           "stock.traded_margin_customers", "stock.customer_traded_margin",
                                           "stock.customer_traded_margin_items", "stock.customer_traded_margin_bills",
                                           "stock.traded_item_customer_margin", "stock.margin_monthly_trend",
                                           "stock.margin_highest_profit",  "stock.margin_lowest_profit",
                                           "stock.margin_losses",          "stock.margin_period_comparison",
                                           "stock.margin_percentage_change", "stock.margin_change_reasons",
                                           "stock.margin_profit_rate_divergence", "stock.margin_selling_realisation_change",
                                           "stock.margin_charged_cost_change", "stock.margin_quantity_change",
                                           "stock.margin_reconciliation",  "stock.margin_highest_rate",
                                           "stock.margin_lowest_rate",     "stock.margin_contribution",
                                           "stock.margin_concentration",   "stock.margin_sales_rate_groups"};
  if (!known.count(id)) throw IngestRefusalError(400, "unknown_question", "No traded-margin question " + id + " is answered here.");
  if ((id == "stock.customer_traded_margin" || id == "stock.customer_traded_margin_items") && customer.empty())
    smr::bad("customerGuid is required");
  if (id == "stock.traded_item_customer_margin" && item.empty()) smr::bad("itemGuid is required");

  // The comparisons read the earlier window as the current one is, both at once.
  const bool comparing = id.rfind("stock.margin_", 0) == 0 && json::find(request, "previousFromDate");
  std::string pFrom, pTo;
  if (comparing) {
    pFrom = smr::dayArg(request, "previousFromDate");
    pTo = smr::dayArg(request, "previousToDate");
    if (pTo < pFrom) smr::bad("previousToDate comes before previousFromDate");
  }
  // One item's or customer's lines come from the period's too: reading them alone walks the same vouchers.
  const std::vector<std::shared_ptr<const smr::PeriodLines>> periods =
      comparing ? smr::periodLines(conn, company, {{from, to}, {pFrom, pTo}}, kept) : smr::periodLines(conn, company, {{from, to}}, kept);
  const std::shared_ptr<const smr::PeriodLines>& period = periods[0];
  const std::shared_ptr<const std::vector<smr::Line>> linesHeld = smr::linesOf(period, item, customer);
  const std::vector<smr::Line>& lines = *linesHeld;
  const std::string begins = smr::booksBegin(conn, company);
  smr::Summed total;
  for (const smr::Line& l : lines) total.add(l);

  // The request echoed exactly: every key sent, under the reply's names.
  Json out{{"company_guid", company}, {"question_id", id}, {"from_date", from}, {"to_date", to}, {"basis", smr::kBasis}};
  const std::pair<const char*, const char*> echoes[] = {{"customerGuid", "customer_guid"}, {"itemGuid", "item_guid"},
                                                        {"previousFromDate", "previous_from_date"},
                                                        {"previousToDate", "previous_to_date"}, {"dimension", "dimension"},
                                                        {"limit", "limit"}};
  for (const auto& [sent, echoed] : echoes)
    if (const Json* v = json::find(request, sent); v && !v->is_null()) out[echoed] = *v;
  if (sw.marginEchoesUnsentItem && item.empty()) out["item_guid"] = "unsent-item";
  smr::putHistory(out, from, begins);

  if (comparing) {
    // The comparisons: each window with its own history state.
    const std::shared_ptr<const std::vector<smr::Line>> earlierHeld = smr::linesOf(periods[1], item, customer);
    const std::vector<smr::Line>& earlier = *earlierHeld;
    smr::Summed before;
    for (const smr::Line& l : earlier) before.add(l);
    Json prev{{"history_state", "covered"}}, cur{{"history_state", "covered"}};
    smr::putHistory(prev, pFrom, begins);
    smr::putHistory(cur, from, begins);
    out["previous_summary"] = before.summary();
    out["current_summary"] = total.summary();
    out["inspection_sources"] = Json{{"previous", Json{{"history_state", prev["history_state"]}}},
                                     {"current", Json{{"history_state", cur["history_state"]}}}};
    const bool complete = before.uncosted == 0 && total.uncosted == 0 && prev["history_state"] == "covered" && cur["history_state"] == "covered";
    out["state"] = complete ? "available" : "history_unavailable";
    if (!complete) out["history_reason"] = "The earlier period lies before the synced books or lacks cost, so the change is not complete.";
    out["margin_change"] = smr::decimal(total.margin - before.margin);
    const Json pctBefore = before.summary()["margin_pct"], pctNow = total.summary()["margin_pct"];
    if (pctBefore.is_string() && pctNow.is_string()) {
      const auto hundredths = [](const Json& t) { return std::llround(std::stod(t.get<std::string>()) * 100); };
      out["margin_percentage_point_change"] = smr::decimal(hundredths(pctNow) - hundredths(pctBefore));
      const smr::Paise dm = total.margin - before.margin;
      const long long dp = hundredths(pctNow) - hundredths(pctBefore);
      out["profit_rate_divergence"] = (dm > 0 && dp < 0) || (dm < 0 && dp > 0);
    }
    // The change by customer and item, by customer then item, written as text: a year against a year holds
    // some hundred thousand of them, and a map of each made most of the answer's time.
    std::shared_ptr<const smr::CellsText> cells = smr::keptChangeCells(periods[1], periods[0], earlier, lines, item, customer, kept);
    if (cellsOut) {
      *cellsOut = std::move(cells);
      out["cells"] = smr::kCellsMark;
    } else {
      std::string text;
      for (const std::string& piece : *cells) text += piece;
      out["cells"] = Json::parse(text);
    }
    smr::putEffects(out, earlier, periods[1]->names.size(), lines, period->names.size());
    return out;
  }
  if (id == "stock.margin_monthly_trend") {
    Json selected{{"company_guid", company}, {"from_date", from}, {"to_date", to}, {"basis", smr::kBasis}, {"summary", total.summary()}};
    smr::putHistory(selected, from, begins);
    Json periods = Json::array();
    for (const auto& [mFrom, mTo] : smr::monthsOf(from, to)) {
      smr::Summed month;
      for (const smr::Line& l : lines)
        if (l.day >= mFrom && l.day <= mTo) month.add(l);
      Json p{{"company_guid", company}, {"from_date", mFrom}, {"to_date", mTo}, {"summary", month.summary()}};
      smr::putHistory(p, mFrom, begins);
      periods.push_back(std::move(p));
    }
    out.erase("history_state");
    out.erase("history_reason");
    out["selected"] = std::move(selected);
    out["periods"] = std::move(periods);
    out["charts"] = Json{{"kind", "monthly_margin"}};
    return out;
  }
  if (id == "stock.margin_reconciliation") {
    // The books cost a line at its item's rate on both bases and record no dated margin adjustments, so the
    // period basis equals the bill basis whenever every line has a cost; an uncosted line leaves the period
    // side unknown. Dated adjustments belong to the company, never to one customer.
    const bool costed = total.uncosted == 0;
    const Json billMargin = smr::decimal(total.margin), unknown;
    Json rows = Json::array({Json{{"label", "Bill gross profit"}, {"amount", billMargin}}});
    if (customer.empty()) {
      rows.push_back(Json{{"label", "Dated margin adjustments"}, {"amount", smr::decimal(0)}});
      rows.push_back(Json{{"label", "Period stock-cost profit"}, {"amount", costed ? billMargin : unknown}});
      rows.push_back(Json{{"label", "Period basis difference"}, {"amount", costed ? Json(smr::decimal(0)) : unknown}});
    }
    out["summary"] = total.summary();
    out["rows"] = std::move(rows);
    out["info"] = "Bill margin costs each sold quantity at its item's cost rate; the period basis uses the same rates.";
    out["state"] = !customer.empty() ? "not_customer_allocated" : costed ? "available" : "components_unavailable";
    return out;
  }
  // The lines of items without a cost rate: each costed at the item's last purchase on or before its bill
  // when there is one (an estimate, with that purchase named), else left uncosted. Both are the bills the
  // answer lists, in bill order.
  const bool allBills = id == "stock.customer_traded_margin_bills";
  const bool withBills = allBills || id == "stock.traded_margin_total" || id == "stock.customer_traded_margin" ||
                         id == "stock.traded_item_customer_margin";
  std::string billsText = "[";
  bool first = true;
  const smr::Paise knownCost = total.cost;  // before any estimate
  int estimated = 0;
  if (withBills && (total.uncosted > 0 || allBills)) {
    const std::unordered_map<std::string, smr::Decimal>& rates = period->rates;
    struct Purchase {
      std::string day, number;
      smr::Paise value;
      smr::Decimal qty;
    };
    // Read only once a line needs an estimate: with every item rated the purchases are not looked at.
    std::optional<std::map<std::string, std::vector<Purchase>>> purchases;  // by item, in date order
    const auto purchasesOf = [&](const std::string& itemKey) -> const std::vector<Purchase>* {
      if (!purchases) {
        purchases.emplace();
        for (const TextRow& r : textRows(conn, smr::kPurchaseLinesSql, {company, to}))
          if (const auto q = smr::decimalOf(r[4].value_or("")); q && q->digits > 0)
            (*purchases)[r[0].value_or("")].push_back({r[1].value_or(""), r[2].value_or(""), smr::paiseOf(r[3]), *q});
      }
      const auto it = purchases->find(itemKey);
      return it == purchases->end() ? nullptr : &it->second;
    };
    // The period's bill lines, or one item's or customer's of them.
    std::vector<const smr::BillLine*> billLines;
    billLines.reserve(item.empty() && customer.empty() ? period->bills.size() : 0);
    for (const smr::BillLine& b : period->bills)
      if ((item.empty() || *b.item == item) && (customer.empty() || *b.customer == customer)) billLines.push_back(&b);
    // The rate of each line, found once for each item key.
    std::vector<const smr::Decimal*> rateFor(billLines.size());
    bool allCosted = true;
    {
      std::unordered_map<const std::string*, const smr::Decimal*> rateOf;
      for (size_t i = 0; i < billLines.size(); ++i) {
        const smr::BillLine& r = *billLines[i];
        auto [rated, unseen] = rateOf.try_emplace(r.item, nullptr);
        if (unseen)
          if (const auto found = rates.find(*r.item); found != rates.end()) rated->second = &found->second;
        rateFor[i] = rated->second;
        allCosted = allCosted && rated->second && r.quantity;
      }
    }
    const bool atOnce = allBills && allCosted;
    if (atOnce) {
      // Every line costed at its item's rate, so no estimate is looked for: the company's bills (tens of
      // thousands) written in runs at once, each on a thread of its own, then put together.
      const size_t runs = std::clamp<size_t>(billLines.size() / 4096, 1, 4);
      std::vector<std::string> texts(runs);
      const auto write = [&](size_t k) {
        std::string& out = texts[k];
        const size_t begin = billLines.size() * k / runs, end = billLines.size() * (k + 1) / runs;
        out.reserve((end - begin) * 320);
        for (size_t i = begin; i < end; ++i) {
          if (i > begin) out += ',';
          costedBill(out, *billLines[i], *rateFor[i]);
        }
      };
      std::vector<std::future<void>> writing;
      for (size_t k = 1; k < runs; ++k) writing.push_back(std::async(std::launch::async, write, k));
      write(0);
      for (auto& w : writing) w.get();
      size_t size = 2;
      for (const std::string& t : texts) size += t.size() + 1;
      billsText.reserve(size);
      for (const std::string& t : texts) {
        if (t.empty()) continue;
        if (billsText.size() > 1) billsText += ',';
        billsText += t;
      }
      std::thread([gone = std::move(texts)] {}).detach();
    } else if (allBills) {
      billsText.reserve(billLines.size() * 320);
    }
    for (size_t i = 0; i < (atOnce ? 0 : billLines.size()); ++i) {
      const smr::BillLine& r = *billLines[i];
      const std::string& itemKey = *r.item;
      const std::string& day = *r.day;
      const std::optional<smr::Decimal>& q = r.quantity;
      const smr::Paise sign = r.credit ? -1 : 1, value = r.value;
      const smr::Decimal* rate = rateFor[i];
      const bool costed = rate && q;  // as the totals count a line costed
      if (costed && !allBills) continue;
      // Written as text: the company's bills run to tens of thousands of rows, and building each as a map
      // and then writing it out was most of the answer's time.
      if (!first) billsText += ',';
      first = false;
      if (costed) {
        costedBill(billsText, r, *rate);
        continue;
      }
      billsText += "{\"item_guid\":";
      quoted(billsText, itemKey);
      billsText += ",\"voucher_guid\":";
      quoted(billsText, *r.voucher);
      billsText += ",\"voucher_number\":";
      quoted(billsText, *r.number);
      billsText += ",\"date\":";
      quoted(billsText, day);
      billsText += ",\"party\":";
      quoted(billsText, *r.party);
      billsText += ",\"sales_value\":";
      quoted(billsText, smr::decimal(sign * value));
      const Purchase* last = nullptr;
      if (const std::vector<Purchase>* list = purchasesOf(itemKey))
        for (const Purchase& p : *list)
          if (p.day <= day) last = &p;
      if (last && q) {
        smr::Paise unitRate = 0;
        const smr::Paise cost = smr::estimatedCost(*q, last->value, last->qty, &unitRate);
        total.margin += sign * (value - cost);
        total.cost += sign * cost;
        --total.uncosted;
        ++estimated;
        billsText += ",\"is_estimated\":true,\"cost_value\":";
        quoted(billsText, smr::decimal(sign * cost));
        billsText += ",\"margin\":";
        quoted(billsText, smr::decimal(sign * (value - cost)));
        billsText += ",\"estimate_provenance\":";
        billsText += Json::array({Json{{"purchase_voucher_number", last->number},
                                       {"purchase_date", last->day},
                                       {"purchase_rate", smr::decimal(unitRate)}}})
                         .dump();
        billsText += '}';
      } else {
        billsText += ",\"is_estimated\":false,\"cost_value\":null,\"margin\":null,\"estimate_provenance\":[]}";
      }
    }
  }
  billsText += ']';
  out["summary"] = total.summary();
  out["summary"]["estimated_cost_lines"] = estimated;
  out["summary"]["known_cost"] = smr::decimal(knownCost);
  out["summary"]["estimated_cost"] = smr::decimal(total.cost - knownCost);
  {
    std::unordered_set<std::string_view> sold;
    for (const smr::Line& l : lines) sold.insert(l.item);
    out["summary"]["sold_item_count"] = sold.size();
  }
  if (withBills && billsOut) *billsOut = std::move(billsText);
  else if (withBills) out["bills"] = Json::parse(billsText);
  if (id == "stock.traded_margin_items" || id == "stock.customer_traded_margin_items") out["answer_field"] = "items";
  if (id == "stock.traded_margin_customers" || id == "stock.traded_item_customer_margin") out["answer_field"] = "customers";
  if (allBills) out["answer_field"] = "bills";
  if (id == "stock.traded_margin_items" || id == "stock.traded_margin_total" || id == "stock.customer_traded_margin_items" || allBills)
    out["items"] = smr::keyedRows(smr::byKey(lines, true), true);
  if (id == "stock.traded_margin_items" || id == "stock.traded_margin_total" || id == "stock.customer_traded_margin_items")
    out["item_margin_chart"] = smr::contributionChart(smr::byKey(lines, true));
  if (id == "stock.traded_margin_total") out["customers"] = smr::keyedRows(smr::byKey(lines, false), false);
  if (id == "stock.traded_margin_customers" || id == "stock.traded_item_customer_margin")
    out["customers"] = smr::keyedRows(smr::byKey(lines, false), false);
  static const std::set<std::string> ranking{"stock.margin_highest_profit", "stock.margin_lowest_profit", "stock.margin_highest_rate",
                                             "stock.margin_lowest_rate",    "stock.margin_losses",        "stock.margin_contribution",
                                             "stock.margin_concentration"};
  if (ranking.count(id) || id == "stock.margin_sales_rate_groups") {
    const std::string dim = json::find(request, "dimension") ? smr::textArg(request, "dimension") : std::string("items");
    if (dim != "items" && dim != "customers" && dim != "bills") smr::bad("dimension must be items, customers or bills");
    out["dimension"] = dim;
    std::vector<smr::Entry> entries = dim == "bills" ? smr::billEntries(*period, item, customer)
                                                     : smr::entriesOf(lines, dim == "items");
    if (ranking.count(id)) {
      const Json* limit = json::find(request, "limit");
      if (limit && !limit->is_null() && !limit->is_number_integer()) smr::bad("limit must be a whole number");
      smr::putDistribution(out, id, dim, std::move(entries),
                           limit && !limit->is_null() ? std::optional<std::int64_t>(limit->get<std::int64_t>()) : std::nullopt, company, from, to);
    } else {
      smr::putRateGroups(out, dim, entries, customer.empty() && item.empty(), out["history_state"] == "covered", company, from, to);
    }
  }
  return out;
}

}  // namespace

namespace {
void applySwitches(Json& out, const StockMarginSwitches& sw) {
  const std::string id = out.value("question_id", std::string());
  if (id == "stock.margin_sales_rate_groups" && sw.marginCompanyComparisonOnly) {
    out["state"] = "company_comparison_only";
    out["reason"] = "Sales and margin groups compare the whole company's entries.";
    out["groups"] = Json::array();
  }
  if (id == "stock.margin_sales_rate_groups" && sw.marginGroupRowUnmatched) {
    // A group row that is none of the top rows: the first row with another margin, or a bare selection.
    Json odd = out["rows"].empty() ? Json{{"selection", Json{{"company_guid", out["company_guid"]}, {"from_date", out["from_date"]},
                                                             {"to_date", out["to_date"]}}}}
                                   : out["rows"][0];
    odd["margin"] = "-0.01";
    if (out["groups"].empty()) out["groups"] = Json::array({Json{{"id", "other"}, {"label", "Other entries"}, {"rows", Json::array()}}});
    out["groups"][0]["rows"].push_back(std::move(odd));
  }
  if (id.rfind("stock.margin_", 0) == 0 && sw.marginPendingOwnerRule) {
    out["state"] = "pending_owner_rule";
    out["reason"] = "This answer waits for the owner to choose how returned goods are costed.";
  }
}
}  // namespace

Json customerTradedMargin(pg_conn* conn, const Json& request, const StockMarginSwitches& sw, StockMarginKept* keptBy) {
  StockMarginKept callOwn;
  Json out = customerMarginAnswer(conn, request, sw, keptBy ? *keptBy : callOwn);
  applySwitches(out, sw);
  return out;
}

std::string customerTradedMarginText(pg_conn* conn, const Json& request, const StockMarginSwitches& sw, StockMarginKept* keptBy) {
  std::string bills;
  std::shared_ptr<const smr::CellsText> cells;
  StockMarginKept callOwn;
  Json out = customerMarginAnswer(conn, request, sw, keptBy ? *keptBy : callOwn, &bills, &cells);
  applySwitches(out, sw);
  std::string text = out.dump();
  if (const Json* mark = json::find(out, "cells"); mark && *mark == smr::kCellsMark) {
    // The cells in their place: no text of a string holds the mark's key and quote unescaped.
    const std::string marked = std::string("\"cells\":") + Json(smr::kCellsMark).dump();
    if (const size_t at = text.find(marked); at != std::string::npos && cells) {
      size_t size = text.size() - (marked.size() - 8);
      for (const std::string& piece : *cells) size += piece.size();
      std::string whole;
      whole.reserve(size);
      whole.append(text, 0, at + 8);
      for (const std::string& piece : *cells) whole += piece;
      whole.append(text, at + marked.size());
      text = std::move(whole);
    }
  }
  if (!bills.empty()) {
    // The bills spliced in as the answer's last member.
    text.pop_back();
    text.reserve(text.size() + bills.size() + 12);
    text += text.size() > 1 ? ",\"bills\":" : "\"bills\":";
    text += bills;
    text += '}';
  }
  return text;
}

namespace {

// One item's sale and credit-note lines of a window, in bill order, with their godown batches: voucher key,
// guid, number, day, party, class, base type, value in paise, quantity text. The item's lines are found
// first and each one's voucher by its key: left to itself the planner walks the window's vouchers instead.
const char* const kItemBillLinesSql =
    "WITH i AS MATERIALIZED (SELECT i.id, i.scope, x.amount, x.actual_qty FROM ingest_rows i"
    "  CROSS JOIN LATERAL jsonb_to_record(i.row) AS x(amount jsonb, actual_qty jsonb)"
    "  WHERE i.company_guid = $1 AND i.tbl = 'voucher_inventory_entries'"
    "   AND coalesce(nullif(i.row->>'stock_item_guid', ''), i.row->>'stock_item_name', '') = $4),"
    " t AS MATERIALIZED (SELECT name, base_type FROM books_voucher_types($1))"
    " SELECT v.key, coalesce(v.row->>'voucher_guid', v.key), coalesce(v.row->>'voucher_number', ''), v.row->>'date',"
    " coalesce(v.row->>'party_ledger_name', ''), books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')),"
    " coalesce(t.base_type, v.row->>'voucher_type', ''),"
    " round(abs(CASE WHEN jsonb_typeof(i.amount) = 'number' THEN (i.amount #>> '{}')::numeric ELSE 0 END) * 100)::bigint::text,"
    " abs(coalesce(CASE WHEN jsonb_typeof(i.actual_qty) = 'number' THEN (i.actual_qty #>> '{}')::numeric"
    "  ELSE substring(replace(i.actual_qty #>> '{}', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text,"
    " i.actual_qty IS NOT NULL AND i.actual_qty <> 'null'::jsonb AND coalesce(i.actual_qty #>> '{}', '') <> ''"
    " FROM i CROSS JOIN LATERAL (SELECT v.id, v.key, v.row FROM ingest_rows v"
    "  WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.key = i.scope LIMIT 1) v"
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
    " FROM ingest_rows b WHERE b.company_guid = $1 AND b.tbl = 'voucher_batch_allocations' AND b.scope = ANY($2::text[])"
    "  AND (b.row->>'stock_item_guid' = $3 OR b.row->>'stock_item_name' = $4) ORDER BY b.id";

// What one item's answer reads by: its sale lines by the item, and the batches by their voucher.
const char* const kItemIndexesSql[] = {
    "CREATE INDEX IF NOT EXISTS ingest_rows_inventory_by_item ON ingest_rows"
    " (company_guid, (coalesce(nullif(row->>'stock_item_guid', ''), row->>'stock_item_name', '')))"
    " WHERE tbl = 'voucher_inventory_entries'",
    "CREATE INDEX IF NOT EXISTS ingest_rows_batches_by_voucher ON ingest_rows (company_guid, scope)"
    " WHERE tbl = 'voucher_batch_allocations'",
};

// A text array literal of the keys, each quoted.
std::string textArray(const std::vector<std::string>& keys) {
  std::string out = "{";
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) out += ',';
    out += '"';
    for (const char c : keys[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// The stock item itself: name, base unit; none when the company holds no such item.
std::optional<std::pair<std::string, std::string>> stockItemOf(pg_conn* conn, const std::string& company, const std::string& item) {
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT coalesce(row->>'name', ''), coalesce(row->>'base_units', '') FROM ingest_rows"
           " WHERE company_guid = $1 AND tbl = 'stock_items' AND (key = $2 OR row->>'guid' = $2) LIMIT 1",
           {company, item}))
    return std::pair{r[0].value_or(""), r[1].value_or("")};
  return std::nullopt;
}

// Quantities in millionths, exact for the books' up to six places.
using Micro = __int128;
Micro microOf(const smr::Decimal& d) {
  Micro m = d.digits;
  for (int i = d.places; i < 6; ++i) m *= 10;
  for (int i = 6; i < d.places; ++i) m /= 10;
  return m;
}
std::string microText(Micro m) {
  const bool negative = m < 0;
  if (negative) m = -m;
  std::string whole = std::to_string(static_cast<long long>(m / 1000000));
  std::string frac = std::to_string(static_cast<long long>(m % 1000000));
  frac = std::string(6 - frac.size(), '0') + frac;
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  return (negative && m != 0 ? "-" : "") + whole + (frac.empty() ? "" : "." + frac);
}
std::string decimalText(const smr::Decimal& d) { return microText(microOf(d)); }
// Paise per unit of a value over a quantity, half away from zero; none for no quantity.
std::optional<smr::Paise> perUnit(smr::Paise value, Micro qty) {
  if (qty == 0) return std::nullopt;
  const bool negative = (value < 0) != (qty < 0);
  const Micro v = Micro(value < 0 ? -value : value) * 1000000, q = qty < 0 ? -qty : qty;
  const smr::Paise p = smr::Paise((v * 2 + q) / (q * 2));
  return negative ? -p : p;
}
using smr::percentOf;
// The ratio held to 0..1 with four places, as the charts take it.
Json ratioOf(smr::Paise part, smr::Paise whole) {
  if (whole <= 0) return nullptr;
  const double r = std::clamp(double(part) / double(whole), 0.0, 1.0);
  return std::round(r * 10000) / 10000;
}

struct ItemBill {
  std::string key, guid, number, day, party, root;
  bool credit = false;             // a credit note
  smr::Paise value = 0, cost = 0;  // signed: a credit note down
  Micro qty = 0;                   // net quantity sold
  int lines = 0, uncosted = 0, unquantified = 0;
  std::vector<std::pair<std::string, Micro>> godowns;  // batch quantity by godown, in first-met order
};

struct ItemAnswer {
  std::string name, unit;
  std::vector<ItemBill> bills;
  std::optional<smr::Decimal> rate;
  std::map<std::string, Micro> closings;             // the item's stock at each synced closing day
  std::vector<std::pair<std::string, Micro>> inward;  // purchases up, debit notes down, by day
};

// The item's purchase and debit-note lines of a window: day, class, quantity text.
const char* const kItemInwardSql =
    "WITH i AS MATERIALIZED (SELECT i.scope, i.row->'actual_qty' AS actual_qty FROM ingest_rows i"
    "  WHERE i.company_guid = $1 AND i.tbl = 'voucher_inventory_entries'"
    "   AND coalesce(nullif(i.row->>'stock_item_guid', ''), i.row->>'stock_item_name', '') = $4),"
    " t AS MATERIALIZED (SELECT name, base_type FROM books_voucher_types($1))"
    " SELECT v.row->>'date', books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')),"
    " abs(coalesce(CASE WHEN jsonb_typeof(i.actual_qty) = 'number' THEN (i.actual_qty #>> '{}')::numeric"
    "  ELSE substring(replace(i.actual_qty #>> '{}', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text"
    " FROM i CROSS JOIN LATERAL (SELECT v.id, v.key, v.row FROM ingest_rows v"
    "  WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.key = i.scope LIMIT 1) v"
    " LEFT JOIN t ON t.name = v.row->>'voucher_type'"
    " WHERE v.row->>'date' >= $2 AND v.row->>'date' <= $3"
    "  AND books_counts(v.row)"
    "  AND books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) IN ('purchase', 'debit_note')";

// The item's cost rate as the items' rates are chosen, for the one item.
const char* const kItemCostRateSql =
    "SELECT scope, row->>'closing_rate' FROM ingest_rows WHERE company_guid = $1"
    " AND tbl = 'stock_item_closing_balance' AND scope = $3 AND jsonb_typeof(row->'closing_rate') = 'number'"
    " AND (row->>'closing_rate')::numeric > 0"
    " ORDER BY (row->>'closing_date' <= $2) DESC, CASE WHEN row->>'closing_date' <= $2 THEN row->>'closing_date' END DESC,"
    " row->>'closing_date', id DESC LIMIT 1";

// The item's synced closings: day and quantity, the newest row of a day last.
const char* const kItemClosingsSql =
    "SELECT row->>'closing_date', row->>'closing_balance' FROM ingest_rows WHERE company_guid = $1"
    " AND tbl = 'stock_item_closing_balance' AND scope = $2 AND jsonb_typeof(row->'closing_balance') = 'number' ORDER BY id";

// A signed plain decimal in millionths; none for anything else.
std::optional<Micro> signedMicro(const std::string& t) {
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
  if (!master) throw IngestRefusalError(404, "item_not_found", "No stock item " + item + " in these books.");
  a.name = master->first;
  a.unit = master->second;
  for (const TextRow& r : stored_rows::textRows(conn, kItemCostRateSql, {company, to, item})) a.rate = smr::decimalOf(r[1].value_or(""));
  std::map<std::string, size_t> at;
  for (const TextRow& r : stored_rows::textRows(conn, kItemBillLinesSql, {company, from, to, item})) {
    auto [it, fresh] = at.try_emplace(r[0].value_or(""), a.bills.size());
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
    const smr::Paise sign = r[5].value_or("") == "credit_note" ? -1 : 1, value = smr::paiseOf(r[7]);
    const std::optional<smr::Decimal> q = smr::decimalOf(r[8].value_or(""));
    ++b.lines;
    b.value += sign * value;
    if (r[9].value_or("f") != "t") ++b.unquantified;
    if (q) b.qty += sign * microOf(*q);
    if (!a.rate || !q)
      ++b.uncosted;
    else
      b.cost += sign * smr::costOf(*q, *a.rate);
  }
  for (const TextRow& r : stored_rows::textRows(conn, kItemClosingsSql, {company, item}))
    if (const auto q = signedMicro(r[1].value_or(""))) a.closings[r[0].value_or("")] = *q;
  for (const TextRow& r : stored_rows::textRows(conn, kItemInwardSql, {company, from, to, item}))
    if (const auto q = smr::decimalOf(r[2].value_or("")))
      a.inward.push_back({r[0].value_or(""), r[1].value_or("") == "debit_note" ? -microOf(*q) : microOf(*q)});
  std::vector<std::string> keys;
  for (const ItemBill& b : a.bills) keys.push_back(b.key);
  for (const TextRow& r : stored_rows::textRows(conn, kItemBatchesSql, {company, textArray(keys), item, a.name})) {
    const auto it = at.find(r[0].value_or(""));
    if (it == at.end()) continue;
    ItemBill& b = a.bills[it->second];
    const std::optional<smr::Decimal> q = smr::decimalOf(r[2].value_or(""));
    if (!q) continue;
    const Micro signedQty = b.credit ? -microOf(*q) : microOf(*q);
    auto g = std::find_if(b.godowns.begin(), b.godowns.end(), [&](const auto& p) { return p.first == r[1].value_or(""); });
    if (g == b.godowns.end()) b.godowns.push_back({r[1].value_or(""), signedQty});
    else g->second += signedQty;
  }
  return a;
}

// Cost of a quantity in millionths at the rate, in paise, half away from zero.
smr::Paise costOfMicro(Micro qty, const smr::Decimal& rate) {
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
    if (b.day < from || b.day > to) continue;
    value += b.value;
    cost += b.cost;
    qty += b.qty;
    lines += b.lines;
    uncosted += b.uncosted;
    unquantified += b.unquantified;
    if (!b.credit) ++sales;
  }
  const bool available = lines > 0 && uncosted == 0;
  Json out{{"company_guid", company}, {"item_guid", itemEcho}, {"from_date", from}, {"to_date", to}};
  out["state"] = lines == 0 ? "no_sales" : uncosted > 0 ? "no_cost" : "available";
  if (lines == 0) out["state_explanation"] = "The item was not sold in this period.";
  if (uncosted > 0) out["state_explanation"] = "The item has no recorded goods cost, so its margin is not stated.";
  out["item_name"] = a.name;
  out["net_sales"] = smr::decimal(value);
  out["cost_of_sales"] = available || lines == 0 ? Json(smr::decimal(cost)) : Json(nullptr);
  out["margin"] = available || lines == 0 ? Json(smr::decimal(value - cost)) : Json(nullptr);
  out["margin_pct"] = available ? percentOf(value - cost, value) : Json(nullptr);
  out["sales_split"] = available && value > 0
                           ? Json{{"state", "available"}, {"cost_fraction", ratioOf(cost, value)}, {"profit_fraction", ratioOf(value - cost, value)}}
                           : Json{{"state", "unavailable"}};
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
  const std::optional<Micro> opening = closingOn(dayBefore(from)), closing = closingOn(to);
  Micro inward = 0;
  for (const auto& [day, q] : a.inward)
    if (day >= from && day <= to) inward += q;
  const std::optional<Micro> nonSale = opening && closing ? std::optional<Micro>(*opening + inward - *closing - qty) : std::nullopt;
  const auto quantity = [&a](const std::optional<Micro>& q) {
    if (!q) return Json{{"state", "unavailable"}};
    return Json{{"state", "available"}, {"quantity", microText(*q)}, {"unit", a.unit}};
  };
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
  components["not_sold_cost"] =
      a.rate && nonSale && uncosted == 0
          ? Json(smr::decimal(costOfMicro(*opening, *a.rate) + costOfMicro(inward, *a.rate) - costOfMicro(*closing, *a.rate) - cost))
          : Json(nullptr);
  out["period_components"] = std::move(components);
  const Json margin = available ? Json(smr::decimal(value - cost)) : Json(nullptr);
  out["bill_basis"] = Json{{"net_margin", margin}, {"uncosted_lines", uncosted}, {"dated_margin_adjustment", "0.00"},
                           {"margin_after_adjustments", margin}, {"period_difference", available ? Json("0.00") : Json(nullptr)}};
  out["adjustments"] = Json::array();
  out["allocation_issue_details"] = Json::array();

  Json rows = Json::array();
  int unknown = 0;
  for (const ItemBill& b : a.bills) {
    if (b.day < from || b.day > to) continue;
    const bool costed = b.uncosted == 0;
    if (!costed) ++unknown;
    Json row{{"voucher_guid", b.guid}, {"item_guid", item},     {"voucher_number", b.number}, {"date", b.day},
             {"voucher_root", b.root}, {"party", b.party},      {"quantity", microText(b.qty)}, {"unit", a.unit},
             {"sales_value", smr::decimal(b.value)}};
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
  const std::string from = mode == "year_to_date" ? stored_rows::financialYearStart(to) : smr::dayArg(request, "fromDate");
  if (to < from) smr::bad("toDate comes before fromDate");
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
    Json p = periodAnswer(a, company, item, mFrom, mTo, item);
    const QDate first = smr::dayOf(mFrom), last = smr::dayOf(mTo);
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
  const std::string item = smr::textArg(request, "itemGuid", !customerWise);
  const std::string customer = customerWise ? smr::textArg(request, "customerGuid", false) : std::string();
  const std::vector<stored_rows::TextRow> found = stored_rows::textRows(
      conn,
      "SELECT v.key, coalesce(v.row->>'voucher_number', ''), v.row->>'date', coalesce(v.row->>'voucher_type', ''),"
      " coalesce(v.row->>'party_ledger_name', '')"
      " FROM books_vouchers($1, $2, $3) v WHERE v.counts AND v.voucher_class IN ('sales', 'credit_note')"
      "  AND coalesce(v.row->>'voucher_guid', v.key) = $4"
      "  AND ($6 = '' OR coalesce(nullif(v.row->>'party_ledger_guid', ''), v.row->>'party_ledger_name', '') = $6)"
      "  AND ($5 = '' OR EXISTS (SELECT 1 FROM ingest_rows i WHERE i.company_guid = $1 AND i.tbl = 'voucher_inventory_entries'"
      "   AND i.scope = v.key AND coalesce(nullif(i.row->>'stock_item_guid', ''), i.row->>'stock_item_name', '') = $5))"
      " LIMIT 1",
      {company, from, to, voucher, item, customer});
  if (found.empty()) throw IngestRefusalError(404, "voucher_not_in_answer", "That voucher is not part of this margin answer.");
  Json out{{"company_guid", company}, {"from_date", from}, {"to_date", to}};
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
  if (cloud->store)
    for (const char* sql : kItemIndexesSql) {
      PGresult* made = PQexec(cloud->store->connection(), sql);
      const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
      const std::string error = ok ? std::string() : PQerrorMessage(cloud->store->connection());
      PQclear(made);
      if (!ok) throw std::runtime_error("traded margin index: " + error);
    }
  if (!cloud->stockMarginKept) cloud->stockMarginKept = std::make_shared<StockMarginKept>();
  // Each call reads this stand-in's own switches as it answers.
  const IngestCloud* own = cloud.get();
  addCompanyReadRoute(standin, cloud, {"getFinalStockSnapshot", "companyGuid", true}, [own](pg_conn* conn, const Json& r) {
    return stockSnapshot(conn, r, own->stockItemSnapshot, own->stockItemSnapshotReads.get());
  });
  addCompanyReadRoute(standin, cloud, {"getFinalGodownSnapshot", "companyGuid", true},
                      [own](pg_conn* conn, const Json& r) { return godownSnapshot(conn, r, own->stockMargin); });
  addCompanyReadRoute(standin, cloud, {"exportFinalStockMoneyGroups", "companyGuid", true}, &stockMoneyGroups);
  addCompanyReadRoute(standin, cloud, {"getFinalStockMoneyGroups", "companyGuid", true}, &stockMoneyGroups);
  addCompanyReadTextRoute(standin, cloud, {"getFinalCustomerTradedMargin", "companyGuid", true}, [own](pg_conn* conn, const Json& r) {
    return customerTradedMarginText(conn, r, own->stockMargin, own->stockMarginKept.get());
  });
  addCompanyReadRoute(standin, cloud, {"getFinalTradedMargin", "companyGuid", true},
                      [own](pg_conn* conn, const Json& r) { return tradedMargin(conn, r, false, own->stockMargin); });
  addCompanyReadRoute(standin, cloud, {"getFinalTradedMarginTrend", "companyGuid", true},
                      [own](pg_conn* conn, const Json& r) { return tradedMargin(conn, r, true, own->stockMargin); });
  addCompanyReadRoute(standin, cloud, {"getFinalTradedMarginVoucher", "companyGuid", true},
                      [](pg_conn* conn, const Json& r) { return marginVoucher(conn, r, false); });
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerTradedMarginVoucher", "companyGuid", true},
                      [](pg_conn* conn, const Json& r) { return marginVoucher(conn, r, true); });
}

void wireStockMarginRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerStockMarginRoutes(s, r.ingest);
}

}  // namespace cloud_standin
