/*
 * Reads amounts and texts out of JSON values, giving none instead of throwing when a value is
 * missing or of the wrong type, so each caller decides whether that is an error. The readers
 * differ in how much text they accept as a number. The remaining helpers walk dotted paths, start
 * a read's fields and word months.
 */
#include "final/ai_ask/compose/adapters/compose_readers.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace compose {

namespace {

// Booleans are not numbers to the JSON library, so true gives none, not 1.
std::optional<double> finiteNumber(const Json* v) {
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

}  // namespace

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "^-?\d+(\.\d+)?$" over the trimmed text, checked by hand: readers meet it once a row.
std::optional<double> plainDecimal(const std::string& text) {
  // The shape is checked before from_chars because that call also takes "1e5" and "inf". For "
  // -12.50 " the bounds close in on "-12.50", the digits are "12" and the fraction "50", giving
  // -12.5. "5." and ".5" both fail for want of digits.
  std::size_t from = 0, to = text.size();
  while (from < to && isBlank(text[from])) ++from;
  while (to > from && isBlank(text[to - 1])) --to;
  std::size_t i = from;
  if (i < to && text[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < to && isDigit(text[i])) ++i;
  if (i == digits) return std::nullopt;
  if (i < to && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < to && isDigit(text[i])) ++i;
    if (i == fraction) return std::nullopt;
  }
  if (i != to) return std::nullopt;
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data() + from, text.data() + to, d);
  // A long enough run of digits passes the shape check but overflows a double; from_chars reports
  // that and the amount is none.
  if (ec != std::errc() || end != text.data() + to || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

std::optional<double> composeMoneyReader(const Json* v) {
  std::optional<double> out = finiteNumber(v);
  if (!out && v && v->is_string()) out = plainDecimal(v->get_ref<const std::string&>());
  if (out && *out == 0) out = 0.0;  // -0 is 0
  return out;
}

std::optional<double> composeNumberReader(const Json* v) { return finiteNumber(v); }

std::optional<double> composeLenientReader(const Json* v) {
  if (const auto n = finiteNumber(v)) return n;
  if (!v || !v->is_string()) return std::nullopt;
  bool ok = false;
  const double d = json::toQString(v->get_ref<const std::string&>()).trimmed().toDouble(&ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

std::optional<QString> composeTextReader(const Json* v) {
  if (!v || !v->is_string()) return std::nullopt;
  const QString t = json::toQString(v->get_ref<const std::string&>()).trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// The bound is strict: 0.009 is zero, 0.01 is not.
bool composeIsZero(double x) { return std::abs(x) < 0.01; }

// The result points into root and lives no longer than it does. Lists are not stepped into, and a
// key that itself contains a dot cannot be reached.
const Json* composeAtPath(const Json& root, const QString& path) {
  const Json* at = &root;
  for (const QString& part : path.split(QLatin1Char('.'))) {
    if (!at->is_object()) return nullptr;
    const auto it = at->find(json::toStd(part));
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

ComposeReadFields composeReadFields(const ComposeRequest& r, const QString& id, const QString& label,
                                    const QString& basis) {
  ComposeReadFields f;
  f.id = id;
  f.label = label;
  f.from = r->from;
  f.to = r->to;
  f.basisLine = basis;
  return f;
}

ComposeRead composeUnavailable(const ComposeRequest& r, const QString& id, const QString& label, const QString& basis,
                               const QString& reason, bool asOn, ComposeState state) {
  ComposeReadFields f = composeReadFields(r, id, label, basis);
  f.state = state;
  f.unavailableReason = reason;
  f.asOn = asOn;
  return ComposeRead(std::move(f));
}

QString composeMonthLabel(const QString& yyyymm) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // For "202404" the two characters from position 4 give 4, so names[3] is "Apr". Text that is no
  // number gives 0 and, like 13, returns the key unchanged.
  const int m = yyyymm.mid(4, 2).toInt();
  if (m < 1 || m > 12) return yyyymm;
  return QString::fromLatin1(names[m - 1]) + QLatin1Char(' ') + yyyymm.left(4);
}

}  // namespace compose
