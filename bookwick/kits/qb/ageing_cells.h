#pragma once
// The cells of an ageing column table, shared by the debtors' and the creditors' tables: what a band cell
// reads, whether a band holds bills or entries, and which ledgers the answer lists as nil.
#include "core/json.h"

#include <QSet>
#include <QString>

namespace ageing_cells {

// The ledgers the answer's totals list under `column_view.nil_ledger_guids`, each in text form.
QSet<QString> ageingNilLedgerGuids(const Json& totals);
// A band amount in the column table: "Not available", "—" for nil, the exact amount, or lakh without its unit.
QString cellText(const Json& value, bool hasEntries, bool fullRupees);
// A band count above 0 (a missing or non-numeric count is none).
bool hasEntries(const Json& map, const QString& band);

}  // namespace ageing_cells
