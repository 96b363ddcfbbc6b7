#pragma once
// The desktop wizard's own rules over the masters, where they differ from the shared voucher core: the
// reserved-group membership (the group path matched as a substring), the address text and the company's GSTIN.
#include "core/json.h"
#include "services/voucher_draft/voucher_draft.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace add_voucher_wizard {

// The ledger's root group or parent is one of `groups` (by matching key), or one of their keys occurs in the key
// of its group path, so a path through "Indirect Expenses" also counts as "Direct Expenses".
bool ledgerInAnyReservedGroup(const voucher_draft::LedgerRow& ledger, const QStringList& groups);
// The one ledger of `group`; nothing when none or several are.
std::optional<voucher_draft::LedgerRow> onlyLedgerUnder(const QList<voucher_draft::LedgerRow>& ledgers,
                                                        const QString& group);

// Cleaned like any master text; a stored JSON list of lines (or a broken one) becomes one line.
std::optional<QString> cleanAddressString(const std::optional<QString>& text);

// The first of the cloud company's "gsttin", "gstin", "company_gstin", then the local row's, that is present at
// all (an empty or "[]" value counts), cleaned: so a cleaned-away cloud value never falls back to the local row.
std::optional<QString> companyGstinFrom(const Json& cloudCompany, const std::optional<Json>& localRow);

}  // namespace add_voucher_wizard
