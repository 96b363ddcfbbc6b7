#pragma once
// The stock journal page: the stock that went out and came in, with its godowns and batches, and the voucher as
// recorded.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

class StockJournalVoucherScreen final : public VoucherSnapshotKind {
 public:
  static const StockJournalVoucherScreen& kind();
  QString shellTitle(const VoucherScope&) const override { return QStringLiteral("Stock Journal"); }
  QString failureText(const VoucherScope&) const override {
    return QStringLiteral("This Stock Journal voucher could not be read.");
  }
  QString unavailableText() const override { return QStringLiteral("This Stock Journal voucher is unavailable."); }
  QString scrollKey(const Json&) const override { return QStringLiteral("stock-journal-scroll"); }
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override;
  void validate(const Json& reply, const VoucherScope& scope) const override;
  std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                            const QStringList& open) const override;
  VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                       const VoucherScope& scope) const override;
  VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const override;
};
