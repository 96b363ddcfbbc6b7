#pragma once
// The collection priority's reads and the records its answer is made of.
#include "standins/cloud/ingest/bill_book.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cloud_standin::collection_priority {

using Paise = std::int64_t;

inline constexpr const char* kLedgersSql =
    "SELECT DISTINCT ON (row->>'name') row->>'name', coalesce(row->>'ledger_guid', key), coalesce(row->>'parent', ''),"
    " coalesce(row->>'bill_credit_period', ''), coalesce(nullif(row->>'party_gstin', ''), row->>'gstin', ''),"
    " coalesce(row->>'income_tax_number', ''),"
    " (CASE WHEN jsonb_typeof(row->'opening_balance') = 'number' THEN round((row->>'opening_balance')::numeric * 100)"
    "  ELSE 0 END)::bigint::text"
    " FROM books_stored($1, 'ledgers') ORDER BY row->>'name', id";

// The counting vouchers to the day, from the index that holds their day and type.
inline constexpr const char* kVouchersSql =
    "SELECT key, voucher_day, coalesce(voucher_type, '') FROM books_counting_vouchers($1) WHERE voucher_day <= $2";

// Every counting voucher whatever its day, from the same index: the days are compared here, by their bytes
// (the database compares them in the books' collation, a tenth of a microsecond or more a voucher).
inline constexpr const char* kEveryVoucherSql =
    "SELECT key, voucher_day, coalesce(voucher_type, '') FROM books_counting_vouchers($1)";

// The lines of the named ledgers only (a text array), from the index by line ledger.
inline constexpr const char* kDebtorLinesSql =
    "SELECT l.scope, l.line_ledger, coalesce(l.line_paise, 0)::bigint::text FROM unnest($2::text[]) AS d(name)"
    " JOIN books_stored($1, 'voucher_ledger_entries') l ON l.line_ledger = d.name";

inline constexpr const char* kFirstDaySql =
    "SELECT first_day FROM books_voucher_days($1)";

struct Ledger {
  std::string name, guid, parent, creditPeriod, gstin, pan;
  Paise opening = 0;
};

// Views of the texts of the voucher rows read (held for as long as the answer is made) and of its base type.
struct VoucherInfo {
  std::string_view day, type, base;
};

inline std::int64_t middle(std::vector<std::int64_t> days) {
  std::sort(days.begin(), days.end());
  const size_t n = days.size();
  return n % 2 ? days[n / 2] : (days[n / 2 - 1] + days[n / 2] + 1) / 2;
}

inline std::string panOf(const Ledger& l) {
  if (!l.pan.empty()) return l.pan;
  return l.gstin.size() >= 12 ? l.gstin.substr(2, 10) : std::string();
}

// One open bill worked out.
struct Placed {
  const BookBill* bill = nullptr;
  const VoucherInfo* voucher = nullptr;  // the bill's voucher, if counted to the day
  Paise remaining = 0;
  std::string band, leftover = "none", root, source, basis, dueBasis, due, recorded, terms;
  std::int64_t overdueDays = 0, lateDays = 0, ageDays = 0;
  bool sale = false, payment = false;
};

}  // namespace cloud_standin::collection_priority
