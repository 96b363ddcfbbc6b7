/*
 * Builds the stock replies for one item's locations, one godown and the rankings by godown or
 * stock group, from rows read over the given connection. Amounts are summed as whole paise and
 * become decimal text when a row is written. The godown page and an item's locations start from
 * the closing day found for the asked date, while the rankings use the day's own stock from
 * godownStockOn and stockItemsOn. A ranking is sorted first, then gets its below zero notes, then
 * goes through completeStockMoneyAnswer, which relies on that order. stockMoneyGodowns returns the
 * bare answer, stockMoneyGroups the full reply.
 */
#include "standins/cloud/ingest/stock_margin_rows.h"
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

namespace cloud_standin {

namespace smr = stock_margin_rows;

namespace stock_item_locations {

// One item's batches in every godown on the closing day: godown guid, godown name, batch, quantity in
// thousandths, value in paise (null when a batch has no amount).
const char* const kItemBatchesSql =
    "SELECT coalesce(g.key, ''), coalesce(b.row->>'godown_name', ''), coalesce(b.row->>'batch_name', ''),"
    " round(CASE WHEN jsonb_typeof(b.row->'quantity') = 'number' THEN (b.row->>'quantity')::numeric ELSE 0 END * 1000)::bigint::text,"
    " CASE WHEN jsonb_typeof(b.row->'amount') = 'number' THEN round((b.row->>'amount')::numeric * 100)::bigint::text END"
    " FROM books_stored($1, 'godown_stock_closing') b LEFT JOIN LATERAL (SELECT key FROM books_stored($1, 'godowns') g"
    "  WHERE g.row->>'name' = b.row->>'godown_name' ORDER BY key LIMIT 1) g ON true"
    " WHERE b.row->>'as_on_date' = $2"
    "  AND (b.row->>'stock_item_guid' = $3 OR b.row->>'stock_item_name' = (SELECT s.row->>'name' FROM books_stored($1, 'stock_items') s"
    "  WHERE s.key = $3 LIMIT 1))"
    " ORDER BY b.row->>'godown_name', b.row->>'batch_name', b.id";

using stored_rows::quantityText;

// A page size or offset the request names, as a whole number within bounds; `fallback` when it names none.
std::int64_t wholeArg(const Json& request, const char* key, std::int64_t fallback, std::int64_t low, std::int64_t high) {
  const Json* v = json::find(request, key);
  // Only a missing or null key takes the fallback; a number outside the bounds is pulled to the
  // nearest one, so 900 with bounds 1 to 500 becomes 500.
  if (!v || v->is_null()) return fallback;
  if (!v->is_number_integer()) smr::bad(std::string(key) + " must be a whole number");
  return std::clamp<std::int64_t>(v->get<std::int64_t>(), low, high);
}

}  // namespace stock_item_locations
using namespace stock_item_locations;

Json stockItemLocations(pg_conn* conn, const std::string& company, const std::string& item, const std::string& asOn,
                        const Json& request) {
  Json locations = Json::object();
  // The item's closing and the godown closings further down are looked up separately, so the two
  // may be of different days; with no item closing, the closing key is left out.
  const std::string day = smr::closingDay(conn, "stock_item_closing_balance", "closing_date", company, asOn);
  if (!day.empty()) {
    const std::vector<stored_rows::TextRow> r = stored_rows::textRows(conn, smr::kItemClosingSql, {company, item, day});
    if (!r.empty()) {
      Json closing{{"item_guid", item}, {"closing_date", day}, {"quantity", r[0][0] ? Json(*r[0][0]) : Json()}};
      // The closing counts as valued only when both the amount and the rate are there.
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
      // A minus sign alone is not enough: "-0.000" has no digit from 1 to 9 and is not taken as
      // below zero.
      if (r[0][0] && !r[0][0]->empty() && (*r[0][0])[0] == '-' && r[0][0]->find_first_of("123456789") != std::string::npos)
        closing["value_note"] = "Stock is below zero: more has gone out than came in, so its value is negative.";
      else if (day != asOn) {
        // Reached only when the closing is of another day than asked; the note is added behind a
        // missing-rate note rather than replacing it.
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
    // Turns false with the first batch that has no amount and is not set back; value then holds
    // the sum of the other batches.
    bool valued = true;
    std::vector<Batch> batches;
  };
  std::vector<Godown> godownRows;
  if (const std::string gday = smr::closingDay(conn, "godown_stock_closing", "as_on_date", company, asOn); !gday.empty()) {
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kItemBatchesSql, {company, gday, item})) {
      const std::string name = r[1].value_or("");
      // Batches are gathered by godown name, so those without one share a single nameless entry; a
      // name the books hold no godown for keeps an empty GUID.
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
  // The sort uses the summed amounts even for a godown with an unvalued batch; equal sums fall
  // back to the name.
  std::stable_sort(godownRows.begin(), godownRows.end(), [](const Godown& a, const Godown& b) {
    return a.value != b.value ? a.value > b.value : a.name < b.name;
  });
  const std::int64_t godownPage = wholeArg(request, "godownPageSize", 5, 1, 500);
  Json godowns{{"rows", Json::array()}, {"total_rows", godownRows.size()}, {"reconciliation_rows", Json::array()},
               {"has_more", std::int64_t(godownRows.size()) > godownPage}};
  // page_size repeats the request's own value, while godownPage is the bounded number the loop
  // uses.
  if (const Json* v = json::find(request, "godownPageSize"))
    godowns["page_size"] = *v;
  else
    godowns["page_size"] = godownPage;
  for (std::int64_t i = 0; i < std::min<std::int64_t>(godownPage, std::int64_t(godownRows.size())); ++i) {
    const Godown& g = godownRows[size_t(i)];
    Json row{{"name", g.name}, {"quantity", quantityText(g.milli)}, {"value_available", g.valued}};
    // godown_guid and rounded_value are left out rather than set to null when unknown.
    if (!g.guid.empty()) row["godown_guid"] = g.guid;
    if (g.valued) row["rounded_value"] = smr::decimal(g.value);
    godowns["rows"].push_back(std::move(row));
  }

  // The page's batch choices, echoed; the opened godown's batches by contained text, 20 a page.
  Json batches{{"rows", Json::array()}};
  for (const auto& [asked, echo] : {std::pair{"godownGuid", "godown_guid"}, {"batchOffset", "requested_offset"},
                                    {"batchPageSize", "page_size"}, {"batchSearch", "search"}})
    if (const Json* v = json::find(request, asked)) batches[echo] = *v;
  // Without a godownGuid text the batches hold no rows and no counts, only the echoed choices.
  if (const Json* open = json::find(request, "godownGuid"); open && open->is_string()) {
    const std::int64_t offset = wholeArg(request, "batchOffset", 0, 0, 1'000'000);
    const std::int64_t page = wholeArg(request, "batchPageSize", 20, 1, 200);
    const QString search = json::text(json::member(request, "batchSearch")).trimmed();
    std::vector<Batch> matched;
    // The opened godown is looked for in the full list, not in the page cut above, so one past
    // that page opens too. An empty GUID matches the godowns that have none.
    for (const Godown& g : godownRows)
      if (g.guid == open->get<std::string>())
        for (const Batch& b : g.batches)
          if (search.isEmpty() || QString::fromStdString(b.name).contains(search, Qt::CaseInsensitive)) matched.push_back(b);
    std::stable_sort(matched.begin(), matched.end(), [](const Batch& a, const Batch& b) { return a.name < b.name; });
    // With 45 matches, offset 20 and page 20, rows 20 to 39 go out and has_more is true as 40 is
    // below 45; an offset past the end gives no rows.
    for (std::int64_t i = offset; i < std::min<std::int64_t>(offset + page, std::int64_t(matched.size())); ++i)
      batches["rows"].push_back(Json{{"batch", matched[size_t(i)].name},
                                     {"quantity", quantityText(matched[size_t(i)].milli)},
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
  // Any section other than locations is answered by stockItemSnapshot; sw and movingReads are used
  // only there.
  if (smr::textArg(request, "section", false) != "locations") return stockItemSnapshot(conn, request, sw, movingReads);
  const std::string asOn = smr::dayArg(request, "asOnDate"), section = smr::textArg(request, "section");
  stockDateInBooks(conn, company, asOn);
  return Json{{"context", {{"company_guid", company}, {"item_guid", item}, {"as_on_date", asOn}, {"synced_at_utc", smr::syncedAt(conn, company)}}},
              {"section", section},
              {"locations", stockItemLocations(conn, company, item, asOn, request)}};
}

namespace {

// The first of a yyyyMMdd day's month.
std::string monthStart(const std::string& ymd) { return ymd.substr(0, 6) + "01"; }

// The godown's items and their value at the closing stored on or before the month end of `asOn`.
std::vector<smr::Valued> godownHoldings(pg_conn* conn, const std::string& company, const std::string& godown, const std::string& asOn) {
  const std::string day = smr::closingDay(conn, "godown_stock_closing", "as_on_date", company, asOn);
  // No closing means no holdings, which sumOf turns into an opening or closing of 0.
  if (day.empty()) return {};
  return smr::valuedRows(stored_rows::textRows(conn, smr::kGodownItemsSql, {company, day, godown}));
}

// What moved into and out of the godown from `from` to `to`, item by item (a transfer counts on both sides),
// valued at each item's cost rate as its closings value it: item name → (received, issued) in paise.
std::map<std::string, std::pair<smr::Paise, smr::Paise>> godownFlows(pg_conn* conn, const std::string& company, const std::string& godown,
                                                                     const std::string& from, const std::string& to) {
  // A batch row counts as received when is_deemed_positive is true, 1 or Yes and as issued
  // otherwise; the sign in the quantity itself is dropped. A text quantity loses its commas and
  // keeps its leading number, so "1,250.5 Nos" reads as 1250.5. The rate comes from the latest
  // closing on or before the period's end, or the earliest later one when there is none: with
  // closings in May and July and a period ending in June, May's rate is taken. The godown's GUID
  // is first turned into its name, since the batch rows are joined on that.
  const auto rows = stored_rows::textRows(
      conn,
      "WITH g AS (SELECT row->>'name' AS name FROM books_stored($1, 'godowns') WHERE key = $4 LIMIT 1),"
      " x AS (SELECT b.row->>'stock_item_name' AS item,"
      "  CASE WHEN coalesce(b.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END"
      "  * abs(CASE WHEN jsonb_typeof(b.row->'actual_qty') = 'number' THEN (b.row->>'actual_qty')::numeric"
      "  ELSE substring(replace(b.row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) AS q"
      "  FROM books_vouchers($1, $2, $3) v JOIN books_stored($1, 'voucher_batch_allocations') b ON"
      "  b.scope = v.key JOIN g ON g.name = b.row->>'godown_name' WHERE v.counts),"
      " r AS (SELECT s.row->>'name' AS item, (SELECT round((c.row->>'closing_rate')::numeric * 100)::bigint FROM books_stored($1, 'stock_item_closing_balance') c"
      "  WHERE c.scope = s.key"
      "  AND jsonb_typeof(c.row->'closing_rate') = 'number'"
      "  ORDER BY (c.row->>'closing_date' <= $3) DESC, CASE WHEN c.row->>'closing_date' <= $3 THEN c.row->>'closing_date' END DESC,"
      "  c.row->>'closing_date' LIMIT 1) AS rate FROM books_stored($1, 'stock_items') s)"
      " SELECT x.item, round(coalesce(sum(x.q) FILTER (WHERE x.q > 0), 0) * 1000)::bigint::text,"
      "  round(coalesce(-sum(x.q) FILTER (WHERE x.q < 0), 0) * 1000)::bigint::text, max(r.rate)::text"
      " FROM x LEFT JOIN r ON r.item = x.item GROUP BY 1",
      {company, from, to, godown});
  std::map<std::string, std::pair<smr::Paise, smr::Paise>> out;
  // Thousandths times paise per unit, to the paisa, halves away from zero.
  const auto value = [](std::int64_t milli, std::int64_t rate) { return (milli * rate + 500) / 1000; };
  for (const auto& r : rows) {
    // An item with no rate found is valued at 0, so its movement leaves both totals unchanged.
    const std::int64_t rate = r[3] ? std::strtoll(r[3]->c_str(), nullptr, 10) : 0;
    out[r[0].value_or("")] = {value(std::strtoll(r[1].value_or("0").c_str(), nullptr, 10), rate),
                              value(std::strtoll(r[2].value_or("0").c_str(), nullptr, 10), rate)};
  }
  return out;
}

// An empty item sums all rows; rows without a value are skipped, so the result is the known value
// only and gives no sign that something is missing.
smr::Paise sumOf(const std::vector<smr::Valued>& rows, const std::string& item) {
  smr::Paise total = 0;
  for (const smr::Valued& v : rows)
    if (v.value && (item.empty() || v.key == item)) total += *v.value;
  return total;
}

// Gives an empty string when the key is not stored or its name is null.
std::string godownName(pg_conn* conn, const std::string& company, const std::string& godown) {
  const auto r = stored_rows::textRows(
      conn, "SELECT row->>'name' FROM books_stored($1, 'godowns') WHERE key = $2 LIMIT 1", {company, godown});
  return r.empty() ? std::string() : r[0][0].value_or("");
}
std::string companyName(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(conn, "SELECT row->>'company_name' FROM ingest_companies WHERE company_guid = $1 LIMIT 1", {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}

}  // namespace

// The request is checked in full before the holdings are read; the day has to be settled first,
// since the default period and the check of its end depend on it.
Json godownSnapshot(pg_conn* conn, const Json& request, const StockMarginSwitches& sw) {
  const std::string company = smr::textArg(request, "companyGuid"), godown = smr::textArg(request, "godownGuid");
  // Without a date the books' last godown closing is the day.
  std::string asOn;
  if (const Json* d = json::find(request, "asOnDate"); d && !d->is_null()) {
    asOn = smr::dayArg(request, "asOnDate");
  } else {
    // The upper bound lies past any real day, so the latest stored closing is found; books without
    // one fall back to the machine's current date.
    asOn = smr::closingDay(conn, "godown_stock_closing", "as_on_date", company, "99991231");
    if (asOn.empty()) asOn = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
  }
  const std::optional<qint64> offset = json::integer(request, "itemOffset");
  const std::optional<qint64> limit = json::integer(request, "itemLimit");
  // Both are required: a missing offset or limit is refused like one out of range, unlike
  // wholeArg, which falls back and clamps.
  if (!offset || *offset < 0) smr::bad("itemOffset must be a whole number, 0 or more");
  if (!limit || *limit < 1 || *limit > 50) smr::bad("itemLimit must be a whole number from 1 to 50");
  const std::string search = smr::textArg(request, "itemSearch", false);
  const std::string mode = json::find(request, "movementMode") ? smr::textArg(request, "movementMode") : std::string("total");
  if (mode != "total" && mode != "item") smr::bad("movementMode must be total or item");
  const std::string item = mode == "item" ? smr::textArg(request, "movementItemGuid") : std::string();
  // A periodFromDate that is not null makes the period custom whatever periodKind says, and then
  // periodToDate is read as well.
  const bool custom = json::find(request, "periodFromDate") && !json::member(request, "periodFromDate").is_null();
  const std::string kind = custom ? std::string("custom")
                                  : json::find(request, "periodKind") ? smr::textArg(request, "periodKind") : std::string("month");
  if (!custom && kind != "month") smr::bad("periodKind must be month");
  const std::string from = custom ? smr::dayArg(request, "periodFromDate") : monthStart(asOn);
  const std::string to = custom ? smr::dayArg(request, "periodToDate") : asOn;
  // Days are yyyyMMdd text, so comparing the strings compares the dates; a period of a single day
  // passes.
  if (to < from || to > asOn) smr::bad("the period must end on or before the as-on date and after it starts");

  const std::string day = smr::closingDay(conn, "godown_stock_closing", "as_on_date", company, asOn);
  std::vector<smr::Valued> all;
  if (!day.empty()) all = smr::valuedRows(stored_rows::textRows(conn, smr::kGodownItemsSql, {company, day, godown}));
  std::vector<smr::Valued> matched;
  const QString needle = QString::fromStdString(search).trimmed();
  // The search narrows only the item rows; the summary and the movement are worked out from the
  // whole godown.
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
    // One item without a value makes the state partial whatever the rest sum to; otherwise an
    // empty godown and amounts that cancel out, such as 500 and -500, both give zero.
    summary = {{"state", unknown ? "partial" : all.empty() || known == 0 ? "zero" : "ready"},
               {"stock_value_available", true},
               {"stock_value", smr::decimal(known)},
               {"exact_decimal", {{"stock_value", smr::decimal(known)}}},
               {"location_holdings_certified", !unknown}};
    if (unknown) summary["note"] = "Some items in this godown have no recorded value.";
  }
  Json rows = Json::array();
  // With 30 matches, offset 40 and limit 20, end is 30: the loop does not run and returned_rows is
  // held at 0 instead of -10.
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
  // With godownCutMoves on, pages after the first report another sync time than the first page;
  // the IST fields below follow it, as they are derived from cut.
  if (sw.godownCutMoves && *offset > 0) cut = "1999-01-01T00:00:00Z";
  const qint64 returned = std::max<qint64>(0, end - *offset);
  Json items{{"rows", std::move(rows)}, {"offset", *offset}, {"limit", *limit}, {"search", search},
             {"has_more", more}, {"total", matched.size()}, {"returned_rows", returned}};
  // next_offset exists only when rows remain; godownPageStuck makes it repeat the offset just
  // asked, so following it brings the same page again.
  if (more) items["next_offset"] = sw.godownPageStuck ? *offset : end;

  // The movement by value: the closings before the period and at its end; what moved between them in one line.
  const std::vector<smr::Valued> before = godownHoldings(conn, company, godown, smr::dayBefore(from));
  const std::vector<smr::Valued> after = godownHoldings(conn, company, godown, to);
  Json available = Json::array();
  std::string itemName;
  std::set<std::string> seen;
  // The choices join the items of all three closings, so one that has left the godown by the as-on
  // date can still be picked; seen keeps the first entry of an item, and its name comes from
  // there.
  for (const std::vector<smr::Valued>* list : std::array<const std::vector<smr::Valued>*, 3>{&all, &before, &after})
    for (const smr::Valued& v : *list)
      if (seen.insert(v.key).second) {
        available.push_back({{"item_guid", v.key}, {"item_name", v.name}});
        if (v.key == item) itemName = v.name;
      }
  const smr::Paise opening = sumOf(before, item), closing = sumOf(after, item);
  smr::Paise received = 0, issued = 0;
  // Flows are keyed by item name, not GUID, so a chosen item is matched by the name found above;
  // an item in none of the three lists has an empty itemName and matches no named flow.
  for (const auto& [name, flow] : godownFlows(conn, company, godown, from, to))
    if (item.empty() || name == itemName) {
      received += flow.first;
      issued += flow.second;
    }
  const QDate f = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  const std::string label = kind == "month" ? f.toString(QStringLiteral("MMMM yyyy")).toStdString() : std::string("Custom range");
  // The net movement is closing less opening, not inward less outward, since the closings carry
  // their own values: 1000 to 1500 with 700 in and 300 out shows 500, not 400.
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
    // IST is 19800 seconds, five and a half hours, ahead of UTC, so 20:00 UTC is 01:30 on the next
    // day; date and time come from the same shifted value. A time that does not parse leaves both
    // fields out.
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
    // Sets, so an item with several batches in a godown counts once; pending is a subset of items.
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
    // Rounding matters: 1.15 times 100 is slightly below 115 as a double, and cutting it off would
    // lose a paisa. An entry without a rate adds 0 here and is recorded as unvalued separately.
    const smr::Paise value = valued ? std::llround(std::strtod(g.value.c_str(), nullptr) * 100) : 0;
    if (!valued) pendingRows.push_back(stockCostPendingRow(company, g));
    else anyValued = true;
    // Stock without a godown name goes into its own sum and skips the ranking, yet still counts in
    // the total.
    if (g.godownName.empty()) {
      anyUnlinked = true;
      unlinked += value;
      if (!valued) unlinkedValued = false;
      continue;
    }
    const std::string key = g.godownGuid.empty() ? g.godownName : g.godownGuid;
    // The key must be the value the row later carries as godown_guid, because putBelowZeroNotes
    // finds the row by it.
    if (g.quantity.starts_with('-')) below.push_back({key, item, value});
    auto it = std::find_if(godowns.begin(), godowns.end(), [&](const Godown& x) { return x.key == key; });
    if (it == godowns.end()) it = godowns.insert(godowns.end(), Godown{key, g.godownName, 0, {}, {}});
    it->items.insert(item);
    it->known += value;
    if (!valued) it->pending.insert(item);
  }
  // Ranked by value, a godown without an established value last, then by name.
  std::stable_sort(godowns.begin(), godowns.end(), [](const Godown& a, const Godown& b) {
    // A godown with even one pending item ranks after the fully valued ones, however large its
    // known value; the key settles equal names, so the order does not depend on the read.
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
    // value is null while an item is pending, and known_value holds the rest;
    // completeStockMoneyAnswer then numbers the row but gives it no share or bar.
    Json row{{"row_key", g.key}, {"godown_guid", g.key}, {"name", g.name}, {"value_available", valued},
             {"value", valued ? Json(smr::decimal(g.known)) : Json()}, {"known_value", smr::decimal(g.known)},
             {"item_count", std::int64_t(g.items.size())}, {"cost_pending_items", std::int64_t(g.pending.size())},
             {"has_available_cost", g.pending.size() < g.items.size()}};
    row["exact_decimal"] = Json{{"known_value", smr::decimal(g.known)}};
    // The union counts an item pending in two godowns once, although both rows count it.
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
  // Three batches rounded to 33.33 make 9999 paise; an item valued at 100.00 makes 10000, so the
  // adjustment is 1 and known ends at the items' total. With no stock read there is nothing to
  // adjust.
  const smr::Paise adjustment = (godowns.empty() && !anyUnlinked) ? 0 : itemsValue - known;
  known += adjustment;
  const bool established = pendingItems.empty() && unlinkedValued;
  // Zero covers both no stock at all and a fully valued total that nets to nothing; otherwise a
  // missing rate makes it partial.
  answer["value_state"] = godowns.empty() && !anyUnlinked ? "zero" : !established ? "partial" : known == 0 ? "zero" : "ready";
  // One key or the other is written, not both, so a reader cannot take a partial sum for the
  // total.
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
    // The row's value is null unless all the stock in no godown has a rate.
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
  // The lateral join takes one group per item by name, so two groups of the same name do not
  // double the item.
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn,
           "SELECT s.key, coalesce(s.row->>'parent', ''), g.key FROM books_stored($1, 'stock_items') s LEFT JOIN LATERAL (SELECT key FROM books_stored($1, 'stock_groups') g"
           " WHERE g.row->>'name' = s.row->>'parent' ORDER BY key LIMIT 1) g ON true",
           {company})) {
    const std::string parent = r[1].value_or("");
    groupOf[r[0].value_or("")] = r[2] ? Group{*r[2], parent, true}
                                      : parent.empty() ? Group{"primary", "Not in a group", false} : Group{parent, parent, false};
  }
  // The day's items with stock, by the stock headline's reading.
  std::vector<StockItemOn> held;
  // Items with no quantity or a zero one are dropped here, so both modes below count and rank only
  // items with stock above or below zero.
  for (StockItemOn& i : stockItemsOn(conn, company, asOn))
    if (i.quantity && std::strtod(i.quantity->c_str(), nullptr) != 0) held.push_back(std::move(i));
  // Dereferences its argument, so a caller must have checked that the value is there.
  const auto paise = [](const std::optional<std::string>& v) { return std::llround(std::strtod(v->c_str(), nullptr) * 100); };

  Json answer{{"company_guid", company}, {"as_on_date", asOn}, {"full_export", true}, {"has_more", false}, {"closing_date", asOn}};
  for (const char* echoed : {"search", "offset"})
    if (const Json* v = json::find(request, echoed)) answer[echoed] = *v;
  std::vector<smr::Valued> valued;
  std::vector<BelowZeroHolding> below;
  // Zero quantities are already gone from held, so a leading minus sign does mean stock below
  // zero.
  const auto isBelow = [](const StockItemOn& i) { return i.quantity && i.quantity->starts_with('-'); };
  Json list = Json::array();
  // Either selection opens a single group; with neither, the groups are ranked.
  const bool inside = !groupGuid.empty() || !groupKey.empty();
  if (inside) {
    // One group's own items, largest value first.
    std::vector<const StockItemOn*> mine;
    for (const StockItemOn& i : held) {
      const auto g = groupOf.find(i.guid);
      if (g == groupOf.end()) continue;
      // The GUID wins when both are sent. held is compared too, so a group known only by name is
      // not mixed up with one whose GUID reads the same.
      if (!groupGuid.empty() ? (g->second.held && g->second.key == groupGuid) : (!g->second.held && g->second.key == groupKey)) mine.push_back(&i);
    }
    std::stable_sort(mine.begin(), mine.end(), [&](const StockItemOn* x, const StockItemOn* y) {
      // An item without a value gets the lowest number there is and so sorts after the most
      // negative value.
      const std::int64_t px = x->value ? paise(x->value) : INT64_MIN, py = y->value ? paise(y->value) : INT64_MIN;
      return px != py ? px > py : x->name < y->name;
    });
    std::int64_t pending = 0;
    for (const StockItemOn* i : mine) {
      valued.push_back({i->guid, i->name, i->value ? std::optional<smr::Paise>(paise(i->value)) : std::nullopt});
      Json row{{"item_guid", i->guid}, {"name", i->name}, {"unit", i->unit}, {"quantity", std::strtod(i->quantity->c_str(), nullptr)},
               {"value_available", i->value.has_value()}, {"value", i->value ? Json(smr::decimal(paise(i->value))) : Json()}};
      if (!i->value) ++pending;
      // The rows are the items, so the item GUID is both the row key and the item; a missing value
      // counts as 0 in the note.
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
      // An item the group query did not return falls in with the ungrouped ones.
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
      // A group with items worth 100, 50 and one without a rate has a known_value of 150, a null
      // value and one pending item, and ranks after the complete groups.
      valued.push_back({g.group.key, g.group.name, g.pending == 0 ? std::optional<smr::Paise>(g.known) : std::nullopt});
      Json row{{"row_key", g.group.key}, {"name", g.group.name}, {"value_available", g.pending == 0},
               {"value", g.pending == 0 ? Json(smr::decimal(g.known)) : Json()}, {"known_value", smr::decimal(g.known)},
               {"item_count", g.items}, {"cost_pending_items", g.pending}, {"has_available_cost", g.pending < g.items}};
      // A group the books do not hold has no GUID: its key stands for it.
      row[g.group.held ? "group_guid" : "group_key"] = g.group.key;
      // The null keeps group_guid present in the row, so a reader can tell a group known only by
      // its key.
      if (!g.group.held) row["group_guid"] = nullptr;
      // An item falls into one group here, so adding the counts does not count it twice.
      pending += g.pending;
      list.push_back(std::move(row));
    }
    answer["view"] = "groups";
    answer["cost_pending_items"] = pending;
  }
  // Comes before completeStockMoneyAnswer, which copies a total_value or known_value found in the
  // answer into exact_decimal.
  smr::putValueState(answer, valued, "known_value", true);
  answer["rows"] = std::move(list);
  // The field named here has to match the first entry of the holdings in below: the item GUID
  // inside a group, the group key in the ranking.
  putBelowZeroNotes(answer, below, inside ? "item_guid" : "row_key", inside);
  completeStockMoneyAnswer(answer, request, inside ? "group" : "groups");
  return stockMoneyReply(std::move(answer));
}

}  // namespace cloud_standin
