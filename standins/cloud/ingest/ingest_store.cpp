#include "standins/cloud/ingest/ingest_store.h"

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

namespace {

struct TableDef {
  const char* scope;  // the jsonb key of the parent, or a fixed expression; null: no scope
  const char* key;    // the identity of a row of a table without scope; null: none
};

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

struct Result {
  PGresult* res = nullptr;
  ~Result() {
    if (res) PQclear(res);
  }
  int rows() const { return PQntuples(res); }
  bool isNull(int r, int c) const { return PQgetisnull(res, r, c); }
  std::string text(int r, int c) const { return std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)); }
};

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

std::unique_ptr<Result> run(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params = {}) {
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
constexpr size_t kMaxCompanyBytes = 256;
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
std::optional<std::string> textList(const Json& body, const char* key, bool replaceNul = false) {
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

struct Reference {
  const char* table;
  const char* guidColumn;
  const char* nameColumn;
  const char* target;
};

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
    joins += " LEFT JOIN (SELECT n.v, (SELECT x.key FROM ingest_rows x WHERE x.company_guid = $1 AND x.tbl = '" +
             std::string(r.target) + "' AND x.row->>'name' = n.v LIMIT 1) AS key FROM (SELECT DISTINCT " + name +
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

// The fields kept beside each row as columns, in the order of the table's columns: each is made of the row
// alone, so the identities' types can still change. The indexes that read them follow in the store.
// The period reads of the home figures join a range of days of counting vouchers (cancelled, deleted and
// optional ones have no day: books_vouchers' rule) with the lines of some ledgers. On the large books reading
// those out of the rows' jsonb, row by row, costs more than the whole answer may: the three are kept as columns
// beside the row, and two covering indexes (the table among their keys) answer the join from the index alone
// once the table is vacuumed.
const std::string kVoucherDayColumn = "voucher_day text GENERATED ALWAYS AS (CASE WHEN row ? 'date' AND " +
                                      books_model::countsSql("row") + " THEN row->>'date' END) STORED";

const char* const kKeptColumns[] = {
    kVoucherDayColumn.c_str(),
    "line_ledger text GENERATED ALWAYS AS (row->>'ledger_name') STORED",
    "line_paise numeric GENERATED ALWAYS AS (CASE WHEN row ? 'ledger_name'"
    "  AND jsonb_typeof(row->'amount') = 'number' THEN round((row->>'amount')::numeric * 100) END) STORED",
    // The voucher prompt reads, every time, how many vouchers each type has and the highest number at the end
    // of a type's voucher numbers (the next bill's number follows it).
    "voucher_type text GENERATED ALWAYS AS (row->>'voucher_type') STORED",
    "voucher_tail numeric GENERATED ALWAYS AS"
    "  (substring(btrim(row->>'voucher_number') from '([0-9]+)$')::numeric) STORED",
    // The settlement and the ledger's searches list each voucher's number, type and narration beside its day,
    // as one list (number, type, narration). An index entry holds some 2,700 bytes: a voucher whose GUID and
    // texts together pass 2,048 bytes keeps none here (NULL) and is read from its row.
    "voucher_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'date'"
    "  AND coalesce(octet_length(row->>'voucher_guid'), 0) + coalesce(octet_length(row->>'voucher_number'), 0)"
    "   + coalesce(octet_length(row->>'voucher_type'), 0) + coalesce(octet_length(row->>'narration'), 0) <= 2048"
    "  THEN ARRAY[row->>'voucher_number', row->>'voucher_type', row->>'narration'] END) STORED",
    // The party of each counting voucher: the company's net sales by party (a customer's share) read them for
    // every sale and credit note of two years, and taking each voucher's jsonb apart for its party cost most
    // of that read, and far more on a first, cold read.
    "voucher_party text GENERATED ALWAYS AS"
    " (CASE WHEN row ? 'date' THEN coalesce(row->>'party_ledger_name', '') END) STORED",
    // A bill line's bill name, kind and amount as sent: the settlement reads every bill line of many parties.
    "bill_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'bill_name'"
    "  AND coalesce(octet_length(row->>'voucher_guid'), 0) + coalesce(octet_length(row->>'ledger_name'), 0)"
    "   + coalesce(octet_length(row->>'bill_name'), 0)"
    "   + coalesce(octet_length(row->>'bill_type'), 0) + coalesce(octet_length(row->>'amount'), 0) <= 2048"
    "  THEN ARRAY[row->>'bill_name', row->>'bill_type', row->>'amount'] END) STORED",
    // A bill line's credit period, for the bill book. One longer than any a bill names is not kept (NULL) and
    // is read from its row.
    "bill_terms text GENERATED ALWAYS AS (CASE WHEN row ? 'bill_name'"
    " AND coalesce(octet_length(row->>'bill_credit_period'), 0) <= 64 THEN coalesce(row->>'bill_credit_period', '') END) STORED",
    // An item line's item (name, GUID) and its value in paise as the sales figures take it (0 for an amount
    // that is not a plain number): the sales dashboard reads them for every item line of a year, and taking
    // each line's jsonb apart cost most of that read. A line without an item name, or whose texts pass
    // 2,048 bytes, keeps none here (NULL) and is read from its row.
    "item_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'stock_item_name'"
    "  AND coalesce(octet_length(row->>'stock_item_name'), 0) + coalesce(octet_length(row->>'stock_item_guid'), 0) <= 2048"
    "  THEN ARRAY[coalesce(row->>'stock_item_name', ''), coalesce(row->>'stock_item_guid', '')] END) STORED",
    "item_paise bigint GENERATED ALWAYS AS (CASE WHEN row ? 'stock_item_name'"
    "  THEN CASE WHEN row->>'amount' ~ '^\\s*[-+]?[0-9]+(\\.[0-9]+)?\\s*$'"
    "   THEN round(trim(row->>'amount')::numeric * 100)::bigint ELSE 0 END END) STORED",
    // An item line's quantity in thousandths as the stock reads take it (its digits, before any unit; NULL when
    // none read), signed by its direction (inward up): the stock summary sums every item line of a year, and
    // taking each line's jsonb apart and its quantity text through the pattern cost most of that read.
    "item_milli numeric GENERATED ALWAYS AS (CASE WHEN row ? 'stock_item_name'"
    "  THEN CASE WHEN coalesce(row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END"
    "  * round(abs(CASE WHEN jsonb_typeof(row->'actual_qty') = 'number' THEN (row->>'actual_qty')::numeric"
    "  ELSE substring(replace(row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) * 1000) END) STORED",
    // The traded margin reads every sale and credit-note item line of a period: of each line its item (GUID,
    // name), its value in paise as the margin takes it (0 for an amount that is not a number) and its
    // quantity's digits. Taking them out of every line's jsonb was most of a first answer's time. A line
    // whose texts pass 1,024 bytes keeps none (NULL) and is read from its row.
    "item_sale_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'stock_item_name'"
    "  AND row ? 'actual_qty' AND coalesce(octet_length(row->>'stock_item_guid'), 0)"
    "   + coalesce(octet_length(row->>'stock_item_name'), 0) + coalesce(octet_length(row->>'amount'), 0)"
    "   + coalesce(octet_length(row->>'actual_qty'), 0) <= 1024"
    "  THEN ARRAY[row->>'stock_item_guid', row->>'stock_item_name',"
    "   round(abs(CASE WHEN jsonb_typeof(row->'amount') = 'number' THEN (row->>'amount')::numeric ELSE 0 END) * 100)::text,"
    "   abs(coalesce(CASE WHEN jsonb_typeof(row->'actual_qty') = 'number' THEN (row->>'actual_qty')::numeric"
    "    ELSE substring(replace(row->>'actual_qty', ',', '') FROM '^\\s*(-?[0-9]+(?:\\.[0-9]+)?)')::numeric END, 0))::text]"
    "  END) STORED",
    // The fields that runReadQuery's reads join and filter the books on, as plain columns (each exactly what
    // its view shows when every row of the table holds that kind): the planner keeps counts of a column's
    // values but none of a field read out of the jsonb, and took every such test to leave a handful of rows,
    // joining a company's vouchers or lines whole.
    "read_company text GENERATED ALWAYS AS (row->>'company_guid') STORED",
    "read_voucher text GENERATED ALWAYS AS (row->>'voucher_guid') STORED",
    "read_ledger text GENERATED ALWAYS AS (row->>'ledger_guid') STORED",
    "read_date text GENERATED ALWAYS AS (row->>'date') STORED",
    "read_bill_type text GENERATED ALWAYS AS (row->>'bill_type') STORED",
    "read_amount numeric GENERATED ALWAYS AS"
    "  (CASE WHEN jsonb_typeof(row->'amount') = 'number' THEN (row->>'amount')::numeric END) STORED",
    "read_deleted numeric GENERATED ALWAYS AS"
    "  (CASE WHEN jsonb_typeof(row->'is_deleted') = 'number' THEN (row->>'is_deleted')::numeric END) STORED",
    "read_cancelled numeric GENERATED ALWAYS AS"
    "  (CASE WHEN jsonb_typeof(row->'is_cancelled') = 'number' THEN (row->>'is_cancelled')::numeric END) STORED",
    "read_optional numeric GENERATED ALWAYS AS"
    "  (CASE WHEN jsonb_typeof(row->'is_optional') = 'number' THEN (row->>'is_optional')::numeric END) STORED",
    // Of each sale and credit note the margin also takes its GUID, number and party (name and GUID): fetching
    // every voucher's row for its party's GUID was a third of a period's read. A voucher whose texts pass
    // 1,024 bytes keeps none (NULL) and is read from its row.
    "voucher_sale_texts text[] GENERATED ALWAYS AS (CASE WHEN row ? 'date'"
    "  AND coalesce(octet_length(row->>'voucher_guid'), 0) + coalesce(octet_length(row->>'voucher_number'), 0)"
    "   + coalesce(octet_length(row->>'party_ledger_name'), 0) + coalesce(octet_length(row->>'party_ledger_guid'), 0) <= 1024"
    "  THEN ARRAY[row->>'voucher_guid', row->>'voucher_number', coalesce(row->>'party_ledger_name', ''),"
    "   row->>'party_ledger_guid'] END) STORED",
};

// What a completed sync leaves for the read-only SQL reader (see afterCompletedSync), per table of stored rows.
void makeIngestReaderMarks(pg_conn* conn) {
  run(conn, "CREATE TABLE IF NOT EXISTS ingest_rows_vacuumed (rel oid PRIMARY KEY, upto bigint NOT NULL)");
  run(conn,
      "CREATE TABLE IF NOT EXISTS ingest_row_fields (rel oid NOT NULL, tbl text COLLATE \"C\" NOT NULL,"
      " key text COLLATE \"C\" NOT NULL, kind text COLLATE \"C\" NOT NULL, PRIMARY KEY (rel, tbl, key, kind))");
  run(conn, "CREATE TABLE IF NOT EXISTS ingest_row_fields_counted (rel oid PRIMARY KEY, upto bigint NOT NULL)");
}

void makeIngestRowsTable(pg_conn* conn) {
  // Unlogged: a stand-in's rows need not outlive a crash of its server, and leaving out the write-ahead log
  // makes every write of a sync (each row is written twice: stored, then its references filled) cheaper.
  // The identities are only ever compared for equality by the store, and every row written goes into two
  // indexes over them: byte order spares the en_US comparison that otherwise takes most of a write's time.
  // Reads that order by them say their order. A new table is made whole at once: each column added to it
  // afterwards would write the table and every index made so far again (tests make the store for every case).
  std::string columns;
  for (const char* c : kKeptColumns) columns += std::string(", ") + c;
  run(conn,
      "CREATE UNLOGGED TABLE IF NOT EXISTS ingest_rows ("
      " id bigserial PRIMARY KEY, company_guid text COLLATE \"C\" NOT NULL, tbl text COLLATE \"C\" NOT NULL,"
      " scope text COLLATE \"C\", key text COLLATE \"C\", row jsonb NOT NULL" + columns + ")"
      // Most voucher rows came near the size past which a row is compressed (each field read from a
      // compressed row unpacks it again), and the kept lists take many past it: rows are compressed only
      // past 4,080 bytes.
      " WITH (toast_tuple_target = 4080)");
  // A table made before keeps its rows: its identities are turned over to byte order once, and the columns
  // it lacks are added (in the order above: a table made before the last of them then stands as a new one).
  if (run(conn,
          "SELECT 1 FROM pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation WHERE a.attrelid ="
          " 'ingest_rows'::regclass AND a.attname IN ('company_guid', 'tbl', 'scope', 'key') AND c.collname <> 'C'")
          ->rows() > 0)
    run(conn,
        "ALTER TABLE ingest_rows ALTER COLUMN company_guid TYPE text COLLATE \"C\","
        " ALTER COLUMN tbl TYPE text COLLATE \"C\", ALTER COLUMN scope TYPE text COLLATE \"C\","
        " ALTER COLUMN key TYPE text COLLATE \"C\"");
  if (run(conn, "SELECT 1 FROM pg_class WHERE oid = 'ingest_rows'::regclass AND 'toast_tuple_target=4080' = ANY(reloptions)")
          ->rows() == 0)
    run(conn, "ALTER TABLE ingest_rows SET (toast_tuple_target = 4080)");
  // A day kept by an earlier rule (one that let a flag written as a number other than 1 count) is made again.
  if (run(conn,
          "SELECT 1 FROM pg_attrdef d JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum"
          " WHERE d.adrelid = 'ingest_rows'::regclass AND a.attname = 'voucher_day'"
          " AND pg_get_expr(d.adbin, d.adrelid) NOT LIKE '%jsonb_typeof%'")
          ->rows() > 0)
    run(conn, "ALTER TABLE ingest_rows DROP COLUMN voucher_day CASCADE");
  std::string missing;
  for (const char* c : kKeptColumns) missing += std::string(missing.empty() ? " " : ", ") + "ADD COLUMN IF NOT EXISTS " + c;
  run(conn, "ALTER TABLE ingest_rows" + missing);
}

// The indexes the routes read ingest_rows by.
void makeIngestRowIndexes(pg_conn* conn) {
  run(conn,
      "CREATE UNIQUE INDEX IF NOT EXISTS ingest_rows_key ON ingest_rows (company_guid, tbl, key) "
      "WHERE key IS NOT NULL");
  run(conn, "CREATE INDEX IF NOT EXISTS ingest_rows_scope ON ingest_rows (company_guid, tbl, scope)");
  // Only rows with a name are looked up by it (every lookup compares the name, so implies it is there).
  if (run(conn, "SELECT 1 FROM pg_class WHERE relname = 'ingest_rows_name' AND relkind = 'i'")->rows() > 0)
    run(conn, "DROP INDEX ingest_rows_name");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_named ON ingest_rows (company_guid, tbl, (row->>'name'))"
      " WHERE (row->>'name') IS NOT NULL");
  // A godown closing upload replaces the rows of its dates, and the stock shelf reads one date's rows: by
  // date, not over every row of every date sent so far.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_godown_dates ON ingest_rows (company_guid, (row->>'as_on_date'))"
      " WHERE tbl = 'godown_stock_closing'");
  // The home figures' join of counting vouchers by day with the lines of some ledgers, from the index alone.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_days ON ingest_rows (company_guid, tbl, voucher_day)"
      " INCLUDE (key) WHERE voucher_day IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_line_ledgers ON ingest_rows (company_guid, tbl, line_ledger)"
      " INCLUDE (scope, line_paise) WHERE line_ledger IS NOT NULL");
  // The voucher prompt's counts and last numbers: by type and that number (the first stored of equal numbers
  // first), so neither needs every voucher's jsonb.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_voucher_numbers ON ingest_rows"
      " (company_guid, tbl, voucher_type, voucher_tail DESC, id) WHERE voucher_type IS NOT NULL");
  // The vouchers' texts by day with the key, so the settlement and the ledger's searches take them from the
  // index rather than fetching and taking apart every voucher's row.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_texts ON ingest_rows (company_guid, voucher_day)"
      " INCLUDE (key, voucher_texts) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_parties ON ingest_rows (company_guid, voucher_day)"
      " INCLUDE (key, voucher_type, voucher_party) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
  // The bill lines' texts by their ledger.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_bill_lines ON ingest_rows (company_guid, line_ledger)"
      " INCLUDE (scope, bill_texts, id) WHERE tbl = 'voucher_bill_allocations' AND line_ledger IS NOT NULL");
  // The bill book reads every bill line of the company (or of a side's parties) with its credit period and
  // amount, and every counting voucher's day, number and type: both from indexes that hold all of it, so the
  // read visits none of the rows (some 35,000 pages of bill lines and 28,000 of vouchers on the large books).
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_bill_book_lines ON ingest_rows (company_guid, line_ledger)"
      " INCLUDE (scope, id, line_paise, bill_texts, bill_terms) WHERE tbl = 'voucher_bill_allocations'");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_voucher_texts ON ingest_rows (company_guid, key)"
      " INCLUDE (voucher_day, id, voucher_texts) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_item_lines ON ingest_rows (company_guid, scope)"
      " INCLUDE (item_texts, item_paise) WHERE tbl = 'voucher_inventory_entries' AND item_texts IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_item_moves ON ingest_rows (company_guid, scope)"
      " INCLUDE (item_texts, item_milli) WHERE tbl = 'voucher_inventory_entries' AND item_texts IS NOT NULL");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_long_item_lines ON ingest_rows (company_guid, scope)"
      " WHERE tbl = 'voucher_inventory_entries' AND item_texts IS NULL");
  // The margin's sale vouchers by day and type, from an index that holds what the margin takes of them.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_counting_voucher_ids ON ingest_rows (company_guid, voucher_day)"
      " INCLUDE (key, id, voucher_type) WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
  // A voucher's lines are read in the order they were written: the index holds them in it, so no read sorts
  // each voucher's few lines on its own (an older store's index without that order goes).
  run(conn, "DROP INDEX IF EXISTS ingest_rows_item_sale_lines");
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_item_sale_lines_in_order ON ingest_rows (company_guid, scope, id)"
      " INCLUDE (item_sale_texts) WHERE tbl = 'voucher_inventory_entries'");
  // The item answers read one item's stock lines: by its name, not over every line of the books.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_stock_item_lines ON ingest_rows (company_guid, (row->>'stock_item_name'))"
      " WHERE tbl = 'voucher_inventory_entries'");
  // The stock headline (and the profit's stock at both ends) reads the latest item closings on or before a
  // day: by date, not over every closing of every month sent.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_item_closing_dates ON ingest_rows (company_guid, (row->>'closing_date'))"
      " WHERE tbl = 'stock_item_closing_balance'");
  // The margin's sales by day, with the voucher's key, id and type, so the read visits no voucher's row.
  run(conn,
      "CREATE INDEX IF NOT EXISTS ingest_rows_sale_voucher_texts ON ingest_rows (company_guid, voucher_day)"
      " INCLUDE (key, id, voucher_type, voucher_sale_texts)"
      " WHERE tbl = 'vouchers' AND voucher_day IS NOT NULL");
}

// The companies, their schemas and leases, and the write counter the routes keep their work against.
void makeIngestCompanyTables(pg_conn* conn) {
  run(conn,
      "CREATE TABLE IF NOT EXISTS ingest_companies ("
      " company_guid text PRIMARY KEY, account_id text, row jsonb NOT NULL, sync_state text, device_id text)");
  // The company's last reference linking: the highest row id it saw, and per reference the rows it left
  // empty. Kept with the company, so that it goes with the company's rows.
  run(conn,
      "ALTER TABLE ingest_companies ADD COLUMN IF NOT EXISTS linked_upto bigint,"
      " ADD COLUMN IF NOT EXISTS link_counts jsonb");
  // When the company's sync state first read "complete"; it stays through later syncs and resets.
  run(conn, "ALTER TABLE ingest_companies ADD COLUMN IF NOT EXISTS first_complete_at timestamptz");
  // When its sync last read "complete".
  run(conn, "ALTER TABLE ingest_companies ADD COLUMN IF NOT EXISTS last_complete_at timestamptz");
  run(conn, "CREATE TABLE IF NOT EXISTS ingest_schemas (company_guid text PRIMARY KEY)");
  run(conn,
      "CREATE TABLE IF NOT EXISTS ingest_leases ("
      " company_guid text PRIMARY KEY, lease_id text NOT NULL, account_id text, device_id text,"
      " expires_at timestamptz NOT NULL)");
  // Who holds it: the device's name for the sentence another device gets, and the process on that device.
  run(conn,
      "ALTER TABLE ingest_leases ADD COLUMN IF NOT EXISTS device_name text,"
      " ADD COLUMN IF NOT EXISTS process_id bigint");
  // Every statement that changes the rows draws a number, so a route can keep what it worked out of them
  // and tell at a glance whether they changed since (a sequence: no writer waits on another for it).
  run(conn, "CREATE SEQUENCE IF NOT EXISTS ingest_rows_writes");
  run(conn,
      "CREATE OR REPLACE FUNCTION ingest_rows_written() RETURNS trigger LANGUAGE plpgsql AS"
      " $$ BEGIN PERFORM nextval('ingest_rows_writes'); RETURN NULL; END $$");
  run(conn,
      "CREATE OR REPLACE TRIGGER ingest_rows_written AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON ingest_rows"
      " FOR EACH STATEMENT EXECUTE FUNCTION ingest_rows_written()");
}

}  // namespace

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

void IngestStore::holdFor(const std::string& company, const std::string& accountId, bool claim) {
  if (accountId.empty()) throw IngestRefusalError(400, "no_workspace_selected", "Choose a workspace first.");
  if (company.size() > kMaxCompanyBytes) throw IngestRefusalError(400, "invalid_request", "company_guid is too long.");
  if (!isTallyCompanyGuid(company))
    throw IngestRefusalError(400, "invalid_request", "This is not a company GUID as Tally writes it.");
  const auto held = run(conn_, "SELECT account_id, row->>'user_id', row->>'company_name' FROM ingest_companies "
                               "WHERE company_guid = $1 FOR UPDATE", {company});
  if (held->rows() > 0 && !held->isNull(0, 0)) {
    if (held->text(0, 0) == accountId) return;
    Json details{{"reason", "company_claimed"},
                 {"workspaceName", nullptr},
                 {"ownerEmail", held->isNull(0, 1) ? Json() : Json(held->text(0, 1))},
                 {"companyName", held->isNull(0, 2) ? Json() : Json(held->text(0, 2))}};
    throw IngestRefusalError(409, "company_claimed", "This company is connected to another workspace.", details);
  }
  if (!claim) return;
  // The first write of a member with the sync right connects the company to their workspace.
  run(conn_,
      "INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ($1, $2, jsonb_build_object('company_guid', "
      "$1::text)) ON CONFLICT (company_guid) DO UPDATE SET account_id = EXCLUDED.account_id",
      {company, accountId});
}


namespace {

const char* const kSyncRunning = "A sync of this company is running on another device.";
const char* const kSyncRunningHere = "A sync of this company is already running on this device.";
const char* const kLeaseLost =
    "This sync lost its hold on the company (it went quiet for too long, and another sync may have started), so "
    "it stopped. Start it again.";

// Writes that are no part of a company's synced books: the company row itself, its addresses and
// registrations (the company step), schema assurance, and the hold itself.
bool outsideTheBooks(const std::string& what) {
  return what == "company" || what == "ensureSchema" || what == "company_registrations" ||
         what == "company_addresses" || what == "ops/syncLease";
}

}  // namespace

void IngestStore::checkLease(const std::string& company, const Json& body) {
  const std::string mine = textOf(body, "syncLease");
  // A write under the live hold renews it: one statement for what every upload of a sync does.
  if (!mine.empty() &&
      run(conn_,
          "UPDATE ingest_leases SET expires_at = clock_timestamp() + make_interval(secs => $3::int)"
          " WHERE company_guid = $1 AND lease_id = $2 AND expires_at > clock_timestamp() RETURNING 1",
          {company, mine, std::to_string(leaseSeconds_)})
              ->rows() > 0)
    return;
  const auto held = run(conn_,
                        "SELECT lease_id, expires_at > clock_timestamp() FROM ingest_leases WHERE company_guid = $1 "
                        "FOR UPDATE",
                        {company});
  const bool any = held->rows() > 0;
  const bool live = any && held->text(0, 1) == "t";
  if (mine.empty()) {
    if (live) throw IngestRefusalError(409, "sync_running", kSyncRunning);
    return;
  }
  if (!any || held->text(0, 0) != mine || !live) throw IngestRefusalError(409, "sync_lease_lost", kLeaseLost);
  // A write under the hold renews it.
  run(conn_,
      "UPDATE ingest_leases SET expires_at = clock_timestamp() + make_interval(secs => $2::int) WHERE company_guid = $1",
      {company, std::to_string(leaseSeconds_)});
}

Json IngestStore::syncLease(const std::string& company, const Json& body, const std::string& accountId,
                            const std::string& deviceId) {
  const std::string id = textOf(body, "leaseId"), action = textOf(body, "action");
  if (id.empty()) throw IngestRefusalError(400, "invalid_request", "leaseId is required.");
  const auto held = run(conn_,
                        "SELECT lease_id, expires_at > clock_timestamp(), coalesce(device_id, ''),"
                        " coalesce(device_name, ''), coalesce(process_id, 0)::text FROM ingest_leases"
                        " WHERE company_guid = $1 FOR UPDATE",
                        {company});
  const bool any = held->rows() > 0;
  const bool mine = any && held->text(0, 0) == id;
  const bool live = any && held->text(0, 1) == "t";
  const std::string seconds = std::to_string(leaseSeconds_);
  if (action == "acquire") {
    const bool sameDevice = any && !deviceId.empty() && held->text(0, 2) == deviceId;
    // The same device takes over a hold it names by id: its process there is gone.
    const bool takesOver = sameDevice && !textOf(body, "replaces").empty() && textOf(body, "replaces") == held->text(0, 0);
    if (live && !mine && !takesOver) {
      const std::string name = held->text(0, 3);
      const std::string sentence = sameDevice      ? kSyncRunningHere
                                   : name.empty() ? kSyncRunning
                                                  : "A sync of this company is running on another device (" + name + ").";
      throw IngestRefusalError(409, "sync_running", sentence,
                               Json{{"sameDevice", sameDevice},
                                    {"leaseId", sameDevice ? Json(held->text(0, 0)) : Json()},
                                    {"processId", sameDevice ? Json(std::stoll(held->text(0, 4))) : Json()},
                                    {"deviceName", name}});
    }
    // A name is kept to 200 bytes, cut before a whole character.
    std::string deviceName = textOf(body, "deviceName");
    if (deviceName.size() > 200) {
      size_t cut = 200;
      while (cut > 0 && (static_cast<unsigned char>(deviceName[cut]) & 0xC0) == 0x80) --cut;
      deviceName.resize(cut);
    }
    const auto pid = body.find("processId");
    const std::string process =
        pid != body.end() && pid->is_number_integer() ? std::to_string(pid->get<std::int64_t>()) : std::string();
    run(conn_,
        "INSERT INTO ingest_leases (company_guid, lease_id, account_id, device_id, expires_at, device_name, process_id)"
        " VALUES ($1, $2, $3, $4, clock_timestamp() + make_interval(secs => $5::int), nullif($6, ''),"
        " nullif($7, '')::bigint)"
        " ON CONFLICT (company_guid) DO UPDATE SET lease_id = EXCLUDED.lease_id, account_id = EXCLUDED.account_id,"
        " device_id = EXCLUDED.device_id, expires_at = EXCLUDED.expires_at, device_name = EXCLUDED.device_name,"
        " process_id = EXCLUDED.process_id",
        {company, id, accountId, deviceId, seconds, deviceName, process});
  } else if (action == "renew") {
    // A hold that ran out is gone for good, even when nobody took the company since.
    if (!mine || !live) throw IngestRefusalError(409, "sync_lease_lost", kLeaseLost);
    run(conn_,
        "UPDATE ingest_leases SET expires_at = clock_timestamp() + make_interval(secs => $2::int) "
        "WHERE company_guid = $1",
        {company, seconds});
  } else if (action == "release") {
    if (mine) run(conn_, "DELETE FROM ingest_leases WHERE company_guid = $1", {company});
    return Json{{"released", mine}};
  } else {
    throw IngestRefusalError(400, "invalid_request", "action must be acquire, renew or release.");
  }
  return Json{{"leaseId", id}, {"seconds", leaseSeconds_}};
}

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

Json IngestStore::closings(const char* table, const char* dateColumn, bool scoped, const Json& body) {
  const std::string company = requireCompany(body);
  const std::string rows = requireRows(body).dump();
  noteWrites(body["rows"].size());
  const std::optional<std::string> dates = textList(body, "deleteDates");
  const std::string scope = scoped ? exprOf("stock_item_guid") : "NULL";
  const std::string dateExpr = std::string("row->>'") + dateColumn + "'";
  if (scoped) {
    // Per stock item of the request: all its rows, or only those of the listed dates.
    std::string sql = "DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 AND scope IN (SELECT " + scope +
                      " FROM jsonb_array_elements($3::jsonb) e)";
    if (dates)
      run(conn_, sql + " AND " + dateExpr + " IN (SELECT jsonb_array_elements_text($4::jsonb))",
          {company, table, rows, *dates});
    else
      run(conn_, sql, {company, table, rows});
  } else if (dates) {
    run(conn_,
        "DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 AND " + dateExpr +
            " IN (SELECT jsonb_array_elements_text($3::jsonb))",
        {company, table, *dates});
  } else {
    run(conn_, "DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl = $2", {company, table});
  }
  run(conn_,
      "INSERT INTO ingest_rows (company_guid, tbl, scope, key, row) SELECT $1, $2, " + scope +
          ", NULL, e FROM jsonb_array_elements($3::jsonb) WITH ORDINALITY t(e, ord) ORDER BY ord",
      {company, table, rows});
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

void IngestStore::forgetLinks(const std::string& company) {
  run(conn_, "UPDATE ingest_companies SET linked_upto = NULL, link_counts = NULL WHERE company_guid = $1", {company});
}

// Every reference of the company's rows is filled from the names, and the rows left empty are counted. Rows
// the last linking saw (ids up to its mark) and did not fill cannot be filled now unless the table they
// point into has new rows: only then is a reference's whole table gone over again; otherwise only the rows
// written since, and the count is the last one plus theirs. Replacing or removing a row the mark covers
// drops the mark, so that the next linking goes over everything.
Json IngestStore::resolveForeignKeys(const std::string& company) {
  Json failed = Json::object(), stillNull = Json::object(), counts = Json::object();
  std::optional<std::string> upto;
  Json lastCounts;
  {
    const auto mark = run(conn_, "SELECT linked_upto, link_counts::text FROM ingest_companies WHERE company_guid = $1",
                          {company});
    if (mark->rows() > 0 && !mark->isNull(0, 0) && !mark->isNull(0, 1)) {
      lastCounts = Json::parse(mark->text(0, 1), nullptr, false);
      if (lastCounts.is_object()) upto = mark->text(0, 0);
    }
  }
  const std::string top = run(conn_, "SELECT coalesce(max(id), 0) FROM ingest_rows")->text(0, 0);
  // The tables with rows written since the last linking, read once from the rows after its mark.
  std::vector<std::string> grown;
  if (upto) {
    const auto g = run(conn_, "SELECT DISTINCT tbl FROM ingest_rows WHERE id > $2 AND company_guid = $1", {company, *upto});
    for (int i = 0; i < g->rows(); ++i) grown.push_back(g->text(i, 0));
  }
  // Each reference's rows meet the rows they point into by name: a hash of one side probed by the other
  // costs one pass over both, where a loop over estimates taken before a sync's writes reads the targets
  // once per row.
  run(conn_, "SET LOCAL enable_nestloop = off");
  // A reference's rows are one table of one company, found by the scope index: the planner, seeing a
  // quarter of the rows match, would read every page of every table and company instead.
  run(conn_, "SET LOCAL enable_seqscan = off");
  for (const Reference& r : references()) {
    const std::string label = std::string(r.table) + "." + r.guidColumn;
    bool whole = !upto || !lastCounts.contains(label) || !lastCounts[label].is_number_integer();
    if (!whole) whole = std::find(grown.begin(), grown.end(), r.target) != grown.end();
    std::vector<std::string> params{company, r.table, r.target};
    std::string newer, changing;
    if (!whole) {
      params.push_back(*upto);
      newer = " AND r.id > $4";
      // The rows written since were filled as they were written, from the same rows they point into (those
      // did not change since): a reference filled then can differ from a pass now only where two of those
      // rows share a name, and one left empty is still empty unless that is so. The pass reads the others'
      // reference only, never joining them.
      changing = " AND (r.g IS NULL OR r.n IN (SELECT d.row->>'name' FROM books_stored($1, $3) d WHERE d.row->>'name'"
                 " IS NOT NULL GROUP BY 1 HAVING count(*) > 1))";
    }
    const std::string guid = std::string("'") + r.guidColumn + "'", name = std::string("'") + r.nameColumn + "'";
    run(conn_, "SAVEPOINT fk");
    try {
      // One read of the rows: their names and references are taken once, the rows whose reference differs
      // from their target's key found (of two targets of one name, the one stored last), and the count of
      // those left empty taken from the same read. Only rows found are written, by id: most linkings find
      // none, and a statement that writes the table sets up every computed column even when it writes nothing.
      const auto n = run(conn_,
                         "WITH r AS MATERIALIZED (SELECT r.id, r.row->>" + name + " AS n, r.row->>" + guid +
                             " AS g FROM ingest_rows r WHERE r.company_guid = $1 AND r.tbl = $2" + newer + "),"
                             " p AS MATERIALIZED (SELECT DISTINCT ON (r.id) r.id, t.key FROM r JOIN books_stored($1,"
                             " $3) t ON t.row->>'name' = r.n"
                             "  WHERE r.g IS DISTINCT FROM t.key" + changing + " ORDER BY r.id, t.id DESC)"
                             " SELECT (SELECT count(*) FROM r WHERE coalesce(r.n, '') <> '' AND r.g IS NULL"
                             "  AND r.id NOT IN (SELECT id FROM p)), (SELECT jsonb_agg(jsonb_build_array(id, key)) FROM p)",
                         params);
      if (!n->isNull(0, 1))
        run(conn_,
            std::string("UPDATE ingest_rows x SET row = jsonb_set(x.row, '{") + r.guidColumn +
                "}', to_jsonb(p.key)) FROM (SELECT (e->>0)::bigint AS id, e->>1 AS key FROM jsonb_array_elements($1::jsonb) e) p"
                " WHERE x.id = ANY(ARRAY(SELECT (e->>0)::bigint FROM jsonb_array_elements($1::jsonb) e)) AND x.id = p.id",
            {n->text(0, 1)});
      const long long count = std::stoll(n->text(0, 0)) + (whole ? 0 : lastCounts[label].get<long long>());
      counts[label] = count;
      if (count > 0) stillNull[label] = count;
      run(conn_, "RELEASE SAVEPOINT fk");
    } catch (const IngestRefusalError& e) {
      PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT fk"));
      failed[label] = e.what();
    }
  }
  if (failed.empty())
    run(conn_, "UPDATE ingest_companies SET linked_upto = $2, link_counts = $3::jsonb WHERE company_guid = $1",
        {company, top, counts.dump()});
  else
    forgetLinks(company);
  return Json{{"failed", failed}, {"stillNull", stillNull}};
}

Json IngestStore::op(const std::string& name, const Json& body) {
  const std::string company = requireCompany(body);
  if (name == "resolveForeignKeys") return resolveForeignKeys(company);
  if (name == "maxAlterId") {
    const std::string table = textOf(body, "table");
    if (!tables().count(table)) throw IngestRefusalError(400, "invalid_request", "Unknown table.");
    const auto r = run(conn_,
                       std::string("SELECT max(") + kAlterId + ") FROM books_stored($1, $2)",
                       {company, table});
    return Json{{"value", r->isNull(0, 0) ? Json() : Json(std::stoll(r->text(0, 0)))}};
  }
  if (name == "syncProcess") {
    const auto r = run(conn_, "SELECT sync_state, device_id FROM ingest_companies WHERE company_guid = $1", {company});
    const std::string device = textOf(body, "deviceId");
    Json state = r->rows() > 0 && !r->isNull(0, 0) ? Json(r->text(0, 0)) : Json("not_start");
    const bool changed = r->rows() > 0 && !r->isNull(0, 1) && r->text(0, 1) != device;
    return Json{{"state", state}, {"deviceChanged", changed}};
  }
  if (name == "ledgerClosingBalances") return closings("ledger_closing_balances", "closing_date", false, body);
  if (name == "godownStockClosing") return closings("godown_stock_closing", "as_on_date", false, body);
  if (name == "stockItemClosingBalance") return closings("stock_item_closing_balance", "closing_date", true, body);
  if (name == "stockItemGuidByName") {
    const auto r = run(conn_, "SELECT row->>'name', key FROM ingest_rows WHERE company_guid = $1 AND tbl = "
                              "'stock_items' AND row->>'name' IS NOT NULL ORDER BY id", {company});
    Json map = Json::object();
    for (int i = 0; i < r->rows(); ++i) map[r->text(i, 0)] = r->isNull(i, 1) ? Json() : Json(r->text(i, 1));
    return Json{{"map", map}};
  }
  if (name == "voucherGuidsBelowCaptureVersion") {
    const auto version = body.find("version"), limit = body.find("limit");
    if (version == body.end() || !bigintOrNothing(*version) || version->is_null() || limit == body.end() ||
        !limit->is_number_integer() || limit->get<std::int64_t>() < 0 || limit->get<std::int64_t>() > 100000)
      throw IngestRefusalError(400, "invalid_request", "version and limit must be whole numbers (limit 0 to 100000).");
    const auto r = run(conn_,
                       "SELECT key FROM books_stored($1, 'vouchers') WHERE row->>'date' >= $2 AND row->>'date' <= $3"
                       " AND CASE jsonb_typeof(row->'capture_version') WHEN 'number' THEN"
                       "  (row->>'capture_version')::numeric ELSE 0 END < $4::numeric"
                       " ORDER BY row->>'date', key COLLATE \"default\" LIMIT $5::bigint",
                       {company, textOf(body, "fromYmd"), textOf(body, "toYmd"), version->dump(), limit->dump()});
    Json guids = Json::array();
    for (int i = 0; i < r->rows(); ++i) guids.push_back(r->text(i, 0));
    return Json{{"guids", guids}};
  }
  if (name == "voucherGuidsMissingEntries") {
    const auto r = run(conn_,
                       "SELECT v.key FROM books_stored($1, 'vouchers') v WHERE NOT EXISTS ("
                       " SELECT 1 FROM ingest_rows l WHERE l.company_guid = $1"
                       " AND l.tbl IN ('voucher_ledger_entries', 'voucher_inventory_entries')"
                       " AND l.scope = v.key) ORDER BY v.id",
                       {company});
    Json guids = Json::array();
    for (int i = 0; i < r->rows(); ++i) guids.push_back(r->text(i, 0));
    return Json{{"guids", guids}};
  }
  if (name == "voucherAlterIdsInRange") {
    const auto r = run(conn_,
                       std::string("SELECT key, ") + kAlterId + " FROM books_stored($1, 'vouchers') WHERE"
                                                                " row->>'date' >= $2 AND row->>'date' <= $3 ORDER BY"
                                                                " id",
                       {company, textOf(body, "fromYmd"), textOf(body, "toYmd")});
    Json index = Json::object();
    for (int i = 0; i < r->rows(); ++i) index[r->text(i, 0)] = r->isNull(i, 1) ? Json() : Json(std::stoll(r->text(i, 1)));
    return Json{{"index", index}};
  }
  if (name == "allVoucherGuids") {
    const auto r = run(conn_, "SELECT key, row->>'date', row->>'voucher_number' FROM books_stored($1, 'vouchers')"
                              " ORDER BY id", {company});
    Json guids = Json::array(), dates = Json::array(), numbers = Json::array();
    for (int i = 0; i < r->rows(); ++i) {
      guids.push_back(r->text(i, 0));
      dates.push_back(r->isNull(i, 1) ? Json() : Json(r->text(i, 1)));
      numbers.push_back(r->isNull(i, 2) ? Json() : Json(r->text(i, 2)));
    }
    return Json{{"guids", guids}, {"dates", dates}, {"numbers", numbers}};
  }
  if (name == "deleteVouchers") {
    const std::optional<std::string> guids = textList(body, "guids");
    if (!guids) throw IngestRefusalError(400, "invalid_request", "guids must be a list.");
    if (body["guids"].size() > 500) throw IngestRefusalError(400, "invalid_request", "At most 500 GUIDs a request.");
    // The items moved, in no particular order: the program takes them as a set.
    const auto moved = run(conn_,
                           "SELECT DISTINCT coalesce(i.row->>'stock_item_guid', s.key) FROM ingest_rows i"
                           " LEFT JOIN ingest_rows s ON s.company_guid = i.company_guid AND s.tbl = 'stock_items'"
                           "  AND s.row->>'name' = i.row->>'stock_item_name'"
                           " WHERE i.company_guid = $1 AND i.tbl = 'voucher_inventory_entries'"
                           " AND i.scope IN (SELECT jsonb_array_elements_text($2::jsonb))",
                           {company, *guids});
    run(conn_,
        std::string("DELETE FROM ingest_rows WHERE company_guid = $1 AND ((tbl = 'vouchers' AND key IN (SELECT "
                    "jsonb_array_elements_text($2::jsonb))) OR (tbl IN ") +
            kVoucherChildren +
            " AND scope IN (SELECT jsonb_array_elements_text($2::jsonb)))"
            // The user-field descriptions of a removed voucher go with it.
            " OR (tbl = 'udf_descriptions' AND row->>'parent_guid' IN (SELECT jsonb_array_elements_text($2::jsonb))))",
        {company, *guids});
    forgetLinks(company);
    Json items = Json::array();
    for (int i = 0; i < moved->rows(); ++i)
      if (!moved->isNull(i, 0)) items.push_back(moved->text(i, 0));
    return Json{{"stockItemGuids", items}};
  }
  if (name == "deleteCompanyData") {
    run(conn_, "DELETE FROM ingest_rows WHERE company_guid = $1", {company});
    run(conn_, "DELETE FROM ingest_companies WHERE company_guid = $1", {company});
    run(conn_, "DELETE FROM ingest_schemas WHERE company_guid = $1", {company});
    return Json::object();
  }
  if (name == "resetCompanyData") {
    run(conn_,
        "DELETE FROM ingest_rows WHERE company_guid = $1 AND tbl NOT IN ('company_registrations', "
        "'company_addresses')",
        {company});
    run(conn_,
        "UPDATE ingest_companies SET sync_state = NULL, device_id = NULL, linked_upto = NULL, link_counts = NULL "
        "WHERE company_guid = $1",
        {company});
    return Json::object();
  }
  throw IngestRefusalError(404, "not_found", "No such ingest operation.");
}

Json IngestStore::setSyncProcess(const Json& body, const std::string& accountId, FirstCompletion* first) {
  if (!body.is_object()) throw IngestRefusalError(400, "invalid_request", "The body must be an object.");
  const std::string company = requireCompany(body), state = textOf(body, "state");
  if (state != "not_start" && state != "in_progress" && state != "complete")
    throw IngestRefusalError(400, "invalid_request", "Unknown sync state.");
  Transaction tx(conn_);
  holdFor(company, accountId, false);
  // The row is locked by the update, so two "complete"s at once still make one first completion.
  const auto r = run(conn_,
                     "WITH before AS (SELECT company_guid, first_complete_at FROM ingest_companies"
                     " WHERE company_guid = $1 FOR UPDATE)"
                     " UPDATE ingest_companies c SET sync_state = $2, device_id = $3,"
                     " first_complete_at = CASE WHEN $2 = 'complete' THEN coalesce(c.first_complete_at, now())"
                     " ELSE c.first_complete_at END,"
                     " last_complete_at = CASE WHEN $2 = 'complete' THEN now() ELSE c.last_complete_at END"
                     " FROM before WHERE c.company_guid = before.company_guid"
                     " RETURNING ($2 = 'complete' AND before.first_complete_at IS NULL),"
                     " coalesce(c.row->>'company_name', c.row->>'name', '')",
                     {company, state, textOf(body, "deviceId")});
  if (r->rows() == 0) throw IngestRefusalError(404, "not_found", "That company is not connected.");
  const bool firstTime = r->text(0, 0) == "t";
  const std::string name = r->text(0, 1);
  tx.commit();
  if (first && firstTime) *first = FirstCompletion{company, name};
  if (state == "complete") afterCompletedSync();
  return Json{{"state", state}};
}


// The read-only SQL reader's joins go by these: a voucher's lines by their voucher, a ledger's lines and
// bills by their ledger, each holding what the joins test, and the statistics that tell the planner a
// voucher's flags and type come only with vouchers. Made once a sync's rows are in, in one pass each: grown
// row by row through a sync, the references it fills in afterwards (every line's ledger GUID) could no
// longer be written in place, and the large books took far longer to sync.
void IngestStore::prepareForReader() {
  run(conn_,
      "CREATE INDEX IF NOT EXISTS ingest_rows_read_vouchers ON ingest_rows (company_guid, tbl, read_voucher)"
      " INCLUDE (read_company, read_ledger, read_amount, read_date, voucher_type, read_deleted, read_cancelled,"
      " read_optional)"
      " WHERE tbl IN ('vouchers', 'voucher_ledger_entries', 'voucher_inventory_entries',"
      " 'voucher_batch_allocations', 'voucher_bill_allocations')");
  run(conn_,
      "CREATE INDEX IF NOT EXISTS ingest_rows_read_ledgers ON ingest_rows (company_guid, tbl, read_ledger)"
      " INCLUDE (read_company, read_voucher, read_amount) WHERE tbl IN ('voucher_ledger_entries', 'voucher_bill_allocations')");
  run(conn_,
      "CREATE STATISTICS IF NOT EXISTS ingest_rows_read_flags (mcv, dependencies) ON tbl, read_deleted,"
      " read_cancelled, read_optional, voucher_type FROM ingest_rows");
}

// A finished sync rewrote many rows: vacuumed, the reads over its books are answered from the indexes alone
// rather than a visit to every row they name.
void IngestStore::afterCompletedSync() {
  if (!vacuumOnComplete_) {
    // Without the vacuum's plans to serve, a small sample is enough (the full one took over a second on
    // the medium books).
    run(conn_, "SET default_statistics_target = 10");
    run(conn_, "ANALYZE ingest_rows");
    run(conn_, "RESET default_statistics_target");
    return;
  }
  const std::string upto = run(conn_, "SELECT coalesce(max(id), 0)::text FROM ingest_rows")->text(0, 0);
  prepareForReader();
  run(conn_, "VACUUM (ANALYZE) ingest_rows");
  // The read-only reader's views read the rows through a parent table: its counts over them are taken with
  // the rows' own, and the reader's first read after the sync finds both fresh.
  if (run(conn_,
          "SELECT 1 FROM pg_inherits WHERE inhrelid = 'ingest_rows'::regclass"
          " AND inhparent = to_regclass('public.app_books_source')")
          ->rows() > 0)
    run(conn_, "ANALYZE public.app_books_source");
  run(conn_,
      "INSERT INTO ingest_rows_vacuumed VALUES ('ingest_rows'::regclass, $1::bigint)"
      " ON CONFLICT (rel) DO UPDATE SET upto = EXCLUDED.upto",
      {upto});
  // The reader's views show each table's fields as its rows hold them: which fields, and of which JSON kinds,
  // are taken here once the rows are in (each kind of each key counted once by a hash), per table of stored
  // rows (by its oid: tests drop and make the table again) with the highest row id seen.
  {
    Transaction tx(conn_);
    run(conn_, "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    const auto seen = run(conn_,
                          "SELECT coalesce(max(id), 0)::text, (SELECT upto::text FROM ingest_row_fields_counted"
                          " WHERE rel = 'ingest_rows'::regclass) FROM ingest_rows");
    if (seen->isNull(0, 1) || seen->text(0, 1) != seen->text(0, 0)) {
      run(conn_, "DELETE FROM ingest_row_fields WHERE rel = 'ingest_rows'::regclass OR rel NOT IN (SELECT oid FROM pg_class)");
      run(conn_,
          "DELETE FROM ingest_row_fields_counted WHERE rel = 'ingest_rows'::regclass OR rel NOT IN (SELECT oid FROM pg_class)");
      run(conn_,
          "INSERT INTO ingest_row_fields (rel, tbl, key, kind) SELECT 'ingest_rows'::regclass, r.tbl, e.key,"
          " jsonb_typeof(e.value) FROM ingest_rows r, jsonb_each(r.row) e WHERE jsonb_typeof(r.row) = 'object' GROUP BY 2, 3, 4");
      run(conn_, "INSERT INTO ingest_row_fields_counted VALUES ('ingest_rows'::regclass, $1::bigint)", {seen->text(0, 0)});
    }
    tx.commit();
  }
  // The ledger reads go by the index of every ledger's lines and the index of the counting vouchers. A sync
  // grows them by inserts, so one ledger's pages lie scattered through the file, and what the sync pushed
  // out of the machine's page cache is read back a page at a time, in that scattered order, by the first
  // read after it (a busy ledger's first page took twice its later reads). The system is asked to read both
  // files ahead, in their own order and without waiting: a rebuild would order them but costs seconds a
  // sync. Where the prefetch extension is missing this does nothing.
  PQclear(PQexec(conn_, "CREATE EXTENSION IF NOT EXISTS pg_prewarm"));
  PQclear(PQexec(conn_,
                 "SELECT pg_prewarm(i, 'prefetch') FROM (SELECT to_regclass(n) AS i FROM unnest(ARRAY["
                 "'ingest_rows_ledger_lines_by_voucher', 'ingest_rows_counting_vouchers']) n) x WHERE i IS NOT NULL"));
}

}  // namespace cloud_standin
