#pragma once
// How the payables ageing bands, counts, the net position and the reply's method and clock become words and
// the keys a request sends back; pure functions, none fails on a bad value.
#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace payables_bands {

// The band's words; only "Date not recorded" reads its label from `labels` (band key to any value).
QString bandWords(const QString& band, const Json& labels, bool fromDueDate);
// The words with the clock they were counted by ("31–60 days past the due date").
QString bandBasisWords(const QString& words, const QString& band, bool fromDueDate);
// "<count> <noun>": the singular only for exactly 1; a missing or unreadable count prints 0.
QString countWords(const Json& count, const QString& singular, const QString& plural);
// The net sentence, without its full stop, for all creditors or for one supplier.
QString netWords(const Json& net, bool oneSupplier);
// The reply's camel-case values as request keys; anything unknown gives the default.
QString methodKey(const Json& method);
QString clockKey(const Json& clock);
// A count as the pages read it: a whole number, else 0 (a count that is no number is none).
qint64 countOf(const Json& value);

struct BandChoice {
  QString band;
  std::optional<QString> creditDaysLine;
  QString words;
};
// The bands holding bills, in the reply's order; a `bands` that is no list gives none.
std::vector<BandChoice> bandChoices(const Json& ageingTotals, bool fromDueDate);

}  // namespace payables_bands
