#pragma once
// The contra page: the transfer, the accounts it moved between, its bill references and narration.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

class ContraVoucherScreen final : public VoucherSnapshotKind {
 public:
  static const ContraVoucherScreen& kind();
  QString shellTitle(const VoucherScope&) const override { return QStringLiteral("Contra voucher"); }
  QString failureText(const VoucherScope&) const override {
    return QStringLiteral("This Contra voucher could not be read.");
  }
  QString unavailableText() const override { return QStringLiteral("This Contra voucher is unavailable."); }
  QString scrollKey(const Json&) const override { return QStringLiteral("contra-voucher-scroll"); }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override;
  void validate(const Json& reply, const VoucherScope& scope) const override;
  std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                            const QStringList& open) const override;
  VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                       const VoucherScope& scope) const override;
  VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const override;
};
