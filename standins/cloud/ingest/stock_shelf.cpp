/*
 * Answers three POST routes about the stock a company holds on a given day: its items, the items
 * of one godown, or the godowns themselves. A handler checks workspace membership, turns the JSON
 * body into a StockShelfAsk, checks who holds the company, and only then reads through the store's
 * connection. StockShelf takes its rows from stockItemsOn and godownStockOn, filters them by name,
 * cuts them to offset and limit, and adds totals with a state telling whether some value is
 * missing. Refusals raised while reading travel as IngestRefusalError and become the same error
 * envelope as those found earlier.
 */
#include "standins/cloud/ingest/stock_shelf.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_item_closing_route.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/workspace_routes.h"
#include "core/reply_check.h"

#include <QDate>
#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <cstdlib>
#include <vector>

namespace cloud_standin {

// Named, not anonymous: the folder is built as one unit with the ingest store's own helpers.
namespace stock_shelf_sql {

// The one shape for errors made here. The HTTP status isn't part of it, so callers pass that
// separately to replyJson.
Json shelfRefusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// Owns one libpq result and clears it on destruction, including when query throws. It is handed
// around by unique_ptr because a plain copy would clear the same result twice. text() copies the
// bytes out, so its strings outlive the result, and it gives an empty string for SQL NULL; call
// null() first where the two differ.
struct Rows {
  PGresult* res = nullptr;
  ~Rows() {
    if (res) PQclear(res);
  }
  int count() const { return PQntuples(res); }
  bool null(int r, int c) const { return PQgetisnull(res, r, c); }
  std::string text(int r, int c) const { return std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)); }
};

// Runs one statement with its parameters bound as text, $1 being params[0], and returns the rows
// or throws a 500 refusal. The pointers in values borrow from params, which must stay unchanged
// until PQexecParams returns. An SQL NULL can't be passed this way, only an empty string. A
// statement that yields no row set, such as a plain UPDATE, also counts as a failure, since only
// PGRES_TUPLES_OK is accepted.
std::unique_ptr<Rows> query(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  auto r = std::make_unique<Rows>();
  r->res = PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r->res) != PGRES_TUPLES_OK) {
    // The primary field may be null, for instance when the connection itself failed, so the
    // connection's own message stands in for it.
    const char* primary = PQresultErrorField(r->res, PG_DIAG_MESSAGE_PRIMARY);
    throw IngestRefusalError(500, "database_error", primary ? primary : PQerrorMessage(conn));
  }
  return r;
}

}  // namespace stock_shelf_sql

using namespace stock_shelf_sql;

// Gives the last day of the month if ymd is one, else the last day of the month before: 20240229
// stays, 20240315 goes to 1 March less a day, 20240229, and 20240115 crosses the year to 20231231.
// A text that isn't eight characters long or isn't a real date gives an empty string, which
// readAsk uses as its date check.
std::string StockShelf::monthEndOnOrBefore(const std::string& ymd) {
  if (ymd.size() != 8) return {};
  const QDate d = QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd"));
  if (!d.isValid()) return {};
  const QDate end = d.day() == d.daysInMonth() ? d : QDate(d.year(), d.month(), 1).addDays(-1);
  return end.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

namespace stock_shelf_sql {

// Each item's group and cost rate (its latest closing rate on or before the day, else its first after).
struct ItemFacts {
  std::string group;
  std::optional<std::string> rate;
};
// Joins two reads by item key. Because out[...] creates missing entries, an item with a rate but
// no stock_items row still appears, with an empty group, and an item with no numeric closing rate
// keeps rate unset. DISTINCT ON keeps the first row of each scope, so the ORDER BY makes the
// choice: for day 20240315 and closings at 20240131, 20240229 and 20240331 it takes 20240229; with
// only 20240430 and 20240331 it takes 20240331. Dates compare as text, which works because
// yyyyMMdd sorts by time.
std::map<std::string, ItemFacts> itemFacts(pg_conn* conn, const std::string& company, const std::string& day) {
  std::map<std::string, ItemFacts> out;
  const auto groups = query(conn, "SELECT key, row->>'parent' FROM books_stored($1, 'stock_items')", {company});
  for (int i = 0; i < groups->count(); ++i) out[groups->text(i, 0)].group = groups->null(i, 1) ? std::string() : groups->text(i, 1);
  const auto rates = query(conn,
                           "SELECT DISTINCT ON (scope) scope, (row->>'closing_rate') FROM books_stored($1,"
                           " 'stock_item_closing_balance') WHERE jsonb_typeof(row->'closing_rate') = 'number'"
                           " ORDER BY scope, (row->>'closing_date' <= $2) DESC,"
                           " CASE WHEN row->>'closing_date' <= $2 THEN row->>'closing_date' END DESC NULLS LAST, row->>'closing_date'",
                           {company, day});
  for (int i = 0; i < rates->count(); ++i) out[rates->text(i, 0)].rate = rates->text(i, 1);
  return out;
}

// An item row from texts: quantity and value as numbers, the value's exact text beside it.
Json itemRowOf(const std::string& guid, const std::string& name, const std::string& unit, const std::string& group,
               const std::optional<std::string>& quantity, const std::optional<std::string>& value, Json rate) {
  // Empty guid, unit or group texts become JSON null, as do an absent quantity or value, so a
  // reader can tell "not known" from zero.
  Json row = Json::object();
  row["item_guid"] = guid.empty() ? Json() : Json(guid);
  row["name"] = name;
  row["unit"] = unit.empty() ? Json() : Json(unit);
  row["stock_group"] = group.empty() ? Json() : Json(group);
  row["quantity"] = quantity ? Json(std::strtod(quantity->c_str(), nullptr)) : Json();
  row["value"] = value ? Json(std::strtod(value->c_str(), nullptr)) : Json();
  // A double may not hold every digit of the stored decimal, so the text is carried too. The key
  // is left out altogether when there is no value.
  if (value) row["exact_decimal"] = Json{{"value", std::strtod(value->c_str(), nullptr)}, {"text", *value}};
  row["rate"] = std::move(rate);
  return row;
}

// An empty search matches every name; otherwise it is a substring test that ignores case, done in
// QString so that letters outside ASCII fold as well.
bool nameHolds(const std::string& name, const std::string& search) {
  return search.empty() || QString::fromStdString(name).contains(QString::fromStdString(search), Qt::CaseInsensitive);
}

// Largest value first, no value last, then by name.
template <typename Row>
void byValue(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // Minus infinity puts a missing value below even the most negative known one. Row needs an
    // optional text value and a name.
    const double va = a.value ? std::strtod(a.value->c_str(), nullptr) : -INFINITY, vb = b.value ? std::strtod(b.value->c_str(), nullptr) : -INFINITY;
    return va != vb ? va > vb : a.name < b.name;
  });
}

}  // namespace stock_shelf_sql

// Every list reads the day asked: the items by the stock headline's reading, the godowns by the one godown
// reading (the closing on or before the day, then the stock lines after it).
Json StockShelf::items(const StockShelfAsk& ask) {
  Json out{{"company_guid", ask.company}, {"as_on_date", ask.asOnYmd}, {"export_mode", true}, {"closing_date", ask.asOnYmd}};
  const std::map<std::string, ItemFacts> facts = itemFacts(conn_, ask.company, ask.asOnYmd);
  struct Row {
    StockItemOn item;
    std::string name;
    std::optional<std::string> value;
  };
  std::vector<Row> matching;
  std::vector<BelowZeroHolding> below;
  for (StockItemOn& i : stockItemsOn(conn_, ask.company, ask.asOnYmd)) {
    // Collected before the search is applied, so the notes cover holdings the search hides. The
    // value goes in as whole paise, -12.50 becoming -1250, and a missing one as 0.
    if (i.quantity && i.quantity->starts_with('-'))
      below.push_back({i.guid, i.guid, i.value ? std::llround(std::strtod(i.value->c_str(), nullptr) * 100) : 0});
    // Items with no quantity on the day are dropped here and count neither as rows nor as matches.
    if (i.quantity && nameHolds(i.name, ask.search)) matching.push_back({i, i.name, i.value});
  }
  byValue(matching);
  Json rows = Json::array();
  // Sorting comes before this cut, so consecutive offsets walk one ranking. An offset past the end
  // simply yields no rows.
  for (std::int64_t k = ask.offset; k < std::int64_t(matching.size()) && k < ask.offset + ask.limit; ++k) {
    const StockItemOn& i = matching[size_t(k)].item;
    const auto f = facts.find(i.guid);
    const std::optional<std::string> rate = f == facts.end() ? std::nullopt : f->second.rate;
    rows.push_back(itemRowOf(i.guid, i.name, i.unit, f == facts.end() ? std::string() : f->second.group, i.quantity, i.value,
                             rate ? Json(std::strtod(rate->c_str(), nullptr)) : Json()));
  }
  const std::int64_t matched = std::int64_t(matching.size());
  // With 5 matches and a limit of 2, offset 2 gives 2 + 2 < 5, so more follow; offset 4 gives 4 +
  // 1 = 5, so none do.
  out["has_more"] = ask.offset + std::int64_t(rows.size()) < matched;
  out["matched_item_count"] = matched;
  // The whole list's value: known only when every row has one.
  double total = 0;
  bool unknown = false;
  // Adds up the rows just cut by offset and limit. A row whose value is null adds nothing but
  // marks the sum as incomplete.
  for (const Json& row : rows) {
    if (row["value"].is_number())
      total += row["value"].get<double>();
    else
      unknown = true;
  }
  const Json sum = std::round(total * 100) / 100;
  // Missing values outrank a zero sum. Rows worth 100.25 and null give "partial" with
  // known_value_subtotal 100.25, never total_value; no rows at all give "zero" with total_value 0.
  out["value_state"] = unknown ? "partial" : sum == 0 ? "zero" : "ready";
  out[unknown ? "known_value_subtotal" : "total_value"] = sum;
  out["rows"] = std::move(rows);
  putBelowZeroNotes(out, below, "item_guid", true);
  return out;
}

Json StockShelf::godownItems(const StockShelfAsk& ask) {
  Json out{{"company_guid", ask.company}, {"as_on_date", ask.asOnYmd}, {"godown_guid", ask.godownGuid}, {"closing_date", ask.asOnYmd}};
  const std::map<std::string, ItemFacts> facts = itemFacts(conn_, ask.company, ask.asOnYmd);
  std::vector<ItemGodownOn> matching;
  std::vector<BelowZeroHolding> below;
  // The godown's whole value, whatever the search: of the items with a cost rate, the others' places apart.
  std::int64_t known = 0, held = 0, pending = 0;
  Json pendingRows = Json::array();
  for (ItemGodownOn& g : godownStockOn(conn_, ask.company, ask.asOnYmd)) {
    // A godown without a guid is addressed by its name, so godownGuid in the request may hold
    // either.
    if ((g.godownGuid.empty() ? g.godownName : g.godownGuid) != ask.godownGuid) continue;
    // Each holding is rounded to whole paise before it is added, so the total is exact integer
    // arithmetic and equals the sum of the rounded holdings.
    const std::int64_t paise = g.value.empty() ? 0 : std::llround(std::strtod(g.value.c_str(), nullptr) * 100);
    ++held;
    known += paise;
    if (g.value.empty()) ++pending, pendingRows.push_back(stockCostPendingRow(ask.company, g));
    if (g.quantity.starts_with('-')) below.push_back({g.itemGuid, g.itemGuid, paise});
    // Must stay the last use of g in the loop, since it moves the row away; the pending and
    // below-zero entries above still read it.
    if (nameHolds(g.itemName, ask.search)) matching.push_back(std::move(g));
  }
  // Writes paise as rupees with two decimals: 5 becomes "0.05" and -1234 becomes "-12.34". The
  // sign is split off first, and the negation is done unsigned so that the smallest 64-bit number
  // doesn't overflow.
  const auto rupees = [](std::int64_t p) {
    const std::uint64_t a = p < 0 ? 0ull - std::uint64_t(p) : std::uint64_t(p);
    std::string cents = std::to_string(a % 100);
    if (cents.size() < 2) cents = "0" + cents;
    return (p < 0 ? "-" : "") + std::to_string(a / 100) + "." + cents;
  };
  out[pending == 0 ? "total_value" : "known_value"] = rupees(known);
  out["total_value_available"] = pending == 0;
  // A godown with no holdings gives "zero" and a total of "0.00", while has_available_cost is
  // false because 0 < 0 fails. These figures and total_rows ignore the search; matching_rows
  // further down follows it.
  out["value_state"] = pending > 0 ? "partial" : known == 0 ? "zero" : "ready";
  out["total_rows"] = held;
  out["cost_pending_items"] = pending;
  out["has_available_cost"] = pending < held;
  out["cost_pending_rows"] = std::move(pendingRows);
  if (pending > 0) out["value_note"] = "Some items have no cost rate in the books: their stock is left out of the value, not counted as zero.";
  out["rounding_basis_note"] = "Each item here is its batches in this godown at the item's cost rate, each rounded to the paisa.";
  Json rows = Json::array();
  for (std::int64_t k = ask.offset; k < std::int64_t(matching.size()) && k < ask.offset + ask.limit; ++k) {
    const ItemGodownOn& g = matching[size_t(k)];
    const double q = std::strtod(g.quantity.c_str(), nullptr);
    const std::optional<std::string> value = g.value.empty() ? std::nullopt : std::optional<std::string>(g.value);
    // The rate is worked back from value and quantity to four decimals: 100 over 3 gives 33.3333.
    // It is null without a value or with a zero quantity, which would otherwise divide by zero.
    Json rate = value && q != 0 ? Json(std::round(std::strtod(value->c_str(), nullptr) / q * 10000) / 10000) : Json();
    rows.push_back(itemRowOf(g.itemGuid, g.itemName, g.unit, g.group, g.quantity, value, std::move(rate)));
  }
  const std::int64_t matched = std::int64_t(matching.size());
  out["has_more"] = ask.offset + std::int64_t(rows.size()) < matched;
  out["matching_rows"] = matched;
  out["rows"] = std::move(rows);
  putBelowZeroNotes(out, below, "item_guid", true);
  return out;
}

namespace stock_shelf_sql {

// Tells the shared handler which route it serves. GodownItems and Godowns both answer for one
// godown or for the list of them, depending on whether a godown was named; only Godowns reads
// pageSize.
enum class Call { Items, GodownItems, Godowns };

// The request's arguments, or a refusal to send.
std::optional<std::pair<int, Json>> readAsk(const Json& body, Call call, std::int64_t cap, StockShelfAsk& ask) {
  // Each failed check returns through this with status 400; an empty optional at the end means ask
  // is filled and may be used.
  const auto bad = [](const std::string& message) {
    return std::optional<std::pair<int, Json>>(std::pair{400, shelfRefusal("invalid_request", message)});
  };
  const std::optional<QString> company = json::string(body, "companyGuid");
  if (!company || company->isEmpty()) return bad("companyGuid is required.");
  ask.company = company->toStdString();
  const std::optional<QString> day = json::string(body, "asOnDate");
  // A missing date becomes an empty text and fails the next check. Only the emptiness of the month
  // end matters there: ask keeps the day as sent, so 20240315 is not moved to 20240229.
  ask.asOnYmd = day ? day->toStdString() : std::string();
  if (StockShelf::monthEndOnOrBefore(ask.asOnYmd).empty()) return bad("asOnDate must be a date as yyyyMMdd.");
  if (call != Call::Items && json::present(body, "godownGuid")) {
    // Without a godown the export lists the godowns themselves.
    const std::optional<QString> godown = json::string(body, "godownGuid");
    if (!godown || godown->isEmpty()) return bad("godownGuid is required.");
    ask.godownGuid = godown->toStdString();
  }
  if (json::has(body, "search") && !body["search"].is_null()) {
    const std::optional<QString> search = json::string(body, "search");
    if (!search) return bad("search must be a text.");
    // A search of blanks alone trims to empty and so matches everything.
    ask.search = search->trimmed().toStdString();
  }
  ask.offset = 0;
  if (json::has(body, "offset") && !body["offset"].is_null()) {
    const std::optional<qint64> offset = json::integer(body, "offset");
    if (!offset || *offset < 0) return bad("offset must be a whole number, 0 or more.");
    ask.offset = *offset;
  }
  // The two export calls always get the full cap; Godowns replaces it below with pageSize, or 100
  // if none is sent.
  ask.limit = cap;
  if (json::has(body, "order") && !body["order"].is_null()) {
    const std::optional<QString> order = json::string(body, "order");
    if (!order || (*order != QStringLiteral("value") && *order != QStringLiteral("name")))
      return bad("order must be \"value\" or \"name\".");
    ask.order = order->toStdString();
  }
  if (call == Call::Godowns) {
    ask.limit = 100;
    if (json::has(body, "pageSize") && !body["pageSize"].is_null()) {
      const std::optional<qint64> size = json::integer(body, "pageSize");
      if (!size || *size < 1 || *size > 500) return bad("pageSize must be a whole number from 1 to 500.");
      ask.limit = *size;
    }
  }
  return std::nullopt;
}

}  // namespace stock_shelf_sql

void registerStockShelfRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  // The handler holds its own copy of the shared pointer, so the cloud and its store live as long
  // as the route does.
  const auto route = [&standin, cloud](const char* name, Call call) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [cloud, call](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                       if (!cloud->workspaces) {
                         r->replyJson(403, shelfRefusal("role_restricted", "No workspace is known here."));
                         return;
                       }
                       if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
                         r->replyJson(refused->status, refused->envelope);
                         return;
                       }
                       StockShelfAsk ask;
                       if (const auto bad = readAsk(request.json(), call, cloud->stockExportCap, ask)) {
                         r->replyJson(bad->first, bad->second);
                         return;
                       }
                       // Comes after readAsk because it needs the company. A company with no
                       // recorded holder passes; one held by another account than the x-account-id
                       // header is refused before its books are read.
                       const std::string holder = cloud->store->holderOf(ask.company);
                       if (!holder.empty() && holder != request.header("x-account-id").toStdString()) {
                         r->replyJson(403, shelfRefusal("company_not_in_workspace",
                                                   "This company is not in the selected workspace."));
                         return;
                       }
                       try {
                         // Sits inside the try, ahead of the reads, so an IngestRefusalError it
                         // throws turns into a refusal reply instead of data.
                         stockDateInBooks(cloud->store->connection(), ask.company, ask.asOnYmd);
                         StockShelf shelf(cloud->store->connection());
                         const Json body = request.json();
                         // Godowns gets a null value here and is filled by one of the two blocks
                         // below, depending on whether a godown was named.
                         Json data = call == Call::Items ? shelf.items(ask)
                                     : call == Call::GodownItems
                                         ? Json{{"answer", ask.godownGuid.empty()
                                                               ? stockMoneyGodowns(cloud->store->connection(), ask.company,
                                                                                   ask.asOnYmd, body)
                                                               : shelf.godownItems(ask)}}
                                         : Json();
                         if (call == Call::Godowns && !ask.godownGuid.empty()) {
                           // One godown's items, paged: the whole list read, then cut to the page.
                           StockShelfAsk whole = ask;
                           // Without this reset godownItems would cut its rows by the request's
                           // offset and page size before completeStockMoneyAnswer receives them
                           // along with the body.
                           whole.offset = 0;
                           whole.limit = cloud->stockExportCap;
                           data = Json{{"answer", shelf.godownItems(whole)}, {"presentation", stockMoneyPresentation("godown")}};
                           completeStockMoneyAnswer(data["answer"], body, "godown");
                         }
                         if (call == Call::GodownItems) {
                           if (!ask.godownGuid.empty()) completeStockMoneyAnswer(data["answer"], body, "godown");
                           data["presentation"] = stockMoneyPresentation(ask.godownGuid.empty() ? "godowns" : "godown");
                         }
                         if (call == Call::Godowns && ask.godownGuid.empty()) {
                           // The ranking by value, the whole list read and a page cut from the offset asked.
                           Json whole = body;
                           whole.erase("pageSize");
                           Json a = stockMoneyGodowns(cloud->store->connection(), ask.company, ask.asOnYmd, whole);
                           Json& rows = a["rows"];
                           const std::int64_t matched = std::int64_t(rows.size());
                           // Clamped because erasing beyond the end of the array is undefined. Of
                           // 12 rows, offset 10 and page size 5 leave 2, so has_more is 12 < 12,
                           // false, and next_offset is 12; offset 50 leaves none, also gives
                           // next_offset 12, and is still echoed as 50.
                           const std::int64_t from = std::min(ask.offset, matched);
                           rows.erase(rows.begin(), rows.begin() + from);
                           if (std::int64_t(rows.size()) > ask.limit) rows.erase(rows.begin() + ask.limit, rows.end());
                           const std::int64_t shown = std::int64_t(rows.size());
                           a["company_guid"] = ask.company;
                           a["to_date"] = ask.asOnYmd;
                           a["offset"] = ask.offset;
                           a["page_size"] = ask.limit;
                           a["total"] = matched;
                           a["has_more"] = from + shown < matched;
                           a["next_offset"] = from + shown;
                           a["full_export"] = false;
                           a["godown_guid"] = nullptr;
                           data = Json{{"answer", std::move(a)}, {"presentation", stockMoneyPresentation("godowns")}};
                         }
                         // The request's own search and offset, as sent.
                         if (call == Call::Items)
                           for (const char* key : {"search", "offset"})
                             if (const Json* v = json::find(body, key)) data[key] = *v;
                         r->replyJson(200, Json{{"ok", true}, {"data", std::move(data)}});
                       } catch (const IngestRefusalError& e) {
                         // The status and code are chosen where the refusal is thrown; a failed
                         // query arrives here as 500 with "database_error". Other exception types
                         // are not caught.
                         r->replyJson(e.status, shelfRefusal(e.code, e.what()));
                       }
                     });
  };
  route("getFinalStockMoneyItemsExport", Call::Items);
  route("exportFinalStockMoneyGodowns", Call::GodownItems);
  route("getFinalStockMoneyGodowns", Call::Godowns);
}

}  // namespace cloud_standin
