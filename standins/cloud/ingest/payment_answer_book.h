/*
 * Turns stored voucher lines into the money figures per voucher that the answers are built from.
 * periodOf checks the request first; a Book then loads the company's ledgers and marks the cash
 * and bank ones, and its vouchers() groups the SQL rows by voucher and nets their money lines.
 * Lines and account lists point into the Book's ledger map, so the Book has to outlive the
 * vouchers it returns. Amounts stay signed whole paise, credit positive, until they are written as
 * text.
 */
#pragma once
// The books as the payments and receipts answers read them: each counting voucher of a period with its
// lines, whether it moves money only between the company's own accounts, and its external money into and
// out of the cash, bank and overdraft ledgers.
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/cash_bank_rows.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace payment_answer_rows {

using cloud_standin::CashBankSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

// Sorting by key within a day keeps one voucher's lines next to each other, which Book::vouchers
// needs: it starts a new voucher whenever the key changes.
inline const char* const kLinesSql =
    "SELECT v.key, v.voucher_day, coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'voucher_number', ''),"
    "  coalesce(v.row->>'voucher_guid', v.key), coalesce(v.row->>'narration', ''), l.line_ledger,"
    "  coalesce(l.line_paise, 0)::bigint::text"
    " FROM books_counting_vouchers($1) v JOIN books_stored($1, 'voucher_ledger_entries') l ON l.scope = v.key AND"
    " l.line_ledger IS"
    " NOT NULL"
    " WHERE v.voucher_day >= $2 AND v.voucher_day <= $3"
    " ORDER BY v.voucher_day, v.key, l.id";

using stored_rows::moneyText;

struct Ledger {
  std::string name, guid, parent;
  bool isMoney = false;
};
struct Line {
  const Ledger* ledger = nullptr;
  Paise paise = 0;  // credit up
};
// One counting voucher as the money sees it.
struct Voucher {
  std::string day, type, number, guid, narration;
  std::vector<Line> lines;
  bool transfer = false;  // between the company's own accounts
  Paise in = 0, out = 0;  // external money into and out of cash and bank
  std::vector<const Ledger*> accounts;
};

struct Period {
  std::string company, from, to;
};
inline Period periodOf(const Json& request) {
  Period p{json::toStd(json::textOf(request, "company_guid")), cash_bank_rows::ymdField(request, "from_date"),
           cash_bank_rows::ymdField(request, "to_date")};
  // Days are yyyymmdd text, so text order is time order. A single day (both dates equal) passes; a
  // span of more than 3660 days is refused.
  if (p.company.empty() || p.from > p.to || cash_bank_rows::dayOf(p.from).daysTo(cash_bank_rows::dayOf(p.to)) > 3660)
    throw IngestRefusalError(400, "invalid_request", "company_guid, from_date and to_date are required");
  return p;
}

class Book {
 public:
  Book(pg_conn* conn, const std::string& company) : books_(conn, company) {
    for (const TextRow& r : textRows(conn,
                                     "SELECT row->>'name', row->>'ledger_guid', row->>'parent' FROM books_stored($1,"
                                     " 'ledgers') ORDER BY row->>'name', id",
                                     {company})) {
      const std::string name = r[0].value_or("");
      if (name.empty() || ledgers_.count(name)) continue;
      Ledger l{name, r[1].value_or(""), r[2].value_or(""), false};
      l.isMoney = !books_.firstOf(l.parent, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"}).empty();
      ledgers_.emplace(name, std::move(l));
    }
  }
  // A name without a stored ledger gets a blank, non-money entry, so the result is never null.
  // std::map keeps its nodes in place, so this insert leaves the pointers already held by lines
  // valid.
  const Ledger* ledger(const std::string& name) {
    const auto it = ledgers_.find(name);
    if (it != ledgers_.end()) return &it->second;
    return &ledgers_.emplace(name, Ledger{name, "", "", false}).first->second;
  }
  const books_model::Books& books() const { return books_; }

  std::vector<Voucher> vouchers(pg_conn* conn, const Period& p) {
    std::vector<Voucher> out;
    std::string last;
    for (const TextRow& r : textRows(conn, kLinesSql, {p.company, p.from, p.to})) {
      if (out.empty() || r[0].value_or("") != last) {
        last = r[0].value_or("");
        out.push_back({r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""), r[5].value_or(""), {}, false, 0, 0, {}});
      }
      out.back().lines.push_back({ledger(r[6].value_or("")), std::strtoll(r[7].value_or("0").c_str(), nullptr, 10)});
    }
    for (Voucher& v : out) {
      Paise net = 0;
      bool onlyMoney = true;
      std::set<std::string> seen;
      for (const Line& l : v.lines) {
        onlyMoney = onlyMoney && l.ledger->isMoney;
        if (!l.ledger->isMoney) continue;
        // A bank credit of 50000 paise nets to 50000 and becomes out; a net debit becomes in. At
        // most one of the two is set, and a transfer keeps both at zero.
        net += l.paise;
        // Runs before the transfer test, so transfers list their accounts too.
        if (l.paise != 0 && seen.insert(l.ledger->name).second) v.accounts.push_back(l.ledger);
      }
      v.transfer = onlyMoney || books_.baseType(v.type) == "Contra";
      if (v.transfer) continue;
      if (net > 0) v.out = net;
      if (net < 0) v.in = -net;
    }
    return out;
  }

 private:
  books_model::Books books_;
  std::map<std::string, Ledger> ledgers_;
};

}  // namespace payment_answer_rows
