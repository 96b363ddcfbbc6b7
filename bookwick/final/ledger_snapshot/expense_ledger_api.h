#pragma once
// One expense ledger over a period: its snapshot (net, month bars, counts), its debit or credit movement
// grouped for the month drill, and its entries a hundred at a time. Every reply must answer exactly the
// request sent; figures are decimal texts or finite numbers.
#include "final/ledger_snapshot/cash_bank_ledger_api.h"

class ExpenseLedgerApi : public CashBankLedgerApi {
 public:
  using CashBankLedgerApi::CashBankLedgerApi;
  static constexpr int kPageSize = 100;

  // The snapshot; the full-ledger flag and continuation of the base are accepted and ignored.
  QCoro::Task<Json> load(CustomerSnapshotScope scope, bool fullLedger = false, Json continuation = {}) const override;
  // The group rows of one side ("debit" or "credit").
  QCoro::Task<Json> movementGroups(CustomerSnapshotScope scope, QString parentFingerprint, QString side) const;
  // One page of entries: side "all", "debit" or "credit", an optional yyyyMM month, offset a multiple of 100.
  QCoro::Task<Json> entries(CustomerSnapshotScope scope, QString parentFingerprint, std::optional<QString> month,
                            QString side, qint64 offset = 0) const;

  // The value itself when it is a list of maps; "Expense details unavailable." otherwise.
  static const Json& rows(const Json& value);
  // A finite number or a decimal text.
  static void money(const Json& value);

 private:
  // The echo of a "snapshot" or "entries" reply, and its identity when available.
  static void checkScope(const Json& reply, const CustomerSnapshotScope& scope, const char* kind);
};
