#include "standins/cloud/ingest/home_activity_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

namespace home_activity_rows {

using cloud_standin::IngestRefusalError;

std::mutex& switchMutex() {
  static std::mutex m;
  return m;
}
cloud_standin::HomeActivitySwitches& switches() {
  static cloud_standin::HomeActivitySwitches s;
  return s;
}

std::string ymdOf(const Json& request, const char* key) {
  const std::string value = json::toStd(json::textOf(request, key));
  if (value.size() != 8 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      cloud_standin::addDays(value, 0) != value)
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return value;
}

std::string companyOf(const Json& request) {
  const std::string company = json::toStd(json::textOf(request, "companyGuid"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  return company;
}

#define VELMORA_HOME_COUNTS(v)                                             \
  "coalesce(" v ".row->>'is_cancelled','') NOT IN ('true','1','Yes') AND " \
  "coalesce(" v ".row->>'is_deleted','') NOT IN ('true','1','Yes') AND "   \
  "coalesce(" v ".row->>'is_optional','') NOT IN ('true','1','Yes')"
#define VELMORA_HOME_PAISE(r, key)                                                                    \
  "(CASE WHEN jsonb_typeof(" r ".row->'" key "') = 'number' THEN round((" r ".row->>'" key "')::numeric * 100)" \
  " ELSE 0 END)"

// The debtors' tree (the group by name or reserved name, and every group below it, depth-bounded), its
// ledgers' openings and every counting line of theirs up to the day. Debits are negative, as stored.
const char* const kDebtorsSql =
    "WITH RECURSIVE tree(name, depth) AS ("
    "   SELECT row->>'name', 0 FROM ingest_rows WHERE company_guid = $1 AND tbl = 'groups'"
    "     AND (row->>'name' = 'Sundry Debtors' OR row->>'reserved_name' = 'Sundry Debtors')"
    "   UNION SELECT g.row->>'name', t.depth + 1 FROM ingest_rows g JOIN tree t ON g.row->>'parent' = t.name"
    "     WHERE g.company_guid = $1 AND g.tbl = 'groups' AND g.row->>'name' <> t.name AND t.depth < 32),"
    " ledgers AS (SELECT DISTINCT ON (l.row->>'name') l.row->>'name' AS name, " VELMORA_HOME_PAISE("l", "opening_balance")
    "   AS opening FROM ingest_rows l WHERE l.company_guid = $1 AND l.tbl = 'ledgers'"
    "   AND (l.row->>'parent' = 'Sundry Debtors' OR l.row->>'parent' IN (SELECT name FROM tree)) ORDER BY l.row->>'name', l.id),"
    " moved AS (SELECT coalesce(sum(" VELMORA_HOME_PAISE("e", "amount") "), 0) AS paise"
    "   FROM ingest_rows e JOIN ingest_rows v ON v.company_guid = e.company_guid AND v.tbl = 'vouchers' AND v.key = e.scope"
    "   WHERE e.company_guid = $1 AND e.tbl = 'voucher_ledger_entries' AND e.row->>'ledger_name' IN (SELECT name FROM ledgers)"
    "     AND v.row->>'date' <= $2 AND " VELMORA_HOME_COUNTS("v") ")"
    " SELECT ((SELECT coalesce(sum(opening), 0) FROM ledgers) + (SELECT paise FROM moved))::bigint::text";

std::string rupees(std::int64_t paise) {
  const std::int64_t whole = paise / 100, cents = std::llabs(paise % 100);
  const std::string sign = paise < 0 && whole == 0 ? "-" : "";
  return sign + std::to_string(whole) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

}  // namespace home_activity_rows

namespace cloud_standin {

namespace ha = home_activity_rows;

void setHomeActivitySwitches(HomeActivitySwitches s) {
  std::lock_guard lock(ha::switchMutex());
  ha::switches() = std::move(s);
}

HomeActivitySwitches homeActivitySwitches() {
  std::lock_guard lock(ha::switchMutex());
  return ha::switches();
}

Json finalHomeReceivables(pg_conn* conn, const Json& request) {
  const std::string company = ha::companyOf(request), asOn = ha::ymdOf(request, "asOnDate");
  std::int64_t signedPaise = 0;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, ha::kDebtorsSql, {company, asOn}))
    signedPaise = std::strtoll(r[0].value_or("0").c_str(), nullptr, 10);
  const HomeActivitySwitches sw = homeActivitySwitches();
  // What customers owe is a debit, stored negative.
  Json figure = sw.receivableFigure ? *sw.receivableFigure : Json(ha::rupees(-signedPaise));
  Json reply{{"page_id", "home.receivables"},
             {"selection", {{"company_guid", company}, {"as_on", sw.brokenReceivablesEcho ? addDays(asOn, -1) : asOn}}},
             {"net_receivable", std::move(figure)}};
  if (const std::optional<QString> revision = json::string(request, "syncRevision"))
    reply["sync_revision"] = json::toStd(*revision);
  return reply;
}

void registerHomeActivityRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using Call = Json (*)(pg_conn*, const Json&);
  const auto route = [&standin, cloud](const char* name, Call call) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [cloud, call](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                       const auto refuse = [&](int status, const std::string& code, const std::string& message) {
                         r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
                       };
                       if (!cloud->workspaces) return refuse(403, "role_restricted", "No workspace is known here.");
                       if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
                         r->replyJson(refused->status, refused->envelope);
                         return;
                       }
                       const Json body = request.json();
                       const std::string company = json::textOf(body, "companyGuid").toStdString();
                       try {
                         const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
                         if (!holder.empty() && holder != request.header("x-account-id").toStdString())
                           return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
                         r->replyJson(200, Json{{"ok", true}, {"data", call(cloud->store->connection(), body)}});
                       } catch (const IngestRefusalError& e) {
                         refuse(e.status, e.code, e.what());
                       }
                     });
  };
  route("getFinalHomeReceivables", &finalHomeReceivables);
}

}  // namespace cloud_standin
