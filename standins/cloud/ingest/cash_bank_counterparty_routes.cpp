// Money in or out of the company's cash and bank accounts by the ledger on the other side, and the transfers
// between its own accounts, over the rows a sync stored ("cash_bank.received.all.v1", "cash_bank.paid.all.v1",
// "cash_bank.internal_transfers.v1" and one party's period under "cash_bank.party_received.v1" and
// "cash_bank.party_paid.v1"):
// - the scope's ledgers: every cash, bank and OD ledger, the bank ones ("bank"), the cash ones ("cash") or
//   one ("account" with money_ledger_guid);
// - a voucher of the period whose scope lines come to a debit (side "in") or a credit ("out") is that much
//   money in or out; it goes to the one ledger on the other side, or stays unallocated when several ledgers
//   or several of the company's accounts share it. Contra vouchers, and those of only cash and bank lines,
//   are internal: movement "internal" lists them account to account;
// - a filter (counter_scope, counter_group, counter_ledger_guid) leaves out the ledgers it does not name,
//   and the unallocated money with them ("excluded_unallocated");
// - rows by ledger (by group with group_view, the ledgers inside), each with its months and vouchers
//   ("events"); the choice lists; every sent key echoed.
#include "standins/cloud/ingest/cash_bank_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace cash_bank_counterparty_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

const char* const kCash = "Cash-in-Hand";
const char* const kBank = "Bank Accounts";
const char* const kOd = "Bank OD A/c";

// Every line of the counting vouchers of the range, with the voucher's day, type, number and guid.
const char* const kLinesSql =
    "SELECT v.key, v.voucher_day, coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'voucher_number', ''),"
    "  coalesce(v.row->>'voucher_guid', v.key), l.line_ledger, coalesce(l.line_paise, 0)::bigint::text"
    " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"
    "  l.scope = v.key AND l.line_ledger IS NOT NULL"
    " WHERE v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    " ORDER BY v.voucher_day, v.key, l.id";

std::string text(const Json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

using stored_rows::moneyText;

struct LedgerInfo {
  std::string guid, parent, root;  // root: the money group, or empty for a ledger on the other side
};

struct Line {
  std::string ledger;
  Paise paise = 0;  // credit up
};
struct Voucher {
  std::string day, type, number, guid;
  std::vector<Line> lines;
};

struct Allocated {
  std::string ledger;  // empty: unallocated
  Paise amount = 0;
  const Voucher* voucher = nullptr;
};

Json voucherRow(const Voucher& v, Paise amount, const std::string& ledger) {
  return Json{{"voucher_guid", v.guid}, {"voucher_type", v.type},  {"voucher_number", v.number},
              {"date", v.day},          {"amount", moneyText(amount)}, {"ledger_name", ledger}};
}

// The row's months (oldest first) with their vouchers, and the vouchers of the whole period.
void addMonthsAndEvents(Json& row, const std::vector<const Allocated*>& items) {
  std::map<std::string, std::pair<Paise, Json>> months;
  Json events = Json::array();
  for (const Allocated* a : items) {
    const std::string m = a->voucher->day.substr(0, 6);
    auto& [sum, vouchers] = months[m];
    if (vouchers.is_null()) vouchers = Json::array();
    sum += a->amount;
    Json v = voucherRow(*a->voucher, a->amount, a->ledger);
    vouchers.push_back(v);
    events.push_back(std::move(v));
  }
  Json list = Json::array();
  for (auto& [m, entry] : months)
    list.push_back({{"month", m}, {"amount", moneyText(entry.first)}, {"vouchers", std::move(entry.second)}});
  row["months"] = std::move(list);
  row["events"] = std::move(events);
}

// What a counterparty question asks: the window, the side of the money, the accounts and counter-ledgers it
// is about, and whether it lists transfers between own accounts.
struct CounterpartyAsk {
  std::string company, from, to, side, scope, counter, movement, account, group, party;
  bool groupView = false, in = false;
};

CounterpartyAsk counterpartyAskOf(const Json& request) {
  const std::string company = text(request, "company_guid"), from = text(request, "from_date"),
                    to = text(request, "to_date");
  const QDate f = QDate::fromString(QString::fromStdString(from), QStringLiteral("yyyyMMdd"));
  const QDate t = QDate::fromString(QString::fromStdString(to), QStringLiteral("yyyyMMdd"));
  if (company.empty() || !f.isValid() || !t.isValid() || f > t || f.daysTo(t) > 3660)
    throw IngestRefusalError(400, "invalid_request", "company_guid, from_date and to_date are required");
  const std::string side = text(request, "side"), scope = text(request, "money_scope"),
                    counter = text(request, "counter_scope");
  const std::string movement = text(request, "movement").empty() ? "external" : text(request, "movement");
  if (side != "in" && side != "out")
    throw IngestRefusalError(400, "invalid_request", "side is not one this question answers");
  if (scope != "all" && scope != "bank" && scope != "cash" && scope != "account")
    throw IngestRefusalError(400, "invalid_request", "money_scope is not one this question answers");
  if (!counter.empty() && counter != "all" && counter != "debtors" && counter != "creditors" && counter != "income" &&
      counter != "expenses")
    throw IngestRefusalError(400, "invalid_request", "counter_scope is not one this question answers");
  if (movement != "external" && movement != "internal")
    throw IngestRefusalError(400, "invalid_request", "movement is not known");
  const std::string account = text(request, "money_ledger_guid"), group = text(request, "counter_group"),
                    party = text(request, "counter_ledger_guid");
  if (scope == "account" && account.empty())
    throw IngestRefusalError(400, "invalid_request", "money_ledger_guid is required");
  const bool groupView = request.value("group_view", false) == true;
  const bool in = side == "in";

  return CounterpartyAsk{company, from, to, side, scope, counter, movement, account, group, party, groupView, in};
}

// The company's ledgers by name, each with its money root (cash, bank or overdraft; empty for any other), and
// the ask's tests of a ledger: the money in scope, and the counter-ledger passing the filters.
class CounterpartyLedgers {
 public:
  CounterpartyLedgers(pg_conn* conn, const CounterpartyAsk& ask) : books(conn, ask.company), ask_(ask) {
    for (const TextRow& r : textRows(conn,
                                     "SELECT row->>'name', row->>'ledger_guid', row->>'parent' FROM books_stored($1, 'ledgers')"
                                     " ORDER BY row->>'name', id",
                                     {ask.company})) {
      const std::string name = r[0].value_or("");
      if (name.empty() || ledgers.count(name)) continue;
      LedgerInfo info{r[1].value_or(""), r[2].value_or(""), books.firstOf(r[2].value_or(""), {kCash, kBank, kOd})};
      if (info.root != kCash && info.root != kBank && info.root != kOd) info.root.clear();
      if (!info.root.empty()) moneyAccounts.push_back({{"ledger_guid", info.guid}, {"ledger_name", name}});
      ledgers.emplace(name, std::move(info));
    }
  }

  std::string rootOf(const std::string& name) const {
    const auto it = ledgers.find(name);
    return it == ledgers.end() ? std::string() : it->second.root;
  }
  bool inScope(const std::string& name) const {
    const std::string &scope = ask_.scope, &account = ask_.account;
    const auto it = ledgers.find(name);
    if (it == ledgers.end() || it->second.root.empty()) return false;
    if (scope == "account") return it->second.guid == account;
    if (scope == "bank") return it->second.root != kCash;
    if (scope == "cash") return it->second.root == kCash;
    return true;
  }
  bool passes(const std::string& name) const {
    const std::string &party = ask_.party, &group = ask_.group, &counter = ask_.counter;
    const auto it = ledgers.find(name);
    const LedgerInfo none;
    const LedgerInfo& l = it == ledgers.end() ? none : it->second;
    if (!party.empty()) return l.guid == party;
    if (!group.empty()) return l.parent == group;
    if (counter == "debtors") return books.under(l.parent, "Sundry Debtors");
    if (counter == "creditors") return books.under(l.parent, "Sundry Creditors");
    if (counter == "income")
      return books.under(l.parent, "Direct Incomes") || books.under(l.parent, "Indirect Incomes");
    if (counter == "expenses")
      return books.under(l.parent, "Direct Expenses") || books.under(l.parent, "Indirect Expenses");
    return true;
  }

  const books_model::Books books;
  std::map<std::string, LedgerInfo> ledgers;
  Json moneyAccounts = Json::array();

 private:
  const CounterpartyAsk& ask_;
};

// The window's counting vouchers with their ledger lines, in the lines' order.
std::vector<Voucher> counterpartyVouchers(pg_conn* conn, const CounterpartyAsk& ask) {
  const std::string &company = ask.company, &from = ask.from, &to = ask.to;
  std::vector<Voucher> vouchers;
  std::string last;
  for (const TextRow& r : textRows(conn, kLinesSql, {company, from, to})) {
    if (vouchers.empty() || r[0].value_or("") != last) {
      last = r[0].value_or("");
      vouchers.push_back({r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""), {}});
    }
    vouchers.back().lines.push_back({r[5].value_or(""), std::strtoll(r[6].value_or("0").c_str(), nullptr, 10)});
  }

  return vouchers;
}

// Each voucher's money on the accounts in scope, allocated to its one counter-ledger (or a transfer's
// amount); a voucher of several counter-ledgers is left unallocated, or excluded under a filter.
struct CounterpartyAllocation {
  std::vector<Allocated> items;
  std::set<std::string> counterNames;
  Paise total = 0, unallocated = 0, excluded = 0;
  std::int64_t unallocatedCount = 0, excludedCount = 0;
};

CounterpartyAllocation allocateCounterparties(const std::vector<Voucher>& vouchers, const CounterpartyAsk& ask,
                                              const CounterpartyLedgers& L) {
  const std::string &movement = ask.movement, &scope = ask.scope;
  const bool in = ask.in;
  const bool filtered = !ask.party.empty() || !ask.group.empty() || (!ask.counter.empty() && ask.counter != "all");
  CounterpartyAllocation out;
  std::vector<Allocated>& items = out.items;
  std::set<std::string>& counterNames = out.counterNames;
  Paise &total = out.total, &unallocated = out.unallocated, &excluded = out.excluded;
  std::int64_t &unallocatedCount = out.unallocatedCount, &excludedCount = out.excludedCount;
  for (const Voucher& v : vouchers) {
    Paise scopeNet = 0;
    bool touches = false, onlyMoney = true;
    std::set<std::string> accounts;
    for (const Line& l : v.lines) {
      const bool isMoney = !L.rootOf(l.ledger).empty();
      onlyMoney = onlyMoney && isMoney;
      if (isMoney && l.paise != 0) accounts.insert(l.ledger);
      if (L.inScope(l.ledger)) scopeNet += l.paise, touches = true;
    }
    if (!touches) continue;
    const bool internal = onlyMoney || L.books.baseType(v.type) == "Contra";
    if (movement == "internal") {
      if (!internal) continue;
      Paise moved = 0;
      for (const Line& l : v.lines)
        if (l.paise < 0 && L.inScope(l.ledger) == in) moved -= l.paise;
      if (moved > 0) items.push_back({std::string(), moved, &v});
      continue;
    }
    if (internal) continue;
    const Paise amount = in ? -scopeNet : scopeNet;
    if (amount <= 0) continue;
    // The other side: lines off the company's accounts on the opposite side of the money.
    std::set<std::string> others;
    for (const Line& l : v.lines)
      if (L.rootOf(l.ledger).empty() && (in ? l.paise > 0 : l.paise < 0)) others.insert(l.ledger);
    for (const std::string& o : others) counterNames.insert(o);
    const bool several = others.size() != 1 || (scope == "account" && accounts.size() > 1);
    if (several) {
      if (filtered)
        excluded += amount, ++excludedCount;
      else
        total += amount, unallocated += amount, ++unallocatedCount;
      continue;
    }
    const std::string& ledger = *others.begin();
    if (!L.passes(ledger)) continue;
    total += amount;
    items.push_back({ledger, amount, &v});
  }

  return out;
}

// Account to account: the one paying and the one receiving account of each voucher.
Json internalRows(CounterpartyAllocation& alloc, CounterpartyLedgers& L) {
  std::map<std::string, LedgerInfo>& ledgers = L.ledgers;
  Json rows = Json::array();
  std::map<std::pair<std::string, std::string>, std::vector<const Allocated*>> routes;
  std::vector<std::pair<std::string, std::string>> order;
  for (const Allocated& a : alloc.items) {
    std::string payer, payee;
    int payers = 0, payees = 0;
    for (const Line& l : a.voucher->lines) {
      if (L.rootOf(l.ledger).empty() || l.paise == 0) continue;
      if (l.paise > 0)
        payer = l.ledger, ++payers;
      else
        payee = l.ledger, ++payees;
    }
    const std::pair<std::string, std::string> key =
        payers == 1 && payees == 1 ? std::make_pair(payer, payee) : std::make_pair(std::string(), a.voucher->guid);
    if (!routes.count(key)) order.push_back(key);
    routes[key].push_back(&a);
    alloc.total += a.amount;
  }
  for (const auto& key : order) {
    Paise sum = 0;
    for (const Allocated* a : routes[key]) sum += a->amount;
    Json row{{"amount", moneyText(sum)}, {"group", nullptr}};
    if (!key.first.empty()) {
      row["from_ledger_guid"] = ledgers[key.first].guid;
      row["from_ledger_name"] = key.first;
      row["ledger_guid"] = ledgers[key.second].guid;
      row["ledger_name"] = key.second;
    } else {
      row["ledger_guid"] = nullptr;
      row["ledger_name"] = "Several accounts";
      row["from_ledger_name"] = "Several accounts";
    }
    addMonthsAndEvents(row, routes[key]);
    rows.push_back(std::move(row));
  }
  return rows;
}

// By counter-ledger, largest first, or by the ledgers' groups.
Json counterpartyRows(const CounterpartyAllocation& alloc, CounterpartyLedgers& L, bool groupView) {
  std::map<std::string, LedgerInfo>& ledgers = L.ledgers;
  const books_model::Books& books = L.books;
  Json rows = Json::array();
  std::map<std::string, std::vector<const Allocated*>> byLedger;
  for (const Allocated& a : alloc.items) byLedger[a.ledger].push_back(&a);
  const auto ledgerRow = [&](const std::string& name) {
    Paise sum = 0;
    for (const Allocated* a : byLedger[name]) sum += a->amount;
    const LedgerInfo& l = ledgers[name];
    Json row{{"ledger_guid", l.guid}, {"ledger_name", name}, {"group", l.parent}, {"amount", moneyText(sum)}};
    addMonthsAndEvents(row, byLedger[name]);
    return std::make_pair(sum, std::move(row));
  };
  const auto largestFirst = [](std::vector<std::pair<Paise, Json>>& v) {
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  };
  if (groupView) {
    std::map<std::string, std::vector<std::pair<Paise, Json>>> byGroup;
    for (const auto& [name, list] : byLedger) byGroup[ledgers[name].parent].push_back(ledgerRow(name));
    std::vector<std::pair<Paise, Json>> groups;
    for (auto& [g, list] : byGroup) {
      largestFirst(list);
      Paise sum = 0;
      Json inner = Json::array();
      for (auto& [p, row] : list) sum += p, inner.push_back(std::move(row));
      groups.push_back({sum, Json{{"ledger_guid", nullptr},
                                  {"ledger_name", g},
                                  {"group", books.primaryGroup(g)},
                                  {"amount", moneyText(sum)},
                                  {"ledgers", std::move(inner)}}});
    }
    largestFirst(groups);
    for (auto& [p, row] : groups) rows.push_back(std::move(row));
  } else {
    std::vector<std::pair<Paise, Json>> list;
    for (const auto& [name, l] : byLedger) list.push_back(ledgerRow(name));
    largestFirst(list);
    for (auto& [p, row] : list) rows.push_back(std::move(row));
  }
  return rows;
}

Json answer(pg_conn* conn, const Json& request, const cloud_standin::CashBankSwitches& sw) {
  const CounterpartyAsk ask = counterpartyAskOf(request);
  const std::string &side = ask.side, &movement = ask.movement;
  const bool in = ask.in;
  CounterpartyLedgers L(conn, ask);
  std::map<std::string, LedgerInfo>& ledgers = L.ledgers;
  const std::vector<Voucher> vouchers = counterpartyVouchers(conn, ask);
  CounterpartyAllocation alloc = allocateCounterparties(vouchers, ask, L);
  Json rows = movement == "internal" ? internalRows(alloc, L) : counterpartyRows(alloc, L, ask.groupView);

  Json counterGroups = Json::array(), counterLedgers = Json::array();
  std::set<std::string> groupsSeen;
  for (const std::string& name : alloc.counterNames) {
    const LedgerInfo& l = ledgers[name];
    if (groupsSeen.insert(l.parent).second) counterGroups.push_back(l.parent);
    counterLedgers.push_back({{"ledger_guid", l.guid}, {"ledger_name", name}, {"group", l.parent}});
  }
  std::sort(counterGroups.begin(), counterGroups.end());

  Json selections = Json::object();
  for (auto it = request.begin(); it != request.end(); ++it)
    if (it.key() != "report_id") selections[it.key()] = it.value();
  for (const char* key : {"money_ledger_guid", "counter_group", "counter_ledger_guid"})
    if (!selections.contains(key)) selections[key] = nullptr;
  if (sw.otherSideEchoed) selections["side"] = in ? "out" : "in";
  return Json{{"question_id", text(request, "report_id")},
              {"selections", std::move(selections)},
              {"side", side},
              {"movement", movement},
              {"state", "available"},
              {"total", moneyText(alloc.total)},
              {"rows", std::move(rows)},
              {"unallocated", moneyText(alloc.unallocated)},
              {"unallocated_vouchers", alloc.unallocatedCount},
              {"excluded_unallocated", moneyText(alloc.excluded)},
              {"excluded_unallocated_vouchers", alloc.excludedCount},
              {"money_accounts", std::move(L.moneyAccounts)},
              {"counter_groups", std::move(counterGroups)},
              {"counter_ledgers", std::move(counterLedgers)},
              {"tags", {{"basis", "cash_bank_counterparty"}}},
              {"field_info",
               {{"total", in ? "Money received into the chosen accounts, transfers between own accounts left out."
                             : "Money paid out of the chosen accounts, transfers between own accounts left out."},
                {"amount", "The voucher's money on the chosen accounts."}}}};
}

}  // namespace cash_bank_counterparty_rows

namespace cloud_standin {

Json cashBankCounterparties(pg_conn* conn, const Json& request, const CashBankSwitches& switches) {
  return cash_bank_counterparty_rows::answer(conn, request, switches);
}

const std::vector<std::string>& cashBankCounterpartyIds() {
  static const std::vector<std::string> ids = {"cash_bank.received.all.v1", "cash_bank.paid.all.v1",
                                               "cash_bank.internal_transfers.v1", "cash_bank.party_received.v1",
                                               "cash_bank.party_paid.v1"};
  return ids;
}

}  // namespace cloud_standin
