/*
 * Answers one item's closing stock on a day and its split over godowns. The handler checks the
 * workspace right, the body, the offset and the company's holder before it reads any stock. The
 * item's total comes from stockItemsOn and the split from godownStockOn; the two readings meet in
 * the rounding residual. Quantities stay decimal text, while values become whole paise so that
 * sums and differences come out exact. A refusal thrown during the reads is turned into a reply at
 * the end of the handler.
 */
#include "standins/cloud/ingest/stock_item_closing_route.h"

#include "core/reply_check.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace cloud_standin {

namespace stock_item_closing_sql {

// Gives the field as numeric only when the JSON holds a real number, and NULL for text or a
// missing field, so the cast cannot raise an error on one odd row. Both arguments must be string
// literals, because the macro joins them to the query text when compiled.
#define VELMORA_ITEM_NUM(a, k) \
  "CASE WHEN jsonb_typeof(" a ".row->'" k "') = 'number' THEN (" a ".row->>'" k "')::numeric END"
// Every item's (or one item's) batches on the day by godown and batch, each at the item's cost rate rounded
// to the paisa: the godown closing stored on or before the day (else the items' opening batches), then the
// batch lines of the counting vouchers after it up to the day, inward adding and outward taking away. The
// rate is the item's latest closing rate on or before the day, else its first after. Items are matched by
// name, as the batch rows carry it. Columns: item guid, name, unit, group, godown guid, godown name,
// quantity, value (texts; value null without a rate). A batch naming no item of the books is listed
// under its name without a GUID or a value.
const char* const kGodownStock =
    "WITH s AS (SELECT key, row->>'name' AS name, row->>'base_units' AS unit, row->>'parent' AS grp FROM"
    " books_stored($1, 'stock_items') WHERE ($3 = '' OR key = $3)),"
    " base AS (SELECT max(row->>'as_on_date') AS d FROM books_stored($1, 'godown_stock_closing') WHERE"
    " row->>'as_on_date' <= $2),"
    " rate AS (SELECT DISTINCT ON (r.scope) r.scope AS guid, " VELMORA_ITEM_NUM("r", "closing_rate") " AS rate"
    " FROM books_stored($1, 'stock_item_closing_balance') r WHERE ($3 = '' OR r.scope = $3)"
    "  AND jsonb_typeof(r.row->'closing_rate') = 'number'"
    "  ORDER BY r.scope, (r.row->>'closing_date' <= $2) DESC,"
    "  CASE WHEN r.row->>'closing_date' <= $2 THEN r.row->>'closing_date' END DESC NULLS LAST, r.row->>'closing_date'),"
    " b0 AS (SELECT b.row->>'stock_item_name' AS item, coalesce(b.row->>'godown_name', '') AS godown,"
    "  coalesce(b.row->>'batch_name', '') AS batch, " VELMORA_ITEM_NUM("b", "quantity") " AS q"
    "  FROM base, ingest_rows b LEFT JOIN s ON s.name = b.row->>'stock_item_name'"
    "  WHERE base.d IS NOT NULL AND b.company_guid = $1 AND b.tbl = 'godown_stock_closing' AND b.row->>'as_on_date' = base.d"
    "  AND ($3 = '' OR s.key IS NOT NULL)"
    " UNION ALL SELECT s.name, coalesce(o.row->>'godown_name', ''), coalesce(o.row->>'batch_name', ''), " VELMORA_ITEM_NUM("o", "opening_balance")
    "  FROM base, ingest_rows o JOIN s ON s.key = o.scope WHERE base.d IS NULL AND o.company_guid = $1"
    "  AND o.tbl = 'stock_item_batch_allocation'),"
    " mv AS MATERIALIZED (SELECT s.name AS item, coalesce(a.row->>'godown_name', '') AS godown, coalesce(a.row->>'batch_name', '') AS batch,"
    "  CASE WHEN coalesce(a.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END"
    "  * abs(CASE WHEN jsonb_typeof(a.row->'actual_qty') = 'number' THEN (a.row->>'actual_qty')::numeric"
    "  ELSE substring(replace(a.row->>'actual_qty', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END) AS q"
    "  FROM base, ingest_rows v JOIN books_stored($1, 'voucher_batch_allocations') a ON a.scope = v.key"
    "  JOIN s ON s.name = a.row->>'stock_item_name'"
    "  WHERE v.company_guid = $1 AND v.tbl = 'vouchers' AND v.voucher_day IS NOT NULL AND v.voucher_day > coalesce(base.d, '')"
    "  AND v.voucher_day <= $2),"
    " t AS (SELECT item, godown, batch, sum(q) AS q FROM (SELECT * FROM b0 UNION ALL SELECT * FROM mv) x GROUP BY 1, 2, 3),"
    " g AS (SELECT t.item, s.key AS guid, t.godown, sum(t.q) AS q, CASE WHEN bool_or(rate.rate IS NULL) THEN NULL"
    "  ELSE sum(round(t.q * rate.rate, 2)) END AS v FROM t LEFT JOIN s ON s.name = t.item LEFT JOIN rate ON rate.guid = s.key"
    "  GROUP BY 1, 2, 3),"
    " k AS (SELECT DISTINCT ON (row->>'name') row->>'name' AS name, key FROM books_stored($1, 'godowns')"
    "  ORDER BY row->>'name', key COLLATE \"default\")"
    " SELECT g.guid, g.item, s.unit, s.grp, k.key, g.godown, g.q::text, g.v::text FROM g LEFT JOIN s ON s.key = g.guid"
    "  LEFT JOIN k ON k.name = g.godown WHERE g.q IS NOT NULL AND g.q <> 0"
    " ORDER BY g.v DESC NULLS LAST, g.item, g.godown";
#undef VELMORA_ITEM_NUM

// The envelope each refusal of this route is sent in; `code` is the fixed word a client can test,
// `message` the sentence to show.
Json refusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// Goes through a double and rounds to the nearest paisa, so "12.34" gives 1234. An empty text
// would read as 0, which is why callers test for a missing value first.
std::int64_t paiseOf(const std::string& decimal) { return std::llround(std::strtod(decimal.c_str(), nullptr) * 100); }

using stored_rows::moneyText;

// Trailing zeros of a fraction dropped: "12.500" reads "12.5", "3.000" reads "3".
std::string trimmed(std::string decimal) {
  // A whole number must leave here, since the loop below would strip its own zeros and turn "1200"
  // into "12". With a point present the loop stops there at the latest.
  if (decimal.find('.') == std::string::npos) return decimal;
  while (decimal.back() == '0') decimal.pop_back();
  if (decimal.back() == '.') decimal.pop_back();
  // A tiny negative sum printed as "-0.000" has become "-0" by now, and a minus sign on nothing
  // would mislead the reader.
  return decimal == "-0" ? "0" : decimal;
}

Json presentation() {
  return Json{{"screen_title", "Item closing stock"},
              {"quantity_label", "Closing quantity"},
              {"value_label", "Closing value at cost"},
              {"closing_unavailable_note", "No closing stock could be established for this item on this date."},
              {"not_integrated_disclaimer", "Accounts are not integrated with inventory in these books: the balance sheet may carry another stock figure."},
              {"setting_unavailable", "Whether accounts are integrated with inventory is not known for these books."},
              {"godown_action", "See stock by godown"},
              {"godown_title", "Stock by godown"},
              {"adjustment_label", "Not in any godown"},
              {"godown_note", "Each godown's batches at the item's cost rate, rounded to the paisa."}};
}

}  // namespace stock_item_closing_sql

// An empty `item` reads every item, because the query tests $3 = ''. Columns are taken by
// position, so the order here must follow the query's last SELECT. A null value becomes an empty
// text, which callers tell apart from "0.00": no cost rate, as against worth nothing.
std::vector<ItemGodownOn> godownStockOn(pg_conn* conn, const std::string& company, const std::string& day, const std::string& item) {
  std::vector<ItemGodownOn> out;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, stock_item_closing_sql::kGodownStock, {company, day, item}))
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""), r[5].value_or(""),
                   stock_item_closing_sql::trimmed(r[6].value_or("0")), r[7].value_or("")});
  return out;
}

void registerStockItemClosingRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using namespace stock_item_closing_sql;
  // The handler holds `cloud` by shared pointer, so the store and the switches it reads live at
  // least as long as the route.
  standin.addRoute("POST", "/v1/rpc/getFinalStockItemClosing", [cloud](const RecordedRequest& request, std::shared_ptr<Responder> r) {
    if (!cloud->workspaces) {
      r->replyJson(403, refusal("role_restricted", "No workspace is known here."));
      return;
    }
    // Comes before the body is looked at, so a caller without the Read right gets this refusal
    // whatever was sent.
    if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
      r->replyJson(refused->status, refused->envelope);
      return;
    }
    const Json body = request.json();
    const std::optional<QString> companyText = json::string(body, "companyGuid");
    const std::optional<QString> itemText = json::string(body, "itemGuid");
    const std::optional<QString> dayText = json::string(body, "asOnDate");
    // The month end itself is not used here: an empty result is how a day that is no valid
    // yyyyMMdd date shows itself.
    if (!companyText || companyText->isEmpty() || !itemText || itemText->isEmpty() || !dayText ||
        StockShelf::monthEndOnOrBefore(dayText->toStdString()).empty()) {
      r->replyJson(400, refusal("invalid_request", "companyGuid, itemGuid and asOnDate (yyyyMMdd) are required."));
      return;
    }
    std::int64_t offset = 0;
    // A request without the key starts at the first row. An offset past the last row is accepted
    // and gives an empty page with has_more false.
    if (json::has(body, "godownOffset")) {
      const std::optional<qint64> o = json::integer(body, "godownOffset");
      if (!o || *o < 0) {
        r->replyJson(400, refusal("invalid_request", "godownOffset must be a whole number, 0 or more."));
        return;
      }
      offset = *o;
    }
    const std::string company = companyText->toStdString(), item = itemText->toStdString(), day = dayText->toStdString();
    const std::string holder = cloud->store->holderOf(company);
    // Refuses only when another account holds the company; a company with no recorded holder goes
    // on to the reads below.
    if (!holder.empty() && holder != request.header("x-account-id").toStdString()) {
      r->replyJson(403, refusal("company_not_in_workspace", "This company is not in the selected workspace."));
      return;
    }
    try {
      pg_conn* conn = cloud->store->connection();
      // Throws when the day lies before the books begin, so it has to stand inside the try and
      // ahead of the stock reads.
      stockDateInBooks(conn, company, day);
      // Reads every item and picks one, rather than asking for the one alone, so the figure here
      // is the very one the stock headline's reading gives.
      const std::vector<StockItemOn> items = stockItemsOn(conn, company, day);
      const auto it = std::find_if(items.begin(), items.end(), [&](const StockItemOn& s) { return s.guid == item; });
      // An item that is in the books but has no stock reading is still listed, with no quantity.
      // It therefore gets a null closing below and not this 404.
      if (it == items.end()) {
        r->replyJson(404, refusal("not_found", "This stock item is not in the synced books."));
        return;
      }
      // The three keys that name the question; they are copied into the answer, its context and
      // the godowns block so that each can be matched to the request.
      const Json scope{{"company_guid", company}, {"item_guid", item}, {"as_on_date", day}};
      Json closing = nullptr;
      if (it->quantity) {
        closing = Json{{"item_guid", item}, {"value_available", it->value.has_value()}, {"exact_decimal", {{"quantity", trimmed(*it->quantity)}}}};
        if (it->value) {
          closing["exact_decimal"]["value"] = moneyText(paiseOf(*it->value));
          closing["source_label"] = "Quantity at the item's cost rate";
        } else {
          closing["value_note"] = "No cost rate is recorded for this item.";
        }
        // The minus sign alone is not enough, since "-0.000" also starts with one; a digit from 1
        // to 9 must follow somewhere. "-0.5" passes and "-0.000" does not.
        if ((*it->quantity)[0] == '-' && it->quantity->find_first_of("123456789") != std::string::npos)
          closing["value_note"] = "Stock is below zero: more has gone out than came in, so its value is negative.";
      }

      // The godown split: rows by value, stock in no godown apart, rows of a paisa and a thousandth apart.
      Json rows = Json::array(), recon = Json::array(), excluded = Json::array();
      // Sum in paise of each godown row's rounded value. Three rows of 33.33 make 9999; against an
      // item value of 100.00, or 10000, one paisa is left as the rounding residual.
      std::int64_t rounded = 0;
      // Builds one row of the split. A missing name, GUID or value leaves its key out instead of
      // sending an empty text, and a missing value gets a note in its place.
      const auto rowOf = [&](const ItemGodownOn& g) {
        Json row{{"company_guid", company}, {"item_guid", item}, {"is_valuation_adjustment", false},
                 {"quantity_available", true}, {"exact_decimal", {{"quantity", g.quantity}, {"raw_quantity", g.quantity}}}};
        if (!g.godownName.empty()) row["current_godown_label"] = g.godownName;
        if (!g.godownGuid.empty()) row["godown_guid"] = g.godownGuid;
        if (!g.value.empty()) row["exact_decimal"]["value"] = moneyText(paiseOf(g.value));
        else row["value_note"] = "No cost rate is recorded for this item.";
        return row;
      };
      std::vector<Json> located;
      for (const ItemGodownOn& g : godownStockOn(conn, company, day, item)) {
        // Added before the row is sorted into a list, so the residual covers all three lists and
        // does not change with the page asked for.
        if (!g.value.empty()) rounded += paiseOf(g.value);
        const double q = std::strtod(g.quantity.c_str(), nullptr);
        // The missing godown is tested first, so even a trace of stock in no godown stays in the
        // reconciliation rows. After that, 0.001 worth 0.01 is excluded, while 0.001 worth 0.05 is
        // kept, because five paise is more than one.
        if (g.godownName.empty()) recon.push_back(rowOf(g));
        else if (std::abs(q) <= 0.001 && (g.value.empty() || std::llabs(paiseOf(g.value)) <= 1)) excluded.push_back(rowOf(g));
        else located.push_back(rowOf(g));
      }
      // At least one row a page: with a size of zero the page would stay empty while has_more
      // stayed true, and a client paging on would never finish.
      const std::int64_t pageSize = std::max<std::int64_t>(1, cloud->stockItemGodownPage);
      for (std::int64_t i = offset; i < std::int64_t(located.size()) && i < offset + pageSize; ++i) rows.push_back(located[size_t(i)]);
      // Switch: slips in a row that carries another item's GUID. It runs after the values were
      // summed, so the residual is untouched; with nothing excluded a small row is made up for it.
      if (cloud->stockItemClosing.otherItemRow) {
        Json other = excluded.empty() ? Json{{"company_guid", company}, {"is_valuation_adjustment", false}, {"quantity_available", true},
                                             {"exact_decimal", {{"quantity", "0.001"}}}}
                                      : excluded.front();
        other["item_guid"] = "another-item";
        excluded.push_back(std::move(other));
      }
      Json godowns = scope;
      // With the switch on, the echoed offset is 10 although the rows still start at the offset
      // that was asked for.
      godowns["offset"] = cloud->stockItemClosing.offsetTen ? 10 : offset;
      godowns["page_size"] = pageSize;
      godowns["total_rows"] = std::int64_t(located.size());
      godowns["rows"] = std::move(rows);
      godowns["reconciliation_rows"] = std::move(recon);
      godowns["excluded_rows"] = std::move(excluded);
      // With five located rows and a page of two, offset 2 gives 4 < 5 and more to come, while
      // offset 4 gives 6 and the end. Reconciliation and excluded rows are not paged and not
      // counted.
      godowns["has_more"] = offset + pageSize < std::int64_t(located.size());
      // What the rows' rounding leaves of the item's own value.
      if (it->value) godowns["exact_decimal"] = Json{{"rounding_residual", moneyText(paiseOf(*it->value) - rounded)}};

      // Switch: puts a digit-grouped text where a plain decimal belongs. A null closing is left
      // alone, as there is no quantity to replace.
      if (cloud->stockItemClosing.groupedQuantity && closing.is_object()) closing["exact_decimal"]["quantity"] = "1,200";
      Json data = scope;
      data["question_id"] = "stock.item_closing.v1";
      data["presentation"] = presentation();
      data["context"] = scope;
      data["context"]["item_name"] = it->name;
      data["context"]["display_unit"] = it->unit;
      // No company row, or a row without a name, gives an empty company name and not a refusal.
      const auto name = stored_rows::textRows(conn, "SELECT row->>'company_name' FROM ingest_companies WHERE company_guid = $1 LIMIT 1", {company});
      data["context"]["company_name"] = name.empty() ? std::string() : name[0][0].value_or("");
      data["locations"] = Json{{"closing", std::move(closing)}, {"godowns", std::move(godowns)}};
      data["integrated_inventory"] = true;
      data["information"] = Json{{"basis", "The closing is the stored closing on or before the day, moved by the stock lines after it."},
                                 {"valuation", "Values are at the item's cost rate."}};
      r->replyJson(200, Json{{"ok", true}, {"data", std::move(data)}});
    } catch (const IngestRefusalError& e) {
      // Carries the status and code of the refusal through, for instance the 422 of
      // stockDateInBooks. Other exceptions are not caught here.
      r->replyJson(e.status, refusal(e.code, e.what()));
    }
  });
}

}  // namespace cloud_standin
