#include "standins/cloud/ingest/stock_shelf.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/workspace_routes.h"
#include "core/reply_check.h"

#include <QDate>
#include <libpq-fe.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace cloud_standin {

// Named, not anonymous: the folder is built as one unit with the ingest store's own helpers.
namespace stock_shelf_sql {

Json shelfRefusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

struct Rows {
  PGresult* res = nullptr;
  ~Rows() {
    if (res) PQclear(res);
  }
  int count() const { return PQntuples(res); }
  bool null(int r, int c) const { return PQgetisnull(res, r, c); }
  std::string text(int r, int c) const { return std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)); }
};

std::unique_ptr<Rows> query(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  auto r = std::make_unique<Rows>();
  r->res = PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r->res) != PGRES_TUPLES_OK) {
    const char* primary = PQresultErrorField(r->res, PG_DIAG_MESSAGE_PRIMARY);
    throw IngestRefusalError(500, "database_error", primary ? primary : PQerrorMessage(conn));
  }
  return r;
}

// A number field of a stored row as numeric; null unless it was stored as a number.
std::string num(const char* alias, const char* field) {
  const std::string at = std::string(alias) + ".row->'" + field + "'";
  return "CASE WHEN jsonb_typeof(" + at + ") = 'number' THEN (" + alias + ".row->>'" + field + "')::numeric END";
}

// A numeric column's text as a JSON number (null for SQL null).
Json number(const Rows& r, int row, int col) {
  if (r.null(row, col)) return nullptr;
  return std::strtod(r.text(row, col).c_str(), nullptr);
}

Json textOrNull(const Rows& r, int row, int col) {
  if (r.null(row, col)) return nullptr;
  return r.text(row, col);
}

std::string readableDay(const std::string& ymd) {
  const QDate d = QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd"));
  return d.isValid() ? d.toString(QStringLiteral("dd-MMM-yyyy")).toStdString() : ymd;
}

// One item row of a reply: columns guid, name, unit, group, quantity, value, rate from `first`.
Json itemRow(const Rows& r, int i, int first) {
  Json row = Json::object();
  row["item_guid"] = textOrNull(r, i, first);
  row["name"] = textOrNull(r, i, first + 1);
  row["unit"] = textOrNull(r, i, first + 2);
  row["stock_group"] = textOrNull(r, i, first + 3);
  row["quantity"] = number(r, i, first + 4);
  row["value"] = number(r, i, first + 5);
  if (!r.null(i, first + 5))
    row["exact_decimal"] = Json{{"value", number(r, i, first + 5)}, {"text", r.text(i, first + 5)}};
  row["rate"] = number(r, i, first + 6);
  return row;
}

// The closing day a request reads from one closing table: the latest stored on or before its month end.
const char* const kItemDay =
    "SELECT max(row->>'closing_date') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'stock_item_closing_balance'"
    " AND row->>'closing_date' <= $2";
const char* const kGodownDay =
    "SELECT max(row->>'as_on_date') FROM ingest_rows WHERE company_guid = $1 AND tbl = 'godown_stock_closing'"
    " AND row->>'as_on_date' <= $2";

}  // namespace stock_shelf_sql

using namespace stock_shelf_sql;

std::string StockShelf::monthEndOnOrBefore(const std::string& ymd) {
  if (ymd.size() != 8) return {};
  const QDate d = QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd"));
  if (!d.isValid()) return {};
  const QDate end = d.day() == d.daysInMonth() ? d : QDate(d.year(), d.month(), 1).addDays(-1);
  return end.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

Json StockShelf::items(const StockShelfAsk& ask) {
  const std::string monthEnd = monthEndOnOrBefore(ask.asOnYmd);
  const auto day = query(conn_, kItemDay, {ask.company, monthEnd});
  Json out{{"company_guid", ask.company}, {"as_on_date", ask.asOnYmd}, {"export_mode", true}};
  Json rows = Json::array();
  std::int64_t matched = 0;
  if (!day->null(0, 0)) {
    const std::string closing = day->text(0, 0);
    out["closing_date"] = closing;
    const auto r = query(conn_,
                         "WITH c AS (SELECT c.scope AS guid, " + num("c", "closing_balance") + " AS q, " +
                             num("c", "closing_value") + " AS v, " + num("c", "closing_rate") +
                             " AS rate FROM ingest_rows c WHERE c.company_guid = $1"
                             " AND c.tbl = 'stock_item_closing_balance' AND c.row->>'closing_date' = $2)"
                             " SELECT c.guid, s.row->>'name', s.row->>'base_units', s.row->>'parent', c.q, c.v, c.rate,"
                             " count(*) OVER () FROM c LEFT JOIN ingest_rows s ON s.company_guid = $1"
                             " AND s.tbl = 'stock_items' AND s.key = c.guid"
                             " WHERE $3 = '' OR strpos(lower(coalesce(s.row->>'name', '')), lower($3)) > 0"
                             " ORDER BY c.v DESC NULLS LAST, s.row->>'name', c.guid COLLATE \"default\" OFFSET $4 LIMIT $5",
                         {ask.company, closing, ask.search, std::to_string(ask.offset), std::to_string(ask.limit + 1)});
    for (int i = 0; i < r->count() && i < ask.limit; ++i) rows.push_back(itemRow(*r, i, 0));
    matched = r->count() > 0 ? std::atoll(r->text(0, 7).c_str()) : 0;
    if (closing != ask.asOnYmd) out["value_note"] = "Month-end closing of " + readableDay(closing) + ".";
  } else {
    out["closing_date"] = nullptr;
  }
  out["has_more"] = ask.offset + std::int64_t(rows.size()) < matched;
  out["matched_item_count"] = matched;
  // The whole list's value: known only when every row has one.
  if (out["closing_date"].is_null()) {
    out["value_state"] = "unavailable";
  } else {
    double total = 0;
    bool unknown = false;
    for (const Json& row : rows) {
      if (row["value"].is_number())
        total += row["value"].get<double>();
      else
        unknown = true;
    }
    const Json sum = std::round(total * 100) / 100;
    out["value_state"] = unknown ? "partial" : sum == 0 ? "zero" : "ready";
    out[unknown ? "known_value_subtotal" : "total_value"] = sum;
  }
  out["rows"] = std::move(rows);
  return out;
}

Json StockShelf::godownItems(const StockShelfAsk& ask) {
  const std::string monthEnd = monthEndOnOrBefore(ask.asOnYmd);
  const auto day = query(conn_, kGodownDay, {ask.company, monthEnd});
  Json out{{"company_guid", ask.company}, {"as_on_date", ask.asOnYmd}, {"godown_guid", ask.godownGuid}};
  Json rows = Json::array();
  std::int64_t matched = 0;
  if (!day->null(0, 0)) {
    const std::string closing = day->text(0, 0);
    out["closing_date"] = closing;
    // The batches name their godown and item; the godown is found by its name, the item by its GUID when
    // the row carries one, else by its name.
    const auto r = query(
        conn_,
        "WITH g AS (SELECT row->>'name' AS name FROM ingest_rows WHERE company_guid = $1 AND tbl = 'godowns'"
        " AND key = $3 LIMIT 1),"
        " b AS (SELECT b.row->>'stock_item_name' AS item, max(b.row->>'stock_item_guid') AS guid, sum(" +
            num("b", "quantity") + ") AS q, sum(" + num("b", "amount") + ") AS v, max(" + num("b", "rate") +
            ") AS rate FROM ingest_rows b JOIN g ON g.name = b.row->>'godown_name' WHERE b.company_guid = $1"
            " AND b.tbl = 'godown_stock_closing' AND b.row->>'as_on_date' = $2 GROUP BY 1)"
            " SELECT coalesce(b.guid, s.key), b.item, s.row->>'base_units', s.row->>'parent', b.q, b.v,"
            " CASE WHEN b.q <> 0 AND b.v IS NOT NULL THEN round(b.v / b.q, 4) ELSE b.rate END, count(*) OVER ()"
            " FROM b LEFT JOIN LATERAL (SELECT key, row FROM ingest_rows s WHERE s.company_guid = $1"
            " AND s.tbl = 'stock_items' AND s.row->>'name' = b.item ORDER BY key COLLATE \"default\" LIMIT 1) s ON true"
            " WHERE $4 = '' OR strpos(lower(coalesce(b.item, '')), lower($4)) > 0"
            " ORDER BY b.v DESC NULLS LAST, b.item OFFSET $5 LIMIT $6",
        {ask.company, closing, ask.godownGuid, ask.search, std::to_string(ask.offset), std::to_string(ask.limit + 1)});
    for (int i = 0; i < r->count() && i < ask.limit; ++i) rows.push_back(itemRow(*r, i, 0));
    matched = r->count() > 0 ? std::atoll(r->text(0, 7).c_str()) : 0;
  } else {
    out["closing_date"] = nullptr;
  }
  out["has_more"] = ask.offset + std::int64_t(rows.size()) < matched;
  out["matching_rows"] = matched;
  out["rows"] = std::move(rows);
  return out;
}

Json StockShelf::godowns(const StockShelfAsk& ask) {
  const std::string monthEnd = monthEndOnOrBefore(ask.asOnYmd);
  const auto day = query(conn_, kGodownDay, {ask.company, monthEnd});
  Json out{{"company_guid", ask.company}, {"as_on_date", ask.asOnYmd}, {"offset", ask.offset}, {"page_size", ask.limit}};
  Json rows = Json::array();
  std::int64_t total = 0;
  if (!day->null(0, 0)) {
    const auto r = query(conn_,
                         "WITH t AS (SELECT b.row->>'godown_name' AS name, sum(" + num("b", "amount") +
                             ") AS v FROM ingest_rows b WHERE b.company_guid = $1 AND b.tbl = 'godown_stock_closing'"
                             " AND b.row->>'as_on_date' = $2 GROUP BY 1)"
                             " SELECT g.key, t.name, t.v, count(*) OVER () FROM t JOIN ingest_rows g"
                             " ON g.company_guid = $1 AND g.tbl = 'godowns' AND g.row->>'name' = t.name"
                             " WHERE $3 = '' OR strpos(lower(t.name), lower($3)) > 0"
                             " ORDER BY lower(t.name), g.key COLLATE \"default\" OFFSET $4 LIMIT $5",
                         {ask.company, day->text(0, 0), ask.search, std::to_string(ask.offset),
                          std::to_string(ask.limit)});
    for (int i = 0; i < r->count(); ++i)
      rows.push_back(Json{{"godown_guid", textOrNull(*r, i, 0)}, {"name", textOrNull(*r, i, 1)}, {"value", number(*r, i, 2)}});
    total = r->count() > 0 ? std::atoll(r->text(0, 3).c_str()) : 0;
    out["closing_date"] = day->text(0, 0);
  } else {
    out["closing_date"] = nullptr;
  }
  out["has_more"] = ask.offset + std::int64_t(rows.size()) < total;
  out["total"] = total;
  out["rows"] = std::move(rows);
  return out;
}

namespace stock_shelf_sql {

enum class Call { Items, GodownItems, Godowns };

// The request's arguments, or a refusal to send.
std::optional<std::pair<int, Json>> readAsk(const Json& body, Call call, std::int64_t cap, StockShelfAsk& ask) {
  const auto bad = [](const std::string& message) {
    return std::optional<std::pair<int, Json>>(std::pair{400, shelfRefusal("invalid_request", message)});
  };
  const std::optional<QString> company = json::string(body, "companyGuid");
  if (!company || company->isEmpty()) return bad("companyGuid is required.");
  ask.company = company->toStdString();
  const std::optional<QString> day = json::string(body, "asOnDate");
  ask.asOnYmd = day ? day->toStdString() : std::string();
  if (StockShelf::monthEndOnOrBefore(ask.asOnYmd).empty()) return bad("asOnDate must be a date as yyyyMMdd.");
  if (call == Call::GodownItems && json::present(body, "godownGuid")) {
    // Without a godown the export lists the godowns themselves.
    const std::optional<QString> godown = json::string(body, "godownGuid");
    if (!godown || godown->isEmpty()) return bad("godownGuid is required.");
    ask.godownGuid = godown->toStdString();
  }
  if (json::has(body, "search") && !body["search"].is_null()) {
    const std::optional<QString> search = json::string(body, "search");
    if (!search) return bad("search must be a text.");
    ask.search = search->trimmed().toStdString();
  }
  ask.offset = 0;
  if (json::has(body, "offset") && !body["offset"].is_null()) {
    const std::optional<qint64> offset = json::integer(body, "offset");
    if (!offset || *offset < 0) return bad("offset must be a whole number, 0 or more.");
    ask.offset = *offset;
  }
  ask.limit = cap;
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
                       const std::string holder = cloud->store->holderOf(ask.company);
                       if (!holder.empty() && holder != request.header("x-account-id").toStdString()) {
                         r->replyJson(403, shelfRefusal("company_not_in_workspace",
                                                   "This company is not in the selected workspace."));
                         return;
                       }
                       try {
                         StockShelf shelf(cloud->store->connection());
                         const Json body = request.json();
                         Json data = call == Call::Items ? shelf.items(ask)
                                     : call == Call::GodownItems
                                         ? Json{{"answer", ask.godownGuid.empty()
                                                               ? stockMoneyGodowns(cloud->store->connection(), ask.company,
                                                                                   ask.asOnYmd, body)
                                                               : shelf.godownItems(ask)}}
                                         : Json{{"answer", shelf.godowns(ask)}};
                         if (call == Call::GodownItems) {
                           if (!ask.godownGuid.empty()) completeStockMoneyAnswer(data["answer"], body, "godown");
                           data["presentation"] = Json::object();
                         }
                         if (call == Call::Godowns) {
                           // The shelf's page by name, with the keys of a godown ranking.
                           Json& a = data["answer"];
                           a["view"] = "godowns";
                           a["search"] = json::member(body, "search").is_string() ? body["search"] : Json("");
                           a["godown_guid"] = nullptr;
                           a["reconciliation_rows"] = Json::array();
                           const Json count = a["total"];  // a copy: a new key moves the members
                           a["matching_rows"] = count;
                           a["total_rows"] = count;
                           a["full_export"] = false;
                           std::int64_t rank = ask.offset;
                           for (Json& row : a["rows"]) {
                             row["rank"] = ++rank;
                             if (row["value"].is_number()) row["exact_decimal"] = Json{{"value", json::toStd(json::textForm(row["value"]))}};
                           }
                           data["presentation"] = Json::object();
                         }
                         // The request's own search and offset, as sent.
                         if (call == Call::Items)
                           for (const char* key : {"search", "offset"})
                             if (const Json* v = json::find(body, key)) data[key] = *v;
                         r->replyJson(200, Json{{"ok", true}, {"data", std::move(data)}});
                       } catch (const IngestRefusalError& e) {
                         r->replyJson(e.status, shelfRefusal(e.code, e.what()));
                       }
                     });
  };
  route("getFinalStockMoneyItemsExport", Call::Items);
  route("exportFinalStockMoneyGodowns", Call::GodownItems);
  route("getFinalStockMoneyGodowns", Call::Godowns);
}

}  // namespace cloud_standin
