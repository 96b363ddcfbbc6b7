#pragma once
// The reading rules of the item margin views: lenient reads of the reply (a number or a numeric text, a map,
// a list of maps) and the texts every view shares. The screen computes no figure: each text is the reply's
// value, formatted.
#include "core/json.h"

#include <QString>
#include <array>
#include <optional>

namespace margin_texts {

// A JSON number unchanged, else the text form parsed as a decimal; none for anything else and for a value
// that is not finite ("inf" and "nan" parse as numbers but are no figure).
std::optional<double> number(const Json& v);
// A copy of a map, else an empty map; a list's elements each through `map`, else an empty list.
Json map(const Json& v);
Json rows(const Json& v);
// The same readings without copying, for the long lists: the map itself or a shared empty one, and a list
// read element by element (a non-map element reads as the empty map).
const Json& mapRef(const Json& v);
struct Rows {
  const Json* list = nullptr;
  size_t size() const { return list ? list->size() : 0; }
  bool empty() const { return size() == 0; }
  const Json& operator[](size_t i) const { return mapRef((*list)[i]); }
};
Rows rowsOf(const Json& v);

// The text form of a display value; empty for null or missing.
QString text(const Json& v);

QString compact(const Json& v);                        // "Unavailable" or the compact Indian form, no-break spaces
QString money(const Json& v);                          // "Unavailable" for null, else the exact signed amount
QString percent(const Json& v);                        // two decimals and "%", or "Unavailable"
QString quantity(const Json& qty, const Json& unit);  // "Not recorded" or the exact quantity with its unit

// An answer or month with established state and net sales at most 0.
bool nonPositiveSales(const Json& answer);
// "Negative net sales", "Nil sales" (no bills) or "Nil net sales".
QString salesBasisLabel(const Json& answer);
// A bill's margin percent text: "Not applicable" on established zero or negative sales without a percent.
QString billPercent(const Json& bill);

struct Rate {
  QString caption, figure;
};
// The three rate columns of a bill row: quantity, cost per unit, sale per unit.
std::array<Rate, 3> billRates(const Json& bill);

// A period a door left out: the financial year to the India day (either end kept when given).
void defaultPeriod(QString& fromYmd, QString& toYmd);

}  // namespace margin_texts
