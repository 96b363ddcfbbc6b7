/*
 * Builds the light company record from a JSON row. A value of the wrong kind under a checked key
 * throws FormatError, so no half-filled record is returned.
 */
#include "models/company_model.h"

#include "core/errors.h"

#include <nlohmann/json.hpp>

namespace company_model {

namespace {

[[noreturn]] void cmWrongKind(const char* key) {
  throw FormatError(
      QStringLiteral("The company record has a value of the wrong kind under \"%1\".").arg(QLatin1String(key)));
}

// Absent and null read as nothing; any other kind than text fails.
std::optional<QString> cmText(const Json& m, const char* key) {
  if (json::field(m, key) != json::Field::Present) return std::nullopt;
  auto s = json::asString(m.at(key));
  if (!s) cmWrongKind(key);
  return s;
}

}  // namespace

Company Company::fromMap(const Json& m) {
  // These keys are not stored, yet a wrong kind in them still rejects the row; the next loop calls
  // cmText only for its throw.
  for (const char* key : {"master_id", "alter_id"}) {
    if (json::field(m, key) == json::Field::Present && !json::asInteger(m.at(key))) cmWrongKind(key);
  }
  for (const char* key : {"reserved_name", "email", "phone_number", "city", "pincode", "state", "country", "pan",
                          "currency_name", "created_at", "updated_at"}) {
    cmText(m, key);
  }
  Company c;
  c.companyGuid = cmText(m, "company_guid").value_or(QString());
  c.companyName = cmText(m, "company_name").value_or(QString());
  c.startingFrom = cmText(m, "starting_from").value_or(QString());
  c.endingAt = cmText(m, "ending_at").value_or(QString());
  c.booksFrom = cmText(m, "books_from");
  c.address = cmText(m, "address");
  c.gsttin = cmText(m, "gsttin");
  // Any present kind is accepted here, so a number does not throw as it would under the text keys.
  if (json::field(m, "last_synced_at") == json::Field::Present) c.lastSyncedAt = json::textForm(m.at("last_synced_at"));
  return c;
}

}  // namespace company_model
