/*
 * Declares the one screen class behind both note types. Titles and failure text are worked out
 * from the scope's note type on each call, so a Credit Note scope gives "This Credit Note could
 * not be read." The class adds no fields of its own, which lets a single shared object serve any
 * number of notes. load, checkScope and validate pass the scope on to the note api, while body,
 * entry and about read a reply that has already been fetched.
 */
#pragma once
// The credit or debit note page: the party with its group and amount, the posting context, stock items,
// ledger entries, bill references and narration.
#include "final/voucher_snapshots/voucher_snapshot_kind.h"

class OriginalNoteVoucherScreen final : public VoucherSnapshotKind {
 public:
  static const OriginalNoteVoucherScreen& kind();
  QString shellTitle(const VoucherScope& scope) const override { return scope.noteType; }
  QString failureText(const VoucherScope& scope) const override {
    return QStringLiteral("This ") + scope.noteType + QStringLiteral(" could not be read.");
  }
  QString unavailableText() const override { return QStringLiteral("This note is unavailable."); }
  QString aboutTooltip() const override { return QStringLiteral("About this note"); }
  QString scrollKey(const Json& reply) const override;
  QCoro::Task<Json> load(CallRoutePtr route, VoucherScope scope) const override;
  void checkScope(const VoucherScope& scope) const override;
  void validate(const Json& reply, const VoucherScope& scope) const override;
  std::vector<voucher_snapshot::Block> body(const Json& reply, const QString& company,
                                            const QStringList& open) const override;
  VoucherSubPage entry(const Json& reply, const QString& company, const QString& action,
                       const VoucherScope& scope) const override;
  VoucherSubPage about(const Json& reply, const QString& company, const VoucherScope& scope) const override;
};
