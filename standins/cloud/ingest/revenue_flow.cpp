// The revenue ledgers and their flow, shared by the statements of the stand-in.
#include "standins/cloud/ingest/revenue_flow.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <cstdlib>

namespace revenue_flow {

using stored_rows::TextRow;
using stored_rows::textRows;

const char* const kSales = "Sales Accounts";
const char* const kPurchase = "Purchase Accounts";
const char* const kDirectIncome = "Direct Incomes";
const char* const kDirectExpense = "Direct Expenses";
const char* const kIndirectIncome = "Indirect Incomes";
const char* const kIndirectExpense = "Indirect Expenses";
const char* const kRoots[] = {kSales, kPurchase, kDirectIncome, kDirectExpense, kIndirectIncome, kIndirectExpense};

namespace {
// The lines on the named ledgers of the counting vouchers dated in the range, summed per ledger and day with
// their count and their credits alone: both sides from the covering indexes over the stored columns.
#define VELMORA_HF_FLOW(day, group)                                                                                        \
  "SELECT l.line_ledger, " day ", sum(l.line_paise)::text, count(*)::text, sum(greatest(l.line_paise, 0))::text"        \
  " FROM books_counting_vouchers($1, $2, $3) v JOIN books_stored($1, 'voucher_ledger_entries') l"                      \
  "  ON l.line_ledger IS NOT NULL AND l.line_ledger = ANY($4::text[]) AND l.scope = v.key"                             \
  " GROUP BY " group
const char* const kFlowByDaySql = VELMORA_HF_FLOW("v.voucher_day", "1, 2");
// Per ledger only, for the answers that draw no days: a handful of groups instead of one per ledger and day.
const char* const kFlowSql = VELMORA_HF_FLOW("''", "1");
#undef VELMORA_HF_FLOW
}  // namespace

// A text array literal of the names, each quoted, so that no name's commas, braces or quotes split it.
std::string textArray(const std::vector<std::string>& names) {
  std::string out = "{";
  for (const std::string& n : names) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (char c : n) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

Chart::Chart(pg_conn* conn, const std::string& company) {
  const books_model::Books books(conn, company);
  groupGuids_ = books.groupGuids();
  for (const books_model::LedgerRow& r : books_model::ledgerRows(conn, company)) {
    const std::string& name = r.name;
    const std::string& parent = r.parent;
    // From the ledger's group up to the first revenue root.
    std::vector<std::string> chain;
    std::string root;
    for (const books_model::Link& l : books.chain(parent)) {
      chain.push_back(l.name);
      for (const char* k : kRoots)
        if (l.name == k || l.reserved == k) root = k;
      if (!root.empty()) break;
    }
    bool extra = false;
    if (root.empty()) {
      // Another primary group of expense nature on the revenue side: its own root.
      if (!books.revenue(parent) || books.nature(parent) != "Expenses") continue;
      root = books.primaryGroup(parent);
      if (root.empty()) continue;
      extra = true;
    }
    std::string path;
    for (auto g = chain.rbegin(); g != chain.rend(); ++g) path += (path.empty() ? "" : " > ") + *g;
    ledgers_.push_back({name, r.guid, parent, root, path, extra});
  }
}

std::string Chart::groupGuid(const std::string& name) const {
  const auto it = groupGuids_.find(name);
  return it == groupGuids_.end() ? std::string() : it->second;
}

std::vector<std::string> Chart::extraRoots() const {
  std::set<std::string> roots;
  for (const Ledger& l : ledgers_)
    if (l.extraExpense) roots.insert(l.root);
  return {roots.begin(), roots.end()};
}

Paise Flow::net(const std::string& root) const {
  Paise sum = 0;
  for (const PerLedger& l : ledgers)
    if (l.ledger->root == root) sum += l.net;
  return sum;
}

Flow flowOf(pg_conn* conn, const Chart& chart, const std::string& company, const std::string& from, const std::string& to,
            const std::set<std::string>& roots, bool byDay) {
  Flow flow;
  std::map<std::string, size_t> byName;
  std::vector<std::string> names;
  for (const Ledger& l : chart.ledgers())
    if (roots.count(l.root)) {
      byName[l.name] = flow.ledgers.size();
      flow.ledgers.push_back({&l, 0, 0, 0});
      names.push_back(l.name);
    }
  if (flow.ledgers.empty()) return flow;
  for (const TextRow& r : textRows(conn, byDay ? kFlowByDaySql : kFlowSql, {company, from, to, textArray(names)})) {
    const auto it = byName.find(r[0].value_or(""));
    if (it == byName.end()) continue;
    Flow::PerLedger& l = flow.ledgers[it->second];
    const Paise amount = std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
    l.net += amount;
    l.vouchers += std::strtoll(r[3].value_or("0").c_str(), nullptr, 10);
    const Paise credits = std::strtoll(r[4].value_or("0").c_str(), nullptr, 10);
    l.credits += credits;
    flow.creditsByDay[l.ledger->root][r[1].value_or("")] += credits;
    flow.rootByDay[l.ledger->root][r[1].value_or("")] += amount;
    flow.booked = true;
  }
  return flow;
}

std::map<std::string, Paise> stockPaise(pg_conn* conn, const std::string& company, const std::vector<std::string>& days) {
  std::map<std::string, Paise> out;
  for (const auto& [day, stock] : cloud_standin::stockDays(conn, company, days)) {
    Paise p = 0;
    if (stock.value) {
      // "123.45" or "-0.50" as the stock headline writes it.
      const std::string& d = *stock.value;
      const bool negative = !d.empty() && d[0] == '-';
      const std::string body = negative ? d.substr(1) : d;
      const size_t dot = body.find('.');
      p = std::strtoll(body.substr(0, dot).c_str(), nullptr, 10) * 100;
      if (dot != std::string::npos) {
        std::string frac = body.substr(dot + 1, 2);
        while (frac.size() < 2) frac += '0';
        p += std::strtoll(frac.c_str(), nullptr, 10);
      }
      if (negative) p = -p;
    }
    out[day] = p;
  }
  return out;
}

}  // namespace revenue_flow
