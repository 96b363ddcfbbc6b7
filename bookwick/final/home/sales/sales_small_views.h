#pragma once
// What the small sales views show, as text: the compact amount with its exact tooltip, the caveat notes, the
// information sheet's notes, and the signed amounts of the sales lines. Pure functions of the reply.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace sales_views {

// salesNumber of a field, none for a value that does not read (the reply checks have run before).
std::optional<double> number(const Json& value);
// QbMoney.compact and QbMoney.exact of a figure ("—" when absent).
QString compact(std::optional<double> amount);
QString exact(std::optional<double> amount);
// One note per entry of `caveats` (non-texts by their text form); none when it is no list.
QStringList caveats(const Json& reply);
// The information sheet's notes: basis, period label, each `info` value (its info, else meaning, else
// empty), then the caveats.
QStringList information(const Json& data);
// "-" before a negative amount, then the compact (or exact) form of its magnitude; "—" when absent.
QString signedCompact(std::optional<double> amount);
QString signedMoney(std::optional<double> amount);

}  // namespace sales_views
