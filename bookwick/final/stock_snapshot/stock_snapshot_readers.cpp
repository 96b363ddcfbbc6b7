/*
 * Reads maps, rows and numbers out of the reply without trusting their types. `snapshotNumber`
 * prefers the text under `exact_decimal` and hands it to `parseText`; otherwise the row's own
 * value goes through `numberOf`, which also uses `parseText` for strings. `snapshotFigure` takes
 * the same route and turns to a double only at the end.
 */
#include "final/stock_snapshot/stock_snapshot_readers.h"

#include "core/reply_check.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// A decimal text (sign, digits, optional fraction and exponent, white space around) read exactly. None when it
// does not read, is beyond a double's range, or names a value that a double holds only as zero.
std::optional<LedgerMovementDecimal> parseText(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n && space(s[i])) ++i;
  while (n > i && space(s[n - 1])) --n;
  const std::size_t begin = i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t intStart = i;
  while (i < n && digit(s[i])) ++i;
  const std::string_view whole = s.substr(intStart, i - intStart);
  // At least one digit must stand before the point: ".5" is refused, while "5." reads as 5.
  if (whole.empty()) return std::nullopt;
  std::string_view fraction;
  if (i < n && s[i] == '.') {
    const std::size_t f = ++i;
    while (i < n && digit(s[i])) ++i;
    fraction = s.substr(f, i - f);
  }
  const std::size_t mantissaEnd = i;
  long long exponent = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    const std::size_t e = i;
    while (i < n && digit(s[i])) {
      // The exponent stops growing at nine digits so it cannot overflow, yet the remaining digits
      // are still consumed, or the check for leftover characters would refuse the text for the
      // wrong reason.
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (i == e) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  // Anything left over, such as a grouping comma or a unit, refuses the whole text; "1,250" does
  // not read as 1.
  if (i != n) return std::nullopt;

  bool nonZero = false;
  // Only mantissa digits count here, so "0e5" is a zero despite its 5.
  for (char c : s.substr(intStart, mantissaEnd - intStart)) nonZero = nonZero || (c >= '1' && c <= '9');
  std::string digits(whole);
  digits += fraction;
  if (!nonZero) {
    // Zero keeps the places it was written with (0.000); an exponent does not move a zero.
    std::string zero = "0";
    // The sign and extra leading zeros are dropped: "-00.00" becomes "0.00".
    if (!fraction.empty()) zero += "." + std::string(fraction.size(), '0');
    return LedgerMovementDecimal(QString::fromLatin1(zero.data(), qsizetype(zero.size())));
  }
  // Range: the value as a double must be finite and not zero.
  std::string_view unsignedText = s.substr(begin + (s[begin] == '+' ? 1 : 0), n - begin - (s[begin] == '+' ? 1 : 0));
  double d = 0;
  // `from_chars` accepts a leading minus but not a plus, hence the cut above. The double is only a
  // range test, and its rounding never reaches the result. It also keeps the padding below short,
  // since a huge exponent is refused here.
  const auto [end, ec] = std::from_chars(unsignedText.data(), unsignedText.data() + unsignedText.size(), d);
  if (ec != std::errc() || end != unsignedText.data() + unsignedText.size() || !std::isfinite(d) || d == 0) return std::nullopt;

  // Counts the decimal places left once the exponent has moved the point: "1.25e1" has 2 - 1 = 1,
  // so "125" becomes "12.5". Zero or less means a whole number: "12e2" gives -2 and "1200".
  const long long scale = static_cast<long long>(fraction.size()) - exponent;
  std::string text = negative ? "-" : "";
  if (scale <= 0) {
    text += digits;
    text.append(std::size_t(-scale), '0');
  } else {
    // Pads so that one digit remains before the point: "5e-3" has scale 3, "5" becomes "0005" and
    // the text "0.005".
    if (digits.size() <= std::size_t(scale)) digits.insert(0, std::size_t(scale) - digits.size() + 1, '0');
    text += digits.substr(0, digits.size() - std::size_t(scale));
    text += '.';
    text += digits.substr(digits.size() - std::size_t(scale));
  }
  return LedgerMovementDecimal(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

std::optional<LedgerMovementDecimal> numberOf(const Json& v) {
  // The JSON library counts unsigned values as integers too, so they are excluded here and handled
  // next.
  if (v.is_number_integer() && !v.is_number_unsigned()) return LedgerMovementDecimal(std::int64_t(v.get<std::int64_t>()));
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u <= std::uint64_t(INT64_MAX)) return LedgerMovementDecimal(std::int64_t(u));
    // Above the signed 64-bit maximum a cast would turn negative, so the value goes through its
    // text.
    return LedgerMovementDecimal(QString::number(u));
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return LedgerMovementDecimal(d);
  }
  if (v.is_string()) return parseText(v.get_ref<const std::string&>());
  return std::nullopt;
}

}  // namespace

Json snapshotMap(const Json& v) { return v.is_object() ? v : Json::object(); }

Json snapshotRows(const Json& v) {
  Json out = Json::array();
  if (!v.is_array()) return out;
  // An entry that is not an object becomes an empty map rather than being skipped, so count and
  // positions match the reply.
  for (const Json& row : v) out.push_back(snapshotMap(row));
  return out;
}

std::optional<LedgerMovementDecimal> snapshotNumber(const Json& row, const char* key) {
  if (const Json* exact = json::find(row, "exact_decimal"); exact && exact->is_object()) {
    // An exact text settles the answer: if it does not read, the result is none, with no fall back
    // to the row's own value. That value is used only when the exact entry is absent or not text.
    if (const Json* t = json::find(*exact, key); t && t->is_string()) return parseText(t->get_ref<const std::string&>());
  }
  const Json* own = json::find(row, key);
  // Booleans, null, lists and maps are no numbers here, so `true` does not become 1.
  if (!own || !(own->is_number() || own->is_string())) return std::nullopt;
  return numberOf(*own);
}

std::optional<double> snapshotFigure(const Json& row, const char* key) {
  const std::optional<LedgerMovementDecimal> n = snapshotNumber(row, key);
  if (!n) return std::nullopt;
  return n->toDouble();
}
