#include "standins/cloud/ingest/home_money_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "core/reply_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace home_money_rows {

using cloud_standin::IngestRefusalError;

std::mutex& switchMutex() {
  static std::mutex m;
  return m;
}
cloud_standin::HomeMoneySwitches& switches() {
  static cloud_standin::HomeMoneySwitches s;
  return s;
}

std::string textOf(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

std::string ymd(const Json& request, const char* key) {
  const std::string v = textOf(request, key);
  if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      cloud_standin::addDays(v, 0) != v)
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return v;
}

std::string company(const Json& request, const char* key) {
  const std::string c = textOf(request, key);
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", std::string(key) + " is required");
  return c;
}

#define VELMORA_MONEY_COUNTS(v)                                            \
  "coalesce(" v ".row->>'is_cancelled','') NOT IN ('true','1','Yes') AND " \
  "coalesce(" v ".row->>'is_deleted','') NOT IN ('true','1','Yes') AND "   \
  "coalesce(" v ".row->>'is_optional','') NOT IN ('true','1','Yes')"
#define VELMORA_MONEY_PAISE(r, key)                                                                   \
  "(CASE WHEN jsonb_typeof(" r ".row->'" key "') = 'number' THEN round((" r ".row->>'" key "')::numeric * 100)" \
  " ELSE 0 END)"

// Every ledger under the group $3 (by name or reserved name, and the groups below it, from the books model) with
// its GUID and its closing on the day $2: opening plus every counting line to the day, debits negative.
const char* const kClosingsSql =
    "WITH tree(name) AS (SELECT DISTINCT start FROM books_group_chains($1) WHERE name = $3 OR reserved_name = $3),"
    " ledgers AS (SELECT DISTINCT ON (l.row->>'name') l.row->>'name' AS name, coalesce(l.row->>'ledger_guid', l.key) AS guid, "
    VELMORA_MONEY_PAISE("l", "opening_balance") " AS opening FROM ingest_rows l WHERE l.company_guid = $1 AND l.tbl = 'ledgers'"
    "   AND (l.row->>'parent' = $3 OR l.row->>'parent' IN (SELECT name FROM tree)) ORDER BY l.row->>'name', l.id),"
    " moved AS (SELECT e.row->>'ledger_name' AS name, sum(" VELMORA_MONEY_PAISE("e", "amount") ") AS paise"
    "   FROM ingest_rows e JOIN ingest_rows v ON v.company_guid = e.company_guid AND v.tbl = 'vouchers' AND v.key = e.scope"
    "   WHERE e.company_guid = $1 AND e.tbl = 'voucher_ledger_entries' AND e.row->>'ledger_name' IN (SELECT name FROM ledgers)"
    "     AND v.row->>'date' <= $2 AND " VELMORA_MONEY_COUNTS("v") " GROUP BY e.row->>'ledger_name')"
    " SELECT l.name, l.guid, (l.opening + coalesce(m.paise, 0))::bigint::text FROM ledgers l"
    " LEFT JOIN moved m ON m.name = l.name ORDER BY l.name";

struct Party {
  std::string name, guid;
  std::int64_t paise = 0;  // as stored: debits negative
};

std::vector<Party> closings(pg_conn* conn, const std::string& company, const std::string& asOn, const char* group) {
  std::vector<Party> out;
  books_model::refuseGroupLoop(conn, company);
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kClosingsSql, {company, asOn, group}))
    out.push_back({r[0].value_or(""), r[1].value_or(""), std::strtoll(r[2].value_or("0").c_str(), nullptr, 10)});
  return out;
}

double rupees(std::int64_t paise) { return double(paise) / 100.0; }

// The oldest open bill of each ledger of the side on the day.
std::map<std::string, std::string> oldestOpen(const cloud_standin::BillBook& book, bool debit) {
  std::map<std::string, std::string> out;
  for (const cloud_standin::BookBill& b : book.bills()) {
    if (b.debit != debit || b.remaining() <= 0) continue;
    auto [it, fresh] = out.emplace(b.ledgerName, b.date);
    if (!fresh && b.date < it->second) it->second = b.date;
  }
  return out;
}

const std::vector<std::string>& bandLabels() {
  static const std::vector<std::string> l{"Not due", "0-30", "31-60", "61-90", "91+"};
  return l;
}

// The side's open bills on the day put in bands by the clock: on the due-date clock a bill not yet due is
// "Not due"; money on account was applied oldest first by the bill book.
Json bandTotals(const cloud_standin::BillBook& book, bool debit, const std::string& asOn, bool dueClock) {
  std::map<std::string, std::int64_t> paise;
  std::map<std::string, std::int64_t> counts;
  std::int64_t gross = 0;
  for (const cloud_standin::BookBill& b : book.bills()) {
    if (b.debit != debit) continue;
    const std::int64_t open = b.remaining();
    if (open <= 0) continue;
    std::string from = b.date;
    if (dueClock) {
      const int days = cloud_standin::creditDays(b.creditPeriod);
      if (days > 0) from = cloud_standin::addDays(b.date, days);
    }
    const std::int64_t age = cloud_standin::daysBetween(from, asOn);
    const std::string band = dueClock && age < 0 ? "Not due" : age <= 30 ? "0-30" : age <= 60 ? "31-60" : age <= 90 ? "61-90" : "91+";
    paise[band] += open;
    counts[band] += 1;
    gross += open;
  }
  Json labels = Json::array(), amounts = Json::object(), n = Json::object();
  for (const std::string& l : bandLabels()) {
    if (!dueClock && l == "Not due") continue;
    labels.push_back(l);
    amounts[l] = rupees(paise[l]);
    n[l] = counts[l];
  }
  return Json{{"bands", labels}, {"band_amounts", amounts}, {"band_counts", n}, {"gross_open_bills", rupees(gross)}};
}

}  // namespace home_money_rows

namespace cloud_standin {

namespace hm = home_money_rows;

void setHomeMoneySwitches(HomeMoneySwitches s) {
  std::lock_guard lock(hm::switchMutex());
  hm::switches() = s;
}

bool hasSyncedRows(pg_conn* conn, const std::string& company) {
  return !stored_rows::textRows(conn, "SELECT 1 FROM ingest_rows WHERE company_guid = $1 LIMIT 1", {company}).empty();
}

Json receivablesDashboard(pg_conn* conn, const Json& request) {
  const std::string c = hm::company(request, "companyGuid"), asOn = hm::ymd(request, "asOnDate");
  std::vector<hm::Party> parties = hm::closings(conn, c, asOn, "Sundry Debtors");
  const BillBook book = BillBook::read(conn, c, asOn);
  const auto oldest = hm::oldestOpen(book, true);
  std::sort(parties.begin(), parties.end(), [](const hm::Party& a, const hm::Party& b) {
    return a.paise != b.paise ? a.paise < b.paise : a.name < b.name;  // most owed (most negative) first
  });
  Json owing = Json::array(), credit = Json::array();
  std::int64_t owed = 0, credits = 0;
  for (const hm::Party& p : parties) {
    if (p.paise < 0) {
      owed += -p.paise;
      const auto it = oldest.find(p.name);
      owing.push_back({{"company_guid", c}, {"ledger_guid", p.guid}, {"customer", p.name}, {"amount", hm::rupees(-p.paise)},
                       {"oldest_bill_date", it == oldest.end() ? Json(nullptr) : Json(it->second)}});
    }
  }
  for (auto it = parties.rbegin(); it != parties.rend(); ++it)
    if (it->paise > 0) {
      credits += it->paise;
      credit.push_back({{"company_guid", c}, {"ledger_guid", it->guid}, {"customer", it->name}, {"credit_amount", hm::rupees(it->paise)}});
    }
  const std::int64_t inCredit = std::int64_t(credit.size()), owingCount = std::int64_t(owing.size());
  return Json{{"answer",
               {{"report_id", "R1"}, {"state", owed == 0 ? "zero" : "available"},
                {"scope", {{"company_guid", c}, {"as_on", asOn}, {"report_id", "R1"}}},
                {"export_rows", std::move(owing)},
                {"company_totals", {{"customer_credit_rows", std::move(credit)}, {"customers_owing", owingCount},
                                    {"customers_in_credit", inCredit}, {"total_owed", hm::rupees(owed)},
                                    {"customer_credit_total", hm::rupees(credits)}, {"net_receivable", hm::rupees(owed - credits)}}}}}};
}

std::vector<PartyClosing> partyClosings(pg_conn* conn, const std::string& company, const std::string& asOn,
                                        const char* group) {
  std::vector<PartyClosing> out;
  for (hm::Party& p : hm::closings(conn, company, asOn, group)) out.push_back({std::move(p.name), std::move(p.guid), p.paise});
  return out;
}

Json payablesDashboard(pg_conn* conn, const Json& request) {
  const std::string c = hm::company(request, "company_guid"), asOn = hm::ymd(request, "as_on");
  const std::string clock = hm::textOf(request, "clock").empty() ? "bill_date" : hm::textOf(request, "clock");
  const std::string method = hm::textOf(request, "method").empty() ? "fifo_adjusted" : hm::textOf(request, "method");
  Json scope{{"company_guid", c}, {"as_on", asOn}, {"method", method}, {"clock", clock}};
  std::vector<hm::Party> parties = hm::closings(conn, c, asOn, "Sundry Creditors");
  const BillBook book = BillBook::read(conn, c, asOn);
  const auto oldest = hm::oldestOpen(book, false);
  std::sort(parties.begin(), parties.end(), [](const hm::Party& a, const hm::Party& b) {
    return a.paise != b.paise ? a.paise > b.paise : a.name < b.name;  // most owed (credit, positive) first
  });
  Json owed = Json::array(), overpaid = Json::array();
  std::int64_t owe = 0, paid = 0;
  for (const hm::Party& p : parties)
    if (p.paise > 0) {
      owe += p.paise;
      const auto it = oldest.find(p.name);
      owed.push_back({{"company_guid", c}, {"ledger_guid", p.guid}, {"supplier", p.name}, {"amount", hm::rupees(p.paise)},
                      {"oldest_bill_date", it == oldest.end() ? Json(nullptr) : Json(it->second)}});
    }
  for (auto it = parties.rbegin(); it != parties.rend(); ++it)
    if (it->paise < 0) {
      paid += -it->paise;
      overpaid.push_back({{"company_guid", c}, {"ledger_guid", it->guid}, {"supplier", it->name}, {"overpaid_amount", hm::rupees(-it->paise)}});
    }
  bool zero = false;
  {
    std::lock_guard lock(hm::switchMutex());
    zero = hm::switches().payablesZero;
  }
  if (zero || (owe == 0 && paid == 0)) return Json{{"question_id", "payables.position"}, {"state", "zero"}, {"scope", scope}};
  Json ageingTotals = hm::bandTotals(book, false, asOn, clock == "due_date");
  ageingTotals["method_used"] = "fifoAdjusted";
  ageingTotals["amount"] = hm::rupees(owe - paid);
  ageingTotals["clock"] = clock == "due_date" ? "dueDate" : "billDate";
  ageingTotals["band_labels"] = Json::object();
  const std::size_t overpaidCount = overpaid.size(), owedCount = owed.size();
  return Json{{"question_id", "payables.position"}, {"state", "available"}, {"scope", scope},
              {"owed_rows", std::move(owed)},
              {"debit_rows", overpaid},
              {"position", {{"totals", {{"total_owed", hm::rupees(owe)}, {"supplier_overpaid_total", hm::rupees(paid)},
                                        {"suppliers_owed", std::int64_t(owedCount)},
                                        {"suppliers_overpaid", std::int64_t(overpaidCount)},
                                        {"supplier_overpaid_rows", std::move(overpaid)}}}}},
              {"ageing", {{"state", "available"}, {"totals", std::move(ageingTotals)}}}};
}

void registerHomeMoneyRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using Call = Json (*)(pg_conn*, const Json&);
  const auto route = [&standin, cloud](const char* name, const char* companyKey, Call call) {
    CloudStandin* host = &standin;
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [cloud, call, host, name, companyKey](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                       const auto refuse = [&](int status, const std::string& code, const std::string& message) {
                         r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
                       };
                       if (!cloud->workspaces) return refuse(403, "role_restricted", "No workspace is known here.");
                       if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
                         r->replyJson(refused->status, refused->envelope);
                         return;
                       }
                       const Json body = request.json();
                       const std::string company = json::textOf(body, companyKey).toStdString();
                       try {
                         if (company.empty() || !hasSyncedRows(cloud->store->connection(), company)) {
                           // Books never synced here: the shipped fixture answers, behind the fixtures' own gate.
                           if (const auto refused = refuseUnlessCompanyHere(*cloud->workspaces, request)) {
                             r->replyJson(refused->status, refused->envelope);
                             return;
                           }
                           if (const auto fixture = host->callReply(QString::fromLatin1(name), body))
                             return r->replyJson(fixture->first, fixture->second);
                         }
                         const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
                         if (!holder.empty() && holder != request.header("x-account-id").toStdString())
                           return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
                         r->replyJson(200, Json{{"ok", true}, {"data", call(cloud->store->connection(), body)}});
                       } catch (const IngestRefusalError& e) {
                         refuse(e.status, e.code, e.what());
                       }
                     });
  };
  route("getFinalReceivablesDashboard", "companyGuid", &receivablesDashboard);
  route("getFinalReceivablesAgeing", "company_guid", &receivablesAgeing);
  route("getFinalPayablesDashboard", "company_guid", &payablesDashboard);
}

}  // namespace cloud_standin
