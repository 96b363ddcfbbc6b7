#pragma once
// How the fallback card writes one cell by its column's role, shared by every part of the card.
#include "core/json.h"

#include <QString>
#include <optional>

namespace llm_vevoru_cells {

// A number unchanged, a text that reads as a decimal number as that number; none otherwise.
std::optional<double> num(const Json* v);
// Rupees with Indian grouping and paise, "-" before a negative amount, "—" for no decimal number.
QString exactMoney(const Json* v);
// The report kit's short amount, "-" before a negative one, "—" for none.
QString compactMoney(std::optional<double> v);
// "#,##,##0.###": Indian grouping, at most three decimals.
QString qty(double v);
// The cell's text for its column's role; "—" for a missing cell.
QString cell(const Json* v, const QString& role);

}  // namespace llm_vevoru_cells
