#pragma once
// What the cash and bank answers' files share of the synced rows: the money ledgers under the root groups,
// the books' first day and the day helpers.
#include "core/json.h"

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
QDate dayOf(const std::string& ymd);
std::string ymdOf(const QDate& d);
// The company's starting day, else its first voucher's; "" for books with neither.
std::string booksBegin(pg_conn* conn, const std::string& company);

}  // namespace cash_bank_rows
