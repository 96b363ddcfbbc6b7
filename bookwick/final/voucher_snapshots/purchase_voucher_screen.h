#pragma once
// The purchase page: the party and its amount, the items or expenses, the make-up of the amount and the voucher as
// recorded.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

class PurchaseVoucherScreen final : public VoucherSnapshotKind {
 public:
  static const PurchaseVoucherScreen& kind();
  QString shellTitle(const VoucherScope&) const override { return QStringLiteral("Purchase voucher"); }
  QString failureText(const VoucherScope&) const override {
    return QStringLiteral("This Purchase voucher could not be read.");
  }
  QString unavailableText() const override { return QStringLiteral("This Purchase voucher is unavailable."); }
  QString scrollKey(const Json&) const override { return QStringLiteral("purchase-voucher-scroll"); }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override;
  void validate(const Json& reply, const VoucherScope& scope) const override;
  std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                            const QStringList& open) const override;
  VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                       const VoucherScope& scope) const override;
  VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const override;
};
