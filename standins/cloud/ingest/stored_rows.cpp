#include "standins/cloud/ingest/stored_rows.h"

#include "standins/cloud/ingest/ingest_store.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdlib>

namespace stored_rows {

namespace {
struct Result {
  PGresult* res = nullptr;
  ~Result() {
    if (res) PQclear(res);
  }
};

void query(Result& r, pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  r.res = PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r.res) != PGRES_TUPLES_OK) {
    const char* primary = PQresultErrorField(r.res, PG_DIAG_MESSAGE_PRIMARY);
    throw cloud_standin::IngestRefusalError(500, "database_error", primary ? primary : PQerrorMessage(conn));
  }
}
}  // namespace

std::vector<Json> jsonRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  Result r;
  query(r, conn, sql, params);
  std::vector<Json> out;
  out.reserve(size_t(PQntuples(r.res)));
  for (int i = 0; i < PQntuples(r.res); ++i) {
    Json row = Json::parse(std::string(PQgetvalue(r.res, i, 0), size_t(PQgetlength(r.res, i, 0))), nullptr, false);
    if (row.is_object()) out.push_back(std::move(row));
  }
  return out;
}

std::vector<TextRow> textRows(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  Result r;
  query(r, conn, sql, params);
  const int rows = PQntuples(r.res), columns = PQnfields(r.res);
  std::vector<TextRow> out(static_cast<size_t>(rows), TextRow(static_cast<size_t>(columns)));
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < columns; ++c)
      if (!PQgetisnull(r.res, i, c)) out[size_t(i)][size_t(c)].emplace(PQgetvalue(r.res, i, c), size_t(PQgetlength(r.res, i, c)));
  return out;
}

std::string text(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

bool flagged(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return false;
  return (it->is_boolean() && it->get<bool>()) || (it->is_number() && it->get<double>() != 0) ||
         (it->is_string() && (*it == "1" || *it == "true" || *it == "Yes"));
}

std::int64_t paise(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return 0;
  if (it->is_number()) return std::llround(it->get<double>() * 100.0);
  if (it->is_string()) return std::llround(std::strtod(it->get_ref<const std::string&>().c_str(), nullptr) * 100.0);
  return 0;
}

}  // namespace stored_rows
