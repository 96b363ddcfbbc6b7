// Which workspace holds a company, and the hold a sync keeps on it while it writes.
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ingest_store_parts.h"
#include "standins/cloud/company_guid.h"

#include <string>

namespace cloud_standin {

using namespace ingest_store_parts;

namespace {

const char* const kSyncRunning = "A sync of this company is running on another device.";
const char* const kSyncRunningHere = "A sync of this company is already running on this device.";
const char* const kLeaseLost =
    "This sync lost its hold on the company (it went quiet for too long, and another sync may have started), so "
    "it stopped. Start it again.";

}  // namespace

// Passes when the company belongs to this account or to none, and throws otherwise. The row lock
// it takes lasts until the surrounding transaction ends, so the caller opens one first, as
// setSyncProcess does. Outside a transaction the lock would be gone before the caller's next
// statement.
void IngestStore::holdFor(const std::string& company, const std::string& accountId, bool claim) {
  if (accountId.empty()) throw IngestRefusalError(400, "no_workspace_selected", "Choose a workspace first.");
  if (company.size() > kMaxCompanyBytes) throw IngestRefusalError(400, "invalid_request", "company_guid is too long.");
  if (!isTallyCompanyGuid(company))
    throw IngestRefusalError(400, "invalid_request", "This is not a company GUID as Tally writes it.");
  const auto held = run(conn_, "SELECT account_id, row->>'user_id', row->>'company_name' FROM ingest_companies "
                               "WHERE company_guid = $1 FOR UPDATE", {company});
  // A row with a null account counts as unowned: it gets past this check, and a claiming call then
  // fills in its account.
  if (held->rows() > 0 && !held->isNull(0, 0)) {
    if (held->text(0, 0) == accountId) return;
    // A field missing from the stored row goes out as JSON null, so the reply has the same four
    // keys each time.
    Json details{{"reason", "company_claimed"},
                 {"workspaceName", nullptr},
                 {"ownerEmail", held->isNull(0, 1) ? Json() : Json(held->text(0, 1))},
                 {"companyName", held->isNull(0, 2) ? Json() : Json(held->text(0, 2))}};
    throw IngestRefusalError(409, "company_claimed", "This company is connected to another workspace.", details);
  }
  // Without a claim, an unconnected company passes silently, so the caller has to notice it:
  // setSyncProcess answers 404 when its update returns no row.
  if (!claim) return;
  // The first write of a member with the sync right connects the company to their workspace.
  run(conn_,
      "INSERT INTO ingest_companies (company_guid, account_id, row) VALUES ($1, $2, jsonb_build_object('company_guid', "
      "$1::text)) ON CONFLICT (company_guid) DO UPDATE SET account_id = EXCLUDED.account_id",
      {company, accountId});
}

// Decides whether a write may go ahead. With no lease id in the body it passes unless a live hold
// exists; with one, that id must be the live hold's. Expiry is compared with clock_timestamp(),
// which moves on during a transaction, whereas now() would stay at the transaction's start.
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
  // Reached when the body names no lease or the update above matched nothing; this read tells
  // which refusal applies, if any.
  const auto held = run(conn_,
                        "SELECT lease_id, expires_at > clock_timestamp() FROM ingest_leases WHERE company_guid = $1 "
                        "FOR UPDATE",
                        {company});
  const bool any = held->rows() > 0;
  // PostgreSQL sends a boolean as the text "t" or "f".
  const bool live = any && held->text(0, 1) == "t";
  if (mine.empty()) {
    if (live) throw IngestRefusalError(409, "sync_running", kSyncRunning);
    return;
  }
  // The test for a row comes first because there is no lease id to read from an empty result.
  if (!any || held->text(0, 0) != mine || !live) throw IngestRefusalError(409, "sync_lease_lost", kLeaseLost);
  // A write under the hold renews it.
  run(conn_,
      "UPDATE ingest_leases SET expires_at = clock_timestamp() + make_interval(secs => $2::int) WHERE company_guid = $1",
      {company, std::to_string(leaseSeconds_)});
}

// Works on the single hold row a company can have: the row is read under a lock, compared with the
// caller's lease id, then replaced, extended or deleted.
Json IngestStore::syncLease(const std::string& company, const Json& body, const std::string& accountId,
                            const std::string& deviceId) {
  const std::string id = textOf(body, "leaseId"), action = textOf(body, "action");
  if (id.empty()) throw IngestRefusalError(400, "invalid_request", "leaseId is required.");
  // The coalesces turn nulls into an empty text or 0, so the comparisons below need no null tests.
  const auto held = run(conn_,
                        "SELECT lease_id, expires_at > clock_timestamp(), coalesce(device_id, ''),"
                        " coalesce(device_name, ''), coalesce(process_id, 0)::text FROM ingest_leases"
                        " WHERE company_guid = $1 FOR UPDATE",
                        {company});
  const bool any = held->rows() > 0;
  // Says only whose hold it is, not whether it has run out: renew also needs it live, release does
  // not.
  const bool mine = any && held->text(0, 0) == id;
  const bool live = any && held->text(0, 1) == "t";
  const std::string seconds = std::to_string(leaseSeconds_);
  if (action == "acquire") {
    // An empty device id never counts as the same device, even against a hold stored without one.
    const bool sameDevice = any && !deviceId.empty() && held->text(0, 2) == deviceId;
    // The same device takes over a hold it names by id: its process there is gone.
    const bool takesOver = sameDevice && !textOf(body, "replaces").empty() && textOf(body, "replaces") == held->text(0, 0);
    // Say device D1 has live hold A. Acquiring B from D1 is refused unless replaces is A; from
    // another device it is refused even then. An expired hold stops nobody, and acquiring A again
    // just extends it.
    if (live && !mine && !takesOver) {
      const std::string name = held->text(0, 3);
      const std::string sentence = sameDevice      ? kSyncRunningHere
                                   : name.empty() ? kSyncRunning
                                                  : "A sync of this company is running on another device (" + name + ").";
      // Only the same device is told the lease id, which it can send back as replaces to take the
      // hold over.
      throw IngestRefusalError(409, "sync_running", sentence,
                               Json{{"sameDevice", sameDevice},
                                    {"leaseId", sameDevice ? Json(held->text(0, 0)) : Json()},
                                    {"processId", sameDevice ? Json(std::stoll(held->text(0, 4))) : Json()},
                                    {"deviceName", name}});
    }
    // A name is kept to 200 bytes, cut before a whole character.
    std::string deviceName = textOf(body, "deviceName");
    if (deviceName.size() > 200) {
      // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character fills bytes 199
      // to 201, byte 200 is a continuation, so the cut steps back to 199 and the whole character
      // is dropped.
      size_t cut = 200;
      while (cut > 0 && (static_cast<unsigned char>(deviceName[cut]) & 0xC0) == 0x80) --cut;
      deviceName.resize(cut);
    }
    const auto pid = body.find("processId");
    // A missing or non-integer process id becomes an empty text, stored as null and read back as
    // 0.
    const std::string process =
        pid != body.end() && pid->is_number_integer() ? std::to_string(pid->get<std::int64_t>()) : std::string();
    // Overwriting the lease id is what ends an earlier hold: its holder's next write or renewal no
    // longer matches and gets sync_lease_lost.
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
    // Another sync's hold is left alone and the answer is false rather than an error, so a
    // repeated release does no harm.
    if (mine) run(conn_, "DELETE FROM ingest_leases WHERE company_guid = $1", {company});
    return Json{{"released", mine}};
  } else {
    throw IngestRefusalError(400, "invalid_request", "action must be acquire, renew or release.");
  }
  return Json{{"leaseId", id}, {"seconds", leaseSeconds_}};
}

}  // namespace cloud_standin
