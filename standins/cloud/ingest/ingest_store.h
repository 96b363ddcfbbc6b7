#pragma once
// The cloud's ingest side on PostgreSQL: uploaded rows kept as jsonb in one generic table, each row under
// its company, table, replacement scope (the parent it belongs to) and, for tables without a scope, its
// identity. Every request is one transaction; every operation is SQL over what was stored. Table names
// come from a fixed list and values travel as bound parameters: nothing a request holds becomes SQL text.
#include "core/json.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;

namespace cloud_standin {

// A refusal with its HTTP status and the envelope's error code, message and details.
class IngestRefusalError : public std::runtime_error {
 public:
  IngestRefusalError(int status, std::string code, const std::string& message, Json details = Json())
      : std::runtime_error(message), status(status), code(std::move(code)), details(std::move(details)) {}
  int status;
  std::string code;
  Json details;
};

class IngestStore {
 public:
  // conn: an open connection, borrowed. Creates the tables when missing.
  explicit IngestStore(pg_conn* conn);

  // `what`: the table of /v1/ingest/<table>, "company", "ensureSchema", or "ops/<op>". Gives the reply's
  // data object; throws IngestRefusalError. `accountId` is the caller's workspace, already checked to be theirs:
  // a company held by another workspace is refused (409 "company_claimed"), and a write to a company no
  // workspace holds yet connects it to this one. `deviceId` names the device of a sync's hold.
  Json handle(const std::string& what, const Json& body, const std::string& accountId,
              const std::string& deviceId = std::string());
  // A company whose sync state has just read "complete" for the first time.
  struct FirstCompletion {
    std::string companyGuid;
    std::string companyName;
  };
  // The named call that records a company's sync state and the device that set it, for the workspace that
  // holds the company. `first`, when given, is filled when this call made the state "complete" for the
  // first time (and left alone otherwise).
  Json setSyncProcess(const Json& body, const std::string& accountId, FirstCompletion* first = nullptr);

  // The workspace that holds a company; empty when none does.
  std::string holderOf(const std::string& company);
  // How many companies a workspace holds.
  int companiesHeldBy(const std::string& accountId);
  // The company rows a workspace holds, as uploaded, each with its "account_id"; by name, then GUID.
  Json companiesOf(const std::string& accountId);
  // How many stock item rows a company's uploads hold (0 for a company without any).
  std::int64_t stockItemCount(const std::string& company);
  // Reads of stored rows for the named calls computed from them: the rows of a table under one parent
  // (in upload order), the row with one identity, the first row with one name.
  Json rowsUnder(const std::string& company, const std::string& table, const std::string& scope);
  std::optional<Json> rowWithKey(const std::string& company, const std::string& table, const std::string& key);
  std::optional<Json> rowNamed(const std::string& company, const std::string& table, const std::string& name);
  // Deletes the companies a workspace holds with every row stored for them, in one transaction.
  void deleteCompaniesOf(const std::string& accountId);

  // Whether the path names something this store answers, and whether it writes.
  static bool knows(const std::string& what);
  static bool writes(const std::string& what);

  // How long a sync's hold on a company lasts unless renewed (by ops/syncLease or by any write under it).
  void setLeaseSeconds(int seconds) { leaseSeconds_ = seconds; }
  // The open connection, for the read-only calls answered from the stored rows.
  pg_conn* connection() const { return conn_; }
  int leaseSeconds() const { return leaseSeconds_; }
  // Whether a completed sync is followed by a vacuum (on by default), which lets the reads over the books be
  // answered from the indexes alone. Off, only the statistics are renewed, from a small sample: for callers
  // that never read through those plans, to whom the vacuum is most of the server's work after each sync.
  void setVacuumOnComplete(bool on) { vacuumOnComplete_ = on; }
  // What follows a completed sync: the vacuum or the statistics, as set above.
  void afterCompletedSync();

  // One SQL statement and its bound parameters.
  struct Statement {
    std::string sql;
    std::vector<std::string> params;
  };

 private:
  Json ingest(const std::string& table, const Json& body);
  // What the read-only SQL reader's first read would otherwise make over every row (see the store).
  void prepareForReader();
  // The statements that put a request's rows in place of the ones they replace. `rows`: the request's rows
  // as JSON text; `scopes`: their scopes as worked out here, or none for the database to work them out.
  std::vector<Statement> replacing(const std::string& table, const std::string& company, const Json& body,
                                   const std::string& rows, std::optional<std::vector<std::string>> scopes);
  // An upload whose every step succeeds, sent and answered in one round trip; none (with nothing changed)
  // when a step refuses or fails, for the steps one by one to answer.
  std::optional<Json> uploadAtOnce(const std::string& table, const Json& body, const std::string& accountId);
  Json op(const std::string& name, const Json& body);
  Json company(const Json& body, const std::string& accountId);
  Json closings(const char* table, const char* dateColumn, bool scoped, const Json& body);
  Json resolveForeignKeys(const std::string& company);
  // The next reference linking of the company goes over all its rows.
  void forgetLinks(const std::string& company);
  // Refuses unless the company is free or held by `accountId`; with `claim`, a free one becomes theirs.
  void holdFor(const std::string& company, const std::string& accountId, bool claim);
  Json syncLease(const std::string& company, const Json& body, const std::string& accountId,
                 const std::string& deviceId);
  // Refuses a write to the company while another sync holds it, and one under a hold that is gone.
  void checkLease(const std::string& company, const Json& body);
  // Counts the rows a request writes; renews the table's statistics once enough have come.
  void noteWrites(size_t rows);
  // Whether a request writing `rows` more makes the statistics due; counts them (and, when `analyzed`, the
  // analysis) once the request's writes went in.
  bool analysisDue(size_t rows) const;
  void countWrites(size_t rows, bool analyzed);
  pg_conn* conn_;
  int leaseSeconds_ = 120;
  bool vacuumOnComplete_ = true;
  size_t written_ = 0;   // rows written since the last analysis
  size_t analyzed_ = 0;  // rows written up to it
};

}  // namespace cloud_standin
