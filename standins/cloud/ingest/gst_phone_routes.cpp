/*
 * Serves the phone's GST calls from three PostgreSQL tables: registrations, download jobs and the
 * months held per return. Each request passes one shared gate (membership, company, tables made)
 * and then runs its own answer function. A started job is stored as JSON and moves on when its
 * status is read, so polling is what drives it; it waits at awaiting_otp until a code is accepted.
 * The downloading step writes held rows, the register picks portal documents by those rows, and
 * the reconciliation runs on that register. A download therefore has to come before a
 * reconciliation.
 */
#include "standins/cloud/ingest/gst_phone_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/gst_papers_routes.h"

#include "standins/cloud/ingest/gst_phone_reconciliation.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <QUuid>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <set>

namespace gst_phone_rows {

using cloud_standin::IngestRefusalError;
using gst_engine_standin::PortalBooks;

// Bytes allowed in one text field of a request; member() refuses anything longer with 413.
constexpr size_t kMaxText = 200;
// Longest `periods` list a start call may send. Months derived from `financialYears` are bounded
// by the length of that list instead.
constexpr size_t kMaxPeriods = 120;

// What an answer function gets once the gate has passed: an open connection, the selected
// workspace, a company that workspace holds, and a body known to be a JSON object.
struct Call {
  pg_conn* conn = nullptr;
  std::string workspace;
  std::string company;
  Json body;
};

// Reads a text field. A missing field and one of another type both come back empty, so a caller
// that needs the value must test for empty itself.
std::string member(const Json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return {};
  const std::string& s = it->get_ref<const std::string&>();
  if (s.size() > kMaxText) throw IngestRefusalError(413, "too_long", std::string(key) + " is too long");
  return s;
}

// Cuts blanks at both ends. Text of blanks alone returns empty early, because npos must not reach
// the subtraction: for "  ab " first is 2, the last kept position is 3, and the length is 3 - 2 +
// 1 = 2.
std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Runs a statement whose rows nobody needs and turns a failure into a 500 refusal. The pointers in
// `values` borrow from `params`, which outlives the call. For reads that need rows the code uses
// stored_rows::textRows.
void command(pg_conn* conn, const char* sql, const std::vector<std::string>& params = {}) {
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  // Without parameters several statements may go in one call (the tables' making).
  PGresult* r = params.empty() ? PQexec(conn, sql)
                               : PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
  const auto status = PQresultStatus(r);
  // The message belongs to the connection, not to the result, and is copied here so that the
  // result can be released before the throw.
  const std::string error = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? std::string() : PQerrorMessage(conn);
  PQclear(r);
  if (!error.empty()) throw IngestRefusalError(500, "database_error", error);
}

// Runs its SQL once per registration of the routes, on the first request that passes the gate.
// `made` turns true after the command succeeded, so a failed attempt is tried again by the next
// request.
void ensureTables(pg_conn* conn, bool& made) {
  if (made) return;
  // A stand-in's state lives as long as it does: each one starts on empty tables.
  command(conn,
          "DROP TABLE IF EXISTS gst_phone_registrations, gst_phone_jobs, gst_phone_held;"
          "CREATE TABLE gst_phone_registrations (workspace text NOT NULL, company_guid text NOT NULL,"
          " recipient_gstin text NOT NULL, gst_username text NOT NULL, label text NOT NULL,"
          " saved_at timestamptz NOT NULL DEFAULT now(), PRIMARY KEY (workspace, company_guid, recipient_gstin));"
          "CREATE TABLE gst_phone_jobs (job_id text PRIMARY KEY, workspace text NOT NULL, company_guid text NOT NULL,"
          " recipient_gstin text NOT NULL, start_key text NOT NULL, code_key text NOT NULL DEFAULT '',"
          " job jsonb NOT NULL, started_at timestamptz NOT NULL DEFAULT clock_timestamp(),"
          " UNIQUE (workspace, company_guid, recipient_gstin, start_key));"
          "CREATE TABLE gst_phone_held (workspace text NOT NULL, company_guid text NOT NULL, recipient_gstin text NOT NULL,"
          " period text NOT NULL, form text NOT NULL, built_at text NOT NULL,"
          " PRIMARY KEY (workspace, company_guid, recipient_gstin, period, form));");
  made = true;
}

// Checks the layout of the 15 characters, upper case required: 2 digits, 5 letters, 4 digits, a
// letter, one letter or digit, Z, one letter or digit. The last character is not computed from the
// others.
bool validGstin(const std::string& g) {
  static const QRegularExpression layout(QStringLiteral("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][0-9A-Z]Z[0-9A-Z]$"));
  return layout.match(QString::fromStdString(g)).hasMatch();
}

// Month first, then year: "042024" is April 2024 and passes, "132024" fails on the month. The
// digit test has to come before stoi, which throws on text that does not start with a number.
bool validPeriod(const std::string& p) {
  if (p.size() != 6 || p.find_first_not_of("0123456789") != std::string::npos) return false;
  const int m = std::stoi(p.substr(0, 2));
  return m >= 1 && m <= 12;
}

// Tests the shape alone and does not compare the two halves. It guarantees four leading digits,
// which gstReconciliationAnswer relies on when it calls stoi.
bool validFy(const std::string& fy) {
  static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}$"));
  return form.match(QString::fromStdString(fy)).hasMatch();
}

// The order year, month, day, hour, minute with fixed widths makes these texts sort by time;
// portalRegister takes the newest build with a plain string max.
std::string nowText() {
  return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")).toStdString();
}

bool registered(const Call& c, const std::string& gstin) {
  return !stored_rows::textRows(c.conn,
                                "SELECT 1 FROM gst_phone_registrations WHERE workspace = $1 AND company_guid = $2 AND "
                                "recipient_gstin = $3",
                                {c.workspace, c.company, gstin})
              .empty();
}

// One row of gst_phone_jobs. `startKey` is the idempotency key of the start call and `codeKey`
// that of the accepted code, empty until then; `job` is the object sent to the phone as it stands.
struct StoredJob {
  std::string id, gstin, startKey, codeKey;
  Json job;
};

// Reads columns by position, so every query that feeds it must select job_id, recipient_gstin,
// start_key, code_key and job in this order. No row gives nullopt.
std::optional<StoredJob> jobRow(const std::vector<stored_rows::TextRow>& rows) {
  if (rows.empty()) return std::nullopt;
  const auto& r = rows.front();
  StoredJob j{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""),
              Json::parse(r[4].value_or("{}"), nullptr, false)};
  return j;
}

// The newest start decides what the phone sees and whether another start is allowed; older jobs
// stay in the table and can still be reached by id.
std::optional<StoredJob> latestJob(const Call& c, const std::string& gstin) {
  return jobRow(stored_rows::textRows(
      c.conn,
      "SELECT job_id, recipient_gstin, start_key, code_key, job::text FROM gst_phone_jobs WHERE workspace = $1 AND "
      "company_guid = $2 AND recipient_gstin = $3 ORDER BY started_at DESC LIMIT 1",
      {c.workspace, c.company, gstin}));
}

// Workspace and company are part of the condition, so a job id of another company reads as unknown
// rather than giving away its job.
std::optional<StoredJob> jobById(const Call& c, const std::string& id) {
  return jobRow(stored_rows::textRows(
      c.conn,
      "SELECT job_id, recipient_gstin, start_key, code_key, job::text FROM gst_phone_jobs WHERE workspace = $1 AND "
      "company_guid = $2 AND job_id = $3",
      {c.workspace, c.company, id}));
}

// Writes back the two columns that change after a start. The id alone is enough here because
// callers got the job from latestJob or jobById, which already matched workspace and company.
void saveJob(const Call& c, const StoredJob& j) {
  command(c.conn, "UPDATE gst_phone_jobs SET job = $2::jsonb, code_key = $3 WHERE job_id = $1",
          {j.id, j.job.dump(), j.codeKey});
}

// States a job can still leave by itself. "done", "cancelled" and a missing state count as
// finished: they no longer step, cannot be cancelled and do not block a new start.
bool active(const Json& job) {
  const std::string s = job.value("state", "");
  return s == "queued" || s == "starting" || s == "awaiting_otp" || s == "downloading" || s == "pushing";
}

// The months fixed when the job was started. The lookup on a const object needs `asked` to exist;
// startDownloadAnswer writes it into each job it creates.
QStringList jobPeriods(const Json& job) {
  QStringList out;
  for (const Json& p : job["asked"].value("periods", Json::array())) out.push_back(QString::fromStdString(p.get<std::string>()));
  return out;
}

// The outcome of one return for one month, from the portal's files.
Json outcomeOf(const PortalBooks* portal, const QString& period, const char* form, bool brokenOnce) {
  const QString fy = gst_engine_standin::financialYearOf(period);
  // The month number comes from the front of the period: "042024" gives 4.
  Json o{{"fy", fy.toStdString()}, {"month", period.left(2).toInt()}, {"form", form}};
  // Tested before the holdings, so the planted month and form fails even when the portal has that
  // return. Once `brokenOnce` is false the same file goes through the normal path below.
  if (brokenOnce && portal && period == portal->unreadablePeriod && portal->unreadableForm == QLatin1String(form)) {
    o["status"] = "failed";
    o["note"] = "The downloaded file could not be read (JSON files did not parse).";
    return o;
  }
  // With no portal for the company this stays false, and each return ends as "no_download_offered"
  // rather than as a failure.
  bool any = false;
  if (portal) {
    const std::string f = form;
    if (f == "GSTR1") any = portal->gstr1.contains(period);
    else if (f == "GSTR3B") any = portal->gstr3b.contains(period);
    else {
      // The purchase statements share one document list and are told apart by source: GSTR2A looks
      // for "2A", GSTR2B for "2B". One matching document is enough.
      const std::string source = f == "GSTR2A" ? "2A" : "2B";
      for (const Json& d : portal->docs)
        if (d.value("returnPeriod", "") == period.toStdString() && d.value("source", "") == source) {
          any = true;
          break;
        }
    }
  }
  o["status"] = any ? "downloaded" : "no_download_offered";
  if (!any) o["note"] = "The portal offered no file for this return and month.";
  return o;
}

// One step of an active job's life. The downloading step fetches a few months and records what it held.
void step(const Call& c, StoredJob& j, cloud_standin::GstPhoneCloud& state) {
  Json& job = j.job;
  // A copy of the state as it was on entry. The chain below tests this copy, so one call makes at
  // most one move even though `job` changes on the way.
  const std::string s = job.value("state", "");
  if (s == "queued") {
    job["state"] = "starting";
  } else if (s == "starting") {
    job["state"] = "awaiting_otp";
    // The code the portal "sends" by SMS, printed as the user pool prints its e-mailed codes.
    std::printf("gst portal: code for %s is %s\n", j.gstin.c_str(), state.otp.c_str());
    std::fflush(stdout);
  } else if (s == "awaiting_otp") {
    // Without an accepted code the job stays here however often it is read.
    // submitDownloadOtpAnswer raises the flag, and the next step consumes it.
    if (!job.value("otpPending", false)) return;
    job["otpPending"] = false;
    job["state"] = "downloading";
    job["progress"] = {{"months", 0}, {"failures", 0}};
  } else if (s == "downloading") {
    const QStringList periods = jobPeriods(job);
    const auto portal = state.portalOf ? state.portalOf(c.company) : nullptr;
    // Progress is kept in the stored job, so each step carries on after the last month of the step
    // before.
    qint64 done = job["progress"].value("months", 0);
    qint64 failures = job["progress"].value("failures", 0);
    const std::string built = nowText();
    // `k` limits this step while `done` counts over the whole job. With 12 months and 4 a step,
    // `done` goes 4, 8, 12, and the third step moves the job to "pushing".
    for (int k = 0; k < state.monthsPerStep && done < periods.size(); ++k, ++done) {
      const QString& period = periods[int(done)];
      // The planted unreadable file comes down broken once a registration; a later download of it reads.
      const std::string registration = c.workspace + "|" + c.company + "|" + j.gstin;
      for (const char* form : {"GSTR1", "GSTR2A", "GSTR2B", "GSTR3B"}) {
        // Asked again for each form, since the set may have gained this registration a moment ago
        // in the same loop.
        const bool brokenOnce = !state.brokenServed.count(registration);
        Json o = outcomeOf(portal.get(), period, form, brokenOnce);
        if (o.value("status", "") == "failed") state.brokenServed.insert(registration);
        const std::string status = o["status"];
        if (status == "failed") ++failures;
        // A month for which the portal offered nothing is recorded as held too: it was asked and
        // answered. A failed file is not recorded. Downloading a month again renews built_at
        // instead of adding a second row.
        if (status == "downloaded" || status == "no_download_offered")
          command(c.conn,
                  "INSERT INTO gst_phone_held VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT "
                  "(workspace, company_guid, recipient_gstin, period, form) DO UPDATE SET built_at = EXCLUDED.built_at",
                  {c.workspace, c.company, j.gstin, period.toStdString(), form, built});
        job["outcomes"].push_back(std::move(o));
      }
    }
    job["progress"] = {{"months", done}, {"failures", failures}};
    if (done >= periods.size()) job["state"] = "pushing";
  } else if (s == "pushing") {
    job["state"] = "done";
  }
}

// Reading the status is what moves a job. At one step a read, a fresh job answers "starting" first
// and "awaiting_otp" on the second read. Every answer also lists the months already held, with or
// without a job.
Json statusOf(const Call& c, const std::string& gstin, cloud_standin::GstPhoneCloud& state) {
  Json out{{"available", state.available}};
  if (!state.available) out["unavailableReason"] = state.unavailableReason;
  if (auto j = latestJob(c, gstin)) {
    // Stops early when the job finishes, so a large stepsPerRead cannot push it past "done".
    for (int k = 0; k < state.stepsPerRead && active(j->job); ++k) step(c, *j, state);
    saveJob(c, *j);
    out["job"] = j->job;
  }
  // Only the two purchase statements make a month count as held here; GSTR1 and GSTR3B rows do not
  // feed the register.
  Json held = Json::array();
  for (const auto& r : stored_rows::textRows(
           c.conn,
           "SELECT DISTINCT period FROM gst_phone_held WHERE workspace = $1 AND company_guid = $2 AND "
           "recipient_gstin = $3 AND form IN ('GSTR2A', 'GSTR2B') ORDER BY 1",
           {c.workspace, c.company, gstin}))
    held.push_back(r[0].value_or(""));
  // Must be read before the next line moves `held` away.
  out["serverDownloaded"] = !held.empty();
  out["heldMonths"] = std::move(held);
  return out;
}

// The register's reading of a portal document: sections in lower case, a GSTR-2A note in "cdn", and whether
// the bill is in one statement or both.
Json registerDoc(Json d, const QSet<QString>& in2A, const QSet<QString>& in2B) {
  std::string section = d.value("section", "");
  // The cast keeps bytes above 127 from reaching tolower as negative numbers, which is undefined
  // behaviour.
  for (char& ch : section) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  // Depends on the lowering above: "CDNR" from 2A becomes "cdn", while the same section from 2B
  // stays "cdnr".
  if (d.value("source", "") == "2A" && section == "cdnr") section = "cdn";
  d["section"] = section;
  // Must be built from the same fields in the same order as the key in portalRegister, or no flag
  // would match. The return period is not part of it, so a bill in 2A of one month and 2B of
  // another counts as in both.
  const QString key = QString::fromStdString(d.value("supplierGstin", "") + "|" + d.value("docNo", "") + "|" +
                                             d.value("docType", "") + "|" + d.value("docDateIso", ""));
  d["seenIn2A"] = in2A.contains(key);
  d["seenIn2B"] = in2B.contains(key);
  d["seenInBoth"] = in2A.contains(key) && in2B.contains(key);
  return d;
}

// Builds the register of one year in two passes: the first picks the documents of held months and
// collects their keys per statement, the second copies each with its flags. Nothing held gives
// loaded false; months held without documents give loaded true and an empty list.
Json portalRegister(const Call& c, const std::string& gstin, const std::string& fy,
                    const cloud_standin::GstPhoneCloud& state) {
  std::set<std::pair<std::string, std::string>> held;  // period, source
  std::string builtAt;
  for (const auto& r : stored_rows::textRows(
           c.conn,
           "SELECT period, form, built_at FROM gst_phone_held WHERE workspace = $1 AND company_guid = $2 AND "
           "recipient_gstin = $3 AND form IN ('GSTR2A', 'GSTR2B')",
           {c.workspace, c.company, gstin})) {
    const std::string period = r[0].value_or("");
    if (gst_engine_standin::financialYearOf(QString::fromStdString(period)).toStdString() != fy) continue;
    // Holding is per statement: a month held for 2A alone lets no 2B document in.
    held.insert({period, r[1].value_or("") == "GSTR2A" ? "2A" : "2B"});
    builtAt = std::max(builtAt, r[2].value_or(""));
  }
  if (held.empty()) return Json{{"loaded", false}, {"documents", Json::array()}};
  const auto portal = state.portalOf ? state.portalOf(c.company) : nullptr;
  // These pointers lead into the portal's own list and stay good as long as `portal` is in scope.
  std::vector<const Json*> chosen;
  QSet<QString> in2A, in2B;
  if (portal)
    for (const Json& d : portal->docs) {
      if (!held.count({d.value("returnPeriod", ""), d.value("source", "")})) continue;
      chosen.push_back(&d);
      const QString key = QString::fromStdString(d.value("supplierGstin", "") + "|" + d.value("docNo", "") + "|" +
                                                 d.value("docType", "") + "|" + d.value("docDateIso", ""));
      (d.value("source", "") == "2A" ? in2A : in2B).insert(key);
    }
  // Waits until both sets are complete; a document flagged in the first pass could miss its twin
  // further down the list.
  Json docs = Json::array();
  for (const Json* d : chosen) docs.push_back(registerDoc(*d, in2A, in2B));
  return Json{{"loaded", true}, {"registerBuiltAt", builtAt}, {"documents", std::move(docs)}};
}

}  // namespace gst_phone_rows

namespace cloud_standin {

using namespace gst_phone_rows;

namespace {

// "startDownload": a new download job for the GSTIN's years or months; the same tap sent again finds its own.
Json startDownloadAnswer(const Call& c, GstPhoneCloud& state) {
  // The order of checks matters. The search for the same key comes before the test for a running
  // download, so a repeated tap gets its own job back instead of being refused because of it.
  const std::string gstin = member(c.body, "recipientGstin");
  const std::string key = member(c.body, "idempotencyKey");
  if (key.empty()) throw IngestRefusalError(400, "invalid_request", "idempotencyKey is required");
  if (!registered(c, gstin)) throw IngestRefusalError(404, "registration_not_found", "This GSTIN is not registered for the company.");
  if (!state.available) throw IngestRefusalError(409, "downloads_unavailable", state.unavailableReason);
  // The same tap sent again finds its own job.
  if (auto same = jobRow(stored_rows::textRows(
          c.conn,
          "SELECT job_id, recipient_gstin, start_key, code_key, job::text FROM gst_phone_jobs WHERE workspace = $1 "
          "AND company_guid = $2 AND recipient_gstin = $3 AND start_key = $4",
          {c.workspace, c.company, gstin, key})))
    return Json{{"job", same->job}};
  if (auto last = latestJob(c, gstin); last && active(last->job))
    throw IngestRefusalError(409, "download_running", "A download is already running for this GSTIN.");
  Json years = Json::array(), periods = Json::array();
  QStringList wanted;
  // Named months win over years. If `periods` is sent, the years are still checked and recorded in
  // the job but add no months of their own.
  if (const auto p = c.body.find("periods"); p != c.body.end()) {
    if (!p->is_array() || p->size() > kMaxPeriods) throw IngestRefusalError(400, "invalid_request", "periods must be a list of months");
    for (const Json& e : *p) {
      if (!e.is_string() || !validPeriod(e.get<std::string>()))
        throw IngestRefusalError(400, "invalid_request", "A period must be six digits, month then year.");
      wanted.push_back(QString::fromStdString(e.get<std::string>()));
    }
  }
  // A value that is not a list, or a list of more than 20, is passed over as if absent; unless
  // months were named, the empty check below then refuses the call.
  if (const auto y = c.body.find("financialYears"); y != c.body.end() && y->is_array() && y->size() <= 20)
    for (const Json& e : *y) {
      if (!e.is_string() || !validFy(e.get<std::string>()))
        throw IngestRefusalError(400, "invalid_request", "A financial year must read like 2024-25.");
      years.push_back(e);
      if (c.body.find("periods") == c.body.end())
        wanted += gst_engine_standin::periodsOf(QString::fromStdString(e.get<std::string>()));
    }
  if (wanted.isEmpty()) throw IngestRefusalError(400, "invalid_request", "Name the years or months to download.");
  for (const QString& p : wanted) periods.push_back(p.toStdString());
  const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  // The first stored form of the job, with all the fields that later steps read or extend. The
  // INSERT leaves code_key at its default, so no code counts as submitted yet.
  Json job{{"jobId", id}, {"state", "queued"}, {"otpPending", false}, {"progress", Json::object()},
           {"outcomes", Json::array()}, {"error", ""}, {"asked", {{"financialYears", years}, {"periods", periods}}}};
  command(c.conn,
          "INSERT INTO gst_phone_jobs (job_id, workspace, company_guid, recipient_gstin, start_key, job) VALUES "
          "($1, $2, $3, $4, $5, $6::jsonb)",
          {id, c.workspace, c.company, gstin, key, job.dump()});
  // Counts jobs really created; refused starts and repeated taps do not reach this line.
  ++state.jobsStarted;
  return Json{{"job", std::move(job)}};
}

// "submitDownloadOtp": the portal's code for a job waiting on it, compared and never kept.
Json submitDownloadOtpAnswer(const Call& c, GstPhoneCloud& state) {
  auto j = jobById(c, member(c.body, "jobId"));
  if (!j) throw IngestRefusalError(404, "job_not_found", "This download is not known.");
  const std::string key = member(c.body, "idempotencyKey");
  // A resend of the accepted code answers with the job as it now stands, even if it has moved on
  // since. The empty test matters because code_key starts empty and would equal a missing key.
  if (!key.empty() && key == j->codeKey) return Json{{"job", j->job}};
  // otpPending while still awaiting_otp means a code was accepted and the next status read has yet
  // to act on it, so a second code is refused.
  if (j->job.value("state", "") != "awaiting_otp" || j->job.value("otpPending", false))
    throw IngestRefusalError(409, "not_awaiting_otp", "This download is not waiting for a code.");
  ++state.codesTried;
  // Compared, never kept.
  if (state.otp.empty() || member(c.body, "otp") != state.otp) {
    j->job["error"] = "The GST portal did not accept that code. Check the SMS and type it again.";
  } else {
    j->job["error"] = "";
    j->job["otpPending"] = true;
    // The key is remembered for an accepted code only. After a wrong one the job keeps waiting,
    // and the same key may come back with a corrected code.
    j->codeKey = key;
  }
  saveJob(c, *j);
  return Json{{"job", j->job}};
}

// "getGstReconciliation": a financial year's books against its downloaded portal register, once the GST ledgers are settled.
Json gstReconciliationAnswer(const Call& c, GstPhoneCloud& state) {
  const std::string fy = member(c.body, "fy");
  if (!validFy(fy)) throw IngestRefusalError(400, "invalid_request", "fy must read like 2024-25.");
  const int start = std::stoi(fy.substr(0, 4));
  // Derived from the first four digits: fy "2024-25" requires 2024-04-01 and 2025-03-31.
  if (member(c.body, "fromDate") != std::to_string(start) + "-04-01" ||
      member(c.body, "toDate") != std::to_string(start + 1) + "-03-31")
    throw IngestRefusalError(400, "invalid_request", "fromDate and toDate must be the first and last day of fy.");
  // An unset gate refuses just like a gate that says no.
  if (!state.ledgersSettled || !state.ledgersSettled(c.workspace, c.company))
    throw IngestRefusalError(409, "gst_ledgers_not_settled",
                             "The server will not count this company's GST ledgers until the GST ledger questions "
                             "are answered.");
  const Json held = portalRegister(c, member(c.body, "recipientGstin"), fy, state);
  // Stricter than the register route: months that are held but brought no documents are refused
  // too, as there would be nothing to compare the books with.
  if (!held.value("loaded", false) || held.at("documents").empty())
    throw IngestRefusalError(409, "portal_register_empty",
                             "FY " + fy + " has not been downloaded from the GST portal yet. Download it first.");
  // Errors of the engine become a refusal here, because the route's handler catches that type
  // alone.
  try {
    return gstPhoneReconciliation(c.conn, c.company, fy, held);
  } catch (const std::exception& e) {
    throw IngestRefusalError(500, "reconciliation_failed", std::string("The reconciliation could not be worked out: ") + e.what());
  }
}

}  // namespace

void registerGstPhoneRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                            std::shared_ptr<GstPhoneCloud> state) {
  // One flag shared by all the routes below. With a flag for each route, the first call to every
  // route would drop the tables the others had filled.
  auto made = std::make_shared<bool>(false);
  // Wraps an answer function in the common gate and envelope. The stored handler holds `cloud` and
  // `made` by shared pointer, so they live as long as the route does.
  auto route = [&standin, cloud, made](const char* path, WorkspaceRight right, auto answer) {
    standin.addRoute("POST", path, [cloud, made, right, answer](const RecordedRequest& request, std::shared_ptr<Responder> r) {
      const auto refuse = [&](int status, const std::string& code, const std::string& message) {
        r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
      };
      if (!cloud->workspaces || !cloud->store) return refuse(403, "role_restricted", "No workspace is known here.");
      // Membership and right are settled before the body is looked at, so an outsider learns
      // nothing about companies or fields.
      if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, right)) {
        r->replyJson(refused->status, refused->envelope);
        return;
      }
      try {
        Call c;
        c.body = request.json();
        if (!c.body.is_object()) return refuse(400, "invalid_request", "The request must be a JSON object.");
        c.workspace = request.header("x-account-id").toStdString();
        c.company = member(c.body, "companyGuid");
        if (c.company.empty()) return refuse(400, "invalid_request", "companyGuid is required");
        // Ties the company in the body to the workspace in the header. The answer functions filter
        // by these two values and do not check the pair again.
        if (cloud->store->holderOf(c.company) != c.workspace)
          return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
        c.conn = cloud->store->connection();
        ensureTables(c.conn, *made);
        Json data = answer(c);
        Json envelope{{"ok", true}};
        envelope["data"] = std::move(data);
        r->replyJson(200, envelope);
      } catch (const IngestRefusalError& e) {
        refuse(e.status, e.code, e.what());
      }
    });
  };

  route("/v1/rpc/listGstRegistrations", WorkspaceRight::Read, [](const Call& c) {
    Json list = Json::array();
    for (const auto& r : stored_rows::textRows(c.conn,
                                               "SELECT recipient_gstin, gst_username, label FROM gst_phone_registrations "
                                               "WHERE workspace = $1 AND company_guid = $2 ORDER BY saved_at, recipient_gstin",
                                               {c.workspace, c.company}))
      list.push_back({{"recipientGstin", r[0].value_or("")}, {"gstUsername", r[1].value_or("")}, {"label", r[2].value_or("")}});
    return Json{{"registrations", std::move(list)}};
  });

  route("/v1/gst/saveGstRegistration", WorkspaceRight::Sync, [](const Call& c) {
    // Trimmed and raised to upper case before the check, so "27aaacp1234a1z5" is accepted and
    // stored in capitals. The other routes compare recipientGstin as sent, so callers should use
    // the stored form that the list returns.
    std::string gstin = trimmed(member(c.body, "recipientGstin"));
    for (char& ch : gstin) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (!validGstin(gstin)) throw IngestRefusalError(400, "invalid_gstin", "This is not a GSTIN: it should be 15 characters like 27AAACP1234A1Z5.");
    const std::string user = trimmed(member(c.body, "gstUsername"));
    if (user.empty()) throw IngestRefusalError(400, "invalid_request", "The GST portal user name is required.");
    // Saving a known GSTIN again replaces user name and label but leaves saved_at, so the entry
    // keeps its place in the list.
    command(c.conn,
            "INSERT INTO gst_phone_registrations (workspace, company_guid, recipient_gstin, gst_username, label) "
            "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (workspace, company_guid, recipient_gstin) DO UPDATE SET "
            "gst_username = EXCLUDED.gst_username, label = EXCLUDED.label",
            {c.workspace, c.company, gstin, user, trimmed(member(c.body, "label"))});
    return Json::object();
  });

  // Removes the registration alone: its jobs and held months stay. Deleting a GSTIN that is not
  // there also answers ok.
  route("/v1/gst/deleteGstRegistration", WorkspaceRight::Sync, [](const Call& c) {
    command(c.conn,
            "DELETE FROM gst_phone_registrations WHERE workspace = $1 AND company_guid = $2 AND recipient_gstin = $3",
            {c.workspace, c.company, member(c.body, "recipientGstin")});
    return Json::object();
  });

  route("/v1/rpc/getGstDownloadStatus", WorkspaceRight::Read, [state](const Call& c) {
    return statusOf(c, member(c.body, "recipientGstin"), *state);
  });

  route("/v1/gst/startDownload", WorkspaceRight::Sync, [state](const Call& c) { return startDownloadAnswer(c, *state); });

  route("/v1/gst/submitDownloadOtp", WorkspaceRight::Sync, [state](const Call& c) { return submitDownloadOtpAnswer(c, *state); });

  route("/v1/gst/cancelDownload", WorkspaceRight::Sync, [](const Call& c) {
    auto j = jobById(c, member(c.body, "jobId"));
    if (!j) throw IngestRefusalError(404, "job_not_found", "This download is not known.");
    if (!active(j->job)) throw IngestRefusalError(409, "job_finished", "This download has already finished.");
    // Months fetched before the cancel stay held, since the downloading step wrote them as it
    // went. "cancelled" is not an active state, so a new download may start at once.
    j->job["state"] = "cancelled";
    j->job["otpPending"] = false;
    saveJob(c, *j);
    return Json{{"job", j->job}};
  });

  route("/v1/rpc/getGstPortalRegister", WorkspaceRight::Read, [state](const Call& c) {
    const std::string fy = member(c.body, "financialYear");
    if (!validFy(fy)) throw IngestRefusalError(400, "invalid_request", "financialYear must read like 2024-25.");
    // Months not downloaded yet are an ordinary answer here, with loaded false, where the
    // reconciliation refuses.
    return portalRegister(c, member(c.body, "recipientGstin"), fy, *state);
  });

  route("/v1/rpc/getGstReconciliation", WorkspaceRight::Read, [state](const Call& c) { return gstReconciliationAnswer(c, *state); });
}

void wireGstPhoneRouteFile(CloudStandin& s, CloudRoutes& r) {
  // The reconciliation's ledger gate reads the working papers when their file is wired.
  if (r.gstPapers && !r.gstPhone->ledgersSettled)
    r.gstPhone->ledgersSettled = [papers = r.gstPapers](const std::string& workspace, const std::string& company) {
      // Runs at each request, so papers saved after the wiring are seen. A workspace or company
      // without papers is not settled; otherwise a snapshot or a single ledger decision is enough.
      const auto w = papers->byWorkspace.find(workspace);
      if (w == papers->byWorkspace.end()) return false;
      const auto c = w->second.find(company);
      return c != w->second.end() && (!c->second.snapshot.is_null() || !c->second.ledgerDecisions.empty());
    };
  registerGstPhoneRoutes(s, r.ingest, r.gstPhone);
}

}  // namespace cloud_standin
