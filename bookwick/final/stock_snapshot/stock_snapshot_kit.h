#pragma once
// What every card of the item snapshot reads the same way: the item's kind, unit and whether consumption is
// shown, the date and quantity texts, and the production entries of the selected month.
#include "core/json.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace stock_kit {

QString kind(const Json& snapshot);
bool finished(const Json& snapshot);
bool raw(const Json& snapshot);
QString unit(const Json& snapshot);
bool consumed(const Json& snapshot);
// The report date of a text, "—" for anything else.
QString date(const Json& value);
// A quantity with `unit` (the snapshot's when none is given); a missing one reads "—".
QString qty(std::optional<double> quantity, const std::optional<QString>& unit);

// The production entries of the selected month: the usage list for `usage` or a raw material, else the
// materials list (else `materials`). {note, entries: [{key, title, voucherGuid, legs: [{label, value}]}], closingNote}.
QVariantMap productionEntries(const Json& snapshot, bool usage);

}  // namespace stock_kit
