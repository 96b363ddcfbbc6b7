#pragma once
// The two comparison answers of the expenses: which expenses moved between two periods ("expenses.movement",
// at its three levels) and expenses beside sales ("expenses.sales_growth"). Their reply checks, the amount
// rule of the movement's rows and the CSV of each export. Pure functions of their arguments; every refusal is
// a FormatError whose sentence the pages never show.
#include "core/json.h"

#include <QString>
#include <optional>

namespace expense_comparison {

// The movement's answer at any level: `previous_value`, `current_value` and `change` numbers ("Missing
// <key>"), a `company_guid` when present equal to the company ("Company differs"), and what the views read:
// `rows`, `<side>_months` and `<side>_vouchers` lists of maps, `sales` a map with numeric values ("Rows are
// not as agreed").
void checkMovement(const Json& answer, const QString& companyGuid);
// The text shown for a missing answer or an unavailable one, from its `history_note` (which must be a text
// when present), the reply's reason, else `fallback`.
QString unavailableText(const Json* answer, const std::optional<QString>& reason, const QString& fallback);
// An amount below 1000 in size that is not whole is exact; every other is compact.
QString compactOrExact(double amount);
// The row's change as its line shows it: "+" before a rise.
QString changeText(double change);

// The movement's export: the company, the selected ledger and party columns, then the answer's own; the
// three set on every row; hidden (identity) columns dropped. An export of another company is refused (so the
// page shows its notice), as is an answer with no `export` map.
QString movementCsv(const Json& exportAnswer, const QString& companyGuid, const QString& companyName,
                    const std::optional<QString>& ledgerName, const std::optional<QString>& againstName);

struct GrowthAsk {
  QString companyGuid, fromYmd, toYmd, previousFromYmd, previousToYmd;
};
// Expenses beside sales: the echoed company and four dates, `growth_comparison` and `sales` maps ("The
// comparison scope is incomplete."); then what the views read: the growth and ratio maps, the amounts and
// the months ("The comparison is not as agreed.").
void checkGrowth(const Json& answer, const GrowthAsk& ask);
// Its export: "company" then the answer's columns, the company name on every row. An export naming another
// company or other dates is refused.
QString growthCsv(const Json& exportAnswer, const GrowthAsk& ask, const QString& companyName);

}  // namespace expense_comparison
