#include "standins/cloud/ingest/read_query_route.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/workspace_routes.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace cloud_standin {

namespace {

constexpr const char* kReader = "velmora_books_reader";
constexpr std::size_t kMaxSqlBytes = 64 * 1024;
constexpr std::size_t kMaxArgs = 1000;
constexpr int kReadSlice = 1000;  // rows fetched at a time
// Functions whose work is to wait. The reader may not call them (revoked below); a read naming one is
// refused before it runs.
constexpr const char* kWaitingFunctions[] = {"pg_sleep(double precision)", "pg_sleep_for(interval)",
                                             "pg_sleep_until(timestamp with time zone)"};

struct ReadRefusal {
  int status;
  std::string code;
  std::string message;
};

struct PgResult {
  PGresult* r = nullptr;
  explicit PgResult(PGresult* res) : r(res) {}
  ~PgResult() { PQclear(r); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  bool ok() const {
    const auto s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
  std::string state() const {
    const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    return s ? s : "";
  }
};

void must(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params = {}) {
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  PgResult r(PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
  if (!r.ok()) throw std::runtime_error("runReadQuery set-up: " + std::string(PQresultErrorMessage(r.r)));
}

std::string quoteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string quoteText(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The fields the stored rows also keep as columns of their own, each the same value as the view's reading of
// the field when every row of a table holds that kind: a view shows the column instead, which the planner
// has counts of and indexes may cover.
struct KeptField {
  const char* field;
  const char* kind;
  const char* column;
  const char* type;
};
constexpr KeptField kKeptFields[] = {
    {"company_guid", "string", "read_company", "text"},   {"voucher_guid", "string", "read_voucher", "text"},
    {"ledger_guid", "string", "read_ledger", "text"},     {"date", "string", "read_date", "text"},
    {"bill_type", "string", "read_bill_type", "text"},    {"voucher_type", "string", "voucher_type", "text"},
    {"amount", "number", "read_amount", "numeric"},       {"is_deleted", "number", "read_deleted", "numeric"},
    {"is_cancelled", "number", "read_cancelled", "numeric"}, {"is_optional", "number", "read_optional", "numeric"},
};

// Each table's fields and the JSON kinds its rows hold them in.
using ViewColumns = std::map<std::string, std::map<std::string, std::set<std::string>>>;

// The reader's connection and the views it reads, made once per store and remade when rows were added.
class ReadQueryRunner {
 public:
  explicit ReadQueryRunner(std::shared_ptr<IngestCloud> cloud) : cloud_(std::move(cloud)) {}
  ~ReadQueryRunner() {
    if (reader_) PQfinish(reader_);
  }

  Json run(const std::string& company, const NumberedSql& sql, const Json& args) {
    std::lock_guard lock(mutex_);
    pg_conn* owner = cloud_->store->connection();
    prepare(owner);
    must(owner, "DELETE FROM app_books_scope");
    must(owner, "INSERT INTO app_books_scope (company_guid) VALUES ($1)", {company});
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(args.size());
    for (const Json& a : args) texts.push_back(a.is_string() ? a.get<std::string>() : a.is_boolean() ? (a.get<bool>() ? "1" : "0") : a.dump());
    for (std::size_t i = 0; i < args.size(); ++i) values.push_back(args[i].is_null() ? nullptr : texts[i].c_str());

    PgResult begun(PQexec(reader_, "BEGIN TRANSACTION READ ONLY"));
    if (!begun.ok()) throw std::runtime_error(PQresultErrorMessage(begun.r));
    // Nothing of a read outlives it: its writes are rolled back, and what a session keeps past a rollback
    // (settings made for the session, advisory locks, temporary tables) is discarded.
    struct Rollback {
      pg_conn* c;
      ~Rollback() {
        PQclear(PQexec(c, "ROLLBACK"));
        PQclear(PQexec(c, "DISCARD ALL"));
      }
    } rollback{reader_};
    PgResult timeout(PQexec(reader_, "SET LOCAL statement_timeout = 10000"));
    // Every row is fetched at once: a cursor's plan made for its first rows (a nested loop over every line of
    // the books) took a month's window read past the time limit.
    PgResult whole(PQexec(reader_, "SET LOCAL cursor_tuple_fraction = 1.0"));
    PgResult declared(PQexecParams(reader_, ("DECLARE velmora_read NO SCROLL CURSOR FOR " + sql.sql).c_str(),
                                   int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    if (!declared.ok()) throw refusalOf(declared);
    // Read in slices, so a read past either bound is given up at the slice that passes it, not after every
    // row was held.
    Json names = Json::array();
    Json rows = Json::array();
    std::int64_t bytes = 0;
    for (;;) {
      PgResult fetched(PQexec(reader_, ("FETCH " + std::to_string(kReadSlice) + " FROM velmora_read").c_str()));
      if (!fetched.ok()) throw refusalOf(fetched);
      const int n = PQntuples(fetched.r);
      const int columns = PQnfields(fetched.r);
      if (names.empty())
        for (int c = 0; c < columns; ++c) names.push_back(PQfname(fetched.r, c));
      if (std::int64_t(rows.size()) + n > kReadQueryRowCap)
        throw ReadRefusal{400, "read_too_large",
                          "This read returns more than 50,000 rows. Nothing is shown rather than a part."};
      for (int i = 0; i < n; ++i) {
        Json row = Json::object();
        for (int c = 0; c < columns; ++c) {
          bytes += PQgetlength(fetched.r, i, c) + std::int64_t(std::strlen(PQfname(fetched.r, c))) + 6;
          if (bytes > kReadQueryByteCap)
            throw ReadRefusal{400, "read_too_large",
                              "This read returns more than 32 MB. Nothing is shown rather than a part."};
          row[PQfname(fetched.r, c)] = value(fetched.r, i, c);
        }
        rows.push_back(std::move(row));
      }
      if (n < kReadSlice) break;
    }
    Json out = Json::object();
    out["columns"] = std::move(names);
    out["rows"] = std::move(rows);
    return out;
  }

 private:
  static ReadRefusal refusalOf(const PgResult& r) {
    const std::string state = r.state();
    if (state == "57014") return {400, "read_timed_out", "This read took longer than 10 seconds and was stopped."};
    if (state == "25006") return {400, "read_only", "Only reads of the company's books can run here; nothing was changed."};
    if (state == "42501") {
      const char* m = PQresultErrorField(r.r, PG_DIAG_MESSAGE_PRIMARY);
      if (m && std::strstr(m, "pg_sleep")) return waitRefusal();
      return {403, "read_refused", "This read reaches outside the company's books."};
    }
    const char* m = PQresultErrorField(r.r, PG_DIAG_MESSAGE_PRIMARY);
    return {400, "read_failed", std::string("The read could not run: ") + (m ? m : "unknown error")};
  }

  static ReadRefusal waitRefusal() {
    return {400, "read_refused", "This read waits on purpose (pg_sleep), which is not allowed here."};
  }

 public:
  // Whether a read names a waiting function anywhere, in any case and however quoted.
  static bool namesAWait(const std::string& sql) {
    std::string lower(sql.size(), ' ');
    for (std::size_t i = 0; i < sql.size(); ++i) lower[i] = char(std::tolower(static_cast<unsigned char>(sql[i])));
    return lower.find("pg_sleep") != std::string::npos;
  }
  static void refuseAWait(const std::string& sql) {
    if (namesAWait(sql)) throw waitRefusal();
  }

 private:
  static Json value(PGresult* r, int i, int c) {
    if (PQgetisnull(r, i, c)) return nullptr;
    const std::string text = PQgetvalue(r, i, c);
    switch (PQftype(r, c)) {
      case 16: return text == "t";                           // bool
      case 20: case 21: case 23: return std::stoll(text);    // integers
      case 700: case 701: case 1700: {                       // floats, numeric
        if (text.find_first_of(".eEN") == std::string::npos) {
          try {
            return std::stoll(text);
          } catch (const std::exception&) {
          }
        }
        try {
          return std::stod(text);
        } catch (const std::exception&) {
          return text;
        }
      }
      case 114: case 3802: return Json::parse(text, nullptr, false);  // json, jsonb
      default: return text;
    }
  }

  // The views of each table's fields, over the parent the stored rows are joined to.
  static void makeViews(pg_conn* owner, const ViewColumns& tables) {
    for (const auto& [table, columns] : tables) {
      std::string select = "SELECT ";
      bool hasCompany = false;
      for (const auto& [name, kinds] : columns) {
        const std::string kind = kinds.empty() ? "string" : kinds.size() == 1 ? *kinds.begin() : "";
        std::string expr;
        for (const KeptField& k : kKeptFields)
          if (expr.empty() && name == k.field && kind == k.kind) expr = k.column;
        if (expr.empty()) {
          if (kind == "number") expr = "(row->>" + quoteText(name) + ")::numeric";
          else if (kind == "boolean") expr = "(row->>" + quoteText(name) + ")::boolean";
          else if (kind == "string") expr = "row->>" + quoteText(name);
          else expr = "(row->" + quoteText(name) + ")";
        }
        select += expr + " AS " + quoteName(name) + ", ";
        hasCompany = hasCompany || name == "company_guid";
      }
      if (!hasCompany) select += "company_guid, ";
      select.resize(select.size() - 2);
      select += " FROM public.app_books_source WHERE tbl = " + quoteText(table);
      must(owner, "DROP VIEW IF EXISTS app_books." + quoteName(table));
      must(owner, "CREATE VIEW app_books." + quoteName(table) + " AS " + select);
      must(owner, "ALTER VIEW app_books." + quoteName(table) + " OWNER TO velmora_books_owner");
      must(owner, "GRANT SELECT ON app_books." + quoteName(table) + " TO velmora_books_reader");
    }
  }

  void prepare(pg_conn* owner) {
    if (!roleMade_) {
      must(owner,
           "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'velmora_books_reader') THEN"
           " CREATE ROLE velmora_books_reader LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE; END IF;"
           " IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'velmora_books_owner') THEN"
           " CREATE ROLE velmora_books_owner NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOBYPASSRLS; END IF; END $$");
      must(owner, "ALTER ROLE velmora_books_reader SET default_transaction_read_only = on");
      must(owner, "ALTER ROLE velmora_books_reader SET search_path = app_books");
      must(owner, "CREATE SCHEMA IF NOT EXISTS app_books");
      must(owner, "CREATE TABLE IF NOT EXISTS app_books_scope (company_guid text NOT NULL)");
      must(owner, "REVOKE ALL ON app_books_scope FROM PUBLIC");
      must(owner, "GRANT SELECT ON app_books_scope TO velmora_books_owner");
      must(owner, "REVOKE ALL ON ingest_rows FROM PUBLIC");
      must(owner, "REVOKE CREATE ON SCHEMA public FROM PUBLIC");
      must(owner, "GRANT USAGE ON SCHEMA app_books TO velmora_books_reader");
      for (const char* f : kWaitingFunctions)
        must(owner, std::string("REVOKE EXECUTE ON FUNCTION pg_catalog.") + f + " FROM PUBLIC");
      // A row's field read by name can neither fail nor tell anything but its value, so a read's own tests
      // of fields may be used in the rows' indexes beneath the company policy (a join of lines to their
      // vouchers then looks each voucher's lines up, not every line). Left as it is where the owner may
      // not mark it.
      PQclear(PQexec(owner, "ALTER FUNCTION pg_catalog.jsonb_object_field_text(jsonb, text) LEAKPROOF"));
      // Views of an earlier make read through a function; they go with it and are made again below.
      must(owner, "DROP FUNCTION IF EXISTS public.app_books_rows(text) CASCADE");
      // The views read the stored rows through an empty parent that the stored rows' table inherits from:
      // they hang on the parent alone, so the stored rows may be dropped and made again under them, and the
      // planner still sees the rows' own indexes (a page in order reads only its rows). The views belong to
      // a role that may read the parent only through a row policy that shows the company in scope; the
      // policy's test comes before any of the read's own, so a read cannot test another company's rows.
      must(owner,
           "CREATE TABLE IF NOT EXISTS public.app_books_source"
           " (company_guid text COLLATE \"C\", tbl text COLLATE \"C\", row jsonb)");
      for (const KeptField& k : kKeptFields)
        must(owner, std::string("ALTER TABLE public.app_books_source ADD COLUMN IF NOT EXISTS ") + k.column + " " + k.type);
      must(owner, "REVOKE ALL ON public.app_books_source FROM PUBLIC");
      must(owner, "GRANT SELECT ON public.app_books_source TO velmora_books_owner");
      must(owner, "ALTER TABLE public.app_books_source ENABLE ROW LEVEL SECURITY");
      must(owner, "DROP POLICY IF EXISTS app_books_company ON public.app_books_source");
      must(owner,
           "CREATE POLICY app_books_company ON public.app_books_source FOR SELECT TO velmora_books_owner"
           " USING (company_guid = (SELECT s.company_guid FROM public.app_books_scope s LIMIT 1))");
      roleMade_ = true;
    }
    if (!reader_ || PQstatus(reader_) != CONNECTION_OK) {
      if (reader_) PQfinish(reader_);
      std::string info = "user=" + std::string(kReader) + " dbname=" + quoteText(PQdb(owner)) +
                         " host=" + quoteText(PQhost(owner)) + " port=" + quoteText(PQport(owner));
      reader_ = PQconnectdb(info.c_str());
      if (PQstatus(reader_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(reader_));
    }
    PgResult state(PQexec(owner,
                          "SELECT 'public.ingest_rows'::regclass::oid::text, coalesce(max(id), 0)::text,"
                          " EXISTS (SELECT 1 FROM pg_inherits WHERE inhrelid = 'public.ingest_rows'::regclass"
                          " AND inhparent = 'public.app_books_source'::regclass),"
                          " (SELECT upto::text FROM public.ingest_row_fields_counted WHERE rel = 'public.ingest_rows'::regclass),"
                          " (SELECT upto::text FROM public.ingest_rows_vacuumed WHERE rel = 'public.ingest_rows'::regclass)"
                          " FROM public.ingest_rows"));
    if (!state.ok() || PQntuples(state.r) != 1) throw std::runtime_error(PQresultErrorMessage(state.r));
    const std::string table = PQgetvalue(state.r, 0, 0), version = PQgetvalue(state.r, 0, 1);
    const bool counted = !PQgetisnull(state.r, 0, 3) && PQgetvalue(state.r, 0, 3) == version;
    const std::string vacuumedUpto = PQgetisnull(state.r, 0, 4) ? std::string() : std::string(PQgetvalue(state.r, 0, 4));
    bool joined = false;
    if (std::string(PQgetvalue(state.r, 0, 2)) != "t") {
      // The stored rows' table was made again (or never joined): without this the views would show nothing.
      must(owner, "ALTER TABLE public.ingest_rows INHERIT public.app_books_source");
      attached_.clear();
      joined = true;
    }
    if (table != attached_) {
      // A voucher's lines by their voucher: the join of lines to vouchers and pages in voucher order read
      // the index rather than every line; a ledger's lines and bills by their ledger. Each holds the columns
      // the joins and tests of vouchers and lines read, so those are answered from the index (the rows are
      // vacuumed below) rather than from every voucher's or line's row. The planner also needs to know
      // that a voucher's flags and type come only with vouchers, or it takes each test of them to cut the
      // rows again (a few dozen vouchers, not most of them) and walks every voucher for a ledger's lines.
      // A completed sync makes them (the store's prepareForReader); rows never completed get them here. The
      // indexes and statistics of the fields read out of the jsonb, from before the columns, go.
      must(owner, "DROP INDEX IF EXISTS public.ingest_rows_voucher_guids");
      must(owner, "DROP STATISTICS IF EXISTS public.ingest_rows_row_companies");
      must(owner,
           "CREATE INDEX IF NOT EXISTS ingest_rows_read_vouchers ON public.ingest_rows (company_guid, tbl, read_voucher)"
           " INCLUDE (read_company, read_ledger, read_amount, read_date, voucher_type, read_deleted, read_cancelled,"
           " read_optional)"
           " WHERE tbl IN ('vouchers', 'voucher_ledger_entries', 'voucher_inventory_entries',"
           " 'voucher_batch_allocations', 'voucher_bill_allocations')");
      must(owner,
           "CREATE INDEX IF NOT EXISTS ingest_rows_read_ledgers ON public.ingest_rows (company_guid, tbl, read_ledger)"
           " INCLUDE (read_company, read_voucher, read_amount) WHERE tbl IN ('voucher_ledger_entries', 'voucher_bill_allocations')");
      must(owner,
           "CREATE STATISTICS IF NOT EXISTS ingest_rows_read_flags (mcv, dependencies) ON tbl, read_deleted,"
           " read_cancelled, read_optional, voucher_type FROM public.ingest_rows");
      attached_ = table;
    }
    if (version == viewsVersion_) return;
    // The counts are taken again whenever rows were added: the stored rows' own, and the parent's over them,
    // which the planner reads for a join of two views (nothing takes the parent's by itself). The vacuum
    // marks the new rows' pages seen by all, without which a read from an index still visits every row.
    // A completed sync did both up to the rows it left (the parent's when the rows were joined to it then).
    if (vacuumedUpto != version) {
      must(owner, "VACUUM (ANALYZE) public.ingest_rows");
      must(owner, "ANALYZE public.app_books_source");
    } else if (joined) {
      must(owner, "ANALYZE public.app_books_source");
    }
    // Each table's columns as its rows hold them, typed when every row agrees: as a completed sync found them
    // when no row came since, else each kind of each key counted once by a hash, rather than every key of
    // every row sorted.
    PgResult keys(PQexec(owner, counted ? "SELECT tbl, key, kind FROM public.ingest_row_fields"
                                          " WHERE rel = 'public.ingest_rows'::regclass"
                                        : "SELECT tbl, e.key, jsonb_typeof(e.value) FROM public.ingest_rows, jsonb_each(row) AS e"
                                          " GROUP BY 1, 2, 3"));
    if (!keys.ok()) throw std::runtime_error(PQresultErrorMessage(keys.r));
    ViewColumns tables;
    for (int i = 0; i < PQntuples(keys.r); ++i) {
      auto& kinds = tables[PQgetvalue(keys.r, i, 0)][PQgetvalue(keys.r, i, 1)];
      if (const std::string kind = PQgetvalue(keys.r, i, 2); kind != "null") kinds.insert(kind);
    }
    // The same columns as the views were made with: they stand.
    if (tables == viewColumns_) {
      viewsVersion_ = version;
      return;
    }
    makeViews(owner, tables);
    viewColumns_ = std::move(tables);
    viewsVersion_ = version;
  }

  std::shared_ptr<IngestCloud> cloud_;
  std::mutex mutex_;
  pg_conn* reader_ = nullptr;
  bool roleMade_ = false;
  std::string attached_;  // the stored rows' table (its oid) the index and statistics were made on
  std::string viewsVersion_;
  ViewColumns viewColumns_;
};

}  // namespace

NumberedSql numberReadMarks(const std::string& sql) {
  NumberedSql out;
  out.sql.reserve(sql.size() + 16);
  const std::size_t n = sql.size();
  bool ended = false;  // a ";" was seen; more text after it is another statement
  std::size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      std::size_t j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      if (ended) ++out.statements, ended = false;
      out.sql.append(sql, i, j - i);
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
      out.sql += ' ';
    } else if (c == ';') {
      ended = true;
      ++i;
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) {
        if (ended) ++out.statements, ended = false;
        if (out.firstWord.empty() && out.count == 0 && std::isalpha(static_cast<unsigned char>(c))) {
          std::size_t j = i;
          while (j < n && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
          for (std::size_t k = i; k < j; ++k) out.firstWord += char(std::toupper(static_cast<unsigned char>(sql[k])));
        } else if (out.firstWord.empty() && c == '(') {
          out.firstWord = "(";
        }
      }
      if (c == '?') {
        out.sql += '$' + std::to_string(++out.count);
      } else if (!ended) {
        out.sql += c;
      }
      ++i;
    }
  }
  return out;
}

void registerReadQueryRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  auto runner = std::make_shared<ReadQueryRunner>(cloud);
  standin.addRoute("POST", "/v1/rpc/runReadQuery", [cloud, runner](const RecordedRequest& request, std::shared_ptr<Responder> r) {
    const auto refuse = [&](int status, const std::string& code, const std::string& message) {
      replyRefusal(*r, status, code, message);
    };
    if (!admitsReader(*cloud, request, *r, false)) return;
    const Json body = request.json();
    const auto text = [&](const char* k) -> std::optional<std::string> {
      if (!body.is_object() || !body.contains(k) || !body[k].is_string()) return std::nullopt;
      return body[k].get<std::string>();
    };
    const auto company = text("companyGuid");
    const auto sql = text("sql");
    if (!company || company->empty()) return refuse(400, "invalid_request", "companyGuid is required");
    if (!sql || sql->empty()) return refuse(400, "invalid_request", "sql is required");
    if (sql->size() > kMaxSqlBytes) return refuse(400, "invalid_request", "The read is longer than 64 KB.");
    const Json args = body.contains("args") ? body["args"] : Json::array();
    if (!args.is_array() || args.size() > kMaxArgs) return refuse(400, "invalid_request", "args must be a list of values");
    for (const Json& a : args)
      if (a.is_object() || a.is_array()) return refuse(400, "invalid_request", "args must be texts or numbers");
    if (cloud->store->holderOf(*company) != request.header("x-account-id").toStdString())
      return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
    const NumberedSql numbered = numberReadMarks(*sql);
    if (numbered.statements > 1) return refuse(400, "read_refused", "Only one statement can run at a time.");
    static const std::set<std::string> reads = {"SELECT", "WITH", "VALUES", "("};
    if (!reads.count(numbered.firstWord))
      return refuse(400, "read_only", "Only reads of the company's books can run here; nothing was changed.");
    if (numbered.count != int(args.size()))
      return refuse(400, "invalid_request", "The read's values do not match its ? marks.");
    try {
      ReadQueryRunner::refuseAWait(*sql);
      Json envelope{{"ok", true}};
      envelope["data"] = runner->run(*company, numbered, args);
      r->replyJson(200, envelope);
    } catch (const ReadRefusal& e) {
      refuse(e.status, e.code, e.message);
    } catch (const std::exception& e) {
      refuse(500, "internal", e.what());
    }
  });
}

void wireReadQueryRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerReadQueryRoute(s, r.ingest);
}

}  // namespace cloud_standin
