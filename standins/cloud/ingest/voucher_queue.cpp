/*
 * Serves the POST calls under /v1/queue/ that carry vouchers from the users who enter them to the
 * PC that writes them into Tally, with each voucher's state kept in one PostgreSQL table. Every
 * call passes through one wrapper that checks rights and the company's workspace before its
 * handler runs. A voucher starts as queued, a device claims it (fetched), then reports it posted
 * or failed, or releases it back to queued. Each change of state is one UPDATE whose WHERE clause
 * names the states it may leave, so a call that comes too late changes nothing and answers false.
 */
#include "standins/cloud/ingest/voucher_queue.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace cloud_standin {

namespace {

// A row as the queue calls answer it: times as ISO-8601 UTC with Z.
constexpr const char* kRowJson =
    "json_build_object('remote_id', remote_id, 'user_id', user_id, 'company_guid', company_guid,"
    " 'payload_json', payload_json, 'status', status, 'tally_voucher_id', tally_voucher_id,"
    " 'error_message', error_message, 'claimed_by', claimed_by,"
    " 'claimed_at', to_char(claimed_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'),"
    " 'posted_at', to_char(posted_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'),"
    " 'created_at', to_char(created_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'))";

// The tail is pasted into the statement as it stands, so it holds fixed text with $1, $2 and so
// on, and the values travel separately as parameters.
std::string rowSql(const std::string& tail) { return std::string("SELECT ") + kRowJson + " FROM voucher_queue " + tail; }

// Runs at the start of every call that gets past the checks. IF NOT EXISTS makes the repeat
// harmless, but it also leaves an existing table as it is, so a column added here does not reach a
// table already created. remote_id alone is the key, across all companies, which is why the
// enqueue calls compare the company of the row they get back.
void ensureTable(pg_conn* conn) {
  PGresult* r = PQexec(conn,
                       "CREATE TABLE IF NOT EXISTS voucher_queue ("
                       " remote_id text PRIMARY KEY, user_id text NOT NULL, company_guid text NOT NULL,"
                       " account_id text NOT NULL, payload_json text NOT NULL, status text NOT NULL,"
                       " tally_voucher_id text, error_message text, claimed_by text, claimed_at timestamptz,"
                       " posted_at timestamptz, created_at timestamptz NOT NULL, seq bigserial)");
  PQclear(r);
}

// Times come from the queue's own clock, not the database's now(), so created_at, claimed_at,
// posted_at and the age of a claim are all measured on the same clock.
std::string isoNow(const VoucherQueueCloud& q) { return q.now().toUTC().toString(Qt::ISODateWithMs).toStdString(); }

Json envelope(const Json& data) { return Json{{"ok", true}, {"data", data}}; }
// Handlers return this with a status other than 200; the wrapper sends it as it is, while data
// returned with 200 is put into the ok envelope there.
Json refusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// A missing key and a value that is not a string both read as empty, so callers test for empty
// alone. The number 12 under "remoteId", for instance, is refused like no id at all.
std::string bodyText(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Only a JSON true counts; the string "true" or the number 1 reads as false.
bool bodyTrue(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_boolean() && it->get<bool>();
}

// What a handler gets for one request. It refers to the request and borrows the store's
// connection, so it must not outlive the call. The company is empty only for "list", the one call
// that may leave it out.
struct Call {
  const RecordedRequest& request;
  Json body;
  std::string user;     // the token's user, lower case
  std::string account;  // the selected workspace
  std::string company;
  pg_conn* conn;
};

using Handler = std::function<std::pair<int, Json>(Call&, VoucherQueueCloud&)>;

// Registers one call with the checks common to all of them, in order: the switch that makes the
// call unknown, the services, the caller's right in the workspace, the company. A handler can
// therefore rely on a company that the selected workspace holds, or on none at all in "list".
void addQueueRoute(CloudStandin& standin, std::shared_ptr<VoucherQueueCloud> queue, const char* op, WorkspaceRight right,
                   bool* missing, Handler handler) {
  standin.addRoute("POST", QByteArray("/v1/queue/") + op,
                   [queue, right, missing, handler = std::move(handler)](const RecordedRequest& request,
                                                                         std::shared_ptr<Responder> r) {
                     // Read through the pointer at each request, so the switch can be turned after
                     // registration. The flags passed in are members of the queue, which the
                     // captured shared_ptr keeps alive.
                     if (missing && *missing) return r->replyJson(404, refusal("not_found", "No such call"));
                     IngestCloud& ingest = *queue->ingest;
                     if (!ingest.workspaces || !ingest.store)
                       return r->replyJson(503, refusal("unavailable", "The queue is not open."));
                     if (const auto refused = refuseUnlessMember(*ingest.workspaces, request, right))
                       return r->replyJson(refused->status, refused->envelope);
                     // The user is trimmed and lower-cased here once, so the user_id stored by an
                     // enqueue matches the one compared by list, cancel and discardHeld.
                     Call call{request, request.json(), request.user.trimmed().toLower().toStdString(),
                               request.header("x-account-id").toStdString(), {}, ingest.store->connection()};
                     call.company = bodyText(call.body, "companyGuid");
                     // Only a path ending in "/list" may go without a company; "/listCompany" does
                     // not end that way and still needs one.
                     if (call.company.empty() && !request.path.endsWith("/list"))
                       return r->replyJson(400, refusal("invalid_request", "companyGuid is required"));
                     try {
                       ensureTable(call.conn);
                       if (!call.company.empty()) {
                         // A company named in the body must belong to the selected workspace, even
                         // for "list"; otherwise a member of one workspace could reach another's
                         // vouchers by sending their company's guid.
                         const std::string holder = ingest.store->holderOf(call.company);
                         if (holder != call.account)
                           return r->replyJson(403, refusal("company_not_in_workspace",
                                                            "This company is not in the selected workspace."));
                       }
                       const auto [status, data] = handler(call, *queue);
                       r->replyJson(status, status == 200 ? envelope(data) : data);
                     } catch (const IngestRefusalError& e) {
                       r->replyJson(e.status, refusal(e.code, e.what()));
                     }
                   });
}

// Each statement given to this yields a single JSON object per row, changes included: those end in
// RETURNING with the same row shape, so an empty result means that no row matched.
std::vector<Json> rows(pg_conn* conn, const std::string& sql, const std::vector<std::string>& params) {
  return stored_rows::jsonRows(conn, sql.c_str(), params);
}

// Null when the id is unknown or belongs to another company, so the caller cannot tell the two
// apart.
Json rowOf(pg_conn* conn, const std::string& remoteId, const std::string& company) {
  const auto found = rows(conn, rowSql("WHERE remote_id = $1 AND company_guid = $2"), {remoteId, company});
  return found.empty() ? Json() : found.front();
}

// Inserts the voucher unless its remote id is there already; a row as it now stands.
Json enqueueOne(Call& c, VoucherQueueCloud& q, const std::string& remoteId, const std::string& payload) {
  // The insert sits in a WITH so that the statement answers a count row even when the id is
  // already there. The first payload, user and time are kept, which makes sending the same voucher
  // again harmless.
  rows(c.conn,
       "WITH put AS (INSERT INTO voucher_queue (remote_id, user_id, company_guid, account_id, payload_json, status,"
       " created_at) VALUES ($1, $2, $3, $4, $5, 'queued', $6::timestamptz) ON CONFLICT (remote_id) DO NOTHING"
       " RETURNING 1) SELECT json_build_object('n', count(*)) FROM put",
       {remoteId, c.user, c.company, c.account, payload, isoNow(q)});
  // Read back in a statement of its own, since a SELECT beside the insert would work on the
  // snapshot taken before it and miss the new row. There is no company filter: the caller has to
  // see a row of another company to refuse it.
  const auto found = rows(c.conn, rowSql("WHERE remote_id = $1"), {remoteId});
  return found.empty() ? Json() : found.front();
}

// One transaction over the statements of a call; rolled back unless committed.
class QueueBatch {
 public:
  explicit QueueBatch(pg_conn* conn) : conn_(conn) { PQclear(PQexec(conn_, "BEGIN")); }
  QueueBatch(const QueueBatch&) = delete;
  QueueBatch& operator=(const QueueBatch&) = delete;
  // Every early return or exception between BEGIN and commit() ends here, so the caller needs no
  // rollback of its own.
  ~QueueBatch() {
    if (conn_) PQclear(PQexec(conn_, "ROLLBACK"));
  }
  void commit() {
    PGresult* r = PQexec(conn_, "COMMIT");
    const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    // Cleared whether or not the COMMIT succeeded, so the destructor sends no ROLLBACK after it,
    // not even when the next line throws.
    conn_ = nullptr;
    if (!done) throw IngestRefusalError(500, "database_error", "The vouchers could not be queued.");
  }

 private:
  pg_conn* conn_;
};

}  // namespace

void registerVoucherQueueRoutes(CloudStandin& standin, std::shared_ptr<VoucherQueueCloud> queue) {
  using R = WorkspaceRight;
  addQueueRoute(standin, queue, "enqueue", R::Sync, nullptr, [](Call& c, VoucherQueueCloud& q) -> std::pair<int, Json> {
    const std::string remoteId = bodyText(c.body, "remoteId");
    const std::string payload = bodyText(c.body, "payloadJson");
    if (remoteId.empty() || payload.empty()) return {400, refusal("invalid_request", "remoteId and payloadJson are required")};
    const Json row = enqueueOne(c, q, remoteId, payload);
    // The id may have been there before. In the same company that counts as success, so a phone
    // can retry after a lost answer; in another company it is a conflict.
    if (row.is_null() || row.value("company_guid", std::string()) != c.company)
      return {409, refusal("conflict", "This voucher id is taken.")};
    return {200, Json{{"remoteId", remoteId}}};
  });

  addQueueRoute(standin, queue, "enqueuePrompt", R::Sync, nullptr, [](Call& c, VoucherQueueCloud& q) -> std::pair<int, Json> {
    const auto drafts = c.body.find("drafts");
    if (drafts == c.body.end() || !drafts->is_array() || drafts->empty() || drafts->size() > 2)
      return {400, refusal("invalid_request", "One or two drafts are required.")};
    // All drafts are checked before the transaction opens, so a malformed second draft is refused
    // before the first is inserted.
    for (const Json& d : *drafts) {
      const auto payload = d.is_object() ? d.find("payloadJson") : d.end();
      if ((d.is_object() ? bodyText(d, "remoteId") : std::string()).empty() || payload == d.end() || !payload->is_object())
        return {400, refusal("invalid_request", "Every draft needs a remoteId and a payloadJson object.")};
    }
    // The batch goes in whole or not at all: an id another company holds refuses it, as `enqueue` does,
    // and answers nothing of that voucher.
    QueueBatch batch(c.conn);
    Json ids = Json::array();
    Json statuses = Json::array();
    for (const Json& d : *drafts) {
      const std::string remoteId = bodyText(d, "remoteId");
      // The payload arrives as an object here and as a string in "enqueue"; dump() turns it into
      // the text that the column holds.
      const Json row = enqueueOne(c, q, remoteId, d.at("payloadJson").dump());
      if (row.is_null() || row.value("company_guid", std::string()) != c.company)
        return {409, refusal("conflict", "This voucher id is taken.")};
      ids.push_back(remoteId);
      // The status is the row's present one, so a draft sent again after it was written answers
      // "posted" instead of "queued".
      statuses.push_back(Json{{"remoteId", remoteId}, {"status", row.value("status", std::string("queued"))}});
    }
    batch.commit();
    return {200, Json{{"count", ids.size()}, {"remoteIds", ids}, {"statuses", statuses}}};
  });

  // The caller's own vouchers of every company, whichever workspace holds it, newest first.
  addQueueRoute(standin, queue, "list", R::Read, nullptr, [](Call& c, VoucherQueueCloud&) -> std::pair<int, Json> {
    const auto limit = c.body.find("limit");
    std::int64_t n = limit != c.body.end() && limit->is_number_integer() ? limit->get<std::int64_t>() : 100;
    // A limit of 0 becomes 1 and 9999 becomes 500; one that is missing or not a whole number has
    // already become 100.
    n = std::clamp<std::int64_t>(n, 1, 500);
    const std::vector<Json> found =
        rows(c.conn,
             rowSql("WHERE user_id = $1 AND ($2 = '' OR company_guid = $2)"
                    " ORDER BY created_at DESC, seq DESC LIMIT $3::bigint"),
             {c.user, c.company, std::to_string(n)});
    return {200, Json{{"rows", found}}};
  });

  addQueueRoute(standin, queue, "listCompany", R::Read, &queue->listCompanyMissing,
                [](Call& c, VoucherQueueCloud&) -> std::pair<int, Json> {
                  // What a PC still has to write first, oldest first; then what is done, newest first.
                  const std::vector<Json> found = rows(
                      c.conn,
                      rowSql("WHERE company_guid = $1 ORDER BY"
                             " (status IN ('queued', 'held', 'fetched', 'posting', 'failed')) DESC,"
                             " CASE WHEN status IN ('queued', 'held', 'fetched', 'posting', 'failed')"
                             " THEN extract(epoch FROM created_at) ELSE -extract(epoch FROM created_at) END, seq"
                             " LIMIT 500"),
                      {c.company});
                  return {200, Json{{"rows", found}}};
                });

  addQueueRoute(standin, queue, "claimForWrite", R::Sync, &queue->claimMissing,
                [](Call& c, VoucherQueueCloud& q) -> std::pair<int, Json> {
                  const std::string remoteId = bodyText(c.body, "remoteId");
                  const std::string device = bodyText(c.body, "deviceId");
                  // The claim is tied to this device id, and markFailed and releaseClaim match on
                  // it, so an empty one must never be stored.
                  if (device.empty()) return {400, refusal("invalid_request", "deviceId is required")};
                  // Granted for a queued or failed voucher, the holder's own claim again, or another
                  // device's claim 15 minutes old or more when the caller takes it over.
                  const std::vector<Json> claimed = rows(
                      c.conn,
                      "UPDATE voucher_queue SET status = 'fetched', claimed_by = $3, claimed_at = $4::timestamptz"
                      " WHERE remote_id = $1 AND company_guid = $2 AND (status IN ('queued', 'failed')"
                      " OR (status IN ('fetched', 'posting') AND (claimed_by = $3 OR"
                      " ($5 = 'yes' AND claimed_at <= $4::timestamptz - interval '15 minutes'))))"
                      " RETURNING " + std::string(kRowJson),
                      {remoteId, c.company, device, isoNow(q), bodyTrue(c.body, "takeOver") ? "yes" : "no"});
                  // The test and the change are one UPDATE, so of two devices asking at once only
                  // one gets the row. With takeOver, a claim made at 10:00 by another device is
                  // refused at 10:14 and granted at 10:15.
                  if (!claimed.empty()) return {200, Json{{"claimed", true}, {"row", claimed.front()}}};
                  // Read only to explain the refusal; the decision was already made by the UPDATE.
                  const Json row = rowOf(c.conn, remoteId, c.company);
                  if (row.is_null()) return {200, Json{{"claimed", false}, {"reason", "missing"}}};
                  const std::string status = row.value("status", std::string());
                  // "held" covers every state other than posted and cancelled, such as a voucher
                  // fetched by another device. A refused claim still answers 200, so callers must
                  // look at "claimed".
                  const std::string reason = status == "posted" || status == "cancelled" ? status : "held";
                  return {200, Json{{"claimed", false}, {"reason", reason}, {"row", row}}};
                });

  addQueueRoute(standin, queue, "markPosted", R::Sync, nullptr, [](Call& c, VoucherQueueCloud& q) -> std::pair<int, Json> {
    // Once posted it stays as it was posted.
    const auto id = c.body.find("tallyVoucherId");
    // A missing id becomes an empty string, which NULLIF stores as NULL; the voucher is marked
    // posted all the same.
    const std::string tallyId = id != c.body.end() && id->is_string() ? id->get<std::string>() : std::string();
    const std::vector<Json> done =
        rows(c.conn,
             "UPDATE voucher_queue SET status = 'posted', tally_voucher_id = NULLIF($3, ''), posted_at = $4::timestamptz,"
             " error_message = NULL WHERE remote_id = $1 AND company_guid = $2 AND status NOT IN ('posted', 'cancelled')"
             " RETURNING " + std::string(kRowJson),
             {bodyText(c.body, "remoteId"), c.company, tallyId, isoNow(q)});
    return {200, Json{{"updated", !done.empty()}}};
  });

  // Only the device that holds the claim can report a failure, so a device whose claim was taken
  // over cannot fail the voucher under the new holder. A failed voucher can be claimed again at
  // once by any device, and its error text stays until markPosted clears it.
  addQueueRoute(standin, queue, "markFailed", R::Sync, nullptr, [](Call& c, VoucherQueueCloud&) -> std::pair<int, Json> {
    const std::vector<Json> done =
        rows(c.conn,
             "UPDATE voucher_queue SET status = 'failed', error_message = $3 WHERE remote_id = $1 AND company_guid = $2"
             " AND status IN ('fetched', 'posting') AND claimed_by = $4 RETURNING " + std::string(kRowJson),
             {bodyText(c.body, "remoteId"), c.company, bodyText(c.body, "error"), bodyText(c.body, "deviceId")});
    return {200, Json{{"updated", !done.empty()}}};
  });

  // Gives the voucher back unwritten: it is queued with no holder, so another device can claim it
  // without waiting and its user can cancel it again.
  addQueueRoute(standin, queue, "releaseClaim", R::Sync, nullptr, [](Call& c, VoucherQueueCloud&) -> std::pair<int, Json> {
    const std::vector<Json> done =
        rows(c.conn,
             "UPDATE voucher_queue SET status = 'queued', claimed_by = NULL, claimed_at = NULL WHERE remote_id = $1"
             " AND company_guid = $2 AND status IN ('fetched', 'posting') AND claimed_by = $3 RETURNING " +
                 std::string(kRowJson),
             {bodyText(c.body, "remoteId"), c.company, bodyText(c.body, "deviceId")});
    return {200, Json{{"updated", !done.empty()}}};
  });

  // Only while queued, so no voucher a PC has claimed is cancelled under it; the phone's own only.
  addQueueRoute(standin, queue, "cancel", R::Read, nullptr, [](Call& c, VoucherQueueCloud&) -> std::pair<int, Json> {
    // If a claim gets in first the status is no longer queued, no row matches and the answer is
    // false.
    const std::vector<Json> done =
        rows(c.conn,
             "UPDATE voucher_queue SET status = 'cancelled' WHERE remote_id = $1 AND company_guid = $2 AND user_id = $3"
             " AND status = 'queued' RETURNING " + std::string(kRowJson),
             {bodyText(c.body, "remoteId"), c.company, c.user});
    return {200, Json{{"cancelled", !done.empty()}}};
  });

  // Works as "cancel" does, but for vouchers in the held state, which claimForWrite does not
  // grant.
  addQueueRoute(standin, queue, "discardHeld", R::Read, nullptr, [](Call& c, VoucherQueueCloud&) -> std::pair<int, Json> {
    const std::vector<Json> done =
        rows(c.conn,
             "UPDATE voucher_queue SET status = 'cancelled' WHERE remote_id = $1 AND company_guid = $2 AND user_id = $3"
             " AND status = 'held' RETURNING " + std::string(kRowJson),
             {bodyText(c.body, "remoteId"), c.company, c.user});
    return {200, Json{{"cancelled", !done.empty()}}};
  });
}

void wireVoucherQueueRouteFile(CloudStandin& s, CloudRoutes& r) {
  // A workspace service already set on the ingest side is kept; the shared one only fills the gap.
  if (!r.ingest->workspaces) r.ingest->workspaces = r.workspaces;
  // The handlers reach the store and the workspaces through this pointer at each request, so it
  // must be set before the first one arrives.
  r.voucherQueue->ingest = r.ingest;
  registerVoucherQueueRoutes(s, r.voucherQueue);
}

}  // namespace cloud_standin
