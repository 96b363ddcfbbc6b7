/*
 * Builds the masters reply for one company out of its stored rows. The company's own row comes
 * first, then six tables read through one helper, which also raises a shared highest alteration id
 * as it goes. For that reason the revision is written only after the last table has been read.
 */
#include "standins/cloud/ingest/voucher_masters_rows.h"

#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace cloud_standin {

namespace {

// The fixed order by id gives the same list on each read of unchanged rows.
std::vector<Json> storedRows(pg_conn* conn, const std::string& company, const char* table) {
  return stored_rows::jsonRows(conn, "SELECT row FROM books_stored($1, $2) ORDER BY id",
                               {company, table});
}

// The id may be stored as a number or as decimal text, so 42 and "42" both give 42. A missing or
// other value gives 0, which can't raise the highest id.
std::int64_t alterIdOf(const Json& row) {
  const auto it = row.find("alter_id");
  if (it == row.end()) return 0;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_string()) return std::atoll(it->get_ref<const std::string&>().c_str());
  return 0;
}

}  // namespace

Json syncedVoucherMasters(pg_conn* conn, const std::string& company) {
  Json out = Json::object();
  Json companyRow = Json::object();
  companyRow["company_guid"] = company;
  const std::vector<Json> companies =
      stored_rows::jsonRows(conn, "SELECT row FROM ingest_companies WHERE company_guid = $1", {company});
  // A company without a stored row still gets its guid and its lists, just no name or state.
  if (!companies.empty()) {
    const Json& c = companies.front();
    companyRow["name"] = stored_rows::text(c, "company_name");
    companyRow["company_name"] = stored_rows::text(c, "company_name");
    companyRow["state"] = stored_rows::text(c, "state");
    companyRow["gsttin"] = stored_rows::text(c, "gsttin");
    // The wizards tell a voucher day before the books begin before it is sent.
    if (const std::string begins = stored_rows::text(c, "starting_from"); !begins.empty()) companyRow["starting_from"] = begins;
  }
  out["company"] = companyRow;
  std::int64_t top = 0;
  auto list = [&](const char* table) {
    std::vector<Json> rows = storedRows(conn, company, table);
    for (const Json& r : rows) top = std::max(top, alterIdOf(r));
    return rows;
  };
  std::vector<Json> types = list("voucher_types");
  // A type's parent by name, with the parent's own reserved name (the wizards classify types by it).
  std::map<std::string, std::string> reservedByName;
  // All names are collected first, because a type may be listed before its parent.
  for (const Json& t : types) reservedByName[stored_rows::text(t, "name")] = stored_rows::text(t, "reserved_name");
  for (Json& t : types) {
    const std::string parent = stored_rows::text(t, "parent");
    t["parent_name"] = parent.empty() ? Json() : Json(parent);
    const auto it = reservedByName.find(parent);
    // Both parent keys are set on each type, with null where there is no parent or no reserved
    // name.
    t["parent_reserved_name"] = it == reservedByName.end() || it->second.empty() ? Json() : Json(it->second);
  }
  out["voucher_types"] = types;
  out["ledgers"] = list("ledgers");
  out["groups"] = list("groups");
  out["stock_items"] = list("stock_items");
  out["godowns"] = list("godowns");
  out["units"] = list("units");
  out["revision"] = std::to_string(top);
  return out;
}

}  // namespace cloud_standin
