#include "standins/cloud/ingest/payables_pages_routes.h"

#include "core/reply_check.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>

namespace cloud_standin {

namespace {

std::mutex& switchMutex() {
  static std::mutex m;
  return m;
}
PayablesPagesSwitches& switches() {
  static PayablesPagesSwitches s;
  return s;
}
PayablesPagesSwitches currentSwitches() {
  std::lock_guard lock(switchMutex());
  return switches();
}

std::string textOf(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

std::string required(const Json& request, const char* key) {
  const std::string v = textOf(request, key);
  if (v.empty()) throw IngestRefusalError(400, "invalid_request", std::string(key) + " is required");
  return v;
}

std::string ymd(const Json& request, const char* key) {
  const std::string v = required(request, key);
  if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) || addDays(v, 0) != v)
    throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return v;
}

double rupees(std::int64_t paise) { return double(paise) / 100.0; }

// A creditor of the company by his GUID, with his closing on the day (credit, what we owe, positive).
std::optional<PartyClosing> creditor(pg_conn* conn, const std::string& company, const std::string& asOn, const std::string& guid) {
  books_model::refuseGroupLoop(conn, company);
  for (PartyClosing& p : partyClosings(conn, company, asOn, "Sundry Creditors"))
    if (p.guid == guid) return std::move(p);
  return std::nullopt;
}

Json settlementRow(const std::string& company, const std::string& ledgerGuid, const BillSettlement& s) {
  return Json{{"company_guid", company}, {"ledger_guid", ledgerGuid}, {"voucher_guid", s.voucherGuid},
              {"voucher_number", s.voucherNumber}, {"source_noun", s.voucherType.empty() ? std::string("Voucher") : s.voucherType},
              {"date_ymd", s.date}, {"amount", rupees(s.paise)}};
}

}  // namespace

void setPayablesPagesSwitches(PayablesPagesSwitches s) {
  std::lock_guard lock(switchMutex());
  switches() = s;
}

Json supplierClosingComposition(pg_conn* conn, const Json& request) {
  const std::string c = required(request, "company_guid"), guid = required(request, "ledger_guid"), asOn = ymd(request, "as_on");
  const PayablesPagesSwitches sw = currentSwitches();
  Json reply{{"question_id", "supplier.closing_composition"}, {"company_guid", sw.otherCompany ? c + "-other" : c},
             {"ledger_guid", guid}, {"as_on", asOn}, {"sections", Json::array()}, {"tags", Json::object()},
             {"field_info", {{"remaining", "What is left of each bill after the payments and debit notes set against it."},
                             {"bridge", "Money on his account that no bill takes up, set beside the bills to reach his closing balance."}}}};
  const std::optional<PartyClosing> party = creditor(conn, c, asOn, guid);
  if (!party) {
    reply["state"] = "unavailable";
    reply["reason"] = "This supplier is not among the company's creditors.";
    return reply;
  }
  // His bills with what settled each: money on account set against his oldest bills first.
  const BillJourneyBuilder journeys = std::move(BillJourneyBuilder::forLedger(conn, c, party->name, {asOn}).front());
  Json entries = Json::array();
  std::int64_t remaining = 0;
  for (const BookBill* b : journeys.book().billsOf(party->name)) {
    if (b->debit || b->remaining() <= 0) continue;
    std::int64_t settled = 0;
    Json reductions = Json::array();
    for (const BillSettlement& s : b->settlements) {
      settled += s.paise;
      reductions.push_back(settlementRow(c, guid, s));
    }
    remaining += b->remaining();
    Json entry{{"company_guid", c}, {"ledger_guid", guid}, {"supplier_name", party->name},
               {"invoice_key", party->name + "|" + b->name + "|" + b->date}, {"source_noun", b->opening ? "Opening bill" : "Purchase bill"},
               {"supplier_invoice_number", b->name}, {"voucher_number", b->voucherNumber}, {"voucher_guid", b->voucherGuid},
               {"invoice_date_ymd", b->date}, {"original_principal", rupees(b->paise)}, {"later_debit_additions", 0},
               {"settled_or_adjusted_total", rupees(settled)}, {"remaining_principal", rupees(b->remaining())},
               {"additions", Json::array()}, {"reductions", std::move(reductions)}};
    const Json journey = journeys.journey(party->name, b->name);
    if (journey.is_object()) entry["due_date_journey"] = journey;
    entries.push_back(std::move(entry));
  }
  if (sw.repeatedInvoiceKey && entries.size() > 1) entries[1]["invoice_key"] = entries[0]["invoice_key"];
  const std::int64_t count = std::int64_t(entries.size()) + (sw.countOffByOne ? 1 : 0);
  reply["sections"].push_back({{"title", "Open bills"}, {"count", count}, {"entries", std::move(entries)}});
  // What the bills leave of his closing: money paid or received on account that no bill takes.
  Json bridge = Json::array();
  const std::int64_t gap = party->paise - remaining;
  if (gap != 0)
    bridge.push_back({{"label", gap < 0 ? "Paid on account, not set against a bill" : "Credited on account, not against a bill"},
                      {"amount", rupees(gap)}});
  reply["state"] = "available";
  reply["supplier"] = party->name;
  reply["closing_amount"] = rupees(party->paise);
  reply["balance_label"] = party->paise >= 0 ? "We owe him" : "In our favour";
  reply["bridge"] = std::move(bridge);
  reply["totals"] = {{"gross_remaining_principal", rupees(remaining)}};
  reply["matching_info"] = "Payments that name a bill are set against it; money on account is set against his oldest bills first.";
  reply["matching_caption"] = "Oldest bills are settled first";
  if (remaining == 0) reply["empty_reason"] = "No bill of his is open on this date.";
  return reply;
}

void registerPayablesPagesRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using Call = Json (*)(pg_conn*, const Json&);
  const auto route = [&standin, cloud](const char* name, Call call) {
    CloudStandin* host = &standin;
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name, [cloud, call, host, name](const RecordedRequest& request, std::shared_ptr<Responder> r) {
      const auto refuse = [&](int status, const std::string& code, const std::string& message) {
        r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
      };
      if (!cloud->workspaces) return refuse(403, "role_restricted", "No workspace is known here.");
      if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
        r->replyJson(refused->status, refused->envelope);
        return;
      }
      const Json body = request.json();
      const std::string company = json::textOf(body, "company_guid").toStdString();
      try {
        if (company.empty() || !hasSyncedRows(cloud->store->connection(), company)) {
          if (const auto refused = refuseUnlessCompanyHere(*cloud->workspaces, request)) {
            r->replyJson(refused->status, refused->envelope);
            return;
          }
          if (const auto fixture = host->callReply(QString::fromLatin1(name), body)) return r->replyJson(fixture->first, fixture->second);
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
  route("getFinalSupplierClosingComposition", &supplierClosingComposition);
}

}  // namespace cloud_standin
