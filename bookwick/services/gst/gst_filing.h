#pragma once
// Small GST filing tests other screens lean on: whether a text is a real GSTIN, its check character, and
// whether a party sits outside India. Pure; none of them fails.
#include <QString>
#include <optional>

namespace gst_filing {

// Trimmed and upper-cased: fifteen characters in the GSTIN pattern whose last is the check character.
bool looksLikeGstin(const QString& text);
// The check character of a GSTIN's first fourteen characters (Luhn over base 36), or "" when a character
// is outside 0-9 and A-Z or the text is not fourteen long.
QString gstinCheckDigit(const QString& first14);
// A party outside India needs no GSTIN; no country at all is taken as India.
bool isOverseasParty(const std::optional<QString>& country);

}  // namespace gst_filing
