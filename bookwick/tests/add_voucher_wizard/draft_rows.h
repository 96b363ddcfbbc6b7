#pragma once
// Masters rows for drafts a test builds by hand.
#include "services/voucher_draft/voucher_draft.h"

#include <QString>

namespace draft_rows {

// A ledger under `group` (its parent, root and path), bill-wise or not, its GST rate read from its name.
inline voucher_draft::LedgerRow ledger(const QString& guid, const QString& name, const QString& group, bool billWise = false) {
  voucher_draft::LedgerRow l;
  l.ledgerGuid = guid;
  l.name = name;
  l.parent = l.rootGroup = l.groupPath = group;
  l.isBillWise = billWise;
  l.gstRateFromName = voucher_draft::extractGstRateFromLedgerName(name);
  return l;
}

// A voucher type named (and keyed) `name` of `primary` type.
inline voucher_draft::VoucherTypeRow type(const QString& name, const QString& primary) {
  voucher_draft::VoucherTypeRow t;
  t.name = t.voucherTypeGuid = name;
  t.primaryType = primary;
  return t;
}

// A draft's two lines as rent of 1,000 paid to Acme on account: Rent debited, Acme credited.
inline void rentOnAccountToAcme(voucher_draft::VoucherDraft& d) {
  d.entries[0].ledgerGuid = QStringLiteral("rent");
  d.entries[0].amountText = QStringLiteral("1000");
  d.entries[1].ledgerGuid = QStringLiteral("acme");
  d.entries[1].billType = QStringLiteral("On Account");
  d.entries[1].amountText = QStringLiteral("1000");
}

}  // namespace draft_rows
