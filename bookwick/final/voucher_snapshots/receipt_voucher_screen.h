#pragma once
// The receipt page: who paid, into which accounts, against which bills or ledgers, other debits and the voucher
// as recorded.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

class ReceiptVoucherScreen final : public VoucherSnapshotKind {
 public:
  static const ReceiptVoucherScreen& kind();
  QString shellTitle(const VoucherScope&) const override { return QStringLiteral("Receipt voucher"); }
  QString failureText(const VoucherScope&) const override {
    return QStringLiteral("This Receipt voucher could not be read.");
  }
  QString unavailableText() const override { return QStringLiteral("This Receipt voucher is unavailable."); }
  QString scrollKey(const Json&) const override { return QStringLiteral("receipt-voucher-scroll"); }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override;
  void validate(const Json& reply, const VoucherScope& scope) const override;
  std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                            const QStringList& open) const override;
  VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                       const VoucherScope& scope) const override;
  VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const override;
};
