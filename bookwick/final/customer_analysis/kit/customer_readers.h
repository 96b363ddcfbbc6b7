#pragma once
// The lenient readers the customer screens read loosely typed reply values with. A value they cannot read
// is none (shown as "—" or unavailable), never zero.
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"

#include <QString>
#include <optional>
#include <vector>

namespace customer_readers {
// None for an absent value; else its text, trimmed; none when that is empty.
std::optional<QString> clean(const Json* value);
// A number as it is; else the number read from its text; none when it is none.
std::optional<double> number(const Json* value);
// A copy of the value when it is a map, else an empty map.
Json map(const Json* value);
// When the value is a list, its items that are maps, in order (the rest skipped); else an empty list.
std::vector<Json> maps(const Json* value);
// A value's text: none and null are "", a text is itself, anything else its text form.
QString text(const Json* value);
// The customer and period a map names (company_guid, ledger_guid, from_date, to_date), when they validate.
std::optional<CustomerSnapshotScope> scope(const Json& map);
}  // namespace customer_readers
