#pragma once
// One fixed-asset or capital ledger over a period: its snapshot (book and display balances, the summary
// rows and the movement blocks of additions and reductions) and its full ledger, which arrives whole.
// The kind is fixed when the reader is made: FixedAssetLedgerApi reads fixed assets, CapitalLedgerApi
// capital. Both keep the base voucher check; the pages open vouchers through their own presentation call.
#include "final/ledger_snapshot/cash_bank_ledger_api.h"

class FixedAssetLedgerApi : public CashBankLedgerApi {
 public:
  explicit FixedAssetLedgerApi(CallRoutePtr rpc = nullptr) : FixedAssetLedgerApi(false, std::move(rpc)) {}

  bool capital() const { return capital_; }
  // "fixed_asset" or "capital".
  QString kind() const;

  // The continuation is accepted and never sent: the full ledger always arrives whole.
  QCoro::Task<Json> load(CustomerSnapshotScope scope, bool fullLedger = false, Json continuation = {}) const override;
  // The checks of a reply as load applies them after the call.
  void check(const Json& reply, const CustomerSnapshotScope& scope, bool fullLedger) const;

  // One entry of the ledger: its figure, its books, ledger and voucher, a date inside the period and a side.
  static void _entry(const Json& entry, const CustomerSnapshotScope& scope);
  // The value itself when it is a list of maps; "Ledger details unavailable." otherwise.
  static const Json& rows(const Json& value);

  // One voucher as this ledger's posting `entryId` shows it, for the pages that list postings: the reply's
  // `voucher_presentation` once it names the same posting, ledger and period.
  QCoro::Task<Json> voucherPresentation(CustomerSnapshotScope scope, QString voucherGuid, QString entryId,
                                        QString parentDataFingerprint) const;
  static const Json& checkPresentation(const Json& reply, const CustomerSnapshotScope& scope, const QString& voucherGuid,
                                       const QString& entryId);

 protected:
  FixedAssetLedgerApi(bool capital, CallRoutePtr rpc) : CashBankLedgerApi(std::move(rpc)), capital_(capital) {}

 private:
  bool capital_;
};

// A capital ledger: the fixed-asset reading with capital's calls, page ids, kind and directions.
class CapitalLedgerApi : public FixedAssetLedgerApi {
 public:
  explicit CapitalLedgerApi(CallRoutePtr rpc = nullptr) : FixedAssetLedgerApi(true, std::move(rpc)) {}
};
