#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ingest_store_parts.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/connection_data.h"
#include "standins/cloud/company_guid.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace cloud_standin {

namespace ingest_store_parts {

// Scope texts of reports join four values; PostgreSQL text cannot hold U+0000, so the server uses U+001F.
const char* const kReportScope =
    "concat_ws(E'\\x1f', coalesce(e->>'company_guid','null'), coalesce(e->>'type','null'), "
    "coalesce(e->>'start_date','null'), coalesce(e->>'end_date','null'))";
const char* const kUdfKey =
    "concat_ws(E'\\x1f', e->>'parent_table', e->>'parent_guid', e->>'udf_name', e->>'udf_value')";

const std::map<std::string, TableDef>& tables() {
  static const std::map<std::string, TableDef> t = {
      {"vouchers", {nullptr, "voucher_guid"}},
      {"voucher_ledger_entries", {"voucher_guid", nullptr}},
      {"voucher_inventory_entries", {"voucher_guid", nullptr}},
      {"voucher_batch_allocations", {"voucher_guid", nullptr}},
      {"voucher_bill_allocations", {"voucher_guid", nullptr}},
      {"udf_values", {"parent_guid", nullptr}},
      {"udf_descriptions", {nullptr, kUdfKey}},
      {"reports", {kReportScope, nullptr}},
      {"company_registrations", {"company_guid", nullptr}},
      {"company_addresses", {"company_guid", nullptr}},
      {"ledgers", {nullptr, "ledger_guid"}},
      {"ledger_gst_registrations", {"ledger_guid", nullptr}},
      {"ledger_mailing_details", {"ledger_guid", nullptr}},
      {"ledger_bill_allocations", {"ledger_guid", nullptr}},
      {"ledger_contacts", {"ledger_guid", nullptr}},
      {"groups", {nullptr, "group_guid"}},
      {"units", {nullptr, "unit_guid"}},
      {"unit_uqc_history", {"unit_guid", nullptr}},
      {"godowns", {nullptr, "godown_guid"}},
      {"voucher_types", {nullptr, "voucher_type_guid"}},
      {"stock_groups", {nullptr, "stock_group_guid"}},
      {"stock_items", {nullptr, "stock_item_guid"}},
      {"stock_item_gst_history", {"stock_item_guid", nullptr}},
      {"stock_item_batch_allocation", {"stock_item_guid", nullptr}},
      {"stock_item_hsn_history", {"stock_item_guid", nullptr}},
  };
  return t;
}

// What e->>'k' gives for a row whose value there is a text, null or absent; false for any other kind.
bool textField(const Json& row, const char* k, std::optional<std::string>& out) {
  const auto it = row.find(k);
  if (it == row.end() || it->is_null()) {
    out.reset();
    return true;
  }
  if (!it->is_string()) return false;
  out = it->get_ref<const std::string&>();
  return true;
}

// The value of exprOf(columnExpr) (`scope`) or keyExprOf(columnExpr) for one row, as PostgreSQL would give
// it; false when a value it reads is not a text or nothing.
bool identityOf(const char* columnExpr, bool scope, const Json& row, std::optional<std::string>& out) {
  out.reset();
  if (!columnExpr) return true;
  std::optional<std::string> part;
  if (columnExpr == kReportScope || columnExpr == kUdfKey) {
    // The report scope writes 'null' for a missing part; the user-field key leaves it out.
    static const char* const reportParts[] = {"company_guid", "type", "start_date", "end_date"};
    static const char* const udfParts[] = {"parent_table", "parent_guid", "udf_name", "udf_value"};
    const bool report = columnExpr == kReportScope;
    std::string joined;
    bool first = true;
    for (const char* k : report ? reportParts : udfParts) {
      if (!textField(row, k, part)) return false;
      if (!part && !report) continue;
      if (!first) joined += '\x1f';
      joined += part ? *part : std::string("null");
      first = false;
    }
    out = std::move(joined);
    return true;
  }
  if (std::strchr(columnExpr, '(')) return false;
  if (!textField(row, columnExpr, part)) return false;
  out = part ? std::move(part) : scope ? std::optional<std::string>("null") : std::nullopt;
  return true;
}

// A key name becomes an expression over the row `e`; a fixed expression stays as it is.
std::string exprOf(const char* columnExpr) {
  if (!columnExpr) return "NULL";
  if (std::strchr(columnExpr, '(')) return columnExpr;
  return std::string("coalesce(e->>'") + columnExpr + "','null')";
}
std::string keyExprOf(const char* columnExpr) {
  if (!columnExpr) return "NULL";
  if (std::strchr(columnExpr, '(')) return columnExpr;
  return std::string("(e->>'") + columnExpr + "')";
}

void throwIfFailed(pg_conn* conn, PGresult* res) {
  const ExecStatusType st = PQresultStatus(res);
  if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
    const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
    throw IngestRefusalError(500, "database_error", primary ? primary : PQerrorMessage(conn));
  }
}

// The store sends the same few hundred statements thousands of times in a sync: planning each again was a
// large share of the server's time. A statement seen twice on a connection is prepared there and run by
// name from then on. Its plan depends on the planner settings it was made under, so the SET LOCALs of the
// open transaction are part of what names it. Other statements (settings, transaction control, DDL) and
// texts past the cap go the plain way. A reused plan need not give rows in the order the last one did:
// every read here of more than one row says its order, down to a unique column, or is taken as a set.
struct Prepared {
  struct Entry {
    int seen = 0;
    std::string name;  // empty until prepared
  };
  std::unordered_map<std::string, Entry> byText;
  std::string localSettings;  // the open transaction's SET LOCALs, in order
  int made = 0;
};
constexpr size_t kMaxPreparedTexts = 2000;

Prepared* preparedOf(pg_conn* conn) { return connectionData<Prepared>(conn, "velmora ingest statements"); }

bool startsWith(const std::string& s, const char* word) { return s.compare(0, std::strlen(word), word) == 0; }

bool preparable(const std::string& sql) {
  for (const char* w : {"SELECT ", "WITH ", "INSERT ", "UPDATE ", "DELETE "})
    if (startsWith(sql, w)) return true;
  return false;
}

// Follows the settings of the transaction a statement runs in: none outside one, its SET LOCALs within.
void noteSettings(std::string& settings, const std::string& sql) {
  if (sql == "BEGIN" || sql == "COMMIT" || sql == "ROLLBACK") settings.clear();
  if (startsWith(sql, "SET LOCAL ")) settings += sql + '\n';
}

// The name `sql` is prepared under on `conn` (made on its second run, under `settings`); none for the plain
// way. Throws the server's refusal of the text.
std::optional<std::string> preparedName(pg_conn* conn, Prepared& p, const std::string& settings, const std::string& sql) {
  if (!preparable(sql)) return std::nullopt;
  const std::string key = settings + sql;
  auto it = p.byText.find(key);
  if (it == p.byText.end()) {
    if (p.byText.size() >= kMaxPreparedTexts) return std::nullopt;
    it = p.byText.emplace(key, Prepared::Entry{}).first;
  }
  Prepared::Entry& e = it->second;
  if (!e.name.empty()) return e.name;
  if (++e.seen < 2) return std::nullopt;
  const std::string name = "velmora_ingest_" + std::to_string(++p.made);
  Result made;
  made.res = PQprepare(conn, name.c_str(), sql.c_str(), 0, nullptr);
  throwIfFailed(conn, made.res);
  e.name = name;
  return e.name;
}

std::unique_ptr<Result> run(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  auto r = std::make_unique<Result>();
  std::optional<std::string> name;
  if (Prepared* p = preparedOf(conn)) {
    if (PQtransactionStatus(conn) == PQTRANS_IDLE) p->localSettings.clear();
    noteSettings(p->localSettings, sql);
    name = preparedName(conn, *p, p->localSettings, sql);
  }
  if (name)
    r->res = PQexecPrepared(conn, name->c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
  else
    r->res = PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  throwIfFailed(conn, r->res);
  return r;
}

std::string textOf(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Indexed texts stay well inside what one PostgreSQL index entry holds (2704 bytes).
constexpr int kMaxIndexedBytes = 2048;

// The scopes of a request's rows (empty for a table without scope), each checked with the row's key and
// name to fit an index entry; none when a value they read is not a text or nothing. Refuses a row whose
// identity, parent or name is too long.
std::optional<std::vector<std::string>> scopesOf(const Json& rows, const TableDef& def) {
  std::vector<std::string> scopes;
  std::optional<std::string> scope, key, name;
  const auto tooLong = [](const std::optional<std::string>& t) { return t && t->size() > size_t(kMaxIndexedBytes); };
  for (const Json& row : rows) {
    if (!identityOf(def.scope, true, row, scope) || !identityOf(def.key, false, row, key) ||
        !textField(row, "name", name))
      return std::nullopt;
    if (tooLong(scope) || tooLong(key) || tooLong(name))
      throw IngestRefusalError(400, "invalid_request", "A row's identity, parent or name is too long.");
    if (scope) scopes.push_back(std::move(*scope));
  }
  return scopes;
}

std::string requireCompany(const Json& body) {
  const std::string c = textOf(body, "companyGuid");
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required.");
  if (c.size() > kMaxCompanyBytes) throw IngestRefusalError(400, "invalid_request", "companyGuid is too long.");
  return c;
}

// Whether a value is absent, null, or an integer a bigint holds.
bool bigintOrNothing(const Json& v) {
  if (v.is_null()) return true;
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(INT64_MAX);
  return v.is_number_integer();
}

// The request's rows (the body's own, not a copy).
const Json& requireRows(const Json& body) {
  const auto it = body.find("rows");
  if (it == body.end() || !it->is_array()) throw IngestRefusalError(400, "invalid_request", "rows must be a list.");
  for (const Json& r : *it) {
    if (!r.is_object()) throw IngestRefusalError(400, "invalid_request", "Every row must be an object.");
    // Reads compare these as numbers: a row must not carry one that no read can take.
    for (const char* counter : {"alter_id", "capture_version"})
      if (const auto v = r.find(counter); v != r.end() && !bigintOrNothing(*v))
        throw IngestRefusalError(400, "invalid_request", std::string(counter) + " must be a whole number.");
  }
  return *it;
}

// A list of texts given under `key` as a JSON array text; none when absent or null.
std::optional<std::string> textList(const Json& body, const char* key, bool replaceNul) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_array()) throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a list.");
  Json out = Json::array();
  for (const Json& v : *it) {
    if (!v.is_string()) throw IngestRefusalError(400, "invalid_request", std::string(key) + " must hold texts.");
    std::string s = v.get<std::string>();
    if (replaceNul)
      for (char& ch : s)
        if (ch == '\0') ch = '\x1f';
    out.push_back(std::move(s));
  }
  return out.dump();
}

// Sends the statements together and reads their answers: one round trip where one each would wait on the
// server in turn. False when any failed (the server skips the rest); an open transaction is rolled back.
bool runAtOnce(pg_conn* conn, const std::vector<IngestStore::Statement>& statements) {
  // Prepared before the pipeline starts, as no transaction is open yet.
  std::vector<std::optional<std::string>> names(statements.size());
  if (Prepared* p = preparedOf(conn); p && PQtransactionStatus(conn) == PQTRANS_IDLE) {
    std::string settings;
    try {
      for (size_t i = 0; i < statements.size(); ++i) {
        noteSettings(settings, statements[i].sql);
        names[i] = preparedName(conn, *p, settings, statements[i].sql);
      }
    } catch (const IngestRefusalError&) {
      return false;
    }
  }
  if (PQenterPipelineMode(conn) != 1) return false;
  bool ok = true;
  size_t sent = 0;
  for (size_t i = 0; i < statements.size(); ++i) {
    const IngestStore::Statement& st = statements[i];
    std::vector<const char*> values;
    for (const std::string& p : st.params) values.push_back(p.c_str());
    const int queued = names[i] ? PQsendQueryPrepared(conn, names[i]->c_str(), int(values.size()), values.data(), nullptr, nullptr, 0)
                                : PQsendQueryParams(conn, st.sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (queued != 1) {
      ok = false;
      break;
    }
    ++sent;
  }
  const bool synced = PQpipelineSync(conn) == 1;
  ok = ok && synced;
  // Each statement's answer ends with a null; the sync's answer comes last.
  for (size_t i = 0; i < sent && PQstatus(conn) == CONNECTION_OK; ++i)
    while (PGresult* r = PQgetResult(conn)) {
      const ExecStatusType st = PQresultStatus(r);
      if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) ok = false;
      PQclear(r);
    }
  for (int idle = 0; synced && idle < 8 && PQstatus(conn) == CONNECTION_OK;) {
    PGresult* r = PQgetResult(conn);
    if (!r) {
      ++idle;
      continue;
    }
    const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (end) break;
  }
  PQexitPipelineMode(conn);
  if (PQtransactionStatus(conn) != PQTRANS_IDLE) {
    ok = false;
    PQclear(PQexec(conn, "ROLLBACK"));
  }
  return ok;
}

const std::vector<Reference>& references() {
  static const std::vector<Reference> r = {
      {"vouchers", "voucher_type_guid", "voucher_type", "voucher_types"},
      {"vouchers", "party_ledger_guid", "party_ledger_name", "ledgers"},
      {"voucher_ledger_entries", "ledger_guid", "ledger_name", "ledgers"},
      {"voucher_bill_allocations", "ledger_guid", "ledger_name", "ledgers"},
      {"voucher_inventory_entries", "stock_item_guid", "stock_item_name", "stock_items"},
      {"voucher_batch_allocations", "stock_item_guid", "stock_item_name", "stock_items"},
      {"voucher_batch_allocations", "godown_guid", "godown_name", "godowns"},
      {"voucher_batch_allocations", "destination_godown_guid", "destination_godown_name", "godowns"},
      {"stock_item_batch_allocation", "godown_guid", "godown_name", "godowns"},
      {"ledgers", "parent_guid", "parent", "groups"},
      {"groups", "parent_guid", "parent", "groups"},
      {"stock_groups", "parent_guid", "parent", "stock_groups"},
      {"godowns", "parent_guid", "parent", "godowns"},
      {"voucher_types", "parent_guid", "parent", "voucher_types"},
      {"units", "base_units_guid", "base_units", "units"},
      {"units", "additional_units_guid", "additional_units", "units"},
  };
  return r;
}

// The references of a table's rows filled as the rows are written, from the rows their names point to: a
// later linking then finds them filled and writes nothing (each such row would else be written twice).
// `src` names the request's rows (a column `e`); each distinct name is looked up once. Gives the row
// expression over `e` and the joins it needs; a row without a match is kept as sent. The linking still
// goes over the same rows, so rows whose parent comes later, or in the same request, are filled by it.
std::pair<std::string, std::string> filledRow(const std::string& table, const std::string& src) {
  std::string built, joins;
  int n = 0;
  for (const Reference& r : references()) {
    if (table != r.table) continue;
    const std::string alias = "f" + std::to_string(n++);
    const std::string name = std::string("(e->>'") + r.nameColumn + "')";
    joins += " LEFT JOIN (SELECT n.v, (SELECT x.key FROM books_stored($1, '" + std::string(r.target) +
             "') x WHERE x.row->>'name' = n.v LIMIT 1) AS key FROM (SELECT DISTINCT " + name +
             " AS v FROM " + src + ") n) " + alias + " ON " + alias + ".v = " + name;
    built += std::string(built.empty() ? "" : ", ") + "'" + r.guidColumn + "', " + alias + ".key";
  }
  if (built.empty()) return {"e", std::string()};
  return {"(e || jsonb_strip_nulls(jsonb_build_object(" + built + ")))", joins};
}

// A row's alteration id as a bigint; null unless it was stored as a number (rows are checked on the way in,
// so this guards only what was stored before).
const char* const kAlterId =
    "CASE WHEN jsonb_typeof(row->'alter_id') = 'number' AND (row->>'alter_id')::numeric BETWEEN "
    "-9223372036854775808 AND 9223372036854775807 THEN trunc((row->>'alter_id')::numeric)::bigint END";

// Ends a statement whose CTE names the ids of rows it replaced or removed: when any was covered by the
// company's last linking, that linking's counts no longer hold and the next one starts over.
std::string forgetLinksIfAnyIn(const char* cte) {
  return std::string("UPDATE ingest_companies c SET linked_upto = NULL, link_counts = NULL WHERE c.company_guid = $1"
                     " AND c.linked_upto IS NOT NULL AND EXISTS (SELECT 1 FROM ") +
         cte + " w WHERE w.id <= c.linked_upto)";
}

// The planner's picture of the table while a sync fills it: its size and the spread of the identities and
// row ids that a write's lookups go by. The computed columns and the fields under the indexes (two thirds of
// a whole analysis) are for the reads, and are analysed once the sync completes.
// The flags and type are under the reader's statistics of them (made when a sync first completes), which an
// analysis without them could not compute.
const char* const kGrowingAnalysis =
    "ANALYZE ingest_rows (id, company_guid, tbl, scope, key, read_deleted, read_cancelled, read_optional, voucher_type)";

const char* const kVoucherChildren =
    "('voucher_ledger_entries','voucher_inventory_entries','voucher_batch_allocations','voucher_bill_allocations',"
    "'udf_values')";

}  // namespace ingest_store_parts

using namespace ingest_store_parts;

IngestStore::IngestStore(pg_conn* conn) : conn_(conn) {
  makeIngestRowsTable(conn_);
  makeIngestRowIndexes(conn_);
  makeIngestCompanyTables(conn_);
  makeIngestReaderMarks(conn_);
  // What the routes read of the books (group chains, base types, classes) is worked out over these rows.
  books_model::ensureFunctions(conn_);
}

bool IngestStore::knows(const std::string& what) {
  static const std::vector<std::string> ops = {
      "ops/resolveForeignKeys", "ops/maxAlterId", "ops/syncProcess", "ops/ledgerClosingBalances",
      "ops/godownStockClosing", "ops/stockItemClosingBalance", "ops/stockItemGuidByName",
      "ops/voucherGuidsBelowCaptureVersion", "ops/voucherGuidsMissingEntries", "ops/voucherAlterIdsInRange",
      "ops/allVoucherGuids", "ops/deleteVouchers", "ops/deleteCompanyData", "ops/resetCompanyData",
      "ops/syncLease"};
  if (what == "company" || what == "ensureSchema" || tables().count(what)) return true;
  for (const auto& o : ops)
    if (o == what) return true;
  return false;
}

bool IngestStore::writes(const std::string& what) {
  if (what.rfind("ops/", 0) != 0) return true;  // uploads, the company row, schema assurance
  static const std::vector<std::string> writers = {"ops/resolveForeignKeys", "ops/ledgerClosingBalances",
                                                   "ops/godownStockClosing", "ops/stockItemClosingBalance",
                                                   "ops/deleteVouchers",     "ops/deleteCompanyData",
                                                   "ops/resetCompanyData",   "ops/syncLease"};
  for (const auto& w : writers)
    if (w == what) return true;
  return false;
}

std::string IngestStore::holderOf(const std::string& company) {
  if (!isTallyCompanyGuid(company)) return {};
  const auto held = run(conn_, "SELECT account_id FROM ingest_companies WHERE company_guid = $1", {company});
  return held->rows() > 0 && !held->isNull(0, 0) ? held->text(0, 0) : std::string();
}

int IngestStore::companiesHeldBy(const std::string& accountId) {
  const auto n = run(conn_, "SELECT count(*) FROM ingest_companies WHERE account_id = $1", {accountId});
  return std::stoi(n->text(0, 0));
}

Json IngestStore::companiesOf(const std::string& accountId) {
  const auto held = run(conn_,
                        "SELECT (row || jsonb_build_object('company_guid', company_guid, 'account_id', account_id))::text "
                        "FROM ingest_companies WHERE account_id = $1 ORDER BY row->>'company_name', company_guid",
                        {accountId});
  Json out = Json::array();
  for (int i = 0; i < held->rows(); ++i) out.push_back(Json::parse(held->text(i, 0)));
  return out;
}

Json IngestStore::rowsUnder(const std::string& company, const std::string& table, const std::string& scope) {
  const auto r = run(conn_,
                     "SELECT row::text FROM books_stored($1, $2) WHERE scope = $3 ORDER BY id",
                     {company, table, scope});
  Json out = Json::array();
  for (int i = 0; i < r->rows(); ++i) out.push_back(Json::parse(r->text(i, 0)));
  return out;
}

std::optional<Json> IngestStore::rowWithKey(const std::string& company, const std::string& table,
                                            const std::string& key) {
  const auto r = run(conn_, "SELECT row::text FROM books_stored($1, $2) WHERE key = $3",
                     {company, table, key});
  if (r->rows() == 0) return std::nullopt;
  return Json::parse(r->text(0, 0));
}

std::optional<Json> IngestStore::rowNamed(const std::string& company, const std::string& table,
                                          const std::string& name) {
  const auto r = run(conn_,
                     "SELECT row::text FROM books_stored($1, $2) WHERE row->>'name' = $3 "
                     "ORDER BY id LIMIT 1",
                     {company, table, name});
  if (r->rows() == 0) return std::nullopt;
  return Json::parse(r->text(0, 0));
}

std::int64_t IngestStore::stockItemCount(const std::string& company) {
  if (company.size() > kMaxCompanyBytes) return 0;
  const auto n = run(conn_, "SELECT count(*) FROM books_stored($1, 'stock_items')", {company});
  return std::stoll(n->text(0, 0));
}

void IngestStore::deleteCompaniesOf(const std::string& accountId) {
  Transaction tx(conn_);
  const std::string held = "(SELECT company_guid FROM ingest_companies WHERE account_id = $1)";
  for (const char* table : {"ingest_rows", "ingest_schemas", "ingest_leases"})
    run(conn_, std::string("DELETE FROM ") + table + " WHERE company_guid IN " + held, {accountId});
  run(conn_, "DELETE FROM ingest_companies WHERE account_id = $1", {accountId});
  tx.commit();
}

namespace {

// Writes that are no part of a company's synced books: the company row itself, its addresses and
// registrations (the company step), schema assurance, and the hold itself.
bool outsideTheBooks(const std::string& what) {
  return what == "company" || what == "ensureSchema" || what == "company_registrations" ||
         what == "company_addresses" || what == "ops/syncLease";
}

}  // namespace

Json IngestStore::handle(const std::string& what, const Json& body, const std::string& accountId,
                         const std::string& deviceId) {
  if (!body.is_object()) throw IngestRefusalError(400, "invalid_request", "The body must be an object.");
  // An upload of rows as a sync sends them goes in one round trip; anything else it meets (a company not
  // yet held, a hold gone, a row refused, a database error) is left to the steps one by one, which answer
  // it as they always did from where the database stood before.
  if (tables().count(what))
    if (std::optional<Json> done = uploadAtOnce(what, body, accountId)) return *done;
  Transaction tx(conn_);
  // Every path acts on one company, and only the workspace that holds it may read or change it.
  if (what == "company") {
    const auto it = body.find("company");
    if (it == body.end() || !it->is_object()) throw IngestRefusalError(400, "invalid_request", "company must be an object.");
    const std::string guid = textOf(*it, "company_guid");
    if (guid.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required.");
    holdFor(guid, accountId, writes(what));
  } else if (knows(what)) {
    holdFor(requireCompany(body), accountId, writes(what));
  }
  Json data;
  if (writes(what) && !outsideTheBooks(what)) checkLease(requireCompany(body), body);
  if (what == "ops/syncLease")
    data = syncLease(requireCompany(body), body, accountId, deviceId);
  else if (what == "company")
    data = company(body, accountId);
  else if (what == "ensureSchema") {
    run(conn_, "INSERT INTO ingest_schemas VALUES ($1) ON CONFLICT DO NOTHING", {requireCompany(body)});
    data = Json::object();
  } else if (what.rfind("ops/", 0) == 0)
    data = op(what.substr(4), body);
  else if (tables().count(what))
    data = ingest(what, body);
  else
    throw IngestRefusalError(404, "not_found", "No such ingest path.");
  tx.commit();
  return data;
}

Json IngestStore::ingest(const std::string& table, const Json& body) {
  const std::string company = requireCompany(body);
  const Json& list = requireRows(body);
  const std::string rows = list.dump();
  const TableDef& def = tables().at(table);
  // Worked out here when every value the identities read is a text or nothing (as the sync sends them);
  // else, and for a text PostgreSQL could not hold, the database works them out as the expressions say.
  std::optional<std::vector<std::string>> scopes;
  if (rows.find("\\u0000") == std::string::npos) scopes = scopesOf(list, def);
  if (!scopes) {
    const auto tooLong = run(conn_,
                             "SELECT count(*) FROM jsonb_array_elements($1::jsonb) e WHERE octet_length(" +
                                 exprOf(def.scope) + ") > $2::int OR octet_length(" + keyExprOf(def.key) +
                                 ") > $2::int OR octet_length(e->>'name') > $2::int",
                             {rows, std::to_string(kMaxIndexedBytes)});
    if (tooLong->text(0, 0) != "0")
      throw IngestRefusalError(400, "invalid_request", "A row's identity, parent or name is too long.");
  }
  noteWrites(list.size());
  for (const Statement& st : replacing(table, company, body, rows, std::move(scopes))) run(conn_, st.sql, st.params);
  return Json::object();
}

std::vector<IngestStore::Statement> IngestStore::replacing(const std::string& table, const std::string& company,
                                                           const Json& body, const std::string& rows,
                                                           std::optional<std::vector<std::string>> scopes) {
  const TableDef& def = tables().at(table);
  const std::string scope = exprOf(def.scope), key = keyExprOf(def.key);
  std::vector<Statement> out;
  if (def.scope) {
    const std::string parents = textList(body, "parentKeys", true).value_or("[]");
    if (scopes) {
      // The request's parents and its rows' scopes, each looked up in the scope index, and the rows found
      // removed by their place: however the planner sees the table, a request costs what it replaces.
      Json wanted = Json::array();
      for (std::string& sc : *scopes) wanted.push_back(std::move(sc));
      out.push_back({"WITH gone AS (DELETE FROM ingest_rows WHERE ctid = ANY(ARRAY("
                     " SELECT r.ctid FROM (SELECT jsonb_array_elements_text($3::jsonb) UNION"
                     "  SELECT jsonb_array_elements_text($4::jsonb)) s(scope)"
                     // OFFSET 0 keeps the lookup per scope (never folded into a join over the table's rows).
                     " JOIN LATERAL (SELECT ctid FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 AND scope = s.scope"
                     "  OFFSET 0) r"
                     " ON true)) RETURNING id) " +
                         forgetLinksIfAnyIn("gone"),
                     {company, table, wanted.dump(), parents}});
    } else {
      out.push_back({"WITH gone AS (DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 AND scope IN ("
                     " SELECT " + scope + " FROM jsonb_array_elements($3::jsonb) e"
                     " UNION SELECT jsonb_array_elements_text($4::jsonb)) RETURNING id) " +
                         forgetLinksIfAnyIn("gone"),
                     {company, table, rows, parents}});
    }
    const auto [row, joins] = filledRow(table, "src");
    out.push_back({"WITH src AS MATERIALIZED (SELECT e, ord FROM jsonb_array_elements($3::jsonb) WITH ORDINALITY t(e, ord))"
                   " INSERT INTO ingest_rows (company_guid, tbl, scope, key, row)"
                   " SELECT $1, $2, " + scope + ", NULL, " + row + " FROM src" + joins + " ORDER BY ord",
                   {company, table, rows}});
  } else {
    // A later row of the same identity wins, also within one request.
    const auto [row, joins] = filledRow(table, "d");
    out.push_back({"WITH d AS MATERIALIZED ("
                   "  SELECT DISTINCT ON (coalesce(k, ord::text)) k, e, ord FROM ("
                   "   SELECT " + key + " AS k, e, ord FROM jsonb_array_elements($3::jsonb) WITH ORDINALITY t(e, ord)) s"
                   "  ORDER BY coalesce(k, ord::text), ord DESC),"
                   " written AS (INSERT INTO ingest_rows (company_guid, tbl, scope, key, row)"
                   " SELECT $1, $2, NULL, k, " + row + " FROM d" + joins +
                   " ORDER BY ord"
                   " ON CONFLICT (company_guid, tbl, key) WHERE key IS NOT NULL DO UPDATE SET row = EXCLUDED.row"
                   " RETURNING id) " +
                       forgetLinksIfAnyIn("written"),
                   {company, table, rows}});
  }
  return out;
}

std::optional<Json> IngestStore::uploadAtOnce(const std::string& table, const Json& body, const std::string& accountId) {
  const std::string company = textOf(body, "companyGuid"), lease = textOf(body, "syncLease");
  const bool leased = !outsideTheBooks(table);
  if (accountId.empty() || !isTallyCompanyGuid(company) || (leased && lease.empty())) return std::nullopt;
  std::vector<Statement> writes;
  size_t count = 0;
  try {
    const Json& list = requireRows(body);
    const std::string rows = list.dump();
    if (rows.find("\\u0000") != std::string::npos) return std::nullopt;
    std::optional<std::vector<std::string>> scopes = scopesOf(list, tables().at(table));
    if (!scopes) return std::nullopt;
    count = list.size();
    writes = replacing(table, company, body, rows, std::move(scopes));
  } catch (const IngestRefusalError&) {
    return std::nullopt;  // refused in the order the steps one by one give
  }
  std::vector<Statement> all;
  all.push_back({"BEGIN", {}});
  // The company held by this workspace, locked as the request's first step does; a division by zero stops
  // the rest otherwise.
  all.push_back({"SELECT 1 / (SELECT count(*) FROM (SELECT 1 FROM ingest_companies WHERE company_guid = $1"
                 " AND account_id = $2 FOR UPDATE) h)::int",
                 {company, accountId}});
  // The write renews the live hold it comes under (a hold that is not live is left to the steps one by one).
  if (leased)
    all.push_back({"WITH renewed AS (UPDATE ingest_leases SET expires_at = clock_timestamp() + make_interval(secs => "
                   "$3::int) WHERE company_guid = $1 AND lease_id = $2 AND expires_at > clock_timestamp() RETURNING 1)"
                   " SELECT 1 / (SELECT count(*) FROM renewed)::int",
                   {company, lease, std::to_string(leaseSeconds_)}});
  const bool analyze = analysisDue(count);
  if (analyze) {
    all.push_back({"SET LOCAL default_statistics_target = 10", {}});
    all.push_back({kGrowingAnalysis, {}});
  }
  for (Statement& st : writes) all.push_back(std::move(st));
  all.push_back({"COMMIT", {}});
  if (!runAtOnce(conn_, all)) return std::nullopt;
  countWrites(count, analyze);
  return Json::object();
}

Json IngestStore::company(const Json& body, const std::string& accountId) {
  const auto it = body.find("company");
  if (it == body.end() || !it->is_object()) throw IngestRefusalError(400, "invalid_request", "company must be an object.");
  const std::string guid = textOf(*it, "company_guid");
  if (guid.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required.");
  run(conn_,
      "INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ($1, $2, $3::jsonb)"
      " ON CONFLICT (company_guid) DO UPDATE SET account_id = EXCLUDED.account_id, row = EXCLUDED.row",
      {guid, accountId, it->dump()});
  return Json::object();
}

bool IngestStore::analysisDue(size_t rows) const {
  // The planner's picture of the table is renewed whenever it has grown by half since the last one: a
  // sync fills it far faster than the server's own analysis follows, and on a picture of an empty table
  // every lookup of a request's parents or a month's rows would read all of a table's rows.
  return written_ + rows >= std::max<size_t>(5000, analyzed_ / 2);
}

void IngestStore::countWrites(size_t rows, bool analyzed) {
  written_ += rows;
  if (!analyzed) return;
  analyzed_ += written_;
  written_ = 0;
}

void IngestStore::noteWrites(size_t rows) {
  if (!analysisDue(rows)) {
    countWrites(rows, false);
    return;
  }
  // A small sample is enough to tell the tables' sizes and the id range apart.
  run(conn_, "SET LOCAL default_statistics_target = 10");
  run(conn_, kGrowingAnalysis);
  countWrites(rows, true);
}

}  // namespace cloud_standin
