/*
 * Answers the picker's and the home search's calls from a company's stored rows. One shared
 * handler admits the reader, checks the account against the company's holder, runs the call and
 * wraps its result. A listing reads the table for the asked kind; ledgers and groups also get role
 * flags from the names met on the way up the group tree. Rows that cannot be chosen are then
 * dropped and the rest sorted by label. A request is refused by throwing IngestRefusalError, which
 * the handler turns into the reply.
 */
#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/home_search_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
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

// The table name is bound as a parameter, not written into the SQL. The order by id matters later:
// rows with equal labels keep it through the sort in masters.
std::vector<Json> rowsOf(pg_conn* conn, const std::string& company, const char* table) {
  return jsonRows(conn, "SELECT row FROM books_stored($1, $2) ORDER BY id", {company, table});
}

// Throws before anything is read, so listFinalMasters runs no query for an empty company.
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
    // A group without a reserved name adds only its own, so no empty text gets into the set. A
    // renamed group still counts as what it was: "Customers" with the reserved name "Sundry
    // Debtors" puts in both.
    if (!l.reserved.empty()) names.insert(l.reserved);
  }
  return names;
}

// One flag to send and the groups that turn it on; lying under a single one of them is enough.
struct Role {
  const char* key;
  std::vector<const char*> under;
};

// Ledger flags: the ledger sits somewhere under one of these groups.
const std::vector<Role>& ledgerRoles() {
  // Built once and shared by later calls. Roles are not exclusive: a ledger under "Bank OD A/c" is
  // both cash or bank and a loan liability, and one under "Purchase Accounts" is both a purchase
  // ledger and an expense.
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

// The names must hold the whole chain upwards, not just the parent. For a ledger in "North
// Debtors", itself under "Sundry Debtors", both names are in the set, so is_customer becomes true
// and is_supplier stays false.
void setRoles(Json& row, const std::vector<Role>& roles, const std::set<std::string>& names) {
  // Every class flag the client reads is sent, false unless a role below sets it.
  for (const home_search::FlagField& f : home_search::flagFields()) row[f.key] = false;
  // Has to come after the reset, which would otherwise wipe the values set here.
  for (const Role& role : roles) {
    bool on = false;
    // The match is exact, letter case included.
    for (const char* g : role.under) on = on || names.count(g);
    row[role.key] = on;
  }
}

// The other names of a master: its language names (a list, or a list written as JSON text) past its own.
Json aliasesOf(const Json& stored) {
  // A master without language names leaves this null, which ends as an empty list below.
  Json names = stored.contains("language_names") ? stored.at("language_names") : Json();
  // Parsing with exceptions off turns malformed text into a discarded value. That is not an array,
  // so bad text gives no aliases instead of failing the whole listing.
  if (names.is_string()) names = Json::parse(names.get<std::string>(), nullptr, false);
  Json out = Json::array();
  if (!names.is_array()) return out;
  const std::string own = text(stored, "name");
  // Keeps the stored order and drops non-texts, blanks, repeats and the master's own name. For
  // "Cash" with the list "Cash", "Rokad", "Rokad", " " only "Rokad" is left.
  for (const Json& n : names)
    if (n.is_string() && n.get<std::string>() != own && !json::toQString(n.get<std::string>()).trimmed().isEmpty() &&
        std::find(out.begin(), out.end(), n) == out.end())
      out.push_back(n);
  return out;
}

// Each table names its GUID column differently; guidKey picks it, and the row always carries it as
// entity_guid, which the filter in masters relies on.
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
    // Built once for the whole listing, since every row below walks up the same tree.
    const books_model::Books tree(conn, company);
    if (kind == "group") {
      for (const Json& g : groups) {
        Json row = masterRow(company, "group", g, "group_guid");
        // The walk starts at the group itself, so "Sundry Debtors" is flagged as a debtors group
        // and not only the groups beneath it.
        setRoles(row, groupRoles(), above(tree, text(g, "name")));
        out.push_back(std::move(row));
      }
    } else {
      for (const Json& l : rowsOf(conn, company, "ledgers")) {
        // A ledger Tally deleted is no longer in the books to pick.
        if (flagged(l, "is_deleted")) continue;
        Json row = masterRow(company, "ledger", l, "ledger_guid");
        // A ledger is not a node of the group tree, so its walk starts at its parent.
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
  // Compares as Unicode text without regard to case, so "abc" and "ABC" count as equal and stay in
  // id order.
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return json::toQString(a["label"].get<std::string>()).compare(json::toQString(b["label"].get<std::string>()), Qt::CaseInsensitive) < 0;
  });
  return out;
}

// Days between two yyyyMMdd texts; none when either is not a date.
}  // namespace final_masters

namespace cloud_standin {

namespace fm = final_masters;

Json listFinalMasters(pg_conn* conn, const Json& request) {
  const std::string company = fm::companyOf(request);
  const std::string kind = json::toStd(json::textOf(request, "kind"));
  // Must agree with the branches in masters: a kind added only here would be accepted and answered
  // with an empty list.
  static const std::set<std::string> kinds = {"ledger", "group", "stock_group", "godown", "item"};
  if (!kinds.count(kind)) throw IngestRefusalError(400, "invalid_request", "kind must be a master kind");
  Json rows = Json::array();
  for (Json& r : fm::masters(conn, company, kind)) rows.push_back(std::move(r));
  return Json{{"company_guid", company}, {"kind", kind}, {"rows", std::move(rows)}};
}

// Does not check the kind: an unknown one gives an empty list here, where listFinalMasters refuses
// it.
std::vector<Json> finalMasters(pg_conn* conn, const std::string& company, const std::string& kind) {
  return fm::masters(conn, company, kind);
}

std::map<std::string, std::string> voucherFamilies(pg_conn* conn, const std::string& company) {
  return books_model::Books(conn, company).baseTypes();
}


void registerFinalMasterRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using Call = std::function<Json(pg_conn*, const Json&)>;
  const auto route = [&standin, cloud](const char* name, Call call) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [cloud, call](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                       const auto refuse = [&](int status, const std::string& code, const std::string& message) {
                         replyRefusal(*r, status, code, message);
                       };
                       // On false the handler stops and sends nothing of its own.
                       if (!admitsReader(*cloud, request, *r, false)) return;
                       const Json body = request.json();
                       // Either spelling of the key will do; company_guid is looked at only when
                       // companyGuid is missing or empty.
                       std::string company = json::string(body, "companyGuid").value_or(QString()).toStdString();
                       if (company.empty()) company = json::string(body, "company_guid").value_or(QString()).toStdString();
                       const std::string account = request.header("x-account-id").toStdString();
                       try {
                         // Without a company there is no holder to look up, so listFinalMasters
                         // gets to answer with its own 400.
                         const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
                         if (!holder.empty() && holder != account)
                           return refuse(403, "company_not_in_workspace", "This company is not in the selected workspace.");
                         // The call finishes before replyJson starts, so a refusal thrown inside
                         // it can still become the only reply.
                         r->replyJson(200, Json{{"ok", true}, {"data", call(cloud->store->connection(), body)}});
                       } catch (const IngestRefusalError& e) {
                         refuse(e.status, e.code, e.what());
                       }
                     });
  };
  route("listFinalMasters", &listFinalMasters);
  // Made only when absent, so registering again keeps what is already held. The search route reads
  // it and the switches from the cloud on each request, not once at registration.
  if (!cloud->homeSearchKept) cloud->homeSearchKept = std::make_shared<HomeSearchKept>();
  route("searchFinalHome", [cloud](pg_conn* c, const Json& q) { return searchFinalHome(c, q, cloud->homeSearch, cloud->homeSearchKept.get()); });
  route("getFinalHomeSearchExamples", &finalHomeSearchExamples);
}

void wireFinalMastersRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerFinalMasterRoutes(s, r.ingest);
}

}  // namespace cloud_standin
