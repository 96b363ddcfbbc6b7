#pragma once
// One customer's vouchers' rows that the pending sales orders read too.

namespace customer_vouchers_rows {

// The customer's ledger by its GUID ($2): name, primary group, parent and whether it is a revenue ledger.
extern const char* const kLedgerSql;

}  // namespace customer_vouchers_rows
