/*
 * Works out what a company's stock is worth on given days from rows stored in PostgreSQL, and
 * serves it through plain functions and two POST routes. One query, kClosings, does the valuing;
 * closingsOn runs it for a list of days and returns rows sorted by value, which total, headline,
 * items and belowZero turn into sums and JSON. A second form of that query lists every named item
 * with its figures left as text. When a day has no rows, the balance of the Stock-in-Hand ledgers
 * can stand in for the headline. Database failures travel up from run as IngestRefusalError; the
 * route handler turns them into a refusal, while the plain functions pass them to their caller.
 */
#include "standins/cloud/ingest/stock_headline_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/workspace_routes.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace stock_headline_sql {

// The one shape of refusal the routes here build themselves: ok is false and the error carries a
// code for programs and a message for people.
Json headlineRefusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// Owns one PGresult and clears it on destruction. A copy would clear the same result twice, so run
// hands it out behind a unique_ptr and callers share that single object.
struct Result {
  PGresult* res = nullptr;
  ~Result() {
    if (res) PQclear(res);
  }
  int count() const { return PQntuples(res); }
  bool null(int r, int c) const { return PQgetisnull(res, r, c); }
  // The length comes from libpq rather than from a terminator. A NULL column reads as an empty
  // string here, so callers ask null() first wherever the two must differ.
  std::string text(int r, int c) const { return std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)); }
};

// Sends the parameters as text without stating their types, so the server infers them and the SQL
// casts where it needs an array or JSON, as in $2::text[]. The pointers borrow from params, which
// must outlive the call. Rows come back in text format.
std::unique_ptr<Result> run(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  auto r = std::make_unique<Result>();
  r->res = PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  // Both row-returning queries and plain commands such as CREATE INDEX count as success; anything
  // else becomes a 500 refusal. The primary message is preferred, with the connection's own
  // message for results that carry none.
  if (const ExecStatusType st = PQresultStatus(r->res); st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
    const char* primary = PQresultErrorField(r->res, PG_DIAG_MESSAGE_PRIMARY);
    throw IngestRefusalError(500, "database_error", primary ? primary : PQerrorMessage(conn));
  }
  return r;
}

// Each item's stock on each asked day at its cost rate, by day, largest value first. The latest closing
// stored on or before the day is the base (else the opening stock: the item's opening batches, or its own
// opening balance when it has none); the counting vouchers' stock lines after it up to the day move the
// quantity (inward lines add, outward ones take away), and a moved item is valued at its cost rate as its
// closings give it (the base's, else its latest before the day, else its first after). An item the lines
// did not touch keeps its closing value as stored, so a month end reads the closings themselves. Each day
// reads only its base's closings (by the closing dates' index) and each voucher between a base and its day
// once, however many days ask for it; the other closings of an item are read only when its rate is needed.
// Columns: day, guid, name, unit, quantity, value (2 decimals).
#define VELMORA_STOCK_NUM(a, k) \
  "CASE WHEN jsonb_typeof(" a ".row->'" k "') = 'number' THEN (" a ".row->>'" k "')::numeric END"
// The steps build on each other: d picks one base date per day for the whole books, c reads its
// closings, vs and mv the vouchers after it, m nets them per item name, s gives the opening stock,
// i the starting point, x the result. The opening counts only when no closing date is on or before
// the day; with a base, an item lacking a closing on it starts from zero. Dates compare as text,
// so they need one sortable form such as yyyyMMdd. A base of 10 at rate 5 with 4 going out gives 6
// worth 30.00.
const char* const kClosings =
    "WITH d AS (SELECT t.day, (SELECT max(c.row->>'closing_date') FROM books_stored($1, 'stock_item_closing_balance')"
    " c WHERE c.row->>'closing_date' <= t.day) AS base"
    "  FROM (SELECT DISTINCT unnest($2::text[]) AS day) t),"
    " c AS (SELECT d.day, d.base, c.scope AS guid, " VELMORA_STOCK_NUM("c", "closing_balance") " AS q,"
    "  round(" VELMORA_STOCK_NUM("c", "closing_value") ", 2) AS v, " VELMORA_STOCK_NUM("c", "closing_rate") " AS rate"
    "  FROM d JOIN books_stored($1, 'stock_item_closing_balance') c ON c.row->>'closing_date' = d.base),"
    // Each day's vouchers by the days' index (OFFSET 0 keeps the range per day rather than a scan of all).
    " vs AS (SELECT DISTINCT v.key, v.day FROM d CROSS JOIN LATERAL (SELECT v.key, v.voucher_day AS day"
    "  FROM books_counting_vouchers($1) v WHERE v.voucher_day > coalesce(d.base, '') AND v.voucher_day <= d.day"
    " OFFSET 0) v),"
    " mv AS MATERIALIZED (SELECT vs.day, i.row->>'stock_item_name' AS name,"
    "  CASE WHEN coalesce(i.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END"
    "  * abs(CASE WHEN jsonb_typeof(i.row->'actual_qty') = 'number' THEN (i.row->>'actual_qty')::numeric"
    "  ELSE substring(replace(i.row->>'actual_qty', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END) AS q"
    "  FROM vs JOIN books_stored($1, 'voucher_inventory_entries') i ON i.scope = vs.key),"
    " m AS (SELECT d.day, mv.name, sum(mv.q) AS q FROM d JOIN mv ON mv.day > coalesce(d.base, '') AND mv.day <= d.day"
    "  GROUP BY 1, 2),"
    " o AS (SELECT b.scope AS guid, sum(" VELMORA_STOCK_NUM("b", "opening_balance") ") AS q"
    "  FROM books_stored($1, 'stock_item_batch_allocation') b GROUP BY 1),"
    " s AS (SELECT d.day, d.base, s.key AS guid, s.row->>'name' AS name, s.row->>'base_units' AS unit,"
    "  coalesce(o.q, " VELMORA_STOCK_NUM("s", "opening_balance") ") AS opening"
    "  FROM d CROSS JOIN books_stored($1, 'stock_items') s LEFT JOIN o ON o.guid = s.key),"
    " i AS (SELECT coalesce(s.day, c.day) AS day, coalesce(s.guid, c.guid) AS guid, s.name, s.unit,"
    "  CASE WHEN coalesce(s.base, c.base) IS NULL THEN s.opening ELSE c.q END AS q0, c.v AS v0, c.rate AS rate0"
    "  FROM s FULL JOIN c ON c.day = s.day AND c.guid = s.guid),"
    // The base's rate is the item's latest on or before the day; only an item without one looks further.
    " x AS (SELECT i.day, i.guid, i.name, i.unit,"
    "  CASE WHEN i.q0 IS NULL AND m.q IS NULL THEN NULL ELSE coalesce(i.q0, 0) + coalesce(m.q, 0) END AS q,"
    "  CASE WHEN m.q IS NULL AND i.v0 IS NOT NULL THEN i.v0"
    "  ELSE round((coalesce(i.q0, 0) + coalesce(m.q, 0)) * coalesce(i.rate0, (SELECT r.rate FROM (SELECT"
    "  " VELMORA_STOCK_NUM("r", "closing_rate") " AS rate, r.row->>'closing_date' AS day FROM books_stored($1,"
                                                " 'stock_item_closing_balance') r WHERE r.scope = i.guid) r"
    "  WHERE r.rate IS NOT NULL ORDER BY (r.day <= i.day) DESC NULLS LAST,"
    "  CASE WHEN r.day <= i.day THEN r.day END DESC NULLS LAST, r.day LIMIT 1)), 2) END AS v"
    "  FROM i LEFT JOIN m ON m.day = i.day AND m.name = i.name)"
    " SELECT day, guid, name, unit, q, v FROM x WHERE v IS NOT NULL AND v <> 0"
    " ORDER BY day, v DESC, name, guid COLLATE \"default\"";
// The same reading for every item of the books, held or not, valued or not: quantity and value as exact texts.
const std::string& everyItemSql() {
  // Built once, on first use, by cutting kClosings before its final SELECT and adding another. The
  // searched text must match that SELECT exactly: if it were reworded on one side only, rfind
  // would find nothing, the whole query would be kept and the added SELECT would make it invalid
  // SQL.
  static const std::string sql = [] {
    const std::string all = kClosings;
    return all.substr(0, all.rfind(" SELECT day, guid, name, unit, q, v FROM x")) +
           " SELECT day, guid, name, unit, q::text, v::text FROM x WHERE name IS NOT NULL ORDER BY day, name, guid COLLATE \"default\"";
  }();
  return sql;
}
#undef VELMORA_STOCK_NUM

// One valued item on one day. valueText keeps the database's exact decimal for replies, while
// value is the same figure as a double for sums and comparisons. quantity is empty when the item
// has a stored value but neither a closing quantity nor a movement.
struct Closing {
  std::string guid, name, unit, valueText;
  std::optional<double> quantity;
  double value = 0;
};

// A text array literal of the days, each quoted.
std::string dayArray(const std::vector<std::string>& days) {
  std::string out = "{";
  for (const std::string& d : days) {
    // A size above 1 means an element already follows the opening brace. Two days give
    // {"20240331","20240430"}, and no days give {}.
    if (out.size() > 1) out += ',';
    out += '"';
    for (char ch : d) {
      // Inside a quoted array element these two characters would end the element or swallow the
      // next character, so each gets a backslash in front.
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
    out += '"';
  }
  return out + "}";
}

// Every asked day's rows (a day without stock has none).
std::map<std::string, std::vector<Closing>> closingsOn(pg_conn* conn, const std::string& company, const std::vector<std::string>& days) {
  std::map<std::string, std::vector<Closing>> out;
  // Gives each asked day an entry before any row is read, so callers that walk the map also meet
  // the days without stock. A day asked for twice shares one entry, and the query drops duplicates
  // too.
  for (const std::string& d : days) out[d];
  if (days.empty()) return out;
  const auto r = run(conn, kClosings, {company, dayArray(days)});
  for (int i = 0; i < r->count(); ++i) {
    // The column numbers follow the final SELECT of kClosings and must change with it. Column 5
    // needs no null test because the query drops rows whose value is null or zero.
    Closing c{r->text(i, 1), r->null(i, 2) ? std::string() : r->text(i, 2), r->null(i, 3) ? std::string() : r->text(i, 3),
              r->text(i, 5), std::nullopt, std::strtod(r->text(i, 5).c_str(), nullptr)};
    if (!r->null(i, 4)) c.quantity = std::strtod(r->text(i, 4).c_str(), nullptr);
    // Appending keeps the query's order, largest value first, within each day. The paging and the
    // top-two share in items depend on it.
    out[r->text(i, 0)].push_back(std::move(c));
  }
  return out;
}

// The one-day form. The entry for the day exists even without stock, and its rows are moved out
// before the temporary map goes away.
std::vector<Closing> closings(pg_conn* conn, const std::string& company, const std::string& day) {
  return std::move(closingsOn(conn, company, {day})[day]);
}

// The sum of the values in paise, written back as a decimal text: no float drift in the headline.
std::string total(const std::vector<Closing>& rows) {
  long long paise = 0;
  // Each value has at most two decimals, so rounding it times 100 restores the whole paise that
  // the double may miss by a hair. The adding is then exact.
  for (const Closing& c : rows) paise += std::llround(c.value * 100);
  const bool negative = paise < 0;
  // The magnitude is taken in unsigned arithmetic because negating the smallest long long would
  // overflow.
  const unsigned long long a = negative ? 0ull - static_cast<unsigned long long>(paise) : static_cast<unsigned long long>(paise);
  // For -1205 paise the magnitude is 1205: the remainder 5 is padded to 05, the quotient is 12,
  // and the text reads -12.05.
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + cents;
}

// The Stock-in-Hand balance of books that keep no stock items (the closing stock typed in by hand): the
// ledgers under Stock-in-Hand, their opening balances and counting lines up to the day, a debit as stock.
// None when no such ledger carries a balance.
std::optional<std::string> typedStockInHand(pg_conn* conn, const std::string& company, const std::string& day) {
  // Loaded for its group tree, which decides below whether a ledger's parent belongs under
  // Stock-in-Hand.
  const books_model::Books books(conn, company);
  long long paise = 0;
  Json names = Json::array();
  // Opening balances arrive already rounded to whole paise as text, with 0 for any that is not a
  // JSON number, so strtoll can read them without a fraction to lose.
  const auto ledgers = run(conn,
                           "SELECT row->>'name', row->>'parent', CASE WHEN jsonb_typeof(row->'opening_balance') = 'number'"
                           " THEN round((row->>'opening_balance')::numeric * 100)::text ELSE '0' END"
                           " FROM books_masters($1, 'ledgers')",
                           {company});
  for (int i = 0; i < ledgers->count(); ++i) {
    if (ledgers->null(i, 0)) continue;
    if (!books.under(ledgers->null(i, 1) ? std::string() : ledgers->text(i, 1), "Stock-in-Hand")) continue;
    names.push_back(ledgers->text(i, 0));
    paise += std::strtoll(ledgers->text(i, 2).c_str(), nullptr, 10);
  }
  // Without a matching ledger there is nothing to add up, so the voucher lines are not queried.
  if (names.empty()) return std::nullopt;
  // Adds up the lines of the collected ledgers, whose names travel as one JSON array. Vouchers
  // without a voucher_day are left out. The coalesce gives 0 when no line matches, so the single
  // result row can be read without a null test.
  const auto lines = run(conn,
                         "SELECT coalesce(sum(l.line_paise), 0)::text FROM books_stored($1, 'voucher_ledger_entries')"
                         " l JOIN books_stored($1,"
                         " 'vouchers') v ON v.key = l.scope AND v.voucher_day IS NOT NULL AND v.voucher_day <= $3"
                         " WHERE l.line_ledger IS NOT NULL"
                         " AND l.line_ledger IN (SELECT jsonb_array_elements_text($2::jsonb))",
                         {company, json::dump(names).toStdString(), day});
  paise += std::strtoll(lines->text(0, 0).c_str(), nullptr, 10);
  // A sum of zero counts as no balance, also when openings and lines cancel out, and the headline
  // then stays unavailable instead of showing 0.00.
  if (paise == 0) return std::nullopt;
  // Tally writes a debit below zero: stock held is a debit.
  Closing c;
  // The sign is turned for display: a ledger sum of -25000000 paise becomes 250000, and total
  // writes it as 250000.00.
  c.value = double(-paise) / 100;
  return total({c});
}

// Picks one of three answers: rows give the inventory basis, no rows with a typed balance give the
// typed basis, and neither gives the unavailable state with a null value. The typed figure cannot
// override item rows.
Json headline(const std::vector<Closing>& rows, const std::string& company, const std::string& day,
              const std::optional<std::string>& typed = std::nullopt) {
  const bool any = !rows.empty();
  std::string information = any ? "Stock items at their cost rate, all godowns." : "No stock on hand on this date.";
  // Chosen by quantity, not by value, and still part of the headline total. Two such items worth
  // -100.00 and -50.00 add "2 items are below zero stock (-150.00)" to the information text.
  std::vector<Closing> below;
  for (const Closing& c : rows)
    if (c.quantity && *c.quantity < 0) below.push_back(c);
  if (!below.empty())
    information += " " + std::to_string(below.size()) + (below.size() == 1 ? " item is" : " items are") +
                   " below zero stock (" + total(below) + "); the value is net of them.";
  const Json presentation{{"screen_title", "Closing stock value"},
                          {"hero_label", "Closing stock value"},
                          {"unavailable_label", "Closing stock value is not available"},
                          {"inventory_basis", "Worked out from the stock items in the books, at cost."},
                          {"manual_basis", "Typed in the books as the Stock-in-Hand balance."},
                          {"manual_disclaimer", "A typed figure is not checked against any stock item."},
                          {"manual_drill_note", "A typed closing stock has no split by godown or item."},
                          {"godown_action", "See stock by godown"}};
  if (!any && typed)
    return Json{{"calculation_id", "stock.headline.v1"},
                {"company_guid", company},
                {"as_on_date", day},
                {"basis", "typed"},
                {"state", "ready"},
                {"value_available", true},
                {"tags", Json{{"valuation", "typed"}}},
                {"information", "These books keep no stock items: the closing stock is the Stock-in-Hand balance as entered."},
                {"exact_decimal", {{"value", *typed}}},
                {"presentation", presentation}};
  return Json{{"calculation_id", "stock.headline.v1"},
              {"company_guid", company},
              {"as_on_date", day},
              {"basis", any ? "inventory" : "unavailable"},
              {"state", any ? "ready" : "unavailable"},
              {"value_available", any},
              {"tags", Json{{"valuation", "cost"}}},
              {"information", information},
              {"exact_decimal", {{"value", any ? Json(total(rows)) : Json()}}},
              {"presentation", presentation}};
}

// Builds one page plus the concentration, which is worked out over all the rows passed in and so
// does not change from page to page. The rows must come sorted by value, largest first, because
// the first two are taken as the top holdings.
Json items(const std::vector<Closing>& rows, const std::string& company, const std::string& day, std::int64_t offset,
           std::int64_t pageSize) {
  Json list = Json::array();
  // An offset past the end gives an empty page. The size test comes first, so offset and pageSize
  // are only added once the offset is known to lie within the list.
  for (std::int64_t i = offset; i < std::int64_t(rows.size()) && i < offset + pageSize; ++i) {
    const Closing& c = rows[size_t(i)];
    list.push_back(Json{{"item_guid", c.guid}, {"name", c.name}, {"unit", c.unit},
                        {"quantity", c.quantity ? Json(*c.quantity) : Json()}, {"exact_decimal", {{"value", c.valueText}}}});
  }
  // The share is of the value of the items held: an item below zero would let two items hold more than all
  // of it, so negative holdings are counted apart.
  double sum = 0, held = 0;
  // Counts values below zero, whereas belowZero and the headline note go by quantity, so the two
  // counts can differ.
  std::int64_t negative = 0;
  for (const Closing& c : rows) {
    sum += c.value;
    if (c.value > 0) held += c.value;
    if (c.value < 0) ++negative;
  }
  // A net sum above zero means at least one value is positive, so held is above zero too and the
  // division below cannot be by zero.
  const bool ready = rows.size() >= 2 && sum > 0;
  Json concentration{{"state", ready ? "ready" : "not_enough_items"}, {"top_count", 2}};
  if (ready) {
    // Multiplying by 10000 and dividing by 100 after rounding leaves a percentage with two
    // decimals. Values 600, 300, 100 and -200 give held 1000 and a share of 90; against the net
    // sum of 800 it would be 112.5. With 500 and -100 the second counts as 0 and the share is 100.
    concentration["share_percent"] =
        std::round((std::max(rows[0].value, 0.0) + std::max(rows[1].value, 0.0)) / held * 10000) / 100;
    concentration["negative_item_count"] = negative;
  }
  return Json{{"company_guid", company}, {"as_on_date", day}, {"rows", std::move(list)},
              {"total_item_count", std::int64_t(rows.size())}, {"concentration", std::move(concentration)}};
}

// The items below zero of the whole list, for its notes.
std::vector<BelowZeroHolding> belowZero(const std::vector<Closing>& rows) {
  // Values go out in whole paise, rounded the same way as in total, so the notes and the totals
  // agree.
  std::vector<BelowZeroHolding> out;
  for (const Closing& c : rows)
    if (c.quantity && *c.quantity < 0) out.push_back({c.guid, c.guid, std::llround(c.value * 100)});
  return out;
}

}  // namespace stock_headline_sql

std::optional<std::string> stockHeadlineValue(pg_conn* conn, const std::string& company, const std::string& day) {
  return stockHeadlineValues(conn, company, {day})[day];
}

// A day without rows maps to nullopt, while a day whose values cancel out maps to "0.00", so
// callers can tell no stock from a net of nothing.
std::map<std::string, std::optional<std::string>> stockHeadlineValues(pg_conn* conn, const std::string& company,
                                                                      const std::vector<std::string>& days) {
  std::map<std::string, std::optional<std::string>> out;
  for (const auto& [day, rows] : stock_headline_sql::closingsOn(conn, company, days))
    out[day] = rows.empty() ? std::nullopt : std::optional<std::string>(stock_headline_sql::total(rows));
  return out;
}

std::map<std::string, StockDay> stockDays(pg_conn* conn, const std::string& company, const std::vector<std::string>& days) {
  std::map<std::string, StockDay> out;
  for (const auto& [day, rows] : stock_headline_sql::closingsOn(conn, company, days)) {
    StockDay d;
    // This value is net of the items below zero. belowZeroValue repeats their part of it and must
    // not be subtracted again.
    if (!rows.empty()) d.value = stock_headline_sql::total(rows);
    std::vector<stock_headline_sql::Closing> below;
    for (const auto& c : rows)
      if (c.quantity && *c.quantity < 0) below.push_back(c);
    d.belowZero = std::int64_t(below.size());
    if (!below.empty()) d.belowZeroValue = stock_headline_sql::total(below);
    out[day] = std::move(d);
  }
  return out;
}

// Unlike closingsOn, this also returns items with no value or a zero value, ordered by name.
// Closings whose item has no stock item row are absent, since the query asks for a name.
std::map<std::string, std::vector<StockItemOn>> stockItemsOnDays(pg_conn* conn, const std::string& company,
                                                                 const std::vector<std::string>& days) {
  std::map<std::string, std::vector<StockItemOn>> out;
  for (const std::string& d : days) out[d];
  if (days.empty()) return out;
  const auto r = stock_headline_sql::run(conn, stock_headline_sql::everyItemSql(), {company, stock_headline_sql::dayArray(days)});
  for (int i = 0; i < r->count(); ++i) {
    StockItemOn s{r->text(i, 1), r->text(i, 2), r->null(i, 3) ? std::string() : r->text(i, 3), std::nullopt, std::nullopt};
    // Kept as the database's text so no digit is lost through a double; an empty optional means
    // the figure could not be worked out.
    if (!r->null(i, 4)) s.quantity = r->text(i, 4);
    if (!r->null(i, 5)) s.value = r->text(i, 5);
    out[r->text(i, 0)].push_back(std::move(s));
  }
  return out;
}

std::vector<StockItemOn> stockItemsOn(pg_conn* conn, const std::string& company, const std::string& day) {
  return std::move(stockItemsOnDays(conn, company, {day})[day]);
}

// The typed balance is looked up only when the caller allows it and the day has no item rows, so
// it costs no query otherwise.
Json stockHeadlineAnswer(pg_conn* conn, const std::string& company, const std::string& day, bool typedAllowed) {
  const auto rows = stock_headline_sql::closings(conn, company, day);
  const std::optional<std::string> typed =
      typedAllowed && rows.empty() ? stock_headline_sql::typedStockInHand(conn, company, day) : std::nullopt;
  return stock_headline_sql::headline(rows, company, day, typed);
}

void registerStockHeadlineRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using namespace stock_headline_sql;
  // Reads of vouchers by their date go by this index rather than over every voucher (the stock's own reads
  // go by the counting days' index).
  if (cloud->store)
    stock_headline_sql::run(cloud->store->connection(),
        "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_dates ON ingest_rows (company_guid, (row->>'date'))"
        " WHERE tbl = 'vouchers'",
        {});
  // Both routes share one handler, told apart by isHeadline. The standin is used by reference only
  // while registering; the handler keeps its own shared pointer to cloud, which therefore lives as
  // long as the route.
  const auto route = [&standin, cloud](const char* name, bool isHeadline) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [cloud, isHeadline](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                       // The checks run in order: workspace, membership, body, then the company's
                       // holder. Each failed one replies and returns, so a request gets a single
                       // reply and no stock is read before all have passed.
                       if (!cloud->workspaces) {
                         r->replyJson(403, headlineRefusal("role_restricted", "No workspace is known here."));
                         return;
                       }
                       if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
                         r->replyJson(refused->status, refused->envelope);
                         return;
                       }
                       const Json body = request.json();
                       const std::optional<QString> company = json::string(body, "companyGuid");
                       const std::optional<QString> day = json::string(body, "asOnDate");
                       // The test for a missing day stands before the date parse, which
                       // dereferences it. The month end itself is not used here; an empty result
                       // just marks the date as unusable.
                       if (!company || company->isEmpty() || !day || StockShelf::monthEndOnOrBefore(day->toStdString()).empty()) {
                         r->replyJson(400, headlineRefusal("invalid_request", "companyGuid and asOnDate (yyyyMMdd) are required."));
                         return;
                       }
                       std::int64_t offset = 0, pageSize = 50;
                       if (!isHeadline) {
                         const std::optional<qint64> o = json::integer(body, "offset"), p = json::integer(body, "pageSize");
                         // A field that is absent takes its default, but one that is sent and is
                         // not a whole number in range is refused. Zero is a valid offset, and
                         // pageSize runs from 1 to 500.
                         if ((json::has(body, "offset") && (!o || *o < 0)) || (json::has(body, "pageSize") && (!p || *p < 1 || *p > 500))) {
                           r->replyJson(400, headlineRefusal("invalid_request", "offset and pageSize must be whole numbers."));
                           return;
                         }
                         if (o) offset = *o;
                         if (p) pageSize = *p;
                       }
                       // The holder is compared with the account in the request header only when
                       // the store names one.
                       const std::string holder = cloud->store->holderOf(company->toStdString());
                       if (!holder.empty() && holder != request.header("x-account-id").toStdString()) {
                         r->replyJson(403, headlineRefusal("company_not_in_workspace",
                                                           "This company is not in the selected workspace."));
                         return;
                       }
                       try {
                         pg_conn* conn = cloud->store->connection();
                         // Must come before the reading: it is called for its effect alone, and a
                         // refusal thrown here goes straight to the catch below.
                         stockDateInBooks(conn, company->toStdString(), day->toStdString());
                         const auto rows = closings(conn, company->toStdString(), day->toStdString());
                         // Books without stock items may still carry the closing stock typed in a ledger.
                         const std::optional<std::string> typed =
                             isHeadline && rows.empty() && cloud->store->stockItemCount(company->toStdString()) == 0
                                 ? typedStockInHand(conn, company->toStdString(), day->toStdString())
                                 : std::nullopt;
                         Json data = isHeadline ? headline(rows, company->toStdString(), day->toStdString(), typed)
                                                : items(rows, company->toStdString(), day->toStdString(), offset, pageSize);
                         if (!isHeadline) {
                           // The paged ranking keeps the rows matching the search, echoed as sent.
                           std::vector<Closing> matching;
                           const QString search = json::textAt(body, "search").trimmed().toLower();
                           for (const Closing& c : rows)
                             if (search.isEmpty() || QString::fromStdString(c.name).toLower().contains(search)) matching.push_back(c);
                           // The page and its concentration cover only the matching items, while
                           // the item count, total value and below-zero notes set next describe
                           // the whole list. With 120 rows, 30 matches, offset 20 and pageSize 50,
                           // the page holds 10 rows, total_item_count is 120 and
                           // matched_item_count is 30.
                           data = items(matching, company->toStdString(), day->toStdString(), offset, pageSize);
                           data["total_item_count"] = std::int64_t(rows.size());
                           data["search"] = json::member(body, "search").is_string() ? body["search"] : Json("");
                           data["offset"] = offset;
                           data["matched_item_count"] = std::int64_t(matching.size());
                           // Counts the rows really on the page rather than pageSize, so a short
                           // last page ends the paging: 20 + 10 is not below 30.
                           data["has_more"] = offset + std::int64_t(data["rows"].size()) < std::int64_t(matching.size());
                           data["export_mode"] = false;
                           data["exact_decimal"] = Json{{"total_value", total(rows)}};
                           data["total_value"] = total(rows);
                           putBelowZeroNotes(data, belowZero(rows), "item_guid", true);
                         }
                         if (!isHeadline && !cloud->stockItemsEchoCompany.empty())
                           data["company_guid"] = cloud->stockItemsEchoCompany;
                         if (isHeadline && !cloud->stockHeadlineEchoCompany.empty())
                           data["company_guid"] = cloud->stockHeadlineEchoCompany;
                         // Replaces the object with the bare value inside it. Like the company
                         // echoes above, it has to follow the building of data, which would
                         // otherwise overwrite it.
                         if (isHeadline && cloud->stockHeadlineBareDecimal) data["exact_decimal"] = data["exact_decimal"]["value"];
                         r->replyJson(200, Json{{"ok", true}, {"data", std::move(data)}});
                       } catch (const IngestRefusalError& e) {
                         r->replyJson(e.status, headlineRefusal(e.code, e.what()));
                       }
                     });
  };
  route("getFinalStockHeadline", true);
  route("getFinalStockMoneyItems", false);
}

}  // namespace cloud_standin
