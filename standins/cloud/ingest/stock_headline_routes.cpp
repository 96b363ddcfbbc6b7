#include "standins/cloud/ingest/stock_headline_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/workspace_routes.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace cloud_standin {

namespace stock_headline_sql {

Json headlineRefusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

struct Result {
  PGresult* res = nullptr;
  ~Result() {
    if (res) PQclear(res);
  }
  int count() const { return PQntuples(res); }
  bool null(int r, int c) const { return PQgetisnull(res, r, c); }
  std::string text(int r, int c) const { return std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)); }
};

std::unique_ptr<Result> run(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  auto r = std::make_unique<Result>();
  r->res = PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r->res) != PGRES_TUPLES_OK) {
    const char* primary = PQresultErrorField(r->res, PG_DIAG_MESSAGE_PRIMARY);
    throw IngestRefusalError(500, "database_error", primary ? primary : PQerrorMessage(conn));
  }
  return r;
}

// The closings of the day a request reads: the latest stored on or before the day's month end, valued
// at each item's cost rate, largest first. Columns: guid, name, unit, quantity, value (2 decimals).
const char* const kClosings =
    "WITH d AS (SELECT max(row->>'closing_date') AS day FROM ingest_rows WHERE company_guid = $1"
    "  AND tbl = 'stock_item_closing_balance' AND row->>'closing_date' <= $2),"
    " c AS (SELECT c.scope AS guid,"
    "  CASE WHEN jsonb_typeof(c.row->'closing_balance') = 'number' THEN (c.row->>'closing_balance')::numeric END AS q,"
    "  CASE WHEN jsonb_typeof(c.row->'closing_value') = 'number' THEN round((c.row->>'closing_value')::numeric, 2) END AS v"
    "  FROM ingest_rows c, d WHERE c.company_guid = $1 AND c.tbl = 'stock_item_closing_balance'"
    "  AND c.row->>'closing_date' = d.day)"
    " SELECT c.guid, s.row->>'name', s.row->>'base_units', c.q, c.v FROM c LEFT JOIN ingest_rows s"
    "  ON s.company_guid = $1 AND s.tbl = 'stock_items' AND s.key = c.guid"
    " WHERE c.v IS NOT NULL AND c.v <> 0"
    " ORDER BY c.v DESC, s.row->>'name', c.guid COLLATE \"default\"";

struct Closing {
  std::string guid, name, unit, valueText;
  std::optional<double> quantity;
  double value = 0;
};

std::vector<Closing> closings(pg_conn* conn, const std::string& company, const std::string& day) {
  const auto r = run(conn, kClosings, {company, StockShelf::monthEndOnOrBefore(day)});
  std::vector<Closing> out;
  for (int i = 0; i < r->count(); ++i) {
    Closing c{r->text(i, 0), r->null(i, 1) ? std::string() : r->text(i, 1), r->null(i, 2) ? std::string() : r->text(i, 2),
              r->text(i, 4), std::nullopt, std::strtod(r->text(i, 4).c_str(), nullptr)};
    if (!r->null(i, 3)) c.quantity = std::strtod(r->text(i, 3).c_str(), nullptr);
    out.push_back(std::move(c));
  }
  return out;
}

// The sum of the values in paise, written back as a decimal text: no float drift in the headline.
std::string total(const std::vector<Closing>& rows) {
  long long paise = 0;
  for (const Closing& c : rows) paise += std::llround(c.value * 100);
  const bool negative = paise < 0;
  const unsigned long long a = negative ? 0ull - static_cast<unsigned long long>(paise) : static_cast<unsigned long long>(paise);
  std::string cents = std::to_string(a % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return (negative ? "-" : "") + std::to_string(a / 100) + "." + cents;
}

Json headline(const std::vector<Closing>& rows, const std::string& company, const std::string& day) {
  const bool any = !rows.empty();
  return Json{{"calculation_id", "stock.headline.v1"},
              {"company_guid", company},
              {"as_on_date", day},
              {"basis", any ? "inventory" : "unavailable"},
              {"state", any ? "ready" : "unavailable"},
              {"value_available", any},
              {"tags", Json{{"valuation", "cost"}}},
              {"information", any ? "Stock items at their cost rate, all godowns." : "No stock on hand on this date."},
              {"exact_decimal", {{"value", any ? Json(total(rows)) : Json()}}}};
}

Json items(const std::vector<Closing>& rows, const std::string& company, const std::string& day, std::int64_t offset,
           std::int64_t pageSize) {
  Json list = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(rows.size()) && i < offset + pageSize; ++i) {
    const Closing& c = rows[size_t(i)];
    list.push_back(Json{{"item_guid", c.guid}, {"name", c.name}, {"unit", c.unit},
                        {"quantity", c.quantity ? Json(*c.quantity) : Json()}, {"exact_decimal", {{"value", c.valueText}}}});
  }
  double sum = 0;
  for (const Closing& c : rows) sum += c.value;
  Json concentration{{"state", rows.size() >= 2 && sum > 0 ? "ready" : "not_enough_items"}, {"top_count", 2}};
  if (rows.size() >= 2 && sum > 0)
    concentration["share_percent"] = std::round((rows[0].value + rows[1].value) / sum * 10000) / 100;
  return Json{{"company_guid", company}, {"as_on_date", day}, {"rows", std::move(list)},
              {"total_item_count", std::int64_t(rows.size())}, {"concentration", std::move(concentration)}};
}

}  // namespace stock_headline_sql

std::optional<std::string> stockHeadlineValue(pg_conn* conn, const std::string& company, const std::string& day) {
  const auto rows = stock_headline_sql::closings(conn, company, day);
  if (rows.empty()) return std::nullopt;
  return stock_headline_sql::total(rows);
}

void registerStockHeadlineRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using namespace stock_headline_sql;
  const auto route = [&standin, cloud](const char* name, bool isHeadline) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [cloud, isHeadline](const RecordedRequest& request, std::shared_ptr<Responder> r) {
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
                       if (!company || company->isEmpty() || !day || StockShelf::monthEndOnOrBefore(day->toStdString()).empty()) {
                         r->replyJson(400, headlineRefusal("invalid_request", "companyGuid and asOnDate (yyyyMMdd) are required."));
                         return;
                       }
                       std::int64_t offset = 0, pageSize = 50;
                       if (!isHeadline) {
                         const std::optional<qint64> o = json::integer(body, "offset"), p = json::integer(body, "pageSize");
                         if ((json::has(body, "offset") && (!o || *o < 0)) || (json::has(body, "pageSize") && (!p || *p < 1 || *p > 500))) {
                           r->replyJson(400, headlineRefusal("invalid_request", "offset and pageSize must be whole numbers."));
                           return;
                         }
                         if (o) offset = *o;
                         if (p) pageSize = *p;
                       }
                       const std::string holder = cloud->store->holderOf(company->toStdString());
                       if (!holder.empty() && holder != request.header("x-account-id").toStdString()) {
                         r->replyJson(403, headlineRefusal("company_not_in_workspace",
                                                           "This company is not in the selected workspace."));
                         return;
                       }
                       try {
                         const auto rows = closings(cloud->store->connection(), company->toStdString(), day->toStdString());
                         Json data = isHeadline ? headline(rows, company->toStdString(), day->toStdString())
                                                : items(rows, company->toStdString(), day->toStdString(), offset, pageSize);
                         if (!isHeadline && !cloud->stockItemsEchoCompany.empty())
                           data["company_guid"] = cloud->stockItemsEchoCompany;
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
