#pragma once
// The journal page: total debits and credits, the entries by side, bill references and narration.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

class JournalVoucherScreen final : public VoucherSnapshotKind {
 public:
  static const JournalVoucherScreen& kind();
  QString shellTitle(const VoucherScope&) const override { return QStringLiteral("Journal voucher"); }
  QString failureText(const VoucherScope&) const override {
    return QStringLiteral("This Journal voucher could not be read.");
  }
  QString unavailableText() const override { return QStringLiteral("This Journal voucher is unavailable."); }
  QString scrollKey(const Json&) const override { return QStringLiteral("journal-voucher-scroll"); }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override;
  void validate(const Json& reply, const VoucherScope& scope) const override;
  std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                            const QStringList& open) const override;
  VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                       const VoucherScope& scope) const override;
  VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const override;
};
