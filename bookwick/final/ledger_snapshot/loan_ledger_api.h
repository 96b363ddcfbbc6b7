#pragma once
// One loan ledger over a period: its snapshot (balances, additions and deductions by counter-ledger group,
// the balance chart with its daily points and highest balance, the latest entries) and its full ledger page
// by page, which the cash and bank ledger page shows with this reader. Its voucher check has its own call.
#include "final/ledger_snapshot/cash_bank_ledger_api.h"

class LoanLedgerApi : public CashBankLedgerApi {
 public:
  using CashBankLedgerApi::CashBankLedgerApi;

  // A continuation, when given, is sent as it came in either mode.
  QCoro::Task<Json> load(CustomerSnapshotScope scope, bool fullLedger = false, Json continuation = {}) const override;
  QCoro::Task<void> verifyVoucher(CustomerSnapshotScope scope, QString voucherGuid,
                                  QString parentDataFingerprint) const override;

  static void validateLoan(const Json& reply, const CustomerSnapshotScope& scope, bool fullLedger);
  // The value itself when it is a list of maps; "Loan details unavailable." otherwise.
  static const Json& rows(const Json& value);
  // A finite number from 0 to 1; "Loan chart unavailable." otherwise.
  static void _fraction(const Json& value);
};
