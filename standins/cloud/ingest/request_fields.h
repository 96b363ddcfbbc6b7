#pragma once
// Reading a route's request fields, with the refusals every route words alike. A route that words a field
// its own way keeps its own reader.
#include "core/json.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/ingest_store.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace request_fields {

constexpr std::size_t kMaxKeyBytes = 2048;

inline bool allDigits(const std::string& value) {
  return std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// A search text as the routes compare it: its ASCII letters lowered; and without the blanks around it.
inline std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
inline std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Eight digits that name a day of the calendar ("20240230" is not one).
inline bool isCalendarDay(const std::string& value) {
  return value.size() == 8 && allDigits(value) && cloud_standin::addDays(value, 0) == value;
}

// A calendar day, refused otherwise (an empty field too).
inline std::string calendarDayOf(const Json& request, const char* key) {
  const std::string value = json::toStd(json::textOf(request, key));
  if (!isCalendarDay(value))
    throw cloud_standin::IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return value;
}

// Eight digits, the calendar not asked.
inline std::string eightDigitDayOf(const Json& request, const char* key) {
  const std::string value = json::toStd(json::textOf(request, key));
  if (value.size() != 8 || !allDigits(value))
    throw cloud_standin::IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return value;
}

// A text that must be there, and not longer than a key may be.
inline std::string requiredText(const Json& body, const char* key) {
  const std::string value = json::toStd(json::textOf(body, key));
  if (value.empty()) throw cloud_standin::IngestRefusalError(400, "invalid_request", std::string(key) + " is required");
  if (value.size() > kMaxKeyBytes)
    throw cloud_standin::IngestRefusalError(400, "invalid_request", std::string(key) + " is too long");
  return value;
}

// A text that must be there, of any length.
inline std::string presentText(const Json& request, const char* key) {
  const std::string value = json::toStd(json::textOf(request, key));
  if (value.empty()) throw cloud_standin::IngestRefusalError(400, "invalid_request", std::string(key) + " is required");
  return value;
}

// A calendar day that must be there: refused as missing when empty, as not a day otherwise.
inline std::string requiredCalendarDayOf(const Json& request, const char* key) {
  const std::string value = presentText(request, key);
  if (!isCalendarDay(value))
    throw cloud_standin::IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return value;
}

// A whole number from `low` to `high`, `fallback` when the field is missing.
inline std::int64_t boundedInteger(const Json& request, const char* key, std::int64_t fallback, std::int64_t low,
                                   std::int64_t high) {
  if (!json::has(request, key)) return fallback;
  const std::optional<qint64> v = json::integer(request, key);
  if (!v || *v < low || *v > high)
    throw cloud_standin::IngestRefusalError(400, "invalid_request", std::string(key) + " must be a whole number from " +
                                                                        std::to_string(low) + " to " + std::to_string(high));
  return *v;
}

// A required text of eight digits.
inline std::string requiredYmd(const Json& body, const char* key) {
  const std::string value = requiredText(body, key);
  if (value.size() != 8 || !allDigits(value))
    throw cloud_standin::IngestRefusalError(400, "invalid_request", std::string(key) + " must be yyyyMMdd");
  return value;
}

// The ledger and period a customer's page asks about: company_guid and ledger_guid both there, from_date to
// to_date calendar days in order.
struct LedgerPeriod {
  std::string company, ledgerGuid, from, to;
  explicit LedgerPeriod(const Json& request)
      : company(json::toStd(json::textOf(request, "company_guid"))), ledgerGuid(json::toStd(json::textOf(request, "ledger_guid"))) {
    if (company.empty() || ledgerGuid.empty())
      throw cloud_standin::IngestRefusalError(400, "invalid_request", "company_guid and ledger_guid are required");
    from = calendarDayOf(request, "from_date");
    to = calendarDayOf(request, "to_date");
    if (to < from) throw cloud_standin::IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  }
};

}  // namespace request_fields
