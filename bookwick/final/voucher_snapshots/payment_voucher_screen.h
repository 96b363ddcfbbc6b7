#pragma once
// The payment page: what was paid, from which accounts, against which bills or ledgers, and the voucher as
// recorded.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

class PaymentVoucherScreen final : public VoucherSnapshotKind {
 public:
  static const PaymentVoucherScreen& kind();
  QString shellTitle(const VoucherScope&) const override { return QStringLiteral("Payment voucher"); }
  QString failureText(const VoucherScope&) const override {
    return QStringLiteral("This Payment voucher could not be read.");
  }
  QString unavailableText() const override { return QStringLiteral("This Payment voucher is unavailable."); }
  QString scrollKey(const Json&) const override { return QStringLiteral("payment-voucher-scroll"); }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override;
  void validate(const Json& reply, const VoucherScope& scope) const override;
  std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                            const QStringList& open) const override;
  VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                       const VoucherScope& scope) const override;
  VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const override;
};
