#pragma once
// The payables readers (payablesMap, payablesRows: copies that never fail) and the body of the "About these
// figures" sheet every payables page offers from its reply's `field_info`.
#include "final/payables/payables_words.h"

#include <QString>
#include <optional>

namespace payables_readers {

using payables_words::payablesMap;
using payables_words::payablesRows;

inline const QString kInfoTitle = QStringLiteral("About these figures");
inline const QString kInfoClose = QStringLiteral("Close");

// The texts of `field_info` in the reply's order, one blank line apart: a text as it is; a map's `info`, or
// its `meaning` only when `info` is absent or null; nothing else counts.
QString infoBody(const Json& reply);

// The reply's `scope` (its selections) names the ledger asked for, or none when none was asked.
bool echoesLedger(const Json& scope, const std::optional<QString>& ledgerGuid);

}  // namespace payables_readers
