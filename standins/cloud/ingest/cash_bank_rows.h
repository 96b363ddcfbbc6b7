#pragma once
// What the cash and bank answers' files share of the synced rows: the money ledgers under the root groups,
// the books' first day and the day helpers.
#include "core/json.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <QDate>

#include <cstdint>
#include <string>
#include <vector>

struct pg_conn;

namespace cash_bank_rows {

struct MoneyLedger {
  std::string name, guid, root;
  std::int64_t opening = 0;  // paise, debit negative
};

// The company's ledgers under `roots` (of Cash-in-Hand, Bank Accounts, Bank OD A/c), by name.
std::vector<MoneyLedger> moneyLedgers(pg_conn* conn, const std::string& company, const std::vector<std::string>& roots);
Json namesJson(const std::vector<MoneyLedger>& ledgers);
// A yyyyMMdd member of the request, refused otherwise.
std::string ymdField(const Json& request, const char* key);
using stored_rows::dayOf;
using stored_rows::ymdOf;
// The company's starting day, else its first voucher's; "" for books with neither.
using stored_rows::booksBegin;

// One counting voucher's money on a set of ledgers: received and paid from outside the company's cash and
// bank, and the parts its other cash and bank ledgers met (transfers).
struct VoucherMoney {
  std::string date;
  std::int64_t in = 0, out = 0, transfersIn = 0, transfersOut = 0;
};
// The period's vouchers that touch `scope`, in date order; `money` is every cash and bank ledger.
std::vector<VoucherMoney> voucherMoney(pg_conn* conn, const std::string& company, const std::vector<MoneyLedger>& scope,
                                       const std::vector<MoneyLedger>& money, const std::string& from, const std::string& to);

}  // namespace cash_bank_rows
