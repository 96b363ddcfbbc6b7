#include "standins/cloud/ingest/final_master_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "final_records/final_home_search_row.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.
namespace final_masters {

using cloud_standin::IngestRefusalError;
using stored_rows::flagged;
using stored_rows::jsonRows;
using stored_rows::text;

constexpr std::int64_t kMaxPageSize = 50;

std::vector<Json> rowsOf(pg_conn* conn, const std::string& company, const char* table) {
  return jsonRows(conn, "SELECT row FROM ingest_rows WHERE company_guid = $1 AND tbl = $2 ORDER BY id", {company, table});
}

bool isYmd(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string companyOf(const Json& body) {
  const std::string company = json::toStd(json::textOf(body, "companyGuid"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  return company;
}

// For a group, the names (own and reserved) of itself and every group above it.
std::set<std::string> above(const books_model::Books& books, const std::string& group) {
  std::set<std::string> names;
  for (const books_model::Link& l : books.chain(group)) {
    names.insert(l.name);
    if (!l.reserved.empty()) names.insert(l.reserved);
  }
  return names;
}

struct Role {
  const char* key;
  std::vector<const char*> under;
};

// Ledger flags: the ledger sits somewhere under one of these groups.
const std::vector<Role>& ledgerRoles() {
  static const std::vector<Role> r = {
      {"is_sales_ledger", {"Sales Accounts"}},
      {"is_purchase_ledger", {"Purchase Accounts"}},
      {"is_duties_tax", {"Duties & Taxes"}},
      {"is_advances_ledger", {"Loans & Advances (Asset)"}},
      {"is_investment_ledger", {"Investments"}},
      {"is_deposits_ledger", {"Deposits (Asset)"}},
      {"is_income_ledger", {"Sales Accounts", "Direct Incomes", "Indirect Incomes"}},
      {"is_customer", {"Sundry Debtors"}},
      {"is_supplier", {"Sundry Creditors"}},
      {"is_cash_bank", {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"}},
      {"is_loan_liability", {"Loans (Liability)", "Secured Loans", "Unsecured Loans", "Bank OD A/c"}},
      {"is_fixed_asset", {"Fixed Assets"}},
      {"is_capital", {"Capital Account", "Reserves & Surplus"}},
      {"is_expense", {"Direct Expenses", "Indirect Expenses", "Purchase Accounts"}},
  };
  return r;
}

// Group flags: the group is one of these or lies under one.
const std::vector<Role>& groupRoles() {
  static const std::vector<Role> r = {
      {"is_sales_group", {"Sales Accounts"}},
      {"is_purchase_group", {"Purchase Accounts"}},
      {"is_fixed_asset_group", {"Fixed Assets"}},
      {"is_debtors_group", {"Sundry Debtors"}},
      {"is_creditors_group", {"Sundry Creditors"}},
      {"is_duties_tax_group", {"Duties & Taxes"}},
      {"is_advances_group", {"Loans & Advances (Asset)"}},
      {"is_investment_group", {"Investments"}},
      {"is_deposits_group", {"Deposits (Asset)"}},
      {"is_income_group", {"Sales Accounts", "Direct Incomes", "Indirect Incomes"}},
  };
  return r;
}

void setRoles(Json& row, const std::vector<Role>& roles, const std::set<std::string>& names) {
  // Every class flag the client reads is sent, false unless a role below sets it.
  for (const home_search::FlagField& f : home_search::flagFields()) row[f.key] = false;
  for (const Role& role : roles) {
    bool on = false;
    for (const char* g : role.under) on = on || names.count(g);
    row[role.key] = on;
  }
}

// The other names of a master: its language names (a list, or a list written as JSON text) past its own.
Json aliasesOf(const Json& stored) {
  Json names = stored.contains("language_names") ? stored.at("language_names") : Json();
  if (names.is_string()) names = Json::parse(names.get<std::string>(), nullptr, false);
  Json out = Json::array();
  if (!names.is_array()) return out;
  const std::string own = text(stored, "name");
  for (const Json& n : names)
    if (n.is_string() && n.get<std::string>() != own && !json::toQString(n.get<std::string>()).trimmed().isEmpty() &&
        std::find(out.begin(), out.end(), n) == out.end())
      out.push_back(n);
  return out;
}

Json masterRow(const std::string& company, const char* kind, const Json& stored, const char* guidKey) {
  return Json{{"company_guid", company},
              {"kind", kind},
              {"entity_guid", text(stored, guidKey)},
              {"label", text(stored, "name")},
              {"subtitle", text(stored, "parent")},
              {"aliases", aliasesOf(stored)}};
}

// Every master of one kind, by name.
std::vector<Json> masters(pg_conn* conn, const std::string& company, const std::string& kind) {
  std::vector<Json> out;
  if (kind == "ledger" || kind == "group") {
    const std::vector<Json> groups = rowsOf(conn, company, "groups");
    const books_model::Books tree(conn, company);
    if (kind == "group") {
      for (const Json& g : groups) {
        Json row = masterRow(company, "group", g, "group_guid");
        setRoles(row, groupRoles(), above(tree, text(g, "name")));
        out.push_back(std::move(row));
      }
    } else {
      for (const Json& l : rowsOf(conn, company, "ledgers")) {
        // A ledger Tally deleted is no longer in the books to pick.
        if (flagged(l, "is_deleted")) continue;
        Json row = masterRow(company, "ledger", l, "ledger_guid");
        setRoles(row, ledgerRoles(), above(tree, text(l, "parent")));
        out.push_back(std::move(row));
      }
    }
  } else if (kind == "stock_group") {
    for (const Json& g : rowsOf(conn, company, "stock_groups")) out.push_back(masterRow(company, "stock_group", g, "stock_group_guid"));
  } else if (kind == "godown") {
    for (const Json& g : rowsOf(conn, company, "godowns")) out.push_back(masterRow(company, "godown", g, "godown_guid"));
  } else if (kind == "item") {
    for (const Json& i : rowsOf(conn, company, "stock_items")) out.push_back(masterRow(company, "item", i, "stock_item_guid"));
  }
  // A row without a GUID or name cannot be chosen.
  std::erase_if(out, [](const Json& r) { return r["entity_guid"].get<std::string>().empty() || r["label"].get<std::string>().empty(); });
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return json::toQString(a["label"].get<std::string>()).compare(json::toQString(b["label"].get<std::string>()), Qt::CaseInsensitive) < 0;
  });
  return out;
}

// Days between two yyyyMMdd texts; none when either is not a date.
std::optional<std::int64_t> daysBetween(const std::string& from, const std::string& to) {
  const QDate a = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  const QDate b = QDate::fromString(QString::fromStdString(to), QStringLiteral("yyyyMMdd"));
  if (!a.isValid() || !b.isValid()) return std::nullopt;
  return a.daysTo(b);
}

std::string ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

struct Speed {
  std::string guid, name;
  std::int64_t daysNow = 0, countNow = 0, daysBefore = 0, countBefore = 0;
};

// Per customer, the days from each bill to the receipt that settled it, for receipts in each of two windows.
Json payingSpeed(pg_conn* conn, const Json& request, bool faster) {
  // These two calls name their keys as the receivables calls do.
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  const std::string from = json::toStd(json::textOf(request, "from_date")), to = json::toStd(json::textOf(request, "to_date"));
  if (!isYmd(from) || !isYmd(to) || from > to) throw IngestRefusalError(400, "invalid_request", "dates must be yyyyMMdd, from before to");
  const QDate f = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  const QDate t = QDate::fromString(QString::fromStdString(to), QStringLiteral("yyyyMMdd"));
  if (!f.isValid() || !t.isValid()) throw IngestRefusalError(400, "invalid_request", "dates must be real days");
  const std::int64_t span = f.daysTo(t) + 1;
  const std::string beforeFrom = ymd(f.addDays(-span)), beforeTo = ymd(f.addDays(-1));

  std::map<std::string, Speed> byLedger;  // by ledger name
  for (const Json& l : masters(conn, company, "ledger"))
    if (l.value("is_customer", false)) byLedger[l["label"].get<std::string>()] = {l["entity_guid"].get<std::string>(), l["label"].get<std::string>()};

  const books_model::Books books(conn, company);
  std::map<std::pair<std::string, std::string>, std::string> billDates;  // (ledger, bill) -> date raised
  struct Settled {
    std::string ledger, bill, billDate, date;
  };
  std::vector<Settled> settled;
  for (const Json& b : jsonRows(conn,
                             "SELECT b.row || jsonb_build_object('$date', v.row->>'date', '$type', v.row->>'voucher_type',"
                             " '$void', coalesce(v.row->>'is_cancelled','') || coalesce(v.row->>'is_optional','') ||"
                             " coalesce(v.row->>'is_deleted','')) FROM ingest_rows b JOIN ingest_rows v ON v.company_guid ="
                             " b.company_guid AND v.tbl = 'vouchers' AND v.key = b.scope WHERE b.company_guid = $1 AND"
                             " b.tbl = 'voucher_bill_allocations' ORDER BY b.id",
                             {company})) {
    const std::string ledger = text(b, "ledger_name");
    if (!byLedger.count(ledger)) continue;
    const std::string voided = text(b, "$void");
    if (voided.find("true") != std::string::npos || voided.find("Yes") != std::string::npos) continue;
    const std::string type = text(b, "bill_type"), root = books.baseType(text(b, "$type"));
    if (type == "New Ref" && root == "Sales") billDates[{ledger, text(b, "bill_name")}] = text(b, "$date");
    else if (type == "Agst Ref" && root == "Receipt")
      settled.push_back({ledger, text(b, "bill_name"), text(b, "bill_date"), text(b, "$date")});
  }
  for (const Settled& s : settled) {
    const auto raised = billDates.find({s.ledger, s.bill});
    const std::string billDate = raised != billDates.end() ? raised->second : s.billDate;
    const std::optional<std::int64_t> days = daysBetween(billDate, s.date);
    if (!days || *days < 0) continue;
    Speed& c = byLedger[s.ledger];
    if (s.date >= from && s.date <= to) {
      c.daysNow += *days;
      ++c.countNow;
    } else if (s.date >= beforeFrom && s.date <= beforeTo) {
      c.daysBefore += *days;
      ++c.countBefore;
    }
  }
  struct Change {
    const Speed* c;
    double now, before;
  };
  std::vector<Change> changes;
  std::int64_t compared = 0, needHistory = 0;
  for (const auto& [name, c] : byLedger) {
    if (c.countNow == 0 && c.countBefore == 0) continue;
    if (c.countNow == 0 || c.countBefore == 0) {
      ++needHistory;
      continue;
    }
    ++compared;
    const double now = double(c.daysNow) / double(c.countNow), before = double(c.daysBefore) / double(c.countBefore);
    if (faster ? now < before : now > before) changes.push_back({&c, now, before});
  }
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    const double da = std::abs(a.now - a.before), db = std::abs(b.now - b.before);
    return da != db ? da > db : a.c->name < b.c->name;
  });
  Json rows = Json::array();
  const auto round1 = [](double d) { return std::round(d * 10.0) / 10.0; };
  for (const Change& ch : changes)
    rows.push_back(Json{{"ledger_guid", ch.c->guid},
                        {"label", ch.c->name},
                        {"days_before", round1(ch.before)},
                        {"days_now", round1(ch.now)},
                        {"change_days", round1(std::abs(ch.now - ch.before))}});
  Json reply{{"page_id", std::string("receivables.customers_paying_") + (faster ? "faster" : "slower")},
             {"selection", {{"company_guid", company}, {"from_date", from}, {"to_date", to}}},
             {"as_on", to},
             {"compared_count", compared},
             {"needs_history_count", needHistory},
             {"rows", std::move(rows)}};
  if (compared == 0 && needHistory == 0) reply["unavailable_reason"] = "No bills were settled in these periods.";
  return reply;
}

}  // namespace final_masters

namespace cloud_standin {

namespace fm = final_masters;

Json listFinalMasters(pg_conn* conn, const Json& request) {
  const std::string company = fm::companyOf(request);
  const std::string kind = json::toStd(json::textOf(request, "kind"));
  static const std::set<std::string> kinds = {"ledger", "group", "stock_group", "godown", "item"};
  if (!kinds.count(kind)) throw IngestRefusalError(400, "invalid_request", "kind must be a master kind");
  Json rows = Json::array();
  for (Json& r : fm::masters(conn, company, kind)) rows.push_back(std::move(r));
  return Json{{"company_guid", company}, {"kind", kind}, {"rows", std::move(rows)}};
}

std::vector<Json> finalMasters(pg_conn* conn, const std::string& company, const std::string& kind) {
  return fm::masters(conn, company, kind);
}

std::map<std::string, std::string> voucherFamilies(pg_conn* conn, const std::string& company) {
  return books_model::Books(conn, company).baseTypes();
}

Json customersPayingFaster(pg_conn* conn, const Json& request) { return fm::payingSpeed(conn, request, true); }
Json customersPayingSlower(pg_conn* conn, const Json& request) { return fm::payingSpeed(conn, request, false); }

void registerFinalMasterRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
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
                       std::string company = json::string(body, "companyGuid").value_or(QString()).toStdString();
                       if (company.empty()) company = json::string(body, "company_guid").value_or(QString()).toStdString();
                       const std::string account = request.header("x-account-id").toStdString();
                       try {
                         const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
                         if (!holder.empty() && holder != account)
                           return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
                         r->replyJson(200, Json{{"ok", true}, {"data", call(cloud->store->connection(), body)}});
                       } catch (const IngestRefusalError& e) {
                         refuse(e.status, e.code, e.what());
                       }
                     });
  };
  route("listFinalMasters", &listFinalMasters);
  route("searchFinalHome", &searchFinalHome);
  route("getFinalHomeSearchExamples", &finalHomeSearchExamples);
  route("getFinalCustomersPayingFaster", &customersPayingFaster);
  route("getFinalCustomersPayingSlower", &customersPayingSlower);
}

}  // namespace cloud_standin
