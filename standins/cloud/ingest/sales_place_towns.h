#pragma once
// Where a sale happened as the place reads see it: a party's mailing address in force on a day (country,
// state and the town of its last address line), and the town-to-district table kept beside the routes, in
// the names the app's map uses. Shared by the place reads of sales and purchases.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;

namespace sales_places {

struct Town {
  const char* country;
  const char* state;
  const char* name;
  const char* district;
  double lat, lon;  // the town's reference point
};

// Every town the table knows, by state.
std::span<const Town> towns();
// The town of that name in that country and state (names compared without case or spaces); none when the
// table lacks it.
const Town* townOf(std::string_view country, std::string_view state, std::string_view name);

struct Place {
  std::string country, state, district, town;
  bool recorded = false;  // false: the party has no mailing address in force that day
};

// The labels of a place the books do not tell.
inline constexpr const char* kCountryNotRecorded = "Country not recorded";
inline constexpr const char* kStateNotRecorded = "State not recorded";
inline constexpr const char* kDistrictNotRecorded = "District not recorded";
inline constexpr const char* kTownNotRecorded = "Town not recorded";

// The mailing details of a company's parties, read once; `placeOn` picks the one in force on a day.
class PartyPlaces {
 public:
  PartyPlaces(pg_conn* conn, const std::string& company);
  Place placeOn(const std::string& ledgerGuid, const std::string& ymd) const;

 private:
  struct Detail {
    std::string from, country, state, town;
  };
  std::unordered_map<std::string, std::vector<Detail>> byLedger_;  // each by applicable_from
};

}  // namespace sales_places
