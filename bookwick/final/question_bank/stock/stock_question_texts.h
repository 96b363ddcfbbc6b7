#pragma once
// The quantity texts every stock movement page shows, as plain functions over a reply block: the exact
// text where the block's `exact_decimal` holds one, "Not available" where it does not (and where the text
// is no exact decimal, so "abc" never stands as a figure); and the colours these pages draw in.
#include "core/json.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace stock_texts {

// A copy of an object, else an empty object; an array's objects (an empty object for any other entry).
Json map(const Json& v);
Json rows(const Json& v);
// The exact text under the name, parsed; else the block's plain number; else none.
std::optional<double> number(const Json& block, const char* name);
// The exact text under the name when it is an exact decimal; else none.
std::optional<QString> exact(const Json& block, const char* name);
// An exact decimal in Indian grouping, U+2212 for the minus, trailing fraction zeros dropped; "Not
// available" for a text that is not one.
QString indian(const QString& decimal);
// `indian` of the exact text with the unit after it, trimmed; "Not available" without one.
QString qty(const Json& block, const char* name, const QString& unit);
// The same with its direction's sign: "+" for what adds to stock (inward not negative, outward negative),
// "−" for what takes away.
enum class Direction { Inward, Outward };
QString movementQty(const Json& block, const char* name, const QString& unit, Direction direction);

inline const QString kNotAvailable = QStringLiteral("Not available");

// A page opened without its period (from the registry alone) reads the financial year to today, India time.
void defaultPeriod(QString& fromYmd, QString& toYmd);

// The report colours (page, card, border, ink, muted, accent, fill, track, warn, income, expense) of the
// theme in use.
QVariantMap pageColours();

}  // namespace stock_texts
