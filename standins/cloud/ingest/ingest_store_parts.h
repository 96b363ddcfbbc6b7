#pragma once
// The ingest store's parts its files share (ingest_store.cpp, ingest_store_tables.cpp, ingest_store_leases.cpp,
// ingest_store_ops.cpp): the statements' runner, the stored tables' definitions and the request's fields.
#include "standins/cloud/ingest/ingest_store.h"

#include <libpq-fe.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cloud_standin::ingest_store_parts {

struct TableDef {
  const char* scope;  // the jsonb key of the parent, or a fixed expression; null: no scope
  const char* key;    // the identity of a row of a table without scope; null: none
};

const std::map<std::string, TableDef>& tables();

struct Result {
  PGresult* res = nullptr;
  ~Result() {
    if (res) PQclear(res);
  }
  int rows() const { return PQntuples(res); }
  bool isNull(int r, int c) const { return PQgetisnull(res, r, c); }
  std::string text(int r, int c) const { return std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)); }
};

// Runs one statement (prepared once it is seen twice on the connection); a refusal is a 500.
std::unique_ptr<Result> run(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params = {});

class Transaction {
 public:
  explicit Transaction(pg_conn* conn) : conn_(conn) { run(conn_, "BEGIN"); }
  ~Transaction() {
    if (!done_) PQclear(PQexec(conn_, "ROLLBACK"));
  }
  void commit() {
    run(conn_, "COMMIT");
    done_ = true;
  }

 private:
  pg_conn* conn_;
  bool done_ = false;
};

std::string textOf(const Json& body, const char* key);
// Indexed texts stay well inside what one PostgreSQL index entry holds (2704 bytes).
constexpr size_t kMaxCompanyBytes = 256;
std::string requireCompany(const Json& body);
// Whether a value is absent, null, or an integer a bigint holds.
bool bigintOrNothing(const Json& v);
// The request's rows (the body's own, not a copy).
const Json& requireRows(const Json& body);
// A list of texts given under `key` as a JSON array text; none when absent or null.
std::optional<std::string> textList(const Json& body, const char* key, bool replaceNul = false);
std::string exprOf(const char* columnExpr);

struct Reference {
  const char* table;
  const char* guidColumn;
  const char* nameColumn;
  const char* target;
};

const std::vector<Reference>& references();
// A row's alteration id as a bigint (see the store).
extern const char* const kAlterId;
extern const char* const kVoucherChildren;

// The tables, their kept columns and indexes, made when missing (ingest_store_tables.cpp).
void makeIngestReaderMarks(pg_conn* conn);
void makeIngestRowsTable(pg_conn* conn);
void makeIngestRowIndexes(pg_conn* conn);
void makeIngestCompanyTables(pg_conn* conn);

}  // namespace cloud_standin::ingest_store_parts
