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

}  // namespace draft_rows
